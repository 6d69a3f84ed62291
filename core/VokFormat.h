// VokFormat: printf-style formatting over UTF-16 text with the Windows
// meaning of the conversions (%s wide, %hs narrow, %I64d 64-bit, %p 16 digits).
#ifndef VOK_CORE_VOKFORMAT_H
#define VOK_CORE_VOKFORMAT_H

#include <cstdarg>
#include <cstdint>

// Formats into buffer, which holds size characters including the terminator.
// A longer result is cut to fit; the buffer is always terminated when size is
// above 0, and a null buffer or size 0 only measures. Returns the length of
// the whole result: a value of size or more means it was cut. A null format
// gives the empty text.
//
// Conversions: d i u o x X (32-bit; hh h l for char, short and 32-bit long,
// ll I64 q L for 64-bit, I z j t for pointer-sized, I32 for 32-bit), c and s
// (wide; h or S and C for narrow text in the ANSI code page; l and w wide),
// p (16 upper-case hex digits), f F e E g G a A, n (reads its pointer and
// writes nothing) and %%. Flags - + blank # 0, width and precision, either
// of them given as * from the arguments. A null string prints "(null)".
//
// Floating-point numbers round exact halves away from zero and use '.' as the
// decimal separator; the Sep forms take the separator as an argument (0
// stands for '.').
int32_t VokFormatV(char16_t* buffer, int32_t size, const char16_t* format, va_list args);
int32_t VokFormatSepV(char16_t* buffer, int32_t size, char16_t decimal,
                      const char16_t* format, va_list args);
int32_t VokFormat(char16_t* buffer, int32_t size, const char16_t* format, ...);
int32_t VokFormatSep(char16_t* buffer, int32_t size, char16_t decimal,
                     const char16_t* format, ...);

#endif
