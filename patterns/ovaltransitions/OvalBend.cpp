// The oval segmented bend's parameters, their set-up over the stored
// versions, its calculation and its dim check.
#include "patterns/ovaltransitions/OvalBend.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "item/ConnDef.h"
#include "patterns/elements/OvalSplitter.h"
#include "patterns/elements/SegBendSplitters.h"
#include "patterns/elements/SegmentBend.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/ovals/OvalEnds.h"

namespace {

// Turns the stored dims and options into one oval segment bend element, with its splitters and
// heel branch, and checks the sizes. Calculate is the hub: it deletes what an earlier call made,
// makes sure the parameters are set up, works out radius and extensions, and rebuilds the element.
// The checks, the centre line length and the surface all call it first, so a pointer to the
// element or a splitter must not be kept across those calls. A null element means that the sizes
// make no bend, and callers have to test for it.
constexpr double kObPi = 3.14159265358979323846;
constexpr int32_t kObLength = PatternDim::UnitLength;
constexpr int32_t kObAngle = PatternDim::UnitNone;
// Stands in a dim or option value for "choice taken, no number entered"; compare with it before
// using such a value in arithmetic.
constexpr double kObChoice = PatternDim::ChoiceBase;

double ObTan(double degrees)
{
    return std::tan(degrees * kObPi / 180);
}

} // namespace

OvalBend::OvalBend(int32_t patternNumber)
{
    splitters.SetOwns(true);
    // Number 0 leaves the object without parameters, to be filled by reading; HasParameters stays
    // false until then, and Calculate makes no element.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareConstructorParameters();
    paramVersion = 1;
    // Number 365 starts with the two default cross sizes exchanged, 400 by 600 instead of 600 by
    // 400.
    if (number == 365) {
        const double w = GetDimValue(0);
        GetDimValue(0) = GetDimValue(1);
        GetDimValue(1) = w;
    }
}

OvalBend::~OvalBend()
{
    ClearElements();
}

// Each pointer is reset after its delete, because Calculate may return before making new ones and
// the destructor runs this again.
void OvalBend::ClearElements()
{
    delete element;
    element = nullptr;
    splitters.DeleteAll(true);
    delete segmented;
    segmented = nullptr;
    delete heelBranch;
    heelBranch = nullptr;
}

// True in just one of the two passes of a double-walled item, so that the splitters are not made
// twice. When the dims are taken on the outside, the second pass is the inner skin; otherwise the
// first is. A single skin counts as inner.
bool OvalBend::IsInnerSkinPass() const
{
    if (!IsItemDoubleWalled())
        return true;
    return IsDimSideOutside() ? secondSkinPass != 0 : secondSkinPass == 0;
}

// Reads the settings into the fields before any early return, so they are current even when no
// splitter is made. It needs the new element, and the options as SetUpSplitterOptions left them.
void OvalBend::MakeSplitters()
{
    const double m = GetOptionValue(10);
    splitterCount = std::isfinite(m) ? std::max(0, std::min(100, int32_t(m))) : 0;
    splitterDistance = GetOptionValue(11);
    splitterShape = GetOptionValue(12);
    splitterShapeKind = GetOptionValue(13) == 1;
    segmentedSplitters = GetOptionValue(14) == 1;
    if (!HasSplitterOptions() || !IsInnerSkinPass() || !element || splitterCount == 0)
        return;
    if (segmentedSplitters) {
        segmented = new (std::nothrow)
            SegBendSplitters(this, element, splitterCount, splitterShape, splitterShapeKind);
        return;
    }
    // Without an entered distance the vane stands at a quarter of the width: 150 for a width of
    // 600. The cap below would then be 300.
    double s = splitterDistance;
    if (s == kObChoice || !std::isfinite(s))
        s = width / 4;
    // Beyond half the width from the middle joint a vane leaves the bend
    // (the throat radius and the width would allow far more).
    if (s > width / 2)
        s = width / 2;
    splitterDistance = s;
    if (!(s > 0))
        return;
    // Each pair goes in as first half, then second half, at indexes 2j and 2j + 1; PlaceSplitters
    // and DevelopSplitters rely on that order. For a 90 degree bend the halves get the angles 135,
    // 90 and 45, 90. A failed allocation leaves a null entry, which the users of the array skip.
    for (int32_t j = 0; j < splitterCount; ++j) {
        splitters.InsertAt(new (std::nothrow) OvalSplitter(this, width / 2, depth / 2, s, 90,
                                                           angle / 2 + 90, angle, 0),
                           -1);
        splitters.InsertAt(new (std::nothrow) OvalSplitter(this, width / 2, depth / 2, s,
                                                           90 - angle / 2, 90, angle, 0),
                           -1);
    }
}

Pattern* OvalBend::GetMainElement()
{
    return element;
}

// Declares the parameter set of version 1: six dims and six options. Later ones are added by
// SetUpParameters, so that old and new objects pass through the same steps. The choice lists end
// with -1.
void OvalBend::DeclareConstructorParameters()
{
    static const int32_t ends[] = {113, 114, 115, -1}, seams[] = {1694, 1695, 1190, 160, -1},
                         yesNo[] = {65, 66, -1};
    AddDim(new (std::nothrow) PatternDim(0, 600, 2346, kObLength), 0);
    AddDim(new (std::nothrow) PatternDim(1, 400, 2347, kObLength), 0);
    AddDim(new (std::nothrow) PatternDim(2, 200, 6, kObLength), 0);
    AddDim(new (std::nothrow) PatternDim(3, 90, 3, kObAngle), 0);
    AddDim(new (std::nothrow) PatternDim(4, 50, 5, kObLength), 0);
    AddDim(new (std::nothrow) PatternDim(5, 50, 4, kObLength), 0);
    AddOption(new (std::nothrow) PatternIntegerOption(0, 4, MinGores, MaxGores, 78), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 0, 112, ends), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 98, seams), 0);
    AddOption(new (std::nothrow) PatternSelectOption(3, 0, 100, yesNo), 0);
    AddOption(new (std::nothrow) PatternIntegerOption(4, 0, 0, 20, 2304), 0);
    AddOption(new (std::nothrow) PatternIntegerOption(5, 0, 0, 20, 2305), 0);
}

// Brings the parameters from any stored version up to the current one. Each version block raises
// paramVersion and appends its dims and options; the code between the blocks runs on every set-up
// and fixes, hides or captions them for the pattern number. The order of the blocks must stay,
// since parameters are addressed by index, and a new one belongs in a new block after the last.
void OvalBend::SetUpParameters()
{
    // An object read without its parameters has nothing to set up.
    if (GetDimCount() < 6 || GetOptionCount() < 6)
        return;
    static const int32_t yesNo[] = {65, 66, -1}, pieces[] = {990, 991, 992, -1},
                         references[] = {65, 839, 838, 1190, -1}, radii[] = {50, 1503, -1},
                         shapes[] = {588, 4235, -1}, kinds[] = {2339, 1810, -1},
                         square[] = {142, -1};
    // Appends only when the next free index is i, so a parameter that is already there is not
    // added again and a gap is never filled with the wrong one.
    auto addDim = [&](int32_t i, double value, int32_t caption, int32_t unit, int32_t group) {
        if (GetDimCount() == i)
            AddDim(new (std::nothrow) PatternDim(i, value, caption, unit, PatternDim::Input, group),
                   group);
    };
    // Takes ownership of the option: one that doesn't fit at index i is deleted here instead of
    // leaking.
    auto addOption = [&](int32_t i, PatternOption* option) {
        if (GetOptionCount() == i && option)
            AddOption(option, 0);
        else
            delete option;
    };
    // Width and depth stored in each other's places.
    if (GetDim(0)->position == 1) {
        const double w = GetDimValue(0);
        GetDimValue(0) = GetDimValue(1);
        GetDimValue(1) = w;
        GetDim(0)->position = 0;
        GetDim(1)->position = 1;
    }
    if (IsFourPiece()) {
        FixOption(3, true);
    }
    if (paramVersion < 2) {
        paramVersion = 2;
        addOption(6, new (std::nothrow) PatternSelectOption(6, 0, 99, pieces));
    }
    if (paramVersion < 3) {
        paramVersion = 3;
        addDim(6, 100, number == 365 ? 1118 : 1088, kObLength, 0);
        addDim(7, 0, 1047, kObLength, 0);
    }
    // Stops here if the additions did not arrive, as the lines below address dims up to 7 and
    // options up to 6.
    if (GetDimCount() < 8 || GetOptionCount() < 7)
        return;
    SetDimCaption(7, 8301);
    if (number == 365) {
        // Number 365 is held to three gores and 90 degrees; the heel calculation with its fixed
        // 22.5 degrees depends on both.
        GetOptionValue(0) = 3;
        HideOption(0, PatternOption::KindPlain);
        SetDimFixedValue(3, 90);
        SetDimCaption(0, 2347);
        SetDimCaption(1, 2346);
    } else {
        SetDimNotUsed(6, true);
        SetDimNotUsed(7, true);
        SetDimCaption(0, 50);
        SetDimCaption(1, 1);
    }
    if (paramVersion < 4) {
        paramVersion = 4;
        addOption(7, new (std::nothrow) PatternIntegerOption(7, 0, 0, 90, 108));
    }
    if (paramVersion < 5) {
        paramVersion = 5;
        addDim(8, 400, 3645, kObLength, 0);
        addDim(9, 400, 3644, kObLength, 0);
        addOption(8, new (std::nothrow) PatternSelectOption(8, 0, 4840, references));
        addOption(9, new (std::nothrow) PatternSelectOption(9, 0, 4458, yesNo));
    }
    if (paramVersion < 6) {
        paramVersion = 6;
        addDim(10, 25, 1385, kObLength, 0);
    }
    if (GetDimCount() < 11 || GetOptionCount() < 10)
        return;
    if (IsFourPiece()) {
        FixOption(2, true);
        FixOption(3, true);
        FixOption(6, true);
    }
    // OptionsChanged compares against this value, so the first change of reference after a set-up
    // is converted as if from reference 3.
    previousReference = 3;
    SetDimSingleChoice(4, false);
    SetDimSingleChoice(5, false);
    SetDimChoices(2, radii, false);
    if (number != 976) {
        SetDimNotUsed(10, true);
        SetDimFixedValue(10, -1);
    }
    if (paramVersion < 7) {
        paramVersion = 7;
        addOption(10, new (std::nothrow) PatternIntegerOption(10, 0, 0, 100, 68));
        if (GetOptionCount() == 11) {
            addOption(11, new (std::nothrow) PatternRealOption(11, 0, 0, 2147483647.0, 7266,
                                                               kObLength));
            SetOptionSingleChoice(11, false);
            // The option is created with 0 and then switched to the choice, which MakeSplitters
            // turns into a quarter of the width.
            GetOptionValue(11) = kObChoice;
        }
        addOption(12, new (std::nothrow) PatternRealOption(12, 0, -100, 100, 4801));
    }
    if (paramVersion < 8) {
        paramVersion = 8;
        addDim(11, 0, 4446, kObLength, 0);
        addDim(12, 0, 4445, kObLength, 0);
        if (GetDimCount() == 13) {
            addDim(13, 0, number == 365 ? 1119 : 1088, kObLength, 2);
            SetDimChoices(13, square, false);
            GetDimValue(13) = kObChoice;
        }
        if (GetDimCount() == 14) {
            addDim(14, 0, 1090, kObLength, 0);
            SetDimSingleChoice(14, false);
            GetDimValue(14) = kObChoice;
        }
    }
    if (GetDimCount() < 15 || GetOptionCount() < 13)
        return;
    if (number != 365) {
        SetDimFixed(11, false);
        SetDimFixed(12, false);
        SetDimFixed(13, false);
    }
    SetDimFixed(14, false);
    if (paramVersion < 9) {
        paramVersion = 9;
        addOption(13, new (std::nothrow) PatternSelectOption(13, 0, 1126, yesNo));
    }
    if (paramVersion < 10) {
        paramVersion = 10;
        // Option 13 changes its meaning in version 10, so its old yes or no has to be read before
        // the value is overwritten. A stored 1 moves to the new option 15, while option 13
        // restarts at 0 with the new choices.
        const double developBranch = GetOptionCount() > 13 ? GetOptionValue(13) : 0;
        if (PatternOption* option = GetOption(13)) {
            option->captionTextId = 7478;
            option->SetChoices(shapes);
            option->value = 0;
        }
        addOption(14, new (std::nothrow) PatternSelectOption(14, 0, 7478, kinds));
        addOption(15, new (std::nothrow) PatternSelectOption(15, developBranch, 1126, yesNo));
    }
    if (GetOptionCount() < 16)
        return;
    if (number != 365)
        FixOption(15, true);
    if (PatternOption* option = GetOption(13))
        option->captionTextId = 9525;
    if (paramVersion < 11) {
        paramVersion = 11;
        addDim(15, 0, 120, kObLength, 0);
    }
    if (paramVersion < 12) {
        paramVersion = 12;
        addDim(16, 0, 3644, kObLength, 0);
        addDim(17, 0, 3645, kObLength, 0);
    }
    if (paramVersion < 13) {
        paramVersion = 13;
        addOption(16, new (std::nothrow) PatternSelectOption(16, 0, 107, yesNo));
        if (number != 107)
            FixOption(16, true);
    }
    if (paramVersion < 14) {
        paramVersion = 14;
        addOption(17, new (std::nothrow) PatternRealOption(17, 0, 0, 1000000, 7));
        if (GetOptionCount() > 17 && GetOptionValue(17) == 0)
            FixOption(17, true);
    }
    if (!HasParameters())
        return;
    if (number == 365) {
        SetDimCaption(0, 50);
        SetDimCaption(1, 1);
        SetDimCaption(6, 1118);
        SetDimCaption(13, 1119);
        GetDim(6)->group = 0;
        GetDim(13)->group = 0;
    }
    // Changes the order of the list, not the indexes: dim 13 is shown next to dim 6, while the
    // code goes on addressing both by number.
    static const int32_t order[] = {0, 1, 2, 3, 4, 5, 6, 13, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17,
                                    Pattern::ListEnd};
    SetDimOrder(order, false);
}

// The first connector is the joint between gores, the next two are ends 2 and 3. Calculate looks
// up the joint as item connector 0, so it has to stay first.
void OvalBend::SetUpConnectors()
{
    AddConnectorRole3(0, 1, 3, -1, nullptr);
    AddConnector(0, 1, 3, -1, nullptr, 1);
    AddConnector(0, 1, 3, -1, nullptr, 1);
    AddSeam(0, 0, nullptr, -1);
    AddSeam(0, 0, nullptr, -1);
}

int32_t OvalBend::GetCategory2()
{
    return number == 976 ? 0x8000 : 8;
}

// Refuses the list while the parameter set is incomplete, before any value is changed.
bool OvalBend::SetFromValueList(const double* values)
{
    if (!HasParameters())
        return false;
    SetDimFromList(1, 0, values);
    SetDimFromList(2, 1, values);
    SetDimFromList(4, 2, values);
    SetDimFromList(5, 3, values);
    SetDimFromList(17, 4, values);
    SetDimFromList(18, 5, values);
    SetOptionFromList(1, 0, values);
    EnsureSetUp();
    return true;
}

// The codes match the dims that set each end's length: 5 and 4 are the extensions, 9 and 8 the
// tangent lengths that replace them as input when a tangent reference is chosen.
int32_t OvalBend::GetEndCode(int32_t end)
{
    const bool tangents = HasParameters() && GetOptionValue(8) != 0;
    if (end == 0)
        return tangents ? 9 : 5;
    if (end == 1)
        return tangents ? 8 : 4;
    return Pattern::GetEndCode(end);
}

double OvalBend::GetAngle()
{
    return HasParameters() ? GetDimValue(3) : 0;
}

// Measures the arc alone, without the extensions: a centre radius of 500 over 90 degrees gives
// about 785.4. Sizes that make no element give 0.
double OvalBend::GetCentreLineLength()
{
    Calculate(0);
    if (!element)
        return 0;
    return element->centreRadius * kObPi * element->angle / 180;
}

void OvalBend::AdjustSizesForThickness()
{
    for (int32_t i : {0, 1, 6, 13})
        AdjustDimByDoubleThickness(i, false);
}

void OvalBend::AddConnectorAllowances()
{
    AddConnectorAllowance(4, 0);
    AddConnectorAllowance(5, 0);
}

// Converts both tangent lengths when the user picks another reference, so that the bend keeps its
// size. Reference 1 measures along the heel, 2 along the throat and 3 along the centre line. With
// width 600 and 90 degrees, k is 600: going from 3 to 1 adds 300, which Calculate takes off again.
bool OvalBend::OptionsChanged()
{
    if (!HasParameters())
        return true;
    const int32_t t = int32_t(GetOptionValue(8)), p = previousReference;
    // Reference 0 leaves previousReference alone, so the lengths are still converted correctly
    // when tangents are switched off and later on again with another reference.
    if (t != p && t != 0) {
        const double k = ObTan(GetDimValue(3) / 2) * GetDimValue(0);
        double shift = 0;
        if (t == 1)
            shift = p == 2 ? k : p == 3 ? k / 2 : 0;
        else if (t == 2)
            shift = p == 1 ? -k : p == 3 ? -k / 2 : 0;
        else if (t == 3)
            shift = p == 1 ? -k / 2 : p == 2 ? k / 2 : 0;
        if (std::isfinite(shift)) {
            GetDimValue(8) += shift;
            GetDimValue(9) += shift;
        }
        previousReference = t;
    }
    return true;
}

// Works on the throat side, where a gore is shortest; CheckDims uses it for the least length of an
// end gore. Gives 0 without an element.
double OvalBend::HalfGoreTangent() const
{
    if (!element)
        return 0;
    return radius * ObTan(element->halfGoreAngle);
}

// Runs after the gore count and angle are known and before MakeSplitters reads the options. Plain
// vanes can be chosen only for two gores at 90 degrees; every other bend has option 14 forced to
// 1, the segmented kind. Option 13 is offered with segmented splitters and otherwise set to 1.
void OvalBend::SetUpSplitterOptions()
{
    if (!HasSplitterOptions()) {
        HideOptions(10, 14);
        return;
    }
    ShowOptions(10, 14);
    if (goreCount == 2 && angle == 90) {
        ShowOption(14, PatternOption::KindPlain);
    } else {
        HideOption(14, PatternOption::KindPlain);
        GetOptionValue(14) = 1;
    }
    if (GetOptionValue(14) != 0) {
        ShowOption(13, PatternOption::KindPlain);
    } else {
        HideOption(13, PatternOption::KindPlain);
        GetOptionValue(13) = 1;
    }
}

void OvalBend::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    ClearElements();
    EnsureSetUp();
    origin = Point3D(0, 0, 0);
    if (!HasParameters())
        return;
    width = GetDimValue(0);
    depth = GetDimValue(1);
    radius = GetDimValue(2);
    angle = GetDimValue(3);
    extension2 = GetEndSize(4, 2, 0, 0);
    extension3 = GetEndSize(5, 3, 0, 0);
    tangentReference = int32_t(GetOptionValue(8));
    includeExtensions = int32_t(GetOptionValue(9));
    surplus2 = surplus3 = 0;
    // With a tangent reference the lengths are the input and the radius is the result, so dim 2
    // becomes display only. The lengths are first brought to the centre line, then freed of the
    // extensions if they include them.
    if (tangentReference != 0) {
        MakeDimInput(8, false);
        MakeDimInput(9, false);
        SetDimDisplay(2);
        double t2 = GetDimValue(8), t3 = GetDimValue(9);
        const double k = ObTan(angle / 2) * width / 2;
        if (tangentReference == 1) {
            t2 -= k;
            t3 -= k;
        } else if (tangentReference == 2) {
            t2 += k;
            t3 += k;
        }
        if (includeExtensions) {
            t2 -= extension2;
            t3 -= extension3;
        }
        // The shorter tangent decides the radius and the excess of the longer one becomes straight
        // extension. Width 600, 90 degrees, reference 3, extensions of 50 included and lengths of
        // 500 and 400 leave 450 and 350: surplus2 is 100, extension2 grows to 150 and the radius
        // is 350 - 300 = 50.
        if (t3 > t2)
            surplus3 = t3 - t2;
        else if (t3 < t2)
            surplus2 = t2 - t3;
        extension2 += surplus2;
        extension3 += surplus3;
        t3 -= surplus3;
        radius = t3 / ObTan(angle / 2) - width / 2;
        GetDimValue(2) = radius;
    } else {
        SetDimFixed(8, false);
        SetDimFixed(9, false);
        SetDimInput(2);
    }
    // Stands between the two ways of finding the radius: a change made to the width here reaches
    // the radius choices below, but not the radius already derived from tangents.
    AdjustEndPairForConnector(width, depth, 0, 1, OvalCommonConnectorEnd(*this, 2, 3), 0);
    if (tangentReference == 0) {
        int32_t c = 0;
        const int32_t choice = GetDimChoice(2);
        if (choice == 0) {
            radius = width;
            c = 2;
        } else if (choice == 1) {
            radius = width / 2;
            c = 1;
        } else {
            radius = GetDimValue(2);
        }
        // The count c makes up for a width that already differs by two skin thicknesses. If the
        // first skin is 600 wide and the second 650, with a thickness of 25, choice 0 starts at
        // 650 and loses 3 x 25, leaving 575: one thickness less than the first skin's 600, with
        // the same centre radius of 900.
        if (IsSecondSkinOfDoubleWall()) {
            c += 1;
            radius -= c * GetSkinThickness();
        }
        if (choice >= 0)
            SetDimResolvedValue(2, radius);
    }
    // A stored gore count beyond the option's range still makes a bend.
    const double gores = GetOptionValue(0);
    goreCount = std::isfinite(gores) ? std::max(MinGores, std::min(MaxGores, int32_t(gores)))
                                     : 4;
    // Each of the goreCount - 1 joints has two edges, so four gores give 6.
    if (ConnDef* joint = GetItemConnector(0, 0))
        joint->perEnd = 2 * goreCount - 2;
    if (number == 365) {
        const int32_t shape = width != depth ? 3 : 2;
        for (int32_t end = 1; end <= 3; ++end)
            SetEndShape(end, shape, 0);
        HideOption(6, PatternOption::KindPlain);
        GetOptionValue(6) = 0;
    }
    const double v = IsOptionUsed(17) && GetOptionValue(17) != 0 ? GetOptionValue(17) : -1;
    // Sizes no bend can have make no element: nothing is developed or built.
    const bool sized = width > 0 && depth > 0 && radius >= 0 && angle > 0 && angle <= 180 &&
                       std::isfinite(width + depth + radius + extension2 + extension3);
    if (sized)
        element = new (std::nothrow)
            OvalSegmentBend(this, width, depth, width, depth, radius, angle, extension2,
                            extension3, 0, goreCount, IsFourPiece() && width != depth ? 1 : 0,
                            GetDimValue(10), v);
    if (element) {
        element->keepCentres = 1;
        if (HasSplitterOptions())
            element->keepJoints = 1;
    }
    // The options have to be settled before the splitters are made from them.
    SetUpSplitterOptions();
    MakeSplitters();

    // The heel branch place (the three-gore bend).
    branchWidth = GetDimValue(6);
    // For three gores at 90 degrees the half gore angle is 22.5. heelTerm and HalfGoreTangent
    // together are half the length of the middle gore at the heel, so branchBase is what remains
    // of the centre radius: width 600 and radius 200 give 500 - 248.5 - 82.8, about 168.6.
    heelTerm = ObTan(22.5) * width;
    branchBase = width / 2 + radius - heelTerm - HalfGoreTangent();
    branchHeight = branchBase;
    if (IsDoubleWall() && secondSkinPass)
        branchHeight += std::fabs(GetSkinThickness());
    branchAlong = GetDimValue(11);
    branchAcross = GetDimValue(12);
    // Without a size of its own the branch is as deep as it is wide. Other numbers get depth 0
    // below, which CheckDims takes as "no branch".
    branchDepth = GetDimValue(13) == kObChoice || GetDimValue(13) == 0 ? branchWidth
                                                                       : GetDimValue(13);
    if (number != 365)
        branchDepth = 0;
    else
        branchHeight += branchAlong;
    if (GetDimValue(14) != kObChoice)
        GetDimValue(14) = branchHeight;
    SetHeelPoints();
    MakeHeelBranch();

    for (int32_t i = 15; i <= 17; ++i)
        SetDimFixed(i, false);
    SetDimFixedValue(7, 0);
    // Values read from a file stay within their options' ranges.
    auto bounded = [this](int32_t option, int32_t low, int32_t high) {
        const double v = GetOptionValue(option);
        return std::isfinite(v) ? std::max(low, std::min(high, int32_t(v))) : low;
    };
    seamCode = bounded(2, 0, 3);
    option7Value = bounded(7, 0, 90);
    const double pieces = GetOptionValue(6);
    // Options 0, 1 and 2 stand for one, two and four pieces; the sum gives 3 for the last, which
    // is raised to 4.
    pieceCount = std::isfinite(pieces) ? std::max(1, std::min(4, int32_t(pieces) + 1)) : 1;
    if (pieceCount == 3)
        pieceCount = 4;
    separateGores = GetOptionValue(3) == 1 ? 1 : 0;
    groupFirst = bounded(4, 0, MaxGores);
    groupLast = bounded(5, 0, MaxGores);
}

// Returns the index of the first bad dim, -1 when all is well, or -2 when there are no parameters
// or no element. The plain ranges are tested before Calculate, the derived sizes after it.
int32_t OvalBend::CheckDims(int32_t)
{
    EnsureSetUp();
    if (!HasParameters())
        return -2;
    const double s = GetUnitScale(), m = GetMaxDimValue();
    const double smaller = std::min(GetDimValue(0), GetDimValue(1));
    if (!IsDimInRange(0, s / 5, m))
        return 0;
    if (!IsDimInRange(1, s / 5, m))
        return 1;
    if (!IsDimInRange(3, 1, 180))
        return 3;
    if (!IsDimInRange(10, -1, smaller / 2 - s / 25))
        return 10;
    Calculate(0);
    // A throat radius below nothing turns the gores inside out; from
    // tangents it means they are too short for the bend.
    if (!(radius >= 0) || !std::isfinite(radius))
        return tangentReference != 0 ? (surplus3 > 0 ? 8 : 9) : 2;
    if (!element)
        return -2;
    const double t0 = HalfGoreTangent();
    if (!std::isfinite(t0))
        return 3;
    // The throat side of an end gore together with its extension must keep a minimum length; with
    // a throat radius of 0 the extension has to supply all of it.
    if (extension2 + t0 < s / 25)
        return 4;
    if (extension3 + t0 < s / 25)
        return 5;
    if (number != 365 || branchWidth == 0 || branchDepth == 0)
        return -1;
    // The branch stands on the flat of the heel.
    if (branchWidth > element->flatDepth1)
        return 6;
    // Keeps the branch within the depth of the duct: depth 400 and a branch depth of 100 allow 150
    // to either side.
    if (std::fabs(branchAcross) > depth / 2 - branchDepth / 2)
        return 12;
    if (GetDimValue(13) != kObChoice && GetDimValue(13) > GetDimValue(1))
        return 13;
    return CheckHeelBranch();
}

double OvalBend::SurfaceArea()
{
    // The heel branch's hole is cut once, or twice across a seam edge.
    if (number == 365)
        Develop();
    Calculate(0);
    if (!element || element->Gores() < 2)
        return 0;
    // The girth of a section with corner radius r: width 600, depth 200 and r 100 give 628.3 + 800
    // + 0, about 1428.3.
    const double r = element->sideRadius1, g =
        2 * kObPi * r + 2 * (width - 2 * r) + 2 * (depth - 2 * r);
    const double step = element->centreRadius * ObTan(element->halfGoreAngle);
    // An end gore counts one step and a middle gore two, so four gores make six. The mitred edges
    // even out around the section, which lets the centre line stand for the whole girth.
    double area = g * (2 * (element->Gores() - 1) * step + extension2 + extension3);
    // Sets the vanes' arc offsets, which have to be in place before their surface is asked for.
    PlaceSplitters(nullptr);
    if (segmented) {
        BuildJointsForSplitters();
        area += segmented->SurfaceArea();
    }
    for (int32_t i = 0; i < splitters.Count(); ++i)
        if (OvalSplitter* splitter = splitters.At(i))
            area += splitter->SurfaceArea();
    return area + HeelBranchSurface();
}
