/*
 * Loads a whole file into memory, skips a byte-order mark and converts the rest in two passes, one
 * to measure and validate and one to fill. text is assigned only on success and keeps its old
 * value on every other result.
 */
#include "persist/Utf8TextFile.h"

#include <windows.h>

#include "core/VokHeap.h"
#include "persist/VokFile.h"

Utf8TextFileResult ReadUtf8TextFile(const char16_t* path, uint64_t maxBytes, VokText& text)
{
    VokFile file(path);
    if (!file.Open(VokFile::ModeRead))
        return Utf8TextCannotRead;
    const uint64_t size = file.Size();
    if (size > maxBytes) {
        file.Close();
        return Utf8TextTooLarge;
    }
    // The extra byte makes an empty file ask for a real block, so it loads as empty text instead
    // of failing.
    char* bytes = static_cast<char*>(VokHeap::Instance()->Alloc(size + 1));
    const bool readOk = bytes && file.Read(bytes, size) == size;
    file.Close();
    if (!readOk) {
        VokHeap::Instance()->Free(bytes);
        return Utf8TextCannotRead;
    }
    const char* start = bytes;
    int32_t n = int32_t(size);
    if (n >= 3 && uint8_t(start[0]) == 0xEF && uint8_t(start[1]) == 0xBB &&
        uint8_t(start[2]) == 0xBF) {
        start += 3;
        n -= 3;
    }
    // MultiByteToWideChar fails for a length of 0, so an empty text is handled apart.
    const int32_t units =
        n ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, start, n, nullptr, 0) : 0;
    if (n && units <= 0) {
        VokHeap::Instance()->Free(bytes);
        return Utf8TextNotUtf8;
    }
    char16_t* wide = static_cast<char16_t*>(VokHeap::Instance()->Alloc(uint64_t(units + 1) * 2));
    if (units)
        MultiByteToWideChar(CP_UTF8, 0, start, n, reinterpret_cast<WCHAR*>(wide), units);
    wide[units] = 0;
    VokHeap::Instance()->Free(bytes);
    for (int32_t i = 0; i < units; ++i) {
        if (wide[i] == 0) {   // a text file holds no NUL, and VokText would end there
            VokHeap::Instance()->Free(wide);
            return Utf8TextNotUtf8;
        }
    }
    text = VokText(wide);
    VokHeap::Instance()->Free(wide);
    return Utf8TextRead;
}
