/*
 * Runs IslandProcessor::KerfRun on small contours and checks the moved geometry, the returned bits
 * and the progress bar. The tests build a table of tools that cut 2 wide, build an Island, set up
 * a processor with InitWith, run it, and compare the box, the chain or a clone taken beforehand.
 * InitWith has to come first, since its mode decides whether the run acts: 0 moves the contour, 1
 * is refused. KerfRun edits the Island in place, so each case needs a fresh one.
 */
#include "testing/VokTest.h"
// Before any Win32 header: a Win32 macro shares a member's name.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <memory>

#include "app/Application.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/tests/FlatTestParts.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

using flattest::Rectangle;
using flattest::ContourBounds;
using flattest::IsClosedChain;
using flattest::SameBox;

namespace {

// CT1 and CT4 cut 2 wide.
std::unique_ptr<MachineInfo> Machine()
{
    std::unique_ptr<MachineInfo> machine(new MachineInfo());
    machine->AddTool(u"Plasma", u"CT1")->SetItem(u"TI04", 2);
    machine->AddTool(u"Fine", u"CT4")->SetItem(u"TI04", 2);
    return machine;
}


// Uses a new processor for each run and returns KerfRun's flags. A null machine is passed on and
// gives a run without kerf. 100 and 0 are the end and start of the progress share, idle here as
// there is no bar.
int32_t RunKerf(Island& island, MachineInfo* machine, int32_t mode = 0)
{
    IslandProcessor processor;
    processor.InitWith(mode, machine, 0, 0);
    return processor.KerfRun(&island, 0, nullptr, 100, 0);
}


} // namespace

// Half of the cut is 1: the outline 0..200 by 0..100 becomes -1..201 by -1..101, while the hole
// 50..100 by 25..75 loses 1 on each side and becomes 51..99 by 26..74.
TEST(ProcessorKerfRunTest, OutlinesGrowAndHolesShrinkByHalfTheCut)
{
    std::unique_ptr<MachineInfo> machine = Machine();
    struct Case {
        const char* name;
        int32_t cutSide;
        double box[4];
        double expected[4];
    } cases[] = {
        {"outline", Island::Outer, {0, 0, 200, 100}, {-1, -1, 201, 101}},
        {"rectangular hole", Island::Inner, {50, 25, 100, 75}, {51, 26, 99, 74}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(
            Rectangle(c.cutSide, c.box[0], c.box[1], c.box[2], c.box[3]));
        const int32_t flags = RunKerf(*island, machine.get());
        EXPECT_EQ(1, flags & 1);
        EXPECT_EQ(0, flags & (2 | 4));
        const Box2D box = ContourBounds(*island);
        EXPECT_TRUE(SameBox(box, c.expected[0], c.expected[1], c.expected[2], c.expected[3]))
            << box.MinX() << " " << box.MinY() << " " << box.MaxX() << " " << box.MaxY();
        EXPECT_TRUE(IsClosedChain(*island));
    }
}

TEST(ProcessorKerfRunTest, ContourAgainstItsKerfSideStillCutsOnTheWasteSide)
{
    // The outline runs counter-clockwise: the kerf sign turns round.
    std::unique_ptr<MachineInfo> machine = Machine();
    std::unique_ptr<Island> island(Rectangle(Island::Inner, 0, 0, 20, 10));
    // Only the side changes, after the lines were laid out for a hole, so direction and side now
    // disagree. Going by the direction alone would shrink the contour to 1..19 by 1..9.
    island->cutSide = Island::Outer;
    EXPECT_EQ(1, RunKerf(*island, machine.get()) & 1);
    EXPECT_TRUE(SameBox(ContourBounds(*island), -1, -1, 21, 11));
}

TEST(ProcessorKerfRunTest, NothingToDoLeavesTheIslandAsItWas)
{
    std::unique_ptr<MachineInfo> machine = Machine();
    struct Case {
        const char* name;
        int32_t cutSide;
        int32_t kerfSide;
        int32_t mode;
        int32_t result;
    } cases[] = {
        {"central", Island::Central, 1, 0, 1},
        {"no kerf side", Island::Outer, 0, 0, 1},
        {"processor set up for allowances", Island::Outer, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 20, 10));
        island->cutSide = c.cutSide;
        island->SectionAt(0)->kerf = c.kerfSide;
        // Cloned after the sides are set, so that Equals sees what KerfRun did and not the
        // preparation.
        std::unique_ptr<Island> before(Island::Clone(*island));
        EXPECT_EQ(c.result, RunKerf(*island, machine.get(), c.mode));
        EXPECT_TRUE(island->Equals(*before, 0));
    }
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 20, 10));
    EXPECT_EQ(1, RunKerf(*island, nullptr));   // no machine: no kerf
    EXPECT_TRUE(SameBox(ContourBounds(*island), 0, 0, 20, 10));
    IslandProcessor processor;
    processor.InitWith(0, machine.get(), 0, 0);
    EXPECT_EQ(0, processor.KerfRun(nullptr, 0, nullptr, 100, 0));
}

TEST(ProcessorKerfRunTest, UncutSectionFollowsTheMovedCutSections)
{
    // The top side is marked "NT0": it is not cut, so it keeps its line and
    // only stretches to meet the moved sides.
    std::unique_ptr<MachineInfo> machine = Machine();
    Island* raw = new Island(Island::Outer);
    const double pts[5][2] = {{0, 0}, {0, 100}, {200, 100}, {200, 0}, {0, 0}};
    // The points run clockwise and repeat the first one to close the ring; i == 1 is the line from
    // (0, 100) to (200, 100).
    for (int i = 0; i < 4; ++i) {
        Section* s = new Section(i == 1 ? u"NT0" : u"CT1", i == 1 ? 0 : 1);
        s->InsertElement(new LineDef(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 0));
        raw->InsertSection(s);
    }
    std::unique_ptr<Island> island(raw);
    RunKerf(*island, machine.get());
    ASSERT_EQ(4, island->Count());
    // The left side goes to x = -1 and the right one to x = 201, which gives the new ends of the
    // top. Its height stays 100, so the box ends at 100 and not at 101.
    Section* top = island->SectionAt(1);
    ASSERT_EQ(1, top->Count());
    EXPECT_TRUE(top->ElementAt(0)->StartPoint().IsNear(Point2D(-1, 100), 1e-6));
    EXPECT_TRUE(top->ElementAt(0)->EndPoint().IsNear(Point2D(201, 100), 1e-6));
    EXPECT_TRUE(SameBox(ContourBounds(*island), -1, -1, 201, 100));
    EXPECT_TRUE(IsClosedChain(*island));
}

// The radius 0.5 is less than the half cut of 1, so shrinking leaves no hole. With CT4 a dot of
// radius 0.01 takes its place at the same centre; with CT1 the circle comes back unchanged.
TEST(ProcessorKerfRunTest, HoleThatVanishesIsRestoredOrMarkedByItsTool)
{
    std::unique_ptr<MachineInfo> machine = Machine();
    for (const char16_t* tool : {u"CT4", u"CT1"}) {
        const bool marked = tool[2] == u'4';
        SCOPED_TRACE(marked ? "CT4" : "CT1");
        std::unique_ptr<Island> island(new Island(Island::Inner));
        Section* s = new Section(tool, 1);
        s->InsertElement(new CircleDef(30, 40, 0.5, 0, 0));
        island->InsertSection(s);
        std::unique_ptr<Island> before(Island::Clone(*island));

        RunKerf(*island, machine.get());
        if (marked) {
            ASSERT_EQ(1, island->Count());
            ASSERT_EQ(1, island->SectionAt(0)->Count());
            Def* dot = island->SectionAt(0)->ElementAt(0);
            ASSERT_EQ(Def::KindCircle, dot->kind);
            EXPECT_TRUE(dot->Centre().IsNear(Point2D(30, 40), 1e-9));
            EXPECT_NEAR(0.01, dot->Radius(Def::QueryOnly), 1e-12);
            EXPECT_TRUE(island->SectionAt(0)->ToolName(0).Equals(VokText(u"CT4")));
        } else {
            EXPECT_TRUE(island->Equals(*before, 0));
        }
    }
}

TEST(ProcessorKerfRunTest, TinyElementsGoBeforeTheCornersAreJoined)
{
    // A sliver at the top left corner would otherwise be stretched into a
    // second top edge.
    std::unique_ptr<MachineInfo> machine = Machine();
    std::unique_ptr<Island> island(new Island(Island::Outer));
    // The second line is just 0.0005 long. Five lines go in and four must come out, with the left
    // and top sides meeting at (-1, 11).
    const double pts[6][2] = {{0, 0}, {0, 10}, {0.0005, 10}, {20, 10}, {20, 0}, {0, 0}};
    Section* s = new Section(u"CT1", 1);
    for (int i = 0; i < 5; ++i)
        s->InsertElement(new LineDef(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 0));
    island->InsertSection(s);

    EXPECT_EQ(1, RunKerf(*island, machine.get()) & 1);
    ElementCursor c(IslandProcessor::ContourFilter, island.get());
    EXPECT_EQ(4, c.Count());
    EXPECT_TRUE(SameBox(ContourBounds(*island), -1, -1, 21, 11));
    EXPECT_TRUE(IsClosedChain(*island));
}

// KerfRun gets 80 as the position to end at and 20 as the one to start from. Runs that stop early
// still put the bar at 80; a full run must finish above 20 and not beyond 80.
TEST(ProcessorKerfRunTest, ProgressStaysWithinItsShare)
{
    Application app(GetModuleHandleW(nullptr), nullptr);
    Pane root(nullptr, StdSize::FromRect({0, 0, 300, 60}), WS_POPUP, 0);
    ProgressBar* bar = new ProgressBar(&root, StdSize::FromRect({0, 0, 200, 20}), 0, 1);
    std::unique_ptr<MachineInfo> machine = Machine();
    struct Case {
        const char* name;
        int32_t cutSide;
        int32_t mode;
        bool atEnd;
    } cases[] = {
        {"refused", Island::Outer, 1, true},
        {"nothing to do", Island::Central, 0, true},
        {"full run", Island::Outer, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 20, 10));
        island->cutSide = c.cutSide;
        // Without this reset the 80 left by one case could satisfy the check of the next.
        bar->SetRangePos(100, 0);
        IslandProcessor processor;
        processor.InitWith(c.mode, machine.get(), 0, 0);
        processor.KerfRun(island.get(), 0, bar, 80, 20);
        if (c.atEnd) {
            EXPECT_EQ(80.0, bar->GetStagePos());
        } else {
            EXPECT_GT(bar->GetStagePos(), 20.0);
            EXPECT_LE(bar->GetStagePos(), 80.0);
        }
    }
    // Clears the main frame while root still exists: locals are destroyed in reverse order, so
    // root goes before app.
    app.SetMainFrame(nullptr);
}
