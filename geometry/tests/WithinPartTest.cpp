/*
 * Checks the clipping of a line contour to the outline of a part. The work happens in the
 * WithinPart constructor, so the tests build the part, construct the object and then inspect the
 * result. One form replaces the contour inside the part; the other puts the stretches into a list
 * and leaves part and contour unchanged.
 */
#include "testing/VokTest.h"

#include <memory>

#include "geometry/profile/split/WithinPart.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Polyline;
using flattest::Rectangle;

namespace {

// Makes an island with a single open segment worked by the given tool. The caller owns it until it
// is inserted into a part.
Island* Line(double x1, double y1, double x2, double y2, const char16_t* tool)
{
    const double xy[2][2] = {{x1, y1}, {x2, y2}};
    Island* island = new Island(Island::Central);
    island->InsertSection(Polyline(xy, 2, false, tool));
    return island;
}

void ExpectPoint(const Point2D& p, double x, double y)
{
    EXPECT_NEAR(p.X(), x, 1e-6);
    EXPECT_NEAR(p.Y(), y, 1e-6);
}

} // namespace

TEST(WithinPartTest, LineAcrossThePartKeepsTheStretchInside)
{
    std::unique_ptr<Part> part(new Part());
    part->InsertIsland(Rectangle(Island::Outer, 0, 0, 100, 50));
    Island* line = Line(-10, 25, 110, 25, u"MT1");
    part->InsertIsland(line);
    WithinPart clip(*part, line, 0);
    ASSERT_EQ(part->Count(), 2);
    // The stretch takes index 0 and the outline moves to 1. The original line is no longer in the
    // part, so its pointer is not used from here on.
    Island* stretch = part->IslandAt(0);
    Point2D start, end;
    stretch->GetStartPoint(start, SplitPart::FilterPath);
    stretch->GetEndPoint(end, SplitPart::FilterPath);
    // against the line's direction: the first side's cutter runs reversed
    ExpectPoint(start, 100, 25);
    ExpectPoint(end, 0, 25);
    EXPECT_NEAR(stretch->GetLength(SplitPart::FilterPath), 100, 1e-6);
    Box2D outline;
    part->IslandAt(1)->GetBounds(outline, SplitPart::FilterPath);
    EXPECT_TRUE(flattest::SameBox(outline, 0, 0, 100, 50));
}

TEST(WithinPartTest, ContourThatCrossesNoOutlineIsRemovedWholly)
{
    struct Case { double x1, y1, x2, y2; };
    // A line wholly inside is removed just like one outside: without a crossing there is no
    // stretch to keep.
    const Case cases[] = {{200, 10, 300, 10},    // outside
                          {10, 10, 90, 10}};     // inside
    for (const Case& c : cases) {
        std::unique_ptr<Part> part(new Part());
        part->InsertIsland(Rectangle(Island::Outer, 0, 0, 100, 50));
        Island* line = Line(c.x1, c.y1, c.x2, c.y2, u"MT1");
        part->InsertIsland(line);
        WithinPart clip(*part, line, 0);
        EXPECT_EQ(part->Count(), 1);
        EXPECT_EQ(clip.withinIslands.Count(), 0);
    }
}

TEST(WithinPartTest, CutContoursAreLeftAloneUnlessForced)
{
    for (int32_t force : {0, 1}) {
        std::unique_ptr<Part> part(new Part());
        part->InsertIsland(Rectangle(Island::Outer, 0, 0, 100, 50));
        Island* line = Line(-10, 25, 110, 25, u"CT1");
        part->InsertIsland(line);
        WithinPart clip(*part, line, force);
        ASSERT_EQ(part->Count(), 2);
        // Unforced, the CT1 line stays at index 1 with its full length, 110 - (-10) = 120. Forced,
        // the clipped stretch of 100 stands at index 0.
        EXPECT_NEAR(part->IslandAt(force ? 0 : 1)->GetLength(SplitPart::FilterPath),
                    force ? 100 : 120, 1e-6);
    }
}

TEST(WithinPartTest, MarkingOutlineClipsNothingAndTheListFormLeavesThePart)
{
    std::unique_ptr<Part> part(new Part());
    Island* outline = Rectangle(Island::Outer, 0, 0, 100, 50);
    outline->SetOnlyTool(u"MT1");
    part->InsertIsland(outline);
    std::unique_ptr<Island> line(Line(-10, 25, 110, 25, u"MT1"));
    DynPtrArray<Island> list(true);
    WithinPart marking(*part, *line, list);
    EXPECT_EQ(list.Count(), 0);

    // The same outline clips once its tool is BT1. The part still counts only the outline, as the
    // line was never inserted, and the line keeps its length of 120.
    outline->SetOnlyTool(u"BT1");
    WithinPart bt(*part, *line, list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_NEAR(list.Items()[0]->GetLength(SplitPart::FilterPath), 100, 1e-6);
    EXPECT_EQ(part->Count(), 1);
    EXPECT_NEAR(line->GetLength(SplitPart::FilterPath), 120, 1e-6);
}
