/*
 * Implements one dimension of a pattern: its value, list of choices, optional table or formula,
 * texts, stream form and script properties. The value field has two readings: a plain number, or,
 * when hasChoices is 1 and it is at least ChoiceBase, a code for a list entry, the table or the
 * formula. Methods that show, scale or clear the value test for a code first. Text and script
 * input passes through ParseValue or IsAcceptedValue before it is stored. The stream has no field
 * names, so the order of the transfers in each Serialise is the format.
 */
#include "patterns/model/PatternDim.h"

#include <cmath>
#include <new>

#include "app/TextHolder.h"
#include "core/ByteBuffer.h"
#include "core/VokLocale.h"
#include "database/VokDatabase.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The smallest stored object: its class id word.
constexpr uint32_t DimMinObjectBytes = 4;

// Local setting that shows lengths in feet and inches on imperial setups.
constexpr int32_t DimFeetInchesSetting = 5;

bool DimPropertyIs(const char16_t* name, const char16_t* key)
{
    return name && VokText::EqualsNoCase(key, VokText(name));
}

// A copy of a stored object made through the stream: the block's class is
// another subsystem's, and this needs nothing of it but its stored form.
Storable* CopyBlockThroughStream(Storable* object)
{
    if (!object)
        return nullptr;
    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 0, 0xFFFFFFFFu, nullptr, StoreArchive::TextModeUnicode);
    if (!out.WriteObjectToBuffer(object, bytes))
        return nullptr;
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(bytes);
    // A block that read with errors or came back as another class is dropped, so the caller gets a
    // complete copy or null.
    if (made && (in.ErrorBits() != 0 || made->ClassId() != object->ClassId())) {
        delete made;
        made = nullptr;
    }
    return made;
}

// Replaces one decimal character by another in the formula.
VokText FormulaWithDecimal(const VokText& formula, char16_t from, char16_t to)
{
    VokText copy(formula);
    if (from != to)
        copy.ReplaceChar(from, to);
    return copy;
}

// An owned object behind a presence word: 1 and the object, or 0. A read
// replaces the object and takes only one of the class given; any other
// object or word marks the stream damaged.
template <class T>
void TransferFlaggedObject(StoreArchive& archive, T*& object, uint32_t classId)
{
    // The word is taken from the pointer, so a null object is written as a single 0 with nothing
    // after it.
    int32_t present = object ? 1 : 0;
    if (archive.IsWriting()) {
        archive.Transfer(present);
        if (object)
            archive.WriteObject(object);
        return;
    }
    // The old object goes before anything is read, so a stream that fails from here on leaves a
    // null pointer and not stale data.
    delete object;
    object = nullptr;
    present = 0;
    archive.Transfer(present);
    if (present == 1) {
        Storable* made = archive.ReadNewObject();
        // The class id is compared before the cast, because the stream decides which class is made
        // and static_cast would not notice a wrong one.
        if (made && made->ClassId() == classId) {
            object = static_cast<T*>(made);
        } else {
            delete made;
            archive.RaiseError(StoreArchive::ErrorDamaged);
        }
    } else if (present != 0) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
    }
}

} // namespace

// ---- shared helpers -------------------------------------------------------------

namespace PatternValues {

// Gives the text of the entry at index, cut to a whole number. An index outside the list, or one
// that is not a number, fails the range test and gives the text of id 0.
VokText ChoiceText(const DynArray<int32_t>& list, double index)
{
    DynArray<int32_t>& ids = const_cast<DynArray<int32_t>&>(list);
    int32_t textId = 0;
    if (index >= 0 && index < double(ids.Count()))
        textId = ids.At(int32_t(index));
    return VokText(TextHolder::GetText(textId));
}

// Reads a number from the first line of the text and sets out only on success. The whole line must
// be used up, so trailing words make it fail.
bool ParseNumber(const VokText& text, double& out)
{
    VokText line(text);
    // Positions count from 1: in "12\n34" the break is at 3 and characters 1 to 2 stay. A break at
    // 1 means that the first line is empty.
    int32_t end = line.FindChar(u'\n');
    if (end == 1)
        line.Clear();
    else if (end > 1)
        line.KeepRange(1, end - 1);
    line.Trim();
    line.Trim(0, u'\r');
    line.Trim();
    if (line.IsEmpty())
        return false;
    int32_t before = line.Length();
    double number = line.ParseLength(false, true, true);
    line.Trim();
    // ParseLength takes what it reads off the front of the line. An unchanged length means that no
    // number was found, and anything left over means that the text was more than a number.
    if (line.Length() == before || !line.IsEmpty() || !std::isfinite(number))
        return false;
    out = number;
    return true;
}

// Compares without regard to case and returns the first match, so of two choices with the same
// text the later one cannot be reached by typing.
int32_t FindChoice(const DynArray<int32_t>& list, const VokText& text)
{
    DynArray<int32_t>& ids = const_cast<DynArray<int32_t>&>(list);
    for (int32_t i = 0; i < ids.Count(); ++i) {
        if (text.EqualsNoCase(TextHolder::GetText(ids.At(i))))
            return i;
    }
    return -1;
}

// The ids must end with -1, which therefore cannot be an id itself. A null pointer adds nothing.
void AppendIds(DynArray<int32_t>& list, const int32_t* ids)
{
    for (const int32_t* p = ids; p && *p != -1; ++p)
        list.InsertAt(*p, -1);
}

void TransferIdList(StoreArchive& archive, DynArray<int32_t>& list)
{
    int32_t n = list.Count();
    if (archive.IsWriting()) {
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.Transfer(list.At(i));
        return;
    }
    list.RemoveAll();
    // The count comes from the stream, so it is checked against four bytes per id before the loop
    // relies on it. When it does not pass, the list stays empty.
    if (!archive.Transfer(n) || !archive.CountFits(n, 4))
        return;
    for (int32_t i = 0; i < n; ++i) {
        int32_t textId = 0;
        if (!archive.Transfer(textId))
            return;
        list.InsertAt(textId, -1);
    }
}

} // namespace PatternValues

// ---- DimLockInfo and the table rows ---------------------------------------------

void DimLockInfo::Serialise(StoreArchive& archive)
{
    archive.Transfer(locked);
    archive.EndObject();
}

Storable* DimLockInfo::Create()
{
    return new (std::nothrow) DimLockInfo();
}

void PatternDimDependentEntry::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(key);
    archive.TransferDouble(result);
    archive.EndObject();
}

Storable* PatternDimDependentEntry::Create()
{
    return new (std::nothrow) PatternDimDependentEntry();
}

// ---- PatternDimProperties ---------------------------------------------------------

PatternDimProperties::PatternDimProperties()
    : linkedDimId(-1), includeFixed(0), spare(1), entries(true)
{
}

PatternDimProperties::~PatternDimProperties() {}

Storable* PatternDimProperties::Create()
{
    return new (std::nothrow) PatternDimProperties();
}

// The link id and the two flags do not count. An object that holds nothing else is therefore
// deleted when its dimension is written.
bool PatternDimProperties::IsEmpty() const
{
    return name.IsEmpty() && entries.Count() == 0 && formula.IsEmpty();
}

PatternDimProperties* PatternDimProperties::Clone() const
{
    PatternDimProperties* copy = new (std::nothrow) PatternDimProperties();
    if (!copy)
        return nullptr;
    copy->name = name;
    copy->linkedDimId = linkedDimId;
    copy->formula = formula;
    copy->includeFixed = includeFixed;
    copy->spare = spare;
    // The entries are owned by their list, so each is copied into a new object; sharing the
    // pointers would delete them twice.
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const PatternDimDependentEntry* e = entries.Items()[i];
        if (e)
            copy->entries.InsertAt(new PatternDimDependentEntry(e->key, e->result), -1);
    }
    return copy;
}

void PatternDimProperties::Serialise(StoreArchive& archive)
{
    const char16_t decimal = VokLocale::Decimal();
    if (archive.IsWriting()) {
        // Files hold '.'; the member keeps the user's character.
        VokText stored = FormulaWithDecimal(formula, decimal, u'.');
        archive.TransferText(name);
        archive.Transfer(linkedDimId);
        int32_t n = entries.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.WriteObject(entries.At(i));
        archive.TransferText(stored);
        archive.Transfer(includeFixed);
        archive.Transfer(spare);
        archive.EndObject();
        return;
    }
    // These values stand only if the stream ends before the two words are read below. They differ
    // from those the constructor sets.
    includeFixed = 1;
    spare = 0;
    archive.TransferText(name);
    archive.Transfer(linkedDimId);
    entries.DeleteAll();
    int32_t n = 0;
    if (archive.Transfer(n) && archive.CountFits(n, DimMinObjectBytes)) {
        for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
            Storable* made = archive.ReadNewObject();
            // An object of another class is deleted without raising an error, so the list can end
            // up shorter than the stored count.
            if (made && made->ClassId() == PatternDimDependentEntry::ClassIdValue)
                entries.InsertAt(static_cast<PatternDimDependentEntry*>(made), -1);
            else
                delete made;
        }
    }
    archive.TransferText(formula);
    // Reverses the change made on writing: where the user's character is a comma, a stored "2.5"
    // becomes "2,5" in the member.
    formula = FormulaWithDecimal(formula, u'.', decimal);
    archive.Transfer(includeFixed);
    archive.Transfer(spare);
    // Without a formula or a link the two words go back to the constructor's values, whatever the
    // stream held.
    if (formula.IsEmpty() && linkedDimId < 0) {
        includeFixed = 0;
        spare = 1;
    }
    archive.EndObject();
}

// ---- PatternDim -----------------------------------------------------------------

PatternDim::PatternDim(int32_t position, double value, int32_t captionTextId, int32_t unitKind,
                       int32_t status, int32_t group, int32_t reserved)
    : block(nullptr), properties(nullptr), status(status), id(-1), value(value),
      resolvedValue(ChoiceBase), unitKind(unitKind), group(group), position(position),
      letterIndex(-1), captionTextId(captionTextId), hasChoices(0), flags(FlagNotAnnotated),
      reserved(reserved)
{
}

PatternDim::~PatternDim()
{
    delete block;
    delete properties;
}

Storable* PatternDim::Create()
{
    return new (std::nothrow) PatternDim();
}

// Copies the owned objects too, so both dimensions can be deleted independently. The id is kept as
// well. If the block cannot be copied, the clone is still returned, with a null block.
PatternDim* PatternDim::Clone() const
{
    PatternDim* copy = new (std::nothrow)
        PatternDim(position, value, captionTextId, unitKind, status, group, reserved);
    if (!copy)
        return nullptr;
    copy->hasChoices = hasChoices;
    copy->choices = choices;
    copy->letterIndex = letterIndex;
    copy->lockInfo.locked = lockInfo.locked;
    copy->block = CopyBlockThroughStream(block);
    copy->properties = properties ? properties->Clone() : nullptr;
    copy->name = name;
    copy->resolvedValue = resolvedValue;
    copy->flags = flags;
    copy->id = id;
    return copy;
}

void PatternDim::SetDefaults(double newValue, int32_t newCaption, int32_t newGroup)
{
    value = newValue;
    captionTextId = newCaption;
    group = newGroup;
}

// Replaces the choices by a list of text ids that ends with -1; a null list changes nothing.
// Without selectFirst the value stays as it was, even if it is a code that pointed into the old
// list.
void PatternDim::SetValueList(const int32_t* list, bool selectFirst)
{
    if (!list)
        return;
    choices.RemoveAll();
    hasChoices = 1;
    PatternValues::AppendIds(choices, list);
    if (selectFirst)
        value = ChoiceBase;
}

void PatternDim::ClearValueList(bool clearList)
{
    if (hasChoices != 1)
        return;
    hasChoices = 0;
    // A code has no meaning without choices and would be taken for a huge or odd measure, so it
    // becomes 0. A plain number is kept.
    if (value >= ChoiceBase)
        value = 0;
    if (clearList)
        choices.RemoveAll();
}

// Tells whether a number may be stored as the value. Without choices each finite number passes;
// with choices, numbers below ChoiceBase still pass as plain values, and the rest must be valid
// codes.
bool PatternDim::IsAcceptedValue(double candidate) const
{
    if (!std::isfinite(candidate))
        return false;
    if (hasChoices != 1 || candidate < ChoiceBase)
        return true;
    if (candidate == TableValue)
        return HasTableLink();
    if (candidate == FormulaValue)
        return HasFormula();
    // The table and formula codes are dealt with above, so what remains must be a list position.
    // With 3 choices, ChoiceBase + 0 to ChoiceBase + 2 pass, while ChoiceBase + 3 and ChoiceBase +
    // 1.5 do not.
    double index = candidate - ChoiceBase;
    return index == std::floor(index) && index < double(choices.Count());
}

bool PatternDim::HasTableLink() const
{
    return properties && properties->linkedDimId >= 0 && properties->entries.Count() > 0;
}

bool PatternDim::HasFormula() const
{
    return properties && !properties->formula.IsEmpty();
}

char16_t PatternDim::GetLetter() const
{
    if (letterIndex < 0)
        return u'?';
    // Capitals and small letters alternate every 26: index 0 is A, 25 is Z, 26 is a, 51 is z, and
    // 52 is A again. Letters are therefore unique only within 52 dimensions.
    char16_t base = (letterIndex / 26) % 2 == 0 ? u'A' : u'a';
    return char16_t(base + letterIndex % 26);
}

VokText PatternDim::GetDisplayName(bool prefix) const
{
    VokText text;
    // Ids count from 0 but are shown from 1, so id 0 gives "D1) ".
    if (prefix)
        text.Format(u"%c%i) ", u'D', id + 1);
    // The dimension's own name comes first, then the name in its properties, then the caption.
    // Only the caption gets the group number, as in " #2".
    if (!name.IsEmpty()) {
        text += name;
    } else if (properties && !properties->name.IsEmpty()) {
        text += properties->name;
    } else {
        text += TextHolder::GetText(captionTextId);
        if (group > 0)
            text.AppendFormat(u" #%i", group);
    }
    return text;
}

void PatternDim::SetName(const char16_t* text)
{
    name = text ? text : u"";
}

// Writes the value as the user sees it. Codes give the text of their choice, or a fixed text for
// table and formula; other values are formatted with the decimal places and units of the setup.
void PatternDim::GetValueText(VokText& out) const
{
    if (hasChoices == 1 && value >= ChoiceBase) {
        if (value == TableValue)
            out = TextHolder::GetText(TextTableValue);
        else if (value == FormulaValue)
            out = TextHolder::GetText(TextFormulaValue);
        else
            out = PatternValues::ChoiceText(choices, std::floor(value - ChoiceBase));
        return;
    }
    VokDatabase* db = VokDatabase::Get();
    int32_t decimals = 0, most = 0;
    db->setup.GetDecimalPlaces(decimals, most);
    bool feetInches = false;
    if (db->setup.IsImperial()) {
        int32_t* setting = db->localSettings.GetValuePtr(DimFeetInchesSetting, 0);
        // The setting may be absent, and a null pointer then counts as switched off.
        feetInches = setting && *setting != 0;
    }
    if (feetInches)
        out.SetFeetInches(value, 0, decimals, false, true, true);
    else
        out.SetReal(value, 0, decimals);
}

bool PatternDim::ParseValue(const VokText& text, double& out) const
{
    if (hasChoices == 1) {
        // Choices are tried before numbers, so if "90" is the text of a choice, typing 90 selects
        // that choice and does not store the number 90.
        int32_t i = PatternValues::FindChoice(choices, text);
        if (i >= 0) {
            out = ChoiceBase + i;
            return true;
        }
    }
    double number = 0;
    // A typed number goes through the same test as a script value, so on a dimension with choices
    // a number from ChoiceBase up must be a valid code. On failure out is left alone.
    if (!PatternValues::ParseNumber(text, number) || !IsAcceptedValue(number))
        return false;
    out = number;
    return true;
}

// Divides a length by 25, so 100 becomes 4. Codes are left alone, since dividing would destroy
// them, and so is a UnitLengthPositive value of 0 or less. Each call divides again, so call it
// once per default.
void PatternDim::ScaleDefaultToInches()
{
    if (hasChoices == 1 && value >= ChoiceBase)
        return;
    if (unitKind == UnitLength || (unitKind == UnitLengthPositive && value > 0))
        value /= 25.0;
}

void PatternDim::Serialise(StoreArchive& archive)
{
    archive.Transfer(captionTextId);
    archive.Transfer(position);
    archive.TransferDouble(value);
    archive.Transfer(unitKind);
    archive.Transfer(status);
    archive.TransferObject(&lockInfo);
    archive.Transfer(hasChoices);
    PatternValues::TransferIdList(archive, choices);
    archive.TransferText(name);

    TransferFlaggedObject(archive, block, BlockClassId);

    archive.Transfer(group);
    archive.TransferDouble(resolvedValue);

    // Writing can change the object: empty properties are deleted first, so that a 0 is stored for
    // them. A pointer to them taken earlier is no longer valid after a write.
    if (archive.IsWriting() && properties && properties->IsEmpty()) {
        delete properties;
        properties = nullptr;
    }
    TransferFlaggedObject(archive, properties, PatternDimProperties::ClassIdValue);

    // The marker is written as -1. When a marker of 0 or more is read and the table has entries, a
    // value one past the last choice stands for the table: with 3 choices, ChoiceBase + 3 becomes
    // TableValue. The choices and properties must have been read before this test.
    int32_t marker = -1;
    if (archive.Transfer(marker) && archive.IsReading() && marker >= 0 && properties &&
        properties->entries.Count() > 0 && value - choices.Count() == ChoiceBase)
        value = TableValue;
    // A flag from FlagMaskFixed overrules FlagNotAnnotated, so the two do not stay set together
    // after a read.
    if (archive.Transfer(flags) && archive.IsReading() && (flags & FlagMaskFixed))
        flags &= ~FlagNotAnnotated;
    archive.Transfer(id);
    archive.Transfer(reserved);
    archive.EndObject();
}

// Script access by name, without regard to case. Names not handled here go to the base class.
ScriptValue PatternDim::GetProperty(const char16_t* propertyName, const char16_t* index)
{
    ScriptValue result;
    if (DimPropertyIs(propertyName, u"VALUE")) {
        VokText text;
        GetValueText(text);
        result.Set(text);
    } else if (DimPropertyIs(propertyName, u"NUMVALUE")) {
        // A code is no measure, so for a choice, table or formula the script gets resolvedValue
        // instead.
        result.SetNumber(hasChoices == 1 && value >= ChoiceBase ? resolvedValue : value);
    } else if (DimPropertyIs(propertyName, u"NAME")) {
        result.Set(GetDisplayName(false), ScriptValue::KindText);
    } else if (DimPropertyIs(propertyName, u"LOCKED")) {
        result.SetBool(IsLocked());
    } else if (DimPropertyIs(propertyName, u"ANNOTATION")) {
        result.SetChar(GetLetter());
    } else if (DimPropertyIs(propertyName, u"STATUS")) {
        // Indexed by status, so the order must follow the status constants from Input to Fixed. A
        // status outside that range is returned as a number.
        static const char16_t* const names[] = {u"Input", u"Display", u"NotUsed", u"Fixed"};
        if (status >= Input && status <= Fixed)
            result.Set(VokText(names[status]), ScriptValue::KindText);
        else
            result.SetNumber(status);
    } else {
        return Storable::GetProperty(propertyName, index);
    }
    return result;
}

// Changes a dimension only while its status is Input; otherwise, or for another name or a refused
// value, it returns false and changes nothing.
bool PatternDim::SetProperty(const ScriptValue& newValue, const char16_t* propertyName,
                             const char16_t* index)
{
    if (status != Input)
        return false;
    if (DimPropertyIs(propertyName, u"VALUE")) {
        double parsed = 0;
        // A number is taken as it stands and may be a code, while text may also name a choice.
        if (newValue.IsNumber()) {
            parsed = newValue.GetNumber();
            if (!IsAcceptedValue(parsed))
                return false;
        } else if (!ParseValue(newValue.Text(), parsed)) {
            return false;
        }
        value = parsed;
        return true;
    }
    if (DimPropertyIs(propertyName, u"LOCKED")) {
        lockInfo.locked = newValue.IsTrue() ? 1 : 0;
        return true;
    }
    return false;
}

// Gives the registry a factory for each class that a stored dimension can contain from this code.
// Ids already present are skipped, so a repeated call does no harm.
void RegisterPatternDimClasses()
{
    struct Row
    {
        uint32_t id;
        const char16_t* name;
        StorableFactory make;
    };
    static const Row rows[] = {
        {PatternDim::ClassIdValue, u"PatternDim", &PatternDim::Create},
        {DimLockInfo::ClassIdValue, u"DimLockInfo", &DimLockInfo::Create},
        {PatternDimProperties::ClassIdValue, u"PatternDimProperties", &PatternDimProperties::Create},
        {PatternDimDependentEntry::ClassIdValue, u"PatternDimDependentEntry",
         &PatternDimDependentEntry::Create},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Row& r : rows) {
        if (!registry->HasClass(r.id))
            RegisterStorableClass(registry, r.make, r.id, r.name);
    }
}
