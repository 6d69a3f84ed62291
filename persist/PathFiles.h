// Path operations that open files: creating an empty file by name.
#ifndef VOK_PERSIST_PATHFILES_H
#define VOK_PERSIST_PATHFILES_H

// Creates the file, or empties an existing one; true when it could be opened.
bool CreateEmptyFile(const char16_t* name);

#endif
