// The design item information page in its dialog, driven by clicks and
// keys: one design line's values, or several records merged, changed on OK
// and left alone by Cancel.
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "database/VokDatabase.h"
#include "database/services/DesignItemInfo.h"
#include "design/DesignObj.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "job/tests/ItemInfoPanelSteps.h"
#include "reports/layout/DataDictionary.h"
#include "views/design/EnterDesignInfo.h"
#include "views/design/EnterDesignItemInfo.h"

namespace {

using namespace InfoSteps;

// Answers every message box with OK, so that none opens over the dialog and holds up the steps.
int32_t PageQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

// Replaces the application, the message handler, the current database and the field dictionary for
// the length of one test. All of them are process-wide, so whatever SetUp changes TearDown has to
// put back.
class DesignInfoPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        previousBox = SetUiMessageHandler(&PageQuietBox);
        previousDatabase = VokDatabase::GetCurrentOverride();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        // The rows take their labels from the program's field dictionary.
        DataDictionary& dictionary = DataDictionary::Instance();
        // The dictionary is a single shared instance, so its entries are cloned before it is
        // rebuilt. TearDown empties it and adds the clones again.
        for (int32_t i = 0; i < dictionary.Count(); ++i)
            kept.AddClone(*dictionary.At(i));
        BuildDataDictionary(0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x2000);
        // The line carries its specification and two of its texts.
        carry.specificationFlag = 1;
        carry.spoolFlag = 1;
        carry.drawingFlag = 1;
        // Chosen so that the first two records agree, the third differs in specification and
        // spool, and the drawing is the same in all. The facings become 10, 11 and 12.
        const int32_t specs[3] = {4, 4, 7};
        const char16_t* spools[3] = {u"A", u"A", u"B"};
        for (int32_t i = 0; i < 3; ++i) {
            records[i].specification = specs[i];
            records[i].spool = spools[i];
            records[i].drawing = u"D1";
            records[i].facing = 10 + i;
            list.InsertAt(&records[i], -1);
        }
    }
    void TearDown() override
    {
        DataDictionary& dictionary = DataDictionary::Instance();
        dictionary.Clear();
        for (int32_t i = 0; i < kept.Count(); ++i)
            dictionary.AddClone(*kept.At(i));
        VokDatabase::SetCurrent(previousDatabase);
        SetUiMessageHandler(previousBox);
        delete app;
    }

    // Shows the page, runs the steps on it, then presses the button.
    void RunPage(EnterDesignItemInfo* page, std::vector<std::function<void()>> steps, int button,
                 const char* picture = nullptr)
    {
        StandardPropertyDialog dialog(nullptr, u"Design", 0, true, true, nullptr);
        dialog.AddPage(page, 0);
        // Goes in front of the caller's steps, so the row count and the picture show the page
        // before anything is typed.
        steps.insert(steps.begin(), [this, &dialog, page, picture] {
            rows = page->Grid() ? page->Grid()->RowCount() : -1;
            if (picture)
                VokTestWritePicture(dialog.Handle(), picture);
        });
        // The button comes last because it closes the dialog and lets Run return. Capturing by
        // reference is fine here: the dialog and the button both outlive that call.
        steps.push_back([&] { ModalSteps::Click(dialog.Handle(), button); });
        ModalSteps walk(steps);
        // The page gets its window and grid only once the dialog runs, and the steps click into
        // that grid, so they are held back until both exist.
        walk.WaitFor([&] { return page->Handle() && page->Grid(); });
        dialog.Run(true);
        EXPECT_FALSE(walk.Rescued());
    }
    void TypeInto(EnterDesignItemInfo* page, int32_t row, const std::u16string& text,
                  std::vector<std::function<void()>>& steps)
    {
        // The cell's position is looked up when the step runs, as there is no grid yet while the
        // list is being built. Page, row and text are captured by value because this method has
        // returned by then.
        steps.push_back([page, row] { Click(page->Grid(), CellCentre(page->Grid(), row)); });
        steps.push_back([page, row, text] { TypeAt(page->Grid(), CellCentre(page->Grid(), row), text); });
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokDatabase* previousDatabase = nullptr;
    VokDatabase database;
    DataDictionary kept;
    // Its three flags give the page three rows. The tests rely on the specification being row 0
    // and the spool row 1.
    DesignLineCarryOver carry;
    DesignItemInfo records[3];
    // Points to the elements of the array above and must not own them.
    DynPtrArray<DesignItemInfo> list{false};
    // Set by the first step of RunPage; -1 means the page had no grid.
    int32_t rows = -1;
};

}  // namespace

TEST_F(DesignInfoPageTest, ALinesOwnValuesChangeOnOkAndCancelLeavesThem)
{
    DesignObj line;
    // Gives the line the same three flags, and so the same rows; its values are then set
    // separately.
    line.carryOver.CopyFlags(carry);
    line.carryOver.values.spool = u"S1";
    line.carryOver.values.specification = 3;

    // Cancel after typing keeps the line's values.
    {
        std::vector<std::function<void()>> steps;
        EnterDesignItemInfo* page = new EnterDesignItemInfo(nullptr, &line.carryOver, nullptr);
        TypeInto(page, 1, u"S2", steps);
        RunPage(page, steps, IDCANCEL);
    }
    EXPECT_EQ(3, rows);
    EXPECT_EQ(std::u16string(u"S1"), std::u16string(line.carryOver.values.spool.CStr()));

    // OK writes the typed text and number into the line.
    {
        std::vector<std::function<void()>> steps;
        EnterDesignItemInfo* page = new EnterDesignItemInfo(nullptr, &line.carryOver, nullptr);
        // The rows are filled in reverse order, text first and number second, and both have to
        // arrive in the line.
        TypeInto(page, 1, u"S2", steps);
        TypeInto(page, 0, u"6", steps);
        RunPage(page, steps, IDOK, "views-design-info-page.png");
    }
    EXPECT_EQ(std::u16string(u"S2"), std::u16string(line.carryOver.values.spool.CStr()));
    EXPECT_EQ(6, line.carryOver.values.specification);
}

TEST_F(DesignInfoPageTest, SeveralRecordsKeepTheirOwnValuesWhereThePageShowsThemMixed)
{
    // Untouched, OK leaves every record as it was.
    {
        EnterDesignItemInfo* page = new EnterDesignItemInfo(nullptr, &carry, list);
        // 4, 4 and 7 differ, so the merged number is the mixed marker, and A, A and B merge to an
        // empty text. Both are only for display: if an untouched OK wrote them back, the records
        // would lose their own values.
        EXPECT_EQ(DesignInfoMerge::MixedInt, page->Merge().merged.specification);
        EXPECT_TRUE(page->Merge().merged.spool.IsEmpty());
        RunPage(page, {}, IDOK, "views-design-info-records.png");
    }
    EXPECT_EQ(3, rows);
    const int32_t specs[3] = {4, 4, 7};
    const char16_t* spools[3] = {u"A", u"A", u"B"};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(specs[i], records[i].specification);
        EXPECT_EQ(std::u16string(spools[i]), std::u16string(records[i].spool.CStr()));
        EXPECT_EQ(std::u16string(u"D1"), std::u16string(records[i].drawing.CStr()));
    }

    // A specification and a text typed go into all three; the facing, which
    // the carry-over does not offer, stays each record's own.
    {
        std::vector<std::function<void()>> steps;
        EnterDesignItemInfo* page = new EnterDesignItemInfo(nullptr, &carry, list);
        TypeInto(page, 0, u"5", steps);
        TypeInto(page, 1, u"Z", steps);
        RunPage(page, steps, IDOK);
    }
    // The drawing's row was not touched, so D1 stays although the field is offered.
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(5, records[i].specification);
        EXPECT_EQ(std::u16string(u"Z"), std::u16string(records[i].spool.CStr()));
        EXPECT_EQ(std::u16string(u"D1"), std::u16string(records[i].drawing.CStr()));
        EXPECT_EQ(10 + i, records[i].facing);
    }

    // Cancel applies nothing.
    {
        std::vector<std::function<void()>> steps;
        EnterDesignItemInfo* page = new EnterDesignItemInfo(nullptr, &carry, list);
        TypeInto(page, 1, u"Q", steps);
        RunPage(page, steps, IDCANCEL);
    }
    // Z is what the block before wrote, so these blocks depend on their order.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::u16string(u"Z"), std::u16string(records[i].spool.CStr()));
}

TEST_F(DesignInfoPageTest, ABarePageFollowsTheRecordsItIsGivenAndEmptiesWhenDetached)
{
    // This page is never put into a dialog: merging works on the records alone and needs no
    // window.
    EnterDesignItemInfo page(nullptr);
    DynPtrArray<DesignItemInfo> two(false);
    two.InsertAt(&records[0], -1);
    two.InsertAt(&records[1], -1);
    page.SetRecords(&carry, two, true);
    // Both records hold 4, so the merged value is 4 and not the mixed marker. The third record,
    // with 7, is left out on purpose.
    EXPECT_EQ(4, page.Merge().merged.specification);
    EXPECT_EQ(2, page.Merge().records.Count());
    // Empties the page's lists of records and rows; the records themselves belong to the fixture.
    page.Detach();
    EXPECT_EQ(0, page.Merge().records.Count());
    EXPECT_EQ(0, page.Merge().rows.Count());
}
