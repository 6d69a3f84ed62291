/*
 * Turns and transforms whole models, and converts flat outlines and small figures into 3D points,
 * lines and arcs. Each whole-model method first reduces its motion to one or more affine maps, and
 * a shared helper then sends every face, primitive and end marker through them, so that the parts
 * of a model stay together. The outline methods walk an island element by element with one common
 * filter, either collecting points or drawing the elements. The smaller builders work out their
 * figure in place, turn it where an angle is given, and only then add it to a model.
 */
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <memory>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "database/CutoutInfo.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3DArray.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Def3D.h"

namespace {

const double kBuildersPi = 3.14159265358979323846;
// Element filter of outline walks: no lead-ins, lead-outs, overburns or corners.
const uint32_t kBuildersOutlineFilter = 579;
// More points than this from one arc means the arc's numbers are broken.
const double kBuildersMaxArcSteps = 1e6;

// The affine map that f is, read off from the origin and the unit points.
template <class F>
AffineTransform3D BuildersAffineOf(F f)
{
    // Four probes are enough only because f is affine: the image of the origin is the shift, and
    // the image of each unit point less that shift is a column. A plain move by 5 along X gives
    // unit columns and m[0][3] = 5. A function that bends space would be read wrongly without any
    // sign of it.
    Point3D o = f(Point3D(0, 0, 0));
    Point3D axes[3] = {f(Point3D(1, 0, 0)).Minus(o), f(Point3D(0, 1, 0)).Minus(o),
                       f(Point3D(0, 0, 1)).Minus(o)};
    AffineTransform3D t;
    for (int32_t c = 0; c < 3; ++c) {
        t.m[0][c] = axes[c].x;
        t.m[1][c] = axes[c].y;
        t.m[2][c] = axes[c].z;
    }
    t.m[0][3] = o.x;
    t.m[1][3] = o.y;
    t.m[2][3] = o.z;
    return t;
}

AffineTransform3D BuildersRotationAbout(const Point3D& centre, double ax, double ay, double az)
{
    // Probing RotateAbout itself keeps model turns in step with single points that callers turn by
    // that method.
    return BuildersAffineOf([&](Point3D p) {
        p.RotateAbout(&centre, ax, ay, az);
        return p;
    });
}

// Faces, primitives and both marker lists of the model through t.
void BuildersApply(Pattern3D& model, const AffineTransform3D& t)
{
    // The lists may hold null entries, which are passed over here and in the two loops below.
    DynPtrArray<Facet3D>& faces = model.Faces();
    for (int32_t i = 0; i < faces.Count(); ++i) {
        Facet3D* f = faces.Items()[i];
        if (!f)
            continue;
        for (int32_t c = 0; c < 4; ++c) {
            // p is a copy, so the moved corner has to be written back.
            Point3D p = f->GetCorner(c);
            t.TransformPoint(p);
            f->SetCorner(c, &p);
        }
    }
    Pattern3D::PrimitiveList& primitives = model.Primitives();
    for (int32_t i = 0; i < primitives.Count(); ++i)
        if (Def3D* d = primitives.At(i))
            d->Transform(t);
    for (DynPtrArray<CADEndInfo3D>* markers : {&model.EndMarkers(), &model.InnerEndMarkers()})
        for (int32_t i = 0; i < markers->Count(); ++i)
            if (CADEndInfo3D* m = markers->Items()[i])
                m->Transform(t);
}

// The point at distance d along a curved outline element.
Point2D BuildersPointAlong(const Point2D& centre, double radius, double startAngle,
                           int32_t clockwise, double d)
{
    // Distance over radius is the angle in radians; it is turned into degrees to join startAngle
    // and then back again. With radius 10, start 0 and d = 15.708 the point lies at 90 degrees, or
    // at -90 when clockwise.
    double a = (startAngle + (clockwise ? -1 : 1) * d / radius * 180.0 / kBuildersPi) * kBuildersPi
        / 180.0;
    return Point2D(centre.X() + radius * std::cos(a), centre.Y() + radius * std::sin(a));
}

int32_t BuildersArcSteps(double n, double length, double radius)
{
    // n is the number of steps in a full circle, and an arc gets its share rounded down: n = 36
    // over 95 degrees gives 9.5, so 9. A zero radius or a NaN gives 0 steps, which also keeps
    // BuildersPointAlong from dividing by that radius for an arc. The cap is applied before the
    // cast, so the integer cannot overflow.
    double k = n * length / (2 * kBuildersPi * radius);
    if (!std::isfinite(k) || !(k > 0))
        return 0;
    return k > kBuildersMaxArcSteps ? static_cast<int32_t>(kBuildersMaxArcSteps)
                                    : static_cast<int32_t>(k);
}

} // namespace

// ---- whole-model turns and transforms ----------------------------------------

void Pattern3D::RotateXYZ(double ax, double ay, double az, Point3D about, int32_t stepwise)
{
    // In one step the three angles go to RotateAbout together. Stepwise, the model turns about Z,
    // then Y, then X, each time about the same fixed point, and a zero angle skips its pass over
    // the model.
    if (!stepwise) {
        BuildersApply(*this, BuildersRotationAbout(about, ax, ay, az));
        return;
    }
    if (az != 0)
        BuildersApply(*this, BuildersRotationAbout(about, 0, 0, az));
    if (ay != 0)
        BuildersApply(*this, BuildersRotationAbout(about, 0, ay, 0));
    if (ax != 0)
        BuildersApply(*this, BuildersRotationAbout(about, ax, 0, 0));
}

void Pattern3D::RotateByMatrixAngles(const Matrix3D& m, Point3D about)
{
    double first = 0, second = 0, third = 0;
    m.GetEulerAngles(first, second, third);
    // The angles are applied as first about X, third about Z, second about Y. The order belongs to
    // the way the matrix was split, so it must not be rearranged.
    BuildersApply(*this, BuildersRotationAbout(about, first, 0, 0));
    BuildersApply(*this, BuildersRotationAbout(about, 0, 0, third));
    BuildersApply(*this, BuildersRotationAbout(about, 0, second, 0));
}

void Pattern3D::TransformAbout(const Matrix3D& m, const Point3D* about)
{
    Point3D c = about ? *about : Point3D();
    // Each point is taken relative to c, turned by the matrix and put back, which leaves c itself
    // in place.
    BuildersApply(*this, BuildersAffineOf([&](Point3D p) {
        return m.Transformed(p.Minus(c)).Plus(c);
    }));
}

void Pattern3D::TransformAbout4x4(const AffineTransform3D& t, const Point3D* about)
{
    Point3D c = about ? *about : Point3D();
    // Unlike a plain matrix, t can carry a shift of its own, and then the point c moves by that
    // shift.
    BuildersApply(*this, BuildersAffineOf([&](Point3D p) {
        p.Subtract(c);
        t.TransformPoint(p);
        return p.Plus(c);
    }));
}

// ---- flat outlines ------------------------------------------------------------

DynPtrArray<Island>& Pattern3D::IslandsToPoints(DynPtrArray<Island>& islands, double z,
                                                int32_t n, Point3DArray& points,
                                                DynArray<int32_t>& ends)
{
    // Each island with elements appends its points and then one entry in ends: the running total,
    // which is one past its last point. Starting from empty arrays, outlines of 4 and 6 points
    // give 4 and 10. Skipped islands leave no entry, so an index into ends need not match the
    // index into islands.
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->HasElements(0))
            continue;
        ElementCursor cursor(kBuildersOutlineFilter, island);
        cursor.ToFirst();
        // Bounds the walk by the element count, so it stops even if Next never reports the end.
        int32_t guard = cursor.TotalElements();
        for (int32_t step = 0; step <= guard && cursor.IsValid(); ++step) {
            Def* element = cursor.Current();
            if (element) {
                // Only start points are stored; an element's end is left to the start of the one
                // after it.
                points.InsertAt(new Point3D(Point3D::Point3DFrom2D(element->StartPoint(), z)), -1);
                int32_t k = 0;
                Point2D centre;
                double radius = 0, start = 0, length = element->Length();
                int32_t clockwise = 0;
                if (element->kind == Def::KindArc) {
                    ArcDef* arc = static_cast<ArcDef*>(element);
                    radius = arc->radius;
                    start = arc->startAngle;
                    clockwise = arc->clockwise;
                    centre = arc->Centre();
                    k = BuildersArcSteps(n, length, radius);
                } else if (element->kind == Def::KindCircle) {
                    CircleDef* circle = static_cast<CircleDef*>(element);
                    radius = circle->radius;
                    start = circle->startAngle;
                    clockwise = circle->clockwise;
                    centre = circle->Centre();
                    // A circle gets n steps whatever its size, while an arc's count depends on its
                    // share of the full turn.
                    k = n > 0 ? n : 0;
                }
                // Step j lies at j / k of the length, so four steps fall at 0, 1/4, 1/2 and 3/4
                // and the end is not reached.
                for (int32_t j = 0; j < k; ++j)
                    points.InsertAt(new Point3D(Point3D::Point3DFrom2D(
                                        BuildersPointAlong(centre, radius, start, clockwise,
                                                           j * length / k),
                                        z)),
                                    -1);
            }
            if (cursor.Next())
                break;
        }
        ends.InsertAt(points.Count(), -1);
    }
    return islands;
}

void Pattern3D::AddCutoutOutline(CutoutInfo* cutout, Point3D p, double ax, double ay,
                                 double az, int32_t mirror, int32_t style, int32_t arcSegments)
{
    if (!cutout)
        return;
    // The island made here belongs to this method and is freed on return, so the drawn elements
    // are built from its values.
    std::unique_ptr<Island> island(cutout->MakeIsland(Point2D(p.x, p.y)));
    if (!island || !island->HasElements(0))
        return;
    // Mirroring comes before the walk and before the turn about p, so it acts in the flat plane of
    // the cutout.
    if (mirror)
        island->MirrorX(Point2D(p.x, p.y));
    ElementCursor cursor(kBuildersOutlineFilter, island.get());
    cursor.ToFirst();
    int32_t guard = cursor.TotalElements();
    for (int32_t step = 0; step <= guard && cursor.IsValid(); ++step) {
        Def* element = cursor.Current();
        Def3D* drawn = nullptr;
        if (element && element->kind == Def::KindLine) {
            drawn = new Line3D(Point3D::Point3DFrom2D(element->StartPoint(), p.z),
                               Point3D::Point3DFrom2D(element->EndPoint(), p.z), 63, style);
        } else if (element && element->kind == Def::KindArc) {
            ArcDef* arc = static_cast<ArcDef*>(element);
            // A clockwise arc has its ends swapped so that from and to describe the same curve
            // counter-clockwise: 90 to 0 clockwise becomes 0 to 90.
            double from = arc->clockwise ? arc->endAngle : arc->startAngle;
            double to = arc->clockwise ? arc->startAngle : arc->endAngle;
            drawn = new Arc3D(Point3D::Point3DFrom2D(arc->Centre(), p.z), arc->radius, from, to,
                              63, arcSegments, 0, style);
        }
        if (drawn) {
            // The turn has to come before AddDef3D; each element turns about the same p, which
            // keeps the outline joined.
            drawn->Rotate(&p, ax, ay, az);
            AddDef3D(drawn);
        }
        if (cursor.Next())
            break;
    }
}

// ---- small builders -------------------------------------------------------------

void Pattern3D::AddCircleMarker(Point3D c, double radius, int32_t segments, double ay,
                                const AffineTransform3D* t, double ax, double e)
{
    // e selects the cross lines: 0 draws the ring alone, -1 adds two diameters that end on the
    // ring, and any other value becomes their half length. With radius 10 and e = 15, each end is
    // pushed out by 5.
    if (!(radius > 0))
        return;
    Arc3D* circle = new Arc3D(c, radius, 0, 359.9, 63, segments, 0, 8);
    Def3D* drawn[3] = {nullptr, nullptr, circle};
    if (e != 0) {
        int32_t count = circle->SegmentCount();
        // Opposite points are found by segment index: with 36 segments the pairs are 0 and 18, and
        // 9 and 27. They are read before the ring is turned, so the loop below must give lines and
        // ring the same motion.
        int32_t ends[2][2] = {{0, count / 2}, {count / 4, 3 * (count / 4)}};
        for (int32_t k = 0; k < 2; ++k) {
            Point3D a = circle->SegmentStart(ends[k][0]);
            Point3D b = circle->SegmentStart(ends[k][1]);
            if (e != -1) {
                Point3D along = a.Minus(b);
                if (along.Length() > 0)
                    along.Normalise();
                a.Add(along.Times(e - radius));
                b.Subtract(along.Times(e - radius));
            }
            drawn[k] = new Line3D(a, b, 127, 8);
        }
    }
    for (Def3D* d : drawn) {
        if (!d)
            continue;
        if (ax != 0 || ay != 0)
            d->Rotate(&c, ax, ay, 0);
        if (t) {
            // Moving c to the origin first makes t act about the marker's centre instead of the
            // model's origin.
            d->Translate(c.Negated());
            d->Transform(*t);
            d->Translate(c);
        }
        AddDef3D(d);
    }
}

void Pattern3D::AddEndPointLink(DuctEnd* a, DuctEnd* b, int32_t i, int32_t, double extendA,
                                double extendB, int32_t solid)
{
    if (!a || !b)
        return;
    const Point3D* pa = a->PointAt(i);
    const Point3D* pb = b->PointAt(i);
    if (!pa || !pb)
        return;
    // Both points are pushed out from their end's centre by 0.2 per cent, so one 500 away lands at
    // 501.
    Point3D p = a->Centre.Plus(pa->Minus(a->Centre).Times(1.002));
    Point3D q = b->Centre.Plus(pb->Minus(b->Centre).Times(1.002));
    Point3D dir = q.Minus(p);
    if (dir.Length() > 0)
        dir.Normalise();
    // The extensions lengthen the link outwards at both ends. If the points coincide, dir stays
    // zero and they have no effect.
    p.Subtract(dir.Times(extendA));
    q.Add(dir.Times(extendB));
    if (solid) {
        AddLine(p, q, 127, 32768);
        return;
    }
    // An odd number of parts makes the dashed line begin and end with a dash: 21 parts give 11
    // dashes and 10 gaps, each 10 long on a link of 210.
    double x = p.DistanceTo(q) / 21;
    for (int32_t k = 0; k <= 20; k += 2)
        AddLine(p.Plus(dir.Times(k * x)), p.Plus(dir.Times((k + 1) * x)), 127, 32768);
}

void Pattern3D::AddMarkLine(Pattern3D* target, Point3D p, double s1, double s2, double s3,
                            double az)
{
    if (!target)
        return;
    // The line reaches 0.4 of the smallest of the three sizes to each side of p: sizes 100, 60 and
    // 80 give d = 24 and a line of 48. It goes into target, not into this model.
    double x = std::fmin(s1, s2);
    double d = 0.4 * std::fmin(s3, x);
    Line3D* line = new Line3D(p.MinusX(d), p.PlusX(d), 63, 8);
    line->Rotate(&p, 0, 0, az);
    target->AddDef3D(line);
}

void Pattern3D::AddRectangleOutline(Point3D c, double h, double w, int32_t style,
                                    int32_t viewMask)
{
    // c is the centre, with w along X and h along Y, although h comes first in the parameters. All
    // four corners keep the height of c.
    Point3D c0 = c.PlusXYZ(-w / 2, -h / 2, 0);
    Point3D c1 = c0.PlusY(h);
    Point3D c2 = c1.PlusX(w);
    Point3D c3 = c2.MinusY(h);
    AddLine(c0, c1, viewMask, style);
    AddLine(c1, c2, viewMask, style);
    AddLine(c2, c3, viewMask, style);
    AddLine(c3, c0, viewMask, style);
}
