// Control: the base of every wrapper around a Win32 control window. A Window
// that subclasses its control (dialog item or own window) and a DataStore
// that binds it to a program variable for the dialog's load, check and store
// cycle.
#ifndef VOK_GUI_CONTROLS_CONTROL_H
#define VOK_GUI_CONTROLS_CONTROL_H

#include <windows.h>
#include <cstdint>

#include "core/RGBColour.h"
#include "core/VokText.h"
#include "gui/dataviews/DataStore.h"
#include "gui/window/Window.h"

class DialogFrame;
class Display;
class StdSize;
class wFont;

class Control : public Window, public DataStore
{
public:
    // Own window: the derived constructor sets the class name (and extended
    // style) and then calls Create. Focus codes <= 0 mean none.
    Control(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
            int32_t setFocusCode, int32_t killFocusCode);
    // Dialog item: attaches at once to the item with the id; a negative id
    // leaves the control unattached until Attach. The dialog's window must exist.
    Control(DialogFrame* dialog, int32_t controlId, int32_t setFocusCode, int32_t killFocusCode);
    ~Control() override;

    // --- Window operations ---
    bool Create() override;
    bool Recreate() override;
    LRESULT EraseBackground(const WinMessage&) override { return 0; }
    HBRUSH OnCtlColor(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    bool Attach(HWND handle) override;
    bool DetachHandle() override;

    // --- Operations added by Control, in slot order ---
    // Owner-draw hook for WM_DRAWITEM; non-zero when drawn.
    virtual LRESULT DrawItem(const WinMessage&) { return 0; }
    // The font an own-window control gets; null means the GUI font. The
    // caller owns the result.
    virtual wFont* CreateDefaultFont() { return nullptr; }
    // Replaces the WM_GETDLGCODE bits; returns the previous bits.
    virtual uint32_t SetDlgCode(uint32_t bits);
    // Sets (or, relative, adds to) the shown value; 0 when the control has none.
    virtual int32_t SetRealValue(double value, int32_t relative) { return 0; }
    virtual int32_t SetIntValue(int32_t value, int32_t relative) { return 0; }
    // Binds a handler for a message from any control id on the control's list.
    virtual int32_t AddMessageHandler(const EvtHandler& handler, uint32_t message);
    virtual int32_t RemoveMessageHandler(const EvtHandler& handler, uint32_t message);

    // --- The dialog's data cycle ---
    // True for a read-only editor (edits answer ES_READONLY); a read-only
    // control is neither checked nor stored.
    virtual bool IsReadOnly() const { return false; }
    // Whether the dialog checks and stores this control on OK: enabled and not
    // read-only. A control that is not checked is not stored either, so a
    // disabled or read-only control never writes an unchecked value.
    virtual bool TakesPartInChecks() const;
    // The control behind a data-control window or a DataStore part; null
    // when there is none.
    static Control* FromWindow(Window* window);
    static Control* FromDataStore(DataStore* store);

    // --- Focus notifications ---
    // WM_COMMAND with the set- or kill-focus code, turned into OnFocus.
    LRESULT OnFocusNotify(const WinMessage& message);
    int32_t SetFocusCode() const { return m_setFocusCode; }
    int32_t KillFocusCode() const { return m_killFocusCode; }

    // --- Texts, colours, drawing ---
    // 0 without a window; a null text sets the empty text.
    int32_t SetWindowText(const VokText& text);
    int32_t SetWindowText(const char16_t* text);
    // The live window's text; empty without a window.
    VokText GetWindowText() const;
    // Returns the previous colour; redraw invalidates the control.
    RGBColour SetTextColour(RGBColour colour, bool redraw);
    RGBColour GetTextColour() const { return m_textColour; }
    // A Display on the live window with drawing begun (null without a
    // window); give it back with ReleaseDisplay.
    Display* CreateDisplay();
    static void ReleaseDisplay(Display* display);
    // Steps the window's own scroll bar (bar 1 vertical, else horizontal) by
    // one line for code 0 or 1 and sends the scroll message; 0 without a window.
    int32_t ScrollByLine(int32_t bar, int32_t code);

    // --- Click handlers (WM_COMMAND from this control) ---
    bool AddClickHandler(const EvtHandler& handler);
    bool RemoveClickHandler(const EvtHandler& handler);
    // Keyed on the control id only, for bindings made before the window exists.
    bool AddClickHandlerById(const EvtHandler& handler);
    bool RemoveClickHandlerById(const EvtHandler& handler);
    bool AddDoubleClickHandler(const EvtHandler& handler);
    bool RemoveDoubleClickHandler(const EvtHandler& handler);

    // --- State ---
    int32_t ControlId() const { return m_controlId; }
    bool IsTemplateItem() const { return m_templateItem != 0; }
    uint32_t DlgCode() const { return m_dlgCode; }
    uint32_t ExStyle() const { return m_exStyle; }
    void SetExStyle(uint32_t exStyle) { m_exStyle = exStyle; }

protected:
    // Create as Control's own operation (not through the virtual table).
    bool CreateControl();
    // The subclass step shared by Create and Attach: true when the window was
    // newly subclassed.
    bool Subclass();
    void BindFocusNotifications();
    void UnbindFocusNotifications();

    int32_t m_setFocusCode;
    int32_t m_killFocusCode;
    uint32_t m_dlgCode;
    int32_t m_templateItem;
    uint32_t m_exStyle;
    RGBColour m_textColour;
    int32_t m_controlId;

private:
    // The handle the focus bindings were keyed on.
    HWND m_focusBoundHandle;
    int32_t m_focusBound;
};

#endif
