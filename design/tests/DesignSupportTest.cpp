// The design interface's small services: end shapes, straight lengths and
// carry-over values.
#include "testing/VokTest.h"

#include "database/SetupInfo.h"
#include "database/services/DesignItemInfo.h"
#include "design/DesignObj.h"
#include "design/DesignRunBuilder.h"
#include "design/DesignSupport.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternOption.h"

// The rows pair the first argument with the second and the third with the fourth, so 3, 3, 4, 4
// matches. That pairing has a direction: 4 is accepted against 5, but 5 is not accepted against 4.
// With crosswise set, 1, 2, 2, 1 matches by pairing the first with the fourth and the second with
// the third.
TEST(DesignSupport, EndShapesMatchOneWayRoundAndCrosswiseOnlyWhenAsked)
{
    struct Case
    {
        int32_t a1, b1, a2, b2;
        bool crosswise;
        bool match;
    };
    const Case cases[] = {
        {4, 5, 1, 1, false, true},  {5, 4, 1, 1, false, false}, {1, 2, 2, 1, true, true},
        {1, 2, 2, 1, false, false}, {3, 3, 4, 4, false, true},  {1, 2, 3, 4, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, EndShapesMatch(c.a1, c.b1, c.a2, c.b2, c.crosswise))
            << c.a1 << c.b1 << c.a2 << c.b2 << c.crosswise;
}

TEST(DesignSupport, StraightLengthsComeFromTheLengthOptionAboveTheTolerance)
{
    SetupInfo metric;
    metric.unitSystem = SetupInfo::UnitsMetric;
    SetupInfo imperial;
    imperial.unitSystem = SetupInfo::UnitsImperial;
    // Without an item the length falls back to a default chosen by the unit system alone.
    EXPECT_EQ(1000.0, DesignStraightLength(nullptr, metric));
    EXPECT_EQ(60.0, DesignStraightLength(nullptr, imperial));

    struct Case
    {
        int32_t pattern;
        double option;
        double length;
    };
    // Patterns 873 and 3873 take the option's value, while pattern 40 ignores the same 2500 and
    // gets the metric 1000. An option of 0.001 still counts as a length; 0.0005 is too small and
    // gives the default.
    for (const Case& c : {Case{873, 2500, 2500}, Case{3873, 0.001, 0.001}, Case{873, 0.0005, 1000},
                          Case{40, 2500, 1000}}) {
        SCOPED_TRACE(c.pattern);
        ItemStruct item;
        item.pattern = new Pattern(&item);
        item.pattern->number = c.pattern;
        // Only the fifth option, index 4, holds the value. Reading any other slot would find 0,
        // and the 2500 row would fail.
        for (int32_t i = 0; i < 5; ++i) {
            PatternOption* option = new PatternOption(-1, i == 4 ? c.option : 0);
            option->kind = PatternOption::KindReal;
            item.pattern->AddOption(option, 0);
        }
        EXPECT_EQ(c.length, DesignStraightLength(&item, metric));
    }
}

TEST(DesignSupport, CarryOverIsCopiedFromALineOrTheNodesFirstLine)
{
    DesignObj design;
    DynArray<Point3D> run;
    run.InsertAt(Point3D(0, 0, 0), -1);
    run.InsertAt(Point3D(1000, 0, 0), -1);
    AddDesignRun(design, run, DesignWorkingSize());
    design.carryOver.active = 1;
    design.carryOver.materialFlag = DesignLineCarryOver::CarryValue;
    // The section value sits on the line while the flags sit on the design, so the 7 expected
    // below shows that the copy draws on both.
    design.sections.Items()[0]->ItemInfo.section = 7;

    DesignLineCarryOver record;
    EXPECT_FALSE(CopyCarryOver(record, &design, nullptr));
    EXPECT_EQ(0, record.active);
    EXPECT_FALSE(CopyCarryOverFromNode(record, &design, nullptr));
    // The node is given without a line, so the record can only get its 7 through a line joined to
    // that node.
    ASSERT_TRUE(CopyCarryOverFromNode(record, &design, design.nodes.Items()[0]));
    EXPECT_EQ(1, record.active);
    EXPECT_EQ(DesignLineCarryOver::CarryValue, record.materialFlag);
    EXPECT_EQ(7, record.values.section);
    ResetCarryOver(record);
    EXPECT_EQ(0, record.active);
    EXPECT_EQ(DesignLineCarryOver::NotCarried, record.materialFlag);
}
