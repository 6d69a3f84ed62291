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

ContourIndex::ContourIndex(Island& of) : island(&of), elements(false), tree(nullptr), all(false)
{
    ElementCursor walk(ElementCursor::CutProfile, &of, 0);
    if (walk.IsValid()) {
        do {
            elements.InsertAt(walk.Current(), -1);
        } while (!walk.Next());
    }
    tree = new (std::nothrow) BoxTree(elements.Count());
    if (tree) {
        for (int32_t i = 0; i < elements.Count(); ++i)
            tree->SetElement(i, elements.Items()[i]);
        tree->Build();
    }
}

ContourIndex::~ContourIndex()
{
    delete tree;
}

bool ContourIndex::Ready() const
{
    return tree && tree->Valid() && tree->Count() == elements.Count();
}

int32_t ContourIndex::Near(Def& element)
{
    all = !BoxTree::IsBoxed(&element);
    if (all)
        return elements.Count();
    element.UpdateBounds();
    return tree->Query(element.Bounds(), BoxTree::CrossingMargin(), false);
}

int32_t ContourIndex::AcrossX(double x)
{
    all = false;
    const double m = BoxTree::CrossingMargin();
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
