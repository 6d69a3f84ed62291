/*
 * Fills a frame opening with equal chamfered blades, or makes one round blade, and gives the flat
 * parts, their area and a front view. Calculate turns the dims and the round option into plain
 * members; CheckDims, BladeArea, Develop and Build3D each run it before reading them, so none
 * relies on an earlier call. Rectangular blades share one 16-point outline that BuildProfile
 * writes into the profile array. Development draws the differences between its points once per
 * blade, while the model draws the points themselves and moves the outline up one pitch at a time
 * through profileOrigin, which must be reset before such a run.
 */
#include "patterns/rectboxes/DamperBlade.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/VNotchDef.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

DamperBlade::DamperBlade(int32_t patternNumber)
{
    // Number 0 leaves the object without a number, dims or options.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const int32_t captions[8] = {50, 1, 76, 1217, 149, 4591, 160, 1190};
    const double defaults[8] = {600, 600, 600, 25, 6.25, 300, 12.5, 25};
    for (int32_t i = 0; i < 8; ++i)
        AddDim(new (std::nothrow) PatternDim(i, defaults[i], captions[i], PatternDim::UnitLength),
               0);
    static const int32_t forms[] = {34, 142, -1};
    AddOption(new (std::nothrow) PatternSelectOption(OptionRound, 0, 16, forms), 0);
    AddOption(new (std::nothrow) PatternRealOption(OptionMarkFirst, 0, 0, 2147483647.0, 105), 0);
    AddOption(new (std::nothrow) PatternRealOption(OptionMarkSecond, 0, 0, 179, 106), 0);
}

DamperBlade::~DamperBlade() {}

int32_t DamperBlade::GetCategory()
{
    // Reads the option itself and not the round member, so the answer does not depend on Calculate
    // having run.
    return GetOptionValue(OptionRound) > 0 ? CategorySheetPart | CategoryRound
                                           : CategorySheetPart | CategoryRectangular;
}

void DamperBlade::SetUpParameters() {}

void DamperBlade::SetUpConnectors()
{
    AddConnector(DimWidth, DimHeight, 0, -1, nullptr, 1);
}

void DamperBlade::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    round = GetOptionValue(OptionRound) == 1;
    // The option decides which dims are open for input. The clearance is not in this list because
    // both forms use it.
    for (int32_t i : {DimWidth, DimHeight, DimFrame, DimMaxPitch, DimChamfer, DimTab}) {
        if (round)
            SetDimFixed(i, false);
        else
            MakeDimInput(i, false);
    }
    if (round)
        MakeDimInput(DimDiameter, false);
    else
        SetDimFixed(DimDiameter, false);
    // SetUpConnectors declares the end by width and height. The option may have changed since, so
    // each calculation sets the end again, with the diameter standing for both sizes of a round
    // blade.
    SetEnd(1, round ? DimDiameter : DimWidth, round ? DimDiameter : DimHeight, 0, -1, nullptr, 0,
           0);
    width = GetDimValue(DimWidth);
    height = GetDimValue(DimHeight);
    diameter = GetDimValue(DimDiameter);
    frame = GetDimValue(DimFrame);
    clearance = GetDimValue(DimClearance);
    maxPitch = GetDimValue(DimMaxPitch);
    chamfer = GetDimValue(DimChamfer);
    tab = GetDimValue(DimTab);
    // The count rounds the quotient up; a quotient that is no finite
    // positive number (a pitch limit of 0) gives no blades, and the count
    // never passes the most a frame takes.
    const double q = (height - 2 * frame) / maxPitch;
    // With the default dims the quotient is (600 - 50) / 300 = 1.83, which gives 2 blades.
    // Rounding up keeps the pitch from passing its limit.
    bladeCount = 0;
    if (std::isfinite(q) && q > 0) {
        // The cap is tested on the double before the conversion, because a quotient beyond the
        // range of int32_t cannot be converted.
        const double whole = std::trunc(q);
        if (whole >= MaxBlades)
            bladeCount = MaxBlades;
        else
            bladeCount = int32_t(whole) + (q != whole ? 1 : 0);
        if (bladeCount > MaxBlades)
            bladeCount = MaxBlades;
    }
    // The clearance comes off once for both sides together; BuildProfile puts half of it at each
    // side. Defaults: 600 - 50 - 6.25 = 543.75.
    bladeLength = width - 2 * frame - clearance;
    // The pitch is both the height of a blade and the step to the next one, so the blades stack
    // edge to edge and the clearance comes off the whole stack once. Defaults: 543.75 / 2 =
    // 271.875.
    pitch = bladeCount > 0 ? (height - 2 * frame - clearance) / bladeCount : 0;
}

int32_t DamperBlade::CheckDims(int32_t)
{
    EnsureSetUp();
    Calculate(0);
    const double max = GetMaxDimValue();
    if (round) {
        if (!IsDimInRange(DimDiameter, 0, max) || !IsDimInRange(DimClearance, 0, max))
            return !IsDimInRange(DimDiameter, 0, max) ? DimDiameter : DimClearance;
        // The blade must be left with a radius.
        return diameter - clearance > 0 ? -1 : DimDiameter;
    }
    for (int32_t i : {DimWidth, DimHeight, DimFrame, DimClearance, DimMaxPitch, DimChamfer,
                      DimTab})
        if (!IsDimInRange(i, 0, max))
            return i;
    // A blade count without end, or none at all.
    const double q = (height - 2 * frame) / maxPitch;
    // The negated comparisons also catch a quotient that is not a number, which a plain "greater
    // than" would let through.
    if (!(maxPitch > 0) || !(q <= MaxBlades))
        return DimMaxPitch;
    // The pitch is 0 when there are no blades and negative when the clearance takes more than the
    // height the frame leaves.
    if (!(pitch > 0))
        return DimHeight;
    // The outline must not cross itself: the chamfers fit the blade's
    // length, and chamfer, tab root and tab fit half the pitch.
    if (!(bladeLength - 2 * chamfer >= 0))
        return bladeLength > 0 ? DimChamfer : DimWidth;
    // Half a blade's side must hold the chamfer, the sloped tab root (as high as the frame is
    // wide) and half the tab. Defaults: 135.94 - 12.5 - 25 - 12.5 leaves 85.94.
    if (!(pitch / 2 - chamfer - frame - tab / 2 >= 0))
        return DimTab;
    return -1;
}

// Writes the outline clockwise from the lower left side, above the chamfer. For a blade above 0 it
// first moves profileOrigin, so the blades must be asked for in rising order from 0 and once each;
// a repeated call would shift the outline again.
void DamperBlade::BuildProfile(int32_t blade)
{
    if (blade > 0)
        profileOrigin.y += pitch;
    const double F = frame, K = tab, R = chamfer, P = pitch, X = bladeLength;
    // The lower left corner of the blade body before chamfering. With the defaults x0 = -300 +
    // 3.125 + 25 = -271.875, and the tab tips reach one frame width further out, to -296.875.
    const double x0 = profileOrigin.x - width / 2 + clearance / 2 + F;
    const double y0 = profileOrigin.y - height / 2 + clearance / 2 + F;
    Point3D* p = profile;
    p[0] = Point3D(x0, y0 + R, 0);
    p[1] = Point3D(x0, y0 + P / 2 - K / 2 - F, 0);
    // The tab narrows at 45 degrees: it goes out by F while rising by F, so its root is K + 2F
    // high (75 by default) and its tip K (25).
    p[2] = Point3D(x0 - F, y0 + P / 2 - K / 2, 0);
    p[3] = Point3D(x0 - F, y0 + P / 2 + K / 2, 0);
    p[4] = Point3D(x0, y0 + P / 2 + K / 2 + F, 0);
    p[5] = Point3D(x0, y0 + P - R, 0);
    p[6] = Point3D(x0 + R, y0 + P, 0);
    p[7] = Point3D(x0 + X - R, y0 + P, 0);
    p[8] = Point3D(x0 + X, y0 + P - R, 0);
    p[9] = Point3D(x0 + X, y0 + P / 2 + K / 2 + F, 0);
    p[10] = Point3D(x0 + X + F, y0 + P / 2 + K / 2, 0);
    p[11] = Point3D(x0 + X + F, y0 + P / 2 - K / 2, 0);
    p[12] = Point3D(x0 + X, y0 + P / 2 - K / 2 - F, 0);
    p[13] = Point3D(x0 + X, y0 + R, 0);
    p[14] = Point3D(x0 + X - R, y0, 0);
    p[15] = Point3D(x0 + R, y0, 0);
}

double DamperBlade::BladeArea()
{
    Calculate(0);
    if (round) {
        const double r = diameter / 2 - clearance / 2;
        return std::acos(-1.0) * r * r;
    }
    // Body rectangle, less four chamfer triangles of R * R / 2, plus two tab trapezoids of F * (K
    // + F). Defaults: 147832.03 - 312.5 + 2500 = 150019.53 for one blade.
    const double one = bladeLength * pitch - 2 * chamfer * chamfer + 2 * frame * (tab + frame);
    return bladeCount * one;
}

void DamperBlade::DevelopRoundBlade()
{
    VNotchDef mark(GetOptionValue(OptionMarkFirst), GetOptionValue(OptionMarkSecond), 1, 1, 0);
    const double r = diameter / 2 - clearance / 2;
    StartPart();
    StartIsland(2, 1);
    StartSection(1, 0);
    // The circle is drawn as two half arcs so that a mark can be added after each half.
    DrawArc(r, 0, 180, 0);
    AddDef(&mark, 1, VokText(), 0);
    DrawArc(r, 180, 360, 0);
    AddDef(&mark, 1, VokText(), 0);
    EndSection();
    EndIsland();
    EndPart();
}

void DamperBlade::DevelopRectBlades()
{
    VNotchDef mark(GetOptionValue(OptionMarkFirst), GetOptionValue(OptionMarkSecond), 1, 1, 0);
    profileOrigin = Point3D();
    BuildProfile(0);
    const Point3D* p = profile;
    // Draws an edge as the difference of two outline points, so the position of the profile does
    // not matter and the outline of blade 0 serves for every blade.
    auto line = [this, p](int32_t from, int32_t to) {
        DrawLineBy(p[to].x - p[from].x, p[to].y - p[from].y);
    };
    for (int32_t blade = 0; blade < bladeCount; ++blade) {
        StartPart();
        StartIsland(2, 1);
        StartSection(1, 0);
        line(0, 1);
        line(1, 2);
        // The tab tip from point 2 to point 3 is drawn in two halves so that the mark comes at its
        // middle. The right tip, 10 to 11, is split the same way going down.
        DrawLinePolar(tab / 2, 90);
        AddDef(&mark, 1, VokText(), 0);
        DrawLinePolar(tab / 2, 90);
        for (int32_t i = 3; i < 10; ++i)
            line(i, i + 1);
        DrawLinePolar(tab / 2, 270);
        AddDef(&mark, 1, VokText(), 0);
        DrawLinePolar(tab / 2, 270);
        for (int32_t i = 11; i < 15; ++i)
            line(i, i + 1);
        line(15, 0);
        EndSection();
        EndIsland();
        EndPart();
    }
}

void DamperBlade::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (round)
        DevelopRoundBlade();
    else
        DevelopRectBlades();
}

void DamperBlade::Add3DDimensions(Pattern3D* model)
{
    if (model)
        WantsDimAnnotations();
}

void DamperBlade::Build3D(Pattern3D* model)
{
    Calculate(0);
    // The reset makes BuildProfile start again from the bottom blade; without it the stack would
    // continue from wherever the last run ended.
    profileOrigin = Point3D();
    if (!model)
        return;
    const Point3D centre;
    if (round) {
        model->AddCircle(diameter / 2, centre, 63, GetCircleSegments());
        const double r = diameter / 2 - clearance / 2;
        model->AddCircle(r, centre, 63, GetCircleSegments());
        // A solid model closes the blade with a fan about its centre.
        const int32_t n = GetCircleSegments();
        if (HasSolidModel() && r > 0 && n > 2)
            for (int32_t i = 0; i < n; ++i) {
                // The last triangle ends at 360 degrees and so closes the fan on its first point.
                const double a = 360.0 * i / n, b = 360.0 * (i + 1) / n;
                model->AddTriangle(centre, Point3D(r * CosDeg(a), r * SinDeg(a), 0),
                                   Point3D(r * CosDeg(b), r * SinDeg(b), 0), 2);
            }
    } else {
        // The outer edge of the frame and the opening inside it.
        model->AddRectangleOutline(centre, height, width, 1, 63);
        model->AddRectangleOutline(centre, height - 2 * frame, width - 2 * frame, 1, 63);
        const bool annotate = WantsDimAnnotations();
        if (annotate) {
            model->AddDimValueText(DimHeight, Point3D(width / 2, 0, 0), 63, 0, 0, 1000000.0,
                                   Pattern3D::DimValuePlain, Point3D(), Point3D());
            model->AddDimValueText(DimWidth, Point3D(0, height / 2, 0), 63, 0, 0, 1000000.0,
                                   Pattern3D::DimValuePlain, Point3D(), Point3D());
            model->AddDimValueText(DimFrame, Point3D(0, -height / 2 + frame / 2, 0), 63, 0, 0,
                                   1000000.0, Pattern3D::DimValuePlain, Point3D(), Point3D());
        }
        for (int32_t blade = 0; blade < bladeCount; ++blade) {
            BuildProfile(blade);
            for (int32_t i = 0; i < 16; ++i)
                model->AddLine(profile[i], profile[(i + 1) % 16], 63, 1);
            if (HasSolidModel())
                model->AddQuad(profile[6], profile[7], profile[14], profile[15], 63);
        }
        if (annotate && bladeCount > 0) {
            // After the loop the profile still holds the top blade, so the chamfer and tab texts
            // go there. The point called left is the corner that the chamfer cuts off.
            const Point3D left = profile[6] - Point3D(chamfer, 0, 0);
            model->AddLine(profile[6], left, 63, 2);
            model->AddDimValueText(DimChamfer, (profile[6] + left) * 0.5, 63, 0, 0, 1000000.0,
                                   Pattern3D::DimValuePlain, Point3D(), Point3D());
            model->AddDimValueText(DimTab, (profile[2] + profile[3]) * 0.5, 63, 0, 0, 1000000.0,
                                   Pattern3D::DimValuePlain, Point3D(), Point3D());
        }
    }
    if (endCodes.Count() > 0) {
        model->BeginGroup();
        model->AddEndInfo(centre, 90, 1);
        model->RotateGroup(centre, 0, 0, 90, 0);
        model->EndGroup();
    }
}
