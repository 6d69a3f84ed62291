// PropertyFolder: a tab bar inside an ordinary dialog or pane that holds
// property pages, one tab each; pages are made as soon as they are added.
#ifndef VOK_GUI_DIALOGS_PROPERTYFOLDER_H
#define VOK_GUI_DIALOGS_PROPERTYFOLDER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "gui/menus/TabBar.h"

class PropertyPage;

class PropertyFolder : public TabBar
{
public:
    PropertyFolder(Window* parent, StdSize* layout, uint32_t style, int32_t controlId);
    PropertyFolder(DialogFrame* dialog, int32_t controlId);
    ~PropertyFolder() override;

    void OnDestroy() override;
    int32_t FocusNext() override;
    int32_t FocusPrev() override;

    // True when any page refused (that page is selected).
    virtual bool AcceptAll();
    virtual int32_t CancelAll();

    // Takes the page (owned); position < 0 appends. Returns the page count.
    int32_t AddPage(PropertyPage* page, int32_t imageIndex, int32_t position);
    bool RemovePage(int32_t index);
    // The tab selection changed (handler of the tab bar).
    LRESULT OnSelChange(const WinMessage& message);
    int32_t SelectPage(int32_t index);
    int32_t NextPage(bool wrap);
    int32_t PrevPage(bool wrap);
    bool AllPagesAccepted() const;
    int32_t OnExtraButton();
    int32_t OnApply();

    int32_t GetPageCount() const { return m_pages.Count(); }
    int32_t GetCurrentIndex() const { return m_current; }
    PropertyPage* GetPage(int32_t index) const;
    PropertyPage* GetFirstPage() const { return GetPage(0); }
    PropertyPage* GetLastPage() const { return GetPage(m_pages.Count() - 1); }

private:
    void InitFolder();
    int32_t StepPage(bool forward, bool wrap);
    int32_t MoveFocus(bool forward);

    DynPtrArray<PropertyPage> m_pages;
    int32_t m_current;
    int32_t m_busy;
};

#endif
