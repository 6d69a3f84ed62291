/*
 * Checks how IslandProcessor repairs junctions between consecutive elements. BridgeJunction treats
 * the one junction before the cursor, while JoinJunctions goes round the whole contour. Depending
 * on the gap and the shapes, a junction is left alone, closed by moving ends, or filled with a new
 * line or kerf arc, so the tests compare the element count as well as the coordinates. Where the
 * kerf matters, InitWith has to receive the machine before the junction is treated.
 */
#include "testing/VokTest.h"
// Before any Win32 header: a Win32 macro shares a member's name.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/Application.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

const double Pi = 3.14159265358979323846;

// The default is far finer than the gaps used here, so an end left 0.0004 away is told from one
// that was moved.
bool Near(const Point2D& p, const Point2D& q, double eps = 1e-6)
{
    return std::fabs(p.X() - q.X()) < eps && std::fabs(p.Y() - q.Y()) < eps;
}

// Point at the given angle on the circle of radius r around c, counter-clockwise from east.
Point2D At(const Point2D& c, double r, double degrees)
{
    return Point2D(c.X() + r * std::cos(degrees * Pi / 180), c.Y() + r * std::sin(degrees * Pi / 180));
}

// Walks the slots directly rather than through a cursor, so inserted elements show up whatever a
// filter would make of them. Empty slots are passed over.
std::vector<Def*> Elements(Island& island)
{
    std::vector<Def*> out;
    for (int32_t s = 0; s < island.Count(); ++s)
        for (int32_t e = 0; e < island.SectionAt(s)->Count(); ++e)
            if (Def* d = island.SectionAt(s)->ElementAt(e))
                out.push_back(d);
    return out;
}

// An Island of one Section holding the elements in order.
Island* Chain(int32_t cutSide, std::vector<Def*> elements)
{
    Island* island = new Island(cutSide);
    Section* s = new Section(u"CT1", 1);
    for (Def* d : elements)
        s->InsertElement(d);
    island->InsertSection(s);
    return island;
}

// A cursor on the second element of the Island.
ElementCursor OnSecond(Island& island)
{
    ElementCursor c(IslandProcessor::ContourFilter, &island);
    c.Next();
    return c;
}

// CT1 cuts 2 wide: a kerf of 1 on the left.
std::unique_ptr<MachineInfo> Machine()
{
    std::unique_ptr<MachineInfo> machine(new MachineInfo());
    machine->AddTool(u"Plasma", u"CT1")->SetItem(u"TI04", 2);
    return machine;
}

} // namespace

TEST(ProcessorJunctionsTest, ShortGapsCloseByMovingALineEndOrBridgingArcs)
{
    // A gap of 0.005 along x. With lines, A's end can simply move there; arcs keep their shape and
    // get a line from (10, 0) to (10.005, 0).
    const Point2D q(10.005, 0);
    struct Case {
        const char* name;
        bool arcs;
        size_t count;
    } cases[] = {
        {"two lines: A's end moves onto B's start", false, 2},
        {"two arcs: a short line bridges them", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island;
        if (c.arcs)
            island.reset(Chain(Island::Central,
                               {new ArcDef(5, 0, 5, 180, 0, 1), new ArcDef(15.005, 0, 5, 180, 0, 0)}));
        else
            island.reset(Chain(Island::Central,
                               {new LineDef(0, 0, 10, 0, 0), new LineDef(q.X(), q.Y(), 20, 5, 0)}));
        IslandProcessor processor;
        ElementCursor onB = OnSecond(*island);
        EXPECT_EQ(1, processor.BridgeJunction(onB, 0));
        std::vector<Def*> e = Elements(*island);
        ASSERT_EQ(c.count, e.size());
        for (size_t i = 0; i + 1 < e.size(); ++i)
            EXPECT_TRUE(Near(e[i]->EndPoint(), e[i + 1]->StartPoint())) << i;
        // The second element stays put in both cases; only the first one, or the new line, takes
        // up the gap.
        EXPECT_TRUE(Near(e.back()->StartPoint(), q));
        EXPECT_TRUE(Near(e.front()->EndPoint(), c.arcs ? Point2D(10, 0) : q));
    }
}

// Here the gap is 0.0004, and although the fallback is on, no line is added and neither end moves.
TEST(ProcessorJunctionsTest, GapWithinToleranceIsLeftAlone)
{
    std::unique_ptr<Island> island(Chain(Island::Outer, {new LineDef(0, 0, 0, 10, 0),
                                                        new LineDef(0.0004, 10, 10, 10, 0),
                                                        new LineDef(10, 10, 0, 0, 0)}));
    IslandProcessor processor;
    ElementCursor c(IslandProcessor::ContourFilter, island.get());
    EXPECT_EQ(1, processor.JoinJunctions(c, 1, nullptr, 0, 0));
    std::vector<Def*> e = Elements(*island);
    ASSERT_EQ(3u, e.size());
    EXPECT_TRUE(Near(e[0]->EndPoint(), Point2D(0, 10)));
    EXPECT_TRUE(Near(e[1]->StartPoint(), Point2D(0.0004, 10)));
}

TEST(ProcessorJunctionsTest, KerfSpikeArcRoundsAnOutwardCornerThatDoesNotMeet)
{
    // A runs east to (0, 0); B, a tight clockwise arc, starts one kerf
    // round the corner (0, -1) and bends away before it could meet A.
    const Point2D j = At(Point2D(0, -1), 1, 60);
    // Going back 0.1 from j at 240 degrees puts j at 60 degrees on the small circle, which is
    // where B starts.
    const Point2D centre = At(j, 0.1, 240);
    // The centre lies at about y = -0.22, so the small circle reaches no higher than about -0.12
    // and cannot touch A's carrier y = 0. That rules out a join at a crossing.
    std::unique_ptr<Island> island(Chain(
        Island::Inner, {new LineDef(-5, 0, 0, 0, 0), new ArcDef(centre.X(), centre.Y(), 0.1, 60, 330, 1)}));
    std::unique_ptr<MachineInfo> machine = Machine();
    IslandProcessor processor;
    // Supplies the kerf of 1, which becomes the radius of the inserted arc.
    processor.InitWith(0, machine.get(), 0, 0);
    processor.island = island.get();

    ElementCursor onB = OnSecond(*island);
    EXPECT_EQ(1, processor.BridgeJunction(onB, 0));
    std::vector<Def*> e = Elements(*island);
    ASSERT_EQ(3u, e.size());
    // The kind has to be settled before the cast below, hence a check that ends the test.
    ASSERT_EQ(Def::KindArc, e[1]->kind);
    ArcDef* arc = static_cast<ArcDef*>(e[1]);
    EXPECT_NEAR(1, arc->radius, 1e-9);
    // The arc runs from 90 to 60 degrees around (0, -1), leaving A in A's own direction, east.
    EXPECT_TRUE(Near(arc->Centre(), Point2D(0, -1)));
    EXPECT_TRUE(Near(arc->StartPoint(), Point2D(0, 0)));
    EXPECT_TRUE(Near(arc->EndPoint(), j));
    EXPECT_TRUE(Near(e[2]->StartPoint(), j));
}

// The midpoint of the gap is (10, 0.25), which lies on neither carrier.
TEST(ProcessorJunctionsTest, ParallelNeighboursGetABridgingLine)
{
    // Same direction, half a unit apart: the lines cannot turn onto the
    // midpoint, so a line I -> J closes the gap and both stay as they were.
    std::unique_ptr<Island> island(
        Chain(Island::Central, {new LineDef(0, 0, 10, 0, 0), new LineDef(10, 0.5, 20, 0.5, 0)}));
    IslandProcessor processor;
    ElementCursor onB = OnSecond(*island);
    EXPECT_EQ(1, processor.BridgeJunction(onB, 1));
    std::vector<Def*> e = Elements(*island);
    ASSERT_EQ(3u, e.size());
    EXPECT_TRUE(Near(e[0]->EndPoint(), Point2D(10, 0)));
    EXPECT_TRUE(Near(e[1]->StartPoint(), Point2D(10, 0)));
    EXPECT_TRUE(Near(e[1]->EndPoint(), Point2D(10, 0.5)));
    EXPECT_TRUE(Near(e[2]->StartPoint(), Point2D(10, 0.5)));
}

// The hairpin has two open junctions, at x = 10 and at x = 0, so the fallback adds two lines and
// the count goes from 2 to 4.
TEST(ProcessorJunctionsTest, UnjoinableJunctionsByMode)
{
    // A hairpin: two opposite lines five apart join nowhere.
    struct Case {
        const char* name;
        int32_t allowance;
        int32_t fallback;
        // Closing by fallback still answers 0: the result says whether the junctions were joined
        // properly, not whether the contour is closed.
        int32_t result;
        size_t count;
    } cases[] = {
        {"allowances leave it open and succeed", 1, 0, 1, 2},
        {"otherwise the fallback line closes it and fails", 0, 1, 0, 4},
        {"otherwise without fallback it stays open and fails", 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(Chain(
            Island::Outer, {new LineDef(0, 0, 10, 0, 0), new LineDef(10, 5, 0, 5, 0)}));
        IslandProcessor processor;
        // The first argument switches to allowances; the other rows keep the processor as
        // constructed. No machine is needed here.
        if (c.allowance)
            processor.InitWith(1, nullptr, 0, 0);
        ElementCursor cursor(IslandProcessor::ContourFilter, island.get());
        EXPECT_EQ(c.result, processor.JoinJunctions(cursor, c.fallback, nullptr, 0, 0));
        std::vector<Def*> e = Elements(*island);
        EXPECT_EQ(c.count, e.size());
        if (c.count == 4) {
            // Includes the junction from the last element back to the first, which the fallback
            // has to close as well.
            for (size_t i = 0; i < e.size(); ++i)
                EXPECT_TRUE(Near(e[i]->EndPoint(), e[(i + 1) % e.size()]->StartPoint())) << i;
        }
    }
}

// At the first corner x = -1 meets y = 11, so the left side grows from 10 to 11 and the top starts
// at -1 instead of 0. The other corners work the same way, and no element is added.
TEST(ProcessorJunctionsTest, KerfOffsetRectangleCornersAreJoined)
{
    // Each side of a square moved out by one: the open corners are joined
    // where the moved sides meet.
    std::unique_ptr<Island> island(Chain(
        Island::Outer, {new LineDef(-1, 0, -1, 10, 0), new LineDef(0, 11, 10, 11, 0),
                        new LineDef(11, 10, 11, 0, 0), new LineDef(10, -1, 0, -1, 0)}));
    std::unique_ptr<MachineInfo> machine = Machine();
    // Created before the window and the bar, and, as locals are destroyed in reverse order, still
    // there when the window goes.
    Application app(GetModuleHandleW(nullptr), nullptr);
    Pane root(nullptr, StdSize::FromRect({0, 0, 300, 60}), WS_POPUP, 0);
    ProgressBar* bar = new ProgressBar(&root, StdSize::FromRect({0, 0, 200, 20}), 0, 1);
    bar->SetRangePos(100, 0);
    IslandProcessor processor;
    processor.InitWith(0, machine.get(), 0, 0);
    ElementCursor cursor(IslandProcessor::ContourFilter, island.get());
    EXPECT_EQ(1, processor.JoinJunctions(cursor, 1, bar, 80, 20));
    // After the run the bar's stage position equals the 80 passed to JoinJunctions.
    EXPECT_EQ(80.0, bar->GetStagePos());
    app.SetMainFrame(nullptr);
    std::vector<Def*> e = Elements(*island);
    ASSERT_EQ(4u, e.size());
    // Corner i belongs to the end of side i and the start of the next side; the fourth wraps round
    // to the first side.
    const Point2D corners[4] = {{-1, 11}, {11, 11}, {11, -1}, {-1, -1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(e[i]->EndPoint(), corners[i])) << i;
        EXPECT_TRUE(Near(e[(i + 1) % 4]->StartPoint(), corners[i])) << i;
    }
}
