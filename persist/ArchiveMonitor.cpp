/*
 * Relays progress, status and cancel requests between a running operation and the display pieces
 * it was given, through pointers that are never deleted here. Progress calls go straight to the
 * display, while messages and the latest code collect in the monitor itself. Cancelling is
 * cooperative: RequestCancel only stores to the caller's integer, and the operation has to poll
 * IsCancelled. GetResult gathers the outcome into one value.
 */
#include "persist/ArchiveMonitor.h"

#include <windows.h>

#include <atomic>

ArchiveMonitor::ArchiveMonitor()
    : m_progress(nullptr), m_statusLine(nullptr), m_cancelFlag(nullptr), m_quiet(0),
      m_lastErrorCode(0), m_window(nullptr)
{
}

ArchiveMonitor::ArchiveMonitor(ArchiveProgress* progress, int32_t* cancelFlag, void* statusLine,
                               ArchiveMonitorWindow* window)
    : m_progress(progress), m_statusLine(statusLine), m_cancelFlag(cancelFlag), m_quiet(0),
      m_lastErrorCode(0), m_window(window)
{
}

// The flag is written by the window's thread and read by the worker.
bool ArchiveMonitor::RequestCancel()
{
    if (!m_cancelFlag)
        return false;
    // Relaxed order suits a lone flag; seeing 1 does not guarantee that other writes of the
    // requesting thread are visible.
    std::atomic_ref<int32_t>(*m_cancelFlag).store(1, std::memory_order_relaxed);
    return true;
}

bool ArchiveMonitor::IsCancelled() const
{
    return m_cancelFlag && std::atomic_ref<int32_t>(*m_cancelFlag).load(std::memory_order_relaxed) != 0;
}

void ArchiveMonitor::AddMessage(const VokText& text, int32_t code)
{
    // Each call overwrites the code, so a later message with 0 hides an earlier error.
    m_lastErrorCode = code;
    m_messages.Append(text);
    m_messages.AppendChar(u'\n');
}

void ArchiveMonitor::SetStatus(const VokText& text)
{
    // When the control belongs to another thread, this call waits until that thread handles the
    // message.
    if (m_statusLine)
        SetWindowTextW(static_cast<HWND>(m_statusLine), text.CStr());
}

void ArchiveMonitor::BeginStage(int32_t steps)
{
    if (m_progress)
        m_progress->BeginStage(steps);
}

void ArchiveMonitor::SetRangePos(double total, double position)
{
    if (m_progress)
        m_progress->SetRangePos(total, position);
}

void ArchiveMonitor::SetStagePos(int32_t position)
{
    if (m_progress)
        m_progress->SetStagePos(position);
}

void ArchiveMonitor::Step()
{
    if (m_progress)
        m_progress->Step();
}

void ArchiveMonitor::EndStage()
{
    if (m_progress)
        m_progress->EndStage();
}

void ArchiveMonitor::ShowWindow(int32_t showCode)
{
    if (m_window)
        m_window->Show(showCode);
}

ArchiveMonitorResult ArchiveMonitor::GetResult() const
{
    ArchiveMonitorResult result;
    // The flag is sampled at this moment, and the log is not cleared, so a second call returns the
    // same messages again.
    result.cancelled = IsCancelled();
    result.lastErrorCode = m_lastErrorCode;
    result.messages = m_messages;
    return result;
}
