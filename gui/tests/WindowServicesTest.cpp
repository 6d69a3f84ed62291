/*
 * Checks what a window offers beyond dispatching: fonts, capture, wait cursor, wheel and panning,
 * tooltips, help topics, text references, backgrounds, icons and placement. The tests call the
 * method or send the message that Windows would send, then read back positions, depths, pixels or
 * texts. In the fixture's tests an Application exists from SetUp to TearDown and outlives the
 * local windows. The test of proposed file names works on strings alone and runs without it.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app/Application.h"
#include "app/TextHolder.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/ToolTipCtrl.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wIcon.h"
#include "gui/menus/ContextHelp.h"
#include "gui/tests/WindowFixture.h"
#include "gui/window/WindowDispatcher.h"

namespace {

// A window that pans and scrolls with the wheel, with both scroll bars.
class WheelWindow : public TestWindow
{
public:
    WheelWindow() : TestWindow(nullptr, "wheel", WS_VSCROLL | WS_HSCROLL) { m_wheelAndPan = 1; }
    void SetPanning(bool on) { m_wheelAndPan = on ? 1 : 0; }
    LRESULT Scroll(bool downward, int32_t amount) override
    {
        // The amount comes without a sign, since the direction is a separate argument: a wheel
        // delta of -240 arrives as a downward flag and 240, and is logged as -240.
        m_zoom += (downward ? "-" : "+") + std::to_string(amount) + ";";
        return 1;
    }
    std::string m_zoom;
};

// A tool that names the point it is asked about.
class TipTool : public TestWindow
{
public:
    explicit TipTool(Window* parent) : TestWindow(parent, "tool") {}
    bool GetTipText(VokText& text, POINT) override
    {
        if (!m_tip)
            return false;
        text = u"tip of the tool";
        return true;
    }
    bool m_tip = true;
};

std::string g_helpShown;

void RecordHelp(const VokText& topic, const HELPINFO&)
{
    g_helpShown += VokTestNarrow(topic.CStr()) + ";";
}

class WindowServicesTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }

    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    Application* m_app;
};

} // namespace

TEST_F(WindowServicesTest, FontComesFromTheLiveAncestorWithoutBeingKept)
{
    TestWindow top(nullptr, "top");
    LOGFONTW logFont;
    GetSystemLogFont(0, &logFont);
    // The two heights, -23 and -31, tell the parent's fonts apart when they are read back through
    // the windowless spacer.
    logFont.lfHeight = -23;
    top.SetFont(new wFont(logFont), false, true);
    Window* spacer = new Window(&top);
    EXPECT_EQ(top.GetFont(), spacer->GetFont());
    // Nothing was kept: a later font of the parent is seen too.
    logFont.lfHeight = -31;
    top.SetFont(new wFont(logFont), false, true);
    LOGFONTW seen;
    spacer->GetFont()->GetLogFont(seen);
    EXPECT_EQ(-31, seen.lfHeight);

    TestWindow* child = new TestWindow(&top, "child");
    child->CopyFontFrom(&top);
    child->GetFont()->GetLogFont(seen);
    EXPECT_EQ(-31, seen.lfHeight);
    EXPECT_NE(top.GetFont(), child->GetFont());

    // Without any window the GUI font is made and kept.
    Window loose;
    ASSERT_NE(nullptr, loose.GetFont());
    EXPECT_EQ(loose.GetFont(), loose.GetFont());
}

TEST_F(WindowServicesTest, CaptureAndWaitDepthsNeverGoBelowZero)
{
    TestWindow window(nullptr, "w");
    EXPECT_FALSE(window.IsCapturing());
    window.ReleaseMouse();
    EXPECT_EQ(0, window.CaptureDepth());
    window.CaptureMouse();
    window.CaptureMouse();
    EXPECT_TRUE(window.HasCapture());
    EXPECT_EQ(2, window.CaptureDepth());
    // The depth falls from 2 to 1, yet Windows has already released the mouse. A depth above zero
    // therefore does not prove that the window has the capture; HasCapture must be asked.
    window.ReleaseMouse();
    EXPECT_EQ(1, window.CaptureDepth());
    // Each release lets the capture go.
    EXPECT_FALSE(window.HasCapture());
    window.ReleaseMouse();
    EXPECT_EQ(0, window.CaptureDepth());

    BeginWaitCursor(&window);
    BeginWaitCursor(&window);
    EXPECT_EQ(1, EndWaitCursor(&window));
    EXPECT_EQ(0, EndWaitCursor(&window));
    EXPECT_EQ(0, EndWaitCursor(&window));
    EXPECT_EQ(0, m_app->BusyDepth());
}

TEST_F(WindowServicesTest, WheelScrollsTheUsableBarAndShiftPicksTheHorizontal)
{
    WheelWindow window;
    ScrollBar* vertical = window.GetVerticalScrollBar();
    ScrollBar* horizontal = window.GetHorizontalScrollBar();
    EXPECT_EQ(vertical, window.PeekVerticalScrollBar());
    // With a range of 0 to 100 and pages of 20 and 40, the positions expected after one notch, 5
    // and 10, are a quarter of each page.
    vertical->SetRange(ScrollRange{0, 100}, 20, 1, false);
    horizontal->SetRange(ScrollRange{0, 100}, 40, 1, false);
    auto wheel = [&](int delta, uint32_t keys) {
        // The delta travels in the high word as 16 bits, so -120 is sent as 0xFF88 and read back
        // as a signed value.
        SendMessageW(window.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<uint16_t>(delta)),
                     0);
    };
    wheel(-120, 0);
    EXPECT_EQ(5, vertical->GetPos());
    EXPECT_EQ(0, horizontal->GetPos());
    wheel(-120, MK_SHIFT);
    EXPECT_EQ(10, horizontal->GetPos());
    wheel(120, 0);
    EXPECT_EQ(0, vertical->GetPos());

    // A vertical range that fits its page leaves the wheel to the horizontal bar.
    vertical->SetRange(ScrollRange{0, 10}, 20, 1, false);
    wheel(-120, 0);
    EXPECT_EQ(20, horizontal->GetPos());

    // Ctrl asks the window to scroll (zoom) instead.
    wheel(-240, MK_CONTROL);
    EXPECT_EQ("-240;", window.m_zoom);

    window.SetPanning(false);
    wheel(-120, 0);
    EXPECT_EQ(20, horizontal->GetPos());

    window.DeleteVerticalScrollBar();
    EXPECT_EQ(nullptr, window.PeekVerticalScrollBar());
}

TEST_F(WindowServicesTest, MiddleButtonStartsAPanWindowThatGoesWithTheButton)
{
    WheelWindow window;
    int32_t before = window.ChildCount();
    EXPECT_EQ(1, SendMessageW(window.Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(50, 40)));
    ASSERT_EQ(before + 1, window.ChildCount());
    Window* pan = window.Child(window.ChildCount() - 1);
    EXPECT_TRUE(pan->HasCapture());
    SendMessageW(pan->Handle(), WM_MBUTTONUP, 0, MAKELPARAM(12, 12));
    Pump();
    EXPECT_EQ(before, window.ChildCount());

    window.SetPanning(false);
    EXPECT_EQ(0, SendMessageW(window.Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(50, 40)));
    EXPECT_EQ(before, window.ChildCount());
}

TEST_F(WindowServicesTest, ToolTipTextComesFromTheToolObject)
{
    TestWindow owner(nullptr, "owner");
    TipTool* tool = new TipTool(&owner);
    ToolTipCtrl* tip = new ToolTipCtrl(&owner);
    ASSERT_NE(nullptr, tip->Handle());
    EXPECT_TRUE(tip->AddTool(tool));

    // Fills in by hand what the tooltip control sends when it needs a text. With TTF_IDISHWND,
    // idFrom is a window handle, which leads to the tool object.
    NMTTDISPINFOW info;
    memset(&info, 0, sizeof(info));
    info.hdr.hwndFrom = tip->Handle();
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool->Handle());
    info.hdr.code = TTN_GETDISPINFOW;
    info.uFlags = TTF_IDISHWND;
    SendMessageW(owner.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    // Compares the addresses: the text must stay in a buffer of the tooltip object, since the
    // control reads it after the handler has returned.
    ASSERT_EQ(tip->GetTipTextBuffer(), info.lpszText);
    EXPECT_EQ("tip of the tool", VokTestNarrow(reinterpret_cast<char16_t*>(info.lpszText)));

    // No text from the tool, or no tool object: nothing is filled.
    tool->m_tip = false;
    info.lpszText = nullptr;
    SendMessageW(owner.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(nullptr, info.lpszText);
    tool->m_tip = true;
    // The tool would give a text again, so the null below comes from a handle value that belongs
    // to no tool object.
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(tip->Handle()) + 4;
    SendMessageW(owner.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(nullptr, info.lpszText);
}

TEST_F(WindowServicesTest, HelpKeyShowsTheTopicOfTheTable)
{
    TestWindow owner(nullptr, "owner");
    // The viewer and the topic table are static state that outlives this test, so both are reset
    // at the end to keep them from later tests.
    ContextHelpViewer previous = ContextHelp::SetViewer(RecordHelp);
    g_helpShown.clear();
    SetWindowContextHelpId(owner.Handle(), 77);
    ContextHelp::Add(77, 5, u"frame topic");
    ContextHelp::Add(0, 6, u"any frame");

    HELPINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = owner.Handle();
    // Control 5 matches the entry for context 77, control 6 the entry with context 0, which fits
    // any window, and control 7 has none. It answers 0 and leaves the log alone.
    int ids[] = {5, 6, 7};
    LRESULT expected[] = {1, 1, 0};
    for (int i = 0; i < 3; ++i) {
        info.iCtrlId = ids[i];
        EXPECT_EQ(expected[i], SendMessageW(owner.Handle(), WM_HELP, 0,
                                            reinterpret_cast<LPARAM>(&info)));
    }
    EXPECT_EQ("frame topic;any frame;", g_helpShown);
    ContextHelp::Clear();
    ContextHelp::SetViewer(previous);
}

TEST_F(WindowServicesTest, TextReferencesAreExpandedFromTheFirstFifteenCharacters)
{
    TextHolder* holder = TextHolder::Instance();
    holder->AddText(u"Gamma", 9980);
    TestWindow top(nullptr, "top");
    // The first 15 characters end with the space after "much", so the reference becomes Gamma and
    // the word "more" is cut off.
    HWND a = CreateWindowExW(0, u"STATIC", u"^9980 and much more", WS_CHILD, 0, 0, 10, 10, top.Handle(),
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    // The reference starts at the sixteenth character, beyond the part that is read, so this text
    // stays whole and does not count in the result of 1.
    HWND b = CreateWindowExW(0, u"STATIC", u"fifteen chars.. ^9980", WS_CHILD, 0, 0, 10, 10,
                             top.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(0, Window::TranslateTexts(nullptr, true));
    EXPECT_EQ(1, Window::TranslateTexts(top.Handle(), true));
    WCHAR text[64] = {};
    GetWindowTextW(a, text, 64);
    EXPECT_EQ("Gamma and much ", VokTestNarrow(reinterpret_cast<char16_t*>(text)));
    GetWindowTextW(b, text, 64);
    EXPECT_EQ("fifteen chars.. ^9980", VokTestNarrow(reinterpret_cast<char16_t*>(text)));
}

TEST(WindowCaptureTest, ProposedFileNames)
{
    // The folder comes from the last file and the name from the caption. In the first row the
    // dash, brackets, star and bar each become an underscore while spaces stay; in the second the
    // caption is cut at the dot and backslashes turn into slashes. An empty caption gives
    // ScreenShot, and an empty last file gives a name without a folder.
    struct { const char16_t* last; const char16_t* caption; const char* proposal; } cases[] = {
        {u"C:/shots/old.png", u"Job - [A*B|C]", "C:/shots/Job _ _A_B_C_.png"},
        {u"C:\\shots\\old.png", u"Dimensions 2.5", "C:/shots/Dimensions 2.png"},
        {u"C:/shots/old.png", u"", "C:/shots/ScreenShot.png"},
        {u"", u"it's \"quoted\"", "it_s _quoted_.png"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.proposal, VokTestNarrow(WindowDispatcher::ProposedCaptureFile(
                                                VokText(c.last), VokText(c.caption))
                                                .CStr()))
            << VokTestNarrow(c.caption);
}

TEST_F(WindowServicesTest, BackgroundBrushErasesAndColoursControls)
{
    TestWindow parent(nullptr, "parent");
    TestWindow* child = new TestWindow(&parent, "child");
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen because a new memory context holds a monochrome bitmap, in which
    // the colours checked below would be lost.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 200);
    HGDIOBJ old = SelectObject(dc, bitmap);

    // Without a brush the default procedure erases.
    EXPECT_EQ(0, child->EraseBackground(WinMessage{child->Handle(), 0,
                                                    reinterpret_cast<WPARAM>(dc), WM_ERASEBKGND}));
    EXPECT_EQ(COLORREF(GetSysColor(COLOR_WINDOW)), child->GetBackgroundColour());
    // No brush of the control's: the default colours.
    EXPECT_EQ(DefWindowProcW(parent.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(child->Handle())),
              SendMessageW(parent.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(child->Handle())));

    child->SetBackgroundColour(RGB(10, 200, 30), false);
    EXPECT_EQ(COLORREF(RGB(10, 200, 30)), child->GetBackgroundColour());
    EXPECT_EQ(1, SendMessageW(child->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
    EXPECT_EQ(COLORREF(RGB(10, 200, 30)), GetPixel(dc, 5, 5));
    // A control asks its parent for colours, so the message goes to parent, and the brush it
    // returns is the one set on the child named in lParam.
    LRESULT brush = SendMessageW(parent.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(child->Handle()));
    EXPECT_EQ(reinterpret_cast<LRESULT>(child->GetBackgroundBrush()->Handle()), brush);

    child->SetBackgroundBrush(nullptr, false);
    EXPECT_EQ(nullptr, child->GetBackgroundBrush());
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST_F(WindowServicesTest, ClassIconIsRestoredWhenTheWindowGoes)
{
    TestWindow window(nullptr, "icon");
    HICON before = reinterpret_cast<HICON>(GetClassLongPtrW(window.Handle(), GCLP_HICON));
    ASSERT_EQ(nullptr, before);
    window.SetIcon(new wIcon(LoadIconW(nullptr, IDI_WARNING), false));
    EXPECT_NE(0, GetClassLongPtrW(window.Handle(), GCLP_HICON));
    // The first replaced icon (none) is what comes back.
    window.SetIcon(new wIcon(LoadIconW(nullptr, IDI_ERROR), false));
    // Called directly and not through DestroyWindow, so the window still exists and its class can
    // be read afterwards. If the second SetIcon had saved the icon it replaced, the warning icon
    // would come back here.
    window.OnDestroy();
    EXPECT_EQ(0, GetClassLongPtrW(window.Handle(), GCLP_HICON));
}

TEST_F(WindowServicesTest, CentreOverTheParentOrTheWorkArea)
{
    TestWindow parent(nullptr, "parent");
    MoveWindow(parent.Handle(), 100, 100, 400, 300, FALSE);
    TestWindow* owned = new TestWindow(&parent, "owned");
    // A second top-level window under the same object parent.
    SetWindowLongPtrW(owned->Handle(), GWL_STYLE, WS_POPUP);
    // The style is no longer WS_CHILD at this point, so the window can become top-level, while the
    // object parent that Centre uses stays the same.
    SetParent(owned->Handle(), nullptr);
    MoveWindow(owned->Handle(), 0, 0, 100, 80, FALSE);
    // The parent covers 100 to 500 across and 100 to 400 down. The window of 100 by 80 goes to 100
    // + (400 - 100) / 2 = 250 and 100 + (300 - 80) / 2 = 210.
    owned->Centre(true, 0);
    RECT rect = owned->GetScreenRect();
    EXPECT_EQ(250, rect.left);
    EXPECT_EQ(210, rect.top);
    EXPECT_EQ(100, rect.right - rect.left);

    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    owned->Centre(false, SWP_NOZORDER | SWP_NOACTIVATE);
    rect = owned->GetScreenRect();
    EXPECT_EQ(work.left + (work.right - work.left - 100) / 2, rect.left);
    EXPECT_EQ(work.top + (work.bottom - work.top - 80) / 2, rect.top);
}
