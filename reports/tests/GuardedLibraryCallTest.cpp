/*
 * Runs small fake library functions through GuardedLibraryCall to pin what a caller gets when the
 * callee faults: a result of 0 and a marker added to the error text. Working calls must pass
 * arguments and result through unchanged. ImportProgressCallback is tested alone and from inside a
 * guarded call, where its context is the ProgressMonitor to update.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/ProgressMonitor.h"
#include "reports/library/GuardedLibraryCall.h"

namespace {

int32_t __cdecl FaultingImport(const char16_t*, int32_t, int32_t, const char16_t*,
                               LibraryProgressFn, void*)
{
    // Volatile keeps the null read from being optimised away, so the access violation really
    // happens.
    volatile int* nowhere = nullptr;
    return *nowhere;
}

int32_t __cdecl WorkingImport(const char16_t* path, int32_t mode, int32_t page,
                              const char16_t* password, LibraryProgressFn progress, void* context)
{
    return page * 10 + mode + (progress ? progress(50, context) : 0);
}

int32_t __cdecl FaultingPageNames(const char16_t*, const char16_t*, char16_t** names)
{
    RaiseException(0xE0000001, 0, 0, nullptr);
    // Reached only if execution resumed after the exception; the test expects 0, so a 7 would show
    // up.
    return 7;
}

void __cdecl FaultingFree(void*)
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

}  // namespace

TEST(GuardedLibraryCall, FaultsBecomeFailuresWithAMarker)
{
    VokText errors(u"before");
    EXPECT_EQ(GuardedLibraryCall(FaultingImport, u"a.dwg", 0, 1, u"", ImportProgressCallback,
                                 nullptr, errors),
              0);
    // Find counts from 1, so the old text still stands at the start and the marker follows on a
    // new line.
    EXPECT_EQ(errors.Find(u"before\n** "), 1);
    EXPECT_EQ(errors.LastChar(), u'*');

    VokText names;
    char16_t* buffer = nullptr;
    EXPECT_EQ(GuardedLibraryCall(FaultingPageNames, u"a.dwg", u"", &buffer, names), 0);
    EXPECT_FALSE(names.IsEmpty());
    GuardedLibraryCall(FaultingFree, nullptr);

    VokText clean;
    // Page 2 and mode 3 without a callback give 2 * 10 + 3 + 0 = 23.
    EXPECT_EQ(GuardedLibraryCall(WorkingImport, u"a.dwg", 3, 2, u"", nullptr, nullptr, clean), 23);
    EXPECT_TRUE(clean.IsEmpty());
}

TEST(GuardedLibraryCall, ProgressCallbackSetsTheStageAndReportsCancel)
{
    EXPECT_EQ(ImportProgressCallback(40, nullptr), 0);
    ProgressMonitor monitor;
    VokText errors;
    EXPECT_EQ(GuardedLibraryCall(WorkingImport, u"a.dwg", 0, 1, u"", ImportProgressCallback,
                                 &monitor, errors),
              10);
    EXPECT_EQ(monitor.position, 50);
    monitor.RequestCancel();
    EXPECT_EQ(ImportProgressCallback(60, &monitor), 1);
    EXPECT_EQ(monitor.position, 60);
}
