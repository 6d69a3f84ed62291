// IslandProcessor: one turn round the contour that closes open junctions and
// cuts out the small loops that offset Sections leave behind.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>

#include "core/DynArray.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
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

// The cheapest cut between an element at most width steps back from d and
// one at most width steps on from e (e's Section only); false when none costs
// less than limit on both elements.
bool FindLoopCut(IslandProcessor& p, const ElementCursor& d, const ElementCursor& e, int32_t width,
                 double limit, int32_t crossSections, DynArray<LoopCut>& found)
{
    ElementCursor g(d);
    const int32_t dSection = d.sectionIndex;
    const int32_t eSection = e.sectionIndex;
    int32_t previousSection = dSection;
    for (int32_t k = 0; k < width; ++k) {
        if (!crossSections && previousSection != dSection)
            break;
        Def* x = g.Current();
        previousSection = g.sectionIndex;
        if (!x)
            break;
        ElementCursor h(e);
        for (int32_t j = 0; j < width && h.sectionIndex == eSection; ++j) {
            Def* y = h.Current();
            if (!y)
                break;
            if (x != y) {
                Point2D first = Def::NoPoint(), second = Def::NoPoint();
                const int32_t crossings = x->Intersect(*y, &first, &second, true);
                Point2D z = Def::NoPoint();
                double changeX = 0, changeY = 0;
                if (p.TryJoin(z, changeX, changeY, x, y) == 1 && changeX < limit &&
                    changeY < limit) {
                    found.InsertAt(LoopCut(z, g, h, crossings > 0 ? 0 : changeX * changeY), -1);
                }
            }
            h.Next();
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
