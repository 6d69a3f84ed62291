// Free functions beside the VokText number members: hexadecimal reading and
// the texts of the program's own error codes.
#ifndef VOK_CORE_VOKTEXTNUMBER_H
#define VOK_CORE_VOKTEXTNUMBER_H

#include <cstdint>

// Reads hexadecimal digits (0-9, A-F, a-f) from the start of s until another
// character. Returns false when there is no digit (value 0) or the digits do
// not fit in 64 bits (value all ones).
bool ParseHex(uint64_t& value, const char16_t* s);

// Program error codes reported through the last-error value.
const uint32_t VokErrorRead = 0x20000001;
const uint32_t VokErrorWrite = 0x20000002;
const uint32_t VokErrorNotNeeded = 0x20000003;
const uint32_t VokErrorCorrupt = 0x20000004;

// Text of one of the codes above; -1 takes the calling thread's last error.
// Other codes give "Unknown Error". The text is static.
const char16_t* ErrorText(int64_t code = -1);

#endif
