// Batch processes: their stored record, the list's search and order, the
// process file and the hand-over of settings around a run.
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "job/batch/BatchProcess.h"
#include "manufacture/nc/NCFileSettings.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "testing/VokTestFolder.h"

namespace {

// Puts the text on the heap because the process lists hold pointers; each caller passes the result
// straight to InsertAt.
VokText* Text(const char16_t* s) { return new VokText(s); }

// The database and scripts folders point into a test folder; the user has
// the process-file right unless asked otherwise.
class ProcessFolder
{
public:
    // The member folder is built before this body runs, so both program paths can point into it.
    // With the default rights 0x2 the process file can be saved and loaded; with 0 the save is
    // refused.
    explicit ProcessFolder(uint32_t rights = 0x2) : folder("BatchProcess")
    {
        // The old paths and rights must be read before they are overridden, or the destructor
        // would put the test values back.
        GetProgramPath(m_previousDatabase, 9);
        GetProgramPath(m_previousScripts, 37);
        ProgramPaths::Instance()->Override(9, folder.Folder().c_str(), false);
        ProgramPaths::Instance()->Override(37, folder.Path(u"SCRIPTS").c_str(), true);
        UserInfo admin(UserInfo::AdministratorId);
        m_rights = CurrentUser().Rights();
        CurrentUser().SetRights(rights, 0x2, admin);
    }
    // This body runs before the members are destroyed, so the program paths no longer point into
    // the test folder when that folder goes away.
    ~ProcessFolder()
    {
        UserInfo admin(UserInfo::AdministratorId);
        CurrentUser().SetRights(m_rights, UserInfo::AllRights, admin);
        ProgramPaths::Instance()->Override(9, m_previousDatabase.CStr(), false);
        ProgramPaths::Instance()->Override(37, m_previousScripts.CStr(), false);
    }
    bool Exists(const char16_t* name)
    {
        // GetFileAttributesW succeeds for a directory as well as for a file. The cast works
        // because wchar_t is 16 bits wide on Windows, like char16_t, and the temporary string
        // lives until the call has returned.
        return GetFileAttributesW(reinterpret_cast<LPCWSTR>(folder.Path(name).c_str())) !=
               INVALID_FILE_ATTRIBUTES;
    }

    VokTestFolder folder;

private:
    VokText m_previousDatabase;
    VokText m_previousScripts;
    uint32_t m_rights = 0;
};

// Builds a process with its script, nesting, print, NC and export switches on and a value in each
// group that ExpectSameProcess compares. The caller owns the result and either puts it in a list
// or deletes it.
BatchConfig* FullProcess(const char16_t* name)
{
    BatchConfig* p = new BatchConfig(name);
    p->firstScriptOn = 1;
    p->firstScript = u"before.COD";
    p->lastScript = u"sub\\after.COD";
    p->nestingOn = 1;
    p->nesting.options.PartSpacing = 7.5;
    p->nesting.options.AutoOptions.ShearLimits.InsertAt(120.0, -1);
    p->nesting.options.FlangedSheet.SheetAllowance = 3.25;
    p->nesting.options.MultiTorch.TorchCount = 4;
    p->printOn = 1;
    p->printTasks.InsertAt(Text(u"Labels"), -1);
    p->printTasks.InsertAt(Text(u"Cut list"), -1);
    // One copy count stands against two print tasks, so reading the stored record has to give 3
    // for the first and fill in 1 for the second.
    p->printCopies.InsertAt(3, -1);
    p->printSettings.printChoice = 2;
    p->printSettings.printFont = u"Arial";
    p->ncOn = 1;
    p->ncCheck1 = 1;
    p->ncCheck3 = 1;
    p->machineName = u"Plasma";
    p->ncMode = 1;
    p->writeNcForGroup = 1;
    p->ncCheck4 = 1;
    p->exportsOn = 1;
    p->jobTemplates.InsertAt(Text(u"Job summary"), -1);
    p->partTemplates.InsertAt(Text(u"Parts"), -1);
    p->partTemplates.InsertAt(Text(u"Parts 2"), -1);
    return p;
}

// Compares just the fields listed here; printCopies is left out because reading a record can
// lengthen it, and shear limits are compared by count alone. Both processes need at least two part
// templates, since the last check reads index 1. A failed ASSERT returns from this function, not
// from the test that called it.
void ExpectSameProcess(const BatchConfig& a, const BatchConfig& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.firstScriptOn, b.firstScriptOn);
    EXPECT_EQ(a.firstScript, b.firstScript);
    EXPECT_EQ(a.lastScript, b.lastScript);
    EXPECT_EQ(a.nestingOn, b.nestingOn);
    EXPECT_EQ(a.nesting.options.PartSpacing, b.nesting.options.PartSpacing);
    EXPECT_EQ(a.nesting.options.AutoOptions.ShearLimits.Count(),
              b.nesting.options.AutoOptions.ShearLimits.Count());
    EXPECT_EQ(a.nesting.options.FlangedSheet.SheetAllowance,
              b.nesting.options.FlangedSheet.SheetAllowance);
    EXPECT_EQ(a.nesting.options.MultiTorch.TorchCount, b.nesting.options.MultiTorch.TorchCount);
    // Unequal counts end the comparison here, before the loop could index past the end of a
    // shorter list.
    ASSERT_EQ(a.printTasks.Count(), b.printTasks.Count());
    for (int32_t i = 0; i < a.printTasks.Count(); ++i)
        EXPECT_EQ(*a.printTasks.Items()[i], *b.printTasks.Items()[i]);
    EXPECT_EQ(a.printSettings.printChoice, b.printSettings.printChoice);
    EXPECT_EQ(a.printSettings.printFont, b.printSettings.printFont);
    EXPECT_EQ(a.ncCheck1, b.ncCheck1);
    EXPECT_EQ(a.ncCheck3, b.ncCheck3);
    EXPECT_EQ(a.machineName, b.machineName);
    EXPECT_EQ(a.ncMode, b.ncMode);
    EXPECT_EQ(a.writeNcForGroup, b.writeNcForGroup);
    EXPECT_EQ(a.ncCheck4, b.ncCheck4);
    EXPECT_EQ(a.jobTemplates.Count(), b.jobTemplates.Count());
    ASSERT_EQ(a.partTemplates.Count(), b.partTemplates.Count());
    EXPECT_EQ(*a.partTemplates.Items()[1], *b.partTemplates.Items()[1]);
}

} // namespace

// A stored record reads back whole; copy counts missing from an older record
// are made 1, so every print task name has one.
TEST(BatchProcess, TheRecordReadsBackWithACopyCountPerPrintTask)
{
    BatchList::RegisterStoredClasses();
    BatchList list;
    // An index of -1 appends, so the full process is read back at 0 and the empty one at 1.
    list.processes.InsertAt(FullProcess(u"Nest and print"), -1);
    list.processes.InsertAt(new BatchConfig(u"Empty"), -1);

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&list, block));
    BatchList read;
    StoreArchive in(StoreArchive::Reading, 1, 0, nullptr, 0);
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&read, block));
    EXPECT_EQ(0u, in.ErrorBits());

    ASSERT_EQ(2, read.Count());
    ExpectSameProcess(*list.At(0), *read.At(0));
    ASSERT_EQ(2, read.At(0)->printCopies.Count());
    EXPECT_EQ(3, read.At(0)->printCopies.At(0));
    EXPECT_EQ(1, read.At(0)->printCopies.At(1));
    EXPECT_EQ(u"Empty", read.At(1)->name);

    // A copy of the list is deep: the copy outlives its source.
    BatchList copy;
    {
        BatchList source;
        source.CopyFrom(read);
        copy.CopyFrom(source);
    }
    ExpectSameProcess(*list.At(0), *copy.At(0));
}

TEST(BatchProcess, FindAndSortByName)
{
    BatchList list;
    for (const char16_t* name : { u"Proc 10", u"Nest and print", u"b", u"Proc 2", u"A" })
        list.processes.InsertAt(new BatchConfig(name), -1);

    // The indexes are those of insertion: "Proc 10" is 0, "Nest and print" 1 and "Proc 2" 3. The
    // flag chooses between a match anywhere in the name and a match of the whole name, both
    // ignoring case. "proc" fits entries 0 and 3 and gives the first; an empty text matched as a
    // whole name finds nothing.
    const struct { const char16_t* text; bool contains; int32_t found; } cases[] = {
        { u"PRINT", true, 1 },  { u"PRINT", false, -1 }, { u"nest and PRINT", false, 1 },
        { u"proc", true, 0 },   { u"Proc", false, -1 },  { u"", false, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, list.FindByName(c.text, c.contains));

    list.SortByName();
    // Case is ignored, so "b" comes before "Nest and print", and digits count as numbers, so "Proc
    // 2" comes before "Proc 10", where a plain character comparison would put the "1" first.
    const char16_t* sorted[] = { u"A", u"b", u"Nest and print", u"Proc 2", u"Proc 10" };
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(VokText(sorted[i]), list.At(i)->name);
}

// The run takes the process's settings and gives the database, the NC
// settings file and the script paths back as they were.
TEST(BatchProcess, ApplyThenRestoreLeavesEverythingAsItWas)
{
    ProcessFolder paths;
    VokDatabase::RegisterStoredClasses();
    VokDatabase database;
    database.InitDefaults();
    NestingOptions databaseNesting;
    databaseNesting.PartSpacing = 12.0;
    // The database only borrows this local object, so the pointer has to be cleared again before
    // the test ends.
    database.nesting = &databaseNesting;
    database.setup.printChoice = 5;
    database.setup.printFont = u"Courier New";

    const std::u16string ini = paths.folder.Path(u"NC.INI");
    NCFileSettings nc;
    nc.Load(ini.c_str());
    nc.writeNcForGroup = 0;
    // The file must hold 0 on disk before the run, so that the 1 found during it can only come
    // from ApplyForRun.
    ASSERT_TRUE(nc.Save());

    BatchConfig* process = FullProcess(u"Run");
    process->database = &database;
    process->ncSettings = &nc;
    process->ApplyForRun();
    // The check reads the local object itself: applying writes 7.5 over the 12.0 in the options
    // the database points to, instead of pointing the database at other options.
    EXPECT_EQ(7.5, databaseNesting.PartSpacing);
    EXPECT_EQ(2, database.setup.printChoice);
    EXPECT_EQ(u"Arial", database.setup.printFont);
    // A fresh object is loaded from disk, which shows that the setting reached the file and not
    // just the nc object in memory.
    NCFileSettings during;
    during.Load(ini.c_str());
    EXPECT_EQ(1, during.writeNcForGroup);
    // During the run the bare script name is a full path below the scripts folder. Both sides get
    // the same separator, since the expected path is built with a forward slash, and case is
    // ignored.
    VokText full = process->firstScript;
    full.ReplaceChar(u'\\', u'/');
    VokText expected(paths.folder.Path(u"SCRIPTS/before.COD").c_str());
    expected.ReplaceChar(u'\\', u'/');
    EXPECT_TRUE(full.EqualsNoCase(expected.CStr()));

    process->RestoreAfterRun();
    EXPECT_EQ(12.0, databaseNesting.PartSpacing);
    EXPECT_EQ(5, database.setup.printChoice);
    EXPECT_EQ(u"Courier New", database.setup.printFont);
    NCFileSettings after;
    after.Load(ini.c_str());
    EXPECT_EQ(0, after.writeNcForGroup);
    EXPECT_EQ(u"before.COD", process->firstScript);
    VokText last = process->lastScript;
    last.ReplaceChar(u'/', u'\\');
    EXPECT_EQ(VokText(u"sub\\after.COD"), last);
    // The options are declared after the database and so are destroyed before it; clearing the
    // pointer keeps it from dangling in between.
    database.nesting = nullptr;
    delete process;
}

TEST(BatchProcess, TheProcessFileNeedsTheRightAndAMissingFileKeepsTheList)
{
    BatchList list;
    list.processes.InsertAt(FullProcess(u"Saved"), -1);
    {
        // The inner scope ends before the second ProcessFolder is built, so that one records the
        // real paths and rights as its previous values, not those of this folder.
        ProcessFolder noRight(0);
        EXPECT_FALSE(SaveBatchList(list));
        EXPECT_FALSE(noRight.Exists(u"Process.VOK"));
        BatchList kept;
        kept.processes.InsertAt(new BatchConfig(u"Kept"), -1);
        EXPECT_FALSE(LoadBatchList(kept));
        ASSERT_EQ(1, kept.Count());
        EXPECT_EQ(u"Kept", kept.At(0)->name);
    }
    ProcessFolder paths;
    ASSERT_TRUE(SaveBatchList(list));
    // Saving leaves exactly one file in the folder, with no temporary or backup file beside it.
    EXPECT_EQ(1, paths.folder.FileCount());
    BatchList read;
    ASSERT_TRUE(LoadBatchList(read));
    ASSERT_EQ(1, read.Count());
    ExpectSameProcess(*list.At(0), *read.At(0));
}
