// The product's registry key, under which the per-user and machine-wide
// settings of the program live.
#ifndef VOK_APP_PRODUCTKEY_H
#define VOK_APP_PRODUCTKEY_H

#include "core/VokText.h"

extern const char16_t ProductRegistryName[];

// "HKEY_CURRENT_USER\" (or "HKEY_LOCAL_MACHINE\") "Software\Orvane\" and the
// product's registry name with a trailing backslash; a sub-key is appended
// with a backslash of its own.
VokText GetProductRegistryKey(const char16_t* subKey, bool perUser);

// The name of the owner of database content with this code; "Unknown" for
// a code without owner.
VokText ContentOwnerName(int32_t code);

#endif
