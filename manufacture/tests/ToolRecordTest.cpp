/*
 * Exercises a tool record from its item lists down to the cells of its pages. Items are declared
 * on the tool, while their values live either in the global item or in the current page, so most
 * lookups need SelectPage first. The tests cover the lookup order, the rows of condition tables by
 * limit or by choice, the choice of a page by material and thickness, and copying and streaming.
 * Most of them start from the same small tool built by Tool().
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>
#include <vector>

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/machines/ToolPage.h"
#include "persist/StoreArchive.h"

namespace {

std::u16string S(const VokText& text)
{
    return std::u16string(text.CStr());
}

// A plasma tool: global TI04, page items TI10 and TI11, condition CC1 with
// TI20 and TI21 and condition CC2 with TI21; one page of galvanised 1.0.
std::unique_ptr<ToolInfo> Tool()
{
    std::unique_ptr<ToolInfo> tool(new ToolInfo(u"Plasma"));
    tool->code = u"CT1";
    // An index of -1 appends, here and in the other InsertAt calls.
    tool->globalItems.InsertAt(new ToolGlobal(u"TI04", u"Width", 1.5, 4), -1);
    tool->pageItems.InsertAt(new ToolDetail(u"TI10", u"Feed", 1), -1);
    tool->pageItems.InsertAt(new ToolDetail(u"TI11", u"Gas", 5), -1);
    ToolCondition* first = new ToolCondition(u"CC1", u"Hole size");
    first->items.InsertAt(new ToolDetail(u"TI20", u"Pierce", 1), -1);
    first->items.InsertAt(new ToolDetail(u"TI21", u"Current", 1), -1);
    tool->conditions.InsertAt(first, -1);
    // TI21 is in both conditions on purpose: the bare code is then ambiguous, and the tests can
    // show which condition wins and how a key such as CC2TI21 picks the other.
    ToolCondition* second = new ToolCondition(u"CC2", u"Quality");
    second->items.InsertAt(new ToolDetail(u"TI21", u"Current", 1), -1);
    tool->conditions.InsertAt(second, -1);
    return tool;
}

// The message handler is a plain function without a context argument, so what it catches has to go
// into a global. A test clears it before use.
std::vector<std::u16string> g_boxes;
// Stands in for the message box: it records the text, with null stored as empty, and answers 1 at
// once so that no test waits for a user.
int32_t CatchBox(const UiMessageRequest& request)
{
    g_boxes.push_back(request.text ? request.text : u"");
    return 1;
}

} // namespace

TEST(ToolRecordTest, ANewPageHoldsNewCellsForEveryItemAndCondition)
{
    InstalledDatabase db;
    std::unique_ptr<ToolInfo> tool = Tool();
    // The last argument lets SelectPage make the page when none matches. The new page gets its
    // cells from the tool's lists at that moment: two for TI10 and TI11, and one table per
    // condition.
    ToolPage* page = tool->SelectPage(u"Galv", u"Steel", 1.0, true);
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(1, tool->pages.Count());
    ASSERT_EQ(1, page->itemColumns.Count());
    EXPECT_EQ(2, page->ItemColumn()->values.Count());
    EXPECT_EQ(u"#162", S(page->ItemColumn()->TextAt(1)));
    ASSERT_EQ(2, page->conditionTables.Count());
    ToolConditionBody* table = page->Table(0);
    ASSERT_EQ(1, table->limits.Count());
    // A fresh table has a single row that covers the whole range, so a lookup finds a cell before
    // any limit has been entered.
    EXPECT_EQ(ToolConditionBody::NoLimit, table->limits.At(0));
    ASSERT_EQ(1, table->RowCount());
    EXPECT_EQ(2, table->Row(0)->values.Count());
    EXPECT_EQ(1, page->Table(1)->Row(0)->values.Count());
}

TEST(ToolRecordTest, LookupsTryGlobalThenPageThenConditionItems)
{
    InstalledDatabase db;
    std::unique_ptr<ToolInfo> tool = Tool();
    // The same code now exists as a global and as a page item, which shows that the global one is
    // tried first.
    tool->pageItems.InsertAt(new ToolDetail(u"TI04", u"Shadowed", 1), -1);
    double value = -1;
    EXPECT_EQ(0, tool->GetItemValue(u"TI10", value, 0));      // no page yet
    EXPECT_EQ(1, tool->GetItemValue(u"ti04", value, 0));      // globals ignore case
    EXPECT_EQ(1.5, value);

    ASSERT_NE(nullptr, tool->SelectPage(u"Galv", u"Steel", 1.0, true));
    EXPECT_EQ(1, tool->SetItemValue(u"ti10", 7, 0));
    EXPECT_EQ(1, tool->SetItemValue(u"TI04", 2, 0));          // the global item takes it
    EXPECT_EQ(1, tool->GetItemValue(u"TI10", value, 0));
    EXPECT_EQ(7, value);
    EXPECT_EQ(2.0, tool->globalItems.At(0)->value);
    // The page item list is longer than the page's column: found, nothing written.
    EXPECT_EQ(1, tool->SetItemValue(u"TI04", 3, 0));
    EXPECT_EQ(1, tool->GetPlainValue(u"TI04", value));
    EXPECT_EQ(3, value);

    // Condition rows by limit: 3, 5 and no limit.
    ToolConditionBody* table = tool->currentPage->Table(0);
    // The result is the row's index. The limits become 3 and NoLimit, then 3, 5 and NoLimit;
    // adding 5 again answers the existing index 1 and leaves three rows. The second argument is
    // the number of cells in a row, two for CC1.
    EXPECT_EQ(0, table->AddLimit(3, 2));
    EXPECT_EQ(1, table->AddLimit(5, 2));
    EXPECT_EQ(1, table->AddLimit(5, 2));
    EXPECT_EQ(3, table->limits.Count());
    struct Case
    {
        const char16_t* key;
        double select;
        int32_t row;        // -1: not found
    } cases[] = {
        {u"TI20", 2, 0}, {u"TI20", 3, 0}, {u"TI20", 3.5, 1}, {u"TI20", 1e12, -1},
        {u"CC1TI21", 5, 1}, {u"CC2TI20", 1, -1}, {u"cc1TI20", 1, -1}, {u"TI99", 1, -1},
    };
    // TI20 now reads 100, 101 and 102 down the rows while TI21 stays 0, so a value found below
    // tells both its row and its item.
    for (int32_t r = 0; r < 3; ++r)
        tool->SetCellValue(0, 0, r, 100 + r);
    // A row serves values up to and including its limit: 3 takes row 0 and 3.5 takes row 1. Even
    // NoLimit is a number, 2147483647, so 1e12 is beyond the last row. The condition part of a key
    // is compared exactly, hence the miss for cc1TI20. A miss leaves the caller's value at -1.
    for (const Case& c : cases) {
        const std::u16string key(c.key);
        SCOPED_TRACE(std::string(key.begin(), key.end()) + " at " + std::to_string(c.select));
        double found = -1;
        EXPECT_EQ(c.row >= 0 ? 1 : 0, tool->GetItemValue(c.key, found, c.select));
        EXPECT_EQ(c.row >= 0 ? (key == u"CC1TI21" ? 0.0 : 100.0 + c.row) : -1.0, found);
    }
    // The bare item code takes the first condition holding it; the key names one.
    int32_t condition = -1, item = -1;
    EXPECT_EQ(1, tool->FindConditionItem(u"TI21", condition, item));
    EXPECT_EQ(0, condition);
    EXPECT_EQ(1, tool->FindConditionItem(u"CC2TI21", condition, item));
    EXPECT_EQ(1, condition);
    EXPECT_EQ(0, item);

    // Truncation toward zero; a miss keeps the default.
    tool->SetCellValue(0, 0, 0, -2.9);
    // The select value 1 falls in the row for 3 and 4 in the row for 5, so the two calls below
    // read -2.9 and 2.9.
    tool->SetCellValue(0, 0, 1, 2.9);
    int32_t n = 42;
    EXPECT_EQ(1, tool->GetItemInt(u"TI20", n, 1));
    EXPECT_EQ(-2, n);
    EXPECT_EQ(1, tool->GetItemInt(u"TI20", n, 4));
    EXPECT_EQ(2, n);
    n = 42;
    EXPECT_EQ(0, tool->GetItemInt(u"TI77", n, 4));
    EXPECT_EQ(42, n);

    EXPECT_EQ(u"3.000,5.000,2147483647.000", S(tool->GetItemValueList(u"TI20")));
    DynArray<double> limits;
    EXPECT_EQ(2, tool->GetConditionLimits(u"cc1", limits));

    // A condition without a table on the page stops the search there.
    delete tool->currentPage->conditionTables.At(0);
    tool->currentPage->conditionTables.At(0) = nullptr;
    EXPECT_EQ(0, tool->FindConditionItem(u"TI21", condition, item));
}

TEST(ToolRecordTest, ChoiceTablesKeepNaturalOrderAndRefuseToLoseTheirLastRow)
{
    InstalledDatabase db;
    ToolConditionBody table;
    table.AddLimit(ToolConditionBody::NoLimit, 1);
    table.Row(0)->values.At(0) = 9;
    // The limit 3 splits the single range in two, and the new row in front starts with the 9 of
    // the row it was split from.
    EXPECT_EQ(0, table.AddLimit(3, 1));
    EXPECT_EQ(9, table.Row(0)->ValueAt(0));     // the split range keeps its values
    EXPECT_EQ(1, table.RemoveLimit(0));
    g_boxes.clear();
    // The handler and the quiet flag are global. Both are restored before the ASSERT below,
    // because a failing ASSERT leaves the test at once and would skip the restoring.
    UiMessageHandler previous = SetUiMessageHandler(&CatchBox);
    bool wasQuiet = IsUiQuiet();
    SetUiQuiet(false);
    EXPECT_EQ(0, table.RemoveLimit(0));
    SetUiQuiet(wasQuiet);
    SetUiMessageHandler(previous);
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(u"#2424", g_boxes[0]);

    // The first choice replaces the limit rows by one row with their values.
    EXPECT_EQ(0, table.AddChoice(u"9", 1));
    EXPECT_EQ(1, table.byChoice);
    EXPECT_EQ(0, table.limits.Count());
    ASSERT_EQ(1, table.RowCount());
    EXPECT_EQ(9, table.Row(0)->ValueAt(0));
    // Once the table goes by choice it takes no limits, and -1 reports the refusal.
    EXPECT_EQ(-1, table.AddLimit(4, 1));
    EXPECT_EQ(0, table.AddChoice(u"2", 1));
    // Digits are compared as numbers, so 10 goes after 2 and 9, where plain text order would put
    // it first. A repeated choice answers its existing index and adds no row.
    EXPECT_EQ(2, table.AddChoice(u"10", 1));
    EXPECT_EQ(2, table.AddChoice(u"10", 1));
    EXPECT_EQ(3, table.AddChoice(u"b", 1));
    std::u16string order;
    for (int32_t i = 0; i < table.choices.Count(); ++i)
        order += S(*table.choices.At(i)) + u" ";
    EXPECT_EQ(u"2 9 10 b ", order);
    EXPECT_EQ(table.choices.Count(), table.RowCount());

    ToolConditionBody letters;
    letters.AddChoice(u"A", 1);
    EXPECT_EQ(-1, letters.RemoveChoice(0));
    letters.AddChoice(u"D", 1);
    // Letter case does not count in the order: b goes between A and D, although its character code
    // is above both.
    EXPECT_EQ(1, letters.AddChoice(u"b", 1));
    EXPECT_EQ(2, letters.RemoveChoice(0));
}

TEST(ToolRecordTest, PagesAreChosenByMaterialAndNearestThickness)
{
    InstalledDatabase db;
    MaterialDef* steel = new MaterialDef();
    steel->name = u"Steel";
    steel->group = u"Galv";
    // The order of the gauges matters: SelectMaterial(0, 1, false) below means this material and
    // its second gauge, 1.2.
    steel->AddGauge(new GaugeDef(0.8, 22));
    steel->AddGauge(new GaugeDef(1.2, 18));
    db.Database().materials.AddMaterial(steel);

    std::unique_ptr<ToolInfo> tool = Tool();
    // The constructor enters the page in the tool's list, as the count of 3 shows, so the pages
    // are not deleted here.
    ToolPage* anyGroup = new ToolPage(tool.get(), u"", u"Steel", 0.8);
    ToolPage* twin = new ToolPage(tool.get(), u"Galv", u"Steel", 0.8);
    ToolPage* thick = new ToolPage(tool.get(), u"Galv", u"Steel", 1.2);
    EXPECT_EQ(3, tool->pages.Count());
    // An empty group on a page matches any group asked for, and 0.8003 is close enough to 0.8.
    EXPECT_EQ(anyGroup, tool->SelectPage(u"Other", u"Steel", 0.8003, false));
    EXPECT_EQ(thick, tool->SelectPage(u"Galv", u"Steel", 1.2, false));
    EXPECT_EQ(nullptr, tool->SelectPage(u"Galv", u"steel", 1.2, false));   // names are exact
    double distance = 0;
    // The two 0.8 pages are both 0.1 away and the 1.2 page 0.3. On a tie the earlier page wins,
    // even though the later one names the group exactly.
    EXPECT_EQ(anyGroup, tool->FindPage(u"Galv", u"Steel", 0.9, distance, false));
    EXPECT_NEAR(0.1, distance, 1e-12);
    (void)twin;

    // Material and gauge from the database; an unknown one keeps the page.
    ASSERT_EQ(thick, tool->SelectMaterial(0, 1, false));
    EXPECT_EQ(nullptr, tool->SelectMaterial(0, 7, false));
    EXPECT_EQ(thick, tool->currentPage);
    EXPECT_EQ(1.2, tool->CurrentThickness());

    // A page like the nearest one of the material, values copied.
    tool->SetItemValue(u"TI10", 55, 0);
    // The nearest page to 1.5 is the one of 1.2, whose 55 is copied. The new page does not become
    // the current one, and a material without a page to copy gives null.
    ToolPage* like = tool->AddPageLike(u"Galv", u"Steel", 1.5);
    ASSERT_NE(nullptr, like);
    EXPECT_EQ(55, like->ItemColumn()->ValueAt(0));
    EXPECT_EQ(thick, tool->currentPage);
    EXPECT_EQ(nullptr, tool->AddPageLike(u"Galv", u"Copper", 1.5));

    EXPECT_EQ(u"0", S(ToolPage(nullptr, u"", u"Copper", 1.0).GetGaugeText()));
    // A page without a tool can still look itself up in the database: it finds the gauge for 1.2
    // and fills in the group it was not given.
    ToolPage known(nullptr, u"", u"Steel", 1.2);
    EXPECT_NE(u"0", S(known.GetGaugeText()));
    EXPECT_EQ(u"Galv", S(known.materialGroup));
}

TEST(ToolRecordTest, CopiesAndTheStreamKeepTheWholeTool)
{
    InstalledDatabase db;
    ToolInfo::RegisterStoredClasses();
    std::unique_ptr<ToolInfo> tool = Tool();
    tool->globalItems.InsertAt(new ToolGlobal(u"TI05", u"Gas", u"Oxygen"), -1);
    tool->spareInt1 = 7;
    tool->spareReals.InsertAt(0.25, -1);
    tool->useState = 2;
    ToolPage* page = tool->SelectPage(u"Galv", u"Steel", 1.0, true);
    page->AddItemColumn(&tool->pageItems);                 // an extra column is kept
    tool->SetItemValue(u"TI10", 12, 0);
    tool->SetItemText(u"TI11", VokText(u"Air"), 0);
    page->Table(0)->AddLimit(4, 2);
    page->Table(1)->AddChoice(u"Fine", 1);
    tool->SetItemValueByCondition(u"CC2TI21", 45, u"Fine");

    ToolInfo copy(u"x");
    // Assign leaves this number alone, so the copy keeps its 3, while the stream carries the 7
    // across.
    copy.spareInt1 = 3;
    copy.Assign(*tool);
    // Assign does not carry over the current page. Page values therefore cannot be read from the
    // copy until SelectPage has been called on it.
    EXPECT_EQ(nullptr, copy.currentPage);
    EXPECT_EQ(3, copy.spareInt1);
    double value = 0;
    EXPECT_EQ(0, copy.GetItemValue(u"TI10", value, 0));

    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(tool.get(), bytes));
    // The original goes before either result is examined, so the copy and the object read back
    // must both hold their own pages and cells.
    tool.reset();
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(bytes));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0u, in.ErrorBits());
    // The class is checked before the static_cast, which would not notice a wrong one itself.
    ASSERT_EQ(ToolInfo::ClassIdValue, made->ClassId());
    ToolInfo* back = static_cast<ToolInfo*>(made.get());
    for (ToolInfo* t : {&copy, back}) {
        EXPECT_EQ(u"CT1", S(t->code));
        EXPECT_EQ(u"CT1.VOK", S(t->FileName()));
        EXPECT_EQ(2, t->useState);
        EXPECT_EQ(1, t->spareReals.Count());
        ASSERT_NE(nullptr, t->SelectPage(u"Galv", u"Steel", 1.0, false));
        EXPECT_EQ(2, t->currentPage->itemColumns.Count());
        EXPECT_EQ(1, t->GetItemValue(u"TI10", value, 0));
        EXPECT_EQ(12, value);
        VokText text;
        EXPECT_EQ(1, t->GetItemText(u"TI11", text, 0));
        EXPECT_EQ(u"Air", S(text));
        EXPECT_EQ(1, t->GetItemText(u"TI05", text, 0));
        EXPECT_EQ(u"Oxygen", S(text));
        // CC2 now goes by choice, so its cell is addressed by the choice's text. Case counts here:
        // fine does not find Fine.
        EXPECT_EQ(1, t->GetItemValueByCondition(u"CC2TI21", value, u"Fine"));
        EXPECT_EQ(45, value);
        EXPECT_EQ(0, t->GetItemValueByCondition(u"CC2TI21", value, u"fine"));
        EXPECT_EQ(u"4.000,2147483647.000", S(t->GetItemValueList(u"TI20")));
    }
    EXPECT_EQ(7, back->spareInt1);
}
