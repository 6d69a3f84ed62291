/*
 * Lays out captioned icon buttons in a grid, paints them and turns mouse and keyboard input into
 * press notifications. Painting, hit testing and invalidation all take their geometry from
 * ButtonRect, which depends on the icon size and the client width. A mouse press runs from
 * OnButtonDown through OnMouseMove to OnButtonUp, with m_tracking and m_pressed as shared state,
 * and ends in NotifyPressed; the keyboard reaches it through PressFocused. Typed characters gather
 * in m_typeAhead until the timer clears them.
 */
#include "gui/menus/ButtonPane.h"

#include <windowsx.h>

#include "app/Timer.h"

namespace {

const int32_t kButtonPaneGap = 4;
const int32_t kButtonPaneTextHeight = 16;

POINT ButtonPanePointOf(LPARAM lParam)
{
    // These macros keep the sign: during capture the mouse can be left of or above the client
    // area, which gives negative coordinates.
    POINT p = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    return p;
}

} // namespace

ButtonPane::ButtonPane(Window* parent, StdSize* sizer, uint32_t style)
    : Pane(parent, sizer, style, 0)
{
    // Only created here; OnChar starts it with each accepted character.
    m_keyTimer = new OneShotTimer(this, &ButtonPane::KeyTimerProc, TypeAheadDelay,
                                  u"ButtonPane::KeyTimerProc", false);
}

ButtonPane::~ButtonPane()
{
    delete m_keyTimer;
    if (m_images)
        ImageList_Destroy(m_images);
}

int32_t ButtonPane::AddButton(const char16_t* caption, int32_t image, const char16_t* secondText,
                              intptr_t value, bool enabled)
{
    ButtonPaneEntry* entry = new ButtonPaneEntry;
    entry->caption = caption ? caption : u"";
    entry->secondText = secondText ? secondText : u"";
    entry->image = image;
    entry->value = value;
    entry->enabled = enabled;
    m_entries.InsertAt(entry, -1);
    // The icon size is not refitted here. In automatic view that happens in OnSize, SetViewMode or
    // a direct call of FitAutoSize.
    Invalidate(nullptr, true);
    return m_entries.Count() - 1;
}

void ButtonPane::ClearButtons()
{
    m_entries.DeleteAll();
    // Both indexes would otherwise point at deleted entries.
    m_focus = -1;
    m_pressed = -1;
    Invalidate(nullptr, true);
}

ButtonPaneEntry* ButtonPane::GetEntry(int32_t index) const
{
    // The range check that the other methods lean on: -1 from HitTest or m_focus gives null, so
    // they test only the pointer.
    if (index < 0 || index >= m_entries.Count())
        return nullptr;
    return m_entries.Items()[index];
}

void ButtonPane::SetCaptionColour(int32_t index, COLORREF colour, bool on)
{
    ButtonPaneEntry* entry = GetEntry(index);
    if (!entry)
        return;
    entry->colour = colour;
    entry->hasColour = on;
    InvalidateButton(index);
}

void ButtonPane::SetImage(int32_t index, int32_t image)
{
    ButtonPaneEntry* entry = GetEntry(index);
    if (!entry)
        return;
    entry->image = image;
    InvalidateButton(index);
}

void ButtonPane::SetViewMode(int32_t mode)
{
    if (mode < ViewAuto || mode > View64)
        mode = ViewAuto;
    // Must be set before FitAutoSize, which returns at once unless the mode is automatic.
    m_viewMode = mode;
    const int32_t iconSize = m_iconSize;
    if (mode == View16)
        m_iconSize = 16;
    else if (mode == View32)
        m_iconSize = 32;
    else if (mode == View64)
        m_iconSize = 64;
    else
        FitAutoSize();
    // The hook runs only on a real change, so a subclass can swap its pictures there without
    // needless work.
    if (m_iconSize != iconSize)
        OnIconSizeChanged();
    Invalidate(nullptr, true);
}

SIZE ButtonPane::CellSize() const
{
    // The three gaps lie above the icon, between icon and text, and below the text. A 32 pixel
    // icon gives a cell of 72 x 60.
    SIZE cell = { m_iconSize + 40, m_iconSize + kButtonPaneTextHeight + 3 * kButtonPaneGap };
    return cell;
}

int32_t ButtonPane::ColumnCount() const
{
    RECT client = GetClientRect();
    int32_t width = client.right - client.left - kButtonPaneGap;
    // The left margin is taken off first and each cell then counts with one gap: 320 pixels with
    // 32 pixel icons give 316 / 76 = 4 columns.
    int32_t columns = width / (CellSize().cx + kButtonPaneGap);
    // At least 1, because ButtonRect divides by the result.
    return columns < 1 ? 1 : columns;
}

void ButtonPane::FitAutoSize()
{
    if (m_viewMode != ViewAuto)
        return;
    // Changes m_iconSize without calling OnIconSizeChanged; SetViewMode and OnSize compare the
    // size before and after and call it themselves.
    RECT client = GetClientRect();
    int32_t width = client.right - client.left;
    int32_t height = client.bottom - client.top;
    const int32_t sizes[3] = { 64, 32, 16 };
    m_iconSize = 16;
    for (int32_t size : sizes) {
        int32_t cellW = size + 40 + kButtonPaneGap;
        int32_t cellH = size + kButtonPaneTextHeight + 4 * kButtonPaneGap;
        int32_t columns = (width - kButtonPaneGap) / cellW;
        if (columns < 1)
            continue;
        // Rounds up. Ten buttons in 400 x 200: size 64 gives 3 columns and 4 rows, 4 * 96 + 4 =
        // 388, too high; size 32 gives 5 columns and 2 rows, 2 * 64 + 4 = 132, which fits.
        int32_t rows = (m_entries.Count() + columns - 1) / columns;
        if (rows * cellH + kButtonPaneGap <= height) {
            m_iconSize = size;
            break;
        }
    }
}

RECT ButtonPane::ButtonRect(int32_t index) const
{
    RECT r = { 0, 0, 0, 0 };
    if (index < 0 || index > m_entries.Count())
        return r;
    SIZE cell = CellSize();
    int32_t columns = ColumnCount();
    // With 4 columns and 32 pixel icons, button 5 is in column 1 of row 1, at left 4 + 76 = 80 and
    // top 4 + 64 = 68.
    r.left = kButtonPaneGap + (index % columns) * (cell.cx + kButtonPaneGap);
    r.top = kButtonPaneGap + (index / columns) * (cell.cy + kButtonPaneGap);
    r.right = r.left + cell.cx;
    r.bottom = r.top + cell.cy;
    return r;
}

int32_t ButtonPane::HitTest(POINT clientPoint, bool withFreeSlot) const
{
    int32_t last = withFreeSlot ? m_entries.Count() : m_entries.Count() - 1;
    for (int32_t i = 0; i <= last; ++i) {
        RECT r = ButtonRect(i);
        // A point in the gap between cells hits nothing.
        if (PtInRect(&r, clientPoint))
            return i;
    }
    return -1;
}

void ButtonPane::InvalidateButton(int32_t index)
{
    // Lets callers pass an index of -1 or call before the window exists.
    if (index < 0 || !Handle())
        return;
    RECT r = ButtonRect(index);
    InflateRect(&r, 3, 3);
    Invalidate(&r, true);
}

void ButtonPane::SetFocusIndex(int32_t index)
{
    if (index < -1 || index >= m_entries.Count())
        index = -1;
    if (index == m_focus)
        return;
    // The old and the new button are both repainted, since the focus frame moves from one to the
    // other.
    InvalidateButton(m_focus);
    m_focus = index;
    InvalidateButton(m_focus);
}

void ButtonPane::NotifyPressed(int32_t index)
{
    // The second value is lParam and the third wParam, which carries the index.
    WinMessage message = { Handle(), 0, static_cast<WPARAM>(index), ButtonPaneMsgPressed };
    DispatchEvent(message);
}

bool ButtonPane::PressFocused()
{
    ButtonPaneEntry* entry = GetEntry(m_focus);
    if (!entry || !entry->enabled)
        return false;
    NotifyPressed(m_focus);
    return true;
}

void ButtonPane::SetImages(HIMAGELIST images)
{
    // Passing the current list again must not destroy it.
    if (m_images && m_images != images)
        ImageList_Destroy(m_images);
    m_images = images;
    Invalidate(nullptr, true);
}

int32_t ButtonPane::KeyTimerProc(void* pane)
{
    // Runs when TypeAheadDelay has passed without another character, so the next one starts a new
    // text.
    static_cast<ButtonPane*>(pane)->ClearTypeAhead();
    return 1;
}

LRESULT ButtonPane::OnSize(const WinMessage& message)
{
    Pane::OnSize(message);
    const int32_t iconSize = m_iconSize;
    if (m_viewMode == ViewAuto)
        FitAutoSize();
    if (m_iconSize != iconSize)
        OnIconSizeChanged();
    Invalidate(nullptr, true);
    return 0;
}

void ButtonPane::PaintButton(HDC dc, int32_t index)
{
    ButtonPaneEntry* entry = GetEntry(index);
    if (!entry)
        return;
    RECT r = ButtonRect(index);
    // Sunken only while the mouse is held; m_tracking going false is enough to raise the button
    // again.
    uint32_t edge = (index == m_pressed && m_tracking) ? EDGE_SUNKEN : EDGE_RAISED;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, edge, BF_RECT);
    if (m_images && entry->image >= 0) {
        int32_t x = (r.left + r.right - m_iconSize) / 2;
        ImageList_Draw(m_images, entry->image, dc, x, r.top + kButtonPaneGap,
                       entry->enabled ? ILD_NORMAL : ILD_BLEND50);
    }
    // Leaves exactly kButtonPaneTextHeight: with 32 pixel icons the strip runs from 40 to 56 below
    // the cell's top.
    RECT text = { r.left + 2, r.top + m_iconSize + 2 * kButtonPaneGap, r.right - 2,
                  r.bottom - kButtonPaneGap };
    // A colour set by SetCaptionColour also wins over the grey of a disabled button.
    COLORREF colour = entry->hasColour ? entry->colour
                                       : GetSysColor(entry->enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, reinterpret_cast<const WCHAR*>(entry->caption.CStr()), -1, &text,
              DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (index == m_focus && HasFocus(false)) {
        RECT f = r;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
}

LRESULT ButtonPane::OnPaint(const WinMessage& message)
{
    // The message brings an already prepared PAINTSTRUCT, so there is no BeginPaint here.
    const PAINTSTRUCT* paint = reinterpret_cast<const PAINTSTRUCT*>(message.lParam);
    if (!paint || !paint->hdc)
        return 0;
    HDC dc = paint->hdc;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (int32_t i = 0; i < m_entries.Count(); ++i)
        PaintButton(dc, i);
    SelectObject(dc, oldFont);
    // Comes after the buttons so that it lies on top, and after the old font is back, so an
    // override selects its own.
    PaintOver(dc);
    return 1;
}

LRESULT ButtonPane::OnButtonDown(const WinMessage& message)
{
    if (message.message != WM_LBUTTONDOWN)
        return 0;
    // The pane takes the focus even when the click misses the buttons.
    SetFocus();
    int32_t hit = HitTest(ButtonPanePointOf(message.lParam), false);
    ButtonPaneEntry* entry = GetEntry(hit);
    if (!entry || !entry->enabled)
        return 1;
    m_pressed = hit;
    m_tracking = true;
    SetFocusIndex(hit);
    // With the capture, the release arrives here even outside the pane; OnButtonUp gives it back.
    SetCapture(Handle());
    InvalidateButton(hit);
    return 1;
}

LRESULT ButtonPane::OnMouseMove(const WinMessage& message)
{
    if (!m_tracking)
        return 0;
    int32_t hit = HitTest(ButtonPanePointOf(message.lParam), false);
    ButtonPaneEntry* entry = GetEntry(hit);
    // Dragging moves the press to another enabled button. Over a gap or a disabled button the last
    // one stays sunken.
    if (entry && entry->enabled && hit != m_pressed) {
        InvalidateButton(m_pressed);
        m_pressed = hit;
        SetFocusIndex(hit);
        InvalidateButton(hit);
    }
    return 1;
}

LRESULT ButtonPane::OnButtonUp(const WinMessage& message)
{
    if (message.message != WM_LBUTTONUP || !m_tracking)
        return 0;
    m_tracking = false;
    if (GetCapture() == Handle())
        ReleaseCapture();
    // Needs the old m_pressed, so it comes before the reset.
    InvalidateButton(m_pressed);
    m_pressed = -1;
    // The release point decides, not m_pressed: letting go over a gap or a disabled button presses
    // nothing.
    int32_t hit = HitTest(ButtonPanePointOf(message.lParam), false);
    ButtonPaneEntry* entry = GetEntry(hit);
    if (entry && entry->enabled) {
        SetFocusIndex(hit);
        // Sent last, when capture and press state are already cleared, so a handler finds the pane
        // at rest.
        NotifyPressed(hit);
    }
    return 1;
}

LRESULT ButtonPane::OnKeyDown(const WinMessage& message)
{
    int32_t count = m_entries.Count();
    int32_t columns = ColumnCount();
    int32_t next = m_focus;
    switch (message.wParam) {
    case VK_LEFT:
        next = m_focus > 0 ? m_focus - 1 : 0;
        break;
    case VK_RIGHT:
        next = m_focus + 1 < count ? m_focus + 1 : count - 1;
        break;
    case VK_UP:
        // Up and Down keep the column and stay put at the edge. With 10 buttons in 4 columns, 5
        // goes up to 1 and down to 9, while 7 does not move down.
        next = m_focus - columns >= 0 ? m_focus - columns : m_focus;
        break;
    case VK_DOWN:
        next = m_focus < 0 ? 0 : (m_focus + columns < count ? m_focus + columns : m_focus);
        break;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = count - 1;
        break;
    case VK_RETURN:
    case VK_SPACE:
        PressFocused();
        return 1;
    default:
        return 0;
    }
    // With no focus yet next can be -1, which becomes the first button; an empty pane has nothing
    // to focus.
    if (count > 0)
        SetFocusIndex(next < 0 ? 0 : next);
    return 1;
}

LRESULT ButtonPane::OnChar(const WinMessage& message)
{
    char16_t c = static_cast<char16_t>(message.wParam);
    // Leaves out control characters and the space, which OnKeyDown already uses to press a button.
    if (c <= u' ')
        return 0;
    m_typeAhead += c;
    // Stop and Start begin the wait anew, so the delay counts from the last character.
    m_keyTimer->Stop();
    m_keyTimer->Start(false);
    OnTypeAhead();
    return 1;
}

LRESULT ButtonPane::OnFocus(const WinMessage& message)
{
    // The focus frame is drawn only while the pane has the focus, so the button must be repainted.
    InvalidateButton(m_focus);
    return 0;
}

bool ButtonPane::GetTipText(VokText& text, POINT clientPoint)
{
    ButtonPaneEntry* entry = GetEntry(HitTest(clientPoint, false));
    if (!entry)
        return false;
    text = entry->caption;
    // Caption "Save" with second text "F2" reads "Save (F2)"; without a second text there are no
    // brackets.
    if (!entry->secondText.IsEmpty()) {
        text += u" (";
        text += entry->secondText;
        text += u")";
    }
    return true;
}
