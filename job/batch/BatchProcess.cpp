/*
 * Keeps batch processes, lends their options to the database and NC settings for a run, and stores
 * them in Process.VOK. A run is bracketed by ApplyForRun, which saves the current options in the
 * process and puts its own in place, and RestoreAfterRun, which reverses this. LoadBatchList reads
 * into a temporary BatchList and copies it over the caller's, while SaveBatchList writes a
 * temporary file and swaps it in. Both go through the Serialise methods, which handle reading and
 * writing alike, after the stored classes have been registered.
 */
#include "job/batch/BatchProcess.h"

#include <new>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/RelativePath.h"
#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nc/NCFileSettings.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/StoredValueList.h"
#include "persist/VokFile.h"

namespace {

constexpr int32_t kDatabaseFolder = 9;
constexpr int32_t kScriptsFolder = 37;
constexpr int32_t kProcessFileVersion = 1;
constexpr uint32_t kProcessFileRights = 2;

VokText ScriptsFolder()
{
    VokText folder;
    GetProgramPath(folder, kScriptsFolder);
    return folder;
}

// A script inside the scripts folder is stored relative to it.
VokText StoredScriptPath(const VokText& path, const VokText& scripts)
{
    // An unset script stays empty, which is what ApplyForRun tests before it resolves a path.
    if (path.IsEmpty())
        return path;
    VokText inside = RelativeToFolder(scripts.CStr(), path.CStr());
    return inside.IsEmpty() ? MakeRelativePath(path.CStr(), u"", scripts.CStr(), false) : inside;
}

// Makes new texts, so the two arrays never share one. The target is emptied first, so both
// arguments must not be the same array. A null entry becomes an empty text, which keeps the
// positions of the others.
void CopyTexts(DynPtrArray<VokText>& to, const DynPtrArray<VokText>& from)
{
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i)
        to.InsertAt(new VokText(from.Items()[i] ? *from.Items()[i] : VokText()), -1);
}

} // namespace

// ---- BatchConfig -------------------------------------------------------

BatchConfig::BatchConfig(const char16_t* processName)
    : name(processName ? processName : u""), firstScriptOn(0), lastScriptOn(0), nestingOn(0),
      printOn(0), printTasks(true), ncOn(0), ncCheck1(0), ncCheck2(0), ncCheck3(0), ncMode(0),
      writeNcForGroup(0), ncCheck4(0), exportsOn(0), jobTemplates(true), itemTemplates(true),
      nestTemplates(true), ancillaryTemplates(true), partTemplates(true), database(nullptr),
      ncSettings(nullptr), m_savedWriteNcForGroup(0)
{
}

// Frees the texts the lists own; the linked database and NC settings belong to others and are left
// alone.
BatchConfig::~BatchConfig()
{
    printTasks.DeleteAll();
    jobTemplates.DeleteAll();
    itemTemplates.DeleteAll();
    nestTemplates.DeleteAll();
    ancillaryTemplates.DeleteAll();
    partTemplates.DeleteAll();
}

Storable* BatchConfig::Create()
{
    return new (std::nothrow) BatchConfig();
}

uint32_t BatchConfig::ClassId() const
{
    return ClassIdValue;
}

// Leaves database, ncSettings and the values saved for a run untouched. A new stored field has to
// be added here as well as in Serialise, or clones and loaded lists lose it.
void BatchConfig::CopyFrom(const BatchConfig& other)
{
    if (&other == this)
        return;
    name = other.name;
    firstScriptOn = other.firstScriptOn;
    firstScript = other.firstScript;
    lastScriptOn = other.lastScriptOn;
    lastScript = other.lastScript;
    nestingOn = other.nestingOn;
    CopyNestingOptions(nesting.options, other.nesting.options);
    printOn = other.printOn;
    CopyTexts(printTasks, other.printTasks);
    printCopies.RemoveAll();
    for (int32_t i = 0; i < other.printCopies.Count(); ++i)
        printCopies.InsertAt(const_cast<DynArray<int32_t>&>(other.printCopies).At(i), -1);
    printSettings.CopyPrintOptions(other.printSettings);
    ncOn = other.ncOn;
    ncCheck1 = other.ncCheck1;
    ncCheck2 = other.ncCheck2;
    ncCheck3 = other.ncCheck3;
    machineName = other.machineName;
    ncMode = other.ncMode;
    writeNcForGroup = other.writeNcForGroup;
    ncCheck4 = other.ncCheck4;
    exportsOn = other.exportsOn;
    CopyTexts(jobTemplates, other.jobTemplates);
    CopyTexts(itemTemplates, other.itemTemplates);
    CopyTexts(nestTemplates, other.nestTemplates);
    CopyTexts(ancillaryTemplates, other.ancillaryTemplates);
    CopyTexts(partTemplates, other.partTemplates);
}

// The copy starts with null database and ncSettings links, so the caller must set them before
// ApplyForRun can reach either. Gives null when memory runs out.
BatchConfig* BatchConfig::Clone() const
{
    BatchConfig* copy = new (std::nothrow) BatchConfig();
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

// Leaves ncOn and ncCheck4 as they are.
void BatchConfig::ResetNcSettings()
{
    machineName.Clear();
    ncMode = 0;
    writeNcForGroup = 0;
    ncCheck1 = ncCheck2 = ncCheck3 = 0;
}

// Task names and copy counts are cleared together because they are matched by position. Without a
// linked database the lists are still emptied, but printSettings keeps its values.
void BatchConfig::ResetPrintSettings()
{
    printTasks.DeleteAll();
    printCopies.RemoveAll();
    if (database)
        printSettings.CopyPrintOptions(database->setup);
}

void BatchConfig::ResetToDatabase()
{
    if (database && database->nesting)
        CopyNestingOptions(nesting.options, *database->nesting);
    ResetNcSettings();
    ResetPrintSettings();
}

// Must be paired with one RestoreAfterRun on the same object. A second call in between would save
// the process's own options as if they were the database's, and the originals would be lost. The
// database, ncSettings and ncOn must also stay unchanged until then, since the restore tests them
// again to decide what to put back.
void BatchConfig::ApplyForRun()
{
    m_savedWriteNcForGroup = 0;
    if (database) {
        if (database->nesting) {
            // The database's options are saved before they are overwritten; the reverse order
            // would save the process's own.
            CopyNestingOptions(m_savedNesting, *database->nesting);
            CopyNestingOptions(*database->nesting, nesting.options);
        }
        m_savedPrint.CopyPrintOptions(database->setup);
        database->setup.CopyPrintOptions(printSettings);
    }
    if (ncOn && ncSettings) {
        // The settings are reloaded from their file first, so that the save below changes
        // writeNcForGroup on top of what the file now holds. With 1 in the file and 0 in the
        // process, 1 is kept, 0 is written for the run, and RestoreAfterRun writes 1 back.
        const VokText file = ncSettings->Path();
        if (!file.IsEmpty())
            ncSettings->Load(file.CStr());
        m_savedWriteNcForGroup = ncSettings->writeNcForGroup;
        ncSettings->writeNcForGroup = writeNcForGroup;
        ncSettings->Save();
    }
    const VokText scripts = ScriptsFolder();
    if (!firstScript.IsEmpty())
        firstScript = ResolvePath(firstScript.CStr(), scripts.CStr(), scripts.CStr());
    if (!lastScript.IsEmpty())
        lastScript = ResolvePath(lastScript.CStr(), scripts.CStr(), scripts.CStr());
}

// Relies on the values kept by ApplyForRun; called without it, the database would receive the
// initial contents of the saved members.
void BatchConfig::RestoreAfterRun()
{
    const VokText scripts = ScriptsFolder();
    firstScript = StoredScriptPath(firstScript, scripts);
    lastScript = StoredScriptPath(lastScript, scripts);
    if (database) {
        if (database->nesting)
            CopyNestingOptions(*database->nesting, m_savedNesting);
        database->setup.CopyPrintOptions(m_savedPrint);
    }
    if (ncOn && ncSettings) {
        // Reloading keeps other changes made to the settings file during the run; only
        // writeNcForGroup is put back.
        const VokText file = ncSettings->Path();
        if (!file.IsEmpty())
            ncSettings->Load(file.CStr());
        ncSettings->writeNcForGroup = m_savedWriteNcForGroup;
        ncSettings->Save();
    }
}

// The order of the transfers and sections is the file format, shared by both directions, so moving
// or dropping one makes existing files unreadable.
void BatchConfig::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    archive.TransferText(name);
    archive.Transfer(firstScriptOn);
    archive.TransferText(firstScript);
    archive.Transfer(lastScriptOn);
    archive.TransferText(lastScript);

    archive.NextSection();
    archive.Transfer(nestingOn);
    archive.TransferObject(&nesting);
    archive.TransferObject(&nesting.options.FlangedSheet);

    archive.NextSection();
    archive.Transfer(printOn);
    TransferStoredTextList(archive, printTasks);
    TransferStoredValueList(archive, printCopies);
    // Each task needs a copy count, so missing ones are filled with 1: three tasks with the single
    // count 2 give 2, 1, 1. Surplus counts are not removed.
    if (reading)
        while (printCopies.Count() < printTasks.Count())
            printCopies.InsertAt(1, -1);
    // Writing always stores 1. A stored 0 means the process has no print settings of its own; the
    // object after it is still read to keep the archive in step, then overwritten with the
    // database's options.
    int32_t ownPrintSettings = reading ? 0 : 1;
    archive.Transfer(ownPrintSettings);
    archive.TransferObject(&printSettings);
    if (reading && ownPrintSettings == 0) {
        VokDatabase* current = database ? database : VokDatabase::Get();
        if (current)
            printSettings.CopyPrintOptions(current->setup);
    }

    archive.NextSection();
    archive.Transfer(ncOn);
    // Older files kept a list of machines in place of one machine name.
    DynPtrArray<VokText> machines(true);
    // Empty when writing, so new files carry an empty list in this place and keep the same layout.
    TransferStoredTextList(archive, machines);
    archive.Transfer(ncCheck1);
    archive.Transfer(ncCheck2);
    archive.Transfer(ncCheck3);
    archive.TransferText(machineName);
    archive.Transfer(ncMode);
    archive.Transfer(writeNcForGroup);
    if (reading && machines.Count() > 0 && machineName.IsEmpty()) {
        // Processes made by the registry have no link yet, so the global database stands in.
        VokDatabase* current = database ? database : VokDatabase::Get();
        MachineInfo* machine = current ? current->GetMachine(0, true) : nullptr;
        if (machine) {
            // The first listed machine is the fallback, and the database's machine wins if it is
            // listed. With A and B stored, a database machine B gives B, while C gives A. If no
            // machine is found, the name stays empty.
            machineName = *machines.Items()[0];
            for (int32_t i = 0; i < machines.Count(); ++i)
                if (machines.Items()[i] && *machines.Items()[i] == machine->name)
                    machineName = machine->name;
        }
    }
    machines.DeleteAll();
    archive.Transfer(ncCheck4);

    archive.NextSection();
    archive.Transfer(exportsOn);
    TransferStoredTextList(archive, jobTemplates);
    TransferStoredTextList(archive, itemTemplates);
    TransferStoredTextList(archive, nestTemplates);
    TransferStoredTextList(archive, ancillaryTemplates);
    TransferStoredTextList(archive, partTemplates);
    archive.EndObject();
}

// ---- BatchList -------------------------------------------------------

BatchList::BatchList() : processes(true) {}

BatchList::~BatchList()
{
    processes.DeleteAll();
}

Storable* BatchList::Create()
{
    return new (std::nothrow) BatchList();
}

// Can be called repeatedly, as each load and save does, because classes already registered here
// are skipped.
void BatchList::RegisterStoredClasses()
{
    StoredNestingOptions::RegisterStoredClass();
    SetupInfo::RegisterStoredClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(BatchConfig::ClassIdValue))
        RegisterStorableClass(registry, &BatchConfig::Create, BatchConfig::ClassIdValue,
                              u"BatchConfig");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &BatchList::Create, ClassIdValue, u"BatchList");
}

uint32_t BatchList::ClassId() const
{
    return ClassIdValue;
}

// Clones every process, so the lists share none. Null entries are kept, which preserves the
// indexes of the rest.
void BatchList::CopyFrom(const BatchList& other)
{
    if (&other == this)
        return;
    processes.DeleteAll();
    for (int32_t i = 0; i < other.processes.Count(); ++i) {
        BatchConfig* from = other.processes.Items()[i];
        processes.InsertAt(from ? from->Clone() : nullptr, -1);
    }
}

int32_t BatchList::FindByName(const char16_t* text, bool contains) const
{
    if (!text)
        return -1;
    const VokText wanted(text);
    for (int32_t i = 0; i < processes.Count(); ++i) {
        BatchConfig* process = processes.Items()[i];
        if (!process)
            continue;
        // Find is asked to start at position 1, and a result above 0 counts as a match.
        if (contains ? process->name.Find(wanted, 1, true) > 0
                     : process->name.EqualsNoCase(wanted.CStr()))
            return i;
    }
    return -1;
}

void BatchList::SortByName()
{
    const int32_t n = processes.Count();
    if (n < 2)
        return;
    BatchConfig** items = processes.Items();
    // Insertion sort: the lists are short.
    for (int32_t i = 1; i < n; ++i) {
        BatchConfig* moving = items[i];
        int32_t j = i - 1;
        // Null entries move to the end, and equal names keep their order because only a greater
        // name is shifted. For B, null, A: the null stays put, then A passes both, giving A, B,
        // null.
        while (j >= 0 && moving &&
               (!items[j] || items[j]->name.CompareNatural(moving->name, true, false) > 0)) {
            items[j + 1] = items[j];
            --j;
        }
        items[j + 1] = moving;
    }
}

void BatchList::Serialise(StoreArchive& archive)
{
    if (!archive.IsReading()) {
        int32_t n = processes.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.WriteObject(processes.Items()[i]);
        archive.EndObject();
        return;
    }
    processes.DeleteAll();
    int32_t n = 0;
    archive.Transfer(n);
    // A count that does not fit the archive reads nothing and leaves the list empty.
    if (StoredListCountFits(archive, n, 4)) {
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            Storable* object = archive.ReadNewObject();
            BatchConfig* process = dynamic_cast<BatchConfig*>(object);
            // An object of another class is freed, and a null holds its place in the list.
            if (!process)
                delete object;
            processes.InsertAt(process, -1);
        }
    }
    // Only nulls at the end are dropped: A, null, B, null becomes A, null, B. Callers must
    // therefore still expect null from At.
    while (processes.Count() > 0 && !processes.Items()[processes.Count() - 1])
        processes.RemoveAt(processes.Count() - 1, false);
    archive.EndObject();
}

// ---- process file --------------------------------------------------------

VokText BatchListPath()
{
    VokText path;
    GetProgramPath(path, kDatabaseFolder, u"Process.VOK");
    return path;
}

// False does not always mean an unchanged list: a file that ends early fills it with what was read
// and still gives false.
bool LoadBatchList(BatchList& list)
{
    BatchList::RegisterStoredClasses();
    const VokText path = BatchListPath();
    const uint32_t silent = StoreArchive::ErrorNoFile | StoreArchive::ErrorEndOfFile;
    StoreArchive archive(path.CStr(), StoreArchive::Reading, kProcessFileVersion, silent, nullptr,
                         false, StoreArchive::TextModeDefault);
    if (archive.ErrorBits() != 0)
        return false;
    BatchList read;
    archive.TransferObject(&read);
    const bool ok = archive.HasError() == 0;
    archive.CloseFile();
    // What a file that ends early held is kept; a damaged one leaves the list.
    if (ok || (archive.ErrorBits() & ~silent) == 0)
        list.CopyFrom(read);
    return ok;
}

bool SaveBatchList(const BatchList& list)
{
    if (!CurrentUser().HasRights(kProcessFileRights))
        return false;
    BatchList::RegisterStoredClasses();
    const VokText path = BatchListPath();
    // Made in the target's own folder, so the finished file can replace the old one there.
    VokText temp = VokFile::NewTempFile(FolderOf(path.CStr(), false).CStr());
    if (temp.IsEmpty())
        return false;
    bool ok;
    {
        // The inner block ends the archive's life before the temporary file is moved or deleted.
        StoreArchive archive(temp.CStr(), StoreArchive::Writing, kProcessFileVersion, 0, nullptr,
                             false, StoreArchive::TextModeDefault);
        ok = archive.ErrorBits() == 0;
        if (ok)
            archive.TransferObject(const_cast<BatchList*>(&list));
        // CloseFile stands first so that it runs even after a failure, and errors raised by
        // closing count too.
        ok = archive.CloseFile() && ok && archive.ErrorBits() == 0;
    }
    if (ok)
        ok = VokFile::ReplaceWithFile(temp.CStr(), path.CStr());
    if (!ok)
        DeleteFileW(reinterpret_cast<LPCWSTR>(temp.CStr()));
    return ok;
}
