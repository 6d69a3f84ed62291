// Window base: construction and destruction, the object tree, the live
// window, redraw locks, geometry, styles, focus, sizers and docking.

#include "gui/window/Window.h"

#include "app/Application.h"
#include "gui/controls/ScrollBar.h"
#include "gui/dialogs/DockingSite.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/window/StdSize.h"
#include "gui/window/WindowDispatcher.h"

Window::Window(Window* parent, StdSize* sizer, uint32_t style)
    : m_parent(parent), m_className(u"UnRegistered"), m_handle(nullptr), m_font(nullptr),
      m_ownsFont(0), m_shown((style & (WS_VISIBLE | WS_MAXIMIZE)) ? 1 : 0), m_classRegistered(0),
      m_tabGroup(0), m_commandTarget(0), m_background(nullptr), m_style(style),
      m_display(nullptr), m_sizer(sizer ? sizer : new StdSize(0)), m_vScroll(nullptr),
      m_hScroll(nullptr), m_redrawLock(0), m_captureDepth(0), m_laidOutByRules(0),
      m_savedClassIcon(0), m_wheelAndPan(0), m_inSizeOrMove(0), m_insets{0, 0, 0, 0},
      m_animationOffset{0, 0}, m_dockingSite(nullptr), m_dockSide(0), m_previousProc(nullptr),
      m_kind(WindowKindPlain), m_children(false), m_dispatchDepth(0), m_deletePending(0)
{
    if (m_parent)
        m_parent->m_children.InsertAt(this, m_parent->m_children.Count());
    m_sizer->SetOwner(this);
    if (m_parent && m_parent->m_sizer)
        m_sizer->Place(m_parent->m_sizer);
}

Window::~Window()
{
    // Procedures still running a message for this object must not touch it.
    if (m_dispatchDepth > 0)
        WindowDispatchFrame::MarkDeleted(this);
    if (m_parent)
        m_parent->RemoveChild(this);
    m_parent = nullptr;
    Application* app = *Application::Instance();
    if (app) {
        app->RemoveIdleHandler(this);
        while (app->RemoveKeyHook(this) >= 0) {
        }
        app->RemoveMouseHookClient(this);
        app->RemoveKeyForwards(this);
        if (app->MainFrame() == this)
            app->SetMainFrame(nullptr);
        if (app->ObjectBeingCreated() == this)
            app->SetObjectBeingCreated(nullptr);
        if (app->GetGestureWindow() == this)
            app->EndGesture(this, true);
    }
    if (m_dockingSite) {
        DockingSite* site = m_dockingSite;
        m_dockingSite = nullptr;
        delete site;
    }
    // Children in a copy: each child's destructor leaves this list.
    DynPtrArray<Window> children(false);
    children.AppendAll(m_children);
    for (int32_t i = children.Count() - 1; i >= 0; --i) {
        Window* child = children.At(i);
        // A child deleted by an earlier sibling has left the list already.
        if (child && FindChildIndex(child) >= 0)
            delete child;
    }
    m_children.Clear();
    m_vScroll = nullptr;
    m_hScroll = nullptr;
    if (m_handle) {
        // The derived parts are gone: run the base clean-up here and let no
        // further message reach this object.
        HWND handle = m_handle;
        Window::OnDestroy();
        DetachHandle();
        if (IsWindow(handle))
            DestroyWindow(handle);
    }
    delete m_display;
    m_display = nullptr;
    delete m_sizer;
    m_sizer = nullptr;
    if (m_ownsFont)
        delete m_font;
    m_font = nullptr;
    delete m_background;
    m_background = nullptr;
    if (m_classRegistered && app)
        app->UnregisterWindowClass(m_className.CStr());
    if (app)
        app->DetachHotKeysOf(this);
}

int32_t Window::FindChildIndex(Window* child) const
{
    for (int32_t i = m_children.Count() - 1; i >= 0; --i) {
        if (Child(i) == child)
            return i;
    }
    return -1;
}

void Window::DestroyLiveWindow()
{
    if (!m_handle)
        return;
    HWND handle = m_handle;
    if (IsWindow(handle))
        DestroyWindow(handle);
    // A window that did not pass WM_DESTROY through this object.
    if (m_handle == handle) {
        OnDestroy();
        DetachHandle();
    }
}

int32_t Window::RemoveChild(Window* child)
{
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        if (m_children.At(i) == child) {
            m_children.RemoveAt(i, false);
            if (m_vScroll && child == static_cast<Window*>(m_vScroll))
                m_vScroll = nullptr;
            if (m_hScroll && child == static_cast<Window*>(m_hScroll))
                m_hScroll = nullptr;
            return i;
        }
    }
    return -1;
}

void Window::OnDestroy()
{
    if (!m_savedClassIcon || !m_handle)
        return;
    HICON restore = m_savedClassIcon == -1 ? nullptr : reinterpret_cast<HICON>(m_savedClassIcon);
    HICON own = reinterpret_cast<HICON>(
        SetClassLongPtrW(m_handle, GCLP_HICON, reinterpret_cast<LONG_PTR>(restore)));
    if (own && own != restore)
        DestroyIcon(own);
    m_savedClassIcon = 0;
}

bool Window::Recreate()
{
    RECT rect = m_sizer ? m_sizer->Rect() : RECT{0, 0, 0, 0};
    bool wasShown = m_shown != 0;
    HWND old = m_handle;
    if (old) {
        SetWindowLongPtrW(old, GWLP_USERDATA, 0);
        if (m_previousProc)
            SetWindowLongPtrW(old, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
    }
    m_previousProc = nullptr;
    m_handle = nullptr;
    bool created = Create();
    if (m_handle) {
        for (int32_t i = 0; i < m_children.Count(); ++i) {
            Window* child = m_children.At(i);
            if (child && child->m_handle)
                ::SetParent(child->m_handle, m_handle);
        }
    }
    if (old)
        DestroyWindow(old);
    SetPosition(rect, true, true);
    if (wasShown && m_handle) {
        ShowWindow(m_handle, SW_SHOW);
        m_shown = 1;
        if (m_sizer && m_sizer->IsCollapsible() && m_parent && m_parent->m_sizer)
            m_parent->m_sizer->LayoutChildren();
    }
    return created;
}

void Window::SetPosition(const RECT& rect, bool repaint, bool relayout)
{
    if (m_handle)
        MoveWindow(m_handle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   repaint ? TRUE : FALSE);
    if (!relayout)
        return;
    uint32_t style = GetStyle(false);
    if ((style & WS_CHILD) && m_parent && m_sizer && m_sizer->Kind() != SizerKindStd) {
        if (m_parent->m_sizer)
            m_parent->m_sizer->LayoutChildren();
        return;
    }
    if (m_sizer) {
        m_sizer->SetRect(rect);
        m_sizer->Layout(nullptr);
    }
}

void Window::Enable(bool enable)
{
    if (m_handle)
        EnableWindow(m_handle, enable ? TRUE : FALSE);
}

bool Window::IsDataControl() const
{
    return m_kind == WindowKindControl || m_kind == WindowKindRadioGroup ||
           m_kind == WindowKindDataView || m_kind == WindowKindListView;
}

bool Window::IsEnabled() const
{
    return m_handle && IsWindowEnabled(m_handle);
}

RECT Window::GetScreenRect() const
{
    RECT rect = {0, 0, 0, 0};
    if (m_handle)
        GetWindowRect(m_handle, &rect);
    return rect;
}

POINT Window::ScreenToClient(POINT point) const
{
    if (m_handle)
        ::ScreenToClient(m_handle, &point);
    return point;
}

POINT Window::ClientToScreen(POINT point) const
{
    if (m_handle)
        ::ClientToScreen(m_handle, &point);
    return point;
}

RECT Window::GetClientRect() const
{
    RECT rect = {0, 0, 0, 0};
    if (m_handle)
        ::GetClientRect(m_handle, &rect);
    return rect;
}

RECT Window::GetClientArea() const
{
    RECT rect = GetClientRect();
    rect.left += m_insets.left;
    rect.top += m_insets.top;
    rect.right -= m_insets.right;
    rect.bottom -= m_insets.bottom;
    return rect;
}

SIZE Window::DefaultSpacing(int32_t dockSide) const
{
    LONG units = GetDialogBaseUnits();
    int32_t baseX = LOWORD(units);
    int32_t baseY = HIWORD(units);
    SIZE size;
    if (dockSide & 0x80) {
        size.cx = 12 * baseX / 4;
        size.cy = 4 * baseY / 8;
    } else {
        size.cx = 4 * baseX / 4;
        size.cy = 12 * baseY / 8;
    }
    return size;
}

bool Window::Attach(HWND handle)
{
    if (handle && handle == m_handle)
        return true;
    if (m_handle)
        DetachHandle();
    if (m_handle || !handle)
        return false;
    m_handle = handle;
    bool subclassed = false;
    WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(handle, GWLP_WNDPROC));
    if (current != WindowProc) {
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_previousProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
        subclassed = true;
    }
    if (m_sizer)
        m_sizer->LayoutChildren();
    m_shown = 1;
    return subclassed;
}

bool Window::DetachHandle()
{
    if (!m_handle)
        return false;
    if (IsWindow(m_handle)) {
        if (FromHandle(m_handle) == this)
            SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
        if (m_previousProc)
            SetWindowLongPtrW(m_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
    }
    m_previousProc = nullptr;
    m_handle = nullptr;
    return true;
}

Window* Window::FromHandle(HWND handle)
{
    if (!handle)
        return nullptr;
    return reinterpret_cast<Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

// --- Object tree ---

bool Window::SetParentWindow(Window* parent, bool relayout, bool moveLiveWindow)
{
    if (!parent || parent == m_parent)
        return false;
    if (m_parent)
        m_parent->RemoveChild(this);
    m_parent = parent;
    bool moved = false;
    if (moveLiveWindow && m_handle) {
        ::SetParent(m_handle, parent->m_handle ? parent->m_handle : parent->FindAncestorHandle());
        moved = true;
    }
    parent->m_children.InsertAt(this, parent->m_children.Count());
    if (relayout && parent->m_sizer)
        parent->m_sizer->LayoutChildren();
    return moved;
}

Window* Window::FindLiveAncestor() const
{
    for (Window* w = m_parent; w; w = w->m_parent) {
        if (w->m_handle)
            return w;
    }
    return nullptr;
}

HWND Window::FindAncestorHandle() const
{
    Window* ancestor = FindLiveAncestor();
    return ancestor ? ancestor->m_handle : nullptr;
}

Window* Window::GetTopLevel()
{
    for (Window* w = m_parent; w; w = w->m_parent) {
        if (!w->m_handle)
            continue;
        if (!(w->GetStyle(false) & WS_CHILD))
            return w;
    }
    return nullptr;
}

Window* Window::FindTabGroup(bool includeSelf)
{
    for (Window* w = includeSelf ? this : m_parent; w; w = w->m_parent) {
        if (w->m_tabGroup && w->IsEnabled())
            return w;
    }
    return nullptr;
}

Window* Window::FindCommandTarget(bool includeSelf)
{
    for (Window* w = includeSelf ? this : m_parent; w; w = w->m_parent) {
        if (w->m_commandTarget)
            return w;
    }
    return nullptr;
}

// --- Live window ---

int32_t Window::Show(int32_t showCommand)
{
    // A windowless object (a spacer) still records the state for layout.
    int32_t result = m_handle ? ShowWindow(m_handle, showCommand) : 0;
    m_shown = showCommand == SW_HIDE ? 0 : 1;
    if (m_sizer && m_sizer->IsCollapsible() && m_parent && m_parent->m_sizer)
        m_parent->m_sizer->LayoutChildren();
    return result;
}

void Window::SetText(const char16_t* text)
{
    m_caption = text ? text : u"";
    if (m_handle)
        SetWindowTextW(m_handle, reinterpret_cast<const WCHAR*>(m_caption.CStr()));
}

// --- Redraw ---

void Window::BeginRedrawLock()
{
    if (m_redrawLock == 0 && m_handle) {
        m_redrawLockHidden = (GetWindowLongPtrW(m_handle, GWL_STYLE) & WS_VISIBLE) ? 0 : 1;
        if (!m_redrawLockHidden)
            SendMessageW(m_handle, WM_SETREDRAW, FALSE, 0);
    }
    ++m_redrawLock;
}

int32_t Window::EndRedrawLock(bool redraw, bool allChildren)
{
    if (m_redrawLock == 1 && m_handle) {
        m_redrawLock = 0;
        if (!m_redrawLockHidden)
            SendMessageW(m_handle, WM_SETREDRAW, TRUE, 0);
        m_redrawLockHidden = 0;
        bool visible = IsWindowVisible(m_handle) != 0;
        if (visible && redraw) {
            uint32_t flags = RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW;
            if (allChildren)
                flags |= RDW_ALLCHILDREN;
            return RedrawWindow(m_handle, nullptr, nullptr, flags) ? 1 : 0;
        }
        return visible ? 1 : 0;
    }
    if (m_redrawLock > 0)
        --m_redrawLock;
    return m_redrawLock;
}

void Window::Invalidate(const RECT* rect, bool erase)
{
    if (!m_handle)
        return;
    if (!rect)
        InvalidateRect(m_handle, nullptr, erase ? TRUE : FALSE);
    else if (rect->right > rect->left && rect->bottom > rect->top)
        InvalidateRect(m_handle, rect, erase ? TRUE : FALSE);
}

void Window::Update()
{
    if (m_handle)
        UpdateWindow(m_handle);
}

// --- Geometry and styles ---

RECT Window::RectToScreen(const RECT& rect) const
{
    POINT a = ClientToScreen(POINT{rect.left, rect.top});
    POINT b = ClientToScreen(POINT{rect.right, rect.bottom});
    return RECT{a.x, a.y, b.x, b.y};
}

void Window::MoveBy(POINT offset, bool repaint, bool relayout)
{
    if (!m_sizer)
        return;
    RECT rect = m_sizer->Rect();
    OffsetRect(&rect, offset.x, offset.y);
    m_sizer->SetRect(rect);
    SetPosition(rect, repaint, relayout);
}

uint32_t Window::GetStyle(bool extended)
{
    if (!m_handle)
        return 0;
    SetLastError(0);
    LONG_PTR value = GetWindowLongPtrW(m_handle, extended ? GWL_EXSTYLE : GWL_STYLE);
    if (!extended && (value || GetLastError() == 0))
        m_style = static_cast<uint32_t>(value);
    return static_cast<uint32_t>(value);
}

bool Window::SetStyle(uint32_t value, bool extended)
{
    if (!m_handle)
        return false;
    SetLastError(0);
    LONG_PTR previous = SetWindowLongPtrW(m_handle, extended ? GWL_EXSTYLE : GWL_STYLE,
                                          static_cast<LONG_PTR>(value));
    if (previous == 0 && GetLastError() != 0)
        return false;
    if (!extended)
        m_style = value;
    return true;
}

bool Window::AddStyle(uint32_t bits, bool extended)
{
    if (!m_handle)
        return false;
    return SetStyle(GetStyle(extended) | bits, extended);
}

bool Window::RemoveStyle(uint32_t bits, bool extended)
{
    if (!m_handle)
        return false;
    return SetStyle(GetStyle(extended) & ~bits, extended);
}

bool Window::HasStyle(uint32_t bits, bool extended)
{
    return (GetStyle(extended) & bits) == bits;
}

void Window::SetClientInsets(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_insets = RECT{left, top, right, bottom};
    Invalidate(nullptr, true);
    if (m_sizer)
        m_sizer->LayoutChildren();
}

// --- Focus ---

bool Window::HasFocus(bool includeParts) const
{
    HWND focus = GetFocus();
    if (!focus)
        return false;
    if (m_handle && focus == m_handle)
        return true;
    if (!includeParts)
        return false;
    if (m_kind == WindowKindSpacer) {
        for (int32_t i = 0; i < m_children.Count(); ++i) {
            Window* child = Child(i);
            if (child && child->HasFocus(true))
                return true;
        }
        return false;
    }
    if (m_handle && IsChild(m_handle, focus))
        return true;
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        Window* child = Child(i);
        if (child && child->m_kind == WindowKindFloatingBar && child->HasFocus(true))
            return true;
    }
    return false;
}

Window* Window::FindFocusedChild() const
{
    if (m_children.Count() == 0 || !HasFocus(true))
        return nullptr;
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        Window* child = Child(i);
        if (!child || !child->HasFocus(true))
            continue;
        if (child->m_kind == WindowKindSpacer || child->m_kind == WindowKindReBar ||
            child->m_kind == WindowKindFloatingBar)
            return child->FindFocusedChild();
        return child;
    }
    return nullptr;
}

int32_t Window::FocusNext()
{
    return MoveFocus(true);
}

int32_t Window::FocusPrev()
{
    return MoveFocus(false);
}

int32_t Window::MoveFocus(bool forward)
{
    if (!HasFocus(true))
        return 0;
    bool wrap = m_tabGroup && IsEnabled() && (!m_parent || !m_parent->FindTabGroup(true));
    Window* focused = FindFocusedChild();
    if (!focused)
        return 1;
    if ((forward ? focused->FocusNext() : focused->FocusPrev()) == 0)
        return 0;
    Window* current = focused;
    // A full round without a candidate ends at the focused child.
    for (int32_t guard = 0; guard <= m_children.Count() + 1; ++guard) {
        Window* next = forward ? NextChild(current, wrap) : PrevChild(current, wrap);
        if (!next)
            return 1;
        if (next == focused) {
            next->SetFocus(true, true);
            return 0;
        }
        if (next->IsShown() && next->IsEnabled()) {
            next->SetFocus(true, true);
            return 0;
        }
        current = next;
    }
    return 1;
}

// --- Bindings ---

bool Window::AddCommandHandler(const EvtHandler& handler, int32_t controlId, int32_t code,
                               HWND sender)
{
    return AddHandler(handler, WM_COMMAND, controlId, code, sender);
}

bool Window::RemoveCommandHandler(const EvtHandler& handler, int32_t controlId, int32_t code,
                                  HWND sender)
{
    return RemoveHandler(handler, WM_COMMAND, controlId, code, sender);
}

bool Window::AddNotifyHandler(const EvtHandler& handler, int32_t controlId, int32_t code,
                              HWND sender)
{
    return AddHandler(handler, WM_NOTIFY, controlId, code, sender);
}

bool Window::RemoveNotifyHandler(const EvtHandler& handler, int32_t controlId, int32_t code,
                                 HWND sender)
{
    return RemoveHandler(handler, WM_NOTIFY, controlId, code, sender);
}

bool Window::AddContextMenuHandler(const EvtHandler& handler)
{
    return AddHandler(handler, WM_CONTEXTMENU, -1, 0, nullptr);
}

bool Window::RemoveContextMenuHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, WM_CONTEXTMENU, -1, 0, nullptr);
}

// --- Sizers ---

StdSize* Window::SetSizer(StdSize* sizer, bool keepOld, bool relayoutParent)
{
    StdSize* old = m_sizer;
    if (sizer == old)
        return nullptr;
    m_sizer = sizer ? sizer : new StdSize(0);
    if (!keepOld && old && !old->IsEmpty())
        m_sizer->SetRect(old->Rect());
    m_sizer->SetOwner(this);
    if (relayoutParent && m_parent && m_parent->m_sizer)
        m_parent->m_sizer->LayoutChildren();
    if (keepOld) {
        if (old)
            old->SetOwner(nullptr);
        return old;
    }
    delete old;
    return nullptr;
}

int32_t Window::ApplySizers(const SizerEntry* list)
{
    m_laidOutByRules = 0;
    if (!list || !list->window)
        return 0;
    int32_t count = 0;
    for (const SizerEntry* entry = list; entry->window; ++entry, ++count) {
        Window* window = entry->window;
        if (window->m_handle)
            window->AddStyle(WS_CLIPSIBLINGS, false);
        window->SetSizer(new LayoutSizer(entry->left, entry->top, entry->right, entry->bottom),
                         false, false);
    }
    if (m_sizer)
        m_sizer->Relayout();
    m_laidOutByRules = 1;
    return count;
}

// --- Docking ---

void Window::SetDockingSite(bool on)
{
    if (on == (m_dockingSite != nullptr))
        return;
    if (on) {
        m_dockingSite = new DockingSite();
        m_dockingSite->SetOwner(this);
        return;
    }
    DockingSite* site = m_dockingSite;
    m_dockingSite = nullptr;
    site->HideBars(-1);
    delete site;
}

void Window::SetDisplay(Display* display)
{
    if (display == m_display)
        return;
    delete m_display;
    m_display = display;
}

bool Window::RegisterOwnClass(int32_t kind, uint32_t classStyle, int32_t backgroundColour,
                              HICON icon)
{
    if (m_classRegistered)
        return true;
    Application* app = *Application::Instance();
    if (!app)
        return false;
    VokText name;
    WNDCLASSEXW wc;
    memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = classStyle;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = app->ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = icon;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(backgroundColour + 1));
    // A name still held by a class of an earlier application object in this
    // process is passed over for the next serial.
    bool registered = false;
    for (int32_t attempt = 0; attempt < 256 && !registered; ++attempt) {
        const int32_t serial = kind == 1 ? app->NextFrameClassSerial() : app->NextClassSerial();
        name.Format(u"VOK:t%i:n%i", static_cast<int>(kind), static_cast<int>(serial));
        wc.lpszClassName = reinterpret_cast<const WCHAR*>(name.CStr());
        if (RegisterClassExW(&wc))
            registered = true;
        else if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
    }
    if (!registered)
        return false;
    m_className = name;
    m_classRegistered = 1;
    return true;
}
