/*
 * Checks where stitches are placed and how their record follows the Island. SetStitchCut and
 * AddStitch fill stitchCut with positions, each with a bridge of contour pieces, without touching
 * the contour itself. Later calls rebuild, share, prune or remove those positions, and the record
 * goes when none are left. The tests mostly compare distances along the contour, measured from its
 * start point at (0, 0) up the left side. The last two tests deal with the shapes used for leads.
 */
#include "testing/VokTest.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/ProfileMeasure.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/tests/FlatTestParts.h"

#include <vector>

using flattest::Rectangle;

namespace {

const double NoValue = 2147483647.0;

// A square of side 25: 100 round.
Island* Square()
{
    return Rectangle(Island::Outer, 0, 0, 25, 25);
}

// Gives the distance of each stitch middle along the contour, in the order of the record. An
// Island without a record gives an empty list.
std::vector<double> Distances(Island& island)
{
    std::vector<double> out;
    for (int32_t i = 0; island.stitchCut && i < island.stitchCut->positions.Count(); ++i) {
        Point2D m(island.stitchCut->positions.Items()[i]->midPoint);
        out.push_back(ProfileDistanceTo(&island, &m, 0x2EF));
    }
    return out;
}

void ExpectDistances(Island& island, const std::vector<double>& expected)
{
    std::vector<double> got = Distances(island);
    // Checked before the loop, which would otherwise read past the shorter list.
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(expected[i], got[i], 1e-6) << i;
}

bool Near(const Point2D& p, double x, double y)
{
    return std::fabs(p.X() - x) < 1e-6 && std::fabs(p.Y() - y) < 1e-6;
}

} // namespace

TEST(IslandStitchesTest, StitchesSpreadEvenlyRoundAClosedContour)
{
    std::unique_ptr<Island> island(Square());
    island->SetStitchCut(2, 4, 0, nullptr, NoValue, 0, 0);
    ASSERT_NE(nullptr, island->stitchCut);
    // free length 92 in four gaps of 23, pitch 25, the first half a pitch in
    ExpectDistances(*island, {12.5, 37.5, 62.5, 87.5});
    // SetStitchCut has already laid the bridges when it returns, so nothing is pending and each
    // position is applied.
    EXPECT_EQ(0, island->stitchCut->pending);
    for (int32_t i = 0; i < 4; ++i) {
        StitchPos* p = island->stitchCut->positions.Items()[i];
        EXPECT_EQ(1, p->applied);
        EXPECT_NEAR(2, p->GetBridgeLength(), 1e-6);
    }
    // the contour itself is not changed
    EXPECT_NEAR(100, island->GetLength(0x2EF), 1e-9);
    EXPECT_TRUE(Near(island->SectionAt(0)->ElementAt(0)->StartPoint(), 0, 0));
}

// At the ends a stitch lies wholly on the contour, so its middle is half a length, 1, away from
// the end. By spacing, the middles lie at multiples of 30 from the start and the remaining 10
// stays free. On a closed contour the stitch at 99 reaches from 98 to the closing point, and no
// other is put at the start.
TEST(IslandStitchesTest, PlacementsByCountEndsAndSpacing)
{
    const double chain[3][2] = {{0, 0}, {50, 0}, {100, 0}};
    struct Case {
        bool open;
        int32_t count, atEnds, bySpacing;
        double spacing;
        std::vector<double> expected;
    } cases[] = {
        {true, 1, 1, 0, 0, {1, 99}},           // one stitch at each end, none between
        {true, 3, 1, 0, 0, {1, 50, 99}},
        {true, 1, 0, 0, 0, {50}},
        {false, 0, 0, 1, 30, {30, 60, 90}},     // by spacing: 3 = floor(100 / 30)
        {false, 2, 1, 0, 0, {50, 99}},          // closed, at the ends: one before the end
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island;
        if (c.open) {
            island.reset(new Island(Island::Central));
            island->InsertSection(flattest::Polyline(chain, 3, false));
        } else {
            island.reset(Square());
        }
        island->SetStitchCut(2, c.count, c.atEnds, nullptr, NoValue, c.bySpacing, c.spacing);
        ExpectDistances(*island, c.expected);
    }
}

// DistributeStitches answers -1 without a record, when the stitches together are longer than the
// contour, 120 against 100, and for an Island with no contour. The record stays in the second case
// but gets no positions.
TEST(IslandStitchesTest, NothingToPlaceWithoutRoom)
{
    std::unique_ptr<Island> island(Square());
    EXPECT_EQ(-1, island->DistributeStitches());
    island->stitchCut = new StitchCutInfo(30, 4, 0, nullptr, NoValue);
    EXPECT_EQ(-1, island->DistributeStitches()); // 4 x 30 is more than 100
    EXPECT_EQ(0, island->stitchCut->positions.Count());

    Island empty(Island::Outer);
    empty.stitchCut = new StitchCutInfo(2, 4, 0, nullptr, NoValue);
    EXPECT_EQ(-1, empty.DistributeStitches());

    // A length of 0 switches stitches off: the record that was there is removed.
    island->SetStitchCut(0, 4, 0, nullptr, NoValue, 0, 0);
    EXPECT_EQ(nullptr, island->stitchCut);
}

// The stitch reaches 1 to each side of the corner, measured along the contour. A bridge element
// cannot turn the corner, so there are two, joined at (0, 25).
TEST(IslandStitchesTest, StitchOnACornerBridgesBothSides)
{
    std::unique_ptr<Island> island(Square());
    island->AddStitch(Point2D(0, 25), 2, nullptr, NoValue);
    ASSERT_NE(nullptr, island->stitchCut);
    ASSERT_EQ(1, island->stitchCut->positions.Count());
    StitchPos* p = island->stitchCut->positions.Items()[0];
    ASSERT_EQ(2, p->bridge.Count());
    EXPECT_TRUE(Near(p->bridge.Items()[0]->StartPoint(), 0, 24));
    EXPECT_TRUE(Near(p->bridge.Items()[0]->EndPoint(), 0, 25));
    EXPECT_TRUE(Near(p->bridge.Items()[1]->StartPoint(), 0, 25));
    EXPECT_TRUE(Near(p->bridge.Items()[1]->EndPoint(), 1, 25));
    EXPECT_EQ(1, p->applied);
}

// The first stitch has its middle at 12.5 on the left side and starts at 11.5. After a move by 10
// the rebuilt bridge lies on x = 10.
TEST(IslandStitchesTest, RebuildFollowsAChangedContour)
{
    std::unique_ptr<Island> island(Square());
    island->SetStitchCut(2, 4, 0, nullptr, NoValue, 0, 0);
    island->Move(Point2D(10, 0)); // the positions move along
    island->RebuildStitches();
    ASSERT_EQ(4, island->stitchCut->positions.Count());
    StitchPos* p = island->stitchCut->positions.Items()[0];
    EXPECT_TRUE(Near(p->bridge.Items()[0]->StartPoint(), 10, 11.5));
}

// With another Island given, sharing works both ways: each gets the other's two positions. Here
// the squares lie 100 apart, so the foreign positions are nowhere near the own contour and pruning
// can tell them from the own ones.
TEST(IslandStitchesTest, SharingAndPruning)
{
    std::unique_ptr<Island> a(Square());
    std::unique_ptr<Island> b(Rectangle(Island::Outer, 0, 0, 25, 25));
    a->SetStitchCut(2, 2, 0, nullptr, NoValue, 0, 0);
    b->SetStitchCut(2, 2, 0, nullptr, NoValue, 0, 0);
    b->Move(Point2D(100, 0));
    a->ShareStitches(b.get(), false);
    EXPECT_EQ(4, a->stitchCut->positions.Count());
    EXPECT_EQ(4, b->stitchCut->positions.Count());

    // pruning keeps each Island's own two
    a->ShareStitches(nullptr, true);
    EXPECT_EQ(2, a->stitchCut->positions.Count());

    // an Island without a record takes a copy
    std::unique_ptr<Island> c(Square());
    c->ShareStitches(a.get(), false);
    ASSERT_NE(nullptr, c->stitchCut);
    EXPECT_EQ(2, c->stitchCut->positions.Count());

    // positions that lie nowhere near go, and with them the record
    b->Move(Point2D(500, 500));
    // Island::Move takes the positions along, so they are moved back alone to leave them far from
    // the contour.
    b->stitchCut->MoveStitches(Point2D(-500, -500));
    b->PruneStitches();
    EXPECT_EQ(nullptr, b->stitchCut);
}

TEST(IslandStitchesTest, RemoveStitchAtABridge)
{
    std::unique_ptr<Island> island(Square());
    island->SetStitchCut(2, 2, 0, nullptr, NoValue, 0, 0);
    ASSERT_EQ(2, island->stitchCut->positions.Count());
    // A copy, since the position it comes from is deleted by the removal below.
    Point2D mid(island->stitchCut->positions.Items()[1]->midPoint);
    // The centre of the square is 12.5 from each side, far beyond the reach of 1.
    EXPECT_FALSE(island->RemoveStitchAt(Point2D(12.5, 12.5), 1));
    EXPECT_TRUE(island->RemoveStitchAt(mid, 0.5));
    EXPECT_EQ(1, island->stitchCut->positions.Count());
}

// A line out to (100, 0), a half circle below the origin and a line back to it. In imperial units
// the size is 5 instead of 100.
TEST(IslandStitchesTest, LeadProbeIsAHalfCircleThroughTheOrigin)
{
    std::unique_ptr<Island> island(Square());
    std::unique_ptr<Island> probe(island->MakeLeadProbe(nullptr));
    ASSERT_TRUE(probe);
    ASSERT_EQ(1, probe->Count());
    Section* s = probe->SectionAt(0);
    ASSERT_EQ(3, s->Count());
    EXPECT_EQ(u"CT1", std::u16string(s->ToolName(0).CStr()));
    EXPECT_TRUE(Near(s->ElementAt(1)->StartPoint(), 100, 0));
    EXPECT_TRUE(Near(s->ElementAt(1)->MidPoint(), 0, -100));
    EXPECT_TRUE(Near(s->ElementAt(2)->EndPoint(), 0, 0));

    // The local database takes the place of the current one for a single call. It must be cleared
    // again before it goes out of scope, or later code would reach a destroyed object.
    VokDatabase imperial;
    imperial.setup.unitSystem = SetupInfo::UnitsImperial;
    VokDatabase::SetCurrent(&imperial);
    std::unique_ptr<Island> small(island->MakeLeadProbe(nullptr));
    VokDatabase::ClearCurrent();
    EXPECT_TRUE(Near(small->SectionAt(0)->ElementAt(0)->EndPoint(), 5, 0));
}

// The template ends in the origin and points along +x. The first side runs up, so it is turned by
// 90 degrees, which takes (-3, 0) to (0, -3), and then moved by (0, 5), which gives (0, 2).
TEST(IslandStitchesTest, LeadTemplatePlacedAlongTheContour)
{
    std::unique_ptr<Island> island(Square());
    ElementCursor cursor(ElementCursor::CutProfile, island.get(), 0);
    // Without a template the answer is null, which callers have to expect.
    EXPECT_EQ(nullptr, island->PlaceStitchLead(cursor, Point2D(0, 5), 1)); // no template yet
    Section* lead = new Section(u"CT1", 0);
    lead->type = Section::TypeLeadIn;
    lead->InsertElement(new LineDef(-3, 0, 0, 0, 0)); // arrives along +x
    island->stitchLeadIn = lead;
    // The placed lead is a Section of its own that the caller must free; the template stays with
    // the Island.
    std::unique_ptr<Section> placed(island->PlaceStitchLead(cursor, Point2D(0, 5), 1));
    ASSERT_TRUE(placed);
    // turned to the first side's direction (up) and moved to the point
    EXPECT_TRUE(Near(placed->ElementAt(0)->StartPoint(), 0, 2));
    EXPECT_TRUE(Near(placed->ElementAt(0)->EndPoint(), 0, 5));
}
