// ListView: construction, columns, rows, selection list, notifications,
// image lists and the context menu.
#include "gui/views/ListView.h"

#include <cstdarg>
#include <cstring>

#include "app/Application.h"
#include "app/Timer.h"
#include "app/TextHolder.h"
#include "core/UiText.h"
#include "gui/controls/HeaderControl.h"
#include "gui/controls/TextHelper.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wIcon.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "gui/window/VokMessages.h"

namespace {

// WCHAR and char16_t are both 16 bits wide on Windows, so the text is handed to the Win32 calls in
// place. The result lives no longer than the text it points to.
const WCHAR* W(const char16_t* text)
{
    return reinterpret_cast<const WCHAR*>(text);
}

const RGBColour ImageSilver(192, 192, 192);

} // namespace

// --- ListViewItem ---

ListViewItem::ListViewItem(ListView* ownerView, const VokText& label, int32_t imageIndex,
                           void* data)
    : owner(ownerView), dropHighlight(0), text(label), image(imageIndex), tick(-1),
      userData(data), largePosition{ INT_MAX, INT_MAX }, smallPosition{ INT_MAX, INT_MAX },
      orderNumber(-1)
{
}

// Kinds 0 and 2 have a stored point. INT_MAX in both coordinates means that no position is known:
// the constructor sets it, and other kinds get it as their answer.
POINT ListViewItem::GetPosition(int32_t viewKind) const
{
    if (viewKind == 0)
        return largePosition;
    if (viewKind == 2)
        return smallPosition;
    return POINT{ INT_MAX, INT_MAX };
}

bool ListViewItem::SetPosition(int32_t viewKind, POINT point)
{
    if (viewKind == 0)
        largePosition = point;
    else if (viewKind == 2)
        smallPosition = point;
    else
        return false;
    return true;
}

// --- Construction ---

ListView::ListView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : Control(parent, layout, style | WS_VISIBLE | LVS_SHOWSELALWAYS, controlId, 0, 0)
{
    m_kind = WindowKindListView;
    m_className = u"SysListView32";
    m_exStyle = WS_EX_CLIENTEDGE;
    Control::Create();
    if (m_handle)
        Show((style & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
    // Comes after Create because it reads the style back from the window and sends messages to it.
    // Without a handle those steps are skipped, but the fields, timers and handlers are still set
    // up.
    InitCommon();
}

ListView::ListView(DialogFrame* dialog, int32_t controlId) : Control(dialog, controlId, 0, 0)
{
    m_kind = WindowKindListView;
    InitCommon();
}

// Shared by both constructors, the one that creates a window and the one for a dialog's control.
// Fields get their start values first, then the window's style is read, then the timers, handlers
// and hint are made.
void ListView::InitCommon()
{
    m_autoSelectFirst = 1;
    m_suppress = 0;
    m_keyOptions = 0;
    m_virtual = 0;
    m_alternateRows = 0;
    // A list pointer and its owns flag go together: the flag says whether the view deletes the
    // list when it is replaced. ReplaceImageList and SetHeaderImageList keep the two in step.
    m_normalImages = m_smallImages = m_stateImages = m_headerImages = nullptr;
    m_ownsNormal = m_ownsSmall = m_ownsState = m_ownsHeader = 0;
    m_items.SetOwns(true);
    m_header = nullptr;
    m_columnCount = 0;
    m_sortKey = 0;
    m_capturing = 0;
    m_lastMouse = m_lastDrawn = POINT{ 0, 0 };
    m_pendingRow = -1;
    m_dragRecords.SetOwns(true);
    if (m_handle)
        m_style = static_cast<uint32_t>(GetWindowLongW(m_handle, GWL_STYLE));
    m_autoArrange = (m_style & LVS_AUTOARRANGE) ? 1 : 0;
    // Must stay below the resets above: EnableVirtualMode sets m_virtual and adds a bit to
    // m_keyOptions, and both would be lost if the fields were zeroed afterwards.
    if (m_style & LVS_OWNERDATA)
        EnableVirtualMode();
    if (m_handle) {
        Application** app = Application::Instance();
        if (app && *app && (*app)->IsSingleClickShell()) {
            // The same bits are passed as mask and value, so these three are switched on and other
            // extended styles stay as they are.
            uint32_t extra = LVS_EX_UNDERLINEHOT | LVS_EX_ONECLICKACTIVATE | LVS_EX_TRACKSELECT;
            SendMessageW(m_handle, LVM_SETEXTENDEDLISTVIEWSTYLE, extra, extra);
        }
    }
    m_keyTimer = new Timer(this, &ListView::KeyTimerCallback, 700, u"ListView::KeyTimerProc",
                           true);
    m_pendingTimer = new OneShotTimer(this, &ListView::PendingTimerProc, 600,
                                      u"ListView::DoPendingSelect", true);
    AddHandler(Bind(this, &ListView::TrackDrag), WM_MOUSEMOVE);
    // Both button releases end a drag, because OnNotify starts drags for the left button as well
    // as the right.
    AddHandler(Bind(this, &ListView::EndDrag), WM_LBUTTONUP);
    AddHandler(Bind(this, &ListView::EndDrag), WM_RBUTTONUP);
    AddHandler(Bind(this, &ListView::OnContextMenuMessage), WM_CONTEXTMENU);
    m_hint = new TextHelper(this, 200, 250);
}

ListView::~ListView()
{
    // Reset has to run first, since it still uses the timers and image lists that are deleted
    // below. The header wrapper is taken off the hint and off its window before it is deleted, and
    // the hint goes after both of its users are detached.
    Reset();
    ReplaceImageList(m_smallImages, m_ownsSmall, nullptr, false, LVSIL_SMALL);
    ReplaceImageList(m_normalImages, m_ownsNormal, nullptr, false, LVSIL_NORMAL);
    ReplaceImageList(m_stateImages, m_ownsState, nullptr, false, LVSIL_STATE);
    SetHeaderImageList(nullptr, false);
    if (m_header) {
        m_hint->DetachFrom(m_header);
        m_header->DetachHandle();
        delete m_header;
        m_header = nullptr;
    }
    m_hint->DetachFrom(this);
    delete m_hint;
    m_hint = nullptr;
    delete m_keyTimer;
    m_keyTimer = nullptr;
    delete m_pendingTimer;
    m_pendingTimer = nullptr;
    m_typeAhead.Clear();
    m_dragRecords.DeleteAll();
    m_selection.RemoveAll();
}

// Empties the view when its window goes, while the object itself may live on. The image list slots
// are null afterwards, so the destructor can repeat the same steps without deleting a list twice.
// The header wrapper just loses its handle here; the destructor deletes it.
void ListView::OnDestroy()
{
    Reset();
    ReplaceImageList(m_smallImages, m_ownsSmall, nullptr, false, LVSIL_SMALL);
    ReplaceImageList(m_normalImages, m_ownsNormal, nullptr, false, LVSIL_NORMAL);
    ReplaceImageList(m_stateImages, m_ownsState, nullptr, false, LVSIL_STATE);
    SetHeaderImageList(nullptr, false);
    if (m_header && m_hint) {
        m_hint->DetachFrom(m_header);
        m_header->DetachHandle();
    }
    Window::OnDestroy();
}

wFont* ListView::CreateDefaultFont()
{
    LOGFONTW logFont;
    GetSystemLogFont(5, &logFont);
    return new wFont(logFont);
}

LRESULT ListView::OnMessage(const WinMessage& message)
{
    return Control::OnMessage(message);
}

// --- Columns ---

int32_t ListView::InsertColumn(int32_t index, const char16_t* title, int32_t format,
                               int32_t width, int32_t image)
{
    if (!m_handle)
        return -1;
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<WCHAR*>(W(title ? title : u""));
    column.iSubItem = index;
    // The control looks at iImage only when the mask names it, so a negative image gives a column
    // without one.
    if (image >= 0) {
        column.mask |= LVCF_IMAGE;
        column.iImage = image;
    }
    int32_t at = static_cast<int32_t>(
        SendMessageW(m_handle, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column)));
    ++m_columnCount;
    return at;
}

bool ListView::SetColumn(int32_t index, const char16_t* title, int32_t format, int32_t width,
                         int32_t image)
{
    if (!m_handle)
        return false;
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<WCHAR*>(W(title ? title : u""));
    column.iSubItem = index;
    // A negative image leaves the mask bit out, so the column keeps the image it has.
    // SetColumnImage changes the image by itself.
    if (image >= 0) {
        column.mask |= LVCF_IMAGE;
        column.iImage = image;
    }
    return SendMessageW(m_handle, LVM_SETCOLUMNW, index, reinterpret_cast<LPARAM>(&column)) != 0;
}

bool ListView::DeleteColumn(int32_t index)
{
    // The count goes down only when the control really removed the column, so a bad index leaves
    // it unchanged.
    if (!m_handle || !SendMessageW(m_handle, LVM_DELETECOLUMN, index, 0))
        return false;
    --m_columnCount;
    return true;
}

VokText ListView::GetColumnTitle(int32_t index)
{
    VokText title;
    if (!m_handle)
        return title;
    WCHAR buffer[256] = {};
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT;
    column.pszText = buffer;
    column.cchTextMax = 256;
    // The text is read through pszText rather than straight from the buffer, so it still holds if
    // the field points elsewhere after the call. The buffer has room for 255 characters and the
    // closing null.
    if (SendMessageW(m_handle, LVM_GETCOLUMNW, index, reinterpret_cast<LPARAM>(&column)))
        title = reinterpret_cast<const char16_t*>(column.pszText ? column.pszText : buffer);
    return title;
}

int32_t ListView::GetColumnAlignment(int32_t index)
{
    if (!m_handle)
        return 0;
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT;
    if (!SendMessageW(m_handle, LVM_GETCOLUMNW, index, reinterpret_cast<LPARAM>(&column)))
        return 0;
    // fmt can carry other flags next to the alignment. A right-aligned column with images reads
    // 0x8001, and the mask leaves 1, LVCFMT_RIGHT, which a caller can compare directly.
    return column.fmt & LVCFMT_JUSTIFYMASK;
}

int32_t ListView::GetColumnWidth(int32_t index)
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, LVM_GETCOLUMNWIDTH, index, 0))
                    : 0;
}

bool ListView::SetColumnWidth(int32_t index, int32_t width)
{
    return m_handle && SendMessageW(m_handle, LVM_SETCOLUMNWIDTH, index, MAKELPARAM(width, 0));
}

int32_t ListView::GetColumnImage(int32_t index)
{
    if (!m_handle)
        return -1;
    LVCOLUMNW column = {};
    column.mask = LVCF_IMAGE;
    if (!SendMessageW(m_handle, LVM_GETCOLUMNW, index, reinterpret_cast<LPARAM>(&column)))
        return -1;
    return column.iImage;
}

bool ListView::SetColumnImage(int32_t index, int32_t image)
{
    if (!m_handle)
        return false;
    LVCOLUMNW column = {};
    column.mask = LVCF_IMAGE;
    column.iImage = image;
    return SendMessageW(m_handle, LVM_SETCOLUMNW, index, reinterpret_cast<LPARAM>(&column)) != 0;
}

// Finds the column's edges by adding up widths from the first row's label, which moves with the
// horizontal scroll, and then scrolls by the distance missing. In a client area 400 wide with
// columns of 150 and a label starting at 0, column 3 spans 450 to 600, so the view scrolls by 200.
// A column that is already in view causes no scroll.
void ListView::EnsureColumnVisible(int32_t index)
{
    if (!m_handle || index < 0 || index >= m_columnCount)
        return;
    RECT client = GetClientRect();
    RECT label = GetSubItemRect(0, 0, LVIR_LABEL);
    int32_t left = label.left;
    for (int32_t c = 0; c < index; ++c)
        left += GetColumnWidth(c);
    int32_t right = left + GetColumnWidth(index);
    if (left < client.left)
        SendMessageW(m_handle, LVM_SCROLL, left - client.left, 0);
    else if (right > client.right)
        SendMessageW(m_handle, LVM_SCROLL, right - client.right, 0);
}

// --- Rows ---

int32_t ListView::InsertItem(ListViewItem* item, int32_t index)
{
    // The view takes over the item in both modes. When the result is -1 the item has been deleted,
    // so the caller must not touch it again. A null item outside virtual mode adds no row; the
    // call just returns the index asked for, or the row count for a negative one.
    if (m_virtual)
        return PutVirtualItem(item, index);
    if (!item)
        return index < 0 ? m_items.Count() : index;
    if (!m_handle) {
        delete item;
        return -1;
    }
    LVITEMW row = {};
    row.mask = LVIF_PARAM | LVIF_IMAGE;
    row.iItem = index < 0 ? m_items.Count() : index;
    row.lParam = reinterpret_cast<LPARAM>(item);
    row.iImage = item->image;
    if (!item->text.IsEmpty()) {
        row.mask |= LVIF_TEXT;
        row.pszText = const_cast<WCHAR*>(W(item->text.CStr()));
    }
    // The row the control reports is used from here on, not the one requested, because a list with
    // a sort style picks the place itself. m_items has to follow the control's order, or GetItem
    // would return the wrong item for a row.
    int32_t at = static_cast<int32_t>(
        SendMessageW(m_handle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
    if (at < 0) {
        // The control refused the row: the view keeps no item for it.
        delete item;
        return -1;
    }
    // Selected rows at or below the new one move down by one: with 2 and 5 selected, an insert at
    // 3 leaves 2 and 6. A row added at the end moves nothing, so the loop is skipped.
    if (at < m_items.Count()) {
        for (int32_t i = 0; i < m_selection.Count(); ++i) {
            int32_t& listed = m_selection.At(i);
            if (listed >= at)
                ++listed;
        }
    }
    m_items.InsertAt(item, at);
    return at;
}

bool ListView::DeleteItem(int32_t row)
{
    // The control goes first and may refuse, in which case the lists here stay untouched. After
    // that the selection, the items and the pending row are brought in line with the new
    // numbering.
    if (!m_handle || row < 0 || row >= m_items.Count())
        return false;
    if (!SendMessageW(m_handle, LVM_DELETEITEM, row, 0))
        return false;
    // A notification for the row may have removed it from the list already.
    int32_t at = m_selection.Find(row);
    if (at >= 0)
        m_selection.RemoveAt(at);
    // Rows below the deleted one move up: with 1, 4 and 6 selected, deleting 4 leaves 1 and 5.
    for (int32_t i = 0; i < m_selection.Count(); ++i) {
        int32_t& listed = m_selection.At(i);
        if (listed > row)
            --listed;
    }
    m_items.RemoveAt(row, true);
    // The pending row follows the same numbering. If it is the deleted row itself, nothing is
    // pending any more.
    if (m_pendingRow == row)
        m_pendingRow = -1;
    else if (m_pendingRow > row)
        --m_pendingRow;
    return true;
}

// Forgets the typed letters and gives up a pending row, taking away its highlight if the timer was
// still running. Changes to the selection call this first, so that a late timer does not select a
// row the user has moved away from. It looks up the row's item, so it must run before items are
// deleted.
void ListView::DropKeyState()
{
    if (m_keyTimer)
        m_keyTimer->ResetTick();
    m_typeAhead.Clear();
    if (m_pendingTimer && m_pendingTimer->IsRunning()) {
        m_pendingTimer->Stop();
        if (m_pendingRow >= 0)
            SetDropHighlight(m_pendingRow, false);
    }
    m_pendingRow = -1;
}

void ListView::DeleteAllItems(bool clearImages)
{
    DropKeyState();
    // While m_suppress is above zero, OnNotify ignores state changes, so clearing the control does
    // not report the selected rows as deselected. It is a counter, not a flag, so such sections
    // can nest. The selection list is emptied by hand below, and no selection event goes out.
    ++m_suppress;
    if (m_handle)
        SendMessageW(m_handle, LVM_DELETEALLITEMS, 0, 0);
    --m_suppress;
    // Going from the last item to the first keeps the indexes still to be visited valid.
    for (int32_t i = m_items.Count() - 1; i >= 0; --i)
        m_items.RemoveAt(i, true);
    m_items.Clear();
    m_selection.RemoveAll();
    if (clearImages) {
        if (m_normalImages)
            m_normalImages->RemoveAll();
        if (m_smallImages)
            m_smallImages->RemoveAll();
    }
}

void ListView::Reset()
{
    DropKeyState();
    if (m_handle) {
        ++m_suppress;
        SendMessageW(m_handle, LVM_DELETEALLITEMS, 0, 0);
        --m_suppress;
        // Column 0 is deleted until the control refuses, which is when none is left. The loop
        // therefore does not depend on m_columnCount, which is set to 0 further down even when
        // there is no window.
        while (SendMessageW(m_handle, LVM_DELETECOLUMN, 0, 0))
            --m_columnCount;
    }
    if (m_normalImages)
        m_normalImages->RemoveAll();
    if (m_smallImages)
        m_smallImages->RemoveAll();
    if (m_headerImages)
        m_headerImages->RemoveAll();
    m_columnCount = 0;
    for (int32_t i = m_items.Count() - 1; i >= 0; --i)
        m_items.RemoveAt(i, true);
    m_items.Clear();
    m_selection.RemoveAll();
    // With no sort column remembered, the next header click counts as a first click on its column.
    m_sortKey = 0;
}

// Null can mean two things: the row is out of range, or in virtual mode its slot has not been
// filled yet. Callers must test for it even when the row number is good.
ListViewItem* ListView::GetItem(int32_t row)
{
    if (row < 0 || row >= m_items.Count())
        return nullptr;
    return m_items.At(row);
}

int32_t ListView::IndexOfItem(const ListViewItem* item)
{
    if (!item)
        return -1;
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (m_items.At(i) == item)
            return i;
    return -1;
}

int32_t ListView::FindItemByData(const void* data)
{
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        ListViewItem* item = m_items.At(i);
        if (item && item->userData == data)
            return i;
    }
    return -1;
}

int32_t ListView::GetItems(DynPtrArray<ListViewItem>& out)
{
    // Ownership is switched off because the items still belong to the view. The caller gets plain
    // pointers, which last only until the rows are deleted, and must not delete them.
    out.SetOwns(false);
    out.Clear();
    for (int32_t i = 0; i < m_items.Count(); ++i)
        out.InsertAt(m_items.At(i), -1);
    return out.Count();
}

// Virtual rows are refused, as their texts are asked for when they are drawn and not stored in the
// control. For the first column the text also goes into the item, because SelectByTexts and
// GetSelectedTexts read it there and not from the control.
bool ListView::SetItemText(int32_t row, int32_t subItem, const char16_t* text)
{
    if (m_virtual || !m_handle)
        return false;
    LVITEMW item = {};
    item.iSubItem = subItem;
    item.pszText = const_cast<WCHAR*>(W(text ? text : u""));
    bool done = SendMessageW(m_handle, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    if (subItem == 0) {
        ListViewItem* own = GetItem(row);
        if (own)
            own->text = text ? text : u"";
    }
    return done;
}

bool ListView::SetItemTextF(int32_t row, int32_t subItem, const char16_t* format, ...)
{
    VokText text;
    va_list args;
    va_start(args, format);
    text.FormatV(format ? format : u"", args);
    va_end(args);
    // Longer results lose their end: a text of 40000 characters drops the last 7233 before it is
    // set.
    if (text.Length() > 32767)
        text.DropLast(text.Length() - 32767);
    return SetItemText(row, subItem, text.CStr());
}

bool ListView::SetItemInt(int32_t row, int32_t subItem, int32_t value)
{
    VokText text;
    text.SetInteger(value, false);
    return SetItemText(row, subItem, text.CStr());
}

bool ListView::SetItemLength(int32_t row, int32_t subItem, double length, bool imperial,
                             int32_t precision)
{
    VokText text;
    text.SetFeetInches(length, 0, precision, false, imperial, imperial);
    return SetItemText(row, subItem, text.CStr());
}

VokText ListView::GetItemText(int32_t row, int32_t subItem)
{
    VokText text;
    if (!m_handle)
        return text;
    // Room for 1023 characters and the closing null; a longer cell text comes back cut. The buffer
    // starts zeroed, so a failed call gives an empty text.
    WCHAR buffer[1024] = {};
    LVITEMW item = {};
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = 1024;
    SendMessageW(m_handle, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    text = reinterpret_cast<const char16_t*>(item.pszText ? item.pszText : buffer);
    return text;
}

int32_t ListView::GetItemImage(int32_t row)
{
    ListViewItem* item = GetItem(row);
    return item ? item->image : -1;
}

bool ListView::SetItemImage(int32_t row, int32_t image)
{
    ListViewItem* item = GetItem(row);
    if (!item || !m_handle)
        return false;
    item->image = image;
    // In virtual mode the control stores no image: a repaint makes it ask again, and OnGetDispInfo
    // answers from the item. Otherwise the control has its own copy, which must be changed by
    // message.
    if (m_virtual) {
        RedrawItemPart(row, LVIR_ICON);
        return true;
    }
    LVITEMW change = {};
    change.mask = LVIF_IMAGE;
    change.iItem = row;
    change.iImage = image;
    return SendMessageW(m_handle, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change)) != 0;
}

void ListView::SetTick(int32_t row, int32_t tick)
{
    ListViewItem* item = GetItem(row);
    if (!item)
        return;
    item->tick = tick;
    if (m_virtual) {
        RedrawItemPart(row, LVIR_BOUNDS);
        return;
    }
    // State images are numbered from 1, with 0 for none, hence the added one. Tick -1 gives 0 and
    // shows no box, tick 0 gives the first image and tick 1 the second, which the macro turns into
    // 0x2000.
    SetStateOf(row, INDEXTOSTATEIMAGEMASK(tick + 1), LVIS_STATEIMAGEMASK);
}

int32_t ListView::GetTick(int32_t row)
{
    ListViewItem* item = GetItem(row);
    return item ? item->tick : 0;
}

// Adds a row whose tick starts from the variable: non-zero is ticked, zero or a null pointer is
// unticked. The pointer is kept as the item's data, so FindItemByData finds the row again. The
// variable is read once here and not written.
int32_t ListView::AddTickItem(const char16_t* text, int32_t* variable)
{
    ListViewItem* item = new ListViewItem(this, VokText(text ? text : u""), -1, variable);
    int32_t row = InsertItem(item, -1);
    if (row >= 0)
        SetTick(row, variable && *variable != 0 ? 1 : 0);
    return row;
}

void ListView::SetDropHighlight(int32_t row, bool on)
{
    ListViewItem* item = GetItem(row);
    if (!item)
        return;
    // The flag lives on the item in both modes: IsDropHighlighted reads it, and in virtual mode
    // OnGetDispInfo passes it on to the control, so there a redraw takes the place of a state
    // message.
    item->dropHighlight = on ? 1 : 0;
    if (m_virtual)
        RedrawItem(row);
    else
        SetStateOf(row, on ? LVIS_DROPHILITED : 0, LVIS_DROPHILITED);
}

bool ListView::IsDropHighlighted(int32_t row)
{
    ListViewItem* item = GetItem(row);
    return item && item->dropHighlight != 0;
}

// Changes just the bits named in mask. It does not touch m_selection: the control answers a real
// change with a notification, and OnNotify updates the list from that. Code that raises m_suppress
// around this call therefore has to keep the list right itself.
void ListView::SetStateOf(int32_t row, uint32_t state, uint32_t mask)
{
    if (!m_handle)
        return;
    LVITEMW item = {};
    item.stateMask = mask;
    item.state = state;
    SendMessageW(m_handle, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

void ListView::RedrawItem(int32_t row)
{
    RedrawItemPart(row, LVIR_ICON);
}

void ListView::RedrawItemPart(int32_t row, int32_t code)
{
    if (!m_handle || !GetItem(row))
        return;
    // A virtual row repaints just the part asked for; in normal mode the whole row is redrawn,
    // whatever the code.
    if (m_virtual) {
        RECT r = GetItemRect(row, code);
        InvalidateRect(m_handle, &r, TRUE);
    } else {
        SendMessageW(m_handle, LVM_REDRAWITEMS, row, row);
    }
}

void ListView::RedrawItems(int32_t first, int32_t last)
{
    if (m_handle)
        SendMessageW(m_handle, LVM_REDRAWITEMS, first, last);
}

RECT ListView::GetItemRect(int32_t row, int32_t code)
{
    // The control expects the wanted part in the left field and overwrites it with the result.
    RECT r = { code, 0, 0, 0 };
    if (!m_handle || !SendMessageW(m_handle, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r)))
        return RECT{ 0, 0, 0, 0 };
    return r;
}

RECT ListView::GetSubItemRect(int32_t row, int32_t subItem, int32_t code)
{
    // On the way in, left holds the wanted part and top the column; on the way out they are
    // coordinates.
    RECT r = { code, subItem, 0, 0 };
    if (!m_handle ||
        !SendMessageW(m_handle, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&r)))
        return RECT{ 0, 0, 0, 0 };
    // For the first column the control returns the bounds of the whole row. With columns of 100
    // and 200 starting at 0 it says 0 to 300, and this cuts it to 0 to 100.
    if (subItem == 0 && code == LVIR_BOUNDS)
        r.right = r.left + GetColumnWidth(0);
    return r;
}

int32_t ListView::HitTest(POINT point, uint32_t flags, int32_t* subItem)
{
    if (!m_handle)
        return -1;
    LVHITTESTINFO info = {};
    info.pt = point;
    SendMessageW(m_handle, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
    // A caller that passes no subItem wants hits on the first column, so the text or icon of
    // another column counts as a miss. A caller that passes one gets the row for any column and
    // can tell from the number where the point was.
    if (!subItem && info.iSubItem > 0 && (info.flags & (LVHT_ONITEMLABEL | LVHT_ONITEMICON)))
        info.flags = LVHT_NOWHERE;
    if (subItem)
        *subItem = info.iSubItem;
    if (info.iItem >= 0 && (info.flags & flags))
        return info.iItem;
    return -1;
}

int32_t ListView::GetTopIndex()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, LVM_GETTOPINDEX, 0, 0)) : 0;
}

uint32_t ListView::GetItemState(int32_t row, uint32_t mask)
{
    return m_handle
               ? static_cast<uint32_t>(SendMessageW(m_handle, LVM_GETITEMSTATE, row, mask))
               : 0;
}

bool ListView::EnsureVisible(int32_t row, bool partial)
{
    if (!m_handle)
        return false;
    int32_t arrange = m_autoArrange;
    // m_autoArrange reads 0 for whatever runs while the control scrolls. The saved value is put
    // back afterwards, whether or not the scroll succeeded.
    m_autoArrange = 0;
    bool done = SendMessageW(m_handle, LVM_ENSUREVISIBLE, row, partial ? TRUE : FALSE) != 0;
    m_autoArrange = arrange;
    return done;
}

POINT ListView::GetOrigin()
{
    POINT p = { 0, 0 };
    if (m_handle)
        SendMessageW(m_handle, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&p));
    return p;
}

POINT ListView::GetItemPosition(int32_t row)
{
    POINT p = { 0, 0 };
    if (m_handle)
        SendMessageW(m_handle, LVM_GETITEMPOSITION, row, reinterpret_cast<LPARAM>(&p));
    return p;
}

// --- Virtual mode ---

void ListView::EnableVirtualMode()
{
    m_virtual = 1;
    if (m_handle) {
        // The control cannot sort rows whose data it does not hold, so the sort styles are taken
        // off.
        RemoveStyle(LVS_SORTASCENDING | LVS_SORTDESCENDING);
        // With this mask the control keeps neither the tick image nor the drop highlight, but asks
        // for them when it draws. OnGetDispInfo answers from the item, so SetTick and
        // SetDropHighlight need only store the value and redraw.
        SendMessageW(m_handle, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK | LVIS_DROPHILITED, 0);
    }
    m_keyOptions |= KeyTypeAhead;
}

int32_t ListView::AddVirtualRows(int32_t n)
{
    if (!m_virtual || n <= 0)
        return 0;
    // The new slots are null until PutVirtualItem fills them. They are added before the control
    // learns the new count, since it may ask about the new rows at once. LVSICF_NOSCROLL keeps the
    // scroll position where it was.
    m_items.AppendSlots(n, nullptr);
    if (m_handle)
        SendMessageW(m_handle, LVM_SETITEMCOUNT, m_items.Count(), LVSICF_NOSCROLL);
    return n;
}

int32_t ListView::InsertVirtualRow(int32_t index)
{
    if (!m_virtual)
        return 0;
    // An index outside the list means the end. The result is the number of rows added, 1 or 0, and
    // not the row's index.
    if (index < 0 || index > m_items.Count())
        index = m_items.Count();
    m_items.InsertAt(nullptr, index);
    if (m_handle)
        SendMessageW(m_handle, LVM_SETITEMCOUNT, m_items.Count(), LVSICF_NOSCROLL);
    return 1;
}

int32_t ListView::PutVirtualItem(ListViewItem* item, int32_t index)
{
    if (!m_virtual)
        return InsertItem(item, index);
    if (index < 0) {
        // The first empty slot, looking from both ends.
        for (int32_t lo = 0, hi = m_items.Count() - 1; lo <= hi; ++lo, --hi) {
            if (!m_items.At(lo)) {
                index = lo;
                break;
            }
            // There is no break here because a later pass may still find a lower slot. With the
            // slots full, full, empty, empty, the passes give 3 and then 2. Either way the lowest
            // empty slot is the one chosen.
            if (!m_items.At(hi))
                index = hi;
        }
    }
    // Reached when no slot is empty or the index is past the end: rows must be made beforehand
    // with AddVirtualRows or InsertVirtualRow. The item is deleted, as in InsertItem.
    if (index < 0 || index >= m_items.Count()) {
        delete item;
        return -1;
    }
    ListViewItem*& slot = m_items.At(index);
    // Storing the item a slot already holds must not delete it. A different item replaces and
    // frees the old one, and a null item empties the slot.
    if (slot != item) {
        delete slot;
        slot = item;
    }
    return index;
}

// --- Selection list ---

bool ListView::AddToSelection(int32_t row)
{
    DropKeyState();
    // A negative row stands for all rows, which is how a virtual list reports a change to all its
    // items at once. The list is then rebuilt in row order.
    if (row < 0) {
        m_selection.RemoveAll();
        for (int32_t i = 0; i < m_items.Count(); ++i)
            m_selection.InsertAt(i, -1);
        return true;
    }
    // A row is listed once. The false result tells OnNotify that nothing changed, so no second
    // event is sent for it.
    if (m_selection.Find(row) >= 0)
        return false;
    m_selection.InsertAt(row, -1);
    return true;
}

// Counterpart of AddToSelection, with a negative row again meaning all rows. The result says
// whether the list changed, which OnNotify uses to decide whether to send an event.
bool ListView::RemoveFromSelection(int32_t row)
{
    DropKeyState();
    if (row < 0) {
        bool had = m_selection.Count() > 0;
        m_selection.RemoveAll();
        return had;
    }
    int32_t at = m_selection.Find(row);
    if (at < 0)
        return false;
    m_selection.RemoveAt(at);
    return true;
}

int32_t ListView::GetSelectedIndex(int32_t n)
{
    if (n < 0 || n >= m_selection.Count())
        return -1;
    return m_selection.At(n);
}

ListViewItem* ListView::GetSelectedItem(int32_t n)
{
    return GetItem(GetSelectedIndex(n));
}

int32_t ListView::GetSelectedRows(DynArray<int32_t>& rows, bool sorted)
{
    rows.RemoveAll();
    for (int32_t i = 0; i < m_selection.Count(); ++i) {
        int32_t row = m_selection.At(i);
        int32_t at = rows.Count();
        // Finds the place among the rows already copied. A selection made in the order 7, 2, 5
        // comes out as 2, 5, 7 when sorted and as 7, 2, 5 otherwise. m_selection itself keeps its
        // order.
        if (sorted)
            for (at = 0; at < rows.Count() && rows.At(at) < row; ++at) {
            }
        rows.InsertAt(row, at);
    }
    return rows.Count();
}

int32_t ListView::GetSelectedTexts(DynArray<VokText>& texts)
{
    texts.RemoveAll();
    for (int32_t i = 0; i < m_selection.Count(); ++i) {
        ListViewItem* item = GetItem(m_selection.At(i));
        // A row without an item gives an empty text, so the texts stay in step with the order of
        // the selected rows.
        texts.InsertAt(item ? item->text : VokText(), -1);
    }
    return texts.Count();
}

bool ListView::IsSelected(int32_t row)
{
    return row >= 0 && m_selection.Find(row) >= 0;
}

// Adds a row to the selection, or selects all rows for a negative row, and moves the focus. For
// one row the list here is updated by the notification that follows, not by this method. Returns 0
// when there is no window, the row is past the end, or all rows are asked for in a
// single-selection or empty view.
int32_t ListView::Select(int32_t row, bool ensureVisible)
{
    if (!m_handle)
        return 0;
    bool single = (m_style & LVS_SINGLESEL) != 0;
    int32_t count = m_items.Count();
    if ((row < 0 && single) || row >= count)
        return 0;
    int32_t focus = row;
    if (row < 0) {
        if (count == 0)
            return 0;
        // Clears the old selection before notifications are held back, so those rows are still
        // reported as deselected. The rows selected next are entered by hand in row order, and no
        // event is sent for them. The focus goes to the last row.
        SelectOnly(-1, false);
        ++m_suppress;
        m_selection.RemoveAll();
        for (int32_t i = 0; i < count; ++i) {
            m_selection.InsertAt(i, -1);
            SetStateOf(i, LVIS_SELECTED, LVIS_SELECTED);
        }
        --m_suppress;
        focus = count - 1;
    } else {
        // In a single-selection view the old row is cleared first, so its removal from the list is
        // handled before the new row is added.
        if (single && m_selection.Count() > 0 && m_selection.At(0) != row)
            SetStateOf(m_selection.At(0), 0, LVIS_SELECTED | LVIS_FOCUSED);
        SetStateOf(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    SetStateOf(focus, LVIS_FOCUSED, LVIS_FOCUSED);
    if (ensureVisible)
        EnsureVisible(focus, true);
    return 1;
}

int32_t ListView::SelectOnly(int32_t row, bool ensureVisible)
{
    DropKeyState();
    BeginWaitCursor(this);
    // Works on a copy, because each Deselect can shorten m_selection through the notification it
    // causes. Looping over the list itself would skip rows.
    DynArray<int32_t> listed(m_selection);
    for (int32_t i = 0; i < listed.Count(); ++i)
        Deselect(listed.At(i));
    EndWaitCursor(this);
    if (row >= 0)
        return Select(row, ensureVisible);
    return 1;
}

// Clears selection and focus together. The row leaves m_selection when the control's notification
// arrives, so while m_suppress is raised the list would keep it.
void ListView::Deselect(int32_t row)
{
    DropKeyState();
    SetStateOf(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

int32_t ListView::SelectByTexts(DynArray<VokText>& texts, bool firstWhenNone)
{
    SelectOnly(-1, false);
    int32_t selected = 0;
    for (int32_t row = 0; row < m_items.Count(); ++row) {
        ListViewItem* item = m_items.At(row);
        if (!item)
            continue;
        for (int32_t t = 0; t < texts.Count(); ++t) {
            const VokText& wanted = texts.At(t);
            // The lengths are compared first, so memcmp stays within both texts. The match is
            // exact, including upper and lower case.
            if (item->text.Length() == wanted.Length() &&
                memcmp(item->text.CStr(), wanted.CStr(),
                       sizeof(char16_t) * static_cast<size_t>(wanted.Length())) == 0) {
                // The inner loop stops at the first match, so a text listed twice does not count a
                // row twice. In a single-selection view each match replaces the one before: the
                // last matching row stays selected, while the result counts every match.
                if (Select(row, false))
                    ++selected;
                break;
            }
        }
    }
    // The fallback row counts in the result too, so a caller cannot tell from 1 alone whether a
    // text was found.
    if (m_selection.Count() == 0 && firstWhenNone && m_items.Count() > 0 && Select(0, false))
        ++selected;
    if (m_selection.Count() > 0)
        EnsureVisible(m_selection.At(0), true);
    return selected;
}

int32_t ListView::InvertSelection()
{
    if (!m_handle || (m_style & LVS_SINGLESEL))
        return 0;
    // The list is emptied and rebuilt by hand while notifications are held back, so the old state
    // has to be read from the control. With four rows and 1 and 2 selected, the result is 0 and 3,
    // with the focus on 3. No selection event is sent, and the result is 0 if nothing is selected
    // afterwards.
    DropKeyState();
    m_selection.RemoveAll();
    ++m_suppress;
    int32_t last = -1;
    for (int32_t row = 0; row < m_items.Count(); ++row) {
        if (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) {
            SetStateOf(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
        } else {
            SetStateOf(row, LVIS_SELECTED, LVIS_SELECTED);
            m_selection.InsertAt(row, -1);
            last = row;
        }
    }
    if (last >= 0)
        SetStateOf(last, LVIS_FOCUSED, LVIS_FOCUSED);
    --m_suppress;
    return m_selection.Count() > 0 ? 1 : 0;
}

bool ListView::AddSelectionHandler(const EvtHandler& handler)
{
    return AddHandler(handler, VokEvtSelectionChanged, -1, 0);
}

bool ListView::RemoveSelectionHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, VokEvtSelectionChanged, -1, 0);
}

bool ListView::AddActivateHandler(const EvtHandler& handler)
{
    return AddHandler(handler, VokEvtRowActivated, -1, 0);
}

bool ListView::RemoveActivateHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, VokEvtRowActivated, -1, 0);
}

// The event carries the control id and, after a change to one row, that row's item. After a range
// or an unfilled row the item is 0, so handlers should read the selection list for the full
// picture.
void ListView::FireSelectionChanged(LPARAM item)
{
    WinMessage event = { m_handle, item, static_cast<WPARAM>(m_controlId),
                         VokEvtSelectionChanged };
    DispatchEvent(event);
}

void ListView::OnFocusDefault()
{
    // An existing selection is left alone, and an empty view has no row to choose. With
    // KeyFocusPending set, the first row is merely marked as pending instead of being selected at
    // once.
    if (!m_autoSelectFirst || m_selection.Count() > 0 || m_items.Count() == 0)
        return;
    if (m_keyOptions & KeyFocusPending)
        SetPendingRow(0);
    else
        Select(0, false);
}

// --- Notifications ---

LRESULT ListView::OnNotify(const WinMessage& message)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
    // Notifications from other windows, such as the list's own header, are not handled here.
    if (!header || !m_handle || header->hwndFrom != m_handle ||
        static_cast<int32_t>(header->idFrom) != m_controlId)
        return 0;
    switch (header->code) {
    case LVN_ITEMCHANGED: {
        const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
        if (!(change->uChanged & LVIF_STATE) || m_suppress)
            return 1;
        // Focus, tick and highlight changes arrive here as well. Comparing the old and new
        // selected bit filters them out. The list is updated before the row method and the event,
        // so both see the new selection.
        bool was = (change->uOldState & LVIS_SELECTED) != 0;
        bool is = (change->uNewState & LVIS_SELECTED) != 0;
        bool changed = false;
        if (was && !is && RemoveFromSelection(change->iItem)) {
            OnRowDeselected(change);
            changed = true;
        } else if (!was && is && AddToSelection(change->iItem)) {
            OnRowSelected(change);
            changed = true;
        }
        if (changed)
            FireSelectionChanged(reinterpret_cast<LPARAM>(GetItem(change->iItem)));
        return 1;
    }
    // A virtual list can report a whole range, such as a Shift+click, in one message. It is
    // unpacked into rows, but one event is sent for the range. If rows 3 to 6 become selected and
    // 4 already was, rows 3, 5 and 6 are added. Just the header and row number are filled in for
    // the row methods.
    case LVN_ODSTATECHANGED: {
        const NMLVODSTATECHANGE* change = reinterpret_cast<const NMLVODSTATECHANGE*>(header);
        if (!m_virtual || m_suppress || change->iTo < change->iFrom)
            return 0;
        LRESULT result = 0;
        bool changed = false;
        NMLISTVIEW row = {};
        row.hdr = *header;
        for (int32_t i = change->iFrom; i <= change->iTo; ++i) {
            row.iItem = i;
            if (change->uOldState & LVIS_SELECTED) {
                if (change->uNewState == 0 && RemoveFromSelection(i)) {
                    result = OnRowDeselected(&row);
                    changed = true;
                }
            } else if (change->uNewState != 0 && AddToSelection(i)) {
                result = OnRowSelected(&row);
                changed = true;
            }
        }
        if (changed)
            FireSelectionChanged(0);
        return result;
    }
    case LVN_ITEMACTIVATE: {
        // Done before the selection is read below, as the row sent with the event depends on it.
        // The event names a row only when exactly one is selected and has -1 otherwise. OnActivate
        // runs if no handler took the event.
        FlushPendingSelect(false);
        LPARAM row = m_selection.Count() == 1 ? m_selection.At(0) : -1;
        WinMessage event = { m_handle, row, static_cast<WPARAM>(m_controlId),
                             VokEvtRowActivated };
        if (!DispatchEvent(event))
            OnActivate();
        return 1;
    }
    case LVN_KEYDOWN:
        return OnKeyDown(reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey);
    case LVN_COLUMNCLICK: {
        if (IsColumnSortOff())
            return 1;
        int32_t column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
        // The key is the column number plus one, so that column 0 can have a sign too, and 0 means
        // unsorted. Clicks on column 2 give 3, then -3, then 3 again, and the sign is the flag
        // passed to Sort. A click on another column starts again with a positive key.
        if (m_sortKey == column + 1 || m_sortKey == -(column + 1))
            m_sortKey = -m_sortKey;
        else
            m_sortKey = column + 1;
        Sort(column, m_sortKey < 0, false);
        return 1;
    }
    case LVN_BEGINDRAG:
        return HandleBeginDrag(reinterpret_cast<const NMLISTVIEW*>(header), 1);
    case LVN_BEGINRDRAG:
        return HandleBeginDrag(reinterpret_cast<const NMLISTVIEW*>(header), 2);
    case LVN_ENDLABELEDITW: {
        const NMLVDISPINFOW* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
        ListViewItem* item = GetItem(info->item.iItem);
        // The text is null when the user cancelled the edit. Returning 0 makes the control keep
        // the old label, and 1 makes it take the new one, so the item's text is changed only in
        // that case.
        if (!item || !info->item.pszText)
            return 0;
        const char16_t* text = reinterpret_cast<const char16_t*>(info->item.pszText);
        if (RejectLabelEdit(item, text))
            return 0;
        item->text = text;
        return 1;
    }
    case LVN_GETDISPINFOW:
        if (!m_virtual)
            return 0;
        return OnGetDispInfo(reinterpret_cast<NMLVDISPINFOW*>(message.lParam));
    default:
        return 0;
    }
}

LRESULT ListView::OnGetDispInfo(NMLVDISPINFOW* info)
{
    LVITEMW& row = info->item;
    ListViewItem* item = GetItem(row.iItem);
    if (row.mask & LVIF_STATE) {
        if (item) {
            // Just the bits from the callback mask are replaced; the rest of the state is the
            // control's own. A tick of -1 leaves the state image at 0, so no box is drawn.
            row.state &= ~(LVIS_STATEIMAGEMASK | LVIS_DROPHILITED);
            if (item->tick >= 0)
                row.state |= INDEXTOSTATEIMAGEMASK(item->tick + 1);
            if (item->dropHighlight)
                row.state |= LVIS_DROPHILITED;
        }
    }
    if ((row.mask & LVIF_TEXT) && row.pszText && row.cchTextMax > 0) {
        VokText text = GetItemText(row.iItem, row.iSubItem);
        // The item remembers the first column's text as it is drawn, which is what gives
        // SelectByTexts and GetSelectedTexts something to read for virtual rows.
        if (row.iSubItem == 0 && item)
            item->text = text;
        if (text.Length() + 1 < row.cchTextMax)
            memcpy(row.pszText, text.CStr(), (text.Length() + 1) * sizeof(WCHAR));
        else
            row.pszText[0] = 0;
    }
    if ((row.mask & LVIF_IMAGE) && item)
        row.iImage = item->image;
    return 1;
}

// --- View and styles ---

int32_t ListView::GetViewStyle()
{
    // Read afresh because the style can change without passing through this class. Without a
    // window the last known value is used.
    if (m_handle)
        m_style = static_cast<uint32_t>(GetWindowLongW(m_handle, GWL_STYLE));
    return static_cast<int32_t>(m_style & LVS_TYPEMASK);
}

int32_t ListView::GetViewMode()
{
    switch (GetViewStyle()) {
    case LVS_SMALLICON:
        return 1;
    case LVS_LIST:
        return 2;
    case LVS_REPORT:
        return 3;
    default:
        return 0;
    }
}

bool ListView::SetViewMode(int32_t mode)
{
    // The order matches the numbers GetViewMode returns: 0 icons, 1 small icons, 2 list, 3 report.
    // A mode outside that range gives icons.
    static const uint32_t styles[] = { LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT };
    return SetViewStyle(mode >= 0 && mode <= 3 ? styles[mode] : LVS_ICON);
}

bool ListView::SetViewStyle(uint32_t typeBits)
{
    if (!m_handle)
        return false;
    uint32_t old = GetStyle();
    // Only the view type bits are taken from the argument, so a caller cannot change other styles
    // by accident. The result is false when the view already has that type.
    uint32_t style = (old & ~LVS_TYPEMASK) | (typeBits & LVS_TYPEMASK);
    if (style == old)
        return false;
    SetStyle(style);
    if (m_autoArrange)
        SendMessageW(m_handle, LVM_ARRANGE, LVA_DEFAULT, 0);
    return true;
}

bool ListView::SetAutoArrange(bool on, bool arrangeNow)
{
    bool previous = m_autoArrange != 0;
    if (!m_handle)
        return previous;
    if (on)
        AddStyle(LVS_AUTOARRANGE);
    else
        RemoveStyle(LVS_AUTOARRANGE);
    // The field mirrors the window style and must change with it, since SetViewStyle and
    // IsAutoArranged look at the field. The result is the earlier setting, so a caller can restore
    // it.
    m_autoArrange = on ? 1 : 0;
    if (on && arrangeNow)
        SendMessageW(m_handle, LVM_ARRANGE, LVA_DEFAULT, 0);
    return previous;
}

void ListView::Arrange()
{
    if (m_handle)
        SendMessageW(m_handle, LVM_ARRANGE, LVA_DEFAULT, 0);
}

void ListView::SnapToGrid()
{
    if (m_handle)
        SendMessageW(m_handle, LVM_ARRANGE, LVA_SNAPTOGRID, 0);
}

void ListView::SetIconSpacing(SIZE size)
{
    if (m_handle)
        SendMessageW(m_handle, LVM_SETICONSPACING, 0, MAKELPARAM(size.cx, size.cy));
}

void ListView::SetGridLines(bool on)
{
    // The first argument is a mask, so just the grid line bit changes and the other extended
    // styles remain.
    if (m_handle)
        SendMessageW(m_handle, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES,
                     on ? LVS_EX_GRIDLINES : 0);
}

bool ListView::HasGridLines()
{
    return m_handle &&
           (SendMessageW(m_handle, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_GRIDLINES);
}

void ListView::SetFullRowSelect(bool on)
{
    if (m_handle)
        SendMessageW(m_handle, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                     on ? LVS_EX_FULLROWSELECT : 0);
}

bool ListView::HasFullRowSelect()
{
    return m_handle &&
           (SendMessageW(m_handle, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
}

void ListView::SetTextColour(COLORREF colour)
{
    if (m_handle)
        SendMessageW(m_handle, LVM_SETTEXTCOLOR, 0, colour);
}

void ListView::SetBackgroundColour(COLORREF colour, bool repaint)
{
    if (!m_handle)
        return;
    SendMessageW(m_handle, LVM_SETBKCOLOR, 0, colour);
    // The text has a background colour of its own. If it were left out, the old colour would show
    // as boxes behind the labels.
    SendMessageW(m_handle, LVM_SETTEXTBKCOLOR, 0, colour);
    if (repaint)
        Invalidate(nullptr, true);
}

void ListView::SetAlternateRows(bool on)
{
    int32_t value = on ? 1 : 0;
    if (value == m_alternateRows)
        return;
    m_alternateRows = value;
    Invalidate(nullptr, true);
}

bool ListView::IsAutoArranged()
{
    int32_t view = GetViewStyle();
    // In list and report view the control places the rows itself, whatever the setting says.
    return m_autoArrange || view == LVS_LIST || view == LVS_REPORT;
}

// --- Image lists ---

void ListView::ReplaceImageList(ImageList*& slot, int32_t& owns, ImageList* list, bool owned,
                                int32_t which)
{
    // An owned list is taken out of the control before it is deleted, so the control does not draw
    // from a dead handle. Setting the same list again does not delete it and just updates the
    // ownership.
    if (slot && owns && slot != list) {
        if (m_handle)
            SendMessageW(m_handle, LVM_SETIMAGELIST, which, 0);
        delete slot;
    }
    slot = list;
    owns = list && owned ? 1 : 0;
    // A null list is sent too. Without LVS_SHAREIMAGELISTS the control destroys the lists it still
    // holds when it is destroyed, so a list deleted elsewhere has to be taken out first.
    if (m_handle)
        SendMessageW(m_handle, LVM_SETIMAGELIST, which,
                     reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
}

void ListView::SetNormalImageList(ImageList* list, bool owned)
{
    ReplaceImageList(m_normalImages, m_ownsNormal, list, owned, LVSIL_NORMAL);
}

void ListView::SetSmallImageList(ImageList* list, bool owned)
{
    ReplaceImageList(m_smallImages, m_ownsSmall, list, owned, LVSIL_SMALL);
}

void ListView::SetStateImageList(ImageList* list, bool owned)
{
    ReplaceImageList(m_stateImages, m_ownsState, list, owned, LVSIL_STATE);
}

void ListView::SetHeaderImageList(ImageList* list, bool owned)
{
    // Follows the same ownership rule as ReplaceImageList, but the list belongs to the header
    // window, which is asked for on each call. A view without a header still stores the list and
    // its ownership.
    HWND header = m_handle ? reinterpret_cast<HWND>(SendMessageW(m_handle, LVM_GETHEADER, 0, 0))
                           : nullptr;
    if (m_headerImages && m_ownsHeader && m_headerImages != list) {
        if (header)
            SendMessageW(header, HDM_SETIMAGELIST, 0, 0);
        delete m_headerImages;
    }
    m_headerImages = list;
    m_ownsHeader = list && owned ? 1 : 0;
    if (header)
        SendMessageW(header, HDM_SETIMAGELIST, 0,
                     reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
}

ImageList* ListView::GetCurrentImageList()
{
    return GetViewStyle() == LVS_ICON ? m_normalImages : m_smallImages;
}

int32_t ListView::AddIcon(wIcon* icon, bool deleteIcon)
{
    if (!icon)
        return -1;
    // An item has one image number for both lists, so icons are added to both in step. If the
    // lists held different numbers of images, the same number would show different pictures in the
    // two views.
    int32_t smallIndex = m_smallImages ? m_smallImages->AddIcon(icon, false) : -1;
    int32_t normal = m_normalImages ? m_normalImages->AddIcon(icon, false) : -1;
    if (deleteIcon)
        delete icon;
    return m_normalImages ? normal : smallIndex;
}

int32_t ListView::AddBitmap(wBitmap* picture, bool deletePicture, RGBColour mask)
{
    return ReplaceBitmap(-1, picture, deletePicture, mask);
}

// index < 0 adds; else replaces the image at index in both lists.
int32_t ListView::ReplaceBitmap(int32_t index, wBitmap* picture, bool deletePicture,
                                RGBColour mask)
{
    if (!picture)
        return -1;
    // A mask is made only if each list present can hold one; when one of two cannot, neither gets
    // a mask. The lists receive copies, so the caller's picture can be deleted or kept.
    bool masked = (!m_normalImages || m_normalImages->HasMask()) &&
                  (!m_smallImages || m_smallImages->HasMask());
    int32_t smallIndex = -1;
    int32_t normal = -1;
    if (m_smallImages) {
        SIZE cell = m_smallImages->CellSize();
        wBitmap* copy = masked || index < 0 ? picture->Copy(&cell) : picture->Copy();
        wBitmap* copyMask = masked && copy ? copy->CreateMask(mask) : nullptr;
        if (index < 0)
            smallIndex = m_smallImages->AddImage(copy, copyMask, true, ImageSilver);
        else
            smallIndex = m_smallImages->Replace(index, copy, copyMask, true, ImageSilver) ? index : -1;
    }
    if (m_normalImages) {
        wBitmap* copy = picture->Copy();
        wBitmap* copyMask = masked && copy ? copy->CreateMask(mask) : nullptr;
        if (index < 0)
            normal = m_normalImages->AddImage(copy, copyMask, true, ImageSilver);
        else
            normal =
                m_normalImages->Replace(index, copy, copyMask, true, ImageSilver) ? index : -1;
    }
    if (deletePicture)
        delete picture;
    return m_normalImages ? normal : smallIndex;
}

HeaderControl* ListView::GetHeader()
{
    HWND header = m_handle ? reinterpret_cast<HWND>(SendMessageW(m_handle, LVM_GETHEADER, 0, 0))
                           : nullptr;
    // The wrapper is made on first use and follows the control's header window from then on: it is
    // attached anew when the window has changed and deleted when there is none. The hint is
    // detached before the wrapper loses its handle and attached after it has the new one. The view
    // owns the wrapper, so callers must not delete it.
    if (header && !m_header) {
        m_header = new HeaderControl(this, -1);
        m_header->Attach(header);
        m_hint->AttachTo(m_header);
    } else if (header && m_header->Handle() != header) {
        m_hint->DetachFrom(m_header);
        m_header->DetachHandle();
        m_header->Attach(header);
        m_hint->AttachTo(m_header);
    } else if (!header && m_header) {
        m_hint->DetachFrom(m_header);
        m_header->DetachHandle();
        delete m_header;
        m_header = nullptr;
    }
    return m_header;
}

// --- Context menu ---

LRESULT ListView::OnContextMenuMessage(const WinMessage& message)
{
    // The words are read as signed, so a call from the keyboard, where both are 0xFFFF, becomes
    // -1, -1. ShowContextMenu looks for exactly that pair.
    POINT p = { static_cast<int16_t>(LOWORD(message.lParam)),
                static_cast<int16_t>(HIWORD(message.lParam)) };
    ShowContextMenu(p);
    return 1;
}

namespace {

// The menu's items as a Win32 pop-up; separators at either end are left out.
HMENU BuildPopup(Menu* menu)
{
    HMENU popup = CreatePopupMenu();
    int32_t last = menu->GetPartCount() - 1;
    // Separators at the end are cut off by lowering last, and those at the start are skipped while
    // any is still false. Separators between two items are kept as they are.
    while (last >= 0 && dynamic_cast<MenuBarSeparator*>(menu->GetPart(last)))
        --last;
    bool any = false;
    for (int32_t i = 0; i <= last; ++i) {
        MenuBarPart* part = menu->GetPart(i);
        if (dynamic_cast<MenuBarSeparator*>(part)) {
            if (any)
                AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        VokText label = part->GetLabel();
        uint32_t flags = MF_STRING | (part->IsEnabled() ? 0 : MF_GRAYED) |
                         (part->Checked() ? MF_CHECKED : 0);
        // The pop-up built for a submenu belongs to the outer one once it is appended, so
        // destroying the outer menu frees the whole tree.
        if (part->SubMenu())
            AppendMenuW(popup, flags | MF_POPUP,
                        reinterpret_cast<UINT_PTR>(BuildPopup(part->SubMenu())),
                        W(label.CStr()));
        else
            AppendMenuW(popup, flags, static_cast<UINT_PTR>(part->CommandId()),
                        W(label.CStr()));
        any = true;
    }
    return popup;
}

} // namespace

int32_t ListView::ShowContextMenu(POINT screenPoint)
{
    if (!m_handle)
        return 0;
    if (screenPoint.x == -1 && screenPoint.y == -1) {
        if (m_selection.Count() == 0) {
            screenPoint = GetCursorPosition();
        } else {
            // From the keyboard the menu opens at the middle of the first selected row, which is
            // scrolled into view first. A row partly off the left or top edge is held at 0: from
            // -40 to 20 the middle is -10, so 0 is used. With nothing selected the cursor's place
            // is taken.
            int32_t row = m_selection.At(0);
            EnsureVisible(row, true);
            RECT r = GetItemRect(row, LVIR_SELECTBOUNDS);
            POINT centre = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
            if (centre.x < 0)
                centre.x = 0;
            if (centre.y < 0)
                centre.y = 0;
            screenPoint = ClientToScreen(centre);
        }
    }
    POINT client = ScreenToClient(screenPoint);
    int32_t subItem = 0;
    // The column is asked for only when whole rows are selectable. Without that, HitTest treats
    // another column's text as a miss, and the background menu is shown.
    int32_t row = HitTest(client, LVHT_ONITEM, HasFullRowSelect() ? &subItem : nullptr);
    // An unselected row under the point is selected before its menu is filled, so the menu is
    // built for a selection that contains it. A row already selected leaves a multiple selection
    // as it is.
    if (row >= 0 && !IsSelected(row))
        Select(row, false);

    Menu* menu = new Menu(nullptr);
    int32_t count = 0;
    if (row < 0) {
        count += FillBackgroundMenu(menu);
    } else {
        // With full row selection the rows leave little empty space to click, so a click right of
        // the first column offers the background menu as a submenu above the row's own commands.
        // The new menu goes to the outer one when it has entries and is deleted here when it has
        // none.
        if (subItem > 0) {
            Menu* background = new Menu(nullptr);
            if (FillBackgroundMenu(background) > 0 && background->GetPartCount() > 0) {
                TextHolder* texts = TextHolder::Instance();
                VokText caption = texts && texts->IsLoaded() ? VokText(UiText(1927)) : VokText();
                if (caption.IsEmpty())
                    caption = u"Background";
                menu->AddSubMenu(background, caption.CStr(), -1);
                menu->AddSeparator();
                ++count;
            } else {
                delete background;
            }
        }
        count += FillItemMenu(menu);
    }
    int32_t chosen = 0;
    // Nothing is shown for an empty menu. Otherwise TPM_RETURNCMD makes the call return the chosen
    // command, or 0 if the user closed the menu, instead of posting it.
    if (count > 0 && menu->GetPartCount() > 0) {
        HMENU popup = BuildPopup(menu);
        chosen = TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint.x,
                                  screenPoint.y, m_handle, nullptr);
        DestroyMenu(popup);
    }
    delete menu;
    // The command is sent after both menus are gone, as just its number is needed. A high word of
    // 0 marks it as coming from a menu. The method's own result says whether there was a menu to
    // show, not whether something was chosen.
    if (chosen > 0)
        SendMessageW(m_handle, WM_COMMAND, static_cast<WPARAM>(chosen & 0xFFFF), 0);
    return count > 0 ? 1 : 0;
}
