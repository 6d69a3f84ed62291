// Image lists: cells fitted to the list's size, masks from a transparent
// colour, icons taken out, and the registry of lists by cell size.

#include "gui/ImageList.h"

#include <commctrl.h>

#include "gui/wIcon.h"

namespace {

// Gives 0 by 0 for a null handle or one that is not a bitmap; the mask and strip code take that as
// nothing to work on.
SIZE ImageListBitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    SIZE size = { 0, 0 };
    if (bitmap && GetObjectW(bitmap, sizeof(info), &info)) {
        size.cx = info.bmWidth;
        size.cy = info.bmHeight;
    }
    return size;
}

// A screen-compatible bitmap of the given size holding the source rectangle
// stretched onto it; null on failure.
HBITMAP ImageListCopyPart(HBITMAP source, int32_t x, int32_t y, int32_t width, int32_t height,
                          SIZE target)
{
    if (target.cx <= 0 || target.cy <= 0)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    HBITMAP result = CreateCompatibleBitmap(screen, target.cx, target.cy);
    if (from && to && result) {
        HGDIOBJ oldFrom = SelectObject(from, source);
        HGDIOBJ oldTo = SelectObject(to, result);
        // COLORONCOLOR drops surplus rows and columns instead of blending them. Blended pixels
        // would no longer match the transparent colour exactly and would be missing from the mask.
        SetStretchBltMode(to, COLORONCOLOR);
        StretchBlt(to, 0, 0, target.cx, target.cy, from, x, y, width, height, SRCCOPY);
        // Both bitmaps must leave their contexts before anyone adds them to an image list or
        // deletes them.
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    if (from)
        DeleteDC(from);
    if (to)
        DeleteDC(to);
    ReleaseDC(nullptr, screen);
    return result;
}

// A monochrome mask: 1 where the bitmap has the transparent colour.
HBITMAP ImageListMakeMask(HBITMAP bitmap, int32_t transparent)
{
    SIZE size = ImageListBitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    COLORREF colour = transparent == -1 ? RGB(255, 255, 255) : COLORREF(transparent);
    HBITMAP mask = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    if (mask && from && to) {
        HGDIOBJ oldFrom = SelectObject(from, bitmap);
        HGDIOBJ oldTo = SelectObject(to, mask);
        // When a colour bitmap is copied to a monochrome one, pixels equal to the source context's
        // background colour become 1 and the others 0. With RGB(255, 0, 255) as the transparent
        // colour, exactly the magenta pixels are masked out.
        SetBkColor(from, colour);
        BitBlt(to, 0, 0, size.cx, size.cy, from, 0, 0, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    if (from)
        DeleteDC(from);
    if (to)
        DeleteDC(to);
    return mask;
}

} // namespace

ImageList::ImageList(SIZE cell, uint32_t flags, int32_t count, int32_t grow)
    : m_handle(nullptr), m_cell(cell), m_flags(flags)
{
    // The list starts empty and grows by the given step. If creation fails the object remains with
    // a null handle, which the other methods test for.
    m_handle = ImageList_Create(cell.cx, cell.cy, flags, 0, grow);
    if (!m_handle)
        return;
    for (int32_t i = 0; i < count; ++i) {
        HDC screen = GetDC(nullptr);
        HBITMAP blank = CreateCompatibleBitmap(screen, cell.cx, cell.cy);
        ReleaseDC(nullptr, screen);
        // The list may thus end up with fewer placeholders than count.
        if (!blank)
            break;
        ImageList_Add(m_handle, blank, nullptr);
        // ImageList_Add copies the pixels, so the bitmap is no longer needed.
        DeleteObject(blank);
    }
}

ImageList::~ImageList()
{
    Destroy();
}

// May be called repeatedly. Afterwards the object stays usable as an empty list: GetCount gives 0
// and AddImage gives -1.
void ImageList::Destroy()
{
    if (m_handle)
        ImageList_Destroy(m_handle);
    m_handle = nullptr;
}

int32_t ImageList::GetCount() const
{
    return m_handle ? ImageList_GetImageCount(m_handle) : 0;
}

// The bitmap itself when it has the cell size, else a stretched copy that
// the caller deletes.
HBITMAP ImageList::FitToCell(HBITMAP bitmap, bool& deleteAfter) const
{
    SIZE size = ImageListBitmapSize(bitmap);
    if (size.cx == m_cell.cx && size.cy == m_cell.cy)
        return bitmap;
    // A 32 by 32 bitmap for a 16 by 16 cell is halved here. On failure the result is null and
    // deleteAfter keeps the caller's value.
    HBITMAP copy = ImageListCopyPart(bitmap, 0, 0, size.cx, size.cy, m_cell);
    if (copy)
        deleteAfter = true;
    return copy;
}

int32_t ImageList::AddImage(HBITMAP bitmap, HBITMAP mask, bool own, int32_t transparent)
{
    if (!bitmap)
        return -1;
    bool deleteImage = false;
    bool deleteMask = false;
    HBITMAP image = FitToCell(bitmap, deleteImage);
    HBITMAP fittedMask = mask ? FitToCell(mask, deleteMask) : nullptr;
    // The mask is made from the fitted image, not from the original bitmap, so that both have the
    // cell size.
    if (image && HasMask() && !fittedMask) {
        fittedMask = ImageListMakeMask(image, transparent);
        deleteMask = fittedMask != nullptr;
    }
    int32_t index = -1;
    if (m_handle && image)
        index = ImageList_Add(m_handle, image, fittedMask);
    if (deleteImage && image)
        DeleteObject(image);
    if (deleteMask && fittedMask)
        DeleteObject(fittedMask);
    // With own the caller's bitmaps are deleted even when adding failed, so the caller must not
    // use them after the call.
    if (own) {
        DeleteObject(bitmap);
        if (mask)
            DeleteObject(mask);
    }
    return index < 0 ? -1 : index;
}

wIcon* ImageList::GetIcon(int32_t index) const
{
    if (!m_handle || index < 0 || index >= GetCount())
        return nullptr;
    HICON icon = ImageList_GetIcon(m_handle, index, ILD_NORMAL);
    return icon ? new wIcon(icon, false) : nullptr;
}

// ILC_MASK is forced on, so every image added through AddBitmap gets a mask made from a colour.
SizedImageList::SizedImageList(SIZE cell, uint32_t flags, int32_t transparent)
    : m_list(new ImageList(cell, flags | ILC_MASK, 0, 1)), m_transparent(transparent)
{
}

SizedImageList::~SizedImageList()
{
    delete m_list;
}

int32_t SizedImageList::AddBitmap(HBITMAP bitmap)
{
    if (!bitmap || !m_list->Handle())
        return -1;
    SIZE cell = m_list->CellSize();
    SIZE size = ImageListBitmapSize(bitmap);
    // Only whole cells count: a strip 70 pixels wide with cells of 16 gives 4 images and the last
    // 6 pixels are ignored. A bitmap narrower than one cell gives none and ends in -1.
    int32_t cells = cell.cx > 0 ? size.cx / cell.cx : 0;
    if (m_transparent != -1 && cells > 1)
        cells = 1;
    int32_t added = 0;
    for (int32_t i = 0; i < cells; ++i) {
        HBITMAP part = ImageListCopyPart(bitmap, i * cell.cx, 0, cell.cx, cell.cy, cell);
        // AddImage owns each part and deletes it whether or not it is added. Without a transparent
        // colour light grey is passed, so AddImage's own default of white does not apply.
        if (part && m_list->AddImage(part, nullptr, true,
                                     m_transparent == -1 ? int32_t(RGB(192, 192, 192))
                                                         : m_transparent) >= 0)
            ++added;
    }
    DeleteObject(bitmap);
    if (added == 0)
        return -1;
    // The result counts bitmaps, not images. After a strip of 4 cells the next bitmap gets
    // position 1, although its first image has index 4 in the list.
    m_numbers.InsertAt(-1, m_numbers.Count());
    return m_numbers.Count() - 1;
}

SizedImageList* ImageListRegistry::Find(SIZE cell)
{
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        SizedImageList* entry = m_entries.At(i);
        SIZE size = entry->GetCellSize();
        if (size.cx == cell.cx && size.cy == cell.cy)
            return entry;
    }
    return nullptr;
}

ImageList* ImageListRegistry::GetImageList(SIZE cell)
{
    SizedImageList* entry = Find(cell);
    return entry ? entry->GetImageList() : nullptr;
}

int32_t ImageListRegistry::AddImage(HBITMAP bitmap, SIZE cell, uint32_t flags, int32_t transparent)
{
    // Flags and transparent colour matter only when the entry is made; for a known cell size the
    // values of the first call stay in force.
    SizedImageList* entry = Find(cell);
    if (!entry) {
        if (cell.cx <= 0 || cell.cy <= 0) {
            if (bitmap)
                DeleteObject(bitmap);
            return -1;
        }
        entry = new SizedImageList(cell, flags, transparent);
        m_entries.InsertAt(entry, m_entries.Count());
    }
    return entry->AddBitmap(bitmap);
}

bool ImageListRegistry::Remove(int32_t index, SIZE cell)
{
    ImageList* list = GetImageList(cell);
    if (!list || !list->Handle())
        return false;
    // The index is that of an image in the list itself, not a position returned by AddImage. Later
    // images move down by one, and -1 removes all images.
    return ImageList_Remove(list->Handle(), index) != FALSE;
}
