// IslandProcessor: seam allowances and end notches on the cut edges of the
// pieces of a split part, Section by Section or through notch shapes.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"
#include "core/VokMath.h"
#include "database/CNotchInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// Elements with this bit are stepped over when neighbouring contours are searched for
// intersections, both in AdjustNeighbourAllowance and in BuildSeamNotch. In the former they still
// use up one of the six walking steps.
const uint32_t SplitSeamMarkerBit = Def::FlagConsumed;

double SplitSeamTolerance()
{
    return Def::LengthTolerance();
}

// Null gives 0, so callers can pass a Section that a cursor failed to find without testing it
// first.
double ActiveEdgeAllowance(const Section* section)
{
    return section ? section->GetActiveEdgeAllowance(true, 0) : 0;
}

double RawEdgeAllowance(const Section* section)
{
    return section ? section->GetEdgeAllowance(true, 0) : 0;
}

// Null stands for "no oversize" and is accepted by OversizeAngle, so the two calls can be nested
// without a test between them.
const OversizeStruct* OversizeOf(const Section* section)
{
    if (!section || !section->HasSeamOversize())
        return nullptr;
    return section->GetSeamInfo()->oversize;
}

// The oversize angle of the Section's side: the first angle for a side
// other than 0, else the second.
double OversizeAngle(const Section* section, const OversizeStruct* oversize)
{
    // A right angle makes both users neutral: the width term l / tan in ApplySplitSeams becomes 0,
    // and so does the tilt tau in ApplySeamAllowances.
    if (!oversize)
        return 90;
    return section->GetJoinSide() != 0 ? oversize->angleSide1 : oversize->angleSide0;
}

bool IsStraightLine(const Def* d)
{
    return d && d->kind == Def::KindLine;
}

// Smaller of the two angles between two directions, 0 to 180.
double AngleApart(double a, double b)
{
    const double d = NormaliseAngle(a - b);
    return d > 180 ? 360 - d : d;
}

double Direction(const Point2D& from, const Point2D& to)
{
    return AngleOf(to.Y() - from.Y(), to.X() - from.X(), false, 0);
}

// Moves an end with the direction check; the element stays as it was when
// the move is refused.
bool MoveEnd(Def* d, const Point2D& p, bool atEnd)
{
    // The copy is taken before the attempt because a refused move may already have changed the
    // end. Restoring goes through the plain setter for that one end and is skipped when no copy
    // could be made.
    Def* saved = d->Clone();
    const bool moved = atEnd ? d->MoveEndPoint(p) : d->MoveStartPoint(p);
    if (!moved && saved) {
        if (atEnd)
            d->SetEndPoint(saved->EndPoint());
        else
            d->SetStartPoint(saved->StartPoint());
    }
    delete saved;
    return moved;
}

// Cursor on the first (last) element of the Island's Section s that the
// contour filter passes; false when it has none.
bool SeatInSection(ElementCursor& cursor, int32_t s, bool last)
{
    Section* section = cursor.island ? cursor.island->SectionAt(s) : nullptr;
    if (!section)
        return false;
    cursor.anchor = nullptr;
    cursor.sectionIndex = s;
    if (last) {
        // The cursor is placed one past the last element (or at -1 below), so that the seek can
        // stop on the outermost element itself instead of skipping it.
        cursor.elementIndex = section->Count();
        return cursor.SeekBackInSection();
    }
    cursor.elementIndex = -1;
    return cursor.SeekForwardInSection();
}

// Restarts a closed contour at its point nearest p.
void RestartNear(Island* island, const Point2D& p)
{
    if (Def::IsNoPoint(p))
        return;
    ElementCursor at(IslandProcessor::ContourFilter, island);
    if (island->NearestElement(p, at, 0, IslandProcessor::ContourFilter) == Def::NoValue ||
        !at.IsValid())
        return;
    const Point2D h = at.Current()->NearestPoint(p);
    if (island->SplitSectionAt(at, h, true))
        island->SetStartAtCursor(at, true);
}

// Appends a line of the length in the direction from the shape's last point
// (the origin for an empty shape).
void AppendLeg(DynPtrArray<Def>& shape, double length, double angle)
{
    const Point2D from =
        shape.Count() > 0 ? shape.At(shape.Count() - 1)->EndPoint() : Point2D(0, 0);
    // Each leg begins where the previous one ended, so the order of the calls fixes the shape. On
    // failed allocation the shape is left as it was.
    if (LineDef* leg = new (std::nothrow) LineDef(from, from.PolarOffset(length, angle)))
        shape.InsertAt(leg, -1);
}

Point2D ShapeEnd(DynPtrArray<Def>& shape, const Point2D& origin)
{
    return shape.Count() > 0 ? shape.At(shape.Count() - 1)->EndPoint() : origin;
}

} // namespace

// ---- Section by Section ----------------------------------------------------------

void IslandProcessor::AdjustNeighbourAllowance(ElementCursor& cursor, double& v, int32_t atStart)
{
    if (v < 0) {
        v = 0;
        return;
    }
    Def* s = cursor.Current();
    if (!s)
        return;
    const double t = SplitSeamTolerance();
    ElementCursor walk(cursor);
    walk.anchor = nullptr;
    if (atStart)
        walk.Prev();
    else
        walk.Next();
    Section* neighbour = walk.CurrentSection();
    // The search covers about half of the neighbour's cut length, so it does not run on to the
    // neighbour's far end. Without a neighbour, half is 0 and the loop is not entered.
    const double half = neighbour ? neighbour->GetCutLength() / 2 : 0;

    DynArray<Point2D> points;
    DynArray<double> directions;
    double firstDirection = 0;
    double walked = 0;
    double previous = -1;
    for (int32_t k = 0; k < 6 && walked < half; ++k) {
        Def* e = walk.Current();
        // Coming back to the starting element means the contour has been walked round.
        if (!e || e == s)
            break;
        // This direction is the fallback for the angle when no intersection qualifies. It is taken
        // even from a marked element.
        if (k == 0)
            firstDirection = e->EndDirection();
        if (!e->HasFlags(SplitSeamMarkerBit)) {
            const double length = e->Length();
            // The walk ends at the first element that is not a line, or that is shorter than the
            // unmarked line before it.
            if (e->kind != Def::KindLine || (previous >= 0 && length < previous))
                break;
            Point2D p1(Def::NoPoint()), p2(Def::NoPoint());
            const int32_t n = s->Intersect(*e, &p1, &p2, false);
            if (n > 0) {
                points.InsertAt(p1, -1);
                directions.InsertAt(e->EndDirection(), -1);
            }
            if (n > 1) {
                points.InsertAt(p2, -1);
                directions.InsertAt(e->EndDirection(), -1);
            }
            walked += length;
            previous = length;
        }
        if (atStart)
            walk.Prev();
        else
            walk.Next();
    }

    const Point2D P = atStart ? s->StartPoint() : s->EndPoint();
    double l = 0;
    double g = firstDirection;
    for (int32_t i = 0; i < points.Count(); ++i) {
        const Point2D& p = points.At(i);
        const double distance = P.DistanceTo(p);
        // Hits practically at the end point and hits further off than four times the allowance are
        // ignored. With v = 0 none can pass, and the result stays 0.
        if (distance <= 100 * t || distance > 4 * v)
            continue;
        // The nearest point of the element to p must be its own end P. This keeps hits in the
        // prolongation beyond P and drops those alongside the element. The first hit that passes
        // wins, in walking order.
        if (s->NearestPoint(p).DistanceTo(P) > t)
            continue;
        l = distance;
        g = directions.At(i);
        break;
    }
    const double m = AngleApart(s->EndDirection(), g);
    const double sine = SinDeg(180 - m);
    // Near-parallel directions are left undivided, as a small sine would blow the allowance up.
    // The limit 0.3 caps the factor at about 3.3.
    if (sine > 0.3)
        v /= sine;
    // A gap at least as long as the allowance uses it up, so the result does not go negative.
    v = v <= l ? 0 : v - l;
}

// Splits the Sections, then picks one of two ways for the whole Island from the first oversize
// found in Section order: the two fixed notch kinds are shaped here edge by edge, anything else,
// including no oversize, goes to ApplySeamAllowances. An Island that is not closed is left
// untouched.
int32_t IslandProcessor::ApplySplitSeams(Island* target)
{
    if (!target || !target->IsClosed(0))
        return 0;
    const double t = SplitSeamTolerance();
    Point2D start;
    // Taken before the splitting and shaping change the contour, so that RestartNear can bring the
    // start back close to its old place at the end.
    target->GetStartPoint(start, int32_t(ContourFilter));
    SplitSeamSections(target);

    const OversizeStruct* first = nullptr;
    for (int32_t s = 0; s < target->Count() && !first; ++s)
        first = OversizeOf(target->SectionAt(s));
    if (!first || (first->notch != NotchDatabase::FixedBothSides &&
                   first->notch != NotchDatabase::FixedOversize))
        return ApplySeamAllowances(target);

    LeadsInfo saved;
    // The leads are put aside while the contour is rebuilt and are set again once it is finished.
    saved.Copy(target->leads);
    target->ResetLeads();
    ElementCursor cursor(ContourFilter, target);
    // The count is taken before shaping adds elements. It bounds the loop should NextSection fail
    // to report the end of the round.
    const int32_t limit = 2 * cursor.Count();
    for (int32_t step = 0; step < limit && cursor.IsValid(); ++step) {
        Section* section = cursor.CurrentSection();
        const double l = ActiveEdgeAllowance(section);
        if (section->HasSeam() && std::fabs(l) > t) {
            const int32_t here = cursor.sectionIndex;
            ElementCursor before(cursor);
            before.Prev();
            Section* sectionBefore = before.CurrentSection();
            ElementCursor after(cursor);
            after.NextSection();
            Section* sectionAfter = after.CurrentSection();
            // A neighbour with an oversize of its own contributes no allowance here; only its
            // SeamEdgeExtra goes into the kept length.
            double vBefore = sectionBefore && !sectionBefore->HasSeamOversize()
                                 ? RawEdgeAllowance(sectionBefore) : 0;
            double vAfter = sectionAfter && !sectionAfter->HasSeamOversize()
                                ? RawEdgeAllowance(sectionAfter) : 0;
            AdjustNeighbourAllowance(cursor, vBefore, 1);
            // The cursor stands at the Section's first element, which suits the start side. The
            // end side needs the last element, hence a second cursor.
            ElementCursor last(cursor);
            SeatInSection(last, here, true);
            AdjustNeighbourAllowance(last, vAfter, 0);
            const double angle = OversizeAngle(section, OversizeOf(section));
            const double tangent = angle == 90 ? 0 : TanDeg(angle);
            // Shift along the edge that a slanted side needs over the depth l: with l = 10 an
            // angle of 45 gives 10, an angle of 60 about 5.8. A right angle is handled apart
            // because its tangent is unbounded.
            const double w = tangent == 0 ? 0 : l / tangent;
            const double keptA = (sectionBefore ? SeamEdgeExtra(*sectionBefore) : 0) + vBefore;
            const double keptB = (sectionAfter ? SeamEdgeExtra(*sectionAfter) : 0) + vAfter;
            ShapeSeamEdge(cursor, keptA, keptB, w, 0);
            // ShapeSeamEdge works on this Section's elements, so the cursor is seated afresh
            // before it moves on.
            SeatInSection(cursor, here, false);
        }
        if (cursor.NextSection())
            break;
    }

    // Cleared in a pass of its own after the loop, because shaping one edge still reads the
    // allowances of its neighbours.
    for (int32_t s = 0; s < target->Count(); ++s) {
        if (Section* section = target->SectionAt(s))
            section->allowanceOn = 0;
    }
    target->SetLeads(saved, 0, nullptr);
    island = target;
    RemoveUnused();
    RestartNear(target, start);
    return 0;
}

// ---- through notch shapes ----------------------------------------------------------

int32_t IslandProcessor::BuildSeamNotch(ElementCursor& cursor, double x, Point2D& startPoint,
                                        double& startAngle, Point2D& endPoint, double& endAngle,
                                        double& startEdgeAngle, double& endEdgeAngle, double b)
{
    Section* seam = cursor.CurrentSection();
    Island* owner = cursor.island;
    if (!seam || !owner)
        return 0;
    const double t = SplitSeamTolerance();
    const Point2D sectionFirst = seam->GetStartPoint();
    const Point2D sectionLast = seam->GetEndPoint();
    Section* copy = Section::Clone(*seam);
    if (!copy)
        return 0;
    // The work is done on an offset copy, so the seam itself stays unchanged. The extra t / 10
    // takes the copy slightly deeper than the notch.
    copy->Offset(-(std::fabs(x) + t / 10), true);
    Island probeHolder(Island::Central);
    probeHolder.InsertSection(copy);
    const int32_t head = copy->FindLineOrArc(0, 1);
    const int32_t tail = copy->FindLineOrArc(copy->Count() - 1, -1);
    if (head < 0 || tail < 0)
        return 0;
    Def* firstProbe = copy->ElementAt(head);
    Def* lastProbe = copy->ElementAt(tail);
    // Stored before the probes are extended below, since the end directions must come from the
    // original offset ends.
    const Point2D copyFirst = firstProbe->StartPoint();
    const Point2D copyLast = lastProbe->EndPoint();
    // How far outside a neighbour's own ends a hit may lie: with b = 10 and x = 4 it is 9. When b
    // is smaller than x, such a hit must fall exactly on an end point.
    const double reach = b < x ? 0 : 1.5 * (b - x);

    DynArray<Point2D> points;
    DynArray<double> tangents;
    DynArray<double> allowances;
    // Each pass lengthens straight probes by another x at their outer ends, so a copy too short to
    // reach the contour gets up to five tries. Arcs stay as they are.
    for (int32_t pass = 0; pass < 5 && points.Count() < 2; ++pass) {
        if (IsStraightLine(firstProbe))
            static_cast<LineDef*>(firstProbe)->Extend(x, false);
        if (IsStraightLine(lastProbe))
            static_cast<LineDef*>(lastProbe)->Extend(x, true);
        ElementCursor walk(ContourFilter, owner);
        if (!walk.IsValid())
            break;
        do {
            Def* e = walk.Current();
            // In this do loop, continue jumps to the condition, so the walk still advances.
            if (!e || walk.CurrentSection() == seam || e->HasFlags(SplitSeamMarkerBit))
                continue;
            // When the copy has a single line or arc, it serves both ends and is tested once.
            Def* probes[2] = {firstProbe, lastProbe == firstProbe ? nullptr : lastProbe};
            for (Def* probe : probes) {
                if (!probe)
                    continue;
                Point2D p[2] = {Def::NoPoint(), Def::NoPoint()};
                bool unbounded = false;
                int32_t n = probe->Intersect(*e, &p[0], &p[1], true);
                if (n == 0) {
                    n = probe->Intersect(*e, &p[0], &p[1], false);
                    unbounded = true;
                }
                for (int32_t k = 0; k < n && k < 2; ++k) {
                    // An unbounded hit counts only if it lies on the probe itself and close enough
                    // to an end of the neighbour element, so the neighbour may be prolonged but
                    // the probe may not.
                    if (unbounded &&
                        (probe->DistanceTo(p[k]) > t / 10 ||
                         (p[k].DistanceTo(e->StartPoint()) > reach &&
                          p[k].DistanceTo(e->EndPoint()) > reach)))
                        continue;
                    bool known = false;
                    // Neighbouring elements share their corner and later passes repeat earlier
                    // hits; without this test one corner could be taken for both meeting points.
                    for (int32_t i = 0; i < points.Count() && !known; ++i)
                        known = points.At(i).DistanceTo(p[k]) <= 0.01;
                    if (known)
                        continue;
                    points.InsertAt(p[k], -1);
                    tangents.InsertAt(TangentAt(e, p[k]), -1);
                    allowances.InsertAt(ActiveEdgeAllowance(walk.CurrentSection()), -1);
                }
            }
        } while (!walk.Next());
    }
    if (points.Count() < 2)
        return 0;

    int32_t i0 = 0, i1 = 1;
    // Hits come in contour order, not in seam order. With a single probe this gives the start the
    // hit nearer to the probe's start. Hits after the second are not used.
    if (firstProbe->StartPoint().DistanceTo(points.At(0)) >
        lastProbe->StartPoint().DistanceTo(points.At(1))) {
        i0 = 1;
        i1 = 0;
    }
    startAngle = Direction(copyFirst, sectionFirst);
    endAngle = Direction(copyLast, sectionLast);
    {
        const double phi = AngleApart(startAngle, tangents.At(i0));
        const double c = std::fabs(CosDeg(phi));
        // The neighbour's allowance is measured along the probe, with the cosine held at 0.3 or
        // more: an allowance of 10 at 60 degrees gives 20, at 80 degrees 33.3 instead of 57.6.
        const double amount = allowances.At(i0) / (c > 0.3 ? c : 0.3);
        // After a successful move the probe ends on the neighbour's contour and is shortened by
        // the amount. After a refused one it keeps its old end and is lengthened instead.
        const bool moved = MoveEnd(firstProbe, points.At(i0), false);
        if (IsStraightLine(firstProbe))
            static_cast<LineDef*>(firstProbe)->Extend(moved ? -amount : amount, false);
    }
    {
        const double phi = AngleApart(endAngle, tangents.At(i1));
        const double c = std::fabs(CosDeg(phi));
        const double amount = allowances.At(i1) / (c > 0.3 ? c : 0.3);
        const bool moved = MoveEnd(lastProbe, points.At(i1), true);
        if (IsStraightLine(lastProbe))
            static_cast<LineDef*>(lastProbe)->Extend(moved ? -amount : amount, true);
    }
    startPoint = firstProbe->StartPoint();
    endPoint = lastProbe->EndPoint();
    startEdgeAngle = tangents.At(i0);
    endEdgeAngle = tangents.At(i1);
    return 0;
}

namespace {

// The notch shapes at both ends of a seam: lines from the origin, their
// common box and whether the allowance is to be added to them.
struct SeamShapes
{
    DynPtrArray<Def> startLines{true};
    DynPtrArray<Def> endLines{true};
    Box2D box;
    double startNotchAngle = 90;
    double endNotchAngle = 90;
    int32_t addAllowance = 0;
};

// Start shape (not flipped) and end shape (flipped) of the notch entry for
// the seam's side.
void BuildSeamShapes(IslandProcessor& processor, int32_t notch, int32_t sex, SeamShapes& shapes)
{
    Box2D startBox, endBox;
    double startValue = 0, endValue = 0;
    int32_t startSwitch = 0, endSwitch = 0;
    processor.BuildNotchProfile(startBox, notch, sex, 0, shapes.startLines, startValue,
                                startSwitch);
    processor.BuildNotchProfile(endBox, notch, sex, 1, shapes.endLines, endValue, endSwitch);
    // A box is joined in only if its shape has lines, so an empty shape does not affect the common
    // width.
    if (shapes.startLines.Count() > 0 && shapes.endLines.Count() > 0)
        shapes.box = startBox.Union(endBox);
    else
        shapes.box = shapes.startLines.Count() > 0 ? startBox : endBox;
    shapes.startNotchAngle = startValue;
    shapes.endNotchAngle = endValue;
    // The start shape's switch decides for both ends; the value returned for the end shape is not
    // used.
    shapes.addAllowance = startSwitch != 0 ? 1 : 0;
}

void PlaceShape(DynPtrArray<Def>& lines, double angle, const Point2D& at)
{
    // Rotation must come before the move: the lines are still drawn from the origin, which is the
    // centre of the turn.
    for (int32_t i = 0; i < lines.Count(); ++i) {
        lines.At(i)->Rotate(Point2D(0, 0), angle);
        lines.At(i)->Move(at);
    }
}

// Allowance of a neighbouring Section divided by the sine of the notch
// angle (undivided where the sine vanishes).
double BridgeLength(const Section* neighbour, double notchAngle)
{
    const double sine = SinDeg(notchAngle);
    const double a = RawEdgeAllowance(neighbour);
    // An allowance of 10 gives a bridge of 10 at a notch angle of 90 and of 20 at 30.
    return std::fabs(sine) < 1e-9 ? a : a / sine;
}

// Trims the seam Section (index here) to its placed notch shapes, puts the
// shapes in and bridges to the neighbouring Sections.
void PlaceSeamShapes(ElementCursor& edge, int32_t here, SeamShapes& shapes, const Point2D& G,
                     double angleG, const Point2D& H, double angleH, double edgeG, double edgeH)
{
    Island* island = edge.island;
    Section* seam = island->SectionAt(here);
    PlaceShape(shapes.startLines, angleG, G);
    PlaceShape(shapes.endLines, angleH, H);
    // The far ends of the placed shapes are where the remaining seam has to begin and end. An
    // empty shape makes that the meeting point itself.
    const Point2D startTo = ShapeEnd(shapes.startLines, G);
    const Point2D endTo = ShapeEnd(shapes.endLines, H);
    const int32_t filter = int32_t(IslandProcessor::ContourFilter);

    // Elements from the front are deleted until one accepts the new start. Their slots stay as
    // nulls, so indices remain valid; ApplySeamAllowances removes the empty slots at the end.
    int32_t kept = -1;
    for (int32_t e = 0; e < seam->Count() && kept < 0; ++e) {
        Def*& slot = seam->elements.At(e);
        if (!slot || !island->Passes(here, e, filter))
            continue;
        if (MoveEnd(slot, startTo, false)) {
            kept = e;
        } else {
            delete slot;
            slot = nullptr;
        }
    }
    int32_t lastKept = -1;
    // Trimming from the back stops at the element kept in front. If that one also refuses, it is
    // deleted too and lastKept stays -1.
    for (int32_t e = seam->Count() - 1; kept >= 0 && e >= kept && lastKept < 0; --e) {
        Def*& slot = seam->elements.At(e);
        if (!slot || !island->Passes(here, e, filter))
            continue;
        if (MoveEnd(slot, endTo, true)) {
            lastKept = e;
        } else {
            delete slot;
            slot = nullptr;
        }
    }
    island->ClearBoxCache(1);
    // A seam trimmed away entirely leaves its neighbours alone.
    if (lastKept < 0)
        return;

    ElementCursor before(edge);
    SeatInSection(before, here, false);
    before.Prev();
    Section* sectionBefore = before.CurrentSection();
    ElementCursor after(edge);
    SeatInSection(after, here, true);
    after.Next();
    Section* sectionAfter = after.CurrentSection();

    // The start shape already runs from G to the seam, so its lines go in front in their own
    // order.
    for (int32_t i = 0; i < shapes.startLines.Count(); ++i)
        seam->elements.InsertAt(shapes.startLines.At(i), i);
    // The seam now holds these pointers, so the list must let go of them without deleting the
    // lines. The same applies to the end shape.
    shapes.startLines.RemoveRange(0, shapes.startLines.Count(), false);
    // The end shape is drawn from H towards the seam but the contour runs the other way, so its
    // lines are taken last to first and each is reversed.
    for (int32_t i = shapes.endLines.Count() - 1; i >= 0; --i) {
        Def* line = shapes.endLines.At(i);
        line->Reverse();
        seam->InsertElement(line);
    }
    shapes.endLines.RemoveRange(0, shapes.endLines.Count(), false);

    const double q = shapes.startNotchAngle;
    if (sectionBefore && sectionBefore != seam) {
        const double alpha = NormaliseAngle(edgeG - 180 - q);
        const Point2D s0 = G.PolarOffset(BridgeLength(sectionBefore, q), alpha);
        // Inserted at index 0 after the start shape, so the contour passes s0, G and then the
        // notch lines.
        if (LineDef* bridge = new (std::nothrow) LineDef(s0, G))
            seam->elements.InsertAt(bridge, 0);
        const int32_t s = before.sectionIndex;
        const int32_t guard = sectionBefore->Count();
        // The neighbour is cut back to the bridge's outer end: elements that refuse the new end
        // are removed one by one. The walk stops on leaving the Section, and the guard limits it
        // to the number of elements present at the start.
        for (int32_t k = 0; k < guard && before.sectionIndex == s; ++k) {
            Def* d = before.Current();
            if (!d || MoveEnd(d, s0, true))
                break;
            before.ReplaceCurrent(nullptr, 1);
            before.Prev();
        }
    }
    if (sectionAfter && sectionAfter != seam) {
        const double beta = NormaliseAngle(edgeH + shapes.endNotchAngle);
        const Point2D t0 = H.PolarOffset(BridgeLength(sectionAfter, q), beta);
        if (LineDef* bridge = new (std::nothrow) LineDef(H, t0))
            seam->InsertElement(bridge);
        const int32_t s = after.sectionIndex;
        const int32_t guard = sectionAfter->Count();
        for (int32_t k = 0; k < guard && after.sectionIndex == s; ++k) {
            Def* d = after.Current();
            if (!d || MoveEnd(d, t0, false))
                break;
            after.ReplaceCurrent(nullptr, 1);
            after.Next();
        }
    }
    island->ClearBoxCache(1);
}

} // namespace

// Offsets each seam by its allowance and, where it has an oversize with a known notch entry, fits
// notch shapes to both ends. For each seam the order is fixed: clean the ends, offset, build
// shapes, find meeting points, place. Clean-up and joining wait until the round is complete,
// because trimming leaves empty slots and open junctions.
int32_t IslandProcessor::ApplySeamAllowances(Island* target)
{
    if (!target)
        return 0;
    island = target;
    LeadsInfo saved;
    saved.Copy(target->leads);
    target->ResetLeads();
    ElementCursor cursor(ContourFilter, target);
    const int32_t limit = 2 * cursor.Count();
    for (int32_t step = 0; step < limit && cursor.IsValid(); ++step) {
        const int32_t here = cursor.sectionIndex;
        Section* seam = cursor.CurrentSection();
        double A = ActiveEdgeAllowance(seam);
        if (seam->HasSeam() && A > 0) {
            ElementCursor edge(cursor);
            if (SeatInSection(edge, here, false))
                DropMarkersAndRejoin(edge, 0);
            if (SeatInSection(edge, here, true))
                DropMarkersAndRejoin(edge, 1);
            seam->Offset(A, false);
            seam->allowanceOn = 0;

            SeamShapes shapes;
            double width = 0;
            if (const OversizeStruct* oversize = OversizeOf(seam)) {
                // Tilt of the oversize side from the perpendicular: an angle of 60 gives 30.
                const double tau = 90 - OversizeAngle(seam, oversize);
                if (VokDatabase::Get()->notches.GetNotch(oversize->notch, true)) {
                    BuildSeamShapes(*this, oversize->notch, seam->GetJoinSide(), shapes);
                    // Uses the allowance before it is stretched by the tilt further down. Without
                    // a notch entry the width stays 0 and the seam is just offset.
                    width = shapes.box.Width() + (shapes.addAllowance ? A : 0);
                }
                Point2D G(Def::NoPoint()), H(Def::NoPoint());
                double angleG = 0, angleH = 0, edgeG = 0, edgeH = 0;
                if (width != 0) {
                    // BuildSeamNotch also needs the unstretched A, so it must run before the
                    // division. If it is skipped or finds too few hits, G and H remain no-points.
                    if (width > 1e-4 && SeatInSection(edge, here, false))
                        BuildSeamNotch(edge, width, G, angleG, H, angleH, edgeG, edgeH, A);
                    const double c = std::fabs(CosDeg(tau));
                    // The slanted leg must be longer to cover the same depth: A = 10 with a tilt
                    // of 60 becomes 20. The lower limit 0.3 keeps steep tilts finite.
                    A /= c > 0.3 ? c : 0.3;
                    if (shapes.addAllowance) {
                        // The legs take opposite tilts, making the two ends mirror each other.
                        // They are added before placing, so the seam is trimmed to the ends of the
                        // legs.
                        AppendLeg(shapes.startLines, A, -tau);
                        AppendLeg(shapes.endLines, A, tau);
                    }
                }
                // Without both meeting points the shapes have no place.
                if (width != 0 && !Def::IsNoPoint(G) && !Def::IsNoPoint(H))
                    PlaceSeamShapes(edge, here, shapes, G, angleG, H, angleH, edgeG, edgeH);
            }
        }
        // If no element of the seam is left to stand on, the index is still set back, so that
        // NextSection goes on from this Section.
        if (!SeatInSection(cursor, here, false))
            cursor.sectionIndex = here;
        if (cursor.NextSection())
            break;
    }

    // Null slots go first, then short elements, and the junctions are joined last on the elements
    // that remain.
    target->RemoveEmptySlots(1);
    for (int32_t s = 0; s < target->Count(); ++s) {
        if (Section* section = target->SectionAt(s))
            section->RemoveShortElements(nullptr);
    }
    ElementCursor joins(ContourFilter, target);
    if (joins.IsValid())
        JoinJunctions(joins, 1, nullptr, 0, 0);
    target->ClearBoxCache(1);
    target->SetLeads(saved, 0, nullptr);
    return 0;
}
