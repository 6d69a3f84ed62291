/*
 * Checks what a sheet and its tool work keep when written to a stream and read back, and how sheet
 * names, remnant numbers and tool rows are managed. Round trips build an object, send it through
 * nesttest::RoundTrip and compare the copy. The remnant test redirects a program path to its own
 * folder, takes a number under a lock, stores it and then restores the path.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <memory>

#include "app/ProgramPaths.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Nest.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/SheetCuts.h"
#include "manufacture/sheets/ToolWork.h"
#include "manufacture/tests/NestTestSupport.h"
#include "persist/FileLock.h"
#include "persist/IniFile.h"
#include "persist/VokFile.h"
#include "persist/iniStruct.h"

TEST(SheetRecordTest, ADefaultSheetComesBackAsItWas)
{
    nesttest::Database db;
    SheetArchive sheet;
    // A null entry is written as an empty text, so the list keeps its length and the names after
    // it keep their index.
    sheet.machineNames.InsertAt(nullptr, -1);    // a missing name
    sheet.machineNames.InsertAt(new VokText(u"Plasma"), -1);
    std::unique_ptr<SheetArchive> back = nesttest::RoundTrip<SheetArchive>(sheet);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(SheetArchive::KindFlat, back->kind);
    EXPECT_EQ(-1, back->materialIndex);
    EXPECT_EQ(-1, back->gaugeIndex);
    EXPECT_EQ(-1, back->jobInfoIndex);
    EXPECT_EQ(-1, back->sheetNumber);
    EXPECT_FALSE(back->IsRemnantSheet());
    EXPECT_EQ(nullptr, back->sheetPart);
    EXPECT_EQ(0, back->shearCuts.Count());
    ASSERT_EQ(2, back->machineNames.Count());
    EXPECT_TRUE(back->machineNames.Items()[0]->IsEmpty());
}

TEST(SheetRecordTest, ShearCutsAndTheirKindsSurviveTheStream)
{
    nesttest::Database db;
    SheetArchive sheet;
    sheet.kind = SheetArchive::KindShear;
    const Point2D at(5, 5);
    // No kind is set by hand; it follows from the constructor's values. A piece index of 0 makes a
    // crop, while of the two cuts with index -1 the one with 1 as its fifth argument is the
    // primary and the other is crop scrap.
    sheet.shearCuts.InsertAt(new ShearCut(new LineDef(0, 0, 0, 100, 0), -1, &at, u"1", 1, 0), -1);
    sheet.shearCuts.InsertAt(new ShearCut(new LineDef(0, 40, 50, 40, 0), 0, &at, u"1A", 0, 0), -1);
    sheet.shearCuts.InsertAt(new ShearCut(new LineDef(0, 60, 50, 60, 0), -1, nullptr, nullptr, 0, 0), -1);
    std::unique_ptr<SheetArchive> back = nesttest::RoundTrip<SheetArchive>(sheet);
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(3, back->shearCuts.Count());
    EXPECT_EQ(ShearCut::KindPrimary, back->shearCuts.Items()[0]->Kind());
    EXPECT_EQ(ShearCut::KindCrop, back->shearCuts.Items()[1]->Kind());
    EXPECT_EQ(ShearCut::KindCropScrap, back->shearCuts.Items()[2]->Kind());
    EXPECT_EQ(u"1A", std::u16string(back->shearCuts.Items()[1]->name.CStr()));
}

TEST(SheetRecordTest, SheetNumbersComeFromTheNamesDigits)
{
    nesttest::Database db;
    SheetArchive sheet;
    // Without a sheet part the name is refused with 0, so the part has to be set before the cases
    // below.
    EXPECT_EQ(0, sheet.SetName(u"A12B3", true, nullptr));
    sheet.sheetPart = new Part();
    const struct {
        const char16_t* name;
        // All digits of the name are strung together, so A12B3 gives 123 and a name without digits
        // gives 0. Folders are left out: the 7 in the path does not count, only the 4.
        int32_t number;
    } cases[] = {{u"A12B3", 123}, {u"S1-02", 102}, {u"plain", 0}, {u"C:/jobs/7/S4", 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(1, sheet.SetName(c.name, true, nullptr));
        EXPECT_EQ(c.number, sheet.sheetNumber) << VokTestNarrow(c.name);
    }
    MachineInfo machine;
    machine.name = u"Plasma";
    sheet.SetName(u"S1", false, &machine);
    // Naming the sheet twice for one machine records that machine once.
    sheet.SetName(u"S1", false, &machine);
    EXPECT_EQ(1, sheet.machineNames.Count());
    EXPECT_FALSE(sheet.RemoveMachineName(u""));
    EXPECT_TRUE(sheet.RemoveMachineName(u"Plasma"));
    EXPECT_EQ(0, sheet.machineNames.Count());
}

TEST(SheetRecordTest, TheRemnantCounterTakesNumbersUnderItsLock)
{
    nesttest::Database db;
    VokTestFolder folder("RemnantStock");
    ASSERT_TRUE(folder.Made());
    ProgramPaths* paths = ProgramPaths::Instance();
    ASSERT_NE(nullptr, paths);
    VokText kept;
    // The current path is saved before the override, because it has to be put back at the end for
    // later tests.
    paths->GetPath(kept, 33, nullptr, false, false, false, false);
    std::u16string remnants = folder.Folder();
    remnants.pop_back();
    paths->Override(33, remnants.c_str(), false);

    int32_t id = -1;
    // In an empty folder numbering starts at 1. The returned file is the lock, and while it is
    // held a second call gets null and the number 0.
    VokFile* lock = SheetArchive::LockStockId(nullptr, id);
    ASSERT_NE(nullptr, lock);
    EXPECT_EQ(1, id);
    // A second taker finds the counter locked.
    int32_t other = -1;
    EXPECT_EQ(nullptr, SheetArchive::LockStockId(nullptr, other));
    EXPECT_EQ(0, other);
    // Writes the number after the one taken, so 1 leaves NEXTID at 2, then releases the lock and
    // sets the caller's pointer to null.
    SheetArchive::StoreStockId(lock, id, true);
    EXPECT_EQ(nullptr, lock);
    int32_t next = 0;
    IniFile ini(folder.Path(u"STOCK.INI").c_str());
    ini.Add(new iniInteger(u"GENERAL", u"NEXTID", &next, 0));
    ini.Read();
    EXPECT_EQ(2, next);

    SheetArchive sheet;
    EXPECT_EQ(u"12", std::u16string(sheet.MakeRemnantName(12).CStr()));
    // The path stays empty until the name belongs to the sheet, here as its offcut remnant.
    EXPECT_TRUE(sheet.RemnantPath(u"R1").IsEmpty());
    sheet.offcutRemnant = u"R1";
    EXPECT_NE(std::u16string::npos, std::u16string(sheet.RemnantPath(u"R1").CStr()).find(u"R1.rem"));
    paths->Override(33, kept.CStr(), false);
}

TEST(ToolWorkTest, RowsAreSelectedByNameAndTheTraverseTakesTheRest)
{
    ToolWork work(u"Plasma");
    EXPECT_EQ(0, work.TotalTime(true));
    EXPECT_EQ(std::u16string(u"TRV"), std::u16string(work.SelectIndex(-1)));
    work.AddTool(u"CT1", 2, 100, 1);
    // Tool names are compared without regard to case, so ct1 finds row 0 and no row is added. An
    // unknown name is appended and selected.
    EXPECT_EQ(0, work.SelectOrAddTool(u"ct1"));
    EXPECT_EQ(1, work.ToolCount());
    EXPECT_EQ(1, work.SelectOrAddTool(u"CT2"));
    // A failed search leaves the selection where it was, at row 1.
    EXPECT_FALSE(work.SelectTool(u"MT1"));
    EXPECT_EQ(1, work.CurrentIndex());
    EXPECT_EQ(nullptr, work.SelectIndex(5));
    // Index -1 selects the traverse, so the time added next goes to traverseTime and not to a tool
    // row. The total is then 2 + 5 = 7.
    work.SelectIndex(-1);
    EXPECT_EQ(0, work.AddTime(5));
    EXPECT_EQ(5, work.traverseTime);
    EXPECT_EQ(7, work.TotalTime(true));
    // The short code is NT unless the name carries a known one: MT2 gives MT, but a lone C is not
    // enough.
    const struct {
        const char16_t* name;
        const char16_t* code;
    } codes[] = {{u"X1", u"NT"}, {u"C", u"NT"}, {u"MT2", u"MT"}};
    for (const auto& c : codes) {
        work.SelectOrAddTool(c.name);
        EXPECT_EQ(std::u16string(c.code), std::u16string(work.GetToolName(true).CStr()));
    }
}

TEST(ToolWorkTest, ReadingReplacesEveryRow)
{
    nesttest::Database db;
    ToolWork work(u"Plasma");
    work.AddTool(u"CT1", 1.5, 250, 3);
    // The four lists are parallel, so a row added by hand needs an entry in each of them.
    work.toolNames.InsertAt(nullptr, -1);       // a missing name
    work.toolTimes.InsertAt(0.0, -1);
    work.toolDistances.InsertAt(0.0, -1);
    work.toolHits.InsertAt(0, -1);
    work.traverseDistance = 80;
    std::unique_ptr<ToolWork> back = nesttest::RoundTrip<ToolWork>(work);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(2, back->ToolCount());
    EXPECT_TRUE(back->toolNames.Items()[1]->IsEmpty());
    // The traverse distance of 80 is kept apart and is not part of this total.
    EXPECT_DOUBLE_EQ(250, back->TotalDistance());
    EXPECT_DOUBLE_EQ(80, back->traverseDistance);
    EXPECT_EQ(-1, back->CurrentIndex());
}
