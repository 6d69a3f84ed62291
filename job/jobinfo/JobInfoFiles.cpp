// The files a job information record shares with other programs: the
// project folder's "Project.vok" and the shop's estimate counter.
#include "job/jobinfo/JobInfo.h"

#include <mutex>

#include "core/VokPath.h"
#include "database/LocalSettings.h"
#include "database/SectionFile.h"
#include "database/VokDatabase.h"
#include "persist/FileLock.h"
#include "persist/IniFile.h"
#include "persist/iniStruct.h"
#include "persist/StoreArchive.h"

namespace {

// Guards g_estimateFolder, which every record shares: SetEstimateFolder and EstimateFilePath both
// take it before touching the text.
std::mutex g_estimateFolderMutex;
VokText g_estimateFolder;

const char16_t* const kProjectFileName = u"Project.vok";
const char16_t* const kProjectLockName = u"PROJECT.VOK";

} // namespace

// ---- project information file ---------------------------------------------------

void JobInfo::SetProjectFolder(const char16_t* folder)
{
    projectFolder = folder ? folder : u"";
    if (!projectFolder.IsEmpty())
        projectFolder.EnsureLast(u'/', false);
}

VokText JobInfo::ProjectFilePath() const
{
    if (projectFolder.IsEmpty())
        return VokText();
    VokText path = projectFolder;
    path.EnsureLast(u'/', false);
    path += kProjectFileName;
    return path;
}

// Counts first and locks only at the first level, so a nested call reports whether that level got
// the lock and does not try again. Every call, a failed one included, needs its own
// UnlockProjectFile: without it the next call sees a count of 2 and returns false even if the lock
// has since become free.
bool JobInfo::LockProjectFile(void* window)
{
    if (++projectLockCount > 1)
        return projectLock != nullptr;
    if (projectFolder.IsEmpty())
        return false;
    VokText lockOn = projectFolder;
    lockOn.EnsureLast(u'/', false);
    lockOn += kProjectLockName;
    // The .LOK extension takes the place of .VOK, which makes the lock PROJECT.LOK in the project
    // folder.
    projectLock = CreateLockFile(lockOn.CStr(), window, u".LOK", nullptr);
    return projectLock != nullptr;
}

void JobInfo::UnlockProjectFile()
{
    // A surplus unlock leaves the count at 0, so the next lock call still counts as the first
    // level.
    if (projectLockCount <= 0) {
        projectLockCount = 0;
        return;
    }
    // With two nested locks the first unlock takes the count from 2 to 1 and keeps the lock; the
    // second releases it. After a failed lock there is only the count to undo.
    if (--projectLockCount == 0 && projectLock)
        ReleaseLockFile(projectLock);
}

bool JobInfo::SaveProjectFile()
{
    // The existence test is on the folder, not the file, so a first save can go ahead before there
    // is a Project.vok.
    if (!projectLock || projectFolder.IsEmpty() || !FileExists(projectFolder.CStr()))
        return false;
    // The archive writes beside the file and replaces it only when complete.
    return SectionFile::AtPath(ProjectFilePath().CStr())
        .WriteObject(1, this, [this](StoreArchive& a) { Serialise(a); });
}

bool JobInfo::LoadProjectFile(bool reportErrors)
{
    const VokText path = ProjectFilePath();
    if (path.IsEmpty()) {
        Clear();
        return false;
    }
    const VokText keepFolder = projectFolder;
    // Reading goes into a scratch record, so a file that breaks off halfway never leaves this one
    // half filled.
    JobInfo read;
    const SectionFile::ReadResult result = SectionFile::AtPath(path.CStr())
        .ReadObject(1, nullptr, reportErrors, [&read](StoreArchive& a) { read.Serialise(a); });
    if (result != SectionFile::Read) {
        Clear();
        return false;
    }
    *this = read;
    // The folder is not part of the stored form, so it is put back after the assignment;
    // ProjectFilePath and SaveProjectFile depend on it.
    projectFolder = keepFolder;
    return true;
}

// ---- estimate numbers -------------------------------------------------------------

void JobInfo::SetEstimateFolder(const char16_t* folder)
{
    std::lock_guard<std::mutex> guard(g_estimateFolderMutex);
    g_estimateFolder = folder ? folder : u"";
}

VokText JobInfo::EstimateFilePath()
{
    VokText folder;
    {
        std::lock_guard<std::mutex> guard(g_estimateFolderMutex);
        // Copied under the mutex so that the path can be built after it is released.
        folder = g_estimateFolder;
    }
    return SectionFile(u"ESTIMATE.INI", folder.IsEmpty() ? nullptr : folder.CStr()).Path();
}

bool JobInfo::EstimateNumberingOn()
{
    VokDatabase* database = VokDatabase::Get();
    if (!database)
        return false;
    int32_t* value = database->localSettings.GetValuePtr(4, 0);
    return value && *value != 0;
}

// With numbering off this succeeds with number 0 and takes no lock. With it on, the lock is still
// held on return, which keeps other users of the lock from reading the same last number before the
// commit. A second reservation on the same record fails and leaves the first number as it was.
int32_t JobInfo::ReserveEstimateNumber(void* window)
{
    if (estimateLock)
        return 0;
    estimateNumber = 0;
    if (!EstimateNumberingOn())
        return 1;
    const VokText path = EstimateFilePath();
    estimateLock = CreateLockFile(path.CStr(), window, u".LOK", nullptr);
    if (!estimateLock)
        return 0;
    int32_t last = 0;
    IniFile file(path.CStr());
    file.Add(new iniInteger(u"ESTIMATE", u"ESTNO", &last, 0));
    file.Read();
    // The file holds the last number used: ESTNO 41 makes this reservation 42, and a commit with
    // write stores 42.
    estimateNumber = last + 1;
    return 1;
}

int32_t JobInfo::CommitEstimateNumber(bool write, void*)
{
    if (!EstimateNumberingOn())
        return 1;
    if (!estimateLock)
        return 0;
    int32_t result = 1;
    if (write) {
        int32_t value = estimateNumber;
        IniFile file(EstimateFilePath().CStr());
        file.Add(new iniInteger(u"ESTIMATE", u"ESTNO", &value, 0));
        result = file.Write() ? 1 : 0;
    }
    // Released even when the write failed, so the result reports the write alone. Without write
    // the file keeps its old number and the next reservation gets the same one again.
    ReleaseLockFile(estimateLock);
    return result;
}

int32_t JobInfo::TakeNextEstimateNumber(void* window)
{
    const int32_t reserved = ReserveEstimateNumber(window);
    CommitEstimateNumber(true, window);
    return reserved;
}
