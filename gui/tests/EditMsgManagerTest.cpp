/*
 * Runs the message prompts page inside a real modal dialog and checks that its ticks and the
 * registry agree. The test first switches prompt 5 off, opens the dialog, and lets a scripted step
 * read the page, tick the prompt and press OK. The stored value and the prompt list are compared
 * afterwards. Because the setting lives in the registry, it is removed before and after each test.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/dialogs/EditMsgManager.h"
#include "gui/dialogs/MessagePrompts.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/TickTreeView.h"
#include "persist/RegistryKey.h"

namespace {

class EditMsgManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        // The prompts have to be registered before a page is built, since the tree lists the
        // registered prompts.
        MessagePrompts::Program().RegisterProgramPrompts();
        Clear();
    }
    void TearDown() override
    {
        // Removes what OK stored, so that the value does not outlive the test.
        Clear();
        delete m_app;
    }
    static void Clear()
    {
        RegistryKey key(MessagePrompt::KeyPath().CStr(), RegistryKey::ForWriting);
        if (key.IsOpen())
            RegDeleteValueW(key.Handle(), reinterpret_cast<const WCHAR*>(u"BadCostTables"));
    }
    // Returns the stored number, -1 if the key or value is missing, and -2 if the value has
    // another type. Neither failure can be confused with the valid 0 and 1.
    static int StoredValue()
    {
        RegistryKey key(MessagePrompt::KeyPath().CStr(), RegistryKey::ForReading);
        DWORD type = 0, value = 0, size = sizeof(value);
        if (!key.IsOpen() ||
            RegQueryValueExW(key.Handle(), reinterpret_cast<const WCHAR*>(u"BadCostTables"),
                             nullptr, &type, reinterpret_cast<BYTE*>(&value),
                             &size) != ERROR_SUCCESS)
            return -1;
        return type == REG_DWORD ? int(value) : -2;
    }
    // The tree item of prompt 5: items follow the registration order (the
    // descriptions are empty without the text dictionary).
    static TreeViewItem* ItemOfPrompt5(TickTreeView* tree)
    {
        MessagePrompts& prompts = MessagePrompts::Program();
        TreeViewItem* item = tree->GetRootItem();
        // Index and tree item advance together. If the tree is shorter than the list, the loop
        // ends and the result is null.
        for (int32_t i = 0; i < prompts.Count() && item; ++i, item = item->GetNextSibling())
            if (prompts.At(i)->Id() == 5)
                return item;
        return nullptr;
    }
    Application* m_app;
};

} // namespace

TEST_F(EditMsgManagerTest, ASwitchedOffQuestionIsShownUntickedAndTickingItSwitchesItOn)
{
    ASSERT_TRUE(MessagePrompts::Program().SetEnabled(5, false));
    ASSERT_EQ(0, StoredValue());
    StandardPropertyDialog dialog(nullptr, u"Database", 0, true, true, nullptr);
    EditMsgManager* page = new EditMsgManager(&dialog);
    dialog.AddPage(page, 0);
    // Without the text dictionary the built-in words stand.
    EXPECT_EQ("Message Prompts", VokTestNarrow(page->GetCaption().CStr()));
    // Starts as true so that the check fails if the step never runs.
    bool tickedAtOpen = true;
    std::string label;
    int listed = 0;
    // The step runs while Run() is blocking, so it collects results in locals that are checked
    // once the dialog has closed.
    ModalSteps steps({[&] {
        TreeViewItem* item = ItemOfPrompt5(page->GetTree());
        tickedAtOpen = !item || page->GetTree()->IsTickedItem(item);
        listed = page->GetCount();
        WCHAR text[128] = {};
        GetDlgItemTextW(page->Handle(), IDC_PROMPTS_LABEL, text, 128);
        label = VokTestNarrow(reinterpret_cast<const char16_t*>(text));
        if (item)
            item->SetTick(true, false);
        ModalSteps::Click(dialog.Handle(), IDOK);
    }});
    ASSERT_TRUE(dialog.Run(true));
    EXPECT_FALSE(steps.Rescued());
    EXPECT_FALSE(tickedAtOpen);
    EXPECT_EQ(MessagePrompts::Program().Count(), listed);
    EXPECT_EQ("Select which Types of Messages will be Prompted For", label);
    // OK must write the tick through to the registry as well as to the prompt in memory.
    EXPECT_EQ(1, StoredValue());
    EXPECT_TRUE(MessagePrompts::Program().IsEnabled(5));
}
