// The "BUTTON" family: Button (check-state operations), PushButton (flash and
// a drop-down list of commands), CheckBox (shows mask bits of an int) and
// RadioButton (one button of a RadioGroup).
#ifndef VOK_GUI_CONTROLS_BUTTON_H
#define VOK_GUI_CONTROLS_BUTTON_H

#include <windows.h>
#include <cstdint>

#include "core/DynArray.h"
#include "gui/controls/Control.h"

class Display;
class Timer;
class OneShotTimer;
struct IntRect;

// Check values: BST_CHECKED is 1, indeterminate is carried as this bit.
constexpr uint32_t CheckMixed = 0x80000000u;

class Button : public Control
{
public:
    Button(DialogFrame* dialog, int32_t controlId);
    // Does not create the window.
    Button(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    ~Button() override;

    // Negative: indeterminate (unchecked on a two-state button); other
    // non-zero: checked. Returns what BM_SETCHECK returns.
    virtual LRESULT SetCheck(int32_t value);
    // 1 checked, CheckMixed indeterminate, else 0.
    virtual uint32_t GetCheck();

    // BS_3STATE or BS_AUTO3STATE.
    bool IsThreeState();
};

class PushButton : public Button
{
public:
    PushButton(DialogFrame* dialog, int32_t controlId);
    PushButton(Window* parent, StdSize* layout, uint32_t style, const char16_t* text,
               int32_t controlId);
    ~PushButton() override;

    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT DrawItem(const WinMessage& message) override;

    // Flashing highlight toggled every period; a second start replaces the timer.
    void StartFlash(uint32_t period);
    void StopFlash();
    bool IsFlashOn() const { return m_flashOn != 0; }
    bool IsFlashing() const { return m_flashTimer != nullptr; }

    // Pop-up of commands shown when the left button is held for the delay.
    int32_t AddPopupItem(const char16_t* text, int32_t commandId);
    int32_t AddPopupSeparator();
    void ClearPopupItems();
    int32_t PopupItemCount() const { return m_popupIds.Count(); }
    // 0 switches the pop-up off.
    void SetPopupDelay(uint32_t milliseconds);
    // Shows the pop-up; a chosen command goes to the nearest live ancestor as
    // WM_COMMAND from this button.
    void ShowPopup();

protected:
    // The face for the state bits (ODS_*); rect becomes the content rectangle.
    static void DrawFace(Display& display, HWND window, IntRect& rect, uint32_t state);
    // The caption in rect, embossed grey when ODS_DISABLED is set.
    static void DrawCaption(Display& display, const VokText& text, const IntRect& rect,
                            uint32_t state);

private:
    void InitPushButton();
    void Draw(const DRAWITEMSTRUCT& item);
    static int32_t ToggleFlash(void* button);
    static int32_t PopupTimer(void* button);

    DynArray<int32_t> m_popupIds;
    DynArray<VokText> m_popupTexts;
    Timer* m_flashTimer;
    OneShotTimer* m_popupTimer;
    int32_t m_flashOn;
};

class CheckBox : public Button
{
public:
    // Bound to the bits of the int that the mask selects.
    CheckBox(DialogFrame* dialog, int32_t controlId, int32_t* variable, uint32_t mask = 1);
    CheckBox(Window* parent, StdSize* layout, uint32_t style, const char16_t* text,
             int32_t* variable, int32_t controlId, uint32_t mask = 1);
    ~CheckBox() override;

    // Shows CheckMixed as indeterminate, else checked when value & mask.
    int32_t Load() override;
    // Changes only the mask bits of the variable's current value.
    int32_t Save() override;

    void SetMask(uint32_t mask) { m_mask = mask; }
    uint32_t Mask() const { return m_mask; }

private:
    void InitCheckBox(int32_t* variable, uint32_t mask);

    uint32_t m_mask;
};

class RadioButton : public Button
{
public:
    RadioButton(DialogFrame* dialog, int32_t controlId);
    RadioButton(Window* parent, StdSize* layout, uint32_t style, const char16_t* text,
                int32_t controlId);
    ~RadioButton() override;
};

#endif
