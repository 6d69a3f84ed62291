/*
 * Lays whole ceilings and compares the result with areas and lengths computed separately by the
 * small polygon helpers here. A zone outline goes through BuildGridLines, which moves it into grid
 * space and clips the grid lines to it, and then either through MarkCells and ClassifyCells, which
 * yield full and cut tiles, or through BuildRuns, which yields runs with one slot per module. The
 * helpers keep the zone polygons in zone space and convert them through the laid grid, so expected
 * and actual values meet in the same coordinates. The last test draws a laid ceiling into an
 * image.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ByteBuffer.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "gui/draw/ImageCodecs.h"
#include "views/zones/CutTile.h"
#include "views/zones/GridRun.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneShape.h"

namespace {

// Corners in order, without repeating the first one at the end; the helpers below close the
// contour themselves by wrapping round to index 0.
typedef std::vector<std::pair<double, double>> Polygon;

DynArray<Point2D> Points(const Polygon& polygon)
{
    // Inserting at -1 appends, which keeps the corners in their order.
    DynArray<Point2D> points;
    for (const auto& p : polygon)
        points.InsertAt(Point2D(p.first, p.second), -1);
    return points;
}

// An area contour with exclusions, in the zone plane.
Part* Outline(const Polygon& area, const std::vector<Polygon>& exclusions)
{
    // The caller takes ownership; Ceiling and the run tests hold the part in a unique_ptr.
    Part* part = new Part();
    DynArray<Point2D> points = Points(area);
    AddContourFromPoints(part, points, 0, true);
    // The area goes in with 0 as third argument and the exclusions with 1, after the area.
    for (const Polygon& hole : exclusions) {
        DynArray<Point2D> holePoints = Points(hole);
        AddContourFromPoints(part, holePoints, 1, true);
    }
    return part;
}

// Sums the cross products of neighbouring corners. The sign follows the direction of the contour:
// kExclusion is listed clockwise and gives -420000, so callers that want a size take the absolute
// value.
double SignedArea(const Polygon& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& u = p[i];
        const auto& v = p[(i + 1) % p.size()];
        a += u.first * v.second - v.first * u.second;
    }
    return a / 2;
}

// The polygon clipped to the box (the box is convex, so the area is right
// for any simple polygon).
Polygon ClipToBox(Polygon poly, const Box2D& box)
{
    // Cuts with one side of the box at a time and feeds the result into the next cut. A concave
    // polygon may come out with edges that run back and forth along a side of the box; they
    // enclose nothing, so the area stays right. An empty result ends the loop early.
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        auto inside = [&](const std::pair<double, double>& p) {
            switch (edge) {
            case 0: return p.first >= box.Min().X();
            case 1: return p.first <= box.Max().X();
            case 2: return p.second >= box.Min().Y();
            default: return p.second <= box.Max().Y();
            }
        };
        auto cross = [&](const std::pair<double, double>& a, const std::pair<double, double>& b) {
            const double limit = edge == 0 ? box.Min().X() : edge == 1 ? box.Max().X()
                               : edge == 2 ? box.Min().Y() : box.Max().Y();
            // Called only when one end is inside and the other outside the current side, so the
            // two coordinates differ and the division is never by zero.
            const double t = edge < 2 ? (limit - a.first) / (b.first - a.first)
                                      : (limit - a.second) / (b.second - a.second);
            return std::make_pair(a.first + t * (b.first - a.first),
                                  a.second + t * (b.second - a.second));
        };
        Polygon out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& a = poly[i];
            const auto& b = poly[(i + 1) % poly.size()];
            // An inside corner is kept, and a crossing point is added wherever the edge to the
            // next corner passes the limit, whether going out or coming in.
            if (inside(a)) {
                out.push_back(a);
                if (!inside(b))
                    out.push_back(cross(a, b));
            } else if (inside(b)) {
                out.push_back(cross(a, b));
            }
        }
        poly = out;
    }
    return poly;
}

bool InsidePolygon(const Polygon& p, double x, double y)
{
    // Counts the edges that cross the horizontal ray running from the point towards larger x; an
    // odd number means inside. Comparing both ends with the same strict test counts a corner at
    // the height of the ray once and skips horizontal edges, whose height difference of zero would
    // otherwise be a divisor.
    bool inside = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) +
                    p[i].first)
            inside = !inside;
    }
    return inside;
}

// The L-shaped ceiling with one exclusion; no vertex, edge or cell centre
// falls on a grid line once the grid passes a line through (100, 100).
const Polygon kArea = {{0, 0}, {0, 3000}, {1500, 3000}, {1500, 1500}, {3300, 1500}, {3300, 0}};
// 700 x 600, or 420000. The L measures 1500 x 3000 plus 1800 x 1500, or 7200000, which leaves the
// 6780000 that the tests expect.
const Polygon kExclusion = {{2000, 450}, {2000, 1050}, {2700, 1050}, {2700, 450}};

// Holds a zone in two forms: the polygons, which stay in zone space, and the outline part, which
// BuildGridLines moves into grid space. Angle and alignment have to be set after construction but
// before the lines are built.
struct Ceiling
{
    Ceiling(const Polygon& area, const std::vector<Polygon>& exclusions, double sx, double sy)
        : grid(&info), areaPolygon(area), exclusionPolygons(exclusions)
    {
        info.moduleSize = Point2D(sx, sy);
        info.alignPoint = Point2D(100, 100);
        outline.reset(Outline(area, exclusions));
    }
    void Lay()
    {
        // Has to come first: it moves the outline into grid space, and the bounds taken next are
        // only useful to MarkCells in that space. Classification comes last because it works on
        // the marked cells.
        grid.BuildGridLines(outline.get(), false);
        Box2D box;
        outline->GetBounds(box, 2220);
        grid.MarkCells(box.Max());
        grid.ClassifyCells(*outline);
    }
    // Uses the offsets that BuildGridLines stores in the grid, so it gives meaningful results only
    // after the lines are built.
    Polygon InGrid(const Polygon& zonePolygon) const
    {
        Polygon out;
        for (const auto& p : zonePolygon) {
            Point2D q(p.first, p.second);
            grid.ZonePointToGrid(q);
            out.push_back({q.X(), q.Y()});
        }
        return out;
    }
    // The zone's area within a box of grid space.
    double AreaIn(const Box2D& box) const
    {
        // The direction of a contour does not matter here, hence the absolute values. Subtracting
        // the holes one by one is right as long as they lie inside the area and do not overlap.
        double a = std::fabs(SignedArea(ClipToBox(InGrid(areaPolygon), box)));
        for (const Polygon& hole : exclusionPolygons)
            a -= std::fabs(SignedArea(ClipToBox(InGrid(hole), box)));
        return a;
    }
    // Declared before the grid, which receives its address in the constructor.
    ZoneGridInfo info;
    ZoneGrid grid;
    Polygon areaPolygon;
    std::vector<Polygon> exclusionPolygons;
    std::unique_ptr<Part> outline;
};

bool IsFullTile(Ceiling& c, int32_t column, int32_t row)
{
    // Four whole edges are not enough: a cell around an exclusion can have them too, so its centre
    // must also lie in the zone. The mask leaves out the bits for partly covered edges.
    return (c.grid.CellFlags(column, row) & 15) == 15 &&
           c.outline->ContainsPoint(c.grid.CellBox(column, row).Centre(), false);
}

// Distance from v to the nearest multiple of m. Taking the smaller of the two sides keeps rounding
// harmless: 599.9999 with m 600 gives 0.0001, not 599.9999.
double Remainder(double v, double m)
{
    const double r = std::fmod(std::fabs(v), m);
    return std::min(r, m - r);
}

TEST(ZoneGridLinesTest, TheOutlineIsAlignedSoThatAGridLinePassesTheAlignmentPoint)
{
    struct Case
    {
        const char* what;
        double angle;
        int32_t alignX, alignY;
        bool unset;
        double expectX, expectY;   // remainder of the point in grid space
    };
    // A mid-module alignment puts the point half a module from the nearest line, which is 300 of
    // 600 in x and 250 of 500 in y.
    const Case cases[] = {
        {"set point", 0, 0, 0, false, 0, 0},
        {"turned grid", 30, 0, 0, false, 0, 0},
        {"mid-module in x", 0, 1, 0, false, 300, 0},
        {"unset: the box centre", 0, 0, 0, true, 0, 0},
        {"unset, mid-module both ways", 15, 1, 1, true, 300, 250},
    };
    for (const Case& c : cases) {
        Ceiling ceiling(kArea, {kExclusion}, 600, 500);
        ceiling.info.angle = c.angle;
        ceiling.info.alignX = c.alignX;
        ceiling.info.alignY = c.alignY;
        if (c.unset)
            ceiling.info.alignPoint = Point2D(ZoneGridInfo::kUnsetAlign, ZoneGridInfo::kUnsetAlign);
        ceiling.grid.BuildGridLines(ceiling.outline.get(), false);
        // An unset point is replaced in the settings by the centre of the 3300 x 3000 box, (1650,
        // 1500). The turned case expects the same values, so the box is the one in zone space,
        // before turning.
        if (c.unset) {
            EXPECT_NEAR(1650, ceiling.info.alignPoint.X(), 1e-6) << c.what;
            EXPECT_NEAR(1500, ceiling.info.alignPoint.Y(), 1e-6) << c.what;
        }
        Point2D p = ceiling.info.alignPoint;
        ceiling.grid.ZonePointToGrid(p);
        EXPECT_NEAR(c.expectX, Remainder(p.X(), 600), 1e-6) << c.what;
        EXPECT_NEAR(c.expectY, Remainder(p.Y(), 500), 1e-6) << c.what;
        // the aligned box starts within the first module
        Box2D box;
        ceiling.outline->GetBounds(box, 2220);
        EXPECT_GE(box.Min().X(), -1e-9) << c.what;
        EXPECT_LT(box.Min().X(), 600) << c.what;
        EXPECT_GE(box.Min().Y(), -1e-9) << c.what;
        EXPECT_LT(box.Min().Y(), 500) << c.what;
        // the stored copy and the area agree with the zone
        ASSERT_NE(nullptr, ceiling.grid.outlineInGridSpace) << c.what;
        // Turning and shifting must leave the area as it was, exclusion included.
        EXPECT_NEAR(6780000, std::fabs(ceiling.outline->GetArea()), 1) << c.what;
    }
}

TEST(ZoneGridLinesTest, GridLinesAreClippedToTheOutlineAndItsExclusions)
{
    Ceiling ceiling(kArea, {kExclusion}, 600, 600);
    ceiling.grid.BuildGridLines(ceiling.outline.get(), false);
    ZoneGrid& grid = ceiling.grid;
    // grid x = zone x + 500, grid y = zone y + 500; the box ends at 3800 x 3500
    EXPECT_EQ(7, grid.verticalLineCount);
    // Lines count from 0: seven vertical ones at x 0 to 3600 and six horizontal ones at y 0 to
    // 3000. Those at 0 lie before the box, which starts at 500, and give no pieces.
    EXPECT_EQ(6, grid.horizontalLineCount);
    ASSERT_NE(nullptr, grid.gridLinesPart);
    const Polygon area = ceiling.InGrid(kArea), hole = ceiling.InGrid(kExclusion);
    double length = 0;
    bool verticalSeen = false;
    for (int32_t i = 0; i < grid.gridLines.Count(); ++i) {
        Def* piece = grid.gridLines.At(i);
        const Point2D a = piece->StartPoint(), b = piece->EndPoint();
        const bool vertical = piece->userData == 1;
        // all horizontal pieces come first, each running upwards in its coordinate
        if (vertical)
            verticalSeen = true;
        EXPECT_FALSE(verticalSeen && !vertical) << i;
        EXPECT_NEAR(0, Remainder(vertical ? a.X() : a.Y(), 600), 1e-9) << i;
        // Compared exactly on purpose: clipping may shorten a line but must not tilt it.
        EXPECT_EQ(vertical ? a.X() : a.Y(), vertical ? b.X() : b.Y()) << i;
        EXPECT_LT(vertical ? a.Y() : a.X(), vertical ? b.Y() : b.X()) << i;
        const double mx = (a.X() + b.X()) / 2, my = (a.Y() + b.Y()) / 2;
        // The midpoint shows that a piece lies in the zone, and the total length below shows that
        // none is missing or overlong. Neither check would be enough alone.
        EXPECT_TRUE(InsidePolygon(area, mx, my) && !InsidePolygon(hole, mx, my)) << i;
        length += a.DistanceTo(b);
    }
    // the lengths of all lines through the zone, less what the exclusion
    // takes from the lines at y 1200 and x 3000
    const double horizontal = 3 * 3300 + 2 * 1500 - 700;   // y 600..1800, 2400..3000
    const double vertical = 3 * 3000 + 3 * 1500 - 600;     // x 600..1800, 2400..3600
    // 12200 horizontal plus 12900 vertical.
    EXPECT_NEAR(horizontal + vertical, length, 1e-6);
}

TEST(ZoneGridLinesTest, VertexTouchesGiveNoPiecesAndPreviewLinesAreUnclipped)
{
    // a diamond whose corners sit on grid lines
    Ceiling diamond({{600, 0}, {0, 600}, {600, 1200}, {1200, 600}}, {}, 600, 600);
    // With the alignment at the origin and a box that starts there, zone and grid coordinates are
    // the same.
    diamond.info.alignPoint = Point2D(0, 0);
    diamond.grid.BuildGridLines(diamond.outline.get(), false);
    // The lines at 0 and 1200 only touch a corner of the diamond and leave nothing. The two at 600
    // enter and leave through corners and give one piece each.
    ASSERT_EQ(2, diamond.grid.gridLines.Count());
    const Def* across = diamond.grid.gridLines.At(0);
    const Def* up = diamond.grid.gridLines.At(1);
    EXPECT_EQ(0, across->userData);
    EXPECT_TRUE(across->StartPoint().Equals(Point2D(0, 600)));
    EXPECT_TRUE(across->EndPoint().Equals(Point2D(1200, 600)));
    EXPECT_EQ(1, up->userData);
    EXPECT_TRUE(up->StartPoint().Equals(Point2D(600, 0)));
    EXPECT_TRUE(up->EndPoint().Equals(Point2D(600, 1200)));
    // a box exactly two modules wide still gets three lines each way
    EXPECT_EQ(3, diamond.grid.verticalLineCount);
    EXPECT_EQ(3, diamond.grid.horizontalLineCount);

    Ceiling preview(kArea, {}, 600, 600);
    preview.grid.BuildGridLines(preview.outline.get(), true);
    // Preview mode fills the line list but leaves the counts at 0.
    EXPECT_EQ(0, preview.grid.verticalLineCount);
    EXPECT_EQ(0, preview.grid.horizontalLineCount);
    ASSERT_EQ(6 + 7, preview.grid.gridLines.Count());
    // Index 5 is the last of the six horizontal lines, at y 5 x 600. It runs over the full width
    // of the box, 500 to 3800, although the L is only 1500 wide at that height.
    const Def* top = preview.grid.gridLines.At(5);
    EXPECT_NEAR(500, top->StartPoint().X(), 1e-9);
    EXPECT_NEAR(3800, top->EndPoint().X(), 1e-9);
    EXPECT_NEAR(3000, top->StartPoint().Y(), 1e-9);

    ZoneGridInfo info;
    ZoneGrid empty(&info);
    // Both a null outline and a part without contours must leave the grid without lines.
    empty.BuildGridLines(nullptr, false);
    Part nothing;
    empty.BuildGridLines(&nothing, false);
    EXPECT_EQ(0, empty.gridLines.Count());
    EXPECT_EQ(nullptr, empty.gridLinesPart);
}

TEST(ZoneGridTilesTest, FullAndCutTilesCoverTheZoneExactly)
{
    struct Case
    {
        const char* what;
        double angle, sx, sy;
    };
    const Case cases[] = {
        {"600 x 600", 0, 600, 600},
        {"1200 x 600", 0, 1200, 600},
        {"turned 20 degrees", 20, 600, 600},
    };
    for (const Case& c : cases) {
        Ceiling ceiling(kArea, {kExclusion}, c.sx, c.sy);
        ceiling.info.angle = c.angle;
        ceiling.Lay();
        ZoneGrid& grid = ceiling.grid;
        ASSERT_GT(grid.CellCount(), 0) << c.what;
        const double module = c.sx * c.sy;
        double covered = 0;
        int32_t full = 0, cut = 0;
        for (int32_t r = 0; r < grid.rowCount; ++r)
            for (int32_t col = 0; col < grid.columnCount; ++col) {
                // The expected share of the zone comes from clipping the polygons, independently
                // of the flags that are being checked.
                const double inCell = ceiling.AreaIn(grid.CellBox(col, r));
                const std::string at = std::string(c.what) + " cell " + std::to_string(col) +
                                       "," + std::to_string(r);
                if (grid.CellFlags(col, r) == 0) {
                    // no tile: none of the zone lies in the cell
                    EXPECT_NEAR(0, inCell, 1e-3) << at;
                } else if (IsFullTile(ceiling, col, r)) {
                    EXPECT_NEAR(module, inCell, 1e-3) << at;
                    covered += module;
                    ++full;
                } else {
                    // a cut tile lies in the zone, its pieces along the outline
                    EXPECT_GT(inCell, 1e-3) << at;
                    EXPECT_LT(inCell, module - 1e-3) << at;
                    covered += inCell;
                    ++cut;
                    CutTile* tile = grid.CutTileAt(col, r, false);
                    ASSERT_NE(nullptr, tile) << at;
                    EXPECT_GT(tile->pieces.Count(), 0) << at;
                }
            }
        // Full modules and the zone's share in the cut cells must add up to the whole zone, so no
        // cell is missed or counted twice.
        EXPECT_NEAR(6780000, covered, 1e-2) << c.what;
        EXPECT_EQ(full, grid.fullTileCount) << c.what;
        EXPECT_EQ(cut, grid.cutTileCount) << c.what;
        // Each piece held by a cut tile is also listed once in trimPieces. The tile array is
        // indexed by cell and holds null where a cell has no cut tile.
        int32_t pieces = 0;
        for (int32_t i = 0; i < grid.CellCount(); ++i)
            if (grid.cutTiles[i])
                pieces += grid.cutTiles[i]->pieces.Count();
        EXPECT_EQ(pieces, grid.trimPieces.Count()) << c.what;
    }
}

TEST(ZoneGridTilesTest, TrimPiecesFollowTheOutlineAndReachPastTheCell)
{
    Ceiling ceiling(kArea, {kExclusion}, 600, 600);
    ceiling.Lay();
    ZoneGrid& grid = ceiling.grid;
    // cell (0, 2): the left edge of the zone crosses it at grid x = 500
    CutTile* left = grid.CutTileAt(0, 2, false);
    ASSERT_NE(nullptr, left);
    ASSERT_EQ(1, left->pieces.Count());
    // The cell spans x 0 to 600, so its centre at x 300 lies left of the zone's edge at 500.
    EXPECT_EQ(0, left->centreInside);
    const Def* piece = left->pieces.At(0);
    EXPECT_NEAR(500, piece->StartPoint().X(), 1e-9);
    EXPECT_NEAR(500, piece->EndPoint().X(), 1e-9);
    const double low = std::min(piece->StartPoint().Y(), piece->EndPoint().Y());
    const double high = std::max(piece->StartPoint().Y(), piece->EndPoint().Y());
    // The cell reaches from y 1200 to 1800; the piece runs on by 1 at both ends, from 1199 to
    // 1801.
    EXPECT_NEAR(1200 - 1.0, low, 2e-3);
    EXPECT_NEAR(1800 + 1.0, high, 2e-3);

    // cell (3, 3) holds the inner corner of the L: two pieces meeting there
    CutTile* corner = grid.CutTileAt(3, 3, false);
    ASSERT_NE(nullptr, corner);
    EXPECT_EQ(2, corner->pieces.Count());
    EXPECT_EQ(0, corner->centreInside);   // (2100, 2100) lies beyond the corner

    // a component fits clear of the trims, or is cut by them; a tile whose
    // centre lies outside answers 2
    struct Fit
    {
        int32_t column, row;
        double width, length;
        int32_t expected;
    };
    // Cell (1, 5) spans y 3000 to 3600 and the zone ends at 3500. Measured from the centre at
    // 3300, a length of 390 reaches 3495 and fits, while 600 reaches 3600 and is cut. In cell (0,
    // 2) a 10 x 10 component stays clear of the trim at x 500, but the centre is outside, hence 2.
    // Cells outside the grid answer 0.
    const Fit fits[] = {
        {1, 5, 10, 10, 1}, {1, 5, 600, 600, 0}, {1, 5, 600, 390, 1},
        {0, 2, 10, 10, 2}, {0, 2, 600, 600, 0},
        {1, 1, 10, 10, 0},   // a full tile has no cut tile
        {-1, 0, 10, 10, 0}, {99, 0, 10, 10, 0},
    };
    for (const Fit& f : fits)
        EXPECT_EQ(f.expected, grid.ComponentFitsInCutTile(f.column, f.row, f.width, f.length))
            << f.column << "," << f.row << " " << f.width << "x" << f.length;
}

TEST(ZoneGridTilesTest, MarkedCellsWithNoZoneInThemAreDropped)
{
    // a notch inside one cell: all four edges of the cell lie on grid lines
    // but its centre is outside the zone, and no contour crosses the cell
    Ceiling ceiling({{0, 0}, {0, 1800}, {1800, 1800}, {1800, 0}},
                    {{{650, 650}, {650, 1150}, {1150, 1150}, {1150, 650}}}, 600, 600);
    // Puts the lines at multiples of 600 from the corner of the zone, so the 1800 square fills
    // exactly 3 x 3 cells.
    ceiling.info.alignPoint = Point2D(0, 0);
    ceiling.Lay();
    ZoneGrid& grid = ceiling.grid;
    // the exclusion lies wholly in cell (1, 1): no full tile and dropped
    EXPECT_EQ(8, grid.fullTileCount);
    EXPECT_EQ(0, grid.cutTileCount);
    EXPECT_EQ(1, grid.droppedCellCount);
    EXPECT_EQ(0, grid.CellFlags(1, 1));
    EXPECT_EQ(nullptr, grid.CutTileAt(1, 1, false));
    // the row and column of lines along the far edges mark no cells beyond
    EXPECT_EQ(0, grid.CellFlags(3, 0));
    // An answer of 0, not -1, means that this cell exists in the grid but holds no tile.
    EXPECT_EQ(0, grid.CellFlags(0, 3));
}

// Writes the slots as digits so that a whole run compares with one string; this relies on slot
// values from 0 to 9. The const_cast only serves to reach At, nothing is changed.
std::string Slots(const GridRun& run)
{
    std::string out;
    for (int32_t k = 0; k < run.slots.Count(); ++k)
        out += char('0' + const_cast<GridRun&>(run).slots.At(k));
    return out;
}

TEST(ZoneGridRunsTest, PiecesOfOneLineMakeOneRunWithASlotPerModule)
{
    // a U: both legs cross the line at zone y 1300, the gap between them not
    Ceiling u({{0, 0}, {0, 2000}, {1000, 2000}, {1000, 700}, {2000, 700}, {2000, 2000},
               {3000, 2000}, {3000, 0}},
              {}, 600, 400);
    u.grid.BuildGridLines(u.outline.get(), false);
    // Builds the runs from the clipped pieces in gridLines, so the lines have to exist first.
    u.grid.BuildRuns(*u.outline);
    ZoneGrid& grid = u.grid;
    // grid x = zone x + 500; grid y = zone y + 300, lines every 400
    ASSERT_EQ(5, grid.horizontalRuns.Count());
    ASSERT_EQ(5, grid.verticalRuns.Count());
    struct Case
    {
        bool vertical;
        int32_t index;
        double offset;
        const char* slots;
        int32_t pieces;
    };
    // Slots count from coordinate 0 in steps of the module, and a partly covered module counts as
    // set. At y 1200 the legs cover x 500 to 1500 and 2500 to 3500, so only the slot from 1800 to
    // 2400 stays empty: 111011. The vertical line at x 1800 meets the gap and ends at y 1000, in
    // its third module.
    const Case cases[] = {
        {false, 0, 400, "111111", 1}, {false, 1, 800, "111111", 1},
        {false, 2, 1200, "111011", 2}, {false, 4, 2000, "111011", 2},
        {true, 0, 600, "111111", 1}, {true, 1, 1200, "111111", 1},
        {true, 2, 1800, "111", 1}, {true, 3, 2400, "111", 1}, {true, 4, 3000, "111111", 1},
    };
    for (const Case& c : cases) {
        GridRun* run = (c.vertical ? grid.verticalRuns : grid.horizontalRuns).At(c.index);
        ASSERT_NE(nullptr, run);
        EXPECT_EQ(c.vertical ? 1 : 0, run->direction);
        EXPECT_NEAR(c.offset, c.vertical ? run->origin.X() : run->origin.Y(), 1e-9);
        EXPECT_EQ(c.slots, Slots(*run)) << c.vertical << " " << c.index;
        EXPECT_EQ(c.pieces, run->pieces.Count()) << c.vertical << " " << c.index;
        // An empty slot has its dash entry too, so both lists share one index.
        EXPECT_EQ(run->slots.Count(), run->moduleLines.Count());
        EXPECT_TRUE(run->segments.Count() == 0);
    }
    // dashes stop 25 short of each module end, spaced by the run's module
    GridRun* across = grid.horizontalRuns.At(3);
    // Slot 4 runs from x 2400 to 3000, so its dash goes from 2425 to 2975.
    LineDef* dash = across->moduleLines.At(4);
    EXPECT_TRUE(dash->StartPoint().Equals(Point2D(4 * 600 + 25, 1600)));
    EXPECT_TRUE(dash->EndPoint().Equals(Point2D(5 * 600 - 25, 1600)));
    // A vertical run steps by the module's y size: slot 2 spans 800 to 1200 and its dash 825 to
    // 1175.
    dash = grid.verticalRuns.At(0)->moduleLines.At(2);
    EXPECT_TRUE(dash->StartPoint().Equals(Point2D(600, 2 * 400 + 25)));
    EXPECT_TRUE(dash->EndPoint().Equals(Point2D(600, 3 * 400 - 25)));
    int32_t dashes = 0;
    for (int32_t i = 0; i < grid.horizontalRuns.Count(); ++i)
        dashes += grid.horizontalRuns.At(i)->slots.Count();
    for (int32_t i = 0; i < grid.verticalRuns.Count(); ++i)
        dashes += grid.verticalRuns.At(i)->slots.Count();
    EXPECT_EQ(dashes, grid.moduleLines.Count());
}

TEST(ZoneGridRunsTest, SlotsAlongOutlineEdgesAreCleared)
{
    struct Case
    {
        const char* what;
        Polygon outline;
        double lineY;
        const char* slots;
    };
    // The line runs from x 0 to 1800 each time, which makes three slots. In the wider part, the
    // edge along y 600 covers only 0 to 300 of the first module and the rest lies inside the zone,
    // so the slot stays set. The slanted edge meets the line at x 0 only and clears nothing.
    const Case cases[] = {
        {"edge over whole modules", {{0, 0}, {0, 600}, {1800, 600}, {1800, 0}}, 600, "000"},
        {"bottom edge", {{0, 0}, {0, 600}, {1800, 600}, {1800, 0}}, 0, "000"},
        // a line ending on a module boundary sets no slot after it
        {"line inside", {{0, 0}, {0, 600}, {1800, 600}, {1800, 0}}, 300, "111"},
        // the edges end inside modules whose far part lies in the zone
        {"edges beside a wider part",
         {{0, 0}, {0, 600}, {300, 600}, {300, 1200}, {1500, 1200}, {1500, 600}, {1800, 600},
          {1800, 0}},
         600, "111"},
        // the module beyond the edge's end lies outside: cleared all the same
        {"edge ending short", {{0, 0}, {0, 600}, {1500, 600}, {1500, 0}}, 600, "000"},
        {"slanted edge", {{0, 0}, {0, 600}, {1800, 700}, {1800, 0}}, 600, "111"},
    };
    for (const Case& c : cases) {
        ZoneGridInfo info;
        info.moduleSize = Point2D(600, 600);
        ZoneGrid grid(&info);
        std::unique_ptr<Part> outline(Outline(c.outline, {}));
        LineDef line(0, c.lineY, 1800, c.lineY, 0);
        line.userData = 0;
        // Stands in for BuildGridLines, so the outline stays where it was drawn.
        grid.gridLines.InsertAt(&line, -1);
        grid.BuildRuns(*outline);
        ASSERT_EQ(1, grid.horizontalRuns.Count()) << c.what;
        EXPECT_EQ(c.slots, Slots(*grid.horizontalRuns.At(0))) << c.what;
        EXPECT_EQ(0, grid.verticalRuns.Count()) << c.what;
        // The list points to a line on the stack that is destroyed before the grid; emptying it
        // keeps the grid from holding a dead pointer.
        grid.gridLines.Clear();
    }
}

// A plan of the laid-out ceiling: full tiles grey, cut tiles blue within
// the zone, grid lines black and the trim pieces red.
bool WriteCeilingPicture(Ceiling& c, const char* fileName)
{
    const int32_t width = 800, height = 800;
    ZoneGrid& grid = c.grid;
    const double spanX = grid.columnCount * c.info.moduleSize.X();
    const double spanY = grid.rowCount * c.info.moduleSize.Y();
    // Written as a negated comparison so that a NaN span is refused along with zero; the scale
    // below divides by both spans.
    if (!(spanX > 0) || !(spanY > 0))
        return false;
    // One scale for both directions keeps the proportions, and the 20 leaves a margin of 10 pixels
    // on each side.
    const double scale = std::min((width - 20) / spanX, (height - 20) / spanY);
    std::vector<uint8_t> pixels(size_t(width) * height * 3, 255);
    // Pixels are stored in the order blue, green, red. Points outside the picture are dropped, so
    // the callers need not clip.
    auto put = [&](int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* p = &pixels[(size_t(y) * width + x) * 3];
        p[0] = b;
        p[1] = g;
        p[2] = r;
    };
    const Polygon area = c.InGrid(c.areaPolygon);
    std::vector<Polygon> holes;
    for (const Polygon& h : c.exclusionPolygons)
        holes.push_back(c.InGrid(h));
    for (int32_t py = 0; py < height; ++py)
        for (int32_t px = 0; px < width; ++px) {
            // The reverse of the mapping used for lines: grid y grows upwards while picture rows
            // count down from the top.
            const double x = (px - 10) / scale, y = (height - 1 - py - 10) / scale;
            // Rounds down rather than towards zero, so that the left margin falls in column -1 and
            // not in column 0.
            const int32_t col = int32_t(std::floor(x / c.info.moduleSize.X()));
            const int32_t row = int32_t(std::floor(y / c.info.moduleSize.Y()));
            // Skips cells without a tile (0) as well as positions outside the grid (-1).
            if (grid.CellFlags(col, row) <= 0)
                continue;
            bool inside = InsidePolygon(area, x, y);
            for (const Polygon& h : holes)
                inside = inside && !InsidePolygon(h, x, y);
            if (IsFullTile(c, col, row))
                put(px, py, 200, 200, 200);
            else if (inside)
                put(px, py, 240, 200, 150);
        }
    auto line = [&](const Point2D& a, const Point2D& b, uint8_t bl, uint8_t g, uint8_t r) {
        // About one step per pixel. The added 1 keeps the divisor above zero for a line of no
        // length.
        const int32_t steps = int32_t(a.DistanceTo(b) * scale) + 1;
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const double x = a.X() + t * (b.X() - a.X()), y = a.Y() + t * (b.Y() - a.Y());
            put(int32_t(x * scale + 10), int32_t(height - 1 - (y * scale + 10)), bl, g, r);
        }
    };
    for (int32_t i = 0; i < grid.gridLines.Count(); ++i)
        line(grid.gridLines.At(i)->StartPoint(), grid.gridLines.At(i)->EndPoint(), 0, 0, 0);
    // Drawn last so that the trims stay visible where they run along a grid line.
    for (int32_t i = 0; i < grid.trimPieces.Count(); ++i)
        line(grid.trimPieces.At(i)->StartPoint(), grid.trimPieces.At(i)->EndPoint(), 0, 0, 220);
    ByteBuffer png;
    if (!EncodePngImage(pixels.data(), nullptr, nullptr, 0, width, height, png))
        return false;
    FILE* f = std::fopen(fileName, "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(png.At(0), 1, png.Size(), f) == png.Size();
    // Closing comes first in the condition so that it happens even after a short write. Its result
    // counts too, because buffered data may fail to reach the disk only then.
    return std::fclose(f) == 0 && written;
}

TEST(ZoneGridTilesTest, APlanOfTheLaidOutCeilingIsWritten)
{
    Ceiling ceiling(kArea, {kExclusion}, 600, 600);
    // Set before Lay, since the lines are built with the angle found in the settings.
    ceiling.info.angle = 20;
    ceiling.Lay();
    EXPECT_TRUE(WriteCeilingPicture(ceiling, "zone-ceiling-plan.png"));
}

}  // namespace
