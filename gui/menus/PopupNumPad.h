// PopupNumPad: the on-screen keypad window. It draws the current page of a
// keypad set and, while the left button holds one of its keys, sends the
// key's keystrokes to the focused window, repeating like a held key. It never
// takes the activation. Floating, it is a top-most pop-up with its own
// caption band (title, close box, page arrows) that the user drags; docked, it
// is a child pane without a caption.
#ifndef VOK_GUI_MENUS_POPUPNUMPAD_H
#define VOK_GUI_MENUS_POPUPNUMPAD_H

#include <windows.h>
#include <cstdint>

#include "core/IntRect.h"
#include "gui/menus/NumpadInfo.h"
#include "gui/window/Pane.h"

class KeypadLayout;
class OneShotTimer;
class StdSize;
class Timer;
class wBitmap;
class wBrush;

class PopupNumPad : public Pane
{
public:
    static constexpr uint32_t InitialDelay = 300;
    static constexpr uint32_t RepeatInterval = 100;
    static constexpr int32_t HoldMs = 50;
    static constexpr int32_t GapMs = 20;
    static constexpr int32_t CaptionPoints = 8;

    // Floating: the set is loaded from the set file (the default page when it
    // does not read); picture names are resolved against the folder.
    PopupNumPad(Window* parent, const char16_t* setFile, const char16_t* pictureFolder,
                Window* target);
    // Docked: a child pane showing one copy of the page.
    PopupNumPad(Window* parent, StdSize* sizer, uint32_t style, const KeypadLayout& page,
                const char16_t* pictureFolder, Window* target);
    ~PopupNumPad() override;

    void OnDestroy() override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnCaptureChanged(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    // The button area: the client rectangle below the caption band.
    RECT GetClientArea() const override;
    uint16_t RegisterWindowClass() override;
    void DrawBackground() override;
    // The buffered surface covers the caption band too.
    RECT GetBackgroundArea() const override;

    void ShowPad();
    void HidePad();
    bool IsPadShown() const { return m_padShown != 0; }
    // False for an index out of range.
    bool SetPage(int32_t index);
    // Floating only: moves the top-left there, kept on the screen.
    void MoveTo(POINT point);
    POINT GetPosition() const;
    // Chooses the caption font and, floating, sizes the window to the page.
    void FitToLayout();

    NumpadInfo& GetSet() { return m_set; }
    bool IsFloating() const { return m_floating != 0; }
    int32_t PressedButton() const { return m_pressed; }
    bool IsDragging() const { return m_dragging != 0; }
    // In client coordinates; empty in the docked form.
    int32_t CaptionBand() const;
    IntRect CloseBoxRect() const;
    IntRect PreviousArrowRect() const;
    IntRect NextArrowRect() const;
    IntRect TitleRect() const;
    // The button under a client point, or -1.
    int32_t ButtonAt(POINT point) const;
    void PressButton(int32_t index);
    void StopRepeat();
    void DrawButton(int32_t index);
    // A pattern brush of the bitmap, or the button-face colour without one.
    void SetBackground(wBitmap* bitmap);
    // The point size FitToLayout chose for captions.
    int32_t CaptionFontPoints() const { return m_fontPoints; }
    const IntRect& RememberedRect() const { return m_remembered; }

private:
    void Initialise();
    bool PushCaptionFont(int32_t points);
    void DropCaptionFont();
    void DrawCaptionBand(Display* display);
    void Redraw();
    void SetWindowRect(const IntRect& rect, bool show);
    KeypadLayout* Page() const;
    static int32_t TimeInitial(void* self);
    static int32_t TimeRepeat(void* self);

    Window* m_target;
    int32_t m_floating;
    Timer* m_repeatTimer;
    OneShotTimer* m_initialTimer;
    int32_t m_closeTracking;
    int32_t m_closePressed;
    int32_t m_previousTracking;
    int32_t m_previousPressed;
    int32_t m_nextTracking;
    int32_t m_nextPressed;
    int32_t m_pressed;
    int32_t m_dragging;
    POINT m_dragCursor;
    IntRect m_remembered;
    wBrush* m_backgroundBrush;
    // The brush's own copy of the page background.
    wBitmap* m_backgroundPicture;
    int32_t m_padShown;
    NumpadInfo m_set;
    int32_t m_fontPoints;
    // The caption font this pad pushed on its own display.
    wFont* m_captionFont;
};

#endif
