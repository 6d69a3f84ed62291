// JobInfoStatus: one job status: its name, whether it is set for the job and
// when it was last set, and the actions the setup attaches to it. The setup
// keeps the list a site defines; every job keeps its own copy.
#ifndef VOK_ITEM_JOBINFOSTATUS_H
#define VOK_ITEM_JOBINFOSTATUS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "core/wSystemTime.h"
#include "persist/Storable.h"

class JobInfoStatus : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 19100101;
    // File actions of a status (mode).
    static constexpr int32_t ActionNone = 0;
    static constexpr int32_t ActionCopy = 1;
    static constexpr int32_t ActionMove = 2;

    explicit JobInfoStatus(int32_t active = 0);
    JobInfoStatus(const JobInfoStatus& other);
    JobInfoStatus& operator=(const JobInfoStatus& other);
    ~JobInfoStatus() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // "name", "active" and "lastactivated"; nothing can be set.
    ScriptValue GetProperty(const char16_t* name, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* name, const char16_t* index) override;

    // The setup's settings; active and lastActivated stay.
    void CopySettings(const JobInfoStatus& other);
    bool Equals(const JobInfoStatus& other) const;

    VokText name;
    int32_t active;
    wSystemTime lastActivated;      // all zero when never set
    int32_t mode;                   // file action: none, copy or move
    int32_t modeOption;             // save the job before the file action
    VokText folder;                 // destination of the file action
    int32_t optionA;                // run the export template
    VokText exportTemplate;
    int32_t optionB;                // clear the status after its actions
};

// Brings the job's list into line with the setup's: the setup's statuses in
// its order settings-wise, the job's own states kept, statuses the setup no
// longer has removed. Returns the job list's count.
int32_t MergeStatuses(const DynPtrArray<JobInfoStatus>& setupList,
                      DynPtrArray<JobInfoStatus>& jobList);

#endif
