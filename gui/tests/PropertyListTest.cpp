/*
 * Opens real dialogs whose pages are chosen through a tree or through tabs, and checks which page,
 * tree item and layout result. The tree tests add pages and entries, call Run(false), then drive
 * the list by method calls, tree selections or WM_COMMAND messages. A switch passes through the
 * current page first, which can refuse it, so the tests compare the tree, the current page and the
 * bound variable after each attempt. The folder tests do the same with pages placed straight into
 * a host window, without a dialog to run. Each tree test calls SaveState before its list goes out
 * of scope.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "gui/dialogs/PropertyFolder.h"
#include "gui/dialogs/PropertyList.h"
#include "gui/menus/ToolBar.h"
#include "gui/menus/ToolBarPart.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/PropertyPageFixture.h"
#include "gui/tests/WindowFixture.h"
#include "gui/views/TreeView.h"
#include "gui/window/StdSize.h"

namespace {

// Overrides SelectInPage to note its arguments, so a test can see what the list passes to a page
// when an entry with a sub value is chosen.
class RecordingList : public PropertyList
{
public:
    RecordingList() : PropertyList(nullptr, u"List", true, nullptr) {}
    void SelectInPage(PropertyPage* page, int64_t sub) override
    {
        selectedPage = page;
        selectedSub = sub;
    }
    PropertyPage* selectedPage = nullptr;
    int64_t selectedSub = -1;
};

// Walks only the sibling chain from the root item, so child entries do not appear in the result.
// An empty tree gives an empty vector.
std::vector<std::string> RootCaptions(TreeView* tree)
{
    std::vector<std::string> out;
    for (TreeViewItem* item = tree->GetRootItem(); item; item = item->GetNextSibling())
        out.push_back(VokTestNarrow(item->Text().CStr()));
    return out;
}

// Converts the control's screen rectangle to the dialog's client coordinates by mapping its two
// corners as two points. The id must belong to a control of the dialog, since rect is filled by
// GetWindowRect alone.
RECT RectIn(HWND dialog, int id)
{
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class PropertyListTest : public PropertyTestBase
{
protected:
    // The value is what entries and SetPreselection use to name the page. Without a variable the
    // page gets no bound field.
    TestPage* AddTestPage(PropertyList& list, const char16_t* caption, int64_t value,
                          int32_t* variable = nullptr)
    {
        TestPage* page = new TestPage(&list, &m_template, caption, variable);
        list.AddPage(page, value);
        return page;
    }
};

} // namespace

TEST_F(PropertyListTest, WithoutGroupsEveryPageIsAnEntryAndTheGroupBarIsHidden)
{
    RecordingList list;
    // The values 10, 20 and 30 differ from the indexes 0, 1 and 2, so the last check can tell that
    // 30 was replaced by 2.
    TestPage* pages[3] = {AddTestPage(list, u"First", 10), AddTestPage(list, u"Second", 20),
                          AddTestPage(list, u"Third", 30)};
    // With false, Run returns while the dialog is still open, and the test goes on working with
    // it.
    ASSERT_TRUE(list.Run(false));
    EXPECT_EQ((std::vector<std::string>{"First", "Second", "Third"}),
              RootCaptions(list.GetTree()));
    EXPECT_FALSE(IsWindowVisible(list.GetGroupBar()->Handle()));
    // The tree moved up to 4 dialog units below the bar's top.
    RECT tree = RectIn(list.Handle(), IDC_PROPERTY_TREE);
    EXPECT_EQ(DlgSize(0, 4).ToPixels().y, tree.top);
    EXPECT_EQ(pages[0], list.GetCurrentPage());
    // Pages are set up when first shown: the first one is current, the second has not been opened
    // yet.
    EXPECT_EQ(1, pages[0]->setUps);
    EXPECT_EQ(0, pages[1]->setUps);
    // Entries name the pages by their index now.
    EXPECT_EQ(2, pages[2]->GetPageValue());
    list.SaveState();
}

TEST_F(PropertyListTest, PreselectionOpensItsGroupAndSelectsTheEntryInThePage)
{
    RecordingList list;
    AddTestPage(list, u"A", 1);
    TestPage* b = AddTestPage(list, u"B", 2);
    PropertyListGroup* first = list.AddGroup(u"General", 0);
    first->AddEntry(u"A", 1, -1);
    // No page was added with the value 99, so this entry must be left out of the tree.
    first->AddEntry(u"Missing", 99, -1);
    PropertyListGroup* second = list.AddGroup(u"Details", 1);
    // The value -1 gives the folder entry no page; only its children lead to one.
    PropertyListEntry* folder = second->AddEntry(u"Folder", -1, -1);
    folder->AddChild(u"B plain", 2, -1);
    // Both children name page 2 and differ only in the sub value, so the preselection (2, 7) must
    // pick this one and not "B plain".
    folder->AddChild(u"B item", 2, 7);
    PropertyListGroup* empty = list.AddGroup(u"Empty", 2);
    empty->AddEntry(u"Nothing", 98, -1);
    list.SetPreselection(2, 7);
    ASSERT_TRUE(list.Run(false));
    EXPECT_EQ(1, list.GetCurrentGroup());
    ASSERT_NE(nullptr, list.GetCurrentItem());
    EXPECT_EQ("B item", VokTestNarrow(list.GetCurrentItem()->Text().CStr()));
    EXPECT_EQ(b, list.selectedPage);
    EXPECT_EQ(7, list.selectedSub);
    EXPECT_EQ(list.GetCurrentItem(), list.GetTree()->GetSelectedItem());
    // One button per group that has a page.
    ToolBar* bar = list.GetGroupBar();
    // Three groups were added, but the only entry of "Empty" names the missing page 98, which
    // leaves two buttons.
    EXPECT_EQ(2, bar->PartCount());
    EXPECT_EQ(1, bar->FindCommand(PropertyList::GroupCommand + 1)->IsPressed());
    // The first group's entry for a missing page does not appear.
    SendMessageW(list.Handle(), WM_COMMAND, PropertyList::GroupCommand, 0);
    EXPECT_EQ(0, list.GetCurrentGroup());
    EXPECT_EQ((std::vector<std::string>{"A"}), RootCaptions(list.GetTree()));
    list.SaveState();
}

TEST_F(PropertyListTest, ARefusedPageKeepsTheTreeSelectionAndStepsReachTheParent)
{
    RecordingList list;
    int32_t value = 5;
    TestPage* a = AddTestPage(list, u"A", 1, &value);
    AddTestPage(list, u"B", 2);
    AddTestPage(list, u"C", 3);
    PropertyListGroup* group = list.AddGroup(u"", -1);
    group->AddEntry(u"A", 1, -1);
    PropertyListEntry* parent = group->AddEntry(u"B", 2, -1);
    parent->AddChild(u"C", 3, -1);
    ASSERT_TRUE(list.Run(false));
    TreeView* tree = list.GetTree();
    TreeViewItem* itemA = tree->GetRootItem();
    TreeViewItem* itemB = itemA->GetNextSibling();
    // 50 lies outside the field's range 0..10, so page A refuses to be left and the tree selection
    // has to return to itemA.
    a->Type(u"50");
    tree->SelectItem(itemB);
    EXPECT_EQ(itemA, tree->GetSelectedItem());
    EXPECT_EQ(a, list.GetCurrentPage());
    // 6 is in range, so the same selection now succeeds.
    a->Type(u"6");
    tree->SelectItem(itemB);
    EXPECT_EQ(itemB, list.GetCurrentItem());
    // Leaving a page checks the typed 6 but does not store it: the variable keeps its 5.
    EXPECT_EQ(5, value);
    // Ctrl+Page Down from the last child goes to its parent.
    TreeViewItem* itemC = itemB->GetFirstChild();
    ASSERT_NE(nullptr, itemC);
    EXPECT_EQ(1, list.SelectItem(itemC, true));
    SendMessageW(list.Handle(), WM_COMMAND, PropertyList::NextItemCommand, 0);
    EXPECT_EQ(itemB, list.GetCurrentItem());
    EXPECT_EQ(itemB, tree->GetSelectedItem());
    SendMessageW(list.Handle(), WM_COMMAND, PropertyList::PreviousItemCommand, 0);
    EXPECT_EQ(itemA, list.GetCurrentItem());
    list.SaveState();
}

TEST_F(PropertyListTest, ToggleTwiceRestoresTheTree)
{
    RecordingList list;
    AddTestPage(list, u"A", 1);
    ASSERT_TRUE(list.Run(false));
    RECT tree = RectIn(list.Handle(), IDC_PROPERTY_TREE);
    RECT area = RectIn(list.Handle(), IDC_PROPERTY_TABS);
    // The second round starts from a restored layout, so an error that adds up with each toggle
    // would show.
    for (int round = 0; round < 2; ++round) {
        list.OnToggleList(WinMessage{});
        EXPECT_TRUE(list.IsCollapsed());
        RECT folded = RectIn(list.Handle(), IDC_PROPERTY_TREE);
        // A folded tree has no width, and the toggle button moves to where the tree's left edge
        // was.
        EXPECT_EQ(folded.left, folded.right);
        RECT button = RectIn(list.Handle(), IDC_PROPERTY_TOGGLE);
        EXPECT_EQ(tree.left, button.left);
        list.OnToggleList(WinMessage{});
        EXPECT_FALSE(list.IsCollapsed());
        RECT back = RectIn(list.Handle(), IDC_PROPERTY_TREE);
        EXPECT_EQ(tree.right - tree.left, back.right - back.left);
        EXPECT_EQ(area.left, RectIn(list.Handle(), IDC_PROPERTY_TABS).left);
    }
    list.SaveState();
}

// ---------------------------------------------------------------------------
// PropertyFolder

class PropertyFolderTest : public PropertyTestBase
{
protected:
    void SetUp() override
    {
        // The base class creates the Application and the page template, so it has to run before
        // the windows are made.
        PropertyTestBase::SetUp();
        m_host = new TestWindow(nullptr, "host");
        RECT rect = {0, 0, 300, 200};
        m_folder = new PropertyFolder(m_host, StdSize::FromRect(rect), WS_CHILD | WS_VISIBLE, 500);
    }
    void TearDown() override
    {
        // Only the host is deleted here, and before the base class deletes the Application.
        delete m_host;
        PropertyTestBase::TearDown();
    }
    // Position -1 adds the page at the end; 0 puts it in front of the others.
    TestPage* AddFolderPage(int32_t* variable = nullptr, int32_t position = -1)
    {
        TestPage* page = new TestPage(m_folder, &m_template, variable);
        m_folder->AddPage(page, -1, position);
        return page;
    }
    TestWindow* m_host = nullptr;
    PropertyFolder* m_folder = nullptr;
};

TEST_F(PropertyFolderTest, InsertingBeforeTheCurrentPageKeepsItCurrent)
{
    TestPage* pages[3] = {AddFolderPage(), AddFolderPage(), AddFolderPage()};
    // Every page is made when added; its caption comes from its window.
    EXPECT_EQ(1, pages[1]->setUps);
    EXPECT_EQ("Page", VokTestNarrow(pages[1]->GetCaption().CStr()));
    EXPECT_EQ(1, m_folder->SelectPage(2));
    TestPage* front = AddFolderPage(nullptr, 0);
    // The insertion at 0 moves the current page from index 2 to 3, and the selected tab moves with
    // it.
    EXPECT_EQ(3, m_folder->GetCurrentIndex());
    EXPECT_EQ(pages[2], m_folder->GetPage(3));
    EXPECT_EQ(3, m_folder->GetCurSel());
    EXPECT_EQ(front, m_folder->GetFirstPage());
    EXPECT_TRUE(m_folder->RemovePage(0));
    EXPECT_EQ(2, m_folder->GetCurrentIndex());
    // Removing the current page leaves no page current, rather than moving on to a neighbour.
    EXPECT_TRUE(m_folder->RemovePage(2));
    EXPECT_EQ(-1, m_folder->GetCurrentIndex());
    EXPECT_FALSE(m_folder->RemovePage(5));
}

TEST_F(PropertyFolderTest, SwitchingAsksBothPagesAndTabMovesOnToTheNextPage)
{
    TestPage* first = AddFolderPage();
    TestPage* second = AddFolderPage();
    EXPECT_EQ(1, m_folder->SelectPage(0));
    // An answer of 0 from the page being left stops the switch; index and tab both stay at 0.
    first->killActiveAnswer = 0;
    EXPECT_EQ(0, m_folder->SelectPage(1));
    EXPECT_EQ(0, m_folder->GetCurrentIndex());
    EXPECT_EQ(0, m_folder->GetCurSel());
    first->killActiveAnswer = 1;
    // Now the first page agrees but the next one refuses to become active, so the folder must stay
    // on the first.
    second->setActiveAnswer = 0;
    EXPECT_EQ(0, m_folder->NextPage(false));
    EXPECT_EQ(0, m_folder->GetCurrentIndex());
    second->setActiveAnswer = 1;
    // Tab from the page's only field leaves the page for the next one.
    SetFocus(GetDlgItem(first->Handle(), 100));
    EXPECT_EQ(0, m_folder->FocusNext());
    EXPECT_EQ(1, m_folder->GetCurrentIndex());
    // The host is hidden: look at the pages' own style.
    EXPECT_TRUE(GetWindowLongW(second->Handle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongW(first->Handle(), GWL_STYLE) & WS_VISIBLE);
    // No page after the last without wrapping.
    EXPECT_EQ(0, m_folder->NextPage(false));
}

TEST_F(PropertyFolderTest, AcceptAllStoresNothingWhileAPageRefuses)
{
    int32_t a = 1, b = 2;
    TestPage* first = AddFolderPage(&a);
    TestPage* second = AddFolderPage(&b);
    m_folder->SelectPage(0);
    first->Type(u"3");
    // The first page holds a valid 3, the second an invalid 30.
    second->Type(u"30");
    // True means here that a page refused. The refusing page becomes current, and even the valid 3
    // is not stored.
    EXPECT_TRUE(m_folder->AcceptAll());
    EXPECT_EQ(1, m_folder->GetCurrentIndex());
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, b);
    EXPECT_FALSE(m_folder->AllPagesAccepted());
    second->Type(u"4");
    // With 3 and 4 both in range the result is false, and both variables are written.
    EXPECT_FALSE(m_folder->AcceptAll());
    EXPECT_EQ(3, a);
    EXPECT_EQ(4, b);
    EXPECT_TRUE(m_folder->AllPagesAccepted());
}
