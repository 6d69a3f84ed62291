/*
 * Tests the service button tools against one small template of two tabs and three buttons, backed
 * by a test folder in which some item files exist and one does not. To prove that a cancelled,
 * refused or repeated action changed nothing, tests serialize the object before and after and
 * compare the bytes. Dialogs run in their real modal loop: a step is queued first, then drives the
 * controls by messages and ends the dialog, and the results it captured are checked afterwards.
 * Replaceable loaders, hooks and handlers are swapped in for a test and put back at its end.
 */
#include "testing/VokTest.h"
#include "testing/VokTestRights.h"

#include <windows.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ProductKey.h"
#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/DbLockEditor.h"
#include "database/DbLocker.h"
#include "database/services/BtnDataView.h"
#include "database/services/ButtonListDlg.h"
#include "database/services/CacheItem.h"
#include "database/services/GenericOrderList.h"
#include "database/services/ItemFileSummary.h"
#include "database/services/ScriptCmdEditor.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ScriptManager.h"
#include "database/services/ServiceButtonsReport.h"
#include "database/services/SystemDef.h"
#include "database/tests/ServiceTestFolders.h"
#include "database/tests/StubItemSummary.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/ListView.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

// A file that cannot be opened gives the text "<missing>" rather than a test failure, so a caller
// can assert that a file is absent. An existing empty file gives an empty string, which keeps the
// two cases apart.
std::string BtnEdRead(const VokText& path)
{
    VokFile file(path.CStr());
    if (!file.Open(VokFile::ModeRead))
        return "<missing>";
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    file.Close();
    return bytes;
}

// ASSERT_TRUE returns from this helper only. The test that called it goes on running, though it is
// marked as failed.
void BtnEdWrite(const VokText& path, const std::string& bytes)
{
    VokFile file(path.CStr());
    ASSERT_TRUE(file.Open(VokFile::ModeWrite));
    file.Write(bytes.data(), bytes.size());
    ASSERT_TRUE(file.Close());
}

// Serves as a fingerprint for comparing state: equal bytes mean equal stored content. A field that
// the object does not serialize cannot show up as a difference here. The write is checked with
// EXPECT because the ASSERT macros need a function that returns void.
std::string BtnEdBytes(Storable& object)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&object, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// Counts the plain files directly in the folder. Subfolders, and the "." and ".." entries, carry
// the directory attribute and are skipped. A folder that cannot be searched counts as 0.
int BtnEdFilesIn(const VokText& folder)
{
    WIN32_FIND_DATAW found;
    VokText pattern = folder + u"/*";
    HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.CStr()), &found);
    int n = 0;
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    // FindFirstFileW has already filled in the first entry, so it has to be examined before the
    // next one is fetched.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++n;
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return n;
}

// Outlives a single test, so a test that checks it must clear it first.
std::vector<std::u16string> g_btnEdBoxes;

// Answers each message box with OK at once, so a test never waits for a user. A null text is
// recorded as an empty string, because a string cannot be built from a null pointer.
int32_t BtnEdBox(const UiMessageRequest& request)
{
    g_btnEdBoxes.push_back(request.text ? request.text : u"");
    return IDOK;
}

// Replaces the item summary loader around each test and supplies the common template. The stub's
// image is static state shared between tests, so it is cleared before the stub goes in.
class ServiceButtonEditorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StubItemSummary::Image().Clear();
        m_previousLoader = ItemFileSummary::SetLoader(&StubItemSummary::Load);
    }
    // Without this, later tests in the same process would still load their summaries through the
    // stub.
    void TearDown() override { ItemFileSummary::SetLoader(m_previousLoader); }

    // Inserting at -1 appends, so the order of the calls is the index order that the tests rely
    // on. The returned pointer refers to the object now held in the button's list, which lets a
    // test adjust it further; callers do not delete it.
    CacheItem* AddItem(ScriptCmds& button, const VokText& path, int32_t pattern, int32_t group)
    {
        CacheItem* item = new CacheItem();
        item->path = path;
        item->patternNumber = pattern;
        item->productGroupId = group;
        button.items.InsertAt(item, -1);
        return item;
    }

    // Two tabs; the first excluded from fill and named with a comma.
    std::unique_ptr<SystemDef> MakeTemplate()
    {
        // The name comes before the group here, while the report prints them the other way round,
        // as "Ductwork,Supply".
        auto t = std::make_unique<SystemDef>(0, u"Supply", u"Ductwork", false);
        // This range appears in the grid as "Small : ( -> 300.0)": the lower bound of 0 is left
        // blank.
        ProductGroupSpec* band = t->AddGroup(u"Small");
        band->sizeAbove = 0;
        band->sizeUpTo = 300;
        anyGroup = t->AddGroup(u"Any")->groupId;
        ButtonTab* first = t->AddTab(u"Fittings, round");
        first->excludeFromFill = 1;
        ButtonTab* second = t->AddTab(u"Straights");

        // The comma and the quotes force the CSV writers to quote the field and double the inner
        // quotes.
        ScriptCmds* bend = new ScriptCmds(u"Bend, \"long\" radius");
        bend->code = u"Bend";
        bend->iconPath = folders.Touch(u"IMAGES/bend.png");
        // Touch creates the file, while Path in the next call only builds a name. Item 0 therefore
        // exists on disk and item 1 is missing. Item 1 also refers to group 99, which the template
        // does not have.
        AddItem(*bend, folders.Touch(u"ITEMS/bends/b1.itm"), 3, band->groupId);
        AddItem(*bend, folders.Path(u"ITEMS/bends/gone.itm"), 4, 99);
        first->buttons.InsertAt(bend, -1);

        // Has no items on purpose: the data export still writes a row for it, but the report does
        // not.
        ScriptCmds* tee = new ScriptCmds(u"Tee");
        tee->code = u"RedILTee";
        tee->excludeFromFill = 1;
        first->buttons.InsertAt(tee, -1);

        // The counterpart to the first button: no exclusion on itself or its tab, no icon, and the
        // option set.
        ScriptCmds* duct = new ScriptCmds(u"Duct");
        duct->option7082 = 1;
        AddItem(*duct, folders.Touch(u"ITEMS/duct.itm"), 866, anyGroup);
        second->buttons.InsertAt(duct, -1);
        return t;
    }

    ServiceTestFolders folders;
    // Stays 0 until MakeTemplate has run, which stores the id of the "Any" group here.
    int32_t anyGroup = 0;

private:
    ItemFileSummary::Loader m_previousLoader = nullptr;
};

} // namespace

// ---- the template data grid and its CSV file ------------------------------------

TEST_F(ServiceButtonEditorsTest, GridCellsShowFlagsGroupsAndMissingFiles)
{
    std::unique_ptr<SystemDef> t = MakeTemplate();
    ScriptCmds& bend = *t->tabs.At(0)->buttons.At(0);
    ScriptCmds& tee = *t->tabs.At(0)->buttons.At(1);
    ScriptCmds& duct = *t->tabs.At(1)->buttons.At(0);
    // MakeTemplate does not fill in the tab indexes, so they are set by hand before cells that
    // depend on the tab are requested.
    bend.tabIndex = tee.tabIndex = 0;
    duct.tabIndex = 1;
    const VokText items = folders.Path(u"ITEMS");
    const VokText images = folders.Path(u"IMAGES");
    struct Case { ScriptCmds* button; int32_t column; std::u16string shown; };
    // Each item takes three columns starting at 9: path, pattern number and group. Item 1
    // therefore has its path in column 9 + 3 = 12 and its group in 11 + 3 = 14. Paths are shown
    // relative to the folder passed in, with "./" in front, and a "*" marks a file that does not
    // exist.
    const Case cases[] = {
        {&bend, 0, u"Fittings, round"},
        {&bend, 3, u"[Y]"},   // only the tab is excluded
        {&tee, 3, u"Y"},      // its own flag first
        {&duct, 3, u"N"},
        {&duct, 7, u"Y"},
        {&bend, 8, u"./bend.png"},
        {&bend, 9, u"./bends/b1.itm"},
        {&bend, 12, u"*./bends/gone.itm"},
        {&bend, 10, u"3"},
        {&bend, 11, u"Small : ( -> 300.0)"},
        {&bend, 14, u"#38"},  // no group of that id
        {&duct, 11, u"Any"},
        {&duct, 12, u""},     // no second item
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, Text(BtnDataView::CellText(*t, *c.button, c.column, items, images)))
            << "column " << c.column;
    // A path cell can be edited only if the button has that item: the first button has two, the
    // third only one. Column 10 stays read-only even though the item behind it exists.
    EXPECT_TRUE(BtnDataView::HasEditor(bend, 12));
    EXPECT_FALSE(BtnDataView::HasEditor(duct, 12));
    EXPECT_FALSE(BtnDataView::HasEditor(duct, 10));

    // Column 3 weighs the tab's flag double; column 7 does not sort.
    EXPECT_LT(BtnDataView::CompareButtons(*t, duct, bend, 3), 0);
    // With the tab's flag worth 2 and the button's own worth 1, the third button scores 0, the
    // first 2 and the tee 2 + 1 = 3, which gives the order checked here.
    EXPECT_GT(BtnDataView::CompareButtons(*t, tee, bend, 3), 0);
    // The two buttons do differ in the option that column 7 shows, so a result of 0 comes from the
    // column not being sortable and not from equal values.
    EXPECT_EQ(0, BtnDataView::CompareButtons(*t, duct, bend, 7));
}

TEST_F(ServiceButtonEditorsTest, TemplateDataExportAndImportKeepFullPathsAndQuotedFields)
{
    std::unique_ptr<SystemDef> t = MakeTemplate();
    const VokText csv = folders.Path(u"MAIN/Supply_TemplateData.csv");
    TemplateCsvFormat format;
    // The result counts buttons, including the one without items.
    ASSERT_EQ(3, BtnDataView::ExportCsv(*t, csv.CStr(), format));
    const std::string written = BtnEdRead(csv);
    std::string narrow;
    // Dropping the zero bytes lets UTF-16 text made of plain ASCII characters be searched as a
    // narrow string.
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i])
            narrow += written[i];
    EXPECT_NE(std::string::npos, narrow.find("\"Bend, \"\"long\"\" radius\"")) << narrow;
    EXPECT_NE(std::string::npos, narrow.find("\"Fittings, round\""));
    EXPECT_NE(std::string::npos, narrow.find(VokTestNarrow(t->tabs.At(0)->buttons.At(0)->items.At(1)->path.CStr())))
        << "the missing item's full path, unmarked";
    // The missing-file mark belongs to the grid display. Were it written to the file, an import
    // would take it for part of the path.
    EXPECT_EQ(std::string::npos, narrow.find("*")) << narrow;

    // Reading the unchanged file back changes nothing.
    const std::string before = BtnEdBytes(*t);
    VokText updated;
    // Import returns the number of buttons it changed, and the text passed for the updates stays
    // empty when that number is 0.
    EXPECT_EQ(0, BtnDataView::ImportCsv(*t, csv.CStr(), format, &updated));
    EXPECT_EQ(before, BtnEdBytes(*t));
    EXPECT_TRUE(updated.IsEmpty());

    // A file from an edited copy carries its full paths and option across.
    std::unique_ptr<SystemDef> edited(SystemDef::Clone(*t));
    ScriptCmds& editedBend = *edited->tabs.At(0)->buttons.At(0);
    // The comma in the new name makes the import split a quoted path correctly. A plain split at
    // commas would cut it in two and shift the later columns.
    editedBend.items.At(1)->path = folders.Touch(u"ITEMS/bends/b2, wide.itm");
    editedBend.iconPath = folders.Touch(u"IMAGES/other.png");
    editedBend.option7082 = 1;
    ASSERT_EQ(3, BtnDataView::ExportCsv(*edited, csv.CStr(), format));
    EXPECT_EQ(1, BtnDataView::ImportCsv(*t, csv.CStr(), format, &updated));
    ScriptCmds& bend = *t->tabs.At(0)->buttons.At(0);
    EXPECT_EQ(Text(folders.Path(u"ITEMS/bends/b2, wide.itm")), Text(bend.items.At(1)->path));
    EXPECT_EQ(Text(folders.Path(u"IMAGES/other.png")), Text(bend.iconPath));
    EXPECT_EQ(1, bend.option7082);
    // The first item was not edited, so this catches an import that puts a path into the
    // neighbouring item.
    EXPECT_EQ(Text(editedBend.items.At(0)->path), Text(bend.items.At(0)->path));
    EXPECT_FALSE(updated.IsEmpty());

    // The regional form: another separator, read back the same way.
    TemplateCsvFormat regional;
    // With ";" between fields and "," as the decimal mark, an import that still assumed the
    // default separator would not recognise the columns.
    regional.separator = u';';
    regional.decimal = u',';
    ASSERT_EQ(3, BtnDataView::ExportCsv(*t, csv.CStr(), regional));
    // The earlier import changed the template, so the first snapshot no longer applies and a new
    // one is taken.
    const std::string afterImport = BtnEdBytes(*t);
    EXPECT_EQ(0, BtnDataView::ImportCsv(*t, csv.CStr(), regional, nullptr));
    EXPECT_EQ(afterImport, BtnEdBytes(*t));
}

TEST_F(ServiceButtonEditorsTest, TemplateDataImportRefusesOtherTitlesAndMissingFiles)
{
    std::unique_ptr<SystemDef> t = MakeTemplate();
    const std::string before = BtnEdBytes(*t);
    const VokText csv = folders.Path(u"MAIN/other.csv");
    BtnEdWrite(csv, "Tab,Title,Code\nFittings,Bend,Bend\n");
    // The two failures have different codes: -2 for a file whose title row does not match, -1 for
    // a file that cannot be opened. Both have to leave the template as it was, which the byte
    // comparison after them checks.
    EXPECT_EQ(-2, BtnDataView::ImportCsv(*t, csv.CStr(), TemplateCsvFormat(), nullptr));
    EXPECT_EQ(-1, BtnDataView::ImportCsv(*t, folders.Path(u"MAIN/none.csv").CStr(),
                                         TemplateCsvFormat(), nullptr));
    EXPECT_EQ(before, BtnEdBytes(*t));

    // An export that cannot be written leaves nothing behind.
    EXPECT_EQ(-1, BtnDataView::ExportCsv(*t, folders.Path(u"MAIN/no/such/x.csv").CStr(),
                                         TemplateCsvFormat()));
}

TEST(ServiceButtonCsvSplitTest, SplitsAtSeparatorsOutsideQuotes)
{
    struct Case { const char16_t* line; std::vector<std::u16string> fields; };
    // Empty fields are kept, so "a,b,,c" gives four fields, and an empty line gives one empty
    // field rather than none. A doubled quote inside a quoted field becomes one quote. With "," as
    // separator the last line is a single field, and its quotes stay because they do not open the
    // field.
    const Case cases[] = {
        {u"a,b,,c", {u"a", u"b", u"", u"c"}},
        {u"\"a,b\",\"say \"\"hi\"\"\"", {u"a,b", u"say \"hi\""}},
        {u"", {u""}},
        {u"x;\"y;z\"", {u"x;\"y;z\""}},
    };
    for (const Case& c : cases) {
        DynArray<VokText> fields;
        BtnDataView::SplitCsvLine(VokText(c.line), u',', fields);
        std::vector<std::u16string> got;
        for (int32_t i = 0; i < fields.Count(); ++i)
            got.push_back(Text(fields.At(i)));
        EXPECT_EQ(c.fields, got) << VokTestNarrow(c.line);
    }
}

// ---- the service buttons report ----------------------------------------------------

namespace {

// The hooks are plain function pointers and cannot capture anything, so they share this record.
// "choose" is the answer a test prepares; the two lists collect what the report code did.
struct BtnEdReportCalls
{
    VokText choose;
    std::vector<std::u16string> opened;
    std::vector<std::u16string> messages;
};
BtnEdReportCalls g_reportCalls;

// An empty prepared path stands for the user cancelling the file dialog.
bool BtnEdChoose(const char16_t*, VokText& chosen)
{
    chosen = g_reportCalls.choose;
    return !chosen.IsEmpty();
}

// Only notes the path and reports success, so no program is started.
bool BtnEdOpen(const char16_t* path)
{
    g_reportCalls.opened.push_back(path);
    return true;
}

void BtnEdMessage(const char16_t* text, const char16_t*, uint32_t)
{
    g_reportCalls.messages.push_back(text);
}

} // namespace

TEST_F(ServiceButtonEditorsTest, ReportListsEveryItemThroughATemporaryFile)
{
    ScriptManager collection;
    std::unique_ptr<SystemDef> t = MakeTemplate();
    ScriptCmds& bend = *t->tabs.At(0)->buttons.At(0);
    // Only this item gets a file time. The second keeps its default, and so its row ends in "Yes"
    // under "Needs Refresh" while this one says "No".
    bend.items.At(0)->fileTime.Set(1000);
    // A product entry gets no row of its own, but it raises the button's "Product Count", which is
    // why the first row has 1 after the title.
    CacheItem* product = AddItem(bend, folders.Path(u"ITEMS/p.itm"), 1, 0);
    product->isProductEntry = 1;
    // The collection takes over the pointer. The reference to the button stays valid because the
    // template object itself does not move.
    collection.templates.InsertAt(t.release(), -1);

    const VokText path = folders.Path(u"MAIN/report.csv");
    // The old content is long so that a writer which overwrote it in place would leave a tail
    // behind and add to the row count.
    BtnEdWrite(path, "old report, longer than the new one would ever be..........................");
    // Two rows for the first button and one for the duct; together with the title row that makes
    // the four lines counted below.
    ASSERT_EQ(3, ServiceButtonsReport::WriteCsv(collection, path.CStr()));
    std::istringstream lines(BtnEdRead(path));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line.substr(0, line.find('\r')));
    ASSERT_EQ(4u, rows.size()) << "the product entry and the button without items give no row";
    EXPECT_EQ(0u, rows[0].find("Template Group,Template,Btn Tab,Btn - Title,Product Count,"));
    // ",Needs Refresh" is 14 characters long, so finding it at size - 14 proves it is the last
    // column. The ",Yes" check further down does the same with 4.
    EXPECT_EQ(rows[0].size() - 14, rows[0].rfind(",Needs Refresh"));
    EXPECT_EQ(0u, rows[1].find("Ductwork,Supply,\"Fittings, round\",\"Bend, \"\"long\"\" radius\",1,0,Bend,,"))
        << rows[1];
    EXPECT_NE(std::string::npos, rows[1].find(",No")) << "a refreshed item";
    EXPECT_NE(std::string::npos, rows[2].find(",Not Found,4,")) << rows[2];
    EXPECT_EQ(rows[2].size() - 4, rows[2].rfind(",Yes"));
    EXPECT_EQ(std::string::npos, rows[3].find("Not Found")) << "empty icon paths take a time";
    EXPECT_EQ(1, BtnEdFilesIn(folders.Path(u"MAIN"))) << "no temporary file left";

    ScriptManager empty;
    ASSERT_EQ(0, ServiceButtonsReport::WriteCsv(empty, path.CStr()));
    // A collection without templates gives a file without a single line break, so the breaks come
    // with the rows and not after the titles.
    EXPECT_EQ(std::string::npos, BtnEdRead(path).find('\n'));
}

TEST_F(ServiceButtonEditorsTest, ReportHandsOnlyAWrittenTextFileToTheShell)
{
    ScriptManager collection;
    collection.templates.InsertAt(MakeTemplate().release(), -1);
    const ServiceButtonsReport::Hooks hooks = {&BtnEdChoose, &BtnEdOpen, &BtnEdMessage};
    // SetHooks returns the hooks that were active before, and these are put back once the cases
    // have run.
    const ServiceButtonsReport::Hooks previous = ServiceButtonsReport::SetHooks(&hooks);
    struct Case { VokText path; bool opened; const char16_t* message; };
    // The extension selects the kind of output: the ".mdb" path fails with its own message
    // although its folder exists, while the ".csv" path fails only because its folder does not.
    // Cancelling neither opens a file nor shows a message.
    const Case cases[] = {
        {folders.Path(u"MAIN/ok.csv"), true, nullptr},
        {folders.Path(u"MAIN/missing/x.csv"), false, u"Error... Unable to open File"},
        {folders.Path(u"MAIN/table.mdb"), false, u"Unable to Create ADODatabase"},
        {VokText(), false, nullptr},  // cancelled
    };
    for (const Case& c : cases) {
        // Clears what the previous case recorded, so the counts below belong to this case alone.
        g_reportCalls = BtnEdReportCalls();
        g_reportCalls.choose = c.path;
        WriteServiceButtonsReport(&collection);
        EXPECT_EQ(c.opened ? 1u : 0u, g_reportCalls.opened.size()) << VokTestNarrow(c.path.CStr());
        EXPECT_EQ(c.message ? 1u : 0u, g_reportCalls.messages.size());
        if (c.message && !g_reportCalls.messages.empty())
            EXPECT_EQ(std::u16string(c.message), g_reportCalls.messages[0]);
    }
    EXPECT_EQ("<missing>", BtnEdRead(folders.Path(u"MAIN/table.mdb")));
    ServiceButtonsReport::SetHooks(&previous);

    // The proposed name skips names taken without an extension only.
    const VokText main = folders.Path(u"MAIN");
    folders.Touch(u"MAIN/ServiceBtns_1.CSV");
    EXPECT_EQ(Text(main + u"\\ServiceBtns_1"), Text(ServiceButtonsReport::DefaultName(main.CStr())));
    folders.Touch(u"MAIN/ServiceBtns_1");
    EXPECT_EQ(Text(main + u"\\ServiceBtns_2"), Text(ServiceButtonsReport::DefaultName(main.CStr())));
}

// ---- the script command editor -----------------------------------------------------

TEST_F(ServiceButtonEditorsTest, ScriptEditorOffersNamedCommandsAndStoresTheTextsShown)
{
    // The inner block makes the editors and the template go out of scope before the application
    // object is deleted. The other dialog tests are built the same way.
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        DynPtrArray<VokText> names(true);
        // A command number is an index into this list, so "Fix" is command 4. The empty name at
        // index 5 ends the list, and "Run" behind it is not offered.
        for (const char16_t* n : {u"Pick", u"Take", u"Attach", u"Other end", u"Fix", u"", u"Run"})
            names.InsertAt(new VokText(n), -1);
        ScriptCmds button(u"B");
        // The three lines cover the three sources of a line's text: a command with a name, a
        // command with its own text, and number 40, which is beyond the names and falls back to
        // text 136.
        button.AddCommand(1);
        button.AddCommand(3, u"from the far end");
        button.AddCommand(40);
        const std::string before = BtnEdBytes(button);

        int offered = -1;
        std::vector<std::u16string> shown;
        // Reads the script list as the user would see it. LB_GETTEXT takes no buffer size, so
        // texts used in this test have to stay shorter than 256 characters.
        auto lines = [](HWND h) {
            std::vector<std::u16string> out;
            HWND list = GetDlgItem(h, ScriptCmdEditor::IdLines);
            const int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                char16_t text[256] = {};
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                out.push_back(text);
            }
            return out;
        };
        {
            ScriptCmdEditor editor(nullptr, &button, &names);
            // The step has to be set up before Run, because Run does not return until the dialog
            // has closed.
            ModalSteps steps({[&] {
                HWND h = editor.Handle();
                offered = int(SendMessageW(GetDlgItem(h, ScriptCmdEditor::IdCommands), LB_GETCOUNT, 0, 0));
                shown = lines(h);
                SendMessageW(GetDlgItem(h, ScriptCmdEditor::IdLines), LB_SETCURSEL, 0, 0);
                ModalSteps::Click(h, ScriptCmdEditor::IdRemove);
                ModalSteps::Click(h, IDCANCEL);
            }});
            editor.Run(true);
            EXPECT_FALSE(steps.Rescued());
        }
        EXPECT_EQ(5, offered) << "filling stops at the first empty name";
        EXPECT_EQ((std::vector<std::u16string>{u"Takeoff", u"from the far end", u"#136"}), shown)
            << "names of the database in use, the line's own text, text 136";
        EXPECT_EQ(before, BtnEdBytes(button)) << "Cancel leaves the script";

        std::vector<std::u16string> afterMoves;
        ScriptCmdEditor editor(nullptr, &button, &names);
        // The list starts as Takeoff, "from the far end", #136. Up on the first line does nothing
        // and Down swaps the first two. Add appends "Fix" at index 3, and removing index 2 drops
        // #136, which leaves "from the far end", Takeoff, Fix.
        ModalSteps steps({[&] {
            HWND h = editor.Handle();
            HWND list = GetDlgItem(h, ScriptCmdEditor::IdLines);
            SendMessageW(list, LB_SETCURSEL, 0, 0);
            ModalSteps::Click(h, ScriptCmdEditor::IdUp);      // first line: nothing
            ModalSteps::Click(h, ScriptCmdEditor::IdDown);
            SendMessageW(GetDlgItem(h, ScriptCmdEditor::IdCommands), LB_SETCURSEL, 4, 0);
            ModalSteps::Click(h, ScriptCmdEditor::IdAdd);
            SendMessageW(list, LB_SETCURSEL, 2, 0);
            ModalSteps::Click(h, ScriptCmdEditor::IdRemove);
            afterMoves = lines(h);
            ModalSteps::Click(h, IDOK);
        }});
        editor.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ((std::vector<std::u16string>{u"from the far end", u"Takeoff", u"Fix"}), afterMoves);
        ASSERT_EQ(3, button.GetLineCount());
        EXPECT_EQ(1, button.GetCommand(1));
        EXPECT_EQ(4, button.GetCommand(2));
        // This command was added without a text. Pressing OK stores the name that was on display,
        // so the line keeps it as its own text.
        EXPECT_EQ(u"Takeoff", Text(*button.scriptTexts.At(1))) << "the shown name is kept as text";
    }
    delete app;
}

// ---- the service button editor ---------------------------------------------------

namespace {

// Records what the item pages were asked and edits the item when allowed.
class BtnEdOrderList : public GenericOrderList
{
public:
    using GenericOrderList::GenericOrderList;
    std::vector<bool> pagesEditable;
    bool confirm = true;

protected:
    // Changes the item and reports acceptance even when the pages are read-only. If the file is
    // then unchanged, it is the caller that declined to save and not an edit that never happened.
    bool RunItemProperties(ItemStruct& item, bool editable) override
    {
        pagesEditable.push_back(editable);
        item.description = u"Edited";
        return true;
    }
    bool ConfirmRemoveAll() override { return confirm; }
    void ShowError(const VokText&) override {}
};

} // namespace

TEST_F(ServiceButtonEditorsTest, ButtonEditorCancelLeavesTheButtonAndOkTakesTheCopy)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        std::unique_ptr<SystemDef> t = MakeTemplate();
        ScriptCmds& bend = *t->tabs.At(0)->buttons.At(0);
        const std::string before = BtnEdBytes(bend);
        // Starting from patterns 3 and 4, Down turns the order into 4, 3. Row 0 is selected again
        // so that Remove hits the 4 and not the row the move left selected, and only pattern 3
        // remains.
        auto edit = [&](BtnEdOrderList& dialog, int ending) {
            HWND h = dialog.Handle();
            SetWindowTextW(GetDlgItem(h, GenericOrderList::IdTitle), reinterpret_cast<LPCWSTR>(u"Renamed"));
            dialog.ItemList()->SelectOnly(0, false);
            ModalSteps::Click(h, GenericOrderList::IdDown);
            dialog.ItemList()->SelectOnly(0, false);
            ModalSteps::Click(h, GenericOrderList::IdRemove);
            ModalSteps::Click(h, ending);
        };
        {
            BtnEdOrderList dialog(nullptr, 0, &bend, t.get(), nullptr);
            ModalSteps steps({[&] { edit(dialog, IDCANCEL); }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
        }
        EXPECT_EQ(before, BtnEdBytes(bend)) << "Cancel undoes the list changes too";

        bool upDisabled = false;
        std::vector<bool> enabledByKind;
        {
            BtnEdOrderList dialog(nullptr, 0, &bend, t.get(), nullptr);
            ModalSteps steps({[&] {
                HWND h = dialog.Handle();
                HWND kind = GetDlgItem(h, GenericOrderList::IdKind);
                for (int32_t entry : {1, 5}) {
                    SendMessageW(kind, CB_SETCURSEL, entry, 0);
                    // CB_SETCURSEL does not notify the parent window, so the selection change is
                    // sent by hand. Without it the dialog would not update which fields are
                    // enabled.
                    SendMessageW(h, WM_COMMAND, MAKEWPARAM(GenericOrderList::IdKind, CBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(kind));
                    enabledByKind.push_back(IsWindowEnabled(GetDlgItem(h, GenericOrderList::IdServiceText)) != 0);
                    enabledByKind.push_back(IsWindowEnabled(GetDlgItem(h, GenericOrderList::IdOption9345)) != 0);
                }
                edit(dialog, IDOK);
            }});
            dialog.Run(true);
            EXPECT_TRUE(dialog.IsAccepted());
        }
        // Two values for each kind, service text first and then the option: kind 1 enables both,
        // kind 5 disables the service text. Kind 5 is chosen last, so it is the one OK stores.
        EXPECT_EQ((std::vector<bool>{true, true, false, true}), enabledByKind);
        EXPECT_EQ(5, bend.buttonKind);
        EXPECT_EQ(u"Renamed", Text(bend.title));
        ASSERT_EQ(1, bend.items.Count());
        EXPECT_EQ(3, bend.items.At(0)->patternNumber) << "moved down, then the new first removed";

        // One item left: moving is disabled; Remove all closes as accepted.
        {
            BtnEdOrderList dialog(nullptr, 0, &bend, t.get(), nullptr);
            ModalSteps steps({[&] {
                HWND h = dialog.Handle();
                upDisabled = !IsWindowEnabled(GetDlgItem(h, GenericOrderList::IdUp));
                ModalSteps::Click(h, GenericOrderList::IdRemoveAll);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
            EXPECT_TRUE(dialog.IsAccepted());
        }
        EXPECT_TRUE(upDisabled);
        EXPECT_EQ(0, bend.items.Count());
        // Remove all clears only the items; the title from the previous edit survives.
        EXPECT_EQ(u"Renamed", Text(bend.title));
    }
    delete app;
}

TEST_F(ServiceButtonEditorsTest, ButtonEditorEditsItemFilesOnlyWithTheRight)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        std::unique_ptr<SystemDef> t = MakeTemplate();
        ScriptCmds& bend = *t->tabs.At(0)->buttons.At(0);
        const VokText itemPath = bend.items.At(0)->path;
        {
            // The file made for the template is replaced by a properly saved item, so the dialog
            // has something to load and the test has known bytes to compare with.
            ItemStruct item;
            ASSERT_TRUE(item.SaveFile(itemPath.CStr(), 0));
        }
        const std::string saved = BtnEdRead(itemPath);
        g_btnEdBoxes.clear();
        const UiMessageHandler previousBox = SetUiMessageHandler(&BtnEdBox);
        // Ends the button dialog with Cancel in both runs. An item edited on its pages is written
        // to its own file right away, so cancelling the button does not take that back.
        auto openProperties = [&](BtnEdOrderList& dialog) {
            ModalSteps steps({[&] {
                dialog.ItemList()->SelectOnly(0, false);
                ModalSteps::Click(dialog.Handle(), GenericOrderList::IdProperties);
                ModalSteps::Click(dialog.Handle(), IDCANCEL);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
        };
        {
            // Declared before the dialog, so the rights are already in force when the dialog is
            // built and outlast it.
            VokTestRights none(0, GenericOrderList::RightEditItems);
            BtnEdOrderList dialog(nullptr, 0, &bend, t.get(), nullptr);
            openProperties(dialog);
            EXPECT_EQ(std::vector<bool>{false}, dialog.pagesEditable);
        }
        EXPECT_EQ(saved, BtnEdRead(itemPath)) << "read-only pages save nothing";
        {
            VokTestRights granted(GenericOrderList::RightEditItems,
                                  GenericOrderList::RightEditItems);
            BtnEdOrderList dialog(nullptr, 0, &bend, t.get(), nullptr);
            openProperties(dialog);
            EXPECT_EQ(std::vector<bool>{true}, dialog.pagesEditable);
        }
        SetUiMessageHandler(previousBox);
        // Neither run may raise a message box: missing rights open the pages read-only without a
        // word.
        EXPECT_EQ(0u, g_btnEdBoxes.size());
        EXPECT_NE(saved, BtnEdRead(itemPath)) << "editable pages save the item back";
    }
    delete app;
}

TEST_F(ServiceButtonEditorsTest, ButtonEditorLockCommandEditsTheItemsLockOnlyWithTheRight)
{
    // A lock without an owner adds nothing to the menu text. With an owner, the owner's name and
    // the version follow, as in "v4" below.
    EXPECT_EQ(u"#8623...", Text(GenericOrderList::LockCommandText(DbLocker())));
    DbLocker described(2);
    described.Change(4, DbLocker::KeepValue, VokText());
    EXPECT_EQ(u"#8623... " + Text(ContentOwnerName(2)) + u" v4",
              Text(GenericOrderList::LockCommandText(described)));

    // The item file is read back below.
    RegisterItemClasses();
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        std::unique_ptr<SystemDef> t = MakeTemplate();
        ScriptCmds& bend = *t->tabs.At(0)->buttons.At(0);
        const VokText itemPath = bend.items.At(0)->path;
        {
            ItemStruct item;
            // The arguments are version, owner and comment, so the file starts at version 4 with
            // owner 2.
            item.locker.Change(4, 2, VokText(u"made"));
            ASSERT_TRUE(item.SaveFile(itemPath.CStr(), 0));
        }
        const std::string saved = BtnEdRead(itemPath);
        // The lock command on the first row; the step runs in the lock editor.
        auto runLock = [&](const std::function<void(HWND)>& inEditor) {
            BtnEdOrderList dialog(nullptr, 0, &bend, t.get(), nullptr);
            ModalSteps steps({[&] {
                dialog.ItemList()->SelectOnly(0, false);
                {
                    // The lock editor is created inside the command, so its window has to be found
                    // by a control that it contains.
                    ModalSteps inner({[&] { inEditor(ModalSteps::FindDialogWithItem(DbLockEditor::IdOwner)); }});
                    dialog.RunItemCommand(GenericOrderList::CommandLock);
                    EXPECT_FALSE(inner.Rescued());
                }
                ModalSteps::Click(dialog.Handle(), IDCANCEL);
            }});
            dialog.Run(true);
        };
        bool versionEnabled = true;
        {
            VokTestRights none(0, GenericOrderList::RightEditItems);
            runLock([&](HWND h) {
                versionEnabled = IsWindowEnabled(GetDlgItem(h, DbLockEditor::IdVersion)) != 0;
                // Text can be set by message even in a disabled field, so the editor is closed
                // with OK and a changed comment. That the file stays the same is then due to the
                // missing right.
                SetDlgItemTextW(h, DbLockEditor::IdComment, reinterpret_cast<LPCWSTR>(u"ignored"));
                ModalSteps::Click(h, IDOK);
            });
        }
        EXPECT_FALSE(versionEnabled) << "without the right the lock opens read-only";
        EXPECT_EQ(saved, BtnEdRead(itemPath)) << "and nothing is saved";
        {
            VokTestRights granted(GenericOrderList::RightEditItems,
                                  GenericOrderList::RightEditItems);
            runLock([&](HWND h) {
                versionEnabled = IsWindowEnabled(GetDlgItem(h, DbLockEditor::IdVersion)) != 0;
                SetDlgItemTextW(h, DbLockEditor::IdVersion, reinterpret_cast<LPCWSTR>(u"6"));
                SetDlgItemTextW(h, DbLockEditor::IdComment, reinterpret_cast<LPCWSTR>(u"reissued"));
                ModalSteps::Click(h, IDOK);
            });
        }
        EXPECT_TRUE(versionEnabled);
        // Reads the file from disk into a new item, so the checks see what was saved and not what
        // the dialog held.
        ItemStruct back;
        ASSERT_TRUE(back.LoadFile(itemPath.CStr(), 0xFFFFFFFFu, 0, false, nullptr));
        EXPECT_EQ(2, back.locker.GetOwner());
        EXPECT_EQ(6, back.locker.GetVersion());
        ASSERT_EQ(2, back.locker.HistoryCount());
        // The first history entry pairs the version that was replaced, 4, with the comment given
        // for the change to 6. The owner was not touched and stays 2.
        EXPECT_EQ(4, back.locker.History()->version);
        EXPECT_EQ(u"reissued", Text(back.locker.History()->info));
    }
    delete app;
}

TEST_F(ServiceButtonEditorsTest, ButtonEditorRowTextsShowOwnAndGroupBounds)
{
    SystemDef t(0, u"T", u"G", false);
    ProductGroupSpec* above = t.AddGroup(u"Above 50");
    above->sizeAbove = 50;
    above->sizeUpTo = 0;
    ProductGroupSpec* plain = t.AddGroup(u"Plain");
    struct Case { double ownAbove; double ownUpTo; int32_t group; std::u16string col2, col3; };
    // -1 means the item sets no bound of its own. Then the group's bound is shown in brackets, and
    // with neither the text is "#38". With both, the item's comes first: 10 and the group's 50
    // give " 10.0  (50.0) ". A lower bound of 1000001 counts as not set, and a group's upper bound
    // of 0 shows as "(#38)".
    const Case cases[] = {
        {-1, -1, above->groupId, u" (50.0) ", u" (#38) "},
        {1000001, 200, plain->groupId, u" #38 ", u" 200.0 "},
        {10, -1, above->groupId, u" 10.0  (50.0) ", u" #38  (#38) "},
        {-1, -1, plain->groupId, u"#38", u"#38"},
    };
    for (const Case& c : cases) {
        CacheItem item;
        item.sizeAbove = c.ownAbove;
        item.sizeUpTo = c.ownUpTo;
        item.productGroupId = c.group;
        VokText texts[5];
        GenericOrderList::ItemRowTexts(item, &t, texts);
        EXPECT_EQ(c.col2, Text(texts[2]));
        EXPECT_EQ(c.col3, Text(texts[3]));
        // Building the row texts also changes the item: the oversized bound is replaced by -1, so
        // a caller cannot treat the call as read-only.
        if (c.ownAbove == 1000001)
            EXPECT_EQ(-1, item.sizeAbove) << "stored back as not set";
    }
}

TEST_F(ServiceButtonEditorsTest, ButtonListGridEditsTheFullPathOfTheItemInItsColumn)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        std::unique_ptr<SystemDef> t = MakeTemplate();
        const VokText moved = folders.Touch(u"ITEMS/bends/b3.itm");
        int rows = 0;
        std::u16string shownMissing, edited;
        bool noEditorWithoutItem = false;
        ButtonListDlg dialog(nullptr, t.get(), nullptr, 0);
        ModalSteps steps({[&] {
            BtnDataView* grid = dialog.Grid();
            rows = grid->GetItemCount();
            shownMissing = Text(grid->GetItemText(0, 12));
            // Row 2 is the duct, whose single item leaves column 12 without anything to edit. Row
            // 0 has a second item.
            noEditorWithoutItem = !grid->EditCell(2, 12);
            ASSERT_TRUE(grid->EditCell(0, 12));
            WCHAR text[512] = {};
            // The cell shows a short marked path, but its editor must open with the full one.
            // Otherwise confirming without a change would store the "*" and the relative path.
            GetWindowTextW(grid->EditorWindow(), text, 511);
            edited = reinterpret_cast<const char16_t*>(text);
            SetWindowTextW(grid->EditorWindow(), reinterpret_cast<LPCWSTR>(moved.CStr()));
            // OK is pressed while the cell editor is still open, so the dialog has to commit the
            // pending text before it closes. The change then reaches the template itself.
            ModalSteps::Click(dialog.Handle(), IDOK);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(3, rows);
        EXPECT_EQ(u"*./bends/gone.itm", shownMissing);
        EXPECT_TRUE(noEditorWithoutItem);
        EXPECT_EQ(Text(folders.Path(u"ITEMS/bends/gone.itm")), edited) << "the full path, unmarked";
        EXPECT_TRUE(dialog.IsChanged());
        EXPECT_EQ(Text(moved), Text(t->tabs.At(0)->buttons.At(0)->items.At(1)->path));
    }
    delete app;
}
