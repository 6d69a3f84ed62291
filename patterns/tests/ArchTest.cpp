/*
 * Checks the arch pattern from its default geometry through sizing and refused dims to the outline
 * it turns into a cutout. A test makes a BenchItem, takes the Arch from it, writes dims and
 * options by index and calls CheckDims before it reads derived values. CheckDims answers -1 for a
 * good arch and otherwise the index of the dim it blames. Settings stay on an arch until
 * overwritten, so the table tests make a fresh item for each case.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "database/CutoutInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/walls/Arch.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The cast gives null when the item's pattern is not an Arch, so callers assert on the result
// before using it.
Arch* ArOf(BenchItem& item)
{
    return dynamic_cast<Arch*>(item.GetPattern());
}

// Options and dims are numbered separately: {0, 1, true} sets option 0, while {0, 40, false} sets
// dim 0.
struct ArSetting
{
    int32_t index;
    double value;
    bool option;
};

// Writes through the references the getters return, in list order, so a later entry for the same
// index wins.
void ArApply(Pattern* p, const std::vector<ArSetting>& settings)
{
    for (const ArSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->GetDimValue(s.index) = s.value;
    }
}

} // namespace

TEST(Arch, DefaultArchIsPointedAtItsCrown)
{
    BenchDatabase database;
    BenchItem item(1152);
    Arch* arch = ArOf(item);
    ASSERT_NE(nullptr, arch);
    EXPECT_EQ(Arch::CurrentVersion, arch->paramVersion);
    EXPECT_EQ(PatternDim::ChoiceBase, arch->GetDimValue(12));
    EXPECT_EQ(-1, arch->CheckDims(0));
    // The semi-axes follow from half the opening (75), a rise of 150 and a sweep of 50 degrees: 75
    // / (1 - cos 50) = 209.96 and 150 / sin 50 = 195.81.
    EXPECT_NEAR(209.96, arch->radiusX, 0.01);
    EXPECT_NEAR(195.81, arch->radiusY, 0.01);
    // Both extrados halves end on x = 0, at the same height.
    EXPECT_NEAR(0, arch->points[5].x, 1e-9);
    EXPECT_NEAR(0, arch->points[15].x, 1e-9);
    // The outer curve has both semi-axes larger by the ring's 10 and is cut at x = 0. Its centre
    // lies 209.96 - 75 = 134.96 from there, so it ends 205.81 * sqrt(1 - (134.96 / 219.96)^2) =
    // 162.52 above jambs of 150.
    EXPECT_NEAR(312.52, arch->outerHeight, 0.01);
    EXPECT_LT(arch->GetCrownAngle(), 165);
    // The crown piece's dims are locked while the crown is pointed; the flat crown in the next
    // test makes dim 12 an input.
    EXPECT_TRUE(arch->IsDimFixed(12) && arch->IsDimFixed(13));
    double w = 0, h = 0;
    arch->GetOpeningSize(0, &w, &h);
    // The opening of 150 plus the ring of 10 on either side.
    EXPECT_EQ(170, w);
    EXPECT_NEAR(160, h, 1e-9);
    arch->Develop();
    EXPECT_EQ(0, arch->GetPartCount());
    EXPECT_EQ("", item.RoundTrip());
}

TEST(Arch, SizingBySemiAxesAndAFlatCrown)
{
    BenchDatabase database;
    BenchItem item(1152);
    Arch* arch = ArOf(item);
    ASSERT_NE(nullptr, arch);
    // Equal semi-axes: circular halves; width and height are shown, not entered.
    ArApply(arch, {{0, 1, true}, {4, 100, false}, {5, 100, false}, {3, 90, false}});
    // The width comes out as 2 * 100 = 200 and the height as 100 on top of jambs of 150.
    EXPECT_EQ(-1, arch->CheckDims(0));
    EXPECT_NEAR(200, arch->GetDimValue(1), 1e-9);
    EXPECT_NEAR(250, arch->GetDimValue(2), 1e-9);
    EXPECT_FALSE(arch->IsDimInput(1));
    EXPECT_TRUE(arch->IsDimInput(4));
    // A flat crown: the extrados ends at the intrados crown plus t, the
    // crown piece's top corners on the extrados ends.
    ArApply(arch, {{0, 0, true}, {0, 40, false}, {1, 200, false}, {2, 300, false}, {3, 60, false}});
    // Option 0 had to go back to 0 first, since sizing by semi-axes would still be on and width
    // and height would be results, not entries.
    EXPECT_EQ(-1, arch->CheckDims(0));
    EXPECT_NEAR(arch->points[4].y + 10, arch->points[5].y, 1e-9);
    EXPECT_NEAR(arch->points[5].x, arch->points[27].x, 1e-9);
    EXPECT_NEAR(arch->points[5].y, arch->points[27].y, 1e-9);
    EXPECT_TRUE(arch->IsDimInput(12));
}

TEST(Arch, BadDimsAreReportedAndModelsStayFinite)
{
    BenchDatabase database;
    struct Case
    {
        std::vector<ArSetting> settings;
        int32_t expected;
        const char* why;
    };
    // A crown piece set back by 25 still passes, by 30 it does not. When sizing by semi-axes, the
    // dim blamed can be a derived one's limit: a horizontal semi-axis of 0 gives a width of 0,
    // which even a crown of 0 fills, so dim 0 is reported; a vertical one of -3 gives a height of
    // 150 - 3 = 147, below the jambs, so dim 2 is.
    const Case cases[] = {
        {{}, -1, "defaults"},
        {{{3, 90, false}}, -1, "half ellipse"},
        {{{6, 0, false}}, -1, "no jambs"},
        {{{0, 40, false}}, -1, "flat crown"},
        {{{0, 40, false}, {12, 20, false}, {13, 5, false}}, -1, "raised crown piece"},
        {{{1, 1, true}}, -1, "facet edges"},
        {{{6, 90, true}}, -1, "turned to lie flat"},
        {{{0, 1, true}, {4, 80, false}, {5, 200, false}}, -1, "sized by semi-axes"},
        {{{3, 0, false}}, 3, "no sweep"},
        {{{3, -10, false}}, 3, "negative sweep"},
        {{{3, 95, false}}, 3, "beyond a right angle"},
        {{{0, 150, false}}, 0, "crown as wide as the opening"},
        {{{0, -1, false}}, 3, "negative crown: the halves cross"},
        {{{0, 40, false}, {12, 5, false}}, 12, "crown piece thinner than the ring"},
        {{{13, -30, false}}, 13, "crown piece set back into the arch"},
        {{{13, -25, false}}, -1, "crown piece of no depth"},
        {{{1, 0, false}}, 0, "no opening"},
        {{{2, 150, false}}, 2, "no rise"},
        {{{7, 0, false}}, 7, "no depth"},
        {{{6, -5, false}}, 6, "negative jambs"},
        {{{8, 0, false}}, 8, "no ring"},
        {{{0, 1, true}, {4, 0, false}}, 0, "no horizontal semi-axis: no opening left for the crown"},
        {{{0, 1, true}, {5, -3, false}}, 2, "negative vertical semi-axis"},
        {{{1, 20, false}, {2, 3000, false}}, -1, "tall and narrow"},
        {{{1, 5000, false}, {2, 200, false}, {6, 180, false}}, -1, "wide and low"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BenchItem item(1152);
        Arch* arch = ArOf(item);
        ASSERT_NE(nullptr, arch);
        ArApply(arch, c.settings);
        EXPECT_EQ(c.expected, arch->CheckDims(0));
        // Refused dims are built as well: the model must exist and hold finite numbers, but only
        // accepted dims must give it a surface.
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckInput input;
        ModelCheckResult result;
        CheckModel(*model, input, result);
        EXPECT_EQ(0, result.nonFinite);
        if (c.expected == -1) {
            EXPECT_GT(ModelSurfaceArea(*model), 0);
        }
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(Arch, OutlineBecomesACutoutNamedBySize)
{
    BenchDatabase database;
    struct Case
    {
        std::vector<ArSetting> settings;
        const char16_t* name;
        const char* picture;
    };
    const Case cases[] = {
        {{}, u"Arch170_312_50_150_0", "arch_pointed.png"},
        {{{0, 40, false}, {12, 20, false}}, nullptr, "arch_crown.png"},
        {{{6, 0, false}, {3, 90, false}}, nullptr, "arch_no_jambs.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        BenchItem item(1152);
        Arch* arch = ArOf(item);
        ASSERT_NE(nullptr, arch);
        ArApply(arch, c.settings);
        ASSERT_EQ(-1, arch->CheckDims(0));
        // The outline closes and bounds the outer width and height.
        arch->developing = 1;
        // Calculate runs while developing is set, and ResetParts comes before DrawOutline, so the
        // one part counted below is the outline.
        arch->Calculate(0);
        arch->developing = 0;
        arch->ResetParts(1, 0);
        arch->DrawOutline();
        ASSERT_EQ(1, arch->GetPartCount());
        DevelopmentCheckInput input;
        EXPECT_EQ("", FaultText(CheckParts(arch->parts, input)));
        EXPECT_TRUE(WritePartsPicture(arch->parts, c.picture));
        // Starts at a value that fails the check below, which shows that GetOpening wrote the
        // index.
        int32_t index = -5;
        double w = 0, h = 0;
        CutoutInfo* entry = arch->GetOpening(&index, &w, &h);
        ASSERT_NE(nullptr, entry);
        EXPECT_GE(index, 0);
        EXPECT_NEAR(arch->outerWidth, w, 1e-9);
        if (c.name) {
            // The outer height of 312.52 appears in the name as 312, cut off rather than rounded.
            EXPECT_EQ(VokText(c.name), entry->GetLabel());
        }
        EXPECT_EQ(0, arch->GetPartCount()) << "the outline's part is not kept";
        // Asked again, the same entry is found.
        int32_t again = -5;
        EXPECT_EQ(entry, arch->GetOpening(&again, nullptr, nullptr));
        EXPECT_EQ(index, again);
    }
}
