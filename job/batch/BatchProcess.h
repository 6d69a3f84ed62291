// BatchConfig and BatchList: the batch processes, named recipes of scripts,
// nesting, NC output, exports and printing that run on jobs or items, kept in
// the process file of the database folder. BatchContext is what the set-up
// dialogs are given.
#ifndef VOK_JOB_BATCH_BATCHPROCESS_H
#define VOK_JOB_BATCH_BATCHPROCESS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/SetupInfo.h"
#include "job/batch/StoredNestingOptions.h"
#include "persist/Storable.h"

class NCFileSettings;
class PrintSettings;
class VokDatabase;

class BatchConfig : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 22099901;

    explicit BatchConfig(const char16_t* processName = nullptr);
    BatchConfig(const BatchConfig&) = delete;
    BatchConfig& operator=(const BatchConfig&) = delete;
    ~BatchConfig() override;

    static Storable* Create();
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    // Every stored member; the run-time links stay as they are.
    void CopyFrom(const BatchConfig& other);
    BatchConfig* Clone() const;
    // Machine, mode, group writing and the first three checks cleared.
    void ResetNcSettings();
    void ResetPrintSettings();
    // The linked database's nesting and print options, default NC settings.
    void ResetToDatabase();
    // Takes the process's options into the linked database and NC settings
    // for a run, keeping theirs; the script paths become full paths.
    void ApplyForRun();
    // Puts back what ApplyForRun kept; the script paths become stored ones.
    void RestoreAfterRun();

    VokText name;
    int32_t firstScriptOn;
    VokText firstScript;
    int32_t lastScriptOn;
    VokText lastScript;
    int32_t nestingOn;
    StoredNestingOptions nesting;
    int32_t printOn;
    DynPtrArray<VokText> printTasks;
    DynArray<int32_t> printCopies;
    SetupInfo printSettings;
    int32_t ncOn;
    int32_t ncCheck1;
    int32_t ncCheck2;
    int32_t ncCheck3;
    VokText machineName;
    int32_t ncMode;
    int32_t writeNcForGroup;
    int32_t ncCheck4;
    int32_t exportsOn;
    DynPtrArray<VokText> jobTemplates;
    DynPtrArray<VokText> itemTemplates;
    DynPtrArray<VokText> nestTemplates;
    DynPtrArray<VokText> ancillaryTemplates;
    DynPtrArray<VokText> partTemplates;

    // Run-time links, not owned, never stored.
    VokDatabase* database;
    NCFileSettings* ncSettings;

private:
    NestingOptions m_savedNesting;
    SetupInfo m_savedPrint;
    int32_t m_savedWriteNcForGroup;
};

class BatchList : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 22099902;

    BatchList();
    BatchList(const BatchList&) = delete;
    BatchList& operator=(const BatchList&) = delete;
    ~BatchList() override;

    static Storable* Create();
    // This family and the nesting options it embeds.
    static void RegisterStoredClasses();
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    void CopyFrom(const BatchList& other);
    // First process named so (or whose name contains the text), case
    // ignored; -1 when none.
    int32_t FindByName(const char16_t* text, bool contains) const;
    // Natural order of the names, case ignored.
    void SortByName();
    int32_t Count() const { return processes.Count(); }
    BatchConfig* At(int32_t i) const
    {
        return i >= 0 && i < processes.Count() ? processes.Items()[i] : nullptr;
    }

    DynPtrArray<BatchConfig> processes;
};

// Handed to the set-up dialogs by their caller; nothing here is owned.
struct BatchContext {
    BatchList* processes = nullptr;
    VokDatabase* database = nullptr;
    NCFileSettings* ncSettings = nullptr;
    DynPtrArray<VokText>* nestingMethods = nullptr;
    // The print tasks offered to the print step; none: no print step.
    PrintSettings* printTasks = nullptr;
};

// "Process.VOK" of the database folder. A missing file leaves the list as it
// was and answers false without a message.
bool LoadBatchList(BatchList& list);
// Only for users with the process-file right; written through a temporary
// file, so a failed save keeps the old file. True when written.
bool SaveBatchList(const BatchList& list);
// The process file's full path.
VokText BatchListPath();

#endif
