/*
 * Supplies what flat elements have in common: neutral answers for the virtual interface, storage,
 * snapping, and geometry that reaches the concrete shape through virtual calls. FindSnaps, IsSame
 * and CommonPart ask the element for its ends, midpoint, nearest points or pieces, so their
 * results depend on those overrides. The cached box counts only while boundsValid is set, and
 * reading from an archive clears it. Methods that return a Def pointer hand the caller a new
 * object to delete, or null. RayProbe lets one ray be tested against a series of elements, with
 * the best hit so far kept in the RayResult.
 */
#include "geometry/elements/Def.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/elements/PierceDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/elements/RectDef.h"
#include "geometry/elements/SeamNotchDef.h"
#include "geometry/elements/SplineDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/profile/text/DefAnnotation.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

// ---- SnapList ---------------------------------------------------------------

int32_t SnapList::IndexOfKind(int32_t kind)
{
    int32_t i = 0;
    for (Node* node = FirstNode(); node; node = node->next, ++i) {
        if (node->value.kind == kind)
            return i;
    }
    return -1;
}

// A tie keeps the entry already stored, because an equal distance is refused as well as a larger
// one. Each kind therefore keeps the first of its equally near candidates.
int32_t SnapList::Offer(int32_t kind, const Point2D& point, const Point2D& direction,
                        double distance)
{
    int32_t index = IndexOfKind(kind);
    if (index >= 0 && At(index).distance <= distance)
        return -1;
    SnapEntry entry;
    entry.kind = kind;
    entry.point.Assign(point);
    entry.direction.Assign(direction);
    // The direction is stored as a unit vector. A zero vector, such as start to end of a full
    // circle, stays zero instead of being divided by 0.
    double length = entry.direction.Length();
    if (length > 0)
        entry.direction.Divide(length);
    entry.distance = distance;
    if (index >= 0) {
        At(index) = entry;
        return index;
    }
    return InsertAt(entry, -1) - 1;
}

// ---- Def --------------------------------------------------------------------

Def::Def()
    : kind(KindPlain), annotation(nullptr), UseFlag(FlagInvalid), boundsValid(0), tag(0),
      userData(0), markBits(0)
{
}

Def::Def(const Def& other)
    : Storable(other), kind(other.kind), annotation(nullptr), UseFlag(other.UseFlag),
      boundsValid(other.boundsValid), tag(other.tag), userData(other.userData),
      markBits(other.markBits)
{
    // boundsValid was copied along with the box, so a box already computed for the source needs no
    // second pass.
    bounds.Assign(other.bounds);
    // Each element owns its label.
    if (other.annotation)
        annotation = new (std::nothrow) DefAnnotation(other.annotation->text);
}

Def::~Def()
{
    delete annotation;
}

uint32_t Def::ClassId() const
{
    return ClassIdValue;
}

Storable* Def::Create()
{
    return new (std::nothrow) Def();
}

// Ids the registry already holds are skipped, so a repeated call does not register an element
// class twice. A new stored element class needs a row here with its own id.
void Def::RegisterStoredClasses()
{
    struct Entry {
        uint32_t id;
        StorableFactory make;
        const char16_t* name;
    };
    static const Entry entries[] = {
        {Def::ClassIdValue, &Def::Create, u"Def"},
        {LineDef::ClassIdValue, &LineDef::Create, u"LineDef"},
        {RectDef::ClassIdValue, &RectDef::Create, u"RectDef"},
        {CircleDef::ClassIdValue, &CircleDef::Create, u"CircleDef"},
        {ArcDef::ClassIdValue, &ArcDef::Create, u"ArcDef"},
        {EllipseDef::ClassIdValue, &EllipseDef::Create, u"EllipseDef"},
        {EllArcDef::ClassIdValue, &EllArcDef::Create, u"EllArcDef"},
        {MultiPolylineDef::ClassIdValue, &MultiPolylineDef::Create, u"MultiPolylineDef"},
        {ReferencePointDef::ClassIdValue, &ReferencePointDef::Create, u"ReferencePointDef"},
        {TextDef::ClassIdValue, &TextDef::Create, u"TextDef"},
        // profile marks
        {PierceDef::ClassIdValue, &PierceDef::Create, u"PierceDef"},
        {VNotchDef::ClassIdValue, &VNotchDef::Create, u"VNotchDef"},
        {CNotchDef::ClassIdValue, &CNotchDef::Create, u"CNotchDef"},
        {SeamNotchDef::ClassIdValue, &SeamNotchDef::Create, u"SeamNotchDef"},
        // a stored spline is read back like every other kind
        {SplineDef::ClassIdValue, &SplineDef::Create, u"SplineDef"},
        {ControlPoint::ClassIdValue, &ControlPoint::Create, u"ControlPoint"},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Entry& e : entries) {
        if (!registry->HasClass(e.id))
            RegisterStorableClass(registry, e.make, e.id, e.name);
    }
    DefAnnotation::RegisterStoredClass();
}

// Reads the setup on each call, so the database object must exist before any code that compares
// geometry runs.
double Def::LengthTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

double Def::AngleTolerance()
{
    return VokDatabase::Get()->setup.GetAngleTolerance();
}

// Makes the box inside out, with its minimum at 999999999 and its maximum at -999999999. The first
// point merged in by comparison then replaces both corners.
void Def::SetEmptyBounds(Box2D& box)
{
    box.SetMin(EmptyMin, EmptyMin);
    box.SetMax(-EmptyMin, -EmptyMin);
}

// One routine both reads and writes, so the order of the transfers is the stored layout: tag,
// flags, label marker, optional label, marks. kind, userData and the box are not stored here.
void Def::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(tag);
    archive.Transfer(UseFlag);
    int32_t hasAnnotation = annotation ? 1 : 0;
    // An element may be read over an existing one, so its old label is freed first. Starting the
    // marker at 0 means no label is read unless the archive supplies a 1.
    if (archive.IsReading()) {
        delete annotation;
        annotation = nullptr;
        hasAnnotation = 0;
    }
    archive.TransferInt32(hasAnnotation);
    if (hasAnnotation == 1) {
        if (archive.IsWriting()) {
            archive.WriteObject(annotation);
        } else {
            Storable* read = archive.ReadNewObject();
            // The class id is checked before the cast; an object of another class is deleted and
            // the element stays without a label.
            if (read && read->ClassId() == DefAnnotation::ClassIdValue)
                annotation = static_cast<DefAnnotation*>(read);
            else
                delete read;
        }
    }
    archive.Transfer(markBits);
    archive.EndObject();
    // The cached box belongs to the geometry held before the read, so it must be computed again.
    if (archive.IsReading())
        boundsValid = 0;
}

double Def::DirectionAt(Point2D&) const
{
    return StartDirection();
}

int32_t Def::AppendVertices(DynArray<Point2D>&, const double*) const
{
    return 0;
}

// Offers the points selected by mask that lie closer to the cursor than radius, and returns how
// many offers the list accepted. One kind can count twice, as when the centre of an arc replaces
// its midpoint.
int32_t Def::FindSnaps(const Point2D& cursor, uint32_t mask, SnapList& list, double radius,
                       const Point2D* hint)
{
    const bool circular = kind == KindCircle || kind == KindArc;
    // Quick rejection, used only when a box is already cached; without one the candidates are
    // tested directly.
    if (boundsValid) {
        Box2D box(bounds.Min(), bounds.Max());
        // The centre of an arc can lie outside the box of its outline, so the box is widened to
        // keep the centre reachable.
        if (kind == KindArc && (mask & SnapList::MidOrCentre)) {
            Point2D c = Centre();
            if (c.X() < box.MinX()) box.MinX() = c.X();
            if (c.Y() < box.MinY()) box.MinY() = c.Y();
            if (c.X() > box.MaxX()) box.MaxX() = c.X();
            if (c.Y() > box.MaxY()) box.MaxY() = c.Y();
        }
        if (cursor.X() < box.MinX() - radius || cursor.X() > box.MaxX() + radius ||
            cursor.Y() < box.MinY() - radius || cursor.Y() > box.MaxY() + radius)
            return 0;
    }
    int32_t taken = 0;
    const Point2D start = StartPoint();
    const Point2D end = EndPoint();
    const Point2D along = end - start;
    auto offer = [&](int32_t k, const Point2D& p, const Point2D& dir) {
        double d = cursor.DistanceTo(p);
        if (d < radius && list.Offer(k, p, dir, d) >= 0)
            ++taken;
    };
    // For circles and arcs, the unit x vector is turned by the normal angle less 90, which makes
    // it tangent at q; a normal of 90 leaves (1, 0). Other kinds use the chord from start to end.
    auto tangentAt = [&](const Point2D& q) {
        if (!circular)
            return along;
        Point2D t(1, 0);
        t.Rotate(NormalAt(q) - 90);
        return t;
    };
    if (mask & SnapList::MidOrCentre) {
        offer(SnapList::MidOrCentre, MidPoint(), along);
        if (circular)
            offer(SnapList::MidOrCentre, Centre(), Point2D(1, 0));
    }
    if ((mask & SnapList::TowardHint) && hint) {
        Point2D q = NearestPoint(*hint);
        offer(SnapList::TowardHint, q, tangentAt(q));
    }
    if (mask & SnapList::EndPoint) {
        double ds = cursor.DistanceTo(start);
        double de = cursor.DistanceTo(end);
        // Only the nearer end can win. With distances 2 to the start and 5 to the end, the start
        // is offered first and Offer then refuses the end; with 5 and 2, or with equal distances,
        // the start is not offered at all.
        if (ds < de && ds < radius && list.Offer(SnapList::EndPoint, start, along, ds) >= 0)
            ++taken;
        if (de < radius && list.Offer(SnapList::EndPoint, end, along, de) >= 0)
            ++taken;
    }
    if (mask & SnapList::Nearest) {
        Point2D q = NearestPoint(cursor);
        offer(SnapList::Nearest, q, tangentAt(q));
    }
    if ((mask & SnapList::Quadrant) && circular) {
        Point2D c = Centre();
        double r = Radius(QueryOnly);
        // Tries 0, 90, 180 and 270 degrees; an arc skips those outside its sweep. The cast relies
        // on KindArc being set only on ArcDef objects.
        for (int32_t i = 0; i < 4; ++i) {
            double a = 90.0 * i;
            if (kind == KindArc) {
                const ArcDef* arc = static_cast<const ArcDef*>(this);
                if (!AngleInSweep(a, arc->startAngle, arc->endAngle, arc->clockwise != 0, true))
                    continue;
            }
            Point2D q = c.PolarOffset(r, a);
            offer(SnapList::Quadrant, q, tangentAt(q));
        }
    }
    return taken;
}

double Def::Length() const { return 0; }

// The base has no geometry, so the inside-out box is its final answer and is marked valid.
void Def::UpdateBounds()
{
    if (!boundsValid) {
        SetEmptyBounds(bounds);
        boundsValid = 1;
    }
}

void Def::Scale(double, double) {}

// The base has nothing to place, so the placement is ignored and a plain clone is returned.
Def* Def::TransformedCopy(const DefPlacement&) const
{
    return Clone();
}

// Creates a plain Def whatever the real class is, so a derived class must override this to keep
// its geometry. Returns null when memory runs out.
Def* Def::Clone() const
{
    Def* copy = new (std::nothrow) Def();
    if (copy)
        CopyAttributesTo(copy);
    return copy;
}

// Direction counts: a line from A to B differs from one from B to A. The midpoint separates arcs
// that share both ends but bulge differently.
bool Def::IsSame(const Def& other) const
{
    if (kind != other.kind)
        return false;
    const double t = LengthTolerance();
    Point2D s1 = StartPoint(), e1 = EndPoint(), m1 = MidPoint();
    Point2D s2 = other.StartPoint(), e2 = other.EndPoint(), m2 = other.MidPoint();
    s1.SetTolerance(t); e1.SetTolerance(t); m1.SetTolerance(t);
    s2.SetTolerance(t); e2.SetTolerance(t); m2.SetTolerance(t);
    return s1.Equals(s2) && e1.Equals(e2) && m1.Equals(m2);
}

// Defaults for kinds without the feature: queries answer false, 0, null, NoValue or NoPoint, and
// setters do nothing. Callers should test for NoValue or NoPoint before calculating with a result.
bool Def::HasEndOn(double, int32_t) { return false; }
bool Def::Spans(const Point2D&, int32_t) { return false; }
double Def::CoordinateAt(const Point2D&, int32_t) { return NoValue; }
int32_t Def::Intersect(Def&, Point2D*, Point2D*, bool) { return 0; }
bool Def::ExtentContains(Point2D&) { return false; }
Point2D Def::StartPoint() const { return NoPoint(); }
void Def::SetStartPoint(const Point2D&) {}
bool Def::MoveStartPoint(const Point2D&) { return true; }
void Def::SetEndPoint(const Point2D&) {}
bool Def::MoveEndPoint(const Point2D&) { return true; }
Point2D Def::EndPoint() const { return NoPoint(); }
Point2D Def::MidPoint() const { return NoPoint(); }
Point2D Def::Centre() const { return NoPoint(); }
double Def::Radius(double) { return NoValue; }
double Def::StartDirection() const { return 0; }
double Def::EndDirection() const { return 0; }
void Def::Move(const Point2D&) {}
void Def::Rotate(const Point2D&, double) {}
Def* Def::OffsetCopy(double) const { return Clone(); }
void Def::Offset(double) {}
double Def::SignedArea() { return 0; }
void Def::MirrorX(double) {}
void Def::MirrorY(double) {}
void Def::Reverse() {}
Point2D Def::NearestPoint(const Point2D&) const { return NoPoint(); }
Def* Def::PieceAt(Point2D&, bool) { return nullptr; }
Def* Def::PieceAtDistance(double, bool) { return nullptr; }
double Def::PathLength() { return 0; }
int32_t Def::Decompose(DynPtrArray<Def>&, int32_t*, int32_t) { return 0; }
double Def::NormalAt(const Point2D&) const { return 0; }
int32_t Def::SideOf(const Point2D&) const { return 0; }
void Def::Recalculate() {}
Point2D Def::ChordMidPoint() { return NoPoint(); }

// Reports success for any p, and hands on NoPoint when the element has no NearestPoint of its own.
bool Def::ProjectPoint(const Point2D& p, Point2D& out) const
{
    out = NearestPoint(p);
    return true;
}

// Replaces all flags of the target, FlagInvalid included, rather than merging them. kind, userData
// and boundsValid stay as the target has them, so a freshly made copy computes its box anew.
void Def::CopyAttributesTo(Def* other) const
{
    if (!other)
        return;
    other->UseFlag = UseFlag;
    other->tag = tag;
    other->bounds.Assign(bounds);
    other->markBits = markBits;
    if (other->annotation == annotation && annotation)
        other->annotation = nullptr; // shared by a copy: the copy gets its own
    delete other->annotation;
    other->annotation = annotation ? new (std::nothrow) DefAnnotation(annotation->text) : nullptr;
}

// Returns true only when something changed. With UseFlag 1 and bits 3 the flags become 3 and the
// result is true; a second call returns false.
bool Def::SetFlags(uint32_t bits)
{
    if ((UseFlag & bits) == bits)
        return false;
    UseFlag |= bits;
    return true;
}

// One matching bit is enough for true; false means that none of the bits was set.
bool Def::ClearFlags(uint32_t bits)
{
    if ((UseFlag & bits) == 0)
        return false;
    UseFlag &= ~bits;
    return true;
}

// Measures from the reversed end direction, looking back along this element, to the start
// direction of the next. Ending at 0 with the next starting at 90 gives 180 and 90: clockwise
// yields 90, the other sense -90 before normalising. A straight continuation yields 180 either
// way.
double Def::TurnAngleTo(const Def* next, bool clockwise) const
{
    if (!next)
        return 0;
    double from = NormaliseAngle(EndDirection() + 180);
    double to = NormaliseAngle(next->StartDirection());
    double turn = clockwise ? from - to : to - from;
    return NormaliseAngle(turn);
}

double Def::NormalDirectionAt(Point2D& p, bool right) const
{
    double d = DirectionAt(p);
    return NormaliseAngle(right ? d - 90 : d + 90);
}

double Def::DistanceTo(const Point2D& p) const
{
    return p.DistanceTo(NearestPoint(p));
}

// On equal distances the start is returned.
Point2D Def::NearerEnd(const Point2D& p) const
{
    Point2D s = StartPoint(), e = EndPoint();
    return p.DistanceTo(e) < p.DistanceTo(s) ? e : s;
}

// Turns the line upright, mirrors across the vertical through point, then turns back. A line at 30
// degrees is turned by 60 to reach 90. Both turns must use the same point, or the element ends up
// displaced.
void Def::MirrorAboutLine(const Point2D& point, double angle)
{
    Rotate(point, 90 - angle);
    MirrorX(point.X());
    Rotate(point, -(90 - angle));
}

double Def::StartEndAngle() const
{
    LineDef a(Point2D(0, 0), Point2D(CosDeg(StartDirection()), SinDeg(StartDirection())));
    LineDef b(Point2D(0, 0), Point2D(CosDeg(EndDirection()), SinDeg(EndDirection())));
    return a.JointAngle(b);
}

namespace {

// Element whose path the common-part sort measures along; the sort is not
// re-entrant.
Def* g_sortAlong = nullptr;

// Length of the piece from the start up to p. The copy q is needed because PieceAt takes a
// modifiable point. A point that yields no piece counts as distance 0 and sorts to the front.
double DistanceAlong(Def* element, const Point2D& p)
{
    Point2D q(p);
    Def* piece = element->PieceAt(q, true);
    if (!piece)
        return 0;
    double d = piece->PathLength();
    delete piece;
    return d;
}

int CompareAlong(const Point2D* a, const Point2D* b)
{
    double da = DistanceAlong(g_sortAlong, *a);
    double db = DistanceAlong(g_sortAlong, *b);
    return da < db ? -1 : (da > db ? 1 : 0);
}

} // namespace

// Example: this line runs from x = 0 to 10 and the other from 6 to 15. Only 10 and 6 lie on both;
// sorted along this line they become 6 and 10, and the piece between them is returned, running the
// same way as this element.
Def* Def::CommonPart(Def& other, double tolerance)
{
    Def* copy = Clone();
    if (!copy)
        return nullptr;
    // IsSame is sensitive to direction, so the reversed copy catches an equal element that runs
    // the other way. The second Reverse restores the direction before the copy is returned.
    copy->Reverse();
    if (IsSame(other) || copy->IsSame(other)) {
        copy->Reverse();
        return copy;
    }
    delete copy;
    if (tolerance < LengthTolerance())
        tolerance = LengthTolerance();

    DynArray<Point2D> candidates;
    auto consider = [&](const Point2D& p, const Def& onto) {
        Point2D q = onto.NearestPoint(p);
        q.SetTolerance(tolerance);
        // An end is a candidate when its nearest point on the other element coincides with it
        // within tolerance; ends reported as NoPoint are left out.
        if (!IsNoPoint(p) && q.Equals(p))
            candidates.InsertAt(p, -1);
    };
    consider(StartPoint(), other);
    consider(EndPoint(), other);
    consider(other.StartPoint(), *this);
    consider(other.EndPoint(), *this);
    // Elements that merely touch share a single end, which spans no part.
    if (candidates.Count() < 2)
        return nullptr;

    // Insertion sort by the distance along this element, then drop repeats.
    g_sortAlong = this;
    const int32_t n = candidates.Count();
    for (int32_t i = 1; i < n; ++i) {
        for (int32_t j = i; j > 0 && CompareAlong(&candidates.At(j), &candidates.At(j - 1)) < 0; --j)
            candidates.SwapNodes(j, j - 1);
    }
    g_sortAlong = nullptr;
    // Runs backwards so that RemoveAt does not shift entries still to be compared.
    for (int32_t i = candidates.Count() - 1; i > 0; --i) {
        Point2D prev = candidates.At(i - 1);
        prev.SetTolerance(tolerance);
        if (prev.Equals(candidates.At(i)))
            candidates.RemoveAt(i);
    }
    if (candidates.Count() < 2)
        return nullptr;

    Point2D first = candidates.At(0);
    Point2D second = candidates.At(1);
    // Cuts away what lies before the first point, then what lies after the second. The tail is
    // only an intermediate object and is freed here.
    Def* tail = PieceAt(first, false);
    if (!tail)
        return nullptr;
    Def* piece = tail->PieceAt(second, true);
    delete tail;
    if (piece) {
        // Sharing two points does not prove a common path: an arc and its chord meet at both ends
        // yet part between them. The midpoint of the piece must therefore lie on the other element
        // too.
        Point2D mid = piece->MidPoint();
        Point2D q = other.NearestPoint(mid);
        q.SetTolerance(tolerance);
        if (!q.Equals(mid)) {
            delete piece;
            return nullptr;
        }
    }
    return piece;
}

// ---- free functions ---------------------------------------------------------

void PlacePoint(double& x, double& y, double dx, double dy, double angle)
{
    if (angle != 0)
        RotateVector(x, y, angle);
    x += dx;
    y += dy;
}

// base is not subtracted before scaling; it enters only through the final shift. Example: (2, 0)
// with scale 3, rotation 180, base (1, 1) and target (5, 1) goes to (6, 0), then (-6, 0), then
// (-2, 0).
Point2D PlaceByPlacement(const Point2D& p, const DefPlacement& placement)
{
    double x = p.X() * placement.scaleX;
    double y = p.Y() * placement.scaleY;
    PlacePoint(x, y, placement.targetX - placement.baseX, placement.targetY - placement.baseY,
               placement.rotation);
    return Point2D(x, y);
}

// Directions 0 and 1 look towards larger and smaller y, 2 and 3 towards larger and smaller x.
// result must be carried unchanged from one element to the next, as it holds the nearest hit so
// far.
bool RayProbe(Def* element, const Point2D& p, int32_t dir, RayResult& result)
{
    if (!element)
        return false;
    element->UpdateBounds();
    const double t = Def::LengthTolerance();
    const Box2D& b = element->bounds;
    // An element with almost no extent across the ray runs along it and gives no definite
    // crossing.
    if ((dir == 0 || dir == 1) && b.Width() < t)
        return false;
    if ((dir == 2 || dir == 3) && b.Height() < t)
        return false;
    double v = element->CoordinateAt(p, dir);
    if (v == Def::NoValue)
        return false;
    double c;
    // Crossings behind p are dropped and c is the distance ahead. With p at y = 10 and a crossing
    // at 14, direction 0 gives 4 and direction 1 rejects it.
    switch (dir) {
    case 0: if (v < p.Y()) return false; c = v - p.Y(); break;
    case 1: if (v > p.Y()) return false; c = p.Y() - v; break;
    case 2: if (v < p.X()) return false; c = v - p.X(); break;
    case 3: if (v > p.X()) return false; c = p.X() - v; break;
    default: return false;
    }
    // This value is the initial distance in RayResult, so the first crossing is accepted whatever
    // its distance.
    const bool nothingYet = result.distance == -2147483647.0;
    if (nothingYet || c < result.distance) {
        result.previousDistance = result.distance;
        result.distance = c;
        // The distance is recorded even when Spans fails away from p; the element is then null, so
        // a null element does not mean that nothing was hit.
        result.element = (c != 0 && !element->Spans(p, dir)) ? nullptr : element;
        result.ambiguous = 0;
        result.spare = 0;
        return true;
    }
    if (c > result.distance)
        return false;
    const bool spans = element->Spans(p, dir);
    if ((spans && result.element) || (!spans && !result.element)) {
        result.previousDistance = result.distance;
        result.distance = c;
        result.element = spans ? element : nullptr;
        result.ambiguous = 0;
        result.spare = 0;
        return true;
    }
    result.ambiguous = 1;
    result.distance = result.previousDistance;
    result.element = result.previousElement;
    return false;
}
