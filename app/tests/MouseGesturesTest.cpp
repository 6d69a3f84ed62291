/*
 * Drives an Application's right-button gestures, partly through mouse messages sent to a real
 * window and partly by calling BeginGesture, TrackGesture and EndGesture directly. The moves
 * between begin and end build a text of direction letters, which GestureFrame records when it is
 * offered and answers with a fixed value. The fixture points HKEY_CURRENT_USER at a scratch key,
 * so the on/off setting written by a test never touches the real user's settings. A setting has to
 * be written before the gesture begins, because it is at the beginning that its effect shows.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ProductKey.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/window/Window.h"
#include "persist/RegistryKey.h"

namespace {

const char16_t kGestureTestRoot[] = u"Software\\KestromTest\\MouseGestures";

// A frame that records the gesture texts offered to it.
struct GestureFrame : AppFrame
{
    explicit GestureFrame(intptr_t takes) : AppFrame(u"gestures"), m_takes(takes) {}
    intptr_t OnMouseGesture(const VokText& text) override
    {
        m_offered.push_back(VokTestNarrow(text.CStr()));
        return m_takes;
    }
    // The answer to an offered text: nonzero takes it, 0 declines it, so that it is offered
    // further.
    intptr_t m_takes;
    std::vector<std::string> m_offered;
};

class MouseGesturesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an aborted run may have left. This has to come before the override, while
        // the path still leads into the real user hive.
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kGestureTestRoot));
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kGestureTestRoot),
                                  0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_user, nullptr),
                  ERROR_SUCCESS);
        // From here on HKEY_CURRENT_USER means the scratch key for the whole process. The
        // Application is created afterwards so that it sees only the redirected hive.
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, m_user), ERROR_SUCCESS);
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
    }

    void TearDown() override
    {
        // The order matters: the Application goes while the redirection still holds, then the real
        // hive comes back, and only then can the scratch tree be deleted by its path.
        delete m_app;
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        // Still null when SetUp could not create the key, since TearDown runs after a failed SetUp
        // too.
        if (m_user)
            RegCloseKey(m_user);
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kGestureTestRoot));
    }

    static void SetGestures(uint32_t value)
    {
        RegistryKey key(GetProductRegistryKey(u"COMMON", true).CStr(), RegistryKey::ForWriting);
        ASSERT_TRUE(key.SetDword(u"EnableMouseGestures", value));
    }

    // SendMessageW returns after the window procedure has run, so a test can check the new state
    // on the next line. The point is in client coordinates.
    static LRESULT Mouse(Window* w, UINT message, int x, int y)
    {
        return SendMessageW(w->Handle(), message, 0, MAKELPARAM(x, y));
    }

    HKEY m_user = nullptr;
    Application* m_app = nullptr;
};

} // namespace

// Screen y grows downwards, so a negative dy is up. The larger axis wins: (9,-10) gives U because
// 10 exceeds 9. At equal lengths the direction that comes first in the order R, U, L, D is chosen.
TEST(MouseGestureLetterTest, NearestDirectionWithTiesToTheEarlier)
{
    struct Case
    {
        int dx, dy;
        char16_t letter;
    } cases[] = {
        {9, 0, u'R'},   {0, -9, u'U'},  {-9, 0, u'L'},  {0, 9, u'D'},
        {9, -9, u'R'},  // 45 degrees: right wins against up
        {-9, -9, u'U'}, // 135: up wins against left
        {-9, 9, u'L'},  // 225: left wins against down
        {9, 9, u'R'},   // 315: right wins against down
        {9, -10, u'U'}, {-10, 9, u'L'}, {9, 10, u'D'}, {20, 3, u'R'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(char(c.letter), char(Application::GestureLetter(c.dx, c.dy)))
            << c.dx << "," << c.dy;
}

TEST_F(MouseGesturesTest, DrawnStrokesReachTheWindowAsTheirText)
{
    SetGestures(1);
    GestureFrame* frame = new GestureFrame(1);
    ASSERT_TRUE(frame->Create());
    ASSERT_EQ(frame, m_app->MainFrame());

    Mouse(frame, WM_RBUTTONDOWN, 50, 50);
    EXPECT_EQ(frame, m_app->GetGestureWindow());
    EXPECT_EQ(frame->Handle(), GetCapture());
    EXPECT_EQ(0, m_app->GestureTrail());
    // A move of 8 pixels in both axes records nothing.
    EXPECT_EQ(0, Mouse(frame, WM_MOUSEMOVE, 58, 42));
    // 9 pixels from the start is the first distance beyond the limit, so a stroke is recorded and
    // the move now returns 1.
    EXPECT_EQ(1, Mouse(frame, WM_MOUSEMOVE, 59, 50));
    EXPECT_EQ(1, Mouse(frame, WM_MOUSEMOVE, 70, 50));
    // Measured from (70,50) this is (0,-9), an up stroke. From the starting point it would be
    // (20,-9) and count as right, so the reference point must advance with the recorded strokes.
    EXPECT_EQ(1, Mouse(frame, WM_MOUSEMOVE, 70, 41));
    // Only (5,4) from the last point, so nothing is added, but the move is still consumed because
    // a stroke exists. Repeated letters are merged: two moves right and one up give "RU".
    EXPECT_EQ(1, Mouse(frame, WM_MOUSEMOVE, 75, 45));
    EXPECT_EQ("RU", VokTestNarrow(m_app->GetGestureText().CStr()));

    EXPECT_EQ(1, Mouse(frame, WM_RBUTTONUP, 70, 41));
    EXPECT_EQ(nullptr, m_app->GetGestureWindow());
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(0, frame->CaptureDepth());
    ASSERT_EQ(1u, frame->m_offered.size());
    EXPECT_EQ("RU", frame->m_offered[0]);
    // The text stays until the next gesture begins.
    EXPECT_EQ("RU", VokTestNarrow(m_app->GetGestureText().CStr()));
    Mouse(frame, WM_RBUTTONDOWN, 0, 0);
    EXPECT_TRUE(m_app->GetGestureText().IsEmpty());
    Mouse(frame, WM_RBUTTONUP, 0, 0);
    // The frame has to go before TearDown deletes the Application.
    delete frame;
}

TEST_F(MouseGesturesTest, SettingDecidesWhetherAndHowGesturesRun)
{
    GestureFrame frame(1);
    ASSERT_TRUE(frame.Create());
    POINT start = { 10, 10 };

    // Missing and 0 mean off.
    EXPECT_EQ(0, m_app->BeginGesture(&frame, start));
    SetGestures(0);
    EXPECT_EQ(0, m_app->BeginGesture(&frame, start));
    EXPECT_EQ(nullptr, m_app->GetGestureWindow());
    EXPECT_EQ(nullptr, GetCapture());

    // Of these values only 2 switches the trail on; 7 behaves like 1, gestures without a trail.
    struct Case
    {
        uint32_t value;
        int32_t trail;
    } cases[] = { {1, 0}, {2, 1}, {7, 0} };
    for (const Case& c : cases) {
        SetGestures(c.value);
        EXPECT_EQ(1, m_app->BeginGesture(&frame, start)) << c.value;
        EXPECT_EQ(c.trail, m_app->GestureTrail()) << c.value;
        // With true the call returns 1 although no stroke was drawn; with false a gesture without
        // strokes returns 0.
        EXPECT_EQ(1, m_app->EndGesture(&frame, true));
    }

    // Another window holding the capture keeps a gesture from starting.
    GestureFrame other(1);
    ASSERT_TRUE(other.Create());
    SetCapture(other.Handle());
    EXPECT_EQ(0, m_app->BeginGesture(&frame, start));
    ReleaseCapture();
}

TEST_F(MouseGesturesTest, PlainClickAndLostCaptureOfferNothing)
{
    SetGestures(1);
    GestureFrame* frame = new GestureFrame(1);
    ASSERT_TRUE(frame->Create());

    // A click without a stroke goes on to the normal handling.
    Mouse(frame, WM_RBUTTONDOWN, 20, 20);
    Mouse(frame, WM_MOUSEMOVE, 24, 25);
    // 4 and 5 pixels stay within the limit, so there is no stroke, and the 0 tells the caller to
    // treat the button as a click.
    EXPECT_EQ(0, m_app->EndGesture(frame, false));
    EXPECT_EQ(nullptr, GetCapture());

    // Another window taking the capture cancels the gesture.
    GestureFrame other(1);
    ASSERT_TRUE(other.Create());
    Mouse(frame, WM_RBUTTONDOWN, 20, 20);
    Mouse(frame, WM_MOUSEMOVE, 40, 20);
    // Windows notifies the window losing the capture during this call, so the gesture is already
    // gone on the next line, although a stroke to the right had been recorded.
    SetCapture(other.Handle());
    EXPECT_EQ(nullptr, m_app->GetGestureWindow());
    EXPECT_EQ(0, Mouse(frame, WM_RBUTTONUP, 40, 20));
    EXPECT_TRUE(frame->m_offered.empty());
    EXPECT_TRUE(other.m_offered.empty());
    ReleaseCapture();
    delete frame;
}

TEST_F(MouseGesturesTest, DeclinedTextGoesOnToTheMainFrame)
{
    SetGestures(1);
    GestureFrame* frame = new GestureFrame(0);
    ASSERT_TRUE(frame->Create());
    // The first frame is the main frame, so the view created next is a different window and the
    // fallback to the main frame becomes visible.
    ASSERT_EQ(frame, m_app->MainFrame());
    EnableWindow(frame->Handle(), TRUE);
    GestureFrame view(0);
    ASSERT_TRUE(view.Create());

    POINT p = { 100, 100 };
    ASSERT_EQ(1, m_app->BeginGesture(&view, p));
    // 30 pixels down from the start makes one D stroke.
    p.y = 130;
    EXPECT_EQ(1, m_app->TrackGesture(&view, p, false));
    // Only the gesture window is tracked.
    EXPECT_EQ(0, m_app->TrackGesture(frame, p, false));
    EXPECT_EQ(0, m_app->EndGesture(frame, false));
    // Nobody takes it: still consumed.
    EXPECT_EQ(1, m_app->EndGesture(&view, false));
    ASSERT_EQ(1u, view.m_offered.size());
    EXPECT_EQ("D", view.m_offered[0]);
    ASSERT_EQ(1u, frame->m_offered.size());
    EXPECT_EQ("D", frame->m_offered[0]);
    delete frame;
}

TEST_F(MouseGesturesTest, TrailIsDrawnAndErasedAtTheEnd)
{
    SetGestures(2);
    GestureFrame* frame = new GestureFrame(1);
    ASSERT_TRUE(frame->Create());
    SetWindowPos(frame->Handle(), HWND_TOP, 0, 0, 300, 300, SWP_SHOWWINDOW);
    // Paints what is pending now, so that a later paint can't cover the trail before its pixel is
    // read.
    UpdateWindow(frame->Handle());

    Mouse(frame, WM_RBUTTONDOWN, 20, 100);
    Mouse(frame, WM_MOUSEMOVE, 120, 100);
    HDC dc = GetDC(frame->Handle());
    // x = 70 lies halfway along the line from 20 to 120, well away from its ends.
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 70, 100));
    ReleaseDC(frame->Handle(), dc);
    // Empties the update region, so that a region found after the button is released can only come
    // from erasing the trail.
    ValidateRect(frame->Handle(), nullptr);

    Mouse(frame, WM_RBUTTONUP, 120, 100);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(frame->Handle(), &update, FALSE));
    ASSERT_EQ(1u, frame->m_offered.size());
    EXPECT_EQ("R", frame->m_offered[0]);
    delete frame;
}
