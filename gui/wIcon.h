// wIcon: an icon handle with its owner; the handle is destroyed with the
// object unless it is shared.
#ifndef VOK_GUI_WICON_H
#define VOK_GUI_WICON_H

#include <windows.h>

class wIcon
{
public:
    wIcon(HICON handle, bool shared);
    ~wIcon();
    wIcon(const wIcon&) = delete;
    wIcon& operator=(const wIcon&) = delete;

    HICON Handle() const { return m_handle; }
    bool IsShared() const { return m_shared; }

private:
    HICON m_handle;
    bool m_shared;
};

#endif
