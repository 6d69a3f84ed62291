// Renaming, moving and archiving a job file: the new place is checked to lie
// inside the jobs folder, the job must not be open elsewhere, and on any
// failure the job stays where it was.
#ifndef VOK_JOB_BROWSER_JOBFILEMOVE_H
#define VOK_JOB_BROWSER_JOBFILEMOVE_H

#include <cstdint>

#include "core/VokText.h"

enum JobMoveResult : int32_t {
    JobMoved = 0,
    JobMoveUnsafeName = 1,     // a name or sub-path that leaves the jobs folder
    JobMoveMissing = 2,        // the job file is not there
    JobMoveTargetExists = 3,
    JobMoveLocked = 4,         // somebody has the job open
    JobMoveFailed = 5          // the system refused; nothing changed
};

// The path of the job renamed to name (its extension kept).
VokText JobRenamedPath(const char16_t* jobPath, const char16_t* newName);
// The path of the job as archived (archive true) or back from the archive.
VokText JobArchivedPath(const char16_t* jobPath, bool archive);

// Moves the job file to target, which must lie inside jobsFolder; the lock
// of the job's kind must be free and is held while the file moves. Also
// moves across drives as copy and delete, deleting a half-written copy.
JobMoveResult RelocateJobFile(const char16_t* jobPath, const char16_t* target,
                              const char16_t* jobsFolder);
// Rename within its folder: the name is checked first.
JobMoveResult RenameJobFile(const char16_t* jobPath, const char16_t* newName,
                            const char16_t* jobsFolder, VokText* newPath = nullptr);
// Move into a sub-folder of the jobs folder (made when missing).
JobMoveResult MoveJobFile(const char16_t* jobPath, const char16_t* subPath,
                          const char16_t* jobsFolder, VokText* newPath = nullptr);

#endif
