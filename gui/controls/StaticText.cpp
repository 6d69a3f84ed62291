/*
 * Provides two "STATIC" controls without a value: a label that needs nothing beyond its window,
 * and a frame that answers some messages itself. The frame hands WM_COMMAND to its nearest
 * ancestor with a window, and leaves other messages to Control.
 */
#include "gui/controls/StaticText.h"

StaticText::StaticText(DialogFrame* dialog, int32_t controlId) : Control(dialog, controlId, -1, -1)
{
    m_className = u"STATIC";
}

StaticText::StaticText(Window* parent, StdSize* layout, uint32_t style, const char16_t* text,
                       int32_t controlId)
    : Control(parent, layout, style, controlId, -1, -1)
{
    m_className = u"STATIC";
    Control::Create();
    // A null text leaves the window's text as Create made it.
    if (text)
        SetWindowText(text);
}

StaticText::~StaticText() = default;

StaticFrame::StaticFrame(DialogFrame* dialog, int32_t controlId)
    : Control(dialog, controlId, -1, -1)
{
    m_className = u"STATIC";
}

StaticFrame::StaticFrame(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : Control(parent, layout, style, controlId, -1, -1)
{
    m_className = u"STATIC";
    Control::Create();
}

StaticFrame::~StaticFrame() = default;

LRESULT StaticFrame::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    // Returning 1 ends the processing, so the cursor already set stays.
    case WM_SETCURSOR:
        if (m_handle && reinterpret_cast<HWND>(message.wParam) == m_handle)
            return 1;
        break;
    case WM_NCHITTEST:
        // A plain static reports itself as transparent to the mouse; this answer makes the frame
        // receive it.
        return HTCLIENT;
    case WM_COMMAND:
        // The parent's dispatch also hands the command back to the sending
        // control, so it is not reflected a second time from here.
        for (Window* w = m_parent; w; w = w->Parent()) {
            // Ancestors without a window are skipped; if none has one, the base class handles the
            // command.
            if (w->Handle()) {
                Window::SendCustomMessage(w, message);
                return 1;
            }
        }
        break;
    default:
        break;
    }
    return Control::OnMessage(message);
}
