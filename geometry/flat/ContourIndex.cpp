/*
 * Gathers an island's cut-profile elements in walk order and puts their boxes in a BoxTree under
 * the same numbers, so a hit is an index for At. Near, AcrossX and AcrossY use the tree without
 * checking it, so Ready must be true first; Hit then reads the latest search.
 */
#include "geometry/flat/ContourIndex.h"

#include <new>

#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/BoxTree.h"
#include "geometry/flat/Island.h"

namespace {
// Beyond every coordinate a contour holds.
const double Far = 1e300;
}

ContourIndex::ContourIndex(Island& of)
    : island(&of), elements(ElementCursor(ElementCursor::CutProfile, &of, 0).TotalElements()), count(0),
      tree(nullptr), all(false), complete(false)
{
    const ElementCursor walk(ElementCursor::CutProfile, &of, 0);
    complete = elements.Count() == walk.TotalElements();
    count = walk.GatherWalk(elements.Items(), elements.Count());
    tree = new (std::nothrow) BoxTree(count);
    if (tree) {
        for (int32_t i = 0; i < count; ++i)
            tree->SetElement(i, At(i));
        tree->BuildInOrder();
    }
}

ContourIndex::~ContourIndex()
{
    delete tree;
}

bool ContourIndex::Ready() const
{
    return complete && tree && tree->Valid() && tree->Count() == count;
}

int32_t ContourIndex::Near(Def& element)
{
    // An element that cannot be boxed finds everything: count is returned without a query and
    // Hit(k) is k itself.
    all = !BoxTree::IsBoxed(&element);
    if (all)
        return count;
    element.UpdateBounds();
    return tree->Query(element.Bounds(), BoxTree::CrossingMargin(), false);
}

int32_t ContourIndex::AcrossX(double x)
{
    all = false;
    const double m = BoxTree::CrossingMargin();
    // The query box is a thin upright strip: x = 10 with a margin of 0.1 would give 9.9 to 10.1.
    return tree->Query(x - m, -Far, x + m, Far, true);
}

int32_t ContourIndex::AcrossY(double y)
{
    all = false;
    const double m = BoxTree::CrossingMargin();
    return tree->Query(-Far, y - m, Far, y + m, true);
}

int32_t ContourIndex::Hit(int32_t k) const
{
    return all ? k : tree->Hit(k);
}
