// BatchRunner: runs one batch process on the open job: the process's
// settings are taken into the database for the run, its steps run in order
// (first script, nesting, NC output, exports, printing, last script) and the
// settings are given back. A step that fails or that this build cannot run
// makes the run fail with its reason; nothing is reported as done that was
// not.
#ifndef VOK_JOB_BATCH_BATCHRUNNER_H
#define VOK_JOB_BATCH_BATCHRUNNER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class BatchConfig;
class BatchList;
class ItemStruct;
class ManualNestJob;
class VokDatabase;

class BatchRunner
{
public:
    BatchRunner(ManualNestJob& job, VokDatabase* database);

    // The items (none: the whole job) go through the process; true when
    // every step it holds was carried out.
    bool Run(BatchConfig& process, const DynPtrArray<ItemStruct>& items);

    int32_t ProgramsWritten() const { return m_programs; }
    // What the nesting step did: copies placed, sheets added to the job,
    // and whether it developed an item.
    int32_t PartsNested() const { return m_partsNested; }
    int32_t SheetsNested() const { return m_sheetsNested; }
    bool ChangedItems() const { return m_changedItems; }
    // Why the run failed, one line a step; empty after a run that did all.
    const VokText& Message() const { return m_message; }
    // The folder of the NC settings files (NC.INI and the others); the
    // database folder when empty.
    VokText settingsFolder;

private:
    bool RunNestingStep(const DynPtrArray<ItemStruct>& items);
    bool RunNcStep(BatchConfig& process);
    void Fail(int32_t stepText, const char16_t* fallback, const char16_t* reason);
    VokText SettingsPath(int32_t sheetKind) const;

    ManualNestJob& m_job;
    VokDatabase* m_database;
    int32_t m_programs;
    int32_t m_partsNested = 0;
    int32_t m_sheetsNested = 0;
    bool m_changedItems = false;
    VokText m_message;
};

// The program's batch processes, read from the process file when first asked.
BatchList& ProgramBatchList();

#endif
