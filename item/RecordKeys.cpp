/*
 * Translates between script values and database entry numbers. The holder overload of
 * SetEntryNumber wraps its holder in a callback and hands over to the callback overload, so both
 * follow one rule; HolderEntryName goes the other way, from number to name. The caller's number is
 * written only once the value has been accepted.
 */
#include "item/RecordKeys.h"

#include <cmath>

#include "core/UiText.h"
#include "database/DbHolder.h"
#include "persist/ScriptValue.h"

namespace RecordKeys {

bool Is(const char16_t* key, const char16_t* wanted)
{
    return key && VokText::EqualsNoCase(wanted, VokText(key));
}

bool IsNone(const ScriptValue& value)
{
    if (value.IsObject())
        return false;
    const VokText& text = value.Text();
    return text.IsEmpty() || text.EqualsNoCase(UiText(38));
}

bool SetEntryNumber(const ScriptValue& value, int32_t& number, NameLookup lookup, void* context)
{
    if (IsNone(value)) {
        number = 0;
        return true;
    }
    if (value.IsText()) {
        const int32_t found = lookup ? lookup(value.Text(), context) : 0;
        if (found <= 0)
            return false;
        number = found;
        return true;
    }
    // A value that is neither text nor number counts as 0. The fraction is cut towards zero, so
    // 3.9 gives 3 and -0.5 gives 0, while -1 fails.
    const double whole = value.IsNumber() ? std::trunc(value.GetNumber()) : 0;
    if (whole < 0 || whole > 2147483647.0)
        return false;
    number = int32_t(whole);
    return true;
}

namespace {

int32_t FindInHolder(const VokText& name, void* context)
{
    return static_cast<const DbHolder*>(context)->FindByName(name, nullptr);
}

} // namespace

bool SetEntryNumber(const ScriptValue& value, int32_t& number, const DbHolder* holder)
{
    // A null holder becomes a null lookup, so names are refused while numbers still work.
    return SetEntryNumber(value, number, holder ? &FindInHolder : nullptr,
                          const_cast<DbHolder*>(holder));
}

VokText HolderEntryName(DbHolder* holder, int32_t number, bool withMark)
{
    if (!holder)
        return VokText(UiText(38));
    DbEntry* entry = holder->GetEntry(number, false);
    if (!entry)
        return VokText(UiText(38));
    return withMark ? entry->MarkedName() : entry->name;
}

} // namespace RecordKeys
