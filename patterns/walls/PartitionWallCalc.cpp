// The partition wall's calculation: working members from the dims and
// options, which parameters show, opening rectangles and the dim check.
#include "patterns/walls/PartitionWall.h"

#include <cmath>
#include <new>

#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

constexpr double kPwCode = PatternDim::ChoiceBase;
constexpr double kPwDegrees = 57.29577951308232;

const int32_t kPwMarkFacesDouble[] = {8314, 8315, 7053, -1};
const int32_t kPwMarkFacesSingle[] = {8314, -1};

// The run of an end cut of angle a over w.
double PwRun(double a, double w)
{
    // The angle is measured from a square cut, so the run is w times the tangent of its size: 45
    // degrees over 100 gives 100, and 30 degrees about 57.7. The sign is dropped here and left to
    // the caller. At exactly 90 degrees t is 0, and the run is returned as 0 to avoid a division
    // by zero.
    const double t = std::tan((90 - std::fabs(a)) / kPwDegrees);
    return t != 0 ? w / t : 0;
}

int32_t PwCode(double v)
{
    return int32_t(v);
}

} // namespace

double PartitionWall::TopHeightAt(double x) const
{
    // Without a positive length the division below has no meaning.
    if (length <= 0)
        return startHeight;
    // The start end lies at +length/2.
    const double f = (length / 2 - x) / length;
    // With length 4000, startHeight 2500 and finishHeight 2000, x = 1000 gives f = 0.25 and a
    // height of 2375. An x beyond the ends is not limited and simply continues the slope.
    return startHeight + (finishHeight - startHeight) * f;
}

// Turns option 5 into a panel count, so value 3 gives 4 panels and anything outside 1 to 5 gives
// 0. The result is true for value 5 alone, and Calculate uses it to decide whether dim 19 takes
// input.
bool PartitionWall::GetPanelLayout()
{
    const int32_t v = int32_t(GetOptionValue(5));
    const int32_t layouts[6] = {0, 1, 2, 4, 6, 8};
    panelLayout = v >= 1 && v <= 5 ? layouts[v] : 0;
    return v == 5;
}

// Corners 0 to 3 form a rectangle of the greater height on the -t/2 face, while those on the +t/2
// face keep the height of their own end. It reads length, both heights and both angles, so
// Calculate calls it once these have their final values.
void PartitionWall::ComputeOutline()
{
    const double h = startHeight > finishHeight ? startHeight : finishHeight;
    const double c = length / 2;
    const double t = BuildThickness();
    corners[0] = Point3D(-c, 0, -t / 2);
    corners[1] = Point3D(c, 0, -t / 2);
    corners[2] = Point3D(-c, h, -t / 2);
    corners[3] = Point3D(c, h, -t / 2);
    corners[4] = Point3D(c, startHeight, t / 2);
    corners[5] = Point3D(-c, finishHeight, t / 2);
    const double s1 = PwRun(startAngle, t), s2 = PwRun(finishAngle, t);
    // A positive angle moves the corner towards the middle by its run, a negative one away from
    // it. With c = 2000 and t = 100, a startAngle of 45 puts it at 1900 and one of -45 at 2100.
    corners[6] = Point3D(c + (startAngle > 0 ? -s1 : startAngle < 0 ? s1 : 0), startHeight, t / 2);
    corners[7] = Point3D(-c + (finishAngle > 0 ? s2 : finishAngle < 0 ? -s2 : 0), finishHeight, t / 2);
    bounds[0] = -c;
    bounds[1] = c;
    bounds[2] = 0;
    bounds[3] = h;
}

// Parameters that do not apply are reset first, because the reads further down pick up whatever
// the resets leave. Choice codes are then resolved and the outline derived. Resolved sizes and
// added frame widths go into the members and not into the dims they came from, so calling this
// again does not add them twice.
void PartitionWall::Calculate(int32_t)
{
    ReleaseBuildData();
    EnsureSetUp();
    const bool door = IsDoorSet();
    const int32_t openings = OpeningCount();
    // A door set has one height, no second skin and no end angles. Zeroing dims 4, 5, 7 and 8 and
    // options 0, 1 and 15 makes the members read below come out neutral; upright, for one, becomes
    // true.
    if (door) {
        GetDimValue(1) = GetDimValue(0);
        SetDimFixed(1, false);
        SetDimCaption(0, 197);
        SetDimCaption(2, 50);
        SetDimCaption(3, 1);
        for (int32_t i : {4, 5, 7, 8}) {
            GetDimValue(i) = 0;
            SetDimFixed(i, false);
        }
        for (int32_t i : {0, 1}) {
            GetOptionValue(i) = 0;
            HideOption(i, 3);
        }
        for (int32_t i : {13, 14, 17})
            HideOption(i, 3);
        GetOptionValue(15) = 0;
        HideOption(15, 3);
    } else {
        const bool twin = IsItemDoubleWalled();
        if (twin) {
            SetDimInput(4);
            SetDimInput(5);
            SetDimCaption(3, 7486);
            SetDimCaption(4, 7487);
            ShowOption(13, 3);
            SetOptionChoices(1, kPwMarkFacesDouble, true);
            ShowOption(15, 3);
        } else {
            // These dims are fixed but not zeroed, so secondThickness and skinGap can still hold
            // stored values on a single wall.
            SetDimFixed(4, false);
            SetDimFixed(5, false);
            SetDimCaption(3, 10);
            GetOptionValue(1) = 0;
            GetOptionValue(13) = 0;
            HideOption(13, 3);
            SetOptionChoices(1, kPwMarkFacesSingle, true);
            GetOptionValue(15) = 0;
            HideOption(15, 3);
        }
        HideOption(1, 3);
        SetDimsFixed(9, 16, false);
        HideOptions(3, 8);
    }

    startHeight = GetDimValue(0);
    finishHeight = GetDimValue(1);
    length = referenceLength = GetDimValue(2);
    thickness = GetDimValue(3);
    secondThickness = GetDimValue(4);
    skinGap = GetDimValue(5);
    baseAngle = GetDimValue(6);
    startAngle = GetDimValue(7);
    finishAngle = GetDimValue(8);
    upright = GetOptionValue(0) == 0;
    markFace = int32_t(GetOptionValue(1));
    insertionPoint = int32_t(GetOptionValue(2));
    skinAlignment = int32_t(GetOptionValue(13));
    faceReference = int32_t(GetOptionValue(15));
    sideMarkHeight = GetOptionValue(14);
    baseMarkHeight = 0;
    startAtOrigin = GetOptionValue(16) == 1;

    // The dim itself keeps the code, so the finish height goes on following the start height when
    // that changes.
    if (finishHeight == kPwCode)
        finishHeight = startHeight;
    // With a baseAngle of 30 the first code gives 30 and the second -30. The remainder keeps the
    // sign and stays below a right angle: 100 becomes 10 and 90 becomes 0.
    for (double* a : {&startAngle, &finishAngle}) {
        if (*a == kPwCode)
            *a = baseAngle;
        else if (*a == kPwCode + 1)
            *a = -baseAngle;
        *a = std::fmod(*a, 90.0);
    }
    if (!door) {
        if (upright) {
            SetDimInput(7);
            SetDimInput(8);
        } else {
            SetDimFixed(7, false);
            SetDimFixed(8, false);
            // Just the members are cleared; the angles stay in their dims and count again once the
            // wall is upright.
            startAngle = finishAngle = 0;
        }
    }

    const int32_t wallCaptions[4] = {8312, 8313, 7033, 7034};
    const int32_t doorCaptions[4] = {8367, 8368, 8369, 8370};
    for (int32_t k = 0; k < openings; ++k)
        for (int32_t j = 0; j < 4; ++j)
            SetDimCaption(FirstOpeningDim + 4 * k + j, door ? doorCaptions[j] : wallCaptions[j]);

    if (door) {
        frameSideWidth = GetDimValue(9);
        frameHeadWidth = GetDimValue(10);
        frameDepth = GetDimValue(11);
        handleWidth = GetDimValue(12);
        handleHeight = GetDimValue(13);
        handleProjection = GetDimValue(14);
        handleInset = GetDimValue(15);
        handleLevel = GetDimValue(16);
        mouldingWidth = GetDimValue(20);
        hasLeaf = GetOptionValue(3) == 0;
        hasFrame = GetOptionValue(4) == 0;
        hingeSide = int32_t(GetOptionValue(6));
        handleStyle = GetOptionValue(7) == 0;
        swingMark = int32_t(GetOptionValue(8));
        frameStyle = int32_t(GetOptionValue(9));
        if (mouldingWidth == kPwCode)
            mouldingWidth = thickness / 4;
        // For a thickness of 40 the choice gives 10, an entered 25 is cut to 19.9, and exactly 20
        // is left as it is.
        if (mouldingWidth > thickness / 2)
            mouldingWidth = thickness / 2 - 0.1;
        const bool eight = GetPanelLayout();
        SetDimsInputOrFixed(17, 18, panelLayout >= 2);
        // The floor of 0.01 keeps both gaps above zero whatever was entered.
        panelColumnGap = GetDimValue(17) > 0.01 ? GetDimValue(17) : 0.01;
        panelRowGap = GetDimValue(18) > 0.01 ? GetDimValue(18) : 0.01;
        panelMidRailGap = GetDimValue(19) == kPwCode ? panelRowGap : GetDimValue(19);
        SetDimInputOrFixed(19, eight);
        switch (panelLayout) {
        case 1:
            SetOptionCaption(10, 8174);
            HideOption(11, 3);
            HideOption(12, 3);
            break;
        case 2:
        case 4:
        case 8:
            SetOptionCaption(10, 8168);
            SetOptionCaption(11, 8170);
            ShowOption(11, 3);
            HideOption(12, 3);
            break;
        case 6:
            SetOptionCaption(10, 8168);
            SetOptionCaption(11, 8169);
            SetOptionCaption(12, 8170);
            ShowOption(11, 3);
            ShowOption(12, 3);
            break;
        default:
            break;
        }
        SetDimsInputOrFixed(9, 11, hasFrame != 0);
        // In this style the entered size excludes the frame. A length of 900 with 50 wide sides
        // becomes 1000, and the heights grow by the head alone. referenceLength must follow
        // length, since openings are placed by it.
        if (frameStyle == 1 && hasFrame) {
            length += 2 * frameSideWidth;
            referenceLength = length;
            startHeight += frameHeadWidth;
            finishHeight += frameHeadWidth;
        }
        // The handle's choice codes are resolved after the frame is added, so they scale with the
        // enlarged size: a length of 1000 gives a handle width of 100.
        if (hasLeaf) {
            if (handleWidth == kPwCode)
                handleWidth = length / 10;
            if (handleHeight == kPwCode)
                handleHeight = startHeight / 10;
            if (handleProjection == kPwCode)
                handleProjection = thickness / 5;
        }
    }

    ComputeOutline();

    for (int32_t k = 0; k < openings; ++k)
        HideOption(FirstOpeningOption + 2 * k + 1, 3);
    // RemoveOpening lowers the count but leaves the dims in place, so those past the last opening
    // are closed to input here.
    for (int32_t i = FirstOpeningDim + 4 * openings; i < GetDimCount(); ++i)
        SetDimFixed(i, false);
    for (int32_t i = FirstOpeningOption + 2 * openings; i < GetOptionCount(); ++i)
        HideOption(i, 3);
    SetDimFixed(6, false);
    SetDimFixed(21, false);
    // This carries the resolved finish height, including any frame head, even when dim 1 holds a
    // choice code.
    GetDimValue(21) = finishHeight;
    SetDimCaption(3, 50);
    static const int32_t order[] = {3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                    15, 16, 17, 18, 19, 20, ListEnd};
    SetDimOrder(order, true);
}

// Works out one opening's centre, size and tag into shared members, which the next call
// overwrites. Calculate must have run before, as length, referenceLength and the heights are read
// from its results.
void PartitionWall::ResolveOpening(int32_t k)
{
    const int32_t d = FirstOpeningDim + 4 * k;
    openingWidth = GetDimValue(d);
    openingHeight = GetDimValue(d + 1);
    openingX = GetDimValue(d + 2);
    openingY = GetDimValue(d + 3);
    if (PwCode(openingWidth) == 1000000)
        openingWidth = length / 2;
    if (PwCode(openingHeight) == 1000000)
        openingHeight = startHeight / 4;
    measureFromStart = GetOptionValue(FirstOpeningOption + 2 * k) == 0;
    openingAtStart = openingAtFinish = 0;
    const double h = startHeight > finishHeight ? startHeight : finishHeight;
    bool measured = true;
    const int32_t hx = PwCode(openingX), vy = PwCode(openingY);
    if (!IsDoorSet()) {
        // A coded position is already counted from the start end, so measured is cleared to keep
        // it from being mirrored below.
        if (hx == 1000000) {
            openingX = referenceLength / 2;
            measured = false;
        } else if (hx == 1000001) {
            openingX = openingWidth / 2;
            openingAtStart = 1;
            measured = false;
        } else if (hx == 1000002) {
            openingX = referenceLength - openingWidth / 2;
            openingAtFinish = 1;
            measured = false;
        }
        if (vy == 1000000)
            openingY = h / 2;
        else if (vy == 1000001)
            openingY = h - openingHeight / 2;
        else if (vy == 1000002)
            openingY = openingHeight / 2;
        else if (vy == 1000003)
            openingY = 0.75 * startHeight;
    } else {
        if (hx == 1000000) {
            openingX = referenceLength / 2;
            measured = false;
        }
        if (vy == 1000000)
            openingY = h / 2;
        else if (vy == 1000001)
            openingY = 0.75 * startHeight;
    }
    // An opening entered as 500 from the finish end of a 4000 wall becomes 3500 from the start.
    if (measured && !measureFromStart)
        openingX = referenceLength - openingX;
    if (IsSecondSkinBuild()) {
        openingX += skinShift;
        // Moving the centre by half the added width keeps the inner edge still. With openingX 500,
        // width 1000 and startSkew 60, the span goes from 0 to 1000 to -60 to 1000.
        if (openingAtStart && startAngle < 0) {
            openingWidth += startSkew;
            openingX -= startSkew / 2;
        }
        if (openingAtFinish) {
            openingWidth += finishSkew;
            openingX += finishSkew / 2;
        }
    }
    openingTag = int32_t(GetOptionValue(FirstOpeningOption + 2 * k + 1));
}

// Converts the centre, counted from the start end, to x around the wall's middle: with
// referenceLength 4000, openingX 1000 and width 800, x runs from 600 to 1400. The caller deletes
// the result and must expect null for an opening without a size or a failed allocation.
Rect2D* PartitionWall::GetOpeningRect(int32_t k)
{
    ResolveOpening(k);
    if (!(openingWidth > 0 && openingHeight > 0))
        return nullptr;
    const double r = referenceLength;
    return new (std::nothrow) Rect2D(r / 2 - openingX - openingWidth / 2, openingY - openingHeight / 2,
                                     r / 2 - openingX + openingWidth / 2, openingY + openingHeight / 2);
}

// Recalculates, then returns the index of the first dim found at fault, or -1 when none is.
int32_t PartitionWall::CheckDims(int32_t)
{
    Calculate(0);
    const bool door = IsDoorSet();
    for (int32_t i : {0, 1, 2, 3, 4}) {
        if (i == 4 && door)
            continue;
        if (GetDimChoice(i) < 0 && GetDimValue(i) <= 0)
            return i;
    }
    if (GetDimValue(5) < 0)
        return 5;
    if (startAngle < -90 || startAngle > 90)
        return 7;
    if (finishAngle < -90 || finishAngle > 90)
        return 8;
    if (startAngle > 0 || finishAngle < 0) {
        const double r = referenceLength;
        // The cuts from both ends must not cross. With length 100, thickness 100 and both angles
        // at 45, the runs of 100 give 50 against -50, so the length is reported. The small margin
        // lets cuts that just meet pass.
        if (PwRun(finishAngle, thickness) - r / 2 > r / 2 - PwRun(startAngle, thickness) + 0.0001)
            return 2;
        if (IsItemDoubleWalled()) {
            const double w = secondThickness + thickness + skinGap;
            if (PwRun(finishAngle, w) - r / 2 > r / 2 - PwRun(startAngle, w) + 0.0001)
                return 2;
        }
    }
    if (!door)
        return -1;
    // Openings in a panelled leaf must lie strictly inside its outline. Those without a size are
    // passed over.
    if (hasLeaf && panelLayout != 0) {
        const int32_t n = OpeningCount();
        for (int32_t k = 0; k < n; ++k) {
            Rect2D* r = GetOpeningRect(k);
            if (!r)
                continue;
            int32_t found = -1;
            if (!(r->x0 > bounds[0]) || !(r->x1 < bounds[1]))
                found = FirstOpeningDim + 4 * k + 2;
            // Tested second, so an opening that is out both ways is reported by its height
            // position.
            if (!(r->y0 > 0) || !(r->y1 < bounds[3]))
                found = FirstOpeningDim + 4 * k + 3;
            delete r;
            if (found >= 0)
                return found;
        }
    }
    if (!hasFrame)
        return -1;
    if (frameSideWidth >= length / 2)
        return 9;
    if (frameHeadWidth >= startHeight)
        return 10;
    if (thickness > frameDepth)
        return 11;
    return -1;
}
