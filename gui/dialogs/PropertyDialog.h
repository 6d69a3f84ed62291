// PropertyDialog: a dialog whose body is a set of pages. Page windows are
// made when a page is first shown; OK, Cancel and close run over the opened
// pages only. PropertyPage: one page, a FormDialog child of its dialog.
#ifndef VOK_GUI_DIALOGS_PROPERTYDIALOG_H
#define VOK_GUI_DIALOGS_PROPERTYDIALOG_H

#include <windows.h>
#include <commctrl.h>
#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "gui/dialogs/FormDialog.h"

class DialogTemplate;
class PropertyPage;
class wBitmap;
class wIcon;

class PropertyDialog : public DialogFrame
{
public:
    PropertyDialog(Window* parent, const char16_t* caption, bool centreOnOwner,
                   const char16_t* placementName);
    ~PropertyDialog() override;

    LRESULT OnClose(const WinMessage& message) override;
    void SaveState() override;
    VokText GetText() const override;
    int32_t Accept() override;
    int32_t OnCancel() override;

    // --- Operations of the page hosts ---
    // Makes the page's window inside the dialog; non-zero on success.
    virtual int32_t CreatePage(PropertyPage* page) { return 0; }
    virtual int32_t ActivatePage(PropertyPage* page, int32_t code);
    virtual int32_t DeactivatePage(PropertyPage* page);
    virtual bool IsNativeSheet() const { return false; }
    virtual bool IsWizard() const { return false; }
    // The user finished a wizard; non-zero keeps it open.
    virtual int32_t OnWizardFinish() { return 0; }
    virtual PropertyPage* GetCurrentPage() const { return nullptr; }

    // Takes the page (owned); returns the page count.
    int32_t AddPage(PropertyPage* page, int64_t value);
    // Creates the page on first use and shows it; null hides the current one.
    int32_t ShowPage(PropertyPage* page);
    // Direction: 1 Next, 0 Back, 2 Finish, -1 any other change. 0 refuses.
    int32_t LeavePage(PropertyPage* page, int32_t direction);
    // Every opened page accepted (unopened pages do not count).
    bool AllPagesAccepted() const;

    SIZE SetInitialSize(SIZE size);
    SIZE SetMinimumSize(SIZE size);
    SIZE GetInitialSize() const { return m_initialSize; }
    SIZE GetMinimumSize() const { return m_minimumSize; }
    int32_t GetPageCount() const { return m_pages.Count(); }
    bool HasOpenedPage() const { return m_anyOpened != 0; }
    bool IsPageOpened(int32_t index) const;
    bool GetCentreOnOwner() const { return m_centreOnOwner != 0; }
    bool IsClosing() const { return m_closing != 0; }

    int32_t CancelPages();
    // CancelPages, and WM_CLOSE when it agreed.
    int32_t CancelAndClose();

    int32_t IndexOfPage(const PropertyPage* page) const;
    PropertyPage* GetPage(int32_t index) const;
    PropertyPage* GetFirstPage() const { return GetPage(0); }
    PropertyPage* GetLastPage() const { return GetPage(m_pages.Count() - 1); }

protected:
    // Runs the page modeless inside host and fits it to host's layout area;
    // 0 when the page could not be made.
    static int32_t CreatePageIn(Window* host, PropertyPage* page);
    // Gives the dialog its initial size, at least the minimum size, when one is set.
    void ApplyInitialSize();
    DynPtrArray<PropertyPage> m_pages;
    DynArray<int32_t> m_opened;
    int32_t m_anyOpened;
    int32_t m_closing;
    int32_t m_centreOnOwner;
    SIZE m_minimumSize;
    SIZE m_initialSize;
};

class PropertyPage : public FormDialog
{
public:
    PropertyPage(PropertyDialog* dialog, const ResourceRef& pageTemplate, const char16_t* caption,
                 wIcon* icon);
    // In-memory template (not owned; it must outlive the page's window).
    PropertyPage(PropertyDialog* dialog, const DialogTemplate* pageTemplate,
                 const char16_t* caption, wIcon* icon);
    // A page without an owning dialog.
    PropertyPage(Window* parent, const ResourceRef& pageTemplate);
    PropertyPage(Window* parent, const DialogTemplate* pageTemplate);
    ~PropertyPage() override;

    LRESULT OnMessage(const WinMessage& message) override;

    virtual int32_t OnExtraButton() { return 0; }
    // Apply of a native sheet; non-zero refuses.
    virtual int32_t OnApply() { return 0; }
    // 0 refuses; other values are the activation code (-2 keeps the wizard
    // buttons as they are).
    virtual int32_t OnSetActive(int32_t pageIndex) { return 1; }
    // 0 refuses; direction as PropertyDialog::LeavePage.
    virtual int32_t OnKillActive(int32_t direction) { return 1; }

    // Captions over 32 characters are shortened (not in a wizard).
    int32_t SetCaption(const char16_t* text);
    // Takes the icon (null allowed).
    void SetIcon(wIcon* icon);
    int32_t SetIconFromBitmap(wBitmap* bitmap, bool scale, SIZE size, RGBColour transparent);
    wIcon* GetIcon() const { return m_icon; }
    // DialogFrame::Accept; sets the accepted flag when it agreed.
    int32_t AcceptPage();
    PropertyDialog* GetNativeSheet() const;
    PropertyDialog* GetDialog() const { return m_dialog; }
    bool IsStandalone() const { return m_standalone != 0; }
    void FillSheetPage(PROPSHEETPAGEW& record);
    void SetPageValue(int64_t value) { m_pageValue = value; }
    int64_t GetPageValue() const { return m_pageValue; }

    // The page dialog procedure and page callback of native sheets.
    static INT_PTR CALLBACK PropertyPageDialogProc(HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
    static UINT CALLBACK PropertyPageCallback(HWND hwnd, UINT message, PROPSHEETPAGEW* page);

private:
    void InitPage(PropertyDialog* dialog, const char16_t* caption, wIcon* icon);
    LRESULT OnSheetNotify(const WinMessage& message);

    int64_t m_pageValue;
    int32_t m_standalone;
    wIcon* m_icon;
    PropertyDialog* m_dialog;
    const DialogTemplate* m_pageMemoryTemplate;
    // Uses of the template's module taken by FillSheetPage.
    int32_t m_moduleUses;
};

#endif
