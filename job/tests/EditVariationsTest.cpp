// The variations page of a job, driven as a user would: undo buttons clicked
// in the entry list, texts typed, variations switched and added, OK and its
// question answered.
#include "job/tests/JobTestSupport.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/Application.h"
#include "database/VokDatabase.h"
#include "estimating/CostVariation.h"
#include "estimating/ItemCostVariation.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemStruct.h"
#include "job/browser/EditVariations.h"
#include "job/document/ManualNestJob.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/VokTestPicture.h"

namespace {

// A straight whose length can be set up to a limit.
class LengthProbe : public ProbeStraight
{
public:
    explicit LengthProbe(double limit) : ProbeStraight(866), m_limit(limit) { length = 3000; }
    bool SetLength(double wanted) override
    {
        length = std::min(wanted, m_limit);
        return length == wanted;
    }

private:
    double m_limit;
};

void PostTyping(HWND edit, const std::u16string& text)
{
    PostMessageW(edit, EM_SETSEL, 0, -1);
    PostMessageW(edit, WM_CLEAR, 0, 0);
    for (char16_t c : text)
        PostMessageW(edit, WM_CHAR, WPARAM(c), 1);
}

// A click on the row's undo cell.
void PostUndoClick(HWND list, int32_t row)
{
    RECT cell = {};
    ListView_GetSubItemRect(list, row, EditVariations::UndoColumn, LVIR_BOUNDS, &cell);
    const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
}

// The combo's choice as the user makes it: the list selection and its notice.
void Choose(HWND page, int32_t index)
{
    HWND combo = GetDlgItem(page, EditVariations::IdVariation);
    SendMessageW(combo, CB_SETCURSEL, WPARAM(index), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(EditVariations::IdVariation, CBN_SELCHANGE),
                 LPARAM(combo));
}

std::string CellText(HWND list, int32_t row, int32_t column)
{
    char16_t text[128] = {};
    ListView_GetItemText(list, row, column, reinterpret_cast<LPWSTR>(text), 127);
    return VokTestNarrow(text);
}

class EditVariationsTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        previous = VokDatabase::GetCurrentOverride();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        job.Clear(1);
        for (const char16_t* name : { u"V1", u"V2", u"V3" }) {
            CostVariation* v = new CostVariation();
            v->name = name;
            job.costVariations.InsertAt(v, -1);
        }
        job.SetCurrentVariation(2);
        // Added in 2, reduced again in 3: greyed in 2.
        Add(u"Later", nullptr, { { 2, 1, 1 }, { 3, 1, -1 } });
        Add(u"Added", nullptr, { { 2, 1, 1 } });
        Add(u"Shortened", new LengthProbe(1e12), { { 2, 1, -500 } });
        Add(u"Limited", new LengthProbe(3200), { { 2, 1, -500 } });
        Add(u"Removed", nullptr, { { 2, 2, 0 } });
        Add(u"Fewer", nullptr, { { 2, 1, -2 } })->quantity = 3;
    }
    void TearDown() override
    {
        VokDatabase::SetCurrent(previous);
        delete m_app;
        JobTestEnvironment::TearDown();
    }

    struct Change { int32_t variation; int32_t kind; double value; };
    ItemStruct* Add(const char16_t* name, Pattern* pattern, std::vector<Change> changes)
    {
        ItemStruct* item = new ItemStruct();
        item->description = name;
        item->quantity = 1;
        if (pattern) {
            pattern->SetItem(item);
            item->pattern = pattern;
            item->cost.lengthCosted = 1;
        }
        job.AddItem(item, false, 0, nullptr);
        for (const Change& c : changes) {
            if (!item->costVariation)
                item->costVariation = new ItemCostVariation();
            item->costVariation->AddEntry(new ItemVariationEntry(c.variation, c.kind, c.value, 0));
        }
        return item;
    }
    ItemStruct* Named(const char16_t* name)
    {
        for (int32_t i = 0; i < job.items.Count(); ++i)
            if (job.items.At(i)->description == VokText(name))
                return job.items.At(i);
        return nullptr;
    }
    // Runs the page in its dialog; each step gets the page, the last ends it.
    bool Run(std::vector<std::function<void(EditVariations*)>> work)
    {
        StandardPropertyDialog dialog(nullptr, u"Job", PSH_NOAPPLYNOW, true, true, nullptr);
        EditVariations* page = new EditVariations(&dialog, &job);
        dialog.AddPage(page, 8);
        std::vector<std::function<void()>> steps;
        for (auto& step : work)
            steps.push_back([page, step] { step(page); });
        steps.push_back([] {});
        ModalSteps driver(steps, 100);
        driver.WaitFor([page] { return page->Handle() != nullptr && IsWindowVisible(page->Handle()); });
        dialog.Run(true);
        EXPECT_FALSE(driver.Rescued());
        return dialog.AllPagesAccepted();
    }
    static HWND List(EditVariations* page) { return GetDlgItem(page->Handle(), EditVariations::IdEntries); }
    static void Press(EditVariations* page, int id)
    {
        ModalSteps::Click(GetAncestor(page->Handle(), GA_ROOT), id);
    }

    Application* m_app = nullptr;
    VokDatabase database;
    VokDatabase* previous = nullptr;
    ManualNestJob job;
};

} // namespace

// Every change but the greyed one is undone; only OK reaches the job: the
// addition is deleted, the removal entry goes, the quantity and the length
// come back, and a length the item cannot take again leaves its entry.
TEST_F(EditVariationsTest, UndoButtonsReachTheJobOnOk)
{
    std::vector<std::string> rows;
    bool greyedFirst = false;
    int32_t shownAfter = -1;
    int32_t itemsBeforeOk = -1;
    EXPECT_TRUE(Run({
        [&](EditVariations* page) {
            HWND list = List(page);
            for (int32_t r = 0; r < ListView_GetItemCount(list); ++r)
                rows.push_back(CellText(list, r, 0) + "|" + CellText(list, r, 2));
            greyedFirst = page->IsGreyed(0);
            EXPECT_TRUE(VokTestWritePicture(GetAncestor(page->Handle(), GA_ROOT), "job-variations.png"));
            // From the bottom up, so that the rows above keep their places.
            for (int32_t r = ListView_GetItemCount(list) - 1; r >= 0; --r)
                PostUndoClick(list, r);
            PostTyping(GetDlgItem(page->Handle(), EditVariations::IdText), u"Plant moved");
        },
        [&](EditVariations* page) {
            shownAfter = page->ShownRows();
            itemsBeforeOk = job.items.Count();
            Press(page, IDOK);
        },
    }));
    ASSERT_EQ(6u, rows.size());
    EXPECT_EQ("Later|1", rows[0]);
    EXPECT_EQ("Fewer|-2", rows[5]);
    EXPECT_TRUE(greyedFirst);
    EXPECT_EQ(1, shownAfter);
    EXPECT_EQ(6, itemsBeforeOk);

    EXPECT_EQ(nullptr, Named(u"Added"));
    EXPECT_EQ(5, job.items.Count());
    EXPECT_EQ(2, Named(u"Later")->costVariation->entries.Count());
    EXPECT_EQ(0, Named(u"Removed")->costVariation->entries.Count());
    ItemStruct* fewer = Named(u"Fewer");
    EXPECT_EQ(5, fewer->quantity);
    EXPECT_EQ(0.0, fewer->costVariation->entries.At(0)->costDifference);
    ItemStruct* shortened = Named(u"Shortened");
    // The change is kept in the display length unit; the item takes lengths
    // in the internal one.
    EXPECT_DOUBLE_EQ(3000.0 + database.setup.ConvertUnits(500, 256, 0), shortened->GetLength());
    EXPECT_EQ(0.0, shortened->costVariation->entries.At(0)->costDifference);
    ItemStruct* limited = Named(u"Limited");
    EXPECT_EQ(-500.0, limited->costVariation->entries.At(0)->costDifference);
    EXPECT_EQ(0, limited->costVariation->entries.At(0)->replacementFlag);
    EXPECT_EQ(VokText(u"Plant moved"), job.costVariations.At(2)->description);
    EXPECT_EQ(2, job.currentCostVariation);

    // An undone entry is not offered again; the one the item refused is.
    rows.clear();
    EXPECT_FALSE(Run({ [&](EditVariations* page) {
        HWND list = List(page);
        for (int32_t r = 0; r < ListView_GetItemCount(list); ++r)
            rows.push_back(CellText(list, r, 0));
        Press(page, IDCANCEL);
    } }));
    EXPECT_EQ((std::vector<std::string>{ "Later", "Limited" }), rows);
}

// Texts and a name typed for one variation stay with it when another is
// chosen; No to the question keeps the current variation, Yes makes the
// shown one current.
TEST_F(EditVariationsTest, SwitchingKeepsEachVariationsTextsAndOkAsksToChange)
{
    std::string firstOfThird;
    EXPECT_TRUE(Run({
        [&](EditVariations* page) {
            PostTyping(GetDlgItem(page->Handle(), EditVariations::IdDate), u"1 May");
            HWND combo = GetDlgItem(page->Handle(), EditVariations::IdVariation);
            PostTyping(GetWindow(combo, GW_CHILD), u"Second fix");
            PostUndoClick(List(page), 1);
        },
        [&](EditVariations* page) {
            Choose(page->Handle(), 3);
            firstOfThird = CellText(List(page), 0, 0);
            PostTyping(GetDlgItem(page->Handle(), EditVariations::IdDate), u"2 June");
        },
        [&](EditVariations* page) {
            Answer({ IDNO });
            Press(page, IDOK);
        },
    }));
    EXPECT_EQ("Later", firstOfThird);
    EXPECT_EQ(VokText(u"1 May"), job.costVariations.At(2)->date);
    EXPECT_EQ(VokText(u"Second fix"), job.costVariations.At(2)->name);
    EXPECT_EQ(VokText(u"V3"), job.costVariations.At(3)->name);
    EXPECT_EQ(VokText(u"2 June"), job.costVariations.At(3)->date);
    // The undo marked before the switch was applied by it.
    EXPECT_EQ(nullptr, Named(u"Added"));
    EXPECT_EQ(2, job.currentCostVariation);

    EXPECT_TRUE(Run({
        [&](EditVariations* page) { Choose(page->Handle(), 1); },
        [&](EditVariations* page) {
            Answer({ IDYES });
            Press(page, IDOK);
        },
    }));
    EXPECT_EQ(1, job.currentCostVariation);
}

// A variation added with Yes is shown and stays in the job after Cancel; No
// adds nothing.
TEST_F(EditVariationsTest, AddMakesANewVariationThatCancelKeeps)
{
    int32_t selected = -1;
    int32_t entries = -1;
    bool dateEnabled = false;
    EXPECT_FALSE(Run({
        [&](EditVariations* page) {
            Answer({ IDNO });
            ModalSteps::Click(page->Handle(), EditVariations::IdAdd);
            EXPECT_EQ(4, job.costVariations.Count());
            Answer({ IDYES });
            ModalSteps::Click(page->Handle(), EditVariations::IdAdd);
            selected = page->Selected();
            entries = int32_t(SendDlgItemMessageW(page->Handle(), EditVariations::IdVariation,
                                                  CB_GETCOUNT, 0, 0));
            dateEnabled = IsWindowEnabled(GetDlgItem(page->Handle(), EditVariations::IdDate)) != 0;
            Press(page, IDCANCEL);
        },
    }));
    ASSERT_EQ(5, job.costVariations.Count());
    EXPECT_EQ(4, selected);
    EXPECT_EQ(5, entries);
    EXPECT_TRUE(dateEnabled);
    EXPECT_FALSE(job.costVariations.At(4)->date.IsEmpty());
    EXPECT_EQ(2, job.currentCostVariation);
}
