// TabBar: a control over the common tab control ("SysTabControl32") that
// keeps a description of every tab and reports selection changes.
#ifndef VOK_GUI_MENUS_TABBAR_H
#define VOK_GUI_MENUS_TABBAR_H

#include <windows.h>
#include <commctrl.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/controls/Control.h"

// One tab's description.
struct TabBarItem
{
    VokText caption;
    int32_t imageIndex;
    intptr_t data;

    TabBarItem(const char16_t* text = nullptr, int32_t image = -1, intptr_t value = 0)
        : caption(text ? text : u""), imageIndex(image), data(value)
    {
    }
};

class TabBar : public Control
{
public:
    // Dialog item; id -1 leaves it unattached (a wrapper attached later).
    TabBar(DialogFrame* dialog, int32_t controlId);
    // Own window.
    TabBar(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    ~TabBar() override;

    // The display area below the tabs, where pages lie.
    RECT GetLayoutArea() const override;

    // Inserts a copy of the item at the index (-1 appends); the index or -1.
    int32_t InsertTab(const TabBarItem& item, int32_t index);
    // False for an index outside the list or when the control refuses.
    bool RemoveTab(int32_t index);
    int32_t GetTabCount() const { return m_items.Count(); }
    const TabBarItem* GetItem(int32_t index) const;
    int32_t GetCurSel() const;
    // Selects without a selection-change notification; -1 selects none.
    int32_t SetCurSel(int32_t index);

    // Binds the handler to the tab control's TCN_SELCHANGE.
    template <class T>
    bool OnSelChange(T* target, LRESULT (T::*handler)(const WinMessage&))
    {
        return AddNotifyHandler(Bind(target, handler), -1, int32_t(TCN_SELCHANGE));
    }

private:
    DynPtrArray<TabBarItem> m_items;
};

#endif
