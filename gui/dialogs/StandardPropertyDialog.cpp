// The tabbed property dialog: the system's property sheet (header, page
// records, subclassing and wrapping its buttons) or the own form with a tab
// bar; page selection, wizard buttons and the Tab cycle.

#include "gui/dialogs/StandardPropertyDialog.h"

#include <windows.h>
#include <commctrl.h>

#include "app/Application.h"
#include "app/KeyboardHelpers.h"
#include "app/ResourceTexts.h"
#include "app/TextHolder.h"
#include "gui/controls/Button.h"
#include "gui/menus/TabBar.h"
#include "gui/resources/VokResources.h"
#include "gui/window/StdSize.h"

namespace {

Application* SheetApp()
{
    return *Application::Instance();
}

const uint32_t WizardFlags = PSH_WIZARD | PSH_WIZARD97 | PSH_WIZARD_LITE;

bool SheetDictionaryLoaded()
{
    // False both without a holder and with one that has nothing loaded; OnInitDialog then uses
    // fixed button captions.
    TextHolder* holder = TextHolder::Instance();
    return holder && holder->IsLoaded();
}

struct ButtonSearch
{
    HWND sheet;
    // The buttons are gathered first and wrapped afterwards, so no objects are made while Windows
    // is still enumerating.
    DynArray<HWND> found;
};

BOOL CALLBACK SheetCollectButton(HWND window, LPARAM p)
{
    ButtonSearch* search = reinterpret_cast<ButtonSearch*>(p);
    // EnumChildWindows also visits the children of children, hence the parent test below. Class
    // names are compared without regard to case.
    WCHAR name[32] = {};
    GetClassNameW(window, name, 31);
    // The sheet's own buttons; those of the pages belong to the pages.
    if (GetParent(window) == search->sheet &&
        lstrcmpiW(name, reinterpret_cast<const WCHAR*>(u"Button")) == 0)
        search->found.InsertAt(window, -1);
    // TRUE keeps the enumeration going; FALSE would stop it at this window.
    return TRUE;
}

} // namespace

StandardPropertyDialog::StandardPropertyDialog(Window* parent, const char16_t* caption,
                                               uint32_t sheetFlags, bool ownForm,
                                               bool centreOnOwner, const char16_t* placementName)
    : PropertyDialog(parent, caption, centreOnOwner, placementName), m_pageRecords(nullptr),
      m_header(nullptr), m_initialPage(0), m_currentPage(-1), m_extraButtonOn(0),
      m_okEnabled(1), m_minimizeBox(0), m_tabBar(nullptr), m_extraButton(nullptr),
      m_ranModal(0)
{
    m_style = sheetFlags;
    // The own form has no header record, so m_header stays null there; IsWizard and RunNativeSheet
    // rely on that.
    if (!ownForm) {
        m_header = new PROPSHEETHEADERW;
        ZeroMemory(m_header, sizeof(*m_header));
        m_header->dwSize = sizeof(*m_header);
        // PSH_PROPSHEETPAGE makes the sheet read its pages from the ppsp array, and
        // PSH_USECALLBACK makes it call pfnCallback. Without the latter OnInitDialog would not be
        // reached for a native sheet.
        m_header->dwFlags = sheetFlags | PSH_PROPSHEETPAGE | PSH_USECALLBACK;
        m_kind = (sheetFlags & WizardFlags) ? WindowKindWizard : WindowKindPropertySheet;
    }
}

StandardPropertyDialog::~StandardPropertyDialog()
{
    // Balances the SuspendHotKeys call in Run. The hot keys stay suspended until this object is
    // destroyed, not just until the window closes.
    if (m_ranModal) {
        Application* app = SheetApp();
        if (app)
            app->ResumeHotKeys(nullptr);
        m_ranModal = 0;
    }
    delete[] m_pageRecords;
    m_pageRecords = nullptr;
    delete m_header;
    m_header = nullptr;
}

bool StandardPropertyDialog::IsWizard() const
{
    return m_header && (m_header->dwFlags & PSH_WIZARD);
}

// ---------------------------------------------------------------------------
// Running

bool StandardPropertyDialog::Run(bool modal)
{
    m_modal = modal ? 1 : 0;
    // m_ranModal lets repeated modal runs suspend the hot keys only once, to match the single
    // resume in the destructor.
    if (modal && !m_ranModal) {
        Application* app = SheetApp();
        if (app)
            app->SuspendHotKeys(nullptr);
        m_ranModal = 1;
    }
    // A negative start page counts from the end: with five pages, -1 becomes 4.
    if (m_initialPage < 0)
        m_initialPage += m_pages.Count();
    if (IsNativeSheet())
        return RunNativeSheet();
    if (modal)
        m_flags |= ShowOnInit;
    return Create();
}

bool StandardPropertyDialog::Create()
{
    m_template.SetResource(ResourceRef(IDD_PROPERTY_TABS, GetGuiResourceModule().CStr()));
    return DialogFrame::Create();
}

bool StandardPropertyDialog::RunNativeSheet()
{
    // Refuses the own form, which has no header, and a sheet whose window already exists.
    if (!m_header || m_handle)
        return false;
    int32_t count = m_pages.Count();
    // The records are rebuilt for each run, so pages added since the last one are included. At
    // least one record is allocated even without pages.
    delete[] m_pageRecords;
    m_pageRecords = new PROPSHEETPAGEW[count > 0 ? count : 1];
    // new[] leaves these records uninitialised, so FillSheetPage has to set every member the sheet
    // will read.
    for (int32_t i = 0; i < count; ++i)
        GetPage(i)->FillSheetPage(m_pageRecords[i]);
    if (!m_modal)
        m_header->dwFlags |= m_style | PSH_MODELESS;
    Application* app = SheetApp();
    // A start page that is still out of range opens the first page.
    m_header->nStartPage = UINT(m_initialPage >= 0 && m_initialPage < count ? m_initialPage : 0);
    m_header->hwndParent = FindAncestorHandle();
    m_header->hInstance = app ? app->ModuleInstance() : GetModuleHandleW(nullptr);
    m_header->pszCaption = reinterpret_cast<LPCWSTR>(m_caption.CStr());
    m_header->nPages = UINT(count);
    m_header->ppsp = m_pageRecords;
    m_header->pfnCallback = PropSheetCallback;
    // Must precede PropertySheetW: the sheet calls back while it is being created, before its
    // window is tied to this object, and PropSheetCallback then finds the dialog through the
    // application.
    if (app)
        app->SetCurrentDialog(this);
    INT_PTR result = PropertySheetW(m_header);
    // OnInitDialog normally clears this already. Doing it here too covers a sheet that failed
    // before it was initialised, and the comparison spares a dialog that was registered meanwhile.
    if (app && app->CurrentDialog() == this)
        app->SetCurrentDialog(nullptr);
    // A modal call returns after the sheet has closed. The dead handle is dropped, since a handle
    // left here would make the next run refuse.
    if (m_modal) {
        if (m_handle && !IsWindow(m_handle))
            m_handle = nullptr;
        // True means that the sheet ran, not that it was confirmed: PropertySheetW returns 0 for
        // Cancel and -1 for failure.
        return result >= 0;
    }
    // A modeless call returns the window handle, or -1 on failure.
    return result != 0 && result != -1;
}

int CALLBACK StandardPropertyDialog::PropSheetCallback(HWND hwnd, UINT message, LPARAM lParam)
{
    // The window is null in the call before creation, and not yet known to the window classes in
    // the first call after it; both cases fall back to the registered dialog.
    Window* object = hwnd ? Window::FromHandle(hwnd) : nullptr;
    if (!object) {
        Application* app = SheetApp();
        object = app ? app->CurrentDialog() : nullptr;
    }
    DialogFrame* dialog = dynamic_cast<DialogFrame*>(object);
    if (!dialog)
        return 0;
    // Other notifications get 0; only the finished sheet is set up.
    if (message != PSCB_INITIALIZED)
        return 0;
    // Passes the callback on as a made-up message, so that native sheet and own form share
    // OnInitDialog.
    WinMessage record;
    record.window = hwnd;
    record.message = 1;
    record.wParam = 0;
    record.lParam = lParam;
    return int(dialog->OnInitDialog(record));
}

LRESULT CALLBACK StandardPropertyDialog::PropertySheetSubclassProc(HWND hwnd, UINT message,
                                                                   WPARAM wParam, LPARAM lParam)
{
    // SubclassProc is never given a null window.
    if (!hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return SubclassProc(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Set-up

LRESULT StandardPropertyDialog::OnInitDialog(const WinMessage& message)
{
    // A native sheet creates its window itself, so this is where the object first learns the
    // handle.
    if (!m_handle)
        m_handle = message.window;
    if (m_handle) {
        // The cast to Window* matters: user data is untyped, so the stored address must be that of
        // the base class it is read back as.
        SetWindowLongPtrW(m_handle, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(static_cast<Window*>(this)));
        if (m_sizer)
            m_sizer->LayoutChildren();
        GetFont();
    }
    Application* app = SheetApp();
    if (IsNativeSheet()) {
        // The window now belongs to this object, so the registration made for the callback is no
        // longer needed.
        if (app && app->CurrentDialog() == this)
            app->SetCurrentDialog(nullptr);
        // The old procedure is kept because the sheet's own behaviour lives in it.
        m_previousProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            m_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PropertySheetSubclassProc)));
        m_templateNumber = int32_t(GetWindowLongPtrW(m_handle, GWLP_ID));
        m_style = uint32_t(GetWindowLongW(m_handle, GWL_STYLE));
        // The sheet already has its tab control, so the TabBar object is attached to it instead of
        // creating one.
        HWND tabs = reinterpret_cast<HWND>(SendMessageW(m_handle, PSM_GETTABCONTROL, 0, 0));
        if (tabs) {
            m_tabBar = new TabBar(this, -1);
            m_tabBar->Attach(tabs);
        }
        WrapSheetButtons();
    } else {
        // Wraps only buttons that the template really contains and that have no object yet. The
        // members may therefore stay null, and later code tests them.
        if (m_handlesOk && !m_okButton && GetDlgItem(m_handle, IDOK))
            m_okButton = new PushButton(this, IDOK);
        if (m_handlesCancel && !m_cancelButton && GetDlgItem(m_handle, IDCANCEL))
            m_cancelButton = new PushButton(this, IDCANCEL);
        if (m_handlesCancel && !m_altCancelButton && GetDlgItem(m_handle, AltCancelId))
            m_altCancelButton = new PushButton(this, AltCancelId);
        if (m_minimizeBox)
            AddStyle(WS_MINIMIZEBOX);
        CreateOwnControls(message);
    }
    Window::TranslateTexts(m_handle, true);
    // Comes after the translation so that these captions have the last word when no texts are
    // loaded.
    if (!SheetDictionaryLoaded()) {
        if (m_okButton)
            m_okButton->SetWindowText(u"Ok");
        if (m_cancelButton)
            m_cancelButton->SetWindowText(u"Cancel");
        if (m_altCancelButton)
            m_altCancelButton->SetWindowText(u"Cancel");
    }
    // SetOkEnabled may have been called before the button existed; its remembered state is applied
    // now.
    if (!m_okEnabled && m_okButton)
        m_okButton->Enable(false);
    // Centring is only the fallback for a dialog without a stored placement.
    if (!RestorePlacement(!IsNativeSheet()))
        Centre(m_centreOnOwner != 0, 0);
    // Runs last, so that derived dialogs find the buttons, tabs and placement ready.
    return SetUpControls(message);
}

void StandardPropertyDialog::WrapSheetButtons()
{
    ButtonSearch search;
    search.sheet = m_handle;
    EnumChildWindows(m_handle, SheetCollectButton, reinterpret_cast<LPARAM>(&search));
    for (int32_t i = 0; i < search.found.Count(); ++i) {
        HWND button = search.found.At(i);
        // A button that already has an object keeps it; a second one would wrap the same window
        // twice.
        if (Window::FromHandle(button))
            continue;
        int32_t id = int32_t(GetWindowLongPtrW(button, GWLP_ID));
        // Every remaining button gets an object, but only the first OK and Cancel are remembered
        // in members.
        PushButton* object = new PushButton(this, id);
        if (id == IDOK && !m_okButton)
            m_okButton = object;
        else if (id == IDCANCEL && !m_cancelButton)
            m_cancelButton = object;
    }
}

LRESULT StandardPropertyDialog::CreateOwnControls(const WinMessage&)
{
    SetText(m_caption.CStr());
    m_tabBar = new TabBar(this, IDC_PROPERTY_TABS);
    // Tabs are added in page order, so a tab's index is also its page's index. OnTabChange and
    // SelectTab depend on this.
    for (int32_t i = 0; i < m_pages.Count(); ++i)
        m_tabBar->InsertTab(TabBarItem(GetPage(i)->GetCaption().CStr(), -1), -1);
    m_tabBar->SetCurSel(m_currentPage);
    // Created even when unused and then just hidden, so m_extraButtonOn, not the pointer, tells
    // whether it is in use.
    m_extraButton = new PushButton(this, IDC_PROPERTY_EXTRA);
    m_extraButton->SetWindowText(m_extraCaption);
    if (m_extraButtonOn) {
        m_extraButton->Show(SW_SHOW);
        m_extraButton->AddClickHandler(Bind(this, &StandardPropertyDialog::OnExtraButtonClick));
    } else {
        m_extraButton->Show(SW_HIDE);
    }
    // The first page is selected before the tab handler is connected, so OnTabChange takes no part
    // in it.
    SelectPage(m_initialPage, true);
    m_tabBar->OnSelChange(this, &StandardPropertyDialog::OnTabChange);
    SizerEntry rules[] = {{m_cancelButton, 2, 2, 2, 2},
                          {m_okButton, 2, 2, 2, 2},
                          {m_extraButton, 1, 2, 1, 2},
                          {m_tabBar, 1, 1, 2, 2},
                          {nullptr, 0, 0, 0, 0}};
    // Missing buttons are left out of the list.
    SizerEntry list[5];
    // The null entry in rules is skipped as well, so the end mark is written separately. Without a
    // Cancel button, three entries are copied and the mark goes to list[3]. A further rule needs a
    // larger list.
    int32_t n = 0;
    for (const SizerEntry& rule : rules)
        if (rule.window)
            list[n++] = rule;
    list[n] = SizerEntry{nullptr, 0, 0, 0, 0};
    ApplySizers(list);
    ApplyInitialSize();
    return 0;
}

// ---------------------------------------------------------------------------
// Pages

int32_t StandardPropertyDialog::CreatePage(PropertyPage* page)
{
    if (!page)
        return 0;
    // The native sheet creates its page windows itself, from the page records.
    if (IsNativeSheet()) {
        page->Show(SW_SHOW);
        return 1;
    }
    // Pages become children of the tab bar when there is one, otherwise of the dialog.
    Window* host = m_tabBar ? static_cast<Window*>(m_tabBar) : this;
    return CreatePageIn(host, page);
}

int32_t StandardPropertyDialog::ActivatePage(PropertyPage* page, int32_t code)
{
    if (!page)
        return 0;
    int32_t index = IndexOfPage(page);
    if (!IsNativeSheet()) {
        // Only the own form shows pages itself; HideOwnPage is the counterpart.
        page->Show(SW_SHOW);
    } else if (IsWizard() && code != -2 && m_handle) {
        int32_t last = m_pages.Count() - 1;
        // With three pages, index 0 gets Next, index 1 Back and Next, and index 2 Back and Finish.
        // A code of -2 leaves the buttons as they are.
        LPARAM buttons = index <= 0 ? PSWIZB_NEXT
                         : index == last ? (PSWIZB_BACK | PSWIZB_FINISH)
                                         : (PSWIZB_BACK | PSWIZB_NEXT);
        // Posted rather than sent, so the sheet changes its buttons after the current message has
        // been dealt with.
        PostMessageW(m_handle, PSM_SETWIZBUTTONS, 0, buttons);
    }
    // The current page is recorded here and not in SelectPage, which reads the new index back
    // after ShowPage.
    m_currentPage = index;
    return 1;
}

int32_t StandardPropertyDialog::HideOwnPage(PropertyPage* page)
{
    if (!page)
        return 0;
    if (!IsNativeSheet())
        page->Show(SW_HIDE);
    return 1;
}

int32_t StandardPropertyDialog::SelectPage(int32_t index, bool updateTab)
{
    if (IsNativeSheet()) {
        if (!m_handle)
            return 0;
        return int32_t(SendMessageW(m_handle, PSM_SETCURSEL, WPARAM(index), 0));
    }
    PropertyPage* current = GetCurrentPage();
    // The current page may refuse to be left; then nothing has changed and the result is 0.
    if (current && !LeavePage(current, -1))
        return 0;
    if (!ShowPage(GetPage(index)))
        return 0;
    // OnTabChange passes false because the user's click has already moved the tab.
    if (updateTab)
        SelectTab(m_currentPage);
    PropertyPage* shown = GetCurrentPage();
    if (shown)
        shown->SetFocus();
    return 1;
}

int32_t StandardPropertyDialog::NextPageIndex(int32_t index)
{
    // A negative index means before the first page. With three pages the sequence is -1, 0, 1, 2,
    // -1.
    if (index < 0)
        return 0;
    return index < m_pages.Count() - 1 ? index + 1 : -1;
}

int32_t StandardPropertyDialog::PrevPageIndex(int32_t index)
{
    if (index > 0)
        return index - 1;
    if (index == 0)
        return -1;
    // A negative index here means behind the last page, so three pages run -1, 2, 1, 0, -1.
    return m_pages.Count() - 1;
}

int32_t StandardPropertyDialog::NextPage()
{
    int32_t index = NextPageIndex(m_currentPage);
    // Past the last page the search starts over, so paging goes round in a circle.
    if (index < 0)
        index = NextPageIndex(-1);
    // With a single page the circle leads back to the same page, which is not left and shown
    // again.
    if (index == m_currentPage)
        return 0;
    return SelectPage(index, true);
}

int32_t StandardPropertyDialog::PrevPage()
{
    int32_t index = PrevPageIndex(m_currentPage);
    if (index < 0)
        index = PrevPageIndex(-1);
    // Also covers a dialog without pages, where both values are -1.
    if (index == m_currentPage)
        return 0;
    return SelectPage(index, true);
}

LRESULT StandardPropertyDialog::OnTabChange(const WinMessage&)
{
    if (!m_tabBar)
        return 0;
    int32_t previous = m_currentPage;
    // When the page refuses to be left, the tab that the click has already moved is set back to
    // the page still shown.
    if (!SelectPage(m_tabBar->GetCurSel(), false))
        m_tabBar->SetCurSel(previous);
    return 0;
}

LRESULT StandardPropertyDialog::OnExtraButtonClick(const WinMessage&)
{
    PropertyPage* page = GetCurrentPage();
    return page ? page->OnExtraButton() : 0;
}

void StandardPropertyDialog::SelectTab(int32_t index)
{
    if (m_tabBar)
        m_tabBar->SetCurSel(index);
}

// ---------------------------------------------------------------------------
// Messages and focus

LRESULT StandardPropertyDialog::OnMessage(const WinMessage& message)
{
    // A native sheet's messages are not handled here.
    if (IsNativeSheet())
        return 0;
    // Saved while the window still exists and its position can be read.
    if (message.message == WM_CLOSE)
        SavePlacement();
    // The minimum size applies only when both dimensions are set. The message still goes on to the
    // base class.
    if (message.message == WM_GETMINMAXINFO && m_minimumSize.cx && m_minimumSize.cy) {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(message.lParam);
        info->ptMinTrackSize.x = m_minimumSize.cx;
        info->ptMinTrackSize.y = m_minimumSize.cy;
    }
    return DialogFrame::OnMessage(message);
}

int32_t StandardPropertyDialog::CollectTabOrder(DynPtrArray<Window>& list)
{
    // This sequence is the Tab order: page, extra button, OK, Cancel, tab bar. The extra button is
    // left out while hidden, since it could not take the focus visibly.
    PropertyPage* page = GetCurrentPage();
    if (page)
        list.InsertAt(page, -1);
    if (m_extraButtonOn && m_extraButton)
        list.InsertAt(m_extraButton, -1);
    if (m_okButton)
        list.InsertAt(m_okButton, -1);
    if (m_cancelButton)
        list.InsertAt(m_cancelButton, -1);
    if (m_tabBar)
        list.InsertAt(m_tabBar, -1);
    return list.Count();
}

int32_t StandardPropertyDialog::MoveFocus(bool forward)
{
    if (IsWizard())
        return forward ? Window::FocusNext() : Window::FocusPrev();
    // Only a modal tab group goes round in a circle; otherwise leaving either end is reported to
    // the caller.
    bool wrap = IsTabGroup() && IsModal();
    // Ctrl+Tab changes the page in the own form. The key counts as handled even if the page stayed
    // the same.
    if (!IsNativeSheet() && IsKeyDown(VK_CONTROL)) {
        if (forward)
            NextPage();
        else
            PrevPage();
        return 0;
    }
    DynPtrArray<Window> order;
    CollectTabOrder(order);
    int32_t at = -1;
    for (int32_t i = 0; i < order.Count() && at < 0; ++i)
        if (order.At(i)->HasFocus(true))
            at = i;
    // A result of 1 means the focus was not moved here; 0 means the key is done with.
    if (at < 0)
        return 1;
    Window* element = order.At(at);
    // The element holding the focus moves it among its own controls first. Only when it has no
    // further one does the focus pass to the next element.
    if ((forward ? element->FocusNext() : element->FocusPrev()) == 0)
        return 0;
    int32_t next = forward ? at + 1 : at - 1;
    if (next >= order.Count() || next < 0) {
        if (!wrap)
            return 1;
        // With five elements, forward from index 4 goes to 0 and backward from 0 goes to 4.
        next = forward ? 0 : order.Count() - 1;
    }
    order.At(next)->SetFocus(true, true);
    return 0;
}

int32_t StandardPropertyDialog::FocusNext()
{
    return MoveFocus(true);
}

int32_t StandardPropertyDialog::FocusPrev()
{
    return MoveFocus(false);
}

Window* StandardPropertyDialog::NextChild(Window* child, bool wrap)
{
    // Outside wizards no child is offered, because MoveFocus decides the order there.
    return IsWizard() ? DialogFrame::NextChild(child, wrap) : nullptr;
}

Window* StandardPropertyDialog::PrevChild(Window* child, bool wrap)
{
    return IsWizard() ? DialogFrame::PrevChild(child, wrap) : nullptr;
}

// ---------------------------------------------------------------------------
// Settings and native-sheet operations

void StandardPropertyDialog::SetOkEnabled(bool enabled)
{
    int32_t flag = enabled ? 1 : 0;
    if (flag == m_okEnabled)
        return;
    // Remembered even without a button, so the call also works before the dialog is opened.
    m_okEnabled = flag;
    if (m_okButton)
        m_okButton->Enable(enabled);
}

void StandardPropertyDialog::SetExtraButton(const char16_t* caption)
{
    // Only records the wish. CreateOwnControls reads it, so this has to be called before the
    // dialog is created.
    m_extraButtonOn = 1;
    m_extraCaption = caption ? caption : u"";
}

void StandardPropertyDialog::PressButton(int32_t button)
{
    // Posted, so a page may call this from a handler: the press is carried out only after that
    // handler returns.
    if (m_handle)
        PostMessageW(m_handle, PSM_PRESSBUTTON, WPARAM(button), 0);
}

void StandardPropertyDialog::SetWizardButtons(uint32_t flags)
{
    if (m_handle && IsWizard())
        PostMessageW(m_handle, PSM_SETWIZBUTTONS, 0, LPARAM(flags));
}

void StandardPropertyDialog::MarkChanged(PropertyPage* page)
{
    // Lets the native sheet enable its Apply button. On the own form, or before the sheet has a
    // window, the call has no effect.
    if (page && IsNativeSheet() && m_handle)
        SendMessageW(m_handle, PSM_CHANGED, reinterpret_cast<WPARAM>(page->Handle()), 0);
}
