/*
 * Runs the local settings page in a real modal dialog, ticks and unticks items from inside the
 * message loop, and checks what confirming the dialog writes back to the database. The ticks are
 * read before they are changed, so the test covers both filling the page and applying it.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "database/EditLocalSettings.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/TickTreeView.h"

#include <vector>

namespace {

// The items list the setting ids in order.
TreeViewItem* ItemOf(TickTreeView* tree, int32_t id)
{
    TreeViewItem* item = tree->GetRootItem();
    for (int32_t i = 0; i < id && item; ++i)
        item = item->GetNextSibling();
    return item;
}

} // namespace

TEST(EditLocalSettingsTest, TickedSettingsBecomeLocalInAscendingOrder)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        InstalledDatabase db;
        LocalSettings& live = db.Database().localSettings;
        // Unsorted and with 6 twice, to show that confirming leaves a sorted list without
        // duplicates.
        live.localIds.InsertAt(6, -1);
        live.localIds.InsertAt(1, -1);
        live.localIds.InsertAt(6, -1);
        live.value6b = 12;
        DynArray<int32_t> changed;
        changed.InsertAt(16, -1);

        StandardPropertyDialog dialog(nullptr, u"Database", 0, true, true, nullptr);
        EditLocalSettings* page = new EditLocalSettings(&dialog, &changed, &live);
        dialog.AddPage(page, 0);
        EXPECT_EQ(IdText(6298), Text(page->GetCaption()));
        std::vector<bool> shown;
        std::string firstLabel;
        std::string label;
        // The step runs inside dialog.Run, so results are stored in the locals above and checked
        // after the dialog closes.
        ModalSteps steps({[&] {
            TickTreeView* tree = page->GetTree();
            for (int32_t id = 0; id < LocalSettings::SettingCount; ++id) {
                TreeViewItem* item = ItemOf(tree, id);
                shown.push_back(item && tree->IsTickedItem(item));
            }
            if (TreeViewItem* item = ItemOf(tree, 3))
                firstLabel = VokTestNarrow(item->Text().CStr());
            WCHAR text[64] = {};
            GetDlgItemTextW(page->Handle(), IDC_PROMPTS_LABEL, text, 64);
            label = VokTestNarrow(reinterpret_cast<const char16_t*>(text));
            if (TreeViewItem* item = ItemOf(tree, 1))
                item->SetTick(false, false);
            if (TreeViewItem* item = ItemOf(tree, 4))
                item->SetTick(true, false);
            ModalSteps::Click(dialog.Handle(), IDOK);
        }});
        ASSERT_TRUE(dialog.Run(true));
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ((std::vector<bool>{false, true, false, false, false, false, true, false}), shown);
        EXPECT_EQ("#6299", label);
        EXPECT_EQ("#3772 - #3773", firstLabel);

        // From 6, 1, 6 the step removed 1 and added 4, which leaves 4 and 6.
        ASSERT_EQ(2, live.localIds.Count());
        EXPECT_EQ(4, live.localIds.At(0));
        EXPECT_EQ(6, live.localIds.At(1));
        EXPECT_EQ(12, live.value6b);                 // the values are kept
        EXPECT_EQ(1, *live.GetValuePtr(4, 0));
        // The caller's 16 stays in front and one entry, 1000, is added behind it.
        ASSERT_EQ(2, changed.Count());
        EXPECT_EQ(1000, changed.At(1));
    }
    delete app;
}
