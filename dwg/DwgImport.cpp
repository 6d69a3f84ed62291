/*
 * Turns a drawing held in memory into a stream of exchange records. DwgImportDrawing loads the
 * settings and the drawing, opens the output, and writes the layers before the pages with their
 * entities. ConvertEntity chooses the handling by type: simple shapes become records at once,
 * while compound ones go through BreakUp into pieces that re-enter ConvertEntity one level deeper,
 * with a matrix carrying their placement. Temporary pieces live in the context's explode buffer,
 * which works as a stack and is cut back once they are converted. The context's layout counter
 * stamps entity records with their page, so it must be set before they are converted.
 */
#include "dwg/DwgImport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange/entity/EntityPalette.h"
#include "exchange/entity/EntityRecords.h"
#include "dwg/DwgHostServices.h"

namespace {

const double DwgPi = 3.14159265358979323846;
// Bounds the nesting of break-ups, so a block that refers to itself, directly or through others,
// cannot recurse without end.
const int DwgMaxDepth = 32;

DwgPoint Add(const DwgPoint& a, const DwgPoint& b)
{
    return DwgPoint{ a.x + b.x, a.y + b.y, a.z + b.z };
}

DwgPoint Sub(const DwgPoint& a, const DwgPoint& b)
{
    return DwgPoint{ a.x - b.x, a.y - b.y, a.z - b.z };
}

DwgPoint Scale(const DwgPoint& a, double s)
{
    return DwgPoint{ a.x * s, a.y * s, a.z * s };
}

double Dot(const DwgPoint& a, const DwgPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

DwgPoint Cross(const DwgPoint& a, const DwgPoint& b)
{
    return DwgPoint{ a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

double Length(const DwgPoint& a)
{
    return std::sqrt(Dot(a, a));
}

DwgPoint Unit(const DwgPoint& a)
{
    double n = Length(a);
    // A zero vector comes back unchanged instead of causing a division by zero; FromOcs tests for
    // that case.
    return n > 0 ? Scale(a, 1 / n) : a;
}

// Rotates v about the unit axis n by angle t (radians).
DwgPoint RotateAbout(const DwgPoint& v, const DwgPoint& n, double t)
{
    // Rodrigues' rotation formula, valid for a unit n only. Turning (1,0,0) about (0,0,1) by a
    // quarter turn gives (0,1,0).
    double c = std::cos(t), s = std::sin(t);
    return Add(Add(Scale(v, c), Scale(Cross(n, v), s)), Scale(n, Dot(n, v) * (1 - c)));
}

EntityPoint ToEntityPoint(const DwgPoint& p)
{
    return EntityPoint{ p.x, p.y, p.z };
}

bool ContainsExact(const std::u16string& text, const char16_t* word)
{
    // The match is case-sensitive and finds the word anywhere in the text, so a caller that wants
    // to ignore case must fold the text first.
    return text.find(word) != std::u16string::npos;
}

double LeadingNumber(const std::u16string& text)
{
    // The text is cut at the first non-ASCII character and strtod ignores what follows the number:
    // "12.5mm" gives 12.5, and a text without a leading number gives 0.
    std::string narrow;
    for (char16_t c : text) {
        if (c > 127)
            break;
        narrow.push_back(static_cast<char>(c));
    }
    return strtod(narrow.c_str(), nullptr);
}

bool EqualsNoCase(const std::u16string& a, const char16_t* b)
{
    size_t n = 0;
    while (b[n])
        ++n;
    if (a.size() != n)
        return false;
    // Case folding covers a to z only; other letters must match exactly.
    for (size_t i = 0; i < n; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

// ---- DwgMatrix --------------------------------------------------------------

DwgPoint DwgMatrix::Apply(const DwgPoint& p) const
{
    // Column 3 holds the translation, which ApplyDirection leaves out because a direction has no
    // position.
    return DwgPoint{ m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                     m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                     m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3] };
}

DwgPoint DwgMatrix::ApplyDirection(const DwgPoint& d) const
{
    return DwgPoint{ m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z,
                     m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
                     m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z };
}

// The product applies the right-hand matrix first: a.Times(b).Apply(p) equals a.Apply(b.Apply(p)).
// Placements therefore read from right to left, with the outer matrix on the left.
DwgMatrix DwgMatrix::Times(const DwgMatrix& o) const
{
    DwgMatrix r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double v = 0;
            for (int k = 0; k < 3; ++k)
                v += m[i][k] * o.m[k][j];
            // The fourth row, 0 0 0 1, is not stored. Its one contribution is this matrix's own
            // translation, added to the last column.
            if (j == 3)
                v += m[i][3];
            r.m[i][j] = v;
        }
    }
    return r;
}

// Builds the matrix from an entity's object coordinate system to world coordinates by the
// arbitrary axis algorithm of the DXF format. The x and y axes follow from the normal alone, so
// the thresholds and the order of the cross products must stay as they are for coordinates to land
// where the drawing means them.
DwgMatrix DwgMatrix::FromOcs(const DwgPoint& normal)
{
    DwgPoint n = Unit(normal);
    DwgMatrix r;
    // A zero normal or one straight up the z axis needs no turning and gets the default matrix.
    if (Length(n) == 0 || (n.x == 0 && n.y == 0 && n.z > 0))
        return r;
    // Close to the z axis a cross product with z would nearly vanish, so y is used instead. For
    // the normal (0,0,-1) this gives ax = (-1,0,0) and then ay = (0,1,0): a point (x,y,z) maps to
    // (-x,y,-z).
    DwgPoint ax = std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64
                      ? Cross(DwgPoint{ 0, 1, 0 }, n)
                      : Cross(DwgPoint{ 0, 0, 1 }, n);
    ax = Unit(ax);
    DwgPoint ay = Unit(Cross(n, ax));
    const DwgPoint axes[3] = { ax, ay, n };
    // The axes become columns, so that Apply takes object coordinates to world coordinates and not
    // the reverse.
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = axes[c].x;
        r.m[1][c] = axes[c].y;
        r.m[2][c] = axes[c].z;
    }
    return r;
}

// ---- DwgImporter ------------------------------------------------------------

DwgImporter::DwgImporter(DwgExchangeContext& context, const DwgDrawing& drawing,
                         EntityStream& stream)
    : m_context(context), m_drawing(drawing), m_stream(stream)
{
}

int DwgImporter::Write(Entity_Base& record)
{
    return record.Write(m_stream);
}

void DwgImporter::FillHeader(Entity_Base& record, const DwgEntity& entity) const
{
    const DwgLayerRecord* layer = m_drawing.Layer(entity.layer);
    // The layer is named by the low 32 bits of its handle. WriteLayers numbers its records with
    // the same cut, and the two must stay alike for entities to find their layer; an unknown layer
    // gives 0.
    record.m_layerNumber = layer ? static_cast<int32_t>(static_cast<uint32_t>(layer->handle)) : 0;
    switch (entity.lineTypeFlags) {
    case 1: record.SetLineType(u"ByBlock"); break;
    case 2: record.SetLineType(u"Continuous"); break;
    case 3: {
        std::u16string name = m_drawing.LineTypeName(entity.lineType);
        // An empty name or "ByLayer" leaves the record's line type at its initial value, as flag
        // values outside 1 to 3 do.
        if (!EqualsNoCase(name, u"ByLayer") && !name.empty())
            record.SetLineType(name.c_str());
        break;
    }
    default: break;
    }
    record.m_colourIndex = entity.colour;
    record.m_lineWeight = entity.lineWeight;
    record.m_pageIndex = static_cast<int32_t>(m_context.layoutCounter);
}

void DwgImporter::WriteLayers()
{
    for (const DwgLayerRecord& layer : m_drawing.Layers()) {
        std::u16string lineType = m_drawing.LineTypeName(layer.lineType);
        // A layer whose line type yields no name gets no record, though entities on it still carry
        // its number.
        if (lineType.empty())
            continue;
        Entity_Layer record;
        record.SetName(layer.name.c_str());
        uint8_t r, g, b;
        EntityPaletteColour(layer.colour, r, g, b);
        record.SetTrueColour(r, g, b);
        record.SetLineType(lineType.c_str());
        record.m_lineWeight = layer.lineWeight;
        record.m_number = static_cast<int32_t>(static_cast<uint32_t>(layer.handle));
        Write(record);
    }
}

bool DwgImporter::WalkDictionary()
{
    // The reader keeps no dictionaries; the walk reports its one step.
    return m_context.ReportProgress(50) == 0;
}

void DwgImporter::ConvertLayouts()
{
    // The counter doubles as the page index that FillHeader puts into records, so it restarts with
    // each run over the drawing.
    m_context.layoutCounter = 0;
    for (const DwgBlockRecord& block : m_drawing.Blocks()) {
        // Erased records still advance the counter, which keeps the indexes of later layouts in
        // place. They are tested before IsLayout, so an erased record cannot end the loop.
        if (block.erased) {
            ++m_context.layoutCounter;
            continue;
        }
        // Layouts are expected at the front of the table; the first live record that is not one
        // ends the walk.
        if (!block.IsLayout())
            break;
        // A negative selection takes all layouts reached by the loop; otherwise the selection is a
        // zero-based index that counts erased records too. The page record goes out before the
        // page's entities.
        if (m_context.selectedLayout < 0 ||
            static_cast<int32_t>(m_context.layoutCounter) == m_context.selectedLayout) {
            Entity_Page page;
            page.SetName(block.name.c_str());
            page.m_pageIndex = static_cast<int32_t>(m_context.layoutCounter);
            Write(page);
            DwgMatrix identity;
            for (uint64_t handle : block.entities) {
                const DwgEntity* entity = m_drawing.Entity(handle);
                if (entity)
                    ConvertEntity(*entity, identity);
            }
        }
        ++m_context.layoutCounter;
    }
}

// Converts one entity under the placement m. A result of 0 means nothing was converted. Pieces of
// a break-up come through here as well, so the visibility and layer checks also apply to entities
// inside blocks, by each piece's own layer.
int DwgImporter::ConvertEntity(const DwgEntity& e, const DwgMatrix& m, int depth)
{
    if (e.invisible)
        return 0;
    const DwgLayerRecord* layer = m_drawing.Layer(e.layer);
    if (layer && (layer->off || layer->frozen))
        return 0;
    switch (e.type) {
    case DwgRegion:
    case Dwg3dSolid:
    case DwgBody:
        // Faceting needs a modelling kernel: the solid is counted as skipped.
        ++m_skippedSolids;
        return 0;
    case DwgPolyline3d:
    case DwgPolyline2d:
    case DwgDimAng2Ln:
    case DwgDimAng3Pt:
    case DwgDimAligned:
    case DwgDimDiameter:
    case DwgLeader:
    case DwgMLine:
    case DwgDimOrdinate:
    case DwgPointType:
    case DwgDimRadius:
    case DwgDimLinear: return BreakUp(e, m, depth);
    case DwgArc: return ConvertArc(e, m);
    case DwgInsert:
    case DwgMInsert: return ConvertBlockReference(e, m, depth);
    case DwgCircle: return ConvertCircle(e, m);
    case DwgEllipse: return ConvertEllipse(e, m);
    case Dwg3dFace:
    case DwgSolid:
    case DwgTrace: return ConvertFourCorners(e, m);
    // A hatch writes no record, yet the 1 reports it as handled.
    case DwgHatch: return 1;
    case DwgLine: return ConvertLine(e, m);
    case DwgMText: ConvertMText(e, m); return 1;
    case DwgPolylinePface:
    case DwgPolylineMesh: return ConvertMesh(e, m, depth);
    case DwgLwPolyline: return ConvertLwPolyline(e, m, depth);
    case DwgSpline: return ConvertSpline(e, m);
    case DwgText:
    case DwgAttrib:
    case DwgAttdef: ConvertText(e, m); return 1;
    default: return BreakUp(e, m, depth);
    }
}

// Makes a temporary entity with the source's handle, layer, line type, colour, weight and normal;
// the geometry is left to the caller. The context's buffer owns it, and the returned pointer is
// valid until ConvertPieces cuts the buffer back.
DwgEntity* DwgImporter::NewPiece(const DwgEntity& from, int type)
{
    std::unique_ptr<DwgEntity> piece(new DwgEntity());
    piece->handle = from.handle;
    piece->type = type;
    piece->layer = from.layer;
    piece->lineTypeFlags = from.lineTypeFlags;
    piece->lineType = from.lineType;
    piece->colour = from.colour;
    piece->lineWeight = from.lineWeight;
    piece->normal = from.normal;
    DwgEntity* raw = piece.get();
    m_context.explodeBuffer.push_back(std::move(piece));
    return raw;
}

// Splits a planar vertex list into line and arc pieces, one for each pair of neighbours. The
// vertices are in the object plane of the source's normal, and each piece is stored with the
// transform it is to be converted under.
void DwgImporter::AddBulgeSegments(const DwgEntity& from, const std::vector<DwgPoint>& points,
                                   const std::vector<double>& bulges, bool closed,
                                   std::vector<std::pair<const DwgEntity*, DwgMatrix>>& pieces,
                                   const DwgMatrix& transform)
{
    size_t n = points.size();
    // Four open vertices give three segments. When closed they give four, the last returning to
    // vertex 0 through the modulo below.
    size_t segments = closed ? n : (n ? n - 1 : 0);
    for (size_t i = 0; i < segments; ++i) {
        const DwgPoint& a = points[i];
        const DwgPoint& b = points[(i + 1) % n];
        // A missing bulge counts as 0, so a list shorter than the vertices just gives straight
        // segments.
        double bulge = i < bulges.size() ? bulges[i] : 0;
        DwgPoint chord = Sub(b, a);
        double length = std::sqrt(chord.x * chord.x + chord.y * chord.y);
        // A bulge near 0 would send the radius towards infinity, and a zero chord would divide by
        // zero below; both become lines.
        if (std::fabs(bulge) < 1e-12 || length == 0) {
            // Lines of a polyline in its own plane go to world coordinates.
            DwgEntity* line = NewPiece(from, DwgLine);
            // ConvertLine applies no object coordinate system, so the change to world coordinates
            // is made here. Arc pieces stay in the object plane, because ConvertArc makes that
            // change itself.
            DwgMatrix ocs = DwgMatrix::FromOcs(from.normal);
            line->points[0] = ocs.Apply(a);
            line->points[1] = ocs.Apply(b);
            pieces.emplace_back(line, transform);
            continue;
        }
        // The arc of the bulge: included angle 4 atan(bulge), counter-clockwise
        // for a positive bulge.
        double angle = 4 * std::atan(bulge);
        // From (0,0) to (2,0) with bulge 1 the angle is pi, the radius 2 / (2 * 1) = 1 and the
        // distance to the centre 0. The centre is then the chord's midpoint (1,0), and the arc
        // passes below the chord through (1,-1).
        double radius = length / (2 * std::sin(std::fabs(angle) / 2));
        // Past a half circle the cosine turns negative, which moves the centre to the other side
        // of the chord without a separate case.
        double toCentre = radius * std::cos(std::fabs(angle) / 2);
        DwgPoint mid = Scale(Add(a, b), 0.5);
        DwgPoint left{ -chord.y / length, chord.x / length, 0 };
        double side = angle > 0 ? 1 : -1;
        DwgPoint centre = Add(mid, Scale(left, side * toCentre));
        double sa = std::atan2(a.y - centre.y, a.x - centre.x);
        double ea = std::atan2(b.y - centre.y, b.x - centre.x);
        DwgEntity* arc = NewPiece(from, DwgArc);
        arc->points[0] = DwgPoint{ centre.x, centre.y, a.z };
        arc->radius = radius;
        // ConvertArc sweeps counter-clockwise from start to end, so a clockwise segment is stored
        // with its ends swapped.
        if (angle > 0) {
            arc->start = sa;
            arc->end = ea;
        } else {
            arc->start = ea;
            arc->end = sa;
        }
        pieces.emplace_back(arc, transform);
    }
}

// Converts the pieces one level deeper, then frees those made since firstOwned. Break-ups nested
// inside do the same with their own higher marks, so pieces still waiting here survive. The result
// is that of the last piece, or 0 when there are none.
int DwgImporter::ConvertPieces(size_t firstOwned,
                               const std::vector<std::pair<const DwgEntity*, DwgMatrix>>& pieces,
                               int depth)
{
    int result = 0;
    for (const auto& piece : pieces)
        result = ConvertEntity(*piece.first, piece.second, depth + 1);
    m_context.explodeBuffer.resize(firstOwned);
    return result;
}

// Collects the parts of a compound entity with a matrix for each and hands them to ConvertPieces.
// Parts are either new pieces owned by the buffer or entities that belong to the drawing; types
// without a case give 0.
int DwgImporter::BreakUp(const DwgEntity& e, const DwgMatrix& m, int depth)
{
    if (depth >= DwgMaxDepth)
        return 0;
    // The buffer's size on entry marks where this call's own pieces begin; it must be taken before
    // the first NewPiece.
    size_t first = m_context.explodeBuffer.size();
    std::vector<std::pair<const DwgEntity*, DwgMatrix>> pieces;
    switch (e.type) {
    case DwgLwPolyline:
        AddBulgeSegments(e, e.vertices, e.bulges, e.closed, pieces, m);
        break;
    case DwgPolyline2d: {
        std::vector<DwgPoint> points;
        std::vector<double> bulges;
        for (const DwgEntity* v : m_drawing.Children(e.handle)) {
            // Children of other types and vertices with flag bit 16 set are left out of the
            // outline.
            if (v->type != DwgVertex2d || (v->flags & 16))
                continue;
            DwgPoint p = v->points[0];
            // The polyline's elevation replaces the vertex's own height, which keeps the outline
            // in one plane. The bulge of such a vertex is carried in its radius field.
            p.z = e.elevation;
            points.push_back(p);
            bulges.push_back(v->radius);
        }
        AddBulgeSegments(e, points, bulges, e.closed, pieces, m);
        break;
    }
    case DwgPolyline3d: {
        std::vector<DwgPoint> points;
        for (const DwgEntity* v : m_drawing.Children(e.handle))
            if (v->type == DwgVertex3d && !(v->flags & 16))
                points.push_back(v->points[0]);
        size_t n = points.size();
        size_t segments = e.closed ? n : (n ? n - 1 : 0);
        // Vertices here need no object coordinate system. The test on n keeps a closed polyline
        // with a single vertex from giving a line of no length.
        for (size_t i = 0; i < segments && n > 1; ++i) {
            DwgEntity* line = NewPiece(e, DwgLine);
            line->points[0] = points[i];
            line->points[1] = points[(i + 1) % n];
            pieces.emplace_back(line, m);
        }
        break;
    }
    case DwgInsert:
    case DwgMInsert: {
        const DwgBlockRecord* block = m_drawing.Block(e.block);
        if (!block)
            return 0;
        DwgMatrix place;
        double c = std::cos(e.rotation), s = std::sin(e.rotation);
        // Scale, rotation about z, then the object coordinate system and the
        // insertion point; the block's base point goes to the origin first.
        DwgMatrix local;
        local.m[0][0] = c * e.scale.x;
        local.m[0][1] = -s * e.scale.y;
        local.m[1][0] = s * e.scale.x;
        local.m[1][1] = c * e.scale.y;
        local.m[2][2] = e.scale.z;
        DwgMatrix base;
        base.m[0][3] = -block->base.x;
        base.m[1][3] = -block->base.y;
        base.m[2][3] = -block->base.z;
        DwgMatrix ocs = DwgMatrix::FromOcs(e.normal);
        // The insertion point is given in the reference's object coordinates, so it is turned with
        // the same matrix as the geometry.
        DwgPoint at = ocs.Apply(e.points[0]);
        // Read from right to left: shift by the base point, scale and rotate, then tilt to the
        // normal. With base (3,0), scale 2, a quarter turn and insertion at (10,0), the block
        // point (4,0) becomes (1,0), then (0,2), and lands at (10,2) once the insertion point is
        // added.
        place = ocs.Times(local).Times(base);
        place.m[0][3] += at.x;
        place.m[1][3] += at.y;
        place.m[2][3] += at.z;
        // The outer placement goes on the left, so nested references accumulate from the inside
        // out.
        DwgMatrix full = m.Times(place);
        for (uint64_t h : block->entities) {
            const DwgEntity* piece = m_drawing.Entity(h);
            // Attribute definitions are templates inside the block; the values to show come from
            // the reference's own attributes below.
            if (piece && piece->type != DwgAttdef)
                pieces.emplace_back(piece, full);
        }
        // Attributes already lie in the space that holds the reference, so they take the outer
        // matrix m; the full one would place them twice.
        for (const DwgEntity* attribute : m_drawing.Children(e.handle))
            if (attribute->type == DwgAttrib)
                pieces.emplace_back(attribute, m);
        break;
    }
    case DwgDimOrdinate:
    case DwgDimLinear:
    case DwgDimAligned:
    case DwgDimAng3Pt:
    case DwgDimAng2Ln:
    case DwgDimRadius:
    case DwgDimDiameter: {
        // A dimension is drawn through the block that holds its picture. Those parts take m
        // unchanged, with no insertion point, scale or base point.
        const DwgBlockRecord* block = m_drawing.Block(e.block);
        if (!block)
            return 0;
        for (uint64_t h : block->entities) {
            const DwgEntity* piece = m_drawing.Entity(h);
            if (piece)
                pieces.emplace_back(piece, m);
        }
        break;
    }
    default:
        // Points, leaders, multilines and the rest cannot be broken up here.
        return 0;
    }
    return ConvertPieces(first, pieces, depth);
}

int DwgImporter::ConvertLine(const DwgEntity& e, const DwgMatrix& m)
{
    // The end points of a line are in world coordinates, so its normal plays no part here.
    Entity_Polyline record;
    FillHeader(record, e);
    record.AllocatePoints(2);
    for (int i = 0; i < 2; ++i) {
        DwgPoint p = m.Apply(e.points[i]);
        record.AddPoint(p.x, p.y, p.z);
    }
    return Write(record);
}

int DwgImporter::ConvertArc(const DwgEntity& e, const DwgMatrix& m)
{
    DwgMatrix ocs = m.Times(DwgMatrix::FromOcs(e.normal));
    double s = e.start, end = e.end;
    // An arc that crosses angle 0 has its end moved up a turn: from 3pi/2 to pi/2 the end becomes
    // 5pi/2 and the middle falls at 2pi. Without this the middle point would lie on the opposite
    // side. Equal angles give a full turn.
    if (s >= end)
        end += 2 * DwgPi;
    auto at = [&](double a) {
        return ocs.Apply(DwgPoint{ e.points[0].x + e.radius * std::cos(a),
                                   e.points[0].y + e.radius * std::sin(a), e.points[0].z });
    };
    Entity_Circular_Arc record;
    FillHeader(record, e);
    // The arc goes out as transformed points instead of angles, so a mirroring placement needs no
    // special treatment of direction.
    record.m_centre = ToEntityPoint(ocs.Apply(e.points[0]));
    record.m_start = ToEntityPoint(at(s));
    record.m_middle = ToEntityPoint(at(s + (end - s) / 2));
    record.m_end = ToEntityPoint(at(end));
    record.m_form = 1;
    Write(record);
    return 1;
}

int DwgImporter::ConvertCircle(const DwgEntity& e, const DwgMatrix& m)
{
    DwgMatrix ocs = m.Times(DwgMatrix::FromOcs(e.normal));
    auto at = [&](double a) {
        return ToEntityPoint(ocs.Apply(DwgPoint{ e.points[0].x + e.radius * std::cos(a),
                                                 e.points[0].y + e.radius * std::sin(a),
                                                 e.points[0].z }));
    };
    EntityPoint centre = ToEntityPoint(ocs.Apply(e.points[0]));
    // A circle is written as two half arcs, since a single arc would start and end at the same
    // point and leave its plane and size open. With centre (0,0) and radius 1 they run (1,0),
    // (0,1), (-1,0) and (-1,0), (0,-1), (1,0).
    Entity_Circular_Arc first;
    FillHeader(first, e);
    first.m_centre = centre;
    first.m_start = at(0);
    first.m_middle = at(DwgPi / 2);
    first.m_end = at(DwgPi);
    first.m_form = 1;
    Write(first);
    Entity_Circular_Arc second;
    FillHeader(second, e);
    second.m_centre = centre;
    second.m_start = at(DwgPi);
    second.m_middle = at(3 * DwgPi / 2);
    second.m_end = at(0);
    second.m_form = 1;
    Write(second);
    return 1;
}

int DwgImporter::ConvertEllipse(const DwgEntity& e, const DwgMatrix& m)
{
    // Centre and major axis are taken as world coordinates; the normal serves only as the axis the
    // major axis is turned about.
    DwgPoint c = e.points[0], n = Unit(e.normal), major = e.axis;
    double a = Length(major), b = a * e.ratio;
    // Lengths of zero or less are refused because the steps and radii below divide by them.
    if (a <= 0 || b <= 0)
        return 0;
    double s = e.start, end = e.end;
    if (s > end)
        end += 2 * DwgPi;
    const double h0 = 2 * DwgPi / 60;
    // A floor under the step keeps very flat ellipses to a bounded count.
    auto step = [&](double t) {
        // Steps shrink where the curve bends most. With a = 2 and b = 1 the step is 2 degrees at
        // the ends of the major axis and 4 degrees at those of the minor one; with a = b it is 3
        // degrees throughout.
        double h = h0 * (b * std::cos(t) * std::cos(t) + a * std::sin(t) * std::sin(t)) / (a + b);
        return h < h0 / 1000 ? h0 / 1000 : h;
    };
    int k = 0;
    // This first pass counts the steps so that the point array can be sized. The second pass must
    // advance by the same step function, or the count would no longer fit.
    for (double t = s; t < end;) {
        t += step(t);
        ++k;
    }
    Entity_Polyline record;
    FillHeader(record, e);
    record.AllocatePoints(k + 1);
    double t = s;
    for (int i = 0; i <= k; ++i) {
        // The last step usually runs past the end, so the final point is set to the end angle
        // exactly.
        double angle = i == k ? end : t;
        // The polar form of an ellipse, giving the distance from the centre at an angle from the
        // major axis: a at 0 and b at a quarter turn. The major axis is scaled to that length and
        // turned about the normal.
        double rho = a * b / std::sqrt(std::pow(a * std::sin(angle), 2) +
                                       std::pow(b * std::cos(angle), 2));
        DwgPoint p = Add(c, RotateAbout(Scale(major, rho / a), n, angle));
        p = m.Apply(p);
        record.AddPoint(p.x, p.y, p.z);
        t += step(t);
    }
    Write(record);
    return 1;
}

int DwgImporter::ConvertLwPolyline(const DwgEntity& e, const DwgMatrix& m, int depth)
{
    // One nonzero bulge is enough to send the whole outline through BreakUp as lines and arcs;
    // without any it stays a single polyline record.
    bool bulged = false;
    for (double bulge : e.bulges)
        if (bulge != 0)
            bulged = true;
    if (bulged) {
        int result = BreakUp(e, m, depth);
        // A break-up that returns 0, as it does at the depth limit, falls through to the straight
        // outline through the vertices.
        if (result)
            return result;
    }
    if (e.vertices.empty())
        return 0;
    DwgMatrix ocs = m.Times(DwgMatrix::FromOcs(e.normal));
    Entity_Polyline record;
    FillHeader(record, e);
    size_t n = e.vertices.size();
    // A closed outline repeats its first vertex at the end, so four corners take five points.
    record.AllocatePoints(static_cast<int32_t>(e.closed ? n + 1 : n));
    for (size_t i = 0; i < n; ++i) {
        DwgPoint p = ocs.Apply(e.vertices[i]);
        record.AddPoint(p.x, p.y, p.z);
    }
    if (e.closed) {
        DwgPoint p = ocs.Apply(e.vertices[0]);
        record.AddPoint(p.x, p.y, p.z);
    }
    Write(record);
    return 1;
}

int DwgImporter::ConvertSpline(const DwgEntity& e, const DwgMatrix& m)
{
    // Control points are required; a spline that still has fit points alone writes nothing.
    if (e.vertices.empty())
        return 0;
    Entity_Spline record;
    FillHeader(record, e);
    record.m_degree = static_cast<uint32_t>(e.degree);
    record.m_rational = e.rational ? 1 : 0;
    record.m_closed = e.closed ? 1 : 0;
    record.m_periodic = e.periodic ? 1 : 0;
    record.AllocateControlPoints(static_cast<int32_t>(e.vertices.size()));
    for (const DwgPoint& v : e.vertices) {
        DwgPoint p = m.Apply(v);
        record.AddControlPoint(p.x, p.y, p.z);
    }
    // Knots and weights are passed on unchanged: the placement is affine, so moving the control
    // points moves the whole curve.
    record.AllocateKnots(static_cast<int32_t>(e.knots.size()));
    for (double k : e.knots)
        record.AddKnot(k);
    record.AllocateWeights(static_cast<int32_t>(e.weights.size()));
    for (double w : e.weights)
        record.AddWeight(w);
    record.m_controlPointTolerance = e.controlTolerance;
    record.m_knotTolerance = e.knotTolerance;
    Write(record);
    return 1;
}

int DwgImporter::ConvertFourCorners(const DwgEntity& e, const DwgMatrix& m)
{
    // The corners of a 3D face are in world coordinates, while solids and traces lie in the object
    // plane of their normal.
    DwgMatrix place = e.type == Dwg3dFace ? m : m.Times(DwgMatrix::FromOcs(e.normal));
    Entity_Shell record;
    FillHeader(record, e);
    record.AllocateFacets(1);
    EntityFacet facet{};
    // A two-dimensional solid keeps its corners in zig-zag order.
    for (int i = 0; i < 4; ++i)
        facet.corners[i] = ToEntityPoint(place.Apply(e.points[i]));
    facet.used = 4;
    record.AddFacet(facet);
    Write(record);
    return 1;
}

int DwgImporter::ConvertMesh(const DwgEntity& e, const DwgMatrix& m, int depth)
{
    std::vector<DwgPoint> vertices;
    std::vector<std::vector<int>> faces;
    // Faces refer to vertices by position, so the order in which the children arrive must be kept.
    // Vertices are placed with m as they are collected, and later steps use them as they are.
    for (const DwgEntity* child : m_drawing.Children(e.handle)) {
        if (child->type == DwgVertexPface || child->type == DwgVertexMesh)
            vertices.push_back(m.Apply(child->points[0]));
        else if (child->type == DwgVertexPfaceFace)
            faces.push_back(std::vector<int>(child->faceVertices, child->faceVertices + 4));
    }
    std::vector<EntityFacet> facets;
    auto corner = [&](int index, EntityPoint& out) {
        // Indices count from 1, and the sign is dropped: 3 and -3 both mean vertices[2]. An index
        // of 0 or one past the last vertex is refused.
        int i = index < 0 ? -index : index;
        if (i < 1 || i > static_cast<int>(vertices.size()))
            return false;
        out = ToEntityPoint(vertices[i - 1]);
        return true;
    };
    if (e.type == DwgPolylinePface) {
        for (const std::vector<int>& face : faces) {
            EntityFacet f{};
            // The first three corners must exist, or the face is dropped.
            bool ok = corner(face[0], f.corners[0]) && corner(face[1], f.corners[1]) &&
                      corner(face[2], f.corners[2]);
            if (!ok)
                continue;
            // A triangle repeats its third corner: the indices 1, 2, 3, 0 give corners 1, 2, 3, 3,
            // still counted as four used.
            if (!corner(face[3], f.corners[3]))
                f.corners[3] = f.corners[2];
            f.used = 4;
            facets.push_back(f);
        }
    } else {
        // For this type the first two face fields are the grid's size. Three rows of four columns
        // need 12 vertices and give 6 facets, the first with corners 0, 1, 5 and 4.
        int rows = e.faceVertices[0], columns = e.faceVertices[1];
        // The product is taken as size_t so that large counts do not overflow int; too few
        // vertices give no facets.
        if (rows > 0 && columns > 0 && static_cast<size_t>(rows) * columns <= vertices.size()) {
            for (int r = 0; r + 1 < rows; ++r) {
                for (int c = 0; c + 1 < columns; ++c) {
                    EntityFacet f{};
                    f.corners[0] = ToEntityPoint(vertices[r * columns + c]);
                    f.corners[1] = ToEntityPoint(vertices[r * columns + c + 1]);
                    f.corners[2] = ToEntityPoint(vertices[(r + 1) * columns + c + 1]);
                    f.corners[3] = ToEntityPoint(vertices[(r + 1) * columns + c]);
                    f.used = 4;
                    facets.push_back(f);
                }
            }
        }
    }
    size_t room = e.type == DwgPolylinePface && e.faceVertices[1] > 0
                      ? static_cast<size_t>(e.faceVertices[1])
                      : facets.size();
    if (facets.empty() || room == 0)
        return 0;
    Entity_Shell record;
    FillHeader(record, e);
    record.AllocateFacets(static_cast<int32_t>(room));
    for (const EntityFacet& f : facets)
        record.AddFacet(f);
    Write(record);
    return 1;
}

int DwgImporter::ConvertBlockReference(const DwgEntity& e, const DwgMatrix& m, int depth)
{
    const DwgBlockRecord* block = m_drawing.Block(e.block);
    if (!block)
        return 0;
    // References to these two block names stand for connection data, so their geometry is not
    // drawn; other blocks are broken up.
    if (EqualsNoCase(block->name, u"Conndef")) {
        WriteConnectorAttributes(e, m);
        return 1;
    }
    if (EqualsNoCase(block->name, u"SnapPoint")) {
        WriteConnectorAttributes(e, m);
        Entity_CadNode marker;
        // The marker sits at the insertion point, taken from object to world coordinates and then
        // through the outer placement. Its shape of -1 sets it apart from nodes made of
        // attributes, whose shape is 1 to 3.
        marker.m_origin = ToEntityPoint(m.Apply(DwgMatrix::FromOcs(e.normal).Apply(e.points[0])));
        marker.m_shape = -1;
        marker.m_pageIndex = static_cast<int32_t>(m_context.layoutCounter);
        Write(marker);
        return 1;
    }
    return BreakUp(e, m, depth);
}

// Gathers type, width and depth from the reference's attributes and writes a node once all three
// are filled. The positions of the attributes matter as much as their texts, since they give the
// node its origin and axes.
void DwgImporter::WriteConnectorAttributes(const DwgEntity& reference, const DwgMatrix& m)
{
    struct Slot {
        DwgPoint position;
        bool filled = false;
    } type, width, depth;
    int shape = 0;
    double widthValue = 0, depthValue = 0;
    for (const DwgEntity* attribute : m_drawing.Children(reference.handle)) {
        if (attribute->type != DwgAttrib)
            continue;
        // Aligned text is placed by its second point. The default alignment and horizontal values
        // 3 and 5 use the first.
        bool aligned = (attribute->hAlign != 0 || attribute->vAlign != 0) &&
                       attribute->hAlign != 3 && attribute->hAlign != 5;
        DwgPoint position = m.Apply(DwgMatrix::FromOcs(attribute->normal)
                                        .Apply(aligned ? attribute->points[1]
                                                       : attribute->points[0]));
        // Tags match by substring and in upper case, and the tests run in order: a tag holding
        // both TYPE and WIDTH counts as a type.
        if (ContainsExact(attribute->tag, u"TYPE")) {
            type.position = position;
            std::u16string value = attribute->text;
            // The value is folded to upper case because ContainsExact is case-sensitive. A value
            // with none of the three words leaves the slot unfilled and so holds the node back.
            for (char16_t& c : value)
                if (c >= u'a' && c <= u'z')
                    c = static_cast<char16_t>(c - 32);
            if (ContainsExact(value, u"ROUND")) {
                shape = 2;
                type.filled = true;
            } else if (ContainsExact(value, u"RECTANGULAR")) {
                shape = 1;
                type.filled = true;
            } else if (ContainsExact(value, u"OVAL")) {
                shape = 3;
                type.filled = true;
            }
        } else if (ContainsExact(attribute->tag, u"WIDTH")) {
            widthValue = LeadingNumber(attribute->text);
            width.position = position;
            width.filled = true;
        } else if (ContainsExact(attribute->tag, u"DEPTH")) {
            depthValue = LeadingNumber(attribute->text);
            depth.position = position;
            depth.filled = true;
        }
        if (type.filled && width.filled && depth.filled) {
            Entity_CadNode node;
            node.m_origin = ToEntityPoint(depth.position);
            // The depth attribute is the origin, with axis 1 towards the type and axis 2 towards
            // the width. With depth at (0,0), type at (5,0) and width at (0,3) the axes are
            // (1,0,0) and (0,1,0) and the normal (0,0,1).
            DwgPoint axis1 = Unit(Sub(type.position, depth.position));
            DwgPoint axis2 = Unit(Sub(width.position, depth.position));
            node.m_axis1 = ToEntityPoint(axis1);
            node.m_axis2 = ToEntityPoint(axis2);
            node.m_normal = ToEntityPoint(Unit(Cross(axis1, axis2)));
            node.m_width = widthValue;
            node.m_depth = depthValue;
            node.m_shape = shape;
            node.m_pageIndex = static_cast<int32_t>(m_context.layoutCounter);
            Write(node);
            // Clearing the slots lets one reference yield several nodes, one for each complete set
            // in child order. The shape and values need no reset, as filling a slot sets them
            // again.
            type = Slot();
            width = Slot();
            depth = Slot();
        }
    }
}

// ---- The whole import -------------------------------------------------------

int DwgImportDrawing(DwgExchangeContext& context, const char16_t* drawingPath,
                     const char16_t* entityPath, DwgReadStatus& status, std::string& release,
                     int32_t& skippedSolids)
{
    skippedSolids = 0;
    status = DwgReadNoFile;
    // The host services must be installed before an import; without them, or without a path, the
    // status stays at DwgReadNoFile.
    if (!DwgInstalledHostServices() || !drawingPath || !entityPath)
        return 0;
    char16_t iniPath[MAX_PATH];
    DwgMeshSettingsPath(iniPath, MAX_PATH);
    context.ReadMeshSettings(iniPath);
    DwgDrawing drawing;
    status = drawing.Read(drawingPath);
    release = drawing.Release();
    if (status != DwgReadOk)
        return 0;
    EntityStream stream;
    // When the output cannot be opened the status is still DwgReadOk, so a caller must check the
    // returned 0 as well.
    if (!stream.OpenWrite(entityPath)) {
        stream.Close();
        return 0;
    }
    DwgImporter importer(context, drawing, stream);
    // A nonzero answer from the callback stops the import, and the short circuit keeps it from
    // being called again for the next step.
    bool go = context.ReportProgress(0) == 0 && context.ReportProgress(5) == 0;
    if (go) {
        importer.WriteLayers();
        go = context.ReportProgress(10) == 0;
    }
    if (go)
        go = importer.WalkDictionary() && context.ReportProgress(75) == 0;
    if (go) {
        importer.ConvertLayouts();
        context.ReportProgress(100);
    }
    // A stopped import also ends here: the stream is closed with whatever was written so far, and
    // the result is 1.
    stream.Close();
    skippedSolids = importer.SkippedSolids();
    return 1;
}

int32_t DwgCollectPageNames(DwgExchangeContext& context, const char16_t* drawingPath,
                            std::u16string& names)
{
    context.layoutCounter = 0;
    if (!DwgInstalledHostServices() || !drawingPath)
        return 0;
    DwgDrawing drawing;
    if (drawing.Read(drawingPath) != DwgReadOk)
        return 0;
    for (const DwgBlockRecord& block : drawing.Blocks()) {
        if (block.erased || !block.IsLayout())
            continue;
        ++context.layoutCounter;
        // The separator goes before each name but the first, as in "A|B". It depends on the
        // counter and not on the string, which is appended to and never cleared here.
        if (context.layoutCounter > 1)
            names.push_back(u'|');
        names += block.name;
    }
    return static_cast<int32_t>(context.layoutCounter);
}
