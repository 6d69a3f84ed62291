// The grille box's parameter steps: a box stored at an older parameter
// version is brought to the current layout, its stored values kept on the
// dims and options they belong to.
#include "patterns/rectboxes/RectGrilleBox.h"

#include <new>

#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Raises a grille box's stored dims and options to the present layout in place. UpgradeLayout asks
// the four count functions how many entries the stored version should hold, trims or fills the
// lists to that size, then runs the steps newer than that version. The steps find their targets by
// fixed index, so their order matters: a later step counts on the insertions made before it. Entry
// 0 of endGroupCounts carries the number of added spigots and is corrected before any step uses
// it.
constexpr int32_t kGuLength = PatternDim::UnitLength;

// Built-in dims and options a box of version v holds.
int32_t GuBuiltInDims(int32_t v)
{
    // The jumps match the insertions in UpgradeLayout: 2 dims below version 10, 8 below 24 and 5
    // below 27, which takes 23 to 38. A step and its count here must change together, or later
    // indexes miss their dims.
    return v < 10 ? 23 : v < 24 ? 25 : v < 27 ? 33 : 38;
}

int32_t GuBuiltInOptions(int32_t v)
{
    // Version 1 gives 2 options and version 9 gives 10; version 10 gives 10 as well, by the next
    // branch.
    if (v <= 9)
        return v + 1;
    if (v <= 12)
        return v;
    if (v <= 14)
        return 14;
    if (v <= 16)
        return 15;
    if (v <= 28)
        return 16;
    return v == 29 ? 21 : 22;
}

// Per added spigot; 0: a layout the steps cannot read.
int32_t GuAddedDims(int32_t v)
{
    return v < 18 ? 0 : v < 27 ? 6 : 7;
}

int32_t GuAddedOptions(int32_t v)
{
    // The third option starts at version 26 but the seventh dim at 27, so a version 26 box has 6
    // dims and 3 options per added spigot.
    return v < 18 ? 0 : v < 26 ? 2 : 3;
}

} // namespace

// The index selects the default and is also the position the new option starts with. Indexes above
// 16 share one plain real option, which is why the steps can pass 17 for a place further back. The
// result is null when allocation fails.
PatternOption* RectGrilleBox::MakeDefaultOption(int32_t i)
{
    // These lists are passed without a length; -1 marks the end of each.
    static const int32_t seams[] = {1055, 1051, 1052, 1053, 1054, -1};
    static const int32_t styles[] = {113, 114, 115, -1};
    static const int32_t faces382[] = {1709, 193, 1352, -1};
    static const int32_t depth[] = {1604, 553, -1};
    static const int32_t insert[] = {1190, 4055, -1};
    static const int32_t yesNo[] = {65, 66, -1};
    static const int32_t noYes[] = {66, 65, -1};
    const double big = 2147483647.0;
    switch (i) {
    case 0: return new (std::nothrow) PatternSelectOption(0, 0, 1050, seams);
    case 1: return new (std::nothrow) PatternRealOption(1, 45, 30, 90, 1381);
    case 2: return new (std::nothrow) PatternRealOption(2, 0, 0, 100, 1160, kGuLength);
    case 3: return new (std::nothrow) PatternRealOption(3, 0, -100, 100, 2991, kGuLength);
    case 4: return new (std::nothrow) PatternSelectOption(4, 0, 1055, noYes);
    case 5: return new (std::nothrow) PatternSelectOption(5, 0, 112, styles);
    case 6: return new (std::nothrow) PatternRealOption(6, 0, -100, 100, 1733, kGuLength);
    case 7: return new (std::nothrow) PatternSelectOption(7, 0, 1730, faces382);
    case 8: return new (std::nothrow) PatternSelectOption(8, 0, 587, noYes);
    case 9: return new (std::nothrow) PatternSelectOption(9, 0, 108, depth);
    case 10:
        return new (std::nothrow)
            PatternRealOption(10, PatternOption::ChoiceBase, 0, big, 106, kGuLength);
    case 11: return new (std::nothrow) PatternSelectOption(11, 0, 4056, insert);
    case 12: return new (std::nothrow) PatternSelectOption(12, 0, 3860, yesNo);
    case 13: return new (std::nothrow) PatternRealOption(13, 0, 0, big, 106, kGuLength);
    case 14: return new (std::nothrow) PatternSelectOption(14, 0, 7931, yesNo);
    case 15: return new (std::nothrow) PatternSelectOption(15, 0, 8034, yesNo);
    case 16: return new (std::nothrow) PatternSelectOption(16, 0, 8936, yesNo);
    default:
        return new (std::nothrow) PatternRealOption(i, 0, 0, 100000, 1160, kGuLength);
    }
}

void RectGrilleBox::InsertDimAt(int32_t at, double value, int32_t caption, int32_t unit)
{
    // An index outside the list means the end, so the dim's position never leaves a gap.
    if (at < 0 || at > GetDimCount())
        at = GetDimCount();
    AddDim(new (std::nothrow) PatternDim(at, value, caption, unit), 0);
}

void RectGrilleBox::InsertOptionAt(int32_t at, PatternOption* option)
{
    if (!option)
        return;
    if (at < 0 || at > GetOptionCount())
        at = GetOptionCount();
    // The option may have been made for another index, so its position is set to the place it
    // really takes.
    option->position = at;
    AddOption(option, 0);
}

void RectGrilleBox::UpgradeLayout()
{
    // A version of 0 or less is read as 1, that is 23 dims and 2 options.
    const int32_t v = paramVersion < 1 ? 1 : paramVersion;
    // The version alone is not enough: a box marked current but with too few dims or options goes
    // on to be filled up.
    if (v >= CurrentVersion && GetDimCount() >= FirstAddedDim &&
        GetOptionCount() >= FirstAddedOption)
        return;
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, 0);
    const int32_t builtDims = v >= CurrentVersion ? 38 : GuBuiltInDims(v);
    const int32_t builtOptions = v >= CurrentVersion ? 22 : GuBuiltInOptions(v);
    const int32_t perDims = v >= CurrentVersion ? 7 : GuAddedDims(v);
    const int32_t perOptions = v >= CurrentVersion ? 3 : GuAddedOptions(v);
    // The added spigots whose dims and options came with them; a layout the
    // steps cannot read keeps none.
    int32_t added = endGroupCounts.At(0);
    if (perDims == 0 || added < 0)
        added = 0;
    if (added > MaxAddedSpigots)
        added = MaxAddedSpigots;
    // Both lists must cover the spigots kept. At version 20, a count of 3 with 40 dims and 20
    // options drops to 2: 25 + 3 * 6 = 43 is too many, while 25 + 2 * 6 = 37 and 16 + 2 * 2 = 20
    // fit.
    while (added > 0 && (GetDimCount() < builtDims + added * perDims ||
                         GetOptionCount() < builtOptions + added * perOptions))
        --added;
    endGroupCounts.At(0) = added;
    // A short stored layout is filled with defaults, a long one cut back,
    // so that every step finds its dims where it expects them.
    if (GetDimCount() < builtDims) {
        while (GetDimCount() < builtDims)
            InsertDimAt(GetDimCount(), 0, 0, kGuLength);
    }
    // If the built-in dims had to be filled, added is already 0 here, so this cut touches only
    // dims beyond the layout.
    while (GetDimCount() > builtDims + added * perDims)
        dims.RemoveAt(-1, true);
    while (GetOptionCount() < builtOptions)
        InsertOptionAt(GetOptionCount(), MakeDefaultOption(GetOptionCount()));
    while (GetOptionCount() > builtOptions + added * perOptions)
        options.RemoveAt(-1, true);

    if (v < CurrentVersion) {
        // Options 2 to 15 came one step at a time, each before the added
        // spigots' options.
        for (int32_t i = builtOptions; i < 16; ++i)
            InsertOptionAt(i, MakeDefaultOption(i));
        // Spigot 1's depth and radius, behind the built-in dims...
        if (v < 10) {
            // These indexes hold because the list was brought to exactly 23 dims above.
            InsertDimAt(23, PatternDim::ChoiceBase, 3856, kGuLength);
            InsertDimAt(24, 0, 198, kGuLength);
        }
        // ... then moved behind its width.
        if (v < 19) {
            // Removing 23 and inserting at 4 pushes the second dim back to 24, so 23 + i finds it
            // on the next pass. The pair ends at 4 and 5 in its old order.
            for (int32_t i = 0; i < 2; ++i)
                if (PatternDim* dim = dims.RemoveAt(23 + i, false))
                    dims.InsertAt(dim, 4 + i);
        }
        if (v < 21) {
            // Needs the move above: before it, these indexes belong to other dims.
            GetDimValue(DimFirstSpigot + 1) = PatternDim::ChoiceBase;
            if (GetDimChoice(DimFirstSpigot + 2) == 0)
                GetDimValue(DimFirstSpigot + 2) = 0;
        }
        if (v < 24) {
            SetDimInput(DimFirstSpigot + 1);
            SetDimInput(DimFirstSpigot + 2);
            // Runs from the last spigot down, because w uses the old spacing of four dims: 21, 17,
            // 13, 9. Insertions at 22 and 23 leave the lower places alone; going upwards would
            // shift the places still to come.
            for (int32_t k = 5; k >= 2; --k) {
                const int32_t w = 9 + 4 * (k - 2);
                InsertDimAt(w + 1, PatternDim::ChoiceBase, 3856, kGuLength);
                InsertDimAt(w + 2, 0, 198, kGuLength);
            }
        }
        if (v < 26)
            for (int32_t j = 0; j < added; ++j)
                InsertOptionAt(16 + 3 * j + 2, MakeDefaultOption(17));
        if (v < 27) {
            // The stride of 7 likewise includes the dims just inserted. The built-in spigots go
            // first, since FirstAddedDim is right only once all five have grown and the built-in
            // dims number 38.
            for (int32_t k = 0; k < 5; ++k)
                InsertDimAt(DimFirstSpigot + 7 * k + 6, 0, 8807, PatternDim::UnitNone);
            for (int32_t j = 0; j < added; ++j)
                InsertDimAt(FirstAddedDim + 7 * j + 6, 0, 8807, PatternDim::UnitNone);
        }
        if (v < 29)
            for (int32_t k = 0; k < 5; ++k)
                InsertOptionAt(16 + k, MakeDefaultOption(17 + k));
        if (v < 30)
            InsertOptionAt(OptionSupport, MakeDefaultOption(OptionSupport));
        // Option 2 and, for 21, option 10 became real options; the value
        // kept, 21's notch depth back to the setup's.
        const int32_t remade[2] = {OptionSpigotValue, OptionNotchDepth};
        for (int32_t i : remade) {
            if (i == OptionNotchDepth && !(v < 34 && number == 21))
                continue;
            PatternOption* old = GetOption(i);
            if (i == OptionSpigotValue && dynamic_cast<PatternRealOption*>(old))
                continue;
            // The replacement is made first, so a failed allocation leaves the old option in
            // place. The old value is copied before the removal, and only for the spigot value.
            PatternOption* made = MakeDefaultOption(i);
            if (!made)
                continue;
            if (old && i == OptionSpigotValue)
                made->value = old->value;
            options.RemoveAt(i, true);
            InsertOptionAt(i, made);
        }
        if (v < 34 && number == 21)
            SetOptionSingleChoice(OptionNotchDepth, false);
    }
    // Runs for a current box that was merely filled up, too.
    ApplySpigotDimSettings();
    for (int32_t k = 0; k < 5; ++k)
        HideOption(OptionFirstSpigot + k, 3);
    // Set last, once the lists match; the next call then returns early.
    paramVersion = CurrentVersion;
}
