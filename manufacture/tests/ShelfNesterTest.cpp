// Automatic nesting by bounding box: every copy on a sheet, inside its edge
// clearance, apart by the part spacing, stock taken once, and a part too
// large for every sheet refused.
#include "testing/VokTest.h"

#include <map>
#include <memory>
#include <vector>

#include "geometry/flat/StoredPart.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/nesting/ShelfNester.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/tests/NestTestSupport.h"

using nesttest::Box;

namespace {

// Coordinates come out of placement arithmetic, so limits are compared with this slack. It lets a
// row that fills the sheet exactly pass despite rounding.
constexpr double kTol = 1e-6;

// Plates of the given size with a hole, stored in a quantity.
struct Plates {
    // Owns the stored parts. Each is held by pointer, so the addresses handed out by Add stay
    // valid while the vector grows.
    std::vector<std::unique_ptr<StoredPart>> parts;
    // The same parts in the form the nester takes. Built with false so that it does not own them,
    // since the unique pointers above already delete them.
    DynPtrArray<StoredPart> list{false};

    StoredPart* Add(double width, double height, int32_t quantity)
    {
        Part* part = new Part();
        part->InsertIsland(Box(Island::Outer, 0, 0, width, height));
        // The hole spans from a quarter to half of each side, so a 600 x 400 plate gets one from
        // (150, 100) to (300, 200). It lies well inside the outline and leaves the plate's
        // bounding box unchanged.
        part->InsertIsland(Box(Island::Inner, width / 4, height / 4, width / 2, height / 2));
        // The quantity is passed twice, as the number ordered and as the number still to place, so
        // every plate starts with its full stock.
        parts.emplace_back(new StoredPart(nullptr, part, 0, 0, 0, quantity, quantity, 0));
        list.InsertAt(parts.back().get(), -1);
        return parts.back().get();
    }
};

struct Sheets {
    DynPtrArray<SheetArchive> list{true};
    ~Sheets()
    {
        // The sheets go before the parts their positions point at.
        list.DeleteAll();
    }
};

DynArray<Size2D> SizeList(std::initializer_list<Size2D> sizes)
{
    DynArray<Size2D> list;
    for (const Size2D& s : sizes)
        list.InsertAt(s, -1);
    return list;
}

Box2D SheetBox(SheetArchive& sheet)
{
    return sheet.SheetBounds();
}

// Boxes of the placed parts of every sheet keep the spacing from each other
// and the clearance from the sheet's edges.
void ExpectLaidOutApart(Sheets& sheets, double spacing, double edge)
{
    // Sheets are checked one at a time, because parts on different sheets may share coordinates.
    for (int32_t s = 0; s < sheets.list.Count(); ++s) {
        SheetArchive& sheet = *sheets.list.Items()[s];
        const Box2D plate = SheetBox(sheet);
        std::vector<Box2D> boxes;
        for (int32_t i = 0; i < sheet.nestGroup.Positions.Count(); ++i) {
            // The extent is that of the placed part in sheet coordinates, so it can be compared
            // directly with the plate's bounds.
            Box2D b = sheet.nestGroup.Positions.Items()[i]->GetExtent(false);
            EXPECT_GE(b.MinX(), plate.MinX() + edge - kTol) << "sheet " << s << " part " << i;
            EXPECT_GE(b.MinY(), plate.MinY() + edge - kTol) << "sheet " << s << " part " << i;
            EXPECT_LE(b.MaxX(), plate.MaxX() - edge + kTol) << "sheet " << s << " part " << i;
            EXPECT_LE(b.MaxY(), plate.MaxY() - edge + kTol) << "sheet " << s << " part " << i;
            boxes.push_back(b);
        }
        // Each pair is looked at once, as j starts behind i.
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box2D& a = boxes[i];
                const Box2D& b = boxes[j];
                // Two boxes are apart when a gap of at least the spacing separates them along one
                // axis; the other axis may then overlap. With spacing 12, a box ending at x = 615
                // allows its right-hand neighbour to start at 627.
                const bool apart = a.MaxX() + spacing <= b.MinX() + kTol ||
                                   b.MaxX() + spacing <= a.MinX() + kTol ||
                                   a.MaxY() + spacing <= b.MinY() + kTol ||
                                   b.MaxY() + spacing <= a.MinY() + kTol;
                EXPECT_TRUE(apart) << "sheet " << s << ": parts " << i << " and " << j;
            }
    }
}

// Counts placed copies per stored part over all sheets. A part that was never placed has no entry,
// and indexing the map with it yields 0.
std::map<StoredPart*, int32_t> PlacedCounts(Sheets& sheets)
{
    std::map<StoredPart*, int32_t> counts;
    for (int32_t s = 0; s < sheets.list.Count(); ++s) {
        NestGroup& group = sheets.list.Items()[s]->nestGroup;
        for (int32_t i = 0; i < group.Positions.Count(); ++i)
            ++counts[group.Positions.Items()[i]->FirstStoredPart()];
    }
    return counts;
}

} // namespace

// Mixes four parts that fit with one that does not, on a single sheet size, then compares the
// layout, the stock and the cut order with what the nester reports.
TEST(ShelfNesterTest, EveryCopyLiesOnASheetApartAndInsideTheEdges)
{
    nesttest::Database db;
    db.nesting.PartSpacing = 12;
    db.nesting.EdgeClearance = 15;
    MachineInfo* machine = new MachineInfo();
    machine->name = u"Plasma";
    machine->tableWidth = 3000;
    machine->tableHeight = 1500;
    db.database.machines.InsertAt(machine, -1);
    db.database.SetCurrentMachine(0, 0);

    Plates plates;
    StoredPart* big = plates.Add(600, 400, 5);
    StoredPart* small = plates.Add(300, 200, 7);
    StoredPart* strip = plates.Add(1100, 150, 3);
    StoredPart* long1 = plates.Add(2000, 100, 1);
    // With a clearance of 15 on both sides, a 2500 x 1250 sheet leaves 2470 x 1220. A 2600 x 1300
    // plate exceeds that both ways round, while the 2000 long one fits.
    StoredPart* huge = plates.Add(2600, 1300, 2);
    // Declared after the plates and so destroyed before them, because the sheets' positions refer
    // to the stored parts.
    Sheets sheets;
    ShelfNester nester(db.nesting);
    const int32_t placed = nester.Nest(plates.list, SizeList({Size2D(2500, 1250)}), 0, 0, nullptr,
                                       sheets.list);

    // 5 + 7 + 3 + 1 copies; the two of the oversized part are not counted.
    EXPECT_EQ(16, placed);
    ASSERT_GE(sheets.list.Count(), 1);
    ExpectLaidOutApart(sheets, 12, 15);
    std::map<StoredPart*, int32_t> counts = PlacedCounts(sheets);
    // Each copy once: the parts' counts and their stock agree.
    for (StoredPart* part : {big, small, strip, long1}) {
        EXPECT_EQ(part->quantity, counts[part]);
        EXPECT_EQ(0, part->GetRemaining());
        EXPECT_EQ(part->quantity, part->nestedCount);
    }
    // The part larger than every sheet is refused once and keeps its stock.
    ASSERT_EQ(1, nester.Refused().Count());
    EXPECT_EQ(huge, nester.Refused().Items()[0]);
    EXPECT_EQ(0, counts[huge]);
    EXPECT_EQ(2, huge->GetRemaining());
    // Refused lists parts while Unplaced counts copies, so the same plate shows up as 1 there and
    // as 2 here.
    EXPECT_EQ(2, nester.Unplaced());
    for (int32_t s = 0; s < sheets.list.Count(); ++s) {
        SheetArchive& sheet = *sheets.list.Items()[s];
        EXPECT_EQ(Box2D(0, 0, 2500, 1250).Width(), SheetBox(sheet).Width());
        // The cut order holds every cut island, ranked in list order.
        int32_t islands = 0;
        // Sums the islands of all positions on the sheet, so that the cut order can be checked for
        // missing or surplus entries.
        for (int32_t i = 0; i < sheet.nestGroup.Positions.Count(); ++i)
            islands += sheet.nestGroup.Positions.Items()[i]->IslandPositions.Count();
        ASSERT_EQ(islands, sheet.nestGroup.CutOrder.GetCount());
        for (int32_t i = 0; i < sheet.nestGroup.CutOrder.GetCount(); ++i)
            EXPECT_EQ(i, sheet.nestGroup.CutOrder.GetPos(i)->OrderKey);
    }

    // Nesting again finds nothing left to place and makes no sheet.
    Sheets again;
    // The oversized part still has two copies in stock, so this also shows that a part without a
    // fitting sheet does not cause an empty one to be made.
    EXPECT_EQ(0, nester.Nest(plates.list, SizeList({Size2D(2500, 1250)}), 0, 0, nullptr,
                             again.list));
    EXPECT_EQ(0, again.list.Count());
    db.database.machines.DeleteAll();
}

// Each case offers both sizes, the smaller one first, and checks how many sheets are made and
// which size the first has.
TEST(ShelfNesterTest, AsFewSheetsAsTheRowsNeedAndALargerSizeOnlyWhenNeeded)
{
    nesttest::Database db;
    db.nesting.PartSpacing = 10;
    db.nesting.EdgeClearance = 0;
    struct Case {
        const char* name;
        double width, height;
        int32_t quantity;
        int32_t sheets;
        double firstSheetWidth;
    } cases[] = {
        // Two by two on a sheet: 1200 + 10 + 1200 and 600 + 10 + 600.
        {"four to a sheet", 1200, 600, 10, 3, 2500},
        {"exactly fills a row", 1245, 620, 4, 1, 2500},
        // Fits only the larger size, which takes one each.
        {"larger size", 2800, 1400, 2, 2, 3000},
    };
    for (const Case& c : cases) {
        Plates plates;
        plates.Add(c.width, c.height, c.quantity);
        Sheets sheets;
        ShelfNester nester(db.nesting);
        EXPECT_EQ(c.quantity, nester.Nest(plates.list,
                                          SizeList({Size2D(2500, 1250), Size2D(3000, 1500)}), 0,
                                          0, nullptr, sheets.list))
            << c.name;
        ASSERT_EQ(c.sheets, sheets.list.Count()) << c.name;
        EXPECT_DOUBLE_EQ(c.firstSheetWidth, SheetBox(*sheets.list.Items()[0]).Width()) << c.name;
        // The exact-fill case has no room to spare: 1245 + 10 + 1245 is 2500 and 620 + 10 + 620 is
        // 1250. Spacing must therefore be applied between parts only, not at the sheet's edges.
        ExpectLaidOutApart(sheets, 10, 0);
    }
}

TEST(ShelfNesterTest, QuarterTurnsOnlyWhereTheOptionsAndThePartAllowThem)
{
    nesttest::Database db;
    db.nesting.PartSpacing = 10;
    // A 2400 x 100 strip fits a 1250 x 2500 sheet only turned.
    struct Case {
        const char* name;
        double rotationStep;
        bool fixedAngle;
        int32_t placed;
    } cases[] = {
        {"turns of 90", 90, false, 1},
        {"turns of 45", 45, false, 1},
        {"no turns", 0, false, 0},
        {"a step not dividing 90", 40, false, 0},
        {"a part held at its angle", 90, true, 0},
    };
    for (const Case& c : cases) {
        // A quarter turn must be a whole number of steps: 90 is one step of 90 or two of 45, but
        // 2.25 steps of 40. A step of 0 allows no turn.
        db.nesting.AutoOptions.NfpRotationStep = c.rotationStep;
        Plates plates;
        StoredPart* strip = plates.Add(2400, 100, 1);
        if (c.fixedAngle) {
            // Holds the part at angle 0 with no freedom to turn, which must win over the 90 degree
            // step in the options.
            strip->angleFreedom = 0;
            strip->fixedAngle = 0;
        }
        Sheets sheets;
        ShelfNester nester(db.nesting);
        EXPECT_EQ(c.placed, nester.Nest(plates.list, SizeList({Size2D(1250, 2500)}), 0, 0, nullptr,
                                        sheets.list))
            << c.name;
        // The strip is either placed or refused, never both and never neither.
        EXPECT_EQ(c.placed == 0 ? 1 : 0, nester.Refused().Count()) << c.name;
        ExpectLaidOutApart(sheets, 10, 0);
        // Without a placed strip there is no position to look at. After the quarter turn, the
        // strip's short side of 100 lies along x.
        if (c.placed) {
            PartPosition* p = sheets.list.Items()[0]->nestGroup.Positions.Items()[0];
            EXPECT_NEAR(100, p->GetExtent(false).Width(), 1e-6) << c.name;
        }
    }
}
