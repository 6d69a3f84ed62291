/*
 * Exercises the steps that turn a drawn Part into something a machine can cut: ordering and
 * checking contours, splitting wide grooves, listing tools, deriving an insulation part and
 * opening stitch gaps. The tests build small Parts from rectangles, single lines or
 * PlateWithHoles, run one step and inspect the Islands and Sections left behind. Machine supplies
 * the tools, and CuttingLayers swaps the global layer table while it lives so that layerIndex 2
 * means hidden. Two tests also overwrite global take-off settings and put them back themselves.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "database/LayerDatabase.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/tests/FlatTestParts.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

using flattest::PlateWithHoles;
using flattest::Rectangle;

namespace {

const double NoValue = 2147483647.0;

// The database's layers replaced by: 1 visible, 2 hidden.
class CuttingLayers
{
public:
    // The visible layer has to be added before the hidden one, because the tests refer to the
    // hidden layer by the number 2.
    CuttingLayers() : m_old(VokDatabase::Get()->layers)
    {
        Add(new LayerInfo(u"Cut", u"CT", u"Cut", RGBColour(), 0, nullptr));
        LayerInfo* hidden = new LayerInfo(u"Off", u"CT", u"Off", RGBColour(), 0, nullptr);
        hidden->Visible = 0;
        Add(hidden);
        VokDatabase::Get()->layers = &m_layers;
    }
    // Tests that run later share the same database object, so the pointer must be put back before
    // m_layers is destroyed.
    ~CuttingLayers() { VokDatabase::Get()->layers = m_old; }

private:
    void Add(LayerInfo* layer) { m_layers.SetLayer(m_layers.FreeSlot(), layer); }
    LayerDatabase m_layers;
    LayerDatabase* m_old;
};

// A machine with the cutting tool CT1 and the groove tool GT5 ("TI288" 3),
// GT5 being the default groove tool.
std::unique_ptr<MachineInfo> Machine()
{
    std::unique_ptr<MachineInfo> machine(new MachineInfo());
    machine->AddTool(u"Plasma", u"CT1")->SetItem(u"TI04", 2);
    // GT5 is added second, which is why the groove test reaches it as ToolAt(1) when it removes
    // the width item.
    machine->AddTool(u"Groove", u"GT5")->SetItem(u"TI288", 3);
    machine->defaultTools.At(7)->AssignStr(u"GT5");
    return machine;
}

// A closed Outer contour that crosses itself at (5, 5).
Island* Bowtie(double x)
{
    // The points are joined in the order given, so the first and third edges are the diagonals of
    // a square and cross at (x + 5, 5). With x = 100 that is (105, 5).
    Island* island = new Island(Island::Outer);
    const double pts[4][2] = {{x, 0}, {x + 10, 10}, {x + 10, 0}, {x, 10}};
    island->InsertSection(flattest::Polyline(pts, 4, true));
    return island;
}

// The contour is open and has one Section with one element, so any further Section found later was
// added by the step under test.
Island* OneLine(const char16_t* tool, double x0, double y0, double x1, double y1)
{
    Island* island = new Island(Island::Central);
    Section* s = new Section(tool, 0);
    s->InsertElement(new LineDef(x0, y0, x1, y1, 0));
    island->InsertSection(s);
    return island;
}

int CountKind(Island& island, int32_t kind)
{
    int n = 0;
    for (int32_t s = 0; s < island.Count(); ++s)
        for (int32_t e = 0; e < island.SectionAt(s)->Count(); ++e)
            n += island.SectionAt(s)->ElementAt(e)->kind == kind ? 1 : 0;
    return n;
}

// Counts Sections, not elements, and looks at the tool name at index 0 of each.
int CountTool(Island& island, const char16_t* tool)
{
    int n = 0;
    for (int32_t s = 0; s < island.Count(); ++s)
        n += island.SectionAt(s)->ToolName(0).Equals(VokText(tool)) ? 1 : 0;
    return n;
}

// The tolerance applies to each axis separately, so a point may be slightly more than 1e-6 away
// and still pass.
bool Near(const Point2D& p, double x, double y)
{
    return std::fabs(p.X() - x) < 1e-6 && std::fabs(p.Y() - y) < 1e-6;
}

// A V-notch mark drawn as a line.
class NotchMark : public LineDef
{
public:
    NotchMark(double x0, double y0, double x1, double y1) : LineDef(x0, y0, x1, y1, 0)
    {
        // The kind is set after the LineDef constructor has run: the geometry remains a line while
        // code that asks for the kind sees a notch.
        kind = KindVNotch;
    }
};

} // namespace

TEST(PartCuttingTest, PreparationCutsContainedContoursBeforeTheirOutline)
{
    CuttingLayers layers;
    std::unique_ptr<MachineInfo> machine = Machine();
    for (bool keepInactive : {false, true}) {
        SCOPED_TRACE(keepInactive ? "kept" : "dropped");
        std::unique_ptr<Part> plate(PlateWithHoles());
        // The hidden contour goes in front of the others, so the preparation has to drop it or
        // move it behind them; it cannot pass by leaving the order alone.
        plate->InsertIsland(Rectangle(Island::Outer, 300, 0, 310, 10), 0);
        plate->IslandAt(0)->layerIndex = 2;   // hidden
        // The insertion above has pushed the outline to index 1. The pointer is kept because the
        // check below wants the same object at its new place, not an equal copy.
        Island* outline = plate->IslandAt(1);

        // The fifth argument is the one called onlyIfAll further down, the ninth turns Island
        // processing on, and the tenth keeps inactive Islands.
        const int32_t bits = plate->PrepareForCutting(false, false, machine.get(), 0, true, 0, 0,
                                                      nullptr, true, keepInactive, false);
        EXPECT_EQ(1, bits & 1);
        ASSERT_EQ(keepInactive ? 4 : 3, plate->Count());
        // Both holes must come before the outline, since cutting the outline first would free the
        // piece from the sheet while holes are still to be cut.
        EXPECT_EQ(Island::Inner, plate->IslandAt(0)->cutSide);
        EXPECT_EQ(Island::Inner, plate->IslandAt(1)->cutSide);
        EXPECT_EQ(outline, plate->IslandAt(2));
        if (keepInactive) {
            EXPECT_FALSE(plate->IslandAt(3)->IsActive());
        }
        // Every processed contour ends with its kerf on the right side.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_FALSE(plate->IslandAt(i)->IsKerfWrong()) << i;
    }
}

TEST(PartCuttingTest, NothingProcessedIsNotReportedAsSuccess)
{
    CuttingLayers layers;
    std::unique_ptr<MachineInfo> machine = Machine();
    struct Case {
        const char* name;
        bool empty;
        bool withMachine;
        bool processIslands;
    } cases[] = {
        {"no machine", false, false, true},
        {"empty part", true, true, true},
        {"islands not processed", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Part> part(c.empty ? new Part() : PlateWithHoles());
        // The whole result is compared with 0, not just bit 0, so no other bit may be set either
        // when there was nothing to process.
        EXPECT_EQ(0, part->PrepareForCutting(false, false, c.withMachine ? machine.get() : nullptr,
                                             0, false, 0, 0, nullptr, c.processIslands, false,
                                             false));
    }
    // All Islands inactive: they are dropped and nothing is left to cut.
    std::unique_ptr<Part> hidden(PlateWithHoles());
    for (int32_t i = 0; i < hidden->Count(); ++i)
        hidden->IslandAt(i)->layerIndex = 2;
    // The Part is not empty when the call starts. It becomes empty because the tenth argument is
    // false, and the result has to reflect what is left after that.
    EXPECT_EQ(0, hidden->PrepareForCutting(false, false, machine.get(), 0, false, 0, 0, nullptr,
                                           true, false, false));
    EXPECT_EQ(0, hidden->Count());
}

TEST(PartCuttingTest, MachineWithoutIslandProcessingOnlyMarksStitches)
{
    std::unique_ptr<MachineInfo> machine = Machine();
    // With this switched off the call returns 0, yet it still changes the Part: the stitch cut set
    // below shows up as four reference points on the contour.
    machine->islandProcessing = 0;
    std::unique_ptr<Part> part(new Part());
    part->InsertIsland(Rectangle(Island::Outer, 0, 0, 25, 25));
    part->IslandAt(0)->SetStitchCut(2, 4, 0, nullptr, NoValue, 0, 0);

    EXPECT_EQ(0, part->PrepareForCutting(false, false, machine.get(), 0, false, 0, 0, nullptr,
                                         true, false, false));
    EXPECT_EQ(4, CountKind(*part->IslandAt(0), Def::KindReferencePoint));
}

TEST(PartCuttingTest, Bit0SurvivesOnlyWhenEveryRunGaveIt)
{
    std::unique_ptr<MachineInfo> machine = Machine();
    for (bool onlyIfAll : {false, true}) {
        std::unique_ptr<Part> part(new Part());
        part->InsertIsland(Rectangle(Island::Outer, 0, 0, 20, 20));
        part->InsertIsland(Bowtie(100));
        // The square passes and the crossing contour does not. With onlyIfAll false the one good
        // contour is enough for bit 0; with true the failure clears it. The value 4 is reported
        // both times.
        const int32_t bits = part->PrepareForCutting(false, false, machine.get(), 0, onlyIfAll, 0,
                                                     0, nullptr, true, false, false);
        EXPECT_EQ(4, bits & 4);   // the crossing contour failed its check
        EXPECT_EQ(onlyIfAll ? 0 : 1, bits & 1);
    }
}

TEST(PartCuttingTest, WideGrooveBecomesTwoPassesWithALink)
{
    std::unique_ptr<MachineInfo> machine = Machine();
    struct Case {
        const char16_t* tool;
        bool withItem;
        int32_t splits;
    } cases[] = {
        {u"GT5", true, 1},
        {u"GT", true, 1},    // the code alone takes the machine's default groove tool
        {u"gt5", true, 0},   // names compare with their case
        {u"GT5", false, 0},  // no width item
        {u"CT1", true, 0},
    };
    for (const Case& c : cases) {
        // Copies the char16_t units one by one into a narrow string for the trace, which works
        // because the tool names here are plain ASCII.
        SCOPED_TRACE(std::string(c.tool, c.tool + std::char_traits<char16_t>::length(c.tool)));
        // Each case needs its own machine, because removing the width item would otherwise carry
        // over into the cases after it.
        std::unique_ptr<MachineInfo> m = Machine();
        if (!c.withItem)
            m->ToolAt(1)->globalItems.DeleteAll();
        std::unique_ptr<Part> part(new Part());
        part->InsertIsland(OneLine(c.tool, 0, 0, 100, 0));
        ASSERT_EQ(c.splits, part->SplitGrooves(m.get()));
        Island* island = part->IslandAt(0);
        if (!c.splits) {
            EXPECT_EQ(1, island->Count());
            continue;
        }
        ASSERT_EQ(3, island->Count());
        Section* first = island->SectionAt(0);
        Section* link = island->SectionAt(1);
        Section* back = island->SectionAt(2);
        // The pass keeps the name written in the Section: in the "GT" case it still reads GT,
        // although the width came from the default tool GT5.
        EXPECT_TRUE(first->ToolName(0).Equals(VokText(c.tool)));
        EXPECT_TRUE(link->ToolName(0).Equals(VokText(u"NT0")));
        const Point2D a = first->GetStartPoint(), b = first->GetEndPoint();
        const Point2D c2 = back->GetStartPoint(), d = back->GetEndPoint();
        // A width of 3 puts the passes 1.5 to either side of the drawn line. If the first runs
        // from (0, 1.5) to (100, 1.5), the link goes to (100, -1.5) and the second pass returns to
        // (0, -1.5). The test leaves open which side comes first, hence the absolute value.
        EXPECT_NEAR(1.5, std::fabs(a.Y()), 1e-9);
        EXPECT_NEAR(-a.Y(), c2.Y(), 1e-9);   // the other side
        EXPECT_NEAR(0, a.X(), 1e-9);
        EXPECT_NEAR(100, b.X(), 1e-9);
        EXPECT_NEAR(100, c2.X(), 1e-9);       // reversed
        EXPECT_NEAR(0, d.X(), 1e-9);
        EXPECT_TRUE(Near(link->GetStartPoint(), b.X(), b.Y()));
        EXPECT_TRUE(Near(link->GetEndPoint(), c2.X(), c2.Y()));
    }
    std::unique_ptr<Part> none(new Part());
    none->InsertIsland(OneLine(u"GT5", 0, 0, 100, 0));
    // Without a machine there is no tool to take a width from, so the groove stays unsplit and the
    // count is 0.
    EXPECT_EQ(0, none->SplitGrooves(nullptr));
}

TEST(PartCuttingTest, ListToolsAppendsEachToolOnceInOrder)
{
    struct Case {
        std::vector<const char16_t*> tools;
        const char16_t* start;
        bool answer;
        const char16_t* text;
    } cases[] = {
        {{u"CT1", u"CT1", u"MT2"}, u"", true, u"CT1,MT2,"},
        {{u"CT1", u"MT2", u"CT1"}, u"", false, u"CT1,MT2,"},
        {{u"CT10", u"CT1"}, u"", false, u"CT10,"},
        {{u"CT1"}, u"PT3,", true, u"PT3,CT1,"},
        {{u"CT1"}, u"CT1,", false, u"CT1,"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Part> part(new Part());
        double x = 0;
        for (const char16_t* tool : c.tools) {
            part->InsertIsland(Rectangle(Island::Outer, x, 0, x + 10, 10));
            part->IslandAt(part->Count() - 1)->SetToolName(tool);
            // The contours are 10 wide and start 20 apart, so they neither touch nor contain one
            // another.
            x += 20;
        }
        VokText text(c.start);
        EXPECT_EQ(c.answer, part->ListTools(text));
        EXPECT_TRUE(text.Equals(VokText(c.text)));
    }
    // An Island cut with two tools.
    std::unique_ptr<Part> mixed(new Part());
    mixed->InsertIsland(OneLine(u"CT1", 0, 0, 10, 0));
    mixed->IslandAt(0)->InsertSection(new Section(u"MT2", 0));
    mixed->IslandAt(0)->SectionAt(1)->InsertElement(new LineDef(10, 0, 20, 0, 0));
    VokText text;
    // Both tools sit in one Island here, and that alone makes the answer false.
    EXPECT_FALSE(mixed->ListTools(text));
}

TEST(PartCuttingTest, InsulationPartKeepsOnlyTheOutlineWithItsAllowances)
{
    CuttingLayers layers;
    std::unique_ptr<Part> part(new Part());
    // The outline runs up the left side, across a top with a peak at (100, 110), down the right
    // side and back along the bottom. Each side is its own Section, so each can have its own join
    // kind and allowance.
    Island* outline = new Island(Island::Outer);
    Section* seam0 = new Section(u"CT1", 1);
    seam0->InsertElement(new LineDef(0, 0, 0, 100, 0));
    seam0->joinKind = Section::LongSeam;
    seam0->joinSide = 0;
    seam0->joinIndex = 4;
    Section* straight = new Section(u"CT1", 1);
    straight->InsertElement(new LineDef(0, 100, 100, 110, 0));
    straight->InsertElement(new LineDef(100, 110, 200, 100, 0));
    straight->joinKind = Section::JoinStraighten;
    Section* seam1 = new Section(u"CT1", 1);
    seam1->InsertElement(new LineDef(200, 100, 200, 50, 0));
    // The notch sits between two halves of the right side, so the conversion has to remove an
    // element from the middle of a Section that also gets an allowance.
    seam1->InsertElement(new NotchMark(200, 50, 195, 50));
    seam1->InsertElement(new LineDef(200, 50, 200, 0, 0));
    seam1->joinKind = Section::CrossSeam;
    seam1->joinSide = 1;
    seam1->allowances.At(0) = 7;
    seam1->allowances.InsertAt(8, -1);
    Section* bottom = new Section(u"CT1", 1);
    bottom->InsertElement(new LineDef(200, 0, 0, 0, 0));
    bottom->joinKind = Section::EdgeConnector;
    bottom->joinIndex = 9999;   // no such entry: no allowance of its own
    bottom->allowances.At(0) = 2;
    bottom->allowances.InsertAt(0, -1);
    TakeOffInfo& takeOff = VokDatabase::Get()->takeOff;
    // The setting is global. It is restored directly after the conversion, ahead of the first
    // ASSERT, because a failing ASSERT leaves the test at once and would skip a later restore.
    const double oldDefault = takeOff.insulationValue186;
    takeOff.insulationValue186 = 3;
    outline->InsertSection(seam0);
    outline->InsertSection(straight);
    outline->InsertSection(seam1);
    outline->InsertSection(bottom);
    part->InsertIsland(outline);
    part->InsertIsland(Rectangle(Island::Inner, 50, 25, 100, 75));
    part->InsertIsland(OneLine(u"CT1", 10, 10, 20, 10));
    part->InsertIsland(Rectangle(Island::Outer, 300, 0, 310, 10));
    part->IslandAt(3)->layerIndex = 2;   // hidden
    part->latheCut = new Point3D();

    part->ConvertToInsulationPart(12, 25);
    takeOff.insulationValue186 = oldDefault;

    ASSERT_EQ(1, part->Count());
    // The Section pointers taken above are read further down, which relies on the outline
    // surviving as the same object.
    ASSERT_EQ(outline, part->IslandAt(0));
    EXPECT_EQ(Part::SkinInsulation, part->skinFlags & Part::SkinInsulation);
    EXPECT_EQ(nullptr, part->latheCut);
    EXPECT_EQ(-1, seam0->joinIndex);
    EXPECT_EQ(0, seam0->allowanceOn);   // spent: the notch pass has applied it
    ASSERT_EQ(1, seam0->allowances.Count());
    // joinSide picks the argument: side 0 receives the first value, 12, and side 1 the second, 25.
    EXPECT_DOUBLE_EQ(12, seam0->allowances.At(0));
    ASSERT_EQ(2, seam1->allowances.Count());
    // The old entries 7 and 8 are both replaced by 25, not added to it.
    EXPECT_DOUBLE_EQ(25, seam1->allowances.At(0));
    EXPECT_DOUBLE_EQ(25, seam1->allowances.At(1));
    // The connector edge: its first allowance plus the default connector allowance.
    EXPECT_EQ(-1, bottom->joinIndex);
    ASSERT_EQ(2, bottom->allowances.Count());
    // The first entry 2 plus the default 3 gives 5. The second entry was 0 and also becomes 5
    // rather than 3, so both follow from the first.
    EXPECT_DOUBLE_EQ(5, bottom->allowances.At(0));
    EXPECT_DOUBLE_EQ(5, bottom->allowances.At(1));
    EXPECT_EQ(0, CountKind(*outline, Def::KindVNotch));
    // The straightened top meets the seam edges moved out by 12 and 25, the
    // connector edge moved down by 5.
    ASSERT_EQ(1, straight->Count());
    // The two top lines have become one, and the peak at y = 110 is gone. Its ends lie at 0 - 12 =
    // -12 and 200 + 25 = 225.
    EXPECT_TRUE(Near(straight->GetStartPoint(), -12, 100));
    EXPECT_TRUE(Near(straight->GetEndPoint(), 225, 100));
    Box2D box;
    // The cached box is cleared first so that the bounds are worked out from the moved edges.
    outline->ClearBoxCache(1);
    EXPECT_TRUE(flattest::SameBox(outline->GetBounds(box, ElementCursor::CutProfile), -12, -5,
                                  225, 100));
}

TEST(PartCuttingTest, InsulationPartOfNoOutlineIsEmptyUnlessCutFlaggedAreKept)
{
    TakeOffInfo& takeOff = VokDatabase::Get()->takeOff;
    const int32_t old = takeOff.insulationOption5224;
    for (int32_t keep : {0, 1}) {
        // With the setting at 0 neither Island survives, as neither is an outline. With 1 the line
        // with cutFlag 1 stays and the hole with cutFlag 0 still goes, so the expected count
        // equals keep in both rounds.
        takeOff.insulationOption5224 = keep;
        std::unique_ptr<Part> part(new Part());
        part->InsertIsland(Rectangle(Island::Inner, 50, 25, 100, 75));
        part->InsertIsland(OneLine(u"CT1", 10, 10, 20, 10));
        part->IslandAt(0)->cutFlag = 0;
        part->IslandAt(1)->cutFlag = 1;
        part->ConvertToInsulationPart(1, 2);
        EXPECT_EQ(keep, part->Count());
    }
    takeOff.insulationOption5224 = old;
}

TEST(PartCuttingTest, RebuiltStitchGapsAreCutOnActiveIslandsOnly)
{
    CuttingLayers layers;
    std::unique_ptr<Part> part(new Part());
    part->InsertIsland(Rectangle(Island::Outer, 0, 0, 25, 25));
    part->InsertIsland(Rectangle(Island::Outer, 100, 0, 125, 25));
    for (int32_t i = 0; i < 2; ++i) {
        part->IslandAt(i)->SetStitchCut(2, 4, 0, nullptr, NoValue, 0, 0);
        part->IslandAt(i)->MarkStitches();
    }
    // The layer changes after both contours have been marked, so the hidden one starts with the
    // same four marks and differs just in being inactive.
    part->IslandAt(1)->layerIndex = 2;   // hidden

    // The result is 0 even though gaps are cut, so the checks below look at the Islands
    // themselves. The active contour gains four NT3 Sections, while the hidden one keeps its
    // marks.
    EXPECT_EQ(0, part->RebuildStitchGaps());
    EXPECT_EQ(4, CountTool(*part->IslandAt(0), u"NT3"));
    EXPECT_EQ(0, CountTool(*part->IslandAt(1), u"NT3"));
    EXPECT_EQ(4, CountKind(*part->IslandAt(1), Def::KindReferencePoint));
    // Four sides of 25 make 100: opening the gaps splits the contour but loses none of its length.
    EXPECT_NEAR(100, part->IslandAt(0)->GetLength(0x2EF), 1e-6);
}

TEST(PartCuttingTest, ToolPassesNeedAMachineAndLeaveThePartAlone)
{
    std::unique_ptr<MachineInfo> machine = Machine();
    std::unique_ptr<Part> plate(PlateWithHoles());
    EXPECT_EQ(nullptr, plate->SplitToolPasses(nullptr, nullptr, 0));

    // The caller owns the returned Part. Its Islands must be different objects from those of the
    // plate, which keeps its own three.
    std::unique_ptr<Part> passes(plate->SplitToolPasses(machine.get(), nullptr, 0));
    ASSERT_TRUE(passes);
    EXPECT_EQ(3, passes->Count());
    EXPECT_EQ(3, plate->Count());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE(plate->IslandAt(i), passes->IslandAt(i));
}
