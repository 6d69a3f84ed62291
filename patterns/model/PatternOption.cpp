/*
 * Holds the value of one fitting option and converts it between number, text, script property and
 * archive. In the base and the range options a value is either a plain number or a choice code,
 * ChoiceBase plus an index into choices; a select option stores the bare index into its own list
 * instead. SetProperty checks input through the virtual AcceptsValue and ParseValue, so each kind
 * applies its own rule before value changes. Clone and Serialise share the base helpers
 * CopyBaseInto and TransferBase, to which a derived class adds its own fields. The registration at
 * the end gives the registry a creator for each class id.
 */
#include "patterns/model/PatternOption.h"

#include <cmath>
#include <new>

#include "app/TextHolder.h"
#include "database/VokDatabase.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// A null name matches no key, so GetProperty passes it on to Storable and SetProperty refuses it.
bool OptionPropertyIs(const char16_t* name, const char16_t* key)
{
    return name && VokText::EqualsNoCase(key, VokText(name));
}

// Infinity equals its own floor and passes, so callers also need a finite test or an upper bound.
bool IsWholeOptionValue(double x)
{
    return x == std::floor(x);
}

} // namespace

// ---- PatternOption --------------------------------------------------------------

PatternOption::PatternOption(int32_t position, double value, int32_t captionTextId,
                             int32_t unitKind, int32_t group)
    : kind(KindPlain), number(-1), captionTextId(captionTextId), position(position),
      group(group), value(value), unitKind(unitKind), hidden(0), hasChoices(0),
      numberChoices(0), firstNumbered(0)
{
}

PatternOption::~PatternOption() {}

Storable* PatternOption::Create()
{
    return new (std::nothrow) PatternOption();
}

// Kind is copied too, so a clone keeps a kind that was changed after construction. Of lockInfo
// just the locked flag is taken over. A new base field has to be added here, or clones lose it.
void PatternOption::CopyBaseInto(PatternOption& copy) const
{
    copy.kind = kind;
    copy.number = number;
    copy.captionTextId = captionTextId;
    copy.position = position;
    copy.group = group;
    copy.value = value;
    copy.unitKind = unitKind;
    copy.hidden = hidden;
    copy.hasChoices = hasChoices;
    copy.numberChoices = numberChoices;
    copy.firstNumbered = firstNumbered;
    copy.choices = choices;
    copy.lockInfo.locked = lockInfo.locked;
}

PatternOption* PatternOption::Clone() const
{
    PatternOption* copy = new (std::nothrow) PatternOption();
    if (copy)
        CopyBaseInto(*copy);
    return copy;
}

void PatternOption::SetMinimum(double) {}
void PatternOption::SetMaximum(double) {}
void PatternOption::SetRange(double, double) {}
void PatternOption::SetChoices(const int32_t*) {}

bool PatternOption::IsValid() const
{
    return true;
}

// With three choices, ChoiceBase + 2 is a code, while ChoiceBase + 3 and ChoiceBase + 0.5 are not.
// Without an active list nothing is a code.
bool PatternOption::IsChoiceCode(double candidate) const
{
    double index = candidate - ChoiceBase;
    return hasChoices == 1 && index >= 0 && IsWholeOptionValue(index) && index < double(choices.Count());
}

bool PatternOption::AcceptsValue(double candidate) const
{
    if (!std::isfinite(candidate))
        return false;
    // With a list, numbers below ChoiceBase are plain values and anything from ChoiceBase up must
    // name an existing choice. Without a list every finite number passes.
    return hasChoices != 1 || candidate < ChoiceBase || IsChoiceCode(candidate);
}

void PatternOption::FormatValue(VokText& out, int32_t decimalsReduction) const
{
    if (hasChoices == 1 && value >= ChoiceBase) {
        out = PatternValues::ChoiceText(choices, std::floor(value - ChoiceBase));
        return;
    }
    VokText format = VokDatabase::Get()->setup.GetValueFormat(decimalsReduction, false);
    out.Format(format.CStr(), value);
}

bool PatternOption::ParseValue(const VokText& text, double& out) const
{
    // Choices are tried before numbers, so a choice whose text looks like a number wins: if "10"
    // is the text at index 1, the result is ChoiceBase + 1 and not 10.
    if (hasChoices == 1) {
        int32_t i = PatternValues::FindChoice(choices, text);
        if (i >= 0) {
            out = ChoiceBase + i;
            return true;
        }
    }
    // Parsed into a local first, so out keeps its old content when the text is refused.
    double parsed = 0;
    if (!PatternValues::ParseNumber(text, parsed) || !AcceptsValue(parsed))
        return false;
    out = parsed;
    return true;
}

// Replaces the whole list and switches choices on. Unless selectFirst is set, value stays as it
// was, so an old code such as ChoiceBase + 1 now means the second entry of the new list.
void PatternOption::SetValueList(const int32_t* list, bool numbered, int32_t firstNumberedIndex,
                                 bool selectFirst)
{
    if (!list || kind == KindSelect || kind == KindNotch || kind == KindCutout)
        return;
    choices.RemoveAll();
    hasChoices = 1;
    numberChoices = numbered ? 1 : 0;
    firstNumbered = firstNumberedIndex;
    PatternValues::AppendIds(choices, list);
    if (selectFirst)
        value = ChoiceBase;
}

// Returns 1 when the text was added and 0 when it was already there. It leaves hasChoices alone,
// so adding to an option without an active list does not make its choices count.
int32_t PatternOption::AddChoiceOnce(int32_t textId)
{
    if (choices.Find(textId) >= 0)
        return 0;
    choices.InsertAt(textId, -1);
    return 1;
}

void PatternOption::ClearValueList(double replacement)
{
    if (hasChoices != 1)
        return;
    hasChoices = 0;
    // With the list gone a code would read as a huge plain number, so it gives way to the
    // replacement; a plain value is kept.
    if (value >= ChoiceBase)
        value = replacement;
    choices.RemoveAll();
}

// Number is counted from zero but shown from one: number 2 in group 3 gives "O3) ", the caption,
// then " #3" when the prefix is asked for. Group 0 adds no suffix.
VokText PatternOption::GetDisplayName(bool prefix) const
{
    VokText text;
    if (prefix)
        text.Format(u"%c%i) ", u'O', number + 1);
    text += TextHolder::GetText(captionTextId);
    if (group > 0)
        text.AppendFormat(u" #%i", group);
    return text;
}

void PatternOption::ScaleDefaultToInches()
{
    // A choice code is an index in disguise, and scaling it would destroy the choice.
    if (hasChoices == 1 && value >= ChoiceBase)
        return;
    // The divisor is 25, so 50 becomes 2. A UnitLengthPositive value of zero or less stays as it
    // is. Nothing records the scaling, so a second call divides again.
    if (unitKind == PatternDim::UnitLength ||
        (unitKind == PatternDim::UnitLengthPositive && value > 0))
        value /= 25.0;
}

// One sequence serves both reading and writing, so the order of these calls is the storage format;
// moving or inserting one makes existing data unreadable.
void PatternOption::TransferBase(StoreArchive& archive)
{
    archive.Transfer(captionTextId);
    archive.Transfer(position);
    archive.TransferDouble(value);
    archive.Transfer(unitKind);
    archive.Transfer(kind);
    archive.Transfer(hasChoices);
    PatternValues::TransferIdList(archive, choices);
    archive.Transfer(group);
    archive.Transfer(hidden);
    archive.TransferObject(&lockInfo);
    archive.Transfer(number);
    // These two fields are not stored, so reading resets them rather than keep what the object
    // held before.
    if (archive.IsReading()) {
        numberChoices = 0;
        firstNumbered = 0;
    }
}

// Derived classes call TransferBase and not this method, so that EndObject comes once, after all
// fields.
void PatternOption::Serialise(StoreArchive& archive)
{
    TransferBase(archive);
    archive.EndObject();
}

ScriptValue PatternOption::GetProperty(const char16_t* propertyName, const char16_t* index)
{
    ScriptValue result;
    if (OptionPropertyIs(propertyName, u"VALUE")) {
        VokText text;
        // FormatValue is virtual, so a select option reports the text of its chosen entry.
        FormatValue(text, 0);
        result.Set(text);
    } else if (OptionPropertyIs(propertyName, u"NAME")) {
        result.Set(GetDisplayName(false), ScriptValue::KindText);
    } else if (OptionPropertyIs(propertyName, u"LOCKED")) {
        result.SetBool(IsLocked());
    } else if (OptionPropertyIs(propertyName, u"STATUS")) {
        result.Set(VokText(IsHidden() ? u"Hidden" : u"Input"), ScriptValue::KindText);
    } else {
        return Storable::GetProperty(propertyName, index);
    }
    return result;
}

bool PatternOption::SetProperty(const ScriptValue& newValue, const char16_t* propertyName,
                                const char16_t* index)
{
    // A hidden option refuses every write, LOCKED included, though GetProperty still reads it.
    if (IsHidden())
        return false;
    if (OptionPropertyIs(propertyName, u"VALUE")) {
        double parsed = 0;
        // A number is checked here, since ParseValue checks just the text route. For a select
        // option the number is the index: 1 picks the second entry.
        if (newValue.IsNumber()) {
            parsed = newValue.GetNumber();
            if (!AcceptsValue(parsed))
                return false;
        } else if (!ParseValue(newValue.Text(), parsed)) {
            return false;
        }
        value = parsed;
        return true;
    }
    if (OptionPropertyIs(propertyName, u"LOCKED")) {
        lockInfo.locked = newValue.IsTrue() ? 1 : 0;
        return true;
    }
    return false;
}

// ---- PatternRealOption and PatternIntegerOption -----------------------------------

PatternRealOption::PatternRealOption(int32_t position, double value, double minimum,
                                     double maximum, int32_t captionTextId, int32_t unitKind)
    : PatternOption(position, value, captionTextId, unitKind, 0), minimum(minimum),
      maximum(maximum)
{
    // The base constructor has already set KindPlain, so the kind must be set in the body.
    kind = KindReal;
}

Storable* PatternRealOption::Create()
{
    return new (std::nothrow) PatternRealOption();
}

// Creates its own class rather than calling the base Clone, which would return a plain
// PatternOption without a range. Null when memory runs out.
PatternOption* PatternRealOption::Clone() const
{
    PatternRealOption* copy = new (std::nothrow) PatternRealOption();
    if (copy) {
        CopyBaseInto(*copy);
        copy->minimum = minimum;
        copy->maximum = maximum;
    }
    return copy;
}

// Moves the value along with the bound: value 5 with a new minimum of 8 becomes 8.
void PatternRealOption::SetMinimum(double newMinimum)
{
    minimum = newMinimum;
    if (value < minimum)
        value = minimum;
}

void PatternRealOption::SetMaximum(double newMaximum)
{
    maximum = newMaximum;
    if (value > maximum)
        value = maximum;
}

// The maximum is applied last and wins if the bounds cross: value 7 with minimum 10 and maximum 5
// goes to 10, then to 5.
void PatternRealOption::SetRange(double newMinimum, double newMaximum)
{
    SetMinimum(newMinimum);
    SetMaximum(newMaximum);
}

bool PatternRealOption::IsValid() const
{
    // A choice code is valid although it may lie outside the numeric range.
    if (IsChoiceCode(value))
        return true;
    return minimum <= value && value <= maximum;
}

bool PatternRealOption::AcceptsValue(double candidate) const
{
    if (!std::isfinite(candidate))
        return false;
    return IsChoiceCode(candidate) || (minimum <= candidate && candidate <= maximum);
}

// The range goes ahead of the base fields, and a reader depends on that order.
// PatternIntegerOption inherits this layout and differs in its class id.
void PatternRealOption::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(minimum);
    archive.TransferDouble(maximum);
    TransferBase(archive);
    archive.EndObject();
}

PatternIntegerOption::PatternIntegerOption(int32_t position, double value, double minimum,
                                           double maximum, int32_t captionTextId,
                                           int32_t unitKind)
    : PatternRealOption(position, value, minimum, maximum, captionTextId, unitKind)
{
    // Replaces the KindReal that the PatternRealOption constructor has just set.
    kind = KindInteger;
}

Storable* PatternIntegerOption::Create()
{
    return new (std::nothrow) PatternIntegerOption();
}

PatternOption* PatternIntegerOption::Clone() const
{
    PatternIntegerOption* copy = new (std::nothrow) PatternIntegerOption();
    if (copy) {
        CopyBaseInto(*copy);
        copy->minimum = minimum;
        copy->maximum = maximum;
    }
    return copy;
}

// ---- PatternSelectOption --------------------------------------------------------

PatternSelectOption::PatternSelectOption(int32_t position, double value, int32_t captionTextId,
                                         const int32_t* list, int32_t unitKind)
    : PatternOption(position, value, captionTextId, unitKind, 0)
{
    kind = KindSelect;
    PatternValues::AppendIds(selectChoices, list);
}

Storable* PatternSelectOption::Create()
{
    return new (std::nothrow) PatternSelectOption();
}

PatternOption* PatternSelectOption::Clone() const
{
    PatternSelectOption* copy = new (std::nothrow) PatternSelectOption();
    if (copy) {
        CopyBaseInto(*copy);
        copy->selectChoices = selectChoices;
    }
    return copy;
}

// A null list keeps the present one. Value is not adjusted: index 4 stays 4 after a change to
// three entries, and IsValid then returns false.
void PatternSelectOption::SetChoices(const int32_t* list)
{
    if (!list)
        return;
    selectChoices.RemoveAll();
    PatternValues::AppendIds(selectChoices, list);
}

int32_t PatternSelectOption::IndexOfChoice(int32_t textId)
{
    return selectChoices.Find(textId);
}

// An empty list makes the upper limit -1, so no value is valid.
bool PatternSelectOption::IsValid() const
{
    return value >= 0 && value <= double(selectChoices.Count() - 1);
}

bool PatternSelectOption::AcceptsValue(double candidate) const
{
    // Stricter than IsValid, which lets 1.5 pass: new input must be a whole index below the count.
    return std::isfinite(candidate) && candidate >= 0 && IsWholeOptionValue(candidate) &&
           candidate < double(selectChoices.Count());
}

void PatternSelectOption::FormatValue(VokText& out, int32_t) const
{
    out = PatternValues::ChoiceText(selectChoices, std::floor(value));
}

// There is no fallback to a number as in the base, so a typed "1" is accepted only if FindChoice
// matches it to an entry.
bool PatternSelectOption::ParseValue(const VokText& text, double& out) const
{
    int32_t i = PatternValues::FindChoice(selectChoices, text);
    if (i < 0)
        return false;
    out = i;
    return true;
}

void PatternSelectOption::Serialise(StoreArchive& archive)
{
    // The option's own list comes before the base fields; the base choices list is transferred
    // separately inside TransferBase.
    PatternValues::TransferIdList(archive, selectChoices);
    TransferBase(archive);
    archive.EndObject();
}

void RegisterPatternOptionClasses()
{
    struct Row
    {
        uint32_t id;
        const char16_t* name;
        StorableFactory make;
    };
    static const Row rows[] = {
        {PatternOption::ClassIdValue, u"PatternOption", &PatternOption::Create},
        {PatternSelectOption::ClassIdValue, u"PatternSelectOption", &PatternSelectOption::Create},
        {PatternIntegerOption::ClassIdValue, u"PatternIntegerOption", &PatternIntegerOption::Create},
        {PatternRealOption::ClassIdValue, u"PatternRealOption", &PatternRealOption::Create},
        {PatternSeamOption::ClassIdValue, u"PatternSeamOption", &PatternSeamOption::Create},
        {PatternCutoutOption::ClassIdValue, u"PatternCutoutOption", &PatternCutoutOption::Create},
        {PatternMatGaugeOption::ClassIdValue, u"PatternMatGaugeOption",
         &PatternMatGaugeOption::Create},
        {PatternNotchOption::ClassIdValue, u"PatternNotchOption", &PatternNotchOption::Create},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Row& r : rows) {
        // The test by id lets this run again without registering a class twice.
        if (!registry->HasClass(r.id))
            RegisterStorableClass(registry, r.make, r.id, r.name);
    }
}
