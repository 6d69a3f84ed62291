#include "testing/VokTest.h"
#include <cmath>
#include <random>
#include <vector>
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/IslandSetupScope.h"

using islandtest::Path;
using islandtest::SetupScope;

namespace {

// A drawn lead-in from pierce to (0, 5) on the left side of the square
// (0, 0)-(10, 10), the square itself clockwise from there, and an optional
// drawn lead-out leaving (0, 5).
Island* LeadSquare(Part& part, Def* leadIn, Def* leadOut, const char16_t* layer = u"CT1")
{
    Island* island = Path(part, {{0, 5}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 5}}, layer);
    Section* s = island->SectionAt(0);
    s->InsertElement(leadIn, 0);
    if (leadOut)
        s->InsertElement(leadOut, -1);
    return island;
}

int Elements(Island* island)
{
    return ElementCursor(ElementCursor::SkipNotches, island).Count();
}

} // namespace

TEST(IslandLeadDetectionTest, PierceOutsideMakesAnOuterContourAndInsideAHole)
{
    SetupScope scope(0.01, 1.0, 0);
    struct Case { double pierceX; int32_t cutSide; } cases[] = {{-2, Island::Outer}, {2, Island::Inner}};
    for (const Case& c : cases) {
        Part part;
        Island* island = LeadSquare(part, new LineDef(c.pierceX, 7, 0, 5, 0), nullptr);
        IslandBuilder builder(&part);
        int32_t settled = -1;
        EXPECT_EQ(1, builder.DetectIslandLeads(island, settled, 0)) << c.pierceX;
        EXPECT_EQ(1, settled);
        EXPECT_EQ(c.cutSide, island->cutSide);
        island->areaValid = 0;
        if (c.cutSide == Island::Outer)
            EXPECT_GT(island->GetArea(), 0);
        else
            EXPECT_LT(island->GetArea(), 0);
        EXPECT_EQ(3, island->leads.leadInKind);   // slanted: no half-angle lead
        EXPECT_NEAR(std::sqrt(8.0), island->leads.leadInLength, 1e-6);
        EXPECT_EQ(0, island->leads.leadOutKind);
        // The contour alone is left, closed at the junction.
        EXPECT_NEAR(40, island->GetLength(IslandBuilder::ProfileWalk), 1e-6);
        EXPECT_TRUE(island->IsClosed(0));
    }
}

TEST(IslandLeadDetectionTest, LeadStyleFollowsTheShapeOfTheTail)
{
    SetupScope scope(0.01, 1.0, 0);
    struct Case { const char* name; Def* lead; int32_t style; } cases[] = {
        // clockwise quarter arc from (-2, 3) to (0, 5)
        {"quarter arc", new ArcDef(0, 3, 2, 180, 90, 1), 5},
        // clockwise half turn from (-4, 5) to (0, 5) over the top
        {"half turn", new ArcDef(-2, 5, 2, 180, 0, 1), 4},
        // square to the straight side: half the straight corner
        {"square on", new LineDef(-2, 5, 0, 5, 0), 1},
    };
    for (const Case& c : cases) {
        Part part;
        Island* island = LeadSquare(part, c.lead, nullptr);
        IslandBuilder builder(&part);
        int32_t settled = 0;
        EXPECT_EQ(1, builder.DetectIslandLeads(island, settled, 0)) << c.name;
        EXPECT_EQ(c.style, island->leads.leadInKind) << c.name;
    }
}

TEST(IslandLeadDetectionTest, LeadOutRunningBackOverTheContourIsOverlap)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    Island* island = LeadSquare(part, new LineDef(-2, 7, 0, 5, 0), new LineDef(0, 5, 0, 7, 0));
    IslandBuilder builder(&part);
    int32_t settled = 0;
    EXPECT_EQ(1, builder.DetectIslandLeads(island, settled, 0));
    EXPECT_EQ(0, island->leads.leadOutKind);
    EXPECT_NEAR(0, island->leads.leadOutLength, 1e-9);
    EXPECT_NEAR(2, island->leads.overcut, 1e-6);
    EXPECT_EQ(3, island->leads.leadInKind);
}

TEST(IslandLeadDetectionTest, TailsThatAreNoLeadsLeaveTheIslandAsItWas)
{
    struct Case { const char* name; double limit; const char16_t* layer; int32_t insist; int32_t settled; } cases[] = {
        {"longer than the limit", 1, u"CT1", 0, 1},
        {"longer than the limit, insisting", 1, u"CT1", 1, 0},
        {"not on the cutting layer", 25, u"BT1", 0, 0},
    };
    for (const Case& c : cases) {
        SetupScope scope(0.01, 1.0, 0, c.limit);
        Part part;
        Island* island = LeadSquare(part, new LineDef(-2, 7, 0, 5, 0), nullptr, c.layer);
        IslandBuilder builder(&part);
        int32_t settled = -1;
        EXPECT_EQ(0, builder.DetectIslandLeads(island, settled, c.insist)) << c.name;
        EXPECT_EQ(c.settled, settled) << c.name;
        EXPECT_EQ(6, Elements(island)) << c.name;
        EXPECT_EQ(0, island->leads.leadInKind) << c.name;
    }
}

TEST(IslandLeadDetectionTest, DetectLeadsFlagsEveryIslandInOrder)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    LeadSquare(part, new LineDef(-2, 7, 0, 5, 0), nullptr);
    LeadSquare(part, new LineDef(-2, 7, 0, 5, 0), nullptr, u"BT1");
    Island* led = Path(part, {{20, 0}, {20, 10}, {30, 10}, {30, 0}, {20, 0}});
    led->leads.leadInKind = 3;
    DynArray<int32_t> flags;
    flags.InsertAt(7, -1);
    IslandBuilder builder(&part);
    EXPECT_EQ(1, builder.DetectLeads(flags, 0));
    ASSERT_EQ(3, flags.Count());
    EXPECT_EQ(1, flags.At(0));
    EXPECT_EQ(0, flags.At(1));
    EXPECT_EQ(1, flags.At(2));   // leads already set

    IslandBuilder none(nullptr);
    Part* own = none.part;
    none.part = nullptr;
    EXPECT_EQ(0, none.DetectLeads(flags, 0));
    EXPECT_EQ(0, flags.Count());
    none.part = own;
}

TEST(IslandLeadDetectionTest, LongerLeadOutWithoutOverlapBecomesTheLeadIn)
{
    SetupScope scope(0.01, 1.0, 0);
    Part part;
    Island* island = LeadSquare(part, new LineDef(-2, 7, 0, 5, 0), new LineDef(0, 5, -3, 5, 0));
    IslandBuilder builder(&part);
    int32_t settled = 0;
    EXPECT_EQ(1, builder.DetectIslandLeads(island, settled, 0));
    EXPECT_EQ(3, island->leads.leadInKind);
    EXPECT_NEAR(3, island->leads.leadInLength, 1e-6);
    EXPECT_EQ(3, island->leads.leadOutKind);
    EXPECT_NEAR(std::sqrt(8.0), island->leads.leadOutLength, 1e-6);
    EXPECT_NEAR(40, island->GetLength(IslandBuilder::ProfileWalk), 1e-6);
}

namespace {

// A closed ring of short lines of random lengths round (50, 50), starting
// and ending at its rightmost point, with a drawn lead-in to that point and
// now and then a lead-out from it: straight from a pierce inside or
// outside, overshooting the ring, or from outside through the ring so that
// it crosses the elements about as far before the end as the search looks.
Island* RandomLeadRing(Part& part, std::mt19937& random)
{
    const double r = 20 + random() % 20;
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    std::vector<Point2D> ring;
    for (double a = 0; a < 2 * M_PI - 0.02; a += 0.01 + (random() % 60) / 1000.0)
        ring.push_back(Point2D(50 + r * std::cos(a), 50 + r * std::sin(a)));
    ring.push_back(ring[0]);
    const Point2D start = ring[0];
    const double inside = (random() % 2) ? -1 : 1;
    const double overshoot = (random() % 3 == 0) ? 1.5 : 0;
    if (random() % 2) {
        // From outside, through the ring some 15 to 35 along it before its end.
        const double back = (15 + random() % 2000 / 100.0) / r;
        s->InsertElement(new LineDef(Point2D(50 + (r + 3) * std::cos(-2 * back), 50 + (r + 3) * std::sin(-2 * back)), start));
    } else {
        s->InsertElement(new LineDef(Point2D(start.X() + inside * 4, start.Y() - 3 - overshoot), start));
    }
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        s->InsertElement(new LineDef(ring[i], ring[i + 1]));
    if (random() % 2)
        s->InsertElement(new LineDef(start, Point2D(start.X() + inside * 4, start.Y() + 3)));
    island->InsertSection(s);
    part.InsertIsland(island);
    return island;
}

std::vector<double> LeadsAndElements(Island* island, int32_t result, int32_t settled)
{
    std::vector<double> out = {double(result), double(settled), double(island->cutSide),
                               double(island->leads.leadInKind), island->leads.leadInLength,
                               double(island->leads.leadOutKind), island->leads.leadOutLength};
    ElementCursor c(ElementCursor::SkipNotches, island);
    const int n = c.Count();
    c.ToFirst();
    for (int k = 0; k < n; ++k, c.Next())
        out.insert(out.end(), {c.Current()->StartPoint().X(), c.Current()->StartPoint().Y(),
                               c.Current()->EndPoint().X(), c.Current()->EndPoint().Y()});
    return out;
}

} // namespace

// The lead search with the positions along the contour kept from one walk
// and measured afresh for every element: the same leads on random rings
// of many short elements, whether a lead meets the ring at its start or
// crosses its last elements.
TEST(IslandLeadDetectionTest, KeptPositionsFindTheLeadsOfFreshMeasures)
{
    SetupScope scope(0.01, 1.0, 0);
    std::mt19937 random(3);
    int leads = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::mt19937 again = random;
        Part plainPart, fastPart;
        Island* plainIsland = RandomLeadRing(plainPart, random);
        Island* fastIsland = RandomLeadRing(fastPart, again);
        IslandBuilder plain(&plainPart), fast(&fastPart);
        plain.index.searchMode = EndPointIndex::SearchPlain;
        int32_t plainSettled = -1, fastSettled = -1;
        const int32_t plainResult = plain.DetectIslandLeads(plainIsland, plainSettled, round % 2);
        const int32_t fastResult = fast.DetectIslandLeads(fastIsland, fastSettled, round % 2);
        EXPECT_EQ(LeadsAndElements(plainIsland, plainResult, plainSettled),
                  LeadsAndElements(fastIsland, fastResult, fastSettled));
        leads += plainIsland->leads.leadInKind != 0 ? 1 : 0;
    }
    EXPECT_GT(leads, 60);
}
