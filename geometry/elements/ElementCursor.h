// ElementCursor: stands on one element of an Island (Section index, element
// index), walks its elements in cutting order skipping what the filter flags
// exclude, and carries the local edits of the contour.
#ifndef VOK_GEOMETRY_ELEMENTS_ELEMENTCURSOR_H
#define VOK_GEOMETRY_ELEMENTS_ELEMENTCURSOR_H

#include <cstdint>

class Def;
class Island;
class Point2D;
class Section;
template <class T> class DynArray;

class ElementCursor
{
public:
    // One element a walk passes, by its place.
    struct WalkedElement {
        Def* element;
        int32_t sectionIndex;
        int32_t elementIndex;
    };
    // Where a gathering walk goes on from.
    struct WalkPlace {
        int32_t sectionIndex = 0;
        int32_t elementIndex = 0;
    };

    enum Flags : uint32_t {
        SkipLeadIns = 0x0001,
        SkipLeadOuts = 0x0002,
        SkipVNotches = 0x0004,
        SkipCNotches = 0x0008,
        SkipShapes = 0x0010,
        SkipSeamNotches = 0x0020,
        SkipOverburns = 0x0040,
        SkipReferencePoints = 0x0080,
        SkipMarks = 0x0100,
        SkipCorners = 0x0200,
        SkipTexts = 0x0400,
        OnlyProcessedIslands = 0x0800,
        BoundsWithCopies = 0x1000,
        BoundsWithoutDimensions = 0x2000,
        SkipUncutSections = 0x4000,
        SkipSpecialSections = 0x0243,
        SkipNotches = 0x00AC,
        CutProfile = 0x02EF,
        // PushFlags with this keeps the current flags.
        KeepFlags = 0x80000000u
    };
    // Insertion steps meaning the end or the start of the current Section.
    static constexpr int32_t ToSectionEnd = 0x7FFFFFFF;
    static constexpr int32_t ToSectionStart = -0x7FFFFFFF;

    ElementCursor(uint32_t flags, Island* island, uint32_t sectionMask = 0);
    // Island, indices, flags and mask; never the anchor.
    ElementCursor(const ElementCursor& other);
    ElementCursor& operator=(const ElementCursor& other) { return Assign(other); }

    // A heap copy the caller owns; anchored on its element when this is.
    ElementCursor* Clone() const;
    ElementCursor& Assign(const ElementCursor& other);
    bool SetIsland(Island* island, int32_t keepPosition);
    bool Detach();

    bool IsValid();
    // The elements a new cursor with these flags and mask walks from the
    // first passing one until it wraps, in walk order, written to out
    // without stepping a cursor; at most room of them (TotalElements() is
    // always enough). Returns their number.
    int32_t GatherWalk(WalkedElement* out, int32_t room) const;
    // The same walk in pieces: each call goes on from where the last one
    // stopped, which is from; fewer than room at the end.
    int32_t GatherWalk(WalkedElement* out, int32_t room, WalkPlace& from) const;
    // The slot itself; a shared slot, null at each call, when not valid.
    Def*& Current();
    Section*& CurrentSection();

    // ---- walking: true when the walk wrapped -------------------------------
    bool Next();
    bool Prev();
    ElementCursor& Increment() { Next(); return *this; }
    ElementCursor& Decrement() { Prev(); return *this; }
    ElementCursor PostIncrement();
    ElementCursor PostDecrement();
    bool NextSection();
    bool PrevSection();
    void ToFirst();
    void ToLast();
    bool SeekForwardInSection();
    bool SeekBackInSection();
    bool SeekNextSection();
    bool SeekPrevSection();
    // Takes newFlags for good and moves to the passing element after
    // (direction > 0) or before the current one; null when there is none.
    Def* Neighbour(int32_t direction, uint32_t newFlags);

    // ---- position tests and measures ---------------------------------------
    bool IsSamePosition(const ElementCursor& other) const;
    bool IsOtherPosition(const ElementCursor& other) const { return !IsSamePosition(other); }
    bool IsAfter(const ElementCursor& other) const;
    bool IsAtOrAfter(const ElementCursor& other) const;
    bool IsBefore(const ElementCursor& other) const;
    bool IsAtOrBefore(const ElementCursor& other) const;
    bool IsFirstInSection();
    bool IsLastInSection();
    bool IsFirst();
    bool IsLast();
    bool IsNextOf(const ElementCursor& other);
    bool IsNextSectionStartOf(const ElementCursor& other);
    int32_t Count();
    int32_t CountByWalk();
    int32_t IndexOf();
    bool MoveToIndex(int32_t n);
    int32_t StepsTo(const ElementCursor& other);
    int32_t TotalElements() const;
    int32_t FlatIndex() const;
    static bool IsPositionListed(DynArray<int32_t>& sectionIndices,
                                 DynArray<int32_t>& elementIndices, int32_t sectionIndex,
                                 int32_t elementIndex);

    // ---- flags ---------------------------------------------------------------
    uint32_t GetFlags() const { return flags; }
    uint32_t SetFlags(uint32_t newFlags);
    void PushFlags(uint32_t newFlags);
    void PopFlags() { flags = savedFlags; }
    bool SetSkipSpecialSections(int32_t on) { return SetBits(SkipSpecialSections, on); }
    bool SetSkipLeadIns(int32_t on) { return SetBits(SkipLeadIns, on); }
    bool SetSkipLeadOuts(int32_t on) { return SetBits(SkipLeadOuts, on); }
    bool SetSkipVNotches(int32_t on) { return SetBits(SkipVNotches, on); }
    bool SetSkipCNotches(int32_t on) { return SetBits(SkipCNotches, on); }
    bool SetSkipSeamNotches(int32_t on) { return SetBits(SkipSeamNotches, on); }
    bool SetSkipReferencePoints(int32_t on) { return SetBits(SkipReferencePoints, on); }
    bool SetSkipMarks(int32_t on) { return SetBits(SkipMarks, on); }
    bool SetSkipTexts(int32_t on) { return SetBits(SkipTexts, on); }
    bool SkipsSpecialSections() const { return (flags & SkipSpecialSections) != 0; }
    bool SkipsLeadIns() const { return (flags & SkipLeadIns) != 0; }
    bool SkipsLeadOuts() const { return (flags & SkipLeadOuts) != 0; }
    bool SkipsVNotches() const { return (flags & SkipVNotches) != 0; }
    bool SkipsCNotches() const { return (flags & SkipCNotches) != 0; }
    bool SkipsShapes() const { return (flags & SkipShapes) != 0; }
    bool SkipsSeamNotches() const { return (flags & SkipSeamNotches) != 0; }
    bool SkipsOverburns() const { return (flags & SkipOverburns) != 0; }
    bool SkipsReferencePoints() const { return (flags & SkipReferencePoints) != 0; }
    bool SkipsMarks() const { return (flags & SkipMarks) != 0; }
    bool SkipsCorners() const { return (flags & SkipCorners) != 0; }
    bool SkipsTexts() const { return (flags & SkipTexts) != 0; }
    bool ChecksIsland() const { return (flags & OnlyProcessedIslands) != 0; }
    bool SkipsUncutSections() const { return (flags & SkipUncutSections) != 0; }

    // ---- anchor --------------------------------------------------------------
    bool SetAnchor();
    bool FindAnchor();
    bool ReleaseAnchor();
    bool FindElement(const Def* def, int32_t& element, int32_t& section) const;

    // ---- edits ---------------------------------------------------------------
    bool ReplaceCurrent(Def* def, int32_t deleteOld);
    bool InsertAt(Def* def, int32_t steps);
    bool RemoveAt(int32_t steps);
    void Erase(int32_t steps, int32_t allowWrap, int32_t& wrapped);
    bool InsertSection(Section* section, int32_t steps);
    // Replaces the current arc or circle by chords; returns their number.
    int32_t FacetArc(double chordTolerance, ElementCursor& result);
    bool WalkAlong(double distance, Point2D& point, int32_t closedStart);
    // Splits the cut-contour element nearest the point there; the cursor
    // ends on the piece that starts at the point.
    bool SplitAt(const Point2D& point);
    // Moves point by distance along the passing elements (wrapping round a
    // closed walk or held to its ends) and stands on the element there.
    bool MoveByDistance(double distance, Point2D& point, int32_t wrap);

    uint32_t flags;
    uint32_t savedFlags;
    uint32_t sectionMask;
    Def* anchor;            // not owned
    Island* island;         // not owned
    int32_t sectionIndex;
    int32_t elementIndex;

private:
    enum : int32_t { PassNone = 0, PassByKind = 1, PassEvery = 2 };
    // Whether the walk takes no element of the Section, those of the kinds
    // the flags keep, or every one (a Section the mask bypasses).
    int32_t SectionPass(const Section* section) const;
    bool ElementPasses(int32_t pass, const Def* element) const;
    bool SetBits(uint32_t bits, int32_t on);
    Section* SectionAtIndex(int32_t s) const;
    bool HasNotchBits() const { return (flags & 0x00AC) != 0; }
};

#endif
