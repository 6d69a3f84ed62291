/*
 * Builds the wizard's pages around shared public fields: the pages write the type code, name,
 * sub-folder and job data there, and CreateJobFile turns them into a file. A static table,
 * filtered by the mask, the flags and a batch test, decides which actions each tab of the first
 * page offers. Finishing asks the opened pages in turn to store their values, so CreateJobFile
 * belongs after a successful finish. It tests name and target first, and only then has
 * MakeJobFolder create directories and saves the job.
 */
#include "job/browser/NewJobWizard.h"

#include <windows.h>

#include <string>

#include "core/UiText.h"
#include "core/VokPath.h"
#include "job/browser/JobKinds.h"
#include "job/browser/NewJobWizardPages.h"
#include "job/browser/SelectJobExisting.h"
#include "job/document/ManualNestJob.h"

namespace {

// The fields are code, tab, caption text id and image index, and the order here is the order in
// the list. A new code also needs a case in NewJobRowOffered, or its row stays hidden.
const NewJobWizard::TypeRow kTypeRows[] = {
    {NewJobWizard::CodeNewJobB, 0, 3459, 1},
    {NewJobWizard::CodeNewJobB | NewJobWizard::ArchiveBit, 0, 3929, 1},
    {NewJobWizard::CodeNewJob, 0, 3458, 0},
    {NewJobWizard::CodeNewJob | NewJobWizard::ArchiveBit, 0, 3928, 0},
    {NewJobWizard::CodeOpenJob, 1, 1741, 2},
    {NewJobWizard::CodeOpenJobB, 1, 742, 3},
    {NewJobWizard::CodeCombine, 1, 3460, 6},
    {NewJobWizard::CodeProcess, 1, 3461, 6},
    {NewJobWizard::CodeAction6, 2, 3462, 4},
    {NewJobWizard::CodeAction7, 2, 3463, 5},
    {NewJobWizard::CodeAction11, 2, 7980, 8},
    {NewJobWizard::CodeBatch, 2, 4422, 7},
};

bool NewJobRowOffered(const NewJobWizard::TypeRow& row, int32_t mask, int32_t flags, bool batch)
{
    // An archive row depends on the same bit as its plain row: mask 1 gives tab 0 the codes 1 and
    // 257, mask 3 gives it 2, 258, 1 and 257.
    switch (row.code) {
    case NewJobWizard::CodeNewJobB:
    case NewJobWizard::CodeNewJobB | NewJobWizard::ArchiveBit:
    case NewJobWizard::CodeOpenJobB:
        return (mask & 2) != 0;
    case NewJobWizard::CodeNewJob:
    case NewJobWizard::CodeNewJob | NewJobWizard::ArchiveBit:
    case NewJobWizard::CodeOpenJob:
        return (mask & 1) != 0;
    case NewJobWizard::CodeCombine:
    case NewJobWizard::CodeProcess:
        return (flags & 0x40) != 0;
    case NewJobWizard::CodeAction6:
        return (mask & 4) != 0;
    case NewJobWizard::CodeAction7:
        return (flags & 0x100) != 0;
    case NewJobWizard::CodeAction11:
        return (flags & 0x2) != 0;
    case NewJobWizard::CodeBatch:
        return batch;
    default:
        return false;
    }
}

} // namespace

NewJobWizard::NewJobWizard(Window* parent, ManualNestJob* jobIn, int32_t* alwaysFlagIn,
                           int32_t typeCodeIn, int32_t flagsIn, int32_t maskIn,
                           const char16_t* projectsFolderIn)
    : StandardPropertyDialog(parent, UiText(1740), PSH_WIZARD | PSH_NOAPPLYNOW, false, true,
                             u"New Job Wizard"),
      job(jobIn), typeCode(typeCodeIn), keepArchive(0), alwaysFlag(alwaysFlagIn), flags(flagsIn),
      mask(maskIn)
{
    // The folder is settled before the job name, because NewJobName takes it as input. It is kept
    // with forward slashes and a closing slash, since sub-folders are appended straight to it
    // later.
    projectsFolder = projectsFolderIn && *projectsFolderIn ? VokText(projectsFolderIn)
                                                           : ProgramFolderOf(4);
    projectsFolder.ReplaceChar(u'\\', u'/');
    projectsFolder.EnsureLast(u'/', false);
    if (job && job->info.name.IsEmpty())
        jobName = JobInfo::NewJobName(projectsFolder.CStr(), nullptr);
    else if (job)
        jobName = job->info.name;
    m_typePage = new SelectJobTypeSheet(this);
    m_existingPage = new SelectJobExisting(this);
    m_infoPage = new SelectJobTypeInfo(this);
    m_customerPage = new SelectJobTypeDetails(this);
    AddPage(m_typePage, 0);
    AddPage(m_existingPage, 1);
    AddPage(m_infoPage, 2);
    AddPage(m_customerPage, 3);
}

NewJobWizard::~NewJobWizard() = default;

int32_t NewJobWizard::RowsForTab(int32_t tab, int32_t maskIn, int32_t flagsIn, bool batch,
                                 DynArray<TypeRow>& rows)
{
    rows.RemoveAll();
    for (const TypeRow& row : kTypeRows)
        if (row.tab == tab && NewJobRowOffered(row, maskIn, flagsIn, batch))
            rows.InsertAt(row, -1);
    return rows.Count();
}

bool NewJobWizard::HasActionTab(int32_t maskIn, int32_t flagsIn, bool batch)
{
    // The same four conditions decide the rows of tab 2 in NewJobRowOffered; changing only one
    // side could show an empty tab or hide one that has rows.
    return (maskIn & 4) || (flagsIn & 0x100) || (flagsIn & 0x2) || batch;
}

bool NewJobWizard::BatchAvailable() const
{
    if (!(flags & 0x40))
        return false;
    VokText folder = ProgramFolderOf(3);
    if (folder.IsEmpty())
        return false;
    folder.EnsureLast(u'/', false);
    folder += u"PROCESS";
    return FileExists(folder.CStr());
}

int32_t NewJobWizard::OnWizardFinish()
{
    // The wizard's sheet sends no apply: the shown pages store here.
    for (int32_t i = 0; i < GetPageCount(); ++i) {
        if (!IsPageOpened(i))
            continue;
        // Nonzero is a refusal: that page comes to the front and the later ones are not asked,
        // though earlier pages have already stored their values.
        if (GetPage(i)->AcceptPage() != 0) {
            SelectPage(i, true);
            return 1;
        }
    }
    return 0;
}

VokText NewJobWizard::MakeJobFolder()
{
    if (!IsSafeSubPath(subFolder.CStr()) || projectsFolder.IsEmpty())
        return VokText();
    // Sub-folders typed by the user are made below the jobs folder only.
    std::u16string made(projectsFolder.CStr());
    // Each separator creates the path gathered so far: with the jobs folder D:/Jobs/ and the
    // sub-folder a\b, D:/Jobs/a is made in the loop and D:/Jobs/a/b after it, giving D:/Jobs/a/b/.
    for (const char16_t* p = subFolder.CStr(); *p; ++p) {
        if (*p == u'/' || *p == u'\\') {
            CreateDirectoryW(reinterpret_cast<const WCHAR*>(made.c_str()), nullptr);
            if (!made.empty() && made.back() != u'/')
                made += u'/';
        } else {
            made += *p;
        }
    }
    if (!made.empty() && made.back() != u'/') {
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(made.c_str()), nullptr);
        made += u'/';
    }
    return VokText(made.c_str());
}

bool NewJobWizard::CreateJobFile(VokText* path)
{
    if (!job || !IsSafeJobName(jobName.CStr()) || !IsSafeSubPath(subFolder.CStr()))
        return false;
    int32_t kind = JobKindJob;
    if ((flags & 0x418000) == JobFlagLean)
        kind = JobKindLean;
    else if ((flags & 0x418000) == JobFlagLeanArchived)
        kind = JobKindLeanArchived;
    // The archive bit counts only for the plain job kind; for the two lean kinds the flags alone
    // decide.
    const bool archived = kind == JobKindJob && (typeCode & ArchiveBit) != 0;
    VokText folder = projectsFolder;
    if (!subFolder.IsEmpty()) {
        VokText sub = subFolder;
        sub.ReplaceChar(u'\\', u'/');
        folder += sub;
        folder.EnsureLast(u'/', false);
    }
    const VokText target =
        JobInfo::MakeJobPath(folder.CStr(), nullptr, jobName.CStr(), archived, kind);
    if (!PathInsideFolder(projectsFolder.CStr(), target.CStr()) || FileExists(target.CStr()))
        return false;
    // Directories are made only after all tests on the target have passed, so a refused name
    // leaves no empty folders behind.
    if (MakeJobFolder().IsEmpty())
        return false;
    job->SetFileName(target.CStr());
    job->info.name = jobName;
    if (!job->Save(nullptr, target.CStr(), 0, -1))
        return false;
    if (path)
        *path = target;
    return true;
}
