#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include "gui/ImageList.h"
#include "gui/WinMessage.h"
#include "gui/wIcon.h"

namespace {

// A screen-compatible bitmap filled with one colour.
HBITMAP ImageListTestBitmap(int32_t width, int32_t height, COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rect = { 0, 0, width, height };
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

} // namespace

TEST(ImageList, AddsFittedImagesAndTakesThemOutAsIcons)
{
    SIZE cell = { 16, 16 };
    ImageList list(cell, ILC_COLOR24 | ILC_MASK, 2, 1);
    EXPECT_TRUE(list.HasMask());
    EXPECT_EQ(2, list.GetCount());

    HBITMAP big = ImageListTestBitmap(32, 20, RGB(255, 0, 0));
    EXPECT_EQ(2, list.AddImage(big, nullptr, false, -1));
    EXPECT_NE(0, GetObjectType(big));   // not owned: the caller's bitmap stays
    DeleteObject(big);
    EXPECT_EQ(3, list.AddImage(ImageListTestBitmap(16, 16, RGB(0, 0, 255)), nullptr, true, -1));
    EXPECT_EQ(-1, list.AddImage(nullptr, nullptr, true, -1));

    wIcon* icon = list.GetIcon(2);
    ASSERT_NE(nullptr, icon);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon->Handle(), &info));
    BITMAP bm = {};
    GetObjectW(info.hbmColor, sizeof(bm), &bm);
    EXPECT_EQ(16, bm.bmWidth);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    delete icon;

    for (int32_t bad : { -1, 4, 1000 })
        EXPECT_EQ(nullptr, list.GetIcon(bad)) << bad;

    ImageList plain(cell, ILC_COLOR24, 0, 1);
    EXPECT_FALSE(plain.HasMask());
}

TEST(ImageList, RegistryKeepsOneListPerCellSize)
{
    ImageListRegistry registry;
    SIZE small = { 16, 16 };
    SIZE large = { 32, 32 };
    EXPECT_EQ(nullptr, registry.GetImageList(small));
    // A strip of three cells without a transparent colour adds every cell.
    EXPECT_EQ(0, registry.AddImage(ImageListTestBitmap(48, 16, RGB(10, 20, 30)), small, 4, -1));
    ImageList* list = registry.GetImageList(small);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(3, list->GetCount());
    EXPECT_TRUE(list->HasMask());
    // With a transparent colour only the first cell is taken.
    EXPECT_EQ(0, registry.AddImage(ImageListTestBitmap(64, 32, RGB(1, 1, 1)), large, 4,
                                   int32_t(RGB(1, 1, 1))));
    EXPECT_EQ(1, registry.GetImageList(large)->GetCount());
    EXPECT_EQ(1, registry.AddImage(ImageListTestBitmap(16, 16, RGB(0, 0, 0)), small, 4, -1));
    EXPECT_EQ(2, registry.Count());
    EXPECT_EQ(list, registry.GetImageList(small));
    EXPECT_EQ(4, list->GetCount());
    EXPECT_TRUE(registry.Remove(0, small));
    EXPECT_EQ(3, list->GetCount());
    SIZE none = { 24, 24 };
    EXPECT_FALSE(registry.Remove(0, none));
    EXPECT_EQ(-1, registry.AddImage(nullptr, none, 4, -1));
}

TEST(WinMessageNotify, ReadsTheHeaderOrReportsNone)
{
    NMHDR header = {};
    header.hwndFrom = reinterpret_cast<HWND>(uintptr_t(0x1234));
    header.idFrom = UINT_PTR(0x100000007);   // only the low 32 bits count
    header.code = NM_CLICK;
    WinMessage message = WinMessage::MakeMessage(WM_NOTIFY);
    message.lParam = reinterpret_cast<LPARAM>(&header);
    EXPECT_EQ(7, message.NotifyControlId());
    EXPECT_EQ(header.hwndFrom, message.NotifySender());

    message.lParam = 0;
    EXPECT_EQ(-1, message.NotifyControlId());
    EXPECT_EQ(nullptr, message.NotifySender());
}
