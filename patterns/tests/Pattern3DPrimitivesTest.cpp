#include "testing/VokTest.h"
#include "patterns/model3d/Pattern3D.h"

#include <cmath>

#include "geometry/kernel/AffineTransform3D.h"
#include "patterns/model3d/Def3D.h"

namespace {

bool Close(const Point3D& a, const Point3D& b)
{
    return a.IsNear(b, 1e-9);
}

// The start and end of primitive i, which the tests add as lines.
Point3D StartOf(const Pattern3D& m, int32_t i)
{
    return m.Primitives().At(i)->PointAt(0);
}

Point3D EndOf(const Pattern3D& m, int32_t i)
{
    return m.Primitives().At(i)->PointAt(1);
}

void AddUnitLine(Pattern3D& m)
{
    m.AddLine(Point3D(1, 0, 0), Point3D(2, 0, 0), 63, 1);
}

} // namespace

TEST(Pattern3DPrimitives, WholeModelMovesCarryLines)
{
    Pattern3D m;
    AddUnitLine(m);
    m.AddQuad(Point3D(), Point3D(1, 0, 0), Point3D(1, 1, 0), Point3D(0, 1, 0), 15);
    m.Translate(Point3D(0, 0, 5));
    EXPECT_TRUE(Close(StartOf(m, 0), Point3D(1, 0, 5)));
    EXPECT_TRUE(Close(EndOf(m, 0), Point3D(2, 0, 5)));

    Point3D pivot(0, 0, 5);
    m.Rotate(0, 0, 90, &pivot);
    EXPECT_TRUE(Close(StartOf(m, 0), Point3D(0, 1, 5)));
    EXPECT_TRUE(Close(EndOf(m, 0), Point3D(0, 2, 5)));
    // Lines and faces turn together.
    EXPECT_TRUE(Close(m.Faces().At(0)->GetCorner(1), Point3D(0, 1, 5)));

    // A null pivot turns about the stored centre, which counts the line.
    Pattern3D lineOnly;
    AddUnitLine(lineOnly);
    lineOnly.RecomputeBounds();
    lineOnly.Rotate(0, 0, 180, nullptr);
    EXPECT_TRUE(Close(StartOf(lineOnly, 0), Point3D(2, 0, 0)));
}

TEST(Pattern3DPrimitives, GroupMovesOnlyLinesAddedSinceItOpened)
{
    Pattern3D m;
    AddUnitLine(m);
    m.BeginGroup();
    AddUnitLine(m);
    m.RotateGroup(Point3D(), 0, 0, 90, 0);
    m.TranslateGroup(Point3D(0, 0, 5));
    AffineTransform3D t;
    t.m[0][3] = 100;
    m.TransformGroup(t);
    m.EndGroup();
    EXPECT_TRUE(Close(StartOf(m, 0), Point3D(1, 0, 0)));
    EXPECT_TRUE(Close(StartOf(m, 1), Point3D(100, 1, 5)));
    EXPECT_TRUE(Close(EndOf(m, 1), Point3D(100, 2, 5)));

    // Stepwise turns pass the lines through Z, Y, X like everything else.
    Pattern3D s;
    s.BeginGroup();
    s.AddLine(Point3D(1, 2, 3), Point3D(1, 2, 3.5), 63, 1);
    s.RotateGroup(Point3D(), 90, 90, 0, 1);
    Point3D expected(1, 2, 3);
    expected.RotateAbout(nullptr, 90, 90, 0, true);
    EXPECT_TRUE(Close(StartOf(s, 0), expected));

    // A new group starts empty: the earlier group's line stays put.
    m.BeginGroup();
    m.TranslateGroup(Point3D(0, 0, 1));
    m.EndGroup();
    EXPECT_TRUE(Close(StartOf(m, 1), Point3D(100, 1, 5)));
}

TEST(Pattern3DPrimitives, AppendCopiesOrTakesOverLines)
{
    Pattern3D source;
    source.BeginGroup();
    AddUnitLine(source);

    Pattern3D copy;
    AddUnitLine(copy);
    copy.BeginGroup();
    copy.Append(&source, 0);
    ASSERT_EQ(2, copy.Primitives().Count());
    EXPECT_NE(source.Primitives().At(0), copy.Primitives().At(1));
    EXPECT_EQ(Def3D::KindLine, copy.Primitives().At(1)->GetKind());
    EXPECT_EQ(63, copy.Primitives().At(1)->GetViewMask());
    // The copy joins the open group; the source is untouched.
    copy.TranslateGroup(Point3D(0, 0, 7));
    EXPECT_TRUE(Close(StartOf(copy, 0), Point3D(1, 0, 0)));
    EXPECT_TRUE(Close(StartOf(copy, 1), Point3D(1, 0, 7)));
    EXPECT_TRUE(Close(StartOf(source, 0), Point3D(1, 0, 0)));
    copy.EndGroup();

    Pattern3D moved;
    Def3D* line = source.Primitives().At(0);
    moved.Append(&source, 1);
    ASSERT_EQ(1, moved.Primitives().Count());
    EXPECT_EQ(line, moved.Primitives().At(0));
    EXPECT_EQ(1, source.Primitives().Count());
    EXPECT_EQ(nullptr, source.Primitives().At(0));
    // The source's open group no longer reaches what the target owns.
    source.TranslateGroup(Point3D(0, 0, 1));
    EXPECT_TRUE(Close(StartOf(moved, 0), Point3D(1, 0, 0)));
    // Moving and bounds skip the emptied slot.
    source.Translate(Point3D(1, 1, 1));
    source.Rotate(0, 0, 90, nullptr);
    Point3D lo, hi, mid;
    source.GetBounds(lo, hi, mid, nullptr);
    EXPECT_TRUE(Close(hi, Point3D()));
}

TEST(Pattern3DPrimitives, LinesCountInBounds)
{
    Pattern3D m;
    m.AddLine(Point3D(-4, 1, 2), Point3D(6, 3, 8), 63, 1);
    Point3D lo, hi, mid;
    m.GetBounds(lo, hi, mid, nullptr);
    EXPECT_TRUE(Close(lo, Point3D(-4, 1, 2)));
    EXPECT_TRUE(Close(hi, Point3D(6, 3, 8)));
    EXPECT_TRUE(Close(mid, Point3D(1, 2, 5)));

    m.AddQuad(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 1, 0), Point3D(0, 1, 0), 15);
    m.RecomputeBounds();
    EXPECT_TRUE(Close(m.GetBoxMin(), Point3D(-4, 0, 0)));
    EXPECT_TRUE(Close(m.GetBoxMax(), Point3D(6, 3, 8)));
}

TEST(Pattern3DPrimitives, PlanesOfOneTriangleMeetAtZeroNotNaN)
{
    // Rounding takes the dot product of some unit normals just past 1 (or
    // -1); a plane against itself must still give 0, reversed 180.
    for (int32_t i = 1; i <= 200; ++i) {
        Point3D a(0.1 * i, 0.37 * i, -0.05 * i);
        Point3D b(a.x + 1.3, a.y + 0.01 * i, a.z + 0.7);
        Point3D c(a.x + 0.2, a.y + 2.9, a.z + 0.013 * i);
        EXPECT_NEAR(0.0, Pattern3D::PlaneAngle(a, b, c, a, b, c), 1e-5) << i;
        EXPECT_NEAR(180.0, Pattern3D::PlaneAngle(a, b, c, a, c, b), 1e-5) << i;
    }
}
