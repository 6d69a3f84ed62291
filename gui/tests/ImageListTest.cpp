/*
 * Checks image lists by their counts and indices and by single pixels of what they draw. Two
 * helpers make and read GDI bitmaps, and a third draws an image on a red surface, so a red pixel
 * there shows that the image was transparent at that point. The list tests go from adding and
 * masking images to the embossed variants, the handle's lifetime and a registry that holds one
 * list for each cell size. The last test stands apart and reads the header of a notification
 * message.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wIcon.h"
#include "gui/resources/VokResources.h"
#include "gui/window/WinMessage.h"

namespace {

// As a transparent colour this still masks white in the lists here that have a mask; the first
// case of the mask test shows it.
const RGBColour kNoColour(ImageListNoColour);

// A screen-compatible bitmap filled with one colour, with an optional
// square of another colour at (4, 4) to (8, 8).
wBitmap* ImageListTestBitmap(int32_t width, int32_t height, COLORREF colour,
                             COLORREF square = CLR_NONE)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The screen's context is used because a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with that would lose its colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rect = { 0, 0, width, height };
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    if (square != CLR_NONE) {
        // FillRect leaves out the right and bottom edges, so the square covers pixels 4 to 7 in
        // each direction.
        RECT inner = { 4, 4, 8, 8 };
        brush = CreateSolidBrush(square);
        FillRect(dc, &inner, brush);
        DeleteObject(brush);
    }
    // The bitmap has to leave this context before it can be selected into another one.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return new wBitmap(bitmap, true);
}

COLORREF ImageListTestPixel(const wBitmap* bitmap, int32_t x, int32_t y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // GDI allows a bitmap in one memory context at a time, so this works only while the bitmap is
    // not selected elsewhere.
    HGDIOBJ old = SelectObject(dc, bitmap->GetHandle());
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

// Draws the image on a fresh red 16 x 16 surface and reads one pixel.
COLORREF ImageListTestDrawn(ImageList& list, int32_t index, int32_t state, int32_t x, int32_t y)
{
    Display screen;
    // The surface is made and its pixel read between BeginPaint and EndPaint of the display it
    // belongs to.
    screen.BeginPaint();
    BitmapDisplay surface(new wBitmap(SIZE{ 16, 16 }, &screen), &screen);
    wBrush red(RGBColour(255, 0, 0));
    surface.FillRect(IntRect(0, 0, 16, 16), &red);
    list.DrawAt(&surface, index, IntPoint(0, 0), false, state);
    COLORREF colour = GetPixel(surface.GetDC(), x, y);
    screen.EndPaint();
    return colour;
}

} // namespace

TEST(ImageList, FitsBitmapsToTheCell)
{
    SIZE cell = { 16, 16 };
    // The 2 makes a list that already counts two images, so the first one added gets index 2.
    ImageList list(cell, ILC_COLOR24 | ILC_MASK, 2, 1);
    EXPECT_TRUE(list.HasMask());
    EXPECT_EQ(2, list.GetCount());

    // Not owned: a stretched copy goes in, the caller's bitmap is untouched.
    wBitmap* big = ImageListTestBitmap(32, 32, RGB(0, 0, 255));
    HBITMAP handle = big->GetHandle();
    EXPECT_EQ(2, list.AddImage(big, nullptr, false, kNoColour));
    EXPECT_EQ(handle, big->GetHandle());
    EXPECT_EQ(32, big->GetSize().cx);
    delete big;
    EXPECT_EQ(RGB(0, 0, 255), ImageListTestDrawn(list, 2, ImageList::StateNormal, 15, 15));

    // The index is 3 although the bitmap is only half the cell's size; its rectangle below is a
    // full 16 wide. A null bitmap gives -1, and the rectangle of a missing index has no width.
    EXPECT_EQ(3, list.AddImage(ImageListTestBitmap(8, 8, RGB(0, 255, 0)), nullptr, true, kNoColour));
    EXPECT_EQ(-1, list.AddImage(nullptr, nullptr, true, kNoColour));
    IntRect rect = list.GetImageRect(3);
    EXPECT_EQ(16, rect.Width());
    EXPECT_EQ(0, list.GetImageRect(9).Width());

    wIcon* icon = list.GetIcon(2);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(16, icon->GetSize().cx);
    // The icon is handed over with true, so it is not deleted here.
    EXPECT_EQ(4, list.AddIcon(icon, true));
    // The list now holds 5 images, which makes 5 the first index past the end.
    for (int32_t bad : { -1, 5, 1000 })
        EXPECT_EQ(nullptr, list.GetIcon(bad)) << bad;
}

TEST(ImageList, MasksFromTheTransparentColour)
{
    SIZE cell = { 16, 16 };
    struct Case { uint32_t transparent; COLORREF background; };
    // With no colour given, white is the transparent part. It is not simply the corner pixel's
    // colour, since plain blue bitmaps added the same way in other tests are drawn in full.
    const Case cases[] = { { ImageListNoColour, RGB(255, 255, 255) },
                           { RGB(192, 192, 192), RGB(192, 192, 192) } };
    for (const Case& c : cases) {
        ImageList list(cell, ILC_COLOR24 | ILC_MASK, 0, 1);
        ASSERT_EQ(0, list.AddImage(ImageListTestBitmap(16, 16, c.background, RGB(0, 0, 255)),
                                   nullptr, true, RGBColour(c.transparent)));
        // Pixel (1, 1) lies in the background and lets the red through; (5, 5) lies in the blue
        // square.
        EXPECT_EQ(RGB(255, 0, 0), ImageListTestDrawn(list, 0, 0, 1, 1)) << std::hex << c.transparent;
        EXPECT_EQ(RGB(0, 0, 255), ImageListTestDrawn(list, 0, 0, 5, 5)) << std::hex << c.transparent;
        wBitmap* mask = list.MakeImageMask(0);
        ASSERT_NE(nullptr, mask);
        // The mask is white where the image is transparent and black where it is drawn. The mask
        // and the image bitmap below are new objects that the caller deletes.
        EXPECT_EQ(RGB(255, 255, 255), ImageListTestPixel(mask, 1, 1));
        EXPECT_EQ(RGB(0, 0, 0), ImageListTestPixel(mask, 5, 5));
        delete mask;
        // The transparent part is filled with the colour passed in, here green.
        wBitmap* image = list.MakeImageBitmap(0, RGBColour(0, 255, 0));
        EXPECT_EQ(RGB(0, 255, 0), ImageListTestPixel(image, 1, 1));
        EXPECT_EQ(RGB(0, 0, 255), ImageListTestPixel(image, 5, 5));
        delete image;
    }
}

TEST(ImageList, StripsAndTheStandardImages)
{
    SIZE cell = { 16, 16 };
    ImageList list(cell, ILC_COLOR4 | ILC_MASK, 0, 1);
    // A strip 736 wide holds 736 / 16 = 46 cells. AddStrip returns how many images it added, where
    // AddImage returns an index, so its result for a null strip is 0 and not -1.
    EXPECT_EQ(46, list.AddStrip(ImageListTestBitmap(736, 16, RGB(1, 2, 3)), cell, 0, -1, true,
                                kNoColour));
    EXPECT_EQ(46, list.GetCount());
    EXPECT_EQ(0, list.AddStrip(nullptr, cell, 0, -1, true, kNoColour));
    // A cell without width adds nothing.
    EXPECT_EQ(0, list.AddStrip(ImageListTestBitmap(32, 16, 0), SIZE{ 0, 16 }, 0, -1, true,
                               kNoColour));
    wBitmap* strip = ImageListTestBitmap(64, 16, RGB(1, 2, 3));
    // The strip has 64 / 16 = 4 cells. The range 1 to 3 leaves out its end, so cells 1 and 2 are
    // added; -1 as the end takes the rest of the strip. With false the strip stays the caller's to
    // delete.
    EXPECT_EQ(2, list.AddStrip(strip, cell, 1, 3, false, kNoColour));
    EXPECT_TRUE(strip->IsValid());
    delete strip;

    ImageList standard(cell, ILC_COLOR4 | ILC_MASK, 0, 1);
    EXPECT_EQ(46, standard.AddStandardImages());
    EXPECT_EQ(RGB(255, 0, 0), ImageListTestDrawn(standard, 0, 0, 0, 0));   // silver is transparent
    EXPECT_NE(RGB(255, 0, 0), ImageListTestDrawn(standard, 0, 0, 8, 8));

    // Cells are stretched to a larger list's size.
    ImageList large(SIZE{ 24, 24 }, ILC_COLOR24 | ILC_MASK, 0, 1);
    EXPECT_EQ(46, large.AddStandardImages());
    EXPECT_EQ(24, large.GetImageRect(45).Width());
}

TEST(ImageList, VariantsAreMadeOnceUntilReplaced)
{
    SIZE cell = { 16, 16 };
    ImageList list(cell, ILC_COLOR24 | ILC_MASK, 0, 1);
    // Each image is a black square on white, and the white is transparent.
    for (int32_t i = 0; i < 5; ++i)
        list.AddImage(ImageListTestBitmap(16, 16, RGB(255, 255, 255), RGB(0, 0, 0)), nullptr, true,
                      kNoColour);
    EXPECT_EQ(nullptr, list.EmbossedHandle());
    // This draw is made for its side effect: the embossed list does not exist until an image is
    // first drawn in that state. It then has a place for all 5 images, but only image 3 is
    // prepared.
    ImageListTestDrawn(list, 3, ImageList::StateEmbossed, 4, 4);
    HIMAGELIST embossed = list.EmbossedHandle();
    ASSERT_NE(nullptr, embossed);
    EXPECT_EQ(5, ImageList_GetImageCount(embossed));
    EXPECT_TRUE(list.IsPrepared(3));
    EXPECT_FALSE(list.IsPrepared(2));

    // The embossed look: shadow on the image, highlight one pixel down and
    // right, button face elsewhere; transparent where the face is.
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), ImageListTestDrawn(list, 3, ImageList::StateEmbossed, 5, 5));
    // The square ends at pixel 7, so (8, 8) is reached only by its copy moved one pixel, which
    // covers 5 to 8. Pixel (12, 2) lies outside both.
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT),
              ImageListTestDrawn(list, 3, ImageList::StateEmbossed, 8, 8));
    EXPECT_EQ(RGB(255, 0, 0), ImageListTestDrawn(list, 3, ImageList::StateEmbossed, 12, 2));
    // The further draws reused the list made by the first one.
    EXPECT_EQ(embossed, list.EmbossedHandle());

    // A black button-text colour makes no text-coloured list: state 1 draws
    // the image itself.
    if (GetSysColor(COLOR_BTNTEXT) == 0) {
        EXPECT_EQ(nullptr, list.TextColouredHandle());
        EXPECT_EQ(RGB(0, 0, 0), ImageListTestDrawn(list, 3, ImageList::StateTextColoured, 5, 5));
    }

    // Replacing an image only marks its variant as out of date; the next embossed draw makes it
    // again.
    EXPECT_TRUE(list.Replace(3, ImageListTestBitmap(16, 16, RGB(0, 0, 255)), nullptr, true,
                             kNoColour));
    EXPECT_FALSE(list.IsPrepared(3));
    EXPECT_EQ(RGB(0, 0, 255), ImageListTestDrawn(list, 3, ImageList::StateNormal, 5, 5));
    // The new image is blue all over, so (1, 1) is now shadow where the old image was transparent.
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), ImageListTestDrawn(list, 3, ImageList::StateEmbossed, 1, 1));
    EXPECT_TRUE(list.IsPrepared(3));
    EXPECT_FALSE(list.Replace(9, ImageListTestBitmap(16, 16, 0), nullptr, true, kNoColour));

    // Adding keeps the variants in step; removing one image removes its variants.
    EXPECT_EQ(5, list.AddImage(ImageListTestBitmap(16, 16, 0), nullptr, true, kNoColour));
    EXPECT_EQ(6, ImageList_GetImageCount(list.EmbossedHandle()));
    // Later images move down by one, and their prepared marks must move with them or a stale
    // variant would be drawn.
    EXPECT_NE(0, list.Remove(0));
    EXPECT_EQ(5, list.GetCount());
    EXPECT_EQ(5, ImageList_GetImageCount(list.EmbossedHandle()));
    EXPECT_TRUE(list.IsPrepared(2));   // the old image 3

    EXPECT_EQ(0, list.Remove(17));
    EXPECT_EQ(5, list.GetCount());
    list.ClearVariants();
    EXPECT_EQ(nullptr, list.EmbossedHandle());
    EXPECT_FALSE(list.IsPrepared(2));
    // Brings the embossed list back, so that removing every image with -1 can be seen to drop it
    // too.
    ImageListTestDrawn(list, 1, ImageList::StateEmbossed, 0, 0);
    EXPECT_NE(0, list.Remove(-1));
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.EmbossedHandle());
}

TEST(ImageList, LifetimeOfTheHandle)
{
    SIZE cell = { 16, 16 };
    ImageList list(cell, ILC_COLOR24 | ILC_MASK, 3, 1);
    // The clone can be deleted on its own while the first list goes on being used.
    ImageList* clone = list.Clone();
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(3, clone->GetCount());
    EXPECT_EQ(list.Flags(), clone->Flags());
    delete clone;

    // The handle is fetched first because the list forgets it on Detach. From then on the list
    // counts 0 images and takes no new ones, and the handle is passed to the next list.
    HIMAGELIST handle = list.Handle();
    list.Detach();
    EXPECT_EQ(nullptr, list.Handle());
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(-1, list.AddImage(ImageListTestBitmap(16, 16, 0), nullptr, true, kNoColour));
    ImageList wrapped(handle, true);
    EXPECT_EQ(16, wrapped.CellSize().cx);
    EXPECT_EQ(3, wrapped.GetCount());
    // Changing the cell size empties the list, so the next image gets index 0. Its 5 x 5 bitmap
    // fills a cell of the new size, 20 wide.
    wrapped.SetCellSize(SIZE{ 20, 10 });
    EXPECT_EQ(0, wrapped.GetCount());
    EXPECT_EQ(0, wrapped.AddImage(ImageListTestBitmap(5, 5, 0), nullptr, true, kNoColour));
    EXPECT_EQ(20, wrapped.GetImageRect(0).Width());
    // Drawing or dragging without a target reports 0.
    EXPECT_EQ(0, wrapped.Draw(nullptr, 0, 0, 0, kNoColour, kNoColour, ILD_NORMAL, 0));
    EXPECT_EQ(0, wrapped.BeginDrag(0, nullptr, IntPoint(), IntPoint()));
    EXPECT_EQ(0, ImageList::EndDrag(nullptr));
}

TEST(ImageList, RegistryKeepsOneListPerCellSize)
{
    ImageListRegistry registry;
    SIZE small = { 16, 16 };
    SIZE large = { 32, 32 };
    // Asking for a list does not create one; only adding an image does.
    EXPECT_EQ(nullptr, registry.GetImageList(small));
    EXPECT_EQ(0, registry.Draw(nullptr, small, 0, 0, 0, ILD_NORMAL));

    // The same resource twice: its images are added once, at one position.
    EXPECT_EQ(0, registry.AddResourceImage(ResourceRef(IDB_STANDARD_IMAGES), small, ILC_COLOR4,
                                           kNoColour));
    ImageList* list = registry.GetImageList(small);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(46, list->GetCount());
    EXPECT_TRUE(list->HasMask());
    EXPECT_EQ(0, registry.AddResourceImage(ResourceRef(IDB_STANDARD_IMAGES), small, ILC_COLOR4,
                                           kNoColour));
    EXPECT_EQ(46, list->GetCount());
    // The result is the position among the things added, not an image index: it is 1 here although
    // the list already holds 46 images. The strip added next gets 2.
    EXPECT_EQ(1, registry.AddResourceImage(ResourceRef(IDB_TICK_BOX), small, ILC_COLOR4,
                                           kNoColour));
    EXPECT_EQ(47, list->GetCount());

    // A strip without a transparent colour adds every cell.
    EXPECT_EQ(2, registry.AddImage(ImageListTestBitmap(48, 16, RGB(10, 20, 30)), small, 4,
                                   kNoColour));
    EXPECT_EQ(50, list->GetCount());
    // With a transparent colour only the first cell is taken.
    EXPECT_EQ(0, registry.AddImage(ImageListTestBitmap(64, 32, RGB(1, 1, 1)), large, 4,
                                   RGBColour(1, 1, 1)));
    EXPECT_EQ(1, registry.GetImageList(large)->GetCount());
    EXPECT_EQ(2, registry.Count());
    // Adding a list for another size leaves the earlier pointer valid.
    EXPECT_EQ(list, registry.GetImageList(small));
    // One image goes, from 50 to 49.
    EXPECT_TRUE(registry.Remove(0, small));
    EXPECT_EQ(49, list->GetCount());
    SIZE none = { 24, 24 };
    EXPECT_FALSE(registry.Remove(0, none));
    // A null bitmap and an empty cell size are both refused with -1.
    EXPECT_EQ(-1, registry.AddImage(nullptr, none, 4, kNoColour));
    EXPECT_EQ(-1, registry.AddImage(ImageListTestBitmap(4, 4, 0), SIZE{ 0, 0 }, 4, kNoColour));
}

TEST(WinMessageNotify, ReadsTheHeaderOrReportsNone)
{
    NMHDR header = {};
    // The handle is just a number to compare and belongs to no window that the test made.
    header.hwndFrom = reinterpret_cast<HWND>(uintptr_t(0x1234));
    header.idFrom = UINT_PTR(0x100000007);   // only the low 32 bits count
    header.code = NM_CLICK;
    WinMessage message = WinMessage::MakeMessage(WM_NOTIFY);
    message.lParam = reinterpret_cast<LPARAM>(&header);
    EXPECT_EQ(7, message.NotifyControlId());
    EXPECT_EQ(header.hwndFrom, message.NotifySender());

    // A zero lParam means there is no header to read; the id is then -1 and the sender null.
    message.lParam = 0;
    EXPECT_EQ(-1, message.NotifyControlId());
    EXPECT_EQ(nullptr, message.NotifySender());
}
