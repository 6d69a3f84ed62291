/*
 * Keeps the module-wide state that the rest of the plug-in shares: its own module, the module
 * resources come from, and a lock counter. The last two are read and changed through interlocked
 * calls, the first is a plain variable. An unset resource module reads as the own module, and that
 * in turn as the program's.
 */
#include "setup/PluginModule.h"

namespace {

HINSTANCE g_instance = nullptr;
// Null stands for the plug-in's own module.
PVOID volatile g_resourceInstance = nullptr;
LONG volatile g_lockCount = 0;

} // namespace

namespace PluginModule {

HINSTANCE Instance()
{
    return g_instance ? g_instance : GetModuleHandleW(nullptr);
}

void SetInstance(HINSTANCE instance)
{
    g_instance = instance;
}

HINSTANCE ResourceInstance()
{
    // Exchanging null for null changes nothing and answers the current value as one atomic read.
    HINSTANCE instance = static_cast<HINSTANCE>(InterlockedCompareExchangePointer(
        const_cast<PVOID*>(&g_resourceInstance), nullptr, nullptr));
    return instance ? instance : Instance();
}

HINSTANCE ExchangeResourceInstance(HINSTANCE instance)
{
    HINSTANCE previous = static_cast<HINSTANCE>(
        InterlockedExchangePointer(const_cast<PVOID*>(&g_resourceInstance), instance));
    return previous ? previous : Instance();
}

LONG Lock()
{
    return InterlockedIncrement(&g_lockCount);
}

LONG Unlock()
{
    return InterlockedDecrement(&g_lockCount);
}

LONG LockCount()
{
    return InterlockedCompareExchange(&g_lockCount, 0, 0);
}

} // namespace PluginModule
