// Taking over a section file kept under an older extension, and the text
// under which a record is shown with its qualifier.
#ifndef VOK_DATABASE_LEGACYFILE_H
#define VOK_DATABASE_LEGACYFILE_H

#include <cstdint>

#include "core/VokText.h"

// When nothing exists at path but a file with the other extension (".INF")
// does, that file is moved to path. True when the move failed and path now
// names the other file, which the caller reads instead.
bool MigrateLegacyFile(VokText& path, const char16_t* otherExtension);

// Style 0 the name, 1 "qualifier: name" (the name alone without a
// qualifier), 2 the qualifier, anything else empty. Null counts as empty.
VokText FormatQualifiedName(const char16_t* name, const char16_t* qualifier, int32_t style);

#endif
