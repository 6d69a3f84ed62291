// ScrollBar: a scroll-bar control or one of a window's two standard bars,
// holding an int position; a change of position is announced as
// VokEvtNewPosition (position, the scroll bar) on the scroll bar's own list.
#ifndef VOK_GUI_CONTROLS_SCROLLBAR_H
#define VOK_GUI_CONTROLS_SCROLLBAR_H

#include <windows.h>
#include <cstdint>

#include "gui/controls/Control.h"

// A pair of ints, minimum and maximum, of a scroll or tracker bar.
struct ScrollRange
{
    int32_t minimum;
    int32_t maximum;
};

class ScrollBar : public Control
{
public:
    // A window's standard bar (SB_HORZ or SB_VERT); no window of its own.
    ScrollBar(Window* window, int32_t bar);
    // A scroll-bar control with its own window, created at once.
    ScrollBar(Window* parent, StdSize* layout, uint32_t style, ScrollRange range,
              int32_t* variable, int32_t controlId);
    // A scroll-bar item of a dialog.
    ScrollBar(DialogFrame* dialog, int32_t controlId, ScrollRange range, int32_t* variable);
    ~ScrollBar() override;

    int32_t Save() override;
    int32_t Load() override;

    // Read from the system on each call; 0 when the bar has no window.
    int32_t GetPos();
    uint32_t GetPage();
    ScrollRange GetRange();
    // The position read at the start of the last SetPos.
    int32_t LastPos() const { return m_lastPos; }
    int32_t Page() const { return m_page; }
    int32_t LineStep() const { return m_lineStep; }
    int32_t Bar() const { return m_bar; }
    HWND Target() const { return m_target; }

    // Returns the position the system kept (within the range).
    int32_t SetPos(int32_t position, bool redraw, bool notify);
    void SetRange(ScrollRange range, int32_t page, int32_t lineStep, bool redraw);
    int32_t Scroll(int32_t delta, bool redraw, bool notify);
    void Reset();

    // WM_HSCROLL or WM_VSCROLL of the bar; returns 1.
    LRESULT OnScroll(const WinMessage& message);

    bool AddChangeHandler(const EvtHandler& handler);
    bool RemoveChangeHandler(const EvtHandler& handler);

private:
    void InitControl(ScrollRange range, int32_t* variable);
    int32_t ReadInfo(uint32_t mask);

    SCROLLINFO m_info;
    HWND m_target;
    int32_t m_lastPos;
    int32_t m_bar;
    int32_t m_page;
    int32_t m_lineStep;
};

#endif
