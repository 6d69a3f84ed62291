/*
 * Follows an oversize part through OversizeSplitter, from placing cuts along one axis, through the
 * test whether a part fits a sheet, to cutting it and handing the pieces to its item. NestingScope
 * and FakeItems replace the two outside sources the splitter consults, the nesting options in the
 * database and the item access. Both are installed globally and have to be taken out again after
 * use. In a full run Prepare comes first, then MakeSplitLines, whose lines go to
 * CutPartAlongLines; SplitOversizePart covers the whole path.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Size2D.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/profile/oversize/OversizeSplitter.h"
#include "geometry/tests/FlatTestParts.h"
#include "manufacture/nesting/NestingOptions.h"

using flattest::Polyline;
using flattest::Rectangle;

namespace {

// Runs PlaceCuts along one axis. The arguments are the equal-pieces switch, the two allowances,
// the sheet length, the length to divide, the start position and the minimum piece length.
std::vector<double> Cuts(int32_t e, double a, double b, double ls, double lb, double x0, double m)
{
    DynArray<double> positions;
    const int32_t n = OversizeSplitter::PlaceCuts(e, a, b, ls, lb, x0, m, positions);
    std::vector<double> out;
    for (int32_t i = 0; i < positions.Count(); ++i)
        out.push_back(positions.At(i));
    EXPECT_EQ(n, int32_t(out.size()));
    return out;
}

Part* RectanglePart(double w, double h)
{
    Part* part = new Part();
    part->InsertIsland(Rectangle(Island::Outer, 0, 0, w, h));
    return part;
}

Box2D Bounds(Part& part)
{
    Box2D box;
    part.GetBounds(box, OversizeSplitter::ContourFilter);
    return box;
}

// Nesting options installed in the database for one test.
class NestingScope
{
public:
    // The previous pointer is saved before the own options are installed, and the destructor puts
    // it back. The scope has to outlive the splitter calls made under it, since the database holds
    // only the address of the options.
    NestingScope() : saved(VokDatabase::Get()->nesting) { VokDatabase::Get()->nesting = &options; }
    ~NestingScope() { VokDatabase::Get()->nesting = saved; }
    NestingOptions options;

private:
    NestingOptions* saved;
};

// Item access double: records the hand-over and takes the pieces.
class FakeItems : public OversizeItemAccess
{
public:
    int32_t GetCategory(const ItemStruct*) override { return 2; }
    bool IsKnockDown(const ItemStruct*) override { return false; }
    bool HasPattern(const ItemStruct*) override { return false; }
    double GetMaterialThickness(const ItemStruct*) override { return 0; }
    int32_t IndexOfPart(const ItemStruct*, const StoredPart*) override { return index; }
    int32_t ReplaceStoredPart(ItemStruct*, int32_t at, DynPtrArray<Part>& pieces,
                              DynPtrArray<Def>& lines, int32_t retest, int32_t options) override
    {
        replacedIndex = at;
        pieceCount = pieces.Count();
        lineCount = lines.Count();
        retestFlag = retest;
        partOptions = options;
        // A refusal leaves the pieces with the caller; only on acceptance are they taken, which
        // here means deleted.
        if (!accept)
            return 0;
        pieces.DeleteAll();
        return 1;
    }
    int32_t index = 0;
    int32_t accept = 1;
    // The start values lie outside the expected results: -2 differs from a real index and from the
    // -1 used for a part not found, so a call that never came can be recognised.
    int32_t replacedIndex = -2, pieceCount = 0, lineCount = 0, retestFlag = -1, partOptions = 0;
};

// The address is only a non-null marker. FakeItems never looks at the item it is given, and
// nothing may dereference this pointer.
ItemStruct* const SomeItem = reinterpret_cast<ItemStruct*>(0x1000);

} // namespace

// ---- cut positions ------------------------------------------------------------------------

TEST(OversizeCuts, PositionsAlongOneAxis)
{
    // Traced with a sheet of 1000 and a length of 2500: a minimum of 600 rejects the cut at 2000,
    // which would leave 500, so it moves back to 2500 - 600 = 1900. With allowances 20 and 30 the
    // first piece loses only the 30, giving 970, and the next loses both, giving 970 + 950 = 1920.
    struct Case {
        int32_t equal;
        double a, b, minimum;
        std::vector<double> expected;
    } cases[] = {
        {0, 0, 0, 0, {1000, 2000}},
        {1, 0, 0, 0, {2500.0 / 3, 5000.0 / 3}},
        {0, 0, 0, 600, {1000, 1900}},        // last two share the rest
        {0, 0, 0, 800, {}},                  // 1500 < 1600: no cuts
        {0, 20, 30, 0, {970, 1920}},         // allowances shorten the pieces
        {0, 0, 0, 1001, {}},                 // minimum above the pitch
    };
    for (const Case& c : cases) {
        const std::vector<double> got = Cuts(c.equal, c.a, c.b, 1000, 2500, 0, c.minimum);
        ASSERT_EQ(got.size(), c.expected.size()) << c.equal << " " << c.minimum << " " << c.a;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-6);
    }
    EXPECT_TRUE(Cuts(0, 0, 0, 1000, 800, 0, 0).empty());       // fits one sheet
    EXPECT_EQ(Cuts(0, 0, 0, 1000, 2500, 100, 0), (std::vector<double>{1100, 2100}));
    // Allowances as long as the sheet would never advance.
    EXPECT_TRUE(Cuts(0, 600, 600, 1000, 5000, 0, 0).empty());
}

TEST(OversizeCuts, StartSideInForce)
{
    OversizeSettings s;
    struct Case { int32_t choice, side0, side1; bool high; } cases[] = {
        {0, 0, 0, true}, {0, 1, 1, false}, {1, 0, 1, true}, {1, 1, 0, false}};
    for (const Case& c : cases) {
        s.orientationChoice = c.choice;
        s.startSide0 = c.side0;
        s.startSide1 = c.side1;
        EXPECT_EQ(s.FromHighSide(), c.high) << c.choice << c.side0 << c.side1;
    }
}

TEST(OversizeCuts, GridLinesCrossTheBoxWithOverhang)
{
    std::unique_ptr<Part> part(RectanglePart(2500, 1800));
    OversizeSplitter splitter(part.get(), 0, 90);
    DynPtrArray<Def> lines(true);
    // Width 2500 needs cuts at 1000 and 2000, height 1800 one at 1000. The cuts across the width
    // come first in the list, and each line runs 10 past the box so that it crosses the contour
    // completely.
    EXPECT_EQ(splitter.MakeGridCuts(0, Box2D(0, 0, 2500, 1800), Size2D(1000, 1000), 10, 0, 0, 0,
                                    lines), 3);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_NEAR(lines.At(0)->StartPoint().X(), 1000, 1e-9);
    EXPECT_NEAR(lines.At(0)->StartPoint().Y(), -10, 1e-9);
    EXPECT_NEAR(lines.At(0)->EndPoint().Y(), 1810, 1e-9);
    EXPECT_NEAR(lines.At(2)->StartPoint().X(), -10, 1e-9);
    EXPECT_NEAR(lines.At(2)->StartPoint().Y(), 1000, 1e-9);
    EXPECT_EQ(OversizeSplitter::CountGridPieces(lines), 3 * 2);
    lines.DeleteAll();
    // A box exactly as wide as the sheet gets no cuts.
    EXPECT_EQ(splitter.MakeGridCuts(0, Box2D(0, 0, 1000, 500), Size2D(1000, 1000), 10, 0, 0, 0,
                                    lines), 0);
}

// ---- fit test ------------------------------------------------------------------------------

TEST(OversizeFit, PartAsItLiesOrTurned)
{
    NestingScope nesting;
    std::unique_ptr<Part> part(RectanglePart(2000, 1000));
    OversizeSplitter splitter(part.get(), 0, 90);

    // NeedsSplit takes the sheet by reference and reduces it by the margins, so each call gets a
    // size of its own.
    Size2D sheet(2500, 1250);
    EXPECT_EQ(splitter.NeedsSplit(sheet, 0, nullptr), 0);
    EXPECT_EQ(splitter.fitAngle, 0);

    Size2D upright(1250, 2500);
    EXPECT_EQ(splitter.NeedsSplit(upright, 0, nullptr), 0);
    EXPECT_EQ(splitter.fitAngle, 90);
    EXPECT_EQ(part->rotation, 0);
    EXPECT_EQ(splitter.FitAngle(Size2D(1250, 2500), nullptr), 90);

    Size2D small(1500, 1500);
    EXPECT_EQ(splitter.NeedsSplit(small, 0, nullptr), 1);
    EXPECT_EQ(splitter.fitAngle, OversizeSplitter::NoAngle);

    // No strategies: needs splitting without a test.
    const int32_t none[] = {-1};
    Size2D big(5000, 5000);
    EXPECT_EQ(splitter.NeedsSplit(big, 0, none), 1);

    // Narrower than twice the spacing after the margins: no question.
    Size2D strip(15, 3000);
    EXPECT_EQ(splitter.NeedsSplit(strip, 0, nullptr), 0);
    nesting.options.EdgeClearance = 5;
    Size2D margins(2500, 1250);
    splitter.NeedsSplit(margins, 0, nullptr);
    EXPECT_EQ(margins.Width(), 2490);
    EXPECT_EQ(margins.Height(), 1240);
}

TEST(OversizeFit, SearchFindsTiltedSquare)
{
    std::unique_ptr<Part> part(RectanglePart(100, 100));
    // Tilted by 30 degrees, the square needs a box about 136.6 wide. This turn is not entered in
    // rotation, which afterwards shows only the angle found by the search.
    part->Rotate(Point2D(50, 50), 30, false);
    OversizeSplitter splitter(part.get(), 0, 90);
    EXPECT_EQ(splitter.OptimiseOrientation(*part, OversizeSplitter::ModeMinimumArea, 0), 1);
    // The search ends about 0.0586 degrees past the exact angle, which widens the box by only
    // about 0.1, inside the 0.2 allowed below.
    EXPECT_NEAR(part->rotation, -30.05859375, 1e-9);
    EXPECT_NEAR(Bounds(*part).Width(), 100, 0.2);
    EXPECT_EQ(splitter.centre.X(), 0);     // restored after the search

    // An upright square gains nothing.
    std::unique_ptr<Part> square(RectanglePart(100, 100));
    EXPECT_EQ(splitter.OptimiseOrientation(*square, OversizeSplitter::ModeMinimumArea, 0), 0);
    EXPECT_EQ(square->rotation, 0);
    splitter.mode = 7;
    EXPECT_EQ(splitter.OrientationScore(*square, 10, 0), 2147483647.0);
}

TEST(OversizeFit, StoredPartRotationAndNearFill)
{
    NestingScope nesting;
    StoredPart limited(nullptr, RectanglePart(2000, 1000), 0, 0, 0, 1, 1, 0);
    // The same plate and sheet size passed with a quarter turn in the test of a plain part; an
    // angle freedom of 45 rules that turn out, so the part has to be split.
    limited.angleFreedom = 45;
    OversizeSplitter fixedSplitter(&limited, 0, 90);
    Size2D upright(1250, 2500);
    EXPECT_EQ(fixedSplitter.NeedsSplit(upright, 0, nullptr), 1);
    EXPECT_NE(fixedSplitter.part, limited.part);   // a working copy
    EXPECT_EQ(fixedSplitter.ownsPart, 1);

    // Only 10 remain in each direction between this part and the sheet, too little for the plain
    // test, so the result is 1 until the near-fill option or status 6 admits it.
    StoredPart filling(nullptr, RectanglePart(2490, 1240), 0, 0, 0, 1, 1, 0);
    OversizeSplitter plain(&filling, 0, 90);
    Size2D sheet(2500, 1250);
    EXPECT_EQ(plain.NeedsSplit(sheet, 0, nullptr), 1);
    EXPECT_EQ(filling.partKind, 0);

    nesting.options.AutoOptions.NearFill = 1;
    OversizeSplitter nearFill(&filling, 0, 90);
    Size2D again(2500, 1250);
    EXPECT_EQ(nearFill.NeedsSplit(again, 0, nullptr), 0);
    EXPECT_EQ(filling.partKind, OversizeSplitter::StatusMarginFit);
    EXPECT_EQ(filling.nestAngle, 0);

    // Status 6 turns the near-fill test on by itself and is kept.
    nesting.options.AutoOptions.NearFill = 0;
    filling.partKind = OversizeSplitter::StatusNearFill;
    // The previous call stored an angle, so it has to be cleared before checking that the 1 passed
    // below keeps a new one from being stored.
    filling.ClearNestAngle();
    Size2D third(2500, 1250);
    EXPECT_EQ(OversizeSplitter(&filling, 0, 90).NeedsSplit(third, 1, nullptr), 0);
    EXPECT_EQ(filling.partKind, OversizeSplitter::StatusNearFill);
    EXPECT_FALSE(filling.HasNestAngle());          // do-not-store

    StoredPart empty(nullptr, nullptr, 0, 0, 0, 1, 1, 0);
    Size2D any(100, 100);
    EXPECT_EQ(OversizeSplitter(&empty, 0, 90).NeedsSplit(any, 0, nullptr), 0);
}

// ---- cutting into pieces ------------------------------------------------------------------

TEST(OversizeCutting, LinesCutPiecesOnce)
{
    std::unique_ptr<Part> part(RectanglePart(300, 100));
    OversizeSplitter splitter(part.get(), 0, 90);
    DynPtrArray<Def> lines(true);
    lines.InsertAt(new LineDef(100, -10, 100, 110, 0), -1);
    lines.InsertAt(new LineDef(200, -10, 200, 110, 0), -1);
    DynPtrArray<Part> pieces(true);
    ASSERT_EQ(splitter.CutPartAlongLines(*part, lines, 0, pieces, 0, 0, 0), 1);
    ASSERT_EQ(pieces.Count(), 3);
    double area = 0;
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        EXPECT_NEAR(Bounds(*pieces.At(i)).Width(), 100, 1e-6);
        // The sign of an area can depend on the direction of the contour, hence the absolute
        // value. Seam 0 adds no allowance, so the pieces sum to 300 x 100.
        area += std::fabs(pieces.At(i)->GetArea());
    }
    EXPECT_NEAR(area, 30000, 1e-3);
    pieces.DeleteAll();
    lines.DeleteAll();

    // A line that misses the part gives 0 for no cut, yet the part still arrives as one piece in
    // the list.
    lines.InsertAt(new LineDef(500, -10, 500, 110, 0), -1);
    EXPECT_EQ(splitter.CutPartAlongLines(*part, lines, 0, pieces, 0, 0, 0), 0);
    EXPECT_EQ(pieces.Count(), 1);
    pieces.DeleteAll();
}

TEST(OversizeCutting, UShapeKeepsFirstPartOfEachSide)
{
    const double u[8][2] = {{0, 0}, {0, 100}, {40, 100}, {40, 40},
                            {60, 40}, {60, 100}, {100, 100}, {100, 0}};
    std::unique_ptr<Part> part(new Part());
    Island* island = new Island(Island::Outer);
    island->InsertSection(Polyline(u, 8, true));
    part->InsertIsland(island);
    OversizeSplitter splitter(part.get(), 0, 90);
    DynPtrArray<Def> lines(true);
    // The line at y = 70 crosses both arms. The lower side is one piece, the upper side falls into
    // two tips of which just one is kept, so 2 pieces come out instead of 3.
    lines.InsertAt(new LineDef(-10, 70, 110, 70, 0), -1);
    DynPtrArray<Part> pieces(true);
    EXPECT_EQ(splitter.CutPartAlongLines(*part, lines, 0, pieces, 0, 0, 0), 1);
    EXPECT_EQ(pieces.Count(), 2);
    pieces.DeleteAll();
}

class OversizeSplitRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SeamInfo* entry = new SeamInfo(u"split");
        entry->allowance1 = 5;
        entry->allowance2 = 8;
        seam = VokDatabase::Get()->seams.AddEntry(entry);
        // The access object is static to OversizeSplitter, so TearDown has to clear it before the
        // fixture and its items are destroyed.
        OversizeSplitter::SetItemAccess(&items);
    }
    void TearDown() override
    {
        OversizeSplitter::SetItemAccess(nullptr);
        VokDatabase::Get()->seams.RemoveEntry(seam);
    }
    // 2500 x 1800 with a 200 x 400 hole.
    static Part* PlateWithHole()
    {
        Part* part = RectanglePart(2500, 1800);
        part->InsertIsland(Rectangle(Island::Inner, 1200, 500, 1400, 900));
        return part;
    }
    NestingScope nesting;
    FakeItems items;
    int32_t seam = 0;
};

TEST_F(OversizeSplitRun, PiecesFitWithSeamAllowances)
{
    std::unique_ptr<Part> part(PlateWithHole());
    const double original = std::fabs(part->GetArea());
    OversizeSplitter splitter(part.get(), 0, 90);
    ASSERT_EQ(splitter.Prepare(), 1);
    const Size2D sheet(1000, 2000);
    DynPtrArray<Def> lines(true);
    const int32_t n = splitter.MakeSplitLines(0, sheet, seam, 0, lines, 0, 0);
    ASSERT_EQ(n, 2);
    ASSERT_EQ(lines.Count(), 2);

    DynPtrArray<Part> pieces(true);
    ASSERT_EQ(splitter.CutPartAlongLines(*part, lines, seam, pieces, 0, 0, 0), 1);
    ASSERT_EQ(pieces.Count(), 3);
    double area = 0;
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        const Box2D box = Bounds(*pieces.At(i));
        // Ten units of spacing are kept free on each side, so a piece may be at most 980 x 1980
        // with its allowances included.
        EXPECT_LE(box.Width(), sheet.Width() - 2 * 10) << i;
        EXPECT_LE(box.Height(), sheet.Height() - 2 * 10) << i;
        double pieceArea = 0;
        for (int32_t k = 0; k < pieces.At(i)->Count(); ++k)
            pieceArea += pieces.At(i)->IslandAt(k)->GetArea();
        area += std::fabs(pieceArea);
    }
    // Each of the two cuts is 1800 long and adds a strip of 5 to one neighbour and 8 to the other:
    // 2 x 1800 x 13 = 46800.
    EXPECT_NEAR(area, original + 2 * 1800 * (5 + 8), 1e-3);
    pieces.DeleteAll();
}

TEST_F(OversizeSplitRun, StoredPartIsHandedToItsItem)
{
    StoredPart stored(SomeItem, PlateWithHole(), 0, 0, 0, 1, 1, 0);
    items.index = 3;
    OversizeSplitter splitter(&stored, 0, 90);
    EXPECT_EQ(splitter.SplitOversizePart(Size2D(1000, 2000), nullptr), 1);
    EXPECT_EQ(items.replacedIndex, 3);
    EXPECT_EQ(items.pieceCount, 3);
    EXPECT_EQ(items.lineCount, 2);
    EXPECT_EQ(items.retestFlag, 0);
    EXPECT_EQ(items.partOptions, 259);
    EXPECT_EQ(splitter.storedPart, nullptr);   // the item has replaced it

    StoredPart refused(SomeItem, PlateWithHole(), 0, 0, 0, 1, 1, 0);
    items.accept = 0;
    EXPECT_EQ(OversizeSplitter(&refused, 0, 90).SplitOversizePart(Size2D(1000, 2000), nullptr), 0);
    // Accepting again makes sure that the second 0 comes from the index -1 and not from the
    // refusal.
    items.accept = 1;
    items.index = -1;
    EXPECT_EQ(OversizeSplitter(&refused, 0, 90).SplitOversizePart(Size2D(1000, 2000), nullptr), 0);
}

TEST_F(OversizeSplitRun, SheetsTooSmallGiveNoSplit)
{
    StoredPart stored(SomeItem, PlateWithHole(), 0, 0, 0, 1, 1, 0);
    OversizeSplitter splitter(&stored, 0, 90);
    EXPECT_EQ(splitter.SplitOversizePart(Size2D(0, 1250), nullptr), 0);
    nesting.options.EdgeClearance = 5;
    // After the margins of 5 a width of 15 remains, less than the 2 x 10 of spacing, so nothing is
    // handed to the item.
    EXPECT_EQ(splitter.SplitOversizePart(Size2D(25, 2500), nullptr), 0);
    EXPECT_EQ(items.replacedIndex, -2);
}

TEST_F(OversizeSplitRun, LinesFromOwnBreakOrTurnedSheet)
{
    // A break of the part's own is used when its pieces fit.
    std::unique_ptr<Part> part(RectanglePart(2000, 900));
    part->AddSplitSingle(Point2D(1000, 450), 90);
    OversizeSplitter splitter(part.get(), 0, 90);
    ASSERT_EQ(splitter.Prepare(), 1);
    DynPtrArray<Def> lines(true);
    // The last argument of 1 lets the part's own break at x = 1000 be used. The result is then -1
    // instead of a count, while the line itself is in the list.
    EXPECT_EQ(splitter.MakeSplitLines(0, Size2D(1100, 1000), seam, 0, lines, 0, 1), -1);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_NEAR(lines.At(0)->StartPoint().X(), 1000, 1e-6);
    // Without own breaks the grid cuts where the sheet ends.
    EXPECT_EQ(splitter.MakeSplitLines(0, Size2D(1100, 1000), seam, 0, lines, 0, 0), 1);
    EXPECT_NEAR(lines.At(0)->StartPoint().X(), 1060.001 - 5, 1e-6);   // first allowance before the cut

    // Cuts as it lies, none on the turned sheet: the plain grid ends empty.
    std::unique_ptr<Part> turnable(RectanglePart(1500, 900));
    OversizeSplitter second(turnable.get(), 0, 90);
    ASSERT_EQ(second.Prepare(), 1);
    EXPECT_EQ(second.MakeSplitLines(0, Size2D(1040, 2040), seam, 0, lines, 0, 0), 0);
    EXPECT_EQ(lines.Count(), 0);
}

TEST_F(OversizeSplitRun, OrientedGridTakesTheTurnedSheetWhenItGivesFewerPieces)
{
    struct FakePattern : FakeItems {
        bool HasPattern(const ItemStruct*) override { return true; }
    } patterned;
    OversizeSplitter::SetItemAccess(&patterned);
    struct Case { double baseAngle; int32_t count; double nestAngle; } cases[] = {
        {90, 2, 0},       // as it lies: 3 pieces against 4 turned
        {180, 2, 180},    // turned a quarter: the turned sheet gives 3 against 4
    };
    for (const Case& c : cases) {
        // A sheet of 1000 x 2000 divides 2500 x 1800 into 3 x 1 pieces, the turned one into 2 x 2.
        // The base angle decides which of the two is tried as the part lies, but the better grid
        // and its 2 cuts are the same.
        StoredPart stored(SomeItem, RectanglePart(2500, 1800), 0, 0, 0, 1, 1, 0);
        stored.fixedAngle = c.baseAngle;
        OversizeSplitter splitter(&stored, 0, 90);
        ASSERT_EQ(splitter.Prepare(), 1);
        DynPtrArray<Def> lines(true);
        EXPECT_EQ(splitter.MakeSplitLines(0, Size2D(1000, 2000), seam, 0, lines, 1, 0), c.count);
        ASSERT_EQ(lines.Count(), 2);
        EXPECT_EQ(stored.nestAngle, c.nestAngle) << c.baseAngle;
        // The part may be turned while the grids are compared, so it has to end at its old angle,
        // with the lines turned back along with it.
        EXPECT_NEAR(splitter.part->rotation, 0, 1e-9);
        const Box2D box = Bounds(*splitter.part);
        for (int32_t i = 0; i < lines.Count(); ++i) {
            const Def* line = lines.At(i);
            // Back over the part: vertical lines across its 2500 width.
            EXPECT_NEAR(line->StartPoint().X(), line->EndPoint().X(), 1e-6) << c.baseAngle;
            EXPECT_GT(line->StartPoint().X(), box.MinX());
            EXPECT_LT(line->StartPoint().X(), box.MaxX());
        }
    }
}

TEST(OversizeCutting, OpenContourIsJoinedToTheNearbySplitSeam)
{
    SeamInfo* entry = new SeamInfo(u"split with notch");
    entry->SetOversize(new OversizeStruct());
    const int32_t seam = VokDatabase::Get()->seams.AddEntry(entry);
    struct Case { double lineEnd; double joinedEnd; } cases[] = {
        {149.5, 150},     // within 1: a short line closes the gap
        {148, 148},       // too far: left open
    };
    for (const Case& c : cases) {
        std::unique_ptr<Part> part(RectanglePart(300, 100));
        // The mark starts at x = 50 and stops short of the split at 150 by 0.5 or by 2, on either
        // side of the joining limit of 1.
        const double mark[2][2] = {{50, 50}, {c.lineEnd, 50}};
        Island* open = new Island(Island::Central);
        open->InsertSection(Polyline(mark, 2, false));
        part->InsertIsland(open);
        OversizeSplitter splitter(part.get(), 0, 90);
        DynPtrArray<Def> lines(true);
        lines.InsertAt(new LineDef(150, -10, 150, 110, 0), -1);
        DynPtrArray<Part> pieces(true);
        ASSERT_EQ(splitter.CutPartAlongLines(*part, lines, seam, pieces, 0, 0, 0), 1);
        // Without this flag the loops would pass silently if no piece held the open contour.
        bool found = false;
        for (int32_t p = 0; p < pieces.Count(); ++p) {
            for (int32_t i = 0; i < pieces.At(p)->Count(); ++i) {
                Island* island = pieces.At(p)->IslandAt(i);
                if (island->cutSide != Island::Central)
                    continue;
                Point2D end;
                island->GetEndPoint(end, OversizeSplitter::ContourFilter);
                EXPECT_NEAR(end.X(), c.joinedEnd, 1e-6) << c.lineEnd;
                found = true;
            }
        }
        EXPECT_TRUE(found);
        pieces.DeleteAll();
    }
    VokDatabase::Get()->seams.RemoveEntry(seam);
}
