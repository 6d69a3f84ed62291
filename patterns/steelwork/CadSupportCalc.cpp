// The support's calculation: the sizes of its kind from the dims and
// options, which of them the kind shows, and the bracket and saddle sizes.
#include "patterns/steelwork/CadSupport.h"

#include <cmath>

#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Turns the stored dims and options of a support into the working sizes held in its fields, and
// opens or closes inputs to suit the kind K. Calculate first makes K and shape valid, reads the
// section sizes W, D and S, and then runs ApplyKindStatuses, ComputeBracketSizes and
// CalculateSaddleSizes in that order. The order matters, because a later step reopens dims that an
// earlier one has closed. A dim holding exactly 1000000 stands for a size to be worked out from
// other dims.
constexpr double kSupChoice = 1000000.0;

} // namespace

// Option 5 is cut to its whole part when it lies from 8 to 240, so 12.7 gives 12. Otherwise the
// setup's count is held to the same range, so 300 gives 240.
int32_t CadSupport::Facets()
{
    const double v = GetOptionValue(5);
    // The automatic choice, and counts out of range read from a file, take
    // the setup's count.
    if (!std::isfinite(v) || v > 240 || v < 8) {
        const int32_t n = GetCircleSegments();
        return n < 8 ? 8 : n > 240 ? 240 : n;
    }
    return static_cast<int32_t>(v);
}

// Reads K as Calculate left it, so K must be set first. The result tells ApplyKindStatuses how
// many groups of four dims and options to open.
int32_t CadSupport::GetBraceSideCount()
{
    switch (K) {
    case 0: case 18: return 2;
    case 5: case 6: case 11: case 14: return 1;
    case 15: return GetOptionValue(24) == 1 ? 1 : 0;
    default: return 0;
    }
}

void CadSupport::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    // Opens a wide range first, so that dims closed for the kind before come back; the steps below
    // then close what this kind does not use.
    MakeDimsInput(0, 2, false);
    MakeDimsInput(4, 24, false);
    ShowOptions(0, 13);
    // A reference to the stored value: the repair changes the option itself as well as K.
    double& kindValue = GetOptionValue(0);
    if (!std::isfinite(kindValue) || kindValue < 0 || kindValue >= KindCount)
        kindValue = 0;
    K = static_cast<int32_t>(kindValue);
    SetDimsInputOrFixed(38, 41, K == 2 || K == 4);
    if (K == 16 || K == 17)
        GetOptionValue(1) = 1;
    if (K == 0 || K == 18 || K == 1 || K == 9) {
        static const int32_t shapes[] = {34, 142, 385, -1};
        SetOptionChoices(1, shapes, false);
    } else {
        static const int32_t shapes[] = {34, 142, -1};
        SetOptionChoices(1, shapes, false);
        // The third shape is not offered here, so a stored 2 left from kinds 0, 1, 9 or 18 falls
        // back to 1.
        if (GetOptionValue(1) == 2)
            GetOptionValue(1) = 1;
    }
    double& shapeValue = GetOptionValue(1);
    if (!std::isfinite(shapeValue) || shapeValue < 0 || shapeValue > 2)
        shapeValue = 1;
    shape = static_cast<int32_t>(shapeValue);
    if (item && item->categoryFlags != GetCategory())
        item->categoryFlags = GetCategory();

    const bool pipe = GetOptionValue(2) == 1;
    // Round sizing takes dim 2 for both W and D. Kind 13 is kept out because it needs W and D from
    // dims 0 and 1 and S from dim 2.
    roundSizing = K != 13 && GetOptionValue(12) == 0 && (shape == 1 || pipe);
    if (roundSizing) {
        SetEndDims(1, 2, 2);
        SetDimFixed(0, false);
        SetDimFixed(1, false);
        MakeDimInput(2, false);
        W = D = GetDimValue(2);
    } else {
        SetEndDims(1, 0, 1);
        MakeDimInput(0, false);
        MakeDimInput(1, false);
        SetDimFixed(2, false);
        W = GetDimValue(0);
        D = GetDimValue(1);
    }
    SetDimsInputOrFixed(14, 21, K == 7 || K == 8);
    if (K == 7)
        SetDimFixed(21, false);
    S = K == 13 ? GetDimValue(2) : W;
    // Kind 14 is measured by dims 0 and 1 even when round sizing has just closed them, so both are
    // reopened and reread.
    if (K == 14) {
        MakeDimInput(0, false);
        MakeDimInput(1, false);
        W = GetDimValue(0);
        D = GetDimValue(1);
        S = W;
    }
    Cl = 2 * GetOptionValue(3);
    Lw = GetOptionValue(4);
    R = GetOptionValue(6);
    R2 = GetOptionValue(10);
    B = GetOptionValue(7);
    T = GetOptionValue(8);
    E = GetDimValue(8);
    // A starting value: kinds 2, 4 and 14 keep it, and ApplyKindStatuses replaces it for the
    // others.
    H = GetDimValue(11);
    G = GetDimValue(12);
    M = GetOptionValue(13);
    t = GetDimValue(72);
    P70 = GetDimValue(70);
    P71 = GetDimValue(71);
    const bool trapeze = K == 0 || K == 13 || K == 18;
    SetDimInputOrFixed(70, trapeze);
    SetDimInputOrFixed(71, trapeze);
    ApplyKindStatuses();
    ComputeBracketSizes();
    CalculateSaddleSizes();
    P5 = Point3D();
    P6 = Point3D();
    SetDimFixed(72, false);
}

void CadSupport::ApplyKindStatuses()
{
    SetDimsFixed(4, 13, false);
    SetDimsFixed(63, 67, false);
    if (K == 19) {
        MakeDimInput(1, false);
        MakeDimInput(16, false);
        MakeDimsInput(63, 67, false);
        MakeDimsInput(52, 54, false);
        SetDimFixed(42, false);
    }
    if (K == 14) {
        for (int32_t i : {3, 4, 5, 12, 13, 42})
            MakeDimInput(i, false);
        GetOptionValue(1) = 1;
        HideOption(1, 3);
        HideOptions(3, 11);
        for (int32_t i : {6, 8, 10})
            ShowOption(i, 3);
    } else {
        SetDimFixed(42, false);
        SetDimFixed(3, false);
        ShowOption(1, 3);
        ShowOptions(3, 11);
        switch (K) {
        case 0:
        case 18:
            H = G + D + GetDimValue(11);
            MakeDimsInput(8, 12, false);
            break;
        case 1:
        case 9:
        case 10:
            // Kind 10 counts the whole section instead of half: S 100, G 20 and dim 11 at 300 give
            // 370, or 420 for kind 10.
            H = S / 2 + G + GetDimValue(11) + (K == 10 ? S / 2 : 0);
            for (int32_t i : {8, 11, 12})
                MakeDimInput(i, false);
            break;
        case 2:
        case 4:
            MakeDimInput(11, false);
            if (K == 4)
                MakeDimInput(8, false);
            break;
        case 5:
        case 6:
        case 11:
            E = GetDimValue(4);
            H = S / 2 + GetDimValue(5);
            for (int32_t i : {4, 5, 6, 7, 12, 13})
                MakeDimInput(i, false);
            if (K == 11) {
                SetDimFixed(7, false);
                dim7Value = T;
            }
            break;
        case 3:
        case 12:
            H = (shape == 1 ? S / 2 : D) + GetDimValue(6);
            MakeDimInput(6, false);
            MakeDimInput(8, false);
            break;
        case 7:
        case 8:
            H = 0;
            break;
        default:
            H = S / 2 + GetDimValue(11);
            break;
        }
    }
    SetDimInputOrFixed(22, K == 12);
    SetDimFixed(23, false);
    SetDimFixed(24, false);
    if (K == 13) {
        H = G + D + GetDimValue(11);
        // Reopening the range and closing parts of it leaves dims 0, 1, 2, 8, 11, 12, 23 and 24
        // open, among them dim 2, which Calculate had closed.
        MakeDimsInput(0, 24, false);
        SetDimsFixed(3, 7, false);
        SetDimsFixed(9, 10, false);
        SetDimsFixed(13, 22, false);
        ShowOptions(0, 13);
        HideOption(1, 3);
        HideOptions(3, 4);
        HideOptions(9, 11);
    }
    if (K == 12 && shape == 0)
        ShowOption(14, 3);
    else
        HideOption(14, 3);
    SetDimsInputOrFixed(25, 27, K == 2 && shape == 1);
    SetDimFixed(28, false);
    SetDimsFixed(29, 37, false);
    HideOptions(16, 23);
    const int32_t n = GetBraceSideCount();
    bool anyAngle = false;
    if (n > 0) {
        SetDimGroups(30, 33, n == 2 ? 1 : 0);
        for (int32_t i = 16; i <= 19; ++i)
            if (PatternOption* option = GetOption(i))
                option->group = n == 2 ? 1 : 0;
        ShowOptions(16, 19);
        // Option d - 14 decides whether dim d is open: option 16 goes with dim 30 and, in the
        // second loop, option 23 with dim 37.
        for (int32_t d = 30; d <= 33; ++d)
            if (GetOptionValue(d - 14) == 1) {
                MakeDimInput(d, false);
                anyAngle = true;
            }
    }
    if (n > 1) {
        ShowOptions(20, 23);
        for (int32_t d = 34; d <= 37; ++d)
            if (GetOptionValue(d - 14) == 1) {
                MakeDimInput(d, false);
                anyAngle = true;
            }
    }
    if (anyAngle)
        MakeDimInput(29, false);
    if (K != 15) {
        // Kind 15 gives these two dims other captions, so they are put back here after a change of
        // kind.
        SetDimCaption(13, 5807);
        SetDimCaption(5, 967);
        HideOption(24, 3);
        return;
    }
    MakeDimsInput(0, 6, false);
    MakeDimInput(13, false);
    HideOption(1, 3);
    HideOptions(3, 4);
    HideOptions(6, 7);
    HideOptions(9, 11);
    ShowOption(6, 3);
    ShowOption(24, 3);
    W = GetDimValue(0);
    D = GetDimValue(1);
    GetOptionValue(7) = D;
    B = D;
    GetOptionValue(1) = 1;
    GetOptionValue(9) = 1;
    shape = 1;
    SetDimCaption(13, 7615);
    SetDimCaption(5, 8643);
    if (GetOptionValue(24) == 0) {
        SetDimFixed(13, false);
        SetDimFixed(5, false);
    }
}

void CadSupport::ComputeBracketSizes()
{
    // clip[i] holds dim 43 + i, which is why the indexes below are written as a dim number less
    // 43.
    for (int32_t i = 0; i < 18; ++i)
        clip[i] = GetDimValue(43 + i);
    if (clip[52 - 43] == kSupChoice)
        clip[52 - 43] = 2 * (GetDimValue(48) / 2 + 3 * GetDimValue(46));
    // Dim 54 must be settled before dim 53, which may be half of it: dim 47 at 40 gives 30 and
    // then 15. The other way round, dim 53 would become 500000.
    if (clip[54 - 43] == kSupChoice)
        clip[54 - 43] = 0.75 * GetDimValue(47);
    if (clip[53 - 43] == kSupChoice)
        clip[53 - 43] = clip[54 - 43] / 2;
    const bool bracket = K == 16 || K == 17;
    // For kinds other than 16 and 17 this closes dims 43 to 60, so the saddle's dims 52 to 56 have
    // to be opened after it.
    SetDimsInputOrFixed(43, 60, bracket);
    SetDimsInputOrFixed(58, 60, K == 17);
    if (K == 19)
        MakeDimsInput(52, 54, false);
    SetDimFixed(43, false);
    SetDimFixed(44, false);
    clipRadius = GetDimValue(2) / 2;
    outerRadius = clipRadius + GetDimValue(46);
}

void CadSupport::CalculateSaddleSizes()
{
    if (K != 19)
        return;
    MakeDimInput(55, false);
    MakeDimInput(56, false);
    // Round sizing may have set D from dim 2; the saddle takes dim 1.
    D = GetDimValue(1);
    clipThickness = GetDimValue(16);
    footWidth = GetDimValue(63);
    legWidth = GetDimValue(64);
    centreHeight = GetDimValue(65);
    footUpstand = GetDimValue(66);
    earHeight = GetDimValue(67);
    stemDiameter = GetDimValue(55);
    stemLength = GetDimValue(56);
    boltLength = GetDimValue(52);
    boltDiameter = GetDimValue(53);
    nutSize = GetDimValue(54);
    nutHeight = 1.5 * clipThickness;
    nutSpacing = 2 * clipThickness;
    // A thickness of 4 gives nut height 6 and spacing 8, so the length becomes 32.
    if (boltLength == kSupChoice)
        boltLength = 4 * nutHeight + nutSpacing;
    // Nut size goes first, as the diameter may be half of it: D 50 and earHeight 40 give 30 and
    // then 15.
    if (nutSize == kSupChoice)
        nutSize = 0.75 * std::fmin(D, earHeight);
    if (boltDiameter == kSupChoice)
        boltDiameter = 0.5 * nutSize;
}
