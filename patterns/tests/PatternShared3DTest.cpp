#include "testing/VokTest.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/StripCell.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// A window whose opening is a fixed width by depth.
class ProbeWindow : public ProbeStraight
{
public:
    ProbeWindow(double w, double d) : ProbeStraight(1), width(w), depth(d) {}
    void GetOpeningSize(int32_t, double* w, double* d) override
    {
        *w = width;
        *d = depth;
    }
    double width;
    double depth;
};

}  // namespace

TEST(PatternShared3DTest, OvalTaps)
{
    double left = 0, right = 0;
    EXPECT_DOUBLE_EQ(120, Pattern::OvalTapFootprint(120, 300, 0, 0, &left, &right));
    EXPECT_DOUBLE_EQ(60, left);
    // Each side line splays out by height x tan(splay).
    const double grow = 300 * TanDeg(10);
    EXPECT_NEAR(120 + 2 * grow, Pattern::OvalTapFootprint(120, 300, 0, 10, &left, &right), 1e-9);
    EXPECT_NEAR(60 + grow, left, 1e-9);
    EXPECT_NEAR(60 + grow, right, 1e-9);
    // Turned by the direction alone the footprint is the width over cos.
    EXPECT_NEAR(120 / CosDeg(30), Pattern::OvalTapFootprint(120, 300, 30, 0, &left, &right),
                1e-9);

    double wanted = 120;
    EXPECT_EQ(0, Pattern::SolveOvalTapSplay(120, &wanted, 300, 0));
    wanted = 120 + 2 * grow;
    EXPECT_NEAR(10, Pattern::SolveOvalTapSplay(120, &wanted, 300, 0), 0.011);
    wanted = 1e9;
    EXPECT_EQ(-1, Pattern::SolveOvalTapSplay(120, &wanted, 300, 0));

    struct Case { double hw, hd, a1, a2, result; };
    const Case cases[] = {{100, 50, 0, 0, 50},    {100, 50, 90, 0, 100}, {100, 50, 0, 60, 100},
                          {80, 80, 33, 12, 80},   {50, 100, 0, 0, 100},  {50, 100, 90, 0, 50},
                          // 60 degrees across a 100 x 50 oval meets the rounded end.
                          {100, 50, 60, 0, 100 * SinDeg(60)}};
    for (const Case& c : cases) {
        EXPECT_NEAR(c.result, Pattern::OvalTapCorrection(c.hw, c.hd, c.a1, c.a2), 1e-6)
            << c.hw << " " << c.hd << " " << c.a1 << " " << c.a2;
    }
}

TEST(PatternShared3DTest, FacesCellsAndWallOpenings)
{
    const Point3D points[6] = {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(10, 10, 0),
                               Point3D(20, 0, 0), Point3D(20, 10, 0), Point3D(10, 0, 10)};
    EXPECT_NEAR(180, Pattern::FacetAngle(points, 0, 1, 2, 1, 3, 4), 1e-9);
    EXPECT_NEAR(90, Pattern::FacetAngle(points, 0, 1, 2, 1, 5, 2), 1e-9);

    // A cell turned about Z by 90 and moved: corner 1 to the origin, corner
    // 0 onto +X, corners 0, 1, 2 into the XZ plane.
    StripCell cell;
    const Point3D local[6] = {Point3D(10, 0, 0), Point3D(0, 0, 0), Point3D(0, 5, 0),
                              Point3D(10, 5, 0), Point3D(3, 4, 7), Point3D(1, 2, 3)};
    for (int32_t i = 0; i < 6; ++i) {
        cell.corners[i] = local[i];
        cell.corners[i].RotateZ(90);
        cell.corners[i].Add(Point3D(100, 200, 300));
    }
    cell.ToLocalFrame();
    EXPECT_NEAR(0, cell.corners[1].Length(), 1e-9);
    EXPECT_NEAR(10, cell.corners[0].x, 1e-9);
    EXPECT_NEAR(0, cell.corners[2].y, 1e-9);
    EXPECT_NEAR(-5, cell.corners[2].z, 1e-9);
    EXPECT_NEAR(std::sqrt(9.0 + 16 + 49), cell.corners[4].Length(), 1e-9);

    Matrix3D wall, window;
    ProbeWindow none(0, 200);
    double along = 0, height = 0, width = 0, depth = 0;
    EXPECT_EQ(0, Pattern::GetWallOpening(wall, window, &none, 0, 1000, 0, 1, &along, &height,
                                         &width, &depth));
    EXPECT_EQ(0, Pattern::GetWallOpening(wall, window, nullptr, 0, 1000, 0, 1, &along, &height,
                                         &width, &depth));
    // A window wider than the wall on both sides opens the whole wall.
    ProbeWindow wide(3000, 200);
    window.SetOrigin(Point3D(500, 0, 100));
    EXPECT_EQ(1, Pattern::GetWallOpening(wall, window, &wide, 0, 1000, 0, 1, &along, &height,
                                         &width, &depth));
    EXPECT_DOUBLE_EQ(1000, width);
    EXPECT_DOUBLE_EQ(500, along);
    EXPECT_DOUBLE_EQ(200, height);
    // A 200 wide window at 300 on a wall that starts at -500.
    ProbeWindow small(200, 100);
    window.SetOrigin(Point3D(300, 0, 0));
    EXPECT_EQ(1, Pattern::GetWallOpening(wall, window, &small, -500, 500, 0, 0, &along, &height,
                                         &width, &depth));
    EXPECT_DOUBLE_EQ(198, width);
    EXPECT_DOUBLE_EQ(800, along);
    // Beyond the wall's end it makes no opening.
    window.SetOrigin(Point3D(2000, 0, 0));
    EXPECT_EQ(0, Pattern::GetWallOpening(wall, window, &small, -500, 500, 0, 0, &along, &height,
                                         &width, &depth));
}

namespace {

// A fitting that exposes a table of three outline points.
class ProbeOutline : public ProbeStraight
{
public:
    ProbeOutline() : ProbeStraight(1)
    {
        table[0] = Point3D(1, 0, 0);
        table[1] = Point3D(0, 2, 0);
        table[2] = Point3D(0, 0, 3);
    }
    bool GetOutlinePoints(Point3D** points, int32_t* count) override
    {
        *points = table;
        *count = 3;
        return true;
    }
    Point3D table[3];
};

}  // namespace

TEST(PatternShared3DTest, EndsAndOutlinePointsMoved)
{
    // From (0, 10, 10) through (10, 8, 5): z = 0 at (20, 6, 0) is nearer the
    // axis than y = 0 at (50, 0, -15).
    DuctEnd other(4, 0), end(4, 1);
    other.Centre = Point3D(0, 10, 10);
    end.Centre = Point3D(10, 8, 5);
    end.Points.InsertAt(new Point3D(10, 9, 5), -1);
    Pattern::SlideEndOntoAxisPlane(end, other);
    EXPECT_EQ(Point3D(20, 6, 0), end.Centre);
    EXPECT_EQ(Point3D(20, 7, 0), *end.PointAt(0));
    // From the same centre through (10, 5, 9): y = 0 at (20, 0, 8) is nearer.
    end.Centre = Point3D(10, 5, 9);
    Pattern::SlideEndOntoAxisPlane(end, other);
    EXPECT_NEAR(20, end.Centre.x, 1e-9);
    EXPECT_NEAR(0, end.Centre.y, 1e-9);
    EXPECT_NEAR(8, end.Centre.z, 1e-9);
    // A centre on the other's: nothing moves.
    end.Centre = other.Centre;
    Pattern::SlideEndOntoAxisPlane(end, other);
    EXPECT_EQ(other.Centre, end.Centre);

    ProbeOutline p;
    p.OffsetOutlinePoints(Point3D(1, 1, 1));
    EXPECT_EQ(Point3D(2, 1, 1), p.table[0]);
    p.RotateOutlinePoints(0, 0, 90);
    EXPECT_NEAR(-1, p.table[0].x, 1e-9);
    EXPECT_NEAR(2, p.table[0].y, 1e-9);
    AffineTransform3D scale;
    scale.m[0][0] = 2;
    scale.m[2][3] = 5;
    p.TransformKeyPoints(scale);
    EXPECT_NEAR(-2, p.table[0].x, 1e-9);
    EXPECT_NEAR(6, p.table[0].z, 1e-9);
}
