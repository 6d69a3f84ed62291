// The shop user's road: a fitting taken off a service button, its dims
// changed in the take-off dialog and set down in the job's 3D view.
#include "testing/VokTest.h"
#include "testing/road/RoadProgram.h"

#include <string>

namespace {

// The main window with its pages and a job, and nothing else showing.
bool FrameReady(RoadProgram& program)
{
    return program.FindChild(u"SysTabControl32") && !program.HasOtherWindows() &&
           program.MainCaption().find(u" (") != std::u16string::npos;
}

RECT ScreenRect(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

// The service buttons' pane: the page of the service tabs beside the views.
HWND ServicePane(HWND main)
{
    HWND tabs = RoadProgram::FindDescendant(main, nullptr, 7238);
    for (HWND child = tabs ? GetWindow(tabs, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::u16string(reinterpret_cast<const char16_t*>(name)) != u"msctls_updown32")
            return child;
    }
    return nullptr;
}

std::string Narrow(const std::u16string& text)
{
    return VokTestNarrow(text.c_str());
}

} // namespace

TEST(ShopRoad, AStraightFromItsServiceButtonIsTakenOffAndSetDownInTheJob)
{
    RoadProgram program;
    ASSERT_EQ("", program.Install());
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(60000);
    ASSERT_NE(nullptr, main) << "the program ended with " << program.ExitCode();
    ASSERT_TRUE(program.WaitFor(FrameReady, 60000)) << program.VisibleWindows();

    // The first button of the first service tab is the straight.
    HWND pane = ServicePane(main);
    ASSERT_NE(nullptr, pane) << "no service buttons beside the views";
    const RECT paneRect = ScreenRect(pane);
    program.ClickAt(paneRect.left + 50, paneRect.top + 40);
    HWND takeOff = program.WaitForTopWindow(u"Take-off", 30000);
    ASSERT_NE(nullptr, takeOff) << "pressing the straight's button opened no take-off dialog\n"
                                << program.VisibleWindows();
    // The length is the third dim.
    HWND length = RoadProgram::FindDescendant(takeOff, nullptr, 5002);
    ASSERT_NE(nullptr, length) << "the take-off dialog shows no third dim";
    RoadProgram::TypeInto(length, u"1200");
    RoadProgram::Click(RoadProgram::FindDescendant(takeOff, nullptr, 2517));
    program.Settle(500);
    EXPECT_TRUE(program.Picture("road-shop-takeoff.png", takeOff));
    RoadProgram::Click(RoadProgram::FindDescendant(takeOff, nullptr, 3456));
    ASSERT_TRUE(program.WaitForTopWindowGone(u"Take-off", 30000)) << program.VisibleWindows();

    // The new straight follows the cursor until a click sets it down.
    HWND views = RoadProgram::FindDescendant(main, nullptr, 101);
    HWND pages = views;
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::u16string(reinterpret_cast<const char16_t*>(name)) == u"SysTabControl32" &&
            GetDlgCtrlID(child) == 101)
            pages = child;
    }
    ASSERT_NE(nullptr, pages);
    const RECT viewRect = ScreenRect(pages);
    const int cx = (viewRect.left + viewRect.right) / 2;
    const int cy = (viewRect.top + viewRect.bottom) / 2;
    program.ClickAt(cx, cy);
    program.Settle(500);
    program.ClickAt(cx, cy);
    program.Settle(1000);
    EXPECT_TRUE(program.Picture("road-shop-straight.png"));

    // The job's contents list the straight at its new length.
    program.ClickAt(viewRect.left + 94, viewRect.top + 12);
    program.Settle(1000);
    HWND list = program.FindChild(u"SysListView32");
    ASSERT_NE(nullptr, list) << "the contents page shows no item list";
    ASSERT_EQ(1, program.ListRowCount(list));
    EXPECT_EQ("Straight", Narrow(program.ListCellText(list, 0, 0)));
    EXPECT_EQ("1200.00", Narrow(program.ListCellText(list, 0, 3)));
    EXPECT_TRUE(program.Picture("road-shop-contents.png"));
    program.Kill();
}
