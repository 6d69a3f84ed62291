/*
 * Runs the report maker over a small nested job and compares the rows, line kinds and totals it
 * produces with figures worked out by hand. The fixture first fills the dictionary and the
 * installed database, then builds items, places their parts on sheets and attaches tool work, each
 * step using what the one before created. The tests choose columns, run one kind of report and
 * read the result back through the helpers for rows, line kinds and sums. The last test saves a
 * report and sends it through batch printing to a PDF, whose text it searches.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/tests/FlatTestParts.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/ToolWork.h"
#include "app/Application.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "reports/designers/ReportColumn.h"
#include "reports/engine/ReportMaker.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/JobNestObjects.h"
#include "reports/layout/ReportProperties.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/tasks/BatchPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tests/PdfOutput.h"
#include "reports/tests/TestReportsFolder.h"

namespace {

// Width and role are the same throughout these tests; what varies is the field and whether total
// is 1, which marks the columns whose tableTotal is checked. The new column is handed to a table
// by the caller.
ReportColumn* Column(int32_t field, int32_t role, int32_t total)
{
    return new ReportColumn(field, 20, -1, role, total, 0);
}

// The texts of the data rows of a run, one string per row with the cells
// joined by "|", in row order.
std::vector<std::string> DataRows(ReportMaker& maker)
{
    std::vector<std::string> out;
    for (int32_t l = 0; l < maker.LineCount(); ++l) {
        ReportLine* line = maker.Line(l);
        // Headings and totals are lines too, so they are passed over here; otherwise a total would
        // show up as an extra row.
        if (line->kind != ReportLine::Data)
            continue;
        for (int32_t r = 0; r < line->list.Count(); ++r) {
            // A line holds row numbers, not rows, so each one is looked up in the maker. Following
            // the lines keeps the printed order.
            const ReportRow* row = maker.Row(line->list.At(r));
            std::string text;
            // The separator goes before every cell but the first, so an empty cell still shows:
            // "Sheet G|Laser||900.00|0" has no tool name.
            for (int32_t c = 0; c < row->CellCount(); ++c)
                text += (c ? "|" : "") + VokTestNarrow(row->Cell(c)->text.CStr());
            out.push_back(text);
        }
    }
    return out;
}

// Gives the kind of every line in order, so that one comparison checks both the presence and the
// position of headings, data and totals.
std::vector<int32_t> LineKinds(ReportMaker& maker)
{
    std::vector<int32_t> kinds;
    for (int32_t l = 0; l < maker.LineCount(); ++l)
        kinds.push_back(maker.Line(l)->kind);
    return kinds;
}

// The sum of a column's cell values over the data rows.
double SumOf(ReportMaker& maker, int32_t column)
{
    double sum = 0;
    for (int32_t l = 0; l < maker.LineCount(); ++l) {
        ReportLine* line = maker.Line(l);
        // The kind is tested in the loop condition, so a line that is not data adds nothing.
        // Including the total line would count the figures twice.
        for (int32_t r = 0; line->kind == ReportLine::Data && r < line->list.Count(); ++r)
            sum += maker.Row(line->list.At(r))->Cell(column)->value;
    }
    return sum;
}

} // namespace

// A job of three items nested on two sheets: "Sheet G" (Galv, 2500 x 1250)
// holds two pieces of "Duct one" and one of "Bend two", "Sheet A" (Alu,
// 2000 x 1000) the tee. Both were cut on the machine "Laser", whose tools
// are the cutter "PL1", the marker "MK1" and the unused drill "DR1".
class SheetReportTest : public ::testing::Test
{
protected:
    // The order matters: materials come before the items that refer to them, and items before the
    // sheets that place their stored parts.
    void SetUp() override
    {
        RegisterItemClasses();
        BuildDataDictionary(0x1 | 0x2);
        VokDatabase& db = installed.Database();
        const char16_t* names[] = {u"Galv", u"Alu"};
        for (int32_t m = 0; m < 2; ++m) {
            MaterialDef* material = new MaterialDef(MaterialDef::KindSheet);
            material->name = names[m];
            material->AddGauge(new GaugeDef(1.0, 0));
            // The index the database returns is kept, and items and sheets refer to their material
            // through this array rather than assuming 0 and 1.
            materials[m] = db.materials.AddMaterial(material);
        }
        MachineInfo* laser = new MachineInfo();
        laser->kind = 0;
        laser->name = u"Laser";
        laser->AddTool(u"Cutter", u"PL1");
        laser->AddTool(u"Marker", u"MK1");
        laser->AddTool(u"Drill", u"DR1");
        db.machines.InsertAt(laser, -1);
        // The punch has a cutter of the same name as the laser's, so a report that matched tools
        // by name alone would give rows for the wrong machine.
        MachineInfo* punch = new MachineInfo();
        punch->kind = 0;
        punch->name = u"Punch";
        punch->AddTool(u"Cutter", u"PL1");
        db.machines.InsertAt(punch, -1);

        const struct { const char16_t* name; int32_t material; } rows[] = {
            {u"Duct one", 0}, {u"Bend two", 0}, {u"Tee three", 1}};
        for (const auto& row : rows) {
            ItemStruct* item = new ItemStruct();
            item->description = row.name;
            item->quantity = 1;
            item->material = materials[row.material];
            Part* part = new Part();
            part->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 200, 100));
            part->name = VokText(u"Part ") + row.name;
            item->AddStoredPart(part, item->material, 0, 2, false, false, false, false);
            job.items.InsertAt(item, -1);
        }
        const struct {
            const char16_t* name;
            int32_t material;
            double width, height;
            // Positions in job.items, one per placed piece: {0, 0, 1} places the first item twice
            // and the second once.
            std::vector<int32_t> items;
        } sheets[] = {{u"Sheet G", 0, 2500, 1250, {0, 0, 1}}, {u"Sheet A", 1, 2000, 1000, {2}}};
        for (const auto& s : sheets) {
            Part* outline = new Part();
            outline->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, s.width, s.height));
            outline->name = s.name;
            SheetArchive* sheet = new SheetArchive(materials[s.material], 0, outline, nullptr, nullptr);
            double x = 10;
            for (int32_t item : s.items) {
                StoredPart* stored = job.items.At(item)->storedParts.Items()[0];
                // A fatal failure here ends SetUp, and the test body is then not run on a
                // half-built job.
                ASSERT_EQ(1, sheet->nestGroup.AddPosition(stored, Point2D(x, 10), 0, 1, 1, 0, 1));
                // The parts are 200 wide, so a step of 250 keeps them apart: on Sheet G they are
                // placed at 10, 260 and 510.
                x += 250;
            }
            job.sheetArchives.InsertAt(sheet, -1);
        }
        // Sheet G: 600 mm cut in 3 lowerings, 40 mm marked in 2; Sheet A:
        // 300 mm cut in 1. Traverses 900 and 400 mm.
        ToolWork* g = new ToolWork(u"Laser");
        g->AddTool(u"PL1", 6, 600, 3);
        g->AddTool(u"MK1", 1, 40, 2);
        g->traverseDistance = 900;
        Sheet(0)->SetToolWork(g);
        ToolWork* a = new ToolWork(u"Laser");
        a->AddTool(u"PL1", 3, 300, 1);
        a->traverseDistance = 400;
        Sheet(1)->SetToolWork(a);
    }
    // The dictionary is shared by the whole process; emptying it lets the next SetUp build it
    // afresh.
    void TearDown() override { DataDictionary::Instance().Clear(); }

    SheetArchive* Sheet(int32_t i) { return static_cast<SheetArchive*>(job.sheetArchives.At(i)); }

    // A one-table report over the job with the columns given.
    ReportMaker* NewReport(std::vector<ReportColumn*> columns)
    {
        // The maker keeps a pointer to the fixture's job, and the caller takes ownership of the
        // maker, which every test holds in a unique_ptr.
        ReportMaker* maker = new ReportMaker(&job);
        ReportTable* table = new ReportTable();
        for (ReportColumn* column : columns)
            table->AddColumn(column);
        maker->AddTable(table);
        return maker;
    }

    // Members are destroyed in reverse order, so the job goes before the database its items and
    // sheets refer to.
    InstalledDatabase installed;
    ManualNestJob job;
    int32_t materials[2] = {-1, -1};
};

TEST_F(SheetReportTest, NestReportGivesARowPerSheetAndTotalsTheirFigures)
{
    std::unique_ptr<ReportMaker> maker(NewReport({Column(JobSheetObject::FieldName, 0, 0),
                                                  Column(JobSheetObject::FieldMaterial, 0, 0),
                                                  Column(JobSheetObject::FieldWidth, 0, 1),
                                                  Column(JobSheetObject::FieldPartCount, 0, 1)}));
    // Run returns the number of data rows, here one for each sheet; a last index of -1 means up to
    // the end of the list.
    ASSERT_EQ(2, maker->Run(ReportMaker::KindNests, nullptr, 0, -1));
    EXPECT_EQ((std::vector<std::string>{"Sheet G|Galv|2500.00|3", "Sheet A|Alu|2000.00|1"}),
              DataRows(*maker));
    EXPECT_EQ((std::vector<int32_t>{ReportLine::ColumnHeadings, ReportLine::Data, ReportLine::Data,
                                    ReportLine::TableTotal, ReportLine::EndOfTable}),
              LineKinds(*maker));
    ReportTable* table = maker->Table(0);
    // The total is checked twice: against the cells actually shown, and against the known figure
    // 2500 + 2000 = 4500. The part counts add up to 3 + 1 = 4.
    EXPECT_DOUBLE_EQ(SumOf(*maker, 2), table->Column(2)->tableTotal);
    EXPECT_DOUBLE_EQ(4500, table->Column(2)->tableTotal);
    EXPECT_DOUBLE_EQ(4, table->Column(3)->tableTotal);
    // Each sheet's nest was opened for the run and closed again; one that
    // was open before stays open for its user.
    EXPECT_FALSE(Sheet(0)->IsBuilt());
    EXPECT_FALSE(Sheet(1)->IsBuilt());
    Sheet(1)->BuildNest(1, nullptr, nullptr);
    ASSERT_EQ(2, maker->Run(ReportMaker::KindNests, nullptr, 0, -1));
    // The count is 1 for the BuildNest above, so the run gave back its own use and no more. The
    // release below balances that call.
    EXPECT_EQ(1, Sheet(1)->useCount);
    EXPECT_NE(nullptr, Sheet(1)->builtNest);
    Sheet(1)->ReleaseBuiltNest();

    // The range: the second sheet alone; a last index beyond the list ends
    // at its end.
    ASSERT_EQ(1, maker->Run(ReportMaker::KindNests, nullptr, 1, 9));
    EXPECT_EQ((std::vector<std::string>{"Sheet A|Alu|2000.00|1"}), DataRows(*maker));

    // A shear sheet lists its placed parts instead of itself.
    Sheet(0)->kind = SheetArchive::KindShear;
    // Sheet G now gives three rows, one per placed part, and Sheet A still one, making 4. The
    // sheet columns keep their values in the part rows, so row 2 still reads as Sheet G and row 3
    // is Sheet A.
    ASSERT_EQ(4, maker->Run(ReportMaker::KindNests, nullptr, 0, -1));
    EXPECT_EQ("Sheet G|Galv|2500.00|3", DataRows(*maker)[2]);
    EXPECT_EQ("Sheet A|Alu|2000.00|1", DataRows(*maker)[3]);

    // Without a job there is nothing to walk: the run returns 0 and leaves no rows, even with a
    // table and column set up.
    ReportMaker jobless;
    jobless.AddTable(new ReportTable());
    jobless.Table(0)->AddColumn(Column(JobSheetObject::FieldName, 0, 0));
    EXPECT_EQ(0, jobless.Run(ReportMaker::KindNests, nullptr, 0, -1));
    EXPECT_EQ(0, jobless.RowCount());
}

// A run opens its stages on the progress bar and closes each again.
TEST_F(SheetReportTest, RunsReportTheirProgress)
{
    // The application is created before the windows and, being the first local, is destroyed after
    // them.
    std::unique_ptr<Application> app(new Application(GetModuleHandleW(nullptr), nullptr));
    std::unique_ptr<Pane> root(new Pane(nullptr, StdSize::FromRect({100, 100, 500, 200}), WS_POPUP, 0));
    ProgressBar* bar = new ProgressBar(root.get(), StdSize::FromRect({10, 10, 310, 40}), 0, 1);
    std::unique_ptr<ReportMaker> maker(NewReport({Column(JobSheetObject::FieldName, 0, 0)}));
    // A second table with a different column makes the runs cover more than one table.
    maker->AddTable(new ReportTable());
    maker->Table(1)->AddColumn(Column(JobSheetObject::FieldMaterial, 0, 0));
    // The items report works from a list of its own, so the job's items are handed over besides
    // the job.
    maker->SetItems(&job.items);
    for (int32_t kind : {ReportMaker::KindNests, ReportMaker::KindParts, ReportMaker::KindMachineUse,
                         ReportMaker::KindItems}) {
        // Requiring rows keeps the stage check from passing on a run that did nothing.
        EXPECT_GT(maker->Run(kind, bar, 0, -1), 0) << kind;
        // The same bar serves all four runs, so a stage left open by one would raise the count
        // here and in the runs after it.
        EXPECT_EQ(1, bar->StageCount()) << kind;
    }
    app->SetMainFrame(nullptr);
}

TEST_F(SheetReportTest, PartReportGivesARowPerPlacedPartAndCopy)
{
    std::unique_ptr<ReportMaker> maker(NewReport({Column(JobSheetObject::FieldName, 0, 0),
                                                  Column(JobPartObject::FieldName, 0, 0),
                                                  Column(JobPartObject::FieldIndex, 0, 0),
                                                  Column(JobPartObject::FieldWidth, 0, 1)}));
    // Three pieces on Sheet G and one on Sheet A give 4 rows. The index counts placements within a
    // sheet, so it runs 1 to 3 and starts again at 1.
    ASSERT_EQ(4, maker->Run(ReportMaker::KindParts, nullptr, -1, -1));
    EXPECT_EQ((std::vector<std::string>{"Sheet G|Part Duct one|1|220.00", "Sheet G|Part Duct one|2|220.00",
                                        "Sheet G|Part Bend two|3|220.00", "Sheet A|Part Tee three|1|220.00"}),
              DataRows(*maker));
    // Four rows of 220 each make 880.
    EXPECT_DOUBLE_EQ(880, maker->Table(0)->Column(3)->tableTotal);
    EXPECT_DOUBLE_EQ(SumOf(*maker, 3), maker->Table(0)->Column(3)->tableTotal);

    // Cut by two torches each, the tee's placement stands for two pieces.
    Sheet(1)->multiTorch.Mode = 2;
    // Copies doubles the rows but not the placement: both rows carry index 1.
    Sheet(1)->PositionAt(0)->Copies = 2;
    // The range starts at the second sheet and ends past the list, so only Sheet A is reported:
    // one placement times two copies.
    ASSERT_EQ(2, maker->Run(ReportMaker::KindParts, nullptr, 1, 2));
    const std::vector<std::string> rows = DataRows(*maker);
    ASSERT_EQ(2u, rows.size());
    // The width is cut off at the last separator, leaving it out of the comparison with fixed
    // text; the next check still requires it to be equal in both rows.
    EXPECT_EQ("Sheet A|Part Tee three|1", rows[0].substr(0, rows[0].rfind('|')));
    EXPECT_EQ(rows[0], rows[1]);
}

TEST_F(SheetReportTest, MachineUseReportGivesTheMachineAndEachUsedTool)
{
    std::unique_ptr<ReportMaker> maker(NewReport({Column(JobSheetObject::FieldName, 0, 0),
                                                  Column(JobToolObject::FieldMachine, 0, 0),
                                                  Column(JobToolObject::FieldToolName, 0, 0),
                                                  Column(JobToolObject::FieldLength, 0, 1),
                                                  Column(JobToolObject::FieldCount, 0, 1)}));
    // Each sheet gives one row for the machine and one per used tool: 1 + 2 for Sheet G and 1 + 1
    // for Sheet A. The machine row has an empty tool name, the traverse distance as its length and
    // a count of 0.
    ASSERT_EQ(5, maker->Run(ReportMaker::KindMachineUse, nullptr, 0, -1));
    // The drill, which no tool work used, and the punch, which worked no
    // sheet, give no rows.
    EXPECT_EQ((std::vector<std::string>{"Sheet G|Laser||900.00|0", "Sheet G|Laser|PL1|600.00|3",
                                        "Sheet G|Laser|MK1|40.00|2", "Sheet A|Laser||400.00|0",
                                        "Sheet A|Laser|PL1|300.00|1"}),
              DataRows(*maker));
    // Traverses are summed together with the tool lengths: 900 + 600 + 40 + 400 + 300 = 2240. The
    // counts are 3 + 2 + 1 = 6.
    EXPECT_DOUBLE_EQ(2240, maker->Table(0)->Column(3)->tableTotal);
    EXPECT_DOUBLE_EQ(SumOf(*maker, 4), maker->Table(0)->Column(4)->tableTotal);
    EXPECT_DOUBLE_EQ(6, maker->Table(0)->Column(4)->tableTotal);

    // A sheet whose tool work names no machine of the database, and one
    // without tool work, are left out.
    Sheet(0)->GetToolWork()->name = u"Waterjet";
    Sheet(1)->DeleteToolWork();
    EXPECT_EQ(0, maker->Run(ReportMaker::KindMachineUse, nullptr, 0, -1));
}

// A nest report file in the reports folder prints, through the batch, one
// line per sheet of the job to the "PDF" printer.
TEST_F(SheetReportTest, BatchPrintsTheNestReportOfTheJob)
{
    ReportMaker::RegisterStoredClasses();
    TestReportsFolder folder("NestReport");
    ASSERT_TRUE(folder.Made());
    // Process id and tick count make the title distinct, so the PDF found by it later comes from
    // this run and not from an earlier one.
    const std::string title =
        "VokNests_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
    {
        // The block ends the printer selection and the report before the batch starts, which
        // therefore works from the saved files alone.
        PrinterDisplay misc((folder.config + u"MISPRINT").CStr());
        ASSERT_TRUE(misc.SelectPrinter(u"PDF"));
        std::unique_ptr<ReportMaker> report(NewReport({Column(JobSheetObject::FieldName, 0, 0),
                                                       Column(JobSheetObject::FieldMaterial, 0, 0),
                                                       Column(JobSheetObject::FieldPartCount, 0, 1)}));
        // Widening character by character is right here because the title is plain ASCII.
        report->title = std::u16string(title.begin(), title.end()).c_str();
        ASSERT_TRUE(report->Save(folder.reports + u"sheets.NRP", false));
    }
    {
        const int32_t kinds[] = {4, 0};
        PrintSettings settings((folder.config + u"PRINT96.INI").CStr(), kinds, true);
        // The report saved above is the one task found, and it has to be selected before the batch
        // runs.
        ASSERT_EQ(1, settings.Tasks().Count());
        settings.SetAllSelected(1);
        BatchPrintJob batch(nullptr, &settings, nullptr, BatchPrintJob::ModePrint, VokText(u"Job"), -1);
        batch.SetJob(&job);
        ASSERT_TRUE(batch.Run(false));
        EXPECT_EQ(1, batch.RunTasks());
    }
    // The PDF is waited for, since it may not be complete when RunTasks returns; an empty result
    // means it did not appear in time, and the test stops there.
    const std::string pdf = pdftest::WaitFor(title, 30000);
    ASSERT_FALSE(pdf.empty());
    const std::string text = pdftest::Text(pdf);
    // Only words are searched for, as the layout of text drawn from a PDF is not fixed. Both sheet
    // names must appear, so each sheet got its line.
    EXPECT_NE(std::string::npos, text.find("Sheet G"));
    EXPECT_NE(std::string::npos, text.find("Sheet A"));
    EXPECT_NE(std::string::npos, text.find("Alu"));
    pdftest::Remove(pdf);
}
