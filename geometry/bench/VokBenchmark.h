// The one way benchmark code reaches Google Benchmark. The library is built
// natively for Linux, so its header must be read with the Win32 macros hidden.
#ifndef VOK_GEOMETRY_BENCH_VOKBENCHMARK_H
#define VOK_GEOMETRY_BENCH_VOKBENCHMARK_H

#pragma push_macro("_WIN32")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("WIN64")
#undef _WIN32
#undef WIN32
#undef _WIN64
#undef WIN64
#include <benchmark/benchmark.h>
#pragma pop_macro("WIN64")
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("_WIN32")

#endif
