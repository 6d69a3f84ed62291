/*
 * Writes formatted messages to a single log file, which is opened and closed again for each
 * message. One object, made on first use, serves the whole program; its critical section guards
 * the folder, the folder functions and the written flag, and an atomic busy flag turns away a
 * message that comes during another. PrintfV chooses the folder while none is set, and the written
 * flag decides between starting the file and appending to it.
 */
#include "persist/DebugLog.h"
#include "persist/VokFile.h"
#include "core/VokFormat.h"
#include "core/VokPath.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>

struct DebugLog::Lock
{
    CRITICAL_SECTION section;
};

namespace {

DebugLog* g_debugLog = nullptr;
std::once_flag g_debugLogOnce;

} // namespace

DebugLog::DebugLog()
    : m_lock(new Lock), m_fileName(u"Debug.Log"), m_written(0), m_busy(0), m_folders{}
{
    InitializeCriticalSection(&m_lock->section);
}

// The critical section is left as it is: a thread may still be inside.
DebugLog::~DebugLog()
{
}

DebugLog* DebugLog::Instance()
{
    // The exit handler is registered after the object exists, so AtExit can use g_debugLog without
    // a null test.
    std::call_once(g_debugLogOnce, [] {
        g_debugLog = new DebugLog();
        atexit(&DebugLog::AtExit);
    });
    return g_debugLog;
}

void DebugLog::AtExit()
{
    // The object stays reachable for late messages; only its texts go.
    DebugLog* log = g_debugLog;
    EnterCriticalSection(&log->m_lock->section);
    log->m_folder.Clear();
    log->m_folders = DebugLogFolders{};
    LeaveCriticalSection(&log->m_lock->section);
}

void DebugLog::SetFolders(const DebugLogFolders* folders)
{
    DebugLog* log = Instance();
    EnterCriticalSection(&log->m_lock->section);
    log->m_folders = folders ? *folders : DebugLogFolders{};
    log->m_folder.Clear();
    log->m_written = 0;
    LeaveCriticalSection(&log->m_lock->section);
}

VokText DebugLog::Path() const
{
    EnterCriticalSection(&m_lock->section);
    VokText path;
    if (!m_folder.IsEmpty())
        path = m_folder + m_fileName;
    LeaveCriticalSection(&m_lock->section);
    return path;
}

// The data folder, created when missing; else the configuration folder.
void DebugLog::ChooseFolder()
{
    VokText folder;
    if (m_folders.dataFolder)
        folder = m_folders.dataFolder();
    if (!folder.IsEmpty()) {
        folder.EnsureLast(u'/', false);
        if (!FileExists(folder.CStr())) {
            VokFile dir(folder.CStr());
            dir.CreateFolder(false, nullptr);
        }
    } else if (m_folders.configFolder) {
        folder = m_folders.configFolder();
        if (!folder.IsEmpty())
            folder.EnsureLast(u'/', false);
    }
    m_folder = folder;
}

int32_t DebugLog::Printf(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t n = PrintfV(format, args);
    va_end(args);
    return n;
}

int32_t DebugLog::PrintfV(const char16_t* format, va_list args)
{
    // A message that arrives while another is written is dropped, so that
    // logging never waits long and a nested call cannot deadlock.
    if (m_busy.load())
        return 0;
    EnterCriticalSection(&m_lock->section);
    // The critical section lets its own thread in again, so it is this flag that turns away a
    // message logged from inside ChooseFolder or the file calls. It must be set before them.
    m_busy.store(1);

    if (m_folder.IsEmpty())
        ChooseFolder();
    VokText path = m_folder + m_fileName;

    int32_t result = 0;
    VokFile file(path.CStr());
    bool open;
    if (m_written) {
        open = file.Open(VokFile::ModeRead | VokFile::ModeWrite | VokFile::ModeText);
        if (open)
            file.SeekToEnd();
    } else {
        open = file.Open(VokFile::TextWriteMode());
    }
    if (open) {
        char16_t buffer[BufferChars];
        int32_t n = VokFormatV(buffer, BufferChars, format, args);
        // Cut to what the buffer holds: a result of 40000 becomes 32767.
        if (n > BufferChars - 1)
            n = BufferChars - 1;
        if (n < 0)
            n = 0;
        // Passed through %s so that a percent sign in the finished text is not taken for a format
        // again.
        uint64_t bytes = file.Printf(u"%s", buffer);
        bool closed = file.Close();
        // No bytes is a failure only when there was text to write. After a failure m_written keeps
        // its value, so a run that has not started still starts the file afresh.
        if (closed && (bytes > 0 || n == 0)) {
            m_written = 1;
            result = n;
        }
    }

    m_busy.store(0);
    LeaveCriticalSection(&m_lock->section);
    return result;
}
