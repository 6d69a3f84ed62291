// Property pages on a tab bar: adding and removing pages, switching with
// the pages' consent, and OK and Cancel over all pages.

#include "gui/dialogs/PropertyFolder.h"

#include <windows.h>

#include "app/Application.h"
#include "app/KeyboardHelpers.h"
#include "gui/dialogs/PropertyDialog.h"
#include "gui/window/StdSize.h"

namespace {

// May give null; callers test it before touching hot keys.
Application* FolderApp()
{
    return *Application::Instance();
}

// Sets a flag for the life of the object.
struct BusyScope
{
    int32_t& flag;
    // The former value is put back, not 0, so an inner scope that ends does not clear the flag of
    // an outer one.
    int32_t saved;
    explicit BusyScope(int32_t& f) : flag(f), saved(f) { flag = 1; }
    ~BusyScope() { flag = saved; }
};

} // namespace

PropertyFolder::PropertyFolder(Window* parent, StdSize* layout, uint32_t style, int32_t controlId)
    : TabBar(parent, layout, style, controlId), m_pages(true), m_current(-1), m_busy(0)
{
    InitFolder();
}

PropertyFolder::PropertyFolder(DialogFrame* dialog, int32_t controlId)
    : TabBar(dialog, controlId), m_pages(true), m_current(-1), m_busy(0)
{
    InitFolder();
}

void PropertyFolder::InitFolder()
{
    // Tab changes by the user arrive in OnSelChange through this hook.
    TabBar::OnSelChange(this, &PropertyFolder::OnSelChange);
}

PropertyFolder::~PropertyFolder()
{
    m_pages.DeleteAll();
}

PropertyPage* PropertyFolder::GetPage(int32_t index) const
{
    if (index < 0 || index >= m_pages.Count())
        return nullptr;
    return const_cast<DynPtrArray<PropertyPage>&>(m_pages).At(index);
}

// The page window is created at once and hidden, unlike in PropertyDialog, where it waits for the
// first view. Adding does not select: m_current stays -1 until a page is chosen. Returns the page
// count, also for null.
int32_t PropertyFolder::AddPage(PropertyPage* page, int32_t imageIndex, int32_t position)
{
    if (!page)
        return m_pages.Count();
    BusyScope busy(m_busy);
    if (page->Parent() != this)
        page->SetParentWindow(this, false, false);
    page->SetSizer(new SizeWithParent(1), false, false);
    page->Run(false);
    page->SetStyle(WS_CHILD);
    if (page->Handle() && GetAncestor(page->Handle(), GA_PARENT) != m_handle && m_handle)
        SetParent(page->Handle(), m_handle);
    // A page without a caption takes its window title, which exists only after Run. This must come
    // before InsertTab, which reads the caption.
    if (page->GetCaption().IsEmpty() && page->Handle()) {
        WCHAR text[256] = {};
        ::GetWindowTextW(page->Handle(), text, 255);
        page->SetText(reinterpret_cast<const char16_t*>(text));
    }
    page->Show(SW_HIDE);
    Application* app = FolderApp();
    if (app)
        app->SuspendHotKeys(page);
    // Any position out of range becomes -1, which appends. Tabs and pages get the same position,
    // so their indexes stay equal.
    if (position < 0 || position > m_pages.Count())
        position = -1;
    m_pages.InsertAt(page, position);
    InsertTab(TabBarItem(page->GetCaption().CStr(), imageIndex), position);
    // An insertion at or before the current page moves it up by one: with page 2 current,
    // inserting at 1 makes it 3.
    if (position >= 0 && position <= m_current)
        ++m_current;
    SetCurSel(m_current);
    if (GetSizer())
        GetSizer()->LayoutChildren();
    return m_pages.Count();
}

bool PropertyFolder::RemovePage(int32_t index)
{
    BusyScope busy(m_busy);
    // The tab goes first; if that fails, the page array is untouched and both still match.
    if (!RemoveTab(index))
        return false;
    m_pages.RemoveAt(index, true);
    // With page 3 current, removing 1 makes it 2. Removing the current page leaves -1, so no page
    // is current until another is selected.
    if (index < m_current)
        --m_current;
    else if (index == m_current)
        m_current = -1;
    SetCurSel(m_current);
    return true;
}

// The tab bar has already moved when this runs, while m_current still names the old page. The old
// page must agree to leave and then the new one to be shown; if either refuses, the tab is put
// back. Returns 1 when the change was made.
LRESULT PropertyFolder::OnSelChange(const WinMessage&)
{
    // Selections set by the folder's own code must not switch pages.
    if (m_busy)
        return 0;
    int32_t wanted = GetCurSel();
    PropertyPage* previous = GetPage(m_current);
    PropertyPage* next = GetPage(wanted);
    if ((previous && !previous->OnKillActive(-1)) || (next && !next->OnSetActive(wanted))) {
        BusyScope busy(m_busy);
        SetCurSel(m_current);
        Flash(MB_ICONWARNING);
        return 0;
    }
    Application* app = FolderApp();
    if (previous && previous != next) {
        previous->Show(SW_HIDE);
        if (app)
            app->SuspendHotKeys(previous);
    }
    if (next) {
        next->Show(SW_SHOW);
        next->SetFocus();
        if (app)
            app->ResumeHotKeys(next);
    }
    m_current = wanted;
    return 1;
}

int32_t PropertyFolder::SelectPage(int32_t index)
{
    if (index == m_current)
        return 1;
    {
        // The busy flag keeps the selection itself from switching pages; the direct call below
        // then does it exactly once and yields the result.
        BusyScope busy(m_busy);
        SetCurSel(index);
    }
    return int32_t(OnSelChange(WinMessage{}));
}

int32_t PropertyFolder::StepPage(bool forward, bool wrap)
{
    int32_t count = m_pages.Count();
    // With no current page, forward starts at 0 and backward at the last page. With three pages
    // and 2 current, forward gives 3, which wraps to 0 or, without wrap, returns 0. An empty
    // folder always returns 0.
    int32_t index = forward ? m_current + 1 : (m_current < 0 ? count - 1 : m_current - 1);
    if (index >= count || index < 0) {
        if (!wrap || count == 0)
            return 0;
        index = forward ? 0 : count - 1;
    }
    if (index == m_current)
        return 1;
    return SelectPage(index);
}

int32_t PropertyFolder::NextPage(bool wrap)
{
    return StepPage(true, wrap);
}

int32_t PropertyFolder::PrevPage(bool wrap)
{
    return StepPage(false, wrap);
}

int32_t PropertyFolder::MoveFocus(bool forward)
{
    PropertyPage* page = GetPage(m_current);
    // The page moves the focus among its own fields first and answers 0 if it could. Only at its
    // end, or with Ctrl held, does the folder step to another page.
    if (!IsKeyDown(VK_CONTROL) && page) {
        if ((forward ? page->FocusNext() : page->FocusPrev()) == 0)
            return 0;
    }
    int32_t before = m_current;
    StepPage(forward, IsTabGroup());
    // 0 tells the caller that the focus move was dealt with; a step that a page refused leaves
    // m_current alone and gives 1.
    return m_current != before ? 0 : 1;
}

int32_t PropertyFolder::FocusNext()
{
    return MoveFocus(true);
}

int32_t PropertyFolder::FocusPrev()
{
    return MoveFocus(false);
}

void PropertyFolder::OnDestroy()
{
    // Done before the base call, while the page windows can still be read.
    for (int32_t i = 0; i < m_pages.Count(); ++i)
        GetPage(i)->SaveState();
    TabBar::OnDestroy();
}

// True means refused: a field was invalid or a page did not accept. False means that all pages
// stored.
bool PropertyFolder::AcceptAll()
{
    // All pages are checked before any stores.
    for (int32_t i = 0; i < m_pages.Count(); ++i) {
        Window* invalid = GetPage(i)->FindInvalidField();
        if (!invalid)
            continue;
        if (i != m_current) {
            {
                BusyScope busy(m_busy);
                SetCurSel(i);
            }
            OnSelChange(WinMessage{});
        }
        Flash(MB_ICONWARNING);
        // The switch above can be refused by either page, so m_current is tested again before the
        // focus goes to a field on this page.
        if (i == m_current)
            invalid->SetFocus();
        return true;
    }
    bool refused = false;
    for (int32_t i = 0; i < m_pages.Count(); ++i) {
        PropertyPage* page = GetPage(i);
        // A refusal does not end the loop, so later pages still store. Each refusing page is
        // brought forward in turn.
        if (page->AcceptPage() == 0)
            continue;
        refused = true;
        if (i != m_current) {
            {
                BusyScope busy(m_busy);
                SetCurSel(i);
            }
            OnSelChange(WinMessage{});
        }
        Flash(MB_ICONWARNING);
    }
    return refused;
}

int32_t PropertyFolder::CancelAll()
{
    int32_t result = 0;
    for (int32_t i = 0; i < m_pages.Count(); ++i) {
        // Each page's OnCancel runs even after another has refused; the non-zero answers are
        // combined.
        int32_t refused = GetPage(i)->OnCancel();
        if (!refused)
            continue;
        result |= refused;
        BusyScope busy(m_busy);
        SetCurSel(i);
        Flash(MB_ICONWARNING);
    }
    return result;
}

// Counts every page, viewed or not, because AddPage creates them all.
bool PropertyFolder::AllPagesAccepted() const
{
    for (int32_t i = 0; i < m_pages.Count(); ++i)
        if (!GetPage(i)->IsAccepted())
            return false;
    return true;
}

int32_t PropertyFolder::OnExtraButton()
{
    // Null when no page is current, as after the current page was removed.
    PropertyPage* page = GetPage(m_current);
    if (page)
        page->OnExtraButton();
    return 0;
}

int32_t PropertyFolder::OnApply()
{
    PropertyPage* page = GetPage(m_current);
    if (page)
        page->OnApply();
    return 0;
}
