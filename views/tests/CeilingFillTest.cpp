// Filling a laid-out ceiling with job items and clearing them again.
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "design/tests/FillTestSupport.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "testing/patternbench/PatternBench.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/zones/CeilingFill.h"
#include "views/zones/CutTileOutline.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneGridSystemServices.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneShape.h"

namespace {

// Runs FillCeiling on a small ceiling and inspects what it leaves behind: the job's items, the ids
// linked to the grid system and the stored placements. FillFixture builds the service, the job and
// the zone; a test then changes mappings or the outline before it fills. Messages shown on the way
// are collected in this string, which all tests share and which a new fixture empties. The last
// test checks the cut tiles against separate polygon helpers and against the area of the zone.
std::u16string g_messages;

// The test dictionary, with the word items name their length dim by.
const char16_t* FillTexts(int32_t id)
{
    // Id 3 must give the same word that AddLengthButton names its dim by, or the fill could not
    // find the length to set. Other ids fall through to the shared test texts.
    return id == 3 ? u"Length" : DatabaseTestTexts(id);
}

int32_t CaptureMessage(const UiMessageRequest& request)
{
    // The bar is added even for a null or empty text, so a non-empty string means that some
    // message was shown. IDOK answers it as if the user had pressed OK.
    g_messages += request.text ? request.text : u"";
    g_messages += u"|";
    return IDOK;
}

// A ceiling service whose buttons make straights, a job with one item of
// its own, and an L-shaped ceiling with a hole whose mappings name the
// buttons.
struct FillFixture
{
    FillFixture() : container(nullptr, nullptr, &job, 0xFFFFFFFFu)
    {
        for (const char16_t* code : {u"RUNNER", u"TEE", u"TRIM", u"TILE"})
            AddLengthButton(code);
        // The earlier handler is kept so that the destructor can put it back; otherwise messages
        // of later tests would land in g_messages too.
        previous = SetUiMessageHandler(&CaptureMessage);
        SetUiTextSource(&FillTexts);
        g_messages.clear();
        ItemStruct* own = nullptr;
        // The job's own item comes from TEE, a button the mappings use as well. The code alone
        // therefore can't tell it from filled items, and ownId is kept for that.
        CreateServiceButtonItem(&container, u"Supply", u"TEE", &own);
        job.AddItem(own, true, 0, nullptr);
        ownId = JobObjectId(own);

        ZoneDefinition definition;
        definition.kind = 1;
        // This height is the z at which the runner test expects the units to start.
        definition.height1 = 2700;
        definition.gridInfo->moduleSize.Set(600, 1200);
        definition.gridInfo->alignPoint.Set(100, 100);
        zone.reset(new ZoneObj(definition));
        DynArray<Point2D> area;
        // The long leg is 1500 by 3000 and the foot adds 1800 by 1500, which makes 7,200,000. The
        // hole below is 700 by 600 and takes off 420,000, leaving 6,780,000 to cover.
        for (const Point2D& p : {Point2D(0, 0), Point2D(0, 3000), Point2D(1500, 3000),
                                 Point2D(1500, 1500), Point2D(3300, 1500), Point2D(3300, 0)})
            area.InsertAt(p, -1);
        zone->SetOutline(nullptr, &area);
        DynArray<Point2D> hole;
        for (const Point2D& p : {Point2D(2000, 450), Point2D(2000, 1050), Point2D(2700, 1050),
                                 Point2D(2700, 450)})
            hole.InsertAt(p, -1);
        zone->shape->AddContourFromPoints(hole, 1, true);
        ZoneGridSystemInfo& system = *zone->definition->gridSystem;
        system.tileGap = 5;
        const char16_t* codes[] = {u"RUNNER", u"TEE", u"TEE", u"TRIM", u"TILE"};
        for (int32_t i = 0; i < system.mappings.Count(); ++i) {
            ComponentMapping& m = system.mappings.At(i);
            // Lower case here, while the own item above asks for "Supply". Both spellings have to
            // find the one service, so its name must be matched without regard to case.
            m.serviceName = u"supply";
            // Ids 0 to 4 index the codes, with TEE serving both 1 and 2. A mapping with another id
            // gets the service name but keeps the button code it had.
            if (m.id >= 0 && m.id <= 4)
                m.buttonCode = codes[m.id];
        }
    }
    ~FillFixture() { SetUiMessageHandler(previous); }

    // A straight whose length dim goes by the dictionary's word for length.
    void AddLengthButton(const char16_t* code)
    {
        ScriptCmds* button = service.AddButton(code, 0, 0, 0);
        BenchItem made(1);
        // A failing ASSERT returns from this function alone; the constructor goes on with a button
        // that has no item.
        ASSERT_TRUE(made.IsMade());
        made.GetPattern()->SetInputDimValue(2, 1200);
        made.GetPattern()->GetDim(2)->SetName(u"Length");
        made.GetItem()->number = code;
        const std::u16string path = service.folder.Path((std::u16string(code) + u".ITM").c_str());
        // The cache entry below carries just a path and a name, and the bench item goes away at
        // the end of this function. The file must therefore be written for the button to have
        // anything to load.
        ASSERT_TRUE(made.GetItem()->SaveFile(path.c_str(), 0xFFFFFFFFu));
        CacheItem* entry = new CacheItem();
        entry->path = path.c_str();
        entry->name = code;
        button->items.InsertAt(entry, -1);
    }

    // The result of FindMapping is dereferenced unchecked, so the id must be one the system has.
    ComponentMapping& Mapping(int32_t id) { return *zone->definition->gridSystem->FindMapping(id); }
    DynArray<uint64_t>& Linked() { return zone->definition->gridSystem->linkedObjectIds; }

    // The job's items of a button code.
    std::vector<ItemStruct*> ItemsOf(const char16_t* code)
    {
        // The pointers still belong to the job. A later fill or clear removes filled items, so a
        // list taken before it must not be used afterwards.
        std::vector<ItemStruct*> out;
        for (int32_t i = 0; i < job.items.Count(); ++i)
            if (job.items.At(i)->buttonCode.EqualsNoCase(code) && JobObjectId(job.items.At(i)) != ownId)
                out.push_back(job.items.At(i));
        return out;
    }

    // Members are built in this order and destroyed in reverse. The container takes the job's
    // address, so the job has to come first and outlive it.
    DuctworkService service;
    ManualNestJob job;
    JobOpenGL3DViewContainer container;
    std::unique_ptr<ZoneObj> zone;
    UiMessageHandler previous = nullptr;
    uint64_t ownId = 0;
};

Point3D EndStart(ItemStruct& item)
{
    // The position is in the item's own space; UnitStarts moves it to the job. An item without
    // that end gives the default point.
    int32_t e1 = 0, e2 = 1;
    item.GetMainEnds(e1, e2);
    const CADEndInfo3D* end = item.GetEndInfo(e1);
    return end ? end->GetPosition() : Point3D();
}

// Where each unit of the item puts its first main end.
std::vector<Point3D> UnitStarts(ItemStruct& item)
{
    std::vector<Point3D> out;
    const Point3D p1 = EndStart(item);
    // Without placements the item is a single unit, placed by its transform alone.
    if (!item.usePlacements) {
        out.push_back(item.transform->Transformed(p1));
        return out;
    }
    for (int32_t k = 0; k < item.placementCount; ++k) {
        const ItemPlacement& p = item.placements[k];
        // The placement's axes and origin are applied first and the item's transform after it. The
        // other way round, units of a turned or moved item would end up elsewhere.
        Matrix3D r(Point3D(p.xAxis[0], p.xAxis[1], p.xAxis[2]),
                   Point3D(p.yAxis[0], p.yAxis[1], p.yAxis[2]),
                   Point3D(p.zAxis[0], p.zAxis[1], p.zAxis[2]),
                   Point3D(p.origin[0], p.origin[1], p.origin[2]));
        out.push_back(item.transform->Transformed(r.Transformed(p1)));
    }
    return out;
}

} // namespace

TEST(CeilingFillTest, FillingTwiceReplacesTheItemsAndClearingLeavesTheJobAsBefore)
{
    FillFixture f;
    // The own item is the single one at the start, so filled items are counted below as the job's
    // count less one.
    ASSERT_EQ(1, f.job.items.Count());
    ASSERT_EQ(1, FillCeiling(&f.container, f.zone.get(), u"Fill", true)) << VokTestNarrow(g_messages.c_str());
    EXPECT_EQ(u"", g_messages);
    ZoneGridComponents& store = *f.zone->components;
    ASSERT_GT(store.PlacementCount(0), 1);

    // every new item is linked, and only those
    std::set<uint64_t> first;
    for (int32_t i = 0; i < f.Linked().Count(); ++i) {
        first.insert(f.Linked().At(i));
        EXPECT_GE(f.job.ListIndexOfId(ListItems, int64_t(f.Linked().At(i))), 0);
    }
    // The ids in the set are all in the job and the own id is not among them, so equal counts mean
    // that no new item was left unlinked.
    EXPECT_EQ(size_t(f.job.items.Count() - 1), first.size());
    EXPECT_EQ(0u, first.count(f.ownId));

    // runners: one item per piece length, a unit per placement, each unit's
    // start end on its placement at the ceiling height
    std::set<double> lengths;
    std::vector<Point3D> expected;
    DynArray<ComponentPlacement>& runners = *store.placementsById.At(0);
    for (int32_t i = 0; i < runners.Count(); ++i) {
        // Direction carries the length of the piece as well as its heading. The set keeps one
        // entry per distinct length, and that is the number of runner items expected.
        lengths.insert(runners.At(i).direction.Length());
        Point2D where = runners.At(i).position;
        // Placements are stored in grid coordinates, while the units are compared in those of the
        // zone.
        const Point2D z = f.zone->grid->GridPointToZone(where);
        expected.push_back(Point3D(z.X(), z.Y(), 2700));
    }
    std::vector<ItemStruct*> runnerItems = f.ItemsOf(u"RUNNER");
    EXPECT_EQ(lengths.size(), runnerItems.size());
    int32_t units = 0;
    for (ItemStruct* item : runnerItems) {
        units += item->quantity;
        EXPECT_EQ(item->quantity, int32_t(UnitStarts(*item).size()));
        // Looked up as an exact double with no tolerance, so the item has to take over the
        // placement's length unchanged.
        EXPECT_EQ(1u, lengths.count(item->GetLength())) << item->GetLength();
        for (const Point3D& start : UnitStarts(*item)) {
            bool onPlacement = false;
            for (const Point3D& e : expected)
                onPlacement = onPlacement || start.Minus(e).Length() < 1e-6;
            EXPECT_TRUE(onPlacement) << start.x << ", " << start.y << ", " << start.z;
        }
    }
    // The check on single units would still pass if some runners were missing; the sum of the
    // quantities catches that.
    EXPECT_EQ(runners.Count(), units);
    // the full tiles share one item
    std::vector<ItemStruct*> tiles = f.ItemsOf(u"TILE");
    ASSERT_FALSE(tiles.empty());
    // The tile item with the largest quantity is taken for the full tile, as cut tiles are items
    // of their own with fewer units.
    ItemStruct* full = tiles[0];
    for (ItemStruct* tile : tiles)
        if (tile->quantity > full->quantity)
            full = tile;
    EXPECT_GE(full->quantity, store.PlacementCount(4));
    EXPECT_EQ(full->quantity, full->placementCount);

    const int32_t filled = f.job.items.Count();
    ASSERT_EQ(1, FillCeiling(&f.container, f.zone.get(), u"Fill", true));
    EXPECT_EQ(filled, f.job.items.Count());
    for (uint64_t id : first)
        EXPECT_LT(f.job.ListIndexOfId(ListItems, int64_t(id)), 0) << "the first fill's items go";
    // The list of linked ids must be replaced and not added to: after two fills it still holds one
    // id per filled item.
    EXPECT_EQ(filled - 1, f.Linked().Count());

    // With false as the last argument the linked items are taken out and nothing is filled. The
    // own item was not linked, so it stays.
    ASSERT_EQ(1, FillCeiling(&f.container, f.zone.get(), u"Clear", false));
    ASSERT_EQ(1, f.job.items.Count());
    EXPECT_EQ(f.ownId, JobObjectId(f.job.items.At(0)));
    EXPECT_EQ(0, f.Linked().Count());
}

TEST(CeilingFillTest, MappingsThatCannotFillAreReportedAndChangeNothingElse)
{
    struct Case
    {
        const char* what;
        int32_t zoneKind;
        bool unknownTrimButton;
        bool allExcluded;
        int32_t result;
        const char16_t* messagePart;
        // Whether the item linked before the call is still in the job. A fill that is refused with
        // 0 must leave the old items alone; one that goes ahead removes them, even when one of its
        // mappings fails.
        bool linkedKept;
    };
    const Case cases[] = {
        {"zone without a ceiling grid", 0, false, false, 0, nullptr, true},
        {"unknown trim button", 1, true, false, 1, u"NOTRIM", false},
        {"nothing to fill", 1, false, true, 0, nullptr, true},
    };
    for (const Case& c : cases) {
        FillFixture f;
        f.zone->definition->kind = c.zoneKind;
        // The own item plays the part of an earlier fill's item here, so its presence afterwards
        // shows whether the old items were cleared.
        f.Linked().InsertAt(f.ownId, -1);   // a previous fill's item
        if (c.unknownTrimButton)
            f.Mapping(3).buttonCode = u"NOTRIM";
        if (c.allExcluded)
            for (int32_t i = 0; i < f.zone->definition->gridSystem->mappings.Count(); ++i)
                f.zone->definition->gridSystem->mappings.At(i).excluded = 1;
        EXPECT_EQ(c.result, FillCeiling(&f.container, f.zone.get(), u"Fill", true)) << c.what;
        EXPECT_NE(u"", g_messages) << c.what;
        if (c.messagePart)
            EXPECT_NE(std::u16string::npos, g_messages.find(c.messagePart)) << c.what;
        EXPECT_EQ(c.linkedKept, f.job.ListIndexOfId(ListItems, int64_t(f.ownId)) >= 0) << c.what;
        if (c.linkedKept) {
            EXPECT_EQ(1, f.job.items.Count()) << c.what;
            EXPECT_EQ(1, f.Linked().Count()) << c.what;
        } else {
            // the other mappings still filled; no trim items
            EXPECT_FALSE(f.ItemsOf(u"RUNNER").empty()) << c.what;
            EXPECT_TRUE(f.ItemsOf(u"TRIM").empty()) << c.what;
        }
    }
}

TEST(CeilingFillTest, ATileWithoutSizeAsksForTheModuleLessTheGap)
{
    FillFixture f;
    for (int32_t i = 0; i < f.zone->definition->gridSystem->mappings.Count(); ++i) {
        ComponentMapping& m = f.zone->definition->gridSystem->mappings.At(i);
        // Mapping 4 makes the tiles; the others are left out so that no later item changes the
        // working size read below.
        m.excluded = m.id == 4 ? 0 : 1;
    }
    ASSERT_EQ(1, FillCeiling(&f.container, f.zone.get(), u"Fill", true));
    // The gap of 5 comes off both sides of the 600 by 1200 module: 600 - 2 * 5 = 590 and 1200 - 2
    // * 5 = 1190. The size asked for is read from the shared database, where the fill leaves it.
    EXPECT_EQ(590, VokDatabase::Get()->workingWidth);
    EXPECT_EQ(1190, VokDatabase::Get()->workingDepth);
    EXPECT_TRUE(f.ItemsOf(u"RUNNER").empty());
}

TEST(CeilingFillTest, CutCellsOfTheSameShapeShareOneTileItem)
{
    FillFixture f;
    // a 1500 x 1200 room on a 600 grid: the cells of the third column are
    // both cut 300 in from their left edge
    DynArray<Point2D> area;
    for (const Point2D& p :
         {Point2D(0, 0), Point2D(0, 1200), Point2D(1500, 1200), Point2D(1500, 0)})
        area.InsertAt(p, -1);
    // The fixture's hole starts at x = 2000, beyond this room's 1500, so it can't cut any of these
    // cells.
    f.zone->SetOutline(nullptr, &area);
    f.zone->definition->gridInfo->moduleSize.Set(600, 600);
    // Grid lines now start in the room's corner. With the fixture's alignment at (100, 100) the
    // cells along the left and lower walls would be cut as well.
    f.zone->definition->gridInfo->alignPoint.Set(0, 0);
    for (int32_t i = 0; i < f.zone->definition->gridSystem->mappings.Count(); ++i) {
        ComponentMapping& m = f.zone->definition->gridSystem->mappings.At(i);
        m.excluded = m.id == 4 ? 0 : 1;
    }
    ASSERT_EQ(1, FillCeiling(&f.container, f.zone.get(), u"Fill", true));
    // 1500 / 600 gives two whole columns and a half one, and 1200 / 600 gives two rows: four full
    // cells and two cut ones of 300 by 600.
    ASSERT_EQ(2, f.zone->grid->CellsOfKind(2).Count());
    ASSERT_EQ(4, f.zone->components->PlacementCount(4));
    std::vector<ItemStruct*> tiles = f.ItemsOf(u"TILE");
    ASSERT_EQ(2u, tiles.size());
    std::multiset<int32_t> quantities;
    for (ItemStruct* tile : tiles)
        quantities.insert(tile->quantity);
    // One item holds the four full tiles and another the two cut ones. A multiset is compared
    // because the order of the items doesn't matter.
    EXPECT_EQ((std::multiset<int32_t>{2, 4}), quantities);
}

namespace {

// Whether the point lies in the polygon or on its edge.
bool InOrOn(DynArray<Point2D> polygon, const Point2D& p)
{
    // The edges are tested first, since the crossing count below can go either way for a point on
    // an edge. The count itself flips inside for each edge met to the right of the point; an odd
    // number means inside.
    const int32_t n = polygon.Count();
    bool inside = false;
    for (int32_t i = 0, j = n - 1; i < n; j = i++) {
        const Point2D a = polygon.At(i), b = polygon.At(j);
        // on the edge
        const double cross = (b.X() - a.X()) * (p.Y() - a.Y()) - (b.Y() - a.Y()) * (p.X() - a.X());
        // Cross is the edge's length times the point's distance from its line, so the limit scaled
        // by length allows about 1e-6 of distance. Dot is negative between the ends: on an edge
        // from (0, 0) to (10, 0), x = 5 gives -25 and x = 12 gives 24.
        const double dot = (p.X() - a.X()) * (p.X() - b.X()) + (p.Y() - a.Y()) * (p.Y() - b.Y());
        if (std::fabs(cross) < 1e-6 * std::max(1.0, a.DistanceTo(b)) && dot <= 1e-9)
            return true;
        // One end must be above the point and the other not. A corner shared by two edges is thus
        // not counted twice in passing, and level edges drop out before the division by their
        // height of zero.
        if ((a.Y() > p.Y()) != (b.Y() > p.Y()) &&
            p.X() < (b.X() - a.X()) * (p.Y() - a.Y()) / (b.Y() - a.Y()) + a.X())
            inside = !inside;
    }
    return inside;
}

// Inside and not on an edge.
bool StrictlyIn(DynArray<Point2D> polygon, const Point2D& p)
{
    // Points on an edge count as in for InOrOn, so they are sorted out afterwards with the same
    // edge test. Tiles may touch the exclusion, and without this their shared corners would count
    // as overlap.
    if (!InOrOn(polygon, p))
        return false;
    const int32_t n = polygon.Count();
    for (int32_t i = 0; i < n; ++i) {
        DynArray<Point2D> edge;
        edge.InsertAt(polygon.At(i), -1);
        // The remainder joins the last corner to the first and closes the polygon.
        edge.InsertAt(polygon.At((i + 1) % n), -1);
        const Point2D a = edge.At(0), b = edge.At(1);
        const double cross = (b.X() - a.X()) * (p.Y() - a.Y()) - (b.Y() - a.Y()) * (p.X() - a.X());
        const double dot = (p.X() - a.X()) * (p.X() - b.X()) + (p.Y() - a.Y()) * (p.Y() - b.Y());
        if (std::fabs(cross) < 1e-6 * std::max(1.0, a.DistanceTo(b)) && dot <= 1e-9)
            return false;
    }
    return true;
}

} // namespace

TEST(CeilingFillTest, CutTilesAreTrimmedToTheZoneAndWithTheFullTilesCoverItExactly)
{
    FillFixture f;
    for (int32_t i = 0; i < f.zone->definition->gridSystem->mappings.Count(); ++i) {
        ComponentMapping& m = f.zone->definition->gridSystem->mappings.At(i);
        m.excluded = m.id == 4 ? 0 : 1;
    }
    ASSERT_EQ(1, FillCeiling(&f.container, f.zone.get(), u"Fill", true));
    ZoneGrid& grid = *f.zone->grid;
    ASSERT_NE(nullptr, grid.outlineInGridSpace);
    // Held in grid space like the cell boxes, so the pieces can be compared with both directly.
    Part& outline = *grid.outlineInGridSpace;
    ASSERT_EQ(2, outline.Count()) << "the area and its exclusion";
    const double module = 600 * 1200;

    // every cut cell's piece lies in the zone, clear of the exclusion, in
    // its cell; with the full cells they make up the zone's area
    DynArray<GridCellIndex> cut = grid.CellsOfKind(2);
    ASSERT_GT(cut.Count(), 0);
    std::vector<double> cutAreas;
    // Starts with the full cells; the loop adds the area of each cut piece.
    double covered = grid.fullTileCount * module;
    for (int32_t i = 0; i < cut.Count(); ++i) {
        const Box2D box = grid.CellBox(cut.At(i).column, cut.At(i).row);
        std::unique_ptr<Part> piece(CutTileOutline(outline, box, Point2D(0, 0)));
        ASSERT_NE(nullptr, piece) << i;
        const double area = CutTileArea(*piece);
        EXPECT_GT(area, 0) << i;
        EXPECT_LT(area, module) << i;
        covered += area;
        cutAreas.push_back(area);
        for (int32_t k = 0; k < piece->Count(); ++k) {
            DynArray<Point2D> corners = IslandCorners(*piece, k);
            for (int32_t c = 0; c < corners.Count(); ++c) {
                const Point2D p = corners.At(c);
                EXPECT_TRUE(InOrOn(IslandCorners(outline, 0), p)) << "outside the zone, cell " << i;
                if (k == 0) {
                    EXPECT_FALSE(StrictlyIn(IslandCorners(outline, 1), p))
                        << "in the exclusion, cell " << i;
                }
                EXPECT_TRUE(p.X() >= box.MinX() - 1e-6 && p.X() <= box.MaxX() + 1e-6 &&
                            p.Y() >= box.MinY() - 1e-6 && p.Y() <= box.MaxY() + 1e-6);
            }
        }
    }
    // 4,500,000 + 2,700,000 - 420,000 = 6,780,000. Checking corners alone would miss a piece that
    // spans the exclusion with its corners all outside; its area would push this sum too high.
    EXPECT_NEAR(3000 * 1500 + 1800 * 1500 - 700 * 600, covered, 1e-2);

    // the cut-tile items are trimmed: each carries the shape of a cut cell
    int32_t trimmed = 0;
    for (ItemStruct* tile : f.ItemsOf(u"TILE")) {
        // Tiles without a stored part are untrimmed and have no shape to compare.
        if (tile->storedParts.Count() == 0)
            continue;
        ++trimmed;
        const double area = CutTileArea(*tile->storedParts.At(0)->part);
        bool known = false;
        // Shapes are matched by area, which is enough to show that the item was cut to one of the
        // cells.
        for (double a : cutAreas)
            known = known || std::fabs(a - area) < 1e-3;
        EXPECT_TRUE(known) << area;
    }
    // Without this the loop would pass even if no tile had been trimmed.
    EXPECT_GT(trimmed, 0);
}
