/*
 * Drives EnterItem, the page that edits an ItemStruct, both inside a running
 * StandardPropertyDialog and by direct calls on a page that was never shown. The fixture installs
 * its own message box handler, database and data dictionary and puts the earlier ones back
 * afterwards, because the process shares them. Tests that need the modal loop hand their clicks
 * and keys to RunPage as steps; the others build the page, change the item by hand and look at its
 * field list, its content flags or the result of ApplyMaterials.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <vector>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/CustomTakeOffInfo.h"
#include "database/VokDatabase.h"
#include "geometry/flat/StoredPart.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/draw/wBitmap.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemEntryPage.h"
#include "job/itemprops/ItemInfoPanel.h"
#include "job/tests/ItemInfoPanelSteps.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"
#include "testing/VokTestPicture.h"

namespace {

using namespace InfoSteps;

// Answers OK at once and shows nothing, so a refusal raised during a modal run does not stop the
// queued steps behind a box.
int32_t EntryQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

// Answers the part-material question as told and counts it.
class AnsweringEntry : public EnterItem
{
public:
    using EnterItem::EnterItem;
    int32_t answer = IDNO;
    // Separates a declined question from one that was not put, as both leave the item's material
    // alone.
    int asked = 0;

protected:
    int32_t AskPartMaterials(Window*) override
    {
        ++asked;
        return answer;
    }
};

class ItemEntryPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        previousBox = SetUiMessageHandler(&EntryQuietBox);
        // Kept so that TearDown can give this same value back; the fixture's database must not
        // stay current after the fixture is gone.
        previousDatabase = VokDatabase::GetCurrentOverride();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
        // The dictionary is the program's own: other tests get it back as it was.
        DataDictionary& dictionary = DataDictionary::Instance();
        // Takes clones, because the rebuild below and the Clear in TearDown replace the entries
        // these would come from.
        for (int32_t i = 0; i < dictionary.Count(); ++i)
            kept.AddClone(*dictionary.At(i));
        BuildDataDictionary(0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x2000);
        item.description = u"Plain";
        item.fileName = u"plain";
        item.quantity = 2;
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
    // Shows the page, runs the steps and presses OK; true when the dialog closed.
    bool RunPage(StandardPropertyDialog& dialog, EnterItem* page,
                 std::vector<std::function<void()>> steps)
    {
        dialog.AddPage(page, 0);
        bool closed = false;
        // Two closing steps follow the test's own: if OK is refused the dialog stays open, and
        // Cancel then ends the modal loop.
        steps.push_back([&] { ModalSteps::Click(dialog.Handle(), IDOK); });
        steps.push_back([&] { ModalSteps::Click(dialog.Handle(), IDCANCEL); });
        ModalSteps walk(steps);
        dialog.Run(true);
        // A closed dialog leaves the Cancel step unused. With one step from the test there are
        // three in the list: OK accepted gives 2 done and true, OK refused runs Cancel as well and
        // gives 3 and false.
        closed = walk.Done() == steps.size() - 1;
        EXPECT_FALSE(walk.Rescued());
        return closed;
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    VokDatabase* previousDatabase = nullptr;
    VokDatabase database;
    DataDictionary kept;
    ItemStruct item;
};

} // namespace

TEST_F(ItemEntryPageTest, TheFieldTablePageEditsTheItemThroughItsPanel)
{
    // The 0 ends the table, so this page has the two fields 3 and 29.
    const int32_t fields[] = {3, 29, 0};
    StandardPropertyDialog dialog(nullptr, u"Item", 0, true, true, nullptr);
    EnterItem* page = new EnterItem(&dialog, fields, &item, int32_t(0x8006D374), nullptr, false,
                                    0, nullptr, 0, nullptr);
    int32_t rows = -1;
    const bool closed = RunPage(dialog, page, {[&] {
                                                   rows = page->Panel()->RowCount();
                                                   VokTestWritePicture(dialog.Handle(),
                                                                       "item-entry-page.png");
                                                   // Click posts its messages, so the editor opens
                                                   // after this step returns; the typing has to be a
                                                   // step of its own.
                                                   Click(page->Panel(), CellCentre(page->Panel(), 1));
                                               },
                                               [&] { Type(u"5"); }});
    EXPECT_TRUE(closed);
    EXPECT_EQ(2, rows);
    EXPECT_EQ(5, item.quantity);
    EXPECT_EQ(EnterItem::ContentQuantity, page->ContentFlags());
}

TEST_F(ItemEntryPageTest, TheItemsOwnPropertyListWinsOverTheFieldTable)
{
    item.customTakeOff.InsertAt(CustomTakeOffInfo(20, -1), -1);
    const int32_t fields[] = {3, 29, 0};
    StandardPropertyDialog dialog(nullptr, u"Item", 0, true, true, nullptr);
    EnterItem page(&dialog, fields, &item, 0, nullptr, false, 0, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, page.FieldList());
    ASSERT_EQ(1, page.FieldList()->Count());
    EXPECT_EQ(20, page.FieldList()->At(0)->FieldId());
    EXPECT_EQ(EnterItem::ContentNumber, page.ContentFlags());
}

TEST_F(ItemEntryPageTest, KindsGiveTheirDefaultFieldsKnownToTheDictionary)
{
    StandardPropertyDialog dialog(nullptr, u"Item", 0, true, true, nullptr);
    EnterItem general(&dialog, 1, &item, 0, nullptr, 0, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, general.FieldList());
    // Only the fields the data dictionary knows stay.
    for (int32_t i = 0; i < general.FieldList()->Count(); ++i)
        EXPECT_TRUE(DataDictionary::Instance().Knows(general.FieldList()->At(i)->FieldId()));
    // Also makes sure that the loop above had something to check, since an empty list would pass
    // it.
    EXPECT_TRUE(general.FieldList()->Contains(20));
    EXPECT_TRUE(general.ContentFlags() & EnterItem::ContentNumber);
    EXPECT_EQ(nullptr, general.GetIcon());
    // A kind without default fields leaves the list null, not empty, so callers have to test the
    // pointer.
    EnterItem empty(&dialog, 2, &item, 0, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(nullptr, empty.FieldList());
    // A picture becomes the tab's icon.
    wBitmap picture(SIZE{32, 32}, 24, 1);
    EnterItem pictured(&dialog, 1, &item, 0, &picture, 0, nullptr, 0, nullptr);
    EXPECT_NE(nullptr, pictured.GetIcon());
}

TEST_F(ItemEntryPageTest, AnEmptyNumberRefusesOnlyWhereTheDialogAsksForIt)
{
    struct Case
    {
        int32_t kind;
        int32_t flags;
        bool closes;
    } cases[] = {
        {1, 0x1, false},
        {1, 0, true},
    };
    for (const Case& c : cases) {
        item.number = u"";
        StandardPropertyDialog dialog(nullptr, u"Item", 0, true, true, nullptr);
        EnterItem* page = new EnterItem(&dialog, c.kind, &item, c.flags, nullptr, 0, nullptr, 0,
                                        nullptr);
        EXPECT_EQ(c.closes, RunPage(dialog, page, {[] {}})) << c.kind << " " << c.flags;
    }
    // A field-table page (kind 0) never requires the number.
    const int32_t fields[] = {20, 0};
    StandardPropertyDialog dialog(nullptr, u"Item", 0, true, true, nullptr);
    EnterItem* page = new EnterItem(&dialog, fields, &item, 0x1, nullptr, false, 0, nullptr, 0,
                                    nullptr);
    EXPECT_TRUE(RunPage(dialog, page, {[] {}}));
}

TEST_F(ItemEntryPageTest, ApplyMaterialsCarriesTheChangesIntoTheStoredParts)
{
    item.material = 1;
    item.gauge = 1;
    item.quantity = 2;
    StoredPart* same = new StoredPart(&item, nullptr, 1, 1, 0, 2, 2, 0);
    StoredPart* other = new StoredPart(&item, nullptr, 4, 4, 0, 2, 2, 0);
    item.storedParts.InsertAt(same, -1);
    item.storedParts.InsertAt(other, -1);
    const int32_t fields[] = {5, 29, 0};
    StandardPropertyDialog dialog(nullptr, u"Item", 0, true, true, nullptr);
    // Built while the item still has material 1 and gauge 1. ApplyMaterials runs after the item
    // has changed, so what it needs of the old values must come from the page.
    AnsweringEntry page(&dialog, fields, &item, 0, nullptr, false, 0, nullptr, 0, nullptr);
    EXPECT_EQ(0x36, page.ContentFlags());
    // What the panel wrote: a new material and an unchanged skin marker.
    item.material = 2;
    item.gauge = 3;
    item.skinMaterial = EnterItem::Unchanged;
    item.quantity = 3;
    // The part at material 1, gauge 1 matched the old item and follows it to 2 and 3; the part at
    // 4 differed and stays. The unchanged marker gives way to the earlier skin material, -1, so
    // that it does not remain in the item.
    EXPECT_EQ(1, page.ApplyMaterials(nullptr));
    EXPECT_EQ(-1, item.skinMaterial);
    EXPECT_EQ(3, item.quantity);
    EXPECT_EQ(2, same->material);
    EXPECT_EQ(3, same->gauge);
    EXPECT_EQ(4, other->material);
    // The unlocked parts disagree: nothing is asked.
    EXPECT_EQ(0, page.asked);
}

TEST_F(ItemEntryPageTest, PartsThatAgreeOnAnotherMaterialAskBeforeTheItemTakesIt)
{
    struct Case
    {
        int32_t partMaterial;
        int32_t answer;
        int asked;
        int32_t material;
    } cases[] = {
        {5, IDYES, 1, 5},
        {5, IDNO, 1, 1},
        {1, IDYES, 0, 1},
    };
    // Item at 1, parts at 5: the question comes once, and Yes brings the item to 5 while No leaves
    // 1. Parts at 1 agree with the item, so there is no question even though the prepared answer
    // is Yes.
    for (const Case& c : cases) {
        // Declared ahead of the dialog and the page, which is given its address, so it is
        // destroyed after them.
        ItemStruct one;
        one.material = 1;
        one.gauge = 1;
        one.storedParts.InsertAt(new StoredPart(&one, nullptr, c.partMaterial, 1, 0, 1, 1, 0), -1);
        one.storedParts.InsertAt(new StoredPart(&one, nullptr, c.partMaterial, 1, 0, 1, 1, 0), -1);
        const int32_t fields[] = {5, 0};
        StandardPropertyDialog dialog(nullptr, u"Item", 0, true, true, nullptr);
        AnsweringEntry page(&dialog, fields, &one, 0, nullptr, false, 0, nullptr, 0, nullptr);
        page.answer = c.answer;
        EXPECT_EQ(1, page.ApplyMaterials(nullptr));
        EXPECT_EQ(c.asked, page.asked) << c.partMaterial;
        EXPECT_EQ(c.material, one.material) << c.partMaterial << " " << c.answer;
    }
}
