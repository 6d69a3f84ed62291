/*
 * Shows the product groups of one service template as a three-column list: name, size band and
 * hanger specification. Refill creates the rows, and the user data of a row points at the live
 * group in the template's list, so the commands work on the group itself by way of GroupAt. The
 * template is looked up by id when needed instead of being held, because it can go away while a
 * dialog runs. Menu commands arrive in OnMessage as WM_COMMAND, while activating a row leads
 * straight to EditSelected.
 */
#include "database/services/ConditionListView.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/DbValues.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/services/EditConditionForm.h"
#include "database/services/ServiceMessages.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "gui/menus/Menu.h"

ConditionListView::ConditionListView(Window* parent, StdSize* layout, uint32_t style,
                                     int32_t controlId, ServicingInfo* services,
                                     int32_t templateId)
    : ListView(parent, layout, style | LVS_REPORT, controlId), m_services(services),
      m_templateId(templateId)
{
    Init();
}

ConditionListView::ConditionListView(DialogFrame* dialog, int32_t controlId,
                                     ServicingInfo* services, int32_t templateId)
    : ListView(dialog, controlId), m_services(services), m_templateId(templateId)
{
    Init();
}

ConditionListView::~ConditionListView() = default;

void ConditionListView::Init()
{
    SetFullRowSelect(true);
}

// Services given to the constructor win over those of the open database. The result is null with
// no database as well, and it must be fetched again after a modal dialog, as NewGroup does.
SystemDef* ConditionListView::Template() const
{
    ServicingInfo* services = m_services;
    if (!services) {
        VokDatabase* database = VokDatabase::Get();
        services = database ? database->services : nullptr;
    }
    return services ? services->GetTemplate(m_templateId) : nullptr;
}

// Category 1 gives 256 and category 2 gives 512, one bit each; any other category, 0 included,
// gives 14, which is the three bits 2 + 4 + 8.
int32_t ConditionListView::CategoryMask(int32_t category)
{
    return category == 1 ? 256 : (category == 2 ? 512 : 14);
}

// Numbers count from 1, so zero and below mean no specification and fail before the lookup. A
// number without an entry fails too.
bool ConditionListView::HangerSuits(int32_t specNumber, int32_t category)
{
    VokDatabase* database = VokDatabase::Get();
    if (!database || specNumber <= 0)
        return false;
    SpecInfo* spec = database->hangerSpecs.GetSpec(specNumber, true);
    return spec && spec->HasRuleFor(SpecField::Category, CategoryMask(category), false);
}

// With bounds 10 and 20 the text is ">10.0", text 527, "<= 20.0"; with -1 and 20 it is "<= 20.0";
// with both at -1 it is text 1585. A bound of 0 counts as set.
VokText ConditionListView::BoundsText(const ProductGroupSpec& group)
{
    // A bound counts as set above -1; the stored "not set" is -1.
    const bool above = group.sizeAbove > -1;
    const bool upTo = group.sizeUpTo > -1;
    VokText text;
    if (above && upTo)
        text.Format(u">%2.1f %s <= %2.1f", group.sizeAbove, UiText(527), group.sizeUpTo);
    else if (above)
        text.Format(u"> %2.1f", group.sizeAbove);
    else if (upTo)
        text.Format(u"<= %2.1f", group.sizeUpTo);
    else
        text = UiText(1585);
    return text;
}

// No number gives text 162, a number that is missing or does not suit the category gives text 251,
// and the rest show the specification's name, led by its group when it has one.
VokText ConditionListView::HangerText(const ProductGroupSpec& group, int32_t category)
{
    if (group.hangerSpec <= 0)
        return VokText(UiText(162));
    if (!HangerSuits(group.hangerSpec, category))
        return VokText(UiText(251));
    // HangerSuits has just found both the database and this entry, so neither is tested again;
    // keep that call ahead of this line.
    SpecInfo* spec = VokDatabase::Get()->hangerSpecs.GetSpec(group.hangerSpec, true);
    VokText text;
    if (spec->group.IsEmpty())
        text = spec->name;
    else
        text.Format(u"%s: %s", spec->group.CStr(), spec->name.CStr());
    return text;
}

// The name is kept in the item object as well as in the first cell, so both are written here after
// an edit.
void ConditionListView::FillRow(int32_t row)
{
    ProductGroupSpec* group = GroupAt(row);
    SystemDef* system = Template();
    if (!group || !system)
        return;
    if (ListViewItem* item = GetItem(row))
        item->text = group->name;
    SetItemText(row, 0, group->name.CStr());
    SetItemText(row, 1, BoundsText(*group).CStr());
    SetItemText(row, 2, HangerText(*group, system->category).CStr());
}

ProductGroupSpec* ConditionListView::GroupAt(int32_t row)
{
    ListViewItem* item = GetItem(row);
    return item ? static_cast<ProductGroupSpec*>(item->userData) : nullptr;
}

// Columns are inserted on the first call alone, so it can be called again whenever the template or
// its groups change.
void ConditionListView::Refill()
{
    if (GetColumnCount() == 0) {
        InsertColumn(0, UiText(173), LVCFMT_LEFT, 100);
        InsertColumn(1, UiText(5440), LVCFMT_LEFT, 150);
        InsertColumn(2, UiText(2636), LVCFMT_CENTER, 150);
    }
    // The selection is remembered as a row number, not as a group. With row 4 selected and only 3
    // rows after refilling, row 0 is selected instead.
    const int32_t selected = GetSelectedCount() == 1 ? GetSelectedIndex(0) : -1;
    DeleteAllItems(false);
    if (SystemDef* system = Template()) {
        for (int32_t i = 0; i < system->groups.Count(); ++i) {
            ProductGroupSpec* group = system->groups.At(i);
            if (!group)
                continue;
            // Null groups get no row, so row can be smaller than i; the returned index is the one
            // to fill.
            const int32_t row = InsertItem(new ListViewItem(this, group->name, -1, group), -1);
            if (row >= 0)
                FillRow(row);
        }
    }
    AutoSizeColumns(0, 2);
    if (GetItemCount() > 0)
        SelectOnly(selected >= 0 && selected < GetItemCount() ? selected : 0, true);
}

int32_t ConditionListView::GetSelectedGroupId()
{
    if (GetSelectedCount() != 1)
        return 0;
    ProductGroupSpec* group = GroupAt(GetSelectedIndex(0));
    return group ? group->groupId : 0;
}

// The gate shared by the commands and both menus: a disabled list offers no entries and its
// commands do nothing.
bool ConditionListView::IsUsable()
{
    return Template() && Handle() && IsWindowEnabled(Handle());
}

// An installed runEditor replaces the dialog entirely, and its result stands for acceptance.
bool ConditionListView::RunEditor(ProductGroupSpec& group, int32_t titleText)
{
    SystemDef* system = Template();
    const int32_t category = system ? system->category : 0;
    if (runEditor)
        return runEditor(group, category, titleText);
    EditConditionForm dialog(this, &group, category, titleText);
    dialog.Run(true);
    return dialog.IsAccepted();
}

bool ConditionListView::EditSelected()
{
    if (!IsUsable() || GetSelectedCount() != 1)
        return false;
    const int32_t row = GetSelectedIndex(0);
    ProductGroupSpec* group = GroupAt(row);
    if (!group || !RunEditor(*group, 0))
        return false;
    FillRow(row);
    return true;
}

bool ConditionListView::DeleteSelected()
{
    if (!IsUsable() || GetSelectedCount() != 1)
        return false;
    const int32_t row = GetSelectedIndex(0);
    ProductGroupSpec* group = GroupAt(row);
    SystemDef* system = Template();
    if (!group)
        return false;
    // Copied out now, because the group must not be read after DeleteGroup while the notice still
    // needs its id.
    const int32_t groupId = group->groupId;
    VokText question;
    question.Format(u"%s %i (%s) %s ?", UiText(5520), groupId, GetItemText(row, 1).CStr(),
                    UiText(5536));
    if (UiMessageBox(question.CStr(), UiText(5520), MB_ICONWARNING | MB_YESNO, 0, Handle()) !=
        IDYES)
        return false;
    // Through the template, so that its id is never handed out again.
    system->DeleteGroup(groupId);
    DeleteItem(row);
    // The row that moved up takes the selection; after deleting row 4 of rows 0 to 4, row 3 is
    // selected.
    if (GetItemCount() > 0)
        SelectOnly(row < GetItemCount() ? row : GetItemCount() - 1, true);
    // Sent last, so a receiver finds the template and the list already without the group.
    WinMessage notice = {Handle(), LPARAM(groupId), WPARAM(ServiceMessages::ProductGroupDeleted),
                         ServiceMessages::ChangeNotice};
    DispatchEvent(notice);
    return true;
}

// The new group belongs to this method until it enters the template's list, so each earlier exit
// after its creation deletes it.
bool ConditionListView::NewGroup()
{
    SystemDef* system = Template();
    if (!IsUsable())
        return false;
    const int32_t groupId = system->NextFreeGroupId();
    if (system->FindGroup(groupId))
        return false;
    ProductGroupSpec* group = new ProductGroupSpec();
    group->groupId = groupId;
    group->name.Format(u"%s%i", UiText(136), groupId);
    if (!RunEditor(*group, 5535)) {
        delete group;
        return false;
    }
    // The group may have been removed while the dialog ran.
    system = Template();
    if (!system) {
        delete group;
        return false;
    }
    system->groups.InsertAt(group, -1);
    // The template now holds the group, so a failed row insertion neither deletes it nor changes
    // the result.
    const int32_t row = InsertItem(new ListViewItem(this, group->name, -1, group), -1);
    if (row >= 0) {
        FillRow(row);
        SelectOnly(row, true);
    }
    return true;
}

int32_t ConditionListView::FillItemMenu(Menu* menu)
{
    if (!IsUsable())
        return 0;
    menu->AddText(UiText(5437), CmdEdit);
    menu->AddSeparator();
    menu->AddText(UiText(5520), CmdDelete);
    // Counts the commands only; the separator is not included.
    return 2;
}

int32_t ConditionListView::FillBackgroundMenu(Menu* menu)
{
    if (!IsUsable())
        return 0;
    menu->AddText(UiText(5535), CmdNew);
    return 1;
}

LRESULT ConditionListView::OnMessage(const WinMessage& message)
{
    // Windows sets lParam to 0 for menu and accelerator commands and to the control's handle for
    // control notifications, so a child control whose id is 101 cannot trigger an edit.
    if (message.message == WM_COMMAND && message.lParam == 0) {
        switch (LOWORD(message.wParam)) {
        case CmdEdit: EditSelected(); return 0;
        case CmdDelete: DeleteSelected(); return 0;
        case CmdNew: NewGroup(); return 0;
        default: break;
        }
    }
    return ListView::OnMessage(message);
}

LRESULT ConditionListView::OnActivate()
{
    if (GetSelectedCount() == 1)
        EditSelected();
    return 0;
}
