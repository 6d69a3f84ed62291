/*
 * Composes the product's registry path as text, under the user or machine root, without opening or
 * creating the key itself.
 */
#include "app/ProductKey.h"

const char16_t ProductRegistryName[] = u"Brenmoor 2013";

VokText GetProductRegistryKey(const char16_t* subKey, bool perUser)
{
    VokText key(perUser ? u"HKEY_CURRENT_USER\\" : u"HKEY_LOCAL_MACHINE\\");
    key.AppendStr(u"Software\\Orvane\\");
    key.AppendStr(ProductRegistryName);
    key.AppendChar(u'\\');
    if (subKey && *subKey) {
        key.AppendStr(subKey);
        key.AppendChar(u'\\');
    }
    return key;
}
