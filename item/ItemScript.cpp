// The item's script properties: the fields registered by name, then the keys
// that read and write database references by name, the counts and list
// entries, the status, costs and texts of the item.
#include "item/ItemStruct.h"

#include <cstdlib>

#include "app/UserInfo.h"
#include "core/UiText.h"
#include "database/DbHolderSections.h"
#include "database/SectionDatabase.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/InsulationFacing.h"
#include "database/cad/CatLibList.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/ServicingInfo.h"
#include "database/services/ServiceType.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "estimating/PriceList.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTable.h"
#include "estimating/TimesTableDatabase.h"
#include "gui/controls/ExtFileLink.h"
#include "item/AirturnDef.h"
#include "item/CustomDataDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/DecoilerInfo.h"
#include "item/RecordKeys.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"
#include "item/SplitterDef.h"
#include "item/StiffenerDef.h"
#include "item/SubAssemblyInfo.h"
#include "item/SupportDef.h"
#include "item/UniData.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"

namespace {

using RecordKeys::Is;

// Id of the UI text that stands for an absent reference. ScriptNone looks it up on each call, and
// the name getters answer with it when a number leads to no record.
const int32_t kScriptNoneText = 38;
// Cut types 1, 2, 3, 6, 7, 8, 9, 10, 11 and their texts.
const int32_t kScriptCutTypes[] = {1, 2, 3, 6, 7, 8, 9, 10, 11};
// Runs parallel to kScriptCutTypes: entry i here is the text of entry i there, so cut type 3 reads
// as text 179. The loops over both arrays use a fixed count of 9, so a new cut type needs an entry
// in each array and a new count in both CUTTYPE branches.
const int32_t kScriptCutTexts[] = {177, 2923, 179, 182, 1502, 4018, 4116, 4451, 6276};
// Indexed directly by the cost type, so the order is the meaning: cost type 2 reads as text 2606.
// The range checks and loops in the COSTTYPE branches assume five entries.
const int32_t kScriptCostTexts[] = {2009, 2605, 2606, 8251, 8252};
// The position plus one is the number scripts use, so 1 stands for 0x20000 and 3 for 0x20200.
// Reordering the entries would change what existing script numbers select.
const int32_t kScriptTimeUnits[] = {0x20000, 0x20100, 0x20200};

VokText ScriptNone()
{
    return VokText(UiText(kScriptNoneText));
}

// Tags the value as text, so that callers testing IsText or IsNumber on the result see the kind
// that the property promises.
ScriptValue ScriptText(const VokText& text)
{
    ScriptValue value;
    value.Set(text, ScriptValue::KindText);
    return value;
}

ScriptValue ScriptNumber(double x)
{
    ScriptValue value;
    value.SetNumber(x);
    return value;
}

// Hands out the object as borrowed: the item keeps ownership and the script value must not outlive
// it. Null is accepted and gives a value of object kind, which differs from the unset value used
// for "no such property".
ScriptValue ScriptObject(Storable* object)
{
    ScriptValue value(ScriptValue::KindObject);
    value.SetObject(object, ObjectRef::Borrowed);
    return value;
}

// A number value's number, a text's leading number, 0 for an object.
double ScriptNumberOf(const ScriptValue& value)
{
    // The kind is tested before anything is read. Text goes through strtod, so "12.5 mm" gives
    // 12.5 and "abc" gives 0; a caller can't tell a text without a number from a real zero.
    if (value.IsNumber())
        return value.GetNumber();
    if (!value.IsText())
        return 0;
    char narrow[64];
    value.Text().CopyToNarrow(narrow, int32_t(sizeof(narrow)));
    return std::strtod(narrow, nullptr);
}

// "group: name", or the name alone without a group.
VokText ScriptGroupedName(const VokText& group, const VokText& name)
{
    // Without this case an ungrouped record would read as ": name". With a group "Round" and a
    // name "Elbow" the result is "Round: Elbow", the form that ScriptSplitGroup takes apart again.
    if (group.IsEmpty())
        return name;
    VokText text(group);
    text.AppendStr(u": ");
    text.Append(name);
    return text;
}

// Strips spaces and tabs from both ends; line breaks and other characters stay. The second loop
// stops at from, so a text of blanks alone gives an empty result instead of running past the
// start.
VokText ScriptTrimmed(const VokText& text)
{
    const char16_t* s = text.CStr();
    int32_t from = 0, to = text.Length();
    while (from < to && (s[from] == u' ' || s[from] == u'\t'))
        ++from;
    while (to > from && (s[to - 1] == u' ' || s[to - 1] == u'\t'))
        --to;
    VokText out;
    for (int32_t i = from; i < to; ++i)
        out.AppendChar(s[i]);
    return out;
}

// Splits at the first colon: the group as it stands (or trimmed), the name
// trimmed; without a colon the whole text is the name.
bool ScriptSplitGroup(const VokText& text, VokText& group, VokText& name, bool trimGroup)
{
    // Splitting at the first colon means "Duct: Round: A" gives the group "Duct" and the name
    // "Round: A". The group must not be the same object as the text, because it is cleared while
    // the text is still being read.
    const char16_t* s = text.CStr();
    int32_t colon = -1;
    for (int32_t i = 0; i < text.Length(); ++i) {
        if (s[i] == u':') {
            colon = i;
            break;
        }
    }
    group.Clear();
    // The result tells the callers whether to search in a group at all. Without a colon they pass
    // a null group to the look-up; with one they pass the group even if it is empty, as in ":
    // Elbow".
    if (colon < 0) {
        name = ScriptTrimmed(text);
        return false;
    }
    for (int32_t i = 0; i < colon; ++i)
        group.AppendChar(s[i]);
    // Price lists ask for a trimmed group. The other callers look the group up exactly as written,
    // so blanks before the colon or at the start of the text count as part of its name.
    if (trimGroup)
        group = ScriptTrimmed(group);
    VokText rest;
    for (int32_t i = colon + 1; i < text.Length(); ++i)
        rest.AppendChar(s[i]);
    name = ScriptTrimmed(rest);
    return true;
}

// The 1-based index of an index text: leading characters before the first
// sign, digit or decimal point dropped unless exact. False without digits.
bool ScriptIndex(const char16_t* index, int32_t& n, bool exact)
{
    // Set before any test, so callers that ignore the result get 0 for a missing or unusable
    // index. For 1-based lists 0 is out of range and leads to a null entry.
    n = 0;
    if (!index)
        return false;
    const char16_t* p = index;
    // A loose index such as "item 3" skips to the 3, while an exact one gives 0 there. The
    // skipping also stops at a line break or a point, and since neither is a digit, ".5" yields no
    // number.
    if (!exact)
        while (*p && *p != u'\n' && *p != u'-' && *p != u'+' && *p != u'.' &&
               !(*p >= u'0' && *p <= u'9'))
            ++p;
    bool negative = false;
    // Takes at most one sign: "-2" gives -2, while "--2" has no digit after the first sign and
    // gives 0 with a false result.
    if (*p == u'-' || *p == u'+')
        negative = *p++ == u'-';
    bool digits = false;
    int64_t value = 0;
    // Reads whole digits and ignores whatever follows them, so "2.7" and "2 left" both give 2.
    while (*p >= u'0' && *p <= u'9') {
        if (value < 1000000000)
            value = value * 10 + (*p - u'0');
        ++p;
        digits = true;
    }
    n = int32_t(negative ? -value : value);
    return digits;
}

// A null index and an empty one mean the same thing: the script gave no index. Counts need this
// state, and the list entries answer unset in it.
bool ScriptEmptyIndex(const char16_t* index)
{
    return !index || !*index;
}

// A quoted name of an index text, without its quotes.
bool ScriptQuotedName(const char16_t* index, VokText& name)
{
    if (!index || index[0] != u'"')
        return false;
    // The name ends at the next quote or at the end of the text, so a missing closing quote is
    // accepted and anything after the closing quote is ignored. Two quotes with nothing between
    // them still return true, with an empty name.
    name.Clear();
    for (const char16_t* p = index + 1; *p && *p != u'"'; ++p)
        name.AppendChar(*p);
    return true;
}

// Shared by the members that are plain pointer lists. No index gives an unset value, while an
// index outside 1 to Count gives an object value holding null, so a script can tell a wrong call
// from a missing entry. T must derive from Storable.
template <class T>
ScriptValue ScriptListEntry(const DynPtrArray<T>& list, const char16_t* index)
{
    if (ScriptEmptyIndex(index))
        return ScriptValue(ScriptValue::KindUnset);
    int32_t n = 0;
    ScriptIndex(index, n, false);
    // Script positions start at 1 and the array at 0. In a list of three, index 3 reads
    // Items()[2], and 0, 4 or a text without digits gives null.
    Storable* entry = n >= 1 && n <= list.Count() ? list.Items()[n - 1] : nullptr;
    return ScriptObject(entry);
}

// ---- the registered fields ---------------------------------------------------------

template <VokText ItemStruct::*Field>
ScriptValue& ScriptTextGet(Storable* object, ScriptValue& result)
{
    // The member is a template argument, so each field gets its own plain function that fits
    // PropertyGetter. The cast is unchecked and relies on these functions being registered for the
    // ItemStruct class alone.
    result.Set(static_cast<ItemStruct*>(object)->*Field, ScriptValue::KindText);
    return result;
}

template <VokText ItemStruct::*Field>
void ScriptTextSet(Storable* object, const ScriptValue& value)
{
    // Registered fields are stored as given: no database look-up, no range check and no lock flag.
    // A field that needs one of these belongs in SetProperty instead.
    static_cast<ItemStruct*>(object)->*Field = value.GetText();
}

template <int32_t ItemStruct::*Field>
ScriptValue& ScriptIntGet(Storable* object, ScriptValue& result)
{
    result.SetNumber(double(static_cast<ItemStruct*>(object)->*Field));
    return result;
}

template <int32_t ItemStruct::*Field>
void ScriptIntSet(Storable* object, const ScriptValue& value)
{
    // Accepts numbers and text alike through ScriptNumberOf and drops the fraction, so 2.9 is
    // stored as 2. Text without a leading number stores 0.
    static_cast<ItemStruct*>(object)->*Field = int32_t(ScriptNumberOf(value));
}

template <double ItemStruct::*Field>
ScriptValue& ScriptRealGet(Storable* object, ScriptValue& result)
{
    result.SetNumber(static_cast<ItemStruct*>(object)->*Field);
    return result;
}

template <double ItemStruct::*Field>
void ScriptRealSet(Storable* object, const ScriptValue& value)
{
    static_cast<ItemStruct*>(object)->*Field = ScriptNumberOf(value);
}

// One row of the registration table: the script name and the pair of functions that read and write
// it.
struct ScriptField
{
    const char16_t* name;
    PropertyGetter get;
    PropertySetter set;
};

// The macros name the member once and build both accessors from it, so a getter and its setter
// can't end up on different members. They are undefined again right after the table.
#define VOK_ITEM_TEXT(key, field) {key, &ScriptTextGet<&ItemStruct::field>, &ScriptTextSet<&ItemStruct::field>}
#define VOK_ITEM_INT(key, field) {key, &ScriptIntGet<&ItemStruct::field>, &ScriptIntSet<&ItemStruct::field>}
#define VOK_ITEM_REAL(key, field) {key, &ScriptRealGet<&ItemStruct::field>, &ScriptRealSet<&ItemStruct::field>}

// Properties that map straight to a member. They are answered by the Storable base before the
// named branches of GetProperty and SetProperty run, so a name listed here takes precedence over a
// branch of the same name. CID must stay in the table, because RegisterScriptProperties uses it to
// see whether registration has been done.
const ScriptField kScriptFields[] = {
    VOK_ITEM_INT(u"CID", cid),
    VOK_ITEM_TEXT(u"DATABASEID", databaseId),
    VOK_ITEM_TEXT(u"DESCRIPTION", description),
    VOK_ITEM_TEXT(u"ALIAS", alias),
    VOK_ITEM_TEXT(u"ORDER", order),
    VOK_ITEM_TEXT(u"COMMENT", comment),
    VOK_ITEM_TEXT(u"NOTES", notes),
    VOK_ITEM_TEXT(u"BITMAP", bitmap),
    VOK_ITEM_TEXT(u"PALLET", pallet),
    VOK_ITEM_TEXT(u"BUTTONCODE", buttonCode),
    VOK_ITEM_TEXT(u"BUTTONALIAS", buttonAlias),
    VOK_ITEM_TEXT(u"CADBLOCK", cadBlock),
    VOK_ITEM_INT(u"NESTPRIORITY", nestPriority),
    VOK_ITEM_INT(u"QTY", quantity),
    VOK_ITEM_TEXT(u"DRAWING", drawing),
    VOK_ITEM_TEXT(u"ZONE", zone),
    VOK_ITEM_TEXT(u"ETAG", eTag),
    VOK_ITEM_TEXT(u"SPOOL", spool),
    VOK_ITEM_REAL(u"ALTERNATE", alternate),
    VOK_ITEM_INT(u"BOUGHTOUT", boughtOut),
    VOK_ITEM_INT(u"FIXRELATIVE", fixRelative),
    VOK_ITEM_INT(u"FIXCENTRELINE", fixCentreLine),
    VOK_ITEM_INT(u"SPOOLCOLOUR", spoolColour),
    VOK_ITEM_REAL(u"SCALE", scale),
    VOK_ITEM_INT(u"SCANCOUNT", scanCount),
    VOK_ITEM_INT(u"COLOUR", colour),
    VOK_ITEM_TEXT(u"LAYER", layer),
    VOK_ITEM_INT(u"BOX", box),
    VOK_ITEM_REAL(u"MINSTRETCH", minStretch),
    VOK_ITEM_REAL(u"MAXSTRETCH", maxStretch),
};

#undef VOK_ITEM_TEXT
#undef VOK_ITEM_INT
#undef VOK_ITEM_REAL

// ---- database look-ups -------------------------------------------------------------

int32_t ScriptTableLookup(TimesTableDatabase* tables, const VokText& text)
{
    // The result is a table number, with 0 for no table. A missing database, an empty name and an
    // unknown name all give 0, so the caller can't tell them apart.
    VokText group, name;
    const bool hasGroup = ScriptSplitGroup(text, group, name, false);
    if (!tables || name.IsEmpty())
        return 0;
    // The group narrows the search when the text had a colon; otherwise null is passed and the
    // name alone decides.
    const int32_t n = tables->FindByName(name, hasGroup ? &group : nullptr);
    return n > 0 ? n : 0;
}

// The reverse of ScriptTableLookup: a number without a table reads as the none text, and so does a
// missing database.
VokText ScriptTableName(TimesTableDatabase* tables, int32_t number)
{
    const TimesTable* table = tables ? tables->Get(number, true) : nullptr;
    return table ? ScriptGroupedName(table->group, table->name) : ScriptNone();
}

// The 0-based index of the first labour rate of the name, -1 when none.
int32_t ScriptRateLookup(const DynPtrArray<LabourRateInfo>& rates, const VokText& name)
{
    // The comparison ignores case and the first match wins, so a later rate with the same name
    // can't be reached by name. Null entries are skipped but still count as positions, which keeps
    // the result usable as an index into the list.
    for (int32_t i = 0; i < rates.Count(); ++i) {
        const LabourRateInfo* rate = rates.Items()[i];
        if (rate && rate->name.EqualsNoCase(name.CStr()))
            return i;
    }
    return -1;
}

// Selects the list that the type helpers work on: 0 for statuses, 1 for service types and any
// other number for structure types. The pointer leads into the database's own services record, and
// is null when there is none.
CustomTypeList* ScriptTypeList(int32_t which)
{
    ServicingInfo* services = VokDatabase::Get()->services;
    if (!services)
        return nullptr;
    switch (which) {
    case 0: return &services->statuses;
    case 1: return &services->serviceTypes;
    default: return &services->structureTypes;
    }
}

// An id that is not in the list, or a missing list, reads as an empty text, not as the none text
// that the other references use.
VokText ScriptTypeName(int32_t which, int32_t id)
{
    CustomTypeList* list = ScriptTypeList(which);
    const int32_t at = list ? list->IndexOfId(id) : -1;
    const CustomType* entry = at >= 0 ? list->At(at) : nullptr;
    return entry ? entry->name : VokText();
}

// A type id from a text (by name) or a number; false for an unknown name.
bool ScriptTypeId(int32_t which, const ScriptValue& value, int32_t& id)
{
    // A number is taken as the id itself without checking that the list has it, and an object
    // counts as 0. The text path goes through the list, and id stays untouched when it finds
    // nothing.
    if (!value.IsText()) {
        id = int32_t(ScriptNumberOf(value));
        return true;
    }
    CustomTypeList* list = ScriptTypeList(which);
    const int32_t found = list ? list->FindByName(value.Text().CStr()) : -1;
    if (found < 0)
        return false;
    id = found;
    return true;
}

// Turns the stored unit code into the script number 1, 2 or 3. Any other code reads as 0, a number
// that ScriptSetTimeUnit refuses.
int32_t ScriptTimeUnitNumber(const UnitCode& unit)
{
    for (int32_t i = 0; i < 3; ++i)
        if (unit.Get() == kScriptTimeUnits[i])
            return i + 1;
    return 0;
}

bool ScriptSetTimeUnit(const ScriptValue& value, UnitCode& unit)
{
    if (!value.IsNumber())
        return false;
    const double x = value.GetNumber();
    for (int32_t i = 0; i < 3; ++i) {
        // The comparison is exact, so 2 selects the second unit while 2.5, 0 and 4 are refused and
        // leave the unit as it was.
        if (x == double(i + 1)) {
            unit.Set(kScriptTimeUnits[i]);
            return true;
        }
    }
    return false;
}

bool ScriptSetRate(const ScriptValue& value, int32_t& rate, bool fabrication)
{
    // Empty text is kept out of this case, unlike the other references, where it clears the value.
    // Here it goes on to the look-up by name.
    if (RecordKeys::IsNone(value) && value.IsText() && !value.Text().IsEmpty()) {
        rate = 0;
        return true;
    }
    // A number is stored as the rate's index without a range check; the names are matched in the
    // list of the chosen kind. A name that isn't found returns false and leaves the rate alone.
    if (value.IsNumber()) {
        rate = int32_t(value.GetNumber());
        return true;
    }
    EstimatingInfo* estimating = VokDatabase::Get()->estimating;
    if (!estimating || !value.IsText())
        return false;
    const int32_t found = ScriptRateLookup(
        fabrication ? estimating->fabricationRates : estimating->installationRates, value.Text());
    if (found < 0)
        return false;
    rate = found;
    return true;
}

// Reads the rate from the fabrication or the installation list, matching the flag used when it was
// set. Without estimating data or without an entry the none text is returned.
VokText ScriptRateName(int32_t rate, bool fabrication)
{
    EstimatingInfo* estimating = VokDatabase::Get()->estimating;
    const LabourRateInfo* entry =
        !estimating ? nullptr
                    : fabrication ? estimating->FabricationEntry(rate)
                                  : estimating->InstallationEntry(rate);
    return entry ? entry->name : ScriptNone();
}

// A reference by a group-qualified name; the none text or empty clears it.
// Numbers fail; a name not found (0) fails.
bool ScriptSetSpecification(SpecDatabase& specs, const ScriptValue& value, int32_t& number)
{
    if (RecordKeys::IsNone(value)) {
        number = 0;
        return true;
    }
    if (!value.IsText())
        return false;
    // The number is written after the look-up has succeeded, so a refused text keeps the old
    // specification. An empty name, as in "Group:", is refused without asking the database.
    VokText group, name;
    const bool hasGroup = ScriptSplitGroup(value.Text(), group, name, false);
    const int32_t found = name.IsEmpty() ? 0 : specs.FindByName(name, hasGroup ? &group : nullptr);
    if (found <= 0)
        return false;
    number = found;
    return true;
}

// Takes the database as an argument because the item's specification and its insulation
// specification live in separate ones but are written and read the same way.
VokText ScriptSpecName(SpecDatabase& specs, int32_t number)
{
    const SpecInfo* spec = specs.GetSpecOrPlaceholder(number);
    return spec ? ScriptGroupedName(spec->group, spec->name) : ScriptNone();
}

// Material and skin material share this. An index without a material, such as the -1 that
// ScriptSetMaterial stores for none, is meant to read as the none text.
VokText ScriptMaterialName(int32_t index)
{
    const MaterialDef* material = VokDatabase::Get()->materials.GetMaterial(index, false);
    return material ? ScriptGroupedName(material->group, material->name) : ScriptNone();
}

// A gauge only has meaning within its material, so both indexes are needed. When the pair leads to
// no gauge the thickness is 0.
double ScriptGaugeThickness(int32_t material, int32_t gauge)
{
    const GaugeDef* def = VokDatabase::Get()->materials.GetGauge(material, gauge);
    return def ? def->thickness : 0;
}

bool ScriptSetMaterial(const ScriptValue& value, int32_t& material, int32_t& gauge)
{
    // None is -1 for a material, whereas specifications, services, facings and sections use 0. The
    // gauge is cleared with it, since it belongs to the material that is being removed.
    if (RecordKeys::IsNone(value)) {
        material = -1;
        gauge = -1;
        return true;
    }
    if (!value.IsText())
        return false;
    // The parser works on copies that start from the current values. If it refuses the text,
    // material and gauge both stay as they were and never end up half changed.
    int32_t m = material, g = gauge;
    if (!VokDatabase::Get()->materials.ParseMaterialText(value.Text(), m, g, false))
        return false;
    material = m;
    gauge = g;
    return true;
}

bool ScriptSetGauge(const ScriptValue& value, int32_t material, int32_t& gauge, bool byNumber)
{
    if (!value.IsNumber())
        return false;
    // Parsed into a copy for the same reason as in ScriptSetMaterial: a refused gauge leaves the
    // stored one in place.
    int32_t g = gauge;
    if (!VokDatabase::Get()->materials.ParseGaugeText(value.Text(), material, g, byNumber))
        return false;
    gauge = g;
    return true;
}

// Returns a reference, so the getters can read the lock, SetProperty can write through it and the
// lock table can take its address. The value must be one of the ItemCost indexes.
int32_t& ScriptCostLock(ItemCost& cost, int32_t value)
{
    return cost.values[value].locked;
}

// Text is true when it isn't empty, whatever it says, so the text "0" counts as true while the
// number 0 counts as false. An object is true when it isn't null.
bool ScriptTruth(const ScriptValue& value)
{
    if (value.IsNumber())
        return value.GetNumber() != 0;
    if (value.IsText())
        return !value.Text().IsEmpty();
    return value.IsObject() && value.GetObject() != nullptr;
}

// The folder of a path: up to the last separator, backslashes as slashes.
VokText ScriptFolderOf(const VokText& text)
{
    const char16_t* s = text.CStr();
    // Keeps the last separator, so "C:\jobs\a.itm" gives "C:/jobs/". A text without a separator
    // has no folder and gives an empty result.
    int32_t last = -1;
    for (int32_t i = 0; i < text.Length(); ++i)
        if (s[i] == u'/' || s[i] == u'\\')
            last = i;
    VokText folder;
    for (int32_t i = 0; i <= last; ++i)
        folder.AppendChar(s[i] == u'\\' ? u'/' : s[i]);
    return folder;
}

// The name without its extension (the part after the last dot of the name).
VokText ScriptWithoutExtension(const VokText& text)
{
    const char16_t* s = text.CStr();
    int32_t dot = -1;
    for (int32_t i = 0; i < text.Length(); ++i) {
        // A separator forgets the dots before it, so a dot in a folder name is not taken for an
        // extension: "v1.2/duct" stays whole, while "v1.2/duct.a.itm" gives "v1.2/duct.a". The
        // folder part is kept in the result.
        if (s[i] == u'.')
            dot = i;
        else if (s[i] == u'/' || s[i] == u'\\')
            dot = -1;
    }
    VokText name;
    const int32_t end = dot >= 0 ? dot : text.Length();
    for (int32_t i = 0; i < end; ++i)
        name.AppendChar(s[i]);
    return name;
}

// Writes lower-case digits from the highest of the sixteen down, leaving out leading zeros: 0x1f0
// gives "1f0". Zero has no digit that starts the output, so it gives an empty text.
VokText ScriptHex(uint64_t value)
{
    static const char16_t hex[] = u"0123456789abcdef";
    VokText text;
    bool started = false;
    for (int32_t shift = 60; shift >= 0; shift -= 4) {
        const int32_t digit = int32_t((value >> shift) & 15);
        if (digit || started) {
            text.AppendChar(hex[digit]);
            started = true;
        }
    }
    return text;
}

} // namespace

// Adds the table to the class entry once. An earlier run is recognised by CID, so repeated calls
// add nothing. If the class itself isn't registered yet the call does nothing, so it has to come
// after the class registration.
void ItemStruct::RegisterScriptProperties()
{
    StorableClassEntry* entry = StorableRegistry::Instance()->FindById(ClassIdValue);
    if (!entry || entry->FindProperty(u"CID"))
        return;
    for (const ScriptField& field : kScriptFields)
        entry->AddProperty(field.name, field.get, field.set);
}

// Asks the registered fields first, then compares the name branch by branch. An unset result means
// an unknown name or a missing index, while an object value holding null means that the name is
// known but nothing is there.
ScriptValue ItemStruct::GetProperty(const char16_t* name, const char16_t* index)
{
    ScriptValue registered = Storable::GetProperty(name, index);
    if (registered.IsSet())
        return registered;
    VokDatabase* db = VokDatabase::Get();
    // Worked out once because a missing index changes the answer: counts need it to be missing,
    // while DIM, OPTION, SUBITEM and the list entries return unset without one.
    const bool noIndex = ScriptEmptyIndex(index);
    const ScriptValue none(ScriptValue::KindUnset);

    // Points at a member of the item itself, so the script works on the live object and not on a
    // copy. INSULATION does the same.
    if (Is(name, u"DBLOCK"))
        return ScriptObject(&locker);
    // Counts answer only without an index text.
    if (noIndex) {
        // With an index these names pass the whole block and match nothing further down, so they
        // end as unset. A missing pattern counts as no dimensions and no options.
        if (Is(name, u"DIMS"))
            return ScriptNumber(pattern ? pattern->GetLetteredDimCount() : 0);
        if (Is(name, u"OPTIONS"))
            return ScriptNumber(pattern ? pattern->listedOptions.Count() : 0);
        if (Is(name, u"STIFFENERS"))
            return ScriptNumber(stiffeners.Count());
        if (Is(name, u"CONNECTORS"))
            return ScriptNumber(connectors.Count());
        if (Is(name, u"SEAMS"))
            return ScriptNumber(seams.Count());
        if (Is(name, u"LINKS"))
            return ScriptNumber(links.Count());
        if (Is(name, u"DAMPERS"))
            return ScriptNumber(dampers.Count());
        if (Is(name, u"AIRTURNS"))
            return ScriptNumber(airturns.Count());
        if (Is(name, u"SPLITTERS"))
            return ScriptNumber(splitters.Count());
        if (Is(name, u"SUBITEMS"))
            return ScriptNumber(subAssembly ? subAssembly->Count() : 0);
        // Falls back to the stored parts while no part is listed as cut, so the answer is the size
        // of whichever list is in use.
        if (Is(name, u"PARTSCUT"))
            return ScriptNumber(partsCut.Count() >= 1 ? partsCut.Count() : storedParts.Count());
    }
    // The two names share one path because they differ just in which pattern list is searched.
    // Without a pattern the result is unset, even when an index was given.
    if (Is(name, u"DIM") || Is(name, u"OPTION")) {
        if (!pattern || noIndex)
            return none;
        const bool dim = Is(name, u"DIM");
        VokText quoted;
        if (ScriptQuotedName(index, quoted)) {
            // A name is searched among the pattern's dims or options and its position is used with
            // GetDim or GetOption. A number counts through the lettered dims or the listed options
            // instead, so the two positions are not interchangeable.
            const int32_t i = dim ? pattern->FindDimByName(quoted.CStr())
                                  : pattern->FindOptionByName(quoted.CStr());
            return ScriptObject(i < 0 ? nullptr
                                      : dim ? static_cast<Storable*>(pattern->GetDim(i))
                                            : static_cast<Storable*>(pattern->GetOption(i)));
        }
        int32_t n = 0;
        ScriptIndex(index, n, false);
        return ScriptObject(dim ? static_cast<Storable*>(pattern->GetLetteredDim(n - 1))
                                : static_cast<Storable*>(pattern->GetListedOption(n - 1)));
    }
    if (Is(name, u"LINK")) {
        VokText quoted;
        // A quoted name is compared with Equals, while CUSTOMDATA names ignore case. The first
        // link of that name wins and an unknown one gives a null object.
        if (ScriptQuotedName(index, quoted)) {
            for (int32_t i = 0; i < links.Count(); ++i) {
                ExtFileLink* link = links.Items()[i];
                if (link && link->GetName().Equals(quoted))
                    return ScriptObject(link);
            }
            return ScriptObject(nullptr);
        }
        // A missing index arrives here as 0 and gives a null object, unlike the list entries
        // below, which answer unset for it.
        int32_t n = 0;
        ScriptIndex(index, n, false);
        return ScriptObject(n >= 1 && n <= links.Count() ? links.Items()[n - 1] : nullptr);
    }
    if (Is(name, u"STIFFENER"))
        return ScriptListEntry(stiffeners, index);
    if (Is(name, u"CONNECTOR"))
        return ScriptListEntry(connectors, index);
    if (Is(name, u"SKINCONNECTOR"))
        return ScriptListEntry(skinConnectors, index);
    if (Is(name, u"SEAM"))
        return ScriptListEntry(seams, index);
    if (Is(name, u"SKINSEAM"))
        return ScriptListEntry(skinSeams, index);
    if (Is(name, u"DAMPER"))
        return ScriptListEntry(dampers, index);
    if (Is(name, u"AIRTURN"))
        return ScriptListEntry(airturns, index);
    if (Is(name, u"SPLITTER"))
        return ScriptListEntry(splitters, index);
    if (Is(name, u"SUBITEM")) {
        if (noIndex)
            return none;
        // The script position starts at 1, so sub-item 1 asks the sub-assembly for entry 0. An
        // item without a sub-assembly gives a null object.
        int32_t n = 0;
        ScriptIndex(index, n, false);
        return ScriptObject(subAssembly ? subAssembly->GetSubItem(n - 1) : nullptr);
    }
    // Without a sealant the answer is unset, whereas DECOILER, SUPPORT and PRODUCT return an
    // object value holding null.
    if (Is(name, u"SEALANT"))
        return sealant ? ScriptObject(sealant) : none;
    if (Is(name, u"INSULATION"))
        return ScriptObject(&insulation);
    if (Is(name, u"DECOILER"))
        return ScriptObject(decoiler);
    if (Is(name, u"SKINDECOILER"))
        return ScriptObject(skinDecoiler);
    if (Is(name, u"SUPPORT"))
        return ScriptObject(support);
    if (Is(name, u"PRODUCT"))
        return ScriptObject(product);
    if (Is(name, u"OLDSTATUS")) {
        // The history is addressed from 0, so the number is passed on without subtracting one, and
        // a missing index reads entry 0. The index is read exactly: "entry 2" also gives 0.
        // Negative numbers give a null object.
        int32_t n = 0;
        ScriptIndex(index, n, true);
        return ScriptObject(n >= 0 ? status.GetHistoryEntry(n) : nullptr);
    }
    if (Is(name, u"CUSTOMDATA")) {
        // The number is the id of a custom data value, not its position. Both ways of addressing
        // end in the same search through the item's own values, so a field that is defined but has
        // no value on this item gives a null object.
        int32_t n = 0;
        VokText quoted;
        if (ScriptQuotedName(index, quoted)) {
            // A quoted name: the id of the item definition of that name.
            const CustomDataDef* definitions = dynamic_cast<const CustomDataDef*>(
                db->setup.keptRecords[SetupInfo::KeptItemCustomData]);
            const UniDataDef* found = nullptr;
            for (int32_t i = 0; definitions && !found && i < definitions->defs.Count(); ++i) {
                const UniDataDef* def = definitions->defs.Items()[i];
                if (def && def->name.EqualsNoCase(quoted.CStr()))
                    found = def;
            }
            if (!found)
                return ScriptObject(nullptr);
            // The definitions supply nothing but the id; the value itself comes from customData
            // below. If the kept record is missing or of another type the cast gives null, the
            // loop doesn't run and the answer is a null object.
            n = found->Id();
        } else {
            ScriptIndex(index, n, true);
        }
        for (int32_t i = 0; i < customData.values.Count(); ++i) {
            UniData* value = customData.values.Items()[i];
            if (value && value->id == n)
                return ScriptObject(value);
        }
        return ScriptObject(nullptr);
    }
    if (Is(name, u"MANYOLDSTATUS"))
        return ScriptNumber(status.GetHistoryCount());
    if (Is(name, u"TYPE"))
        return ScriptText(GetCategoryNames());
    if (Is(name, u"LIBRARY")) {
        // Tested in this order, and the first bit found decides: flags 0x200 and 2 together read
        // as text 4779, not 34. The two arrays run parallel, so they must be changed together.
        static const int32_t bits[] = {0x200, 0x100, 2, 4, 8, 0x10};
        static const int32_t texts[] = {4779, 4451, 34, 142, 385, 144};
        for (int32_t i = 0; i < 6; ++i)
            if (categoryFlags & bits[i])
                return ScriptText(VokText(UiText(texts[i])));
        return none;
    }
    if (Is(name, u"SPECIFICATION"))
        return ScriptText(ScriptSpecName(db->specs, specification));
    if (Is(name, u"INSSPEC"))
        return ScriptText(ScriptSpecName(db->insulationSpecs, insSpec));
    if (Is(name, u"SPECLOCK"))
        return ScriptNumber(specLock ? 1 : 0);
    if (Is(name, u"ISPECLOCK"))
        return ScriptNumber(insSpecLock ? 1 : 0);
    if (Is(name, u"FACINGLOCK"))
        return ScriptNumber(facingLock ? 1 : 0);
    if (Is(name, u"DOUBLEWALL"))
        return ScriptNumber(doubleWall ? 1 : 0);
    if (Is(name, u"GAUGELOCK"))
        return ScriptNumber(gaugeLock ? 1 : 0);
    if (Is(name, u"DWLOCK"))
        return ScriptNumber(doubleWallLock ? 1 : 0);
    if (Is(name, u"DIMSIDELOCK"))
        return ScriptNumber(dimSideLock ? 1 : 0);
    if (Is(name, u"SKINMATERIALLOCK"))
        return ScriptNumber(skinMaterialLock ? 1 : 0);
    // The table locks and the weight lock are kept with the cost values they protect, not as
    // members of the item, hence the detour through ScriptCostLock.
    if (Is(name, u"PRICETABLELOCK"))
        return ScriptNumber(ScriptCostLock(cost, ItemCost::MaterialValue) ? 1 : 0);
    if (Is(name, u"FABTABLELOCK"))
        return ScriptNumber(ScriptCostLock(cost, ItemCost::FabCost) ? 1 : 0);
    if (Is(name, u"INSTALLTABLELOCK"))
        return ScriptNumber(ScriptCostLock(cost, ItemCost::InstallCost) ? 1 : 0);
    if (Is(name, u"WEIGHTLOCK"))
        return ScriptNumber(ScriptCostLock(cost, ItemCost::MetalWeight) ? 1 : 0);
    if (Is(name, u"CATALOGUE"))
        return ScriptNumber(catalogue ? 1 : 0);
    if (Is(name, u"SERVICE")) {
        // The service's prefix takes the place of the group, so the name reads as "prefix: name".
        // Missing services and an unknown id both give the none text.
        const ServiceType* entry = db->services ? db->services->services.FindService(service)
                                                : nullptr;
        return ScriptText(entry ? ScriptGroupedName(entry->prefix, entry->name) : ScriptNone());
    }
    if (Is(name, u"MATERIAL"))
        return ScriptText(ScriptMaterialName(material));
    if (Is(name, u"SKINMATERIAL"))
        return ScriptText(ScriptMaterialName(skinMaterial));
    if (Is(name, u"FACING")) {
        const InsulationFacing* entry = db->facings.GetFacing(facing, true);
        return ScriptText(entry ? entry->name : ScriptNone());
    }
    if (Is(name, u"GAUGE"))
        return ScriptNumber(ScriptGaugeThickness(material, gauge));
    if (Is(name, u"SKINGAUGE"))
        return ScriptNumber(ScriptGaugeThickness(skinMaterial, skinGauge));
    if (Is(name, u"WIREGAUGE")) {
        // Reads the gauge's number from the same record that GAUGE reads the thickness from. Both
        // names therefore describe one selection, and setting either changes both.
        const GaugeDef* def = db->materials.GetGauge(material, gauge);
        return ScriptNumber(def ? def->number : 0);
    }
    if (Is(name, u"DIMSIDE")) {
        // The two fields have opposite senses: dimOutside is set for outside and applies to
        // double-walled items, dimInsideSingle is set for inside and applies to the rest. Changing
        // doubleWall can therefore change this answer without either field being written.
        const bool inside = doubleWall ? dimOutside == 0 : dimInsideSingle != 0;
        // These words are fixed and don't come from UiText, so scripts can compare them in any
        // interface language. SetProperty accepts the same two.
        return ScriptText(VokText(inside ? u"Inside" : u"Outside"));
    }
    if (Is(name, u"SKINSIDE"))
        return ScriptText(VokText(skinOutside ? u"Outside" : u"Inside"));
    if (Is(name, u"EXTRAFTIME"))
        return ScriptNumber(extraFabTime);
    if (Is(name, u"EXTRAETIME"))
        return ScriptNumber(extraInstallTime);
    if (Is(name, u"EXTRAFTIMERATE"))
        return ScriptText(ScriptRateName(extraFabRate, true));
    if (Is(name, u"EXTRAETIMERATE"))
        return ScriptText(ScriptRateName(extraInstallRate, false));
    if (Is(name, u"EXTRAFTIMEUNITS"))
        return ScriptNumber(ScriptTimeUnitNumber(extraFabTimeUnit));
    if (Is(name, u"EXTRAETIMEUNITS"))
        return ScriptNumber(ScriptTimeUnitNumber(extraInstallTimeUnit));
    if (Is(name, u"EXTRAOVER"))
        return ScriptNumber(extraOver);
    if (Is(name, u"NUMBER"))
        return ScriptText(number);
    if (Is(name, u"FILENAME"))
        return ScriptText(fileName);
    if (Is(name, u"PATH"))
        return ScriptText(path);
    if (Is(name, u"STATUS"))
        return ScriptText(ScriptTypeName(0, status.GetValue()));
    if (Is(name, u"LENGTH"))
        return ScriptNumber(GetLength());
    if (Is(name, u"HASPRODUCT"))
        return ScriptNumber(product ? 1 : 0);
    if (Is(name, u"SERVICETYPE"))
        return ScriptText(ScriptTypeName(1, serviceType));
    if (Is(name, u"PRICELIST")) {
        // A group that can't be found reads as the none text, with a star added when either stored
        // number is positive. The star separates a reference that leads nowhere from one that was
        // never set.
        SupplierGroup* group = db->suppliers ? db->suppliers->GetGroup(supplierGroup, true) : nullptr;
        if (!group) {
            VokText text = ScriptNone();
            if (supplierGroup > 0 || priceList > 0)
                text.AppendChar(u'*');
            return ScriptText(text);
        }
        VokText text(group->name);
        // The list is added when it exists in the group; otherwise the group name stands alone.
        if (PriceList* list = group->GetPriceList(priceList, true)) {
            text.AppendStr(u": ");
            text.Append(list->name);
        }
        return ScriptText(text);
    }
    if (Is(name, u"FABTABLE"))
        return ScriptText(ScriptTableName(db->fabricationTimes, fabTable));
    if (Is(name, u"INSTALLTABLE"))
        return ScriptText(ScriptTableName(db->installationTimes, installTable));
    if (Is(name, u"COSTTYPE")) {
        // Guards the array access below: a stored type outside 0 to 4 answers unset.
        if (costType < 0 || costType > 4)
            return none;
        return ScriptText(VokText(UiText(kScriptCostTexts[costType])));
    }
    if (Is(name, u"COSTBYLENGTH")) {
        // A negative value means that nobody has decided yet. The first read settles it from
        // IsLengthItem and stores the result, so this getter changes the item, and later reads
        // keep the answer even if the item's kind changes.
        if (cost.lengthCosted < 0)
            cost.lengthCosted = IsLengthItem() ? 1 : 0;
        return ScriptNumber(cost.lengthCosted);
    }
    if (Is(name, u"ROTARY"))
        return ScriptNumber(rotary);
    if (Is(name, u"PARTCUT")) {
        // The index is the value looked up in partsCut, not a position in it, so the answer is 1
        // when that number is listed and 0 otherwise. A missing index looks up 0.
        int32_t n = 0;
        ScriptIndex(index, n, false);
        return ScriptNumber(partsCut.Find(n) >= 0 ? 1 : 0);
    }
    if (Is(name, u"CUTTYPE")) {
        // A cut type outside the table reads as the none text.
        for (int32_t i = 0; i < 9; ++i)
            if (cutType == kScriptCutTypes[i])
                return ScriptText(VokText(UiText(kScriptCutTexts[i])));
        return ScriptText(ScriptNone());
    }
    if (Is(name, u"WEIGHT"))
        return ScriptNumber(cost.values[ItemCost::MetalWeight].value);
    if (Is(name, u"OPERATINGCOST"))
        return ScriptNumber(cost.operatingCost);
    if (Is(name, u"LIFESPAN"))
        return ScriptNumber(cost.lifeSpan);
    if (Is(name, u"SECTION")) {
        const ItemSectionInfo* info =
            db->jobSections ? db->jobSections->GetSection(section, true) : nullptr;
        return ScriptText(info ? ScriptGroupedName(info->group, info->name) : ScriptNone());
    }
    if (Is(name, u"GUID"))
        return ScriptText(GetGuidText(false));
    if (Is(name, u"GUID64"))
        return ScriptText(GetGuidText(true));
    if (Is(name, u"HANDLE"))
        return ScriptText(ScriptHex(handle));
    return none;
}

// Registered fields are tried first, then the named branches. True means that the name was
// handled, false that it is unknown or the value was refused. Most branches check the value before
// they write, so a refusal leaves the item unchanged.
bool ItemStruct::SetProperty(const ScriptValue& value, const char16_t* name, const char16_t* index)
{
    if (Storable::SetProperty(value, name, index))
        return true;
    VokDatabase* db = VokDatabase::Get();
    // Worked out once for the branches that treat the none text as a request to clear a reference.
    // The helpers such as ScriptSetMaterial test it again themselves.
    const bool isNone = RecordKeys::IsNone(value);

    if (Is(name, u"PRICELIST")) {
        if (isNone) {
            supplierGroup = priceList = 0;
            return true;
        }
        if (!value.IsText())
            return true;
        VokText groupName, listName;
        // The group is trimmed here, so "Main : Trade" looks for the group "Main" and the list
        // "Trade".
        ScriptSplitGroup(value.Text(), groupName, listName, true);
        SupplierGroupDatabase* suppliers = db->suppliers;
        const int32_t g = suppliers ? suppliers->FindGroup(groupName) : 0;
        SupplierGroup* group = g > 0 ? suppliers->GetGroup(g, true) : nullptr;
        // A list number has meaning only inside its group, so the search needs the group first. An
        // unknown list keeps the group and stores list 0; an unknown group stores 0 for both, so
        // an old list number never stays behind under another group.
        const int32_t m = group ? group->FindPriceList(listName) : 0;
        supplierGroup = g > 0 ? g : 0;
        priceList = group && m > 0 ? m : 0;
        return true;
    }
    if (Is(name, u"SERVICETYPE"))
        return ScriptTypeId(1, value, serviceType);
    if (Is(name, u"STRUCTURETYPE"))
        return ScriptTypeId(2, value, structureType);
    if (Is(name, u"FABTABLE") || Is(name, u"INSTALLTABLE")) {
        const bool fabrication = Is(name, u"FABTABLE");
        // A reference to the chosen member lets both names share the code. A text that matches no
        // table stores 0, the same as the none text, because ScriptTableLookup answers 0 for it.
        // Other kinds of value leave the table as it is.
        int32_t& table = fabrication ? fabTable : installTable;
        if (isNone)
            table = 0;
        else if (value.IsText())
            table = ScriptTableLookup(fabrication ? db->fabricationTimes : db->installationTimes,
                                      value.Text());
        return true;
    }
    if (Is(name, u"EXTRAFTIME") || Is(name, u"EXTRAETIME")) {
        if (!value.IsNumber())
            return false;
        (Is(name, u"EXTRAFTIME") ? extraFabTime : extraInstallTime) = value.GetNumber();
        return true;
    }
    if (Is(name, u"EXTRAFTIMERATE"))
        return ScriptSetRate(value, extraFabRate, true);
    if (Is(name, u"EXTRAETIMERATE"))
        return ScriptSetRate(value, extraInstallRate, false);
    if (Is(name, u"EXTRAFTIMEUNITS"))
        return ScriptSetTimeUnit(value, extraFabTimeUnit);
    if (Is(name, u"EXTRAETIMEUNITS"))
        return ScriptSetTimeUnit(value, extraInstallTimeUnit);
    if (Is(name, u"EXTRAOVER")) {
        if (!value.IsNumber())
            return false;
        const double x = value.GetNumber();
        // Stores one of three states: 0 and 2 are kept and any other number becomes 1, so 5, -1
        // and 0.5 all store 1.
        extraOver = x == 0 ? 0 : x == 2 ? 2 : 1;
        return true;
    }
    // Pairs a script name with the flag it writes. The pointers lead into this item, so the table
    // is built anew on each call and must not be kept.
    struct LockKey
    {
        const char16_t* key;
        int32_t* flag;
    };
    // These names differ in nothing but their target. COSTBYLENGTH is among them because it is
    // written the same way; setting it replaces the negative "undecided" state, so the getter no
    // longer derives it. A further lock needs a row here and a branch in GetProperty.
    const LockKey locks[] = {
        {u"PRICETABLELOCK", &ScriptCostLock(cost, ItemCost::MaterialValue)},
        {u"FABTABLELOCK", &ScriptCostLock(cost, ItemCost::FabCost)},
        {u"INSTALLTABLELOCK", &ScriptCostLock(cost, ItemCost::InstallCost)},
        {u"ISPECLOCK", &insSpecLock},
        {u"SPECLOCK", &specLock},
        {u"GAUGELOCK", &gaugeLock},
        {u"WEIGHTLOCK", &ScriptCostLock(cost, ItemCost::MetalWeight)},
        {u"FACINGLOCK", &facingLock},
        {u"DWLOCK", &doubleWallLock},
        {u"DIMSIDELOCK", &dimSideLock},
        {u"SKINMATERIALLOCK", &skinMaterialLock},
        {u"COSTBYLENGTH", &cost.lengthCosted},
    };
    // Stores exactly 0 or 1 whatever the value was, so a number such as 7 becomes 1.
    for (const LockKey& lock : locks) {
        if (Is(name, lock.key)) {
            *lock.flag = ScriptTruth(value) ? 1 : 0;
            return true;
        }
    }
    if (Is(name, u"COSTTYPE")) {
        // Cost types run from 0 to 4; anything else is refused.
        if (value.IsText()) {
            // The texts are those of the current interface language and are compared without
            // regard to case. The position of the match is the cost type.
            for (int32_t i = 0; i < 5; ++i) {
                if (value.Text().EqualsNoCase(UiText(kScriptCostTexts[i]))) {
                    costType = i;
                    return true;
                }
            }
            return false;
        }
        if (!value.IsNumber())
            return false;
        const double x = value.GetNumber();
        // Compared as doubles, so 3 is accepted while 2.5 is refused instead of being cut down to
        // 2.
        for (int32_t i = 0; i < 5; ++i) {
            if (x == double(i)) {
                costType = i;
                return true;
            }
        }
        return false;
    }
    if (Is(name, u"ROTARY")) {
        rotary = int32_t(ScriptNumberOf(value));
        return true;
    }
    if (Is(name, u"CUTTYPE")) {
        if (!value.IsText())
            return false;
        // A text that matches nothing leaves 0 here, and the check below then decides about 0 as
        // about any other type. The stored cut type changes after that check has passed.
        int32_t type = 0;
        for (int32_t i = 0; i < 9; ++i)
            if (value.Text().EqualsNoCase(UiText(kScriptCutTexts[i])))
                type = kScriptCutTypes[i];
        if (!IsCutTypeAllowed(type))
            return false;
        cutType = type;
        return true;
    }
    if (Is(name, u"SPECIFICATION"))
        return ScriptSetSpecification(db->specs, value, specification);
    if (Is(name, u"INSSPEC"))
        return ScriptSetSpecification(db->insulationSpecs, value, insSpec);
    if (Is(name, u"SERVICE")) {
        if (isNone) {
            service = 0;
            return true;
        }
        if (!value.IsText() || !db->services)
            return false;
        VokText group, serviceName;
        // A service can be given as "prefix: name" or by name alone; in the second case the null
        // group leaves the prefix out of the search.
        const bool hasGroup = ScriptSplitGroup(value.Text(), group, serviceName, false);
        const int32_t id = db->services->services.FindByName(serviceName.CStr(),
                                                             hasGroup ? group.CStr() : nullptr);
        // A name that no service carries is refused and keeps the service.
        if (id <= 0)
            return false;
        service = id;
        return true;
    }
    // Can change the gauge as well, since both are parsed from one text and both are cleared by
    // none. It leaves gaugeLock as it is, while SKINMATERIAL sets its own lock.
    if (Is(name, u"MATERIAL"))
        return ScriptSetMaterial(value, material, gauge);
    if (Is(name, u"FACING")) {
        if (isNone) {
            facing = 0;
            return true;
        }
        if (!value.IsText())
            return false;
        // The whole text is the name: facings are not split at a colon and no group is passed.
        const int32_t n = db->facings.FindByName(value.Text(), nullptr);
        if (n <= 0)
            return false;
        facing = n;
        return true;
    }
    if (Is(name, u"GAUGE") || Is(name, u"WIREGAUGE")) {
        if (!ScriptSetGauge(value, material, gauge, Is(name, u"WIREGAUGE")))
            return false;
        // A gauge set by a script is marked as locked, and this happens after the value was
        // accepted, so a refused gauge leaves the lock alone. Both names lead here; WIREGAUGE has
        // the value parsed as a gauge number.
        gaugeLock = 1;
        return true;
    }
    if (Is(name, u"DIMSIDE")) {
        const bool outside = value.IsText() && value.Text().EqualsNoCase(u"Outside");
        const bool inside = value.IsText() && value.Text().EqualsNoCase(u"Inside");
        if (!outside && !inside)
            return false;
        // Writes the field that the getter reads for the current wall type, in that field's own
        // sense: "Outside" stores dimOutside 1 on a double-walled item and dimInsideSingle 0 on
        // another. Set DOUBLEWALL before DIMSIDE, or the side goes into the field that is no
        // longer read.
        if (doubleWall)
            dimOutside = outside ? 1 : 0;
        else
            dimInsideSingle = inside ? 1 : 0;
        dimSideLock = 1;
        return true;
    }
    if (Is(name, u"SKINSIDE")) {
        // A number is stored as it is, without its fraction, and any value but 0 reads as
        // "Outside". Text must be one of the two fixed words.
        if (value.IsNumber())
            skinOutside = int32_t(value.GetNumber());
        else if (value.IsText() && value.Text().EqualsNoCase(u"Outside"))
            skinOutside = 1;
        else if (value.IsText() && value.Text().EqualsNoCase(u"Inside"))
            skinOutside = 0;
        else
            return false;
        // The skin side shares its lock with the insulation status, so setting one locks the
        // other.
        insulation.statusLock = 1;
        return true;
    }
    if (Is(name, u"DOUBLEWALL")) {
        // The item itself decides whether it may have a double wall. The test comes before the
        // value is looked at, so such an item refuses even a request to switch the double wall
        // off.
        if (!CanDoubleWall())
            return false;
        doubleWall = ScriptTruth(value) ? 1 : 0;
        // Switching the double wall on resets the insulation status to 0; switching it off doesn't
        // bring the earlier status back.
        if (doubleWall)
            insulation.status = 0;
        doubleWallLock = 1;
        return true;
    }
    if (Is(name, u"SKINMATERIAL")) {
        if (!ScriptSetMaterial(value, skinMaterial, skinGauge))
            return false;
        skinMaterialLock = 1;
        return true;
    }
    if (Is(name, u"SKINGAUGE")) {
        if (!ScriptSetGauge(value, skinMaterial, skinGauge, false))
            return false;
        // The skin has one lock for material and gauge together, so setting the gauge alone locks
        // the material too.
        skinMaterialLock = 1;
        return true;
    }
    if (Is(name, u"NUMBER")) {
        number = value.GetText();
        return true;
    }
    if (Is(name, u"STATUS")) {
        // Found in a local first, so an unknown status name returns false without adding anything
        // to the status history.
        int32_t id = 0;
        if (!ScriptTypeId(0, value, id))
            return false;
        // The change is recorded with the user who made it.
        status.SetStatus(id, nullptr, CurrentUser().Id());
        return true;
    }
    if (Is(name, u"FILENAME")) {
        // An empty name is refused, so a script can't blank the file name this way. An extension
        // in the text is dropped before storing: "duct.itm" is kept as "duct".
        if (value.GetText().IsEmpty())
            return false;
        fileName = ScriptWithoutExtension(value.GetText());
        return true;
    }
    if (Is(name, u"PATH")) {
        if (value.GetText().IsEmpty())
            return false;
        // Everything after the last separator is dropped, so a folder must end in one: "jobs/a"
        // stores "jobs/", and "jobs" alone stores an empty path.
        path = ScriptFolderOf(value.GetText());
        return true;
    }
    if (Is(name, u"OPERATINGCOST")) {
        cost.operatingCost = ScriptNumberOf(value);
        return true;
    }
    if (Is(name, u"LIFESPAN")) {
        cost.lifeSpan = ScriptNumberOf(value);
        return true;
    }
    if (Is(name, u"SECTION")) {
        if (isNone) {
            section = 0;
            return true;
        }
        if (!value.IsText() || !db->jobSections)
            return false;
        VokText group, sectionName;
        const bool hasGroup = ScriptSplitGroup(value.Text(), group, sectionName, false);
        // Works like SERVICE: the group limits the search when the text has a colon, and a section
        // that isn't found is refused and keeps the current one.
        const int32_t id = db->jobSections->FindSection(sectionName.CStr(),
                                                        hasGroup ? group.CStr() : nullptr);
        if (id <= 0)
            return false;
        section = id;
        return true;
    }
    if (Is(name, u"WEIGHT")) {
        // Setting the weight also sets the WEIGHTLOCK flag. To set a weight without leaving it
        // locked, a script has to clear WEIGHTLOCK afterwards.
        cost.values[ItemCost::MetalWeight].value = ScriptNumberOf(value);
        ScriptCostLock(cost, ItemCost::MetalWeight) = 1;
        return true;
    }
    return false;
}
