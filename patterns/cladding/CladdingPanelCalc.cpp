// The cladding panel's calculation: corners, flange profiles, blank size,
// corner tools, faces and the dim check.
#include "patterns/cladding/CladdingPanel.h"

#include <algorithm>
#include <cmath>

#include "core/VokMath.h"
#include "core/VokText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

const double kPanelPi = 3.14159265358979323846;

// The segments an edge's count option gives: 0, 2 and 3 as they are,
// anything else (a value a file may hold) one.
int32_t PanelSegmentCount(double option)
{
    // Calculate derives the number of input dims from the same option by the same rule, two dims
    // per segment. The two must agree, or the corner tools would get points of segments that have
    // no active dims.
    const int32_t n = TruncInt32(option);
    return n == 0 || n == 2 || n == 3 ? n : 1;
}

// The corners must follow one another round the quad, since a to c and b to d are taken as its
// diagonals. A 500 by 400 face has the diagonals (500, 400) and (-500, 400); their cross product
// is 400000 long, which gives 200000.
double PanelQuadArea(const Facet3D& f)
{
    const Point3D a = f.GetCorner(0), b = f.GetCorner(1), c = f.GetCorner(2), d = f.GetCorner(3);
    const auto cross = [](const Point3D& u, const Point3D& v) {
        return Point3D(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    };
    // Half the cross product of the diagonals: exact for a flat quad.
    return cross(c.Minus(a), d.Minus(b)).Length() / 2;
}

} // namespace

bool CladdingPanel::IsDimActive(int32_t i) const
{
    // A missing dim and a value of 0 both count as inactive, so a zero fold angle gives no
    // set-back and a zero length gives no face.
    const PatternDim* dim = GetDim(i);
    return dim && (dim->status == PatternDim::Input || dim->status == PatternDim::Display) &&
           dim->value != 0;
}

double CladdingPanel::FoldSetback(int32_t i)
{
    if (!IsDimActive(i))
        return 0;
    const double a = GetDimValue(i);
    // The set-back is the thickness times the sine of the fold angle, with the angle capped at 90
    // degrees. A positive fold shortens and a negative one lengthens: with thickness 1, an angle
    // of 90 gives -1 and an angle of -45 gives about 0.707.
    const double s = std::sin(std::min(std::fabs(a), 90.0) * kPanelPi / 180) * GetDimValue(DimThickness);
    return a > 0 ? -s : s;
}

double CladdingPanel::FacesArea() const
{
    // The faces come from the last Calculate, so that must have run since the dims last changed.
    double area = 0;
    for (int32_t i = 0; i < faces.Count(); ++i)
        if (faces.Items()[i])
            area += PanelQuadArea(*faces.Items()[i]);
    return area;
}

void CladdingPanel::Calculate(int32_t)
{
    EnsureSetUp();
    keyPoints.RemoveAll();
    faceCodes.RemoveAll();
    faces.DeleteAll();
    edgeLines.RemoveAll();
    shortDims.RemoveAll();
    VokDatabase* db = VokDatabase::Get();
    tolerance = db ? db->setup.GetTolerance() : 0.001;
    for (CladdingCornerTool* t : {&toolTopLeft, &toolTopRight, &toolBottomLeft, &toolBottomRight})
        t->tolerance = tolerance;

    // The edge dims follow their segment counts before any set-back is
    // taken from them, so that the corners and the face agree on one run.
    for (int32_t e = 0; e < 4; ++e) {
        const int32_t b = 2 + 6 * e;
        const int32_t n = TruncInt32(GetOptionValue(e));
        // Each segment takes a length and an angle. The dims beyond the chosen count are fixed,
        // and FoldSetback and ComputeProfiles read the resulting status through IsDimActive.
        const int32_t inputs = n == 0 ? 0 : n == 2 ? 4 : n == 3 ? 6 : 2;
        for (int32_t k = 0; k < 6; ++k) {
            if (k < inputs)
                MakeDimInput(b + k, false);
            else
                SetDimFixed(b + k, false);
        }
    }

    const double w = GetDimValue(DimWidth), h = GetDimValue(DimHeight);
    // Each side of the face moves by the set-back of its own first fold. With width 500, height
    // 400, thickness 1 and folds of 90 all round, the face runs from (1, 1) to (499, 399).
    cornerTopLeft = Point3D(-FoldSetback(15), h + FoldSetback(3), 0);
    cornerTopRight = Point3D(w + FoldSetback(21), h + FoldSetback(3), 0);
    cornerBottomLeft = Point3D(-FoldSetback(15), -FoldSetback(9), 0);
    cornerBottomRight = Point3D(w + FoldSetback(21), -FoldSetback(9), 0);
    // The tools follow the outline from bottom left through top left, top right and bottom right.
    // The edge that arrives at a corner is its incoming one, so at the top left corner the left
    // flange comes in and the top flange goes out.
    toolTopLeft.SetCorner(cornerBottomLeft, cornerTopLeft, cornerTopRight);
    toolTopRight.SetCorner(cornerTopLeft, cornerTopRight, cornerBottomRight);
    toolBottomRight.SetCorner(cornerTopRight, cornerBottomRight, cornerBottomLeft);
    toolBottomLeft.SetCorner(cornerBottomRight, cornerBottomLeft, cornerTopLeft);

    // These sums must match the distances between the corners above, because ComputeProfiles uses
    // them to shift a profile from one end of its edge to the other.
    faceWidth = w + FoldSetback(15) + FoldSetback(21);
    faceHeight = h + FoldSetback(3) + FoldSetback(9);
    ComputeProfiles();
    // The flange lengths are set by ComputeProfiles, so the blank size can only follow it. A new
    // panel with thickness 1 has a width of 47 + 498 + 47 = 592 and a height of 83 + 398 + 41 =
    // 522.
    blankWidth = leftFlangeLength + faceWidth + rightFlangeLength;
    blankHeight = topFlangeLength + faceHeight + bottomFlangeLength;

    for (int32_t e = 0; e < 4; ++e) {
        // Profile points 0 to 2 lie at the corner where the edge starts and go to that tool as
        // outgoing points; points 3 to 5 lie at its far end and go to the next tool as incoming
        // points. They are added from the face outwards.
        const int32_t n = PanelSegmentCount(GetOptionValue(e));
        for (int32_t k = 0; k < n; ++k) {
            switch (e) {
            case 0:
                toolTopRight.AddIn(topProfile[3 + k]);
                toolTopLeft.AddOut(topProfile[k]);
                break;
            case 1:
                toolBottomLeft.AddIn(bottomProfile[3 + k]);
                toolBottomRight.AddOut(bottomProfile[k]);
                break;
            case 2:
                toolTopLeft.AddIn(leftProfile[3 + k]);
                toolBottomLeft.AddOut(leftProfile[k]);
                break;
            default:
                toolBottomRight.AddIn(rightProfile[3 + k]);
                toolTopRight.AddOut(rightProfile[k]);
                break;
            }
        }
    }
    const int32_t mode = TruncInt32(GetOptionValue(OptionCorner));
    // The top flange goes out at the top left and comes in at the top right, and the bottom flange
    // does the same at the bottom right and bottom left. These flags therefore put the tabs on the
    // top and bottom flanges at all four corners.
    toolTopLeft.mTabOnOut = 1;
    toolBottomRight.mTabOnOut = 1;
    toolTopRight.mTabOnOut = 0;
    toolBottomLeft.mTabOnOut = 0;
    for (CladdingCornerTool* t : {&toolTopLeft, &toolTopRight, &toolBottomRight, &toolBottomLeft}) {
        t->mMode = mode;
        // The mode, the tab side and the profile points must be in place before this call, and
        // AddFacesAndLines reads the tools' results after it.
        t->Compute();
    }

    AddFacesAndLines(mode);
    UpdateBlocks();

    // The choice decides which of the two cut offsets is in use: both for 0 and 3, the first for 1
    // and 4, the second for 2 and 5. Choices 3 to 5 differ from 0 to 2 in their captions.
    switch (TruncInt32(GetOptionValue(OptionCutEdges))) {
    case 0:
        MakeDimInput(29, false), SetDimCaption(29, 8133);
        MakeDimInput(30, false), SetDimCaption(30, 8134);
        break;
    case 1:
        MakeDimInput(29, false), SetDimCaption(29, 8133);
        SetDimFixed(30, false);
        break;
    case 2:
        SetDimFixed(29, false);
        MakeDimInput(30, false), SetDimCaption(30, 8134);
        break;
    case 3:
        MakeDimInput(29, false), SetDimCaption(29, 3573);
        MakeDimInput(30, false), SetDimCaption(30, 8225);
        break;
    case 4:
        MakeDimInput(29, false), SetDimCaption(29, 3573);
        SetDimFixed(30, false);
        break;
    case 5:
        SetDimFixed(29, false);
        MakeDimInput(30, false), SetDimCaption(30, 8225);
        break;
    default:
        break;
    }

    cutPositions.RemoveAll();
    double values[3];
    int32_t count = 0;
    // A position dim that holds ChoiceBase is left out. The others are sorted, as they may be
    // entered in any order: 300, ChoiceBase and 100 give 100 and 300.
    for (int32_t i = 26; i <= 28; ++i)
        if (GetDimValue(i) != PatternDim::ChoiceBase)
            values[count++] = GetDimValue(i);
    std::sort(values, values + count);
    for (int32_t i = 0; i < count; ++i)
        cutPositions.InsertAt(values[i], -1);
}

void CladdingPanel::ComputeProfiles()
{
    struct Edge
    {
        int32_t firstDim;
        Point3D corner;
        double startAngle;
        // The step makes equal folds on opposite edges turn to the same side. A fold of 90 takes
        // the top from 90 to 180 and the bottom from 270 to 180; left and right both arrive at 90.
        double step;
        bool polarYZ;
        Point3D shift;
        Point3D* profile;
        double* flangeLength;
    };
    // Each edge starts at the corner where its flange is the outgoing one, and its shift leads to
    // the next corner of the outline.
    const Edge edges[4] = {
        {2, cornerTopLeft, 90, 1, true, Point3D(faceWidth, 0, 0), topProfile, &topFlangeLength},
        {8, cornerBottomRight, 270, -1, true, Point3D(-faceWidth, 0, 0), bottomProfile,
         &bottomFlangeLength},
        {14, cornerBottomLeft, 180, -1, false, Point3D(0, faceHeight, 0), leftProfile,
         &leftFlangeLength},
        {20, cornerTopRight, 0, 1, false, Point3D(0, -faceHeight, 0), rightProfile,
         &rightFlangeLength},
    };
    for (const Edge& e : edges) {
        Point3D p = e.corner;
        double a = e.startAngle;
        *e.flangeLength = 0;
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t lengthDim = e.firstDim + 2 * k;
            // A segment is corrected for the fold at its inner end and, except for the third, for
            // the fold at its outer end. With thickness 1, a first length of 42 between folds of
            // 90 and -90 stays 42 - 1 + 1 = 42; a second length of 40 with no third fold becomes
            // 41.
            double l = FoldSetback(lengthDim + 1) + GetDimValue(lengthDim) +
                       (k < 2 ? FoldSetback(lengthDim + 3) : 0);
            // An inactive segment has no length, so its profile point repeats the one before and
            // later code can still read all six points.
            if (!IsDimActive(lengthDim)) {
                l = 0;
            } else if (l < tolerance) {
                l = 0;
                // The set-backs have used up the length, as with 0.5 at a fold of 90 and thickness
                // 1. The segment is flattened to nothing and its dim noted, so that CheckDims can
                // refuse it.
                shortDims.InsertAt(lengthDim, -1);
            }
            *e.flangeLength += l;
            // Angles add up from segment to segment: folds of 90 and -90 on the top edge run from
            // 90 to 180 and back to 90.
            a += e.step * GetDimValue(lengthDim + 1);
            e.profile[k] = e.polarYZ ? p.PolarYZ(l, a) : p.PolarXZ(l, a);
            e.profile[3 + k] = e.profile[k].Plus(e.shift);
            p = e.profile[k];
        }
    }
}

void CladdingPanel::AddFacesAndLines(int32_t mode)
{
    const auto addFace = [&](int32_t code, const Point3D& a, const Point3D& b, const Point3D& c,
                             const Point3D& d) {
        Facet3D* f = new (std::nothrow) Facet3D();
        if (!f)
            return;
        f->Set(a, b, c, d, 15, 15, 0, 1);
        // The face and its code are added together, so one index serves both lists; if the
        // allocation fails, neither is added.
        faces.InsertAt(f, -1);
        faceCodes.InsertAt(code, -1);
    };
    const auto addLine = [&](const Point3D& a, const Point3D& b) {
        CladdingEdgeLine line;
        line.start = a;
        line.end = b;
        edgeLines.InsertAt(line, -1);
    };
    for (int32_t d = 2; d <= 24; d += 2) {
        if (!IsDimActive(d))
            continue;
        const int32_t e = (d - 2) / 6, k = ((d - 2) % 6) / 2;
        static const int32_t firstCodes[4] = {1, 2, 3, 4};
        // The panel face has code 0, the first segments 1 to 4 and the outer segments 5 to 12, two
        // per edge. For example, dim 16 is edge 2, segment 1, and gets 5 + 4 + 0 = 9.
        const int32_t code = k == 0 ? firstCodes[e] : 5 + 2 * e + (k - 1);
        Point3D* profile[4] = {topProfile, bottomProfile, leftProfile, rightProfile};
        const Point3D starts[4] = {cornerTopLeft, cornerBottomRight, cornerBottomLeft, cornerTopRight};
        const Point3D ends[4] = {cornerTopRight, cornerBottomLeft, cornerTopLeft, cornerBottomRight};
        Point3D* p = profile[e];
        if (k == 0 && mode == CladdingCornerTool::ModeTab && (e == 2 || e == 3)) {
            // The tabs of the top and bottom flanges lie against the side
            // flanges, whose first segments are mitred back at both ends.
            // Only the first segment moves: the later ones keep their
            // profile.
            CladdingCornerTool& startTool = e == 2 ? toolBottomLeft : toolTopRight;
            // The end tool's point takes the place of p[3] and the start tool's that of p[0] in
            // the plain case below; swapping them would cross the quad.
            CladdingCornerTool& endTool = e == 2 ? toolTopLeft : toolBottomRight;
            addFace(code, starts[e], ends[e], endTool.GetPoint(7), startTool.GetPoint(11));
        } else if (k == 0) {
            addFace(code, starts[e], ends[e], p[3], p[0]);
        } else {
            // The inner side of the quad is the outer side of the segment before it, so
            // neighbouring faces share their edge.
            addFace(code, p[k - 1], p[2 + k], p[3 + k], p[k]);
        }
        addLine(p[3 + k], p[k]);
    }
    addFace(0, cornerBottomLeft, cornerBottomRight, cornerTopRight, cornerTopLeft);
    addLine(cornerTopLeft, cornerTopRight);
    addLine(cornerBottomRight, cornerBottomLeft);
    addLine(cornerBottomLeft, cornerTopLeft);
    addLine(cornerTopRight, cornerBottomRight);
}

int32_t CladdingPanel::CheckDims(int32_t)
{
    // The short dims and the dim states checked below come from this run. The result is the index
    // of the first dim refused, or -1 when all pass.
    Calculate(0);
    const double scale = GetUnitScale();
    if (!IsDimInRange(DimWidth, scale, GetMaxDimValue()))
        return DimWidth;
    if (!IsDimInRange(DimHeight, scale, GetMaxDimValue()))
        return DimHeight;
    if (!IsDimInRange(DimThickness, 0, scale))
        return DimThickness;
    if (shortDims.Count())
        return shortDims.At(0);
    for (int32_t d = 3; d <= 25; d += 2)
        if (IsDimActive(d) && (GetDimValue(d) < -90 || GetDimValue(d) > 90))
            return d;
    const int32_t blocks = BlockCount();
    for (int32_t n = 0; n < blocks; ++n) {
        const int32_t d = blockFirstDim + n * blockDimCount;
        // The first dim of a row is its number of holes.
        if (GetDimValue(d) > MaxHolesPerRow)
            return d;
    }
    return -1;
}

void CladdingPanel::Add3DDimensions(Pattern3D* model)
{
    if (!model || !WantsDimAnnotations())
        return;
    model->AddDimension(DimWidth, cornerTopLeft, cornerTopRight, 127);
    model->AddDimension(DimHeight, cornerTopLeft, cornerBottomLeft, 127);
    const Point3D starts[4] = {cornerTopLeft, cornerBottomRight, cornerBottomLeft, cornerTopRight};
    Point3D* profile[4] = {topProfile, bottomProfile, leftProfile, rightProfile};
    for (int32_t e = 0; e < 4; ++e)
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t d = 2 + 6 * e + 2 * k;
            if (!IsDimAnnotated(d, false))
                continue;
            // A first segment is measured from the edge's starting corner, later ones from the
            // profile point before them.
            model->AddDimension(d, k == 0 ? starts[e] : profile[e][k - 1], profile[e][k], 127);
        }
    // The corners are numbered from the bottom left by way of the top left, in the order in which
    // the corner tools follow the outline.
    const Point3D at[4] = {cornerBottomLeft, cornerTopLeft, cornerTopRight, cornerBottomRight};
    const char16_t* labels[4] = {u"1", u"2", u"3", u"4"};
    for (int32_t i = 0; i < 4; ++i)
        model->AddText(VokText(labels[i]), at[i], 9);
}
