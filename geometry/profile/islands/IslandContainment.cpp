/*
 * Narrows containment and crossing questions over a list of islands to the few pairs worth an
 * exact test. Holders and LaterOverlapping write candidate indexes into one shared array that
 * callers read through Found, so a second query overwrites the first one's answer, while Contains
 * leaves it alone. The containment tree is built in the constructor and the crossing tree at its
 * first use. A tree that cannot be built stays null, and the queries then list every candidate.
 */
#include "geometry/profile/islands/IslandContainment.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "geometry/flat/BoxTree.h"
#include "geometry/flat/ContourIndex.h"
#include "geometry/flat/Island.h"
#include "geometry/profile/islands/IslandBuilder.h"

namespace {

// The containment test lets an inner box stand out of the outer one by a
// hundred tolerances; the tree's boxes reach a little further, so that
// rounding never loses a candidate.
double HoldingReach()
{
    const double tol = VokDatabase::Get()->setup.GetTolerance();
    // With a tolerance of 0.01 the reach is just over 1; the added 1e-9 keeps a margin even at
    // tolerance 0.
    return 100 * tol * (1 + 1e-9) + 1e-9;
}

// A box shrunk to a point still counts; one with its limits crossed, or with a coordinate that is
// not a number, does not.
bool IsBox(const Box2D& b)
{
    return b.MinX() <= b.MaxX() && b.MinY() <= b.MaxY();
}

// The island's box for the filter, leaving its last-box member as it was.
Box2D BoundsOf(Island& island, int32_t filter)
{
    Box2D kept(island.box), b;
    island.GetBounds(b, filter);
    island.box.Assign(kept);
    return b;
}

// The filter the crossing test reads the island's box with.
int32_t CrossingFilter(Island& island)
{
    return island.LeadFilter(1, 0);
}

} // namespace

IslandContainment::IslandContainment(DynPtrArray<Island>& list, bool plainWay)
    : islands(list), n(list.Count()), plain(plainWay), holding(nullptr), crossing(nullptr),
      contours(n), found(n)
{
    if (!plain)
        holding = BuildTree(false);
}

IslandContainment::~IslandContainment()
{
    for (int32_t i = 0; i < contours.Count(); ++i)
        delete contours.Items()[i];
    delete holding;
    delete crossing;
}

BoxTree* IslandContainment::BuildTree(bool crossingBoxes)
{
    BoxTree* tree = new (std::nothrow) BoxTree(n);
    if (!tree)
        return nullptr;
    const double reach = crossingBoxes ? 0 : HoldingReach();
    for (int32_t i = 0; i < n; ++i) {
        Island* island = islands.Items()[i];
        if (!island) {
            // A null island keeps its number in the tree, so hits are list indexes. One without a
            // proper box is entered everywhere instead and so remains a candidate.
            tree->SetNowhere(i);
            continue;
        }
        const Box2D b = BoundsOf(*island, crossingBoxes ? CrossingFilter(*island)
                                                        : int32_t(IslandBuilder::TestedProfileWalk));
        if (IsBox(b))
            tree->Set(i, b.MinX() - reach, b.MinY() - reach, b.MaxX() + reach, b.MaxY() + reach);
        else
            tree->SetEverywhere(i);
    }
    tree->Build();
    if (!tree->Valid() || found.Count() != n || contours.Count() != n) {
        delete tree;
        return nullptr;
    }
    return tree;
}

// The answer can include i itself, so callers compare the islands before they ask Contains.
int32_t IslandContainment::Holders(int32_t i)
{
    Island* island = i >= 0 && i < n ? islands.Items()[i] : nullptr;
    if (!island)
        return 0;
    Box2D b;
    if (holding)
        b = BoundsOf(*island, IslandBuilder::TestedProfileWalk);
    if (!holding || !IsBox(b)) {
        for (int32_t k = 0; k < n; ++k)
            found.Items()[k] = k;
        return n;
    }
    const int32_t hits = holding->Query(b, 0, true);
    for (int32_t k = 0; k < hits; ++k)
        found.Items()[k] = holding->Hit(k);
    return hits;
}

int32_t IslandContainment::LaterOverlapping(int32_t i)
{
    Island* island = i >= 0 && i < n ? islands.Items()[i] : nullptr;
    if (!island)
        return 0;
    if (!plain && !crossing)
        crossing = BuildTree(true);
    Box2D b;
    if (crossing)
        b = BoundsOf(*island, CrossingFilter(*island));
    int32_t count = 0;
    if (!crossing || !IsBox(b)) {
        for (int32_t k = i + 1; k < n; ++k)
            found.Items()[count++] = k;
        return count;
    }
    const int32_t hits = crossing->Query(b, 0, true);
    // Only hits after i are kept, so the pair 2 and 5 is listed for 2 and not again for 5.
    for (int32_t k = 0; k < hits; ++k)
        if (crossing->Hit(k) > i)
            found.Items()[count++] = crossing->Hit(k);
    return count;
}

bool IslandContainment::Contains(int32_t outer, int32_t inner)
{
    if (outer < 0 || outer >= n || inner < 0 || inner >= n)
        return false;
    Island* o = islands.Items()[outer];
    Island* in = islands.Items()[inner];
    if (!o || !in || o == in)
        return false;
    ContourIndex* index = nullptr;
    if (!plain) {
        index = contours.Items()[outer];
        if (!index) {
            // Built when an island is first asked as the outer one and kept until the destructor;
            // if the allocation fails, Encloses is given a null index.
            index = new (std::nothrow) ContourIndex(*o);
            contours.Items()[outer] = index;
        }
    }
    // As IslandBuilder::Contains: a hole is asked as an outline.
    const int32_t side = o->cutSide;
    if (side == Island::Inner)
        o->cutSide = Island::Outer;
    const bool inside = o->Encloses(*in, true, IslandBuilder::TestedProfileWalk, false, index);
    o->cutSide = side;
    return inside;
}
