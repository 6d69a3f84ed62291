/*
 * Exercises the operations that rearrange what a Part holds: replacing elements by simpler ones,
 * giving texts islands of their own, splitting a Part per outline, moving open islands to the end,
 * and sorting whole Parts into bands. The work happens in place, so each test builds its Parts by
 * hand, runs the operation and reads the same containers again; a split also fills a second array.
 * Many checks compare pointers, which shows that an island or element was moved and not rebuilt.
 */
#include "testing/VokTest.h"

#include <memory>
#include <vector>

#include "core/VokText.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/elements/TextDef.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

// Appends an island with a single section that holds the elements in the order given. The returned
// pointer is the very object the part now holds, so tests can use it for identity checks after the
// restructuring.
Island* OneSection(Part& part, std::initializer_list<Def*> elements, int32_t side = Island::Central)
{
    Island* island = new Island(side);
    Section* s = new Section(u"CT1", 1);
    for (Def* d : elements)
        s->InsertElement(d);
    island->InsertSection(s);
    part.InsertIsland(island);
    return island;
}

// The side is 10 and (x, y) becomes the minimum corner, so the band test can recognise a square by
// MinX and MinY alone.
Part* Square(double x, double y)
{
    Part* part = new Part();
    part->InsertIsland(flattest::Rectangle(Island::Outer, x, y, x + 10, y + 10));
    return part;
}

} // namespace

TEST(PartRestructuringTest, ConvertElementsReplacesAllButTheKeptKinds)
{
    Part part;
    LineDef* line = new LineDef(0, 0, 10, 0, 0);
    ArcDef* arc = new ArcDef(0, 0, 10, 0, 90, 0);
    Island* island = OneSection(part, {line, arc, new EllipseDef(50, 0, 8, 4, 0, 0, 0)});
    IslandBuilder builder(&part);

    // Lines are not in this list and still survive: with arcs and ellipses kept there is nothing
    // to replace, so the call returns 0 and the section keeps its 3 elements.
    DynArray<int32_t> keepBoth;
    keepBoth.InsertAt(Def::KindArc, -1);
    keepBoth.InsertAt(Def::KindEllipse, -1);
    EXPECT_EQ(0, builder.ConvertElements(&keepBoth));
    EXPECT_EQ(3, island->SectionAt(0)->Count());

    // A null list differs from an empty one: the line and the arc stay as the same objects and
    // just the ellipse is replaced, which the return value 1 reports.
    EXPECT_EQ(1, builder.ConvertElements(nullptr));
    Section* s = island->SectionAt(0);
    // More than 3 means that the ellipse became at least two arcs behind the untouched line and
    // arc, which is why the loop below starts at index 2.
    ASSERT_GT(s->Count(), 3);
    EXPECT_EQ(line, s->ElementAt(0));
    EXPECT_EQ(arc, s->ElementAt(1));
    for (int32_t i = 2; i < s->Count(); ++i)
        EXPECT_EQ(Def::KindArc, s->ElementAt(i)->kind) << i;

    // Nothing kept: a quarter arc cannot be made simpler and stays, once.
    DynArray<int32_t> none;
    Part quarter;
    Island* q = OneSection(quarter, {new ArcDef(0, 0, 10, 0, 90, 0)});
    IslandBuilder other(&quarter);
    // The arc is not in the list, yet the result is 0: an arc left as it was does not count as a
    // change.
    EXPECT_EQ(0, other.ConvertElements(&none));
    EXPECT_EQ(1, q->SectionAt(0)->Count());
}

TEST(PartRestructuringTest, TextElementsGetIslandsOfTheirOwnInFront)
{
    Part part;
    TextDef* text = new TextDef(VokText(u"A1"), 0, 0, 5, 0, 0, 1, 0);
    LineDef* line = new LineDef(0, 0, 10, 0, 0);
    OneSection(part, {text, line}, Island::Outer);
    TextDef* alone = new TextDef(VokText(u"B"), 20, 0, 5, 0, 0, 1, 0);
    OneSection(part, {alone});
    // Two islands become three. The mixed one is divided, its text ending up directly before the
    // line and keeping the Outer side; the island that holds nothing but text is not divided and
    // just moves from index 1 to 2.
    IslandBuilder::SeparateTextIslands(part);
    ASSERT_EQ(3, part.Count());
    EXPECT_EQ(text, part.IslandAt(0)->SectionAt(0)->ElementAt(0));
    EXPECT_EQ(Island::Outer, part.IslandAt(0)->cutSide);
    EXPECT_EQ(line, part.IslandAt(1)->SectionAt(0)->ElementAt(0));
    EXPECT_EQ(1, part.IslandAt(1)->SectionAt(0)->Count());
    EXPECT_EQ(alone, part.IslandAt(2)->SectionAt(0)->ElementAt(0));
    EXPECT_EQ(1, part.IslandAt(2)->Count());
}

TEST(PartRestructuringTest, SplitByOuterIslandsGivesOnePartPerOutline)
{
    {
        // One outline with two holes stays as it is, smallest first.
        Part part;
        part.InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 100, 100));
        part.InsertIsland(flattest::Rectangle(Island::Inner, 10, 10, 40, 40));
        part.InsertIsland(flattest::Rectangle(Island::Inner, 50, 50, 60, 60));
        DynPtrArray<Part> out(true);
        EXPECT_EQ(1, IslandBuilder::SplitByOuterIslands(part, out));
        EXPECT_EQ(0, out.Count());
        ASSERT_EQ(3, part.Count());
        // Holes have negative area, hence the magnitudes: 10 x 10 gives 100, then 30 x 30 gives
        // 900, and the outline with 10000 comes last.
        EXPECT_EQ(100, std::fabs(part.IslandAt(0)->GetArea()));
        EXPECT_EQ(900, std::fabs(part.IslandAt(1)->GetArea()));
        EXPECT_EQ(Island::Outer, part.IslandAt(2)->cutSide);
    }
    {
        // Two outlines with a hole each; a loose line lies outside both.
        Part part;
        Island* big = flattest::Rectangle(Island::Outer, 0, 0, 100, 100);
        Island* bigHole = flattest::Rectangle(Island::Inner, 10, 10, 20, 20);
        Island* small = flattest::Rectangle(Island::Outer, 200, 0, 250, 50);
        Island* smallHole = flattest::Rectangle(Island::Inner, 210, 10, 220, 20);
        // The insertion order mixes the two groups, so holes can be matched by position only: the
        // one at 210..220 lies within the outline spanning 200..250, not within 0..100.
        part.InsertIsland(big);
        part.InsertIsland(smallHole);
        part.InsertIsland(small);
        part.InsertIsland(bigHole);
        Island* line = OneSection(part, {new LineDef(300, 0, 310, 0, 0)}, Island::Outer);
        DynPtrArray<Part> out(true);
        EXPECT_EQ(1, IslandBuilder::SplitByOuterIslands(part, out));
        // The 50 x 50 outline comes out before the 100 x 100 one, and in each Part the hole
        // precedes its outline.
        ASSERT_EQ(2, out.Count());
        ASSERT_EQ(2, out.At(0)->Count());
        EXPECT_EQ(smallHole, out.At(0)->IslandAt(0));
        EXPECT_EQ(small, out.At(0)->IslandAt(1));
        ASSERT_EQ(2, out.At(1)->Count());
        EXPECT_EQ(bigHole, out.At(1)->IslandAt(0));
        EXPECT_EQ(big, out.At(1)->IslandAt(1));
        // The loose line stays behind, open and central.
        ASSERT_EQ(1, part.Count());
        EXPECT_EQ(line, part.IslandAt(0));
        // The line went in as Outer, so the split itself has changed its side.
        EXPECT_EQ(Island::Central, line->cutSide);
    }
}

TEST(PartRestructuringTest, OpenIslandsGoLastInReverseOfTheirOrder)
{
    Part part;
    Island* openA = OneSection(part, {new LineDef(0, 50, 10, 50, 0)});
    part.InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 10, 10));
    Island* openB = OneSection(part, {new LineDef(20, 50, 30, 50, 0)});
    part.InsertIsland(flattest::Rectangle(Island::Outer, 20, 0, 30, 10));
    IslandBuilder builder(&part);
    // With Def::NoValue for both coordinates the open islands are simply reversed: A, closed, B,
    // closed turns into closed, closed, B, A.
    EXPECT_EQ(1, builder.ReorderOpenIslands(Point2D(Def::NoValue, Def::NoValue)));
    ASSERT_EQ(4, part.Count());
    EXPECT_TRUE(part.IslandAt(0)->IsClosed(0));
    EXPECT_TRUE(part.IslandAt(1)->IsClosed(0));
    EXPECT_EQ(openB, part.IslandAt(2));
    EXPECT_EQ(openA, part.IslandAt(3));
}

// Many open islands among closed ones: every open one goes last, in reverse
// of the order it had.
TEST(PartRestructuringTest, ManyOpenIslandsGoLastInReverse)
{
    Part part;
    std::vector<Island*> open;
    for (int i = 0; i < 300; ++i) {
        // Indices 1, 5, 9 and so on are closed, 75 of the 300, which leaves runs of up to three
        // open islands between them.
        if (i % 4 == 1)
            part.InsertIsland(flattest::Rectangle(Island::Outer, i * 20.0, 0, i * 20.0 + 10, 10));
        else
            open.push_back(OneSection(part, {new LineDef(i * 20.0, 50, i * 20.0 + 10, 50, 0)}));
    }
    IslandBuilder builder(&part);
    EXPECT_EQ(1, builder.ReorderOpenIslands(Point2D(Def::NoValue, Def::NoValue)));
    ASSERT_EQ(300, part.Count());
    const int32_t closed = 300 - static_cast<int32_t>(open.size());
    for (int32_t i = 0; i < closed; ++i)
        EXPECT_TRUE(part.IslandAt(i)->IsClosed(0));
    // With 225 open islands, open[224] is expected at index 75 and open[0] at 299. ASSERT ends the
    // test at the first mismatch instead of reporting every later one too.
    for (size_t k = 0; k < open.size(); ++k)
        ASSERT_EQ(open[open.size() - 1 - k], part.IslandAt(closed + static_cast<int32_t>(k)));
}

TEST(PartRestructuringTest, PartsAreOrderedInAlternatingBands)
{
    // Six squares in two rows of three, listed out of order.
    const double at[6][2] = {{20, 20}, {0, 0}, {40, 20}, {20, 0}, {0, 20}, {40, 0}};
    struct Case { int32_t corner, direction; double want[6][2]; } cases[] = {
        // bands along x, the second running back
        {0, 1, {{0, 0}, {20, 0}, {40, 0}, {40, 20}, {20, 20}, {0, 20}}},
        // bands along y (columns), alternating up and down
        {0, 0, {{0, 0}, {0, 20}, {20, 20}, {20, 0}, {40, 0}, {40, 20}}},
        // from the maximum corner
        {3, 1, {{40, 20}, {20, 20}, {0, 20}, {0, 0}, {20, 0}, {40, 0}}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh array in the same shuffled order, because sorting rearranges the
        // array itself.
        DynPtrArray<Part> parts(true);
        for (const auto& p : at)
            parts.InsertAt(Square(p[0], p[1]), -1);
        // The constructor does the sorting; the object is not consulted afterwards, and the result
        // is read from parts.
        PartSortOrder order(&parts, c.corner, c.direction);
        for (int32_t i = 0; i < 6; ++i) {
            Box2D box;
            parts.At(i)->GetBounds(box, 2220);
            EXPECT_NEAR(c.want[i][0], box.MinX(), 1e-9) << c.corner << c.direction << i;
            EXPECT_NEAR(c.want[i][1], box.MinY(), 1e-9) << c.corner << c.direction << i;
        }
    }
    // One Part: nothing to sort.
    DynPtrArray<Part> one(true);
    one.InsertAt(Square(0, 0), -1);
    PartSortOrder single(&one, 0, 1);
    EXPECT_EQ(1, single.count);
    EXPECT_EQ(0, single.index.Count());
}
