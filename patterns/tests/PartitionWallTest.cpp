#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/walls/PartitionWall.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

PartitionWall* PwOf(BenchItem& item)
{
    return dynamic_cast<PartitionWall*>(item.GetPattern());
}

struct PwSetting
{
    int32_t index;
    double value;
    bool option;
};

void PwApply(Pattern* p, const std::vector<PwSetting>& settings)
{
    for (const PwSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->GetDimValue(s.index) = s.value;
    }
}

// Opening k's four dims and closer bits.
void PwSetOpening(PartitionWall* wall, int32_t k, double w, double h, double x, double y,
                  int32_t closers = 0)
{
    const int32_t d = PartitionWall::FirstOpeningDim + 4 * k;
    wall->GetDimValue(d) = w;
    wall->GetDimValue(d + 1) = h;
    wall->GetDimValue(d + 2) = x;
    wall->GetDimValue(d + 3) = y;
    wall->GetOptionValue(PartitionWall::FirstOpeningOption + 2 * k + 1) = closers;
}

int32_t PwFacesWithTag(const Pattern3D& model, int32_t tag)
{
    int32_t n = 0;
    for (int32_t i = 0; i < model.Faces().Count(); ++i)
        if (const Facet3D* f = model.Faces().Items()[i])
            if (int32_t((f->GetFlags() >> Facet3D::AttributeShift) & 0xFFF) == tag)
                ++n;
    return n;
}

// Every inner contour lies within the outer one's bounds.
std::string PwHolesOutside(Part& part)
{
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
        if (!(box.MinX() >= outer.MinX() - 1e-9 && box.MaxX() <= outer.MaxX() + 1e-9 &&
              box.MinY() >= outer.MinY() - 1e-9 && box.MaxY() <= outer.MaxY() + 1e-9))
            out += "hole " + std::to_string(j) + " outside\n";
    }
    return out;
}

} // namespace

TEST(PartitionWall, NewWallAndDoorSetSetUpToTheCurrentVersion)
{
    BenchDatabase database;
    BenchItem wallItem(1107);
    PartitionWall* wall = PwOf(wallItem);
    ASSERT_NE(nullptr, wall);
    EXPECT_EQ(PartitionWall::CurrentVersion, wall->paramVersion);
    EXPECT_EQ(22, wall->GetDimCount());
    EXPECT_EQ(17, wall->GetOptionCount());
    EXPECT_EQ(0, wall->OpeningCount());
    wall->Calculate(0);
    // Dims 0 and 1 are equal, so the finish height is on its choice.
    EXPECT_EQ(PatternDim::ChoiceBase, wall->GetDimValue(1));
    EXPECT_EQ(250, wall->finishHeight);
    for (int32_t i = 9; i <= 12; ++i) {
        EXPECT_EQ(PatternOption::KindPlain, wall->GetOption(i)->kind) << i;
        EXPECT_EQ(0, wall->GetOptionValue(i)) << i;
    }
    for (int32_t i = 17; i <= 20; ++i)
        EXPECT_FALSE(wall->IsDimUsed(i)) << i;
    VokText caption;
    EXPECT_TRUE(wall->GetCaption(caption));
    EXPECT_FALSE(wall->GetSecondCaption(caption)) << "no opening to remove";
    EXPECT_EQ("", wallItem.RoundTrip());

    BenchItem doorItem(1135);
    PartitionWall* door = PwOf(doorItem);
    ASSERT_NE(nullptr, door);
    EXPECT_EQ(125, door->GetDimValue(2));
    ASSERT_EQ(1, door->OpeningCount());
    EXPECT_EQ(PatternDim::ChoiceBase, door->GetDimValue(22));
    EXPECT_EQ(PatternDim::ChoiceBase, door->GetDimValue(23));
    EXPECT_EQ(PatternDim::ChoiceBase + 1, door->GetDimValue(25)) << "three quarters up";
    EXPECT_FALSE(door->GetCaption(caption));
    EXPECT_FALSE(door->GetSecondCaption(caption));
    door->Develop();
    EXPECT_EQ(0, door->GetPartCount());
    EXPECT_EQ("", doorItem.RoundTrip());
}

TEST(PartitionWall, CalculationResolvesChoicesAnglesAndOpenings)
{
    BenchDatabase database;
    BenchItem item(1107);
    PartitionWall* wall = PwOf(item);
    ASSERT_NE(nullptr, wall);
    // The angle choices refer to the base angle; angles reduce modulo 90.
    PwApply(wall, {{6, 30, false}, {7, PatternDim::ChoiceBase + 1, false}, {8, 100, false}});
    EXPECT_EQ(-1, wall->CheckDims(0));
    EXPECT_EQ(-30, wall->startAngle);
    EXPECT_NEAR(10, wall->finishAngle, 1e-12);
    // A lying wall ignores its end angles.
    wall->GetOptionValue(0) = 1;
    wall->Calculate(0);
    EXPECT_EQ(0, wall->startAngle);
    EXPECT_TRUE(wall->IsDimFixed(7));
    wall->GetOptionValue(0) = 0;
    PwApply(wall, {{6, 0, false}, {7, 0, false}, {8, 0, false}});

    // An opening 100 from the finish end of a 500-long wall.
    wall->AddOpening();
    PwSetOpening(wall, 0, 100, 50, 100, 60);
    wall->GetOptionValue(PartitionWall::FirstOpeningOption) = 1;
    wall->Calculate(0);
    Rect2D* r = wall->GetOpeningRect(0);
    ASSERT_NE(nullptr, r);
    EXPECT_NEAR(-150, r->cx, 1e-9);
    EXPECT_NEAR(60, r->cy, 1e-9);
    delete r;
    // Positions by choice: at the start end, at the top.
    PwSetOpening(wall, 0, 100, 50, PatternDim::ChoiceBase + 1, PatternDim::ChoiceBase + 1);
    r = wall->GetOpeningRect(0);
    ASSERT_NE(nullptr, r);
    EXPECT_NEAR(250, r->x1, 1e-9);
    EXPECT_NEAR(250, r->y1, 1e-9);
    EXPECT_TRUE(wall->openingAtStart);
    delete r;
    // No rectangle for an opening without size.
    PwSetOpening(wall, 0, 0, 50, 100, 60);
    EXPECT_EQ(nullptr, wall->GetOpeningRect(0));
}

TEST(PartitionWall, DoorSetFrameAndHandleSizes)
{
    BenchDatabase database;
    BenchItem item(1135);
    PartitionWall* door = PwOf(item);
    ASSERT_NE(nullptr, door);
    PwApply(door, {{9, 10, false}, {4, 0, true}, {9, 1, true}});
    door->Calculate(0);
    EXPECT_EQ(145, door->length);
    EXPECT_NEAR(14.5, door->handleWidth, 1e-12);
}

// Bad dims give the index the pattern base turns into the dim's message.
TEST(PartitionWall, BadDimsAreReportedByTheirDim)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        std::vector<PwSetting> settings;
        int32_t expected;
        const char* why;
    };
    const Case cases[] = {
        {1107, {}, -1, "defaults"},
        {1107, {{0, 0, false}}, 0, "no start height"},
        {1107, {{1, -5, false}}, 1, "negative finish height"},
        {1107, {{2, 0, false}}, 2, "no length"},
        {1107, {{3, 0, false}}, 3, "no thickness"},
        {1107, {{4, 0, false}}, 4, "no second skin thickness"},
        {1107, {{5, -1, false}}, 5, "negative gap"},
        {1107, {{3, 100, false}, {7, 45, false}, {8, -45, false}, {2, 150, false}}, 2,
         "end cuts that cross"},
        {1107, {{3, 100, false}, {7, 45, false}, {8, -45, false}, {2, 250, false}}, -1,
         "end cuts that leave a body"},
        {1107, {{3, 1e-9, false}, {7, 89.9999, false}}, -1, "steep cut on a thin wall"},
        {1135, {}, -1, "door set defaults"},
        {1135, {{0, 10, false}, {10, 10, false}}, 10, "frame head as high as the door"},
        {1135, {{9, 70, false}}, 9, "frame sides meet"},
        {1135, {{11, 5, false}}, 11, "frame shallower than the leaf"},
        {1135, {{23, 300, false}}, 25, "panel zone up to the leaf's top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BenchItem item(c.number);
        PartitionWall* wall = PwOf(item);
        ASSERT_NE(nullptr, wall);
        PwApply(wall, c.settings);
        EXPECT_EQ(c.expected, wall->CheckDims(0));
        // Whatever the dims, the parts and the model have finite coordinates.
        wall->Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(wall->parts)));
        Pattern3D* model = item.Build3D();
        if (model) {
            ModelCheckInput input;
            ModelCheckResult result;
            CheckModel(*model, input, result);
            EXPECT_EQ(0, result.nonFinite);
        }
    }
}

TEST(PartitionWall, BodyFacesFollowTheOpenings)
{
    BenchDatabase database;
    BenchItem item(1107);
    PartitionWall* wall = PwOf(item);
    ASSERT_NE(nullptr, wall);
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(6, model->Faces().Count()) << "front, back and four sides";
    const double slab = 2 * 500 * 250 + 2 * 500 * 10 + 2 * 250 * 10;
    EXPECT_NEAR(slab, ModelSurfaceArea(*model), 1e-6);

    // One opening in the middle: its area leaves both faces, its reveals come.
    wall->AddOpening();
    PwSetOpening(wall, 0, 100, 50, PatternDim::ChoiceBase, PatternDim::ChoiceBase);
    model = item.Build3D();
    ASSERT_NE(nullptr, model);
    EXPECT_NEAR(slab - 2 * 100 * 50 + 2 * (100 + 50) * 10, ModelSurfaceArea(*model), 1e-6);

    // Wider than the wall: cut to the wall's length, two pieces joined by
    // nothing; no face reaches beyond the ends.
    PwSetOpening(wall, 0, 900, 50, PatternDim::ChoiceBase, PatternDim::ChoiceBase);
    model = item.Build3D();
    ASSERT_NE(nullptr, model);
    Point3D lo, hi, mid;
    model->GetBounds(lo, hi, mid, nullptr);
    EXPECT_NEAR(500, hi.x - lo.x, 1e-6);
    EXPECT_NEAR(slab - 2 * 500 * 50 - 2 * 50 * 10 + 2 * 500 * 10, ModelSurfaceArea(*model), 1e-6);

    // Two overlapping openings cut their union.
    PwSetOpening(wall, 0, 100, 50, 200, 100);
    wall->AddOpening();
    PwSetOpening(wall, 1, 100, 50, 250, 100);
    model = item.Build3D();
    ASSERT_NE(nullptr, model);
    EXPECT_NEAR(slab - 2 * 150 * 50 + 2 * (150 + 50) * 10, ModelSurfaceArea(*model), 1e-6);
}

TEST(PartitionWall, SlopedTopAndLyingWall)
{
    BenchDatabase database;
    BenchItem item(1107);
    PartitionWall* wall = PwOf(item);
    ASSERT_NE(nullptr, wall);
    PwApply(wall, {{1, 150, false}});
    wall->AddOpening();
    // Its top would cross the slope: it is not cut.
    PwSetOpening(wall, 0, 100, 50, 250, 180);
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(6, model->Faces().Count());
    // Below the slope it is cut.
    PwSetOpening(wall, 0, 100, 50, 250, 60);
    model = item.Build3D();
    ASSERT_NE(nullptr, model);
    EXPECT_GT(model->Faces().Count(), 6);
    // Standing, the height runs along z; lying, the wall is turned once more.
    Point3D lo, hi, mid;
    model->GetBounds(lo, hi, mid, nullptr);
    // (the length dimension stands 0.00001 below the base)
    EXPECT_NEAR(250, hi.z - lo.z, 1e-4);
    wall->GetOptionValue(0) = 1;
    model = item.Build3D();
    ASSERT_NE(nullptr, model);
    model->GetBounds(lo, hi, mid, nullptr);
    EXPECT_NEAR(10, hi.z - lo.z, 1e-6);
    EXPECT_NEAR(250, hi.y - lo.y, 1e-4);
}

TEST(PartitionWall, DoubleWallClosesTheCavityOnTheChosenSides)
{
    BenchDatabase database;
    BenchItem item(1107);
    PartitionWall* wall = PwOf(item);
    ASSERT_NE(nullptr, wall);
    item.GetItem()->doubleWall = 1;
    wall->AddOpening();
    PwSetOpening(wall, 0, 100, 50, PatternDim::ChoiceBase, PatternDim::ChoiceBase, 13);
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    // Closers carry no segment tag; 13: top and both sides, no bottom.
    EXPECT_EQ(3, PwFacesWithTag(*model, 0));
    ModelCheckInput input;
    input.declaredEnds = wall->endCodes.Count();
    ModelCheckResult result;
    CheckModel(*model, input, result);
    EXPECT_EQ(0, result.nonFinite);
    EXPECT_TRUE(result.endsMatch);
    // Both skins and the gap span the depth.
    Point3D lo, hi, mid;
    model->GetBounds(lo, hi, mid, nullptr);
    EXPECT_NEAR(10 + 5 + 5, hi.y - lo.y, 1e-6);
}

TEST(PartitionWall, OpeningsAreAddedRemovedAndReused)
{
    BenchDatabase database;
    BenchItem item(1107);
    PartitionWall* wall = PwOf(item);
    ASSERT_NE(nullptr, wall);
    for (int32_t k = 0; k < 3; ++k) {
        wall->EditOptions(nullptr);
        PwSetOpening(wall, k, 10 + k, 20, 100 * (k + 1), 60);
    }
    EXPECT_EQ(3, wall->OpeningCount());
    EXPECT_EQ(22 + 12, wall->GetDimCount());
    EXPECT_EQ(17 + 6, wall->GetOptionCount());
    EXPECT_EQ(3, wall->GetDim(30)->group);
    ASSERT_TRUE(wall->RemoveOpening(0));
    EXPECT_FALSE(wall->RemoveOpening(5));
    EXPECT_EQ(2, wall->OpeningCount());
    EXPECT_EQ(11, wall->GetDimValue(22));
    EXPECT_EQ(12, wall->GetDimValue(26));
    EXPECT_EQ(34, wall->GetDimCount()) << "the third opening's dims stay";
    wall->Calculate(0);
    EXPECT_TRUE(wall->IsDimFixed(30));
    // Added again, they take their defaults and input once more.
    wall->AddOpening();
    EXPECT_EQ(34, wall->GetDimCount());
    EXPECT_EQ(100, wall->GetDimValue(30));
    EXPECT_EQ(PatternDim::ChoiceBase, wall->GetDimValue(32));
    EXPECT_TRUE(wall->IsDimInput(30));
    // The chooser of the second button removes the one picked.
    PartitionWall::chooseOpening = [](Window*, int32_t count, int32_t& chosen) {
        chosen = count - 1;
        return true;
    };
    wall->RunSecondAction(nullptr);
    PartitionWall::chooseOpening = nullptr;
    EXPECT_EQ(2, wall->OpeningCount());
    EXPECT_EQ("", item.RoundTrip());

    // A full wall offers no further opening.
    for (int32_t k = wall->OpeningCount(); k < PartitionWall::MaxOpenings; ++k)
        wall->AddOpening();
    EXPECT_EQ(PartitionWall::MaxOpenings, wall->OpeningCount());
    VokText caption;
    EXPECT_FALSE(wall->GetCaption(caption));
    wall->EditOptions(nullptr);
    EXPECT_EQ(PartitionWall::MaxOpenings, wall->OpeningCount());
}

// A count read from a file never names openings the wall does not hold.
TEST(PartitionWall, StoredOpeningCountIsBounded)
{
    BenchDatabase database;
    BenchItem item(1107);
    PartitionWall* wall = PwOf(item);
    ASSERT_NE(nullptr, wall);
    wall->AddOpening();
    for (int32_t stored : {1000000, -7, 2}) {
        SCOPED_TRACE(stored);
        wall->endGroupCounts.At(0) = stored;
        EXPECT_GE(wall->OpeningCount(), 0);
        EXPECT_LE(wall->OpeningCount(), 1);
        EXPECT_EQ(-1, wall->CheckDims(0));
        EXPECT_NE(nullptr, item.Build3D());
        wall->Develop();
        EXPECT_EQ(1, wall->GetPartCount());
    }
}

TEST(PartitionWall, DevelopsItsElevationWithTheOpeningsInside)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<PwSetting> dims;
        std::vector<std::vector<double>> openings;   // w, h, x, y
        int32_t islands;
    };
    const double centre = PatternDim::ChoiceBase;
    const Case cases[] = {
        {"plain", {}, {}, 1},
        {"two holes", {}, {{100, 50, 100, 120}, {80, 40, 350, 120}}, 3},
        {"sloped top", {{1, 150, false}}, {{60, 40, 100, 60}}, 2},
        {"door at the bottom", {}, {{90, 200, 250, centre + 2}}, 1},
        {"overlapping doors", {}, {{90, 200, 200, centre + 2}, {90, 150, 250, centre + 2}}, 1},
        {"beyond the ends", {}, {{900, 50, centre, 120}}, 2},
        {"outside the wall", {}, {{50, 50, 2000, 120}}, 1},
        {"above the top", {}, {{50, 80, 250, 280}}, 2},
        {"small", {{0, 10, false}, {1, 10, false}, {2, 20, false}}, {{5, 2, 10, 5}}, 2},
        {"large", {{0, 30000, false}, {1, 30000, false}, {2, 90000, false}},
         {{1000, 2000, 45000, 15000}}, 2},
        {"long and low", {{0, 1, false}, {1, 1, false}, {2, 100000, false}}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(1107);
        PartitionWall* wall = PwOf(item);
        ASSERT_NE(nullptr, wall);
        PwApply(wall, c.dims);
        for (size_t k = 0; k < c.openings.size(); ++k) {
            wall->AddOpening();
            const std::vector<double>& o = c.openings[k];
            PwSetOpening(wall, int32_t(k), o[0], o[1], o[2], o[3]);
        }
        ASSERT_EQ(-1, wall->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = wall->ElevationArea();
        input.facetError = 1e-9;
        EXPECT_EQ("", FaultText(CheckDevelopment(*wall, input)));
        ASSERT_EQ(1, wall->GetPartCount());
        Part* part = wall->GetPart(0);
        EXPECT_EQ(c.islands, part->Count());
        EXPECT_EQ("", PwHolesOutside(*part));
        EXPECT_EQ("", item.RoundTrip());
        std::string picture = std::string("walls_") + c.name + ".png";
        for (char& ch : picture)
            if (ch == ' ')
                ch = '_';
        EXPECT_TRUE(WritePartsPicture(wall->parts, picture.c_str()));
    }
}

// A wall stored at the first parameter version: nine dims, then four per
// opening, three options, then one per opening. Every later step inserts
// its dims and options before the openings', which keep their values.
TEST(PartitionWall, FirstVersionWallGainsTheLaterParametersAndKeepsItsOpenings)
{
    BenchDatabase database;
    PartitionWall* wall = new PartitionWall(1107);
    while (wall->GetDimCount() > 9)
        wall->RemoveDim(9, false);
    while (wall->GetOptionCount() > 3)
        wall->RemoveOption(3, false);
    const double values[2][4] = {{120, 60, 100, 80}, {90, 40, 300, 150}};
    for (int32_t k = 0; k < 2; ++k) {
        for (int32_t j = 0; j < 4; ++j)
            wall->AddDim(new PatternDim(9 + 4 * k + j, values[k][j], 50, PatternDim::UnitLength), k + 1);
        static const int32_t ends[] = {7092, 7093, -1};
        wall->AddOption(new PatternSelectOption(3 + k, k, 7095, ends), k + 1);
    }
    wall->endGroupCounts.At(0) = 2;
    wall->paramVersion = 1;
    BenchItem item(wall);
    EXPECT_EQ(PartitionWall::CurrentVersion, wall->paramVersion);
    ASSERT_EQ(30, wall->GetDimCount());
    ASSERT_EQ(21, wall->GetOptionCount());
    EXPECT_EQ(2, wall->OpeningCount());
    for (int32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        for (int32_t j = 0; j < 4; ++j)
            EXPECT_EQ(values[k][j], wall->GetDimValue(22 + 4 * k + j)) << j;
        EXPECT_EQ(k, wall->GetOptionValue(17 + 2 * k)) << "measured from";
        EXPECT_EQ(7095, wall->GetOption(17 + 2 * k)->captionTextId);
        EXPECT_EQ(8310, wall->GetOption(18 + 2 * k)->captionTextId) << "its closers";
        EXPECT_EQ(0, wall->GetOptionValue(18 + 2 * k));
    }
    EXPECT_EQ(7503, wall->GetOption(3)->captionTextId);
    EXPECT_EQ(186, wall->GetOption(15)->captionTextId);
    EXPECT_EQ(-1, wall->CheckDims(0));
    Rect2D* r = wall->GetOpeningRect(1);
    ASSERT_NE(nullptr, r);
    EXPECT_NEAR(250 - (500 - 300), r->cx, 1e-9) << "measured from the finish end";
    delete r;
}

// A door set standing against a wall, found through the two items' axes,
// becomes an opening measured from the wall's start end.
TEST(PartitionWall, DoorSetItemPlacedAgainstTheWallIsTakenIn)
{
    BenchDatabase database;
    BenchItem wallItem(1107);
    PartitionWall* wall = PwOf(wallItem);
    ASSERT_NE(nullptr, wall);
    PwApply(wall, {{0, 2500, false}, {1, 2500, false}, {2, 3000, false}});
    Matrix3D wallAxes;
    wallAxes.SetOrigin(Point3D(10000, 0, 0));
    wallItem.GetItem()->SetTransform(wallAxes);
    BenchItem doorItem(1135);
    Matrix3D doorAxes;
    doorAxes.SetOrigin(Point3D(10000 - 1500 + 700, 0, 0));
    doorItem.GetItem()->SetTransform(doorAxes);
    EXPECT_TRUE(wall->ApplyJoin(doorItem.GetItem(), 1));
    EXPECT_EQ(0, wall->OpeningCount());
    EXPECT_FALSE(wall->ApplyJoin(doorItem.GetItem(), 2));
    ASSERT_EQ(1, wall->OpeningCount());
    EXPECT_NEAR(125, wall->GetDimValue(22), 1e-9);
    EXPECT_NEAR(250, wall->GetDimValue(23), 1e-9);
    EXPECT_NEAR(700, wall->GetDimValue(24), 1e-9);
    EXPECT_NEAR(125, wall->GetDimValue(25), 1e-9);
    Rect2D* r = wall->GetOpeningRect(0);
    ASSERT_NE(nullptr, r);
    EXPECT_NEAR(0, r->y0, 1e-9) << "on the wall's base";
    delete r;
    // Other kinds of item and other modes take nothing in.
    EXPECT_FALSE(wall->ApplyJoin(wallItem.GetItem(), 2));
    EXPECT_FALSE(wall->ApplyJoin(doorItem.GetItem(), 3));
    EXPECT_EQ(1, wall->OpeningCount());
    wall->Develop();
    ASSERT_EQ(1, wall->GetPartCount());
    EXPECT_EQ(1, wall->GetPart(0)->Count()) << "a notch in the base, not a hole";
}

// The top above an opening is three faces in a row; where they meet no line
// is drawn across the thickness, while the wall's own ends keep theirs.
TEST(PartitionWall, FacesThatContinueEachOtherShowNoLineBetween)
{
    BenchDatabase database;
    BenchItem item(1107);
    PartitionWall* wall = PwOf(item);
    ASSERT_NE(nullptr, wall);
    wall->AddOpening();
    PwSetOpening(wall, 0, 100, 50, PatternDim::ChoiceBase, PatternDim::ChoiceBase);
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    int32_t tops = 0, hidden = 0;
    for (int32_t i = 0; i < model->Faces().Count(); ++i) {
        const Facet3D* f = model->Faces().Items()[i];
        if (int32_t((f->GetFlags() >> Facet3D::AttributeShift) & 0xFFF) != 5)
            continue;
        ++tops;
        const uint32_t edges = (f->GetFlags() >> Facet3D::Edges1Shift) & 15;
        hidden += ((edges & 1) == 0) + ((edges & 4) == 0);
    }
    // Three along the wall's top and one over the opening (its reveal top is
    // the cell below it).
    EXPECT_EQ(4, tops);
    EXPECT_EQ(4, hidden) << "two joints on the wall's top, each seen from both faces";
}

// A full wall of a hundred openings still builds and develops promptly and
// soundly: the body's cells and faces grow with the openings, not beyond.
TEST(PartitionWall, HundredOpeningsBuildAndDevelop)
{
    BenchDatabase database;
    BenchItem item(1107);
    PartitionWall* wall = PwOf(item);
    ASSERT_NE(nullptr, wall);
    PwApply(wall, {{0, 2000, false}, {1, 2000, false}, {2, 4000, false}, {3, 100, false}});
    for (int32_t k = 0; k < PartitionWall::MaxOpenings; ++k) {
        wall->AddOpening();
        PwSetOpening(wall, k, 150, 80, 200 + 400 * (k % 10), 150 + 180 * (k / 10));
    }
    ASSERT_EQ(-1, wall->CheckDims(0));
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    const double slab = 2 * 4000 * 2000 + 2 * (4000 + 2000) * 100;
    const double cut = 100 * (2 * 150 * 80 - 2 * (150 + 80) * 100);
    EXPECT_NEAR(slab - cut, ModelSurfaceArea(*model), 1e-3);
    DevelopmentCheckInput input;
    input.surfaceArea = wall->ElevationArea();
    input.facetError = 1e-9;
    EXPECT_EQ("", FaultText(CheckDevelopment(*wall, input)));
    EXPECT_EQ(101, wall->GetPart(0)->Count());
}

// Openings nested like stairs, each wider and lower than the last: every
// column of the body holds many stretches, the most cells a wall can have.
TEST(PartitionWall, NestedOpeningsMakeTheMostCellsAndStillBuild)
{
    BenchDatabase database;
    BenchItem item(1107);
    PartitionWall* wall = PwOf(item);
    ASSERT_NE(nullptr, wall);
    PwApply(wall, {{0, 5000, false}, {1, 5000, false}, {2, 5000, false}});
    for (int32_t k = 0; k < PartitionWall::MaxOpenings; ++k) {
        wall->AddOpening();
        PwSetOpening(wall, k, 4800 - 40 * k, 20, PatternDim::ChoiceBase, 100 + 48 * k);
    }
    ASSERT_EQ(-1, wall->CheckDims(0));
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    double cut = 0;
    for (int32_t k = 0; k < PartitionWall::MaxOpenings; ++k)
        cut += 2 * (4800 - 40 * k) * 20 - 2 * (4800 - 40 * k + 20) * 10;
    EXPECT_NEAR(2 * 5000 * 5000 + 4 * 5000 * 10 - cut, ModelSurfaceArea(*model), 1e-2);
}

// End cuts on a double wall: the second skin is cut back to the cuts and its
// openings against the ends follow it; every case builds a finite model
// with its seven marks.
TEST(PartitionWall, DoubleWallWithEndCutsBuildsBothSkins)
{
    BenchDatabase database;
    struct Case
    {
        double start, finish, finishHeight;
        int32_t closers;   // a cut that shortens the second skin drops the end's closer
        const char* why;
    };
    const Case cases[] = {
        {0, 0, 250, 4, "square ends"},
        {30, 0, 250, 3, "start cut"},
        {-30, 20, 250, 4, "both cut"},
        {45, -45, 150, 3, "cuts and a sloped top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BenchItem item(1107);
        PartitionWall* wall = PwOf(item);
        ASSERT_NE(nullptr, wall);
        item.GetItem()->doubleWall = 1;
        wall->SetUpConnectors();
        PwApply(wall, {{7, c.start, false}, {8, c.finish, false}, {1, c.finishHeight, false}});
        wall->AddOpening();
        PwSetOpening(wall, 0, 80, 60, PatternDim::ChoiceBase + 1, 60, 15);
        ASSERT_EQ(-1, wall->CheckDims(0));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput input;
        input.declaredEnds = wall->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, input, result);
        EXPECT_EQ(7, input.declaredEnds);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        // Both skins' fronts and backs: four face tags of 1 and 2 each skin.
        EXPECT_GE(PwFacesWithTag(*model, 1), 2 * 2);
        EXPECT_EQ(c.closers, PwFacesWithTag(*model, 0));
    }
}

// The take-off sets sizes by role: a wall's height goes to both end
// heights (a locked one keeps its value and the answer is no), its
// thickness by role 1; a door set's width and height.
TEST(PartitionWall, SizesSetByRole)
{
    BenchDatabase database;
    BenchItem wallItem(1107);
    PartitionWall* wall = PwOf(wallItem);
    ASSERT_NE(nullptr, wall);
    EXPECT_TRUE(wall->SetSizeByRole(0, 300, 0, 1));
    EXPECT_EQ(300, wall->GetDimValue(0));
    EXPECT_EQ(300, wall->GetDimValue(1));
    wall->GetDim(0)->lockInfo.locked = 1;
    EXPECT_FALSE(wall->SetSizeByRole(0, 320, 0, 1));
    EXPECT_EQ(300, wall->GetDimValue(0));
    EXPECT_EQ(320, wall->GetDimValue(1));
    EXPECT_TRUE(wall->SetSizeByRole(1, 12, 0, 1));
    EXPECT_EQ(12, wall->GetDimValue(3));
    EXPECT_FALSE(wall->SetSizeByRole(0, 400, 1, 1)) << "flagged";
    EXPECT_FALSE(wall->SetSizeByRole(2, 400, 0, 1)) << "no such role";
    double w = -1, h = -1;
    wall->GetOpeningSize(0, &w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);

    BenchItem doorItem(1135);
    PartitionWall* door = PwOf(doorItem);
    ASSERT_NE(nullptr, door);
    EXPECT_TRUE(door->SetSizeByRole(0, 90, 0, 1));
    EXPECT_TRUE(door->SetSizeByRole(1, 210, 0, 1));
    door->GetOpeningSize(0, &w, &h);
    EXPECT_EQ(90, w);
    EXPECT_EQ(210, h);
}

// The options that change how the wall is built: each gives a valid wall
// whose parts, model and marks are sound and which streams back equal.
TEST(PartitionWall, EveryConstructionOptionBuildsSoundly)
{
    BenchDatabase database;
    struct Case
    {
        std::vector<PwSetting> settings;
        bool twin;
        const char* why;
    };
    const Case cases[] = {
        {{}, false, "standing"},
        {{{0, 1, true}}, false, "lying"},
        {{{2, 1, true}}, false, "marked at the start end"},
        {{{2, 3, true}}, false, "marked half way up"},
        {{{16, 1, true}}, false, "placed from its start end"},
        {{{14, 40, true}}, false, "side marks at a height"},
        {{{6, 30, false}, {7, PatternDim::ChoiceBase, false}, {8, PatternDim::ChoiceBase + 1, false}},
         false, "end cuts by the base angle"},
        {{}, true, "double"},
        {{{13, 1, true}, {1, 1, true}, {15, 1, true}}, true, "double, marked on the second skin"},
        {{{13, 2, true}, {4, 20, false}, {5, 0, false}}, true, "double, no cavity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BenchItem item(1107);
        PartitionWall* wall = PwOf(item);
        ASSERT_NE(nullptr, wall);
        if (c.twin)
            item.GetItem()->doubleWall = 1;
        wall->SetUpConnectors();
        wall->AddOpening();
        PwSetOpening(wall, 0, 100, 60, 150, 100, 15);
        PwApply(wall, c.settings);
        ASSERT_EQ(-1, wall->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = wall->ElevationArea();
        EXPECT_EQ("", FaultText(CheckDevelopment(*wall, input)));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput check;
        check.declaredEnds = wall->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, check, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// A door set stored at the first version, with its one opening placed by
// the wall's position codes: set up, the opening takes the door set's own
// choices, its codes mapped onto them, and its height becomes 200.
TEST(PartitionWall, FirstVersionDoorSetMapsItsOpeningOntoTheDoorChoices)
{
    BenchDatabase database;
    PartitionWall* door = new PartitionWall(1135);
    while (door->GetDimCount() > 9)
        door->RemoveDim(9, false);
    while (door->GetOptionCount() > 3)
        door->RemoveOption(3, false);
    const double values[4] = {80, 120, PatternDim::ChoiceBase + 2, PatternDim::ChoiceBase + 3};
    for (int32_t j = 0; j < 4; ++j)
        door->AddDim(new PatternDim(9 + j, values[j], 50, PatternDim::UnitLength), 0);
    static const int32_t ends[] = {7092, 7093, -1};
    door->AddOption(new PatternSelectOption(3, 0, 7495, ends), 1);
    door->endGroupCounts.At(0) = 1;
    door->paramVersion = 1;
    BenchItem item(door);
    EXPECT_EQ(PartitionWall::CurrentVersion, door->paramVersion);
    ASSERT_EQ(1, door->OpeningCount());
    EXPECT_EQ(80, door->GetDimValue(22));
    EXPECT_EQ(200, door->GetDimValue(23));
    EXPECT_EQ(PatternDim::ChoiceBase, door->GetDimValue(24)) << "capped to the one choice";
    EXPECT_EQ(PatternDim::ChoiceBase + 1, door->GetDimValue(25)) << "three quarters up";
    EXPECT_EQ(2, door->GetDim(25)->choices.Count());
    // 200 high and centred three quarters up, the panel zone passes the
    // top of a 250 door; on a taller door it fits.
    EXPECT_EQ(25, door->CheckDims(0));
    door->GetDimValue(0) = 500;
    EXPECT_EQ(-1, door->CheckDims(0));
}
