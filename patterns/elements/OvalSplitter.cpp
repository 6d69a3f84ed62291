/*
 * Builds a curved vane that reaches from wall to wall of a flat-oval bend, as 3D faces or as a
 * flat part. ComputeEdges steps along the arc and asks HalfExtentAt for the duct's extent at each
 * step, which gives the two edges; for manufacture it also unfolds them into the two outlines that
 * DrawDevelopment draws. Build3D, SurfaceArea, Develop and DevelopJoined each run it first and so
 * replace the edges. Build3D stores the arc offset, which later developments read too, so the
 * field has to be right before a vane is developed.
 */
#include "patterns/elements/OvalSplitter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

const double kOsPi = 3.14159265358979323846;
// Piece name of every vane.
const int32_t kOsPieceText = 1528;
// More steps than any facet count gives are not laid out.
const int32_t kOsMaxSteps = 10000;

} // namespace

OvalSplitter::OvalSplitter(Pattern* ownerPattern, double u, double v, double r, double start,
                           double end, double roll, int32_t tag)
    : PatternElement(ownerPattern, 0), halfWidth(u), halfDepth(v), radius(r), startAngle(start),
      endAngle(end), rollAngle(roll), segmentTag(tag)
{
}

OvalSplitter::~OvalSplitter() = default;

double OvalSplitter::HalfExtentAt(double y) const
{
    const double u = halfWidth, v = halfDepth, a = std::fabs(y);
    auto cosAsin = [](double w) {
        // The clamp keeps the root real for a y beyond the wall, or over it by rounding.
        w = std::max(-1.0, std::min(1.0, w));
        return std::sqrt(1 - w * w);
    };
    if (u > v) {
        // Up to u - v the flat wall gives the full v, and beyond it the round end narrows. With u
        // 300, v 100 and y 260 the ratio is 0.6 and the result 80.
        if (a <= u - v)
            return v;
        return v > 0 ? v * cosAsin((a - (u - v)) / v) : 0;
    }
    // Here the round ends lie across Z, so the flat part v - u is added: u 100, v 300 and y 60
    // give 200 + 80 = 280.
    return u > 0 ? v - u + u * cosAsin(a / u) : 0;
}

void OvalSplitter::ComputeEdges(int32_t forModel, const Point3D& origin)
{
    edgeA.RemoveAll();
    edgeB.RemoveAll();
    const int32_t n = std::max(4, forModel ? GetCircleSegments() : GetDefaultNSC());
    const double sweep = NormaliseAngle(endAngle - startAngle);
    const double facet = 360.0 / n;
    // The count is cut to whole facets and the sweep then divided evenly: 32 facets are 11.25
    // degrees each, so a sweep of 100 gives 8 steps of 12.5.
    int32_t count = std::isfinite(sweep) ? std::min(kOsMaxSteps, int32_t(sweep / facet)) : 0;
    if (count < 1)
        count = 1;
    const double step = sweep / count;
    // The edges stay empty here, so Steps gives -1 and the loops that count by it do nothing.
    if (!std::isfinite(radius + offset + step + startAngle))
        return;
    for (int32_t i = 0; i <= count; ++i) {
        const double theta = (startAngle + i * step) * kOsPi / 180;
        // With the offset added, y is the distance from the duct axis, which the section's extent
        // needs. The stored point takes the offset off again, so the arc's centre lies at origin.
        const double x = radius * std::cos(theta), y = offset + radius * std::sin(theta);
        const double e = HalfExtentAt(y);
        edgeA.InsertAt(origin + Point3D(x, y - offset, e), -1);
        edgeB.InsertAt(origin + Point3D(x, y - offset, -e), -1);
    }
    if (forModel)
        return;
    outlineA.RemoveAll();
    outlineB.RemoveAll();
    // A vane that starts in a point is developed from its other end.
    const bool exchanged =
        edgeA.At(0).DistanceTo(edgeB.At(0)) < GetUnitScale() / 25;
    DynArray<Point3D> a, b;
    for (int32_t k = 0; k <= count; ++k) {
        a.InsertAt(exchanged ? edgeA.At(count - k) : edgeA.At(k), -1);
        b.InsertAt(exchanged ? edgeB.At(count - k) : edgeB.At(k), -1);
    }
    // The first edge stands upright on (0, 0) at its true length; each quad is then unfolded onto
    // the edge that the step before left in qa and qb.
    Point2D qa = Point2D(0, 0).PolarOffset(a.At(0).DistanceTo(b.At(0)), 90), qb(0, 0);
    outlineA.InsertAt(qa, -1);
    outlineB.InsertAt(qb, -1);
    for (int32_t j = 0; j < count; ++j) {
        Point3D p0 = a.At(j), p1 = b.At(j);
        Point2D nextA, nextB;
        EndDeveloper::UnfoldQuad(p0, p1, a.At(j + 1), b.At(j + 1), qa, qb, nextA, nextB, 0);
        outlineA.InsertAt(nextA, -1);
        outlineB.InsertAt(nextB, -1);
        qa = nextA;
        qb = nextB;
    }
    if (exchanged) {
        // Back to the 3D order: the point at the same end as in the model.
        for (DynArray<Point2D>* outline : {&outlineA, &outlineB}) {
            const int32_t m = outline->Count();
            for (int32_t k = 0; k < m / 2; ++k) {
                // Only the y values change places: x 0, 10, 20 with y 50, 40, 0 becomes y 0, 40,
                // 50. The steps are equal chords, so the spacing in x is the same from either end.
                const double y = outline->At(k).Y();
                outline->At(k) = Point2D(outline->At(k).X(), outline->At(m - 1 - k).Y());
                outline->At(m - 1 - k) = Point2D(outline->At(m - 1 - k).X(), y);
            }
        }
    }
}

double OvalSplitter::SurfaceArea()
{
    ComputeEdges(0, Point3D(0, 0, 0));
    auto triangle = [](const Point3D& a, const Point3D& b, const Point3D& c) {
        const Point3D u = b - a, v = c - a;
        const double x = u.y * v.z - u.z * v.y, y = u.z * v.x - u.x * v.z,
                     z = u.x * v.y - u.y * v.x;
        return std::sqrt(x * x + y * y + z * z) / 2;
    };
    double area = 0;
    for (int32_t i = 0; i < Steps(); ++i)
        area += triangle(edgeA.At(i), edgeB.At(i), edgeA.At(i + 1)) +
                triangle(edgeB.At(i), edgeB.At(i + 1), edgeA.At(i + 1));
    return area;
}

void OvalSplitter::Build3D(Pattern3D* model, const Point3D& origin, double arcOffset,
                           double rotX, double rotY, double rotZ, int32_t firstEdge,
                           int32_t lastEdge, int32_t tag)
{
    Pattern3D* target = model ? model : owner ? owner->model3D : model3D;
    if (!target)
        return;
    offset = arcOffset;
    // The vane is drawn into a model of its own, so that the rotation cannot touch what the target
    // already holds.
    std::unique_ptr<Pattern3D> temporary(new (std::nothrow) Pattern3D(owner ? owner : this));
    if (!temporary)
        return;
    ComputeEdges(1, origin);
    const bool rotated = rotX != 0 || rotY != 0 || rotZ != 0;
    if (rotated)
        temporary->BeginGroup();
    const int32_t count = Steps();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t edges = i == count - 1 && lastEdge ? 2 : i == 0 && firstEdge ? 8 : 0;
        temporary->AddQuad(edgeA.At(i), edgeA.At(i + 1), edgeB.At(i + 1), edgeB.At(i), edges, -1,
                           0, 0, 0, -1, 0, 0, tag);
        temporary->AddLine(edgeA.At(i + 1), edgeA.At(i), 63, 8);
        temporary->AddLine(edgeB.At(i + 1), edgeB.At(i), 63, 8);
    }
    if (rotated) {
        temporary->RotateGroup(origin, rotX, rotY, rotZ, 0);
        temporary->EndGroup();
    }
    target->Append(temporary.get(), 1);
}

void OvalSplitter::Develop(const DevelopPasser* passer, int32_t)
{
    ComputeEdges(0, Point3D(0, 0, 0));
    DrawDevelopment(passer, 0);
}

void OvalSplitter::DevelopJoined(OvalSplitter* other, const DevelopPasser* passer,
                                 int32_t subNumber)
{
    ComputeEdges(0, Point3D(0, 0, 0));
    // A vane is not joined to itself, as the loops would then append to the outline they are
    // reading.
    if (other && other != this) {
        other->ComputeEdges(0, Point3D(0, 0, 0));
        if (outlineA.Count() > 0 && other->outlineA.Count() > 0) {
            const Point2D last = outlineA.At(outlineA.Count() - 1);
            const Point2D first = other->outlineA.At(0);
            // One shift serves both edges, so the other vane keeps its shape: a last point (30,
            // 50) and a first point (0, 40) move it by (30, 10).
            const double dx = last.X() - first.X(), dy = last.Y() - first.Y();
            for (int32_t k = 0; k < other->outlineA.Count(); ++k) {
                const Point2D p = other->outlineA.At(k);
                outlineA.InsertAt(Point2D(p.X() + dx, p.Y() + dy), -1);
            }
            for (int32_t k = 0; k < other->outlineB.Count(); ++k) {
                const Point2D p = other->outlineB.At(k);
                outlineB.InsertAt(Point2D(p.X() + dx, p.Y() + dy), -1);
            }
        }
    }
    DrawDevelopment(passer, subNumber);
}

void OvalSplitter::ApplyPasserValue(const DevelopPasser*)
{
    // The passer's value belongs to the Section's elements; none is kept.
}

void OvalSplitter::DrawDevelopment(const DevelopPasser* passer, int32_t subNumber)
{
    ResetParts(1, 0);
    const int32_t m = outlineA.Count();
    // Both long edges are drawn with the one count m, so the outlines must match and have at least
    // one step.
    if (m < 2 || outlineB.Count() != m)
        return;
    StartPart();
    SetPieceName(kOsPieceText);
    StartIsland(2, 1);
    // The contour goes across the first end, out along edge A, across the far end and back along
    // edge B to this point. The ends are connector edges, the long edges plain sections.
    MoveToPoint(outlineB.At(0));
    UseConnector(0, 0, 1, 0);
    StartConnectorSection(1, 0);
    DrawLineBetween(outlineB.At(0), outlineA.At(0));
    EndSection();
    StartSection();
    ApplyPasserValue(passer);
    for (int32_t k = 0; k + 1 < m; ++k)
        DrawLineBetween(outlineA.At(k), outlineA.At(k + 1));
    EndSection();
    UseConnector(0, 0, 1, 0);
    StartConnectorSection(1, 0);
    DrawLineBetween(outlineA.At(m - 1), outlineB.At(m - 1));
    EndSection();
    StartSection();
    ApplyPasserValue(passer);
    for (int32_t k = m - 1; k > 0; --k)
        DrawLineBetween(outlineB.At(k), outlineB.At(k - 1));
    EndSection();
    EndIsland(1, 0, 0);
    AddBend(radius, -rollAngle, 0);
    EndPart(0, 0, 1, -1);
    if (owner)
        if (Pattern* main = owner->GetMainElement())
            main->TagPartAsBendSegment(this, segmentTag, subNumber);
}
