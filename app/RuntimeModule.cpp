/*
 * Tries two file names for one module and returns its handle, or null.
 */
#include "app/RuntimeModule.h"

#include "core/VokText.h"

HMODULE LoadRuntimeModule(const char16_t* path)
{
    if (!path || !path[0])
        return nullptr;
    HMODULE module = LoadLibraryW(reinterpret_cast<LPCWSTR>(path));
    if (module)
        return module;
    // Saved so that a failed retry still reports the first error.
    DWORD error = GetLastError();
    VokText withSo(path);
    withSo.AppendStr(u".so");
    module = LoadLibraryW(reinterpret_cast<LPCWSTR>(withSo.CStr()));
    if (!module)
        SetLastError(error);
    return module;
}
