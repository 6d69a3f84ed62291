#include "testing/VokTest.h"

#include <string>
#include <vector>

#include <windows.h>

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

std::vector<std::u16string> Texts(const DynPtrArray<VokText>& list)
{
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.Items()[i] ? Text(*list.Items()[i]) : u"<null>");
    return out;
}

} // namespace

// Every stored member comes back; a kind outside 0..3 reads as 0; the
// record marks that it was written by a version that stores the single-pass
// answer.
TEST(MachineRecordTest, StoredFormKeepsTheMembers)
{
    InstalledDatabase installed;
    MachineInfo::RegisterStoredClasses();
    MachineInfo machine(MachineInfo::KindShear);
    machine.name = u"Guillotine";
    machine.tableWidth = 3000;
    machine.tableHeight = 1500;
    machine.originCorner = 2;
    machine.homeCorner = 3;
    machine.nestCorner = 1;
    machine.remnantCutY = 1;
    machine.minRemnantY = 12.5;
    machine.activeFeatures = u"6,8";
    machine.headerFields.InsertAt(-4, -1);
    machine.headerFields.InsertAt(7, -1);
    machine.markingItems.InsertAt(3, -1);
    machine.fileExtension = u"nc";
    machine.filePrefix = u"P";
    machine.spareChar = u'Z';
    machine.webCountX = 5;
    machine.sectionLength2 = 777;
    machine.ductBoardValue6 = 42;
    machine.importText2 = u"DT1";
    machine.materials.Add(u"Galv", u"0.8", 0.8);
    machine.AddItem(u"TI65", u"on", 5);
    machine.customOrder2.InsertAt(new CustomTakeOffInfo(12, 40), -1);
    machine.toolOrder.InsertAt(new VokText(u"CT1"), -1);

    MachineInfo read;
    ASSERT_EQ(0u, StoreRoundTrip(machine, read));
    EXPECT_EQ(u"Guillotine", Text(read.name));
    EXPECT_EQ(MachineInfo::KindShear, read.kind);
    EXPECT_EQ(3000, read.tableWidth);
    EXPECT_EQ(1500, read.tableHeight);
    EXPECT_EQ(2, read.originCorner);
    EXPECT_EQ(3, read.homeCorner);
    EXPECT_EQ(1, read.nestCorner);
    EXPECT_EQ(1, read.remnantCutY);
    EXPECT_EQ(12.5, read.minRemnantY);
    EXPECT_EQ(u"6,8", Text(read.activeFeatures));
    ASSERT_EQ(2, read.headerFields.Count());
    EXPECT_EQ(-4, read.headerFields.At(0));
    ASSERT_EQ(1, read.markingItems.Count());
    EXPECT_EQ(u"nc", Text(read.fileExtension));
    EXPECT_EQ(u'Z', read.spareChar);
    EXPECT_EQ(5, read.webCountX);
    EXPECT_EQ(777, read.sectionLength2);
    EXPECT_EQ(42, read.ductBoardValue6);
    EXPECT_EQ(u"DT1", Text(read.importText2));
    EXPECT_TRUE(read.materials.Find(u"Galv", u"0.8", 0.8));
    VokText item;
    EXPECT_TRUE(read.GetItemText(u"ti65", item));
    EXPECT_EQ(u"on", Text(item));
    ASSERT_EQ(1, read.customOrder2.Count());
    EXPECT_EQ(12, read.customOrder2.At(0)->columnId);
    EXPECT_EQ((std::vector<std::u16string>{u"CT1"}), Texts(read.toolOrder));
    EXPECT_EQ(1, read.singlePassValid);

    machine.kind = 7;
    MachineInfo odd;
    ASSERT_EQ(0u, StoreRoundTrip(machine, odd));
    EXPECT_EQ(MachineInfo::KindProfile, odd.kind);
}

// Tool lookup: a comment after the code is dropped, the comparison is exact,
// two-letter and empty codes go through the default tools, and the no-tool
// entry stands in last.
TEST(MachineRecordTest, FindToolFollowsCodesDefaultsAndTheNoToolEntry)
{
    InstalledDatabase installed;
    MachineInfo machine;
    machine.AddTool(u"Plasma", u"CT1");
    machine.AddTool(u"Marker", u"MT2");
    machine.AddTool(u"None", u"NT0");
    machine.AddTool(u"Pen", u"MT1");
    machine.Validate();
    struct Case
    {
        const char16_t* code;
        bool fallback;
        int32_t expected;
    };
    const Case cases[] = {
        {u"CT1 (fine)", false, 0},
        {u"ct1", false, -1},
        {u"ct1", true, 2},      // cut type 6 by the case-sensitive letters: NT0
        {u"MT", false, -1},
        {u"MT", true, 1},       // default entry 1 is the first MT tool
        {u"", true, 2},         // cut type 6, entry NT0
        {u"PT9", true, 2},      // no PT tool: the no-tool entry
        {u"MT1", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases) << " fallback " << c.fallback);
        EXPECT_EQ(c.expected, machine.FindTool(c.code, c.fallback));
    }
    // Without a no-tool entry a code of no tool and no cut type finds none.
    MachineInfo bare;
    bare.AddTool(u"Plasma", u"CT1");
    EXPECT_EQ(-1, bare.FindTool(u"PT9", true));
}

// Validate gives a tool-less machine the no-tool entry and the nine default
// codes, and keeps every tool once in the tool order (the last of repeats).
TEST(MachineRecordTest, ValidateRepairsDefaultsAndToolOrder)
{
    InstalledDatabase installed;
    MachineInfo empty;
    empty.Validate();
    ASSERT_EQ(1, empty.tools.Count());
    EXPECT_EQ(u"NULL TOOL", Text(empty.tools.At(0)->name));
    EXPECT_EQ((std::vector<std::u16string>{u"CT", u"MT", u"PT", u"BT", u"DT", u"TT", u"NT0", u"GT",
                                           u"UT"}),
              Texts(empty.defaultTools));
    EXPECT_TRUE(Texts(empty.toolOrder).empty());

    MachineInfo machine;
    for (const char16_t* code : {u"CT1", u"MT1", u"PT1"})
        machine.AddTool(code, code);
    for (const char16_t* code : {u"CT1", u"MT1", u"CT1", u"XX"})
        machine.toolOrder.InsertAt(new VokText(code), -1);
    machine.Validate();
    EXPECT_EQ((std::vector<std::u16string>{u"MT1", u"CT1", u"PT1"}), Texts(machine.toolOrder));
}

TEST(MachineRecordTest, FeaturesDrillsFilesAndRemnantClearance)
{
    InstalledDatabase installed;
    MachineInfo machine(MachineInfo::KindShear);
    struct Feature
    {
        const char16_t* list;
        int32_t number;
        bool active;
    };
    const Feature features[] = {{u"6, 8,75", 8, true}, {u"F8", 8, true}, {u"", 8, false},
                                {u"18", 8, false},     {u"3,-2", -2, true}};
    for (const Feature& f : features) {
        machine.activeFeatures = f.list;
        EXPECT_EQ(f.active, machine.IsFeatureActive(f.number)) << f.number;
    }

    // The nearer drill by TI133, the first on a tie.
    ToolInfo* low = machine.AddTool(u"D1", u"DT1");
    low->SetItem(u"TI133", 9.8);
    ToolInfo* high = machine.AddTool(u"D2", u"DT2");
    high->SetItem(u"TI133", 10.2);
    EXPECT_EQ(low, machine.NearestDrill(10));
    EXPECT_EQ(high, machine.NearestDrill(10.15));

    machine.ncFolder = u"C:/nc";
    machine.filePrefix = u" P";
    machine.fileExtension = u"nc ";
    EXPECT_EQ(u"C:/nc/P1001.nc", Text(machine.FileName(u"1001")));
    EXPECT_EQ(u"P", Text(machine.filePrefix));
    machine.fileExtension.Clear();
    EXPECT_EQ(u"C:/nc/P1001.", Text(machine.FileName(u"1001")));

    Box2D sheet(0, 0, 2500, 1250);
    Box2D box(-10, -10, 2600, 1300);
    machine.remnantCutY = machine.remnantClearY = 1;
    machine.remnantYAtLowSide = 0;
    machine.remnantCutX = machine.remnantClearX = 1;
    machine.remnantXAtHighSide = 1;
    machine.ClampToRemnantCuts(box, sheet);
    EXPECT_DOUBLE_EQ(1249.5, box.MaxY());
    EXPECT_DOUBLE_EQ(2499.5, box.MaxX());
    EXPECT_DOUBLE_EQ(-10, box.MinX());
}

// Assign copies the record and its tools but keeps the members a new machine
// keeps of its own.
TEST(MachineRecordTest, AssignKeepsTheMembersANewMachineKeeps)
{
    InstalledDatabase installed;
    MachineInfo source(MachineInfo::KindRotary);
    source.name = u"Tube";
    source.tableWidth = 6000;
    source.feedRate = 900;
    source.activeFeatures = u"4";
    source.AddTool(u"Saw", u"CT7");
    MachineInfo copy;
    copy.feedRate = 120;
    copy.activeFeatures = u"9";
    copy.Assign(source);
    EXPECT_EQ(u"Tube", Text(copy.name));
    EXPECT_EQ(MachineInfo::KindRotary, copy.kind);
    EXPECT_EQ(6000, copy.tableWidth);
    ASSERT_EQ(1, copy.tools.Count());
    EXPECT_NE(source.tools.At(0), copy.tools.At(0));
    EXPECT_EQ(120, copy.feedRate);
    EXPECT_EQ(u"9", Text(copy.activeFeatures));
}

// A machine saved into its folder loads again under the folder's name with
// its tools; a folder whose machine file does not read loads without it and
// is never written over.
TEST(MachineRecordTest, FolderSaveLoadAndDamagedFiles)
{
    SettingsSandbox box;
    InstalledDatabase installed;
    DatabaseRight right(true);
    MachineInfo::RegisterStoredClasses();
    MachineInfo machine;
    machine.name = u"Cutter";
    machine.tableWidth = 2500;
    machine.AddTool(u"Plasma", u"CT1");
    machine.Validate();
    ASSERT_TRUE(machine.Save(true));
    const VokText folder = machine.Folder();
    EXPECT_TRUE(SettingsSandbox::Exists(folder + u"MACHINE.VOK"));
    EXPECT_TRUE(SettingsSandbox::Exists(folder + u"CT1.VOK"));

    VokDatabase& db = installed.Database();
    ASSERT_EQ(1, db.LoadMachines());
    MachineInfo* loaded = db.machines.At(0);
    EXPECT_EQ(u"Cutter", Text(loaded->name));
    EXPECT_EQ(2500, loaded->tableWidth);
    ASSERT_EQ(1, loaded->tools.Count());
    EXPECT_EQ(u"CT1", Text(loaded->tools.At(0)->code));

    // The folder's name wins over the name in the file.
    const VokText renamed = SettingsSandbox::Folder(9) + u"Laser.mch/";
    VokText from(folder), to(renamed);
    from.Trim(1, u'/');
    to.Trim(1, u'/');
    ASSERT_TRUE(MoveFileW(reinterpret_cast<LPCWSTR>(from.CStr()),
                          reinterpret_cast<LPCWSTR>(to.CStr())));
    ASSERT_EQ(1, db.LoadMachines());
    EXPECT_EQ(u"Laser", Text(db.machines.At(0)->name));

    // A damaged machine file: the record keeps its defaults (its tools
    // still load from their own files) and the file stays as it was.
    SettingsSandbox::WriteText(renamed + u"MACHINE.VOK", "not a machine");
    SettingsSandbox::Messages().clear();
    ASSERT_EQ(1, db.LoadMachines());
    MachineInfo* damaged = db.machines.At(0);
    EXPECT_EQ(1, damaged->loadFailed);
    EXPECT_EQ(0, damaged->tableWidth);
    EXPECT_EQ(u"Laser", Text(damaged->name));
    EXPECT_FALSE(damaged->Save(false));
    EXPECT_EQ(std::string("not a machine"), ReadFileText(Text(renamed + u"MACHINE.VOK")));
}

// Without the right to edit the database nothing is written.
TEST(MachineRecordTest, SaveNeedsTheEditRight)
{
    SettingsSandbox box;
    InstalledDatabase installed;
    DatabaseRight right(false);
    MachineInfo machine;
    machine.name = u"NoRight";
    EXPECT_FALSE(machine.Save(true));
    EXPECT_FALSE(SettingsSandbox::Exists(machine.Folder()));
}
