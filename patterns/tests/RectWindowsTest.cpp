/*
 * Drives a window pattern through a bench item: the tests write numbered dims and options, let
 * Calculate or CheckDims work on them, then read back sizes, model bounds and wall openings. Dims
 * 0 to 12 belong to the window as a whole; from 13 on come the column widths and after them the
 * row heights, so a row's index moves with the column count. Options 0 to 3 are for the whole
 * window, followed by three for each pane, row by row. CheckDims answers -1 or the index of the
 * dim it rejects.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "patterns/elements/PictureFrameElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/walls/PartitionWall.h"
#include "patterns/walls/RectWindows.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The cast gives null when the item holds another kind of pattern, so callers assert on the result
// before using it.
RectWindows* RwOf(BenchItem& item)
{
    return dynamic_cast<RectWindows*>(item.GetPattern());
}

// One value to write into a window. Dims and options are numbered separately, so an index can
// occur twice: {4, 1, true} sets the first pane's sash option, {4, 1, false} sets dim 4, the
// bevel.
struct RwSetting
{
    int32_t index;
    double value;
    bool option;
};

// Writes the values in list order through the references the getters return and lays nothing out.
// A test that needs the pane dims of a new column or row count must call Calculate afterwards.
void RwApply(Pattern* p, const std::vector<RwSetting>& settings)
{
    for (const RwSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->GetDimValue(s.index) = s.value;
    }
}

// Only the nonFinite result is passed on. The input stays at its defaults, without asking for a
// closed model, so a zero here says nothing about open edges.
int32_t RwFinite(Pattern3D* model)
{
    ModelCheckInput input;
    ModelCheckResult result;
    CheckModel(*model, input, result);
    return result.nonFinite;
}

} // namespace

TEST(RectWindows, NewWindowHasOnePaneAndItsOpeningSizes)
{
    // Declared before the item, so it is destroyed after it.
    BenchDatabase database;
    BenchItem item(1169);
    RectWindows* window = RwOf(item);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(RectWindows::CurrentVersion, window->paramVersion);
    EXPECT_EQ(-1, window->CheckDims(0));
    ASSERT_EQ(15, window->GetDimCount());
    EXPECT_EQ(1000, window->GetDimValue(13));
    EXPECT_EQ(600, window->GetDimValue(14));
    // A single column and a single row take the whole opening, which leaves the user nothing to
    // enter in either dim.
    EXPECT_TRUE(window->IsDimFixed(13));
    EXPECT_TRUE(window->IsDimFixed(14));
    ASSERT_EQ(7, window->GetOptionCount());
    EXPECT_EQ(0, window->GetOptionValue(4));
    EXPECT_EQ(45, window->GetOptionValue(5));
    EXPECT_EQ(0, window->GetOptionValue(6));
    double w = 0, h = 0;
    window->GetOpeningSize(0, &w, &h);
    EXPECT_EQ(1000, w);
    EXPECT_EQ(600, h);
    // Opening 1 is the sill's: 1040 long, 20 more than the window at each side if centred, and 60
    // high.
    window->GetOpeningSize(1, &w, &h);
    EXPECT_EQ(1040, w);
    EXPECT_EQ(60, h);
    // The sill length's choice is the window's width.
    window->GetDimValue(7) = PatternDim::ChoiceBase;
    window->GetOpeningSize(1, &w, &h);
    EXPECT_EQ(1000, w);
    // One zero sill dim is enough to remove the sill; its opening then reads 0 by 0 instead of
    // keeping the last size.
    window->GetDimValue(9) = 0;
    EXPECT_FALSE(window->HasSill());
    window->GetOpeningSize(1, &w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    window->Develop();
    EXPECT_EQ(0, window->GetPartCount());
    EXPECT_EQ("", item.RoundTrip());
}

TEST(RectWindows, PaneSizesAreCheckedAndTheLastTakesTheRest)
{
    BenchDatabase database;
    BenchItem item(1169);
    RectWindows* window = RwOf(item);
    ASSERT_NE(nullptr, window);
    window->GetOptionValue(0) = 3;
    window->Calculate(0);
    // 13 dims for the window, three column widths and one row height. Had the count stayed at 15,
    // the row height could not have moved on to index 16.
    ASSERT_EQ(13 + 3 + 1, window->GetDimCount());
    EXPECT_NEAR(1000.0 / 3, window->GetDimValue(13), 1e-9);
    EXPECT_TRUE(window->IsDimInput(13));
    EXPECT_EQ(600, window->GetDimValue(16)) << "the one row";
    // The user's widths are kept; the last column's dim shows the rest.
    window->GetDimValue(13) = 200;
    window->GetDimValue(14) = 300;
    // CheckDims also writes the remainder: 1000 - 200 - 300 leaves 500 for the third column, read
    // on the next line without a Calculate in between.
    EXPECT_EQ(-1, window->CheckDims(0));
    EXPECT_NEAR(500, window->GetDimValue(15), 1e-9);
    struct Case
    {
        double first, second;
        int32_t sash;
        int32_t expected;
        const char* why;
    };
    // With F = 30 and e = 15 the first column needs 2 * 30 + 2 * 15 = 90, so 89 fails and 91
    // passes. An inner column needs 30 + 2 * 15 = 60, and 60 itself is still refused. The 90 of
    // the sash case would do for a plain inner column. In the last case 600 + 600 exceeds 1000,
    // and the blame falls on the second column, the last one the user can enter.
    const Case cases[] = {
        {89, 300, 0, 13, "first column under its minimum of 2F + 2e"},
        {91, 300, 0, -1, "first column just over it"},
        {300, 60, 0, 14, "inner column under F + 2e"},
        {100, 90, 1, 14, "a sash needs its members too"},
        {600, 600, 0, 14, "columns overrun the width"},
    };
    // Every case sets both widths and the sash again, so nothing carries over from the case
    // before. The model is built for the refused sizes too and must still come out finite.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        window->GetDimValue(13) = c.first;
        window->GetDimValue(14) = c.second;
        window->GetOptionValue(4 + 3) = c.sash;
        EXPECT_EQ(c.expected, window->CheckDims(0));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        EXPECT_EQ(0, RwFinite(model));
    }
    // Two columns from three: the dims stay, relabelled; every pane resets.
    window->GetOptionValue(4 + 3) = 2;
    window->GetOptionValue(0) = 2;
    window->Calculate(0);
    // Two columns and one row need only 13 + 2 + 1 = 16 dims, but the seventeenth is kept. The row
    // height now sits at 15, and the spare dim at 16 is fixed.
    EXPECT_EQ(17, window->GetDimCount());
    EXPECT_EQ(500, window->GetDimValue(13));
    EXPECT_EQ(197, window->GetDim(15)->captionTextId);
    EXPECT_TRUE(window->IsDimFixed(16));
    EXPECT_EQ(0, window->GetOptionValue(4 + 3));
    // Two panes use options 4 to 9, so option 10, the first of the former third pane, is hidden
    // rather than removed.
    EXPECT_TRUE(window->IsOptionHidden(4 + 6));
}

TEST(RectWindows, MergedPanesShareOneSashAndOneNumber)
{
    BenchDatabase database;
    BenchItem item(1169);
    RectWindows* window = RwOf(item);
    ASSERT_NE(nullptr, window);
    RwApply(window, {{0, 3, true}, {1, 2, true}});
    window->Calculate(0);
    // Panes 0 and 1 and the two below them: the first pane spans right and
    // down, the first row's others right, the first column's others down.
    window->GetOptionValue(4 + 2) = 3;
    window->GetOptionValue(4 + 3 * 1 + 2) = 0;
    window->GetOptionValue(4 + 3 * 3 + 2) = 0;
    window->GetOptionValue(4) = 2;
    window->Calculate(0);
    PaneGroup group;
    // Any member finds the group: asking for column 1, row 1 gives the group that starts at pane 0
    // and reaches one column and one row further.
    ASSERT_TRUE(window->FindGroup(1, 1, group));
    EXPECT_EQ(0, group.c0);
    EXPECT_EQ(1, group.c1);
    EXPECT_EQ(1, group.r1);
    EXPECT_FALSE(window->FindGroup(2, 0, group));
    EXPECT_EQ(3, window->GetOptionValue(4 + 2)) << "the span is kept";
    EXPECT_TRUE(window->IsOptionHidden(4 + 3 * 4)) << "a member's sash options hide";
    bool right = true, down = true;
    // Column 2 is the last, so nothing lies to its right, but there is a row below.
    window->CanPaneSpan(2, 0, right, down);
    EXPECT_FALSE(right);
    EXPECT_TRUE(down);
    // This pane lies inside the group and is offered neither direction, although column 2 is
    // beside it.
    window->CanPaneSpan(1, 1, right, down);
    EXPECT_FALSE(right || down);
    // The frame of the first pane is open towards the others.
    ASSERT_EQ(6, window->paneFrames.Count());
    EXPECT_EQ(2 | 8, window->paneFrames.At(0)->openEdges);
    EXPECT_EQ(1 | 4, window->paneFrames.At(4)->openEdges);
    // The sash fills the group's united opening.
    CornerBox3D* box = window->GetSashOpening(0, 0);
    ASSERT_NE(nullptr, box);
    // Taking a full F + e off both sides is right only at the outer frame. The group's right side
    // ends at a member shared with column 2, where half of F counts, so F / 2 is added back:
    // 666.67 - 90 + 15 = 591.67. In height the group runs from frame to frame: 600 - 90 = 510.
    const double f = 30, e = 15;
    EXPECT_NEAR(2 * 1000.0 / 3 - 2 * (f + e) + f / 2, box->SizeX(), 1e-9);
    EXPECT_NEAR(600 - 2 * (f + e), box->SizeY(), 1e-9);
    // The box belongs to the caller.
    delete box;
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(0, RwFinite(model));
    EXPECT_EQ(-1, window->CheckDims(0));
    EXPECT_EQ("", item.RoundTrip());
}

TEST(RectWindows, BadDimsAreReportedAndModelsStayFinite)
{
    BenchDatabase database;
    struct Case
    {
        std::vector<RwSetting> settings;
        int32_t expected;
        const char* why;
    };
    // Some refusals hang on other dims' defaults. A frame width of 301 needs 2 * 301 + 2 * 15 =
    // 632, which the width of 1000 allows but the height of 600 does not, so the row's dim 14 is
    // named. A sill 120 deep on a frame 60 deep projects by 60, so a corner of 61 is too much. The
    // cases that widen the window past the sill's 1040 also set dim 7, or they would fail as a
    // sill shorter than the window.
    const Case cases[] = {
        {{}, -1, "defaults"},
        {{{3, 0, true}}, -1, "square corners"},
        {{{3, 1, true}}, -1, "chamfered corners"},
        {{{2, 1, true}}, -1, "sill to the back"},
        {{{10, 0, false}}, -1, "no corner size"},
        {{{11, 0, false}}, -1, "flat sill"},
        {{{7, 0, false}}, -1, "no sill"},
        {{{4, 1, true}, {4, 1, false}}, -1, "opening sash"},
        {{{4, 3, true}, {5, 0, true}}, -1, "sash shut"},
        {{{0, 4, true}, {1, 3, true}}, -1, "twelve panes"},
        {{{0, 20, true}, {1, 20, true}, {0, 4000, false}, {1, 4000, false}, {7, 4000, false}}, -1,
         "the most panes"},
        {{{11, 80, false}}, 11, "band dropping below the sill"},
        {{{11, 90, false}}, 11, "a right-angled slope"},
        {{{11, 135, false}}, 11, "beyond a right angle"},
        {{{0, 0, false}}, 0, "no width"},
        {{{1, -10, false}}, 1, "negative height"},
        // (the pane's own minimum, 2F + 2e, is found before the frame's)
        {{{3, 301, false}}, 14, "frame members meet"},
        {{{4, 31, false}}, 4, "bevels meet"},
        {{{7, 900, false}}, 7, "sill shorter than the window"},
        {{{9, 50, false}}, 9, "sill shallower than the frame"},
        {{{10, 61, false}, {11, 0, false}}, 10, "rounded corners deeper than the sill's projection"},
        {{{0, 20, false}, {1, 20, false}, {3, 1, false}, {4, 1, false}, {5, 1, false},
          {6, 1, false}, {7, 0, false}}, -1, "small"},
        {{{0, 100000, false}, {1, 60000, false}, {7, 100040, false}}, -1, "large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new item for each case keeps one case's settings out of the next.
        BenchItem item(1169);
        RectWindows* window = RwOf(item);
        ASSERT_NE(nullptr, window);
        RwApply(window, c.settings);
        EXPECT_EQ(c.expected, window->CheckDims(0));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        EXPECT_EQ(0, RwFinite(model));
        // A refused window need only give a finite model; an accepted one must also have some
        // surface.
        if (c.expected == -1) {
            EXPECT_GT(ModelSurfaceArea(*model), 0);
        }
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(RectWindows, SillAndSashesTurnToTheChosenFace)
{
    BenchDatabase database;
    BenchItem item(1169);
    RectWindows* window = RwOf(item);
    ASSERT_NE(nullptr, window);
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    // Turned upright: the front face at -D/2 in y, the sill before it.
    Point3D lo, hi, mid;
    model->GetBounds(lo, hi, mid, nullptr);
    // The frame is 60 deep about y = 0, from -30 to 30. The sill, 120 deep, starts at the back
    // face and runs forward: 30 - 120 = -90. With option 2 set it runs the other way, from -30 to
    // 90.
    EXPECT_NEAR(-(120 - 30), lo.y, 1e-6);
    EXPECT_NEAR(30, hi.y, 1e-6);
    window->GetOptionValue(2) = 1;
    model = item.Build3D();
    ASSERT_NE(nullptr, model);
    model->GetBounds(lo, hi, mid, nullptr);
    EXPECT_NEAR(-30, lo.y, 1e-6);
    EXPECT_NEAR(120 - 30, hi.y, 1e-6);
    // Without a sill only the frame is left: it spans the depth alone.
    window->GetDimValue(8) = 0;
    model = item.Build3D();
    ASSERT_NE(nullptr, model);
    model->GetBounds(lo, hi, mid, nullptr);
    EXPECT_NEAR(60, hi.y - lo.y, 1e-6);
    EXPECT_NEAR(0, lo.z, 1e-6);
}

// A window with a sill placed in a wall becomes two openings: the window's
// own with closers on three sides, the sill's below it with none.
TEST(RectWindows, WindowAndDoorSetBecomeOpeningsOfAWall)
{
    BenchDatabase database;
    BenchItem wallItem(1107);
    PartitionWall* wall = dynamic_cast<PartitionWall*>(wallItem.GetPattern());
    ASSERT_NE(nullptr, wall);
    wall->GetDimValue(2) = 3000;
    wall->GetDimValue(0) = wall->GetDimValue(1) = 2500;
    BenchItem windowItem(1169);
    Pattern* window = windowItem.GetPattern();
    // The return value answers the test of mode 1 only. Mode 2 returns false even when it adds
    // openings, so the count has to show what happened.
    EXPECT_TRUE(wall->FitOpeningFrom(window, 1000, 900, 1));
    EXPECT_EQ(0, wall->OpeningCount()) << "mode 1 only tests";
    EXPECT_FALSE(wall->FitOpeningFrom(window, 1000, 900, 2));
    ASSERT_EQ(2, wall->OpeningCount());
    // Each opening takes four dims from 22 on and two options from 18 on. The last dim is the
    // height of its centre: the window stands at 900 and is 600 high, giving 900 + 300 = 1200; the
    // sill is 60 high and hangs below, giving 900 - 30 = 870.
    EXPECT_EQ(1000, wall->GetDimValue(22));
    EXPECT_EQ(1200, wall->GetDimValue(25));
    EXPECT_EQ(13, wall->GetOptionValue(18));
    EXPECT_EQ(1040, wall->GetDimValue(26));
    EXPECT_EQ(870, wall->GetDimValue(29));
    EXPECT_EQ(0, wall->GetOptionValue(20));
    // Half off the wall's start: the opening stops at the wall's end.
    BenchItem doorItem(1135);
    EXPECT_FALSE(wall->FitOpeningFrom(doorItem.GetPattern(), 30, 0, 2));
    ASSERT_EQ(3, wall->OpeningCount());
    // To the right of the centre the door keeps its 62.5; to the left only the 30 up to the wall's
    // start remain.
    EXPECT_NEAR(30 + 62.5, wall->GetDimValue(30), 1e-9);
    // A door set beyond the wall adds nothing.
    EXPECT_FALSE(wall->FitOpeningFrom(doorItem.GetPattern(), 5000, 0, 1));
    EXPECT_FALSE(wall->FitOpeningFrom(doorItem.GetPattern(), 5000, 0, 2));
    EXPECT_EQ(3, wall->OpeningCount());
    EXPECT_EQ(-1, wall->CheckDims(0));
    DevelopmentCheckInput input;
    input.surfaceArea = wall->ElevationArea();
    EXPECT_EQ("", FaultText(CheckDevelopment(*wall, input)));
}

// A window stored at the first parameter version had no rear offset: its
// pane dims followed the sill's. Set up, it gains the offset before them.
TEST(RectWindows, FirstVersionWindowGainsTheRearOffsetBeforeItsPaneDims)
{
    BenchDatabase database;
    // The old state has to be made before the item exists, because handing the pattern to
    // BenchItem is what sets it up and raises paramVersion.
    RectWindows* window = new RectWindows(1169);
    window->RemoveDim(12, false);
    window->ClearDimChoices(7);
    window->paramVersion = 1;
    window->GetDimValue(12) = 777;   // the first column's width, now at 12
    BenchItem item(window);
    EXPECT_EQ(RectWindows::CurrentVersion, window->paramVersion);
    ASSERT_EQ(15, window->GetDimCount());
    // Zero and not 777 shows that a new dim was put in at 12, not that the old column width was
    // taken for the offset.
    EXPECT_EQ(0, window->GetDimValue(12));
    EXPECT_EQ(8309, window->GetDim(12)->captionTextId);
    EXPECT_EQ(1040, window->GetDimValue(7)) << "given the choice, not put on it";
    EXPECT_EQ(1, window->GetDim(7)->choices.Count());
    EXPECT_EQ(-1, window->CheckDims(0));
    EXPECT_EQ(1000, window->GetDimValue(13)) << "a single column is as wide as the window";
}

TEST(RectWindows, ResettingTheLayoutForgetsSizesAndSashes)
{
    BenchDatabase database;
    BenchItem item(1169);
    RectWindows* window = RwOf(item);
    ASSERT_NE(nullptr, window);
    window->GetOptionValue(0) = 2;
    window->Calculate(0);
    window->GetDimValue(13) = 300;
    window->GetOptionValue(4) = 3;
    window->GetOptionValue(5) = 30;
    window->Calculate(0);
    EXPECT_NEAR(700, window->GetDimValue(14), 1e-9);
    EXPECT_EQ(3, window->GetOptionValue(4));
    VokText caption;
    EXPECT_TRUE(window->GetSecondCaption(caption));
    // The action restores equal columns, no sash and an angle of 45 without a further Calculate.
    window->RunSecondAction(nullptr);
    EXPECT_NEAR(500, window->GetDimValue(13), 1e-9);
    EXPECT_EQ(0, window->GetOptionValue(4));
    EXPECT_EQ(45, window->GetOptionValue(5));
    // A stored layout list that lacks its entries lays out afresh too.
    window->GetDimValue(13) = 300;
    window->endGroupCounts.RemoveAll();
    window->Calculate(0);
    EXPECT_NEAR(500, window->GetDimValue(13), 1e-9);
    // The list must be filled again, or the next Calculate would find entries lacking and drop the
    // user's sizes once more.
    EXPECT_EQ(2, window->endGroupCounts.Count());
    // Column and row counts read from a file are held to the layout's range.
    window->GetOptionValue(0) = 1e9;
    window->GetOptionValue(1) = -4;
    window->Calculate(0);
    EXPECT_EQ(RectWindows::MaxColumns, window->columns);
    EXPECT_EQ(1, window->rows);
    // One frame per pane: the largest column count times the single row that -4 was raised to.
    EXPECT_EQ(RectWindows::MaxColumns, window->paneFrames.Count());
}
