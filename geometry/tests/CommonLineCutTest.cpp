#include <cmath>
#include <memory>

#include "testing/VokTest.h"

#include "core/Box2D.h"
#include "geometry/elements/ArcDef.h"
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
            if (d->kind == Def::KindArc)
                EXPECT_GT(std::fabs(static_cast<ArcDef*>(d)->radius - r), 1);
        }
}
