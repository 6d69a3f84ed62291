// ImageList: a common-controls image list with its cell size and creation
// flags; ImageListRegistry keeps one list per cell size for the program.
#ifndef VOK_GUI_IMAGELIST_H
#define VOK_GUI_IMAGELIST_H

#include <windows.h>
#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"

class wIcon;
struct _IMAGELIST;

class ImageList
{
public:
    // ImageList_Create with the cell size and ILC_ flags, then count blank
    // placeholder images. The object owns the handle.
    ImageList(SIZE cell, uint32_t flags, int32_t count, int32_t grow);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    _IMAGELIST* Handle() const { return m_handle; }
    SIZE CellSize() const { return m_cell; }
    uint32_t Flags() const { return m_flags; }
    // The list was made with masks (ILC_MASK).
    bool HasMask() const { return (m_flags & 1) != 0; }
    int32_t GetCount() const;

    // Adds the bitmap, brought to the cell size; with masks and no mask
    // given, one is made from the transparent colour (-1: white). With own
    // the list deletes the bitmaps. The new index, or -1.
    int32_t AddImage(HBITMAP bitmap, HBITMAP mask, bool own, int32_t transparent);
    // The image as a new icon that the caller deletes; null for a bad index.
    wIcon* GetIcon(int32_t index) const;
    void Destroy();

private:
    HBITMAP FitToCell(HBITMAP bitmap, bool& deleteAfter) const;

    _IMAGELIST* m_handle;
    SIZE m_cell;
    uint32_t m_flags;
};

// One entry of the registry: a list of one cell size.
class SizedImageList
{
public:
    SizedImageList(SIZE cell, uint32_t flags, int32_t transparent);
    ~SizedImageList();
    SizedImageList(const SizedImageList&) = delete;
    SizedImageList& operator=(const SizedImageList&) = delete;

    ImageList* GetImageList() { return m_list; }
    SIZE GetCellSize() const { return m_list->CellSize(); }
    // Adds a bitmap strip of cells (or only its first cell when the entry
    // has a transparent colour); deletes the bitmap. The entry's position
    // of the bitmap, or -1.
    int32_t AddBitmap(HBITMAP bitmap);

private:
    DynArray<int32_t> m_numbers;
    ImageList* m_list;
    int32_t m_transparent;
};

// The program's image lists, at most one per cell size; owns them.
class ImageListRegistry
{
public:
    ImageListRegistry() : m_entries(true) {}
    ImageListRegistry(const ImageListRegistry&) = delete;
    ImageListRegistry& operator=(const ImageListRegistry&) = delete;

    SizedImageList* Find(SIZE cell);
    ImageList* GetImageList(SIZE cell);
    // Adds a bitmap strip to the list of the cell size, made when missing
    // (ILC_MASK is added to the flags); deletes the bitmap. -1 on failure.
    int32_t AddImage(HBITMAP bitmap, SIZE cell, uint32_t flags, int32_t transparent);
    bool Remove(int32_t index, SIZE cell);
    int32_t Count() const { return m_entries.Count(); }

private:
    DynPtrArray<SizedImageList> m_entries;
};

#endif
