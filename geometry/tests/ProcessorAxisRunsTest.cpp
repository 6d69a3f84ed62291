/*
 * Checks how IslandProcessor::SplitOffAxisParallel cuts a contour into Sections, so that lines
 * parallel to one axis stand in Sections of their own. Each test splits an Island in place and
 * compares the resulting Sections in path order. The last argument picks the axis: 1 finds
 * vertical lines, 0 horizontal ones. A template Section may lend the runs its settings, and null
 * is accepted in its place.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/FlatTestParts.h"

#include <cmath>
#include <memory>

namespace {

// Compares end points and not the kind, so an arc has to be checked by its kind. Null answers
// false, which turns a missing element into a failed check.
bool IsLine(Def* d, double x1, double y1, double x2, double y2)
{
    const double t = 1e-9;
    if (!d)
        return false;
    const Point2D s = d->StartPoint(), e = d->EndPoint();
    return std::fabs(s.X() - x1) < t && std::fabs(s.Y() - y1) < t && std::fabs(e.X() - x2) < t &&
           std::fabs(e.Y() - y2) < t;
}

} // namespace

TEST(ProcessorAxisRunsTest, EachVerticalSideOfARectangleGetsASectionOfItsOwn)
{
    std::unique_ptr<Island> island(flattest::Rectangle(Island::Outer, 0, 0, 100, 50));
    island->SectionAt(0)->kerf = 2;
    Section pattern(u"XY", 0);
    IslandProcessor p;
    // A dx of 0 is not below -1, yet the vertical sides are expected as runs, so a negative
    // tolerance does not act as a literal limit.
    p.SplitOffAxisParallel(island.get(), &pattern, -1, 1);
    ASSERT_EQ(4, island->Count());
    const double sides[4][4] = {{0, 0, 0, 50}, {0, 50, 100, 50}, {100, 50, 100, 0}, {100, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        Section* s = island->SectionAt(i);
        ASSERT_EQ(1, s->Count()) << i;
        EXPECT_TRUE(IsLine(s->ElementAt(0), sides[i][0], sides[i][1], sides[i][2], sides[i][3]))
            << i;
        // the runs take the template's settings, the rest keep their own
        const bool run = i % 2 == 0;
        EXPECT_EQ(run ? u"XY" : u"CT1", s->ToolName(0)) << i;
        EXPECT_EQ(run ? 0 : 2, s->kerf) << i;
    }
}

TEST(ProcessorAxisRunsTest, ARunAtTheEndStaysAtTheEndAndTheToleranceIsStrict)
{
    Island island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(-10, 0.5, 0, 0.5, 0));   // dy 0: moved
    s->InsertElement(new LineDef(0, 0.5, 10, 0, 0));      // dy exactly 0.5: stays
    s->InsertElement(new ArcDef(10, 5, 5, 270, 90, 0));  // to (10, 10)
    s->InsertElement(new LineDef(10, 10, 0, 10, 0));
    s->InsertElement(new LineDef(0, 10, -5, 10, 0));
    island.InsertSection(s);
    IslandProcessor p;
    p.SplitOffAxisParallel(&island, nullptr, 0.5, 0);
    // Section 0 is the moved line, Section 1 the slanted line with the arc, Section 2 both lines
    // at y 10.
    ASSERT_EQ(3, island.Count());
    ASSERT_EQ(1, island.SectionAt(0)->Count());
    EXPECT_TRUE(IsLine(island.SectionAt(0)->ElementAt(0), -10, 0.5, 0, 0.5));
    ASSERT_EQ(2, island.SectionAt(1)->Count());
    EXPECT_EQ(Def::KindArc, island.SectionAt(1)->ElementAt(1)->kind);
    ASSERT_EQ(2, island.SectionAt(2)->Count());
    EXPECT_TRUE(IsLine(island.SectionAt(2)->ElementAt(0), 10, 10, 0, 10));
    EXPECT_TRUE(IsLine(island.SectionAt(2)->ElementAt(1), 0, 10, -5, 10));

    // nothing on the contour: only compacted
    Island empty(Island::Outer);
    empty.InsertSection(new Section(u"CT1", 1));
    p.SplitOffAxisParallel(&empty, nullptr, -1, 1);
    EXPECT_EQ(1, empty.Count());
    p.SplitOffAxisParallel(nullptr, nullptr, -1, 1);
}
