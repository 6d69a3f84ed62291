// EndPointSearch: the structures an EndPointIndex builds over its sorted
// entries so that its searches need not walk long runs of ends: a tree of
// x extremes that finds where a run of ends near in x stops, a grid of
// cells that yields the ends near a point, and a tree of the ends believed
// free.
#ifndef VOK_GEOMETRY_PROFILE_ISLANDS_ENDPOINTSEARCH_H
#define VOK_GEOMETRY_PROFILE_ISLANDS_ENDPOINTSEARCH_H

#include <cstdint>

#include "core/Point2D.h"

class EndPoint;
class ScratchBlocks;

// The entries' points and flag indexes, entry by entry, in blocks of their
// own, so that building over them does not reach into every entry.
struct EndPointArrays
{
    const double* xs;
    const double* ys;
    const int32_t* flags;
};

class EndPointSearch
{
public:
    // Work blocks come from the keeper's kept blocks and go back to them.
    explicit EndPointSearch(ScratchBlocks* keeper = nullptr);
    ~EndPointSearch();
    EndPointSearch(const EndPointSearch&) = delete;
    EndPointSearch& operator=(const EndPointSearch&) = delete;

    // False when the entries cannot be gridded (too few cells, coordinates
    // not finite or out of reach); the searches must then scan.
    // Given, when not null, holds the entries' own points and flags.
    bool Build(EndPoint* const* items, int32_t count, double maximumDistance, int32_t flagCount,
               const EndPointArrays* given = nullptr);
    // Only the tree of x extremes, for RunLast and RunFirst; the grid and
    // the free tree stay unbuilt. False when memory ran out.
    bool BuildRuns(EndPoint* const* items, int32_t count, const double* xs = nullptr);
    void Clear();
    bool IsBuilt() const { return built; }
    // The entries' x in one block, entry by entry, while the tree of x
    // extremes stands on this array of entries; null otherwise.
    const double* EntryXs(EndPoint* const* items, int32_t count) const;
    // The entries' flag indexes likewise, while the whole search stands on
    // this array of entries.
    const int32_t* EntryFlags(EndPoint* const* items, int32_t count) const;
    // The x that a halving search over the entries reads at its first
    // levels of probes, node by node (node 1 the first probe at position
    // leaves / 2, node k's next probes nodes 2k below it and 2k + 1 above
    // it), so that the probes every search shares lie in a few lines; null
    // when EntryXs is. Levels tells how many levels it holds.
    const double* ProbeXs(EndPoint* const* items, int32_t count, int32_t& levels) const;

    // Whether the structures still stand on this array of entries.
    bool StandsOn(EndPoint* const* items, int32_t count, double maximumDistance) const;

    // Ends of the run of entries around first whose x is within reach of px
    // (the predicate is the index's own NearInX); hi < lo when first is out.
    int32_t RunLast(int32_t first, double px, double reach) const;
    int32_t RunFirst(int32_t first, double px, double reach) const;

    // An entry as the grid holds it: its position, flag index and point.
    struct NearEnd
    {
        int32_t entry;
        int32_t flag;
        double x;
        double y;
    };
    // The entries in the cells that can hold an end within the distance of
    // the point, in no order; false when the point lies off the grid or no
    // room was left for the list.
    bool CellsAround(const Point2D& point);
    // Asks the cache for the cell slots a search around the point reads
    // first, and keeps the cells' range for that search.
    void AskAhead(const Point2D& point);
    int32_t CandidateCount() const { return candidateCount; }
    NearEnd* Candidates() { return candidates; }

    // Believed-free entries: every free entry is among them, used ones are
    // dropped as searches meet them.
    int32_t NextBelievedFree(int32_t from) const;
    int32_t PreviousBelievedFree(int32_t from) const;
    void DropFree(int32_t entry);
    void MarkFree(int32_t entry);
    // Marks free every entry reading the flag.
    void MarkFlagFree(int32_t flagIndex);

private:
    struct Cell
    {
        int64_t cx;
        int64_t cy;
        NearEnd end;
    };
    // Where one occupied cell's entries start in the sorted cells, and how
    // many there are; first is -1 in an empty slot. The tag, the hash's high
    // half, spares most probes a look into the cells.
    struct CellSlot
    {
        uint32_t tag;
        int32_t first;
        int32_t length;
        int32_t spare;
    };
    bool BuildCellTable();
    const CellSlot* FindCell(int64_t cx, int64_t cy) const;
    static uint64_t CellHash(int64_t cx, int64_t cy);

    bool FillRuns(EndPoint* const* items, int32_t count, const double* xs);
    void FillProbes();
    bool CellOf(double x, double y, int64_t& cx, int64_t& cy) const;
    bool CellRange(const Point2D& point, int64_t& loX, int64_t& loY, int64_t& hiX, int64_t& hiY) const;
    bool AllNear(int32_t node, double px, double reach) const;
    int32_t FirstFarFrom(int32_t node, int32_t nodeFirst, int32_t nodeLast, int32_t from, double px,
                         double reach) const;
    int32_t LastFarUpTo(int32_t node, int32_t nodeFirst, int32_t nodeLast, int32_t upTo, double px,
                        double reach) const;
    bool AddCandidates(const Cell* from, int32_t n);

    ScratchBlocks* scratch;   // not owned, may be null
    bool built;
    EndPoint* const* builtItems;
    int32_t count;
    double builtMaximum;
    double cellSize;
    int32_t leaves;        // power of two, at least count
    double* minX;          // 2 * leaves, node 1 the root
    double* maxX;
    double* probeX;        // 2^probeLevels, node 1 the first probe
    int32_t probeLevels;
    bool asked;            // the cells' range around the point last asked ahead for
    double askedX;
    double askedY;
    int64_t askedRange[4];   // low x, low y, high x, high y
    uint8_t* freeTree;     // 2 * leaves, a node is set when a leaf below is
    Cell* cells;           // count, by cell then entry
    CellSlot* cellTable;   // open addressing over the occupied cells
    uint64_t cellMask;     // the slot count less one, a power of two
    int32_t* flagFirst;    // flagCount + 1: entries reading flag f are
    int32_t* flagEntries;  // flagEntries[flagFirst[f] .. flagFirst[f + 1])
    int32_t* entryFlag;    // count, entry by entry
    int32_t flagCount;
    NearEnd* candidates;
    int32_t candidateCount;
    int32_t candidateCapacity;
};

#endif
