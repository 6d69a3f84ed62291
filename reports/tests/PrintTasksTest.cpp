/*
 * Checks print tasks and their settings against real files: the settings file, report definitions,
 * worksheets and label papers. The fixture points the program's paths at a folder of its own, and
 * the tests write small files there, build PrintSettings and tasks over them, and read the files
 * back. Many tests close an inner scope before reading, so that whatever the destructors write is
 * included. The message handler and the paths are shared by the whole process, so whoever replaces
 * them puts them back.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/VokPath.h"
#include "persist/IniFile.h"
#include "persist/StoreArchive.h"
#include "persist/iniStruct.h"
#include "reports/engine/ReportMaker.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/print/PrinterDisplaySettings.h"
#include "reports/tasks/PrintTaskKinds.h"
#include "reports/tasks/WorksheetInfo.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/LabelStruct.h"
#include "testing/VokStreamCuts.h"
#include "testing/VokTestFolder.h"

namespace {

// Set only while a test collects messages. It points at a local vector of that test, so it has to
// be cleared before the vector goes.
std::vector<std::string>* g_taskMessages = nullptr;

// Answers each message with IDOK, so no box waits for a user, and drops the text when no test is
// collecting.
int32_t KeepTaskMessage(const UiMessageRequest& request)
{
    if (g_taskMessages)
        g_taskMessages->push_back(VokTestNarrow(request.text));
    return IDOK;
}

TEST(PrintTaskKinds, AvailabilityByFamilyAndContentBits)
{
    struct Case
    {
        int32_t kind;
        int32_t mask;
        bool available;
    };
    // A mask combines family bits (0x40000, 0x80000, 0x100000) with content bits. Kind 6 passes
    // with 0x100000 and 0x800 together but not with 0x100000 alone, and kind 3 accepts 0x2 but not
    // 0x1 beside its family bit. A mask of -1 sets every bit, so kinds 0 and 16 failing with it
    // shows that no mask makes them available.
    const Case cases[] = {
        {15, 1 << 30, true},
        {15, 0x2, false},
        {0, -1, false},
        {16, -1, false},
        {6, 0x100000 | 0x800, true},
        {6, 0x100000, false},
        {12, 0x40000 | 0x20, true},
        {3, 0x40000 | 0x1, false},
        {3, 0x40000 | 0x2, true},
        {13, 0x80000 | 0x100, true},
        {9, 0x100000 | 0x1, false},  // a worksheet needs its own family bit
        {7, 0x40000 | 0x1000, true},
        {2, -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.available, IsPrintKindAvailable(c.kind, c.mask))
            << "kind " << c.kind << " mask " << std::hex << c.mask;
}

TEST(PrintTaskKinds, TablesByKind)
{
    // The extension decides the kind, whatever its case. An unknown or absent extension falls back
    // to 2.
    EXPECT_EQ(14, ReportKindOfFile(u"C:/r/Ancillaries.aRp"));
    EXPECT_EQ(4, ReportKindOfFile(u"nests.NRP"));
    EXPECT_EQ(2, ReportKindOfFile(u"odd.xyz"));
    EXPECT_EQ(2, ReportKindOfFile(u"noext"));
    EXPECT_EQ("STRAIGHT", VokTestNarrow(LabelKindWord(11).CStr()));
    // Kind 9 is a worksheet, not a label, so it has no label word.
    EXPECT_EQ("", VokTestNarrow(LabelKindWord(9).CStr()));
    EXPECT_EQ("NextLabels", VokTestNarrow(LabelKindPrinterName(10).CStr()));
    EXPECT_EQ(1, PrintKindOrder(1));
    EXPECT_EQ(15, PrintKindOrder(15));
    // 16 lies past the last kind and gets order 0, while 1 and 15 map to themselves.
    EXPECT_EQ(0, PrintKindOrder(16));
    EXPECT_LT(PrintKindOrder(8), PrintKindOrder(9));
    EXPECT_LT(PrintKindOrder(2), PrintKindOrder(14));
}

// The host table takes plain functions that carry no object, so the folder they report lives in a
// variable outside the fixture.
VokText g_taskConfig;
VokText TaskConfigFolder() { return g_taskConfig; }
void TaskSetConfigFolder(const char16_t* folder) { g_taskConfig = folder; }
// Fills both host entries for folders that these tests leave empty.
VokText TaskNoFolder() { return VokText(); }
void* TaskNoWindow() { return nullptr; }

// A configuration folder with its reports folder, set up as the program's.
class PrintTasksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Made());
        ReportMaker::RegisterStoredClasses();
        config = folder.Folder().c_str();
        // The folder text already ends in a separator, so names are appended to config and reports
        // directly.
        reports = config + u"Reports/";
        ProgramPaths* paths = ProgramPaths::Instance();
        ProgramPathsHost host = {TaskConfigFolder, TaskSetConfigFolder, TaskNoFolder, TaskNoFolder,
                                 TaskNoWindow};
        ProgramPaths::SetHost(&host);
        // Has to be set before GetPath below, which may ask the host for the configuration folder.
        g_taskConfig = config;
        VokText loaded;
        // The text received in loaded is not used; the override that follows decides the reports
        // folder.
        paths->GetPath(loaded, ProgramPaths::KindReports, nullptr, false, false, false, false);
        paths->Override(ProgramPaths::KindReports, reports.CStr(), true);
        settingsPath = config + u"PRINT96.INI";
    }
    void TearDown() override
    {
        // ProgramPaths is a single shared object, so without this the override would carry this
        // test's folder into later tests.
        ProgramPaths::Instance()->Override(ProgramPaths::KindReports, u"", false);
        ProgramPaths::SetHost(nullptr);
    }

    void WriteText(const VokText& path, const char* text)
    {
        HANDLE file = CreateFileW(path.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        ::WriteFile(file, text, DWORD(strlen(text)), &written, nullptr);
        CloseHandle(file);
    }
    // Saves a report with just a title and a sort order. The extension in the name later decides
    // which kind of task it becomes.
    void WriteReport(const char16_t* name, const char16_t* title, double sortOrder)
    {
        ReportMaker report;
        report.title = title;
        report.sortOrder = sortOrder;
        ASSERT_TRUE(report.Save(reports + name, false));
    }
    std::string FileText(const VokText& path)
    {
        HANDLE file = CreateFileW(path.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        // A missing file reads as empty text, so a check that some key is absent also holds when
        // no file was written.
        if (file == INVALID_HANDLE_VALUE)
            return std::string();
        // At most 65536 bytes are read; anything beyond that is left out.
        std::string text(1 << 16, '\0');
        DWORD read = 0;
        ReadFile(file, &text[0], DWORD(text.size()), &read, nullptr);
        CloseHandle(file);
        text.resize(read);
        // The settings file is written in UTF-16: keep the low bytes.
        if (text.size() >= 2 && uint8_t(text[0]) == 0xFF && uint8_t(text[1]) == 0xFE) {
            std::string narrow;
            // Starts behind the two mark bytes and takes every second byte: FF FE 41 00 42 00
            // becomes "AB". This is enough for the plain ASCII keys searched for here.
            for (size_t i = 2; i + 1 < text.size(); i += 2)
                narrow += text[i];
            return narrow;
        }
        return text;
    }
    // Joins kind and title of the tasks in list order, as in "2:Cost sheet;14:Ancillaries;", so
    // one comparison covers content and order. The cast only serves reading.
    static std::string Titles(const PrintSettings& settings)
    {
        std::string out;
        for (int32_t i = 0; i < settings.Tasks().Count(); ++i) {
            const JobPrintJob* task = const_cast<PrintSettings&>(settings).Tasks().At(i);
            out += std::to_string(task->kind) + ":" + VokTestNarrow(task->title.CStr()) + ";";
        }
        return out;
    }

    static void RegisterWorksheet() { WorksheetInfo::RegisterStoredClasses(); }

    VokTestFolder folder{"PrintTasks"};
    VokText config;
    VokText reports;
    VokText settingsPath;
};

TEST_F(PrintTasksTest, NestTaskReadsItsKeysAndStoresZoneLayoutsRelative)
{
    struct Case
    {
        const char* perPage;
        int32_t nests;
    };
    // Letters before the digits are skipped, so "x4" gives 4, and an empty value gives 0.
    const Case cases[] = {{"3", 3}, {"x4", 4}, {"", 0}};
    WriteText(reports + u"DEFAULT.CZN", "zone");
    for (const Case& c : cases) {
        PrintSettings settings(settingsPath.CStr(), nullptr, true);
        std::string ini = std::string("[NEST INFO]\nPERPAGE=") + c.perPage + "\nZONE FILE=DEFAULT.CZN\n";
        // Written after the settings object was built, with a new value each round. The expected
        // counts therefore depend on ReadSettings looking at the file itself.
        WriteText(settingsPath, ini.c_str());
        NestPrintJob task(&settings);
        task.ReadSettings();
        EXPECT_EQ(c.nests, task.nestsPerPage) << c.perPage;
        EXPECT_EQ(VokTestNarrow((reports + u"DEFAULT.CZN").CStr()),
                  VokTestNarrow(task.zoneLayout.CStr()));
        // Holds for the round with 0 nests per page too, where the zone file exists just the same.
        EXPECT_TRUE(task.IsPrintable());
        task.WriteSettings();
        // The key must be followed directly by the bare name, so a full path written in its place
        // would fail here.
        EXPECT_NE(std::string::npos, FileText(settingsPath).find("ZONE FILE=DEFAULT.CZN"));
        // Writing shortens the path only for the file; the task itself keeps the full one.
        EXPECT_EQ(VokTestNarrow((reports + u"DEFAULT.CZN").CStr()),
                  VokTestNarrow(task.zoneLayout.CStr()));
    }
    // Elsewhere the full path is kept; a vanished file moves to the reports
    // folder when it is there, else the path stays.
    PrintSettings settings(settingsPath.CStr(), nullptr, true);
    NestPrintJob task(&settings);
    WriteText(config + u"OTHER.CZN", "zone");
    VokText other = config + u"OTHER.CZN";
    // OTHER.CZN exists but lies outside the reports folder, so neither resolving nor shortening
    // may change its path.
    task.ResolveLayoutPath(other);
    EXPECT_EQ(VokTestNarrow((config + u"OTHER.CZN").CStr()), VokTestNarrow(other.CStr()));
    task.MakeLayoutPathRelative(other);
    EXPECT_EQ(VokTestNarrow((config + u"OTHER.CZN").CStr()), VokTestNarrow(other.CStr()));
    VokText gone = config + u"gone/DEFAULT.CZN";
    task.ResolveLayoutPath(gone);
    EXPECT_EQ(VokTestNarrow((reports + u"DEFAULT.CZN").CStr()), VokTestNarrow(gone.CStr()));
    // The spaces and the tab around the path are trimmed. No LOST.CZN exists in the reports folder
    // either, so the rest of the path stays as it was.
    VokText lost = u"  " + config + u"gone/LOST.CZN\t";
    task.ResolveLayoutPath(lost);
    EXPECT_EQ(VokTestNarrow((config + u"gone/LOST.CZN").CStr()), VokTestNarrow(lost.CStr()));
}

TEST_F(PrintTasksTest, FilterAnswersTextRoundTrip)
{
    PrintSettings settings(nullptr, false);
    ReportPrintJob task(&settings, VokText(u"Items"), reports + u"items.irp", 1.0);
    // Answers are separated by a bar, and the blanks around each are dropped: " <Area>=B " comes
    // back as "<Area>=B".
    task.SetFilterAnswersText(VokText(u"<Job No>=12| <Area>=B "));
    ASSERT_EQ(2, task.filterAnswers.Count());
    EXPECT_EQ("<Job No>", VokTestNarrow(task.filterAnswers.At(0)->placeholder.CStr()));
    EXPECT_EQ("B", VokTestNarrow(task.filterAnswers.At(1)->answer.CStr()));
    EXPECT_EQ("<Job No>=12|<Area>=B", VokTestNarrow(task.GetFilterAnswersText().CStr()));
    // The caller owns the clone and deletes it below. It has to carry the answers as well.
    JobPrintJob* clone = task.Clone();
    EXPECT_EQ("<Job No>=12|<Area>=B",
              VokTestNarrow(static_cast<ReportPrintJob*>(clone)->GetFilterAnswersText().CStr()));
    delete clone;
    // Empty text clears the list rather than leaving the old answers or adding a blank one.
    task.SetFilterAnswersText(VokText());
    EXPECT_EQ(0, task.filterAnswers.Count());
}

TEST_F(PrintTasksTest, PrinterDefinitionsAndDefaultLayouts)
{
    PrintSettings settings(settingsPath.CStr(), nullptr, true);
    LabelPrintJob labels(&settings, PrintKindPartLabels, nullptr);
    // Without a printer of its own, the label task uses the definition shared by labels; once
    // customPrinter is set, the file takes that name.
    EXPECT_EQ(VokTestNarrow((config + u"LABPRINT.PMD").CStr()),
              VokTestNarrow(labels.GetPrinterDefinition().CStr()));
    labels.customPrinter = labels.CustomPrinterName();
    EXPECT_EQ(VokTestNarrow((config + u"PartLabels.PMD").CStr()),
              VokTestNarrow(labels.GetPrinterDefinition().CStr()));
    // No tools.MRP is written here: the kind follows from the extension alone.
    ReportPrintJob report(&settings, VokText(u"Tools"), reports + u"tools.MRP", 1.0);
    EXPECT_EQ(PrintKindToolReport, report.kind);
    EXPECT_EQ(VokTestNarrow((config + u"MISPRINT.PMD").CStr()),
              VokTestNarrow(report.GetPrinterDefinition().CStr()));
    // Given no layout file, a drawable worksheet takes DEFAULT.DWN from the reports folder. It has
    // no printer definition, and neither does index 4 of the settings.
    WorksheetPrintJob sheet(&settings, PrintKindDrawableWorksheet, VokText(u"Sheet"), VokText(),
                            1.0);
    EXPECT_EQ(VokTestNarrow((reports + u"DEFAULT.DWN").CStr()),
              VokTestNarrow(sheet.layoutFile.CStr()));
    EXPECT_EQ("", VokTestNarrow(sheet.GetPrinterDefinition().CStr()));
    EXPECT_EQ("", VokTestNarrow(settings.PrinterDefinitionPath(4).CStr()));
}

TEST_F(PrintTasksTest, UnreadAndReboundTasksWriteNothing)
{
    {
        // The scope ends before the last check, so a late write by a destructor would be noticed
        // too.
        PrintSettings settings(settingsPath.CStr(), nullptr, true);
        LabelPrintJob labels(&settings, PrintKindItemLabels, nullptr);
        labels.autoSize = 1;
        // The task has not read its settings yet, and writing now could replace stored values with
        // defaults. The whole section has to stay absent.
        labels.WriteSettings();
        EXPECT_EQ(std::string::npos, FileText(settingsPath).find("ITEM LABEL INFO"));
        labels.ReadSettings();
        labels.autoSize = 1;
        PrintSettings copy(&settings, false);
        // After moving to another settings object the task neither reads nor writes: the 1 set
        // above survives ReadSettings, and AUTOSIZE does not reach the file.
        labels.Rebind(&copy);
        labels.ReadSettings();
        EXPECT_EQ(1, labels.autoSize);
        labels.WriteSettings();
    }
    EXPECT_EQ(std::string::npos, FileText(settingsPath).find("AUTOSIZE"));
}

TEST_F(PrintTasksTest, LabelTaskKeepsItsCustomPaperLayout)
{
    PrintSettings settings(settingsPath.CStr(), nullptr, true);
    {
        LabelPrintJob labels(&settings, PrintKindDecoilerLabels, nullptr);
        labels.ReadSettings();
        // The settings file names no layout, so the task falls back to the default for its kind.
        EXPECT_EQ(VokTestNarrow((reports + u"DEFAULT.DZN").CStr()),
                  VokTestNarrow(labels.zoneLayout.CStr()));
        labels.labelLayout.SetKind(LabelStruct::KindCustom);
        labels.labelLayout.units = LabelStruct::UnitsMm;
        labels.labelLayout.labelWidth = 70;
        labels.labelLayout.pitchY = 38.5;
        // Saved without an extension; the settings entry and the file list below show that .LBL
        // was added.
        ASSERT_TRUE(labels.labelLayout.SaveFile((reports + u"strip").CStr()));
        labels.autoSize = 1;
        labels.WriteSettings();
    }
    // The settings object is still alive here, so the text must have reached the file through
    // WriteSettings and not through its destructor.
    const std::string ini = FileText(settingsPath);
    EXPECT_NE(std::string::npos, ini.find("[DECOILER INFO]")) << ini;
    EXPECT_NE(std::string::npos, ini.find("LABEL TYPE=CUSTOM")) << ini;
    EXPECT_NE(std::string::npos, ini.find("CUSTOM=strip.LBL")) << ini;
    EXPECT_NE(std::string::npos, ini.find("AUTOSIZE=ON")) << ini;

    LabelPrintJob again(&settings, PrintKindDecoilerLabels, nullptr);
    again.ReadSettings();
    EXPECT_EQ(LabelStruct::KindCustom, again.labelLayout.kind);
    EXPECT_EQ(70, again.labelLayout.labelWidth);
    // 38.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(38.5, again.labelLayout.pitchY);
    DynPtrArray<VokText> files(true);
    // The paper file is the second entry, with its full path although the settings file holds only
    // the name.
    EXPECT_EQ(2, again.AddFiles(files));
    EXPECT_EQ(VokTestNarrow((reports + u"strip.LBL").CStr()), VokTestNarrow(files.At(1)->CStr()));
    // A paper file that is not there leaves the layout as it was.
    EXPECT_FALSE(again.labelLayout.LoadFile((reports + u"none").CStr()));
    EXPECT_EQ(70, again.labelLayout.labelWidth);
}

TEST_F(PrintTasksTest, FirstStartGivesTheDefaultPrinters)
{
    {
        PrintSettings settings(settingsPath.CStr(), nullptr, false);
        // The definition path carries the .PMD extension, while the stored printer name below does
        // not.
        EXPECT_EQ(VokTestNarrow((config + u"NSTPRINT.PMD").CStr()),
                  VokTestNarrow(settings.PrinterDefinitionPath(0).CStr()));
        EXPECT_EQ(VokTestNarrow((config + u"TEMPPRINT").CStr()),
                  VokTestNarrow(settings.printerNames[3].CStr()));
    }
    const std::string ini = FileText(settingsPath);
    // The carriage return pins the end of the value: a name stored with an extension would not
    // match.
    EXPECT_NE(std::string::npos, ini.find("PRINTER=NSTPRINT\r")) << ini;
}

TEST_F(PrintTasksTest, TasksFollowTheReportsFolderAndTheEnabledKinds)
{
    WriteReport(u"b.IRP", u"Item list", 1.0);
    WriteReport(u"a.irp", u"Cost sheet", 1.0);
    WriteReport(u"c.ARP", u"Ancillaries", 1.0);
    WriteReport(u"d.NRP", u"Nests", 1.0);
    // The worksheet is stored with kind 0 and still appears as kind 9 in the list below.
    WorksheetInfo sheet(0, u"Traveller");
    ASSERT_TRUE(sheet.Save(reports + u"t.WZN", false));
    // The list of enabled kinds ends at 0. Its order does not matter: 8, 2, 14, 9 come out as 8,
    // 9, 2, 14.
    const int32_t kinds[] = {8, 2, 14, 9, 0};
    PrintSettings settings(settingsPath.CStr(), kinds, false);
    // The title of the label task comes from the program, so it is read from the task instead of
    // being written out here.
    const std::string labels = std::to_string(PrintKindItemLabels) + ":" +
                               VokTestNarrow(settings.Tasks().At(0)->title.CStr()) + ";";
    // Nests is missing because kind 4 is not enabled, though d.NRP is in the folder. Cost sheet
    // precedes Item list although b.IRP was written first.
    EXPECT_EQ(labels + "9:Traveller;2:Cost sheet;2:Item list;14:Ancillaries;", Titles(settings));
    EXPECT_EQ(nullptr, settings.FindTask(PrintKindNest, nullptr));
    for (int32_t i = 0; i < settings.Tasks().Count(); ++i)
        EXPECT_EQ(0, settings.Tasks().At(i)->selected);

    DeleteFileW((reports + u"b.IRP").CStr());
    // The deleted report's task goes only with this refresh, while the others keep their order.
    settings.Refresh(true);
    EXPECT_EQ(labels + "9:Traveller;2:Cost sheet;14:Ancillaries;", Titles(settings));
    settings.EnableKind(PrintKindNestReport, true);
    settings.Refresh(true);
    // The newly enabled kind 4 takes its place between 2 and 14 instead of going to the end.
    EXPECT_EQ(labels + "9:Traveller;2:Cost sheet;4:Nests;14:Ancillaries;", Titles(settings));
}

TEST_F(PrintTasksTest, SelectionAndFilterAnswersSurviveTheFile)
{
    // Two spaces here and one in the next title: both have to match the single entry COST SHEET,
    // so case and repeated spaces do not count when titles are compared.
    WriteReport(u"a.IRP", u"Cost  Sheet", 1.0);
    WriteReport(u"b.IRP", u"cost sheet", 1.0);
    WriteReport(u"c.IRP", u"Other", 1.0);
    const int32_t kinds[] = {2, 0};
    // The filter line contains two equals signs. The first ends the title, and the rest,
    // "<Area>=B", is the answer text.
    WriteText(settingsPath, "[ACTIVE REPORTS]\nCOST SHEET\n[REPORT FILTERS]\nOther=<Area>=B\n");
    {
        PrintSettings settings(settingsPath.CStr(), kinds, false);
        ASSERT_EQ(3, settings.Tasks().Count());
        // One line in the file selects two tasks, as both titles match it.
        EXPECT_EQ(2, settings.GetSelectedTitles(PrintKindItemReport, nullptr));
        ReportPrintJob* other =
            static_cast<ReportPrintJob*>(settings.FindTask(PrintKindItemReport, u"other"));
        ASSERT_NE(nullptr, other);
        EXPECT_EQ("<Area>=B", VokTestNarrow(other->GetFilterAnswersText().CStr()));
        other->SetFilterAnswersText(VokText(u"<Area>=C"));
        // Clears the two cost sheets, so that only Other is selected when the file is read again.
        settings.SetAllSelected(0);
        settings.SelectTask(PrintKindItemReport, u"OTHER", 1);

        // A working copy never writes the file.
        PrintSettings* copy = new PrintSettings(&settings, true);
        // All three tasks are selected in the copy, yet the settings reopened below must find just
        // one.
        copy->SetAllSelected(1);
        EXPECT_EQ(settings.Tasks().Count(), copy->Tasks().Count());
        delete copy;
    }
    PrintSettings again(settingsPath.CStr(), kinds, false);
    EXPECT_EQ(1, again.GetSelectedTitles(PrintKindItemReport, nullptr));
    ReportPrintJob* other =
        static_cast<ReportPrintJob*>(again.FindTask(PrintKindItemReport, u"Other"));
    EXPECT_TRUE(other->selected);
    EXPECT_EQ("<Area>=C", VokTestNarrow(other->GetFilterAnswersText().CStr()));

    // Restricted settings keep away from the selection.
    const std::string before = FileText(settingsPath);
    {
        PrintSettings restricted(settingsPath.CStr(), kinds, true);
        // The file marks Other as selected, but restricted settings do not take that over.
        // Selecting everything in them must leave the file's text unchanged.
        EXPECT_EQ(0, restricted.GetSelectedTitles(PrintKindItemReport, nullptr));
        restricted.SetAllSelected(1);
    }
    EXPECT_EQ(before, FileText(settingsPath));
}

TEST_F(PrintTasksTest, SortOrderIsStoredInTheReportFile)
{
    WriteReport(u"a.IRP", u"Costs", 1.0);
    PrintSettings settings(nullptr, false);
    // The file holds 1.0 and the task 3.5, so the value read back can only come from the task.
    ReportPrintJob task(&settings, VokText(u"Costs"), reports + u"a.IRP", 3.5);
    EXPECT_TRUE(task.StoreSortOrder());
    ReportMaker report;
    ASSERT_TRUE(report.Load(reports + u"a.IRP"));
    EXPECT_EQ(3.5, report.sortOrder);
    std::vector<std::string> messages;
    g_taskMessages = &messages;
    UiMessageHandler old = SetUiMessageHandler(KeepTaskMessage);
    ReportPrintJob missing(&settings, VokText(u"Gone"), reports + u"gone.IRP", 2.0);
    EXPECT_FALSE(missing.StoreSortOrder());
    // The handler and the pointer are put back before the first assertion that could end the test,
    // because messages is a local.
    SetUiMessageHandler(old);
    g_taskMessages = nullptr;
    ASSERT_EQ(1u, messages.size());
    // The message has to name the file, so that the user can tell which report failed.
    EXPECT_NE(std::string::npos, messages[0].find("gone.IRP"));
}

TEST_F(PrintTasksTest, WorksheetFileKeepsItsDesignAndSortOrder)
{
    {
        // The writing object is gone before the file is read, and each value set here differs from
        // the ones around it, so a mix-up of fields would show.
        WorksheetInfo sheet(PrintKindPartWorksheet, u"Parts");
        sheet.filter = u"Material = Galv";
        sheet.sortFields.InsertAt(438, -1);
        sheet.sortFields.InsertAt(12, -1);
        sheet.printerChoice = WorksheetInfo::PrinterOwn;
        sheet.labelMode = 1;
        sheet.labelSheet.SetKind(LabelStruct::KindCustom);
        sheet.labelSheet.pitchX = 105;
        sheet.storedPrinter = new PrinterDisplaySettings();
        sheet.storedPrinter->deviceName = u"PDF";
        // Four arbitrary bytes are enough: the block is stored with its length, and 4 has to come
        // back.
        const uint8_t mode[4] = {1, 2, 3, 4};
        sheet.storedPrinter->SetDevMode(mode, 4);
        sheet.storedPrinter->topMargin = 55;
        sheet.pageLayout.headerHeight = 3;
        sheet.sortOrder = 2.25;
        ASSERT_TRUE(sheet.Save(reports + u"parts.PWN", true));
    }
    WorksheetInfo back;
    ASSERT_TRUE(back.Load(reports + u"parts.PWN", false));
    EXPECT_EQ(PrintKindPartWorksheet, back.kind);
    EXPECT_EQ("Parts", VokTestNarrow(back.title.CStr()));
    EXPECT_EQ("Material = Galv", VokTestNarrow(back.filter.CStr()));
    // Stops the test before At(1) is used on a list that came back short.
    ASSERT_EQ(2, back.sortFields.Count());
    EXPECT_EQ(12, back.sortFields.At(1));
    EXPECT_EQ(1, back.labelMode);
    EXPECT_EQ(105, back.labelSheet.pitchX);
    ASSERT_NE(nullptr, back.storedPrinter);
    EXPECT_EQ("PDF", VokTestNarrow(back.storedPrinter->deviceName.CStr()));
    EXPECT_EQ(4, back.storedPrinter->devModeSize);
    EXPECT_EQ(55, back.storedPrinter->topMargin);
    EXPECT_EQ(3, back.pageLayout.headerHeight);
    EXPECT_EQ(2.25, back.sortOrder);

    // The task writes a changed sort order into the file and nothing else.
    PrintSettings settings(nullptr, false);
    // The file holds 2.25. Only that may become 4.0, and the filter checked afterwards stands for
    // the rest of the design.
    WorksheetPrintJob task(&settings, PrintKindPartWorksheet, back.title, reports + u"parts.PWN",
                           4.0);
    EXPECT_TRUE(task.StoreSortOrder());
    WorksheetInfo stored;
    ASSERT_TRUE(stored.Load(reports + u"parts.PWN", true));
    EXPECT_EQ(4.0, stored.sortOrder);
    EXPECT_EQ("Material = Galv", VokTestNarrow(stored.filter.CStr()));
    WorksheetPrintJob gone(&settings, PrintKindPartWorksheet, back.title, reports + u"no.PWN", 4.0);
    EXPECT_FALSE(gone.StoreSortOrder());
    // parts.PWN lies in the Reports folder below this one, so a count of 0 means that nothing was
    // left beside it.
    EXPECT_EQ(0, folder.FileCount());
}

TEST_F(PrintTasksTest, WorksheetOfKindZeroAndEightBitPrinters)
{
    RegisterWorksheet();
    WorksheetInfo old(0, u"Old");
    old.storedPrinter = new PrinterDisplaySettings();
    const uint8_t mode[2] = {7, 7};
    old.storedPrinter->SetDevMode(mode, 2);
    {
        // Written through an archive directly, because the text mode has to be chosen here to get
        // an 8-bit file.
        StoreArchive archive((reports + u"old.WZN").CStr(), StoreArchive::Writing,
                             WorksheetInfo::FileVersion, 0, nullptr, false,
                             StoreArchive::TextModeAnsi);
        archive.WriteObject(&old);
        ASSERT_TRUE(archive.CloseFile());
    }
    std::vector<std::string> messages;
    g_taskMessages = &messages;
    UiMessageHandler previous = SetUiMessageHandler(KeepTaskMessage);
    WorksheetInfo back;
    // Loading succeeds although the printer block is dropped: the loss is reported in one message,
    // and the title survives.
    EXPECT_TRUE(back.Load(reports + u"old.WZN", false));
    SetUiMessageHandler(previous);
    g_taskMessages = nullptr;
    // A stored kind of 0 is read as an item worksheet.
    EXPECT_EQ(PrintKindItemWorksheet, back.kind);
    EXPECT_EQ("Old", VokTestNarrow(back.title.CStr()));
    EXPECT_EQ(nullptr, back.storedPrinter);
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("Non-Unicode"));
}

} // namespace

namespace {
// Damaged copies can raise messages in large numbers. They are answered with IDOK and not kept.
int32_t SwallowTaskMessage(const UiMessageRequest&) { return IDOK; }
} // namespace

// Report definitions, worksheets and label papers refuse every cut copy and
// every damaged length word of a small file.
TEST_F(PrintTasksTest, StoredReportFilesRefuseEveryDamagedCopy)
{
    WorksheetInfo::RegisterStoredClasses();
    LabelStruct::RegisterStoredClass();
    UiMessageHandler old = SetUiMessageHandler(SwallowTaskMessage);
    // Each entry has a name, a function that writes a small valid file and one that reads a copy
    // and tells whether it was accepted. What was accepted is saved again, so the object made from
    // those bytes has to stand up to writing too.
    const VokStoredKind kinds[] = {
        {"report definition",
         [](const std::u16string& path) {
             ReportMaker report;
             report.title = u"Costs";
             ReportTable* table = new ReportTable();
             // A table with one column puts nested objects, with their own length words, into the
             // file.
             table->AddColumn(new ReportColumn(438, 12.5, 1, 0, 0, 0));
             report.AddTable(table);
             return report.Save(VokText(path.c_str()), false);
         },
         [](const std::u16string& path) {
             ReportMaker report;
             const bool read = report.Load(VokText(path.c_str()));
             if (read)
                 report.Save(VokText(path.c_str()), false);
             return read;
         }},
        {"worksheet",
         [](const std::u16string& path) {
             WorksheetInfo sheet(PrintKindPartWorksheet, u"Parts");
             sheet.sortFields.InsertAt(438, -1);
             sheet.storedPrinter = new PrinterDisplaySettings();
             sheet.storedPrinter->deviceName = u"PDF";
             return sheet.Save(VokText(path.c_str()), false);
         },
         [](const std::u16string& path) {
             WorksheetInfo sheet;
             const bool read = sheet.Load(VokText(path.c_str()), true);
             if (read)
                 sheet.Save(VokText(path.c_str()), false);
             return read;
         }},
        {"label paper",
         [](const std::u16string& path) {
             LabelStruct paper(LabelStruct::KindCustom);
             paper.labelWidth = 70;
             paper.pitchX = 72;
             return paper.SaveFile(path.c_str());
         },
         [](const std::u16string& path) {
             LabelStruct paper;
             const bool read = paper.LoadFile(path.c_str());
             if (read)
                 paper.SaveFile(path.c_str());
             return read;
         }},
    };
    // Each file gets the extension of its own kind.
    VokCheckStoredKind(kinds[0], (reports + u"cuts.IRP").CStr());
    VokCheckStoredKind(kinds[1], (reports + u"cuts.PWN").CStr());
    VokCheckStoredKind(kinds[2], (config + u"cuts.LBL").CStr());
    SetUiMessageHandler(old);
}
