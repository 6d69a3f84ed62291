// ImageList: a common-controls image list with its cell size and creation
// flags. Bitmaps of any size are fitted to the cell and given masks; two
// variant lists (embossed, and black in the button-text colour) are built on
// the first draw that needs them; the process-wide drag image is reached
// through it. ImageListRegistry keeps one list per cell size for the program.
#ifndef VOK_GUI_IMAGELIST_H
#define VOK_GUI_IMAGELIST_H

#include <windows.h>
#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/RGBColour.h"

class Display;
class ResourceRef;
class Window;
class wBitmap;
class wIcon;
struct _IMAGELIST;

// Transparent colours are RGBColour words; this one means none was given.
const uint32_t ImageListNoColour = 0xFFFFFFFFu;

class ImageList
{
public:
    // Drawing states: the image itself, black in the button-text colour,
    // embossed (disabled).
    enum : int32_t { StateNormal = 0, StateTextColoured = 1, StateEmbossed = 2 };

    // ImageList_Create with the cell size and ILC_ flags, then count blank
    // placeholder images. The object owns the handle.
    ImageList(SIZE cell, uint32_t flags, int32_t count, int32_t grow);
    // Wraps a list; its cell size is read from it, flags 0.
    ImageList(_IMAGELIST* handle, bool owns);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // A new owned duplicate; null without a handle.
    ImageList* Clone() const;
    void Destroy();
    // Forgets the handle without destroying it.
    void Detach();
    // An empty list of the new cell size with the same flags.
    void SetCellSize(SIZE cell);

    _IMAGELIST* Handle() const { return m_handle; }
    SIZE CellSize() const { return m_cell; }
    uint32_t Flags() const { return m_flags; }
    // The list was made with masks (ILC_MASK).
    bool HasMask() const { return (m_flags & 1) != 0; }
    int32_t GetCount() const;
    // The image's place in the list's bitmap; zero when there is none.
    IntRect GetImageRect(int32_t index) const;

    // Bitmaps are fitted to the cell; with masks and no mask given, one is
    // made from the transparent colour (-1: white). With own the list may
    // change the bitmaps and deletes them. The new index, or -1.
    int32_t AddImage(wBitmap* bitmap, wBitmap* mask, bool own, RGBColour transparent);
    int32_t AddIcon(wIcon* icon, bool own);
    // Cells [first, end) of a strip (end < 0: all); the number added.
    int32_t AddStrip(wBitmap* bitmap, SIZE cell, int32_t first, int32_t end, bool own,
                     RGBColour transparent);
    // The framework's standard strip (bitmap 1010, silver transparent).
    int32_t AddStandardImages();
    bool Replace(int32_t index, wBitmap* bitmap, wBitmap* mask, bool own, RGBColour transparent);
    // A negative index appends.
    int32_t ReplaceIcon(int32_t index, wIcon* icon, bool own);
    // -1 removes all; 0 for an index outside the list.
    int32_t Remove(int32_t index);
    void RemoveAll();
    // Brings bitmap and mask to the cell size (a stretched copy unless
    // owned) and makes the mask when masks are wanted. On return the flags
    // tell which of the bitmaps to delete. True when a bitmap results.
    bool FitBitmaps(wBitmap*& bitmap, bool& deleteBitmap, wBitmap*& mask, bool& deleteMask,
                    RGBColour transparent);

    // The image as a new icon that the caller deletes; null for a bad index.
    wIcon* GetIcon(int32_t index) const;

    // ImageList_DrawEx from the list the state selects; 0 without a handle
    // or a DC.
    int32_t Draw(Display* surface, int32_t index, int32_t x, int32_t y, RGBColour background,
                 RGBColour foreground, uint32_t style, int32_t state);
    int32_t DrawAt(Display* surface, int32_t index, const IntPoint& point, bool blend,
                   int32_t state);
    // A new cell-size bitmap filled with the colour with the image on it.
    wBitmap* MakeImageBitmap(int32_t index, RGBColour colour) const;
    // Monochrome: 1 where the image drawn on white is white.
    wBitmap* MakeImageMask(int32_t index) const;

    // Brings the variants of the image up to date, making the variant lists
    // on first need.
    void PrepareVariants(int32_t index);
    void ClearVariants();
    bool IsPrepared(int32_t index) { return m_marks.At(index) == 1; }
    _IMAGELIST* EmbossedHandle() const { return m_embossed; }
    _IMAGELIST* TextColouredHandle() const { return m_textColoured; }
    wBitmap* MakeTextColouredImage(int32_t index) const;
    wBitmap* MakeEmbossedImage(int32_t index) const;

    // The process-wide drag image.
    int32_t BeginDrag(int32_t index, Window* window, const IntPoint& point,
                      const IntPoint& hotSpot);
    static int32_t DragMove(const IntPoint& point);
    static int32_t ShowDragImage();
    static int32_t HideDragImage();
    static int32_t EndDrag(Window* window);

private:
    void AppendPlaceholders(_IMAGELIST* list, int32_t count) const;

    int32_t m_owns;
    _IMAGELIST* m_handle;
    _IMAGELIST* m_embossed;
    _IMAGELIST* m_textColoured;
    DynArray<int32_t> m_marks;
    SIZE m_cell;
    uint32_t m_flags;
};

// Sets every pixel of the target whose source pixel (shifted by offset) is
// not the compare colour to the colour.
void PaintWhereDifferent(Display* target, RGBColour colour, const IntPoint& offset,
                         Display* source, RGBColour compare);

// One entry of the registry: a list of one cell size and the resource
// numbers (-1 for plain bitmaps) added to it.
class SizedImageList
{
public:
    // ILC_MASK is added to the flags.
    SizedImageList(SIZE cell, uint32_t flags, RGBColour transparent);
    ~SizedImageList();
    SizedImageList(const SizedImageList&) = delete;
    SizedImageList& operator=(const SizedImageList&) = delete;

    ImageList* GetImageList() { return m_list; }
    SIZE GetCellSize() const { return m_list->CellSize(); }
    // The resource's position in the entry, adding its images once: every
    // cell with silver transparent, or only the first cell with the entry's
    // transparent colour.
    int32_t AddResource(const ResourceRef& resource);
    // The same for a bitmap, which is deleted; -1 without one.
    int32_t AddBitmap(wBitmap* bitmap);

private:
    DynArray<int32_t> m_numbers;
    ImageList* m_list;
    RGBColour m_transparent;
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
    // Both make the size's entry when missing; -1 when none can be made.
    int32_t AddResourceImage(const ResourceRef& resource, SIZE cell, uint32_t flags,
                             RGBColour transparent);
    int32_t AddImage(wBitmap* bitmap, SIZE cell, uint32_t flags, RGBColour transparent);
    bool Remove(int32_t index, SIZE cell);
    // Blue background, no foreground; 0 without a list of that size.
    int32_t Draw(Display* surface, SIZE cell, int32_t index, int32_t x, int32_t y,
                 uint32_t style);
    int32_t Count() const { return m_entries.Count(); }

private:
    SizedImageList* FindOrMake(SIZE cell, uint32_t flags, RGBColour transparent);

    DynPtrArray<SizedImageList> m_entries;
};

#endif
