#include "testing/VokTest.h"

#include <cmath>
#include <random>

#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/flat/ContourIndex.h"
#include "geometry/flat/ElementCrossing.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Polyline;
using flattest::Rectangle;

namespace {

constexpr int32_t BoxFilter = 0x0AEF;

std::unique_ptr<Island> Closed(int cutSide, const double (*xy)[2], int n)
{
    std::unique_ptr<Island> island(new Island(cutSide));
    island->InsertSection(Polyline(xy, n, true));
    return island;
}

int32_t ElementCount(Island& island)
{
    int32_t n = 0;
    for (int32_t s = 0; s < island.Count(); ++s)
        n += island.SectionAt(s)->Count();
    return n;
}

// Clockwise square 0,0-100,100 whose bottom edge makes a small clockwise
// curl crossing itself at (55, 0); rotate moves the start into the curl.
std::unique_ptr<Island> SquareWithCurl(bool startInCurl)
{
    const double main[7][2] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {40, 0}, {50, 10}, {60, -10}};
    const double curl[7][2] = {{40, 0}, {50, 10}, {60, -10}, {0, 0}, {0, 100}, {100, 100}, {100, 0}};
    return Closed(Island::Outer, startInCurl ? curl : main, 7);
}

// A closed star of n corners on a 1 mm lattice (so that corners share x and
// y with one another and with the probes), each edge a line or, now and
// then, an arc bulging either way.
std::unique_ptr<Island> RandomStar(std::mt19937& random, int cutSide, int n, double cx, double cy, double r)
{
    std::vector<Point2D> corners;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, rr = r * (0.6 + 0.4 * (random() % 100) / 100.0);
        corners.push_back(Point2D(std::round(cx + rr * std::cos(a)), std::round(cy + rr * std::sin(a))));
    }
    std::unique_ptr<Island> island(new Island(cutSide));
    Section* s = new Section(u"CT1", 1);
    for (int i = 0; i < n; ++i) {
        const Point2D a = corners[i], b = corners[(i + 1) % n];
        if (a.X() == b.X() && a.Y() == b.Y())
            continue;
        if (random() % 4 == 0) {
            const double dx = b.X() - a.X(), dy = b.Y() - a.Y(), len = std::sqrt(dx * dx + dy * dy);
            const double bulge = ((random() % 2) ? 0.2 : -0.2) * len;
            const Point2D peak((a.X() + b.X()) / 2 + bulge * dy / len, (a.Y() + b.Y()) / 2 - bulge * dx / len);
            ArcDef* arc = new ArcDef();
            arc->SetThroughThreePoints(a, peak, b);
            s->InsertElement(arc);
        } else {
            s->InsertElement(new LineDef(a, b));
        }
    }
    island->InsertSection(s);
    return island;
}

} // namespace

// The indexed test reaches only the elements near each inner element and
// across its middle; on random stars, holes as outers, circles, open and
// no-tool inners it answers as the walk over every element does.
TEST(IslandEnclosesTest, IndexedTestAnswersAsTheFullWalk)
{
    std::mt19937 random(7);
    int inside = 0, outside = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int side = round % 3 == 0 ? Island::Inner : Island::Outer;
        std::unique_ptr<Island> outer = RandomStar(random, side, 20 + round * 5, 100, 100, 80);
        if (round % 5 == 1)
            outer->Reverse(1);
        ContourIndex index(*outer);
        ASSERT_TRUE(index.Ready());
        for (int k = 0; k < 30; ++k) {
            const double x = 20 + random() % 160, y = 20 + random() % 160;
            std::unique_ptr<Island> inner;
            switch (k % 4) {
            case 0:
                inner.reset(new Island(Island::Inner));
                inner->InsertSection(new Section(u"CT1", 1));
                inner->SectionAt(0)->InsertElement(new CircleDef(x, y, 1 + random() % 15, 0, 0));
                break;
            case 1:
                inner.reset(Rectangle(Island::Inner, x, y, x + 1 + random() % 30, y + 1 + random() % 30));
                break;
            default:
                inner = RandomStar(random, Island::Inner, 3 + random() % 8, x, y, 3 + random() % 25);
                break;
            }
            if (k % 7 == 3) {
                Section* mark = new Section(u"NT0", 0);
                mark->InsertElement(new LineDef(x, y, x + random() % 60, y - random() % 60, 0));
                inner->InsertSection(mark);
            }
            for (bool includeNoTool : {false, true}) {
                const bool allowOpen = k % 2 == 1;
                const bool plain = outer->Encloses(*inner, includeNoTool, BoxFilter, allowOpen);
                ASSERT_EQ(plain, outer->Encloses(*inner, includeNoTool, BoxFilter, allowOpen, &index)) << k;
                (plain ? inside : outside) += 1;
            }
        }
    }
    // Both answers came up often.
    EXPECT_GT(inside, 200);
    EXPECT_GT(outside, 200);
}

TEST(IslandEnclosesTest, HolesOfAPlate)
{
    std::unique_ptr<Part> plate(flattest::PlateWithHoles());
    Island& outline = *plate->IslandAt(0);
    EXPECT_TRUE(outline.Encloses(*plate->IslandAt(1), false, BoxFilter, false));
    EXPECT_TRUE(outline.Encloses(*plate->IslandAt(2), false, BoxFilter, false));
    EXPECT_FALSE(plate->IslandAt(1)->Encloses(outline, false, BoxFilter, false));
    EXPECT_FALSE(plate->IslandAt(1)->Encloses(*plate->IslandAt(2), false, BoxFilter, false));

    // Touching the outline only at its own corners still counts as inside.
    const double diamond[4][2] = {{100, 0}, {0, 50}, {100, 100}, {200, 50}};
    auto touching = Closed(Island::Inner, diamond, 4);
    EXPECT_TRUE(outline.Encloses(*touching, false, BoxFilter, false));

    // Reaching out of the box by less than 100 tolerances passes the box
    // test, and is then found crossing.
    std::unique_ptr<Island> poking(Rectangle(Island::Inner, 150, 20, 200.05, 40));
    EXPECT_FALSE(outline.Encloses(*poking, false, BoxFilter, false));
    std::unique_ptr<Island> outside(Rectangle(Island::Inner, 150, 20, 210, 40));
    EXPECT_FALSE(outline.Encloses(*outside, false, BoxFilter, false));
}

TEST(IslandEnclosesTest, HoleAsTheOuterIslandAndOpenOuters)
{
    std::unique_ptr<Island> hole(Rectangle(Island::Inner, 0, 0, 100, 100));
    std::unique_ptr<Island> slug(Rectangle(Island::Inner, 10, 10, 20, 20));
    EXPECT_TRUE(hole->Encloses(*slug, false, BoxFilter, false));

    const double open[4][2] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    Island cut(Island::Outer);
    cut.InsertSection(Polyline(open, 4, false));
    EXPECT_FALSE(cut.Encloses(*slug, false, BoxFilter, false));
    EXPECT_TRUE(cut.Encloses(*slug, false, BoxFilter, true));
}

TEST(IslandEnclosesTest, NoToolSectionsOfTheInnerCountOnlyWhenAsked)
{
    // A U-shaped outline; the no-tool line runs across its notch.
    const double u[8][2] = {{0, 0}, {0, 100}, {40, 100}, {40, 20}, {60, 20}, {60, 100}, {100, 100}, {100, 0}};
    auto outline = Closed(Island::Outer, u, 8);
    Island inner(Island::Central);
    Section* cut = new Section(u"CT1", 0);
    cut->InsertElement(new LineDef(10, 10, 90, 10, 0));
    Section* mark = new Section(u"NT0", 0);
    mark->InsertElement(new LineDef(20, 50, 80, 50, 0));
    inner.InsertSection(cut);
    inner.InsertSection(mark);
    EXPECT_TRUE(outline->Encloses(inner, false, BoxFilter, false));
    EXPECT_FALSE(outline->Encloses(inner, true, BoxFilter, false));
}

TEST(IslandLoopsTest, ClockwiseCurlIsCutOutWhereverTheStartLies)
{
    for (bool startInCurl : {false, true}) {
        auto island = SquareWithCurl(startInCurl);
        ASSERT_TRUE(island->FindSelfIntersections(0x2EF, nullptr));
        EXPECT_EQ(1, island->RemoveLoops()) << startInCurl;
        EXPECT_EQ(6, ElementCount(*island)) << startInCurl;
        EXPECT_FALSE(island->FindSelfIntersections(0x2EF, nullptr)) << startInCurl;
        EXPECT_TRUE(island->IsClosed(1)) << startInCurl;
        // The curl's 15 + 22.36 + 11.18 are gone, the bottom edge kept.
        Box2D b;
        island->GetBounds(b, 0x2EF);
        EXPECT_NEAR(100.0, b.MaxY(), 1e-9);
        EXPECT_NEAR(-10.0, b.MinY(), 1e-9);
        EXPECT_GT(island->GetArea(), 10000.0) << startInCurl;
    }
}

TEST(IslandLoopsTest, FigureEightAndToolLessContoursStayAsTheyAre)
{
    const double eight[4][2] = {{0, 0}, {0, 10}, {10, 0}, {10, 10}};
    auto island = Closed(Island::Outer, eight, 4);
    EXPECT_EQ(0, island->RemoveLoops());
    EXPECT_EQ(4, ElementCount(*island));

    auto marked = SquareWithCurl(false);
    marked->SectionAt(0)->ToolName(0).AssignStr(u"MT1");
    EXPECT_EQ(0, marked->RemoveLoops());
    EXPECT_EQ(7, ElementCount(*marked));

    auto square = Closed(Island::Outer, eight, 3);
    EXPECT_EQ(0, square->RemoveLoops());
}

TEST(IslandLoopsTest, FewerThanTwoCrossingsBuildNothing)
{
    auto island = SquareWithCurl(false);
    CrossingList crossings(true);
    DynPtrArray<Island> out(true);
    EXPECT_FALSE(BuildIslandsFromCrossings(*island, crossings, 1, out));
    ASSERT_TRUE(island->FindSelfIntersections(0x2EF, &crossings));
    crossings.RemoveAt(1, true);
    EXPECT_FALSE(BuildIslandsFromCrossings(*island, crossings, 1, out));
    EXPECT_EQ(0, out.Count());
}

TEST(IslandLoopsTest, CrossingsBuildTheLoopThatEndsInARightTurn)
{
    auto island = SquareWithCurl(false);
    CrossingList crossings(true);
    ASSERT_TRUE(island->FindSelfIntersections(0x2EF, &crossings));
    ASSERT_EQ(2, crossings.Count());
    DynPtrArray<Island> out(true);
    ASSERT_TRUE(BuildIslandsFromCrossings(*island, crossings, 2, out));
    // The curl, closed from the crossing back to it; the main lobe ends in
    // a left turn and is not built for this mode.
    ASSERT_EQ(1, out.Count());
    Island* curl = out.Items()[0];
    EXPECT_EQ(Island::Outer, curl->cutSide);
    EXPECT_TRUE(curl->IsClosed(1));
    EXPECT_NEAR(75.0, curl->GetArea(), 1e-6);
    EXPECT_EQ(3, ElementCount(*curl));
    // Its pocket record comes from the source.
    EXPECT_TRUE(curl->pocket != nullptr);
    out.DeleteAll();
    // The only counter-clockwise candidate, the main lobe, runs clockwise.
    EXPECT_FALSE(BuildIslandsFromCrossings(*island, crossings, 1, out));
}
