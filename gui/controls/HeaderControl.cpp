/*
 * Drives a Windows header control through HDM_ messages sent to m_handle. The sends are
 * synchronous, so the item structures can live on the stack for the length of one call. The width,
 * image and alignment accessors go through ReadHeaderItem and WriteHeaderItem, which turn a
 * missing window and a refused message into the same failure result. The sign of the control id
 * decides at construction whether a window is created here or an existing one is wrapped, and the
 * destructor follows that same choice.
 */
#include "gui/controls/HeaderControl.h"

#include <commctrl.h>

#include "gui/draw/ImageList.h"

HeaderControl::HeaderControl(Window* owner, int32_t controlId)
    : Control(owner, nullptr, WS_CHILD | WS_VISIBLE | HDS_HORZ, controlId, 0, 0),
      m_wrapsOnly(controlId < 0 ? 1 : 0)
{
    // Set before Create, since the window is made from this class name.
    m_className = u"SysHeader32";
    if (controlId >= 0)
        Control::Create();
}

HeaderControl::~HeaderControl()
{
    if (m_ownsImageList)
        delete m_imageList;
    m_imageList = nullptr;
    // The owner's window destroys the header window.
    if (m_handle && m_wrapsOnly)
        DetachHandle();
}

int32_t HeaderControl::GetItemCount()
{
    return m_handle ? static_cast<int32_t>(SendMessageW(m_handle, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

RECT HeaderControl::GetItemRect(int32_t index)
{
    // Starts as zeros, so a missing window gives an empty rectangle.
    RECT r = { 0, 0, 0, 0 };
    if (m_handle)
        SendMessageW(m_handle, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}

namespace {

// Clears the item first, so fields outside the mask read as zero. False means there is no window
// or the header refused the index, and callers then return their own default.
bool ReadHeaderItem(HWND header, int32_t index, uint32_t mask, HDITEMW& item)
{
    item = HDITEMW();
    item.mask = mask;
    return header && SendMessageW(header, HDM_GETITEMW, WPARAM(index),
                                  reinterpret_cast<LPARAM>(&item)) != 0;
}

int32_t WriteHeaderItem(HWND header, int32_t index, HDITEMW& item)
{
    return header && SendMessageW(header, HDM_SETITEMW, WPARAM(index),
                                  reinterpret_cast<LPARAM>(&item)) != 0
               ? 1
               : 0;
}

} // namespace

int32_t HeaderControl::GetItemWidth(int32_t index)
{
    HDITEMW item;
    return ReadHeaderItem(m_handle, index, HDI_WIDTH, item) ? item.cxy : 0;
}

int32_t HeaderControl::SetItemWidth(int32_t index, int32_t width)
{
    HDITEMW item = HDITEMW();
    item.mask = HDI_WIDTH;
    item.cxy = width;
    return WriteHeaderItem(m_handle, index, item);
}

int32_t HeaderControl::GetItemImage(int32_t index)
{
    HDITEMW item;
    return ReadHeaderItem(m_handle, index, HDI_IMAGE, item) ? item.iImage : 0;
}

// HDI_FORMAT replaces the whole format word, so the current one is read first and only HDF_IMAGE
// is changed; the alignment and text flags go back as they were.
int32_t HeaderControl::SetItemImage(int32_t index, int32_t image)
{
    HDITEMW item;
    if (!ReadHeaderItem(m_handle, index, HDI_FORMAT | HDI_IMAGE, item))
        return 0;
    if (image >= 0)
        item.fmt |= HDF_IMAGE;
    else
        item.fmt &= ~HDF_IMAGE;
    item.iImage = image;
    item.mask = HDI_FORMAT | HDI_IMAGE;
    return WriteHeaderItem(m_handle, index, item);
}

// 0 is returned for a centred item and also when the item cannot be read.
int32_t HeaderControl::GetItemAlign(int32_t index)
{
    HDITEMW item;
    if (!ReadHeaderItem(m_handle, index, HDI_FORMAT, item))
        return 0;
    switch (item.fmt & HDF_JUSTIFYMASK) {
    case HDF_LEFT:
        return -1;
    case HDF_RIGHT:
        return 1;
    default:
        return 0;
    }
}

// An alignment other than -1 and 1 centres the item.
int32_t HeaderControl::SetItemAlign(int32_t index, int32_t alignment)
{
    HDITEMW item = HDITEMW();
    item.mask = HDI_FORMAT;
    item.fmt = HDF_STRING | HDF_IMAGE |
               (alignment == -1 ? HDF_LEFT : alignment == 1 ? HDF_RIGHT : HDF_CENTER);
    return WriteHeaderItem(m_handle, index, item);
}

int32_t HeaderControl::InsertItem(const char16_t* text, int32_t width, int32_t alignment,
                                  int32_t position)
{
    if (!m_handle)
        return -1;
    HDITEMW item = HDITEMW();
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    item.cxy = width;
    // The field is not const although inserting only reads it, hence the cast. Null text becomes
    // an empty caption.
    item.pszText = const_cast<WCHAR*>(reinterpret_cast<const WCHAR*>(text ? text : u""));
    item.fmt = HDF_STRING | (alignment == 1 ? HDF_RIGHT : alignment != -1 ? HDF_CENTER : HDF_LEFT);
    // The count is one past the last index: with 3 items a negative position becomes 3, which
    // appends.
    if (position < 0)
        position = GetItemCount();
    return int32_t(SendMessageW(m_handle, HDM_INSERTITEMW, WPARAM(position),
                                reinterpret_cast<LPARAM>(&item)));
}

int32_t HeaderControl::DeleteItem(int32_t index)
{
    return m_handle && SendMessageW(m_handle, HDM_DELETEITEM, WPARAM(index), 0) ? 1 : 0;
}

int32_t HeaderControl::DeleteAllItems()
{
    int32_t count = 0;
    // Items move down after each delete, so index 0 is the next one until the header refuses: 3
    // items give three deletes, a failed fourth and the result 3.
    while (DeleteItem(0))
        ++count;
    return count;
}

int32_t HeaderControl::HitTest(POINT point, uint32_t flags)
{
    if (!m_handle)
        return -1;
    HDHITTESTINFO info = HDHITTESTINFO();
    info.pt = point;
    info.flags = flags;
    // Only the item index is handed back, -1 when the point hits none; the flags the header writes
    // into info are dropped.
    return int32_t(SendMessageW(m_handle, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

VokText HeaderControl::GetItemText(int32_t index)
{
    WCHAR buffer[256] = {};
    HDITEMW item;
    item = HDITEMW();
    item.mask = HDI_TEXT;
    item.pszText = buffer;
    // This size includes the terminator, which leaves room for 255 characters.
    item.cchTextMax = 256;
    if (!m_handle ||
        !SendMessageW(m_handle, HDM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item)))
        return VokText();
    return VokText(reinterpret_cast<const char16_t*>(buffer));
}

int32_t HeaderControl::SetItemText(int32_t index, const char16_t* text)
{
    // The copy supplies the writable buffer that pszText asks for and lives until the message
    // returns.
    VokText value(text ? text : u"");
    HDITEMW item = HDITEMW();
    item.mask = HDI_TEXT;
    item.pszText = reinterpret_cast<WCHAR*>(value.CStr());
    item.cchTextMax = value.Length() + 1;
    return WriteHeaderItem(m_handle, index, item);
}

void HeaderControl::SetImageList(ImageList* list, bool owns)
{
    // The header must let go of the old list first, or it could draw from one that has just been
    // deleted.
    if (m_handle)
        SendMessageW(m_handle, HDM_SETIMAGELIST, 0, 0);
    // Passing the current list again must not delete it; such a call only changes who owns it.
    if (m_ownsImageList && m_imageList != list)
        delete m_imageList;
    m_imageList = list;
    m_ownsImageList = owns ? 1 : 0;
    if (m_handle && list)
        SendMessageW(m_handle, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list->Handle()));
}
