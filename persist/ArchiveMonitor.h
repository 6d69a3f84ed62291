// ArchiveMonitor: what a long operation reports to and asks of the window that
// started it: progress, a status line, collected messages and a cancel flag.
#ifndef VOK_PERSIST_ARCHIVEMONITOR_H
#define VOK_PERSIST_ARCHIVEMONITOR_H

#include <cstdint>

#include "core/VokText.h"

// The progress display a monitor drives (the window framework's progress bar
// implements it). Stages nest; SetRangePos may be called from a worker thread.
class ArchiveProgress
{
public:
    virtual ~ArchiveProgress() {}
    virtual void BeginStage(int32_t steps) = 0;
    virtual void SetRangePos(double total, double position) = 0;
    virtual void SetStagePos(int32_t position) = 0;
    virtual void Step() = 0;
    virtual void EndStage() = 0;
};

// The window that holds the progress display; Show takes an SW_ code.
class ArchiveMonitorWindow
{
public:
    virtual ~ArchiveMonitorWindow() {}
    virtual void Show(int32_t showCode) = 0;
};

// What a monitor reports when the operation is over.
class ArchiveMonitorResult
{
public:
    ArchiveMonitorResult() : cancelled(false), lastErrorCode(0) {}

    bool cancelled;
    int32_t lastErrorCode;
    VokText messages;
};

// A plain value owned by the caller. Every part is optional; a call whose part
// is absent does nothing.
class ArchiveMonitor
{
public:
    ArchiveMonitor();
    // statusLine is the window handle of a static-text control, or null. The
    // cancel flag belongs to the caller; non-zero means cancel.
    ArchiveMonitor(ArchiveProgress* progress, int32_t* cancelFlag, void* statusLine,
                   ArchiveMonitorWindow* window = nullptr);

    // Sets the cancel flag to 1; false when there is none.
    bool RequestCancel();
    bool IsCancelled() const;

    // The code is kept as the last error code; the text and a line feed go
    // to the message log.
    void AddMessage(const VokText& text, int32_t code);
    void SetStatus(const VokText& text);

    void BeginStage(int32_t steps);
    void SetRangePos(double total, double position);
    void SetStagePos(int32_t position);
    void Step();
    void EndStage();
    void ShowWindow(int32_t showCode);

    ArchiveMonitorResult GetResult() const;

    // Quiet: messages are collected without being shown.
    bool IsQuiet() const { return m_quiet != 0; }
    void SetQuiet(bool quiet) { m_quiet = quiet ? 1 : 0; }
    int32_t LastErrorCode() const { return m_lastErrorCode; }
    const VokText& Messages() const { return m_messages; }

    ArchiveProgress* Progress() const { return m_progress; }
    void SetProgress(ArchiveProgress* progress) { m_progress = progress; }
    int32_t* CancelFlag() const { return m_cancelFlag; }
    void SetCancelFlag(int32_t* cancelFlag) { m_cancelFlag = cancelFlag; }
    void* StatusLine() const { return m_statusLine; }
    void SetStatusLine(void* statusLine) { m_statusLine = statusLine; }
    ArchiveMonitorWindow* HostWindow() const { return m_window; }
    void SetHostWindow(ArchiveMonitorWindow* window) { m_window = window; }

private:
    ArchiveProgress* m_progress;
    void* m_statusLine;
    int32_t* m_cancelFlag;
    int32_t m_quiet;
    int32_t m_lastErrorCode;
    VokText m_messages;
    ArchiveMonitorWindow* m_window;
};

#endif
