// IslandProcessor: steps where Sections of different allowances meet, chamfers
// at allowance changes, seam edges moved out between kept end pieces, and the
// splitting and rejoining of single-piece seam Sections.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// Shapes the contour where neighbouring Sections need different allowances, by trimming end
// elements, inserting short connecting lines or offsetting an edge between two kept end pieces.
// Positions pass between the methods as ElementCursors, so a method that splits or searches also
// tells its caller where to go on through the cursor it was given. SplitSeamSections breaks seam
// Sections down to single contour elements, and JoinSeamSections closes gaps between seam Sections
// that run on in a straight line. Elements passed over in the search for a crossing are marked
// with a flag here, not deleted.
const uint32_t SeamEdgeDroppedBit = Def::FlagInvalid;
const int32_t JointPointType = 8;

// Seam or connector allowance of the entry plus the Section's own value,
// whether or not the allowance switch is on.
double RawAllowance(const Section* section)
{
    return section ? section->GetEdgeAllowance(true, 0) : 0;
}

// The same while the allowance switch is on, else 0.
double ActiveAllowance(const Section* section)
{
    return section ? section->GetActiveEdgeAllowance(true, 0) : 0;
}

// Splitting and rejoining share this test, so a Section that gets split is also one that
// JoinSeamSections considers. A null Section answers false.
bool IsSplitSeam(const Section* section)
{
    return section && section->HasSeamOversize();
}

// Length along an edge that a chamfer of the angle takes to climb d; 0 where
// the tangent is 0.
double ChamferRun(double d, double angle)
{
    // At 45 degrees a step of 10 takes a run of 10, at 60 degrees about 5.8. The sign of d does
    // not matter.
    const double t = TanDeg(angle);
    return t == 0 ? 0 : std::fabs(d) / t;
}

bool IsLineDef(const Def* d)
{
    return d && d->kind == Def::KindLine;
}

LineDef* MakeLine(const Point2D& from, const Point2D& to)
{
    return new (std::nothrow) LineDef(from, to);
}

// Moves the cursor onto the last element of its Section that its filter
// passes.
void ToLastInSection(ElementCursor& cursor)
{
    // The copy does the seeking and hands its indexes over after a successful step, so the step
    // that fails at the end leaves the cursor on a real element. With nothing further in the
    // Section the cursor stays where it was.
    ElementCursor work(cursor);
    while (work.SeekForwardInSection()) {
        cursor.sectionIndex = work.sectionIndex;
        cursor.elementIndex = work.elementIndex;
    }
}

// Number of elements of the Section that the filter passes.
int32_t CountPassing(Island* island, int32_t sectionIndex, uint32_t filter)
{
    Section* section = island->SectionAt(sectionIndex);
    int32_t n = 0;
    for (int32_t e = 0; section && e < section->Count(); ++e) {
        // Empty slots hold null and are not counted, so the result can be smaller than Count().
        if (section->ElementAt(e) && island->Passes(sectionIndex, e, int32_t(filter)))
            ++n;
    }
    return n;
}

bool SameUnit(const Point2D& u, const Point2D& v)
{
    // On unit vectors 0.01 per component allows a turn of a little over half a degree. Opposite
    // directions such as (1, 0) and (-1, 0) differ by 2 and fail.
    return std::fabs(u.X() - v.X()) <= 0.01 && std::fabs(u.Y() - v.Y()) <= 0.01;
}

// Deletes the cursor's element, leaving an empty slot.
void EmptySlot(ElementCursor& cursor)
{
    cursor.ReplaceCurrent(nullptr, 1);
}

// Walks from the element next to an edge end away from it until the edge
// element crosses one, marking those passed as dropped. The crossed element,
// or null (with the marks taken back) when none is met within the limit.
Def* FindCrossedNeighbour(ElementCursor from, Def* edge, int32_t forward)
{
    // The cursor came by value, so the caller's position is kept. This first step leaves the edge
    // itself.
    if (forward)
        from.Next();
    else
        from.Prev();
    Section* section = from.CurrentSection();
    if (!section)
        return nullptr;
    // The cut length of the neighbour's Section bounds the search; it is read once, even if the
    // walk goes on into another Section.
    const double limit = section->GetCutLength();
    DynArray<Def*> passed;
    double walked = 0;
    const int32_t guard = from.TotalElements() + 1;
    Def* reached = nullptr;
    for (int32_t k = 0; k < guard; ++k) {
        Def* e = from.Current();
        if (!e || e == edge)
            break;
        Point2D p, q;
        // The crossing is tested before the length is added. With a limit of 10 and elements of 4,
        // 5 and 3, the third is still tested, and the search gives up when the sum then reaches
        // 12.
        if (edge->Intersect(*e, &p, &q, true) > 0) {
            reached = e;
            break;
        }
        walked += e->Length();
        if (walked > limit)
            break;
        passed.InsertAt(e, -1);
        if (forward)
            from.Next();
        else
            from.Prev();
    }
    if (!reached)
        return nullptr;
    // Marks are set after a crossing is known; until then the elements are merely collected, so a
    // failed search leaves their flags as they were.
    for (int32_t i = 0; i < passed.Count(); ++i)
        passed.At(i)->SetFlags(SeamEdgeDroppedBit);
    return reached;
}

} // namespace

// Expects a on the last edge before the change and b on the first edge after it. Returns -1 once a
// joint point between them has been dealt with, or when trimming used up one side; 1 when b
// directly follows a, the allowances differ and neither Section has a seam; otherwise 0.
int32_t IslandProcessor::JoinAllowanceSections(ElementCursor& a, ElementCursor& b)
{
    if (!allowanceMode)
        return 0;
    Def* A = a.Current();
    Def* B = b.Current();
    Section* sa = a.CurrentSection();
    Section* sb = b.CurrentSection();
    if (!A || !B || !sa || !sb)
        return 0;
    const double tol = Def::LengthTolerance();
    const double gA = RawAllowance(sa);
    const double gB = RawAllowance(sb);

    // Where the two offset edges would meet.
    Point2D s(0, 0);
    // The meeting point is needed when an allowance is negative. The work is done on copies, so
    // the real edges stay in place, and just a positive allowance moves its copy. The end of that
    // moved copy is the fallback if the two do not meet.
    if (gA < 0 || gB < 0) {
        Def* copyA = A->Clone();
        Def* copyB = B->Clone();
        if (copyA && copyB) {
            if (gA > 0) {
                copyA->Offset(-gA);
                s = copyA->EndPoint();
            }
            if (gB > 0) {
                copyB->Offset(-gB);
                s = copyB->StartPoint();
            }
            Point2D p(Def::NoPoint()), q(Def::NoPoint());
            // The second try, with the last argument false, is made when the first finds no
            // meeting point.
            int32_t n = copyA->Intersect(*copyB, &p, &q, true);
            if (n == 0)
                n = copyA->Intersect(*copyB, &p, &q, false);
            if (n > 0) {
                const Point2D end = A->EndPoint();
                if (n > 1)
                    PickNearerPoint(p, q, end, end);
                s = p;
            }
        }
        delete copyA;
        delete copyB;
    }

    int32_t answer = 0;
    // With no filter flags the step skips nothing, so reaching b proves that no other element,
    // such as a reference point, lies between the two edges.
    ElementCursor next(a);
    next.flags = 0;
    next.Next();
    if (next.IsSamePosition(b) && std::fabs(gA - gB) > tol && !sa->HasSeam() && !sb->HasSeam())
        answer = 1;

    // This walk lets reference points through, which the plain contour filter skips, and looks for
    // a joint point before b.
    ElementCursor walk(a);
    walk.flags = ContourFilter & ~uint32_t(ElementCursor::SkipReferencePoints);
    const int32_t guard = walk.TotalElements() + 1;
    for (int32_t k = 0; k < guard; ++k) {
        if (walk.Next() || walk.IsSamePosition(b))
            break;
        Def* found = walk.Current();
        if (!found || found->kind != Def::KindReferencePoint)
            continue;
        ReferencePointDef* R = static_cast<ReferencePointDef*>(found);
        // The low byte alone holds the point type here, so a type of 0x108 also counts as 8.
        if ((R->type & 0xFF) != JointPointType)
            continue;

        Point2D q = A->EndPoint();
        Point2D r = B->StartPoint();
        if (gA < 0 || gB < 0) {
            if (gA < 0) {
                // An element that cannot take s as its new end lies wholly in the part to be cut
                // off. It is deleted and the one before it is tried, so A and cursor a may end up
                // further back. The B side does the same forwards.
                for (int32_t n = 0; A && n < guard && !A->MoveEndPoint(s); ++n) {
                    EmptySlot(a);
                    a.Prev();
                    A = a.Current();
                }
            }
            if (gB < 0) {
                for (int32_t n = 0; B && n < guard && !B->MoveStartPoint(s); ++n) {
                    EmptySlot(b);
                    b.Next();
                    B = b.Current();
                }
            }
            if (!A || !B)
                return -1;
            // The joint point moves to the meeting point, and the connecting lines are then
            // measured from the trimmed edges.
            R->SetPosition(s);
            q = A->NearestPoint(s);
            r = B->NearestPoint(s);
        }
        const Point2D at(R->position);
        Point2D qt(q), rt(r);
        qt.SetTolerance(tol);
        rt.SetTolerance(tol);
        // A line is made just where the edge end and the joint point differ by more than the
        // tolerance, so no line of near zero length enters the contour.
        LineDef* l1 = qt.Equals(at) ? nullptr : MakeLine(q, at);
        LineDef* l2 = rt.Equals(at) ? nullptr : MakeLine(at, r);
        if (!l1 && !l2) {
            EmptySlot(walk);
        } else if (!l1) {
            // With one line left it is stretched to the exact end of the other edge, which closes
            // the remaining gap below the tolerance.
            l2->SetStartPoint(q);
            walk.ReplaceCurrent(l2, 1);
        } else if (!l2) {
            l1->SetEndPoint(r);
            walk.ReplaceCurrent(l1, 1);
        } else {
            Point2D p1(Def::NoPoint()), p2(Def::NoPoint());
            // If the edges already cross, both are cut at the crossing and the two lines run from
            // there to the joint point and back. Otherwise a line that cuts across the opposite
            // edge is shortened to that crossing, together with the edge.
            const int32_t n = A->Intersect(*B, &p1, &p2, true);
            if (n > 0) {
                const Point2D e = n > 1 ? p2 : p1;
                A->SetEndPoint(e);
                l1->SetStartPoint(e);
                l2->SetEndPoint(e);
                B->SetStartPoint(e);
            } else if (l1->Intersect(*B, &p1, &p2, true) > 0) {
                l2->SetEndPoint(p1);
                B->SetStartPoint(p1);
            } else if (l2->Intersect(*A, &p1, &p2, true) > 0) {
                A->SetEndPoint(p1);
                l1->SetStartPoint(p1);
            }
            // The second line takes the joint point's slot and the first goes in before it, which
            // gives the order A, l1, l2, B.
            walk.ReplaceCurrent(l2, 1);
            walk.InsertAt(l1, 0);
        }
        return -1;
    }
    return answer;
}

// Looks for reference points whose type contains the bit. The search does not stop at the first,
// so the last match supplies angle and point, while each match is marked as dropped. Without a
// match both outputs keep the caller's values, which is how the default angle of 90 survives.
int32_t IslandProcessor::FindChamferPoint(Section* section, int32_t bit, double& angle,
                                          Point2D& point)
{
    if (!section)
        return 0;
    int32_t found = 0;
    for (int32_t e = 0; e < section->Count(); ++e) {
        Def* d = section->ElementAt(e);
        if (!d || d->kind != Def::KindReferencePoint)
            continue;
        ReferencePointDef* r = static_cast<ReferencePointDef*>(d);
        if ((r->type & bit) == 0)
            continue;
        angle = r->value;
        point = r->position;
        r->SetFlags(SeamEdgeDroppedBit);
        found = 1;
    }
    return found;
}

// Returns how many chamfers were made, 0 to 2. The anchors set on both cursors are released at the
// end, and no return may be added between without releasing them too.
int32_t IslandProcessor::ChamferAllowanceStep(ElementCursor& a, ElementCursor& b)
{
    Section* sa = a.CurrentSection();
    Section* sb = b.CurrentSection();
    if (!sa || !sb || sa == sb)
        return 0;
    Def* A = a.Current();
    Def* B = b.Current();
    a.SetAnchor();
    b.SetAnchor();
    const double tol = Def::LengthTolerance();
    int32_t made = 0;

    // Leaving side: A's Section ends in a chamfer towards its 0x200 point.
    {
        const double d = ActiveAllowance(sa);
        double alpha = 90, beta = 90;
        Point2D entering, p;
        FindChamferPoint(sa, 0x100, alpha, entering);
        const int32_t has = FindChamferPoint(sa, 0x200, beta, p);
        // The active allowance counts here, so a Section with its switch off or with a negative
        // value gets no chamfer, even though its points were marked by the search.
        if (has && d > tol) {
            if (chamferState == 0)
                chamferState = ChamferLeaving;
            if (IsLineDef(A)) {
                LineDef* line = static_cast<LineDef*>(A);
                const double length = line->Length();
                const double run = ChamferRun(d, beta);
                double usable = length;
                // While the leaving state holds, the line is shared between its two chamfers in
                // proportion to their runs. With a length of 12, an allowance of 10 and 45 degrees
                // at both ends, each run is 10 and this end may use 12 * 10 / 20 = 6. After an
                // entering chamfer the whole remaining length may be used.
                if (chamferState == ChamferLeaving && run > 0)
                    usable = length * run / (run + ChamferRun(d, alpha));
                line->Extend(-(run < usable ? run : usable), true);
            }
            // The line is built after the shortening, because it starts at the new end of A. The
            // cursor takes it over when the insertion succeeds; otherwise it must be deleted here.
            if (LineDef* bridge = MakeLine(A->EndPoint(), p)) {
                if (!a.InsertAt(bridge, ElementCursor::ToSectionEnd))
                    delete bridge;
            }
            ++made;
        }
    }
    // Entering side: B's Section starts with a chamfer from its 0x100 point.
    {
        const double d = ActiveAllowance(sb);
        double alpha = 90, beta = 90;
        Point2D p, leaving;
        const int32_t has = FindChamferPoint(sb, 0x100, alpha, p);
        FindChamferPoint(sb, 0x200, beta, leaving);
        if (has && d > tol) {
            // Set without a test, unlike the leaving state, so the next leaving chamfer sees that
            // an entering one came before it.
            chamferState = ChamferEntering;
            if (IsLineDef(B)) {
                LineDef* line = static_cast<LineDef*>(B);
                const double length = line->Length();
                const double run = ChamferRun(d, alpha);
                double usable = length;
                if (run > 0)
                    usable = length * run / (ChamferRun(d, beta) + run);
                line->Extend(-(run < usable ? run : usable), false);
            }
            if (LineDef* bridge = MakeLine(p, B->StartPoint())) {
                if (!b.InsertAt(bridge, ElementCursor::ToSectionStart))
                    delete bridge;
            }
            ++made;
        }
    }
    a.ReleaseAnchor();
    b.ReleaseAnchor();
    return made;
}

// Returns the number of elements moved into Sections of their own. Elements that the contour
// filter does not pass stay in the original Section, along with its last contour element.
int32_t IslandProcessor::SplitSeamSections(Island* target)
{
    if (!target)
        return 0;
    int32_t moved = 0;
    for (int32_t s = 0; s < target->Count(); ++s) {
        Section* section = target->SectionAt(s);
        if (!IsSplitSeam(section) || section->IsLeadOrCorner())
            continue;
        while (CountPassing(target, s, ContourFilter) > 1) {
            int32_t first = -1;
            for (int32_t e = 0; e < section->Count() && first < 0; ++e) {
                if (section->ElementAt(e) && target->Passes(s, e, int32_t(ContourFilter)))
                    first = e;
            }
            Section* single = new (std::nothrow) Section(*section);
            if (!single)
                return moved;
            Def* element = section->ElementAt(first);
            // Taken out without being deleted, since the new Section becomes its owner.
            section->elements.RemoveAt(first, false);
            single->InsertElement(element);
            // The new Section goes in front, so s must follow the original one slot up. A Section
            // at 2 with three elements ends as Sections 2 and 3 for the first two and the original
            // at 4 with the third, and 2 moves are counted.
            target->InsertSection(single, s);
            ++s;
            ++moved;
        }
    }
    if (moved)
        target->ClearBoxCache(1);
    return moved;
}

// The result is 0 in all cases; the answer is where the cursor stands. The step count is bounded
// because there may be no such Section, so callers check the Section they arrive at.
int32_t IslandProcessor::StepToSplitSeamSection(ElementCursor& cursor)
{
    if (!cursor.IsValid() || !cursor.island)
        return 0;
    const int32_t limit = cursor.island->Count() + 2;
    for (int32_t k = 0; k < limit; ++k) {
        cursor.NextSection();
        if (IsSplitSeam(cursor.CurrentSection()))
            break;
    }
    return 0;
}

// Moves a to the last element of its Section as a side effect, which JoinSeamSections relies on.
// For lines (0, 0) to (10, 0) and (12, 0) to (20, 0) the directions match and the gap of 2 points
// the same way, so the answer is 1.
int32_t IslandProcessor::IsStraightContinuation(ElementCursor& a, ElementCursor& b)
{
    if (!a.IsValid() || !b.IsValid())
        return 0;
    ToLastInSection(a);
    Def* A = a.Current();
    Def* B = b.Current();
    if (!IsLineDef(A) || !IsLineDef(B))
        return 0;
    const double la = A->Length();
    const double lb = B->Length();
    // Written as a negated comparison so that a length that is not a number is refused as well,
    // before the division.
    if (!(la > 0) || !(lb > 0))
        return 0;
    const Point2D u = (A->EndPoint() - A->StartPoint()).DividedBy(la);
    const Point2D v = (B->EndPoint() - B->StartPoint()).DividedBy(lb);
    if (!SameUnit(u, v))
        return 0;
    const Point2D w = B->StartPoint() - A->EndPoint();
    const double gap = w.Length();
    // Lines that already touch answer 0: there is no gap to close, and its direction could not be
    // worked out.
    if (!(gap > Def::LengthTolerance()))
        return 0;
    return SameUnit(w.DividedBy(gap), u) ? 1 : 0;
}

// Closes the gap between seam Sections on one straight line by stretching the later one back, and
// merges the two if the gap is small. Emptied slots stay until the end, so cursor positions hold
// during the loop.
void IslandProcessor::JoinSeamSections(Island* target)
{
    if (!target || target->Count() == 0)
        return;
    int32_t seams = 0;
    int32_t slots = 0;
    for (int32_t s = 0; s < target->Count(); ++s) {
        Section* section = target->SectionAt(s);
        if (IsSplitSeam(section))
            ++seams;
        if (section)
            slots += section->Count();
    }
    if (seams < 2)
        return;
    ElementCursor a(ContourFilter, target);
    if (!a.IsValid())
        return;
    StepToSplitSeamSection(a);
    for (int32_t i = 0; i < seams; ++i) {
        ElementCursor b(a);
        StepToSplitSeamSection(b);
        Section* sb = b.CurrentSection();
        // A third of the allowance is the largest gap that still merges. With an allowance of 15 a
        // gap of 2 merges the Sections, while a gap of 6 is closed but leaves them separate.
        const double f = sb ? sb->GetEdgeAllowance(false, 0) / 3 : 0;
        if (sb && IsStraightContinuation(a, b) == 1) {
            Section* sa = a.CurrentSection();
            // Both points are read before the start is moved, since the gap could not be measured
            // afterwards.
            const Point2D last = sa->GetEndPoint();
            const Point2D first = sb->GetStartPoint();
            b.Current()->SetStartPoint(last);
            if (first.DistanceTo(last) < f && sa != sb) {
                // Whatever lies between the two edges is deleted, as the stretched line now covers
                // that stretch.
                for (int32_t k = 0; k <= slots; ++k) {
                    a.Next();
                    if (!a.IsValid() || a.IsSamePosition(b))
                        break;
                    EmptySlot(a);
                }
                for (int32_t e = 0; e < sb->Count(); ++e) {
                    Def*& slot = sb->elements.At(e);
                    if (!slot)
                        continue;
                    // The pointer changes owner: clearing the old slot keeps both Sections from
                    // holding the same element.
                    sa->InsertElement(slot);
                    slot = nullptr;
                }
                target->ClearBoxCache(1);
                a.Next();
                b.Next();
            }
        }
        StepToSplitSeamSection(a);
    }
    target->RemoveEmptySlots(1);
}

// Cuts the contour at a distance from the start of the cursor's element, or back from its end.
// Returns 1 if a cut was made. The cursor ends on the inner side of the cut, which lets
// ShapeSeamEdge use two calls to enclose the middle part.
int32_t IslandProcessor::SplitAtDistance(ElementCursor& cursor, double distance,
                                         int32_t fromStart)
{
    const double tol = Def::LengthTolerance();
    if (std::fabs(distance) < tol)
        return 0;
    Def* element = cursor.Current();
    if (!element)
        return 0;
    Point2D point = fromStart ? element->StartPoint() : element->EndPoint();
    if (!fromStart)
        distance = -distance;
    if (!cursor.WalkAlong(distance, point, 0))
        return 0;
    // The walk may have left the first element, so the one now under the cursor is the one to cut.
    Def* holder = cursor.Current();
    if (!holder || holder->kind == Def::KindCircle)
        return 0;
    Point2D at(point);
    Def* before = holder->PieceAt(at, true);
    if (!before)
        return 0;
    Point2D rest(point);
    // This piece just proves that something remains behind the cut; it is deleted and the original
    // element, given a new start, serves as the rear part.
    Def* after = holder->PieceAt(rest, false);
    if (!after) {
        delete before;
        return 0;
    }
    delete after;
    holder->SetStartPoint(at);
    if (!cursor.InsertAt(before, 0)) {
        delete before;
        return 0;
    }
    if (!fromStart)
        cursor.Prev();
    return 1;
}

// Returns 0 when there is nothing to shape, else 1. A positive allowance treats the whole Section,
// apart from the kept ends, and adds chamfer lines; otherwise r and s both stay on the cursor's
// element and it is joined to its neighbours.
int32_t IslandProcessor::ShapeSeamEdge(ElementCursor& cursor, double keptA, double keptB,
                                       double chamfer, int32_t flag)
{
    Section* edge = cursor.CurrentSection();
    if (!edge || !cursor.Current())
        return 0;
    const double tol = Def::LengthTolerance();
    const double l = ActiveAllowance(edge);
    double a = keptA, b = keptB, d = chamfer;
    ElementCursor r(cursor), s(cursor);
    r.anchor = nullptr;
    s.anchor = nullptr;

    if (l > 0) {
        ToLastInSection(s);
        double sum = 0;
        ElementCursor w(s);
        for (int32_t k = 0; k < 12; ++k) {
            if (Def* e = w.Current())
                sum += e->Length();
            if (w.IsSamePosition(r) || w.Prev())
                break;
        }
        bool splitStart = true;
        // The kept pieces and both chamfers do not fit. With a sum of 30, kept pieces of 10 and a
        // chamfer of 8, each kept piece becomes (30 - 16) / 3, about 4.7. A chamfer of 20 is cut
        // to 15 instead and no end piece is kept.
        if (a + b + 2 * d > sum) {
            if (d > sum / 2) {
                d = sum / 2;
                b = 0;
                splitStart = false;
            } else {
                a = b = (sum - 2 * d) / 3;
            }
        }
        // The split at r inserts an element in front of s, so s is anchored meanwhile.
        s.SetAnchor();
        if (splitStart && a != 0)
            SplitAtDistance(r, a, 1);
        s.ReleaseAnchor();
        if (b != 0)
            SplitAtDistance(s, b, 0);
        if (flag) {
            for (int32_t k = 0; k < 12 && r.IsAfter(s); ++k)
                r.Prev();
        }
    }
    if (r.IsAfter(s))
        return 0;

    Def* first = r.Current();
    Def* last = s.Current();
    if (!first || !last)
        return 0;
    // The chamfers have to return to the unmoved edge, so these points are taken before the lines
    // are shortened and offset.
    const Point2D o = first->StartPoint();
    const Point2D t = last->EndPoint();
    // Two runs of 5/11 leave at least 1/11 of the chord: over a distance of 110 each chamfer is
    // held to 50 and 10 remain between them.
    const double room = o.DistanceTo(t) * 5 / 11;
    if (d > room)
        d = room;
    if (d > tol && IsLineDef(first) && IsLineDef(last)) {
        static_cast<LineDef*>(first)->Extend(-d, false);
        static_cast<LineDef*>(last)->Extend(-d, true);
    }

    {
        ElementCursor w(r);
        const int32_t guard = w.TotalElements() + 1;
        for (int32_t k = 0; k < guard; ++k) {
            if (Def* e = w.Current())
                e->Offset(l);
            if (w.IsSamePosition(s) || w.Next())
                break;
        }
    }

    if (l > 0) {
        if (LineDef* out = MakeLine(last->EndPoint(), t)) {
            if (!s.InsertAt(out, 1))
                delete out;
        }
        if (LineDef* in = MakeLine(o, first->StartPoint())) {
            if (!r.InsertAt(in, 0))
                delete in;
        }
        return 1;
    }

    // The moved line may no longer reach its neighbours, so it is lengthened by ten times the
    // allowance at both ends before crossings are sought: 50 for an allowance of -5.
    const double reach = 10 * std::fabs(l);
    if (IsLineDef(first))
        static_cast<LineDef*>(first)->Extend(reach, false);
    if (IsLineDef(last))
        static_cast<LineDef*>(last)->Extend(reach, true);
    Def* before = FindCrossedNeighbour(r, first, 0);
    Def* after = FindCrossedNeighbour(s, last, 1);
    // Without a crossing the direct neighbour is used, and joining at the intersection is left to
    // JoinAtIntersection.
    if (!before) {
        ElementCursor p(r);
        p.Prev();
        before = p.Current();
    }
    if (!after) {
        ElementCursor n(s);
        n.Next();
        after = n.Current();
    }
    if (before && before != first)
        JoinAtIntersection(before, first);
    if (after && after != last)
        JoinAtIntersection(last, after);
    return 1;
}

// A connector with the allowance switch off comes first, even if there is a seam too. With the
// switch on, the seam's length for the Section's join side counts, or 0 without a seam.
double IslandProcessor::SeamEdgeExtra(const Section& section) const
{
    if (section.HasConnector() && !section.allowanceOn)
        return section.GetConnectorInfo()->GetEndValue();
    if (section.HasSeam()) {
        const SeamInfo* seam = section.GetSeamInfo();
        return section.GetJoinSide() == 0 ? seam->sideLength0 : seam->sideLength1;
    }
    return 0;
}
