// JobInfo: the description of a job as a whole: where its file lies and what
// it is called, its project, dates, texts, colour, address blocks, custom
// data, statuses and NC program numbering. Every job owns one and stores it
// inside the job file; the job browser and dialogs use scratch copies.
#ifndef VOK_JOB_JOBINFO_JOBINFO_H
#define VOK_JOB_JOBINFO_JOBINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "core/wSystemTime.h"
#include "item/CustomUniData.h"
#include "item/JobInfoStatus.h"
#include "job/jobinfo/AddressBookInfo.h"
#include "persist/Storable.h"

class VokFile;

// Kinds of job file, decided by the extension of the job's path.
enum JobFileKind : int32_t {
    JobKindJob = 0,         // ".KVJ", archived ".TQJ", any other extension
    JobKindTemplate = 1,    // ".JOT"
    JobKindLean = 2,        // ".QLJ"
    JobKindLeanArchived = 3,// ".VNJ"
    JobKindModel = 4        // a drawing or model file opened as a job
};

// The kind of a job file path and whether it is an archived kind (extension
// compared without case): ".JOT" 1, ".QLJ" 2, ".VNJ" 3 archived, ".TQJ" 0
// archived, anything else 0.
int32_t JobFileKindOf(const char16_t* path, int32_t* archived);

class JobInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1300996;
    // The class of the stored layer list, kept as read.
    static constexpr uint32_t LayerManagerClassId = 23100602;
    // Numbering sequences by machine kind: the default kind, 5, 12 and 8.
    enum { NumberingDefault = 0, Numbering5 = 1, Numbering12 = 2, Numbering8 = 3, NumberingCount = 4 };
    struct Numbering
    {
        int32_t first;
        int32_t last;
        int32_t current;
    };

    explicit JobInfo(const char16_t* path = nullptr);
    JobInfo(const JobInfo& other);
    JobInfo& operator=(const JobInfo& other);
    ~JobInfo() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers the record and the records it stores.
    static void RegisterStoredClasses();
    JobInfo* Clone() const;

    // ---- path -------------------------------------------------------------
    // Base folder, project, name, levels, kind, archived flag and path from a
    // job file path.
    void SetFromPath(const char16_t* jobPath);
    void SetFileName(const char16_t* jobPath) { SetFromPath(jobPath); }
    void RebuildPath();
    void SetArchive(bool flag);
    static VokText MakeFolderPath(const char16_t* folder, const char16_t* subPath,
                                  const char16_t* jobName);
    static VokText MakeJobPath(const char16_t* folder, const char16_t* subPath,
                               const char16_t* jobName, bool archived, int32_t kind);
    // ".TLK"/".KLK" for jobs, ".QLK" and ".VLK" for the lean kinds, empty
    // for the others.
    VokText GetLockExtension() const;
    VokText GetLockPath() const;
    // The first free default job name in the folder (the projects folder
    // when empty); empty when none up to 9999 is free.
    static VokText NewJobName(const char16_t* folder, const char16_t* secondFolder);
    VokText GetProjectLevel(int32_t index) const;
    bool IsSpecAllowed(const char16_t* specName) const;

    // ---- project file and estimate numbers (JobInfoFiles.cpp) ------------------
    // The project information file "Project.vok" of projectFolder, locked by
    // "PROJECT.LOK" beside it. Locks nest; the count rises even when the
    // first level fails.
    void SetProjectFolder(const char16_t* folder);
    bool LockProjectFile(void* window);
    void UnlockProjectFile();
    bool HoldsProjectLock() const { return projectLock != nullptr; }
    // Written only under the project lock, through a temporary file.
    bool SaveProjectFile();
    // A file that does not read clears the record.
    bool LoadProjectFile(bool reportErrors);
    VokText ProjectFilePath() const;
    // Estimate numbers come from "ESTIMATE.INI" of the database folder under
    // its ".LOK" lock: a reservation holds the lock until it is committed
    // (written back or, without write, abandoned). 1 success, 0 failure.
    int32_t ReserveEstimateNumber(void* window);
    int32_t CommitEstimateNumber(bool write, void* window);
    int32_t TakeNextEstimateNumber(void* window);
    bool HoldsEstimateLock() const { return estimateLock != nullptr; }
    static VokText EstimateFilePath();
    // The folder of the counter file in place of the database folder (empty:
    // back to the database folder).
    static void SetEstimateFolder(const char16_t* folder);
    // Local setting 4 of the database in use.
    static bool EstimateNumberingOn();

    // ---- contents -------------------------------------------------------------
    // Empties the identity, texts, project part, two address blocks and the
    // statuses; every other field keeps its value.
    void Clear();
    // Back to a fresh record: every field but the locks at its default.
    void ResetForNewJob();
    // Numbering sequences back to first 1, last 0, current 1.
    void RestartNumbering();
    int32_t FindStatus(const char16_t* statusName) const;
    void CopyProjectInfo(const JobInfo& other);
    void CopyProjectInfoAndCustomer(const JobInfo& other);
    bool SameProjectInfo(const JobInfo& other) const;
    // Every stored field equal (for tests of stored forms and dialogs).
    bool Equals(const JobInfo& other) const;

    Numbering numbering[NumberingCount];
    VokText baseFolder;
    VokText projectPath;
    VokText name;
    VokText path;                   // not stored; rebuilt from the parts
    VokText infoText1;
    VokText infoText2;
    int32_t spareInts[5];
    int32_t archive;
    int32_t fileKind;
    DynPtrArray<VokText> projectLevels{true};   // not stored
    wSystemTime date;
    wSystemTime secondDate;
    VokText infoText3;
    VokText process;
    VokText reference;
    VokText userField1;
    VokText userField2;
    VokText infoText4;
    VokText infoText5;
    uint32_t colour;
    AddressBookInfo companyAddress;
    AddressBookInfo otherAddress;
    CustomUniData customData;
    int32_t estimateNumber;
    VokText infoText6;
    VokText projectFolder;          // not stored
    int32_t restrictSpecs;
    DynPtrArray<VokText> projectSpecs{true};
    VokText notes;
    VokText projectText;
    AddressBookInfo customerAddress;
    DynPtrArray<JobInfoStatus> statuses{true};
    // The layer list of the job, kept as read (no layer class in this build).
    Storable* layers;
    // The user profile the job belongs to; empty when none was current.
    VokText profileName;
    // The two item-total ratios of costing.
    double itemRatios[2];
    VokText userText;               // the user who made the job

private:
    VokFile* projectLock;
    VokFile* estimateLock;
    int32_t projectLockCount;
};

#endif
