/*
 * Declares the dims and options of a rectangular-to-round transition and leaves the geometry to a
 * RectSqrToRndElement that it owns. Calculate discards the old element and builds a new one from
 * the current parameters, after EnsureSetUp. CopyGeometryFrom carries an element's results into
 * the members that the loss, area and offset methods read. Since those methods, CheckDims, Develop
 * and Build3D recalculate, an element pointer fetched earlier does not outlive them.
 * SetUpParameters lifts stored parameters to the current version and adapts them to the pattern
 * number.
 */
#include "patterns/recttransitions/RectSqrRnd.h"

#include "database/losses/LossCoefficients.h"
#include "item/ItemStruct.h"

#include <algorithm>
#include <cmath>

#include "core/VokMath.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/surface/RectSqrToRndElement.h"

namespace {

// Choice lists end with -1, and a select option stores the position in its list, so reordering
// entries would change the meaning of stored values.
const int32_t kSqrRndPieceChoices[] = {991, 992, 990, 2337, -1};
const int32_t kSqrRndYesNo[] = {65, 66, -1};
const int32_t kSqrRndNoYes[] = {66, 65, -1};
const int32_t kSqrRndSizing[] = {113, 114, 115, -1};

} // namespace

// Number 0 leaves the object without dims and options, and SetUpParameters does nothing while that
// is so.
RectSqrRnd::RectSqrRnd(int32_t patternNumber)
    : element(nullptr), rectWidth(0), rectDepth(0), length(0), diameter(0), radius(0),
      rectExtension(0), roundExtension(0), offsetWidth1(0), offsetWidth2(0), offsetDepth1(0),
      offsetDepth2(0), slopeAngle(0), pieceCount(2), segmentCount(1), extensionInLength(0)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
}

RectSqrRnd::~RectSqrRnd()
{
    ReleaseElement();
}

// Clearing the pointer lets the destructor and Calculate both call this, whether or not an element
// exists.
void RectSqrRnd::ReleaseElement()
{
    delete element;
    element = nullptr;
}

// Null until Calculate has run. The pattern keeps ownership, and the next Calculate deletes what
// was returned.
Pattern* RectSqrRnd::GetMainElement()
{
    return element;
}

// Declares the version 1 set, dims 0 to 8 and options 0 to 13. SetUpParameters then takes a new
// object through the same upgrades as a stored one.
void RectSqrRnd::DeclareParameters()
{
    struct DimRow
    {
        int32_t caption;
        double value;
        int32_t unit;
    };
    const DimRow dimRows[] = {{50, 600, 1}, {1, 400, 1}, {76, 250, 1}, {120, 600, 1},
                              {3, 60, 0},   {212, 200, 1}, {213, 200, 1}, {119, 50, 1},
                              {77, 50, 1}};
    // The third column is a flag: row 4, the angle of 60, has 0 and so gets no length unit.
    for (int32_t i = 0; i < 9; ++i)
        AddDim(new PatternDim(i, dimRows[i].value, dimRows[i].caption,
                              dimRows[i].unit ? PatternDim::UnitLength : PatternDim::UnitNone),
               0);
    AddOption(new PatternSelectOption(0, 0, 99, kSqrRndPieceChoices), 0);
    AddOption(new PatternIntegerOption(1, 1, 1, 6, 983), 0);
    AddOption(new PatternSelectOption(2, 0, 984, kSqrRndYesNo), 0);
    AddOption(new PatternIntegerOption(3, 0, 0, 20, 985), 0);
    AddOption(new PatternRealOption(4, 0, -50, 50, 986), 0);
    AddOption(new PatternRealOption(5, 0, -50, 50, 987), 0);
    AddOption(new PatternSelectOption(6, 0, 112, kSqrRndSizing), 0);
    AddOption(new PatternIntegerOption(7, 0, -1, 60, 988), 0);
    AddOption(new PatternIntegerOption(8, 0, -1, 60, 989), 0);
    const int32_t oldChoices[] = {38, 991, 993, 994, 995, 996, 997, -1};
    AddOption(new PatternSelectOption(9, 0, 998, oldChoices), 0);
    AddOption(new PatternRealOption(10, -1, -1, 1000, 999), 0);
    AddOption(new PatternRealOption(11, -1, -1, 1000, 1000), 0);
    AddOption(new PatternSelectOption(12, 0, 1001, kSqrRndNoYes), 0);
    AddOption(new PatternSelectOption(13, 0, 1002, kSqrRndYesNo), 0);
    if (number != 28)
        SetDimFixedValue(DimRectAngle, 90);
    paramVersion = 1;
}

// Blocks that test paramVersion run once per object and append parameters, so their order fixes
// the indexes; the code between them runs on each call and adapts the set to the number.
void RectSqrRnd::SetUpParameters()
{
    // An empty object read from a stream has its parameters already.
    if (GetDimCount() == 0)
        return;
    const bool slopeNumber = number == 8 || number == 29 || number == 34 || number == 254;
    extensionInLength = 0;
    if (number != 324) {
        const int32_t widthChoices[] = {1123, 1124, 837, -1};
        const int32_t depthChoices[] = {1121, 1122, 837, -1};
        SetDimChoices(DimOffsetWidth, widthChoices, false);
        SetDimChoices(DimOffsetDepth, depthChoices, false);
    }
    // Code 1000002 stands for position 2 in a choice list, here text 837 in both lists set just
    // above.
    if (number == 29) {
        SetDimFixedValue(DimOffsetWidth, 1000002);
        SetDimFixedValue(DimOffsetDepth, 1000002);
    }
    if (GetOptionValue(OptionSegments) == 0)
        GetOptionValue(OptionSegments) = 1;
    // Options 0, 1 and 6 of the first set stay open. The others are fixed but not removed, so the
    // options added below keep their indexes.
    for (int32_t i : {2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13})
        FixOption(i, true);
    SetDimCaption(DimRectExtension, 1047);
    SetDimCaption(DimRoundExtension, 1380);
    if (paramVersion < 2) {
        const int32_t seams[] = {50, 1, 2215, 2214, -1};
        AddOption(new PatternSelectOption(OptionSeamPosition, 0, 98, seams), 0);
        paramVersion = 2;
    }
    // The new seam choice is appended as position 4, and number 34 takes it as its value during
    // this upgrade.
    if (paramVersion < 3) {
        const int32_t seams[] = {50, 1, 2215, 2214, 160, -1};
        SetOptionChoices(OptionSeamPosition, seams, false);
        if (number == 34)
            GetOptionValue(OptionSeamPosition) = 4;
        paramVersion = 3;
    }
    if (paramVersion < 4) {
        const int32_t modes[] = {171, 2406, 38, -1};
        AddOption(new PatternSelectOption(OptionMode, 0, 2407, modes), 0);
        paramVersion = 4;
    }
    if (paramVersion < 5) {
        AddOption(new PatternRealOption(OptionPercent, 1000000, 20, 500, 3216), 0);
        paramVersion = 5;
    }
    SetDimCaption(DimRectAngle, 3389);
    if (paramVersion < 6) {
        AddDim(new PatternDim(DimRoundAngle, number == 324 ? 60 : 0, 3390), 0);
        AddDim(new PatternDim(DimRotation, number == 324 ? 30 : 0, 3118), 0);
        AddDim(new PatternDim(DimRise, 200, 6), 0);
        paramVersion = 6;
    }
    if (number != 28 && number != 324)
        SetDimFixedValue(DimRoundAngle, 0);
    // Number 324 works from a rise and a rotation instead of a length, which is why CheckDims
    // blames DimRise for it when the sloping part has no length.
    if (number != 324) {
        SetDimNotUsed(DimRotation, true);
        SetDimNotUsed(DimRise, true);
    } else {
        SetDimNotUsed(DimLength, true);
    }
    if (paramVersion < 7) {
        SetOptionChoices(OptionPieces, kSqrRndPieceChoices, false);
        paramVersion = 7;
    }
    if (paramVersion < 8) {
        AddDim(new PatternDim(DimCornerRadius, 0, 1385), 0);
        paramVersion = 8;
    }
    if (paramVersion < 9) {
        AddDim(new PatternDim(DimSlope, 15, 4035), 0);
        const int32_t slope[] = {120, 3, -1};
        AddOption(new PatternSelectOption(OptionSlopeInput, 0, 42, slope), 0);
        paramVersion = 9;
    }
    if (!slopeNumber) {
        SetDimNotUsed(DimSlope, true);
        FixOption(OptionSlopeInput, true);
    }
    if (paramVersion < 10) {
        const int32_t width[] = {3314, 3315, 3316, 3317, -1};
        const int32_t depth[] = {3318, 3319, 3320, 3321, -1};
        AddOption(new PatternSelectOption(OptionWidthConvention, 0, 212, width), 0);
        AddOption(new PatternSelectOption(OptionDepthConvention, 0, 213, depth), 0);
        paramVersion = 10;
    }
    SetDimSingleChoice(DimRoundExtension, false);
    // Calculate passes this flag to the element's constructor, so it has to be settled here first.
    if (number == 254)
        extensionInLength = 1;
    if (paramVersion < 11) {
        AddOption(new PatternIntegerOption(OptionFirstRunEnd, 1, 1, 2, 4606), 0);
        AddOption(new PatternIntegerOption(OptionSecondRunEnd, 2, 1, 2, 4607), 0);
        paramVersion = 11;
    }
    if (paramVersion < 12) {
        // The start value of 180 lets through slopes up to 180 in CheckDims.
        AddOption(new PatternRealOption(OptionSlopeLimit, 180, 0, 180, 4847), 0);
        paramVersion = 12;
    }
    if (!slopeNumber)
        FixOption(OptionSlopeLimit, true);
    if (paramVersion < 13) {
        const int32_t notch[] = {1148, 553, -1};
        AddOption(new PatternSelectOption(OptionCornerNotch, 0, 999, notch), 0);
        paramVersion = 13;
    }
    if (paramVersion < 14) {
        const int32_t model[] = {65, 7635, 7585, -1};
        AddOption(new PatternSelectOption(OptionExtensionModel, 0, 7634, model), 0);
        paramVersion = 14;
    }
    if (paramVersion < 15) {
        AddOption(new PatternSelectOption(OptionCentreLine, 0, 7787, kSqrRndYesNo), 0);
        paramVersion = 15;
    }
    if (number != 8) {
        FixOption(OptionExtensionModel, true);
        FixOption(OptionCentreLine, true);
    }
    if (paramVersion < 16) {
        AddOption(new PatternSelectOption(OptionFlag26, 0, 8318, kSqrRndYesNo), 0);
        paramVersion = 16;
    }
    if (paramVersion < 17) {
        AddOption(new PatternSelectOption(OptionFlag27, 0, 8605, kSqrRndYesNo), 0);
        paramVersion = 17;
    }
    if (number != 34)
        FixOption(OptionFlag27, true);
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    // Versions 17 and 18 both enter here, as there is no separate step for 18. The start value
    // 1000000 is the first relief choice, which Calculate turns into a length of 0.
    if (paramVersion < 19) {
        AddOption(new PatternRealOption(OptionReliefLength, 1000000, 0, 2147483647.0, 6004), 0);
        AddOption(new PatternRealOption(OptionReliefPercent, 50, 0, 100, 3483), 0);
        const int32_t relief[] = {38, 1047, -1};
        SetOptionChoices(OptionReliefLength, relief, false);
        paramVersion = 19;
    }
    if (paramVersion < 21) {
        AddOption(new PatternSelectOption(OptionPairedSeams, 0, 9797, kSqrRndYesNo), 0);
        paramVersion = 21;
    }
}

void RectSqrRnd::ApplyDimSettings()
{
    ApplyFixedSizeSetting(DimDiameter);
}

void RectSqrRnd::SetUpConnectors()
{
    AddConnector(DimWidth, DimDepth, 1, -1, nullptr, 1);
    // The round end passes its diameter for both sizes.
    AddConnector(DimDiameter, DimDiameter, 2, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
    AddSeam(0, 1, nullptr, -1);
}

// The option counts from 1 and callers get a count from 0, so the start value 1 gives 0.
int32_t RectSqrRnd::GetFirstRunEnd()
{
    EnsureSetUp();
    return int32_t(GetOptionValue(OptionFirstRunEnd)) - 1;
}

int32_t RectSqrRnd::GetSecondRunEnd()
{
    EnsureSetUp();
    return int32_t(GetOptionValue(OptionSecondRunEnd)) - 1;
}

double RectSqrRnd::GetLength()
{
    return GetDimValue(DimLength);
}

int32_t RectSqrRnd::GetEndCode(int32_t)
{
    return 3;
}

// An offset that is missing, not an input or locked comes back as -1. The result is true if at
// least one of the two can be used.
bool RectSqrRnd::GetOffsetDims(int32_t* first, int32_t* second)
{
    auto usable = [this](int32_t i) {
        return i < GetDimCount() && IsDimInput(i) && !IsDimLocked(i) ? i : -1;
    };
    *first = usable(DimOffsetWidth);
    *second = usable(DimOffsetDepth);
    return *first >= 0 || *second >= 0;
}

const char16_t* RectSqrRnd::GetShortName()
{
    return number == 254 ? u"UR" : u"";
}

// Plain sizes come straight from the dims. The offsets may hold a choice code instead of a length,
// so codes 5 and 6 run Calculate and return the worked-out offset with its sign turned.
double RectSqrRnd::GetSize(int32_t code)
{
    switch (code) {
    case 1: return GetDimValue(DimDepth);
    case 2: return GetDimValue(DimWidth);
    case 4: return GetDimValue(DimDiameter);
    case 5: Calculate(0); return -offsetWidth1;
    case 6: Calculate(0); return -offsetDepth2;
    case 8: return GetDimValue(DimRectExtension);
    case 9: return GetDimValue(DimLength);
    case 10: return GetDimValue(DimRoundExtension);
    default: return 0;
    }
}

// Works from the calculated sizes, with the rectangular area first and the round one second.
// Without an owning item the flow kind is 0.
double RectSqrRnd::GetPressureLoss(VokText& code, double)
{
    Calculate(0);
    code = VokText();
    ItemStruct* owner = GetItem();
    VokText working;
    const double loss = GetSquareToRoundLoss(working, rectWidth * rectDepth,
                                             MathPi * diameter * diameter / 4, slopeAngle,
                                             owner ? owner->flowKind : 0);
    code = working;
    return loss;
}

// Girth of the larger end times a slanted length, for 450 and 451; other numbers give 0. Sizes 600
// by 400 against a diameter of 600 use 2000, since the round girth is about 1885.
double RectSqrRnd::GetArea()
{
    if (number != 450 && number != 451)
        return 0;
    const double w = GetSize(2), d = GetSize(1), round = GetSize(4), l = GetSize(9);
    const double g = GetSize(5), h = GetSize(6);
    const double girth = w + d >= MathPi * round / 2 ? 2 * (w + d) : MathPi * round;
    // Compares by magnitude but returns the signed value.
    auto larger = [](double a, double b) { return std::fabs(a) > std::fabs(b) ? a : b; };
    double s = 0;
    // Number 450 slants by the larger offset, while 451 also looks at the opposite side. With
    // length 250, no offsets, width 600, depth 400 and diameter 400, 450 takes 250, but 451 sees
    // 200 on the far side and takes about 320.
    if (number == 450)
        s = std::hypot(l, larger(g, h));
    else
        s = std::max(std::hypot(l, larger(g, w - round + g)), std::hypot(l, larger(h, d - round + h)));
    return ApplyMinimumAreaByCode(girth * s, number - 400);
}

// These codes differ from those of GetSize: width is 1 here and 2 there. A choice code in a dim
// other than the offsets gives 0.
double RectSqrRnd::GetSize2(int32_t code)
{
    int32_t i;
    switch (code) {
    case 1: i = DimWidth; break;
    case 4: i = DimDepth; break;
    case 6: i = DimDiameter; break;
    case 7: i = DimOffsetWidth; break;
    case 8: i = DimOffsetDepth; break;
    case 10: i = DimLength; break;
    default: return 0;
    }
    const double v = GetDimValue(i);
    if (v < PatternDim::ChoiceBase)
        return v;
    // A choice code: the offset as it works out.
    Calculate(0);
    if (i == DimOffsetWidth)
        return -offsetWidth1;
    if (i == DimOffsetDepth)
        return -offsetDepth2;
    return 0;
}

// Widens the larger girth times the run by half and returns at least 1000000. Sizes 600 by 400,
// diameter 600, length 250 and no offsets give 750000, so the floor applies.
double RectSqrRnd::GetArea2()
{
    const double w = GetSize2(1), d = GetSize2(4), round = GetSize2(6);
    const double run = GetSize2(10) + GetSize2(7) + GetSize2(8);
    return std::max(1000000.0, run * std::max(2 * (d + w), MathPi * round) * 1.5);
}

double RectSqrRnd::GetMeasuredArea(int32_t part)
{
    if (part > 0)
        return 0;
    Calculate(0);
    // A negative offset lengthens the run by its size. Length 250, round extension 50 and a
    // smallest width offset of -100 make 400; positive offsets add nothing.
    double run = roundExtension + length;
    const double w = std::min(offsetWidth1, offsetWidth2), d = std::min(offsetDepth1, offsetDepth2);
    if (w < 0)
        run -= w;
    if (d < 0)
        run -= d;
    return ApplyMinimumArea(2 * (rectWidth + rectDepth) * run);
}

// A null pointer or another kind of pattern fails the cast and leaves the members unchanged.
void RectSqrRnd::CopyGeometryFrom(Pattern* other, int32_t)
{
    RectSqrToRndElement* e = dynamic_cast<RectSqrToRndElement*>(other);
    if (!e)
        return;
    rectWidth = e->Width;
    rectDepth = e->Depth;
    length = e->Length;
    diameter = e->Diameter;
    radius = e->Radius;
    rectExtension = e->RectNeck;
    roundExtension = e->RoundNeck;
    offsetWidth1 = e->OffsetX;
    offsetWidth2 = e->OffsetX2;
    offsetDepth1 = e->OffsetY;
    offsetDepth2 = e->OffsetY2;
    // The angle comes from the element if its length-or-angle option is in use. Otherwise it is
    // worked out from the largest offset, regardless of sign, over the sloping length: offsets of
    // 100 and -200 with length 250 and extension 50 compare 200 with 200.
    const double m = std::max(std::max(std::fabs(e->OffsetX), std::fabs(e->OffsetX2)),
                              std::max(std::fabs(e->OffsetY), std::fabs(e->OffsetY2)));
    slopeAngle = e->LengthOrAngleOption >= 0 && IsOptionUsed(e->LengthOrAngleOption)
                     ? e->TaperAngle : AngleOf(m, e->Length - e->RectNeck, false, 0.01);
    pieceCount = e->Pieces;
    segmentCount = e->Strips;
}

void RectSqrRnd::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    ReleaseElement();
    EnsureSetUp();
    element = new RectSqrToRndElement(this, 1, 2, 1, 2, extensionInLength);
    // The element finds its dims and options through these indexes, so they must be set before it
    // calculates.
    element->SetDimIndexes(DimWidth, DimDepth, DimDiameter, DimLength, DimRectAngle,
                           DimOffsetWidth, DimOffsetDepth, DimRectExtension, DimRoundExtension,
                           DimCornerRadius, DimRoundAngle, DimRotation, DimRise, DimSlope);
    element->SetOptionIndexes(OptionPieces, OptionSegments, OptionRoundSizing,
                              OptionSeamPosition, OptionMode, OptionPercent, OptionSlopeInput,
                              OptionWidthConvention, OptionDepthConvention, OptionFirstRunEnd,
                              OptionSecondRunEnd, OptionSlopeLimit, OptionCornerNotch);
    element->Calculate(1, 0);
    // The rectangular end sits at the origin. Place fills in roundCentre, and Build3D uses both
    // points.
    rectCentre = Point3D();
    element->Place(rectCentre, &roundCentre, 0, 0);
    element->JoinSeams = GetOptionValue(OptionFlag26) == 1;
    const double relief = GetOptionValue(OptionReliefLength);
    // The first two codes are list choices, no relief and the length of the rectangular extension;
    // other values are lengths as entered.
    element->ReliefLength = relief == 1000000 ? 0 : relief == 1000001 ? rectExtension : relief;
    element->ReliefFraction = GetOptionValue(OptionReliefPercent) / 100;
    if (GetOptionValue(OptionPairedSeams) == 1 && pieceCount == 2)
        element->SetSnapToRound(1);
    const bool corner = GetOptionValue(OptionSeamPosition) == 0 &&
                        GetOptionValue(OptionPieces) == 0 &&
                        GetOptionValue(OptionSegments) == 1;
    // This writes to the stored option, so a calculation can change the parameters of number 34.
    if (number == 34 && !corner)
        GetOptionValue(OptionFlag27) = 0;
}

// Returns the index of the first dim at fault, -2 if the fault belongs to no single dim and -1 if
// nothing is wrong. The ranges are tested before Calculate, so the geometry is not worked out from
// sizes already refused.
int32_t RectSqrRnd::CheckDims(int32_t)
{
    EnsureSetUp();
    const double unit = GetUnitScale();
    for (int32_t i : {DimWidth, DimDepth, DimDiameter, DimLength})
        if (!IsDimInRange(i, unit, GetMaxDimValue()))
            return i;
    for (int32_t i : {DimRectExtension, DimRoundExtension})
        if (!IsDimInRange(i, 0, GetMaxDimValue()))
            return i;
    // A tilt of the rectangular end that lays it along the axis has no
    // projected width to develop.
    if (IsDimUsed(DimRectAngle) && !IsDimInRange(DimRectAngle, 1, 179))
        return DimRectAngle;
    if (IsDimUsed(DimRoundAngle) && !IsDimInRange(DimRoundAngle, -89, 89))
        return DimRoundAngle;
    Calculate(0);
    if (IsOptionUsed(OptionSlopeLimit) && slopeAngle > GetOptionValue(OptionSlopeLimit))
        return -2;
    // The sloping part must have a length of its own beyond the
    // rectangular extension, and the geometry must come out finite.
    if (!element || !(element->Length - element->RectNeck > 0))
        return number == 324 ? DimRise : DimLength;
    // A slope angle that is not a number would pass the limit test above, because comparisons with
    // it are false; it is caught here.
    for (double v : {element->OffsetX, element->OffsetY, element->RoundCentreY,
                     element->RoundCentreZ, element->Length, slopeAngle})
        if (!std::isfinite(v))
            return -2;
    return -1;
}

void RectSqrRnd::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (!element)
        return;
    element->Develop(nullptr, nullptr);
}

void RectSqrRnd::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!element || !model)
        return;
    // Must be set before the element builds the model.
    element->EndStyle3D = int32_t(GetOptionValue(OptionExtensionModel));
    element->Build3D(model, rectCentre, &roundCentre, 0, 0, 0, 1, nullptr);
    // Only declared ends carry a marker.
    while (model->EndMarkers().Count() > endCodes.Count())
        model->EndMarkers().RemoveAt(model->EndMarkers().Count() - 1, true);
    element->TurnQuarters(model, &roundCentre, 1);
    // Three pieces make the line: between the two end centres, then outwards along Y by the
    // extension at either end.
    if (GetOptionValue(OptionCentreLine) == 1) {
        model->AddLine(rectCentre, roundCentre, 63, 0x4000);
        model->AddLine(rectCentre, rectCentre.MinusY(rectExtension), 63, 0x4000);
        model->AddLine(roundCentre, roundCentre.PlusY(roundExtension), 63, 0x4000);
    }
}

// The diameter used to pick the division is the calculated one, so Calculate has to run first.
double RectSqrRnd::TransitionSurfaceArea()
{
    Calculate(0);
    return element ? element->SurfaceArea(GetNSCForDiameter(diameter)) : 0;
}
