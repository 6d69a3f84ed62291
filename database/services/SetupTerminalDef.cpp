/*
 * Lays out the form in code, binds each control to a field of m_working, and moves data between
 * the two through the FormDialog load, save and accept steps. The constructor fills the working
 * copy and the name lists first, because SetUpControls hands out pointers to them and then loads
 * the controls. Whether the terminal has its own button is not stored as such: it is derived from
 * a non-empty button code, and the check box then moves that code in and out of m_setAside.
 */
#include "database/services/SetupTerminalDef.h"

#include <windows.h>

#include "core/UiText.h"
#include "database/services/BtnCodeEditor.h"
#include "database/services/SetupDropIntoFallStyleDef.h"
#include "gui/controls/Button.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/OptionRealEdit.h"
#include "gui/controls/RealEdit.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

// ES_WANTRETURN makes Enter start a new line in the code lists; without it the key would press the
// default OK button.
const uint32_t kTerminalCodeEditStyle =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

void TerminalLabel(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, const char16_t* text)
{
    t.Item(DialogTemplate::StaticClass, SS_LEFT, x, y, cx, 8, 0xFFFF, text);
}

const DialogTemplate* TerminalTemplate()
{
    static DialogTemplate t;
    // The template is static, so the returned pointer stays valid after the call. Items are added
    // only while the count is 0; a second dialog reuses the finished layout instead of appending
    // the controls again.
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 300, 218, u"^7636");
        TerminalLabel(t, 7, 9, 90, u"^15");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 7, 193, 12,
               SetupTerminalDef::IdName, u"");
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 25, 90, 10,
               SetupTerminalDef::IdUsesButton, u"^8082");
        TerminalLabel(t, 7, 41, 90, u"^7642");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               100, 39, 193, 80, SetupTerminalDef::IdButtonCode, u"");
        TerminalLabel(t, 7, 57, 90, u"^357");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 55, 70, 12,
               SetupTerminalDef::IdMinimum, u"");
        TerminalLabel(t, 7, 73, 90, u"^358");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               100, 71, 70, 80, SetupTerminalDef::IdMaximum, u"");
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 100, 88, 150, 10,
               SetupTerminalDef::IdFlag, u"^8081");
        TerminalLabel(t, 7, 104, 90, u"^7640");
        TerminalLabel(t, 104, 104, 90, u"^7641");
        TerminalLabel(t, 201, 104, 90, u"After Terminal");
        t.Item(DialogTemplate::EditClass, kTerminalCodeEditStyle, 7, 114, 92, 78, SetupTerminalDef::IdFirstCodes,
               u"");
        t.Item(DialogTemplate::EditClass, kTerminalCodeEditStyle, 104, 114, 92, 78,
               SetupTerminalDef::IdSecondCodes, u"");
        t.Item(DialogTemplate::EditClass, kTerminalCodeEditStyle, 201, 114, 92, 78,
               SetupTerminalDef::IdAfterCodes, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 189, 198, 50, 14, IDOK, u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 243, 198, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

} // namespace

// A null style leaves the working copy at its defaults, and a null name list leaves both lists
// empty. The parent's data is copied here, so edits made in the form do not reach it before
// Accept.
SetupTerminalDef::SetupTerminalDef(Window* parent, TerminalStyleDef* style,
                                   const DynPtrArray<VokText>* buttonNames, bool readOnly)
    : FormDialog(parent, TerminalTemplate(), true, true), m_style(style), m_readOnly(readOnly)
{
    SetPlacementName(u"Setup Terminal Definition");
    if (style)
        m_working.CopyFrom(*style);
    if (buttonNames) {
        // The const is cast away only to call Count and At; the caller's list is read and not
        // changed.
        DynPtrArray<VokText>& names = const_cast<DynPtrArray<VokText>&>(*buttonNames);
        for (int32_t i = 0; i < names.Count(); ++i) {
            if (!names.At(i))
                continue;
            // The names are kept twice because the button combo box is given an array of texts and
            // the code editors an array of pointers. Null entries are skipped, so positions here
            // can differ from those in the caller's list.
            m_names.InsertAt(*names.At(i), -1);
            m_promptNames.InsertAt(new VokText(*names.At(i)), -1);
        }
    }
    // Must be set before the controls load, since the check box takes its first state from it.
    m_usesButton = m_working.buttonCode.IsEmpty() ? 0 : 1;
}

SetupTerminalDef::~SetupTerminalDef() = default;

LRESULT SetupTerminalDef::SetUpControls(const WinMessage&)
{
    const int32_t decimals = LineStyleDecimals();
    TextEdit* name = new TextEdit(this, IdName, &m_working.name);
    m_usesButtonBox = new CheckBox(this, IdUsesButton, &m_usesButton);
    m_buttonCombo = new ComboBoxFull(this, IdButtonCode, &m_working.buttonCode, &m_names);
    m_minimum = new RealEdit(this, IdMinimum, &m_working.minimum, 0, decimals, 0,
                             TerminalStyleDef::NoMaximum, 0);
    m_maximum = new OptionRealEdit(this, IdMaximum, &m_working.maximum, 0, decimals, 0,
                                   TerminalStyleDef::NoMaximum, 0);
    m_maximum->AddOption(UiText(162), TerminalStyleDef::NoMaximum);
    m_flag = new CheckBox(this, IdFlag, &m_working.flag);
    m_editors[0] = new BtnCodeEditor(this, IdFirstCodes, &m_working.firstCodes, &m_promptNames);
    m_editors[1] = new BtnCodeEditor(this, IdSecondCodes, &m_working.secondCodes, &m_promptNames);
    m_editors[2] =
        new BtnCodeEditor(this, IdAfterCodes, &m_working.afterTerminalCodes, &m_promptNames);
    // Runs once every control is bound, so that one call fills them all from the working copy.
    LoadControls();

    if (!m_readOnly) {
        EnableButtonControls(m_usesButton != 0);
        return 0;
    }
    name->Enable(false);
    m_usesButtonBox->Enable(false);
    m_buttonCombo->Enable(false);
    m_maximum->Enable(false);
    m_flag->Enable(false);
    for (BtnCodeEditor* editor : m_editors)
        editor->Enable(false);
    // With a button code present the minimum is made read-only rather than disabled, unlike the
    // other fields.
    if (m_working.buttonCode.IsEmpty())
        m_minimum->Enable(false);
    else
        m_minimum->SetReadOnly(true);
    return 0;
}

void SetupTerminalDef::EnableButtonControls(bool enable)
{
    if (m_buttonCombo)
        m_buttonCombo->Enable(enable);
    if (m_minimum)
        m_minimum->Enable(enable);
    if (m_maximum)
        m_maximum->Enable(enable);
    if (m_flag)
        m_flag->Enable(enable);
}

// Unticking moves only the button code out of the working copy; the minimum, maximum and flag are
// merely disabled and keep their values. Example: with code T1, unticking leaves buttonCode empty
// and m_setAside at T1, and ticking again restores T1.
void SetupTerminalDef::OnUsesButtonChanged()
{
    if (m_readOnly || !m_usesButtonBox)
        return;
    // Brings the new tick state into m_usesButton, which the test below reads.
    m_usesButtonBox->Save();
    if (!m_usesButton) {
        // Fetches what was typed in the combo box first, so that the latest text is put aside and
        // not the code last saved.
        if (m_buttonCombo)
            m_buttonCombo->Save();
        m_setAside = m_working.buttonCode;
        m_working.buttonCode.Clear();
        EnableButtonControls(false);
    } else {
        if (m_working.buttonCode.IsEmpty())
            m_working.buttonCode = m_setAside;
        EnableButtonControls(true);
    }
    // The code was changed behind the control's back, so the combo box has to be loaded again to
    // show it.
    if (m_buttonCombo)
        m_buttonCombo->Load();
}

LRESULT SetupTerminalDef::OnCommand(const WinMessage& message)
{
    if (LOWORD(message.wParam) == IdUsesButton && HIWORD(message.wParam) == BN_CLICKED) {
        OnUsesButtonChanged();
        return 1;
    }
    return FormDialog::OnCommand(message);
}

int32_t SetupTerminalDef::Accept()
{
    // The base class goes first: a non-zero result means it refused, and the style is then left
    // untouched and the result passed on.
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    if (m_style && !m_readOnly)
        m_style->CopyFrom(m_working);
    return 0;
}
