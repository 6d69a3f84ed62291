// EditPrompt: a small modal dialog that edits one text, in one line or
// several. On OK the text is stored into the caller's VokText; on Cancel it
// stays as it was.
#ifndef VOK_GUI_EDITPROMPT_H
#define VOK_GUI_EDITPROMPT_H

#include "gui/dialogs/FormDialog.h"

class EditPrompt : public FormDialog
{
public:
    // lines > 1 gives a multi-line edit (Return starts a new line).
    EditPrompt(Window* parent, const char16_t* caption, const char16_t* label, VokText* text,
               int32_t lines);
    ~EditPrompt() override;

    LRESULT SetUpControls(const WinMessage& message) override;

    // The edit in use (single- or multi-line), once set up.
    Window* GetEdit() const { return m_edit; }

private:
    VokText* m_text;
    int32_t m_lines;
    VokText m_caption;
    VokText m_label;
    Window* m_edit;
};

#endif
