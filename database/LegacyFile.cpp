/*
 * Two independent helpers: one moves a file found under another extension, the other builds a text
 * by style number.
 */
#include "database/LegacyFile.h"

#include "core/VokPath.h"
#include "persist/VokFile.h"

bool MigrateLegacyFile(VokText& path, const char16_t* otherExtension)
{
    if (path.IsEmpty() || !otherExtension)
        return false;
    VokText other(path);
    ChangeExtension(otherExtension, other);
    // A file already at path wins and is not replaced by the other one.
    if (FileExists(path.CStr()) || !FileExists(other.CStr()))
        return false;
    VokFile file(other.CStr());
    // A successful move returns false too, since path is then right as it stands.
    if (file.MoveTo(path.CStr(), false, nullptr, false))
        return false;
    path = other;
    return true;
}

VokText FormatQualifiedName(const char16_t* name, const char16_t* qualifier, int32_t style)
{
    VokText result;
    const char16_t* n = name ? name : u"";
    const char16_t* q = qualifier ? qualifier : u"";
    switch (style) {
    case 0:
        result = n;
        break;
    case 1:
        if (*q)
            result.Format(u"%s: %s", q, n);
        else
            result = n;
        break;
    case 2:
        result = q;
        break;
    default:
        break;
    }
    return result;
}
