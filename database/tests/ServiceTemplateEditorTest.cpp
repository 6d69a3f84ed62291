/*
 * These tests run the real service template dialog, EditSystemTemplate, on a small set of services
 * and check what reaches that data after OK, Cancel or read-only use. The fixture builds two
 * templates and one service, and Run performs a test's steps while the dialog is open and then
 * clicks a button. Edits go to working copies in the dialog, so "nothing changed" is checked by
 * comparing the serialized bytes from before and after. The dialog's questions are answered
 * through its replaceable callbacks, and other message boxes by a handler that says Yes.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "app/Timer.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/services/CacheItem.h"
#include "database/services/ConditionListView.h"
#include "database/services/EditSystemTemplate.h"
#include "database/services/EditableSystemCombo.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "database/services/SystemTabs.h"
#include "database/tests/ServiceTestFolders.h"
#include "database/tests/SettingsSandbox.h"
#include "gui/controls/ColorSelButton.h"
#include "gui/tests/ModalSteps.h"
#include "persist/StoreArchive.h"

namespace {

// Answers Yes to whatever box appears, so a modal test does not stop to wait for a user.
int32_t TemplateEditorYes(const UiMessageRequest&)
{
    return IDYES;
}

// The serialized form lets a test compare a whole stored object, including fields it does not
// name. EXPECT is used because the ASSERT macros cannot be used in a function that returns a
// value.
std::string TemplateEditorBytes(Storable& object)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&object, block));
    // The size is passed explicitly because the block may contain zero bytes, which would end a
    // plain C string early.
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// The services with two templates (ids 3 and 8); the service uses template 3,
// whose tab holds a button with one item in each of its two groups, and a
// button whose only item is in group "Large".
class ServiceTemplateEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application comes first and is deleted last, so it exists for as long as the folders
        // and the right do.
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        folders = new ServiceTestFolders();
        right = new DatabaseRight(true);
        previousHandler = SetUiMessageHandler(TemplateEditorYes);
        serviceId = services.services.AddNew();
        ServiceType* service = services.GetService(serviceId);
        service->name = u"Supply air";
        service->templateId = 3;

        SystemDef* supply = new SystemDef(0, u"Supply", u"", false);
        supply->templateId = 3;
        supply->specName = u"Kept spec name";
        // Small is added first and Large second, so they are rows 0 and 1 of the group list; the
        // tests select Large with SelectOnly(1).
        supply->AddGroup(u"Small")->sizeUpTo = 200;
        ProductGroupSpec* large = supply->AddGroup(u"Large");
        large->sizeAbove = 200;
        // The id is kept rather than the group, because tests look for the group after it has been
        // deleted.
        largeId = large->groupId;
        ButtonTab* tab = supply->AddTab(u"Fittings");
        ScriptCmds* both = new ScriptCmds(u"Bend");
        both->items.InsertAt(Item(supply->groups.At(0)->groupId, u"ITEMS/small.itm"), -1);
        both->items.InsertAt(Item(largeId, u"ITEMS/large.itm"), -1);
        tab->buttons.InsertAt(both, -1);
        ScriptCmds* onlyLarge = new ScriptCmds(u"Tee");
        onlyLarge->items.InsertAt(Item(largeId, u"ITEMS/tee.itm"), -1);
        tab->buttons.InsertAt(onlyLarge, -1);
        services.scripts.templates.InsertAt(supply, -1);

        SystemDef* extract = new SystemDef(0, u"Extract", u"", true);
        extract->templateId = 8;
        extract->AddTab(u"Main");
        services.scripts.templates.InsertAt(extract, -1);
    }
    // Puts the handler back first and then deletes in the reverse order of SetUp. services is a
    // plain member and is destroyed only after this, when the application is already gone.
    void TearDown() override
    {
        SetUiMessageHandler(previousHandler);
        delete right;
        delete folders;
        delete app;
    }

    // The path is only put together; no file is created for it. folders must exist, so this cannot
    // be called before SetUp has made it.
    CacheItem* Item(int32_t groupId, const char16_t* name)
    {
        CacheItem* item = new CacheItem();
        item->productGroupId = groupId;
        item->path = folders->Path(name);
        item->productText = name;
        return item;
    }

    // Covers the template collection and the one service, which together hold what the dialog's
    // steps try to change.
    std::string Bytes()
    {
        return TemplateEditorBytes(services.scripts) +
               TemplateEditorBytes(*services.GetService(serviceId));
    }

    // Runs the dialog: the steps, then OK or Cancel.
    void Run(EditSystemTemplate& dialog, std::function<void()> steps, int32_t button)
    {
        // The steps have to be queued before dialog.Run, which does not return until the dialog is
        // closed. The click comes last within the same step, after the edits have been made.
        ModalSteps modal({[&] {
            steps();
            ModalSteps::Click(dialog.Handle(), button);
        }});
        dialog.Run(true);
        EXPECT_FALSE(modal.Rescued());
    }

    // A click on the colour button, the colour dialog answering colour.
    static void PickColour(EditSystemTemplate& dialog, RGBColour colour)
    {
        // An ASSERT that fails here leaves only this helper; the steps that called it go on.
        ColorSelButton* button = dialog.ColourButton();
        ASSERT_NE(nullptr, button);
        button->runColourDialog = [colour](ColorSelButton&, RGBColour& chosen) {
            chosen = colour;
            return true;
        };
        // SendMessageW returns after the click has been handled, so the new colour can be checked
        // on the next line.
        SendMessageW(button->Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(colour, button->GetColour());
    }

    Application* app = nullptr;
    ServiceTestFolders* folders = nullptr;
    DatabaseRight* right = nullptr;
    UiMessageHandler previousHandler = nullptr;
    ServicingInfo services;
    int32_t serviceId = 0;
    int32_t largeId = 0;
};

} // namespace

// Makes one edit of each kind, and nearly all of them report success, so the unchanged bytes show
// that Cancel throws away real edits and not steps that did nothing.
TEST_F(ServiceTemplateEditorTest, CancelLeavesTheServicesByteIdentical)
{
    const std::string before = Bytes();
    EditSystemTemplate dialog(nullptr, &services, serviceId, nullptr, false);
    dialog.ask = [](const VokText&, int32_t) { return true; };
    dialog.runNotePrompt = [](VokText& note, const VokText&) {
        note = u"A note";
        return true;
    };
    Run(dialog, [&] {
        SetDlgItemTextW(dialog.Handle(), EditSystemTemplate::IdName,
                        reinterpret_cast<const WCHAR*>(u"Renamed"));
        EXPECT_TRUE(dialog.EditNote());
        ConditionListView* groups = dialog.GroupList();
        groups->SelectOnly(1, false);
        EXPECT_TRUE(groups->DeleteSelected());
        PickColour(dialog, RGBColour(1, 2, 3));
        EXPECT_TRUE(dialog.NewTemplate());
        EXPECT_TRUE(dialog.DeleteTemplate());
    }, IDCANCEL);
    EXPECT_FALSE(dialog.IsAccepted());
    EXPECT_EQ(before, Bytes());
}

// Edits the service and its first template, then switches the service to the second. OK must store
// both the new choice and the changes to the template that is no longer shown.
TEST_F(ServiceTemplateEditorTest, OkStoresTheEditsAndTheDeletedGroupLeavesTheButtons)
{
    SystemDef* untouched = services.GetTemplate(8);
    const std::string untouchedBytes = TemplateEditorBytes(*untouched);
    EditSystemTemplate dialog(nullptr, &services, serviceId, nullptr, false);
    dialog.ask = [](const VokText&, int32_t) { return true; };
    // The highest id in use is 8, so the next one is 9.
    EXPECT_EQ(9, dialog.NextTemplateId());
    Run(dialog, [&] {
        SetDlgItemTextW(dialog.Handle(), EditSystemTemplate::IdName,
                        reinterpret_cast<const WCHAR*>(u"Renamed"));
        PickColour(dialog, RGBColour(1, 2, 3));
        // Deleting "Large" drops its items, and the button left without any.
        ConditionListView* groups = dialog.GroupList();
        groups->SelectOnly(1, false);
        EXPECT_EQ(largeId, groups->GetSelectedGroupId());
        EXPECT_TRUE(groups->DeleteSelected());
        // Then the service takes the other template; the edits of the first
        // are kept.
        dialog.TemplateCombo()->SetCurSel(1);
        // Setting the selection of a Win32 combo box from code sends no selection notice, so the
        // load is called directly. Position 1 is "Extract", with id 8.
        dialog.LoadTemplate(true);
        EXPECT_EQ(8, dialog.WorkingService()->templateId);
    }, IDOK);
    EXPECT_TRUE(dialog.IsAccepted());

    ServiceType* service = services.GetService(serviceId);
    EXPECT_EQ(u"Renamed", Text(service->name));
    EXPECT_EQ(RGBColour(1, 2, 3), service->colour);
    EXPECT_EQ(8, service->templateId);
    // The template is fetched again by id, since OK may have put another object in its place.
    SystemDef* supply = services.GetTemplate(3);
    ASSERT_NE(nullptr, supply);
    EXPECT_EQ(nullptr, supply->FindGroup(largeId));
    // No step touches this field, so it must come through the working copy unchanged.
    EXPECT_EQ(u"Kept spec name", Text(supply->specName));
    ASSERT_EQ(1, supply->tabs.Count());
    // "Tee" had only a Large item and is gone with it. "Bend" had two items and keeps the one in
    // Small.
    ASSERT_EQ(1, supply->tabs.At(0)->buttons.Count());
    ScriptCmds* bend = supply->tabs.At(0)->buttons.At(0);
    ASSERT_EQ(1, bend->items.Count());
    EXPECT_NE(largeId, bend->items.At(0)->productGroupId);
    // The deleted highest id is not handed out again.
    EXPECT_GT(supply->NextFreeGroupId(), largeId);
}

// Text typed into the template combo renames the template shown there.
TEST_F(ServiceTemplateEditorTest, OkRenamesFromTheComboAndKeepsTemplatesNeverShown)
{
    SystemDef* untouched = services.GetTemplate(8);
    const std::string untouchedBytes = TemplateEditorBytes(*untouched);
    EditSystemTemplate dialog(nullptr, &services, serviceId, nullptr, false);
    Run(dialog, [&] {
        SetDlgItemTextW(dialog.Handle(), EditSystemTemplate::IdTemplate,
                        reinterpret_cast<const WCHAR*>(u"Supply 2"));
    }, IDOK);
    EXPECT_TRUE(dialog.IsAccepted());
    EXPECT_EQ(u"Supply 2", Text(services.GetTemplate(3)->name));
    // Compares the pointers, not just the content: a template that was never shown must remain the
    // same object.
    EXPECT_EQ(untouched, services.GetTemplate(8));
    EXPECT_EQ(untouchedBytes, TemplateEditorBytes(*untouched));
}

// Creates two templates in one run of the dialog and deletes the second. The ids are 9 and then
// 10, so the dialog counts its own new templates before they are stored.
TEST_F(ServiceTemplateEditorTest, NewTemplatesTakeConsecutiveIdsAndDeleteClearsTheService)
{
    EditSystemTemplate dialog(nullptr, &services, serviceId, nullptr, false);
    int32_t questions = 0;
    dialog.ask = [&](const VokText&, int32_t caption) {
        ++questions;
        // No to copying the shown template; Yes to deleting.
        return caption != 5538;
    };
    bool deleteDisabled = false;
    bool groupsEmpty = false;
    Run(dialog, [&] {
        EXPECT_TRUE(dialog.NewTemplate());
        SystemDef* first = dialog.WorkingTemplate();
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(9, first->templateId);
        EXPECT_EQ(std::u16string(UiText(136)), Text(first->name));
        ASSERT_EQ(1, first->tabs.Count());
        EXPECT_TRUE(first->tabs.At(0)->name.IsEmpty());
        EXPECT_EQ(1, first->groups.Count());
        EXPECT_TRUE(dialog.NewTemplate());
        EXPECT_EQ(10, dialog.WorkingTemplate()->templateId);
        EXPECT_TRUE(dialog.DeleteTemplate());
        EXPECT_EQ(nullptr, dialog.WorkingTemplate());
        // Read while the dialog is still open, because its controls are gone once Run returns.
        deleteDisabled =
            !IsWindowEnabled(GetDlgItem(dialog.Handle(), EditSystemTemplate::IdDeleteTemplate));
        groupsEmpty = dialog.GroupList()->GetItemCount() == 0;
        EXPECT_FALSE(dialog.DeleteTemplate());
    }, IDOK);
    // Two for the new templates and one for the first deletion. The second DeleteTemplate has
    // nothing to delete and returns false without asking.
    EXPECT_EQ(3, questions);
    EXPECT_TRUE(deleteDisabled);
    EXPECT_TRUE(groupsEmpty);
    // The deleted template was the service's choice, so the service is left with -1, meaning none.
    EXPECT_EQ(-1, services.GetService(serviceId)->templateId);
    // The first new template stays; the second was deleted; 3 and 8 stay.
    ASSERT_EQ(3, services.scripts.templates.Count());
    EXPECT_NE(nullptr, services.GetTemplate(9));
    EXPECT_EQ(nullptr, services.GetTemplate(10));
    EXPECT_NE(nullptr, services.GetTemplate(3));
}

// Closes with OK rather than Cancel, so it is the read-only mode that has to keep the data
// unchanged.
TEST_F(ServiceTemplateEditorTest, ReadOnlyShowsTheTemplateButChangesNothing)
{
    const std::string before = Bytes();
    EditSystemTemplate dialog(nullptr, &services, serviceId, nullptr, true);
    int32_t questions = 0;
    // Counts the question and then answers Yes, so a question that slipped through would also let
    // the change go ahead.
    dialog.ask = [&](const VokText&, int32_t) { return ++questions > 0; };
    bool listEnabled = true;
    int32_t rows = 0;
    Run(dialog, [&] {
        EXPECT_FALSE(dialog.NewTemplate());
        EXPECT_FALSE(dialog.DeleteTemplate());
        EXPECT_FALSE(dialog.EditNote());
        // With the or, the result is false only if both the list and the colour button are
        // disabled.
        listEnabled = IsWindowEnabled(dialog.GroupList()->Handle()) ||
                      IsWindowEnabled(dialog.ColourButton()->Handle());
        rows = dialog.GroupList()->GetItemCount();
        dialog.GroupList()->SelectOnly(0, false);
        EXPECT_FALSE(dialog.GroupList()->DeleteSelected());
    }, IDOK);
    EXPECT_EQ(0, questions);
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(2, rows);
    EXPECT_EQ(before, Bytes());

    // Without the right to edit the database the dialog is read-only too.
    DatabaseRight none(false);
    EditSystemTemplate other(nullptr, &services, serviceId, nullptr, false);
    EXPECT_TRUE(other.IsReadOnly());
}

// Two selections in quick succession must mark only the last group, and only when the timer has
// run out. The test queues its own steps instead of using Run because it needs time to pass
// between them.
TEST_F(ServiceTemplateEditorTest, SelectionBurstMarksTheGroupOnceAfterTheDelay)
{
    EditSystemTemplate dialog(nullptr, &services, serviceId, nullptr, false);
    bool running = false;
    bool stillRunning = false;
    int32_t marked = -1;
    ModalSteps modal({[&] {
        ConditionListView* groups = dialog.GroupList();
        groups->SelectOnly(0, false);
        running = dialog.UpdateTimer()->IsRunning();
        groups->SelectOnly(1, false);
        stillRunning = dialog.UpdateTimer()->IsRunning();
    }, [] {}, [] {}, [] {}, [] {}, [] {}, [&] {
        // The empty steps before this one let the timer fire. The mark is then on Large, the
        // second selection, and no longer the initial -1 of the variable.
        marked = dialog.Tabs()->GetProductGroup();
        ModalSteps::Click(dialog.Handle(), IDCANCEL);
    }});
    dialog.Run(true);
    EXPECT_FALSE(modal.Rescued());
    EXPECT_TRUE(running);
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(dialog.UpdateTimer()->IsRunning());
    EXPECT_EQ(largeId, marked);
}
