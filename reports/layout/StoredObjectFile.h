// Writing a file that holds one stored object: the object goes into a
// temporary file beside the target, which replaces the target only when
// whole.
#ifndef VOK_REPORTS_LAYOUT_STOREDOBJECTFILE_H
#define VOK_REPORTS_LAYOUT_STOREDOBJECTFILE_H

#include <cstdint>

class Storable;

// False, the target untouched, when the object could not be written whole.
bool WriteStoredObjectFile(const char16_t* path, Storable* object, int32_t version,
                           uint32_t silentErrors);

#endif
