#include "testing/VokTest.h"

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "geometry/elements/LineDef.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/tests/FlatTestParts.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/CutOrderFacts.h"
#include "manufacture/nesting/CutOrderInnerFirst.h"
#include "manufacture/nesting/CutOrderLink.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/IslandTouch.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/tests/NestTestSupport.h"

using nesttest::Box;

namespace {

Island* Path(double x0, double y0, double x1, double y1)
{
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(x0, y0, x1, y1, 0));
    island->InsertSection(s);
    return island;
}

// A random sheet from the seed: parts in rows with holes (some round, some
// of equal size so that ties show), frames around some parts, cut paths
// across outlines, marking-tool and stitched steps, copies of parts, and the
// steps in a shuffled order; or, in part order, single parts with each
// part's steps in the order made. The same seed gives the same sheet.
struct RandomSheet {
    nesttest::IslandSet islands;
    NestGroup group;

    explicit RandomSheet(unsigned seed, bool inPartOrder = false)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        struct Made {
            Island* island;
            int32_t part;
        };
        std::vector<Made> made;
        const int parts = 20 + int(unit(random) * 30);
        for (int p = 0; p < parts; ++p) {
            PartPosition* position = new PartPosition(nullptr, Point2D(0, 0), 0);
            if (unit(random) < 0.3 && !inPartOrder) {
                position->Copies = 2;
                position->CopySpacing = unit(random) < 0.5 ? 100 : 150;
            }
            group.Positions.InsertAt(position, -1);
            const double x = (p % 6) * 130 + unit(random) * 10, y = (p / 6) * 170 + unit(random) * 10;
            const double w = unit(random) < 0.3 ? 100 : 60 + unit(random) * 40;
            Island* outline = Box(Island::Outer, x, y, x + w, y + 120);
            if (unit(random) < 0.5)
                outline->Reverse(1);
            if (unit(random) < 0.15)
                outline->SectionAt(0)->ToolName(0) = u"MT1";
            if (unit(random) < 0.1) {
                outline->SetStitchCut(2, 0, 1, nullptr, 0, 0, 0);
            }
            made.push_back({outline, p});
            const int holes = int(unit(random) * 4);
            for (int h = 0; h < holes; ++h) {
                if (unit(random) < 0.5)
                    made.push_back({flattest::RoundHole(x + 15 + h * 12, y + 30, 4), p});
                else
                    made.push_back({Box(Island::Inner, x + 8 + h * 12, y + 60, x + 16 + h * 12, y + 70), p});
            }
            if (unit(random) < 0.3)
                made.push_back({Path(x - 5, y + 100, x + 20, y + 100), p});
            if (unit(random) < 0.1)
                made.push_back({Box(Island::Outer, x - 3, y - 3, x + w + 3, y + 123), p});
        }
        if (!inPartOrder)
            std::shuffle(made.begin(), made.end(), random);
        for (const Made& m : made)
            islands.Step(group.CutOrder, m.island)->PartIndex = m.part;
    }

    // Joins the steps of the first two links, as a chain cut with the later
    // step's island.
    void LinkFirstTwo()
    {
        CutOrderList& list = group.CutOrder;
        const int32_t a = list.IndexOfNest(1), b = list.IndexOfNest(2);
        Island* kept = list.GetPos(a > b ? a : b)->AttachedIsle;
        list.AddLink(new ChainedPos(NestLink(1), NestLink(2)), kept);
    }

    // Each step's first link id and its island's start, in cut order.
    std::vector<double> Order()
    {
        std::vector<double> out;
        CutOrderList& list = group.CutOrder;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            CutOrderPos* step = list.GetPos(i);
            const Point2D s = nestisland::StartPoint(*step->AttachedIsle, nestisland::FilterProfile);
            out.insert(out.end(), {double(step->FirstId()), double(step->OrderKey), s.X(), s.Y()});
        }
        return out;
    }
};

void SetUpMachine(MachineInfo& machine, int32_t method, int32_t corner, int32_t rows, bool multiTorch)
{
    machine.cutOrderMethod = method;
    machine.cutOrderCorner = corner;
    machine.nestPageChoice = rows;
    machine.tableWidth = 1000;
    machine.tableHeight = 1000;
    if (multiTorch) {
        machine.AddTool(u"Plasma", u"CT1");
        machine.AddTool(u"Marker", u"MT1");
        machine.multiTorch = 1;
        machine.toolOrder.InsertAt(new VokText(u"MT1"), -1);
        machine.toolOrder.InsertAt(new VokText(u"CT1"), -1);
    }
}

// Restores the measuring once however the test ends.
struct MeasureOnceScope {
    ~MeasureOnceScope() { cutorder::SetMeasureOnce(true); }
};

} // namespace

// Measuring the steps once gives the order, the ranks and the pierce points
// that letting every pass read the islands gives, for each pierce mode,
// start corner and sweep, with one torch and with a tool sequence, on
// shuffled sheets, with two steps joined, and on sheets already in part order.
TEST(CutOrderFactsTest, MeasuredOnceOrdersAsThePlainPasses)
{
    nesttest::Database db;
    MeasureOnceScope scope;
    const struct {
        int32_t method, corner, rows;
        bool multiTorch;
    } cases[] = {{0, 0, 1, false}, {1, 1, 0, false}, {2, 2, 1, false}, {4, 3, 1, false},
                 {6, 0, 0, false}, {9, 0, 1, false}, {1, 0, 1, true},  {2, 3, 0, true}};
    unsigned seed = 7;
    for (const auto& c : cases) {
        for (int round = 0; round < 4; ++round, ++seed) {
            std::vector<double> orders[2];
            for (int fast = 0; fast < 2; ++fast) {
                cutorder::SetMeasureOnce(fast == 1);
                RandomSheet sheet(seed, round == 3);
                if (round == 2)
                    sheet.LinkFirstTwo();
                MachineInfo machine;
                SetUpMachine(machine, c.method, c.corner, c.rows, c.multiTorch);
                sheet.group.CutOrder.BuildCutOrder(&machine, &sheet.group);
                EXPECT_EQ(nullptr, sheet.group.CutOrder.Facts);
                orders[fast] = sheet.Order();
            }
            ASSERT_GT(orders[0].size(), 4 * 40u);
            EXPECT_EQ(orders[0], orders[1]) << "method " << c.method << " seed " << seed << " round " << round;
        }
    }
}

// The inner-first passes read the same from the facts as from the islands,
// with the plain scan (few steps) and with the box index (many).
TEST(CutOrderFactsTest, InnerFirstPassesReadTheFactsAsTheIslands)
{
    nesttest::Database db;
    for (unsigned seed : {3u, 4u, 5u}) {
        RandomSheet plain(seed), fast(seed);
        for (int32_t count : {6, 1000}) {
            DynPtrArray<CutOrderPos> a(false), b(false);
            for (int32_t i = 0; i < plain.group.CutOrder.GetCount() && i < count; ++i) {
                a.InsertAt(plain.group.CutOrder.GetPos(i), -1);
                b.InsertAt(fast.group.CutOrder.GetPos(i), -1);
            }
            CutOrderFacts facts(fast.group.CutOrder.Positions, nullptr);
            ASSERT_TRUE(facts.Ready());
            fast.group.CutOrder.Facts = &facts;
            CutInnerFirst(plain.group.CutOrder, nullptr, a);
            CutInnerFirst(fast.group.CutOrder, nullptr, b);
            // The guard, on the reversed order where it has work to do.
            for (int32_t i = 0, j = a.Count() - 1; i < j; ++i, --j) {
                std::swap(a.Items()[i], a.Items()[j]);
                std::swap(b.Items()[i], b.Items()[j]);
            }
            EXPECT_EQ(KeepInnerBeforeOuter(a), KeepInnerBeforeOuter(b, &facts)) << seed;
            fast.group.CutOrder.Facts = nullptr;
            ASSERT_EQ(a.Count(), b.Count());
            for (int32_t i = 0; i < a.Count(); ++i)
                EXPECT_EQ(a.Items()[i]->FirstId(), b.Items()[i]->FirstId()) << seed << " at " << i;
            a.Clear();
            b.Clear();
        }
    }
}

// A record answers only for the step and island it was measured from.
TEST(CutOrderFactsTest, ARecordAnswersOnlyForItsStepAndIsland)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    CutOrderList list;
    CutOrderPos* step = islands.Step(list, Box(Island::Outer, 0, 0, 30, 20));
    islands.Step(list, flattest::RoundHole(10, 10, 3));
    CutOrderFacts facts(list.Positions, nullptr);
    const StepFacts* record = facts.Of(step);
    ASSERT_NE(nullptr, record);
    EXPECT_DOUBLE_EQ(100, record->cutLength);
    EXPECT_DOUBLE_EQ(30, record->profileBox[2]);
    EXPECT_TRUE(record->innerFirstTool);
    CutOrderPos stranger;
    stranger.AttachedIsle = step->AttachedIsle;
    stranger.FactSlot = step->FactSlot;
    EXPECT_EQ(nullptr, facts.Of(&stranger));
    Island* other = islands.Add(Box(Island::Outer, 0, 0, 5, 5));
    Island* own = step->AttachedIsle;
    step->AttachedIsle = other;
    EXPECT_EQ(nullptr, facts.Of(step));
    step->AttachedIsle = own;
    step->FactSlot = 7;
    EXPECT_EQ(nullptr, facts.Of(step));
}

// Reading the islands ahead passes over null steps, steps without an island
// and islands without Sections, stops at its batch and at the Sections and
// elements it caps, and leaves every island as it was.
TEST(IslandTouchTest, ReadsAheadWithoutChangingTheIslands)
{
    nesttest::Database db;
    nesttest::IslandSet islands;
    CutOrderList list;
    Island* big = new Island(Island::Outer);
    for (int s = 0; s < 20; ++s) {
        Section* section = new Section(u"CT1", 1);
        for (int e = 0; e < 20; ++e)
            section->InsertElement(new LineDef(s * 20 + e, 0, s * 20 + e + 1, 0, 0));
        big->InsertSection(section);
    }
    islands.Step(list, big);
    islands.Step(list, new Island(Island::Inner));
    islands.Step(list, Box(Island::Outer, 0, 0, 30, 20));
    CutOrderPos bare;
    std::vector<CutOrderPos*> steps = {nullptr, &bare};
    for (int32_t i = 0; i < list.GetCount(); ++i)
        steps.push_back(list.GetPos(i));
    std::vector<std::unique_ptr<Island>> before;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        before.emplace_back(Island::Clone(*list.GetPos(i)->AttachedIsle));
    for (int32_t count : {0, 1, int32_t(steps.size())})
        cutorder::TouchIslands(steps.data(), count);
    while (steps.size() <= size_t(cutorder::TouchBatch))
        steps.push_back(list.GetPos(0));
    cutorder::TouchIslands(steps.data(), int32_t(steps.size()));
    cutorder::TouchIslands(nullptr, 3);
    for (int32_t i = 0; i < list.GetCount(); ++i)
        EXPECT_TRUE(before[i]->Equals(*list.GetPos(i)->AttachedIsle, 0)) << i;
}
