/*
 * Checks the breaks a Part can carry for splitting it: how they are stored, cloned, transformed
 * and compared, and which cut lines they make. Tests build a break list, a single break or a Part,
 * pass it through RoundTrip or ask for MakeCutLines, and compare the result with coordinates
 * worked out by hand. Breaks read from a stream come back with valid at 0 and a clone has it at 1,
 * which matters because single and two-point breaks make no lines while they are not valid.
 */
#include "testing/VokTest.h"

#include <memory>

#include "core/DynPtrArray.h"
#include "geometry/elements/LineDef.h"
#include "geometry/profile/oversize/AutoSplitBreak.h"
#include "geometry/profile/oversize/AutoSplitInfo.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Forged;
using flattest::RoundTrip;

namespace {

void ExpectPoint(const Point2D& p, double x, double y)
{
    EXPECT_NEAR(p.X(), x, 1e-6);
    EXPECT_NEAR(p.Y(), y, 1e-6);
}

// Holds the cut lines that MakeCutLines puts into the list. The destructor empties it, so the
// lines are released even when a failing ASSERT leaves the test early.
struct Lines
{
    DynPtrArray<Def> list{true};
    ~Lines() { list.DeleteAll(); }
    Def* At(int32_t i) { return list.Items()[i]; }
};

// The kinds go in as 0, 2, 1, 3, 4, deliberately not ascending, so a store that sorted them would
// be noticed. The caller owns the list.
AutoSplitInfo* AllKinds()
{
    AutoSplitInfo* info = new AutoSplitInfo();
    info->AddSingle(Point2D(10, 20), 30);
    info->AddTwoPoint(Point2D(0, 0), Point2D(5, 5), 0);
    info->AddRadial(Point2D(1, 2), 10, 80);
    info->AddStart(Point2D(3, 4), 45, 1);
    info->AddConnector(2);
    return info;
}

// 100 x 50 outline whose bottom edge, run right to left, is connector end 3.
Part* PartWithConnector()
{
    Part* part = new Part();
    Island* island = new Island(Island::Outer);
    const double pts[4][2] = {{0, 0}, {0, 50}, {100, 50}, {100, 0}};
    island->InsertSection(flattest::Polyline(pts, 4, false));
    // Starts where the open polyline ended and runs back to its first point, so the two Sections
    // together close the outline.
    const double edge[2][2] = {{100, 0}, {0, 0}};
    Section* conn = flattest::Polyline(edge, 2, false);
    conn->joinKind = Section::EdgeConnector;
    conn->joinNumber = 3;
    island->InsertSection(conn);
    part->InsertIsland(island);
    return part;
}

} // namespace

TEST(AutoSplitTest, StoredRecordKeepsKindsAndOrderAndCloneMakesThemValid)
{
    std::unique_ptr<AutoSplitInfo> info(AllKinds());
    auto read = RoundTrip<AutoSplitInfo>(*info);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Count(), 5);
    const int32_t kinds[] = {0, 2, 1, 3, 4};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(read->BreakAt(i)->kind, kinds[i]);
        EXPECT_EQ(read->BreakAt(i)->valid, 0);
    }
    EXPECT_TRUE(read->Equals(*info));
    std::unique_ptr<AutoSplitInfo> clone(read->Clone());
    ASSERT_EQ(clone->Count(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(clone->BreakAt(i)->valid, 1);
    EXPECT_TRUE(clone->Equals(*info));
    auto* start = dynamic_cast<AutoSplitStart*>(clone->BreakAt(3));
    ASSERT_TRUE(start);
    ExpectPoint(start->point, 3, 4);
    EXPECT_EQ(start->snapToEdge, 1);
}

TEST(AutoSplitTest, EntryTheStreamCannotCreateIsDropped)
{
    AutoSplitBreak::RegisterStoredClasses();
    AutoSplitSingle single(Point2D(1, 1), 0);
    AutoSplitConn conn(4);
    // The reader has to get past this entry's payload as well as its id, or the connector behind
    // it would be read from the wrong position.
    Forged unknown(987654321u, [](StoreArchive& a) { int32_t v = 7; a.TransferInt32(v); });
    Forged record(AutoSplitInfo::ClassIdValue, [&](StoreArchive& a) {
        // The stored count includes the unknown entry, so the list read back is shorter than the
        // count says: 2 of 3.
        int32_t n = 3;
        a.TransferInt32(n);
        a.WriteObject(&single);
        a.WriteObject(&unknown);
        a.WriteObject(&conn);
    });
    auto read = RoundTrip<AutoSplitInfo>(record);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Count(), 2);
    EXPECT_EQ(read->BreakAt(0)->kind, AutoSplitBreak::KindSingle);
    EXPECT_EQ(read->BreakAt(1)->kind, AutoSplitBreak::KindConnector);
}

TEST(AutoSplitTest, PartCarriesItsBreaksThroughStoreCloneAndTransforms)
{
    std::unique_ptr<Part> part(flattest::PlateWithHoles());
    // The return value is the number of breaks now on the Part, hence 1 and then 2.
    EXPECT_EQ(part->AddSplitSingle(Point2D(10, 0), 90), 1);
    EXPECT_EQ(part->AddSplitRadial(Point2D(0, 0), 10, 80), 2);
    auto read = RoundTrip<Part>(*part);
    ASSERT_TRUE(read && read->autoSplit);
    EXPECT_EQ(read->autoSplit->Count(), 2);
    std::unique_ptr<Part> copy(part->Clone(0));
    ASSERT_TRUE(copy->autoSplit);
    EXPECT_TRUE(copy->Equals(*part));

    copy->Move(Point2D(5, 7));
    // This pointer stays in use through the rotation and mirroring below, which change the break
    // in place.
    auto* single = static_cast<AutoSplitSingle*>(copy->autoSplit->BreakAt(0));
    ExpectPoint(single->point, 15, 7);
    EXPECT_FALSE(copy->Equals(*part));
    // A quarter turn takes (x, y) to (-y, x), so (15, 7) becomes (-7, 15) and the angle goes from
    // 90 to 180.
    copy->Rotate(Point2D(0, 0), 90, false);
    ExpectPoint(single->point, -7, 15);
    EXPECT_NEAR(single->angle, 180, 1e-9);
    // Mirroring negates x and turns the angle into 180 minus itself, here 180 - 180 = 0.
    copy->Mirror(Point2D(0, 0), false);
    ExpectPoint(single->point, 7, 15);
    EXPECT_NEAR(single->angle, 0, 1e-9);

    std::unique_ptr<Part> bare(flattest::PlateWithHoles());
    std::unique_ptr<Part> again(flattest::PlateWithHoles());
    EXPECT_TRUE(bare->Equals(*again));
    again->AddSplitConnector(1);
    EXPECT_FALSE(bare->Equals(*again));
}

TEST(AutoSplitTest, TwoPointOverhangLengthensBothEnds)
{
    AutoSplitTwoPoint longer(Point2D(0, 0), Point2D(100, 0), 10);
    ExpectPoint(longer.pointA, -10, 0);
    ExpectPoint(longer.pointB, 110, 0);
    // An overhang of 0.001 counts as none: ExpectPoint allows only 1e-6, so even that small a
    // shift would fail.
    AutoSplitTwoPoint plain(Point2D(0, 0), Point2D(100, 0), 0.001);
    ExpectPoint(plain.pointA, 0, 0);
    ExpectPoint(plain.pointB, 100, 0);
}

TEST(AutoSplitTest, MirroredRadialKeepsItsSweepCounterClockwise)
{
    // Mirroring turns 10 into 170 and 80 into 100. The two must also change places, or the sweep
    // would run the long way round from 170 to 100. The centre goes to 2x - 10, which is 65 for x
    // = 37.5.
    for (double x : {0.0, 37.5}) {
        AutoSplitRadial radial(Point2D(10, 0), 10, 80);
        radial.Mirror(x);
        EXPECT_NEAR(radial.startAngle, 100, 1e-9);
        EXPECT_NEAR(radial.endAngle, 170, 1e-9);
        EXPECT_NEAR(radial.centre.X(), 2 * x - 10, 1e-9);
    }
}

TEST(AutoSplitTest, RadialCutCounts)
{
    std::unique_ptr<Part> part(flattest::PlateWithHoles());
    // Cuts that would lie too close give no lines at all, not fewer: a sweep of 359 degrees takes
    // 59 cuts but refuses 60, and 90 degrees refuses 20. The last case sweeps through zero, from
    // 350 to 80, and counts as 90 degrees.
    struct Case { double start, end, cuts; int32_t lines; } cases[] = {
        {0, 90, 1, 1}, {0, 90, 20, 0}, {0, 359, 59, 59}, {0, 359, 60, 0}, {0, 90, 101, 0},
        {350, 80, 2, 2}};
    for (const Case& c : cases) {
        AutoSplitRadial radial(Point2D(0, 0), c.start, c.end);
        Lines lines;
        EXPECT_EQ(radial.MakeCutLines(*part, lines.list, c.cuts), c.lines) << c.end << " " << c.cuts;
        EXPECT_EQ(lines.list.Count(), c.lines);
    }
    AutoSplitRadial quarter(Point2D(0, 0), 0, 90);
    Lines one;
    ASSERT_EQ(quarter.MakeCutLines(*part, one.list, 1), 1);
    EXPECT_NEAR(one.At(0)->StartDirection(), 45, 1e-9);
}

TEST(AutoSplitTest, SingleAndTwoPointLinesNeedValidBreaks)
{
    std::unique_ptr<Part> part(flattest::PlateWithHoles());     // 200 x 100
    AutoSplitSingle single(Point2D(100, 50), 90);
    Lines lines;
    ASSERT_EQ(single.MakeCutLines(*part, lines.list, 0), 1);
    // The line reaches one Part diagonal, about 223.6, to either side of the point, so it crosses
    // the whole Part from any point inside it.
    const double d = std::hypot(200.0, 100.0);
    ExpectPoint(lines.At(0)->StartPoint(), 100, 50 - d);
    ExpectPoint(lines.At(0)->EndPoint(), 100, 50 + d);

    AutoSplitSingle stored;       // as read from a stream
    AutoSplitTwoPoint storedTwo;
    EXPECT_EQ(stored.MakeCutLines(*part, lines.list, 0), 0);
    EXPECT_EQ(storedTwo.MakeCutLines(*part, lines.list, 0), 0);
    EXPECT_EQ(lines.list.Count(), 1);
}

TEST(AutoSplitTest, StartStationsLieWithinThePartAndNeedTheLeastSpacing)
{
    std::unique_ptr<Part> part(new Part());
    part->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 2500, 100));
    AutoSplitStart start(Point2D(0, 50), 0, 0);
    Lines lines;
    // Just under the least spacing, so no line is made.
    EXPECT_EQ(start.MakeCutLines(*part, lines.list, 24.9995), 0);
    ASSERT_EQ(start.MakeCutLines(*part, lines.list, 1000), 2);
    // Stations lie 0.001 short of the asked spacing, at multiples of 999.999. A third would be at
    // 2999.997, beyond the Part's 2500.
    EXPECT_NEAR(lines.At(0)->StartPoint().X(), 999.999, 1e-9);
    EXPECT_NEAR(lines.At(1)->StartPoint().X(), 1999.998, 1e-9);
    EXPECT_NEAR(lines.At(0)->StartDirection(), 90, 1e-9);

    // snapped from a point off the Part onto its left edge
    AutoSplitStart snapped(Point2D(-40, 50), 0, 1);
    Lines snappedLines;
    // Without snapping, the first station would be counted from -40 and fall at 959.999.
    ASSERT_EQ(snapped.MakeCutLines(*part, snappedLines.list, 1000), 2);
    EXPECT_NEAR(snappedLines.At(0)->StartPoint().X(), 999.999, 1e-9);
}

TEST(AutoSplitTest, ConnectorLinesRunParallelToItsEdge)
{
    std::unique_ptr<Part> part(PartWithConnector());
    AutoSplitConn conn(3);
    Lines lines;
    ASSERT_EQ(conn.MakeCutLines(*part, lines.list, 30), 1);
    // MakeCutLines has located the connector by now: the point is the middle of its edge, and the
    // angle is square to the edge, pointing into the Part.
    ExpectPoint(conn.point, 50, 0);
    EXPECT_NEAR(conn.GetAngle(), 90, 1e-6);
    EXPECT_NEAR(lines.At(0)->StartPoint().Y(), 29.999, 1e-6);
    EXPECT_NEAR(lines.At(0)->EndPoint().Y(), 29.999, 1e-6);

    AutoSplitConn missing(7);
    missing.point.Set(1, 2);
    missing.angle = 33;
    // With no connector of that number on the Part, Locate must leave point and angle as they
    // were.
    missing.Locate(*part);
    ExpectPoint(missing.point, 1, 2);
    EXPECT_EQ(missing.angle, 33);
}

TEST(AutoSplitTest, BreakEqualityUsesTheLengthTolerance)
{
    AutoSplitSingle a(Point2D(1, 1), 10);
    // Off by 0.0005 in both point and angle, this still compares equal, while 0.002 in the angle
    // alone does not.
    AutoSplitSingle nearby(Point2D(1.0005, 1), 10.0005);
    AutoSplitSingle distant(Point2D(1, 1), 10.002);
    AutoSplitRadial other(Point2D(1, 1), 10, 20);
    EXPECT_TRUE(a.Equals(nearby));
    EXPECT_FALSE(a.Equals(distant));
    EXPECT_FALSE(a.Equals(other));
    AutoSplitConn c1(2), c2(2), c3(3);
    EXPECT_TRUE(c1.Equals(c2));
    EXPECT_FALSE(c1.Equals(c3));
}
