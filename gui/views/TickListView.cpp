/*
 * Builds the two tick pictures, turns mouse clicks into tick changes and copies ticks to and from
 * the int each row points to. TickBoxAt does the hit testing for both button handlers. Load and
 * Save touch just the rows with userData, so unbound rows keep a tick that is never stored.
 */
#include "gui/views/TickListView.h"

#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/resources/VokResources.h"

TickListView::TickListView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : ListView(parent, layout, style | LVS_REPORT, controlId)
{
    MakeStateImages();
}

TickListView::TickListView(DialogFrame* dialog, int32_t controlId) : ListView(dialog, controlId)
{
    MakeStateImages();
}

void TickListView::MakeStateImages()
{
    ImageList* list = new ImageList(SIZE{ 16, 16 }, ILC_MASK | ILC_COLOR4, 0, 1);
    const RGBColour silver(192, 192, 192);
    // State image index 1 (tick 0) shows the list's first image, 2 the second.
    const int32_t pictures[] = { IDB_TICK_BOX, IDB_TICK_BOX_TICKED };
    for (int32_t number : pictures)
        list->AddImage(new wBitmap(ResourceRef(number), false, false), nullptr, true, silver);
    SetStateImageList(list, true);
}

int32_t TickListView::TickBoxAt(const WinMessage& message)
{
    if (!m_handle || !m_stateImages)
        return -1;
    // The signed casts matter, because a captured mouse can report -1 as 0xFFFF, which would
    // otherwise read as 65535.
    LVHITTESTINFO info = {};
    info.pt = POINT{ static_cast<int16_t>(LOWORD(message.lParam)),
                     static_cast<int16_t>(HIWORD(message.lParam)) };
    SendMessageW(m_handle, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
    if (info.iSubItem > 0)
        return -1;
    if (info.iItem < 0 || !(info.flags & LVHT_ONITEMSTATEICON))
        return -1;
    return info.iItem;
}

LRESULT TickListView::OnButtonDown(const WinMessage& message)
{
    if (message.message != WM_LBUTTONDOWN)
        return 0;
    int32_t row = TickBoxAt(message);
    if (row < 0 || !GetItem(row))
        return 0;
    if (!IsSelected(row))
        SelectOnly(row, false);
    // The new tick is fixed before the loop changes anything. With row 2 ticked, row 5 empty and
    // both selected, a click on 5 gives 1, so both end ticked.
    int32_t tick = GetTick(row) == 0 ? 1 : 0;
    for (int32_t i = 0; i < GetSelectedCount(); ++i)
        SetTick(GetSelectedIndex(i), tick);
    return 1;
}

LRESULT TickListView::OnButtonUp(const WinMessage& message)
{
    if (message.ButtonOf() != 1)
        return 0;
    return TickBoxAt(message) >= 0 ? 1 : 0;
}

int32_t TickListView::Save()
{
    for (int32_t row = 0; row < GetItemCount(); ++row) {
        ListViewItem* item = GetItem(row);
        // Anything but a tick of exactly 1 is stored as 0, while Load shows any non-zero variable
        // as ticked.
        if (item && item->userData)
            *static_cast<int32_t*>(item->userData) = item->tick == 1 ? 1 : 0;
    }
    return 1;
}

int32_t TickListView::Load()
{
    for (int32_t row = 0; row < GetItemCount(); ++row) {
        ListViewItem* item = GetItem(row);
        if (item && item->userData)
            SetTick(row, *static_cast<int32_t*>(item->userData) != 0 ? 1 : 0);
    }
    return 1;
}
