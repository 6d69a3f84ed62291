// Line symbols that design items draw on their 3D model to say what they
// are: strokes, chevrons, circles, zigzags, springs, hatches, rays, mesh
// fields, flow arrows and side markers.
#include "patterns/model3d/Pattern3D.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/VokMath.h"
#include "geometry/model3d/Def3D.h"
#include "patterns/base/Pattern.h"

namespace {

double SymbolsUnitScale(const Pattern* pattern)
{
    return pattern ? pattern->GetUnitScale() : 25.0;
}

} // namespace

// Each set bit of mask adds one clone of d, which stays the caller's. The drawing is expected half
// the height above axis; bits 1 and 2 put it on top and bottom, 4 and 8 on the two sides across y.
// With same set, the opposite face gets a shifted copy instead of one turned the other way.
void Pattern3D::AddDef3DOnFaces(const Def3D* d, double width, double height, Point3D axis,
                                int32_t mask, int32_t same)
{
    if (!d)
        return;
    auto place = [&](double turnX, Point3D move) {
        Def3D* copy = d->Clone();
        if (!copy)
            return;
        if (turnX != 0)
            copy->RotateAbout(&axis, turnX, 0, 0);
        copy->Translate(move);
        AddDef3D(copy, 255);
    };
    if (mask & 1)
        place(0, Point3D(0, 0, 0));
    if (mask & 2) {
        if (same)
            place(0, Point3D(0, 0, -height));
        else
            place(180, Point3D(0, 0, 0));
    }
    // The quarter turn swings the drawing from z = height / 2 to y = height / 2, and the shift
    // makes up the rest. With width 100 and height 40, y becomes 20 + 30 = 50, and with same the
    // opposite side gets 20 - 70 = -50.
    if (mask & 4)
        place(270, Point3D(0, width / 2 - height / 2, 0));
    if (mask & 8) {
        if (same)
            place(270, Point3D(0, -(width / 2 + height / 2), 0));
        else
            place(90, Point3D(0, -(width / 2 - height / 2), 0));
    }
}

void Pattern3D::AddLineOnFaces(Point3D p1, Point3D p2, Point3D axis, int32_t mask,
                               int32_t same, double width, double height)
{
    const Line3D line(p1, p2, 63, 8);
    AddDef3DOnFaces(&line, width, height, axis, mask, same);
}

// Steps n slanted strokes down in y, centred on p. With length 100, width 50, topBottom and n = 4
// they start at x = 10, y = 20, run 80 in x and drop 10 each, ending at y = -20. A count outside 1
// to MaxSymbolCount draws nothing.
void Pattern3D::AddStrokePattern(Point3D p, int32_t n, int32_t zigzag, int32_t topBottom,
                                 double length, double width, double height, int32_t crosses)
{
    if (n < 1 || n > MaxSymbolCount)
        return;
    const double d = 0.8 * length;
    const double e = 0.8 * (topBottom ? width : height);
    const int32_t mask = topBottom ? 3 : 12;
    Point3D s = p + Point3D(0.1 * length, e / 2, height / 2);
    for (int32_t i = 0; i < n; ++i) {
        // A zigzag stroke starts where the previous one ended, so every second one runs back;
        // separate strokes return to the same starting x instead.
        const double run = zigzag && (i % 2) ? -d : d;
        const Point3D t = s + Point3D(run, -e / n, 0);
        AddLineOnFaces(s, t, p, mask, 1, width, height);
        if (crosses && !zigzag)
            AddLineOnFaces(s.PlusX(d), t.MinusX(d), p, mask, 1, width, height);
        if (n == 1)
            AddQuad(s, t, t.MinusZ(height), s.MinusZ(height), 0);
        s = zigzag ? t : t.MinusX(d);
    }
}

// The arms of every chevron start at p's x, and the tips lie a / (n + 1) apart. With a = 100 and n
// = 3 the tips are at 100, 75 and 50, so even the last chevron keeps some depth.
void Pattern3D::AddChevrons(Pattern3D*, Pattern3D* model, Point3D p, double x, double y,
                            double a, int32_t n, int32_t turned)
{
    if (!model || n < 1 || n > MaxSymbolCount)
        return;
    if (turned) {
        // The group has to be open before the first line is added, because AddDef3D records only
        // primitives added while it is open.
        model->BeginGroup();
        std::swap(x, y);
    }
    const double step = a / (n + 1);
    const double angle = AngleOf(x / 2, a, false, 0.01);
    const double e = TanDeg(angle) * step;
    const double f = y / 2;
    for (int32_t i = 0; i < n; ++i) {
        const Point3D tip = p + Point3D(a - i * step, 0, f);
        model->AddLineOnFaces(p + Point3D(0, x / 2 - i * e, f), tip, p, 3, 1, x, y);
        model->AddLineOnFaces(p + Point3D(0, -x / 2 + i * e, f), tip, p, 3, 1, x, y);
    }
    if (turned) {
        model->RotateGroup(Point3D(0, 0, 0), 90, 0, 0, 0);
        model->EndGroup();
    }
}

void Pattern3D::AddArcPrimitive(Point3D centre, double radius, double startAngle,
                                double endAngle, int32_t viewMask, int32_t segments,
                                int32_t style)
{
    AddDef3D(new Arc3D(centre, radius, startAngle, endAngle, viewMask, segments, 1, style));
}

// Sizes are fractions of a and scale with u and v, so unit vectors are expected: v along the
// arrow, u across it. For a = 120 and arrowStyle 0 the tail is 40 wide, the neck 20, the head 60
// and the arrow 70 long.
void Pattern3D::AddFlowArrow(Point3D p, Point3D u, Point3D v, double a, double b,
                             int32_t forward, int32_t arrowStyle, int32_t viewMask)
{
    Pattern3D arrow(pattern);
    const double k3 = a / 3, k4 = a / 4, k12 = a / 12;
    Point3D s = p + v * (b / 2 + 2 * SymbolsUnitScale(pattern));
    if (!forward) {
        // A backward arrow starts at the far end and runs with both vectors reversed, so for
        // arrowStyle 0 it fills the same stretch, with its tip where the tail was.
        s = s + v * (k3 + k4);
        u = -u;
        v = -v;
    }
    auto line = [&](Point3D from, Point3D to) { arrow.AddLine(from, to, viewMask, 8); };
    if (arrowStyle == 0) {
        const Point3D pa = s - u * (k3 / 2), pb = s + u * (k3 / 2);
        const Point3D s2 = s + v * k3;
        const Point3D pk = s2 + u * k12, pd = s2 + u * k4, pe = s2 + v * k4;
        const Point3D pf = s2 - u * k4, pg = s2 - u * k12;
        line(pa, pb);
        line(pb, pk);
        line(pk, pd);
        line(pd, pe);
        line(pe, pf);
        line(pf, pg);
        line(pg, pa);
    } else {
        const Point3D pa = s, pb = s + v * (k3 / 2);
        const Point3D pe = pb + v * (k4 / 2), pf = pe + v * k4;
        const Point3D pg = pf - v * (k3 / 3);
        const Point3D ph = pg - u * (k4 / 4), pi = pg + u * (k4 / 4);
        line(pa, pb);
        line(pe, pf);
        line(pf, ph);
        line(pf, pi);
        if (arrowStyle == 1) {
            const Point3D pk = pb - u * (k4 / 4) + v * (k12 / 2);
            const Point3D pd = pe + u * (k4 / 4) - v * (k12 / 2);
            line(pb, pk);
            line(pk, pd);
            line(pd, pe);
        } else {
            line(pb, pe);
        }
    }
    Append(&arrow, 1);
}

// The smallest dimension sizes the symbol. With c = 44 the circle has radius 20 and the strokes
// reach 17.6 from the middle, so they stay inside it. Mask 15 repeats the strokes on four faces,
// while the circle is added once, at the top.
void Pattern3D::AddCircleCrossSymbol(Pattern3D* target, Point3D p, double x, double h,
                                     double length, int32_t upright)
{
    if (!target)
        return;
    const double c = std::min(x, std::min(h, length));
    const Point3D m = p + Point3D(length / 2, 0, h / 2);
    const double d = 0.4 * c;
    if (upright)
        target->AddLineOnFaces(m.PlusY(d), m.MinusY(d), p, 15, 1, x, h);
    target->AddLineOnFaces(m.MinusX(d), m.PlusX(d), p, 15, 1, x, h);
    target->AddArcPrimitive(m, c / 2.2, 0, 359, 63, 12, 8);
}

void Pattern3D::AddCircleOutletSymbol(Pattern3D* target, Point3D p, double x, double h,
                                      double length)
{
    if (!target)
        return;
    const Point3D m = p + Point3D(length / 2.2, 0, h / 2);
    const double r = std::min(x, length) / 2.5;
    const double f = r / 4;
    const Point3D n = m.PlusY(r), e = m.PlusX(r);
    target->AddLineOnFaces(n, n.PlusX(r + f), p, 1, 1, x, h);
    target->AddLineOnFaces(e, e.PlusX(f), p, 1, 1, x, h);
    target->AddLineOnFaces(e.PlusX(f), e.PlusX(f).PlusY(r), p, 1, 1, x, h);
    // The arc leaves out the quarter from 0 to 90 degrees, where the three lines above form the
    // outlet. With r = 40 it ends 50 from the centre in x.
    target->AddArcPrimitive(m, r, 90, 360, 63, 12, 8);
}

void Pattern3D::AddZigzagSymbol(Point3D p, int32_t turned, double x, double h, double length)
{
    Pattern3D zigzag(pattern);
    if (turned)
        std::swap(x, h);
    const double c = length / 36, e = x / 10;
    // The x steps add up to 36, so the line ends exactly at length. The y steps make the swing
    // fade: for x = 100 the corners lie at -40, 40, -40, 30, -30, 20, -20, 10 and -10.
    static const int32_t steps[8][2] = {{8, 8},  {7, -8}, {6, 7},  {5, -6},
                                        {4, 5},  {3, -4}, {2, 3},  {1, -2}};
    Point3D q = p + Point3D(0, -x / 2 + e, h / 2);
    for (const auto& step : steps) {
        const Point3D next = q + Point3D(step[0] * c, step[1] * e, 0);
        zigzag.AddLineOnFaces(q, next, p, 3, 1, x, h);
        q = next;
    }
    // Because x and h were swapped above, the two drawn faces lie half the original x from p, and
    // this quarter turn carries them onto the sides.
    if (turned)
        zigzag.Rotate(90, 0, 0, &p);
    Append(&zigzag, 1);
}

void Pattern3D::AddSpringSymbol(Point3D p, int32_t turned, double x, double h, double length,
                                int32_t onFaces)
{
    Pattern3D spring(pattern);
    if (turned)
        std::swap(x, h);
    // The points span 9 of the 11 units, leaving one free at each end. With length 110 and x = 50
    // the spring runs from 10 to 100 and swings at most 20 either way, in the middle.
    const double c = length / 11, e = 0.8 * x;
    const Point3D s = p + Point3D(length / 2, 0, onFaces ? h / 2 : 0);
    static const double points[12][2] = {
        {-4.5, 0},   {-3.9, 0.1}, {-3.2, -0.2}, {-2.4, 0.3}, {-1.5, -0.4}, {-0.5, 0.5},
        {0.5, -0.5}, {1.5, 0.4},  {2.4, -0.3},  {3.2, 0.2},  {3.9, -0.1},  {4.5, 0}};
    for (int32_t i = 0; i + 1 < 12; ++i) {
        const Point3D a = s + Point3D(points[i][0] * c, points[i][1] * e, 0);
        const Point3D b = s + Point3D(points[i + 1][0] * c, points[i + 1][1] * e, 0);
        if (onFaces)
            spring.AddLineOnFaces(a, b, p, 3, 1, x, h);
        else
            spring.AddLine(a, b, 63, 8);
    }
    if (turned)
        spring.Rotate(90, 0, 0, &p);
    Append(&spring, 1);
}

void Pattern3D::AddRotatedRectOutline(Point3D centre, double a, double b, double angleZ)
{
    Pattern3D outline(pattern);
    // Before the turn b runs along x and a along y. Only face 1 is drawn, which uses neither width
    // nor height, hence the zeros passed below.
    const Point3D c0 = centre + Point3D(-b / 2, -a / 2, 0);
    const Point3D c2 = c0 + Point3D(b, a, 0);
    outline.AddLineOnFaces(c0, c0.PlusX(b), centre, 1, 1, 0, 0);
    outline.AddLineOnFaces(c0, c0.PlusY(a), centre, 1, 1, 0, 0);
    outline.AddLineOnFaces(c2, c2.MinusX(b), centre, 1, 1, 0, 0);
    outline.AddLineOnFaces(c2, c2.MinusY(a), centre, 1, 1, 0, 0);
    if (angleZ != 0)
        outline.Rotate(0, 0, angleZ, &centre);
    Append(&outline, 1);
}

// The lines are drawn around the origin, then turned and only then moved to p, so the turn cannot
// swing them away from it. In mode 0 c is a line count, in modes 1 and 2 a spacing.
void Pattern3D::AddHatchLines(Point3D p, double a, double b, double c, int32_t mode,
                              int32_t turn, int32_t alongY)
{
    if (!pattern)
        return;
    Pattern3D hatch(pattern);
    auto line = [&](double offset) {
        if (alongY)
            hatch.AddLine(Point3D(offset, b / 2, 0), Point3D(offset, -b / 2, 0), 127, 8);
        else
            hatch.AddLine(Point3D(-a / 2, offset, 0), Point3D(a / 2, offset, 0), 127, 8);
    };
    if (mode == 0) {
        // The range is checked on the double, since converting NaN or an oversized value to
        // int32_t is undefined. Two lines are the minimum because the spacing divides by n - 1.
        const double counted = std::trunc(c);
        if (counted >= 2 && counted <= MaxSymbolCount) {
            const int32_t n = static_cast<int32_t>(counted);
            for (int32_t j = 0; j < n; ++j)
                line(alongY ? j * a / (n - 1) - a / 2 : b / 2 - j * b / (n - 1));
        }
    } else if ((mode == 1 || mode == 2) && c > 0) {
        const double half = (alongY ? a : b) / 2;
        // Mode 1 starts at the middle, mode 2 half a spacing off it, and a line exactly on the
        // edge is left out. With an extent of 100 and c = 20, mode 1 gives 0, 20 and 40 and mode 2
        // gives 10 and 30, each mirrored. The limit bounds the loop for a tiny spacing.
        if (half / c <= MaxSymbolCount)
            for (double o = mode == 1 ? 0 : c / 2; o < half; o += c) {
                line(o);
                if (o != 0)
                    line(-o);
            }
    }
    if (turn == 1)
        hatch.Rotate(90, 0, 0, nullptr);
    else if (turn == 2)
        hatch.Rotate(0, 90, 0, nullptr);
    hatch.Translate(p);
    Append(&hatch, 0);
}

void Pattern3D::AddRayLines(Point3D p, double a, double b, int32_t turn, int32_t toYEdges)
{
    if (!pattern)
        return;
    Pattern3D rays(pattern);
    const double s = SymbolsUnitScale(pattern) / 5;
    const Point3D o(0, 0, 0);
    // The count is rounded down and the edge then divided evenly: with a unit scale of 25 and b =
    // 52, s is 5, n is 10 and the ray ends lie 5.2 apart. With n = 0 the loop never divides.
    const double sideCount = s > 0 ? std::trunc(b / s) : 0;
    if (sideCount <= MaxSymbolCount) {
        const int32_t n = static_cast<int32_t>(sideCount);
        for (int32_t i = 0; i < n; ++i) {
            const double y = -b / 2 + i * b / n;
            rays.AddLine(o, Point3D(-a / 2, y, 0), 127, 8);
            rays.AddLine(o, Point3D(a / 2, y, 0), 127, 8);
        }
    }
    const double edgeCount = s > 0 ? std::trunc(a / s) : 0;
    if (toYEdges && edgeCount <= MaxSymbolCount) {
        const int32_t n = static_cast<int32_t>(edgeCount);
        for (int32_t i = 0; i < n; ++i) {
            const double x = -a / 2 + i * a / n;
            rays.AddLine(o, Point3D(x, -b / 2, 0), 127, 8);
            rays.AddLine(o, Point3D(x, b / 2, 0), 127, 8);
        }
    }
    if (turn == 1)
        rays.Rotate(90, 0, 0, nullptr);
    else if (turn == 2)
        rays.Rotate(0, 90, 0, nullptr);
    rays.Translate(p);
    Append(&rays, 0);
}

void Pattern3D::AddMeshPattern(Point3D p, double w, double h, double length, double pitchX,
                               double pitchY, double angleZ, double slotLength,
                               double slotWidth, int32_t type)
{
    Pattern3D mesh(pattern);
    const bool pitched = pitchX > 0 && pitchY > 0;
    if (type == 1 && pitched) {
        // These are line counts, and the remainder is split between both ends: a length of 100 at
        // pitch 30 gives 4 lines from 5 to 95.
        const double nX = std::trunc(length / pitchX + 1);
        const double nY = std::trunc(w / pitchY + 1);
        if (nX <= MaxSymbolCount && nY <= MaxSymbolCount) {
            Point3D s = p + Point3D((length - (nX - 1) * pitchX) / 2, -w / 2, -h / 2);
            for (int32_t i = 0; i < static_cast<int32_t>(nX); ++i, s.x += pitchX)
                mesh.AddLineOnFaces(s, s.PlusY(w), p, 1, 1, w, h);
            s = p + Point3D(0, -w / 2 + (w - (nY - 1) * pitchY) / 2, -h / 2);
            for (int32_t j = 0; j < static_cast<int32_t>(nY); ++j, s.y += pitchY)
                mesh.AddLineOnFaces(s, s.PlusX(length), p, 1, 1, w, h);
        }
    } else if ((type == 2 || type == 3) && pitched) {
        // Here nX and nY count intervals, so the loops include them: length 100 at pitch 30 gives
        // 2, with slots at 20, 50 and 80. A positive length below the pitch truncates to zero and
        // still gets one centred slot. The limit applies to the total number of slots.
        const double nX = std::trunc(length / pitchX - 1);
        const double nY = std::trunc(w / pitchY - 1);
        if (nX >= 0 && nY >= 0 && (nX + 1) * (nY + 1) <= MaxSymbolCount) {
            const Point3D s0 = p + Point3D((length - nX * pitchX) / 2,
                                           -w / 2 + (w - nY * pitchY) / 2, -h / 2);
            for (int32_t i = 0; i <= static_cast<int32_t>(nX); ++i)
                for (int32_t j = 0; j <= static_cast<int32_t>(nY); ++j) {
                    // Type 2 alternates like a checkerboard: (0, 0) turns by 90, (1, 0) by 180 and
                    // (0, 1) by 0, where 0 and 180 look alike for a rectangle.
                    const double turn =
                        type == 3 ? 90 : (i % 2 == 0 ? 0 : 90) + (j % 2 != 0 ? 0 : 90);
                    mesh.AddRotatedRectOutline(s0 + Point3D(i * pitchX, j * pitchY, 0),
                                               slotLength, slotWidth, turn);
                }
        }
    }
    if (angleZ != 0)
        mesh.Rotate(0, 0, angleZ, &p);
    Append(&mesh, 1);
}

void Pattern3D::AddSideMarker(Point3D origin, int32_t kind, double, double length, double width,
                              double depth, double offsetAlong, double offsetAcross)
{
    if (kind < 1 || kind > 3)
        return;
    // Sized from the wall so that the marker reads at any scale.
    const double size = std::max(std::min(depth, length) / 8, 0.0);
    if (!(size > 0))
        return;
    // The centre lies half a marker outside the face at -width / 2, so that a box touches it. With
    // depth 400 and length 800, size is 50 and the boxes of kind 1 stand 75 apart, leaving gaps of
    // 25.
    const Point3D centre =
        origin + Point3D(length / 2 + offsetAlong, -width / 2 - size / 2, offsetAcross);
    if (kind == 1) {
        for (int32_t i = -1; i <= 1; ++i)
            AddCentredBox(centre.PlusX(i * 1.5 * size), size, size, size);
    } else if (kind == 2) {
        AddCentredBox(centre, size, size, size);
    } else {
        AddCentredRoundPiece(centre, 2 * size, size, 0, 0, 90, 1, -1, 0);
    }
}
