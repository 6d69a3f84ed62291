// QuadEdgeRules: per-index edge rules that a builder hands to
// Pattern3D::AddQuadEx for a row of quads (which quads to leave out, which
// edges to show or hide, forced edges, splitting of bent quads); the skins
// between duct ends also report their current positions into it.
#ifndef VOK_PATTERNS_QUADEDGERULES_H
#define VOK_PATTERNS_QUADEDGERULES_H

#include <cstdint>

#include "core/DynArray.h"

class QuadEdgeRules
{
public:
    // The lists are not owned; each may be null.
    QuadEdgeRules(DynArray<int32_t>* skipList = nullptr, DynArray<int32_t>* showFirstList = nullptr,
                  DynArray<int32_t>* hideFourthList = nullptr,
                  DynArray<int32_t>* hideSecondList = nullptr, int32_t forced = -1,
                  int32_t checkPlanar = 0)
        : skip(skipList), showFirst(showFirstList), hideFourth(hideFourthList),
          hideSecond(hideSecondList), forcedEdges(forced), planarityCheck(checkPlanar)
    {
    }

    // No list and no forced edges: the record changes nothing.
    bool IsEmpty() const
    {
        return !skip && !showFirst && !hideFourth && !hideSecond && forcedEdges == -1;
    }

    DynArray<int32_t>* skip;       // indexes whose quad is not added
    DynArray<int32_t>* showFirst;  // current index: edge 1 shown; next index: edge 4
    DynArray<int32_t>* hideFourth; // current index: edge 8 hidden in both sets
    DynArray<int32_t>* hideSecond; // current index: edge 2 hidden in both sets
    int32_t forcedEdges;           // -1 none; else both edge sets
    int32_t planarityCheck;        // split a bent quad into two triangles
    int32_t currentIndex = 0;
    int32_t nextIndex = 0;
    // The three positions of the side a skin is building.
    int32_t sidePositions[3] = {0, 0, 0};
};

#endif
