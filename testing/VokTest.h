// The one way test code reaches GoogleTest. The library is built natively for
// Linux, so its header must be read with the Win32 platform macros hidden.
#ifndef VOK_TESTING_VOKTEST_H
#define VOK_TESTING_VOKTEST_H

#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("WIN64")
#pragma push_macro("__WIN32__")
#pragma push_macro("__WIN32")
#pragma push_macro("__WINNT")
#pragma push_macro("__WINNT__")
#undef _WIN32
#undef WIN32
#undef _WIN64
#undef WIN64
#undef __WIN32__
#undef __WIN32
#undef __WINNT
#undef __WINNT__
#include <gtest/gtest.h>
#pragma pop_macro("__WINNT__")
#pragma pop_macro("__WINNT")
#pragma pop_macro("__WIN32")
#pragma pop_macro("__WIN32__")
#pragma pop_macro("WIN64")
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN32")

#include <string>

// Readable failure output for the program's UTF-16 texts.
std::string VokTestNarrow(const char16_t* s);

#endif
