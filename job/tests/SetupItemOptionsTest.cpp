/*
 * Drives the item options page through real windows and checks what reaches the ItemStruct. The
 * fixture swaps in its own database, message handler and page source, and puts the old ones back
 * afterwards. RunPage shows the page alone, where OK writes straight to the item; RunDialog shows
 * the whole item dialog, where the changes wait for ApplyToItems. The steps are callbacks run
 * while the dialog is modal, and tick clicks are posted, so the effect of a click can be seen in
 * the next step at the earliest.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/TickTreeView.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemEntryPageSource.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "job/itemprops/SetupItemOptions.h"
#include "patterns/tests/ProbePattern.h"
#include "persist/StoreArchive.h"
#include "testing/VokTestPicture.h"

namespace {

// Writes the item to memory through the store archive, so comparing two results covers whatever
// the stream holds. The size is passed along because the bytes may contain zeros.
std::string OptionsItemBytes(ItemStruct& item)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&item, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// Answers message boxes at once, so that none can block a test. The low four bits of the flags are
// the button set: yes/no questions get No, the rest get OK.
int32_t OptionsQuietBox(const UiMessageRequest& request)
{
    // Keep the parts when asked whether to redevelop.
    if ((request.flags & 0xF) == MB_YESNO || (request.flags & 0xF) == MB_YESNOCANCEL)
        return IDNO;
    return IDOK;
}

// The item property dialog with the options page alone beside its own pages.
class OptionsOnlySource : public ItemPropertyPageSource
{
public:
    PropertyPage* MakeOptionsPage(ItemPropertyPages& dialog, const VokText& path) override
    {
        return ItemEntryPageSource::Instance()->MakeOptionsPage(dialog, path);
    }
};

// The point of a row's tick box in the tree's client area.
bool TickBoxPoint(TickTreeView* tree, TreeViewItem* row, POINT& point)
{
    if (!tree || !row)
        return false;
    tree->EnsureVisible(row, false);
    const RECT rect = tree->GetItemRect(row, true);
    for (int x = 0; x < rect.left; ++x) {
        const POINT p = {x, (rect.top + rect.bottom) / 2};
        if (tree->HitTestFlags(row, p) & TVHT_ONITEMSTATEICON) {
            point = p;
            return true;
        }
    }
    return false;
}

// A user's click on the row's tick box.
void ClickTick(TickTreeView* tree, TreeViewItem* row)
{
    POINT p = {};
    ASSERT_TRUE(TickBoxPoint(tree, row, p)) << "no tick box";
    // The point is fixed now but the click is handled later. A second row clicked in the same step
    // might scroll the tree and make the first point miss, so a step should hold one click.
    PostMessageW(tree->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageW(tree->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

// One entry per row, in display order: its text and '+' ticked, '-' not.
std::vector<std::u16string> RowsOf(SetupItemOptions* page)
{
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < page->RowCount(); ++i) {
        TreeViewItem* row = page->RowAt(i);
        std::u16string text = row->Text().CStr();
        text += row->GetTickState(true) == 1 ? u" +" : u" -";
        out.push_back(text);
    }
    return out;
}

// Builds the expected entry from the same text source as the page, so no caption is spelled out in
// the tests. Row(8948, true) is that text followed by " +".
std::u16string Row(int32_t text, bool ticked)
{
    return std::u16string(UiText(text)) + (ticked ? u" +" : u" -");
}

// Holds one item for the pages to edit, and swaps the program-wide database, message handler and
// page source for its own.
class SetupItemOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        RegisterProbe();
        previousBox = SetUiMessageHandler(&OptionsQuietBox);
        previousDatabase = VokDatabase::GetCurrentOverride();
        VokDatabase::RegisterStoredClasses();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        previousSource = ItemPropertyPages::GetPageSource();
        ItemPropertyPages::SetPageSource(&source);
        item.description = u"Duct";
    }
    void TearDown() override
    {
        // Undone in reverse order. The source and the database are members of the fixture, so the
        // program must stop pointing at them before they are destroyed.
        ItemPropertyPages::SetPageSource(previousSource);
        VokDatabase::SetCurrent(previousDatabase);
        SetUiMessageHandler(previousBox);
        delete app;
    }
    ProbeStraight* GivePattern(int32_t number)
    {
        ProbeStraight* probe = new ProbeStraight(number);
        // The pattern is tied to the item before the item points to it. Its number decides which
        // defaults the options page shows.
        probe->SetItem(&item);
        item.pattern = probe;
        return probe;
    }
    // Appends an end. Its place counts into the caption on the page, so the second end shows as C2
    // even if the first has no row. Connector 0, or a size of 0 by 0, gives no row.
    ConnDef* AddEnd(int32_t connector, const char16_t* name, double width, double depth)
    {
        ConnDef* end = new ConnDef(connector, name, 1, 1);
        end->width = width;
        end->depth = depth;
        item.connectors.InsertAt(end, -1);
        return end;
    }
    // The page alone in a property dialog: the steps, then OK (or Cancel).
    bool RunPage(SetupItemOptions*& page, const VokText& path,
                 std::vector<std::function<void()>> steps, bool ok = true)
    {
        StandardPropertyDialog dialog(nullptr, u"Item", 0, true, true, nullptr);
        // Set before the dialog runs, because the steps of the callers use the page through this
        // reference.
        page = new SetupItemOptions(&dialog, &item, path);
        dialog.AddPage(page, 0);
        steps.push_back([&, ok] { ModalSteps::Click(dialog.Handle(), ok ? IDOK : IDCANCEL); });
        // Reached only if the click before it did not close the dialog, as when OK is refused.
        steps.push_back([&] { ModalSteps::Click(dialog.Handle(), IDCANCEL); });
        ModalSteps walk(steps);
        dialog.Run(true);
        EXPECT_FALSE(walk.Rescued());
        // One page step makes three steps in all: 2 done means OK closed the dialog, 3 means it
        // was refused and the last Cancel had to close it.
        return walk.Done() == steps.size() - 1;
    }
    // The property dialog on the item, turned to its options page: the
    // page's steps, then OK or Cancel.
    void RunDialog(ItemPropertyPages& dialog, bool ok,
                   std::vector<std::function<void(SetupItemOptions*)>> pageSteps)
    {
        // Stays null until the first step has turned to the options page. The cast also leaves it
        // null if the page is of another type, and the page steps then fail.
        SetupItemOptions* page = nullptr;
        std::vector<std::function<void()>> steps;
        steps.push_back([&] {
            // The options page, as a click on its tab turns to it.
            for (int32_t i = 0; i < dialog.GetPageCount(); ++i)
                if (dialog.GetPage(i) == dialog.OptionsPage())
                    dialog.SelectPage(i, true);
            page = dynamic_cast<SetupItemOptions*>(dialog.OptionsPage());
        });
        for (auto& step : pageSteps)
            steps.push_back([&, step] {
                ASSERT_NE(nullptr, page);
                step(page);
            });
        steps.push_back([&] { ModalSteps::Click(dialog.Handle(), ok ? IDOK : IDCANCEL); });
        ModalSteps walk(steps);
        dialog.Run(true);
        EXPECT_FALSE(walk.Rescued());
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokDatabase* previousDatabase = nullptr;
    ItemPropertyPageSource* previousSource = nullptr;
    VokDatabase database;
    OptionsOnlySource source;
    ItemStruct item;
};

} // namespace

TEST_F(SetupItemOptionsTest, TickingAConnectorAndAnOptionThenOkChangesTheItem)
{
    GivePattern(866);
    AddEnd(0, nullptr, 500, 300);
    AddEnd(4, u"Out", 500, 300);
    item.fixCentreLine = 0;
    ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
    std::vector<std::u16string> rows;
    RunDialog(
        dialog, true,
        {[&](SetupItemOptions* page) {
            rows = RowsOf(page);
            // The first option bit's row and the one connector's row.
            ClickTick(page->Tree(), page->RowAt(3));
        },
        [&](SetupItemOptions* page) {
            ClickTick(page->Tree(), page->RowAt(6));
        },
        [&](SetupItemOptions* page) {
            RedrawWindow(dialog.Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            VokTestWritePicture(dialog.Handle(), "item-options-page.png");
            EXPECT_EQ(1, page->RowAt(3)->GetTickState(true));
            EXPECT_EQ(1, page->RowAt(6)->GetTickState(true));
        }});
    // The end without a connector has no row; the other is "Out C2".
    EXPECT_EQ((std::vector<std::u16string>{Row(4273, false), Row(1395, false), Row(4968, false),
                                           Row(4281, false), Row(5774, false), Row(8948, false),
                                           u"Out C2 -"}),
              rows);
    // OK of the dialog leaves the item as it was. ApplyToItems carries the ticks over: bit 0 of
    // optionBits goes from 0 to 1, and of the two ends only the second joins the main body.
    ASSERT_TRUE(dialog.AllPagesAccepted());
    EXPECT_EQ(0, item.optionBits & 1);
    EXPECT_EQ(1, dialog.ApplyToItems(nullptr));
    EXPECT_EQ(1, item.optionBits & 1);
    EXPECT_EQ(0, item.connectors.Items()[0]->partOfMainBody);
    EXPECT_EQ(1, item.connectors.Items()[1]->partOfMainBody);
}

TEST_F(SetupItemOptionsTest, CancelLeavesTheItemsStreamAsItWas)
{
    GivePattern(58);
    AddEnd(4, nullptr, 500, 300);
    AddEnd(4, nullptr, 500, 300);
    item.categoryFlags = 0x20;
    // Taken before the dialog is made, so a change caused merely by opening it would show as well.
    const std::string before = OptionsItemBytes(item);
    ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
    RunDialog(dialog, false,
              {[&](SetupItemOptions* page) { ClickTick(page->Tree(), page->RowAt(0)); },
               [&](SetupItemOptions* page) {
                   ClickTick(page->Tree(), page->RowAt(5));
                   // Column 1 of row 0 holds the minimum stretch; where the cell exists, the typed
                   // 75 has to be lost along with the two ticks.
                   if (BoundCell* cell = dynamic_cast<BoundCell*>(page->Grid()->GetCell(1, 0)))
                       if (cell->Control())
                           SetWindowTextW(cell->Control(), u"75");
               }});
    EXPECT_FALSE(dialog.AllPagesAccepted());
    EXPECT_EQ(before, OptionsItemBytes(item));
}

TEST_F(SetupItemOptionsTest, UnsetPatternOptionsShowThePatternsDefaults)
{
    // Pattern 7 sits on a duct; pattern 58 is drawn on its centre line.
    struct Case
    {
        int32_t number;
        int32_t fixRelative, fixCentreLine;
        bool relativeShown, centreLineShown;
    };
    // Here -1 means not set, so the pattern decides: 7 ticks the first option, 58 the second, 866
    // neither. A stored 0 or 1 wins, as in {58, 0, 0} with nothing ticked and {866, 1, 1} with
    // both.
    const Case cases[] = {
        {866, -1, -1, false, false}, {7, -1, -1, true, false}, {58, -1, -1, false, true},
        {58, 0, 0, false, false},    {866, 1, 1, true, true},
    };
    for (const Case& c : cases) {
        // A new item for each case, so nothing stored by the OK of the case before remains.
        ItemStruct one;
        ProbeStraight* probe = new ProbeStraight(c.number);
        probe->SetItem(&one);
        one.pattern = probe;
        one.fixRelative = c.fixRelative;
        one.fixCentreLine = c.fixCentreLine;
        item = one;
        SetupItemOptions* page = nullptr;
        bool relative = false, centreLine = false;
        RunPage(page, VokText(), {[&] {
            relative = page->RowAt(2)->GetTickState(true) == 1;
            centreLine = page->RowAt(4)->GetTickState(true) == 1;
        }});
        EXPECT_EQ(c.relativeShown, relative) << c.number;
        EXPECT_EQ(c.centreLineShown, centreLine) << c.number;
        // OK writes what was shown, so -1 does not survive: pattern 7 turns fixRelative from -1
        // into 1 and fixCentreLine from -1 into 0.
        EXPECT_EQ(c.relativeShown ? 1 : 0, item.fixRelative) << c.number;
        EXPECT_EQ(c.centreLineShown ? 1 : 0, item.fixCentreLine) << c.number;
    }
}

TEST_F(SetupItemOptionsTest, ASubAssemblyShowsItsThreeOptionsAndNoConnectors)
{
    item.MakeSubAssembly(true);
    // On an ordinary item this end would have a row of its own; here the connector count must be
    // 0.
    AddEnd(4, nullptr, 500, 300);
    SetupItemOptions* page = nullptr;
    std::vector<std::u16string> rows;
    const bool closed = RunPage(page, VokText(u"C:/items/a.itm"),
                                {[&] { rows = RowsOf(page); },
                                 // One click a step: showing a row may scroll the tree.
                                 [&] { ClickTick(page->Tree(), page->RowAt(5)); },
                                 [&] { ClickTick(page->Tree(), page->RowAt(6)); },
                                 [&] { ClickTick(page->Tree(), page->RowAt(7)); }});
    EXPECT_TRUE(closed);
    ASSERT_EQ(8u, rows.size());
    EXPECT_EQ(Row(7950, false), rows[5]);
    EXPECT_EQ(Row(9335, false), rows[6]);
    EXPECT_EQ(Row(9511, false), rows[7]);
    EXPECT_EQ(0, page->ConnectorRowCount());
    EXPECT_EQ(1, item.cost.costByMembers);
    EXPECT_EQ(1, item.cost.spareInt);
    EXPECT_EQ(1, item.subItemsFixed);
}

TEST_F(SetupItemOptionsTest, TheConnectorsRowTicksEveryConnectorBelowIt)
{
    GivePattern(866);
    AddEnd(4, nullptr, 500, 300)->partOfMainBody = 1;
    AddEnd(4, nullptr, 0, 0);  // no size: no row
    // One measure is enough: with width 200 and depth 0 this third end still gets a row.
    AddEnd(5, u"Tap", 200, 0);
    SetupItemOptions* page = nullptr;
    std::vector<std::u16string> rows;
    RunPage(page, VokText(), {[&] {
        rows = RowsOf(page);
        // Row 5 stands above the connectors. Its tick adds C3 and leaves C1 ticked, while the end
        // without a row keeps its 0.
        ClickTick(page->Tree(), page->RowAt(5));
    }});
    EXPECT_EQ((std::vector<std::u16string>{Row(8948, false), u"C1 +", u"Tap C3 -"}),
              std::vector<std::u16string>(rows.begin() + 5, rows.end()));
    EXPECT_EQ(1, item.connectors.Items()[0]->partOfMainBody);
    EXPECT_EQ(0, item.connectors.Items()[1]->partOfMainBody);
    EXPECT_EQ(1, item.connectors.Items()[2]->partOfMainBody);

    // With every connector ticked the row above them starts ticked.
    RunPage(page, VokText(), {[&] { rows = RowsOf(page); }});
    // The second end, which has no row, is still 0, so only ends with a row decide this tick.
    EXPECT_EQ(Row(8948, true), rows[5]);
}

TEST_F(SetupItemOptionsTest, ACatalogueItemKeepsItsBoughtOutSetting)
{
    GivePattern(866);
    item.catalogue = 1;
    SetupItemOptions* page = nullptr;
    RunPage(page, VokText(u"C:/items/a.itm"), {[&] { ClickTick(page->Tree(), page->RowAt(0)); },
                                               [&] { ClickTick(page->Tree(), page->RowAt(1)); }});
    EXPECT_EQ(0, item.boughtOut);
    EXPECT_EQ(0, item.catalogue);
}

TEST_F(SetupItemOptionsTest, TheGridEditsThePatternValuesOfAPatternItemOnly)
{
    GivePattern(866);
    item.minStretch = 10;
    SetupItemOptions* page = nullptr;
    std::u16string unsetText;
    RunPage(page, VokText(), {[&] {
        ASSERT_EQ(2, page->Grid()->RowCount());
        BoundCell* minimum = dynamic_cast<BoundCell*>(page->Grid()->GetCell(1, 0));
        BoundCell* maximum = dynamic_cast<BoundCell*>(page->Grid()->GetCell(1, 1));
        ASSERT_TRUE(minimum && minimum->Control());
        ASSERT_TRUE(maximum && maximum->Control());
        // Read before 900 is typed over it, while the item still has no maximum of its own.
        unsetText = maximum->DisplayText().CStr();
        SetWindowTextW(minimum->Control(), u"25");
        SetWindowTextW(maximum->Control(), u"900");
    }});
    // An unset maximum reads as its choice.
    EXPECT_EQ(std::u16string(UiText(38)), unsetText);
    EXPECT_DOUBLE_EQ(25, item.minStretch);
    EXPECT_DOUBLE_EQ(900, item.maxStretch);

    // A refused value keeps the page open and stores nothing.
    bool closed = RunPage(page, VokText(), {[&] {
        BoundCell* minimum = dynamic_cast<BoundCell*>(page->Grid()->GetCell(1, 0));
        ASSERT_TRUE(minimum && minimum->Control());
        // The tick of row 3 goes along to show that one bad value holds back the whole page: the
        // 25 of the first run stays and bit 0 is not set.
        SetWindowTextW(minimum->Control(), u"-5");
        ClickTick(page->Tree(), page->RowAt(3));
    }});
    EXPECT_FALSE(closed);
    EXPECT_DOUBLE_EQ(25, item.minStretch);
    EXPECT_EQ(0, item.optionBits & 1);

    struct Case
    {
        bool pattern;
        int32_t category;
        int32_t rows;
    };
    // A pattern alone is not enough for the grid: category 0x10 leaves it without rows though the
    // item has one, 0x2 keeps both rows, and an item without a pattern has none.
    for (const Case& c : {Case{true, 0x10, 0}, Case{false, 0, 0}, Case{true, 0x2, 2}}) {
        ItemStruct one;
        if (c.pattern) {
            ProbeStraight* probe = new ProbeStraight(866);
            probe->SetItem(&one);
            one.pattern = probe;
        }
        one.categoryFlags = c.category;
        item = one;
        // Starts at -1 because 0 is the expected answer in two of the cases.
        int32_t rows = -1;
        RunPage(page, VokText(), {[&] { rows = page->Grid()->RowCount(); }});
        EXPECT_EQ(c.rows, rows) << c.pattern << " " << c.category;
    }
}
