/*
 * Checks how a SheetArchive answers layout queries and how it turns a nest and a MachineInfo into
 * torch strips, trim lines, grid cuts, shear cuts and sections. Each test sets up a Database
 * before any sheet, so the database outlives the sheets. Flat-sheet tests go through FlatSheet,
 * which keeps a position and a cut-order step paired by index, while shear tests place a
 * StoredPart in the nest group. A build call then fills the cut order, the shear cuts or the
 * sections, and the test reads coordinates back from there. Expected values are worked out by hand
 * from sheet size, part box and gap.
 */
#include "testing/VokTest.h"

#include <memory>

#include "core/UiMessage.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Nest.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/SheetCuts.h"
#include "manufacture/sheets/SheetSection.h"
#include "manufacture/sheets/ToolWork.h"
#include "manufacture/tests/NestTestSupport.h"

using nesttest::Box;

namespace {

// Puts the rectangle's low corner at the origin, so sheet coordinates equal plate coordinates. The
// raw pointer is not deleted by the tests: each caller hands it to a sheet's sheetPart or to a
// StoredPart.
Part* Plate(double width, double height)
{
    Part* part = new Part();
    part->InsertIsland(Box(Island::Outer, 0, 0, width, height));
    return part;
}

// A flat sheet with outer contours as cut-order steps (no stored parts).
struct FlatSheet {
    // Member order matters: the database is built first and destroyed last, and the island set
    // outlives the sheet whose steps refer to its islands.
    nesttest::Database db;
    nesttest::IslandSet islands;
    SheetArchive sheet;

    FlatSheet(double width, double height) { sheet.sheetPart = Plate(width, height); }
    // The destructor body runs before any member is destroyed, so the nest group lets go of the
    // attached islands while both it and the island set still exist.
    ~FlatSheet() { sheet.nestGroup.DetachIslands(); }
    // Adds the two records a build needs for one contour: a position at the low corner with a null
    // part, and a step whose island is already in sheet coordinates. Nothing moves the island to
    // the position, so both must be given the same corner.
    CutOrderPos* Outline(double x0, double y0, double x1, double y1)
    {
        sheet.nestGroup.Positions.InsertAt(new PartPosition(nullptr, Point2D(x0, y0), 0), -1);
        CutOrderPos* step =
            islands.Step(sheet.nestGroup.CutOrder, Box(Island::Outer, x0, y0, x1, y1));
        // The position was just appended, so its index is the count less one: the second outline
        // on a sheet gets PartIndex 1.
        step->PartIndex = sheet.nestGroup.Positions.Count() - 1;
        return step;
    }
};

// The handler is a plain function without an object to hold state, so the count lives here and is
// shared by every ShearWarnings instance.
int32_t g_shearWarnings = 0;

int32_t CountShearWarning(const UiMessageRequest&)
{
    // Counts and answers IDOK at once, so a build that shows a message carries on without waiting
    // for a user.
    ++g_shearWarnings;
    return IDOK;
}

// Counts the message boxes shown while it lives instead of showing them.
struct ShearWarnings {
    // Installing the handler hands back the one before it, which the destructor puts back so that
    // later tests are not affected. Construction does not clear the counter; call Reset before
    // counting.
    UiMessageHandler kept = SetUiMessageHandler(CountShearWarning);
    ~ShearWarnings() { SetUiMessageHandler(kept); }
    void Reset() { g_shearWarnings = 0; }
    int32_t Count() const { return g_shearWarnings; }
};

int32_t Pieces(SheetCut& cut)
{
    return cut.pieces.Count();
}

} // namespace

// Two default sheets match. Making both shear sheets ends the match even though they are equal,
// and so does an occupied nest on just one of two flat sheets.
TEST(SheetQueriesTest, LayoutsMatchOnlyForPlainSheets)
{
    nesttest::Database db;
    SheetArchive a, b;
    EXPECT_EQ(1, a.SameLayout(&b));
    a.kind = b.kind = SheetArchive::KindShear;
    EXPECT_EQ(0, a.SameLayout(&b));
    a.kind = b.kind = SheetArchive::KindFlat;
    a.occupiedNest = new Nest();
    EXPECT_EQ(0, a.SameLayout(&b));
    EXPECT_EQ(0, a.SameLayout(nullptr));
}

TEST(SheetQueriesTest, AreasMarginsAndCounts)
{
    nesttest::Database db;
    db.nesting.EdgeClearance = 10;
    SheetArchive sheet;
    sheet.sheetPart = Plate(1000, 500);
    // A size of zero by zero is a valid question and gives 0 per cent.
    EXPECT_DOUBLE_EQ(0, sheet.UnusablePercent(Size2D(0, 0)));
    Box2D box;
    sheet.UsableBox(box, true);
    // The edge clearance of 10 is taken off on every side checked: the box starts at 0 + 10 in X
    // and ends at 500 - 10 = 490 in Y.
    EXPECT_DOUBLE_EQ(10, box.MinX());
    EXPECT_DOUBLE_EQ(490, box.MaxY());
    sheet.kind = SheetArchive::KindShear;
    // The same clearance is still set, but a shear sheet ignores it and its usable box starts at
    // the sheet's edge.
    sheet.UsableBox(box, true);
    EXPECT_DOUBLE_EQ(0, box.MinX());
    EXPECT_EQ(1, sheet.IsNearlyRectangular());

    sheet.kind = SheetArchive::KindFlat;
    // In this mode each position counts with its copies, so two positions with 2 and 3 copies make
    // 5 cut parts.
    sheet.multiTorch.Mode = 2;
    for (int32_t copies : {2, 3}) {
        PartPosition* p = new PartPosition(nullptr, Point2D(0, 0), 0);
        p->Copies = copies;
        sheet.nestGroup.Positions.InsertAt(p, -1);
    }
    EXPECT_EQ(5, sheet.CutPartCount());
    // Returns 0 while there is no tool work or machine name to reset. Once a name, tool work and a
    // machine name are set it returns 1, and both the sheet part's name and the machine names are
    // emptied.
    EXPECT_EQ(0, sheet.ResetNcState());
    sheet.SetName(u"S7", false, nullptr);
    sheet.SetToolWork(new ToolWork(u"Plasma"));
    sheet.machineNames.InsertAt(new VokText(u"Plasma"), -1);
    EXPECT_EQ(1, sheet.ResetNcState());
    EXPECT_TRUE(sheet.sheetPart->name.IsEmpty());
    EXPECT_EQ(0, sheet.machineNames.Count());
}

// The limit lies at five per cent of missing area. The triangle's area is leg * leg / 2, so for 4
// per cent of 10000 the leg is sqrt(800), about 28.3, and the area 400. For 6 per cent the area is
// 600 and the sheet no longer passes.
TEST(SheetQueriesTest, ACornerCutOffDecidesNearlyRectangular)
{
    nesttest::Database db;
    for (double cut : {4.0, 6.0}) {
        // A 100 x 100 square whose corner triangle takes cut per cent.
        const double leg = std::sqrt(2 * cut * 100);
        SheetArchive sheet;
        sheet.sheetPart = new Part();
        Island* island = new Island(Island::Outer);
        const double pts[5][2] = {{0, 0}, {0, 100}, {100 - leg, 100}, {100, 100 - leg}, {100, 0}};
        island->InsertSection(flattest::Polyline(pts, 5, true));
        sheet.sheetPart->InsertIsland(island);
        EXPECT_EQ(cut < 5 ? 1 : 0, sheet.IsNearlyRectangular()) << cut;
    }
}

TEST(SheetLayoutTest, TorchStripsAndTheirWidths)
{
    nesttest::Database db;
    SheetArchive sheet;
    sheet.sheetPart = Plate(2000, 1000);
    sheet.multiTorch.Mode = 1;
    // With choice 1 the distance is given and the count follows from it: 1000 / 300 leaves room
    // for 3 torches. With choice 0, used further down, the count is given and the distance
    // follows.
    sheet.multiTorch.SpacingChoice = 1;
    sheet.multiTorch.TorchDistance = 300;
    EXPECT_EQ(3, sheet.TorchCount());
    Box2D strip;
    // Strips are indexed from zero, so strip 1 starts at one torch distance, 300. Its upper end
    // lies 10.05 beyond the next boundary at 600, so neighbouring strips overlap.
    sheet.TorchStripBox(strip, 1);
    EXPECT_DOUBLE_EQ(300, strip.MinY());
    EXPECT_NEAR(600 + 10 + 50 * 0.001, strip.MaxY(), 1e-9);

    SheetArchive byCount;
    byCount.sheetPart = Plate(2000, 1000);
    byCount.multiTorch.Mode = 1;
    byCount.multiTorch.SpacingChoice = 0;
    // A count of zero is treated as one torch, and the update then gives that torch the whole
    // height: 1000 / 1 = 1000.
    byCount.multiTorch.TorchCount = 0;
    EXPECT_EQ(1, byCount.TorchCount());
    byCount.UpdateMultiTorch(nullptr);
    EXPECT_DOUBLE_EQ(1000, byCount.multiTorch.TorchDistance);
}

TEST(SheetLayoutTest, StripOffsetsFromThePlacementTable)
{
    nesttest::Database db;
    AutoNestingOptions& shear = db.nesting.AutoOptions;
    // The three tables are parallel, one entry per row. A width of 50 is below the limit of 100,
    // so this row applies and the offset is its first cut, 20.
    shear.ShearLimits.InsertAt(100.0, -1);
    shear.ShearFirstCut.InsertAt(20.0, -1);
    shear.ShearSecondCut.InsertAt(1000000.0, -1);
    SheetArchive sheet;
    EXPECT_DOUBLE_EQ(20, sheet.StripOffset(50));
    // From the other side the strip's own width comes off: 20 - 50 = -30. A width of exactly 100
    // is already outside the row, so the offset falls back to 0 instead of -80.
    shear.ShearSide = 1;
    EXPECT_DOUBLE_EQ(-30, sheet.StripOffset(50));
    EXPECT_DOUBLE_EQ(0, sheet.StripOffset(100));
}

TEST(SheetLayoutTest, NamesToolsAndMoves)
{
    FlatSheet flat(1000, 500);
    SheetArchive& sheet = flat.sheet;
    const char16_t* tools[3] = {u"CT", u"CT", u"MT"};
    for (int32_t i = 0; i < 3; ++i) {
        CutOrderPos* step = flat.Outline(10 + 100 * i, 10, 60 + 100 * i, 60);
        step->AttachedIsle->SectionAt(0)->ToolName(0) = tools[i];
    }
    MachineInfo machine;
    // Repeated tools are listed once, in order of first use, and each name is followed by a comma,
    // the last one too.
    EXPECT_EQ(u"CT,MT,", std::u16string(sheet.ToolNameList(&machine).CStr()));

    ShearCut cut(nullptr, 0, nullptr, u"1000A1", 0, 0);
    DynPtrArray<VokText> parts(true);
    // The name is split where digits and letters meet: 1000A1 gives 1000, A and 1.
    ASSERT_EQ(3, SheetArchive::SplitNameComponents(cut, parts));
    EXPECT_EQ(u"A", std::u16string(parts.Items()[1]->CStr()));

    // A sheet cut from a remnant must keep its contents where they are, so the move is refused
    // until the source name is cleared.
    sheet.sourceRemnant = u"R1";
    EXPECT_EQ(0, sheet.MoveContents(Point2D(5, 0), 0));
    sheet.sourceRemnant.Clear();
    // A shift of 0.0005 is too small to count as a move and returns 0. The shift of 5 after it is
    // carried out, and the first position goes from 10 to 15.
    EXPECT_EQ(0, sheet.MoveContents(Point2D(0.0005, 0), 0));
    EXPECT_EQ(1, sheet.MoveContents(Point2D(5, 0), 0));
    EXPECT_DOUBLE_EQ(15, sheet.nestGroup.Positions.Items()[0]->Position.X());

    machine.homeAtSheetCorner = 1;
    // The machine asks for the sheet corner, but a sheet that already has an offcut remnant is not
    // moved there.
    sheet.offcutRemnant = u"R2";
    EXPECT_EQ(0, sheet.PlaceAtSheetCorner(&machine));
}

TEST(RipShearsTest, TrimsCutTheUnusedStripsOff)
{
    FlatSheet flat(2000, 1000);
    flat.Outline(20, 20, 500, 300);
    MachineInfo machine;
    machine.remnantCutY = 1;
    machine.remnantYLate = 0;
    machine.minRemnantY = 100;
    machine.minRemnantX = 100;
    // The tool's TI02 item is the edge approach: it insets the trim line, which is why the line
    // starts at X 5 and not at 0.
    machine.AddTool(u"Plasma", u"CT1")->SetItem(u"TI02", 5);
    ASSERT_EQ(1, flat.sheet.BuildRipShears(&machine));
    Part* trims = flat.sheet.nestGroup.CutOrder.SheetPart;
    ASSERT_NE(nullptr, trims);
    // One trim is made and it is not marked late, so the split is 1: that trim comes before the
    // parts.
    EXPECT_EQ(1, flat.sheet.nestGroup.CutOrder.SheetSplit);
    // The trim line at the parts' top plus the gap, inset by the approach.
    const Def* line = trims->IslandAt(0)->SectionAt(0)->ElementAt(0);
    EXPECT_DOUBLE_EQ(310, line->StartPoint().Y());
    EXPECT_DOUBLE_EQ(5, std::fmin(line->StartPoint().X(), line->EndPoint().X()));

    // Only the machine's name changes before the second build, yet the inset disappears and the
    // line starts at the sheet's edge, X 0.
    machine.name = u"Rip Shear";
    flat.sheet.BuildRipShears(&machine);
    // The line is fetched again through the cut order, because the build may have replaced the
    // part that trims points to.
    line = flat.sheet.nestGroup.CutOrder.SheetPart->IslandAt(0)->SectionAt(0)->ElementAt(0);
    EXPECT_DOUBLE_EQ(0, std::fmin(line->StartPoint().X(), line->EndPoint().X()));

    // Both trims after the parts: nothing is cut before them.
    machine.remnantCutX = 1;
    machine.remnantYLate = 1;
    machine.remnantXLate = 1;
    ASSERT_EQ(1, flat.sheet.BuildRipShears(&machine));
    EXPECT_EQ(0, flat.sheet.nestGroup.CutOrder.SheetSplit);

    // Parts reaching within the minimum of the edge leave no trim.
    FlatSheet full(2000, 1000);
    // With the gap of 10 the parts reach 1960 in X and 960 in Y. Only 40 is left in each
    // direction, below the minimum of 100, so neither trim is made and SheetPart stays null.
    full.Outline(20, 20, 1950, 950);
    EXPECT_EQ(0, full.sheet.BuildRipShears(&machine));
    EXPECT_EQ(nullptr, full.sheet.nestGroup.CutOrder.SheetPart);
}

TEST(RipShearsTest, TorchCopiesClearancesAndEdgesPlaceTheTrimLine)
{
    // Rows are worked out from the used box. Three copies at a pitch of 150 reach 300 + 2 * 150 +
    // 10 = 610. A part up to 995 would reach 1005, past the sheet, so the line is held at 999.5.
    // Strips on the low side subtract the gap: 400 - 10 = 390 and 900 - 10 = 890.
    struct Case {
        const char* what;
        double x0, y0, x1, y1;  // the outline on a 2000 x 1000 sheet
        int32_t copies;
        double pitch;
        bool vertical;          // else horizontal
        bool lowOrHighEdge;     // horizontal at the low Y edge, vertical at the high X edge
        double at;              // the trim line's constant coordinate
    };
    // The part gap of 10 grows the used box on every side.
    const Case cases[] = {
        {"three torch copies widen by two pitches", 20, 20, 500, 300, 3, 150, false, false, 610},
        {"parts at the edge leave the clearance", 20, 20, 500, 995, 1, 0, false, false, 999.5},
        {"strip along the low Y edge", 20, 400, 500, 600, 1, 0, false, true, 390},
        {"strip along the high X edge", 20, 20, 500, 300, 1, 0, true, true, 510},
        {"strip along the low X edge", 900, 20, 1900, 300, 1, 0, true, false, 890},
    };
    for (const Case& c : cases) {
        FlatSheet flat(2000, 1000);
        flat.Outline(c.x0, c.y0, c.x1, c.y1);
        // Outline has just appended this position, so Last is the one belonging to the case's
        // contour.
        PartPosition* position = flat.sheet.nestGroup.Positions.Last();
        position->Copies = c.copies;
        position->CopySpacing = c.pitch;
        MachineInfo machine;
        machine.AddTool(u"Plasma", u"CT1")->SetItem(u"TI02", 5);
        // Exactly one direction is switched on per case, so the trim part holds a single island
        // and the line read below is the one under test.
        machine.remnantCutY = c.vertical ? 0 : 1;
        machine.remnantCutX = c.vertical ? 1 : 0;
        machine.remnantYLate = 0;
        machine.remnantXLate = 0;
        // The two flags point opposite ways: the Y strip moves to the low edge when set, the X
        // strip to the high edge. The case's single lowOrHighEdge value therefore feeds one or the
        // other, depending on direction.
        machine.remnantYAtLowSide = !c.vertical && c.lowOrHighEdge ? 1 : 0;
        machine.remnantXAtHighSide = c.vertical && c.lowOrHighEdge ? 1 : 0;
        machine.remnantClearY = 1;
        machine.remnantClearX = 1;
        // The minimum has to be this small because the case held at 999.5 leaves a strip of just
        // 0.5, which a larger minimum would drop.
        machine.minRemnantY = 0.1;
        machine.minRemnantX = 0.1;
        ASSERT_EQ(1, flat.sheet.BuildRipShears(&machine)) << c.what;
        Part* trims = flat.sheet.nestGroup.CutOrder.SheetPart;
        ASSERT_NE(nullptr, trims) << c.what;
        ASSERT_EQ(1, trims->Count()) << c.what;
        const Def* line = trims->IslandAt(0)->SectionAt(0)->ElementAt(0);
        const Point2D a = line->StartPoint(), b = line->EndPoint();
        if (c.vertical) {
            EXPECT_DOUBLE_EQ(c.at, a.X()) << c.what;
            EXPECT_DOUBLE_EQ(c.at, b.X()) << c.what;
            // Inset from the sheet's edges by the edge approach.
            EXPECT_DOUBLE_EQ(5, std::fmin(a.Y(), b.Y())) << c.what;
            EXPECT_DOUBLE_EQ(995, std::fmax(a.Y(), b.Y())) << c.what;
        } else {
            EXPECT_DOUBLE_EQ(c.at, a.Y()) << c.what;
            EXPECT_DOUBLE_EQ(c.at, b.Y()) << c.what;
            EXPECT_DOUBLE_EQ(5, std::fmin(a.X(), b.X())) << c.what;
            EXPECT_DOUBLE_EQ(1995, std::fmax(a.X(), b.X())) << c.what;
        }
        // The trim nearer the table's origin corner starts there.
        EXPECT_LE(a.DistanceTo(Point2D(0, 0)), b.DistanceTo(Point2D(0, 0))) << c.what;
    }
}

TEST(CrossCutsTest, GridCutsAreMergedAndCutBetweenTheParts)
{
    FlatSheet flat(1000, 500);
    flat.Outline(100, 100, 300, 300);
    flat.Outline(600, 110, 800, 310);
    MachineInfo machine;
    machine.webCuts = 1;
    machine.webByCount = 0;
    // A pitch of 100 on a height of 500 gives cuts at 100, 200, 300 and 400; none is made on the
    // sheet's edge. The zero X pitch adds no cuts, so four is the full count.
    machine.webPitchY = 100;
    machine.webPitchX = 0;
    flat.sheet.BuildGridCuts(&machine);
    // This is a reference to the cut order's own list, so after the second build it shows the new
    // state without being fetched again.
    DynPtrArray<SheetCut>& cuts = flat.sheet.nestGroup.CutOrder.SheetCuts;
    // Without an outline part the grid is the sheet's own: 100 .. 400.
    ASSERT_EQ(4, cuts.Count());
    for (int32_t i = 0; i < cuts.Count(); ++i)
        EXPECT_DOUBLE_EQ(100 * (i + 1), cuts.Items()[i]->offset);
    // The cut at 200 runs between and beside both parts: three pieces.
    EXPECT_EQ(3, Pieces(*cuts.Items()[1]));
    // Along an empty stretch the cut runs edge to edge.
    EXPECT_EQ(1, Pieces(*cuts.Items()[3]));
    EXPECT_DOUBLE_EQ(0, cuts.Items()[3]->pieces.Items()[0]->StartPoint().X());
    EXPECT_DOUBLE_EQ(1000, cuts.Items()[3]->pieces.Items()[0]->EndPoint().X());

    // Without cross cuts the cuts there are kept and computed again.
    machine.webCuts = 0;
    flat.sheet.BuildGridCuts(&machine);
    EXPECT_EQ(4, cuts.Count());
    EXPECT_EQ(1, cuts.Items()[0]->piecesDone);
}

TEST(CrossCutsTest, APositionExactlyAtTheEndMarginIsNotCut)
{
    // Halving the sheet by count puts the grid at 500, exactly a margin of
    // 500 before the sheet's far edge.
    const struct {
        // The far limit is the sheet's edge less the margin. With 500 the limit is 500 and the cut
        // at 500 falls on it, so it is dropped; with 499.9 the limit is 500.1 and the cut stays.
        double margin;
        int32_t cuts;
    } cases[] = {{500, 0}, {499.9, 1}};
    for (const auto& c : cases) {
        FlatSheet flat(1000, 1000);
        flat.Outline(100, 400, 300, 600);
        MachineInfo machine;
        machine.webCuts = 1;
        machine.webByCount = 1;
        machine.webCountY = 2;
        machine.webCountX = 0;
        machine.webEndClearance = c.margin;
        flat.sheet.BuildGridCuts(&machine);
        DynPtrArray<SheetCut>& cuts = flat.sheet.nestGroup.CutOrder.SheetCuts;
        ASSERT_EQ(c.cuts, cuts.Count()) << c.margin;
        if (c.cuts == 1) {
            EXPECT_DOUBLE_EQ(500, cuts.Items()[0]->offset);
            // Across the part the cut is split around it.
            ASSERT_EQ(2, Pieces(*cuts.Items()[0]));
            // The part covers X 100 to 300 at this height, so the first piece ends at 100 and the
            // second starts at 300.
            EXPECT_DOUBLE_EQ(100, cuts.Items()[0]->pieces.Items()[0]->EndPoint().X());
            EXPECT_DOUBLE_EQ(300, cuts.Items()[0]->pieces.Items()[1]->StartPoint().X());
        }
    }
}

TEST(ShearCutsTest, APartInTheCornerGetsAPrimaryAndACrop)
{
    nesttest::Database db;
    // Declared before the sheet so that it is destroyed after it: the nest group is given only a
    // raw pointer to the stored part.
    std::unique_ptr<StoredPart> stored(
        new StoredPart(nullptr, Plate(300, 200), 0, 0, 0, 5, 5, 0));
    SheetArchive sheet;
    sheet.kind = SheetArchive::KindShear;
    sheet.sheetPart = Plate(2000, 1000);
    sheet.nestGroup.AddPosition(stored.get(), Point2D(0, 0), 0, 0, 1, 0, 1);
    MachineInfo machine;
    machine.kind = 3;
    ASSERT_EQ(1, sheet.BuildShearCuts(&machine));
    ASSERT_EQ(2, sheet.shearCuts.Count());
    const ShearCut& primary = *sheet.shearCuts.Items()[0];
    // The primary runs the sheet's full height along the part's right side, X 300, and frees a
    // strip. The crop then cuts the part from that strip at Y 200, and its name is the primary's
    // name plus a letter.
    EXPECT_EQ(ShearCut::KindPrimary, primary.Kind());
    EXPECT_EQ(u"1", std::u16string(const_cast<VokText&>(primary.name).CStr()));
    EXPECT_DOUBLE_EQ(300, primary.line->StartPoint().X());
    EXPECT_DOUBLE_EQ(1000, primary.Length());
    const ShearCut& crop = *sheet.shearCuts.Items()[1];
    EXPECT_EQ(ShearCut::KindCrop, crop.Kind());
    EXPECT_EQ(u"1A", std::u16string(const_cast<VokText&>(crop.name).CStr()));
    EXPECT_DOUBLE_EQ(200, crop.line->StartPoint().Y());
}

TEST(ShearCutsTest, TheAnchorCornerMirrorsTheStripsAndAStrangeCornerIsReported)
{
    nesttest::Database db;
    // Must be in place before the first build, since the cases with a wrong corner show a message
    // box.
    ShearWarnings boxes;
    struct Case {
        double x, y;           // the part's low corner on a 2000 x 1000 sheet
        int32_t preferred;
        // When this is 0 the build refuses the sheet and the two coordinates after it are not
        // compared, so they are left at 0.
        int32_t built;
        double primaryX;
        double cropY;
        int32_t warnings;
    };
    const Case cases[] = {
        {1700, 0, 2, 1, 1700, 200, 0},    // high X, low Y: strips from the right
        {1700, 800, 3, 1, 1700, 800, 0},  // high X, high Y: parts hang from the top
        {1700, 0, 0, 1, 1700, 200, 1},    // not the machine's corner: warned, built
        {500, 400, 0, 0, 0, 0, 1},        // no corner at all: warned, nothing built
    };
    for (const Case& c : cases) {
        std::unique_ptr<StoredPart> stored(
            new StoredPart(nullptr, Plate(300, 200), 0, 0, 0, 5, 5, 0));
        SheetArchive sheet;
        sheet.kind = SheetArchive::KindShear;
        sheet.sheetPart = Plate(2000, 1000);
        sheet.nestGroup.AddPosition(stored.get(), Point2D(c.x, c.y), 0, 0, 1, 0, 1);
        MachineInfo machine;
        machine.kind = 3;
        machine.originCorner = c.preferred;
        // The counter is shared and would otherwise carry the warnings of earlier cases into this
        // one.
        boxes.Reset();
        EXPECT_EQ(c.built, sheet.BuildShearCuts(&machine)) << c.preferred;
        EXPECT_EQ(c.warnings, boxes.Count()) << c.preferred;
        if (!c.built) {
            EXPECT_EQ(0, sheet.shearCuts.Count());
            continue;
        }
        ASSERT_EQ(2, sheet.shearCuts.Count());
        const ShearCut& primary = *sheet.shearCuts.Items()[0];
        EXPECT_EQ(ShearCut::KindPrimary, primary.Kind());
        EXPECT_EQ(u"1", std::u16string(const_cast<VokText&>(primary.name).CStr()));
        // Strips start at the high X edge here, so the primary lies on the part's low X side: 2000
        // - 300 = 1700.
        EXPECT_DOUBLE_EQ(c.primaryX, primary.line->StartPoint().X());
        EXPECT_DOUBLE_EQ(1000, primary.Length());
        const ShearCut& crop = *sheet.shearCuts.Items()[1];
        EXPECT_EQ(u"1A", std::u16string(const_cast<VokText&>(crop.name).CStr()));
        // The crop lies on the part's side facing away from the anchor corner: 0 + 200 = 200 from
        // the bottom, 1000 - 200 = 800 from the top.
        EXPECT_DOUBLE_EQ(c.cropY, crop.line->StartPoint().Y());
    }
}

TEST(ShearCutsTest, TouchingCutsJoinEndToEnd)
{
    nesttest::Database db;
    ShearCut a(new LineDef(0, 0, 100, 0, 0), 1, nullptr, u"A", 0, 0);
    ShearCut b(new LineDef(100, 0, 250, 0, 0), 2, nullptr, u"B", 0, 0);
    // Joining works from either side with the same result: lengths 100 and 150 make 250, and the
    // piece index is 1, that of the cut at the low end, whichever cut is asked. The joined cut is
    // a new object that the caller owns.
    for (const ShearCut* from : {&a, &b}) {
        std::unique_ptr<ShearCut> joined(from == &a ? a.Join(b) : b.Join(a));
        ASSERT_NE(nullptr, joined);
        EXPECT_DOUBLE_EQ(250, joined->Length());
        EXPECT_EQ(1, joined->pieceIndex);
    }
    // A gap of 0.002 is already too wide to count as touching.
    ShearCut apart(new LineDef(100.002, 0, 200, 0, 0), 3, nullptr, nullptr, 0, 0);
    EXPECT_EQ(nullptr, a.Join(apart));
    // Shares the end point at 100, 0 but runs at a right angle, so touching alone is not enough to
    // join.
    ShearCut upright(new LineDef(100, 0, 100, 50, 0), 3, nullptr, nullptr, 0, 0);
    EXPECT_EQ(nullptr, a.Join(upright));
}

TEST(SheetPreparationTest, ToolWorkStaysWithItsMachineAndOptionsAskForTheCutPlan)
{
    FlatSheet flat(2000, 1000);
    flat.Outline(20, 20, 500, 300);
    MachineInfo* plasma = new MachineInfo();
    plasma->kind = 0;
    plasma->name = u"Plasma";
    plasma->remnantCutY = 1;
    plasma->remnantYLate = 0;
    plasma->minRemnantY = 100;
    MachineInfo* laser = new MachineInfo();
    laser->kind = 0;
    laser->name = u"Laser";
    // The test does not delete the machines; they are handed to the database's list.
    flat.db.database.machines.InsertAt(plasma, -1);
    flat.db.database.machines.InsertAt(laser, -1);

    flat.sheet.PrepareForMachine(plasma, nullptr);
    ToolWork* work = flat.sheet.GetToolWork();
    ASSERT_NE(nullptr, work);
    EXPECT_EQ(u"Plasma", std::u16string(work->name.CStr()));
    flat.sheet.PrepareForMachine(plasma, nullptr);
    // Preparing again for the same machine keeps the very same object, so recorded tool data is
    // not lost. Another machine replaces it, and a null machine removes it.
    EXPECT_EQ(work, flat.sheet.GetToolWork());
    flat.sheet.PrepareForMachine(laser, nullptr);
    ASSERT_NE(nullptr, flat.sheet.GetToolWork());
    EXPECT_EQ(u"Laser", std::u16string(flat.sheet.GetToolWork()->name.CStr()));
    flat.sheet.PrepareForMachine(nullptr, nullptr);
    EXPECT_EQ(nullptr, flat.sheet.GetToolWork());

    // Without options, or with options that keep the plan, no trims are made.
    flat.sheet.PrepareForMachine(plasma, nullptr);
    EXPECT_EQ(nullptr, flat.sheet.nestGroup.CutOrder.SheetPart);
    MachiningOptions keep;
    // With Reprocess 0 the machine's name is still written into the options, but the cut plan is
    // left alone. Default options, as used below, do build the trims.
    keep.Reprocess = 0;
    flat.sheet.PrepareForMachine(plasma, &keep);
    EXPECT_EQ(u"Plasma", std::u16string(keep.MachineName.CStr()));
    EXPECT_EQ(nullptr, flat.sheet.nestGroup.CutOrder.SheetPart);
    MachiningOptions rebuild;
    flat.sheet.PrepareForMachine(plasma, &rebuild);
    EXPECT_NE(nullptr, flat.sheet.nestGroup.CutOrder.SheetPart);
    // Without sectional processing one section holds every step.
    EXPECT_EQ(1, flat.sheet.SectionCount());
}

TEST(SheetPreparationTest, AShearSheetGetsShearCutsWheneverOptionsAreGiven)
{
    nesttest::Database db;
    std::unique_ptr<StoredPart> stored(
        new StoredPart(nullptr, Plate(300, 200), 0, 0, 0, 5, 5, 0));
    SheetArchive sheet;
    sheet.kind = SheetArchive::KindShear;
    sheet.sheetPart = Plate(2000, 1000);
    sheet.nestGroup.AddPosition(stored.get(), Point2D(0, 0), 0, 0, 1, 0, 1);
    MachineInfo machine;
    machine.kind = 3;
    sheet.PrepareForMachine(&machine, nullptr);
    EXPECT_EQ(0, sheet.shearCuts.Count());
    MachiningOptions options;
    // On a flat sheet this setting keeps the plan, but a shear sheet gets its cuts as soon as
    // options are passed at all. The call without options before it leaves the list empty.
    options.Reprocess = 0;
    options.RebuildMarking = 0;
    sheet.PrepareForMachine(&machine, &options);
    EXPECT_EQ(2, sheet.shearCuts.Count());
    // The nest built for the run is gone again.
    EXPECT_EQ(0, sheet.nestGroup.HasAttachedIslands());
    EXPECT_EQ(nullptr, sheet.builtNest);
}

TEST(SheetSectionsTest, FixedWidthSectionsAlongX)
{
    FlatSheet flat(2500, 500);
    flat.Outline(100, 100, 900, 200);      // inside the first section
    // Both ends lie exactly on section boundaries, and the contour still counts as whole in the
    // second section, not as cut by its neighbours.
    flat.Outline(1000, 300, 2000, 400);    // exactly the second section
    flat.Outline(1900, 100, 2300, 200);    // across the second boundary
    MachineInfo machine;
    machine.sectionProcessing = 1;
    machine.sectionLength = 1000;
    flat.sheet.BuildSections(&machine);
    ASSERT_EQ(3, flat.sheet.SectionCount());
    SheetSection* first = flat.sheet.SectionAt(0);
    SheetSection* second = flat.sheet.SectionAt(1);
    SheetSection* third = flat.sheet.SectionAt(2);
    EXPECT_EQ(1, first->wholePositions.Count());
    EXPECT_EQ(1, second->wholePositions.Count());
    // Cut at the second section's high edge: its piece there is not the last.
    EXPECT_EQ(1, second->highPositions.Count());
    EXPECT_EQ(0, second->highLast.At(0));
    EXPECT_EQ(1, third->lowPositions.Count());
    EXPECT_EQ(1, third->lowLast.At(0));
    // Sections keep their full length of 1000 even past the sheet's end: the third spans 2000 to
    // 3000 on a sheet of 2500.
    EXPECT_DOUBLE_EQ(3000, third->box.MaxX());
    std::unique_ptr<CutOrderList> order(nullptr);
    CutOrderList* pieces = third->BuildCutOrder(flat.sheet.nestGroup.CutOrder, flat.sheet, &machine,
                                                Point2D(0, 0));
    ASSERT_NE(nullptr, pieces);
    EXPECT_EQ(1, pieces->GetCount());

    // Without sectional processing one section holds every step.
    MachineInfo plain;
    flat.sheet.BuildSections(&plain);
    ASSERT_EQ(1, flat.sheet.SectionCount());
    EXPECT_EQ(3, flat.sheet.SectionAt(0)->wholePositions.Count());
}
