// ButtonPane: a pane showing a grid of icon buttons with captions. Keeps the
// focused button, moves it with the arrow keys, presses buttons by mouse,
// Enter or Space (message ButtonPaneMsgPressed with the index to the bound
// handlers), collects typed characters as a type-ahead text and owns the
// image list of the button pictures.
#ifndef VOK_GUI_MENUS_BUTTONPANE_H
#define VOK_GUI_MENUS_BUTTONPANE_H

#include <windows.h>
#include <commctrl.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/window/Pane.h"

class OneShotTimer;

// wParam: the index of the pressed button; lParam 0.
const uint32_t ButtonPaneMsgPressed = 0x8041;

struct ButtonPaneEntry
{
    VokText caption;
    VokText secondText;
    int32_t image = -1;
    intptr_t value = 0;
    bool enabled = true;
    bool hasColour = false;
    COLORREF colour = 0;
};

class ButtonPane : public Pane
{
public:
    // View modes: automatic, 16, 32 and 64 pixel icons.
    enum : int32_t { ViewAuto = 0, View16 = 1, View32 = 2, View64 = 3 };
    static constexpr uint32_t TypeAheadDelay = 700;

    ButtonPane(Window* parent, StdSize* sizer, uint32_t style);
    ~ButtonPane() override;

    // ---- buttons ------------------------------------------------------------
    int32_t AddButton(const char16_t* caption, int32_t image, const char16_t* secondText,
                      intptr_t value, bool enabled);
    void ClearButtons();
    int32_t ButtonCount() const { return m_entries.Count(); }
    ButtonPaneEntry* GetEntry(int32_t index) const;
    void SetCaptionColour(int32_t index, COLORREF colour, bool on);
    void SetImage(int32_t index, int32_t image);

    // ---- sizes and geometry ---------------------------------------------------
    int32_t GetViewMode() const { return m_viewMode; }
    void SetViewMode(int32_t mode);
    // The icon size in pixels now in use.
    int32_t GetIconSize() const { return m_iconSize; }
    // In the automatic mode: the largest of 64, 32 and 16 at which all
    // buttons fit (16 when none does).
    void FitAutoSize();
    // The rectangle of a button; the count gives the free slot after the last.
    RECT ButtonRect(int32_t index) const;
    // The button under the client point, -1 none; withFreeSlot answers the
    // count for the free slot after the last button.
    int32_t HitTest(POINT clientPoint, bool withFreeSlot) const;
    int32_t ColumnCount() const;

    // ---- focus, press, type-ahead ----------------------------------------------
    int32_t GetFocusIndex() const { return m_focus; }
    void SetFocusIndex(int32_t index);
    // Presses the focused button as Enter does; false when none is focused.
    bool PressFocused();
    const VokText& TypeAheadText() const { return m_typeAhead; }
    void ClearTypeAhead() { m_typeAhead.Clear(); }
    OneShotTimer* KeyTimer() const { return m_keyTimer; }

    // ---- images -------------------------------------------------------------------
    HIMAGELIST GetImages() const { return m_images; }
    // Takes the list; the old one is destroyed.
    void SetImages(HIMAGELIST images);

    // ---- window -------------------------------------------------------------------
    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnKeyDown(const WinMessage& message) override;
    LRESULT OnChar(const WinMessage& message) override;
    LRESULT OnFocus(const WinMessage& message) override;
    bool GetTipText(VokText& text, POINT clientPoint) override;

protected:
    // A character was appended to the type-ahead text.
    virtual void OnTypeAhead() {}
    // Draws on top of the buttons.
    virtual void PaintOver(HDC dc) {}
    // The pictures' size changed (the pane was sized in automatic view).
    virtual void OnIconSizeChanged() {}
    // Sends ButtonPaneMsgPressed with the index to the bound handlers.
    void NotifyPressed(int32_t index);
    void InvalidateButton(int32_t index);
    static int32_t KeyTimerProc(void* pane);

    int32_t m_pressed = -1;
    bool m_tracking = false;

private:
    void PaintButton(HDC dc, int32_t index);
    SIZE CellSize() const;

    DynPtrArray<ButtonPaneEntry> m_entries{true};
    int32_t m_viewMode = ViewAuto;
    int32_t m_iconSize = 32;
    int32_t m_focus = -1;
    VokText m_typeAhead;
    OneShotTimer* m_keyTimer = nullptr;
    HIMAGELIST m_images = nullptr;
};

#endif
