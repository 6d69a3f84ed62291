// TextHelper: the hint pop-up that follows the mouse over an owner window and
// shows whatever text the owner supplies for the point (VokMsgHoverTip with a
// HintInfo). It shows after a delay, can flash, and goes on leave, button
// press, scrolling, focus loss or disabling.
#ifndef VOK_GUI_CONTROLS_TEXTHELPER_H
#define VOK_GUI_CONTROLS_TEXTHELPER_H

#include <windows.h>
#include <cstdint>

#include "core/RGBColour.h"
#include "core/VokText.h"
#include "gui/window/Pane.h"

class OneShotTimer;
class Timer;

// lParam of VokMsgHoverTip: the point goes in, the owner fills in the rest.
struct HintInfo
{
    int32_t inverted;     // flash phase: swaps text and background
    POINT point;          // owner client coordinates
    VokText text;         // may hold several lines
    RECT rect;            // owner client coordinates
    RGBColour background;
    RGBColour textColour;
    int32_t alignment;    // -1 grows right, 0 both sides, 1 left
    int32_t keep;         // leave the current hint unchanged
    int32_t tipStyle;     // near the mouse, sized to the text
    int32_t underline;
    int32_t flashTime;    // ms; 0 for no flashing
    int32_t show;         // there is a hint for the point

    HintInfo();
    void Reset();
    // Every field but the flash phase.
    bool operator==(const HintInfo& other) const;
    bool operator!=(const HintInfo& other) const { return !(*this == other); }
    bool IsInverted() const { return inverted != 0; }
    void FlipInverted() { inverted = inverted ? 0 : 1; }
};

class TextHelper : public Pane
{
public:
    // A delay of 0 checks at once on the first move.
    TextHelper(Window* owner, uint32_t delay, uint32_t flashPeriod);
    ~TextHelper() override;

    uint16_t RegisterWindowClass() override;

    // Binds the window's mouse, button, focus, enable and scroll messages;
    // false when null or already attached.
    bool AttachTo(Window* window);
    bool DetachFrom(Window* window);

    static int32_t CheckPopup(void* helper);
    void CheckNow();
    void ShowHint(const HintInfo& hint);
    void Hide();
    void HideAndRestart();
    // Disabling hides a visible hint and ignores the owners until enabled.
    void Enable(bool enable) override;
    bool IsHintEnabled() const { return m_enabled != 0; }

    bool IsShown() const { return m_shown != 0; }
    const HintInfo& Hint() const { return m_hint; }
    HWND TrackedWindow() const { return m_tracked; }
    OneShotTimer* DelayTimer() const { return m_delayTimer; }
    Timer* FlashTimer() const { return m_flashTimer; }
    OneShotTimer* StopFlashTimer() const { return m_stopFlashTimer; }

    LRESULT OnOwnerMouseMove(const WinMessage& message);
    LRESULT OnOwnerEvent(const WinMessage& message);
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnCaptureChanged(const WinMessage& message) override;
    LRESULT OnEraseBkgndDisplay(const WinMessage& message) override;

    // The pop-up's screen rectangle for the current hint.
    RECT ComputeRect();

private:
    static int32_t DoFlash(void* helper);
    static int32_t StopFlash(void* helper);
    void Show();
    void StopFlashing();
    void HideWindowOnly();
    // The hint font; owned is set when the caller must delete it.
    HFONT HintFont(bool& owned);

    POINT m_lastPosition;
    HWND m_previousCapture;
    HWND m_tracked;
    int32_t m_shown;
    int32_t m_ownsFont;
    int32_t m_enabled;
    HintInfo m_hint;
    OneShotTimer* m_delayTimer;
    OneShotTimer* m_stopFlashTimer;
    Timer* m_flashTimer;
    Window* m_owner;
};

#endif
