/*
 * Shows the entries of one service as report rows and lets the user change them. Each row keeps a
 * bare pointer to its entry as user data while the service's array owns the entry, so the editing
 * methods have to keep rows and array in step. Commands arrive through OnMessage or OnActivate and
 * work on the selected rows and on a clipboard of clones. After entries are added, removed or
 * copied, the commands-changed handler runs so that the owner can refresh its command states.
 * SetService has to come first, because adding and deleting do nothing without a service.
 */
#include "database/services/ServiceTypeView.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/services/EditServiceEntry.h"
#include "database/services/ServiceType.h"
#include "gui/menus/Menu.h"
#include "item/CustomType.h"

namespace {

// Title text by column. Columns 1 and 2 share a text and get their number appended, and the 0 of
// column 6 is not looked up because MakeColumns writes that title itself.
const int32_t kServiceEntryColumnText[ServiceTypeView::ColumnCount] = {4782, 4783, 4783, 4784,
                                                                        5408, 1217, 0, 7559};

int ServiceEntryCompareInts(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

ServiceTypeView::ServiceTypeView(Window* parent, StdSize* layout, uint32_t style,
                                 int32_t controlId, const CustomTypeList* itemTypes,
                                 bool readOnly)
    : ListView(parent, layout, style | LVS_REPORT, controlId), m_itemTypes(itemTypes),
      m_readOnly(readOnly)
{
    Init();
}

ServiceTypeView::ServiceTypeView(DialogFrame* dialog, int32_t controlId,
                                 const CustomTypeList* itemTypes, bool readOnly)
    : ListView(dialog, controlId), m_itemTypes(itemTypes), m_readOnly(readOnly)
{
    Init();
}

ServiceTypeView::~ServiceTypeView() = default;

// Binding the handler here lets both constructors report selection changes. Without it, edit, cut,
// copy and delete would keep the state of an earlier selection.
void ServiceTypeView::Init()
{
    SetFullRowSelect(true);
    AddSelectionHandler(Bind(this, &ServiceTypeView::OnSelectionChanged));
}

// Uses no view state, so the rows and the sorting in CompareItems draw on the same text. A null
// type list, an id missing from it or an unknown column gives an empty text.
VokText ServiceTypeView::CellText(const ServiceEntry& entry, int32_t column,
                                  const CustomTypeList* itemTypes)
{
    VokText text;
    switch (column) {
    case 0:
        if (itemTypes) {
            const int32_t at = itemTypes->IndexOfId(entry.serviceTypeId);
            if (at >= 0)
                text = itemTypes->At(at)->GetName();
        }
        break;
    case 1: text = entry.firstLayer; break;
    case 2: text = entry.secondLayer; break;
    case 3: text.Format(u"%i", entry.colour); break;
    case 4: text = entry.thirdLayer; break;
    case 5: text = UiText(entry.flag ? 66 : 65); break;
    case 6: text = entry.sizeBlockLayer; break;
    // Widths are held in hundredths of a millimetre, so 25 shows as "0.25mm". The values -1 and -3
    // are not widths and get words instead.
    case 7:
        if (entry.lineWeight == -1)
            text = UiText(3609);
        else if (entry.lineWeight == -3)
            text = UiText(1604);
        else
            text.Format(u"%0.2fmm", entry.lineWeight / 100.0);
        break;
    default: break;
    }
    return text;
}

void ServiceTypeView::MakeColumns()
{
    for (int32_t c = 0; c < ColumnCount; ++c) {
        VokText title;
        if (c == 1 || c == 2)
            title.Format(u"%s %i", UiText(kServiceEntryColumnText[c]), c);
        else if (c == 6)
            title = u"Size Block";
        else
            title = UiText(kServiceEntryColumnText[c]);
        InsertColumn(c, title.CStr(), LVCFMT_LEFT, 80);
    }
}

void ServiceTypeView::SetService(ServiceType* service)
{
    // The old rows still point at entries of the previous service, so they go before the new
    // service is taken over.
    DeleteAllItems(false);
    m_service = service;
    if (service) {
        // Columns are made with the first service and stay when another service, or none, is
        // shown.
        if (GetColumnCount() == 0)
            MakeColumns();
        for (int32_t i = 0; i < service->entries.Count(); ++i)
            if (service->entries.At(i))
                AddRow(service->entries.At(i));
    }
    CommandsChanged();
}

int32_t ServiceTypeView::AddRow(ServiceEntry* entry)
{
    // The entry travels as the row's user data, which EntryAt and FindItemByData need to get from
    // row to entry and back. A negative row means the insert failed, and no cells are written.
    const int32_t row =
        InsertItem(new ListViewItem(this, CellText(*entry, 0, m_itemTypes), -1, entry), -1);
    if (row >= 0)
        FillRow(row);
    return row;
}

void ServiceTypeView::FillRow(int32_t row)
{
    ServiceEntry* entry = EntryAt(row);
    if (!entry)
        return;
    // The item object carries the first column's text as well, so it is refreshed with the cells.
    // Otherwise it would keep the name of the former item type after an edit.
    if (ListViewItem* item = GetItem(row))
        item->text = CellText(*entry, 0, m_itemTypes);
    for (int32_t c = 0; c < ColumnCount; ++c)
        SetItemText(row, c, CellText(*entry, c, m_itemTypes).CStr());
}

ServiceEntry* ServiceTypeView::EntryAt(int32_t row)
{
    ListViewItem* item = GetItem(row);
    return item ? static_cast<ServiceEntry*>(item->userData) : nullptr;
}

// Gathers entries instead of row numbers, because row numbers shift as soon as a row is deleted.
// Appends to out without clearing it.
void ServiceTypeView::CollectSelected(DynPtrArray<ServiceEntry>& out)
{
    DynArray<int32_t> rows;
    GetSelectedRows(rows, true);
    for (int32_t i = 0; i < rows.Count(); ++i)
        if (ServiceEntry* entry = EntryAt(rows.At(i)))
            out.InsertAt(entry, -1);
}

bool ServiceTypeView::IsCommandEnabled(int32_t command) const
{
    const int32_t selected = GetSelectedCount();
    switch (command) {
    // Editing stays enabled in a read-only view, since RunEditor passes the read-only state on to
    // the dialog.
    case CmdEdit: return selected == 1;
    case CmdCut:
    case CmdCopy:
    case CmdDelete: return selected > 0 && !m_readOnly;
    case CmdPaste: return m_clipboard.Count() > 0 && !m_readOnly && m_service;
    case CmdNew: return !m_readOnly && m_service;
    default: return false;
    }
}

bool ServiceTypeView::RunEditor(ServiceEntry& entry)
{
    if (runEditor)
        return runEditor(entry);
    EditServiceEntry dialog(this, &entry, m_itemTypes, m_readOnly);
    dialog.Run(true);
    return dialog.IsAccepted();
}

bool ServiceTypeView::NewEntry()
{
    if (!m_service || m_readOnly)
        return false;
    const int32_t index = m_service->AddEntry(-1);
    ServiceEntry* entry = index >= 0 ? m_service->entries.At(index) : nullptr;
    if (!entry)
        return false;
    if (!RunEditor(*entry)) {
        // The row of an entry of item type -1 that was there already goes too.
        const int32_t row = FindItemByData(entry);
        if (row >= 0)
            DeleteItem(row);
        m_service->entries.RemoveAt(index, true);
        CommandsChanged();
        return false;
    }
    // AddEntry may have returned an entry that was listed already. Its row is then refreshed, so
    // that one entry does not get two rows.
    int32_t row = FindItemByData(entry);
    if (row < 0)
        row = AddRow(entry);
    else
        FillRow(row);
    SelectOnly(row, true);
    CommandsChanged();
    return true;
}

bool ServiceTypeView::EditSelected()
{
    if (GetSelectedCount() != 1)
        return false;
    const int32_t row = GetSelectedIndex(0);
    ServiceEntry* entry = EntryAt(row);
    if (!entry || !RunEditor(*entry))
        return false;
    FillRow(row);
    return true;
}

int32_t ServiceTypeView::DeleteSelected(bool confirm)
{
    if (!m_service || m_readOnly)
        return 0;
    DynPtrArray<ServiceEntry> selected(false);
    CollectSelected(selected);
    if (selected.Count() == 0)
        return 0;
    if (confirm) {
        VokText text;
        text.Format(u"%s %i %s", UiText(266), selected.Count(), UiText(1957));
        if (UiMessageBox(text.CStr(), UiText(268), MB_ICONWARNING | MB_YESNO, 0, Handle()) != IDYES)
            return 0;
    }
    for (int32_t i = 0; i < selected.Count(); ++i) {
        ServiceEntry* entry = selected.At(i);
        // The row goes before its entry, because it still points at the entry that is removed from
        // the service below.
        const int32_t row = FindItemByData(entry);
        if (row >= 0)
            DeleteItem(row);
        // The position is searched anew for each entry, since every removal moves the later ones
        // down: once position 1 is removed, the entry from position 2 is found at 1.
        for (int32_t k = 0; k < m_service->entries.Count(); ++k) {
            if (m_service->entries.At(k) == entry) {
                m_service->entries.RemoveAt(k, true);
                break;
            }
        }
    }
    CommandsChanged();
    return selected.Count();
}

int32_t ServiceTypeView::CopySelected()
{
    if (m_readOnly)
        return 0;
    DynPtrArray<ServiceEntry> selected(false);
    CollectSelected(selected);
    // The old clipboard is dropped even when no row is selected, so such a copy leaves it empty
    // and returns 0.
    m_clipboard.DeleteAll();
    for (int32_t i = 0; i < selected.Count(); ++i)
        m_clipboard.InsertAt(selected.At(i)->Clone(), -1);
    CommandsChanged();
    return m_clipboard.Count();
}

int32_t ServiceTypeView::CutSelected()
{
    const int32_t copied = CopySelected();
    // No question is asked, as the clipboard already holds clones of the entries. A read-only view
    // copies nothing and therefore deletes nothing.
    if (copied > 0)
        DeleteSelected(false);
    return copied;
}

int32_t ServiceTypeView::Paste()
{
    if (!m_service || m_readOnly)
        return 0;
    int32_t added = 0;
    for (int32_t i = 0; i < m_clipboard.Count(); ++i) {
        // The service gets a clone of the clone, so the clipboard stays intact and can be pasted
        // again, also into another service set later.
        ServiceEntry* entry = m_clipboard.At(i)->Clone();
        m_service->entries.InsertAt(entry, -1);
        AddRow(entry);
        ++added;
    }
    CommandsChanged();
    return added;
}

int32_t ServiceTypeView::FillItemMenu(Menu* menu)
{
    menu->AddText(UiText(1408), CmdEdit);
    menu->AddSeparator();
    menu->AddText(UiText(1621), CmdCut);
    menu->AddText(UiText(2687), CmdCopy);
    menu->AddText(UiText(1169), CmdPaste);
    menu->AddSeparator();
    menu->AddText(UiText(266), CmdDelete);
    for (int32_t id : {CmdEdit, CmdCut, CmdCopy, CmdPaste, CmdDelete})
        menu->EnableItem(id, IsCommandEnabled(id));
    // Counts the commands added, without the separators.
    return 5;
}

int32_t ServiceTypeView::FillBackgroundMenu(Menu* menu)
{
    menu->AddText(UiText(744), CmdNew);
    menu->AddSeparator();
    menu->AddText(UiText(1169), CmdPaste);
    menu->EnableItem(CmdNew, !m_readOnly);
    menu->EnableItem(CmdPaste, IsCommandEnabled(CmdPaste));
    return 2;
}

int32_t ServiceTypeView::CompareItems(ListViewItem* first, ListViewItem* second, int32_t column)
{
    const ServiceEntry* a = first ? static_cast<ServiceEntry*>(first->userData) : nullptr;
    const ServiceEntry* b = second ? static_cast<ServiceEntry*>(second->userData) : nullptr;
    if (!a || !b)
        return 0;
    // Colour and line weight are compared as stored numbers, so weights sort as -3, -1, 25, 100
    // and the special values stay ahead of the widths. Column 5 treats all rows as equal.
    switch (column) {
    case 3: return ServiceEntryCompareInts(a->colour, b->colour);
    case 7: return ServiceEntryCompareInts(a->lineWeight, b->lineWeight);
    case 5: return 0;
    default: {
        const VokText left = CellText(*a, column, m_itemTypes);
        return left.CompareNatural(CellText(*b, column, m_itemTypes), true, false);
    }
    }
}

LRESULT ServiceTypeView::OnMessage(const WinMessage& message)
{
    // A zero lParam marks a menu or accelerator command. Notifications from a control carry its
    // window handle there and go on to the base class.
    if (message.message == WM_COMMAND && message.lParam == 0) {
        switch (LOWORD(message.wParam)) {
        case CmdNew: NewEntry(); return 0;
        case CmdEdit: EditSelected(); return 0;
        case CmdDelete: DeleteSelected(true); return 0;
        case CmdCopy: CopySelected(); return 0;
        case CmdCut: CutSelected(); return 0;
        case CmdPaste: Paste(); return 0;
        default: break;
        }
    }
    return ListView::OnMessage(message);
}

void ServiceTypeView::CommandsChanged()
{
    if (m_commandsChanged)
        m_commandsChanged();
}

LRESULT ServiceTypeView::OnSelectionChanged(const WinMessage&)
{
    CommandsChanged();
    return 0;
}

LRESULT ServiceTypeView::OnActivate()
{
    EditSelected();
    return 0;
}
