// TextEdit: an "EDIT" control bound to a text (or, through its held text, to a
// number). Checks every change while it is typed, shows a value that fails
// its check in error colours, and keeps LF line ends in the variable and
// CR LF in the window.
#ifndef VOK_GUI_CONTROLS_TEXTEDIT_H
#define VOK_GUI_CONTROLS_TEXTEDIT_H

#include <windows.h>
#include <cstdint>

#include "gui/controls/Control.h"

class wBrush;

// A selection of an edit: start and end character index.
struct EditSel
{
    int32_t start;
    int32_t end;
};

class TextEdit : public Control
{
public:
    // Dialog item, no variable bound.
    TextEdit(DialogFrame* dialog, int32_t controlId);
    // Dialog item bound to a text; loads it.
    TextEdit(DialogFrame* dialog, int32_t controlId, VokText* variable);
    // Own window, not created yet (the caller or a derived class calls Create).
    // A style without WS_BORDER gets WS_EX_CLIENTEDGE.
    TextEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    // Own window, created, bound to a text and loaded.
    TextEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
             VokText* variable);
    ~TextEdit() override;

    // --- Window and Control operations ---
    bool Recreate() override;
    HBRUSH OnCtlColor(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    void OnFocusDefault() override;
    bool Attach(HWND handle) override;
    wFont* CreateDefaultFont() override;
    bool IsReadOnly() const override;

    // The typing check: may rewrite the text and the selection; non-zero
    // when the text is acceptable. A plain edit accepts everything.
    virtual int32_t CheckText(VokText& text, EditSel& selection);

    // --- DataStore ---
    int32_t Load() override;
    int32_t Save() override;
    // Checks what the window shows now, not what the last repaint saw.
    bool Validate() override;

    // --- Notification bindings (EN_CHANGE, EN_UPDATE of this edit) ---
    bool AddChangeHandler(const EvtHandler& handler);
    bool RemoveChangeHandler(const EvtHandler& handler);
    bool AddUpdateHandler(const EvtHandler& handler);
    bool RemoveUpdateHandler(const EvtHandler& handler);

    // --- Thin operations on the live window (0 without one) ---
    LRESULT CanUndo();
    LRESULT Undo();
    LRESULT EmptyUndoBuffer();
    LRESULT SetModify(bool modified);
    LRESULT GetModify();
    LRESULT SetReadOnly(bool readOnly);
    LRESULT LineScroll(int32_t columns, int32_t lines);
    LRESULT LimitText(int32_t count);
    LRESULT ReplaceSel(const char16_t* text);
    LRESULT SetSel(int32_t start, int32_t end);
    LRESULT Cut();
    LRESULT Copy();
    LRESULT Paste();
    RECT GetRect();
    LRESULT SetRect(const RECT& rect);
    EditSel GetSel();
    VokText GetSelectedText();
    // Client position of a character; (0, 0) for an empty text or a bad index.
    POINT PosFromChar(int32_t index);

    // Replaces the error colours; repaint invalidates the control.
    void SetErrorColours(RGBColour background, RGBColour text, int32_t repaint);
    const wBrush* ErrorBrush() const { return m_errorBrush; }
    const VokText& LastAccepted() const { return m_lastAccepted; }

    // EN_UPDATE of the edit: runs the typing check once.
    LRESULT OnUpdate(const WinMessage& message);

protected:
    // The typing check proper; 1 when the change was refused.
    LRESULT CheckTyping();
    // Binds OnUpdate to the edit's own EN_UPDATE (re-keyed on a new handle).
    void BindUpdate();
    void UnbindUpdate();

    wBrush* m_errorBrush;
    int32_t m_typingGuard;
    VokText m_lastAccepted;

private:
    void InitEdit();
    HWND m_updateBoundHandle;
    int32_t m_updateBoundId;
    int32_t m_updateBound;
    // The selection before the key or edit command being processed, so that
    // a refused change puts the caret back where it was.
    EditSel m_keySel;
    int32_t m_keySelValid;
};

#endif
