/*
 * Turns descriptions of where a Part may be cut into line elements laid over it, and stores,
 * copies, compares and moves those descriptions. Each kind holds a few points, angles or a
 * connector number, and its MakeCutLines appends lines to the caller's list, most of them sized by
 * the diagonal of the Part's contour box so that they reach across it. Two kinds share one routine
 * that steps along a direction and lays parallel cuts. A value constructor marks a break valid,
 * and that flag is not stored. Stored forms put a kind's own fields first and end with the base's
 * tail.
 */
#include "geometry/profile/oversize/AutoSplitBreak.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The box, the edge snap and the connector search use this same filter, so they look at the same
// contours.
const int32_t FilterContour = 751;

double LengthTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

bool SameAngle(double a, double b)
{
    return std::fabs(a - b) < LengthTolerance();
}

// Compares with the length tolerance, which this point keeps.
bool SamePoint(Point2D& mine, const Point2D& other)
{
    mine.SetTolerance(LengthTolerance());
    return mine.Equals(other);
}

// With x = 10, a point at 3 goes to 17; Y stays.
void MirrorPoint(Point2D& p, double x)
{
    p.X() = 2 * x - p.X();
}

// The cut contours' box and its diagonal.
double PartDiagonal(Part& part, Box2D& box)
{
    part.GetBounds(box, FilterContour);
    return std::hypot(box.Width(), box.Height());
}

// When memory runs out nothing is added and the result is false, so the callers' counts match the
// lines in the list.
bool AppendLine(DynPtrArray<Def>& lines, const Point2D& a, const Point2D& b)
{
    LineDef* line = new (std::nothrow) LineDef(a, b);
    if (!line)
        return false;
    lines.InsertAt(line, -1);
    return true;
}

// The spacing less the tolerance, or 0 when it falls below the least spacing.
double UsableSpacing(double spacing)
{
    const SetupInfo& setup = VokDatabase::Get()->setup;
    const double s = spacing - setup.GetTolerance();
    // With metric setup and a tolerance of 0.01, a spacing of 25 leaves 24.99 and gives 0, while
    // 25.5 gives 25.49. A NaN passes through and is caught by the callers' !(s > 0).
    return s < (setup.IsMetric() ? 25.0 : 1.0) ? 0 : s;
}

// Parallel cuts across direction angle at stations s, 2s, ... both ways
// from the origin while the stations lie within the box.
int32_t StationLines(const Point2D& origin, double angle, double s, const Box2D& box, double d,
                     DynPtrArray<Def>& lines)
{
    int32_t n = 0;
    // First the stations ahead of the origin, then those behind it. With s = 100 they lie at 100,
    // 200, ... and then at -100, -200, ...; the origin itself gets no cut.
    for (int32_t way = 1; way >= -1; way -= 2) {
        // Needs s above 0: with 0 the station would stay in place and the loop would not end. A
        // way stops at its first station outside the box.
        for (double t = way * s;; t += way * s) {
            const Point2D station = origin.PolarOffset(t, angle);
            if (!box.ContainsPoint(station, 0))
                break;
            // The station lies in the box, so going the box's diagonal d to both sides reaches
            // past the box's border.
            if (AppendLine(lines, station.PolarOffset(d, angle - 90), station.PolarOffset(d, angle + 90)))
                ++n;
        }
    }
    return n;
}

// Null when the other break is of another class, which the Equals methods turn into 0.
template <class T>
T* SameKind(const AutoSplitBreak& other)
{
    return const_cast<T*>(dynamic_cast<const T*>(&other));
}

} // namespace

// ---- base ---------------------------------------------------------------------

AutoSplitBreak::AutoSplitBreak(int32_t k) : kind(k), valid(0) {}

AutoSplitBreak::~AutoSplitBreak() = default;

uint32_t AutoSplitBreak::ClassId() const
{
    return ClassIdValue;
}

// Gives an empty break for the registry to fill; Serialise then sets the kind.
Storable* AutoSplitBreak::Create()
{
    return new (std::nothrow) AutoSplitBreak(KindNone);
}

void AutoSplitBreak::Serialise(StoreArchive& archive)
{
    SerialiseBase(archive);
}

// Ends the object in the archive, so a kind must transfer its own fields and call NextSection
// before this.
void AutoSplitBreak::SerialiseBase(StoreArchive& archive)
{
    archive.TransferInt32(kind);
    archive.EndObject();
}

// A new kind needs an entry here. Classes already known to the registry are skipped, so a second
// call does not register them twice.
void AutoSplitBreak::RegisterStoredClasses()
{
    struct Entry { StorableFactory factory; uint32_t id; const char16_t* name; };
    const Entry entries[] = {
        {&AutoSplitBreak::Create, AutoSplitBreak::ClassIdValue, u"AutoSplitBreak"},
        {&AutoSplitSingle::Create, AutoSplitSingle::ClassIdValue, u"AutoSplitSingle"},
        {&AutoSplitTwoPoint::Create, AutoSplitTwoPoint::ClassIdValue, u"AutoSplitTwoPoint"},
        {&AutoSplitRadial::Create, AutoSplitRadial::ClassIdValue, u"AutoSplitRadial"},
        {&AutoSplitStart::Create, AutoSplitStart::ClassIdValue, u"AutoSplitStart"},
        {&AutoSplitConn::Create, AutoSplitConn::ClassIdValue, u"AutoSplitConn"},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Entry& e : entries) {
        if (!registry->HasClass(e.id))
            RegisterStorableClass(registry, e.factory, e.id, e.name);
    }
}

AutoSplitBreak* AutoSplitBreak::Clone() const
{
    return new (std::nothrow) AutoSplitBreak(kind);
}

// These do nothing for the base, and AutoSplitConn inherits them: it finds its place afresh from
// the Part, so it has nothing to move.
void AutoSplitBreak::Rotate(const Point2D&, double) {}
void AutoSplitBreak::Move(const Point2D&) {}
void AutoSplitBreak::Mirror(double) {}

int32_t AutoSplitBreak::Equals(const AutoSplitBreak& other)
{
    return kind == other.kind ? 1 : 0;
}

int32_t AutoSplitBreak::MakeCutLines(Part&, DynPtrArray<Def>&, double)
{
    return 0;
}

void AutoSplitBreak::Locate(Part&) {}

double AutoSplitBreak::GetAngle() const
{
    return 0;
}

// ---- single -------------------------------------------------------------------

AutoSplitSingle::AutoSplitSingle() : AutoSplitBreak(KindSingle), angle(0) {}

AutoSplitSingle::AutoSplitSingle(const Point2D& p, double a)
    : AutoSplitBreak(KindSingle), point(p), angle(a)
{
    valid = 1;
}

uint32_t AutoSplitSingle::ClassId() const { return ClassIdValue; }
Storable* AutoSplitSingle::Create() { return new (std::nothrow) AutoSplitSingle(); }

// The order of the calls is the stored layout; changing it would make existing stored breaks
// unreadable.
void AutoSplitSingle::Serialise(StoreArchive& archive)
{
    archive.TransferPoint2D(point);
    archive.TransferDouble(angle);
    archive.NextSection();
    SerialiseBase(archive);
}

// Goes through the value constructor, so the copy is valid even when this break is not.
AutoSplitBreak* AutoSplitSingle::Clone() const
{
    return new (std::nothrow) AutoSplitSingle(point, angle);
}

// The direction turns along with the point, so the cut keeps its place relative to the Part.
void AutoSplitSingle::Rotate(const Point2D& c, double a)
{
    point.RotateAbout(c, a);
    angle += a;
}

void AutoSplitSingle::Move(const Point2D& offset) { point += offset; }

void AutoSplitSingle::Mirror(double x)
{
    MirrorPoint(point, x);
    angle = MirrorAngle180(angle);
}

int32_t AutoSplitSingle::Equals(const AutoSplitBreak& other)
{
    AutoSplitSingle* o = SameKind<AutoSplitSingle>(other);
    return o && kind == other.kind && SamePoint(point, o->point) && SameAngle(angle, o->angle);
}

// Draws one line through the point, d long each way, 2 * d in all. It spans the box whenever the
// point lies within it. The value is not used.
int32_t AutoSplitSingle::MakeCutLines(Part& part, DynPtrArray<Def>& lines, double)
{
    if (!valid)
        return 0;
    Box2D box;
    const double d = PartDiagonal(part, box);
    return AppendLine(lines, point.PolarOffset(d, angle + 180), point.PolarOffset(d, angle)) ? 1 : 0;
}

// ---- radial -------------------------------------------------------------------

AutoSplitRadial::AutoSplitRadial() : AutoSplitBreak(KindRadial), startAngle(0), endAngle(0) {}

AutoSplitRadial::AutoSplitRadial(const Point2D& c, double s, double e)
    : AutoSplitBreak(KindRadial), centre(c), startAngle(s), endAngle(e)
{
    valid = 1;
}

uint32_t AutoSplitRadial::ClassId() const { return ClassIdValue; }
Storable* AutoSplitRadial::Create() { return new (std::nothrow) AutoSplitRadial(); }

void AutoSplitRadial::Serialise(StoreArchive& archive)
{
    archive.TransferPoint2D(centre);
    archive.TransferDouble(startAngle);
    archive.TransferDouble(endAngle);
    archive.NextSection();
    SerialiseBase(archive);
}

AutoSplitBreak* AutoSplitRadial::Clone() const
{
    return new (std::nothrow) AutoSplitRadial(centre, startAngle, endAngle);
}

void AutoSplitRadial::Rotate(const Point2D& c, double a)
{
    centre.RotateAbout(c, a);
    startAngle += a;
    endAngle += a;
}

void AutoSplitRadial::Move(const Point2D& offset) { centre += offset; }

// A reflection in a vertical line takes direction a to 180 - a and reverses the sense of turning,
// so the two ends swap: a sector from 0 to 60 becomes 120 to 180. The old start is saved first
// because it is overwritten before it is needed.
void AutoSplitRadial::Mirror(double x)
{
    MirrorPoint(centre, x);
    const double s = MirrorAngle180(startAngle);
    startAngle = MirrorAngle180(endAngle);
    endAngle = s;
}

int32_t AutoSplitRadial::Equals(const AutoSplitBreak& other)
{
    AutoSplitRadial* o = SameKind<AutoSplitRadial>(other);
    return o && kind == other.kind && SamePoint(centre, o->centre) &&
           SameAngle(startAngle, o->startAngle) && SameAngle(endAngle, o->endAngle);
}

// Divides the sector into k + 1 equal parts and draws the k rays between them from the centre; the
// sector's own edges get no cut.
int32_t AutoSplitRadial::MakeCutLines(Part& part, DynPtrArray<Def>& lines, double value)
{
    // True for NaN alone, which must not reach the rounding to an integer below.
    if (!(value > 0) && !(value <= 0))
        return 0;
    const int32_t k = static_cast<int32_t>(std::round(value));
    double start = NormaliseAngle(startAngle), end = NormaliseAngle(endAngle);
    // A sector may run through 0: from 300 to 30 the end becomes 390 and the sweep 90. Equal
    // angles give a sweep of 0, and thus no cuts.
    if (end < start)
        end += 360;
    const double sweep = end - start;
    const double step = sweep / (k + 1);
    // Refuses parts under 5 degrees, more than 100 cuts, and counts so high that one part more
    // hardly changes the step: with a sweep of 359 and a value of 70, 5.06 and 5.13 differ by less
    // than 0.1.
    if (!(step >= 5) || value > 100 || (value > 0 && std::fabs(step - sweep / value) < 0.1))
        return 0;
    Box2D box;
    const double d = PartDiagonal(part, box);
    int32_t n = 0;
    // The limit lies half a step before the end, so rounding cannot let in a ray on the end edge.
    // With a sweep of 90 and 2 cuts the step is 30 and the limit 75: rays at 30 and 60, none at
    // 90.
    for (int32_t j = 1; j * step < sweep - step / 2; ++j) {
        // The angle as stored serves here, since a whole turn more or less gives the same sine and
        // cosine.
        const double a = startAngle + j * step;
        if (AppendLine(lines, centre, Point2D(centre.X() + d * CosDeg(a), centre.Y() + d * SinDeg(a))))
            ++n;
    }
    return n;
}

// ---- two-point ----------------------------------------------------------------

AutoSplitTwoPoint::AutoSplitTwoPoint() : AutoSplitBreak(KindTwoPoint) {}

// The lengthened ends replace the given points, and the overhang itself is not kept.
AutoSplitTwoPoint::AutoSplitTwoPoint(const Point2D& a, const Point2D& b, double overhang)
    : AutoSplitBreak(KindTwoPoint), pointA(a), pointB(b)
{
    valid = 1;
    if (overhang > LengthTolerance()) {
        LineDef line(a, b);
        line.Extend(overhang, false);
        line.Extend(overhang, true);
        pointA = line.StartPoint();
        pointB = line.EndPoint();
    }
}

uint32_t AutoSplitTwoPoint::ClassId() const { return ClassIdValue; }
Storable* AutoSplitTwoPoint::Create() { return new (std::nothrow) AutoSplitTwoPoint(); }

void AutoSplitTwoPoint::Serialise(StoreArchive& archive)
{
    archive.TransferPoint2D(pointA);
    archive.TransferPoint2D(pointB);
    archive.NextSection();
    SerialiseBase(archive);
}

// The overhang is 0 because the points already include it; passing it again would lengthen the
// segment with each copy.
AutoSplitBreak* AutoSplitTwoPoint::Clone() const
{
    return new (std::nothrow) AutoSplitTwoPoint(pointA, pointB, 0);
}

void AutoSplitTwoPoint::Rotate(const Point2D& c, double a)
{
    pointA.RotateAbout(c, a);
    pointB.RotateAbout(c, a);
}

void AutoSplitTwoPoint::Move(const Point2D& offset)
{
    pointA += offset;
    pointB += offset;
}

void AutoSplitTwoPoint::Mirror(double x)
{
    MirrorPoint(pointA, x);
    MirrorPoint(pointB, x);
}

int32_t AutoSplitTwoPoint::Equals(const AutoSplitBreak& other)
{
    AutoSplitTwoPoint* o = SameKind<AutoSplitTwoPoint>(other);
    return o && kind == other.kind && SamePoint(pointA, o->pointA) && SamePoint(pointB, o->pointB);
}

// Uses the segment as it stands, without fitting it to the Part or its box.
int32_t AutoSplitTwoPoint::MakeCutLines(Part&, DynPtrArray<Def>& lines, double)
{
    if (!valid)
        return 0;
    return AppendLine(lines, pointA, pointB) ? 1 : 0;
}

// ---- start --------------------------------------------------------------------

AutoSplitStart::AutoSplitStart() : AutoSplitBreak(KindStart), angle(0), snapToEdge(0) {}

AutoSplitStart::AutoSplitStart(const Point2D& p, double a, int32_t snap)
    : AutoSplitBreak(KindStart), point(p), angle(a), snapToEdge(snap)
{
    valid = 1;
}

uint32_t AutoSplitStart::ClassId() const { return ClassIdValue; }
Storable* AutoSplitStart::Create() { return new (std::nothrow) AutoSplitStart(); }

void AutoSplitStart::Serialise(StoreArchive& archive)
{
    archive.TransferPoint2D(point);
    archive.TransferDouble(angle);
    archive.TransferInt32(snapToEdge);
    archive.NextSection();
    SerialiseBase(archive);
}

AutoSplitBreak* AutoSplitStart::Clone() const
{
    return new (std::nothrow) AutoSplitStart(point, angle, snapToEdge);
}

void AutoSplitStart::Rotate(const Point2D& c, double a)
{
    point.RotateAbout(c, a);
    angle += a;
}

void AutoSplitStart::Move(const Point2D& offset) { point += offset; }

void AutoSplitStart::Mirror(double x)
{
    MirrorPoint(point, x);
    angle = MirrorAngle180(angle);
}

int32_t AutoSplitStart::Equals(const AutoSplitBreak& other)
{
    AutoSplitStart* o = SameKind<AutoSplitStart>(other);
    return o && kind == other.kind && SamePoint(point, o->point) && SameAngle(angle, o->angle) &&
           snapToEdge == o->snapToEdge;
}

// Lays parallel cuts at the spacing given by value, the first ones one usable spacing either side
// of the origin. The angle is the direction from station to station, and the cuts run across it.
int32_t AutoSplitStart::MakeCutLines(Part& part, DynPtrArray<Def>& lines, double value)
{
    if (!valid)
        return 0;
    const double s = UsableSpacing(value);
    if (!(s > 0))
        return 0;
    // The snap works on a copy, so the break keeps its own point and can be used on another Part.
    Point2D origin(point);
    if (snapToEdge) {
        ElementCursor cursor(FilterContour, nullptr);
        // Without a contour element near the point, the stations count from the point itself.
        if (part.NearestElement(point, cursor) < Def::NoValue && cursor.IsValid())
            origin = cursor.Current()->NearestPoint(point);
    }
    Box2D box;
    const double d = PartDiagonal(part, box);
    return StationLines(origin, angle, s, box, d, lines);
}

// ---- connector ------------------------------------------------------------------

AutoSplitConn::AutoSplitConn() : AutoSplitBreak(KindConnector), connectorEnd(0), angle(0) {}

// The point and angle hold no real place until Locate has run on a Part.
AutoSplitConn::AutoSplitConn(int32_t end) : AutoSplitBreak(KindConnector), connectorEnd(end), angle(0)
{
    valid = 1;
}

uint32_t AutoSplitConn::ClassId() const { return ClassIdValue; }
Storable* AutoSplitConn::Create() { return new (std::nothrow) AutoSplitConn(); }

// Just the connector number is stored; the point and angle are derived from the Part.
void AutoSplitConn::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(connectorEnd);
    archive.NextSection();
    SerialiseBase(archive);
}

AutoSplitBreak* AutoSplitConn::Clone() const
{
    return new (std::nothrow) AutoSplitConn(connectorEnd);
}

// Leaves out the point and angle, which depend on the Part last located.
int32_t AutoSplitConn::Equals(const AutoSplitBreak& other)
{
    AutoSplitConn* o = SameKind<AutoSplitConn>(other);
    return o && kind == other.kind && connectorEnd == o->connectorEnd;
}

int32_t AutoSplitConn::MakeCutLines(Part& part, DynPtrArray<Def>& lines, double value)
{
    if (!valid)
        return 0;
    const double s = UsableSpacing(value);
    if (!(s > 0))
        return 0;
    // Must come before StationLines, which takes the point and angle set here. It runs on each
    // call, so the cuts follow the Part as it now is.
    Locate(part);
    Box2D box;
    const double d = PartDiagonal(part, box);
    return StationLines(point, angle, s, box, d, lines);
}

// Takes the first matching Section in the order of the islands. When none has the number, the
// point and angle stay as they were.
void AutoSplitConn::Locate(Part& part)
{
    if (!valid)
        return;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (!island)
            continue;
        ElementCursor cursor(FilterContour, island);
        cursor.ToFirst();
        while (cursor.IsValid()) {
            Section* section = cursor.CurrentSection();
            if (section && section->GetConnectorNumber() == connectorEnd) {
                const double length = section->GetCutLength();
                Point2D at = section->GetStartPoint();
                // Walks half the Section's length from its start, 40 for a length of 80, and
                // carries the cursor along, so its current element below is the one at the middle.
                cursor.MoveByDistance(length / 2, at, 1);
                point = at;
                // A quarter turn off the edge's direction: an edge running at 30 gives -60,
                // normalised to 300. The stations thus go away from the edge and the cuts lie
                // parallel to it at its middle.
                if (Def* element = cursor.Current())
                    angle = NormaliseAngle(element->DirectionAt(at) - 90);
                return;
            }
            // A true result ends the walk of this island, and the search goes on with the next
            // one.
            if (cursor.NextSection())
                break;
        }
    }
}
