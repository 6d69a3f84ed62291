/*
 * Creates or adopts the native window behind a pane, keeps a stack of displays whose top is the
 * current one, and can paint the background from a cached bitmap. Create takes a class name if
 * needed, registers the class, makes the window and stores the pane's address in its user data.
 * With buffering on, a resize or a background refresh marks the bitmap stale, and the next erase
 * redraws it before copying. SpacerWindow takes its area from its sizer and leaves coordinate
 * conversion to a live ancestor.
 */
#include "gui/window/Pane.h"

#include <cstring>

#include "app/Application.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wFont.h"
#include "gui/window/StdSize.h"

// ------------------------------------------------------------------- Pane

Pane::Pane(Window* parent) : Window(parent, nullptr, 0)
{
    // No native window is made here; a later Create builds one.
    InitialiseFields(0);
    m_wheelAndPan = 0;
    m_ownDisplay = new Display(this);
    PushDisplay(m_ownDisplay);
}

Pane::Pane(Window* parent, StdSize* sizer, uint32_t style, uint32_t extendedStyle)
    : Window(parent, sizer, style)
{
    InitialiseFields(extendedStyle);
    TakeClassName();
    m_wheelAndPan = 1;
    // Overrides of a derived class are not in force during this constructor, so the window class
    // is registered with Pane's own style.
    Pane::Create();
    m_ownDisplay = new Display(this);
    PushDisplay(m_ownDisplay);
}

Pane::Pane(Window* parent, const RECT& rect, uint32_t style, uint32_t extendedStyle)
    : Pane(parent, StdSize::FromRect(rect), style, extendedStyle)
{
}

Pane::Pane(Window* parent, int32_t dialogItemId) : Window(parent, nullptr, 0)
{
    InitialiseFields(0);
    Window* ancestor = FindLiveAncestor();
    HWND item = ancestor ? GetDlgItem(ancestor->Handle(), dialogItemId) : nullptr;
    // Without a live ancestor or a matching item the pane stays without a window and without a
    // display.
    if (!item)
        return;
    m_handle = item;
    m_style = static_cast<uint32_t>(GetWindowLongW(item, GWL_STYLE));
    m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
    m_wheelAndPan = 1;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(item, GWLP_WNDPROC)) != WindowProc) {
        // The item's own procedure is dropped: what the pane leaves goes to
        // the default procedure.
        SetWindowLongPtrW(item, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Swapped only after the user data holds the pane, so the first message to reach
        // WindowProc already finds it there.
        SetWindowLongPtrW(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
    }
    m_sizer->LayoutChildren();
    m_ownDisplay = new Display(this);
    PushDisplay(m_ownDisplay);
    wFont* font = ancestor->GetFont();
    if (font) {
        LOGFONTW logFont;
        // The font is rebuilt from its description; pushing the ancestor's own object would let
        // this display delete it.
        font->GetLogFont(logFont);
        // The display deletes the fonts still pushed on it.
        m_ownDisplay->PushFont(new wFont(logFont));
    }
}

void Pane::InitialiseFields(uint32_t extendedStyle)
{
    m_kind = WindowKindPane;
    m_backgroundBitmap = nullptr;
    m_buffered = 0;
    m_backgroundStale = 0;
    m_extendedStyle = extendedStyle;
    m_ownDisplay = nullptr;
}

void Pane::TakeClassName()
{
    Application* app = *Application::Instance();
    if (!app)
        return;
    VokText name;
    // The serial gives each pane a separate window class: serial 12 yields "VOK:t8:n12".
    name.Format(u"VOK:t8:n%i", static_cast<int>(app->NextClassSerial()));
    m_className = name;
}

Pane::~Pane()
{
    delete m_backgroundBitmap;
    m_backgroundBitmap = nullptr;
    // Displays pushed by others stay theirs; the Window destructor deletes
    // the current display, so it must be the pane's own (or none).
    bool ownOnStack = false;
    for (int32_t i = 0; i < m_displays.Count(); ++i) {
        if (m_displays.At(i) == m_ownDisplay)
            ownOnStack = true;
    }
    m_display = ownOnStack ? m_ownDisplay : nullptr;
    m_displays.Clear();
}

uint16_t Pane::RegisterWindowClass()
{
    return RegisterPaneClass(CS_DBLCLKS);
}

uint16_t Pane::RegisterPaneClass(uint32_t classStyle, bool shared)
{
    Application* app = *Application::Instance();
    if (!app)
        return 0;
    if (!shared)
        m_classRegistered = 1;
    // Callers can rely only on zero or non-zero: a class already registered returns 1, a new one
    // its atom.
    if (app->IsWindowClassRegistered(m_className.CStr()))
        return 1;
    WNDCLASSEXW wc;
    std::memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = classStyle;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = app->ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Win32 takes a system colour index plus one in place of a brush handle, so that index 0 is
    // not mistaken for null.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = m_className.CStr();
    // A failed registration is tried once more.
    uint16_t atom = RegisterClassExW(&wc);
    if (!atom)
        atom = RegisterClassExW(&wc);
    return atom;
}

bool Pane::Create()
{
    // A repeated call is harmless: an existing window counts as success.
    if (m_handle)
        return true;
    Application* app = *Application::Instance();
    if (!app)
        return false;
    // A pane made without a class name gets its own now.
    if (m_className.IsEmpty() || m_className == VokText(u"UnRegistered"))
        TakeClassName();
    if (!RegisterWindowClass())
        return false;
    m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
    const RECT& r = m_sizer->Rect();
    // A sizer rectangle of 10, 20, 110, 70 becomes position 10, 20 and size 100 by 50. If left and
    // right are both unset, all four values become 0.
    int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    if (r.left == SizerUnset && r.right == SizerUnset)
        x = y = w = h = 0;
    HWND handle = CreateWindowExW(m_extendedStyle, m_className.CStr(), u"", m_style, x, y, w, h,
                                  FindAncestorHandle(), nullptr, app->ModuleInstance(), nullptr);
    if (!handle)
        return false;
    m_handle = handle;
    // Messages sent while CreateWindowExW runs, WM_CREATE among them, arrive before this line has
    // stored the pane.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_sizer->LayoutChildren();
    return true;
}

LRESULT Pane::OnSize(const WinMessage&)
{
    if (m_buffered) {
        m_backgroundStale = 1;
        Invalidate(nullptr, true);
    }
    return 0;
}

bool Pane::SetDoubleBuffered(bool on)
{
    bool old = m_buffered != 0;
    m_buffered = on ? 1 : 0;
    // Switching off frees the bitmap at once; switching on allocates nothing, since the next erase
    // builds it. The previous state is returned so that a caller can restore it.
    if (!on) {
        delete m_backgroundBitmap;
        m_backgroundBitmap = nullptr;
    }
    Invalidate(nullptr, true);
    return old;
}

void Pane::Refresh(bool updateNow, bool redrawBackground)
{
    // Without this mark a buffered pane repaints its background by copying the cached bitmap as it
    // is.
    if (redrawBackground)
        m_backgroundStale = 1;
    Invalidate(nullptr, true);
    if (updateNow && m_handle)
        UpdateWindow(m_handle);
}

void Pane::RefreshRect(const RECT& rect, bool updateNow, bool redrawBackground)
{
    if (redrawBackground)
        m_backgroundStale = 1;
    // Only a rectangle with neither width nor height stands for the whole pane; 0, 0, 50, 0 is
    // passed on as given.
    const bool whole = rect.left == rect.right && rect.top == rect.bottom;
    Invalidate(whole ? nullptr : &rect, true);
    if (updateNow && m_handle)
        UpdateWindow(m_handle);
}

Display* Pane::PushDisplay(Display* display)
{
    if (!display)
        return nullptr;
    // The display covered by the new one is returned; null means that the stack was empty or that
    // nothing was pushed.
    Display* previous = m_displays.Count() > 0 ? m_displays.Last() : nullptr;
    m_displays.InsertAt(display, -1);
    m_display = display;
    return previous;
}

Display* Pane::PopDisplay()
{
    if (m_displays.Count() == 0)
        return nullptr;
    // Removed without deletion: the display passes to the caller, and m_display falls back to the
    // one below it, or to null.
    Display* removed = m_displays.RemoveAt(m_displays.Count() - 1, false);
    m_display = m_displays.Count() > 0 ? m_displays.Last() : nullptr;
    return removed;
}

// ----------------------------------------------------------- SpacerWindow

SpacerWindow::SpacerWindow(Window* parent, StdSize* sizer) : Window(parent, sizer, 0)
{
    m_kind = WindowKindSpacer;
    m_sizer->LayoutChildren();
}

SpacerWindow::~SpacerWindow()
{
}

POINT SpacerWindow::ClientToScreen(POINT point) const
{
    // Points are in the ancestor's client coordinates, as the spacer adds no offset; without a
    // live ancestor they come back unchanged.
    Window* live = FindLiveAncestor();
    return live ? live->ClientToScreen(point) : point;
}

POINT SpacerWindow::ScreenToClient(POINT point) const
{
    Window* live = FindLiveAncestor();
    return live ? live->ScreenToClient(point) : point;
}

RECT SpacerWindow::GetClientArea() const
{
    // Unlike a native client area this need not start at 0, 0, because it is the sizer's rectangle
    // itself.
    return m_sizer ? m_sizer->Rect() : RECT{ 0, 0, 0, 0 };
}

RECT SpacerWindow::GetLayoutArea() const
{
    return GetClientArea();
}

RECT SpacerWindow::GetScreenRect() const
{
    // An area of 10, 20, 110, 70 under an ancestor whose client origin is at screen 300, 200 gives
    // 310, 220, 410, 270.
    RECT area = GetClientArea();
    POINT a = ClientToScreen(POINT{ area.left, area.top });
    POINT b = ClientToScreen(POINT{ area.right, area.bottom });
    return RECT{ a.x, a.y, b.x, b.y };
}

LRESULT Pane::OnEraseBkgndDisplay(const WinMessage&)
{
    Display* display = m_display;
    // Returning 0 reports the background as not erased; the 1 at the end tells Windows that no
    // further erasing is needed.
    if (!m_buffered || !display)
        return 0;
    display->BeginPaint();
    const RECT area = GetBackgroundArea();
    const SIZE size = { area.right - area.left, area.bottom - area.top };
    if (m_backgroundBitmap) {
        SIZE had = m_backgroundBitmap->GetSize();
        if (had.cx != size.cx || had.cy != size.cy) {
            delete m_backgroundBitmap;
            m_backgroundBitmap = nullptr;
        }
    }
    // An empty area gets no bitmap. A new bitmap has no content yet, so it is marked stale
    // whatever the flag said before.
    if (!m_backgroundBitmap && size.cx > 0 && size.cy > 0) {
        m_backgroundBitmap = new wBitmap(size, display);
        m_backgroundStale = 1;
    }
    if (m_backgroundBitmap && m_backgroundStale) {
        wFont* font = display->GetFont();
        BitmapDisplay* surface = new BitmapDisplay(m_backgroundBitmap, display);
        // m_display points to the bitmap surface while DrawBackground runs, so drawing through it
        // lands in the bitmap. The display stack is not changed, and the pointer must be put back
        // afterwards.
        m_display = surface;
        if (font)
            surface->PushFont(font);
        DrawBackground();
        // The font belongs to the outer display; left on the surface, it would be deleted along
        // with it.
        if (font)
            surface->PopFont();
        // The bitmap stays the pane's.
        surface->SetBitmap(nullptr);
        delete surface;
        m_display = display;
        m_backgroundStale = 0;
    }
    // The animation offset shifts only the copy, so moving the background needs no redraw of the
    // bitmap.
    if (m_backgroundBitmap)
        display->DrawBitmap(IntPoint(area.left + m_animationOffset.x, area.top + m_animationOffset.y),
                            m_backgroundBitmap, SRCCOPY, false);
    display->EndPaint();
    return 1;
}
