// The customer's support and bracket plates: parameters, outlines, checks
// and drawings.
#include "patterns/steelwork/PruvoPlates.h"

#include <cmath>
#include <new>
#include <vector>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/PartOutlineStrokes.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// The polygon's triangles by ear clipping; a polygon that is not simple
// gives what it can.
void PvTriangulate(const std::vector<Point2D>& polygon, Pattern3D* model)
{
    // Works on a copy, because clipped corners are erased from it until a triangle is left. A
    // simple polygon of n points gives n - 2 triangles.
    std::vector<Point2D> p = polygon;
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point2D& a = p[i];
        const Point2D& b = p[(i + 1) % p.size()];
        area += a.X() * b.Y() - b.X() * a.Y();
    }
    // The sum above is twice the signed area, so its sign tells which way round the points run.
    // Multiplying by it lets the tests below treat both directions alike.
    const double sense = area < 0 ? -1 : 1;
    auto cross = [](const Point2D& a, const Point2D& b, const Point2D& c) {
        return (b.X() - a.X()) * (c.Y() - a.Y()) - (b.Y() - a.Y()) * (c.X() - a.X());
    };
    // A backstop against an endless loop: a round either clips one corner or leaves the loop, so
    // the limit lies well above the n - 3 rounds needed.
    size_t guard = 0;
    while (p.size() > 3 && guard++ < 4 * polygon.size() + 8) {
        bool clipped = false;
        for (size_t i = 0; i < p.size() && !clipped; ++i) {
            const size_t ia = (i + p.size() - 1) % p.size(), ic = (i + 1) % p.size();
            const Point2D &a = p[ia], &b = p[i], &c = p[ic];
            // An inward or straight corner cannot be an ear. The small tolerance also drops
            // corners whose points nearly coincide.
            if (sense * cross(a, b, c) <= 1e-12)
                continue;
            bool inside = false;
            for (size_t j = 0; j < p.size() && !inside; ++j) {
                if (j == ia || j == i || j == ic)
                    continue;
                const Point2D& q = p[j];
                // A strict test: a point lying on an edge of the triangle, such as a double of one
                // of its corners, does not stop the clip.
                inside = sense * cross(a, b, q) > 0 && sense * cross(b, c, q) > 0 &&
                         sense * cross(c, a, q) > 0;
            }
            if (inside)
                continue;
            // The triangle must be added before the erase, since a, b and c refer to elements of p
            // that the erase moves. Setting clipped then ends the scan, so they are not used
            // again.
            model->AddTriangle(Point3D(a.X(), a.Y(), 0), Point3D(b.X(), b.Y(), 0),
                               Point3D(c.X(), c.Y(), 0), 0);
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped)
            break;
    }
    if (p.size() == 3)
        model->AddTriangle(Point3D(p[0].X(), p[0].Y(), 0), Point3D(p[1].X(), p[1].Y(), 0),
                           Point3D(p[2].X(), p[2].Y(), 0), 0);
}

// The outline with the points of its flattened arcs thinned to about the
// step given; corners (turns above 10 degrees) are all kept.
std::vector<Point2D> PvThinned(const std::vector<Point2D>& p, double step)
{
    // Short outlines have little to thin. The negated test also catches a step that is not a
    // number.
    if (p.size() < 8 || !(step > 0))
        return p;
    std::vector<Point2D> out;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const Point2D& a = p[(i + n - 1) % n];
        const Point2D& b = p[i];
        const Point2D& c = p[(i + 1) % n];
        const double t1 = std::atan2(b.Y() - a.Y(), b.X() - a.X());
        const double t2 = std::atan2(c.Y() - b.Y(), c.X() - b.X());
        // The two directions may lie on either side of the jump at 180 degrees: 3.0 and -3.0
        // differ by 6.0, which folds back to 0.283 radians, or 16.2 degrees.
        double turn = std::fabs(t2 - t1);
        if (turn > 3.14159265358979)
            turn = 2 * 3.14159265358979 - turn;
        const bool corner = turn > 10 * 3.14159265358979 / 180;
        if (out.empty() || corner ||
            std::hypot(b.X() - out.back().X(), b.Y() - out.back().Y()) >= step)
            out.push_back(b);
    }
    // Fewer than three points would enclose nothing, so the outline is then returned unthinned.
    return out.size() >= 3 ? out : p;
}

} // namespace

// ---- what both share ----------------------------------------------------------

void PruvoPlate::DrawHole(double cx, double cy, double diameter)
{
    const double r = diameter / 2;
    StartIsland(1, 1);
    // The pen starts at the circle's rightmost point, where the first half arc begins; the second
    // half arc brings it back there and closes the hole.
    MoveTo(cx + r, cy);
    StartSection(1, 0);
    DrawArc(r, 0, 180, 0);
    DrawArc(r, 180, 0, 0);
    EndSection();
    EndIsland(1, 0, 0);
}

// Checks dims 0 to last, with last included, and returns the first used one outside 0 to the
// greatest size, or -1. Unused dims are passed over, whatever they hold.
int32_t PruvoPlate::FirstDimOutOfRange(int32_t last) const
{
    for (int32_t i = 0; i <= last; ++i)
        if (IsDimUsed(i) && !IsDimInRange(i, 0, GetMaxDimValue()))
            return i;
    return -1;
}

// Acts on dims that carry a name of their own but no caption number: the name is emptied and the
// number from the table put in its place. Other dims stay as they are.
void PruvoPlate::RepairCaptions(const int32_t* captions, int32_t count)
{
    for (int32_t i = 0; i < count && i < GetDimCount(); ++i) {
        PatternDim* dim = GetDim(i);
        if (dim && !dim->name.IsEmpty() && dim->captionTextId == 0) {
            dim->SetName(u"");
            dim->captionTextId = captions[i];
        }
    }
}

// Draws the first developed part as lines and, for a solid view, fills its outline with triangles.
// Develop runs first, so the parts are made anew even when there is no model to draw on.
void PruvoPlate::DrawDeveloped(Pattern3D* model)
{
    Develop();
    Part* part = parts && parts->Count() > 0 ? parts->At(0) : nullptr;
    if (!model || !part)
        return;
    std::vector<PartOutlineStroke> strokes;
    CollectPartOutlineStrokes(*part, strokes);
    // The strokes of one island follow each other; the outline is the run
    // that spans the widest box.
    std::vector<Point2D> outline, run;
    // Starts below 0 so that the first run is taken even if its box has no size.
    double best = -1;
    auto closeRun = [&]() {
        if (run.empty())
            return;
        double minX = run[0].X(), maxX = minX, minY = run[0].Y(), maxY = minY;
        for (const Point2D& p : run) {
            minX = std::fmin(minX, p.X());
            maxX = std::fmax(maxX, p.X());
            minY = std::fmin(minY, p.Y());
            maxY = std::fmax(maxY, p.Y());
        }
        // Width plus height ranks the runs: a hole of diameter 10 scores about 20, far less than a
        // plate around it.
        const double size = (maxX - minX) + (maxY - minY);
        if (size > best) {
            best = size;
            outline = run;
        }
        run.clear();
    };
    for (size_t s = 0; s < strokes.size(); ++s) {
        const std::vector<Point2D>& pts = strokes[s].points;
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            model->AddLine(Point3D(pts[i].X(), pts[i].Y(), 0),
                           Point3D(pts[i + 1].X(), pts[i + 1].Y(), 0), 63, 1);
        // A stroke that does not start where the run ended belongs to another island, so the run
        // is closed and compared first.
        if (!pts.empty() && !run.empty()) {
            const Point2D& last = run.back();
            if (std::fabs(last.X() - pts[0].X()) > 1e-6 || std::fabs(last.Y() - pts[0].Y()) > 1e-6)
                closeRun();
        }
        // Strokes share their end points; leaving out the repeat keeps edges of no length out of
        // the outline.
        for (const Point2D& p : pts)
            if (run.empty() || std::fabs(run.back().X() - p.X()) > 1e-9 ||
                std::fabs(run.back().Y() - p.Y()) > 1e-9)
                run.push_back(p);
    }
    // The last run has no stroke after it to close it, so it is closed here.
    closeRun();
    // A closed outline ends on its first point. That point is dropped, since PvTriangulate and
    // PvThinned join the last point to the first themselves.
    if (outline.size() > 1 && std::fabs(outline.front().X() - outline.back().X()) < 1e-6 &&
        std::fabs(outline.front().Y() - outline.back().Y()) < 1e-6)
        outline.pop_back();
    // The step follows the size of the plate: a width and height adding up to 1200 give 2. This
    // keeps the number of arc points, and with it the work of clipping, within bounds.
    if (HasSolidModel() && outline.size() >= 3)
        PvTriangulate(PvThinned(outline, best / 600), model);
}

// ---- the support --------------------------------------------------------------

PruvoSupport::PruvoSupport(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const double values[15] = {450, 2, 10, 30, 40, 20, 20, 40, 20, 20, 40, 10, 20, 50, 10};
    const int32_t captions[15] = {6909, 6910, 5138, 6911, 6912, 6913, 6914, 6915,
                                  6916, 6917, 6918, 6919, 0,    2335, 2334};
    for (int32_t i = 0; i < 15; ++i)
        AddDim(new (std::nothrow) PatternDim(i, values[i], captions[i], PatternDim::UnitLength),
               0);
    static const int32_t holes[] = {991, 1125, -1};
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 202, holes), 0);
}

void PruvoSupport::SetUpParameters()
{
    middleHole = GetOptionValue(0) == 1;
    static const int32_t captions[12] = {6909, 6910, 5138, 6911, 6912, 6913,
                                         6914, 6915, 6916, 6917, 6918, 6919};
    // Twelve captions are enough here: dim 12 has caption number 0, and Calculate marks it unused.
    RepairCaptions(captions, 12);
}

// Copies the dims into the array that Develop, CheckDims and Build3D work from. Dim 12 is closed
// and set to 0, so the indexes of dims 13 and 14 stay as they are.
void PruvoSupport::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    for (int32_t i = 0; i <= 11; ++i)
        dims[i] = GetDimValue(i);
    SetDimNotUsed(12, true);
    dims[12] = 0;
    dims[13] = GetDimValue(13);
    dims[14] = GetDimValue(14);
}

// Returns the index of a bad dim, -2 when the sizes do not fit together, or -1 when the plate can
// be drawn.
int32_t PruvoSupport::CheckDims(int32_t)
{
    const int32_t bad = FirstDimOutOfRange(14);
    if (bad >= 0)
        return bad;
    Calculate(0);
    const double* s = dims;
    // Develop takes the corner radius off both ends of the edges of length s[3], s[14] and s[5],
    // so twice the radius must fit in them; otherwise an edge length would turn negative.
    if (s[1] > s[3] / 2 || s[1] > s[14] / 2 || s[1] > s[4] || s[1] > s[5] / 2)
        return 1;
    // The hook and notch must fit in the plate's height and width: by default they take 70 of 540
    // and 120 of 960.
    if (s[5] + s[4] + s[14] > s[13] + s[9] + s[0] + s[8] ||
        s[5] + s[4] + s[14] + s[13] > 2 * s[0] + 2 * s[3])
        return -2;
    // The hook's chamfer needs a size: a corner of no width and height has
    // no direction to round.
    if (s[4] == 0 && s[10] == 0)
        return 4;
    return -1;
}

// Draws the holes as islands of their own and then the outline clockwise from (0, s[13]). Edges
// are shortened by r wherever a rounded corner takes their place, so a changed corner means
// changing the edges on both sides of it.
void PruvoSupport::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    StartPart();
    const double* s = dims;
    if (s[2] > 0) {
        const double x1 = s[4] + s[5] + s[14] + s[6];
        // Distance from the first hole to the last. By default the first is at 40 + 20 + 10 + 20 =
        // 90 and the last at 870, which gives 780 and puts the middle hole at 480.
        const double d = 2 * s[3] + 2 * s[0] - s[13] - s[7] - x1;
        DrawHole(x1, s[11], s[2]);
        if (middleHole)
            DrawHole(x1 + d / 2, s[11], s[2]);
        DrawHole(x1 + d, s[11], s[2]);
    }
    ResetPen();
    MoveBy(0, s[13]);
    StartIsland(2, 1);
    StartSection(1, 0);
    const double r = s[1];
    DrawLinePolar(s[9] + s[0] + s[8] - r, 90);
    DrawArc(r, 180, 90, 1);
    DrawLinePolar(s[3] - 2 * r, 0);
    DrawArc(r, 90, 0, 1);
    DrawLinePolar(s[8] - r, 270);
    // The recess between the two upper prongs: a half circle of radius s[0] through its lowest
    // point, running counterclockwise while the outer corners turn clockwise.
    DrawArc(s[0], 180, 0, 0);
    DrawLinePolar(s[8] - r, 90);
    DrawArc(r, 180, 90, 1);
    DrawLinePolar(s[3] - 2 * r, 0);
    DrawArc(r, 90, 0, 1);
    // Runs down to the notch, whose upper edge is at s[4] + s[5] + s[14]. Both ends have a rounded
    // corner, hence the 2 * r: by default 540 - 70 - 4 = 466.
    DrawLinePolar(s[8] + s[0] + s[9] + s[13] - (s[4] + s[5] + s[14]) - 2 * r, 270);
    DrawArc(r, 0, 270, 1);
    DrawLinePolar(s[13] - 2 * r, 180);
    // The two inner corners of the notch turn the other way from the outer ones, so their arcs run
    // counterclockwise.
    DrawArc(r, 90, 180, 0);
    DrawLinePolar(s[14] - 2 * r, 270);
    DrawArc(r, 180, 270, 0);
    DrawLinePolar(s[13] - 2 * r, 0);
    DrawArc(r, 90, 0, 1);
    {
        // The sloped bottom-right corner, rounded by r.
        double qx = 0, qy = 0;
        GetPen(&qx, &qy);
        // The sharp corner where the right edge meets the slope, (960, 40) by default. The pen
        // already stands r below the notch's lower edge, hence s[5] - r.
        const Point2D k(qx, qy - (s[5] - r));
        const double alpha = AngleOf(-s[4], -s[13], true, 0.01);
        const double beta = alpha + 90;
        const double sine = SinDeg(beta / 2 - 90);
        const double dist = std::fabs(sine) > 1e-9 ? r / sine : 0;
        // The arc's centre lies on the bisector of the corner, r away from both edges. The default
        // slope runs at about 218.7 degrees, so beta / 2 is about 154.3 and the centre (958,
        // 40.96), exactly r left of the right edge.
        const Point2D m(k.X() + dist * CosDeg(beta / 2), k.Y() + dist * SinDeg(beta / 2));
        DrawLineBetween(Point2D(qx, qy), Point2D(m.X() + r, m.Y()));
        DrawArc(r, 0, beta, 1);
        // The pen is read again, because the arc ends on the slope at a point that depends on its
        // angle. The line then runs to the slope's true end on the bottom edge.
        GetPen(&qx, &qy);
        DrawLineBetween(Point2D(qx, qy), Point2D(k.X() - s[13], k.Y() - s[4]));
    }
    // The bottom edge runs left to the second notch at s[4] + s[5] + s[14], and r comes off just
    // once because the slope's end is not rounded: by default 960 - 120 - 2 = 838.
    DrawLinePolar(2 * s[3] + 2 * s[0] - (s[4] + s[5] + s[14] + s[13]) - r, 180);
    DrawArc(r, 270, 180, 1);
    DrawLinePolar(s[13] - 2 * r, 90);
    DrawArc(r, 0, 90, 0);
    DrawLinePolar(s[14] - 2 * r, 180);
    DrawArc(r, 90, 180, 0);
    DrawLinePolar(s[10] - 2 * r, 270);
    DrawArc(r, 0, 270, 1);
    {
        // The hook's chamfer back to the start, rounded by r.
        double qx = 0, qy = 0;
        GetPen(&qx, &qy);
        // The sharp corner where the hook's lower edge meets the chamfer, (40, 10) by default:
        // s[4] across and s[13] - s[10] up.
        const Point2D k(qx - (s[5] - r), qy);
        const double gamma = AngleOf(s[10], -s[4], true, 0.01);
        const double sine = SinDeg(gamma / 2);
        const double dist = std::fabs(sine) > 1e-9 ? r / sine : 0;
        // Same construction as at the right: a default chamfer of 40 by 40 gives gamma 135 and a
        // centre at about (40.83, 12), r above the lower edge.
        const Point2D m(k.X() + dist * CosDeg(gamma / 2), k.Y() + dist * SinDeg(gamma / 2));
        DrawLineBetween(Point2D(qx, qy), Point2D(m.X(), m.Y() - r));
        DrawArc(r, 270, gamma + 90, 1);
        GetPen(&qx, &qy);
        // Ends at (0, s[13]), where the outline began, so the island closes.
        DrawLineBetween(Point2D(qx, qy), Point2D(k.X() - s[4], k.Y() + s[10]));
    }
    EndSection();
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
}

void PruvoSupport::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    DrawDeveloped(model);
    if (!WantsDimAnnotations())
        return;
    const double* s = dims;
    const double wt = 2 * s[0] + 2 * s[3], ht = s[9] + s[13] + s[0] + s[8];
    // Distance of the label lines from the plate, scaled to its size: 960 by 540 gives 75.
    const double c = (wt + ht) / 20;
    // Draws lines from both measured points to the level at, a y for horizontal dims and an x for
    // the others, and puts the value halfway between their ends.
    auto label = [&](int32_t i, Point3D a, Point3D b, bool horizontal, double at) {
        const Point3D a2 = horizontal ? Point3D(a.x, at, 0) : Point3D(at, a.y, 0);
        const Point3D b2 = horizontal ? Point3D(b.x, at, 0) : Point3D(at, b.y, 0);
        model->AddLine(a, a2, 63, 2);
        model->AddLine(b, b2, 63, 2);
        const Point3D mid = (a2 + b2) * 0.5;
        model->AddDimValueLabel(i, mid, 63, 0, 0, GetDimValue(i), 0, mid, mid);
    };
    if (s[2] > 0) {
        const double x1 = s[4] + s[5] + s[14] + s[6];
        const double xl = 2 * s[3] + 2 * s[0] - s[13] - s[7];
        label(6, Point3D(x1, s[11], 0), Point3D(s[4] + s[5] + s[14], 0, 0), true, -c);
        label(2, Point3D(x1 - s[2] / 2, s[11], 0), Point3D(x1 + s[2] / 2, s[11], 0), true,
              s[11] + 2 * s[2]);
        label(11, Point3D(xl, s[11], 0), Point3D(xl, 0, 0), false, xl - c);
        label(7, Point3D(xl, s[11], 0), Point3D(xl + s[7], 0, 0), true, -c);
    }
    label(4, Point3D(0, s[13], 0), Point3D(s[4], s[13] - s[10], 0), true, -c);
    label(10, Point3D(0, s[13], 0), Point3D(s[4], s[13] - s[10], 0), false, -c);
    label(5, Point3D(s[4] + s[5], s[13] - s[10], 0), Point3D(s[4], s[13] - s[10], 0), true, -c);
    label(3, Point3D(0, ht, 0), Point3D(s[3], ht, 0), true, ht + c);
    label(8, Point3D(0, ht, 0), Point3D(0, ht - s[8], 0), false, -c);
    label(9, Point3D(0, s[13], 0), Point3D(s[3] + s[0], s[13] + s[9], 0), false, -c);
    label(13, Point3D(wt, s[4] + s[5], 0), Point3D(wt - s[13], s[4] + s[5], 0), true, -c);
    label(14, Point3D(wt, s[4] + s[5], 0), Point3D(wt, s[4] + s[5] + s[14], 0), false, wt + c);
    // Centre of the recess, s[8] below the top. The leader runs from it at 225 degrees for a
    // length of s[0] and so ends on the arc it measures.
    const Point3D recess(s[3] + s[0], s[13] + s[9] + s[0], 0);
    const Point3D leader = recess + Point3D(s[0] * CosDeg(225), s[0] * SinDeg(225), 0);
    model->AddLine(recess, leader, 63, 2);
    model->AddDimValueLabel(0, leader, 63, 0, 0, GetDimValue(0), 0, leader, leader);
}

// ---- the bracket --------------------------------------------------------------

PruvoBracket::PruvoBracket(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const double values[16] = {800, 350, 110, 30, 40, 20, 20, 40,
                               20,  20,  50,  10, 20, 10, 30, 30};
    const int32_t captions[16] = {6922, 5137, 6909, 6911, 6912, 6913, 6914, 6916,
                                  6917, 6918, 6919, 5138, 6920, 6921, 1459, 1458};
    for (int32_t i = 0; i < 16; ++i)
        AddDim(new (std::nothrow) PatternDim(i, values[i], captions[i], PatternDim::UnitLength),
               0);
    static const int32_t corner[] = {65, 66, -1};
    static const int32_t holes[] = {991, 1125, -1};
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 2345, corner), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 0, 202, holes), 0);
}

// The inner corner is either a chamfer, sized by dims 5 and 8, or an arc of radius dim 12; the
// inputs of the form not chosen are closed. Develop and CheckDims follow chamferCorner, which is
// set here.
void PruvoBracket::SetUpParameters()
{
    chamferCorner = GetOptionValue(0) == 1;
    if (chamferCorner) {
        SetDimFixed(12, true);
        MakeDimInput(5, true);
        MakeDimInput(8, true);
    } else {
        MakeDimInput(12, true);
        SetDimFixed(5, true);
        SetDimFixed(8, true);
    }
    middleHole = GetOptionValue(1) == 1;
    static const int32_t captions[14] = {6922, 5137, 6909, 6911, 6912, 6913, 6914,
                                         6916, 6917, 6918, 6919, 5138, 6920, 6921};
    RepairCaptions(captions, 14);
}

// Takes the sizes into dims and reads the hole option again, so that middleHole matches the
// current choice even when the parameters were set up earlier.
void PruvoBracket::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    for (int32_t i = 0; i <= 15; ++i)
        dims[i] = GetDimValue(i);
    middleHole = GetOptionValue(1) == 1;
}

// Uses the same results as the support: a dim's index, -2 for sizes that do not fit together, or
// -1.
int32_t PruvoBracket::CheckDims(int32_t)
{
    const int32_t bad = FirstDimOutOfRange(15);
    if (bad >= 0)
        return bad;
    Calculate(0);
    const double* b = dims;
    // Develop takes the radius b[13] off the edges b[0], b[10], b[4] and b[1], so none of them may
    // be shorter than it.
    if (b[13] > b[0] || b[13] > b[10] || b[13] > b[4] || b[13] > b[1])
        return 13;
    // The right-hand stack of edges must fit in the full height: by default 50 + 20 + 110 + 20 =
    // 200 of 390. Otherwise the inner vertical edge in Develop would get a negative length.
    if (b[1] + b[7] < b[10] + b[9] + b[2] + (chamferCorner ? b[8] : b[12]))
        return -2;
    if (b[0] + b[3] < b[4] + b[5] + b[2] + b[6] + (chamferCorner ? 0 : b[12]))
        return -2;
    return -1;
}

// Draws the holes and then an L-shaped outline clockwise from (0, b[13]): up the left side, along
// the top arm, back under it and down the inner side. The edge lengths must add up so that the
// last arc ends at the start.
void PruvoBracket::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    SetPieceName(1864);
    StartPart();
    const double* b = dims;
    if (b[11] > 0) {
        // The outer holes sit b[15] from the ends of the height b[1]: by default at 30 and 320,
        // with the middle one at 175.
        DrawHole(b[14], b[15], b[11]);
        if (middleHole)
            DrawHole(b[14], b[1] / 2, b[11]);
        DrawHole(b[14], b[1] - b[15], b[11]);
    }
    ResetPen();
    MoveBy(0, b[13]);
    StartIsland(2, 1);
    StartSection(1, 0);
    // The width that the lower corner takes, in either form. The arm's lower edge needs it here,
    // before the corner itself is drawn.
    const double c = chamferCorner ? b[5] : b[12];
    DrawLinePolar(b[1] - b[13], 90);
    DrawLinePolar(b[3], 0);
    DrawLinePolar(b[7], 90);
    DrawLinePolar(b[0] - b[13], 0);
    DrawArc(b[13], 90, 0, 1);
    DrawLinePolar(b[10] - b[13], 270);
    DrawLineBy(-b[6], -b[9]);
    // What remains of the full width after the slope, the inner arc, the corner and the foot: by
    // default 830 - 190 = 640, which ends at x = 170.
    DrawLinePolar(b[0] + b[3] - (c + b[4] + b[2] + b[6]), 180);
    // The inner bend turns counterclockwise, against the outline, because its corner is hollow. By
    // default it leads from (170, 320) to (60, 210).
    DrawArc(b[2], 90, 180, 0);
    if (chamferCorner) {
        DrawLinePolar(b[7] + b[1] - (b[10] + b[9] + b[2] + b[8]), 270);
        // Both forms come down to the bottom edge at x = b[4], so the code after them is shared.
        DrawLineBy(-b[5], -b[8]);
    } else {
        DrawLinePolar(b[7] + b[1] - (b[10] + b[9] + b[2] + b[12]), 270);
        DrawArc(b[12], 0, 270, 1);
    }
    DrawLinePolar(b[4] - b[13], 180);
    // Rounds the lower left corner and ends at (0, b[13]), which closes the outline.
    DrawArc(b[13], 270, 180, 1);
    EndSection();
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
}

void PruvoBracket::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    DrawDeveloped(model);
    if (!WantsDimAnnotations())
        return;
    const double* b = dims;
    // Puts the value halfway between the two points, on the edge itself; unlike the support's
    // labels it draws no lines.
    auto label = [&](int32_t i, Point3D a, Point3D e) {
        const Point3D mid = (a + e) * 0.5;
        model->AddDimValueLabel(i, mid, 63, 0, 0, GetDimValue(i), 0, mid, mid);
    };
    const double top = b[1] + b[7];
    label(1, Point3D(0, b[13], 0), Point3D(0, b[1], 0));
    label(3, Point3D(0, b[1], 0), Point3D(b[3], b[1], 0));
    label(7, Point3D(b[3], b[1], 0), Point3D(b[3], top, 0));
    label(0, Point3D(b[3], top, 0), Point3D(b[3] + b[0] - b[13], top, 0));
    label(10, Point3D(b[0] + b[3], top - b[13], 0), Point3D(b[0] + b[3], top - b[10], 0));
    label(4, Point3D(b[13], 0, 0), Point3D(b[4], 0, 0));
    // A bracket without holes has nowhere to show their diameter, so the label is left out.
    if (b[11] > 0)
        label(11, Point3D(b[14], b[15], 0), Point3D(b[14] + b[11], b[15] + b[11], 0));
}
