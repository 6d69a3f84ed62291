// NearestStartIndex: the contour starts (and open ends) of a list of islands
// in a grid of cells, so that ordering them by nearest start finds each next
// island among the few cells around the point instead of measuring to every
// island left. It answers as Part::NearestStart over the islands not taken.
#ifndef VOK_GEOMETRY_FLAT_NEARESTSTARTINDEX_H
#define VOK_GEOMETRY_FLAT_NEARESTSTARTINDEX_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/ValueArray.h"

class Island;
class Point2D;

class NearestStartIndex
{
public:
    NearestStartIndex(DynPtrArray<Island>& islands, bool withEnds);
    ~NearestStartIndex();
    NearestStartIndex(const NearestStartIndex&) = delete;
    NearestStartIndex& operator=(const NearestStartIndex&) = delete;

    // False when the points cannot be gridded (memory, coordinates that are
    // not finite): the caller then scans.
    bool Ready() const { return ready; }
    // The list index of the island not taken whose start (or open end, then
    // atEnd) lies nearest, the lower index and the start winning ties, as
    // the scan finds it; -1 when none is left.
    int32_t Nearest(const Point2D& point, bool& atEnd);
    void Take(int32_t island);

private:
    struct Spot {
        double x, y;
        int32_t island;
        int32_t atEnd;
    };

    bool CellOf(double x, double y, int64_t& cx, int64_t& cy) const;
    void Consider(const Point2D& point, int32_t cell, double& best, int32_t& bestSpot);

    int32_t islandCount;
    ValueArray<uint8_t> taken;
    ValueArray<Spot> spots;       // by cell
    ValueArray<int32_t>* cellFirst;   // owned, one more than the cells
    int32_t left;
    double x0, y0, cellSize;
    int64_t nx, ny;
    bool ready;
};

#endif
