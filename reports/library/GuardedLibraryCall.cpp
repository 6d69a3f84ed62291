/*
 * Runs a library's entry points inside Wine's exception blocks, so that a fault raised in the
 * library ends that call and not the program. The overloads that return a number start it at 0,
 * note a fault in a flag and deal with it after the block, where the error text gets its marker.
 * The progress callback works the other way round: the library calls it during an import, and its
 * return value carries the user's cancel back.
 */
#include "reports/library/GuardedLibraryCall.h"

#include <windows.h>
#include <wine/exception.h>

#include "app/ProgressMonitor.h"
#include "app/TextHolder.h"

namespace {

void AppendFaultMarker(VokText& errors)
{
    // The leading newline puts the marker on a line of its own below text already collected.
    errors.AppendFormat(u"\n** %s **", TextHolder::GetText(8947));
}

}  // namespace

int32_t GuardedLibraryCall(LibraryPageNamesFn entry, const char16_t* path,
                           const char16_t* password, char16_t** names, VokText& errors)
{
    // Wine's block can be re-entered by a longjmp, after which a changed local is only dependable
    // if volatile; result and fault are both read after the block.
    volatile int32_t result = 0;
    volatile bool fault = false;
    __TRY
    {
        result = entry(path, password, names);
    }
    __EXCEPT_ALL
    {
        fault = true;
    }
    __ENDTRY
    if (fault) {
        AppendFaultMarker(errors);
        // A library may return 0 itself, so only the marker in the error text tells a fault apart.
        return 0;
    }
    return result;
}

void GuardedLibraryCall(LibraryFreeFn entry, void* buffer)
{
    // With no result and no error text, a fault while freeing ends here silently.
    __TRY
    {
        entry(buffer);
    }
    __EXCEPT_ALL
    {
    }
    __ENDTRY
}

int32_t GuardedLibraryCall(LibraryPageCountFn entry, const char16_t* path,
                           const char16_t* password, VokText& errors)
{
    volatile int32_t result = 0;
    volatile bool fault = false;
    __TRY
    {
        result = entry(path, password);
    }
    __EXCEPT_ALL
    {
        fault = true;
    }
    __ENDTRY
    if (fault) {
        AppendFaultMarker(errors);
        return 0;
    }
    return result;
}

int32_t GuardedLibraryCall(LibraryImportFn entry, const char16_t* path, int32_t mode,
                           int32_t page, const char16_t* password, LibraryProgressFn progress,
                           void* context, VokText& errors)
{
    volatile int32_t result = 0;
    volatile bool fault = false;
    // A progress callback made during the import runs inside this block too, so a fault in it ends
    // the same way.
    __TRY
    {
        result = entry(path, mode, page, password, progress, context);
    }
    __EXCEPT_ALL
    {
        fault = true;
    }
    __ENDTRY
    if (fault) {
        AppendFaultMarker(errors);
        return 0;
    }
    return result;
}

int32_t GuardedLibraryCall(LibraryShortImportFn entry, const char16_t* path, int32_t mode,
                           LibraryProgressFn progress, void* context, VokText& errors)
{
    volatile int32_t result = 0;
    volatile bool fault = false;
    __TRY
    {
        result = entry(path, mode, progress, context);
    }
    __EXCEPT_ALL
    {
        fault = true;
    }
    __ENDTRY
    if (fault) {
        AppendFaultMarker(errors);
        return 0;
    }
    return result;
}

int32_t __cdecl ImportProgressCallback(double percent, void* context)
{
    if (!context)
        return 0;
    ProgressMonitor* monitor = static_cast<ProgressMonitor*>(context);
    // The fraction is cut off: 42.9 is passed on as 42 of 100.
    monitor->SetPosition(100, static_cast<int32_t>(percent));
    return monitor->IsCancelled() ? 1 : 0;
}
