/*
 * Carries out a batch process on the open job and gathers the reasons for whatever did not work.
 * Run lends the database and NC settings to the BatchConfig, has it apply its settings, goes
 * through the steps and has the settings restored. The steps report through Fail into one shared
 * message, and Run succeeds exactly when that message is still empty. Nesting precedes NC output
 * because the NC step reads the job's sheets.
 */
#include "job/batch/BatchRunner.h"

#include "app/ProgramPaths.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "job/batch/BatchProcess.h"
#include "job/document/JobSheetNesting.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nc/NCFileSettings.h"
#include "manufacture/nc/NCWriter.h"
#include "manufacture/sheets/SheetArchive.h"

namespace {

constexpr int32_t kRunnerDatabaseFolder = 9;

VokText BatchText(int32_t id, const char16_t* fallback)
{
    const char16_t* text = UiText(id);
    return VokText(text && *text ? text : fallback);
}

} // namespace

// The list is created and loaded on the first call; later calls return the same object, so a
// change made through the reference is seen by later callers.
BatchList& ProgramBatchList()
{
    static BatchList* list = nullptr;
    if (!list) {
        list = new BatchList();
        LoadBatchList(*list);
    }
    return *list;
}

BatchRunner::BatchRunner(ManualNestJob& job, VokDatabase* database)
    : m_job(job), m_database(database), m_programs(0)
{
}

// Adds one line, such as "NC output: the job has no nested sheets", and lets the run go on. Any
// call makes Run return false.
void BatchRunner::Fail(int32_t stepText, const char16_t* fallback, const char16_t* reason)
{
    VokText line;
    line.Format(u"%s: %s\n", BatchText(stepText, fallback).CStr(), reason);
    m_message += line;
}

// A kind without a file name gives an empty path. A settings folder of "C:/nc" gets a slash before
// the name, while "C:/nc/" is used as it stands.
VokText BatchRunner::SettingsPath(int32_t sheetKind) const
{
    const char16_t* name = NCFileSettings::FileNameOfKind(sheetKind);
    if (!name)
        return VokText();
    if (!settingsFolder.IsEmpty()) {
        VokText path = settingsFolder;
        if (!path.IsEmpty() && path.CStr()[path.Length() - 1] != u'/' &&
            path.CStr()[path.Length() - 1] != u'\\')
            path += u"/";
        return path + name;
    }
    VokText path;
    GetProgramPath(path, kRunnerDatabaseFolder, name);
    return path;
}

bool BatchRunner::Run(BatchConfig& process, const DynPtrArray<ItemStruct>& items)
{
    m_programs = 0;
    m_partsNested = 0;
    m_sheetsNested = 0;
    m_changedItems = false;
    m_message.Clear();
    if (!m_job.isOpen) {
        Fail(3426, u"Batch process", u"no job is open");
        return false;
    }
    NCFileSettings flatSettings;
    flatSettings.Load(SettingsPath(SheetArchive::KindFlat).CStr());
    // The process needs its database and NC settings before ApplyForRun. flatSettings is local to
    // this call, so the pointer has to be taken back before Run returns.
    process.database = m_database;
    process.ncSettings = &flatSettings;
    process.ApplyForRun();

    // Scripts, exports and printing have no runner in this build:
    // a process that asks for them says so instead of passing them over.
    if (process.firstScriptOn)
        Fail(5313, u"Script", u"scripts cannot be run by a batch process");
    // The step's result is not needed here: a failed nesting has already left its reason in the
    // message, and NC output still follows.
    if (process.nestingOn)
        RunNestingStep(items);
    if (process.ncOn)
        RunNcStep(process);
    if (process.exportsOn)
        Fail(3052, u"Export data", u"exports cannot be run by a batch process");
    if (process.printOn)
        Fail(154, u"Print", u"printing cannot be run by a batch process");
    if (process.lastScriptOn)
        Fail(5313, u"Script", u"scripts cannot be run by a batch process");

    process.RestoreAfterRun();
    process.database = nullptr;
    process.ncSettings = nullptr;
    return m_message.IsEmpty();
}

bool BatchRunner::RunNestingStep(const DynPtrArray<ItemStruct>& items)
{
    if (!m_database) {
        Fail(3051, u"Auto nest", u"no database is loaded");
        return false;
    }
    DynPtrArray<ItemStruct> chosen(false);
    const DynPtrArray<ItemStruct>& source = items.Count() > 0 ? items : m_job.items;
    for (int32_t i = 0; i < source.Count(); ++i)
        chosen.InsertAt(source.Items()[i], -1);
    JobSheetNesting nesting(m_job, *m_database);
    nesting.Run(chosen);
    m_partsNested = nesting.placed;
    m_sheetsNested = nesting.newSheets;
    m_changedItems = nesting.developedItems;
    // Parts nested already are no fault; parts that found no sheet are.
    if (nesting.developedParts == 0) {
        Fail(3051, u"Auto nest", u"the items have no developed parts");
        return false;
    }
    bool ok = true;
    VokText line;
    // Splits the problems at line breaks and reports them one by one. A last line without a break
    // is still in the buffer after the loop and is reported there.
    for (const char16_t* c = nesting.problems.CStr(); c && *c; ++c) {
        if (*c != u'\n') {
            line += *c;
            continue;
        }
        Fail(3051, u"Auto nest", line.CStr());
        line.Clear();
        ok = false;
    }
    if (!line.IsEmpty()) {
        Fail(3051, u"Auto nest", line.CStr());
        ok = false;
    }
    return ok;
}

bool BatchRunner::RunNcStep(BatchConfig& process)
{
    // The process's machine stands in for the current one of its kind.
    int32_t machineKind = -1;
    int32_t previousMachine = -1;
    // SetCurrentMachine returns the machine it replaces, which is kept so it can be set back
    // below. An empty or unknown machine name leaves the current machine in place.
    if (m_database && !process.machineName.IsEmpty()) {
        const int32_t index = m_database->FindMachineByName(process.machineName.CStr(), -1);
        MachineInfo* machine = index >= 0 ? m_database->machines.Items()[index] : nullptr;
        if (machine) {
            machineKind = machine->kind;
            previousMachine = m_database->SetCurrentMachine(index, machineKind);
        }
    }
    NCJobData jobData;
    int32_t sheets = 0;
    bool ok = true;
    for (int32_t kind : { (int32_t)SheetArchive::KindFlat, (int32_t)SheetArchive::KindShear,
                          (int32_t)SheetArchive::KindTube }) {
        DynPtrArray<SheetArchive> ofKind(false);
        for (int32_t i = 0; i < m_job.sheetArchives.Count(); ++i) {
            SheetArchive* sheet = dynamic_cast<SheetArchive*>(m_job.sheetArchives.Items()[i]);
            if (sheet && sheet->kind == kind)
                ofKind.InsertAt(sheet, -1);
        }
        if (ofKind.Count() == 0)
            continue;
        sheets += ofKind.Count();
        NCFileSettings settings;
        const VokText path = SettingsPath(kind);
        settings.Load(path.CStr());
        // The kind and the group option are set after Load, so the file's contents cannot override
        // them.
        settings.kind = kind;
        settings.writeNcForGroup = process.writeNcForGroup;
        NCWriter writer(&jobData, ofKind, &settings, 0);
        int32_t stop = 0;
        // A failed writer, or one that wrote no program, fails the step, but the remaining kinds
        // are still written.
        if (writer.Run(&stop, nullptr) != 0)
            ok = false;
        m_programs += writer.programsWritten;
        if (writer.programsWritten == 0)
            ok = false;
        // The numbers handed out stay taken.
        settings.Save();
    }
    // The former machine is set back before the failure returns below, so those paths restore it
    // too.
    if (machineKind >= 0 && previousMachine >= 0)
        m_database->SetCurrentMachine(previousMachine, machineKind);
    if (sheets == 0) {
        Fail(3979, u"NC output", u"the job has no nested sheets");
        return false;
    }
    if (!ok) {
        Fail(3979, u"NC output",
             m_programs == 0 ? u"no NC program was written"
                             : u"NC programs were written for some of the sheets only");
        return false;
    }
    return true;
}
