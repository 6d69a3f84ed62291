// StandardPropertyDialog: the tabbed property dialog and wizard. Either the
// system's property sheet builds the window (pages, tabs and buttons), or the
// dialog builds its own form from a template with a tab bar, OK, Cancel and
// an optional extra button.
#ifndef VOK_GUI_DIALOGS_STANDARDPROPERTYDIALOG_H
#define VOK_GUI_DIALOGS_STANDARDPROPERTYDIALOG_H

#include <windows.h>
#include <commctrl.h>
#include <cstdint>

#include "gui/dialogs/PropertyDialog.h"

class PushButton;
class TabBar;

class StandardPropertyDialog : public PropertyDialog
{
public:
    // Sheet flags are PSH_ flags; with ownForm the dialog builds its own
    // window instead of the system's sheet.
    StandardPropertyDialog(Window* parent, const char16_t* caption, uint32_t sheetFlags,
                           bool ownForm, bool centreOnOwner, const char16_t* placementName);
    ~StandardPropertyDialog() override;

    bool Create() override;
    LRESULT OnMessage(const WinMessage& message) override;
    int32_t FocusNext() override;
    int32_t FocusPrev() override;
    Window* NextChild(Window* child, bool wrap) override;
    Window* PrevChild(Window* child, bool wrap) override;
    LRESULT OnInitDialog(const WinMessage& message) override;
    bool Run(bool modal) override;
    int32_t CreatePage(PropertyPage* page) override;
    int32_t ActivatePage(PropertyPage* page, int32_t code) override;
    bool IsNativeSheet() const override { return m_header != nullptr; }
    bool IsWizard() const override;
    PropertyPage* GetCurrentPage() const override { return GetPage(m_currentPage); }

    virtual bool RunNativeSheet();
    virtual LRESULT CreateOwnControls(const WinMessage& message);
    virtual void SelectTab(int32_t index);
    virtual int32_t NextPageIndex(int32_t index);
    virtual int32_t PrevPageIndex(int32_t index);
    virtual int32_t CollectTabOrder(DynPtrArray<Window>& list);
    virtual int32_t HideOwnPage(PropertyPage* page);

    int32_t SelectPage(int32_t index, bool updateTab);
    int32_t NextPage();
    int32_t PrevPage();
    LRESULT OnTabChange(const WinMessage& message);
    LRESULT OnExtraButtonClick(const WinMessage& message);

    void SetOkEnabled(bool enabled);
    bool IsOkEnabled() const { return m_okEnabled != 0; }
    void SetExtraButton(const char16_t* caption);
    PushButton* GetExtraButton() const { return m_extraButton; }
    void SetMinimizeBox(bool on) { m_minimizeBox = on ? 1 : 0; }
    void SetInitialPage(int32_t index) { m_initialPage = index; }
    int32_t GetCurrentIndex() const { return m_currentPage; }
    TabBar* GetTabBar() const { return m_tabBar; }

    // Native sheet only (posted or sent to the sheet window).
    void PressButton(int32_t button);
    void SetWizardButtons(uint32_t flags);
    void MarkChanged(PropertyPage* page);

    // The subclass procedure put on the sheet window.
    static LRESULT CALLBACK PropertySheetSubclassProc(HWND hwnd, UINT message, WPARAM wParam,
                                                      LPARAM lParam);
    static int CALLBACK PropSheetCallback(HWND hwnd, UINT message, LPARAM lParam);

private:
    int32_t MoveFocus(bool forward);
    void WrapSheetButtons();

    PROPSHEETPAGEW* m_pageRecords;
    PROPSHEETHEADERW* m_header;
    int32_t m_initialPage;
    int32_t m_currentPage;
    int32_t m_extraButtonOn;
    int32_t m_okEnabled;
    int32_t m_minimizeBox;
    TabBar* m_tabBar;
    PushButton* m_extraButton;
    VokText m_extraCaption;
    int32_t m_ranModal;
};

#endif
