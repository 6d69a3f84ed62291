/*
 * Checks how a kit picks one of its size breaks and what a member of a break does to a piece.
 * FindKitBreak puts the breaks in ascending order and takes the first whose limits cover the size;
 * the break mode decides whether the width alone counts or the height as well. Entries resolve
 * their part number and change count, length and size through Apply. The tolerance depends on the
 * units of the installed database, so one is set up before a kit is searched.
 */
#include "testing/VokTest.h"

#include "database/ancillaries/AncillaryPart.h"
#include "database/tests/AncillaryUseFixture.h"

namespace {

AncillaryKitBreak* Break(double width, double height, int32_t members = 0)
{
    AncillaryKitBreak* brk = new AncillaryKitBreak();
    brk->breakSize = Size2D(width, height);
    for (int32_t i = 0; i < members; ++i)
        brk->entries.InsertAt(new AncillaryEntry(1), -1);
    return brk;
}

AncillaryPart* KitOf(int32_t mode, std::initializer_list<std::pair<double, double>> limits)
{
    AncillaryPart* kit = new AncillaryPart(AncillaryPart::KitClass, u"Kit");
    kit->breakMode = mode;
    for (auto& l : limits)
        kit->kitBreaks.InsertAt(Break(l.first, l.second), -1);
    return kit;
}

// Turns a missing break into -1 by -1, so that a failed lookup can stand in the case tables as a
// plain value.
Size2D Limits(const AncillaryKitBreak* brk)
{
    return brk ? brk->breakSize : Size2D(-1, -1);
}

} // namespace

TEST(AncillaryKitsTest, NormaliseKeepsOneBreakWithoutBreakpoints)
{
    InstalledDatabase installed;
    AncillaryPart three(AncillaryPart::KitClass, u"Kit");
    three.breakMode = AncillaryPart::BreakNone;
    for (int32_t i = 0; i < 3; ++i)
        three.kitBreaks.InsertAt(Break(100 * (i + 1), 50, 2), -1);
    three.NormaliseKit();
    ASSERT_EQ(three.kitBreaks.Count(), 1);
    // None of the three is kept with its two members: the kit ends with one empty break.
    EXPECT_EQ(three.kitBreaks.Items()[0]->entries.Count(), 0);

    AncillaryPart one(AncillaryPart::KitClass, u"Kit");
    one.kitBreaks.InsertAt(Break(0, 0, 2), -1);
    AncillaryKitBreak* kept = one.kitBreaks.Items()[0];
    one.NormaliseKit();
    ASSERT_EQ(one.kitBreaks.Count(), 1);
    EXPECT_EQ(one.kitBreaks.Items()[0], kept);
    EXPECT_EQ(kept->entries.Count(), 2);
    // Any size takes the only break.
    EXPECT_EQ(one.FindKitBreak(1e9, 1e9), kept);

    AncillaryPart empty(AncillaryPart::KitClass, u"Kit");
    // A kit without breaks still gives one on lookup, so the caller has a break to read.
    EXPECT_NE(empty.FindKitBreak(10, 10), nullptr);

    // Other classes keep what they hold.
    AncillaryPart bolt(1, u"Bolt");
    bolt.kitBreaks.InsertAt(Break(1, 1), -1);
    bolt.kitBreaks.InsertAt(Break(2, 2), -1);
    bolt.NormaliseKit();
    EXPECT_EQ(bolt.kitBreaks.Count(), 2);
}

TEST(AncillaryKitsTest, BreakByWidthWithinTolerance)
{
    struct Case { bool imperial; double width; double expected; };
    // In metric, 200.0005 still takes the 200 break and 200.002 moves on to 300; in imperial,
    // 200.00004 takes 200 but 200.0005 no longer does. A width past the largest limit finds none,
    // and NoSize takes the first break.
    const Case cases[] = {
        {false, 150, 200},      {false, 200.0005, 200}, {false, 200.002, 300},
        {false, 301, -1},       {false, 50, 100},       {false, AncillaryPart::NoSize, 100},
        {true, 200.00004, 200}, {true, 200.0005, 300},
    };
    for (const Case& c : cases) {
        InstalledDatabase installed(c.imperial);
        AncillaryPart* kit = KitOf(AncillaryPart::BreakByWidth, {{300, 0}, {100, 0}, {200, 0}});
        // A gap in the list sorts last and is passed over.
        kit->kitBreaks.InsertAt(nullptr, 1);
        // The height of 99999 is above the limits' height of 0 and has no effect in this mode.
        EXPECT_EQ(Limits(kit->FindKitBreak(c.width, 99999)).Width(), c.expected)
            << "width " << c.width << (c.imperial ? " imperial" : " metric");
        // The lookup sorts the kit's own list, so positions noted before it no longer apply.
        EXPECT_EQ(Limits(kit->kitBreaks.Items()[0]).Width(), 100);
        delete kit;
    }
}

TEST(AncillaryKitsTest, BreakByWidthAndHeight)
{
    InstalledDatabase installed;
    AncillaryPart* kit = KitOf(AncillaryPart::BreakByWidthHeight,
                               {{200, 50}, {100, 100}, {100, 50}});
    struct Case { double width, height, expectW, expectH; };
    // Sorted, the breaks are (100, 50), (100, 100), (200, 50). For 90 x 80 the first is too low
    // and the second fits; for 150 x 40 the first two are too narrow.
    const Case cases[] = {
        {90, 80, 100, 100},
        {150, 80, -1, -1},      // only (200, 50) is wide enough, and too low
        {150, 40, 200, 50},
        {AncillaryPart::NoSize, AncillaryPart::NoSize, 100, 50},
    };
    for (const Case& c : cases) {
        Size2D got = Limits(kit->FindKitBreak(c.width, c.height));
        EXPECT_EQ(got.Width(), c.expectW) << c.width << " x " << c.height;
        EXPECT_EQ(got.Height(), c.expectH) << c.width << " x " << c.height;
    }
    // Same width: ascending height.
    ASSERT_EQ(kit->kitBreaks.Count(), 3);
    EXPECT_EQ(Limits(kit->kitBreaks.Items()[0]).Height(), 50);
    EXPECT_EQ(Limits(kit->kitBreaks.Items()[1]).Height(), 100);
    delete kit;
}

TEST(AncillaryKitsTest, ApplyTurnsOneKitPieceIntoTheMember)
{
    InstalledDatabase installed;
    struct Case {
        const char* what;
        int32_t quantity;
        double length, overrideW, overrideH;
        double q, l, w, h;
    };
    const double keep = AncillaryEntry::Inherit;
    // A piece comes in as 1 of length 2, sized 400 x 300. Quantity 3 gives a count of 3 and a
    // length of 2 x 3 = 6; an own length of 500 replaces the 2, so quantity 2 gives 1000. Inherit
    // leaves a value as it came.
    const Case cases[] = {
        {"count only", 3, keep, keep, keep, 3, 6, 400, 300},
        {"own length", 2, 500, keep, keep, 2, 1000, 400, 300},
        {"width given", 1, keep, 250, keep, 1, 2, 250, 300},
        {"both given", 1, keep, 250, 150, 1, 2, 250, 150},
    };
    for (const Case& c : cases) {
        AncillaryEntry entry(1);
        entry.quantity = c.quantity;
        entry.length = c.length;
        entry.sizeOverride = Size2D(c.overrideW, c.overrideH);
        double q = 1, l = 2, w = 400, h = 300;
        entry.Apply(q, l, w, h);
        EXPECT_DOUBLE_EQ(q, c.q) << c.what;
        EXPECT_DOUBLE_EQ(l, c.l) << c.what;
        EXPECT_DOUBLE_EQ(w, c.w) << c.what;
        EXPECT_DOUBLE_EQ(h, c.h) << c.what;
    }
}

TEST(AncillaryKitsTest, MembersResolveToPartsOrThePlaceholder)
{
    AncillaryUse use;
    int32_t bolt = 0;
    int32_t gone = 0;
    use.Add(1, u"Bolt", &bolt);
    use.Add(1, u"Washer", &gone);
    AncillaryEntry* live = use.Entry(bolt, 1);
    AncillaryEntry* removed = use.Entry(gone, 1);
    AncillaryEntry* none = new AncillaryEntry(1);
    // Deleted after its entry was made, so that entry still holds a number that leads nowhere,
    // while the last one has no number at all. The star in the row text tells the first case from
    // the second.
    use.parts.DeleteAncillary(gone);

    EXPECT_EQ(&live->Resolve(), use.parts.GetAncillary(bolt));
    EXPECT_EQ(Text(live->RowText()), IdText(3154) + u": Bolt");
    EXPECT_EQ(Text(none->RowText()), IdText(3154) + u": " + IdText(38));
    EXPECT_EQ(Text(removed->RowText()), IdText(3154) + u": " + IdText(38) + u"*");
    EXPECT_EQ(&removed->Resolve(), &use.parts.placeholder);
    delete live;
    delete removed;
    delete none;
}

TEST(AncillaryKitsTest, MemberClassDecidesWhatCanBeGiven)
{
    struct Case { int32_t classCode; bool quantity, length, size; };
    const Case cases[] = {
        {0x8002, false, true, false}, {0x8001, true, true, true}, {1, true, false, false},
        {0, false, false, false},     {0x8005, true, true, false},
    };
    for (const Case& c : cases) {
        // The answers come from the class code alone; no part number is set here.
        AncillaryEntry entry(c.classCode);
        EXPECT_EQ(entry.UsesQuantity(), c.quantity) << std::hex << c.classCode;
        EXPECT_EQ(entry.UsesLength(), c.length) << std::hex << c.classCode;
        EXPECT_EQ(entry.UsesSize(), c.size) << std::hex << c.classCode;
    }
}
