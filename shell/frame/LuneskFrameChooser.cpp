// The frame's choice of the job to open: the job browser or the new job
// wizard, by the user's open-job style.
#include "shell/frame/LuneskFrame.h"

#include "core/VokPath.h"
#include "job/browser/JobBrowser.h"
#include "job/browser/JobKinds.h"
#include "job/browser/NewJobWizard.h"
#include "job/document/ManualNestJob.h"

bool LuneskFrame::ChooseJobToOpen(int32_t style, int32_t& mode, VokText& file, VokText& folder,
                                  JobInfo& newInfo)
{
    const int32_t flags = JobFlagJobs | JobFlagLean | JobFlagLeanArchived;
    if (style == 2) {
        JobBrowser browser(this, folder.CStr(), flags);
        if (!browser.Run(true) || !browser.IsAccepted() || browser.ResultPath().IsEmpty())
            return false;
        mode = OpenFile;
        file = browser.ResultPath();
        return true;
    }
    ManualNestJob fresh;
    NewJobWizard wizard(this, &fresh, nullptr, NewJobWizard::CodeNewJob, flags, 61);
    wizard.Run(true);
    if (!wizard.AllPagesAccepted() || !wizard.HasOpenedPage())
        return false;
    const int32_t action = wizard.typeCode & 0xFF;
    if (wizard.IsNewJobCode()) {
        // The wizard checked that name and folder stay in the jobs folder.
        if (!IsSafeJobName(wizard.jobName.CStr()) || !IsSafeSubPath(wizard.subFolder.CStr()))
            return false;
        // Without a projects folder the new job goes where new jobs go.
        folder = wizard.MakeJobFolder();
        if (folder.IsEmpty() && !(wizard.projectsFolder.IsEmpty() && wizard.subFolder.IsEmpty()))
            return false;
        newInfo = fresh.info;
        newInfo.name = wizard.jobName;
        newInfo.archive = fresh.info.archive;
        newInfo.fileKind = JobFlagsLeanOnly(flags) ? JobKindLean : JobKindJob;
        mode = OpenNewFromInfo;
        return true;
    }
    if ((action == NewJobWizard::CodeOpenJob || action == NewJobWizard::CodeOpenJobB) &&
        wizard.chosenPaths.Count() == 1) {
        mode = OpenFile;
        file = *wizard.chosenPaths.At(0);
        return true;
    }
    return false;
}
