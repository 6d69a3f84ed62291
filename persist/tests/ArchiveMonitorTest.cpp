/*
 * Checks ArchiveMonitor first with no parts attached, then with one or two of them: a progress
 * receiver, a cancel flag, a status line window and a window to show or hide. The constructor
 * takes the parts in that order, and a null leaves one out. Two recording classes keep what the
 * monitor passes on, so a test drives the monitor and then compares the record.
 */
#include "testing/VokTest.h"
#include "persist/ArchiveMonitor.h"

#include <windows.h>

#include <string>

namespace {

// Records every call as one line.
class RecordingProgress : public ArchiveProgress
{
public:
    void BeginStage(int32_t steps) override { log += "begin " + std::to_string(steps) + ";"; }
    void SetRangePos(double total, double position) override
    {
        // The casts keep the log short: std::to_string on a double would give "2048.000000" where
        // the tests expect "2048".
        log += "range " + std::to_string(int(total)) + "/" + std::to_string(int(position)) + ";";
    }
    void SetStagePos(int32_t position) override { log += "pos " + std::to_string(position) + ";"; }
    void Step() override { log += "step;"; }
    void EndStage() override { log += "end;"; }

    std::string log;
};

class RecordingWindow : public ArchiveMonitorWindow
{
public:
    void Show(int32_t showCode) override { shown = showCode; }
    // SW_HIDE is 0, so the start value has to differ from it to show that the call arrived.
    int32_t shown = -1;
};

} // namespace

TEST(ArchiveMonitorTest, EmptyMonitorAcceptsEveryCallAndNeverCancels)
{
    ArchiveMonitor monitor;
    monitor.BeginStage(3);
    monitor.SetRangePos(100, 50);
    monitor.SetStagePos(2);
    monitor.Step();
    monitor.EndStage();
    monitor.SetStatus(VokText(u"reading"));
    monitor.ShowWindow(SW_SHOW);
    // There is no flag to write to, so the request reports false and leaves the monitor
    // uncancelled.
    EXPECT_FALSE(monitor.RequestCancel());
    EXPECT_FALSE(monitor.IsCancelled());
    ArchiveMonitorResult result = monitor.GetResult();
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(0, result.lastErrorCode);
    EXPECT_TRUE(result.messages.IsEmpty());
}

TEST(ArchiveMonitorTest, MessagesAreLoggedWithTheLastCode)
{
    ArchiveMonitor monitor;
    monitor.SetQuiet(true);
    monitor.AddMessage(VokText(u"a"), 4);
    monitor.AddMessage(VokText(u"b"), 128);
    // Every message ends in a line feed, the last one too, and the stored code is the 128 of the
    // second call.
    EXPECT_EQ(u"a\nb\n", std::u16string(monitor.Messages().CStr()));
    EXPECT_EQ(128, monitor.LastErrorCode());
    EXPECT_TRUE(monitor.IsQuiet());

    ArchiveMonitorResult result;
    result = monitor.GetResult();
    EXPECT_EQ(u"a\nb\n", std::u16string(result.messages.CStr()));
    EXPECT_EQ(128, result.lastErrorCode);
}

TEST(ArchiveMonitorTest, CancelFlagBelongsToTheCaller)
{
    int32_t cancel = 0;
    ArchiveMonitor monitor(nullptr, &cancel, nullptr);
    EXPECT_FALSE(monitor.IsCancelled());
    // Any nonzero value counts as cancelled, while RequestCancel itself writes 1. The monitor has
    // to read the variable at each call, since it changes after construction.
    cancel = 7; // set by the caller's own Cancel button
    EXPECT_TRUE(monitor.IsCancelled());
    cancel = 0;
    EXPECT_TRUE(monitor.RequestCancel());
    EXPECT_EQ(1, cancel);
    EXPECT_TRUE(monitor.GetResult().cancelled);
}

TEST(ArchiveMonitorTest, ProgressAndWindowCallsReachTheirParts)
{
    RecordingProgress progress;
    RecordingWindow window;
    ArchiveMonitor monitor(&progress, nullptr, nullptr, &window);
    monitor.BeginStage(4);
    monitor.SetStagePos(1);
    monitor.Step();
    monitor.SetRangePos(2048, 1024);
    monitor.EndStage();
    monitor.ShowWindow(SW_HIDE);
    EXPECT_EQ("begin 4;pos 1;step;range 2048/1024;end;", progress.log);
    EXPECT_EQ(SW_HIDE, window.shown);
}

TEST(ArchiveMonitorTest, StatusGoesToTheStatusLineWindow)
{
    // A real window is needed because the text is read back from it. Without WS_VISIBLE it stays
    // hidden.
    HWND line = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, line);
    ArchiveMonitor monitor(nullptr, nullptr, line);
    monitor.SetStatus(VokText(u"Writing Airturn.VOK"));
    char16_t buffer[64] = {};
    GetWindowTextW(line, buffer, 64);
    EXPECT_EQ(u"Writing Airturn.VOK", std::u16string(buffer));
    DestroyWindow(line);
}
