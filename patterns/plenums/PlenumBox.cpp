/*
 * Turns the dims and options of a plenum box into the corner points, slant lengths and outlet
 * holes that its drawing code reads. The constructor declares a first set of dims and options, and
 * SetUpParameters raises it step by step to the current one and fills endLayout, which the outlet
 * code depends on. Calculate then rebuilds the derived members from those values, so it must run
 * before corners, holes or notch values are read. Outlets are repeated groups of dims and options
 * behind the fixed ones; AddOutlet appends a group and BuildHoles turns each group into a
 * HoleOnFlat that the box owns.
 */
#include "patterns/plenums/PlenumBox.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "patterns/base/ResolvedEnd.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Choice lists end at -1. The first two hold the same ids in opposite order, so a stored 0 or 1
// reads the other way when one list replaces the other. The face lists have five entries, as many
// as the faces 0 to 4 that BuildHoles accepts.
const int32_t kPbYesNo[] = {65, 66, -1};
const int32_t kPbNoYes[] = {66, 65, -1};
const int32_t kPbFaces926[] = {1709, 1191, 1189, 1353, 1352, -1};
const int32_t kPbFaces1136[] = {38, 1709, 1710, 1189, 1191, -1};
const int32_t kPbFaces1138[] = {1352, 1709, 1710, 1189, 1191, -1};
constexpr int32_t kPbLength = PatternDim::UnitLength;

Point3D PbMid(const Point3D& a, const Point3D& b)
{
    return (a + b) * 0.5;
}

} // namespace

PlenumBox::PlenumBox(int32_t patternNumber)
{
    // With number 0 nothing is declared here, and SetUpParameters stops at its count check when it
    // finds fewer than eight dims or four options.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareFirstVersion();
}

PlenumBox::~PlenumBox()
{
    ClearHoles();
}

// The box owns its holes, so they are deleted one by one before the array is emptied. Calculate,
// BuildHoles and the destructor all come through here.
void PlenumBox::ClearHoles()
{
    for (int32_t i = holes.Count() - 1; i >= 0; --i)
        delete holes.At(i);
    holes.Clear();
}

void PlenumBox::DeclareFirstVersion()
{
    const int32_t captions[8] = {50, 1, 120, 2511, 2512, 212, 213, 1047};
    const double defaults[8] = {400, 200, 100, 150, 150, 0, 0, 50};
    for (int32_t i = 0; i < 8; ++i)
        AddDim(new (std::nothrow) PatternDim(i, defaults[i], captions[i], kPbLength), 0);
    static const int32_t across[] = {1123, 1124, 837, -1};
    static const int32_t down[] = {1122, 1121, 837, -1};
    SetDimChoices(DimAcross, across, false);
    SetDimChoices(DimDown, down, false);
    AddOption(new (std::nothrow) PatternRealOption(0, 0, 0, 2147483647.0, 1262, kPbLength), 0);
    AddOption(new (std::nothrow) PatternRealOption(1, 0, 0, 2147483647.0, 1264, kPbLength), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 67, kPbYesNo), 0);
    AddOption(new (std::nothrow) PatternRealOption(3, 90, 0, 125, 106), 0);
    // The knock-down sizes overwrite the 400, 200 and 100 given above, so the dims have to be
    // added first.
    if (IsKnockDown()) {
        GetDimValue(DimWidth) = 600;
        GetDimValue(DimDepth) = 400;
        GetDimValue(DimLength) = 350;
    }
}

// Lets an option hold either a typed value or an automatic choice. A negative value, such as the
// -1 that the notch sizes start with, becomes ChoiceBase before the minimum is raised to 0;
// Calculate later swaps ChoiceBase for a looked-up value. A missing option is left alone.
void PlenumBox::MakeAutoChoiceOption(int32_t i)
{
    PatternOption* option = GetOption(i);
    if (!option)
        return;
    if (GetOptionValue(i) < 0)
        GetOptionValue(i) = PatternOption::ChoiceBase;
    option->SetMinimum(0);
    SetOptionSingleChoice(i, false);
}

// An outlet group is 7 dims from DimFirstOutlet and 3 options from OptionFirstOutlet, so outlet 2
// has its dims from 26 and its options from 21. These strides must match the ones given to
// InitEndLayout.
int32_t PlenumBox::OutletCount()
{
    return HeldEndGroupCount(DimFirstOutlet, 7, OptionFirstOutlet, 3, MaxOutlets);
}

void PlenumBox::AddNumberedItemSeams()
{
    if (!GetItem())
        return;
    const int32_t wanted = 2 + OutletCount();
    // Starting at the present seam count adds just the missing seams, so repeated calls make no
    // duplicates. With two seams and one outlet, n is 2 and the new seam is named #1.
    for (int32_t n = GetItemSeamCount(); n < wanted; ++n) {
        VokText name;
        name.Format(u"#%i", n - 1);
        AddSeam(n, n, name.CStr(), -1);
    }
}

// Brings the parameters from whatever version they were stored at up to the current one, then
// applies the settings that are renewed on every call. The steps must stay in rising order, since
// running one marks all lower ones as done. A new step goes at the end, together with a higher
// CurrentVersion.
void PlenumBox::SetUpParameters()
{
    if (GetDimCount() < 8 || GetOptionCount() < 4)
        return;
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, 0);
    const bool kd = IsKnockDown();
    // True once for each step not yet reached. A box at version 5 skips steps 2 to 5 and runs 6 to
    // 15.
    auto step = [this](int32_t s) {
        if (paramVersion >= s)
            return false;
        paramVersion = s;
        return true;
    };
    if (step(2)) {
        const int32_t dims[5] = {0, 1, 3, 4, 7};
        const int32_t captions[5] = {208, 209, 210, 211, 119};
        for (int32_t i = 0; i < 5; ++i)
            SetDimCaption(dims[i], captions[i]);
        AddDim(new (std::nothrow) PatternDim(DimSpigot, 0, 77, kPbLength), 0);
        AddOption(new (std::nothrow) PatternSelectOption(4, kd ? 1 : 0, 132, kPbYesNo), 0);
        AddOption(new (std::nothrow) PatternSelectOption(5, kd ? 1 : 0, 5803, kPbYesNo), 0);
    }
    if (step(3)) {
        const double v = GetOptionValue(OptionNotchAngle);
        SetOptionChoices(OptionSplit, kPbYesNo, false);
        AddOption(new (std::nothrow) PatternRealOption(6, -1, -2, 100, 58, kPbLength), 0);
        AddOption(new (std::nothrow) PatternRealOption(7, -1, -2, 100, 59, kPbLength), 0);
        AddOption(new (std::nothrow) PatternRealOption(8, v, 10, 60, 60), 0);
        AddOption(new (std::nothrow) PatternRealOption(9, v, 10, 60, 61), 0);
        AddOption(new (std::nothrow) PatternSelectOption(10, 0, 3860, kPbYesNo), 0);
        AddOption(new (std::nothrow) PatternSelectOption(11, 1, 6410, kPbYesNo), 0);
        for (int32_t i : {6, 7, 8, 9})
            MakeAutoChoiceOption(i);
    }
    if (step(4))
        AddDim(new (std::nothrow) PatternDim(DimLip, 0, 6500, kPbLength), 0);
    // The angle options came in with limits of 10 and 60; this step widens them to 0 and 90.
    if (step(5)) {
        SetOptionChoices(OptionSplit, kPbNoYes, false);
        for (int32_t i : {8, 9})
            if (PatternOption* option = GetOption(i)) {
                option->SetMinimum(0);
                option->SetMaximum(90);
            }
    }
    // step(6) stands first in the test so that the version also advances on boxes that are not
    // knock-down.
    if (step(6) && kd) {
        const int32_t dims[5] = {0, 1, 2, 3, 7};
        const int32_t captions[5] = {2, 1, 197, 0, 1047};
        for (int32_t i = 0; i < 5; ++i)
            SetDimCaption(dims[i], captions[i]);
        if (number == 1136)
            SetDimCaption(DimWidth, 50);
    }
    if (step(7)) {
        AddDim(new (std::nothrow) PatternDim(DimSlope, 90, 3, PatternDim::UnitNone), 0);
        // Number 1138 starts with half the slope, 45 instead of 90.
        if (number == 1138)
            GetDimValue(DimSlope) /= 2;
        static const int32_t input[] = {3, 197, -1};
        AddOption(new (std::nothrow) PatternSelectOption(12, 0, 42, input), 0);
    }
    if (step(8)) {
        static const int32_t turns[] = {6871, 6872, 6873, 6874, -1};
        AddOption(new (std::nothrow) PatternSelectOption(13, 0, 1091, turns), 0);
    }
    if (number != 926)
        FixOption(OptionTurn, true);
    // The outlet loops below address dims by the older layout of six per outlet from index 11, so
    // outlet 1 starts at 17. The current layout, seven from DimFirstOutlet, applies only after the
    // last step.
    const int32_t outlets = endGroupCounts.At(0) > 0 ? endGroupCounts.At(0) : 0;
    if (step(9))
        for (int32_t k = 0; k < outlets; ++k)
            SetDimSingleChoice(16 + 6 * k, false);
    if (step(10))
        for (int32_t k = 0; k < outlets; ++k)
            SetDimCaption(11 + 6 * k, 50);
    FixOption(OptionNotchAngle, true);
    MakeAutoChoiceOption(OptionNotchAngleA);
    MakeAutoChoiceOption(OptionNotchAngleB);
    // Works from the last outlet to the first, so that an option put in for one outlet does not
    // shift the positions still to be handled.
    if (step(11))
        for (int32_t k = outlets - 1; k >= 0; --k) {
            AddOption(new (std::nothrow) PatternRealOption(16 + 2 * k, 0, 0, 100000, 1160), k + 1);
            SetDimCaption(11 + 6 * k, 1386);
        }
    if (step(12)) {
        SetEndDimCaptions(11, 6, outlets, 0, 0);
        AddRepeatedDims(11, 6, outlets, 0, 1, 6.0);
    }
    if (step(13))
        AddOption(new (std::nothrow) PatternSelectOption(14, 0, 8936, kPbYesNo), 0);
    if (number != 926)
        FixOption(OptionSupport, true);
    if (step(14)) {
        NormaliseDimPositions();
        NormaliseOptionPositions();
    }
    if (step(15))
        AddDim(new (std::nothrow) PatternDim(DimOpening, 0, 1, kPbLength), 0);
    SetDimFixed(DimOpening, false);
    if (kd) {
        static const int32_t order[] = {0, 1, 3, 2, 10, 7, ListEnd};
        SetDimOrder(order, true);
    }
    // The layout is set after all steps, when the dims and options stand at their current indices.
    InitEndLayout(endLayout, DimFirstOutlet, 7, OptionFirstOutlet, 3, 2, 3, 1, 2);
    RefreshEndDims(endLayout);
    AddNumberedItemSeams();
}

bool PlenumBox::ResetsEndsOnAttach()
{
    return OutletCount() == 0;
}

void PlenumBox::SetUpConnectors()
{
    AddConnector(DimWidth, DimDepth, 1, -1, nullptr, 1);
    AddSeam(2, 1, nullptr, -1);
    AddSeam(3, 3, nullptr, -1);
    AddNumberedItemSeams();
}

bool PlenumBox::GetCaption(VokText& caption)
{
    caption = UiText(2797);
    return true;
}

bool PlenumBox::CanHaveSupport()
{
    return number == 926 && GetOptionValue(OptionSupport) == 1;
}

void PlenumBox::ApplyVariantRules(bool knockDown)
{
    if (knockDown)
        return;
    SetDimInput(DimSmallWidth);
    SetDimFixed(DimSlope, false);
    HideOption(OptionAngleInput, 3);
}

// Gives the sideways shift of the small face's centre and records which sides end up flush. With
// widths 400 and 150, a is -125: choice 0 puts the small face's edge at -125 - 75 = -200, level
// with the large face's -y edge. Choice 1 mirrors that, higher choices centre it, and a negative
// choice uses the typed value. Equal widths make both sides flush. The tolerance must be set
// beforehand.
double PlenumBox::ResolveSmallOffsetAcross()
{
    const double a = (GetDimValue(DimSmallWidth) - GetDimValue(DimWidth)) / 2;
    const int32_t choice = GetDimChoice(DimAcross);
    const double v = choice == 0 ? a : choice == 1 ? -a : choice >= 2 ? 0 : GetDimValue(DimAcross);
    flushMinusY = std::fabs(v - a) <= tolerance;
    flushPlusY = std::fabs(v + a) <= tolerance;
    return v;
}

// Works like the shift across, but counts downwards: Calculate negates the result to get z. With
// depths 200 and 150, a is -25, which lifts the centre to z = 25 and brings the top edge to 100,
// flush with the +z side.
double PlenumBox::ResolveSmallOffsetDown()
{
    const double a = (GetDimValue(DimSmallDepth) - GetDimValue(DimDepth)) / 2;
    const int32_t choice = GetDimChoice(DimDown);
    const double v = choice == 0 ? a : choice == 1 ? -a : choice >= 2 ? 0 : GetDimValue(DimDown);
    flushPlusZ = std::fabs(v - a) <= tolerance;
    flushMinusZ = std::fabs(v + a) <= tolerance;
    return v;
}

// An index outside the corners filled so far gives a default point. Because the limit is
// cornerCount, points left from an earlier calculation cannot be read while the list is being
// rebuilt.
const Point3D& PlenumBox::Corner(int32_t i) const
{
    static const Point3D none;
    return i >= 0 && i < cornerCount ? corners[i] : none;
}

double PlenumBox::Gap(int32_t a, int32_t b) const
{
    return Corner(a).DistanceTo(Corner(b));
}

// Needs corners 0 to 7. Both arrays run in reverse, so entry 0 belongs to corner 3 or 7. The
// collar is drawn out by at least 1 to keep its end apart from the large face; the spigot gets
// that minimum only when atLeastOne is set.
void PlenumBox::BuildOuterPoints(bool atLeastOne)
{
    const double c = collarLength > 1 ? collarLength : 1;
    double s = spigotLength;
    if (atLeastOne && !(s > 1))
        s = 1;
    const int32_t large[4] = {3, 2, 1, 0};
    for (int32_t i = 0; i < 4; ++i) {
        collarEnd[i] = Corner(large[i]) - Point3D(c, 0, 0);
        spigotEnd[i] = Corner(large[i] + 4) + Point3D(s, 0, 0);
    }
}

void PlenumBox::BuildHoles()
{
    ClearHoles();
    const int32_t n = OutletCount();
    for (int32_t i = 0; i < n; ++i) {
        ResolvedEnd end;
        ResolveEndSizes(endLayout, end, i, 3);
        HoleRecord record;
        record.width = end.width;
        record.depth = end.depth;
        record.cornerRadius = end.radius;
        record.x = end.offset1;
        record.y = end.offset2;
        record.turn = end.extraDim;
        int32_t face = int32_t(GetOptionValue(OptionFirstOutlet + 3 * i));
        // A stored face outside 0 to 4 falls back to the small face, which keeps later table
        // lookups by face in range.
        if (face < 0 || face > 4)
            face = 0;
        HoleOnFlat* hole = new (std::nothrow) HoleOnFlat(this, record, face, 0, end.extraDim);
        if (hole)
            holes.InsertAt(hole, -1);
    }
}

// The order matters: the tolerance comes before the offset resolvers, the eight body corners
// before BuildOuterPoints, and the collar ends before the lip points. Resetting cornerCount first
// makes the corner list refill from index 0.
void PlenumBox::Calculate(int32_t)
{
    cornerCount = 0;
    ClearHoles();
    axisDown = Point3D(0, 0, -1);
    axisAcross = Point3D(0, 1, 0);
    axisAlong = Point3D(1, 0, 0);
    tolerance = GetLengthTolerance();
    EnsureSetUp();
    ApplyVariantRules(IsKnockDown());
    width = GetDimValue(DimWidth);
    depth = GetDimValue(DimDepth);
    bodyLength = GetDimValue(DimLength);
    smallWidth = GetDimValue(DimSmallWidth);
    smallDepth = GetDimValue(DimSmallDepth);
    collarLength = GetDimValue(DimCollar);
    spigotLength = GetDimValue(DimSpigot);
    lipHeight = GetDimValue(DimLip);
    hasLip = lipHeight > tolerance;
    zSideCollarAllowance = GetOptionValue(OptionZAllowance);
    collarConnector = int32_t(GetOptionValue(OptionCollarConnector));
    seamedCollarEdges = int32_t(GetOptionValue(OptionSeamedCollar));
    smallOffsetAcross = ResolveSmallOffsetAcross();
    smallOffsetDown = ResolveSmallOffsetDown();
    // The length normally covers collar, body and spigot: 100 with a collar of 50 and no spigot
    // leaves a body of 50. A length shorter than collar plus spigot is taken as the body alone.
    if (!(bodyLength < collarLength + spigotLength))
        bodyLength = bodyLength - collarLength - spigotLength;
    // A small face without width carries no spigot; its length has already been taken off the body
    // above.
    if (smallWidth == 0)
        spigotLength = 0;

    const double w = width, d = depth, sw = smallWidth, sd = smallDepth;
    largeFaceCentre = Point3D(collarLength, 0, 0);
    // Both faces number their corners alike: 0 is -y +z, 1 is +y +z, 2 is -y -z and 3 is +y -z.
    // The small face adds 4, so corner i joins corner i + 4.
    const Point3D a0(collarLength, -w / 2, d / 2);
    const Point3D a1 = a0 + Point3D(0, w, 0), a2 = a0 + Point3D(0, 0, -d),
                  a3 = a2 + Point3D(0, w, 0);
    smallFaceCentre = Point3D(collarLength + bodyLength, smallOffsetAcross, -smallOffsetDown);
    const Point3D b0 = smallFaceCentre + Point3D(0, -sw / 2, sd / 2);
    const Point3D b1 = b0 + Point3D(0, sw, 0), b2 = b0 + Point3D(0, 0, -sd),
                  b3 = b2 + Point3D(0, sw, 0);
    for (const Point3D& p : {a0, a1, a2, a3, b0, b1, b2, b3})
        corners[cornerCount++] = p;
    // Each slant is measured between the midpoints of a side's two end edges, which gives its
    // length along the slope rather than along x.
    slantPlusZ = PbMid(a0, a1).DistanceTo(PbMid(b0, b1));
    slantMinusZ = PbMid(a2, a3).DistanceTo(PbMid(b2, b3));
    slantPlusY = PbMid(a1, a3).DistanceTo(PbMid(b1, b3));
    slantMinusY = PbMid(a0, a2).DistanceTo(PbMid(b0, b2));
    smallSpan = PbMid(b0, b2).DistanceTo(PbMid(b1, b3));

    BuildOuterPoints(!IsKnockDown());
    // Counting down undoes the reversed order, so corners 8 to 11 lie behind 0 to 3 and corners 12
    // to 15 lie beyond 4 to 7.
    for (int32_t i = 3; i >= 0; --i)
        corners[cornerCount++] = collarEnd[i];
    for (int32_t i = 3; i >= 0; --i)
        corners[cornerCount++] = spigotEnd[i];
    const Point3D lift(0, 0, lipHeight);
    const Point3D c16 = a2 + lift, c17 = a3 + lift, c19 = a0 - lift, c20 = a1 - lift;
    const Point3D c21 = Corner(10) + lift, c22 = Corner(11) + lift, c23 = Corner(8) - lift,
                  c24 = Corner(9) - lift;
    // c17 is entered twice to fill index 18, which keeps c19 to c24 at the indices in their names.
    // Build3D relies on those positions.
    for (const Point3D& p : {c16, c17, c17, c19, c20, c21, c22, c23, c24})
        corners[cornerCount++] = p;
    corners[cornerCount++] = c17 - Point3D(50, 0, 0);
    corners[cornerCount++] = c19 - Point3D(50, 0, 0);
    const Point3D lips[8] = {c16, c17, c19, c20, c21, c22, c23, c24};
    for (int32_t i = 0; i < 8; ++i)
        lipCorners[i] = lips[i];

    BuildHoles();
    notchAngleA = GetOptionValue(OptionNotchAngleA);
    notchAngleB = GetOptionValue(OptionNotchAngleB);
    notchSizeA = GetOptionValue(OptionNotchSizeA);
    notchSizeB = GetOptionValue(OptionNotchSizeB);
    ownNotches = int32_t(GetOptionValue(OptionOwnNotches));
    squareSpigotNotch = int32_t(GetOptionValue(OptionSquareSpigotNotch));
    // ChoiceBase stands for automatic, so it must be replaced before the value is used as a size
    // or an angle.
    if (notchSizeA == PatternOption::ChoiceBase)
        notchSizeA = GetSeamAllowanceBySide(1, 0);
    if (notchSizeB == PatternOption::ChoiceBase)
        notchSizeB = GetSeamAllowanceBySide(1, 1);
    if (notchAngleA == PatternOption::ChoiceBase)
        notchAngleA = GetNotchAngle(0);
    if (notchAngleB == PatternOption::ChoiceBase)
        notchAngleB = GetNotchAngle(0);
    seamCutAngle = 90 - notchAngleB / 2;
    // The free opening is the depth less a lip at top and bottom: 200 with lips of 20 leaves 160.
    // It is written back to its dim and then sets the size of end 1, never below 0.
    const double opening = depth - 2 * lipHeight;
    GetDimValue(DimOpening) = opening > 0 ? opening : 0;
    SetEndDims(1, DimWidth, DimOpening);
}

// Returns the index of the first dim that fails, or -1 when all pass. Number 1136 may have a small
// width outside the range, such as the 0 that Calculate handles.
int32_t PlenumBox::CheckDims(int32_t)
{
    Calculate(0);
    const double unit = GetUnitScale();
    const double max = GetMaxDimValue();
    for (int32_t i = 0; i <= 4; ++i)
        if (!IsDimInRange(i, unit, max) && !(number == 1136 && i == DimSmallWidth))
            return i;
    if (!IsDimInRange(DimCollar, 0, max))
        return DimCollar;
    if (!IsDimInRange(DimSpigot, 0, max))
        return DimSpigot;
    int32_t answer = -1;
    const double l = GetDimValue(DimLength), c = GetDimValue(DimCollar),
                 s = GetDimValue(DimSpigot);
    // A length equal to collar plus spigot would leave a body of no length. A clearly shorter one
    // passes, because Calculate reads it as the body's own length.
    if (std::fabs(l - (c + s)) <= unit / 25)
        answer = DimLength;
    // The lips may not close the opening, nor a negative lip open it wider.
    if (answer == -1 && !IsDimInRange(DimLip, 0, GetDimValue(DimDepth) / 2))
        answer = DimLip;
    return answer;
}

void PlenumBox::AddOutletOptions(int32_t outlet, int32_t face)
{
    const int32_t* list = number == 1136 ? kPbFaces1136 : number == 1138 ? kPbFaces1138
                                                                           : kPbFaces926;
    AddEndOptions(endLayout, outlet, -1, 1, 2, 0, 0, list, face, -1, 0, -1, -1);
}

void PlenumBox::AddOutlet(int32_t face)
{
    EnsureSetUp();
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, 0);
    // The count before the increase is also the zero-based index of the new outlet. At MaxOutlets
    // the call returns without adding anything.
    const int32_t c = OutletCount();
    if (c >= MaxOutlets)
        return;
    endGroupCounts.At(0) = c + 1;
    AddEndDims(endLayout, c, 0x20F, 90, 0.5);
    AddOutletOptions(c, face);
    AddNumberedConnector(endLayout, c, 0, 2);
    AddNumberedSeam(endLayout, c, 0);
    AssignDimLetters(false);
}
