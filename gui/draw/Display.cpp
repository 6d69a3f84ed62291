/*
 * Wraps a GDI device context as a drawing surface whose colours, modes, mapping and stacks of
 * pens, brushes, fonts and palettes outlive a single DC. Setters and Push calls record their value
 * and also pass it to the DC if one is open. The outermost BeginPaint obtains a DC and loads the
 * recorded state; the matching EndPaint puts the DC's own objects back and gives it up, with
 * m_depth counting the nesting. Coordinate conversions open such a scope themselves when needed,
 * while the plain device metrics and theme drawing use m_dc as it stands.
 */
#include "gui/draw/Display.h"

#include <cfenv>

#include "app/Application.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wPalette.h"
#include "gui/draw/wPen.h"
#include "gui/window/Window.h"

namespace {

HWND DisplayWindowHandle(const Window* window)
{
    return window ? window->Handle() : nullptr;
}

wFont* DisplayWindowFont(Window* window)
{
    return window ? window->GetFont() : nullptr;
}

Application* DisplayApp()
{
    return *Application::Instance();
}

int32_t DisplayCoordLimit()
{
    // Without an Application the limit is 0, which the clipping and clamping code takes as no
    // limit.
    Application* app = DisplayApp();
    return app ? app->GetCoordLimit() : 0;
}

// Theme entry points of the Application, by their index there.
enum {
    DisplayThemeOpen = 2,
    DisplayThemeText = 3,
    DisplayThemeBackground = 4,
    DisplayThemeContentRect = 5,
    DisplayThemeClose = 6
};

template <class Fn>
Fn DisplayThemeEntry(int32_t index)
{
    // Gives null when there is no Application or it has no such entry, so callers test the pointer
    // before calling through it.
    Application* app = DisplayApp();
    FARPROC entry = app ? app->ThemeEntry(index) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(entry));
}

typedef void*(WINAPI* DisplayOpenThemeFn)(HWND, LPCWSTR);
typedef HRESULT(WINAPI* DisplayCloseThemeFn)(void*);
typedef HRESULT(WINAPI* DisplayThemeBackgroundFn)(void*, HDC, int, int, const RECT*, const RECT*);
typedef HRESULT(WINAPI* DisplayThemeContentFn)(void*, HDC, int, int, const RECT*, RECT*);
typedef HRESULT(WINAPI* DisplayThemeTextFn)(void*, HDC, int, int, LPCWSTR, int, DWORD, DWORD,
                                            const RECT*);

bool DisplayInLimit(const IntPoint& p, int32_t limit)
{
    return p.x >= -limit && p.x <= limit && p.y >= -limit && p.y <= limit;
}

// Moves a's coordinate c onto the limit along the segment towards b; the
// other coordinate is interpolated unless both c coordinates are equal.
void DisplayClipEnd(int32_t& ac, int32_t& ao, int32_t bc, int32_t bo, int32_t edge)
{
    // With limit 100, the end (-200, 0) of a segment to (200, 100) moves to x = -100 and y = 0 +
    // 100 * 100 / 400 = 25. The test avoids a division by zero; the cast drops the fraction.
    if (bc != ac)
        ao = int32_t(ao + double(bo - ao) * double(edge - ac) / double(bc - ac));
    ac = edge;
}

// One end against the square; false when the segment passes outside it.
bool DisplayClipPoint(IntPoint& a, const IntPoint& b, int32_t limit)
{
    if (a.x < -limit)
        DisplayClipEnd(a.x, a.y, b.x, b.y, -limit);
    else if (a.x > limit)
        DisplayClipEnd(a.x, a.y, b.x, b.y, limit);
    if (a.y < -limit || a.y > limit) {
        // The coordinates are passed swapped, so the same helper now fixes y and interpolates x.
        // That can push x out of range again, hence the check that follows.
        DisplayClipEnd(a.y, a.x, b.y, b.x, a.y < -limit ? -limit : limit);
        if (a.x < -limit || a.x > limit)
            return false;
    }
    return true;
}

} // namespace

bool ClipSegmentToLimit(IntPoint& p1, IntPoint& p2, int32_t limit)
{
    // A limit of zero or less switches clipping off and leaves both points as they are.
    if (limit <= 0)
        return true;
    for (int32_t pass = 0; pass < 8; ++pass) {
        // Each end is clipped against the other end's current position, so p2 is cut along the
        // line from the already moved p1. On a false return the points may have been changed and
        // should not be drawn.
        if (!DisplayClipPoint(p1, p2, limit) || !DisplayClipPoint(p2, p1, limit))
            return false;
        if (DisplayInLimit(p1, limit) && DisplayInLimit(p2, limit))
            return true;
    }
    return false;
}

bool ClipSegmentToLimit(IntPoint& p1, IntPoint& p2)
{
    return ClipSegmentToLimit(p1, p2, DisplayCoordLimit());
}

// ---- construction ----

Display::Display() : m_window(nullptr), m_parent(nullptr)
{
    InitialiseState();
}

Display::Display(Window* window) : m_window(window), m_parent(nullptr)
{
    InitialiseState();
}

Display::Display(Display* parent) : m_window(nullptr), m_parent(parent)
{
    // The defaults come first because CopyStateFrom takes over just the drawing attributes; the
    // DC, depth, kind and remembered objects must start out fresh.
    InitialiseState();
    if (parent)
        CopyStateFrom(*parent);
}

void Display::InitialiseState()
{
    m_depth = 0;
    m_theme = nullptr;
    m_dc = nullptr;
    m_dcWindow = nullptr;
    m_initialBrush = nullptr;
    m_initialPen = nullptr;
    m_initialFont = nullptr;
    m_initialPalette = nullptr;
    m_acquired = 0;
    m_paletteBackground = 0;
    m_scaleFixed = 0;
    m_scaleX = 0;
    m_scaleY = 0;
    m_textColour = RGBColour(uint32_t(GetSysColor(COLOR_WINDOWTEXT)));
    m_bkColour = RGBColour(uint32_t(GetSysColor(COLOR_WINDOW)));
    m_windowOrg = IntPoint();
    m_viewportOrg = IntPoint();
    // Zero extents stand for "not set": ApplyState skips an extent whose two parts are both 0.
    m_windowExt.cx = m_windowExt.cy = 0;
    m_viewportExt.cx = m_viewportExt.cy = 0;
    m_rop2 = R2_COPYPEN;
    m_mapMode = MM_TEXT;
    m_bkMode = OPAQUE;
    m_polyFillMode = ALTERNATE;
    m_measureLevel = 0;
    m_kind = KindScreen;
}

void Display::CopyStateFrom(const Display& other)
{
    // Pens, brushes, fonts and palettes are not taken over, so the new surface starts with empty
    // stacks.
    m_scaleFixed = other.m_scaleFixed;
    m_scaleX = other.m_scaleX;
    m_scaleY = other.m_scaleY;
    m_textColour = other.m_textColour;
    m_bkColour = other.m_bkColour;
    m_rop2 = other.m_rop2;
    m_mapMode = other.m_mapMode;
    m_windowOrg = other.m_windowOrg;
    m_windowExt = other.m_windowExt;
    m_viewportOrg = other.m_viewportOrg;
    m_viewportExt = other.m_viewportExt;
    m_bkMode = other.m_bkMode;
    m_polyFillMode = other.m_polyFillMode;
    m_paletteBackground = other.m_paletteBackground;
}

Display::~Display()
{
    if (m_depth != 0) {
        // Whatever the nesting, one EndPaint now counts as the outermost and releases the DC. It
        // must run before the stacks are emptied, because GDI objects should not be deleted while
        // still selected into a DC.
        m_depth = 1;
        EndPaint();
    }
    CloseTheme();
    m_pens.DeleteAll(true);
    m_brushes.DeleteAll(true);
    m_fonts.DeleteAll(true);
    m_palettes.DeleteAll(true);
}

SIZE Display::GetSize()
{
    SIZE size = { 0, 0 };
    // A live window reports its client area, and 0 x 0 if that query fails. Otherwise the size is
    // the resolution of the open DC, or 0 x 0 when none is open.
    HWND handle = DisplayWindowHandle(m_window);
    RECT client;
    if (handle) {
        if (GetClientRect(handle, &client)) {
            size.cx = client.right - client.left;
            size.cy = client.bottom - client.top;
        }
    } else if (m_dc) {
        size.cx = GetDeviceCaps(m_dc, HORZRES);
        size.cy = GetDeviceCaps(m_dc, VERTRES);
    }
    return size;
}

// ---- drawing scope ----

int32_t Display::BeginPaint(HDC dc, bool adopt)
{
    // A nested call just counts; its dc and adopt arguments have no effect, and the DC and state
    // of the outer scope stay in force.
    if (m_depth >= 1)
        return ++m_depth;

    // Decides who gives the DC up: one passed in by the caller is left alone by EndPaint, any
    // other is released or deleted there.
    m_acquired = dc ? 0 : 1;
    m_dcWindow = nullptr;
    if (dc) {
        m_dc = dc;
    } else if (m_dc) {
        // handed over by a derived surface; released here at the end
    } else if (m_window) {
        // a window without a live window gives no DC (not the screen's)
        m_dcWindow = DisplayWindowHandle(m_window);
        m_dc = m_dcWindow ? ::GetDC(m_dcWindow) : nullptr;
    } else if (m_kind == KindPrinter) {
        // a printer surface without its printer's DC draws nothing
    } else if (m_kind == KindOffscreen || m_parent) {
        if (m_parent) {
            // The parent is opened just long enough to have a DC to be compatible with; the memory
            // DC does not depend on it afterwards.
            m_parent->BeginPaint();
            m_dc = CreateCompatibleDC(m_parent->m_dc);
            m_parent->EndPaint();
        } else {
            m_dc = CreateCompatibleDC(nullptr);
        }
    } else {
        m_dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    }

    m_initialBrush = nullptr;
    m_initialPen = nullptr;
    m_initialFont = nullptr;
    m_initialPalette = nullptr;

    if (m_dc) {
        // Objects pushed while no DC was open are selected now. What SelectObject returns is the
        // DC's own object, kept so that EndPaint can put it back.
        wPen* pen = GetPen();
        if (pen && pen->Handle())
            m_initialPen = SelectObject(m_dc, pen->Handle());
        wBrush* brush = GetBrush();
        if (brush && brush->Handle())
            m_initialBrush = SelectObject(m_dc, brush->Handle());
        // With an empty font stack this is the window's font, so text uses it without a push.
        wFont* font = GetFont();
        if (font && font->Handle())
            m_initialFont = SelectObject(m_dc, font->Handle());
        wPalette* palette = GetPalette();
        if (palette && palette->Handle()) {
            m_initialPalette = SelectPalette(m_dc, palette->Handle(), m_paletteBackground != 0);
            RealizePalette(m_dc);
        }
        // Adopting reads the DC's attributes into the fields instead of overwriting them, and
        // those values then also serve later scopes.
        if (adopt)
            AdoptState();
        else
            ApplyState();
    }
    AfterGdi();
    return ++m_depth;
}

void Display::ApplyState()
{
    ::SetBkColor(m_dc, m_bkColour.Word());
    ::SetTextColor(m_dc, m_textColour.Word());
    ::SetBkMode(m_dc, m_bkMode);
    ::SetPolyFillMode(m_dc, m_polyFillMode);
    // The mapping mode goes before the extents, since setting a fixed mode such as MM_TEXT resets
    // them. The window extent goes before the viewport extent because MM_ISOTROPIC adjusts the
    // viewport to the window's proportions.
    SetMapMode(m_mapMode);
    ::SetWindowOrgEx(m_dc, m_windowOrg.x, m_windowOrg.y, nullptr);
    if (m_windowExt.cx || m_windowExt.cy)
        ::SetWindowExtEx(m_dc, m_windowExt.cx, m_windowExt.cy, nullptr);
    ::SetViewportOrgEx(m_dc, m_viewportOrg.x, m_viewportOrg.y, nullptr);
    if (m_viewportExt.cx || m_viewportExt.cy)
        ::SetViewportExtEx(m_dc, m_viewportExt.cx, m_viewportExt.cy, nullptr);
    ::SetROP2(m_dc, m_rop2);
}

void Display::AdoptState()
{
    m_bkColour = RGBColour(uint32_t(::GetBkColor(m_dc)));
    m_textColour = RGBColour(uint32_t(::GetTextColor(m_dc)));
    m_bkMode = ::GetBkMode(m_dc);
    m_polyFillMode = ::GetPolyFillMode(m_dc);
    m_mapMode = ::GetMapMode(m_dc);
    POINT p;
    SIZE s;
    // A query that fails leaves the recorded value in place.
    if (::GetWindowOrgEx(m_dc, &p))
        m_windowOrg = IntPoint(p.x, p.y);
    if (::GetWindowExtEx(m_dc, &s))
        m_windowExt = s;
    if (::GetViewportOrgEx(m_dc, &p))
        m_viewportOrg = IntPoint(p.x, p.y);
    if (::GetViewportExtEx(m_dc, &s))
        m_viewportExt = s;
    m_rop2 = ::GetROP2(m_dc);
}

int32_t Display::EndPaint()
{
    // Just the outermost call restores and releases. The pushed objects must leave the DC before
    // it goes, so that their owners can delete them later; they stay on the stacks for the next
    // BeginPaint.
    if (m_depth == 1 && m_dc) {
        if (m_initialPen)
            SelectObject(m_dc, m_initialPen);
        if (m_initialBrush)
            SelectObject(m_dc, m_initialBrush);
        if (m_initialFont)
            SelectObject(m_dc, m_initialFont);
        if (m_initialPalette)
            SelectPalette(m_dc, m_initialPalette, m_paletteBackground != 0);
        if (m_acquired) {
            // A DC from GetDC goes back with ReleaseDC and the window it came from, while a
            // created DC has to be deleted.
            if (m_window)
                ::ReleaseDC(m_dcWindow, m_dc);
            else
                DeleteDC(m_dc);
        }
    }
    if (m_depth == 1) {
        m_dc = nullptr;
        m_dcWindow = nullptr;
        m_initialBrush = nullptr;
        m_initialPen = nullptr;
        m_initialFont = nullptr;
        m_initialPalette = nullptr;
        AfterGdi();
    }
    // A surplus EndPaint at depth 0 changes nothing and returns 0.
    if (m_depth > 0)
        --m_depth;
    return m_depth;
}

void Display::AfterGdi() const
{
    // The printer drivers may leave the floating-point unit changed.
    if (m_kind == KindPrinter)
        fesetenv(FE_DFL_ENV);
}

// ---- state ----

RGBColour Display::SetTextColour(RGBColour colour)
{
    // Recorded even without a DC, so the next BeginPaint applies it. The return value is then a
    // default RGBColour rather than the previous colour; use GetTextColour to save and restore.
    m_textColour = colour;
    if (!m_dc)
        return RGBColour();
    RGBColour old(uint32_t(::SetTextColor(m_dc, colour.Word())));
    AfterGdi();
    return old;
}

RGBColour Display::SetBkColour(RGBColour colour)
{
    m_bkColour = colour;
    if (!m_dc)
        return RGBColour();
    RGBColour old(uint32_t(::SetBkColor(m_dc, colour.Word())));
    AfterGdi();
    return old;
}

int32_t Display::SetBkMode(int32_t mode)
{
    int32_t old = m_bkMode;
    m_bkMode = mode;
    if (m_dc) {
        ::SetBkMode(m_dc, mode);
        AfterGdi();
    }
    return old;
}

int32_t Display::SetMapMode(int32_t mode)
{
    int32_t old = m_mapMode;
    m_mapMode = mode;
    if (m_dc) {
        // With a DC open the old mode comes from GDI, not from the field, and is 0 if the call
        // fails.
        old = ::SetMapMode(m_dc, mode);
        AfterGdi();
    }
    return old;
}

int32_t Display::SetROP2(int32_t mode)
{
    int32_t old = m_rop2;
    m_rop2 = mode;
    if (m_dc) {
        ::SetROP2(m_dc, mode);
        AfterGdi();
    }
    return old;
}

int32_t Display::SetPolyFillMode(int32_t mode)
{
    int32_t old = m_polyFillMode;
    m_polyFillMode = mode;
    if (m_dc) {
        ::SetPolyFillMode(m_dc, mode);
        AfterGdi();
    }
    return old;
}

int32_t Display::SetWindowOrg(const IntPoint& origin)
{
    // A return of 0 without a DC does not mean the origin was lost: it is stored and applied by
    // the next BeginPaint. The same holds for the other origin and the extents.
    m_windowOrg = origin;
    if (!m_dc)
        return 0;
    int32_t result = ::SetWindowOrgEx(m_dc, origin.x, origin.y, nullptr);
    AfterGdi();
    return result;
}

int32_t Display::SetWindowExt(SIZE extent)
{
    m_windowExt = extent;
    if (!m_dc)
        return 0;
    int32_t result = ::SetWindowExtEx(m_dc, extent.cx, extent.cy, nullptr);
    AfterGdi();
    return result;
}

int32_t Display::SetViewportOrg(const IntPoint& origin)
{
    m_viewportOrg = origin;
    if (!m_dc)
        return 0;
    int32_t result = ::SetViewportOrgEx(m_dc, origin.x, origin.y, nullptr);
    AfterGdi();
    return result;
}

int32_t Display::SetViewportExt(SIZE extent)
{
    m_viewportExt = extent;
    if (!m_dc)
        return 0;
    int32_t result = ::SetViewportExtEx(m_dc, extent.cx, extent.cy, nullptr);
    AfterGdi();
    return result;
}

bool Display::SetPaletteBackground(bool background)
{
    bool old = m_paletteBackground != 0;
    // Affects later palette selections; a palette already in the DC is not selected again.
    m_paletteBackground = background ? 1 : 0;
    return old;
}

void Display::SetClipRect(const IntRect& rect)
{
    if (!m_dc)
        return;
    // The rectangle is in device units, whatever the mapping mode, and its right and bottom edges
    // are excluded. SelectClipRgn works on a copy, so the region can be deleted right away. The
    // clip is not recorded and has to be set again in the next scope.
    HRGN region = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    SelectClipRgn(m_dc, region);
    if (region)
        DeleteObject(region);
    AfterGdi();
}

void Display::ClearClip()
{
    if (!m_dc)
        return;
    SelectClipRgn(m_dc, nullptr);
    AfterGdi();
}

RGBColour Display::GetBackgroundColour() const
{
    if (!m_window)
        return RGBColour(0xFFFFFFFFu);
    return RGBColour(uint32_t(m_window->GetBackgroundColour()));
}

RGBColour Display::GetNearestColour(RGBColour colour) const
{
    if (!m_dc)
        return RGBColour();
    COLORREF nearest = ::GetNearestColor(m_dc, colour.Word());
    AfterGdi();
    return nearest == CLR_INVALID ? RGBColour() : RGBColour(uint32_t(nearest));
}

// ---- object stacks ----

void Display::PushPen(wPen* pen)
{
    if (!pen)
        return;
    if (m_dc && pen->Handle()) {
        HGDIOBJ old = SelectObject(m_dc, pen->Handle());
        // The first object replaced is the DC's own; later pushes replace pushed pens, which must
        // not overwrite it.
        if (!m_initialPen)
            m_initialPen = old;
    }
    // Appended at the end, the top of the stack. The display holds the pen until PopPen hands it
    // back to the caller, who then has to delete it.
    m_pens.InsertAt(pen, -1);
}

void Display::PushBrush(wBrush* brush)
{
    if (!brush)
        return;
    if (m_dc && brush->Handle()) {
        HGDIOBJ old = SelectObject(m_dc, brush->Handle());
        if (!m_initialBrush)
            m_initialBrush = old;
    }
    m_brushes.InsertAt(brush, -1);
}

void Display::PushFont(wFont* font, bool measure)
{
    if (!font)
        return;
    if (m_dc) {
        if (font->Handle()) {
            HGDIOBJ old = SelectObject(m_dc, font->Handle());
            if (!m_initialFont)
                m_initialFont = old;
        }
        if (measure)
            ++m_measureLevel;
    }
    m_fonts.InsertAt(font, -1);
}

void Display::PushPalette(wPalette* palette)
{
    if (!palette)
        return;
    if (m_dc && palette->Handle()) {
        HPALETTE old = SelectPalette(m_dc, palette->Handle(), m_paletteBackground != 0);
        // A selected logical palette takes effect on the device once it is realized, so each
        // selection here is followed by this call.
        RealizePalette(m_dc);
        if (!m_initialPalette)
            m_initialPalette = old;
    }
    m_palettes.InsertAt(palette, -1);
}

wPen* Display::PopPen()
{
    if (m_pens.Count() == 0)
        return nullptr;
    // The pen is taken off first, so that GetPen yields the one below it, which is selected again
    // before the caller may delete the popped one.
    wPen* top = m_pens.RemoveAt(-1, false);
    wPen* below = GetPen();
    if (below) {
        if (m_dc && below->Handle())
            SelectObject(m_dc, below->Handle());
    } else {
        if (m_dc && m_initialPen)
            SelectObject(m_dc, m_initialPen);
        // Forgotten once the DC has its own pen back, so that the next push records it anew.
        m_initialPen = nullptr;
    }
    return top;
}

wBrush* Display::PopBrush()
{
    if (m_brushes.Count() == 0)
        return nullptr;
    wBrush* top = m_brushes.RemoveAt(-1, false);
    wBrush* below = GetBrush();
    if (below) {
        if (m_dc && below->Handle())
            SelectObject(m_dc, below->Handle());
    } else {
        if (m_dc && m_initialBrush)
            SelectObject(m_dc, m_initialBrush);
        m_initialBrush = nullptr;
    }
    return top;
}

wFont* Display::PopFont()
{
    if (m_fonts.Count() == 0)
        return nullptr;
    wFont* top = m_fonts.RemoveAt(-1, false);
    // The stack is read directly, because GetFont would answer with the window's font and hide
    // that the stack is empty.
    wFont* below = m_fonts.Count() ? m_fonts.Last() : nullptr;
    if (below) {
        if (m_dc && below->Handle())
            SelectObject(m_dc, below->Handle());
        return top;
    }
    // the window's font takes over; the DC's own font stays remembered
    wFont* windowFont = DisplayWindowFont(m_window);
    if (windowFont) {
        if (m_dc && windowFont->Handle())
            SelectObject(m_dc, windowFont->Handle());
    } else {
        if (m_dc && m_initialFont)
            SelectObject(m_dc, m_initialFont);
        m_initialFont = nullptr;
    }
    return top;
}

wPalette* Display::PopPalette()
{
    if (m_palettes.Count() == 0)
        return nullptr;
    wPalette* top = m_palettes.RemoveAt(-1, false);
    wPalette* below = GetPalette();
    // With the stack empty the DC's own palette is selected again; null means there is nothing to
    // select.
    HPALETTE select = below ? below->Handle() : m_initialPalette;
    if (m_dc && select) {
        SelectPalette(m_dc, select, m_paletteBackground != 0);
        RealizePalette(m_dc);
    }
    if (!below)
        m_initialPalette = nullptr;
    return top;
}

wPen* Display::GetPen() const
{
    return m_pens.Count() ? const_cast<DynPtrArray<wPen>&>(m_pens).Last() : nullptr;
}

wBrush* Display::GetBrush() const
{
    return m_brushes.Count() ? const_cast<DynPtrArray<wBrush>&>(m_brushes).Last() : nullptr;
}

wFont* Display::GetFont() const
{
    if (m_fonts.Count())
        return const_cast<DynPtrArray<wFont>&>(m_fonts).Last();
    return DisplayWindowFont(m_window);
}

wPalette* Display::GetPalette() const
{
    return m_palettes.Count() ? const_cast<DynPtrArray<wPalette>&>(m_palettes).Last() : nullptr;
}

// ---- device metrics ----

int32_t Display::GetBitsPerPixel() const
{
    return GetDeviceCaps(m_dc, BITSPIXEL);
}

int32_t Display::GetDpiX() const
{
    // Needs an open DC, like the other metrics up to HeightMm that read the device;
    // LogicalPerPixel opens a scope for them itself.
    return GetDeviceCaps(m_dc, LOGPIXELSX);
}

int32_t Display::GetDpiY() const
{
    return GetDeviceCaps(m_dc, LOGPIXELSY);
}

double Display::PixelsPerMmX() const
{
    return GetDeviceCaps(m_dc, LOGPIXELSX) / 25.4;
}

double Display::PixelsPerMmY() const
{
    return GetDeviceCaps(m_dc, LOGPIXELSY) / 25.4;
}

double Display::GetScaleX() const
{
    // A scale fixed by SetScale replaces the device's own: at 96 dpi the latter is 96 / 25.4,
    // about 3.78 pixels per millimetre.
    return m_scaleFixed ? m_scaleX : PixelsPerMmX();
}

double Display::GetScaleY() const
{
    return m_scaleFixed ? m_scaleY : PixelsPerMmY();
}

bool Display::SetScale(double x, double y)
{
    bool old = m_scaleFixed != 0;
    // Both factors must be nonzero; a zero in either drops the fixed scale and returns to the
    // device's. The result tells whether a scale was fixed before.
    if (x != 0 && y != 0) {
        m_scaleFixed = 1;
        m_scaleX = x;
        m_scaleY = y;
    } else {
        m_scaleFixed = 0;
        m_scaleX = 0;
        m_scaleY = 0;
    }
    return old;
}

bool Display::SetScaleFrom(Display* other)
{
    // Takes the other surface's device resolution, not a scale fixed on it. Null or this surface
    // itself clears the fixed scale.
    if (other && other != this)
        return SetScale(other->PixelsPerMmX(), other->PixelsPerMmY());
    return SetScale(0, 0);
}

double Display::WidthMm() const
{
    double perMm = PixelsPerMmX();
    // A width of 1920 pixels at 96 dpi gives 1921 / 3.78, about 508 mm; an unknown resolution
    // gives 0 instead of a division by zero.
    return perMm != 0 ? (GetDeviceCaps(m_dc, HORZRES) + 1) / perMm : 0;
}

double Display::HeightMm() const
{
    double perMm = PixelsPerMmY();
    return perMm != 0 ? (GetDeviceCaps(m_dc, VERTRES) + 1) / perMm : 0;
}

double Display::LogicalPerPixel()
{
    // Measured over 128 pixels because DPtoLP yields whole numbers: at four pixels per logical
    // unit it gives 32 / 128 = 0.25, where a single pixel could not show the fraction. Subtracting
    // the converted origin cancels any shift.
    IntPoint right = DPtoLP(IntPoint(128, 0));
    IntPoint origin = DPtoLP(IntPoint(0, 0));
    double logical = (right.x - origin.x) * (1.0 / 128);
    bool scoped = !m_dc;
    if (scoped)
        BeginPaint();
    double perMm = PixelsPerMmX();
    // Corrects for a fixed scale: with 4 pixels per mm on the device and 8 fixed, the ratio is 2
    // and 0.25 becomes 0.125.
    double ratio = perMm != 0 ? GetScaleX() / perMm : 0;
    if (scoped)
        EndPaint();
    return ratio != 0 ? logical / ratio : 0;
}

// ---- coordinate conversion ----

IntPoint Display::DPtoLP(const IntPoint& point)
{
    IntPoint p = point;
    DPtoLP(&p, 1);
    return p;
}

bool Display::DPtoLP(IntPoint* points, int32_t count)
{
    // Without a DC a temporary scope is opened; BeginPaint applies the recorded mapping there, so
    // the result follows the origins, extents and mode set earlier. The cast relies on IntPoint
    // having the layout of POINT.
    bool scoped = !m_dc;
    if (scoped)
        BeginPaint();
    bool ok = m_dc && ::DPtoLP(m_dc, reinterpret_cast<POINT*>(points), count);
    if (scoped)
        EndPaint();
    return ok;
}

IntPoint Display::LPtoDP(const IntPoint& point)
{
    IntPoint p = point;
    LPtoDP(&p, 1);
    return p;
}

bool Display::LPtoDP(IntPoint* points, int32_t count)
{
    bool scoped = !m_dc;
    if (scoped)
        BeginPaint();
    bool ok = m_dc && ::LPtoDP(m_dc, reinterpret_cast<POINT*>(points), count);
    if (scoped)
        EndPaint();
    return ok;
}

// ---- coordinate limit ----

IntPoint& Display::ClampPoint(IntPoint& point, int32_t limit)
{
    if (limit > 0) {
        // Each coordinate is cut on its own, so with limit 100 the point (300, 50) becomes (100,
        // 50). This changes the slope of a line; ClipSegmentToLimit keeps it.
        point.x = point.x < -limit ? -limit : (point.x > limit ? limit : point.x);
        point.y = point.y < -limit ? -limit : (point.y > limit ? limit : point.y);
    }
    return point;
}

IntPoint& Display::ClampPoint(IntPoint& point) const
{
    return ClampPoint(point, DisplayCoordLimit());
}

IntPoint Display::Clamped(const IntPoint& point) const
{
    IntPoint p = point;
    return ClampPoint(p);
}

IntRect Display::Clamped(const IntRect& rect) const
{
    int32_t limit = DisplayCoordLimit();
    IntPoint a(rect.left, rect.top);
    IntPoint b(rect.right, rect.bottom);
    ClampPoint(a, limit);
    ClampPoint(b, limit);
    return IntRect(a.x, a.y, b.x, b.y);
}

// ---- visual styles ----

bool Display::OpenTheme(HWND window, const char16_t* classList)
{
    Application* app = DisplayApp();
    if (!window || !app || !app->IsThemingActive())
        return false;
    // One theme handle is held at a time; if the old one cannot be closed it is kept and the new
    // theme is not opened.
    if (m_theme && !CloseTheme())
        return false;
    DisplayOpenThemeFn open = DisplayThemeEntry<DisplayOpenThemeFn>(DisplayThemeOpen);
    m_theme = open ? open(window, classList) : nullptr;
    return m_theme != nullptr;
}

bool Display::CloseTheme()
{
    if (!m_theme)
        return false;
    DisplayCloseThemeFn close = DisplayThemeEntry<DisplayCloseThemeFn>(DisplayThemeClose);
    // On failure the handle stays in m_theme, so a later call can try again. False is also the
    // answer when no theme was open.
    if (!close || close(m_theme) != 0)
        return false;
    m_theme = nullptr;
    return true;
}

bool Display::DrawThemeBackground(int32_t part, int32_t state, const IntRect& rect)
{
    DisplayThemeBackgroundFn draw =
        DisplayThemeEntry<DisplayThemeBackgroundFn>(DisplayThemeBackground);
    if (!m_theme || !draw)
        return false;
    return draw(m_theme, m_dc, part, state, rect.Raw(), nullptr) == 0;
}

IntRect Display::GetThemeContentRect(int32_t part, int32_t state, const IntRect& rect)
{
    // Starts as the full rectangle, which is what the caller gets back when no theme is open.
    IntRect content = rect;
    DisplayThemeContentFn get = DisplayThemeEntry<DisplayThemeContentFn>(DisplayThemeContentRect);
    if (m_theme && get)
        get(m_theme, m_dc, part, state, rect.Raw(), content.Raw());
    return content;
}

bool Display::DrawThemeText(int32_t part, int32_t state, const char16_t* text, uint32_t flags,
                            const IntRect& rect)
{
    DisplayThemeTextFn draw = DisplayThemeEntry<DisplayThemeTextFn>(DisplayThemeText);
    if (!m_theme || !draw)
        return false;
    // The length -1 means the text is null-terminated; a result of 0 is S_OK.
    return draw(m_theme, m_dc, part, state, text, -1, flags, 0, rect.Raw()) == 0;
}
