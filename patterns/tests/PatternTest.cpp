/*
 * Checks how a Pattern's pen turns relative moves, a line and an arc into line elements of its
 * current section. The fixture makes its own database the current one, because the shortest line
 * that gets drawn depends on that database's unit system, and gives the pattern a section to draw
 * into. The tests then compare the section's elements and the pen position with worked values.
 */
#include "testing/VokTest.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Section.h"
#include "patterns/base/Pattern.h"

namespace {

class PenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VokDatabase::SetCurrent(&m_database);
        pattern.currentSection = new Section(u"CT1", 0);
    }
    // Clears the static pointer while m_database still exists; members are destroyed after
    // TearDown.
    void TearDown() override { VokDatabase::SetCurrent(nullptr); }

    // The cast is unchecked, so i must name an element known to be a line.
    const LineDef* LineAt(int32_t i) const
    {
        return static_cast<const LineDef*>(pattern.currentSection->ElementAt(i));
    }

    VokDatabase m_database;
    Pattern pattern;
};

void ExpectPoint(const Point2D& p, double x, double y)
{
    EXPECT_NEAR(x, p.X(), 1e-9);
    EXPECT_NEAR(y, p.Y(), 1e-9);
}

} // namespace

TEST_F(PenTest, DrawLineByDrawsMovesAndRefusesTooShortLines)
{
    struct Case { double dx, dy; int32_t force, negDy, negDx, moveOnly; int32_t result;
                  int32_t lines; double endX, endY; };
    const Case cases[] = {
        { 3, 4, 0, 0, 0, 0, 1, 1, 3, 4 },
        { 0.009, 0, 0, 0, 0, 0, 0, 0, 0, 0 },     // metric shortest line is 0.01
        { 0.009, 0, 1, 0, 0, 0, 1, 1, 0.009, 0 }, // forced
        { 3, 4, 0, 1, 1, 0, 1, 1, -3, -4 },       // both components negated
        { 3, 4, 0, 0, 0, 1, 1, 0, 3, 4 },         // move only
    };
    for (const Case& c : cases) {
        pattern.penX = pattern.penY = 0;
        // Pen and section start afresh, so LineAt(0) is this case's own line, measured from (0,
        // 0).
        pattern.currentSection->elements.DeleteAll();
        EXPECT_EQ(c.result, pattern.DrawLineBy(c.dx, c.dy, c.force, c.negDy, c.negDx, 0, c.moveOnly));
        ASSERT_EQ(c.lines, pattern.currentSection->Count());
        EXPECT_NEAR(c.endX, pattern.penX, 1e-12);
        EXPECT_NEAR(c.endY, pattern.penY, 1e-12);
        if (c.lines)
            ExpectPoint(LineAt(0)->EndPoint(), c.endX, c.endY);
    }
    // Imperial: the shortest line is 0.0004.
    m_database.setup.unitSystem = 1;
    // 0.001 is below the metric limit but above the imperial one.
    EXPECT_EQ(1, pattern.DrawLineBy(0.001, 0));
}

TEST_F(PenTest, ElementsTraceIntoThePenScaled)
{
    pattern.penX = 1;
    pattern.penY = 1;
    LineDef line(Point2D(0, 0), Point2D(3, 4));
    line.TraceInto(pattern, nullptr, 2, -1);
    ASSERT_EQ(1, pattern.currentSection->Count());
    // The line is laid from the pen: its end is 1 + 3 * 2 = 7 and 1 + 4 * -1 = -3.
    ExpectPoint(LineAt(0)->StartPoint(), 1, 1);
    ExpectPoint(LineAt(0)->EndPoint(), 7, -3);

    // An arc becomes a chain of chords from its start to its end; the list is
    // not closed back to the start.
    pattern.currentSection->elements.DeleteAll();
    pattern.penX = pattern.penY = 0;
    ArcDef arc(Point2D(10, 0), 10, 0, 90, 0);
    const double step = 10;
    arc.TraceInto(pattern, &step, 1, 1);
    const int32_t n = pattern.currentSection->Count();
    // With a single chord the loop below would compare nothing.
    ASSERT_GE(n, 2);
    for (int32_t i = 1; i < n; ++i)
        ExpectPoint(LineAt(i)->StartPoint(), LineAt(i - 1)->EndPoint().X(),
                    LineAt(i - 1)->EndPoint().Y());
    // The pen began at (0, 0), so it ends at the arc's end minus its start.
    const Point2D move(arc.EndPoint().X() - arc.StartPoint().X(),
                       arc.EndPoint().Y() - arc.StartPoint().Y());
    EXPECT_NEAR(move.X(), pattern.penX, 1e-6);
    EXPECT_NEAR(move.Y(), pattern.penY, 1e-6);
}
