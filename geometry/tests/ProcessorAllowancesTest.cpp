/*
 * Checks how IslandProcessor offsets the outline of an Island, Section by Section, to make room
 * for the cut or for an allowance. Mode 0 takes half the tool's cut width, mode 1 takes the
 * allowance stored in the Section, and with neither mode SectionOffset returns offsetDistance. The
 * tests go from the single values up to ApplyAllowances on whole outlines, then to the helpers
 * that bridge steps at V-notches, search for lines and arcs, and shrink leads. Small builders make
 * Machines and Sections; Islands take the Sections over, and processors hold bare pointers to
 * machine and Island, which must outlive their use.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>

#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/FlatTestParts.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

using flattest::Rectangle;
using flattest::SameBox;

namespace {

// "CT1" cuts 3 wide, "CT5" has no cut width.
std::unique_ptr<MachineInfo> Machine(double width = 3)
{
    std::unique_ptr<MachineInfo> machine(new MachineInfo());
    machine->AddTool(u"Plasma", u"CT1")->SetItem(u"TI04", width);
    machine->AddTool(u"Bare", u"CT5");
    return machine;
}

// The caller has to hand the new Section to an Island. It is given tool CT1 and kerf side 1, so it
// can be used in both modes, and an allowance of 0 leaves the Section's default untouched.
Section* LineSection(double x1, double y1, double x2, double y2, double allowance)
{
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(x1, y1, x2, y2, 0));
    if (allowance != 0)
        s->SetAllowance(allowance, 0);
    return s;
}

// Holds a V-notch and no line or arc, so there is nothing in it that an offset could move. The two
// values are set directly because FirstVNotch depends on both.
Section* NotchSection(int vNotchFlag, int allowanceOn)
{
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new VNotchDef(2, 60, 1, 1, 0));
    s->notchTag = vNotchFlag;
    s->allowanceOn = allowanceOn;
    return s;
}

bool At(const Point2D& p, double x, double y)
{
    return std::fabs(p.X() - x) < 1e-9 && std::fabs(p.Y() - y) < 1e-9;
}

} // namespace

TEST(ProcessorAllowancesTest, SectionKerfIsHalfTheCutWidthByKerfSide)
{
    std::unique_ptr<MachineInfo> machine = Machine();
    // Half of the width 3 is 1.5. Side 1 counts as positive and side 2 as negative, and kerfSign
    // multiplies the result, so side 2 with -1 is positive again. Side 0 gives no kerf, except for
    // the slit type, which still gets 1.5.
    struct Case {
        const char* name;
        const char16_t* tool;
        int32_t kerfSide;
        int32_t joinKind;
        int32_t kerfSign;
        double expected;
    } cases[] = {
        {"left", u"CT1", 1, Section::Standard, 1, 1.5},
        {"right", u"CT1", 2, Section::Standard, 1, -1.5},
        {"left, sign swapped", u"CT1", 1, Section::Standard, -1, -1.5},
        {"right, sign swapped", u"CT1", 2, Section::Standard, -1, 1.5},
        {"off", u"CT1", 0, Section::Standard, 1, 0},
        {"off, slit type", u"CT1", 0, Section::SlitType, 1, 1.5},
        {"unknown name falls back on its cut type", u"CT9", 1, Section::Standard, 1, 1.5},
        {"tool without a cut width", u"CT5", 1, Section::Standard, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IslandProcessor processor;
        processor.InitWith(0, machine.get(), 0, 0);
        // Set after InitWith, so the value under test is the one in force when SectionKerf runs.
        processor.kerfSign = c.kerfSign;
        Section section(c.tool, c.kerfSide);
        section.joinKind = c.joinKind;
        EXPECT_DOUBLE_EQ(c.expected, processor.SectionKerf(section));
    }
    // Without a machine there is no tool to look up, and the kerf is 0 instead of an error.
    IslandProcessor noMachine;
    EXPECT_EQ(0.0, noMachine.SectionKerf(Section(u"CT1", 1)));
}

TEST(ProcessorAllowancesTest, SectionOffsetFollowsTheMode)
{
    std::unique_ptr<MachineInfo> machine = Machine();
    Section section(u"CT1", 1);
    section.SetAllowance(4, 0);
    Section switchedOff(u"CT1", 1);
    switchedOff.SetAllowance(4, 0);
    // The allowance of 4 stays stored; the switch alone makes SectionAllowance return 0.
    switchedOff.allowanceOn = 0;

    IslandProcessor processor;
    processor.InitWith(1, machine.get(), 0, 0);
    EXPECT_EQ(4.0, processor.SectionAllowance(section));
    EXPECT_EQ(0.0, processor.SectionAllowance(switchedOff));
    EXPECT_EQ(4.0, processor.SectionOffset(section));
    // The kerf replaces the allowance and is not added to it: 1.5, not 5.5.
    processor.SetMode(0);
    EXPECT_EQ(1.5, processor.SectionOffset(section));
    // Init drops the mode, so the offset comes from offsetDistance. The distance is set after the
    // call, and its sign is passed through.
    processor.Init();
    processor.offsetDistance = -7;
    EXPECT_EQ(-7.0, processor.SectionOffset(section));
}

TEST(ProcessorAllowancesTest, EachSectionMovesByItsOwnAllowance)
{
    // Clockwise outline, one Section per side; only the right side has an allowance.
    std::unique_ptr<Island> island(new Island(Island::Outer));
    island->InsertSection(LineSection(0, 0, 0, 50, 0));
    island->InsertSection(LineSection(0, 50, 100, 50, 0));
    // This side runs downwards, so its left hand points to +x. A positive allowance moves to the
    // left of the travel, which is outwards on a clockwise outline, and x goes from 100 to 105.
    island->InsertSection(LineSection(100, 50, 100, 0, 5));
    island->InsertSection(LineSection(100, 0, 0, 0, 0));

    IslandProcessor processor;
    processor.InitWith(1, nullptr, 0, 0);
    // A leftover distance must not leak into the result. ApplyAllowances resets it to 0, and the
    // sides without an allowance stay put.
    processor.offsetDistance = 3;
    EXPECT_EQ(1, processor.ApplyAllowances(island.get()));
    EXPECT_EQ(island.get(), processor.island);
    EXPECT_EQ(0.0, processor.offsetDistance);
    Box2D box;
    // The bounds are cached, so the cache is cleared first to measure the moved elements and not
    // the old outline.
    island->ClearBoxCache(1);
    island->GetBounds(box, IslandProcessor::ContourFilter);
    EXPECT_TRUE(SameBox(box, 0, 0, 105, 50));
    Def* moved = island->SectionAt(2)->ElementAt(0);
    EXPECT_TRUE(At(moved->StartPoint(), 105, 50));
    EXPECT_TRUE(At(moved->EndPoint(), 105, 0));
    // The neighbour is not stretched to meet the moved side: the top still ends at 100 while the
    // right side now starts at 105.
    EXPECT_TRUE(At(island->SectionAt(1)->ElementAt(0)->EndPoint(), 100, 50));
}

TEST(ProcessorAllowancesTest, KerfModeOffsetsByTheToolAndAllowanceModeIgnoresIt)
{
    // A cut width of 2 gives a kerf of 1, so each edge of the rectangle moves out by 1 in kerf
    // mode. In allowance mode it stays in place, since its Sections have no allowance.
    std::unique_ptr<MachineInfo> machine = Machine(2);
    struct Case {
        const char* name;
        int32_t mode;
        double expected[4];
    } cases[] = {
        {"kerf", 0, {-1, -1, 101, 51}},
        {"allowances", 1, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 100, 50));
        IslandProcessor processor;
        processor.InitWith(c.mode, machine.get(), 0, 0);
        EXPECT_EQ(1, processor.ApplyAllowances(island.get()));
        Box2D box;
        island->ClearBoxCache(1);
        island->GetBounds(box, IslandProcessor::ContourFilter);
        EXPECT_TRUE(SameBox(box, c.expected[0], c.expected[1], c.expected[2], c.expected[3]));
    }
}

TEST(ProcessorAllowancesTest, NothingToOffset)
{
    IslandProcessor processor;
    processor.InitWith(1, nullptr, 0, 0);
    // The return value 0 means that no Island was processed, either because it is null or, below,
    // because it has no line or arc to offset.
    EXPECT_EQ(0, processor.ApplyAllowances(nullptr));

    std::unique_ptr<Island> notches(new Island(Island::Outer));
    notches->InsertSection(NotchSection(1, 1));
    EXPECT_EQ(0, processor.ApplyAllowances(notches.get()));

    // Both modes off: the Island is taken but left as it is.
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 100, 50));
    island->SectionAt(0)->SetAllowance(5, 0);
    // InitWith is not called, so neither mode is on. The Section's allowance of 5 and the distance
    // of 2 are both ignored, yet the call returns 1 and still clears offsetDistance.
    IslandProcessor idle;
    idle.offsetDistance = 2;
    EXPECT_EQ(1, idle.ApplyAllowances(island.get()));
    EXPECT_EQ(island.get(), idle.island);
    EXPECT_EQ(0.0, idle.offsetDistance);
    EXPECT_TRUE(At(island->SectionAt(0)->ElementAt(0)->StartPoint(), 0, 0));
}

TEST(ProcessorAllowancesTest, AWideArcThatTheKerfShrinksPastItsOpeningIsHalved)
{
    // Counter-clockwise arc of 270 degrees with an opening (chord) of 2.
    struct Case {
        const char* name;
        double cutWidth;
        int32_t clockwise;
        int expectedArcs;
    } cases[] = {
        {"kerf 1.05", 2.1, 0, 2},
        {"kerf 0.9", 1.8, 0, 1},
        {"radius grows", 2.1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MachineInfo> machine = Machine(c.cutWidth);
        std::unique_ptr<Island> island(new Island(Island::Inner));
        Section* s = new Section(u"CT1", 1);
        // The angles swap together with the direction, which keeps the sweep at 270 degrees.
        // Turning only the direction round would leave an arc of 90.
        const double start = c.clockwise ? 135 : 225;
        const double end = c.clockwise ? 225 : 135;
        s->InsertElement(new ArcDef(0, 0, std::sqrt(2.0), start, end, c.clockwise));
        s->InsertElement(new LineDef(-1, 1, -1, -1, 0));
        island->InsertSection(s);

        IslandProcessor processor;
        processor.InitWith(0, machine.get(), 0, 0);
        EXPECT_EQ(1, processor.ApplyAllowances(island.get()));
        Section* done = island->SectionAt(0);
        // The extra one is the line that closes the opening. ASSERT stops the test here, so the
        // element indices and casts below are only used on the expected layout.
        ASSERT_EQ(c.expectedArcs + 1, done->Count());
        if (c.expectedArcs == 2) {
            ArcDef* first = static_cast<ArcDef*>(done->ElementAt(0));
            ArcDef* second = static_cast<ArcDef*>(done->ElementAt(1));
            // The 270 degrees are shared equally. The first half keeps the original start angle of
            // 225, and the second begins where the first ends.
            EXPECT_NEAR(135, first->Sweep(), 1e-9);
            EXPECT_NEAR(135, second->Sweep(), 1e-9);
            EXPECT_NEAR(225, first->startAngle, 1e-9);
            EXPECT_NEAR(0, first->EndPoint().DistanceTo(second->StartPoint()), 1e-9);
            // What is left of the radius is 1.414 - 1.05, about 0.364, and the second half carries
            // it too.
            EXPECT_NEAR(std::sqrt(2.0) - 1.05, second->radius, 1e-9);
            EXPECT_EQ(Def::KindLine, done->ElementAt(2)->kind);
        }
    }
}

TEST(ProcessorAllowancesTest, VNotchesBetweenAllowanceStepsGetBridgingLines)
{
    struct Case {
        const char* name;
        int32_t vNotchFlag;
        int32_t allowanceOn;
        bool notchInTheMiddle;
        bool emptySectionBefore;
        int expectedCount;
    } cases[] = {
        {"notch alone", 1, 1, false, false, 3},
        {"empty Section stepped over", 1, 1, false, true, 3},
        {"no V-notch flag", 0, 1, false, false, 1},
        {"allowance switch off", 1, 0, false, false, 1},
        {"notch in the middle", 1, 1, true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Island> island(new Island(Island::Outer));
        // The left side, with allowance 5, will end at x = -5, and the top, with allowance 3, will
        // start at y = 53. The notch between them stays at (0, 50), which leaves a step on both
        // sides of it.
        island->InsertSection(LineSection(0, 0, 0, 50, 5));
        // This Section holds an element but no line or arc. The search for the side before the
        // notch must pass over it, or the allowance of 5 would not be found.
        if (c.emptySectionBefore) {
            Section* marks = new Section(u"CT1", 1);
            marks->InsertElement(new ReferencePointDef());
            island->InsertSection(marks);
        }
        Section* notch = NotchSection(c.vNotchFlag, c.allowanceOn);
        // Index 0 puts a line in front and -1 appends one, so the Section already has three
        // elements. The expected count of 3 therefore means that nothing was added.
        if (c.notchInTheMiddle) {
            notch->InsertElement(new LineDef(0, 50, 0, 60, 0), 0);
            notch->InsertElement(new LineDef(0, 60, 0, 50, 0), -1);
        }
        island->InsertSection(notch);
        island->InsertSection(LineSection(0, 50, 100, 50, 3));
        island->InsertSection(LineSection(100, 50, 0, 0, 0));

        IslandProcessor processor;
        // Called on the outline before any offset and without setting a mode: the end points are
        // worked out from the allowances stored in the neighbouring Sections.
        processor.BridgeNotchSteps(island.get());
        ASSERT_EQ(c.expectedCount, notch->Count());
        // The notch-in-the-middle case is left out because its outer lines are the test's own. In
        // the others the notch itself is at index 1, between the two new lines.
        if (c.expectedCount == 3 && !c.notchInTheMiddle) {
            Def* before = notch->ElementAt(0);
            Def* after = notch->ElementAt(2);
            ASSERT_EQ(Def::KindLine, before->kind);
            ASSERT_EQ(Def::KindLine, after->kind);
            // From where the left side ends after its allowance of 5 to the notch,
            // and from the notch to where the top starts after its allowance of 3.
            EXPECT_TRUE(At(before->StartPoint(), -5, 50));
            EXPECT_TRUE(At(before->EndPoint(), 0, 50));
            EXPECT_TRUE(At(after->StartPoint(), 0, 50));
            EXPECT_TRUE(At(after->EndPoint(), 0, 53));
        }
    }
    IslandProcessor processor;
    // There is no result to check; the call only has to return when given a null Island.
    processor.BridgeNotchSteps(nullptr);
}

TEST(ProcessorAllowancesTest, FirstVNotchNeedsTheFlagAndTheAllowanceSwitch)
{
    IslandProcessor processor;
    std::unique_ptr<Section> flagged(NotchSection(1, 1));
    // The line goes in front of the notch, so the expected index is 1 and cannot be confused with
    // a default of 0. A result of -1 means no usable V-notch.
    flagged->InsertElement(new LineDef(0, 0, 1, 0, 0), 0);
    std::unique_ptr<Section> unflagged(NotchSection(0, 1));
    std::unique_ptr<Section> switchedOff(NotchSection(1, 0));
    EXPECT_EQ(1, processor.FirstVNotch(flagged.get()));
    EXPECT_EQ(-1, processor.FirstVNotch(unflagged.get()));
    EXPECT_EQ(-1, processor.FirstVNotch(switchedOff.get()));
    EXPECT_EQ(-1, processor.FirstVNotch(nullptr));
}

TEST(ProcessorAllowancesTest, SectionSearchForLinesAndArcs)
{
    std::unique_ptr<Island> island(new Island(Island::Outer));
    island->InsertSection(LineSection(0, 0, 10, 0, 0));
    Section* marks = new Section(u"CT1", 1);
    marks->InsertElement(new ReferencePointDef());
    island->InsertSection(marks);
    Section* mixed = new Section(u"CT1", 1);
    mixed->InsertElement(new LineDef(10, 0, 10, 5, 0));
    mixed->InsertElement(new ReferencePointDef());
    mixed->InsertElement(new ArcDef(10, 10, 5, 270, 90, 0));
    mixed->InsertElement(new VNotchDef(2, 60, 1, 1, 0));
    island->InsertSection(mixed);

    IslandProcessor processor;
    EXPECT_EQ(mixed->ElementAt(0), processor.FindLineOrArc(mixed, 0));
    // Searching from the end passes over the V-notch at index 3 and stops at the arc at index 2.
    // Reference points and notches do not count as lines or arcs.
    EXPECT_EQ(mixed->ElementAt(2), processor.FindLineOrArc(mixed, -1));
    EXPECT_EQ(nullptr, processor.FindLineOrArc(marks, 1));
    EXPECT_EQ(nullptr, processor.FindLineOrArc(nullptr, 1));

    int32_t counter = 0;
    // Going back from index 2, the search skips the marks at 1 and finds the line at 0. The
    // counter holds the steps taken, 2, and the starting Section is not tested first.
    EXPECT_EQ(island->SectionAt(0), processor.StepToSectionWithLineOrArc(island.get(), 2, -1, counter));
    EXPECT_EQ(2, counter);
    counter = 0;
    EXPECT_EQ(mixed, processor.StepToSectionWithLineOrArc(island.get(), 0, 1, counter));
    EXPECT_EQ(2, counter);

    // Nothing but marks: the search stops after one round with the last Section taken.
    std::unique_ptr<Island> bare(new Island(Island::Outer));
    for (int i = 0; i < 3; ++i) {
        Section* s = new Section(u"CT1", 1);
        s->InsertElement(new ReferencePointDef());
        bare->InsertSection(s);
    }
    counter = 0;
    // From index 1 the steps go to 2, 0 and 1, wrapping at the end, and the counter reaches the
    // Section count of 3. A non-null result is therefore no proof of a match; a caller has to
    // check the Section itself.
    EXPECT_EQ(bare->SectionAt(1), processor.StepToSectionWithLineOrArc(bare.get(), 1, 1, counter));
    EXPECT_EQ(3, counter);
}

TEST(ProcessorAllowancesTest, ShrinkLeadsHalvesTheLeads)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 100, 50));
    LeadsInfo leads;
    leads.leadInKind = 1;
    leads.leadOutKind = 1;
    leads.leadInLength = 8;
    leads.leadOutLength = 4;
    // The leads must really exist before they can shrink, so a failure here ends the test.
    ASSERT_TRUE(island->SetLeads(leads, 0, nullptr));
    IslandProcessor processor;
    // ShrinkLeads takes no argument and works on the Island held by the processor, which
    // ApplyAllowances would otherwise have set.
    processor.island = island.get();
    EXPECT_EQ(1, processor.ShrinkLeads());
    EXPECT_EQ(4.0, island->leads.leadInLength);
    EXPECT_EQ(2.0, island->leads.leadOutLength);
    // The lead Sections are rebuilt at the new size.
    double leadIn = 0;
    // Adds up the real cut length of the lead-in, because the stored length of 4 could be right
    // while the Sections still had the old size of 8.
    for (int i = 0; i < island->Count(); ++i) {
        if (island->SectionAt(i)->type == Section::TypeLeadIn)
            leadIn += island->SectionAt(i)->GetCutLength();
    }
    EXPECT_NEAR(4, leadIn, 1e-9);
}
