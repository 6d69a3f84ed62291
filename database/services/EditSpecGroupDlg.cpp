/*
 * Edits an item's text, product group and size band in member copies and writes them to the item
 * in Accept. The override flag decides where the bounds come from: while it is off they follow the
 * chosen group, as LoadGroupBounds reads them, and their boxes are disabled; while it is on they
 * belong to the item. In the item itself, a bound of 0 means that it has none of its own.
 * OnGroupChanged and OnOverrideChanged keep the boxes in step with the flag.
 */
#include "database/services/EditSpecGroupDlg.h"

#include <windows.h>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/SetupDropIntoFallStyleDef.h"
#include "database/services/SystemDef.h"
#include "gui/controls/Button.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/OptionRealEdit.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

void SpecGroupLabel(DialogTemplate& t, int16_t y, const char16_t* text)
{
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, y + 2, 80, 8, 0xFFFF, text);
}

const DialogTemplate* SpecGroupTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        const uint32_t combo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 230, 116, u"^5455");
        SpecGroupLabel(t, 7, u"^1538");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 90, 7, 133, 12,
               EditSpecGroupDlg::IdText, u"");
        VokText groupLabel;
        groupLabel.Format(u"%s#", UiText(5440));
        SpecGroupLabel(t, 23, groupLabel.CStr());
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 90, 23,
               133, 100, EditSpecGroupDlg::IdGroup, u"");
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 90, 40, 133, 10,
               EditSpecGroupDlg::IdOverride, u"^5455");
        SpecGroupLabel(t, 55, u"^5438");
        t.Item(DialogTemplate::ComboBoxClass, combo, 90, 55, 80, 80, EditSpecGroupDlg::IdSizeAbove,
               u"");
        SpecGroupLabel(t, 71, u"^5439");
        t.Item(DialogTemplate::ComboBoxClass, combo, 90, 71, 80, 80, EditSpecGroupDlg::IdSizeUpTo,
               u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 119, 95, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 173, 95, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

} // namespace

EditSpecGroupDlg::EditSpecGroupDlg(Window* parent, CacheItem* item, SystemDef* system)
    : FormDialog(parent, SpecGroupTemplate(), true, true), m_item(item), m_system(system)
{
    SetPlacementName(u"Edit Button Conditions");
    if (!item)
        return;
    m_text = item->productText;
    m_groupId = item->productGroupId;
    // The group's bounds come first, as the base for the item's own. With a group band of 100 to
    // 200 and own bounds of 0 and 150, the working band is 100 to 150 with the override on.
    LoadGroupBounds();
    // An own bound (not 0) overrides the group's.
    if (item->sizeAbove != 0) {
        m_sizeAbove = item->sizeAbove;
        m_override = 1;
    }
    if (item->sizeUpTo != 0) {
        m_sizeUpTo = item->sizeUpTo;
        m_override = 1;
    }
}

EditSpecGroupDlg::~EditSpecGroupDlg() = default;

void EditSpecGroupDlg::LoadGroupBounds()
{
    // A missing system and an id that finds no group both give -1, the value of the named option
    // in the size boxes.
    ProductGroupSpec* group = m_system ? m_system->FindGroup(m_groupId) : nullptr;
    m_sizeAbove = group ? group->sizeAbove : -1;
    m_sizeUpTo = group ? group->sizeUpTo : -1;
}

LRESULT EditSpecGroupDlg::SetUpControls(const WinMessage&)
{
    if (!m_item)
        return 0;
    new TextEdit(this, IdText, &m_text);
    m_group = new ComboBox(this, IdGroup, &m_groupId);
    // Binds the group id given to AddItem rather than a row, so the order of the groups doesn't
    // matter.
    m_group->SetItemDataBinding(1);
    if (m_system)
        for (int32_t i = 0; i < m_system->groups.Count(); ++i)
            if (ProductGroupSpec* group = m_system->groups.At(i))
                m_group->AddItem(group->name.CStr(), group->groupId);
    m_group->AddSelChangeHandler(Bind(this, &EditSpecGroupDlg::OnGroupChanged));
    m_overrideBox = new CheckBox(this, IdOverride, &m_override);

    const int32_t decimals = LineStyleDecimals();
    // These defaults stand when there is no database. The tolerance goes negated into both size
    // boxes.
    double tolerance = 0.001;
    int32_t imperial = 0;
    if (VokDatabase* database = VokDatabase::Get()) {
        tolerance = database->setup.GetTolerance();
        imperial = database->setup.unitSystem;
    }
    m_above = new OptionRealEdit(this, IdSizeAbove, &m_sizeAbove, 0, decimals, -tolerance,
                                 2147483647.0, imperial);
    m_above->AddOption(UiText(5544), -1);
    m_upTo = new OptionRealEdit(this, IdSizeUpTo, &m_sizeUpTo, 0, decimals, -tolerance,
                                2147483647.0, imperial);
    m_upTo->AddOption(UiText(5544), -1);
    LoadControls();
    // The starting state follows the flag set in the constructor; later clicks go through
    // OnOverrideChanged.
    m_above->Enable(m_override != 0);
    m_upTo->Enable(m_override != 0);
    return 0;
}

LRESULT EditSpecGroupDlg::OnGroupChanged(const WinMessage&)
{
    // While the override is on, the item keeps its own band when the group changes.
    if (!m_group || m_override)
        return 0;
    // m_groupId holds the previous group until the list is saved, and LoadGroupBounds looks the
    // group up by that id.
    m_group->Save();
    LoadGroupBounds();
    m_above->Load();
    m_upTo->Load();
    return 0;
}

void EditSpecGroupDlg::OnOverrideChanged()
{
    if (!m_overrideBox)
        return;
    m_overrideBox->Save();
    if (!m_override) {
        // OnGroupChanged passes over a group picked while the override is on, so the choice is
        // saved here before its bounds are read. They replace the item's own bounds in the boxes.
        m_group->Save();
        LoadGroupBounds();
        m_above->Load();
        m_upTo->Load();
    }
    m_above->Enable(m_override != 0);
    m_upTo->Enable(m_override != 0);
}

LRESULT EditSpecGroupDlg::OnCommand(const WinMessage& message)
{
    // The click is dealt with here and reported as handled with 1; other commands go to the base.
    if (LOWORD(message.wParam) == IdOverride && HIWORD(message.wParam) == BN_CLICKED) {
        OnOverrideChanged();
        return 1;
    }
    return FormDialog::OnCommand(message);
}

int32_t EditSpecGroupDlg::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused || !m_item)
        return refused;
    m_item->productText = m_text;
    m_item->productGroupId = m_groupId;
    // With the override off, both bounds go back to 0, which the constructor reads as following
    // the group. With it on, both are stored, even one that came from the group: 100 and 150 in
    // the constructor's example.
    m_item->sizeAbove = m_override ? m_sizeAbove : 0;
    m_item->sizeUpTo = m_override ? m_sizeUpTo : 0;
    return 0;
}
