/*
 * Pins down the conventions of Matrix3D by comparing its results with values worked out by hand or
 * reached by a second route: the turning sense of each setter, which operand of a product acts
 * first, and how points differ from directions. ExpectPoint does the coordinate comparison, and
 * Placement supplies a rigid transform with an oblique axis and an offset origin. The tests share
 * no state. Zero tolerance is used where values are copied or set outright, a small one where
 * rounding enters.
 */
#include "testing/VokTest.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Rect3D.h"
#include "core/Box2D.h"
#include "core/ByteBuffer.h"
#include "persist/StoreArchive.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

void ExpectPoint(const Point3D& p, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(x, p.x, tol);
    EXPECT_NEAR(y, p.y, tol);
    EXPECT_NEAR(z, p.z, tol);
}

// A proper rotation about an oblique axis, placed away from the origin.
Matrix3D Placement()
{
    Matrix3D m;
    // (1, 2, 2) has length 3, so the division gives a unit axis, and with no zero component a
    // dropped term shows up.
    m.SetRotationAboutAxis(Point3D(1, 2, 2).DividedBy(3), 37);
    m.SetOrigin(Point3D(5, -2, 3));
    return m;
}

} // namespace

TEST(Matrix3DTest, IdentityAndElements)
{
    Matrix3D m;
    EXPECT_TRUE(m.IsIdentity(0));
    EXPECT_TRUE(m.HasIdentityAxes());
    ExpectPoint(m.Transformed(Point3D(1.5, -2, 7)), 1.5, -2, 7);

    // Element takes row, then column: columns 0 to 2 are the axes and column 3 is the origin, so
    // (2, 1) is the z of axes[1].
    m.Element(0, 3) = 4;   // origin.x
    m.Element(2, 1) = 0.5; // Y.z
    EXPECT_EQ(4.0, m.origin.x);
    EXPECT_EQ(0.5, m.axes[1].z);
    // Row 3 lies outside the matrix, yet the call returns a writable reference. The 99 written
    // there must not be seen by the next out-of-range access.
    double& dummy = m.Element(3, 0);
    dummy = 99;
    EXPECT_EQ(0.0, m.Element(-1, 2)); // reset on each call outside the range
    EXPECT_FALSE(m.IsIdentity(0.1));
    EXPECT_TRUE(m.HasIdentityAxes() == false);
}

TEST(Matrix3DTest, RotationSensesOfTheSetters)
{
    struct Case { const char* name; Matrix3D m; Point3D from, to; };
    Matrix3D rx, ry, rz, about;
    rx.SetRotationX(90);
    ry.SetRotationY(90);
    rz.SetRotationZ(90);
    about.SetRotationAboutAxis(Point3D(0, 0, 1), 90);
    Case cases[] = {
        // single-axis setters turn points by minus the angle
        {"x", rx, Point3D(0, 1, 0), Point3D(0, 0, -1)},
        {"y", ry, Point3D(0, 0, 1), Point3D(-1, 0, 0)},
        {"z", rz, Point3D(1, 0, 0), Point3D(0, -1, 0)},
        // about an axis: plus the angle
        {"axis", about, Point3D(1, 0, 0), Point3D(0, 1, 0)},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        ExpectPoint(k.m.Transformed(k.from), k.to.x, k.to.y, k.to.z);
    }

    // A third of a turn about (1, 1, 1) carries each axis onto the next.
    Matrix3D third;
    third.SetRotationAboutAxis(Point3D(1, 1, 1).Unit(), 120);
    ExpectPoint(third.Transformed(Point3D(1, 0, 0)), 0, 1, 0);
    ExpectPoint(third.Transformed(Point3D(0, 1, 0)), 0, 0, 1);
    ExpectPoint(third.Transformed(Point3D(2, 3, 4)), 4, 2, 3);

    // The same turn as Point3D's rotation about X.
    Matrix3D ax;
    ax.SetRotationAboutAxis(Point3D(1, 0, 0), 33);
    Point3D p(0.3, -1.2, 2.5);
    // The matrix result has to be taken first, because RotateX changes p itself and p then serves
    // as the expected value.
    Point3D q = ax.Transformed(p);
    p.RotateX(33);
    ExpectPoint(q, p.x, p.y, p.z);

    // SetRotationXYZ is Rz x Ry x Rx.
    Matrix3D xyz;
    xyz.SetOrigin(Point3D(1, 2, 3));
    xyz.SetRotationXYZ(20, -35, 70);
    Matrix3D product;
    Matrix3D ry2, rx2;
    product.SetRotationZ(70);
    ry2.SetRotationY(-35);
    rx2.SetRotationX(20);
    // Multiply puts its operand on the right, so the X turn added last acts on a point first. It
    // returns the matrix, which allows the chain.
    product.Multiply(ry2).Multiply(rx2);
    for (int32_t i = 0; i < 3; ++i)
        ExpectPoint(xyz.axes[i], product.axes[i].x, product.axes[i].y, product.axes[i].z);
    ExpectPoint(xyz.origin, 1, 2, 3);
}

TEST(Matrix3DTest, ComposedWithItsInverseGivesIdentity)
{
    const Matrix3D m = Placement();
    EXPECT_NEAR(1.0, m.Determinant(), 1e-12);

    // The inverse of a rigid transform: transposed axes, origin -R^T o.
    Matrix3D inverse = m.Transposed();
    // TransformDirection applies the transposed axes to o in place, without translation. SetOrigin
    // with true stores the negated vector; stored unnegated, m x inverse would have the origin 2o
    // instead of zero.
    Point3D o = m.origin;
    inverse.origin.SetZero();
    inverse.TransformDirection(o);
    inverse.SetOrigin(o, true);

    Matrix3D a(m);
    a.Multiply(inverse);
    EXPECT_TRUE(a.IsIdentity(1e-12));
    Matrix3D b(m);
    b.PreMultiply(inverse);
    EXPECT_TRUE(b.IsIdentity(1e-12));

    // TransposeAndNegateOrigin undoes the transform through the
    // translate-first application.
    Matrix3D undo(m);
    // The matrix now holds R^T and -o, so adding the origin before rotating gives R^T(R p + o - o)
    // = p. Rotating first would not return p.
    undo.TransposeAndNegateOrigin();
    const Point3D p(12.5, -3.25, 0.75);
    Point3D q = m.Transformed(p);
    undo.TransformPointTranslateFirst(q);
    ExpectPoint(q, p.x, p.y, p.z, 1e-12);

    // ToLocal inverts a scaled orthogonal transform.
    Matrix3D scaled(m);
    scaled.ScaleAxes(2, 0.5, 4);
    Point3D r = scaled.Transformed(p);
    EXPECT_NEAR(4.0, scaled.ToLocal(r), 1e-12);
    ExpectPoint(r, p.x, p.y, p.z, 1e-12);

    // Composing with itself: a self product is taken from the old values.
    Matrix3D twice(m), preTwice(m);
    // The operand is the object being written. If new axes were stored while old ones were still
    // being read, the result would not be the transform applied twice.
    twice.Multiply(twice);
    preTwice.PreMultiply(preTwice);
    Point3D expected = m.Transformed(m.Transformed(p));
    ExpectPoint(twice.Transformed(p), expected.x, expected.y, expected.z, 1e-12);
    ExpectPoint(preTwice.Transformed(p), expected.x, expected.y, expected.z, 1e-12);
}

TEST(Matrix3DTest, MultiplyAndPreMultiplyDifferInOrder)
{
    Matrix3D t;
    t.SetOrigin(Point3D(10, 0, 0));
    Matrix3D r;
    r.SetRotationAboutAxis(Point3D(0, 0, 1), 90);

    // T x R turns (1, 0, 0) to (0, 1, 0) and then shifts it to (10, 1, 0).
    Matrix3D rotateFirst(t);
    rotateFirst.Multiply(r);
    ExpectPoint(rotateFirst.Transformed(Point3D(1, 0, 0)), 10, 1, 0);

    // R x T shifts (1, 0, 0) to (11, 0, 0) first, and the turn then carries it to (0, 11, 0).
    Matrix3D translateFirst(t);
    translateFirst.PreMultiply(r);
    ExpectPoint(translateFirst.Transformed(Point3D(1, 0, 0)), 0, 11, 0);

    // A pure translation pre-multiplied only moves the origin.
    Matrix3D shift;
    shift.SetOrigin(Point3D(0, 0, 5));
    Matrix3D moved(r);
    moved.SetOrigin(Point3D(1, 1, 1));
    moved.PreMultiply(shift);
    ExpectPoint(moved.origin, 1, 1, 6);

    Matrix3D axesOnly = rotateFirst.MultiplyAxes(r);
    ExpectPoint(axesOnly.origin, 0, 0, 0);
    ExpectPoint(axesOnly.TransformedDirection(Point3D(1, 0, 0)), -1, 0, 0);
}

TEST(Matrix3DTest, RotationFromTo)
{
    const Point3D ux(1, 0, 0), uy(0, 1, 0), none;
    Matrix3D m;
    m.SetOrigin(Point3D(4, 5, 6));
    m.SetRotationFromTo(ux, uy, none, true, 0.001);
    ExpectPoint(m.TransformedDirection(ux), 0, 1, 0);
    ExpectPoint(m.origin, 4, 5, 6); // kept for different directions

    m.SetRotationFromTo(ux, uy, none, false, 0.001);
    ExpectPoint(m.TransformedDirection(uy), 1, 0, 0);

    // An oblique pair, turned each way.
    const Point3D from = Point3D(1, 2, -1).Unit();
    const Point3D to = Point3D(-2, 0.5, 3).Unit();
    m.SetRotationFromTo(from, to, none, true, 0.001);
    Point3D there = m.TransformedDirection(from);
    ExpectPoint(there, to.x, to.y, to.z, 1e-12);
    m.SetRotationFromTo(from, to, none, false, 0.001);
    Point3D back = m.TransformedDirection(to);
    ExpectPoint(back, from.x, from.y, from.z, 1e-12);

    // A given axis: a half turn about Z carries +X onto -X.
    m.SetRotationFromTo(ux, ux.Negated(), Point3D(0, 0, 2), true, 0.001);
    ExpectPoint(m.TransformedDirection(ux), -1, 0, 0);
    ExpectPoint(m.TransformedDirection(Point3D(0, 0, 1)), 0, 0, 1);

    // Equal directions: the identity, origin included.
    m.SetRotationFromTo(ux, Point3D(1, 0.0005, 0), none, true, 0.001);
    EXPECT_TRUE(m.IsIdentity(0));
}

TEST(Matrix3DTest, FramesMirrorAndLookAt)
{
    Matrix3D mirrored(Point3D(-1, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 1), Point3D(1, 2, 3));
    EXPECT_TRUE(mirrored.IsMirrored());
    Matrix3D before(mirrored);
    Matrix3D mirror;
    ASSERT_TRUE(mirrored.SplitMirror(mirror));
    EXPECT_TRUE(mirrored.HasIdentityAxes());
    ExpectPoint(mirrored.origin, 1, 2, 3);
    EXPECT_FALSE(mirrored.IsMirrored());
    ExpectPoint(mirror.axes[0], -1, 0, 0);
    const Point3D p(3, -4, 5);
    // The reflection acts first: (3, -4, 5) becomes (-3, -4, 5), and the remaining shift gives
    // (-2, -2, 8), the same as the unsplit matrix.
    Point3D viaSplit = mirrored.Transformed(mirror.Transformed(p));
    Point3D direct = before.Transformed(p);
    ExpectPoint(viaSplit, direct.x, direct.y, direct.z);

    // Frames that match and frames that cannot.
    Matrix3D f;
    const Point3D a1(0, 1, 0), a2(0, 0, 1), a3(1, 0, 0);
    EXPECT_TRUE(f.SetFromFrames(a1, a2, a3, Point3D(1, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 1)));
    ExpectPoint(f.Transformed(a1), 1, 0, 0);
    EXPECT_FALSE(f.SetFromFrames(Point3D(1, 0, 0), Point3D(1, 0, 0), Point3D(0, 0, 1),
                                 Point3D(1, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 1)));

    // Looking along +X with Z up: forward goes to -Z, up to +Y.
    Matrix3D look;
    look.SetLookAt(Point3D(1, 0, 0), Point3D(0, 0, 1));
    ExpectPoint(look.TransformedDirection(Point3D(1, 0, 0)), 0, 0, -1);
    ExpectPoint(look.TransformedDirection(Point3D(0, 0, 1)), 0, 1, 0);
    look.SetLookAt(Point3D(0, 0, -1), Point3D(0, 1, 0));
    EXPECT_TRUE(look.IsIdentity(1e-12));
}

TEST(Matrix3DTest, EulerAngles)
{
    double a = 1, b = 1, c = 1;
    EXPECT_EQ(0.0, Matrix3D().GetEulerAngles(a, b, c));
    // EXPECT_EQ treats -0.0 as equal to 0.0, so the sign bit has to be tested to catch a negative
    // zero.
    EXPECT_FALSE(std::signbit(a) || std::signbit(b) || std::signbit(c));

    Matrix3D m;
    m.SetRotationZ(-90); // Y.x = -1
    // With Y.x at -1 the turns about X and Y share one axis and cannot be told apart, so the first
    // angle is reported as exactly 0.
    EXPECT_EQ(-90.0, m.GetEulerAngles(a, b, c));
    EXPECT_EQ(0.0, a);
    EXPECT_NEAR(0.0, b, 1e-12);

    m.SetRotationX(30); // Y = (0, c, -s)
    m.GetEulerAngles(a, b, c);
    EXPECT_NEAR(30.0, a, 1e-12);
    EXPECT_NEAR(0.0, b, 1e-12);
    EXPECT_NEAR(0.0, c, 1e-12);
}

TEST(Matrix3DTest, BoxesAndGLLayout)
{
    Matrix3D m;
    m.SetRotationZ(90); // (x, y) -> (y, -x)
    m.SetOrigin(Point3D(10, 0, 0));
    // x' = y + 10 runs from 10 to 11 and y' = -x from -2 to 0. The limits have to be sorted again
    // after the turn, because x = 2 gives the lowest y'.
    Rect3D box = m.TransformBox(Rect3D::Rect3DFromPoints(Point3D(0, 0, -1), Point3D(2, 1, 1)));
    EXPECT_NEAR(10, box.xMin, 1e-12);
    EXPECT_NEAR(11, box.xMax, 1e-12);
    EXPECT_NEAR(-2, box.yMin, 1e-12);
    EXPECT_NEAR(0, box.yMax, 1e-12);
    EXPECT_EQ(-1.0, box.zMin);
    EXPECT_EQ(1.0, box.zMax);

    Rect3D flat = m.TransformBox2D(Box2D(0, 0, 2, 1));
    EXPECT_NEAR(-2, flat.yMin, 1e-12);
    EXPECT_EQ(0.0, flat.zMin);
    EXPECT_EQ(0.0, flat.zMax);

    const Matrix3D p = Placement();
    double gl[16];
    // The 16 values are stored column by column, four per axis: index 4 is the x of axes[1], 7 is
    // the bottom of that column, and 12 to 14 hold the origin.
    p.ToGLMatrix(gl);
    EXPECT_EQ(p.axes[1].x, gl[4]);
    EXPECT_EQ(0.0, gl[7]);
    EXPECT_EQ(p.origin.y, gl[13]);
    EXPECT_EQ(1.0, gl[15]);
    Matrix3D back;
    back.SetFromGLMatrix(gl);
    EXPECT_TRUE(back.IsNear(p, 0));
    p.ToGLMatrix(gl, &p.origin);
    EXPECT_EQ(0.0, gl[12]);
    EXPECT_EQ(0.0, gl[13]);
    EXPECT_EQ(0.0, gl[14]);
    back.SetFromGLMatrix(nullptr);
    EXPECT_TRUE(back.IsIdentity(0));
}

TEST(Matrix3DTest, StreamRoundTripIsBitIdentical)
{
    // ReadObjectFromBuffer creates the object from the class recorded in the data, so the class
    // has to be registered before reading.
    Matrix3D::RegisterStoredClass();
    Matrix3D original = Placement();
    // A third has no finite binary or decimal form, so a detour through rounded text would change
    // bits.
    original.ScaleAxes(1.0 / 3.0, -7, 1e15);
    ByteBuffer block;
    {
        StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        ASSERT_TRUE(out.WriteObjectToBuffer(&original, block));
    }
    StoreArchive in(StoreArchive::Reading, 0, 0, nullptr, 0);
    std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(block));
    ASSERT_TRUE(made);
    ASSERT_EQ(Matrix3D::ClassIdValue, made->ClassId());
    const Matrix3D& back = *static_cast<Matrix3D*>(made.get());
    EXPECT_EQ(0, std::memcmp(&original.axes[0].x, &back.axes[0].x, sizeof(double)));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(back.axes[i] == original.axes[i]) << i;
    EXPECT_TRUE(back.origin == original.origin);

    // Each axis travels as a nested Point3D object.
    StoreArchive again(StoreArchive::Reading, 0, 0, nullptr, 0);
    Matrix3D into;
    ASSERT_TRUE(again.ReadIntoObjectFromBuffer(&into, block));
    EXPECT_TRUE(into.IsNear(original, 0));
}
