// Release operations of the helper link: one semaphore of a node, the
// library of a proxy.
#include <windows.h>

#include "app/IpcLink.h"

bool VokIPCNode::CloseSemaphore(int32_t index)
{
    if (index < 0 || index >= FlagCount || !m_flags[index])
        return false;
    BOOL closed = CloseHandle(m_flags[index]);
    m_flags[index] = nullptr;
    return closed != FALSE;
}

bool VokDLLProxy::Unload()
{
    if (!m_library)
        return false;
    FreeLibrary(static_cast<HMODULE>(m_library));
    m_library = nullptr;
    return true;
}
