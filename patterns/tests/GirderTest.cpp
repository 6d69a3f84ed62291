/*
 * Checks the Girder pattern, number 910, from the derived values of its structural element through
 * outline points and surface area to refused dims and cut openings. The tests write dims and
 * options directly on a bench item's pattern, then let Calculate or Build3D carry the change
 * through. Expected areas are worked out from the section sizes and compared with the finished
 * model, so a missing or doubled face shows up as a number. The tables of sections and bad dims
 * ask for less, chiefly finite coordinates.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "item/ItemStruct.h"
#include "patterns/cabletray/Girder.h"
#include "patterns/elements/StructuralElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// option tells whether index counts options or dims: {0, 4, true} picks section kind 4, while {0,
// 200, false} sets dim 0 to 200.
struct GdSetting
{
    int32_t index;
    double value;
    bool option;
};

// Writes the values with no check or calculation, so bad sizes reach CheckDims as given. Run
// Calculate or Build3D before reading anything derived from them.
void GdApply(Pattern* p, const std::vector<GdSetting>& settings)
{
    for (const GdSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->GetDimValue(s.index) = s.value;
    }
}

// A girder element made for the checks of its derived values.
StructuralElement* GdElement(Pattern* owner, double length, double depth, double thickness,
                             double holeEnd, double holePosition, double holeWidth,
                             double holeLength, double pitch, int32_t count)
{
    const double d = StructuralElement::Derived;
    // The fixed sizes are those of a section 300 wide with a web of 15: (300 - 15) / 2 = 142.5 for
    // the outstand, and a web height of 600 - 2 * 30 = 540 for a depth of 600. The caller deletes
    // the element.
    return new StructuralElement(owner, 0, 0, Point3D(), 0, depth, 300, length, thickness,
                                 thickness, 15, 142.5, depth - 2 * thickness, 0, 0, 0, 0, 0, 0,
                                 0, 0, holeEnd, holePosition, holeWidth, holeLength, pitch,
                                 count, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, d, d, d, d, d);
}

} // namespace

TEST(Girder, ElementDerivesItsOpeningRowAndHoldsItInTheWeb)
{
    BenchDatabase database;
    BenchItem item(910);
    const double d = StructuralElement::Derived;
    struct Case
    {
        const char* name;
        double holePosition, holeWidth, holeLength, pitch;
        int32_t count;
        int32_t wantCount;
        double wantPitch, wantPosition;
    };
    // The row keeps 500 free at each end of 3000, leaving 2000: 5 gaps of 400 make 6 openings, and
    // 6 openings give 2000 / 5 = 400 back. The position is held between 30 + 100 / 2 = 80 and 600
    // - 80 = 520, with 0.001 to spare. A lone opening has no gap to divide by, so its derived
    // pitch is 0; a pitch of 0 likewise gives a derived count of 0.
    const Case cases[] = {
        {"count from pitch", 200, 100, 200, 400, 1000000, 6, 400, 200},
        {"pitch from count", 200, 100, 200, d, 6, 6, 400, 200},
        {"position at half the depth", d, 100, 200, 400, 3, 3, 400, 300},
        {"position raised into the web", 20, 100, 200, 400, 3, 3, 400, 80.001},
        {"position lowered into the web", 590, 100, 200, 400, 3, 3, 400, 519.999},
        {"no openings: no clamp", 20, 100, 200, 400, 0, 0, 400, 20},
        {"no opening width: no clamp", 20, 0, 200, 400, 3, 3, 400, 20},
        {"derived count without a pitch", 200, 100, 200, 0, 1000000, 0, 0, 200},
        {"derived pitch of one opening", 200, 100, 200, d, 1, 1, 0, 200},
        {"count beyond the row's limit", 200, 100, 200, 400, 50000000, 0, 400, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StructuralElement* e = GdElement(item.GetPattern(), 3000, 600, 30, 500, c.holePosition,
                                         c.holeWidth, c.holeLength, c.pitch, c.count);
        EXPECT_EQ(c.wantCount, e->holeCount);
        EXPECT_NEAR(c.wantPitch, e->holePitch, 1e-9);
        EXPECT_NEAR(c.wantPosition, e->holePosition, 1e-9);
        EXPECT_TRUE(std::isfinite(e->holePitch));
        delete e;
    }

    double o = 0, ob = 0, h = 0;
    // A channel with a web of 10: the top outstand is 200 - 10 = 190, the bottom (300 - 10) / 2 =
    // 145 and the web height 400 - 2 * 20 = 360. The tee below has a single flange, hence 400 - 20
    // = 380.
    ComputeSectionSizes(1, 200, 300, 400, 10, 20, 20, o, ob, h);
    EXPECT_EQ(190, o);
    EXPECT_EQ(145, ob);   // unequal widths halve the bottom outstand, channel too
    EXPECT_EQ(360, h);
    ComputeSectionSizes(5, 200, 200, 400, 10, 20, 20, o, ob, h);
    EXPECT_EQ(95, o);
    EXPECT_EQ(95, ob);
    EXPECT_EQ(380, h);
}

TEST(Girder, ISectionOutlineAndSurface)
{
    BenchDatabase database;
    BenchItem item(910);
    item.GetItem()->RebuildEnds();
    Girder* g = static_cast<Girder*>(item.GetPattern());
    EXPECT_EQ(14, g->paramVersion);
    EXPECT_EQ(24, g->GetDimCount());
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    // The model points: far end then start of each outline point.
    const double want[13][2] = {{0, 0},       {300, 0},      {300, -30},    {157.5, -30},
                                {157.5, -570}, {300, -570},  {300, -600},   {0, -600},
                                {0, -570},    {142.5, -570}, {142.5, -30},  {0, -30},
                                {0, 0}};
    ASSERT_EQ(26, g->pathPoints.Count());
    for (int32_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        const Point3D end = g->pathPoints.At(2 * i), start = g->pathPoints.At(2 * i + 1);
        EXPECT_NEAR(want[i][0], start.x, 1e-9);
        EXPECT_NEAR(want[i][1], start.y, 1e-9);
        EXPECT_NEAR(0, start.z, 1e-9);
        EXPECT_NEAR(3000, end.z, 1e-9);
    }
    // The member's closed surface plus the web plate's faces against the
    // flanges.
    const double W = 300, D = 600, T = 30, tw = 15, L = 3000, h = D - 2 * T;
    // In numbers: a perimeter of 2370 and a section of 26100 give 2370 * 3000 + 2 * 26100 + 2 * 15
    // * 3000 = 7252200. The last term is the web's two long edges, hidden against the flanges yet
    // still faces of the model.
    const double perimeter = 2 * W + 4 * T + 2 * (W - tw) + 2 * h;
    const double area = 2 * W * T + tw * h;
    EXPECT_NEAR(perimeter * L + 2 * area + 2 * tw * L, ModelSurfaceArea(*model), 1e-3);
    // Both ends rectangular, sized by the width and depth dims.
    ASSERT_EQ(2, g->endCodes.Count());
    ModelCheckInput input;
    input.declaredEnds = 2;
    ModelCheckResult result;
    CheckModel(*model, input, result);
    EXPECT_TRUE(result.Passed());
    EXPECT_EQ(2, g->GetEndCode(1));
    EXPECT_EQ(3000, g->GetLength());

    // Turned into its second orientation the member leads its model points
    // with the turned section centre at both ends.
    g->GetOptionValue(1) = 1;
    ASSERT_NE(nullptr, item.Build3D());
    ASSERT_EQ(28, g->pathPoints.Count());
    Point3D farCentre(W / 2, -D, L), startCentre(W / 2, -D, 0);
    // Loops over pointers so that the two variables themselves are turned. Rotations do not
    // commute, so the turn about Y has to stay ahead of the one about X.
    for (Point3D* p : {&farCentre, &startCentre}) {
        p->RotateY(-90);
        p->RotateX(-90);
    }
    EXPECT_TRUE(g->pathPoints.At(0).IsNear(farCentre, 1e-9));
    EXPECT_TRUE(g->pathPoints.At(1).IsNear(startCentre, 1e-9));
    // The member now runs along -X from the origin.
    EXPECT_NEAR(-L, g->pathPoints.At(2).x, 1e-9);
}

TEST(Girder, EverySectionAndOptionBuildsAFiniteModelAndStreams)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<GdSetting> settings;
    };
    // A pitch (dim 18) or count (dim 19) of 1000000 asks for a derived value. A case here derives
    // one of them at most, since deriving both is refused.
    const Case cases[] = {
        {"defaults", {}},
        {"small", {{0, 40, false}, {1, 20, false}, {2, 100, false}, {3, 2, false}, {7, 1, false}}},
        {"large", {{0, 2000, false}, {1, 1000, false}, {2, 30000, false}, {3, 60, false}}},
        {"long and thin", {{0, 10, false}, {1, 10, false}, {2, 50000, false}, {3, 1, false},
                           {7, 1, false}}},
        {"channel", {{0, 1, true}}},
        {"channel with lips and slopes",
         {{0, 1, true}, {12, 60, false}, {13, 40, false}, {20, 5, false}, {21, 5, false}}},
        {"angle", {{0, 2, true}}},
        {"rectangular solid", {{0, 3, true}}},
        {"rectangular hollow", {{0, 3, true}, {2, 1, true}}},
        {"round bar", {{0, 4, true}, {0, 200, false}}},
        {"round tube", {{0, 4, true}, {0, 200, false}, {2, 1, true}, {3, 10, false}}},
        {"tee", {{0, 5, true}}},
        {"I with lips", {{12, 80, false}, {13, 40, false}}},
        {"end cuts", {{8, 30, false}, {9, -20, false}, {10, 15, false}, {11, 45, false}}},
        {"openings round", {{19, 5, false}}},
        {"openings diamond turned", {{19, 5, false}, {3, 2, true}, {7, 45, true}}},
        {"openings slot, count derived", {{19, 1000000, false}, {3, 3, true}}},
        {"openings rectangle, pitch derived", {{18, 1000000, false}, {19, 4, false},
                                               {3, 1, true}}},
        {"orientation turned", {{1, 1, true}}},
        {"line only", {{4, 1, true}}},
        {"box casing", {{5, 1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(910);
        item.GetItem()->RebuildEnds();
        GdApply(item.GetPattern(), c.settings);
        EXPECT_EQ(-1, item.GetPattern()->CheckDims(0));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput input;
        input.declaredEnds = 2;
        ModelCheckResult result;
        CheckModel(*model, input, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        // A member drawn as a line has no faces, so there is no area to ask for.
        if (item.GetPattern()->GetOptionValue(4) == 0) {
            EXPECT_GT(ModelSurfaceArea(*model), 0);
        }
        for (int32_t i = 0; i < item.GetPattern()->pathPoints.Count(); ++i)
            EXPECT_EQ(0, item.GetPattern()->pathPoints.At(i).NaNMask());
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(Girder, BadDimsAreRefusedWithTheirDim)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<GdSetting> settings;
        int32_t want;
    };
    // want is the dim to blame, or -1 for none. Pitch and count are each derived from the other,
    // so deriving both is refused on the count. A pitch of 0 is blamed on the pitch, but a derived
    // pitch for one opening on the count, which leaves no gap. Cuts of 90 and -95 fail, while 30
    // and -20 pass in the table above.
    const Case cases[] = {
        {"pitch and count both derived", {{18, 1000000, false}, {19, 1000000, false}}, 19},
        {"pitch derived alone", {{18, 1000000, false}, {19, 4, false}}, -1},
        {"count derived alone", {{19, 1000000, false}}, -1},
        {"count derived from a pitch of 0", {{18, 0, false}, {19, 1000000, false}}, 18},
        {"pitch derived for one opening", {{18, 1000000, false}, {19, 1, false}}, 19},
        {"negative count", {{19, -3, false}}, 19},
        {"count beyond the limit", {{19, 1e9, false}}, 19},
        {"depth 0", {{0, 0, false}}, 0},
        {"width negative", {{1, -10, false}}, 1},
        {"length 0", {{2, 0, false}}, 2},
        {"square cut at 90", {{8, 90, false}}, 8},
        {"cut beyond 90", {{11, -95, false}}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(910);
        item.GetItem()->RebuildEnds();
        GdApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.want, item.GetPattern()->CheckDims(0));
        // Whatever the dims, building ends and leaves no coordinate unset.
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
}

TEST(Girder, SectionKindDecidesTheDimsAndEnds)
{
    BenchDatabase database;
    {
        SCOPED_TRACE("round");
        BenchItem item(910);
        item.GetItem()->RebuildEnds();
        Pattern* p = item.GetPattern();
        p->GetOptionValue(0) = 4;
        p->GetDimValue(0) = 200;
        // The section kind works through Calculate: a round section is sized by dim 0 alone, so
        // dim 1 stops being an input.
        p->Calculate(0);
        Girder* g = static_cast<Girder*>(p);
        EXPECT_EQ(200, g->W);
        EXPECT_FALSE(p->IsDimInput(1));
        EXPECT_EQ(76, p->GetDim(0)->captionTextId);
        EXPECT_TRUE(p->GetOption(6)->IsHidden());
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        // A solid bar: the faceted round surface and its two end discs.
        const int32_t n = Pattern::GetCircleSegments();
        const double r = 100, facet = n * r * r * std::sin(2 * 3.14159265358979 / n) / 2;
        const double side = n * 2 * r * std::sin(3.14159265358979 / n) * 3000;
        EXPECT_NEAR(side + 2 * facet, ModelSurfaceArea(*model), 1e-3);
    }
    {
        SCOPED_TRACE("channel slopes follow its lips");
        BenchItem item(910);
        Pattern* p = item.GetPattern();
        p->GetOptionValue(0) = 1;
        p->Calculate(0);
        EXPECT_FALSE(p->IsDimInput(20));
        EXPECT_TRUE(p->IsDimInput(22));
        // The slopes, dims 20 and 21, are inputs only while the lip counts: 20 is under the
        // thickness of 30 and is ignored, 60 is kept. Each write needs its own Calculate before
        // the dims are asked.
        p->GetDimValue(12) = 20;   // below T: dropped
        p->Calculate(0);
        EXPECT_FALSE(p->IsDimInput(20));
        p->GetDimValue(12) = 60;
        p->Calculate(0);
        EXPECT_TRUE(p->IsDimInput(20));
        EXPECT_TRUE(p->IsDimInput(21));
        EXPECT_EQ(8384, p->GetDim(12)->captionTextId);
        p->GetOptionValue(0) = 0;
        p->Calculate(0);
        EXPECT_FALSE(p->IsDimInput(22));
        EXPECT_EQ(199, p->GetDim(12)->captionTextId);
    }
    {
        SCOPED_TRACE("line only");
        BenchItem item(910);
        item.GetItem()->RebuildEnds();
        item.GetPattern()->GetOptionValue(4) = 1;
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        EXPECT_EQ(0, model->Faces().Count());
        EXPECT_EQ(2, model->EndMarkers().Count());
    }
}

TEST(Girder, OpeningsAreCutThroughTheWebPlate)
{
    BenchDatabase database;
    const double W = 300, D = 600, T = 30, tw = 15, L = 3000, h = D - 2 * T;
    const double perimeter = 2 * W + 4 * T + 2 * (W - tw) + 2 * h;
    const double solid = perimeter * L + 2 * (2 * W * T + tw * h) + 2 * tw * L;
    struct Case
    {
        const char* name;
        double shapeOption, turn;
        double holeArea, holePerimeter;   // of one opening
    };
    const double diamondSide = std::sqrt(100.0 * 100.0 + 50.0 * 50.0);
    // A diamond has half the area of the rectangle around it, and its side runs over half of each
    // size, 100 and 50, which gives about 111.8. Turning changes neither area nor perimeter, so
    // both diamond cases expect the same surface.
    const Case cases[] = {
        {"rectangles", 1, 0, 200 * 100, 2 * (200 + 100)},
        {"diamonds", 2, 0, 200 * 100 / 2.0, 4 * diamondSide},
        {"diamonds turned", 2, 30, 200 * 100 / 2.0, 4 * diamondSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(910);
        item.GetItem()->RebuildEnds();
        Pattern* p = item.GetPattern();
        p->GetDimValue(19) = 5;
        p->GetOptionValue(3) = c.shapeOption;
        p->GetOptionValue(7) = c.turn;
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        // An opening takes its area from both faces of the web and adds its rim, perimeter times
        // web thickness. For the rectangles that is 5 * (600 * 15 - 2 * 20000) = -155000, so
        // 7252200 falls to 7097200.
        EXPECT_NEAR(solid - 5 * 2 * c.holeArea + 5 * c.holePerimeter * tw,
                    ModelSurfaceArea(*model), 1e-3);
        // Two opening points a opening, one on each face of the plate.
        EXPECT_EQ(26 + 10, p->pathPoints.Count());
    }
    // Openings that run into each other are drawn, not cut.
    BenchItem item(910);
    item.GetPattern()->GetDimValue(19) = 5;
    // A pitch of 150 is less than the opening length of 200, so neighbours overlap by 50 and the
    // surface must stay that of the solid web.
    item.GetPattern()->GetDimValue(18) = 150;
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    EXPECT_NEAR(solid, ModelSurfaceArea(*model), 1e-3);
}
