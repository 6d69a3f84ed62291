// EndPointIndex: element ends kept in x order and searched in a window of x
// for the free ends that lie within a distance range of a probe point.
#ifndef VOK_GEOMETRY_PROFILE_ISLANDS_ENDPOINTINDEX_H
#define VOK_GEOMETRY_PROFILE_ISLANDS_ENDPOINTINDEX_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "geometry/profile/islands/ScratchBlocks.h"

class Box2D;
class BoxTree;
class Def;
class ElementCursor;
class EndPointSearch;
struct EndPointArrays;
class Island;
class Section;

// One element end (or a Part's box corner).
class EndPoint
{
public:
    enum : uint32_t { CodeStart = 0, CodeEnd = 1, CodeBoxCorner = 2, CodeIslandStart = 3 };

    EndPoint(const Point2D& p, uint32_t code, ElementCursor* ownedCursor, int32_t flag)
        : point(p), endCode(code), cursor(ownedCursor), flagIndex(flag), cursorInPlace(false) {}
    ~EndPoint();
    EndPoint(const EndPoint&) = delete;
    EndPoint& operator=(const EndPoint&) = delete;

    Point2D point;
    uint32_t endCode;
    ElementCursor* cursor;   // owned, may be null
    int32_t flagIndex;
    // The cursor was built in the index's own block beside the entry: it is
    // ended there, not deleted.
    bool cursorInPlace;
};

// The positions a search found, in one block that keeps its room between
// searches: searches run once per chained element and must not allocate.
class EndPointMatches
{
public:
    EndPointMatches() : items(nullptr), count(0), capacity(0) {}
    ~EndPointMatches();
    EndPointMatches(const EndPointMatches&) = delete;
    EndPointMatches& operator=(const EndPointMatches&) = delete;

    int32_t Count() const { return count; }
    // The position at i, or a zero cell for a bad index.
    int32_t& At(int32_t i);
    // Inserts before i; i < 0 or i > count appends. The new count, or -1
    // when memory ran out.
    int32_t InsertAt(int32_t value, int32_t i);
    // Removes i; i < 0 or i >= count removes the last. The new count.
    int32_t RemoveAt(int32_t i);
    void RemoveAll() { count = 0; }

private:
    int32_t* items;
    int32_t count;
    int32_t capacity;
    int32_t badCell = 0;
};

class EndPointIndex
{
public:
    enum : int32_t { FlagFree = 0, FlagUsed = 1, FlagDiscarded = -1 };
    // Auto searches through the grid from a few dozen entries on; Plain
    // always scans (and sorts, and a builder chaining through it removes its
    // source islands, the straightforward way); Fast always uses the grid
    // where it can be built. Both give the same matches in the same order.
    enum SearchMode : int32_t { SearchAuto = 0, SearchPlain = 1, SearchFast = 2 };

    EndPointIndex(double minimum, double maximum);
    ~EndPointIndex();
    EndPointIndex(const EndPointIndex&) = delete;
    EndPointIndex& operator=(const EndPointIndex&) = delete;

    // False and no change when minimum > maximum.
    bool SetRange(double minimum, double maximum);
    // Deletes every entry and flag, then sets the range.
    bool Reset(double minimum, double maximum);
    bool InRange(const Point2D& a, const Point2D& b) const;
    bool NearInX(const Point2D& a, const Point2D& b) const;
    bool NearInY(const Point2D& a, const Point2D& b) const;

    // The entry owns the cursor; track appends a free used flag.
    void Add(const Point2D& point, bool track, uint32_t endCode, ElementCursor* cursor);
    // The element's start (unless withStart is false) and its tracked end,
    // both sharing one flag, with the element pinned to that flag: its slot,
    // Section and island as the cursor stands now.
    // The entries and their cursors are built in blocks of the index's own
    // rather than one by one on the heap.
    // settings is the pinned Section's settings number (SettingsClasses),
    // copies its number by what a copy of it takes.
    void AddElementEnds(ElementCursor& cursor, bool withStart, int32_t settings = -1, int32_t copies = -1);

    // Pinned elements let a walk that leaves the islands' structure alone
    // reach an entry's element without going through its cursor or its
    // slot: a pin keeps the element its slot held when pinned. Pins are
    // dropped with every entry, by Unpin and by the plain search mode, which
    // always asks the cursor.
    void Unpin();
    bool HasPins() const { return pins != nullptr; }
    // Lays the pins out entry by entry, in the entries' order, so that a
    // walk through neighbouring entries reads neighbouring pins; until the
    // entries change.
    void OrderPins();
    // The entry's element, Section and island: through its pin when it has
    // one, else what its cursor gives (null without a cursor).
    Def* ElementOf(int32_t entry);
    Section* SectionOf(int32_t entry);
    Island* IslandOf(int32_t entry);
    // The settings number of the entry's pinned Section; -1 without a pin
    // or a number. CopiesOf likewise for its number by what a copy takes.
    int32_t SettingsOf(int32_t entry) const;
    int32_t CopiesOf(int32_t entry) const;
    // The pinned island's cut side when a new island takes nothing else of
    // it (it has no stitch cut); -1 when the island must be asked.
    int32_t PlainCutSideOf(int32_t entry) const;
    // The flag index the entry reads; -1 for no entry.
    int32_t FlagOf(int32_t entry) const;
    // Nulls the slot of every pinned element whose flag reads used; false,
    // and nothing done, when the pins do not cover every used flag.
    bool ClearUsedPinnedSlots();
    // Orders the entries by x, ends within range of each other by y. Plain
    // mode runs the container's quicksort; the others reach the same order
    // through EndPointSort.
    void Sort();
    // The sort condition: whether a may stand before b.
    bool SortsBefore(const EndPoint* a, const EndPoint* b) const;

    int32_t FindFirst(const Point2D& point) const;
    int32_t CollectFree(const Point2D& point);
    // Asks the cache ahead for what a search around the point reads first.
    void AskAhead(const Point2D& point);
    int32_t CollectInBox(const Point2D& point, const Box2D& box);
    int32_t FindNearestFree(const Point2D& point);

    // A flag index outside the flag list reads 0 and takes no writes. Flags
    // are written only here, so the free ends the searches keep stay right.
    int32_t UsedFlag(int32_t entry) const;
    int32_t UsedFlagOf(const EndPoint* entry) const;
    void SetUsedFlag(int32_t entry, int32_t value);
    void SetUsedFlagOf(const EndPoint* entry, int32_t value);
    bool IsFree(int32_t entry) const;
    EndPoint* GetMatch(int32_t i);
    int32_t MatchCount() const { return matches.Count(); }
    int32_t MatchPosition(int32_t i) { return matches.At(i); }
    int32_t Count() const { return entries.Count(); }
    EndPoint* EntryAt(int32_t i) { return entries.At(i); }

    // Drops matches standing on duplicates of earlier matches' elements.
    int32_t PruneDuplicates(bool keepTwo);

    double minimumDistance;
    double maximumDistance;
    int32_t searchStep;
    DynPtrArray<EndPoint> entries;   // owning
    EndPointMatches matches;
    SearchMode searchMode;

    int32_t UsedFlagCount() const { return usedFlagCount; }
    // The large work blocks the sort and the searches gave back, kept for
    // the next ones while the index lives.
    ScratchBlocks* Scratch() const { return &scratchBlocks; }

private:
    // The scans walk every entry near the point in x; the grid path finds
    // the same entries in the cells around it.
    void ScanFree(const Point2D& point);
    bool GridFree(const Point2D& point);
    int32_t ScanNearestFree(const Point2D& point) const;
    int32_t GridNearestFree(const Point2D& point);
    // The search structures over the entries as sorted, built on first use.
    EndPointSearch* Search();
    void DropSearch();
    // CollectInBox through a box tree over the entries' points and the x
    // extremes that bound the scan's run, whatever the range; false when
    // they cannot be built and the scan must run.
    bool BoxMatches(const Point2D& point, const Box2D& box);
    bool BuildBoxSearch();

    // The flag at the index; free outside the flag list.
    int32_t FlagValue(int32_t flagIndex) const;
    void AppendUsedFlag(int32_t value);
    void ClearUsedFlags();

    // The entries' points and flag indexes as the sort left them, entry by
    // entry in one block, for the searches to be built from; they stand
    // while the entries are the ones listed in orderedEntries, in that order.
    double* orderedXs;
    double* orderedYs;
    int32_t* orderedFlags;
    EndPoint** orderedEntries;
    int32_t orderedCount;
    const EndPointArrays* Ordered(EndPointArrays& arrays) const;
    bool MakeOrdered();
    void FillOrdered();
    void KeepOrderedEntries();
    void DropOrdered();
    // Entries built on the heap one by one rather than in the blocks.
    int32_t heapEntries;

    // One flag per tracked entry, in one block: flags are read in random
    // order by every search, so they must not sit in a list.
    int32_t* usedFlags;
    int32_t usedFlagCount;
    int32_t usedFlagCapacity;
    mutable ScratchBlocks scratchBlocks;
    EndPointSearch* search;   // owned, null until a search needs it
    bool searchRefused;       // the grid could not be built for these entries
    EndPointSearch* boxRuns;  // owned, x extremes only; null until needed
    BoxTree* boxPoints;       // owned, one point box per entry
    bool boxRefused;

    struct Pin
    {
        Def** slot;        // null: no pin, ask the cursor
        Def* element;      // what the slot held when pinned; chaining leaves
                           // the slots alone until it clears the used ones
        Section* section;
        Island* island;
        int32_t kind;      // the element's, which chaining leaves as it is
        int32_t settings;  // the Section's settings number, or -1
        int32_t copies;    // its number by what a copy takes, or -1
        int32_t cutSide;   // the island's, -1 when it has a stitch cut
    };
    const Pin* PinOf(int32_t entry) const;
    // Where the entry's pin lies in the block by entry, unread; null while
    // that block does not stand for the entries or the entry is out of it.
    const Pin* EntryPinPlace(int32_t entry) const
    {
        return entryPins && entryPinCount == entries.Count() && entry >= 0 && entry < entryPinCount
                   ? &entryPins[entry]
                   : nullptr;
    }
    void SetPin(int32_t flagIndex, const Pin& pin);

    Pin* pins;             // by flag, pinCapacity long; null without pins
    int32_t pinCapacity;
    Pin* entryPins;        // by entry while the entries stand as ordered
    int32_t entryPinCount;

    // Blocks of entries, each with room for its cursor; entries built there
    // are ended in place and the blocks freed when the entries go.
    struct Block;
    EndPoint* AddInPlace(const Point2D& point, bool track, uint32_t endCode, const ElementCursor& cursor);
    void DeleteEntries();
    Block* blocks;

    void ReseatCircle(int32_t entry, const Point2D& point);
    static int SortCondition(const EndPoint* a, const EndPoint* b);
};

#endif
