// The poses between two cameras: straight moves, swings about the closest
// point of the sight lines or half turns, and the up vector turned apart.
#include "testing/VokTest.h"

#include <cmath>

#include "views/glshell/CameraTransition.h"

namespace {

// Checks the poses CameraTransition gives between two cameras, and its two static helpers for
// angles and turns. The tests build a transition from start and end eyes, directions and up
// vectors, ask Interpolate for the pose at a fraction of the way and compare it with one worked
// out by hand. Points are compared within a tolerance, because the turns go through trigonometry.
bool Near(const Point3D& a, const Point3D& b, double t = 1e-9)
{
    return a.IsNear(b, t);
}

const Point3D kUp(0, 0, 1);

TEST(CameraTransitionTest, SameDirectionsMoveInAStraightLine)
{
    const CameraTransition move(10, Point3D(0, 0, 0), Point3D(0, 1, 0), Point3D(10, 0, 4),
                                Point3D(0, 1, 0), kUp, kUp);
    Point3D eye, direction, up;
    move.Interpolate(0.5, eye, direction, up);
    EXPECT_TRUE(Near(Point3D(5, 0, 2), eye));
    EXPECT_TRUE(Near(Point3D(0, 1, 0), direction));
    EXPECT_TRUE(Near(kUp, up));
    // Fractions outside [0, 1] are the ends.
    move.Interpolate(-3, eye, direction, up);
    EXPECT_TRUE(Near(Point3D(0, 0, 0), eye));
    move.Interpolate(7, eye, direction, up);
    EXPECT_TRUE(Near(Point3D(10, 0, 4), eye));
}

TEST(CameraTransitionTest, TheEyeSwingsRoundThePivotOfTheSightLines)
{
    struct Case
    {
        const char* name;
        Point3D toEye, toDirection;
        double t;
        Point3D eye, direction;
    };
    // The sine and cosine of 45 degrees, about 0.7071. In the crossing case the eye goes a quarter
    // turn round the origin from (0, -10, 0) to (10, 0, 0), so half way it is at (7.071, -7.071,
    // 0) and looks back along (-h, h, 0).
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        // Opposite: half a turn about the start's up, round its look-at point.
        {"opposite half way", Point3D(0, 10, 0), Point3D(0, -1, 0), 0.5, Point3D(10, 0, 0),
         Point3D(-1, 0, 0)},
        {"opposite at the end", Point3D(0, 10, 0), Point3D(0, -1, 0), 1, Point3D(0, 10, 0),
         Point3D(0, -1, 0)},
        // Crossing sight lines: round their crossing, the shorter way.
        {"crossing", Point3D(10, 0, 0), Point3D(-1, 0, 0), 0.5, Point3D(10 * h, -10 * h, 0),
         Point3D(-h, h, 0)},
        {"crossing at the start", Point3D(10, 0, 0), Point3D(-1, 0, 0), 0, Point3D(0, -10, 0),
         Point3D(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CameraTransition move(10, Point3D(0, -10, 0), Point3D(0, 1, 0), c.toEye,
                                    c.toDirection, kUp, kUp);
        Point3D eye, direction, up;
        move.Interpolate(c.t, eye, direction, up);
        EXPECT_TRUE(Near(c.eye, eye, 1e-9)) << eye.x << " " << eye.y << " " << eye.z;
        EXPECT_TRUE(Near(c.direction, direction, 1e-9));
        EXPECT_TRUE(Near(kUp, up));
    }
}

TEST(CameraTransitionTest, TheUpVectorTurnsTheShorterWay)
{
    Point3D toUp(0.1, 0, 1);
    // Unit length is needed because the test takes the dot product as a cosine. The whole turn is
    // atan(0.1), about 5.71 degrees, so half way the up vector must lean about 2.86 degrees.
    toUp.Normalise(false);
    const CameraTransition move(10, Point3D(0, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 0),
                                Point3D(0, 1, 0), kUp, toUp);
    Point3D eye, direction, up;
    move.Interpolate(0.5, eye, direction, up);
    const double total = std::acos(toUp.Dot(kUp));
    EXPECT_NEAR(total / 2, std::acos(up.Dot(kUp)), 1e-9);
    move.Interpolate(1, eye, direction, up);
    EXPECT_TRUE(Near(toUp, up));
    // Upside down: half a turn about the sideways axis.
    const CameraTransition flip(10, Point3D(0, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 0),
                                Point3D(0, 1, 0), kUp, Point3D(0, 0, -1));
    flip.Interpolate(0.5, eye, direction, up);
    // Height and length are checked but not the side, so a turn to either side passes.
    EXPECT_NEAR(0.0, up.z, 1e-9);
    EXPECT_NEAR(1.0, up.Length(), 1e-9);
}

TEST(CameraTransitionTest, AnglesAndTurnsAboutAnAxis)
{
    const Point3D x(1, 0, 0);
    // Rows hold a direction and its angle from x in degrees, anticlockwise seen from the tip of
    // kUp. (0, -1, 0) gives 270, not -90.
    const double cases[][4] = {{0, 1, 0, 90}, {0, -1, 0, 270}, {-1, 0, 0, 180}, {1, 0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(c[3], CameraTransition::AngleAbout(Point3D(c[0], c[1], c[2]), x, kUp), 1e-9);
    EXPECT_TRUE(Near(Point3D(0, 3, 0), CameraTransition::RotateAbout(Point3D(3, 0, 0), 90, kUp)));
    // Turning this vector plainly would give (0, 1e-6, 0), which is outside the 1e-9 tolerance; a
    // vector this short has to come back as zero.
    EXPECT_TRUE(Near(Point3D(), CameraTransition::RotateAbout(Point3D(1e-6, 0, 0), 90, kUp)));
}

} // namespace
