/*
 * Checks how a platform, version and service pack letter become a system name, and how rectangles
 * are placed on a monitor. The geometry test switches the application to a single monitor, so its
 * expected values can be worked out from one screen rectangle, and it switches back at the end.
 */
#include "testing/VokTest.h"

#include "app/Application.h"

TEST(SystemInfo, SystemNames)
{
    struct Case { uint32_t platform, version; const char16_t* pack; const char* name; } cases[] = {
        {0, 0x30A, u"", "Windows 32S"},
        {1, 0x400, u" C", "Windows 95 OSR2"},
        {1, 0x40A, u" A", "Windows 98 SE"},
        {1, 0x40A, u"", "Windows 98"},
        {1, 0x45A, u"", "Windows ME"},
        {1, 0x500, u"", "Windows ME Plus"},
        {2, 0x500, u"", "Windows NT"},
        {2, 0x502, u"", "Windows XP 2003"},
        {2, 0x5FF, u"", "Windows XP Plus"},
        {2, 0x601, u"", "Windows 7"},
        {2, 0xA00, u"", "Windows 8"},
        {3, 0x600, u"", "Windows X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VokTestNarrow(Application::SystemNameOf(c.platform, c.version, c.pack).CStr()),
                  c.name);
}

TEST(SystemInfo, SingleMonitorGeometry)
{
    Application::UseSingleMonitor(true);
    DynArray<HMONITOR> monitors;
    EXPECT_EQ(Application::EnumerateMonitors(monitors), 1);
    EXPECT_EQ(monitors.At(0), reinterpret_cast<HMONITOR>(uintptr_t(0x12340042)));
    RECT screen = Application::GetMonitorRect(nullptr, true);
    RECT away = {100000, 100000, 99000, 99000};  // reversed and on no monitor
    RECT mapped = Application::GetMonitorRect(&away, true);
    EXPECT_TRUE(EqualRect(&screen, &mapped));

    // Exactly as much room right as the pop-up needs: left has as much, so left.
    LONG width = screen.right - screen.left;
    // With a screen of 1920 from 0, the anchor spans 910 to 1010, which leaves 910 on both sides,
    // and the pop-up is 910 wide. Side 2 means left.
    RECT anchor = {screen.left + width / 2 - 50, 10, screen.left + width / 2 + 50, 20};
    SIZE popup = {screen.right - anchor.right, 30};
    int32_t side = 0;
    POINT place = Application::PlaceBeside(anchor, popup, false, true, &side, false);
    EXPECT_EQ(side, 2);
    EXPECT_EQ(place.x, anchor.left - popup.cx);
    place = Application::PlaceBeside(anchor, SIZE{10, 30}, true, true, &side, false);
    EXPECT_EQ(side, 4);
    EXPECT_EQ(place.y, anchor.bottom);

    // Larger than the monitor: clipped, never below the minimum size.
    RECT big = {screen.left - 10, screen.top - 10, screen.right + 10, screen.bottom + 10};
    EXPECT_TRUE(Application::FitToMonitor(big, SIZE{50, 50}, 0, true, true));
    EXPECT_TRUE(EqualRect(&big, &screen));
    // The minimum width of 100 is measured back from the right edge: 20 - 100 gives -80.
    RECT narrow = {screen.left - 40, 0, screen.left + 20, 30};
    EXPECT_FALSE(Application::FitToMonitor(narrow, SIZE{100, 10}, 0, true, true));
    EXPECT_EQ(narrow.left, screen.left - 80);
    // Here the rectangle is shifted, not clipped: it moves left by 30 and keeps its width of 50.
    RECT moved = {screen.right - 20, 0, screen.right + 30, 40};
    EXPECT_TRUE(Application::FitToMonitor(moved, SIZE{0, 0}, 4, false, true));
    EXPECT_EQ(moved.right, screen.right);
    EXPECT_EQ(moved.left, screen.right - 50);
    // The setting is static and would otherwise carry over into later tests.
    Application::UseSingleMonitor(false);
}
