/*
 * Shows a printer page scaled into a scrolling pane and runs print jobs from it. LayoutView is the
 * centre: it takes page and paper from the printer, works out zoom and centre unless m_zoomSet and
 * m_positioned say they are fixed, and sets the screen mapping so that drawing and hit tests use
 * page units. Those units are printer pixels, or millimetres when m_unitsMode is 1. Zooming,
 * clicking and resizing change that state and lay out again, while scrolling only shifts the
 * viewport origin. PrintPage borrows the same state for one paint and puts it back.
 */
#include "reports/print/PreviewPane.h"

#include <new>

#include "gui/controls/ScrollBar.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wPen.h"
#include "reports/print/PrintJob.h"
#include "reports/print/PrinterDisplay.h"

namespace {

RGBColour SystemColour(int32_t index)
{
    const COLORREF c = GetSysColor(index);
    return RGBColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// LOGPIXELSX counts pixels per inch, so 96 gives 96 / 25.4, about 3.78 pixels per millimetre.
double ScreenPixelsPerMmX()
{
    HDC screen = GetDC(nullptr);
    const double value = GetDeviceCaps(screen, LOGPIXELSX) / 25.4;
    ReleaseDC(nullptr, screen);
    return value;
}

double ScreenPixelsPerMmY()
{
    HDC screen = GetDC(nullptr);
    const double value = GetDeviceCaps(screen, LOGPIXELSY) / 25.4;
    ReleaseDC(nullptr, screen);
    return value;
}

}  // namespace

PreviewPane::PreviewPane(Window* parent, StdSize* layout, uint32_t style, int32_t,
                         PrinterDisplay* printer)
    : Pane(parent, layout, style | WS_HSCROLL | WS_VSCROLL, 0), m_printer(printer),
      m_backgroundColour(SystemColour(COLOR_APPWORKSPACE)),
      m_marginColour(SystemColour(COLOR_BTNFACE))
{
    if (Display* display = GetDisplay())
        display->SetBkColour(RGBColour(255, 255, 255));
    // Without a window there are no bars to listen to. The handlers act on the position LayoutView
    // last recorded.
    if (Handle()) {
        GetHorizontalScrollBar()->AddChangeHandler(Bind(this, &PreviewPane::OnHorizontalScroll));
        GetVerticalScrollBar()->AddChangeHandler(Bind(this, &PreviewPane::OnVerticalScroll));
    }
}

PreviewPane::~PreviewPane() = default;

// ---- geometry ---------------------------------------------------------------------

IntRect PreviewPane::GetPageRect() const
{
    if (!m_printer || !m_printer->GetDC())
        return IntRect();
    HDC dc = m_printer->GetDC();
    const int32_t w = GetDeviceCaps(dc, HORZRES);
    const int32_t h = GetDeviceCaps(dc, VERTRES);
    // Millimetre results are cut to whole numbers: 4800 pixels at 23.6 per millimetre give 4801 /
    // 23.6 = 203.4, so 203. A resolution of 0 gives 0 instead of a division by zero.
    if (m_unitsMode == 1) {
        const double mx = m_printer->PixelsPerMmX();
        const double my = m_printer->PixelsPerMmY();
        return IntRect(0, 0, mx != 0 ? int32_t((w + 1) / mx) : 0,
                       my != 0 ? int32_t((h + 1) / my) : 0);
    }
    return IntRect(0, 0, w, h);
}

IntRect PreviewPane::GetPaperRect() const
{
    if (!m_printer || !m_printer->GetDC())
        return IntRect();
    const SIZE offset = m_printer->GetPhysicalOffset();
    const SIZE size = m_printer->GetPhysicalSize();
    // The origin is the corner of the printable page, so the paper begins at negative coordinates:
    // an offset of 100 and a width of 5000 run from -100 to 4900.
    IntRect paper(-offset.cx, -offset.cy, size.cx - offset.cx, size.cy - offset.cy);
    if (m_unitsMode == 1) {
        const double mx = m_printer->PixelsPerMmX();
        const double my = m_printer->PixelsPerMmY();
        if (mx != 0 && my != 0)
            paper = IntRect(int32_t(paper.left / mx), int32_t(paper.top / my),
                            int32_t(paper.right / mx), int32_t(paper.bottom / my));
    }
    return paper;
}

// Gives the client pixels the page would cover with the given centre in the middle of the pane. It
// changes no member, so SetZoom and SetCentre can try a value here before accepting it.
IntRect PreviewPane::ScreenPageRect(const IntPoint& centre, double zoom) const
{
    if (!m_printer || !m_printer->GetDC())
        return IntRect();
    const RECT client = GetClientArea();
    const double sx = ScreenPixelsPerMmX();
    const double sy = ScreenPixelsPerMmY();
    const double mx = m_printer->PixelsPerMmX();
    const double my = m_printer->PixelsPerMmY();
    double cx = centre.x;
    double cy = centre.y;
    // The centre comes in page units, so printer pixels are turned into millimetres first; in
    // millimetre mode it already fits.
    if (m_unitsMode == 0) {
        cx = mx != 0 ? cx / mx : 0;
        cy = my != 0 ? cy / my : 0;
    }
    HDC dc = m_printer->GetDC();
    const double widthMm = mx != 0 ? (GetDeviceCaps(dc, HORZRES) + 1) / mx : 0;
    const double heightMm = my != 0 ? (GetDeviceCaps(dc, VERTRES) + 1) / my : 0;
    // With a client width of 800, a centre at 100 mm, 4 pixels per millimetre and zoom 0.5, the
    // left edge is 400 - 200 = 200.
    const int32_t left = int32_t((client.right - client.left) / 2 - cx * sx * zoom);
    const int32_t top = int32_t((client.bottom - client.top) / 2 - cy * sy * zoom);
    return IntRect(left, top, left + int32_t(widthMm * sx * zoom),
                   top + int32_t(heightMm * sy * zoom));
}

// True only when the page lies wholly beyond one side of the pane. A page that is partly visible,
// or just touches an edge, still counts as inside.
bool PreviewPane::IsOutside(const IntRect& r) const
{
    const RECT client = GetClientArea();
    const int32_t w = client.right - client.left;
    const int32_t h = client.bottom - client.top;
    return (r.left < 0 && r.right < 0) || (r.top < 0 && r.bottom < 0) || (r.left > w && r.right > w) ||
           (r.top > h && r.bottom > h);
}

// Rebuilds the mapping between page units and client pixels, then the scroll bars if asked.
// Callers pass false when the bars themselves caused the change, so they are not set again from
// within their own update.
void PreviewPane::LayoutView(bool scrollBars)
{
    Display* screen = GetDisplay();
    if (!m_printer || !screen)
        return;
    const RECT client = GetClientArea();
    const int32_t cw = client.right - client.left;
    const int32_t ch = client.bottom - client.top;
    const IntRect page = GetPageRect();
    // Starts from plain pixels with zero origins. If the page or the client area turns out empty,
    // this mapping stays in force and the rest is skipped.
    screen->SetMapMode(MM_TEXT);
    screen->SetWindowOrg(IntPoint(0, 0));
    screen->SetViewportOrg(IntPoint(0, 0));
    if (page.right <= page.left || page.bottom <= page.top || cw <= 0 || ch <= 0)
        return;
    // Centres on the whole paper, not on the printable page, so that unequal margins are shown
    // where they are.
    if (!m_positioned) {
        const IntRect paper = GetPaperRect();
        m_centre = IntPoint((paper.left + paper.right) / 2, (paper.top + paper.bottom) / 2);
        m_positioned = 1;
    }
    if (!m_zoomSet) {
        const double sx = ScreenPixelsPerMmX();
        const double sy = ScreenPixelsPerMmY();
        const double mx = m_printer->PixelsPerMmX();
        const double my = m_printer->PixelsPerMmY();
        const IntRect paper = GetPaperRect();
        // Paper size in screen pixels at zoom 1. The smaller ratio wins so that both directions
        // fit: 800 / 1600 = 0.5 across and 600 / 2400 = 0.25 down give zoom 0.25.
        const double paperW = m_unitsMode == 1 ? (paper.right - paper.left) * sx
                              : mx != 0        ? (paper.right - paper.left) / mx * sx
                                               : 0;
        const double paperH = m_unitsMode == 1 ? (paper.bottom - paper.top) * sy
                              : my != 0        ? (paper.bottom - paper.top) / my * sy
                                               : 0;
        const double zx = paperW > 0 ? (cw - 1) / paperW : 1;
        const double zy = paperH > 0 ? (ch - 1) / paperH : 1;
        m_zoom = zx < zy ? zx : zy;
        m_zoomSet = 1;
    }
    const IntRect onScreen = ScreenPageRect(m_centre, m_zoom);
    if (onScreen.right > onScreen.left && onScreen.bottom > onScreen.top) {
        // The mode must come first, since Windows ignores extents under MM_TEXT, and MM_ISOTROPIC
        // needs the window extent before the viewport extent. Printer pixels use the anisotropic
        // mode because a printer's resolution may differ across and down.
        screen->SetMapMode(m_unitsMode == 1 ? MM_ISOTROPIC : MM_ANISOTROPIC);
        screen->SetWindowOrg(IntPoint(0, 0));
        SIZE extent = {page.right - page.left, page.bottom - page.top};
        screen->SetWindowExt(extent);
        screen->SetViewportOrg(IntPoint(onScreen.left, onScreen.top));
        SIZE view = {onScreen.right - onScreen.left, onScreen.bottom - onScreen.top};
        screen->SetViewportExt(view);
    }
    m_laidOut = 1;
    // These hold the bar positions that match the current viewport origin; the scroll handlers
    // move by the difference from them.
    m_scrollX = 0;
    m_scrollY = 0;
    if (scrollBars && Handle()) {
        // Changing the bars can resize the client area or report a scroll. While this is set,
        // OnSize keeps the zoom and centre, and both scroll handlers return at once.
        m_scrolling = 1;
        auto set = [&](ScrollBar* bar, int32_t low, int32_t high, int32_t size) {
            if (!bar)
                return;
            // The page fits in this direction, so an empty range leaves nothing to scroll.
            if (low >= 0 && high <= size) {
                bar->SetRange(ScrollRange{0, 0}, 1, 1, true);
                bar->SetPos(0, true, false);
                return;
            }
            // With the page from -200 to 1000 in a pane of 600, 600 pixels are visible, the range
            // is 0 to 1200 and the position is 200, the part hidden before the edge.
            const int32_t visible = (high < size ? high : size) - (low > 0 ? low : 0);
            bar->SetRange(ScrollRange{0, high - low}, visible > 0 ? visible : 1, 16, true);
            bar->SetPos((low > 0 ? low : 0) - low, true, false);
        };
        set(GetHorizontalScrollBar(), onScreen.left, onScreen.right, cw);
        set(GetVerticalScrollBar(), onScreen.top, onScreen.bottom, ch);
        ScrollBar* h = PeekHorizontalScrollBar();
        ScrollBar* v = PeekVerticalScrollBar();
        // Read back from the bars, so later differences start from the positions they really hold.
        m_scrollX = h ? h->GetPos() : 0;
        m_scrollY = v ? v->GetPos() : 0;
        m_scrolling = 0;
    }
}

void PreviewPane::Relayout()
{
    LayoutView(true);
    // Laying out changes only the mapping. The erase flag is needed because the sheet itself is
    // drawn while erasing.
    Invalidate(nullptr, true);
}

void PreviewPane::FitToWindow()
{
    // Clearing both flags makes LayoutView work out centre and zoom afresh from the paper.
    m_positioned = 0;
    m_zoomSet = 0;
    Relayout();
}

void PreviewPane::ActualSize()
{
    // Zoom 1 shows a printed millimetre as a screen millimetre by the resolution the screen
    // reports. Setting both flags below keeps LayoutView from fitting over it. No repaint is
    // requested here.
    m_zoom = 1.0;
    const IntRect page = GetPageRect();
    m_centre = IntPoint((page.left + page.right) / 2, (page.top + page.bottom) / 2);
    m_positioned = 1;
    m_zoomSet = 1;
    LayoutView(true);
}

bool PreviewPane::SetZoom(double percent, bool redraw)
{
    const double z = percent / 100;
    // Tries the zoom before storing it, so a refusal leaves the view as it was. 250 percent is
    // tried as 2.5; a page under 65 or over 32767 pixels either way, or wholly out of sight, is
    // refused.
    const IntRect r = ScreenPageRect(m_centre, z);
    const int32_t w = r.right - r.left;
    const int32_t h = r.bottom - r.top;
    if (w < 65 || h < 65 || w > 32767 || h > 32767 || IsOutside(r))
        return false;
    m_zoom = z;
    m_zoomSet = 1;
    if (redraw)
        Relayout();
    return true;
}

bool PreviewPane::SetCentre(const IntPoint& point, bool redraw)
{
    // The point is in page units. One that would push the page out of sight at the current zoom is
    // refused and the old centre stays.
    if (IsOutside(ScreenPageRect(point, m_zoom)))
        return false;
    m_centre = point;
    m_positioned = 1;
    if (redraw)
        Relayout();
    return true;
}

int32_t PreviewPane::SetUnitsMode(int32_t millimetres, bool relayout)
{
    const int32_t previous = m_unitsMode;
    // Converts the centre so the same spot stays in the middle: 2360 pixels at 23.6 per millimetre
    // become 100. The zoom is a ratio and needs no change. Without a printer there is no
    // resolution to convert by, so only the mode changes.
    if (millimetres != m_unitsMode && m_printer) {
        const double mx = m_printer->PixelsPerMmX();
        const double my = m_printer->PixelsPerMmY();
        if (millimetres == 1)
            m_centre = IntPoint(mx != 0 ? int32_t(m_centre.x / mx) : 0,
                                my != 0 ? int32_t(m_centre.y / my) : 0);
        else
            m_centre = IntPoint(int32_t(m_centre.x * mx), int32_t(m_centre.y * my));
    }
    m_unitsMode = millimetres;
    if (relayout)
        LayoutView(true);
    return previous;
}

RGBColour PreviewPane::SetBackgroundColour(RGBColour colour, bool redraw)
{
    const RGBColour previous = m_backgroundColour;
    m_backgroundColour = colour;
    if (redraw)
        Invalidate(nullptr, true);
    return previous;
}

RGBColour PreviewPane::SetPaperColour(RGBColour colour, bool redraw)
{
    const RGBColour previous = m_paperColour;
    m_paperColour = colour;
    // When the current display is the printer itself, its background colour is left alone.
    if (GetDisplay() && GetDisplay() != m_printer)
        GetDisplay()->SetBkColour(colour);
    if (redraw)
        Invalidate(nullptr, true);
    return previous;
}

bool PreviewPane::ChoosePrinter()
{
    // A failed or abandoned setup returns false with the view untouched. After a change the layout
    // is redone, because page size and resolution come from the printer.
    if (!m_printer || !m_printer->PrinterSetup(this))
        return false;
    VokText name(m_printer->DeviceName());
    m_printer->SelectPrinter(name.CStr());
    Relayout();
    return true;
}

// Relies on the mapping left by LayoutView, including any scrolling since. Without a display the
// point comes back unchanged.
IntPoint PreviewPane::ClientToPage(POINT client)
{
    Display* screen = GetDisplay();
    if (!screen)
        return IntPoint(client.x, client.y);
    screen->BeginPaint();
    const IntPoint page = screen->DPtoLP(IntPoint(client.x, client.y));
    screen->EndPaint();
    return page;
}

// ---- printing -----------------------------------------------------------------------

int32_t PreviewPane::PrintPage(int32_t page)
{
    // The view state is saved because the paint below runs at zoom 1 with a centre taken from the
    // display size. All four values are put back afterwards, so the preview looks as before;
    // currentPage stays at the page just painted.
    const int32_t positioned = m_positioned;
    const int32_t zoomSet = m_zoomSet;
    const double zoom = m_zoom;
    const IntPoint centre = m_centre;
    currentPage = page;
    m_zoom = 1.0;
    Display* display = GetDisplay();
    if (display) {
        const SIZE size = display->GetSize();
        m_centre = IntPoint(size.cx / 2, size.cy / 2);
        display->SetTextColour(RGBColour(0, 0, 0));
        display->SetBkColour(RGBColour(255, 255, 255));
    }
    // Both flags are set so that a layout during the paint would not fit the zoom or move the
    // centre.
    m_positioned = 1;
    m_zoomSet = 1;
    const LRESULT result = OnPaint(WinMessage::MakeMessage(WM_PAINT));
    m_positioned = positioned;
    m_zoomSet = zoomSet;
    m_zoom = zoom;
    m_centre = centre;
    return int32_t(result);
}

bool PreviewPane::Print(const char16_t* title, bool withProgress, PrintDialog* dialog)
{
    const bool shown = Handle() && IsWindowVisible(Handle());
    // A visible pane is hidden during the job and shown again below whether or not anything was
    // printed.
    if (shown) {
        BeginRedrawLock();
        ShowWindow(Handle(), SW_HIDE);
    }
    bool printed = false;
    // Without a printer there is nothing to print on: no job is started.
    if (m_printer && m_printer->GetDC()) {
        PrintDialog* progress = nullptr;
        bool made = false;
        if (withProgress) {
            // A dialog passed in stays the caller's. Only one made here is deleted here, after the
            // job that was given it. Without withProgress a passed dialog is not used.
            progress = dialog;
            if (!progress) {
                progress = new DefPrintDlg(this);
                made = true;
                progress->Run(false);
            }
        }
        PrintJob* job = new PrintJob(this, m_printer, title, progress);
        // The range and copies must be in the job before Run.
        job->firstPage = firstPage;
        job->lastPage = lastPage;
        job->copies = copies;
        printed = job->Run();
        delete job;
        if (made)
            delete progress;
    }
    if (shown) {
        ShowWindow(Handle(), SW_SHOW);
        EndRedrawLock(false, false);
    }
    return printed;
}

// ---- pages drawn on the paper ----------------------------------------------------

PreviewPane::PageDrawing::PageDrawing(PreviewPane& pane)
    : m_display(pane.m_printer && pane.m_printer->GetDC() ? pane.GetDisplay() : nullptr)
{
    // Without a printer device m_display is null, and the destructor then has nothing to undo.
    if (!m_display)
        return;
    m_display->BeginPaint();
    m_oldMode = m_display->SetBkMode(TRANSPARENT);
    // On screen the drawing gets a black pen one unit wide, while on the printer the current pen
    // stays. A set m_pen also tells the destructor to pop it.
    if (m_display != pane.m_printer) {
        m_pen = new wPen(RGBColour(0, 0, 0), PS_SOLID, 1);
        m_display->PushPen(m_pen);
    }
}

PreviewPane::PageDrawing::~PageDrawing()
{
    if (!m_display)
        return;
    // Undoes the constructor in reverse. The pen is popped before it is deleted, so the display is
    // not left with a deleted pen.
    if (m_pen) {
        m_display->PopPen();
        delete m_pen;
    }
    m_display->SetBkMode(m_oldMode);
    m_display->EndPaint();
}

// Paints the sheet grey, then the given rectangles white, so they stand out as the areas in use.
// The rectangles are in page units. The grey paper colour stays set afterwards.
LRESULT PreviewPane::EraseWithWhiteRects(const WinMessage& message, const IntRect* rects,
                                         int32_t count)
{
    SetPaperColour(RGBColour(192, 192, 192), false);
    // The qualified name skips any override, so a derived class can call this from its own erase
    // handler without endless recursion.
    const LRESULT result = PreviewPane::OnEraseBkgndDisplay(message);
    Display* screen = GetDisplay();
    if (!screen || !m_printer || !m_printer->GetDC())
        return result;
    wBrush white(RGBColour(255, 255, 255));
    for (int32_t i = 0; i < count; ++i)
        screen->FillRect(rects[i], &white);
    return result;
}

// ---- the paper and the mouse --------------------------------------------------------

LRESULT PreviewPane::OnEraseBkgndDisplay(const WinMessage&)
{
    Display* screen = GetDisplay();
    if (!screen)
        return 0;
    if (!m_printer || !m_printer->GetDC()) {
        screen->SetTextColour(m_textColour);
        return 0;
    }
    // The first erase may come before any layout; without one the conversion below would have no
    // page mapping to work with.
    if (!m_laidOut)
        LayoutView(true);
    const RECT clientRect = GetClientArea();
    IntPoint corners[2] = {{clientRect.left, clientRect.top}, {clientRect.right, clientRect.bottom}};
    // The client corners are converted to page units so that the fills below share one coordinate
    // system with page and paper.
    screen->DPtoLP(corners, 2);
    const IntRect client(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    if (client.right <= client.left || client.bottom <= client.top) {
        screen->SetTextColour(m_textColour);
        return 0;
    }
    const IntRect page = GetPageRect();
    const IntRect paper = GetPaperRect();
    wBrush background(m_backgroundColour);
    // Equal rectangles mean no margin, so the background goes right up to the page. Otherwise it
    // stops at the paper, and the strip between paper and page is hatched.
    if (paper == page) {
        screen->FillRectExcept(client, page, &background);
    } else {
        screen->FillRectExcept(client, paper, &background);
        wBrush hatch(m_marginColour, HS_DIAGCROSS);
        screen->FillRectExcept(paper, page, &hatch);
    }
    wBrush paperBrush(m_paperColour);
    screen->FillRect(page, &paperBrush);
    wPen outline(m_outlineColour, PS_SOLID, 1);
    // The pen is a local object, so it must be popped before this method returns.
    screen->PushPen(&outline);
    IntRect printable = m_printer->GetPrintableRect();
    screen->DrawOutline(printable);
    if (!(paper == page)) {
        IntRect r = page;
        IntRect q = paper;
        screen->DrawOutline(r);
        screen->DrawOutline(q);
    }
    screen->PopPen();
    // Text drawn after the erase uses this colour; the early returns above that have a display set
    // it too.
    screen->SetTextColour(m_textColour);
    return 1;
}

LRESULT PreviewPane::OnSize(const WinMessage& message)
{
    Pane::OnSize(message);
    BeginRedrawLock();
    // The resize came from LayoutView changing the bars, so the zoom and centre are kept and the
    // bars left alone. Any other resize drops a chosen zoom and fits the paper again.
    if (m_scrolling) {
        LayoutView(false);
    } else {
        m_positioned = 0;
        m_zoomSet = 0;
        LayoutView(true);
    }
    EndRedrawLock(false, false);
    Invalidate(nullptr, true);
    return 0;
}

LRESULT PreviewPane::OnMouseMove(const WinMessage& message)
{
    // While a button is held the cursor chosen in OnButtonDown stays.
    if (!IsReady() || m_captured)
        return 0;
    const POINT at = {short(LOWORD(message.lParam)), short(HIWORD(message.lParam))};
    const IntPoint p = ClientToPage(at);
    const IntRect page = GetPageRect();
    const bool over = p.x >= page.left && p.x <= page.right && p.y >= page.top && p.y <= page.bottom;
    ::SetCursor(LoadCursorW(nullptr, over ? IDC_CROSS : IDC_ARROW));
    return 0;
}

LRESULT PreviewPane::OnButtonDown(const WinMessage& message)
{
    if (Handle())
        SetFocus(Handle());
    if (!IsReady())
        return 0;
    const POINT at = {short(LOWORD(message.lParam)), short(HIWORD(message.lParam))};
    const IntPoint p = ClientToPage(at);
    const IntRect page = GetPageRect();
    if (p.x >= page.left && p.x <= page.right && p.y >= page.top && p.y <= page.bottom) {
        // Only a press on the page takes the capture, so the release arrives here even if the
        // pointer has left the pane. The flag keeps a second button from capturing again.
        if (!m_captured) {
            SetCapture(Handle());
            m_captured = 1;
        }
        ::SetCursor(LoadCursorW(nullptr, message.message == WM_RBUTTONDOWN ? IDC_SIZEALL : IDC_CROSS));
    }
    return 0;
}

LRESULT PreviewPane::OnButtonUp(const WinMessage& message)
{
    if (!IsReady() || !m_captured)
        return 0;
    const POINT at = {short(LOWORD(message.lParam)), short(HIWORD(message.lParam))};
    // Converted before the zoom changes, while the mapping still matches what was clicked.
    const IntPoint p = ClientToPage(at);
    const IntRect page = GetPageRect();
    bool taken = false;
    if (p.x >= page.left && p.x <= page.right && p.y >= page.top && p.y <= page.bottom) {
        if (message.message == WM_LBUTTONUP)
            taken = ZoomBy(1.5, false);
        else if (message.message == WM_RBUTTONUP)
            taken = ZoomBy(0.75, false);
        // SetCentre stands first so that it runs even when the zoom was accepted; the other way
        // round, || would skip it. Both calls pass false for redraw, and one Relayout below covers
        // them.
        taken = SetCentre(p, false) || taken;
    }
    ReleaseCapture();
    m_captured = 0;
    // A release outside the page, or one where both changes were refused, flashes instead of
    // laying out.
    if (taken)
        Relayout();
    else
        Flash(MB_ICONERROR);
    return 0;
}

LRESULT PreviewPane::Scroll(bool downward, int32_t)
{
    // The high bit of GetKeyState means the key is down. Without Ctrl the result is 0 and the zoom
    // is unchanged.
    if (!(GetKeyState(VK_CONTROL) & 0x8000))
        return 0;
    ZoomBy(downward ? 0.95 : 1.05, true);
    return 1;
}

LRESULT PreviewPane::OnHorizontalScroll(const WinMessage&)
{
    ScrollBar* bar = PeekHorizontalScrollBar();
    Display* screen = GetDisplay();
    // Returns while LayoutView is setting the bars, because it records the new position itself.
    if (!bar || !screen || !IsReady() || m_scrolling)
        return 0;
    // A bar moving from 120 to 150 gives 30: the origin goes 30 to the left and the pixels on
    // screen move with it, so only the uncovered strip needs painting.
    const int32_t d = bar->GetPos() - m_scrollX;
    if (d == 0)
        return 0;
    m_scrollX += d;
    const IntPoint origin = screen->GetViewportOrg();
    // The origin must move before UpdateWindow paints the strip, or the strip would be drawn with
    // the old offset.
    screen->SetViewportOrg(IntPoint(origin.x - d, origin.y));
    ScrollWindowEx(Handle(), -d, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    UpdateWindow(Handle());
    return 1;
}

LRESULT PreviewPane::OnVerticalScroll(const WinMessage&)
{
    ScrollBar* bar = PeekVerticalScrollBar();
    Display* screen = GetDisplay();
    if (!bar || !screen || !IsReady() || m_scrolling)
        return 0;
    // Works like the horizontal handler along the other axis, with its own remembered position, so
    // moving one bar leaves the other offset alone.
    const int32_t d = bar->GetPos() - m_scrollY;
    if (d == 0)
        return 0;
    m_scrollY += d;
    const IntPoint origin = screen->GetViewportOrg();
    screen->SetViewportOrg(IntPoint(origin.x, origin.y - d));
    ScrollWindowEx(Handle(), 0, -d, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    // Paints the uncovered strip at once, before another scroll step can move it.
    UpdateWindow(Handle());
    return 1;
}
