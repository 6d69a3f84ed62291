#include "gui/controls/HeaderControl.h"

#include <commctrl.h>

HeaderControl::HeaderControl(Window* owner, int32_t controlId)
    : Control(owner, nullptr, WS_CHILD | WS_VISIBLE | HDS_HORZ, controlId, 0, 0),
      m_wrapsOnly(controlId < 0 ? 1 : 0)
{
    m_className = u"SysHeader32";
    if (controlId >= 0)
        Control::Create();
}

HeaderControl::~HeaderControl()
{
    // The owner's window destroys the header window.
    if (m_handle && m_wrapsOnly)
        DetachHandle();
}

int32_t HeaderControl::GetItemCount()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

RECT HeaderControl::GetItemRect(int32_t index)
{
    RECT r = { 0, 0, 0, 0 };
    if (m_handle)
        SendMessageW(m_handle, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}
