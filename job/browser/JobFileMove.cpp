/*
 * Works out new paths for job files and moves the files on disk. RenameJobFile and MoveJobFile
 * check the user's text, build the target path and pass it to RelocateJobFile, which does the
 * remaining checks, takes the job's lock and moves the file. JobRenamedPath and JobArchivedPath
 * only compute a path and touch nothing on disk. A caller's newPath is written only after a
 * successful move.
 */
#include "job/browser/JobFileMove.h"

#include <windows.h>

#include <string>

#include "core/VokPath.h"
#include "job/browser/JobKinds.h"
#include "persist/FileLock.h"

namespace {

std::u16string JobMoveText(const char16_t* text)
{
    // A null text becomes an empty one, because a string must not be constructed from a null
    // pointer.
    return std::u16string(text ? text : u"");
}

// The folder part with its slash and the name part of a path.
void JobMoveSplit(const std::u16string& path, std::u16string& folder, std::u16string& name)
{
    // "C:/Jobs/a.KVJ" splits into "C:/Jobs/" and "a.KVJ". A path without a slash is all name, and
    // joining the two parts gives the path back.
    const size_t slash = path.find_last_of(u"/\\");
    folder = slash == std::u16string::npos ? u"" : path.substr(0, slash + 1);
    name = slash == std::u16string::npos ? path : path.substr(slash + 1);
}

const WCHAR* JobMoveW(const std::u16string& s)
{
    return reinterpret_cast<const WCHAR*>(s.c_str());
}

// Creates the folders level by level at each slash, so the folder must end with one or its last
// level is not made. A length of 3 or less, as in "C:/", is skipped as the drive root. Results of
// single calls are ignored because a level may exist already; the attributes at the end decide.
bool JobMoveMakeFolders(const std::u16string& folder)
{
    std::u16string made;
    for (size_t i = 0; i < folder.size(); ++i) {
        made += folder[i];
        if ((folder[i] == u'/' || folder[i] == u'\\') && made.size() > 3)
            CreateDirectoryW(JobMoveW(made), nullptr);
    }
    const DWORD attributes = GetFileAttributesW(JobMoveW(folder));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

VokText JobRenamedPath(const char16_t* jobPath, const char16_t* newName)
{
    std::u16string folder, name;
    JobMoveSplit(JobMoveText(jobPath), folder, name);
    // Only the part from the last dot is kept: "a.b.KVJ" renamed to "c" becomes "c.KVJ". The new
    // name is therefore given without an extension.
    const size_t dot = name.find_last_of(u'.');
    const std::u16string extension = dot == std::u16string::npos ? u"" : name.substr(dot);
    return VokText((folder + JobMoveText(newName) + extension).c_str());
}

VokText JobArchivedPath(const char16_t* jobPath, bool archive)
{
    std::u16string path = JobMoveText(jobPath);
    const JobBrowserKind* kind = JobBrowserKindOfPath(jobPath);
    if (!kind || kind->fileKind == 1 || kind->fileKind == 3)
        return VokText(jobPath);    // templates and archived lean jobs stay
    const char16_t* extension = nullptr;
    // Only ordinary jobs change their extension here; lean jobs get their path back unchanged.
    if (kind->fileKind == 0)
        extension = archive ? u".TQJ" : u".KVJ";
    else
        return VokText(jobPath);
    // The kind was recognised by a four-character extension, so the path has at least four
    // characters to replace: "a.KVJ" becomes "a.TQJ" when archived. A job already in the wanted
    // state keeps its path.
    path.replace(path.size() - 4, 4, extension);
    return VokText(path.c_str());
}

JobMoveResult RelocateJobFile(const char16_t* jobPath, const char16_t* target,
                              const char16_t* jobsFolder)
{
    // Tested before the disk is touched. A target equal to the jobs folder itself is refused as
    // well.
    if (!PathInsideFolder(jobsFolder, target) || !PathInsideFolder(jobsFolder, jobPath))
        return JobMoveUnsafeName;
    const std::u16string from = JobMoveText(jobPath), to = JobMoveText(target);
    if (GetFileAttributesW(JobMoveW(from)) == INVALID_FILE_ATTRIBUTES)
        return JobMoveMissing;
    // A rename that changes only the case, "a.KVJ" to "A.KVJ", finds its own file at the target;
    // without this test it would be refused as existing.
    const bool sameFile = VokText::EqualsNoCase(NormaliseJobPath(jobPath).CStr(),
                                                NormaliseJobPath(target));
    if (!sameFile && GetFileAttributesW(JobMoveW(to)) != INVALID_FILE_ATTRIBUTES)
        return JobMoveTargetExists;
    // Nobody may have the job open while it moves: hold its lock meanwhile.
    const JobBrowserKind* kind = JobBrowserKindOfPath(jobPath);
    VokFile* lock = nullptr;
    // Kinds without a lock extension are moved without holding a lock.
    if (kind && *kind->lockExtension) {
        lock = CreateLockFile(jobPath, nullptr, kind->lockExtension, nullptr);
        if (!lock)
            return JobMoveLocked;
    }
    std::u16string folder, name;
    JobMoveSplit(to, folder, name);
    JobMoveResult result = JobMoved;
    if (!folder.empty() && !JobMoveMakeFolders(folder)) {
        result = JobMoveFailed;
    } else if (!MoveFileW(JobMoveW(from), JobMoveW(to))) {
        // A copy across drives that broke off may have left a part behind.
        if (GetFileAttributesW(JobMoveW(from)) != INVALID_FILE_ATTRIBUTES && !sameFile)
            DeleteFileW(JobMoveW(to));
        result = JobMoveFailed;
    }
    // Reached after a failed move too, so the lock does not outlive the call.
    ReleaseLockFile(lock);
    return result;
}

JobMoveResult RenameJobFile(const char16_t* jobPath, const char16_t* newName,
                            const char16_t* jobsFolder, VokText* newPath)
{
    // RelocateJobFile alone would accept a name such as "old/b", since that still lies in the jobs
    // folder; a rename must not change the folder.
    if (!IsSafeJobName(newName))
        return JobMoveUnsafeName;
    const VokText target = JobRenamedPath(jobPath, newName);
    const JobMoveResult result = RelocateJobFile(jobPath, target.CStr(), jobsFolder);
    if (result == JobMoved && newPath)
        *newPath = target;
    return result;
}

JobMoveResult MoveJobFile(const char16_t* jobPath, const char16_t* subPath,
                          const char16_t* jobsFolder, VokText* newPath)
{
    if (!IsSafeSubPath(subPath))
        return JobMoveUnsafeName;
    std::u16string folder, name;
    JobMoveSplit(JobMoveText(jobPath), folder, name);
    // With "C:/Jobs" and "2024/May", the job a.KVJ goes to "C:/Jobs/2024/May/a.KVJ"; the missing
    // slashes are added on the way. An empty sub-path moves the job into the jobs folder itself.
    std::u16string target = JobMoveText(jobsFolder);
    if (!target.empty() && target.back() != u'/' && target.back() != u'\\')
        target += u'/';
    std::u16string sub = JobMoveText(subPath);
    if (!sub.empty() && sub.back() != u'/' && sub.back() != u'\\')
        sub += u'/';
    target += sub + name;
    const JobMoveResult result = RelocateJobFile(jobPath, reinterpret_cast<const char16_t*>(target.c_str()),
                                                 jobsFolder);
    if (result == JobMoved && newPath)
        *newPath = VokText(target.c_str());
    return result;
}
