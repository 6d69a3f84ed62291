// Seam notches, C-notch pairs and the smaller notch steps of IslandProcessor.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"
#include "core/VokMath.h"
#include "database/CNotchInfo.h"
#include "database/SeamInfo.h"
#include "database/TakeOffInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/SeamNotchDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// Works notches into an Island's contour by cutting back the elements beside them and inserting
// lines, offset pieces, V-notches or a whole new Section. The methods find their place with
// ElementCursors whose filter flags decide which kinds of element a walk sees, so changing the
// flags changes what gets counted or deleted. Deleted elements leave empty slots, which keeps
// other cursors usable while a walk goes on. Loops run to a counted limit because a walk round the
// contour need not end by itself.
const uint32_t NotchDroppedBit = Def::FlagInvalid;
// Chord aimed at when overlapping seam edges are cut back, without nesting options.
const double DefaultOverlapChord = 10.0;

// Null is accepted and answers false, so results of a walk can be passed in directly.
bool SeamNotchIsLineOrArc(const Def* e)
{
    return e && (e->kind == Def::KindLine || e->kind == Def::KindArc);
}

// The seam or connector allowance of a Section, switch ignored, no own value.
double PlainAllowance(const Section* section)
{
    return section ? section->GetEdgeAllowance(false, 0) : 0;
}

// A V-notch with the take-off options' default size.
VNotchDef* SeamNotchDefaultVNotch()
{
    const TakeOffInfo& options = VokDatabase::Get()->takeOff;
    return new (std::nothrow) VNotchDef(options.markerNotch1a, options.markerNotch1b, 1, 1, 0);
}

// Empties the slot under the cursor (the element is deleted); other cursors
// keep their positions.
void ClearSlot(ElementCursor& cursor)
{
    cursor.ReplaceCurrent(nullptr, 1);
}

// The offset start or end of an element, from a copy.
Point2D OffsetEnd(const Def* e, double distance, bool atEnd)
{
    // The element itself stays unmoved. If no copy can be made, its plain end point is returned.
    Def* copy = e->Clone();
    if (!copy)
        return atEnd ? e->EndPoint() : e->StartPoint();
    copy->Offset(distance);
    Point2D p = atEnd ? copy->EndPoint() : copy->StartPoint();
    delete copy;
    return p;
}

// Steps from a notch to the next element that is not a V-notch, deleting the
// V-notches met; the element reached or null.
Def* StepPastVNotches(ElementCursor& walk, bool forward)
{
    // The first step comes before the first test, so the notch the walk starts from is not
    // deleted. The limit ends a walk that meets nothing but V-notches.
    const int32_t limit = walk.TotalElements() + 1;
    for (int32_t i = 0; i < limit; ++i) {
        if (forward)
            walk.Next();
        else
            walk.Prev();
        Def* e = walk.Current();
        if (!e)
            return nullptr;
        if (e->kind != Def::KindVNotch)
            return e;
        ClearSlot(walk);
    }
    return nullptr;
}

// The number of elements that a walk with the cursor's filter visits.
int32_t CountWalk(const ElementCursor& from)
{
    // Counts from the first element, wherever the given cursor stands, and gives 0 if nothing
    // passes the filter. Callers that insert elements while looping have to allow for them in this
    // number.
    ElementCursor walk(from);
    walk.ToFirst();
    if (!walk.IsValid())
        return 0;
    int32_t n = 1;
    while (!walk.Next())
        ++n;
    return n;
}

// The cursor placed on the element; false when it is not in the Island.
bool SeamNotchPlaceOn(ElementCursor& cursor, const Def* element)
{
    int32_t e = 0, s = 0;
    if (!element || !cursor.FindElement(element, e, s))
        return false;
    // The indexes are changed before the validity test, so a false result can leave the cursor
    // moved. When the element is not found, the cursor keeps its place.
    cursor.sectionIndex = s;
    cursor.elementIndex = e;
    return cursor.IsValid();
}

double SeamNotchConnectorValue(const Section* section)
{
    return section && section->HasConnector() ? section->GetConnectorFirstAllowance() : 0;
}

} // namespace

// ---- seam notches ------------------------------------------------------------------

int32_t IslandProcessor::ApplySeamNotch(Def* notch, ElementCursor& cursor, double tolerance)
{
    // The result is 0 on every path; the effect is in the contour. A positive size raises a
    // stretch on both sides of the notch by the allowance, a negative one cuts back edges that
    // overlap.
    if (!notch || notch->kind != Def::KindSeamNotch || !cursor.IsValid())
        return 0;
    SeamNotchDef* seamNotch = static_cast<SeamNotchDef*>(notch);
    // Switched off before any of the later checks, so the notch stays off even if the contour
    // cannot be changed.
    seamNotch->enabled = 0;
    const double a = seamNotch->size;
    if (a == 0)
        return 0;

    ElementCursor at(cursor);
    at.flags = ContourWithNotchesFilter;
    if (!SeamNotchPlaceOn(at, notch))
        return 0;
    // V-notches on both sides are deleted during this search, including when one of the later
    // checks gives up.
    ElementCursor forward(at);
    Def* b = StepPastVNotches(forward, true);
    if (!SeamNotchIsLineOrArc(b))
        return 0;
    ElementCursor backward(at);
    Def* elementA = StepPastVNotches(backward, false);
    // On a contour with a single other element both walks arrive at the same one, which cannot be
    // cut on both sides.
    if (!SeamNotchIsLineOrArc(elementA) || elementA == b)
        return 0;
    Section* notchSection = at.CurrentSection();

    if (a > 0) {
        // With a path length of 100 and a size of 20, the first piece is the stretch from 80 to
        // 100 of the edge before, the second the stretch from 0 to 20 of the edge after. Both are
        // checked before anything in the contour changes.
        Def* first = elementA->PieceAtDistance(elementA->PathLength() - a, false);
        Def* second = b->PieceAtDistance(a, true);
        if (!first || !second || first->PathLength() < tolerance ||
            second->PathLength() < tolerance) {
            delete first;
            delete second;
            return 0;
        }
        const double f = PlainAllowance(notchSection);
        // The edges are cut at the piece ends before the pieces are offset, since those ends then
        // move away from the edge.
        elementA->SetEndPoint(first->StartPoint());
        b->SetStartPoint(second->EndPoint());
        first->Offset(-f);
        second->Offset(-f);
        ElementCursor insert(at);
        insert.flags = 0;
        // Each insertion goes in before the notch, so the calls are in contour order: out to the
        // offset, along both pieces, and back to the edge.
        insert.InsertAt(new LineDef(elementA->EndPoint(), first->StartPoint()), 0);
        insert.InsertAt(first, 0);
        insert.InsertAt(second, 0);
        insert.InsertAt(new LineDef(second->EndPoint(), b->StartPoint()), 0);
        // A size of 0 makes a second call return early, so the allowance is not added twice.
        seamNotch->size = 0;
        return 0;
    }

    // The edges overlap: cut both back to a chord of the nesting distance.
    Point2D x1(Def::NoValue, Def::NoValue), x2(Def::NoValue, Def::NoValue);
    if (elementA->Intersect(*b, &x1, &x2, true) < 1)
        return 0;
    const double t = Def::LengthTolerance();
    const double v = DefaultOverlapChord;
    Point2D l(x1), m(x1);
    ElementCursor d(forward), e(backward);
    d.flags = ContourFilter;
    e.flags = ContourFilter;
    // Remembers whether both cursors share a Section; if the search below changes that, the cut is
    // abandoned before the contour is touched.
    const bool sameBefore = d.sectionIndex == e.sectionIndex;
    double step = v, distance = 0, previous = -1;
    // Moves one point forwards and one backwards from the crossing until their distance is about
    // v. The step turns and halves when the target is passed: for straight edges at a right angle
    // the distances run 14.1, 7.1, 10.6 and so on. While both distances stay below v, a step
    // smaller than what is missing is doubled. After 20 rounds the last points are used.
    for (int32_t i = 0; i < 20; ++i) {
        if (distance > v - 10 * t && distance < v + 10 * t)
            break;
        // The start value of -1 keeps the first round from being taken for a change of side.
        if (previous >= 0 && (previous - v) * (distance - v) < 0)
            step = -step / 2;
        else if (previous > 0 && previous < v && distance < v && step < v - distance)
            step *= 2;
        d.WalkAlong(step, l, 0);
        e.WalkAlong(-step, m, 0);
        previous = distance;
        distance = l.DistanceTo(m);
    }
    if ((d.sectionIndex == e.sectionIndex) != sameBefore)
        return 0;
    Def* underE = e.Current();
    Def* underD = d.Current();
    if (!underE || !underD)
        return 0;
    Point2D cutM(m), cutL(l);
    // These are the parts between the cuts and the old corner. Both must exist before the edges
    // are shortened, or nothing is changed.
    Def* p = underE->PieceAt(cutM, false);
    Def* q = underD->PieceAt(cutL, true);
    if (!p || !q) {
        delete p;
        delete q;
        return 0;
    }
    underE->SetEndPoint(cutM);
    underD->SetStartPoint(cutL);
    const double allowanceD = PlainAllowance(d.CurrentSection());
    q->Offset(-allowanceD);
    // The piece goes in first and the line back to the edge after it, both in front of d's
    // element.
    d.InsertAt(q, 0);
    d.InsertAt(new LineDef(q->EndPoint(), cutL), 0);
    // d still stands on its element: back over the join line and q
    SeamNotchPlaceOn(d, q);
    d.Prev();
    if (d.IsOtherPosition(e)) {
        ElementCursor run(e);
        const int32_t limit = run.TotalElements() + 1;
        for (int32_t i = 0; i < limit; ++i) {
            // The step comes first, so the shortened element under e is not offset, while the one
            // under d still is.
            run.Next();
            Def* element = run.Current();
            if (element)
                element->Offset(-PlainAllowance(run.CurrentSection()));
            if (run.IsSamePosition(d))
                break;
        }
    }
    SeamNotchPlaceOn(d, q);
    p->Offset(-PlainAllowance(d.CurrentSection()));
    // Standing on q, this puts the outgoing line and p before it. With nothing between the cut
    // edges the order is line, p, q, line.
    d.InsertAt(new LineDef(cutM, p->StartPoint()), 0);
    d.InsertAt(p, 0);
    return 0;
}

// ---- C-notch pairs -----------------------------------------------------------------

int32_t IslandProcessor::IsCNotchPair(Def* s, Def* t)
{
    if (!s || !t || s->kind != Def::KindCNotch || t->kind != Def::KindCNotch)
        return 0;
    // Just the first notch has to be active. PairCNotches uses this when it clears the second
    // one's flag, which keeps that notch from opening another pair.
    return static_cast<CNotchDef*>(s)->active ? 1 : 0;
}

// Looks at each notch with its direct successor and decides whether the pair keeps its own cut or
// is replaced by lines to the offset corner. It works on a copy, so the caller's cursor does not
// move.
void IslandProcessor::PairCNotches(ElementCursor& cursor)
{
    ElementCursor walk(cursor);
    walk.flags = ContourWithNotchesFilter;
    if (!walk.IsValid() && walk.Next())
        return;
    if (!walk.IsValid())
        return;
    int32_t n = CountWalk(walk);
    const double angleTolerance = Def::AngleTolerance();
    const int32_t switchOff = VokDatabase::Get()->takeOff.markerNotchSide == 0;
    for (int32_t i = 0; i < n; ++i, walk.Next()) {
        ElementCursor next(walk);
        next.Next();
        Def* sDef = walk.Current();
        Def* tDef = next.Current();
        // The second test covers a walk with one element, where the successor is the element
        // itself.
        if (!IsCNotchPair(sDef, tDef) || sDef == tDef)
            continue;
        CNotchDef* s = static_cast<CNotchDef*>(sDef);
        CNotchDef* t = static_cast<CNotchDef*>(tDef);
        CNotchInfo* sEntry = s->NotchDefinition(&walk);
        CNotchInfo* tEntry = t->NotchDefinition(&next);
        if (!sEntry || !tEntry || !s->linked || !t->linked)
            continue;

        // These cursors skip notches, so r and u are the real edges on either side of the pair.
        ElementCursor before(walk), after(next);
        before.flags = ContourFilter;
        after.flags = ContourFilter;
        before.Prev();
        after.Next();
        Def* r = before.Current();
        Def* u = after.Current();
        if (!r || !u)
            continue;
        // Later settings override earlier ones: the kerf replaces the general offset, and in
        // allowance mode the Section's active allowance replaces both.
        double b = offsetDistance;
        if (kerfMode)
            b = SectionKerf(*before.CurrentSection());
        if (allowanceMode)
            b = before.CurrentSection()->GetActiveEdgeAllowance(true, 0);
        const Point2D p0 = OffsetEnd(r, -b, true);
        const double e = r->TurnAngleTo(u, true);

        // Edges that run on almost straight need no corner treatment; a tenth of the angle
        // tolerance decides.
        if (std::fabs(e - 180) > angleTolerance / 10) {
            if (e < 180) {
                if (b != 0) {
                    Point2D c1(Def::NoValue, Def::NoValue), c2(Def::NoValue, Def::NoValue);
                    const int32_t crossings = r->Intersect(*u, &c1, &c2, true);
                    if (crossings > 0) {
                        // With two crossings the one nearer the end of r is taken, so no more of
                        // the edge is lost than needed.
                        if (crossings > 1 && c2.DistanceTo(r->EndPoint()) <
                                                 c1.DistanceTo(r->EndPoint()))
                            c1.Assign(c2);
                        r->SetEndPoint(c1);
                        u->SetStartPoint(c1);
                    }
                    if (switchOff) {
                        // One line goes before the second notch and the other after the first,
                        // giving first notch, line to p0, line from p0, second notch.
                        next.InsertAt(new LineDef(p0, u->StartPoint()), 0);
                        walk.InsertAt(new LineDef(r->EndPoint(), p0), 1);
                        // The walk still has to pass the two new lines, so without this the last
                        // elements of the contour would not be reached.
                        n += 2;
                        s->active = 0;
                        t->active = 0;
                    }
                }
            } else {
                int32_t lines = 0;
                Point2D end;
                sEntry->ProfileEnd(end, nullptr, s->sex);
                LineDef* first = nullptr;
                // A notch that brings its own cut facing and ends at a positive X stays active and
                // sets the switch for its sex; otherwise it is switched off and a line takes its
                // place. The second notch is judged separately, so one pair can mix both.
                if (sEntry->HasCutFacing(s->sex) && end.X() > 0) {
                    (s->sex == CNotchDef::Female ? femaleNotchSwitch : maleNotchSwitch) = 1;
                } else {
                    s->active = 0;
                    first = new LineDef(r->EndPoint(), p0);
                    ++lines;
                }
                tEntry->ProfileEnd(end, nullptr, t->sex);
                if (tEntry->HasCutFacing(t->sex) && end.X() > 0) {
                    (t->sex == CNotchDef::Male ? maleNotchSwitch : femaleNotchSwitch) = 1;
                } else {
                    t->active = 0;
                    next.InsertAt(new LineDef(p0, u->StartPoint()), 0);
                    ++lines;
                }
                // With no offset and both notches replaced, p0 is the corner itself, and a V-notch
                // goes in before the second notch.
                if (lines == 2 && b == 0) {
                    next.InsertAt(SeamNotchDefaultVNotch(), 0);
                    ++lines;
                }
                if (first)
                    walk.InsertAt(first, 1);
                n += lines;
            }
        }
        // Clears the second notch so that it cannot act as the first of the next pair: in a row of
        // three, the middle one is used once.
        if (sEntry->IsBothSides() && tEntry->IsBothSides())
            t->active = 0;
    }
}

// Turns the relative steps of a notch entry into connected lines from (0, 0) and the box around
// them. Steps (5, 0) and (0, 3) give lines ending at (5, 0) and (5, 3); flipped, the second ends
// at (5, -3). An unknown entry leaves box and lines empty, and value and profileSwitch as the
// caller set them.
Box2D& IslandProcessor::BuildNotchProfile(Box2D& box, int32_t entryIndex, int32_t sex,
                                          int32_t flip, DynPtrArray<Def>& lines, double& value,
                                          int32_t& profileSwitch)
{
    box.Clear();
    // Passing Owns() deletes the old elements if this array owns them and otherwise just removes
    // them.
    lines.RemoveRange(0, lines.Count(), lines.Owns());
    CNotchInfo* entry = VokDatabase::Get()->notches.GetNotch(entryIndex, true);
    if (!entry)
        return box;
    Point2D at(0, 0);
    for (int32_t i = 0; i < entry->StepCount(sex); ++i) {
        const Point2D& step = entry->StepAt(i, sex);
        const Point2D to(at.X() + step.X(), flip ? at.Y() - step.Y() : at.Y() + step.Y());
        lines.InsertAt(new LineDef(at, to), -1);
        box.Include(at);
        box.Include(to);
        at.Assign(to);
    }
    value = entry->AngleOf(sex);
    profileSwitch = entry->IsCutFacing(sex) ? 1 : 0;
    return box;
}

// Deletes whole elements along the seam until the length is used up and keeps the one that reaches
// it. For a length of 10 and elements of 4, 3 and 6 the sums are 4, 7 and 13, so two go and the
// third stays. The result is 0 throughout and the caller's cursor is not moved.
int32_t IslandProcessor::TrimAlongSeam(ElementCursor& cursor, double length, int32_t backwards)
{
    ElementCursor walk(cursor);
    walk.flags = ContourFilter;
    if (!walk.IsValid()) {
        if (backwards)
            walk.Prev();
        else
            walk.Next();
    } else if (backwards) {
        // A valid cursor going backwards starts with the element before it, while going forwards
        // its own element is the first.
        walk.Prev();
    }
    Def* e = walk.Current();
    if (!e)
        return 0;
    double sum = e->PathLength();
    // From here the walk also stops on V-notches, so those along the removed stretch are deleted
    // as well. They add nothing to the length.
    walk.flags = ContourFilter & ~uint32_t(ElementCursor::SkipVNotches);
    // Five elements at most are removed, and a Section without a seam ends the trimming early.
    for (int32_t i = 0; i < 5 && sum < length; ++i) {
        Section* section = walk.CurrentSection();
        if (!section || !section->HasSeam())
            break;
        ClearSlot(walk);
        if (backwards)
            walk.Prev();
        else
            walk.Next();
        e = walk.Current();
        if (!e)
            break;
        if (e->kind != Def::KindVNotch)
            sum += e->PathLength();
    }
    return 0;
}

// Connects A's end to B's start by way of B's offset start point. Both values positive give two
// lines, a alone gives one because the offset point is then B's start, and b alone gives just the
// second. The result is 1 if something was inserted, else -1, and the cursor ends on the last new
// line.
int32_t IslandProcessor::InsertNotchBridges(ElementCursor& cursor, double a, double b,
                                            Def* elementA, Def* elementB)
{
    if (!SeamNotchIsLineOrArc(elementA) || !elementB)
        return -1;
    const Point2D q = OffsetEnd(elementB, -b, false);
    int32_t inserted = 0;
    if (a > 0) {
        if (b < 0)
            return -1;
        LineDef* line = new LineDef(elementA->EndPoint(), q);
        cursor.InsertAt(line, 1);
        // The cursor moves onto the new line so that the second one is inserted behind it.
        SeamNotchPlaceOn(cursor, line);
        inserted = 1;
    }
    if (b > 0 && a >= 0) {
        LineDef* line = new LineDef(q, elementB->StartPoint());
        cursor.InsertAt(line, 1);
        SeamNotchPlaceOn(cursor, line);
        inserted = 1;
    }
    return inserted ? 1 : -1;
}

// Places a V-notch between two neighbouring C-notches that want a marker, then removes V-notches
// already flagged as dropped. It works with the caller's own cursor, whose flags and position are
// changed afterwards.
void IslandProcessor::InsertCNotchVNotches(ElementCursor& cursor)
{
    cursor.SetFlags(PathFilter);
    cursor.SetSkipCNotches(0);
    cursor.SetSkipVNotches(0);
    if (!cursor.IsValid())
        return;
    int32_t n = CountWalk(cursor);
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i, cursor.Next()) {
        Def* e = cursor.Current();
        if (!e || e->kind != Def::KindCNotch) {
            // Any other element breaks the run, whereas a C-notch without an entry or a wanted
            // marker is passed over and leaves the count as it is.
            k = 0;
            continue;
        }
        CNotchDef* notch = static_cast<CNotchDef*>(e);
        CNotchInfo* entry = notch->NotchDefinition(&cursor);
        if (!entry)
            continue;
        const int32_t facing = notch->sex == CNotchDef::Male ? 0 : 1;
        if (!entry->WantsMarker(SeamNotchConnectorValue(cursor.CurrentSection()), 1 - facing))
            continue;
        if (++k == 2) {
            // The marker goes in before the second notch, behind the cursor, so n need not grow.
            // The count restarts, and four such notches in a row get two markers.
            cursor.InsertAt(SeamNotchDefaultVNotch(), 0);
            k = 0;
        }
    }

    // The second round has its own filter and count, because the first changed both the flags and
    // the number of elements.
    cursor.SetFlags(PathFilter);
    cursor.SetSkipVNotches(0);
    if (!cursor.IsValid() && cursor.Next())
        return;
    n = CountWalk(cursor);
    for (int32_t i = 0; i < n; ++i, cursor.Next()) {
        Def* e = cursor.Current();
        if (e && e->kind == Def::KindVNotch && e->HasFlags(NotchDroppedBit))
            ClearSlot(cursor);
    }
}

// ---- notch Sections at convex corners ------------------------------------------------

int32_t IslandProcessor::InsertNotchSection(int32_t entryNumber, ElementCursor& cursor,
                                            Point2D& point)
{
    // The result is 0 on every path. A missing entry is allowed: the new Section then consists of
    // the long closing line alone.
    CNotchInfo* entry = VokDatabase::Get()->notches.GetNotch(entryNumber, true);
    if (!cursor.IsValid() || !cursor.Current())
        return 0;
    Island* held = cursor.island;
    ElementCursor k(ContourFilter, held);
    if (held->NearestElement(point, k, 0, ContourFilter) == Def::NoValue || !k.IsValid())
        return 0;
    k.flags = ContourFilter;
    // From here the caller's cursor stands on the contour element nearest the point, whatever it
    // held before.
    cursor.Assign(k);
    Section* s = k.CurrentSection();
    Def* element = k.Current();
    const int32_t c = s->GetJoinSide();
    // Decides which end of the Section is being worked on; equal distances count as the end. It
    // mirrors the steps, the walking direction and the place of the new Section below.
    const bool startCase =
        point.DistanceTo(s->GetStartPoint()) < point.DistanceTo(s->GetEndPoint());

    ElementCursor before(k), after(k);
    before.Prev();
    after.Next();
    if (!before.Current() || !after.Current())
        return 0;
    const bool outer = held->cutSide == Island::Outer;
    const double corner = startCase ? before.Current()->TurnAngleTo(element, outer)
                                    : element->TurnAngleTo(after.Current(), outer);
    // Corners that turn by less than 190 are left alone, and nothing has been changed up to this
    // point.
    if (corner < 190)
        return 0;

    Section* notchSection = new Section(*s);
    // Direction and corner angle are read before the element is cut at the point. The profile is
    // built unrotated first and turned by this angle later.
    const double g = NormaliseAngle((startCase ? element->StartDirection()
                                               : element->EndDirection()) + 180);
    if (startCase)
        element->SetStartPoint(point);
    else
        element->SetEndPoint(point);

    double m = 0;
    if (entry) {
        if (entry->IsCutFacing(c == 0 ? 0 : 1)) {
            const double a = s->GetEdgeAllowance(false, 0);
            double w = 0;
            const SeamInfo* seam = s->GetSeamInfo();
            if (s->HasSeam() && seam->HasOversize()) {
                double t = c != 0 ? seam->oversize->angleSide0 : seam->oversize->angleSide1;
                // Angles below 45 count as 45, which limits the slant to the allowance itself. For
                // an allowance of 10, both 30 and 45 give a shift of 10, while 60 gives about 5.8;
                // from 90 up the line is not slanted.
                if (t < 45)
                    t = 45;
                if (t < 90) {
                    w = a / TanDeg(t);
                    if (!startCase)
                        w = -w;
                    // The foot is moved back by the shift so that the slanted line ends straight
                    // above the original point. This changes the caller's point as well.
                    point = Point2D(point.X() - w, point.Y());
                }
            }
            notchSection->InsertElement(
                new LineDef(point, Point2D(point.X() + w, point.Y() + a)), -1);
        }
        Point2D q = notchSection->Count() > 0
            ? notchSection->ElementAt(notchSection->Count() - 1)->EndPoint()
            : point;
        // Mirrors the X part of the steps, since the profile runs the other way at the Section's
        // end.
        const double u = startCase ? 1 : -1;
        for (int32_t i = 0; i < entry->StepCount(c); ++i) {
            const Point2D& step = entry->StepAt(i, c);
            const Point2D to(q.X() + u * step.X(), q.Y() + step.Y());
            notchSection->InsertElement(new LineDef(q, to), -1);
            q.Assign(to);
        }
        if (startCase) {
            m = NormaliseAngle(before.Current()->EndDirection() - entry->AngleOf(c));
            k.Prev();
        } else {
            m = NormaliseAngle(after.Current()->StartDirection() + entry->AngleOf(c));
            k.Next();
        }
        cursor.Assign(k);
    }

    // At the start the new Section comes before the edge and must run towards it, but it was built
    // leading away from it.
    if (startCase)
        notchSection->ReverseRange(0, notchSection->Count() - 1);
    for (int32_t i = 0; i < notchSection->Count(); ++i)
        notchSection->ElementAt(i)->Rotate(point, g);
    // m is a direction in the contour's own coordinates, so this line is added after the rotation.
    // Its length of 1000 is meant to reach the contour; the part beyond the join is cut off below.
    const Point2D reach(1000 * CosDeg(m), 1000 * SinDeg(m));
    if (startCase) {
        const Point2D first = notchSection->Count() > 0
            ? notchSection->ElementAt(0)->StartPoint() : point;
        notchSection->InsertElement(new LineDef(first - reach, first), 0);
    } else {
        const Point2D last = notchSection->Count() > 0
            ? notchSection->ElementAt(notchSection->Count() - 1)->EndPoint() : point;
        notchSection->InsertElement(new LineDef(last, last + reach), -1);
    }

    // Cut the new Section against the contour beyond the corner.
    const int32_t n = notchSection->Count();
    const Point2D atPoint = startCase ? notchSection->ElementAt(n - 1)->EndPoint()
                                      : notchSection->ElementAt(0)->StartPoint();
    ElementCursor e(ContourFilter, held);
    held->NearestElement(atPoint, e, 0, ContourFilter);
    e.flags = ContourFilter;
    ElementCursor h(e);
    Point2D x;
    bool joined = false;
    for (int32_t step = 0; step < 100000 && !joined; ++step) {
        Def* contour = h.Current();
        if (!contour)
            break;
        for (int32_t j = 0; j < n && !joined; ++j) {
            // The lines are tried from the corner outwards: with four of them the order is 3, 2,
            // 1, 0 at the start and 0, 1, 2, 3 at the end.
            const int32_t index = startCase ? n - 1 - j : j;
            Def* line = notchSection->ElementAt(index);
            Point2D p1(Def::NoValue, Def::NoValue), p2(Def::NoValue, Def::NoValue);
            const int32_t found = line->Intersect(*contour, &p1, &p2, true);
            if (found < 1)
                continue;
            if (found > 1) {
                if (startCase)
                    PickNearerPoint(p1, p2, contour->StartPoint(), line->EndPoint());
                else
                    PickNearerPoint(p1, p2, line->StartPoint(), contour->EndPoint());
            }
            x.Assign(p1);
            if (startCase) {
                line->SetStartPoint(x);
                contour->SetEndPoint(x);
            } else {
                Point2D hEnd = contour->EndPoint(), jStart = line->StartPoint();
                hEnd.SetTolerance(0.01);
                jStart.SetTolerance(0.01);
                // In the end case a contact at the end of the contour element or the start of the
                // line does not count as a join, because the new Section touches the contour at
                // the corner anyway.
                if (hEnd.Equals(x) || jStart.Equals(x))
                    continue;
                line->SetEndPoint(x);
                contour->SetStartPoint(x);
            }
            // The part of the new Section beyond the join goes.
            if (startCase) {
                // Both loops run from the high index down, so a removal does not shift the ones
                // still to come.
                for (int32_t i = index - 1; i >= 0; --i)
                    delete notchSection->elements.RemoveAt(i, false);
            } else {
                for (int32_t i = notchSection->Count() - 1; i > index; --i)
                    delete notchSection->elements.RemoveAt(i, false);
            }
            joined = true;
        }
        if (!joined) {
            if (startCase)
                h.Prev();
            else
                h.Next();
        }
    }
    if (!joined) {
        // The Island has not taken the new Section over yet, so it is still owned here.
        delete notchSection;
        return 0;
    }

    // The contour between the corner and the join point is cut away.
    ElementCursor b(ContourFilter, held);
    held->NearestElement(x, b, 0, ContourFilter);
    b.flags = ContourFilter;
    // Kept as a pointer because removing empty slots can shift the indexes that e holds.
    Section* anchorSection = e.CurrentSection();
    if (b.IsOtherPosition(e)) {
        // The walk goes from the join point back towards e and starts one further on, so neither
        // the element cut at the join nor the one under e is deleted.
        if (startCase)
            b.Next();
        else
            b.Prev();
        for (int32_t i = 0; i <= 100000 && b.IsOtherPosition(e); ++i) {
            ClearSlot(b);
            if (startCase)
                b.Next();
            else
                b.Prev();
        }
    }
    held->RemoveEmptySlots(1);
    int32_t at = held->Count();
    for (int32_t i = 0; i < held->Count(); ++i) {
        if (held->SectionAt(i) == anchorSection) {
            // At the start the new Section goes before the one at the corner, at the end behind
            // it. If that Section is not found, the new one goes last.
            at = startCase ? i : i + 1;
            break;
        }
    }
    held->InsertSection(notchSection, at);
    held->ClearBoxCache(1);
    return 0;
}
