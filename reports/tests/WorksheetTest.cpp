/*
 * Saves worksheet files, opens them through a WorksheetPrintJob and a PrintWorksheet, and checks
 * the rows, cells and pages that come out. The fixture fills the data dictionary first, because
 * the layouts of a sheet look up their objects there, and then builds four items of different
 * quantities and part counts. SaveSheet writes the file a test needs into the temporary reports
 * folder. Two tests go on to print on the PDF printer, wait for the output by its title and search
 * its text.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "geometry/flat/Part.h"
#include "geometry/tests/FlatTestParts.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/LayoutValueObjects.h"
#include "reports/layout/ZoneLayout.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/print/PrinterDisplaySettings.h"
#include "reports/tasks/BatchPrintJob.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"
#include "reports/tasks/PrintWorksheet.h"
#include "reports/tests/PdfOutput.h"
#include "reports/tests/TestReportsFolder.h"

namespace {

// The printed file is found again by its title, so process id and tick count keep it apart from
// the output of other runs.
std::string UniqueTitle(const char* what)
{
    return std::string(what) + "_" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(GetTickCount());
}

// Widens byte by byte, which is right for ASCII text only.
std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// Puts the object into the zone at the percent point, with its default
// print properties.
void PlaceAt(ZoneLayout& layout, int32_t x, int32_t y, int32_t objectId)
{
    // Percent becomes pixels by a factor of 10, which holds only for an area of 1000 x 1000: 10
    // and 50 percent give the point (100, 500).
    const int32_t zone = layout.ZoneAt(IntPoint(x * 10, y * 10));
    ASSERT_GE(zone, 0);
    ZoneRect* rect = layout.zones.At(zone);
    rect->objectId = objectId;
    // The zone holds its properties by plain pointer, so the old ones are freed before the new
    // ones take their place. The object id must be in the dictionary, as the result of Find is
    // used unchecked.
    delete rect->properties;
    rect->properties = DataDictionary::Instance().Find(objectId)->CreateProperties();
    rect->properties->hAlign = ObjectProperties::AlignNear;
}

// A layout of two zones side by side over an area of 1000 x 1000.
void TwoZones(ZoneLayout& layout, int32_t left, int32_t right)
{
    layout.SetArea(IntRect(0, 0, 1000, 1000));
    // The line at 500 halves the area, so the points at 10 and 90 percent fall into the left and
    // the right zone.
    ASSERT_TRUE(layout.SplitAtX(IntPoint(500, 500), false));
    PlaceAt(layout, 10, 50, left);
    PlaceAt(layout, 90, 50, right);
}

} // namespace

// Worksheets of items: a body of description and quantity per row, a header
// with the title and the page of the page count.
class WorksheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterItemClasses();
        WorksheetInfo::RegisterStoredClasses();
        // Must come before any SaveSheet, since PlaceAt fetches the default properties from the
        // dictionary.
        BuildDataDictionary(0x1 | 0x80);
        ASSERT_TRUE(folder.Made());
        // Descriptions are already in alphabetical order, so after sorting a row still has the
        // index of its item. Quantity 0 and the four parts of the tee are the special cases the
        // row counts rest on.
        const struct { const char16_t* name; double quantity; int32_t parts; } rows[] = {
            {u"Bend C", 3, 0}, {u"Empty", 0, 0}, {u"Straight A", 1, 0}, {u"Tee B", 2, 4}};
        for (const auto& row : rows) {
            ItemStruct* item = new ItemStruct();
            item->description = row.name;
            item->quantity = row.quantity;
            for (int32_t p = 0; p < row.parts; ++p) {
                Part* part = new Part();
                // The last argument runs from 50 to 53, giving the four parts different outlines.
                part->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 100, 50 + p));
                item->AddStoredPart(part, 0, 0, 1, false, false, false, false);
            }
            items.InsertAt(item, -1);
        }
    }
    void TearDown() override { DataDictionary::Instance().Clear(); }

    // The worksheet of the kind printing on the PDF printer, saved as name.
    void SaveSheet(const char16_t* name, int32_t kind, bool perUnit, const char16_t* filter,
                   bool labels)
    {
        WorksheetInfo sheet(kind, u"Shop sheet");
        sheet.filter = filter;
        sheet.rowPerUnit = perUnit ? 1 : 0;
        // Sorting by description fixes the row order the tests expect.
        sheet.sortFields.InsertAt(JobItemObject::FieldDescription, -1);
        sheet.printerChoice = WorksheetInfo::PrinterOwn;
        sheet.storedPrinter = new PrinterDisplaySettings();
        sheet.storedPrinter->deviceName = u"PDF";
        // The same page object stands in the body and in the header. In the body it prints the row
        // of the row count, in the header the page number.
        TwoZones(sheet.bodyLayout, JobItemObject::FieldDescription, PageObject::FieldPageOfCount);
        sheet.pageLayout.headerHeight = 2;
        sheet.pageLayout.footerHeight = 0;
        TwoZones(sheet.pageLayout.header, StringObject::FieldTitle, PageObject::FieldPageOfCount);
        if (labels) {
            // Three across and eight down the page area of the PDF printer.
            PrinterDisplay printer(static_cast<const char16_t*>(nullptr));
            ASSERT_TRUE(printer.SelectPrinter(u"PDF"));
            double l, t, r, b;
            printer.GetMargins(l, t, r, b);
            const double header = 0;
            sheet.labelMode = 1;
            sheet.labelSheet.SetKind(LabelStruct::KindCustom);
            sheet.labelSheet.units = LabelStruct::UnitsMm;
            sheet.labelSheet.margin = Point2D(0, 0);
            // Three pitches come to 0.3 mm less than the width, and eight rows to 16 mm less than
            // the height, so 3 x 8 = 24 labels fit with room for rounding. The labels are 2 mm
            // smaller than the pitch, which leaves a gap between neighbours.
            sheet.labelSheet.pitchX = (r - l) / 3 - 0.1;
            sheet.labelSheet.pitchY = (b - t - header) / 8 - 2;
            sheet.labelSheet.labelWidth = sheet.labelSheet.pitchX - 2;
            sheet.labelSheet.labelHeight = sheet.labelSheet.pitchY - 2;
            // Replaces the header height of 2 set above, so that the labels get the full page area
            // the pitch was computed from.
            sheet.pageLayout.headerHeight = 0;
        }
        ASSERT_TRUE(sheet.Save(reports + name, true));
    }

    TestReportsFolder folder{"Worksheets"};
    // Refers into folder and must therefore be declared after it.
    const VokText& reports = folder.reports;
    DynPtrArray<ItemStruct> items{true};
    PrintSettings settings{nullptr, false};
};

// Part -1 marks a row for a whole item. By unit the quantities 3, 0, 1 and 2 give six rows. In the
// part worksheet only the tee has parts, so 4 parts times 2 units give eight rows, with the parts
// of one unit kept together.
TEST_F(WorksheetTest, RowsFollowUnitsPartsFilterAndSortFields)
{
    const struct {
        int32_t kind;
        bool perUnit;
        const char16_t* filter;
        std::vector<std::pair<int32_t, int32_t>> rows;   // item, part
    } cases[] = {
        // Sorted by description; one row per item, quantity 0 too.
        {PrintKindItemWorksheet, false, u"", {{0, -1}, {1, -1}, {2, -1}, {3, -1}}},
        // One row per unit: three of the bend, none of the empty item.
        {PrintKindItemWorksheet, true, u"", {{0, -1}, {0, -1}, {0, -1}, {2, -1}, {3, -1}, {3, -1}}},
        // The filter keeps the tee only.
        {PrintKindItemWorksheet, false, u"#3=\"Tee B\"", {{3, -1}}},
        // A part worksheet: four parts of the tee, twice.
        {PrintKindPartWorksheet, true, u"", {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 0}, {3, 1},
                                           {3, 2}, {3, 3}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        VokText name;
        // The counter moves on here, so a failure message showing 1 belongs to the file w0.IWN.
        name.Format(u"w%i.IWN", n++);
        SaveSheet(name.CStr(), c.kind, c.perUnit, c.filter, false);
        WorksheetPrintJob task(&settings, c.kind, VokText(u"Task"), reports + name, 1.0);
        PrintWorksheet pane(nullptr, &task, &settings, &items);
        std::vector<std::pair<int32_t, int32_t>> rows;
        for (int32_t r = 0; r < pane.RowCount(); ++r)
            rows.emplace_back(pane.RowItem(r), pane.RowPart(r));
        EXPECT_EQ(c.rows, rows) << n;
        // Without labels a page holds one row, so the last page equals the number of rows.
        EXPECT_EQ(int32_t(c.rows.size()), pane.lastPage) << n;
    }
}

TEST_F(WorksheetTest, LabelModeSharesPagesAndNumbersTheRows)
{
    for (int32_t k = 0; k < 46; ++k) {
        ItemStruct* item = new ItemStruct();
        // "Extra 00" to "Extra 45" sort between "Empty" and "Straight A". With the four items of
        // the fixture they make 50 rows.
        item->description.Format(u"Extra %02i", int(k));
        item->quantity = 1;
        items.InsertAt(item, -1);
    }
    SaveSheet(u"labels.IWN", PrintKindItemWorksheet, false, u"", true);
    WorksheetPrintJob task(&settings, PrintKindItemWorksheet, VokText(u"Labels"),
                           reports + u"labels.IWN", 1.0);
    PrintWorksheet pane(nullptr, &task, &settings, &items);
    ASSERT_EQ(50, pane.RowCount());
    ASSERT_EQ(24, pane.CellsPerPage());
    // Two full pages take 48 of the 50 rows, and the third page takes the last two.
    EXPECT_EQ(3, pane.lastPage);
    // 70 columns across one label.
    EXPECT_NEAR(pane.CellRect(0).Width() / 70.0, pane.ColumnWidth(), 1e-9);
    // With three labels across, cell 3 begins the second row: below cell 0 and at the same left
    // edge.
    const IntRect first = pane.CellRect(0);
    const IntRect fourth = pane.CellRect(3);
    EXPECT_GT(fourth.top, first.bottom - 1);
    EXPECT_EQ(first.left, fourth.left);

    const std::string title = UniqueTitle("VokSheetLabels");
    task.title = Wide(title).c_str();
    // Set on the pane after it has worked out its own range, to print the last page alone.
    pane.firstPage = 3;
    pane.lastPage = 3;
    ASSERT_TRUE(pane.Print(Wide(title).c_str(), false, nullptr));
    const std::string pdf = pdftest::WaitFor(title, 30000);
    ASSERT_FALSE(pdf.empty());
    const std::string text = pdftest::Text(pdf);
    // Rows 49 and 50 only, numbered of 50.
    EXPECT_NE(std::string::npos, text.find("49/50")) << text;
    EXPECT_NE(std::string::npos, text.find("50/50")) << text;
    // Row 48 is the last one on page 2, which must not be printed.
    EXPECT_EQ(std::string::npos, text.find("48/50")) << text;
    pdftest::Remove(pdf);
}

// The first page to print and the number shown on it are set apart: page 2 is printed as number
// 10. The filter drops the item of quantity 0, which leaves three rows on three pages.
TEST_F(WorksheetTest, PrintsFromTheTasksFirstPageWithItsPageNumbers)
{
    SaveSheet(u"items.IWN", PrintKindItemWorksheet, false, u"#29>0", false);
    const std::string title = UniqueTitle("VokSheet");
    WorksheetPrintJob task(&settings, PrintKindItemWorksheet, VokText(Wide(title).c_str()),
                           reports + u"items.IWN", 1.0);
    task.firstPage = 2;
    // A last page of 0 means up to the end; the pane turns it into 3.
    task.lastPage = 0;
    task.firstPageNumber = 10;
    PrintWorksheet pane(nullptr, &task, &settings, &items);
    // Three items with a quantity: three pages, of which 2 and 3 print.
    ASSERT_EQ(3, pane.RowCount());
    ASSERT_EQ(2, pane.firstPage);
    ASSERT_EQ(3, pane.lastPage);
    ASSERT_TRUE(pane.Print(Wide(title).c_str(), false, nullptr));
    const std::string pdf = pdftest::WaitFor(title, 30000);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(2, pdftest::PageCount(pdf));
    const std::string text = pdftest::Text(pdf);
    const size_t straight = text.find("Straight A");
    const size_t tee = text.find("Tee B");
    // "Bend C" is the row of page 1, which is skipped.
    EXPECT_EQ(std::string::npos, text.find("Bend C")) << text;
    ASSERT_NE(std::string::npos, straight) << text;
    ASSERT_NE(std::string::npos, tee) << text;
    EXPECT_LT(straight, tee);
    EXPECT_NE(std::string::npos, text.find("Shop sheet")) << text;
    // The header counts in printed numbers: pages 2 and 3 become 10 and 11, and the count is the
    // last number, 11, not the two pages printed.
    EXPECT_NE(std::string::npos, text.find("10/11")) << text;
    EXPECT_NE(std::string::npos, text.find("11/11")) << text;
    // Comes from the body, where the page object gives row 2 of 3 and ignores the first page
    // number.
    EXPECT_NE(std::string::npos, text.find("2/3")) << text;
    EXPECT_TRUE(pdftest::Picture(pdf, "worksheet-page1"));
    pdftest::Remove(pdf);
}

// Neither the four items nor one row per unit multiplies the rows of this kind. The pane is only
// built, not printed, so the address of a plain int serves as the drawing.
TEST_F(WorksheetTest, ADrawableWorksheetIsOnePageOfOneCell)
{
    SaveSheet(u"drawing.DWN", PrintKindDrawableWorksheet, true, u"", false);
    WorksheetPrintJob task(&settings, PrintKindDrawableWorksheet, VokText(u"Drawing"),
                           reports + u"drawing.DWN", 1.0);
    int drawing = 0;
    PrintWorksheet pane(nullptr, &task, &settings, &items, &drawing);
    EXPECT_EQ(1, pane.RowCount());
    EXPECT_EQ(1, pane.CellsPerPage());
    EXPECT_EQ(1, pane.firstPage);
    EXPECT_EQ(1, pane.lastPage);
}
