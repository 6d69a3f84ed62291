// NamedMutex: holds one named system mutex, optionally made private to this
// process by appending its id to the name.
#ifndef VOK_APP_NAMEDMUTEX_H
#define VOK_APP_NAMEDMUTEX_H

#include <cstdint>

class NamedMutex
{
public:
    enum { MaxName = 260 };

    NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    // Closes a handle that is still held.
    ~NamedMutex();

    // Creates (or opens) the mutex; with addProcessId the name gets "_" and
    // the process id in 8 lowercase hex digits. False when a handle is held,
    // the name is too long or the system refuses.
    bool Create(const char16_t* name, bool addProcessId);
    // True when the mutex was obtained (also when it was abandoned).
    bool Wait(uint32_t ms);
    bool Release();
    // True when a handle was held and closed; the name is emptied.
    bool Close();
    void CloseQuietly() { Close(); }

    void* Handle() const { return m_handle; }
    const char16_t* Name() const { return m_name; }

private:
    void* m_handle;
    char16_t m_name[MaxName];
};

#endif
