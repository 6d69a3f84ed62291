// BitmapImageSet: a software image list of equal-size cells kept in stored
// bitmap lists, with optional masks and text-coloured and embossed variants;
// draws cells transparently through the mask, tinted by a percentage or with
// colours replaced.
#ifndef VOK_GUI_BITMAPIMAGESET_H
#define VOK_GUI_BITMAPIMAGESET_H

#include <windows.h>
#include <cstdint>

#include "core/IntRect.h"
#include "core/RGBColour.h"
#include "gui/draw/wBitmapList.h"

class Display;
class wBitmap;
class wIcon;

class BitmapImageSet
{
public:
    // Flags: what is kept per image.
    enum : int32_t { KeepMasks = 1, KeepTextColoured = 2, KeepEmbossed = 4 };
    // Drawing states.
    enum : int32_t { StateNormal = 0, StateTextColoured = 1, StateEmbossed = 2 };

    BitmapImageSet(SIZE cell, int32_t flags);
    ~BitmapImageSet();
    BitmapImageSet(const BitmapImageSet&) = delete;
    BitmapImageSet& operator=(const BitmapImageSet&) = delete;

    // A new set of the same cell size and flags with copies of the lists.
    BitmapImageSet* Clone() const;
    // Empties the set; returns the image count it had.
    int32_t Clear();
    void SetCellSize(SIZE cell);

    int32_t GetCount() const { return m_images.GetCount(); }
    SIZE GetCellSize() const { return m_cell; }
    int32_t GetFlags() const { return m_flags; }
    bool HasMasks() const { return (m_flags & KeepMasks) != 0; }
    bool HasTextColoured() const { return (m_flags & KeepTextColoured) != 0; }
    bool HasEmbossed() const { return (m_flags & KeepEmbossed) != 0; }

    // Bitmaps are fitted to the cell; with masks kept and none given, one is
    // made from the transparent colour (-1: white). With own the set takes
    // the bitmaps (also on failure). The new index, or -1.
    int32_t Add(wBitmap* bitmap, wBitmap* mask, bool own, RGBColour transparent);
    // The icon's colour and mask bitmaps, silver transparent; -1 for an icon
    // without either. With own the icon is deleted.
    int32_t AddIcon(wIcon* icon, bool own);
    // A negative index appends (the new index is returned); otherwise 1
    // when replaced, 0 without bitmap or for an index past the end.
    int32_t Replace(int32_t index, wBitmap* bitmap, wBitmap* mask, bool own,
                    RGBColour transparent);
    int32_t ReplaceIcon(int32_t index, wIcon* icon, bool own);
    // False for an index outside the set.
    bool Remove(int32_t index);
    // Cells [first, end) of a strip (end < 0: all); the number added.
    int32_t AddStrip(wBitmap* bitmap, SIZE cell, int32_t first, int32_t end, bool own,
                     RGBColour transparent);
    // The framework's standard strip (bitmap 1010, 16 x 16, silver).
    int32_t AddStandardImages();
    void RebuildVariant(int32_t index);
    void RebuildVariants();
    // Brings bitmap and mask to the cell size (a stretched copy unless
    // owned) and makes the mask when masks are kept. On return the flags
    // tell which bitmaps the set owns. True when a bitmap results.
    bool FitBitmaps(wBitmap*& bitmap, bool& ownBitmap, wBitmap*& mask, bool& ownMask,
                    RGBColour transparent);

    // New cell-size bitmaps that the caller deletes; null for a cell size
    // that is not positive.
    wBitmap* MakeTextColouredImage(int32_t index);
    wBitmap* MakeEmbossedImage(int32_t index);
    wBitmap* MakeImageOnColour(int32_t index, RGBColour colour);

    // The list a state draws from, and the bitmaps the set keeps (null
    // outside the set or where a flag keeps none).
    wBitmap* GetImage(int32_t index, int32_t state);
    wBitmap* GetMask(int32_t index);

    // Draws the image at the point. Without masks the picture is copied
    // as it is. With them only the pixels inside the mask change: tinted
    // toward the tint colour (no colour: -1) by percent, and with colours
    // replaced by the pairs (from, to) of the list, ended by from -1; a
    // later pair sees what an earlier one replaced. Without direct the
    // drawing goes through a work bitmap. Returns 0.
    int32_t Draw(Display* surface, int32_t index, const IntPoint& point, int32_t state,
                 RGBColour tint, double percent, const RGBColour* replacements, bool direct);

private:
    // Appends the variants of the last image; keeps the lists aligned.
    void AppendVariants(int32_t index);
    void DeleteWorkBitmap();

    wBitmap* m_work;
    SIZE m_cell;
    int32_t m_flags;
    wBitmapList m_images;
    wBitmapList m_masks;
    wBitmapList m_textColoured;
    wBitmapList m_embossed;
};

#endif
