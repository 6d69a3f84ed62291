// Path operations that open files: creating an empty file by name, reading
// the first line of a text file.
#ifndef VOK_PERSIST_PATHFILES_H
#define VOK_PERSIST_PATHFILES_H

#include "core/VokText.h"

// Creates the file, or empties an existing one; true when it could be opened.
bool CreateEmptyFile(const char16_t* name);

// The first line of a text file, trimmed of blanks and tabs; UI text 333 for
// an empty line, UI text 251 for a file that cannot be opened.
VokText ReadFirstLine(const char16_t* name);

#endif
