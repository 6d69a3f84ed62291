/*
 * Supplies the shared behaviour of the drawn primitives and the geometry of lines, ellipse arcs
 * and cylinders. The default moves, bounds and finite check loop over PointCount and PointAt, so a
 * kind that exposes its points through those two gets them without code of its own. Curves are
 * turned into a chain of points once, in the constructor, and later calls work on that chain, not
 * on the angles. A cylinder keeps three points and builds its facets only on request.
 */
#include "geometry/model3d/Def3D.h"

#include <cmath>

#include <new>

#include "core/VokMath.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/elements/LineDef.h"
#include "exchange/dxf/DxfWriter.h"
#include "persist/DebugLog.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Used when a caller gives no segment count.
const int32_t kDef3DDefaultSegments = 36;
// Angles in this file are in degrees; this factor converts them just before the sine and cosine
// calls.
const double kDef3DRadians = 3.14159265358979323846 / 180.0;

} // namespace

Def3D::~Def3D() = default;

uint32_t Def3D::ClassId() const
{
    return ClassIdValue;
}

void Def3D::Serialise(StoreArchive& archive)
{
    archive.EndObject();
}

Storable* Def3D::Create()
{
    return new (std::nothrow) Def3D();
}

// The HasClass tests make repeated calls harmless: a class id already in the registry is not
// entered again.
void Def3D::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry)
        return;
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Def3D::Create, ClassIdValue, u"Def3D");
    if (!registry->HasClass(Line3D::ClassIdValue))
        RegisterStorableClass(registry, &Line3D::Create, Line3D::ClassIdValue, u"Line3D");
}

Point3D& Def3D::PointAt(int32_t)
{
    // A plain primitive has no point; callers never reach this slot.
    static Point3D none;
    // The static is shared by all callers, so it is reset on each call; otherwise a value written
    // through one reference would show up in the next.
    none = Point3D();
    return none;
}

void Def3D::RotateAbout(const Point3D* centre, double ax, double ay, double az)
{
    for (int32_t i = 0; i < PointCount(); ++i)
        PointAt(i).RotateAbout(centre, ax, ay, az);
}

void Def3D::Translate(double dx, double dy, double dz)
{
    for (int32_t i = 0; i < PointCount(); ++i)
        PointAt(i).Offset(dx, dy, dz);
}

void Def3D::Dump()
{
    DebugLog::Instance()->Printf(u"\n Unknown Def3D");
}

void Def3D::ApplyMatrix(const AffineTransform3D& t)
{
    for (int32_t i = 0; i < PointCount(); ++i)
        t.TransformPoint(PointAt(i));
}

void Def3D::Transform(const Matrix3D& m)
{
    for (int32_t i = 0; i < PointCount(); ++i)
        m.TransformPoint(PointAt(i));
}

Def3D* Def3D::Clone() const
{
    return nullptr;
}

int32_t Def3D::GetKind() const
{
    return KindBase;
}

int32_t Def3D::GetSurfaceFlag() const
{
    return 0;
}

void Def3D::WriteDxf(DxfWriter&) {}

int32_t Def3D::GetAuxFlag() const
{
    return 0;
}

// The box only grows, so the caller must seed min and max first. fmin and fmax ignore a NaN
// operand, so a NaN coordinate leaves its bound as it was.
void Def3D::ExtendBounds(Point3D& min, Point3D& max, const Matrix3D* m) const
{
    for (int32_t i = 0; i < PointCount(); ++i) {
        Point3D p = m ? m->Transformed(PointAt(i)) : PointAt(i);
        min.x = std::fmin(min.x, p.x);
        min.y = std::fmin(min.y, p.y);
        min.z = std::fmin(min.z, p.z);
        max.x = std::fmax(max.x, p.x);
        max.y = std::fmax(max.y, p.y);
        max.z = std::fmax(max.z, p.z);
    }
}

bool Def3D::IsFinite() const
{
    for (int32_t i = 0; i < PointCount(); ++i) {
        const Point3D& p = PointAt(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    return true;
}

// ---- Line3D ---------------------------------------------------------------

Line3D::~Line3D() = default;

uint32_t Line3D::ClassId() const
{
    return ClassIdValue;
}

Storable* Line3D::Create()
{
    return new (std::nothrow) Line3D();
}

// The order of these transfers is the stored layout of a line; changing it breaks the match with
// data already stored.
void Line3D::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&start);
    archive.TransferObject(&end);
    archive.Transfer(viewMask);
    archive.Transfer(style);
    archive.EndObject();
}

Def3D* Line3D::Clone() const
{
    return new (std::nothrow) Line3D(start, end, viewMask, style);
}

void Line3D::Dump()
{
    DebugLog* log = DebugLog::Instance();
    log->Printf(u"\nLine");
    log->Printf(u"\n  From ");
    start.LogIfNaN();
    log->Printf(u"\n  To ");
    end.LogIfNaN();
    log->Printf(u"\n  Display In Views = %i", viewMask);
    log->Printf(u"\n  Style = %i", style);
    log->Printf(u"\n");
}

void Line3D::WriteDxf(DxfWriter& writer)
{
    LineDef plan = ToLineDef();
    Def* copy = plan.Clone();
    // A failed clone gives null here, so nothing is written and the delete below does nothing.
    if (LineDef* line = dynamic_cast<LineDef*>(copy))
        writer.WriteLine(*line);
    delete copy;
}

Point3D Line3D::GetDirection(bool normalise) const
{
    return Point3D::Point3DDirection(start, end, normalise);
}

Point3D Line3D::PointAtFraction(double t) const
{
    return start.Plus(end.Minus(start).Times(t));
}

// The step is computed before either end moves, so both shift by the same vector. With length 10
// and d 2, the ends at 0 and 10 go to 2 and 8; with d 6 they pass each other and end at 6 and 4.
bool Line3D::ShortenEnds(double d, double tolerance)
{
    const double length = start.DistanceTo(end);
    if (NearlyEqual(length, 0, tolerance))
        return false;
    const Point3D v = end.Minus(start).Times(d / length);
    start.Add(v);
    end.Subtract(v);
    return true;
}

LineDef Line3D::ToLineDef() const
{
    return LineDef(start.x, start.y, end.x, end.y, 0);
}

// ---- Ellipse3D ------------------------------------------------------------

Ellipse3D::Ellipse3D(Point3D centre, double radiusX, double radiusY, double startAngle,
                     double endAngle, int32_t viewMask, int32_t segments, int32_t style)
    : Def3D(viewMask, style), centre(centre)
{
    int32_t n = segments > 0 ? segments : kDef3DDefaultSegments;
    double sweep = endAngle - startAngle;
    // Infinite or NaN angles leave the chain empty; PointAt then answers with the centre for any
    // index.
    if (!std::isfinite(sweep))
        return;
    // Adds just enough whole turns to make the sweep positive: 90 to 0 gives -90, then 270, and
    // equal angles give 360. A sweep already above 360 is kept.
    if (sweep <= 0)
        sweep += 360.0 * (std::floor(-sweep / 360.0) + 1);
    // n segments need n + 1 points, hence the inclusive bound. The angle is a parameter of the
    // ellipse, so with unequal radii it differs from the direction seen from the centre.
    for (int32_t i = 0; i <= n; ++i) {
        double a = (startAngle + sweep * i / n) * kDef3DRadians;
        chain.InsertAt(Point3D(centre.x + radiusX * std::cos(a), centre.y + radiusY * std::sin(a),
                               centre.z),
                       -1);
    }
}

// The index just past the chain is the centre's regular slot, which is how the inherited moves
// carry it along with the curve.
Point3D& Ellipse3D::PointAt(int32_t i)
{
    return i >= 0 && i < chain.Count() ? chain.At(i) : centre;
}

void Ellipse3D::Reverse()
{
    DynArray<Point3D> reversed;
    for (int32_t i = chain.Count() - 1; i >= 0; --i)
        reversed.InsertAt(chain.At(i), -1);
    chain = reversed;
}

// After a removal i stays, so the next point is measured from the last one kept. With limit 1 and
// points at 0, 0.6 and 1.2, 0.6 goes and 1.2 stays. The first point is never removed, but the last
// can be.
bool Ellipse3D::RemoveShortSegments(double limit)
{
    for (int32_t i = 1; i < chain.Count();) {
        if (chain.At(i).DistanceTo(chain.At(i - 1)) <= limit)
            chain.RemoveAt(i);
        else
            ++i;
    }
    return SegmentCount() == 0;
}

// The base constructor reads equal angles as a whole turn. Without fullCircle, the tiny 1e-9
// degree offset keeps such an arc from becoming a circle.
Arc3D::Arc3D(Point3D centre, double radius, double startAngle, double endAngle,
             int32_t viewMask, int32_t segments, int32_t fullCircle, int32_t style)
    : Ellipse3D(centre, radius, radius, startAngle,
                fullCircle || endAngle != startAngle ? endAngle : startAngle + 1e-9, viewMask,
                segments, style),
      radius(radius)
{
}

void Cylinder3D::AddFacets(DynPtrArray<Facet3D>& faces, int32_t segments) const
{
    const int32_t n = segments > 0 ? segments : kDef3DDefaultSegments;
    const Point3D radial = GetRadial();
    const Point3D axis = GetAxis();
    const double axisLength = axis.Length();
    // Written as negated comparisons so that NaN lengths are turned away along with zero ones.
    if (!(axisLength > 0) || !(radial.Length() > 0))
        return;
    // The second direction across the axis, as long as the radial one.
    const Point3D u = axis.DividedBy(axisLength);
    // Cross product of the unit axis and the radial; the lengths match when the two are
    // perpendicular. Axis (0, 0, 5) and radial (2, 0, 0) give (0, 2, 0).
    const Point3D across(u.y * radial.z - u.z * radial.y, u.z * radial.x - u.x * radial.z,
                         u.x * radial.y - u.y * radial.x);
    Point3D previous = base.Plus(radial);
    for (int32_t i = 1; i <= n; ++i) {
        const double t = 360.0 * i / n * kDef3DRadians;
        const Point3D rim = base.Plus(radial.Times(std::cos(t))).Plus(across.Times(std::sin(t)));
        Facet3D* f = new (std::nothrow) Facet3D();
        if (f) {
            f->Set(previous, rim, rim.Plus(axis), previous.Plus(axis), 0, -1, secondSkin ? 1 : 0,
                   0, 0, 0, 0, 0);
            faces.InsertAt(f, -1);
        }
        // Advances even when no facet could be allocated, so a failure leaves one gap and the next
        // quad still starts at the right rim point.
        previous = rim;
    }
}
