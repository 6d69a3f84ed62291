/*
 * Keeps a bitmap selected into a memory DC so that it can be drawn on and copied like any other
 * display. The constructor opens the DC and selects the bitmap; the destructor undoes this in
 * reverse and deletes the bitmap still held. Callers who want to keep their bitmap must therefore
 * call SetBitmap with null before the surface goes.
 */
#include "gui/draw/BitmapDisplay.h"

#include "core/UiMessage.h"
#include "gui/draw/wBitmap.h"

namespace {

void BitmapDisplayNotLocked()
{
    UiMessageBox(u"BitmapDisplay must be locked before setting bitmap", nullptr,
                 MB_OK | MB_ICONINFORMATION);
}

} // namespace

BitmapDisplay::BitmapDisplay(wBitmap* bitmap, Display* parent)
    : Display(parent), m_bitmap(nullptr), m_initialBitmap(nullptr)
{
    SetKind(KindOffscreen);
    BeginPaint();
    SetBitmap(bitmap);
}

BitmapDisplay::~BitmapDisplay()
{
    // The bitmap leaves the DC while the DC still exists, since GDI does not delete a bitmap that
    // is selected.
    wBitmap* held = SetBitmap(nullptr);
    while (Depth() > 0)
        EndPaint();
    delete held;
}

SIZE BitmapDisplay::GetSize()
{
    if (!m_bitmap) {
        SIZE none = { 0, 0 };
        return none;
    }
    return m_bitmap->GetSize();
}

wBitmap* BitmapDisplay::SetBitmap(wBitmap* bitmap)
{
    wBitmap* previous = m_bitmap;
    m_bitmap = bitmap;
    if (!m_dc) {
        BitmapDisplayNotLocked();
        return previous;
    }
    HBITMAP handle = bitmap ? bitmap->GetHandle() : nullptr;
    if (handle) {
        HGDIOBJ old = SelectObject(m_dc, handle);
        // Only the first selection yields the DC's own bitmap; later ones return a bitmap set
        // here.
        if (!m_initialBitmap)
            m_initialBitmap = old;
    } else if (m_initialBitmap) {
        // A bitmap leaves the DC only when the initial one goes back in.
        SelectObject(m_dc, m_initialBitmap);
    }
    return previous;
}

int32_t BitmapDisplay::CopyBitmapTo(BitmapDisplay* target, uint32_t rop, int32_t stretchMode)
{
    if (!target || !m_bitmap || !target->m_bitmap)
        return 0;
    SIZE from = m_bitmap->GetSize();
    SIZE to = target->m_bitmap->GetSize();
    return CopyTo(target, IntRect(0, 0, from.cx, from.cy), IntRect(0, 0, to.cx, to.cy), rop,
                  stretchMode);
}

int32_t BitmapDisplay::CopyBitmapTo(BitmapDisplay* target, const IntRect& srcRect)
{
    if (!target || !m_bitmap || !target->m_bitmap)
        return 0;
    SIZE from = m_bitmap->GetSize();
    SIZE to = target->m_bitmap->GetSize();
    // Only the source is clipped. The target rectangle stays whole, so a clipped part is stretched
    // further.
    IntRect source = srcRect.Intersect(IntRect(0, 0, from.cx, from.cy));
    return CopyTo(target, source, IntRect(0, 0, to.cx, to.cy), SRCCOPY, 0);
}
