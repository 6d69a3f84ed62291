// The kinds of job file the browser lists: extension, lock extension, image
// and the flag bit that lets the browser show them; and the checks that keep
// names and paths typed by the user inside the jobs folder.
#ifndef VOK_JOB_BROWSER_JOBKINDS_H
#define VOK_JOB_BROWSER_JOBKINDS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

struct JobBrowserKind
{
    const char16_t* extension;
    const char16_t* lockExtension;  // empty: never locked
    int32_t captionId;
    int32_t enablingFlag;
    int32_t image;                  // free image; locked is image + 5
    int32_t fileKind;               // JobInfo::fileKind
    int32_t archived;
};

enum : int32_t {
    JobFlagJobs = 0x8000,
    JobFlagLean = 0x10000,
    JobFlagLeanArchived = 0x400000
};

// The five kinds in the browser's order: job, archive job, template, lean
// job, archived lean job.
const JobBrowserKind* JobBrowserKinds(int32_t& count);
// The kind of a path by its extension (case ignored); null for others.
const JobBrowserKind* JobBrowserKindOfPath(const char16_t* path);
// Only lean jobs are enabled.
inline bool JobFlagsLeanOnly(int32_t flags) { return (flags & 0x418000) == JobFlagLean; }

// The filter entries the flags enable, in the browser's order: pattern
// ("*.KVJ"), lock pattern (empty for templates) and kind. Returns the count.
int32_t JobBrowserFilters(int32_t flags, DynPtrArray<VokText>& patterns,
                          DynPtrArray<VokText>& lockPatterns,
                          DynPtrArray<const JobBrowserKind>* kinds = nullptr);

// A name the user typed for a job or a folder: not empty, no path separators,
// no drive, no "." or "..", none of the characters a file name cannot hold,
// no trailing dot or blank.
bool IsSafeJobName(const char16_t* name);
// A sub-path below the jobs folder typed by the user: each part safe.
bool IsSafeSubPath(const char16_t* subPath);
// The path lies inside the folder (case ignored, slash equal to backslash),
// after "." and ".." parts are resolved; the folder itself does not count.
bool PathInsideFolder(const char16_t* folder, const char16_t* path);
// Slashes made forward, "." and ".." parts resolved; a ".." above the root
// leaves the text empty.
VokText NormaliseJobPath(const char16_t* path);

#endif
