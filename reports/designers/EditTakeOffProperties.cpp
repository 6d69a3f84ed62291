/*
 * Runs a dialog on one column's report properties, working on its own m_caption, m_valueChoice and
 * m_valueNumber until Accept writes them to the column. SetUpControls loads these members and ties
 * the controls to them. Clicks and number changes go through UpdateDefaultCaption, which reads the
 * controls and lets an untouched caption follow the chosen value. m_loading marks transfers made
 * by the code, so that their notifications are not taken for user input. Value numbers count from
 * 1 here and from 0 in the column.
 */
#include "reports/designers/EditTakeOffProperties.h"

#include <windows.h>

#include "gui/controls/IntEdit.h"
#include "gui/controls/RadioGroup.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/ReportProperties.h"
#include "reports/layout/TextObject.h"

namespace {

const DialogTemplate* TakeOffPropertiesTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 200, 100, u"^1221");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 9, 50, 8, 0xFFFF, u"^173");
        t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 7, 133, 12,
               EditTakeOffProperties::IdCaption, u"");
        t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 7, 24, 186, 46,
               EditTakeOffProperties::IdValueChoice, u"");
        // WS_GROUP on the first radio button only keeps both in one group, so that checking one
        // clears the other.
        t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 14, 36, 120,
               10, EditTakeOffProperties::IdAllValues, u"^3581");
        t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON, 14, 52, 80, 10,
               EditTakeOffProperties::IdOneValue, u"^2020");
        t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 100, 50, 40, 12,
               EditTakeOffProperties::IdValueNumber, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 79, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 143, 79, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

} // namespace

EditTakeOffProperties::EditTakeOffProperties(Window* parent, ReportColumn* column,
                                             bool entryIndexRequired)
    : FormDialog(parent, TakeOffPropertiesTemplate(), true, true), m_column(column),
      m_valueChoice(entryIndexRequired ? 1 : 0), m_valueNumber(1),
      m_entryIndexRequired(entryIndexRequired ? 1 : 0), m_loading(0), m_captionEdit(nullptr),
      m_choice(nullptr), m_numberEdit(nullptr)
{
    SetPlacementName(u"Edit TakeOff Properties");
}

EditTakeOffProperties::~EditTakeOffProperties()
{
}

bool EditTakeOffProperties::MultiValued() const
{
    TextObject* data = m_column ? m_column->GetDataObject() : nullptr;
    return data && data->IsMultiValued();
}

VokText EditTakeOffProperties::DefaultCaption(int32_t entry) const
{
    TextObject* data = m_column ? m_column->GetDataObject() : nullptr;
    if (!data)
        return VokText();
    // The temporary properties carry the entry and nothing of the column's own caption, so the
    // result is the plain default for that entry.
    ReportProperties plain;
    plain.entryIndex = entry;
    return data->GetCaption(-1, &plain, 1);
}

LRESULT EditTakeOffProperties::SetUpControls(const WinMessage&)
{
    if (m_column && m_column->properties) {
        if (ReportProperties* report = m_column->GetReportProperties()) {
            // A negative entry means all values and leaves the constructor's choice in force:
            // value 1 if an entry is required, else all. A stored entry 2 is shown as value number
            // 3.
            if (report->entryIndex >= 0) {
                m_valueChoice = 1;
                m_valueNumber = report->entryIndex + 1;
            }
            m_caption = report->captionText;
        }
    }
    // Creating and filling the controls can raise EN_CHANGE before all three exist; the flag makes
    // OnCommand pass over it.
    m_loading = 1;
    m_captionEdit = new TextEdit(this, IdCaption, &m_caption);
    m_choice = new RadioGroup(this, IdValueChoice, IdAllValues, IdOneValue, &m_valueChoice);
    m_numberEdit = new IntEdit(this, IdValueNumber, &m_valueNumber, 1, 2147483647.0);
    m_loading = 0;
    UpdateControls(false);
    SetFlags(Flags() | 4);
    return 0;
}

LRESULT EditTakeOffProperties::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    if (!m_loading && code == BN_CLICKED &&
        (id == IdValueChoice || id == IdAllValues || id == IdOneValue)) {
        // The two radio ids are consecutive, so the difference is 0 for all values and 1 for one
        // value, just as m_valueChoice counts. They must stay in that order.
        if (id != IdValueChoice && m_choice)
            m_choice->SetSelection(id - IdAllValues);
        UpdateControls(true);
        return 1;
    }
    if (!m_loading && code == EN_CHANGE && id == IdValueNumber) {
        UpdateDefaultCaption(true);
        return 1;
    }
    return FormDialog::OnCommand(message);
}

void EditTakeOffProperties::UpdateDefaultCaption(bool fromControl)
{
    // Taken before Save overwrites the members, because the caption has to be compared with the
    // default of the previous choice.
    const int32_t oldEntry = m_valueChoice == 1 ? m_valueNumber - 1 : -1;
    if (fromControl && m_captionEdit && m_choice && m_numberEdit) {
        m_loading = 1;
        m_captionEdit->Save();
        m_choice->Save();
        m_numberEdit->Save();
        m_loading = 0;
    }
    if (!MultiValued())
        return;
    const VokText before = DefaultCaption(oldEntry);
    // Going from value 1 to value 2, a caption equal to the default for entry 0 becomes the
    // default for entry 1. A caption that differs was typed and stays; an empty one gets the
    // default as well.
    if (m_caption.IsEmpty() || m_caption.EqualsExact(before)) {
        m_caption = DefaultCaption(m_valueChoice == 1 ? m_valueNumber - 1 : -1);
        if (m_captionEdit) {
            m_loading = 1;
            m_captionEdit->Load();
            m_loading = 0;
        }
    }
}

void EditTakeOffProperties::UpdateControls(bool fromControl)
{
    // This comes first because it refreshes m_valueChoice from the controls, and the enabling
    // below depends on it.
    UpdateDefaultCaption(fromControl);
    if (!Handle())
        return;
    HWND all = GetDlgItem(Handle(), IdAllValues);
    HWND one = GetDlgItem(Handle(), IdOneValue);
    HWND number = GetDlgItem(Handle(), IdValueNumber);
    if (MultiValued()) {
        EnableWindow(one, TRUE);
        // When an entry is required, "all values" cannot be chosen and the number stays open.
        // Otherwise the number is open only while one value is chosen. A single-valued field has
        // all three disabled.
        if (m_entryIndexRequired) {
            EnableWindow(all, FALSE);
            EnableWindow(number, TRUE);
        } else {
            EnableWindow(all, TRUE);
            EnableWindow(number, m_valueChoice == 1 ? TRUE : FALSE);
        }
    } else {
        EnableWindow(all, FALSE);
        EnableWindow(one, FALSE);
        EnableWindow(number, FALSE);
    }
}

int32_t EditTakeOffProperties::Accept()
{
    // Nothing reaches the column if the base class refuses; a cancelled dialog does not change it
    // either.
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    if (!m_column || !m_column->properties)
        return 0;
    if (ReportProperties* report = m_column->GetReportProperties()) {
        report->captionText = m_caption;
        // Value number 3 is stored as entry 2, and all values as -1. For a single-valued field the
        // stored entry is left as it was.
        if (MultiValued())
            report->entryIndex = m_valueChoice == 1 ? m_valueNumber - 1 : -1;
    }
    return 0;
}
