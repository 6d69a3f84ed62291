// wObject: the owner of one GDI or USER handle; the base of the pen, brush,
// font, icon, cursor, palette and bitmap wrappers. An owned handle is deleted
// with the object, a shared one (stock objects, system resources, handles of
// others) never is.
#ifndef VOK_GUI_WOBJECT_H
#define VOK_GUI_WOBJECT_H

#include <windows.h>
#include <cstdint>

class wObject
{
public:
    explicit wObject(bool shared);
    wObject(const wObject&) = delete;
    wObject& operator=(const wObject&) = delete;
    // DeleteObject of an owned handle.
    virtual ~wObject();

    HANDLE GetHandle() const { return m_handle; }
    bool IsShared() const { return m_shared != 0; }
    bool HasHandle() const { return m_handle != nullptr; }

    // Replaces the handle; with deleteOld an owned old handle is deleted first.
    void SetHandle(HANDLE handle, bool shared, bool deleteOld);

    // Diagnostics: while tracking is on every wrapper is listed from its
    // construction to its destruction. Switching empties the list.
    static void SetTracking(bool on);
    static int32_t TrackedCount();

protected:
    HANDLE m_handle;
    int32_t m_shared;
};

#endif
