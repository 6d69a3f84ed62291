// TextHelper: the hint pop-up that watches windows and shows a tip where the
// watched window asks for one. After the mouse rests for the check delay it
// sends VokMsgHoverTip with a HoverTipRecord; a record with the show flag set
// is shown as a small pop-up over the record's rectangle.
#ifndef VOK_GUI_CONTROLS_TEXTHELPER_H
#define VOK_GUI_CONTROLS_TEXTHELPER_H

#include <windows.h>
#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/window/WinMessage.h"

class OneShotTimer;
class Timer;
class Window;

// lParam of VokMsgHoverTip, filled by the watched window's OnHoverTip.
struct HoverTipRecord
{
    POINT point;          // in: the mouse point, client coordinates
    VokText text;         // out
    RECT rect;            // out: client coordinates
    COLORREF background;  // out, default COLOR_INFOBK
    COLORREF textColour;  // out, default COLOR_INFOTEXT
    int32_t align;        // out: -1 left, 0 centre, 1 right
    int32_t show;         // out: set to ask for the tip

    HoverTipRecord();
};

class TextHelper
{
public:
    // A delay of 0 never asks for tips.
    TextHelper(Window* owner, uint32_t checkDelay, uint32_t flashPeriod);
    ~TextHelper();
    TextHelper(const TextHelper&) = delete;
    TextHelper& operator=(const TextHelper&) = delete;

    // Binds to the window's mouse, focus and scroll messages; false when
    // already watched or without a window.
    bool Watch(Window* window);
    bool Unwatch(Window* window);
    bool IsWatching(Window* window);
    // Stops the timers, hides the pop-up and forgets the point.
    void Hide();

    // Asks the window for a tip at the point now; true when one is shown.
    bool CheckNow(Window* window, POINT clientPoint);
    bool IsShown() const { return m_popup && IsWindowVisible(m_popup); }
    const HoverTipRecord& LastTip() const { return m_tip; }
    Timer* FlashTimer() const { return m_flashTimer; }

    LRESULT OnWatchedMessage(const WinMessage& message);

private:
    static int32_t CheckPopup(void* helper);
    static int32_t DoFlash(void* helper);
    void ShowTip(Window* window);
    void BindAll(Window* window, bool bind);

    Window* m_owner;
    uint32_t m_delay;
    OneShotTimer* m_checkTimer;
    Timer* m_flashTimer;
    DynArray<Window*> m_watched;
    Window* m_pointWindow;
    POINT m_point;
    HoverTipRecord m_tip;
    HWND m_popup;
};

#endif
