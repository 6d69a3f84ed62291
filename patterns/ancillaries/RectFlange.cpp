/*
 * Lays out a flat rectangular sheet frame with an optional rectangular opening and a row of holes
 * along each outer side, and delivers it as a flat part, an area and a 3D model. Calculate turns
 * the dimensions and options into fields that the other methods share. Develop, Build3D and
 * MaterialArea call it first, while HolePositions, SplitFrame and Add3DDimensions read the fields
 * as they stand and so need it to have run. The origin is the frame's top left corner with y
 * falling downwards, which is why vertical offsets enter as negative values.
 */
#include "patterns/ancillaries/RectFlange.h"

#include <cmath>
#include <new>

#include "core/DynPtrArray.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/profile/split/SplitPart.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

RectFlange::RectFlange(int32_t patternNumber)
{
    // Number 0 leaves the object without dimensions or options; SetUpParameters recognises that
    // state by its option count.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const int32_t captions[11] = {120, 197, 120, 197, 195, 196, 204, 205, 195, 196, 922};
    const double defaults[11] = {600, 400, 400, 200, 100, 100, 100, 100, 50, 50, 0};
    // The loop index is also the dimension's index, so both arrays must stay in the order of the
    // Dim constants.
    for (int32_t i = 0; i < 11; ++i)
        AddDim(new (std::nothrow) PatternDim(i, defaults[i], captions[i], PatternDim::UnitLength),
               0);
    AddOption(new (std::nothrow) PatternRealOption(OptionCountX, 6, 0, 10000, 206), 0);
    AddOption(new (std::nothrow) PatternRealOption(OptionCountY, 6, 0, 10000, 207), 0);
    AddOption(new (std::nothrow) PatternRealOption(OptionHole, 12, 0, 10000, 194,
                                                   PatternDim::UnitLength),
              0);
    static const int32_t corners[] = {66, 65, -1};
    AddOption(new (std::nothrow) PatternSelectOption(OptionNoCornerHoles, 0, 923, corners), 0);
    if (number == CountsFromPitch) {
        FixOption(OptionCountX, true);
        FixOption(OptionCountY, true);
    }
}

RectFlange::~RectFlange() {}

int32_t RectFlange::GetCategory()
{
    return CategorySheetPart;
}

// List positions and dimension indices run one apart for the first six values and diverge after
// that: positions 7 and 10 are not read, and the corner dimension is not taken from the list.
bool RectFlange::SetFromValueList(const double* values)
{
    if (!values)
        return false;
    for (int32_t i = 0; i < 6; ++i)
        SetDimFromList(i + 1, i, values);
    SetDimFromList(8, DimPitchX, values);
    SetDimFromList(9, DimPitchY, values);
    SetDimFromList(11, DimEdgeX, values);
    SetDimFromList(12, DimEdgeY, values);
    EnsureSetUp();
    return true;
}

void RectFlange::SetUpParameters()
{
    if (GetOptionCount() < 4)
        return;
    // The steps run in sequence, so a new object passes through both, while one already at version
    // 2 only gets its choices replaced. The option has to be added before its choices can be set.
    if (paramVersion < 2) {
        static const int32_t split[] = {66, 65, -1};
        AddOption(new (std::nothrow) PatternSelectOption(OptionSplit, 0, 970, split), 0);
        paramVersion = 2;
    }
    if (paramVersion <= 2) {
        static const int32_t split[] = {65, 66, -1};
        SetOptionChoices(OptionSplit, split, false);
        paramVersion = 3;
    }
}

// Divides span into count - 1 gaps, with end as the first and last gap and middle as those
// between. On entry end holds the wished pitch; on return it may hold a different, fitted one.
void RectFlange::CountAlong(bool given, int32_t option, double span, double& end,
                            double& middle, int32_t& count)
{
    middle = 0;
    if (given) {
        const double v = GetOptionValue(option);
        // Fewer than two positions read as the two corners; a stored count
        // is held to what one call makes.
        count = std::isfinite(v) && v >= 2 ? int32_t(std::fmin(v, HoleCountLimit)) : 2;
        // Two of the count - 1 gaps are end gaps, which leaves count - 3 to share the rest. A span
        // of 500 with 6 positions and end 70 gives (500 - 140) / 3 = 120. With 2 or 3 positions
        // there is no middle gap, so the entered end is replaced by an equal division.
        if (count > 3)
            middle = (span - 2 * end) / (count - 3);
        else
            end = span / (count - 1);
        return;
    }
    // A pitch that is no length gives the two corners alone.
    const double q = end > 0 ? span / end : 0;
    // Rounding down means the fitted pitch is never shorter than the wished one: span 500 at pitch
    // 120 gives 4 gaps, 5 positions and a pitch of 125. A pitch longer than the span gives k = 0.
    const int32_t k = std::isfinite(q) && q >= 1 ? int32_t(std::fmin(q, HoleCountLimit - 1)) : 0;
    count = k == 0 ? 2 : k + 1;
    end = middle = k == 0 ? span : span / k;
}

void RectFlange::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    W = GetDimValue(DimWidth);
    H = GetDimValue(DimHeight);
    w = GetDimValue(DimOpeningWidth);
    h = GetDimValue(DimOpeningHeight);
    // Either size missing clears both, so later code can test w alone to know whether there is an
    // opening. The negated comparison also catches NaN.
    if (!(w > 0) || !(h > 0))
        w = h = 0;
    ox = GetDimValue(DimOpeningLeft);
    oy = GetDimValue(DimOpeningTop);
    px = GetDimValue(DimPitchX);
    py = GetDimValue(DimPitchY);
    ex = GetDimValue(DimEdgeX);
    ey = GetDimValue(DimEdgeY);
    // CountAlong overwrites px and py, so they must be read afresh from the dimensions on each
    // run; otherwise a fitted pitch would be fitted again.
    CountAlong(IsOptionUsed(OptionCountX), OptionCountX, W - 2 * ex, px, mx, nx);
    CountAlong(IsOptionUsed(OptionCountY), OptionCountY, H - 2 * ey, py, my, ny);
    holeRadius = GetOptionValue(OptionHole) / 2;
    corner = IsDimUsed(DimCorner) ? GetDimValue(DimCorner) : 0;
    cornerHoles = !(IsOptionUsed(OptionNoCornerHoles) && GetOptionValue(OptionNoCornerHoles) == 1);
}

int32_t RectFlange::CheckDims(int32_t)
{
    Calculate(0);
    return -1;
}

// Walks the four sides clockwise from the top left hole. With nx = 6 and ny = 4 the sides give 5 +
// 3 + 5 + 3 = 16 positions, or 12 without corner holes.
void RectFlange::HolePositions(DynArray<Point2D>& out) const
{
    struct Line
    {
        double x, y, dx, dy;
        int32_t count;
        double end, middle;
    };
    const Line lines[4] = {
        {ex, -ey, 1, 0, nx, px, mx},
        {W - ex, -ey, 0, -1, ny, py, my},
        {W - ex, -(H - ey), -1, 0, nx, px, mx},
        {ex, -(H - ey), 0, 1, ny, py, my},
    };
    for (const Line& l : lines) {
        // Each line owns its first position; its last is the next line's.
        double along = 0;
        for (int32_t i = 0; i < l.count - 1; ++i) {
            // A skipped corner still advances along, so the remaining holes keep their places.
            if (i > 0 || cornerHoles)
                out.InsertAt(Point2D(l.x + along * l.dx, l.y + along * l.dy), -1);
            along += i == 0 || i == l.count - 2 ? l.end : l.middle;
        }
    }
}

double RectFlange::MaterialArea()
{
    Calculate(0);
    DynArray<Point2D> holes;
    if (holeRadius > 0)
        HolePositions(holes);
    const double pi = std::acos(-1.0);
    // Each rounded corner loses a square of side corner less a quarter circle, together (4 - pi)
    // times the radius squared; radius 10 removes about 85.8.
    return W * H - (4 - pi) * corner * corner - w * h - holes.Count() * pi * holeRadius * holeRadius;
}

// Cuts the frame into two L shapes: top strip with left strip, and bottom strip with right strip.
// For a 600 by 400 frame with a 400 by 200 opening inset by 100, the cutter enters at y = -300,
// crosses the opening diagonally from (100, -300) to (500, -100) and leaves at y = -100.
void RectFlange::SplitFrame()
{
    if (parts->Count() != 1)
        return;
    // The cutter overshoots both outer edges by this length so that it crosses them fully.
    const double l = GetUnitScale() / 5;
    Section* cutter = new (std::nothrow) Section(u"", 0);
    if (!cutter)
        return;
    cutter->InsertElement(new (std::nothrow) LineDef(Point2D(-l, -(oy + h)), Point2D(ox, -(oy + h))));
    cutter->InsertElement(new (std::nothrow) LineDef(Point2D(ox, -(oy + h)), Point2D(ox + w, -oy)));
    cutter->InsertElement(new (std::nothrow) LineDef(Point2D(ox + w, -oy), Point2D(W + l, -oy)));
    SplitPart tool(0);
    Part* first = nullptr;
    Part* second = nullptr;
    if (tool.SetSourceSection(parts->At(0), cutter, 0, 0)) {
        tool.Split(1, 1, 1, 1);
        first = tool.GetFirstPiece(0, 1);
        second = tool.GetSecondPiece(0, 1);
    }
    delete cutter;
    // The whole frame is replaced only when both pieces exist; the list then takes them over.
    // After a failed cut the frame stays and a lone piece is deleted here.
    if (first && second) {
        parts->DeleteAll();
        parts->InsertAt(second, -1);
        parts->InsertAt(first, -1);
        return;
    }
    delete first;
    delete second;
}

void RectFlange::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    StartPart();
    if (w > 0) {
        MoveBy(ox, -oy);
        AddRoundedRectangle(h, w, 0, 0, 0, 0, 0, 0, 0, 0);
        ResetPen();
    }
    if (holeRadius > 0) {
        DynArray<Point2D> holes;
        HolePositions(holes);
        for (int32_t i = 0; i < holes.Count(); ++i) {
            MoveToPoint(holes.At(i));
            AddRoundHole(holeRadius, 0, 0, 0, nullptr);
        }
        ResetPen();
    }
    // The outline is drawn from the frame's corner, so the pen has to be reset after the opening
    // and the holes. Only the outline takes the corner radius; the opening stays square.
    AddRoundedRectangle(H, W, 1, corner, 0, 0, 0, 0, 0, 0);
    EndPart();
    // Splitting works on the finished part, so it has to follow EndPart.
    if (IsOptionUsed(OptionSplit) && GetOptionValue(OptionSplit) == 1)
        SplitFrame();
}

void RectFlange::Build3D(Pattern3D* model)
{
    // Runs ahead of the null check, so the shared fields are refreshed even without a model.
    Calculate(0);
    if (!model)
        return;
    const double c = corner;
    // The straight edges stop one radius short of each corner, where the arcs take over; with
    // radius 0 they meet.
    model->AddLine(Point3D(c, 0, 0), Point3D(W - c, 0, 0), 63, 1);
    model->AddLine(Point3D(W, -c, 0), Point3D(W, -(H - c), 0), 63, 1);
    model->AddLine(Point3D(W - c, -H, 0), Point3D(c, -H, 0), 63, 1);
    model->AddLine(Point3D(0, -(H - c), 0), Point3D(0, -c, 0), 63, 1);
    if (c > 0) {
        model->AddArc(Point3D(W - c, -c, 0), c, 0, 90);
        model->AddArc(Point3D(W - c, -(H - c), 0), c, 270, 360);
        model->AddArc(Point3D(c, -(H - c), 0), c, 180, 270);
        model->AddArc(Point3D(c, -c, 0), c, 90, 180);
    }
    if (w > 0) {
        const Point3D a(ox, -oy, 0), b(ox + w, -oy, 0), d(ox + w, -(oy + h), 0),
            e(ox, -(oy + h), 0);
        model->AddLine(a, b, 63, 1);
        model->AddLine(b, d, 63, 1);
        model->AddLine(d, e, 63, 1);
        model->AddLine(e, a, 63, 1);
    }
    if (holeRadius > 0) {
        DynArray<Point2D> holes;
        HolePositions(holes);
        for (int32_t i = 0; i < holes.Count(); ++i)
            model->AddCircle(holeRadius, Point3D(holes.At(i).X(), holes.At(i).Y(), 0), 9,
                             GetCircleSegments());
    }
    // A solid model faces the frame around its opening.
    if (HasSolidModel()) {
        const Point3D o0(0, 0, 0), o1(W, 0, 0), o2(W, -H, 0), o3(0, -H, 0);
        if (w > 0) {
            const Point3D i0(ox, -oy, 0), i1(ox + w, -oy, 0), i2(ox + w, -(oy + h), 0),
                i3(ox, -(oy + h), 0);
            // Four quads, each joining an outer edge to the matching opening edge, leave the
            // opening free.
            model->AddQuad(o0, o1, i1, i0, 63, -1, 1);
            model->AddQuad(o1, o2, i2, i1, 63, -1, 1);
            model->AddQuad(o2, o3, i3, i2, 63, -1, 1);
            model->AddQuad(o3, o0, i0, i3, 63, -1, 1);
        } else {
            model->AddQuad(o0, o1, o2, o3, 63, -1, 1);
        }
    }
    Add3DDimensions(model);
}

void RectFlange::Add3DDimensions(Pattern3D* model)
{
    if (!model || !WantsDimAnnotations())
        return;
    auto dim = [this, model](int32_t i, Point3D a, Point3D b) {
        if (IsDimUsed(i))
            model->AddDimension(i, a, b, 127);
    };
    dim(DimWidth, Point3D(W, -H, 0), Point3D(0, -H, 0));
    dim(DimHeight, Point3D(0, -H, 0), Point3D(0, 0, 0));
    if (w > 0) {
        dim(DimOpeningWidth, Point3D(ox + w, -(oy + h), 0), Point3D(ox, -(oy + h), 0));
        dim(DimOpeningHeight, Point3D(ox, -(oy + h), 0), Point3D(ox, -oy, 0));
    }
    // A zero offset would give a dimension of no length.
    if (ox != 0)
        dim(DimOpeningLeft, Point3D(ox, -oy, 0), Point3D(0, -oy, 0));
    if (oy != 0)
        dim(DimOpeningTop, Point3D(ox, -oy, 0), Point3D(ox, 0, 0));
    if (holeRadius > 0) {
        const Point3D bottomLeft(ex, -(H - ey), 0), topLeft(ex, -ey, 0);
        // With a given count of 2 or 3 the pitch follows from the span and not from the entered
        // dimension, so it is not annotated.
        if (!IsOptionUsed(OptionCountX) || nx > 3)
            dim(DimPitchX, bottomLeft, bottomLeft + Point3D(px, 0, 0));
        if (!IsOptionUsed(OptionCountY) || ny > 3)
            dim(DimPitchY, bottomLeft, bottomLeft + Point3D(0, py, 0));
        dim(DimEdgeX, topLeft, Point3D(0, -ey, 0));
        dim(DimEdgeY, topLeft, Point3D(ex, 0, 0));
    }
    if (corner > 0)
        dim(DimCorner, Point3D(W - corner, 0, 0), Point3D(W, -corner, 0));
}
