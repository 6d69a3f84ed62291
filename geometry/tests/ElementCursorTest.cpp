/*
 * Checks a cursor that steps through the elements of an Island, Section by Section, passing over
 * what its flag bits name. The helpers build small Islands whose elements carry number tags, so a
 * walk can be compared as a plain list of tags. The filter test reads the same walk with Next,
 * Prev and GatherWalk and expects one list from all three. Next, Prev and the Section steps return
 * true when they wrap past an end, which is what stops the walking loops. Later tests edit the
 * Island through the cursor, then check the resulting order and the element it stands on.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Tags = std::vector<int>;

// Sets only a kind and a tag on a bare Def. That is enough for walks and filters, which are
// compared by tag, but it gives no geometry, so tests that measure or split build lines and arcs
// instead.
Def* Mark(int kind, int tag)
{
    Def* d = new Def();
    d->kind = kind;
    d->tag = tag;
    return d;
}

Def* Line(double x1, double y1, double x2, double y2, int tag)
{
    Def* d = new LineDef(x1, y1, x2, y2, 0);
    d->tag = tag;
    return d;
}

// Appends the elements in the given order, then hands the Section to the Island. The returned
// pointer is the Section now in the Island, so callers can still change its marks or tool names
// afterwards.
Section* AddSection(Island& island, int type, std::vector<Def*> elements,
                    const char16_t* tool = u"CT1")
{
    Section* s = new Section(tool, 0);
    s->type = type;
    for (Def* d : elements)
        s->elements.InsertAt(d, -1);    // null slots kept
    island.InsertSection(s);
    return s;
}

// Every kind of Section and element the filters tell apart, tagged 1..15 in
// walk order; a null slot, a kind-0 element and an empty Section lie between.
std::unique_ptr<Island> FilterIsland()
{
    auto island = std::make_unique<Island>(Island::Outer);
    AddSection(*island, Section::TypeLeadIn, {Line(-2, 0, 0, 0, 1)});
    AddSection(*island, Section::TypeContour,
               {Line(0, 0, 10, 0, 2), Mark(Def::KindVNotch, 3), Line(10, 0, 10, 10, 4), nullptr,
                Mark(Def::KindPlain, 99), Mark(Def::KindCNotch, 5),
                new ArcDef(5, 10, 5, 0, 180, 0), Mark(Def::KindReferencePoint, 7),
                Mark(Def::KindText, 8)});
    // The arc was built without a tag, so it gets one here by position. Slots 0 to 5 of this
    // Section hold 2, 3, 4, the null, 99 and 5, which puts the arc in slot 6. An element added or
    // removed before it means changing this index.
    island->SectionAt(1)->ElementAt(6)->tag = 6;
    AddSection(*island, Section::TypeContour, {});
    AddSection(*island, Section::TypeContour,
               {Mark(Def::KindSeamNotch, 9), Line(0, 10, 0, 0, 10), Mark(Def::KindPierce, 11)});
    AddSection(*island, Section::TypeLeadOut, {Line(0, 0, 1, 1, 12)});
    AddSection(*island, Section::TypeOverburn, {Line(1, 1, 2, 2, 13)});
    AddSection(*island, Section::TypeCorner, {Line(2, 2, 3, 3, 14)});
    // Created under NT0 and then given CT1 as a further tool name. The filter table tells the two
    // rules apart with it: SkipUncutSections drops element 15, while CutProfile keeps it.
    Section* uncut = AddSection(*island, Section::TypeContour, {Line(3, 3, 4, 4, 15)}, u"NT0");
    uncut->toolNames.InsertAt(VokText(u"CT1"), -1);
    return island;
}

// Collects tags from where a new cursor stands until Next reports a wrap, so each passing element
// is taken once. The validity test has to come first, because Current is null when nothing passes
// and its tag could not be read. The limit of 100 ends a walk that fails to wrap, so the
// comparison fails instead of the test hanging.
Tags WalkForward(Island* island, uint32_t flags, uint32_t mask = 0)
{
    Tags tags;
    ElementCursor c(flags, island, mask);
    if (!c.IsValid())
        return tags;
    do
        tags.push_back(c.Current()->tag);
    while (!c.Next() && tags.size() < 100);
    return tags;
}

// Walks from the last passing element to the first and puts each tag at the front of the list, so
// 15, 14, 13 is returned as 13, 14, 15. The result can be compared with the same expected list as
// the forward walk.
Tags WalkBackward(Island* island, uint32_t flags)
{
    Tags tags;
    ElementCursor c(flags, island, 0);
    c.ToLast();
    if (!c.IsValid())
        return tags;
    do
        tags.insert(tags.begin(), c.Current()->tag);
    while (!c.Prev() && tags.size() < 100);
    return tags;
}

// The walk as GatherWalk reads it, in pieces of at most room elements; each
// element's place is checked against the element.
Tags Gathered(Island* island, uint32_t flags, uint32_t mask, int room)
{
    Tags tags;
    const ElementCursor c(flags, island, mask);
    std::vector<ElementCursor::WalkedElement> piece(room);
    ElementCursor::WalkPlace from;
    // The place in from is carried from one call to the next, so each piece continues where the
    // last one ended. A piece shorter than room marks the end: four elements with room 2 come as
    // 2, 2 and 0. Starting n at room lets the first pass in. Room has to be positive, since with 0
    // no piece could ever be short.
    for (int n = room; n == room && tags.size() < 100;) {
        n = c.GatherWalk(piece.data(), room, from);
        for (int i = 0; i < n; ++i) {
            Section* section = island->SectionAt(piece[i].sectionIndex);
            EXPECT_TRUE(section && section->ElementAt(piece[i].elementIndex) == piece[i].element);
            tags.push_back(piece[i].element->tag);
        }
    }
    return tags;
}

// A plain square of four lines in two Sections: tags 1, 2 | 3, 4.
std::unique_ptr<Island> Square()
{
    // The lines join end to end and the last one returns to (0, 0), giving a closed outline with
    // sides of 10. The tests on distance, splitting and wrapping depend on these coordinates and
    // on the break between the Sections after tag 2.
    auto island = std::make_unique<Island>(Island::Outer);
    AddSection(*island, Section::TypeContour, {Line(0, 0, 10, 0, 1), Line(10, 0, 10, 10, 2)});
    AddSection(*island, Section::TypeContour, {Line(10, 10, 0, 10, 3), Line(0, 10, 0, 0, 4)});
    return island;
}

// Reads the slots directly, without a cursor or filters, so an edit is checked against what the
// Section really holds. A null slot shows as -1, and an index with no Section gives an empty list.
Tags SectionTags(Island& island, int s)
{
    Tags tags;
    Section* section = island.SectionAt(s);
    for (int i = 0; section && i < section->Count(); ++i)
        tags.push_back(section->ElementAt(i) ? section->ElementAt(i)->tag : -1);
    return tags;
}

bool Near(const Point2D& a, const Point2D& b)
{
    return std::fabs(a.X() - b.X()) < 1e-6 && std::fabs(a.Y() - b.Y()) < 1e-6;
}

} // namespace

TEST(ElementCursorTest, EachFilterSkipsWhatItNames)
{
    auto island = FilterIsland();
    // Some bits drop more than one kind. SkipLeadOuts removes the overburn 13 along with the
    // lead-out 12. SkipNotches removes the reference point 7 along with the notches 3, 5 and 9,
    // and SkipMarks removes the pierce 11 as well. CutProfile gives what SkipNotches and
    // SkipSpecialSections leave together. The null slot and the kind-0 element 99 appear in no
    // list, even with no flags set.
    struct Case {
        uint32_t flags;
        Tags walk;
    } cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {ElementCursor::SkipLeadIns, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {ElementCursor::SkipLeadOuts, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15}},
        {ElementCursor::SkipVNotches, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {ElementCursor::SkipCNotches, {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {ElementCursor::SkipShapes, {3, 5, 7, 9}},
        {ElementCursor::SkipSeamNotches, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}},
        {ElementCursor::SkipOverburns, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15}},
        {ElementCursor::SkipReferencePoints, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15}},
        {ElementCursor::SkipMarks, {1, 2, 4, 6, 8, 10, 12, 13, 14, 15}},
        {ElementCursor::SkipCorners, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}},
        {ElementCursor::SkipTexts, {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}},
        {ElementCursor::SkipUncutSections, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {ElementCursor::SkipNotches, {1, 2, 4, 6, 8, 10, 11, 12, 13, 14, 15}},
        {ElementCursor::SkipSpecialSections, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15}},
        {ElementCursor::CutProfile, {2, 4, 6, 8, 10, 11, 15}},
        // bits the cursor carries without reading
        {ElementCursor::BoundsWithCopies | ElementCursor::BoundsWithoutDimensions | 0x10000,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(c.walk, WalkForward(island.get(), c.flags));
        EXPECT_EQ(c.walk, WalkBackward(island.get(), c.flags));
        // CountByWalk has to equal the length of the list actually walked. Count is not used here
        // because it can include slots that the walk passes over.
        ElementCursor cursor(c.flags, island.get());
        EXPECT_EQ(int(c.walk.size()), cursor.CountByWalk());
        // Read in one piece, in pieces across Sections, and with too little room.
        EXPECT_EQ(c.walk, Gathered(island.get(), c.flags, 0, cursor.TotalElements()));
        EXPECT_EQ(c.walk, Gathered(island.get(), c.flags, 0, 2));
        std::vector<ElementCursor::WalkedElement> three(3);
        const int n = cursor.GatherWalk(three.data(), 3);
        // The shortest list in the table has four tags, so three slots are always filled. This
        // shows that GatherWalk stops at the given room, and that it starts at the front of the
        // walk when no place is passed.
        ASSERT_EQ(std::min<int>(3, int(c.walk.size())), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(c.walk[i], three[i].element->tag);
    }
}

TEST(ElementCursorTest, CountIndexAndStepsFollowTheFilters)
{
    auto island = FilterIsland();
    // with a notch bit the count walks; otherwise it sums the Sections that
    // lead-in and lead-out skipping leave
    ElementCursor notches(ElementCursor::SkipNotches, island.get());
    // Eleven is the fifteen tagged elements less 3, 5, 7 and 9.
    EXPECT_EQ(11, notches.Count());
    ElementCursor all(0, island.get());
    // The sum is of raw slots, so the null slot and the kind-0 element are included: the result is
    // 17, although a walk with the same flags visits only 15 elements. Code that needs the number
    // of elements visited has to use CountByWalk.
    EXPECT_EQ(1 + 9 + 3 + 1 + 1 + 1 + 1, all.Count());
    ElementCursor special(ElementCursor::SkipLeadIns | ElementCursor::SkipLeadOuts, island.get());
    // The two bits leave out the lead-in, the lead-out and the overburn Section. What remains is
    // the contours with 9, 3 and 1 slots, the empty one, and the corner with 1, which makes 14.
    EXPECT_EQ(9 + 3 + 1 + 1, special.Count());
    EXPECT_EQ(17, all.TotalElements());

    // index by walk under notch bits, by raw positions otherwise
    ElementCursor d(ElementCursor::SkipNotches, island.get());
    // The walk under this flag begins 1, 2, 4, 6, 8, 10, so index 5, counted from 0, is tag 10.
    // Eleven elements pass, which makes 10 the last valid index and 11 the first that fails.
    ASSERT_TRUE(d.MoveToIndex(5));
    EXPECT_EQ(10, d.Current()->tag);
    EXPECT_EQ(5, d.IndexOf());
    EXPECT_FALSE(d.MoveToIndex(11));     // past the end: wrapped

    auto square = Square();
    ElementCursor a(0, square.get());
    ASSERT_TRUE(a.MoveToIndex(3));
    EXPECT_EQ(4, a.Current()->tag);
    EXPECT_EQ(3, a.IndexOf());
    EXPECT_EQ(3, a.FlatIndex());
    ElementCursor b(0, square.get());
    // Steps are counted forwards only. From tag 1 to tag 4 there are three, while from tag 4 back
    // to tag 1 there is a single step across the end of the Island.
    EXPECT_EQ(3, b.StepsTo(a));
    EXPECT_EQ(1, a.StepsTo(b));          // on through the wrap
    EXPECT_EQ(0, a.StepsTo(a));
    EXPECT_FALSE(a.MoveToIndex(-1));
}

TEST(ElementCursorTest, EmptyIslandsAndBadPositionsAreHarmless)
{
    Island none(Island::Outer);
    Island empties(Island::Outer);
    AddSection(empties, Section::TypeContour, {});
    // Neither slot can be stood on even with no flags set, so an Island with Sections but no
    // usable element has to behave just like one with no Sections at all.
    AddSection(empties, Section::TypeContour, {nullptr, Mark(Def::KindPlain, 1)});
    for (Island* island : {&none, &empties}) {
        ElementCursor c(0, island);
        EXPECT_FALSE(c.IsValid());
        // With nothing to stand on, each step reports a wrap. Loops that run until a step returns
        // true therefore end at once instead of searching forever.
        EXPECT_TRUE(c.Next());
        EXPECT_TRUE(c.Prev());
        EXPECT_TRUE(c.NextSection());
        EXPECT_EQ(0, c.CountByWalk());
        EXPECT_EQ(-1, c.IndexOf());
        EXPECT_EQ(nullptr, c.Current());
        EXPECT_EQ(nullptr, c.Neighbour(1, 0));
        EXPECT_TRUE(Gathered(island, 0, 0, 4).empty());
    }
    EXPECT_EQ(0, ElementCursor(ElementCursor::SkipNotches, &empties).Count());

    // a detached cursor wraps at once and passes no test
    ElementCursor detached(0, nullptr);
    EXPECT_TRUE(detached.Next());
    EXPECT_TRUE(detached.Prev());
    EXPECT_FALSE(detached.IsValid());
    EXPECT_FALSE(detached.IsFirst());
    EXPECT_FALSE(detached.IsLast());
    EXPECT_EQ(0, detached.Count());
    ElementCursor::WalkedElement slot;
    EXPECT_EQ(0, detached.GatherWalk(&slot, 1));

    // positions out of range hold nothing; a walk from them finds its way back
    auto square = Square();
    // Next resolves each bad place differently. A Section index outside the Island restarts at tag
    // 1. In Section 0, element 55 lies past the end, so the walk goes on to tag 3 in Section 1. In
    // Section 1, element -9 lies before the start and also gives 3, while element 2 is one past
    // the last element and wraps to 1.
    struct Case { int s, e, next; } cases[] = {
        {99, 0, 1}, {-7, 3, 1}, {0, 55, 3}, {1, -9, 3}, {1, 2, 1},
    };
    for (const Case& c : cases) {
        ElementCursor cursor(0, square.get());
        cursor.sectionIndex = c.s;
        cursor.elementIndex = c.e;
        EXPECT_FALSE(cursor.IsValid());
        // Current returns a reference to a slot, so it needs something to refer to even when the
        // position is out of range. A caller can write through that reference without an error,
        // but the next call reads null again, so the write has no lasting effect.
        Def*& slot = cursor.Current();
        EXPECT_EQ(nullptr, slot);
        slot = square->SectionAt(0)->ElementAt(0);    // lost at the next call
        EXPECT_EQ(nullptr, cursor.Current());
        EXPECT_EQ(nullptr, cursor.CurrentSection());
        cursor.Next();
        ASSERT_TRUE(cursor.IsValid());
        EXPECT_EQ(c.next, cursor.Current()->tag);
    }
}

TEST(ElementCursorTest, SectionSteps)
{
    auto island = FilterIsland();
    // First and last in a Section are judged among the passing elements, not by raw position. Tag
    // 10 sits in slot 1 behind a skipped seam notch and still counts as first in its Section.
    ElementCursor c(ElementCursor::SkipNotches, island.get());
    EXPECT_EQ(1, c.Current()->tag);
    EXPECT_FALSE(c.NextSection());
    EXPECT_EQ(2, c.Current()->tag);
    EXPECT_TRUE(c.IsFirstInSection());
    EXPECT_FALSE(c.IsLastInSection());
    EXPECT_FALSE(c.NextSection());       // over the empty Section
    EXPECT_EQ(10, c.Current()->tag);     // the seam notch before it is skipped
    EXPECT_TRUE(c.IsFirstInSection());
    EXPECT_FALSE(c.PrevSection());
    EXPECT_EQ(8, c.Current()->tag);      // the last passing element, not the first
    EXPECT_TRUE(c.IsLastInSection());
    EXPECT_FALSE(c.IsFirst());

    ElementCursor first(ElementCursor::SkipNotches, island.get());
    EXPECT_TRUE(first.IsFirst());
    // Tag 1 is alone in the first Section, so there is no Section before it. The step goes round
    // to the end of the Island and returns true, and NextSection from there comes back to the
    // start in the same way.
    EXPECT_TRUE(first.PrevSection());    // wraps to the last element
    EXPECT_EQ(15, first.Current()->tag);
    EXPECT_TRUE(first.IsLast());
    EXPECT_TRUE(first.NextSection());
    EXPECT_EQ(1, first.Current()->tag);

    // The copy moves on by itself, leaving first on tag 1. Tag 2 is both the next element and the
    // start of the next Section, so both tests hold for after but not the other way round.
    ElementCursor after(first);
    after.Next();
    EXPECT_TRUE(after.IsNextOf(first));
    EXPECT_FALSE(first.IsNextOf(after));
    EXPECT_TRUE(after.IsNextSectionStartOf(first));
}

TEST(ElementCursorTest, SectionMaskLetsASkippedSectionThrough)
{
    Island island(Island::Outer);
    Section* lead = AddSection(island, Section::TypeLeadIn,
                               {Line(-1, 0, 0, 0, 1), Mark(Def::KindVNotch, 2)});
    // The marks are matched against the cursor's mask. With 0x10 the lead-in Section passes
    // although SkipLeadIns is set, and its notch 2 passes as well despite SkipNotches. Notch 4, in
    // the Section without marks, stays filtered. With 0x20 there is no match and the flags apply
    // as usual.
    lead->marks = 0x10;
    AddSection(island, Section::TypeContour, {Line(0, 0, 1, 0, 3), Mark(Def::KindVNotch, 4)});
    const uint32_t flags = ElementCursor::SkipLeadIns | ElementCursor::SkipNotches;
    EXPECT_EQ((Tags{3}), WalkForward(&island, flags));
    EXPECT_EQ((Tags{1, 2, 3}), WalkForward(&island, flags, 0x10));
    EXPECT_EQ((Tags{3}), WalkForward(&island, flags, 0x20));
    // Room for one element makes each tag a separate call, so the mask has to be applied again
    // whenever the walk resumes, both inside the marked Section and beyond it.
    EXPECT_EQ((Tags{1, 2, 3}), Gathered(&island, flags, 0x10, 1));
    EXPECT_EQ((Tags{3}), Gathered(&island, flags, 0x20, 1));
}

TEST(ElementCursorTest, OnlyProcessedIslandsSkipsAnInactiveIsland)
{
    // nothing but a notch under the no-tool code: not processed
    Island inactive(Island::Outer);
    AddSection(inactive, Section::TypeContour, {Mark(Def::KindVNotch, 1)}, u"NT0");
    ASSERT_FALSE(inactive.IsActive());
    ElementCursor c(0, &inactive);
    ASSERT_TRUE(c.IsValid());
    // The anchor is set while the element still passes. Pushing the flag then makes the cursor
    // invalid, so an anchored element does not override the test on the Island.
    ASSERT_TRUE(c.SetAnchor());
    c.PushFlags(ElementCursor::OnlyProcessedIslands);
    EXPECT_FALSE(c.IsValid());
    EXPECT_TRUE(c.ChecksIsland());
    EXPECT_TRUE(WalkForward(&inactive, ElementCursor::OnlyProcessedIslands).empty());
    EXPECT_TRUE(Gathered(&inactive, ElementCursor::OnlyProcessedIslands, 0, 4).empty());
    // The same notch is gathered once the flag is left out, which shows that the empty results
    // above come from the Island test and not from the element.
    EXPECT_EQ((Tags{1}), Gathered(&inactive, 0, 0, 4));

    auto square = Square();
    EXPECT_EQ((Tags{1, 2, 3, 4}), WalkForward(square.get(), ElementCursor::OnlyProcessedIslands));
}

TEST(ElementCursorTest, FlagsSettersPushAndPop)
{
    auto island = FilterIsland();
    ElementCursor c(0, island.get());
    c.MoveToIndex(2);                                     // the V-notch
    ASSERT_EQ(3, c.Current()->tag);
    // A setter returns the state that held before the call: false when the bit is first set, true
    // when it is cleared again. Setting it can also move the cursor, as here from notch 3 to 4.
    EXPECT_FALSE(c.SetSkipVNotches(1));
    EXPECT_TRUE(c.SkipsVNotches());
    EXPECT_EQ(4, c.Current()->tag);                       // moved off it
    EXPECT_TRUE(c.SetSkipVNotches(0));
    // This one switch covers four Section filters, and the exact comparison of the flags shows
    // that clearing the V-notch bit beforehand left nothing behind.
    EXPECT_FALSE(c.SetSkipSpecialSections(1));
    EXPECT_EQ(ElementCursor::SkipSpecialSections, c.GetFlags());
    EXPECT_TRUE(c.SkipsLeadIns() && c.SkipsLeadOuts() && c.SkipsOverburns() && c.SkipsCorners());
    EXPECT_TRUE(c.SetSkipSpecialSections(0));
    EXPECT_EQ(0u, c.GetFlags());

    c.SetFlags(ElementCursor::SkipNotches);
    // KeepFlags leaves the current filter in force, whereas CutProfile replaces it rather than
    // adding to it. One PopFlags then brings back SkipNotches, the set in force before CutProfile.
    c.PushFlags(ElementCursor::KeepFlags);
    EXPECT_EQ(uint32_t(ElementCursor::SkipNotches), c.GetFlags());
    c.PushFlags(ElementCursor::CutProfile);
    EXPECT_EQ(uint32_t(ElementCursor::CutProfile), c.GetFlags());
    c.PopFlags();
    EXPECT_EQ(uint32_t(ElementCursor::SkipNotches), c.GetFlags());

    // SetFlags moves on when the current element no longer passes
    ElementCursor lead(0, island.get());
    EXPECT_EQ(0u, lead.SetFlags(ElementCursor::SkipLeadIns));
    EXPECT_EQ(2, lead.Current()->tag);
}

TEST(ElementCursorTest, AnchorFindsItsElementAfterOtherEdits)
{
    auto square = Square();
    ElementCursor c(0, square.get());
    c.Next();
    c.Next();
    Def* pinned = c.Current();
    ASSERT_TRUE(c.SetAnchor());
    // edits by other means move the element
    square->SectionAt(0)->elements.InsertAt(Line(0, 0, 0, 0, 7), 0);
    square->SectionAt(1)->elements.InsertAt(Line(0, 0, 0, 0, 8), 0);
    // The call to Current has to come before the two index checks, because it looks the anchor up
    // and corrects the stored position as it does so.
    EXPECT_EQ(pinned, c.Current());
    EXPECT_EQ(1, c.sectionIndex);
    EXPECT_EQ(1, c.elementIndex);

    // Clone carries the anchor over, but the copy constructor leaves it null. A plain copy
    // therefore does not follow its element through edits made by other means.
    std::unique_ptr<ElementCursor> clone(c.Clone());
    ASSERT_TRUE(clone->anchor);
    ElementCursor copy(c);
    EXPECT_EQ(nullptr, copy.anchor);
    EXPECT_TRUE(c.ReleaseAnchor());
    EXPECT_FALSE(c.FindAnchor());
    EXPECT_FALSE(c.Next());
    EXPECT_EQ(4, c.Current()->tag);

    // FindElement searches forward first, then back
    int32_t e = 1, s = 1;
    EXPECT_TRUE(c.FindElement(square->SectionAt(0)->ElementAt(0), e, s));
    EXPECT_EQ(0, s);
    EXPECT_EQ(0, e);
    Def stranger;
    EXPECT_FALSE(c.FindElement(&stranger, e, s));
}

TEST(ElementCursorTest, NeighbourTakesTheNewFlags)
{
    auto island = FilterIsland();
    ElementCursor c(0, island.get());
    c.MoveToIndex(1);
    ASSERT_EQ(2, c.Current()->tag);
    // Neighbour moves the cursor as well as returning the element, and the flags it was given stay
    // in force. From 2 it passes over notch 3 to 4. The second call gives 2 only because the
    // cursor stands on 4 by then; from 2 it would have given 1.
    Def* next = c.Neighbour(1, ElementCursor::SkipNotches);
    ASSERT_TRUE(next);
    EXPECT_EQ(4, next->tag);
    EXPECT_EQ(uint32_t(ElementCursor::SkipNotches), c.GetFlags());
    Def* back = c.Neighbour(-1, ElementCursor::SkipNotches);
    ASSERT_TRUE(back);
    EXPECT_EQ(2, back->tag);
}

// ---- edits -------------------------------------------------------------------------

TEST(ElementCursorTest, InsertKeepsTheCursorOnItsElement)
{
    {
        auto square = Square();
        ElementCursor c(0, square.get());
        c.Next();                                            // second of Section 0
        // An offset of 0 inserts in front of the current element and 1 inserts behind it. The
        // first call pushes tag 2 from slot 1 to slot 2, so the cursor has to raise its index to
        // stay on it.
        ASSERT_TRUE(c.InsertAt(Line(0, 0, 1, 1, 5), 0));
        EXPECT_EQ((Tags{1, 5, 2}), SectionTags(*square, 0));
        EXPECT_EQ(2, c.Current()->tag);
        ASSERT_TRUE(c.InsertAt(Line(0, 0, 1, 1, 6), 1));
        EXPECT_EQ((Tags{1, 5, 2, 6}), SectionTags(*square, 0));
        EXPECT_EQ(2, c.Current()->tag);
    }
    {
        // after the Island's last passing element
        auto square = Square();
        ElementCursor c(0, square.get());
        c.ToLast();
        ASSERT_TRUE(c.InsertAt(Line(0, 0, 1, 1, 5), ElementCursor::ToSectionEnd));
        EXPECT_EQ((Tags{3, 4, 5}), SectionTags(*square, 1));
        EXPECT_EQ(4, c.Current()->tag);
    }
    {
        // before the Section's first passing element, after filtered notches
        Island island(Island::Outer);
        AddSection(island, Section::TypeContour,
                   {Mark(Def::KindVNotch, 1), Line(0, 0, 1, 0, 2), Line(1, 0, 1, 1, 3)});
        ElementCursor c(ElementCursor::SkipNotches, &island);
        c.Next();
        ASSERT_EQ(3, c.Current()->tag);
        ASSERT_TRUE(c.InsertAt(Line(0, 0, 0, 0, 4), ElementCursor::ToSectionStart));
        EXPECT_EQ((Tags{1, 4, 2, 3}), SectionTags(island, 0));
        EXPECT_EQ(3, c.Current()->tag);
    }
    ElementCursor detached(0, nullptr);
    // A refused insertion leaves the element with the caller, so the test keeps ownership and
    // frees it itself.
    std::unique_ptr<Def> spare(Line(0, 0, 1, 1, 9));
    EXPECT_FALSE(detached.InsertAt(spare.get(), 0));
}

TEST(ElementCursorTest, RemoveAndErase)
{
    {
        auto square = Square();
        ElementCursor c(0, square.get());
        c.ToLast();
        ASSERT_TRUE(c.RemoveAt(0));
        EXPECT_EQ((Tags{3}), SectionTags(*square, 1));
        EXPECT_EQ(1, c.Current()->tag);                      // wrapped to the first
    }
    {
        auto square = Square();
        ElementCursor c(0, square.get());
        c.Next();
        // Removing the element before the current one shifts tag 2 from slot 1 to slot 0, and the
        // cursor's index has to drop with it to stay on the same element.
        ASSERT_TRUE(c.RemoveAt(-1));                         // the one before
        EXPECT_EQ((Tags{2}), SectionTags(*square, 0));
        EXPECT_EQ(2, c.Current()->tag);
    }
    {
        Island island(Island::Outer);
        AddSection(island, Section::TypeContour, {Line(0, 0, 1, 0, 1), Line(1, 0, 1, 1, 2)});
        AddSection(island, Section::TypeContour, {Line(1, 1, 0, 0, 3)});
        ElementCursor c(0, &island);
        c.ToLast();
        // Starting at 5, which is neither 0 nor 1, shows that Erase really writes the result.
        int32_t wrapped = 5;
        c.Erase(0, 1, wrapped);
        EXPECT_EQ(1, wrapped);
        EXPECT_EQ(1, island.Count());                        // the empty Section went
        EXPECT_EQ(1, c.Current()->tag);

        c.Erase(1, 1, wrapped);                              // erases the next one
        EXPECT_EQ(1, wrapped);                               // what follows it wrapped
        EXPECT_EQ((Tags{1}), SectionTags(island, 0));
        EXPECT_EQ(1, c.Current()->tag);
        // Tag 1 is the only element left, so the element one step on could only be reached by
        // wrapping. With 0 as the second argument nothing is erased.
        c.Erase(1, 0, wrapped);                              // would wrap: nothing
        EXPECT_EQ(1, wrapped);
        EXPECT_EQ((Tags{1}), SectionTags(island, 0));
    }
}

TEST(ElementCursorTest, InsertSectionSplitsOrGoesBefore)
{
    {
        auto square = Square();
        ElementCursor c(0, square.get());
        c.NextSection();                                     // first of Section 1
        // The cursor stands at the start of its Section, so nothing needs splitting: the count
        // goes from 2 to 3 and the cursor's Section index from 1 to 2.
        ASSERT_TRUE(c.InsertSection(new Section(u"PT1", 0), 0));
        EXPECT_EQ(3, square->Count());
        EXPECT_EQ(0, square->SectionAt(1)->Count());
        EXPECT_EQ(2, c.sectionIndex);
        EXPECT_EQ(3, c.Current()->tag);
    }
    {
        auto square = Square();
        // Gives the Section a type other than the default of these tests, so a copied setting can
        // be told from one left at its starting value.
        square->SectionAt(0)->type = Section::TypeChain;
        ElementCursor c(0, square.get());
        c.Next();                                            // second of Section 0
        // Standing on the second element, the cursor splits the Section around the new one.
        // Section 0, with tags 1 and 2, becomes {1}, the new empty Section and {2}, which makes
        // four with the untouched last one.
        ASSERT_TRUE(c.InsertSection(new Section(u"PT1", 0), 0));
        ASSERT_EQ(4, square->Count());
        EXPECT_EQ((Tags{1}), SectionTags(*square, 0));
        EXPECT_EQ(0, square->SectionAt(1)->Count());
        EXPECT_EQ((Tags{2}), SectionTags(*square, 2));
        EXPECT_EQ(Section::TypeChain, square->SectionAt(2)->type);   // settings copied
        EXPECT_EQ(2, c.sectionIndex);
        EXPECT_EQ(0, c.elementIndex);
        EXPECT_EQ(2, c.Current()->tag);
    }
}

TEST(ElementCursorTest, FacetArcReplacesTheArcByChords)
{
    Island island(Island::Outer);
    AddSection(island, Section::TypeContour,
               {Line(0, -10, 10, -10, 1), new ArcDef(0, 0, 10, -90, 0, 0),
                Line(10, 0, 0, 0, 3)});
    ElementCursor c(0, &island);
    c.Next();
    ElementCursor result(0, &island);
    // a = acos(9.5 / 10) = 18.19 degrees: 90 / 36.4 + 1 = 3 chords
    ASSERT_EQ(3, c.FacetArc(0.5, result));
    Section* s = island.SectionAt(0);
    ASSERT_EQ(5, s->Count());
    // Three equal chords over 90 degrees take 30 each, so the corners lie at -90, -60, -30 and 0
    // degrees on the radius of 10. Each chord then strays 10 * (1 - cos 15) = 0.34 from the arc,
    // within the 0.5 allowed.
    Point2D expected[] = {Point2D(0, -10), Point2D(10 * std::cos(-M_PI / 3), 10 * std::sin(-M_PI / 3)),
                          Point2D(10 * std::cos(-M_PI / 6), 10 * std::sin(-M_PI / 6)),
                          Point2D(10, 0)};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        Def* chord = s->ElementAt(1 + k);
        EXPECT_EQ(Def::KindLine, chord->kind);
        EXPECT_TRUE(Near(expected[k], chord->StartPoint()));
        EXPECT_TRUE(Near(expected[k + 1], chord->EndPoint()));
    }
    EXPECT_EQ(1, c.elementIndex);                        // on the first chord
    EXPECT_EQ(3, result.Current()->tag);                 // after the last one

    ElementCursor onLine(0, &island);
    EXPECT_EQ(0, onLine.FacetArc(0.5, result));
}

TEST(ElementCursorTest, WalkAlongCrossesElements)
{
    Island island(Island::Outer);
    AddSection(island, Section::TypeContour, {Line(0, 0, 10, 0, 1), Line(10, 0, 20, 0, 2)});
    {
        ElementCursor c(0, &island);
        Point2D p(5, 0);
        // Going forwards from x = 5, the first line uses up 5 of the 12 and the other 7 lead into
        // the second, to x = 17. The point and the cursor are both updated. The backward case
        // mirrors this: 5 back to x = 10, then 7 more to x = 3.
        ASSERT_TRUE(c.WalkAlong(12, p, 0));
        EXPECT_TRUE(Near(Point2D(17, 0), p));
        EXPECT_EQ(2, c.Current()->tag);
    }
    {
        ElementCursor c(0, &island);
        c.Next();
        Point2D p(15, 0);
        ASSERT_TRUE(c.WalkAlong(-12, p, 0));
        EXPECT_TRUE(Near(Point2D(3, 0), p));
        EXPECT_EQ(1, c.Current()->tag);
    }
    {
        ElementCursor c(0, &island);
        Point2D distant(5, 3);                                   // not on the element
        EXPECT_FALSE(c.WalkAlong(1, distant, 0));
    }
}

TEST(ElementCursorTest, SplitAtCutsTheNearestElement)
{
    auto square = Square();
    ElementCursor c(0, square.get());
    // The cursor starts on tag 1, but the whole Island is searched for the nearest element, which
    // is the line from (10, 0) to (10, 10). It is cut at a height of 4 and the cursor is left on
    // the second half, in slot 2.
    ASSERT_TRUE(c.SplitAt(Point2D(10, 4)));
    Section* s = square->SectionAt(0);
    ASSERT_EQ(3, s->Count());
    EXPECT_TRUE(Near(Point2D(10, 4), s->ElementAt(1)->EndPoint()));
    EXPECT_TRUE(Near(Point2D(10, 4), c.Current()->StartPoint()));
    EXPECT_TRUE(Near(Point2D(10, 10), c.Current()->EndPoint()));
    EXPECT_EQ(2, c.elementIndex);

    // at the start of an element nothing is split
    ASSERT_TRUE(c.SplitAt(Point2D(0, 10)));
    EXPECT_EQ(2, square->SectionAt(1)->Count());

    // at the end of an open contour's last element the cursor stays on it
    Island open(Island::Central);
    AddSection(open, Section::TypeContour, {Line(0, 0, 5, 0, 1), Line(5, 0, 5, 5, 2)});
    ElementCursor o(0, &open);
    ASSERT_TRUE(o.SplitAt(Point2D(5, 5)));
    EXPECT_EQ(2, open.SectionAt(0)->Count());
    EXPECT_EQ(2, o.Current()->tag);

    ElementCursor detached(0, nullptr);
    EXPECT_FALSE(detached.SplitAt(Point2D(0, 0)));
}

TEST(ElementCursorTest, MoveByDistanceWrapsOrStops)
{
    auto square = Square();                 // perimeter 40
    struct Case {
        double distance;
        int wrap;
        Point2D at;
        // The square starts and ends at (0, 0), so the point alone cannot tell the two ends apart.
        // The tag does: 1 when the cursor is at the start, 4 when it is held at the end. A full
        // turn of 40 with wrapping counts as the start.
        int tag;
    } cases[] = {
        {15, 1, Point2D(10, 5), 2},
        {120, 1, Point2D(0, 0), 1},         // three perimeters: back at the start
        {40, 1, Point2D(0, 0), 1},
        {-5, 1, Point2D(0, 5), 4},
        {-5, 0, Point2D(0, 0), 1},          // held at the start
        {55, 0, Point2D(0, 0), 4},          // held at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ElementCursor cursor(0, square.get());
        Point2D p(0, 0);
        ASSERT_TRUE(cursor.MoveByDistance(c.distance, p, c.wrap));
        EXPECT_TRUE(Near(c.at, p));
        EXPECT_EQ(c.tag, cursor.Current()->tag);
    }
    ElementCursor cursor(0, square.get());
    Point2D p(0, 0);
    // A distance of zero returns false even though the start lies on the outline, so callers
    // cannot read false as being off the curve.
    EXPECT_FALSE(cursor.MoveByDistance(0, p, 1));
}
