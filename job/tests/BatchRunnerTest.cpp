// A batch process run on a job with a nested sheet: the nesting step fills
// new sheets, the NC step writes the job's programs, and a run that could
// not do every step says so.
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/AnsiText.h"
#include "core/UiMessage.h"
#include "job/batch/BatchProcess.h"
#include "job/batch/BatchRunner.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/nc/NCFileSettings.h"
#include "manufacture/sheets/ToolWork.h"
#include "manufacture/tests/MainRoadSheet.h"
#include "testing/VokTestFolder.h"

namespace {

bool RunnerFileExists(const std::u16string& path)
{
    return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}

// The main-road sheet in an open job, its machine writing G-code into a
// test folder that also holds the NC settings.
struct BatchRoad {
    mainroad::MainRoad road;
    VokTestFolder folder{"BatchRunner"};
    ManualNestJob job;
    bool wasQuiet = IsUiQuiet();

    BatchRoad()
    {
        SetUiQuiet(true);
        MachineInfo& m = *road.machine;
        m.folder = AnsiText(VOK_POSTPROCESSOR_FOLDER).ToWide();
        m.postProcessor = u"VokWordAddress.dll";
        m.ncFolder = folder.Folder().c_str();
        m.fileExtension = u"ngc";
        m.decimalPlaces = 2;
        m.fullCircles = 1;
        m.noTransitionLines = 1;
        road.sheet->SetToolWork(new ToolWork(m.name.CStr()));
        job.isOpen = 1;
        job.sheetArchives.InsertAt(road.sheet.get(), -1);
        NCFileSettings settings;
        settings.Load(folder.Path(u"NC.INI").c_str());
        settings.padToLength = 4;
        settings.writeNcForGroup = 0;
        settings.Save();
    }
    ~BatchRoad()
    {
        job.sheetArchives.RemoveAt(0, false);
        SetUiQuiet(wasQuiet);
    }
    bool Run(BatchConfig& process, BatchRunner& runner)
    {
        runner.settingsFolder = folder.Folder().c_str();
        DynPtrArray<ItemStruct> none(false);
        return runner.Run(process, none);
    }
};

} // namespace

TEST(BatchRunner, TheNcStepWritesTheJobsProgramsAndKeepsTheSettings)
{
    BatchRoad w;
    BatchConfig process(u"NC only");
    process.ncOn = 1;
    process.machineName = u"Plasma";
    process.writeNcForGroup = 1;
    NCFileSettings before;
    before.Load(w.folder.Path(u"NC.INI").c_str());
    // The number the run takes, brought into the file's range.
    const std::u16string program =
        w.folder.Path((before.FormatNumber(before.TakeNextNumber(1)) + u".ngc").CStr());
    BatchRunner runner(w.job, &w.road.db.database);
    EXPECT_TRUE(w.Run(process, runner)) << AnsiText(runner.Message().CStr()).CStr();
    EXPECT_EQ(1, runner.ProgramsWritten());
    EXPECT_TRUE(RunnerFileExists(program));
    EXPECT_TRUE(runner.Message().IsEmpty());

    // The numbers handed out stay taken; the group setting is the file's again.
    NCFileSettings after;
    after.Load(w.folder.Path(u"NC.INI").c_str());
    EXPECT_EQ(before.nextSheetNumber, after.nextSheetNumber);
    EXPECT_EQ(0, after.writeNcForGroup);
}

// Steps the run cannot carry out, and an NC step without sheets, fail the run.
TEST(BatchRunner, ARunThatCouldNotDoEveryStepFails)
{
    BatchRoad w;
    BatchConfig process(u"NC and print");
    process.ncOn = 1;
    process.printOn = 1;
    BatchRunner runner(w.job, &w.road.db.database);
    EXPECT_FALSE(w.Run(process, runner));
    EXPECT_EQ(1, runner.ProgramsWritten());
    EXPECT_FALSE(runner.Message().IsEmpty());

    ManualNestJob empty;
    empty.isOpen = 1;
    BatchConfig ncOnly(u"NC");
    ncOnly.ncOn = 1;
    BatchRunner none(empty, &w.road.db.database);
    none.settingsFolder = w.folder.Folder().c_str();
    DynPtrArray<ItemStruct> items(false);
    EXPECT_FALSE(none.Run(ncOnly, items));
    EXPECT_EQ(0, none.ProgramsWritten());
    EXPECT_FALSE(none.Message().IsEmpty());

    ManualNestJob closed;
    BatchRunner shut(closed, &w.road.db.database);
    EXPECT_FALSE(shut.Run(ncOnly, items));
}

// The nesting step lays the chosen items' parts on new sheets of the job,
// which the NC step then writes with the sheet that was there; parts nested
// already are left alone, and items without developed parts fail the step.
TEST(BatchRunner, TheNestingStepFillsNewSheetsThatTheNcStepWrites)
{
    BatchRoad w;
    mainroad::DevelopedItem first(500, 900, 3);
    mainroad::DevelopedItem second(300, 700, 2);
    ASSERT_NE(nullptr, first.Stored());
    ASSERT_NE(nullptr, second.Stored());
    ItemStruct bare;
    // The job lends the items and takes the new sheets; both go back here.
    struct Lent {
        ManualNestJob& job;
        ~Lent()
        {
            while (job.sheetArchives.Count() > 1)
                job.sheetArchives.RemoveAt(job.sheetArchives.Count() - 1, true);
            while (job.items.Count() > 0)
                job.items.RemoveAt(job.items.Count() - 1, false);
        }
    } lent{w.job};
    w.job.items.InsertAt(&first.item, -1);
    w.job.items.InsertAt(&second.item, -1);
    w.job.items.InsertAt(&bare, -1);

    BatchConfig process(u"Nest and NC");
    process.nestingOn = 1;
    process.ncOn = 1;
    process.machineName = u"Plasma";
    DynPtrArray<ItemStruct> chosen(false);
    chosen.InsertAt(&first.item, -1);
    chosen.InsertAt(&second.item, -1);
    BatchRunner runner(w.job, &w.road.db.database);
    runner.settingsFolder = w.folder.Folder().c_str();
    EXPECT_TRUE(runner.Run(process, chosen)) << AnsiText(runner.Message().CStr()).CStr();
    EXPECT_EQ(5, runner.PartsNested());
    ASSERT_GE(runner.SheetsNested(), 1);
    EXPECT_EQ(1 + runner.SheetsNested(), w.job.sheetArchives.Count());
    EXPECT_EQ(w.job.sheetArchives.Count(), runner.ProgramsWritten());
    EXPECT_EQ(3, first.Stored()->nestedCount);
    EXPECT_EQ(0, second.Stored()->GetRemaining());

    // Again: nothing is left to nest, which is no fault; no sheet is added.
    const int32_t sheets = w.job.sheetArchives.Count();
    BatchConfig nestOnly(u"Nest");
    nestOnly.nestingOn = 1;
    EXPECT_TRUE(runner.Run(nestOnly, chosen)) << AnsiText(runner.Message().CStr()).CStr();
    EXPECT_EQ(0, runner.PartsNested());
    EXPECT_EQ(sheets, w.job.sheetArchives.Count());

    DynPtrArray<ItemStruct> undeveloped(false);
    undeveloped.InsertAt(&bare, -1);
    EXPECT_FALSE(runner.Run(nestOnly, undeveloped));
    EXPECT_FALSE(runner.Message().IsEmpty());
    EXPECT_EQ(sheets, w.job.sheetArchives.Count());
}
