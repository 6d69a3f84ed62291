/*
 * Checks a splash screen and a pane that passes its painting on, without waiting for time to pass.
 * A solid picture is written to the temporary folder, the screen is built from it, and ticks are
 * handed over by direct calls until the window closes. Painting is checked by counting colours on
 * a canvas. The screen object outlives its window: tests go on asking it after the close, and
 * TearDown deletes it before the Application.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Timer.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/dialogs/IndirectPane.h"
#include "gui/dialogs/IntroScreen.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBitmap.h"
#include "gui/tests/DisplayTestCanvas.h"
#include "gui/window/StdSize.h"

namespace {

// Global because the callback takes no argument that could carry a target; SetUp resets it for
// each test.
int g_callbacks = 0;
void CountCallback()
{
    ++g_callbacks;
}

// A solid 24-bit bitmap file.
void WriteBmp(const std::u16string& path, int width, int height, COLORREF colour)
{
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and so 16, while 120
    // take 360 as they are.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>(y) * stride + x * 3];
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    }
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    // The pixels follow both headers directly, as a 24-bit bitmap needs no colour table, so the
    // writes below must keep this order.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, &file, sizeof(file), &written, nullptr);
    WriteFile(h, &info, sizeof(info), &written, nullptr);
    WriteFile(h, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
    CloseHandle(h);
}

class SplashTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        char16_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        std::string id = std::to_string(GetCurrentProcessId());
        // The process id keeps runs side by side apart. There is no extension yet: the tests add
        // .bmp, or _missing.bmp for a file that is not written.
        m_picture = std::u16string(temp) + u"vokintro_" + std::u16string(id.begin(), id.end());
        g_callbacks = 0;
    }
    void TearDown() override
    {
        delete m_screen;
        DeleteFileW(reinterpret_cast<LPCWSTR>((m_picture + u".bmp").c_str()));
        delete m_app;
    }
    IntroScreen* WithPicture(int32_t ticks, bool wait)
    {
        WriteBmp(m_picture + u".bmp", 120, 60, RGB(0, 128, 0));
        m_screen = new IntroScreen((m_picture + u".bmp").c_str(), ticks, CountCallback, u"Test",
                                   wait);
        return m_screen;
    }
    static void Tick(IntroScreen* screen, int n)
    {
        for (int i = 0; i < n; ++i)
            IntroScreen::TickTock(screen);
    }

    Application* m_app = nullptr;
    IntroScreen* m_screen = nullptr;
    std::u16string m_picture;
};

TEST_F(SplashTest, PictureGetsABandAndClosesAfterTheMinimumTicks)
{
    IntroScreen* screen = WithPicture(3, false);
    EXPECT_EQ(1, g_callbacks);
    EXPECT_TRUE(screen->IsReady());
    ASSERT_NE(nullptr, screen->Handle());
    EXPECT_TRUE(IsWindowVisible(screen->Handle()));
    ASSERT_NE(nullptr, screen->GetTimer());
    EXPECT_TRUE(screen->GetTimer()->IsRunning());
    EXPECT_EQ(1000u, screen->GetTimer()->Interval());
    EXPECT_GT(screen->BandHeight(), 2 * DlgSize(2, 2).ToPixels().y);
    RECT client = screen->GetClientRect();
    EXPECT_EQ(120, client.right - client.left);
    EXPECT_EQ(60 + screen->BandHeight(), client.bottom - client.top);

    // The owner's word does not matter without the wait flag.
    Tick(screen, 2);
    EXPECT_NE(nullptr, screen->Handle());
    Tick(screen, 1);
    // The third tick reaches the minimum of 3: window, picture and timer are gone while the object
    // stays.
    EXPECT_EQ(nullptr, screen->Handle());
    EXPECT_EQ(nullptr, screen->GetPicture());
    EXPECT_EQ(nullptr, screen->GetTimer());
}

TEST_F(SplashTest, WaitingSplashClosesOnlyAfterTheOwnerAllowsIt)
{
    IntroScreen* screen = WithPicture(3, true);
    Tick(screen, 10);
    EXPECT_NE(nullptr, screen->Handle());
    screen->AllowClose();
    // A tick came while waiting: the next one closes.
    Tick(screen, 1);
    EXPECT_EQ(nullptr, screen->Handle());
    delete m_screen;

    // The file is still there, as only TearDown removes it. Permission given before any tick does
    // not shorten the minimum: two ticks leave the window, the third closes it.
    screen = m_screen = new IntroScreen((m_picture + u".bmp").c_str(), 3, nullptr, nullptr, true);
    screen->AllowClose();
    Tick(screen, 2);
    EXPECT_NE(nullptr, screen->Handle());
    Tick(screen, 1);
    EXPECT_EQ(nullptr, screen->Handle());
}

TEST_F(SplashTest, MissingPictureGivesATitleCardWhenWaiting)
{
    m_screen = new IntroScreen((m_picture + u"_missing.bmp").c_str(), 3, CountCallback,
                               u"Caption", true);
    EXPECT_EQ(1, g_callbacks);
    wBitmap* card = m_screen->GetPicture();
    ASSERT_NE(nullptr, card);
    SIZE size = card->GetSize();
    DlgSize minimum = DlgSize(150, 80).ToPixels();
    EXPECT_GE(size.cx, minimum.x);
    EXPECT_GE(size.cy, minimum.y);
    EXPECT_EQ(0, m_screen->BandHeight());
    EXPECT_TRUE(IsWindowVisible(m_screen->Handle()));

    // The frame in its colour at the edge, the gradient inside.
    HDC dc = CreateCompatibleDC(nullptr);
    // GetPixel needs the card selected into a DC, and it must be taken out again before the DC is
    // deleted.
    HGDIOBJ old = SelectObject(dc, card->GetHandle());
    EXPECT_EQ(RGB(0x99, 0x55, 0xAA), GetPixel(dc, 1, size.cy / 2));
    // Both points lie 4 pixels inside, clear of the frame; red has to grow towards the bottom.
    COLORREF top = GetPixel(dc, size.cx / 2, 4);
    COLORREF bottom = GetPixel(dc, 4, size.cy - 5);
    EXPECT_LT(GetRValue(top), GetRValue(bottom));
    SelectObject(dc, old);
    DeleteDC(dc);

    // Without the wait flag a missing picture shows nothing.
    delete m_screen;
    m_screen = new IntroScreen((m_picture + u"_missing.bmp").c_str(), 2, nullptr, nullptr, false);
    EXPECT_EQ(nullptr, m_screen->GetPicture());
    EXPECT_FALSE(IsWindowVisible(m_screen->Handle()));
    // Though not visible, the window still exists and closes after its 2 ticks.
    Tick(m_screen, 2);
    EXPECT_EQ(nullptr, m_screen->Handle());
}

TEST_F(SplashTest, BandShowsStatusAndVersionTexts)
{
    IntroScreen* screen = WithPicture(3, false);
    const int32_t band = screen->BandHeight();
    RECT client = screen->GetClientRect();
    DisplayTestCanvas canvas(client.right, client.bottom, RGB(0, 0, 0));
    // Paints by hand: the screen gets a display on the canvas for one OnPaint call. Push and pop
    // have to pair, and the canvas is cleared first so that nothing from an earlier paint is
    // counted.
    auto paint = [&]() {
        canvas.Clear(RGB(0, 0, 0));
        Display* display = new Display();
        display->BeginPaint(canvas.Dc());
        screen->PushDisplay(display);
        WinMessage message = { screen->Handle(), 0, 0, WM_PAINT };
        EXPECT_EQ(1, screen->OnPaint(message));
        screen->PopDisplay();
        display->EndPaint();
        delete display;
    };
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF grey = RGB(128, 128, 128);
    const int32_t top = client.bottom - band;
    const int32_t half = client.right / 2;

    paint();
    EXPECT_EQ(RGB(0, 128, 0), canvas.Pixel(10, 10));
    // Without texts the grey pixels must fill the whole band, width times height; one stray pixel
    // fails.
    EXPECT_EQ(client.right * band, canvas.Count(grey, 0, top, client.right, client.bottom));

    screen->SetStatusText(u"Loading");
    screen->SetVersionText(u"1.2");
    EXPECT_EQ("Loading", VokTestNarrow(screen->StatusText().CStr()));
    paint();
    // Status text belongs to the left half, version text to the right, and neither may reach the
    // picture.
    EXPECT_GT(canvas.Count(white, 0, top, half, client.bottom), 0);
    EXPECT_GT(canvas.Count(white, half, top, client.right, client.bottom), 0);
    EXPECT_EQ(0, canvas.Count(white, 0, 0, client.right, top));
}

// Records the calls of an indirect pane's handlers.
struct PaintTarget
{
    // The 7 is a mere marker: seeing it come back from the pane shows that the handler's own
    // answer is passed on.
    static LRESULT Paint(void* target, const WinMessage&, Display* display, intptr_t value)
    {
        PaintTarget* self = static_cast<PaintTarget*>(target);
        ++self->paints;
        self->display = display;
        self->value = value;
        return 7;
    }
    int paints = 0;
    Display* display = nullptr;
    intptr_t value = 0;
};

TEST_F(SplashTest, IndirectPaneHandsPaintingToItsTarget)
{
    Pane* host = new Pane(nullptr, StdSize::FromRect({ 0, 0, 200, 100 }), WS_POPUP, 0);
    IndirectPane* pane =
        new IndirectPane(host, StdSize::FromRect({ 0, 0, 50, 50 }), WS_CHILD | WS_VISIBLE, 0);
    WinMessage paint = { pane->Handle(), 0, 0, WM_PAINT };
    WinMessage erase = { pane->Handle(), 0, 0, WM_ERASEBKGND };
    EXPECT_EQ(0, pane->OnPaint(paint));
    EXPECT_EQ(0, pane->OnEraseBkgndDisplay(erase));

    PaintTarget target;
    pane->SetPaintHandler(&target, PaintTarget::Paint, 42);
    EXPECT_EQ(7, pane->OnPaint(paint));
    EXPECT_EQ(0, pane->OnEraseBkgndDisplay(erase));
    EXPECT_EQ(1, target.paints);
    EXPECT_EQ(pane->GetDisplay(), target.display);
    EXPECT_EQ(42, target.value);
    pane->SetEraseHandler(&target, PaintTarget::Paint);
    EXPECT_EQ(7, pane->OnEraseBkgndDisplay(erase));
    // Set without a value, the erase handler gets 0, not the 42 stored for painting, which the
    // target still held until now.
    EXPECT_EQ(0, target.value);

    // Answers with the previous setting, so the second call sees the true of the first.
    EXPECT_FALSE(pane->SetRepaintOnSize(true));
    EXPECT_TRUE(pane->SetRepaintOnSize(true));
    delete host;
}

} // namespace
