#include "gui/controls/ToolTipCtrl.h"

#include <commctrl.h>

ToolTipCtrl::ToolTipCtrl(Window* parent, uint32_t style)
    : Control(parent, nullptr, WS_POPUP | style, -1, 0, 0)
{
    m_tip[0] = 0;
    m_className = reinterpret_cast<const char16_t*>(TOOLTIPS_CLASSW);
    SetExStyle(WS_EX_TOPMOST);
    // A pop-up takes no control id, so it is made here rather than by Create.
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    HWND handle = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  FindAncestorHandle(), nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    if (handle)
        Attach(handle);
}

ToolTipCtrl::~ToolTipCtrl()
{
}

namespace {

void FillToolInfo(TTTOOLINFOW& info, Window* tool)
{
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = tool->FindAncestorHandle();
    info.uId = reinterpret_cast<UINT_PTR>(tool->Handle());
    info.lpszText = LPSTR_TEXTCALLBACKW;
}

} // namespace

bool ToolTipCtrl::AddTool(Window* tool)
{
    if (!m_handle || !tool || !tool->Handle())
        return false;
    TTTOOLINFOW info;
    FillToolInfo(info, tool);
    return SendMessageW(m_handle, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

bool ToolTipCtrl::RemoveTool(Window* tool)
{
    if (!m_handle || !tool || !tool->Handle())
        return false;
    TTTOOLINFOW info;
    FillToolInfo(info, tool);
    SendMessageW(m_handle, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    return true;
}

void ToolTipCtrl::SetTipText(const VokText& text)
{
    int32_t length = text.Length();
    const int32_t room = static_cast<int32_t>(sizeof(m_tip) / sizeof(m_tip[0])) - 1;
    if (length > room)
        length = room;
    memcpy(m_tip, text.CStr(), sizeof(WCHAR) * length);
    m_tip[length] = 0;
}
