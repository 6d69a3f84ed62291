/*
 * Opens the item property dialog on a bench item and works its developments page the way a user
 * would. The fixture builds a developed bend and clones its pattern parts into the item's stored
 * parts, which the page then shows. dialog.Run blocks, so the lambdas handed to ModalSteps act on
 * the page in the meantime and leave what they see in local variables. Most checks follow once Run
 * has returned. Dialog and tests share one ItemStruct, so its stored parts show directly what was
 * kept or dropped.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <vector>

#include "app/Application.h"
#include "core/Box2D.h"
#include "core/UiMessage.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemDevelopments.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "job/itemprops/PartViewer.h"
#include "patterns/base/Pattern.h"
#include "testing/VokTestPicture.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// Answers OK at once, so that a message raised during a modal run does not wait for a user.
int DevelopmentsQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

// Gives width plus height of the bounds as a size mark for telling parts apart, not the true
// diagonal: 300 by 400 yields 700, not 500. Parts with the same sum look alike here. A null part
// counts as 0.
double Diagonal(Part* part)
{
    if (!part)
        return 0;
    Box2D b;
    part->GetBounds(b, 751);
    return b.Width() + b.Height();
}

class ItemDevelopmentsPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An application that already exists is reused and app stays null, which tells TearDown to
        // leave it alone.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        InstallPatternBench();
        database = new BenchDatabase(false);
        previousBox = SetUiMessageHandler(&DevelopmentsQuietBox);
        bend = new BenchItem(23);
        ASSERT_TRUE(bend->IsMade());
        bend->Check();
        // The loop below copies the pattern's parts, so the item has to be developed before it.
        ASSERT_TRUE(bend->Develop());
        // A catalogue item: the dialog shows all its pages.
        bend->GetItem()->SetCatalogue(true);
        DynPtrArray<Part>* parts = bend->GetPattern()->parts;
        // Clones go into the item, so the stored parts are separate objects from those the pattern
        // holds.
        for (int32_t i = 0; i < parts->Count(); ++i)
            bend->GetItem()->AddStoredPart(parts->Items()[i]->Clone(0), database->material, 0, 1,
                                           false, false, false, false);
        // The paging checks need a second part: Page Down from part 0 must land on index 1.
        ASSERT_GE(bend->GetItem()->storedParts.Count(), 2);
    }
    void TearDown() override
    {
        // Goes back through SetUp in reverse: the item's stored parts were added with the
        // database's material, so the item goes before the database.
        delete bend;
        SetUiMessageHandler(previousBox);
        delete database;
        // The shared pointer is cleared before the object goes, so the next SetUp finds null there
        // and makes a new application.
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    Application* app = nullptr;
    BenchDatabase* database = nullptr;
    BenchItem* bend = nullptr;
    UiMessageHandler previousBox = nullptr;
};

} // namespace

TEST_F(ItemDevelopmentsPageTest, ThePageShowsEachPartInItsViewerAndFollowsTheAngles)
{
    ItemStruct* item = bend->GetItem();
    const int32_t count = item->storedParts.Count();
    // The expected sizes are taken before the dialog exists, so they cannot be influenced by
    // anything the page does to the parts.
    std::vector<double> expected, shown;
    for (int32_t i = 0; i < count; ++i)
        expected.push_back(Diagonal(item->storedParts.Items()[i]->part));
    ItemPropertyPages dialog(nullptr, item, nullptr, ItemPropertyPages::DefaultCatalogueFlags,
                             u"", 0, 0, ItemDevelopments::ModeNesting);
    ASSERT_NE(nullptr, dialog.DevelopmentsPage());
    ItemDevelopments* page = dialog.DevelopmentsPage();
    // None of the -1 starts equals an expected result, so a step that did not run makes its check
    // fail.
    int32_t afterKey = -1, afterBack = -1;
    int32_t linesFree = -1, linesSpread = -1;
    double typedDirection = 0;
    bool pictured = false;
    // A missing viewer is recorded as -1, which no width plus height can match.
    auto look = [&] {
        shown.push_back(page->Viewer() ? Diagonal(page->Viewer()->GetPart()) : -1);
    };
    ModalSteps steps({[&] {
                          dialog.SelectPage(dialog.IndexOfPage(page), true);
                          ASSERT_NE(nullptr, page->Viewer());
                          look();
                          for (int32_t i = 1; i < count; ++i) {
                              ModalSteps::Click(page->Handle(), ItemDevelopments::IdNext);
                              look();
                          }
                          // Next on the last part comes round to the first.
                          ModalSteps::Click(page->Handle(), ItemDevelopments::IdNext);
                          look();
                          SetFocus(GetDlgItem(page->Handle(), ItemDevelopments::IdSize));
                          // The key is posted, not sent, so it is handled by the message loop
                          // after this step has returned. That is why the index is read in the
                          // next step. The key-up value sets bits 30 and 31, the key having been
                          // down and now being released, with a repeat count of 1.
                          PostMessageW(GetFocus(), WM_KEYDOWN, VK_NEXT, 1);
                          PostMessageW(GetFocus(), WM_KEYUP, VK_NEXT, 0xC0000001);
                      },
                      [&] {
                          afterKey = page->GetIndex();
                          ModalSteps::Click(page->Handle(), ItemDevelopments::IdPrevious);
                          ModalSteps::Click(page->Handle(), ItemDevelopments::IdPrevious);
                          afterBack = page->GetIndex();
                          // UpdateWindow carries out a pending paint now, so the line count read
                          // next belongs to the part just paged to.
                          UpdateWindow(page->Viewer()->Handle());
                          linesFree = page->Viewer()->AngleLinesDrawn();
                          // Spread and direction are typed here but read in the following step,
                          // which gives the message loop a turn in between.
                          SetDlgItemTextW(page->Handle(), ItemDevelopments::IdSpread, reinterpret_cast<LPCWSTR>(u"10"));
                          SetDlgItemTextW(page->Handle(), ItemDevelopments::IdDirection, reinterpret_cast<LPCWSTR>(u"30"));
                      },
                      [&] {
                          UpdateWindow(page->Viewer()->Handle());
                          typedDirection = page->Viewer()->GetDirection();
                          linesSpread = page->Viewer()->AngleLinesDrawn();
                          pictured = VokTestWritePicture(dialog.Handle(), "item-developments.png");
                          ModalSteps::Click(dialog.Handle(), IDCANCEL);
                      }});
    // The steps hold back until the dialog is visible, since they set the focus and read what the
    // viewer has painted.
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    // One size per part plus one after the wrap: with three parts the order is 0, 1, 2, 0.
    ASSERT_EQ(size_t(count + 1), shown.size());
    for (int32_t i = 0; i < count; ++i)
        EXPECT_NEAR(expected[i], shown[i], 1e-6) << "part " << i;
    EXPECT_NEAR(expected[0], shown[count], 1e-6);
    // Page Down steps on; Previous twice from the second part wraps to the last.
    EXPECT_EQ(1, afterKey);
    EXPECT_EQ(count - 1, afterBack);
    // A free part has no angle lines; a typed spread shows the direction and its limits.
    EXPECT_EQ(0, linesFree);
    EXPECT_DOUBLE_EQ(30, typedDirection);
    EXPECT_EQ(3, linesSpread);
    EXPECT_TRUE(pictured);
    // Cancel: the typed angle never reached the part.
    EXPECT_NE(30, item->storedParts.Items()[count - 1]->fixedAngle);
}

// Types 2.5 into the added value field in three dialogs on the same part and closes them with
// Cancel or OK. The part's gaugeRange shows whether the value arrived.
TEST_F(ItemDevelopmentsPageTest, TheAddedValueIsEditableWithTheMaterialsAndReachesThePartOnOk)
{
    ItemStruct* item = bend->GetItem();
    StoredPart* first = item->storedParts.Items()[0];
    struct Case {
        int32_t flags;
        bool ok;
        bool enabled;
        double after;
    };
    // The order matters because the cases share one part: the first two must leave 0, so the 2.5
    // after the third can come from that case alone.
    const Case cases[] = {
        {ItemPropertyPages::DefaultCatalogueFlags, false, true, 0},   // Cancel keeps it
        {ItemPropertyPages::DefaultCatalogueFlags & ~ItemPropertyPages::FlagPartMaterials, true,
         false, 0},                                                  // materials fixed
        {ItemPropertyPages::DefaultCatalogueFlags, true, true, 2.5},
    };
    for (const Case& c : cases) {
        ItemPropertyPages dialog(nullptr, item, nullptr, c.flags, u"", 0, 0, 0);
        ItemDevelopments* page = dialog.DevelopmentsPage();
        ASSERT_NE(nullptr, page);
        bool enabled = false;
        ModalSteps steps({[&] {
            dialog.SelectPage(dialog.IndexOfPage(page), true);
            HWND edit = GetDlgItem(page->Handle(), ItemDevelopments::IdAddedValue);
            enabled = IsWindowEnabled(edit) != FALSE;
            // SetWindowTextW also changes a disabled field, so the second case shows that text in
            // a disabled field is not stored even on OK.
            SetWindowTextW(edit, reinterpret_cast<LPCWSTR>(u"2.5"));
            ModalSteps::Click(dialog.Handle(), c.ok ? IDOK : IDCANCEL);
        }});
        steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        // Applying is a separate call after the dialog has closed. On Cancel it is skipped, and
        // gaugeRange has to keep its earlier value.
        if (c.ok && dialog.AllPagesAccepted())
            dialog.ApplyToItems(nullptr);
        EXPECT_EQ(c.enabled, enabled) << c.flags;
        EXPECT_DOUBLE_EQ(c.after, first->gaugeRange) << c.flags << " " << c.ok;
    }
}
