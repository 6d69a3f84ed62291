// The frame's batch processes: a process chosen in the item list runs on the
// open job.
#include "shell/frame/LuneskFrame.h"

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "job/batch/BatchProcess.h"
#include "job/batch/BatchRunner.h"
#include "job/events/JobEvents.h"

int32_t LuneskFrame::RunBatchProcess(const JobBatchProcess& request)
{
    BatchConfig* process = ProgramBatchList().At(request.process);
    if (!process)
        return 0;
    BatchRunner runner(m_job, VokDatabase::Get());
    const bool done = runner.Run(*process, request.items);
    const char16_t* caption = UiText(3426);
    VokText text;
    if (done)
        text.Format(u"%s: %i NC programs written.", process->name.CStr(), runner.ProgramsWritten());
    else
        text.Format(u"%s:\n%s", process->name.CStr(), runner.Message().CStr());
    UiMessageBox(text.CStr(), caption && *caption ? caption : process->name.CStr(),
                 MB_OK | (done ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    if (runner.ProgramsWritten() > 0)
        RefreshItemViews();
    return done ? 1 : 0;
}
