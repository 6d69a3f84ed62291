/*
 * Exercises bend records and the moving, adding, deleting and cambering of flat parts by calling a
 * ProbeStraight directly on parts built by hand. BandPart builds the rectangle used as input, four
 * lines in one section of one island, and FirstSection reaches back into that section to read the
 * result. The first test runs its steps in sequence on one probe, so the part that was bent and
 * moved is the one later added to the list and deleted. The second test builds a new band for each
 * camber call, because CamberPart changes the part it is given.
 */
#include "testing/VokTest.h"

#include <cmath>

#include "core/Point2D.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/BendInfo.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// A band of lines, width x height, anticlockwise from the origin.
Part* BandPart(double width, double height)
{
    Part* part = new Part();
    Island* island = new Island(Island::Outer);
    Section* section = new Section(u"CT1", 1);
    section->InsertElement(new LineDef(0, 0, width, 0, 0));
    section->InsertElement(new LineDef(width, 0, width, height, 0));
    section->InsertElement(new LineDef(width, height, 0, height, 0));
    section->InsertElement(new LineDef(0, height, 0, 0, 0));
    island->InsertSection(section);
    part->InsertIsland(island);
    return part;
}

Section* FirstSection(Part* part)
{
    return part->IslandAt(0)->SectionAt(0);
}

}  // namespace

TEST(PatternDevPartOpsTest, BendsMovesAndDeletion)
{
    ProbeStraight p(1);
    DynArray<double> angles;
    for (double v : {90.0, 180.0, 200.0})
        angles.InsertAt(v, -1);
    // The -1 ends the list. 0, 1 and 2 pick entries of angles, and 7 lies past its three entries.
    const int32_t indexes[] = {0, 1, 2, 7, -1};
    p.AddBendsFromAngles(angles, indexes, 1);  // no part: nothing
    Part* part = BandPart(100, 50);
    p.currentPart = part;
    p.AddBendsFromAngles(angles, indexes, 1);
    ASSERT_NE(nullptr, part->bendingInfo);
    ASSERT_EQ(4, part->bendingInfo->bends.Count());
    // The stored angle is 180 less the entry read: 180 - 90 = 90, 180 - 180 = 0, 180 - 200 = -20,
    // and 180 - 0 = 180 for the index out of range.
    const double expected[4] = {90, 0, -20, 180};  // index 7 reads 0
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(expected[i], part->bendingInfo->bends.At(i)->angle) << i;

    p.MoveCurrentPart(Point2D(0, 0));
    EXPECT_DOUBLE_EQ(0, FirstSection(part)->ElementAt(0)->StartPoint().X());
    p.MoveCurrentPart(Point2D(5, -2));
    EXPECT_DOUBLE_EQ(5, FirstSection(part)->ElementAt(0)->StartPoint().X());
    EXPECT_DOUBLE_EQ(-2, FirstSection(part)->ElementAt(0)->StartPoint().Y());

    p.currentPart = nullptr;
    p.AddPart(part);
    p.AddPart(BandPart(10, 10));
    p.DeletePart(5);
    p.DeletePart(-1);
    EXPECT_EQ(2, p.parts->Count());
    p.DeletePart(0);
    ASSERT_EQ(1, p.parts->Count());
    // Only the address is compared; part must not be read once DeletePart(0) has taken it off the
    // list.
    EXPECT_NE(part, p.parts->At(0));
}

TEST(PatternDevPartOpsTest, CamberPart)
{
    ProbeStraight p(1);
    // Width 1000 and camber 100: radius 1300 about (500, -1200).
    Part* part = BandPart(1000, 50);
    // The radius follows from chord and rise: (500 * 500 + 100 * 100) / (2 * 100) = 1300, and the
    // centre lies at 100 - 1300 = -1200. The lower edge goes onto that circle, the upper one onto
    // 1300 + 50 = 1350.
    p.CamberPart(part, 1000, 50, 100, 100, 1, -1);
    Section* section = FirstSection(part);
    // With a piece length of 100 the two edges of 1000 give 20 pieces, and the short ends add
    // theirs.
    ASSERT_GT(section->Count(), 20);
    bool sawMiddle = false;
    for (int32_t i = 0; i < section->Count(); ++i) {
        const Point2D a = section->ElementAt(i)->StartPoint();
        const double r = std::hypot(a.X() - 500, a.Y() + 1200);
        EXPECT_TRUE(std::fabs(r - 1300) < 1e-6 || std::fabs(r - 1350) < 1e-6) << i << " " << r;
        if (std::fabs(a.X() - 500) < 1e-6 && std::fabs(a.Y() - 100) < 1e-6)
            sawMiddle = true;
        // The chain stays closed.
        const Point2D b = section->ElementAt((i + 1) % section->Count())->StartPoint();
        EXPECT_NEAR(0, section->ElementAt(i)->EndPoint().DistanceTo(b), 1e-9) << i;
    }
    EXPECT_TRUE(sawMiddle);
    // The ends of the chord stay where they were.
    EXPECT_NEAR(0, section->ElementAt(0)->StartPoint().DistanceTo(Point2D(0, 0)), 1e-9);
    delete part;

    // No camber, no width or no height: the part is left as it was; a piece
    // length of 0 keeps the elements whole instead of never finishing.
    for (double camber : {0.0, 100.0}) {
        part = BandPart(1000, 50);
        // Each pass has one zero measure: camber 0 goes with width 1000, and camber 100 with width
        // 0.
        p.CamberPart(part, camber == 0 ? 1000 : 0, 50, camber, 100, 1, -1);
        EXPECT_EQ(4, FirstSection(part)->Count());
        EXPECT_DOUBLE_EQ(1000, FirstSection(part)->ElementAt(0)->EndPoint().X());
        delete part;
    }
    part = BandPart(1000, 50);
    p.CamberPart(part, 1000, 50, 100, 0, 1, -1);
    EXPECT_EQ(4, FirstSection(part)->Count());
    // Element 2 starts at the upper right corner, (1000, 50) before the camber, so it must land on
    // the outer circle even though no line was cut.
    const Point2D top = FirstSection(part)->ElementAt(2)->StartPoint();
    EXPECT_NEAR(1350, std::hypot(top.X() - 500, top.Y() + 1200), 1e-6);
    delete part;

    // An arc in the band is cut into chords that follow the camber too.
    part = BandPart(1000, 50);
    Section* arcs = new Section(u"CT1", 1);
    // Half a circle of radius 10 is about 31.4 long, so pieces of 5 give more than four chords.
    arcs->InsertElement(new ArcDef(500, 25, 10, 0, 180, 0));
    Island* hole = new Island(Island::Inner);
    hole->InsertSection(arcs);
    part->InsertIsland(hole);
    p.CamberPart(part, 1000, 50, 100, 5, 1, 0);
    EXPECT_EQ(4, FirstSection(part)->Count());  // island 0 skipped
    ASSERT_GT(arcs->Count(), 4);
    for (int32_t i = 0; i < arcs->Count(); ++i)
        EXPECT_EQ(Def::KindLine, arcs->ElementAt(i)->kind);
    delete part;
}
