// Software image sets: cells in stored bitmap lists, drawn through masks.

#include "gui/draw/BitmapImageSet.h"

#include "app/ResourceTexts.h"
#include "core/DynArray.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/Display.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wIcon.h"
#include "gui/resources/VokResources.h"

namespace {

// Ends the lists of replacement pairs given to Draw and stands for "no colour given" as tint or
// transparent colour. Its top byte is set, so ImageSetIsColour rejects it.
const uint32_t kNoColour = 0xFFFFFFFFu;

RGBColour ImageSetSilver()
{
    return RGBColour(192, 192, 192);
}

RGBColour ImageSetWhite()
{
    return RGBColour(255, 255, 255);
}

RGBColour ImageSetSysColour(int32_t index)
{
    return RGBColour(uint32_t(GetSysColor(index)));
}

// -1 and the other words with a set top byte name no colour.
bool ImageSetIsColour(RGBColour colour)
{
    return (colour.Word() & 0xFF000000u) == 0;
}

bool ImageSetCellOk(SIZE cell)
{
    return cell.cx > 0 && cell.cy > 0;
}

// Brings one bitmap to the cell size: stretched in place when owned, else
// replaced by a stretched copy that is then owned.
void ImageSetFitOne(wBitmap*& bitmap, bool& owned, SIZE cell)
{
    if (!bitmap || !bitmap->GetHandle())
        return;
    SIZE size = bitmap->GetSize();
    if (size.cx == cell.cx && size.cy == cell.cy)
        return;
    if (owned) {
        bitmap->Scale(cell);
        return;
    }
    // A borrowed bitmap must not be changed, so the copy takes its place in the caller's variable.
    // If the copy fails, the bitmap keeps its old size.
    wBitmap* copy = bitmap->Copy(&cell);
    if (copy) {
        bitmap = copy;
        owned = true;
    }
}

bool ImageSetIsBlack(RGBColour colour)
{
    return (colour.Word() & 0xFFFFFFu) == 0;
}

void ImageSetFill(Display& surface, SIZE size, RGBColour colour)
{
    wBrush brush(colour);
    surface.FillRect(IntRect(0, 0, size.cx, size.cy), &brush);
}

} // namespace

BitmapImageSet::BitmapImageSet(SIZE cell, int32_t flags)
    : m_work(nullptr), m_cell(cell), m_flags(flags), m_images(true), m_masks(true),
      m_textColoured(true), m_embossed(true)
{
}

BitmapImageSet::~BitmapImageSet()
{
    Clear();
}

BitmapImageSet* BitmapImageSet::Clone() const
{
    // The work bitmap is not taken along; the clone makes its own at its first buffered Draw.
    BitmapImageSet* set = new BitmapImageSet(m_cell, m_flags);
    set->m_images.Assign(m_images);
    set->m_masks.Assign(m_masks);
    set->m_textColoured.Assign(m_textColoured);
    set->m_embossed.Assign(m_embossed);
    return set;
}

void BitmapImageSet::DeleteWorkBitmap()
{
    delete m_work;
    m_work = nullptr;
}

int32_t BitmapImageSet::Clear()
{
    int32_t count = GetCount();
    DeleteWorkBitmap();
    m_images.Clear();
    m_masks.Clear();
    m_textColoured.Clear();
    m_embossed.Clear();
    return count;
}

void BitmapImageSet::SetCellSize(SIZE cell)
{
    // Pictures already held have the old cell size, so the set is emptied before the new size
    // applies.
    Clear();
    m_cell = cell;
}

// The pointers and ownership flags are changed in place. Afterwards the flags tell the caller
// which bitmaps it has to delete, including copies and masks made here.
bool BitmapImageSet::FitBitmaps(wBitmap*& bitmap, bool& ownBitmap, wBitmap*& mask, bool& ownMask,
                                RGBColour transparent)
{
    if (!bitmap)
        return false;
    ImageSetFitOne(bitmap, ownBitmap, m_cell);
    ImageSetFitOne(mask, ownMask, m_cell);
    // The mask is made after the picture was fitted, so it already has the cell size. Without a
    // transparent colour, white counts as transparent.
    if (HasMasks() && !mask && bitmap->GetHandle()) {
        mask = bitmap->CreateMask(transparent.Word() == kNoColour ? ImageSetWhite() : transparent);
        ownMask = mask != nullptr;
    }
    return bitmap->GetHandle() != nullptr;
}

// Returns the new index, or -1 on failure. With own set, the bitmaps are used up even when the
// call fails; without it, the caller's bitmaps are not deleted here.
int32_t BitmapImageSet::Add(wBitmap* bitmap, wBitmap* mask, bool own, RGBColour transparent)
{
    if (!bitmap) {
        if (own)
            delete mask;
        return -1;
    }
    bool ownBitmap = own;
    bool ownMask = own && mask;
    wBitmap* givenMask = mask;
    bool fitted = FitBitmaps(bitmap, ownBitmap, mask, ownMask, transparent);
    // A mask made or stretched here replaced the caller's.
    if (own && givenMask && givenMask != mask)
        delete givenMask;
    bool masked = HasMasks() && mask && mask->GetHandle();
    // A set with masks refuses a picture that has no usable one. Only what the flags mark as owned
    // is deleted.
    if (!fitted || (HasMasks() && !masked)) {
        if (ownBitmap)
            delete bitmap;
        if (ownMask)
            delete mask;
        return -1;
    }
    // All lists in use run in parallel: one index names the picture, its mask and its variants.
    // Each list must therefore grow by one at the same place.
    int32_t index = GetCount();
    if (m_images.Add(bitmap, ownBitmap, -1) != index) {
        if (ownMask)
            delete mask;
        return -1;
    }
    if (HasMasks()) {
        if (m_masks.Add(mask, ownMask, -1) != index) {
            // The picture is taken out again so that the lists stay the same length.
            m_images.Remove(index);
            return -1;
        }
    } else if (ownMask) {
        delete mask;
    }
    AppendVariants(index);
    return GetCount() - 1;
}

void BitmapImageSet::AppendVariants(int32_t index)
{
    wBitmapList* lists[2] = { HasTextColoured() ? &m_textColoured : nullptr,
                              HasEmbossed() ? &m_embossed : nullptr };
    for (int32_t i = 0; i < 2; ++i) {
        if (!lists[i])
            continue;
        wBitmap* variant = i == 0 ? MakeTextColouredImage(index) : MakeEmbossedImage(index);
        // A variant that could not be made is stood in for by the picture.
        if (lists[i]->Add(variant, true, -1) < 0)
            lists[i]->Add(m_images.GetBitmap(index), false, -1);
    }
}

int32_t BitmapImageSet::AddIcon(wIcon* icon, bool own)
{
    // A negative index makes ReplaceIcon append, by way of Replace and Add.
    return ReplaceIcon(-1, icon, own);
}

int32_t BitmapImageSet::ReplaceIcon(int32_t index, wIcon* icon, bool own)
{
    // Failure is reported as the called method would do it: -1 when appending, 0 when replacing.
    int32_t result = index < 0 ? -1 : 0;
    ICONINFO info = {};
    // GetIconInfo creates new bitmaps that the caller must free. A monochrome icon has no colour
    // bitmap and so is not taken in.
    if (icon && icon->Handle() && GetIconInfo(icon->Handle(), &info)) {
        wBitmap* colour = info.hbmColor ? new wBitmap(info.hbmColor, true) : nullptr;
        wBitmap* mask = info.hbmMask ? new wBitmap(info.hbmMask, true) : nullptr;
        if (colour && mask)
            result = Replace(index, colour, mask, false, ImageSetSilver());
        delete colour;
        delete mask;
    }
    if (own)
        delete icon;
    return result;
}

int32_t BitmapImageSet::Replace(int32_t index, wBitmap* bitmap, wBitmap* mask, bool own,
                                RGBColour transparent)
{
    // Here the result is the new index or -1; for an existing index it is 1 or 0.
    if (index < 0)
        return Add(bitmap, mask, own, transparent);
    bool ownBitmap = own && bitmap;
    bool ownMask = own && mask;
    wBitmap* givenMask = mask;
    // A null bitmap or an index past the end skips the fitting, and the owned bitmaps are then
    // deleted below.
    bool fitted = bitmap && index < GetCount() && FitBitmaps(bitmap, ownBitmap, mask, ownMask,
                                                              transparent);
    if (own && givenMask && givenMask != mask)
        delete givenMask;
    bool masked = !HasMasks() || (mask && mask->GetHandle());
    if (!fitted || !masked) {
        if (ownBitmap)
            delete bitmap;
        if (ownMask)
            delete mask;
        return 0;
    }
    // The mask goes first: a picture without its mask would draw wrongly.
    if (HasMasks()) {
        if (!m_masks.Replace(index, mask, ownMask)) {
            if (ownBitmap)
                delete bitmap;
            return 0;
        }
    } else if (ownMask) {
        delete mask;
    }
    if (!m_images.Replace(index, bitmap, ownBitmap))
        return 0;
    // The variants are drawn from the stored picture and mask, so they can be rebuilt only after
    // both were replaced.
    RebuildVariant(index);
    return 1;
}

bool BitmapImageSet::Remove(int32_t index)
{
    // The range is checked once for all lists, which then drop the same index and stay parallel.
    if (index < 0 || index >= GetCount())
        return false;
    m_images.Remove(index);
    if (HasMasks())
        m_masks.Remove(index);
    if (HasTextColoured())
        m_textColoured.Remove(index);
    if (HasEmbossed())
        m_embossed.Remove(index);
    return true;
}

int32_t BitmapImageSet::AddStrip(wBitmap* bitmap, SIZE cell, int32_t first, int32_t end, bool own,
                                 RGBColour transparent)
{
    if (!bitmap)
        return 0;
    int32_t added = 0;
    if (ImageSetCellOk(cell) && first >= 0) {
        // Only whole cells of the top row count: a strip 100 wide with cells of 16 has 6, and the
        // last 4 columns are ignored. A negative or too large end means the last cell.
        int32_t cells = bitmap->GetSize().cx / cell.cx;
        if (end < 0 || end > cells)
            end = cells;
        for (int32_t i = first; i < end; ++i) {
            IntRect rect(i * cell.cx, 0, (i + 1) * cell.cx, cell.cy);
            wBitmap* part = bitmap->Crop(rect);
            // Each part is handed over to Add, which deletes it on failure. A failed cell is left
            // out, so later pictures move up and the result can be less than end - first.
            if (part && Add(part, nullptr, true, transparent) >= 0)
                ++added;
        }
    }
    if (own)
        delete bitmap;
    return added;
}

int32_t BitmapImageSet::AddStandardImages()
{
    ResourceRef resource(IDB_STANDARD_IMAGES, GetGuiResourceModule().CStr());
    SIZE cell = { 16, 16 };
    // The strip is created here and passed as owned, so AddStrip deletes it.
    return AddStrip(new wBitmap(resource, false, false), cell, 0, -1, true, ImageSetSilver());
}

void BitmapImageSet::RebuildVariant(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return;
    if (HasTextColoured())
        m_textColoured.Replace(index, MakeTextColouredImage(index), true);
    if (HasEmbossed())
        m_embossed.Replace(index, MakeEmbossedImage(index), true);
}

void BitmapImageSet::RebuildVariants()
{
    // The variants hold the system colours of the moment they were made. After a colour change
    // they stay as they were until this runs.
    for (int32_t i = 0; i < GetCount(); ++i)
        RebuildVariant(i);
    DeleteWorkBitmap();
}

wBitmap* BitmapImageSet::GetImage(int32_t index, int32_t state)
{
    wBitmapList* list = &m_images;
    // Embossed needs exactly that state, text coloured only its bit. A variant the set does not
    // keep falls back to the plain picture.
    if (state == StateEmbossed && HasEmbossed())
        list = &m_embossed;
    else if ((state & StateTextColoured) && HasTextColoured())
        list = &m_textColoured;
    return list->GetBitmap(index);
}

wBitmap* BitmapImageSet::GetMask(int32_t index)
{
    return HasMasks() ? m_masks.GetBitmap(index) : nullptr;
}

wBitmap* BitmapImageSet::MakeTextColouredImage(int32_t index)
{
    if (!ImageSetCellOk(m_cell))
        return nullptr;
    // Pairs of old and new colour, closed by kNoColour: black becomes the button text colour.
    const RGBColour replacements[4] = { RGBColour(0, 0, 0), ImageSetSysColour(COLOR_BTNTEXT),
                                        RGBColour(kNoColour), RGBColour(kNoColour) };
    Display screen;
    screen.BeginPaint();
    wBitmap* image = new wBitmap(m_cell, &screen);
    {
        BitmapDisplay target(image, &screen);
        ImageSetFill(target, m_cell, ImageSetWhite());
        // StateNormal makes Draw read the plain picture and not the list this image is meant for.
        // Drawing is direct because the target is already off screen.
        Draw(&target, index, IntPoint(0, 0), StateNormal, RGBColour(kNoColour), 0, replacements,
             true);
        // The surface would delete the image it still holds, so the image is taken out before the
        // block ends and then belongs to the caller.
        target.SetBitmap(nullptr);
    }
    screen.EndPaint();
    return image;
}

// The picture's ink (inside the mask, or not white without masks) drawn as
// a highlight silhouette one pixel down and right under a shadow one.
wBitmap* BitmapImageSet::MakeEmbossedImage(int32_t index)
{
    if (!ImageSetCellOk(m_cell))
        return nullptr;
    RGBColour highlight = ImageSetSysColour(COLOR_BTNHIGHLIGHT);
    RGBColour shadow = ImageSetSysColour(COLOR_BTNSHADOW);
    Display screen;
    screen.BeginPaint();
    wBitmap* image = new wBitmap(m_cell, &screen);
    {
        BitmapDisplay target(image, &screen);
        target.SetBkColour(ImageSetWhite());
        ImageSetFill(target, m_cell, ImageSetWhite());
        wBitmap* picture = m_images.GetBitmap(index);
        wBitmap* mask = GetMask(index);
        if (picture && picture->GetHandle()) {
            BitmapDisplay source(picture, &screen);
            BitmapDisplay masks(mask && mask->GetHandle() ? mask : nullptr, &screen);
            bool useMask = masks.GetBitmap() != nullptr;
            // One entry per pixel, row by row, found again as y * width + x: in a cell 16 wide,
            // pixel (3, 2) is entry 35. The loops must keep y outside and x inside for this to
            // hold.
            DynArray<uint8_t> ink;
            for (int32_t y = 0; y < m_cell.cy; ++y) {
                for (int32_t x = 0; x < m_cell.cx; ++x) {
                    IntPoint at(x, y);
                    bool isInk = useMask ? ImageSetIsBlack(masks.GetPixel(at))
                                         : (source.GetPixel(at).Word() & 0xFFFFFFu) != 0xFFFFFFu;
                    ink.InsertAt(isInk ? 1 : 0, -1);
                }
            }
            // The highlight goes first and the shadow over it. Ink at (4, 4) puts highlight on (5,
            // 5) and shadow on (4, 4); if (5, 5) is ink too, its shadow covers the highlight.
            for (int32_t pass = 0; pass < 2; ++pass) {
                int32_t shift = pass == 0 ? 1 : 0;
                for (int32_t y = 0; y < m_cell.cy; ++y) {
                    for (int32_t x = 0; x < m_cell.cx; ++x) {
                        // Ink in the last column or row has no highlight, as the shifted pixel
                        // would lie outside the cell.
                        if (!ink.At(y * m_cell.cx + x) || x + shift >= m_cell.cx
                            || y + shift >= m_cell.cy)
                            continue;
                        IntPoint at(x + shift, y + shift);
                        target.SetPixel(at, pass == 0 ? highlight : shadow);
                    }
                }
            }
            // Picture and mask still belong to their lists and must leave the surfaces before
            // these are destroyed.
            masks.SetBitmap(nullptr);
            source.SetBitmap(nullptr);
        }
        target.SetBitmap(nullptr);
    }
    screen.EndPaint();
    return image;
}

wBitmap* BitmapImageSet::MakeImageOnColour(int32_t index, RGBColour colour)
{
    if (!ImageSetCellOk(m_cell))
        return nullptr;
    Display screen;
    screen.BeginPaint();
    wBitmap* image = new wBitmap(m_cell, &screen);
    {
        BitmapDisplay target(image, &screen);
        ImageSetFill(target, m_cell, colour);
        // Uses the text coloured picture where the set keeps one. The pixels outside the mask keep
        // the fill colour.
        Draw(&target, index, IntPoint(0, 0), StateTextColoured, RGBColour(kNoColour), 0, nullptr,
             true);
        target.SetBitmap(nullptr);
    }
    screen.EndPaint();
    return image;
}

// Draws through the mask, whose black pixels are the inside of the picture. There are three ways:
// a solid tint, a plain masked copy, and pixel by pixel for replacements and partial tints. The
// result is 0 on every path, drawn or not.
int32_t BitmapImageSet::Draw(Display* surface, int32_t index, const IntPoint& point,
                             int32_t state, RGBColour tint, double percent,
                             const RGBColour* replacements, bool direct)
{
    if (!surface || !surface->GetDC())
        return 0;
    wBitmap* picture = GetImage(index, state);
    wBitmap* mask = GetMask(index);
    if (!picture || !picture->GetHandle())
        return 0;
    IntPoint at = point;
    // Without a mask the whole rectangle is copied, and tint and replacements have no effect.
    if (!mask || !mask->GetHandle()) {
        surface->DrawBitmap(at, picture, SRCCOPY, false);
        return 0;
    }
    SIZE cell = picture->GetSize();
    IntRect cellRect(0, 0, cell.cx, cell.cy);
    IntRect placed(point.x, point.y, point.x + cell.cx, point.y + cell.cy);

    Display* target = surface;
    IntPoint origin = point;
    BitmapDisplay* work = nullptr;
    // The background is copied to a work bitmap, the picture drawn on it and the result copied
    // back in one step, so the half-finished stages do not show on the surface. If the work bitmap
    // has no handle, drawing goes straight to the surface.
    if (!direct) {
        // The work bitmap is kept between calls and made anew only when the picture size differs.
        if (m_work) {
            SIZE size = m_work->GetSize();
            if (size.cx != cell.cx || size.cy != cell.cy)
                DeleteWorkBitmap();
        }
        if (!m_work)
            m_work = new wBitmap(cell, surface);
        if (m_work->GetHandle()) {
            work = new BitmapDisplay(m_work, surface);
            surface->CopyTo(work, placed, cellRect, SRCCOPY, 0);
            target = work;
            origin = IntPoint(0, 0);
        }
    }
    HDC targetDc = target->GetDC();
    BitmapDisplay maskSurface(mask, surface);
    BitmapDisplay pictureSurface(picture, surface);
    HDC maskDc = maskSurface.GetDC();
    HDC pictureDc = pictureSurface.GetDC();
    bool tinted = ImageSetIsColour(tint);

    if (tinted && percent == 100.0) {
        // A solid silhouette: clear the inside of the mask, then paint it.
        RGBColour text = target->SetTextColour(RGBColour(0, 0, 0));
        RGBColour back = target->SetBkColour(ImageSetWhite());
        // When a monochrome mask is copied, its black pixels take the target's text colour and its
        // white ones the background colour. Black and white here clear the inside and leave the
        // rest.
        BitBlt(targetDc, origin.x, origin.y, cell.cx, cell.cy, maskDc, 0, 0, SRCAND);
        target->SetTextColour(tint);
        target->SetBkColour(RGBColour(0, 0, 0));
        maskSurface.SetBkColour(tint);
        // The inside is now 0, so OR puts the tint there; outside, OR with black changes nothing.
        BitBlt(targetDc, origin.x, origin.y, cell.cx, cell.cy, maskDc, 0, 0, SRCPAINT);
        target->SetTextColour(text);
        target->SetBkColour(back);
    } else if (!replacements && (!tinted || percent == 0)) {
        // Partial tints go pixel by pixel below: blending a monochrome mask
        // with AlphaBlend tints the whole cell, outside the mask too.
        RGBColour back = target->SetBkColour(ImageSetWhite());
        RGBColour text = target->SetTextColour(RGBColour(0, 0, 0));
        // XOR, AND, XOR: outside the mask the two XORs cancel out, inside only the picture is
        // left. With target 0x5A and picture 0x3C the first step gives 0x66; outside, 0x66 ^ 0x3C
        // is 0x5A again, inside 0 ^ 0x3C is 0x3C.
        BitBlt(targetDc, origin.x, origin.y, cell.cx, cell.cy, pictureDc, 0, 0, SRCINVERT);
        BitBlt(targetDc, origin.x, origin.y, cell.cx, cell.cy, maskDc, 0, 0, SRCAND);
        BitBlt(targetDc, origin.x, origin.y, cell.cx, cell.cy, pictureDc, 0, 0, SRCINVERT);
        // The target can be the caller's own surface, so its colours are put back.
        target->SetTextColour(text);
        target->SetBkColour(back);
    } else {
        for (int32_t x = 0; x < cell.cx; ++x) {
            for (int32_t y = 0; y < cell.cy; ++y) {
                IntPoint inCell(x, y);
                if (!ImageSetIsBlack(maskSurface.GetPixel(inCell)))
                    continue;
                RGBColour colour = pictureSurface.GetPixel(inCell);
                // The search goes on after a match, so a replaced colour can match a later pair:
                // with black to red and then red to blue, black ends up blue.
                for (const RGBColour* pair = replacements; pair && pair[0].Word() != kNoColour;
                     pair += 2) {
                    if (colour == pair[0])
                        colour = pair[1];
                }
                if (tinted && percent > 0) {
                    // Exactly 100 was handled by the solid tint above, so only larger values
                    // arrive here.
                    if (percent >= 100.0)
                        colour = tint;
                    else
                        colour.Blend(tint, percent);
                }
                IntPoint out(origin.x + x, origin.y + y);
                target->SetPixel(out, colour);
            }
        }
    }
    // The copy back must come before the work bitmap is taken out of its surface.
    if (work)
        work->CopyTo(surface, cellRect, placed, SRCCOPY, 0);
    // The surfaces delete what they hold when destroyed, but these two bitmaps belong to the
    // lists.
    maskSurface.SetBitmap(nullptr);
    pictureSurface.SetBitmap(nullptr);
    if (work) {
        // Taken out first for the same reason: m_work has to outlive this surface for the next
        // call.
        work->SetBitmap(nullptr);
        delete work;
    }
    return 0;
}
