/*
 * Checks the flat ring patterns 205 (plain), 207 (eccentric) and 974 (bridged) for their parts,
 * model, dim rules and piece counts. CfOf takes the CircFlange out of a BenchItem and CfApply
 * writes a table row into it. CheckDims, Develop and Build3D then run on those values, and the
 * tests compare part counts, areas, lengths and bounds with figures worked out by hand. Which dims
 * and options are in use depends on the number and the piece count, so those flags are read after
 * a calculation.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"
#include "patterns/ancillaries/CircFlange.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

struct CfSetting
{
    int32_t index;
    double value;
    bool option;
};

CircFlange* CfOf(BenchItem& item)
{
    return dynamic_cast<CircFlange*>(item.GetPattern());
}

// Both kinds are written straight through the references the getters return. A value out of range
// is therefore stored as it is, which the tests of bad dims rely on.
void CfApply(CircFlange* f, const std::vector<CfSetting>& settings)
{
    for (const CfSetting& s : settings) {
        if (s.option)
            f->GetOptionValue(s.index) = s.value;
        else
            f->GetDimValue(s.index) = s.value;
    }
}

const double kCfPi = 3.14159265358979323846;

TEST(CircFlange, DevelopsEveryVariantOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CfSetting> settings;
        // Parts expected, or -1 where the piece count is automatic. Such a row must give more than
        // one part and, like all rows, no more than MaxAutoPieces.
        int32_t parts;
    };
    const Case cases[] = {
        {"plain defaults", 205, {}, 1},
        {"plain full disc", 205, {{1, 0, false}}, 1},
        {"plain in three", 205, {{0, 3, true}}, 3},
        {"plain pie slices", 205, {{1, 0, false}, {0, 4, true}}, 4},
        {"plain small", 205, {{0, 30, false}, {1, 2, false}}, 1},
        {"plain thin and large, automatic count", 205,
         {{0, 6000, false}, {1, 5900, false}, {0, 0, true}}, -1},
        {"eccentric within the ring", 207, {{2, 105, false}, {3, 110, false}}, 1},
        {"eccentric concentric", 207, {{2, 125, false}, {3, 125, false}}, 1},
        {"bridged defaults", 974, {}, 1},
        {"bridged in three", 974, {{0, 3, true}}, 3},
        {"bridged in two, no holes", 974, {{0, 2, true}, {5, 0, false}}, 2},
        {"bridged in four, many holes", 974, {{0, 4, true}, {5, 24, false}, {4, 12, false}}, 4},
        {"bridged whole, no holes", 974, {{5, 0, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircFlange* f = CfOf(item);
        ASSERT_NE(nullptr, f);
        CfApply(f, c.settings);
        ASSERT_EQ(-1, f->CheckDims(0));
        DevelopmentCheckInput input;
        // The holes of a whole bridged ring lie in the inner slug, inside the
        // inner contour, whose traced area then counts them.
        const bool holesInSlug = c.number == 974 && f->pieces < 2 && f->HolesDrawn() > 0;
        // Passes 0 in place of the area for a whole bridged ring with holes, where the traced area
        // cannot equal the material. The same ring without holes is still compared. The piece
        // count is read after CheckDims, once the row's settings are in.
        input.surfaceArea = holesInSlug ? 0 : f->MaterialArea();
        input.facetError = 1e-3;
        EXPECT_EQ("", FaultText(CheckDevelopment(*f, input)));
        if (c.parts > 0)
            EXPECT_EQ(c.parts, f->parts->Count());
        else
            EXPECT_GT(f->parts->Count(), 1);
        EXPECT_LE(f->parts->Count(), CircFlange::MaxAutoPieces);
        // The row's index, found from its address, numbers the picture; c must stay a reference
        // for that.
        const std::string picture = "circflange-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(f->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(CircFlange, DimsAndOptionsFollowTheNumber)
{
    BenchDatabase database;
    {
        BenchItem item(974);
        CircFlange* f = CfOf(item);
        ASSERT_NE(nullptr, f);
        f->Calculate(0);
        EXPECT_EQ(400, f->D);
        EXPECT_EQ(350, f->d);
        EXPECT_FALSE(f->IsDimUsed(CircFlange::DimLeft));
        EXPECT_TRUE(f->IsDimFixed(CircFlange::DimBand));
        // The bridge is 20 long measured along the inner circle of 350, whose girth is 1099.56, so
        // it spans 20 * 360 / 1099.56 = 6.548 degrees.
        EXPECT_NEAR(20 * 360 / (350 * kCfPi), f->BridgeAngle(), 1e-12);
        EXPECT_NEAR(6.548, f->BridgeAngle(), 1e-3);
        // In pieces the band is an input and the pieces carry seam edges.
        f->GetOptionValue(CircFlange::OptionPieces) = 2;
        // The use of dims and options follows the piece count only once Calculate has run again;
        // before it the band would still read as fixed.
        f->Calculate(0);
        EXPECT_TRUE(f->IsDimInput(CircFlange::DimBand));
        EXPECT_EQ(1, f->GetOptionValue(CircFlange::OptionSeams));
        EXPECT_TRUE(f->IsOptionHidden(CircFlange::OptionSeams));
        EXPECT_EQ(16, f->GetCategory());
    }
    {
        BenchItem item(205);
        CircFlange* f = CfOf(item);
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(250, f->GetDimValue(0));
        // Relies on the dims from DimLeft to DimBand having consecutive indices. A dim put between
        // them is covered by the loop too.
        for (int32_t i = CircFlange::DimLeft; i <= CircFlange::DimBand; ++i)
            EXPECT_FALSE(f->IsDimUsed(i)) << i;
        EXPECT_FALSE(f->IsOptionUsed(CircFlange::OptionSeams));
    }
    {
        BenchItem item(207);
        CircFlange* f = CfOf(item);
        ASSERT_NE(nullptr, f);
        EXPECT_FALSE(f->IsOptionUsed(CircFlange::OptionPieces));
        f->GetDimValue(2) = 105;
        f->GetDimValue(3) = 110;
        f->Develop();
        ASSERT_EQ(1, f->parts->Count());
        // The outer circle's centre lies at (R - c2, c3 - R) from the inner's.
        Box2D box;
        f->parts->At(0)->GetBounds(box, Part::BoundsWithoutDimensions);
        // With R = 125 the outer centre is at (125 - 105, 110 - 125) = (20, -15). The left edge is
        // then 20 - 125 = -105 and the top -15 + 125 = 110, so each bound is the entered distance
        // itself.
        EXPECT_NEAR(-105, box.MinX(), 1e-6);
        EXPECT_NEAR(110, box.MaxY(), 1e-6);
    }
}

// The pieces of a bridged ring: the inner path starts at each piece's first
// angle, its cut and bridge arcs run on without a gap to the piece's last
// angle, and every bridge ends at a hole angle.
TEST(CircFlange, BridgedPiecesWalkTheInnerCircleWithoutGaps)
{
    BenchDatabase database;
    BenchItem item(974);
    CircFlange* f = CfOf(item);
    ASSERT_NE(nullptr, f);
    f->GetOptionValue(CircFlange::OptionPieces) = 3;
    ASSERT_EQ(-1, f->CheckDims(0));
    f->Develop();
    ASSERT_EQ(3, f->parts->Count());
    // Both totals run over all three pieces, because eight bridges do not divide evenly among
    // them.
    double walked = 0;
    int32_t bridges = 0;
    for (int32_t k = 0; k < f->parts->Count(); ++k) {
        Part* part = f->parts->At(k);
        // The inner path is the last island of its part; an island added after it would be
        // measured in its place.
        Island* path = part->IslandAt(part->Count() - 1);
        ASSERT_NE(nullptr, path);
        walked += ContourLength(*path);
        // A bridge is known by its tool name. One cut in two at a piece's end would be counted
        // twice and raise the total above 8.
        for (int32_t s = 0; s < path->Count(); ++s)
            if (path->SectionAt(s)->FindToolName(u"NT", true) >= 0)
                ++bridges;
    }
    // The full inner girth, 1099.56. A gap would shorten the sum and an overlap lengthen it, and
    // the tight tolerance also rules out arcs replaced by coarse chords.
    EXPECT_NEAR(kCfPi * 350, walked, 1e-6);
    EXPECT_EQ(8, bridges);
}

TEST(CircFlange, BadDimsAreRefusedAndNeverDevelopEndlessly)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        int32_t number;
        std::vector<CfSetting> settings;
        int32_t failing;
    };
    // The last column is the dim to be named, or -2 when two dims fail together: 95 and 85 put the
    // centres 30 and 40 apart, which is 50, against 25 for the accepted 105 and 110. Touching
    // holes are blamed on their diameter, dim 4, so the row with 1e12 holes sets that to 0 to
    // reach the count's own limit; such a count does not fit 32 bits. A bridge of 200 exceeds the
    // pitch of 1099.56 / 8 = 137.4.
    const Case cases[] = {
        {"outer below the unit", 205, {{0, 20, false}}, 0},
        {"inner as large as the outer", 205, {{1, 250, false}}, 1},
        {"negative inner", 205, {{1, -5, false}}, 1},
        {"eccentric inner circle crossing the outer", 207, {{2, 95, false}, {3, 85, false}}, -2},
        {"hole as large as the inner radius", 974, {{4, 175, false}}, 4},
        {"holes that touch", 974, {{5, 1000, false}}, 4},
        {"negative hole", 974, {{4, -3, false}}, 4},
        {"hole count no ring holds", 974, {{5, 1e12, false}, {4, 0, false}}, 5},
        {"negative hole count", 974, {{5, -8, false}}, 5},
        {"bridge too short", 974, {{6, 0.5, false}}, 6},
        {"bridge longer than the hole pitch", 974, {{6, 200, false}}, 6},
        {"band wider than the inner radius", 974, {{0, 2, true}, {7, 200, false}}, 7},
        {"no size", 974, {{0, 0, false}, {1, 0, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(c.number);
        CircFlange* f = CfOf(item);
        ASSERT_NE(nullptr, f);
        CfApply(f, c.settings);
        EXPECT_EQ(c.failing, f->CheckDims(0));
        // Runs although the dims were refused: it has to come back with finite parts and a bounded
        // count, even for the huge hole numbers.
        f->Develop();
        EXPECT_EQ("", FaultText(NonFiniteFaults(f->parts)));
        EXPECT_LE(f->GetPartCount(), CircFlange::MaxAutoPieces);
        Pattern3D* model = item.Build3D();
        // Refused dims must still give a model object here, though its coordinates are checked
        // only for being finite.
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
}

// A piece count read from a file beyond the choices is held to them.
TEST(CircFlange, StoredPieceCountIsHeldToTheChoices)
{
    BenchDatabase database;
    BenchItem item(205);
    CircFlange* f = CfOf(item);
    ASSERT_NE(nullptr, f);
    // CheckDims is not called, so Develop itself has to hold the count. Taken as stored, 1e9 would
    // mean a billion pieces and -3 none at all.
    for (double stored : {1e9, 17.0, -3.0}) {
        f->GetOptionValue(CircFlange::OptionPieces) = stored;
        f->Develop();
        EXPECT_GE(f->parts->Count(), 1) << stored;
        EXPECT_LE(f->parts->Count(), CircFlange::MaxPieces) << stored;
    }
}

} // namespace
