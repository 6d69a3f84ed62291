// BitmapDisplay: an off-screen surface, a memory DC compatible with another
// Display with a wBitmap selected into it. It draws for its whole life; the
// bitmap it holds is its own until SetBitmap hands it back, and is deleted
// with the surface.
#ifndef VOK_GUI_BITMAPDISPLAY_H
#define VOK_GUI_BITMAPDISPLAY_H

#include "gui/draw/Display.h"

class wBitmap;

class BitmapDisplay : public Display
{
public:
    // parent may be null (a DC compatible with the screen); so may bitmap.
    BitmapDisplay(wBitmap* bitmap, Display* parent);
    ~BitmapDisplay() override;

    // The bitmap's size, 0 x 0 without one.
    SIZE GetSize() override;

    // Selects the bitmap (null: none) and returns the previous one, which
    // belongs to the caller again.
    wBitmap* SetBitmap(wBitmap* bitmap);
    wBitmap* GetBitmap() const { return m_bitmap; }

    // The whole bitmap onto the whole of the target's, stretched when the
    // sizes differ; 0 unless both hold bitmaps.
    int32_t CopyBitmapTo(BitmapDisplay* target, uint32_t rop, int32_t stretchMode);
    // The part of srcRect inside this bitmap onto the whole target bitmap.
    int32_t CopyBitmapTo(BitmapDisplay* target, const IntRect& srcRect);

private:
    wBitmap* m_bitmap;
    HGDIOBJ m_initialBitmap;
};

#endif
