#include "persist/ExportAddress.h"
#include "core/VokText.h"

#include <windows.h>

void* GetExportAddress(void* module, const char16_t* name)
{
    if (!module || VokStrLen(name) == 0)
        return nullptr;
    // A name that does not fit whole is not looked up cut short.
    char narrow[260];
    if (WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr) == 0)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), narrow));
}
