// IslandProcessor: tests on a whole contour: no two elements cross, and the
// cutting leads stay clear of the contour.
#include "geometry/profile/processor/IslandProcessor.h"

#include "core/Box2D.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/BoxTree.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "gui/dialogs/ProgressBar.h"

namespace {

// The elements of the walk in order.
int32_t CollectWalk(Island& island, uint32_t filter, DynPtrArray<Def>& out)
{
    // Next returns true when the walk comes round to its start, so each element is collected once.
    // The list only refers to elements the Island keeps.
    ElementCursor walk(filter, &island);
    if (!walk.IsValid())
        return 0;
    do
        out.InsertAt(walk.Current(), -1);
    while (!walk.Next());
    return out.Count();
}

// Whether the crossing point is one of the element's ends.
bool IsEndOf(const Def& element, const Point2D& p)
{
    // The tolerance is set on copies, so the element's own points stay as they are; a crossing
    // within 0.01 of an end counts as that end.
    Point2D start = element.StartPoint();
    Point2D end = element.EndPoint();
    start.SetTolerance(0.01);
    end.SetTolerance(0.01);
    return start.Equals(p) || end.Equals(p);
}

} // namespace

// Returns 1 when no two elements cross, and 0 for a crossing or an empty contour. The bar moves
// from start to end in equal shares, and every exit leaves it at end.
int32_t IslandProcessor::ContourIsSimple(ProgressBar* progress, double end, double start)
{
    DynPtrArray<Def> contour(false);
    const int32_t n = island ? CollectWalk(*island, ContourFilter, contour) : 0;
    if (n == 0) {
        if (progress)
            progress->SetStagePos(end);
        return 0;
    }
    // Only elements whose boxes come near can cross.
    BoxTree boxes(n);
    for (int32_t i = 0; i < n; ++i)
        boxes.SetElement(i, contour.Items()[i]);
    boxes.Build();
    const double grow = BoxTree::CrossingMargin();
    const double step = (end - start) / n;
    double position = start;
    for (int32_t i = 0; i + 1 < n; ++i) {
        Def* p = contour.Items()[i];
        const int32_t predecessor = i == 0 ? n - 1 : i - 1;
        const int32_t hits = boxes.Query(p->Bounds(), grow, false);
        for (int32_t k = 0; k < hits; ++k) {
            const int32_t j = boxes.Hit(k);
            // Each pair is tested once, and neighbours are left out because they meet at their
            // common point. With 5 elements, element 0 is tested against 2 and 3 but not 4, its
            // predecessor round the closure.
            if (j < i + 2 || j == predecessor)
                continue;
            if (p->Intersect(*contour.Items()[j], nullptr, nullptr, true) > 0) {
                if (progress)
                    progress->SetStagePos(end);
                return 0;
            }
        }
        position += step;
        if (progress)
            progress->SetStagePos(position);
    }
    if (progress)
        progress->SetStagePos(end);
    return 1;
}

// A null target means the processor's own Island. No contour gives 0, while a contour without any
// path elements to check gives 1.
int32_t IslandProcessor::LeadsAreClear(Island* target)
{
    if (!target)
        target = island;
    if (!target)
        return 0;
    DynPtrArray<Def> contour(false);
    if (CollectWalk(*target, ContourFilter, contour) == 0)
        return 0;
    const bool inner = target->cutSide == Island::Inner;
    Box2D box;
    if (inner)
        target->GetBounds(box, ContourFilter);

    ElementCursor walk(PathWithoutOverburnFilter, target);
    if (!walk.IsValid())
        return 1;
    do {
        Section* section = walk.CurrentSection();
        // The continue still runs the loop's condition, so the walk moves on to the next element.
        if (!section || (section->type != Section::TypeLeadIn &&
                         section->type != Section::TypeLeadOut))
            continue;
        Def* lead = walk.Current();
        if (inner) {
            // A lead wider or higher than the contour's box cannot lie inside it, so this is
            // decided before the intersections.
            const Box2D& own = lead->Bounds();
            if (own.Width() > box.Width() || own.Height() > box.Height())
                return 0;
        }
        for (int32_t i = 0; i < contour.Count(); ++i) {
            Point2D p1 = Def::NoPoint(), p2 = Def::NoPoint();
            const int32_t hits = lead->Intersect(*contour.Items()[i], &p1, &p2, true);
            // A lead may touch the contour with its ends, so only a hit elsewhere counts. The
            // second point is looked at only when there are two hits.
            if ((hits > 0 && !IsEndOf(*lead, p1)) || (hits > 1 && !IsEndOf(*lead, p2)))
                return 0;
        }
    } while (!walk.Next());
    return 1;
}
