#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/Point2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/ancillaries/RectFlange.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One change to a pattern, where `option` selects the numbering that `index` belongs to. A row can
// hold {2, 0, false} and {2, 0, true} together: the first sets dimension 2, the second option 2.
struct RfSetting
{
    int32_t index;
    double value;
    bool option;
};

// Gives null when the item's pattern is of another class, so callers assert on the result before
// using it.
RectFlange* RfOf(BenchItem& item)
{
    return dynamic_cast<RectFlange*>(item.GetPattern());
}

// Both branches assign through a returned reference, so nothing derived from these values, such as
// counts and pitches, is brought up to date here.
void RfApply(RectFlange* f, const std::vector<RfSetting>& settings)
{
    for (const RfSetting& s : settings) {
        if (s.option)
            f->GetOptionValue(s.index) = s.value;
        else
            f->GetDimValue(s.index) = s.value;
    }
}

TEST(RectFlange, DevelopsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<RfSetting> settings;
        int32_t parts;
    };
    const Case cases[] = {
        {"counts given", 216, {}, 1},
        {"counts from the pitch", 220, {}, 1},
        {"rounded corners, no corner holes", 216, {{10, 30, false}, {3, 1, true}}, 1},
        {"no opening, no holes", 216, {{2, 0, false}, {2, 0, true}}, 1},
        {"three holes a side", 216, {{0, 3, true}, {1, 3, true}}, 1},
        {"large and long", 220, {{0, 4000, false}, {1, 300, false}, {2, 3800, false},
                                 {3, 100, false}, {9, 25, false}, {5, 100, false}}, 1},
        {"small", 216, {{0, 60, false}, {1, 40, false}, {2, 20, false}, {3, 10, false},
                        {4, 20, false}, {5, 15, false}, {8, 8, false}, {9, 6, false},
                        {6, 10, false}, {7, 7, false}, {2, 3, true}}, 1},
        {"split", 216, {{4, 1, true}}, 2},
        {"split from the pitch", 220, {{4, 1, true}, {10, 20, false}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        RectFlange* f = RfOf(item);
        ASSERT_NE(nullptr, f);
        RfApply(f, c.settings);
        // -1 means that no dimension was refused. A row that fails here stops the test before
        // areas and parts are compared.
        ASSERT_EQ(-1, f->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = f->MaterialArea();
        input.facetError = 1e-3;
        EXPECT_EQ("", FaultText(CheckDevelopment(*f, input)));
        // The count comes after CheckDevelopment, as the test does not call Develop itself: 1 for
        // a whole frame, 2 for a split one.
        EXPECT_EQ(c.parts, f->parts->Count());
        const std::string picture = "rectflange-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(f->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        // Only non-finite values fail the test here; the checker's other findings are not asserted
        // on.
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// Positions along one line: the offsets of the holes of the top line from
// its start, and the count over the frame.
TEST(RectFlange, HoleCountsAndPitchesFollowTheSpans)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<RfSetting> settings;
        int32_t nx;
        double endPitch, middlePitch;
        // Expected number of holes over the whole frame, or -1 to leave the total unchecked.
        int32_t holes;
    };
    // The span is the width less 50 at each end. Number 220 fits whole pitches of 100 into it: 610
    // gives 510, five gaps of 102 and six holes; 590 gives 490, four gaps of 122.5 and five holes.
    // A span below one pitch, or a pitch of 0, still gets one gap. Number 216 keeps 100 for each
    // end gap and shares the remaining 300 over nx - 3 middle gaps; three holes have none, so the
    // ends become 250 and the middle pitch 0.
    const Case cases[] = {
        {"six given", 216, {}, 6, 100, 100, 2 * 5 + 2 * 5},
        {"three given", 216, {{0, 3, true}}, 3, 250, 0, 2 * 2 + 2 * 5},
        {"three given, no corners", 216, {{0, 3, true}, {3, 1, true}}, 3, 250, 0, 2 * 1 + 2 * 4},
        {"from pitch, exact", 220, {}, 6, 100, 100, 2 * 5 + 2 * 3},
        {"from pitch, 610 wide", 220, {{0, 610, false}}, 6, 102, 102, 2 * 5 + 2 * 3},
        {"from pitch, 590 wide", 220, {{0, 590, false}}, 5, 122.5, 122.5, 2 * 4 + 2 * 3},
        {"from pitch, side shorter than a pitch", 220, {{0, 150, false}, {2, 20, false},
                                                        {4, 60, false}}, 2, 50, 50, 2 + 2 * 3},
        {"short side, no corners", 220, {{0, 150, false}, {2, 20, false}, {4, 60, false},
                                         {3, 1, true}}, 2, 50, 50, 2 * 0 + 2 * 2},
        {"pitch of 0", 220, {{6, 0, false}}, 2, 500, 500, 2 + 2 * 3},
        {"count of 0 reads as the corners", 216, {{0, 0, true}}, 2, 500, 0, 2 + 2 * 5},
        {"stored count beyond the limit", 216, {{0, 1e9, true}}, Pattern::HoleCountLimit,
         100, 300.0 / (Pattern::HoleCountLimit - 3), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        RectFlange* f = RfOf(item);
        ASSERT_NE(nullptr, f);
        RfApply(f, c.settings);
        // Calculate turns the settings into nx, px and mx, and has to come before HolePositions,
        // which is checked against the same values.
        f->Calculate(0);
        EXPECT_EQ(c.nx, f->nx);
        EXPECT_NEAR(c.endPitch, f->px, 1e-9);
        EXPECT_NEAR(c.middlePitch, f->mx, 1e-9);
        DynArray<Point2D> holes;
        f->HolePositions(holes);
        // A corner hole is shared by two lines, so the total is 2(nx - 1) + 2(ny - 1): six by six
        // gives 20. Without corner holes it is 2(nx - 2) + 2(ny - 2), as in 2 * 1 + 2 * 4 for
        // three by six.
        if (c.holes >= 0)
            EXPECT_EQ(c.holes, holes.Count());
        for (int32_t i = 0; i < holes.Count(); ++i) {
            EXPECT_TRUE(std::isfinite(holes.At(i).X()) && std::isfinite(holes.At(i).Y()));
            // Holds for holes on all four sides: none may lie nearer than `ex` to the left or
            // right edge, even at the largest count.
            EXPECT_GE(holes.At(i).X(), f->ex - 1e-9);
            EXPECT_LE(holes.At(i).X(), f->W - f->ex + 1e-9);
        }
    }
    // The top line of the default 216 frame: holes every 100 from x = 50.
    BenchItem item(216);
    RectFlange* f = RfOf(item);
    ASSERT_NE(nullptr, f);
    f->Calculate(0);
    DynArray<Point2D> holes;
    f->HolePositions(holes);
    // Relies on HolePositions listing the top line first, from left to right. The loop stops at x
    // = 450, short of the corner hole at 550.
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(50 + 100 * i, holes.At(i).X(), 1e-9);
        EXPECT_NEAR(-50, holes.At(i).Y(), 1e-9);
    }
}

// The split cuts along the opening's bottom edge line, its diagonal and its
// top edge line: two L-shaped pieces that make up the frame.
TEST(RectFlange, SplitGivesTwoPiecesThatMakeUpTheFrame)
{
    BenchDatabase database;
    BenchItem item(216);
    RectFlange* f = RfOf(item);
    ASSERT_NE(nullptr, f);
    // The option is written through the reference and takes effect only at the next Develop.
    f->GetOptionValue(RectFlange::OptionSplit) = 1;
    f->Develop();
    ASSERT_EQ(2, f->parts->Count());
    double area = 0;
    for (int32_t i = 0; i < 2; ++i) {
        Box2D box;
        f->parts->At(i)->GetBounds(box, Part::BoundsWithoutDimensions);
        // Each piece spans the frame's width and only part of its height.
        EXPECT_NEAR(600, box.MaxX() - box.MinX(), 1e-6);
        // The height must be clearly below 400, or an uncut frame would pass as a piece.
        EXPECT_LT(box.MaxY() - box.MinY(), 400 - 1e-6);
    }
    area = DevelopedArea(f->parts);
    // The two areas together must match the frame's material within one part in a thousand, so the
    // cut neither loses metal nor counts it twice.
    EXPECT_NEAR(f->MaterialArea(), area, f->MaterialArea() * 1e-3);
    f->GetOptionValue(RectFlange::OptionSplit) = 0;
    // Developing the same pattern again has to replace the two earlier pieces; if they were kept,
    // the count would be 3.
    f->Develop();
    EXPECT_EQ(1, f->parts->Count());
}

// An item stored before the split choices were turned keeps its index and
// reads it as the choice that splits.
TEST(RectFlange, OlderSplitChoicesAreTurnedAndKeepTheirIndex)
{
    BenchDatabase database;
    BenchItem item(216);
    RectFlange* f = RfOf(item);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(3, f->paramVersion);
    f->GetOptionValue(RectFlange::OptionSplit) = 1;
    // Puts the item back to the older version after the choice is set, so that SetUpParameters
    // takes it for a stored one and converts it.
    f->paramVersion = 2;
    f->SetUpParameters();
    EXPECT_EQ(3, f->paramVersion);
    // The index must still be 1 after the conversion, and the development below shows that it is
    // read as a split.
    EXPECT_EQ(1, f->GetOptionValue(RectFlange::OptionSplit));
    f->Develop();
    EXPECT_EQ(2, f->parts->Count());
}

} // namespace
