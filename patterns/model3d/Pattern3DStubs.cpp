// Round duct stubs of a Pattern3D: a skin between two round outlines,
// optionally capped at the stub point and cut where it meets a model, and
// the stub of a connector end with its marker and label.
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <memory>

#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Point3DArray.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Def3D.h"

namespace {

const double kStubPi = 3.14159265358979323846;
// A hit closer than this to a line's start is the surface the line starts on.
const double kStubStartClearance = 0.001;

// A round outline of the diameter about the centre, standing in the plane
// through the centre square to the direction angle (0: the XZ plane): nsc
// steps from the top round to the top again (nsc + 1 points), so that a skin
// between two of them has no zero-width faces.
std::unique_ptr<DuctEnd> StubRoundEnd(const Point3D& centre, double diameter, double angle,
                                      int32_t nsc)
{
    if (nsc < 4)
        nsc = 4;
    std::unique_ptr<DuctEnd> end(new DuctEnd(nsc, 0));
    const double r = diameter / 2;
    end->Type = 2;
    end->Width = diameter;
    end->Depth = diameter;
    end->RadW = r;
    end->RadD = r;
    end->Centre = centre;
    const double c = std::cos(angle * kStubPi / 180.0), s = std::sin(angle * kStubPi / 180.0);
    for (int32_t k = 0; k <= nsc; ++k) {
        const double t = 2 * kStubPi * (k % nsc) / nsc;
        end->Points.InsertAt(new Point3D(centre.x + c * std::sin(t) * r,
                                         centre.y + s * std::sin(t) * r,
                                         centre.z + std::cos(t) * r),
                             -1);
    }
    return end;
}

void StubTurnEnd(DuctEnd& end, const Point3D& pivot, double ax, double ay, double az)
{
    for (int32_t i = 0; i < end.Count(); ++i)
        if (Point3D* p = end.PointAt(i))
            p->RotateAbout(&pivot, ax, ay, az);
    end.Centre.RotateAbout(&pivot, ax, ay, az);
}

// Parameter t along a-b where the segment meets the triangle (p, q, r); false
// when it does not.
bool StubSegmentMeetsTriangle(const Point3D& a, const Point3D& b, const Point3D& p,
                              const Point3D& q, const Point3D& r, double& t)
{
    const Point3D d = b.Minus(a);
    const Point3D e1 = q.Minus(p), e2 = r.Minus(p);
    const Point3D h(d.y * e2.z - d.z * e2.y, d.z * e2.x - d.x * e2.z, d.x * e2.y - d.y * e2.x);
    const double det = e1.Dot(h);
    if (std::fabs(det) < 1e-12)
        return false;
    const Point3D s = a.Minus(p);
    const double u = s.Dot(h) / det;
    if (u < -1e-9 || u > 1 + 1e-9)
        return false;
    const Point3D qv(s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x);
    const double v = d.Dot(qv) / det;
    if (v < -1e-9 || u + v > 1 + 1e-9)
        return false;
    t = e2.Dot(qv) / det;
    return t >= 0 && t <= 1;
}

// The point where the line from a to b first meets one of the faces, leaving
// out a meeting at a itself; false when it meets none.
bool StubFirstHit(const DynPtrArray<Facet3D>& faces, const Point3D& a, const Point3D& b,
                  Point3D& hit)
{
    const double length = a.DistanceTo(b);
    if (!(length > 0))
        return false;
    const double tMin = kStubStartClearance / length;
    double best = 2;
    for (int32_t i = 0; i < faces.Count(); ++i) {
        const Facet3D* f = faces.Items()[i];
        if (!f)
            continue;
        const Point3D c[4] = { f->GetCorner(0), f->GetCorner(1), f->GetCorner(2),
                               f->GetCorner(3) };
        double t = 0;
        if (StubSegmentMeetsTriangle(a, b, c[0], c[1], c[2], t) && t > tMin && t < best)
            best = t;
        if (StubSegmentMeetsTriangle(a, b, c[0], c[2], c[3], t) && t > tMin && t < best)
            best = t;
    }
    if (best > 1)
        return false;
    hit = a.Plus(b.Minus(a).Times(best));
    return true;
}

} // namespace

bool Pattern3D::CutEndsWithModel(DuctEnd* first, DuctEnd* second, DuctEnd* out)
{
    if (!first || !second || !out || first->Count() != second->Count())
        return false;
    // Strips, fans and cylinders take part as faces while the cut is made.
    int32_t before = 0, after = 0;
    CountFacesWithSurfaces(before, after);
    out->Points.DeleteAll();
    bool met = false;
    for (int32_t i = 0; i < first->Count(); ++i) {
        const Point3D a = *first->PointAt(i), b = *second->PointAt(i);
        Point3D hit;
        // A line that misses keeps its far point, so the outlines stay in step.
        if (StubFirstHit(faces, a, b, hit))
            met = true;
        else
            hit = b;
        out->Points.InsertAt(new Point3D(hit), -1);
    }
    RemoveFaceRange(before, after);
    return met;
}

void Pattern3D::AddRoundStub(Point3D p, double diameter, double ax, double ay, double az,
                             int32_t axis, int32_t segments, int32_t cap, int32_t capSide,
                             Pattern3D* cutModel, Pattern3D* target, double farPosition, int32_t cut)
{
    // A stub of no width has no surface.
    if (!(diameter > 0) || !std::isfinite(diameter))
        return;
    std::unique_ptr<DuctEnd> first = StubRoundEnd(p, diameter, 0, segments);
    StubTurnEnd(*first, p, ax, ay, az);

    if (cap) {
        Arc3D rim(p, diameter / 2, 0, 360, 63, segments, 1, 1);
        rim.Rotate(&p, 90, 0, 0);
        rim.Rotate(&p, ax, ay, az);
        AddFan(&rim, p, 0, 0, 0, nullptr, -1, 0, 0);
    }

    Point3D farCentre = p;
    if (axis == 0)
        farCentre.x = farPosition;
    else if (axis == 1)
        farCentre.y = farPosition;
    else
        farCentre.z = farPosition;
    std::unique_ptr<DuctEnd> second = StubRoundEnd(farCentre, diameter, 0, segments);
    StubTurnEnd(*second, p, ax, ay, az);

    Pattern3D* into = target ? target : this;
    DuctEnd* farEnd = second.get();
    std::unique_ptr<DuctEnd> cutEnd;
    if (cut) {
        cutEnd.reset(new DuctEnd(first->NSC, 0, first.get()));
        cutEnd->Type = first->Type;
        cutEnd->Centre = second->Centre;
        Pattern3D* against = cutModel ? cutModel : this;
        if (!against->CutEndsWithModel(first.get(), second.get(), cutEnd.get()))
            return;
        // The outline came from an intersection.
        cutEnd->SkinFlag = 1;
        farEnd = cutEnd.get();
    }
    if (capSide)
        farEnd->Points.SkinBetween(first->Points, into, -1, 5, 15);
    else
        first->Points.SkinBetween(farEnd->Points, into, -1, 5, 15);
}

void Pattern3D::AddRoundEndStub(Point3D p, double diameter, double ax, double ay, double az,
                                int32_t axis, int32_t segments, int32_t cap, int32_t capSide,
                                int32_t n, double farPosition, int32_t reverse, int32_t label)
{
    AddRoundStub(p, diameter, ax, ay, az, axis, segments, cap, capSide, nullptr, nullptr, farPosition, 1);
    EndInfoOptions o;
    o.offset = 1;
    o.skipInSecondSkin = 1;
    AddEndInfo(p, 0, n, o);
    if (CADEndInfo3D* marker = FindEndMarkerByNumber(n - 1)) {
        const double sign = reverse ? -1.0 : 1.0;
        marker->Rotate(&p, sign * ax, sign * ay, sign * az);
    }
    if (label)
        AddConnectorLabel(p, 63, 0, 0, 0, n, 0, 0);
}
