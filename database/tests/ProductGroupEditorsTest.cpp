/*
 * Tests the editing of product groups and of the items that refer to them: the list with its band
 * texts, the group dialog and the item dialog. The list tests replace the group dialog with a
 * callback and answer questions through a message handler, so they run without user input. The
 * dialog tests run the real modal loop and drive it with steps prepared before Run. In both,
 * serialized bytes taken before and after show that a cancelled or refused action left the stored
 * data alone.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/services/CacheItem.h"
#include "database/services/ConditionListView.h"
#include "database/services/EditConditionForm.h"
#include "database/services/EditSpecGroupDlg.h"
#include "database/services/ServiceMessages.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "database/tests/ServiceTestFolders.h"
#include "gui/controls/OptionRealEdit.h"
#include "gui/tests/ControlFixture.h"
#include "gui/tests/ModalSteps.h"
#include "persist/StoreArchive.h"

namespace {

// Writes the object to memory through the archive and returns the raw bytes. Comparing two such
// strings covers whatever the object stores, so a test need not list the fields that must stay the
// same.
std::string GroupEditorsBytes(Storable& object)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&object, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// A bound of -1 means no limit on that side. The returned pointer refers to the group held by the
// system, so changes through it are changes to the template.
ProductGroupSpec* GroupEditorsGroup(SystemDef& system, const char16_t* name, double above,
                                    double upTo)
{
    ProductGroupSpec* group = system.AddGroup(name);
    group->sizeAbove = above;
    group->sizeUpTo = upTo;
    return group;
}

// The message handler is a free function without access to the fixture, so its answer and its
// counter are globals. SetUp resets both, which keeps one test's answer from reaching the next.
int32_t g_groupEditorsAnswer = IDYES;
int32_t g_groupEditorsQuestions = 0;

int32_t GroupEditorsAnswer(const UiMessageRequest&)
{
    ++g_groupEditorsQuestions;
    return g_groupEditorsAnswer;
}

} // namespace

TEST(ProductGroupEditorsTest, BandColumnShowsTheSetBounds)
{
    ServiceTestFolders folders;
    struct Case
    {
        double above;
        double upTo;
        std::u16string expected;
    };
    VokText both;
    both.Format(u">%2.1f %s <= %2.1f", 100.0, UiText(527), 200.0);
    VokText fromHalf;
    fromHalf.Format(u">%2.1f %s <= %2.1f", -0.5, UiText(527), 200.0);
    // A bound counts as set when it is above -1, not when it is zero or more. So -0.5 with 200
    // gives the two-sided text, while -1.5 with -3 has no bound at all and gives the same text as
    // -1 with -1.
    const std::vector<Case> cases = {
        {100, 200, both.CStr()},
        {-1, 200, u"<= 200.0"},
        {100, -1, u"> 100.0"},
        {-1, -1, UiText(1585)},
        {-0.5, 200, fromHalf.CStr()},   // above -1 counts as set
        {-1.5, -3, UiText(1585)},
    };
    for (const Case& c : cases) {
        ProductGroupSpec group;
        group.sizeAbove = c.above;
        group.sizeUpTo = c.upTo;
        EXPECT_EQ(c.expected, Text(ConditionListView::BoundsText(group)))
            << c.above << " " << c.upTo;
    }
    ProductGroupSpec none;
    EXPECT_EQ(std::u16string(UiText(162)), Text(ConditionListView::HangerText(none, 0)));
    none.hangerSpec = 40;   // no such specification
    EXPECT_EQ(std::u16string(UiText(251)), Text(ConditionListView::HangerText(none, 1)));
}

namespace {

// A product-group list in a modeless dialog over a template with three
// groups; the group dialog is answered by the test.
class ConditionListViewTest : public ControlFixture
{
protected:
    // The order matters: the list control has to be in the template before Open() creates the
    // dialog, and the view can attach to control 300 only after that. The system must be in the
    // services before Refill() looks for template 7.
    void SetUp() override
    {
        ControlFixture::SetUp();
        m_template.Item(u"SysListView32", LVS_REPORT | WS_BORDER, 5, 5, 180, 100, 300, u"");
        Open();
        system = new SystemDef(0, u"Supply", u"", false);
        // Must equal the last argument of the ConditionListView constructor below, or the list
        // finds no template and stays empty.
        system->templateId = 7;
        GroupEditorsGroup(*system, u"Small", -1, 200);
        GroupEditorsGroup(*system, u"Medium", 200, 400);
        GroupEditorsGroup(*system, u"Large", 400, -1);
        services.scripts.templates.InsertAt(system, -1);
        view = new ConditionListView(m_dialog, 300, &services, 7);
        view->Refill();
        view->AddHandler(Bind(this, &ConditionListViewTest::OnNotice),
                         ServiceMessages::ChangeNotice);
        // Runs in place of the modal group dialog. The title is recorded before accept is tested,
        // so titles counts cancelled runs too. With accept false the group is left untouched, as
        // after Cancel.
        view->runEditor = [this](ProductGroupSpec& group, int32_t, int32_t title) {
            titles.push_back(title);
            if (!accept)
                return false;
            group.name = u"Edited";
            group.sizeUpTo = 50;
            return true;
        };
        // The handler is global to the program, so the previous one is kept and TearDown puts it
        // back.
        m_previousHandler = SetUiMessageHandler(GroupEditorsAnswer);
        g_groupEditorsAnswer = IDYES;
        g_groupEditorsQuestions = 0;
    }
    void TearDown() override
    {
        SetUiMessageHandler(m_previousHandler);
        ControlFixture::TearDown();
    }

    // Stores each notice as a pair of notice code and group id, in order of arrival.
    LRESULT OnNotice(const WinMessage& message)
    {
        notices.push_back({int32_t(message.wParam), int32_t(message.lParam)});
        return 0;
    }

    std::string Names()
    {
        std::string s;
        for (int32_t row = 0; row < view->GetItemCount(); ++row)
            s += (row ? "," : "") + VokTestNarrow(view->GetItemText(row, 0).CStr());
        return s;
    }

    ServiceTestFolders folders;
    ServicingInfo services;
    SystemDef* system = nullptr;
    ConditionListView* view = nullptr;
    bool accept = true;
    std::vector<int32_t> titles;
    std::vector<std::pair<int32_t, int32_t>> notices;
    UiMessageHandler m_previousHandler = nullptr;
};

} // namespace

TEST_F(ConditionListViewTest, DeleteAnnouncesTheGroupAndItsIdIsNotReused)
{
    ASSERT_EQ("Small,Medium,Large", Names());
    EXPECT_EQ(0, view->GetSelectedGroupId());   // row 0 holds group 0
    view->SelectOnly(2, false);
    const int32_t largeId = view->GetSelectedGroupId();
    EXPECT_EQ(2, largeId);

    // No: nothing changes and nothing is announced.
    g_groupEditorsAnswer = IDNO;
    EXPECT_FALSE(view->DeleteSelected());
    EXPECT_EQ(3, system->groups.Count());
    EXPECT_TRUE(notices.empty());

    // Yes on the last row: gone from list and template, the new last row is
    // selected and the owner hears the deleted id.
    g_groupEditorsAnswer = IDYES;
    EXPECT_TRUE(view->DeleteSelected());
    EXPECT_EQ(2, g_groupEditorsQuestions);
    EXPECT_EQ("Small,Medium", Names());
    // The id was read before the delete because the selection moves to another group afterwards.
    EXPECT_EQ(nullptr, system->FindGroup(largeId));
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(ServiceMessages::ProductGroupDeleted, notices[0].first);
    EXPECT_EQ(largeId, notices[0].second);
    ASSERT_EQ(1, view->GetSelectedCount());
    EXPECT_EQ(1, view->GetSelectedIndex(0));

    // A new group never takes the deleted highest id.
    EXPECT_TRUE(view->NewGroup());
    ASSERT_EQ(std::vector<int32_t>({5535}), titles);
    ASSERT_EQ(3, system->groups.Count());
    // The ids were 0, 1 and 2. With 2 deleted, taking the highest remaining id plus one would give
    // 2 again, and an item still naming the deleted group would silently join the new one.
    EXPECT_GT(system->groups.At(2)->groupId, largeId);
    EXPECT_EQ(50, system->groups.At(2)->sizeUpTo);
    // The callback sets only the name and the upper bound, so -1 here is what a new group starts
    // with.
    EXPECT_EQ(-1, system->groups.At(2)->sizeAbove);
    EXPECT_EQ("Small,Medium,Edited", Names());
}

TEST_F(ConditionListViewTest, CancelledNewGroupAndDisabledListLeaveTheTemplate)
{
    const std::string before = GroupEditorsBytes(*system);
    accept = false;
    EXPECT_FALSE(view->NewGroup());
    EXPECT_EQ(before, GroupEditorsBytes(*system));
    EXPECT_EQ(3, view->GetItemCount());

    // A disabled list runs no command.
    accept = true;
    EnableWindow(view->Handle(), FALSE);
    // A row is selected so that the refusals below come from the disabled state and not from an
    // empty selection.
    view->SelectOnly(0, false);
    EXPECT_FALSE(view->NewGroup());
    EXPECT_FALSE(view->EditSelected());
    EXPECT_FALSE(view->DeleteSelected());
    EXPECT_EQ(before, GroupEditorsBytes(*system));
    EXPECT_EQ(0, g_groupEditorsQuestions);

    // A list on no template is empty and runs nothing.
    EnableWindow(view->Handle(), TRUE);
    view->SetTemplateId(99);
    view->Refill();
    EXPECT_EQ(0, view->GetItemCount());
    EXPECT_FALSE(view->NewGroup());
    // The one title comes from the cancelled NewGroup() at the start. The later calls returned
    // before they reached the editor callback.
    EXPECT_EQ(1u, titles.size());
}

TEST(ProductGroupEditorsTest, GroupDialogStoresOnlyOnOk)
{
    // Created before the inner block and deleted after it, so the folders and the dialogs are
    // destroyed while the application still exists.
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        ServiceTestFolders folders;
        ProductGroupSpec group;
        group.groupId = 4;
        group.name = u"Band";
        group.sizeAbove = 100;
        group.sizeUpTo = 200;
        const std::string before = GroupEditorsBytes(group);
        // Cancel has to come first: its check compares with the bytes of the unchanged group, and
        // the OK pass then renames that group for good.
        for (int32_t button : {IDCANCEL, IDOK}) {
            EditConditionForm dialog(nullptr, &group, 0, 0);
            std::u16string title;
            // Run() does not return until the dialog closes, so the actions are handed over
            // beforehand and work on the dialog while it is open.
            ModalSteps steps({[&] {
                WCHAR text[128] = {};
                GetWindowTextW(dialog.Handle(), text, 127);
                title = reinterpret_cast<const char16_t*>(text);
                SetDlgItemTextW(dialog.Handle(), EditConditionForm::IdName, reinterpret_cast<const WCHAR*>(u"Renamed"));
                ModalSteps::Click(dialog.Handle(), button);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
            EXPECT_EQ(std::u16string(UiText(5534)) + u" (4)", title);
            if (button == IDCANCEL)
                EXPECT_EQ(before, GroupEditorsBytes(group));
        }
        EXPECT_EQ(u"Renamed", Text(group.name));
        // Only the name was typed, so both bounds must come back from the dialog exactly as they
        // went in.
        EXPECT_EQ(100, group.sizeAbove);
        EXPECT_EQ(200, group.sizeUpTo);
    }
    delete app;
}

TEST(ProductGroupEditorsTest, ItemBandFollowsTheGroupUnlessOverridden)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        ServiceTestFolders folders;
        SystemDef system(0, u"Supply", u"", false);
        GroupEditorsGroup(system, u"Small", -1, 200);
        ProductGroupSpec* medium = GroupEditorsGroup(system, u"Medium", 200, 400);

        // An item naming no group shows -1 for both bounds, not overridden.
        CacheItem item;
        item.productGroupId = 77;
        item.productText = u"Tee";
        {
            EditSpecGroupDlg dialog(nullptr, &item, &system);
            EXPECT_FALSE(dialog.IsOverridden());
            EXPECT_EQ(-1, dialog.WorkingSizeAbove());
            EXPECT_EQ(-1, dialog.WorkingSizeUpTo());
        }

        // Own bounds: overridden; Cancel leaves the item as it was.
        item.productGroupId = medium->groupId;
        // These differ from the group's 200 and 400, so the check below shows that the dialog
        // starts from the item's own value 250 and not from the group's.
        item.sizeAbove = 250;
        item.sizeUpTo = 300;
        const std::string before = GroupEditorsBytes(item);
        {
            EditSpecGroupDlg dialog(nullptr, &item, &system);
            EXPECT_TRUE(dialog.IsOverridden());
            EXPECT_EQ(250, dialog.WorkingSizeAbove());
            ModalSteps steps({[&] {
                SetDlgItemTextW(dialog.Handle(), EditSpecGroupDlg::IdText, reinterpret_cast<const WCHAR*>(u"Changed"));
                ModalSteps::Click(dialog.Handle(), IDCANCEL);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
        }
        EXPECT_EQ(before, GroupEditorsBytes(item));

        // Turning the override off and OK stores 0 in both own bounds, and
        // the edits show the group's bounds, disabled.
        bool editsDisabled = false;
        // Starts at a value other than the expected 200, so the check fails if the step does not
        // run.
        double shownAbove = 0;
        {
            EditSpecGroupDlg dialog(nullptr, &item, &system);
            ModalSteps steps({[&] {
                // CheckDlgButton changes the box without sending a click notification, so the
                // change handler has to be called by hand.
                CheckDlgButton(dialog.Handle(), EditSpecGroupDlg::IdOverride, BST_UNCHECKED);
                dialog.OnOverrideChanged();
                // Read inside the step because the edit windows are gone once Run() returns.
                editsDisabled =
                    !IsWindowEnabled(GetDlgItem(dialog.Handle(), EditSpecGroupDlg::IdSizeAbove));
                shownAbove = dialog.WorkingSizeAbove();
                SetDlgItemTextW(dialog.Handle(), EditSpecGroupDlg::IdText, reinterpret_cast<const WCHAR*>(u"Changed"));
                ModalSteps::Click(dialog.Handle(), IDOK);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
            EXPECT_TRUE(dialog.IsAccepted());
        }
        EXPECT_TRUE(editsDisabled);
        EXPECT_EQ(200, shownAbove);
        // The item holds 0 and not a copy of the group's 200 and 400. Those are looked up through
        // productGroupId, which OK leaves as it was.
        EXPECT_EQ(0, item.sizeAbove);
        EXPECT_EQ(0, item.sizeUpTo);
        EXPECT_EQ(u"Changed", Text(item.productText));
        EXPECT_EQ(medium->groupId, item.productGroupId);
    }
    delete app;
}
