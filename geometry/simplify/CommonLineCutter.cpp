/*
 * Finds stretches where two contours run along the same line or circle, takes them out of both and
 * returns them as single central cuts. Run copies the input, and Process takes it through the
 * stages: grow the outer contours by the gap, extract common lines, switch off cuts along
 * reference islands, chain the remains, shrink back and order. Setup and TakeReferenceIslands
 * supply what these stages read, so they come before Run. Islands pass between parts and lists by
 * pointer, and a step that removes one without deleting it must hand it on.
 */
#include "geometry/simplify/CommonLineCutter.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "app/ProgressMonitor.h"
#include "database/VokDatabase.h"
#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

constexpr int32_t GeometricFilter = 172;
constexpr int32_t CommonLineContourFilter = 751;

// Asked for anew at each call, so a changed setup takes effect at once; 0.001 stands in when there
// is no database.
double SetupTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

// Leads and corners belong to a Section list but not to the contour, so the contour walks below
// pass over them.
bool IsSpecial(const Section* s)
{
    return s->IsLeadIn() || s->IsLeadOut() || s->IsCorner();
}

bool IsLineOrRound(const Def* d)
{
    return d && (d->kind == Def::KindLine || d->kind == Def::KindArc || d->kind == Def::KindCircle);
}

constexpr double kPi = 3.14159265358979323846;

// The circle an arc or a full circle travels on, in degrees.
struct Round {
    double cx = 0, cy = 0, r = 0, start = 0, sweep = 0;
    int32_t clockwise = 0;
    bool full = false;
};

// Fills the record for arcs and circles alike so later code needs one set of formulas. On false
// the record is untouched and must not be used.
bool AsRound(const Def& d, Round& out)
{
    if (d.kind == Def::KindArc) {
        const ArcDef& arc = static_cast<const ArcDef&>(d);
        out.cx = arc.centreX;
        out.cy = arc.centreY;
        out.r = arc.radius;
        out.start = arc.startAngle;
        out.sweep = arc.Sweep();
        out.clockwise = arc.clockwise;
        out.full = false;
        return true;
    }
    if (d.kind == Def::KindCircle) {
        const CircleDef& circle = static_cast<const CircleDef&>(d);
        out.cx = circle.centreX;
        out.cy = circle.centreY;
        out.r = circle.radius;
        out.start = circle.startAngle;
        out.sweep = 360;
        out.clockwise = circle.clockwise;
        out.full = true;
        return true;
    }
    return false;
}

// Travel angle of p on the circle from its start, in [0, 360).
double ArcTurn(const Round& arc, const Point2D& p)
{
    const double angle = AngleOf(p.Y() - arc.cy, p.X() - arc.cx, true, 0.01);
    // With a start of 90 and p at 30 degrees, counter-clockwise travel gives 30 - 90 = -60, lifted
    // to 300 below, and clockwise travel gives 60.
    double u = arc.clockwise ? arc.start - angle : angle - arc.start;
    u = std::fmod(u, 360.0);
    return u < 0 ? u + 360 : u;
}

// Distance along a line, arc or circle to the point nearest p, held to the
// element.
double DistanceAlong(const Def& d, const Point2D& p)
{
    Round arc;
    if (AsRound(d, arc)) {
        double u = ArcTurn(arc, p);
        // A point beside the arc goes to the nearer end. For a sweep of 90 the remaining 270
        // degrees are halved at 225, so 200 is held to 90 and 300 goes to 0.
        if (!arc.full && u > arc.sweep)
            u = u > arc.sweep + (360 - arc.sweep) / 2 ? 0 : arc.sweep;
        return u * kPi * arc.r / 180;
    }
    const Point2D a = d.StartPoint(), b = d.EndPoint();
    const double length = a.DistanceTo(b);
    // Guards the division by the length below.
    if (length <= 0)
        return 0;
    // The dot product gives the foot of the perpendicular: for a line from (0, 0) to (10, 0), the
    // point (3, 4) lies at 3, and (12, 1) is held to 10.
    const double t = ((p.X() - a.X()) * (b.X() - a.X()) + (p.Y() - a.Y()) * (b.Y() - a.Y())) / length;
    return t < 0 ? 0 : (t > length ? length : t);
}

// The stretch of a line, arc or circle between two distances along it; on a
// circle the stretch may run past the start, and a whole turn is a circle.
Def* PieceBetween(const Def& d, double from, double to)
{
    Round arc;
    if (AsRound(d, arc)) {
        // Degrees per unit of distance, so the radius must not be zero. At radius 10 a distance of
        // 15.708 is 90 degrees.
        const double k = 180 / (kPi * arc.r);
        const double sign = arc.clockwise ? -1 : 1;
        const double a0 = NormaliseAngle(arc.start + sign * from * k);
        // An arc over a whole turn would start and end at the same angle and look empty, so it is
        // made a circle that starts at the same point.
        if (arc.full && (to - from) * k >= 360 - 1e-9)
            return new (std::nothrow) CircleDef(arc.cx, arc.cy, arc.r, a0, arc.clockwise);
        return new (std::nothrow)
            ArcDef(arc.cx, arc.cy, arc.r, a0, NormaliseAngle(arc.start + sign * to * k), arc.clockwise);
    }
    const Point2D a = d.StartPoint(), b = d.EndPoint();
    const double length = a.DistanceTo(b);
    // The length must be positive, which callers ensure by testing the element first. The piece
    // keeps the travel direction of the element it comes from.
    const double ux = (b.X() - a.X()) / length, uy = (b.Y() - a.Y()) / length;
    return new (std::nothrow)
        LineDef(a.X() + ux * from, a.Y() + uy * from, a.X() + ux * to, a.Y() + uy * to, 0);
}

// An end piece this small is dropped.
bool Negligible(const Def* piece, double shortest)
{
    // Null counts as negligible, so callers can pass a piece that was never made and delete it
    // without a test.
    if (!piece)
        return true;
    // On a very large radius even a tiny sweep has some length: 0.0009 degrees at radius 100000 is
    // about 1.57, yet it is dropped.
    if (piece->kind == Def::KindArc && static_cast<const ArcDef*>(piece)->Sweep() < 0.001)
        return true;
    return piece->Length() < shortest;
}

// Start and end of the contour elements; false when there are none.
bool ContourEnds(Island& island, Point2D& start, Point2D& end)
{
    // Takes the start of the first element and the end of the last without checking that the ones
    // between connect. Both points stay unchanged when the result is false.
    bool found = false;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (!section || IsSpecial(section))
            continue;
        for (int32_t e = 0; e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            if (!d)
                continue;
            if (!found)
                start = d->StartPoint();
            end = d->EndPoint();
            found = true;
        }
    }
    return found;
}

// Whether the contour elements run on without a break and end where they start.
bool IsClosedContour(Island& island, double within)
{
    Point2D first, last;
    bool any = false;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (!section || IsSpecial(section))
            continue;
        for (int32_t e = 0; e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            if (!d)
                continue;
            // A circle closes on itself, so it counts only when it is the sole element of the sole
            // Section.
            if (d->kind == Def::KindCircle)
                return section->Count() == 1 && island.Count() == 1;
            if (!any)
                first = d->StartPoint();
            else if (last.DistanceTo(d->StartPoint()) > within)
                return false;
            last = d->EndPoint();
            any = true;
        }
    }
    // The inner joints were checked in the loop; what remains is the joint from the last element
    // back to the first.
    return any && first.DistanceTo(last) <= within;
}

// Twice the signed area of the polygon through the element start points;
// negative for clockwise travel (y up).
double SignedArea(Island& island)
{
    double sum = 0;
    Point2D first, previous;
    bool any = false;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (!section || IsSpecial(section))
            continue;
        for (int32_t e = 0; e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            if (!d)
                continue;
            // Midpoints let the bulge of arcs count. Two half circles would otherwise give a
            // polygon of two points and an area of zero. On a straight line the midpoint changes
            // nothing.
            Point2D points[3] = {d->StartPoint(), d->MidPoint(), d->MidPoint()};
            int32_t count = 2;
            Round circle;
            if (d->kind == Def::KindCircle && AsRound(*d, circle)) {
                // Three points a third of a turn apart keep the travel sense.
                for (int32_t k = 0; k < 3; ++k) {
                    const double a = (circle.start + (circle.clockwise ? -120.0 : 120.0) * k) * kPi / 180;
                    points[k] = Point2D(circle.cx + circle.r * std::cos(a), circle.cy + circle.r * std::sin(a));
                }
                count = 3;
            }
            for (int32_t k = 0; k < count; ++k) {
                const Point2D& p = points[k];
                if (any)
                    sum += previous.X() * p.Y() - p.X() * previous.Y();
                else
                    first = p;
                previous = p;
                any = true;
            }
        }
    }
    // Closes the polygon with the edge from the last point to the first. The square (0, 0), (10,
    // 0), (10, 10), (0, 10) sums to 200, twice its area of 100.
    if (any)
        sum += previous.X() * first.Y() - first.X() * previous.Y();
    return sum;
}

bool HasDefaultLeads(const Island& island)
{
    LeadsInfo none;
    return island.leads.Equals(none);
}

// Splits the contour into runs of connected elements, each a new island with
// copies of the Sections' settings; a loop broken in places is rejoined
// across its start.
void SplitIntoPieces(Island& island, DynPtrArray<Island>& out, double within)
{
    // Holds the pieces without owning them, since they move on to the caller's list at the end.
    DynPtrArray<Island> pieces(false);
    Island* piece = nullptr;
    Section* target = nullptr;
    Section* source = nullptr;
    Point2D last;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (!section)
            continue;
        for (int32_t e = 0; e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            if (!d)
                continue;
            // A new run starts when the next element begins farther than the limit from the end of
            // the last one.
            if (!piece || last.DistanceTo(d->StartPoint()) > within) {
                piece = new (std::nothrow) Island(island.cutSide);
                if (!piece)
                    return;
                piece->SetLayerIndex(island.SetLayerIndex(0, 1), 0);
                pieces.InsertAt(piece, -1);
                target = nullptr;
            }
            // A change of Section inside a run also starts a new copy, so elements keep the tools
            // and settings they had.
            if (!target || source != section) {
                target = new (std::nothrow) Section(*section);
                if (!target)
                    return;
                piece->InsertSection(target);
                source = section;
            }
            // The source keeps its own elements; the caller deletes that island afterwards.
            target->InsertElement(d->Clone());
            last = d->EndPoint();
        }
    }
    // Splitting begins at the first element, which may lie in the middle of a run. If B is gone
    // from the loop A B C D, the runs are A and C D; D ends where A starts, so they become C D A.
    if (pieces.Count() > 1) {
        Island* head = pieces.Items()[0];
        Island* tail = pieces.Last();
        Point2D headStart, headEnd, tailStart, tailEnd;
        if (ContourEnds(*head, headStart, headEnd) && ContourEnds(*tail, tailStart, tailEnd) &&
            tailEnd.DistanceTo(headStart) <= within) {
            while (head->Count() > 0)
                tail->InsertSection(head->sections.RemoveAt(0, false));
            pieces.RemoveAt(0, false);
            delete head;
        }
    }
    for (int32_t i = 0; i < pieces.Count(); ++i)
        out.InsertAt(pieces.Items()[i], -1);
}

// Only the first two characters count, with 0 for a missing one: "CT1" and "CT2" match, "C" and
// "CT" do not, and two empty names do.
bool SamePrefix(const VokText& a, const VokText& b)
{
    for (int32_t i = 0; i < 2; ++i) {
        const char16_t ca = i < a.Length() ? a.CStr()[i] : 0;
        const char16_t cb = i < b.Length() ? b.CStr()[i] : 0;
        if (ca != cb)
            return false;
    }
    return true;
}

// Joins pieces end to start (reversing a piece when allowed) into chains.
void Chain(DynPtrArray<Island>& pieces, DynPtrArray<Island>& out, double within,
           bool allowReverse)
{
    const double snap = SetupTolerance();
    while (pieces.Count() > 0) {
        // Takes the piece out of the list, so the chain can never find itself as its own
        // continuation.
        Island* chain = pieces.RemoveAt(0, false);
        const VokText tag = CommonLineCutter::ToolTag(*chain);
        for (;;) {
            Point2D start, end;
            // A chain that has come back to its start within the setup tolerance is finished, even
            // if other pieces begin there too.
            if (!ContourEnds(*chain, start, end) || start.DistanceTo(end) <= snap)
                break;
            int32_t found = -1;
            bool reverse = false;
            Point2D joinAt;
            // The first piece within reach is taken, not the nearest, so the list order decides
            // where several pieces meet.
            for (int32_t k = 0; k < pieces.Count() && found < 0; ++k) {
                Island* piece = pieces.Items()[k];
                Point2D ps, pe;
                if (!ContourEnds(*piece, ps, pe) || !SamePrefix(tag, CommonLineCutter::ToolTag(*piece)))
                    continue;
                if (ps.DistanceTo(end) <= within) {
                    found = k;
                    joinAt = ps;
                } else if (allowReverse && pe.DistanceTo(end) <= within) {
                    found = k;
                    reverse = true;
                    joinAt = pe;
                }
            }
            if (found < 0)
                break;
            Island* piece = pieces.RemoveAt(found, false);
            // Once turned round, the piece starts at the point that was its end, which is the
            // point stored in joinAt.
            if (reverse)
                piece->Reverse(0);
            Section* lastSection = chain->SectionAt(chain->Count() - 1);
            // Gaps up to the setup tolerance are left alone, and wider ones get a short connecting
            // line. With a tolerance of 0.001 and a limit of 0.02, a gap of 0.01 is bridged.
            if (joinAt.DistanceTo(end) > snap && lastSection)
                lastSection->InsertElement(new (std::nothrow) LineDef(end, joinAt));
            while (piece->Count() > 0)
                chain->InsertSection(piece->sections.RemoveAt(0, false));
            delete piece;
        }
        // The chain has gained Sections, so bounds remembered from before no longer hold.
        chain->ClearBoxCache(1);
        chain->SetClosed(IsClosedContour(*chain, within) ? Island::ClosedClosed : Island::ClosedOpen);
        out.InsertAt(chain, -1);
    }
}

} // namespace

CommonLineCutter::CommonLineCutter()
    : result(0), machineFlag(0), gap(0), tolerance(SetupTolerance()), referenceIslands(true),
      spare(false), partNames(true), namedIslands(true), leftovers(false)
{
}

CommonLineCutter::~CommonLineCutter()
{
    referenceIslands.DeleteAll();
    partNames.DeleteAll();
    namedIslands.DeleteAll();
}

// Hands back the former gap so that a caller can restore it later.
double CommonLineCutter::Setup(double newGap, double newTolerance, int32_t flag)
{
    const double previous = gap;
    gap = newGap;
    // A tolerance finer than the setup's is raised to it, so the joining steps never work below
    // the accuracy of the drawing.
    tolerance = newTolerance < SetupTolerance() ? SetupTolerance() : newTolerance;
    machineFlag = flag;
    return previous;
}

// Replaces an earlier set with clones, so the part may change or go away before Run. The result
// counts the clones made.
int32_t CommonLineCutter::TakeReferenceIslands(const Part& part)
{
    referenceIslands.DeleteAll();
    for (int32_t i = 0; i < part.Count(); ++i) {
        if (Island* island = part.IslandAt(i))
            if (Island* copy = Island::Clone(*island))
                referenceIslands.InsertAt(copy, -1);
    }
    return referenceIslands.Count();
}

double CommonLineCutter::OverlapDistance() const
{
    const double least = 20 * SetupTolerance();
    // With a setup tolerance of 0.001 the floor is 0.02: a tolerance of 0.01 gives 0.02, and one
    // of 0.05 stays 0.05.
    return tolerance > least ? tolerance : least;
}

double CommonLineCutter::ClassSize() const
{
    const double a = 10 * SetupTolerance();
    // A gap of 3 gives 12; with no gap and a setup tolerance of 0.001 the size is 0.01.
    return a > 4 * gap ? a : 4 * gap;
}

double CommonLineCutter::ShortestPiece()
{
    VokDatabase* db = VokDatabase::Get();
    // Without a database the metric value applies.
    return !db || db->setup.IsMetric() ? 1.0 : 0.05;
}

VokText CommonLineCutter::ToolTag(Island& island)
{
    bool noTool = false;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (!section)
            continue;
        for (int32_t t = 0; t < section->toolNames.Count(); ++t) {
            const VokText& name = section->toolNames.At(t);
            // A no-tool entry is only remembered, because a real tool later in the island takes
            // precedence. The names "NT0" and "CT1" give "CT1".
            if (name.EqualsNoCase(u"NT0"))
                noTool = true;
            else if (!name.IsEmpty())
                return name;
        }
    }
    return VokText(noTool ? u"NT0" : u"");
}

// Returns a new element that runs along a in a's own direction, or null when the shared stretch is
// no longer than the given distance. The caller owns the result. A line never matches an arc or
// circle.
Def* CommonLineCutter::OverlapPiece(const Def& a, const Def& b, double distance)
{
    if (!IsLineOrRound(&a) || !IsLineOrRound(&b) || a.Length() <= 0 || b.Length() <= 0)
        return nullptr;
    Round p, q;
    const bool round = AsRound(a, p);
    if (round != AsRound(b, q))
        return nullptr;
    if (round) {
        // Two round elements share a path when both their centres and their radii agree within the
        // distance.
        if (std::hypot(p.cx - q.cx, p.cy - q.cy) > distance || std::fabs(p.r - q.r) > distance)
            return nullptr;
        const double k = kPi * p.r / 180;
        // All of a lies on b's circle.
        if (q.full)
            return a.Clone();
        // b's stretch in a's travel angles, then its overlap with a's sweep;
        // on a circle the stretch may run past the start.
        const double lo = ArcTurn(p, (p.clockwise == q.clockwise) ? b.StartPoint() : b.EndPoint());
        // A whole circle needs no clipping, so b's complete stretch is taken. Its end may pass 360
        // degrees, which PieceBetween brings back into range.
        if (p.full)
            return q.sweep * k <= distance ? nullptr : PieceBetween(a, lo * k, (lo + q.sweep) * k);
        double best0 = 0, best1 = 0;
        // Angles wrap, so b's stretch is also tried one turn back. If a sweeps 100 and b starts at
        // 350 with a sweep of 30, the first try finds nothing and the second covers -10 to 20,
        // clipped to 0 to 20.
        const double shifts[2] = {0.0, -360.0};
        for (double shift : shifts) {
            const double u0 = std::fmax(0.0, lo + shift), u1 = std::fmin(p.sweep, lo + shift + q.sweep);
            // Two arcs can meet at both ends; the longer stretch is the one returned.
            if (u1 - u0 > best1 - best0) {
                best0 = u0;
                best1 = u1;
            }
        }
        if ((best1 - best0) * k <= distance)
            return nullptr;
        return PieceBetween(a, best0 * k, best1 * k);
    }
    const Point2D from = a.StartPoint(), to = a.EndPoint();
    const double length = from.DistanceTo(to);
    const double ux = (to.X() - from.X()) / length, uy = (to.Y() - from.Y()) / length;
    const Point2D ends[2] = {b.StartPoint(), b.EndPoint()};
    double along[2];
    for (int32_t k = 0; k < 2; ++k) {
        const double dx = ends[k].X() - from.X(), dy = ends[k].Y() - from.Y();
        // The cross product with the unit direction is the distance from a's line. Both ends of b
        // have to be close, which also rules out lines at an angle.
        if (std::fabs(ux * dy - uy * dx) > distance)
            return nullptr;
        along[k] = ux * dx + uy * dy;
    }
    // Taking the smaller and the larger value makes b's direction irrelevant. For a from (0, 0) to
    // (100, 0) and b from (80, 0) to (30, 0), the overlap runs from 30 to 80.
    const double lo = std::fmax(0.0, std::fmin(along[0], along[1]));
    const double hi = std::fmin(length, std::fmax(along[0], along[1]));
    if (hi - lo <= distance)
        return nullptr;
    return PieceBetween(a, lo, hi);
}

// Works on clones, so the input islands stay as they are. The output is emptied first and the
// result is 1 when it holds islands afterwards, otherwise 0.
int32_t CommonLineCutter::Run(DynPtrArray<Island>& islands, DynPtrArray<Island>& output,
                              ProgressMonitor* progress)
{
    result = 0;
    monitor = progress;
    output.DeleteAll();
    Part scratch;
    namedIslands.DeleteAll();
    // The slots run parallel to partNames: slot i is the island that name i belongs to. The list
    // ends with the shorter of the two.
    namedIslands.AppendSlots(partNames.Count() < islands.Count() ? partNames.Count() : islands.Count());
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        if (Island* copy = Island::Clone(*island))
            scratch.InsertIsland(copy);
        // A separate clone keeps the shape from before any growing and splitting, which
        // PartNamesOf measures against.
        if (i < namedIslands.Count())
            namedIslands.Items()[i] = Island::Clone(*island);
    }
    Process(scratch, output);
    // The monitor belongs to the caller, so the pointer must not outlive the run.
    monitor = nullptr;
    return result;
}

// Without a common line it returns 0 and adds nothing to the output, so the caller can keep its
// own islands.
int32_t CommonLineCutter::Process(Part& source, DynPtrArray<Island>& output)
{
    // One step of the bar per stage of the run.
    struct Stages {
        ProgressMonitor* bar;
        explicit Stages(ProgressMonitor* m) : bar(m)
        {
            if (bar)
                bar->BeginStage(6);
        }
        // Runs on each way out of Process, so the early returns also end the stage of the bar.
        ~Stages()
        {
            if (bar)
                bar->EndStage();
        }
        void Step()
        {
            if (bar)
                bar->Step();
        }
    } stages(monitor);
    result = 0;
    leftovers.Clear();
    DynPtrArray<Island> setAside(true);
    DynPtrArray<Part> parts(false);
    parts.InsertAt(&source, -1);
    Part* p = CollectCutIslands(parts, setAside, true);
    if (!p)
        return result;

    DynPtrArray<Island> lines(true);
    stages.Step();
    const int32_t n = ExtractCommonLines(*p, lines);
    MarkReferenceOverlaps(*p);
    if (n == 0) {
        delete p;
        return result;
    }
    stages.Step();
    // This order matters: chaining fills the list of leftovers, and the removal that follows
    // considers nothing outside that list.
    ChainOpenPieces(*p);
    RemoveSmallIslands(*p);
    stages.Step();
    // From here the new part holds the common lines and the islands set aside, and both lists are
    // empty.
    Part* r = Regroup(lines, setAside);
    if (!r) {
        leftovers.Clear();
        delete p;
        return result;
    }

    // Close what the chaining left open within twice the gap; hand out leads.
    LeadsInfo none;
    for (int32_t i = 0; i < p->Count(); ++i) {
        Island* island = p->IslandAt(i);
        if (!island)
            continue;
        Point2D start, end;
        // With a gap of 3, an opening of up to 6 is closed. A connecting line is added only when
        // the opening exceeds the setup tolerance; otherwise the island is just marked as closed.
        if (!IsClosedContour(*island, tolerance) && ContourEnds(*island, start, end) &&
            start.DistanceTo(end) <= 2 * gap && island->Count() > 0) {
            if (start.DistanceTo(end) > SetupTolerance())
                island->SectionAt(island->Count() - 1)
                    ->InsertElement(new (std::nothrow) LineDef(end, start));
            island->SetClosed(Island::ClosedClosed);
        }
        // CollectCutIslands took the leads off the outer contours. Islands without leads of their
        // own now get the common set kept in the member.
        if (HasDefaultLeads(*island) && !leads.Equals(none))
            island->SetLeads(leads, 0, nullptr);
    }
    // The list points at islands of p, which is deleted shortly after.
    leftovers.Clear();

    stages.Step();
    // Undoes the growth from CollectCutIslands. The result is a separate part, so p can go.
    Part* q = OffsetProfiles(*p, -gap);
    delete p;
    if (!q) {
        delete r;
        return result;
    }
    stages.Step();
    // Moves r's islands into q, after which deleting r destroys none of them.
    OrderIslands(*q, *r);
    delete r;
    while (q->Count() > 0) {
        Island* island = q->islands.RemoveAt(0, false);
        if (island)
            output.InsertAt(island, -1);
    }
    delete q;
    result = output.Count() > 0 ? 1 : 0;
    return result;
}

// Returns a new part owned by the caller, or null when no island is left to work on. With shrink
// set, central cuts are put aside and the outer contours come back grown by the gap.
Part* CommonLineCutter::CollectCutIslands(DynPtrArray<Part>& parts, DynPtrArray<Island>& setAside,
                                          bool shrink)
{
    Part* fresh = new (std::nothrow) Part();
    if (!fresh)
        return nullptr;
    LeadsInfo none;
    for (int32_t k = 0; k < parts.Count(); ++k) {
        Part* part = parts.Items()[k];
        for (int32_t i = 0; part && i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            if (!island || !island->HasElements(GeometricFilter))
                continue;
            Island* copy = Island::Clone(*island);
            if (!copy)
                continue;
            // Islands put aside take no part in the search for common lines and join the result
            // again in Regroup.
            if (ToolTag(*island).EqualsNoCase(u"NT0") ||
                (shrink && island->cutSide == Island::Central)) {
                setAside.InsertAt(copy, -1);
                continue;
            }
            if (island->cutSide == Island::Outer) {
                // Leads already in the member stay, so the first outer island with leads of its
                // own decides for those after it.
                if (leads.Equals(none) && !island->leads.Equals(none))
                    leads.Copy(island->leads);
                copy->ResetLeads();
            }
            fresh->InsertIsland(copy);
        }
    }
    if (fresh->Count() == 0) {
        delete fresh;
        return nullptr;
    }
    if (!shrink)
        return fresh;
    // Growing makes neighbouring borders meet in the middle. With a gap of 2, borders at x = 0 and
    // x = 4 both come to lie at x = 2, where an overlap can be found.
    Part* grown = OffsetProfiles(*fresh, gap);
    delete fresh;
    return grown;
}

// Builds a new part and leaves the given one unchanged. Just the outer contours move, outward for
// a positive growth and inward for a negative one.
Part* CommonLineCutter::OffsetProfiles(Part& part, double growth)
{
    Part* out = new (std::nothrow) Part();
    if (!out)
        return nullptr;
    // A shift below twice the setup tolerance is treated as none, so with 0.001 a growth of 0.0015
    // just copies the islands.
    const bool plain = std::fabs(growth) < 2 * SetupTolerance();
    LeadsInfo none;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (!island)
            continue;
        Island* copy = nullptr;
        if (!plain && island->cutSide == Island::Outer) {
            // Outward is to the left of a clockwise contour.
            const double toLeft = SignedArea(*island) < 0 ? growth : -growth;
            copy = island->OffsetCopy(toLeft, CommonLineContourFilter);
            if (copy && !island->leads.Equals(none))
                copy->SetLeads(island->leads, 0, nullptr);
        }
        // Also covers a failed offset: the contour then stays at its old place instead of getting
        // lost.
        if (!copy)
            copy = Island::Clone(*island);
        if (copy)
            out->InsertIsland(copy);
    }
    return out;
}

// Compares addresses, so an island must leave the list before it is deleted.
bool CommonLineCutter::IsLeftover(const Island* island) const
{
    for (int32_t i = 0; i < leftovers.Count(); ++i)
        if (leftovers.Items()[i] == island)
            return true;
    return false;
}

// Compares each pair of islands once and returns the number of common lines. Every hit shortens
// both contours, which may end up open or empty.
int32_t CommonLineCutter::ExtractCommonLines(Part& part, DynPtrArray<Island>& lines)
{
    lines.DeleteAll();
    const double distance = OverlapDistance();
    const double shortest = ShortestPiece();
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* first = part.IslandAt(i);
        if (!first || !first->HasElements(GeometricFilter))
            continue;
        for (int32_t j = i + 1; j < part.Count(); ++j) {
            Island* second = part.IslandAt(j);
            if (!second || !second->HasElements(GeometricFilter))
                continue;
            // Widened by the overlap distance, the boxes rule out pairs that are too far apart
            // before elements are compared.
            Box2D a, b;
            first->GetBounds(a, GeometricFilter);
            second->GetBounds(b, GeometricFilter);
            a.Inflate(distance);
            b.Inflate(distance);
            if (!a.Overlaps(b))
                continue;
            // Every split takes the shared piece out of both contours, so the
            // search starts again until no overlap is left.
            bool again = true;
            // Splitting changes the Sections and elements of both islands, so the indices are
            // stale and the loops below leave at once. The count is an upper bound that ends the
            // search in any case.
            for (int32_t guard = 0; again && guard < 100000; ++guard) {
                again = false;
                for (int32_t s = 0; s < first->Count() && !again; ++s) {
                    Section* es = first->SectionAt(s);
                    if (!es || IsSpecial(es))
                        continue;
                    for (int32_t e = 0; e < es->Count() && !again; ++e) {
                        Def* ed = es->ElementAt(e);
                        if (!IsLineOrRound(ed) || ed->Length() < shortest)
                            continue;
                        for (int32_t t = 0; t < second->Count() && !again; ++t) {
                            Section* fs = second->SectionAt(t);
                            if (!fs || IsSpecial(fs))
                                continue;
                            // A stretch can be shared only if one tool may cut it for both
                            // Sections.
                            DynPtrArray<VokText> shared(true);
                            if (!es->CommonCutTools(fs, shared))
                                continue;
                            for (int32_t f = 0; f < fs->Count() && !again; ++f) {
                                Def* fd = fs->ElementAt(f);
                                if (!IsLineOrRound(fd) || fd->Length() < shortest)
                                    continue;
                                Def* piece = OverlapPiece(*ed, *fd, distance);
                                if (!piece)
                                    continue;
                                if (piece->Length() < shortest) {
                                    delete piece;
                                    continue;
                                }
                                Island* line = new (std::nothrow) Island(Island::Central);
                                Section* settings = line ? new (std::nothrow) Section(*es) : nullptr;
                                if (settings) {
                                    // The new Section takes its settings from the first contour
                                    // but must carry just the tools that both sides have.
                                    settings->toolNames.RemoveAll();
                                    settings->allowances.RemoveAll();
                                    for (int32_t k = 0; k < shared.Count(); ++k)
                                        settings->AddTool(shared.Items()[k]->CStr(), 0, -1);
                                    settings->InsertElement(piece->Clone());
                                    line->InsertSection(settings);
                                    line->SetLayerIndex(first->SetLayerIndex(0, 1), 0);
                                }
                                // The two index pairs refer to different islands, so splitting one
                                // does not upset the position in the other. The piece is deleted
                                // only after both have used it.
                                SplitShared(*piece, *second, t, f, shared);
                                SplitShared(*piece, *first, s, e, shared);
                                delete piece;
                                if (line)
                                    lines.InsertAt(line, -1);
                                again = true;
                            }
                        }
                    }
                }
            }
        }
    }
    if (lines.Count() > 0) {
        // Runs backwards because removing an island shifts the ones behind it. What goes are
        // contours that were used up entirely by common lines.
        for (int32_t i = part.Count() - 1; i >= 0; --i) {
            Island* island = part.IslandAt(i);
            if (!island || !island->HasElements(CommonLineContourFilter))
                part.islands.RemoveAt(i, true);
        }
    }
    return lines.Count();
}

// Looks for stretches along the reference islands and has their tool switched off. The counts are
// read again at each step, so pieces that a split adds behind the current one are visited too.
void CommonLineCutter::MarkReferenceOverlaps(Part& part)
{
    const double distance = OverlapDistance();
    for (int32_t r = 0; r < referenceIslands.Count(); ++r) {
        Island* reference = referenceIslands.Items()[r];
        if (!reference || !reference->HasElements(GeometricFilter))
            continue;
        for (int32_t rs = 0; rs < reference->Count(); ++rs) {
            Section* refSection = reference->SectionAt(rs);
            for (int32_t re = 0; refSection && re < refSection->Count(); ++re) {
                Def* border = refSection->ElementAt(re);
                if (!IsLineOrRound(border))
                    continue;
                for (int32_t i = 0; i < part.Count(); ++i) {
                    Island* island = part.IslandAt(i);
                    for (int32_t s = 0; island && s < island->Count(); ++s) {
                        Section* section = island->SectionAt(s);
                        if (!section || IsSpecial(section))
                            continue;
                        for (int32_t e = 0; e < section->Count(); ++e) {
                            Def* element = section->ElementAt(e);
                            Def* piece = IsLineOrRound(element) ? OverlapPiece(*border, *element, distance)
                                                         : nullptr;
                            if (!piece)
                                continue;
                            SplitNoTool(*piece, *island, s, e);
                            delete piece;
                        }
                    }
                }
            }
        }
    }
}

// Prepares a pair without a value for each shared tool. SplitElement reads an empty value as an
// order to remove the tool from the common stretch.
bool CommonLineCutter::SplitShared(const Def& overlap, Island& island, int32_t s, int32_t e,
                                   const DynPtrArray<VokText>& tags)
{
    DynPtrArray<TagPair> pairs(true);
    for (int32_t i = 0; i < tags.Count(); ++i) {
        TagPair* pair = new (std::nothrow) TagPair();
        if (!pair)
            continue;
        pair->key = *tags.Items()[i];
        pairs.InsertAt(pair, -1);
    }
    return SplitElement(overlap, island, s, e, pairs);
}

// Here the pair has a value, so the cutting tool is renamed to "NT0" instead of removed, and the
// stretch stays in the contour as an element without a cut.
bool CommonLineCutter::SplitNoTool(const Def& overlap, Island& island, int32_t s, int32_t e)
{
    DynPtrArray<TagPair> pairs(true);
    TagPair* pair = new (std::nothrow) TagPair();
    if (!pair)
        return false;
    VokDatabase* db = VokDatabase::Get();
    if (db)
        db->GetCutTypeCode(pair->key, 0, 0);
    // Stands in when there is no database or it gave no code.
    if (pair->key.IsEmpty())
        pair->key = VokText(u"CT");
    pair->value = VokText(u"NT0");
    pairs.InsertAt(pair, -1);
    return SplitElement(overlap, island, s, e, pairs);
}

// Divides one element into the part before the overlap, the common part and the part after it. The
// result is true when the common part took up the whole element. False covers both a refusal and a
// split that left an end piece, so it does not mean that nothing changed.
bool CommonLineCutter::SplitElement(const Def& overlap, Island& island, int32_t s, int32_t e,
                                    const DynPtrArray<TagPair>& pairs)
{
    const double shortest = ShortestPiece();
    Section* section = island.SectionAt(s);
    Def* element = section ? section->ElementAt(e) : nullptr;
    if (overlap.Length() < shortest || !IsLineOrRound(element) || element->Length() < shortest)
        return false;
    // Prefers an exact match of the tool name and tries the looser search only if there is none.
    auto find = [](const Section& in, const VokText& key) {
        const int32_t exact = in.FindToolName(key.CStr(), true);
        return exact >= 0 ? exact : in.FindToolName(key.CStr(), false);
    };
    bool carries = false;
    for (int32_t i = 0; i < pairs.Count() && !carries; ++i)
        carries = find(*section, pairs.Items()[i]->key) >= 0;
    // A Section without one of the tools has nothing to give up here and stays whole.
    if (!carries)
        return false;

    // The overlap's ends as distances along the element, nearer end first.
    const double length = element->Length();
    // The whole element is the starting value, and it stays so when the overlap is a full circle.
    double t0 = 0, t1 = length;
    Round round, piece;
    const bool circle = element->kind == Def::KindCircle && AsRound(*element, round);
    if (circle) {
        // A circle is opened at the overlap: what remains runs from the
        // overlap's end round to its start.
        if (AsRound(overlap, piece) && !piece.full) {
            // An overlap that travels against the circle is met at its end first, so that point
            // becomes the start. The second distance may then exceed the circumference.
            t0 = DistanceAlong(*element, piece.clockwise == round.clockwise ? overlap.StartPoint()
                                                                             : overlap.EndPoint());
            t1 = t0 + piece.sweep * kPi * piece.r / 180;
        }
    } else {
        t0 = DistanceAlong(*element, overlap.StartPoint());
        t1 = DistanceAlong(*element, overlap.EndPoint());
        // The overlap may run against the element, so its ends are put in ascending order.
        if (t0 > t1) {
            const double t = t0;
            t0 = t1;
            t1 = t;
        }
    }
    if (t1 - t0 < shortest)
        return false;
    // On a line of length 100 with an overlap from 30 to 80, the pieces are 0 to 30 and 80 to 100.
    // On a circle of circumference 100 with an overlap from 90 to 110, the single remainder runs
    // from 110 to 190.
    Def* before = !circle && t0 > 0 ? PieceBetween(*element, 0, t0) : nullptr;
    Def* after = circle ? (t1 - t0 < length ? PieceBetween(*element, t1, t0 + length) : nullptr)
                        : (t1 < length ? PieceBetween(*element, t1, length) : nullptr);
    if (Negligible(before, shortest)) {
        delete before;
        before = nullptr;
    }
    if (Negligible(after, shortest)) {
        delete after;
        after = nullptr;
    }
    // A dropped end piece is taken up by the common piece.
    Def* common = circle ? PieceBetween(*element, t0, after ? t1 : t0 + length)
                         : PieceBetween(*element, before ? t0 : 0, after ? t1 : length);
    Section* copy = new (std::nothrow) Section(*section);
    // The island has not been touched up to this point, so a shortage of memory leaves the contour
    // whole.
    if (!common || !copy) {
        delete before;
        delete after;
        delete common;
        delete copy;
        return false;
    }
    for (int32_t i = 0; i < pairs.Count(); ++i) {
        const int32_t at = find(*copy, pairs.Items()[i]->key);
        if (at < 0)
            continue;
        // These changes go to the copy, so the end pieces in the original Section keep their
        // tools.
        if (pairs.Items()[i]->value.IsEmpty())
            copy->RemoveTool(at);
        else
            copy->toolNames.At(at) = pairs.Items()[i]->value;
    }

    // This destroys the element, which is why the pieces had to be made beforehand.
    section->elements.RemoveAt(e, true);
    // Moves past the front piece, so at the end it marks the first element that comes after the
    // common stretch.
    int32_t at = e;
    if (before)
        section->InsertElement(before, at++);
    if (after)
        section->InsertElement(after, at);
    // With its last tool gone, the common stretch is cut by the separate line alone, and the
    // contour stays open here.
    if (copy->toolNames.Count() == 0) {
        delete common;
        delete copy;
    } else {
        // The common piece gets a Section of its own; what follows it moves
        // to a third Section so the cutting order stays along the contour.
        copy->InsertElement(common);
        Section* third = new (std::nothrow) Section(*section);
        island.InsertSection(copy, s + 1);
        // The elements are moved, not copied, so the first Section ends at the overlap and the
        // third begins right after it.
        if (third) {
            while (section->Count() > at)
                third->InsertElement(section->elements.RemoveAt(at, false));
            if (third->Count() > 0)
                island.InsertSection(third, s + 2);
            else
                delete third;
        }
    }
    island.ClearBoxCache(1);
    return !before && !after;
}

// Replaces open contours by the chains their pieces form. Closed contours keep their place in the
// part.
void CommonLineCutter::ChainOpenPieces(Part& part)
{
    DynPtrArray<Island> pieces(false);
    for (int32_t i = 0; i < part.Count();) {
        Island* island = part.IslandAt(i);
        if (!island || IsClosedContour(*island, tolerance)) {
            ++i;
            continue;
        }
        // The next island slides into this index, so the counter does not advance here. The island
        // is released without being deleted because it is still to be split.
        part.islands.RemoveAt(i, false);
        SplitIntoPieces(*island, pieces, tolerance);
        delete island;
    }
    DynPtrArray<Island> chains(false);
    // Reversing is ruled out, so contours keep their travel direction and with it the side on
    // which the tool runs.
    Chain(pieces, chains, tolerance, false);
    for (int32_t i = 0; i < chains.Count(); ++i) {
        part.InsertIsland(chains.Items()[i]);
        // The part owns the chains; this list just notes which islands came from chaining.
        leftovers.InsertAt(chains.Items()[i], -1);
    }
}

int32_t CommonLineCutter::RemoveSmallIslands(Part& part)
{
    const double size = SmallIslandSize();
    int32_t removed = 0;
    for (int32_t i = part.Count() - 1; i >= 0; --i) {
        Island* island = part.IslandAt(i);
        if (!island || !IsLeftover(island))
            continue;
        Box2D bounds;
        island->GetBounds(bounds, GeometricFilter);
        const bool tiny = bounds.Width() < size && bounds.Height() < size;
        // Catches narrow inner remains that are long in one direction. With a size of 5, a strip
        // of 20 by 1 is not tiny, but its area of 20 is below 25. SignedArea returns twice the
        // area, hence the division.
        const bool slight =
            island->cutSide == Island::Inner && std::fabs(SignedArea(*island)) / 2 < size * size;
        if (tiny || slight) {
            // Taken out of the notes before the island is deleted, or a dead address would remain.
            // The index steps back because the following entries move up.
            for (int32_t k = 0; k < leftovers.Count(); ++k)
                if (leftovers.Items()[k] == island)
                    leftovers.RemoveAt(k--, false);
            part.islands.RemoveAt(i, true);
            ++removed;
        }
    }
    return removed;
}

// Empties both lists into a new part owned by the caller. Sorting by shape first keeps lines
// running across from being chained to lines running up.
Part* CommonLineCutter::Regroup(DynPtrArray<Island>& lines, DynPtrArray<Island>& setAside)
{
    const double size = ClassSize();
    // Wide and low, narrow and tall, wide and tall; pieces small both ways go.
    DynPtrArray<Island> classes[3] = {DynPtrArray<Island>(false), DynPtrArray<Island>(false),
                                      DynPtrArray<Island>(false)};
    while (lines.Count() > 0) {
        Island* line = lines.RemoveAt(0, false);
        Box2D bounds;
        line->GetBounds(bounds, CommonLineContourFilter);
        const bool wide = bounds.Width() >= size, tall = bounds.Height() >= size;
        // With a size of 12, a line of 5 by 5 is deleted here, while one of 40 by 0 goes on as
        // wide.
        if (!wide && !tall) {
            delete line;
            continue;
        }
        // A line of 40 by 0 goes to group 0, one of 0 by 40 to group 1 and one of 40 by 40 to
        // group 2.
        classes[wide && tall ? 2 : (wide ? 0 : 1)].InsertAt(line, -1);
    }
    Part* out = new (std::nothrow) Part();
    if (!out)
        return nullptr;
    for (DynPtrArray<Island>& group : classes) {
        DynPtrArray<Island> chains(false);
        // Unlike the contours, central cuts may be turned round to make a longer chain.
        Chain(group, chains, tolerance, true);
        for (int32_t i = 0; i < chains.Count(); ++i) {
            chains.Items()[i]->ResetLeads();
            out->InsertIsland(chains.Items()[i]);
        }
    }
    // Set-aside islands come back as they were.
    while (setAside.Count() > 0)
        if (Island* island = setAside.RemoveAt(0, false))
            out->InsertIsland(island);
    // Null tells Process to stop with an empty output.
    if (out->Count() == 0) {
        delete out;
        return nullptr;
    }
    return out;
}

// Adds the names of the parts whose original shape lies close to the island and returns how many
// were new. A name already in the list is not repeated.
int32_t CommonLineCutter::PartNamesOf(Island& island, DynPtrArray<VokText>& names) const
{
    // Common lines lie on the grown contours, one gap away from the original shape, so the gap
    // belongs to the reach. With a gap of 2, an overlap distance of 0.05 and a setup tolerance of
    // 0.001 it is 2.051.
    const double reach = gap + OverlapDistance() + SetupTolerance();
    int32_t added = 0;
    Box2D own;
    island.ClearBoxCache(1);
    island.GetBounds(own, GeometricFilter);
    own.Inflate(reach);
    for (int32_t k = 0; k < namedIslands.Count() && k < partNames.Count(); ++k) {
        Island* named = namedIslands.Items()[k];
        const VokText* name = partNames.Items()[k];
        if (!named || !name || name->IsEmpty())
            continue;
        Box2D other;
        named->GetBounds(other, GeometricFilter);
        if (!own.Overlaps(other))
            continue;
        bool known = false;
        for (int32_t n = 0; n < names.Count() && !known; ++n)
            known = names.Items()[n]->EqualsExact(*name);
        // The exact test runs through the elements of both islands, so it comes after the cheaper
        // ones on boxes and names.
        if (known || !LiesNear(island, *named, reach))
            continue;
        if (VokText* copy = new (std::nothrow) VokText(*name)) {
            names.InsertAt(copy, -1);
            ++added;
        }
    }
    return added;
}

bool CommonLineCutter::LiesNear(Island& island, Island& other, double reach)
{
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (!section || IsSpecial(section))
            continue;
        for (int32_t e = 0; e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            if (!d)
                continue;
            // Ends are left out because in a connected contour the end of one element is the start
            // of the next.
            const Point2D points[2] = {d->StartPoint(), d->MidPoint()};
            for (const Point2D& p : points)
                for (int32_t t = 0; t < other.Count(); ++t) {
                    Section* neighbour = other.SectionAt(t);
                    for (int32_t f = 0; neighbour && !IsSpecial(neighbour) && f < neighbour->Count(); ++f) {
                        Def* g = neighbour->ElementAt(f);
                        if (g && g->NearestPoint(p).DistanceTo(p) <= reach)
                            return true;
                    }
                }
        }
    }
    return false;
}

namespace {

// The part name when the list holds exactly one.
const VokText* OnlyName(const DynPtrArray<VokText>* names)
{
    return names && names->Count() == 1 ? names->Items()[0] : nullptr;
}

// Holes first, then the open cuts, then the outlines; within each the
// nearest start next, beginning far up and right.
void CutOrder(DynPtrArray<Island>& islands)
{
    // Collects the islands in their new order; the given list is emptied and then refilled.
    DynPtrArray<Island> ordered(false);
    const int32_t kinds[3] = {Island::Inner, Island::Central, Island::Outer};
    Point2D from(2147483647.0, 2147483647.0);
    for (int32_t kind : kinds) {
        for (;;) {
            int32_t best = -1;
            double bestDistance = 0;
            for (int32_t i = 0; i < islands.Count(); ++i) {
                Island* island = islands.Items()[i];
                if (!island || island->cutSide != kind)
                    continue;
                Point2D start, end;
                // An island without contour elements has no start, so it counts as distance zero
                // and is taken next.
                if (!ContourEnds(*island, start, end))
                    start = from;
                const double d = start.DistanceTo(from);
                // Equal distances keep the earlier island, which makes the order repeatable.
                if (best < 0 || d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            }
            if (best < 0)
                break;
            Island* island = islands.RemoveAt(best, false);
            Point2D start;
            // The tool continues from the end of this island, so the next search measures from
            // there.
            if (!ContourEnds(*island, start, from))
                from = start;
            ordered.InsertAt(island, -1);
        }
    }
    // Islands of any other kind keep their order behind.
    while (islands.Count() > 0)
        ordered.InsertAt(islands.RemoveAt(0, false), -1);
    for (int32_t i = 0; i < ordered.Count(); ++i)
        islands.InsertAt(ordered.Items()[i], -1);
}

} // namespace

// Moves the islands of r into q, then sorts the whole, part by part where the names allow it.
// Afterwards r is empty and q holds everything.
void CommonLineCutter::OrderIslands(Part& q, Part& r)
{
    // The part names of every island, kept beside Q's islands.
    DynPtrArray<DynPtrArray<VokText>> names(false);
    auto namesOf = [this](Island* island) {
        DynPtrArray<VokText>* list = new (std::nothrow) DynPtrArray<VokText>(true);
        if (list && island)
            PartNamesOf(*island, *list);
        return list;
    };
    auto freeNames = [](DynPtrArray<DynPtrArray<VokText>>& lists) {
        for (int32_t i = 0; i < lists.Count(); ++i)
            if (DynPtrArray<VokText>* list = lists.Items()[i]) {
                list->DeleteAll();
                delete list;
            }
        lists.Clear();
    };
    for (int32_t i = 0; i < q.Count(); ++i)
        names.InsertAt(namesOf(q.IslandAt(i)), -1);

    // Each island of R goes in behind the islands of the part it names.
    bool single = true;
    VokText previous;
    int32_t at = -1, count = 0;
    while (r.Count() > 0) {
        Island* island = r.islands.RemoveAt(0, false);
        if (!island)
            continue;
        DynPtrArray<VokText>* own = namesOf(island);
        if (own && own->Count() > 1)
            single = false;
        const VokText* name = OnlyName(own);
        // The position is looked up once for a run of islands with the same name. An island
        // without a single name keeps the position of the one before it.
        if (name && !name->EqualsExact(previous)) {
            previous = *name;
            at = -1;
            count = 0;
            for (int32_t i = 0; i < names.Count() && at < 0; ++i) {
                const VokText* other = OnlyName(names.Items()[i]);
                if (!other) {
                    // An island of q that names several parts also serves as a position if the
                    // wanted name is among them.
                    DynPtrArray<VokText>* list = names.Items()[i];
                    for (int32_t n = 0; list && n < list->Count() && at < 0; ++n)
                        if (list->Items()[n]->EqualsExact(*name))
                            at = i;
                } else if (other->EqualsExact(*name)) {
                    at = i;
                }
            }
        }
        // Without a match the island goes to the end. With a match at 2, three islands in a row
        // take places 2, 3 and 4.
        int32_t place = at < 0 || at + count > q.Count() ? q.Count() : at + count;
        q.islands.InsertAt(island, place);
        // The name list has to grow at the same place as the islands, because both are read with
        // one index below.
        names.InsertAt(own, place);
        ++count;
    }

    // Part by part when every island names at most one part and each part's
    // islands stand together; else all as one.
    DynPtrArray<VokText> order(true);
    // Neighbours with the names A, A, B give the order A, B. In A, B, A the first name returns
    // after a break, so the parts do not stand together.
    for (int32_t i = 0; i < names.Count() && single; ++i) {
        DynPtrArray<VokText>* list = names.Items()[i];
        if (list && list->Count() > 1)
            single = false;
        const VokText* name = OnlyName(list);
        if (!name)
            continue;
        const VokText* before = i > 0 ? OnlyName(names.Items()[i - 1]) : nullptr;
        if (before && before->EqualsExact(*name))
            continue;
        for (int32_t n = 0; n < order.Count() && single; ++n)
            if (order.Items()[n]->EqualsExact(*name))
                single = false;
        order.InsertAt(new (std::nothrow) VokText(*name), -1);
    }
    // With no names left, the loop below runs once and puts all islands into one group.
    if (!single)
        order.DeleteAll();

    DynPtrArray<Island> all(false);
    for (int32_t g = 0; g <= order.Count(); ++g) {
        // The last group takes what names no part (or everything).
        const VokText* name = g < order.Count() ? order.Items()[g] : nullptr;
        DynPtrArray<Island> group(false);
        for (int32_t i = 0; i < q.Count(); ++i) {
            const VokText* own = OnlyName(names.Items()[i]);
            // In the last group the second half decides: everything belongs when the names could
            // not be used, otherwise the islands without a name.
            const bool member = name ? own && own->EqualsExact(*name) : !single || !own;
            if (member && q.IslandAt(i))
                group.InsertAt(q.IslandAt(i), -1);
        }
        CutOrder(group);
        for (int32_t i = 0; i < group.Count(); ++i)
            all.InsertAt(group.Items()[i], -1);
    }
    freeNames(names);
    // The pointers are kept in the sorted list, so the islands are taken out without being deleted
    // and then put back in their new order.
    while (q.Count() > 0)
        q.islands.RemoveAt(0, false);
    for (int32_t i = 0; i < all.Count(); ++i)
        q.InsertIsland(all.Items()[i]);
}
