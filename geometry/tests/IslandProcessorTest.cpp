/*
 * Checks the state an IslandProcessor carries from one use to the next: the values it starts with,
 * what InitWith and SetMode write, what Reset and Init take back, and when GetResult hands out the
 * Island. The tests read and set the public fields directly and share ExpectFresh as the picture
 * of the starting state. The Islands belong to the tests and must outlive the calls made on the
 * processor that points at them.
 */
#include "testing/VokTest.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "manufacture/machines/MachineInfo.h"
#include "geometry/tests/FlatTestParts.h"

#include <memory>

namespace {

void ExpectFresh(const IslandProcessor& p)
{
    EXPECT_EQ(0, p.offsetDistance);
    EXPECT_EQ(nullptr, p.island);
    EXPECT_EQ(0, p.cornerPoints.Count());
    EXPECT_EQ(0, p.allowanceMode);
    EXPECT_EQ(0, p.kerfMode);
    EXPECT_EQ(nullptr, p.machine);
    EXPECT_EQ(-1, p.materialIndex);
    EXPECT_EQ(-1, p.gaugeIndex);
    EXPECT_EQ(1, p.kerfSign);
}

} // namespace

TEST(IslandProcessorTest, InitPutsEveryFieldBackAndResetOnlyEmptiesTheCorners)
{
    IslandProcessor p;
    ExpectFresh(p);
    EXPECT_EQ(nullptr, p.GetResult());

    std::unique_ptr<Island> island(flattest::Rectangle(Island::Outer, 0, 0, 10, 10));
    MachineInfo machineInfo;
    MachineInfo* machine = &machineInfo;
    p.InitWith(1, machine, 3, 4);
    p.island = island.get();
    p.offsetDistance = 2;
    p.cornerPoints.InsertAt(Point2D(1, 2), -1);
    p.kerfSign = -1;

    // The second call shows that Reset also works on a list that is already empty.
    p.Reset();
    p.Reset();
    EXPECT_EQ(0, p.cornerPoints.Count());
    EXPECT_EQ(island.get(), p.island);
    EXPECT_EQ(machine, p.machine);
    EXPECT_EQ(2, p.offsetDistance);
    EXPECT_EQ(-1, p.kerfSign);

    p.Init();
    ExpectFresh(p);
}

TEST(IslandProcessorTest, ModesNeverLeaveAllowancesAndKerfBothSet)
{
    // InitWith keeps the mode number as the allowance value, so 5 arrives as 5, while mode 0
    // leaves allowances at 0 and turns kerf on instead.
    struct Case {
        int32_t mode;
        int32_t allowance;
        int32_t kerf;
    } cases[] = {{0, 0, 1}, {1, 1, 0}, {5, 5, 0}};
    for (const Case& c : cases) {
        IslandProcessor p;
        IslandProcessor& same = p.InitWith(c.mode, nullptr, 7, 8);
        EXPECT_EQ(&p, &same);
        EXPECT_EQ(c.allowance, p.allowanceMode) << c.mode;
        EXPECT_EQ(c.kerf, p.kerfMode) << c.mode;
        EXPECT_EQ(7, p.materialIndex);
        EXPECT_EQ(8, p.gaugeIndex);
    }
    IslandProcessor p;
    // SetMode stores a plain 1 for mode 5, where InitWith above stores the 5 itself.
    p.SetMode(5);
    EXPECT_EQ(1, p.allowanceMode);
    EXPECT_EQ(0, p.kerfMode);
    p.SetMode(0);
    EXPECT_EQ(0, p.allowanceMode);
    EXPECT_EQ(1, p.kerfMode);
}

TEST(IslandProcessorTest, ResultNeedsAnElementOnThePath)
{
    IslandProcessor p;
    Island marks(Island::Outer);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new ReferencePointDef(Point2D(1, 1), u"A", 1, 0));
    Def* notch = new Def();
    notch->kind = Def::KindVNotch;
    s->InsertElement(notch);
    marks.InsertSection(s);
    p.island = &marks;
    // The Section is not empty here, but a reference point and a V notch do not count as path.
    EXPECT_EQ(nullptr, p.GetResult());

    // The line goes into the Section the Island already holds and p is not told, so GetResult has
    // to look at the Island's contents at the time of the call.
    s->InsertElement(new LineDef(0, 0, 5, 0, 0));
    EXPECT_EQ(&marks, p.GetResult());
}
