/*
 * Checks the copying of contour ranges between islands, the splitting of an island at its gaps,
 * the search for an element's island and the measuring of path lengths. The tests build small
 * islands from lines and arcs, run one operation and compare element counts and end points.
 * Copying also tidies: neighbouring lines or arcs that continue each other become one element, and
 * sections with equal settings become one section. Expected counts therefore depend on the
 * directions and settings of the input as well as on its size.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>

#include "core/DynPtrArray.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/profile/split/RangeCopyState.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

// Sums over the sections, so the result does not depend on how a copy spread its elements among
// them. Each index must hold a section, as there is no null check.
int32_t CountElements(Island& island)
{
    int32_t n = 0;
    for (int32_t s = 0; s < island.Count(); ++s)
        n += island.SectionAt(s)->Count();
    return n;
}

Def* ElementAt(Island& island, int32_t section, int32_t element)
{
    return island.SectionAt(section)->ElementAt(element);
}

void ExpectPoint(const Point2D& p, double x, double y)
{
    EXPECT_NEAR(p.X(), x, 1e-6);
    EXPECT_NEAR(p.Y(), y, 1e-6);
}

// Lines from (0,0) in the given directions, each of length 10.
Section* Directions(std::initializer_list<double> angles)
{
    // Every line starts where the previous one ended, and the angles are absolute directions, not
    // turns: 0 and 90 give (0,0), (10,0), (10,10).
    Section* s = new Section(u"CT1", 1);
    double x = 0, y = 0;
    for (double a : angles) {
        const double r = a * M_PI / 180.0;
        const double nx = x + 10 * std::cos(r), ny = y + 10 * std::sin(r);
        s->InsertElement(new LineDef(x, y, nx, ny, 0));
        x = nx;
        y = ny;
    }
    return s;
}

} // namespace

TEST(RangeCopyTest, EqualCursorsCopyWholeContourFromThatElement)
{
    std::unique_ptr<Island> source(flattest::Rectangle(Island::Outer, 0, 0, 100, 50));
    ElementCursor from(0, source.get());
    from.ToFirst();
    from.Next();
    from.Next();
    Island target(Island::Outer);
    RangeCopyState state;
    // Equal cursors could mean an empty range or a full round. CopyRange takes them as the full
    // round, starting at the cursor's element.
    ASSERT_EQ(CopyRange(state, target, from, from), 1);
    ASSERT_EQ(CountElements(target), 4);
    // starts at the third element of the source: (100,50) -> (100,0)
    ExpectPoint(ElementAt(target, 0, 0)->StartPoint(), 100, 50);
    ExpectPoint(ElementAt(target, 0, 3)->EndPoint(), 100, 50);
    EXPECT_EQ(CountElements(*source), 4);     // source untouched
}

TEST(RangeCopyTest, ForwardAndWrappingRanges)
{
    std::unique_ptr<Island> source(flattest::Rectangle(Island::Outer, 0, 0, 100, 50));
    ElementCursor a(0, source.get()), b(0, source.get());
    a.ToFirst();
    b.ToFirst();
    b.Next();
    b.Next();
    b.Next();     // the fourth element
    Island forward(Island::Outer), wrapped(Island::Outer);
    RangeCopyState s1, s2;
    // The end cursor is exclusive: from the first element to the fourth copies three. With the
    // cursors swapped, the range runs over the end of the contour and holds just the fourth, the
    // bottom side.
    CopyRange(s1, forward, a, b);
    EXPECT_EQ(CountElements(forward), 3);
    // from the fourth element round to (not including) the first
    CopyRange(s2, wrapped, b, a);
    ASSERT_EQ(CountElements(wrapped), 1);
    ExpectPoint(ElementAt(wrapped, 0, 0)->StartPoint(), 100, 0);
}

TEST(RangeCopyTest, RangeStartingOnVNotchSkipsIt)
{
    Island source(Island::Central);
    Section* s = new Section(u"CT1", 1);
    Def* notch = new LineDef(0, 0, 0, 5, 0);
    // A line whose kind is overwritten passes for a notch here, so the skipping goes by the kind
    // field and not by the class.
    notch->kind = Def::KindVNotch;
    s->InsertElement(notch);
    s->InsertElement(new LineDef(0, 0, 10, 0, 0));
    s->InsertElement(new LineDef(10, 0, 10, 10, 0));
    source.InsertSection(s);
    ElementCursor from(0, &source), to(0, &source);
    from.ToFirst();
    to.ToLast();
    Island target(Island::Central);
    RangeCopyState state;
    CopyRange(state, target, from, to);
    // The range covers the notch and the first line, since the last element is the exclusive end.
    // Without the notch one line is left.
    ASSERT_EQ(CountElements(target), 1);
    EXPECT_EQ(ElementAt(target, 0, 0)->kind, Def::KindLine);
}

TEST(RangeCopyTest, CursorOnNoElementCopiesNothing)
{
    Island empty(Island::Central);
    ElementCursor from(0, &empty);
    Island target(Island::Central);
    RangeCopyState state;
    // Equal cursors normally mean the whole contour, but on an empty island there is no element to
    // start from. The result is 0 and the target does not even get a section.
    EXPECT_EQ(CopyRange(state, target, from, from), 0);
    EXPECT_EQ(target.Count(), 0);
}

TEST(RangeCopyTest, LinesMergeOnlyWithinAngleTolerance)
{
    // The angles are in degrees, and the limit lies between 0.005 and 0.02.
    struct Case { double second; int merged; } cases[] = {{0.0, 1}, {0.005, 1}, {0.02, 0}, {90, 0}};
    for (const Case& c : cases) {
        Island source(Island::Central);
        source.InsertSection(Directions({0.0, c.second}));
        Island target(Island::Central);
        CopyWholeIsland(target, source);
        EXPECT_EQ(CountElements(target), c.merged ? 1 : 2) << c.second;
        // The merged line must end exactly where the second one did. At 0.005 degrees that point
        // is about 0.0009 off the first line's direction, far more than the 1e-6 that ExpectPoint
        // allows.
        if (c.merged)
            ExpectPoint(ElementAt(target, 0, 0)->EndPoint(), source.SectionAt(0)->ElementAt(1)->EndPoint().X(),
                        source.SectionAt(0)->ElementAt(1)->EndPoint().Y());
    }
}

TEST(RangeCopyTest, ArcsOfOneCircleMergeButNeverCloseIntoACircle)
{
    // two counter-clockwise quarter arcs: one arc of 180 degrees
    Island half(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new ArcDef(0, 0, 10, 0, 90, 0));
    s->InsertElement(new ArcDef(0, 0, 10, 90, 180, 0));
    half.InsertSection(s);
    Island target(Island::Central);
    CopyWholeIsland(target, half);
    ASSERT_EQ(CountElements(target), 1);
    ExpectPoint(ElementAt(target, 0, 0)->EndPoint(), -10, 0);

    // two half arcs that would make a full circle stay two
    Island full(Island::Central);
    Section* f = new Section(u"CT1", 1);
    f->InsertElement(new ArcDef(0, 0, 10, 0, 180, 0));
    f->InsertElement(new ArcDef(0, 0, 10, 180, 360, 0));
    full.InsertSection(f);
    Island target2(Island::Central);
    CopyWholeIsland(target2, full);
    // A merged arc would start and end at the same point, (10, 0), so the two halves are kept
    // apart.
    EXPECT_EQ(CountElements(target2), 2);
}

TEST(RangeCopyTest, StandardSectionsWithSameSettingsShareOneTargetSection)
{
    Island source(Island::Central);
    const double a[3][2] = {{0, 0}, {10, 0}, {10, 10}};
    const double b[3][2] = {{10, 10}, {0, 10}, {0, 20}};
    const double c[2][2] = {{0, 20}, {0, 30}};
    source.InsertSection(flattest::Polyline(a, 3, false));
    source.InsertSection(flattest::Polyline(b, 3, false));
    Section* seam = flattest::Polyline(c, 2, false);
    // This line continues the last line of b straight on, from (0, 20) to (0, 30). The different
    // join kind alone keeps it in a section of its own, so the first target section has 2 + 2 = 4
    // elements.
    seam->joinKind = Section::LongSeam;
    source.InsertSection(seam);
    Island target(Island::Central);
    CopyWholeIsland(target, source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.SectionAt(0)->Count(), 4);
    EXPECT_EQ(target.SectionAt(1)->joinKind, Section::LongSeam);
}

TEST(RangeCopyTest, SplitAtGapsMakesOneContourPerRun)
{
    Island gapped(Island::Inner);
    const double a[3][2] = {{0, 0}, {10, 0}, {10, 10}};
    const double b[3][2] = {{30, 10}, {30, 30}, {0, 30}};
    gapped.InsertSection(flattest::Polyline(a, 3, false));
    gapped.InsertSection(flattest::Polyline(b, 3, false));
    DynPtrArray<Island> list(true);
    // The first run ends at (10, 10) and the second starts at (30, 10), so the contour breaks
    // there. The pieces take over the cut side of the source.
    EXPECT_EQ(SplitAtGaps(gapped, list), 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(CountElements(*list.Items()[0]), 2);
    EXPECT_EQ(CountElements(*list.Items()[1]), 2);
    EXPECT_EQ(list.Items()[1]->cutSide, Island::Inner);
    ExpectPoint(ElementAt(*list.Items()[1], 0, 0)->StartPoint(), 30, 10);

    std::unique_ptr<Island> closed(flattest::Rectangle(Island::Outer, 0, 0, 10, 10));
    // SplitAtGaps appends to the list without clearing it, so the closed rectangle lands at index
    // 2, behind the two earlier runs.
    EXPECT_EQ(SplitAtGaps(*closed, list), 1);
    EXPECT_EQ(CountElements(*list.Items()[2]), 4);

    Island empty(Island::Central);
    EXPECT_EQ(SplitAtGaps(empty, list), 0);
    list.DeleteAll();
}

TEST(RangeCopyTest, FindElementIslandFindsTheSameObject)
{
    std::unique_ptr<Part> part(flattest::PlateWithHoles());
    Def* wanted = part->IslandAt(1)->SectionAt(0)->ElementAt(2);
    // The cursor starts without an island. A successful search sets it to both the island and the
    // element.
    ElementCursor out(0, nullptr);
    ASSERT_EQ(FindElementIsland(wanted, *part, out, 751), 1);
    EXPECT_EQ(out.island, part->IslandAt(1));
    EXPECT_EQ(out.Current(), wanted);
    // This line belongs to no island of the part, so the search has to report 0.
    LineDef stranger(0, 0, 1, 1, 0);
    EXPECT_EQ(FindElementIsland(&stranger, *part, out, 751), 0);
}

TEST(RangeCopyTest, PathLengthsAlongAnIslandAndASection)
{
    std::unique_ptr<Island> island(flattest::Rectangle(Island::Outer, 0, 0, 10, 20));
    const int32_t all = 0;
    // Up the left side, along the top, down the right, back along the bottom.
    struct Case { double x, y, want; } cases[] = {
        {0, 0, 0}, {0, 5, 5}, {5, 20, 25}, {10, 15, 35}, {5, 0, 55}, {-1, 7, 7},
    };
    // The point (10, 15) is 20 up, 10 across and 5 down, which makes 35. The start corner counts
    // as 0 and not as the full 60, and (-1, 7), which lies off the contour, is measured at its
    // nearest point on the left side, 7.
    for (const Case& c : cases) {
        const Point2D p(c.x, c.y);
        EXPECT_NEAR(c.want, island->PathLengthTo(&p, all), 1e-9) << c.x << "," << c.y;
    }
    // A null pointer asks for the whole length, 2 * (10 + 20) = 60, and a point made of NoValue is
    // treated the same way.
    EXPECT_NEAR(60, island->PathLengthTo(nullptr, all), 1e-9);
    const Point2D unset(Def::NoValue, Def::NoValue);
    EXPECT_NEAR(60, island->PathLengthTo(&unset, all), 1e-9);
    Island empty(Island::Outer);
    EXPECT_EQ(0, empty.PathLengthTo(nullptr, all));

    Section* section = island->SectionAt(0);
    // The same point gives the same 35 as on the island, because this one section holds the whole
    // contour.
    EXPECT_NEAR(35, DistanceAlongSection(*section, Point2D(10, 15), 751), 1e-9);
    EXPECT_EQ(4, section->Count());   // measured on a copy
}
