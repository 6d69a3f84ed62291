/*
 * Checks two yes-or-no tests of IslandProcessor: whether a contour crosses itself, and whether
 * lead-ins and lead-outs stay clear of the contour. Both answer 1 for a good contour and 0 for a
 * bad one, and an Island without a contour counts as bad. ContourIsSimple works on the Island
 * stored in the processor and moves a progress bar; LeadsAreClear takes an Island, or null for the
 * stored one.
 */
#include "testing/VokTest.h"

// Before the Win32 headers, whose CopyCursor macro would hide the member.
#include "geometry/profile/processor/IslandProcessor.h"

#include <windows.h>

#include <memory>

#include "app/Application.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/tests/FlatTestParts.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"

using flattest::Polyline;
using flattest::Rectangle;

namespace {

Island* Figure(int32_t cutSide, const double (*xy)[2], int n)
{
    Island* island = new Island(cutSide);
    island->InsertSection(Polyline(xy, n, true));
    return island;
}

// A lead Section of one line.
Section* Lead(int32_t type, double x1, double y1, double x2, double y2)
{
    // The type is what makes this a lead or an overburn; the geometry is one plain line in each
    // case.
    Section* s = new Section(u"CT1", 1);
    s->type = type;
    s->InsertElement(new LineDef(x1, y1, x2, y2, 0));
    return s;
}

} // namespace

TEST(ProcessorContourTestsTest, ContourIsSimpleFindsACrossingAndEndsTheProgress)
{
    Application app(GetModuleHandleW(nullptr), nullptr);
    Pane root(nullptr, StdSize::FromRect({0, 0, 300, 60}), WS_POPUP, 0);
    ProgressBar* bar = new ProgressBar(&root, StdSize::FromRect({0, 0, 200, 20}), 0, 1);

    const double square[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // The sides (0, 0) to (2, 2) and (2, 0) to (0, 2) cross at (1, 1), away from any corner.
    const double eight[4][2] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    const double triangle[3][2] = {{0, 0}, {0, 10}, {10, 0}};
    struct Case {
        const char* name;
        Island* island;
        int32_t expected;
    } cases[] = {
        {"square", Figure(Island::Outer, square, 4), 1},
        {"figure eight", Figure(Island::Outer, eight, 4), 0},
        {"triangle", Figure(Island::Outer, triangle, 3), 1},
        {"no contour", new Island(Island::Outer), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(c.island);
        IslandProcessor processor;
        processor.island = island.get();
        // Put back to 0 before each case, so that the 80 found afterwards comes from this call.
        // The bar must get there even if a crossing ends the search early or there is no contour
        // to search.
        bar->SetRangePos(100, 0);
        EXPECT_EQ(c.expected, processor.ContourIsSimple(bar, 80, 20));
        EXPECT_EQ(80.0, bar->GetStagePos());
        // The bar is optional: null must not change the answer.
        EXPECT_EQ(c.expected, processor.ContourIsSimple(nullptr, 80, 20));
    }
    app.SetMainFrame(nullptr);
}

TEST(ProcessorContourTestsTest, LeadsAreClearUnlessALeadCutsThroughTheContour)
{
    // Touching the contour is allowed, crossing it is not. The lead to (50, 5) passes the bottom
    // side at y 0, and the one from (50, 60) passes the top of the hole at y 50 before it ends on
    // the bottom side.
    struct Case {
        const char* name;
        int32_t cutSide;
        double lead[4];
        int32_t expected;
    } cases[] = {
        {"ends on the contour", Island::Outer, {50, -10, 50, 0}, 1},
        {"ends in a corner", Island::Outer, {-5, -5, 0, 0}, 1},
        {"goes on through the contour", Island::Outer, {50, -10, 50, 5}, 0},
        {"inside the hole", Island::Inner, {50, 20, 50, 0}, 1},
        {"longer than the hole is high", Island::Inner, {50, 60, 50, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(Rectangle(c.cutSide, 0, 0, 100, 50));
        // Position 0 puts the lead ahead of the contour in the Island.
        island->InsertSection(Lead(Section::TypeLeadIn, c.lead[0], c.lead[1], c.lead[2], c.lead[3]), 0);
        IslandProcessor processor;
        processor.island = island.get();
        EXPECT_EQ(c.expected, processor.LeadsAreClear(nullptr));
    }

    // A lead-out that crosses counts as well; an overburn is not looked at.
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 100, 50));
    // This line crosses the bottom side at (20, 0), which would count against a lead. The Section
    // stays in the Island for the checks that follow.
    island->InsertSection(Lead(Section::TypeOverburn, 20, -5, 20, 5));
    IslandProcessor processor;
    EXPECT_EQ(1, processor.LeadsAreClear(island.get()));
    // Starts on the left side and runs away from the rectangle, so it only touches.
    island->InsertSection(Lead(Section::TypeLeadOut, 0, 10, -5, 20));
    EXPECT_EQ(1, processor.LeadsAreClear(island.get()));
    // Starts inside at (10, 10) and passes the left side at about y 16.7. The Sections added
    // before were found clear, so the 0 comes from this one.
    island->InsertSection(Lead(Section::TypeLeadOut, 10, 10, -5, 20));
    EXPECT_EQ(0, processor.LeadsAreClear(island.get()));

    std::unique_ptr<Island> empty(new Island(Island::Outer));
    empty->InsertSection(Lead(Section::TypeLeadIn, 0, 0, 1, 1));
    EXPECT_EQ(0, processor.LeadsAreClear(empty.get()));
    // Null falls back to the processor's own Island, and none was set here.
    EXPECT_EQ(0, processor.LeadsAreClear(nullptr));
}
