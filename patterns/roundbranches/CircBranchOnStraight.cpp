/*
 * Sizes, checks and lays out a round body with round branches on it, for a group of pattern
 * numbers that share one numbered set of dims and options. SetUpParameters completes that set and
 * then fixes, hides or opens entries for the number in hand. Calculate turns the values into a
 * body element, an optional reducer and the branch elements, replacing those of the call before.
 * The checks and some of the length and loss queries run Calculate first and read its results. The
 * remaining methods change the dims themselves, converting between edge and centre-line measures
 * around changes of size.
 */
#include "patterns/roundbranches/CircBranchOnStraight.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/losses/LossCoefficients.h"
#include "item/ItemStruct.h"
#include "patterns/elements/BranchOnCirc.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/elements/round/CircReducerElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

constexpr int32_t kLen = PatternDim::UnitLength;
constexpr int32_t kAng = PatternDim::UnitNone;
constexpr double kChoice = PatternDim::ChoiceBase;

bool IsOneOf(int32_t n, std::initializer_list<int32_t> list)
{
    for (int32_t v : list)
        if (v == n)
            return true;
    return false;
}

// A stored piece count beyond its choices still means at most four seams.
int32_t PieceCount(double value)
{
    // Zero, negative and not-a-number values give no pieces. Fractions are cut, so 2.7 gives 2,
    // and capping before the cast keeps a huge stored value from overflowing the integer.
    if (!(value > 0))
        return 0;
    return value > 4 ? 4 : int32_t(value);
}

} // namespace

// Number 0 makes an empty fitting without dims, which SetUpParameters later leaves alone.
CircBranchOnStraight::CircBranchOnStraight(int32_t patternNumber) : branchElements(true)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
    const int32_t n = number;
    if (IsOneOf(n, {42, 44, 47, 49, 336, 875, 2042, 2047, 2875, 2044}))
        SetDimFixedValue(8, 0);
    if (IsOneOf(n, {42, 43, 47, 48, 80, 336, 851, 875, 2042, 2047, 2875}))
        for (int32_t i = 11; i <= 17; ++i)
            if (PatternDim* d = GetDim(i))
                d->status = PatternDim::NotUsed;
    if (IsOneOf(n, {44, 49, 2044}))
        SetDimFixedValue(15, 0);
    // This is only a first value: SetUpParameters fixes dim 16 at 270 for 44, 45, 49 and 50, and
    // makes it an input for 2044.
    if (IsOneOf(n, {44, 45, 49, 50, 2044}))
        SetDimFixedValue(16, 180);
}

CircBranchOnStraight::~CircBranchOnStraight()
{
    DeleteElements();
}

// Runs at the start of each Calculate and again in the destructor. The pointers are set to null so
// that a repeated call deletes nothing twice. The branches go first because they were given the
// body element.
void CircBranchOnStraight::DeleteElements()
{
    keyPoints.RemoveAll();
    branchElements.DeleteAll();
    delete bodyElement;
    bodyElement = nullptr;
    delete reducerElement;
    reducerElement = nullptr;
}

// Adds the dims and options the item does not have yet. The index doubles as the place in the
// list, so new entries must go at the end and existing ones must keep their order.
void CircBranchOnStraight::DeclareParameters()
{
    // Each parameter step appended its dims and options in index order: an
    // older item gains the ones it lacks, at their defaults.
    const int32_t haveDims = GetDimCount(), haveOptions = GetOptionCount();
    // An item that comes with 18 dims skips 0 to 17 and gains the rest from 18 on, keeping the
    // values it already holds.
    auto dim = [&](int32_t i, double v, int32_t caption, int32_t unit, int32_t group) {
        if (i >= haveDims)
            if (PatternDim* d = new (std::nothrow) PatternDim(i, v, caption, unit))
                AddDim(d, group);
    };
    // Takes over the option passed in: it is either added to the item or deleted here. A failed
    // allocation arrives as null and ends in the delete, which does nothing.
    auto option = [&](PatternOption* o) {
        if (o && o->position >= haveOptions)
            AddOption(o, 0);
        else
            delete o;
    };
    const int32_t n = number;
    const bool casing = n == 392;
    const double branchLength = IsOneOf(n, {44, 47, 49, 875}) ? 200 : casing ? 300 : 50;
    dim(0, 300, 1087, kLen, 0);
    dim(1, 700, 1089, kLen, 0);
    dim(2, 50, 119, kLen, 0);
    dim(3, 50, 77, kLen, 0);
    dim(4, casing ? 400 : 200, 1088, kLen, 1);
    dim(5, branchLength, 1090, kLen, 1);
    dim(6, 45, 3, kAng, 1);
    dim(7, 200, 1048, kLen, 1);
    dim(8, 0, 967, kLen, 1);
    dim(9, 90, 1091, kAng, 1);
    dim(10, 50, 1047, kLen, 1);
    dim(11, 200, 1088, kLen, 2);
    dim(12, branchLength, 1090, kLen, 2);
    dim(13, 45, 3, kAng, 2);
    dim(14, 200, 1048, kLen, 2);
    dim(15, 0, 967, kLen, 2);
    dim(16, 270, 1091, kAng, 2);
    dim(17, 50, 1047, kLen, 2);
    dim(18, 150, 1701, kLen, 0);
    dim(19, 100, 1703, kLen, 0);
    dim(20, 50, 2628, kLen, 0);
    static const double groupDefaults[7] = {0, 50, 45, 200, 0, 270, 50};
    static const int32_t groupCaptions[7] = {1088, 1090, 3, 1048, 967, 1091, 1047};
    static const int32_t groupUnits[7] = {kLen, kLen, kAng, kLen, kLen, kAng, kLen};
    // Further branches repeat the seven dims of a branch. Their diameter starts at 0, so Calculate
    // builds none of them until one is given a size. The loop has to stay between dim 20 and dim
    // 147 to keep the index order.
    for (int32_t b = 2; b < MaxBranches; ++b)
        for (int32_t k = 0; k < 7; ++k)
            dim(BranchDim(b) + 4 + k, groupDefaults[k], groupCaptions[k], groupUnits[k], b + 1);
    dim(147, 0, 5302, kLen, 0);

    static const int32_t bodyPieceList[] = {1131, 990, 991, 1125, 992, -1};
    static const int32_t branchPieceList[] = {1132, 990, 991, 1125, 992, -1};
    static const int32_t reducerPieceList[] = {5972, 990, 991, 1125, 992, -1};
    static const int32_t sizes[] = {113, 114, 115, -1};
    static const int32_t plates[] = {34, 2797, -1};
    static const int32_t yesNo[] = {65, 66, -1};
    static const int32_t holeOnly[] = {8525, 8526, -1};
    option(new (std::nothrow) PatternSelectOption(0, 1, casing ? 1126 : 1127, bodyPieceList));
    option(new (std::nothrow) PatternSelectOption(1, 1, 1126, branchPieceList));
    option(new (std::nothrow) PatternRealOption(2, 0, 0, 360, 1128, kAng));
    option(new (std::nothrow) PatternRealOption(3, 0, 0, 360, 1129, kAng));
    option(new (std::nothrow) PatternRealOption(4, 0, 0, 360, 1130, kAng));
    option(new (std::nothrow) PatternRealOption(5, 0, 0, 360, 98, kAng));
    option(new (std::nothrow) PatternSelectOption(6, 0, 1506, sizes));
    option(new (std::nothrow) PatternSelectOption(7, 0, 1507, sizes));
    option(new (std::nothrow) PatternSelectOption(8, 0, 1507, sizes));
    option(new (std::nothrow) PatternRealOption(9, 0, -100, 100, 1733, kLen));
    option(new (std::nothrow) PatternRealOption(10, 0, 0, 100, 1700, kLen));
    option(new (std::nothrow) PatternRealOption(11, 0, 0, 360, 1693, kAng));
    option(new (std::nothrow) PatternRealOption(12, 0, 0, 150, 2297, kAng));
    option(new (std::nothrow) PatternSelectOption(13, 0, 1707, sizes));
    option(new (std::nothrow) PatternRealOption(14, 0, 0, 100, 2629, kLen));
    option(new (std::nothrow) PatternRealOption(15, 0, 0, 2147483647.0, 2628, kLen));
    option(new (std::nothrow) PatternSelectOption(16, 0, 2798, plates));
    option(new (std::nothrow) PatternRealOption(17, kChoice, 5, 100, 3216, kAng));
    option(new (std::nothrow) PatternRealOption(18, 0, 0, 100, 3483, kAng));
    option(new (std::nothrow) PatternSelectOption(19, 0, 3949, yesNo));
    option(new (std::nothrow) PatternRealOption(20, kChoice, 0, 2147483647.0, 3972, kLen));
    option(new (std::nothrow) PatternRealOption(21, 0, -100, 100, 4109, kLen));
    option(new (std::nothrow) PatternRealOption(22, 0, -100, 100, 4110, kLen));
    option(new (std::nothrow) PatternSelectOption(23, 0, 4671, yesNo));
    option(new (std::nothrow) PatternIntegerOption(24, 1, 1, 3, 4606, kAng));
    option(new (std::nothrow) PatternIntegerOption(25, 2, 1, 3, 4607, kAng));
    option(new (std::nothrow) PatternRealOption(26, 0, 0, 2147483647.0, 5225, kLen));
    option(new (std::nothrow) PatternRealOption(27, 30, 0, 60, 5226, kAng));
    option(new (std::nothrow) PatternRealOption(28, 0, 0, 10, 4609, kAng));
    option(new (std::nothrow) PatternSelectOption(29, 0, 8527, holeOnly));
    // Options 30 to 34 start from the values of options 0, 5, 2, 3 and 4, so an older item gets
    // the same seams on its reducer as on its body. The count test covers an option that could not
    // be added.
    auto copied = [&](int32_t from) {
        return from < GetOptionCount() ? GetOptionValue(from) : 0.0;
    };
    option(new (std::nothrow) PatternSelectOption(30, copied(0), 5971, reducerPieceList));
    option(new (std::nothrow) PatternRealOption(31, copied(5), 0, 360, 98, kAng));
    option(new (std::nothrow) PatternRealOption(32, copied(2), 0, 360, 1128, kAng));
    option(new (std::nothrow) PatternRealOption(33, copied(3), 0, 360, 1129, kAng));
    option(new (std::nothrow) PatternRealOption(34, copied(4), 0, 360, 1130, kAng));
    option(new (std::nothrow) PatternSelectOption(35, 0, 9029, yesNo));
}

// Takes the version the item was stored with and applies the steps that came later, in rising
// order. An item at version 23 goes through the last two only.
void CircBranchOnStraight::UpgradeParameters(int32_t from)
{
    // The steps that changed what an older item already held.
    if (from < 21 && number == 392) {
        MakeDimInput(6, false);
        GetDimValue(6) = 90;
    }
    if (from < 23 && number == 2160)
        SetOptionKind(28, PatternOption::KindReal, 0);
    if (from < 24)
        SetDimValueAndStatus(147, 0, PatternDim::Display);
    if (from < 25)
        for (int32_t b = 0; b < MaxBranches; ++b)
            SetDimGroups(BranchDim(b) + 4, BranchDim(b) + 10, b + 1);
}

void CircBranchOnStraight::SetUpParameters()
{
    // A fitting read from a stream without its parameters has nothing to
    // set up.
    if (GetDimCount() == 0)
        return;
    // The stored version is read before it is overwritten, because UpgradeParameters needs the old
    // one to choose its steps.
    const int32_t from = paramVersion;
    if (GetDimCount() < DimCount || GetOptionCount() < OptionCount)
        DeclareParameters();
    UpgradeParameters(from);
    paramVersion = CurrentVersion;
    const int32_t n = number;

    SetDimSingleChoice837(7, false);
    SetDimSingleChoice837(14, false);
    // Dims 5 and 12 may hold this choice instead of a length. MakeBranch then works the length out
    // from the body.
    static const int32_t automatic[] = {1089, -1};
    SetDimChoices(5, automatic, false);
    SetDimChoices(12, automatic, false);
    if (n != 392) {
        static const int32_t firstSeam[] = {1471, 1472, -1};
        if (PatternOption* o = GetOption(5))
            o->SetValueList(firstSeam, false, 0, false);
    }
    if (IsOneOf(n, {807, 830, 160, 392, 851, 80, 2160}))
        ShowOption(5, PatternOption::KindReal);
    else
        FixOption(5, true);
    if (IsOneOf(n, {807, 830, 851, 2044}))
        MakeDimInput(9, false);
    else
        SetDimFixedValue(9, 90);
    if (IsOneOf(n, {44, 45, 49, 50}))
        SetDimFixedValue(16, 270);
    if (IsOneOf(n, {42, 43, 47, 48, 70, 80, 336, 851, 2042, 2047}))
        FixOption(8, true);
    if (n != 160 && n != 2160) {
        SetDimNotUsed(18, true);
        SetDimNotUsed(19, true);
        FixOption(13, true);
    }
    static const int32_t notUsed[] = {44, -1};
    if (PatternOption* o = GetOption(17))
        o->SetValueList(notUsed, false, 0, false);
    static const int32_t sameAsRound[] = {553, -1};
    if (PatternOption* o = GetOption(20))
        o->SetValueList(sameAsRound, false, 0, false);
    if (n != 80) {
        FixOption(21, true);
        FixOption(22, true);
    }
    // Only 830 keeps the dims of the further branches, 21 to 146; for the other numbers they are
    // put out of use.
    if (n == 830) {
        FixOption(8, true);
    } else {
        for (int32_t i = 21; i <= 146; ++i)
            SetDimNotUsed(i, true);
    }
    if (n == 70) {
        for (int32_t i = 11; i <= 17; ++i)
            SetDimNotUsed(i, true);
        for (int32_t i : {0, 2, 3, 4, 15, 20})
            FixOption(i, true);
        SetOptionFixedValue(16, 0);
    } else {
        SetDimNotUsed(20, true);
        FixOption(14, true);
    }
    if (n != 830) {
        static const int32_t order[] = {0, 2, 4, 5, 6,  7,  8,  9,  10, 11, 12,
                                        13, 14, 15, 16, 17, 18, 19, 1, 3, 20, ListEnd};
        SetDimPositions(order);
    }
    // In 392 the dims change roles: Calculate takes the body's diameter and length from dims 4 and
    // 5, and both branches take their diameter from dim 0.
    casingForm = n == 392 ? 1 : 0;
    if (casingForm) {
        for (int32_t i : {1, 2, 3, 7, 9})
            SetDimNotUsed(i, true);
        for (int32_t i = 11; i <= 17; ++i)
            SetDimNotUsed(i, true);
        FixOption(1, true);
        FixOption(8, true);
        for (int32_t i = 11; i <= 17; ++i)
            FixOption(i, true);
        SetOptionCaption(0, 1126);
    }
    // Numbers with a single branch still have two slots. The diameter dim of the second is out of
    // use there, which makes BranchDiameter return 0 and Calculate pass over it.
    branchCount = n == 830 ? MaxBranches : 2;
    // Without a body its length and end dims mean nothing. Dim 7 is fixed to its choice, so the
    // position is computed, and dim 8 becomes an input.
    if (!HasBody()) {
        for (int32_t i : {1, 2, 3})
            SetDimNotUsed(i, true);
        SetDimFixedValue(7, kChoice);
        FixOption(0, true);
        MakeDimInput(8, false);
    }
    SetDimSingleChoice(2, false);
    SetDimSingleChoice(3, false);
    for (int32_t b = 0; b < branchCount; ++b)
        SetDimSingleChoice(BranchDim(b) + 10, false);
    if (n == 2044)
        MakeDimInput(16, false);
    if (!IsPipework())
        FixOption(23, true);
    if (!IsOneOf(n, {42, 47, 2042, 2044, 2047, 2160})) {
        FixOption(24, true);
        FixOption(25, true);
    }
    if (n == 2160)
        for (int32_t i : {24, 25})
            if (PatternOption* o = GetOption(i))
                o->SetMaximum(4);
    // The run end queries subtract 1 from these options, so the starting values 1 and 2 stand for
    // ends 0 and 1.
    if (n == 2044 || n == 2160)
        for (int32_t i : {24, 25})
            if (!IsOptionUsed(i))
                SetOptionKindValue(i, PatternOption::KindInteger, i == 24 ? 1 : 2);
    if (casingForm) {
        FixOption(26, true);
        FixOption(27, true);
    }
    if (!IsOneOf(n, {2042, 2047, 2044, 2160}))
        FixOption(28, true);
    if (!IsOneOf(n, {42, 44, 47, 49}))
        FixOption(29, true);
    if (n != 160)
        FixOptions(30, 34);
    if (n != 875)
        FixOption(35, true);
    SetOptionCaption(15, 9027);
    SetOptionCaption(20, 9028);
}

// The order of the calls matters, because other methods refer to the connectors by number: 1 and 2
// for the body's ends, 3 for the first branch and 4 for the second. With a reducer the second
// connector takes its size from dim 18, and one more on dim 0 is added last so that the others
// keep their numbers.
void CircBranchOnStraight::SetUpConnectors()
{
    const int32_t n = number;
    AddConnector(0, 0, 2, -1, nullptr, 1);
    // 392 has one connector and one seam only.
    if (casingForm) {
        AddSeam(0, 0, nullptr, -1);
        return;
    }
    const bool reducer = n == 160 || n == 2160;
    AddConnector(reducer ? 18 : 0, reducer ? 18 : 0, 2, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
    AddConnector(4, 4, 2, -1, u"#1", 1);
    AddSeam(2, 2, u"#1", -1);
    if (IsOneOf(n, {44, 45, 46, 49, 50, 160, 807, 2044, 2160})) {
        AddConnector(11, 11, 2, -1, u"#2", 1);
        AddSeam(3, 3, u"#2", -1);
    }
    if (reducer)
        AddConnector(0, 0, 2, -1, nullptr, 1);
}

int32_t CircBranchOnStraight::GetCategory()
{
    if (number == 807)
        return 2052;
    return number > 2000 ? 256 : 4;
}

void CircBranchOnStraight::ApplyDimSettings()
{
    ApplyFixedSizeSetting(18);
    if (casingForm)
        return;
    for (int32_t b = 0; b < branchCount; ++b)
        if (IsDimUsed(BranchDim(b) + 4))
            ApplyFixedSizeSetting(BranchDim(b) + 4);
}

double CircBranchOnStraight::GetAngleStep()
{
    return IsOptionUsed(28) ? GetOptionValue(28) : 0;
}

// The count test keeps an item stored before option 29 existed from being read past its options.
bool CircBranchOnStraight::IsHoleOnly()
{
    return IsOneOf(number, {42, 44, 47, 49}) && GetOptionCount() > 29 && GetOptionValue(29) == 1;
}

// The branches drop out only when just the hole is wanted and the branch has no pieces either.
bool CircBranchOnStraight::HasBranchGeometry()
{
    return !(IsHoleOnly() && GetOptionValue(1) == 0);
}

// ---- sizes and elements ---------------------------------------------------------------

double CircBranchOnStraight::BranchDiameter(int32_t i)
{
    if (casingForm)
        return AdjustSizeForConnector(GetDimValue(0), 0, 7, 0, 0);
    const int32_t g = BranchDim(i);
    if (!IsDimUsed(g + 4))
        return 0;
    // This is a reference, so the percentage is written back into the dim and later readers see
    // it. A body of 400 with option 17 at 50 makes the branch 200, whatever the dim held before.
    double& size = GetDimValue(g + 4);
    // The branch may follow the body by a percentage.
    if (GetOptionChoice(17) < 0 && IsOptionUsed(17) && GetOptionValue(17) > 0)
        size = GetDimValue(0) * GetOptionValue(17) / 100;
    // The branches of 830 share one size option and one connector. Elsewhere the second branch has
    // its own.
    const int32_t sizeOption = number == 830 || i == 0 ? 7 : 8;
    const int32_t end = number == 830 || i == 0 ? 3 : 4;
    return AdjustSizeForConnector(size, 0, sizeOption, end, 0);
}

// Turns the dims of branch i into an element and appends it; c is its diameter, already adjusted.
// In the branch's block g + 5 is the length, g + 6 the angle, g + 7 the position along the body, g
// + 8 the offset, g + 9 the angle around the body and g + 10 the end extension. Unusable values
// leave the list as it was, so the caller has to compare the count.
void CircBranchOnStraight::MakeBranch(int32_t i, double c)
{
    const int32_t g = BranchDim(i);
    double h, f, m, y, l, e;
    if (casingForm) {
        h = GetDimValue(6);
        if (!(h > 0 && h < 180))
            return;
        y = GetDimValue(8);
        // The length reaches from the axis of the body to its wall along the slope, plus one unit.
        // A body of 400 at 90 degrees gives 200 plus the unit.
        f = GetUnitScale() + bodyDiameter / (2 * SinDeg(h));
        const double b = (1 - CosDeg(AngleOf(y, c / 2, false, 0.01))) * c / 2;
        if (i == 0) {
            m = (SinDeg(90 - h) * (bodyDiameter / 2 - b) - c / 2) / SinDeg(h);
            l = 90;
        } else {
            // The second branch mirrors the first: supplementary angle, opposite offset and the
            // other side of the body, 270 degrees instead of 90.
            h = 180 - GetDimValue(6);
            m = (-c / 2 - SinDeg(90 - GetDimValue(6)) * (bodyDiameter / 2 - b)) / SinDeg(h);
            y = -y;
            l = 270;
        }
        // Up to here m counts from the middle of the body. At 90 degrees both branches end at
        // bodyLength / 2 - c / 2, which is 0 for length 300 and diameter 300.
        m += bodyLength / 2;
        e = GetEndSize(10, 1, 0, 0);
    } else {
        h = GetDimValue(g + 6);
        // An angle of 0 is taken as square. Other values must lie strictly between 0 and 180,
        // because the lines below divide by the sine.
        if (h == 0)
            h = 90;
        if (!std::isfinite(h) || !(h > 0 && h < 180))
            return;
        f = GetDimValue(g + 5);
        // A negative choice means that a number was entered. Otherwise the mouth is centred: a
        // body of 700 and a square branch of 200 put its near edge at 250.
        const bool positioned = GetDimChoice(g + 7) < 0;
        m = positioned ? GetDimValue(g + 7) : (bodyLength - c / SinDeg(h)) / 2;
        // For a square branch both factors are set to 1, since the cosine would be 0 in a
        // division. Continuing the case above with edge measures, 450 remain beyond the position
        // and the length becomes (450 - 200) / 1 = 250.
        const double cosH = h == 90 ? 1 : CosDeg(h), tanH = h == 90 ? 1 : TanDeg(h);
        if (GetDimChoice(g + 5) >= 0) {
            // The branch runs to the end of the body beyond it.
            const double r = bodyLength - m;
            f = UsesCentreLineDims() ? r / cosH - (c / 2) / tanH : (r - c / SinDeg(h)) / cosH;
            SetDimResolvedValue(g + 5, f);
        }
        const double p = bodyRadius / SinDeg(h), w = (c / 2) / SinDeg(h);
        const double t = (c / 2) / TanDeg(h), a = bodyRadius / TanDeg(h);
        // Centre-line dims run from the body's axis to the branch's centre and are brought back to
        // the edges here. With a body of 400 and a square branch of 200, length 500 becomes 300
        // and position 350 becomes 250. The last line reverses the position step, so the dim shows
        // 350 again.
        if (UsesCentreLineDims()) {
            f = f - t - p;
            if (positioned)
                m = a + m - w;
            SetDimResolvedValue(g + 7, w + m - a);
        } else {
            SetDimResolvedValue(g + 7, m);
        }
        y = GetDimValue(g + 8);
        l = GetDimValue(g + 9);
        e = GetEndSize(g + 10, number == 830 ? 3 : i + 3, 0, 0);
    }
    if (!std::isfinite(f) || !std::isfinite(m) || !std::isfinite(y) || !std::isfinite(l))
        return;
    CircBranchElement* made = new (std::nothrow)
        CircBranchElement(this, bodyDiameter, c, f, h, m, y, l, e, GetOptionValue(12),
                          GetOptionValue(18) / 100);
    // The new branch is given the body element, so Calculate has to create the body before it
    // calls this method.
    if (made) {
        made->SetBodyElement(bodyElement);
        branchElements.InsertAt(made, -1);
    }
}

// Builds the elements afresh from the current dims. A pointer to an element taken before this call
// is no longer valid after it.
void CircBranchOnStraight::Calculate(int32_t mode)
{
    noBranchBuilt = 0;
    DeleteElements();
    EnsureSetUp();
    if (GetDimCount() < DimCount || GetOptionCount() < OptionCount)
        return;
    const int32_t n = number;
    if (IsOneOf(n, {2042, 2044, 2047, 2160})) {
        // The volume is shown only in the normal pass with a mode set. DeleteElements runs again
        // after GetVolume, so that elements left by it do not mix with those built below.
        if (mode && !plainSizes && IsVolumeShown()) {
            MakeDimInput(147, false);
            SetDimDisplayValue(147, GetVolume());
            DeleteElements();
        } else {
            SetDimFixed(147, false);
        }
    } else {
        SetDimFixed(147, false);
    }
    // The percentage in option 17 also drives the reducer's diameter. It has to be written to the
    // dim before the next line reads it.
    if (IsOptionUsed(17) && GetOptionChoice(17) < 0 && GetOptionValue(17) > 0 && IsDimUsed(18))
        GetDimValue(18) = GetDimValue(0) * GetOptionValue(17) / 100;
    reducerDiameter = plainSizes ? GetDimValue(18) : AdjustSizeForConnector(GetDimValue(18), 2, 13, 2, 0);
    end1Extension = HasBody() ? GetEndSize(2, 1, 0, 0) : 0;
    end2Extension = HasBody() ? GetEndSize(3, 2, 0, 0) : 0;
    reducerLength = GetDimValue(19);
    // A reducer exists only if both its length and its diameter are above 0.
    hasReducer = reducerLength > 0 && reducerDiameter > 0 ? 1 : 0;
    const double d0 = casingForm ? GetDimValue(4) : GetDimValue(0);
    bodyDiameter = plainSizes ? d0 : AdjustSizeForConnector(d0, 0, 6, casingForm ? 0 : 1, 0);
    bodyRadius = bodyDiameter / 2;
    bodyLength = casingForm ? GetDimValue(5) : GetDimValue(1);
    if (!HasBody())
        bodyLength = 0;
    // With option 23 at 1 the connectors are taken out of the lengths. A body of 700 with
    // connectors of 10 and 15 is built 675 long, and each branch below loses its own connector.
    if (IsPipework() && GetOptionValue(23) == 1 && !plainSizes)
        bodyLength -= GetConnectorLength(1) + GetConnectorLength(2);
    if (!std::isfinite(bodyDiameter) || !std::isfinite(bodyLength)) {
        noBranchBuilt = 1;
        return;
    }
    // With a reducer the second end extension moves to the reducer, since the far end of the
    // fitting is then there and not on the body.
    bodyElement = new (std::nothrow) CircStraightElement(
        this, bodyDiameter, bodyLength, end1Extension, hasReducer ? 0 : end2Extension, nullptr);
    if (hasReducer)
        reducerElement = new (std::nothrow)
            CircReducerElement(this, bodyDiameter, reducerDiameter, reducerLength, 0, 0, 0,
                               end2Extension, 1, 0, 90, 0);
    // Plain sizes are read straight from the dims, without the connector adjustment. A slot
    // without a positive diameter is passed over, so the place of a branch in the list can differ
    // from its slot.
    for (int32_t i = 0; i < branchCount; ++i) {
        const double c = plainSizes && !casingForm && IsDimUsed(BranchDim(i) + 4)
                             ? GetDimValue(BranchDim(i) + 4)
                             : BranchDiameter(i);
        if (!(c > 0) || !std::isfinite(c))
            continue;
        // MakeBranch may add nothing. Only if the count has grown is there an element at this
        // index to shorten.
        const int32_t before = branchElements.Count();
        MakeBranch(i, c);
        if (branchElements.Count() > before && IsPipework() && GetOptionValue(23) == 1)
            branchElements.At(before)->length -= GetConnectorLength(number == 830 ? 3 : i + 3);
    }
    // CheckDims turns this flag into -2. The piece counts and seams below are not updated in that
    // case.
    if (branchElements.Count() == 0) {
        noBranchBuilt = 1;
        return;
    }
    bodyPieces = PieceCount(GetOptionValue(0));
    branchPieces = PieceCount(GetOptionValue(1));
    reducerPieces = IsOptionUsed(30) ? PieceCount(GetOptionValue(30)) : bodyPieces;
    // The seams depend on bodyPieces and on the first branch, so both must be ready by now.
    SetBodySeams();
    if (n == 875) {
        HideOption(6, -1);
        HideOption(8, -1);
    }
    plateMarginRound = GetOptionValue(15);
    plateMarginAlong = GetOptionValue(20);
    // The plate is drawn only with option 16 at 0, option 35 at 1 and both margins different from
    // 0.
    showPlate3D = GetOptionValue(16) == 0 && GetOptionValue(35) == 1 && plateMarginRound != 0 &&
                  plateMarginAlong != 0;
}

// Places the body's seams, starting from the angle at which the first branch stands. A body
// without pieces gets none.
void CircBranchOnStraight::SetBodySeams()
{
    if (!bodyElement || bodyPieces == 0)
        return;
    const int32_t n = number;
    double a = branchElements.Count() > 0 ? branchElements.At(0)->aroundAngle : 0;
    if (IsOptionUsed(5)) {
        // Choice 0 keeps the seam in line with the branch, choice 1 puts it opposite, and an
        // entered angle replaces it. For a branch at 90 degrees these give 90, 270 or the entered
        // value. 392 turns the result by another 180 degrees.
        const int32_t choice = GetOptionChoice(5);
        if (choice == 1)
            a += 180;
        else if (choice < 0)
            a = GetOptionValue(5);
        if (casingForm)
            a += 180;
    } else if (IsOneOf(n, {47, 48, 2047})) {
        a += 180;
    } else if (n == 49 || n == 50) {
        a = 180;
    } else if (!IsOneOf(n, {42, 43, 44, 45, 46, 336, 2042, 2044})) {
        a = 0;
    }
    a = NormaliseAngle(a);
    bodyElement->seamAngles.RemoveAll();
    bodyElement->seamAngles.InsertAt(a, -1);
    // Seam k reads its angle from option k. PieceCount stops at 4, which keeps the loop off option
    // 5, the angle of the first seam. An angle already in the list is not added again.
    for (int32_t k = 2; k <= bodyPieces; ++k) {
        const double v = casingForm ? NormaliseAngle(GetOptionValue(k) + 180) : GetOptionValue(k);
        if (bodyElement->seamAngles.Find(v) < 0)
            bodyElement->seamAngles.InsertAt(v, -1);
    }
}

// ---- checks ---------------------------------------------------------------------------

int32_t CircBranchOnStraight::CheckDims(int32_t)
{
    // Returns the index of the first dim at fault, -1 if the checks pass, or -2 if nothing can be
    // built. The simple range checks come before Calculate.
    EnsureSetUp();
    if (GetDimCount() < DimCount || GetOptionCount() < OptionCount)
        return -2;
    const double most = GetMaxDimValue();
    if (HasBody()) {
        if (!IsDimInRange(0, GetUnitScale(), most))
            return 0;
        if (!casingForm && !IsDimInRange(1, GetUnitScale() / 5, most))
            return 1;
    }
    for (int32_t i : {2, 3})
        if (!IsDimInRange(i, 0, most))
            return i;
    if (!IsDimInRange(6, 1, 179))
        return 6;
    if (!IsDimInRange(13, 1, 179))
        return 13;
    for (int32_t b = 0; b < branchCount; ++b) {
        const int32_t g = BranchDim(b);
        if (IsDimUsed(g + 4) && !IsDimInRange(g + 4, 0, most))
            return g + 4;
        // The further branches take an angle of 0 as square.
        if (b >= 2 && GetDimValue(g + 4) > 0 && GetDimValue(g + 6) != 0 &&
            !IsDimInRange(g + 6, 1, 179))
            return g + 6;
    }
    if (hasReducer || number == 160 || number == 2160)
        if (!IsDimInRange(19, 0, most) || !IsDimInRange(18, 0, most))
            return IsDimInRange(18, 0, most) ? 19 : 18;
    Calculate(0);
    if (noBranchBuilt)
        return -2;
    if (casingForm) {
        if (GetOptionValue(0) == 0)
            return -2;
        // At(0) can be read here because noBranchBuilt was tested above, so the list holds at
        // least one branch.
        if (!(branchElements.At(0)->length > 0))
            return 5;
        const double d0 = GetDimValue(0), d4 = GetDimValue(4);
        if (d0 > d4)
            return 4;
        // The offset may use up the clearance on either side: a branch of 200 in a casing of 400
        // can move by at most 100.
        if (std::fabs(GetDimValue(8)) > (d4 - d0) / 2)
            return 8;
        // A slanted branch cuts a longer opening. For 200 in a casing of 400 it is about 283 at 45
        // degrees and passes, but about 473 at 25 degrees, which reports the angle.
        if (d0 / SinDeg(GetDimValue(6)) > d4)
            return 6;
        return -1;
    }
    if (hasReducer && reducerDiameter > bodyDiameter)
        return 18;
    if (!IsPipework() && HasBody() && bodyElement) {
        for (int32_t i = 0; i < branchElements.Count(); ++i) {
            CircBranchElement* branch = branchElements.At(i);
            // A branch that stands nowhere on the body, or runs off it.
            if (!branch->FitsOnBody(bodyElement, 0, 0) || !(branch->length > 0)) {
                // i counts built branches while the dims go by slot, so the slots with a diameter
                // are counted until the numbers meet. If only slots 0 and 3 have a size, element 1
                // leads to slot 3 and the diameter dim of that slot is returned.
                int32_t slot = 0, seen = -1;
                for (int32_t b = 0; b < branchCount; ++b)
                    if (BranchDiameter(b) > 0 && ++seen == i) {
                        slot = b;
                        break;
                    }
                return BranchDim(slot) + 4;
            }
        }
    }
    return -1;
}

// ---- queries --------------------------------------------------------------------------

int32_t CircBranchOnStraight::GetSecondRunEnd()
{
    // Ends count from 0 here and from 1 in option 25. Without the option the body's second end is
    // 1, and without a body the run leaves through the branch, end 2.
    if (!HasBody())
        return 2;
    return IsOptionUsed(25) ? int32_t(GetOptionValue(25)) - 1 : 1;
}

int32_t CircBranchOnStraight::GetFirstRunEnd()
{
    if (HasBody() && IsOptionUsed(24))
        return int32_t(GetOptionValue(24)) - 1;
    return 0;
}

double CircBranchOnStraight::GetLength()
{
    if (HasBody())
        return GetDimValue(1) + GetDimValue(19);
    // Without a body an entered branch length is returned as it is. If the length is left to be
    // computed, the geometry is built and the first branch is measured, or 0 is returned when
    // there is none.
    if (GetDimChoice(5) < 0)
        return GetDimValue(5);
    Calculate(0);
    return branchElements.Count() > 0 ? branchElements.At(0)->length : 0;
}

double CircBranchOnStraight::GetCentreLineLength()
{
    // A body made in no pieces does not count here, and the length comes from the first branch
    // instead.
    if (GetOptionValue(0) != 0 && HasBody())
        return GetDimValue(1) + GetDimValue(19);
    if (!HasBody())
        return GetLength();
    return GetDimValue(5);
}

int32_t CircBranchOnStraight::GetEndCode(int32_t end)
{
    if (!HasBody())
        return 5;
    if (end == 0 || end == 1)
        return 1;
    return 7 * end - 9;
}

int32_t CircBranchOnStraight::GetAngleDim(int32_t end)
{
    if (end == 2)
        return 6;
    if (end == 3)
        return 13;
    // The further branches are spaced seven dims apart: end 4 gives 23 and end 21 gives 142.
    if (end >= 4 && end <= 21)
        return 7 * end - 5;
    return -1;
}

int32_t CircBranchOnStraight::GetLengthDim(double* value)
{
    // Only a fitting without a body has such a dim. The caller may pass null when the value is not
    // needed.
    if (HasBody())
        return -1;
    if (value)
        *value = GetDimNumber(8);
    return 8;
}

// Translates a role into a dim: 0 and 1 are diameters and 3 is a length. Group 0 is the body and
// group 1 holds the first two branches. Other combinations go to the base class.
bool CircBranchOnStraight::SetSizeByRole(int32_t role, double value, int32_t group,
                                         int32_t member)
{
    int32_t dim = -1;
    const bool size = role == 0 || role == 1, length = role == 3;
    if (group == 0 && member == 1)
        dim = size ? 0 : length ? 1 : -1;
    else if (group == 1 && member == 1)
        dim = size ? 4 : length ? 5 : -1;
    else if (group == 1 && member == 2)
        dim = size ? 11 : length ? 12 : -1;
    if (dim < 0)
        return Pattern::SetSizeByRole(role, value, group, member);
    return SetInputDimValue(dim, value) == 1;
}

double CircBranchOnStraight::GetPressureLoss(VokText& code, double flow)
{
    // Calculate comes first because it can rewrite dim 4 from the percentage option, and the areas
    // below read that dim.
    Calculate(0);
    const double ab = MathPi * GetDimValue(0) * GetDimValue(0) / 4;
    const double ao = MathPi * GetDimValue(4) * GetDimValue(4) / 4;
    // Without an item the flow kind is 0. For extract the body's area is passed in place of the
    // branch's: with diameters 300 and 200 that is about 70686 instead of 31416.
    const int32_t kind = item ? item->flowKind : 0;
    // The whole flow through the first branch.
    return GetTeeBranchLoss(code, ab, ab, kind == FlowKindExtract ? ab : ao, flow, flow, kind);
}

// ---- value lists and measures -----------------------------------------------------------

bool CircBranchOnStraight::SetFromValueList(const double* values)
{
    // Reads a flat list of values into dims and options. Its entries count from 1 and the array
    // must reach entry 35.
    EnsureSetUp();
    if (!values || GetDimCount() < DimCount || GetOptionCount() < OptionCount)
        return false;
    // Each pair holds a dim and its entry in the list; the pair of -1 ends the loop.
    static const int32_t places[18][2] = {{0, 1},   {1, 5},   {2, 17},  {3, 18}, {4, 4},
                                          {5, 11},  {6, 12},  {7, 6},   {8, 8},  {10, 19},
                                          {11, 16}, {12, 13}, {13, 14}, {14, 7}, {15, 9},
                                          {16, 10}, {17, 20}, {-1, -1}};
    for (int32_t k = 0; places[k][0] >= 0; ++k)
        SetDimFromList(places[k][1], places[k][0], values);
    auto extra = [&](int32_t option, int32_t entry) {
        // An entry holding the choice base counts as not given and leaves the option alone.
        const double v = values[entry - 1];
        if (v != kChoice && IsOptionUsed(option))
            GetOptionValue(option) = v;
    };
    extra(0, 21);
    extra(1, 22);
    // Numbers with two branches use entries 28 to 32 for other options than the rest do.
    const bool groupA = IsOneOf(number, {44, 45, 46, 49, 50});
    SetOptionFromList(26, 6, values);
    SetOptionFromList(27, 7, values);
    if (groupA) {
        SetOptionFromList(28, 8, values);
        SetOptionFromList(29, 9, values);
        SetOptionFromList(31, 10, values);
        SetOptionFromList(32, 12, values);
    } else {
        SetOptionFromList(28, 9, values);
        SetOptionFromList(29, 10, values);
        SetOptionFromList(30, 12, values);
    }
    SetOptionFromList(33, 2, values);
    SetOptionFromList(34, 3, values);
    SetOptionFromList(35, 4, values);
    if (groupA) {
        // For the two-branch numbers a non-zero entry 24 sets the second branch's position to its
        // choice. For the rest an angle for option 11 is read, from entry 25 for 47 and 48 and
        // from entry 24 otherwise.
        const double v = values[23];
        if (v != kChoice && v != 0)
            GetDimValue(14) = kChoice;
    } else {
        const double v = values[(number == 47 || number == 48 ? 25 : 24) - 1];
        if (v != kChoice && v >= 0 && IsOptionUsed(11))
            GetOptionValue(11) = v;
    }
    // A non-zero entry 23 centres the first branch, but only where dim 7 is an input.
    const double centred = values[22];
    if (centred != kChoice && centred != 0 && IsDimInput(7))
        GetDimValue(7) = kChoice;
    EnsureSetUp();
    return true;
}

void CircBranchOnStraight::FromAlternateDims()
{
    // Turns edge measures into centre-line ones, the reverse of ToAlternateDims. With a body of
    // 400 and a square branch of 200, length 300 becomes 500 and position 250 becomes 350. Lengths
    // and positions left to be computed are not touched.
    const double big = GetDimValue(0) / 2;
    // These stand outside the loop, so a branch whose angle is not between 0 and 180 uses the
    // values of the branch before it, or these starting ones.
    double p = big, q = 0, s = big, t = 0;
    for (int32_t b = 0; b < branchCount; ++b) {
        const int32_t g = BranchDim(b);
        const double r = GetDimValue(g + 4) / 2;
        if (!(r > 0))
            continue;
        const double angle = GetDimValue(g + 6);
        // A branch along the body has no measures of its own.
        if (angle > 0 && angle < 180) {
            p = big / TanDeg(angle);
            q = r / SinDeg(angle);
            s = big / SinDeg(angle);
            t = r / TanDeg(angle);
        }
        if (GetDimChoice(g + 5) < 0)
            GetDimValue(g + 5) = t + GetDimValue(g + 5) + s;
        if (GetDimChoice(g + 7) < 0)
            GetDimValue(g + 7) = q + GetDimValue(g + 7) - p;
    }
}

void CircBranchOnStraight::ToAlternateDims()
{
    // Undoes FromAlternateDims as long as the diameters and angles are the same: 500 goes back to
    // 300 and 350 to 250. If the diameters have changed in between, the difference ends up in the
    // lengths and positions.
    const double big = GetDimValue(0) / 2;
    double p = big, q = 0, s = big, t = 0;
    for (int32_t b = 0; b < branchCount; ++b) {
        const int32_t g = BranchDim(b);
        const double r = GetDimValue(g + 4) / 2;
        if (!(r > 0))
            continue;
        const double angle = GetDimValue(g + 6);
        // A branch along the body has no measures of its own.
        if (angle > 0 && angle < 180) {
            p = big / TanDeg(angle);
            q = r / SinDeg(angle);
            s = big / SinDeg(angle);
            t = r / TanDeg(angle);
        }
        if (GetDimChoice(g + 5) < 0)
            GetDimValue(g + 5) = GetDimValue(g + 5) - t - s;
        if (GetDimChoice(g + 7) < 0)
            GetDimValue(g + 7) = p + GetDimValue(g + 7) - q;
    }
}

void CircBranchOnStraight::AdjustSizesForThickness()
{
    // The diameters are changed while the dims are held as centre-line measures, so the axes stay
    // where they are. If the body went from 400 to 398 and a square branch from 200 to 198, an
    // edge length of 300 would come back as 301 and a position of 250 as 251.
    const bool centreLine = UsesCentreLineDims();
    if (!centreLine)
        FromAlternateDims();
    const double tolerance = GetLengthTolerance();
    for (int32_t b = 0; b < branchCount; ++b) {
        const int32_t g = BranchDim(b);
        if (!(GetDimValue(g + 4) > tolerance))
            continue;
        const double angle = GetDimValue(g + 6);
        // A computed position is replaced by the number for the middle of the body, 350 for a
        // length of 700 at 90 degrees. This has to happen before dim 0 is adjusted below, as it
        // uses the old diameter.
        if (GetDimChoice(g + 7) >= 0 && angle > 0 && angle < 180)
            GetDimValue(g + 7) = GetDimValue(1) / 2 - (GetDimValue(0) / 2) / TanDeg(angle);
        AdjustDimByDoubleThickness(g + 4, false);
    }
    AdjustDimByDoubleThickness(0, false);
    AdjustDimByDoubleThickness(18, false);
    if (!centreLine)
        ToAlternateDims();
}

void CircBranchOnStraight::AddConnectorAllowances()
{
    // The allowances are added in centre-line measures too, with the same conversion before and
    // after. Branches no larger than the tolerance are passed over.
    const bool centreLine = UsesCentreLineDims();
    if (!centreLine)
        FromAlternateDims();
    const double tolerance = GetLengthTolerance();
    for (int32_t b = 0; b < branchCount; ++b) {
        const int32_t g = BranchDim(b);
        if (GetDimValue(g + 4) > tolerance)
            AddConnectorAllowance(g + 10, 0);
    }
    AddConnectorAllowance(2, 0);
    AddConnectorAllowance(3, 0);
    if (!centreLine)
        ToAlternateDims();
}
