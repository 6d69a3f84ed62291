// Script key helpers shared by the item's attribute records: key comparison,
// the none text and setting an entry number from a script value.
#ifndef VOK_ITEM_RECORDKEYS_H
#define VOK_ITEM_RECORDKEYS_H

#include <cstdint>

#include "core/VokText.h"

class DbHolder;
class ScriptValue;

namespace RecordKeys {

// The key equals wanted, ASCII case ignored; a null key matches nothing.
bool Is(const char16_t* key, const char16_t* wanted);
// The value is empty or the none text (text 38), case ignored.
bool IsNone(const ScriptValue& value);

// Looks a name up; returns the 1-based number, 0 when not found.
typedef int32_t (*NameLookup)(const VokText& name, void* context);

// The VALUE rule: the none text or an empty value gives 0; a text is looked
// up by name (not found fails); otherwise the integer part of the number,
// which must not be negative. number is unchanged on failure.
bool SetEntryNumber(const ScriptValue& value, int32_t& number, NameLookup lookup, void* context);
// The same with names looked up in a holder section (first of the name).
bool SetEntryNumber(const ScriptValue& value, int32_t& number, const DbHolder* holder);

// Name of the holder's entry for number: the entry's name, the
// placeholder's (text 38) for 0 or a missing number; withMark adds "*" for
// a missing non-zero number.
VokText HolderEntryName(DbHolder* holder, int32_t number, bool withMark);

} // namespace RecordKeys

#endif
