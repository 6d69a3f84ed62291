// IslandContainment: IslandBuilder::Contains over the islands of a list
// without testing every pair: a box tree over the islands' boxes finds the
// few islands whose box can hold a given island's, and each island asked as
// the outer one keeps an index of its contour. Neither the list nor its
// islands may change while it is in use.
#ifndef VOK_GEOMETRY_PROFILE_ISLANDS_ISLANDCONTAINMENT_H
#define VOK_GEOMETRY_PROFILE_ISLANDS_ISLANDCONTAINMENT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/ValueArray.h"

class BoxTree;
class ContourIndex;
class Island;

class IslandContainment
{
public:
    // Plain lists every island as a candidate and walks whole contours: the
    // straightforward way, which gives the same answers.
    IslandContainment(DynPtrArray<Island>& islands, bool plain);
    ~IslandContainment();
    IslandContainment(const IslandContainment&) = delete;
    IslandContainment& operator=(const IslandContainment&) = delete;

    // The islands that may contain island i, in ascending order: all others
    // lie too far for the containment test's box check.
    int32_t Holders(int32_t i);
    // The islands after i whose crossing boxes (the crossing test's own
    // filter) overlap island i's, in ascending order: no other island can
    // cross it.
    int32_t LaterOverlapping(int32_t i);
    int32_t Found(int32_t k) const { return found.Items()[k]; }

    // IslandBuilder::Contains(islands[outer], islands[inner]).
    bool Contains(int32_t outer, int32_t inner);

private:
    BoxTree* BuildTree(bool crossingBoxes);

    DynPtrArray<Island>& islands;
    const int32_t n;
    const bool plain;
    BoxTree* holding;    // boxes of the containment test, grown by its reach
    BoxTree* crossing;   // boxes of the crossing test
    ValueArray<ContourIndex*> contours;
    ValueArray<int32_t> found;
};

#endif
