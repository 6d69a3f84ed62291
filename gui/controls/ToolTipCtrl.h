// ToolTipCtrl: the common tool-tip window of a dialog or bar. Tools are
// registered by window handle, with a fixed text or asking the tool's
// Window::GetTipText when the tip is about to show. A repeating timer keeps a
// showing tip on top and takes stale tips down.
#ifndef VOK_GUI_CONTROLS_TOOLTIPCTRL_H
#define VOK_GUI_CONTROLS_TOOLTIPCTRL_H

#include <windows.h>
#include <commctrl.h>
#include <cstdint>

#include "core/VokText.h"
#include "gui/controls/Control.h"

class Timer;

class ToolTipCtrl : public Control
{
public:
    // Creates the tool-tip window at once, owned by the parent's live window.
    explicit ToolTipCtrl(Window* parent, int32_t controlId = -1);
    ~ToolTipCtrl() override;

    bool Create() override;

    // A null text leaves the text to the tool's Window::GetTipText. False
    // when either window is missing.
    bool AddTool(Window* tool, const char16_t* text = nullptr);
    bool UpdateToolText(Window* tool, const char16_t* text);
    bool RemoveTool(Window* tool);
    void Pop();
    LRESULT Enable(int32_t enable);
    bool IsShowing() const { return m_showing != 0; }

    // Keeps the text for the tip; a text with line feeds gets CR LF line
    // ends and a maximum width that breaks only at them.
    void SetTipText(const VokText& text);
    // Valid until the next SetTipText.
    WCHAR* GetTipTextBuffer() { return reinterpret_cast<WCHAR*>(m_buffer.CStr()); }
    const VokText& GetTipText() const { return m_buffer; }

    // The update timer's step (also run once at construction).
    static int32_t Update(void* control);
    Timer* GetUpdateTimer() const { return m_updateTimer; }

    LRESULT OnShow(const WinMessage& message);
    LRESULT OnPop(const WinMessage& message);

private:
    bool SendToolInfo(uint32_t message, Window* tool, const char16_t* text, uint32_t flags);
    void BindNotifications(bool bind);

    VokText m_buffer;
    Timer* m_updateTimer;
    int32_t m_showing;
    HWND m_boundHandle;
};

#endif
