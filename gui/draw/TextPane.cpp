/*
 * Shows a scrolling log of text lines laid out on a grid of equal character cells. Append splits
 * incoming text into m_lines, UpdateScrollBars derives the bar ranges and the top line from them,
 * and OnEraseBkgndDisplay draws the visible part. m_firstLine and m_firstColumn hold the scroll
 * position, which the bar handlers move when the user scrolls. While m_followEnd is set, new text
 * moves the view to the last page. The cell must be measured before the bars are updated or
 * anything is drawn, as both do nothing without its size.
 */
#include "gui/draw/TextPane.h"

#include <windows.h>
#include <cstdarg>
#include <cwchar>

#include "core/VokHeap.h"
#include "gui/controls/ScrollBar.h"
#include "gui/dialogs/FontChooser.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/window/StdSize.h"

namespace {

const int32_t TabWidth = 16;
const int32_t FontCommand = 999;
const int32_t FormatLimit = 32768;

} // namespace

TextPane::TextPane(Window* dialog, int32_t controlId, int32_t lineCap, bool keepTop)
    : Pane(dialog, controlId), m_lines(true)
{
    Init(lineCap, keepTop);
}

TextPane::TextPane(Window* parent, StdSize* sizer, uint32_t style, int32_t lineCap, bool keepTop)
    : Pane(parent, sizer, style | WS_HSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE), m_lines(true)
{
    Init(lineCap, keepTop);
}

TextPane::TextPane(Window* parent, const RECT& rect, uint32_t style, int32_t lineCap,
                   bool keepTop)
    : TextPane(parent, StdSize::FromRect(rect), style, lineCap, keepTop)
{
}

// Every field gets its value before the first UpdateScrollBars, which reads nearly all of them.
// Colours left null stand for the system colours, looked up at each paint.
void TextPane::Init(int32_t lineCap, bool keepTop)
{
    m_lineCap = lineCap;
    m_keepTop = keepTop ? 1 : 0;
    m_kind = 3;
    m_highlightColour = nullptr;
    m_backgroundColour = nullptr;
    m_textColour = nullptr;
    m_margin = 0;
    m_firstLine = 0;
    m_firstColumn = 0;
    m_longest = 0;
    m_cellWidth = 0;
    m_cellHeight = 0;
    m_openLine = 0;
    m_busy = 0;
    m_followEnd = 1;
    GetVerticalScrollBar()->AddChangeHandler(Bind(this, &TextPane::OnVScroll));
    GetHorizontalScrollBar()->AddChangeHandler(Bind(this, &TextPane::OnHScroll));
    // This has to come before UpdateScrollBars, which returns at once while the cell size is zero.
    MeasureCell();
    UpdateScrollBars(true);
}

TextPane::~TextPane()
{
    delete m_highlightColour;
    delete m_backgroundColour;
    delete m_textColour;
    m_lines.DeleteAll();
}

// Returns a copy, so it stays valid when the line is later dropped; an index out of range gives an
// empty text.
VokText TextPane::Line(int32_t i) const
{
    if (i < 0 || i >= m_lines.Count())
        return VokText();
    return *const_cast<DynPtrArray<VokText>&>(m_lines).At(i);
}

void TextPane::Redraw()
{
    if (m_handle)
        Invalidate(nullptr, true);
}

// Text ending without a newline leaves its line open, and the next call continues it: "ab\ncd"
// followed by "ef\n" gives the lines "ab" and "cdef". Carriage returns are discarded. Null is
// treated as empty text.
int32_t TextPane::Append(const char16_t* text)
{
    bool dropped = false;
    const char16_t* p = text ? text : u"";
    while (*p) {
        const char16_t* end = p;
        while (*end && *end != u'\n')
            ++end;
        const bool ended = *end == u'\n';
        const bool open = m_openLine && m_lines.Count() > 0;
        // Tab stops count along the whole line, the open part included.
        const int32_t column = open ? m_lines.Last()->Length() : 0;
        VokText piece;
        for (const char16_t* c = p; c < end; ++c) {
            if (*c == u'\t') {
                int32_t at = column + piece.Length();
                piece.AppendChars(u' ', 1 + TabWidth - (at % TabWidth));
            } else if (*c != u'\r') {
                piece.AppendChar(*c);
            }
        }
        if (open) {
            VokText* last = m_lines.Last();
            last->Append(piece);
            if (last->Length() > m_longest)
                m_longest = last->Length();
        } else {
            if (piece.Length() > m_longest)
                m_longest = piece.Length();
            m_lines.InsertAt(new VokText(piece), m_lines.Count());
            // The oldest line makes room for the new one, but one line always stays, even with a
            // cap of 0 or 1. m_longest is not lowered here, so the horizontal range keeps its
            // width until Clear.
            if (m_lines.Count() >= m_lineCap && m_lines.Count() > 1) {
                m_lines.RemoveAt(0, true);
                dropped = true;
            }
        }
        m_openLine = ended ? 0 : 1;
        p = ended ? end + 1 : end;
    }
    // The bars come first, because this call may move m_firstLine, which the repaint depends on.
    UpdateScrollBars(true);
    // A dropped line shifts the index of those that remain, so the picture is stale even when the
    // view does not follow the end.
    if (dropped || m_followEnd)
        Redraw();
    return 1;
}

int32_t TextPane::Printf(const char16_t* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    VokText text;
    text.FormatV(format, args);
    va_end(args);
    // At most 32767 characters are appended; the rest is cut off, and the returned length is that
    // of the shortened text.
    if (text.Length() > FormatLimit - 1)
        text.DropLast(text.Length() - (FormatLimit - 1));
    Append(text.CStr());
    return text.Length();
}

void TextPane::Clear()
{
    // The position is reset before UpdateScrollBars so that both bars are set back to zero with
    // the emptied range.
    m_firstLine = 0;
    m_firstColumn = 0;
    m_longest = 0;
    m_openLine = 0;
    m_lines.DeleteAll();
    UpdateScrollBars(true);
    Redraw();
}

// One letter stands for every character, so column arithmetic is exact only for a fixed-pitch
// font. A failed measurement keeps the previous size.
void TextPane::MeasureCell()
{
    Display* display = GetDisplay();
    if (!display || !m_handle)
        return;
    display->BeginPaint();
    SIZE size = display->GetTextExtent(u"X");
    display->EndPaint();
    if (size.cx > 0 && size.cy > 0) {
        m_cellWidth = size.cx;
        m_cellHeight = size.cy;
    }
}

// Takes over the font: it is deleted when there is no display and otherwise pushed in place of the
// old one, which is deleted. Null only removes the old font. The cell is measured again because
// rows, columns and scroll ranges all depend on it.
void TextPane::SetFont(wFont* font)
{
    Display* display = GetDisplay();
    if (!display) {
        delete font;
        return;
    }
    display->BeginPaint();
    delete display->PopFont();
    if (font)
        display->PushFont(font);
    display->EndPaint();
    MeasureCell();
    UpdateScrollBars(true);
    Redraw();
}

void TextPane::SetFont(HFONT font)
{
    if (!font)
        return;
    LOGFONTW logFont;
    int got = GetObjectW(font, sizeof(logFont), &logFont);
    // The handle is taken over too and deleted whether or not its description could be read; the
    // pane builds its own font from the LOGFONTW.
    DeleteObject(font);
    if (got)
        SetFont(new wFont(logFont));
}

namespace {

// The field owns its colour, and null selects the system colour. The old value is deleted before
// the copy, so the colour passed in must not be the field's own object.
void StoreColour(RGBColour*& field, const RGBColour* colour)
{
    delete field;
    field = colour ? new RGBColour(*colour) : nullptr;
}

} // namespace

void TextPane::SetBackgroundColour(COLORREF colour, bool redraw)
{
    RGBColour c(colour);
    StoreColour(m_backgroundColour, &c);
    if (redraw)
        Redraw();
}

void TextPane::SetBackgroundColour(bool redraw)
{
    StoreColour(m_backgroundColour, nullptr);
    if (redraw)
        Redraw();
}

void TextPane::SetTextColour(COLORREF colour, bool redraw)
{
    RGBColour c(colour);
    StoreColour(m_textColour, &c);
    if (redraw)
        Redraw();
}

void TextPane::SetTextColour(bool redraw)
{
    StoreColour(m_textColour, nullptr);
    if (redraw)
        Redraw();
}

void TextPane::SetHighlightColour(COLORREF colour, bool redraw)
{
    RGBColour c(colour);
    StoreColour(m_highlightColour, &c);
    if (redraw)
        Redraw();
}

void TextPane::SetHighlightColour(bool redraw)
{
    StoreColour(m_highlightColour, nullptr);
    if (redraw)
        Redraw();
}

void TextPane::SetMargin(int32_t pixels, bool redraw)
{
    // A negative margin counts as none. A change alters how many rows and columns fit, hence the
    // update of the bars.
    m_margin = pixels > 0 ? pixels : 0;
    UpdateScrollBars(true);
    if (redraw)
        Redraw();
}

bool TextPane::SetKeepTop(bool keepTop, bool redraw)
{
    bool previous = m_keepTop != 0;
    m_keepTop = keepTop ? 1 : 0;
    if (redraw)
        Redraw();
    return previous;
}

// Layout and scrolling use this reduced area; painting also asks Window for the full one, to fill
// the margin between them.
RECT TextPane::GetClientArea() const
{
    RECT area = Window::GetClientArea();
    if (m_margin > 0)
        InflateRect(&area, -m_margin, -m_margin);
    return area;
}

int32_t TextPane::VisibleRows() const
{
    if (!m_cellHeight)
        return 0;
    RECT area = GetClientArea();
    // Only whole rows count. A margin wider than the window turns the area inside out, and the
    // negative result becomes 0.
    int32_t rows = (area.bottom - area.top) / m_cellHeight;
    return rows > 0 ? rows : 0;
}

void TextPane::UpdateScrollBars(bool recheck)
{
    // m_busy blocks a nested call, and it makes OnVScroll and OnHScroll ignore changes that come
    // from setting the bars here.
    if (m_busy || !m_cellWidth || !m_cellHeight || !m_handle)
        return;
    RECT area = GetClientArea();
    int32_t columns = (area.right - area.left) / m_cellWidth;
    int32_t rows = (area.bottom - area.top) / m_cellHeight;
    columns = columns > 0 ? columns : 0;
    rows = rows > 0 ? rows : 0;
    // A taller window raises the cap for good; shrinking the window does not lower it again.
    if (rows > m_lineCap)
        m_lineCap = rows;
    m_busy = 1;
    const int32_t count = m_lines.Count();
    ScrollBar* vertical = GetVerticalScrollBar();
    vertical->SetRange(ScrollRange{ 0, count > 0 ? count - 1 : 0 }, rows, 1, true);
    if (m_followEnd)
        m_firstLine = m_keepTop ? 0 : (count - rows > 0 ? count - rows : 0);
    vertical->SetPos(m_firstLine, true, false);
    ScrollBar* horizontal = GetHorizontalScrollBar();
    horizontal->SetRange(ScrollRange{ 0, m_longest > 0 ? m_longest - 1 : 0 }, columns, 1, true);
    horizontal->SetPos(m_firstColumn, true, false);
    m_busy = 0;
    // Setting a range can show or hide a bar and so change the client area. One more pass then
    // uses the new size; passing false stops it from repeating without end.
    if (recheck) {
        RECT now = GetClientArea();
        if (!EqualRect(&now, &area))
            UpdateScrollBars(false);
    }
}

LRESULT TextPane::OnVScroll(const WinMessage& message)
{
    if (m_busy)
        return 0;
    ScrollBar* bar = PeekVerticalScrollBar();
    if (!bar)
        return 0;
    int32_t a = bar->LastPos();
    int32_t b = static_cast<int32_t>(static_cast<intptr_t>(message.wParam));
    if (a == b)
        return 1;
    // The top line moves before the content is scrolled, so a repaint of the uncovered strip draws
    // the right lines. Going from 10 to 13 adds 3 to the top line and shifts the picture up by
    // three cells.
    m_firstLine += b - a;
    RECT area = GetClientArea();
    ScrollContent(area, 0, (a - b) * m_cellHeight);
    m_followEnd = m_firstLine >= m_lines.Count() - VisibleRows() ? 1 : 0;
    return 1;
}

LRESULT TextPane::OnHScroll(const WinMessage& message)
{
    if (m_busy)
        return 0;
    ScrollBar* bar = PeekHorizontalScrollBar();
    if (!bar)
        return 0;
    int32_t a = bar->LastPos();
    int32_t b = static_cast<int32_t>(static_cast<intptr_t>(message.wParam));
    if (a == b)
        return 1;
    m_firstColumn += b - a;
    RECT area = GetClientArea();
    ScrollContent(area, (a - b) * m_cellWidth, 0);
    return 1;
}

void TextPane::ScrollPages(int32_t pages)
{
    ScrollBar* bar = GetVerticalScrollBar();
    if (!m_handle)
        return;
    // The page is cast to a signed type so that a negative count gives a negative step.
    bar->SetPos(bar->GetPos() + pages * static_cast<int32_t>(bar->GetPage()), true, true);
}

LRESULT TextPane::OnSize(const WinMessage& message)
{
    Pane::OnSize(message);
    // The bars are recomputed after the base class has handled the new size, since the number of
    // visible rows and columns depends on it.
    UpdateScrollBars(true);
    return 0;
}

// Nothing is drawn here: OnEraseBkgndDisplay makes the whole picture, which is why Redraw
// invalidates with erasing on.
LRESULT TextPane::OnPaint(const WinMessage&)
{
    return 0;
}

LRESULT TextPane::OnEraseBkgndDisplay(const WinMessage&)
{
    Display* display = GetDisplay();
    if (!m_cellHeight || !display)
        return 0;
    RGBColour background =
        m_backgroundColour ? *m_backgroundColour : RGBColour(GetSysColor(COLOR_WINDOW));
    RGBColour text = m_textColour ? *m_textColour : RGBColour(GetSysColor(COLOR_WINDOWTEXT));
    RGBColour highlight =
        m_highlightColour ? *m_highlightColour : RGBColour(GetSysColor(COLOR_HIGHLIGHT));
    wBrush brush(background);
    const RECT area = GetClientArea();
    const RECT full = Window::GetClientArea();
    display->SetTextColour(text);
    display->SetBkColour(background);
    // Opaque text paints its own background, so only the rest of each row needs filling and lines
    // do not flicker through a cleared window.
    display->SetBkMode(OPAQUE);
    // Columns scrolled out lie left of the area: with a left edge of 0, cells 8 wide and first
    // column 5, text starts at -40.
    const int32_t x0 = area.left - m_cellWidth * m_firstColumn;
    int32_t i = m_firstLine;
    for (int32_t y = area.top; y < area.bottom; y += m_cellHeight, ++i) {
        // Rows past the last line are filled from the window's left edge; any margin covered this
        // way is painted over below.
        int32_t fill = 0;
        if (i >= 0 && i < m_lines.Count()) {
            const VokText* line = m_lines.At(i);
            RGBColour effect = NoColour;
            display->DrawText(IntPoint(x0, y), line->CStr(), Display::TextPlain, effect);
            fill = x0 + display->GetTextExtent(line->CStr()).cx;
        }
        // The last row may be cut off, so its fill stops at the area's bottom edge.
        IntRect rest(fill, y, area.right,
                     y + m_cellHeight < area.bottom ? y + m_cellHeight : area.bottom);
        if (rest.left < rest.right && rest.top < rest.bottom)
            display->FillRect(rest, &brush);
    }
    // The margin is painted last, covering text that ran into it, and shows the highlight colour
    // while the pane has the focus.
    if (!EqualRect(&area, &full)) {
        wBrush edge(HasFocus(false) ? highlight : background);
        display->FillRectExcept(IntRect(full.left, full.top, full.right, full.bottom),
                                IntRect(area.left, area.top, area.right, area.bottom), &edge);
    }
    return 1;
}

LRESULT TextPane::OnKey(const WinMessage& message)
{
    ScrollBar* vertical = GetVerticalScrollBar();
    ScrollBar* horizontal = GetHorizontalScrollBar();
    const int32_t page = static_cast<int32_t>(vertical->GetPage());
    switch (message.wParam) {
    // The pane claims Tab in its WM_GETDLGCODE answer, so it has to move the focus itself,
    // backwards when Shift is down.
    case VK_TAB: {
        Window* group = FindTabGroup(false);
        if (group) {
            if (GetKeyState(VK_SHIFT) < 0)
                group->FocusPrev();
            else
                group->FocusNext();
        }
        return 1;
    }
    case VK_PRIOR:
        vertical->SetPos(vertical->GetPos() - page, true, true);
        return 0;
    case VK_NEXT:
        vertical->SetPos(vertical->GetPos() + page, true, true);
        return 0;
    // For 100 lines and a page of 30 this gives 99 - 30 + 1 = 70, the line from which OnVScroll
    // sets m_followEnd.
    case VK_END:
        // The last full page, so that following the end starts again.
        vertical->SetPos(vertical->GetRange().maximum - page + 1, true, true);
        return 0;
    case VK_HOME:
        vertical->SetPos(vertical->GetRange().minimum, true, true);
        return 0;
    case VK_LEFT:
        horizontal->SetPos(horizontal->GetPos() - 1, true, true);
        return 0;
    case VK_RIGHT:
        horizontal->SetPos(horizontal->GetPos() + 1, true, true);
        return 0;
    case VK_UP:
        vertical->SetPos(vertical->GetPos() - 1, true, true);
        return 0;
    case VK_DOWN:
        vertical->SetPos(vertical->GetPos() + 1, true, true);
        return 0;
    default:
        return 0;
    }
}

LRESULT TextPane::OnContextMenu(const WinMessage& message)
{
    if (!m_handle)
        return 0;
    // The signed casts keep coordinates negative on monitors left of or above the primary one.
    POINT point = { static_cast<int16_t>(LOWORD(message.lParam)),
                    static_cast<int16_t>(HIWORD(message.lParam)) };
    // An lParam of -1 means the menu was opened from the keyboard and carries no position, so the
    // cursor's is used.
    if (message.lParam == -1)
        point = GetCursorPosition();
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return 0;
    AppendMenuW(menu, MF_STRING, FontCommand, u"&Font");
    // TPM_RETURNCMD delivers the choice as the return value, and TPM_NONOTIFY keeps the menu from
    // sending messages to the pane.
    int32_t chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                    point.x, point.y, 0, m_handle, nullptr);
    DestroyMenu(menu);
    if (chosen != FontCommand)
        return 1;
    Display* display = GetDisplay();
    COLORREF colour = m_textColour ? m_textColour->Word() : GetSysColor(COLOR_WINDOWTEXT);
    FontChooser chooser(this, display ? display->GetFont() : nullptr, colour, false);
    if (!chooser.Run())
        return 1;
    // The pane paints with its own text colour, so the choice goes there.
    SetTextColour(chooser.GetColour(), false);
    wFont* font = chooser.GetFont();
    // SetFont repaints by itself; without a new font the chosen colour, stored above without a
    // redraw, still needs one.
    if (font)
        SetFont(font);
    else
        Redraw();
    return 1;
}

LRESULT TextPane::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The margin colour depends on the focus, so gaining or losing it needs a repaint.
        Redraw();
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog, arrows and Tab would otherwise be used for moving between controls and
        // not reach OnKey.
        return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return OnKey(message);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        SetFocus();
        return 0;
    default:
        return 0;
    }
}
