/*
 * Checks how a pattern lays out, relabels, upgrades and removes the dims, options and connectors
 * of a repeated group of ends. The tests build a probe, describe the group with InitEndLayout,
 * call one of the pattern's end methods and read the lists back by index. Block k of a group
 * starts at the layout's first index plus k times the size per end, so most expectations are index
 * arithmetic. The removal tests also need an item behind the pattern, because connectors are kept
 * there while the end codes are kept in the pattern.
 */
#include "testing/VokTest.h"

#include <vector>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// A probe fitting whose repeated group of ends is group 0 of its layout.
class EndGroupsProbe : public ProbeStraight
{
public:
    EndGroupsProbe() : ProbeStraight(0) {}
    int32_t GetEndGroupIndex(const EndLayout&) override { return groupIndex; }
    // Set to -1 by tests that want the probe to report no group; 0 picks the first entry of
    // endGroupCounts.
    int32_t groupIndex = 0;
};

// The default caption 38 marks filler dims, so a test can tell them from dims the pattern adds
// itself.
void EndGroupsAddDims(Pattern& p, int32_t count, int32_t caption = 38)
{
    for (int32_t i = 0; i < count; ++i)
        p.AddDim(new PatternDim(-1, 0, caption, PatternDim::UnitLength), 0);
}

void EndGroupsAddOptions(Pattern& p, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        p.AddOption(new PatternOption(-1, i), 0);
}

// Copies the values in list order, so an expected block can be compared by size first and then
// value by value.
std::vector<double> EndGroupsValues(Pattern& p)
{
    std::vector<double> values;
    for (int32_t i = 0; i < p.GetDimCount(); ++i)
        values.push_back(p.GetDim(i)->value);
    return values;
}

class PatternEndGroupsTest : public testing::Test
{
protected:
    // The unit system belongs to the shared database, and one test switches it to imperial. It is
    // saved here and put back in TearDown so that tests run later see what was set before.
    void SetUp() override
    {
        SetupInfo& setup = VokDatabase::Get()->setup;
        savedUnits = setup.unitSystem;
        setup.unitSystem = SetupInfo::UnitsMetric;
    }
    void TearDown() override { VokDatabase::Get()->setup.unitSystem = savedUnits; }
    int32_t savedUnits = 0;
};

// The layout's size per end is taken from the number of expected values, so the size check also
// proves that one call fills exactly one block. The 90 passed in shows up only in the last case,
// at dim 5.
TEST_F(PatternEndGroupsTest, EndDimBlocksFollowTheFlagWord)
{
    // A value from ChoiceBase upwards is a choice code and not a length, which is why unit
    // conversion must leave it alone.
    const double choice0 = PatternDim::ChoiceBase;
    struct Case
    {
        int32_t flags;
        bool imperial;
        std::vector<double> values;
    };
    // In the imperial case 100 becomes 0.16, which is 100 / 25 / 25, while 50 becomes 2, which is
    // 50 / 25. The choice codes and zeros are the same as in the metric case with the same flags.
    const Case cases[] = {
        // Round end, both offsets and the extension as choices, an extra dim.
        {527, false, {100, choice0, 0, choice0, choice0, 50, 0}},
        // Imperial: lengths divided again, choice codes kept.
        {527, true, {0.16, choice0, 0, choice0, choice0, 2, 0}},
        {0x80, false, {100, 50, choice0, 0, 0, 50}},
        {0x100, false, {100, 50, choice0 + 1, 0, 0, 50}},
        // No extension; the seventh and eighth dims move up.
        {0x40 | 0x10 | 0x20, false, {100, choice0, 0, 0, 0, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Set for each case, so an imperial case does not leak into the next one. The last case is
        // metric, and the checks after the loop rely on that.
        VokDatabase::Get()->setup.unitSystem =
            c.imperial ? SetupInfo::UnitsImperial : SetupInfo::UnitsMetric;
        ProbeStraight p(0);
        EndLayout rec;
        Pattern::InitEndLayout(rec, 0, int32_t(c.values.size()), 0, 0, -1, -1, -1, -1);
        p.AddEndDims(rec, 0, c.flags, 90, 1.0);
        std::vector<double> got = EndGroupsValues(p);
        ASSERT_EQ(c.values.size(), got.size());
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(c.values[k], got[k], 1e-9) << "dim " << k;
    }
    ProbeStraight p(0);
    EndLayout rec;
    Pattern::InitEndLayout(rec, 0, 7, 0, 0, -1, -1, -1, -1);
    p.AddEndDims(rec, 0, 527, 90, 1.0);
    EXPECT_EQ(1386, p.GetDim(0)->captionTextId);
    EXPECT_EQ(1, p.GetDim(1)->hasChoices);
    EXPECT_EQ(1, p.GetDim(5)->hasChoices);
    EXPECT_EQ(8838, p.GetDim(6)->captionTextId);
    // Groups count from 1, so the dims of end 0 carry group 1.
    EXPECT_EQ(1, p.GetDim(6)->group);
}

// The layout starts at dim 1 with six dims per end. The first block takes 1 to 6 and pushes the
// old dim 1 back, the second goes in at 1 + 6 = 7, and the old dim ends at 13, the last of 2 + 12
// = 14.
TEST_F(PatternEndGroupsTest, SecondEndBlockIsInsertedInPlaceAndRelabelled)
{
    EndGroupsProbe p;
    // Group 0 is given two ends, matching the two blocks added below.
    p.endGroupCounts.InsertAt(2, -1);
    EndLayout rec;
    Pattern::InitEndLayout(rec, 1, 6, 0, 0, -1, -1, -1, -1);
    EndGroupsAddDims(p, 2);
    p.AddEndDims(rec, 0, 0x80, 90, 1.0);   // in front of the dim already at 1
    p.AddEndDims(rec, 1, 0x80, 90, 1.0);
    ASSERT_EQ(14, p.GetDimCount());
    EXPECT_EQ(38, p.GetDim(0)->captionTextId);
    EXPECT_EQ(38, p.GetDim(13)->captionTextId);
    EXPECT_EQ(9002, p.GetDim(1)->captionTextId);
    EXPECT_EQ(1, p.GetDim(1)->group);
    EXPECT_EQ(9002, p.GetDim(7)->captionTextId);
    EXPECT_EQ(2, p.GetDim(7)->group);

    // Without a group index captions stay.
    EndGroupsProbe q;
    q.groupIndex = -1;
    q.endGroupCounts.InsertAt(1, -1);
    EndGroupsAddDims(q, 7, 1386);
    q.GetDim(6)->captionTextId = 8807;
    EndLayout r0;
    Pattern::InitEndLayout(r0, 0, 7, 0, 0, -1, -1, -1, -1);
    q.RelabelEndDims(r0);
    EXPECT_EQ(1386, q.GetDim(0)->captionTextId);
    EXPECT_EQ(8807, q.GetDim(6)->captionTextId);
    // The same dims with a valid group index: 1386 turns into 9002 and 8807 into 8838, so the
    // earlier unchanged captions were due to the index alone.
    q.groupIndex = 0;
    q.RelabelEndDims(r0);
    EXPECT_EQ(9002, q.GetDim(0)->captionTextId);
    EXPECT_EQ(8838, q.GetDim(6)->captionTextId);
}

// There are 3 leading dims and 5 blocks of 6, which makes 33. With one more dim per block, block 4
// starts at 3 + 28 = 31 and its new dim is 37, the last of 38. An insertion that forgot the growth
// of the earlier blocks would land in the wrong block.
TEST_F(PatternEndGroupsTest, RepeatedDimsGoIntoEveryBlockFromTheLast)
{
    ProbeStraight p(0);
    EndGroupsAddDims(p, 33);
    p.AddRepeatedDims(3, 6, 5, 2, 0, 7.0);
    EXPECT_EQ(33, p.GetDimCount()) << "a position other than the stride adds nothing";
    p.AddRepeatedDims(3, 6, 5, 2, 0, 6.0);
    ASSERT_EQ(38, p.GetDimCount());
    // Block j of seven dims starts at 3 + 7j; its new dim is the last one.
    for (int32_t j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        const PatternDim* dim = p.GetDim(3 + 7 * j + 6);
        EXPECT_EQ(8807, dim->captionTextId);
        EXPECT_EQ(j + 1, dim->group);
        // The new dims of the last two blocks, j = 3 and 4, are Fixed, and those of the first
        // three take input.
        EXPECT_EQ(j >= 3 ? PatternDim::Fixed : PatternDim::Input, dim->status);
    }
}

TEST_F(PatternEndGroupsTest, EndOptionsGoToTheirOffsetsWithinFour)
{
    ProbeStraight p(0);
    // One option before the group and four for end 0, so end 1 starts at 1 + 4 = 5, which is the
    // end of the list.
    EndGroupsAddOptions(p, 5);
    EndLayout rec;
    Pattern::InitEndLayout(rec, 0, 0, 1, 4, -1, -1, -1, -1);
    const int32_t list[] = {501, 502, 503, -1};
    // End 1: fixed select at 0, size reference at 1, hidden large value and
    // angle both at 2, style 5 at 3; the signed value asked at 4 is dropped.
    EXPECT_EQ(0, p.AddEndOptions(rec, 1, 0, 1, 2, 1, -1, list, 2, 3, 5, 2, 4));
    ASSERT_EQ(10, p.GetOptionCount());
    const int32_t o = 1 + 4;
    EXPECT_EQ(180, p.GetOption(o)->captionTextId);
    EXPECT_EQ(PatternOption::KindPlain, p.GetOption(o)->kind);
    EXPECT_EQ(0, p.GetOption(o)->value);
    EXPECT_EQ(112, p.GetOption(o + 1)->captionTextId);
    // Two options share offset 2. The one inserted later takes the place, and the hidden one moves
    // back, finally to offset 4 once the style has gone in at 3.
    EXPECT_EQ(1091, p.GetOption(o + 2)->captionTextId) << "the later option in front";
    const auto* style = dynamic_cast<PatternSelectOption*>(p.GetOption(o + 3));
    ASSERT_NE(nullptr, style);
    EXPECT_EQ(2167, style->captionTextId);
    // The list has three entries before its closing -1, yet the select has four choices. Style 5
    // is past them and comes out as 3, the last valid index.
    EXPECT_EQ(4, style->selectChoices.Count());
    EXPECT_EQ(3, style->value);
    EXPECT_EQ(1160, p.GetOption(o + 4)->captionTextId);
    EXPECT_TRUE(p.GetOption(o + 4)->IsHidden());
    for (int32_t k = o; k < p.GetOptionCount(); ++k)
        EXPECT_EQ(2, p.GetOption(k)->group);

    ProbeStraight q(0);
    EndLayout r0;
    Pattern::InitEndLayout(r0, 0, 0, 0, 4, -1, -1, -1, -1);
    // With -1 given for the other places just one option is made, and it keeps the value 2
    // although the pattern had no options before.
    q.AddEndOptions(r0, 0, -1, -1, -1, 0, 0, list, 2, -1, 0, -1, -1);
    ASSERT_EQ(1, q.GetOptionCount());
    EXPECT_EQ(2438, q.GetOption(0)->captionTextId);
    EXPECT_EQ(2, q.GetOption(0)->value);
}

// Each end grows from five dims to six, with the new one at offset 2, so end 1 starts at 6 instead
// of 5. All old values are 7, so a 7 in the result means that the dim was left as it was.
TEST_F(PatternEndGroupsTest, OldEndBlocksGainTheCornerDim)
{
    // Two ends of five dims (width, depth, offsets, extension) and one
    // shape option each: 0 square, 1 round, 2 flat oval.
    struct Case
    {
        int32_t coding;
        int32_t shape;
        double depth, radius;
    };
    const double c0 = PatternDim::ChoiceBase;
    // Coding 2 numbers the shapes one step round: its 0, 1 and 2 give the results of 1, 2 and 0
    // under coding 0. A shape outside the three, such as 5, keeps the depth and gets a corner dim
    // of 0.
    const Case cases[] = {
        {0, 0, 7, c0}, {0, 1, c0, 0}, {0, 2, 7, c0 + 1}, {0, 5, 7, 0},
        {2, 0, c0, 0}, {2, 1, 7, c0 + 1}, {2, 2, 7, c0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coding << "/" << c.shape);
        ProbeStraight p(0);
        EndGroupsAddDims(p, 10);
        for (int32_t i = 0; i < 10; ++i)
            p.GetDim(i)->value = 7;
        EndGroupsAddOptions(p, 2);
        p.GetOption(0)->value = 0;
        p.GetOption(1)->value = c.shape;
        p.UpgradeEndDims(0, 5, 0, 1, 2, 0, c.coding, 1);
        ASSERT_EQ(12, p.GetDimCount());
        const PatternDim* radius = p.GetDim(6 + 2);
        EXPECT_EQ(198, radius->captionTextId);
        EXPECT_EQ(2, radius->group);
        EXPECT_EQ(c.depth, p.GetDim(6 + 1)->value);
        EXPECT_EQ(c.radius, radius->value);
        EXPECT_EQ(1, p.GetDim(6 + 5)->hasChoices) << "the extension takes the connector";
        EXPECT_EQ(198, p.GetDim(2)->captionTextId);
    }
}

// Equal neighbours are spread out when the positions never fall, so 0, 1, 1, 2 becomes 0, 1, 2, 3.
// In 0, 2, 1, 1 the order already falls from 2 to 1, and the clash is left alone.
TEST_F(PatternEndGroupsTest, ClashingPositionsAreRenumberedOnlyWhenInOrder)
{
    struct Case
    {
        std::vector<int32_t> before, after;
    };
    const Case cases[] = {
        {{0, 1, 1, 2}, {0, 1, 2, 3}},
        {{0, 2, 1, 1}, {0, 2, 1, 1}},
        {{0, 1, 2, 3}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        EndGroupsProbe p;
        // No group, so relabelling by group plays no part in this test.
        p.groupIndex = -1;
        EndGroupsAddDims(p, int32_t(c.before.size()));
        for (size_t i = 0; i < c.before.size(); ++i)
            p.GetDim(int32_t(i))->position = c.before[i];
        p.RefreshEndDims(EndLayout());
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(c.after[i], p.GetDim(int32_t(i))->position) << i;
    }
}

// For the sizes 10 and 4 the first code gives 0, the second the difference 10 - 4 = 6, and the
// third half of it, 3. Further codes and plain lengths come back as they are, and a dim index past
// the list gives 0.
TEST_F(PatternEndGroupsTest, ChoiceSpanOfADim)
{
    ProbeStraight p(0);
    EndGroupsAddDims(p, 1);
    const struct
    {
        double value, span;
    } cases[] = {
        {PatternDim::ChoiceBase, 0}, {PatternDim::ChoiceBase + 1, 6},
        {PatternDim::ChoiceBase + 2, 3}, {PatternDim::ChoiceBase + 3, PatternDim::ChoiceBase + 3},
        {42, 42},
    };
    for (const auto& c : cases) {
        p.GetDim(0)->value = c.value;
        EXPECT_DOUBLE_EQ(c.span, p.GetDimChoiceSpan(0, 10, 4)) << c.value;
    }
    EXPECT_DOUBLE_EQ(0, p.GetDimChoiceSpan(9, 10, 4));
}

// Two plain ends, then a group of two ends of three dims and two options
// each; the group's item ends are 3 and 4.
struct EndGroupItem
{
    EndGroupItem()
    {
        RegisterItemClasses();
        pattern = new ProbeStraight(0);
        item.pattern = pattern;
        // The item must be linked before AddConnector is called, since the connectors counted by
        // the tests are in item.connectors.
        pattern->SetItem(&item);
        EndGroupsAddDims(*pattern, 2 + 6);
        EndGroupsAddOptions(*pattern, 1 + 4);
        // The codes 11 to 14 differ so that a test can see which ends remain, and not just how
        // many. End number n, counted from 1, has code 10 + n.
        for (int32_t k = 0; k < 4; ++k)
            pattern->AddConnector(0, 1, 1, 11 + k, u"End", 1);
        Pattern::InitEndLayout(rec, 2, 3, 1, 2, 3, -1, -1, -1);
    }
    ItemStruct item;
    ProbeStraight* pattern = nullptr;
    EndLayout rec;
};

// Six of eight dims, four of five options and ends 3 and 4 go. Connectors and end codes must
// shrink together, because they describe the same ends.
TEST(PatternRemoveEndGroupTest, TheGroupGoesWholeAndNothingElse)
{
    EndGroupItem f;
    EXPECT_EQ(0, f.pattern->RemoveEndGroup(f.rec, 2));
    EXPECT_EQ(2, f.pattern->GetDimCount());
    EXPECT_EQ(1, f.pattern->GetOptionCount());
    ASSERT_EQ(2, f.item.connectors.Count());
    ASSERT_EQ(2, f.pattern->endCodes.Count());
    EXPECT_EQ(11, f.pattern->endCodes.At(0));
    EXPECT_EQ(12, f.pattern->endCodes.At(1));
}

TEST(PatternRemoveEndGroupTest, IndexesPastTheListsRemoveNothing)
{
    // Only one end of the group is there: its dims, options and end go; the
    // missing second end takes nothing of what came before the group.
    EndGroupItem f;
    f.pattern->RemoveEndAndConnector(4);
    // The index is taken from the current count on each pass, so the dims go from the back: 7, 6,
    // then 5. That leaves 5 dims, 3 options and 3 ends.
    for (int32_t k = 0; k < 3; ++k)
        f.pattern->RemoveDim(f.pattern->GetDimCount() - 1, false);
    f.pattern->RemoveOption(f.pattern->GetOptionCount() - 1, false);
    f.pattern->RemoveOption(f.pattern->GetOptionCount() - 1, false);
    f.pattern->RemoveEndGroup(f.rec, 2);
    EXPECT_EQ(2, f.pattern->GetDimCount());
    EXPECT_EQ(1, f.pattern->GetOptionCount());
    EXPECT_EQ(2, f.item.connectors.Count());
    EXPECT_EQ(2, f.pattern->endCodes.Count());

    // A group that lies wholly past the lists removes nothing at all.
    EndGroupItem g;
    EndLayout beyond;
    Pattern::InitEndLayout(beyond, 20, 3, 20, 2, 9, -1, -1, -1);
    g.pattern->RemoveEndGroup(beyond, 2);
    EXPECT_EQ(8, g.pattern->GetDimCount());
    EXPECT_EQ(5, g.pattern->GetOptionCount());
    EXPECT_EQ(4, g.item.connectors.Count());
    EXPECT_EQ(4, g.pattern->endCodes.Count());
}

// Ends 2 and 3 go, which leaves codes 11 and 14. Once end 2 is gone the old end 3 has number 2, so
// removing by rising numbers would take code 14 instead of 13.
TEST(PatternRemoveEndGroupTest, AGroupInTheMiddleLeavesTheLaterEnds)
{
    EndGroupItem f;
    EndLayout middle;
    Pattern::InitEndLayout(middle, 2, 3, 1, 2, 2, -1, -1, -1);
    f.pattern->RemoveEndGroup(middle, 2);
    ASSERT_EQ(2, f.pattern->endCodes.Count());
    EXPECT_EQ(11, f.pattern->endCodes.At(0));
    EXPECT_EQ(14, f.pattern->endCodes.At(1));
    EXPECT_EQ(2, f.item.connectors.Count());
}

// A count of zero or less comes back unchanged and leaves the lists as they were, whereas a full
// removal returns 0.
TEST(PatternRemoveEndGroupTest, NoCountDoesNothing)
{
    EndGroupItem f;
    EXPECT_EQ(0, f.pattern->RemoveEndGroup(f.rec, 0));
    EXPECT_EQ(-2, f.pattern->RemoveEndGroup(f.rec, -2));
    EXPECT_EQ(8, f.pattern->GetDimCount());
    EXPECT_EQ(4, f.item.connectors.Count());
}

} // namespace
