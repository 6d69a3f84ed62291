// Property dialogs and pages: creating pages on first view, the OK, Cancel
// and close cycle over opened pages, and the pages' side of a native sheet.

#include "gui/dialogs/PropertyDialog.h"

#include <windows.h>
#include <commctrl.h>

#include "app/Application.h"
#include "core/UiText.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wIcon.h"
#include "gui/window/StdSize.h"

namespace {

// Gives null while no application object is set, so callers test the result before use.
Application* PropertyApp()
{
    return *Application::Instance();
}

// Caption length beyond which a tab caption is shortened.
const int32_t LongCaption = 32;

} // namespace

// ---------------------------------------------------------------------------
// PropertyDialog

PropertyDialog::PropertyDialog(Window* parent, const char16_t* caption, bool centreOnOwner,
                               const char16_t* placementName)
    : DialogFrame(parent, ResourceRef(-1), true, true), m_pages(true), m_anyOpened(0),
      m_closing(0), m_centreOnOwner(centreOnOwner ? 1 : 0), m_minimumSize{100, 100},
      m_initialSize{0, 0}
{
    m_caption = caption ? caption : u"";
    SetPlacementName(placementName);
}

PropertyDialog::~PropertyDialog()
{
    // Pages go first: their windows lie inside the dialog's.
    m_pages.DeleteAll();
    m_opened.RemoveAll();
}

int32_t PropertyDialog::AddPage(PropertyPage* page, int64_t value)
{
    // m_pages and m_opened run in parallel: each page gets a 0 flag at the same index here. Any
    // code that inserts or removes a page must do the same in both arrays, or the opened flags
    // belong to the wrong pages.
    if (page) {
        page->SetPageValue(value);
        m_pages.InsertAt(page, -1);
        m_opened.InsertAt(0, -1);
    }
    return m_pages.Count();
}

// Gives -1 for null and for a page that was never added; IsPageOpened and GetPage accept that
// value and answer false and null.
int32_t PropertyDialog::IndexOfPage(const PropertyPage* page) const
{
    if (!page)
        return -1;
    for (int32_t i = 0; i < m_pages.Count(); ++i)
        if (GetPage(i) == page)
            return i;
    return -1;
}

PropertyPage* PropertyDialog::GetPage(int32_t index) const
{
    // An index outside the array gives null, which GetLastPage relies on: with no pages it asks
    // for index -1.
    if (index < 0 || index >= m_pages.Count())
        return nullptr;
    return const_cast<DynPtrArray<PropertyPage>&>(m_pages).At(index);
}

bool PropertyDialog::IsPageOpened(int32_t index) const
{
    if (index < 0 || index >= m_opened.Count())
        return false;
    return const_cast<DynArray<int32_t>&>(m_opened).At(index) != 0;
}

// This base form cannot refuse. ShowPage stops on 0, so a host that overrides it can reject the
// change; the unnamed parameter is the activation code from OnSetActive.
int32_t PropertyDialog::ActivatePage(PropertyPage* page, int32_t)
{
    if (page)
        page->Show(SW_SHOW);
    return 1;
}

int32_t PropertyDialog::DeactivatePage(PropertyPage* page)
{
    if (page)
        page->Show(SW_HIDE);
    return 1;
}

// Order matters: the window is made first, then the page may refuse through OnSetActive, and only
// then is the current page hidden and the new one shown. A refusal therefore leaves the current
// page in place. Returns non-zero on success.
int32_t PropertyDialog::ShowPage(PropertyPage* page)
{
    if (!page)
        return DeactivatePage(GetCurrentPage());
    int32_t index = IndexOfPage(page);
    if (index < 0) {
        DeactivatePage(GetCurrentPage());
        return 0;
    }
    // The page counts as opened once its window exists, even if OnSetActive refuses right after.
    // Accept, OnCancel, OnClose and SaveState will then include it.
    if (!IsPageOpened(index)) {
        if (!CreatePage(page))
            return 0;
        m_anyOpened = 1;
        m_opened.At(index) = 1;
    }
    int32_t code = page->OnSetActive(index);
    if (!code) {
        // A page that skips itself does not stay over the page shown next.
        if (page != GetCurrentPage())
            page->Show(SW_HIDE);
        return 0;
    }
    if (!DeactivatePage(GetCurrentPage()))
        return 0;
    if (!ActivatePage(page, code))
        return 0;
    // Pairs with SuspendHotKeys in LeavePage, so the hot keys of a page follow whether it is the
    // active one.
    Application* app = PropertyApp();
    if (app)
        app->ResumeHotKeys(page);
    return 1;
}

// Null may always be left, but a page that is not the current one is refused. The fields are
// checked before OnKillActive, so a page's own handler runs only once its input is valid. The
// direction does not matter to the check: Back needs valid fields as much as Next does.
int32_t PropertyDialog::LeavePage(PropertyPage* page, int32_t direction)
{
    if (!page)
        return 1;
    if (IndexOfPage(page) < 0 || GetCurrentPage() != page)
        return 0;
    Window* invalid = page->FindInvalidField();
    if (invalid) {
        Flash(MB_ICONERROR);
        invalid->SetFocus();
        return 0;
    }
    if (!page->OnKillActive(direction))
        return 0;
    Application* app = PropertyApp();
    if (app)
        app->SuspendHotKeys(page);
    return 1;
}

// True also when no page has been opened, since unopened pages are skipped.
bool PropertyDialog::AllPagesAccepted() const
{
    for (int32_t i = 0; i < m_pages.Count(); ++i)
        if (IsPageOpened(i) && !GetPage(i)->IsAccepted())
            return false;
    return true;
}

SIZE PropertyDialog::SetInitialSize(SIZE size)
{
    SIZE previous = m_initialSize;
    m_initialSize = size;
    return previous;
}

SIZE PropertyDialog::SetMinimumSize(SIZE size)
{
    SIZE previous = m_minimumSize;
    m_minimumSize = size;
    return previous;
}

int32_t PropertyDialog::CancelPages()
{
    return OnCancel();
}

// The close is posted, not sent, so the caller's handler returns before the window starts to
// close. Any non-zero answer from OnCancel leaves the dialog open.
int32_t PropertyDialog::CancelAndClose()
{
    int32_t result = OnCancel();
    if (!result && m_handle)
        PostMessageW(m_handle, WM_CLOSE, 0, 0);
    return result;
}

// The current page is asked first, then the other opened pages in index order. The first non-zero
// answer stops the round and is returned, so later pages are not asked; 0 means that no page
// objected.
LRESULT PropertyDialog::OnClose(const WinMessage& message)
{
    PropertyPage* current = GetCurrentPage();
    if (current) {
        LRESULT answer = current->OnClose(message);
        if (answer)
            return answer;
    }
    for (int32_t i = 0; i < m_pages.Count(); ++i) {
        PropertyPage* page = GetPage(i);
        if (page == current || !IsPageOpened(i))
            continue;
        LRESULT answer = page->OnClose(message);
        if (answer)
            return answer;
    }
    return 0;
}

void PropertyDialog::SaveState()
{
    // Page state is stored before the dialog's own; pages never opened are skipped.
    for (int32_t i = 0; i < m_pages.Count(); ++i)
        if (IsPageOpened(i))
            GetPage(i)->SaveState();
    DialogFrame::SaveState();
}

// While a page is current, its text stands in for the dialog's own.
VokText PropertyDialog::GetText() const
{
    PropertyPage* current = GetCurrentPage();
    if (current)
        return current->GetText();
    return DialogFrame::GetText();
}

int32_t PropertyDialog::Accept()
{
    // Every opened page is checked before any stores, so that a refusal on
    // one page leaves the others' data untouched too.
    for (int32_t i = 0; i < m_pages.Count(); ++i) {
        if (!IsPageOpened(i))
            continue;
        PropertyPage* page = GetPage(i);
        Window* invalid = page->FindInvalidField();
        if (!invalid)
            continue;
        Flash(MB_ICONERROR);
        // Only a field on the current page gets the focus; a page that is not in front is merely
        // signalled by the flash.
        if (page == GetCurrentPage())
            invalid->SetFocus();
        return 1;
    }
    int32_t refused = 0;
    for (int32_t i = 0; i < m_pages.Count(); ++i) {
        if (!IsPageOpened(i))
            continue;
        // The answers are combined with OR and the loop does not stop at a refusal, so the
        // remaining opened pages still run their AcceptPage. One refusal is enough to keep
        // m_closing at 0.
        refused |= GetPage(i)->AcceptPage();
    }
    if (refused)
        return refused;
    m_closing = 1;
    return 0;
}

// Each opened page runs its OnCancel before the user is asked anything, and IsModified is read
// after that call. Answering No returns 1 and keeps the dialog open; otherwise a refusal by a page
// still counts. m_closing is set only when nothing objected.
int32_t PropertyDialog::OnCancel()
{
    int32_t refused = 0;
    bool modified = false;
    for (int32_t i = 0; i < m_pages.Count(); ++i) {
        if (!IsPageOpened(i))
            continue;
        PropertyPage* page = GetPage(i);
        refused |= page->OnCancel();
        modified = modified || page->IsModified();
    }
    if (modified) {
        MessageBoxCall question(this, UiText(5046), UiText(274), MB_ICONWARNING | MB_YESNO);
        if (question.Answer() == IDNO)
            return 1;
    }
    if (refused)
        return refused;
    m_closing = 1;
    return 0;
}

// ---------------------------------------------------------------------------
// PropertyPage

PropertyPage::PropertyPage(PropertyDialog* dialog, const ResourceRef& pageTemplate,
                           const char16_t* caption, wIcon* icon)
    : FormDialog(dialog, pageTemplate, false, false)
{
    InitPage(dialog, caption, icon);
}

PropertyPage::PropertyPage(PropertyDialog* dialog, const DialogTemplate* pageTemplate,
                           const char16_t* caption, wIcon* icon)
    : FormDialog(dialog, pageTemplate, false, false)
{
    InitPage(dialog, caption, icon);
    // Must follow InitPage, which resets this member to null.
    m_pageMemoryTemplate = pageTemplate;
}

// With m_dialog null, GetNativeSheet gives null, the caption is not shortened and OnMessage passes
// straight on to FormDialog.
PropertyPage::PropertyPage(Window* parent, const ResourceRef& pageTemplate)
    : FormDialog(parent, pageTemplate, false, false), m_pageValue(0), m_standalone(1),
      m_icon(nullptr), m_dialog(nullptr), m_pageMemoryTemplate(nullptr), m_moduleUses(0)
{
    SetTabGroup(false);
}

PropertyPage::PropertyPage(Window* parent, const DialogTemplate* pageTemplate)
    : FormDialog(parent, pageTemplate, false, false), m_pageValue(0), m_standalone(1),
      m_icon(nullptr), m_dialog(nullptr), m_pageMemoryTemplate(pageTemplate), m_moduleUses(0)
{
    SetTabGroup(false);
}

void PropertyPage::InitPage(PropertyDialog* dialog, const char16_t* caption, wIcon* icon)
{
    m_pageValue = 0;
    m_standalone = 0;
    m_icon = icon;
    // Must be set before SetCaption below, which asks the dialog whether it is a wizard to decide
    // on shortening.
    m_dialog = dialog;
    m_pageMemoryTemplate = nullptr;
    m_moduleUses = 0;
    SetCaption(caption);
    SetTabGroup(false);
}

PropertyPage::~PropertyPage()
{
    // One Release for each successful Acquire made in FillSheetPage, which may have run more than
    // once for this page.
    for (; m_moduleUses > 0; --m_moduleUses)
        m_template.Release();
    delete m_icon;
    m_icon = nullptr;
}

int32_t PropertyPage::SetCaption(const char16_t* text)
{
    VokText caption(text ? text : u"");
    if (m_dialog && !m_dialog->IsWizard() && caption.Length() > LongCaption) {
        const char16_t* all = caption.CStr();
        int32_t length = caption.Length();
        VokText shortened;
        for (int32_t i = 0; i < 16; ++i)
            shortened.AppendChar(all[i]);
        shortened.AppendStr(u"...");
        shortened.AppendStr(all + length - 17);
        caption = shortened;
    }
    m_caption = caption;
    return 1;
}

void PropertyPage::SetIcon(wIcon* icon)
{
    // Without this test, setting the icon the page already holds would delete it and keep a
    // dangling pointer.
    if (icon == m_icon)
        return;
    delete m_icon;
    m_icon = icon;
}

int32_t PropertyPage::SetIconFromBitmap(wBitmap* bitmap, bool, SIZE size, RGBColour transparent)
{
    if (!bitmap)
        return 0;
    // A size with a zero or negative side means the bitmap's own size.
    if (size.cx <= 0 || size.cy <= 0)
        size = bitmap->GetSize();
    ImageList list(size, ILC_COLOR32 | ILC_MASK, 0, 1);
    if (list.AddImage(bitmap, nullptr, false, transparent) < 0)
        return 0;
    wIcon* icon = list.GetIcon(0);
    if (!icon)
        return 0;
    // The icon taken from the list now belongs to the page and is deleted with it or by the next
    // SetIcon.
    SetIcon(icon);
    return 1;
}

// Accept answers 0 for agreement. A refusal does not clear a flag set by an earlier success.
int32_t PropertyPage::AcceptPage()
{
    int32_t result = Accept();
    if (result == 0)
        m_accepted = 1;
    return result;
}

// Non-null only for a page whose dialog is a native sheet; OnMessage uses this to choose between
// the sheet's protocol and the plain child window setup.
PropertyDialog* PropertyPage::GetNativeSheet() const
{
    return m_dialog && m_dialog->IsNativeSheet() ? m_dialog : nullptr;
}

void PropertyPage::FillSheetPage(PROPSHEETPAGEW& record)
{
    ZeroMemory(&record, sizeof(record));
    // The sheet steps through the page array by this size.
    record.dwSize = sizeof(record);
    record.dwFlags = PSP_USECALLBACK | PSP_USETITLE;
    if (m_icon && m_icon->Handle()) {
        record.dwFlags |= PSP_USEHICON;
        record.hIcon = m_icon->Handle();
        // The sheet has the handle now.
        m_icon->SetHandle(m_icon->Handle(), true, false);
    }
    // A template in memory is passed by pointer and needs no module. A resource template needs its
    // module loaded while the sheet uses it, so a successful Acquire is counted and undone in the
    // destructor.
    if (m_pageMemoryTemplate) {
        record.dwFlags |= PSP_DLGINDIRECT;
        record.hInstance = GetModuleHandleW(nullptr);
        record.pResource = static_cast<LPCDLGTEMPLATEW>(m_pageMemoryTemplate->Get());
    } else {
        record.hInstance = m_template.Acquire();
        if (record.hInstance)
            ++m_moduleUses;
        record.pszTemplate = MAKEINTRESOURCEW(m_template.Resource().Number());
    }
    // The record points into m_caption's own buffer, so the caption must not change until the
    // sheet has read the record.
    record.pszTitle = reinterpret_cast<LPCWSTR>(m_caption.CStr());
    record.pfnDlgProc = PropertyPageDialogProc;
    record.pfnCallback = PropertyPageCallback;
    // PropertyPageCallback gets the page object back from here.
    record.lParam = reinterpret_cast<LPARAM>(this);
}

INT_PTR CALLBACK PropertyPage::PropertyPageDialogProc(HWND hwnd, UINT message, WPARAM wParam,
                                                      LPARAM lParam)
{
    if (!hwnd)
        return 0;
    // The first messages of a new page window arrive before the window is tied to its object. They
    // go to the application's current dialog, which PropertyPageCallback set just before the
    // window was made.
    Window* object = Window::FromHandle(hwnd);
    if (!object) {
        Application* app = PropertyApp();
        object = app ? app->CurrentDialog() : nullptr;
    }
    if (!object)
        return 0;
    WinMessage record;
    record.window = hwnd;
    record.lParam = lParam;
    record.wParam = wParam;
    record.message = message;
    return Window::DeliverMessage(object, record);
}

// On PSPCB_CREATE a return of 0 would stop the page from being created, so 1 is returned on each
// path.
UINT CALLBACK PropertyPage::PropertyPageCallback(HWND, UINT message, PROPSHEETPAGEW* page)
{
    Application* app = PropertyApp();
    if (!app || !page)
        return 1;
    PropertyPage* object = reinterpret_cast<PropertyPage*>(page->lParam);
    if (message == PSPCB_CREATE)
        app->SetCurrentDialog(object);
    else if (message == PSPCB_RELEASE && app->CurrentDialog() == object)
        app->SetCurrentDialog(nullptr);
    return 1;
}

LRESULT PropertyPage::OnMessage(const WinMessage& message)
{
    PropertyDialog* sheet = GetNativeSheet();
    if (sheet) {
        switch (message.message) {
        case WM_CLOSE:
            return 0;
        case WM_INITDIALOG:
            // Only the first page places the sheet: ShowPage sets the opened flag later, when the
            // sheet activates the page. Centring is the fallback when no stored placement could be
            // restored.
            if (!sheet->HasOpenedPage() && !sheet->RestorePlacement(false))
                sheet->Centre(sheet->GetCentreOnOwner(), 0);
            break;
        case WM_NOTIFY: {
            LRESULT handled = OnSheetNotify(message);
            // Zero means the notification was not dealt with here, and it goes on to FormDialog.
            if (handled)
                return handled;
            break;
        }
        default:
            break;
        }
    } else if (message.message == WM_INITDIALOG && m_dialog) {
        // A page in a non-native dialog becomes a plain child. WS_CHILD replaces the whole style,
        // WS_VISIBLE included, so the page stays hidden until ActivatePage shows it.
        // m_inSizeOrMove is held at 1 during the change and then gets its former value back, not
        // 0, in case it was already set.
        HWND window = message.window;
        int32_t guard = m_inSizeOrMove;
        m_inSizeOrMove = 1;
        SetWindowLongPtrW(window, GWL_STYLE, WS_CHILD);
        m_style = WS_CHILD;
        HWND parentWindow = FindAncestorHandle();
        if (parentWindow && GetAncestor(window, GA_PARENT) != parentWindow)
            SetParent(window, parentWindow);
        m_inSizeOrMove = guard;
    }
    return FormDialog::OnMessage(message);
}

LRESULT PropertyPage::OnSheetNotify(const WinMessage& message)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
    PropertyDialog* sheet = m_dialog;
    if (!header || !sheet || !m_handle)
        return 0;
    // A dialog procedure cannot return a notification's result directly: the value goes into
    // DWLP_MSGRESULT and the non-zero return says it is valid.
    auto answer = [this](LONG_PTR value) -> LRESULT {
        SetWindowLongPtrW(m_handle, DWLP_MSGRESULT, value);
        return 1;
    };
    bool wizard = sheet->IsWizard();
    switch (header->code) {
    case PSN_SETACTIVE:
        // 0 accepts the activation; -1 makes the sheet turn to another page.
        if (sheet->ShowPage(this))
            return answer(0);
        return answer(-1);
    case PSN_KILLACTIVE:
        // A wizard page is checked in the Back, Next and Finish cases below, where the direction
        // is known. Checking here too would run OnKillActive twice.
        if (wizard)
            return 0;
        return answer(sheet->LeavePage(this, -1) ? FALSE : TRUE);
    case PSN_APPLY: {
        const PSHNOTIFY* notify = reinterpret_cast<const PSHNOTIFY*>(message.lParam);
        int32_t result;
        // lParam is non-zero when the sheet is closing through OK and zero for Apply. OK stores
        // through AcceptPage and saves the placement, while Apply only calls OnApply.
        if (notify->lParam) {
            sheet->SavePlacement();
            result = AcceptPage();
        } else {
            result = OnApply();
        }
        return answer(result ? PSNRET_INVALID : PSNRET_NOERROR);
    }
    case PSN_RESET:
        sheet->SavePlacement();
        return OnCancel();
    case PSN_WIZBACK:
        if (!wizard)
            return 0;
        return answer(sheet->LeavePage(this, 0) ? 0 : -1);
    case PSN_WIZNEXT:
        if (!wizard)
            return 0;
        return answer(sheet->LeavePage(this, 1) ? 0 : -1);
    case PSN_WIZFINISH: {
        if (!wizard)
            return 0;
        if (!sheet->LeavePage(this, 2))
            return answer(TRUE);
        sheet->SavePlacement();
        int32_t keep = sheet->OnWizardFinish();
        // TRUE keeps the wizard open. OnWizardFinish's own non-zero value is returned, which still
        // marks the notification as handled.
        if (keep) {
            SetWindowLongPtrW(m_handle, DWLP_MSGRESULT, TRUE);
            return keep;
        }
        return answer(FALSE);
    }
    case PSN_QUERYCANCEL: {
        sheet->SavePlacement();
        // The cancel request is turned into a WM_CLOSE record, so the opened pages are asked
        // through OnClose just as in other dialogs. TRUE stops the cancel.
        WinMessage close = message;
        close.message = WM_CLOSE;
        close.wParam = 0;
        close.lParam = 0;
        if (sheet->OnClose(close))
            return answer(TRUE);
        return 0;
    }
    default:
        return 0;
    }
}

int32_t PropertyDialog::CreatePageIn(Window* host, PropertyPage* page)
{
    // The parent has to be set before Run, which makes the window inside it.
    page->SetParentWindow(host, true, false);
    if (!page->Run(false))
        return 0;
    page->SetSizer(new SizeWithParent(1), false, false);
    // A host with a sizer lays out the page among its children; without one the page is moved once
    // to fill the layout area.
    if (host->GetSizer())
        host->GetSizer()->LayoutChildren();
    else if (page->Handle()) {
        RECT area = host->GetLayoutArea();
        MoveWindow(page->Handle(), area.left, area.top, area.right - area.left,
                   area.bottom - area.top, TRUE);
    }
    return 1;
}

void PropertyDialog::ApplyInitialSize()
{
    // A width of 0 means that no initial size was set, whatever the height. Otherwise each side is
    // raised to its minimum separately: with the default minimum of 100 by 100, a size of 80 by
    // 300 becomes 100 by 300.
    if (!m_initialSize.cx)
        return;
    SIZE size = m_initialSize;
    if (size.cx < m_minimumSize.cx)
        size.cx = m_minimumSize.cx;
    if (size.cy < m_minimumSize.cy)
        size.cy = m_minimumSize.cy;
    RECT screen = GetScreenRect();
    RECT rect = {screen.left, screen.top, screen.left + size.cx, screen.top + size.cy};
    SetPosition(rect, true, true);
}
