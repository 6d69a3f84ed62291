/*
 * Collects the faces, primitives and end markers of a 3D model and measures, moves and merges
 * them. AddQuad and AddTriangle turn corners into facets and pass them to AddFace, which drops
 * non-finite ones and sends the rest to the display shell or, without one, to the faces list.
 * While a group is open, what enters the lists is also noted in the group lists, which repeat
 * pointers and own nothing. The order is therefore BeginGroup, add, EndGroup, then rotate,
 * translate or transform the group. The stored box and centre are not kept up to date by adding or
 * moving: RecomputeBounds must be called before code relies on them.
 */
#include "patterns/model3d/Pattern3D.h"

#include <windows.h>

#include <cmath>
#include <memory>

#include "app/TextHolder.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "geometry/shell/Shell3D.h"
#include "patterns/model/PatternDim.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/Quadstrip3D.h"
#include "patterns/model3d/TristripSurface3D.h"
#include "patterns/model3d/Trifan3D.h"
#include "patterns/model3d/SurfaceSegmentInfo.h"
#include "persist/StoreArchive.h"
#include "views/opengl/FrameReady.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

// Corners closer than this count as one point. It is fixed, unlike the length tolerance below,
// which follows the database setup.
const double kModel3DNear = 0.001;
const uint32_t kModel3DSecondSkinBit = 0x4000000;
// Patterns whose 3D dimension labels may be their dims' captions.
const int32_t kModel3DCaptionFirst = 400;
const int32_t kModel3DCaptionLast = 500;
// Longest caption, in characters, that is shown as it is; DimCaptionLabel uses the dim's letter
// for longer ones.
const int32_t kModel3DCaptionLength = 3;

double Model3DLengthTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

bool Model3DFinitePoint(const Point3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool Model3DFiniteFace(const Facet3D& face)
{
    for (int32_t i = 0; i < 4; ++i)
        if (!Model3DFinitePoint(face.GetCorner(i)))
            return false;
    return true;
}

void Model3DRotateFace(Facet3D& face, const Point3D* pivot, double ax, double ay, double az)
{
    // All four corners are turned, because a triangle repeats one of its corners and both copies
    // must stay together.
    for (int32_t i = 0; i < 4; ++i) {
        Point3D p = face.GetCorner(i);
        p.RotateAbout(pivot, ax, ay, az);
        face.SetCorner(i, &p);
    }
}

void Model3DTransformFace(Facet3D& face, const AffineTransform3D& t)
{
    for (int32_t i = 0; i < 4; ++i) {
        Point3D p = face.GetCorner(i);
        t.TransformPoint(p);
        face.SetCorner(i, &p);
    }
}

void Model3DExtend(Point3D& min, Point3D& max, const Point3D& p)
{
    // fmin and fmax return the other operand when one is NaN, so a NaN coordinate leaves the box
    // as it was.
    min.x = std::fmin(min.x, p.x);
    min.y = std::fmin(min.y, p.y);
    min.z = std::fmin(min.z, p.z);
    max.x = std::fmax(max.x, p.x);
    max.y = std::fmax(max.y, p.y);
    max.z = std::fmax(max.z, p.z);
}

} // namespace

void Pattern3D::SurfaceFacets(Def3D* d, DynPtrArray<Facet3D>& out)
{
    // The kind decides the cast, so GetKind must match the real class. Kinds not listed add
    // nothing. Making the facets can change the primitive itself, which is why AppendStripFaces
    // passes a copy.
    switch (d->GetKind()) {
    case Def3D::KindTrifan:
        static_cast<Trifan3D*>(d)->AddFacets(out);
        break;
    case Def3D::KindTristrip:
        static_cast<TristripSurface3D*>(d)->AddFacets(out);
        break;
    case Def3D::KindQuadstrip:
        static_cast<Quadstrip3D*>(d)->AddFacets(out);
        break;
    case Def3D::KindCylinder:
        static_cast<Cylinder3D*>(d)->AddFacets(out, 0);
        break;
    default:
        break;
    }
}

Pattern3D::Pattern3D()
    : allowStrips(1), showAnnotations(1), buildOption(2), pattern(nullptr), faces(true),
      endMarkers(true), innerEndMarkers(true), groupOpen(0), groupFaces(false),
      groupEndMarkers(false), nextConnectorNumber(1), nextSeamNumber(1), dimLabelSuffix(0),
      calculationOnly(0), privateBuild(0), skinning(0), skinEndsSharp(0), faceNumber(0),
      centreLineMode(0), displayShell(nullptr), groupShell(nullptr), ownsDisplayShell(0)
{
}

Pattern3D::Pattern3D(Pattern* owner)
    : Pattern3D()
{
    pattern = owner;
    // The box starts inside out, with the minimum at the upper limit and the maximum at the lower,
    // so that the first point added to it would set both.
    boxMax.Set(-BoxLimit, -BoxLimit, -BoxLimit);
    boxMin.Set(BoxLimit, BoxLimit, BoxLimit);
    // The settings come from the model the pattern holds at this moment; without one the defaults
    // of the plain constructor stand.
    Pattern3D* current = owner ? owner->model3D : nullptr;
    if (current) {
        calculationOnly = current->calculationOnly;
        showAnnotations = current->showAnnotations;
        buildOption = current->buildOption;
        allowStrips = current->allowStrips;
        privateBuild = current->privateBuild;
        // A temporary of a shown pattern draws into a shell of its own.
        if (current->displayShell) {
            // Only the build options are taken over, not the contents. The flag below records that
            // this model made the shell itself.
            displayShell = new Shell3D(0);
            displayShell->SetBuildOptions(current->displayShell->GetBuildOptions(), false);
            ownsDisplayShell = 1;
        }
    }
}

Pattern3D::~Pattern3D()
{
    FreeShells();
    // The group lists are left out on purpose: their pointers repeat those of the main lists, and
    // deleting both would free the same objects twice.
    faces.DeleteAll();
    endMarkers.DeleteAll();
    innerEndMarkers.DeleteAll();
}

uint32_t Pattern3D::ClassId() const
{
    return ClassIdValue;
}

void Pattern3D::Serialise(StoreArchive& archive)
{
    // No box here: a save must not stop for the user.
    OutputDebugStringA("Pattern3d::io - ERROR\n");
    // No field of the model is stored or read; the object is only closed in the archive.
    archive.EndObject();
}

// ---- adders ---------------------------------------------------------------

int32_t Pattern3D::AddQuad(Point3D p1, Point3D p2, Point3D p3, Point3D p4, int32_t edges,
                           int32_t edges2, int32_t split, int32_t edges3, int32_t value,
                           int32_t code, int32_t, int32_t, int32_t tag,
                           SurfaceSegmentInfo* segments)
{
    // A calculation-only model keeps its quads whole, so this must come before the branches that
    // test split.
    if (calculationOnly)
        split = 0;

    // A quad folded onto a line is dropped for patterns that ask for it.
    if (pattern && (pattern->flags & 2) && pattern->GetItemKind() != 10) {
        // Both of two opposite sides must have shrunk to points. With only one short side the quad
        // is still a triangle with an area and goes on.
        if ((p1.IsNear(p2, kModel3DNear) && p3.IsNear(p4, kModel3DNear))
            || (p2.IsNear(p3, kModel3DNear) && p1.IsNear(p4, kModel3DNear)))
            return 0;
    }

    // The record's tag for its current position replaces the caller's; a
    // record without a pattern has no tag list and the caller's tag stands.
    bool perSegment = false;
    if (segments) {
        if (segments->pattern)
            tag = static_cast<int32_t>(segments->TagAt(segments->currentPosition, 0, 0));
        // Noted once for the quad as a whole; in the per-segment case each piece looks up and
        // notes its own tag as well.
        segments->NoteUsedTag(tag);
        perSegment = segments->IsPerSegment();
    }

    // With two neighbouring corners together the quad is already a triangle, and splitting it
    // would give an empty half. It is stored whole further down.
    bool neighboursNear = p1.IsNear(p2, kModel3DNear) || p2.IsNear(p3, kModel3DNear)
        || p3.IsNear(p4, kModel3DNear) || p4.IsNear(p1, kModel3DNear);
    if (split && !neighboursNear) {
        // -1 stands for the same edges as the first set. It must be resolved before the masks,
        // since -1 & 3 would switch on both bits.
        int32_t e2 = edges2 == -1 ? edges : edges2;
        if (perSegment)
            return AddQuadPerSegment(segments, p1, p2, p3, p4, edges, e2, edges3, value, code, 1);
        // Split along p1-p3; the diagonal is never an edge.
        bool first = AddTriangle(p1, p2, p3, edges & 3, e2 & 3, value, code, 0, 0, tag);
        // Bits 0 to 3 stand for the sides p1-p2, p2-p3, p3-p4 and p4-p1. The upper two are shifted
        // down for this half: edges 10 gives 2 to each triangle, which is p2-p3 in the first and
        // p4-p1 here.
        bool second = AddTriangle(p3, p4, p1, (edges >> 2) & 3, (e2 >> 2) & 3, value, code, 0,
                                  0, tag);
        // AddTriangle refuses a half whose corners coincide; one surviving half is enough for
        // success.
        return (first || second) ? 1 : 0;
    }

    // Inside a skin of rounded ends the ring edges are not drawn.
    if (skinning && !skinEndsSharp && (segments || tag != 0)) {
        // Clears bits 0 and 2, the sides p1-p2 and p3-p4, so 15 becomes 10. Callers must therefore
        // pass the ring edges as those two sides.
        edges &= ~5;
        edges2 &= ~5;
    }
    if (perSegment)
        return AddQuadPerSegment(segments, p1, p2, p3, p4, edges, edges2, edges3, value, code, 0);

    Facet3D* face = new Facet3D;
    face->Set(p1, p2, p3, p4, static_cast<uint32_t>(edges), edges2, 0, calculationOnly, edges3,
              static_cast<uint32_t>(value), 0, tag);
    if (code != -1)
        face->SetAttribute(static_cast<uint32_t>(code));
    // AddFace takes the face over and may delete it, so it must not be touched afterwards. The 1
    // returned says that a face was made, not that it was kept.
    AddFace(face);
    return 1;
}

int32_t Pattern3D::AddQuadPerSegment(SurfaceSegmentInfo* segments, Point3D p1, Point3D p2,
                                     Point3D p3, Point3D p4, int32_t edges, int32_t edges2,
                                     int32_t edges3, int32_t value, int32_t code, int32_t split)
{
    if (!segments)
        return 0;
    const int32_t count = segments->PiecesPerQuad();
    int32_t added = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Each piece starts again from the corners of the full quad, because SegmentQuad works on
        // these copies and the next piece needs the originals.
        Point3D c1 = p1, c2 = p2, c3 = p3, c4 = p4;
        if (count > 1)
            segments->SegmentQuad(i, c1, c2, c3, c4);
        // The tag belongs to the segment this piece lies in, so the pieces of one quad can carry
        // different tags.
        const int32_t tag = static_cast<int32_t>(
            segments->TagAt(segments->currentPosition, segments->SegmentOfPiece(i), 0));
        segments->NoteUsedTag(tag);
        if (split) {
            const int32_t e2 = edges2 == -1 ? edges : edges2;
            const bool a = AddTriangle(c1, c2, c3, edges & 3, e2 & 3, value, code, 0, 0, tag);
            const bool b = AddTriangle(c3, c4, c1, (edges >> 2) & 3, (e2 >> 2) & 3, value, code,
                                       0, 0, tag);
            // A piece counts once if either half survives. The total is only tested against zero
            // at the end, so the caller learns that something was added but not how many pieces.
            if (a || b)
                ++added;
            continue;
        }
        Facet3D* face = new Facet3D;
        face->Set(c1, c2, c3, c4, static_cast<uint32_t>(edges), edges2, 0, calculationOnly,
                  edges3, static_cast<uint32_t>(value), 0, tag);
        if (code != -1)
            face->SetAttribute(static_cast<uint32_t>(code));
        AddFace(face);
        ++added;
    }
    return added > 0 ? 1 : 0;
}

bool Pattern3D::AddTriangle(Point3D p1, Point3D p2, Point3D p3, int32_t edges, int32_t edges2,
                            int32_t value, int32_t code, int32_t, int32_t, int32_t tag)
{
    // Three near-coincident pairs are possible and any one of them leaves no area, so nothing is
    // created and the caller gets false.
    if (p1.IsNear(p2, kModel3DNear) || p2.IsNear(p3, kModel3DNear) || p1.IsNear(p3, kModel3DNear))
        return false;
    Facet3D* face = new Facet3D;
    // The first corner is repeated as the fourth, so loops over four corners work for triangles
    // too and the outline closes on itself.
    face->Set(p1, p2, p3, p1, static_cast<uint32_t>(edges), edges2, 0, calculationOnly, 0,
              static_cast<uint32_t>(value), 0, tag);
    if (code != -1)
        face->SetAttribute(static_cast<uint32_t>(code));
    AddFace(face);
    return true;
}

// Takes ownership in every case: the face ends up deleted, in the shell or in the list, and the
// caller must let go of the pointer.
void Pattern3D::AddFace(Facet3D* face, int32_t shellCode)
{
    if (!face)
        return;
    // Set before the face can leave for the shell, so that both routes carry the mark of the
    // current skin pass.
    if (pattern)
        face->SetSecondGroup(pattern->secondSkinPass != 0);
    // Infinities would spoil bounds and every later calculation as NaN does.
    if (!Model3DFiniteFace(*face)) {
        delete face;
        return;
    }
    // With a display shell the face enters neither faces nor groupFaces; group moves reach the
    // shell's share through groupShell.
    if (displayShell) {
        ShellTakeFace(face, shellCode);
        return;
    }
    faces.InsertAt(face, -1);
    // The same pointer goes into both lists, so moving the group moves the model's own face.
    if (groupOpen)
        groupFaces.InsertAt(face, -1);
}

void Pattern3D::AddEndMarker(CADEndInfo3D* marker)
{
    if (!marker)
        return;
    // A bad marker is deleted here, so callers must not use the pointer after the call. Good ones
    // go to the list even when a display shell takes the faces.
    if (!marker->IsFinite()) {
        delete marker;
        return;
    }
    endMarkers.InsertAt(marker, -1);
    if (groupOpen)
        groupEndMarkers.InsertAt(marker, -1);
}

// ---- end markers ----------------------------------------------------------

int32_t Pattern3D::FindEndMarkerIndex(int32_t n) const
{
    // Compares the stored end numbers, which count from 0. If two markers share a number, the
    // first one added wins.
    for (int32_t i = 0; i < endMarkers.Count(); ++i) {
        CADEndInfo3D* m = endMarkers.Items()[i];
        if (m && m->GetEndNumber() == n)
            return i;
    }
    return -1;
}

CADEndInfo3D* Pattern3D::FindEndMarkerByNumber(int32_t n) const
{
    int32_t i = FindEndMarkerIndex(n);
    return i < 0 ? nullptr : endMarkers.Items()[i];
}

CADEndInfo3D* Pattern3D::GetEndMarker(int32_t n) const
{
    for (int32_t i = 0; i < endMarkers.Count(); ++i) {
        CADEndInfo3D* m = endMarkers.Items()[i];
        // Here n counts from 1: asking for 1 finds the marker whose stored number is 0.
        // FindEndMarkerByNumber takes the stored number itself.
        if (m && m->GetKind() == CADEndInfo3D::KindValue && m->GetEndNumber() + 1 == n)
            return m;
    }
    return nullptr;
}

void Pattern3D::RotateEndMarker(double angle, int32_t n)
{
    // Also counts from 1, hence the step down before the search. An end without a marker is
    // ignored.
    if (CADEndInfo3D* m = FindEndMarkerByNumber(n - 1))
        m->RotateAboutAxis(angle);
}

// ---- bounds ---------------------------------------------------------------

void Pattern3D::GetBounds(Point3D& min, Point3D& max, Point3D& mid, const Matrix3D* m) const
{
    // The box starts inside out, so the first real point sets both limits. Primitives, faces, end
    // markers and shell widen it in turn; the inner end markers do not take part.
    max.Set(-BoxLimit, -BoxLimit, -BoxLimit);
    min.Set(BoxLimit, BoxLimit, BoxLimit);
    primitives.ExtendBounds(min, max, m);
    for (int32_t i = 0; i < faces.Count(); ++i) {
        Facet3D* f = faces.Items()[i];
        if (!f)
            continue;
        for (int32_t c = 0; c < 4; ++c) {
            Point3D p = f->GetCorner(c);
            // Each corner is transformed before it widens the box. Transforming the finished box
            // instead would give a looser fit under a rotation.
            Model3DExtend(min, max, m ? m->Transformed(p) : p);
        }
    }
    for (int32_t i = 0; i < endMarkers.Count(); ++i)
        if (CADEndInfo3D* e = endMarkers.Items()[i])
            e->ExtendBounds(min, max, m);
    ShellExtendBounds(min, max, m);
    // Limits still at their start values mean that nothing widened the box, so an empty model gets
    // a zero box at the origin instead of a huge inverted one.
    if (max.IsNear(Point3D(-BoxLimit, -BoxLimit, -BoxLimit), kModel3DNear)
        && min.IsNear(Point3D(BoxLimit, BoxLimit, BoxLimit), kModel3DNear)) {
        min.SetZero();
        max.SetZero();
    }
    mid = Point3D::Point3DMidpoint(min, max);
}

void Pattern3D::RecomputeBounds()
{
    // Stores the box in model coordinates, together with the centre that Rotate uses when no pivot
    // is given.
    GetBounds(boxMin, boxMax, centre, nullptr);
}

bool Pattern3D::GetCentroid(Point3D& out) const
{
    // The faces of such a model went to the shell, so the list below would not contain them.
    if (displayShell)
        return ShellCentroid(out);
    double total = 0;
    Point3D sum;
    for (int32_t i = 0; i < faces.Count(); ++i) {
        Facet3D* f = faces.Items()[i];
        if (!f)
            continue;
        double area = f->Area();
        Point3D c;
        f->AreaCentre(c);
        total += area;
        // Centres are weighted by area: a face of area 1 centred at x = 0 and one of area 3 at x =
        // 4 give 12 / 4 = 3. Surfaces held as primitives are not counted.
        sum.Add(c.Times(area));
    }
    // Too little area would mean dividing by about zero; out is left as the caller had it.
    if (Model3DLengthTolerance() > total)
        return false;
    out = sum.DividedBy(total);
    return true;
}

// ---- whole-model moves ----------------------------------------------------

void Pattern3D::Translate(Point3D offset)
{
    primitives.Translate(offset);
    for (int32_t i = 0; i < faces.Count(); ++i)
        if (Facet3D* f = faces.Items()[i])
            f->Translate(offset);
    for (int32_t i = 0; i < endMarkers.Count(); ++i)
        if (CADEndInfo3D* e = endMarkers.Items()[i])
            e->Translate(offset);
    // The inner markers move with the model although GetBounds ignores them. The group lists are
    // not walked, because their objects are already in the main lists and would move twice.
    for (int32_t i = 0; i < innerEndMarkers.Count(); ++i)
        if (CADEndInfo3D* e = innerEndMarkers.Items()[i])
            e->Translate(offset);
    ShellTranslate(displayShell, offset);
}

void Pattern3D::Rotate(double ax, double ay, double az, const Point3D* pivot)
{
    // A copy is used, so a pivot that points at something inside the model, such as a marker's
    // position, stays put while the parts are turned one after another.
    Point3D about = pivot ? *pivot : centre;
    primitives.Rotate(&about, ax, ay, az);
    for (int32_t i = 0; i < faces.Count(); ++i)
        if (Facet3D* f = faces.Items()[i])
            Model3DRotateFace(*f, &about, ax, ay, az);
    for (int32_t i = 0; i < endMarkers.Count(); ++i)
        if (CADEndInfo3D* e = endMarkers.Items()[i])
            e->Rotate(&about, ax, ay, az);
    for (int32_t i = 0; i < innerEndMarkers.Count(); ++i)
        if (CADEndInfo3D* e = innerEndMarkers.Items()[i])
            e->Rotate(&about, ax, ay, az);
    ShellRotate(displayShell, about, ax, ay, az);
}

// ---- sub-groups -----------------------------------------------------------

void Pattern3D::BeginGroup()
{
    // Groups do not nest: a second call empties the lists and starts afresh. Clearing drops only
    // the noted pointers; the objects stay in the model.
    groupOpen = 1;
    primitives.group.Clear();
    groupFaces.Clear();
    groupEndMarkers.Clear();
    ShellBeginGroup();
}

void Pattern3D::EndGroup()
{
    // Only the noting stops. The group lists keep their contents until the next BeginGroup, so the
    // closed group can still be moved.
    groupOpen = 0;
    ShellEndGroup();
}

void Pattern3D::ApplyToGroup(double ax, double ay, double az, const Point3D& pivot)
{
    for (int32_t i = 0; i < primitives.group.Count(); ++i)
        if (Def3D* d = primitives.group.Items()[i])
            d->Rotate(&pivot, ax, ay, az);
    for (int32_t i = 0; i < groupFaces.Count(); ++i)
        if (Facet3D* f = groupFaces.Items()[i])
            Model3DRotateFace(*f, &pivot, ax, ay, az);
    for (int32_t i = 0; i < groupEndMarkers.Count(); ++i)
        if (CADEndInfo3D* e = groupEndMarkers.Items()[i])
            e->Rotate(&pivot, ax, ay, az);
    ShellRotate(groupShell, pivot, ax, ay, az);
}

void Pattern3D::RotateGroup(Point3D pivot, double ax, double ay, double az, int32_t stepwise)
{
    // The order of the turns matters. Stepwise turns about Z, then Y, then X, while a marker's
    // single Rotate call goes X, Y, Z. With quarter turns about X and Z, a marker at (1, 0, 0)
    // ends on the Z axis stepwise but on the Y axis in one call, taking the origin as pivot.
    if (stepwise) {
        ApplyToGroup(0, 0, az, pivot);
        ApplyToGroup(0, ay, 0, pivot);
        ApplyToGroup(ax, 0, 0, pivot);
        return;
    }
    ApplyToGroup(ax, ay, az, pivot);
}

void Pattern3D::TranslateGroup(Point3D offset)
{
    for (int32_t i = 0; i < primitives.group.Count(); ++i)
        if (Def3D* d = primitives.group.Items()[i])
            d->Translate(offset);
    for (int32_t i = 0; i < groupFaces.Count(); ++i)
        if (Facet3D* f = groupFaces.Items()[i])
            f->Translate(offset);
    for (int32_t i = 0; i < groupEndMarkers.Count(); ++i)
        if (CADEndInfo3D* e = groupEndMarkers.Items()[i])
            e->Translate(offset);
    ShellTranslate(groupShell, offset);
}

void Pattern3D::TransformGroup(const AffineTransform3D& given)
{
    AffineTransform3D t = given;
    for (int32_t i = 0; i < primitives.group.Count(); ++i)
        if (Def3D* d = primitives.group.Items()[i])
            d->Transform(t);
    for (int32_t i = 0; i < groupFaces.Count(); ++i)
        if (Facet3D* f = groupFaces.Items()[i])
            Model3DTransformFace(*f, t);
    for (int32_t i = 0; i < groupEndMarkers.Count(); ++i)
        if (CADEndInfo3D* e = groupEndMarkers.Items()[i])
            e->Transform(t);
    ShellTransform(groupShell, t);
}

void Pattern3D::ReverseGroupFaces()
{
    // Only faces noted in the group are flipped; grouped primitives and faces held by a shell are
    // not touched.
    for (int32_t i = 0; i < groupFaces.Count(); ++i)
        if (Facet3D* f = groupFaces.Items()[i])
            f->Flip();
}

// ---- merging --------------------------------------------------------------

void Pattern3D::Append(Pattern3D* other, int32_t move)
{
    // The loops below read the other's count afresh on each pass, so copying a model into itself
    // would keep lengthening the list it walks.
    if (!other || other == this)
        return;
    ShellAppend(other, move);
    for (int32_t i = 0; i < other->primitives.items.Count(); ++i) {
        Def3D*& slot = other->primitives.items.At(i);
        if (!slot)
            continue;
        Def3D* primitive = slot;
        // Moving empties the slot rather than removing it. The indices stay steady during the
        // loop, and the other model no longer refers to what it gave away. This is one reason why
        // loops over these lists test for null.
        if (move)
            slot = nullptr;
        else
            primitive = slot->Clone();
        AddDef3D(primitive);
    }
    for (int32_t i = 0; i < other->faces.Count(); ++i) {
        Facet3D*& slot = other->faces.At(i);
        if (!slot)
            continue;
        Facet3D* face = slot;
        if (move) {
            slot = nullptr;
        } else {
            face = new Facet3D;
            face->Assign(*slot);
            face->SetTag(slot->GetTag());
        }
        // Going through AddFace gives the face this model's skin mark and sends it to this model's
        // shell or open group, just like a new one.
        AddFace(face);
    }
    for (int32_t i = 0; i < other->endMarkers.Count(); ++i) {
        CADEndInfo3D*& slot = other->endMarkers.At(i);
        if (!slot)
            continue;
        CADEndInfo3D* marker = slot;
        if (move)
            slot = nullptr;
        else
            marker = slot->Clone();
        // End numbers are kept as they are. If both models have an end 0, searches by number go on
        // finding this model's own marker first.
        AddEndMarker(marker);
    }
    if (move) {
        // The other's group lists point at what this model now owns.
        other->primitives.group.Clear();
        other->groupFaces.Clear();
        other->groupEndMarkers.Clear();
    }
}

// ---- small queries --------------------------------------------------------

bool Pattern3D::IsStraightBuildable(Pattern* p, double width, double depth, double length,
                                    int32_t flag) const
{
    // Written as a negated comparison so that NaN is refused as well; width <= 0 would let it
    // through.
    if (!(width > 0) || !(depth > 0))
        return false;
    // An item of kind 10 with the flag set passes at any length, even zero; everything else must
    // be longer than the tolerance.
    return length > Model3DLengthTolerance() || (p && p->GetItemKind() == 10 && flag);
}

int32_t Pattern3D::PassFlags(int32_t v) const
{
    // Adds one bit during the second skin pass and leaves the other bits of v as they came.
    if (pattern && pattern->secondSkinPass)
        v |= static_cast<int32_t>(kModel3DSecondSkinBit);
    return v;
}

bool Pattern3D::IsPatternFlag2() const
{
    return pattern && (pattern->flags & 2) != 0;
}

bool Pattern3D::CanUseStrips() const
{
    // Calculation-only models need real faces: GetCentroid adds up the faces list and would miss
    // surfaces kept as strips.
    if (calculationOnly || !allowStrips || !IsFrameReady())
        return false;
    const OpenGLInfo& gl = OpenGLInfo::Current();
    return gl.useOpenGL != 0 && gl.modelDetail == 0;
}

int32_t Pattern3D::SecondSkinFlag() const
{
    return pattern && pattern->secondSkinPass ? 1 : 0;
}

void Pattern3D::CountFacesWithSurfaces(int32_t& before, int32_t& after)
{
    // Despite the counting, this lengthens the model's own list. With 10 faces and a strip worth 4
    // the results are 10 and 14, and RemoveFaceRange(10, 14) takes the extra ones out again.
    // Without that step a second call would add them twice.
    before = faces.Count();
    if (OpenGLInfo::Current().useOpenGL) {
        for (int32_t i = 0; i < primitives.Count(); ++i) {
            Def3D* d = primitives.At(i);
            if (!d)
                continue;
            SurfaceFacets(d, faces);
        }
    }
    after = faces.Count();
}

void Pattern3D::AppendStripFaces(DynPtrArray<Facet3D>& out) const
{
    for (int32_t i = 0; i < primitives.Count(); ++i) {
        const Def3D* d = primitives.At(i);
        if (!d)
            continue;
        // Checked before cloning, so primitives that yield no faces are not copied for nothing.
        // The kinds must match the cases in SurfaceFacets.
        const int32_t kind = d->GetKind();
        if (kind != Def3D::KindTrifan && kind != Def3D::KindQuadstrip
            && kind != Def3D::KindTristrip && kind != Def3D::KindCylinder)
            continue;
        // Making the faces settles a strip's pending reversal: work on a copy.
        std::unique_ptr<Def3D> copy(d->Clone());
        if (copy)
            SurfaceFacets(copy.get(), out);
    }
}

void Pattern3D::RemoveFaceRange(int32_t from, int32_t to)
{
    // The same OpenGL condition as in CountFacesWithSurfaces, so nothing is removed when nothing
    // was added there. An empty range at the end of the list also stops here.
    if (!OpenGLInfo::Current().useOpenGL || from < 0 || from >= faces.Count())
        return;
    if (to > faces.Count())
        to = faces.Count();
    // Runs from the back, because each removal shifts the later faces down and a forward loop
    // would skip every other one.
    for (int32_t i = to - 1; i >= from; --i)
        faces.RemoveAt(i, true);
}

// ---- face utilities -------------------------------------------------------

void Pattern3D::AddFacesFromShell(const Shell3D* shell)
{
    if (!shell)
        return;
    for (int32_t i = 0; i < shell->FacetCount(); ++i) {
        int32_t n = 0;
        const int32_t* indices = shell->FacetAt(i, &n);
        if (!indices || n < 3)
            continue;
        Point3D corners[4];
        int32_t used = 0;
        for (int32_t k = 0; k < n && k < 4; ++k) {
            int32_t v = indices[k];
            if (!shell->vertices.IsValid(v))
                break;
            const ShellVertex& sv = shell->vertices[v];
            corners[used++].Set(sv.x, sv.y, sv.z);
        }
        // used reaches n only if n is 3 or 4 and each index was valid, so no face is ever made
        // from part of a corner list.
        if (used == n)
            AddPolygonFaces(corners, n);
    }
}

int32_t Pattern3D::AddPolygonFaces(const Point3D* corners, int32_t n, int32_t tag)
{
    if (!corners || n < 3)
        return 0;
    if (n <= 4) {
        Facet3D* face = new Facet3D;
        // For three corners n - 1 is 2, so the last corner fills the fourth slot too; for four it
        // is the fourth corner itself.
        face->Set(corners[0], corners[1], corners[2], corners[n - 1], 0, -1, 0, 0, 0, 0, 0, tag);
        // Goes straight into the list, past AddFace: no finite test is made and neither a display
        // shell nor an open group hears of the face.
        faces.InsertAt(face, -1);
        return 1;
    }
    // Longer polygons as a fan, so no corner is lost.
    for (int32_t k = 1; k + 1 < n; ++k) {
        Facet3D* face = new Facet3D;
        // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4, which is n - 2 faces. The fan
        // covers the polygon exactly only if every corner can be seen from corner 0.
        face->Set(corners[0], corners[k], corners[k + 1], corners[k + 1], 0, -1, 0, 0, 0, 0, 0,
                  tag);
        faces.InsertAt(face, -1);
    }
    return n - 2;
}

void Pattern3D::OrientFacesOutward(int32_t first, Point3D about)
{
    bool decided = false;
    for (int32_t i = first < 0 ? 0 : first; i < faces.Count(); ++i) {
        Facet3D* f = faces.Items()[i];
        // These faces have no dependable normal, so they neither decide the direction nor get
        // flipped.
        if (!f || f->HasCoincidentNeighbours() || f->IsSliver(0))
            continue;
        if (!decided) {
            Point3D n, c;
            f->GetNormal(n);
            for (int32_t k = 0; k < 4; ++k)
                c.Add(f->GetCorner(k));
            c = c.DividedBy(4);
            // Stepping from the centre along the normal must not lead away from about. With about
            // at the origin and a centre at (0, 0, 5), a normal of (0, 0, 1) gives 6 and the face
            // stays; (0, 0, -1) gives 4 and it is flipped. After that first flip, all later usable
            // faces are flipped without a test, so they must share its winding.
            if (c.Plus(n).DistanceTo(about) >= c.DistanceTo(about))
                continue;
            decided = true;
        }
        f->Flip();
    }
}

bool Pattern3D::DimCaptionLabel(int32_t i, VokText& label) const
{
    label = VokText();
    PatternDim* dim = pattern && i >= 0 && i < pattern->GetDimCount() ? pattern->GetDim(i)
                                                                       : nullptr;
    if (!dim)
        return false;
    // Captions apply to pattern numbers 400 to 500, both included, or to any number when the
    // database setting asks for them.
    const bool captions = pattern->dimCaptionFlag
        && ((pattern->number >= kModel3DCaptionFirst && pattern->number <= kModel3DCaptionLast)
            || VokDatabase::Get()->takeOff.dimCaptionLabels);
    if (captions) {
        const char16_t* caption = TextHolder::GetText(dim->captionTextId);
        VokText text(caption ? caption : u"");
        // Long captions would crowd the model: the letter stands in.
        if (text.Length() <= kModel3DCaptionLength) {
            label = text;
            return true;
        }
    }
    label.AppendChar(dim->GetLetter());
    // True means the label is complete and gets no suffix, even when the letter stands in for a
    // long caption.
    return captions;
}

VokText Pattern3D::GetDimLabel(int32_t i) const
{
    VokText label;
    if (!pattern || i < 0 || i >= pattern->GetDimCount() || !pattern->GetDim(i))
        return label;
    if (DimCaptionLabel(i, label))
        return label;
    if (dimLabelSuffix) {
        // Index 7 adds :07 and index 12 adds :12. The two characters are digits only for indices
        // up to 99.
        label.AppendChar(u':');
        label.AppendChar(static_cast<char16_t>(u'0' + i / 10));
        label.AppendChar(static_cast<char16_t>(u'0' + i % 10));
    }
    return label;
}

double Pattern3D::PlaneAngle(Point3D p0, Point3D p1, Point3D p2, Point3D q0, Point3D q1,
                             Point3D q2)
{
    // Each normal follows the order of its three points, so reversing one triangle turns an angle
    // of 30 into 150.
    Point3D np = p1.Minus(p0).UnitCross(p2.Minus(p0), true, true);
    Point3D nq = q1.Minus(q0).UnitCross(q2.Minus(q0), true, true);
    // Rounding can take the dot product of nearly parallel normals past 1.
    double c = np.Dot(nq);
    // Outside -1 to 1 acos returns NaN. The result below is converted to degrees and lies between
    // 0 and 180.
    c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
    return std::acos(c) * 57.29577951308232;
}

int32_t Pattern3D::ReverseTriangleEdges(int32_t edges)
{
    // Listing the corners as p3, p2, p1 swaps the first two sides and leaves p3-p1 in third place,
    // so bits 0 and 1 change over and bit 2 stays: 5 becomes 6.
    return (edges & 4) | ((edges & 1) << 1) | ((edges & 2) >> 1);
}

int32_t Pattern3D::ReverseQuadEdges(int32_t edges)
{
    // Listed backwards from p4, a quad swaps its first and third sides while the second and fourth
    // keep their places: 3 becomes 6.
    return (edges & 0xA) | ((edges & 1) << 2) | ((edges & 4) >> 2);
}
