/*
 * Toolbar parts keep their own state and rectangles and paint themselves on a Display, while the
 * owning bar arranges them and decides when to repaint. The setters for text, image, check and
 * enabled state return 1 only on a real change, which lets callers skip needless refreshes.
 * Buttons and links hold two rectangles: a natural one, reported as their size, and a drawn one
 * that Stretch may extend. A button with a popup bar can take over the command and look of one of
 * its parts through AdoptPart. Button painting first obtains a content rectangle from
 * DrawToolButtonFrame and then places image and caption inside it.
 */
#include "gui/menus/ToolBarPart.h"

#include <cstring>

#include "core/RGBColour.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wPen.h"
#include "gui/menus/ToolBar.h"

namespace {

// Parts with a natural rectangle: the drawn rectangle is the natural one,
// stretched by the bar when it asks.
void NaturalSetRect(IntRect& natural, IntRect& rect, const IntRect& to)
{
    // Setting both drops any earlier stretch.
    natural = to;
    rect = to;
}

void NaturalGrow(IntRect& natural, IntRect& rect, int32_t dx, int32_t dy)
{
    // Both rectangles grow by the same amount, so a stretched part keeps its extra length.
    natural.right += dx;
    natural.bottom += dy;
    rect.right += dx;
    rect.bottom += dy;
}

void NaturalOffset(IntRect& natural, IntRect& rect, int32_t dx, int32_t dy)
{
    natural = IntRect(natural.left + dx, natural.top + dy, natural.right + dx, natural.bottom + dy);
    rect = IntRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
}

void NaturalStretch(const IntRect& natural, IntRect& rect, int32_t extent, int32_t vertical,
                    int32_t horizontal)
{
    // The extent is compared with the right or bottom edge, not with the width or height. A
    // natural rectangle from 0 to 60 with extent 100 is drawn from 0 to 100, while the natural one
    // stays at 60. Starting from the natural rectangle keeps repeated calls from adding up. If it
    // already reaches the extent, the drawn rectangle is left as it is.
    if (vertical && natural.right < extent) {
        rect = natural;
        rect.right = extent;
    } else if (horizontal && natural.bottom < extent) {
        rect = natural;
        rect.bottom = extent;
    }
}

const char16_t EmptyText[] = u"";

RGBColour ToolBarSysColour(int index)
{
    return RGBColour(static_cast<uint32_t>(GetSysColor(index)));
}

// Case and digits count: "01" and "1", "a" and "A" are different texts.
bool SameText(const VokText& text, const char16_t* other)
{
    // Null counts as empty text, which matches how the SetText methods store it.
    if (!other)
        other = EmptyText;
    int32_t length = 0;
    while (other[length])
        ++length;
    // The lengths are compared first, so memcmp runs only when both texts have that many
    // characters.
    return length == text.Length() &&
           std::memcmp(text.CStr(), other, sizeof(char16_t) * static_cast<size_t>(length)) == 0;
}

SIZE DefaultPartSize(const SIZE* size)
{
    if (size)
        return *size;
    // Without a given size a part is 12 by 12 dialog units, converted to pixels.
    DlgSize pixels = DlgSize(12, 12).ToPixels();
    return SIZE{ pixels.x, pixels.y };
}

void FillTriangle(Display* display, IntPoint a, IntPoint b, IntPoint c)
{
    IntPoint points[3] = { a, b, c };
    wBrush brush(ToolBarSysColour(COLOR_BTNTEXT));
    wPen pen(ToolBarSysColour(COLOR_BTNTEXT));
    display->PushPen(&pen);
    display->PushBrush(&brush);
    display->DrawPolygon(points, 3, false);
    // Popped in reverse order of pushing, and before the local brush and pen are destroyed, so the
    // display is not left holding dead objects.
    display->PopBrush();
    display->PopPen();
}

// highlight + (window - highlight) * fraction, per channel.
RGBColour BlendTowardsWindow(double fraction)
{
    RGBColour h = ToolBarSysColour(COLOR_HIGHLIGHT);
    RGBColour w = ToolBarSysColour(COLOR_WINDOW);
    auto channel = [fraction](int32_t a, int32_t b) {
        // With 100 for the highlight, 200 for the window and a fraction of 0.6 a channel becomes
        // 160. The cast cuts off decimals, and the clamp keeps the result within 0 to 255.
        int32_t v = static_cast<int32_t>(a + (b - a) * fraction);
        return v < 0 ? 0 : (v > 255 ? 255 : v);
    };
    return RGBColour(channel(h.Red(), w.Red()), channel(h.Green(), w.Green()),
                     channel(h.Blue(), w.Blue()));
}

} // namespace

// ------------------------------------------------------------ ToolBarPart

ToolBarPart::ToolBarPart(ToolBar* owner)
    : m_rect(0, 0, 0, 0), m_owner(owner), m_hot(0), m_pressed(0), m_enabled(1)
{
}

ToolBarPart::~ToolBarPart()
{
}

const char16_t* ToolBarPart::GetText() const
{
    // An empty string rather than null, so callers can read the text without a check.
    return EmptyText;
}

const char16_t* ToolBarPart::GetTipText() const
{
    return GetText();
}

SIZE ToolBarPart::GetSize() const
{
    return SIZE{ 0, 0 };
}

void ToolBarPart::Grow(int32_t dx, int32_t dy)
{
    IntRect r = GetRect();
    r.right += dx;
    r.bottom += dy;
    SetRect(r);
}

void ToolBarPart::Offset(int32_t dx, int32_t dy)
{
    IntRect r = GetRect();
    SetRect(IntRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy));
}

int32_t ToolBarPart::SetEnabled(int32_t enabled)
{
    // Reduced to 0 or 1 before comparing, so passing 5 to an enabled part counts as no change.
    enabled = enabled ? 1 : 0;
    if (enabled == m_enabled)
        return 0;
    m_enabled = enabled;
    return 1;
}

void ToolBarPart::Draw(Display* display)
{
    const IntRect& r = m_rect;
    // The base part draws itself as an etched separator line, and only if exactly one of its
    // dimensions is zero. For (10, 2, 10, 22) the shadow line runs at x 10 and the highlight line
    // beside it at x 11. A rectangle with an area, or a single point, draws nothing.
    bool vertical = r.left == r.right && r.top != r.bottom;
    bool horizontal = r.top == r.bottom && r.left != r.right;
    if (!vertical && !horizontal)
        return;
    wPen shadow(ToolBarSysColour(COLOR_BTNSHADOW));
    wPen highlight(ToolBarSysColour(COLOR_BTNHIGHLIGHT));
    IntPoint a(r.left, r.top);
    IntPoint b = vertical ? IntPoint(r.left, r.bottom) : IntPoint(r.right, r.top);
    display->PushPen(&shadow);
    display->MoveTo(a);
    display->LineTo(b);
    display->PopPen();
    IntPoint c = vertical ? IntPoint(r.left + 1, r.top) : IntPoint(r.left, r.top + 1);
    IntPoint d = vertical ? IntPoint(r.left + 1, r.bottom) : IntPoint(r.right, r.top + 1);
    display->PushPen(&highlight);
    display->MoveTo(c);
    display->LineTo(d);
    display->PopPen();
}

// ------------------------------------------------------------ ToolBarText

ToolBarText::ToolBarText(ToolBar* owner, int32_t width, const char16_t* caption,
                         int32_t alignment)
    : ToolBarPart(owner), m_caption(caption ? caption : EmptyText), m_alignment(alignment),
      m_width(width)
{
}

ToolBarText::~ToolBarText()
{
}

SIZE ToolBarText::GetSize() const
{
    // The width is used as given, whereas the height comes from 12 dialog units, the same as the
    // default for buttons.
    return SIZE{ m_width, DlgSize(0, 12).ToPixels().y };
}

int32_t ToolBarText::SetText(const char16_t* text)
{
    if (SameText(m_caption, text))
        return 0;
    m_caption = text ? text : EmptyText;
    return 1;
}

void ToolBarText::Draw(Display* display)
{
    // Colour and background mode belong to the display, which other parts share, so the old values
    // are put back at the end.
    int32_t mode = display->SetBkMode(TRANSPARENT);
    RGBColour colour = display->SetTextColour(ToolBarSysColour(m_enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    display->DrawTextInRect(m_rect, m_caption.CStr(), m_alignment, 0, 0);
    display->SetTextColour(colour);
    display->SetBkMode(mode);
}

// ---------------------------------------------------------- ToolBarButton

ToolBarButton::ToolBarButton(ToolBar* owner, int32_t commandId, int32_t imageIndex,
                             const char16_t* caption, int32_t checked, const SIZE* size,
                             int32_t textPlacement, ToolBar* popupBar, int32_t popupCommandId,
                             const char16_t* tipText)
    : ToolBarPart(owner), m_popupBar(popupBar), m_imageIndex(imageIndex),
      m_size(DefaultPartSize(size)), m_caption(caption ? caption : EmptyText),
      m_tipText(tipText ? tipText : EmptyText), m_commandId(commandId), m_checked(checked ? 1 : 0),
      m_textPlacement(textPlacement), m_adopt(0)
{
    // Only a button created with a popup command follows later choices; for others m_adopt stays 0
    // and OnPopupCommand just hides the popup. If the command is not found in the popup bar, the
    // constructor's own values remain.
    if (popupCommandId >= 0) {
        m_adopt = 1;
        AdoptPart(popupCommandId);
    }
    // Must come after AdoptPart, which may have replaced m_size with the size of the adopted part.
    m_natural = IntRect(0, 0, m_size.cx, m_size.cy);
    m_rect = m_natural;
}

ToolBarButton::~ToolBarButton()
{
}

const char16_t* ToolBarButton::GetTipText() const
{
    // Without a tip of its own the button shows its caption, which helps where the caption is not
    // drawn.
    return m_tipText.IsEmpty() ? m_caption.CStr() : m_tipText.CStr();
}

int32_t ToolBarButton::SetChecked(int32_t checked)
{
    checked = checked ? 1 : 0;
    if (checked == m_checked)
        return 0;
    m_checked = checked;
    return 1;
}

SIZE ToolBarButton::GetSize() const
{
    // Reports the natural size, not the stretched one, so a layout that stretched the button does
    // not enlarge its next measurement.
    return SIZE{ m_natural.Width(), m_natural.Height() };
}

void ToolBarButton::SetRect(const IntRect& rect)
{
    NaturalSetRect(m_natural, m_rect, rect);
}

void ToolBarButton::Grow(int32_t dx, int32_t dy)
{
    NaturalGrow(m_natural, m_rect, dx, dy);
}

void ToolBarButton::Offset(int32_t dx, int32_t dy)
{
    NaturalOffset(m_natural, m_rect, dx, dy);
}

void ToolBarButton::Stretch(int32_t extent, int32_t vertical, int32_t horizontal)
{
    NaturalStretch(m_natural, m_rect, extent, vertical, horizontal);
}

int32_t ToolBarButton::SetText(const char16_t* text)
{
    if (SameText(m_caption, text))
        return 0;
    m_caption = text ? text : EmptyText;
    return 1;
}

int32_t ToolBarButton::SetImageIndex(int32_t index)
{
    if (index == m_imageIndex)
        return 0;
    m_imageIndex = index;
    return 1;
}

void ToolBarButton::AdoptPart(int32_t commandId)
{
    // Negative ids are how a dismissed popup arrives here, and they leave the button unchanged, as
    // does an id the popup bar does not contain.
    if (!m_popupBar || commandId < 0)
        return;
    int32_t index = m_popupBar->IndexOfCommand(commandId);
    if (index < 0)
        return;
    ToolBarPart* part = m_popupBar->GetPart(index);
    m_commandId = part->GetCommand();
    SIZE size = part->GetSize();
    // The top left corner stays and the rest follows the adopted part: a button at (40, 2) taking
    // over a part of 30 by 24 gets (40, 2, 70, 26). SetRect also replaces the natural rectangle,
    // so GetSize reports the new size to the layout below. The check state and the tip text are
    // not taken over.
    SetRect(IntRect(m_rect.left, m_rect.top, m_rect.left + size.cx, m_rect.top + size.cy));
    m_size = size;
    m_imageIndex = part->GetImageIndex();
    m_caption = part->GetText();
    m_textPlacement = part->GetTextPlacement();
    m_enabled = part->IsEnabled() ? 1 : 0;
    if (m_owner) {
        // The new size can move the neighbouring parts, so the layout is computed before the
        // repaint.
        m_owner->RecalcLayout();
        m_owner->Refresh(false, true);
    }
}

IntRect ToolBarButton::DrawFrame(Display* display, const IntRect& rect, int32_t active)
{
    return DrawToolButtonFrame(m_owner, display, rect, IsPressed(), m_enabled, m_checked, active);
}

void ToolBarButton::DrawMenuStyle(Display* display, int32_t active)
{
    IntRect r = m_rect;
    if (m_owner && m_owner->IsVertical()) {
        RECT client = m_owner->GetClientArea();
        // In a vertical bar every row reaches the right edge of the client area, so highlights
        // have equal width and the popup arrows line up.
        r.right = client.right;
    }
    if (m_enabled && active) {
        wBrush brush(ToolBarSysColour(COLOR_HIGHLIGHT));
        display->FillRect(r, &brush);
    }
    SIZE extent = display->GetTextExtent(m_caption.CStr());
    // Centres the caption vertically: with r from 0 to 20 and a text height of 13 it starts 3
    // pixels down, as the division drops the half pixel.
    IntPoint at(r.left + DlgSize(2, 0).ToPixels().x,
                r.top + ((r.bottom - extent.cy) - r.top) / 2);
    int32_t mode = display->SetBkMode(TRANSPARENT);
    RGBColour old;
    if (m_enabled) {
        old = display->SetTextColour(ToolBarSysColour(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        display->DrawText(at, m_caption.CStr());
    } else {
        old = display->SetTextColour(ToolBarSysColour(COLOR_BTNSHADOW));
        RGBColour halo = ToolBarSysColour(COLOR_BTNHIGHLIGHT);
        // Disabled text is drawn in the shadow colour with an outline in the highlight colour, one
        // pixel up and to the left of the normal place.
        display->DrawText(IntPoint(at.x - 1, at.y - 1), m_caption.CStr(), Display::TextOutline,
                          halo);
    }
    display->SetTextColour(old);
    display->SetBkMode(mode);
    if (m_popupBar) {
        int32_t mid = (r.top + r.bottom) / 2;
        // An arrow pointing right, with its tip one pixel inside the edge and its base 4 pixels to
        // the left.
        FillTriangle(display, IntPoint(r.right - 1, mid), IntPoint(r.right - 5, mid - 4),
                     IntPoint(r.right - 5, mid + 4));
    }
}

void ToolBarButton::Draw(Display* display)
{
    // A checked button counts as active even without the mouse over it, so its frame stays
    // visible.
    int32_t active = (m_hot || m_pressed || m_checked) ? 1 : 0;
    ImageList* list = m_owner ? m_owner->GetImageList() : nullptr;
    // Looks like a menu entry only if the button shows text, has no image and its bar has no image
    // list. With a list present, a text-only button is still drawn with a frame like its
    // neighbours.
    if (m_textPlacement != 0 && m_imageIndex < 0 && !list) {
        DrawMenuStyle(display, active);
        return;
    }
    IntRect c = DrawFrame(display, m_rect, active);
    // Without an image the size stays zero, so the placement formulas below also work for a
    // caption alone.
    SIZE image = { 0, 0 };
    if (m_imageIndex >= 0 && m_owner)
        image = m_owner->GetImageSize();
    IntPoint imageAt;
    bool withCaption = m_textPlacement != 0 && !m_caption.IsEmpty();
    int32_t mode = display->GetBkMode();
    RGBColour oldColour = display->GetTextColour();
    SIZE caption = { 0, 0 };
    if (withCaption) {
        caption = display->GetTextExtent(m_caption.CStr());
        display->SetTextColour(ToolBarSysColour(m_enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
        display->SetBkMode(TRANSPARENT);
    }
    if (m_textPlacement == 2) {
        // Placement 2 puts the image at the top and the caption centred in the space beneath. With
        // a content width of 40 and an image 16 wide the image starts 12 pixels in.
        imageAt = IntPoint(c.left + (c.Width() - image.cx) / 2, c.top);
        if (withCaption) {
            IntRect below(c.left, c.top + image.cy, c.right, c.bottom);
            // The halo look is the text-at-point's; centre the caption by hand.
            IntPoint at(below.left + (below.Width() - caption.cx) / 2,
                        below.top + (below.Height() - caption.cy) / 2);
            RGBColour halo = NoColour;
            display->DrawText(at, m_caption.CStr(), active ? Display::TextOutline : Display::TextPlain,
                              halo);
        }
    } else if (m_textPlacement == 1) {
        // Placement 1 puts the caption to the right of the image, and both start at the same y,
        // found from the taller one. With c.top 3, a content height of 24, an image height of 16
        // and a caption height of 13, y is 3 + (24 - 16) / 2 = 7.
        int32_t high = image.cy > caption.cy ? image.cy : caption.cy;
        int32_t y = c.top + (c.Height() - high) / 2;
        imageAt = IntPoint(c.left, y);
        if (withCaption) {
            RGBColour halo = NoColour;
            display->DrawText(IntPoint(c.left + image.cx + 4, y), m_caption.CStr(),
                              active ? Display::TextOutline : Display::TextPlain, halo);
        }
    } else {
        imageAt = IntPoint(c.left + (c.Width() - image.cx) / 2, c.top + (c.Height() - image.cy) / 2);
    }
    display->SetTextColour(oldColour);
    display->SetBkMode(mode);
    if (m_imageIndex >= 0 && m_owner)
        m_owner->DrawImage(imageAt, m_imageIndex, m_enabled != 0);
    if (m_popupBar) {
        // The corner mark is measured from m_rect and not from the content rectangle, so it stays
        // still when a press shifts the image and caption.
        FillTriangle(display, IntPoint(m_rect.right - 1, m_rect.bottom - 1),
                     IntPoint(m_rect.right - 1, m_rect.bottom - 5),
                     IntPoint(m_rect.right - 5, m_rect.bottom - 1));
    }
}

// ------------------------------------------------------------ ToolBarLink

ToolBarLink::ToolBarLink(ToolBar* owner, int32_t commandId, const char16_t* caption,
                         const char16_t* secondText, const SIZE* size)
    : ToolBarPart(owner), m_size(DefaultPartSize(size)), m_caption(caption ? caption : EmptyText),
      m_secondText(secondText ? secondText : EmptyText), m_commandId(commandId)
{
    m_natural = IntRect(0, 0, m_size.cx, m_size.cy);
    m_rect = m_natural;
}

ToolBarLink::~ToolBarLink()
{
}

const char16_t* ToolBarLink::GetTipText() const
{
    // A disabled link gives null, which ToolBar::GetTipText treats like an empty text, so no tip
    // appears.
    return m_enabled ? m_secondText.CStr() : nullptr;
}

int32_t ToolBarLink::GetCursorIndex() const
{
    // HotTrack hands this index to SetCursorIndex, so the link has a cursor of its own while it is
    // hot or pressed and the bar's index 0 otherwise.
    return (m_hot || (m_enabled && m_pressed)) ? 1 : 0;
}

SIZE ToolBarLink::GetSize() const
{
    return SIZE{ m_natural.Width(), m_natural.Height() };
}

void ToolBarLink::SetRect(const IntRect& rect)
{
    NaturalSetRect(m_natural, m_rect, rect);
}

void ToolBarLink::Grow(int32_t dx, int32_t dy)
{
    NaturalGrow(m_natural, m_rect, dx, dy);
}

void ToolBarLink::Offset(int32_t dx, int32_t dy)
{
    NaturalOffset(m_natural, m_rect, dx, dy);
}

void ToolBarLink::Stretch(int32_t extent, int32_t vertical, int32_t horizontal)
{
    NaturalStretch(m_natural, m_rect, extent, vertical, horizontal);
}

int32_t ToolBarLink::SetText(const char16_t* text)
{
    if (SameText(m_caption, text))
        return 0;
    m_caption = text ? text : EmptyText;
    return 1;
}

void ToolBarLink::Draw(Display* display)
{
    bool highlighted = m_pressed || m_hot;
    wFont* underlined = nullptr;
    wFont* current = display->GetFont();
    // Only an enabled link is underlined. The font is a copy of the current one with the underline
    // added, so face and size follow the bar; without a current font the text is drawn plain.
    if (m_enabled && current) {
        LOGFONTW logFont;
        current->GetLogFont(logFont);
        logFont.lfUnderline = TRUE;
        underlined = new wFont(logFont);
        display->PushFont(underlined);
    }
    RGBColour old = display->SetTextColour(
        ToolBarSysColour((m_enabled && highlighted) ? COLOR_HIGHLIGHT : COLOR_BTNTEXT));
    int32_t mode = display->SetBkMode(TRANSPARENT);
    HDC dc = display->GetDC();
    if (dc) {
        RECT r = { m_rect.left, m_rect.top, m_rect.right, m_rect.bottom };
        // Draws straight on the device context, so font, colour and background mode have to be set
        // beforehand. The cast is possible because WCHAR is 16 bits wide on Windows. DT_NOPREFIX
        // shows an ampersand as it is, and DT_NOCLIP lets a caption longer than the link run past
        // its rectangle.
        DrawTextW(dc, reinterpret_cast<const WCHAR*>(m_caption.CStr()), -1, &r,
                  DT_NOPREFIX | DT_NOCLIP);
    }
    display->SetTextColour(old);
    display->SetBkMode(mode);
    if (underlined) {
        // The font leaves the display before it is deleted, since a font still in use must not be
        // destroyed.
        display->PopFont();
        delete underlined;
    }
}

// ------------------------------------------------------- the button frame

IntRect DrawToolButtonFrame(Window* bar, Display* display, const IntRect& rect, int32_t pressed,
                            int32_t enabled, int32_t checked, int32_t active)
{
    IntRect content;
    if (bar && bar->Handle() && display->OpenTheme(bar->Handle(), u"BUTTON")) {
        // Disabled takes precedence over pressed, so a disabled button does not look pushed in.
        int32_t state = !enabled ? 4 : (pressed ? 3 : 0);
        // An idle button stays flat because its background is skipped. The content rectangle is
        // computed all the same, so image and caption do not jump when the frame appears.
        if (active)
            display->DrawThemeBackground(1, state, rect);
        content = display->GetThemeContentRect(1, state, rect);
        content.right -= 1;
        content.bottom -= 1;
        if (pressed || checked)
            content = IntRect(content.left + 1, content.top + 1, content.right + 1,
                              content.bottom + 1);
        if (checked && active) {
            wPen dotted(ToolBarSysColour(COLOR_BTNHIGHLIGHT), PS_DOT, 1);
            display->PushPen(&dotted);
            IntRect frame = content;
            display->DrawOutline(frame);
            display->PopPen();
        }
        // Closed on this path only, as the theme was opened successfully here; the plain drawing
        // below runs without one.
        display->CloseTheme();
        return content;
    }
    if (active) {
        // The smaller fraction stays nearer to the highlight colour, so a pressed or checked
        // button is filled more strongly than one that is merely hot.
        wBrush fill(BlendTowardsWindow((pressed || checked) ? 0.4 : 0.6));
        wPen outline(ToolBarSysColour(COLOR_HIGHLIGHT));
        display->PushPen(&outline);
        display->PushBrush(&fill);
        display->DrawRectangle(rect);
        display->PopBrush();
        display->PopPen();
    }
    // For a rectangle (0, 0, 24, 22) the content is (1, 1, 22, 20), and (2, 2, 23, 21) when
    // pressed or checked. The extra pixel left free at the right and bottom is what the shift
    // uses, so the content stays inside the outline.
    content = IntRect(rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2);
    if (pressed || checked)
        content = IntRect(content.left + 1, content.top + 1, content.right + 1, content.bottom + 1);
    return content;
}
