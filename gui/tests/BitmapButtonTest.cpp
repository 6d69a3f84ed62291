// The image button: frame width rules, and what it draws: the frame, the
// image centred, and a shrunk image kept inside a button smaller than it.
#include "gui/tests/ControlFixture.h"

#include <commctrl.h>

#include "gui/controls/BitmapButton.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBitmap.h"

namespace {

const COLORREF kImageRed = RGB(255, 0, 0);
const COLORREF kFrameBlue = RGB(0, 0, 255);
const COLORREF kCanvasGreen = RGB(0, 255, 0);

// A 16 x 16 list with one red image.
ImageList* RedImages()
{
    ImageList* list = new ImageList(SIZE{16, 16}, ILC_COLOR24, 0, 1);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 16, 16};
    HBRUSH red = CreateSolidBrush(kImageRed);
    FillRect(dc, &all, red);
    DeleteObject(red);
    SelectObject(dc, old);
    DeleteDC(dc);
    list->AddImage(new wBitmap(bitmap, true), nullptr, true, RGBColour(ImageListNoColour));
    return list;
}

// A 60 x 60 green canvas the button draws into with the rectangle given.
class ButtonCanvas
{
public:
    ButtonCanvas()
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, 60, 60);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
    }
    ~ButtonCanvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    LRESULT Draw(BitmapButton* button, int w, int h)
    {
        RECT all = {0, 0, 60, 60};
        HBRUSH green = CreateSolidBrush(kCanvasGreen);
        FillRect(dc, &all, green);
        DeleteObject(green);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.hwndItem = button->Handle();
        item.hDC = dc;
        item.rcItem = RECT{0, 0, w, h};
        WinMessage message = {};
        message.message = WM_DRAWITEM;
        message.lParam = reinterpret_cast<LPARAM>(&item);
        return button->DrawItem(message);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

class BitmapButtonTest : public ControlFixture
{
protected:
    BitmapButton* Make()
    {
        m_template.Item(DialogTemplate::ButtonClass, BS_OWNERDRAW, 5, 5, 40, 30, 701, u"Go");
        Open();
        return new BitmapButton(m_dialog, 701, RedImages(), 0, true, nullptr, false);
    }
};

} // namespace

TEST_F(BitmapButtonTest, FrameWidthAndCaptionFlag)
{
    BitmapButton* button = Make();
    EXPECT_EQ(3, button->GetFrameWidth());
    const struct
    {
        int32_t asked, width;
    } cases[] = {{1, 3}, {2, 2}, {0, 3}, {7, 7}};
    for (const auto& c : cases) {
        button->SetFrameWidth(c.asked);
        EXPECT_EQ(c.width, button->GetFrameWidth()) << c.asked;
    }
    EXPECT_FALSE(button->SetShowCaption(true));
    EXPECT_TRUE(button->SetShowCaption(true));
    button->ShowFrame(true);
    EXPECT_TRUE(button->IsFrameShown());
    EXPECT_TRUE(button->IsFrameSelected());
    button->HideFrame();
    EXPECT_FALSE(button->IsFrameShown());
    delete button;
}

TEST_F(BitmapButtonTest, DrawsFrameAndImage)
{
    BitmapButton* button = Make();
    ButtonCanvas canvas;

    // Plain: the image centred, nothing outside the button.
    ASSERT_EQ(1, canvas.Draw(button, 40, 30));
    EXPECT_EQ(kImageRed, canvas.At(20, 15));
    EXPECT_EQ(kCanvasGreen, canvas.At(45, 35));

    // A frame: black outline, the ring in the frame colour.
    button->SetFrameColour(RGBColour(uint32_t(kFrameBlue)));
    button->ShowFrame(false);
    ASSERT_EQ(1, canvas.Draw(button, 40, 30));
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(0, 0));
    EXPECT_EQ(kFrameBlue, canvas.At(1, 1));
    EXPECT_EQ(kImageRed, canvas.At(20, 15));

    // Wider than half the button: all frame colour under a face moved in by one.
    button->SetFrameWidth(20);
    ASSERT_EQ(1, canvas.Draw(button, 40, 30));
    EXPECT_EQ(kFrameBlue, canvas.At(0, 0));
    EXPECT_NE(kFrameBlue, canvas.At(20, 15));

    // Smaller than the image: its centre shown inside the button only.
    button->HideFrame();
    ASSERT_EQ(1, canvas.Draw(button, 12, 12));
    EXPECT_EQ(kImageRed, canvas.At(6, 6));
    for (int p : {12, 14, 16})
        EXPECT_EQ(kCanvasGreen, canvas.At(p, p)) << p;
    delete button;
}
