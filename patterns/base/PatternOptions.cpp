// Pattern: declaring options, putting them in and out of use, hiding and
// showing them, their values, choice lists and the display list.
#include "patterns/base/Pattern.h"

#include "patterns/model/PatternOption.h"

namespace {

// Shared by every option that gives no value: reads give 0, writes are lost.
double g_optionScratch = 0.0;

// Manages the pattern's options by their index in the options array. The kind and the hidden flag
// together decide whether an option counts: KindPlain means out of use, and value reads, the
// display list and the search by name all test for it. A bad index is mostly ignored, or answered
// with the shared scratch value. The display list stores indices, not pointers, so it has to be
// rebuilt once the array changes.
double& OptionScratch()
{
    g_optionScratch = 0.0;
    return g_optionScratch;
}

bool InUse(const PatternOption* option)
{
    return option && option->kind != PatternOption::KindPlain;
}

int32_t CountIds(const int32_t* list)
{
    int32_t n = 0;
    // The list must not be null and must end with -1, which is not counted.
    while (list[n] != -1)
        ++n;
    return n;
}

} // namespace

// ---- declaration and order ---------------------------------------------------

void Pattern::AddOption(PatternOption* option, int32_t group)
{
    if (!option)
        return;
    option->group = group;
    // The number follows the order of declaration, whatever place the option takes in the array.
    option->number = nextOptionNumber++;
    int32_t at = option->position;
    // A position outside the array appends the option. Inserting in the middle shifts later
    // options without updating their position; ResetOptionOrder does that.
    if (at < 0 || at > options.Count())
        at = options.Count();
    options.InsertAt(option, at);
}

void Pattern::AddJunctionOptions(int32_t first, int32_t second, int32_t angle,
                                 int32_t secondAngle, bool autoChoice)
{
    const int32_t lengths[2][2] = {{first, 58}, {second, 59}};
    for (const auto& length : lengths) {
        if (autoChoice) {
            const int32_t count = options.Count();
            // Repeats AddOption's placement rule beforehand, because the real index is needed
            // afterwards: position -1 with 4 options present gives 4.
            const int32_t at = length[0] < 0 || length[0] > count ? count : length[0];
            // The negative start value makes SetOptionAutoChoice below select the automatic
            // choice.
            AddOption(new PatternRealOption(length[0], -1, -2, 100, length[1],
                                            PatternDim::UnitLengthPositive),
                      0);
            SetOptionAutoChoice(at);
        } else {
            AddOption(new PatternRealOption(length[0], 10, 0, 1000, length[1],
                                            PatternDim::UnitLengthPositive),
                      0);
        }
    }
    // The second index picks the layout: -1 gives one whole-number angle, the same index as the
    // first gives one real-valued angle, and anything else gives two separate angles.
    if (secondAngle == -1) {
        AddOption(new PatternIntegerOption(angle, 20, 10, 170, 106), 0);
    } else if (secondAngle == angle) {
        AddOption(new PatternRealOption(angle, 30, 10, 60, 106), 0);
    } else {
        AddOption(new PatternIntegerOption(angle, 30, 10, 60, 60), 0);
        AddOption(new PatternIntegerOption(secondAngle, 30, 10, 90, 61), 0);
    }
}

void Pattern::ResetOptionOrder()
{
    for (int32_t i = 0; i < options.Count(); ++i)
        if (PatternOption* option = GetOption(i))
            option->position = i;
}

void Pattern::MoveOptionByCaption(int32_t captionId, int32_t index)
{
    for (int32_t i = 0; i < options.Count(); ++i) {
        PatternOption* option = GetOption(i);
        if (option && option->captionTextId == captionId) {
            // Taken out without being deleted, as the same object goes back in. The index counts
            // in the array after the removal, and the option's position field is not changed.
            options.RemoveAt(i, false);
            options.InsertAt(option, index);
            return;
        }
    }
}

// ---- use and visibility ------------------------------------------------------------

void Pattern::FixOption(int32_t i, bool zero)
{
    if (PatternOption* option = GetOption(i)) {
        // Without zero the stored value survives, but GetOptionValue no longer gives it out unless
        // the option is hidden.
        option->kind = PatternOption::KindPlain;
        if (zero)
            option->value = 0;
    }
}

void Pattern::FixOptions(int32_t first, int32_t last)
{
    for (int32_t i = first; i <= last; ++i)
        FixOption(i, true);
}

void Pattern::SetOptionFixedValue(int32_t i, double v)
{
    SetOptionKindValue(i, PatternOption::KindPlain, v);
}

void Pattern::SetOptionKindValue(int32_t i, int32_t kind, double v)
{
    if (PatternOption* option = GetOption(i)) {
        option->kind = kind;
        option->value = v;
    }
}

void Pattern::SetOptionKind(int32_t i, int32_t kind, double v)
{
    if (PatternOption* option = GetOption(i)) {
        option->kind = kind;
        // NotGiven leaves the stored value alone; SetOptionKindValue would store it as it is.
        if (v != NotGiven)
            option->value = v;
    }
}

void Pattern::HideOption(int32_t i, int32_t kind)
{
    if (PatternOption* option = GetOption(i)) {
        // KindPlain here means "keep the kind", so hiding never puts an option out of use.
        if (kind != PatternOption::KindPlain)
            option->kind = kind;
        option->hidden = 1;
    }
}

void Pattern::HideOptions(int32_t first, int32_t last)
{
    for (int32_t i = first; i <= last; ++i)
        if (PatternOption* option = GetOption(i))
            option->hidden = 1;
}

void Pattern::ShowOption(int32_t i, int32_t kind)
{
    if (PatternOption* option = GetOption(i)) {
        if (kind != PatternOption::KindPlain)
            option->kind = kind;
        option->hidden = 0;
    }
}

void Pattern::ShowOptions(int32_t first, int32_t last)
{
    for (int32_t i = first; i <= last; ++i)
        if (PatternOption* option = GetOption(i))
            option->hidden = 0;
}

void Pattern::ShowOrHideOptions(int32_t first, int32_t last, bool show)
{
    if (show)
        ShowOptions(first, last);
    else
        HideOptions(first, last);
}

void Pattern::ShowAllOptions()
{
    ShowOptions(0, options.Count() - 1);
}

void Pattern::ShowOrHideOption(int32_t i, bool show, bool zero, int32_t kind)
{
    if (show) {
        ShowOption(i, kind);
        return;
    }
    HideOption(i, kind);
    // Must follow the hiding: a plain option gives out its real value only once hidden, otherwise
    // the zero would go to the scratch cell.
    if (zero)
        GetOptionValue(i) = 0;
}

void Pattern::SetOptionValueHidden(int32_t i, double value)
{
    if (PatternOption* option = GetOption(i)) {
        option->value = value;
        option->hidden = 1;
    }
}

// ---- queries and values ---------------------------------------------------------------

bool Pattern::IsOptionUsed(int32_t i) const
{
    return InUse(GetOption(i));
}

bool Pattern::IsOptionHidden(int32_t i) const
{
    const PatternOption* option = GetOption(i);
    return option && option->IsHidden();
}

double& Pattern::GetOptionValue(int32_t i)
{
    PatternOption* option = GetOption(i);
    // A hidden option keeps giving its own value even when plain. All others share one scratch
    // cell that is cleared at each call, so such a reference should not be kept.
    if (option && (InUse(option) || option->IsHidden()))
        return option->value;
    return OptionScratch();
}

int32_t Pattern::GetOptionChoice(int32_t i)
{
    const double v = GetOptionValue(i);
    // A picked choice is stored as ChoiceBase plus its index: ChoiceBase + 2 gives 2. Smaller
    // values are typed-in numbers and give -1.
    if (v < PatternOption::ChoiceBase)
        return -1;
    return int32_t(v - PatternOption::ChoiceBase);
}

// ---- choice lists and captions -----------------------------------------------------------

void Pattern::SetOptionCaption(int32_t i, int32_t textId)
{
    if (PatternOption* option = GetOption(i))
        option->captionTextId = textId;
}

void Pattern::SetOptionChoices(int32_t i, const int32_t* list, bool clamp)
{
    PatternOption* option = GetOption(i);
    if (!option || !list || option->kind != PatternOption::KindSelect)
        return;
    option->SetChoices(list);
    // The value of a select option is an index into the list: with three ids, a value of 5 becomes
    // 2.
    const double last = double(CountIds(list) - 1);
    if (clamp && option->value > last)
        option->value = last;
}

void Pattern::SetOptionSingleChoice(int32_t i, bool select)
{
    // A single choice, followed by the -1 that ends the list.
    const int32_t list[] = {553, -1};
    if (PatternOption* option = GetOption(i))
        option->SetValueList(list, false, 0, select);
}

void Pattern::SetOptionAutoChoice(int32_t i)
{
    PatternOption* option = GetOption(i);
    if (!option)
        return;
    // The value has to leave the negative range before the minimum rises to 0; values from 0 up
    // are kept.
    if (GetOptionValue(i) < 0)
        GetOptionValue(i) = PatternOption::ChoiceBase;
    option->SetMinimum(0);
    const int32_t list[] = {553, -1};
    option->SetValueList(list, false, 0, false);
}

void Pattern::ConvertSelectOptionToChoices(int32_t i, const int32_t* list, bool select,
                                           double offset)
{
    PatternOption* old = GetOption(i);
    if (!old)
        return;
    // A select option cannot take typed values, so a real option replaces it at the same index
    // with the same number and caption. An offset of ChoiceBase turns selected index 2 into choice
    // 2 of the new list.
    if (old->kind == PatternOption::KindSelect) {
        PatternRealOption* real =
            new PatternRealOption(i, old->value + offset, 0, 0, old->captionTextId, 0);
        real->number = old->number;
        // Removed without deletion because its fields were still needed; it is deleted once the
        // replacement is in place.
        options.RemoveAt(i, false);
        options.InsertAt(real, i);
        delete old;
    }
    // Fetched again, since old may have been deleted just above.
    GetOption(i)->SetValueList(list, false, 0, select);
}

// ---- display list ------------------------------------------------------------------------

int32_t Pattern::ListOptions(bool includeLocked, bool includeHidden)
{
    listedOptions.RemoveAll();
    for (int32_t i = 0; i < options.Count(); ++i) {
        const PatternOption* option = GetOption(i);
        if (!InUse(option))
            continue;
        if ((option->IsHidden() && !includeHidden) || (option->IsLocked() && !includeLocked))
            continue;
        // With option 1 of four hidden the list holds 0, 2, 3, and GetListedOption(1) returns
        // option 2.
        listedOptions.InsertAt(i, -1);
    }
    return listedOptions.Count();
}

PatternOption* Pattern::GetListedOption(int32_t n)
{
    if (n < 0 || n >= listedOptions.Count())
        return nullptr;
    return GetOption(listedOptions.At(n));
}

// ---- lookups and removal -------------------------------------------------------------------

int32_t Pattern::FindOptionByName(const char16_t* name) const
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < options.Count(); ++i) {
        const PatternOption* option = GetOption(i);
        // Options out of use are skipped, even if their name matches.
        if (InUse(option) && option->GetDisplayName(false).EqualsNoCase(name))
            return i;
    }
    return -1;
}

void Pattern::RemoveOption(int32_t i, bool renumber)
{
    PatternOption* option = GetOption(i);
    if (!option)
        return;
    // Read before the removal, which may delete the option.
    const int32_t position = option->position;
    delete options.RemoveAt(i, true);  // null when the array deleted it
    // The options that followed close the gap: after removing position 5 they become 5, 6, 7.
    if (renumber)
        for (int32_t k = i; k < options.Count(); ++k)
            if (PatternOption* rest = GetOption(k))
                rest->position = position + (k - i);
    // The listed indices past i are stale now, so the list is rebuilt, without locked and hidden
    // options.
    ListOptions(false, false);
}
