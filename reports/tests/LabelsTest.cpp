/*
 * Tests label printing from the layout files through to the finished PDF. The fixture builds a
 * small database, a nested job and three layout files, and Task turns one of those files into a
 * print job with fixed label sizes. A pane takes such print jobs, and its Prepare works out the
 * labels and pages that the tests then read. One test goes on to print and checks the order of the
 * text in the PDF, while the other draws a preview window. The data dictionary is shared global
 * state: it has to be built before the layouts are saved, and TearDown clears it again.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/tests/FlatTestParts.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/sheets/SheetArchive.h"
#include "reports/labels/PartLabels.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/JobNestObjects.h"
#include "reports/layout/ZoneLayout.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/tasks/BatchPrintJob.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"
#include "reports/tests/PdfOutput.h"
#include "reports/tests/TestReportsFolder.h"
#include "testing/VokTestPicture.h"

namespace {

// The process id and tick count keep the title apart from those of other runs. pdftest::WaitFor
// looks for files whose names start with the title, so a repeated title could pick up an older
// PDF.
std::string UniqueTitle(const char* what)
{
    return std::string(what) + "_" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(GetTickCount());
}

// Widens byte by byte without decoding, which is correct for ASCII text such as the titles built
// here.
std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// A label layout of zones one above the other, one object each and an
// empty one at the bottom, saved as a file.
void SaveLayout(const VokText& path, std::vector<int32_t> objects)
{
    // Works in a 1000 by 1000 area cut into one row more than there are objects. With two objects
    // there are three rows, split at y 333 and 666, and the third row stays empty.
    ZoneLayout layout;
    layout.SetArea(IntRect(0, 0, 1000, 1000));
    const int32_t rows = int32_t(objects.size()) + 1;
    for (int32_t i = 1; i < rows; ++i)
        ASSERT_TRUE(layout.SplitAtY(IntPoint(500, 1000 * i / rows), false));
    for (size_t i = 0; i < objects.size(); ++i) {
        // Looks 10 units past the start of a row so that the point falls inside the zone and not
        // on a split line. For two objects the points are y 10 and y 343.
        const int32_t at = layout.ZoneAt(IntPoint(500, int32_t(1000 * i / rows + 10)));
        ASSERT_GE(at, 0);
        ZoneRect* zone = layout.zones.At(at);
        zone->objectId = objects[i];
        // The dictionary entry makes the properties that suit its object, so the id has to be in
        // the dictionary already; the result of Find is used without a null check.
        zone->properties = DataDictionary::Instance().Find(objects[i])->CreateProperties();
        zone->properties->hAlign = ObjectProperties::AlignNear;
    }
    ASSERT_TRUE(layout.Save(path.CStr(), false));
}

} // namespace

// A job of three items nested on two sheets: "Sheet G" in Galv holds two
// pieces of the duct and one of the bend, "Sheet A" in Alu the tee. Labels
// are two across and three down.
class LabelsTest : public ::testing::Test
{
protected:
    // Order matters here: the classes and the dictionary come first, then the materials, the items
    // that refer to them, and the sheets that refer to both. The layouts could be saved at any
    // point after the dictionary is built.
    void SetUp() override
    {
        RegisterItemClasses();
        PageZoneLayout::RegisterStoredClasses();
        BuildDataDictionary(0x1 | 0x2 | 0x80);
        ASSERT_TRUE(folder.Made());

        VokDatabase& db = installed.Database();
        const char16_t* names[] = {u"Galv", u"Alu"};
        for (int32_t m = 0; m < 2; ++m) {
            MaterialDef* material = new MaterialDef(MaterialDef::KindSheet);
            material->name = names[m];
            material->AddGauge(new GaugeDef(1.0, 0));
            // Keeps what AddMaterial returns, because items and sheets name their material by that
            // number and not by its place in this list.
            materials[m] = db.materials.AddMaterial(material);
        }
        // The material column is an index into the materials array: 0 is Galv and 1 is Alu. The
        // copies match the nest below, where the duct is placed twice and the others once.
        const struct { const char16_t* description; int32_t copies; int32_t material; } rows[] = {
            {u"Duct one", 2, 0}, {u"Bend two", 1, 0}, {u"Tee three", 1, 1}};
        for (const auto& row : rows) {
            ItemStruct* item = new ItemStruct();
            item->description = row.description;
            item->quantity = 1;
            item->material = materials[row.material];
            Part* part = new Part();
            part->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 200, 100));
            part->name = VokText(u"Part ") + row.description;
            item->AddStoredPart(part, item->material, 0, row.copies, false, false, false, false);
            job.items.InsertAt(item, -1);
        }
        // The items column holds indices into job.items in the order of the rows above. A repeated
        // index places the same stored part again, so {0, 0, 1} gives two ducts and then a bend.
        const struct { const char16_t* name; int32_t material; std::vector<int32_t> items; } sheets[] = {
            {u"Sheet G", 0, {0, 0, 1}}, {u"Sheet A", 1, {2}}};
        for (const auto& s : sheets) {
            Part* outline = new Part();
            outline->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, 2500, 1250));
            outline->name = s.name;
            SheetArchive* sheet = new SheetArchive(materials[s.material], 0, outline, nullptr, nullptr);
            // Pieces start at x 10 and step by 250, which leaves 50 between parts 200 wide. On
            // Sheet G they start at 10, 260 and 510, so the last ends at 710, well inside the 2500
            // of the sheet.
            double x = 10;
            for (int32_t item : s.items) {
                StoredPart* stored = job.items.At(item)->storedParts.Items()[0];
                // The order of these calls is the nest order that the part labels are expected to
                // follow.
                ASSERT_EQ(1, sheet->nestGroup.AddPosition(stored, Point2D(x, 10), 0, 1, 1, 0, 1));
                x += 250;
            }
            job.sheetArchives.InsertAt(sheet, -1);
        }
        SaveLayout(reports + u"PARTS.LZN", {JobPartObject::FieldName, JobSheetObject::FieldName});
        SaveLayout(reports + u"SHEETS.SZN", {JobSheetObject::FieldName, JobSheetObject::FieldMaterial});
        SaveLayout(reports + u"ITEMS.IZN", {JobItemObject::FieldDescription});
    }
    // The dictionary is a singleton that outlives the fixture, so it is emptied here before the
    // next SetUp builds it again.
    void TearDown() override { DataDictionary::Instance().Clear(); }

    // A label task of the kind on the PDF printer, two by three labels.
    std::unique_ptr<LabelPrintJob> Task(int32_t kind, const char16_t* layout)
    {
        std::unique_ptr<LabelPrintJob> task(new LabelPrintJob(&settings, kind, layout));
        task->zoneLayout = reports + layout;
        task->customPrinter = config + u"LABELS.PMD";
        // With no margins, two labels across take 95 + 90 = 185 mm and three down take 2 x 85 + 80
        // = 250 mm. The pitch is 5 mm more than the label both ways, which leaves a gap between
        // neighbours. The page breaks expected in the tests rest on these sizes giving six labels
        // to a page.
        LabelStruct& paper = task->labelLayout;
        paper.SetKind(LabelStruct::KindCustom);
        paper.units = LabelStruct::UnitsMm;
        paper.margin = Point2D(0, 0);
        paper.labelWidth = 90;
        paper.labelHeight = 80;
        paper.pitchX = 95;
        paper.pitchY = 85;
        return task;
    }

    InstalledDatabase installed;
    TestReportsFolder folder{"Labels"};
    // References into folder, which is declared above them because members are initialised in
    // order of declaration.
    const VokText& config = folder.config;
    const VokText& reports = folder.reports;
    int32_t materials[2] = {-1, -1};
    ManualNestJob job;
    // The tasks are given a pointer to this object. It belongs to the fixture, so it outlives the
    // tasks, which are local to a test body.
    PrintSettings settings{nullptr, false};
};

TEST_F(LabelsTest, PartLabelsRunInNestOrderWithSheetItemAndBlankLabels)
{
    {
        // The inner block ends this display before any task is made. The tasks name LABELS.PMD in
        // the same folder as their custom printer.
        PrinterDisplay printer((config + u"LABELS").CStr());
        ASSERT_TRUE(printer.SelectPrinter(u"PDF"));
    }
    std::unique_ptr<LabelPrintJob> parts = Task(PrintKindPartLabels, u"PARTS.LZN");
    std::unique_ptr<LabelPrintJob> sheets = Task(PrintKindNestLabels, u"SHEETS.SZN");
    std::unique_ptr<LabelPrintJob> itemLabels = Task(PrintKindItemLabels, u"ITEMS.IZN");
    using K = PrintPartLabels;
    const struct {
        bool withSheets, withItems, newPage;
        std::vector<int32_t> kinds;
    } cases[] = {
        {false, false, false, {K::KindPart, K::KindPart, K::KindPart, K::KindPart}},
        // The Alu sheet starts page 2.
        {false, false, true, {K::KindPart, K::KindPart, K::KindPart, K::KindBlank, K::KindBlank,
                              K::KindBlank, K::KindPart}},
        // Sheet labels open each sheet; an item label opens each set of an
        // item's pieces.
        {true, true, true, {K::KindSheet, K::KindItem, K::KindPart, K::KindPart, K::KindItem,
                            K::KindPart, K::KindSheet, K::KindItem, K::KindPart}},
    };
    for (const auto& c : cases) {
        PartLabelOptions options;
        options.newPagePerMaterial = c.newPage ? 1 : 0;
        // A null sheet or item task leaves that kind of label out, so one job gives all three
        // sequences.
        PrintPartLabels pane(nullptr, parts.get(), c.withSheets ? sheets.get() : nullptr,
                             c.withItems ? itemLabels.get() : nullptr, &job, options);
        pane.Prepare(nullptr);
        ASSERT_EQ(6, pane.LabelsPerPage());
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < pane.LabelCount(); ++i)
            kinds.push_back(pane.KindOf(i));
        EXPECT_EQ(c.kinds, kinds);
        // The page count is rounded up. Four labels give (4 + 5) / 6 = 1 page, seven give 2, and
        // nine give 2. In the last case the first sheet takes exactly six labels, so no blanks are
        // needed before the second.
        EXPECT_EQ((pane.LabelCount() + 5) / 6, pane.lastPage);
    }

    // Printed: the labels in order, each label's zones as the layout draws
    // them (the lower zone first), the second sheet on page 2.
    PartLabelOptions options;
    options.newPagePerMaterial = 1;
    PrintPartLabels pane(nullptr, parts.get(), sheets.get(), itemLabels.get(), &job, options);
    pane.Prepare(nullptr);
    const std::string title = UniqueTitle("VokPartLabels");
    ASSERT_TRUE(pane.Print(Wide(title).c_str(), false, nullptr));
    const std::string pdf = pdftest::WaitFor(title, 30000);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(2, pdftest::PageCount(pdf));
    const std::string text = pdftest::RawText(pdf);
    size_t at = 0;
    // The first ten fields belong to the Galv sheet and the last five to the Alu sheet. On a sheet
    // label the material is expected before the name, although SaveLayout was given the name
    // first.
    for (const char* field : {"Galv", "Sheet G", "Duct one", "Sheet G", "Part Duct one",
                              "Sheet G", "Part Duct one", "Bend two", "Sheet G", "Part Bend two",
                              "Alu", "Sheet A", "Tee three", "Sheet A", "Part Tee three"}) {
        const size_t found = text.find(field, at);
        ASSERT_NE(std::string::npos, found) << field << " after " << at << "\n" << text;
        // The next search starts past this match, so a repeated field such as "Sheet G" has to be
        // found again further on. This checks the order of the fields but lets other text stand
        // between them.
        at = found + 1;
    }
    EXPECT_TRUE(pdftest::Picture(pdf, "part-labels-page1"));
    pdftest::Remove(pdf);
}

TEST_F(LabelsTest, SheetLabelsOnePerSheetInUse)
{
    {
        PrinterDisplay printer((config + u"LABELS").CStr());
        ASSERT_TRUE(printer.SelectPrinter(u"PDF"));
    }
    std::unique_ptr<LabelPrintJob> sheets = Task(PrintKindNestLabels, u"SHEETS.SZN");
    // Windows reach their objects through the running application.
    std::unique_ptr<Application> app(new Application(GetModuleHandleW(nullptr), nullptr));
    // Declared after the application object, so the pane is destroyed before it.
    PrintSheetLabels pane(nullptr, sheets.get(), &job);
    pane.Prepare(nullptr);
    EXPECT_EQ(2, pane.LabelCount());
    EXPECT_EQ(1, pane.lastPage);
    // The preview: white labels on grey paper, two of them filled.
    ASSERT_NE(nullptr, pane.Handle());
    MoveWindow(pane.Handle(), 0, 0, 420, 560, TRUE);
    ShowWindow(pane.Handle(), SW_SHOW);
    // UpdateWindow has the window painted at once instead of when messages are next handled, so
    // the picture below shows the finished preview.
    UpdateWindow(pane.Handle());
    EXPECT_TRUE(VokTestWritePicture(pane.Handle(), "sheet-labels-preview.png"));

    // A job without sheets is the edge case: the rounding gives (0 + 5) / 6 = 0 pages, not one
    // empty page.
    ManualNestJob empty;
    PrintSheetLabels none(nullptr, sheets.get(), &empty);
    none.Prepare(nullptr);
    // No label, no page: the batch drops such a pane.
    EXPECT_EQ(0, none.LabelCount());
    EXPECT_EQ(0, none.lastPage);
}
