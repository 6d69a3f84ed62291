// Writes the database of the starter configuration from its text tables and
// checks that every section reads back whole, with every reference between
// sections resolved:
//   MakeConfiguration <tables folder> <configuration folder>
#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "app/tools/ToolArgumentPath.h"
#include "config/StarterConfig.h"
#include "config/StarterNesting.h"
#include "config/StarterKeypads.h"
#include "config/StarterProcesses.h"
#include "config/StarterReports.h"
#include "config/StarterTable.h"
#include "core/UiMessage.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "database/services/ServicingInfo.h"
#include "job/batch/BatchProcess.h"
#include "job/batch/StoredNestingOptions.h"

#include <windows.h>

#include <cstdio>

namespace {

// Positions of the two folders in the program's path table. They must agree with the numbers the
// program itself uses, or the files are written to and read from other folders.
constexpr int kMakeDatabasePath = 9;
constexpr int kMakeItemsPath = 36;

// The nesting options as written, to compare with what reads back.
void KeepWrittenNesting(const VokDatabase& database, NestingOptions& written)
{
    // Without nesting options the copy keeps its defaults.
    if (database.nesting)
        CopyNestingOptions(written, *database.nesting);
}

// Converts the UTF-16 messages to UTF-8 for the console. If the conversion gives no length, only
// the heading is printed.
void PrintErrors(const char* what, const VokText& errors)
{
    // The first call only measures. With a length of -1 the count includes the closing zero, so
    // three ASCII letters give 4 and the buffer needs no extra byte.
    const int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(errors.CStr()), -1,
                                      nullptr, 0, nullptr, nullptr);
    char* text = n > 0 ? new char[n] : nullptr;
    if (text)
        WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(errors.CStr()), -1, text, n,
                            nullptr, nullptr);
    fprintf(stderr, "MakeConfiguration: %s\n%s", what, text ? text : "");
    delete[] text;
}

} // namespace

// Works in two halves: one database is filled from the tables and saved, then a second one is
// loaded from the files and compared with what was kept of the first. Returns 0 when all is whole,
// 1 when writing or checking fails and 2 for wrong arguments.
int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: MakeConfiguration <tables folder> <configuration folder>\n");
        return 2;
    }
    SetUiQuiet(true);
    RegisterDatabaseClasses();
    StarterConfig::RegisterItemWriting();
    const VokText tables = ToolArgumentPath(argv[1]);
    VokText folder = ToolArgumentPath(argv[2]);
    // With the closing slash in place, folder names are simply appended: out becomes out/DATABASE.
    folder.EnsureLast(u'/', false);
    // No configuration file: every folder but the two set here stays empty.
    ProgramPaths::Instance()->ReadPaths();
    // Must follow ReadPaths, because loading the path table resets overrides.
    ProgramPaths::Instance()->Override(kMakeDatabasePath, (folder + u"DATABASE").CStr(), true);
    ProgramPaths::Instance()->Override(kMakeItemsPath, (folder + u"ITEMS").CStr(), true);
    UserInfo admin(UserInfo::AdministratorId);
    // Editing the database and its services, and the process file.
    const uint32_t rights =
        ServicingInfo::RightEditDatabase | ServicingInfo::RightEditServices | 2u;
    CurrentUser().SetRights(rights, rights, admin);

    VokText errors;
    StarterCounts written;
    int32_t writtenProcesses = 0;
    NestingOptions writtenNesting;
    {
        // This database ends with the block, so the later checks cannot see its memory. Only the
        // counts, the number of processes and the nesting options are carried out of it.
        VokDatabase database;
        VokDatabase::SetCurrent(&database);
        database.SetArchived(false);
        database.InitDefaults();
        DynPtrArray<StarterItemFile> items(true);
        // Stops before anything is saved, so faulty tables leave the section files as they were.
        if (!StarterConfig::ReadTables(tables, database, errors, &items)) {
            VokDatabase::ClearCurrent();
            PrintErrors("the tables do not make a database", errors);
            return 1;
        }
        VokText notes;
        StarterConfig::WriteItemFiles(database, items, notes, errors);
        // Notes are printed but do not fail the run; only errors decide the exit code.
        if (!notes.IsEmpty())
            PrintErrors("buttons left without item files:", notes);
        // A section that cannot be written is noted and the rest are still tried, so one run names
        // them all.
        for (int32_t i = 0; i < StarterConfig::kSectionCount; ++i) {
            if (!database.SaveSection(StarterConfig::kSections[i]))
                errors.AppendFormat(u"section %i could not be written\n",
                                    int(StarterConfig::kSections[i]));
        }
        written = StarterCounts::Of(database);
        KeepWrittenNesting(database, writtenNesting);
        // The item list's batch processes, which cut on the machines above.
        StarterTable table(u"Processes.tsv");
        BatchList processes;
        VokText path(tables);
        path.EnsureLast(u'/', false);
        path += u"Processes.tsv";
        // Processes are read only from a loaded table and saved only after a successful read. The
        // machines they refer to come from the database, so this stays inside its block.
        if (table.Load(path.CStr(), errors) &&
            StarterProcesses::Read(table, database, processes, errors)) {
            if (!SaveBatchList(processes))
                errors += u"the process file could not be written\n";
            writtenProcesses = processes.Count();
        }
        // The current database is a plain pointer to the local one and has to be cleared before
        // that is destroyed, here as on the early return above.
        VokDatabase::ClearCurrent();
    }
    if (!errors.IsEmpty()) {
        PrintErrors("the database could not be written", errors);
        return 1;
    }

    // The item reports of the reports folder.
    const VokText reports = folder + u"MIS/";
    // The result is not used, since the call also fails when the folder already exists.
    CreateDirectoryW(reinterpret_cast<LPCWSTR>(reports.CStr()), nullptr);
    {
        VokText tablePath = tables;
        tablePath.EnsureLast(u'/', false);
        StarterTable table(StarterReports::kTableFile);
        if (!table.Load((tablePath + StarterReports::kTableFile).CStr(), errors) ||
            !StarterReports::Write(table, reports, errors)) {
            PrintErrors("the reports could not be written", errors);
            return 1;
        }
    }

    // The design-mode pane's keypads.
    if (!StarterKeypads::Write(folder, errors)) {
        PrintErrors("the keypads could not be written", errors);
        return 1;
    }

    // Starts empty and takes its content from the files just written.
    VokDatabase database;
    VokDatabase::SetCurrent(&database);
    database.LoadAll(nullptr);
    for (int32_t i = 0; i < StarterConfig::kSectionCount; ++i) {
        // Asked for each section, so the message can name the damaged one.
        if (database.SectionFileDamaged(StarterConfig::kSections[i]))
            errors.AppendFormat(u"section %i does not read back\n",
                                int(StarterConfig::kSections[i]));
    }
    // Finds entries lost in a section that otherwise reads without damage.
    errors += written.Differences(StarterCounts::Of(database));
    StarterConfig::Check(database, errors);
    StarterNesting::Check(database, &writtenNesting, errors);
    StarterConfig::CheckItemFiles(database, errors);
    BatchList processes;
    // A file that loads but holds another number of processes fails too: 4 saved and 3 loaded is
    // an error.
    if (!LoadBatchList(processes) || processes.Count() != writtenProcesses)
        errors += u"the process file does not read back\n";
    StarterProcesses::Check(processes, database, errors);
    int32_t reportCount = 0;
    StarterReports::Check(reports, reportCount, errors);
    // An empty folder has no report to find fault with, so a count of zero is an error of its own.
    if (reportCount == 0)
        errors += u"the reports folder holds no item report\n";
    StarterKeypads::Check(folder, errors);
    VokDatabase::ClearCurrent();
    // The checks above only collect messages, so a single run lists the faults of all of them.
    if (!errors.IsEmpty()) {
        PrintErrors("the written database is not whole", errors);
        return 1;
    }
    return 0;
}
