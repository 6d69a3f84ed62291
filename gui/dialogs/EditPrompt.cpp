// EditPrompt: one text edited in a small modal dialog (template 1011).

#include "gui/dialogs/EditPrompt.h"

#include <windows.h>

#include "app/ResourceTexts.h"
#include "gui/controls/Button.h"
#include "gui/controls/StaticText.h"
#include "gui/controls/TextEdit.h"
#include "gui/resources/VokResources.h"

// Only the pointer to the caller's text is kept, so that text must outlive the dialog. A null
// caption or label becomes an empty one.
EditPrompt::EditPrompt(Window* parent, const char16_t* caption, const char16_t* label,
                       VokText* text, int32_t lines)
    : FormDialog(parent, ResourceRef(IDD_EDIT_PROMPT, GetGuiResourceModule().CStr()), true,
                 true),
      m_text(text), m_lines(lines), m_caption(caption ? caption : u""),
      m_label(label ? label : u""), m_edit(nullptr)
{
    SetPlacementName(u"Edit Prompt (1)");
}

EditPrompt::~EditPrompt()
{
}

LRESULT EditPrompt::SetUpControls(const WinMessage&)
{
    SetText(m_caption.CStr());
    StaticText* label = new StaticText(this, IDC_EDITPROMPT_LABEL);
    label->SetWindowText(m_label.CStr());

    TextEdit* single = new TextEdit(this, IDC_EDITPROMPT_EDIT);
    TextEdit* edit = single;
    // The template holds both edits; with several lines the second one is shown and takes the
    // place of the first.
    if (m_lines > 1) {
        edit = new TextEdit(this, IDC_EDITPROMPT_MULTI);
        edit->Show(SW_SHOW);
        single->Show(SW_HIDE);
    }
    m_edit = edit;
    if (m_text)
        edit->BindText(m_text);
    edit->Load();

    // The multi-line edit starts one line high, and that height is the unit for growing. With a
    // height of 20 and 4 lines the edit becomes 80 high, and extra is 3 * 20 = 60: both buttons
    // move down by 60 and the dialog's bottom edge follows by the same amount.
    if (m_lines > 1 && edit->Handle()) {
        RECT r = edit->GetScreenRect();
        int32_t lineHeight = r.bottom - r.top;
        POINT topLeft = ScreenToClient(POINT{r.left, r.top});
        RECT grown = {topLeft.x, topLeft.y, topLeft.x + (r.right - r.left),
                      topLeft.y + lineHeight * m_lines};
        edit->SetPosition(grown, true, true);
        int32_t extra = (m_lines - 1) * lineHeight;
        POINT down = {0, extra};
        if (GetOkButton())
            GetOkButton()->MoveBy(down, true, true);
        if (GetCancelButton())
            GetCancelButton()->MoveBy(down, true, true);
        RECT box = GetScreenRect();
        box.bottom += extra;
        SetPosition(box, true, true);
        edit->AddStyle(WS_VSCROLL | WS_HSCROLL | ES_MULTILINE);
        // Claims every key for the edit; otherwise the dialog would take Return for its default
        // button.
        edit->SetDlgCode(DLGC_WANTALLKEYS);
    }
    edit->SetFocus(false, false);
    SetFlags(Flags() | CentreOnParentToo);
    return 0;
}
