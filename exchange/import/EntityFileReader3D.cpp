// The 3D reader of entity files: polylines, arcs and texts in colour groups,
// faceted surfaces and meshes as child shells, connector nodes as ends.
#include <cmath>
#include <memory>
#include <new>

#include "app/ProgressMonitor.h"
#include "core/DynPtrArray.h"
#include "database/LayerInfo.h"
#include "exchange/entity/EntityPalette.h"
#include "exchange/import/CadImporter.h"
#include "exchange/import/EntityFileReader.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/shell/Shell3D.h"
#include "patterns/base/Pattern.h"

namespace {

const double Reader3DPi = 3.14159265358979323846;
// 256 MiB, eight times the limit of the 2D reader; larger files are streamed.
const uint64_t Reader3DMemoryLimit = 0x10000000;
// Deeper group levels than any writer nests are taken as damage.
const int32_t Reader3DMaxLevel = 1000;

// What a layer record leaves behind for later records: they look it up by number and take its
// colour.
struct Layer3D
{
    VokText name;
    int32_t number;
    RGBColour colour;
};

Point3D ToPoint(const EntityPoint& p)
{
    return Point3D(p.x, p.y, p.z);
}

// p turned by degrees about the axis through centre along the unit normal.
Point3D TurnAbout(const Point3D& p, double degrees, const Point3D& n, const Point3D& centre)
{
    double t = degrees * Reader3DPi / 180, c = std::cos(t), s = std::sin(t);
    double vx = p.x - centre.x, vy = p.y - centre.y, vz = p.z - centre.z;
    // Rodrigues' formula: the offset times the cosine, the cross product of axis and offset times
    // the sine, and the part along the axis times one minus the cosine. Turning (1, 0, 0) by 90
    // degrees about z through the origin gives (0, 1, 0).
    double d = n.x * vx + n.y * vy + n.z * vz;
    double cx = n.y * vz - n.z * vy, cy = n.z * vx - n.x * vz, cz = n.x * vy - n.y * vx;
    return Point3D(centre.x + vx * c + cx * s + n.x * d * (1 - c),
                   centre.y + vy * c + cy * s + n.y * d * (1 - c),
                   centre.z + vz * c + cz * s + n.z * d * (1 - c));
}

// For a word with all bits set, has becomes false and the returned colour means nothing; callers
// must test has first.
RGBColour FromTrueColour(uint32_t word, bool& has)
{
    has = word != 0xFFFFFFFFu;
    return RGBColour((word >> 24) & 0xFF, (word >> 16) & 0xFF, (word >> 8) & 0xFF);
}

RGBColour PaletteRgb(int32_t index)
{
    uint8_t r, g, b;
    EntityPaletteColour(index, r, g, b);
    return RGBColour(r, g, b);
}

// Builds the model under the root shell from records in file order. Polylines, arcs and texts go
// into one sub shell per colour, facets and meshes into child shells carrying the current matrix,
// and nodes onto the root as points or ends. Colour, font and matrix persist from record to
// record, with one matrix kept per group level.
class Reader3D
{
public:
    explicit Reader3D(Shell3D* root) : m_root(root), m_transforms(true) {}
    // The matrices belong to the stack, so those of groups still open at the end of the file are
    // freed here.
    ~Reader3D() { m_transforms.DeleteAll(true); }

    void Record(const Entity_Base& header, Entity_Base& record);

private:
    Shell3D* Group();
    void AddPolyline(const Point3D* points, int32_t n);
    Shell3D* NewChild();
    void FinishChild(Shell3D* child);
    void AddMesh(Shell3D* parent, const Entity_Shell_2& mesh);

    Shell3D* m_root;
    RGBColour m_colour;
    VokText m_font;
    DynPtrArray<Matrix3D> m_transforms;
    // Level of the open group, or -1 outside any group; it is also that group's index in
    // m_transforms.
    int32_t m_level = -1;
    // Points into m_transforms and owns nothing, so it has to be set again whenever its entry is
    // removed.
    Matrix3D* m_current = nullptr;
    DynPtrArray<Layer3D> m_layers{ true };
};

Shell3D* Reader3D::Group()
{
    // One sub shell per colour. Adding 1 gives black the key 1 and keeps keys clear of the 0 and
    // -1 with which the root and the child shells are made.
    int32_t key = static_cast<int32_t>(m_colour.Word() & 0xFFFFFF) + 1;
    Shell3D* group = m_root->GetSubShell(key, false);
    if (group)
        group->SetLineColour(m_colour, false);
    return group;
}

// Chains n points with n - 1 edges in the sub shell of the current colour. If a vertex cannot be
// added the rest is dropped, but the part already chained stays. The points go in as read, without
// m_current.
void Reader3D::AddPolyline(const Point3D* points, int32_t n)
{
    Shell3D* group = Group();
    if (!group || n < 2)
        return;
    int32_t previous = -1;
    for (int32_t i = 0; i < n; ++i) {
        int32_t v = group->AddVertex(points[i], Point3D(0, 0, 0), 0, 1);
        if (v < 0)
            return;
        if (previous >= 0)
            group->AddEdge(previous, v);
        previous = v;
    }
}

// The caller owns the child until it hands it to FinishChild.
Shell3D* Reader3D::NewChild()
{
    Shell3D* child = new (std::nothrow) Shell3D(-1);
    if (child)
        child->SetSurfaceColour(m_colour);
    return child;
}

// Takes the child over: it ends up under the root or, if it cannot be inserted, is deleted. The
// caller must not use it afterwards. Call it once the faces are in, since it normalises the
// normals.
void Reader3D::FinishChild(Shell3D* child)
{
    child->NormaliseNormals();
    if (m_current)
        child->SetTransform(*m_current);
    int32_t ok = 0;
    m_root->subShells.InsertAt(child, -1, &ok);
    if (!ok)
        delete child;
}

// Adds the mesh as a new shell under parent and calls itself for the sub meshes, so the shells
// nest as the meshes do.
void Reader3D::AddMesh(Shell3D* parent, const Entity_Shell_2& mesh)
{
    Shell3D* shell = new (std::nothrow) Shell3D(-1);
    if (!shell)
        return;
    shell->SetSurfaceColour(m_colour);
    int32_t i = 0;
    int32_t n = mesh.FaceListLength();
    // The list holds each face as a corner count followed by that many vertex indices: 3, 0, 1, 2,
    // 4, 0, 2, 3, 5 is a triangle and a quad. A wrong count would make every later position wrong,
    // so it stops the loop. Comparing with n - i avoids the overflow that i + count could give.
    while (i < n) {
        int32_t count = mesh.FaceEntry(i++);
        // Faces whose count or indices do not fit the mesh end the face list.
        if (count < 0 || count > n - i)
            break;
        Point3D corners[64];
        // A size outside 3 to 64 or a bad index drops just this face. Its indices are still
        // stepped over, so reading goes on at the next count.
        bool valid = count >= 3 && count <= 64;
        for (int32_t k = 0; k < count; ++k) {
            int32_t index = mesh.FaceEntry(i + k);
            if (index < 0 || index >= mesh.VertexCount())
                valid = false;
            else if (k < 64)
                corners[k] = ToPoint(mesh.Vertex(index));
        }
        i += count;
        if (valid)
            shell->AddPolygon(corners, count, 0, nullptr, 0, nullptr, true);
    }
    int32_t ok = 0;
    parent->subShells.InsertAt(shell, -1, &ok);
    // Without its shell the sub meshes have no parent, so they are dropped as well.
    if (!ok) {
        delete shell;
        return;
    }
    for (int32_t s = 0; s < mesh.SubMeshCount(); ++s)
        AddMesh(shell, *mesh.SubMesh(s));
}

// Settles the colour first, then handles the kind. The colour of the record's layer comes first, a
// palette index other than 256 overrides it, and a colour record overrides both. If none applies,
// the colour of the previous record stays in force.
void Reader3D::Record(const Entity_Base& header, Entity_Base& record)
{
    if (header.m_layerNumber >= 0) {
        for (int32_t i = 0; i < m_layers.Count(); ++i) {
            Layer3D* layer = m_layers.At(i);
            if (layer && layer->number == header.m_layerNumber) {
                m_colour = layer->colour;
                break;
            }
        }
    }
    // A layer record is left out so that its own index does not change the current colour.
    if (header.m_colourIndex != 256 && header.m_kind != EntityKindLayer)
        m_colour = PaletteRgb(header.m_colourIndex);
    int32_t segments = Pattern::GetCircleSegments();
    // At least four segments keep the step at 90 degrees or less; 36 segments give a step of 10.
    if (segments < 4)
        segments = 4;
    const double step = 360.0 / segments;
    switch (header.m_kind) {
    case EntityKindPolyline: {
        Entity_Polyline& line = static_cast<Entity_Polyline&>(record);
        int32_t n = line.PointCount();
        if (n < 2)
            break;
        Point3D* points = new (std::nothrow) Point3D[n];
        if (!points)
            break;
        for (int32_t i = 0; i < n; ++i)
            points[i] = ToPoint(line.Point(i));
        AddPolyline(points, n);
        delete[] points;
        break;
    }
    case EntityKindShell: {
        Entity_Shell& shell = static_cast<Entity_Shell&>(record);
        Shell3D* child = NewChild();
        if (!child)
            break;
        for (int32_t f = 0; f < shell.FacetCount(); ++f) {
            const EntityFacet& facet = shell.Facet(f);
            if (facet.used < 3)
                continue;
            Point3D corners[4];
            for (int c = 0; c < facet.used; ++c)
                corners[c] = ToPoint(facet.corners[c]);
            child->AddPolygon(corners, facet.used, 0, nullptr, 0, nullptr, true);
        }
        FinishChild(child);
        break;
    }
    case EntityKindEllipticalArc: {
        Entity_Elliptical_Arc& arc = static_cast<Entity_Elliptical_Arc&>(record);
        // An arc whose start is above its end passes through zero: 350 to 10 becomes 350 to 370, a
        // sweep of 20.
        double start = arc.m_start, end = arc.m_end;
        if (start > end)
            end += 360;
        double sweep = end - start;
        // Rejects NaN and an end still below the start after the added turn. Ten full turns at
        // most also bounds the number of points.
        if (!(sweep >= 0) || sweep > 3600)
            break;
        // One point for each whole step, one for the start and one for the end. A sweep of 95 with
        // a step of 10 gives 11 points: 0 to 90, then 95.
        int32_t count = static_cast<int32_t>(sweep / step) + 2;
        Point3D* points = new (std::nothrow) Point3D[count];
        if (!points)
            break;
        double rotation = arc.m_rotation * Reader3DPi / 180;
        for (int32_t i = 0; i < count; ++i) {
            double a = (i == count - 1 ? end : start + i * step) * Reader3DPi / 180;
            double x = arc.m_radiusX * std::cos(a), y = arc.m_radiusY * std::sin(a);
            // The point is found along the ellipse's own axes, then turned by its rotation and
            // moved to the centre, all at z = 0.
            points[i] = Point3D(arc.m_centreX + x * std::cos(rotation) - y * std::sin(rotation),
                                arc.m_centreY + x * std::sin(rotation) + y * std::cos(rotation),
                                0);
        }
        AddPolyline(points, count);
        delete[] points;
        break;
    }
    case EntityKindText: {
        Entity_Text& text = static_cast<Entity_Text&>(record);
        if (!text.m_text || !text.m_text[0])
            break;
        Shell3D* group = Group();
        if (!group)
            break;
        group->SetFontName(m_font.CStr(), false);
        Point3D at = ToPoint(text.m_position);
        group->AddAnnotation(u"", text.m_text, at, at, at, text.TextHeight(), text.m_rotation, 63,
                             0, 0, 0, 0);
        break;
    }
    case EntityKindColour: {
        Entity_Colour& colour = static_cast<Entity_Colour&>(record);
        m_colour = RGBColour(colour.ColourRed(), colour.ColourGreen(), colour.ColourBlue());
        break;
    }
    case EntityKindCircularArc: {
        Entity_Circular_Arc& arc = static_cast<Entity_Circular_Arc&>(record);
        Point3D centre = ToPoint(arc.m_centre);
        Point3D a = ToPoint(arc.m_start), b = ToPoint(arc.m_end), m = ToPoint(arc.m_middle);
        Point3D da = a, db = b, dm = m;
        da.Subtract(centre);
        db.Subtract(centre);
        dm.Subtract(centre);
        Point3D ua = da, ub = db;
        ua.Normalise();
        ub.Normalise();
        // Start and end fix the plane of the arc unless they lie on one line through the centre,
        // as in a half or full circle. Their cross product then has no usable direction, so the
        // middle point replaces the end.
        Point3D normal = ua.IsParallel(ub, 0.01) ? da.UnitCross(dm, false, true)
                                                 : da.UnitCross(db, false, true);
        double sweep = da.AngleTo(db, false);
        // With start and end in the same place the angle between them is zero, so the sweep is
        // added up through the middle point: 180 + 180 for a middle opposite the start.
        if (a.IsNear(b, 1e-9))
            sweep = da.AngleTo(dm, false) + dm.AngleTo(db, false);
        int32_t count = static_cast<int32_t>(sweep / step) + 2;
        if (count < 2 || count > 100000)
            break;
        Point3D* points = new (std::nothrow) Point3D[count];
        if (!points)
            break;
        for (int32_t i = 0; i < count - 1; ++i) {
            points[i] = TurnAbout(a, i * step, normal, centre);
        }
        // The recorded end closes the arc exactly, whatever the steps before it have rounded to.
        points[count - 1] = b;
        AddPolyline(points, count);
        delete[] points;
        break;
    }
    case EntityKindMatrix: {
        Entity_Matrix& matrix = static_cast<Entity_Matrix&>(record);
        Matrix3D* m = new (std::nothrow) Matrix3D();
        if (!m)
            break;
        m->SetFromGLMatrix(matrix.m_matrix);
        // A matrix record replaces the matrix of the current level and does not stack on top of
        // it. With A, B and level 1, B is removed and the new one takes index 1. Outside groups
        // the last entry is replaced, or the first one added if there is none.
        int32_t at = m_level < 0 || m_level >= m_transforms.Count() ? m_transforms.Count() - 1
                                                                     : m_level;
        if (at >= 0 && at < m_transforms.Count())
            m_transforms.RemoveAt(at, true);
        int32_t insertAt = m_level < 0 || m_level > m_transforms.Count() ? -1 : m_level;
        m_transforms.InsertAt(m, insertAt);
        // m_current may have pointed at the matrix just removed, so it must be set here.
        m_current = m;
        break;
    }
    case EntityKindLayer: {
        Entity_Layer& layer = static_cast<Entity_Layer&>(record);
        Layer3D* entry = new (std::nothrow) Layer3D();
        if (!entry)
            break;
        entry->name = layer.Name();
        entry->number = layer.m_number;
        bool has = false;
        entry->colour = FromTrueColour(header.m_trueColour, has);
        // A layer without a true colour is drawn in white.
        if (!has)
            entry->colour = RGBColour(255, 255, 255);
        // Lookup stops at the first match, so if a number is repeated the earlier layer stays in
        // effect.
        m_layers.InsertAt(entry, -1);
        break;
    }
    case EntityKindFont:
        m_font = static_cast<Entity_Font&>(record).Name();
        break;
    case EntityKindShell2: {
        Entity_Shell_2& mesh = static_cast<Entity_Shell_2&>(record);
        // A mesh with neither faces nor sub meshes would leave an empty shell behind.
        if (mesh.FaceListLength() == 0 && mesh.SubMeshCount() == 0)
            break;
        Shell3D* child = NewChild();
        if (!child)
            break;
        // The child itself has no faces; it carries the matrix for the mesh shell below it.
        AddMesh(child, mesh);
        FinishChild(child);
        break;
    }
    case EntityKindCadNode: {
        Entity_CadNode& node = static_cast<Entity_CadNode&>(record);
        // Shape -1 is a plain point, kept once however often it occurs. Any other shape becomes an
        // end.
        if (node.m_shape == -1) {
            Point3D origin = ToPoint(node.m_origin);
            bool known = false;
            for (int32_t i = 0; i < m_root->points.Count() && !known; ++i)
                known = m_root->points.At(i).IsEqual(origin);
            if (!known)
                m_root->points.InsertAt(origin, -1);
            break;
        }
        ShellEnd end{};
        // The two arrays are paired by index: origin to position, axis1 to axisA, normal to axisB,
        // axis2 to axisC. Keep their order in step.
        const EntityPoint* vectors[4] = { &node.m_origin, &node.m_axis1, &node.m_normal,
                                          &node.m_axis2 };
        float* targets[4] = { end.position, end.axisA, end.axisB, end.axisC };
        for (int k = 0; k < 4; ++k) {
            targets[k][0] = static_cast<float>(vectors[k]->x);
            targets[k][1] = static_cast<float>(vectors[k]->y);
            targets[k][2] = static_cast<float>(vectors[k]->z);
        }
        end.shape = node.m_shape;
        end.size1 = static_cast<float>(node.m_width);
        end.size2 = static_cast<float>(node.m_depth);
        m_root->AddEnd(end);
        break;
    }
    case EntityKindSubStart: {
        int32_t level = static_cast<Entity_SubStart&>(record).m_level;
        if (level < 0 || level > Reader3DMaxLevel)
            break;
        m_level = level;
        // Missing levels are filled with copies of the one below, so a group starts with its
        // parent's matrix and may replace it without changing the parent's. With only A on the
        // stack, level 2 gives A and two copies. On an empty stack the entries are null, which
        // means no transform.
        while (m_transforms.Count() < level + 1) {
            Matrix3D* top = m_transforms.Count() ? m_transforms.Last() : nullptr;
            m_transforms.InsertAt(top ? top->Clone() : nullptr, -1);
        }
        m_current = m_transforms.At(level);
        break;
    }
    case EntityKindSubEnd: {
        int32_t level = static_cast<Entity_SubEnd&>(record).m_level;
        if (level < 0)
            break;
        // Drops the matrices of the closed group and of any deeper ones left open, then returns to
        // the parent. With A and B, closing level 1 leaves A current; closing level 0 empties the
        // stack and leaves no matrix.
        while (m_transforms.Count() > level)
            m_transforms.RemoveAt(m_transforms.Count() - 1, true);
        m_level = level - 1;
        m_current = m_level >= 0 && m_level < m_transforms.Count() ? m_transforms.At(m_level)
                                                                   : nullptr;
        break;
    }
    default: break;
    }
}

}  // namespace

// Returns a root shell that the caller owns, or null if the file cannot be opened, memory runs out
// or the user cancels. The file is deleted on request after a cancel too, but not if it failed to
// open.
Shell3D* CadImporter::ReadEntityFile3D(const char16_t* path, bool deleteFile)
{
    EntityFileSource source(path, Reader3DMemoryLimit);
    if (!source.IsOpen())
        return nullptr;
    Shell3D* root = new (std::nothrow) Shell3D(0);
    if (!root)
        return nullptr;
    if (m_progress)
        m_progress->BeginStage(static_cast<int32_t>(source.Size() > 0x7FFFFFFF ? 0x7FFFFFFF
                                                                               : source.Size()));
    bool cancelled = false;
    {
        Reader3D reader(root);
        const uint32_t wanted = EntityKindPolyline | EntityKindShell | EntityKindEllipticalArc |
                                EntityKindText | EntityKindColour | EntityKindCircularArc |
                                EntityKindMatrix | EntityKindLayer | EntityKindFont |
                                EntityKindShell2 | EntityKindCadNode | EntityKindSubStart |
                                EntityKindSubEnd;
        for (;;) {
            if (m_progress && m_progress->IsCancelled()) {
                cancelled = true;
                break;
            }
            Entity_Base header;
            std::unique_ptr<Entity_Base> record(source.Next(header, wanted));
            if (!record)
                break;
            // Other kinds must not reach Record, where their layer or palette index would change
            // the colour of the records after them.
            if (header.m_kind & wanted)
                reader.Record(header, *record);
            if (m_progress)
                m_progress->SetPosition(
                    static_cast<int32_t>(source.Size() > 0x7FFFFFFF ? 0x7FFFFFFF : source.Size()),
                    static_cast<int32_t>(source.Stream().GetPosition() > 0x7FFFFFFF
                                             ? 0x7FFFFFFF
                                             : source.Stream().GetPosition()));
        }
    }
    if (m_progress)
        m_progress->EndStage();
    if (deleteFile)
        source.DeleteEntityFile();
    if (cancelled) {
        delete root;
        return nullptr;
    }
    return root;
}
