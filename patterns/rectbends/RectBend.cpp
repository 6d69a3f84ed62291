/*
 * Builds and maintains the parameter list of the rectangular bends, one class for many pattern
 * numbers that differ in which dims and options are open, fixed or unused. The constructor lays
 * down dims 0 to 7 and options 0 to 14; SetUpParameters then grows the list in numbered version
 * steps, which bring a bend stored with an older list to the current layout. Parameters are
 * addressed by position, so the order of additions and removals matters. The value list and the
 * parameter record both write into these positions, and the ends and seams take their sizes from
 * them.
 */
#include "patterns/rectbends/RectBend.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "item/AirturnDef.h"
#include "item/ItemStruct.h"
#include "patterns/elements/rect/RectBendElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

bool RbIsOneOf(int32_t n, std::initializer_list<int32_t> list)
{
    for (int32_t v : list)
        if (v == n)
            return true;
    return false;
}

constexpr int32_t kRbLength = PatternDim::UnitLength;
constexpr int32_t kRbNone = PatternDim::UnitNone;

} // namespace

RectBend::RectBend(int32_t patternNumber)
{
    // Number 0 leaves an object without dims or options, which SetUpParameters then passes over.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const int32_t n = number;
    // Dims 0-7: widths, depth, angle, extensions and radii.
    const double defaults[8] = {600, 400, 800, 90, 100, 100, 100, 200};
    const bool oldCaption = RbIsOneOf(n, {3, 4, 17, 20, 22, 23, 354});
    const int32_t captions[8] = {0, 1, 2, 3, oldCaption ? 4 : 6534, n == 526 ? 8861 : 5, 6, 7};
    // The position has to match the loop index, since later code asks for dims by number. Dim 3 is
    // an angle and takes no length unit.
    for (int32_t i = 0; i < 8; ++i)
        AddDim(new (std::nothrow) PatternDim(i, defaults[i], captions[i],
                                             i == 3 ? kRbNone : kRbLength), 0);
    static const int32_t list52[] = {52, 53, 54, -1}, list65[] = {65, 66, -1},
                         list69[] = {69, 70, -1};
    // The first argument repeats the place the option gets when it is appended. An option inserted
    // in between would shift those behind it, and the fixed numbers used throughout this class
    // would miss them.
    AddBendOption(new (std::nothrow) PatternIntegerOption(0, 0, 0, 90, 51, kRbNone));
    AddBendOption(new (std::nothrow) PatternSelectOption(1, 0, 55, list52));
    AddBendOption(new (std::nothrow) PatternSelectOption(2, 0, 68, list65));
    AddBendOption(new (std::nothrow) PatternSelectOption(3, 0, 71, list69));
    AddBendOption(new (std::nothrow) PatternRealOption(4, 0, -10, 10, 56, kRbLength));
    AddBendOption(new (std::nothrow) PatternRealOption(5, 0, -10, 10, 57, kRbLength));
    AddBendOption(new (std::nothrow) PatternRealOption(6, -1, -2, 100, 58, kRbLength));
    AddBendOption(new (std::nothrow) PatternRealOption(7, -1, -2, 100, 59, kRbLength));
    AddBendOption(new (std::nothrow) PatternIntegerOption(8, 30, 10, 60, 60, kRbNone));
    AddBendOption(new (std::nothrow) PatternIntegerOption(9, 30, 10, 90, 61, kRbNone));
    AddBendOption(new (std::nothrow) PatternIntegerOption(10, 0, 0, 20, 62, kRbNone));
    AddBendOption(new (std::nothrow) PatternRealOption(11, 0, -10, 10, 63, kRbLength));
    AddBendOption(new (std::nothrow) PatternRealOption(12, 0, -10, 10, 64, kRbLength));
    AddBendOption(new (std::nothrow) PatternSelectOption(13, 0, 67, list65));
    AddBendOption(new (std::nothrow) PatternSelectOption(14, 0, 72, list65));

    // These patterns have no second width; their second end then takes its width from dim 0.
    if (RbIsOneOf(n, {4, 943, 22, 420, 430, 819}))
        SetDimNotUsed(2, true);
    if (RbIsOneOf(n, {430, 431, 251}))
        SetDimFixedValue(3, 90);
    if (RbIsOneOf(n, {3, 20, 952, 819}))
        SetDimFixedValue(6, 0);
    if (RbIsOneOf(n, {3, 20, 952, 430, 431, 819, 251}))
        SetDimFixedValue(7, 0);
    if (RbIsOneOf(n, {4, 943, 17, 953, 420, 421, 250}))
        SetDimNotUsed(7, true);
    // This changes the kind and leaves the option in its place, so the positions behind it stay
    // the same for the different pattern numbers.
    auto plain = [this](int32_t i) {
        if (PatternOption* option = GetOption(i))
            option->kind = PatternOption::KindPlain;
    };
    if (RbIsOneOf(n, {4, 943, 17, 953, 22, 23, 250, 251}))
        plain(0);
    if (RbIsOneOf(n, {20, 952, 22, 23, 819, 251}))
        plain(1);
    if (RbIsOneOf(n, {3, 20, 952, 819})) {
        plain(2);
        plain(3);
    }
    if (RbIsOneOf(n, {4, 943, 17, 953, 20, 952, 22, 23, 819, 250, 251})) {
        plain(10);
        plain(13);
    }
    if (RbIsOneOf(n, {3, 20, 952, 22, 23, 819, 251}))
        plain(14);
}

RectBend::~RectBend()
{
    ReleaseGeometry(0);
}

int32_t RectBend::AddBendOption(PatternOption* option)
{
    // A failed allocation arrives as null and gives -1. Group 0 holds the bend's own options;
    // branches use the groups from 1 up.
    if (!option)
        return -1;
    AddOption(option, 0);
    return GetOptionCount() - 1;
}

Pattern* RectBend::GetMainElement()
{
    return element;
}

int32_t RectBend::GetCategory()
{
    return number == 17 ? CategoryRectangular | 2048 : CategoryRectangular;
}

const char16_t* RectBend::GetShortName()
{
    if (number == 250)
        return u"BO";
    if (number == 251)
        return u"KN";
    return u"";
}

bool RectBend::UsesThreeMainEnds() const
{
    // Two things hang on this and must agree: the main end count given to InitEndLayout and the
    // second seam in SetUpConnectors.
    return RbIsOneOf(number, {3, 354, 420, 421, 430, 431, 526, 761});
}

void RectBend::SetUpParameters()
{
    // A bend read from a stream without dims has nothing to set up.
    if (GetDimCount() < 8 || GetOptionCount() < 15)
        return;
    const int32_t n = number;
    // True once per version: it compares s with paramVersion and raises it. With paramVersion 18,
    // steps up to 18 are skipped and 19 to 26 run. Steps must stay in rising order, since a higher
    // one run first would shut out those below it. Code outside a step runs at every full set-up.
    auto step = [this](int32_t s) {
        if (paramVersion >= s)
            return false;
        paramVersion = s;
        return true;
    };
    static const int32_t list65[] = {65, 66, -1};
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    extensionsIncludeRadius = false;
    hasEndOffset = n == 761;

    // Both options are created with -1, below the minimum set here, so a negative value is turned
    // into the choice base before the minimum rises to 0.
    for (int32_t i : {6, 7}) {
        if (GetOptionValue(i) < 0)
            GetOptionValue(i) = PatternOption::ChoiceBase;
        if (PatternOption* option = GetOption(i))
            option->SetMinimum(0);
        SetOptionSingleChoice(i, false);
    }
    static const int32_t throatChoices[] = {50, 1503, -1};
    SetDimChoices(6, throatChoices, false);
    FixOption(0, true);
    FixOption(1, true);
    FixOption(2, true);
    ShowOption(4, PatternOption::KindReal);
    ShowOption(5, PatternOption::KindReal);
    FixOption(10, true);
    FixOption(11, true);
    FixOption(12, true);
    FixOption(14, true);
    if (RbIsOneOf(n, {4, 943, 17, 953, 420, 421, 250}))
        FixOption(13, true);
    else
        SetOptionKind(13, PatternOption::KindSelect, NotGiven);

    // New dims go behind the first eight, so stored values keep their places. Their use is settled
    // by pattern number further down: 526 uses both, 761 just dim 8, the others neither.
    if (step(2)) {
        AddDim(new (std::nothrow) PatternDim(8, 200, 4, kRbLength), 0);
        AddDim(new (std::nothrow) PatternDim(9, 200, 5, kRbLength), 0);
    }
    static const int32_t list2009[] = {2009, 2625, -1}, list2593[] = {2593, 4219, 4220, -1},
                         list1123[] = {1123, 4219, 4220, 1124, -1},
                         list4238[] = {4238, 4239, 4240, -1}, list1508[] = {65, 66, 1508, -1},
                         list3732[] = {65, 66, 1508, 3732, -1};
    if (step(3))
        AddBendOption(new (std::nothrow) PatternSelectOption(15, 0, 1784, list2009));
    if (step(4))
        AddBendOption(new (std::nothrow) PatternSelectOption(16, 0, 16, list2593));
    // This stands outside the step, so bends that already have option 16 get the new choices too.
    SetOptionChoices(16, list1123, false);
    if (step(5))
        AddBendOption(new (std::nothrow) PatternSelectOption(17, 0, 16, list4238));
    if (step(6))
        AddBendOption(new (std::nothrow) PatternSeamOption(18, 0, 62));
    if (step(7)) {
        static const int32_t same[] = {3973, -1};
        SetDimChoices(2, same, false);
    }
    if (step(8))
        AddBendOption(new (std::nothrow) PatternSelectOption(19, 0, 3879, list1508));
    SetOptionChoices(19, list3732, false);
    if (RbIsOneOf(n, {4, 943, 17, 953, 20, 22, 23, 819, 250, 251}))
        FixOption(19, true);
    FixOption(16, true);
    FixOption(17, true);

    if (n == 526) {
        SetDimSingleChoice(8, false);
        SetDimSingleChoice(9, false);
    } else {
        if (n != 761)
            SetDimNotUsed(8, true);
        SetDimNotUsed(9, true);
    }
    if (n == 761) {
        // For 761 a dim 7 found unused is reopened with the choice base as its value; one already
        // in use keeps what it holds.
        if (PatternDim* dim = GetDim(7))
            if (dim->status == PatternDim::NotUsed) {
                dim->status = PatternDim::Input;
                dim->value = PatternDim::ChoiceBase;
            }
        SetDimSingleChoice(7, false);
        SetDimNotUsed(9, true);
    }
    isMitredHeel = n == 354 || n == 526;
    isSquareMitre = n == 354;
    if (isMitredHeel) {
        SetDimFixedValue(3, 90);
        SetDimFixedValue(7, 0);
        FixOption(13, true);
        FixOption(19, true);
        if (n == 526)
            SetDimInput(3);
        if (n == 354) {
            SetDimFixedValue(6, 0);
            SetDimNotUsed(2, true);
            FixOption(3, true);
        }
    }
    for (int32_t i : {9, 8})
        if (PatternOption* option = GetOption(i)) {
            option->SetMinimum(0);
            if (option->value < 0)
                option->value = 0;
        }
    // This has to follow the block above, which fixes dim 6 for pattern 354.
    if (!IsDimInput(6))
        FixOption(15, true);
    if (step(9))
        AddBendOption(new (std::nothrow) PatternSelectOption(20, 0, 4307, list65));
    if (n != 3)
        FixOption(20, true);
    if (step(10)) {
        static const int32_t modes[] = {65, 839, 838, 1190, 50, -1};
        AddBendOption(new (std::nothrow) PatternSelectOption(21, 0, 4840, modes));
        AddDim(new (std::nothrow) PatternDim(10, 200, 3644, kRbLength), 0);
        AddDim(new (std::nothrow) PatternDim(11, 200, 3645, kRbLength), 0);
    }
    if (step(11)) {
        static const int32_t run[] = {66, 65, -1};
        AddBendOption(new (std::nothrow) PatternSelectOption(22, 0, 5104, run));
    }
    if (step(12))
        AddBendOption(new (std::nothrow) PatternSelectOption(23, 0, 6003, list65));
    // The step stands first in the condition, so the version also rises for patterns that the
    // change does not touch. Steps 24 to 26 work the same way.
    if (step(13) && (n == 430 || n == 431))
        SetDimInput(3);
    if (step(14))
        AddBendOption(new (std::nothrow) PatternSelectOption(24, 0, 3768, list65));
    if (n != 354 && n != 526)
        FixOption(24, true);
    if (step(15))
        AddBendOption(new (std::nothrow) PatternSelectOption(25, 0, 7363, list65));
    // This fills place 12, so the branch dims begin at 13, the number given to both InitEndLayout
    // calls.
    if (step(16))
        AddDim(new (std::nothrow) PatternDim(12, 0, 2, kRbLength, PatternDim::Fixed), 0);
    SetDimFixed(12, false);

    const int32_t mainEnds = UsesThreeMainEnds() ? 3 : 2;
    const int32_t branchCount = BoundStoredBranchCount();
    // One item seam per branch after the main seams.
    if (GetItem())
        for (int32_t s = GetItemSeamCount(); s >= mainEnds - 1 && s < mainEnds - 1 + branchCount;
             ++s) {
            // The main seams number mainEnds - 1, and branches count on from there. With three
            // main ends, two branches and two seams in the item, s is 2 and then 3: "#1" becomes
            // seam 3 and "#2" seam 4. An item that still lacks a main seam gets no branch seam
            // here.
            const int32_t k = s - (mainEnds - 1) + 1;
            VokText name;
            name.Format(u"#%i", k);
            AddSeam(k + 2, k + 2, name.CStr(), -1);
            if (GetItemSeamCount() <= s)
                break;   // the item took no further seam
        }
    // This is the older shape, six dims and three options per branch from option 26, from which
    // the branch steps below start. The call near the end sets the final one.
    InitEndLayout(endLayout, 13, 6, 26, 3, 3, mainEnds, 1, -1);
    // Each branch gains a rotation after its three options.
    if (step(17))
        for (int32_t n = branchCount - 1; n >= 0; --n)
            AddOption(new (std::nothrow)
                          PatternRealOption(26 + 3 * n + 3, 0, 0, 360, 1091, kRbNone),
                      n + 1);
    // Three more own options push the branch options from 26 to 29. Branches hold four options by
    // then, so step 19 adds at 29 + 4k: 37 for a second branch, then 33 for the first. Working
    // from the last branch down leaves the places still to come unmoved.
    if (step(18)) {
        static const int32_t joints[] = {7626, 1125, 992, -1};
        AddBendOption(new (std::nothrow) PatternSelectOption(26, 0, 8708, joints));
        AddBendOption(new (std::nothrow) PatternRealOption(27, 0, -1000, 1000, 8709, kRbLength));
        AddBendOption(new (std::nothrow) PatternRealOption(28, 0, -1000, 1000, 8712, kRbLength));
    }
    // Each branch gains the value handed to its hole after its four options.
    if (step(19))
        for (int32_t k = branchCount; k >= 1; --k)
            AddOption(new (std::nothrow)
                          PatternRealOption(29 + 4 * k, 0, 0, 100000, 1160, kRbNone),
                      k);
    // The block near the end puts caption 4 back for seven of the numbers, so it has to come after
    // this call.
    SetDimCaption(4, 6534);
    SetDimCaption(8, 6535);
    ShowOption(21, PatternOption::KindPlain);
    if (n == 4)
        SetDimCaption(0, 50);
    // The rotation option of each branch becomes its seventh dim.
    if (step(20)) {
        SetEndDimCaptions(13, 6, branchCount, -1, -1);
        for (int32_t k = branchCount; k >= 1; --k) {
            // Branches have five options at this point and the rotation is the fourth: place 32
            // for the first branch, 37 for the second.
            const int32_t o = 29 + 5 * (k - 1) + 3;
            const PatternOption* rotation = GetOption(o);
            // The value is taken before the option is removed. Going backwards keeps the lower
            // branches where the formulas expect them; the new dims are 25 for a second branch,
            // then 19 for the first.
            const double value = rotation ? rotation->value : 0;
            // Degrees, like the rotation of a branch added now: no unit
            // conversion.
            AddDim(new (std::nothrow) PatternDim(13 + 6 * k, value, 8807, kRbNone,
                                                 PatternDim::Input, k),
                   k);
            RemoveOption(o, true);
        }
        AssignDimLetters(false);
    }
    // Option 29 moves the branch options to 30, the start that clearAutoPositions and the final
    // layout count from.
    if (step(21)) {
        static const int32_t kd[] = {65, 7481, 8852, -1};
        AddBendOption(new (std::nothrow) PatternSelectOption(29, 0, 8851, kd));
    }
    HideOption(29, PatternOption::KindPlain);
    if (step(22)) {
        static const int32_t joints[] = {7626, 8858, 8859, 1413, -1};
        SetOptionChoices(26, joints, false);
        // A stored choice above 0 becomes 1. Step 23 then shortens the list to three entries and
        // sends a choice past its end, such as 3, to 0.
        if (GetOptionValue(26) > 0)
            GetOptionValue(26) = 1;
    }
    if (step(23)) {
        static const int32_t joints[] = {7626, 8858, 8859, -1};
        SetOptionChoices(26, joints, false);
        if (GetOptionValue(26) > 2)
            GetOptionValue(26) = 0;
    }
    // Automatic positions that these versions kept where they mean nothing.
    auto clearAutoPositions = [this, branchCount]() {
        // This counts in the final layout, so it must not run before steps 20 and 21. A second
        // branch reads options 34 and 36 and starts at dim 20. A missing option counts as face
        // value 0 or kind 1.
        for (int32_t k = 0; k < branchCount; ++k) {
            const PatternOption* face = GetOption(30 + 4 * k);
            const PatternOption* kind = GetOption(32 + 4 * k);
            ClearAutoBranchPositions(BranchFace(face ? face->value : 0),
                                     kind ? int32_t(kind->value) : 1, 13 + 7 * k);
        }
    };
    if (step(24) && (n == 3 || n == 4 || n == 17))
        clearAutoPositions();
    if (step(25) && (n == 20 || n == 22 || n == 23))
        clearAutoPositions();
    if (step(26) && (n == 943 || n == 953) && GetOptionCount() >= 30) {
        // The replacement takes place 29 again as the last of the bend's own options, so the
        // branch options stay at 30.
        RemoveOption(29, true);
        AddBendOption(new (std::nothrow)
                          PatternRealOption(29, 300, 0, GetMaxDimValue(), 8177, kRbNone));
    }
    if (n == 526) {
        SetDimCaption(5, 8861);
        SetDimCaption(9, 8862);
    }
    if (n == 22)
        SetDimCaption(0, 50);
    if (RbIsOneOf(n, {3, 4, 17, 20, 22, 23, 354})) {
        SetDimCaption(4, 4);
        SetDimCaption(5, 5);
    }
    InitEndLayout(endLayout, 13, 7, 30, 4, 3, mainEnds, 1, 3);
    RefreshEndDims(endLayout);
    // The two main ends, until the item declares them with its connectors.
    if (endDimPairs.Count() == 0) {
        // An extension dim is handed over just when dim 6 is not zero, otherwise -1.
        // SetUpConnectors declares its two ends by the same tests, and both places have to stay
        // alike.
        const bool curved = GetDimValue(6) != 0;
        AppendEnd(0, 1, curved ? 4 : -1);
        AppendEnd(IsDimUsed(2) ? 2 : 0, 1, curved ? 5 : -1);
    }
}

void RectBend::SetUpDimNames()
{
    const int32_t n = number;
    if (!RbIsOneOf(n, {420, 421, 430, 431, 526, 20}))
        return;
    // Pattern 420 gives 20 and 431 gives 31, the class that 20 and 526 get as well.
    areaClass = n == 20 || n == 526 ? 31 : n - 400;
    const bool named = n >= 420 && n <= 431 ? true : UsesAlternateDimNames();
    // SetUpParameters clears this flag, so this method has to run after it for the flag to hold.
    if (n == 430 || n == 431)
        extensionsIncludeRadius = true;
    if (!named)
        return;
    const int32_t captions[7] = {2226, 2225, 2238, 2227, 2239, 2228, 2244};
    for (int32_t i = 0; i < 7; ++i)
        SetDimCaption(i, captions[i]);
    static const int32_t order[] = {1, 0, 2, 5, 4, 6, 3, ListEnd};
    SetDimOrder(order, false);
    if (n >= 420 && n <= 431)
        if (PatternDim* dim = GetDim(6)) {
            // A value that stands for a choice loses its meaning once the list is cleared, so it
            // becomes 0 first.
            if (dim->value >= PatternDim::ChoiceBase)
                dim->value = 0;
            dim->ClearValueList(false);
        }
}

bool RectBend::SetFromValueList(const double* values)
{
    const int32_t n = number;
    if (n == 526 || !values)
        return false;
    // Entries 21-25 and 26-35 of the list are the option places.
    auto option = [this, values](int32_t entry, int32_t i) {
        // Entry 21 is place 1 of the first group. In the other group entry 26 is place 1 and entry
        // 35 is place 10.
        if (entry <= 25)
            SetOptionFromListGroup1(entry - 20, i, values);
        else
            SetOptionFromList(entry - 25, i, values);
    };
    if (RbIsOneOf(n, {420, 421, 430, 431})) {
        // The first two entries are swapped here against the other patterns: entry 1 fills dim 1
        // and entry 2 fills dim 0. Dim 2 is skipped for 420 and 430, and the angle for 430 and
        // 431.
        SetDimFromList(1, 1, values);
        SetDimFromList(2, 0, values);
        SetDimFromList(5, 5, values);
        SetDimFromList(6, 4, values);
        SetDimFromList(10, 6, values);
        if (n != 420 && n != 430)
            SetDimFromList(4, 2, values);
        if (n != 430 && n != 431)
            SetDimFromList(12, 3, values);
    } else {
        SetDimFromList(1, 0, values);
        SetDimFromList(2, 1, values);
        if (!RbIsOneOf(n, {4, 943, 22, 354}))
            SetDimFromList(3, 2, values);
        if (!RbIsOneOf(n, {3, 20, 952, 354})) {
            SetDimFromList(5, 3, values);
            SetDimFromList(8, 6, values);
        }
        SetDimFromList(6, 4, values);
        SetDimFromList(7, 5, values);
        if (n == 22 || n == 23)
            SetDimFromList(9, 7, values);
        // One entry can serve different options: entry 22 is option 1 for pattern 3, but option 3
        // for patterns that are not square. These flags keep the readings apart.
        const bool square = RbIsOneOf(n, {3, 20, 952});
        const bool radius = RbIsOneOf(n, {4, 943, 17, 953});
        if (square)
            option(21, 0);
        if (n == 3)
            option(22, 1);
        else if (radius)
            option(23, 1);
        if (!square) {
            option(21, 2);
            option(22, 3);
        }
        for (int32_t k = 0; k < 5; ++k)
            option(26 + k, 4 + k);
        // Pattern 3 has entry 31 for option 9; the others take entry 30, which the loop has also
        // given to option 8.
        option(n == 3 ? 31 : 30, 9);
        if (n == 3) {
            option(32, 10);
            option(33, 11);
            option(34, 12);
            option(35, 13);
        } else if (radius) {
            option(32, 11);
            option(33, 12);
            option(31, 14);
        } else if (RbIsOneOf(n, {20, 952, 22, 23})) {
            option(31, 11);
            option(32, 12);
        }
    }
    // A square-throat bend listed without vanes keeps a locked record of
    // none, so the item does not fit the default vanes.
    ItemStruct* owner = GetItem();
    if (RbIsOneOf(n, {3, 20, 952}) && values[20] == 0 && owner) {
        // An empty list gets one new record; in a filled one just the first is changed. If the
        // allocation fails, the second count test finds the list still empty and nothing is
        // written.
        if (owner->airturns.Count() == 0)
            if (AirturnDef* none = new (std::nothrow) AirturnDef(0))
                owner->airturns.InsertAt(none, -1);
        if (owner->airturns.Count() > 0)
            if (AirturnDef* first = owner->airturns.At(0)) {
                first->airturn = 0;
                first->locked = 1;
            }
    }
    EnsureSetUp();
    return true;
}

void RectBend::FillDefaultParameterRecord(RectBendParameters& record)
{
    const VokDatabase* database = VokDatabase::Get();
    // Without a database the record is metric. The inch figures are round sizes of their own and
    // not conversions: 24 stands against 600.
    const bool metric = !database || database->setup.IsMetric();
    const double dims[10] = {600, 400, 800, 90, 200, 200, 100, 200, 200, 200};
    const double inches[10] = {24, 16, 32, 90, 8, 8, 4, 8, 8, 8};
    for (int32_t k = 0; k < 10; ++k)
        record.d[k] = metric ? dims[k] : inches[k];
    // The order is that of realOf in ApplyParameterRecord, so the two -1 values go to options 6
    // and 7 and the two 30s to options 8 and 9.
    const double reals[8] = {0, 0, -1, -1, 30, 30, 0, 0};
    for (int32_t k = 0; k < 8; ++k)
        record.r[k] = reals[k];
    for (int32_t& v : record.i)
        v = 0;
}

void RectBend::ApplyParameterRecord(const RectBendParameters& record)
{
    // Unused dims are passed over, so a record may carry values that the pattern has no use for.
    auto dim = [this](int32_t i, double v) {
        if (PatternDim* d = GetDim(i))
            if (d->status != PatternDim::NotUsed)
                d->value = v;
    };
    auto option = [this](int32_t i, double v) {
        // The count is tested first, as a bend may hold fewer options than the record covers.
        // Hidden options take their values too.
        if (i < GetOptionCount() && (IsOptionUsed(i) || IsOptionHidden(i)))
            GetOptionValue(i) = v;
    };
    // Record entries 8 and 9 belong to dims 10 and 11. Dims 8 and 9 get copies of entries 4 and 5
    // below, the values of the two extensions.
    const int32_t dimOf[10] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11};
    for (int32_t k = 0; k < 10; ++k)
        dim(dimOf[k], record.d[k]);
    dim(8, record.d[4]);
    dim(9, record.d[5]);
    const int32_t realOf[8] = {4, 5, 6, 7, 8, 9, 11, 12};
    for (int32_t k = 0; k < 8; ++k)
        option(realOf[k], record.r[k]);
    const int32_t intOf[15] = {0, 1, 2, 3, 10, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23};
    for (int32_t k = 0; k < 15; ++k)
        option(intOf[k], record.i[k]);
    // Option 18 has the same caption as option 10, and both take integer entry 4.
    option(18, record.i[4]);
    end1 = record.e1;
    end2 = record.e2;
    seamEnd = record.s;
}

void RectBend::SetUpConnectors()
{
    if (!GetItem())
        return;
    const bool curved = GetDimValue(6) != 0;
    AddConnector(0, 1, 1, curved ? 4 : -1, nullptr, 1);
    // The second end is as wide as dim 2 where the pattern uses it, and otherwise as dim 0.
    AddConnector(IsDimUsed(2) ? 2 : 0, 1, 1, curved ? 5 : -1, nullptr, 1);
    // Two-ended bends get one seam and three-ended ones two, the mainEnds - 1 from which
    // SetUpParameters counts the branch seams.
    AddSeam(0, 1, nullptr, -1);
    if (UsesThreeMainEnds())
        AddSeam(0, 1, nullptr, -1);
}
