// The dispatcher's services of other subsystems: tool-tip texts, context
// help and panning with the middle button.

#include "gui/window/WindowDispatcher.h"

#include "gui/controls/ToolTipCtrl.h"
#include "gui/menus/ContextHelp.h"
#include "reports/print/PanWindow.h"

void WindowDispatcher::FillToolTipText(NMTTDISPINFOW* info)
{
    Window* tool = Window::FromHandle(reinterpret_cast<HWND>(info->hdr.idFrom));
    ToolTipCtrl* tip = dynamic_cast<ToolTipCtrl*>(Window::FromHandle(info->hdr.hwndFrom));
    if (!tool || !tip)
        return;
    POINT point = tool->ScreenToClient(GetCursorPosition());
    VokText text;
    if (!tool->GetTipText(text, point))
        return;
    tip->SetTipText(text);
    info->lpszText = tip->GetTipTextBuffer();
}

LRESULT WindowDispatcher::ShowContextHelp(Window*, const HELPINFO* info)
{
    return ContextHelp::Show(info);
}

void WindowDispatcher::StartPanWindow(Window* window, POINT point)
{
    // The pan window deletes itself when the button goes up.
    new PanWindow(window, point);
}
