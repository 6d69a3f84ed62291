// Control points of a spline given only by fit points: the cubic B-spline
// through the fit points with chord-length knots and, where no end tangent
// is given, a free (zero second derivative) end.
#include <cmath>
#include <vector>

#include "dwg/DwgDrawing.h"

namespace {

// Basis function i of degree p (or its d-th derivative) at u.
double SplineBasis(const std::vector<double>& k, int i, int p, double u, int d)
{
    // Spans are half open, so at the last knot none would hold u and the row would be all zero;
    // the non-empty span ending there takes it in.
    if (d == 0) {
        if (p == 0) {
            bool last = u == k.back() && k[i] < u && u <= k[i + 1];
            return (k[i] <= u && u < k[i + 1]) || last ? 1.0 : 0.0;
        }
        // Repeated knots make a span of zero length; its term counts as 0 instead of dividing by
        // zero.
        double a = k[i + p] == k[i] ? 0 : (u - k[i]) / (k[i + p] - k[i]) * SplineBasis(k, i, p - 1, u, 0);
        double b = k[i + p + 1] == k[i + 1]
                       ? 0
                       : (k[i + p + 1] - u) / (k[i + p + 1] - k[i + 1]) * SplineBasis(k, i + 1, p - 1, u, 0);
        return a + b;
    }
    // Each derivative step lowers both degree and order by one and takes the difference of the two
    // neighbours, scaled by p over their knot spans.
    double a = k[i + p] == k[i] ? 0 : p / (k[i + p] - k[i]) * SplineBasis(k, i, p - 1, u, d - 1);
    double b = k[i + p + 1] == k[i + 1]
                   ? 0
                   : p / (k[i + p + 1] - k[i + 1]) * SplineBasis(k, i + 1, p - 1, u, d - 1);
    return a - b;
}

// Gauss-Jordan elimination with row pivoting, in place: on true b holds the solution, on false (a
// pivot below 1e-14) both a and b are left half reduced.
bool SolveDense(std::vector<std::vector<double>>& a, std::vector<DwgPoint>& b)
{
    size_t n = a.size();
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (std::fabs(a[pivot][c]) < 1e-14)
            return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (size_t r = 0; r < n; ++r) {
            if (r == c || a[r][c] == 0)
                continue;
            double f = a[r][c] / a[c][c];
            for (size_t j = c; j < n; ++j)
                a[r][j] -= f * a[c][j];
            b[r].x -= f * b[c].x;
            b[r].y -= f * b[c].y;
            b[r].z -= f * b[c].z;
        }
    }
    for (size_t r = 0; r < n; ++r) {
        b[r].x /= a[r][r];
        b[r].y /= a[r][r];
        b[r].z /= a[r][r];
    }
    return true;
}

}  // namespace

// Writes degree, knots and vertices only after the solve succeeds, so on false the entity is
// unchanged. Equal neighbouring fit points give two equal rows and end in a failed solve.
bool DwgFitSpline(DwgEntity& e)
{
    const std::vector<DwgPoint>& q = e.fitPoints;
    size_t n = q.size();
    // Large fit lists stay unfitted: the dense solve grows with the cube.
    if (n < 2 || n > 400)
        return false;
    const int p = 3;
    std::vector<double> u(n, 0.0);
    for (size_t i = 1; i < n; ++i) {
        double dx = q[i].x - q[i - 1].x, dy = q[i].y - q[i - 1].y, dz = q[i].z - q[i - 1].z;
        u[i] = u[i - 1] + std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    if (u[n - 1] <= 0)
        return false;
    // Four zeros, the n - 2 inner parameters and four times the total length make n + 6 knots,
    // which a cubic with n + 2 control points needs. Three fit points give 9 knots and 5 control
    // points.
    std::vector<double> knots(p + 1, 0.0);
    for (size_t i = 1; i + 1 < n; ++i)
        knots.push_back(u[i]);
    for (int i = 0; i <= p; ++i)
        knots.push_back(u[n - 1]);
    size_t count = n + 2;
    std::vector<std::vector<double>> a(count, std::vector<double>(count, 0.0));
    std::vector<DwgPoint> b(count);
    auto row = [&](size_t r, double at, int d) {
        double where = at >= u[n - 1] ? u[n - 1] : at;
        for (size_t i = 0; i < count; ++i)
            a[r][i] = SplineBasis(knots, static_cast<int>(i), p, where, d);
    };
    auto tangentOrFree = [&](size_t r, double at, const DwgPoint& tangent) {
        double length = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y +
                                  tangent.z * tangent.z);
        if (length == 0) {
            row(r, at, 2);
            return;
        }
        // A given tangent fixes the first derivative, scaled by the chord length.
        row(r, at, 1);
        double s = u[n - 1] / length;
        b[r] = DwgPoint{ tangent.x * s, tangent.y * s, tangent.z * s };
    };
    // One row per unknown: n points and two end conditions. Two fit points 0 and 3 with free ends
    // give the controls 0, 1, 2, 3, a straight line.
    size_t r = 0;
    row(r, 0, 0);
    b[r++] = q[0];
    tangentOrFree(r++, 0, e.startTangent);
    for (size_t i = 1; i + 1 < n; ++i) {
        row(r, u[i], 0);
        b[r++] = q[i];
    }
    tangentOrFree(r++, u[n - 1], e.endTangent);
    row(r, u[n - 1], 0);
    b[r++] = q[n - 1];
    if (!SolveDense(a, b))
        return false;
    e.degree = p;
    e.knots = knots;
    e.vertices = b;
    return true;
}
