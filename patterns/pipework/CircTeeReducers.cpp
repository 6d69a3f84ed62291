/*
 * Sizes a round main pipe along the x axis, with one or two branches leaving it and a reducer on
 * each side, and checks the dimensions entered. SetUpParameters brings the dimension set up to the
 * current paramVersion. ComputeGeometry then reads the dimensions into the member arrays and, in a
 * fixed order, finds the main diameter, builds each branch, places the run ends and measures the
 * gaps between the branch holes and the reducers. Each step reads what the earlier ones left in
 * the members. CheckDims and ConvertDistanceDims start by calling ComputeGeometry, so they work on
 * fresh values.
 */
#include "patterns/pipework/CircTeeReducers.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

const double kCtPi = 3.14159265358979323846;
const int32_t kCtYesNo[] = {65, 66, -1};
const int32_t kCtRunEnds[] = {990, 991, 1125, -1};
const int32_t kCtRunEndsTwo[] = {990, 991, 1125, 4095, -1};

} // namespace

// One row per branch, in the order ComputeGeometry and CheckDims index it: diameter, height,
// allowance, angle, distance to end 2, gap on that side, distance to end 3, gap on that side.
const int32_t CircTeeReducers::BranchDims[2][8] = {{1, 2, 3, 14, 5, 6, 10, 11},
                                                   {16, 17, 18, 19, 20, 21, 22, 23}};

// Finds where the branch wall line at phi meets the main pipe, by solving for the distance t along
// the branch axis at which the point's y equals the pipe's height at that z. With mainRadius 200,
// radius 150 and angle 90, phi 0 gives (-150, 200, 0) and phi pi gives (150, 200, 0).
Point3D CircBranchHole::EdgePoint(double mainRadius, double radius, double angle, double phi)
{
    const double ta = angle * kCtPi / 180;
    const double st = std::sin(ta), ct = std::cos(ta);
    const double cp = std::cos(phi), sp = std::sin(phi);
    // Clamped at zero so that a branch wider than the main pipe gives a number here and not NaN;
    // CheckDims turns down that diameter later.
    const double rise = std::sqrt(std::max(0.0, mainRadius * mainRadius - radius * radius * sp * sp));
    const double t = std::fabs(st) > 1e-9 ? (rise - radius * cp * ct) / st : 0;
    // Along the axis u = (cos, sin, 0), across v = (-sin, cos, 0) and z.
    return Point3D(t * ct - radius * cp * st, t * st + radius * cp * ct, radius * sp);
}

void CircBranchHole::Compute(double mainRadius, double radius, double length, double angle,
                             int32_t segments)
{
    const double st = std::sin(angle * kCtPi / 180);
    // A branch wider than the main pipe is the diameter check's; here it
    // is whether the branch leaves the wall at all.
    meets = radius > 0 && st > 1e-6;
    xLeft = xRight = zLeft = zRight = 0;
    if (!meets)
        return;
    // A multiple of four with at least 32 samples, so phi 0 and pi, the two sides of the hole in
    // the plane of the axes, are both sampled whatever the segment count.
    const int32_t n = std::max(segments, 8) * 4;
    for (int32_t i = 0; i < n; ++i) {
        const Point3D p = EdgePoint(mainRadius, radius, angle, 2 * kCtPi * i / n);
        if (i == 0 || p.x < xLeft)
            xLeft = p.x, zLeft = p.z;
        if (i == 0 || p.x > xRight)
            xRight = p.x, zRight = p.z;
    }
    (void)length;   // a branch too short for the wall is the length check's
}

CircTeeReducers::CircTeeReducers(int32_t patternNumber)
{
    // Number 0 leaves the object without dimensions, a state SetUpParameters recognises by its
    // count of zero.
    if (patternNumber != 0) {
        number = patternNumber;
        DeclareParameters();
    }
    branchCount = number == 2966 ? 1 : number == 2967 ? 2 : 0;
}

void CircTeeReducers::DeclareParameters()
{
    // The row index is the dimension number, so rows can't be reordered: BranchDims and the
    // literal numbers in this code rely on it. Dimensions 15 to 23 are added later by
    // SetUpParameters.
    struct Row
    {
        double value;
        int32_t caption;
        int32_t unit;
    };
    const Row rows[15] = {{400, 76, 1},  {300, 97, 1},   {400, 3644, 1}, {50, 5625, 1},
                          {300, 1702, 1}, {350, 1704, 1}, {100, 119, 1},  {200, 7278, 1},
                          {50, 1715, 1}, {300, 1701, 1}, {350, 1703, 1}, {100, 77, 1},
                          {200, 7281, 1}, {50, 1714, 1}, {90, 7285, 0}};
    for (int32_t i = 0; i < 15; ++i)
        AddDim(new (std::nothrow) PatternDim(i, rows[i].value, rows[i].caption,
                                             rows[i].unit ? PatternDim::UnitLength : PatternDim::UnitNone),
               0);
    for (int32_t i : {0, 3, 8, 13})
        SetDimSingleChoice(i, false);
    AddOption(new (std::nothrow) PatternSelectOption(0, 1, 9150, kCtYesNo), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 1, 4606, kCtRunEnds), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 2, 4607, kCtRunEnds), 0);
    AddOption(new (std::nothrow) PatternRealOption(3, 0, 0, 10, 4609), 0);
}

bool CircTeeReducers::HasSecondBranch()
{
    return number == 2967 && GetDimValueOrZero(16) != 0 && GetDimValueOrZero(17) != 0;
}

// Each paramVersion block runs once and raises the version, so an older dimension set passes
// through all the steps it lacks, in order. Later steps count on dimensions added by earlier ones;
// a new step belongs at the end with the next number.
void CircTeeReducers::SetUpParameters()
{
    branchCount = number == 2966 ? 1 : number == 2967 ? 2 : 0;
    if (GetDimCount() == 0)
        return;
    if (paramVersion < 2) {
        paramVersion = 2;
        // Resolved without applying, because applying would write the main diameter in use and
        // touch the item's connectors while the set is still being extended.
        AddDim(new (std::nothrow) PatternDim(15, ResolveMainDiameter(false), 76, PatternDim::UnitLength), 2);
    }
    if (paramVersion < 3) {
        paramVersion = 3;
        SetDimCaption(0, 6775);
    }
    if (paramVersion < 4) {
        paramVersion = 4;
        const double values[4] = {300, 400, 50, 90};
        const int32_t captions[4] = {1088, 1090, 5626, 8300};
        for (int32_t k = 0; k < 4; ++k)
            AddDim(new (std::nothrow) PatternDim(16 + k, values[k], captions[k],
                                                 k == 3 ? PatternDim::UnitNone : PatternDim::UnitLength),
                   2);
        SetDimSingleChoice(18, false);
    }
    // Outside the version blocks, so it is repeated on each call for a single-branch pattern.
    if (branchCount == 1)
        SetDimsNotUsed(16, 19);
    if (paramVersion < 5) {
        paramVersion = 5;
        const double values[4] = {350, 100, 350, 100};
        const int32_t captions[4] = {1704, 119, 1703, 77};
        for (int32_t k = 0; k < 4; ++k)
            AddDim(new (std::nothrow) PatternDim(20 + k, values[k], captions[k], PatternDim::UnitLength), 2);
        if (branchCount == 2) {
            SetDimGroups(5, 6, 1);
            SetDimGroups(10, 11, 1);
        }
    }
    if (branchCount == 1)
        SetDimsNotUsed(20, 23);
    if (paramVersion < 6) {
        paramVersion = 6;
        if (branchCount == 1) {
            SetDimGroups(1, 3, 0);
            SetDimGroups(14, 14, 0);
            SetDimGroups(5, 5, 0);
        }
    }
    if (paramVersion < 7) {
        paramVersion = 7;
        SetDimGroups(6, 6, 0);
        SetDimGroups(10, 11, 0);
    }
    if (paramVersion < 8) {
        paramVersion = 8;
        SetDimCaption(1, 1088);
        SetDimCaption(2, 1090);
        SetDimCaption(3, 5626);
        SetDimCaption(14, 8300);
        if (branchCount == 2) {
            SetDimGroups(1, 3, 1);
            SetDimGroups(14, 14, 1);
        }
    }
    // The fourth run end choice is offered only while the second branch has both a diameter and a
    // height, so the lists are set again on each call.
    const bool four = branchCount == 2 && HasSecondBranch();
    SetOptionChoices(OptionFirstRun, four ? kCtRunEndsTwo : kCtRunEnds, true);
    SetOptionChoices(OptionSecondRun, four ? kCtRunEndsTwo : kCtRunEnds, true);
}

void CircTeeReducers::SetUpConnectors()
{
    // The order matters: ResolveMainDiameter looks up the item's connectors as 0 for the branch, 1
    // and 2 for the run ends, 3 for the main pipe and 4 for the second branch. The end numbers
    // passed to AdjustSizeForConnector are one higher.
    AddConnector(1, 1, 2, 3, nullptr, 1);
    AddConnector(4, 4, 2, 8, nullptr, 1);
    AddConnector(9, 9, 2, 13, nullptr, 1);
    AddConnector(15, 15, 0, -1, nullptr, 1);
    if (number == 2967)
        AddConnector(16, 16, 0, 18, nullptr, 1);
}

double CircTeeReducers::AngleTolerance()
{
    return IsOptionUsed(OptionAngleTolerance) ? GetOptionValue(OptionAngleTolerance) : 0;
}

void CircTeeReducers::Develop()
{
    ResetParts(1, 0);
}

int32_t CircTeeReducers::RunEndOption(int32_t option)
{
    // A stored 3 is reported as 4 and other values pass unchanged, so callers do not get 3.
    const int32_t v = TruncInt32(GetOptionValue(option));
    return v == 3 ? 4 : v;
}

int32_t CircTeeReducers::GetFirstRunEnd()
{
    return RunEndOption(OptionFirstRun);
}

int32_t CircTeeReducers::GetSecondRunEnd()
{
    return RunEndOption(OptionSecondRun);
}

// A typed main diameter is used as it is; the choice value takes the largest end instead. Ends of
// 300 and 350 with a branch of 300 give 350 and connector 2. With apply false nothing is written
// and the size comes back without the connector adjustment.
double CircTeeReducers::ResolveMainDiameter(bool apply)
{
    const PatternDim* dim = GetDim(DimMain);
    double main = dim ? dim->value : 0;
    int32_t chosen = -1;   // the item connector of the end that gave it
    if (main == PatternDim::ChoiceBase) {
        double sizes[4] = {GetDimValueOrZero(4), GetDimValueOrZero(9), GetDimValueOrZero(1),
                           branchCount == 2 ? GetDimValueOrZero(16) : 0};
        const int32_t count = branchCount == 2 ? 4 : 3;
        int32_t best = 0;
        for (int32_t i = 1; i < count; ++i)
            if (sizes[i] > sizes[best])   // ties stay with the earlier end
                best = i;
        main = sizes[best];
        const int32_t connectors[4] = {1, 2, 0, 4};
        chosen = connectors[best];
    }
    if (!apply)
        return main;
    SetDimFixedValue(DimMainInUse, main);
    if (chosen >= 0 && item) {
        ConnDef* mainEnd = item->GetConnector(3, false);
        ConnDef* from = item->GetConnector(chosen, false);
        if (mainEnd && from)
            mainEnd->endSize = from->endSize;
    }
    // The dimension above keeps the unadjusted size; only the returned value is adjusted, falling
    // back to the plain size when the adjustment gives nothing positive.
    const double adjusted = AdjustSizeForConnector(main, 1, 0, 4, 0);
    return adjusted > 0 ? adjusted : main;
}

void CircTeeReducers::ComputeGeometry()
{
    EnsureSetUp();
    mainDiameter = ResolveMainDiameter(true);
    mainRadius = mainDiameter / 2;
    if (number == 2967)
        SetEndShape(5, HasSecondBranch() ? 2 : 0, 0);
    const auto sized = [&](int32_t dim, int32_t end) {
        const double v = GetDimValueOrZero(dim);
        if (v <= 0)
            return 0.0;
        const double adjusted = AdjustSizeForConnector(v, 1, 0, end, 0);
        return adjusted > 0 ? adjusted : v;
    };
    d2 = sized(DimEnd2, 2);
    d3 = sized(DimEnd3, 3);
    a2 = GetEndSize(DimAllowance2, 2, 0, 0);
    a3 = GetEndSize(DimAllowance3, 3, 0, 0);
    l2 = GetDimValueOrZero(DimReducerA);
    l3 = GetDimValueOrZero(DimReducerB);
    // A reducer needs both a diameter and a length; if either is zero the whole reducer counts as
    // absent.
    if (d2 == 0 || l2 == 0)
        d2 = l2 = 0;
    if (d3 == 0 || l3 == 0)
        d3 = l3 = 0;
    r2 = d2 / 2;
    r3 = d3 / 2;
    withAllowances = TruncInt32(GetOptionValue(OptionWithAllowances));
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t* dims = BranchDims[k];
        const int32_t end = k == 0 ? 1 : 5;
        d[k] = sized(dims[0], end);
        h[k] = GetDimValueOrZero(dims[1]);
        a[k] = GetDim(dims[2]) ? GetEndSize(dims[2], end, 0, 0) : 0;
        if (d[k] == 0 || h[k] == 0)
            d[k] = h[k] = a[k] = 0;
        r[k] = d[k] / 2;
        theta[k] = GetDimValueOrZero(dims[3]);
        s[k] = GetDimValueOrZero(dims[4]);
        e[k] = GetDimValueOrZero(dims[6]);
        gA[k] = s[k] - l2;
        gB[k] = e[k] - l3;
        // Here the entered distances and height include the allowances, so these come off. A
        // distance of 350 with a reducer of 200 and an allowance of 50 leaves a gap of 100 and s =
        // 300.
        if (withAllowances) {
            gA[k] -= a2;
            gB[k] -= a3;
            s[k] -= a2;
            e[k] -= a3;
            if (h[k] > 0)
                h[k] -= a[k];
        }
    }
    // Branch 0 comes first because branch 1 is placed from its hole, the run ends follow from
    // branch 0, and the gaps are measured from the placed ends.
    BuildBranch(0);
    BuildBranch(1);
    PlaceRunEnds();
    MeasureGaps();
    SetDimDisplayValue(6, gA[0]);
    SetDimDisplayValue(11, gB[0]);
    if (branchBuilt[1]) {
        SetDimFixedValue(21, gA[1]);
        SetDimFixedValue(23, gB[1]);
        // MeasureGaps leaves e[1] without the allowance, so it is added back to match how the
        // entered distances are read.
        SetDimFixedValue(22, e[1] + (withAllowances ? a3 : 0));
    }
    const int32_t order[] = {4, 5, 20, 7, 8, 6, 9, 10, 12, 13, 11, 0, 15, 1, 2, 3, 14, 16, 17, 18,
                             19, 21, 22, 23, ListEnd};
    SetDimOrder(order, true);
}

void CircTeeReducers::BuildBranch(int32_t k)
{
    if (k == 0)
        offsetPoint = Point3D(0, 0, 0);
    branchBuilt[k] = false;
    if (k == 1 && !HasSecondBranch())
        return;
    if (k == 0 && (branchCount == 0 || d[0] == 0))
        return;
    holes[k].Compute(mainRadius, r[k], h[k], theta[k], GetCircleSegments());
    branchBuilt[k] = true;
    if (k == 1) {
        const double f = axisConvention ? 0 : holes[0].xLeft;
        const double g = axisConvention ? 0 : holes[1].xLeft;
        // Shifts the second branch so that both distances s reach the same end 2. Measured from
        // hole edges with radii 150 and 100, angles of 90 and equal s, it is -150 + 100 = -50,
        // which puts both left edges at -150.
        xOff = f + s[1] - s[0] - g;
        offsetPoint = Point3D(xOff, 0, 0);
    }
    const double t = theta[k] * kCtPi / 180;
    const Point3D u(std::cos(t), std::sin(t), 0);
    axisBases[k] = k == 0 ? Point3D(0, 0, 0) : offsetPoint;
    branchVectors[k] = u.Times(h[k]);
    allowanceVectors[k] = u.Times(a[k]);
    tips[k] = axisBases[k].Plus(branchVectors[k]);
    faces[k] = tips[k].Plus(allowanceVectors[k]);
}

// Works outwards from branch 0, whose axis crosses the main axis at x = 0; end 2 lies towards
// negative x. With axisConvention the distances start at that axis, otherwise at the hole's edges:
// an edge at -150, gap 100, reducer 200 and allowance 50 give -250, -450 and -500.
void CircTeeReducers::PlaceRunEnds()
{
    reducerA2 = reducerB2 = Point3D(0, 0, 0);
    reducerA1 = reducerB1 = endFace2 = endFace3 = Point3D(0, 0, 0);
    if (!branchBuilt[0])
        return;
    if (axisConvention) {
        endFace2 = Point3D(-(s[0] + a2), 0, 0);
        reducerA1 = Point3D(-s[0], 0, 0);
        reducerA2 = reducerA1.PlusX(l2);
        endFace3 = Point3D(e[0] + a3, 0, 0);
        reducerB1 = Point3D(e[0], 0, 0);
        reducerB2 = reducerB1.MinusX(l3);
    } else {
        reducerA2 = Point3D(holes[0].xLeft - gA[0], 0, 0);
        reducerA1 = reducerA2.MinusX(l2);
        endFace2 = reducerA1.MinusX(a2);
        reducerB2 = Point3D(holes[0].xRight + gB[0], 0, 0);
        reducerB1 = reducerB2.PlusX(l3);
        endFace3 = reducerB1.PlusX(a3);
    }
}

// With axisConvention the gaps from ComputeGeometry still run from the branch axis, so they are
// taken again from the hole edges.
void CircTeeReducers::MeasureGaps()
{
    if (axisConvention) {
        for (int32_t k = 0; k < 2; ++k) {
            if (!branchBuilt[k])
                continue;
            gA[k] = holes[k].xLeft - reducerA2.x;
            gB[k] = reducerB2.x - holes[k].xRight;
            if (k == 1) {
                gA[1] += xOff;
                gB[1] -= xOff;
            }
        }
    }
    if (branchBuilt[1]) {
        const double c2 = axisConvention ? 0 : holes[1].xRight;
        const double q = axisConvention ? holes[1].xRight : 0;
        // The second branch's distance to end 3 is derived, not entered, since branch 0 already
        // fixes that end. With radii 150 and 100 at 90 degrees, xOff -50, gap 100 and reducer 200,
        // measured from edges, it is 200 + 100 + 150 - 100 + 50 = 400.
        e[1] = l3 + gB[0] + holes[0].xRight - c2 - xOff;
        gB[1] = e[1] - l3 - q;
    }
}

// Changes the distances between hole edge and branch axis as their starting point: nonzero towards
// adds the hole's reach on that side, zero takes it off. For a radius of 150 at 90 degrees, 350
// from the edge becomes 500 from the axis.
void CircTeeReducers::ConvertDistanceDims(int32_t towards)
{
    ComputeGeometry();
    const int32_t endTwo[2] = {5, 20}, endThree[2] = {10, 22};
    for (int32_t k = 0; k < 2; ++k) {
        if (!branchBuilt[k])
            continue;
        const double toLeft = 0 - holes[k].xLeft, toRight = holes[k].xRight - 0;
        const double sign = towards ? 1 : -1;
        GetDimValue(endTwo[k]) += sign * toLeft;
        GetDimValue(endThree[k]) += sign * toRight;
    }
}

void CircTeeReducers::ToAlternateDims()
{
    ConvertDistanceDims(0);
}

void CircTeeReducers::FromAlternateDims()
{
    ConvertDistanceDims(1);
}

void CircTeeReducers::AdjustSizesForThickness()
{
    AdjustDimByDoubleThickness(DimMain, false);
    AdjustDimByDoubleThicknessIfSet(DimEnd2, false);
    AdjustDimByDoubleThicknessIfSet(DimEnd3, false);
    AdjustDimByDoubleThickness(1, false);
    if (branchCount == 2 && HasSecondBranch())
        AdjustDimByDoubleThickness(16, false);
}

// Returns the number of the first dimension that fails, or -1. The checks that tie a branch to the
// main pipe run before the plain range checks, so they decide which number is reported.
int32_t CircTeeReducers::CheckDims(int32_t)
{
    ComputeGeometry();
    for (int32_t k = 0; k < 2; ++k) {
        if (k == 1 && !HasSecondBranch())
            continue;
        const int32_t* dims = BranchDims[k];
        if (!branchBuilt[k])
            continue;
        if (!holes[k].meets)
            return dims[4];
        if (d[k] - mainDiameter > 0.001)
            return dims[0];
        // Compares the entered height, not h[k], which has already lost its allowance. A main pipe
        // of 400 with an allowance of 50 needs at least 250.
        if (mainRadius + (withAllowances ? a[k] : 0) > GetDimValueOrZero(dims[1]))
            return dims[1];
    }
    for (int32_t i = 0; i <= 19; ++i) {
        const PatternDim* dim = GetDim(i);
        if (!dim || dim->status == PatternDim::NotUsed || i == DimMainInUse)
            continue;
        const double v = GetDimValue(i);
        // Values from ChoiceBase up stand for a choice and not a length, so the ranges don't
        // apply.
        if (v >= PatternDim::ChoiceBase)
            continue;
        switch (i) {
        case 0: case 1: case 5: case 10:
            if (v <= 0)
                return i;
            break;
        case 2:
            if (v < mainRadius)
                return i;
            break;
        // Dimensions 6 and 11 show the gaps ComputeGeometry worked out, so a negative gap is
        // reported on 5 or 10, the distance it comes from.
        case 6:
            if (v < 0)
                return 5;
            break;
        case 11:
            if (v < 0)
                return 10;
            break;
        case 14: case 19:
            if (v < 1 || v > 179)
                return i;
            break;
        // Zero is accepted because it switches the second branch off.
        case 17:
            if (v != 0 && v < mainRadius)
                return i;
            break;
        default:
            if (v < 0)
                return i;
            break;
        }
    }
    return -1;
}
