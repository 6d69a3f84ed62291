// The report list's own-drawn header: columns, mouse handling, drawing and
// the column filter test.

#include "gui/reportlist/VokHeaderControl.h"

#include <commctrl.h>

#include "app/Timer.h"
#include "core/RGBColour.h"
#include "core/UiText.h"
#include "gui/controls/PromptedEdit.h"
#include "gui/window/StdSize.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wFont.h"

namespace {

// Runs an own-drawn header over a list of columns, turning mouse messages and filter typing into
// notifications that the parent can answer by sorting, resizing or filtering. Cell positions are
// worked out from the column widths and the scroll offset, for painting and mouse handling alike.
// m_hot, m_pressed, m_dragged and m_editedColumn hold column indexes, -1 for none, and must stay
// right when columns are inserted or removed. Erasing draws the caption backgrounds and records
// the insets that painting uses, so it has to run first. Typed filter text waits for a timer
// before it reaches the column and the parent.
RGBColour HdrSys(int32_t index)
{
    return RGBColour(uint32_t(GetSysColor(index)));
}

void HdrFill(HDC dc, const IntRect& rect, RGBColour colour)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    HBRUSH brush = CreateSolidBrush(colour.Word());
    ::FillRect(dc, rect.Raw(), brush);
    DeleteObject(brush);
}

// GDI leaves out the end point, so a line from x 0 to 10 covers pixels 0 to 9. The old pen goes
// back before the deletion because a selected pen must not be deleted.
void HdrLine(HDC dc, RGBColour colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour.Word());
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

bool HdrIsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

VokHeaderControl::VokHeaderControl(Window* parent, uint32_t style, int32_t controlId)
    : HeaderControl(parent, controlId), m_columns(true), m_promptWords(true)
{
    m_filterTimer = new OneShotTimer(this, &VokHeaderControl::FilterTimerProc, 250,
                                     u"VokHeaderControl::FilterTick", false);
    if (m_handle) {
        AddStyle(style | WS_CHILD | WS_CLIPCHILDREN);
        SetDisplay(new Display(this));
        GetDisplay()->OpenTheme(m_handle, u"HEADER");
    }
    MeasureRowHeight();
}

VokHeaderControl::~VokHeaderControl()
{
    // Closing the filter row ends the open editor, which still looks up its column, so this comes
    // before the columns and the timer go.
    ShowFilterRow(0);
    delete m_filterTimer;
    m_filterTimer = nullptr;
    if (m_ownsImages)
        delete m_images;
    m_images = nullptr;
    m_columns.DeleteAll(true);
}

// The range check for column indexes: a bad index, including the -1 of an unset mark, gives null,
// which the callers turn into a default or a refusal. The column returned can be changed although
// the method is const.
HeaderColumn* VokHeaderControl::Column(int32_t index) const
{
    if (index < 0 || index >= m_columns.Count())
        return nullptr;
    return const_cast<DynPtrArray<HeaderColumn>&>(m_columns).At(index);
}

// ---------------------------------------------------------------------------
// Columns

int32_t VokHeaderControl::InsertColumn(const char16_t* caption, int32_t width, int32_t alignment,
                                       int32_t image, uint64_t userData, int32_t position)
{
    if (!m_handle)
        return -1;
    // The editor is tied to m_editedColumn, which is not shifted below, so it is closed before the
    // indexes move.
    if (m_filterRowShown)
        EndFilterEdit();
    HeaderColumn* column = new HeaderColumn;
    column->caption = caption ? caption : u"";
    column->width = width > 0 ? width : 0;
    column->alignment = alignment;
    column->image = image;
    column->userData = userData;
    if (position < 0 || position > m_columns.Count())
        position = m_columns.Count();
    m_columns.InsertAt(column, position);
    // Marks at or after the new column move up with their columns: inserting at 1 turns a hot
    // column 1 into 2. An unset mark, -1, is below every position and stays.
    int32_t* marks[] = { &m_pressed, &m_hot, &m_dragged };
    for (int32_t* mark : marks)
        if (*mark >= position)
            ++*mark;
    Invalidate(nullptr, true);
    return position;
}

int32_t VokHeaderControl::DeleteColumn(int32_t index)
{
    if (!Column(index))
        return 0;
    // The open editor writes into this column's filter: close it first.
    if (index == m_editedColumn)
        EndFilterEdit();
    else if (m_editedColumn > index)
        --m_editedColumn;
    m_columns.RemoveAt(index, true);
    // Deleting column 1 clears a mark on 1 and turns a mark on 2 into 1, so the marks keep to the
    // same columns.
    int32_t* marks[] = { &m_pressed, &m_hot, &m_dragged };
    for (int32_t* mark : marks) {
        if (*mark == index)
            *mark = -1;
        else if (*mark > index)
            --*mark;
    }
    if (m_handle)
        Invalidate(nullptr, true);
    return 1;
}

void VokHeaderControl::DeleteAllColumns()
{
    // The editor needs its column while closing, so the filter row goes first; it also stays
    // hidden for columns inserted later until it is shown again.
    ShowFilterRow(0);
    m_pressed = m_hot = m_dragged = -1;
    m_scrollOffset = 0;
    m_columns.DeleteAll(true);
    m_columns.Clear();
    if (m_handle)
        Invalidate(nullptr, true);
}

int32_t VokHeaderControl::GetTotalWidth() const
{
    int32_t total = 0;
    for (int32_t i = 0; i < m_columns.Count(); ++i)
        total += Column(i)->width;
    return total;
}

VokText VokHeaderControl::GetColumnText(int32_t index) const
{
    HeaderColumn* column = Column(index);
    return column ? column->caption : VokText();
}

int32_t VokHeaderControl::SetColumnText(int32_t index, const char16_t* caption)
{
    HeaderColumn* column = Column(index);
    if (!column)
        return 0;
    column->caption = caption ? caption : u"";
    InvalidateColumn(index, PartCaption);
    return 1;
}

int32_t VokHeaderControl::GetColumnWidth(int32_t index) const
{
    HeaderColumn* column = Column(index);
    return column ? column->width : 0;
}

// Repaints the whole header because the columns to the right move as well. The parent is not
// notified, unlike during a divider drag.
int32_t VokHeaderControl::SetColumnWidth(int32_t index, int32_t width)
{
    HeaderColumn* column = Column(index);
    if (!column)
        return 0;
    column->width = width > 0 ? width : 0;
    if (m_handle)
        Invalidate(nullptr, true);
    return 1;
}

int32_t VokHeaderControl::GetColumnAlign(int32_t index) const
{
    HeaderColumn* column = Column(index);
    return column ? column->alignment : 0;
}

int32_t VokHeaderControl::SetColumnAlign(int32_t index, int32_t alignment)
{
    HeaderColumn* column = Column(index);
    if (!column)
        return 0;
    column->alignment = alignment;
    InvalidateColumn(index, PartCaption);
    return 1;
}

int32_t VokHeaderControl::GetColumnImage(int32_t index) const
{
    HeaderColumn* column = Column(index);
    return column ? column->image : 0;
}

int32_t VokHeaderControl::SetColumnImage(int32_t index, int32_t image)
{
    HeaderColumn* column = Column(index);
    if (!column)
        return 0;
    column->image = image;
    InvalidateColumn(index, PartCaption);
    return 1;
}

VokText VokHeaderControl::GetColumnFilter(int32_t index) const
{
    HeaderColumn* column = Column(index);
    return column ? column->filter : VokText();
}

int32_t VokHeaderControl::SetColumnFilter(int32_t index, const VokText& filter)
{
    HeaderColumn* column = Column(index);
    if (!column)
        return 0;
    column->filter = filter;
    return 1;
}

int32_t VokHeaderControl::GetSortMark(int32_t index) const
{
    HeaderColumn* column = Column(index);
    return column ? column->sortMark : 0;
}

// Marks hold 1 for ascending, -1 for descending and 0 for none. A sort column outside the range
// clears every mark, and only captions whose mark changes are repainted.
void VokHeaderControl::SetSortMark(int32_t sortColumn, int32_t descending)
{
    for (int32_t i = 0; i < m_columns.Count(); ++i) {
        int32_t mark = i == sortColumn ? (descending ? -1 : 1) : 0;
        if (Column(i)->sortMark != mark) {
            Column(i)->sortMark = mark;
            InvalidateColumn(i, PartCaption);
        }
    }
}

void VokHeaderControl::SetScrollOffset(int32_t x)
{
    if (x == m_scrollOffset)
        return;
    m_scrollOffset = x;
    // The editor is a child window placed in header coordinates, so it has to follow the scrolled
    // column.
    PlaceFilterEditor();
    if (m_handle)
        Invalidate(nullptr, true);
}

void VokHeaderControl::SetImageList(ImageList* list, bool owns)
{
    // An owned list is deleted only when a different one replaces it; setting the same list again
    // just changes the ownership.
    if (m_ownsImages && m_images != list)
        delete m_images;
    m_images = list;
    m_ownsImages = owns ? 1 : 0;
    if (m_handle && m_columns.Count() > 0)
        Invalidate(nullptr, true);
}

// ---------------------------------------------------------------------------
// Filters

int32_t VokHeaderControl::HasFilters() const
{
    for (int32_t i = 0; i < m_columns.Count(); ++i)
        if (Column(i)->filter.Length() > 0)
            return 1;
    return 0;
}

// Tests one cell text against a filter. Plus signs outside quotes separate alternatives, one of
// which must match. An unquoted alternative needs all its words somewhere in the text, in any
// order; a quoted one must equal the whole text apart from case. For the filter red car+"blue" the
// text dark red car matches, as does Blue, but blue sky does not.
int32_t VokHeaderControl::MatchesFilter(const VokText& filter, const VokText& text)
{
    const char16_t* f = filter.CStr();
    int32_t length = filter.Length();
    int32_t start = 0;
    while (start <= length) {
        // One alternative: up to a plus sign outside double quotes.
        int32_t end = start;
        bool quoted = false;
        while (end < length && (quoted || f[end] != u'+')) {
            if (f[end] == u'"')
                quoted = !quoted;
            ++end;
        }
        // An empty alternative ends the search without a match, which covers an empty filter and
        // the plus sign just typed in a+.
        if (end == start)
            return 0;
        if (f[start] == u'"') {
            VokText value;
            int32_t last = end - 1;
            // The closing quote counts only if it is not the opening one. The filter "" thus
            // yields an empty value, which matches empty cells.
            bool closed = last > start && f[last] == u'"';
            int32_t from = start + 1;
            int32_t to = closed ? last : end;
            // Inside the quotes the first quote of a pair is dropped and the second kept, so
            // "a""b" stands for a"b. Starting with true keeps a quote at the very beginning.
            bool afterRemoved = true;
            for (int32_t i = from; i < to; ++i) {
                if (f[i] == u'"' && !afterRemoved) {
                    afterRemoved = true;
                    continue;
                }
                afterRemoved = false;
                value.AppendChar(f[i]);
            }
            if (value.EqualsNoCase(text.CStr()))
                return 1;
        } else {
            int32_t i = start;
            int32_t stop = end;
            while (i < stop && HdrIsBlank(f[i]))
                ++i;
            while (stop > i && HdrIsBlank(f[stop - 1]))
                --stop;
            // With only blanks in the alternative the loop never runs and all stays true, so it
            // matches any text.
            bool all = true;
            while (i < stop && all) {
                int32_t w = i;
                while (w < stop && !HdrIsBlank(f[w]))
                    ++w;
                VokText word;
                for (int32_t k = i; k < w; ++k)
                    word.AppendChar(f[k]);
                all = text.Find(word.CStr(), 1, true) > 0;
                i = w;
                while (i < stop && HdrIsBlank(f[i]))
                    ++i;
            }
            if (all)
                return 1;
        }
        start = end + 1;
    }
    return 0;
}

int32_t VokHeaderControl::IsFilteredOut(DynArray<VokText>& texts) const
{
    // Without one text per column the filters cannot be applied, so the row stays. Otherwise each
    // column with a filter must match: plus signs offer alternatives within a column, while the
    // columns add up.
    if (texts.Count() != m_columns.Count())
        return 0;
    for (int32_t i = 0; i < m_columns.Count(); ++i) {
        const VokText& filter = Column(i)->filter;
        if (filter.Length() > 0 && !MatchesFilter(filter, texts.At(i)))
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Height and geometry

void VokHeaderControl::MeasureRowHeight()
{
    int32_t height = 0;
    if (m_handle) {
        HDC dc = ::GetDC(m_handle);
        if (dc) {
            wFont* font = GetFont();
            HGDIOBJ old = SelectObject(dc, font ? font->Handle()
                                                : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
            SIZE size = { 0, 0 };
            GetTextExtentPoint32W(dc, u"X", 1, &size);
            SelectObject(dc, old);
            ::ReleaseDC(m_handle, dc);
            height = size.cy;
        }
    }
    // The taller of the font and the image cell decides, plus 8: a font height of 16 and images of
    // 20 give 28. Without a window or images the height is just 8.
    if (m_images && m_images->CellSize().cy > height)
        height = m_images->CellSize().cy;
    m_rowHeight = height + 8;
    UpdateHeight();
}

void VokHeaderControl::SetRowHeight(int32_t height)
{
    m_rowHeight = height;
    UpdateHeight();
}

// Acts only when the total height changed, so callers may call it freely. The new height is
// recorded before the parent is told, so a call made from the parent's handler ends at once unless
// the height has changed again.
void VokHeaderControl::UpdateHeight()
{
    if (GetHeight() == m_placedHeight)
        return;
    m_placedHeight = GetHeight();
    if (m_handle) {
        HWND parent = GetParent(m_handle);
        RECT client = { 0, 0, 0, 0 };
        if (parent)
            ::GetClientRect(parent, &client);
        SetWindowPos(m_handle, nullptr, 0, 0, client.right, m_placedHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Invalidate(nullptr, true);
    }
    PlaceFilterEditor();
    Notify(HeightChangedCode, 0);
}

void VokHeaderControl::Hide()
{
    ShowFilterRow(0);
    m_rowHeight = 0;
    UpdateHeight();
    if (m_handle)
        ShowWindow(m_handle, SW_HIDE);
    m_shown = 0;
}

// Gives the cell in client coordinates, shifted left by the scroll offset: with widths 100 and 50
// and an offset of 20, column 1 runs from 80 to 130. An unknown index, another part or a hidden
// filter row gives an empty rectangle.
IntRect VokHeaderControl::GetColumnRect(int32_t index, int32_t part) const
{
    if (!Column(index) || (part != PartCaption && (part != PartFilter || !m_filterRowShown)))
        return IntRect();
    int32_t x = -m_scrollOffset;
    for (int32_t i = 0; i < index; ++i)
        x += Column(i)->width;
    if (part == PartFilter)
        return IntRect(x, m_rowHeight, x + Column(index)->width, m_rowHeight + m_filterRowHeight);
    return IntRect(x, 0, x + Column(index)->width, m_rowHeight);
}

// The empty rectangle for an unset index lets callers pass -1, as SetHot does, without any
// repaint.
void VokHeaderControl::InvalidateColumn(int32_t index, int32_t part)
{
    IntRect rect = GetColumnRect(index, part);
    if (m_handle && rect.Width() > 0 && rect.Height() > 0)
        Invalidate(rect.Raw(), true);
}

// Mode is a set of part bits. Without the divider bit the points near an edge count as caption, so
// callers that want dividers ask for them first.
int32_t VokHeaderControl::HitTest(POINT point, int32_t mode) const
{
    if (!m_handle)
        return -1;
    int32_t x = -m_scrollOffset;
    for (int32_t i = 0; i < m_columns.Count(); ++i) {
        int32_t right = x + Column(i)->width;
        if (point.y >= 0 && point.y < m_rowHeight) {
            // A divider reaches 3 pixels to either side. If the next column is narrower than 3,
            // the search goes on to that column's own divider: with widths 100, 0 and 50 a press
            // at 100 returns column 1, so a closed column can be pulled open.
            bool nearDivider = point.x >= right - 3 && point.x <= right + 3;
            if ((mode & PartDivider) && nearDivider) {
                HeaderColumn* next = Column(i + 1);
                if (!next || next->width >= 3)
                    return i;
            } else if ((mode & PartCaption) && point.x >= x && point.x < right) {
                return i;
            }
        } else if ((mode & PartFilter) && m_filterRowShown && point.y >= m_rowHeight &&
                   point.y < m_rowHeight + m_filterRowHeight && point.x >= x && point.x < right) {
            return i;
        }
        x = right;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Notifications and handlers

LRESULT VokHeaderControl::Notify(int32_t code, int32_t item)
{
    if (!m_handle)
        return 0;
    HWND parent = GetParent(m_handle);
    if (!parent)
        return 0;
    // The message is sent, not posted, so the parent has finished handling it when this returns.
    // Only iItem and iButton carry the item number; pitem is null and must not be read through.
    NMHEADERW header = {};
    header.hdr.hwndFrom = m_handle;
    header.hdr.idFrom = UINT_PTR(m_controlId);
    header.hdr.code = UINT(code);
    header.iItem = item;
    header.iButton = item;
    header.pitem = nullptr;
    return SendMessageW(parent, WM_NOTIFY, WPARAM(m_controlId), reinterpret_cast<LPARAM>(&header));
}

bool VokHeaderControl::AddCode(const EvtHandler& handler, int32_t code)
{
    return AddHandler(handler, WM_NOTIFY, m_controlId, code, m_handle);
}

bool VokHeaderControl::RemoveCode(const EvtHandler& handler, int32_t code)
{
    return RemoveHandler(handler, WM_NOTIFY, m_controlId, code, m_handle);
}

// ---------------------------------------------------------------------------
// Mouse

void VokHeaderControl::SetHot(int32_t column)
{
    if (column == m_hot)
        return;
    InvalidateColumn(m_hot, PartCaption);
    m_hot = column;
    InvalidateColumn(m_hot, PartCaption);
}

// Ends hover and divider drag. The marks are reset before the capture goes because ReleaseCapture
// sends WM_CAPTURECHANGED at once, and m_pressed is left to the caller or to that message.
void VokHeaderControl::ClearMouseState()
{
    SetHot(-1);
    m_dragged = -1;
    ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    if (HasCapture())
        ReleaseCapture();
}

void VokHeaderControl::TrackDivider(POINT point)
{
    HeaderColumn* column = Column(m_dragged);
    if (!column)
        return;
    IntRect rect = GetColumnRect(m_dragged, PartCaption);
    // Left of the column's own edge the move is ignored, so the width cannot become negative. With
    // the edge at 80, a pointer at 130 gives 50.
    if (point.x < rect.left)
        return;
    int32_t width = point.x - rect.left;
    if (width == column->width)
        return;
    column->width = width;
    RECT client = GetClientRect();
    // Everything from this column to the right end shifts, so all of it is repainted, and at once,
    // before the parent hears of the width.
    RECT dirty = { rect.left, client.top, client.right, client.bottom };
    Invalidate(&dirty, true);
    Update();
    Notify(-328, m_dragged);
    PlaceFilterEditor();
}

LRESULT VokHeaderControl::OnMessage(const WinMessage& message)
{
    // The cast to short keeps the sign: with the mouse captured, positions left of or above the
    // header are negative.
    POINT point = { short(LOWORD(message.lParam)), short(HIWORD(message.lParam)) };
    switch (message.message) {
    case WM_LBUTTONDOWN: {
        int32_t divider = HitTest(point, PartDivider);
        if (divider >= 0) {
            Notify(-310, divider);
            m_dragStartX = point.x;
            m_dragged = divider;
            SetCapture(m_handle);
            SetHot(divider);
            ::SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
            return 1;
        }
        int32_t caption = HitTest(point, PartCaption);
        if (caption >= 0) {
            m_pressed = caption;
            SetHot(caption);
            SetCapture(m_handle);
            // SetHot repaints nothing when the column was hot already, as it is after hovering, so
            // the pressed look needs its own repaint.
            InvalidateColumn(caption, PartCaption);
            return 1;
        }
        int32_t filter = HitTest(point, PartFilter);
        if (filter >= 0) {
            // Hovering has captured the mouse; it is released so that the editor can receive mouse
            // input.
            ClearMouseState();
            BeginFilterEdit(filter);
        }
        return 1;
    }
    case WM_MOUSEMOVE: {
        if (m_dragged >= 0) {
            TrackDivider(point);
            return 1;
        }
        if (m_pressed >= 0) {
            // With the button held, the press moves along to the caption under the pointer, and
            // the release counts for that one. Off the captions the last one stays pressed.
            int32_t caption = HitTest(point, PartCaption);
            if (caption >= 0 && caption != m_pressed) {
                InvalidateColumn(m_pressed, PartCaption);
                m_pressed = caption;
                SetHot(caption);
                InvalidateColumn(caption, PartCaption);
            }
            return 1;
        }
        POINT screen = point;
        ::ClientToScreen(m_handle, &screen);
        // The capture taken for hovering keeps the moves coming after the pointer has left, and
        // this is where the leaving is noticed.
        if (m_hot >= 0 && WindowFromPoint(screen) != m_handle) {
            ClearMouseState();
            return 1;
        }
        int32_t divider = HitTest(point, PartDivider);
        int32_t caption = divider >= 0 ? divider : HitTest(point, PartCaption);
        int32_t filter = caption >= 0 ? -1 : HitTest(point, PartFilter);
        ::SetCursor(LoadCursorW(nullptr, divider >= 0  ? IDC_SIZEWE
                                         : filter >= 0 ? IDC_IBEAM
                                                       : IDC_ARROW));
        if (filter >= 0)
            caption = filter;
        if (caption >= 0) {
            SetHot(caption);
            if (!HasCapture())
                SetCapture(m_handle);
        }
        return 1;
    }
    case WM_LBUTTONUP:
        if (m_pressed >= 0) {
            // The index is saved and the mouse state cleared before the parent is told, since its
            // handler may sort, repaint or change columns.
            int32_t pressed = m_pressed;
            m_pressed = -1;
            InvalidateColumn(pressed, PartCaption);
            ClearMouseState();
            Notify(-322, pressed);
        } else if (m_dragged >= 0) {
            int32_t dragged = m_dragged;
            ClearMouseState();
            Notify(-311, dragged);
        }
        return 1;
    case WM_LBUTTONDBLCLK: {
        int32_t divider = HitTest(point, PartDivider);
        if (divider >= 0) {
            ClearMouseState();
            Notify(-325, divider);
        }
        return 1;
    }
    case WM_CAPTURECHANGED:
        // When another window takes the capture, a press or drag is dropped without a
        // notification; a dragged column keeps the width reached. The header taking the capture
        // again is not a loss.
        if (reinterpret_cast<HWND>(message.lParam) != m_handle &&
            (m_hot >= 0 || m_dragged >= 0 || m_pressed >= 0)) {
            ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            InvalidateColumn(m_pressed, PartCaption);
            SetHot(-1);
            m_dragged = -1;
            m_pressed = -1;
        }
        return 0;
    case WM_SIZE:
        Invalidate(nullptr, true);
        return 0;
    case WM_COMMAND:
        if (LOWORD(message.wParam) == FilterEditorId && HIWORD(message.wParam) == EN_CHANGE &&
            m_filterEditor && reinterpret_cast<HWND>(message.lParam) == m_filterEditor->Handle()) {
            SendMessageW(m_handle, FilterEditChanged, 0, 0);
            return 1;
        }
        break;
    case FilterEditChanged:
        // Each change of the text restarts the timer, so filtering waits for a pause in typing.
        // Filling the editor with its first text is suppressed and starts no timer.
        if (!m_suppressFilterTimer && m_filterTimer) {
            m_filterTimer->Stop();
            m_filterTimer->Start(false);
        }
        return 1;
    default:
        break;
    }
    return HeaderControl::OnMessage(message);
}

void VokHeaderControl::SetFont(wFont* font, bool redraw, bool owned)
{
    HeaderControl::SetFont(font, redraw, owned);
    MeasureRowHeight();
}

// ---------------------------------------------------------------------------
// Drawing

LRESULT VokHeaderControl::OnEraseBkgndDisplay(const WinMessage&)
{
    Display* display = GetDisplay();
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc)
        return 0;
    RECT client = GetClientRect();
    if (m_filterRowShown) {
        HdrFill(dc, IntRect(client.left, client.bottom - m_filterRowHeight, client.right,
                            client.bottom),
                HdrSys(COLOR_WINDOW));
        HdrLine(dc, HdrSys(COLOR_WINDOWTEXT), client.left, client.bottom - 1, client.right,
                client.bottom - 1);
    }
    bool first = true;
    int32_t x = -m_scrollOffset;
    for (int32_t i = 0; i < m_columns.Count(); ++i) {
        IntRect cell = GetColumnRect(i, PartCaption);
        // x is advanced even for cells that are skipped, so after the loop it marks where the
        // empty area right of the columns begins.
        x = cell.right;
        if (cell.right <= client.left || cell.left >= client.right || cell.Width() <= 0)
            continue;
        IntRect content = cell;
        int32_t state = (i == m_hot ? StateHot : 0) | (i == m_pressed ? StatePressed : 0);
        DrawItemBackground(display, i, content, state);
        // DrawItemBackground shrinks content to the area inside the borders. The margins of the
        // first visible cell are kept for all cells, and OnPaint places the captions with them.
        if (first) {
            m_insets = { content.left - cell.left, content.top - cell.top,
                         cell.right - content.right, cell.bottom - content.bottom };
            first = false;
        }
    }
    if (x < client.right)
        HdrFill(dc, IntRect(x > client.left ? x : client.left, client.top, client.right,
                            client.bottom),
                HdrSys(COLOR_BTNFACE));
    return 1;
}

// Draws one caption background and shrinks rect to the part left for the content, which the erase
// handler relies on. A theme, when present, takes the place of all the hand drawing below.
int32_t VokHeaderControl::DrawItemBackground(Display* display, int32_t column, IntRect& rect,
                                             int32_t state)
{
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc || rect.Width() <= 0 || rect.Height() <= 0)
        return 0;
    if (display->HasTheme()) {
        // Header item part 1; states 3 pressed, 2 hot, 1 normal.
        int32_t themeState = (state & StatePressed) ? 3 : (state & StateHot) ? 2 : 1;
        display->DrawThemeBackground(1, themeState, rect);
        rect = display->GetThemeContentRect(1, themeState, rect);
        rect.right -= 1;
        return 1;
    }
    RGBColour face = HdrSys(COLOR_BTNFACE);
    if (state & StateHot) {
        // Very light faces, with a mean above 229, are darkened by 33 percent and the others
        // lightened: 240 becomes 161, 150 becomes 199, and 200 would give 266 and is held at 255.
        int32_t mean = (face.Red() + face.Green() + face.Blue()) / 3;
        auto change = [mean](int32_t c) {
            int32_t v = mean > 255 * 9 / 10 ? c - c * 33 / 100 : c + c * 33 / 100;
            return v > 255 ? 255 : v;
        };
        face = RGBColour(change(face.Red()), change(face.Green()), change(face.Blue()));
    }
    RGBColour highlight = HdrSys(COLOR_BTNHIGHLIGHT);
    RGBColour edge = HdrSys((state & StateHot) ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW);
    // The lines between columns stop 4 pixels short at top and bottom; at the outer ends of the
    // header they run the full height.
    int32_t leftInset = column > 0 ? 4 : 0;
    int32_t rightInset = column + 1 < m_columns.Count() ? 4 : 0;
    if (state & StatePressed) {
        IntRect box(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
        RGBColour inner = face;
        inner.Blend(edge, 50.0);
        HdrFill(dc, box, inner);
        HBRUSH frame = CreateSolidBrush(edge.Word());
        ::FrameRect(dc, box.Raw(), frame);
        DeleteObject(frame);
        rect = IntRect(rect.left + 2, rect.top + 2, rect.right - 1, rect.bottom - 1);
        return 1;
    }
    HdrFill(dc, rect, face);
    if (HasStyle(HDS_BUTTONS)) {
        HdrLine(dc, highlight, rect.left, rect.top + leftInset, rect.left, rect.bottom - leftInset);
        HdrLine(dc, highlight, rect.left, rect.top, rect.right, rect.top);
        HdrLine(dc, edge, rect.right - 1, rect.top + rightInset, rect.right - 1,
             rect.bottom - rightInset);
        HdrLine(dc, edge, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
        RGBColour second = edge;
        second.Blend(highlight, 33.0);
        RGBColour third = edge;
        third.Blend(highlight, 50.0);
        HdrLine(dc, second, rect.left, rect.bottom - 2, rect.right, rect.bottom - 2);
        HdrLine(dc, third, rect.left, rect.bottom - 3, rect.right, rect.bottom - 3);
        rect = IntRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    } else {
        HdrLine(dc, edge, rect.left, rect.top, rect.right, rect.top);
        HdrLine(dc, edge, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
        HdrLine(dc, edge, rect.right - 1, rect.top + rightInset, rect.right - 1,
             rect.bottom - rightInset);
        rect = IntRect(rect.left, rect.top + 1, rect.right - 1, rect.bottom - 1);
    }
    return 1;
}

LRESULT VokHeaderControl::OnPaint(const WinMessage& message)
{
    Display* display = GetDisplay();
    HDC dc = display ? display->GetDC() : nullptr;
    if (!dc)
        return 0;
    const PAINTSTRUCT* paint = reinterpret_cast<const PAINTSTRUCT*>(message.lParam);
    IntRect update;
    if (paint)
        update = IntRect(paint->rcPaint.left, paint->rcPaint.top, paint->rcPaint.right,
                         paint->rcPaint.bottom);
    bool all = update.Width() <= 0 || update.Height() <= 0;
    wFont* font = GetFont();
    HGDIOBJ oldFont = SelectObject(dc, font ? font->Handle()
                                            : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    for (int32_t i = 0; i < m_columns.Count(); ++i) {
        IntRect cell = GetColumnRect(i, PartCaption);
        if (cell.Width() <= 0 || (!all && !cell.Intersects(update)))
            continue;
        IntRect content(cell.left + m_insets.left, cell.top + m_insets.top,
                        cell.right - m_insets.right, cell.bottom - m_insets.bottom);
        int32_t state = (i == m_hot ? StateHot : 0) | (i == m_pressed ? StatePressed : 0);
        DrawItem(display, i, content, state);
    }
    for (int32_t i = 0; m_filterRowShown && i < m_columns.Count(); ++i) {
        IntRect cell = GetColumnRect(i, PartFilter);
        if (cell.Width() <= 0 || (!all && !cell.Intersects(update)) || i == m_editedColumn)
            continue;
        bool empty = Column(i)->filter.IsEmpty();
        int oldMode = ::SetBkMode(dc, TRANSPARENT);
        COLORREF oldColour = SetTextColor(dc, GetSysColor(empty ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        RECT text = { cell.left + 2, cell.top, cell.right - 2, cell.bottom - 1 };
        VokText shown = FilterDisplayText(i);
        DrawTextW(dc, reinterpret_cast<const WCHAR*>(shown.CStr()), -1, &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SetTextColor(dc, oldColour);
        ::SetBkMode(dc, oldMode);
        HdrLine(dc, HdrSys(COLOR_BTNSHADOW), cell.right - 1, cell.top, cell.right - 1,
                cell.bottom - 1);
    }
    SelectObject(dc, oldFont);
    return 1;
}

int32_t VokHeaderControl::DrawItem(Display* display, int32_t index, const IntRect& area,
                                   int32_t state)
{
    HDC dc = display ? display->GetDC() : nullptr;
    HeaderColumn* column = Column(index);
    if (!dc || !column || area.Width() <= 0 || area.Height() <= 0)
        return 0;
    IntRect rect = area;
    if (state & StatePressed)
        rect.Offset(IntPoint(1, 1));
    if (column->sortMark != 0) {
        RGBColour colour = HdrSys(COLOR_BTNFACE);
        colour.Blend(HdrSys(COLOR_BTNTEXT), 50.0);
        int32_t x;
        // The sort mark takes 11 pixels on the right, or on the left for a right-aligned caption,
        // so that it stays clear of the text.
        if (column->alignment == 1) {
            x = rect.left + 2;
            rect.left += 11;
        } else {
            x = rect.right - 11;
            rect.right = x;
        }
        int32_t y = rect.top + (rect.Height() - 5) / 2;
        POINT points[3];
        if (column->sortMark > 0) {
            points[0] = { x, y };
            points[1] = { x + 8, y };
            points[2] = { x + 4, y + 4 };
        } else {
            points[0] = { x + 4, y };
            points[1] = { x, y + 4 };
            points[2] = { x + 8, y + 4 };
        }
        HBRUSH brush = CreateSolidBrush(colour.Word());
        HPEN pen = CreatePen(PS_SOLID, 1, colour.Word());
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Polygon(dc, points, 3);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
    }
    if (index > 0)
        rect.left += 1;
    if (column->alignment == 1)
        rect.right -= 2;
    else if (column->alignment == -1)
        rect.left += 2;
    // The image stands at the left whatever the alignment, and the caption is aligned in the width
    // that remains. A negative number means no image.
    if (m_images && column->image >= 0) {
        SIZE cell = m_images->CellSize();
        m_images->DrawAt(display, column->image, IntPoint(rect.left, rect.top), false,
                         ImageList::StateNormal);
        rect.left += cell.cx;
    }
    uint32_t format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_VCENTER;
    format |= column->alignment == 1 ? DT_RIGHT : column->alignment == 0 ? DT_CENTER : DT_LEFT;
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT text = *rect.Raw();
    DrawTextW(dc, reinterpret_cast<const WCHAR*>(column->caption.CStr()), -1, &text, format);
    SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    if (state & StateFocus)
        ::DrawFocusRect(dc, rect.Raw());
    return 1;
}

// ---------------------------------------------------------------------------
// Filter row

void VokHeaderControl::ShowFilterRow(int32_t show)
{
    show = show ? 1 : 0;
    if (show == m_filterRowShown)
        return;
    if (show) {
        int32_t height = 0;
        if (m_handle) {
            HDC dc = ::GetDC(m_handle);
            if (dc) {
                wFont* font = GetFont();
                HGDIOBJ old = SelectObject(
                    dc, font ? font->Handle() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
                SIZE size = { 0, 0 };
                GetTextExtentPoint32W(dc, u"X", 1, &size);
                SelectObject(dc, old);
                ::ReleaseDC(m_handle, dc);
                height = size.cy;
            }
        }
        // Four vertical dialog units are added to the font height: with a base unit height of 16
        // and a font of 16 the row becomes 24.
        m_filterRowHeight = height + MulDiv(4, HIWORD(GetDialogBaseUnits()), 8);
        m_filterRowShown = 1;
    } else {
        // The editor closes while the row still counts as shown; afterwards its cell would have no
        // rectangle to repaint.
        EndFilterEdit();
        m_filterRowShown = 0;
    }
    UpdateHeight();
}

// A filter with both plus signs and quotes, such as "a"+"b", is replaced by a bracketed text,
// while a+b is shown as typed. An empty filter gets a bracketed text of its own, which OnPaint
// draws in grey.
VokText VokHeaderControl::FilterDisplayText(int32_t column) const
{
    HeaderColumn* each = Column(column);
    if (!each)
        return VokText();
    const VokText& filter = each->filter;
    VokText shown;
    if (filter.IsEmpty()) {
        shown = u"<";
        shown += UiText(8889);
        shown += u">";
    } else if (filter.CountChar(u'+') > 0 && filter.CountChar(u'"') > 0) {
        shown = u"<";
        shown += UiText(6346);
        shown += u">";
    } else {
        shown = filter;
    }
    return shown;
}

IntRect VokHeaderControl::FilterEditRect(int32_t column) const
{
    IntRect rect = GetColumnRect(column, PartFilter);
    rect.top += 1;
    rect.bottom -= 1;
    return rect;
}

void VokHeaderControl::BeginFilterEdit(int32_t column)
{
    if (column == m_editedColumn && m_filterEditor)
        return;
    EndFilterEdit();
    if (!m_filterRowShown || !Column(column) || !m_handle)
        return;
    // The parent can supply the column's values during this call, so the word list is built only
    // afterwards.
    Notify(FilterValuesCode, column);
    m_promptWords.DeleteAll(true);
    m_promptWords.Clear();
    for (int32_t i = 0; i < m_filterValues.Count(); ++i)
        m_promptWords.InsertAt(new VokText(m_filterValues.At(i)), m_promptWords.Count());
    IntRect rect = FilterEditRect(column);
    m_editText = Column(column)->filter;
    // Creating and filling the editor can raise EN_CHANGE; the flag keeps that from starting the
    // timer, as nothing has been typed.
    m_suppressFilterTimer = 1;
    m_filterEditor = new PromptedEdit(this, StdSize::FromRect(*rect.Raw()),
                                      WS_CHILD | ES_AUTOHSCROLL | ES_LEFT, FilterEditorId,
                                      &m_editText, 0, 0);
    m_filterEditor->AddWordList(0, &m_promptWords, 0, 0);
    m_filterEditor->SetFont(GetFont(), false, false);
    m_filterEditor->Load();
    m_suppressFilterTimer = 0;
    m_editedColumn = column;
    if (m_filterEditor->Handle()) {
        SetWindowPos(m_filterEditor->Handle(), nullptr, rect.left, rect.top, rect.Width(),
                     rect.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
        ::SetFocus(m_filterEditor->Handle());
    }
}

void VokHeaderControl::EndFilterEdit()
{
    if (!m_filterEditor)
        return;
    int32_t column = m_editedColumn;
    PromptedEdit* editor = m_filterEditor;
    // The members are cleared before the parent is told and the editor deleted, so a call coming
    // back in meanwhile finds no open editor and returns.
    m_filterEditor = nullptr;
    m_editedColumn = -1;
    if (Column(column))
        Notify(FilterClosedCode, column);
    delete editor;
    InvalidateColumn(column, PartFilter);
}

// Called after a scroll, a drag step or a height change to keep the editor over its cell, without
// activating it.
void VokHeaderControl::PlaceFilterEditor()
{
    if (!m_filterRowShown || !m_filterEditor || !m_filterEditor->Handle())
        return;
    IntRect rect = FilterEditRect(m_editedColumn);
    SetWindowPos(m_filterEditor->Handle(), nullptr, rect.left, rect.top, rect.Width(),
                 rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The column's filter is updated first, since the parent reads it through HasFilters and
// IsFilteredOut while handling the notification.
void VokHeaderControl::FilterTick()
{
    if (m_filterEditor && Column(m_editedColumn))
        Column(m_editedColumn)->filter = m_filterEditor->GetWindowText();
    Notify(-312, 0);
}

int32_t VokHeaderControl::FilterTimerProc(void* header)
{
    static_cast<VokHeaderControl*>(header)->FilterTick();
    return 0;
}
