/*
 * Edits one product group through controls bound to its fields: the name box, the two size boxes
 * and the hanger list each get the address of a member of the group. SetUpControls makes them on
 * the template from ConditionFormTemplate, fills in the choices and then loads the values. The
 * group stays the caller's and must live as long as the dialog.
 */
#include "database/services/EditConditionForm.h"

#include <windows.h>

#include "core/UiText.h"
#include "core/VokText.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/services/ConditionListView.h"
#include "database/services/SetupDropIntoFallStyleDef.h"
#include "database/services/SystemDef.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/OptionRealEdit.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

void ConditionFormLabel(DialogTemplate& t, int16_t y, const char16_t* text)
{
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, y + 2, 80, 8, 0xFFFF, text);
}

const DialogTemplate* ConditionFormTemplate()
{
    // Built on the first call and kept for later ones; the item count tells whether that has
    // happened. The dialog is given its address, so the template must outlive this call.
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        const uint32_t combo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 230, 100, u"^5534");
        ConditionFormLabel(t, 7, u"^5440");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 90, 7, 133, 12,
               EditConditionForm::IdName, u"");
        ConditionFormLabel(t, 23, u"^5438");
        t.Item(DialogTemplate::ComboBoxClass, combo, 90, 23, 80, 80,
               EditConditionForm::IdSizeAbove, u"");
        ConditionFormLabel(t, 39, u"^5439");
        t.Item(DialogTemplate::ComboBoxClass, combo, 90, 39, 80, 80,
               EditConditionForm::IdSizeUpTo, u"");
        ConditionFormLabel(t, 55, u"^2636");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 90, 55,
               133, 100, EditConditionForm::IdHangerSpec, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 119, 79, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 173, 79, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

} // namespace

EditConditionForm::EditConditionForm(Window* parent, ProductGroupSpec* group, int32_t category,
                                     int32_t titleText)
    : FormDialog(parent, ConditionFormTemplate(), true, true), m_group(group),
      m_category(category), m_titleText(titleText)
{
    SetPlacementName(u"Edit Condition Form");
}

EditConditionForm::~EditConditionForm() = default;

LRESULT EditConditionForm::SetUpControls(const WinMessage&)
{
    // Without a group there is nothing to bind, so no control is made and HangerCombo stays null.
    if (!m_group)
        return 0;
    VokText title;
    // A titleText of 0 falls back to text 5534. The group id follows in brackets, so the title for
    // group 12 ends in "(12)".
    title.Format(u"%s (%i)", UiText(m_titleText ? m_titleText : 5534), m_group->groupId);
    SetText(title.CStr());

    const int32_t decimals = LineStyleDecimals();
    new TextEdit(this, IdName, &m_group->name);
    OptionRealEdit* above = new OptionRealEdit(this, IdSizeAbove, &m_group->sizeAbove, 0,
                                               decimals, 0, 2147483647.0, 0);
    // Pairs a text with -1, so that a bound which isn't a size can be picked by name.
    above->AddOption(UiText(1585), -1);
    OptionRealEdit* upTo = new OptionRealEdit(this, IdSizeUpTo, &m_group->sizeUpTo, 0, decimals,
                                              0, 2147483647.0, 0);
    upTo->AddOption(UiText(1585), -1);

    // The hanger specifications that suit the category, by number.
    m_hanger = new ComboBox(this, IdHangerSpec, &m_group->hangerSpec);
    // Each entry carries its specification number. If only 3 of the numbers 1 to 4 suits the
    // category, the list holds 0 and 3, and its second row stands for 3, not 1.
    m_hanger->SetItemDataBinding(1);
    m_hanger->AddItem(UiText(162), 0);
    if (VokDatabase* database = VokDatabase::Get()) {
        const int32_t count = database->hangerSpecs.Count(true);
        for (int32_t number = 1; number <= count; ++number) {
            SpecInfo* spec = database->hangerSpecs.GetSpec(number, true);
            if (spec && ConditionListView::HangerSuits(number, m_category))
                m_hanger->AddItem(spec->GetDisplayName(true, false).CStr(), number);
        }
    }
    // Comes last, so that the stored hanger number finds its entry in the filled list.
    LoadControls();
    return 0;
}
