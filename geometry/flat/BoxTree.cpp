/*
 * Finds the stored boxes that overlap a query box by descending a binary tree of enclosing boxes
 * held in one array. Boxes are set first, by number; Build or BuildInOrder then groups the items
 * as placed, everywhere and nowhere and makes nodes over the placed group alone. Query lists the
 * everywhere items, walks the tree for the placed ones and leaves the numbers in hits, where they
 * stay until the next query. A non-zero orderedLeaves tells Query which of the two node layouts it
 * walks.
 */
#include "geometry/flat/BoxTree.h"

#include <algorithm>

#include "core/Box2D.h"
#include "geometry/elements/Def.h"

namespace {
const int32_t LeafSize = 8;
}

BoxTree::BoxTree(int32_t n)
    : count(n > 0 ? n : 0), placed(0), everywhereEnd(0), nodeCount(0), orderedLeaves(0), items(count),
      nodes(count / 2 + 2),
      hits(count), hitCount(0)
{
    // Items begin as Everywhere, so a box that nobody sets is reported by a query instead of being
    // missed.
    for (int32_t i = 0; i < items.Count(); ++i) {
        items.Items()[i].index = i;
        items.Items()[i].place = Everywhere;
    }
}

void BoxTree::Set(int32_t i, const Box2D& box)
{
    Set(i, box.MinX(), box.MinY(), box.MaxX(), box.MaxY());
}

// Stores box i, whose slot matches its number only until a build reorders the items, so boxes are
// set beforehand. An inverted box, such as minX 5 with maxX 3, becomes Everywhere like a NaN one.
void BoxTree::Set(int32_t i, double minX, double minY, double maxX, double maxY)
{
    if (i < 0 || i >= items.Count())
        return;
    Item& item = items.Items()[i];
    // A box with a NaN corner cannot be placed: it overlaps everything.
    item.place = (minX <= maxX && minY <= maxY) ? Placed : Everywhere;
    item.minX = minX;
    item.minY = minY;
    item.maxX = maxX;
    item.maxY = maxY;
}

void BoxTree::SetEverywhere(int32_t i)
{
    if (i >= 0 && i < items.Count())
        items.Items()[i].place = Everywhere;
}

void BoxTree::SetNowhere(int32_t i)
{
    if (i >= 0 && i < items.Count())
        items.Items()[i].place = Nowhere;
}

bool BoxTree::IsBoxed(const Def* element)
{
    return element && (element->kind == Def::KindLine || element->kind == Def::KindArc ||
                       element->kind == Def::KindCircle);
}

void BoxTree::SetElement(int32_t i, Def* element)
{
    if (!IsBoxed(element)) {
        SetEverywhere(i);
        return;
    }
    element->UpdateBounds();
    Set(i, element->bounds);
}

// Query grows one box by this amount while the stored boxes keep their size, so the one margin has
// to cover the tolerance of both elements.
double BoxTree::CrossingMargin()
{
    // A little over twice the tolerance, so that rounding never loses a pair.
    return 2 * Def::LengthTolerance() * (1 + 1e-9) + 1e-12;
}

void BoxTree::Build()
{
    orderedLeaves = 0;
    Item* all = items.Items();
    const int32_t n = items.Count();
    // The sort relies on Placed, Everywhere and Nowhere being 0, 1 and 2; being stable, it keeps
    // number order inside each group.
    std::stable_sort(all, all + n, [](const Item& a, const Item& b) { return a.place < b.place; });
    placed = 0;
    while (placed < n && all[placed].place == Placed)
        ++placed;
    everywhereEnd = placed;
    while (everywhereEnd < n && all[everywhereEnd].place == Everywhere)
        ++everywhereEnd;
    nodeCount = 0;
    if (placed > 0) {
        nodeCount = 1;
        BuildNode(0, 0, placed);
    }
}

// Puts the placed items first, then those everywhere, then those nowhere,
// each group in its order.
void BoxTree::Partition()
{
    Item* all = items.Items();
    const int32_t n = items.Count();
    int32_t groups[3] = {0, 0, 0};
    for (int32_t i = 0; i < n; ++i)
        ++groups[all[i].place];
    placed = groups[Placed];
    everywhereEnd = placed + groups[Everywhere];
    if (placed == n)
        return;
    ValueArray<Item> copy(n);
    if (copy.Count() != n) {
        std::stable_sort(all, all + n, [](const Item& a, const Item& b) { return a.place < b.place; });
        return;
    }
    // Start of each group: with 5 placed, 2 everywhere and 1 nowhere the counters begin at 0, 5
    // and 7, and each item moves its group's counter on by one.
    int32_t next[3] = {0, placed, everywhereEnd};
    for (int32_t i = 0; i < n; ++i)
        copy.Items()[next[all[i].place]++] = all[i];
    for (int32_t i = 0; i < n; ++i)
        all[i] = copy.Items()[i];
}

// A complete binary tree in one block: node i's children are 2i + 1 and
// 2i + 2, and the leaves, a power of two of them, share the placed items out
// in order, 4 to 8 each (fewer only in a lone leaf).
void BoxTree::BuildInOrder()
{
    nodeCount = 0;
    orderedLeaves = 0;
    if (!Valid())
        return;
    Partition();
    if (placed == 0)
        return;
    int32_t leaves = 1;
    // Twenty placed items need 4 leaves, since 2 * 8 is under 20 and 4 * 8 is not; that makes 7
    // nodes.
    while (leaves * int64_t(LeafSize) < placed)
        leaves *= 2;
    nodeCount = 2 * leaves - 1;
    if (nodeCount > nodes.Count()) {
        nodeCount = 1;
        BuildNode(0, 0, placed);
        return;
    }
    orderedLeaves = leaves;
    Node* node = nodes.Items();
    const Item* all = items.Items();
    for (int32_t j = 0; j < leaves; ++j) {
        // Rounding the product down shares out the remainder: 9 items over 2 leaves give 0 to 3
        // and 4 to 8. The product is 64-bit because j * placed can pass the int32_t range.
        const int32_t first = int32_t(int64_t(j) * placed / leaves);
        const int32_t end = int32_t(int64_t(j + 1) * placed / leaves);
        Node& leaf = node[leaves - 1 + j];
        leaf.first = first;
        leaf.size = end - first;
        double minX = all[first].minX, minY = all[first].minY;
        double maxX = all[first].maxX, maxY = all[first].maxY;
        for (int32_t i = first + 1; i < end; ++i) {
            minX = std::min(minX, all[i].minX);
            minY = std::min(minY, all[i].minY);
            maxX = std::max(maxX, all[i].maxX);
            maxY = std::max(maxY, all[i].maxY);
        }
        leaf.minX = minX;
        leaf.minY = minY;
        leaf.maxX = maxX;
        leaf.maxY = maxY;
    }
    // Runs backwards so that both children have their boxes before the parent joins them.
    for (int32_t i = leaves - 2; i >= 0; --i) {
        const Node& a = node[2 * i + 1];
        const Node& b = node[2 * i + 2];
        Node& up = node[i];
        up.first = 2 * i + 1;
        up.size = 0;
        up.minX = std::min(a.minX, b.minX);
        up.minY = std::min(a.minY, b.minY);
        up.maxX = std::max(a.maxX, b.maxX);
        up.maxY = std::max(a.maxY, b.maxY);
    }
}

// Fills node `at` over items first .. first + size - 1. Children are split at
// the median of the box centres along the wider spread; leaves hold 4 to 8
// items, so there are at most half as many nodes as items.
void BoxTree::BuildNode(int32_t at, int32_t first, int32_t size)
{
    Node* node = &nodes.Items()[at];
    Item* it = items.Items() + first;
    double minX = it[0].minX, minY = it[0].minY, maxX = it[0].maxX, maxY = it[0].maxY;
    // These are sums of two edges, twice the centre; only their order and spread are compared, so
    // halving is left out.
    double cx0 = (minX + maxX), cx1 = cx0, cy0 = (minY + maxY), cy1 = cy0;
    for (int32_t i = 1; i < size; ++i) {
        minX = std::min(minX, it[i].minX);
        minY = std::min(minY, it[i].minY);
        maxX = std::max(maxX, it[i].maxX);
        maxY = std::max(maxY, it[i].maxY);
        const double cx = it[i].minX + it[i].maxX, cy = it[i].minY + it[i].maxY;
        cx0 = std::min(cx0, cx);
        cx1 = std::max(cx1, cx);
        cy0 = std::min(cy0, cy);
        cy1 = std::max(cy1, cy);
    }
    node->minX = minX;
    node->minY = minY;
    node->maxX = maxX;
    node->maxY = maxY;
    if (size <= LeafSize) {
        node->first = first;
        node->size = size;
        return;
    }
    // The split is by position, so items with equal centres still divide and the recursion ends; 9
    // items give 4 and 5.
    const int32_t half = size / 2;
    if (cx1 - cx0 >= cy1 - cy0)
        std::nth_element(it, it + half, it + size, [](const Item& a, const Item& b) {
            return a.minX + a.maxX < b.minX + b.maxX;
        });
    else
        std::nth_element(it, it + half, it + size, [](const Item& a, const Item& b) {
            return a.minY + a.maxY < b.minY + b.maxY;
        });
    // Both children are reserved side by side before either is filled, since the recursion takes
    // further nodes from nodeCount and Query finds the right child at first + 1.
    const int32_t left = nodeCount;
    nodeCount += 2;
    node->first = left;
    node->size = 0;
    BuildNode(left, first, half);
    BuildNode(left + 1, first + half, size - half);
}

// Relies on an item being reported at most once per query, as hits has room for count numbers and
// the position is not checked.
void BoxTree::AddHit(int32_t index)
{
    hits.Items()[hitCount++] = index;
}

int32_t BoxTree::Query(const Box2D& box, double grow, bool sorted)
{
    return Query(box.MinX() - grow, box.MinY() - grow, box.MaxX() + grow, box.MaxY() + grow, sorted);
}

void BoxTree::AddLeafHits(const Node& leaf, double minX, double minY, double maxX, double maxY)
{
    const Item* all = items.Items();
    for (int32_t i = leaf.first; i < leaf.first + leaf.size; ++i) {
        const Item& item = all[i];
        // Strict comparisons keep boxes that only touch; a NaN bound in the query makes its
        // comparison false and so excludes nothing.
        if (item.maxX < minX || item.minX > maxX || item.maxY < minY || item.minY > maxY)
            continue;
        AddHit(item.index);
    }
}

// Down a tree built in order, each child tested before it is stacked and the
// left one taken first: the leaves, and so the hits, come in number order.
void BoxTree::QueryInOrder(double minX, double minY, double maxX, double maxY)
{
    const Node* node = nodes.Items();
    auto misses = [&](const Node& n) {
        return n.maxX < minX || n.minX > maxX || n.maxY < minY || n.minY > maxY;
    };
    if (misses(node[0]))
        return;
    const int32_t firstLeaf = orderedLeaves - 1;
    // Taking one node and stacking at most two adds no more than one entry per level, so the depth
    // stays near the number of levels, about 30 for the largest int32_t count.
    int32_t stack[128];
    int32_t depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        const int32_t at = stack[--depth];
        if (at >= firstLeaf) {
            AddLeafHits(node[at], minX, minY, maxX, maxY);
            continue;
        }
        const int32_t left = 2 * at + 1;
        if (!misses(node[left + 1]))
            stack[depth++] = left + 1;
        if (!misses(node[left]))
            stack[depth++] = left;
    }
}

int32_t BoxTree::Query(double minX, double minY, double maxX, double maxY, bool sorted)
{
    hitCount = 0;
    const Item* all = items.Items();
    for (int32_t i = placed; i < everywhereEnd; ++i)
        AddHit(all[i].index);
    if (nodeCount > 0 && orderedLeaves > 0) {
        QueryInOrder(minX, minY, maxX, maxY);
        // The placed hits are in order already; only those everywhere go before them.
        if (sorted && everywhereEnd > placed)
            std::sort(hits.Items(), hits.Items() + hitCount);
        return hitCount;
    }
    if (nodeCount > 0) {
        int32_t stack[128];
        int32_t depth = 0;
        stack[depth++] = 0;
        while (depth > 0) {
            const Node& node = nodes.Items()[stack[--depth]];
            if (node.maxX < minX || node.minX > maxX || node.maxY < minY || node.minY > maxY)
                continue;
            if (node.size == 0) {
                stack[depth++] = node.first;
                stack[depth++] = node.first + 1;
                continue;
            }
            AddLeafHits(node, minX, minY, maxX, maxY);
        }
    }
    // Splitting moved the items out of number order, so ascending hits need a sort here.
    if (sorted)
        std::sort(hits.Items(), hits.Items() + hitCount);
    return hitCount;
}
