#include "testing/VokTest.h"

#include <cmath>
#include <string>

#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/surface/DevelopTriStrip.h"
#include "patterns/tests/ElementTestOwner.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

class TriStripTest : public ElementOwnerTest
{
protected:
    // Every triangle keeps its side lengths and the strip lies in one plane
    // parallel to XY.
    void ExpectDevelopedIsometric(DevelopTriStrip& strip)
    {
        const int32_t n = strip.UpdateTriangleCount();
        const double z = strip.GetPoint(0).z;
        for (int32_t v = 0; v < strip.GetPointCount(); ++v)
            EXPECT_NEAR(z, strip.GetPoint(v).z, 1e-6) << "vertex " << v;
        for (int32_t t = 0; t < n; ++t) {
            Point3D flat[3], built[3];
            strip.GetTrianglePoints(t, flat, 0);
            strip.GetTrianglePoints(t, built, 1);
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_NEAR(built[k].DistanceTo(built[(k + 1) % 3]),
                            flat[k].DistanceTo(flat[(k + 1) % 3]), 1e-6)
                    << "triangle " << t << " edge " << k;
        }
    }

    // A ruled strip whose rows bend from one plane into another, the first
    // pair of triangles flat on XY.
    void AddFoldedRows(DevelopTriStrip& strip, int32_t pairs)
    {
        for (int32_t i = 0; i <= pairs; ++i) {
            const double x = 100.0 * i;
            if (i <= 1) {
                strip.AddPoint(Point3D(x, 0, 0));
                strip.AddPoint(Point3D(x, 80, 0));
            } else {
                strip.AddPoint(Point3D(100, 0, -100.0 * (i - 1)));
                strip.AddPoint(Point3D(100, 80, -100.0 * (i - 1)));
            }
        }
    }
};

TEST_F(TriStripTest, ImplicitTrianglesAndNeighboursFollowTheRows)
{
    DevelopTriStrip strip(p, 0, 0);
    for (int32_t i = 0; i < 6; ++i)
        strip.AddPoint(Point3D(i, i % 2, 0));
    EXPECT_EQ(4, strip.UpdateTriangleCount());
    int32_t v[3];
    strip.GetTriangle(2, v);
    EXPECT_EQ(2, v[0]);
    EXPECT_EQ(3, v[1]);
    EXPECT_EQ(4, v[2]);
    strip.GetTriangle(3, v);
    EXPECT_EQ(3, v[0]);
    EXPECT_EQ(5, v[1]);
    EXPECT_EQ(4, v[2]);
    // The rung shared by consecutive triangles runs both ways.
    int32_t t2 = -1, k2 = -1;
    ASSERT_TRUE(strip.Neighbour(2, 1, &t2, &k2));
    int32_t a, b, c, d;
    strip.GetEdge(2, 1, &a, &b);
    strip.GetEdge(t2, k2, &c, &d);
    EXPECT_EQ(a, d);
    EXPECT_EQ(b, c);
    EXPECT_FALSE(strip.Neighbour(0, 0, nullptr, nullptr));
    EXPECT_FALSE(strip.Neighbour(3, 1, nullptr, nullptr));
    EXPECT_FALSE(strip.IsTriangle(-1));
    EXPECT_FALSE(strip.IsTriangle(4));
    // Even triangle with neighbours on edges 0 and 1: edge 2 is the boundary.
    EXPECT_EQ(2, strip.BoundaryEdge(2, -1));
}

TEST_F(TriStripTest, FoldedStripUnfoldsIntoOnePlane)
{
    for (int32_t forward = 0; forward < 2; ++forward) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        // Backward starts on the last pair, which stands upright: it is laid
        // flat first.
        DevelopTriStrip strip(p, 0, forward ? 0 : 1);
        AddFoldedRows(strip, 3);
        strip.SetStripFlags(forward, 1, 1, 0);
        DynArray<double> angles;
        strip.Develop(&angles);
        ExpectDevelopedIsometric(strip);
        ASSERT_EQ(5, angles.Count());
        // Hinges inside each flat run are flat; the one on the crease is a
        // right angle one way or the other.
        int32_t folded = 0;
        for (int32_t i = 0; i < angles.Count(); ++i)
            if (std::fabs(angles.At(i) - 180) > 1e-9) {
                ++folded;
                EXPECT_NEAR(90, std::fabs(angles.At(i) - 180), 1e-9);
            }
        EXPECT_EQ(1, folded);
        // The unfolded rows run straight on: 300 from end to end.
        EXPECT_NEAR(300, strip.GetPoint(0).DistanceTo(strip.GetPoint(6)), 1e-6);
        EXPECT_NEAR(300, strip.GetPoint(1).DistanceTo(strip.GetPoint(7)), 1e-6);
    }
}

TEST_F(TriStripTest, FlatStripWritesFlatHingesAndStaysPut)
{
    DevelopTriStrip strip(p, 0, 0);
    for (int32_t i = 0; i < 7; ++i)
        strip.AddPoint(Point3D(50.0 * (i / 2), i % 2 ? 30 : 0, 0));
    strip.SetStripFlags(1, 1, 1, 0);
    DynArray<double> angles;
    strip.Develop(&angles);
    ASSERT_EQ(4, angles.Count());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(180, angles.At(i));
    for (int32_t v = 0; v < 7; ++v)
        EXPECT_TRUE(strip.GetPoint(v) == strip.GetBuiltPoint(v));
}

TEST_F(TriStripTest, CollapsedEndStaysUnrotatedWithTheStopSwitch)
{
    // A lifted square whose rows then run into one point: the triangles
    // after the second have no area.
    auto build = [](DevelopTriStrip& strip) {
        strip.AddPoint(Point3D(0, 0, 0));
        strip.AddPoint(Point3D(0, 80, 0));
        strip.AddPoint(Point3D(100, 0, 0));
        strip.AddPoint(Point3D(100, 80, 50));
        for (int32_t i = 0; i < 3; ++i)
            strip.AddPoint(Point3D(100, 80, 50));
    };
    DevelopTriStrip stopped(p, 0, 0);
    build(stopped);
    stopped.SetStripFlags(1, 1, 1, 0);
    DynArray<double> angles;
    stopped.Develop(&angles);
    ASSERT_EQ(4, angles.Count());
    EXPECT_NE(180, angles.At(0));
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(180, angles.At(i)) << "hinge " << i;
    // The collapsed points followed the fold of vertex 3 and nothing more.
    for (int32_t v = 4; v < 7; ++v)
        EXPECT_TRUE(stopped.GetPoint(v) == stopped.GetPoint(3)) << "vertex " << v;
    EXPECT_NEAR(0, stopped.GetPoint(3).z, 1e-9);
}

TEST_F(TriStripTest, ExplicitTransitionTrianglesRotateSharedVerticesOnce)
{
    // A transition's side panels between a 400 x 300 rectangle and a smaller
    // one 200 further on, unrolled around the corners 0-1-2-3 / 4-5-6-7.
    const Point3D corners[8] = {
        Point3D(-200, 0, 150), Point3D(200, 0, 150),  Point3D(200, 0, -150),
        Point3D(-200, 0, -150), Point3D(-100, 200, 80), Point3D(100, 200, 80),
        Point3D(100, 200, -80), Point3D(-100, 200, -80)};
    const int32_t indexes[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
    const int32_t tris[] = {4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6, 6, 2, 3, 6, 3, 7, -1};
    DevelopTriStrip strip(p, 1, 1);
    strip.Build(0, corners, indexes, tris, nullptr, nullptr, 7);
    EXPECT_EQ(6, strip.UpdateTriangleCount());
    ExpectDevelopedIsometric(strip);
    ASSERT_EQ(5, strip.foldAngles.Count());
    // Hinges inside a flat side are flat; those on the corners fold.
    EXPECT_EQ(180, strip.foldAngles.At(0));
    EXPECT_NE(180, strip.foldAngles.At(1));
    EXPECT_EQ(180, strip.foldAngles.At(2));
    EXPECT_NE(180, strip.foldAngles.At(3));
    // The developed area is the 3D area.
    double flat = 0, built = 0;
    for (int32_t t = 0; t < 6; ++t) {
        Point3D f[3], b[3];
        strip.GetTrianglePoints(t, f, 0);
        strip.GetTrianglePoints(t, b, 1);
        flat += f[0].TriangleArea(f[1], f[2]);
        built += b[0].TriangleArea(b[1], b[2]);
    }
    EXPECT_NEAR(built, flat, 1e-6 * built);
}

TEST_F(TriStripTest, DrawnOutlineClosesAndRecordsThePen)
{
    DevelopTriStrip strip(p, 0, 0);
    AddFoldedRows(strip, 2);
    strip.SetStripFlags(1, 1, 1, 0);
    strip.Develop(nullptr);
    // Round the six-point strip: near rung, odd row, far rung, even row back.
    static const int32_t outline[] = {0, 0, 1, 0, 3, 0, 3, 1, 2, 2, 0, 2, -1};
    const int32_t* cursor = outline;
    p->ResetParts(1, 1);
    p->StartPart();
    p->StartIsland(2, 1);
    const Point3D start = strip.GetPoint(0);
    p->MoveTo(start.x, start.y);
    strip.DrawEdges(cursor, -1, DevelopTriStrip::RunOwnSections | DevelopTriStrip::RunPlainSections,
                    -1, nullptr, -1);
    EXPECT_EQ(outline + 13, cursor);
    p->EndIsland(1, 0, 0);
    p->EndPart();
    ASSERT_EQ(1, p->parts->Count());
    DevelopmentCheckInput input;
    input.tolerance = 1e-6;
    EXPECT_EQ("", FaultText(CheckParts(p->parts, input)));
    EXPECT_NEAR(200.0 * 80.0, std::fabs(DevelopedArea(p->parts)), 1e-6);
    // The pen positions written back are the developed points.
    for (int32_t v : {0, 2, 4, 5})
        EXPECT_NEAR(0, strip.GetFlatPoint(v).DistanceTo(
                           Point2D(strip.GetPoint(v).x, strip.GetPoint(v).y)), 1e-9)
            << "vertex " << v;
}

TEST_F(TriStripTest, SeamPhaseAlternatesSeamAndPlainSections)
{
    DevelopTriStrip strip(p, 0, 0);
    for (int32_t i = 0; i < 6; ++i)
        strip.AddPoint(Point3D(100.0 * (i / 2), i % 2 ? 50 : 0, 0));
    strip.Develop(nullptr);
    static const int32_t run[] = {0, 2, 2, 0, 3, 1, 3, 0, -1};
    const int32_t* cursor = run;
    p->ResetParts(1, 1);
    p->StartPart();
    p->StartIsland(2, 1);
    strip.SetSeamPhase(-2, -4, 1);
    strip.DrawEdges(cursor, 4, DevelopTriStrip::RunOwnSections, -1, nullptr, -1);
    EXPECT_EQ(-1, strip.seamPhaseFrom);
    Island* island = p->currentIsland;
    ASSERT_NE(nullptr, island);
    ASSERT_EQ(4, island->Count());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(i % 2 == 0, island->SectionAt(i)->HasSeam()) << "edge " << i;
    p->EndIsland(1, 0, 0);
    p->EndPart();
}

TEST_F(TriStripTest, FoldLineSetbacksAtARightAngleAreOneThickness)
{
    struct Case
    {
        double foldAngle, thickness;
        int32_t records;
        double step;
    };
    const Case cases[] = {
        {90, 1.5, 4, 1.5},    // a right-angle fold steps out by the thickness
        {180, 1.5, 0, 0},     // a flat fold needs none
        {90, 0, 0, 0},        // nor does a sheet of no thickness
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.foldAngle);
        DevelopTriStrip strip(p, 0, 0);
        for (int32_t i = 0; i < 8; ++i)
            strip.AddPoint(Point3D(100.0 * (i / 2), i % 2 ? 50 : 0, 0));
        strip.Develop(nullptr);
        strip.AddFoldLine(3, 1, c.foldAngle, 0, 0, 1, 0);
        strip.ComputeSetbacks(c.thickness, 0);
        EXPECT_EQ(c.records, strip.edgeSetbacks.Count());
        for (int32_t i = 0; i < strip.edgeSetbacks.Count(); ++i) {
            StripEdgeSetback* r = strip.edgeSetbacks.At(i);
            DynArray<Point2D>& steps = r->startSteps.Count() ? r->startSteps : r->endSteps;
            ASSERT_EQ(1, steps.Count());
            EXPECT_NEAR(c.step, steps.At(0).Length(), 1e-9);
        }
    }
}

TEST_F(TriStripTest, AngleExtensionsOfTheSetbackFormula)
{
    double f = 0, g = 0;
    DevelopTriStrip::AngleExtensions(90, 180, 2, &f, &g);
    EXPECT_EQ(2, f);
    EXPECT_EQ(0, g);
    DevelopTriStrip::AngleExtensions(60, 90, 2, &f, &g);
    EXPECT_NEAR(2 * std::tan(30 * M_PI / 180), f, 1e-12);
    EXPECT_NEAR(std::tan(60 * M_PI / 180) * 2, g, 1e-12);
    DevelopTriStrip::AngleExtensions(0, 180, 2, &f, &g);
    EXPECT_EQ(0, f + g);
}

TEST_F(TriStripTest, QueriesFindTrianglesAndMapOntoTheFlat)
{
    DevelopTriStrip strip(p, 0, 0);
    for (int32_t i = 0; i < 6; ++i)
        strip.AddPoint(Point3D(100.0 * (i / 2), i % 2 ? 50 : 0, 0));
    strip.KeepBuiltPoints();
    Point3D hit;
    int32_t t = -1;
    ASSERT_TRUE(strip.FindTriangleBelow(Point3D(160, 40, 10), -1, hit, &t));
    EXPECT_EQ(3, t);
    EXPECT_NEAR(0, hit.z, 1e-9);
    Point3D weights;
    EXPECT_EQ(3, strip.FindBarycentric(Point3D(160, 40, 0), weights, 0, 0.01));
    Point2D back;
    strip.MapPointToFlat(3, weights, back);
    EXPECT_NEAR(160, back.X(), 1e-9);
    EXPECT_NEAR(40, back.Y(), 1e-9);
    DynArray<int32_t> tris;
    DynArray<Point3D> bary;
    DynArray<Point2D> out;
    tris.InsertAt(3, -1);
    EXPECT_EQ(0, (strip.MapToFlat(tris, bary, out), out.Count()));
    EXPECT_EQ(4, strip.FindBuiltPoint(Point3D(200, 0, 0.0005)));
    strip.LayFlatPointsAt(0, Point2D(0, 0));
    EXPECT_NEAR(200, strip.GetFlatPoint(4).X(), 1e-9);
}

} // namespace
