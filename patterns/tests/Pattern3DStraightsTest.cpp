#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <memory>

#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/tests/ProbePattern.h"

namespace {

bool Close(const Point3D& a, const Point3D& b, double t = 1e-6)
{
    return a.IsNear(b, t);
}

struct Extents
{
    Point3D min, max;
};

Extents BoundsOf(const Pattern3D& m)
{
    Extents e;
    Point3D centre;
    m.GetBounds(e.min, e.max, centre, nullptr);
    return e;
}

} // namespace

// Each section runs along angle + 90 in plan from its start and spans its
// sizes: the far end, the box and the faces agree.
TEST(Pattern3DStraightsTest, SectionsRunAlongTheirAngle)
{
    struct Case
    {
        const char* what;
        int kind;  // 0 rectangular, 1 round, 2 oval
        double angle;
        Point3D farEnd;
        Point3D min, max;
    };
    const Case cases[] = {
        {"rect at 0 runs along +Y", 0, 0, Point3D(0, 500, 0), Point3D(-200, 0, -100),
         Point3D(200, 500, 100)},
        {"rect at 90 runs along -X", 0, 90, Point3D(-500, 0, 0), Point3D(-500, -200, -100),
         Point3D(0, 200, 100)},
        {"round at 270 runs along +X", 1, 270, Point3D(500, 0, 0), Point3D(0, -100, -100),
         Point3D(500, 100, 100)},
        {"oval at 270", 2, 270, Point3D(500, 0, 0), Point3D(0, -200, -100),
         Point3D(500, 200, 100)},
    };
    for (const Case& c : cases) {
        Pattern3D m;
        const Point3D start(0, 0, 0);
        Point3D farEnd;
        if (c.kind == 0)
            farEnd = m.AddRectStraight(500, start, 400, 200, c.angle);
        else if (c.kind == 1)
            farEnd = m.AddRoundStraight(500, start, 200, c.angle, 16);
        else
            farEnd = m.AddOvalStraight(500, start, 400, 200, c.angle, 16);
        EXPECT_TRUE(Close(farEnd, c.farEnd)) << c.what;
        EXPECT_GT(m.Faces().Count(), 3) << c.what;
        const Extents e = BoundsOf(m);
        EXPECT_TRUE(Close(e.min, c.min, 0.5)) << c.what;
        EXPECT_TRUE(Close(e.max, c.max, 0.5)) << c.what;
    }
}

TEST(Pattern3DStraightsTest, LengthLimitsAndEndMarker)
{
    // End markers belong to a pattern's model.
    ProbeStraight pattern{1};
    Pattern3D m(&pattern);
    const Point3D start(10, 20, 30);
    Pattern3D::StraightArgs s;
    s.start = start;
    s.width = 100;
    s.depth = 100;
    s.length = -1;
    s.endNumber = 1;
    Point3D result;
    s.result = &result;
    m.AddStraight(s);
    EXPECT_TRUE(Close(result, start));
    EXPECT_EQ(m.Faces().Count(), 0);
    EXPECT_EQ(m.EndMarkers().Count(), 0);

    // Too short to build: no faces, but the end marker is still there.
    s.length = 0;
    m.AddStraight(s);
    EXPECT_EQ(m.Faces().Count(), 0);
    ASSERT_EQ(m.EndMarkers().Count(), 1);

    // Mode 2 puts the marker one length along, at the far end.
    Pattern3D n(&pattern);
    s.length = 300;
    s.angle = 270;
    s.markerMode = 2;
    n.AddStraight(s);
    ASSERT_EQ(n.EndMarkers().Count(), 1);
    EXPECT_TRUE(Close(n.EndMarkers().Items()[0]->GetPosition(), Point3D(310, 20, 30)));
    EXPECT_TRUE(Close(result, Point3D(310, 20, 30)));
}

// The caller receives both profiles and owns them; a round section gives
// round ends.
TEST(Pattern3DStraightsTest, EndsHandedOut)
{
    Pattern3D m;
    Pattern3D::StraightArgs s;
    s.length = 200;
    s.width = s.depth = 100;
    s.cornerRadius = -1;
    s.angle = 270;
    s.nsc = 16;
    DuctEnd* a = nullptr;
    DuctEnd* b = nullptr;
    s.endA = &a;
    s.endB = &b;
    m.AddStraight(s);
    std::unique_ptr<DuctEnd> ownA(a), ownB(b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Count(), b->Count());
    EXPECT_TRUE(Close(b->GetPoint(0), a->GetPoint(0).PlusX(200)));
    for (int32_t i = 0; i < a->Count(); ++i)
        EXPECT_NEAR(a->GetPoint(i).Minus(Point3D(0, 0, 0)).Length(), 50, 1e-6);
}

// A slanted plate across the start cuts it back: every point of the start
// end lies on the plate's plane, the far end is untouched.
TEST(Pattern3DStraightsTest, TrimModelCutsTheStart)
{
    Pattern3D plate;
    // The plane x = 100 + 0.5 y, large enough to meet the whole section.
    plate.AddQuad(Point3D(100 - 500, -1000, -1000), Point3D(100 + 500, 1000, -1000),
                  Point3D(100 + 500, 1000, 1000), Point3D(100 - 500, -1000, 1000), 15);
    Pattern3D m;
    Pattern3D::StraightArgs s;
    s.length = 400;
    s.width = 200;
    s.depth = 100;
    s.cornerRadius = 0;
    s.angle = 270;
    s.trimModel = &plate;
    DuctEnd* a = nullptr;
    DuctEnd* b = nullptr;
    s.endA = &a;
    s.endB = &b;
    m.AddStraight(s);
    std::unique_ptr<DuctEnd> ownA(a), ownB(b);
    ASSERT_TRUE(a && b);
    for (int32_t i = 0; i < a->Count(); ++i) {
        const Point3D p = a->GetPoint(i);
        EXPECT_NEAR(p.x, 100 + 0.5 * p.y, 1e-6) << i;
        EXPECT_NEAR(b->GetPoint(i).x, 400, 1e-9) << i;
    }

    // A plate the straight does not meet leaves the start as it was.
    Pattern3D distant;
    distant.AddQuad(Point3D(0, 5000, -10), Point3D(10, 5000, -10), Point3D(10, 5000, 10),
                Point3D(0, 5000, 10), 15);
    Pattern3D n;
    s.trimModel = &distant;
    n.AddStraight(s);
    std::unique_ptr<DuctEnd> againA(a), againB(b);
    ASSERT_TRUE(a);
    for (int32_t i = 0; i < a->Count(); ++i)
        EXPECT_NEAR(a->GetPoint(i).x, 0, 1e-9) << i;
}

// Rotations turn everything in a caller's target, what was already there too.
TEST(Pattern3DStraightsTest, RotationTurnsTheWholeTarget)
{
    Pattern3D target;
    target.AddTriangle(Point3D(100, 0, 0), Point3D(200, 0, 0), Point3D(200, 50, 0), 0);
    Pattern3D::StraightArgs s;
    s.length = 100;
    s.width = s.depth = 50;
    s.cornerRadius = 0;
    s.angle = 270;
    s.rotZ = 90;
    s.target = &target;
    const Point3D farEnd = target.AddStraight(s);
    EXPECT_TRUE(Close(farEnd, Point3D(0, 100, 0)));
    EXPECT_TRUE(Close(target.Faces().Items()[0]->GetCorner(0), Point3D(0, 100, 0)));
}

TEST(Pattern3DStraightsTest, OvalByAxesAndRoundPieces)
{
    Pattern3D oval;
    oval.AddOvalStraightByAxes(100, Point3D(0, 0, 0), 300, 100, 0, 270, 16);
    const Extents e = BoundsOf(oval);
    EXPECT_NEAR(e.max.y - e.min.y, 100, 0.5);
    EXPECT_NEAR(e.max.z - e.min.z, 300, 0.5);

    // Full discs show their rims; a wall above the tolerance makes rings.
    struct Case
    {
        double wall;
        int32_t edges;
    };
    for (const Case c : {Case{0, 2}, Case{5, 10}}) {
        Pattern3D piece;
        piece.AddRoundPiece(Point3D(0, 0, 0), 100, 200, 0, 0, 0, 0, 3, c.wall, Point3D(0, 0, 0),
                            0, 12, 0);
        int32_t discFaces = 0;
        for (int32_t i = 0; i < piece.Faces().Count(); ++i) {
            const Facet3D* f = piece.Faces().Items()[i];
            const Point3D p0 = f->GetCorner(0), p1 = f->GetCorner(1), p2 = f->GetCorner(2);
            const bool across = std::fabs(p0.x - p1.x) < 1e-9 && std::fabs(p1.x - p2.x) < 1e-9;
            if (across)
                ++discFaces;
        }
        EXPECT_EQ(discFaces, 24) << c.wall;
    }

    // Without a rotation centre the piece turns about its own middle.
    Pattern3D turned;
    const Point3D r = turned.AddRoundPiece(Point3D(0, 0, 0), 100, 200, 90, 0, 0, 0, 0, 0,
                                           Point3D(0, 0, 0), 0, 12, 0);
    EXPECT_TRUE(Close(r, Point3D(100, -100, 0)));
    const Extents t = BoundsOf(turned);
    EXPECT_NEAR(t.min.y, -100, 0.5);
    EXPECT_NEAR(t.max.y, 100, 0.5);
}
