// The x-sorted index of element ends and its searches.
#include "geometry/profile/islands/EndPointIndex.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "core/Box2D.h"
#include "core/ValueArray.h"
#include "core/VokHeap.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/BoxTree.h"
#include "geometry/flat/Island.h"
#include "geometry/profile/islands/EndPointSearch.h"
#include "geometry/profile/islands/EndPointSort.h"

namespace {
// The index whose range the sort condition reads while it sorts.
EndPointIndex* g_sortingIndex = nullptr;
// Below this many entries a scan is as quick as building the grid.
const int32_t GridFromCount = 64;
}

EndPointMatches::~EndPointMatches()
{
    VokHeap::Instance()->Free(items);
}

// A bad index hands out badCell, set back to 0 on each such call, so a value written through an
// earlier bad reference does not show up in the next one. Since 0 is also a valid entry position,
// callers have to check the index themselves to tell the two apart.
int32_t& EndPointMatches::At(int32_t i)
{
    if (i < 0 || i >= count) {
        badCell = 0;
        return badCell;
    }
    return items[i];
}

int32_t EndPointMatches::InsertAt(int32_t value, int32_t i)
{
    // Capacity goes 16, 32, 64 and so on. items and capacity are replaced only once the new block
    // is there, so a failed allocation returns -1 with the count and the stored positions as they
    // were.
    if (count == capacity) {
        const int32_t grown = capacity < 16 ? 16 : capacity * 2;
        void* block = items ? VokHeap::Instance()->Realloc(items, static_cast<uint64_t>(grown) * sizeof(int32_t))
                            : VokHeap::Instance()->Alloc(static_cast<uint64_t>(grown) * sizeof(int32_t));
        if (!block)
            return -1;
        items = static_cast<int32_t*>(block);
        capacity = grown;
    }
    if (i < 0 || i > count)
        i = count;
    // Shifts from the end downwards, so each value is moved before its cell is overwritten. An
    // append, such as i = -1, skips the loop because i then equals count.
    for (int32_t k = count; k > i; --k)
        items[k] = items[k - 1];
    items[i] = value;
    return ++count;
}

// Closes the gap by moving later values down one: 4, 7, 9 with i = 0 becomes 7, 9 and returns 2.
// The block keeps its capacity, and an empty list returns 0.
int32_t EndPointMatches::RemoveAt(int32_t i)
{
    if (count == 0)
        return 0;
    if (i < 0 || i >= count)
        i = count - 1;
    for (int32_t k = i; k + 1 < count; ++k)
        items[k] = items[k + 1];
    return --count;
}

EndPoint::~EndPoint()
{
    // A cursor built in place lies inside an index block, so handing its address to delete would
    // free memory that was not allocated on its own. Its destructor is run here and the memory
    // goes with the block.
    if (cursorInPlace)
        cursor->~ElementCursor();
    else
        delete cursor;
}

// Room for one entry and its cursor.
struct EndPointIndex::Block
{
    enum : int32_t { Slots = 1024 };
    // Raw aligned bytes, so allocating a block constructs nothing: an entry and its cursor exist
    // only after placement new in AddInPlace. Blocks are chained newest first, and used counts the
    // slots taken in a block.
    struct Slot
    {
        alignas(EndPoint) unsigned char entry[sizeof(EndPoint)];
        alignas(ElementCursor) unsigned char cursor[sizeof(ElementCursor)];
    };
    Block* next;
    int32_t used;
    Slot slots[Slots];
};

EndPointIndex::EndPointIndex(double minimum, double maximum)
    : minimumDistance(0), maximumDistance(0), searchStep(0), entries(true), searchMode(SearchAuto),
      orderedXs(nullptr), orderedYs(nullptr), orderedFlags(nullptr), orderedEntries(nullptr),
      orderedCount(0), heapEntries(0), usedFlags(nullptr), usedFlagCount(0), usedFlagCapacity(0),
      search(nullptr), searchRefused(false), boxRuns(nullptr), boxPoints(nullptr), boxRefused(false),
      pins(nullptr), pinCapacity(0), entryPins(nullptr), entryPinCount(0), blocks(nullptr)
{
    // The members start with the range 0 to 0, which stays when minimum > maximum is refused here.
    // InRange then matches nothing, since no distance is below 0.
    SetRange(minimum, maximum);
}

EndPointIndex::~EndPointIndex()
{
    // The searches and entryPins use scratchBlocks, so they are given up in the body, while that
    // member is still alive. DropSearch leaves entryPins null, so Unpin does not give the same
    // block back twice.
    matches.RemoveAll();
    DropSearch();
    ClearUsedFlags();
    Unpin();
    DeleteEntries();
}

void EndPointIndex::DeleteEntries()
{
    EndPoint** items = entries.Items();
    // Entries ended in place with cursors that need no ending go with their
    // blocks: only entries on the heap must be visited, in whatever order
    // the sort left them.
    const bool blocksOnly = heapEntries == 0 && std::is_trivially_destructible<ElementCursor>::value;
    for (int32_t i = blocksOnly ? -1 : entries.Count() - 1; i >= 0; --i) {
        EndPoint* e = items[i];
        items[i] = nullptr;
        if (e && e->cursorInPlace)
            e->~EndPoint();
        else
            delete e;
    }
    entries.Clear();
    heapEntries = 0;
    // The blocks go after the loop above because entries ended in place live inside them. next is
    // read before the free, as it lies in the block being freed.
    while (blocks) {
        Block* next = blocks->next;
        VokHeap::Instance()->Free(blocks);
        blocks = next;
    }
}

// The entry takes usedFlagCount as its flag index before any flag is appended. With 5 flags, an
// untracked start and the tracked end after it both get index 5, and the end's append raises the
// count to 6. That is how the two ends of an element share one flag.
EndPoint* EndPointIndex::AddInPlace(const Point2D& point, bool track, uint32_t endCode,
                                    const ElementCursor& cursor)
{
    if (!blocks || blocks->used == Block::Slots) {
        Block* block = static_cast<Block*>(VokHeap::Instance()->Alloc(sizeof(Block)));
        if (!block) {
            // Without a new block the entry goes to the heap through Add, with a clone that it
            // owns. Add counts it in heapEntries, which makes DeleteEntries visit the entries one
            // by one.
            Add(point, track, endCode, cursor.Clone());
            return entries.Count() > 0 ? entries.Last() : nullptr;
        }
        block->next = blocks;
        block->used = 0;
        blocks = block;
    }
    Block::Slot& slot = blocks->slots[blocks->used];
    const int32_t before = entries.Count();
    // The copy is no heap clone: the cursors here stand on no anchor.
    ElementCursor* copy = new (slot.cursor) ElementCursor(cursor);
    EndPoint* entry = new (slot.entry) EndPoint(point, endCode, copy, usedFlagCount);
    entry->cursorInPlace = true;
    DropSearch();
    entries.InsertAt(entry, -1);
    // An unchanged count means the list could not take the entry. It is ended in place and used is
    // not raised, so the next call builds in the same slot.
    if (entries.Count() == before) {
        entry->~EndPoint();
        return nullptr;
    }
    ++blocks->used;
    if (track)
        AppendUsedFlag(FlagFree);
    return entry;
}

// Drops what was derived from the entries' positions, so it must run whenever entries are added or
// reordered. The refusals are cleared too, giving the changed entries a new attempt at a grid or
// box tree. The pins by flag stay, because an entry keeps its flag index wherever it moves.
void EndPointIndex::DropSearch()
{
    delete search;
    search = nullptr;
    searchRefused = false;
    delete boxRuns;
    boxRuns = nullptr;
    delete boxPoints;
    boxPoints = nullptr;
    boxRefused = false;
    ScratchBlocks::Give(&scratchBlocks, entryPins);
    entryPins = nullptr;
    entryPinCount = 0;
    DropOrdered();
}

void EndPointIndex::DropOrdered()
{
    // One free releases all four arrays: orderedXs is the start of the block and the other
    // pointers lead into it.
    VokHeap::Instance()->Free(orderedXs);
    orderedXs = nullptr;
    orderedYs = nullptr;
    orderedFlags = nullptr;
    orderedEntries = nullptr;
    orderedCount = 0;
}

bool EndPointIndex::MakeOrdered()
{
    DropOrdered();
    const int32_t count = entries.Count();
    if (count == 0)
        return false;
    const uint64_t n = static_cast<uint64_t>(count);
    // The arrays lie one after another, with the 4-byte flags last so that the 8-byte values
    // before them stay aligned. With 8-byte pointers, 3 entries take 84 bytes, and xs, ys, entries
    // and flags start at 0, 24, 48 and 72. orderedCount stays 0, so Ordered refuses the block
    // until KeepOrderedEntries has run.
    void* block = VokHeap::Instance()->Alloc(n * (2 * sizeof(double) + sizeof(EndPoint*) + sizeof(int32_t)));
    if (!block)
        return false;
    orderedXs = static_cast<double*>(block);
    orderedYs = orderedXs + n;
    orderedEntries = reinterpret_cast<EndPoint**>(orderedYs + n);
    orderedFlags = reinterpret_cast<int32_t*>(orderedEntries + n);
    return true;
}

// The last step of filling the block: listing the entries and their count is what makes Ordered
// accept the coordinates and flags. Run it only after the other three arrays match the current
// order.
void EndPointIndex::KeepOrderedEntries()
{
    std::copy(entries.Items(), entries.Items() + entries.Count(), orderedEntries);
    orderedCount = entries.Count();
}

// Needs a block from MakeOrdered for the same number of entries. A null entry has no coordinates
// to copy, so the whole block is dropped and the searches read the entries themselves.
void EndPointIndex::FillOrdered()
{
    EndPoint* const* items = entries.Items();
    const int32_t count = entries.Count();
    for (int32_t i = 0; i < count; ++i) {
        if (!items[i]) {
            DropOrdered();
            return;
        }
        orderedXs[i] = items[i]->point.X();
        orderedYs[i] = items[i]->point.Y();
        orderedFlags[i] = items[i]->flagIndex;
    }
    KeepOrderedEntries();
}

const EndPointArrays* EndPointIndex::Ordered(EndPointArrays& arrays) const
{
    // The entries may have been reordered without the index: compared
    // pointer by pointer, which reads one block and none of the entries.
    const int32_t count = entries.Count();
    if (!orderedXs || orderedCount != count || !entries.Items() ||
        !std::equal(entries.Items(), entries.Items() + count, orderedEntries))
        return nullptr;
    arrays = EndPointArrays{orderedXs, orderedYs, orderedFlags};
    return &arrays;
}

bool EndPointIndex::BuildBoxSearch()
{
    const int32_t count = entries.Count();
    if (boxRuns && boxPoints)
        return true;
    // boxRefused keeps each later box query from repeating a build that failed; DropSearch clears
    // it. SearchFast builds from one entry on, SearchAuto from 64.
    if (boxRefused || searchMode == SearchPlain || count == 0 ||
        (searchMode == SearchAuto && count < GridFromCount))
        return false;
    boxRuns = new (std::nothrow) EndPointSearch(&scratchBlocks);
    boxPoints = new (std::nothrow) BoxTree(count);
    EndPointArrays arrays;
    const EndPointArrays* ordered = Ordered(arrays);
    bool ready = boxRuns && boxPoints && boxRuns->BuildRuns(entries.Items(), count, ordered ? ordered->xs : nullptr);
    if (ready) {
        EndPoint* const* items = entries.Items();
        for (int32_t i = 0; i < count; ++i) {
            const double x = ordered ? ordered->xs[i] : items[i]->point.X();
            const double y = ordered ? ordered->ys[i] : items[i]->point.Y();
            // Each entry becomes a box without extent, entered under its position, so a hit's
            // number can be used directly as an index into entries.
            boxPoints->Set(i, x, y, x, y);
        }
        boxPoints->Build();
        ready = boxPoints->Valid();
    }
    if (!ready) {
        delete boxRuns;
        boxRuns = nullptr;
        delete boxPoints;
        boxPoints = nullptr;
        boxRefused = true;
    }
    return ready;
}

// Takes the box tree's hits, keeps those in the run that the scan in CollectInBox would walk, and
// puts them in the scan's order. False means that no answer was reached, not that nothing matched,
// and the caller then scans.
bool EndPointIndex::BoxMatches(const Point2D& point, const Box2D& box)
{
    if (!BuildBoxSearch())
        return false;
    const int32_t count = entries.Count();
    const int32_t first = FindFirst(point);
    const int32_t below = first < count ? first : count;
    // The scan stops at the first entry on either side that is not near in
    // x: only the entries of that run can match.
    const double reach = 2 * maximumDistance;
    const int32_t lo = boxRuns->RunFirst(below, point.X(), reach);
    const int32_t hi = boxRuns->RunLast(first, point.X(), reach);
    const int32_t hits = boxPoints->Query(box, 0, false);
    ValueArray<int32_t> order(hits);
    int32_t* at = order.Items();
    int32_t n = 0;
    EndPoint* const* items = entries.Items();
    for (int32_t k = 0; k < hits && at; ++k) {
        const int32_t i = boxPoints->Hit(k);
        if (((i >= first && i <= hi) || (i < below && i >= lo)) && box.ContainsPoint(items[i]->point, 0))
            at[n++] = i;
    }
    if (hits > 0 && !at)
        return false;
    // The scan's order: from first upwards, then from below it downwards.
    std::sort(at, at + n, [first](int32_t a, int32_t b) {
        // With first = 5, the positions 3, 4, 5, 6 come out as 5, 6, 4, 3.
        if ((a >= first) != (b >= first))
            return a >= first;
        return a >= first ? a < b : a > b;
    });
    for (int32_t k = 0; k < n; ++k)
        matches.InsertAt(at[k], -1);
    return true;
}

EndPointSearch* EndPointIndex::Search()
{
    const int32_t count = entries.Count();
    if (searchMode == SearchPlain || count == 0 || (searchMode == SearchAuto && count < GridFromCount))
        return nullptr;
    // A search is reused only while it stands on these entries and this maximum. After SetRange
    // changes the maximum, the object is kept and built again below.
    if (search && search->StandsOn(entries.Items(), count, maximumDistance))
        return search;
    // A failed build is not tried again for every query. A new maximum or DropSearch clears
    // searchRefused and allows another attempt.
    if (searchRefused && search && !search->IsBuilt())
        return nullptr;
    if (!search)
        search = new (std::nothrow) EndPointSearch(&scratchBlocks);
    if (!search)
        return nullptr;
    EndPointArrays arrays;
    searchRefused = !search->Build(entries.Items(), count, maximumDistance, usedFlagCount, Ordered(arrays));
    return searchRefused ? nullptr : search;
}

void EndPointIndex::AppendUsedFlag(int32_t value)
{
    if (usedFlagCount == usedFlagCapacity) {
        const int32_t capacity = usedFlagCapacity < 64 ? 64 : usedFlagCapacity * 2;
        const uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(int32_t);
        void* block = usedFlags ? VokHeap::Instance()->Realloc(usedFlags, bytes)
                                : VokHeap::Instance()->Alloc(bytes);
        // The flag is not appended when memory runs out. AddElementEnds notices this by the
        // unchanged usedFlagCount and sets no pin.
        if (!block)
            return;
        usedFlags = static_cast<int32_t*>(block);
        usedFlagCapacity = capacity;
    }
    usedFlags[usedFlagCount++] = value;
}

void EndPointIndex::ClearUsedFlags()
{
    VokHeap::Instance()->Free(usedFlags);
    usedFlags = nullptr;
    usedFlagCount = 0;
    usedFlagCapacity = 0;
}

bool EndPointIndex::SetRange(double minimum, double maximum)
{
    if (minimum > maximum)
        return false;
    // Only the maximum goes into building the search, so only a new maximum can turn a refused
    // build into a possible one. The minimum is tested candidate by candidate.
    if (maximum != maximumDistance)
        searchRefused = false;
    minimumDistance = minimum;
    maximumDistance = maximum;
    return true;
}

bool EndPointIndex::Reset(double minimum, double maximum)
{
    // The old content goes even when the new range is then refused; in that case the old range
    // stays and the result is false. The pins must go with the flags, because flag indexes start
    // again from 0 and would otherwise meet pins of former elements.
    DeleteEntries();
    DropSearch();
    ClearUsedFlags();
    Unpin();
    matches.RemoveAll();
    return SetRange(minimum, maximum);
}

bool EndPointIndex::InRange(const Point2D& a, const Point2D& b) const
{
    double d = a.DistanceTo(b);
    // Half open: with the range 1 to 3, a distance of 1 matches and 3 does not. With a minimum of
    // 0, coincident points match.
    return d >= minimumDistance && d < maximumDistance;
}

bool EndPointIndex::NearInX(const Point2D& a, const Point2D& b) const
{
    // The window is twice the maximum, and strict: with a maximum of 0.5, a difference of 0.9 is
    // near and 1.0 is not. Two points that are in range of each other therefore pass this test as
    // well.
    return std::fabs(a.X() - b.X()) < 2 * maximumDistance;
}

bool EndPointIndex::NearInY(const Point2D& a, const Point2D& b) const
{
    return std::fabs(a.Y() - b.Y()) < 2 * maximumDistance;
}

// Takes over the cursor on every path: it is deleted directly when no entry can be made, and along
// with the entry when the list does not take it.
void EndPointIndex::Add(const Point2D& point, bool track, uint32_t endCode, ElementCursor* cursor)
{
    EndPoint* entry = new (std::nothrow) EndPoint(point, endCode, cursor, usedFlagCount);
    if (!entry) {
        delete cursor;
        return;
    }
    DropSearch();
    const int32_t before = entries.Count();
    entries.InsertAt(entry, -1);
    if (entries.Count() == before) {
        delete entry;
        return;
    }
    ++heapEntries;
    if (track)
        AppendUsedFlag(FlagFree);
}

void EndPointIndex::AddElementEnds(ElementCursor& cursor, bool withStart, int32_t settings, int32_t copies)
{
    Def* element = cursor.Current();
    if (!element)
        return;
    const int32_t flag = usedFlagCount;
    const int32_t before = entries.Count();
    // A cursor with an anchor is cloned for each entry and goes to the heap; one without is copied
    // into the index's blocks. In both cases the start is added untracked before the tracked end,
    // and that order makes them share the flag index taken above.
    if (cursor.anchor) {
        if (withStart)
            Add(element->StartPoint(), false, EndPoint::CodeStart, cursor.Clone());
        Add(element->EndPoint(), true, EndPoint::CodeEnd, cursor.Clone());
    } else {
        if (withStart)
            AddInPlace(element->StartPoint(), false, EndPoint::CodeStart, cursor);
        AddInPlace(element->EndPoint(), true, EndPoint::CodeEnd, cursor);
    }
    // Pinned only when both entries hold their cursors: an entry without one
    // reaches no element through the cursor either.
    const int32_t added = entries.Count() - before;
    bool whole = usedFlagCount == flag + 1 && added == (withStart ? 2 : 1);
    for (int32_t i = before; whole && i < entries.Count(); ++i)
        whole = entries.Items()[i] && entries.Items()[i]->cursor;
    if (whole && searchMode != SearchPlain) {
        const Island* island = cursor.island;
        const int32_t side = island && !island->stitchCut ? island->cutSide : -1;
        // The pin stores the address of the cursor's slot as well as the element in it, because
        // ClearUsedPinnedSlots writes through that address. The slot must therefore stay where it
        // is for as long as the pins are kept; call Unpin before the storage behind it changes.
        SetPin(flag, Pin{&cursor.Current(), element, cursor.CurrentSection(), cursor.island, element->kind, settings,
                         copies, side});
    }
}

void EndPointIndex::SetPin(int32_t flagIndex, const Pin& pin)
{
    if (flagIndex < 0)
        return;
    if (flagIndex >= pinCapacity) {
        // Doubles until the flag fits: flag 200 with no pins yet gives 256 cells. The new cells
        // are filled with null slots below, which PinOf reads as no pin, so flags of entries added
        // without a pin answer correctly.
        int32_t capacity = pinCapacity < 64 ? 64 : pinCapacity;
        while (capacity <= flagIndex)
            capacity *= 2;
        const uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(Pin);
        void* block = pins ? VokHeap::Instance()->Realloc(pins, bytes) : VokHeap::Instance()->Alloc(bytes);
        if (!block) {
            Unpin();   // a walk without pins asks the cursors
            return;
        }
        pins = static_cast<Pin*>(block);
        for (int32_t i = pinCapacity; i < capacity; ++i)
            pins[i] = Pin{nullptr, nullptr, nullptr, nullptr, 0, -1, -1, -1};
        pinCapacity = capacity;
    }
    pins[flagIndex] = pin;
}

void EndPointIndex::Unpin()
{
    VokHeap::Instance()->Free(pins);
    pins = nullptr;
    pinCapacity = 0;
    ScratchBlocks::Give(&scratchBlocks, entryPins);
    entryPins = nullptr;
    entryPinCount = 0;
}

// Call this after Sort, since Sort and each added entry give the block back through DropSearch.
// entryPinCount is set last, so EntryPinPlace does not use the block before it is filled.
void EndPointIndex::OrderPins()
{
    ScratchBlocks::Give(&scratchBlocks, entryPins);
    entryPins = nullptr;
    entryPinCount = 0;
    const int32_t count = entries.Count();
    if (!pins || count == 0)
        return;
    entryPins = static_cast<Pin*>(ScratchBlocks::Take(&scratchBlocks, static_cast<uint64_t>(count) * sizeof(Pin)));
    if (!entryPins)
        return;   // the pins by flag still answer
    EndPoint* const* items = entries.Items();
    // The flags from the sort's own block when it stands: the entries lie
    // scattered.
    EndPointArrays arrays;
    const EndPointArrays* ordered = Ordered(arrays);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t flag = ordered ? ordered->flags[i] : items[i] ? items[i]->flagIndex : -1;
        entryPins[i] = flag >= 0 && flag < pinCapacity ? pins[flag] : Pin{nullptr, nullptr, nullptr, nullptr, 0, -1, -1, -1};
    }
    entryPinCount = count;
}

int32_t EndPointIndex::FlagOf(int32_t entry) const
{
    const int32_t count = entries.Count();
    if (entry < 0 || entry >= count)
        return -1;
    // From the search's own block when it has one: the entries lie scattered.
    const int32_t* flags = search ? search->EntryFlags(entries.Items(), count) : nullptr;
    return flags ? flags[entry] : entries.Items()[entry]->flagIndex;
}

const EndPointIndex::Pin* EndPointIndex::PinOf(int32_t entry) const
{
    if (!pins || searchMode == SearchPlain)
        return nullptr;
    // While the block by entry stands, its answer is final, and a null slot there means no pin.
    // Otherwise the pin is looked up through the entry's flag.
    if (const Pin* pin = EntryPinPlace(entry))
        return pin->slot ? pin : nullptr;
    const int32_t flag = FlagOf(entry);
    if (flag < 0 || flag >= pinCapacity || !pins[flag].slot)
        return nullptr;
    return &pins[flag];
}

Def* EndPointIndex::ElementOf(int32_t entry)
{
    if (const Pin* pin = PinOf(entry))
        return pin->element;
    EndPoint* e = entry >= 0 && entry < entries.Count() ? entries.Items()[entry] : nullptr;
    return e && e->cursor ? e->cursor->Current() : nullptr;
}

Section* EndPointIndex::SectionOf(int32_t entry)
{
    if (const Pin* pin = PinOf(entry))
        return pin->section;
    EndPoint* e = entry >= 0 && entry < entries.Count() ? entries.Items()[entry] : nullptr;
    return e && e->cursor ? e->cursor->CurrentSection() : nullptr;
}

Island* EndPointIndex::IslandOf(int32_t entry)
{
    if (const Pin* pin = PinOf(entry))
        return pin->island;
    EndPoint* e = entry >= 0 && entry < entries.Count() ? entries.Items()[entry] : nullptr;
    return e && e->cursor ? e->cursor->island : nullptr;
}

int32_t EndPointIndex::SettingsOf(int32_t entry) const
{
    const Pin* pin = PinOf(entry);
    return pin ? pin->settings : -1;
}

int32_t EndPointIndex::CopiesOf(int32_t entry) const
{
    const Pin* pin = PinOf(entry);
    return pin ? pin->copies : -1;
}

int32_t EndPointIndex::PlainCutSideOf(int32_t entry) const
{
    const Pin* pin = PinOf(entry);
    return pin ? pin->cutSide : -1;
}

bool EndPointIndex::ClearUsedPinnedSlots()
{
    if (!pins || pinCapacity < usedFlagCount)
        return false;
    // Every used flag is checked before any slot is cleared, so a refusal leaves the elements
    // untouched. Discarded flags neither need a pin nor get cleared: with the flags 1, 0, -1 only
    // the first slot is nulled.
    for (int32_t f = 0; f < usedFlagCount; ++f) {
        if (usedFlags[f] == FlagUsed && !pins[f].slot)
            return false;
    }
    for (int32_t f = 0; f < usedFlagCount; ++f) {
        if (usedFlags[f] == FlagUsed)
            *pins[f].slot = nullptr;
    }
    return true;
}

// With the range 0 to 1, (0.2, 0.1) goes before (0.0, 0.6) although its x is larger: the two are
// about 0.54 apart, so y decides. Equal points answer true both ways, so this is not the strict
// order that std::sort requires and must not be passed to it.
bool EndPointIndex::SortsBefore(const EndPoint* a, const EndPoint* b) const
{
    if (InRange(a->point, b->point) && a->point.Y() != b->point.Y())
        return b->point.Y() > a->point.Y();
    return b->point.X() >= a->point.X();
}

// The container calls a plain function without an index, so the range comes from g_sortingIndex,
// which Sort sets around SortAll. Without one, x alone decides.
int EndPointIndex::SortCondition(const EndPoint* a, const EndPoint* b)
{
    const EndPointIndex* index = g_sortingIndex;
    if (index)
        return index->SortsBefore(a, b);
    return b->point.X() >= a->point.X();
}

void EndPointIndex::Sort()
{
    DropSearch();
    const int32_t count = entries.Count();
    const bool ordered = searchMode != SearchPlain && count > 1 && MakeOrdered();
    // The coordinate arrays are passed along, null when MakeOrdered did not run or failed. After
    // success only the list of entries is left to record; after a failure the container's sort
    // takes over and FillOrdered reads everything from the entries.
    if (searchMode != SearchPlain &&
        EndPointSort::Sort(entries.Items(), count, *this, orderedXs, orderedYs, orderedFlags)) {
        if (ordered)
            KeepOrderedEntries();
        return;
    }
    entries.SetCondition(&EndPointIndex::SortCondition);
    // The former index is put back afterwards, so a sort started inside another one does not leave
    // the outer sort without its range. The variable is shared by all indexes, so this path must
    // not run on two threads at once.
    EndPointIndex* kept = g_sortingIndex;
    g_sortingIndex = this;
    entries.SortAll();
    g_sortingIndex = kept;
    if (ordered)
        FillOrdered();
}

// Returns the first probe near in x, which may lie anywhere in its run, so callers must walk both
// ways from it. If no probe is near, it returns the last entry passed on the way up, or 0. With x
// 0, 10, 20, 30, 40, a maximum of 1 and a point at 25, step starts at 8 and the probes are 4, 2, 3
// and 2, giving 2. An empty index gives 0, which equals the count, so callers must still test the
// bound.
int32_t EndPointIndex::FindFirst(const Point2D& point) const
{
    const int32_t count = entries.Count();
    int32_t step = 1;
    while (step < count)
        step *= 2;
    int32_t base = 0;
    int32_t probe = 0;
    EndPoint* const* items = entries.Items();
    // The same x from the search's own block when it has one: the entries
    // themselves lie scattered over the heap.
    const EndPointSearch* runs = search && search->EntryXs(items, count) ? search : boxRuns;
    const double* xs = runs ? runs->EntryXs(items, count) : nullptr;
    // The first levels read the probes' x kept node by node, which lie close
    // together, instead of the x spread over the whole block.
    int32_t levels = 0;
    const double* probes = xs ? runs->ProbeXs(items, count, levels) : nullptr;
    int64_t node = 1;
    do {
        probe = step / 2 + base;
        bool upwards = false;
        // step is rounded up to a power of two, so a probe can fall beyond the last entry. That
        // counts as going down and leaves base alone.
        if (probe < count) {
            const double x = probes && levels > 0 ? probes[node] : xs ? xs[probe] : items[probe]->point.X();
            if (std::fabs(x - point.X()) < 2 * maximumDistance)
                return probe;
            upwards = point.X() > x;
            if (upwards)
                base += step / 2;
        }
        if (levels > 0) {
            --levels;
            // probes is laid out as a binary tree with its root at 1: going down leads to 2 * node
            // and going up to 2 * node + 1. This keeps node in step with base until the stored
            // levels run out.
            node = 2 * node + (upwards ? 1 : 0);
        }
        step /= 2;
    } while (step != 0);
    return probe;
}

void EndPointIndex::ReseatCircle(int32_t entry, const Point2D& point)
{
    // The kind kept in the pin rules out other elements without reading them. A circle's start
    // point is moved to its point nearest the probe; the entry's own point stays, so the order and
    // the searches remain valid.
    const Pin* pin = PinOf(entry);
    if (pin && pin->kind != Def::KindCircle)
        return;
    Def* element = pin ? pin->element : ElementOf(entry);
    if (element && element->kind == Def::KindCircle) {
        Point2D nearest = element->NearestPoint(point);
        if (!Def::IsNoPoint(nearest))
            element->SetStartPoint(nearest);
    }
}

void EndPointIndex::ScanFree(const Point2D& point)
{
    const int32_t count = entries.Count();
    const int32_t first = FindFirst(point);
    EndPoint* const* items = entries.Items();
    for (int32_t i = first; i < count; ++i) {
        if (!NearInX(items[i]->point, point))
            break;
        if (IsFree(i) && InRange(items[i]->point, point))
            matches.InsertAt(i, -1);
    }
    for (int32_t i = (first < count ? first : count) - 1; i >= 0; --i) {
        if (!NearInX(items[i]->point, point))
            break;
        if (IsFree(i) && InRange(items[i]->point, point))
            matches.InsertAt(i, -1);
    }
}

// False means the grid could not answer and CollectFree must scan; true with no matches is a real
// result. Candidates are filtered by flag and distance, cut to the scan's run and ordered like the
// scan, so both paths give the same list.
bool EndPointIndex::GridFree(const Point2D& point)
{
    EndPointSearch* grid = Search();
    if (!grid)
        return false;
    const int32_t first = FindFirst(point);
    if (!grid->CellsAround(point))
        return false;
    EndPointSearch::NearEnd* found = grid->Candidates();
    const int32_t candidates = grid->CandidateCount();
    // The cells hold each candidate's point and flag index, so the free ones
    // in range are told without reaching into the entries.
    int32_t n = 0;
    for (int32_t k = 0; k < candidates; ++k) {
        const EndPointSearch::NearEnd& end = found[k];
        // The flag's value is read from usedFlags at this moment, not from the grid, so marking
        // ends used between two searches needs no rebuild.
        if (FlagValue(end.flag) != FlagFree)
            continue;
        const double d = Point2D(end.x, end.y).DistanceTo(point);
        if (d >= minimumDistance && d < maximumDistance) {
            // Its pin is read once the matches stand: asked for now, it
            // comes while the run's bounds are found.
            if (const Pin* place = EntryPinPlace(end.entry)) {
                const char* pin = reinterpret_cast<const char*>(place);
                __builtin_prefetch(pin);
                __builtin_prefetch(pin + sizeof(Pin) - 1);
            }
            // Compacts the candidates in place: n does not exceed k, so no unread candidate is
            // overwritten.
            found[n++] = end;
        }
    }
    // The scan stops at the first end on either side that is not near in x:
    // only the ends of that run can match.
    if (n > 0) {
        const double reach = 2 * maximumDistance;
        const int32_t lo = grid->RunFirst(first, point.X(), reach);
        const int32_t hi = grid->RunLast(first, point.X(), reach);
        int32_t kept = 0;
        for (int32_t k = 0; k < n; ++k) {
            if (found[k].entry >= lo && found[k].entry <= hi)
                found[kept++] = found[k];
        }
        n = kept;
    }
    // The scan's order: from first upwards, then from below it downwards.
    std::sort(found, found + n, [first](const EndPointSearch::NearEnd& x, const EndPointSearch::NearEnd& y) {
        const int32_t a = x.entry, b = y.entry;
        if ((a >= first) != (b >= first))
            return a >= first;
        return a >= first ? a < b : a > b;
    });
    for (int32_t k = 0; k < n; ++k)
        matches.InsertAt(found[k].entry, -1);
    return true;
}

void EndPointIndex::AskAhead(const Point2D& point)
{
    // Helps only when a search already stands; it does not build one.
    if (search && search->StandsOn(entries.Items(), entries.Count(), maximumDistance))
        search->AskAhead(point);
}

int32_t EndPointIndex::CollectFree(const Point2D& point)
{
    matches.RemoveAll();
    if (!GridFree(point)) {
        matches.RemoveAll();
        ScanFree(point);
    }
    for (int32_t m = 0; m < matches.Count(); ++m)
        ReseatCircle(matches.At(m), point);
    return matches.Count();
}

// Flags and the distance range are not tested here, so used ends match too. The window in x around
// the point still applies: with a maximum of 1, a box 100 wide yields only ends less than 2 from
// the point in x.
int32_t EndPointIndex::CollectInBox(const Point2D& point, const Box2D& box)
{
    matches.RemoveAll();
    if (BoxMatches(point, box)) {
        for (int32_t m = 0; m < matches.Count(); ++m)
            ReseatCircle(matches.At(m), point);
        return matches.Count();
    }
    matches.RemoveAll();
    const int32_t count = entries.Count();
    const int32_t first = FindFirst(point);
    EndPoint* const* items = entries.Items();
    for (int32_t i = first; i < count; ++i) {
        if (!NearInX(items[i]->point, point))
            break;
        if (box.ContainsPoint(items[i]->point, 0))
            matches.InsertAt(i, -1);
    }
    for (int32_t i = (first < count ? first : count) - 1; i >= 0; --i) {
        if (!NearInX(items[i]->point, point))
            break;
        if (box.ContainsPoint(items[i]->point, 0))
            matches.InsertAt(i, -1);
    }
    for (int32_t m = 0; m < matches.Count(); ++m)
        ReseatCircle(matches.At(m), point);
    return matches.Count();
}

// Nearest means fewest positions away from FindFirst's result, not the shortest distance. From 5
// the order is 5, 4, 6, 3, 7 and so on; the result is -1 when no entry is free.
int32_t EndPointIndex::ScanNearestFree(const Point2D& point) const
{
    const int32_t count = entries.Count();
    int32_t i = FindFirst(point);
    int32_t j = i - 1;
    if (j >= count)
        j = count - 1;
    while (i < count || j >= 0) {
        if (i < count) {
            if (IsFree(i))
                return i;
            ++i;
        }
        if (j >= 0) {
            if (IsFree(j))
                return j;
            --j;
        }
    }
    return -1;
}

// Needs a search that could be built, which FindNearestFree checks first. The tree is told when a
// flag becomes free but not when it becomes used, so each end it offers is checked against the
// real flag.
int32_t EndPointIndex::GridNearestFree(const Point2D& point)
{
    EndPointSearch* tree = Search();
    const int32_t first = FindFirst(point);
    const int32_t* flags = tree->EntryFlags(entries.Items(), entries.Count());
    auto isFree = [this, flags](int32_t i) {
        return flags ? FlagValue(flags[i]) == FlagFree : EndPointIndex::IsFree(i);
    };
    // Used ends met on the way are dropped, so later searches skip them.
    int32_t above = tree->NextBelievedFree(first);
    while (above >= 0 && !isFree(above)) {
        tree->DropFree(above);
        above = tree->NextBelievedFree(above + 1);
    }
    int32_t below = first > 0 ? tree->PreviousBelievedFree(first - 1) : -1;
    while (below >= 0 && !isFree(below)) {
        tree->DropFree(below);
        below = below > 0 ? tree->PreviousBelievedFree(below - 1) : -1;
    }
    // The scan steps one entry each way in turn, upwards first.
    if (above >= 0 && (below < 0 || above - first <= first - 1 - below))
        return above;
    return below;
}

int32_t EndPointIndex::FindNearestFree(const Point2D& point)
{
    matches.RemoveAll();
    const int32_t nearest = Search() ? GridNearestFree(point) : ScanNearestFree(point);
    if (nearest < 0)
        return 0;
    matches.InsertAt(nearest, -1);
    ReseatCircle(nearest, point);
    return 1;
}

int32_t EndPointIndex::UsedFlag(int32_t entry) const
{
    const int32_t flag = FlagOf(entry);
    return flag < 0 ? FlagFree : FlagValue(flag);
}

int32_t EndPointIndex::UsedFlagOf(const EndPoint* entry) const
{
    return entry ? FlagValue(entry->flagIndex) : FlagFree;
}

int32_t EndPointIndex::FlagValue(int32_t flagIndex) const
{
    if (flagIndex < 0 || flagIndex >= usedFlagCount)
        return FlagFree;
    return usedFlags[flagIndex];
}

void EndPointIndex::SetUsedFlag(int32_t entry, int32_t value)
{
    const int32_t flag = FlagOf(entry);
    if (flag < 0 || flag >= usedFlagCount)
        return;
    // The two ends that AddElementEnds made share this flag, so marking one marks the other as
    // well.
    usedFlags[flag] = value;
    if (value == FlagFree && search)
        search->MarkFlagFree(flag);
}

void EndPointIndex::SetUsedFlagOf(const EndPoint* entry, int32_t value)
{
    if (!entry || entry->flagIndex < 0 || entry->flagIndex >= usedFlagCount)
        return;
    usedFlags[entry->flagIndex] = value;
    // Ends become free again only here; the searches' free tree must hear it.
    if (value == FlagFree && search)
        search->MarkFlagFree(entry->flagIndex);
}

bool EndPointIndex::IsFree(int32_t entry) const
{
    // A position outside the entries also reads as free, so callers must keep to valid positions.
    return UsedFlag(entry) == FlagFree;
}

EndPoint* EndPointIndex::GetMatch(int32_t i)
{
    // Checked here because At would answer a bad index with 0, and the caller would get the first
    // entry instead of null.
    if (i < 0 || i >= matches.Count())
        return nullptr;
    return entries.At(matches.At(i));
}

int32_t EndPointIndex::PruneDuplicates(bool keepTwo)
{
    DynArray<int32_t> removed;
    for (int32_t i = 0; i < matches.Count(); ++i) {
        Def* a = ElementOf(matches.At(i));
        int32_t j = i + 1;
        while (j < matches.Count()) {
            Def* b = ElementOf(matches.At(j));
            bool same = false;
            // Two matches on the same element, such as its start and end, are not duplicates and
            // both stay.
            if (a && b && a != b) {
                same = b->IsSame(*a);
                if (!same) {
                    // A copy running the other way also counts as a duplicate. The second Reverse
                    // restores b, so the comparison leaves the element as it was.
                    b->Reverse();
                    same = b->IsSame(*a);
                    b->Reverse();
                }
            }
            if (!same) {
                ++j;
                continue;
            }
            // j is not advanced, because the next match moves into the freed place. The position
            // is kept in removed so the discard can be undone below.
            const int32_t position = matches.At(j);
            matches.RemoveAt(j);
            SetUsedFlag(position, FlagDiscarded);
            removed.InsertAt(position, -1);
        }
    }
    if (removed.Count() == 0)
        return 0;
    // If too many matches remain, the discards are undone and the first removed position becomes
    // the only match. Without keepTwo, A, A', B leaves A and B, so the list becomes A' and the
    // result is 0. A, A' leaves just A: A' stays discarded and the result is 1.
    if (matches.Count() > (keepTwo ? 2 : 1)) {
        matches.RemoveAll();
        matches.InsertAt(removed.At(0), -1);
        for (int32_t k = 0; k < removed.Count(); ++k)
            SetUsedFlag(removed.At(k), FlagFree);
        return 0;
    }
    return removed.Count();
}
