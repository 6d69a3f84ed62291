/*
 * Checks the records a pattern keeps about its ends, seams, end splits and developed parts, and
 * the geometry of a single strip cell. The end and seam tests attach a probe to an item, because
 * declarations are written both to the pattern's own lists and to the item's, and the two sides
 * must stay the same length. The split and part tests need no item. For parts the order of calls
 * matters: a list is set aside, a new one is built, and the merge then joins them.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <vector>

#include "geometry/flat/Part.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "patterns/base/StripCell.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// A probe fitting on an item with four ends coded 11-14, each with its own
// dim pair (2k, 2k + 1), and one seam joining ends 1 and 2.
struct RunEndsItem
{
    RunEndsItem()
    {
        RegisterItemClasses();
        pattern = new ProbeStraight(0);
        item.pattern = pattern;   // the item deletes it
        // The pattern needs its item before the declarations below, since they add to the item's
        // lists.
        pattern->SetItem(&item);
        for (int32_t k = 0; k < 4; ++k)
            pattern->AddConnector(2 * k, 2 * k + 1, 1, 11 + k, u"End", 1);
        // Ends are given from 0 here, but from 1 in EnsureSeam and RemoveEndAndConnector.
        pattern->AddSeam(0, 1, u"Side", -1);
    }

    // The end codes left, in order, checked against the item's two lists.
    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (int32_t i = 0; i < pattern->endCodes.Count(); ++i)
            codes.push_back(pattern->endCodes.At(i));
        // A mismatch is reported against the running test, and the codes are still returned for
        // the caller's own comparison.
        EXPECT_EQ(int32_t(codes.size()), pattern->endDimPairs.Count());
        EXPECT_EQ(int32_t(codes.size()), item.connectors.Count());
        EXPECT_EQ(int32_t(codes.size()), item.skinConnectors.Count());
        return codes;
    }

    ItemStruct item;
    ProbeStraight* pattern = nullptr;
};

// RunEndsItem also works without the fixture, which lets the removal cases start from a new set of
// four ends every time.
class PatternRunEndsTest : public testing::Test, public RunEndsItem
{
};

TEST_F(PatternRunEndsTest, RemovingAnEndTakesItsRecordsOnlyWhenTheNumberNamesOne)
{
    struct Case
    {
        int32_t n;
        std::vector<int32_t> left;
    };
    // Ends are numbered from 1 and -1 names the last one, so 2 drops code 12 and -1 drops code 14.
    const Case cases[] = {
        {2, {11, 13, 14}},
        {-1, {11, 12, 13}},
        {1, {12, 13, 14}},
        // Numbers that name no end remove nothing, not the last end.
        {0, {11, 12, 13, 14}},
        {5, {11, 12, 13, 14}},
        {-3, {11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        RunEndsItem fresh;
        fresh.pattern->RemoveEndAndConnector(c.n);
        EXPECT_EQ(c.left, fresh.Codes());
    }
}

TEST_F(PatternRunEndsTest, RemovedEndKeepsTheOtherEndsDimPairs)
{
    pattern->RemoveEndAndConnector(2);
    ASSERT_EQ(3, pattern->endDimPairs.Count());
    // The third end was declared with dims 4 and 5 and has moved to index 1. It must keep those
    // dims and not take over 2 and 3 from the end removed.
    EXPECT_EQ(4, pattern->endDimPairs.At(1)->widthDim);
    EXPECT_EQ(5, pattern->endDimPairs.At(1)->depthDim);
}

TEST_F(PatternRunEndsTest, ConnectorRolesAreFixedByTheDeclaration)
{
    pattern->AddConnectorRole2(8, 9, 2, 15, u"Branch");
    pattern->AddConnectorRole3(10, 11, 1, 16, u"Tap");
    ASSERT_EQ(6, item.connectors.Count());
    EXPECT_EQ(1, item.connectors.At(0)->endKind);
    EXPECT_EQ(2, item.connectors.At(4)->endKind);
    // The method called decides the kind: AddConnectorRole3 gives 3 although its third argument is
    // 1.
    EXPECT_EQ(3, item.connectors.At(5)->endKind);
    EXPECT_EQ(16, pattern->GetEndCode(5));

    ProbeStraight alone(0);
    alone.AddConnectorRole2(0, 1, 1, 5, u"None");
    EXPECT_EQ(0, alone.endCodes.Count()) << "nothing is declared without an item";
}

TEST_F(PatternRunEndsTest, EnsureSeamFindsInsertsOrDeclines)
{
    SeamDef* first = item.seams.At(0);
    EXPECT_EQ(first, pattern->EnsureSeam(1, 1, 2));

    // Seam 1 joins other ends: a new one goes in front of it.
    SeamDef* made = pattern->EnsureSeam(1, 3, 4);
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(2, item.seams.Count());
    EXPECT_EQ(made, item.seams.At(0));
    // EnsureSeam takes ends counted from 1 and the seam stores them from 0, so ends 3 and 4 become
    // 2 and 3.
    EXPECT_EQ(2, made->firstEnd);
    EXPECT_EQ(3, made->lastEnd);
    EXPECT_EQ(first, item.seams.At(1));

    // Seam 3 may follow the two; seam 5 would leave a gap.
    EXPECT_NE(nullptr, pattern->EnsureSeam(3, 1, 1));
    EXPECT_EQ(nullptr, pattern->EnsureSeam(5, 1, 2));
    EXPECT_EQ(3, item.seams.Count());
    EXPECT_EQ(nullptr, pattern->EnsureSeam(0, 1, 2));

    ProbeStraight alone(0);
    EXPECT_EQ(nullptr, alone.EnsureSeam(1, 1, 2));
}

TEST(PatternEndSplitTest, FirstRecordOfTheEndAndDimAnswers)
{
    ProbeStraight p(0);
    // Preset to 7 so that the -1 values below prove a miss overwrites both outputs.
    int32_t a = 7, b = 7;
    EXPECT_FALSE(p.FindEndSplit(1, 0, &a, &b));
    EXPECT_EQ(-1, a);
    EXPECT_EQ(-1, b);
    // The return value is the number of records held after the addition.
    EXPECT_EQ(1, p.AddEndSplit(1, 0, 4, 5));
    EXPECT_EQ(2, p.AddEndSplit(2, 0, 6, 7));
    EXPECT_EQ(3, p.AddEndSplit(1, 0, 8, 9));
    // The third record has the same end and dim but stays hidden behind the first, so 8 and 9 are
    // not found.
    EXPECT_TRUE(p.FindEndSplit(1, 0, &a, &b));
    EXPECT_EQ(4, a);
    EXPECT_EQ(5, b);
    EXPECT_TRUE(p.FindEndSplit(2, 0, &a, &b));
    EXPECT_EQ(6, a);
    EXPECT_FALSE(p.FindEndSplit(2, 1, &a, &b));
    EXPECT_EQ(-1, a);
    EXPECT_EQ(-1, b);
}

// ---- developed parts ----------------------------------------------------------

TEST(PatternSmallServicesTest, GetPartPrefersTheOpenPartAndChecksIndexes)
{
    ProbeStraight p(0);
    EXPECT_EQ(nullptr, p.GetPart(-1));
    EXPECT_EQ(nullptr, p.GetPart(0));
    Part* a = new Part;
    Part* b = new Part;
    p.AddPart(a);
    p.AddPart(b);
    // With no part open, -1 means the last part in the list.
    EXPECT_EQ(b, p.GetPart(-1));
    EXPECT_EQ(a, p.GetPart(0));
    EXPECT_EQ(nullptr, p.GetPart(2));
    EXPECT_EQ(nullptr, p.GetPart(-2));
    p.StartPart();
    ASSERT_NE(nullptr, p.currentPart);
    EXPECT_EQ(p.currentPart, p.GetPart(-1));
}

TEST(PatternSmallServicesTest, PartFlagsAreRebuiltOnlyWhenTheCountChanges)
{
    ProbeStraight p(0);
    p.ResetPartFlags();
    EXPECT_EQ(0, p.partFlags.Count()) << "no part list: left alone";
    p.AddPart(new Part);
    p.ResetPartFlags();
    ASSERT_EQ(1, p.partFlags.Count());
    // A value that a rebuild would not write: it survives while the count stays at 1, and is
    // replaced by 1 once a second part is added.
    p.partFlags.At(0) = 5;
    p.ResetPartFlags();
    EXPECT_EQ(5, p.partFlags.At(0));
    p.AddPart(new Part);
    p.ResetPartFlags();
    ASSERT_EQ(2, p.partFlags.Count());
    EXPECT_EQ(1, p.partFlags.At(0));
    EXPECT_EQ(1, p.partFlags.At(1));
}

TEST(PatternSmallServicesTest, PartsSetAsideAreMergedBehindTheNewOnes)
{
    ProbeStraight p(0);
    Part* first = new Part;
    p.AddPart(first);
    p.SetPartCounter(3);
    // Moves the list and its counter of 3 out of the way, so the next part starts a list of its
    // own.
    p.SetPartsAside();
    Part* second = new Part;
    p.AddPart(second);
    p.SetPartCounter(2);
    p.StartPart();
    // The result is the counter that was set aside, not the number of parts moved. The counters
    // add up to 3 + 2 = 5, and the part still open is dropped without joining the list.
    EXPECT_EQ(3, p.MergePartsSetAside());
    ASSERT_EQ(2, p.GetPartCount());
    EXPECT_EQ(second, p.GetPart(0));
    EXPECT_EQ(first, p.GetPart(1));
    EXPECT_EQ(5, p.partCounter);
    EXPECT_EQ(0, p.savedPartCounter);
    EXPECT_EQ(nullptr, p.savedParts);
    EXPECT_EQ(nullptr, p.currentPart);
    EXPECT_EQ(0, p.MergePartsSetAside()) << "nothing left to merge";
    EXPECT_EQ(2, p.GetPartCount());
}

TEST(PatternSmallServicesTest, StripCellVolumesAndNormal)
{
    const Point3D square[6] = {Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 0, 1),
                               Point3D(0, 0, 1), Point3D(0, 0, 0), Point3D(0, 3, 0)};
    int owner = 0;
    StripCell pyramid(&owner, square);
    EXPECT_EQ(&owner, pyramid.owner);
    // The base is the 1 by 1 square of corners 0 to 3 and the apex is corner 5, 3 above it: 1 * 3
    // / 3 = 1.
    EXPECT_DOUBLE_EQ(1.0, pyramid.PyramidVolume());
    const Point3D n = pyramid.Normal(false);
    // The side the normal points to is left open; the flag must only reverse it.
    EXPECT_NEAR(1.0, std::fabs(n.y), 1e-12);
    EXPECT_NEAR(-n.y, pyramid.Normal(true).y, 1e-12);

    // Corner 4 already along Z from corner 1: no turn.
    const Point3D wedge[6] = {Point3D(2, 0, 0), Point3D(0, 0, 0), Point3D(0, 0, 1),
                              Point3D(0, 0, 0), Point3D(0, 0, 3), Point3D(0, 4, 0)};
    StripCell straight(nullptr, wedge);
    EXPECT_NEAR(4.0, straight.WedgeVolume(), 1e-12);

    // Corner 4 along Y is turned onto Z first.
    Point3D turned[6] = {Point3D(2, 0, 0), Point3D(0, 0, 0), Point3D(0, 0, 1),
                         Point3D(0, 0, 0), Point3D(5, 3, 0), Point3D(0, 4, 0)};
    StripCell cell(nullptr, turned);
    // Called for its side effect: it turns the cell's own corners. The turn is about X, so corner
    // 4 goes from (5, 3, 0) to 3 along Z in either direction while x stays 5.
    cell.WedgeVolume();
    EXPECT_NEAR(0.0, cell.corners[4].y, 1e-9);
    EXPECT_NEAR(3.0, std::fabs(cell.corners[4].z), 1e-9);
    EXPECT_DOUBLE_EQ(5.0, cell.corners[4].x);
}

} // namespace
