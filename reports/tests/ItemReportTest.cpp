/*
 * Exercises item reports from the item list through to the finished PDF. The fixture builds two
 * materials and a list of 36 costed items, and its report factory produces the same five-column
 * layout for the tests that need one. Those tests sort and total the rows, print through the
 * printer named PDF, save reports for batch printing or step through a preview. Printed files are
 * looked up by title, so a test gives each job a title of its own and reads the text and page
 * count back. Messages to the user go through a replaced handler into a list, which lets failures
 * be checked without a box waiting for a click.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/UiMessage.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "estimating/EstimatingInfo.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/tests/FlatTestParts.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "reports/designers/ReportColumn.h"
#include "reports/engine/ReportMaker.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/ItemCostObject.h"
#include "reports/layout/LayoutValueObjects.h"
#include "reports/layout/ZoneLayout.h"
#include "item/JobItemObject.h"
#include "reports/layout/ReportContext.h"
#include "reports/layout/ReportProperties.h"
#include "reports/print/PrintJob.h"
#include "reports/print/PrintJobReport.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/tests/PdfOutput.h"
#include "app/Application.h"
#include "app/ProgramPaths.h"
#include "reports/tasks/BatchPrintJob.h"
#include "reports/tasks/PrintPageControl.h"
#include "gui/resources/VokResources.h"
#include "reports/print/PreviewPane.h"
#include "testing/VokTestPicture.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tests/TestReportsFolder.h"

namespace {

// The handler is a plain function without an object, so the running fixture publishes its message
// list here. It is null outside SetUp and TearDown.
std::vector<std::string>* g_messages = nullptr;

// Answers OK at once so that no test stops at a message box. Text arriving while no fixture is
// active is dropped.
int32_t KeepMessage(const UiMessageRequest& request)
{
    if (g_messages)
        g_messages->push_back(VokTestNarrow(request.text));
    return IDOK;
}

// Process id and tick count keep a title from matching the output of an earlier run. Titles made
// within the same tick differ only in what, so one test must pass a different word for each title.
std::string UniqueTitle(const char* what)
{
    return std::string(what) + "_" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(GetTickCount());
}

// Each char is widened by value with no code page conversion, so this suits plain ASCII text such
// as the generated titles.
std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// The column comes from new and is handed to a table by NewReport. The heading is set only if the
// column offers a properties object.
ReportColumn* Column(int32_t field, double width, int32_t role, int32_t total,
                     const char16_t* heading)
{
    ReportColumn* column = new ReportColumn(field, width, -1, role, total, 0);
    if (ReportProperties* p = column->GetReportProperties())
        p->captionText = heading;
    return column;
}

// A job of 36 sheet-metal items costed from two materials: item k is a part
// of 1000 x (100 + 10 k) mm, quantity 1 + k % 3, in "Galv" for even k and
// "Alu" for odd k. The report lists description, quantity, weight and line
// cost, grouped by material and sorted by description.
class ItemReportTest : public ::testing::Test
{
protected:
    // The order matters: the message handler goes in first, the dictionary is filled before a
    // report looks up its fields, and the materials exist before the items that refer to them are
    // costed.
    void SetUp() override
    {
        g_messages = &messages;
        m_oldHandler = SetUiMessageHandler(KeepMessage);
        RegisterItemClasses();
        ReportMaker::RegisterStoredClasses();
        // Fills the shared dictionary with the groups most tests need. Tests that use further
        // fields call this again with more bits.
        BuildDataDictionary(0x1 | 0x4 | 0x10 | 0x20);
        VokDatabase& db = installed.Database();
        const char16_t* names[] = {u"Galv", u"Alu"};
        const double prices[] = {2.5, 6.0};
        for (int32_t m = 0; m < 2; ++m) {
            MaterialDef* material = new MaterialDef(MaterialDef::KindSheet);
            material->name = names[m];
            material->density = m == 0 ? 8000 : 2700;
            GaugeDef* gauge = new GaugeDef(1.0, 0);
            gauge->price = prices[m];
            material->AddGauge(gauge);
            // Items name their material by the id returned here, so that id is kept instead of
            // assuming it equals m.
            m_materials[m] = db.materials.AddMaterial(material);
        }
        // Estimating settings enter into the costs, so they are put into a known state before the
        // first CalculateCosts.
        db.estimating->Reset();
        db.estimating->materialMethod = 0;
        // For example, k = 7 gives quantity 1 + 7 % 3 = 2, material Alu and a part of 1000 x 170
        // mm. Over all 36 items each material gets 18 items and the quantities add up to 12 x (1 +
        // 2 + 3) = 72.
        for (int32_t k = 0; k < 36; ++k) {
            ItemStruct* item = new ItemStruct();
            item->quantity = 1 + k % 3;
            item->material = m_materials[k % 2];
            item->gauge = 0;
            // Two digits make the text order equal to the numeric order: without the zero, "Panel
            // 10" would sort before "Panel 2".
            item->description.Format(u"Panel %02i", int(k));
            Part* part = new Part();
            part->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 1000, 100 + 10 * k));
            item->AddStoredPart(part, item->material, 0, 1, false, false, false, false);
            // Costing comes after the part is added, since the part is what there is to cost.
            item->CalculateCosts(nullptr);
            items.InsertAt(item, -1);
        }
    }

    // The handler and the dictionary outlive the fixture, so both are put back here. Otherwise the
    // next test would start with this one's state, and the handler would write to a destroyed
    // list.
    void TearDown() override
    {
        SetUiMessageHandler(m_oldHandler);
        g_messages = nullptr;
        DataDictionary::Instance().Clear();
    }

    // Returns a new report that the caller must delete or pass on to a print pane. It refers to
    // the fixture's item list by address, so it must not be used after the fixture is gone.
    ReportMaker* NewReport()
    {
        ReportMaker* maker = new ReportMaker();
        maker->title = u"Panels";
        ReportTable* table = new ReportTable();
        // The five widths add up to 100. This grouping column is what yields the Alu and Galv
        // blocks with their own headings and sub-totals.
        table->AddColumn(Column(JobItemObject::FieldMaterial, 20, ReportColumn::RoleGroup, 0, u"Material"));
        table->AddColumn(Column(JobItemObject::FieldDescription, 30, 0, 0, u"Description"));
        // The 1 asks for a total, as in the two columns below. Tests read these totals from
        // columns 2, 3 and 4, so moving a column means changing those indexes as well.
        table->AddColumn(Column(JobItemObject::FieldQuantity, 15, 0, 1, u"Qty"));
        table->AddColumn(Column(JobItemObject::FieldWeight, 15, 0, 1, u"Weight"));
        table->AddColumn(Column(ItemCostObject::LineCost, 20, 0, 1, u"LineCost"));
        table->sortKeys.InsertAt(1, -1);
        table->sortKeys.InsertAt(2, -1);
        maker->AddTable(table);
        maker->SetItems(&items);
        return maker;
    }

    // The title also becomes the name of the print job, by which a test finds the PDF. The file
    // name is only where the report is stored.
    struct BatchReport
    {
        std::string title;
        const char16_t* file;
        double sortOrder;
    };
    // The miscellaneous printer on the PDF printer, and the panel report
    // saved in the reports folder under each title and sort order.
    void SaveBatchReports(const TestReportsFolder& folder, const std::vector<BatchReport>& files)
    {
        {
            // The block destroys the printer object before the reports are saved and before a test
            // opens the settings of the same folder.
            PrinterDisplay misc((folder.config + u"MISPRINT").CStr());
            ASSERT_TRUE(misc.SelectPrinter(u"PDF"));
        }
        for (const BatchReport& f : files) {
            // A fresh report for each file, so no title or sort order carries over from the one
            // before.
            std::unique_ptr<ReportMaker> report(NewReport());
            report->title = Wide(f.title).c_str();
            report->sortOrder = f.sortOrder;
            ASSERT_TRUE(report->Save(folder.reports + f.file, false));
        }
    }

    // A group of 0 sums the Galv items, 1 the Alu items and a negative one the whole list. This
    // works because an item's position has the same parity as the k it was made from, so items
    // must stay in creation order.
    double SumOf(int32_t group, double (*figure)(ItemStruct&))
    {
        double sum = 0;
        for (int32_t i = 0; i < items.Count(); ++i)
            if (group < 0 || i % 2 == group)
                sum += figure(*items.At(i));
        return sum;
    }

    // The figure expected in the LineCost column, worked out from the item itself: the raw total
    // cost, then scaled to the item.
    static double LineCost(ItemStruct& item)
    {
        return item.ScaleToItem(item.GetTotalCost(ItemCost::RawMask, nullptr), true);
    }

    // Declared before the items, so it is destroyed after them and the database is still there
    // while they are being freed.
    InstalledDatabase installed;
    DynPtrArray<ItemStruct> items{true};
    std::vector<std::string> messages;
    int32_t m_materials[2] = {-1, -1};
    UiMessageHandler m_oldHandler = nullptr;
};

// A pane of n empty pages that cancels its own run while page cancelAt is
// drawn, as the user's Cancel in the progress dialog would.
class CancellingPane : public PreviewPane
{
public:
    // The range ends at the given page count, so a run that is not cancelled would go on to that
    // page.
    CancellingPane(PrinterDisplay* printer, int32_t pages, int32_t cancelAt)
        : PreviewPane(nullptr, nullptr, WS_POPUP, 0, printer), m_cancelAt(cancelAt)
    {
        lastPage = pages;
    }
    // The page is recorded before the click, so the cancelled page itself counts as drawn.
    // SendMessageW returns only after the button has handled the click, so the run already knows
    // of the cancel when this page ends.
    LRESULT OnPaint(const WinMessage&) override
    {
        drawn.push_back(currentPage);
        if (Display* display = GetDisplay())
            display->DrawText(IntPoint(100, 100), u"cancelled run");
        // The user clicks Cancel while this page is drawn.
        if (currentPage == m_cancelAt && dialog && dialog->Handle())
            SendMessageW(GetDlgItem(dialog->Handle(), IDCANCEL), BM_CLICK, 0, 0);
        return 1;
    }

    std::vector<int32_t> drawn;
    // Set by the test once the dialog is running, because the dialog's constructor needs the pane
    // first. While it is null, no page cancels the run. The pane does not delete it.
    PrintDialog* dialog = nullptr;

private:
    int32_t m_cancelAt;
};

} // namespace

// Three reports are saved but two selected, so both the selection and the order are tested.
TEST_F(ItemReportTest, BatchPrintsTheSelectedReportsInSortOrder)
{
    TestReportsFolder folder("BatchPrint");
    ASSERT_TRUE(folder.Made());
    const VokText& config = folder.config;
    const std::string first = UniqueTitle("VokBatchFirst");
    const std::string second = UniqueTitle("VokBatchSecond");
    const std::string skipped = UniqueTitle("VokBatchSkipped");
    // The second report is saved first, so the order of saving cannot pass for the sort order. The
    // unselected one has the lowest order, 0.5, and would come out first if the selection were
    // ignored.
    SaveBatchReports(folder, {{second, u"b.IRP", 2.0}, {first, u"a.IRP", 1.0},
                              {skipped, u"c.IRP", 0.5}});
    {
        const int32_t kinds[] = {2, 0};
        PrintSettings settings((config + u"PRINT96.INI").CStr(), kinds, true);
        ASSERT_EQ(3, settings.Tasks().Count());
        // The 2 is the kind listed in kinds, and the title picks the report within that kind.
        settings.SelectTask(2, Wide(first).c_str(), 1);
        settings.SelectTask(2, Wide(second).c_str(), 1);
        BatchPrintJob batch(nullptr, &settings, &items, BatchPrintJob::ModePrint, VokText(u"Job"),
                            -1);
        ASSERT_TRUE(batch.Run(false));
        // RunTasks returns the number of reports printed: 2 here, and 0 below once nothing is
        // selected.
        EXPECT_EQ(2, batch.RunTasks());
        // The larger sort order printed last.
        EXPECT_EQ(second, VokTestNarrow(batch.CurrentPrintTitle().CStr()));

        // Nothing selected: nothing made, and the user is told.
        messages.clear();
        settings.SetAllSelected(0);
        EXPECT_EQ(0, batch.RunTasks());
        EXPECT_EQ(1u, messages.size());
    }
    for (const std::string* title : {&first, &second}) {
        const std::string pdf = pdftest::WaitFor(*title, 30000);
        ASSERT_FALSE(pdf.empty()) << *title;
        // Finding an item's description shows that the rows were printed, not just the title and
        // headings.
        EXPECT_NE(std::string::npos, pdftest::Text(pdf).find("Panel 07"));
        pdftest::Remove(pdf);
    }
    // Absence can only be checked after a wait: this gives an unwanted print time to appear. The
    // listing's error output is discarded, so no matching file gives an empty string.
    Sleep(500);
    EXPECT_EQ("", pdftest::Run("ls '" + pdftest::Folder() + "'/" + skipped + "* 2>/dev/null"));
}

namespace {

// Messages are handled until the condition holds or two seconds passed.
template <class Condition>
bool PumpUntil(Condition condition)
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it gives 0x200, or 512 ms.
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Tested after the queue is emptied and before the time limit, so a condition met by the
        // last messages still counts.
        if (condition())
            return true;
        if (GetTickCount() - start > 2000)
            return false;
        // Sleeps until input arrives or 20 ms pass, which avoids a busy loop yet still rechecks
        // conditions that no message announces.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Sent, not posted, so the button's handler has finished on return and the result can be checked
// on the next line.
void Click(HWND dialog, int id)
{
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Text beyond 255 characters is cut off. The zeroed buffer gives an empty string if the control is
// missing.
std::string TextOf(HWND dialog, int id)
{
    WCHAR buffer[256] = {};
    GetDlgItemTextW(dialog, id, buffer, 256);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(buffer));
}

} // namespace

// Drives the preview through its page control as a user would, with two reports of the same 150
// items.
TEST_F(ItemReportTest, BatchPreviewStepsThroughTasksPagesAndZoom)
{
    // Enough items for a report of several pages.
    for (int32_t k = 36; k < 150; ++k) {
        // These items carry no part, since here they only have to fill rows.
        ItemStruct* item = new ItemStruct();
        item->quantity = 1;
        item->material = m_materials[k % 2];
        item->gauge = 0;
        item->description.Format(u"Panel %03i", int(k));
        item->CalculateCosts(nullptr);
        items.InsertAt(item, -1);
    }
    TestReportsFolder folder("BatchPreview");
    ASSERT_TRUE(folder.Made());
    const VokText& config = folder.config;
    const std::string first = UniqueTitle("VokPreviewFirst");
    const std::string second = UniqueTitle("VokPreviewSecond");
    SaveBatchReports(folder, {{second, u"b.IRP", 2.0}, {first, u"a.IRP", 1.0}});
    const int32_t kinds[] = {2, 0};
    PrintSettings settings((config + u"PRINT96.INI").CStr(), kinds, true);
    settings.SetAllSelected(1);
    // Dialogs reach their objects through the running application.
    std::unique_ptr<Application> app(new Application(GetModuleHandleW(nullptr), nullptr));
    // Declared after the application object, so it is destroyed first, while its dialogs can still
    // reach the application.
    BatchPrintJob batch(nullptr, &settings, &items, BatchPrintJob::ModePreview, VokText(u"Job"),
                        -1);
    ASSERT_TRUE(batch.Run(false));
    ASSERT_EQ(2, batch.LivePaneCount());
    ASSERT_NE(nullptr, batch.PageControl());
    HWND control = batch.PageControl()->Handle();
    ASSERT_NE(nullptr, control);
    // The condition is never true, so this handles messages for the full two seconds and lets the
    // windows paint before the picture is taken.
    PumpUntil([] { return false; });
    EXPECT_TRUE(VokTestWritePicture(batch.Handle(), "batch-preview.png"));
    EXPECT_EQ(first, TextOf(control, IDC_PAGECTL_TASK_NAME));

    // Tasks wrap round both ways.
    PreviewPane* firstPane = batch.GetCurrentPane();
    Click(control, IDC_PAGECTL_NEXT_TASK);
    EXPECT_EQ(second, TextOf(control, IDC_PAGECTL_TASK_NAME));
    EXPECT_NE(firstPane, batch.GetCurrentPane());
    EXPECT_FALSE(IsWindowVisible(firstPane->Handle()));
    // With two tasks, the second step forward must come back to the very same pane, not to a newly
    // built one.
    Click(control, IDC_PAGECTL_NEXT_TASK);
    EXPECT_EQ(firstPane, batch.GetCurrentPane());
    Click(control, IDC_PAGECTL_PREVIOUS_TASK);
    EXPECT_EQ(second, TextOf(control, IDC_PAGECTL_TASK_NAME));
    Click(control, IDC_PAGECTL_PREVIOUS_TASK);
    ASSERT_EQ(firstPane, batch.GetCurrentPane());
    EXPECT_TRUE(IsWindowVisible(firstPane->Handle()));

    // Pages wrap round; a typed page outside the range is not taken.
    const int32_t last = firstPane->lastPage;
    // Three pages are needed so that page 2 is neither the first nor the last, and so that going
    // back from page 1 to the last differs from a step to page 2.
    ASSERT_GE(last, 3);
    EXPECT_EQ(1, firstPane->currentPage);
    Click(control, IDC_PAGECTL_PREVIOUS);
    EXPECT_EQ(last, firstPane->currentPage);
    EXPECT_EQ(std::to_string(last), TextOf(control, IDC_PAGECTL_PAGE));
    Click(control, IDC_PAGECTL_NEXT);
    EXPECT_EQ(1, firstPane->currentPage);
    // Changing an edit control's text notifies its parent during the call, so the page can be
    // checked at once. The test counts on the report having fewer than 99 pages.
    SetDlgItemTextW(control, IDC_PAGECTL_PAGE, u"99");
    EXPECT_EQ(1, firstPane->currentPage);
    SetDlgItemTextW(control, IDC_PAGECTL_PAGE, u"2");
    EXPECT_EQ(2, firstPane->currentPage);
    // The other task keeps its own page.
    Click(control, IDC_PAGECTL_NEXT_TASK);
    EXPECT_EQ("1", TextOf(control, IDC_PAGECTL_PAGE));
    Click(control, IDC_PAGECTL_PREVIOUS_TASK);
    EXPECT_EQ("2", TextOf(control, IDC_PAGECTL_PAGE));

    // Zoom typed with or without a per-cent sign; the fit entry fits.
    HWND zoom = GetDlgItem(control, IDC_PAGECTL_ZOOM);
    // Taken before any zoom is typed, as the value the fit entry must restore.
    const double fitted = firstPane->GetZoom();
    for (const char16_t* typed : {u"150", u"150%"}) {
        // Back to the fitted zoom first, so the second spelling cannot pass on the 1.5 left by the
        // first.
        firstPane->FitToWindow();
        SetWindowTextW(zoom, typed);
        SendMessageW(control, WM_COMMAND, MAKEWPARAM(IDC_PAGECTL_ZOOM, CBN_EDITCHANGE),
                     LPARAM(zoom));
        EXPECT_NEAR(1.5, firstPane->GetZoom(), 1e-9) << VokTestNarrow(typed);
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification a user's choice would
    // cause is sent by hand.
    SendMessageW(zoom, CB_SETCURSEL, 3, 0);
    SendMessageW(control, WM_COMMAND, MAKEWPARAM(IDC_PAGECTL_ZOOM, CBN_SELCHANGE), LPARAM(zoom));
    EXPECT_NEAR(fitted, firstPane->GetZoom(), 1e-9);

    // Printing the current page prints that page alone and leaves the
    // preview as it was.
    Click(control, IDC_PAGECTL_PRINT_PAGE);
    EXPECT_EQ(BatchPrintJob::ModePreview, batch.Mode());
    EXPECT_EQ(firstPane, batch.GetCurrentPane());
    // Page 2 was reached above, so this shows that printing did not move the preview to another
    // page.
    EXPECT_EQ(2, firstPane->currentPage);
    EXPECT_TRUE(IsWindowVisible(firstPane->Handle()));
    EXPECT_TRUE(IsWindowVisible(control));
    const std::string pdf = pdftest::WaitFor(first, 30000);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(1, pdftest::PageCount(pdf));
    const std::string text = pdftest::Text(pdf);
    EXPECT_EQ(std::string::npos, text.find("Panel 001")) << "page 1 printed";
    pdftest::Remove(pdf);

    // Close ends the preview.
    Click(control, IDC_PAGECTL_CLOSE);
    // The window may go away only once queued messages are handled, so they are pumped. A cleared
    // handle and a destroyed window both count as closed.
    EXPECT_TRUE(PumpUntil([&] { return !batch.Handle() || !IsWindow(batch.Handle()); }));
    EXPECT_TRUE(batch.IsStopped());
}

// Checks the report in memory without a printer: first the rows, then the sequence of lines, then
// the totals.
TEST_F(ItemReportTest, RunSortsGroupsAndTotalsTheItems)
{
    ReportMaker* maker = NewReport();
    ASSERT_EQ(36, maker->RunItemReport(nullptr, 0, -1));
    // Heading row, then 36 rows: Alu before Galv, each group by description.
    ASSERT_EQ(37, maker->RowCount());
    // Rows 1 to 18 hold the odd items in Alu and rows 19 to 36 the even ones in Galv, so row 18
    // ends with Panel 35 and row 19 starts with Panel 00. Only five characters are compared, so
    // the rest of the material text does not matter.
    EXPECT_EQ("Alu 1", VokTestNarrow(maker->Row(1)->Cell(0)->text.CStr()).substr(0, 5));
    EXPECT_EQ("Panel 01", VokTestNarrow(maker->Row(1)->Cell(1)->text.CStr()));
    EXPECT_EQ("Panel 35", VokTestNarrow(maker->Row(18)->Cell(1)->text.CStr()));
    EXPECT_EQ("Panel 00", VokTestNarrow(maker->Row(19)->Cell(1)->text.CStr()));

    // Lines: per group a heading, its group columns, the column headings,
    // the data and a sub-total; then the table total and its end.
    std::vector<int32_t> kinds;
    for (int32_t l = 0; l < maker->LineCount(); ++l)
        kinds.push_back(maker->Line(l)->kind);
    // Two groups of 3 + 18 + 1 lines and 2 closing lines make 46 lines in all.
    std::vector<int32_t> expected;
    for (int32_t g = 0; g < 2; ++g) {
        expected.insert(expected.end(), {ReportLine::GroupHeading, ReportLine::GroupColumns,
                                         ReportLine::ColumnHeadings});
        expected.insert(expected.end(), 18, ReportLine::Data);
        expected.push_back(ReportLine::GroupTotal);
    }
    expected.insert(expected.end(), {ReportLine::TableTotal, ReportLine::EndOfTable});
    EXPECT_EQ(expected, kinds);

    // The totals are the sums of the items' own figures.
    ReportTable* table = maker->Table(0);
    EXPECT_NEAR(SumOf(-1, [](ItemStruct& i) { return double(i.quantity); }),
                table->Column(2)->tableTotal, 1e-9);
    EXPECT_NEAR(SumOf(-1, [](ItemStruct& i) { return i.GetWeight(); }),
                table->Column(3)->tableTotal, 1e-9);
    EXPECT_NEAR(SumOf(-1, LineCost), table->Column(4)->tableTotal, 1e-6);
    // Without this, a report and items that both came to zero would agree and pass.
    EXPECT_GT(table->Column(4)->tableTotal, 0);
    // No print pane has taken this report, so the test deletes it itself.
    delete maker;
}

TEST_F(ItemReportTest, ReportPrintsThroughThePdfPrinter)
{
    // The cast gives the null a type, which selects the constructor taking a printer name. The
    // object is handed to the pane below and not deleted here.
    PrinterDisplay* printer = new PrinterDisplay(static_cast<const char16_t*>(nullptr));
    ASSERT_TRUE(printer->SelectPrinter(u"PDF"));
    const std::string title = UniqueTitle("VokItems");
    BasePrintJobReport pane(nullptr, printer, nullptr, Wide(title).c_str(), NewReport(),
                            ReportMaker::KindItems);
    pane.SetItems(&items);
    // Rows must be built before they are converted into pages, and only then does pageCount hold
    // the figure compared with the PDF.
    ASSERT_TRUE(pane.BuildRows(0, -1));
    pane.ConvertRows(true);
    ASSERT_GE(pane.pageCount, 1);
    ReportColumn* cost = pane.Maker()->Table(0)->Column(4);
    // The column formats the expected figures itself, so the search does not depend on a
    // particular number of decimals.
    const std::string total = VokTestNarrow(cost->FormatValue(SumOf(-1, LineCost), false).CStr());
    const std::string row = VokTestNarrow(
        cost->FormatValue(LineCost(*items.At(7)), false).CStr());

    ASSERT_TRUE(pane.Print(Wide(title).c_str(), false, nullptr));
    const std::string pdf = pdftest::WaitFor(title, 30000);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pane.pageCount, pdftest::PageCount(pdf));
    const std::string text = pdftest::Text(pdf);
    for (const char* heading : {"Description", "Qty", "Weight", "LineCost", "Material: Alu"})
        EXPECT_NE(std::string::npos, text.find(heading)) << heading;
    EXPECT_NE(std::string::npos, text.find("Panel 07")) << text;
    EXPECT_NE(std::string::npos, text.find(row)) << row;
    EXPECT_NE(std::string::npos, text.find(total)) << total;
    EXPECT_TRUE(pdftest::Picture(pdf, "item-report-page1"));
    pdftest::Remove(pdf);
}

TEST_F(ItemReportTest, WithoutAnyPrinterPrintingFailsAndWritesNothing)
{
    WCHAR saved[512] = {};
    // The default printer is a setting of the user's profile, shared with other programs, so it is
    // saved here and written back below.
    GetProfileStringW(u"windows", u"device", u"", saved, 512);
    // Leaves device, driver and port empty, so there is no default printer to fall back on when
    // the named one is not found.
    WriteProfileStringW(u"windows", u"device", u",,,");
    PrinterDisplay* printer = new PrinterDisplay(static_cast<const char16_t*>(nullptr));
    printer->SelectPrinter(u"NoSuchPrinter");
    const std::string title = UniqueTitle("VokNoPrinter");
    {
        BasePrintJobReport pane(nullptr, printer, nullptr, Wide(title).c_str(), NewReport(),
                                ReportMaker::KindItems);
        pane.SetItems(&items);
        // The result is not checked, because without a printer only the failure of Print is what
        // counts here.
        pane.BuildRows(0, -1);
        pane.ConvertRows(true);
        EXPECT_FALSE(pane.Print(Wide(title).c_str(), false, nullptr));
    }
    // Restored before the checks, so the setting is back whatever they find.
    WriteProfileStringW(u"windows", u"device", saved);
    bool told = false;
    for (const std::string& m : messages)
        told = told || m.find("Please setup a new default printer") != std::string::npos;
    EXPECT_TRUE(told);
    Sleep(1000);
    EXPECT_EQ("", pdftest::Run("ls '" + pdftest::Folder() + "'/" + title + "* 2>/dev/null"));
}

// Of five pages the run is cancelled during the second, so pages 1 and 2 are drawn and 3 to 5 are
// not.
TEST_F(ItemReportTest, CancelStopsAfterTheCurrentPageAndLeavesNoJob)
{
    PrinterDisplay printer(static_cast<const char16_t*>(nullptr));
    ASSERT_TRUE(printer.SelectPrinter(u"PDF"));
    CancellingPane pane(&printer, 5, 2);
    DefPrintDlg* dialog = new DefPrintDlg(&pane);
    // The dialog must be running before the pane gets it, since the pane clicks a button in its
    // window.
    ASSERT_TRUE(dialog->Run(false));
    pane.dialog = dialog;
    const std::string title = UniqueTitle("VokCancel");
    // A cancelled run is no success.
    EXPECT_FALSE(pane.Print(Wide(title).c_str(), true, dialog));
    EXPECT_EQ((std::vector<int32_t>{1, 2}), pane.drawn);
    EXPECT_EQ(1, dialog->cancelled);
    delete dialog;
    Sleep(2000);
    // lpstat lists the jobs still queued for the printer, so an empty answer means none is left. A
    // job from another program in that queue would fail this check.
    EXPECT_EQ("", pdftest::Run("lpstat -o PDF 2>/dev/null"));
    EXPECT_EQ("", pdftest::Run("ls '" + pdftest::Folder() + "'/" + title + "* 2>/dev/null"));
}

TEST_F(ItemReportTest, EveryItemFieldGivesAValueInTheChosenUnit)
{
    BuildDataDictionary(0x1 | 0x2 | 0x4 | 0x10 | 0x20);
    // Changing this item does not affect other tests, as each test gets a fixture with new items.
    ItemStruct& item = *items.At(7);
    item.fileName = u"panel.itm";
    item.path = u"C:/items/";
    item.alias = u"Alias";
    item.order = u"Order";
    item.comment = u"Comment";
    item.notes = u"Notes";
    item.number = u"N7";
    item.priceListName = u"Kept list";
    item.supplierGroupName = u"Kept group";
    item.fabTableName = u"Kept fab";
    item.installTableName = u"Kept install";
    // References the database no longer holds print the names kept.
    item.priceList = 5;
    item.supplierGroup = 3;
    item.fabTable = 4;
    item.installTable = 6;
    ReportContext context(nullptr);
    context.SetObject(&item, 0);
    // The fields a costed flat panel has values for (the full set of item
    // fields over an item with every record is ItemFieldsTest's).
    const int32_t panelFields[] = {107, 3, 5, 6, 8, 17, 18, 20, 30, 43, 29, 40, 23, 129, 139,
                                   140, 230, 78, 226, 404, 5078, 145, 146, 5028, 5105, 76, 77,
                                   224, 225, 282, 283, 238, 284, 295, 236};
    std::vector<int32_t> fields;
    const DataDictionary& dictionary = DataDictionary::Instance();
    for (int32_t id : panelFields) {
        TextObject* object = dictionary.Find(id);
        // The cast gives null for an unknown id as well as for an object of another type, so one
        // check covers both.
        ASSERT_NE(nullptr, dynamic_cast<JobItemObject*>(object)) << id;
        fields.push_back(object->Id());
        object->SetContext(&context);
        EXPECT_FALSE(object->GetText(-1, 0, nullptr).IsEmpty()) << object->Id();
        // The dictionary object outlives this test while the context is a local variable, so the
        // pointer must be taken off again.
        object->SetContext(nullptr);
    }
    EXPECT_GE(fields.size(), 25u);

    // Weight in grams, area in square millimetres, thickness in metres.
    const struct { int32_t field; uint32_t unit; double factor; } units[] = {
        {JobItemObject::FieldWeight, 0x10000, 1000},
        {JobItemObject::FieldArea, 0x001, 1e6},
        {JobItemObject::FieldThickness, 0x100, 0.001},
        {JobItemObject::FieldQuantity, 0x10000, 1}};
    for (const auto& u : units) {
        TextObject* object = dictionary.Find(u.field);
        ASSERT_NE(nullptr, object) << u.field;
        object->SetContext(&context);
        // Null properties give the number in the field's own unit, the base for the comparison. As
        // an example of the area factor, 1000 x 170 mm is 0.17 square metres, and 0.17 x 1e6 =
        // 170000 square millimetres.
        const double own = object->GetNumber(-1, 0, nullptr);
        // A zero would match under any factor, so it would prove nothing about the unit.
        EXPECT_NE(0, own) << u.field;
        ReportProperties properties;
        properties.displayUnit = u.unit;
        EXPECT_NEAR(own * u.factor, object->GetNumber(-1, 0, &properties), 1e-9 * own * u.factor)
            << u.field;
        object->SetContext(nullptr);
    }
}

// Prints pages 2 to 3 of a longer report and checks the numbers shown in the header.
TEST_F(ItemReportTest, PageHeaderAndFooterNumberThePrintedRange)
{
    // Adds 0x80 to the bits used in SetUp, for the title and page objects placed in the bands.
    BuildDataDictionary(0x1 | 0x4 | 0x10 | 0x20 | 0x80);
    for (int32_t k = 36; k < 150; ++k) {
        ItemStruct* item = new ItemStruct();
        item->quantity = 1;
        item->description.Format(u"Panel %03i", int(k));
        items.InsertAt(item, -1);
    }
    PrinterDisplay* printer = new PrinterDisplay(static_cast<const char16_t*>(nullptr));
    ASSERT_TRUE(printer->SelectPrinter(u"PDF"));
    const std::string title = UniqueTitle("VokHeaders");
    ReportMaker* maker = NewReport();
    // Header: title on the left, page of pages on the right; footer: page.
    PageZoneLayout& page = maker->pageLayout;
    const struct { ZoneLayout* layout; int32_t left; int32_t right; } bands[] = {
        {&page.header, StringObject::FieldTitle, PageObject::FieldPageOfCount},
        {&page.footer, PageObject::FieldPage, StringObject::FieldTitle}};
    for (const auto& band : bands) {
        // A square of 1000 split at x = 500 gives each band two equal halves.
        band.layout->SetArea(IntRect(0, 0, 1000, 1000));
        ASSERT_TRUE(band.layout->SplitAtX(IntPoint(500, 500), false));
        for (ZoneRect* zone : {band.layout->zones.At(0), band.layout->zones.At(1)}) {
            // After the split, zone 0 is the right half, so it takes the right-hand object.
            zone->objectId = zone == band.layout->zones.At(0) ? band.right : band.left;
            zone->properties = new ReportProperties();
        }
    }
    page.headerHeight = 2;
    page.footerHeight = 1;
    BasePrintJobReport pane(nullptr, printer, nullptr, Wide(title).c_str(), maker,
                            ReportMaker::KindItems);
    pane.SetItems(&items);
    // The 10 is the number given to the first printed page, not to page 1 of the report. Two
    // printed pages therefore read 10/11 and 11/11, the count being 10 + 2 - 1 = 11.
    pane.AddPageLayoutObjects(10, 1.0);
    ASSERT_TRUE(pane.BuildRows(0, -1));
    pane.ConvertRows(true);
    ASSERT_GE(pane.pageCount, 3);
    // The range is set after the rows are converted, once it is known that page 3 exists.
    pane.firstPage = 2;
    pane.lastPage = 3;
    ASSERT_TRUE(pane.Print(Wide(title).c_str(), false, nullptr));
    const std::string pdf = pdftest::WaitFor(title, 30000);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(2, pdftest::PageCount(pdf));
    const std::string text = pdftest::Text(pdf);
    EXPECT_NE(std::string::npos, text.find(title)) << text;
    EXPECT_NE(std::string::npos, text.find("10/11")) << text;
    EXPECT_NE(std::string::npos, text.find("11/11")) << text;
    // A third number would mean that the numbering ran past the printed range.
    EXPECT_EQ(std::string::npos, text.find("12/11")) << text;
    EXPECT_TRUE(pdftest::Picture(pdf, "report-headers-page1"));
    pdftest::Remove(pdf);
}
