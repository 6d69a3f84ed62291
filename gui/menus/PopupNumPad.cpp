/*
 * Shows one page of a keypad set as a window whose buttons send keystrokes, either as a floating
 * topmost pop-up with its own caption band or as a child inside another window. FitToLayout turns
 * the current page into a window size, background and caption font, and must run after each page
 * change. A left press starts one action, which may be closing, changing page, pressing a button
 * or dragging; mouse moves update it and the release completes it. A held button repeats through a
 * one-shot timer followed by a periodic one, and StopRepeat is the common way to end that. Drawing
 * and hit testing share the same rectangle methods, so both follow the page and the band height.
 */
#include "gui/menus/PopupNumPad.h"

#include <cstring>

#include "app/Application.h"
#include "app/Timer.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/menus/KeypadLayout.h"
#include "gui/window/StdSize.h"

namespace {

// Kept in descending order, because FitToLayout stops at the first size that fits.
const int32_t FittingPoints[] = { 22, 20, 18, 16, 14, 12, 10, 8, 6 };

POINT NumPadPointOf(const WinMessage& message)
{
    // The casts keep the sign, since captured mouse messages can lie left of or above the window:
    // a low word of 0xFFFB means -5, not 65531.
    return POINT{ short(LOWORD(message.lParam)), short(HIWORD(message.lParam)) };
}

bool RectHolds(const IntRect& rect, POINT point)
{
    // Controls that are not present report an empty rectangle, and an empty rectangle must never
    // be hit.
    return rect.Width() > 0 && rect.Height() > 0 && rect.Contains(IntPoint(point.x, point.y));
}

int32_t ClampToInt32(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

} // namespace

// ---- construction ------------------------------------------------------------

PopupNumPad::PopupNumPad(Window* parent, const char16_t* setFile, const char16_t* pictureFolder,
                         Window* target)
    : Pane(parent), m_target(target), m_floating(1)
{
    // The set must be filled before Initialise, which takes the background from the current page.
    m_set.Load(setFile, pictureFolder);
    m_style = WS_POPUP | WS_DLGFRAME;
    m_extendedStyle = WS_EX_TOPMOST;
    // Only a starting size; FitToLayout replaces it before the pad is first shown.
    SetSizer(StdSize::FromRect(RECT{ 0, 0, 178, 190 }), false, false);
    Initialise();
    // Stays zero if the window could not be created, so the remembered rectangle is defined either
    // way.
    RECT window = { 0, 0, 0, 0 };
    if (m_handle)
        GetWindowRect(m_handle, &window);
    m_remembered = IntRect(window.left, window.top, window.right, window.bottom);
}

PopupNumPad::PopupNumPad(Window* parent, StdSize* sizer, uint32_t style, const KeypadLayout& page,
                         const char16_t* pictureFolder, Window* target)
    : Pane(parent), m_target(target), m_floating(0)
{
    m_set.SetSingleLayout(page, pictureFolder);
    // Created hidden: ShowPad shows it.
    m_style = (style | WS_CHILD) & ~uint32_t(WS_VISIBLE);
    if (sizer)
        SetSizer(sizer, false, false);
    Initialise();
}

void PopupNumPad::Initialise()
{
    // Pointers are cleared before anything else because StopRepeat and SetBackground delete
    // whatever they find in them.
    m_repeatTimer = nullptr;
    m_initialTimer = nullptr;
    m_closeTracking = m_closePressed = 0;
    m_previousTracking = m_previousPressed = 0;
    m_nextTracking = m_nextPressed = 0;
    m_pressed = -1;
    m_dragging = 0;
    m_dragCursor = POINT{ 0, 0 };
    m_backgroundBrush = nullptr;
    m_backgroundPicture = nullptr;
    m_padShown = 0;
    m_fontPoints = 0;
    m_captionFont = nullptr;

    Application* app = *Application::Instance();
    // The serial number goes into the window class name to give pads separate classes.
    if (app)
        m_className.Format(u"VOK:t6:n%i", int(app->NextClassSerial()));
    m_kind = WindowKindPane;
    m_shown = 0;
    Create();
    // Needs the display, so it comes after Create. This font serves until FitToLayout picks one to
    // suit the page.
    PushCaptionFont(CaptionPoints);
    SetDoubleBuffered(true);
    SetBackground(Page()->GetBackgroundBitmap());
}

PopupNumPad::~PopupNumPad()
{
    // The timers hold a plain pointer to this pad, so they go first. The window is destroyed
    // before the font, brush and picture it draws with.
    StopRepeat();
    DestroyLiveWindow();
    DropCaptionFont();
    delete m_backgroundBrush;
    delete m_backgroundPicture;
}

uint16_t PopupNumPad::RegisterWindowClass()
{
    return RegisterPaneClass(CS_SAVEBITS | CS_OWNDC);
}

void PopupNumPad::OnDestroy()
{
    // The window can be destroyed while the pad object lives on, so repeating must end here too,
    // and the pad must count as hidden.
    StopRepeat();
    m_padShown = 0;
    Pane::OnDestroy();
}

KeypadLayout* PopupNumPad::Page() const
{
    // CurrentLayout may correct the index or add a default page, hence the cast in a const method.
    // It also means the result is never null, which callers rely on.
    return const_cast<NumpadInfo&>(m_set).CurrentLayout();
}

// ---- fonts and background ---------------------------------------------------------

bool PopupNumPad::PushCaptionFont(int32_t points)
{
    // Overwrites m_captionFont, so a font already held must be given up with DropCaptionFont
    // first.
    Display* display = m_display;
    if (!display)
        return false;
    HDC screen = GetDC(nullptr);
    int32_t dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    LOGFONTW font;
    std::memset(&font, 0, sizeof(font));
    // Points are scaled by ten on both sides of the division: 12 points at 96 dpi give 120 * 96 /
    // 720 = 16. The negative sign asks for character height rather than cell height.
    font.lfHeight = -MulDiv(points * 10, dpi, 720);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    const char16_t face[] = u"Lucida Console";
    // Copies the terminator as well, as sizeof counts it.
    std::memcpy(font.lfFaceName, face, sizeof(face));
    m_captionFont = new wFont(font);
    display->PushFont(m_captionFont);
    m_fontPoints = points;
    return true;
}

void PopupNumPad::DropCaptionFont()
{
    Display* display = m_display;
    if (!m_captionFont)
        return;
    // The display must let go of the font before it is deleted.
    if (display && display->GetFont() == m_captionFont)
        display->PopFont();
    delete m_captionFont;
    m_captionFont = nullptr;
}

void PopupNumPad::SetBackground(wBitmap* bitmap)
{
    // The brush goes before the picture it was made from. The picture is the pad's own copy, so it
    // does not depend on the page's bitmap; without a valid one a plain button-face brush is used,
    // so there is a brush in either case.
    delete m_backgroundBrush;
    m_backgroundBrush = nullptr;
    delete m_backgroundPicture;
    m_backgroundPicture = bitmap && bitmap->IsValid() ? bitmap->Copy() : nullptr;
    if (m_backgroundPicture && m_backgroundPicture->IsValid())
        m_backgroundBrush = new wBrush(m_backgroundPicture);
    else
        m_backgroundBrush = new wBrush(RGBColour(uint32_t(GetSysColor(COLOR_BTNFACE))));
}

// ---- geometry -------------------------------------------------------------------

int32_t PopupNumPad::CaptionBand() const
{
    if (!m_floating)
        return 0;
    // The taller of the small system caption and a button: with 23 and 30 pixels the band is 30.
    // The same value is the side of the square close box and arrows.
    int32_t band = GetSystemMetrics(SM_CYSMCAPTION);
    int32_t height = Page()->GetButtonHeight();
    return height > band ? height : band;
}

RECT PopupNumPad::GetClientArea() const
{
    RECT client = GetClientRect();
    if (m_floating) {
        // The page lies below the caption band. In a window shorter than the band the area becomes
        // empty instead of having a negative height.
        client.top += CaptionBand();
        if (client.top > client.bottom)
            client.bottom = client.top;
    }
    return client;
}

RECT PopupNumPad::GetBackgroundArea() const
{
    return GetClientRect();
}

IntRect PopupNumPad::CloseBoxRect() const
{
    if (!m_floating)
        return IntRect();
    RECT client = GetClientRect();
    int32_t band = CaptionBand();
    return IntRect(client.right - band, 0, client.right, band);
}

IntRect PopupNumPad::PreviousArrowRect() const
{
    // Arrows exist only when there are at least two pages. With a band of 23 this one covers 0 to
    // 23 horizontally and the next arrow 23 to 46.
    if (!m_floating || m_set.PageCount() < 2)
        return IntRect();
    int32_t band = CaptionBand();
    return IntRect(0, 0, band, band);
}

IntRect PopupNumPad::NextArrowRect() const
{
    if (!m_floating || m_set.PageCount() < 2)
        return IntRect();
    int32_t band = CaptionBand();
    return IntRect(band, 0, 2 * band, band);
}

IntRect PopupNumPad::TitleRect() const
{
    if (!m_floating)
        return IntRect();
    IntRect next = NextArrowRect();
    // The title starts at the left edge when there are no arrows and ends where the close box
    // begins.
    int32_t left = next.Width() > 0 ? next.right : 0;
    return IntRect(left, 0, CloseBoxRect().left, CaptionBand());
}

int32_t PopupNumPad::ButtonAt(POINT point) const
{
    RECT area = GetClientArea();
    // The page knows nothing of the caption band, so the point is moved into page coordinates; a
    // negative result means no button.
    return Page()->HitTest(IntPoint(point.x - area.left, point.y - area.top));
}

void PopupNumPad::SetWindowRect(const IntRect& rect, bool show)
{
    // Stored even without a window, since MoveTo, dragging and ShowPad all work from the
    // remembered rectangle.
    m_remembered = rect;
    if (!m_handle)
        return;
    // The pad must not become the active window when it is moved or shown.
    uint32_t flags = SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : 0);
    SetWindowPos(m_handle, HWND_TOPMOST, rect.left, rect.top, rect.Width(), rect.Height(), flags);
}

void PopupNumPad::FitToLayout()
{
    KeypadLayout* page = Page();
    RECT window = { 0, 0, 0, 0 };
    if (m_handle)
        GetWindowRect(m_handle, &window);
    // Window size minus this area is the space taken by the frame and caption band, which is added
    // to the size the page needs.
    RECT client = GetClientArea();
    SIZE gap = page->GapPixels();
    // Gaps surround the buttons, so there is one more gap than columns or rows: 4 columns of 40
    // pixels with gaps of 4 need 5 * 4 + 4 * 40 = 180. The sums use 64 bits so large stored values
    // are clamped instead of overflowing.
    const int64_t columns = page->GetColumns();
    const int64_t rows = page->GetRows();
    const int32_t buttonHeight = page->GetButtonHeight();
    int32_t width = ClampToInt32((columns + 1) * gap.cx + columns * page->GetButtonWidth() +
                             (window.right - window.left) - (client.right - client.left));
    int32_t height = ClampToInt32(rows * buttonHeight + (rows + 1) * gap.cy +
                              (window.bottom - window.top) - (client.bottom - client.top));

    SetBackground(page->GetBackgroundBitmap());

    // The largest caption font in which every caption fits its button.
    DropCaptionFont();
    // A page that shows only pictures has no text to measure and takes the default size.
    bool anyCaption = false;
    for (int32_t i = 0; i < page->ButtonCount(); ++i) {
        KeypadButton* button = page->GetButton(i);
        if (button && !button->GetShowImage())
            anyCaption = true;
    }
    Display* display = m_display;
    if (anyCaption && display && m_handle) {
        display->BeginPaint();
        for (int32_t points : FittingPoints) {
            PushCaptionFont(points);
            // Height is tested once per size, as it does not depend on the text; widths are then
            // tested button by button until one fails.
            bool fits = display->GetTextExtent(u"X").cy <= buttonHeight;
            for (int32_t i = 0; fits && i < page->ButtonCount(); ++i) {
                KeypadButton* button = page->GetButton(i);
                if (!button || button->GetShowImage())
                    continue;
                if (display->GetTextExtent(button->GetCaption().CStr()).cx >
                    page->ButtonRectAt(i).Width())
                    fits = false;
            }
            if (fits)
                break;
            // Frees the font before the next size is pushed. If no size fits, m_captionFont is
            // left null and the default size is used below.
            DropCaptionFont();
        }
        display->EndPaint();
    }
    if (!m_captionFont)
        PushCaptionFont(CaptionPoints);

    if (m_floating) {
        // For a floating pad client.top is the band height, so this leaves room for three
        // band-wide squares, the two arrows and the close box: a band of 23 gives at least 75.
        int32_t least = 3 * (client.top + 2);
        if (width < least)
            width = least;
        // The top left corner stays put and visibility is untouched, so a hidden pad can be fitted
        // without appearing.
        SetWindowRect(IntRect(window.left, window.top, ClampToInt32(int64_t(window.left) + width),
                              ClampToInt32(int64_t(window.top) + height)),
                      false);
    }
    Redraw();
}

// ---- showing and pages ---------------------------------------------------------------

void PopupNumPad::ShowPad()
{
    if (m_padShown)
        return;
    // Fitting comes first because it stores the rectangle that the floating branch shows.
    FitToLayout();
    m_padShown = 1;
    if (m_floating) {
        SetWindowRect(m_remembered, true);
        // SetWindowRect shows the window directly, without going through Show, so the flag is set
        // by hand.
        m_shown = 1;
    } else {
        Show(SW_SHOW);
    }
}

void PopupNumPad::HidePad()
{
    // Done before the early return, so no timer keeps sending keys even if the pad already counts
    // as hidden.
    StopRepeat();
    if (!m_padShown)
        return;
    m_padShown = 0;
    Show(SW_HIDE);
    m_shown = 0;
}

bool PopupNumPad::SetPage(int32_t index)
{
    // The current index is accepted as it is only if a page exists there; a null slot goes on
    // through SetCurrent and a new fit.
    if (index == m_set.GetCurrent() && m_set.GetPage(index))
        return true;
    if (!m_set.SetCurrent(index))
        return false;
    FitToLayout();
    return true;
}

void PopupNumPad::MoveTo(POINT point)
{
    if (!m_floating)
        return;
    // Only the position changes; the size comes from the last fit.
    IntRect rect(point.x, point.y, point.x + m_remembered.Width(),
                 point.y + m_remembered.Height());
    HMONITOR monitor = MonitorFromRect(rect.Raw(), MONITOR_DEFAULTTONEAREST);
    MONITORINFO info;
    info.cbSize = sizeof(info);
    if (monitor && GetMonitorInfoW(monitor, &info)) {
        const RECT& screen = info.rcWork;
        // Right and bottom are corrected before left and top, so a pad larger than the work area
        // keeps its top left corner visible. With a right limit of 1920, a pad 200 wide placed at
        // 1900 moves back by 180 to 1720.
        if (rect.right > screen.right)
            rect.Offset(IntPoint(screen.right - rect.right, 0));
        if (rect.bottom > screen.bottom)
            rect.Offset(IntPoint(0, screen.bottom - rect.bottom));
        if (rect.left < screen.left)
            rect.Offset(IntPoint(screen.left - rect.left, 0));
        if (rect.top < screen.top)
            rect.Offset(IntPoint(0, screen.top - rect.top));
    }
    SetWindowRect(rect, false);
}

POINT PopupNumPad::GetPosition() const
{
    return POINT{ m_remembered.left, m_remembered.top };
}

// ---- drawing -------------------------------------------------------------------------

void PopupNumPad::Redraw()
{
    if (m_handle)
        Refresh(false, true);
}

void PopupNumPad::DrawCaptionBand(Display* display)
{
    RECT client = GetClientRect();
    int32_t band = CaptionBand();
    KeypadLayout* page = Page();
    wBrush caption(RGBColour(uint32_t(GetSysColor(COLOR_ACTIVECAPTION))));
    display->FillRect(IntRect(0, 0, client.right, band), &caption);

    LOGFONTW logFont;
    GetSystemLogFont(1, &logFont);
    wFont font(logFont);
    // The font is a local object, so it must be popped before this method returns; text colour and
    // mode are restored for the page drawn next.
    display->PushFont(&font);
    int32_t oldMode = display->SetBkMode(TRANSPARENT);
    RGBColour oldText = display->GetTextColour();
    display->SetTextColour(RGBColour(uint32_t(GetSysColor(COLOR_CAPTIONTEXT))));
    // Without this flag an ampersand in the page name would be taken as an underline mark.
    display->DrawTextInRect(TitleRect(), page->GetName().CStr(), 0, 0, DT_NOPREFIX);
    display->SetTextColour(oldText);
    display->SetBkMode(oldMode);
    display->PopFont();

    HDC dc = display->GetDC();
    if (!dc)
        return;
    // A copy, because DrawFrameControl takes a writable rectangle.
    RECT box = *CloseBoxRect().Raw();
    DrawFrameControl(dc, &box, DFC_CAPTION, DFCS_CAPTIONCLOSE | (m_closePressed ? DFCS_PUSHED : 0));
    IntRect previous = PreviousArrowRect();
    // One test covers both arrows, which appear together. Each is greyed at its end of the set,
    // where OnButtonDown ignores it as well.
    if (previous.Width() > 0) {
        const int32_t last = m_set.PageCount() - 1;
        RECT r = *previous.Raw();
        DrawFrameControl(dc, &r, DFC_SCROLL,
                         DFCS_SCROLLLEFT | (m_previousPressed ? DFCS_PUSHED : 0) |
                             (m_set.GetCurrent() <= 0 ? DFCS_INACTIVE : 0));
        r = *NextArrowRect().Raw();
        DrawFrameControl(dc, &r, DFC_SCROLL,
                         DFCS_SCROLLRIGHT | (m_nextPressed ? DFCS_PUSHED : 0) |
                             (m_set.GetCurrent() >= last ? DFCS_INACTIVE : 0));
    }
}

void PopupNumPad::DrawBackground()
{
    Display* display = m_display;
    if (!display)
        return;
    if (m_floating)
        DrawCaptionBand(display);
    RECT area = GetClientArea();
    display->FillRect(IntRect(area.left, area.top, area.right, area.bottom), m_backgroundBrush);
    KeypadLayout* page = Page();
    for (int32_t i = 0; i < page->ButtonCount(); ++i) {
        KeypadButton* button = page->GetButton(i);
        if (!button)
            continue;
        IntRect rect = page->ButtonRectAt(i);
        // Button rectangles are relative to the page, so they are shifted below the caption band.
        rect.Offset(IntPoint(area.left, area.top));
        button->Draw(display, rect, page->GetImageList(), false);
    }
}

void PopupNumPad::DrawButton(int32_t index)
{
    KeypadLayout* page = Page();
    KeypadButton* button = page->GetButton(index);
    Display* display = m_display;
    // StopRepeat can come here during teardown, when the window is already gone.
    if (!button || !display || !m_handle)
        return;
    RECT area = GetClientArea();
    IntRect rect = page->ButtonRectAt(index);
    rect.Offset(IntPoint(area.left, area.top));
    display->BeginPaint();
    // The look follows m_pressed, so callers must change that field before calling.
    button->Draw(display, rect, page->GetImageList(), index == m_pressed);
    display->EndPaint();
}

// ---- pressing and repeating ----------------------------------------------------------

void PopupNumPad::PressButton(int32_t index)
{
    // Ends the previous press first, which matters when the pointer slides from one button to
    // another. If the new index has no button, nothing stays pressed.
    StopRepeat();
    KeypadButton* button = Page()->GetButton(index);
    if (!button)
        return;
    m_pressed = index;
    DrawButton(index);
    // The first keystrokes go out at once; the one-shot timer then sets the longer wait before
    // repeating starts.
    button->SendKeystrokes(HoldMs, GapMs);
    m_initialTimer =
        new OneShotTimer(this, &PopupNumPad::TimeInitial, InitialDelay, u"PopupNumPad::TimeInitial", true);
}

int32_t PopupNumPad::TimeInitial(void* self)
{
    PopupNumPad* pad = static_cast<PopupNumPad*>(self);
    KeypadButton* button = pad->Page()->GetButton(pad->m_pressed);
    if (!button)
        return 0;
    button->SendKeystrokes(HoldMs, GapMs);
    // The one-shot timer is not deleted here, since this is its own callback; StopRepeat does
    // that.
    delete pad->m_repeatTimer;
    pad->m_repeatTimer =
        new Timer(pad, &PopupNumPad::TimeRepeat, RepeatInterval, u"PopupNumPad::TimeRepeat", true);
    return 1;
}

int32_t PopupNumPad::TimeRepeat(void* self)
{
    PopupNumPad* pad = static_cast<PopupNumPad*>(self);
    KeypadButton* button = pad->Page()->GetButton(pad->m_pressed);
    if (!button)
        return 0;
    button->SendKeystrokes(HoldMs, GapMs);
    return 1;
}

void PopupNumPad::StopRepeat()
{
    // Deleting null does nothing, so this may be called at any time and more than once.
    delete m_repeatTimer;
    m_repeatTimer = nullptr;
    delete m_initialTimer;
    m_initialTimer = nullptr;
    if (m_pressed >= 0) {
        int32_t was = m_pressed;
        // Cleared before drawing, so that DrawButton paints the button raised.
        m_pressed = -1;
        DrawButton(was);
    }
}

// ---- mouse -------------------------------------------------------------------------

LRESULT PopupNumPad::OnButtonDown(const WinMessage& message)
{
    if (message.message != WM_LBUTTONDOWN)
        return 0;
    POINT point = NumPadPointOf(message);
    if (RectHolds(CloseBoxRect(), point)) {
        // Tracking lasts until the mouse button is released, while pressed follows whether the
        // pointer is over the box. Both are needed so that sliding off cancels and sliding back
        // resumes.
        m_closeTracking = m_closePressed = 1;
        CaptureMouse();
        Redraw();
        return 1;
    }
    if (RectHolds(PreviousArrowRect(), point)) {
        // On the first page the click is still consumed, so it neither presses a button nor starts
        // a drag.
        if (m_set.GetCurrent() > 0) {
            m_previousTracking = m_previousPressed = 1;
            CaptureMouse();
            Redraw();
        }
        return 1;
    }
    if (RectHolds(NextArrowRect(), point)) {
        if (m_set.GetCurrent() < m_set.PageCount() - 1) {
            m_nextTracking = m_nextPressed = 1;
            CaptureMouse();
            Redraw();
        }
        return 1;
    }
    // Comes after the caption controls, so a disabled pad can still be closed or paged but sends
    // no keys.
    if (!m_handle || !IsWindowEnabled(m_handle))
        return 1;
    int32_t index = ButtonAt(point);
    if (index >= 0) {
        PressButton(index);
        CaptureMouse();
    } else if (m_floating && !m_dragging) {
        // A press that hits no button drags a floating pad. Screen coordinates are used because
        // client coordinates shift along with the window.
        GetCursorPos(&m_dragCursor);
        m_dragging = 1;
        CaptureMouse();
    }
    return 1;
}

LRESULT PopupNumPad::OnMouseMove(const WinMessage& message)
{
    POINT point = NumPadPointOf(message);
    struct Tracked { int32_t tracking; int32_t* pressed; IntRect rect; };
    const Tracked tracked[] = {
        { m_closeTracking, &m_closePressed, CloseBoxRect() },
        { m_previousTracking, &m_previousPressed, PreviousArrowRect() },
        { m_nextTracking, &m_nextPressed, NextArrowRect() },
    };
    // The first control being tracked takes the move, and a repaint happens only when the pointer
    // crosses its edge.
    for (const Tracked& t : tracked) {
        if (!t.tracking)
            continue;
        int32_t inside = RectHolds(t.rect, point) ? 1 : 0;
        if (inside != *t.pressed) {
            *t.pressed = inside;
            Redraw();
        }
        return 1;
    }
    if (m_pressed >= 0) {
        int32_t index = ButtonAt(point);
        // Sliding onto another button presses that one at once; staying on the same button must
        // not restart its delay.
        if (index != m_pressed)
            PressButton(index);
        return 1;
    }
    if (m_dragging) {
        POINT cursor;
        GetCursorPos(&cursor);
        IntRect rect = m_remembered;
        // Moves by the distance since the last message: a cursor going from (100, 100) to (110,
        // 95) shifts the pad by 10 and -5. The new cursor position then becomes the reference.
        rect.Offset(IntPoint(cursor.x - m_dragCursor.x, cursor.y - m_dragCursor.y));
        m_dragCursor = cursor;
        SetWindowRect(rect, false);
        return 1;
    }
    // A pointer passing over the pad with no button held gives the focus to the target window.
    if (m_target && !(message.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
        m_target->SetFocus();
    return 0;
}

LRESULT PopupNumPad::OnButtonUp(const WinMessage& message)
{
    if (message.message != WM_LBUTTONUP)
        return 0;
    if (m_closeTracking) {
        // Read before the flags are cleared. The pad closes only if the pointer was over the box
        // at release.
        bool pressed = m_closePressed != 0;
        m_closeTracking = m_closePressed = 0;
        ReleaseMouse();
        if (pressed) {
            StopRepeat();
            HidePad();
        }
        Redraw();
        return 1;
    }
    if (m_previousTracking || m_nextTracking) {
        // Both outcomes are saved before the reset, and an arrow released outside its rectangle
        // changes no page.
        bool previous = m_previousTracking && m_previousPressed;
        bool next = m_nextTracking && m_nextPressed;
        m_previousTracking = m_previousPressed = 0;
        m_nextTracking = m_nextPressed = 0;
        ReleaseMouse();
        if (previous)
            m_set.Previous();
        else if (next)
            m_set.Next();
        // Runs even when the page did not change, because its redraw also brings the arrow back
        // up.
        FitToLayout();
        return 1;
    }
    if (m_pressed >= 0) {
        StopRepeat();
        ReleaseMouse();
    } else if (m_dragging) {
        m_dragging = 0;
        ReleaseMouse();
    }
    return 1;
}

LRESULT PopupNumPad::OnCaptureChanged(const WinMessage&)
{
    // Without the capture the release may never arrive here, so repeating and dragging end now.
    // This can also follow the pad's own ReleaseMouse, when there is nothing left to stop.
    StopRepeat();
    m_dragging = 0;
    return 0;
}

LRESULT PopupNumPad::OnMessage(const WinMessage& message)
{
    // A click must not activate the pad, so the window the user is typing into stays active.
    if (message.message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    return Pane::OnMessage(message);
}
