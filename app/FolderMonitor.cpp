// FolderSnapshot, FileMonitor, SpoolFileMonitor and ShellMonitor: polling
// folder monitors on worker threads.
#include "app/FolderMonitor.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "app/FindData.h"
#include "app/ShellTools.h"
#include "core/VokHeap.h"
#include "persist/DebugLog.h"
#include "persist/FolderList.h"

// Sleeps up to count times 10 ms, ending early on stop.
static void MonitorWait(const std::atomic<int32_t>* stop, int count)
{
    // The flag is tested before each 10 ms slice, so a wait of 100 slices lasts about a second,
    // yet a stop is noticed after about one slice.
    for (int i = 0; i < count && !stop->load(); ++i)
        Sleep(10);
}

void SplitMonitorPatterns(DynPtrArray<VokText>& patterns, const char16_t* text)
{
    patterns.DeleteAll(true);
    VokText rest(text);
    while (!rest.IsEmpty()) {
        VokText piece;
        // Each call cuts the next piece off rest, which is what ends the loop. "*.txt;;*.doc"
        // gives "*.txt", an empty piece that is skipped, and "*.doc".
        rest.TakeUntil(piece, u';', VokText::TakeQuoted, true);
        if (!piece.IsEmpty())
            patterns.InsertAt(new VokText(piece), -1);
    }
}

// ---- FolderSnapshot ----

FolderSnapshot::FolderSnapshot(const VokText& folder, const char16_t* subFolder)
    : m_firstScan(1), m_subFolder(subFolder), m_folder(folder.CStr()),
      m_lists{ DynPtrArray<WIN32_FIND_DATAW>(true), DynPtrArray<WIN32_FIND_DATAW>(true) },
      m_current(&m_lists[0]), m_previous(&m_lists[1])
{
    // Paths are joined by plain concatenation, here and in Scan, so the folder has to end in a
    // separator before anything is appended. With the folder "C:/in/" the sub-folder "a" becomes
    // "C:/in/a/".
    m_folder.AsFolder();
    if (!m_subFolder.IsEmpty()) {
        VokText path = m_folder.Path() + m_subFolder;
        path.EnsureLast(u'/', false);
        m_folder.SetPath(path.CStr());
    }
}

// Entries are compared by position, not by name: i runs on over all patterns, and the entry found
// at i is held against entry i of the scan before. With a, b, c before and a, c now, c meets b at
// position 1 and counts as a change. A file matching two patterns is recorded twice, which does no
// harm as long as the patterns stay the same.
int32_t FolderSnapshot::Scan(const std::atomic<int32_t>* stop, DynPtrArray<VokText>& patterns,
                             bool reset)
{
    if (reset) {
        m_lists[0].DeleteAll(true);
        m_lists[1].DeleteAll(true);
        m_current = &m_lists[0];
        m_previous = &m_lists[1];
        m_firstScan = 1;
    }
    // A missing folder leaves both lists and m_firstScan as they are, so the next scan that finds
    // the folder is compared with the last one that did.
    if (!m_folder.Exists())
        return 0;

    // After the swap at the end of a scan this list holds the scan before last, which is no longer
    // needed.
    m_current->DeleteAll(true);
    int32_t i = 0;
    int32_t changed = 0;
    for (int32_t p = 0; p < patterns.Count() && !stop->load(); ++p) {
        VokText search = m_folder.Path() + *patterns.At(p);
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(search.CStr(), &found);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            // Leaving by break rather than return still reaches FindClose, so a stop does not leak
            // the search handle.
            if (stop->load())
                break;
            WIN32_FIND_DATAW* before = m_previous->At(i);
            if (!before || !CompareFindData(found, *before, 0x27))
                changed = 1;
            WIN32_FIND_DATAW* copy = new WIN32_FIND_DATAW;
            *copy = found;
            m_current->InsertAt(copy, -1);
            // The pause keeps a big folder from being read in one burst, but it adds up: 1000
            // entries take at least about a second.
            Sleep(1);
            ++i;
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }

    int32_t currentCount = m_current->Count();
    int32_t previousCount = m_previous->Count();
    // Only the pointers change places. The scan just made becomes the one to compare with, and no
    // entry is copied.
    DynPtrArray<WIN32_FIND_DATAW>* swap = m_current;
    m_current = m_previous;
    m_previous = swap;

    // This comes after the swap, so the first scan is kept as the baseline although it reports
    // nothing.
    if (m_firstScan) {
        m_firstScan = 0;
        return 0;
    }
    // The count catches what the comparison by position misses: with a, b before and a now, every
    // entry found matches, but 1 differs from 2.
    return currentCount != previousCount ? 1 : changed;
}

// ---- MonitorWindow ----

// A hidden child pane with an empty rectangle; without a live parent it
// has no window until one is attached.
MonitorWindow::MonitorWindow(Window* parent)
    : Pane(parent, nullptr, WS_CHILD, 0), m_changePending(0)
{
}

intptr_t MonitorWindow::OnMessage(const WinMessage& message)
{
    // A change from now on is a new event.
    if (message.message == MonitorChangeMessage)
        m_changePending.store(0);
    return Pane::OnMessage(message);
}

// Called from the Run methods of FileMonitor and ShellMonitor, on the worker thread. The flag is
// set here and cleared by OnMessage when the window takes the event, so any number of changes in
// between collapse into a single message.
void MonitorWindow::PostChange(WPARAM wParam, const char16_t* logLine)
{
    HWND window = Handle();
    if (!window) {
        DebugLog::Instance()->Printf(u"%s", logLine);
        return;
    }
    // The queue of another thread cannot be searched: a flag cleared when
    // the window takes the event stands for it.
    if (m_changePending.exchange(1))
        return;
    // A failed post must clear the flag again: no message would arrive to clear it, and every
    // later change would be swallowed.
    if (!PostMessageW(window, MonitorChangeMessage, wParam, reinterpret_cast<LPARAM>(window)))
        m_changePending.store(0);
}

// ---- FileMonitor ----

FileMonitor::FileMonitor(Window* parent, const char16_t* folder, const char16_t* patterns,
                         int32_t id, int32_t includeSubFolders)
    : MonitorWindow(parent), wThread(0), m_patterns(true), m_id(id), m_includeSubFolders(0)
{
    SetFolder(folder, patterns, includeSubFolders);
}

FileMonitor::~FileMonitor()
{
    // Run works on the members of this object, so the worker is stopped before they are destroyed.
    Stop(false);
}

void FileMonitor::SetFolder(const char16_t* folder, const char16_t* patterns,
                            int32_t includeSubFolders)
{
    // Run reads the folder and the patterns without a lock, so they may change only while the
    // worker is stopped. The restart enters Run anew with fresh snapshots, so switching folders
    // does not itself count as a change.
    bool running = IsRunning();
    if (running)
        Stop(false);
    if (folder)
        m_folder.SetPath(folder);
    m_includeSubFolders = includeSubFolders;
    if (patterns)
        SplitMonitorPatterns(m_patterns, patterns);
    if (running)
        Start();
}

// Keeps one snapshot per direct sub-folder, matched by name, and brings the list in line with the
// disk: new folders get a snapshot, known ones are scanned again, vanished ones are dropped. The
// snapshots belong to Run and live from round to round.
bool FileMonitor::ScanSubFolders(DynPtrArray<FolderSnapshot>& snapshots, bool firstRound)
{
    std::atomic<int32_t>* stop = StopFlag();
    bool changed = false;
    DynPtrArray<WIN32_FIND_DATAW> names(true);
    VokText folder(m_folder.Path());
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    ListFolder(names, folder.CStr(), u"*.*", 0, ListFolderFolders, true, false);

    for (int32_t n = 0; n < names.Count() && !stop->load(); ++n) {
        VokText name(names.At(n)->cFileName);
        FolderSnapshot* snapshot = nullptr;
        for (int32_t s = 0; s < snapshots.Count() && !snapshot; ++s) {
            if (snapshots.At(s)->SubFolder().Equals(name))
                snapshot = snapshots.At(s);
        }
        if (!snapshot) {
            snapshot = new FolderSnapshot(m_folder.Path(), name.CStr());
            snapshots.InsertAt(snapshot, -1);
            // The first Scan of a new snapshot gives 0, so the appearance of a folder has to be
            // reported here. In the first round every folder is new and nothing is reported.
            if (!firstRound)
                changed = true;
        }
        if (snapshot->Scan(stop, m_patterns, false))
            changed = true;
    }
    if (stop->load())
        return changed;

    // Running backwards keeps the indexes still to be visited valid when an entry is removed.
    for (int32_t s = snapshots.Count() - 1; s >= 0; --s) {
        bool listed = false;
        for (int32_t n = 0; n < names.Count() && !listed; ++n)
            listed = snapshots.At(s)->SubFolder().Equals(VokText(names.At(n)->cFileName));
        if (!listed) {
            snapshots.RemoveAt(s, true);
            if (!firstRound)
                changed = true;
        }
    }
    return changed;
}

int32_t FileMonitor::Run()
{
    // A folder missing at the start ends the worker for good. If it vanishes later, the loop goes
    // on polling.
    if (!m_folder.Exists())
        return 1;
    std::atomic<int32_t>* stop = StopFlag();
    FolderSnapshot own(m_folder.Path(), nullptr);
    DynPtrArray<FolderSnapshot> subFolders(true);
    bool firstRound = true;
    while (!stop->load()) {
        bool changed = own.Scan(stop, m_patterns, false) != 0;
        // Sub-folders are skipped in a round where the folder itself changed, since one event
        // covers both. Nothing is lost, because their snapshots still hold the older state and
        // show the difference in a later round. The first round always gets here, as the first
        // own.Scan gives 0, and builds their baseline.
        if (m_includeSubFolders && !changed)
            changed = ScanSubFolders(subFolders, firstRound);
        if (changed && !stop->load())
            PostChange(static_cast<WPARAM>(m_id),
                       u"\nFileMontitor: Unable to send change evt to NULL hWnd!");
        MonitorWait(stop, 100);
        firstRound = false;
    }
    return 0;
}

// ---- SpoolFileMonitor ----

SpoolFileMonitor::SpoolFileMonitor(Window* parent, const char16_t* folder,
                                   const char16_t* patterns, int32_t id)
    : MonitorWindow(parent), wThread(0), m_id(0), m_patterns(true)
{
    SetFolder(folder, patterns);
    m_id = id;
}

SpoolFileMonitor::~SpoolFileMonitor()
{
    Stop(false);
}

void SpoolFileMonitor::SetFolder(const char16_t* folder, const char16_t* patterns)
{
    // Unlike in FileMonitor, a null folder does not keep the present one but sets an empty path,
    // and the old patterns are always discarded.
    bool running = IsRunning();
    if (running)
        Stop(false);
    m_patterns.DeleteAll(true);
    m_folder.SetPath(folder ? folder : u"");
    m_folder.AsFolder();
    SplitMonitorPatterns(m_patterns, patterns);
    if (running)
        Start();
}

// Each cycle has three steps: gather the matching files in pending, hand them to the window one by
// one, then tick for about a second. Nothing is remembered between cycles, so a file the window
// leaves in the folder is sent again in the next one.
int32_t SpoolFileMonitor::Run()
{
    if (!m_folder.Exists())
        return 1;
    m_folder.AsFolder();
    std::atomic<int32_t>* stop = StopFlag();
    DynPtrArray<WIN32_FIND_DATAW> pending(true);
    while (!stop->load()) {
        for (int32_t p = 0; p < m_patterns.Count() && !stop->load(); ++p) {
            VokText search = m_folder.Path() + *m_patterns.At(p);
            WIN32_FIND_DATAW found;
            HANDLE find = FindFirstFileW(search.CStr(), &found);
            if (find == INVALID_HANDLE_VALUE)
                continue;
            do {
                if (stop->load())
                    break;
                // In a do-while loop continue goes on to the condition, so FindNextFileW still
                // moves to the next entry.
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                // A file can match several patterns: "a.txt" is found by both "*.txt" and "a.*"
                // but must be sent only once per cycle.
                bool known = false;
                for (int32_t k = 0; k < pending.Count() && !known; ++k)
                    known = VokText(pending.At(k)->cFileName).Equals(VokText(found.cFileName));
                if (!known) {
                    WIN32_FIND_DATAW* copy = new WIN32_FIND_DATAW;
                    *copy = found;
                    pending.InsertAt(copy, -1);
                }
                Sleep(10);
            } while (FindNextFileW(find, &found));
            FindClose(find);
        }

        while (!stop->load() && pending.Count() > 0) {
            VokText path = m_folder.Path() + pending.At(0)->cFileName;
            VokFile file(path.CStr());
            // The file may have gone since it was listed. SendMessageW returns only after the
            // window has handled the message, which keeps path alive for the receiver; a handler
            // that needs the path later must copy it.
            if (file.Exists() && Handle())
                SendMessageW(Handle(), MonitorChangeMessage, static_cast<WPARAM>(m_id),
                             reinterpret_cast<LPARAM>(path.CStr()));
            pending.RemoveAt(0, true);
        }

        // Twenty ticks of 5 times 10 ms make a cycle's pause of about one second, plus the time
        // the window spends on the ticks.
        for (int tick = 0; tick < 20 && !stop->load(); ++tick) {
            MonitorWait(stop, 5);
            if (Handle())
                SendMessageW(Handle(), MonitorSpoolTickMessage, 0, 0);
        }
    }
    return 0;
}

// ---- ShellMonitor ----

ShellMonitor::ShellMonitor(Window* parent, DynPtrArray<ITEMIDLIST>* folders,
                           int32_t countSubFolders, int32_t id)
    : MonitorWindow(parent), wThread(1), m_folders(false), m_countSubFolders(0)
{
    // The id stands in the run serial until the first start.
    SetSerial(static_cast<uint32_t>(id));
    if (folders)
        SetFolders(*folders, countSubFolders);
}

ShellMonitor::~ShellMonitor()
{
    Stop(false);
    FreeFolders();
}

// The list is built as non-owning because its item lists come from the shell's task allocator:
// they must be given back with CoTaskMemFree, not deleted.
void ShellMonitor::FreeFolders()
{
    for (int32_t i = 0; i < m_folders.Count(); ++i)
        CoTaskMemFree(m_folders.At(i));
    m_folders.Clear();
}

void ShellMonitor::SetFolders(DynPtrArray<ITEMIDLIST>& folders, int32_t countSubFolders)
{
    bool running = IsRunning();
    if (running)
        Stop(false);
    m_countSubFolders = countSubFolders;
    FreeFolders();
    ShellTools tools;
    for (int32_t i = 0; i < folders.Count(); ++i) {
        // The monitor keeps its own copies, so the caller's list stays the caller's to free.
        ITEMIDLIST* copy = tools.CopyPidl(folders.At(i));
        if (copy)
            m_folders.InsertAt(copy, -1);
    }
    if (running)
        Start();
}

// The result only tells that a folder was given: it is 1 also when unique is set and the folder is
// already listed. Without unique the search loop does not run at all, and the same folder can be
// listed twice.
int32_t ShellMonitor::AddFolder(const ITEMIDLIST* folder, bool unique)
{
    if (!folder)
        return 0;
    bool running = IsRunning();
    if (running)
        Stop(false);
    ShellTools tools;
    bool found = false;
    for (int32_t i = 0; unique && i < m_folders.Count() && !found; ++i)
        found = tools.SamePidl(m_folders.At(i), folder);
    if (!found) {
        ITEMIDLIST* copy = tools.CopyPidl(folder);
        if (copy)
            m_folders.InsertAt(copy, -1);
    }
    if (running)
        Start();
    return 1;
}

int32_t ShellMonitor::RemoveFolder(const ITEMIDLIST* folder)
{
    bool running = IsRunning();
    if (running)
        Stop(false);
    ShellTools tools;
    for (int32_t i = 0; i < m_folders.Count(); ++i) {
        if (tools.SamePidl(m_folders.At(i), folder)) {
            // RemoveAt is told not to delete the entry, which is then freed by the matching
            // allocator. Only the first match goes, so a folder listed twice stays listed once.
            CoTaskMemFree(m_folders.RemoveAt(i, false));
            break;
        }
    }
    if (running)
        Start();
    return 1;
}

void ShellMonitor::ClearFolders(bool restart)
{
    bool running = IsRunning();
    if (running)
        Stop(false);
    FreeFolders();
    if (running && restart)
        Start();
}

int32_t ShellMonitor::CountSubFolders(const ITEMIDLIST* folder)
{
    ShellTools tools(ShellTools().CopyPidl(folder));
    int32_t count = 0;
    IEnumIDList* items = tools.EnumObjects(nullptr, SHCONTF_FOLDERS);
    if (!items)
        return 0;
    const uint32_t wanted = SFGAO_FILESYSTEM | SFGAO_FOLDER;
    while (ITEMIDLIST* item = tools.NextItem(items)) {
        uint32_t attributes = tools.GetAttributes(item, 0x60010000);
        // Both bits are required, so virtual folders that are not part of the file system are not
        // counted.
        if ((attributes & wanted) == wanted)
            ++count;
        CoTaskMemFree(item);
    }
    tools.EndEnum(&items);
    return count;
}

// Two generations of file data and sub-folder counts, with one row per folder, take turns as
// current and previous. The rows are allocated for the number of folders at the start, which is
// one more reason why the methods that change the list stop the worker first.
int32_t ShellMonitor::Run()
{
    int32_t count = m_folders.Count();
    if (count == 0)
        return 1;
    std::atomic<int32_t>* stop = StopFlag();
    WIN32_FIND_DATAW* data[2];
    int32_t* subCounts[2];
    for (int k = 0; k < 2; ++k) {
        data[k] = static_cast<WIN32_FIND_DATAW*>(
            VokHeap::Instance()->Alloc(sizeof(WIN32_FIND_DATAW) * count));
        subCounts[k] = static_cast<int32_t*>(VokHeap::Instance()->Alloc(sizeof(int32_t) * count));
        // The previous rows start as zeros, so in the first round every folder looks changed. That
        // is why firstRound holds the event back.
        memset(data[k], 0, sizeof(WIN32_FIND_DATAW) * count);
        memset(subCounts[k], 0, sizeof(int32_t) * count);
    }
    int current = 0;
    bool firstRound = true;
    ShellTools tools;
    while (!stop->load()) {
        bool changed = false;
        int previous = 1 - current;
        for (int32_t i = 0; i < m_folders.Count() && !stop->load();) {
            VokText path = tools.GetPath(m_folders.At(i));
            if (!path.IsEmpty() && GetFileInfo(data[current][i], path.CStr())) {
                if (CompareFileTime(&data[current][i].ftLastWriteTime,
                                    &data[previous][i].ftLastWriteTime))
                    changed = true;
                if (m_countSubFolders && FindDataIsFolder(data[current][i])) {
                    subCounts[current][i] = CountSubFolders(m_folders.At(i));
                    if (subCounts[current][i] != subCounts[previous][i])
                        changed = true;
                }
                ++i;
                continue;
            }
            // A vanished folder is dropped; the next one moves into place.
            changed = true;
            CoTaskMemFree(m_folders.RemoveAt(i, false));
            // Both generations move up together, so that row i keeps belonging to folder i. When B
            // vanishes from A, B, C, row 2 moves to row 1 and the loop looks at C with i still 1.
            for (int k = 0; k < 2; ++k) {
                for (int32_t j = i; j + 1 < count; ++j) {
                    data[k][j] = data[k][j + 1];
                    subCounts[k][j] = subCounts[k][j + 1];
                }
            }
        }
        if (!stop->load() && changed && !firstRound)
            PostChange(static_cast<WPARAM>(Serial()),
                       u"\nShellMontitor: Unable to send change evt to NULL hWnd!");
        firstRound = false;
        // The rows just filled become the previous ones, and the older ones are overwritten in the
        // next round.
        current = previous;
        MonitorWait(stop, 100);
    }
    for (int k = 0; k < 2; ++k) {
        VokHeap::Instance()->Free(data[k]);
        VokHeap::Instance()->Free(subCounts[k]);
    }
    return 0;
}
