/*
 * Lists the mappings of a grid system as rows and changes them through a modal editor or a delete
 * question. Fill builds the rows and gives each a pointer to its mapping inside the grid system's
 * array; MappingAt reads that pointer back for the selection checks and the commands. Adding or
 * removing can move the array's elements, so a command that succeeds refills the list first, then
 * finds the row to select by id or position and asks for a command update. Activation, the delete
 * key and the menu all lead to the same add, edit and delete methods.
 */
#include "views/zones/EditComponentsView.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/menus/Menu.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ComponentPropertiesDlg.h"
#include "views/zones/ZoneGridSystemInfo.h"

namespace {

// The three tables run in parallel, one entry per column. A further column also needs the loop
// bound, the SetItemText calls and the AutoSizeColumns range in Fill extended.
constexpr int32_t kListColumnTexts[7] = {173, 2022, 4761, 4838, 50, 1, 120};
constexpr int32_t kListColumnWidths[7] = {100, 100, 100, 100, 50, 50, 50};
constexpr int32_t kListColumnFormats[7] = {-1, 0, -1, -1, -1, -1, -1};
constexpr int32_t kListExcludedText = 66;
constexpr int32_t kListZeroText = 553;
constexpr int32_t kListAddText = 744;
constexpr int32_t kListDeleteText = 266;
constexpr int32_t kListEditText = 1408;
constexpr int32_t kListMappingsText = 7912;
constexpr int32_t kListQuestionCaption = 268;

VokText DashWhenEmpty(const VokText& text)
{
    return text.IsEmpty() ? VokText(u"-") : text;
}

// A role outside roleNames gives an empty name instead of an index error, so such mappings gather
// in a group without a name.
VokText MappingRoleName(ComponentMapping& mapping)
{
    const int32_t role = mapping.role;
    return role >= 0 && role < mapping.roleNames.Count() ? mapping.roleNames.At(role) : VokText();
}

} // namespace

EditComponentsView::EditComponentsView(DialogFrame* dialog, int32_t controlId,
                                       ZoneGridSystemInfo* gridSystemValue,
                                       DesignInterface* designInterfaceValue)
    : ListView(dialog, controlId), gridSystem(gridSystemValue),
      designInterface(designInterfaceValue)
{
    if (Handle())
        ListView_SetExtendedListViewStyle(Handle(), LVS_EX_FULLROWSELECT);
    // Fill reads gridSystem, which the initialiser list has set by now. With a null grid system it
    // leaves the columns and no rows.
    Fill();
}

EditComponentsView::~EditComponentsView() = default;

VokText EditComponentsView::SizeText(double size)
{
    if (size == 0)
        return VokText(UiText(kListZeroText));
    VokDatabase* database = VokDatabase::Get();
    const VokText format = database ? database->setup.GetValueFormat(0, false) : VokText(u"%1.2f");
    VokText text;
    text.Format(format.CStr(), size);
    return text;
}

void EditComponentsView::Fill()
{
    // Drawing is off while the rows are rebuilt, to avoid flicker; it must be switched on again
    // below or the list stays unpainted.
    if (Handle())
        SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    if (GetColumnCount() == 0)
        for (int32_t c = 0; c < 7; ++c)
            InsertColumn(c, UiText(kListColumnTexts[c]), kListColumnFormats[c], kListColumnWidths[c]);
    DeleteAllItems(false);
    // Both lists describe the rows just deleted, so they are emptied with them.
    groups.RemoveAll();
    rowGroups.RemoveAll();
    if (gridSystem) {
        DynArray<ComponentMapping>& mappings = gridSystem->mappings;
        for (int32_t i = 0; i < mappings.Count(); ++i) {
            // Insertion into a sorted list without duplicates: the search stops at the first group
            // not below the name. With B, A, B the first B goes to 0, A goes in before it at 0,
            // and the second B meets its equal at 1 and adds nothing.
            const VokText name = MappingRoleName(mappings.At(i));
            int32_t at = 0;
            bool known = false;
            for (; at < groups.Count(); ++at) {
                const int order = name.CompareNatural(groups.At(at), true, false);
                known = order == 0;
                if (order <= 0)
                    break;
            }
            if (!known)
                groups.InsertAt(name, at);
        }
        // Rows follow their groups; within a group the list order.
        for (int32_t g = 0; g < groups.Count(); ++g) {
            for (int32_t i = 0; i < mappings.Count(); ++i) {
                ComponentMapping& mapping = mappings.At(i);
                if (!(MappingRoleName(mapping) == groups.At(g)))
                    continue;
                // The item keeps the address of the array element, not a copy.
                const int32_t row = InsertItem(new ListViewItem(this, mapping.name, -1, &mapping));
                if (row < 0)
                    continue;
                // The row number the list returned serves as the index, which keeps rowGroups in
                // step with the rows shown.
                rowGroups.InsertAt(g, row);
                SetItemText(row, 0, DashWhenEmpty(mapping.name).CStr());
                SetItemText(row, 1, mapping.excluded ? UiText(kListExcludedText) : u"");
                SetItemText(row, 2, DashWhenEmpty(mapping.serviceName).CStr());
                SetItemText(row, 3, DashWhenEmpty(mapping.buttonCode).CStr());
                SetItemText(row, 4, SizeText(mapping.size1).CStr());
                SetItemText(row, 5, SizeText(mapping.size2).CStr());
                SetItemText(row, 6, SizeText(mapping.size3).CStr());
            }
        }
    }
    AutoSizeColumns(0, 6);
    if (Handle()) {
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        // What changed while drawing was off was not painted, so the whole list is repainted.
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

// The pointer holds only until the mappings array next changes; Fill renews it.
ComponentMapping* EditComponentsView::MappingAt(int32_t row)
{
    ListViewItem* item = GetItem(row);
    return item ? static_cast<ComponentMapping*>(item->userData) : nullptr;
}

int32_t EditComponentsView::FindRowById(int32_t id)
{
    for (int32_t row = 0; row < GetItemCount(); ++row)
        if (ComponentMapping* mapping = MappingAt(row))
            if (mapping->id == id)
                return row;
    return -1;
}

bool EditComponentsView::CanEdit()
{
    return GetSelectedCount() == 1 && MappingAt(GetSelectedIndex(0)) != nullptr;
}

// One deletable mapping in the selection is enough, because DeleteMappings skips the standard
// ones.
bool EditComponentsView::CanDelete()
{
    for (int32_t n = 0; n < GetSelectedCount(); ++n) {
        ComponentMapping* mapping = MappingAt(GetSelectedIndex(n));
        if (mapping && !mapping->standard)
            return true;
    }
    return false;
}

bool EditComponentsView::RunEditor(ComponentMapping& mapping)
{
    ComponentPropertiesDlg dialog(this, &mapping, designInterface);
    return dialog.Run(true) && dialog.IsAccepted();
}

bool EditComponentsView::AddMapping()
{
    if (!gridSystem)
        return false;
    ComponentMapping mapping;
    if (!RunEditor(mapping))
        return false;
    // The id is taken only after the editor was accepted, so a cancelled add leaves the grid
    // system untouched.
    mapping.id = gridSystem->NextFreeMappingId();
    gridSystem->AddOrReplaceMapping(mapping, 0);
    Fill();
    SelectOnly(FindRowById(mapping.id), true);
    RequestUpdate();
    return true;
}

bool EditComponentsView::EditMapping()
{
    if (!CanEdit())
        return false;
    // The editor gets the stored mapping itself, so nothing has to be written back afterwards; the
    // row is looked up by id because a new role can move it to another group.
    ComponentMapping* mapping = MappingAt(GetSelectedIndex(0));
    if (!RunEditor(*mapping))
        return false;
    const int32_t id = mapping->id;
    Fill();
    SelectOnly(FindRowById(id), true);
    RequestUpdate();
    return true;
}

bool EditComponentsView::DeleteMappings()
{
    if (!gridSystem)
        return false;
    // Ids are collected before anything is removed, since each removal can leave the rows' mapping
    // pointers stale.
    DynArray<int32_t> ids;
    VokText firstName;
    for (int32_t n = 0; n < GetSelectedCount(); ++n) {
        ComponentMapping* mapping = MappingAt(GetSelectedIndex(n));
        if (mapping && !mapping->standard) {
            if (ids.Count() == 0)
                firstName = mapping->name;
            ids.InsertAt(mapping->id, -1);
        }
    }
    if (ids.Count() == 0)
        return false;
    VokText question;
    if (GetSelectedCount() == 1)
        question.Format(u"%s \"%s\"?", UiText(kListDeleteText), firstName.CStr());
    else
        question.Format(u"%s %i %s?", UiText(kListDeleteText), int(ids.Count()), UiText(kListMappingsText));
    if (UiMessageBox(question.CStr(), UiText(kListQuestionCaption), MB_ICONWARNING | MB_YESNO, 0,
                     Handle()) == IDNO)
        return false;
    DynArray<int32_t> rows;
    GetSelectedRows(rows, true);
    // Remembered before the rows go, so the selection stays near the same place. Deleting row 4 of
    // five leaves four rows, and 4 is then limited to row 3.
    const int32_t next = rows.Count() > 0 ? rows.At(0) : -1;
    for (int32_t i = 0; i < ids.Count(); ++i)
        gridSystem->RemoveMapping(ids.At(i));
    gridSystem->DropUnmappedPlacements();
    Fill();
    if (next >= 0 && GetItemCount() > 0)
        SelectOnly(next < GetItemCount() ? next : GetItemCount() - 1, true);
    RequestUpdate();
    return true;
}

LRESULT EditComponentsView::OnActivate()
{
    EditMapping();
    return 0;
}

LRESULT EditComponentsView::OnDeleteKey(uint32_t)
{
    DeleteMappings();
    return 1;
}

int32_t EditComponentsView::FillItemMenu(Menu* menu)
{
    menu->AddText(UiText(kListEditText), CmdEdit);
    menu->AddSeparator();
    menu->AddText(UiText(kListDeleteText), CmdDelete);
    menu->EnableItem(CmdEdit, CanEdit());
    menu->EnableItem(CmdDelete, CanDelete());
    return 2;
}

int32_t EditComponentsView::FillBackgroundMenu(Menu* menu)
{
    menu->AddText(UiText(kListAddText), CmdAdd);
    return 1;
}

LRESULT EditComponentsView::OnMessage(const WinMessage& message)
{
    // A zero lParam marks a command from a menu or an accelerator; notifications from child
    // controls carry a window handle there and go on to the base class.
    if (message.message == WM_COMMAND && message.lParam == 0) {
        switch (LOWORD(message.wParam)) {
        case CmdAdd: AddMapping(); return 0;
        case CmdDelete: DeleteMappings(); return 0;
        case CmdEdit: EditMapping(); return 0;
        default: break;
        }
    }
    return ListView::OnMessage(message);
}

void EditComponentsView::RequestUpdate()
{
    Window::RequestCommandUpdate(Parent() ? Parent() : this);
}
