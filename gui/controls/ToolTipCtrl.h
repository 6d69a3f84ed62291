// ToolTipCtrl: the common tool-tip control of a window. Tools registered by
// window handle ask for their text when shown; the dispatcher answers from
// the tool's Window::GetTipText through the control's own text buffer.
#ifndef VOK_GUI_CONTROLS_TOOLTIPCTRL_H
#define VOK_GUI_CONTROLS_TOOLTIPCTRL_H

#include <windows.h>
#include <commctrl.h>
#include <cstdint>

#include "gui/controls/Control.h"

class ToolTipCtrl : public Control
{
public:
    // A tool-tip window owned by the parent's live window, made at once.
    explicit ToolTipCtrl(Window* parent, uint32_t style = TTS_ALWAYSTIP);
    ~ToolTipCtrl() override;

    // Registers the tool's window; its text is asked for when the tip shows.
    bool AddTool(Window* tool);
    bool RemoveTool(Window* tool);

    // Keeps a copy of the text (cut to the buffer) for the control to show.
    void SetTipText(const VokText& text);
    // Valid until the next SetTipText.
    WCHAR* GetTipBuffer() { return m_tip; }

private:
    WCHAR m_tip[1024];
};

#endif
