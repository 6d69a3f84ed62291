// DebugLog: the program's trace file "Debug.Log". The first message of a run
// starts the file afresh; later messages of the run are appended.
#ifndef VOK_PERSIST_DEBUGLOG_H
#define VOK_PERSIST_DEBUGLOG_H

#include <atomic>
#include <cstdint>

#include "core/VokText.h"

// Where the log lives, filled in by the application core: its data folder,
// and the configuration folder used when there is no data folder. Either
// member may be null.
struct DebugLogFolders
{
    VokText (*dataFolder)();
    VokText (*configFolder)();
};

class DebugLog
{
public:
    static constexpr int32_t BufferChars = 32768;

    static DebugLog* Instance();

    // Copies the folder services (null: none) and starts a new run: the
    // next message chooses the folder again and starts the file afresh.
    static void SetFolders(const DebugLogFolders* folders);

    // Appends the formatted text (at most BufferChars - 1 characters, longer
    // messages are cut). Returns the number of characters written, 0 when
    // nothing was written: the file could not be opened, or another message
    // was being written at that moment.
    int32_t Printf(const char16_t* format, ...);
    int32_t PrintfV(const char16_t* format, va_list args);

    // The file of this run; empty until the first message chose the folder.
    VokText Path() const;

private:
    DebugLog();
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    static void AtExit();
    void ChooseFolder();

    struct Lock;
    Lock* m_lock;
    VokText m_folder;
    VokText m_fileName;
    uint32_t m_written;
    std::atomic<uint32_t> m_busy;
    DebugLogFolders m_folders;
};

#endif
