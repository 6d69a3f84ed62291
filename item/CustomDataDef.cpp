/*
 * Keeps a list of field definitions and brings lists of values into line with it. Each definition
 * wraps a default value, whose id ties it to the values made from it and whose kind says what
 * those values must hold. ConformValues is the main path: it fills an empty list through
 * CreateValues, otherwise it converts matching values with ChangeKind, adds missing defaults and
 * drops values whose id FindById can't find. Reading replaces the whole list and gives ids to
 * definitions stored without one. RegisterStoredClasses has to run before an archive can rebuild
 * these objects by class id.
 */
#include "item/CustomDataDef.h"

#include <cmath>
#include <new>

#include "item/CustomUniData.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The first line of a text.
VokText CustomDefFirstLine(const VokText& text)
{
    VokText line;
    const char16_t* s = text.CStr();
    for (int32_t i = 0; i < text.Length() && s[i] != u'\r' && s[i] != u'\n'; ++i)
        line.AppendChar(s[i]);
    return line;
}

// Out-of-range numbers are clamped, not wrapped: a first line of "3000000000" gives INT32_MAX. The
// work is done on a copy of the first line, so the caller's text stays as it was.
int32_t CustomDefLeadingInt(const VokText& text)
{
    VokText line = CustomDefFirstLine(text);
    const int64_t v = line.TakeInteger(false);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return int32_t(v);
}

double CustomDefLeadingReal(const VokText& text)
{
    VokText line = CustomDefFirstLine(text);
    return line.ParseLength(false, false, true);
}

// Drops the fraction towards zero and clamps: 2.9 gives 2, -2.9 gives -2, 3e9 gives INT32_MAX. The
// bounds are tested before the cast because converting an out-of-range double to int32_t is
// undefined in C++.
int32_t CustomDefTruncate(double value)
{
    // Only NaN differs from itself; it would pass both range tests below, so it is turned into 0
    // here.
    if (!(value == value))
        return 0;
    const double t = std::trunc(value);
    if (t >= 2147483647.0)
        return INT32_MAX;
    if (t <= -2147483648.0)
        return INT32_MIN;
    return int32_t(t);
}

} // namespace

// ---- UniDataDef ---------------------------------------------------------------------

UniDataDef::UniDataDef(int32_t kind)
{
    defaultValue.kind = kind;
}

Storable* UniDataDef::Create()
{
    return new (std::nothrow) UniDataDef();
}

// The class can't be copied by constructor, so the fields are carried over one by one; a new field
// has to be added here and in Serialise. The caller owns the copy and gets null when memory runs
// out.
UniDataDef* UniDataDef::Clone() const
{
    UniDataDef* copy = new (std::nothrow) UniDataDef(defaultValue.kind);
    if (!copy)
        return nullptr;
    copy->defaultValue.id = defaultValue.id;
    copy->defaultValue.text = defaultValue.text;
    copy->defaultValue.intValue = defaultValue.intValue;
    copy->defaultValue.realValue = defaultValue.realValue;
    copy->name = name;
    copy->optional = optional;
    return copy;
}

// The same calls read and write, so their order is the stored layout.
void UniDataDef::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferObject(&defaultValue);
    archive.Transfer(optional);
    archive.EndObject();
}

// ---- CustomDataDef ----------------------------------------------------------------

CustomDataDef::CustomDataDef() : defs(true) {}

CustomDataDef::~CustomDataDef() = default;

Storable* CustomDataDef::Create()
{
    return new (std::nothrow) CustomDataDef();
}

// The value classes go first, since definitions hold values. The HasClass tests let this be called
// repeatedly without registering a class twice.
void CustomDataDef::RegisterStoredClasses()
{
    CustomUniData::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(UniDataDef::ClassIdValue))
        RegisterStorableClass(registry, &UniDataDef::Create, UniDataDef::ClassIdValue,
                              u"UniDataDef");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &CustomDataDef::Create, ClassIdValue, u"CustomDataDef");
}

// The same form as CustomUniData: a count and the definitions; a definition
// without an id is numbered by its position.
void CustomDataDef::Serialise(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        int32_t n = defs.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.WriteObject(defs.At(i));
        archive.EndObject();
        return;
    }
    defs.DeleteAll();
    int32_t n = 0;
    archive.Transfer(n);
    // The count is checked before the loop so that a damaged one can't drive it. An error already
    // set on the archive is kept rather than replaced by ErrorDamaged.
    if (n < 0 || !archive.CountFits(n, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        archive.EndObject();
        return;
    }
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        Storable* made = archive.ReadNewObjectSkipping();
        UniDataDef* def = dynamic_cast<UniDataDef*>(made);
        // Null or an object of another class ends up here; it is deleted, as nothing else owns it,
        // and reading goes on with the next one.
        if (!def) {
            delete made;
            continue;
        }
        defs.InsertAt(def, -1);
    }
    archive.EndObject();
    // Positions are counted after dropped objects are gone: ids 5, 0, 0 become 5, 2, 3.
    for (int32_t i = 0; i < defs.Count(); ++i) {
        if (defs.At(i)->defaultValue.id == 0)
            defs.At(i)->defaultValue.id = i + 1;
    }
}

// The first definition with the id wins, and null means none. The pointer still belongs to defs,
// so it must not be deleted by the caller.
UniDataDef* CustomDataDef::FindById(int32_t wanted) const
{
    DynPtrArray<UniDataDef>& own = const_cast<DynPtrArray<UniDataDef>&>(defs);
    for (int32_t i = 0; i < own.Count(); ++i) {
        if (own.At(i) && own.At(i)->Id() == wanted)
            return own.At(i);
    }
    return nullptr;
}

// The kind counts only for a new definition; an existing one keeps its kind and default value. A
// null name is stored as empty text.
int32_t CustomDataDef::SetDef(int32_t kind, int32_t wanted, const char16_t* name, int32_t optional)
{
    UniDataDef* def = FindById(wanted);
    if (!def) {
        def = new UniDataDef(kind);
        def->defaultValue.id = wanted;
        defs.InsertAt(def, -1);
    }
    def->name = name ? name : u"";
    def->optional = optional;
    return 1;
}

// Works in place on the value. Text to number uses only the first line, so "12" followed by a
// second line becomes 12. A pair of kinds without a rule below, such as a start from KindNone,
// leaves the new kind with empty contents.
void CustomDataDef::ChangeKind(UniData& value, int32_t kind)
{
    if (kind == UniData::KindNone || kind == value.kind)
        return;
    // The old contents are saved before ResetContents, because the conversions below read them
    // after the value has been emptied.
    const int32_t from = value.kind;
    const VokText text = value.text;
    const int32_t n = value.intValue;
    const double x = value.realValue;
    value.ResetContents();
    value.kind = kind;
    switch (from) {
    case UniData::KindText:
        if (kind == UniData::KindInteger)
            value.intValue = CustomDefLeadingInt(text);
        else if (kind == UniData::KindReal)
            value.realValue = CustomDefLeadingReal(text);
        break;
    case UniData::KindInteger:
        if (kind == UniData::KindText)
            value.text.SetInteger(n);
        else if (kind == UniData::KindReal)
            value.realValue = n;
        break;
    case UniData::KindReal:
        if (kind == UniData::KindText)
            value.text.SetFeetInches(x, 1, 6, false, false, false);
        else if (kind == UniData::KindInteger)
            value.intValue = CustomDefTruncate(x);
        break;
    default:
        break;
    }
}

bool CustomDataDef::CreateValues(CustomUniData& values) const
{
    values.values.DeleteAll();
    DynPtrArray<UniDataDef>& own = const_cast<DynPtrArray<UniDataDef>&>(defs);
    for (int32_t i = 0; i < own.Count(); ++i) {
        UniDataDef* def = own.At(i);
        if (def && def->optional == 0) {
            if (UniData* copy = def->defaultValue.Clone())
                values.values.InsertAt(copy, -1);
        }
    }
    return values.Count() > 0;
}

// With definitions 1 and 3 required, 2 optional, and values 4 and 1, value 1 is converted, 3 is
// appended, 2 stays absent and 4 is deleted, leaving 1, 3. Surviving values keep their order and
// new ones go to the end.
bool CustomDataDef::ConformValues(CustomUniData& values) const
{
    if (values.Count() == 0)
        return CreateValues(values);
    DynPtrArray<UniDataDef>& own = const_cast<DynPtrArray<UniDataDef>&>(defs);
    for (int32_t i = 0; i < own.Count(); ++i) {
        UniDataDef* def = own.At(i);
        if (!def)
            continue;
        UniData* found = nullptr;
        for (int32_t j = 0; j < values.values.Count() && !found; ++j) {
            UniData* value = values.values.At(j);
            if (value && value->id == def->Id())
                found = value;
        }
        if (found)
            ChangeKind(*found, def->Kind());
        else if (def->optional == 0) {
            if (UniData* copy = def->defaultValue.Clone())
                values.values.InsertAt(copy, -1);
        }
    }
    // Runs from the end so that a removal doesn't shift the positions still to be visited. Null
    // slots are removed as well.
    for (int32_t i = values.values.Count() - 1; i >= 0; --i) {
        UniData* value = values.values.At(i);
        if (!value || !FindById(value->id))
            values.values.RemoveAt(i, true);
    }
    return values.Count() > 0;
}
