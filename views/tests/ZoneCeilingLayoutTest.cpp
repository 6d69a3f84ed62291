/*
 * Tests how a ceiling is laid out in a zone: outline and module size give clipped grid lines,
 * these give runs of runners and tees, and trims and tiles follow. UpdateLayout drives the whole
 * chain on a ZoneObj, while two tests build ZoneGrid and ZoneGridComponents by hand and call
 * Layout for one part of it. Results are read from lists indexed by mapping id: 0 is the main
 * runner, 1 and 2 are tees, 3 is the trim, 4 the standard tile, and 5 a mapping the tests add. The
 * last tests cover painting, storage and the summary text.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/ByteBuffer.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "persist/ArchiveMonitor.h"
#include "persist/StoreArchive.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/GridRun.h"
#include "views/zones/ZoneClasses.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneShape.h"

namespace {

// The points keep their order, since neighbours in the list become the edges of a contour.
DynArray<Point2D> Points(std::initializer_list<Point2D> list)
{
    DynArray<Point2D> points;
    for (const Point2D& p : list)
        points.InsertAt(p, -1);
    return points;
}

// The L-shaped ceiling with an exclusion; the grid passes a line through
// (100, 100) so that no outline edge lies on a grid line.
std::unique_ptr<ZoneObj> CeilingZone(double sx, double sy)
{
    ZoneDefinition definition;
    // Kind 1 gives the zone a ceiling. Tests that need a zone without one set the kind to 0
    // afterwards, through zone->definition.
    definition.kind = 1;
    definition.gridInfo->moduleSize.Set(sx, sy);
    definition.gridInfo->alignPoint.Set(100, 100);
    std::unique_ptr<ZoneObj> zone(new ZoneObj(definition));
    // The six edges are 3000, 1500, 1500, 1800, 1500 and 3300 long, 12600 together. The expected
    // trim lengths further down depend on these corners and on those of the exclusion.
    DynArray<Point2D> area = Points({Point2D(0, 0), Point2D(0, 3000), Point2D(1500, 3000),
                                     Point2D(1500, 1500), Point2D(3300, 1500), Point2D(3300, 0)});
    zone->SetOutline(nullptr, &area);
    DynArray<Point2D> hole = Points({Point2D(2000, 450), Point2D(2000, 1050), Point2D(2700, 1050),
                                     Point2D(2700, 450)});
    zone->shape->AddContourFromPoints(hole, 1, true);
    return zone;
}

// Sums the pieces of both directions, to be compared with the total of runners and tees: a gap
// makes that total smaller, an overlap makes it larger.
double GridLineLength(ZoneGrid& grid)
{
    double length = 0;
    for (int32_t i = 0; i < grid.gridLines.Count(); ++i)
        length += grid.gridLines.At(i)->StartPoint().DistanceTo(grid.gridLines.At(i)->EndPoint());
    return length;
}

// Whether the stretch from a to b lies on one clipped grid line piece.
bool OnGridLine(ZoneGrid& grid, const Point2D& a, const Point2D& b)
{
    // A userData of 1 marks a vertical piece. Each piece is expected to start at its lower end, so
    // one stored the other way round would match nothing; a and b may come in either order.
    for (int32_t i = 0; i < grid.gridLines.Count(); ++i) {
        const Point2D s = grid.gridLines.At(i)->StartPoint(), e = grid.gridLines.At(i)->EndPoint();
        const bool vertical = grid.gridLines.At(i)->userData == 1;
        const double t = 1e-6;
        if (vertical && std::fabs(a.X() - s.X()) < t && std::fabs(b.X() - s.X()) < t &&
            std::min(a.Y(), b.Y()) >= s.Y() - t && std::max(a.Y(), b.Y()) <= e.Y() + t)
            return true;
        if (!vertical && std::fabs(a.Y() - s.Y()) < t && std::fabs(b.Y() - s.Y()) < t &&
            std::min(a.X(), b.X()) >= s.X() - t && std::max(a.X(), b.X()) <= e.X() + t)
            return true;
    }
    return false;
}

// Returns -1 when the name is not in the text, so a missing line cannot pass for a count of zero.
// Otherwise it reads the digits after the next "= " and stops at the first other character:
// "Standard Tile = 12" gives 12.
int32_t CountLineValue(const VokText& text, const char16_t* name)
{
    const std::u16string s(text.CStr());
    const size_t at = s.find(name);
    if (at == std::u16string::npos)
        return -1;
    const size_t eq = s.find(u"= ", at);
    int32_t value = 0;
    for (size_t i = eq + 2; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        value = value * 10 + (s[i] - u'0');
    return value;
}

TEST(ZoneCeilingLayoutTest, RunnersAndTeesCoverTheGridLinesAndTrimsTheOutline)
{
    struct Case
    {
        const char* what;
        double sx, sy;
        int32_t acrossTee;   // the id of the tees left on horizontal runs
    };
    // The wide module is the odd one out: its horizontal runs are filled up with tee 1, the others
    // with tee 2.
    const Case cases[] = {
        {"600 x 600", 600, 600, 2}, {"1200 x 600 (wide)", 1200, 600, 1},
        {"600 x 1200 (tall)", 600, 1200, 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZoneObj> zone = CeilingZone(c.sx, c.sy);
        zone->UpdateLayout(0);
        // 15 is the four lowest bits together, so the full layout has been marked as done. A zone
        // without a ceiling stops at 1.
        EXPECT_EQ(15u, zone->updateFlags) << c.what;
        ZoneGrid& grid = *zone->grid;
        ZoneGridComponents& store = *zone->components;
        ASSERT_EQ(5, store.placementsById.Count()) << c.what;

        // every runner and tee lies on a clipped grid line, and together
        // they cover every grid line once
        double members = 0;
        // Runners and tees have one box for each placement, at the same index. Trims have a quad
        // instead, because their edges may run in any direction.
        for (int32_t id = 0; id <= 2; ++id) {
            DynArray<ComponentPlacement>& list = *store.placementsById.At(id);
            EXPECT_EQ(list.Count(), store.boxesById.At(id)->Count()) << c.what;
            for (int32_t i = 0; i < list.Count(); ++i) {
                const ComponentPlacement& p = list.At(i);
                // This field is 2 for runners and both tees alike, so the list a placement is in
                // tells its mapping, not the field. Trims do carry their own id.
                EXPECT_EQ(2, p.componentId) << c.what;
                const Point2D end = p.position + p.direction;
                EXPECT_TRUE(OnGridLine(grid, p.position, end)) << c.what << " id " << id << " #" << i;
                const double length = p.direction.Length();
                members += length;
                // A runner spans six modules, or three when the module is twice as wide as high: 6
                // * 600 and 3 * 1200 both give 3600. A tee reaches at most twice the longer module
                // side, 1200 for the square module.
                const double runner = (c.sx == 2 * c.sy ? 3 : 6) * c.sx;
                EXPECT_LE(length, id == 0 ? runner : 2 * std::max(c.sx, c.sy)) << c.what;
            }
        }
        EXPECT_NEAR(GridLineLength(grid), members, 1e-6) << c.what;
        EXPECT_GT(store.placementsById.At(0)->Count(), 0) << c.what;

        // horizontal runs hold runners and the tees of their kind only
        for (int32_t r = 0; r < grid.horizontalRuns.Count(); ++r) {
            GridRun* run = grid.horizontalRuns.At(r);
            for (int32_t s = 0; s < run->segments.Count(); ++s) {
                const int32_t id = run->segments.At(s).mappingId;
                EXPECT_TRUE(id == 0 || id == c.acrossTee) << c.what << " id " << id;
            }
        }

        // trims follow both contours in pieces of at most the stock length
        DynArray<ComponentPlacement>& trims = *store.placementsById.At(3);
        EXPECT_EQ(trims.Count(), store.quadsById.At(3)->Count()) << c.what;
        double trimLength = 0;
        for (int32_t i = 0; i < trims.Count(); ++i) {
            EXPECT_LE(trims.At(i).direction.Length(), 3000 + 1e-9) << c.what;
            trimLength += trims.At(i).direction.Length();
        }
        // 12600 for the outline plus 2600 for the exclusion. A corner left out or covered twice
        // would change the sum.
        EXPECT_NEAR(3000 + 1500 + 1500 + 1800 + 1500 + 3300 + 2 * (700 + 600), trimLength, 1e-6)
            << c.what;

        // tiles: one per full cell; the summary adds the cut tiles
        EXPECT_EQ(grid.fullTileCount, store.PlacementCount(4)) << c.what;
        EXPECT_GT(grid.fullTileCount, 0) << c.what;
        const VokText counts = store.CountText();
        // Cut tiles get no placement, as the count for id 4 above equals the full cells alone, so
        // the text has to add them from the grid.
        EXPECT_EQ(grid.fullTileCount + grid.cutTileCount, CountLineValue(counts, u"Standard Tile"))
            << c.what;
        EXPECT_EQ(store.PlacementCount(0), CountLineValue(counts, u"Main Runner")) << c.what;
        EXPECT_EQ(trims.Count(), CountLineValue(counts, u"Standard Trim")) << c.what;
    }
}

TEST(ZoneCeilingLayoutTest, MainRunnersComeInWholeLengthsCutToTheirRun)
{
    ZoneGridInfo info;
    info.moduleSize.Set(600, 600);
    ZoneGrid grid(&info);
    ZoneGridSystemInfo system;
    ZoneGridComponents store(&grid, &system);
    // one runner line of eight flagged slots
    LineDef piece(0, 0, 4800, 0, 0);
    // The list takes the address of a local that is destroyed before grid, which is why the test
    // ends by clearing the list.
    grid.gridLines.InsertAt(&piece, -1);
    Part empty;
    grid.BuildRuns(empty);
    ASSERT_EQ(1, grid.horizontalRuns.Count());
    // Setting the second argument alone is enough to place runners; the trim test sets the third
    // one instead.
    store.Layout(0, 1, 0);
    GridRun* run = grid.horizontalRuns.At(0);
    ASSERT_EQ(2, run->segments.Count());
    EXPECT_EQ(0, run->segments.At(0).start);
    EXPECT_EQ(3600, run->segments.At(0).end);
    EXPECT_EQ(3600, run->segments.At(1).start);
    // The segment is recorded with the whole stock length, 3600 to 7200, although the line ends at
    // 4800. The cut shows in the placement, whose length is 4800 - 3600 = 1200.
    EXPECT_EQ(7200, run->segments.At(1).end);
    // Placing a runner clears the slots it covers, so a flag left here would mean a stretch of
    // line without a member.
    for (int32_t k = 0; k < run->slots.Count(); ++k)
        EXPECT_EQ(0, run->slots.At(k)) << k;
    DynArray<ComponentPlacement>& runners = *store.placementsById.At(0);
    ASSERT_EQ(2, runners.Count());
    EXPECT_TRUE(runners.At(1).position.Equals(Point2D(3600, 0)));
    EXPECT_TRUE(runners.At(1).direction.Equals(Point2D(1200, 0)));
    const Box2D box = store.boxesById.At(0)->At(1);
    // The box stops 5 short of each end and reaches 20 to either side: 3600 + 5, 4800 - 5, and -20
    // to 20 across.
    EXPECT_TRUE(box.Min().Equals(Point2D(3605, -20)));
    EXPECT_TRUE(box.Max().Equals(Point2D(4795, 20)));
    grid.gridLines.Clear();
}

TEST(ZoneCeilingLayoutTest, TrimsAreCutIntoStockLengthsAndTakeTheirEdgesMapping)
{
    struct Case
    {
        const char* what;
        int32_t trimStyle;
        int32_t tag;
        int32_t expectedId;
        std::vector<double> lengths;
    };
    // An edge of 7000 splits into 3000, 3000 and a rest of 1000, and one of 6000 into exactly two
    // pieces, with no empty third.
    const Case cases[] = {
        {"stock lengths", 0, 0, 3, {3000, 3000, 1000, 3000, 3000}},
        {"one piece per edge", 1, 0, 3, {7000, 6000}},
        {"user trim mapping", 0, 5, 5, {3000, 3000, 1000, 3000, 3000}},
        {"unknown mapping", 0, 99, 3, {3000, 3000, 1000, 3000, 3000}},
    };
    for (const Case& c : cases) {
        ZoneGridInfo info;
        info.moduleSize.Set(600, 600);
        ZoneGrid grid(&info);
        ZoneGridSystemInfo system;
        system.trimStyle = c.trimStyle;
        ZoneGridComponents store(&grid, &system);
        system.AddOrReplaceMapping(ComponentMapping(5, ComponentMapping::RoleTrim, u"Angle", 0, 0,
                                                    nullptr, nullptr),
                                   0);
        // two edges: 7000 along x, 6000 along y
        DynPtrArray<Def> lines(false);
        lines.InsertAt(new LineDef(0, 0, 7000, 0, 0), -1);
        lines.InsertAt(new LineDef(7000, 0, 7000, 6000, 0), -1);
        // The tag of an edge names the mapping for its trim. Tag 5 finds the one added above,
        // while 0 and 99 match no trim and fall back to id 3.
        lines.At(0)->tag = c.tag;
        lines.At(1)->tag = c.tag;
        grid.outlineInGridSpace = PartFromElements(lines);
        store.Layout(0, 0, 1);
        DynArray<ComponentPlacement>& trims = *store.placementsById.At(c.expectedId);
        ASSERT_EQ(int32_t(c.lengths.size()), trims.Count()) << c.what;
        for (int32_t i = 0; i < trims.Count(); ++i) {
            EXPECT_NEAR(c.lengths[i], trims.At(i).direction.Length(), 1e-9) << c.what << " " << i;
            EXPECT_EQ(c.expectedId, trims.At(i).componentId) << c.what;
        }
        // the last piece of the second edge starts 3000 up it, its quad
        // turned along the edge
        const ComponentPlacement& last = trims.At(trims.Count() - 1);
        const GridQuad& quad = store.quadsById.At(c.expectedId)->At(trims.Count() - 1);
        // With one piece per edge the last trim starts at the corner (7000, 0), so these numbers
        // hold for stock lengths only.
        if (c.trimStyle == 0) {
            EXPECT_TRUE(last.position.Equals(Point2D(7000, 3000))) << c.what;
            // This edge runs upwards, so the width of 20 to each side falls on x and the gap of 5
            // at each end on y: 3000 + 5 and 6000 - 5.
            EXPECT_NEAR(7020, quad.corners[0].X(), 1e-9) << c.what;
            EXPECT_NEAR(3005, quad.corners[0].Y(), 1e-9) << c.what;
            EXPECT_NEAR(6980, quad.corners[2].X(), 1e-9) << c.what;
            EXPECT_NEAR(5995, quad.corners[2].Y(), 1e-9) << c.what;
        }
    }
}

TEST(ZoneCeilingLayoutTest, PaintedTilesTakeFullCellsOnly)
{
    std::unique_ptr<ZoneObj> zone = CeilingZone(600, 600);
    ZoneGridSystemInfo& system = *zone->definition->gridSystem;
    system.AddOrReplaceMapping(ComponentMapping(5, ComponentMapping::RoleTile, u"Vent", 0, 0,
                                                nullptr, nullptr),
                               0);
    zone->UpdateLayout(0);
    ZoneGrid& grid = *zone->grid;
    // cell (1, 1) is full, (0, 2) cut; painted at their centres in modules
    auto modules = [&](int32_t c, int32_t r) {
        // PaintTile takes its position in modules, so the cell centre is converted first. Cell (1,
        // 1) has its centre at (1.5 * 600, 1.5 * 600) = (900, 900), the position its tile must
        // have at the end.
        return grid.GridToModule(Point2D((c + 0.5) * 600, (r + 0.5) * 600));
    };
    zone->components->PaintTile(5, modules(1, 1));
    zone->components->PaintTile(5, modules(0, 2));
    zone->components->PaintTile(5, modules(2, 1));
    zone->components->PaintTile(4, modules(2, 1));   // painted back to standard
    // Setting cell (2, 1) back to the standard tile leaves no entry for it. The paint on the cut
    // cell is still stored, which makes two.
    EXPECT_EQ(2, system.placements.Count());
    const int32_t full = grid.fullTileCount;
    // The first layout set this flag; clearing it makes the next UpdateLayout place the tiles
    // again, now with the painted ones.
    zone->ClearUpdateFlags(ZoneObj::TilesPlaced);
    zone->UpdateLayout(0);
    // The three kinds side by side: 2 is a cell with a painted tile, 0 a cut cell, where the paint
    // has no effect, and 1 a full cell with the standard tile.
    EXPECT_EQ(2, grid.CellRecord(1, 1)->tileKind);
    EXPECT_EQ(0, grid.CellRecord(0, 2)->tileKind);
    EXPECT_EQ(1, grid.CellRecord(2, 1)->tileKind);
    ASSERT_EQ(6, zone->components->placementsById.Count());
    EXPECT_EQ(1, zone->components->PlacementCount(5));
    // The painted tile replaces a standard one, so the full cells are shared out between ids 4 and
    // 5.
    EXPECT_EQ(full - 1, zone->components->PlacementCount(4));
    EXPECT_TRUE(zone->components->placementsById.At(5)->At(0).position.Equals(Point2D(900, 900)));
}

TEST(ZoneCeilingLayoutTest, AZoneWithoutACeilingIsNotLaidOutAndStoredLayoutIsRebuilt)
{
    std::unique_ptr<ZoneObj> plain = CeilingZone(600, 600);
    plain->definition->kind = 0;
    plain->UpdateLayout(0);
    EXPECT_EQ(1u, plain->updateFlags);
    EXPECT_EQ(0, plain->grid->gridLines.Count());

    // the layout is derived: a zone read back lays out the same ceiling
    std::unique_ptr<ZoneObj> zone = CeilingZone(600, 600);
    zone->UpdateLayout(0);
    RegisterZoneClasses();
    ByteBuffer block;
    {
        // The inner scope ends the writer before the block is read.
        StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
        ASSERT_TRUE(writer.WriteObjectToBuffer(zone.get(), block));
    }
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
    reader.SetMonitor(&quiet);
    // made owns the object that was read; back is only a view of it and becomes null if the read
    // gave nothing or another class.
    std::unique_ptr<Storable> made(reader.ReadObjectFromBuffer(block));
    ZoneObj* back = dynamic_cast<ZoneObj*>(made.get());
    ASSERT_NE(nullptr, back);
    // The zone was written with its layout finished, yet the flags come back as 0, so UpdateLayout
    // starts again from the stored contours.
    EXPECT_EQ(0u, back->updateFlags);
    EXPECT_EQ(2, back->shape->ContourCount());
    back->UpdateLayout(0);
    EXPECT_EQ(zone->grid->fullTileCount, back->grid->fullTileCount);
    EXPECT_EQ(zone->grid->cutTileCount, back->grid->cutTileCount);
    for (int32_t id = 0; id < 5; ++id)
        EXPECT_EQ(zone->components->PlacementCount(id), back->components->PlacementCount(id)) << id;
}

TEST(ZoneCeilingLayoutTest, SummaryHoldsVolumesAndForCeilingsTheGridCounts)
{
    std::unique_ptr<ZoneObj> zone = CeilingZone(600, 600);
    zone->definition->height1 = 2500;
    zone->definition->height2 = 500;
    zone->definition->kind = 0;
    const std::u16string plain(zone->SummaryText().CStr());
    size_t lines = 0;
    for (char16_t ch : plain)
        lines += ch == u'\n';
    EXPECT_EQ(3u, lines);
    EXPECT_EQ(u'\n', plain[0]);
    // The outline runs clockwise, for which the usual signed area sum is negative. No minus sign
    // may reach the text.
    EXPECT_EQ(std::u16string::npos, plain.find(u'-')) << std::string(plain.begin(), plain.end());

    zone->definition->kind = 1;
    // The layout has to run after the kind is changed and before the summary, which takes its tile
    // counts from the grid.
    zone->UpdateLayout(0);
    const VokText text = zone->SummaryText();
    const std::u16string full(text.CStr());
    // outline 12600 and exclusion 2600 long, shown in thousands
    EXPECT_NE(std::u16string::npos, full.find(u"\nTrim Length = 15.2"))
        << std::string(full.begin(), full.end());
    EXPECT_EQ(zone->grid->fullTileCount + zone->grid->cutTileCount,
              CountLineValue(text, u"Standard Tile"));
    EXPECT_NE(std::u16string::npos, full.find(u" Tiles = "));
}

}  // namespace
