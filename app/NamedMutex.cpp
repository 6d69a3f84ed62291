// NamedMutex: a named system mutex held by handle.
#include "app/NamedMutex.h"

#include <windows.h>

NamedMutex::NamedMutex()
    : m_handle(nullptr)
{
    m_name[0] = 0;
}

NamedMutex::~NamedMutex()
{
    Close();
}

bool NamedMutex::Create(const char16_t* name, bool addProcessId)
{
    if (m_handle)
        return false;
    int32_t length = 0;
    if (name) {
        while (name[length])
            ++length;
    }
    // The 10 covers "_", 8 hex digits and the closing zero, and is reserved even without the id,
    // so a name may have at most 250 characters.
    if (length + 10 > MaxName)
        return false;

    for (int32_t i = 0; i < length; ++i)
        m_name[i] = name[i];
    m_name[length] = 0;

    if (addProcessId) {
        static const char16_t digits[] = u"0123456789abcdef";
        uint32_t id = GetCurrentProcessId();
        m_name[length++] = u'_';
        // Highest digit first, with leading zeros: id 0x1a2c becomes "_00001a2c".
        for (int shift = 28; shift >= 0; shift -= 4)
            m_name[length++] = digits[(id >> shift) & 15];
        m_name[length] = 0;
    }

    // FALSE leaves the mutex unowned; ownership comes only through Wait.
    m_handle = CreateMutexW(nullptr, FALSE, m_name);
    return m_handle != nullptr;
}

bool NamedMutex::Wait(uint32_t ms)
{
    if (!m_handle)
        return false;
    DWORD result = WaitForSingleObject(m_handle, ms);
    // An abandoned mutex now belongs to the caller too, but its former owner ended without
    // releasing it, so the guarded data may be half changed.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

bool NamedMutex::Release()
{
    return m_handle && ReleaseMutex(m_handle);
}

bool NamedMutex::Close()
{
    if (!m_handle)
        return false;
    bool closed = CloseHandle(m_handle) != 0;
    m_handle = nullptr;
    m_name[0] = 0;
    return closed;
}
