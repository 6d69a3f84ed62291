/*
 * Checks the finishing step, which applies allowances, joins the contour and expands notch
 * markers. FinishingRun takes an Island and does the whole job, moving the edges by their
 * allowances first; Finish works on the Island already set in the processor and moves no edges.
 * Both change the Island in place, so the tests compare its bounds, its closed chain or an earlier
 * clone. A processor must be set up with mode 1, or the run is refused.
 */
#include "testing/VokTest.h"

#include <cstring>
#include <memory>

#include "geometry/elements/CNotchDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/FlatTestParts.h"

// Last: it defines macros that clash with names above.
#include <windows.h>

using flattest::Rectangle;
using flattest::ContourBounds;
using flattest::IsClosedChain;
using flattest::SameBox;

namespace {

// The 200 x 100 outline, one Section per side (left, top, right, bottom).
Island* FourSides()
{
    Island* island = new Island(Island::Outer);
    const double pts[5][2] = {{0, 0}, {0, 100}, {200, 100}, {200, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        Section* s = new Section(u"CT1", 1);
        s->InsertElement(new LineDef(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 0));
        island->InsertSection(s);
    }
    return island;
}


// Sets up a fresh processor for each run, so anything that carries over from one run to the next
// must be stored in the Island.
int32_t Finish(Island& island, int32_t mode = 1)
{
    IslandProcessor processor;
    processor.InitWith(mode, nullptr, 0, 0);
    return processor.FinishingRun(&island, 0);
}


} // namespace

TEST(ProcessorFinishingTest, AllowanceMovesItsEdgeOnceAndIsSpent)
{
    std::unique_ptr<Island> island(FourSides());
    island->SectionAt(1)->SetAllowance(5, 0);   // the top edge
    EXPECT_EQ(0, Finish(*island));
    // The top edge moves from y 100 to 105, and the left and right sides have to grow by 5 to keep
    // the chain closed.
    EXPECT_TRUE(SameBox(ContourBounds(*island), 0, 0, 200, 105));
    EXPECT_TRUE(IsClosedChain(*island));
    for (int32_t s = 0; s < island->Count(); ++s)
        EXPECT_EQ(0, island->SectionAt(s)->allowanceOn) << s;

    // With the switches off, a second run finds nothing left to apply. If they had stayed on, the
    // top would move on to 110.
    Finish(*island);
    EXPECT_TRUE(SameBox(ContourBounds(*island), 0, 0, 200, 105));
    EXPECT_TRUE(IsClosedChain(*island));
}

TEST(ProcessorFinishingTest, RefusedRunsLeaveTheIslandAlone)
{
    struct Case {
        const char* name;
        int32_t cutSide;
        int32_t mode;
    } cases[] = {
        {"central", Island::Central, 1},
        {"processor set up for kerf", Island::Outer, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(FourSides());
        island->cutSide = c.cutSide;
        island->SectionAt(1)->SetAllowance(5, 0);
        // Cloned after the allowance is set, so the comparison covers the allowance too.
        std::unique_ptr<Island> before(Island::Clone(*island));
        // An accepted run above answers 0 as well, so the value does not tell a refusal; the
        // unchanged Island and the allowance still switched on do.
        EXPECT_EQ(0, Finish(*island, c.mode));
        EXPECT_TRUE(island->Equals(*before, 0));
        EXPECT_EQ(1, island->SectionAt(1)->allowanceOn);
    }
    IslandProcessor processor;
    processor.InitWith(1, nullptr, 0, 0);
    EXPECT_EQ(0, processor.FinishingRun(nullptr, 1));
    // No Island has been set in this processor, and Finish has to cope with that.
    EXPECT_EQ(0, processor.Finish());
}

TEST(ProcessorFinishingTest, IslandLeftWithoutElementsComesBackAsItWas)
{
    // Every element is marked dropped, so finishing would remove them all.
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 20, 10));
    Section* s = island->SectionAt(0);
    for (int32_t e = 0; e < s->Count(); ++e)
        s->ElementAt(e)->SetFlags(Def::FlagInvalid);
    s->SetAllowance(2, 0);
    std::unique_ptr<Island> before(Island::Clone(*island));

    EXPECT_EQ(0, Finish(*island));
    // The Island must be restored completely, including the flags and the allowance, and not left
    // with an empty Section.
    EXPECT_TRUE(island->Equals(*before, 0));
    ASSERT_EQ(1, island->Count());
    EXPECT_EQ(4, island->SectionAt(0)->Count());
    EXPECT_TRUE(SameBox(ContourBounds(*island), 0, 0, 20, 10));
}

TEST(ProcessorFinishingTest, FinishContourJoinsAndClearsTheAllowanceSwitches)
{
    // Sides already moved apart: finishing joins them and spends the
    // allowances without moving anything.
    std::unique_ptr<Island> island(FourSides());
    island->SectionAt(1)->SetAllowance(5, 0);
    // The top edge now lies at y 105 while its neighbours still end at 100, which leaves a gap of
    // 5 at each end. Joining has to close both without adding the allowance again, or the top
    // would end at 110.
    island->SectionAt(1)->ElementAt(0)->Move(Point2D(0, 5));
    IslandProcessor processor;
    processor.InitWith(1, nullptr, 0, 0);
    processor.island = island.get();
    EXPECT_EQ(1, processor.Finish());
    EXPECT_TRUE(IsClosedChain(*island));
    EXPECT_TRUE(SameBox(ContourBounds(*island), 0, 0, 200, 105));
    EXPECT_EQ(0, island->SectionAt(1)->allowanceOn);
}

TEST(ProcessorFinishingTest, AdjacentCNotchMarkersAreExpandedAsAPair)
{
    // Two markers without notch entries on a straight run: as a pair they
    // become one V-notch, also when the pair spans the contour's start.
    for (bool acrossStart : {false, true}) {
        SCOPED_TRACE(acrossStart ? "last and first element" : "inside the contour");
        CNotchDef* first = new CNotchDef(0, CNotchDef::Male, 0, 0, 1);
        CNotchDef* second = new CNotchDef(0, CNotchDef::Female, 0, 0, acrossStart ? 0 : 1);
        Section* s = new Section(u"CT1", 1);
        if (acrossStart) {
            // The bottom side is split at (100, 0). Here the second marker opens the Section and
            // the first closes it, so they are neighbours only if the contour is taken as a ring.
            s->InsertElement(second);
            s->InsertElement(new LineDef(100, 0, 0, 0, 0));
        } else {
            s->InsertElement(new LineDef(200, 0, 100, 0, 0));
            s->InsertElement(first);
            s->InsertElement(second);
            s->InsertElement(new LineDef(100, 0, 0, 0, 0));
        }
        s->InsertElement(new LineDef(0, 0, 0, 100, 0));
        s->InsertElement(new LineDef(0, 100, 200, 100, 0));
        s->InsertElement(new LineDef(200, 100, 200, 0, 0));
        if (acrossStart) {
            s->InsertElement(new LineDef(200, 0, 100, 0, 0));
            s->InsertElement(first);
        }
        std::unique_ptr<Island> island(new Island(Island::Outer));
        island->InsertSection(s);

        Finish(*island);
        EXPECT_EQ(0, first->active);
        EXPECT_EQ(0, second->active);
        int vNotches = 0;
        // Counts through s after the run, which relies on finishing to keep this Section object.
        // Null slots are passed over.
        for (int32_t e = 0; e < s->Count(); ++e)
            vNotches += s->ElementAt(e) && s->ElementAt(e)->kind == Def::KindVNotch ? 1 : 0;
        EXPECT_EQ(1, vNotches);
        EXPECT_TRUE(SameBox(ContourBounds(*island), 0, 0, 200, 100));
    }
}

TEST(ProcessorFinishingTest, CtrlHeldDropsVNotchesEvenFromARefusedRun)
{
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    BYTE held[256];
    memcpy(held, keys, sizeof held);
    // The high bit of a key's byte means that the key is down.
    held[VK_CONTROL] = 0x80;
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "Ctrl held" : "Ctrl up");
        std::unique_ptr<Island> island(Rectangle(Island::Central, 0, 0, 20, 10));
        // The V-notch goes in at index 2, as a fifth element between the four sides. The Island is
        // Central, so the run itself is refused, yet with Ctrl held the V-notch has to go.
        island->SectionAt(0)->InsertElement(new VNotchDef(2, 90, 0, 0, 0), 2);
        ASSERT_TRUE(SetKeyboardState(ctrl ? held : keys));
        Finish(*island);
        // Restored before the check, so that neither a failure nor a later test is left with Ctrl
        // held.
        SetKeyboardState(keys);
        EXPECT_EQ(ctrl ? 4 : 5, island->SectionAt(0)->Count());
    }
}

TEST(ProcessorFinishingTest, LoopFlagCutsTheLoopInsideASection)
{
    // The top Section's third line crosses its first at (4, 10); the second
    // sticks out above the square.
    const double rest[4][2] = {{10, 8}, {10, 0}, {0, 0}, {0, 10}};
    for (int32_t flag : {0, 1}) {
        SCOPED_TRACE(flag);
        Island island(Island::Outer);
        Section* top = new Section(u"CT1", 1);
        top->InsertElement(new LineDef(0, 10, 6, 10, 0));
        top->InsertElement(new LineDef(6, 11, 5, 11, 0));
        top->InsertElement(new LineDef(4, 12, 4, 8, 0));
        top->InsertElement(new LineDef(4, 8, 10, 8, 0));
        island.InsertSection(top);
        island.InsertSection(flattest::Polyline(rest, 4, false));
        // The flag that turns the loop cut on travels in the Island's spareWord.
        island.spareWord = flag;
        IslandProcessor processor;
        processor.InitWith(1, nullptr, 0, 0);
        processor.island = &island;
        EXPECT_EQ(1, processor.Finish());
        // Without the cut, the second line stays at y 11, and the third, which started at y 12,
        // has been shortened to meet it. With the cut, first and third line meet at (4, 10) and
        // nothing is left above y 10.
        EXPECT_NEAR(flag ? 10 : 11, ContourBounds(island).MaxY(), 1e-9);
        if (flag) {
            EXPECT_TRUE(IsClosedChain(island));
            // Of the 4 lines in the top Section the second is gone, which leaves 3, plus the 3
            // sides of the open polyline.
            EXPECT_EQ(6, ElementCursor(IslandProcessor::ContourFilter, &island).Count());
        }
    }
}
