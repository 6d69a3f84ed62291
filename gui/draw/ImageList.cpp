// Image lists: cells fitted to the list's size, masks from a transparent
// colour, the embossed and text-coloured variants, drag images, and the
// registry of lists by cell size.

#include "gui/draw/ImageList.h"

#include <commctrl.h>

#include "app/ResourceTexts.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/Display.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wIcon.h"
#include "gui/resources/VokResources.h"
#include "gui/window/Window.h"

namespace {

// Keeps pictures of one cell size in a Windows image list and draws them plain, embossed or in the
// button text colour. Bitmaps pass through FitBitmaps, which sizes them and supplies a missing
// mask, before they enter the list. The two variant lists are built only when Draw meets a state
// other than normal; m_marks records which of their images are up to date, so every change to the
// main list must be carried over to the variants and the marks. SizedImageList and
// ImageListRegistry sit on top, sharing one list between callers that ask for the same cell size.
RGBColour ImageListSilver()
{
    return RGBColour(192, 192, 192);
}

// ImageListNoColour is the value for "no transparent colour given", so callers must test for it
// before using the colour as a real one.
bool ImageListHasColour(RGBColour colour)
{
    return colour.Word() != ImageListNoColour;
}

RGBColour ImageListSysColour(int32_t index)
{
    return RGBColour(uint32_t(GetSysColor(index)));
}

bool ImageListSameSize(SIZE a, SIZE b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

void ImageListFill(Display& surface, SIZE size, RGBColour colour)
{
    wBrush brush(colour);
    surface.FillRect(IntRect(0, 0, size.cx, size.cy), &brush);
}

// Brings one bitmap to the cell size under the fitting rule.
void ImageListFitOne(wBitmap*& bitmap, bool& deleteAfter, SIZE cell)
{
    // A missing bitmap or one of the right size passes through with its delete flag untouched.
    if (!bitmap || ImageListSameSize(bitmap->GetSize(), cell))
        return;
    // A bitmap that is to be deleted anyway can be scaled in place; the pointer stays the same, so
    // ownership does not change.
    if (deleteAfter) {
        bitmap->Scale(cell);
        return;
    }
    // The caller keeps this bitmap, so it must not be altered: a copy at cell size takes its place
    // and is flagged for deletion. If copying fails the pointer becomes null and the flag stays
    // false.
    bitmap = bitmap->Copy(&cell);
    deleteAfter = bitmap != nullptr;
}

} // namespace

// ---- ImageList -----------------------------------------------------------------

ImageList::ImageList(SIZE cell, uint32_t flags, int32_t count, int32_t grow)
    : m_owns(1), m_handle(nullptr), m_embossed(nullptr), m_textColoured(nullptr), m_cell(cell),
      m_flags(flags)
{
    m_handle = ImageList_Create(cell.cx, cell.cy, flags, 0, grow);
    if (!m_handle)
        return;
    // AppendPlaceholders reads m_cell, which the initialiser list has already set.
    AppendPlaceholders(m_handle, count);
    // The marks are counted from the list itself, not from the asked count, because the
    // placeholders may stop short when a bitmap cannot be made.
    m_marks.AppendCopies(GetCount(), 0);
}

// Wraps an existing handle and reads the cell size from it; with a null handle the size is 0 by 0
// and the list stays empty. When owns is false, the handle outlives this object.
ImageList::ImageList(_IMAGELIST* handle, bool owns)
    : m_owns(owns ? 1 : 0), m_handle(handle), m_embossed(nullptr), m_textColoured(nullptr),
      m_flags(0)
{
    int width = 0;
    int height = 0;
    if (handle)
        ImageList_GetIconSize(handle, &width, &height);
    m_cell.cx = width;
    m_cell.cy = height;
    m_marks.AppendCopies(GetCount(), 0);
}

ImageList::~ImageList()
{
    Destroy();
}

// Duplicates the pictures into a list that owns its handle. The variants are not copied; the clone
// builds its own when it first needs them.
ImageList* ImageList::Clone() const
{
    if (!m_handle)
        return nullptr;
    HIMAGELIST copy = ImageList_Duplicate(m_handle);
    if (!copy)
        return nullptr;
    ImageList* list = new ImageList(copy, true);
    // The constructor used above sets the flags to 0, so they have to be carried over here for a
    // later SetCellSize to create the same kind of list.
    list->m_cell = m_cell;
    list->m_flags = m_flags;
    return list;
}

void ImageList::Destroy()
{
    if (m_handle && m_owns)
        ImageList_Destroy(m_handle);
    // Cleared before ClearVariants, which would otherwise ask the destroyed list for its image
    // count.
    m_handle = nullptr;
    ClearVariants();
}

// Lets go of the handle without destroying it, even when it is owned; from here on the handle is
// the caller's concern.
void ImageList::Detach()
{
    m_handle = nullptr;
    ClearVariants();
}

// Starts an empty list of the new size: the pictures are dropped, not rescaled. A handle that was
// not owned is left alive for its owner.
void ImageList::SetCellSize(SIZE cell)
{
    if (m_handle && m_owns)
        ImageList_Destroy(m_handle);
    m_cell = cell;
    m_handle = ImageList_Create(cell.cx, cell.cy, m_flags, 0, 1);
    // The handle is now one created here, so it must be destroyed here even if the former one was
    // borrowed.
    m_owns = 1;
    ClearVariants();
}

int32_t ImageList::GetCount() const
{
    return m_handle ? ImageList_GetImageCount(m_handle) : 0;
}

// The rectangle lies within the image list's own inner bitmap, not on any surface. A bad index or
// a missing list gives an empty rectangle.
IntRect ImageList::GetImageRect(int32_t index) const
{
    IMAGEINFO info = {};
    if (!m_handle || !ImageList_GetImageInfo(m_handle, index, &info))
        return IntRect();
    return IntRect(info.rcImage.left, info.rcImage.top, info.rcImage.right, info.rcImage.bottom);
}

// Appends count blank cells so that later code can replace images by index. The pixels are not
// initialised, so a cell has no meaningful picture until it is replaced.
void ImageList::AppendPlaceholders(_IMAGELIST* list, int32_t count) const
{
    if (count <= 0 || m_cell.cx <= 0 || m_cell.cy <= 0)
        return;
    // The screen's DC gives the blanks the screen's colour format; a fresh memory DC would yield
    // monochrome bitmaps.
    HDC screen = GetDC(nullptr);
    for (int32_t i = 0; i < count; ++i) {
        HBITMAP blank = CreateCompatibleBitmap(screen, m_cell.cx, m_cell.cy);
        if (!blank)
            break;
        ImageList_Add(list, blank, nullptr);
        // ImageList_Add copies the pixels, so the bitmap can go at once.
        DeleteObject(blank);
    }
    ReleaseDC(nullptr, screen);
}

bool ImageList::FitBitmaps(wBitmap*& bitmap, bool& deleteBitmap, wBitmap*& mask,
                           bool& deleteMask, RGBColour transparent)
{
    // Nothing has been touched yet, so the caller's flags still say correctly what to delete.
    if (!bitmap)
        return false;
    ImageListFitOne(bitmap, deleteBitmap, m_cell);
    ImageListFitOne(mask, deleteMask, m_cell);
    // Made after fitting, so the mask matches the cell size. Without a transparent colour, white
    // counts as the background.
    if (HasMask() && !mask && bitmap) {
        mask = bitmap->CreateMask(ImageListHasColour(transparent) ? transparent
                                                                  : RGBColour(255, 255, 255));
        deleteMask = mask != nullptr;
    }
    return bitmap && bitmap->GetHandle();
}

int32_t ImageList::AddImage(wBitmap* bitmap, wBitmap* mask, bool own, RGBColour transparent)
{
    // With own set, the mask is given over too and has to be deleted even though there is no
    // picture to add.
    if (!bitmap) {
        if (own)
            delete mask;
        return -1;
    }
    bool deleteBitmap = own;
    bool deleteMask = own;
    wBitmap* image = bitmap;
    wBitmap* imageMask = mask;
    int32_t index = -1;
    // From here image and imageMask may point to other objects than the parameters, and the two
    // flags say whether to delete them.
    if (FitBitmaps(image, deleteBitmap, imageMask, deleteMask, transparent) && m_handle) {
        HBITMAP maskHandle = imageMask ? imageMask->GetHandle() : nullptr;
        index = ImageList_Add(m_handle, image->GetHandle(), maskHandle);
        if (index >= 0) {
            // The variants receive the plain picture only to keep their indexes in step with the
            // main list. The mark of 0 added below makes PrepareVariants replace it before it is
            // drawn.
            if (m_textColoured)
                ImageList_Add(m_textColoured, image->GetHandle(), maskHandle);
            if (m_embossed)
                ImageList_Add(m_embossed, image->GetHandle(), maskHandle);
            m_marks.InsertAt(0, -1);
        }
    }
    // A stretched copy replaced the caller's bitmap: delete what the rule
    // says, and the caller's own bitmaps when they were given over.
    if (deleteBitmap)
        delete image;
    if (own && image != bitmap)
        delete bitmap;
    if (deleteMask)
        delete imageMask;
    if (own && mask && imageMask != mask)
        delete mask;
    return index < 0 ? -1 : index;
}

int32_t ImageList::AddIcon(wIcon* icon, bool own)
{
    int32_t index = -1;
    if (icon && m_handle) {
        // Index -1 makes ImageList_ReplaceIcon append. It copies the icon's picture, so the icon
        // may be deleted afterwards.
        index = ImageList_ReplaceIcon(m_handle, -1, icon->Handle());
        if (index >= 0) {
            if (m_textColoured)
                ImageList_ReplaceIcon(m_textColoured, -1, icon->Handle());
            if (m_embossed)
                ImageList_ReplaceIcon(m_embossed, -1, icon->Handle());
            m_marks.InsertAt(0, -1);
        }
    }
    if (own)
        delete icon;
    return index;
}

int32_t ImageList::AddStrip(wBitmap* bitmap, SIZE cell, int32_t first, int32_t end, bool own,
                            RGBColour transparent)
{
    if (!bitmap)
        return 0;
    int32_t added = 0;
    if (cell.cx > 0 && cell.cy > 0 && first >= 0) {
        if (end < 0)
            end = bitmap->GetSize().cx / cell.cx - first;
        for (int32_t i = first; i < end; ++i) {
            // Cells are taken from the top row only: with 16 by 16 cells, i = 2 gives the
            // rectangle from x 32 to 48 and y 0 to 16.
            IntRect rect(i * cell.cx, 0, (i + 1) * cell.cx, cell.cy);
            wBitmap* part = bitmap->Crop(rect);
            // The cropped part is given over, so AddImage deletes it whether or not it could be
            // added. A failed cell is skipped and not counted.
            if (part && AddImage(part, nullptr, true, transparent) >= 0)
                ++added;
        }
    }
    if (own)
        delete bitmap;
    return added;
}

int32_t ImageList::AddStandardImages()
{
    ResourceRef resource(IDB_STANDARD_IMAGES, GetGuiResourceModule().CStr());
    SIZE cell = { 16, 16 };
    // Starting at 0 with an end of -1 takes every whole cell across the width; a strip 100 pixels
    // wide would give 100 / 16 = 6 cells and ignore the last 4 pixels.
    return AddStrip(new wBitmap(resource, false, false), cell, 0, -1, true, ImageListSilver());
}

bool ImageList::Replace(int32_t index, wBitmap* bitmap, wBitmap* mask, bool own,
                        RGBColour transparent)
{
    bool deleteBitmap = own;
    bool deleteMask = own;
    wBitmap* image = bitmap;
    wBitmap* imageMask = mask;
    bool replaced = false;
    // GetCount is 0 without a handle, so this range check also guards the ImageList_Replace call.
    // When it fails, bitmaps given over are still deleted below.
    if (index >= 0 && index < GetCount()
        && FitBitmaps(image, deleteBitmap, imageMask, deleteMask, transparent)) {
        replaced = ImageList_Replace(m_handle, index, image->GetHandle(),
                                     imageMask ? imageMask->GetHandle() : nullptr) != FALSE;
        // The variants still show the former picture; mark 0 has them remade the next time one is
        // drawn.
        if (replaced)
            m_marks.At(index) = 0;
    }
    if (deleteBitmap)
        delete image;
    if (own && image != bitmap)
        delete bitmap;
    if (deleteMask)
        delete imageMask;
    if (own && mask && imageMask != mask)
        delete mask;
    return replaced;
}

int32_t ImageList::ReplaceIcon(int32_t index, wIcon* icon, bool own)
{
    // A negative index means append, as with ImageList_ReplaceIcon itself, but AddIcon also
    // extends the variants and marks.
    if (index < 0)
        return AddIcon(icon, own);
    int32_t result = -1;
    if (icon && m_handle && index < GetCount()) {
        result = ImageList_ReplaceIcon(m_handle, index, icon->Handle());
        if (result >= 0)
            m_marks.At(index) = 0;
    }
    if (own)
        delete icon;
    return result;
}

int32_t ImageList::Remove(int32_t index)
{
    if (!m_handle)
        return 0;
    // Index -1 empties the list. The variants are destroyed rather than emptied, and come back
    // when next needed.
    if (index == -1) {
        int32_t result = ImageList_Remove(m_handle, -1);
        ClearVariants();
        return result;
    }
    if (index < 0 || index >= GetCount())
        return 0;
    int32_t result = ImageList_Remove(m_handle, index);
    // Removal moves the later images down by one, so the variants and marks must lose the same
    // entry: after removing 2, the former image 3 is number 2 everywhere.
    if (result) {
        if (m_textColoured)
            ImageList_Remove(m_textColoured, index);
        if (m_embossed)
            ImageList_Remove(m_embossed, index);
        if (index < m_marks.Count())
            m_marks.RemoveAt(index);
    }
    return result;
}

void ImageList::RemoveAll()
{
    Remove(-1);
}

// Drops both variants and sets the marks afresh, one 0 per image in the current list. Variants
// hold the system colours of the time they were made, so this is also what makes them pick up
// changed ones.
void ImageList::ClearVariants()
{
    if (m_embossed)
        ImageList_Destroy(m_embossed);
    if (m_textColoured)
        ImageList_Destroy(m_textColoured);
    m_embossed = nullptr;
    m_textColoured = nullptr;
    m_marks.RemoveAll();
    // Callers set m_handle to its new value first; when it is null the marks stay empty.
    if (m_handle)
        m_marks.AppendCopies(GetCount(), 0);
}

wIcon* ImageList::GetIcon(int32_t index) const
{
    if (!m_handle || index < 0 || index >= GetCount())
        return nullptr;
    // ImageList_GetIcon creates a new icon, so the result does not depend on the list's lifetime.
    // The caller receives the new wIcon.
    HICON icon = ImageList_GetIcon(m_handle, index, ILD_NORMAL);
    return icon ? new wIcon(icon, true) : nullptr;
}

// ---- drawing ---------------------------------------------------------------------

int32_t ImageList::Draw(Display* surface, int32_t index, int32_t x, int32_t y,
                        RGBColour background, RGBColour foreground, uint32_t style, int32_t state)
{
    if (!m_handle || !surface || !surface->GetDC())
        return 0;
    HIMAGELIST list = m_handle;
    // The embossed state falls back to the text-coloured list, and either state falls back to the
    // plain one, when the wanted variant does not exist. That is the normal case for text
    // colouring while the button text is black.
    if (state != StateNormal) {
        PrepareVariants(index);
        if (state == StateEmbossed && m_embossed)
            list = m_embossed;
        else if (m_textColoured)
            list = m_textColoured;
    }
    return ImageList_DrawEx(list, index, surface->GetDC(), x, y, 0, 0, background.Word(),
                            foreground.Word(), style);
}

int32_t ImageList::DrawAt(Display* surface, int32_t index, const IntPoint& point, bool blend,
                          int32_t state)
{
    // CLR_NONE as background leaves the surface visible around the picture. When blending,
    // CLR_DEFAULT mixes the picture half and half with the system highlight colour.
    return Draw(surface, index, point.x, point.y, RGBColour(CLR_NONE),
                RGBColour(blend ? CLR_DEFAULT : CLR_NONE), blend ? ILD_BLEND50 : ILD_NORMAL,
                state);
}

wBitmap* ImageList::MakeImageBitmap(int32_t index, RGBColour colour) const
{
    if (m_cell.cx <= 0 || m_cell.cy <= 0)
        return nullptr;
    Display screen;
    screen.BeginPaint();
    wBitmap* bitmap = new wBitmap(m_cell, &screen);
    {
        // The inner block ends the memory surface before EndPaint is called on the screen it was
        // built from.
        BitmapDisplay surface(bitmap, &screen);
        ImageListFill(surface, m_cell, colour);
        // Masked-out pixels keep the fill colour. Without a handle the result is a plainly filled
        // bitmap, not null.
        if (m_handle && surface.GetDC())
            ImageList_DrawEx(m_handle, index, surface.GetDC(), 0, 0, 0, 0, CLR_NONE, CLR_NONE,
                             ILD_NORMAL);
        // The bitmap is returned to the caller, so it is taken out of the surface before the
        // surface goes.
        surface.SetBitmap(nullptr);
    }
    screen.EndPaint();
    return bitmap;
}

wBitmap* ImageList::MakeImageMask(int32_t index) const
{
    wBitmap* image = MakeImageBitmap(index, RGBColour(255, 255, 255));
    if (!image)
        return nullptr;
    // The picture was drawn on white, so its own white pixels count as background as well.
    wBitmap* mask = image->CreateMask(RGBColour(255, 255, 255));
    delete image;
    return mask;
}

// Paints colour on the target for each source pixel that differs from compare, shifted by offset;
// the other target pixels stay as they are.
void PaintWhereDifferent(Display* target, RGBColour colour, const IntPoint& offset,
                         Display* source, RGBColour compare)
{
    if (!target || !source)
        return;
    SIZE from = source->GetSize();
    SIZE to = target->GetSize();
    for (int32_t j = 0; j < from.cy; ++j) {
        for (int32_t i = 0; i < from.cx; ++i) {
            IntPoint at(i + offset.x, j + offset.y);
            // Shifted pixels can leave the target: with offset 1, 1 on a 16 by 16 cell, source
            // pixel 15, 15 would land on 16, 16 and is dropped.
            if (at.x < 0 || at.y < 0 || at.x >= to.cx || at.y >= to.cy)
                continue;
            IntPoint p(i, j);
            // Only the low 24 bits hold red, green and blue; the top byte must not affect the
            // comparison.
            if ((source->GetPixel(p).Word() & 0xFFFFFF) == (compare.Word() & 0xFFFFFF))
                continue;
            target->SetPixel(at, colour);
        }
    }
}

// Redraws the picture on the button face with its black pixels in the button text colour. A
// monochrome copy remembers where the black was.
wBitmap* ImageList::MakeTextColouredImage(int32_t index) const
{
    if (!m_handle || m_cell.cx <= 0 || m_cell.cy <= 0)
        return nullptr;
    RGBColour white(255, 255, 255);
    RGBColour black(0, 0, 0);
    RGBColour face = ImageListSysColour(COLOR_BTNFACE);
    Display screen;
    screen.BeginPaint();
    wBitmap* image = new wBitmap(m_cell, &screen);
    {
        BitmapDisplay colour(image, &screen);
        // White, so that the area around the picture is not taken for black pixels.
        ImageListFill(colour, m_cell, white);
        ImageList_DrawEx(m_handle, index, colour.GetDC(), 0, 0, 0, 0, CLR_NONE, CLR_NONE,
                         ILD_TRANSPARENT);
        BitmapDisplay mono(new wBitmap(m_cell, 1, 1), nullptr);
        // When GDI copies colour to monochrome, pixels equal to the source's background colour
        // become white and the rest black. With black set here, mono ends up white exactly where
        // the picture is black.
        colour.SetBkColour(black);
        mono.SetBkColour(black);
        colour.CopyBitmapTo(&mono, SRCCOPY, 0);
        // The first drawing served only to find the black pixels; the real picture is now drawn on
        // the face colour, which PrepareVariants later masks out.
        ImageListFill(colour, m_cell, face);
        ImageList_DrawEx(m_handle, index, colour.GetDC(), 0, 0, 0, 0, face.Word(), face.Word(),
                         ILD_NORMAL);
        PaintWhereDifferent(&colour, ImageListSysColour(COLOR_BTNTEXT), IntPoint(0, 0), &mono,
                            black);
        colour.SetBitmap(nullptr);
    }
    screen.EndPaint();
    return image;
}

// Reduces the picture to a silhouette of its non-white pixels, then paints that twice on the
// button face, in highlight and in shadow.
wBitmap* ImageList::MakeEmbossedImage(int32_t index) const
{
    if (!m_handle || m_cell.cx <= 0 || m_cell.cy <= 0)
        return nullptr;
    RGBColour white(255, 255, 255);
    RGBColour black(0, 0, 0);
    Display screen;
    screen.BeginPaint();
    wBitmap* image = new wBitmap(m_cell, &screen);
    {
        BitmapDisplay colour(image, &screen);
        colour.SetBkColour(white);
        ImageListFill(colour, m_cell, white);
        ImageList_DrawEx(m_handle, index, colour.GetDC(), 0, 0, 0, 0, white.Word(), white.Word(),
                         ILD_NORMAL);
        BitmapDisplay mono(new wBitmap(m_cell, 1, 1), nullptr);
        mono.SetBkColour(white);
        ImageListFill(mono, m_cell, white);
        // White is the source's background colour here, so the surroundings and white parts become
        // white and the rest black.
        colour.CopyBitmapTo(&mono, SRCCOPY, 0);
        // Inverted because PaintWhereDifferent below skips black: the silhouette has to be the
        // white part.
        mono.InvertRect(IntRect(0, 0, m_cell.cx, m_cell.cy));
        ImageListFill(colour, m_cell, ImageListSysColour(COLOR_BTNFACE));
        // The highlight goes first, one pixel right and down, and the shadow covers it where they
        // overlap. For picture pixels 4, 4 and 5, 5 the highlight hits 5, 5 and 6, 6, and the
        // shadow then takes 4, 4 and 5, 5, leaving only 6, 6 light.
        PaintWhereDifferent(&colour, ImageListSysColour(COLOR_BTNHIGHLIGHT), IntPoint(1, 1), &mono,
                            black);
        PaintWhereDifferent(&colour, ImageListSysColour(COLOR_BTNSHADOW), IntPoint(0, 0), &mono,
                            black);
        colour.SetBitmap(nullptr);
    }
    screen.EndPaint();
    return image;
}

// Creates the variant lists on first use, then makes the images for this one index. Other indexes
// stay placeholders or plain copies until they are drawn themselves.
void ImageList::PrepareVariants(int32_t index)
{
    int32_t count = GetCount();
    if (index < 0 || index >= count)
        return;
    if (!m_embossed) {
        m_embossed = ImageList_Create(m_cell.cx, m_cell.cy, 255, 0, 1);
        // With black button text the recoloured picture would equal the plain one, so no list is
        // made and Draw uses the main list.
        if (GetSysColor(COLOR_BTNTEXT) != 0)
            m_textColoured = ImageList_Create(m_cell.cx, m_cell.cy, 255, 0, 1);
        // ImageList_Replace needs an existing slot, so each variant first gets as many cells as
        // the main list has.
        if (m_embossed)
            AppendPlaceholders(m_embossed, count);
        if (m_textColoured)
            AppendPlaceholders(m_textColoured, count);
        if (m_marks.Count() != count) {
            m_marks.RemoveAll();
            m_marks.AppendCopies(count, 0);
        }
    }
    // Mark 1 means both variants of this image are current; adding or replacing an image sets its
    // mark to 0.
    if (m_marks.At(index) == 1)
        return;
    RGBColour face = ImageListSysColour(COLOR_BTNFACE);
    struct
    {
        HIMAGELIST list;
        wBitmap* (ImageList::*make)(int32_t) const;
    } variants[2] = { { m_textColoured, &ImageList::MakeTextColouredImage },
                      { m_embossed, &ImageList::MakeEmbossedImage } };
    for (const auto& variant : variants) {
        // The text-coloured list is often absent, and its maker is then not run.
        if (!variant.list)
            continue;
        wBitmap* image = (this->*variant.make)(index);
        // Both makers fill the surroundings with the button face colour, so masking that colour
        // makes them transparent.
        wBitmap* mask = image ? image->CreateMask(face) : nullptr;
        if (image && image->GetHandle())
            ImageList_Replace(variant.list, index, image->GetHandle(),
                              mask ? mask->GetHandle() : nullptr);
        delete mask;
        delete image;
    }
    // Set even if an image could not be made, so a failure is not retried on each draw.
    m_marks.At(index) = 1;
}

// ---- drag images ---------------------------------------------------------------------

int32_t ImageList::BeginDrag(int32_t index, Window* window, const IntPoint& point,
                             const IntPoint& hotSpot)
{
    if (!window || !window->Handle())
        return 0;
    if (!m_handle || !ImageList_BeginDrag(m_handle, index, hotSpot.x, hotSpot.y))
        ImageList_EndDrag();
    // The point counts from the window's upper left corner, borders and title included, not from
    // its client area.
    return ImageList_DragEnter(window->Handle(), point.x, point.y);
}

int32_t ImageList::DragMove(const IntPoint& point)
{
    // Windows keeps a single drag image at a time, so this and the next calls use no member of the
    // list. The point is relative to the window given to BeginDrag.
    return ImageList_DragMove(point.x, point.y);
}

int32_t ImageList::ShowDragImage()
{
    return ImageList_DragShowNolock(TRUE);
}

int32_t ImageList::HideDragImage()
{
    // Hide the drag image before repainting beneath it and show it again afterwards, or the
    // repaint and the image disturb each other.
    return ImageList_DragShowNolock(FALSE);
}

int32_t ImageList::EndDrag(Window* window)
{
    if (!window || !window->Handle())
        return 0;
    // Leaving unlocks the window and hides the image; the drag itself is ended only if that
    // succeeded.
    int32_t result = ImageList_DragLeave(window->Handle());
    if (result)
        ImageList_EndDrag();
    return result;
}

// ---- registry ------------------------------------------------------------------------

SizedImageList::SizedImageList(SIZE cell, uint32_t flags, RGBColour transparent)
    : m_list(new ImageList(cell, flags | ILC_MASK, 0, 1)), m_transparent(transparent)
{
}

SizedImageList::~SizedImageList()
{
    delete m_list;
}

int32_t SizedImageList::AddResource(const ResourceRef& resource)
{
    // A resource already entered returns its earlier position without being loaded again.
    int32_t found = m_numbers.Find(resource.Number());
    if (found >= 0)
        return found;
    m_numbers.InsertAt(resource.Number(), -1);
    wBitmap* bitmap = new wBitmap(resource, false, false);
    // With a transparent colour only the first cell of the bitmap is used; without one the whole
    // strip is cut up, with silver as the transparent colour.
    if (ImageListHasColour(m_transparent))
        m_list->AddStrip(bitmap, m_list->CellSize(), 0, 1, true, m_transparent);
    else
        m_list->AddStrip(bitmap, m_list->CellSize(), 0, -1, true, ImageListSilver());
    return m_numbers.Count() - 1;
}

int32_t SizedImageList::AddBitmap(wBitmap* bitmap)
{
    if (!bitmap)
        return -1;
    // A bitmap has no resource number, so -1 is entered in its place.
    m_numbers.InsertAt(-1, -1);
    SIZE cell = m_list->CellSize();
    if (!ImageListHasColour(m_transparent)) {
        m_list->AddStrip(bitmap, cell, 0, -1, true, ImageListSilver());
    } else {
        // Cropped first because AddImage would squeeze a larger bitmap into the cell, where only
        // its upper left cell is wanted.
        wBitmap* first = bitmap->Crop(IntRect(0, 0, cell.cx, cell.cy));
        if (first)
            m_list->AddImage(first, nullptr, true, m_transparent);
        // AddStrip deletes the bitmap in the other branch; here only the cropped part was given
        // over, so the bitmap itself remains to be deleted.
        delete bitmap;
    }
    return m_numbers.Count() - 1;
}

SizedImageList* ImageListRegistry::Find(SIZE cell)
{
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        SizedImageList* entry = m_entries.At(i);
        if (ImageListSameSize(entry->GetCellSize(), cell))
            return entry;
    }
    return nullptr;
}

// The list still belongs to its registry entry; the caller must not delete it.
ImageList* ImageListRegistry::GetImageList(SIZE cell)
{
    SizedImageList* entry = Find(cell);
    return entry ? entry->GetImageList() : nullptr;
}

SizedImageList* ImageListRegistry::FindOrMake(SIZE cell, uint32_t flags, RGBColour transparent)
{
    SizedImageList* entry = Find(cell);
    // An existing entry is returned as it is, and flags and transparent then have no effect: the
    // first request for a size decides them. An empty cell size gives null.
    if (entry || cell.cx <= 0 || cell.cy <= 0)
        return entry;
    entry = new SizedImageList(cell, flags, transparent);
    // An entry whose image list could not be created is not registered, so a later request tries
    // again.
    if (!entry->GetImageList()->Handle()) {
        delete entry;
        return nullptr;
    }
    m_entries.InsertAt(entry, m_entries.Count());
    return entry;
}

int32_t ImageListRegistry::AddResourceImage(const ResourceRef& resource, SIZE cell,
                                            uint32_t flags, RGBColour transparent)
{
    SizedImageList* entry = FindOrMake(cell, flags, transparent);
    return entry ? entry->AddResource(resource) : -1;
}

int32_t ImageListRegistry::AddImage(wBitmap* bitmap, SIZE cell, uint32_t flags,
                                    RGBColour transparent)
{
    SizedImageList* entry = FindOrMake(cell, flags, transparent);
    if (!entry) {
        // The bitmap is taken over in every case, so it is deleted here too when there is no list
        // to hold it.
        delete bitmap;
        return -1;
    }
    return entry->AddBitmap(bitmap);
}

bool ImageListRegistry::Remove(int32_t index, SIZE cell)
{
    ImageList* list = GetImageList(cell);
    // Index -1 is passed on and empties the whole list of that size.
    return list && list->Remove(index) != 0;
}

int32_t ImageListRegistry::Draw(Display* surface, SIZE cell, int32_t index, int32_t x, int32_t y,
                                uint32_t style)
{
    ImageList* list = GetImageList(cell);
    if (!list || !list->Handle())
        return 0;
    // The result is 1 once a list of that size exists, even if there was no surface to draw on or
    // the drawing failed.
    if (surface && surface->GetDC())
        ImageList_DrawEx(list->Handle(), index, surface->GetDC(), x, y, 0, 0, RGB(0, 0, 255),
                         CLR_NONE, style);
    return 1;
}
