/*
 * Takes rectangular bends through checking, calculation, development and modelling, and compares
 * the outcome with figures worked out by hand or read from the bend itself. Each test makes a
 * bench database and then bench items by pattern number, and reaches the bend through the item.
 * Dims and options are inputs: after a change, Check or Calculate has to run before radii,
 * extensions, parts or branch records are read. Development leaves its pieces in the bend's parts
 * list, which the seam, hole and mark checks then walk. Branches extend the same lists, with seven
 * dims each from index 13 and four options each from index 30.
 */
#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "database/SpecInfo.h"
#include "database/SplitterInfo.h"
#include "database/AirturnInfo.h"
#include "item/AirturnDef.h"
#include "item/ItemStruct.h"
#include "item/SplitterDef.h"
#include "patterns/elements/rect/RectBendElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/rectbends/RectBend.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The numbers run with their default sizes in the first test; a number added here gets the full
// develop, model and stream check without further settings.
const int32_t kRbNumbers[] = {3, 4, 17, 20, 22, 23, 250, 251, 354, 420, 421, 430, 431, 526, 761, 819};

// The cast is unchecked, so the item must come from a number that makes a RectBend; a missing
// pattern comes through as null.
RectBend* RbBend(BenchItem& item)
{
    return static_cast<RectBend*>(item.GetPattern());
}

// Each seam's edges on its two sides add up alike: every joint has two
// edges of one length.
std::string RbUnpairedSeams(DynPtrArray<Part>* parts, double tolerance)
{
    // Signed length per seam number: edges on side 0 add and edges on the other side subtract, so
    // a matched seam ends near 0. Only the sums count, so 100 and 200 on one side balance a single
    // 300 on the other.
    std::map<int32_t, double> balance;
    // A null parts list gives an empty report, the same as paired seams, so the callers have to
    // make sure that parts exist.
    for (int32_t i = 0; parts && i < parts->Count(); ++i)
        for (const PartEdge& edge : OuterEdges(*parts->At(i)))
            if (edge.kind == 2)
                balance[edge.number] += edge.side == 0 ? edge.length : -edge.length;
    std::string out;
    // A positive figure in the report means side 0 is the longer one, and the map lists the seams
    // in ascending number.
    for (const auto& entry : balance)
        if (std::fabs(entry.second) > tolerance)
            out += "seam " + std::to_string(entry.first) + " off by " +
                   std::to_string(entry.second) + "\n";
    return out;
}

// One change to a bend before it is checked; the same index means a different thing depending on
// the flag, since dims and options are numbered separately.
struct RbSetting
{
    int32_t index;
    double value;
    // True sends the value to the option at index, false to the dim at index.
    bool option;
};

// One bend to run. Name and number together make the picture's file name, so the pair should be
// unique in the table.
struct RbCase
{
    const char* name;
    int32_t number;
    std::vector<RbSetting> settings;
    // An empty list leaves the order of the pieces unchecked.
    std::vector<int32_t> pieceTexts;   // the piece name ids in order
};

// Every number, and the options that change the construction, over small,
// default, large and extreme sizes: valid, developed into sound parts that
// cover the bend's surface with paired seams, the same twice, a finite
// model with its two ends, and a stream copy equal to the item.
TEST(RectBend, EveryFormDevelopsBuildsAndStreams)
{
    // Declared first, so it is destroyed after the items made in the loop.
    BenchDatabase database;
    std::vector<RbCase> cases;
    for (int32_t n : kRbNumbers)
        cases.push_back({"default", n, {}, {}});
    // Settings are applied from left to right on top of the defaults of the number. In the first
    // row the radii are concentric for the inlet width: throat 100 plus width 600 gives heel 700;
    // in the small one 5 plus 40 gives 45.
    const RbCase special[] = {
        {"radius 90", 23, {{0, 600, false}, {1, 400, false}, {6, 100, false}, {7, 700, false}},
         {1110, 1111, 1109, 1108}},
        {"small", 23, {{0, 40, false}, {1, 20, false}, {2, 40, false}, {6, 5, false},
                       {7, 45, false}, {4, 0, false}, {5, 0, false}}, {}},
        {"large obtuse", 17, {{0, 3000, false}, {1, 2500, false}, {2, 2000, false},
                              {3, 150, false}, {6, 1000, false}}, {}},
        {"thin and deep", 4, {{0, 20, false}, {1, 3000, false}, {3, 15, false}}, {}},
        {"half turn", 22, {{3, 180, false}, {6, 100, false}, {7, 700, false}}, {}},
        {"throat choice", 17, {{6, 1000000, false}, {2, 400, false}}, {}},
        {"chord throat", 23, {{3, 60, true}, {3, 45, false}}, {}},
        {"folded heel", 3, {{13, 1, true}}, {1110, 1109, 1499}},
        {"split heel", 3, {{19, 1, true}}, {1110, 1111, 1109, 1499, 1108}},
        {"split curved heel stays whole", 420, {{19, 1, true}}, {1110, 1111, 1109, 1108}},
        {"square mitre", 354, {}, {1110, 1111, 1109, 1108}},
        {"swapped sides", 23, {{23, 1, true}}, {}},
        {"leg lengths", 23, {{21, 2, true}, {10, 500, false}, {11, 400, false}}, {}},
    };
    cases.insert(cases.end(), std::begin(special), std::end(special));
    for (const RbCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.number));
        BenchItem item(c.number);
        // A failed ASSERT leaves the whole test, so the later cases do not run; here it also keeps
        // a missing pattern from being used below.
        ASSERT_TRUE(item.IsMade());
        // The ends and seams the bend declares, as on attaching it.
        item.GetItem()->RebuildEnds();
        RectBend* bend = RbBend(item);
        // GetOptionValue hands out a reference and is assigned to directly, while dims go through
        // SetInputDimValue.
        for (const RbSetting& s : c.settings) {
            if (s.option)
                bend->GetOptionValue(s.index) = s.value;
            else
                bend->SetInputDimValue(s.index, s.value);
        }
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        // Read after the settings and the check, so the development is measured against the area
        // of the sizes just set and not of the defaults.
        input.surfaceArea = bend->BendSurfaceArea();
        input.facetError = 1e-6;
        // There is no separate Develop call in this test; the parts examined from here on are
        // those on the bend once CheckDevelopment has run.
        EXPECT_EQ("", FaultText(CheckDevelopment(*bend, input)));
        EXPECT_EQ("", RbUnpairedSeams(bend->parts, 1e-6));
        // The name ids pin down both how many pieces there are and their order; folding the heel,
        // for instance, turns the four pieces 1110, 1111, 1109, 1108 into the three 1110, 1109,
        // 1499.
        if (!c.pieceTexts.empty()) {
            std::vector<int32_t> texts;
            for (int32_t i = 0; i < bend->parts->Count(); ++i)
                texts.push_back(bend->parts->At(i)->nameTextId);
            EXPECT_EQ(c.pieceTexts, texts);
        }
        const std::string picture = "rect_bend_" + std::to_string(c.number) + "_" +
                                    std::string(c.name) + ".png";
        std::string file = picture;
        // Case names contain spaces, which become underscores in the file name: "radius 90" of
        // number 23 is written to rect_bend_23_radius_90.png.
        std::replace(file.begin(), file.end(), ' ', '_');
        EXPECT_TRUE(WritePartsPicture(bend->parts, file.c_str()));

        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        modelInput.declaredEnds = 2;
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        // The facets of the curves lie inside the arcs.
        const double modelArea = ModelSurfaceArea(*model);
        // Flat facets inside an arc can only lose area, so the upper bound allows for rounding
        // alone and the lower one for 0.2 percent of loss. With a surface of 1000000 the model has
        // to lie between 998000 and 1000000.001.
        EXPECT_LE(modelArea, input.surfaceArea * (1 + 1e-9));
        EXPECT_GE(modelArea, input.surfaceArea * (1 - 2e-3));
        EXPECT_EQ("", item.RoundTrip());
    }
}

// Bad dims get the index of the first bad one or a refusal, never a
// development of non-numbers.
TEST(RectBend, BadDimsAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number, dim;
        double value;
        // The index of the first bad dim, or -2 where the bend is refused without naming one dim;
        // -1 would mean that the dims are good.
        int32_t expected;
    };
    // The not-a-number width is reported by its index, but the infinite angle gives -2. The angle
    // limits are probed at 0.5 and 181 degrees; 180 itself is valid, as the half turn case of the
    // first test shows.
    const Case cases[] = {
        {23, 0, 0, 0},       {23, 1, 4, 1},         {23, 2, -10, 2},
        {23, 3, 0, 3},       {23, 3, 0.5, 3},       {23, 3, 181, 3},
        {23, 4, -1, 4},      {23, 5, -1, 5},        {23, 6, -50, 6},
        {23, 7, -1, 7},      {23, 0, NAN, 0},       {23, 3, INFINITY, -2},
        // A heel radius that cannot meet the throat at half a turn.
        {22, 3, 180, -2},
        // A sharp reducing bend whose concentric heel would have a negative
        // radius.
        {17, 2, 5000, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " dim " << c.dim << " = " << c.value);
        BenchItem item(c.number);
        RectBend* bend = RbBend(item);
        // A half turn is accepted with radii of 100 and 700 in the first test, so the heel radius
        // has to be lowered to 300 for this case to be refused.
        if (c.number == 22 && c.dim == 3)
            bend->SetInputDimValue(7, 300);
        // The second width of 5000 is tried together with a shallow turn of 30 degrees; the two
        // belong together in this case.
        if (c.number == 17 && c.dim == 2)
            bend->SetInputDimValue(3, 30);
        // The value is stored in the dim itself, without SetInputDimValue. If the dim were
        // missing, the bend would keep its valid defaults and the expectation below would fail.
        if (PatternDim* dim = bend->GetDim(c.dim))
            dim->value = c.value;
        EXPECT_EQ(c.expected, bend->CheckDims(0));
        EXPECT_FALSE(item.Check());
    }
    // Leg lengths that admit no bend.
    BenchItem legs(23);
    RectBend* bend = RbBend(legs);
    // Mode 4 reads dims 10 and 11 as leg lengths; 1 against 100000 leaves no bend that fits.
    // Neither leg is bad on its own, hence -2 and not an index.
    bend->GetOptionValue(21) = 4;
    bend->GetDim(10)->value = 1;
    bend->GetDim(11)->value = 100000;
    EXPECT_EQ(-2, bend->CheckDims(0));
}

// The geometry record: choices of the throat radius, the concentric heel,
// the mitred heels and the leg-length modes.
TEST(RectBend, CalculationFollowsTheDimsAndOptions)
{
    BenchDatabase database;
    BenchItem item(23);
    RectBend* bend = RbBend(item);
    bend->SetInputDimValue(0, 600);
    bend->SetInputDimValue(2, 600);
    // ChoiceBase in a dim asks for a derived value instead of a length. Here the throat radius
    // becomes the full width, 600, and the heel radius follows as 600 + 600 = 1200; with equal
    // widths the heel's extensions match those of the throat.
    bend->SetInputDimValue(6, PatternDim::ChoiceBase);
    bend->GetDim(7)->value = PatternDim::ChoiceBase;
    bend->Calculate(0);
    EXPECT_DOUBLE_EQ(600, bend->throatRadius);
    EXPECT_DOUBLE_EQ(1200, bend->heelRadius);
    EXPECT_DOUBLE_EQ(bend->throatExt1, bend->heelExt1);
    EXPECT_DOUBLE_EQ(bend->throatExt2, bend->heelExt2);
    // The next choice is half the first width: 600 / 2 = 300. The second width is made 400 so that
    // taking half of the wrong width would give 200 and show up.
    bend->SetInputDimValue(6, PatternDim::ChoiceBase + 1);
    bend->SetInputDimValue(2, 400);
    bend->Calculate(0);
    EXPECT_DOUBLE_EQ(300, bend->throatRadius);

    // Option 23 exchanges width and depth.
    bend->GetOptionValue(23) = 1;
    bend->Calculate(0);
    EXPECT_DOUBLE_EQ(400, bend->width1);
    EXPECT_DOUBLE_EQ(600, bend->depth);
    bend->GetOptionValue(23) = 0;

    // Mode 2: the legs reach the throat's tangent point.
    bend->SetInputDimValue(6, 100);
    bend->GetOptionValue(21) = 2;
    // At a quarter turn the tangent point lies radius times tan 45 from the corner, which is the
    // throat radius of 100 itself. That leaves extensions of 500 - 100 = 400 and 300 - 100 = 200.
    bend->GetDim(10)->value = 500;
    bend->GetDim(11)->value = 300;
    bend->Calculate(0);
    EXPECT_NEAR(400, bend->throatExt1, 1e-9);
    EXPECT_NEAR(200, bend->throatExt2, 1e-9);

    BenchItem mitre(354);
    RbBend(mitre)->Calculate(0);
    EXPECT_DOUBLE_EQ(0, RbBend(mitre)->heelRadius);
    // A mitred heel has no radius, so its sharp corner lies further out: width times tan 22.5 plus
    // the throat extension, 248.53 + 100 = 348.53. The factor is written to eight digits, which is
    // off by about 1.4e-6 at a width of 600, hence the tolerance of 1e-5.
    EXPECT_NEAR(0.41421356 * 600 + 100, RbBend(mitre)->heelExt1, 1e-5);

    BenchItem cut(526);
    RectBend* b526 = RbBend(cut);
    EXPECT_DOUBLE_EQ(90, b526->GetDimValue(3));
    b526->GetDim(8)->value = PatternDim::ChoiceBase;
    b526->GetDim(9)->value = PatternDim::ChoiceBase;
    b526->Calculate(0);
    // The heel of 526 makes its quarter turn in two corners of 45 degrees, so the tangent is that
    // of 22.5. The widths are crossed: the first extension follows width2 and the second width1.
    const double t = std::tan(22.5 * M_PI / 180);
    EXPECT_NEAR(t * (100 + b526->width2) + 100, b526->heelExt1, 1e-9);
    EXPECT_NEAR(t * (100 + b526->width1) + 100, b526->heelExt2, 1e-9);
}

// What each number declares: statuses of the dims and the options in use.
TEST(RectBend, NumbersSetUpTheirDimsAndOptions)
{
    BenchDatabase database;
    BenchItem three(3);
    RectBend* b3 = RbBend(three);
    EXPECT_EQ(RectBend::CurrentVersion, b3->paramVersion);
    EXPECT_TRUE(b3->IsDimFixed(6));
    EXPECT_TRUE(b3->IsDimFixed(7));
    EXPECT_FALSE(b3->IsDimUsed(8));
    EXPECT_FALSE(b3->IsDimUsed(9));
    for (int32_t option : {13, 19, 20})
        EXPECT_TRUE(b3->IsOptionUsed(option)) << option;
    EXPECT_FALSE(b3->IsOptionUsed(3));
    EXPECT_TRUE(b3->UsesThreeMainEnds());

    BenchItem four(4);
    RectBend* b4 = RbBend(four);
    // Dims 2 and 7 are the second width and the heel radius in the calculation test; number 4 uses
    // neither.
    EXPECT_FALSE(b4->IsDimUsed(2));
    EXPECT_FALSE(b4->IsDimUsed(7));
    EXPECT_EQ(50, b4->GetDim(0)->captionTextId);
    EXPECT_TRUE(b4->IsOptionUsed(3));
    EXPECT_TRUE(b4->IsOptionUsed(15));
    EXPECT_FALSE(b4->IsOptionUsed(13));

    BenchItem kn(251);
    EXPECT_EQ(std::u16string(u"KN"), std::u16string(RbBend(kn)->GetShortName()));
    EXPECT_EQ(std::u16string(u"epattern_rectbend.htm"),
              std::u16string(RbBend(kn)->GetHelpPage()));

    // A value list leaves entries of 1000000 alone; 526 takes none.
    std::vector<double> list(Pattern::ValueListSize, Pattern::ValueListAbsent);
    list[0] = 700;
    // One entry feeds two options: index 29 sets both option 8 and option 9.
    list[29] = 45;
    EXPECT_TRUE(b4->SetFromValueList(list.data()));
    EXPECT_DOUBLE_EQ(700, b4->GetDimValue(0));
    // Entry 1 was left absent, so the depth keeps its default of 400.
    EXPECT_DOUBLE_EQ(400, b4->GetDimValue(1));
    EXPECT_DOUBLE_EQ(45, b4->GetOptionValue(8));
    EXPECT_DOUBLE_EQ(45, b4->GetOptionValue(9));
    BenchItem cut(526);
    EXPECT_FALSE(RbBend(cut)->SetFromValueList(list.data()));

    // A square-throat bend listed without vanes (entry 21 = 0) keeps a
    // locked airturn record of none; other entries leave the records alone.
    for (double entry : {0.0, 2.0}) {
        SCOPED_TRACE(entry);
        BenchItem square(3);
        ItemStruct* owner = square.GetItem();
        // Emptied first, so that a record found afterwards can only come from the value list.
        owner->airturns.DeleteAll();
        // Index 20 is entry 21 counted from one. The 700 and 45 set earlier are still in the list
        // and are applied again along with it.
        list[20] = entry;
        EXPECT_TRUE(RbBend(square)->SetFromValueList(list.data()));
        ASSERT_EQ(entry == 0 ? 1 : 0, owner->airturns.Count());
        if (entry == 0) {
            EXPECT_EQ(0, owner->airturns.At(0)->airturn);
            EXPECT_EQ(1, owner->airturns.At(0)->locked);
        }
    }
    BenchItem square(20);
    // An existing record is changed in place, not joined by a second one: airturn 2 becomes 0 and
    // the record is locked. The test reads it through this pointer after the call, which depends
    // on the record not being replaced.
    AirturnDef* kept = new AirturnDef(2);
    square.GetItem()->airturns.DeleteAll();
    square.GetItem()->airturns.InsertAt(kept, -1);
    list[20] = 0;
    RbBend(square)->SetFromValueList(list.data());
    ASSERT_EQ(1, square.GetItem()->airturns.Count());
    EXPECT_EQ(0, kept->airturn);
    EXPECT_EQ(1, kept->locked);
    list[20] = Pattern::ValueListAbsent;

    RectBendParameters record;
    RectBend::FillDefaultParameterRecord(record);
    EXPECT_DOUBLE_EQ(600, record.d[0]);
    // The fill takes no database argument, yet its result changes once a database in inches
    // exists, so the units come from the surroundings of the call.
    BenchDatabase inches(true);
    RectBend::FillDefaultParameterRecord(record);
    // The inch defaults are round figures of their own and not conversions: 600 / 25.4 would be
    // 23.6, while 24 is expected.
    const double expected[10] = {24, 16, 32, 90, 8, 8, 4, 8, 8, 8};
    for (int32_t k = 0; k < 10; ++k)
        EXPECT_DOUBLE_EQ(expected[k], record.d[k]) << k;
}

} // namespace

namespace {

// Square-throat and radius bends report their elbow loss; the others have
// none. The vane records follow the radii.
TEST(RectBend, LossAndVaneRecordsFollowTheNumber)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        bool loss;
        int32_t splitters, airturns;
    };
    // In this table a bend has either one splitter record, one airturn record or neither, and
    // reporting a loss does not depend on which: 4 and 22 both have a splitter, but only 4 has a
    // loss.
    const Case cases[] = {
        {3, true, 0, 1},  {20, true, 0, 1},  {4, true, 1, 0},    {420, true, 1, 0},
        {22, false, 1, 0}, {23, false, 1, 0}, {354, false, 0, 0}, {526, false, 0, 0},
        {761, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        RectBend* bend = RbBend(item);
        EXPECT_EQ(c.loss, bend->HasPressureLoss());
        EXPECT_EQ(c.splitters, bend->GetSplitterCount());
        EXPECT_EQ(c.airturns, bend->GetAirturnCount());
        // Starts with text in it, so that an empty code afterwards shows that the call cleared it.
        VokText code(u"old");
        const double loss = bend->GetPressureLoss(code, 0);
        if (c.loss) {
            EXPECT_FALSE(code.IsEmpty());
            EXPECT_LT(loss, 2147483647.0);
        } else {
            EXPECT_TRUE(code.IsEmpty());
            // The largest 32-bit integer is the answer for no loss, which keeps it apart from a
            // real loss of 0.
            EXPECT_EQ(2147483647.0, loss);
        }
    }
}

} // namespace

namespace {

// A changed extension mode writes leg lengths that give back the same
// extensions in the new mode.
TEST(RectBend, ExtensionModeChangesKeepTheExtensions)
{
    BenchDatabase database;
    for (int32_t number : {23, 17}) {
        for (int32_t mode = 1; mode <= 4; ++mode) {
            SCOPED_TRACE(testing::Message() << number << " mode " << mode);
            BenchItem item(number);
            RectBend* bend = RbBend(item);
            bend->SetInputDimValue(4, 150);
            bend->SetInputDimValue(5, 250);
            // Calculated before the mode changes, so that the bend holds the extensions that the
            // new leg lengths have to reproduce.
            bend->Calculate(0);
            const double e1 = bend->throatExt1, e2 = bend->throatExt2;
            bend->GetOptionValue(21) = mode;
            // Only the option has changed at this point; this call rewrites the leg dims for the
            // new mode. With a quarter turn and a throat radius of 100, an extension of 150 would
            // become a leg of 250 in mode 2.
            EXPECT_EQ(1, bend->OnOptionsEdited());
            bend->Calculate(0);
            EXPECT_NEAR(e1, bend->throatExt1, 1e-4);
            EXPECT_NEAR(e2, bend->throatExt2, 1e-4);
            // -1 says that no dim is bad, so the written leg lengths are also valid input.
            EXPECT_EQ(-1, bend->CheckDims(0));
        }
    }
}

// The thickness adjustment: square-throat extensions of 0 narrow the
// widths by the skin before the skin is added on both sides; a negative
// extension narrows the other end's width and shifts it.
TEST(RectBend, ThicknessAdjustmentMovesTheSizes)
{
    BenchDatabase database;
    // Gives the item a sheet to take its thickness from and returns the skin thickness. It has to
    // run before AdjustSizesForThickness.
    auto skinned = [&database](BenchItem& item) {
        item.GetItem()->material = database.material;
        item.GetItem()->gauge = 0;
        item.GetPattern()->materialThicknessMode = 1;
        return item.GetPattern()->GetSkinThickness();
    };
    BenchItem three(3);
    RectBend* bend = RbBend(three);
    const double t = skinned(three);
    // With a thickness of 0 the sizes would not move and the comparisons below would prove little.
    ASSERT_GT(t, 0);
    bend->SetInputDimValue(4, 0);
    bend->SetInputDimValue(5, 0);
    // Saved first, because the adjustment writes its results back into these same dims.
    const double w1 = bend->GetDimValue(0), w2 = bend->GetDimValue(2), d = bend->GetDimValue(1);
    bend->AdjustSizesForThickness();
    // The width loses one skin for the zero extension and gains two, a net gain of one; the depth
    // gains both. With a skin of 1, a width of 600 goes to 599 and then 601, and a depth of 400 to
    // 402.
    EXPECT_NEAR(w1 + t, bend->GetDimValue(0), 1e-9);
    EXPECT_NEAR(w2 + t, bend->GetDimValue(2), 1e-9);
    EXPECT_NEAR(d + 2 * t, bend->GetDimValue(1), 1e-9);
    EXPECT_NEAR(t / 2, bend->end2Shift, 1e-12);

    BenchItem reducing(17);
    RectBend* r17 = RbBend(reducing);
    const double t17 = skinned(reducing);
    r17->GetDim(4)->value = -20;
    r17->SetInputDimValue(2, 500);
    r17->AdjustSizesForThickness();
    // The extension of -20 comes off the second width, 500 - 20 = 480, before the two skins are
    // added. The extension itself ends at 0, and the shift is half of what was taken off, 10.
    EXPECT_NEAR(480 + 2 * t17, r17->GetDimValue(2), 1e-9);
    EXPECT_DOUBLE_EQ(0, r17->GetDimValue(4));
    EXPECT_NEAR(10, r17->end2Shift, 1e-12);

    // Adjusted for the sheet, a curved heel keeps its extensions.
    BenchItem curved(23);
    RectBend* b23 = RbBend(curved);
    b23->Calculate(0);
    const double h1 = b23->heelExt1, h2 = b23->heelExt2;
    // The flag has to be up while Calculate runs and is lowered right after it; the added 2 plays
    // the part of the sheet's growth in the width.
    b23->sizesAdjusted = 1;
    b23->SetInputDimValue(0, b23->GetDimValue(0) + 2);
    b23->Calculate(0);
    b23->sizesAdjusted = 0;
    EXPECT_DOUBLE_EQ(h1, b23->heelExt1);
    EXPECT_DOUBLE_EQ(h2, b23->heelExt2);

    // Branch holes grow with the duct; a depth by choice (a round branch)
    // and the corner radius stay.
    BenchItem branched(23);
    RectBend* b = RbBend(branched);
    const double tb = skinned(branched);
    b->AddBranch(0);
    b->AddBranch(2);
    b->GetDim(13)->value = 100;
    b->GetDim(14)->value = 80;
    b->GetDim(15)->value = 10;
    b->GetDim(20)->value = 150;
    // A choice is told by its value, ChoiceBase + 1 being a different one, so adding two skins to
    // it would spoil it. Dims 20 and 21 are width and depth of the second branch, seven places
    // after 13 and 14.
    b->GetDim(21)->value = PatternDim::ChoiceBase;
    b->AdjustSizesForThickness();
    EXPECT_NEAR(100 + 2 * tb, b->GetDimValue(13), 1e-9);
    EXPECT_NEAR(80 + 2 * tb, b->GetDimValue(14), 1e-9);
    EXPECT_DOUBLE_EQ(10, b->GetDimValue(15));
    EXPECT_NEAR(150 + 2 * tb, b->GetDimValue(20), 1e-9);
    EXPECT_DOUBLE_EQ(PatternDim::ChoiceBase, b->GetDim(21)->value);
}

// Sizes, report areas and end codes by number and mode.
TEST(RectBend, SizesAreasAndEndCodes)
{
    BenchDatabase database;
    BenchItem item(420);
    RectBend* bend = RbBend(item);
    EXPECT_EQ(20, bend->areaClass);
    const double w1 = bend->GetSize(2), d = bend->GetSize(1), r = bend->GetSize(12);
    const double x1 = bend->GetSize(6), x2 = bend->GetSize(5), a = bend->GetSize(9);
    // The developed length is taken along the heel, at throat radius plus width, and multiplied by
    // the girth. With radius 100, width 600, depth 400, 90 degrees and two extensions of 100 this
    // is (1099.56 + 200) * 2000, about 2599115.
    EXPECT_NEAR(((r + w1) * a * M_PI / 180 + x2 + x1) * 2 * (w1 + d), bend->GetArea(), 1e-6);
    BenchItem plain(23);
    // The report area and the surface area are separate figures: number 23 gives 0 for the first
    // and still has the second.
    EXPECT_EQ(0, RbBend(plain)->GetArea());
    EXPECT_GT(RbBend(plain)->GetSurfaceArea(), 0);
    EXPECT_EQ(4, RbBend(plain)->GetEndCode(0));
    EXPECT_EQ(5, RbBend(plain)->GetEndCode(1));
    // The end codes depend on the extension mode: the first end goes from 4 to 10 in mode 2, and
    // the second from 5 to -1 in mode 4.
    RbBend(plain)->GetOptionValue(21) = 2;
    EXPECT_EQ(10, RbBend(plain)->GetEndCode(0));
    RbBend(plain)->GetOptionValue(21) = 4;
    EXPECT_EQ(-1, RbBend(plain)->GetEndCode(1));
    EXPECT_TRUE(RbBend(plain)->SetSizeByRole(2, 60, 0, 1));
    EXPECT_DOUBLE_EQ(60, RbBend(plain)->GetDimValue(3));
    // The same role is refused once the third argument is 1.
    EXPECT_FALSE(RbBend(plain)->SetSizeByRole(2, 70, 1, 1));
}

} // namespace

namespace {

// Branch outlets on every face: each cuts its hole into the piece of its
// face, the parts still cover the surface less the holes, and each branch
// adds an end to the model and to the item.
TEST(RectBend, BranchesCutTheirFacesAndAddEnds)
{
    BenchDatabase database;
    struct Case
    {
        int32_t number;
        std::vector<int32_t> faces;   // face choices
        // Hole counts in the order of the parts list, which differs from the order of the choices:
        // choice 1 cuts part 0, choice 0 part 1, choice 2 part 2 and choice 3 part 3. Faces 1, 2
        // and 3 thus give 1, 0, 1, 1.
        std::vector<int32_t> holesPerPart;
    };
    const Case cases[] = {
        {23, {1, 0, 2, 3}, {1, 1, 1, 1}},
        {3, {1, 2, 3}, {1, 0, 1, 1}},
        {354, {3, 3}, {0, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        item.GetItem()->RebuildEnds();
        RectBend* bend = RbBend(item);
        const int32_t endsBefore = bend->endCodes.Count();
        for (int32_t face : c.faces)
            bend->AddBranch(face);
        EXPECT_EQ(int32_t(c.faces.size()), bend->BranchCount());
        EXPECT_EQ(endsBefore + int32_t(c.faces.size()), bend->endCodes.Count());
        // Once there are branches, attaching must not reset the ends, or the ends they added would
        // be lost.
        EXPECT_FALSE(bend->ResetsEndsOnAttach());
        // Branches of 100 x 80, placed from the face's middle.
        for (int32_t k = 0; k < bend->BranchCount(); ++k) {
            // The second branch starts at 13 + 7 = 20, and its reference option below is 30 + 4 +
            // 2 = 36.
            const int32_t d = bend->endLayout.firstDim + k * bend->endLayout.dimsPerEnd;
            bend->GetDim(d)->value = 100;
            bend->GetDim(d + 1)->value = 80;
            bend->GetDim(d + 2)->value = 0;
            bend->GetDim(d + 3)->value = 0;
            bend->GetDim(d + 4)->value = 0;
            bend->GetOptionValue(bend->endLayout.firstOption + k * 4 + 2) = 2;
        }
        ASSERT_TRUE(item.Check());
        ASSERT_EQ(int32_t(c.faces.size()), bend->branches.Count());
        DevelopmentCheckInput input;
        input.surfaceArea = bend->BendSurfaceArea();
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckDevelopment(*bend, input)));
        ASSERT_EQ(int32_t(c.holesPerPart.size()), bend->parts->Count());
        for (int32_t i = 0; i < bend->parts->Count(); ++i) {
            Part* part = bend->parts->At(i);
            // One island is the outline of the piece and each hole is a further one.
            EXPECT_EQ(1 + c.holesPerPart[size_t(i)], part->Count()) << "part " << i;
            // Every hole lies inside its piece.
            Box2D outer;
            // The outline is looked up in a pass of its own, so its place among the islands does
            // not matter.
            for (int32_t j = 0; j < part->Count(); ++j)
                if (part->IslandAt(j)->cutSide == Island::Outer)
                    part->IslandAt(j)->GetBounds(outer, 0);
            for (int32_t j = 0; j < part->Count(); ++j) {
                Island* island = part->IslandAt(j);
                if (island->cutSide == Island::Outer)
                    continue;
                Box2D box;
                island->GetBounds(box, 0);
                // Strict comparisons: a hole that merely touches the outline's box already fails.
                EXPECT_TRUE(box.MinX() > outer.MinX() && box.MaxX() < outer.MaxX() &&
                            box.MinY() > outer.MinY() && box.MaxY() < outer.MaxY())
                    << "part " << i << " hole " << j;
            }
        }
        EXPECT_TRUE(WritePartsPicture(
            bend->parts, ("rect_bend_" + std::to_string(c.number) + "_branches.png").c_str()));

        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput modelInput;
        // Main ends plus one per branch, read from the bend because the count changes with the
        // case.
        modelInput.declaredEnds = bend->endCodes.Count();
        ModelCheckResult result;
        CheckModel(*model, modelInput, result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_TRUE(result.endsMatch);
        EXPECT_EQ("", item.RoundTrip());
    }
}

// Automatic positions of a branch hole by number, face and reference.
TEST(RectBend, BranchHolesTakeTheirAutomaticPositions)
{
    BenchDatabase database;
    BenchItem three(3);
    three.GetItem()->RebuildEnds();
    RectBend* b3 = RbBend(three);
    b3->AddBranch(1);
    // Fills width1 and throatExt2, from which the expected offset below is built.
    b3->Calculate(0);
    const int32_t d = b3->endLayout.firstDim;
    b3->GetDim(d + 3)->value = PatternDim::ChoiceBase;
    b3->GetDim(d + 4)->value = PatternDim::ChoiceBase;
    // The record is filled by hand with only its face and kind; the positions come from the dims
    // of branch 0, set to automatic above.
    RectBendBranch record;
    record.face = 0;
    record.kind = 0;
    b3->GetExtraEndHole(record, 0);
    EXPECT_DOUBLE_EQ(0, record.offset1);
    // Half the width plus the second throat extension; a width of 600 and an extension of 100
    // would put the hole at 400.
    EXPECT_DOUBLE_EQ(b3->width1 / 2 + b3->throatExt2, record.offset2);

    BenchItem four(4);
    four.GetItem()->RebuildEnds();
    RectBend* b4 = RbBend(four);
    b4->AddBranch(2);
    b4->Calculate(0);
    b4->GetDim(b4->endLayout.firstDim + 3)->value = PatternDim::ChoiceBase;
    RectBendBranch radius;
    radius.face = 1;
    radius.kind = 0;
    b4->GetExtraEndHole(radius, 0);
    // The record is both input and output: the kind went in as 0 and the call replaced it with 2.
    EXPECT_EQ(2, radius.kind);
    EXPECT_DOUBLE_EQ(0, radius.offset1);
}

} // namespace

namespace {

// A radius bend whose item names a splitter entry develops a piece per
// vane and marks the vanes on both cheeks; a square-throat bend with an
// airturn entry marks its rail. The marks lie inside the cheeks.
TEST(RectBend, VanesAndRailsMarkTheCheeks)
{
    BenchDatabase database;
    SplitterInfo* info = new SplitterInfo();
    info->name = u"Vanes";
    info->breakpoints = new SpecInfo(SpecInfo::KindSplitter);
    SpecCauseEffect* rule = info->breakpoints->AddRule(-1);
    // The limit is set well above the sizes of these bends so that the rule applies to them.
    rule->GetCondition(SplitterInfo::FieldSizeLimit)->value = 10000;
    rule->GetResult(SplitterInfo::FieldCount)->number = 2;
    // Each vane has its own position field, counted on from FieldFirstPosition, so two vanes need
    // two of these results.
    rule->AddNumberResult(SplitterInfo::FieldFirstPosition, 33, -1);
    rule->AddNumberResult(SplitterInfo::FieldFirstPosition + 1, 66, -1);
    info->minAngle = 45;
    info->developSplitter = 1;
    // The returned number is what the item's SplitterDef refers to, so the entry has to be added
    // before the record is made.
    const int32_t splitter = database.Database().splitters.AddEntry(info);
    AirturnInfo* vanes = new AirturnInfo();
    vanes->name = u"Rail";
    vanes->vanePitch = 100;
    const int32_t rail = database.Database().airturns.AddEntry(vanes);

    struct Case
    {
        int32_t number;
        int32_t parts;
    };
    // Number 23 develops its four pieces and two vanes, 4 + 2 = 6. The rail of number 3 is only
    // marked on the cheeks and adds no piece, so its count stays at 4.
    for (const Case& c : {Case{23, 6}, Case{3, 4}}) {
        SCOPED_TRACE(c.number);
        BenchItem item(c.number);
        ItemStruct* owner = item.GetItem();
        // Both items get both records, replacing those they were made with; the number of the bend
        // decides which of the two is used.
        owner->splitters.DeleteAll(true);
        owner->splitters.InsertAt(new SplitterDef(splitter), -1);
        owner->airturns.DeleteAll(true);
        owner->airturns.InsertAt(new AirturnDef(rail), -1);
        RectBend* bend = RbBend(item);
        ASSERT_TRUE(item.Check());
        bend->Develop();
        ASSERT_EQ(c.parts, bend->parts->Count());
        EXPECT_EQ(std::vector<std::string>(), CheckParts(bend->parts, DevelopmentCheckInput()));
        for (int32_t cheek = 0; cheek < 2; ++cheek) {
            Part* part = bend->parts->At(cheek);
            EXPECT_GT(part->Count(), 1) << "cheek " << cheek;
            Box2D outer;
            for (int32_t j = 0; j < part->Count(); ++j)
                if (part->IslandAt(j)->cutSide == Island::Outer)
                    part->IslandAt(j)->GetBounds(outer, 0);
            for (int32_t j = 0; j < part->Count(); ++j) {
                Box2D box;
                part->IslandAt(j)->GetBounds(box, 0);
                // Unlike branch holes, marks may reach the outline, so touching is allowed within
                // 1e-6.
                EXPECT_TRUE(box.MinX() >= outer.MinX() - 1e-6 && box.MaxX() <= outer.MaxX() + 1e-6 &&
                            box.MinY() >= outer.MinY() - 1e-6 && box.MaxY() <= outer.MaxY() + 1e-6)
                    << "cheek " << cheek << " island " << j;
            }
        }
        EXPECT_TRUE(WritePartsPicture(
            bend->parts, ("rect_bend_" + std::to_string(c.number) + "_vanes.png").c_str()));
    }
}

} // namespace

namespace {

// A seam marked on the heel's inlet edge draws that edge as the seam and
// takes the heel's inlet extension as constructed; the other pieces keep
// their connector edges.
TEST(RectBend, MarkedSeamEdgeReplacesTheConnector)
{
    BenchDatabase database;
    BenchItem item(23);
    item.GetItem()->RebuildEnds();
    RectBend* bend = RbBend(item);
    ASSERT_TRUE(item.Check());
    bend->Calculate(0);
    RectBendElement* element = bend->element;
    ASSERT_NE(nullptr, element);
    auto seamEdges = [](Part& part) {
        int32_t count = 0;
        for (const PartEdge& edge : OuterEdges(part))
            if (edge.kind == 2)
                ++count;
        return count;
    };
    // Clears the list before each development, so that the four pieces counted belong to that run
    // alone.
    bend->ResetParts(0, 1);
    element->Develop(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(4, bend->parts->Count());
    // Pieces already have seam edges where they join each other, so the test compares counts
    // before and after the mark instead of expecting a fixed number.
    const int32_t heelBefore = seamEdges(*bend->parts->At(3));
    const int32_t cheekBefore = seamEdges(*bend->parts->At(0));

    // The mark is held by the element and takes effect at the next Develop; parts already
    // developed are not what the test looks at afterwards.
    element->SetSeamEdge(RectBendElement::PieceHeel, 2, 1, 0, 1);
    SeamEdgeSpec spec;
    EXPECT_TRUE(element->GetSeamEdge(RectBendElement::PieceHeel, element->inletEnd, &spec));
    EXPECT_FALSE(element->GetSeamEdge(RectBendElement::PieceHeel, element->outletEnd, &spec));
    EXPECT_FALSE(element->GetSeamEdge(RectBendElement::PieceFirstCheek, element->inletEnd, &spec));
    bend->ResetParts(0, 1);
    element->Develop(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(4, bend->parts->Count());
    EXPECT_EQ(heelBefore + 1, seamEdges(*bend->parts->At(3))) << "the heel's inlet edge";
    EXPECT_EQ(cheekBefore, seamEdges(*bend->parts->At(0))) << "the first cheek";
    // Takes the mark off again, as the lookup below confirms for the same piece and end.
    element->SetSeamEdge(0, 0, 0, 3, 0);
    EXPECT_FALSE(element->GetSeamEdge(RectBendElement::PieceHeel, element->inletEnd, &spec));
}

} // namespace
