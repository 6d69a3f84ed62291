// The support: construction, its parameters by version, its ends, its
// small answers and its dim check.
#include "patterns/steelwork/CadSupport.h"

#include <cmath>
#include <new>

#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Builds a support's dims and options, brings them up to the current parameter version, and
// answers questions about category, end codes and sizes from them. The constructor lays down the
// base set, and SetUpParameters extends it through numbered steps guarded by Step, so a support
// stored at an older version gains just what it lacks. Everything is addressed by fixed dim and
// option indices, which the later methods rely on: the size accessors and CheckDims use dims that
// only the steps add. Option 0, the kind, steers most of the choices.
const int32_t kSupYesNo[] = {65, 66, -1};
// The largest signed 32-bit integer, used as the upper limit of options that need no tighter one.
constexpr double kSupMax = 2147483647.0;

} // namespace

CadSupport::CadSupport(int32_t patternNumber)
{
    // Number 0 gives a bare object without dims or options, which SetUpParameters then leaves
    // alone.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    // Values and captions run in parallel, and the position is the dim index, so an entry inserted
    // in the middle would renumber all that follow.
    const double values[14] = {600, 400, 300, 0, 300, 300, 100, 300, 50, 0, 0, 300, 25, 200};
    const int32_t captions[14] = {50,   1,    76,   120,  197,  967,  3644,
                                  3793, 2679, 1183, 1182, 5807, 5808, 5807};
    for (int32_t i = 0; i < 14; ++i)
        AddDimAt(i, values[i], captions[i], PatternDim::UnitLength);
    // Choice lists end with -1. The list of kinds is replaced by a longer one in SetUpParameters.
    static const int32_t kinds[] = {2682, 2683, 2684, 2685, 2686, 5811, 5812, -1};
    static const int32_t shapes[] = {34, 142, -1};
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 16, kinds), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 1, 158, shapes), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 4451, kSupYesNo), 0);
    AddOption(new (std::nothrow) PatternRealOption(3, 0, 0, kSupMax, 5809), 0);
    AddOption(new (std::nothrow) PatternRealOption(4, 0, 0, kSupMax, 5810), 0);
    AddOption(new (std::nothrow) PatternIntegerOption(5, 0, 8, 240, 3744), 0);
    SetOptionSingleChoice(5, true);
    AddOption(new (std::nothrow) PatternRealOption(6, 10, 0, kSupMax, 5806), 0);
    AddOption(new (std::nothrow) PatternRealOption(7, 50, 0, kSupMax, 5804), 0);
    AddOption(new (std::nothrow) PatternRealOption(8, 10, 0, kSupMax, 5805), 0);
    AddOption(new (std::nothrow) PatternSelectOption(9, 1, 5340, kSupYesNo), 0);
    AddOption(new (std::nothrow) PatternRealOption(10, 15, 0, kSupMax, 5806), 0);
}

CadSupport::~CadSupport() = default;

// Lets each step run once, and records it before its body runs. At version 18, steps 2 to 18
// answer false and 19 onwards run. Steps must be called in rising order, because a higher one
// called first would shut out those below it.
bool CadSupport::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

void CadSupport::AddDimAt(int32_t i, double value, int32_t caption, int32_t unit, int32_t group)
{
    // If the allocation fails, the dim is skipped without any report.
    if (PatternDim* dim = new (std::nothrow) PatternDim(i, value, caption, unit))
        AddDim(dim, group);
}

// Mixes two sorts of work: lines outside a Step are applied on every call, while step bodies run
// once for each stored version. Later steps change dims and options that earlier ones added, so
// the order must stay, and an addition needs a new number at the end.
void CadSupport::SetUpParameters()
{
    // The base set from the constructor, 14 dims and 11 options, must be present, as the steps
    // continue from index 14 and index 11.
    if (GetDimCount() < 14 || GetOptionCount() < 11)
        return;
    const int32_t len = PatternDim::UnitLength, plain = PatternDim::UnitNone;
    SetDimFixed(3, false);
    // The first seven entries match the constructor's list in order, so choices already stored
    // keep their meaning; further kinds are appended after them.
    static const int32_t kinds[] = {2682, 2683, 2684, 2685, 2686, 5811, 5812, 6656, 6657, 7065,
                                    1533, 5139, 7437, 7824, 8554, 8642, 9152, 9153, 9237, 9420,
                                    -1};
    SetOptionChoices(0, kinds, false);
    if (Step(2)) {
        const double values[8] = {500, 500, 10, 400, 1000, 200, 200, 200};
        const int32_t captions[8] = {4107, 4108, 10, 1089, 2583, 6654, 6655, 967};
        for (int32_t i = 0; i < 8; ++i)
            AddDimAt(14 + i, values[i], captions[i], len);
    }
    if (Step(3))
        AddOption(new (std::nothrow) PatternRealOption(11, -1, -1, kSupMax, 199), 0);
    if (Step(4))
        AddDimAt(22, 50, 7283, len);
    if (Step(5))
        AddOption(new (std::nothrow) PatternSelectOption(12, 0, 1688, kSupYesNo), 0);
    if (Step(6))
        AddOption(new (std::nothrow) PatternRealOption(13, 0, 0, kSupMax, 7628), 0);
    if (Step(7)) {
        AddDimAt(23, 10, 5806, len);
        AddDimAt(24, 50, 7615, len);
    }
    // Repeated on every call, so these base options get their length unit whatever version the
    // support was stored at.
    for (int32_t i : {3, 4, 6, 7, 8, 10})
        if (PatternOption* option = GetOption(i))
            option->unitKind = PatternDim::UnitLength;
    if (Step(8)) {
        static const int32_t sides[] = {2601, 1189, 1191, -1};
        AddOption(new (std::nothrow) PatternSelectOption(14, 0, 7929, sides), 0);
    }
    if (Step(9)) {
        AddDimAt(25, 0, 50, len);
        AddDimAt(26, 0, 1, len);
        AddDimAt(27, 0, 120, len);
        AddDimAt(28, 0, 1091, plain);
    }
    if (Step(10)) {
        static const int32_t markers[] = {66, 65, -1};
        AddOption(new (std::nothrow) PatternSelectOption(15, 0, 2953, markers), 0);
    }
    if (Step(11)) {
        AddDimAt(29, 10, 8027, len);
        for (int32_t i = 0; i < 4; ++i)
            AddDimAt(30 + i, 45, 8028 + i, plain);
        for (int32_t i = 0; i < 4; ++i)
            AddOption(new (std::nothrow) PatternSelectOption(16 + i, 0, 8023 + i, kSupYesNo), 0);
    }
    if (Step(12)) {
        // A second set of four with the same captions as step 11, this time in group 2: dims 34 to
        // 37 and options 20 to 23.
        for (int32_t i = 0; i < 4; ++i)
            AddDimAt(34 + i, 45, 8028 + i, plain, 2);
        for (int32_t i = 0; i < 4; ++i)
            AddOption(new (std::nothrow) PatternSelectOption(20 + i, 0, 8023 + i, kSupYesNo), 2);
    }
    if (Step(13)) {
        AddDimAt(38, 0, 8226, len);
        AddDimAt(39, 0, 8227, len);
        AddDimAt(40, 0, 8229, len);
        AddDimAt(41, 0, 8228, plain);
        for (int32_t i : {38, 39, 40})
            SetDimSingleChoice(i, false);
    }
    if (Step(14))
        AddDimAt(42, 25, 160, len);
    if (Step(15)) {
        // Renames what steps 11 and 12 added. Dims 30 and 34 get the same caption, as do options
        // 16 and 20, and so on through each set of four.
        SetDimCaption(29, 8606);
        for (int32_t i = 0; i < 4; ++i) {
            SetDimCaption(30 + i, 8611 + i);
            SetDimCaption(34 + i, 8611 + i);
            SetOptionCaption(16 + i, 8607 + i);
            SetOptionCaption(20 + i, 8607 + i);
        }
    }
    if (Step(16)) {
        static const int32_t braces[] = {65, 587, 8615, 8616, -1};
        // Options 16 to 23 were created as two-way choices; here all eight get four choices.
        for (int32_t i = 16; i <= 23; ++i)
            SetOptionChoices(i, braces, false);
    }
    if (Step(17))
        AddOption(new (std::nothrow) PatternSelectOption(24, 0, 8644, kSupYesNo), 0);
    if (Step(18))
        AddOption(new (std::nothrow) PatternSelectOption(25, 0, 8677, kSupYesNo), 0);
    if (Step(19)) {
        static const int32_t markers[] = {2026, 38, 1189, 1191, -1};
        // Widens the two-way list that step 10 gave option 15.
        SetOptionChoices(15, markers, false);
        AddOption(new (std::nothrow) PatternSelectOption(26, 0, 7323, kSupYesNo), 0);
    }
    if (Step(20)) {
        const double values[18] = {200, 400, 600, 50, 100, 50, 500, 300, 600,
                                   300, 50,  75,  50, 200, 0,  50, 200, 0};
        const int32_t captions[18] = {7,    6,    3388, 10,   1,    1343, 8284, 9155, 197,
                                      7117, 4831, 9156, 5806, 7615, 9158, 5806, 7615, 9158};
        for (int32_t i = 0; i < 18; ++i) {
            const int32_t d = 43 + i;
            // Dims 43 to 54 go to group 0, 55 to 57 to group 1, and 58 to 60 to group 2.
            AddDimAt(d, values[i], captions[i], len, d >= 58 ? 2 : d >= 55 ? 1 : 0);
        }
        // The new sizes follow the stored diameter.
        const double half = GetDimValue(44);
        // Dim 44 counts as half of dim 2. With its fresh value of 400 and a stored dim 2 of 300,
        // the scale is 300 / 800 = 0.375, which turns dim 44 into 150 and dim 43 from 200 into 75.
        // A half that is not positive keeps the scale at 1.
        const double scale = half > 0 ? GetDimValue(2) / (2 * half) : 1;
        // A stored diameter that is NaN or infinite would spoil all 18 sizes, so they then keep
        // their defaults.
        if (std::isfinite(scale))
            for (int32_t d = 43; d <= 60; ++d)
                GetDimValue(d) *= scale;
    }
    if (Step(21))
        AddOption(new (std::nothrow) PatternRealOption(27, 0.1, -1000, 1000, 10), 0);
    if (Step(22)) {
        const int32_t kind = static_cast<int32_t>(GetOptionValue(0));
        // Works the opposite way to step 20: for these two kinds dim 2 is taken from dim 44. It
        // matters for supports stored at version 20 or 21, where dim 44 may have been changed
        // since.
        if (kind == 16 || kind == 17)
            GetDimValue(2) = 2 * GetDimValue(44);
    }
    if (Step(23)) {
        AddOption(new (std::nothrow) PatternSelectOption(28, 0, 9344, kSupYesNo), 0);
        AddDimAt(61, 0, 188, len);
        AddDimAt(62, 0, 189, len);
    }
    if (Step(24)) {
        AddOption(new (std::nothrow) PatternRealOption(29, 0, 0, kSupMax, 9410), 0);
        AddOption(new (std::nothrow) PatternRealOption(30, 0, 0, kSupMax, 9411), 0);
    }
    if (Step(25)) {
        const double values[5] = {150, 100, 300, 50, 50};
        const int32_t captions[5] = {50, 50, 197, 197, 197};
        // The groups differ from dim to dim: 63 and 65 are in group 1, 64 and 66 in group 2, and
        // 67 in group 3.
        const int32_t groups[5] = {1, 2, 1, 2, 3};
        for (int32_t i = 0; i < 5; ++i)
            AddDimAt(63 + i, values[i], captions[i], len, groups[i]);
    }
    // These three dims come from step 20, so this cannot move ahead of it.
    if (Step(26))
        for (int32_t i : {52, 53, 54})
            SetDimSingleChoice(i, false);
    if (Step(27)) {
        AddDimAt(68, 0, 9531, len);
        AddDimAt(69, 0, 9532, len);
    }
    if (Step(28)) {
        AddDimAt(70, 0, 9544, len);
        SetDimSingleChoice(70, true);
    }
    if (Step(29)) {
        AddDimAt(71, 0, 38, len);
        AddDimAt(72, 0, 38, len);
    }
    if (Step(30)) {
        // Dims 70 and 71 were added by steps 28 and 29; this step and the next only adjust them.
        SetDimCaption(70, 9826);
        SetDimCaption(71, 9825);
        SetDimSingleChoice7626(71, true);
    }
    if (Step(31)) {
        static const int32_t rods[] = {7626, 553, -1};
        SetDimChoices(71, rods, false);
    }
}

void CadSupport::SetUpConnectors()
{
    for (int32_t i = 0; i < 3; ++i)
        AddConnector(0, 1, 0, -1, nullptr, 1);
}

// Option 2 is tested first and overrides kind and duct. Each result contains bit 16: 272 is 256 +
// 16, 24 is 16 + 8, 20 is 16 + 4 and 18 is 16 + 2. Kind 0 with duct 2 gives 24, while kind 3 with
// duct 2 gives 20.
int32_t CadSupport::GetCategory()
{
    const int32_t kind = static_cast<int32_t>(GetOptionValue(0));
    const int32_t duct = static_cast<int32_t>(GetOptionValue(1));
    if (GetOptionValue(2) == 1)
        return 272;
    if ((kind == 0 || kind == 18 || kind == 1 || kind == 9) && duct == 2)
        return 24;
    return duct == 0 ? 18 : 20;
}

void CadSupport::Develop()
{
    ResetParts(1, 0);
}

// Ends count from 1, and anything lower gives -1. Special cases for ends 1 and 2 come first, and
// the rest fall through to the code of the kind. Kind 17 gives 59, 56 and 11 for ends 1, 2 and 3;
// kind 7 gives 18 and then 13.
int32_t CadSupport::GetEndCode(int32_t end)
{
    const int32_t kind = static_cast<int32_t>(GetOptionValue(0));
    if (end <= 0)
        return -1;
    if (end == 1) {
        if (kind == 16)
            return 56;
        if (kind == 17)
            return 59;
        if (kind == 7 || kind == 8)
            return 18;
    }
    if (end == 2 && kind == 17)
        return 56;
    switch (kind) {
    case 5: case 6: case 7: case 8: case 11: case 15: return 13;
    case 3: case 12: return 6;
    case 19: return 56;
    default: return 11;
    }
}

void CadSupport::SetSupportSize(double thickness)
{
    // GetDimValue returns a reference, so this writes straight into the dim. Dim 72 exists only
    // once step 29 has run.
    GetDimValue(72) = thickness;
}

// Either pointer may be null when the caller wants just one size.
void CadSupport::GetInnerSizes(double* width, double* depth)
{
    if (width)
        *width = GetDimValue(68);
    if (depth)
        *depth = GetDimValue(69);
}

void CadSupport::SetInnerSizes(double width, double depth)
{
    GetDimValue(68) = width;
    GetDimValue(69) = depth;
}

// Returns the index of the first dim that fails, or -1 when none does. Since 0 is a real dim
// index, callers must not take it for success.
int32_t CadSupport::CheckDims(int32_t)
{
    // Has to stay ahead of the checks, which compare dims with members of the class as well as
    // with each other.
    Calculate(0);
    // Sizes every kind is built from.
    for (int32_t i : {0, 1, 2}) {
        const double v = GetDimValue(i);
        // Dims that are not inputs are passed over. The finite test is needed because NaN would
        // slip past the comparison with 0.
        if (IsDimInput(i) && (!std::isfinite(v) || v <= 0))
            return i;
    }
    switch (K) {
    case 13:
        if (GetDimValue(2) > W || GetDimValue(2) > D)
            return 2;
        break;
    case 16:
    case 17: {
        const double c = GetDimValue(46);
        // With dim 47 at 100, a clipRadius of 150 and c at 50, dim 45 must be at least 50 + 150 +
        // 50 = 250. An exact fit is accepted.
        if (GetDimValue(45) < GetDimValue(47) / 2 + clipRadius + c)
            return 45;
        if (GetDimValue(51) < 2 * c + clipRadius)
            return 51;
        // The clip array is indexed by dim number less 43, so this is entry 9, for dim 52. With c
        // and dim 48 both at 50 the minimum is 150.
        if (clip[52 - 43] < 2 * c + GetDimValue(48))
            return 52;
        break;
    }
    case 19: {
        const double c = GetDimValue(16);
        // Unlike the checks for kinds 16 and 17, equality fails here and for dim 67: with c at 10,
        // dim 67 must be more than 20.
        if (GetDimValue(65) <= S / 2 + 3 * c)
            return 65;
        if (GetDimValue(67) <= 2 * c)
            return 67;
        if (GetDimValue(64) > GetDimValue(63))
            return 64;
        double innerEnd = 0, outerStart = 0;
        // The two arc values are not used here; only success counts, and a failure is reported
        // against dim 64.
        if (!MakeSaddleArcs(innerEnd, outerStart))
            return 64;
        break;
    }
    default:
        break;
    }
    return -1;
}
