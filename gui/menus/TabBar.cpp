/*
 * Wraps the common tab control and keeps a list of tab descriptions beside it, in the same order
 * as the control's tabs. Inserting and removing go to the control first and touch the list only
 * when it agrees, so one index names the same tab in both. Selection is not stored here but asked
 * of the control. Without a window, inserting and the selection calls give -1 and removing gives
 * false.
 */
#include "gui/menus/TabBar.h"

#include <commctrl.h>

TabBar::TabBar(DialogFrame* dialog, int32_t controlId)
    : Control(dialog, controlId, -1, -1), m_items(true)
{
    m_className = u"SysTabControl32";
}

TabBar::TabBar(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : Control(parent, layout, style, controlId, -1, -1), m_items(true)
{
    // The class name must be set before Create, which runs straight away in this form.
    m_className = u"SysTabControl32";
    Control::Create();
}

TabBar::~TabBar()
{
    m_items.DeleteAll();
}

int32_t TabBar::InsertTab(const TabBarItem& item, int32_t index)
{
    if (!m_handle)
        return -1;
    if (index < 0 || index > m_items.Count())
        index = m_items.Count();
    TCITEMW tab;
    ZeroMemory(&tab, sizeof(tab));
    tab.mask = TCIF_PARAM;
    // This copy must outlive the insert message, because pszText points into it.
    VokText caption = item.caption;
    if (!caption.IsEmpty()) {
        tab.mask |= TCIF_TEXT;
        tab.pszText = reinterpret_cast<WCHAR*>(const_cast<char16_t*>(caption.CStr()));
    }
    if (item.imageIndex >= 0) {
        tab.mask |= TCIF_IMAGE;
        tab.iImage = item.imageIndex;
    }
    tab.lParam = item.data;
    LRESULT at = SendMessageW(m_handle, TCM_INSERTITEMW, WPARAM(index),
                              reinterpret_cast<LPARAM>(&tab));
    if (at < 0)
        return -1;
    // The position the control reports is used, not the one requested, to keep the list in step.
    m_items.InsertAt(new TabBarItem(item), int32_t(at));
    return int32_t(at);
}

bool TabBar::RemoveTab(int32_t index)
{
    if (!m_handle || index < 0 || index >= m_items.Count())
        return false;
    if (!SendMessageW(m_handle, TCM_DELETEITEM, WPARAM(index), 0))
        return false;
    m_items.RemoveAt(index, true);
    return true;
}

const TabBarItem* TabBar::GetItem(int32_t index) const
{
    if (index < 0 || index >= m_items.Count())
        return nullptr;
    return const_cast<DynPtrArray<TabBarItem>&>(m_items).At(index);
}

int32_t TabBar::GetCurSel() const
{
    if (!m_handle)
        return -1;
    return int32_t(SendMessageW(m_handle, TCM_GETCURSEL, 0, 0));
}

int32_t TabBar::SetCurSel(int32_t index)
{
    if (!m_handle)
        return -1;
    return int32_t(SendMessageW(m_handle, TCM_SETCURSEL, WPARAM(index), 0));
}

RECT TabBar::GetLayoutArea() const
{
    RECT area = GetClientArea();
    // With FALSE the message turns the window rectangle into the display area. An empty rectangle
    // is returned as it is.
    if (m_handle && area.right > area.left && area.bottom > area.top)
        SendMessageW(m_handle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return area;
}
