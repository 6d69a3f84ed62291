// BoxTree: a tree of bounding boxes built once over a list of boxes, which
// finds the boxes that overlap a query box without looking at all of them.
// Contour tests use it to find the few elements near each element.
#ifndef VOK_GEOMETRY_FLAT_BOXTREE_H
#define VOK_GEOMETRY_FLAT_BOXTREE_H

#include <cstdint>

#include "core/ValueArray.h"

class Box2D;
class Def;

class BoxTree
{
public:
    // Room for count boxes, numbered 0 to count - 1; all start everywhere.
    explicit BoxTree(int32_t count);
    BoxTree(const BoxTree&) = delete;
    BoxTree& operator=(const BoxTree&) = delete;

    void Set(int32_t i, const Box2D& box);
    void Set(int32_t i, double minX, double minY, double maxX, double maxY);
    // Box i overlaps every query (an element whose extent the tree cannot know).
    void SetEverywhere(int32_t i);
    // Box i overlaps no query.
    void SetNowhere(int32_t i);
    // The element's box, brought up to date; elements other than lines, arcs
    // and circles are everywhere, since their crossing tests are not boxed.
    void SetElement(int32_t i, Def* element);
    static bool IsBoxed(const Def* element);
    // How far apart the boxes of two elements may lie and the bounded
    // crossing test still find a crossing: the length tolerance on each side.
    static double CrossingMargin();
    // Builds the tree from the boxes set; call before Query.
    void Build();
    // Builds the tree over the boxes in their numbered order, in one pass:
    // for boxes along a contour, where neighbours in the walk lie near each
    // other. Finds the same boxes as Build.
    void BuildInOrder();

    // Finds the boxes that overlap the query box (edges touching count),
    // and the boxes everywhere; returns their number. With sorted the hits
    // come in ascending number.
    int32_t Query(double minX, double minY, double maxX, double maxY, bool sorted);
    int32_t Query(const Box2D& box, double grow, bool sorted);
    int32_t HitCount() const { return hitCount; }
    int32_t Hit(int32_t k) const { return hits.Items()[k]; }
    int32_t Count() const { return count; }
    bool Valid() const
    {
        return count == 0 || (items.Count() == count && hits.Count() == count && nodes.Count() > 0);
    }

private:
    struct Item {
        double minX, minY, maxX, maxY;
        int32_t index;
        int32_t place;   // Placed, Everywhere or Nowhere
    };
    enum : int32_t { Placed = 0, Everywhere = 1, Nowhere = 2 };
    struct Node {
        double minX, minY, maxX, maxY;
        int32_t first;   // leaf: first item; inner: first child node
        int32_t size;    // leaf: item count; inner: 0
    };

    void BuildNode(int32_t at, int32_t first, int32_t size);
    void Partition();
    void AddLeafHits(const Node& leaf, double minX, double minY, double maxX, double maxY);
    void QueryInOrder(double minX, double minY, double maxX, double maxY);
    void AddHit(int32_t index);

    int32_t count;
    int32_t placed;        // items in the tree; the everywhere items follow
    int32_t everywhereEnd; // and the nowhere items after them
    int32_t nodeCount;
    int32_t orderedLeaves;   // the leaves of a tree built in order, 0 for one built by splits
    ValueArray<Item> items;
    ValueArray<Node> nodes;
    ValueArray<int32_t> hits;
    int32_t hitCount;
};

#endif
