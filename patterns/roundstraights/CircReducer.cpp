/*
 * Turns the dims and options of a round taper into one cone element, then checks, unrolls, draws
 * and measures it. Calculate is the hub: it deletes the old element, derives diameters,
 * extensions, cone length and offsets into members, and builds a new element from them. The
 * methods that develop, draw or measure the cone call it first and then read those members, so a
 * pointer to the element does not outlive the next call. Seam positions are held on the element
 * and have to be set again after Calculate. The pattern number selects the variant, such as which
 * offsets are in use.
 */
#include "patterns/roundstraights/CircReducer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/losses/LossCoefficients.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/round/CircReducerElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

constexpr double kCrPi = 3.14159265358979323846;
constexpr int32_t kCrLength = PatternDim::UnitLength;
constexpr int32_t kCrNone = PatternDim::UnitNone;

// Gates both UpdateVolumeDim and GetVolume, so the dim and the formula cover the same pattern
// numbers.
bool CrShowsVolume(int32_t n)
{
    return n == 51 || n == 71 || n == 2051 || n == 2071;
}

// A whole count from an option, bounded: its choice code means 1.
int32_t CrCount(double value, int32_t most)
{
    // Tested before the cast, because converting NaN or an infinity to an integer is undefined.
    // Below ChoiceBase, with a most of 5, a value of 0 gives 1, 3.9 gives 3 and 8 gives 5.
    if (!std::isfinite(value) || value >= PatternOption::ChoiceBase)
        return 1;
    return std::max(1, std::min(most, int32_t(value)));
}

} // namespace

CircReducer::CircReducer(int32_t patternNumber)
{
    // Number 0 leaves the reducer without dims or options; SetUpParameters and Calculate both stop
    // early on that state.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
}

CircReducer::~CircReducer()
{
    delete element;
}

// Null until Calculate has built an element. Each later Calculate replaces it, so the pointer must
// not be kept.
Pattern* CircReducer::GetMainElement()
{
    return element;
}

bool CircReducer::IsConcentric() const
{
    return number == 51 || number == 2051 || number == 3051;
}

bool CircReducer::UsesCentreLineConvention() const
{
    return item && item->GetFixCentreLine() != 0;
}

// Matters under the centre-line convention: with dim 3 alone in use, dim 2 is the slanted
// centre-line length, not the length along the axis.
bool CircReducer::HasSingleOffset()
{
    return IsDimUsed(3) && !IsDimUsed(4);
}

void CircReducer::DeclareParameters()
{
    const double defaults[10] = {300, 200, 300, 100, 50, 50, 50, 10, 90, 0};
    const int32_t captions[10] = {7790, 7791, 120, 196, 195, 119, 77, 3, 3390, 5302};
    // Each parameter step appended its dims and options in index order: an
    // older reducer gains the ones it lacks, at their defaults.
    const int32_t haveDims = GetDimCount(), haveOptions = GetOptionCount();
    for (int32_t i = haveDims; i < 10; ++i)
        AddDim(new (std::nothrow) PatternDim(i, defaults[i], captions[i],
                                             i >= 7 && i <= 8 ? kCrNone : kCrLength),
               0);
    // The unused flags are set for a fresh reducer only; one that already had dims keeps the
    // status it came with. Pattern 162 is the one that starts with dim 4 in use.
    if (haveDims == 0) {
        if (number != 162)
            SetDimNotUsed(4, true);
        if (IsConcentric())
            SetDimNotUsed(3, true);
    }
    // Takes ownership of the option: it is appended if the reducer lacks that position, otherwise
    // deleted. haveOptions was read before anything was added, so the test does not shift as
    // options are appended.
    auto option = [&](PatternOption* o) {
        if (o && o->position >= haveOptions)
            AddOption(o, 0);
        else
            delete o;
    };
    static const int32_t ends[] = {113, 114, 115, -1}, yesNo[] = {65, 66, -1},
                         given[] = {120, 3, -1}, modes[] = {171, 2406, 38, -1},
                         pieces[] = {2009, 2625, -1};
    option(new (std::nothrow) PatternSelectOption(0, 0, 1504, ends));
    option(new (std::nothrow) PatternSelectOption(1, 0, 1505, ends));
    option(new (std::nothrow) PatternIntegerOption(2, 1, 1, MaxPieces, 99, kCrNone));
    option(new (std::nothrow) PatternRealOption(3, 0, 0, 360, 98, kCrNone));
    option(new (std::nothrow) PatternIntegerOption(4, 1, 1, MaxPieces, 983, kCrNone));
    option(new (std::nothrow) PatternRealOption(5, 1000000, 20, 500, 3216, kCrNone));
    option(new (std::nothrow) PatternSelectOption(6, 0, 2822, yesNo));
    option(new (std::nothrow) PatternSelectOption(7, 0, 42, given));
    option(new (std::nothrow) PatternSelectOption(8, 0, 2407, modes));
    option(new (std::nothrow) PatternSelectOption(9, 0, 4458, yesNo));
    option(new (std::nothrow) PatternSelectOption(10, 0, 1784, pieces));
    option(new (std::nothrow) PatternRealOption(11, 90, 0, 360, 1915, kCrNone));
    paramVersion = CurrentVersion;
}

void CircReducer::SetUpParameters()
{
    if (GetDimCount() == 0)
        return;
    // The steps below address dims up to 9 and options up to 11, so a shorter set is completed
    // first.
    if (GetDimCount() < 10 || GetOptionCount() < 12)
        DeclareParameters();
    static const int32_t percent[] = {44, -1};
    if (PatternOption* share = GetOption(5))
        share->SetValueList(percent, false, 0, false);
    // A concentric reducer has end 2 square to the axis, so the end angle is fixed at 90. Of
    // length (dim 2) and cone angle (dim 7) one is derived from the other; when neither is a
    // display dim yet, the angle becomes the derived one.
    if (IsConcentric()) {
        FixOption(3, true);
        SetDimFixedValue(8, 90);
        const PatternDim* length = GetDim(2);
        const PatternDim* cone = GetDim(7);
        if (length && cone && length->status != PatternDim::Display &&
            cone->status != PatternDim::Display)
            SetDimDisplayValue(7, 0);
        FixOption(8, true);
    } else {
        for (int32_t i : {6, 7, 10})
            FixOption(i, true);
        SetDimNotUsed(7, true);
    }
    SetDimSingleChoice(5, false);
    SetDimSingleChoice(6, false);
    // Both are angles in degrees, fed to TanDeg and SinDeg, so the unit is forced to none here
    // too, whatever a dim was stored with.
    for (int32_t i : {7, 8})
        if (PatternDim* dim = GetDim(i))
            dim->unitKind = kCrNone;
    SetDimCaption(0, 7790);
    SetDimCaption(1, 7791);
    if (number != 51)
        HideOptions(11, 11);
    if (number == 2071)
        SetDimNotUsed(4, true);
    const int32_t order[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, ListEnd};
    SetDimPositions(order);
}

void CircReducer::SetUpConnectors()
{
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(1, 1, 2, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
    AddSeam(0, 1, u"2", -1);
}

int32_t CircReducer::GetCategory()
{
    // The values are bits: pattern 51 gives 4 with 2048 added, 2052, while 2051 gives 256.
    int32_t category = number > 2000 ? 256 : 4;
    if (number == 51 || number == 162)
        category |= 2048;
    return category;
}

int32_t CircReducer::GetCategory2()
{
    return number == 3051 || number == 3071 ? 512 : GetCategory();
}

// Either pointer may be null. Each one given receives its dim index, or -1 when that dim is
// absent, not an input or locked; the result tells whether at least one offset can be set.
bool CircReducer::GetOffsetDims(int32_t* first, int32_t* second)
{
    const bool a = GetDim(3) && IsDimInput(3) && !IsDimLocked(3);
    const bool b = GetDim(4) && IsDimInput(4) && !IsDimLocked(4);
    if (first)
        *first = a ? 3 : -1;
    if (second)
        *second = b ? 4 : -1;
    return a || b;
}

bool CircReducer::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode)
{
    // Only calls with a zero flag are mapped here: mode 1 reaches diameter 1 and the length, mode
    // 2 reaches diameter 2. Whatever is not matched goes to the base class.
    if (flag)
        return Pattern::SetSizeByRole(role, value, flag, mode);
    if (mode == 1) {
        if (role == 0 || role == 1)
            return SetInputDimValue(0, value) != 0;
        if (role == 3)
            return SetInputDimValue(2, value) != 0;
    }
    if (mode == 2 && (role == 0 || role == 1))
        return SetInputDimValue(1, value) != 0;
    return Pattern::SetSizeByRole(role, value, flag, mode);
}

bool CircReducer::HasInsulationPass()
{
    return (number == 2051 || number == 2071) && HasOutsideInsulation();
}

// Called by Calculate, and calls back into it through GetVolume. Two things stop the recursion:
// the nested run passes a refresh of 0, and volumeRun is set while it lasts.
void CircReducer::UpdateVolumeDim(int32_t refresh)
{
    if (CrShowsVolume(number) && refresh && !volumeRun) {
        MakeDimInput(9, true);
        const double volume = GetVolume();
        SetDimDisplayValue(9, volume);
        // The nested Calculate left an element behind. The outer one assigns a new pointer without
        // deleting again, so this one would leak if it stayed.
        delete element;
        element = nullptr;
    }
    if (!IsVolumeShown() || !CrShowsVolume(number))
        SetDimFixed(9, true);
}

double CircReducer::GetVolume()
{
    if (!CrShowsVolume(number))
        return Pattern::GetVolume();
    volumeRun = true;
    Calculate(0);
    volumeRun = false;
    // Volume of a cone frustum plus a cylinder for each extension. With radii 150 and 100, length
    // 300 and extensions of 50 this is 4,750,000 pi + 1,125,000 pi + 500,000 pi, about 20,027,653.
    const double frustum = kCrPi * coneLength / 3 *
                           (radius1 * radius1 + radius1 * radius2 + radius2 * radius2);
    const double volume = frustum + kCrPi * radius1 * radius1 * extension1 +
                          kCrPi * radius2 * radius2 * extension2;
    return StoreVolume(std::isfinite(volume) ? volume : 0);
}

// A non-zero refresh also renews the displayed volume; everything else is derived the same way for
// either value.
void CircReducer::Calculate(int32_t refresh)
{
    // Deleted before the early return below, so a reducer short of parameters ends with a null
    // element, which callers test for.
    delete element;
    element = nullptr;
    EnsureSetUp();
    if (GetDimCount() < 10 || GetOptionCount() < 12)
        return;
    // Diameter 2 as a share of diameter 1.
    if (GetOptionValue(5) < PatternOption::ChoiceBase && IsDimUsed(1) && !IsDimLocked(1))
        SetDimFixedValue(1, GetOptionValue(5) / 100 * GetDimValue(0));
    // Has to come before the values below are derived, since its nested Calculate writes the same
    // members. The outer run then works them out afresh.
    UpdateVolumeDim(refresh);
    // The second and third arguments follow the larger end. For 300 to 200, end 1 passes 1, 0 and
    // end 2 passes 2, 1; for 200 to 300 the pairs swap. Equal diameters count as end 1 being the
    // larger.
    const bool secondLarger = GetDimValue(1) > GetDimValue(0);
    diameter1 = AdjustSizeForConnector(GetDimValue(0), secondLarger ? 2 : 1,
                                       secondLarger ? 1 : 0, 1, 0);
    diameter2 = AdjustSizeForConnector(GetDimValue(1), secondLarger ? 1 : 2,
                                       secondLarger ? 0 : 1, 2, 0);
    radius1 = diameter1 / 2;
    radius2 = diameter2 / 2;
    extensionsInLength = GetOptionValue(9) == 1;
    extension1 = GetEndSize(5, 1, 0, 0);
    extension2 = GetEndSize(6, 2, 0, 0);
    endAngle = GetDimValue(8);
    // The part of the entered length that the extensions use up. Extension 2 leaves at the end
    // angle, so only its projection on the axis counts: extensions of 50 and 50 take 100 at 90
    // degrees, but 75 at 30 degrees.
    const double share = extensionsInLength ? SinDeg(endAngle) * extension2 + extension1 : 0;
    const bool centreLine = UsesCentreLineConvention();
    if (centreLine && HasSingleOffset()) {
        const double d2 = GetDimValue(2), d3 = GetDimValue(3);
        // Pythagoras on the slanted length: 500 with an offset of 300 gives 400 along the axis,
        // less the share. An offset longer than the length is held at 0, which CheckDims then
        // refuses.
        coneLength = std::sqrt(std::max(0.0, d2 * d2 - d3 * d3)) - share;
    } else if (IsOptionUsed(7) && GetOptionValue(7) != 1) {
        // Length entered: the cone angle is worked back from the radius difference for display.
        MakeDimInput(2, true);
        coneLength = GetDimValue(2) - share;
        SetDimDisplayValue(7, AngleOf(radius1 - radius2, coneLength, false, 0.01));
    } else if (GetOptionValue(7) == 1) {
        // Angle entered: radii 150 and 100 at 45 degrees give a cone length of 50. The displayed
        // length has the extension share added back, so it means the same as an entered one.
        MakeDimInput(7, true);
        const double t = TanDeg(GetDimValue(7));
        // A cone angle of 0 has no length: refused by the check.
        coneLength = t > 0 && std::isfinite(t) ? std::fabs(radius1 - radius2) / t : 0;
        SetDimDisplayValue(2, coneLength + share);
    } else {
        coneLength = GetDimValue(2) - share;
    }
    // Offsets reach the element measured edge to edge: 0 keeps one side flush, and radius1 -
    // radius2 puts the centres in line.
    if (IsConcentric()) {
        offset1 = radius1 - radius2;
    } else if (centreLine) {
        // Turns a centre-to-centre offset into the edge form. For 300 to 200 at 90 degrees, an
        // entered 20 becomes 150 + 20 - 100 = 70. With the extensions counted in the length, the
        // sideways run of extension 2 is taken off first; at 90 degrees that is zero.
        const double u = extensionsInLength ? GetDimValue(3) - CosDeg(endAngle) * extension2
                                            : GetDimValue(3);
        const double t = SinDeg(endAngle) * diameter2;
        offset1 = diameter1 / 2 + u - t / 2;
    } else {
        offset1 = GetDimValue(3);
    }
    if (number != 162)
        offset2 = radius1 - radius2;
    else if (centreLine)
        offset2 = GetDimValue(4) + GetDimValue(0) / 2 - GetDimValue(1) / 2;
    else
        offset2 = GetDimValue(4);
    element = new (std::nothrow)
        CircReducerElement(this, diameter1, diameter2, coneLength, offset1, offset2, extension1,
                           extension2, 0, 0, endAngle, 0);
    pieceCount = CrCount(GetOptionValue(2), MaxPieces);
    sectionCount = CrCount(GetOptionValue(4), MaxPieces);
}

// Needs the counts and the element from Calculate. The flag picks which point count is used: one
// that depends on the number of pieces, or the plain development count.
void CircReducer::SetUpSeamPositions(bool forDevelopment)
{
    if (!element)
        return;
    seamPointCount = forDevelopment ? element->GetSplitNSC(pieceCount)
                                    : element->GetDevelopmentNSC(nullptr);
    const double first = GetOptionValue(3);
    element->splitAngles.RemoveAll();
    element->splitAngles.InsertAt(first, -1);
    for (int32_t i = 1; i < pieceCount; ++i) {
        // Whole degrees here: 7 pieces starting at 0 give 0, 51, 102 and so on. With 500 pieces
        // the steps are 0.72 degrees, so several fall on one degree and the list ends shorter than
        // pieceCount.
        const double a = std::trunc(NormaliseAngle(i * 360.0 / pieceCount + first));
        if (element->splitAngles.Find(a) < 0)
            element->splitAngles.InsertAt(a, -1);
    }
    element->splitIndexes.RemoveAll();
    element->splitIndexes3D.RemoveAll();
    const int32_t n = seamPointCount > 0 ? seamPointCount : element->GetDevelopmentNSC(nullptr);
    if (n <= 0)
        return;
    for (int32_t i = 0; i < pieceCount; ++i) {
        // The index comes from the untruncated angle, so it can differ slightly from the
        // whole-degree list. Seams that land on the same point are stored once.
        const int32_t index = AngleToPointIndex(i * 360.0 / pieceCount + first, n, 0);
        if (element->splitIndexes.Find(index) < 0)
            element->splitIndexes.InsertAt(index, -1);
        if (element->splitIndexes3D.Find(index) < 0)
            element->splitIndexes3D.InsertAt(index, -1);
    }
}

// Returns the index of the dim at fault, -1 when no test fails, and -3 for a failure not tied to
// one dim. The plain range tests run before Calculate; the later ones need its cone length and
// element.
int32_t CircReducer::CheckDims(int32_t)
{
    EnsureSetUp();
    if (GetDimCount() < 10 || GetOptionCount() < 12)
        return 0;
    const double max = GetMaxDimValue();
    for (int32_t i : {0, 1})
        if (!IsDimInRange(i, 0, max))
            return i;
    // The length is checked only where it is entered.
    const bool angleGiven = GetOptionValue(7) == 1;
    if (!angleGiven && !IsDimInRange(2, GetUnitScale() / 5, max))
        return 2;
    for (int32_t i : {5, 6})
        if (!IsDimInRange(i, 0, max))
            return i;
    if (angleGiven && !IsDimInRange(7, 0.01, 89.99))
        return 7;
    Calculate(0);
    if (!element)
        return 0;
    // Extensions taking the whole length leave no cone.
    if (!(coneLength > 0) || !std::isfinite(coneLength))
        return angleGiven ? 7 : 2;
    // The element was just rebuilt, so its split points are set before it is asked whether the
    // development fits.
    SetUpSeamPositions(false);
    if (radius1 == 0 && radius2 == 0)
        return 0;
    if (!element->CheckDevelopmentFits(1))
        return -3;
    // Two open ends are finished here. The rest applies to a cone running to a point: such an end
    // can carry neither an extension nor a connector length.
    if (radius1 != 0 && radius2 != 0)
        return -1;
    if (GetSeamAllowanceBySide(1, 0) > 0 && GetSeamAllowanceBySide(1, 1) > 0)
        return -3;
    if (radius1 == 0) {
        if (extension1 > 0)
            return 5;
        if (GetConnectorLength(1) > 0)
            return -3;
    }
    if (radius2 != 0)
        return -1;
    if (extension2 > 0)
        return 6;
    if (GetConnectorLength(2) > 0)
        return -3;
    return -1;
}

void CircReducer::AdjustSizesForThickness()
{
    AdjustDimByDoubleThickness(0, false);
    AdjustDimByDoubleThickness(1, false);
}

void CircReducer::AddConnectorAllowances()
{
    AddConnectorAllowance(5, 0);
    AddConnectorAllowance(6, 0);
}

void CircReducer::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (!element)
        return;
    SetUpSeamPositions(true);
    DevelopPasser passer;
    passer.AddEndNumber(1);
    passer.AddEndNumber(2);
    passer.AddEndNumber(0);
    passer.AddEdgeCode(1);
    passer.AddEdgeCode(2);
    // Option 8 is not passed on as it is: 1 becomes mode 2, 2 becomes mode 3, and anything else is
    // mode 0.
    int32_t mode = 0;
    if (IsOptionUsed(8))
        mode = GetOptionValue(8) == 1 ? 2 : GetOptionValue(8) == 2 ? 3 : 0;
    // The ring count and direction are stored on the element, which Calculate has just replaced,
    // so they are set on each development before Develop reads them.
    element->ringCount = sectionCount;
    element->SetPartDirectionAngle(GetOptionValue(11));
    element->Develop(&passer, seamPointCount, nullptr, mode, 1);
    element->OutputParts(-1, nullptr, 0, 0);
    DevelopDamperBlades();
}

void CircReducer::DevelopInsulation()
{
    Calculate(0);
    ResetParts(1, 0);
    // The panel's two widths are the circumferences, 942.5 and 628.3 for diameters 300 and 200.
    // The offsets play no part.
    DevelopNamedTaperedPanel(kCrPi * diameter1, kCrPi * diameter2, coneLength,
                             VokText(u"Reducer Insulation"), 0, extension1, extension2);
    RotatePart(90);
}

double CircReducer::SurfaceArea()
{
    Calculate(0);
    if (!element || endAngle != 90 || !(coneLength > 0))
        return 0;
    // The ruled surface between the two end circles, finely faceted.
    const int32_t n = 2880;
    const Point3D b(coneLength, element->yOffset, element->zOffset);
    double area = 0;
    // Each strip is split along the diagonal p1 to q0 into two triangles. With 2880 chords the
    // circle's perimeter is short by about two parts in ten million.
    for (int32_t i = 0; i < n; ++i) {
        const double a0 = 2 * kCrPi * i / n, a1 = 2 * kCrPi * (i + 1) / n;
        const Point3D p0(0, radius1 * std::cos(a0), radius1 * std::sin(a0));
        const Point3D p1(0, radius1 * std::cos(a1), radius1 * std::sin(a1));
        const Point3D q0 = b + Point3D(0, radius2 * std::cos(a0), radius2 * std::sin(a0));
        const Point3D q1 = b + Point3D(0, radius2 * std::cos(a1), radius2 * std::sin(a1));
        area += p0.TriangleArea(p1, q0) + p1.TriangleArea(q1, q0);
    }
    return area;
}

void CircReducer::Build3D(Pattern3D* model)
{
    keyPoints.RemoveAll();
    // The refresh of 1 makes this the pass that also renews the volume dim.
    Calculate(1);
    Pattern3D* target = model ? model : model3D;
    if (!element || !target || !(coneLength > 0) || !std::isfinite(coneLength))
        return;
    SetUpSeamPositions(false);
    const Point3D origin(0, 0, 0);
    element->BuildCone3D(origin, 0, target);
    element->AddSeamsAndCentreLines3D(target, origin, 0);
    const Point3D farEnd(coneLength + extension2, element->yOffset, element->zOffset);
    if (endCodes.Count() > 0)
        target->AddEndMarker(new (std::nothrow) CADEndInfo3D(0, Point3D(-extension1, 0, 0),
                                                             Point3D(-1, 0, 0)));
    if (endCodes.Count() > 1)
        target->AddEndMarker(new (std::nothrow) CADEndInfo3D(1, farEnd, Point3D(1, 0, 0)));
    AddDimensionAnnotations(target, origin);
}

void CircReducer::AddDimensionAnnotations(Pattern3D* model, const Point3D& o)
{
    if (!model || !element || !WantsDimAnnotations())
        return;
    // The point o is the centre of the joint between extension 1 and the cone, and a is the centre
    // of the joint at end 2.
    const Point3D a = o + Point3D(coneLength, element->yOffset, element->zOffset);
    const Point3D x(1, 0, 0), y(0, 1, 0);
    // Unit vector in the x-y plane. With an end angle of 90, dir(endAngle - 90) points along
    // extension 2 and dir(endAngle) points up across the end.
    auto dir = [](double degrees) { return Point3D(CosDeg(degrees), SinDeg(degrees), 0); };
    if (IsDimAnnotated(0, false)) {
        const Point3D p = o - x.Times(extension1) + y.Times(radius1);
        model->AddDimension(0, p, p - y.Times(diameter1), 109, 1);
    }
    if (IsDimAnnotated(1, false)) {
        const Point3D p = a + dir(endAngle - 90).Times(extension2) + dir(endAngle).Times(radius2);
        model->AddDimension(1, p, p + dir(endAngle - 180).Times(diameter2), 109, 1);
    }
    if (IsDimAnnotated(5, false))
        model->AddDimension(5, o - y.Times(radius1),
                            o + Point3D(-GetDimValueOrZero(5), -radius1, 0), 9, 0);
    if (IsDimAnnotated(6, false)) {
        const Point3D p =
            a + dir(endAngle - 90).Times(extension2) + dir(endAngle - 180).Times(radius2);
        model->AddDimension(6, p, p + dir(endAngle - 270).Times(extension2), 9, 0);
    }
    if (IsDimAnnotated(2, false)) {
        const double s1 = extensionsInLength ? extension1 : 0;
        const double s2 = extensionsInLength ? extension2 : 0;
        Point3D d1 = o - x.Times(s1), d2 = a + dir(endAngle - 90).Times(s2);
        // Both points drop to the lower of the two bottom edges, so the length is drawn level.
        // Under the centre-line convention it runs between the end centres and may slant.
        if (!UsesCentreLineConvention()) {
            const double low =
                std::min((a + dir(endAngle - 180).Times(radius2)).y, d1.y - radius1);
            d1.y = low;
            d2.y = low;
        }
        model->AddDimension(2, d1, d2, 9, 1);
    }
    if (IsDimUsed(3) && IsDimAnnotated(3, false)) {
        const Point3D p = UsesCentreLineConvention() ? a : a + dir(endAngle).Times(radius2);
        model->AddDimension(3, p, p + y.Times(GetDimValue(3)), 63, 0);
    }
    if (IsDimUsed(4) && IsDimAnnotated(4, false)) {
        const Point3D q = UsesCentreLineConvention() ? a - x.Times(coneLength / 2)
                                                     : a - Point3D(0, 0, radius2);
        const double v = UsesCentreLineConvention() ? GetDimValue(4) : offset2;
        model->AddDimension(4, q, q - Point3D(0, 0, v), 118, 0);
    }
    model->AddEndLabels(0, -1, 0, 0, nullptr, 9);
    model->AddSeamLabel(o + Point3D(coneLength / 2, (element->yOffset + offset1) / 2, 0), 9, 0,
                        0, -1);
}

double CircReducer::GetCentreLineLength()
{
    Calculate(0);
    // Sideways shifts between the end centres, zero when concentric. Radii 150 and 100, length
    // 300, offset1 0 and offset2 50 give 50 and 0, so the slanted line is 304.1; half of each
    // extension is then added.
    const double a = radius1 - offset1 - radius2, b = radius1 - offset2 - radius2;
    return std::sqrt(coneLength * coneLength + a * a + b * b) + (extension1 + extension2) / 2;
}

double CircReducer::GetPressureLoss(VokText& code, double)
{
    Calculate(0);
    const double area1 = kCrPi * radius1 * radius1, area2 = kCrPi * radius2 * radius2;
    // A pointed end has no area to form a ratio with, so a very large number stands in for the
    // loss.
    if (!(area1 > 0) || !(area2 > 0))
        return 2147483647.0;
    const int32_t flow = item && item->flowKind == FlowKindExtract ? FlowKindExtract : 1;
    return GetRoundTransitionLoss(code, area1, area2, GetDimValue(7), flow);
}

bool CircReducer::SetFromValueList(const double* values)
{
    EnsureSetUp();
    const int32_t places[][2] = {{1, 0}, {3, 1}, {5, 2}, {8, 3}, {9, 4}, {17, 5}, {18, 6}};
    for (const auto& p : places)
        SetDimFromList(p[0], p[1], values);
    SetOptionFromListGroup1(1, 2, values);
    // Pattern 51 takes no list value for option 3, which SetUpParameters fixes for concentric
    // reducers.
    if (number == 51) {
        SetOptionFromList(2, 0, values);
        SetOptionFromList(3, 1, values);
    } else {
        SetOptionFromList(1, 0, values);
        SetOptionFromList(2, 1, values);
        SetOptionFromList(3, 3, values);
    }
    return true;
}

// Rewrites edge offsets as centre offsets, then the axial length as the slanted one. For 300 to
// 200, offset 350 and length 400 become 300 and 500. Values at or above ChoiceBase are choices,
// not sizes, and stay as they are.
void CircReducer::FromAlternateDims()
{
    const double d0 = GetDimValue(0), d1 = GetDimValue(1);
    for (int32_t i : {3, 4})
        if (GetDim(i) && GetDimValue(i) < PatternDim::ChoiceBase)
            GetDimValue(i) = GetDimValue(i) + d1 / 2 - d0 / 2;
    if (HasSingleOffset() && GetDimValue(2) < PatternDim::ChoiceBase &&
        GetDimValue(3) < PatternDim::ChoiceBase)
        GetDimValue(2) = std::hypot(GetDimValue(2), GetDimValue(3));
}

void CircReducer::ToAlternateDims()
{
    const double d0 = GetDimValue(0), d1 = GetDimValue(1);
    // Undoes FromAlternateDims in reverse order. The length goes first because it needs dim 3
    // while that is still the centre offset: 500 and 300 give back 400, and only then does 300
    // become 350.
    if (HasSingleOffset() && GetDimValue(2) < PatternDim::ChoiceBase &&
        GetDimValue(3) < PatternDim::ChoiceBase) {
        const double l = GetDimValue(2), o = GetDimValue(3);
        GetDimValue(2) = std::sqrt(std::max(0.0, l * l - o * o));
    }
    for (int32_t i : {3, 4})
        if (GetDim(i) && GetDimValue(i) < PatternDim::ChoiceBase)
            GetDimValue(i) = GetDimValue(i) + d0 / 2 - d1 / 2;
}
