// The oval guard: its parameters, its holes by number and options, its four
// flat parts and its flat sketch.
#include "patterns/steelwork/Guard.h"

#include <cmath>
#include <new>

#include "core/Point2D.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/OvalPlateElement.h"
#include "patterns/elements/RectPlateElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Works out an oval sheet guard from its dims and options, and turns it into flat parts, a surface
// area and a flat drawing. Calculate fills dim, barWidth, hasBars and the two hole lists; Develop,
// DevelopedSurfaceArea and Build3D call it first and empty the lists when they finish. Holes are
// placed about the plate's centre, with the centres of the round ends at x = -L/2 and L/2, so
// Build3D has to shift them because it draws from 0 to L. Pattern 803 has no bars and can have
// slot grids in its walls.
constexpr double kPi = 3.141592653589793;

// A count from a division of sizes: its whole part, or 0 when it is no
// usable number.
int32_t GdCount(double value)
{
    // The range is tested before the cast, since casting a double that does not fit an int32_t is
    // undefined. 4.9 gives 4 and 0.9 gives 0.
    if (!std::isfinite(value) || value < 1 || value > Guard::MaxHoleCount)
        return 0;
    return static_cast<int32_t>(value);
}

// A rounded rectangle loses four corner squares of side r and gets one full circle back: 20 by 10
// with r 2 gives 200 - 3.43, about 196.57. The hole's turn plays no part in its area.
double GdHoleArea(const HoleOnFlat& hole)
{
    if (!hole.IsValid())
        return 0;
    const double r = hole.cornerRadius;
    if (hole.IsCircle())
        return kPi * r * r;
    return hole.width * hole.depth - (4 - kPi) * r * r;
}

double GdListArea(const DynPtrArray<HoleOnFlat>& list)
{
    double sum = 0;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (const HoleOnFlat* hole = list.Items()[i])
            sum += GdHoleArea(*hole);
    return sum;
}

// The hole's outline in the plane z = 0 about the point.
void GdDrawHole(Pattern3D* model, const HoleOnFlat& hole, const Point3D& at, int32_t colour,
                int32_t segments)
{
    if (!hole.IsValid())
        return;
    const Point3D c = at + Point3D(hole.posX, hole.posY, 0);
    if (hole.IsCircle()) {
        model->AddCircle(hole.cornerRadius, c, colour, segments);
        return;
    }
    const double r = hole.cornerRadius, a = hole.width / 2 - r, b = hole.depth / 2 - r;
    // Steps in a quarter arc, at least 2: 24 segments give 6 steps, so 7 points at a corner. With
    // r 0 a corner is a single point, and q is 1 just to keep the division below valid.
    const int32_t q = r > 0 ? (segments / 4 < 2 ? 2 : segments / 4) : 1;
    const double corners[4][2] = {{a, b}, {-a, b}, {-a, -b}, {a, -b}};
    DynArray<Point3D> points;
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t i = 0; i <= (r > 0 ? q : 0); ++i) {
            const double t = (90.0 * k + 90.0 * i / q) * kPi / 180;
            Point3D p(corners[k][0] + r * std::cos(t), corners[k][1] + r * std::sin(t), 0);
            // Turned about the hole's own centre, so this has to come before the shift to c.
            if (hole.turn != 0)
                p.RotateZ(hole.turn);
            points.InsertAt(c + p, -1);
        }
    // The modulo joins the last point to the first. The straight sides need no code of their own:
    // they are the lines from the end of one corner to the start of the next.
    for (int32_t i = 0; i < points.Count(); ++i)
        model->AddLine(points.At(i), points.At((i + 1) % points.Count()), colour, 1);
}

} // namespace

// Number 0 makes a guard without dims or options. Otherwise the dims are added in index order, dim
// 9 without a length unit because it is an angle in degrees. Pattern 803 marks dims 10 to 19
// unused, and Calculate tells the form without bars from dim 17 being unused.
Guard::Guard(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const double values[20] = {1000, 200, 200, 25, 25, 15, 75, 75, 150, 45,
                               125,  75,  6,   150, 10, 12, 200, 50, 100, 130};
    const int32_t captions[20] = {120,  69,   1,    199,  1384, 1385, 194,  1386, 1387, 1388,
                                  1387, 1386, 1385, 1389, 1390, 1391, 1389, 1384, 194,  1456};
    for (int32_t i = 0; i < 20; ++i)
        AddDim(new (std::nothrow) PatternDim(i, values[i], captions[i],
                                             i == 9 ? PatternDim::UnitNone
                                                    : PatternDim::UnitLength),
               0);
    AddOption(new (std::nothrow) PatternRealOption(0, 2, -100, 100, 1457, PatternDim::UnitLength),
              0);
    if (number == 803)
        for (int32_t i = 10; i <= 19; ++i)
            SetDimNotUsed(i, true);
}

Guard::~Guard()
{
    ClearHoles();
}

// Calculate starts with this, so that repeated calls do not pile up holes.
void Guard::ClearHoles()
{
    faceHoles.DeleteAll();
    backHoles.DeleteAll();
}

void Guard::SetUpParameters()
{
    SetDimCaption(7, 2334);
    SetDimCaption(8, 2335);
    SetDimCaption(9, 2336);
    static const int32_t order[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                    14, 15, 16, 17, 18, 19, 10, 11, 12, 13, ListEnd};
    SetDimOrder(order, false);
    static const int32_t noYes[] = {66, 65, -1};
    // The two steps build on each other: version 1 gets options 1 to 3 and then 4 to 7, version 2
    // just the last four. Raising paramVersion keeps a second call from adding them again.
    if (paramVersion < 2) {
        AddOption(new (std::nothrow) PatternSelectOption(1, 0, 2332, noYes), 0);
        AddOption(new (std::nothrow) PatternSelectOption(2, 0, 2333, noYes), 0);
        AddOption(new (std::nothrow) PatternSelectOption(3, 0, 2332, noYes), 0);
        paramVersion = 2;
    }
    if (paramVersion < 3) {
        paramVersion = 3;
        const double values[4] = {100, 20, 20, 20};
        const int32_t captions[4] = {1387, 1386, 204, 205};
        for (int32_t i = 0; i < 4; ++i)
            AddOption(new (std::nothrow) PatternRealOption(4 + i, values[i], 0, 2147483647,
                                                           captions[i], PatternDim::UnitLength),
                      0);
    }
    if (number == 803) {
        FixOption(1, true);
        FixOption(3, true);
        // For pattern 803, Calculate reads option 2 as the kind of wall: 0 cuts two full windows,
        // 1 cuts none, and 2 cuts slot grids sized by options 4 to 7.
        static const int32_t walls[] = {237, 38, 2144, -1};
        if (GetOptionCount() > 2)
            SetOptionChoices(2, walls, false);
    } else {
        for (int32_t i = 4; i <= 7; ++i)
            FixOption(i, true);
    }
}

// The caller owns the hole, which is null when memory runs out. Note that turn is the fourth
// argument here but the last one of HoleOnFlat.
HoleOnFlat* Guard::MakeHole(double width, double depth, double corner, double turn, double x,
                            double y)
{
    return new (std::nothrow) HoleOnFlat(this, width, depth, corner, 0, x, y, -1, -1, 0, turn);
}

void Guard::AddHole(DynPtrArray<HoleOnFlat>& list, double width, double depth, double corner,
                    double x, double y, double turn)
{
    if (HoleOnFlat* hole = MakeHole(width, depth, corner, turn, x, y))
        list.InsertAt(hole, -1);
}

// The template stays the caller's, so one can serve several grids. A null template or a count of 0
// adds nothing.
void Guard::AddGrid(HoleOnFlat* templ, double x, double y, double pitchX, double pitchY,
                    int32_t columns, int32_t rows, DynPtrArray<HoleOnFlat>& list)
{
    if (templ && columns > 0 && rows > 0)
        templ->MakeGrid(Point2D(x, y), pitchX, pitchY, columns, rows, list);
}

// Places count holes on a circle about (x, y), the first at the angle start and the next ones step
// degrees further on. As with AddGrid, the template stays the caller's.
void Guard::AddRing(HoleOnFlat* templ, double x, double y, double radius, double start,
                    double step, int32_t count, DynPtrArray<HoleOnFlat>& list)
{
    if (templ)
        templ->MakeCircle(Point2D(x, y), radius, start, step, count, list);
}

// Reads the dims and then fills the hole lists by form and options. With y = 0 on the long axis,
// the wall band of the face plate runs from R to R + H and the flange from there to R + H + F,
// mirrored below the axis.
void Guard::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    ClearHoles();
    EnsureSetUp();
    for (int32_t i = 0; i <= 16; ++i)
        dim[i] = GetDimValue(i);
    // Dim 17 decides the form: where it is unused, the margin dim 4 serves as the bar width.
    if (IsDimUsed(17)) {
        barWidth = GetDimValue(17);
        hasBars = 1;
    } else {
        barWidth = dim[4];
        hasBars = 0;
    }
    dim[17] = GetDimValue(17);
    dim[18] = GetDimValue(18);
    dim[19] = GetDimValue(19);
    const double L = dim[0], R = dim[1], H = dim[2], F = dim[3], M = dim[4], B = barWidth;

    AddHole(backHoles, dim[6], dim[6], dim[6] / 2, -L / 2, 0);
    AddHole(backHoles, dim[8], dim[7], dim[7] / 2, L / 2, 0, -dim[9]);
    // Round templates for the grids and rings below; they are not put in a list themselves and are
    // deleted at the end.
    HoleOnFlat* t1 = MakeHole(dim[14], dim[14], dim[14] / 2, 0, 0, 0);
    HoleOnFlat* t2 = MakeHole(dim[15], dim[15], dim[15] / 2, 0, 0, 0);

    if (hasBars) {
        if (GetOptionValue(1) != 1)
            AddHole(faceHoles, L - 2 * R, 2 * R - 2 * B, dim[5], 0, 0);
        if (GetOptionValue(2) != 1) {
            const double v = H - 2 * M, c = dim[5];
            // Two windows and three bars share the length: L 1000 and B 50 give windows 425 wide
            // centred at 237.5 on either side, so 25 to 450 from the middle, with a bar of 50
            // between them and another at the outer end.
            AddHole(faceHoles, (L - 3 * B) / 2, v, c, -(L / 4 - B / 4), -(R + H / 2));
            AddHole(faceHoles, (L - 3 * B) / 2, v, c, L / 4 - B / 4, -(R + H / 2));
            // The upper wall also gives up dim 10 for the opening and has four bars: with dim 10
            // at 125 the windows are 337.5 wide and centred at 281.25, so they start 50 beyond the
            // opening's edge at 62.5.
            AddHole(faceHoles, (L - 4 * B - dim[10]) / 2, v, c, -(dim[10] / 4 + L / 4), R + H / 2);
            AddHole(faceHoles, (L - 4 * B - dim[10]) / 2, v, c, dim[10] / 4 + L / 4, R + H / 2);
        }
        if (GetOptionValue(3) != 1) {
            AddHole(faceHoles, dim[10], dim[11], dim[12], 0, R + H / 2);
            // Four fixing holes centred on the opening: with dims 11 and 13 at 75 and 150 they lie
            // 75 to either side and 37.5 above and below its centre.
            AddGrid(t1, -dim[13] / 2, R + H / 2 - dim[11] / 2, dim[13], dim[11], 2, 2,
                    faceHoles);
        }
        AddHole(faceHoles, dim[18], dim[18], dim[18] / 2, -L / 2, 0);
        AddHole(faceHoles, dim[18], dim[18], dim[18] / 2, L / 2, 0);
        // A pitch of 0 gives no row; one hole needs no pitch.
        const int32_t n = dim[16] > 0 ? GdCount((L - F) / dim[16] + 1) : 0;
        // The row is stretched to fill the length, so dim 16 is the least pitch: L 1000, F 25 and
        // dim 16 at 200 give 5.875, so 5 holes at a pitch of 243.75, from -487.5 to 487.5.
        const double p = n > 1 ? (L - F) / (n - 1) : 0;
        AddGrid(t2, F / 2 - L / 2, -(R + H + F / 2), p, 2 * (R + H + F / 2), n, 2, faceHoles);
        AddGrid(t2, F / 2 - L / 2, -(R + F / 2), p, 2 * R + F, n, 2, backHoles);
        // The rows above cover the straight sides; these carry on round the ends on the same
        // flange line, at 315, 360 and 405 degrees on the right and 135, 180 and 225 on the left.
        AddRing(t2, L / 2, 0, R + F / 2, 315, 45, 3, backHoles);
        AddRing(t2, -L / 2, 0, R + F / 2, 135, 45, 3, backHoles);
        AddRing(t1, -L / 2, 0, dim[19] / 2, 0, 90, 4, faceHoles);
        AddRing(t1, L / 2, 0, dim[19] / 2, 0, 90, 4, faceHoles);
    } else if (GetOptionValue(2) != 1) {
        const double W = L - 2 * M, V = H - 2 * M;
        if (GetOptionValue(2) == 0) {
            AddHole(faceHoles, W, V, dim[5], 0, R + H / 2);
            AddHole(faceHoles, W, V, dim[5], 0, -(R + H / 2));
        } else {
            const double SL = GetOptionValue(4), SW = GetOptionValue(5), GX = GetOptionValue(6),
                         GY = GetOptionValue(7);
            // n slots have n - 1 gaps, so one gap is added to the width before dividing: W 950,
            // slot 100 and gap 20 give 970 / 120, so 8. A slot and gap adding up to 0 or less give
            // no grid.
            const int32_t nx = GX + SL > 0 ? GdCount((GX + W) / (GX + SL)) : 0;
            const int32_t ny = GY + SW > 0 ? GdCount((GY + V) / (GY + SW)) : 0;
            // The product is limited as well as the two counts: 200 by 100 slots would be 20000
            // holes, so none are cut.
            if (nx > 0 && ny > 0 && double(nx) * ny <= MaxHoleCount) {
                // Spare room goes into the gaps: 8 slots of 100 in 950 get a pitch of 850 / 7,
                // about 121.43, so the outer slots touch the margins.
                const double px = nx > 1 ? (W - SL) / (nx - 1) : 0;
                const double py = ny > 1 ? (V - SW) / (ny - 1) : 0;
                // A single column or row has no pitch to spread it and is centred in the wall
                // instead.
                const double x0 = nx == 1 ? 0 : -L / 2 + M + SL / 2;
                const double y0 = ny == 1 ? M + R + V / 2 : SW / 2 + M + R;
                HoleOnFlat* a = MakeHole(SL, SW, SW / 2, 0, 0, 0);
                HoleOnFlat* b = MakeHole(SL, SW, SW / 2, 0, 0, 0);
                AddGrid(a, x0, y0, px, py, nx, ny, faceHoles);
                // The lower wall mirrors the upper one, so both the start and the pitch in y
                // change sign.
                AddGrid(b, x0, -y0, px, -py, nx, ny, faceHoles);
                delete a;
                delete b;
            }
        }
    }
    delete t1;
    delete t2;
}

// Returns the index of the first unusable dim, or -1. Dims 0 and 1 must be above 0; dims 2 and 3
// may be 0, and Develop then leaves out the strips for a wall of no height.
int32_t Guard::CheckDims(int32_t)
{
    // Sizes that leave no plate to develop.
    for (int32_t i : {0, 1}) {
        const double v = GetDimValue(i);
        if (!std::isfinite(v) || v <= 0)
            return i;
    }
    for (int32_t i : {2, 3}) {
        const double v = GetDimValue(i);
        if (!std::isfinite(v) || v < 0)
            return i;
    }
    return -1;
}

void Guard::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    const double L = dim[0], R = dim[1], H = dim[2], F = dim[3];
    {
        OwnedElement<OvalPlateElement> face(new (std::nothrow)
                                                OvalPlateElement(this, L + 2 * R, 2 * R, H, F));
        if (face) {
            face->DevelopOval(0);
            for (int32_t i = 0; i < faceHoles.Count(); ++i)
                face->AddHoleToPartAt(0, faceHoles.Items()[i]);
            face.Output(-1);
        }
    }
    {
        // The back plate is one flange wider all round: L 1000, R 200 and F 25 give 1450 by 450,
        // against 1400 by 400 for the oval of the face.
        OwnedElement<OvalPlateElement> back(
            new (std::nothrow) OvalPlateElement(this, L + 2 * (R + F), 2 * (R + F), 0, 0));
        if (back) {
            back->DevelopOval(0);
            for (int32_t i = 0; i < backHoles.Count(); ++i)
                back->AddHoleToPartAt(0, backHoles.Items()[i]);
            back.Output(-1);
        }
    }
    // A strip wraps one half circle, so its length is kPi * R, about 628.3 for R 200, and option 0
    // is added to its height. It is developed once and put out twice, for the two ends.
    if (H > 0) {
        OwnedElement<RectPlateElement> strip(
            new (std::nothrow) RectPlateElement(this, kPi * R, H + GetOptionValue(0)));
        if (strip) {
            strip->Develop();
            strip->OutputParts(-1, nullptr, 0, 0);
            strip.Output(-1);
        }
    }
    ClearHoles();
}

// Adds up the face with its walls and flanges, the back plate and the two strips, then takes off
// the holes. The face alone is 2RL + kPi R² + 2L(H + F): L 1000, R 200, H 200 and F 25 give about
// 975664.
double Guard::DevelopedSurfaceArea()
{
    Calculate(0);
    const double L = dim[0], R = dim[1], H = dim[2], F = dim[3], RF = R + F;
    double area = 2 * R * L + kPi * R * R + 2 * L * (H + F);
    area += 2 * RF * L + kPi * RF * RF;
    if (H > 0)
        area += 2 * kPi * R * (H + GetOptionValue(0));
    area -= GdListArea(faceHoles) + GdListArea(backHoles);
    ClearHoles();
    return area;
}

void Guard::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    const int32_t n = GetCircleSegments() < 8 ? 24 : GetCircleSegments();
    const double L = dim[0], R = dim[1], H = dim[2], F = dim[3], M = dim[4], B = barWidth;
    const double top = R + H + F;
    // Face plate.
    model->AddLine(Point3D(0, R, 0), Point3D(0, top, 0), 9, 1);
    model->AddLine(Point3D(0, top, 0), Point3D(L, top, 0), 9, 1);
    model->AddLine(Point3D(L, top, 0), Point3D(L, R, 0), 9, 1);
    model->AddLine(Point3D(L, -R, 0), Point3D(L, -top, 0), 9, 1);
    model->AddLine(Point3D(L, -top, 0), Point3D(0, -top, 0), 9, 1);
    model->AddLine(Point3D(0, -top, 0), Point3D(0, -R, 0), 9, 1);
    model->AddArc(Point3D(0, 0, 0), R, 90, 270);
    model->AddArc(Point3D(L, 0, 0), R, 270, 450);
    model->AddLine(Point3D(L, -(R + H), 0), Point3D(0, -(R + H), 0), 9, 2);
    model->AddLine(Point3D(0, R + H, 0), Point3D(L, R + H, 0), 9, 2);
    // Hole positions count from the plate's centre, while the drawing has its left end centre at x
    // = 0, hence the shift by L / 2. The back plate's holes also move up by F with their plate.
    for (int32_t i = 0; i < faceHoles.Count(); ++i)
        GdDrawHole(model, *faceHoles.Items()[i], Point3D(L / 2, 0, 0), 9, n);
    // Back plate, its lower straight edge on the face plate's at y = -R.
    model->AddLine(Point3D(0, R + 2 * F, 0), Point3D(L, R + 2 * F, 0), 18, 1);
    model->AddLine(Point3D(L, -R, 0), Point3D(0, -R, 0), 18, 1);
    model->AddArc(Point3D(0, F, 0), R + F, 90, 270);
    model->AddArc(Point3D(L, F, 0), R + F, 270, 450);
    for (int32_t i = 0; i < backHoles.Count(); ++i)
        GdDrawHole(model, *backHoles.Items()[i], Point3D(L / 2, F, 0), 18, n);
    // The face plate as a flat sheet, for a solid view.
    if (HasSolidModel() && L > 0 && R > 0) {
        model->AddQuad(Point3D(0, -top, 0), Point3D(L, -top, 0), Point3D(L, top, 0),
                       Point3D(0, top, 0), 0);
        // A fan of triangles fills the left half disc from 90 to 270 degrees. The negated terms
        // give the right half disc from the same angles.
        for (int32_t i = 0; i < n / 2; ++i) {
            const double a0 = (90 + 360.0 * i / n) * kPi / 180;
            const double a1 = (90 + 360.0 * (i + 1) / n) * kPi / 180;
            model->AddTriangle(Point3D(0, 0, 0), Point3D(R * std::cos(a0), R * std::sin(a0), 0),
                               Point3D(R * std::cos(a1), R * std::sin(a1), 0), 0);
            model->AddTriangle(Point3D(L, 0, 0),
                               Point3D(L - R * std::cos(a0), -R * std::sin(a0), 0),
                               Point3D(L - R * std::cos(a1), -R * std::sin(a1), 0), 0);
        }
    }
    if (WantsDimAnnotations()) {
        const double a = dim[9] * kPi / 180;
        // S is the centre of the turned slot in the back plate, v the direction of its length and
        // u the one across it. With dim 9 at 45, v points down to the right and u up to the right.
        const Point3D S(L, F, 0), u(std::cos(kPi / 2 - a), std::sin(kPi / 2 - a), 0),
            v(std::cos(-a), std::sin(-a), 0);
        struct Label { int32_t dim; Point3D at; };
        const Label labels[] = {
            {0, Point3D(L / 2, R + 2 * F, 0)},
            {1, Point3D(L + R * std::cos(kPi / 4), R * std::sin(kPi / 4), 0)},
            {2, Point3D(L, R + H / 2, 0)},
            {3, Point3D(L, R + H + F / 2, 0)},
            {4, Point3D(L / 4, -(R + H) + M / 2, 0)},
            {5, Point3D(B, R + M, 0)},
            {6, Point3D(0, F, 0)},
            {7, S + v * (dim[8] / 2)},
            {8, S + u * (0.75 * dim[7])},
            {9, S - v * (dim[8] / 2)},
            {10, Point3D(L / 2, R + H / 2 - dim[11] / 2, 0)},
            {11, Point3D(L / 2 + dim[10] / 2, R + H / 2, 0)},
            {12, Point3D(L / 2 - dim[10] / 2, R + H / 2 - dim[11] / 2, 0)},
            {15, Point3D(F / 2, -R + F / 2, 0)},
            {16, Point3D(dim[16] / 2, -R + F / 2, 0)},
            {17, Point3D(B / 2, -(R + H / 2 + F), 0)},
            {18, Point3D(0, 0, 0)},
            {19, Point3D(0, dim[19] / 2, 0)},
        };
        for (const Label& l : labels) {
            // Labels take the colour of the plate they measure: 18 for the back plate and 9 for
            // the face.
            const int32_t colour = l.dim == 0 || (l.dim >= 6 && l.dim <= 9) ||
                                           l.dim == 15 || l.dim == 16
                                       ? 18
                                       : 9;
            model->AddDimValueLabel(l.dim, l.at, colour, 0, 0, GetDimValue(l.dim), 0, l.at,
                                    l.at);
            if (l.dim == 7) {
                // Carries the label of dim 8: a line as long as the slot and parallel to it,
                // beyond the slot's edge at half of dim 7.
                const Point3D m = S + u * (0.75 * dim[7]);
                model->AddLine(m + v * (dim[8] / 2), m - v * (dim[8] / 2), 18, 2);
            }
        }
    }
    ClearHoles();
}
