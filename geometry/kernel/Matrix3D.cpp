/*
 * Builds, applies and combines 3D affine transforms held as three column axes and an origin. A
 * point goes through TransformDirection, which weights the axes by x, y and z, and then gains the
 * origin; a direction skips that last step, and Multiply and PreMultiply send another matrix's
 * axes and origin down the same two paths. Angles are in degrees. The rotation setters replace the
 * axes, but some keep the origin and others zero it. ToLocal and the transposes undo a transform
 * only when its axes are perpendicular, which nothing here enforces.
 */
#include "geometry/kernel/Matrix3D.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/VokMath.h"
#include "geometry/kernel/Rect3D.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

const double RadiansToDegrees = 57.29577951308232;

// Handed out by Element for a pair outside the matrix.
double g_elementDummy = 0;

inline double PlusZero(double v)
{
    return v == 0 ? 0.0 : v;
}

} // namespace

Matrix3D::Matrix3D()
{
    SetIdentity();
}

Matrix3D::Matrix3D(const Point3D& ax, const Point3D& ay, const Point3D& az)
{
    axes[0] = ax;
    axes[1] = ay;
    axes[2] = az;
}

Matrix3D::Matrix3D(const Point3D& ax, const Point3D& ay, const Point3D& az, const Point3D& org)
    : origin(org)
{
    axes[0] = ax;
    axes[1] = ay;
    axes[2] = az;
}

Matrix3D::Matrix3D(const Matrix3D& m) : Storable(m), origin(m.origin)
{
    for (int32_t i = 0; i < 3; ++i)
        axes[i] = m.axes[i];
}

Matrix3D& Matrix3D::operator=(const Matrix3D& m)
{
    for (int32_t i = 0; i < 3; ++i)
        axes[i] = m.axes[i];
    origin = m.origin;
    return *this;
}

Matrix3D::~Matrix3D() {}

Matrix3D Matrix3D::Matrix3DFromAxes(const Point3D& ax, const Point3D& ay, const Point3D& az)
{
    return Matrix3D(ax, ay, az);
}

Matrix3D Matrix3D::Matrix3DFromFrame(const Point3D& ax, const Point3D& ay, const Point3D& az,
                                     const Point3D& org)
{
    return Matrix3D(ax, ay, az, org);
}

Storable* Matrix3D::Create()
{
    return new (std::nothrow) Matrix3D();
}

void Matrix3D::RegisterStoredClass()
{
    Point3D::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Matrix3D::Create, ClassIdValue, u"Matrix3D");
}

Matrix3D* Matrix3D::Clone() const
{
    return new (std::nothrow) Matrix3D(*this);
}

void Matrix3D::SetIdentity()
{
    axes[0].Set(1, 0, 0);
    axes[1].Set(0, 1, 0);
    axes[2].Set(0, 0, 1);
    origin.SetZero();
}

void Matrix3D::SetOrigin(const Point3D& p, bool negate)
{
    origin = negate ? p.Negated() : p;
}

void Matrix3D::SetAxesFrom(const Matrix3D* m)
{
    if (!m)
        return;
    for (int32_t i = 0; i < 3; ++i)
        axes[i] = m->axes[i];
}

bool Matrix3D::SetFrom(const Matrix3D* originSource, const Matrix3D* axesSource)
{
    if (originSource)
        origin = originSource->origin;
    SetAxesFrom(axesSource);
    return originSource && axesSource;
}

// Gives a reference for reading or writing. Writes through an out-of-range pair land in one shared
// variable and are wiped at the next such call.
double& Matrix3D::Element(int32_t component, int32_t row)
{
    if (component >= 0 && component <= 2 && row >= 0 && row <= 3) {
        Point3D& p = row == 3 ? origin : axes[row];
        return component == 0 ? p.x : component == 1 ? p.y : p.z;
    }
    g_elementDummy = 0;
    return g_elementDummy;
}

// Each axis fills four elements, the last of them 0, and the translation takes elements 12 to 14.
// An origin of (1000, 0, 0) with an offset of (990, 0, 0) writes 10 to element 12.
void Matrix3D::ToGLMatrix(double* out, const Point3D* offset) const
{
    if (!out)
        return;
    for (int32_t i = 0; i < 3; ++i) {
        out[i * 4 + 0] = axes[i].x;
        out[i * 4 + 1] = axes[i].y;
        out[i * 4 + 2] = axes[i].z;
        out[i * 4 + 3] = 0;
    }
    Point3D t = offset ? origin.Minus(*offset) : origin;
    out[12] = t.x;
    out[13] = t.y;
    out[14] = t.z;
    out[15] = 1;
}

void Matrix3D::SetFromGLMatrix(const double* in)
{
    if (!in) {
        SetIdentity();
        return;
    }
    for (int32_t i = 0; i < 3; ++i)
        axes[i].Set(in[i * 4 + 0], in[i * 4 + 1], in[i * 4 + 2]);
    origin.Set(in[12], in[13], in[14]);
}

void Matrix3D::TransformPoint(Point3D& p) const
{
    TransformDirection(p);
    p.Add(origin);
}

Point3D Matrix3D::Transformed(const Point3D& p) const
{
    Point3D r(p);
    TransformPoint(r);
    return r;
}

void Matrix3D::TransformTriple(double* t) const
{
    Point3D p(t[0], t[1], t[2]);
    TransformPoint(p);
    t[0] = p.x;
    t[1] = p.y;
    t[2] = p.z;
}

void Matrix3D::TransformDirection(Point3D& v) const
{
    // The old coordinates are copied because each output needs all three. v must not be one of
    // this matrix's own axes, which would change while still being read.
    double x = v.x, y = v.y, z = v.z;
    v.x = x * axes[0].x + y * axes[1].x + z * axes[2].x;
    v.y = x * axes[0].y + y * axes[1].y + z * axes[2].y;
    v.z = x * axes[0].z + y * axes[1].z + z * axes[2].z;
}

Point3D Matrix3D::TransformedDirection(const Point3D& v) const
{
    Point3D r(v);
    TransformDirection(r);
    return r;
}

// Gives axes * (p + origin), where TransformPoint gives axes * p + origin. After
// TransposeAndNegateOrigin this order removes the old shift before undoing the turn.
void Matrix3D::TransformPointTranslateFirst(Point3D& p) const
{
    p.Add(origin);
    TransformDirection(p);
}

void Matrix3D::TransformTripleTranslateFirst(double* t) const
{
    Point3D p(t[0], t[1], t[2]);
    TransformPointTranslateFirst(p);
    t[0] = p.x;
    t[1] = p.y;
    t[2] = p.z;
}

Point3D Matrix3D::ComponentsOnAxes(const Point3D& v) const
{
    // The unit copies are made without snapping, which would zero components below 0.001 and ruin
    // the axes of a strongly reduced transform.
    return Point3D(axes[0].Unit(false).Dot(v), axes[1].Unit(false).Dot(v),
                   axes[2].Unit(false).Dot(v));
}

double Matrix3D::ToLocal(Point3D& p) const
{
    // Projection onto unit axes leaves the scale in, so each component is then divided by its axis
    // length. With X = (2, 0, 0) and origin (1, 0, 0), an x of 2 projects to 1 and becomes 0.5,
    // which TransformPoint takes back to 2. Each axis needs a length above 0, since a zero axis
    // ends in 0 / 0.
    Point3D c = ComponentsOnAxes(p.Minus(origin));
    double lz = axes[2].Length();
    p.Set(c.x / axes[0].Length(), c.y / axes[1].Length(), c.z / lz);
    return lz;
}

Rect3D Matrix3D::TransformBox(const Rect3D& box) const
{
    Rect3D r;
    for (int32_t i = 0; i < 8; ++i) {
        Point3D p = Transformed(box.Corner(i));
        if (i == 0)
            r.SetToPoint(&p);
        else
            r.Extend(p);
    }
    return r;
}

Rect3D Matrix3D::TransformBox2D(const Box2D& box) const
{
    const Point3D corners[4] = {
        Point3D(box.MinX(), box.MinY(), 0), Point3D(box.MaxX(), box.MinY(), 0),
        Point3D(box.MinX(), box.MaxY(), 0), Point3D(box.MaxX(), box.MaxY(), 0)};
    Rect3D r;
    for (int32_t i = 0; i < 4; ++i) {
        Point3D p = Transformed(corners[i]);
        if (i == 0)
            r.SetToPoint(&p);
        else
            r.Extend(p);
    }
    return r;
}

double Matrix3D::Determinant() const
{
    const Point3D& a = axes[0];
    const Point3D& b = axes[1];
    const Point3D& c = axes[2];
    return a.x * (b.y * c.z - c.y * b.z) - b.x * (a.y * c.z - c.y * a.z) +
           c.x * (a.y * b.z - b.y * a.z);
}

bool Matrix3D::HasIdentityAxes() const
{
    return axes[0].IsNear(Point3D(1, 0, 0), 1e-8) && axes[1].IsNear(Point3D(0, 1, 0), 1e-8) &&
           axes[2].IsNear(Point3D(0, 0, 1), 1e-8);
}

bool Matrix3D::IsIdentity(double t) const
{
    return origin.Length() <= t && axes[0].DistanceTo(Point3D(1, 0, 0)) <= t &&
           axes[1].DistanceTo(Point3D(0, 1, 0)) <= t &&
           axes[2].DistanceTo(Point3D(0, 0, 1)) <= t;
}

bool Matrix3D::IsNear(const Matrix3D& m, double t) const
{
    if (origin.DistanceTo(m.origin) > t)
        return false;
    for (int32_t i = 0; i < 3; ++i)
        if (axes[i].DistanceTo(m.axes[i]) > t)
            return false;
    return true;
}

// Reads the axes as a turn by second about Y, then third about Z, then first about X, in the sense
// of the single-axis setters: SetRotationX(30) makes Y (0, 0.866, -0.5), and first comes back as
// 30. SetRotationXYZ turns in another order, so these values cannot in general be passed back to
// it.
double Matrix3D::GetEulerAngles(double& first, double& second, double& third) const
{
    const Point3D& X = axes[0];
    const Point3D& Y = axes[1];
    const Point3D& Z = axes[2];
    // With third near 90 or -90 the other two turns share one axis and cannot be told apart, so
    // first becomes 0 and second takes both. The limit 0.998 is about 86.4 degrees; anything
    // steeper is reported as exactly 90.
    if (Y.x > 0.998) {
        first = 0;
        second = std::atan2(X.z, Z.z) * RadiansToDegrees;
        third = 90;
    } else if (Y.x < -0.998) {
        first = 0;
        second = std::atan2(X.z, Z.z) * RadiansToDegrees;
        third = -90;
    } else {
        first = std::atan2(-Y.z, Y.y) * RadiansToDegrees;
        second = std::atan2(-Z.x, X.x) * RadiansToDegrees;
        third = std::asin(Y.x) * RadiansToDegrees;
    }
    // For an unturned matrix -Y.z is -0 and atan2 passes that sign on, so zeros are made positive
    // here.
    first = PlusZero(first);
    second = PlusZero(second);
    third = PlusZero(third);
    return third;
}

Matrix3D& Matrix3D::Multiply(const Matrix3D& m)
{
    // The products go into temporaries, so m may be this same matrix and the old axes stay whole
    // until the origin has been carried through them.
    Point3D a[3];
    for (int32_t i = 0; i < 3; ++i)
        a[i] = TransformedDirection(m.axes[i]);
    Point3D o = Transformed(m.origin);
    for (int32_t i = 0; i < 3; ++i)
        axes[i] = a[i];
    origin = o;
    return *this;
}

Matrix3D& Matrix3D::PreMultiply(const Matrix3D& m)
{
    // With m as this matrix, the loop below would change m's axes while still using them, so a
    // copy stands in for it.
    if (&m == this) {
        const Matrix3D copy(m);
        return PreMultiply(copy);
    }
    if (m.HasIdentityAxes()) {
        origin.Add(m.origin);
        return *this;
    }
    for (int32_t i = 0; i < 3; ++i)
        m.TransformDirection(axes[i]);
    m.TransformPoint(origin);
    return *this;
}

Matrix3D Matrix3D::MultiplyAxes(const Matrix3D& m) const
{
    Matrix3D r;
    for (int32_t i = 0; i < 3; ++i)
        r.axes[i] = TransformedDirection(m.axes[i]);
    return r;
}

void Matrix3D::TransposeAxes()
{
    double t = axes[0].y;
    axes[0].y = axes[1].x;
    axes[1].x = t;
    t = axes[0].z;
    axes[0].z = axes[2].x;
    axes[2].x = t;
    t = axes[1].z;
    axes[1].z = axes[2].y;
    axes[2].y = t;
}

Matrix3D Matrix3D::Transposed() const
{
    Matrix3D r(*this);
    r.TransposeAxes();
    return r;
}

void Matrix3D::TransposeAndNegateOrigin()
{
    TransposeAxes();
    origin.Negate();
}

void Matrix3D::ScaleAxes(double a, double b, double c)
{
    axes[0] = axes[0].Times(a);
    axes[1] = axes[1].Times(b);
    axes[2] = axes[2].Times(c);
}

Matrix3D Matrix3D::PlusAxes(const Matrix3D& m) const
{
    return Matrix3D(axes[0].Plus(m.axes[0]), axes[1].Plus(m.axes[1]), axes[2].Plus(m.axes[2]));
}

Matrix3D Matrix3D::MinusAxes(const Matrix3D& m) const
{
    return Matrix3D(axes[0].Minus(m.axes[0]), axes[1].Minus(m.axes[1]),
                    axes[2].Minus(m.axes[2]));
}

Matrix3D Matrix3D::TimesAxes(double f) const
{
    return Matrix3D(axes[0].Times(f), axes[1].Times(f), axes[2].Times(f));
}

Matrix3D Matrix3D::DividedByAxes(double f) const
{
    return Matrix3D(axes[0].DividedBy(f), axes[1].DividedBy(f), axes[2].DividedBy(f));
}

void Matrix3D::SetRotationX(double a)
{
    double c = CosDeg(a), s = SinDeg(a);
    axes[0].Set(1, 0, 0);
    axes[1].Set(0, c, -s);
    axes[2].Set(0, s, c);
}

void Matrix3D::SetRotationY(double a)
{
    double c = CosDeg(a), s = SinDeg(a);
    axes[0].Set(c, 0, s);
    axes[1].Set(0, 1, 0);
    axes[2].Set(-s, 0, c);
}

void Matrix3D::SetRotationZ(double a)
{
    double c = CosDeg(a), s = SinDeg(a);
    axes[0].Set(c, -s, 0);
    axes[1].Set(s, c, 0);
    axes[2].Set(0, 0, 1);
}

void Matrix3D::SetRotationXYZ(double ax, double ay, double az)
{
    Matrix3D rz, ry, rx;
    if (az != 0)
        rz.SetRotationZ(az);
    if (ay != 0)
        ry.SetRotationY(ay);
    if (ax != 0)
        rx.SetRotationX(ax);
    // Multiply applies its argument first, so points turn about X, then Y, then Z. Only the axes
    // are taken over, which keeps the present origin.
    rz.Multiply(ry).Multiply(rx);
    SetAxesFrom(&rz);
}

// k is used as given, so any length other than 1 distorts the axes. With k = (0, 0, 1) and 90
// degrees the X axis becomes (0, 1, 0), whereas SetRotationZ(90) makes it (0, -1, 0).
void Matrix3D::SetRotationAboutAxis(const Point3D& k, double a)
{
    double c = CosDeg(a), s = SinDeg(a), t = 1 - c;
    double kx = k.x, ky = k.y, kz = k.z;
    axes[0].Set(t * kx * kx + c, t * kx * ky + s * kz, t * kx * kz - s * ky);
    axes[1].Set(t * kx * ky - s * kz, t * ky * ky + c, t * ky * kz + s * kx);
    axes[2].Set(t * kx * kz + s * ky, t * ky * kz - s * kx, t * kz * kz + c);
    origin.SetZero();
}

void Matrix3D::SetRotationFromTo(Point3D from, Point3D to, Point3D axis, bool reverse,
                                 double tolerance)
{
    if (from.IsNear(to, tolerance)) {
        SetIdentity();
        return;
    }
    Point3D k;
    double axisLength = axis.Length();
    if (axisLength > 0.1) {
        k = axis.DividedBy(axisLength);
    } else {
        k = from.UnitCross(to);
        k.Normalise(false);
    }
    // w lies in the plane of turning, perpendicular to from, so the two components of to give the
    // signed angle g. For from = X and to = Y, k is Z, w is Y and g is 90, and the axes set below
    // take Y back to X. This path leaves the origin alone.
    Point3D w = k.UnitCross(from);
    double g = AngleOf(to.ComponentAlong(w), to.ComponentAlong(from), false, 0.01);
    double c = CosDeg(g), s = SinDeg(g);
    if (reverse)
        s = -s;
    double t = 1 - c, x = k.x, y = k.y, z = k.z;
    axes[0].Set(x * x * t + c, x * y * t - z * s, x * z * t + y * s);
    axes[1].Set(x * y * t + z * s, y * y * t + c, y * z * t - x * s);
    axes[2].Set(x * z * t - y * s, y * z * t + x * s, z * z * t + c);
}

// The side, up and backward directions are stored as rows, so transforming a vector yields its dot
// products with them. Forward (0, 0, -1) with up (0, 1, 0) gives the identity.
void Matrix3D::SetLookAt(Point3D forward, Point3D up)
{
    Point3D s = forward.UnitCross(up);
    Point3D u = s.UnitCross(forward);
    axes[0].Set(s.x, u.x, -forward.x);
    axes[1].Set(s.y, u.y, -forward.y);
    axes[2].Set(s.z, u.z, -forward.z);
    origin.SetZero();
}

bool Matrix3D::SetFromFrames(const Point3D& a1, const Point3D& a2, const Point3D& a3,
                             const Point3D& b1, const Point3D& b2, const Point3D& b3)
{
    // a holds the source vectors as rows and so turns a vector into its components along them; b
    // rebuilds it from the targets. That is exact only for an orthonormal source frame, hence the
    // final check. The origin is zeroed first because Transformed adds it, and the axes are
    // replaced even when the result is false.
    Matrix3D a(Point3D(a1.x, a2.x, a3.x), Point3D(a1.y, a2.y, a3.y), Point3D(a1.z, a2.z, a3.z));
    Matrix3D b(b1, b2, b3);
    b.Multiply(a);
    SetAxesFrom(&b);
    origin.SetZero();
    return Transformed(a1).IsNear(b1, 0.001) && Transformed(a2).IsNear(b2, 0.001) &&
           Transformed(a3).IsNear(b3, 0.001);
}

// The X axis is negated and the flip goes into mirror, so multiplying this matrix by mirror
// restores the old one. Handedness is not tested, so an unmirrored transform is split as well; the
// origin stays here.
bool Matrix3D::SplitMirror(Matrix3D& mirror)
{
    mirror.SetIdentity();
    Matrix3D r;
    if (!r.SetFromFrames(Point3D(-1, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 1), axes[0], axes[1],
                         axes[2]))
        return false;
    SetAxesFrom(&r);
    mirror.axes[0].Set(-1, 0, 0);
    return true;
}

uint32_t Matrix3D::ClassId() const
{
    return ClassIdValue;
}

void Matrix3D::Serialise(StoreArchive& archive)
{
    // The sequence X, Y, Z, origin is the stored layout; another order would misread existing
    // data.
    for (int32_t i = 0; i < 3; ++i)
        archive.TransferObject(&axes[i]);
    archive.TransferObject(&origin);
    archive.EndObject();
}
