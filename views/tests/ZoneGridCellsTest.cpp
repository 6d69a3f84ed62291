/*
 * Checks the cell flags, coordinate conversions and plane helpers of the zone grid on hand-made
 * input small enough to work out on paper. The grid tests start from a 4 x 3 grid with its own
 * settings object, feed it lines, flags, offsets or counts, and read back flags, kinds, points or
 * text. The grid works from the settings object it was given by pointer, so a test can change
 * angle or alignment after the grid is built. The plane tests at the end need no cells: they
 * compare bands, boxes and plane-to-world round trips with known corners.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/DynPtrArray.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZonePlane.h"

namespace {

void ExpectPoint(double x, double y, const Point2D& p, const std::string& what)
{
    EXPECT_NEAR(x, p.X(), 1e-9) << what;
    EXPECT_NEAR(y, p.Y(), 1e-9) << what;
}

// A grid of 4 x 3 cells of 100 x 50 without offsets.
struct SmallGrid
{
    SmallGrid() : grid(&info)
    {
        // The module size is set before the cells are allocated; together they make a grid that
        // spans x 0 to 400 and y 0 to 150.
        info.moduleSize = Point2D(100, 50);
        grid.AllocateCells(4, 3);
    }
    // Must stay declared before the grid: members are built in declaration order, and the grid is
    // handed the address of this one.
    ZoneGridInfo info;
    ZoneGrid grid;
};

LineDef GridLine(double x1, double y1, double x2, double y2, bool vertical)
{
    LineDef line(x1, y1, x2, y2, 0);
    // The direction travels in userData: 1 for a vertical line, 0 for a horizontal one.
    line.userData = vertical ? 1 : 0;
    return line;
}

TEST(ZoneGridCellsTest, GridLinesMarkTheEdgesOfTheCellsBesideThem)
{
    struct Case
    {
        const char* what;
        double x1, y1, x2, y2;
        bool vertical;
        // column, row, expected flags
        int32_t cells[6][3];
    };
    // The low four bits mark edges covered over their whole length: 1 at high y, 2 at low y, 4 at
    // high x, 8 at low x. The same bits times 16 mark edges covered only in part. The second line
    // runs from y 25 to 125, so in rows 0 and 2 it covers half an edge (128 and 64), and in row 1
    // the whole edge (8 and 4).
    const Case cases[] = {
        {"vertical, whole cells", 200, 0, 200, 150, true,
         {{2, 0, 8}, {2, 1, 8}, {2, 2, 8}, {1, 0, 4}, {1, 1, 4}, {1, 2, 4}}},
        {"vertical, ends inside cells", 200, 25, 200, 125, true,
         {{2, 0, 128}, {2, 1, 8}, {2, 2, 128}, {1, 0, 64}, {1, 1, 4}, {1, 2, 64}}},
        {"horizontal inside", 0, 50, 200, 50, false,
         {{0, 1, 2}, {1, 1, 2}, {0, 0, 1}, {1, 0, 1}, {2, 1, 0}, {2, 0, 0}}},
        // at the outline's far edge only the row below is marked
        {"horizontal at the far edge", 0, 150, 100, 150, false,
         {{0, 2, 1}, {0, 1, 0}, {1, 2, 0}, {3, 2, 0}, {0, 0, 0}, {2, 2, 0}}},
    };
    for (const Case& c : cases) {
        SmallGrid g;
        const LineDef line = GridLine(c.x1, c.y1, c.x2, c.y2, c.vertical);
        g.grid.MarkGridLine(line, Point2D(400, 150));
        for (const auto& cell : c.cells)
            EXPECT_EQ(cell[2], g.grid.CellFlags(cell[0], cell[1]))
                << c.what << " cell " << cell[0] << "," << cell[1];
    }
}

TEST(ZoneGridCellsTest, CellKindsFollowTheEdgeFlags)
{
    SmallGrid g;
    // four lines closing cell (1, 1) in full; a short line leaves (2, 1) cut
    g.grid.MarkGridLine(GridLine(0, 50, 300, 50, false), Point2D(400, 150));
    // Ends at x 250, half way through column 2, so cell (2, 1) gets 16 rather than 1 for its high
    // y edge.
    g.grid.MarkGridLine(GridLine(0, 100, 250, 100, false), Point2D(400, 150));
    g.grid.MarkGridLine(GridLine(100, 0, 100, 150, true), Point2D(400, 150));
    g.grid.MarkGridLine(GridLine(200, 0, 200, 150, true), Point2D(400, 150));
    EXPECT_EQ(1, g.grid.CellKind(1, 1));
    EXPECT_EQ(2, g.grid.CellKind(2, 1));
    // Low y edge whole (2), low x edge whole (8), high y edge in part (16). No line runs along x
    // 300, so the high x edge adds nothing.
    EXPECT_EQ(16 | 2 | 8, g.grid.CellFlags(2, 1));
    EXPECT_EQ(0, g.grid.CellKind(3, 0));
    // outside the grid: kind 1 and flags -1, writes ignored
    EXPECT_EQ(1, g.grid.CellKind(4, 0));
    EXPECT_EQ(-1, g.grid.CellFlags(-1, 0));
    // Columns run from 0 to 3, so 4 is the first one outside. The check on cell (3, 0) below shows
    // that the ignored writes did not land in the last valid column.
    g.grid.SetCellFlags(4, 0, 15);
    g.grid.MarkEdge(5, 0, true, true, false);
    EXPECT_EQ(0, g.grid.CellFlags(3, 0));
    EXPECT_EQ(nullptr, g.grid.CutTileAt(4, 0, true));
    ASSERT_NE(nullptr, g.grid.CutTileAt(3, 2, true));
    // Passing true creates the tile if the cell has none. Once it exists, both forms of the call
    // must return that same tile and not a second one.
    EXPECT_EQ(g.grid.CutTileAt(3, 2, false), g.grid.CutTileAt(3, 2, true));

    ZoneGridInfo info;
    // A grid whose cells were never allocated has to answer like a point outside the grid, without
    // touching its null arrays.
    ZoneGrid empty(&info);
    EXPECT_EQ(1, empty.CellKind(0, 0));
    EXPECT_EQ(-1, empty.CellFlags(0, 0));
    empty.MarkEdge(0, 0, true, true, false);
    EXPECT_EQ(nullptr, empty.CutTileAt(0, 0, true));
    empty.AllocateCells(0, 5);
    EXPECT_EQ(nullptr, empty.cellFlags);
    // a module size far too small for the outline asks for millions of cells
    empty.AllocateCells(3000, 3000);
    // 3000 x 3000 would be nine million cells. The request is refused as a whole, leaving no flag
    // array and a count of 0.
    EXPECT_EQ(nullptr, empty.cellFlags);
    EXPECT_EQ(0, empty.CellCount());
}

TEST(ZoneGridCellsTest, ZoneGridAndModuleSpacesConvertBothWays)
{
    SmallGrid g;
    // Angle, box offset and alignment shift are all non-zero, so that a conversion applying them
    // in the wrong order or direction cannot pass.
    g.info.angle = 30;
    g.grid.boxOffset = Point2D(-40, 15);
    g.grid.alignShift = Point2D(20, 7);
    g.grid.SetCellFlags(3, 1, 15);

    // the centre of cell (3, 1) in zone space lies in that cell
    Point2D centre = g.grid.CellCentre(3, 1);
    // CellOfPoint overwrites its point with grid coordinates, so it works on a copy and the zone
    // point stays available for the way back. Cell (3, 1) spans x 300 to 400 and y 50 to 100,
    // which puts its centre at (350, 75).
    Point2D p = centre;
    int32_t column = -1, row = -1, flags = 0;
    EXPECT_TRUE(g.grid.CellOfPoint(p, column, row, &flags));
    EXPECT_EQ(3, column);
    EXPECT_EQ(1, row);
    EXPECT_EQ(15, flags);
    ExpectPoint(350, 75, p, "converted in place");
    Point2D back = p;
    g.grid.GridPointToZone(back);
    ExpectPoint(centre.X(), centre.Y(), back, "grid to zone");

    Point2D beyond(450, 10);
    // The point is chosen in grid space, where x 450 is plainly past the last column at 400, then
    // taken to zone space because CellOfPoint expects zone coordinates.
    g.grid.GridPointToZone(beyond);
    EXPECT_FALSE(g.grid.CellOfPoint(beyond, column, row, &flags));
    EXPECT_EQ(-1, flags);

    // corners: the nearest of the cell's corners; outside the grid (0, 0)
    Point2D closeBy(390, 95);
    g.grid.GridPointToZone(closeBy);
    // (390, 95) is 10 and 5 away from the corner (400, 100) of cell (3, 1). The snapped corner
    // comes back in zone space, so the expected one is converted as well.
    Point2D expected(400, 100);
    g.grid.GridPointToZone(expected);
    Point2D corner = g.grid.SnapToCellCorner(closeBy, nullptr);
    ExpectPoint(expected.X(), expected.Y(), corner, "corner");
    Point2D outside(-500, -500);
    ExpectPoint(0, 0, g.grid.SnapToCellCorner(outside, &flags), "no cell");

    // module units count from the alignment point, half a module back
    // along x when it sits mid-module
    g.info.alignPoint = Point2D(120, 80);
    g.info.alignX = 1;
    g.info.alignY = 0;
    Point2D align = g.info.alignPoint;
    g.grid.ZonePointToGrid(align);
    ExpectPoint(0.5, 0, g.grid.GridToModule(align), "alignment point in modules");
    Point2D units = g.grid.GridToModule(align);
    ExpectPoint(align.X(), align.Y(), g.grid.ModuleToGrid(units), "module to grid");
}

TEST(ZoneGridCellsTest, SnappingTakesEachCoordinateOfTheNearestCornerWithinTheTolerance)
{
    SmallGrid g;
    struct Case
    {
        double x, y, tolerance, ex, ey;
    };
    // Each coordinate is judged by itself: 37 is 13 away from the line at y 50 and stays, while
    // 599.9995 moves to 600. That line lies past the four allocated columns, so snapping is not
    // bound to existing cells. 100.01 misses the tolerance by a factor of ten and is kept.
    const Case cases[] = {
        {599.9995, 37, 0.001, 600, 37},
        {100.0004, 49.9996, 0.001, 100, 50},
        {100.01, 0.0002, 0.001, 100.01, 0},
        // equally far from (0, 0) and (100, 0): the first corner wins
        {50, 0.0001, 60, 0, 0},
        {-0.0002, -49.9999, 0.001, 0, -50},
    };
    for (const Case& c : cases)
        ExpectPoint(c.ex, c.ey, g.grid.SnapPointToGrid(Point2D(c.x, c.y), c.tolerance),
                    std::to_string(c.x) + "," + std::to_string(c.y));
}

TEST(ZoneGridCellsTest, SummaryListsModuleSizeAndTileCounts)
{
    SmallGrid g;
    g.grid.fullTileCount = 12;
    g.grid.cutTileCount = 5;
    const std::u16string text(g.grid.SummaryText().CStr());
    EXPECT_EQ(u'\n', text[0]);
    EXPECT_NE(std::u16string::npos, text.find(u"100")) << std::string(text.begin(), text.end());
    EXPECT_NE(std::u16string::npos, text.find(u" x 50"));
    EXPECT_NE(std::u16string::npos, text.find(u" Tiles = 12\n"));
    EXPECT_NE(std::u16string::npos, text.find(u" Tiles = 5"));
}

TEST(ZonePlaneTest, LineBandsReachBeyondTheLineAndTurn)
{
    const GridQuad plain = LineBand(Point2D(0, 0), Point2D(10, 0), 2, 0, nullptr);
    const double plainCorners[4][2] = {{-2, 2}, {12, 2}, {12, -2}, {-2, -2}};
    const Point2D origin(0, 0);
    // A quarter turn about the origin takes (x, y) to (-y, x), so the corner (12, 2) becomes (-2,
    // 12). The angle is in degrees and the corner order is kept.
    const GridQuad turned = LineBand(Point2D(0, 0), Point2D(10, 0), 2, 90, &origin);
    const double turnedCorners[4][2] = {{-2, -2}, {-2, 12}, {2, 12}, {2, -2}};
    for (int i = 0; i < 4; ++i) {
        ExpectPoint(plainCorners[i][0], plainCorners[i][1], plain.corners[i], "plain");
        ExpectPoint(turnedCorners[i][0], turnedCorners[i][1], turned.corners[i], "turned");
    }
    // a line of no length keeps a band of zero size at its point
    const GridQuad dot = LineBand(Point2D(3, 4), Point2D(3, 4), 2, 0, nullptr);
    ExpectPoint(3, 4, dot.corners[0], "dot");
}

TEST(ZonePlaneTest, BoxesBecomeCornerListsAndClosedContours)
{
    const Box2D box(0, 0, 4, 3);
    DynArray<Point2D> corners = BoxOutline(box);
    const double expected[4][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    ASSERT_EQ(4, corners.Count());
    // The caller owns the part that RectanglePart returns.
    std::unique_ptr<Part> part(RectanglePart(box));
    ASSERT_EQ(1, part->Count());
    Section* section = part->IslandAt(0)->SectionAt(0);
    ASSERT_EQ(4, section->Count());
    for (int i = 0; i < 4; ++i) {
        ExpectPoint(expected[i][0], expected[i][1], corners.At(i), "corner");
        ExpectPoint(expected[i][0], expected[i][1], section->ElementAt(i)->StartPoint(), "start");
        // Each element ends where the next one starts. The modulo makes the last one run from (0,
        // 3) back to (0, 0), which closes the contour.
        ExpectPoint(expected[(i + 1) % 4][0], expected[(i + 1) % 4][1],
                    section->ElementAt(i)->EndPoint(), "end");
    }
    EXPECT_NEAR(12, std::fabs(part->GetArea()), 1e-9);
}

TEST(ZonePlaneTest, PlanePointsGoToTheJobAndBack)
{
    ZoneDefinition definition;
    ZoneObj zone(definition);
    // the plane turned 35 degrees about z and tilted about its x axis
    const double c = std::cos(35 * M_PI / 180), s = std::sin(35 * M_PI / 180);
    const double ct = std::cos(0.2), st = std::sin(0.2);
    // Three perpendicular unit axes followed by the origin. Unit length matters: it lets the
    // height of 300 come out as a distance of 300 in the job.
    zone.placement = Matrix3D(Point3D(c, s, 0), Point3D(-s * ct, c * ct, st),
                              Point3D(s * st, -c * st, ct), Point3D(1000, -200, 2700));
    const Point2D p(123.5, -45);
    const Point3D world = ZonePlaneToWorld(zone, p, 300);
    // The world point stands 300 off the plane, yet the way back gives p again, because the height
    // is dropped.
    ExpectPoint(p.X(), p.Y(), ZoneWorldToPlane(zone, world), "round trip");
    // the height stands off the plane along its normal
    const Point3D base = ZonePlaneToWorld(zone, p, 0);
    EXPECT_NEAR(300, std::sqrt((world.x - base.x) * (world.x - base.x) +
                               (world.y - base.y) * (world.y - base.y) +
                               (world.z - base.z) * (world.z - base.z)),
                1e-9);

    DynArray<Point3D> list;
    list.InsertAt(Point3D(1, 2, 3), -1);
    list.InsertAt(Point3D(-4, 5, 6), -1);
    DynArray<Point2D> flat = DropHeights(list);
    ASSERT_EQ(2, flat.Count());
    ExpectPoint(-4, 5, flat.At(1), "dropped");
}

}  // namespace
