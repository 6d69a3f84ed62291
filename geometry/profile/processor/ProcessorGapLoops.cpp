// IslandProcessor: one turn round the contour that closes open junctions and
// cuts out the small loops that offset Sections leave behind.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/BoxTree.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "gui/dialogs/ProgressBar.h"

namespace {

// A place where the contour may be cut: X's end and Y's start meet at point.
struct LoopCut
{
    LoopCut() : x(0, nullptr), y(0, nullptr), cost(0) {}
    LoopCut(const Point2D& at, const ElementCursor& onX, const ElementCursor& onY, double value)
        : point(at), x(onX), y(onY), cost(value)
    {
    }
    Point2D point;
    ElementCursor x;
    ElementCursor y;
    double cost;
};

double ActiveAllowance(ElementCursor& cursor)
{
    Section* section = cursor.CurrentSection();
    return section ? section->GetActiveEdgeAllowance(false, 0) : 0;
}

// Whether the join of x's end with y's start may move each by less than
// limit. A line's end moves along the line without turning it round and an
// arc's along its circle, so each moves at least as far as its length
// changes, and the two ends lie within twice the limit of each other. Only
// lines and arcs are boxed; the slack covers the tolerance of the line ends.
double JoinReach(double limit)
{
    return 2 * limit * (1 + 1e-9) + 10 * Def::LengthTolerance();
}

bool IsLineOrArc(const Def* d)
{
    return d && (d->kind == Def::KindLine || d->kind == Def::KindArc);
}

// The cheapest cut between an element at most width steps back from d and
// one at most width steps on from e (e's Section only); false when none costs
// less than limit on both elements. The candidates on e's side sit in a tree
// by their start points, so each element on d's side meets only those whose
// start lies within reach of its end, in the order of the walk from e.
bool FindLoopCut(IslandProcessor& p, const ElementCursor& d, const ElementCursor& e, int32_t width,
                 double limit, int32_t crossSections, DynArray<LoopCut>& found)
{
    if (!(limit > 0))
        return false;
    DynPtrArray<ElementCursor> ys(true);
    ElementCursor h(e);
    const int32_t eSection = e.sectionIndex;
    for (int32_t j = 0; j < width && h.sectionIndex == eSection; ++j) {
        if (!h.Current())
            break;
        ElementCursor* at = h.Clone();
        if (!at)
            return false;
        ys.InsertAt(at, -1);
        h.Next();
    }
    const int32_t count = ys.Count();
    BoxTree starts(count);
    for (int32_t j = 0; j < count; ++j) {
        Def* y = ys.Items()[j]->Current();
        if (IsLineOrArc(y)) {
            const Point2D s = y->StartPoint();
            starts.Set(j, s.X(), s.Y(), s.X(), s.Y());
        }
    }
    starts.Build();
    if (!starts.Valid())
        return false;
    const double reach = JoinReach(limit);

    ElementCursor g(d);
    const int32_t dSection = d.sectionIndex;
    int32_t previousSection = dSection;
    for (int32_t k = 0; k < width; ++k) {
        if (!crossSections && previousSection != dSection)
            break;
        Def* x = g.Current();
        previousSection = g.sectionIndex;
        if (!x)
            break;
        const bool boxed = IsLineOrArc(x);
        const Point2D end = x->EndPoint();
        const int32_t hits =
            boxed ? starts.Query(end.X() - reach, end.Y() - reach, end.X() + reach, end.Y() + reach, true)
                  : count;
        for (int32_t i = 0; i < hits; ++i) {
            const ElementCursor& at = *ys.Items()[boxed ? starts.Hit(i) : i];
            Def* y = const_cast<ElementCursor&>(at).Current();
            if (x == y)
                continue;
            Point2D first = Def::NoPoint(), second = Def::NoPoint();
            const int32_t crossings = x->Intersect(*y, &first, &second, true);
            Point2D z = Def::NoPoint();
            double changeX = 0, changeY = 0;
            if (p.TryJoin(z, changeX, changeY, x, y) == 1 && changeX < limit && changeY < limit)
                found.InsertAt(LoopCut(z, g, at, crossings > 0 ? 0 : changeX * changeY), -1);
        }
        g.Prev();
    }
    return found.Count() > 0;
}

} // namespace

int32_t IslandProcessor::CloseGapsAndLoops(ProgressBar* progress, double end, double start,
                                           int32_t crossSections)
{
    if (!island)
        return 1;
    ElementCursor q(ContourFilter, island);
    if (!q.IsValid())
        return 1;
    const double t = Def::LengthTolerance();
    const int32_t steps = q.CountByWalk() + 12;
    const int32_t width = steps / 4 / 2;
    const double stride = (end - start) / steps;
    double position = start;
    for (int32_t i = 0; i < steps; ++i) {
        Def* d = q.Current();
        if (!d)
            break;
        const double a1 = ActiveAllowance(q);
        const ElementCursor dAt(q);
        Point2D p = d->EndPoint();
        p.SetTolerance(t);
        q.Next();
        Def* e = q.Current();
        const double a2 = ActiveAllowance(q);
        if (e && p.NotEquals(e->StartPoint()) && !d->HasFlags(Def::FlagInvalid) &&
            !e->HasFlags(Def::FlagInvalid)) {
            const double limit = 2 * std::fmax(std::fabs(a1), std::fabs(a2));
            Point2D x = Def::NoPoint();
            double changeD = 0, changeE = 0;
            if (TryJoin(x, changeD, changeE, d, e) == 1 && changeD < limit && changeE < limit) {
                d->MoveEndPoint(x);
                e->MoveStartPoint(x);
            } else {
                DynArray<LoopCut> cuts;
                if (FindLoopCut(*this, dAt, q, width, limit, crossSections, cuts)) {
                    int32_t best = 0;
                    for (int32_t c = 1; c < cuts.Count(); ++c) {
                        if (cuts.At(c).cost < cuts.At(best).cost)
                            best = c;
                    }
                    LoopCut& cut = cuts.At(best);
                    Def* cx = cut.x.Current();
                    Def* cy = cut.y.Current();
                    cx->SetEndPoint(cut.point);
                    cy->SetStartPoint(cut.point);
                    // flag the loop between the two, then drop it
                    ElementCursor walk(cut.x);
                    const int32_t most = cuts.Count() + 11;
                    for (int32_t k = 0; k < most; ++k) {
                        walk.Next();
                        Def* between = walk.Current();
                        if (!between || between == cy)
                            break;
                        between->SetFlags(Def::FlagInvalid);
                    }
                    q = cut.x;
                    q.SetAnchor();
                    if (RemoveUnused() == 0)
                        break;
                    if (q.ReleaseAnchor())
                        q.Prev();
                    else
                        q.ToFirst();
                }
            }
        }
        position += stride;
        if (stride >= 0 ? position > end : position < end)
            position = end;
        if (progress)
            progress->SetStagePos(position);
    }
    if (progress)
        progress->SetStagePos(end);
    return 1;
}
