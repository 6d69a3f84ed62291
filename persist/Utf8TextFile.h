// ReadUtf8TextFile: reads a whole UTF-8 text file (a leading byte-order mark
// skipped) into text, refusing files larger than maxBytes and bytes that are
// not UTF-8 text (a NUL included).
#ifndef VOK_PERSIST_UTF8TEXTFILE_H
#define VOK_PERSIST_UTF8TEXTFILE_H

#include <cstdint>

#include "core/VokText.h"

enum Utf8TextFileResult : int32_t {
    Utf8TextRead = 0,
    Utf8TextCannotRead,
    Utf8TextTooLarge,
    Utf8TextNotUtf8,
};

Utf8TextFileResult ReadUtf8TextFile(const char16_t* path, uint64_t maxBytes, VokText& text);

#endif
