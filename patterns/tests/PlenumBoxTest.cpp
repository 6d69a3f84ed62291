/*
 * Runs pattern 926, a PlenumBox, through its setup, dim checks, flat development and 3D model, and
 * checks that the results agree with each other. A test creates the BenchDatabase first, then a
 * BenchItem that supplies the pattern, sets dims and options, and runs Calculate, CheckDims,
 * Develop or Build3D before it reads the fields, parts or model they leave. Outlets extend the box
 * with further groups of dims and options and cut holes in its parts. The surface area is the link
 * between the flat parts and the model: both are compared with the area the box itself works out.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/plenums/PlenumBox.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One value to set before a run. The index counts options when option is true and dims otherwise,
// so {2, 1, true} is option 2 and {2, 300, false} is dim 2.
struct PbSetting
{
    int32_t index;
    double value;
    bool option;
};

// Applies the settings in list order, so a later entry for the same index wins. Dims go through
// SetInputDimValue, while options are written through the reference that GetOptionValue returns.
// Calculate is not called here, so a caller has to run the step it needs afterwards.
void PbApply(Pattern* p, const std::vector<PbSetting>& settings)
{
    for (const PbSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

// Gives null when the item holds a pattern of another class, which is why the tests assert on the
// result before they use it.
PlenumBox* PbBox(BenchItem& item)
{
    return dynamic_cast<PlenumBox*>(item.GetPattern());
}

// Every hole of a part lies inside its outer contour's bounds.
std::string PbHolesOutside(Part& part)
{
    // The outer contour can stand anywhere among the islands, so a first pass finds its bounds
    // before a hole is compared with them.
    Box2D outer;
    for (int32_t j = 0; j < part.Count(); ++j)
        if (part.IslandAt(j)->cutSide == Island::Outer)
            part.IslandAt(j)->GetBounds(outer, 0);
    std::string out;
    for (int32_t j = 0; j < part.Count(); ++j) {
        Island* island = part.IslandAt(j);
        if (island->cutSide == Island::Outer)
            continue;
        Box2D box;
        island->GetBounds(box, 0);
        // The comparisons are strict, so a hole that touches the outer bounds counts as outside.
        // Because the whole test is negated, a bound that is not a number is reported too.
        if (!(box.MinX() > outer.MinX() && box.MaxX() < outer.MaxX() &&
              box.MinY() > outer.MinY() && box.MaxY() < outer.MaxY()))
            out += "hole " + std::to_string(j) + " outside\n";
    }
    return out;
}

// Takes one island of each part as its outer contour and the rest as holes, so a part of 3 islands
// adds 2. A spigot piece with nothing but its contour adds 0.
int32_t PbHoleCount(DynPtrArray<Part>* parts)
{
    int32_t n = 0;
    for (int32_t i = 0; i < parts->Count(); ++i)
        n += parts->At(i)->Count() - 1;
    return n;
}

TEST(PlenumBox, NewBoxSetsUpToItsCurrentVersion)
{
    BenchDatabase database;
    BenchItem item(926);
    PlenumBox* box = PbBox(item);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(PlenumBox::CurrentVersion, box->paramVersion);
    ASSERT_EQ(12, box->GetDimCount());
    ASSERT_EQ(15, box->GetOptionCount());
    // The zeros at DimAcross and DimDown only fill their places: the loop skips those two dims, so
    // they are never compared.
    const double dims[12] = {400, 200, 100, 150, 150, 0, 0, 50, 0, 0, 90, 0};
    for (int32_t i = 0; i < 12; ++i) {
        if (i != PlenumBox::DimAcross && i != PlenumBox::DimDown) {
            EXPECT_EQ(dims[i], box->GetDim(i)->value) << "dim " << i;
        }
    }
    EXPECT_EQ(PatternOption::ChoiceBase, box->GetOption(6)->value);
    EXPECT_EQ(PatternOption::ChoiceBase, box->GetOption(7)->value);
    EXPECT_EQ(90, box->GetOption(8)->value);
    EXPECT_EQ(90, box->GetOption(9)->value);
    EXPECT_EQ(0, box->GetOption(3)->value);
    EXPECT_EQ(1, box->GetOption(11)->value);
    EXPECT_EQ(0, box->OutletCount());
    // The opening is worked out from the box and its lips and not entered, so its dim starts out
    // fixed.
    EXPECT_TRUE(box->IsDimFixed(PlenumBox::DimOpening));
    // A stream copy reaches the same layout.
    EXPECT_EQ("", item.RoundTrip());
}

// The blocks share one box and their dims carry over: the small depth of 200 set for the straight
// box is still in force in the lip checks. Each block calls Calculate before it reads offsets,
// flush flags, slants or corners, as these are derived from the dims.
TEST(PlenumBox, GeometryFollowsTheOffsetsCollarAndLip)
{
    BenchDatabase database;
    BenchItem item(926);
    PlenumBox* box = PbBox(item);
    ASSERT_NE(nullptr, box);
    // Both offsets centred: no flush flags for a smaller small face.
    box->SetInputDimValue(PlenumBox::DimAcross, 1000002);
    // 1000002 is a choice code and not a distance. It gives an offset of 0, while 1000000 further
    // down gives the flush position.
    box->SetInputDimValue(PlenumBox::DimDown, 1000002);
    box->Calculate(0);
    EXPECT_EQ(0, box->smallOffsetAcross);
    EXPECT_EQ(0, box->smallOffsetDown);
    EXPECT_FALSE(box->flushPlusY || box->flushMinusY || box->flushPlusZ || box->flushMinusZ);
    // The same faces make a straight box, flush every way.
    box->SetInputDimValue(PlenumBox::DimSmallWidth, 400);
    box->SetInputDimValue(PlenumBox::DimSmallDepth, 200);
    box->SetInputDimValue(PlenumBox::DimLength, 500);
    box->Calculate(0);
    EXPECT_TRUE(box->flushPlusY && box->flushMinusY && box->flushPlusZ && box->flushMinusZ);
    // The length of 500 less the default collar of 50. With equal faces and no offset nothing
    // slopes, so each slant is as long as the body.
    EXPECT_NEAR(450, box->bodyLength, 1e-9);
    for (double slant : {box->slantPlusZ, box->slantMinusZ, box->slantPlusY, box->slantMinusY})
        EXPECT_NEAR(box->bodyLength, slant, 1e-9);
    // Flush with the -y side by the first choice.
    box->SetInputDimValue(PlenumBox::DimSmallWidth, 150);
    box->SetInputDimValue(PlenumBox::DimAcross, 1000000);
    box->Calculate(0);
    // Half the small width less half the large one: 75 - 200 = -125.
    EXPECT_NEAR(-125, box->smallOffsetAcross, 1e-9);
    EXPECT_TRUE(box->flushMinusY);
    // Collar 0 still puts the collar ends 1 behind the large face.
    box->SetInputDimValue(PlenumBox::DimCollar, 0);
    box->Calculate(0);
    EXPECT_NEAR(-1, box->corners[8].x, 1e-9);
    // The lips narrow the opening that end 1 is sized by.
    box->SetInputDimValue(PlenumBox::DimLip, 30);
    box->Calculate(0);
    // The lip counts on both sides: 200 - 2 * 30 = 140.
    EXPECT_EQ(140, box->GetDimValue(PlenumBox::DimOpening));
    // Two lips of 120 come to more than the 200 available, and the opening then stops at 0 instead
    // of turning into -40.
    box->SetInputDimValue(PlenumBox::DimLip, 120);
    box->Calculate(0);
    EXPECT_EQ(0, box->GetDimValue(PlenumBox::DimOpening));
    // Support only on request.
    EXPECT_FALSE(box->CanHaveSupport());
    box->GetOptionValue(PlenumBox::OptionSupport) = 1;
    EXPECT_TRUE(box->CanHaveSupport());
}

TEST(PlenumBox, BadDimsAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<PbSetting> settings;
        // Index of the dim that CheckDims names, or -1 when it accepts the whole set.
        int32_t failing;
    };
    // The cases rest on the default dims. Collar 50 and spigot 50 use up the length of 100
    // exactly, which is refused at dim 2, while 60 and 50 come to 110 and are expected to pass. A
    // lip of 101 on both sides takes 202 from a depth of 200.
    const Case cases[] = {
        {"defaults", {}, -1},
        {"width below the unit", {{0, 24, false}}, 0},
        {"no small depth", {{4, 0, false}}, 4},
        {"not a number", {{1, std::nan(""), false}}, 1},
        {"negative collar", {{7, -1, false}}, 7},
        {"negative spigot", {{8, -5, false}}, 8},
        {"collar and spigot take the length", {{7, 50, false}, {8, 50, false}}, 2},
        {"longer collar and spigot pass", {{7, 60, false}, {8, 50, false}}, -1},
        {"lips close the opening", {{9, 101, false}}, 9},
        {"negative lip", {{9, -10, false}}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh item for each case keeps the dims of one from reaching the next.
        BenchItem item(926);
        PbApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
    }
}

TEST(PlenumBox, DevelopsAndBuildsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<PbSetting> settings;
        int32_t parts;
        // Whether areas are compared. When false, CheckDevelopment is given 0 as the surface area
        // and the model's area is not looked at. The cases with lips or a width allowance turn it
        // off.
        bool area;
    };
    // Dims are given by number: 2 is the length, 3 and 4 the small face, 5 and 6 its offsets, 7
    // the collar, 8 the spigot and 9 the lip. An offset can be a plain distance such as 120 or a
    // choice code such as 1000002. An unsplit box gives 3 parts and a split one 5.
    const Case cases[] = {
        {"defaults", {}, 3, true},
        {"straight box", {{3, 400, false}, {4, 200, false}, {5, 1000002, false},
                          {6, 1000002, false}, {7, 0, false}, {2, 300, false}}, 3, true},
        {"tapered and offset with a spigot",
         {{0, 1000, false}, {1, 600, false}, {2, 700, false}, {3, 300, false}, {4, 200, false},
          {5, 120, false}, {6, -80, false}, {8, 60, false}}, 3, true},
        {"small", {{0, 60, false}, {1, 40, false}, {2, 60, false}, {3, 30, false},
                   {4, 25, false}, {7, 10, false}}, 3, true},
        {"large and flat", {{0, 4000, false}, {1, 300, false}, {2, 1500, false},
                            {3, 2000, false}, {4, 150, false}}, 3, true},
        {"collar connector and seamed edges",
         {{PlenumBox::OptionCollarConnector, 1, true}, {PlenumBox::OptionSeamedCollar, 1, true},
          {PlenumBox::OptionOwnNotches, 1, true}}, 3, true},
        {"lips", {{9, 30, false}}, 3, false},
        {"turned", {{PlenumBox::OptionTurn, 2, true}}, 3, true},
        {"split", {{PlenumBox::OptionSplit, 1, true}}, 5, true},
        {"split with a spigot and allowances",
         {{PlenumBox::OptionSplit, 1, true}, {8, 40, false}, {2, 300, false},
          {PlenumBox::OptionWidthAllowance, 10, true}}, 5, false},
        {"split with lips and a connector",
         {{PlenumBox::OptionSplit, 1, true}, {9, 20, false},
          {PlenumBox::OptionCollarConnector, 1, true}}, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(926);
        item.GetItem()->RebuildEnds();
        PlenumBox* box = PbBox(item);
        ASSERT_NE(nullptr, box);
        PbApply(box, c.settings);
        ASSERT_EQ(-1, box->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = c.area ? box->DevelopedSurfaceArea() : 0;
        input.facetError = 1e-6;
        // The parts counted and drawn below are read after this check; the test makes no Develop
        // call of its own.
        EXPECT_EQ("", FaultText(CheckDevelopment(*box, input)));
        ASSERT_EQ(c.parts, box->parts->Count());
        // c refers to the array element itself, so the pointer difference is the index of the
        // case: the first writes plenumbox-0.png. A copy of the element in the loop would break
        // this.
        const std::string picture = "plenumbox-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(box->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        ModelCheckInput modelInput;
        // No case here adds an outlet, so a single end is declared. The outlet tests take the
        // number from endCodes instead.
        modelInput.declaredEnds = 1;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        if (c.area) {
            // The tolerance grows with the area, so the 4000 wide box is held to the same relative
            // error as the 60 wide one.
            EXPECT_NEAR(input.surfaceArea, ModelSurfaceArea(*model), 1e-6 * input.surfaceArea);
        }
        EXPECT_EQ("", item.RoundTrip());
    }
}

// CheckDims refuses a small depth of 0, yet Develop must still give a consistent set of parts for
// it. The test therefore goes straight to Develop without asking CheckDims.
TEST(PlenumBox, SmallFaceWithoutDepthGivesTwoTriangularSides)
{
    BenchDatabase database;
    BenchItem item(926);
    item.GetItem()->RebuildEnds();
    PlenumBox* box = PbBox(item);
    ASSERT_NE(nullptr, box);
    box->SetInputDimValue(PlenumBox::DimSmallDepth, 0);
    box->Develop();
    // One part more than the 3 of a box whose small face has some depth.
    ASSERT_EQ(4, box->parts->Count());
    DevelopmentCheckInput input;
    input.surfaceArea = box->DevelopedSurfaceArea();
    input.facetError = 1e-6;
    EXPECT_EQ("", FaultText(CheckDevelopment(*box, input)));
}

TEST(PlenumBox, OutletsAddTheirGroupsAndCutTheirFaces)
{
    BenchDatabase database;
    BenchItem item(926);
    item.GetItem()->RebuildEnds();
    PlenumBox* box = PbBox(item);
    ASSERT_NE(nullptr, box);
    box->SetInputDimValue(PlenumBox::DimLength, 400);
    box->AddOutlet(1);
    box->AddOutlet(4);
    EXPECT_EQ(2, box->OutletCount());
    // Each outlet appends 7 dims and 3 options behind the box's own 12 and 15. The first option of
    // a group is the outlet's face, so faces 1 and 4 are found at options 15 and 18.
    EXPECT_EQ(12 + 14, box->GetDimCount());
    EXPECT_EQ(15 + 6, box->GetOptionCount());
    EXPECT_EQ(1, box->GetOptionValue(15));
    EXPECT_EQ(4, box->GetOptionValue(18));
    EXPECT_EQ(4, box->GetItem()->seams.Count());
    EXPECT_FALSE(box->ResetsEndsOnAttach());
    box->AddOutlet(0);
    box->AddOutlet(3);
    ASSERT_EQ(-1, box->CheckDims(0));
    // One hole for each of the four outlets is already there before Develop runs.
    ASSERT_EQ(4, box->holes.Count());
    box->Develop();
    // The three body pieces, then a spigot piece per outlet.
    ASSERT_EQ(3 + 4, box->parts->Count());
    // Faces 0 and 1 in the wrapped piece, 3 in the -z side, 4 in the +z side.
    EXPECT_EQ(3, box->parts->At(0)->Count());
    // The counts take in the outer contour: 2 islands mean one hole, and the 3 of part 0 mean two.
    EXPECT_EQ(2, box->parts->At(1)->Count());
    EXPECT_EQ(2, box->parts->At(2)->Count());
    // Stops before part 3, where the spigot pieces begin; only the body pieces are cut by outlets.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ("", PbHolesOutside(*box->parts->At(i))) << "part " << i;
    DevelopmentCheckInput input;
    input.surfaceArea = box->DevelopedSurfaceArea();
    input.facetError = 1e-6;
    EXPECT_EQ("", FaultText(CheckDevelopment(*box, input)));
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    ModelCheckInput modelInput;
    modelInput.declaredEnds = box->endCodes.Count();
    ModelCheckResult result;
    CheckModel(*model, modelInput, result);
    EXPECT_EQ(0, result.nonFinite);
    EXPECT_TRUE(result.endsMatch);
    EXPECT_EQ("", item.RoundTrip());
}

// The split +y side places its holes from its own start corner: a long
// spigot does not push them off the piece.
TEST(PlenumBox, SplitSidesKeepTheirHolesOnThePiece)
{
    BenchDatabase database;
    BenchItem item(926);
    item.GetItem()->RebuildEnds();
    PlenumBox* box = PbBox(item);
    ASSERT_NE(nullptr, box);
    box->SetInputDimValue(PlenumBox::DimLength, 600);
    box->SetInputDimValue(PlenumBox::DimSpigot, 200);
    box->GetOptionValue(PlenumBox::OptionSplit) = 1;
    box->AddOutlet(1);
    box->AddOutlet(2);
    ASSERT_EQ(-1, box->CheckDims(0));
    box->Develop();
    // A split body has 5 pieces where an unsplit one has 3, and each outlet again adds a piece of
    // its own.
    ASSERT_EQ(5 + 2, box->parts->Count());
    // The outlets on faces 1 and 2 now fall in two separate parts with one hole each, instead of
    // sharing the wrapped piece.
    EXPECT_EQ(2, box->parts->At(1)->Count());
    EXPECT_EQ(2, box->parts->At(2)->Count());
    for (int32_t i = 1; i < 3; ++i)
        EXPECT_EQ("", PbHolesOutside(*box->parts->At(i))) << "part " << i;
    DevelopmentCheckInput input;
    input.surfaceArea = box->DevelopedSurfaceArea();
    input.facetError = 1e-6;
    EXPECT_EQ("", FaultText(CheckDevelopment(*box, input)));
}

// A stored outlet count that the stored dims and options cannot carry is
// read only as far as they go.
TEST(PlenumBox, StoredOutletCountIsBoundedByItsGroups)
{
    BenchDatabase database;
    BenchItem item(926);
    PlenumBox* box = PbBox(item);
    ASSERT_NE(nullptr, box);
    box->AddOutlet(2);
    // Only one group of dims and options exists, so a claim of a million still gives 1. A negative
    // count gives 0.
    box->endGroupCounts.At(0) = 1000000;
    EXPECT_EQ(1, box->OutletCount());
    box->endGroupCounts.At(0) = -3;
    EXPECT_EQ(0, box->OutletCount());
    box->endGroupCounts.At(0) = 1000000;
    // The oversized count stays in place through the checks and Develop, which must both work from
    // the bounded number and so make one hole.
    EXPECT_EQ(-1, box->CheckDims(0));
    EXPECT_EQ(1, box->holes.Count());
    box->Develop();
    EXPECT_EQ(1, PbHoleCount(box->parts));
}

} // namespace

namespace {

// Faces 0, 1 and 2 form one strip across the width: an outlet past its face
// goes on the next face of the strip, and past the strip onto the collar.
TEST(PlenumBox, OutletsAreCarriedRoundTheBodyOntoTheCollar)
{
    BenchDatabase database;
    BenchItem item(926);
    item.GetItem()->RebuildEnds();
    PlenumBox* box = PbBox(item);
    ASSERT_NE(nullptr, box);
    box->SetInputDimValue(PlenumBox::DimLength, 400);
    // Dim 5 is the offset across. It is written through its reference, so Calculate has to follow
    // before the spans and slants are read below.
    box->GetDimValue(5) = PatternDim::ChoiceBase + 2;
    box->Calculate(0);
    // Offsets run from the middle of a face, so its edges lie at plus and minus half its length:
    // g0 for face 0, h1 for face 1 on the -y side, h2 for face 2 on the +y side. b is the full
    // length of face 0, a half the box width and m half the collar.
    const double b = box->smallSpan, g0 = b / 2, h1 = box->slantMinusY / 2,
                 h2 = box->slantPlusY / 2, a = box->width / 2, m = box->collarLength / 2;
    // With a slant of 0 there would be no side face for the cases to carry an outlet onto.
    ASSERT_GT(h1, 0);
    ASSERT_GT(h2, 0);
    struct Case
    {
        const char* name;
        int32_t face;
        double offset;
        // An answer of 1 means the outlet ended on the collar: newFace is -1 and x, y and angle
        // count. With 0 it sits on newFace and newOffset counts instead.
        int32_t answer, newFace;
        double newOffset, x, y, angle;
    };
    // The distance past an edge is kept. From face 0, -g0 - 5 is 5 beyond the edge at -g0 and
    // becomes h2 - 5 on face 2, 5 in from the shared edge. Going a further 2 * h2 crosses all of
    // face 2, so -(2 * h2 + g0) - 10 ends 10 onto the collar, at x = m - 10 and y = a.
    const Case cases[] = {
        {"small face past the +y side", 0, -(2 * h2 + g0) - 10, 1, -1, 0, m - 10, a, 90},
        {"small face past the -y side", 0, 2 * h1 + g0 + 10, 1, -1, 0, m - 10, -a, 270},
        {"small face onto face 2", 0, -g0 - 5, 0, 2, h2 - 5, 0, 0, 0},
        {"small face onto face 1", 0, g0 + 5, 0, 1, h1 - 5, 0, 0, 0},
        {"face 2 onto the small face", 2, h2 + 5, 0, 0, 5 - g0, 0, 0, 0},
        {"face 2 across onto face 1", 2, b + h2 + 5, 0, 1, h1 - 5, 0, 0, 0},
        {"face 1 off its collar edge", 1, -h1 - 5, 1, -1, 0, m - 5, -a, 270},
        {"on its face", 0, 10, 0, 0, 10, 0, 0, 0},
        {"faces 3 and 4 never move", 3, 1e6, 0, 3, 1e6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WrapOutletOffset changes face, offset and angle in place, so it works on copies of the
        // case's start values.
        int32_t face = c.face;
        double offset = c.offset, angle = 0;
        Point3D at;
        EXPECT_EQ(c.answer, box->WrapOutletOffset(face, at, offset, angle));
        EXPECT_EQ(c.newFace, face);
        if (c.answer == 1) {
            EXPECT_NEAR(c.x, at.x, 1e-9);
            EXPECT_NEAR(c.y, at.y, 1e-9);
            EXPECT_EQ(c.angle, angle);
        } else {
            EXPECT_NEAR(c.newOffset, offset, 1e-9);
        }
    }
    // In the model the carried outlet stands out of the +y collar wall.
    box->AddOutlet(0);
    // The fourth dim of an outlet's group is its offset. This is the value of the first case
    // above, so the outlet must end at x = m - 10 on the +y wall.
    box->SetInputDimValue(PlenumBox::DimFirstOutlet + 3, -(2 * h2 + g0) - 10);
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    ModelCheckInput modelInput;
    modelInput.declaredEnds = box->endCodes.Count();
    ModelCheckResult result;
    CheckModel(*model, modelInput, result);
    EXPECT_EQ(0, result.nonFinite);
    EXPECT_TRUE(result.endsMatch);
    const CADEndInfo3D* end = model->GetEndInfo(box->endLayout.endBase);
    ASSERT_NE(nullptr, end);
    // The sixth dim of the group is how far the outlet stands out from the wall at y = a.
    EXPECT_NEAR(a + box->GetDimValue(PlenumBox::DimFirstOutlet + 5), end->GetPosition().y, 1e-6);
    EXPECT_NEAR(m - 10, end->GetPosition().x, 1e-6);
}

} // namespace

namespace {

// The seam allowance at the ends of each seam edge is cut at the seam angle;
// seamed collar edges take over the ends next to the collar.
TEST(PlenumBox, SeamEdgesCarryTheirCutAngles)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<PbSetting> settings;
        int32_t piece, marks;
    };
    // Options are given by number: 2 splits the box, 5 seams the collar edges and 10 turns on its
    // own notches, while dim 8 is the spigot. For the -z side the marks add up as 4 for the
    // collar's outer edge and the small edge, 1 for the collar's side and 4 for the sloping edges,
    // 9 in all; own notches replace 4 of them.
    const Case cases[] = {
        {"wrapped", {}, 0, 12},
        {"wrapped, seamed collar edges", {{5, 1, true}}, 0, 8},
        {"split: the small face", {{2, 1, true}}, 0, 8},
        // Its two seam edges and the spigot's wall: both ends each.
        {"split: a width side", {{2, 1, true}}, 1, 6},
        {"split: a width side with a spigot", {{2, 1, true}, {8, 40, false}}, 1, 10},
        {"split: a width side, seamed collar edges", {{2, 1, true}, {5, 1, true}, {8, 40, false}},
         1, 8},
        // The -z side: the collar's outer edge and small edge at both ends,
        // the collar's side, both sloping edges at both ends; its own notches
        // take the place of the marks next to the small edge.
        {"the -z side", {}, 1, 9},
        {"the -z side, own notches", {{10, 1, true}}, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(926);
        item.GetItem()->RebuildEnds();
        PlenumBox* box = PbBox(item);
        ASSERT_NE(nullptr, box);
        box->SetInputDimValue(PlenumBox::DimLength, 400);
        PbApply(box, c.settings);
        box->Develop();
        ASSERT_GT(box->parts->Count(), c.piece);
        // Half the notch angle is taken from a right angle, so a notch angle of 90 gives a cut
        // angle of 45.
        EXPECT_NEAR(90 - box->notchAngleB / 2, box->seamCutAngle, 1e-9);
        int32_t marks = 0;
        Island* outline = box->parts->At(c.piece)->IslandAt(0);
        for (int32_t i = 0; i < outline->sections.Count(); ++i) {
            Section* section = outline->sections.At(i);
            for (int32_t j = 0; j < section->Count(); ++j) {
                // Sections hold elements of several classes; the others give null here and are
                // passed over. Marks of types 256 and 512 are the ones that must carry the seam
                // cut angle, and they are compared without a tolerance.
                auto* mark = dynamic_cast<ReferencePointDef*>(section->ElementAt(j));
                if (mark && (mark->type == 256 || mark->type == 512)) {
                    EXPECT_EQ(box->seamCutAngle, mark->value);
                    ++marks;
                }
            }
        }
        EXPECT_EQ(c.marks, marks);
    }
}

} // namespace
