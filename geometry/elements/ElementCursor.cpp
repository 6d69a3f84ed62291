/*
 * Walks the elements of an island by a pair of indices and decides which of them the walk stops
 * on. SectionPass judges a Section and ElementPasses an element; IsValid joins the two for the
 * current indices, and the Seek functions move the indices until it agrees. Next, Prev and the
 * Section steps add wrapping to those seeks, while the position tests and walking counts run on
 * temporary cursors so that this one keeps its place. An anchor replaces the index test by a
 * search for one remembered element, so IsValid can itself change the indices.
 */
#include "geometry/elements/ElementCursor.h"

#include <cmath>
#include <new>

#include "core/DynArray.h"
#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// How many elements ahead a gathering walk fetches.
const int32_t WalkAhead = 24;

// Slots handed out for positions that hold nothing; emptied before each use.
Def*& NullDefSlot()
{
    static Def* slot = nullptr;
    // Callers get a reference they can write to; clearing it here keeps such a write from showing
    // up as an element at the next invalid call.
    slot = nullptr;
    return slot;
}

Section*& NullSectionSlot()
{
    static Section* slot = nullptr;
    slot = nullptr;
    return slot;
}

// Whether an element-kind bit of the flags names the kind.
inline bool KindSkipped(uint32_t flags, int32_t kind)
{
    // A kind can answer to several bits: SkipMarks alone drops pierces, the three notch kinds and
    // reference points but keeps texts, while SkipShapes drops texts and pierces along with the
    // lines and arcs. Kinds not listed here pass whatever the flags are.
    switch (kind) {
    case Def::KindLine:
    case Def::KindRect:
    case Def::KindCircle:
    case Def::KindArc:
    case Def::KindMultiPolyline:
        return (flags & ElementCursor::SkipShapes) != 0;
    case Def::KindPierce:
        return (flags & (ElementCursor::SkipShapes | ElementCursor::SkipMarks)) != 0;
    case Def::KindText:
        return (flags & (ElementCursor::SkipShapes | ElementCursor::SkipTexts)) != 0;
    case Def::KindVNotch:
        return (flags & (ElementCursor::SkipVNotches | ElementCursor::SkipMarks)) != 0;
    case Def::KindCNotch:
        return (flags & (ElementCursor::SkipCNotches | ElementCursor::SkipMarks)) != 0;
    case Def::KindSeamNotch:
        return (flags & (ElementCursor::SkipSeamNotches | ElementCursor::SkipMarks)) != 0;
    case Def::KindReferencePoint:
        return (flags & (ElementCursor::SkipReferencePoints | ElementCursor::SkipMarks)) != 0;
    default:
        return false;
    }
}

} // namespace

// ---- construction -------------------------------------------------------------

ElementCursor::ElementCursor(uint32_t filter, Island* walked, uint32_t mask)
    : flags(filter), savedFlags(0), sectionMask(mask), anchor(nullptr), island(walked),
      sectionIndex(0), elementIndex(0)
{
    if (island)
        ToFirst();
}

// The anchor is left out because IsValid pulls an anchored cursor back to its element, and the
// working copies made in this class have to step away from it. The saved flags start at 0, so
// PopFlags on a copy needs its own PushFlags first.
ElementCursor::ElementCursor(const ElementCursor& other)
    : flags(other.flags), savedFlags(0), sectionMask(other.sectionMask), anchor(nullptr),
      island(other.island), sectionIndex(other.sectionIndex), elementIndex(other.elementIndex)
{
}

ElementCursor* ElementCursor::Clone() const
{
    ElementCursor* copy = new (std::nothrow) ElementCursor(*this);
    // The anchor is taken afresh from the copied indices, not from the other cursor's pointer; if
    // they are not valid the copy stays without one.
    if (copy && anchor)
        copy->SetAnchor();
    return copy;
}

ElementCursor& ElementCursor::Assign(const ElementCursor& other)
{
    if (&other == this)
        return *this;
    island = other.island;
    sectionIndex = other.sectionIndex;
    elementIndex = other.elementIndex;
    flags = other.flags;
    sectionMask = other.sectionMask;
    if (anchor) {
        // The old anchor has to go first, or SetAnchor would search for the old element instead of
        // taking the one at the new indices.
        anchor = nullptr;
        SetAnchor();
    }
    return *this;
}

bool ElementCursor::SetIsland(Island* walked, int32_t keepPosition)
{
    island = walked;
    // The old indices are kept only if they name a passing element in the new island; otherwise
    // the walk starts over. The result is true in both cases.
    if (keepPosition && IsValid())
        return true;
    sectionIndex = 0;
    elementIndex = 0;
    if (island)
        ToFirst();
    return true;
}

bool ElementCursor::Detach()
{
    bool had = island != nullptr;
    island = nullptr;
    return had;
}

Section* ElementCursor::SectionAtIndex(int32_t s) const
{
    return island ? island->SectionAt(s) : nullptr;
}

// ---- validity -------------------------------------------------------------------

inline int32_t ElementCursor::SectionPass(const Section* section) const
{
    if (!section)
        return PassNone;
    // Tested before the skip flags so that the mask overrides them: marks 3 with mask 2 share bit
    // 2, and every non-plain element of the Section passes even if it is a lead-in and SkipLeadIns
    // is set. A mask of 0 never matches.
    if ((uint32_t(section->marks) & sectionMask) != 0)
        return PassEvery;
    if ((flags & SkipLeadIns) && section->IsLeadIn())
        return PassNone;
    if ((flags & SkipLeadOuts) && section->IsLeadOut())
        return PassNone;
    if ((flags & SkipOverburns) && section->type == Section::TypeOverburn)
        return PassNone;
    if ((flags & SkipCorners) && section->type == Section::TypeCorner)
        return PassNone;
    if ((flags & SkipUncutSections) && section->IsUncutWithOneTool())
        return PassNone;
    return PassByKind;
}

inline bool ElementCursor::ElementPasses(int32_t pass, const Def* element) const
{
    // Null slots and plain elements fail even in a Section the mask lets through.
    if (!element || element->kind == Def::KindPlain)
        return false;
    return pass == PassEvery || !KindSkipped(flags, element->kind);
}

bool ElementCursor::IsValid()
{
    if (!island)
        return false;
    if ((flags & OnlyProcessedIslands) && !island->IsActive())
        return false;
    // An anchored cursor is valid as long as its element is found in the island, whatever the skip
    // flags and mask say. The search also writes the element's present place into the indices,
    // which is why this method is not const.
    if (anchor)
        return FindElement(anchor, elementIndex, sectionIndex);
    Section* section = SectionAtIndex(sectionIndex);
    const int32_t pass = SectionPass(section);
    return pass != PassNone && ElementPasses(pass, section->ElementAt(elementIndex));
}

int32_t ElementCursor::GatherWalk(WalkedElement* out, int32_t room, WalkPlace& from) const
{
    if (!island || !out || ((flags & OnlyProcessedIslands) && !island->IsActive()))
        return 0;
    int32_t n = 0;
    const int32_t sections = island->Count();
    // The position lives in from, not in locals, so a later call can resume. Moving to another
    // Section must reset the element index, also when the Section is passed over by continue.
    for (; from.sectionIndex < sections; ++from.sectionIndex, from.elementIndex = 0) {
        const Section* section = SectionAtIndex(from.sectionIndex);
        const int32_t pass = SectionPass(section);
        if (pass == PassNone)
            continue;
        Def* const* elements = section->elements.Items();
        const int32_t count = section->Count();
        for (int32_t& e = from.elementIndex; e < count; ++e) {
            // The walk reads each element once: fetch the first lines of
            // those it comes to next while it reads this one.
            if (e + WalkAhead < count) {
                const char* ahead = reinterpret_cast<const char*>(elements[e + WalkAhead]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
                __builtin_prefetch(ahead + 128);
            }
            Def* element = elements[e];
            if (!ElementPasses(pass, element))
                continue;
            // Room is checked only once a further passing element is found, and from is left on
            // that element. With room 2 and passing elements at 0, 3 and 5, the first call writes
            // 0 and 3 and stops at 5; the second writes 5 and returns 1.
            if (n == room)
                return n;
            out[n].element = element;
            out[n].sectionIndex = from.sectionIndex;
            out[n].elementIndex = e;
            ++n;
        }
    }
    return n;
}

int32_t ElementCursor::GatherWalk(WalkedElement* out, int32_t room) const
{
    WalkPlace from;
    return GatherWalk(out, room, from);
}

Def*& ElementCursor::Current()
{
    if (!IsValid())
        return NullDefSlot();
    // IsValid has just refreshed the indices if there is an anchor, so this is the slot where the
    // anchored element now stands. Assigning to it replaces the pointer held by the Section.
    return island->sections.At(sectionIndex)->elements.At(elementIndex);
}

Section*& ElementCursor::CurrentSection()
{
    if (!IsValid())
        return NullSectionSlot();
    return island->sections.At(sectionIndex);
}

// ---- building blocks ------------------------------------------------------------

bool ElementCursor::SeekForwardInSection()
{
    Section* section = SectionAtIndex(sectionIndex);
    if (!section)
        return false;
    // Steps before it tests, so the element the cursor stands on is not considered. With 3
    // elements and index 1 it tries 2, then 3, which is past the end; a failed search leaves the
    // index there for SeekNextSection to reset.
    while (elementIndex < section->Count()) {
        ++elementIndex;
        if (IsValid())
            return true;
    }
    return false;
}

bool ElementCursor::SeekBackInSection()
{
    if (!SectionAtIndex(sectionIndex))
        return false;
    // Mirror of the forward search: a failed one ends with the index at -1.
    while (elementIndex >= 0) {
        --elementIndex;
        if (IsValid())
            return true;
    }
    return false;
}

bool ElementCursor::SeekNextSection()
{
    if (!island || island->Count() == 0)
        return false;
    const int32_t count = island->Count();
    // An index past the end restarts the search at the first Section, while -1 is already the
    // place before it. A failed search leaves sectionIndex at the Section count, so a later call,
    // perhaps with other flags, begins from the front again.
    if (sectionIndex >= count || sectionIndex < -1)
        sectionIndex = -1;
    for (;;) {
        ++sectionIndex;
        if (sectionIndex >= count)
            return false;
        Section* section = SectionAtIndex(sectionIndex);
        if (section && section->Count() > 0) {
            elementIndex = 0;
            // IsValid tests element 0 itself, which SeekForwardInSection would step over.
            if (IsValid() || SeekForwardInSection())
                return true;
        }
    }
}

bool ElementCursor::SeekPrevSection()
{
    if (!island)
        return false;
    const int32_t count = island->Count();
    // The Section count is accepted as the place just past the end; a negative index, as a failed
    // search leaves it, also restarts from there.
    if (sectionIndex < 0 || sectionIndex > count)
        sectionIndex = count;
    for (;;) {
        --sectionIndex;
        if (sectionIndex < 0)
            return false;
        Section* section = SectionAtIndex(sectionIndex);
        if (!section || section->Count() == 0)
            continue;
        if ((flags & SkipLeadIns) && section->IsLeadIn())
            continue;
        if ((flags & SkipLeadOuts) && section->IsLeadOut())
            continue;
        elementIndex = section->Count() - 1;
        if (IsValid() || SeekBackInSection())
            return true;
    }
}

void ElementCursor::ToFirst()
{
    sectionIndex = 0;
    elementIndex = 0;
    // If nothing passes, the cursor is left past the last Section and IsValid stays false; callers
    // have to check.
    if (!IsValid() && !SeekForwardInSection())
        SeekNextSection();
}

void ElementCursor::ToLast()
{
    if (!island)
        return;
    sectionIndex = island->Count() - 1;
    Section* section = SectionAtIndex(sectionIndex);
    if (!section) {
        // a missing last Section: start from past the end
        sectionIndex = island->Count();
        SeekPrevSection();
        return;
    }
    // An empty last Section gives -1 here, so the search falls through to the Sections before it.
    elementIndex = section->Count() - 1;
    if (!IsValid() && !SeekBackInSection())
        SeekPrevSection();
}

// ---- walking ----------------------------------------------------------------------

bool ElementCursor::Next()
{
    // Reporting a wrap without an island lets loops of the form while (!Next()) end at once.
    if (!island)
        return true;
    ++elementIndex;
    if (IsValid() || SeekForwardInSection() || SeekNextSection())
        return false;
    // The wrap puts the cursor back on the first passing element. With a single passing element
    // each call therefore returns true and stays on it.
    ToFirst();
    return true;
}

bool ElementCursor::Prev()
{
    if (!island)
        return true;
    --elementIndex;
    if (IsValid() || SeekBackInSection() || SeekPrevSection())
        return false;
    ToLast();
    return true;
}

ElementCursor ElementCursor::PostIncrement()
{
    ElementCursor before(*this);
    Next();
    return before;
}

ElementCursor ElementCursor::PostDecrement()
{
    ElementCursor before(*this);
    Prev();
    return before;
}

bool ElementCursor::NextSection()
{
    // The sense is reversed: the seek returns true when it found a Section, this method when it
    // had to wrap.
    if (SeekNextSection())
        return false;
    ToFirst();
    return true;
}

bool ElementCursor::PrevSection()
{
    if (SeekPrevSection())
        return false;
    ToLast();
    return true;
}

Def* ElementCursor::Neighbour(int32_t direction, uint32_t newFlags)
{
    if (!IsValid())
        return nullptr;
    ElementCursor work(*this);
    work.flags = newFlags;
    bool moved = false;
    // If the new flags reject the current element, Next finds the passing one after it. That
    // already answers a forward request; a backward one steps back from there. At element 1 of 0,
    // 1, 2 with only 1 rejected, forward gives 2 and backward goes to 2 and then 0.
    if (!work.IsValid()) {
        work.Next();
        moved = true;
    }
    if (!work.IsValid())
        return nullptr;
    if (direction > 0) {
        if (!moved)
            work.Next();
    } else {
        work.Prev();
    }
    // Position and flags are taken over only now, so a null result leaves the old flags in force.
    // The walk wraps, so the neighbour of a sole passing element is that element.
    sectionIndex = work.sectionIndex;
    elementIndex = work.elementIndex;
    flags = newFlags;
    if (anchor) {
        anchor = nullptr;
        SetAnchor();
    }
    return Current();
}

// ---- position tests ----------------------------------------------------------------

bool ElementCursor::IsSamePosition(const ElementCursor& other) const
{
    return island == other.island && sectionIndex == other.sectionIndex &&
           elementIndex == other.elementIndex;
}

bool ElementCursor::IsAfter(const ElementCursor& other) const
{
    // Section index first, then element index: (1, 9) comes before (2, 0). The islands are not
    // compared, so the order means something only for cursors on the same one.
    return sectionIndex > other.sectionIndex ||
           (sectionIndex == other.sectionIndex && elementIndex > other.elementIndex);
}

bool ElementCursor::IsAtOrAfter(const ElementCursor& other) const
{
    return !IsBefore(other);
}

bool ElementCursor::IsBefore(const ElementCursor& other) const
{
    return sectionIndex < other.sectionIndex ||
           (sectionIndex == other.sectionIndex && elementIndex < other.elementIndex);
}

bool ElementCursor::IsAtOrBefore(const ElementCursor& other) const
{
    return !IsAfter(other);
}

bool ElementCursor::IsFirstInSection()
{
    if (!IsValid())
        return false;
    // The seek moves the indices even when it fails, so it runs on a copy.
    ElementCursor work(*this);
    return !work.SeekBackInSection();
}

bool ElementCursor::IsLastInSection()
{
    if (!IsValid())
        return false;
    ElementCursor work(*this);
    return !work.SeekForwardInSection();
}

bool ElementCursor::IsFirst()
{
    if (!island || !IsValid())
        return false;
    ElementCursor first(flags, island, 0);
    return first.IsValid() && first.IsSamePosition(*this);
}

bool ElementCursor::IsLast()
{
    if (!island || !IsValid())
        return false;
    // A new cursor stands on the first passing element, so the last one has to be sought.
    ElementCursor last(flags, island, 0);
    last.ToLast();
    return last.IsValid() && last.IsSamePosition(*this);
}

bool ElementCursor::IsNextOf(const ElementCursor& other)
{
    if (!island || !IsValid())
        return false;
    ElementCursor work(other);
    // The step uses the other cursor's flags and may wrap, so the first element counts as the next
    // of the last one.
    work.Next();
    return work.IsSamePosition(*this);
}

bool ElementCursor::IsNextSectionStartOf(const ElementCursor& other)
{
    if (!island || !IsValid())
        return false;
    ElementCursor work(other);
    work.NextSection();
    return work.IsSamePosition(*this);
}

// ---- counting and indexing -------------------------------------------------------

int32_t ElementCursor::CountByWalk()
{
    if (!IsValid())
        return 0;
    ElementCursor work(flags, island, sectionMask);
    if (!work.IsValid())
        return 0;
    // Starts at 1 for the element the new cursor stands on; the step that wraps is not counted.
    // Three elements give two steps without a wrap, hence 3.
    int32_t n = 1;
    while (!work.Next())
        ++n;
    return n;
}

int32_t ElementCursor::Count()
{
    if (!island)
        return 0;
    if (HasNotchBits()) {
        ElementCursor work(flags, island, sectionMask);
        if (!work.IsValid())
            return 0;
        int32_t n = 1;
        while (!work.Next())
            ++n;
        return n;
    }
    // Without notch bits whole Sections are added up and only lead-ins and lead-outs are left out;
    // the other skip flags play no part. CountByWalk gives the number of elements the walk stops
    // on.
    int32_t n = 0;
    for (int32_t s = 0; s < island->Count(); ++s) {
        Section* section = island->SectionAt(s);
        if (!section)
            continue;
        if ((flags & SkipLeadIns) && section->IsLeadIn())
            continue;
        if ((flags & SkipLeadOuts) && section->IsLeadOut())
            continue;
        n += section->Count();
    }
    return n;
}

int32_t ElementCursor::IndexOf()
{
    if (!island)
        return -1;
    ElementCursor work(flags, island, sectionMask);
    if (!work.IsValid())
        return -1;
    if (HasNotchBits()) {
        int32_t steps = 0;
        // Stops at or after this position, so a place between two passing elements gets the index
        // of the later one. Wrapping first means no passing element lies that far on.
        while (!work.IsAtOrAfter(*this)) {
            ++steps;
            if (work.Next())
                return -1;
        }
        return steps;
    }
    int32_t sum = 0;
    // Adds the full length of each Section the walk stops in before this one. With Sections of 4
    // and 3 elements, position (1, 2) gives 4 + 2 = 6; MoveToIndex uses up the lengths in the same
    // way.
    while (work.sectionIndex != sectionIndex) {
        Section* section = island->SectionAt(work.sectionIndex);
        sum += section ? section->Count() : 0;
        if (work.NextSection())
            return -1;
    }
    return sum + elementIndex;
}

bool ElementCursor::MoveToIndex(int32_t n)
{
    ToFirst();
    if (!IsValid() || n < 0)
        return false;
    if (HasNotchBits()) {
        bool wrapped = false;
        for (int32_t i = 0; i < n; ++i)
            wrapped = Next() || wrapped;
        return !wrapped;
    }
    bool wrapped = false;
    int64_t counted = 0;
    for (;;) {
        Section* section = island->SectionAt(sectionIndex);
        int64_t rest = section ? int64_t(section->Count()) - elementIndex : 0;
        // For index 6 in Sections of 4 and 3 elements, the first uses up 4 and the remaining 2
        // falls inside the second. Index 9 uses up all 7, wraps to the first Section and ends on
        // element 2 with false as the result.
        if (n - counted < rest) {
            elementIndex = int32_t(n - counted);
            return !wrapped;
        }
        counted += rest > 0 ? rest : 0;
        if (!SeekNextSection()) {
            ToFirst();
            wrapped = true;
            if (!IsValid())
                return false;
        }
    }
}

int32_t ElementCursor::StepsTo(const ElementCursor& other)
{
    // A copy is needed because IsValid is not const. The result 0 stands for the same position, an
    // invalid cursor or different islands alike.
    ElementCursor target(other);
    if (!IsValid() || !target.IsValid() || island != other.island || IsSamePosition(other))
        return 0;
    ElementCursor work(*this);
    int32_t steps = 0;
    // When the target lies behind, the walk first runs to its end, and the wrapping step counts
    // too. From element 3 to element 1 of 5 that is 3 to 4, 4 to 0 and 0 to 1, so 3 steps.
    if (IsAfter(other)) {
        do
            ++steps;
        while (!work.Next());
    }
    while (work.IsBefore(other)) {
        ++steps;
        if (work.Next())
            break;
    }
    return steps;
}

int32_t ElementCursor::TotalElements() const
{
    if (!island)
        return 0;
    // Counts slots whatever the flags and mask say, which makes it an upper bound for what
    // GatherWalk writes.
    int32_t n = 0;
    for (int32_t s = 0; s < island->Count(); ++s) {
        if (Section* section = island->SectionAt(s))
            n += section->Count();
    }
    return n;
}

int32_t ElementCursor::FlatIndex() const
{
    if (!island)
        return elementIndex;
    int32_t n = 0;
    // Unlike IndexOf this ignores the flags, and it needs no valid position: the second bound
    // holds the loop inside the island when the cursor rests past the end.
    for (int32_t s = 0; s < sectionIndex && s < island->Count(); ++s) {
        if (Section* section = island->SectionAt(s))
            n += section->Count();
    }
    return n + elementIndex;
}

bool ElementCursor::IsPositionListed(DynArray<int32_t>& sectionIndices,
                                     DynArray<int32_t>& elementIndices, int32_t s, int32_t e)
{
    // The two arrays are read as pairs, so only their common length counts.
    int32_t n = sectionIndices.Count() < elementIndices.Count() ? sectionIndices.Count()
                                                                : elementIndices.Count();
    for (int32_t i = 0; i < n; ++i) {
        if (sectionIndices.At(i) == s && elementIndices.At(i) == e)
            return true;
    }
    return false;
}

// ---- flags --------------------------------------------------------------------------

uint32_t ElementCursor::SetFlags(uint32_t newFlags)
{
    uint32_t old = flags;
    flags = newFlags;
    // An element the new flags reject is left for the next passing one, possibly by wrapping to
    // the front.
    if (!IsValid())
        Next();
    return old;
}

void ElementCursor::PushFlags(uint32_t newFlags)
{
    // There is one level of saving: a second push before PopFlags overwrites the first. Neither
    // call moves the cursor, so it may stand on an element the flags reject until it is stepped.
    savedFlags = flags;
    if (newFlags != KeepFlags)
        flags = newFlags;
}

bool ElementCursor::SetBits(uint32_t bits, int32_t on)
{
    // True if at least one of the bits was set: for SkipSpecialSections (0x0243) the flag 0x0001
    // alone is enough.
    bool old = (flags & bits) != 0;
    if (on)
        flags |= bits;
    else
        flags &= ~bits;
    if (!IsValid())
        Next();
    return old;
}

// ---- anchor ---------------------------------------------------------------------------

bool ElementCursor::SetAnchor()
{
    // With an anchor already set, IsValid goes back to that element and the anchor stays the same;
    // to anchor elsewhere, callers clear it first.
    if (!IsValid())
        return false;
    anchor = Current();
    return anchor != nullptr;
}

bool ElementCursor::FindAnchor()
{
    return anchor && FindElement(anchor, elementIndex, sectionIndex);
}

bool ElementCursor::ReleaseAnchor()
{
    // The search runs before the anchor is dropped, so the released cursor stands where the
    // element is now. If the element is not found the anchor is kept.
    bool found = FindAnchor();
    if (found)
        anchor = nullptr;
    return found;
}

bool ElementCursor::FindElement(const Def* def, int32_t& element, int32_t& section) const
{
    if (!island || island->Count() == 0)
        return false;
    const int32_t count = island->Count();
    // The incoming indices are only a hint and are clamped into range: with 4 Sections, 7 becomes
    // 3. The search compares pointers and goes from the hint to the end of the island, then from
    // the hint back to the start, so an element that has moved a little is found early.
    int32_t s = section < 0 ? 0 : (section > count - 1 ? count - 1 : section);
    Section* start = island->SectionAt(s);
    int32_t e = -1;
    if (start) {
        int32_t n = start->Count();
        e = element < 0 ? 0 : (element > n - 1 ? n - 1 : element);
    }
    // The indices are written only on a match; a failed search leaves the caller's values as they
    // were.
    auto hit = [&](int32_t hs, int32_t he) {
        section = hs;
        element = he;
        return true;
    };
    if (start) {
        for (int32_t i = e < 0 ? 0 : e; i < start->Count(); ++i) {
            if (start->ElementAt(i) == def)
                return hit(s, i);
        }
    }
    for (int32_t t = s + 1; t < count; ++t) {
        Section* later = island->SectionAt(t);
        for (int32_t i = 0; later && i < later->Count(); ++i) {
            if (later->ElementAt(i) == def)
                return hit(t, i);
        }
    }
    if (start) {
        for (int32_t i = e; i >= 0; --i) {
            if (start->ElementAt(i) == def)
                return hit(s, i);
        }
    }
    for (int32_t t = s - 1; t >= 0; --t) {
        Section* earlier = island->SectionAt(t);
        for (int32_t i = earlier ? earlier->Count() - 1 : -1; i >= 0; --i) {
            if (earlier->ElementAt(i) == def)
                return hit(t, i);
        }
    }
    return false;
}
