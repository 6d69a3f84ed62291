#include "testing/VokTest.h"

#include <memory>

#include "geometry/elements/LineDef.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::PlateWithHoles;
using flattest::SameBox;

TEST(PartGrowTest, GrowsTheCutBoundsAboutTheirCentre)
{
    // The plate is 200 x 100 from the origin; its square hole spans x 50-100.
    struct Case
    {
        double a, b;
        bool grown;
        double x0, y0, x1, y1;
        double holeX0;
    };
    const Case cases[] = {
        {25, 25, true, -12.5, -12.5, 212.5, 112.5, 100 - 50 * 225.0 / 200},
        {-25, -10, true, 12.5, 5, 187.5, 95, 100 - 50 * 175.0 / 200},
        {0, 50, true, 0, -25, 200, 125, 50},
        {0, 0, true, 0, 0, 200, 100, 50},
        {-200, 0, false, 0, 0, 200, 100, 50},
        {10, -150, false, 0, 0, 200, 100, 50},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Part> part(PlateWithHoles());
        const double areaBefore = part->GetArea();
        EXPECT_EQ(c.grown, part->Grow(c.a, c.b)) << c.a << " " << c.b;
        Box2D after;
        part->GetBounds(after, Part::CutProfile);
        EXPECT_TRUE(SameBox(after, c.x0, c.y0, c.x1, c.y1)) << c.a << " " << c.b;
        Box2D hole;
        part->IslandAt(1)->GetBounds(hole, Part::CutProfile, 0, 0);
        EXPECT_NEAR(c.holeX0, hole.MinX(), 1e-9) << c.a << " " << c.b;
        // No stale area is left behind.
        if (c.a != 0 || c.b != 0) {
            EXPECT_EQ(c.grown, part->GetArea() != areaBefore) << c.a << " " << c.b;
        }
    }
}

TEST(PartGrowTest, AFlatOutlineGrowsOnlyAlongItself)
{
    std::unique_ptr<Part> part(new Part());
    Island* island = new Island(Island::Outer);
    Section* s = new Section(u"CT1", 0);
    s->InsertElement(new LineDef(0, 0, 100, 0, 0));
    island->InsertSection(s);
    part->InsertIsland(island);

    EXPECT_FALSE(part->Grow(0, 10));
    EXPECT_TRUE(part->Grow(20, 0));
    Box2D b;
    part->GetBounds(b, Part::CutProfile);
    EXPECT_TRUE(SameBox(b, -10, 0, 110, 0));

    std::unique_ptr<Part> empty(new Part());
    EXPECT_FALSE(empty->Grow(5, 5));
}
