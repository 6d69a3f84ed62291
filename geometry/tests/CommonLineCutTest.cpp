#include <cmath>
#include <memory>

#include "testing/VokTest.h"

#include "app/ProgressMonitor.h"
#include "core/Box2D.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/simplify/CommonLineCutter.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

using flattest::Rectangle;

// Nested sheet: parts kept one full gap (4) apart, the cutter working with
// half of it.
constexpr double kHalfGap = 2.0;

struct Sheet {
    DynPtrArray<Island> islands{true};
    DynPtrArray<Island> output{true};
    CommonLineCutter cutter;

    Sheet() { cutter.Setup(kHalfGap, 1.0, 0); }
    void Add(Island* island) { islands.InsertAt(island, -1); }
    int32_t Run() { return cutter.Run(islands, output, nullptr); }

    int32_t CountKind(int32_t kind) const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < output.Count(); ++i)
            n += output.Items()[i]->cutSide == kind;
        return n;
    }
    Island* First(int32_t kind) const
    {
        for (int32_t i = 0; i < output.Count(); ++i)
            if (output.Items()[i]->cutSide == kind)
                return output.Items()[i];
        return nullptr;
    }
};

Island* SquareHole(double x, double y, double size)
{
    return Rectangle(Island::Inner, x, y, x + size, y + size);
}

double ToolLength(Island& island, const char16_t* tool)
{
    double length = 0;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (section->toolNames.Count() > 0 && section->toolNames.At(0).EqualsNoCase(tool))
            for (int32_t e = 0; e < section->Count(); ++e)
                length += section->ElementAt(e)->Length();
    }
    return length;
}

} // namespace

TEST(CommonLineCutTest, SharedEdgeIsCutOnceAndHolesAreKept)
{
    Sheet sheet;
    sheet.Add(Rectangle(Island::Outer, 0, 0, 50, 30));
    sheet.Add(SquareHole(20, 10, 3));       // smaller than 2 x gap + tolerance
    sheet.Add(Rectangle(Island::Outer, 54, 0, 104, 30));
    sheet.Add(SquareHole(70, 10, 3));
    ASSERT_EQ(1, sheet.Run());
    EXPECT_EQ(1, sheet.cutter.result);
    EXPECT_EQ(4, sheet.islands.Count());    // the input stays the caller's

    // One common line on the middle of the gap, reaching the grown outlines.
    ASSERT_EQ(1, sheet.CountKind(Island::Central));
    Island* line = sheet.First(Island::Central);
    Box2D bounds;
    line->GetBounds(bounds, 172);
    EXPECT_TRUE(flattest::SameBox(bounds, 52, -2, 52, 32));
    EXPECT_TRUE(line->SectionAt(0)->toolNames.At(0).EqualsNoCase(u"CT1"));

    // Both holes where they were.
    ASSERT_EQ(2, sheet.CountKind(Island::Inner));
    for (int32_t i = 0; i < sheet.output.Count(); ++i) {
        Island* hole = sheet.output.Items()[i];
        if (hole->cutSide != Island::Inner)
            continue;
        hole->GetBounds(bounds, 172);
        EXPECT_NEAR(3, bounds.Width(), 1e-9);
        EXPECT_TRUE(bounds.MinX() == 20 || bounds.MinX() == 70);
    }

    // The rest of both outlines is one contour, back to the parts' size:
    // no cut runs along the shared edge any more.
    ASSERT_EQ(1, sheet.CountKind(Island::Outer));
    Island* outline = sheet.First(Island::Outer);
    outline->ClearBoxCache(1);
    outline->GetBounds(bounds, 172);
    EXPECT_NEAR(0, bounds.MinX(), 1e-6);
    EXPECT_NEAR(0, bounds.MinY(), 1e-6);
    EXPECT_NEAR(104, bounds.MaxX(), 1e-6);
    EXPECT_NEAR(30, bounds.MaxY(), 1e-6);
    EXPECT_NEAR(2 * 104 + 2 * 30, outline->GetLength(172), 1e-6);
}

TEST(CommonLineCutTest, EdgeOnTheSheetBorderIsKeptUncut)
{
    Sheet sheet;
    std::unique_ptr<Part> outline(new Part());
    outline->InsertIsland(Rectangle(Island::Outer, 0, 0, 200, 100));
    EXPECT_EQ(1, sheet.cutter.TakeReferenceIslands(*outline));
    // Grown by the gap, the left and bottom edges lie on the border.
    sheet.Add(Rectangle(Island::Outer, 2, 2, 50, 30));
    sheet.Add(Rectangle(Island::Outer, 54, 2, 100, 30));
    ASSERT_EQ(1, sheet.Run());
    Island* contour = sheet.First(Island::Outer);
    ASSERT_TRUE(contour);
    // Bottom edges of both parts and the left edge of the first: not cut.
    EXPECT_NEAR(98 + 28, ToolLength(*contour, u"NT0"), 1e-6);
    EXPECT_NEAR(98 + 28, ToolLength(*contour, u"CT1"), 1e-6);
}

TEST(CommonLineCutTest, NothingSharedGivesNoResult)
{
    struct Case { const char* name; double secondX, secondY; };
    const Case cases[] = {
        {"apart", 80, 0},           // no neighbour within the gap
        {"short overlap", 14, 13.5},  // shared stretch of 0.5 only
    };
    for (const Case& c : cases) {
        Sheet sheet;
        sheet.Add(Rectangle(Island::Outer, 0, 0, 10, 10));
        sheet.Add(Rectangle(Island::Outer, c.secondX, c.secondY, c.secondX + 20, c.secondY + 20));
        EXPECT_EQ(0, sheet.Run()) << c.name;
        EXPECT_EQ(0, sheet.output.Count()) << c.name;
    }
}

TEST(CommonLineCutTest, UncutIslandsComeBackUnchanged)
{
    Sheet sheet;
    EXPECT_DOUBLE_EQ(kHalfGap, sheet.cutter.Setup(kHalfGap, 0, 0));
    EXPECT_GT(sheet.cutter.tolerance, 0);
    sheet.cutter.Setup(kHalfGap, 1.0, 0);
    sheet.Add(Rectangle(Island::Outer, 0, 0, 50, 30));
    sheet.Add(Rectangle(Island::Outer, 54, 0, 104, 30));
    Island* mark = Rectangle(Island::Inner, 10, 10, 20, 20);
    mark->SectionAt(0)->toolNames.At(0) = VokText(u"NT0");
    sheet.Add(mark);
    ASSERT_EQ(1, sheet.Run());
    Island* kept = sheet.First(Island::Inner);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->Equals(*mark, 0));
}

TEST(CommonLineCutTest, SharedArcBecomesOneArcIsland)
{
    // A bulges to the right on a circle about (20, 20); B's left side follows
    // the same circle one gap further out.
    const double r = std::sqrt(800.0), s = (r + 4) / std::sqrt(2.0);
    Island* a = new Island(Island::Outer);
    Section* as = new Section(u"CT1", 1);
    as->InsertElement(new LineDef(0, 0, 0, 40, 0));
    as->InsertElement(new LineDef(0, 40, 40, 40, 0));
    as->InsertElement(new ArcDef(20, 20, r, 45, 315, 1));
    as->InsertElement(new LineDef(40, 0, 0, 0, 0));
    a->InsertSection(as);
    Island* b = new Island(Island::Outer);
    Section* bs = new Section(u"CT1", 1);
    bs->InsertElement(new LineDef(20 + s, 20 + s, 80, 20 + s, 0));
    bs->InsertElement(new LineDef(80, 20 + s, 80, 20 - s, 0));
    bs->InsertElement(new LineDef(80, 20 - s, 20 + s, 20 - s, 0));
    bs->InsertElement(new ArcDef(20, 20, r + 4, 315, 45, 0));
    b->InsertSection(bs);

    Sheet sheet;
    sheet.Add(a);
    sheet.Add(b);
    ASSERT_EQ(1, sheet.Run());
    ASSERT_EQ(1, sheet.CountKind(Island::Central));
    Island* line = sheet.First(Island::Central);
    ASSERT_EQ(1, line->SectionAt(0)->Count());
    Def* shared = line->SectionAt(0)->ElementAt(0);
    ASSERT_EQ(Def::KindArc, shared->kind);
    EXPECT_NEAR(0, shared->Centre().DistanceTo(Point2D(20, 20)), 1e-6);
    EXPECT_NEAR(r + 2, static_cast<ArcDef*>(shared)->radius, 1e-6);

    // A's own arc is gone from the remaining outline.
    ASSERT_EQ(1, sheet.CountKind(Island::Outer));
    Island* outline = sheet.First(Island::Outer);
    for (int32_t i = 0; i < outline->Count(); ++i)
        for (int32_t e = 0; e < outline->SectionAt(i)->Count(); ++e) {
            Def* d = outline->SectionAt(i)->ElementAt(e);
            if (d->kind == Def::KindArc) {
                EXPECT_GT(std::fabs(static_cast<ArcDef*>(d)->radius - r), 1);
            }
        }
}

namespace {

int32_t CountElements(const DynPtrArray<Island>& islands, int32_t kind)
{
    int32_t n = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        for (int32_t s = 0; s < island->Count(); ++s)
            for (int32_t e = 0; e < island->SectionAt(s)->Count(); ++e)
                n += island->SectionAt(s)->ElementAt(e)->kind == kind;
    }
    return n;
}

// A disc and a block whose left side is hollowed out round it, one gap away.
Island* Disc(double r)
{
    Island* disc = new Island(Island::Outer);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new CircleDef(0, 0, r, 180, 1));
    disc->InsertSection(s);
    return disc;
}

Island* HollowedBlock(double r)
{
    Island* block = new Island(Island::Outer);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 30, 60, 30, 0));
    s->InsertElement(new LineDef(60, 30, 60, -30, 0));
    s->InsertElement(new LineDef(60, -30, 0, -30, 0));
    s->InsertElement(new LineDef(0, -30, 0, -r, 0));
    s->InsertElement(new ArcDef(0, 0, r, 270, 90, 0));
    s->InsertElement(new LineDef(0, r, 0, 30, 0));
    block->InsertSection(s);
    return block;
}

} // namespace

TEST(CommonLineCutTest, DiscInAHollowSharesOneArc)
{
    // Either island may come first: the circle is opened at the shared arc.
    for (int32_t discFirst = 0; discFirst < 2; ++discFirst) {
        Sheet sheet;
        if (discFirst)
            sheet.Add(Disc(20));
        sheet.Add(HollowedBlock(24));
        if (!discFirst)
            sheet.Add(Disc(20));
        ASSERT_EQ(1, sheet.Run()) << discFirst;
        ASSERT_EQ(1, sheet.CountKind(Island::Central)) << discFirst;
        Island* line = sheet.First(Island::Central);
        ASSERT_EQ(1, line->SectionAt(0)->Count());
        Def* shared = line->SectionAt(0)->ElementAt(0);
        ASSERT_EQ(Def::KindArc, shared->kind);
        EXPECT_NEAR(22, static_cast<ArcDef*>(shared)->radius, 1e-6);
        EXPECT_GT(static_cast<ArcDef*>(shared)->Sweep(), 170);

        // The rest of the disc joins the block's outline; no whole circle is
        // left to cut and nothing of the disc is lost.
        EXPECT_EQ(0, CountElements(sheet.output, Def::KindCircle)) << discFirst;
        ASSERT_EQ(1, sheet.CountKind(Island::Outer)) << discFirst;
        Island* outline = sheet.First(Island::Outer);
        Box2D bounds;
        outline->ClearBoxCache(1);
        outline->GetBounds(bounds, 172);
        EXPECT_NEAR(-20, bounds.MinX(), 1e-6);
        EXPECT_NEAR(60, bounds.MaxX(), 1e-6);
    }
}

TEST(CommonLineCutTest, CutOrderFollowsTheParts)
{
    // Two copies of P1 (with holes) and two of P2 (without), each pair
    // sharing an edge, handed over part by part.
    struct Placed { double x; const char16_t* name; bool hole; };
    const Placed placed[] = {{0, u"P1", true}, {54, u"P1", true}, {200, u"P2", false},
                             {254, u"P2", false}};
    Sheet sheet;
    for (const Placed& p : placed) {
        if (p.hole) {
            sheet.Add(SquareHole(p.x + 20, 10, 3));
            sheet.cutter.partNames.InsertAt(new VokText(p.name), -1);
        }
        sheet.Add(Rectangle(Island::Outer, p.x, 0, p.x + 50, 30));
        sheet.cutter.partNames.InsertAt(new VokText(p.name), -1);
    }
    ASSERT_EQ(1, sheet.Run());

    // Each common line goes with its part: all of P1, then all of P2, the
    // holes before the cuts that free them.
    struct Expected { int32_t kind; bool left; };
    const Expected expected[] = {{Island::Inner, true},   {Island::Inner, true},
                                 {Island::Central, true}, {Island::Outer, true},
                                 {Island::Central, false}, {Island::Outer, false}};
    ASSERT_EQ(6, sheet.output.Count());
    for (int32_t i = 0; i < 6; ++i) {
        Island* island = sheet.output.Items()[i];
        Box2D bounds;
        island->ClearBoxCache(1);
        island->GetBounds(bounds, 172);
        EXPECT_EQ(expected[i].left, bounds.MaxX() < 150) << i;
        EXPECT_EQ(expected[i].kind, island->cutSide) << i;
        DynPtrArray<VokText> names(true);
        EXPECT_EQ(1, sheet.cutter.PartNamesOf(*island, names)) << i;
    }

    // A common line between different parts names both: one order for all,
    // the common lines before the outlines.
    Sheet mixed;
    for (const Placed& p : placed) {
        mixed.Add(Rectangle(Island::Outer, p.x, 0, p.x + 50, 30));
        mixed.cutter.partNames.InsertAt(new VokText(p.x == 54 ? u"P3" : p.name), -1);
    }
    ASSERT_EQ(1, mixed.Run());
    ASSERT_EQ(4, mixed.output.Count());
    EXPECT_EQ(Island::Central, mixed.output.Items()[0]->cutSide);
    EXPECT_EQ(Island::Central, mixed.output.Items()[1]->cutSide);
    int32_t twoNames = 0;
    for (int32_t i = 0; i < 4; ++i) {
        DynPtrArray<VokText> names(true);
        twoNames += mixed.cutter.PartNamesOf(*mixed.output.Items()[i], names) == 2;
    }
    EXPECT_EQ(2, twoNames);     // the line and outline shared by P1 and P3
}

TEST(CommonLineCutTest, ProgressStagesAreClosedOnEveryPath)
{
    struct Counting : ProgressMonitor {
        int32_t steps = 0, begun = 0;
        void BeginStage(int32_t n) override { ++begun; ProgressMonitor::BeginStage(n); }
        void Step() override { ++steps; }
    };
    const double secondX[2] = {54, 80};     // sharing an edge; apart
    for (double x : secondX) {
        Sheet sheet;
        sheet.Add(Rectangle(Island::Outer, 0, 0, 50, 30));
        sheet.Add(Rectangle(Island::Outer, x, 0, x + 50, 30));
        Counting bar;
        sheet.cutter.Run(sheet.islands, sheet.output, &bar);
        EXPECT_EQ(1, bar.begun) << x;
        EXPECT_EQ(0, bar.stageDepth) << x;
        EXPECT_EQ(x == 54 ? 5 : 1, bar.steps) << x;     // apart: stops after the search
    }
}
