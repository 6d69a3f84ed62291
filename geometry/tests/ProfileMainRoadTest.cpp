#include "testing/VokTest.h"
// Before any Win32 header: a Win32 macro shares a member's name.
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"
#include "geometry/tests/IslandSetupScope.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

using flattest::SameBox;
using islandtest::SetupScope;

// Loose elements of a 200 x 100 plate with a square hole (40, 30)-(80, 70)
// and a round hole of radius 10 at (150, 50), through the island builder,
// the finishing run and the kerf run.
namespace {

struct Loose {
    Def* element;
    const char16_t* layer;
};

// Left side starts 0.5 above the corner: a gap below the closing distance.
// With bigGap the square hole's top side stops 2 short of its corner.
std::vector<Loose> PlateElements(bool bigGap)
{
    std::vector<Loose> out = {
        {new LineDef(0, 0.5, 0, 50, 0), u"CT1"},
        {new LineDef(0, 100, 0, 50, 0), u"CT1"},      // reversed
        {new LineDef(0, 100, 100, 100, 0), u"CT2"},   // the top edge has its own layer
        {new LineDef(200, 100, 100, 100, 0), u"CT2"}, // reversed
        {new LineDef(200, 100, 200, 0, 0), u"CT1"},
        {new LineDef(0, 0, 120, 0, 0), u"CT1"},       // reversed
        {new LineDef(200, 0, 120, 0, 0), u"CT1"},
        {new LineDef(40, 30, 80, 30, 0), u"CT1"},
        {new LineDef(80, 70, 80, 30, 0), u"CT1"},     // reversed
        {new LineDef(bigGap ? 78 : 80, 70, 40, 70, 0), u"CT1"},
        {new LineDef(40, 70, 40, 30, 0), u"CT1"},
        {new ArcDef(150, 50, 10, 0, 180, 0), u"CT1"},
        {new ArcDef(150, 50, 10, 0, 180, 1), u"CT1"},   // the lower half, clockwise
        // overlapping copies
        {new LineDef(80, 30, 40, 30, 0), u"CT1"},
        {new LineDef(200, 100, 200, 0, 0), u"CT1"},
        {new LineDef(140, 0, 180, 0, 0), u"CT1"},    // on part of the bottom side
    };
    std::mt19937 random(7);
    for (size_t i = out.size() - 1; i > 0; --i)
        std::swap(out[i], out[random() % (i + 1)]);
    return out;
}

// One island per loose element.
void Scatter(Part& part, const std::vector<Loose>& elements)
{
    for (const Loose& l : elements) {
        Island* island = new Island(Island::Central);
        Section* s = new Section(l.layer, 1);
        s->InsertElement(l.element);
        island->InsertSection(s);
        part.InsertIsland(island);
    }
}

Box2D Bounds(Island* island)
{
    Box2D box;
    island->ClearBoxCache(1);
    return island->GetBounds(box, IslandProcessor::ContourFilter);
}

// Every contour element ends where the next one (wrapping) starts.
bool IsClosedChain(Island* island)
{
    ElementCursor c(IslandProcessor::ContourFilter, island);
    if (!c.IsValid())
        return false;
    do {
        ElementCursor next(c);
        next.Next();
        if (c.Current()->EndPoint().DistanceTo(next.Current()->StartPoint()) > 1e-6)
            return false;
    } while (!c.Next());
    return true;
}

// The islands with contour elements, found by a point of their box.
struct Plate {
    Island* outline = nullptr;
    Island* square = nullptr;
    Island* round = nullptr;
    int32_t others = 0;
};

Plate Sort(Part& part)
{
    Plate p;
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (!island || ElementCursor(IslandProcessor::ContourFilter, island).Count() == 0)
            continue;
        const Box2D box = Bounds(island);
        if (box.MinX() < 1 && box.MaxX() > 199)
            p.outline = island;
        else if (box.MinX() > 39 && box.MaxX() < 81)
            p.square = island;
        else if (box.MinX() > 139)
            p.round = island;
        else
            ++p.others;
    }
    return p;
}

double Area(Island* island)
{
    island->areaValid = 0;
    return island->GetArea();
}

// A database of its own, current while the test runs, with one seam that
// adds 5 on either side.
struct PlateDatabase {
    VokDatabase db;
    int32_t seam = 0;
    PlateDatabase()
    {
        db.InitDefaults();
        VokDatabase::SetCurrent(&db);
        SeamInfo* entry = new SeamInfo(u"S1");
        entry->GetAllowance(0) = 5;
        entry->GetAllowance(1) = 5;
        seam = db.seams.AddEntry(entry);
    }
    ~PlateDatabase() { VokDatabase::ClearCurrent(); }
};

std::unique_ptr<MachineInfo> Machine()
{
    std::unique_ptr<MachineInfo> machine(new MachineInfo());
    machine->AddTool(u"Plasma", u"CT1")->SetItem(u"TI04", 2);
    machine->AddTool(u"Plasma top", u"CT2")->SetItem(u"TI04", 2);
    return machine;
}

} // namespace

TEST(ProfileMainRoadTest, LooseElementsChainIntoTheOutlineAndTwoHoles)
{
    SetupScope scope(0.01, 1.0, 1);
    Part part;
    Scatter(part, PlateElements(false));
    IslandBuilder builder(&part);
    builder.MarkAllForRepair();   // as the importers start a run
    EXPECT_EQ(IslandBuilder::ResultRan, builder.Process(1));
    EXPECT_EQ(0, builder.GapCount() + builder.OpenEndCount() + builder.OverlayCount());

    Plate p = Sort(part);
    ASSERT_NE(nullptr, p.outline);
    ASSERT_NE(nullptr, p.square);
    ASSERT_NE(nullptr, p.round);
    EXPECT_EQ(0, p.others);

    struct Want {
        const char* name;
        Island* island;
        int32_t cutSide;
        double length;
        double box[4];
    } wants[] = {
        // the closed gap leaves the bottom side slightly aslant
        {"outline", p.outline, Island::Outer, 599.75, {0, 0, 200, 100}},
        {"square hole", p.square, Island::Inner, 160, {40, 30, 80, 70}},
        {"round hole", p.round, Island::Inner, 20 * M_PI, {140, 40, 160, 60}},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.cutSide, w.island->cutSide);
        const double length = w.island->PathLengthTo(nullptr, IslandProcessor::ContourFilter);
        EXPECT_NEAR(w.length, length, 0.01);   // the copies are gone
        EXPECT_TRUE(IsClosedChain(w.island));
        EXPECT_TRUE(w.island->IsClosed(1));
        EXPECT_TRUE(SameBox(Bounds(w.island), w.box[0], w.box[1], w.box[2], w.box[3]));
        if (w.cutSide == Island::Outer)
            EXPECT_GT(Area(w.island), 0);
        else
            EXPECT_LT(Area(w.island), 0);
    }
    EXPECT_EQ(1, builder.Check(IslandBuilder::CheckEverything, 1));
}

TEST(ProfileMainRoadTest, GapAboveTheClosingDistanceIsReportedAndTheRestIsBuilt)
{
    SetupScope scope(0.01, 1.0, 1);
    Part part;
    Scatter(part, PlateElements(true));
    IslandBuilder builder(&part);
    builder.MarkAllForRepair();   // as the importers start a run
    // Open ends carry no result bit; the open island lies inside the outline.
    EXPECT_EQ(IslandBuilder::ResultRan, builder.Process(1));
    EXPECT_EQ(2, builder.OpenEndCount());
    EXPECT_EQ(0, builder.GapCount());

    Plate p = Sort(part);
    ASSERT_NE(nullptr, p.outline);
    ASSERT_NE(nullptr, p.square);
    ASSERT_NE(nullptr, p.round);
    EXPECT_TRUE(p.outline->IsClosed(1));   // the small gap is closed
    EXPECT_TRUE(p.round->IsClosed(1));
    EXPECT_FALSE(p.square->IsClosed(1));
    EXPECT_EQ(Island::Central, p.square->cutSide);
    EXPECT_EQ(Island::Outer, p.outline->cutSide);
}

TEST(ProfileMainRoadTest, FinishingAndKerfRunsOnTheBuiltIslands)
{
    PlateDatabase database;
    SetupScope scope(0.01, 1.0, 1);
    Part part;
    Scatter(part, PlateElements(false));
    IslandBuilder builder(&part);
    builder.MarkAllForRepair();   // as the importers start a run
    ASSERT_EQ(IslandBuilder::ResultRan, builder.Process(1));
    Plate p = Sort(part);
    ASSERT_NE(nullptr, p.outline);
    ASSERT_NE(nullptr, p.square);
    ASSERT_NE(nullptr, p.round);

    // The top edge (layer CT2) becomes a long seam.
    int32_t top = 0;
    for (int32_t s = 0; s < p.outline->Count(); ++s) {
        Section* section = p.outline->SectionAt(s);
        if (section && section->ToolName(0).EqualsExact(VokText(u"CT2"))) {
            section->SetSeam(database.seam, 0, 1, 1, 0);
            ++top;
        }
    }
    ASSERT_GT(top, 0);
    for (Island* island : {p.outline, p.square, p.round}) {
        IslandProcessor processor;
        processor.InitWith(1, nullptr, 0, 0);
        EXPECT_EQ(0, processor.FinishingRun(island, 1));
    }
    EXPECT_TRUE(SameBox(Bounds(p.outline), 0, 0, 200, 105));
    EXPECT_TRUE(SameBox(Bounds(p.square), 40, 30, 80, 70));
    EXPECT_TRUE(SameBox(Bounds(p.round), 140, 40, 160, 60));
    EXPECT_TRUE(IsClosedChain(p.outline));

    std::unique_ptr<MachineInfo> machine = Machine();
    struct Want {
        const char* name;
        Island* island;
        double box[4];
    } wants[] = {
        {"outline grows", p.outline, {-1, -1, 201, 106}},
        {"square hole shrinks", p.square, {41, 31, 79, 69}},
        {"round hole shrinks", p.round, {141, 41, 159, 59}},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        IslandProcessor processor;
        processor.InitWith(0, machine.get(), 0, 0);
        processor.KerfRun(w.island, 0, nullptr, 100, 0);
        const Box2D box = Bounds(w.island);
        EXPECT_NEAR(w.box[0], box.MinX(), 1e-6);
        EXPECT_NEAR(w.box[1], box.MinY(), 1e-6);
        EXPECT_NEAR(w.box[2], box.MaxX(), 1e-6);
        EXPECT_NEAR(w.box[3], box.MaxY(), 1e-6);
        EXPECT_TRUE(IsClosedChain(w.island));
    }
}
