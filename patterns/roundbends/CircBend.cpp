/*
 * Turns the stored dims and options of a round segmented bend into a CircSegmentBend element, and
 * checks, adjusts and measures the result. The pattern number decides which parameters are in use
 * and how the radius is read. Calculate is the hub: it reads the parameters into members, lets
 * SizeByDistances rewrite the radius and extensions, builds the element, then settles the
 * splitters and develop settings. The checks, lengths, losses, volume and area run it first and
 * read the members and element it leaves. The parameters must be declared and set up before any of
 * this, and the element can be null afterwards.
 */
#include "patterns/roundbends/CircBend.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

#include "database/losses/LossCoefficients.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/elements/SegmentBend.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

constexpr double kCbPi = 3.14159265358979323846;
// The largest int32 value, serving as the upper limit where a dim or option is in effect
// unbounded.
constexpr double kCbMax = 2147483647.0;
constexpr int32_t kCbLength = PatternDim::UnitLength;
constexpr int32_t kCbNone = PatternDim::UnitNone;

bool CbIsOneOf(int32_t n, std::initializer_list<int32_t> list)
{
    for (int32_t v : list)
        if (v == n)
            return true;
    return false;
}

// Takes degrees, as the dims and the element hold their angles; a right angle gives a huge but
// finite number, not infinity.
double CbTan(double degrees)
{
    return std::tan(degrees * kCbPi / 180);
}

// A whole number held to [low, high]; not a number gives low.
int32_t CbWhole(double value, int32_t low, int32_t high)
{
    if (!std::isfinite(value))
        return low;
    // The limits are applied while the value is still a double, because converting one outside the
    // int32 range is undefined. With limits 0 and 99, 1e12 gives 99 and 4.9 gives 4.
    return int32_t(std::max(double(low), std::min(double(high), value)));
}

// One option's defaults. The position of a row is the index of its option, and the kind picks the
// option class in DeclareParameters; a select row ignores minimum and maximum.
struct CbOptionRow
{
    char kind;   // 'I' integer, 'R' real, 'S' select
    double value, minimum, maximum;
    int32_t caption;
    int32_t choices[5];   // select texts, or the one choice of a real; -1 ends
};

// Options 0-47 as a new bend holds them.
const CbOptionRow kCbOptions[] = {
    {'I', 4, 2, 100, 78, {-1}},
    {'R', 0, 0, 360, 98, {-1}},
    {'I', 1, 1, 10, 99, {-1}},
    {'S', 0, 0, 0, 100, {65, 66, 8218, 8219, -1}},
    {'I', 0, 0, 10, 101, {-1}},
    {'I', -1, -1, 40, 102, {-1}},
    {'S', 0, 0, 0, 112, {113, 114, 115, -1}},
    {'R', 0, 0, 100, 105, {-1}},
    {'I', 30, 0, 90, 106, {-1}},
    {'S', 0, 0, 0, 107, {65, 66, -1}},
    {'I', 0, 0, 179, 108, {-1}},
    {'R', 0, 0, 100, 109, {-1}},
    {'I', 4, 0, 99, 110, {-1}},
    {'I', 1, 1, 99, 111, {-1}},
    {'I', 0, 0, 20, 2304, {-1}},
    {'I', 0, 0, 20, 2305, {-1}},
    {'S', 0, 0, 0, 2407, {171, 2406, 38, 5577, -1}},
    {'S', 0, 0, 0, 104, {113, 114, 115, -1}},
    {'R', 0, 0, 10, 3673, {-1}},
    {'R', 1000000, 0, 50, 4268, {1604, -1}},
    {'R', 0, 0, 10, 4609, {-1}},
    {'S', 0, 0, 0, 4802, {65, 66, -1}},
    {'S', 0, 0, 0, 4840, {65, 66, 4458, -1}},
    {'S', 0, 0, 0, 5103, {66, 65, -1}},
    {'S', 0, 0, 0, 7164, {65, 66, -1}},
    {'S', 0, 0, 0, 7241, {65, 66, -1}},
    {'I', 0, 0, 100, 68, {-1}},
    {'R', 1000000, 0, kCbMax, 7266, {553, -1}},
    {'R', 0, -100, 100, 4801, {-1}},
    {'S', 0, 0, 0, 9525, {588, 4235, -1}},
    {'S', 0, 0, 0, 7478, {2339, 1810, -1}},
    {'S', 0, 0, 0, 7374, {65, 66, -1}},
    {'R', 3, 0, kCbMax, 7563, {-1}},
    {'R', 5, 0, kCbMax, 3680, {-1}},
    {'I', 7, 0, 100, 7564, {-1}},
    {'R', 75, 30, 90, 3681, {-1}},
    {'R', 15, 1, kCbMax, 7565, {-1}},
    {'R', 3, 0, kCbMax, 7563, {-1}},
    {'R', 5, 0, kCbMax, 3680, {-1}},
    {'I', 2, 0, 100, 7564, {-1}},
    {'R', 75, 30, 90, 3681, {-1}},
    {'R', 15, 1, kCbMax, 7565, {-1}},
    {'S', 0, 0, 0, 7793, {65, 66, -1}},
    {'S', 1, 0, 0, 7991, {7992, 3644, 7993, -1}},
    {'S', 0, 0, 0, 4606, {991, 1125, -1}},
    {'S', 1, 0, 0, 4607, {991, 1125, -1}},
    {'S', 0, 0, 0, 5302, {8937, 8938, -1}},
    {'S', 0, 0, 0, 8679, {65, 66, -1}},
};
// Taken from the table, so a new row is also appended to older bends by DeclareParameters. Rows
// can only be added at the end: inserting one would shift the index of each stored option after
// it.
constexpr int32_t kCbOptionCount = int32_t(sizeof kCbOptions / sizeof kCbOptions[0]);
// Must match the rows of dims in DeclareParameters; too many rows fail to compile, while too few
// would leave dims of zeros.
constexpr int32_t kCbDimCount = 13;

} // namespace

// For these numbers dim 1 is the radius to the centre line whatever the item says, so Calculate
// takes half the diameter off it to get the throat radius.
bool CircBend::IsCentreLineNumber() const
{
    return CbIsOneOf(number, {97, 142, 2097});
}

// These numbers may have a radius of 0; Calculate then gives the element a throat of 1e-7, and
// CheckDims drops the usual lower limit.
bool CircBend::IsPipeworkNumber() const
{
    return CbIsOneOf(number, {523, 2523, 3523});
}

// Numbers that already measure to the centre line have no other form to convert to.
bool CircBend::CanUseCentreLineDims() const
{
    return !IsCentreLineNumber();
}

// The item's own setting, separate from the number; a bend without an item measures to the throat.
bool CircBend::UsesCentreLineConvention() const
{
    return item && item->GetFixCentreLine() != 0;
}

CircBend::CircBend(int32_t patternNumber)
{
    // Number 0 leaves the bend without parameters, a state that SetUpParameters accepts and
    // Calculate answers with no element.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
}

CircBend::~CircBend()
{
    delete mainElement;
}

// Hands out the element as it stands, without calculating. The bend keeps ownership, and the next
// Calculate deletes it, so the pointer must not be held across one.
Pattern* CircBend::GetMainElement()
{
    return mainElement;
}

// Serves both new and older bends: the counts already present tell where to start, so a new bend
// gets the full tables and a complete one gains nothing.
void CircBend::DeclareParameters()
{
    const bool cl = IsCentreLineNumber();
    const bool own96 = cl || number == 231;
    struct DimRow
    {
        double value;
        int32_t caption, unit;
    };
    // Row order is the dim index. Calculate reads 0 as the first diameter, 1 as the radius, 2 as
    // the angle, 3 and 4 as the extensions and 5 as the second diameter; SizeByDistances reads 8
    // and 9.
    const DimRow dims[kCbDimCount] = {
        {400, own96 ? 96 : 76, kCbLength}, {cl ? 400.0 : 200.0, cl ? 116 : 6, kCbLength},
        {number == 1163 ? 60.0 : 90.0, 3, kCbNone}, {50, 5, kCbLength}, {50, 4, kCbLength},
        {200, 97, kCbLength}, {0, 967, kCbLength}, {0, 1047, kCbLength},
        {400, 3645, kCbLength}, {400, 3644, kCbLength}, {20, 7990, kCbLength},
        {500, 7994, kCbLength}, {0, 5302, kCbLength},
    };
    // Each parameter step appended its dims and options in index order: an
    // older bend gains the ones it lacks, at their defaults.
    const int32_t haveDims = GetDimCount(), haveOptions = GetOptionCount();
    // Read before anything is added or reset, since option 29 may be set to 0 below while option
    // 31 takes over its earlier value.
    const double oldOption29 = haveOptions > 29 ? GetOptionValue(29) : 1;
    for (int32_t i = haveDims; i < kCbDimCount; ++i)
        AddDim(new (std::nothrow) PatternDim(i, dims[i].value, dims[i].caption, dims[i].unit), 0);
    for (int32_t i = haveOptions; i < kCbOptionCount; ++i) {
        const CbOptionRow& r = kCbOptions[i];
        double value = r.value;
        if (i == 0 && number == 1163)
            value = 3;
        // A bend that already had option 29 passes its value on; otherwise 2097 starts at 1 and
        // the other numbers at 0.
        if (i == 31)
            value = haveOptions > 29 ? oldOption29 : number == 2097 ? 1 : 0;
        PatternOption* option = nullptr;
        if (r.kind == 'S')
            option = new (std::nothrow) PatternSelectOption(i, value, r.caption, r.choices);
        else if (r.kind == 'I')
            option = new (std::nothrow)
                PatternIntegerOption(i, value, r.minimum, r.maximum, r.caption, kCbNone);
        else
            option = new (std::nothrow)
                PatternRealOption(i, value, r.minimum, r.maximum, r.caption, kCbNone);
        // Options 32-36 and 37-41 repeat the same five captions, and the last argument, 1 or 2,
        // sets the two runs apart.
        AddOption(option, i >= 32 && i <= 36 ? 1 : i >= 37 && i <= 41 ? 2 : 0);
    }
    // The step that remade option 29 set it to 0; the end geometry step
    // starts a 1163 at 60 degrees in three gores.
    if (haveOptions > 29 && haveOptions <= 30)
        GetOptionValue(29) = 0;
    // A count above 0 limits this to older bends; a new 1163 has already taken 60 and 3 from the
    // rows above.
    if (haveDims > 0 && haveDims <= 10 && number == 1163) {
        GetDimValue(2) = 60;
        GetOptionValue(0) = 3;
    }
    paramVersion = CurrentVersion;
}

void CircBend::SetUpParameters()
{
    // A bend read from a stream without its parameters has nothing to set up.
    if (GetDimCount() == 0)
        return;
    // Tops up an older bend first, because the code below addresses options up to 47 and dims up
    // to 12.
    if (GetDimCount() < kCbDimCount || GetOptionCount() < kCbOptionCount)
        DeclareParameters();
    const int32_t n = number;
    const bool cl = IsCentreLineNumber(), pw = IsPipeworkNumber();
    if (GetOptionValue(2) == 0)
        GetOptionValue(2) = 1;
    for (int32_t i : {4, 5, 7, 8})
        FixOption(i, true);
    // Options by the numbers that use them; out of use means fixed at 0.
    auto use = [this](int32_t i, bool used) {
        // A used option is left as it is: passing true does not release one that was fixed
        // earlier.
        if (!used)
            FixOption(i, true);
    };
    use(1, !pw && n != 2097);
    use(2, !pw && n != 2097);
    use(3, !cl && !pw && n != 83 && n != 1141);
    use(9, !cl && !pw);
    use(10, !cl && !pw);
    for (int32_t i : {11, 12, 13})
        use(i, n == 83);
    use(14, !cl && !pw);
    use(15, !cl && !pw);
    use(16, !pw && n != 2097);
    use(17, CbIsOneOf(n, {97, 142, 231}));
    use(18, !cl && !pw && n != 231);
    use(19, !pw && n != 2097);
    use(20, pw || n == 2097);
    use(23, !cl);
    for (int32_t i = 29; i <= 30; ++i)
        use(i, n == 61);
    use(31, n == 2097);
    for (int32_t i = 32; i <= 41; ++i)
        use(i, n == 1141);
    use(42, n == 2523);
    use(43, n == 1163);
    use(44, n == 2523);
    use(45, n == 2523);
    use(47, n == 523);
    if (n != 61)
        for (int32_t i : {26, 27, 28})
            HideOptions(i, i);
    if (n == 1141)
        for (int32_t i : {9, 14, 15})
            HideOptions(i, i);
    if (n != 231)
        SetDimNotUsed(7, true);
    // Where dim 5 is not used, Calculate gives the second end the first diameter.
    if (!cl && n != 231)
        SetDimNotUsed(5, true);
    // Held at 0 instead of marked unused, because Calculate passes dim 6 to the element for each
    // number.
    if (n != 142)
        SetDimFixedValue(6, 0);
    // Whether dim 10 is in use is what Calculate and CheckDims test to put the end geometry of
    // 1163 in place of the second extension.
    if (n != 1163) {
        SetDimNotUsed(10, true);
        SetDimNotUsed(11, true);
    }
    if (cl) {
        SetDimCaption(1, 116);
        SetOptionCaption(6, 103);
    }
    if (cl || n == 231) {
        SetDimCaption(0, 96);
        SetOptionCaption(6, 103);
    }
    const int32_t order[] = {0, 2, 3, 5, 6, 1, 4, ListEnd};
    SetDimPositions(order);
    if (!cl) {
        const int32_t radiusChoices[] = {1810, 161, -1};
        SetDimChoices(1, radiusChoices, false);
    }
    if (pw || n == 2097)
        if (PatternRealOption* gores = dynamic_cast<PatternRealOption*>(GetOption(0)))
            gores->SetMinimum(2);
    SetDimSingleChoice(3, false);
    SetDimSingleChoice(4, false);
    // The notch size's choice keeps the setup's; the splitter offset's is D2/4.
    static const int32_t notchChoice[] = {1604, -1};
    if (PatternOption* notch = GetOption(19))
        notch->SetValueList(notchChoice, false, 0, false);
    SetOptionSingleChoice(27, false);
    // Dims 8, 9 and 12 start closed: SizeByDistances opens 8 and 9 when option 22 is set, and
    // Calculate opens 12 when the volume is shown.
    SetDimFixed(8, true);
    SetDimFixed(9, true);
    SetDimFixed(12, true);
}

void CircBend::SetUpConnectors()
{
    AddConnectorRole3(0, 0, 2, -1, nullptr);
    AddConnector(0, 0, 2, -1, u"#1", 1);
    // The second connector follows dim 5 for the same numbers that keep that dim in use above, and
    // dim 0 for the rest; the two lists must stay in step.
    const int32_t second = CbIsOneOf(number, {97, 142, 231, 2097}) ? 5 : 0;
    AddConnector(second, second, 2, -1, u"#2", 1);
    AddSeam(0, 1, nullptr, -1);
    if (number == 1163)
        AddSeam(0, 1, nullptr, -1);
}

// The values are bits: 83 gives 4 | 2048 = 2052, while 2097 gives 256.
int32_t CircBend::GetCategory()
{
    int32_t category = number > 2000 ? 256 : 4;
    if (number == 83)
        category |= 2048;
    return category;
}

// Kind 10 also matters inside Calculate, where a radius given as a choice is then based on the
// stored diameter, not on the one adjusted for the connector.
int32_t CircBend::GetItemKind()
{
    if (number == 2097 || number == 2523)
        return 10;
    if (number == 523 || number == 3523)
        return 9;
    return 1;
}

// Differs from GetCategory for 3523 alone, which has 256 there and 512 here.
int32_t CircBend::GetCategory2()
{
    return number == 3523 ? 512 : GetCategory();
}

double CircBend::GetMatchTolerance()
{
    return IsOptionUsed(20) ? GetOptionValue(20) : 0;
}

// For 2523 the select index 0 or 1 becomes end 1 or 2. The default of option 45 is 1, giving end 2
// as for the other numbers; option 44 defaults to 0, giving end 1 in GetFirstRunEnd.
int32_t CircBend::GetSecondRunEnd()
{
    return number == 2523 ? int32_t(GetOptionValue(45)) + 1 : 2;
}

int32_t CircBend::GetFirstRunEnd()
{
    return number == 2523 ? int32_t(GetOptionValue(44)) + 1 : 1;
}

// Sizing by distances, option 22 above 0, gives the first two ends different codes; further ends
// go to the base class.
int32_t CircBend::GetEndCode(int32_t end)
{
    if (end == 0)
        return GetOptionValue(22) > 0 ? 9 : 4;
    if (end == 1)
        return GetOptionValue(22) > 0 ? 8 : 3;
    return Pattern::GetEndCode(end);
}

// The bend has a single offset, dim 6, reported as the second one, so the first is always -1.
// Either pointer may be null.
bool CircBend::GetOffsetDims(int32_t* first, int32_t* second)
{
    if (first)
        *first = -1;
    const bool given = GetDim(6) && IsDimInput(6) && !IsDimLocked(6);
    if (second)
        *second = given ? 6 : -1;
    return given;
}

// Between ends 0 and 1, roles 0 and 1 set the diameter, 2 the angle and 4 the radius. A refusal by
// one of these is returned as it is; other roles and ends go to the base class.
bool CircBend::SetSizeByRole(int32_t role, double value, int32_t a, int32_t b)
{
    if (a == 0 && b == 1 && role >= 0) {
        if (role == 0 || role == 1)
            return SetInputDimValue(0, value) != 0;
        if (role == 2)
            return SetInputDimValue(2, value) != 0;
        if (role == 4)
            return SetInputDimValue(1, value) != 0;
    }
    return Pattern::SetSizeByRole(role, value, a, b);
}

void CircBend::EditOptions(Window*)
{
    // Steps (24, 25) through (0,0), (0,1), (1,0), (1,1).
    const int32_t state = (GetOptionValue(24) != 0 ? 2 : 0) + (GetOptionValue(25) != 0 ? 1 : 0);
    // The state is a two-bit number with option 24 as the high bit: (0,1) is 1, the next is 2, and
    // 2 / 2 and 2 % 2 give (1,0). From (1,1), 3 wraps to 0.
    const int32_t next = (state + 1) % 4;
    GetOptionValue(24) = next / 2;
    GetOptionValue(25) = next % 2;
}

bool CircBend::HasInsulationPass()
{
    return HasOutsideInsulation() && CbIsOneOf(number, {523, 2097, 2523});
}

// Two gores with no radius, so the legs meet at one mitre. It reads the stored values, not the
// element, and so can be asked before Calculate has run.
bool CircBend::IsMitredElbow()
{
    return !IsCentreLineNumber() && number != 231 && GetOptionValue(0) == 2 &&
           GetDimValue(1) == 0;
}

bool CircBend::SetFromValueList(const double* values)
{
    EnsureSetUp();
    // Each pair is a place in the list and the dim it fills: place 4 goes to dim 1, the radius.
    const int32_t places[][2] = {{1, 0}, {4, 1}, {5, 2}, {17, 3}, {18, 4}, {3, 5}, {8, 6}};
    for (const auto& p : places)
        SetDimFromList(p[0], p[1], values);
    // Options 0-4 come from places 21-25; no pieces means one.
    for (int32_t i = 0; i <= 4; ++i)
        SetOptionFromListGroup1(i + 1, i, values);
    if (GetOptionValue(2) == 0)
        GetOptionValue(2) = 1;
    // Options 5-11 take places 1-7. The number-specific lines below must follow, as they replace
    // some of these: option 11 of 83 comes from place 4 instead of 7, and options 7 and 8 of 97
    // and 142 from 4 and 5 instead of 3 and 4.
    for (int32_t i = 5; i <= 11; ++i)
        SetOptionFromList(i - 4, i, values);
    if (number == 83) {
        SetOptionFromList(3, 12, values);
        SetOptionFromList(4, 11, values);
        SetOptionFromList(5, 13, values);
    }
    if (number == 97 || number == 142) {
        SetOptionFromList(4, 7, values);
        SetOptionFromList(5, 8, values);
    }
    return true;
}

// Derives the radius from the two distances in dims 8 and 9. Calculate must have set the angle,
// diameter and extensions before the call, and builds the element after it, since all but the
// angle and diameter may change here.
void CircBend::SizeByDistances()
{
    sizeByDistances = GetOptionValue(22) > 0;
    distancesIncludeExtensions = GetOptionValue(22) == 2;
    extraExtension1 = extraExtension2 = 0;
    if (!sizeByDistances) {
        SetDimFixed(8, true);
        SetDimFixed(9, true);
        // Dim 1 was turned into a display while distances were in use; this gives it back as an
        // input.
        if (GetDim(1) && GetDim(1)->status == PatternDim::Display)
            SetDimInput(1);
        return;
    }
    MakeDimInput(8, true);
    MakeDimInput(9, true);
    SetDimDisplay(1);
    double a = GetDimValue(8), b = GetDimValue(9);
    // With option 22 at 2 the distances contain the extensions, so these come off first: 500 and
    // 600 with extensions of 50 leave 450 and 550.
    if (distancesIncludeExtensions) {
        a -= extension1;
        b -= extension2;
    }
    if (b > a)
        extraExtension2 = b - a;
    if (a > b)
        extraExtension1 = a - b;
    extension1 += extraExtension1;
    extension2 += extraExtension2;
    // The tangent of an arc is its centre radius times tan(angle / 2), and the shorter distance
    // sets it; the longer leg has taken the difference as extension. Distances 500 and 600 at 90
    // degrees with diameter 400 give a centre radius of 500, a throat of 300 and 100 more on the
    // second extension.
    const double t = std::min(a, b);
    const double half = CbTan(angle / 2);
    // A tangent of nothing (an angle of 0 or 360) leaves the radius as it was.
    if (!(std::fabs(half) > 1e-12) || !std::isfinite(half))
        return;
    const double centre = t / half;
    throatRadius = centre - diameter1 / 2;
    // The result is stored back in whichever convention Calculate reads dim 1 by.
    GetDimValue(1) =
        IsCentreLineNumber() || UsesCentreLineConvention() ? centre : throatRadius;
}

// Rebuilds the derived members and the element from the stored parameters. The old element goes
// first, so a return before the new one is made leaves null, which callers have to test.
void CircBend::Calculate(int32_t pass)
{
    delete mainElement;
    mainElement = nullptr;
    EnsureSetUp();
    if (GetDimCount() < kCbDimCount || GetOptionCount() < kCbOptionCount)
        return;
    const bool cl = IsCentreLineNumber(), pw = IsPipeworkNumber();
    const bool centreLine = UsesCentreLineConvention();
    // GetVolume calls Calculate(0), so this branch must be skipped for pass 0 or the two would
    // call each other without end.
    if (CbIsOneOf(number, {61, 83, 2097, 2523}) && pass != 0 && IsVolumeShown()) {
        MakeDimInput(12, true);
        const double volume = GetVolume();
        if (!IsDimLocked(12))
            SetDimDisplayValue(12, volume);
        ShowOption(46, PatternOption::KindSelect);
        // The nested calculation left an element of its own, which would leak when this pass
        // assigns a new one.
        delete mainElement;
        mainElement = nullptr;
    } else if (!CbIsOneOf(number, {61, 83, 2097, 2523}) || !IsVolumeShown()) {
        SetDimFixed(12, true);
    }
    if (!sizesAdjusted) {
        throatInsideInsulation = false;
        insulationFits = false;
    }
    arcStart = Point3D(0, 0, 0);
    angle = GetDimValue(2);
    // Whatever was stored, the element gets a bounded gore count.
    const double stored = GetOptionValue(0);
    segments = CbWhole(stored, 0, MaxSegments);
    // EditOptions steps these two options; for other numbers, or above 175 degrees, both are held
    // at 0.
    if (pw && angle <= 175) {
        ShowOption(24, PatternOption::KindSelect);
        ShowOption(25, PatternOption::KindSelect);
    } else {
        SetOptionValueHidden(24, 0);
        SetOptionValueHidden(25, 0);
    }
    if (!cl) {
        const int32_t throatTexts[] = {76, 5081, -1}, centreTexts[] = {5082, 76, -1};
        SetDimChoices(1, centreLine ? centreTexts : throatTexts, false);
    }
    const bool secondUsed = IsDimUsed(5);
    // In this case AdjustSizesForThickness has already written the connector-adjusted diameter
    // into dim 0, so adjusting again would count it twice.
    if (throatInsideInsulation && !insulationFits)
        diameter1 = GetDimValue(0);
    else
        diameter1 = AdjustSizeForConnector(GetDimValue(0), 0, 6, 2, 0);
    diameter2 = secondUsed ? AdjustSizeForConnector(GetDimValue(5), 0, 17, 3, 0) : diameter1;
    halfDiameter1 = diameter1 / 2;
    halfDiameter2 = diameter2 / 2;
    wholePieceValue = GetOptionValue(18);
    // Two for each joint between gores: 4 gores give 6. A count of 0 or 1 still gives 1.
    if (ConnDef* joint = GetItemConnector(0, 0))
        joint->perEnd = std::max(1, 2 * segments - 2);

    // Throat radius.
    const double r1 = GetDimValue(1);
    const bool mitre = IsMitredElbow();
    if (cl) {
        throatRadius = r1 - diameter1 / 2;
        if (number == 2097 && throatRadius < 0)
            throatRadius = 0;
    } else if (mitre) {
        throatRadius = 0;
    } else {
        // Choice 0 is a throat of one diameter and choice 1 of half a diameter; otherwise the
        // typed value is read in the convention in force.
        const int32_t choice = GetDimChoice(1);
        const double d = GetItemKind() == 10 ? GetDimValue(0) : diameter1;
        if (choice == 0)
            throatRadius = d;
        else if (choice == 1)
            throatRadius = d / 2;
        else if (centreLine) {
            throatRadius = r1 - diameter1 / 2;
            if (throatRadius < 0 &&
                !(sizesAdjusted && throatInsideInsulation && !insulationFits && !sizeByDistances))
                throatRadius = 0;
        } else {
            throatRadius = r1;
        }
        // Shows the resolved radius in the same convention: diameter 400 with choice 1 gives a
        // throat of 200, shown as 400 when measured to the centre line.
        SetDimResolvedValue(1, throatRadius + (centreLine ? diameter1 / 2 : 0));
    }
    if (pw && throatRadius == 0)
        throatRadius = 1e-7;

    extension1 = GetEndSize(3, 2, 0, 0);
    extension2 = GetEndSize(4, 3, 0, 0);
    // Here the extensions are given up to the point where the centre lines meet, while the element
    // counts them from the mitre's throat. At 90 degrees and diameter 400 each loses 200.
    if (mitre && centreLine) {
        extension1 -= CbTan(angle / 2) * diameter1 / 2;
        extension2 -= CbTan(angle / 2) * diameter2 / 2;
    }
    // 231 keeps its first diameter through the gores, although its dim 5 is in use.
    const double second = number == 231 ? diameter1 : diameter2;
    const double spread = GetDimValue(6);
    // Has to stand between reading the extensions and building the element, as it may change them
    // and the throat radius.
    SizeByDistances();
    if (IsDimUsed(10)) {
        end10Value = GetDimValue(10);
        end11Value = GetDimValue(11);
        end11Geometry = int32_t(GetOptionValue(43));
        extension2 = 0;
        SetDimFixed(4, true);
    } else {
        end10Value = end11Value = 0;
        end11Geometry = 0;
        MakeDimInput(4, true);
    }
    mainElement = new (std::nothrow)
        CircSegmentBend(this, diameter1, second, throatRadius, angle, extension1, extension2,
                        spread, segments, end10Value, end11Value, end11Geometry);
    if (mainElement)
        mainElement->SetNumberingCodes(2, 3);
    letteredDims.RemoveAll();
    SetUpSplitters();
    // Counts as stored are held to their options' ranges.
    piecesPerGore = CbWhole(GetOptionValue(2), 1, 10);
    // Numbers for which option 3 is fixed get their mode from here: 1 for the centre-line numbers
    // and 1141, 0 for the others.
    if (IsOptionUsed(3))
        developMode = int32_t(GetOptionValue(3));
    else
        developMode = cl || number == 1141 ? 1 : 0;
    developAngle = GetOptionValue(1);
    developValue10 = GetOptionValue(10);
    const int32_t o16 = int32_t(GetOptionValue(16));
    option16Code = o16 == 1 ? 2 : o16 == 2 ? 3 : o16 == 3 ? 5 : 0;
    developValue11 = GetOptionValue(11);
    option12Code = CbWhole(GetOptionValue(12), 0, 99);
    if (option12Code == 1)
        option12Code = 2;
    isStandard61 = number == 61;
    rangeFirst = CbWhole(GetOptionValue(14), 0, MaxSegments);
    rangeLast = CbWhole(GetOptionValue(15), 0, MaxSegments);
    // Overrides the settings read above, so it must come after them. The range covers the gores
    // the element really made, which need not equal the stored count.
    if (wholePieceValue != 0) {
        piecesPerGore = 1;
        rangeFirst = 1;
        rangeLast = mainElement ? mainElement->Gores() : segments;
        developValue10 = 0;
        developMode = 0;
    }
    developFlag1 = 1;
    // 231 develops without its last gore, so 4 segments give 3; SurfaceArea leaves out the same
    // gore.
    developSegments = number == 231 ? segments - 1 : segments;
}

// Splitters exist for 61 alone, with a diameter and with option 18 at 0. It needs the diameter,
// segments and throat radius from Calculate.
void CircBend::SetUpSplitters()
{
    const bool possible = number == 61 && diameter1 != 0 && GetOptionValue(18) == 0;
    if (number == 61)
        diameter2 = diameter1;
    for (int32_t i = 26; i <= 30; ++i)
        if (number == 61) {
            if (possible)
                ShowOptions(i, i);
            else
                HideOptions(i, i);
        }
    if (possible) {
        // Option 30 is a free choice just for two gores at 90 degrees and is otherwise forced to
        // 1. Option 29 depends on it in turn, so both are settled before the values are read
        // below.
        if (!(segments == 2 && angle == 90))
            SetOptionValueHidden(30, 1);
        else
            ShowOption(30, PatternOption::KindSelect);
        if (GetOptionValue(30) != 0)
            ShowOption(29, PatternOption::KindSelect);
        else
            SetOptionValueHidden(29, 1);
    }
    splitterCount = possible ? int32_t(GetOptionValue(26)) : 0;
    splitterOffset = GetOptionValue(27);
    splitterValue = GetOptionValue(28);
    splitterFlag = GetOptionValue(29) == 1;
    useSplitterSet = GetOptionValue(30) == 1;
    // A value from ChoiceBase up is a choice, not a length, and must be resolved before the cap
    // below: diameter 400 gives 100. The cap would otherwise replace it with diameter plus throat
    // radius.
    if (splitterOffset >= PatternOption::ChoiceBase)
        splitterOffset = diameter2 / 4;
    splitterOffset = std::min(splitterOffset, diameter2 + throatRadius);
}

// Returns the index of the first dim at fault, or -1 when the bend can be made. Diameter and angle
// are checked before Calculate, the rest against the element it builds.
int32_t CircBend::CheckDims(int32_t)
{
    EnsureSetUp();
    if (GetDimCount() < kCbDimCount || GetOptionCount() < kCbOptionCount)
        return 0;
    const double scale = GetUnitScale();
    if (!IsDimInRange(0, scale, kCbMax))
        return 0;
    if (!IsDimInRange(2, 1, 360))
        return 2;
    Calculate(0);
    if (!mainElement)
        return 0;
    // When the insulation fills the throat, AdjustSizesForThickness may leave a negative radius on
    // purpose, so a nonzero one is not tested.
    if (!(throatInsideInsulation && GetDimValue(1) != 0)) {
        const double low = IsMitredElbow() || IsPipeworkNumber() ? 0 : scale / 5;
        if (!IsDimInRange(1, low, kCbMax))
            return 1;
    }
    // The element's gores: a stored gore count it cannot make is the count's
    // fault, reported on the radius that the gores follow.
    if (mainElement->Gores() < 2)
        return 1;
    // Throat length that the end gore adds to its extension. A half gore angle of 15 degrees and a
    // throat of 200 give about 53.6, so an extension may be negative as long as the sum stays
    // above the limit.
    const double half = CbTan(mainElement->halfGoreAngle) * throatRadius;
    const bool lenient = number == 2523 || number == 3523;
    for (int32_t dim : {3, 4}) {
        if (dim == 4 && IsDimUsed(10))
            continue;
        const double extension = dim == 3 ? extension1 : extension2;
        const double sum = extension + half;
        if (!std::isfinite(sum) || (lenient ? sum < 0 : sum < scale / 25))
            return dim;
    }
    if (sizesAdjusted && !IsPipeworkNumber()) {
        const double skin = GetSkinThickness();
        if (skin > 0 && skin > GetDimValue(1))
            return 1;
    }
    return -1;
}

// Rewrites the stored dims themselves, working from the element of the sizes before the change; it
// calculates only when there is none.
void CircBend::AdjustSizesForThickness()
{
    throatInsideInsulation = false;
    insulationFits = false;
    if (!mainElement)
        Calculate(0);
    if (!mainElement)
        return;
    const double skin = GetSkinThickness();
    const bool centreLine = UsesCentreLineConvention();
    if (IsPipeworkNumber() && HasOutsideInsulation() && sizesAdjusted &&
        skin > mainElement->throatRadius) {
        throatInsideInsulation = true;
        insulationFits = InsulationFits();
    }
    // A typed centre-line radius does not move with the thickness and is left alone. One given as
    // a choice is replaced by its present value, so that it no longer follows the diameter changed
    // below.
    if (!IsCentreLineNumber() && !(centreLine && GetDimChoice(1) < 0)) {
        if (centreLine) {
            GetDimValue(1) = mainElement->centreRadius;
        } else {
            GetDimValue(1) = mainElement->throatRadius - skin;
            if (GetDimValue(1) < 0) {
                // A negative radius is kept only when the insulation fills the throat, does not
                // fit and distances are not in use; Calculate and CheckDims allow for the same
                // case.
                if (!throatInsideInsulation || insulationFits || sizeByDistances)
                    GetDimValue(1) = 0;
                if (!throatInsideInsulation) {
                    // The part of the skin that the throat cannot take shortens both legs. A
                    // throat of 20 and a skin of 50 at 90 degrees take 30 off each extension, down
                    // to 0 at most.
                    const double cut = CbTan(angle / 2) * (skin - mainElement->throatRadius);
                    GetDimValue(3) = std::max(0.0, GetEndSize(3, 2, 0, 0) - cut);
                    GetDimValue(4) = std::max(0.0, GetEndSize(4, 3, 0, 0) - cut);
                }
            }
        }
    }
    if (!throatInsideInsulation || insulationFits) {
        AdjustDimByDoubleThickness(0, false);
        AdjustDimByDoubleThickness(5, false);
    } else {
        GetDimValue(0) = AdjustSizeForConnector(GetDimValue(0), 0, 6, 2, 0);
    }
}

// Tells whether the insulation on the throat sides of the two legs stays apart. With no element
// there is nothing to collide, so the answer is true.
bool CircBend::InsulationFits()
{
    if (!mainElement)
        return true;
    // In the bend's plane: leg 1 runs up the Y axis to the arc start, the
    // centre of the arc lies at (R, 0) and the bend turns towards it. The
    // insulation's throat-side edge of each leg is offset s + D/2 towards
    // the centre.
    const double d = mainElement->width1, s = GetSkinThickness();
    const double big = mainElement->centreRadius;
    const double a = angle * kCbPi / 180;
    const double o1 = s + d / 2, o2 = s + diameter2 / 2;
    const double p1x = o1, p1y = 0, q1x = o1, q1y = -extension1;
    // The end of the arc, then the unit vectors from it towards the centre (n) and along leg 2
    // (t). At 90 degrees with radius 400 the end is (400, 400), n is (0, -1) and t is (1, 0).
    const double ex = big - big * std::cos(a), ey = big * std::sin(a);
    const double nx = std::cos(a), ny = -std::sin(a), tx = std::sin(a), ty = std::cos(a);
    const double p2x = ex + o2 * nx, p2y = ey + o2 * ny;
    const double q2x = p2x + extension2 * tx, q2y = p2y + extension2 * ty;
    // Edges that start at the same point just touch, which counts as fitting; rounding could make
    // the sign tests below say otherwise.
    if (std::hypot(p1x - p2x, p1y - p2y) <= 0.001)
        return true;
    // Cross product whose sign tells on which side of the line a-b the point c lies.
    auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    };
    const double s1 = side(q1x, q1y, p1x, p1y, q2x, q2y), s2 = side(q1x, q1y, p1x, p1y, p2x, p2y);
    const double s3 = side(p2x, p2y, q2x, q2y, q1x, q1y), s4 = side(p2x, p2y, q2x, q2y, p1x, p1y);
    // Two edges cross when the ends of each lie on opposite sides of the other.
    const bool crosses = ((s1 > 0) != (s2 > 0)) && ((s3 > 0) != (s4 > 0));
    // The coordinate tests catch legs that have passed each other without crossing. With both
    // offsets 350 at 90 degrees, radius 400 puts the starts at (350, 0) and (400, 50), which fits;
    // radius 300 puts the second at (300, -50), which does not.
    return !(crosses || p1x > p2x || p1y > p2y);
}

void CircBend::AddConnectorAllowances()
{
    AddConnectorAllowance(3, 0);
    AddConnectorAllowance(4, 0);
}

double CircBend::GetCentreLineLength()
{
    Calculate(0);
    if (!mainElement)
        return 0;
    // Arc length from the angle in degrees: radius 400 at 90 degrees gives about 628.3. The
    // extensions count only with option 42 at 1.
    double length = mainElement->centreRadius * kCbPi * mainElement->angle / 180;
    if (GetOptionValue(42) == 1)
        length += mainElement->startExtension + mainElement->endExtension;
    return length;
}

// Converts stored dims from centre-line to throat measure. A mitred elbow has no radius to change,
// so its extensions move instead, by 200 each at 90 degrees and diameter 400; a radius held as a
// choice stays as it is.
void CircBend::ToAlternateDims()
{
    if (IsMitredElbow()) {
        const double cut = CbTan(GetDimValue(2) / 2) * GetDimValue(0) / 2;
        GetDimValue(3) -= cut;
        GetDimValue(4) -= cut;
    } else if (GetDimValue(1) < PatternDim::ChoiceBase) {
        GetDimValue(1) -= GetDimValue(0) / 2;
    }
    SetDimCaption(1, 6);
}

// The exact reverse of ToAlternateDims, so any change to one has to be made in the other.
void CircBend::FromAlternateDims()
{
    if (IsMitredElbow()) {
        const double cut = CbTan(GetDimValue(2) / 2) * GetDimValue(0) / 2;
        GetDimValue(3) += cut;
        GetDimValue(4) += cut;
    } else if (GetDimValue(1) < PatternDim::ChoiceBase) {
        GetDimValue(1) += GetDimValue(0) / 2;
    }
    SetDimCaption(1, 116);
}

// 523 is rated as a smooth elbow by radius and angle, the others also by their gore count. Both
// use the stored diameter, not the one adjusted for the connector.
double CircBend::GetPressureLoss(VokText& code, double)
{
    Calculate(0);
    if (!mainElement)
        return 0;
    const double centre = mainElement->centreRadius;
    if (number == 523)
        return GetRoundElbowLoss(code, GetDimValue(0), centre, mainElement->angle);
    return GetRoundBendLoss(code, mainElement->Gores(), GetDimValue(0), centre,
                            mainElement->angle);
}

double CircBend::GetVolume()
{
    if (!CbIsOneOf(number, {61, 83, 2097, 2523}))
        return Pattern::GetVolume();
    Calculate(0);
    if (!mainElement)
        return 0;
    const double r1 = diameter1 / 2, r2 = (number == 231 ? diameter1 : diameter2) / 2;
    const double centre = r1 + throatRadius;
    double body;
    if (GetOptionValue(46) == 0) {
        // A mitred chain keeps the section along its centre line: each gore
        // holds its section times its centre line, mitre to mitre.
        const int32_t n = mainElement->Gores();
        // Each gore end reaches centre * tan(half gore angle) along the centre line, and n gores
        // have 2 * (n - 1) mitred ends. Four gores at 15 degrees with radius 400 make about 643,
        // against 628 for the true arc.
        body = n >= 2 ? kCbPi * r1 * r1 * 2 * (n - 1) * centre *
                            CbTan(mainElement->halfGoreAngle)
                      : 0;
    } else {
        const double arc = centre * 2 * kCbPi * angle / 360;
        // With unequal ends the section is averaged as in a cone frustum; for equal radii that
        // formula comes to the same cylinder.
        body = std::fabs(r1 - r2) < 1e-5 ? kCbPi * r1 * r1 * arc
                                         : kCbPi * arc / 3 * (r1 * r1 + r1 * r2 + r2 * r2);
    }
    const double volume = body + kCbPi * r1 * r1 * extension1 + kCbPi * r2 * r2 * extension2;
    return StoreVolume(std::isfinite(volume) ? volume : 0);
}

// The sheet area of the bend, or 0 when the element is missing or the shape has no formula here.
double CircBend::SurfaceArea()
{
    Calculate(0);
    // Gores that taper between two diameters have no closed form here.
    if (!mainElement || mainElement->Gores() < 2 ||
        std::fabs(mainElement->width1 - mainElement->width2) > 1e-9)
        return 0;
    const int32_t n = mainElement->Gores();
    const double centre = throatRadius + diameter1 / 2;
    // Centre-line length of half a gore. A cylinder cut by a mitre keeps the area of its
    // circumference times its centre line, so counting these steps is enough.
    const double step = centre * CbTan(mainElement->halfGoreAngle);
    // 231 leaves out its last gore and the extension beyond it: a collar
    // takes their place.
    if (number == 231 && GetDimValue(7) > 0)
        return 0;
    // The last gore is an end gore and holds one step, so 2 * (n - 1) drops to 2 * n - 3: 4 gores
    // count 5 steps instead of 6.
    if (number == 231)
        return kCbPi * diameter1 * ((2 * n - 3) * step + extension1);
    return kCbPi * diameter1 * (2 * (n - 1) * step + extension1 + extension2);
}
