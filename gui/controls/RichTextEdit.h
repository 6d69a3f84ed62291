// RichTextEdit: a rich-edit control ("RichEdit20W") bound to a text, with
// LF/CR LF conversion as in TextEdit, and loading and saving of RTF files.
#ifndef VOK_GUI_CONTROLS_RICHTEXTEDIT_H
#define VOK_GUI_CONTROLS_RICHTEXTEDIT_H

#include "gui/controls/Control.h"

class RichTextEdit : public Control
{
public:
    RichTextEdit(DialogFrame* dialog, int32_t controlId);
    RichTextEdit(DialogFrame* dialog, int32_t controlId, VokText* variable);
    // Own window, not created yet; a style without WS_BORDER gets WS_EX_CLIENTEDGE.
    RichTextEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    // Own window, created, bound and loaded.
    RichTextEdit(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                 VokText* variable);
    ~RichTextEdit() override;

    bool Recreate() override;
    LRESULT OnMessage(const WinMessage& message) override;
    void OnFocusDefault() override {}
    bool Attach(HWND handle) override;
    wFont* CreateDefaultFont() override;
    bool IsReadOnly() const override;

    int32_t Load() override;
    int32_t Save() override;

    bool AddChangeHandler(const EvtHandler& handler);
    bool RemoveChangeHandler(const EvtHandler& handler);
    bool AddUpdateHandler(const EvtHandler& handler);
    bool RemoveUpdateHandler(const EvtHandler& handler);

    LRESULT SetModify(bool modified);
    LRESULT GetModify();
    LRESULT SetReadOnly(bool readOnly);
    LRESULT Cut();
    LRESULT Copy();
    LRESULT Paste();

    // 1 when the file was read and the control took some text; 0 otherwise.
    int32_t LoadRtf(const char16_t* fileName);
    // 1 when the whole text was written; 0 otherwise.
    int32_t SaveRtf(const char16_t* fileName);

private:
    void InitRich();
};

#endif
