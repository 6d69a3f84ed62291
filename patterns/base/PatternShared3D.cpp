// Pattern: 3D routines that several fitting families share: the footprint,
// splay and surface distance of oval taps, the angle between two faces of a
// point table, and the opening a window makes in a wall.
#include <algorithm>
#include <cmath>

#include "core/VokMath.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"

namespace {

// The x where the line from p along the direction (0, -1) turned by angle
// crosses y = 0; false when the line runs along the axis.
bool TapLineCrossing(const Point3D& p, double angle, double* x)
{
    // An angle of 0 points straight down and 90 points along positive x.
    const double dx = SinDeg(angle), dy = -CosDeg(angle);
    // A line this close to horizontal would make the division below blow up.
    if (std::fabs(dy) < 1e-12)
        return false;
    *x = p.x + (-p.y / dy) * dx;
    return true;
}

// The parameter t at which the ray t (dy, dz) from the centre leaves a flat
// oval of half-sizes hy and hz; -1 for a ray of no length.
double FlatOvalExit(double dy, double dz, double hy, double hz)
{
    // Swapping the ray together with the sizes mirrors the whole figure, so t is unchanged and the
    // rest can take y as the long axis.
    if (hz > hy) {
        std::swap(dy, dz);
        std::swap(hy, hz);
    }
    const double a = dy * dy + dz * dz;
    // Written as a negation so that a value that is not a number also ends here.
    if (!(a > 0))
        return -1;
    const double flat = hy - hz;  // half the straight length, along y
    if (dz != 0) {
        // Tries the flat side first. With half-sizes 30 and 10 the straight part reaches 20; the
        // ray (1, 1) meets z = 10 at y = 10, so t is 10.
        const double t = hz / std::fabs(dz);
        if (std::fabs(dy * t) <= flat)
            return t;
    }
    // The rounded end on the ray's side.
    const double cy = dy >= 0 ? flat : -flat;
    const double b = -2 * dy * cy, c = cy * cy - hz * hz;
    // The larger root is where the ray leaves the end circle; the smaller one can lie inside the
    // oval. For half-sizes 30 and 10 and the ray (1, 0) the roots are 10 and 30, and 30 is the
    // tip.
    return (-b + SafeSqrt(b * b - 4 * a * c)) / (2 * a);
}

}  // namespace

// Turns the tap's two edges and its middle line by direction, spreads the edges by splay and
// measures where they cross y = 0. Left and right are taken from the middle line's crossing. Width
// 100, height 50, direction 0 and splay 45 give crossings at -100 and 100, so 200 in all.
double Pattern::OvalTapFootprint(double width, double height, double direction, double splay,
                                 double* left, double* right)
{
    *left = *right = width / 2;
    if (direction == 0 && splay == 0)
        return width;
    Point3D first(-width / 2, height, 0), second(width / 2, height, 0), middle(0, height, 0);
    first.RotateZ(direction);
    second.RotateZ(direction);
    middle.RotateZ(direction);
    double x1 = 0, x2 = 0, xm = 0;
    // The outputs are rewritten only after all three lines have crossed, so on failure they still
    // hold half the width each and match the returned width.
    if (!TapLineCrossing(first, direction - splay, &x1) ||
        !TapLineCrossing(second, direction + splay, &x2) ||
        !TapLineCrossing(middle, direction, &xm))
        return width;
    *left = xm - x1;
    *right = x2 - xm;
    return *left + *right;
}

// Searches for the splay whose footprint is the wanted width, or returns -1. For width 100, height
// 50, direction 0 and a wanted 150 it climbs in whole degrees to 27, which is too wide, goes back
// to 26, climbs in tenths to 26.6 and then goes on in hundredths from 26.5.
double Pattern::SolveOvalTapSplay(double width, double* wanted, double height, double direction)
{
    Point3D centre(0, height, 0), half(width / 2, 0, 0);
    centre.RotateZ(direction);
    half.RotateZ(direction);
    const Point3D first = centre.Minus(half), second = centre.Plus(half);
    double splay = 0, step = 1;
    for (;;) {
        double x1 = 0, x2 = 0;
        if (!TapLineCrossing(first, direction - splay, &x1) ||
            !TapLineCrossing(second, direction + splay, &x2))
            return -1;
        const double d = x2 - x1;
        if (d == *wanted)
            return splay;
        // Too wide: the last step is undone before the step shrinks, so the finer search starts
        // from the previous splay.
        if (*wanted < d) {
            splay -= step;
            step /= 10;
            if (step <= 0.001)
                return splay;
        } else if (splay + step > 89) {
            // Stops short of 90 degrees, where an edge would run along the axis.
            return -1;
        } else {
            splay += step;
        }
    }
}

double Pattern::OvalTapCorrection(double halfWidth, double halfDepth, double angle1,
                                  double angle2)
{
    if (halfWidth == halfDepth)
        return halfWidth;
    // The ray is far longer than either half-size, so t is a small fraction of it.
    const double reach = 100000 * std::max(halfWidth, halfDepth);
    Point3D p(0, 0, reach);
    p.RotateY(-angle2);
    p.RotateX(-angle1);
    // The cylinder runs along X for 1000000, centred on the origin.
    const double t = FlatOvalExit(p.y, p.z, halfWidth, halfDepth);
    // Beyond half the cylinder's length the ray leaves through an end and not through the oval
    // surface. The negative reach tells the caller that there is no distance.
    if (!(t >= 0) || t > 1 || std::fabs(p.x * t) > 500000)
        return -reach;
    // Turning keeps the length of p at reach, so this is the true distance from the centre.
    // Half-sizes 30 and 10 with both angles 0 give 10.
    return t * reach;
}

// The angle is 180 minus the one between the two normals: 180 for faces in one plane with the same
// winding, 90 for square ones. The order of the three indices sets each normal's direction, so
// reversing one face changes the result.
double Pattern::FacetAngle(const Point3D* points, int32_t i0, int32_t i1, int32_t i2, int32_t i3,
                           int32_t i4, int32_t i5)
{
    if (!points)
        return 180;
    auto normal = [points](int32_t a, int32_t b, int32_t c) {
        const Point3D u = points[b].Minus(points[a]), v = points[c].Minus(points[a]);
        return Point3D(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    };
    const Point3D n1 = normal(i0, i1, i2), n2 = normal(i3, i4, i5);
    const double l1 = n1.Length(), l2 = n2.Length();
    // A face without area has no normal, so it gets the same answer as a missing table.
    if (!(l1 > 0) || !(l2 > 0))
        return 180;
    double cosine = (n1.x * n2.x + n1.y * n2.y + n1.z * n2.z) / (l1 * l2);
    // Rounding can carry the cosine just past 1, and acos would then not return a number.
    cosine = std::max(-1.0, std::min(1.0, cosine));
    return 180 - RadToDeg(std::acos(cosine));
}

int32_t Pattern::GetWallOpening(const Matrix3D& placement1, const Matrix3D& placement2,
                                Pattern* window, double start, double end, int32_t sizeSelector,
                                int32_t clampFlag, double* along, double* height, double* width,
                                double* depth)
{
    Matrix3D inverse(placement2);
    inverse.TransposeAxes();
    *width = *depth = 0;
    if (window)
        window->GetOpeningSize(sizeSelector, width, depth);
    // A null window also ends here, since both sizes were cleared above. Along and height are then
    // left unwritten.
    if (*width == 0 || *depth == 0)
        return 0;
    // Both origins are turned into placement2's axes, so their differences read as distance along
    // the wall in x and height in z. Transposing inverts a matrix only when its axes are square
    // and of unit length.
    const Point3D wall = inverse.TransformedDirection(placement1.GetOrigin());
    const Point3D opening = inverse.TransformedDirection(placement2.GetOrigin());
    *along = opening.x - (wall.x + start);
    *height = opening.z + *depth / 2 - wall.z;
    const double length = end - start;
    double m = *along - *width / 2, o = *along + *width / 2;
    // The 1 allowed past each wall end is taken off again by the shrinking below. On a wall of
    // 1000, an opening 200 wide centred on the start runs from -1 to 100 and ends up 99 wide,
    // centred at 49.5.
    if (clampFlag) {
        m = std::max(m, -1.0);
        o = std::min(o, length + 1);
    }
    // The last case catches an opening that covers the whole wall, where neither of its edges lies
    // within it.
    const bool meets = (m >= 0 && m <= length) || (o >= 0 && o <= length) ||
                       (m <= 0 && o >= length);
    if (!meets)
        return 0;
    // The opening shrunk by 1 at each side.
    *width = o - m - 2;
    *along = (o - m - 2) / 2 + m + 1;
    return 1;
}

// Moves the end along the line from other's centre through its own until its centre lies on y = 0
// or z = 0. Without such a crossing, or with both centres in one spot, the end stays where it is.
void Pattern::SlideEndOntoAxisPlane(DuctEnd& end, const DuctEnd& other)
{
    const Point3D from = other.Centre;
    Point3D direction = end.Centre.Minus(from);
    const double length = direction.Length();
    if (!(length > 0))
        return;
    // A segment of 1000000, so that t from 0 to 1 covers only the side towards the end and never
    // the part behind other.
    direction = direction.Times(1000000 / length);
    // Where the segment from other's centre reaches y = 0 and z = 0.
    bool haveY = false, haveZ = false;
    Point3D onY, onZ;
    if (direction.y != 0) {
        const double t = -from.y / direction.y;
        if (t >= 0 && t <= 1) {
            onY = from.Plus(direction.Times(t));
            onY.y = 0;
            haveY = true;
        }
    }
    if (direction.z != 0) {
        const double t = -from.z / direction.z;
        if (t >= 0 && t <= 1) {
            onZ = from.Plus(direction.Times(t));
            onZ.z = 0;
            haveZ = true;
        }
    }
    if (!haveY && !haveZ)
        return;
    // Of two crossings the one nearer the x axis wins, and z = 0 wins a tie.
    const bool takeZ = haveZ && (!haveY || std::fabs(onZ.y) + std::fabs(onZ.z) <=
                                               std::fabs(onY.y) + std::fabs(onY.z));
    const Point3D shift = (takeZ ? onZ : onY).Minus(end.Centre);
    // The points move by the same shift as the centre, which keeps the end's shape and tilt.
    for (int32_t i = 0; i < end.Count(); ++i) {
        Point3D* p = end.PointAt(i);
        if (p)
            p->Add(shift);
    }
    end.Centre.Add(shift);
}

void Pattern::TransformKeyPoints(const AffineTransform3D& transform)
{
    Point3D* points = nullptr;
    int32_t count = 0;
    if (!GetOutlinePoints(&points, &count) || !points)
        return;
    for (int32_t i = 0; i < count; ++i)
        transform.TransformPoint(points[i]);
}
