// Guarded calls into exchange and converter libraries: a fault inside the
// library becomes a failed result and a marker line in the caller's error
// text. ImportProgressCallback is the progress callback the libraries get.
#ifndef VOK_REPORTS_LIBRARY_GUARDEDLIBRARYCALL_H
#define VOK_REPORTS_LIBRARY_GUARDEDLIBRARYCALL_H

#include <cstdint>

#include "core/VokText.h"

typedef int32_t(__cdecl* LibraryProgressFn)(double percent, void* context);
typedef int32_t(__cdecl* LibraryPageNamesFn)(const char16_t*, const char16_t*, char16_t**);
typedef void(__cdecl* LibraryFreeFn)(void*);
typedef int32_t(__cdecl* LibraryPageCountFn)(const char16_t*, const char16_t*);
typedef int32_t(__cdecl* LibraryImportFn)(const char16_t*, int32_t, int32_t, const char16_t*,
                                          LibraryProgressFn, void*);
typedef int32_t(__cdecl* LibraryShortImportFn)(const char16_t*, int32_t, LibraryProgressFn,
                                               void*);

// Each calls the entry with exactly its arguments; a fault appends
// "\n** <text 8947> **" to the error text and gives 0.
int32_t GuardedLibraryCall(LibraryPageNamesFn entry, const char16_t* path,
                           const char16_t* password, char16_t** names, VokText& errors);
void GuardedLibraryCall(LibraryFreeFn entry, void* buffer);
int32_t GuardedLibraryCall(LibraryPageCountFn entry, const char16_t* path,
                           const char16_t* password, VokText& errors);
int32_t GuardedLibraryCall(LibraryImportFn entry, const char16_t* path, int32_t mode,
                           int32_t page, const char16_t* password, LibraryProgressFn progress,
                           void* context, VokText& errors);
int32_t GuardedLibraryCall(LibraryShortImportFn entry, const char16_t* path, int32_t mode,
                           LibraryProgressFn progress, void* context, VokText& errors);

class ProgressMonitor;

// Sets the innermost stage of the monitor to the percentage; 1 when the
// user has cancelled. The context is a ProgressMonitor or null.
int32_t __cdecl ImportProgressCallback(double percent, void* context);

#endif
