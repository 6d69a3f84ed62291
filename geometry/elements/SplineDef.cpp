/*
 * Evaluates a rational B-spline and keeps a chain of short lines sampled from it. The add and move
 * methods clear boundsValid, and the next UpdateBounds samples the lines anew and unites their
 * boxes. Drawing, vertex output and decomposition call it first and then work on the lines, while
 * the start and end points are evaluated straight from the curve. Storage and cloning carry the
 * curve alone, so a loaded or cloned spline samples again on first use.
 */
#include "geometry/elements/SplineDef.h"

#include <new>

#include "geometry/elements/LineDef.h"
#include "persist/StoreArchive.h"

namespace {
// Longest lists a stored spline may hold.
constexpr int32_t SplineMaxCount = 1000000;
}

ControlPoint::~ControlPoint() = default;

uint32_t ControlPoint::ClassId() const
{
    return ClassIdValue;
}

void ControlPoint::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(x);
    archive.TransferDouble(y);
    archive.TransferDouble(z);
    archive.TransferDouble(weight);
}

Storable* ControlPoint::Create()
{
    return new (std::nothrow) ControlPoint();
}

SplineDef::SplineDef() : degree(1)
{
    kind = KindSpline;
    UseFlag |= FlagInvalid;
}

SplineDef::~SplineDef() = default;

uint32_t SplineDef::ClassId() const
{
    return ClassIdValue;
}

Storable* SplineDef::Create()
{
    return new (std::nothrow) SplineDef();
}

void SplineDef::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(degree);
    int32_t n = controlPoints.Count();
    archive.TransferInt32(n);
    if (archive.IsReading()) {
        controlPoints.RemoveAll();
        // A count outside 0 to SplineMaxCount is taken as an empty list.
        if (n < 0 || n > SplineMaxCount)
            n = 0;
        for (int32_t i = 0; i < n; ++i) {
            ControlPoint point;
            archive.TransferObject(&point);
            controlPoints.InsertAt(point, -1);
        }
    } else {
        for (int32_t i = 0; i < n; ++i)
            archive.TransferObject(&controlPoints.At(i));
    }
    int32_t k = knots.Count();
    archive.TransferInt32(k);
    if (archive.IsReading()) {
        knots.RemoveAll();
        if (k < 0 || k > SplineMaxCount)
            k = 0;
        for (int32_t i = 0; i < k; ++i) {
            double value = 0;
            archive.TransferDouble(value);
            knots.InsertAt(value, -1);
        }
    } else {
        for (int32_t i = 0; i < k; ++i)
            archive.TransferDouble(knots.At(i));
    }
    archive.NextSection();
    Def::Serialise(archive);
    if (archive.IsReading())
        boundsValid = 0;
}

int32_t SplineDef::AddControlPoint(const ControlPoint& point)
{
    controlPoints.InsertAt(point, -1);
    UseFlag &= ~uint32_t(FlagInvalid);
    boundsValid = 0;
    return controlPoints.Count() - 1;
}

int32_t SplineDef::AddKnot(double value)
{
    knots.InsertAt(value, -1);
    UseFlag &= ~uint32_t(FlagInvalid);
    boundsValid = 0;
    return knots.Count() - 1;
}

// Returns 0 for an index outside the list, so Basis may reach past the knots without a check of
// its own.
double SplineDef::Knot(int32_t i) const
{
    return i >= 0 && i < knots.Count() ? const_cast<DynArray<double>&>(knots).At(i) : 0;
}

// Recurses on the order: each level blends two neighbouring functions of the order below, down to
// order 1, which is 1 inside one knot interval and 0 elsewhere. With knots 0, 0, 1, 1 and t 0.25,
// Basis(0, 2, t) is 0.75 and Basis(1, 2, t) is 0.25.
double SplineDef::Basis(int32_t i, int32_t k, double t) const
{
    if (k <= 0)
        return 0;
    // The interval is half open, so a t on a knot shared by two intervals counts for the right one
    // alone.
    if (k == 1)
        return Knot(i) <= t && t < Knot(i + 1) ? 1 : 0;
    const double d1 = Knot(i + k - 1) - Knot(i);
    const double d2 = Knot(i + k) - Knot(i + 1);
    // Repeated knots make a span zero; its term then counts as 0 instead of dividing by zero. In
    // the example above d1 is 0 for index 0, which leaves the second term.
    const double a = d1 != 0 ? (t - Knot(i)) / d1 : 0;
    const double b = d2 != 0 ? (Knot(i + k) - t) / d2 : 0;
    return a * Basis(i, k - 1, t) + b * Basis(i + 1, k - 1, t);
}

Point2D SplineDef::PointAt(double t, int32_t j) const
{
    const int32_t n = controlPoints.Count();
    const int32_t p = degree < 1 ? 1 : degree;
    double sx = 0, sy = 0, sw = 0;
    // Few basis functions are nonzero at one t, so the sum is limited to a window, and j must lie
    // near the knot interval of t. For degree 3 and j 10 it runs from 4 to 16.
    for (int32_t i = j - 2 * p; i <= j + 2 * p; ++i) {
        if (i < 0 || i >= n)
            continue;
        const ControlPoint& c = const_cast<DynArray<ControlPoint>&>(controlPoints).At(i);
        const double w = Basis(i, p + 1, t) * c.weight;
        sx += w * c.x;
        sy += w * c.y;
        sw += w;
    }
    if (sw == 0)
        return NoPoint();
    return Point2D(sx / sw, sy / sw);
}

void SplineDef::BuildPieces()
{
    pieces.DeleteAll();
    pieces.Clear();
    const int32_t k = knots.Count();
    const int32_t n = controlPoints.Count();
    if (k == 0 || n == 0)
        return;
    const double tol = LengthTolerance();
    // The samples stay a tolerance inside the knot range, because the last half-open interval
    // leaves out its own end.
    const double t0 = Knot(0) + tol;
    const double t1 = Knot(k - 1) - tol;
    // About four samples per knot: 8 knots from 0 to 4 give a step just under 4 / 32, or 0.125.
    const double step = (t1 - t0) / (4.0 * k);
    DynArray<Point2D> points;
    const ControlPoint& first = controlPoints.At(0);
    const ControlPoint& last = controlPoints.At(n - 1);
    // The end control points open and close the chain, so it reaches them although the sampling
    // stops short.
    points.InsertAt(Point2D(first.x, first.y), -1);
    int32_t j = 0;
    points.InsertAt(PointAt(t0, 0), -1);
    if (step > 0) {
        for (double t = t0 + step; t < t1; t += step) {
            // Since t only grows, j moves on from the last sample to the first knot not below t,
            // without a new search.
            while (Knot(j) < t && j < k - 1)
                ++j;
            points.InsertAt(PointAt(t, j), -1);
        }
    }
    points.InsertAt(PointAt(t1, j), -1);
    points.InsertAt(Point2D(last.x, last.y), -1);
    for (int32_t i = 0; i + 1 < points.Count(); ++i) {
        const Point2D a = points.At(i), b = points.At(i + 1);
        if (IsNoPoint(a) || IsNoPoint(b))
            continue;
        if (a.X() == b.X() && a.Y() == b.Y())
            continue;
        if (LineDef* piece = new (std::nothrow) LineDef(a, b))
            pieces.InsertAt(piece, -1);
    }
}

// boundsValid stands for the lines as well as the box: code that changes points, knots or degree
// must clear it, or the old lines stay in use.
void SplineDef::UpdateBounds()
{
    if (boundsValid)
        return;
    BuildPieces();
    bounds.SetMin(0, 0);
    bounds.SetMax(0, 0);
    // The first box replaces the zero box; a union with it would stretch the bounds to the origin.
    bool first = true;
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        const Box2D& b = pieces.Items()[i]->Bounds();
        if (first) {
            bounds = b;
            first = false;
        } else {
            bounds = bounds.Union(b);
        }
    }
    boundsValid = 1;
}

int32_t SplineDef::AppendVertices(DynArray<Point2D>& points, const double* step) const
{
    SplineDef* self = const_cast<SplineDef*>(this);
    self->UpdateBounds();
    int32_t count = 0;
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        // Consecutive pieces share their ends: each end once.
        DynArray<Point2D> ends;
        pieces.Items()[i]->AppendVertices(ends, step);
        for (int32_t e = (i == 0 ? 0 : 1); e < ends.Count(); ++e, ++count)
            points.InsertAt(ends.At(e), -1);
    }
    return count;
}

void SplineDef::Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
{
    if (IsInvalid())
        return;
    UpdateBounds();
    for (int32_t i = 0; i < pieces.Count(); ++i)
        pieces.Items()[i]->Draw(ctx, clip, offset);
}

// With an index, the copies go right behind it and it ends on the last one: in a long enough list,
// 4 and three lines give places 5, 6 and 7 and leave 7. Without one they are appended. The spline
// keeps its own lines.
int32_t SplineDef::Decompose(DynPtrArray<Def>& list, int32_t* index, int32_t)
{
    UpdateBounds();
    int32_t made = 0;
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        Def* copy = pieces.Items()[i]->Clone();
        if (!copy)
            continue;
        int32_t at = index ? *index + 1 : list.Count();
        if (index)
            *index = at;
        if (at < 0 || at > list.Count())
            at = list.Count();
        list.InsertAt(copy, at);
        ++made;
    }
    return made;
}

void SplineDef::Scale(double sx, double)
{
    for (int32_t i = 0; i < controlPoints.Count(); ++i) {
        ControlPoint& c = controlPoints.At(i);
        c.x *= sx;
        c.y *= sx;
        c.z *= sx;
        c.weight *= sx;
    }
    for (int32_t i = 0; i < knots.Count(); ++i)
        knots.At(i) *= sx;
}

Def* SplineDef::Clone() const
{
    SplineDef* copy = new (std::nothrow) SplineDef();
    if (!copy)
        return nullptr;
    copy->degree = degree;
    for (int32_t i = 0; i < controlPoints.Count(); ++i)
        copy->controlPoints.InsertAt(const_cast<DynArray<ControlPoint>&>(controlPoints).At(i), -1);
    for (int32_t i = 0; i < knots.Count(); ++i)
        copy->knots.InsertAt(Knot(i), -1);
    CopyAttributesTo(copy);
    copy->boundsValid = 0;
    return copy;
}

Def* SplineDef::TransformedCopy(const DefPlacement& placement) const
{
    SplineDef* copy = static_cast<SplineDef*>(Clone());
    if (!copy)
        return nullptr;
    // The curve keeps its shape under the x and y scales of the placement:
    // only the points move, weights and knots stay.
    for (int32_t i = 0; i < copy->controlPoints.Count(); ++i) {
        ControlPoint& c = copy->controlPoints.At(i);
        const Point2D p = PlaceByPlacement(Point2D(c.x, c.y), placement);
        c.x = p.X();
        c.y = p.Y();
    }
    copy->boundsValid = 0;
    return copy;
}

Point2D SplineDef::StartPoint() const
{
    if (knots.Count() == 0)
        return NoPoint();
    return PointAt(Knot(0), 0);
}

Point2D SplineDef::EndPoint() const
{
    const int32_t k = knots.Count();
    if (k == 0)
        return NoPoint();
    // Half a tolerance before the last knot, since the half-open intervals leave out the knot
    // itself.
    return PointAt(Knot(k - 1) - LengthTolerance() / 2, k - 1);
}

void SplineDef::Move(const Point2D& offset)
{
    for (int32_t i = 0; i < controlPoints.Count(); ++i) {
        ControlPoint& c = controlPoints.At(i);
        c.x += offset.X();
        c.y += offset.Y();
    }
    boundsValid = 0;
}
