// File-name completion for names typed or picked in file dialogs: adding one
// of the dialog's extensions and splitting a multiple selection.
#ifndef VOK_CORE_FILENAMECOMPLETION_H
#define VOK_CORE_FILENAMECOMPLETION_H

#include <cstdint>

class VokText;
template <class T> class DynArray;
template <class T> class DynPtrArray;

// The name, or the name with the first extension of the filter (patterns such
// as "*.ITM;*.JOB") under which a file exists.
VokText ApplyFilterExtensions(const char16_t* name, const char16_t* filter);
// As ApplyFilterExtensions on a list of extensions such as ".ITM"; entries
// with wildcards are skipped.
VokText FindFileWithExtension(const char16_t* name, DynArray<VokText>& extensions);
// Appends one new text per name of the selection (names in double quotes, or
// one bare name); a name found as a file in the folder is given as full path.
// Returns the number appended.
int32_t SplitFileNames(const VokText& selection, const char16_t* folder,
                       DynPtrArray<VokText>& names);

#endif
