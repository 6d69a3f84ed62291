// The frame's batch processes: a process chosen in the item list runs on the
// open job.
#include "shell/frame/LuneskFrame.h"

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "job/batch/BatchProcess.h"
#include "job/batch/BatchRunner.h"
#include "job/events/JobEvents.h"

// Looks up the requested process in the program's batch list, runs it for the request's items on
// the open job with the database, and reports the outcome in one message box. An index without a
// process gives 0 and no message.
int32_t LuneskFrame::RunBatchProcess(const JobBatchProcess& request)
{
    BatchConfig* process = ProgramBatchList().At(request.process);
    if (!process)
        return 0;
    BatchRunner runner(m_job, VokDatabase::Get());
    const bool done = runner.Run(*process, request.items);
    const char16_t* caption = UiText(3426);
    // Tested whether or not the run succeeded, because a failed run may already have nested sheets
    // or changed items, and those must count as unsaved changes.
    if (runner.SheetsNested() > 0 || runner.ChangedItems())
        m_jobChanged = true;
    VokText text(process->name);
    text += u":";
    if (process->nestingOn)
        text.AppendFormat(u" %i parts nested on %i new sheets.", runner.PartsNested(),
                          runner.SheetsNested());
    if (process->ncOn && done)
        text.AppendFormat(u" %i NC programs written.", runner.ProgramsWritten());
    if (!done) {
        text += u"\n";
        text += runner.Message();
    }
    UiMessageBox(text.CStr(), caption && *caption ? caption : process->name.CStr(),
                 MB_OK | (done ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    // Written NC programs refresh the views too, although on their own they do not mark the job as
    // changed.
    if (runner.ProgramsWritten() > 0 || runner.SheetsNested() > 0 || runner.ChangedItems())
        RefreshItemViews();
    return done ? 1 : 0;
}
