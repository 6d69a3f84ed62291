#include "gui/draw/TextPane.h"

#include <windows.h>

#include "core/VokHeap.h"

TextPane::TextPane(Window* parent, const RECT& rect, uint32_t style, int32_t lineCap,
                   bool keepTop)
    : Pane(parent, rect, style | WS_HSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE), m_lineCap(lineCap),
      m_firstLine(0), m_firstColumn(0), m_longest(0), m_cellWidth(0), m_cellHeight(0),
      m_openLine(0), m_busy(0), m_followEnd(1), m_keepTop(keepTop ? 1 : 0),
      m_highlightColour(0), m_backgroundColour(0), m_textColour(0), m_hasHighlight(0),
      m_hasBackground(0), m_hasText(0), m_font(nullptr), m_lines(true)
{
    m_kind = 3;
    MeasureCell();
    UpdateScrollBars(true);
}

TextPane::~TextPane()
{
    m_lines.DeleteAll();
    if (m_font)
        DeleteObject(m_font);
}

VokText TextPane::Line(int32_t i) const
{
    if (i < 0 || i >= m_lines.Count())
        return VokText();
    return *const_cast<DynPtrArray<VokText>&>(m_lines).At(i);
}

int32_t TextPane::Append(const char16_t* text)
{
    bool dropped = false;
    const char16_t* p = text ? text : u"";
    while (*p) {
        const char16_t* end = p;
        while (*end && *end != u'\n')
            ++end;
        bool ended = *end == u'\n';
        VokText piece;
        // Tabs stop every 16 columns, counted along the whole line.
        int32_t column = m_openLine && m_lines.Count() > 0 ? m_lines.Last()->Length() : 0;
        for (const char16_t* c = p; c < end; ++c) {
            if (*c == u'\t') {
                int32_t at = column + piece.Length();
                piece.AppendChars(u' ', 1 + 16 - (at % 16));
            } else if (*c != u'\r') {
                piece.AppendChar(*c);
            }
        }
        if (m_openLine && m_lines.Count() > 0) {
            VokText* last = m_lines.Last();
            last->Append(piece);
            if (last->Length() > m_longest)
                m_longest = last->Length();
        } else {
            if (piece.Length() > m_longest)
                m_longest = piece.Length();
            m_lines.InsertAt(new VokText(piece), m_lines.Count());
            if (m_lines.Count() == m_lineCap) {
                m_lines.RemoveAt(0, true);
                dropped = true;
            }
        }
        m_openLine = ended ? 0 : 1;
        p = ended ? end + 1 : end;
    }
    UpdateScrollBars(true);
    if ((dropped || m_followEnd) && m_handle)
        InvalidateRect(m_handle, nullptr, TRUE);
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
    if (text.Length() > 32767)
        text.DropLast(text.Length() - 32767);
    Append(text.CStr());
    return text.Length();
}

void TextPane::Clear()
{
    m_firstLine = 0;
    m_firstColumn = 0;
    m_longest = 0;
    m_openLine = 0;
    m_lines.DeleteAll();
    UpdateScrollBars(true);
    if (m_handle)
        InvalidateRect(m_handle, nullptr, TRUE);
}

void TextPane::MeasureCell()
{
    if (!m_handle)
        return;
    HDC dc = GetDC(m_handle);
    if (!dc)
        return;
    HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
    SIZE size = { 0, 0 };
    if (GetTextExtentPoint32W(dc, u"X", 1, &size)) {
        m_cellWidth = size.cx;
        m_cellHeight = size.cy;
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(m_handle, dc);
}

void TextPane::SetFont(HFONT font)
{
    if (m_font && m_font != font)
        DeleteObject(m_font);
    m_font = font;
    MeasureCell();
    UpdateScrollBars(true);
    if (m_handle)
        InvalidateRect(m_handle, nullptr, TRUE);
}

void TextPane::SetTextColour(COLORREF colour, bool redraw)
{
    m_textColour = colour;
    m_hasText = 1;
    if (redraw && m_handle)
        InvalidateRect(m_handle, nullptr, TRUE);
}

void TextPane::SetBackgroundColour(COLORREF colour, bool redraw)
{
    m_backgroundColour = colour;
    m_hasBackground = 1;
    if (redraw && m_handle)
        InvalidateRect(m_handle, nullptr, TRUE);
}

void TextPane::SetHighlightColour(COLORREF colour, bool redraw)
{
    m_highlightColour = colour;
    m_hasHighlight = 1;
    if (redraw && m_handle)
        InvalidateRect(m_handle, nullptr, TRUE);
}

RECT TextPane::TextArea() const
{
    RECT area = { 0, 0, 0, 0 };
    if (m_handle)
        ::GetClientRect(m_handle, &area);
    return area;
}

void TextPane::UpdateScrollBars(bool recheck)
{
    if (m_busy || !m_cellWidth || !m_cellHeight || !m_handle)
        return;
    RECT area = TextArea();
    int32_t columns = (area.right - area.left) / m_cellWidth;
    int32_t rows = (area.bottom - area.top) / m_cellHeight;
    if (rows > m_lineCap)
        m_lineCap = rows;
    m_busy = 1;
    int32_t count = m_lines.Count();
    if (m_followEnd)
        m_firstLine = m_keepTop ? 0 : (count - rows > 0 ? count - rows : 0);
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = count > 0 ? count - 1 : 0;
    si.nPage = static_cast<UINT>(rows > 0 ? rows : 0);
    si.nPos = m_firstLine;
    SetScrollInfo(m_handle, SB_VERT, &si, TRUE);
    si.nMax = m_longest > 0 ? m_longest - 1 : 0;
    si.nPage = static_cast<UINT>(columns > 0 ? columns : 0);
    si.nPos = m_firstColumn;
    SetScrollInfo(m_handle, SB_HORZ, &si, TRUE);
    m_busy = 0;
    if (recheck) {
        RECT now = TextArea();
        if (!EqualRect(&now, &area))
            UpdateScrollBars(false);
    }
}

void TextPane::ScrollTo(int32_t bar, int32_t position)
{
    if (!m_handle || m_busy)
        return;
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(m_handle, bar, &si);
    int32_t top = si.nMax - static_cast<int32_t>(si.nPage) + 1;
    if (position > top)
        position = top;
    if (position < si.nMin)
        position = si.nMin;
    if (position == si.nPos)
        return;
    si.fMask = SIF_POS;
    si.nPos = position;
    SetScrollInfo(m_handle, bar, &si, TRUE);
    if (bar == SB_VERT) {
        m_firstLine = position;
        RECT area = TextArea();
        int32_t rows = m_cellHeight ? (area.bottom - area.top) / m_cellHeight : 0;
        m_followEnd = m_firstLine >= m_lines.Count() - rows ? 1 : 0;
    } else {
        m_firstColumn = position;
    }
    InvalidateRect(m_handle, nullptr, TRUE);
}

void TextPane::ScrollPages(int32_t pages)
{
    if (!m_handle)
        return;
    SCROLLINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(m_handle, SB_VERT, &si);
    ScrollTo(SB_VERT, si.nPos + pages * static_cast<int32_t>(si.nPage));
}

void TextPane::Paint(HDC dc)
{
    COLORREF background = m_hasBackground ? m_backgroundColour : GetSysColor(COLOR_WINDOW);
    COLORREF text = m_hasText ? m_textColour : GetSysColor(COLOR_WINDOWTEXT);
    RECT area = TextArea();
    HBRUSH brush = CreateSolidBrush(background);
    HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    SetBkMode(dc, OPAQUE);
    int32_t x0 = area.left - m_cellWidth * m_firstColumn;
    int32_t i = m_firstLine;
    for (int32_t y = area.top; y < area.bottom; y += m_cellHeight, ++i) {
        int32_t fill = area.left;
        if (i >= 0 && i < m_lines.Count()) {
            VokText* line = m_lines.At(i);
            SIZE size = { 0, 0 };
            TextOutW(dc, x0, y, line->CStr(), line->Length());
            GetTextExtentPoint32W(dc, line->CStr(), line->Length(), &size);
            fill = x0 + size.cx;
        }
        RECT rest = { fill > area.left ? fill : area.left, y, area.right,
                      y + m_cellHeight < area.bottom ? y + m_cellHeight : area.bottom };
        if (rest.left < rest.right)
            FillRect(dc, &rest, brush);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    DeleteObject(brush);
}

intptr_t TextPane::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_ERASEBKGND:
        if (!m_cellHeight)
            return 0;
        Paint(reinterpret_cast<HDC>(message.wParam));
        return 1;
    case WM_SIZE:
        UpdateScrollBars(true);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        int32_t bar = message.message == WM_VSCROLL ? SB_VERT : SB_HORZ;
        SCROLLINFO si;
        memset(&si, 0, sizeof(si));
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        GetScrollInfo(m_handle, bar, &si);
        int32_t pos = si.nPos;
        int32_t page = static_cast<int32_t>(si.nPage);
        switch (LOWORD(message.wParam)) {
        case SB_LINEUP: pos -= 1; break;
        case SB_LINEDOWN: pos += 1; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = si.nTrackPos; break;
        case SB_TOP: pos = si.nMin; break;
        case SB_BOTTOM: pos = si.nMax; break;
        default: break;
        }
        ScrollTo(bar, pos);
        return 1;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        ::SetFocus(m_handle);
        return 0;
    default:
        return 0;
    }
}
