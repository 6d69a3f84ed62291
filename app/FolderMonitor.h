// Folder monitors: a hidden window and a worker thread in one object that
// polls folders about once a second and posts WM_APP+55 to its own window
// when they changed (FileMonitor, ShellMonitor), or hands over every file of
// a spool folder (SpoolFileMonitor).
#ifndef VOK_APP_FOLDERMONITOR_H
#define VOK_APP_FOLDERMONITOR_H

#include <atomic>
#include <cstdint>

#include "app/wThread.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/window/Pane.h"
#include "persist/VokFile.h"

typedef struct _WIN32_FIND_DATAW WIN32_FIND_DATAW;
typedef struct _ITEMIDLIST ITEMIDLIST;

enum : uint32_t {
    MonitorChangeMessage = 0x8037, // WM_APP+55
    MonitorSpoolTickMessage = 0x803E // WM_APP+62
};

// Splits "a; b;c" at ';' (quoted ';' kept), trims blanks and tabs and drops
// empty pieces; the list is emptied first.
void SplitMonitorPatterns(DynPtrArray<VokText>& patterns, const char16_t* text);

// One scan after another of one folder's matching entries.
class FolderSnapshot
{
public:
    // The folder, plus the sub-folder (null or empty: none).
    FolderSnapshot(const VokText& folder, const char16_t* subFolder);
    FolderSnapshot(const FolderSnapshot&) = delete;
    FolderSnapshot& operator=(const FolderSnapshot&) = delete;

    // 1 when names, sizes, attributes or last-write times differ from the
    // scan before; the first scan (and a scan of a missing folder) gives 0.
    int32_t Scan(const std::atomic<int32_t>* stop, DynPtrArray<VokText>& patterns, bool reset);

    const VokText& SubFolder() const { return m_subFolder; }
    const VokText& Path() const { return m_folder.Path(); }

private:
    int32_t m_firstScan;
    VokText m_subFolder;
    VokFile m_folder;
    DynPtrArray<WIN32_FIND_DATAW> m_lists[2];
    DynPtrArray<WIN32_FIND_DATAW>* m_current;
    DynPtrArray<WIN32_FIND_DATAW>* m_previous;
};

// The change event is posted to the monitor's window at most once while an
// earlier one waits to be handled.
class MonitorWindow : public Pane
{
public:
    explicit MonitorWindow(Window* parent);
    intptr_t OnMessage(const WinMessage& message) override;

protected:
    // Posts WM_APP+55 unless one is pending; logs when there is no window.
    void PostChange(WPARAM wParam, const char16_t* logLine);

private:
    std::atomic<int32_t> m_changePending;
};

// Watches the files of one folder (and optionally of its direct sub-folders)
// that match a list of patterns.
class FileMonitor : public MonitorWindow, public wThread
{
public:
    FileMonitor(Window* parent, const char16_t* folder, const char16_t* patterns, int32_t id,
                int32_t includeSubFolders);
    ~FileMonitor() override;

    // Null folder or patterns keep the present ones; a running thread is
    // stopped first and started again.
    void SetFolder(const char16_t* folder, const char16_t* patterns, int32_t includeSubFolders);

    int32_t Run() override;

    const VokText& Folder() const { return m_folder.Path(); }
    DynPtrArray<VokText>& Patterns() { return m_patterns; }
    int32_t Id() const { return m_id; }

private:
    bool ScanSubFolders(DynPtrArray<FolderSnapshot>& snapshots, bool firstRound);

    VokFile m_folder;
    DynPtrArray<VokText> m_patterns;
    int32_t m_id;
    int32_t m_includeSubFolders;
};

// A spool: every file found is sent to the window (WM_APP+55, lParam the
// full path), and WM_APP+62 ticks twenty times per cycle.
class SpoolFileMonitor : public MonitorWindow, public wThread
{
public:
    SpoolFileMonitor(Window* parent, const char16_t* folder, const char16_t* patterns,
                     int32_t id);
    ~SpoolFileMonitor() override;

    void SetFolder(const char16_t* folder, const char16_t* patterns);

    int32_t Run() override;

    const VokText& Folder() const { return m_folder.Path(); }
    DynPtrArray<VokText>& Patterns() { return m_patterns; }

private:
    int32_t m_id;
    VokFile m_folder;
    DynPtrArray<VokText> m_patterns;
};

// Watches shell folders for a new last-write time, a changed number of
// sub-folders (when asked) or their disappearance.
class ShellMonitor : public MonitorWindow, public wThread
{
public:
    ShellMonitor(Window* parent, DynPtrArray<ITEMIDLIST>* folders, int32_t countSubFolders,
                 int32_t id);
    ~ShellMonitor() override;

    void SetFolders(DynPtrArray<ITEMIDLIST>& folders, int32_t countSubFolders);
    int32_t AddFolder(const ITEMIDLIST* folder, bool unique);
    int32_t RemoveFolder(const ITEMIDLIST* folder);
    void ClearFolders(bool restart);
    int32_t FolderCount() const { return m_folders.Count(); }

    int32_t Run() override;

private:
    void FreeFolders();
    int32_t CountSubFolders(const ITEMIDLIST* folder);

    DynPtrArray<ITEMIDLIST> m_folders;
    int32_t m_countSubFolders;
};

#endif
