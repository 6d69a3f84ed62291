// PopupMsg: a modeless pane over a window that asks the user to wait, with a
// text that can change while work goes on. It can appear after a delay and
// go after a time (ticks of 100 ms), disables its top-level owner while shown,
// and can be dragged.
#ifndef VOK_GUI_POPUPMSG_H
#define VOK_GUI_POPUPMSG_H

#include "gui/window/Pane.h"

class ProgressBar;
class StaticText;
class Timer;

class PopupMsg : public Pane
{
public:
    // A show delay of 0 shows at once; a negative hide-after never hides by
    // itself (and without a timer the pane neither appears nor goes alone).
    PopupMsg(Window* owner, const char16_t* text, SIZE size, int32_t showDelay,
             int32_t hideAfter);
    ~PopupMsg() override;

    // printf-style; null sets an empty text. Painted at once.
    void SetTextF(const char16_t* format, ...);
    // The bar (made on first use in the lowest fifth of the text) with its
    // pump flag, range and position.
    void SetProgress(double total, double position, bool pump);
    void Show();
    void Hide();
    void Close();

    StaticText* GetTextControl() const { return m_text; }
    // Null until progress was first shown.
    ProgressBar* GetProgressBar() const { return m_progress; }
    int32_t ShowDelay() const { return m_showDelay; }
    int32_t HideAfter() const { return m_hideAfter; }

    LRESULT OnFocus(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;

    static int32_t TickTock(void* pane);

private:
    Window* TopLevelOwner() const;

    int32_t m_showDelay;
    int32_t m_hideAfter;
    Timer* m_timer;
    StaticText* m_text;
    Window* m_owner;
    ProgressBar* m_progress;
    int32_t m_hadFocus;
    int32_t m_ownerWasEnabled;
    POINT m_dragPoint;
};

#endif
