/*
 * Draws a push button with one image from an image list and repaints it when image, frame, caption
 * flag or hot state changes. Setters store their value and Repaint forces painting at once;
 * DrawItem receives the owner-draw request, and DrawButton builds frame, face, caption and image
 * in that order from the stored fields. Hot state comes from the tracker: one region covers the
 * client area, OnSize keeps it in step, and OnRegionState only triggers the repaint.
 */
#include "gui/controls/BitmapButton.h"

#include "core/IntRect.h"
#include "gui/controls/ToolTipCtrl.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"

namespace {

constexpr int32_t kBitmapButtonHotRegion = 1;
const RGBColour kBitmapButtonSystemColour(0xFFFFFFFFu);

IntRect BitmapButtonClientRect(HWND window)
{
    RECT r = {0, 0, 0, 0};
    if (window)
        ::GetClientRect(window, &r);
    return IntRect(r.left, r.top, r.right, r.bottom);
}

void BitmapButtonFill(HDC dc, const IntRect& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    ::FillRect(dc, rect.Raw(), brush);
    DeleteObject(brush);
}

} // namespace

BitmapButton::BitmapButton(DialogFrame* dialog, int32_t controlId, ImageList* images,
                           int32_t image, bool ownsImages, ToolTipCtrl* tips, bool showCaption)
    : PushButton(dialog, controlId), m_images(images), m_ownsImages(ownsImages ? 1 : 0),
      m_image(image), m_showCaption(showCaption ? 1 : 0)
{
    InitBitmapButton(tips);
}

BitmapButton::BitmapButton(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                           const char16_t* caption, ImageList* images, int32_t image,
                           bool ownsImages, ToolTipCtrl* tips, bool showCaption)
    : PushButton(parent, layout, (style & ~uint32_t(BS_TYPEMASK)) | BS_OWNERDRAW, nullptr,
                 controlId),
      m_images(images), m_ownsImages(ownsImages ? 1 : 0), m_image(image),
      m_showCaption(showCaption ? 1 : 0)
{
    // The base was given no text, so the caption is set here, with redrawing held back. It has to
    // come before InitBitmapButton, which reads it back as the tool tip text.
    if (caption && m_handle) {
        BeginRedrawLock();
        SetWindowText(caption);
        EndRedrawLock(true, false);
    }
    InitBitmapButton(tips);
}

BitmapButton::~BitmapButton()
{
    // An owning button deletes the list itself, so one list must not be handed to two owning
    // buttons.
    if (m_ownsImages && m_images) {
        m_images->Destroy();
        delete m_images;
    }
}

void BitmapButton::InitBitmapButton(ToolTipCtrl* tips)
{
    if (tips) {
        const VokText caption = GetWindowText();
        if (!caption.IsEmpty())
            tips->AddTool(this, caption.CStr());
    }
    m_selectedFrameColour = kBitmapButtonSystemColour;
    m_frameColour = kBitmapButtonSystemColour;
    HotTracker::Attach(this, true, true);
    AddRegion(kBitmapButtonHotRegion, BitmapButtonClientRect(m_handle), nullptr, HotStateNormal);
}

void BitmapButton::Repaint()
{
    if (!m_handle)
        return;
    InvalidateRect(m_handle, nullptr, FALSE);
    // UpdateWindow sends the paint message directly instead of leaving it for the queue, so the
    // fields must hold their new values before Repaint is called.
    UpdateWindow(m_handle);
}

void BitmapButton::SetImage(int32_t image, bool repaint)
{
    m_image = image;
    if (repaint)
        Repaint();
}

bool BitmapButton::SetShowCaption(bool show)
{
    const bool before = m_showCaption != 0;
    m_showCaption = show ? 1 : 0;
    if (before != show)
        Repaint();
    return before;
}

void BitmapButton::ShowFrame(bool selected)
{
    m_frameShown = 1;
    m_frameSelected = selected ? 1 : 0;
    Repaint();
}

void BitmapButton::HideFrame()
{
    m_frameShown = 0;
    Repaint();
}

void BitmapButton::SetFrameWidth(int32_t width)
{
    if (width == m_frameWidth)
        return;
    m_frameWidth = width < 2 ? 3 : width;
    if (m_frameShown)
        Repaint();
}

void BitmapButton::SetSelectedFrameColour(RGBColour colour)
{
    if (colour == m_selectedFrameColour)
        return;
    m_selectedFrameColour = colour;
    if (m_frameShown)
        Repaint();
}

void BitmapButton::SetFrameColour(RGBColour colour)
{
    if (colour == m_frameColour)
        return;
    m_frameColour = colour;
    if (m_frameShown)
        Repaint();
}

void BitmapButton::OnSysColorChange()
{
    // The list's variants go first because Repaint draws at once. Frame colours need no refresh: a
    // system colour is looked up at each draw.
    if (m_images)
        m_images->ClearVariants();
    Repaint();
}

LRESULT BitmapButton::OnMouseMove(const WinMessage& message)
{
    HotTracker::OnMouseMove(message);
    return 0;
}

LRESULT BitmapButton::OnSize(const WinMessage&)
{
    SetRegionRect(kBitmapButtonHotRegion, BitmapButtonClientRect(m_handle));
    return 0;
}

int32_t BitmapButton::OnRegionState(int32_t, const IntRect&, int32_t)
{
    Repaint();
    return 1;
}

LRESULT BitmapButton::DrawItem(const WinMessage& message)
{
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
    if (!item || item->CtlType != ODT_BUTTON)
        return 0;
    DrawButton(*item);
    return 1;
}

void BitmapButton::DrawButton(const DRAWITEMSTRUCT& item)
{
    if (!item.hDC || !m_images)
        return;
    HDC dc = item.hDC;
    IntRect rect(item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    if (m_frameShown) {
        // With a 100 by 30 item and width 3, outer is (0,0,99,29), inner is (3,3,96,26) and the
        // content left for the face is (4,4,96,26).
        const IntRect outer(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
        const IntRect inner(outer.left + m_frameWidth, outer.top + m_frameWidth,
                            outer.right - m_frameWidth, outer.bottom - m_frameWidth);
        const RGBColour chosen = m_frameSelected ? m_selectedFrameColour : m_frameColour;
        const COLORREF colour = chosen == kBitmapButtonSystemColour
                                    ? GetSysColor(m_frameSelected ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW)
                                    : COLORREF(chosen.Word());
        // Too small for a ring: a 7 by 7 item with width 3 gives an inner width of 6 - 6 = 0. The
        // whole item is filled and the face drops only the first row and column.
        if (inner.Width() <= 0 || inner.Height() <= 0) {
            BitmapButtonFill(dc, rect, colour);
            rect = IntRect(rect.left + 1, rect.top + 1, rect.right, rect.bottom);
        } else {
            // The ring, then both outlines in black.
            BitmapButtonFill(dc, IntRect(outer.left, outer.top, outer.right, inner.top), colour);
            BitmapButtonFill(dc, IntRect(outer.left, inner.bottom, outer.right, outer.bottom), colour);
            BitmapButtonFill(dc, IntRect(outer.left, inner.top, inner.left, inner.bottom), colour);
            BitmapButtonFill(dc, IntRect(inner.right, inner.top, outer.right, inner.bottom), colour);
            HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
            ::FrameRect(dc, outer.Raw(), black);
            ::FrameRect(dc, inner.Raw(), black);
            DeleteObject(black);
            rect = IntRect(inner.left + 1, inner.top + 1, inner.right, inner.bottom);
        }
        if (rect.Width() <= 0 || rect.Height() <= 0)
            return;
    }

    // Three sources are merged: the system's item state, the hot region and m_pressed, which keeps
    // the button looking held down while the mouse is up.
    uint32_t state = item.itemState;
    if (IsRegionActive(kBitmapButtonHotRegion))
        state |= ODS_HOTLIGHT;
    if (m_pressed)
        state |= ODS_SELECTED;
    Display display(this);
    display.BeginPaint(dc);
    // DrawFace shrinks rect to the content area and shifts it by one pixel when pressed, so image
    // and caption must be placed from rect after this call to move with the face.
    DrawFace(display, m_handle, rect, state);

    const SIZE cell = m_images->CellSize();
    IntRect space = rect;
    const VokText caption = GetWindowText();
    // The image takes a column of cell width plus 8. With a 16 pixel cell the caption needs a
    // width of at least 24, starts at left + 24, and the image sits in the first 24 with 4 pixels
    // on each side. Narrower buttons show the image alone, centred in all of rect.
    if (m_showCaption && !caption.IsEmpty() && rect.Width() >= cell.cx + 8) {
        wFont* font = GetFont();
        display.PushFont(font);
        DrawCaption(display, caption, IntRect(rect.left + cell.cx + 8, rect.top, rect.right, rect.bottom),
                    state);
        display.PopFont();
        space.right = rect.left + cell.cx + 8;
    }
    // Ended before DrawImage, which begins its own Display on the same DC.
    display.EndPaint();
    DrawImage(dc, space, (item.itemState & ODS_DISABLED) != 0);
}

void BitmapButton::DrawImage(HDC dc, const IntRect& space, bool disabled)
{
    const SIZE cell = m_images->CellSize();
    const int32_t imageState = disabled ? ImageList::StateEmbossed : ImageList::StateTextColoured;
    const RGBColour none(uint32_t(CLR_NONE));
    // A shortfall of up to 2 pixels is accepted unscaled: a 16 pixel cell in 14 pixels starts at
    // (14 - 16) / 2 = -1, hanging over by one pixel on each side.
    if (space.Width() >= cell.cx - 2 && space.Height() >= cell.cy - 2) {
        Display display(this);
        display.BeginPaint(dc);
        m_images->Draw(&display, m_image, space.left + (space.Width() - cell.cx) / 2,
                       space.top + (space.Height() - cell.cy) / 2, none, none, ILD_TRANSPARENT,
                       imageState);
        display.EndPaint();
        return;
    }
    // Too small: the image on a face-coloured cell, shrunk into the centre.
    HDC memory = CreateCompatibleDC(dc);
    // Made from dc because a new memory DC holds a monochrome bitmap, and one compatible with it
    // would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, cell.cx, cell.cy);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitmapButtonFill(memory, IntRect(0, 0, cell.cx, cell.cy), GetSysColor(COLOR_BTNFACE));
    {
        Display display(this);
        display.BeginPaint(memory);
        m_images->Draw(&display, m_image, 0, 0, none, none,
                       disabled ? (ILD_TRANSPARENT | ILD_BLEND50 | ILD_MASK) : 0, imageState);
        display.EndPaint();
    }
    // Each side is limited on its own, so proportions may change: a 16 by 16 cell in a 10 by 20
    // space becomes 10 by 16, placed 2 pixels down.
    const int32_t w = space.Width() < cell.cx ? space.Width() : cell.cx;
    const int32_t h = space.Height() < cell.cy ? space.Height() : cell.cy;
    if (w > 0 && h > 0)
        StretchBlt(dc, space.left + (space.Width() - w) / 2, space.top + (space.Height() - h) / 2,
                   w, h, memory, 0, 0, cell.cx, cell.cy, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}
