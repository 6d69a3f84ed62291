#include "testing/VokTest.h"

#include <cmath>
#include <vector>

#include "patterns/model3d/Pattern3D.h"
#include "patterns/model3d/RoundPointedHandleElement.h"
#include "patterns/tests/ProbePattern.h"

// The knob stands along +Y from the position (its y taken as a size), on
// its shaft; each of its points keeps two vertices on the circle and pulls
// the rest of its group a quarter of the way in.
TEST(RoundPointedHandle, KnobPointsShaftAndPlace)
{
    struct Case
    {
        const char* what;
        double shaftDiameter;
        double y;
        int32_t points;
    };
    const Case cases[] = {
        {"six points on a shaft", 10, 100, 6},
        {"no shaft, position below the axis", 0, -100, 5},
        {"eleven points", 10, 0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeStraight owner{1};
        Pattern3D model(&owner);
        RoundPointedHandleElement knob(&owner, 40, c.shaftDiameter, 10, 5, c.points);
        knob.Build3D(&model, Point3D(50, c.y, 20), 0, 0, 0, 0, 0, 1);
        ASSERT_GT(model.Faces().Count(), 0);
        Point3D min, max, centre;
        model.GetBounds(min, max, centre, nullptr);
        const double base = std::fabs(c.y);
        EXPECT_NEAR(c.shaftDiameter > 0 ? base : base + 5, min.y, 1e-6);
        EXPECT_NEAR(base + 15, max.y, 1e-6);
        // Within the knob's circle, reaching it within a facet.
        EXPECT_LE(max.x, 70 + 1e-6);
        EXPECT_GT(max.x, 69);
        EXPECT_LE(max.z, 40 + 1e-6);
        EXPECT_GT(max.z, 39);

        // The distinct corners of the knob's foot ring, by their radius.
        std::vector<Point3D> ring;
        for (int32_t i = 0; i < model.Faces().Count(); ++i)
            for (int32_t k = 0; k < 4; ++k) {
                const Point3D p = model.Faces().Items()[i]->GetCorner(k);
                if (std::fabs(p.y - (base + 5)) > 1e-9)
                    continue;
                const double r = std::hypot(p.x - 50, p.z - 20);
                if (r < 10)  // the shaft's end
                    continue;
                bool seen = false;
                for (const Point3D& q : ring)
                    seen = seen || q.IsNear(p, 1e-6);
                if (!seen)
                    ring.push_back(p);
            }
        int32_t onCircle = 0, pulledIn = 0;
        for (const Point3D& p : ring) {
            const double r = std::hypot(p.x - 50, p.z - 20);
            if (std::fabs(r - 20) < 1e-6)
                ++onCircle;
            else if (std::fabs(r - 15) < 1e-6)
                ++pulledIn;
        }
        const int32_t segments = static_cast<int32_t>(ring.size());
        EXPECT_EQ(0, segments % c.points);
        EXPECT_EQ(2 * c.points, onCircle);
        EXPECT_EQ(segments - 2 * c.points, pulledIn);
    }
}
