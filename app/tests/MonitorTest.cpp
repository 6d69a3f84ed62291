/*
 * Checks the folder monitors against real files below the temp folder: the pattern splitter, the
 * snapshot comparison, and the file, spool and shell monitors that watch in the background and
 * post messages to a window. The fixture provides an empty folder, an application and a window
 * class. A typical test binds a recording monitor to a message-only window, starts it, changes
 * files and pumps messages until the expected notes have arrived. Posted messages reach the
 * monitor only while the test pumps, so plain sleeping holds events back on purpose. A monitor has
 * to be stopped, or have ended by itself, before its window is destroyed.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/FolderMonitor.h"
#include "core/UiMessage.h"
#include "gui/window/Window.h"

namespace {

// Uses '/' throughout and ends with one, so a file name can be appended and the result compared as
// text with the paths a monitor hands over. The last digit of the process id closes the name:
// process 4728 gives "VokMonitorTest8/".
std::u16string MonitorTestFolder()
{
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::u16string path(temp);
    for (char16_t& c : path)
        if (c == u'\\')
            c = u'/';
    if (path.back() != u'/')
        path += u'/';
    path += u"VokMonitorTest" + std::u16string(1, u'0' + GetCurrentProcessId() % 10) + u"/";
    return path;
}

// Replaces an existing file, so writing the same path again changes its size and write time. The
// function returns void because ASSERT_NE needs that; a failed check leaves only this helper, not
// the calling test.
void MonitorWriteFile(const std::u16string& path, const char* text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    CloseHandle(h);
}

// A null pointer leaves that time as it is, so a test can change the access or the write time
// alone. The creation time is never touched.
void MonitorSetTimes(const std::u16string& path, const FILETIME* access, const FILETIME* write)
{
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SetFileTime(h, nullptr, access, write);
    CloseHandle(h);
}

// The folder must end with '/', because the search mask and the names are appended directly.
// Contents go before the folder itself, since RemoveDirectoryW removes only empty folders. A
// missing folder is no problem: the search finds nothing and the final call just fails.
void MonitorRemoveTree(const std::u16string& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + u"*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name(found.cFileName);
            // Without this skip the recursion would follow ".." out of the test folder and delete
            // files there.
            if (name == u"." || name == u"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                MonitorRemoveTree(folder + name + u"/");
            else
                DeleteFileW((folder + name).c_str());
        } while (FindNextFileW(find, &found));
        // The search must be closed first, because an open search handle keeps the folder in use
        // and stops its removal.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// path is filled only for change messages recorded in spool mode; otherwise it stays empty and
// lParam holds what was sent.
struct MonitorNote
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::u16string path;
};

// Sits on top of a monitor class and notes the change and tick messages before passing them on.
// OnMessage runs on the thread that pumps the window, which is the test's own, so the notes need
// no lock.
template <class Base>
class Recording : public Base
{
public:
    using Base::Base;
    intptr_t OnMessage(const WinMessage& message) override
    {
        if (message.message == MonitorChangeMessage || message.message == MonitorSpoolTickMessage) {
            MonitorNote note{ message.message, message.wParam, message.lParam, u"" };
            // Only a spool monitor sends the address of a path in lParam. A file monitor sends its
            // window handle there, which must not be read as text, hence the flag.
            if (spool && message.message == MonitorChangeMessage) {
                note.path = reinterpret_cast<const char16_t*>(message.lParam);
                // Plays the receiver that finishes a job by removing its file. The path was copied
                // first, so the note does not depend on how long the sender's text lives.
                DeleteFileW(note.path.c_str());
            }
            notes.push_back(note);
        }
        return Base::OnMessage(message);
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (const MonitorNote& note : notes)
            n += note.message == message;
        return n;
    }
    std::vector<MonitorNote> notes;
    bool spool = false;
};

// Empties the message queue about every 5 ms until done() holds, and returns false once ms have
// passed. A condition that is always false turns it into a timed wait that still delivers
// messages. The unsigned tick difference stays right when the counter wraps.
template <class Done>
bool MonitorPump(Done done, DWORD ms)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(5);
    }
    return true;
}

class MonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUiQuiet(true);
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        folder = MonitorTestFolder();
        // Clears what an interrupted earlier run may have left, since CreateDirectoryW fails on an
        // existing folder.
        MonitorRemoveTree(folder);
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = u"VokMonitorTestWindow";
        // The result is ignored: the class lasts as long as the process, so from the second test
        // on the call fails and the existing class serves.
        RegisterClassW(&wc);
    }
    void TearDown() override
    {
        MonitorRemoveTree(folder);
        delete app;
        SetUiQuiet(false);
    }
    // Gives the monitor a live window on this thread.
    HWND Attach(Window* window)
    {
        // A message-only window receives posted messages but is never shown and gets no
        // broadcasts.
        HWND hwnd = CreateWindowW(u"VokMonitorTestWindow", u"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        // The class runs the framework's procedure: the creator binds the object.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        window->Attach(hwnd);
        return hwnd;
    }
    void Detach(Window* window)
    {
        // Fetched before the object lets go of the handle, because DestroyWindow still needs it
        // afterwards.
        HWND hwnd = window->Handle();
        window->DetachHandle();
        DestroyWindow(hwnd);
    }
    Application* app = nullptr;
    std::u16string folder;
};

} // namespace

TEST(MonitorPatterns, SplitTrimsAndDropsEmptyPieces)
{
    struct Case { const char16_t* text; std::vector<std::string> pieces; };
    // The second text has a tab, a blank and empty pieces between its separators, and only two
    // patterns remain. In the third, quotes protect the ';' inside them and stay part of the
    // piece.
    const Case cases[] = {
        { u"*.itm; *.col", { "*.itm", "*.col" } },
        { u"\t*.a ;; ;*.b;", { "*.a", "*.b" } },
        { u"\"x;y\";*.c", { "\"x;y\"", "*.c" } },
        { u"", {} },
    };
    for (const Case& c : cases) {
        DynPtrArray<VokText> patterns(true);
        // An entry from before shows that the splitter replaces the contents: it must be gone even
        // when the text is empty.
        patterns.InsertAt(new VokText(u"old"), -1);
        SplitMonitorPatterns(patterns, c.text);
        std::vector<std::string> got;
        for (int32_t i = 0; i < patterns.Count(); ++i)
            got.push_back(VokTestNarrow(patterns.At(i)->CStr()));
        EXPECT_EQ(got, c.pieces) << VokTestNarrow(c.text);
    }
}

TEST_F(MonitorTest, SnapshotSeesNamesSizesAndWriteTimesButNotAccess)
{
    std::u16string file = folder + u"a.itm";
    MonitorWriteFile(file, "one");
    MonitorWriteFile(folder + u"other.txt", "x");
    DynPtrArray<VokText> patterns(true);
    SplitMonitorPatterns(patterns, u"*.itm;*.col");
    std::atomic<int32_t> stop(0);
    FolderSnapshot snapshot(VokText(folder.c_str()), nullptr);

    EXPECT_EQ(snapshot.Scan(&stop, patterns, false), 0); // the first scan never reports
    EXPECT_EQ(snapshot.Scan(&stop, patterns, false), 0);

    MonitorWriteFile(folder + u"b.col", "new");
    // A reported difference becomes the new base, so the scan right after it returns 0 again.
    EXPECT_EQ(snapshot.Scan(&stop, patterns, false), 1);
    EXPECT_EQ(snapshot.Scan(&stop, patterns, false), 0);

    // Matches neither pattern, so its new size and time must not count.
    MonitorWriteFile(folder + u"other.txt", "not watched");
    EXPECT_EQ(snapshot.Scan(&stop, patterns, false), 0);

    // The same value is set first as the access time, which must not count, and then as the write
    // time, which must.
    FILETIME later = { 0x12345678u, 0x01D00000u };
    MonitorSetTimes(file, &later, nullptr);
    EXPECT_EQ(snapshot.Scan(&stop, patterns, false), 0);
    MonitorSetTimes(file, nullptr, &later);
    EXPECT_EQ(snapshot.Scan(&stop, patterns, false), 1);

    // The size grows from 3 to 14 bytes, and the write time changes with it.
    MonitorWriteFile(file, "longer content");
    EXPECT_EQ(snapshot.Scan(&stop, patterns, false), 1);

    DeleteFileW((folder + u"b.col").c_str());
    EXPECT_EQ(snapshot.Scan(&stop, patterns, false), 1);

    // A reset starts a silent first scan again.
    MonitorWriteFile(folder + u"c.itm", "c");
    // c.itm is new, yet it goes unreported, because the reset takes the folder as it now stands
    // for the base.
    EXPECT_EQ(snapshot.Scan(&stop, patterns, true), 0);

    // A vanished folder scans as unchanged.
    FolderSnapshot missing(VokText((folder + u"gone").c_str()), nullptr);
    EXPECT_EQ(missing.Scan(&stop, patterns, false), 0);
    EXPECT_EQ(missing.Scan(&stop, patterns, false), 0);
}

TEST_F(MonitorTest, MonitorUnderALiveParentIsAHiddenChildPane)
{
    Window parent;
    HWND parentHandle = Attach(&parent);
    {
        // With a live parent the constructor makes the window itself; the other tests pass no
        // parent and attach one. The inner block destroys the monitor before its parent window
        // goes.
        FileMonitor monitor(&parent, folder.c_str(), u"*.itm", 3, 0);
        ASSERT_NE(monitor.Handle(), nullptr);
        EXPECT_EQ(GetParent(monitor.Handle()), parentHandle);
        EXPECT_FALSE(IsWindowVisible(monitor.Handle()));
        EXPECT_EQ(monitor.Kind(), WindowKindPane);
    }
    Detach(&parent);
}

TEST_F(MonitorTest, FileMonitorPostsOneChangeEventForABurstOfFiles)
{
    // 17 is the caller's own number and comes back as wParam in each change event, next to the
    // monitor's window in lParam.
    Recording<FileMonitor> monitor(nullptr, folder.c_str(), u"*.itm", 17, 0);
    HWND hwnd = Attach(&monitor);
    EXPECT_EQ(VokTestNarrow(monitor.Folder().CStr()), VokTestNarrow(folder.c_str()));
    monitor.Start();
    // The first round sees the folder as it is and stays silent.
    MonitorPump([] { return false; }, 1300);
    EXPECT_EQ(monitor.Count(MonitorChangeMessage), 0);

    // Ten files over several polling rounds while the window does not take
    // its messages: one event.
    for (int i = 0; i < 10; ++i) {
        MonitorWriteFile(folder + u"f" + std::u16string(1, u'0' + i) + u".itm", "x");
        Sleep(300);
    }
    // Two more polling rounds see the last files before the event is taken,
    // also on a loaded machine.
    Sleep(2500);
    ASSERT_TRUE(MonitorPump([&] { return monitor.Count(MonitorChangeMessage) > 0; }, 5000));
    // Gives a surplus event time to show up before the exact count is checked.
    MonitorPump([] { return false; }, 200);
    ASSERT_EQ(monitor.Count(MonitorChangeMessage), 1);
    EXPECT_EQ(monitor.notes[0].wParam, 17u);
    EXPECT_EQ(monitor.notes[0].lParam, reinterpret_cast<LPARAM>(hwnd));

    // Once the event was taken, the next change is a new event.
    DeleteFileW((folder + u"f0.itm").c_str());
    ASSERT_TRUE(MonitorPump([&] { return monitor.Count(MonitorChangeMessage) == 2; }, 5000));

    // Stopping comes before Detach, so nothing is posted to a window that is already destroyed.
    monitor.Stop(false);
    Detach(&monitor);
}

TEST_F(MonitorTest, FileMonitorWatchesDirectSubFoldersOnly)
{
    ASSERT_TRUE(CreateDirectoryW((folder + u"sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((folder + u"sub/deep").c_str(), nullptr));
    // A folder path without its closing '/' works as well.
    std::u16string plain = folder.substr(0, folder.size() - 1);
    Recording<FileMonitor> monitor(nullptr, plain.c_str(), u"*.itm", 3, 1);
    Attach(&monitor);
    monitor.Start();
    MonitorPump([] { return false; }, 1300);

    // Two levels down lies beyond the watched depth. The wait spans further polling rounds, as
    // only time can show that no event comes.
    MonitorWriteFile(folder + u"sub/deep/x.itm", "x");
    MonitorPump([] { return false; }, 2300);
    EXPECT_EQ(monitor.Count(MonitorChangeMessage), 0);

    MonitorWriteFile(folder + u"sub/y.itm", "y");
    ASSERT_TRUE(MonitorPump([&] { return monitor.Count(MonitorChangeMessage) == 1; }, 5000));

    // A new direct sub folder counts as a change by itself, although its name does not match the
    // pattern.
    ASSERT_TRUE(CreateDirectoryW((folder + u"new").c_str(), nullptr));
    ASSERT_TRUE(MonitorPump([&] { return monitor.Count(MonitorChangeMessage) == 2; }, 5000));

    // Changing the folder restarts the thread with a silent first round.
    monitor.SetFolder(nullptr, u"*.col", 1);
    EXPECT_TRUE(monitor.IsRunning());
    // The new pattern replaces "*.itm" instead of joining it.
    ASSERT_EQ(monitor.Patterns().Count(), 1);
    MonitorPump([] { return false; }, 1300);
    EXPECT_EQ(monitor.Count(MonitorChangeMessage), 2);

    monitor.Stop(false);
    Detach(&monitor);
}

TEST_F(MonitorTest, MonitorOnMissingFolderEndsAtOnce)
{
    Recording<FileMonitor> monitor(nullptr, (folder + u"missing/").c_str(), u"*.*", 1, 0);
    Attach(&monitor);
    monitor.Start();
    // The monitor stops running by itself here, so no call to Stop is needed before Detach.
    ASSERT_TRUE(MonitorPump([&] { return !monitor.IsRunning(); }, 2000));
    EXPECT_EQ(monitor.Count(MonitorChangeMessage), 0);
    Detach(&monitor);
}

TEST_F(MonitorTest, SpoolMonitorHandsOverEachFileAndTicks)
{
    // These files exist before the start and must still be handed over, whereas a file monitor
    // takes existing files silently as its base.
    MonitorWriteFile(folder + u"job1.spl", "1");
    MonitorWriteFile(folder + u"job2.spl", "2");
    MonitorWriteFile(folder + u"skip.txt", "3");
    Recording<SpoolFileMonitor> monitor(nullptr, folder.c_str(), u"*.spl", 9);
    monitor.spool = true;
    Attach(&monitor);
    monitor.Start();
    // Waiting for 20 ticks instead of two files keeps the monitor running after both jobs are
    // gone, so a file handed over twice would show in the list.
    ASSERT_TRUE(MonitorPump([&] { return monitor.Count(MonitorSpoolTickMessage) >= 20; }, 10000));
    monitor.Stop(false);
    Detach(&monitor);

    std::vector<std::string> paths;
    for (const MonitorNote& note : monitor.notes) {
        if (note.message == MonitorChangeMessage) {
            EXPECT_EQ(note.wParam, 9u);
            paths.push_back(VokTestNarrow(note.path.c_str()));
        }
    }
    std::string base = VokTestNarrow(folder.c_str());
    // Compares the whole list, so a repeated job, a wrong order or skip.txt would all fail.
    EXPECT_EQ(paths, (std::vector<std::string>{ base + "job1.spl", base + "job2.spl" }));
}

TEST_F(MonitorTest, ShellMonitorReportsAVanishedFolderOnceAndDropsIt)
{
    // The shell calls below need COM on this thread. The matching CoUninitialize comes last, after
    // the monitor is destroyed and the item lists are freed.
    CoInitialize(nullptr);
    std::u16string a = folder + u"a", b = folder + u"b";
    ASSERT_TRUE(CreateDirectoryW(a.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(b.c_str(), nullptr));
    std::u16string wa(a), wb(b);
    // The shell parses only paths with backslashes, unlike the file functions, which take '/' as
    // well.
    for (char16_t& c : wa) if (c == u'/') c = u'\\';
    for (char16_t& c : wb) if (c == u'/') c = u'\\';
    ITEMIDLIST* pa = nullptr;
    ITEMIDLIST* pb = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHParseDisplayName(wa.c_str(), nullptr, &pa, 0, nullptr)));
    ASSERT_TRUE(SUCCEEDED(SHParseDisplayName(wb.c_str(), nullptr, &pb, 0, nullptr)));
    {
        Recording<ShellMonitor> monitor(nullptr, nullptr, 0, -1);
        monitor.AddFolder(pa, true);
        monitor.AddFolder(pb, true);
        // Adding a folder that is already watched does not enter it again; the count stays at 2.
        EXPECT_EQ(monitor.AddFolder(pa, true), 1);
        EXPECT_EQ(monitor.FolderCount(), 2);
        Attach(&monitor);
        monitor.Start();
        MonitorPump([] { return false; }, 1300);
        EXPECT_EQ(monitor.Count(MonitorChangeMessage), 0);

        RemoveDirectoryW(a.c_str());
        ASSERT_TRUE(MonitorPump([&] { return monitor.Count(MonitorChangeMessage) == 1; }, 5000));
        // A shell monitor identifies itself by its serial number in wParam, not by a number given
        // by the caller.
        EXPECT_EQ(monitor.notes[0].wParam, monitor.Serial());
        // The folder stays missing through further rounds, and a second report would show up here.
        MonitorPump([] { return false; }, 1300);
        EXPECT_EQ(monitor.Count(MonitorChangeMessage), 1);
        monitor.Stop(false);
        // Read after Stop, when the watching has ended and the list no longer changes. Only b is
        // left, because the vanished folder was dropped.
        EXPECT_EQ(monitor.FolderCount(), 1);
        monitor.RemoveFolder(pb);
        EXPECT_EQ(monitor.FolderCount(), 0);
        Detach(&monitor);
    }
    CoTaskMemFree(pa);
    CoTaskMemFree(pb);
    CoUninitialize();
}
