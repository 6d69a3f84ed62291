/*
 * Checks how an Island's cutting start can be moved without changing its shape. The tests split a
 * Section at a cursor, move the start to a point, or rotate to an element index, and then compare
 * the first start point, the element count and the total length. The two lowest-level checks,
 * splitting at a corner and inside an element, come first, because a start that falls inside an
 * edge needs such a split. A small machine supplies the tool's kerf width, which decides whether a
 * start close to a corner is moved onto it.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ElementCursor.h"
#include "core/VokMath.h"
#include "geometry/tests/FlatTestParts.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

using flattest::Polyline;
using flattest::Rectangle;

namespace {

int Elements(Island& island)
{
    int n = 0;
    for (int s = 0; s < island.Count(); ++s)
        n += island.SectionAt(s)->Count();
    return n;
}

Point2D FirstStart(Island& island)
{
    Point2D p;
    return island.GetStartPoint(p, 0x2EF);
}

// A machine with a single tool whose kerf width each test picks. Zero keeps the kerf out of the
// result, so the start lands just where the point projects.
struct Machine
{
    Machine(double kerfWidth)
    {
        ToolInfo* tool = machine.AddTool(u"Plasma", u"CT1");
        tool->SetItem(u"TI04", kerfWidth);
    }
    MachineInfo machine;
};

} // namespace

TEST(IslandCutStartTest, SplitAtAnElementStartSplitsOnlyTheSection)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    ElementCursor cursor(0, island.get(), 0);
    cursor.elementIndex = 2;                       // (10,10)-(10,0)
    // The point is already the start of element 2, so no element is cut: elements 0 and 1 stay in
    // Section 0, while 2 and 3 form Section 1, and the cursor follows them to its first element.
    EXPECT_TRUE(island->SplitSectionAt(cursor, Point2D(10, 10), true));
    EXPECT_EQ(4, Elements(*island));
    ASSERT_EQ(2, island->Count());
    EXPECT_EQ(2, island->SectionAt(0)->Count());
    EXPECT_EQ(1, cursor.sectionIndex);
    EXPECT_EQ(0, cursor.elementIndex);
    EXPECT_EQ(u'C', island->SectionAt(1)->ToolName(0).CStr()[0]);

    ElementCursor nowhere(0, nullptr, 0);
    EXPECT_FALSE(island->SplitSectionAt(nowhere, Point2D(0, 0), true));
}

TEST(IslandCutStartTest, SplitInsideAnElementKeepsTheLength)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    ElementCursor cursor(0, island.get(), 0);
    cursor.elementIndex = 1;                       // (0,10)-(10,10)
    // Element 1 becomes (0,10)-(4,10) and (4,10)-(10,10), giving 5 elements of the same 40 in
    // total. With false the cursor stays on the half before the split; the tests passing true find
    // it on the part after.
    EXPECT_TRUE(island->SplitSectionAt(cursor, Point2D(4, 10), false));
    EXPECT_EQ(5, Elements(*island));
    EXPECT_NEAR(40.0, island->GetLength(0x2EF), 1e-9);
    EXPECT_EQ(0, cursor.sectionIndex);
    EXPECT_EQ(1, cursor.elementIndex);
    EXPECT_TRUE(island->SectionAt(0)->ElementAt(1)->EndPoint().Equals(Point2D(4, 10)));
    EXPECT_TRUE(island->SectionAt(1)->ElementAt(0)->StartPoint().Equals(Point2D(4, 10)));
}

TEST(IslandCutStartTest, SplitOnACircleMakesTwoArcs)
{
    std::unique_ptr<Island> hole(flattest::RoundHole(0, 0, 10));
    ElementCursor cursor(0, hole.get(), 0);
    // A circle is a single element, so the cut at (-10, 0) must replace it by two arcs in separate
    // Sections. Together they still measure 2 * pi * 10.
    EXPECT_TRUE(hole->SplitSectionAt(cursor, Point2D(-10, 0), true));
    ASSERT_EQ(2, hole->Count());
    EXPECT_EQ(Def::KindArc, hole->SectionAt(0)->ElementAt(0)->kind);
    EXPECT_EQ(Def::KindArc, hole->SectionAt(1)->ElementAt(0)->kind);
    const double sum = hole->SectionAt(0)->ElementAt(0)->PathLength() +
                       hole->SectionAt(1)->ElementAt(0)->PathLength();
    EXPECT_NEAR(20 * MathPi, sum, 1e-6);
    EXPECT_EQ(1, cursor.sectionIndex);
}

TEST(IslandCutStartTest, StartPointMovesAndTheContourKeepsItsLength)
{
    Machine m(0);
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    // (4, 11) lies 1 above the top edge and is projected onto it at (4, 10). That edge is split
    // there, hence 5 elements.
    EXPECT_TRUE(island->SetStartPoint(Point2D(4, 11), nullptr, false, &m.machine, 0, 0));
    EXPECT_TRUE(FirstStart(*island).Equals(Point2D(4, 10)));
    EXPECT_NEAR(40.0, island->GetLength(0x2EF), 1e-9);
    EXPECT_EQ(5, Elements(*island));
    EXPECT_TRUE(island->IsClosed(1));
    EXPECT_EQ(0, island->startShift);
    EXPECT_EQ(0, island->startSplit);

    Island empty(Island::Outer);
    EXPECT_FALSE(empty.SetStartPoint(Point2D(0, 0), nullptr, false, &m.machine, 0, 0));
}

TEST(IslandCutStartTest, StartNearACornerMovesOntoItWithALeftKerf)
{
    struct Case { int kerf; double x; };
    for (const Case& c : {Case{1, 10}, Case{2, 9.8}}) {
        Machine m(1.0);                            // kerf width 1: offset 0.5
        std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
        island->SectionAt(0)->kerf = c.kerf;
        // The point projects to (9.8, 10), only 0.2 from the corner (10, 10) and so within the 0.5
        // offset. Kerf 1 (Left) pulls the start to x = 10; kerf 2 (Right) leaves it at 9.8.
        EXPECT_TRUE(island->SetStartPoint(Point2D(9.8, 10.5), nullptr, false, &m.machine, 0, 0));
        EXPECT_TRUE(FirstStart(*island).Equals(Point2D(c.x, 10))) << c.kerf;
    }
}

TEST(IslandCutStartTest, RepeatedMovesDoNotPileUpSections)
{
    Machine m(0);
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    EXPECT_TRUE(island->SetStartPoint(Point2D(4, 10), nullptr, true, &m.machine, 0, 0));
    // the split Section joins the one it continues
    const int sections = island->Count();
    EXPECT_EQ(1, sections);
    // Two more moves onto other edges must leave the Section count where the first move left it;
    // the length of 40 shows that no piece got lost or doubled.
    EXPECT_TRUE(island->SetStartPoint(Point2D(10, 3), nullptr, true, &m.machine, 0, 0));
    EXPECT_TRUE(island->SetStartPoint(Point2D(2, 0), nullptr, true, &m.machine, 0, 0));
    EXPECT_EQ(sections, island->Count());
    EXPECT_TRUE(FirstStart(*island).Equals(Point2D(2, 0)));
    EXPECT_NEAR(40.0, island->GetLength(0x2EF), 1e-9);
    EXPECT_TRUE(island->IsClosed(1));
}

TEST(IslandCutStartTest, StartShiftCountsModuloTheElements)
{
    const double five[5][2] = {{0, 0}, {0, 10}, {5, 15}, {10, 10}, {10, 0}};
    Island island(Island::Outer);
    island.InsertSection(Polyline(five, 5, true));
    EXPECT_TRUE(island.SetStartAt(0, 3, true));
    EXPECT_EQ(3, island.startShift);
    EXPECT_TRUE(FirstStart(island).Equals(Point2D(10, 10)));
    // The index counts from the current start, so the shifts add up: (3 + 3) mod 5 = 1, which is
    // the drawn corner (0, 10).
    EXPECT_TRUE(island.SetStartAt(0, 3, true));
    EXPECT_EQ(1, island.startShift);
    EXPECT_TRUE(FirstStart(island).Equals(Point2D(0, 10)));
    EXPECT_EQ(5, Elements(island));
    EXPECT_FALSE(island.SetStartAt(0, 9, true));
}

TEST(IslandCutStartTest, OpenContourStartsOnlyAtAnEnd)
{
    const double chain[5][2] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}};
    Island island(Island::Central);
    island.InsertSection(Polyline(chain, 5, false));
    // Rotating an open chain would break its path, so the start goes to one of its ends. Of the
    // four lines, index 1 keeps (0, 0), while index 2 turns the chain round to start at (40, 0).
    EXPECT_TRUE(island.SetStartAt(0, 1, true));
    EXPECT_TRUE(FirstStart(island).Equals(Point2D(0, 0)));
    EXPECT_TRUE(island.SetStartAt(0, 2, true));
    EXPECT_TRUE(FirstStart(island).Equals(Point2D(40, 0)));
    EXPECT_EQ(3, island.startShift);

    // a Central start point at the far end reverses the chain back
    Machine m(0);
    EXPECT_TRUE(island.SetStartPoint(Point2D(1, 0), nullptr, true, &m.machine, 0, 0));
    EXPECT_TRUE(FirstStart(island).Equals(Point2D(0, 0)));
    EXPECT_EQ(0, island.startShift);
}
