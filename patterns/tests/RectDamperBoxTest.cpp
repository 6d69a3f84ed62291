/*
 * Checks a rectangular damper box pattern from its dimensions through its flat blanks to its 3D
 * model. The tests create a bench database, then an item of number 124, change its settings, and
 * run checks, calculation, development or the 3D build on it. The surface area computed from the
 * pattern is the common measure that the blanks and the model are both held against. Expected
 * numbers rest on the defaults: a 300 by 300 duct, 800 long, with a centred pocket 100 long and
 * 100 high.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "database/ConnectorDatabase.h"
#include "database/ConnectorInfo.h"
#include "geometry/flat/Part.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/rectboxes/RectDamperBox.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One change to a pattern. Dimensions and options are numbered separately, so the same index can
// mean either and `option` decides which.
struct DbSetting
{
    int32_t index;
    double value;
    bool option;
};

// Writes the settings in table order and makes no Calculate call, so the caller has to run a
// check, a calculation or a development before reading results.
void DbApply(Pattern* p, const std::vector<DbSetting>& settings)
{
    for (const DbSetting& s : settings) {
        if (s.option)
            p->GetOptionValue(s.index) = s.value;
        else
            p->SetInputDimValue(s.index, s.value);
    }
}

Box2D DbBounds(Part* part)
{
    Box2D box;
    part->GetBounds(box, Part::BoundsWithoutDimensions);
    return box;
}

// Both ends take the bench's rectangular connector, which draws a length of
// `inset` for any size.
void DbFitConnectors(BenchDatabase& database, BenchItem& item, double inset)
{
    ConnectorInfo* entry = database.Database().connectors.GetConnector(
        database.rectangularConnector, true);
    ASSERT_NE(nullptr, entry);
    // The rules go first because one test fits connectors twice on the same database: the second
    // inset has to replace the first, not stand beside it.
    entry->drawSpec.DeleteRules();
    SpecCauseEffect* band = entry->drawSpec.AddRule(-1);
    band->ValueOf(1) = 100000;
    band->ValueOf(2) = 100000;
    band->ValueOf(3) = inset;
    ItemStruct* owner = item.GetItem();
    // Both ends must exist before they are written to, which is why the connector test calls
    // RebuildEnds ahead of this helper.
    ASSERT_GE(owner->connectors.Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        ConnDef* c = owner->connectors.At(i);
        c->connector = database.rectangularConnector;
        c->shape = 1;
        // The size matches the default duct, so a test that changes width or depth needs other
        // values here.
        c->width = 300;
        c->depth = 300;
    }
}

TEST(RectDamperBox, DevelopsBuildsAndStreamsOverATableOfSizes)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<DbSetting> settings;
        int32_t parts;
    };
    // The pocket's position is that of its middle. In "small" the pocket runs from 15 - 5 = 10 to
    // 20 of a length of 30; in "pocket near end 2" it runs from 690 to 790 of 800, which leaves
    // only 10 after it. A position of 1000000 is the choice that centres the pocket, not a
    // distance.
    const Case cases[] = {
        {"defaults", {}, 2},
        {"three blanks", {{RectDamperBox::OptionThreeBlanks, 1, true}}, 4},
        {"small", {{0, 10, false}, {1, 10, false}, {2, 30, false}, {3, 10, false},
                   {4, 5, false}, {5, 15, false}}, 2},
        {"large", {{0, 3000, false}, {1, 2000, false}, {2, 6000, false}, {3, 400, false},
                   {4, 300, false}, {5, 1000, false}}, 2},
        {"flat and long", {{0, 2000, false}, {1, 20, false}, {2, 9000, false}}, 2},
        {"pocket near end 2", {{2, 800, false}, {5, 740, false},
                               {RectDamperBox::OptionThreeBlanks, 1, true}}, 4},
        {"pocket centred by its choice", {{5, 1000000, false}, {2, 1234, false}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(124);
        item.GetItem()->RebuildEnds();
        RectDamperBox* box = dynamic_cast<RectDamperBox*>(item.GetPattern());
        ASSERT_NE(nullptr, box);
        DbApply(box, c.settings);
        ASSERT_TRUE(item.Check());
        DevelopmentCheckInput input;
        input.surfaceArea = box->SurfaceArea();
        // The tolerance can be this tight because the expected area and the blanks should differ
        // by no more than rounding.
        input.facetError = 1e-9;
        EXPECT_EQ("", FaultText(CheckDevelopment(*box, input)));
        // Parts are counted after CheckDevelopment because this test makes no Develop call of its
        // own.
        ASSERT_EQ(c.parts, box->parts->Count());
        // Each seam's two sides are of one length.
        double sides[2] = {0, 0};
        // Lengths of kind 2 edges are pooled over all the blanks into one total for side 0 and one
        // for the other sides, since the two sides of a seam can lie on different blanks.
        for (int32_t i = 0; i < box->parts->Count(); ++i)
            for (const PartEdge& edge : OuterEdges(*box->parts->At(i)))
                if (edge.kind == 2)
                    sides[edge.side != 0] += edge.length;
        EXPECT_NEAR(sides[0], sides[1], 1e-6);
        // The picture's number is the row's index, found by pointer difference. This needs `c` to
        // be a reference into `cases`; a copy would break it.
        const std::string picture = "damperbox-" + std::to_string(&c - cases) + ".png";
        EXPECT_TRUE(WritePartsPicture(box->parts, picture.c_str()));
        Pattern3D* model = item.Build3D();
        ASSERT_NE(nullptr, model);
        ModelCheckResult result;
        ModelCheckInput modelInput;
        modelInput.declaredEnds = 2;
        CheckModel(*model, modelInput, result);
        EXPECT_TRUE(result.Passed());
        // The tolerance scales with the area, so the small and the large boxes are held to the
        // same relative accuracy.
        EXPECT_NEAR(input.surfaceArea, ModelSurfaceArea(*model), 1e-9 * input.surfaceArea);
        EXPECT_EQ("", item.RoundTrip());
    }
}

TEST(RectDamperBox, DefaultsGiveTheWrapAndPocketBlanks)
{
    BenchDatabase database;
    BenchItem item(124);
    RectDamperBox* box = dynamic_cast<RectDamperBox*>(item.GetPattern());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(2, box->paramVersion);
    EXPECT_EQ(1, box->GetOptionCount());
    ASSERT_TRUE(item.Develop());
    // The default pocket is centred at 400 and 100 long, so 400 - 50 = 350 is left before it and
    // 800 - 450 = 350 after it.
    EXPECT_EQ(350, box->before);
    EXPECT_EQ(350, box->after);
    ASSERT_EQ(2, box->parts->Count());
    // The wrap: 800 along the duct, 2W + D across, with the pocket's
    // outline standing out of both long edges.
    const Box2D wrap = DbBounds(box->parts->At(0));
    EXPECT_NEAR(800, wrap.Width(), 1e-9);
    EXPECT_NEAR(900 + 2 * 100, wrap.Height(), 1e-9);
    const Box2D pocket = DbBounds(box->parts->At(1));
    // The pocket blank follows the duct wall and the pocket's profile: 350 along, 100 up, 100
    // across, 100 down and 350 along, 1000 in all.
    EXPECT_NEAR(350 + 2 * 100 + 100 + 350, pocket.Width(), 1e-9);
    EXPECT_NEAR(300, pocket.Height(), 1e-9);
}

TEST(RectDamperBox, PocketChoiceCentresItWhateverTheLength)
{
    BenchDatabase database;
    BenchItem item(124);
    RectDamperBox* box = dynamic_cast<RectDamperBox*>(item.GetPattern());
    ASSERT_NE(nullptr, box);
    // Set once, outside the loop: the choice has to survive Calculate, or the second length would
    // keep the first one's centre.
    box->SetInputDimValue(RectDamperBox::DimPocketPosition, 1000000);
    for (double length : {400.0, 1500.0}) {
        box->SetInputDimValue(RectDamperBox::DimLength, length);
        box->Calculate(0);
        // The centre is read from resolvedValue, apart from the stored choice: 200 for a length of
        // 400 and 750 for 1500.
        EXPECT_EQ(length / 2, box->GetDim(RectDamperBox::DimPocketPosition)->resolvedValue);
        EXPECT_EQ(box->before, box->after);
    }
}

TEST(RectDamperBox, BadDimsAndPocketsAreRefused)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        std::vector<DbSetting> settings;
        // Index of the dimension that CheckDims refuses, or -1 when it accepts them all.
        int32_t failing;
    };
    // Faults of the pocket's fit are reported on its position, index 5, even when its length
    // caused them. Before the pocket, 52 - 50 = 2 is too little while 55 - 50 = 5 is enough. A
    // position of 790 puts the far edge at 840, past 800, and a centred pocket of 900 would start
    // at -50.
    const Case cases[] = {
        {"no width", {{0, 0, false}}, 0},
        {"depth below 5 mm", {{1, 4.9, false}}, 1},
        {"negative pocket height", {{4, -100, false}}, 4},
        {"not a number", {{2, std::nan(""), false}}, 2},
        {"pocket beyond the largest length", {{3, 3e9, false}}, 5},
        {"too little before the pocket", {{5, 52, false}}, 5},
        {"pocket past end 2", {{5, 790, false}}, 5},
        {"pocket longer than the box", {{3, 900, false}, {5, 1000000, false}}, 5},
        {"least length is enough", {{5, 55, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchItem item(124);
        DbApply(item.GetPattern(), c.settings);
        EXPECT_EQ(c.failing, item.GetPattern()->CheckDims(0));
    }
    BenchDatabase imperial(true);
    BenchItem inch(124);
    // The least size of 5 mm holds in inches too: 0.19 in is 4.826 mm, so the width is refused.
    inch.GetPattern()->SetInputDimValue(RectDamperBox::DimWidth, 0.19);
    EXPECT_EQ(0, inch.GetPattern()->CheckDims(0));
}

TEST(RectDamperBox, ConnectorLengthsShortenTheBlanksNotTheModel)
{
    BenchDatabase database;
    BenchItem item(124);
    item.GetItem()->RebuildEnds();
    RectDamperBox* box = dynamic_cast<RectDamperBox*>(item.GetPattern());
    ASSERT_NE(nullptr, box);
    DbFitConnectors(database, item, 30);
    ASSERT_EQ(-1, box->CheckDims(0));
    ASSERT_TRUE(item.Develop());
    ASSERT_EQ(2, box->parts->Count());
    // Each end loses 30, which takes 60 off both blanks. The pocket blank keeps its extra 200 for
    // the two pocket sides.
    EXPECT_NEAR(800 - 60, DbBounds(box->parts->At(0)).Width(), 1e-6);
    EXPECT_NEAR(800 - 60 + 200, DbBounds(box->parts->At(1)).Width(), 1e-6);
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    // The model and the surface area still describe the full duct, as does the stored length
    // below.
    EXPECT_NEAR(box->SurfaceArea(), ModelSurfaceArea(*model), 1e-6);
    EXPECT_EQ(800, box->length);
    // Connectors that take all the duct before the pocket leave no blank
    // to draw: the length is refused.
    DbFitConnectors(database, item, 360);
    // Only 350 lies before the pocket, so an inset of 360 would leave -10. The refusal names the
    // length, although the length itself has not changed.
    EXPECT_EQ(RectDamperBox::DimLength, box->CheckDims(0));
}

} // namespace
