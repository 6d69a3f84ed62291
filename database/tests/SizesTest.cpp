/*
 * Checks a table of nominal sizes together with named sets that give, for each size, a value for
 * each of three end forms. The values are matched to the sizes by position alone, so inserting,
 * deleting, sorting, copying and loading must treat the entries and every list in every set alike,
 * and most tests look for that alignment. The last two tests bring in connectors, which choose a
 * set by name: one shows that a set in use cannot be deleted, the other how a lookup falls back
 * when a value is unset.
 */
#include "testing/VokTest.h"

#include <vector>

#include "core/ByteBuffer.h"
#include "database/ConnectorInfo.h"
#include "database/OvalDiameters.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

namespace {

// Compares exactly, without a tolerance, which works because the values are stored and read back
// unchanged. The depth of a size is kept in Height.
bool Same(const Size2D& a, double w, double d)
{
    return a.Width() == w && a.Height() == d;
}

// Both measures have to be unset; a size with only one of them unset does not count here.
bool IsUnsetSize(const Size2D& s)
{
    return Same(s, OvalDiameters::Unset, OvalDiameters::Unset);
}

// Widths of the entries in order.
std::vector<double> Widths(const OvalDiameters& c)
{
    std::vector<double> w;
    for (int32_t i = 0; i < c.GetEntryCount(); ++i)
        w.push_back(c.GetEntrySize(i).Width());
    return w;
}

// Sizes 100 x 0 ... 500 x 0 and sets "A" and "B" whose form-0 value at
// position i is (i + 1, 0) and (i + 10, 0).
void FillFive(OvalDiameters& c)
{
    for (int32_t i = 0; i < 5; ++i)
        c.InsertEntry(Size2D(100.0 * (i + 1), 0), -1);
    c.AddSet(u"A");
    c.AddSet(u"B");
    for (int32_t i = 0; i < 5; ++i) {
        c.GetSet(0)->SetValue(i, 0, Size2D(i + 1, 0));
        c.GetSet(1)->SetValue(i, 0, Size2D(i + 10, 0));
    }
}

} // namespace

TEST(SizesTest, EditingKeepsEverySetAlignedWithTheEntries)
{
    InstalledDatabase installed;
    OvalDiameters c;
    for (int32_t i = 0; i < 5; ++i)
        c.InsertEntry(Size2D(100.0 * (i + 1), 0), -1);
    // A set added late gets unset values for the entries already there, in all three forms.
    EXPECT_EQ(c.AddSet(u"New"), 0);
    for (int32_t f = 0; f < 3; ++f) {
        ASSERT_EQ(c.GetSet(0)->sizes[f].Count(), 5);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_TRUE(IsUnsetSize(c.GetSetValue(i, 0, f)));
    }
    // SetValue takes position and form, while GetSetValue on the table takes position, set and
    // form. The numbers are plain integers, so a mixed-up order would still compile.
    c.GetSet(0)->SetValue(2, 1, Size2D(7, 8));

    // The result is 5, the last index of the six entries, and not the position 2 where the new
    // size went.
    EXPECT_EQ(c.InsertEntry(Size2D(250, 0), 2), 5);
    EXPECT_EQ(Widths(c), (std::vector<double>{100, 200, 250, 300, 400, 500}));
    for (int32_t f = 0; f < 3; ++f)
        EXPECT_EQ(c.GetSet(0)->sizes[f].Count(), 6);
    EXPECT_TRUE(IsUnsetSize(c.GetSetValue(2, 0, 1)));
    EXPECT_TRUE(Same(c.GetSetValue(3, 0, 1), 7, 8));   // moved along with 300

    OvalDiameters two;
    FillFive(two);
    EXPECT_TRUE(two.DeleteEntry(0));
    EXPECT_EQ(Widths(two), (std::vector<double>{200, 300, 400, 500}));
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t f = 0; f < 3; ++f)
            EXPECT_EQ(two.GetSet(s)->sizes[f].Count(), 4);
    // With the first entry gone, both sets have moved up by one: A starts at 2 and B at 11.
    EXPECT_TRUE(Same(two.GetSetValue(0, 0, 0), 2, 0));
    EXPECT_TRUE(Same(two.GetSetValue(0, 1, 0), 11, 0));

    // Bad indexes change nothing and read as the shared defaults.
    EXPECT_FALSE(two.DeleteEntry(4));
    EXPECT_FALSE(two.DeleteEntry(-1));
    EXPECT_FALSE(two.DeleteSet(2));
    EXPECT_TRUE(Same(two.GetEntrySize(9), 0, 0));
    EXPECT_EQ(two.GetEntryNumber1(-1), 0);
    EXPECT_TRUE(two.GetEntryText2(9).IsEmpty());
    EXPECT_TRUE(two.GetSetName(5).IsEmpty());
    EXPECT_TRUE(IsUnsetSize(two.GetSetValue(4, 0, 0)));
    EXPECT_TRUE(IsUnsetSize(two.GetSetValue(0, 2, 0)));
    EXPECT_TRUE(IsUnsetSize(two.GetSet(0)->GetValue(0, 3)));
    // A position past the end read from the set itself gives 0 x 0, while the table above answers
    // with the unset size.
    EXPECT_TRUE(Same(two.GetSet(0)->GetValue(9, 0), 0, 0));
    EXPECT_EQ(two.GetEntryCount(), 4);
}

TEST(SizesTest, FindEntryNeedsLessThanTheToleranceAndFindSetIgnoresCase)
{
    InstalledDatabase installed;   // metric: tolerance 0.001
    OvalDiameters c;
    c.InsertEntry(Size2D(500, 0), -1);
    c.InsertEntry(Size2D(600, 300), -1);
    EXPECT_EQ(c.FindEntry(Size2D(500, 0)), 0);
    // Width and depth must each differ by less than the tolerance, so 0.0009 matches and 0.001
    // does not.
    EXPECT_EQ(c.FindEntry(Size2D(500, 0.0009)), 0);
    EXPECT_EQ(c.FindEntry(Size2D(500, 0.001)), -1);   // exactly the tolerance
    EXPECT_EQ(c.FindEntry(Size2D(600, 300)), 1);
    EXPECT_EQ(c.FindEntry(Size2D(600, 301)), -1);

    c.AddSet(u"Supplier A");
    c.AddSet(u"");
    EXPECT_EQ(c.FindSet(u"SUPPLIER a"), 0);
    // The whole name has to match; a leading part is not enough.
    EXPECT_EQ(c.FindSet(u"Supplier"), -1);
    // An empty name is looked up like any other, and finds the set that was added without one.
    EXPECT_EQ(c.FindSet(u""), 1);
    DynPtrArray<VokText> names(true);
    names.InsertAt(new VokText(u"kept"), -1);
    // Names are appended to what the array holds, and the result counts the added ones only: 2,
    // although the array then has 3.
    EXPECT_EQ(c.ListSetNames(names), 2);
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(Text(*names.At(1)), u"Supplier A");
}

TEST(SizesTest, SortOrdersByWidthThenDepthAndMovesTheSetValues)
{
    InstalledDatabase installed;
    OvalDiameters c;
    c.InsertEntry(Size2D(600, 300), -1);
    c.InsertEntry(Size2D(500, 400), -1);
    c.InsertEntry(Size2D(500, 200), -1);
    // The getters return references, which is how entry fields are written as well as read.
    c.GetEntryNumber1(1) = 4;
    c.GetEntryText1(2) = u"low";
    c.AddSet(u"S");
    for (int32_t i = 0; i < 3; ++i)
        c.GetSet(0)->SetValue(i, 2, Size2D(i, i));
    c.Sort();
    ASSERT_EQ(c.GetEntryCount(), 3);
    EXPECT_TRUE(Same(c.GetEntrySize(0), 500, 200));
    EXPECT_TRUE(Same(c.GetEntrySize(1), 500, 400));
    EXPECT_TRUE(Same(c.GetEntrySize(2), 600, 300));
    EXPECT_EQ(Text(c.GetEntryText1(0)), u"low");
    EXPECT_EQ(c.GetEntryNumber1(1), 4);
    EXPECT_TRUE(Same(c.GetSetValue(0, 0, 2), 2, 2));
    EXPECT_TRUE(Same(c.GetSetValue(1, 0, 2), 1, 1));
    EXPECT_TRUE(Same(c.GetSetValue(2, 0, 2), 0, 0));
    EXPECT_EQ(Text(c.GetSetName(0)), u"S");

    // Equal sizes come out in reverse order of their former places.
    OvalDiameters equal;
    equal.InsertEntry(Size2D(300, 0), -1);
    equal.InsertEntry(Size2D(100, 0), -1);
    equal.InsertEntry(Size2D(300, 0), -1);
    // The second number tells the two equal sizes apart: positions 0 and 2 come out as 2 before 1.
    // Code that sorts must not count on equal sizes keeping their order.
    equal.GetEntryNumber2(0) = 1;
    equal.GetEntryNumber2(2) = 2;
    equal.Sort();
    EXPECT_EQ(Widths(equal), (std::vector<double>{100, 300, 300}));
    EXPECT_EQ(equal.GetEntryNumber2(1), 2);
    EXPECT_EQ(equal.GetEntryNumber2(2), 1);
}

TEST(SizesTest, CopiesAreDeepAndEntryCopiesNeedMatchingSets)
{
    InstalledDatabase installed;
    OvalDiameters c;
    FillFive(c);
    c.GetEntryText2(3) = u"t";
    OvalDiameters copy(c);
    // The source is changed after the copy was made, so a shared set or text would show up in the
    // copy.
    c.GetSet(0)->SetValue(3, 0, Size2D(99, 99));
    c.GetEntryText2(3) = u"changed";
    EXPECT_TRUE(Same(copy.GetSetValue(3, 0, 0), 4, 0));
    EXPECT_EQ(Text(copy.GetEntryText2(3)), u"t");

    OvalDiameters oneSet;
    oneSet.InsertEntry(Size2D(1, 1), -1);
    oneSet.AddSet(u"A");
    // Refused because the source has two sets and this table one, so a value of the source would
    // have no place to go.
    EXPECT_FALSE(oneSet.CopyEntryFrom(c, 0, 0));
    // The source position comes first, then the target. Entry 3 brings its size of 400 and its
    // value from both sets, including the 99 x 99 written above.
    EXPECT_TRUE(copy.CopyEntryFrom(c, 3, 0));
    EXPECT_TRUE(Same(copy.GetEntrySize(0), 400, 0));
    EXPECT_TRUE(Same(copy.GetSetValue(0, 0, 0), 99, 99));
    EXPECT_TRUE(Same(copy.GetSetValue(0, 1, 0), 13, 0));
    // Either index can be out of range: here the source position, in the next call the target.
    EXPECT_FALSE(copy.CopyEntryFrom(c, 5, 0));
    EXPECT_FALSE(copy.CopyEntryFrom(c, 0, -1));
}

TEST(SizesTest, StreamRoundTripAndShortSetListsAreFilled)
{
    InstalledDatabase installed;
    OvalDiameters c;
    FillFive(c);
    c.GetEntryNumber1(1) = 12.5;
    c.GetEntryNumber2(1) = -3;
    c.GetEntryText1(4) = u"Flat";
    c.GetEntryText2(4) = u"oval";
    // A size with only its width unset must survive as it is and not be turned into a fully unset
    // one.
    c.GetSet(1)->SetValue(2, 2, Size2D(-1000000, 350));
    OvalDiameters loaded;
    loaded.InsertEntry(Size2D(7, 7), -1);   // replaced by what is read
    ASSERT_EQ(StoreRoundTrip(c, loaded), 0u);
    ASSERT_EQ(loaded.GetEntryCount(), 5);
    ASSERT_EQ(loaded.GetSetCount(), 2);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(Same(loaded.GetEntrySize(i), 100.0 * (i + 1), 0));
        for (int32_t s = 0; s < 2; ++s)
            for (int32_t f = 0; f < 3; ++f) {
                const Size2D& a = loaded.GetSetValue(i, s, f);
                const Size2D& b = c.GetSetValue(i, s, f);
                EXPECT_TRUE(Same(a, b.Width(), b.Height())) << i << " " << s << " " << f;
            }
    }
    EXPECT_EQ(loaded.GetEntryNumber1(1), 12.5);
    EXPECT_EQ(loaded.GetEntryNumber2(1), -3);
    EXPECT_EQ(Text(loaded.GetEntryText1(4)), u"Flat");
    EXPECT_EQ(Text(loaded.GetEntryText2(4)), u"oval");
    EXPECT_EQ(Text(loaded.GetSetName(1)), u"B");

    // Three values of form 0, one of form 2: form 2 reads back as three.
    OvalDiameterSet set;
    set.name = u"short";
    set.sizes[0].AppendCopies(3, Size2D(5, 6));
    set.sizes[1].AppendCopies(3, Size2D(1, 2));
    // Form 0 sets the length for the others. The one value stays at position 0, and the two
    // missing ones are filled in behind it as unset.
    set.sizes[2].InsertAt(Size2D(9, 9), -1);
    OvalDiameterSet back;
    ASSERT_EQ(StoreRoundTrip(set, back), 0u);
    ASSERT_EQ(back.sizes[2].Count(), 3);
    EXPECT_TRUE(Same(back.GetValue(0, 2), 9, 9));
    EXPECT_TRUE(IsUnsetSize(back.GetValue(1, 2)));
    EXPECT_TRUE(IsUnsetSize(back.GetValue(2, 2)));
    EXPECT_TRUE(Same(back.GetValue(2, 1), 1, 2));
}

// A read that breaks off can leave fewer entries or sets than were written. What must hold is that
// each list in each remaining set is as long as the entry list, as access by position relies on
// it.
TEST(SizesTest, TruncatedStreamFailsAndLeavesTheSetsAligned)
{
    InstalledDatabase installed;
    OvalDiameters c;
    FillFive(c);
    ByteBuffer block;
    {
        StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
        ASSERT_TRUE(out.WriteObjectToBuffer(&c, block));
    }
    // Cut the stream short: the read fails, but what was read stays usable.
    ByteBuffer cut;
    // Drops the last 40 bytes, so the beginning of the stream is intact and the read fails only on
    // the way.
    cut.Append(block.Data(), block.Size() - 40);
    OvalDiameters loaded;
    RegisterDatabaseClasses();
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&loaded, cut);
    // The error is reported through the archive's bits, so a caller has to check them; the object
    // alone does not show that it is incomplete.
    EXPECT_NE(in.ErrorBits(), 0u);
    for (int32_t s = 0; s < loaded.GetSetCount(); ++s)
        for (int32_t f = 0; f < 3; ++f)
            EXPECT_EQ(loaded.GetSet(s)->sizes[f].Count(), loaded.GetEntryCount());
}

TEST(SizesTest, SetNamedByAConnectorIsNotDeleted)
{
    InstalledDatabase installed;
    CircularConnector* round = new CircularConnector(u"Round");
    round->diameterSet = u"SUPPLIER";
    // The list takes the pointer itself, so the change made through it at the end of this test
    // reaches the installed connector.
    installed.Database().connectors.AddEntry(round);

    OvalDiameters roundSizes(ConnectorInfo::ShapeRound);
    roundSizes.AddSet(u"Supplier");
    roundSizes.AddSet(u"Other");
    // Users are searched among the installed connectors, ignoring case, although this table is a
    // separate object.
    EXPECT_EQ(roundSizes.CountSetUsers(0), 1);
    EXPECT_FALSE(roundSizes.DeleteSet(0));
    EXPECT_TRUE(roundSizes.DeleteSet(1));
    EXPECT_EQ(roundSizes.GetSetCount(), 1);

    // Oval connectors name the oval sets only.
    OvalDiameters ovalSizes(ConnectorInfo::ShapeOval);
    ovalSizes.AddSet(u"Supplier");
    EXPECT_TRUE(ovalSizes.DeleteSet(0));

    // Once no connector names the set, the same call that was refused above succeeds.
    round->diameterSet = u"";
    EXPECT_TRUE(roundSizes.DeleteSet(0));
}

// A lookup needs the nominal size among the entries and a set with the connector's name. It then
// tries the wanted end form and goes down to form 0, and any failure gives back the nominal size.
TEST(SizesTest, LookupSizeFallsBackByEndFormThenToTheNominalSize)
{
    InstalledDatabase installed;
    OvalDiameters c;
    c.InsertEntry(Size2D(500, 300), -1);
    c.AddSet(u"Set");
    OvalDiameterSet* set = c.GetSet(0);
    OvalConnector named(u"Oval");
    // Differs in case from the set's name, and must still find it.
    named.diameterSet = u"set";
    OvalConnector other(u"Other");
    other.diameterSet = u"none";
    const Size2D nominal(500, 300);

    struct Case
    {
        Size2D form0, form1, form2;
        const ConnectorInfo* connector;
        int32_t endForm;
        double w, d;
    };
    // Form 2 is passed over only when fully unset, so a value of -1000000 x 350 is returned as it
    // stands. For form 0 an unset width alone is enough to fall back to the nominal size.
    const Size2D U = OvalDiameters::UnsetSize();
    const Case cases[] = {
        {Size2D(510, 310), Size2D(520, 320), Size2D(530, 330), &named, 2, 530, 330},
        {Size2D(510, 310), Size2D(520, 320), U, &named, 2, 520, 320},        // 2 -> 1
        {Size2D(510, 310), U, U, &named, 2, 510, 310},                       // 2 -> 1 -> 0
        {U, U, U, &named, 2, 500, 300},                                      // -> nominal
        {Size2D(510, 310), U, Size2D(-1000000, 350), &named, 2, -1000000, 350},  // half set
        {Size2D(-1000000, 350), U, U, &named, 0, 500, 300},                  // unset width
        {Size2D(-1000000, 350), U, U, &named, 1, 500, 300},
        {Size2D(510, 310), U, U, &other, 0, 500, 300},                       // unknown set
        {Size2D(510, 310), U, U, nullptr, 1, 500, 300},                      // no connector
    };
    for (const Case& k : cases) {
        // All three forms are written for every case, so no value is left over from the case
        // before.
        set->SetValue(0, 0, k.form0);
        set->SetValue(0, 1, k.form1);
        set->SetValue(0, 2, k.form2);
        const Size2D r = c.LookupSize(k.endForm, k.connector, nominal);
        EXPECT_TRUE(Same(r, k.w, k.d)) << &k - cases << ": " << r.Width() << " x " << r.Height();
    }
    // A size that is not a standard one keeps its nominal value.
    set->SetValue(0, 0, Size2D(510, 310));
    EXPECT_TRUE(Same(c.LookupSize(0, &named, Size2D(450, 300)), 450, 300));
}
