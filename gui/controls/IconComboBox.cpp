/*
 * Keeps two parallel structures: the combo's entries, in display order, and m_items, which holds
 * the IconComboItem objects. AddItem links them by storing the item's address as entry data, and
 * EntryItem follows that link back for the accessors and for DrawItem. Entry numbers and array
 * positions can differ, so ItemIndexOf and FindEntry convert between them. Changes to an item's
 * text, image or indent go through RefreshEntry, which replaces the combo entry while the item
 * stays in the array. Load and Save move either the selected index or the selected item's data
 * through the held int, depending on m_storeItemData.
 */
#include "gui/controls/IconComboBox.h"

#include <commctrl.h>

#include "gui/controls/ComboBox.h"
#include "gui/draw/ImageList.h"

namespace {

// Measures just the first character of the text, which is enough for a line height; callers must
// pass at least one character. The size is optional.
int32_t IconTextHeight(HWND window, HDC dc, const char16_t* text, SIZE* size)
{
    SIZE s = {0, 0};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text), 1, &s);
    if (size)
        *size = s;
    (void)window;
    return s.cy;
}

// Compares addresses, not contents, so two items with equal text and data stay distinct.
int32_t IconItemIndex(const DynPtrArray<IconComboItem>& items, const IconComboItem* item)
{
    for (int32_t i = 0; i < items.Count(); ++i)
        if (items.Items()[i] == item)
            return i;
    return -1;
}

} // namespace

// No window is created here, so the owner-draw style has to come from the dialog's own control.
IconComboBox::IconComboBox(DialogFrame* dialog, int32_t controlId, int32_t* variable)
    : Control(dialog, controlId, CBN_SETFOCUS, CBN_KILLFOCUS), m_imagesOwned(0),
      m_images(nullptr), m_storeItemData(0)
{
    m_className = u"COMBOBOX";
    SetInternalKind(DataKindInt);
    BindInt(variable);
}

// Adds the drop-down list and fixed owner-draw styles to the caller's, so DrawItem receives the
// drawing requests. The window exists before the variable is bound.
IconComboBox::IconComboBox(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                           int32_t* variable)
    : Control(parent, layout, style | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, controlId,
              CBN_SETFOCUS, CBN_KILLFOCUS),
      m_imagesOwned(0), m_images(nullptr), m_storeItemData(0)
{
    m_className = u"COMBOBOX";
    m_exStyle = WS_EX_CLIENTEDGE;
    SetInternalKind(DataKindInt);
    Control::Create();
    BindInt(variable);
}

IconComboBox::~IconComboBox()
{
    if (m_imagesOwned)
        delete m_images;
    m_images = nullptr;
    m_items.DeleteAll();
}

// Looks the stored address up in m_items before using it as a pointer. Entry data that is not a
// known item, such as that of an entry still being added, therefore gives null and is never
// dereferenced.
IconComboItem* IconComboBox::EntryItem(int32_t entry)
{
    if (!m_handle || entry < 0)
        return nullptr;
    const LRESULT data = SendMessageW(m_handle, CB_GETITEMDATA, entry, 0);
    if (data == CB_ERR || data == 0)
        return nullptr;
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (reinterpret_cast<LRESULT>(m_items.Items()[i]) == data)
            return m_items.Items()[i];
    return nullptr;
}

// The item passes to m_items only after the combo has accepted the entry; on -1 it still belongs
// to the caller.
int32_t IconComboBox::AddItem(IconComboItem* item, int32_t index)
{
    if (!m_handle || !item)
        return -1;
    const LPARAM text = reinterpret_cast<LPARAM>(item->text.CStr());
    const LRESULT entry = index < 0 ? SendMessageW(m_handle, CB_ADDSTRING, 0, text)
                                    : SendMessageW(m_handle, CB_INSERTSTRING, index, text);
    if (entry == CB_ERR || entry == CB_ERRSPACE)
        return -1;
    // The array position is chosen separately from the entry: with 3 items, index 1 inserts at 1,
    // while index 7 or a negative index becomes -1 and appends.
    const int32_t at = index < 0 || index > m_items.Count() ? -1 : index;
    m_items.InsertAt(item, at);
    // Replaces whatever the add left as entry data with the item's address. Until this runs,
    // EntryItem cannot resolve the entry.
    SendMessageW(m_handle, CB_SETITEMDATA, entry, reinterpret_cast<LPARAM>(item));
    return static_cast<int32_t>(entry);
}

int32_t IconComboBox::DeleteItem(int32_t entry)
{
    if (!m_handle)
        return 0;
    // Looked up before the delete, because the entry data that leads to the item goes away with
    // the entry.
    IconComboItem* item = EntryItem(entry);
    const LRESULT result = SendMessageW(m_handle, CB_DELETESTRING, entry, 0);
    // The array is changed only once the combo has dropped the entry, so a refused delete leaves
    // both sides linked. The result is the number of entries left, or CB_ERR.
    if (result != CB_ERR && item) {
        const int32_t at = IconItemIndex(m_items, item);
        if (at >= 0)
            m_items.RemoveAt(at, true);
    }
    return static_cast<int32_t>(result);
}

int32_t IconComboBox::ResetContent()
{
    // The combo is emptied before the items go, so no entry is left holding the address of a
    // deleted item.
    const LRESULT result = m_handle ? SendMessageW(m_handle, CB_RESETCONTENT, 0, 0) : 0;
    m_items.DeleteAll();
    return static_cast<int32_t>(result);
}

void IconComboBox::SetImageList(ImageList* list, bool owned, bool redraw)
{
    // Setting the current list again keeps it alive and only updates the ownership flag.
    if (m_imagesOwned && m_images != list)
        delete m_images;
    m_images = list;
    m_imagesOwned = owned ? 1 : 0;
    if (!m_images || !m_handle)
        return;
    HDC dc = GetDC(m_handle);
    // A fresh DC carries the system font, so the control's own font is selected to get the height
    // its text really needs.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(m_handle, WM_GETFONT, 0, 0)));
    int32_t height = IconTextHeight(m_handle, dc, u"X", nullptr);
    SelectObject(dc, old);
    ReleaseDC(m_handle, dc);
    // The taller of text and image wins: text 13 high with a 16 high cell gives entries of 16.
    if (m_images->CellSize().cy > height)
        height = m_images->CellSize().cy;
    // Index 0 sets the height shared by all list entries of a fixed owner-draw combo; the
    // selection field is not changed by it.
    SendMessageW(m_handle, CB_SETITEMHEIGHT, 0, height);
    if (redraw)
        InvalidateRect(m_handle, nullptr, TRUE);
}

// Non-zero makes Save and Load work with the selected item's data instead of its index. Returns
// the former flag so that a caller can restore it.
int32_t IconComboBox::SetStoreItemData(int32_t flag)
{
    const int32_t previous = m_storeItemData;
    m_storeItemData = flag;
    return previous;
}

// CB_ERR (-1) when nothing is selected; 0 without a window.
int32_t IconComboBox::GetCurSel()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, CB_GETCURSEL, 0, 0)) : 0;
}

int32_t IconComboBox::SetCurSel(int32_t entry)
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, CB_SETCURSEL, entry, 0)) : 0;
}

int32_t IconComboBox::GetCount()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, CB_GETCOUNT, 0, 0)) : 0;
}

// Handlers are registered under the control id, the notification code and the window handle.
// Removal passes the same values, so it has to happen while the handle is still the one used for
// adding.
bool IconComboBox::AddSelChangeHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, CBN_SELCHANGE, m_handle);
}

bool IconComboBox::RemoveSelChangeHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, CBN_SELCHANGE, m_handle);
}

bool IconComboBox::AddDblClkHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, CBN_DBLCLK, m_handle);
}

bool IconComboBox::RemoveDblClkHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, CBN_DBLCLK, m_handle);
}

bool IconComboBox::AddDropDownHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, CBN_DROPDOWN, m_handle);
}

bool IconComboBox::RemoveDropDownHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, CBN_DROPDOWN, m_handle);
}

int32_t IconComboBox::ShowDropDown()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, CB_SHOWDROPDOWN, TRUE, 0)) : 0;
}

int32_t IconComboBox::HideDropDown()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, CB_SHOWDROPDOWN, FALSE, 0)) : 0;
}

void IconComboBox::AdjustDroppedWidth()
{
    if (!m_handle)
        return;
    HDC dc = GetDC(m_handle);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(m_handle, WM_GETFONT, 0, 0)));
    SIZE x = {0, 0};
    GetTextExtentPoint32W(dc, u"X", 1, &x);
    RECT own;
    GetWindowRect(m_handle, &own);
    // The control's own width is the lower limit, so short entries never make the list narrower
    // than the field.
    int32_t widest = own.right - own.left;
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        const IconComboItem* item = m_items.Items()[i];
        SIZE text = {0, 0};
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(item->text.CStr()), item->text.Length(),
                              &text);
        // Adds up indent, image with a 2 pixel gap, text, scroll bar and one spare character. With
        // an X of 7, indent 2, a 16 wide cell, text of 60 and a scroll bar of 17 this is 14 + 18 +
        // 60 + 17 + 7 = 116.
        const int32_t needed = item->indent * x.cx +
                               (m_images ? m_images->CellSize().cx + 2 : 0) + text.cx +
                               GetSystemMetrics(SM_CXVSCROLL) + x.cx;
        if (needed > widest)
            widest = needed;
    }
    SelectObject(dc, old);
    ReleaseDC(m_handle, dc);
    ComboBox::ApplyDropWidth(m_handle, widest);
}

int32_t IconComboBox::ItemIndexOf(int32_t entry)
{
    IconComboItem* item = EntryItem(entry);
    return item ? IconItemIndex(m_items, item) : -1;
}

// Goes from array position to entry by searching the entry data for the item's address, since
// sorting or inserting can make the two numbers differ.
int32_t IconComboBox::FindEntry(int32_t itemIndex)
{
    IconComboItem* item = ItemAt(itemIndex);
    if (!m_handle || !item)
        return -1;
    const int32_t count = GetCount();
    for (int32_t entry = 0; entry < count; ++entry)
        if (SendMessageW(m_handle, CB_GETITEMDATA, entry, 0) == reinterpret_cast<LRESULT>(item))
            return entry;
    return -1;
}

// 0 is returned for an entry without an item as well as for an item whose data is 0.
intptr_t IconComboBox::GetItemData(int32_t entry)
{
    IconComboItem* item = EntryItem(entry);
    return item ? item->data : 0;
}

int32_t IconComboBox::SetItemData(int32_t entry, intptr_t data)
{
    IconComboItem* item = EntryItem(entry);
    if (!item)
        return 0;
    item->data = data;
    return 1;
}

// Deletes the entry and inserts it again with the item's current text, then restores the link to
// the item. CB_INSERTSTRING does not sort, so the entry returns to its old position.
int32_t IconComboBox::RefreshEntry(int32_t entry)
{
    IconComboItem* item = EntryItem(entry);
    if (!item)
        return 0;
    // Read before the delete, because deleting the selected entry clears the selection. If entry 2
    // was selected, it is selected again after the insert.
    const int32_t selected = GetCurSel();
    if (SendMessageW(m_handle, CB_DELETESTRING, entry, 0) == CB_ERR)
        return 0;
    const LRESULT at = SendMessageW(m_handle, CB_INSERTSTRING, entry,
                                    reinterpret_cast<LPARAM>(item->text.CStr()));
    if (at == CB_ERR)
        return 0;
    SendMessageW(m_handle, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(item));
    if (selected == entry)
        SetCurSel(static_cast<int32_t>(at));
    return 1;
}

int32_t IconComboBox::SetItemText(int32_t entry, const char16_t* text)
{
    IconComboItem* item = EntryItem(entry);
    if (!item)
        return 0;
    item->text = text ? text : u"";
    return RefreshEntry(entry);
}

VokText IconComboBox::GetItemText(int32_t entry)
{
    IconComboItem* item = EntryItem(entry);
    return item ? item->text : VokText();
}

int32_t IconComboBox::GetItemImage(int32_t entry)
{
    IconComboItem* item = EntryItem(entry);
    return item ? item->image : -1;
}

// 0 is returned for an entry without an item, the same as for an item that is not indented.
int32_t IconComboBox::GetItemIndent(int32_t entry)
{
    IconComboItem* item = EntryItem(entry);
    return item ? item->indent : 0;
}

int32_t IconComboBox::SetItemImage(int32_t entry, int32_t image)
{
    IconComboItem* item = EntryItem(entry);
    if (!item)
        return 0;
    item->image = image;
    return RefreshEntry(entry);
}

int32_t IconComboBox::SetItemIndent(int32_t entry, int32_t indent)
{
    IconComboItem* item = EntryItem(entry);
    if (!item)
        return 0;
    item->indent = indent;
    return RefreshEntry(entry);
}

// The first match in array order decides, even if another item with the same data is shown higher
// in the list.
int32_t IconComboBox::FindByData(intptr_t data)
{
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (m_items.Items()[i]->data == data)
            return FindEntry(i);
    return -1;
}

// Returns 1 once an entry is selected; when no item carries the data, the selection stays as it
// was.
int32_t IconComboBox::SelectByData(intptr_t data)
{
    const int32_t entry = FindByData(data);
    if (entry < 0)
        return 0;
    return SetCurSel(entry) != CB_ERR ? 1 : 0;
}

intptr_t IconComboBox::GetCurSelData(intptr_t fallback)
{
    IconComboItem* item = EntryItem(GetCurSel());
    return item ? item->data : fallback;
}

int32_t IconComboBox::Save()
{
    // The held int must be updated before the base class stores it. With nothing selected it
    // becomes 0 in data mode and -1 in index mode; item data is narrowed to 32 bits. Without a
    // window the held value is stored unchanged.
    if (InternalKind() == DataKindInt && m_handle)
        SetHeldInt(m_storeItemData ? static_cast<int32_t>(GetCurSelData(0)) : GetCurSel());
    return DataStore::Save();
}

int32_t IconComboBox::Load()
{
    // The base load comes first because the selection is then taken from the held int it fills.
    const int32_t result = DataStore::Load();
    if (InternalKind() != DataKindInt || !m_handle)
        return result;
    if (!m_storeItemData) {
        SetCurSel(HeldInt());
    } else {
        const int32_t entry = FindByData(HeldInt());
        // A value that no item carries leaves the current selection alone.
        if (entry >= 0)
            SetCurSel(entry);
    }
    return result;
}

// Paints one entry or the selection field: background, focus frame, image, then text. Returns 0
// for a request that is not from a combo box and 1 once the request counts as handled.
LRESULT IconComboBox::DrawItem(const WinMessage& message)
{
    const DRAWITEMSTRUCT* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
    if (!draw || draw->CtlType != ODT_COMBOBOX)
        return 0;
    if (!draw->hDC)
        return 1;
    HDC dc = draw->hDC;
    RECT rect = draw->rcItem;
    SIZE w = {0, 0};
    GetTextExtentPoint32W(dc, u"W", 1, &w);
    // One indent level is half an image cell, or the width of a W without images: 16 wide cells
    // give 8 pixels, so indent 3 moves an entry by 24.
    const int32_t indentUnit = m_images ? m_images->CellSize().cx / 2 : w.cx;
    COLORREF fill;
    COLORREF text;
    if (!(draw->itemState & ODS_SELECTED)) {
        text = GetSysColor(COLOR_WINDOWTEXT);
        fill = GetSysColor(COLOR_WINDOW);
    } else if (IsWindowEnabled(m_handle)) {
        fill = GetSysColor(COLOR_HIGHLIGHT);
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        // A disabled combo shows its selected entry in grey instead of the highlight colours.
        fill = RGB(192, 192, 192);
        text = RGB(0, 0, 0);
    }
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    if (draw->itemState & ODS_FOCUS) {
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_ACTIVEBORDER));
        FrameRect(dc, &rect, frame);
        DeleteObject(frame);
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, text);
    // The item id is -1 when there is no entry to draw, as in an empty combo; then just the
    // background and focus frame are painted.
    IconComboItem* item = static_cast<int32_t>(draw->itemID) >= 0
                              ? EntryItem(static_cast<int32_t>(draw->itemID))
                              : nullptr;
    if (item) {
        const bool field = (draw->itemState & ODS_COMBOBOXEDIT) != 0;
        // The selection field ignores the indent, which only has meaning among the list's entries.
        int32_t left = rect.left + 2 + (field ? 0 : item->indent * indentUnit);
        if (m_images && m_images->Handle()) {
            const SIZE cell = m_images->CellSize();
            if (item->image >= 0) {
                // Centres the image vertically: a 16 high cell in a 20 high row starts 2 pixels
                // down.
                const int32_t top = rect.top + (rect.bottom - rect.top - cell.cy) / 2;
                ImageList_Draw(m_images->Handle(), item->image, dc, left, top, ILD_TRANSPARENT);
            }
            // List entries without an image still leave the cell's width free, so their text lines
            // up with the others. In the field that gap is dropped. With cells 16 wide and indent
            // 1, a list entry's image starts at 10 and its text at 28.
            if (!(field && item->image < 0))
                left += cell.cx;
        }
        RECT textRect = {left + 2, rect.top, rect.right, rect.bottom};
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(item->text.CStr()), -1, &textRect,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // The DC belongs to the combo, so its text colour and background mode are put back.
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    return 1;
}
