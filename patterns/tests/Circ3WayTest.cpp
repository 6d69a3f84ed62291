/*
 * Tests the round three-way Circ3Way, two legs meeting an inlet, by its worked-out geometry, its
 * flat parts and its 3D model. A table of sizes takes the whole path: settings are applied,
 * CheckDims passes them, CheckDevelopment lays out the parts, and then the edges of neighbouring
 * parts and the area of the model are compared. Further tests cover refused dims, lengths given
 * along the centre line, the joining of two end profiles, and items stored with fewer options.
 * C3Made sets up the connectors before anything is calculated.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundmultiways/Circ3Way.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct C3Setting
{
    int32_t index;
    double value;
    bool option;
};

// Dims go in through SetInputDimValue, options straight through the returned reference.
void C3Apply(Pattern* p, const std::vector<C3Setting>& settings)
{
    for (const C3Setting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

// Summed length of the outer edges of one kind and number over the parts.
double C3EdgeLength(DynPtrArray<Part>* parts, int32_t kind, int32_t number, int32_t side = -1)
{
    // Kind 2 number 1 is the seam, with its two edges told apart by side 0 and 1. Kind 1 is a
    // joint: number 1 is the crotch and number 2 the mitres. A side of -1 takes edges of either
    // side, and null parts give 0.
    double total = 0;
    for (int32_t i = 0; parts && i < parts->Count(); ++i)
        for (const PartEdge& e : OuterEdges(*parts->At(i)))
            if (e.kind == kind && e.number == number && (side < 0 || e.side == side))
                total += e.length;
    return total;
}

// Returns null when the item holds another class; otherwise the connectors are set up before the
// caller calculates or develops.
Circ3Way* C3Made(BenchItem& item)
{
    Circ3Way* w = dynamic_cast<Circ3Way*>(item.GetPattern());
    if (w)
        w->SetUpConnectors();
    return w;
}

TEST(Circ3Way, DefaultGeometryAndVariants)
{
    BenchDatabase database;
    BenchItem item(72);
    Circ3Way* w = C3Made(item);
    ASSERT_NE(nullptr, w);
    w->Calculate(0);
    // Worked from a radius of 100 and a leg angle of 45 degrees: legMitre is 100 / tan 45,
    // inletMitre 100 x tan 22.5, crotchAxis 100 / sin 45 and mitreAxis 100 / cos 22.5. The inlet
    // centre is at y = -(50 + 41.42). A leg's centre is 50 + 100 along its axis, so its x and y
    // are 150 x sin 45 = 106.07 in size. The centre line is 91.42 + 150 + 150.
    EXPECT_NEAR(100, w->legMitre, 1e-7);
    EXPECT_NEAR(41.4213562, w->inletMitre, 1e-7);
    EXPECT_NEAR(141.4213562, w->crotchAxis, 1e-7);
    EXPECT_NEAR(108.2392200, w->mitreAxis, 1e-7);
    EXPECT_NEAR(-91.4213562, w->inletCentre.y, 1e-7);
    EXPECT_NEAR(106.0660172, w->rightCentre.x, 1e-7);
    EXPECT_NEAR(106.0660172, w->rightCentre.y, 1e-7);
    EXPECT_NEAR(-106.0660172, w->leftCentre.x, 1e-7);
    EXPECT_NEAR(391.4213562, w->GetCentreLineLength(), 1e-7);
    // At 30 degrees the same formulas give 100 / tan 30 = 173.2 and 100 x tan 15 = 26.8.
    w->SetInputDimValue(3, 30);
    w->Calculate(0);
    EXPECT_NEAR(173.2050808, w->legMitre, 1e-7);
    EXPECT_NEAR(26.7949192, w->inletMitre, 1e-7);
    EXPECT_NEAR(200, w->crotchAxis, 1e-7);
    EXPECT_NEAR(103.5276180, w->mitreAxis, 1e-7);

    struct Case
    {
        int32_t number, category, kind;
        bool rotary;
    };
    for (const Case& c : {Case{72, 2052, 1, true}, Case{2072, 256, 10, false}}) {
        SCOPED_TRACE(c.number);
        int32_t known = 0;
        std::unique_ptr<Pattern> made(CreatePatternByNumber(c.number, 0, known));
        ASSERT_TRUE(made);
        EXPECT_EQ(Circ3Way::ClassIdValue, made->ClassId());
        EXPECT_EQ(c.category, made->GetCategory());
        EXPECT_EQ(c.kind, made->GetItemKind());
        EXPECT_EQ(c.rotary, made->CanRotary());
    }
}

// Over a table of sizes the three pieces cover the body, the seam's two
// edges and each joint's edges on the pieces that meet there are of equal
// length, the development repeats, the model is finite and the item
// streams back equal.
TEST(Circ3Way, DevelopsAndBuildsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<C3Setting> settings;
    };
    const Case cases[] = {
        {"defaults", 72, {}},
        {"small", 72, {{0, 25, false}, {1, 25, false}, {2, 25, false}, {4, 0, false}}},
        {"large", 2072, {{0, 3000, false}, {1, 2000, false}, {2, 5000, false}}},
        {"narrow angle", 72, {{3, 1, false}}},
        {"wide angle", 72, {{3, 89, false}}},
        {"seam turned", 72, {{1, 137.5, true}}},
        {"no extensions", 72, {{4, 0, false}, {5, 0, false}, {6, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        Circ3Way* w = C3Made(item);
        ASSERT_NE(nullptr, w);
        C3Apply(w, c.settings);
        ASSERT_EQ(-1, w->CheckDims(0));
        DevelopmentCheckInput input;
        input.surfaceArea = w->SurfaceArea();
        EXPECT_EQ("", FaultText(CheckDevelopment(*w, input)));
        ASSERT_NE(nullptr, w->parts);
        ASSERT_EQ(3, w->parts->Count());
        const int32_t names[3] = {1191, 1189, 1353};
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(names[i], w->parts->At(i)->nameTextId);
        const double tolerance = 1e-6 * (1 + w->diameter);
        EXPECT_NEAR(C3EdgeLength(w->parts, 2, 1, 0), C3EdgeLength(w->parts, 2, 1, 1), tolerance);
        // The crotch: one edge on each leg; the mitres: each leg's against
        // its half of the inlet's.
        EXPECT_GT(C3EdgeLength(w->parts, 1, 1), 0);
        // Parts 0 and 1 are the legs and part 2 the inlet, so the conditional below picks which
        // total the edge length is added to.
        double legs = 0, inlet = 0;
        for (int32_t i = 0; i < 3; ++i)
            for (const PartEdge& e : OuterEdges(*w->parts->At(i)))
                if (e.kind == 1 && e.number == 2)
                    (i < 2 ? legs : inlet) += e.length;
        EXPECT_NEAR(legs, inlet, tolerance);
        double crotchEdges[2] = {0, 0};
        for (int32_t i = 0; i < 2; ++i)
            for (const PartEdge& e : OuterEdges(*w->parts->At(i)))
                if (e.kind == 1 && e.number == 1)
                    crotchEdges[i] += e.length;
        EXPECT_NEAR(crotchEdges[0], crotchEdges[1], tolerance);
        const std::string picture = "circ-3way-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(w->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput check;
        check.declaredEnds = 5;
        ModelCheckResult result;
        CheckModel(*model, check, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        // SurfaceArea leaves out the extensions, which the model does have, so they are added as
        // circumference times length. The 2 per cent leaves room for the model's flat facets.
        const double whole = input.surfaceArea +
                             M_PI * w->diameter *
                                 (w->inletExtension + w->leftExtension + w->rightExtension);
        EXPECT_NEAR(whole, ModelSurfaceArea(*model), 0.02 * whole);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(Circ3Way, BadDimsAreReportedAndMakeNothingUnsound)
{
    for (bool imperial : {false, true}) {
        BenchDatabase database(imperial);
        // The smallest diameter in the database's own units, so the row just below it tries 22.5
        // in metric and 0.9 in imperial.
        const double unit = imperial ? 1 : 25;
        struct Case
        {
            const char* name;
            std::vector<C3Setting> settings;
            int32_t failing;
        };
        // The angle range excludes both its ends, 0 and 90, while 1 and 89 pass in the table of
        // sizes. Extensions may be zero but not negative.
        const Case cases[] = {
            {"angle 0", {{3, 0, false}}, 3},
            {"angle 90", {{3, 90, false}}, 3},
            {"diameter below the unit", {{0, unit * 0.9, false}}, 0},
            {"diameter not a number", {{0, std::nan(""), false}}, 0},
            {"negative inlet", {{1, -10, false}}, 1},
            {"negative extension", {{6, -1, false}}, 6},
            {"zero extensions pass", {{4, 0, false}, {5, 0, false}, {6, 0, false}}, -1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (imperial ? " imperial" : ""));
            BenchItem item(72);
            C3Made(item);
            C3Apply(item.GetPattern(), c.settings);
            EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
            // Developed and built in spite of any refusal. Build3D may return null here, but a
            // model it does return has to be finite.
            item.Develop();
            EXPECT_EQ("", FaultText(NonFiniteFaults(item.GetPattern()->parts)));
            if (Pattern3D* model = item.Build3D()) {
                ModelCheckResult result;
                CheckModel(*model, ModelCheckInput(), result);
                EXPECT_EQ(0, result.nonFinite);
            }
        }
    }
    // Pipework takes a tenth of the unit.
    BenchDatabase database;
    BenchItem pipe(2072);
    C3Made(pipe);
    pipe.GetPattern()->SetInputDimValue(0, 5);
    EXPECT_EQ(-1, pipe.GetPattern()->CheckDims(0));
}

TEST(Circ3Way, ConventionsAndValueList)
{
    BenchDatabase database;
    BenchItem item(72);
    Circ3Way* w = C3Made(item);
    w->Calculate(0);
    const Point3D right = w->rightCentre, inlet = w->inletCentre;
    // Centre-line dims count from O: the same fitting.
    w->ToAlternateDims();
    // The conversion adds each mitre to its length: dim 1 goes from 50 to 50 + 41.42 and dim 2
    // from 50 to 50 + 100.
    EXPECT_NEAR(91.4213562, w->GetDimValue(1), 1e-7);
    EXPECT_NEAR(150, w->GetDimValue(2), 1e-7);
    // Decides how Calculate reads the lengths, so it is turned on only once the dims are
    // converted, and off again before they are converted back.
    item.GetItem()->fixCentreLine = 1;
    w->Calculate(0);
    EXPECT_NEAR(right.x, w->rightCentre.x, 1e-9);
    EXPECT_NEAR(right.y, w->rightCentre.y, 1e-9);
    EXPECT_NEAR(inlet.y, w->inletCentre.y, 1e-9);
    EXPECT_EQ(-1, w->CheckDims(0));
    // A centre-line length inside the mitre leaves no straight.
    w->SetInputDimValue(2, 50);
    // 50 is less than the 100 the mitre takes up, so dim 2 is refused; 150 is put back before the
    // conversion below.
    EXPECT_EQ(2, w->CheckDims(0));
    w->SetInputDimValue(2, 150);
    item.GetItem()->fixCentreLine = 0;
    w->FromAlternateDims();
    EXPECT_NEAR(50, w->GetDimValue(1), 1e-9);
    EXPECT_NEAR(50, w->GetDimValue(2), 1e-9);

    // Entries left at ValueListAbsent change nothing, which is why dims 1 and 5 keep their 50. The
    // list has an order of its own: entry 10 goes to dim 2, 4 to dim 3, 18 to dim 6, 20 to option
    // 1 and 25 to option 0.
    std::vector<double> list(Pattern::ValueListSize, Pattern::ValueListAbsent);
    list[0] = 300;
    list[10] = 70;
    list[4] = 30;
    list[18] = 20;
    list[20] = 45;
    list[25] = 2;
    EXPECT_TRUE(w->SetFromValueList(list.data()));
    EXPECT_EQ(300, w->GetDimValue(0));
    EXPECT_NEAR(50, w->GetDimValue(1), 1e-9);
    EXPECT_EQ(70, w->GetDimValue(2));
    EXPECT_EQ(30, w->GetDimValue(3));
    EXPECT_EQ(50, w->GetDimValue(5));
    EXPECT_EQ(20, w->GetDimValue(6));
    EXPECT_EQ(45, w->GetOptionValue(1));
    EXPECT_EQ(2, w->GetOptionValue(0));
    EXPECT_EQ(6, w->GetEndCode(1));
    EXPECT_EQ(-1, w->GetEndCode(3));
}

// A profile joined from two halves: the first end's points up to the
// bottom middle, the second's after it; ends of unlike layouts join to
// nothing.
TEST(Circ3Way, ProfilesJoinFromTwoHalves)
{
    const Point3D o(0, 0, 0);
    EllipticalEnd crotch(o, 150, 100, 90, 16, 0, 0);
    EllipticalEnd mitre(o, 120, 100, 160, 16, 0, 0);
    std::unique_ptr<DuctEnd> joined(DuctEnd::JoinHalves(crotch, mitre));
    ASSERT_NE(nullptr, joined);
    ASSERT_EQ(crotch.Count(), joined->Count());
    // This is 12, so points 0 to 12 come from crotch and 13 onwards from mitre. The distance has
    // to be exactly 0: the joined end carries the same points, with no rounding.
    const int32_t half = 16 / 2 + 4;
    for (int32_t i = 0; i < joined->Count(); ++i) {
        const Point3D want = i <= half ? crotch.GetPoint(i) : mitre.GetPoint(i);
        EXPECT_EQ(0, want.DistanceTo(joined->GetPoint(i))) << i;
    }
    // Both halves meet where the two ends share their top and bottom.
    EXPECT_NEAR(0, crotch.GetPoint(half).DistanceTo(mitre.GetPoint(half)), 1e-9);
    CircEnd coarse(o, 200, 0, 8);
    EXPECT_EQ(nullptr, DuctEnd::JoinHalves(crotch, coarse));
    DuctEnd empty(16, 0);
    EXPECT_EQ(nullptr, DuctEnd::JoinHalves(empty, crotch));
}

// A three-way stored before its options were added gains them at their
// defaults and is made as a new one.
TEST(Circ3Way, OlderItemsGainTheirOptions)
{
    BenchDatabase database;
    int32_t known = 0;
    std::unique_ptr<Pattern> made(CreatePatternByNumber(72, 0, known));
    ASSERT_TRUE(made);
    ASSERT_EQ(0, made->GetOptionCount());
    made->paramVersion = 1;
    // release hands the pattern over to the BenchItem, so made is empty from here on.
    BenchItem item(made.release());
    Circ3Way* w = C3Made(item);
    EXPECT_EQ(2, w->GetOptionCount());
    EXPECT_EQ(Circ3Way::CurrentVersion, w->paramVersion);
    EXPECT_EQ(-1, w->CheckDims(0));
    EXPECT_TRUE(item.Develop());
}

} // namespace
