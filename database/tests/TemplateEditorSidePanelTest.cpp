/*
 * Drives the side panel of the template editor, which shows either the tree of item folders or a
 * browser for other templates. The fixture builds services, templates and an item library in
 * memory, with a few real files behind the library. Each test opens the dialog through Run, which
 * carries out the steps while the dialog's modal loop is running and then cancels it. User actions
 * are imitated by sending the dialog the messages that Windows would send. The checks cover
 * visibility, the template shown and the tree's selection.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "database/services/EditSystemTemplate.h"
#include "database/services/EditableSystemCombo.h"
#include "database/services/ProductTreeView.h"
#include "database/services/ServiceDragObjects.h"
#include "database/services/ServiceMessages.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemButtonPane.h"
#include "database/services/SystemDef.h"
#include "database/services/SystemTabs.h"
#include "database/tests/ServiceTestFolders.h"
#include "database/tests/SettingsSandbox.h"
#include "gui/menus/TabBar.h"
#include "gui/tests/ModalSteps.h"
#include "job/itemlib/ItemDirectories.h"
#include "job/itemlib/ItemFolder.h"

namespace {

// Answers each message with Yes, so that no message box waits for a user while a test runs.
int32_t SidePanelYes(const UiMessageRequest&)
{
    return IDYES;
}

// IsWindowVisible also wants the parent windows to be visible, so this tells something only while
// the dialog is open. A window that was not created counts as not shown.
bool SidePanelShown(Window* window)
{
    return window && IsWindowVisible(window->Handle());
}

// A service on template 3 ("Supply"), a second template 8 ("Extract"), and
// an item library of one folder ITEMS/Ducts with a sub-folder Bends.
class TemplateEditorSidePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Made first and deleted last, so the application object is there for as long as the other
        // pieces of the fixture.
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        folders = new ServiceTestFolders();
        right = new DatabaseRight(true);
        // The earlier handler is kept because it is shared by the whole program; TearDown puts it
        // back for the tests that follow.
        previousHandler = SetUiMessageHandler(SidePanelYes);
        serviceId = services.services.AddNew();
        services.GetService(serviceId)->templateId = 3;
        SystemDef* supply = new SystemDef(0, u"Supply", u"", true);
        // The service refers to its template by this number, not by its place in the list, so it
        // must be the same 3 as above.
        supply->templateId = 3;
        supply->AddTab(u"Fittings");
        services.scripts.templates.InsertAt(supply, -1);
        SystemDef* extract = new SystemDef(0, u"Extract", u"", true);
        extract->templateId = 8;
        extract->AddTab(u"Main");
        services.scripts.templates.InsertAt(extract, -1);

        // Creating the files also gives the folder objects below real directories to point to.
        folders->Touch(u"ITEMS/Ducts/Bends/x.itm");
        folders->Touch(u"ITEMS/Ducts/y.itm");
        ItemFolder* ducts = new ItemFolder(u"Ducts", folders->Path(u"ITEMS/Ducts").CStr(), 1, nullptr);
        library.AddFolder(ducts, nullptr, 0);
        library.AddFolder(new ItemFolder(u"Bends", folders->Path(u"ITEMS/Ducts/Bends").CStr(), 1,
                                         nullptr),
                          ducts, 0);
    }
    void TearDown() override
    {
        SetUiMessageHandler(previousHandler);
        delete right;
        delete folders;
        delete app;
    }

    // The steps are a function of their own, so a failed ASSERT inside them leaves only the steps;
    // Cancel is still clicked and the dialog closes. Rescued must be false, or the dialog did not
    // end through that click.
    void Run(EditSystemTemplate& dialog, std::function<void()> steps)
    {
        ModalSteps modal({[&] {
            steps();
            ModalSteps::Click(dialog.Handle(), IDCANCEL);
        }});
        dialog.Run(true);
        EXPECT_FALSE(modal.Rescued());
    }

    static void ChoosePage(EditSystemTemplate& dialog, int32_t page)
    {
        TabBar* panel = dialog.SidePanel();
        // Setting the tab from code sends no TCN_SELCHANGE, so the notification is built and sent
        // by hand. Without it the tab would change but the dialog would not switch its page.
        panel->SetCurSel(page);
        NMHDR header = {panel->Handle(), UINT_PTR(EditSystemTemplate::IdSidePanel),
                        UINT(TCN_SELCHANGE)};
        SendMessageW(dialog.Handle(), WM_NOTIFY, EditSystemTemplate::IdSidePanel,
                     reinterpret_cast<LPARAM>(&header));
    }

    Application* app = nullptr;
    ServiceTestFolders* folders = nullptr;
    DatabaseRight* right = nullptr;
    UiMessageHandler previousHandler = nullptr;
    // The services and the library are plain members and outlive TearDown; the dialogs, which get
    // pointers to them, are local to the tests and are gone before that.
    ServicingInfo services;
    int32_t serviceId = 0;
    ItemDirectories library{u""};
};

} // namespace

TEST_F(TemplateEditorSidePanelTest, SwitchingPagesShowsTheTreeOrTheTemplateBrowser)
{
    EditSystemTemplate dialog(nullptr, &services, serviceId, nullptr, false, &library);
    Run(dialog, [&] {
        ASSERT_NE(nullptr, dialog.SidePanel());
        EXPECT_EQ(2, dialog.SidePanel()->GetTabCount());
        // The folder page is the one open at the start, with the browser's controls already made
        // but hidden.
        EXPECT_EQ(EditSystemTemplate::PageItemFolders, dialog.SidePage());
        EXPECT_TRUE(SidePanelShown(dialog.ProductTree()));
        EXPECT_FALSE(SidePanelShown(dialog.BrowseCombo()));
        EXPECT_FALSE(SidePanelShown(dialog.BrowseTabs()));
        ASSERT_NE(nullptr, dialog.ProductTree()->GetRootItem());

        ChoosePage(dialog, EditSystemTemplate::PageTemplates);
        EXPECT_EQ(EditSystemTemplate::PageTemplates, dialog.SidePage());
        EXPECT_FALSE(SidePanelShown(dialog.ProductTree()));
        EXPECT_TRUE(SidePanelShown(dialog.BrowseCombo()));
        EXPECT_TRUE(SidePanelShown(dialog.BrowseTabs()));
        // The browser starts on the service's template.
        ASSERT_NE(nullptr, dialog.BrowseTabs()->GetTemplate());
        EXPECT_EQ(3, dialog.BrowseTabs()->GetTemplate()->templateId);

        // Going back proves that the tree was only hidden and that the browser is hidden again.
        ChoosePage(dialog, EditSystemTemplate::PageItemFolders);
        EXPECT_TRUE(SidePanelShown(dialog.ProductTree()));
        EXPECT_FALSE(SidePanelShown(dialog.BrowseTabs()));
    });
}

TEST_F(TemplateEditorSidePanelTest, BrowseComboShowsTheChosenTemplateAndDeletionLetsGo)
{
    EditSystemTemplate dialog(nullptr, &services, serviceId, nullptr, false, &library);
    // Replaces the dialog's question with a fixed yes, so the deletion below goes ahead without
    // waiting for an answer.
    dialog.ask = [](const VokText&, int32_t) { return true; };
    Run(dialog, [&] {
        EditableSystemCombo* combo = dialog.BrowseCombo();
        ASSERT_NE(nullptr, combo);
        // The entry is found by the template number stored with it. As with the tabs, selecting
        // from code sends no CBN_SELCHANGE, so the command message follows by hand.
        combo->SetCurSel(combo->FindItemData(8));
        SendMessageW(dialog.Handle(), WM_COMMAND,
                     MAKEWPARAM(EditSystemTemplate::IdBrowseTemplate, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo->Handle()));
        EXPECT_EQ(8, dialog.BrowseTemplateId());
        ASSERT_NE(nullptr, dialog.BrowseTabs()->GetTemplate());
        EXPECT_EQ(8, dialog.BrowseTabs()->GetTemplate()->templateId);
        // The browse page is no part of the service: its template stays.
        EXPECT_EQ(3, dialog.WorkingService()->templateId);

        // Deleting the browsed template leaves the browser empty.
        dialog.TemplateCombo()->SetCurSel(dialog.TemplateCombo()->FindItemData(8));
        dialog.LoadTemplate(true);
        EXPECT_TRUE(dialog.DeleteTemplate());
        EXPECT_EQ(nullptr, dialog.BrowseTabs()->GetTemplate());
        // The deleted template must not stay selected in the browse combo, where it would name
        // something that is gone.
        EXPECT_EQ(-1, combo->GetCurSel());
    });
}

TEST_F(TemplateEditorSidePanelTest, ItemChosenInTheButtonsIsSelectedInTheTree)
{
    EditSystemTemplate dialog(nullptr, &services, serviceId, nullptr, false, &library);
    Run(dialog, [&] {
        // The message carries only a pointer to these characters, so the text must stay alive
        // until DispatchEvent has returned.
        const VokText path = folders->Path(u"ITEMS/Ducts/Bends/x.itm");
        SystemButtonPane* pane = dialog.Tabs()->GetPane();
        ASSERT_NE(nullptr, pane);
        WinMessage message = {pane->Handle(), reinterpret_cast<LPARAM>(path.CStr()), 0,
                              ServiceMessages::ItemFileChosen};
        pane->DispatchEvent(message);
        TreeViewItem* selected = dialog.ProductTree()->GetSelectedItem();
        ASSERT_NE(nullptr, selected);
        // A result of 0 means equal paths. The file lies in the sub-folder Bends, so the tree has
        // to find it below the top level.
        EXPECT_EQ(0, ProductTreeView::PayloadOf(selected)->FullPath().ComparePath(path.CStr()));
    });
}
