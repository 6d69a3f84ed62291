// The pane's working size as a size entry of the design line.
#include "testing/VokTest.h"

#include <string>

#include "database/SetupInfo.h"
#include "design/DesignConstraints.h"
#include "design/DesignObj.h"
#include "design/LineSection.h"
#include "views/design/DesignWorkingSizeEntry.h"

namespace {

std::u16string NameOf(const DesignObj& object, int32_t index)
{
    return object.constraints.Items()[index]->name.CStr();
}

// Metric sizes shown without decimals.
void Metric(SetupInfo& setup)
{
    setup.unitSystem = SetupInfo::UnitsMetric;
    setup.decimalPlaces = -1;
}

}  // namespace

TEST(WorkingSizeEntry, TheSameSizeTwiceMakesOneEntryAndATakenNameGetsANumber)
{
    SetupInfo setup;
    Metric(setup);
    DesignObj line;
    // An entry of another kind already holds the name.
    DesignConstraints* round = new DesignConstraints();
    round->name = u"300x200";
    round->shape = WorkingSizeRound;
    line.AddConstraintSet(round);

    const int32_t made = ApplyWorkingSizeEntry(line, WorkingSizeRectangular, 300, 200, setup);
    ASSERT_EQ(1, made);
    EXPECT_EQ(std::u16string(u"300x200#2"), NameOf(line, made));
    EXPECT_EQ(made, line.GetCurrentConstraint());
    const DesignConstraints* set = line.constraints.Items()[made];
    EXPECT_EQ(300.0, set->widthRange.GetDefault());
    EXPECT_EQ(200.0, set->depthRange.GetDefault());
    EXPECT_TRUE(set->IsFixedSizeOnly());
    EXPECT_NEAR(75.0, set->style.GetWidth(), 1e-9);

    // Used by a line, the entry stays and is found again.
    LineSection* s = new LineSection();
    s->ConstraintIndex = made;
    line.sections.InsertAt(s, -1);
    EXPECT_EQ(made, ApplyWorkingSizeEntry(line, WorkingSizeRectangular, 300, 200, setup));
    EXPECT_EQ(2, line.constraints.Count());

    // A round size is named by its diameter alone.
    const int32_t diameter = ApplyWorkingSizeEntry(line, WorkingSizeRound, 250, 0, setup);
    EXPECT_EQ(std::u16string(u"250"), NameOf(line, diameter));
    EXPECT_EQ(250.0, line.constraints.Items()[diameter]->diameterRange.GetDefault());
}

TEST(WorkingSizeEntry, SizesAtTheToleranceChangeNothingAndUnusedOwnEntriesGo)
{
    SetupInfo setup;
    Metric(setup);
    DesignObj line;
    ASSERT_EQ(0, ApplyWorkingSizeEntry(line, WorkingSizeRectangular, 600, 400, setup));
    line.SetCurrentConstraint(0);
    const struct {
        int32_t mode;
        double a, b;
    } refused[] = {{WorkingSizeRectangular, 0.001, 400},
                   {WorkingSizeRectangular, 600, 0.0009},
                   {WorkingSizeRound, 0, 0}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(-1, ApplyWorkingSizeEntry(line, c.mode, c.a, c.b, setup));
    }
    // The unused entry the line made itself went with the first refusal.
    EXPECT_EQ(0, line.constraints.Count());
    // A round size needs no second size.
    EXPECT_EQ(0, ApplyWorkingSizeEntry(line, WorkingSizeRound, 0.5, 0, setup));
}
