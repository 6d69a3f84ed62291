/*
 * Develops and models two flat plates, pattern 960 (the support) and 961 (the bracket), and checks
 * their outlines, holes, dim checks and captions. Tests write dims and options through references
 * and run SetUpParameters where an option has to take effect, before CheckDims, Develop or
 * Build3D. Each plate is a single part whose last island is the outline and whose other islands
 * are the holes; the helpers and the expected island counts rely on that order.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/steelwork/PruvoPlates.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct PvSetting
{
    int32_t index;
    double value;
    bool option;
};

// Writes dims and options alike through references and sets nothing up itself. A caller whose
// settings include options has to run SetUpParameters next.
void PvApply(Pattern* p, const std::vector<PvSetting>& settings)
{
    for (const PvSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->GetDimValue(s.index) = s.value;
    }
}

// The hole centres of the part (every island but the last, the outline).
std::vector<Point2D> PvHoleCentres(Part& part)
{
    // The middle of a round hole's bounds is its centre. Centres come out in island order, which
    // the tests use to tell the holes apart.
    std::vector<Point2D> out;
    for (int32_t i = 0; i + 1 < part.Count(); ++i) {
        Box2D box;
        part.IslandAt(i)->GetBounds(box, 0);
        out.push_back(Point2D((box.MinX() + box.MaxX()) / 2, (box.MinY() + box.MaxY()) / 2));
    }
    return out;
}

// Needs a part with at least one island, since the outline is looked up at Count() - 1.
Box2D PvOutlineBox(Part& part)
{
    Box2D box;
    part.IslandAt(part.Count() - 1)->GetBounds(box, 0);
    return box;
}

constexpr double kPvPi = 3.141592653589793;

} // namespace

TEST(PruvoPlates, SupportOutlineAndHolesAtTheirDefaults)
{
    BenchDatabase database;
    BenchItem item(960);
    Pattern* p = item.GetPattern();
    p->Develop();
    EXPECT_FALSE(p->IsDimUsed(12));
    EXPECT_EQ(0, p->GetDim(12)->value);
    ASSERT_EQ(1, p->parts->Count());
    Part& part = *p->parts->At(0);
    const Box2D box = PvOutlineBox(part);
    EXPECT_NEAR(0, box.MinX(), 1e-6);
    EXPECT_NEAR(0, box.MinY(), 1e-6);
    EXPECT_NEAR(960, box.MaxX(), 1e-6);
    EXPECT_NEAR(540, box.MaxY(), 1e-6);
    const std::vector<Point2D> holes = PvHoleCentres(part);
    ASSERT_EQ(2u, holes.size());
    // The two holes lie the same distance from the ends of the 960 long plate: 90, and 960 - 90 =
    // 870.
    EXPECT_NEAR(90, holes[0].X(), 1e-6);
    EXPECT_NEAR(870, holes[1].X(), 1e-6);
    EXPECT_NEAR(10, holes[1].Y(), 1e-6);

    p->GetOptionValue(0) = 1;   // the middle hole, read when set up
    BenchItem middle(960);
    middle.GetPattern()->GetOptionValue(0) = 1;
    middle.GetPattern()->SetUpParameters();
    middle.GetPattern()->Develop();
    const std::vector<Point2D> three = PvHoleCentres(*middle.GetPattern()->parts->At(0));
    // The middle hole comes between the other two in the island order as well, so it is three[1],
    // at (90 + 870) / 2 = 480.
    ASSERT_EQ(3u, three.size());
    EXPECT_NEAR(480, three[1].X(), 1e-6);   // halfway between the others
}

TEST(PruvoPlates, BracketOutlineKeepsItsSizeWithEitherCorner)
{
    BenchDatabase database;
    for (int32_t chamfer = 0; chamfer <= 1; ++chamfer) {
        SCOPED_TRACE(chamfer);
        BenchItem item(961);
        // The cast is not checked at run time and relies on number 961 giving a PruvoBracket.
        PruvoBracket* b = static_cast<PruvoBracket*>(item.GetPattern());
        b->GetOptionValue(0) = chamfer;
        b->SetUpParameters();
        // The corner option decides which dims can be entered: 5 and 8 with the chamfer, 12
        // without it.
        EXPECT_EQ(chamfer == 1, b->IsDimInput(5));
        EXPECT_EQ(chamfer == 1, b->IsDimInput(8));
        EXPECT_EQ(chamfer == 0, b->IsDimInput(12));
        b->Develop();
        Part& part = *b->parts->At(0);
        const Box2D box = PvOutlineBox(part);
        EXPECT_NEAR(0, box.MinX(), 1e-6);
        EXPECT_NEAR(0, box.MinY(), 1e-6);
        EXPECT_NEAR(830, box.MaxX(), 1e-6);
        EXPECT_NEAR(390, box.MaxY(), 1e-6);
        const std::vector<Point2D> holes = PvHoleCentres(part);
        ASSERT_EQ(2u, holes.size());
        EXPECT_NEAR(30, holes[0].Y(), 1e-6);
        EXPECT_NEAR(320, holes[1].Y(), 1e-6);
    }
}

TEST(PruvoPlates, DevelopAndDrawOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<PvSetting> settings;
        int32_t holes;
    };
    // Option numbers differ between the plates: option 0 is the middle hole on the support but the
    // chamfer on the bracket, whose middle hole is option 1. The hole diameter is dim 2 on the
    // support and dim 11 on the bracket, and 0 there leaves the plate without holes.
    const Case cases[] = {
        {"support defaults", 960, {}, 2},
        {"support middle hole", 960, {{0, 1, true}}, 3},
        {"support no holes", 960, {{2, 0, false}}, 0},
        {"support sharp corners", 960, {{1, 0, false}}, 2},
        {"support small", 960, {{0, 60, false}, {1, 1, false}, {3, 10, false}, {4, 10, false},
                                {5, 6, false}, {6, 5, false}, {7, 8, false}, {8, 5, false},
                                {9, 5, false}, {10, 12, false}, {11, 3, false}, {13, 12, false},
                                {14, 3, false}, {2, 3, false}}, 2},
        {"support large", 960, {{0, 3000, false}, {9, 200, false}, {13, 300, false}}, 2},
        {"bracket defaults", 961, {}, 2},
        {"bracket chamfer and middle hole", 961, {{0, 1, true}, {1, 1, true}}, 3},
        {"bracket no holes", 961, {{11, 0, false}}, 0},
        {"bracket long arm", 961, {{0, 5000, false}, {1, 800, false}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        Pattern* p = item.GetPattern();
        PvApply(p, c.settings);
        p->SetUpParameters();
        ASSERT_EQ(-1, p->CheckDims(0));
        EXPECT_EQ("", FaultText(CheckDevelopment(*p, DevelopmentCheckInput())));
        ASSERT_EQ(1, p->parts->Count());
        // The outline is an island too, hence one more than the holes.
        EXPECT_EQ(c.holes + 1, p->parts->At(0)->Count());
        const std::string picture = "pruvo-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(p->parts, picture.c_str()));
        const double developed = DevelopedArea(p->parts);
        // The drawing's flat face covers the outline, holes included.
        double holeArea = 0;
        // Added back because the developed area leaves the holes out and the model's does not. Two
        // holes of diameter 20 would add 2 * pi * 400 / 4, about 628.
        const double diameter = c.number == 960 ? p->GetDimValue(2) : p->GetDimValue(11);
        if (diameter > 0)
            holeArea = c.holes * kPvPi * diameter * diameter / 4;
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        // The difference may be up to one hundredth of the developed area.
        EXPECT_NEAR(developed + holeArea, ModelSurfaceArea(*model), 0.01 * developed);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(PruvoPlates, BadDimsAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<PvSetting> settings;
        // The index of the dim CheckDims names, or -2 for cases such as a slot higher than the
        // plate, where no single dim is named.
        int32_t want;
    };
    const Case cases[] = {
        {"support negative width", 960, {{3, -1, false}}, 3},
        {"support corner wider than a horn", 960, {{1, 16, false}}, 1},
        {"support slot higher than the plate", 960, {{14, 600, false}}, -2},
        {"support slot wider than the plate", 960, {{0, 10, false}, {3, 10, false},
                                                    {1, 1, false}, {9, 400, false}}, -2},
        {"support hook of no size", 960, {{4, 0, false}, {10, 0, false}, {1, 0, false}}, 4},
        {"bracket negative hole", 961, {{11, -2, false}}, 11},
        {"bracket corner beyond the foot", 961, {{13, 50, false}}, 13},
        {"bracket leg too short", 961, {{1, 100, false}, {13, 5, false}}, -2},
        {"bracket arm too short", 961, {{0, 100, false}}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        PvApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.want, item.GetPattern()->CheckDims(0));
        // Develop and Build3D run even though the dims were refused. The shape may then be of no
        // use, but every coordinate has to stay a finite number.
        item.GetPattern()->Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(item.GetPattern()->parts)));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
}

TEST(PruvoPlates, StoredOwnNamesGiveWayToTheCaptions)
{
    BenchDatabase database;
    BenchItem item(961);
    PatternDim* dim = item.GetPattern()->GetDim(3);
    // Makes the dim look like one stored with a name of its own and no caption text.
    // SetUpParameters must give it caption 6911 again and empty the name.
    dim->SetName(u"Step");
    dim->captionTextId = 0;
    PatternDim* kept = item.GetPattern()->GetDim(15);
    kept->SetName(u"Edge");
    kept->captionTextId = 0;
    item.GetPattern()->SetUpParameters();
    EXPECT_EQ(6911, dim->captionTextId);
    EXPECT_TRUE(dim->name.IsEmpty());
    // Dims beyond the repaired list keep their own names.
    EXPECT_EQ(0, kept->captionTextId);
    EXPECT_FALSE(kept->name.IsEmpty());
}
