// Relative paths: the name of a file as stored relative to a folder, so that
// an installation can be moved.
#ifndef VOK_CORE_RELATIVEPATH_H
#define VOK_CORE_RELATIVEPATH_H

#include "core/VokText.h"

// The path relative to the base folder: "." for the folder itself, "./name"
// below it and, with walkUp, "../" steps on the same drive; anything else is
// returned unchanged. A path inside the special folder (not null or empty) is
// given bare, relative to it, unless a base is given and the path lies in a
// sub-folder of it. A null base means the configuration folder; an empty one
// is a base of its own.
VokText MakeRelativePath(const char16_t* path, const char16_t* base, const char16_t* special,
                         bool walkUp);

#endif
