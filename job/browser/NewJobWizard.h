// NewJobWizard: the wizard the open-job command starts with: its first page
// offers what the user wants to do (a new job, an archive job, opening or
// combining existing jobs, further actions) and the following pages pick job
// files, enter the new job's information and its customer. The caller reads
// the type code, the chosen files and the filled-in job.
#ifndef VOK_JOB_BROWSER_NEWJOBWIZARD_H
#define VOK_JOB_BROWSER_NEWJOBWIZARD_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/StandardPropertyDialog.h"

class BatchList;
class ManualNestJob;
class SelectJobExisting;
class SelectJobTypeSheet;
class SelectJobTypeInfo;
class SelectJobTypeDetails;

class NewJobWizard : public StandardPropertyDialog
{
public:
    enum : int32_t {
        CodeNewJobB = 2, CodeNewJob = 1, CodeOpenJob = 3, CodeOpenJobB = 4, CodeCombine = 5,
        CodeProcess = 9, CodeAction6 = 6, CodeAction7 = 7, CodeAction11 = 11, CodeBatch = 10,
        ArchiveBit = 0x100
    };
    // One icon of the first page.
    struct TypeRow
    {
        int32_t code;
        int32_t tab;
        int32_t captionId;
        int32_t image;
    };

    // projectsFolder: the jobs folder new jobs go into and existing jobs are
    // picked from (empty: the program's projects folder).
    NewJobWizard(Window* parent, ManualNestJob* job, int32_t* alwaysFlag, int32_t typeCode,
                 int32_t flags, int32_t mask, const char16_t* projectsFolder = nullptr);
    ~NewJobWizard() override;

    // Every shown page stores its values; a refusal keeps the wizard open.
    int32_t OnWizardFinish() override;

    // The rows a tab offers under the mask and flags, in table order.
    static int32_t RowsForTab(int32_t tab, int32_t mask, int32_t flags, bool batch,
                              DynArray<TypeRow>& rows);
    // Whether the third tab is present.
    static bool HasActionTab(int32_t mask, int32_t flags, bool batch);
    bool BatchAvailable() const;
    bool IsNewJobCode() const { return (typeCode & 0xFF) == 1 || (typeCode & 0xFF) == 2; }

    // Makes the new job's file from what the wizard holds: the typed name in
    // the typed sub-folder of the jobs folder, of the kind the flags and the
    // archive bit give. False, writing nothing, for a name or folder that
    // would leave the jobs folder or a file that exists already.
    bool CreateJobFile(VokText* path);
    // The new job's folder, the typed sub-folders made below the jobs
    // folder; empty when the typed folder would leave it.
    VokText MakeJobFolder();

    SelectJobTypeSheet* TypePage() const { return m_typePage; }
    SelectJobExisting* ExistingPage() const { return m_existingPage; }
    SelectJobTypeInfo* InfoPage() const { return m_infoPage; }
    SelectJobTypeDetails* CustomerPage() const { return m_customerPage; }

    ManualNestJob* job;
    int32_t typeCode;
    DynPtrArray<VokText> chosenPaths{true};
    int32_t keepArchive;
    int32_t* alwaysFlag;
    int32_t flags;
    int32_t mask;
    VokText projectsFolder;
    VokText jobName;
    VokText subFolder;
    // For the existing-jobs page: the processes offered for batch processing
    // (none: the list is empty), the chosen one (-1 none), the file list's
    // view (0 icons, 1 details) and the caller's combine options (may be
    // null).
    BatchList* processList = nullptr;
    int32_t processIndex = -1;
    int32_t viewMode = 1;
    int32_t* combineOptions = nullptr;

private:
    SelectJobTypeSheet* m_typePage;
    SelectJobExisting* m_existingPage;
    SelectJobTypeInfo* m_infoPage;
    SelectJobTypeDetails* m_customerPage;
};

#endif
