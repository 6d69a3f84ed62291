/*
 * Builds a duct's cross-section as a ring of owned 3D points and then moves, reshapes and
 * renumbers that ring. The full constructor stores the sizes and has BuildPoints lay out four
 * quarter arcs with the side middles between them; the derived kinds only pass other sizes and
 * type codes. Transforms work on the points, and on Centre only in some methods, while the stored
 * sizes stay as they were. Several list operations find the middles by index from NSC, so they
 * rely on the standard layout being intact.
 */
#include "patterns/ductend/DuctEnd.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"

namespace {

// Appends the arc about k from start to start + 90 degrees: u + 1 points,
// u = nsc / 4 (one point for u 0); v = 0 points up (+Z), v = 90 along e.
void AppendQuarterArc(DuctEnd& end, const Point3D& k, const Point3D& e, double rw, double rd,
                      double start)
{
    if (end.NSC < 0)
        return;
    // NSC 16 gives u = 4 and five points at 0, 22.5, 45, 67.5 and 90 degrees from start. An NSC of
    // 18 also gives u = 4, and the arc still spans the full 90 degrees.
    const int32_t u = end.NSC * 90 / 360;
    const int32_t count = u > 0 ? u + 1 : 1;
    for (int32_t i = 0; i < count; ++i) {
        const double v = u > 0 ? start + 90.0 * i / u : start;
        const double s = SinDeg(v), c = CosDeg(v);
        end.Points.InsertAt(new (std::nothrow) Point3D(k.x + rw * s * e.x, k.y + rw * s * e.y,
                                                       k.z + rd * c),
                            -1);
    }
}

bool EndNear(const Point3D& a, const Point3D& b)
{
    // Compares axis by axis, so two points up to 0.001 apart on all three axes at once still count
    // as equal.
    return std::fabs(a.x - b.x) <= 0.001 && std::fabs(a.y - b.y) <= 0.001 &&
           std::fabs(a.z - b.z) <= 0.001;
}

// Moves the first point to the end s times (s < 0 counts from the end).
void RotateListLeft(Point3DArray& points, int32_t s)
{
    const int32_t count = points.Count();
    // With 16 points, -4 becomes 12; a value still negative after one count is added leaves the
    // list unchanged.
    if (s < 0)
        s += count;
    if (s <= 0 || count == 0)
        return;
    s %= count;
    for (int32_t i = 0; i < s; ++i) {
        // The false detaches the point without deleting it, as the same pointer goes back in at
        // the end.
        Point3D* first = points.RemoveAt(0, false);
        points.InsertAt(first, -1);
    }
}

} // namespace

DuctEnd::DuctEnd(int32_t nsc, int32_t endId, const DuctEnd* source)
    : Points(true), Type(0), Width(0), Depth(0), RadW(-1.0), RadD(-1.0), StrtWidth(0),
      StrtDepth(0), Angle(0), ScaleW(-1.0), ScaleD(-1.0), NSC(nsc), StartAtCorner(0),
      RotaryKind(-1), RotaryDiameter(0), RotaryAngle(0), FreeForm(1), SkinFlag(0), SkinMode(0),
      EndId(endId), SplitA(-1), SplitB(-1), SplitMid(-1), SeamA(-2), SeamB(0), SeamMode(0),
      SeamList(nullptr), Spare(0)
{
    // Angle, Centre and NSC are not taken from the source, and Points stays empty until the caller
    // fills it.
    if (source) {
        Width = source->Width;
        Depth = source->Depth;
        RadW = source->RadW;
        RadD = source->RadD;
        StrtWidth = source->StrtWidth;
        StrtDepth = source->StrtDepth;
    }
}

DuctEnd::DuctEnd(Point3D centre, double width, double depth, double radW, double radD,
                 double angle, int32_t nsc, int32_t startAtCorner, int32_t type,
                 const double* connector, int32_t rotaryKind, double rotaryDiameter,
                 int32_t endId)
    : Points(true), Centre(centre), Type(type), Width(width), Depth(depth), RadW(radW),
      RadD(radD), StrtWidth(width - 2 * radW), StrtDepth(depth - 2 * radD), Angle(angle),
      ScaleW(-1.0), ScaleD(-1.0), NSC(nsc), StartAtCorner(startAtCorner),
      RotaryKind(rotaryKind), RotaryDiameter(rotaryDiameter), RotaryAngle(0), FreeForm(0),
      SkinFlag(0), SkinMode(0), EndId(endId), SplitA(-1), SplitB(-1), SplitMid(-1), SeamA(-2),
      SeamB(0), SeamMode(0), SeamList(nullptr), Spare(0)
{
    if (connector) {
        ScaleW = connector[0];
        ScaleD = connector[1];
    }
    // Virtual calls in a constructor do not reach a derived class, so an override of BuildPoints
    // would not run here; the qualified name makes that plain.
    DuctEnd::BuildPoints();
}

DuctEnd::~DuctEnd()
{
    delete SeamList;
}

void DuctEnd::BuildPoints()
{
    double w = Width, d = Depth, rw = RadW, rd = RadD;
    // Scaling needs both factors; -1 in either one turns it off. It covers the outer sizes and the
    // radii but not the stored straights, which are 0 for a round end, so there the result is an
    // ellipse.
    if (ScaleW != -1.0 && ScaleD != -1.0) {
        w *= ScaleW;
        rw *= ScaleW;
        d *= ScaleD;
        rd *= ScaleD;
    }
    const double sw = StrtWidth, sd = StrtDepth;
    const Point3D e(CosDeg(Angle), SinDeg(Angle), 0);
    auto along = [&e](const Point3D& p, double s) { return p.Plus(e.Times(s)); };
    auto put = [this](const Point3D& p) { Points.InsertAt(new (std::nothrow) Point3D(p), -1); };

    // For width 400, depth 200 and radii 50 the straights are 300 and 100, and with Angle 0 and
    // Centre at the origin the arc centres lie at x = 150 or -150 and z = 50 or -50.
    const Point3D top = Centre.PlusZ(d / 2);
    // Starting at the corner puts point 0 on the first point of arc 1, and the bottom point
    // further down on the last point of arc 2. The number of points does not change, so the
    // indices hold for both starts.
    const Point3D first = StartAtCorner ? along(top, sw / 2) : top;
    put(first);
    const Point3D k1 = along(top, sw / 2).MinusZ(rd);
    // The arcs run clockwise from the top, seen with the width direction to the right and Z up.
    // With radii of 0 all points of an arc fall on the corner but are still appended, which keeps
    // the layout's count.
    AppendQuarterArc(*this, k1, e, rw, rd, 0);
    put(along(Centre, w / 2));
    const Point3D k2 = k1.MinusZ(sd);
    AppendQuarterArc(*this, k2, e, rw, rd, 90);
    const Point3D bottom = Centre.MinusZ(d / 2);
    put(StartAtCorner ? along(bottom, sw / 2) : bottom);
    const Point3D k3 = along(k2, -sw);
    AppendQuarterArc(*this, k3, e, rw, rd, 180);
    put(along(Centre, -w / 2));
    const Point3D k4 = k3.PlusZ(sd);
    AppendQuarterArc(*this, k4, e, rw, rd, 270);
    // Repeats point 0 to close the ring. With NSC 16 this is index 24, after the right middle at
    // 6, the bottom at 12 and the left middle at 18.
    put(first);
}

Point3D* DuctEnd::PointAt(int32_t i) const
{
    return i >= 0 && i < Points.Count() ? Points.Items()[i] : nullptr;
}

Point3D DuctEnd::GetPoint(int32_t i) const
{
    const Point3D* p = PointAt(i);
    return p ? *p : Point3D();
}

void DuctEnd::SetFrom2D(const DynArray<Point2D>& points, double z, double xScale,
                        double yScale, bool setCentre)
{
    Points.DeleteAll();
    Points.SetOwns(true);
    Centre.Set(0, 0, 0);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    const int32_t n = points.Count();
    // NSC becomes the number of points given, so the quarter indices of the standard layout do not
    // describe this outline. Width, Depth and the radii keep their old values.
    NSC = n;
    for (int32_t i = 0; i < n; ++i) {
        const Point2D& p = const_cast<DynArray<Point2D>&>(points).At(i);
        const double x = xScale * p.X();
        const double y = yScale * p.Y();
        // The first point seeds all four limits; starting from 0 would pull the origin into the
        // range. The limits use scaled values, so a negative scale works too.
        if (i == 0 || x < minX)
            minX = x;
        if (i == 0 || x > maxX)
            maxX = x;
        if (i == 0 || y < minY)
            minY = y;
        if (i == 0 || y > maxY)
            maxY = y;
        Points.InsertAt(new (std::nothrow) Point3D(x, y, z), -1);
    }
    if (setCentre)
        Centre.Set((minX + maxX) / 2, (minY + maxY) / 2, z);
}

void DuctEnd::ToLocal()
{
    // The centre is kept, because ToGlobal needs it to put the points back.
    MakeRelative(0);
}

void DuctEnd::ToGlobal()
{
    MakeAbsolute();
}

DuctEnd* DuctEnd::MakeForSize(const Point3D& centre, double width, double depth, double radius,
                              double angle, int32_t nsc, int32_t startAtCorner,
                              const double* connector)
{
    // A size of 300 by 200 with radius -1 gets radius 100, so the depth equals twice the radius
    // and a hard oval results.
    if (radius < 0)
        radius = std::fmin(width, depth) / 2;
    if (nsc < 4)
        nsc = 4;
    // Tested before the rounding below, so 10001 gives null and not an end with 10000 segments.
    if (nsc > MaxNSC)
        return nullptr;
    // Rounds down to whole quarters, 18 to 16, so that each arc gets the same number of segments
    // and the layout has NSC + 9 points.
    nsc -= nsc % 4;
    const double g = 2 * radius;
    // The sizes are compared exactly, so a width that differs from twice the radius by a rounding
    // error is not taken as round.
    if (width != g) {
        if (depth == g)
            return new (std::nothrow) HardOvalEnd(centre, width, depth, angle, nsc, startAtCorner);
        if (radius != 0)
            return new (std::nothrow)
                DuctEnd(centre, width, depth, radius, radius, angle, nsc, 0, 0, nullptr, -1, 0, 0);
        return new (std::nothrow) RectEnd(centre, width, depth, angle, nsc);
    }
    // Here the width equals g, so the depth is the long size; it may also be the smaller one when
    // the caller gave the radius.
    if (depth != g)
        return new (std::nothrow) EasyOvalEnd(centre, depth, g, angle, nsc);
    return new (std::nothrow) CircEnd(centre, g, angle, nsc, connector);
}

DuctEnd* DuctEnd::Clone(int32_t copyPoints, int32_t nsc, const Point3D* offset,
                        int32_t moveCentre) const
{
    if (nsc == -1)
        nsc = NSC;
    Point3D centre = Centre;
    if (offset && moveCentre)
        centre.Add(*offset);
    // The constructor has already built an outline from the sizes; it stays when copyPoints is 0
    // and is thrown away below otherwise. The connector factors are not passed on, so that built
    // outline is unscaled.
    DuctEnd* copy = new (std::nothrow)
        DuctEnd(centre, Width, Depth, RadW, RadD, Angle, nsc, StartAtCorner, 0, nullptr, -1, 0, 0);
    if (!copy)
        return nullptr;
    // The constructor derives the straights from width and radii; an end whose straights were set
    // otherwise needs its own values back.
    copy->StrtWidth = StrtWidth;
    copy->StrtDepth = StrtDepth;
    CopyTagsTo(*copy);
    if (copyPoints) {
        copy->Points.DeleteAll();
        for (int32_t i = 0; i < Points.Count(); ++i) {
            const Point3D* p = Points.Items()[i];
            // A null entry is copied as null, so that the index lists copied below still refer to
            // the same positions.
            Point3D* q = p ? new (std::nothrow) Point3D(*p) : nullptr;
            if (q && offset)
                q->Add(*offset);
            copy->Points.InsertAt(q, -1);
        }
        // These records belong to the copied outline, so a copy with a freshly built one starts
        // without them.
        copy->Inserted.Polygonal = Inserted.Polygonal;
        copy->Inserted.Reserved = Inserted.Reserved;
        copy->Inserted.AddedPoints = Inserted.AddedPoints;
        copy->Inserted.BaseNSC = Inserted.BaseNSC;
        copy->Inserted.SwapSides = Inserted.SwapSides;
        copy->Inserted.InsertStarts = Inserted.InsertStarts;
        copy->Inserted.InsertCounts = Inserted.InsertCounts;
        copy->ExtraIndices = ExtraIndices;
        copy->AuxIndices = AuxIndices;
    }
    copy->DevelopMark = DevelopMark;
    copy->DevelopValue = DevelopValue;
    copy->DevelopExtra = DevelopExtra;
    return copy;
}

void DuctEnd::CopySizesTo(DuctEnd& other) const
{
    other.Width = Width;
    other.Depth = Depth;
    other.RadW = RadW;
    other.RadD = RadD;
    other.StrtWidth = StrtWidth;
    other.StrtDepth = StrtDepth;
}

// RotaryAngle, FreeForm and the seam fields are not among the tags, so a clone has their
// constructor values.
void DuctEnd::CopyTagsTo(DuctEnd& other) const
{
    other.Type = Type;
    other.SkinFlag = SkinFlag;
    other.SkinMode = SkinMode;
    other.RotaryKind = RotaryKind;
    other.RotaryDiameter = RotaryDiameter;
    other.EndId = EndId;
    other.SplitA = SplitA;
    other.SplitB = SplitB;
    other.SplitMid = SplitMid;
}

void DuctEnd::SetDevelopValues(int32_t mark, double value, double extra)
{
    DevelopMark = mark;
    DevelopValue = value;
    DevelopExtra = extra;
}

// ---- transforms ---------------------------------------------------------------------

void DuctEnd::Rotate(Point3D origin, double ax, double ay, double az, int32_t renumber,
                     int32_t order)
{
    // The shift needs the plain ring of NSC points, as the layout's repeated points would
    // otherwise be moved away from the middles. They go back in once the ring has its new start.
    if (renumber)
        RemoveLayoutPoints();
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            p->RotateAbout(&origin, ax, ay, az, order != 0);
    Centre.RotateAbout(&origin, ax, ay, az, order != 0);
    if (renumber) {
        // A turn of 90 degrees with NSC 16 shifts by 4 points; 30 degrees gives 1.33, cut to 1.
        const int32_t s = static_cast<int32_t>(std::trunc(ay / 360 * NSC));
        RotateListLeft(Points, s);
        AddLayoutPoints();
    }
}

void DuctEnd::RotateAboutCentre(double ax, double ay, double az, int32_t order)
{
    // Rotate takes its origin by value, so turning Centre there does not disturb the pivot.
    Rotate(Centre, ax, ay, az, 0, order);
}

// Moves each point to the centre's frame, turns it and moves it back; Centre itself needs no
// change.
void DuctEnd::RotateXAboutCentre(double angle)
{
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i]) {
            p->Subtract(Centre);
            p->RotateX(angle);
            p->Add(Centre);
        }
}

void DuctEnd::RotateZAboutCentre(double angle)
{
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i]) {
            p->Subtract(Centre);
            p->RotateZ(angle);
            p->Add(Centre);
        }
}

void DuctEnd::TurnAround()
{
    Angle = NormaliseAngle(Angle + 180);
    // BuildPoints only appends, so the old ring must go first. Edits made to the outline are lost.
    Points.DeleteAll();
    BuildPoints();
}

void DuctEnd::Transform(const Matrix3D& m, int32_t moveCentre, int32_t addOrigin)
{
    auto map = [&m, addOrigin](Point3D& p) {
        // The direction transform leaves out the translation, so with addOrigin 0 only the
        // matrix's axes act on the point.
        Point3D q = m.TransformedDirection(p);
        if (addOrigin)
            q.Add(m.GetOrigin());
        p = q;
    };
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            map(*p);
    if (moveCentre)
        map(Centre);
}

void DuctEnd::TransformBy(const AffineTransform3D& t, int32_t moveCentre)
{
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            t.TransformPoint(*p);
    if (moveCentre)
        t.TransformPoint(Centre);
}

void DuctEnd::Translate(Point3D v, int32_t moveCentre, int32_t negate)
{
    if (negate)
        v.Negate();
    TranslateXYZ(v.x, v.y, v.z, moveCentre);
}

void DuctEnd::TranslateXYZ(double dx, double dy, double dz, int32_t moveCentre)
{
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            p->Offset(dx, dy, dz);
    if (moveCentre)
        Centre.Offset(dx, dy, dz);
}

void DuctEnd::MoveAwayFrom(const DuctEnd& other, double distance)
{
    // The distance is added to the present gap: centres 100 apart and a distance of 50 end up 150
    // apart.
    Point3D v = Centre.Minus(other.Centre);
    v.SetLength(distance);
    TranslateXYZ(v.x, v.y, v.z, 1);
}

void DuctEnd::MakeRelative(int32_t resetCentre)
{
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            p->Subtract(Centre);
    // Once the centre is zeroed, MakeAbsolute can no longer restore the old position.
    if (resetCentre)
        Centre.SetZero();
}

void DuctEnd::MakeAbsolute()
{
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            p->Add(Centre);
}

// Centre keeps its z, so this is a mirror about the end's own middle only while the points are
// relative to it.
void DuctEnd::NegateZ()
{
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            p->z = -p->z;
}

void DuctEnd::MirrorX(double x0)
{
    // With x0 = 10, a point at 13 goes to 7. Centre is not mirrored.
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            p->x = x0 - (p->x - x0);
}

// Flattens the outline and its centre onto a plane across the chosen axis, 0 for x, 1 for y and 2
// for z; another axis number changes nothing.
void DuctEnd::SetCoordinate(int32_t axis, double value)
{
    if (axis < 0 || axis > 2)
        return;
    auto set = [axis, value](Point3D& p) {
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = value;
    };
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            set(*p);
    set(Centre);
}

// Reads each point's x, y and z as amounts along the three given axes and adds them up. No origin
// is added and Centre stays as it is.
void DuctEnd::FromAxes(Point3D ax, Point3D ay, Point3D az)
{
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            *p = ax.Times(p->x).Plus(ay.Times(p->y)).Plus(az.Times(p->z));
}

bool DuctEnd::ToBarycentric(const Point3D& a, const Point3D& b, const Point3D& e)
{
    // A triangle of no area gives no coordinates: the outline stays.
    if (a.TriangleArea(b, e) == 0)
        return false;
    bool inside = true;
    for (int32_t i = 0; i < Points.Count(); ++i) {
        Point3D* p = Points.Items()[i];
        if (!p)
            continue;
        Point3D weights;
        a.Barycentric(b, e, *p, weights, 0.001);
        *p = weights;
        // The weights are already stored at this point, so false from here means a converted
        // outline, unlike the false above, which leaves it alone.
        if (weights.x + weights.y + weights.z > 1.0001)
            inside = false;
    }
    return inside;
}

void DuctEnd::UnrollOnCylinder(double diameter, int32_t flip)
{
    const Point3D up(0, 1, 0);
    // Turns the whole outline about X until its centre faces +Y, so arc lengths count from the
    // centre. AngleTo gives no direction, hence the sign taken from z.
    double a = up.AngleTo(Point3D(0, Centre.y, Centre.z));
    if (Centre.z > 0)
        a = -a;
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            p->RotateX(a);
    Centre.RotateX(a);
    auto unroll = [&up, diameter, flip](Point3D& p) {
        const double t = up.AngleTo(Point3D(0, p.y, p.z));
        // The bracket is half the circumference: with diameter 200, a point 90 degrees away gets
        // 0.5 x 314.16 = 157.08. The cut therefore lies opposite the centre, where lengths reach
        // 314.16 on either side.
        double s = t / 180 * (diameter * MathPi / 2);
        if (p.z < 0)
            s = -s;
        if (flip)
            s = -s;
        p.Set(p.x, 0, s);
    };
    for (int32_t i = 0; i < Points.Count(); ++i)
        if (Point3D* p = Points.Items()[i])
            unroll(*p);
    unroll(Centre);
}

// ---- the outline as a list ----------------------------------------------------------

void DuctEnd::AppendPoint(const Point3D& p)
{
    Points.InsertAt(new (std::nothrow) Point3D(p), -1);
}

void DuctEnd::InsertPoint(const Point3D& p, int32_t index)
{
    if (index < 0 || index >= Points.Count())
        index = -1;
    Points.InsertAt(new (std::nothrow) Point3D(p), index);
}

int32_t DuctEnd::AppendIfNew(const Point3D& p)
{
    // Only the last point is compared, so a point that occurs earlier in the list is still
    // appended.
    const int32_t n = Points.Count();
    if (n > 0 && Points.Items()[n - 1] && EndNear(*Points.Items()[n - 1], p))
        return 0;
    AppendPoint(p);
    return 1;
}

void DuctEnd::CloseRing()
{
    // GetPoint hands over a copy, so the closing point is a separate object and must be moved
    // together with point 0. On an empty list this appends (0, 0, 0).
    AppendPoint(GetPoint(0));
}

void DuctEnd::RepeatLast()
{
    AppendPoint(GetPoint(Points.Count() - 1));
}

void DuctEnd::InsertCopies(int32_t index, int32_t n)
{
    // Read before inserting, since the first insertion shifts the entry. The original ends up
    // after its n copies.
    const Point3D p = GetPoint(index);
    for (int32_t k = 0; k < n; ++k)
        InsertPoint(p, index);
}

void DuctEnd::AppendLine(const Point3D& from, const Point3D& to, int32_t n, int32_t doubleEnds)
{
    if (n <= 0)
        return;
    // n counts segments, so n = 4 gives five points at 0, 0.25, 0.5, 0.75 and 1; with doubleEnds
    // there are seven.
    for (int32_t k = 0; k <= n; ++k) {
        const Point3D p = from.Plus(to.Minus(from).Times(double(k) / n));
        AppendPoint(p);
        if (doubleEnds && (k == 0 || k == n))
            AppendPoint(p);
    }
}

void DuctEnd::AppendFrom2D(const DynArray<Point2D>& points, double z)
{
    DynArray<Point2D>& list = const_cast<DynArray<Point2D>&>(points);
    for (int32_t i = 0; i < list.Count(); ++i)
        AppendPoint(Point3D(list.At(i).X(), list.At(i).Y(), z));
}

void DuctEnd::InsertPointsOf(const DuctEnd& other, int32_t index)
{
    const int32_t count = Points.Count();
    // Going from last to first while inserting at one fixed index leaves the inserted points in
    // the other end's order.
    for (int32_t k = other.Points.Count() - 1; k >= 0; --k) {
        const Point3D p = other.GetPoint(k);
        if (index >= 0 && index < count)
            InsertPoint(p, index);
        else
            AppendPoint(p);
    }
}

void DuctEnd::AppendRangeBackward(const DuctEnd& other, int32_t index, int32_t stop,
                                  int32_t start)
{
    const int32_t n = other.Points.Count();
    if (n == 0)
        return;
    int32_t k = start;
    // Walks down from start to stop, both included, wrapping from 0 to the last point: with n = 5,
    // start 1 and stop 3 it takes 1, 0, 4, 3. A stop outside the list ends after one lap.
    for (int32_t taken = 0; taken < n; ++taken) {
        // At a fixed index each point lands in front of the one before it, so an inserted range
        // reads forward, while an appended one reads backward.
        InsertPoint(other.GetPoint(k), index < 0 ? -1 : index);
        if (k == stop)
            break;
        k = k == 0 ? n - 1 : k - 1;
    }
}

void DuctEnd::RemoveLayoutPoints()
{
    const int32_t m1 = (NSC + 8) / 4, b = (NSC + 8) / 2, m3 = (3 * NSC + 24) / 4;
    // The indices fall from high to low so that a removal does not shift those still to come. NSC
    // 16 removes 24, 23, 19, 17, 13, 11, 7, 5 and then 1, leaving 16 of 25 points with the middles
    // at 0, 4, 8 and 12.
    for (int32_t index : {NSC + 8, NSC + 7, m3 + 1, m3 - 1, b + 1, b - 1, m1 + 1, m1 - 1}) {
        if (index >= 0 && index < Points.Count())
            Points.RemoveAt(index, true);
    }
    if (Points.Count() >= 2)
        Points.RemoveAt(1, true);
    else if (Points.Count() > 0)
        Points.RemoveAt(Points.Count() - 1, true);
}

void DuctEnd::AddLayoutPoints()
{
    const int32_t n = NSC;
    // Expects the plain ring of NSC points. The quarter points are read before anything is
    // inserted, and the insertions run from the back so that the lower indices stay valid.
    const Point3D p0 = GetPoint(0), q1 = GetPoint(n / 4), q2 = GetPoint(n / 2),
                  q3 = GetPoint(3 * n / 4);
    AppendPoint(p0);
    AppendPoint(p0);
    for (int32_t k = 0; k < 2; ++k)
        InsertPoint(q3, 3 * n / 4);
    for (int32_t k = 0; k < 2; ++k)
        InsertPoint(q2, n / 2);
    for (int32_t k = 0; k < 2; ++k)
        InsertPoint(q1, n / 4);
    // With the two copies at the end, the top point now stands at 0, 1, NSC + 7 and NSC + 8.
    InsertPoint(p0, 0);
}

void DuctEnd::Reverse()
{
    const int32_t n = Points.Count();
    for (int32_t i = 0; i < n / 2; ++i) {
        // Only the pointers change places, so no point is copied or freed; with an odd count the
        // middle one stays.
        Point3D* a = Points.Items()[i];
        Points.Items()[i] = Points.Items()[n - 1 - i];
        Points.Items()[n - 1 - i] = a;
    }
}

void DuctEnd::ShiftStart(int32_t n, int32_t open)
{
    // The closing point must not take part in the shift, or it would end up inside the ring. A B C
    // D A shifted by 1 becomes A B C D, then B C D A, then B C D A B.
    if (!open && Points.Count() > 0)
        Points.RemoveAt(Points.Count() - 1, true);
    RotateListLeft(Points, n);
    if (!open && Points.Count() > 0)
        CloseRing();
}

void DuctEnd::MovePointAndTwins(int32_t i, const Point3D& p)
{
    const Point3D* at = PointAt(i);
    if (!at)
        return;
    // A copy is needed because the loop overwrites point i itself, after which later twins would
    // be compared with the new position.
    const Point3D old = *at;
    for (int32_t k = 0; k < Points.Count(); ++k)
        if (Point3D* q = Points.Items()[k])
            if (EndNear(*q, old))
                *q = p;
}

int32_t DuctEnd::MovePointRun(int32_t i, const Point3D& p)
{
    const Point3D* at = PointAt(i);
    if (!at)
        return 0;
    const Point3D old = *at;
    int32_t run = 0;
    // Looks forward only and does not wrap, so equal points before i or across the ring's closure
    // stay where they are.
    for (int32_t k = i; k < Points.Count(); ++k) {
        Point3D* q = Points.Items()[k];
        if (!q || !EndNear(*q, old))
            break;
        *q = p;
        ++run;
    }
    return run;
}

double DuctEnd::SnapToPoint(int32_t i)
{
    const int32_t n = Points.Count();
    Point3D* p = PointAt(i);
    if (!p || n == 0)
        return 0;
    // The neighbours wrap around, so for point 0 the one before is the closing point at the end of
    // the list.
    Point3D* before = PointAt(i == 0 ? n - 1 : i - 1);
    Point3D* after = PointAt(i + 1 < n ? i + 1 : 0);
    // Measured before any snapping, so the caller gets the original gap to the next point; 0 is
    // also the answer for a bad index.
    const double distance = after ? p->DistanceTo(*after) : 0;
    if (before && p->DistanceTo(*before) <= 0.0001)
        *before = *p;
    if (after && distance <= 0.0001)
        *after = *p;
    return distance;
}

double DuctEnd::SnapMiddles()
{
    double result = 0;
    // These are the top, right, bottom and left middles of the standard layout, 0, 6, 12 and 18
    // for NSC 16. The value returned is the one for the left middle.
    for (int32_t i : {0, (NSC + 8) / 4, (NSC + 8) / 2, (3 * NSC + 24) / 4})
        result = SnapToPoint(i);
    return result;
}

void DuctEnd::CopyPointsTo(DuctEnd& other, const Point3D* offset, int32_t anyCount,
                           int32_t append) const
{
    if (!anyCount && other.Points.Count() != Points.Count())
        return;
    if (!append)
        other.Points.DeleteAll();
    for (int32_t i = 0; i < Points.Count(); ++i) {
        // A null entry is copied as (0, 0, 0), so the number of points carries over.
        Point3D p = GetPoint(i);
        if (offset)
            p.Add(*offset);
        other.AppendPoint(p);
    }
}

void DuctEnd::CopyRingFrom(const DuctEnd& other)
{
    Points.DeleteAll();
    const int32_t n = NSC;
    AppendPoint(other.GetPoint(0));
    // The quarters are cut by this end's own NSC, so the other ring must have the same number of
    // segments.
    const int32_t marks[5] = {0, n / 4, n / 2, 3 * n / 4, n};
    for (int32_t q = 0; q < 4; ++q) {
        for (int32_t k = marks[q]; k <= marks[q + 1]; ++k)
            AppendPoint(other.GetPoint(k));
        // Both quarters include their shared mark, so with this extra copy it stands three times
        // in a row: arc end, middle, arc start.
        if (q < 3)
            AppendPoint(other.GetPoint(marks[q + 1]));
    }
    RadW = other.RadW;
    RadD = other.RadD;
}

// ---- kinds ------------------------------------------------------------------------------

RectEnd::RectEnd(Point3D centre, double width, double depth, double angle, int32_t nsc)
    : DuctEnd(centre, width, depth, 0, 0, angle, nsc, 0, 1, nullptr, -1, 0, 0)
{
}

CircEnd::CircEnd(Point3D centre, double diameter, double angle, int32_t nsc,
                 const double* connector)
    : DuctEnd(centre, diameter, diameter, diameter / 2, diameter / 2, angle, nsc, 0, 2,
              connector, -1, 0, 0)
{
}

HardOvalEnd::HardOvalEnd(Point3D centre, double width, double depth, double angle, int32_t nsc,
                         int32_t startAtCorner)
    : DuctEnd(centre, width, depth, depth / 2, depth / 2, angle, nsc, startAtCorner, 4, nullptr,
              -1, 0, 0)
{
}

EasyOvalEnd::EasyOvalEnd(Point3D centre, double longSize, double shortSize, double angle,
                         int32_t nsc)
    : DuctEnd(centre, shortSize, longSize, shortSize / 2, shortSize / 2, angle, nsc, 0, 3,
              nullptr, -1, 0, 0)
{
}

QuadroDuctEnd::QuadroDuctEnd(Point3D centre, double width, double depth, double radius,
                             double angle, int32_t nsc, int32_t startAtCorner)
    : DuctEnd(centre, width, depth, radius, radius, angle, nsc, startAtCorner, 10, nullptr, -1,
              0, 0)
{
}

EllipticalEnd::EllipticalEnd(Point3D centre, double a, double b, double angle, int32_t nsc,
                             double s1, double s2)
    : DuctEnd(centre, 2 * a + s1, 2 * b + s2, a, b, angle, nsc, 0, 2, nullptr, -1, 0, 0)
{
    // When both straights are present s1 decides, giving type 4.
    Type = s1 != 0 ? 4 : s2 != 0 ? 3 : 2;
    FreeForm = 1;
}
