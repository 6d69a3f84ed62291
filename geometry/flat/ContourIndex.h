// ContourIndex: the cut-profile elements of an island in walk order with a
// box tree over them, so that containment tests reach the few elements near
// an element or across a point instead of every element of the contour. It
// stands for the island as it was when made.
#ifndef VOK_GEOMETRY_FLAT_CONTOURINDEX_H
#define VOK_GEOMETRY_FLAT_CONTOURINDEX_H

#include <cstdint>

#include "core/ValueArray.h"
#include "geometry/elements/ElementCursor.h"

class BoxTree;
class Def;
class Island;

class ContourIndex
{
public:
    explicit ContourIndex(Island& island);
    ~ContourIndex();
    ContourIndex(const ContourIndex&) = delete;
    ContourIndex& operator=(const ContourIndex&) = delete;

    // False when memory ran out: callers then walk the contour.
    bool Ready() const;
    const Island* Of() const { return island; }
    int32_t Count() const { return count; }
    Def* At(int32_t i) const { return elements.Items()[i].element; }

    // The elements a bounded crossing test with element can find a crossing
    // on, in no order; every element when the tree cannot box element.
    int32_t Near(Def& element);
    // The elements whose x extent holds x (AcrossX) or whose y extent holds y
    // (AcrossY), in walk order: all that a vertical or horizontal ray from a
    // point there can meet.
    int32_t AcrossX(double x);
    int32_t AcrossY(double y);
    // The k-th element found by the last search, as an index into the walk.
    int32_t Hit(int32_t k) const;

private:
    Island* island;   // not owned
    ValueArray<ElementCursor::WalkedElement> elements;   // not owned
    int32_t count;
    BoxTree* tree;
    bool all;   // the last search found every element
    bool complete;   // the walk's every element is held
};

#endif
