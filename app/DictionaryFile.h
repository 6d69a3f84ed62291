// The layout constants of the dictionary file "diction.ary", an object stream
// whose root is the TextHolder; its reader and writer are TextHolder members.
#ifndef VOK_APP_DICTIONARYFILE_H
#define VOK_APP_DICTIONARYFILE_H

#include <cstdint>

// The stream's format version; version 1 is the legacy layout, read only.
const int32_t DictionaryFormatVersion = 2;
const int32_t DictionaryLegacyVersion = 1;

// The languages of a legacy file, in the order of every entry's translations.
const int32_t DictionaryLegacyLanguageCount = 6;
extern const char16_t* const DictionaryLegacyLanguages[DictionaryLegacyLanguageCount];

// The program folder's dictionary file.
extern const char16_t DictionaryFileName[];

#endif
