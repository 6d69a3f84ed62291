/*
 * Checks how an Island is taken apart by the tool names its Sections carry: the torch count they
 * allow, the distinct names, one Island per tool pass, the runs between sections without a tool,
 * and the test for not being cut. Piece builds lines ten units long, which the tests chain by
 * raising x0 by 10, so a start x tells which Section ended up where. MachineInfo supplies tools in
 * use and a tool order; where a test enters no order, the passes follow the names as they first
 * appear in the Sections.
 */
#include "testing/VokTest.h"

#include <initializer_list>
#include <memory>

#include "geometry/elements/LineDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/tests/FlatTestParts.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

using flattest::Rectangle;

namespace {

// A Section of one line along x from x0 with the tools given.
Section* Piece(double x0, std::initializer_list<const char16_t*> tools,
               std::initializer_list<double> values = {})
{
    Section* s = new Section(u"CT1", 1);
    // The constructor has already entered its own tool name, so the lists are emptied first;
    // otherwise CT1 would stand ahead of the given names.
    s->toolNames.RemoveAll();
    s->allowances.RemoveAll();
    for (const char16_t* t : tools)
        s->toolNames.InsertAt(VokText(t), -1);
    for (double v : values)
        s->allowances.InsertAt(v, -1);
    s->allowanceOn = values.size() ? 1 : 0;
    s->InsertElement(new LineDef(x0, 0, x0 + 10, 0, 0));
    return s;
}

// Reads the first name only. After a split that is enough, since a Section then holds the tool of
// its pass at index 0, or NT0 if the pass does not cut it.
VokText ToolOf(Island* island, int32_t s)
{
    return VokText(island->SectionAt(s)->ToolName(0));
}

} // namespace

// The result is the smallest TI34 among the matching tools in use, or the largest 32-bit value
// when none matches. CT1 with CT2 gives min(4, 2) = 2, and CT1 with CT4 gives min(4, 1) = 1.
TEST(IslandToolPassesTest, TorchCountIsTheFewestOverActiveTools)
{
    MachineInfo machine;
    machine.AddTool(u"Plasma 4", u"CT1")->SetItem(u"TI34", 4);
    machine.AddTool(u"Plasma 2", u"CT2")->SetItem(u"TI34", 2);
    ToolInfo* idle = machine.AddTool(u"Idle", u"CT3");
    idle->SetItem(u"TI34", 1);
    // This tool has the lowest TI34 entered, so the case of CT1 and CT3 would give 1 instead of 4
    // if useState were not looked at.
    idle->useState = 0;
    machine.AddTool(u"Plain", u"CT4");

    // The brace lists live as long as this local array. Copying a Case would copy only the view of
    // its list, so the loop below takes each one by reference.
    struct Case { std::initializer_list<const char16_t*> tools; int32_t expected; } cases[] = {
        {{u"CT1", u"CT2"}, 2},
        {{u"CT1", u"CT3"}, 4},          // inactive tool ignored
        {{u"CT1", u"CT4"}, 1},          // no item counts as one
        {{u"NT0", u"NT0"}, 2147483647},
        {{u"XX9"}, 2147483647},         // unknown tool
    };
    for (const Case& c : cases) {
        Island island(Island::Central);
        double x = 0;
        for (const char16_t* t : c.tools) {
            island.InsertSection(Piece(x, {t}));
            x += 10;
        }
        EXPECT_EQ(c.expected, island.GetTorchCount(&machine));
    }
    // A null machine is accepted when NT0 is the only name; the case does not cover a null machine
    // with a real tool.
    Island none(Island::Central);
    none.InsertSection(Piece(0, {u"NT0"}));
    EXPECT_EQ(2147483647, none.GetTorchCount(nullptr));
}

// Six listed names give three: MT2 is met twice, NT0 is no tool, and CT1 is dropped because the
// comparison is by beginning, not by whole name. The list keeps the order of first appearance, on
// which the index checks rely.
TEST(IslandToolPassesTest, ToolNamesAreCollectedOnce)
{
    Island island(Island::Central);
    island.InsertSection(Piece(0, {u"CT12", u"MT2"}));
    island.InsertSection(Piece(10, {u"CT1", u"NT0"}));   // "CT12" begins with it
    island.InsertSection(Piece(20, {u"PT5", u"MT2"}));
    DynPtrArray<VokText> names(true);
    EXPECT_EQ(3, island.CollectToolNames(names, false));
    ASSERT_EQ(3, names.Count());
    EXPECT_TRUE(names.Items()[0]->Equals(VokText(u"CT12")));
    EXPECT_TRUE(names.Items()[1]->Equals(VokText(u"MT2")));
    EXPECT_TRUE(names.Items()[2]->Equals(VokText(u"PT5")));
    EXPECT_EQ(3, island.CountToolNames(false));
}

// Each pass keeps both Sections, so the contour stays complete; a Section that lacks the tool of
// the pass gets NT0. The first pass is therefore CT1, NT0 and the second CT2, CT2.
TEST(IslandToolPassesTest, SplitByToolPassesWithoutSequence)
{
    MachineInfo machine;
    Island island(Island::Central);
    island.InsertSection(Piece(0, {u"CT1", u"CT2"}, {0.5, 0.7}));
    island.InsertSection(Piece(10, {u"CT2"}, {0.9}));
    DynPtrArray<Island> out(true);
    DynArray<int32_t> positions;
    EXPECT_EQ(2, island.SplitByToolPasses(&machine, out, &positions, 0, 6));
    ASSERT_EQ(2, out.Count());
    EXPECT_TRUE(ToolOf(out.Items()[0], 0).Equals(VokText(u"CT1")));
    EXPECT_TRUE(ToolOf(out.Items()[0], 1).Equals(VokText(u"NT0")));
    EXPECT_TRUE(ToolOf(out.Items()[1], 0).Equals(VokText(u"CT2")));
    EXPECT_TRUE(ToolOf(out.Items()[1], 1).Equals(VokText(u"CT2")));
    // The allowance moves with its tool: 0.7 stood at index 1 beside CT2 and is now at index 0.
    // The NT0 Section of the first pass still keeps its 0.9.
    EXPECT_DOUBLE_EQ(0.7, out.Items()[1]->SectionAt(0)->GetAllowance(0, false));
    EXPECT_DOUBLE_EQ(0.9, out.Items()[0]->SectionAt(1)->GetAllowance(0, false));
    for (Island* pass : {out.Items()[0], out.Items()[1]})
        EXPECT_EQ(1, pass->SectionAt(0)->toolNames.Count());
    // Two passes yield one position, and the last argument, 6, comes back as the listIndex of the
    // second pass.
    ASSERT_EQ(1, positions.Count());
    EXPECT_EQ(1, positions.At(0));
    EXPECT_EQ(6, out.Items()[1]->listIndex);
    // The source keeps its tools.
    EXPECT_EQ(2, island.SectionAt(0)->toolNames.Count());
}

// The same tools as in the test before, but the machine lists CT2 first, so the CT2 pass comes out
// first although CT1 is met first in the Sections.
TEST(IslandToolPassesTest, SplitFollowsTheMachineSequence)
{
    MachineInfo machine;
    machine.sequenceOn = 1;
    machine.toolOrder.InsertAt(new VokText(u"CT2"), -1);
    machine.toolOrder.InsertAt(new VokText(u"CT1"), -1);
    Island island(Island::Central);
    island.InsertSection(Piece(0, {u"CT1", u"CT2"}));
    island.InsertSection(Piece(10, {u"CT2"}));
    DynPtrArray<Island> out(true);
    EXPECT_EQ(2, island.SplitByToolPasses(&machine, out, nullptr, 0, 0));
    ASSERT_EQ(2, out.Count());
    EXPECT_TRUE(ToolOf(out.Items()[0], 0).Equals(VokText(u"CT2")));
    EXPECT_TRUE(ToolOf(out.Items()[0], 1).Equals(VokText(u"CT2")));
    EXPECT_TRUE(ToolOf(out.Items()[1], 0).Equals(VokText(u"CT1")));
    EXPECT_TRUE(ToolOf(out.Items()[1], 1).Equals(VokText(u"NT0")));

    // The first flag word switches the ordering off.
    machine.sequenceOff = 1;
    // sequenceOn is still 1 and the order list is still filled, so this shows that sequenceOff
    // wins over both. A fresh list keeps the earlier passes out of index 0.
    DynPtrArray<Island> plain(true);
    island.SplitByToolPasses(&machine, plain, nullptr, 0, 0);
    EXPECT_TRUE(ToolOf(plain.Items()[0], 0).Equals(VokText(u"CT1")));
}

// The fourth argument is taken off the allowance of the MT1 pass: 1.0 - 0.25 = 0.75 on an Outer
// Island. On a Central one it stays 1.0, and the CT1 pass keeps 2.0 on both sides.
TEST(IslandToolPassesTest, MarkingPassReducedOnlyOffCentral)
{
    MachineInfo machine;
    for (int32_t side : {Island::Outer, Island::Central}) {
        Island island(side);
        island.InsertSection(Piece(0, {u"MT1", u"CT1"}, {1.0, 2.0}));
        DynPtrArray<Island> out(true);
        island.SplitByToolPasses(&machine, out, nullptr, 0.25, 0);
        ASSERT_EQ(2, out.Count());
        EXPECT_DOUBLE_EQ(side == Island::Outer ? 0.75 : 1.0,
                         out.Items()[0]->SectionAt(0)->GetAllowance(0, false));
        EXPECT_DOUBLE_EQ(2.0, out.Items()[1]->SectionAt(0)->GetAllowance(0, false));
    }
    // One pass: a plain copy.
    Island single(Island::Outer);
    single.InsertSection(Piece(0, {u"CT1"}));
    DynPtrArray<Island> out(true);
    EXPECT_EQ(1, single.SplitByToolPasses(&machine, out, nullptr, 0, 0));
    ASSERT_EQ(1, out.Count());
    EXPECT_TRUE(out.Items()[0]->Equals(single, 0));
}

TEST(IslandToolPassesTest, SplitAtNoToolSections)
{
    Island island(Island::Central);
    island.InsertSection(Piece(0, {u"CT1"}));
    island.InsertSection(Piece(10, {u"NT0"}));
    island.InsertSection(Piece(20, {u"CT1"}));
    island.InsertSection(Piece(30, {u"CT2"}));
    island.InsertSection(Piece(40, {u"NT0"}));
    DynPtrArray<Island> out(true);
    // The return value is 0 although two Islands come out, so the result has to be read from the
    // list.
    EXPECT_EQ(0, island.SplitAtNoToolSections(out));
    ASSERT_EQ(2, out.Count());
    // The runs start at x = 0 and x = 20. A change from CT1 to CT2 does not end a run, and the NT0
    // Section at the end adds no empty Island.
    EXPECT_EQ(1, out.Items()[0]->Count());
    ASSERT_EQ(2, out.Items()[1]->Count());
    EXPECT_DOUBLE_EQ(30, out.Items()[1]->SectionAt(1)->ElementAt(0)->StartPoint().X());

    Island whole(Island::Central);
    whole.InsertSection(Piece(0, {u"CT1"}));
    whole.InsertSection(Piece(10, {u"CT2"}));
    // With no NT0 Section there is nothing to split and the list stays empty; no copy of the whole
    // Island is put in it.
    DynPtrArray<Island> none(true);
    whole.SplitAtNoToolSections(none);
    EXPECT_EQ(0, none.Count());
}

TEST(IslandToolPassesTest, IslandsThatAreNotCut)
{
    std::unique_ptr<Island> plain(Rectangle(Island::Outer, 0, 0, 10, 10));
    EXPECT_FALSE(plain->IsNotCut());
    plain->SetToolName(u"NT0");
    EXPECT_TRUE(plain->IsNotCut());

    // The tool is CT1 in all three rounds, so only the text decides: AUTOTEXT in either spelling
    // makes the Island uncut, while Label leaves it to be cut.
    for (const char16_t* text : {u"AUTOTEXT", u"AutoText", u"Label"}) {
        Island island(Island::Central);
        Section* s = new Section(u"CT1", 0);
        s->InsertElement(new TextDef(VokText(text), 0, 0, 5, 0, 0, 1, 0));
        island.InsertSection(s);
        EXPECT_EQ(VokText(text).EqualsNoCase(u"AUTOTEXT"), island.IsNotCut());
    }
    Island empty(Island::Outer);
    EXPECT_TRUE(empty.IsNotCut());
}
