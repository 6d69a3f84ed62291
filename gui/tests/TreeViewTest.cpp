/*
 * Exercises a tree view by itself: nodes built on expansion, insertion and deletion, searches,
 * label edits, activation, keys, read-only state and context menus. LazyTree overrides the view's
 * hooks to record calls and to answer from its public fields, so a test sets a field, triggers the
 * view and then reads the records. The trigger is a method, a message to the control, or a
 * notification that the test builds by hand and passes to the dialog through Notify. Activation
 * events come by way of the message queue, so Pump has to run before they are counted.
 */
#include "gui/tests/TreeViewFixture.h"

#include "core/DynPtrArray.h"
#include "gui/menus/PopupMenu.h"

namespace {

// Builds three children of every node when it is expanded and records the
// calls of its hooks.
class LazyTree : public TreeView
{
public:
    LazyTree(Window* parent, uint32_t style)
        : TreeView(parent, Place(), style, TreeId)
    {
    }

    // Adds children just while the node has none, so a further call raises the count without
    // making duplicates. The children get a button too, so they can be expanded in turn: A yields
    // A.1, and A.1 would yield A.1.1. The answer 0 lets the expansion go ahead.
    int32_t OnExpanding(TreeViewItem* item) override
    {
        ++expansions;
        if (!item->GetFirstChild()) {
            for (int i = 1; i <= 3; ++i) {
                VokText text = item->Text();
                text.AppendFormat(u".%i", i);
                AddItem(nullptr, text.CStr(), 0, true, item, false);
            }
        }
        return 0;
    }
    void OnItemDeleted(TreeViewItem* item) override { deleted.push_back(Narrow(item->Text())); }
    // Changes the text in place, so an accepted label comes back in capitals, which shows that the
    // hook's version is the one kept. The answer 0 keeps the old label.
    int32_t AcceptLabelEdit(TreeViewItem*, VokText& text, int32_t) override
    {
        if (!acceptEdits)
            return 0;
        text.MakeUpper();
        return 1;
    }
    int32_t CanEditLabel(TreeViewItem*) override { return canEdit; }
    int32_t OnActivate(TreeViewItem* item) override
    {
        activated.push_back(item);
        return activateResult;
    }
    // The node is recorded before the decision, so calls that add nothing are counted too. The
    // answer 0 means no menu.
    int32_t FillItemMenu(PopupMenu* menu, TreeViewItem* item) override
    {
        menuItems.push_back(item);
        if (!fillMenus)
            return 0;
        menu->AddText(u"Open", 501, 0);
        menu->AddSeparator();
        return 1;
    }
    int32_t FillBackgroundMenu(PopupMenu*) override
    {
        ++backgroundMenus;
        return 0;
    }
    int32_t OnDeleteKey(TreeViewItem* item) override
    {
        deleteKeys.push_back(item);
        return 1;
    }

    int expansions = 0;
    std::vector<std::string> deleted;
    int32_t acceptEdits = 1;
    int32_t canEdit = 1;
    int32_t activateResult = 0;
    std::vector<TreeViewItem*> activated;
    std::vector<TreeViewItem*> deleteKeys;
    std::vector<TreeViewItem*> menuItems;
    int backgroundMenus = 0;
    bool fillMenus = false;
};

// Ends the menu that tracks modally on this thread.
void CALLBACK EndMenuTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    // A thread timer goes on firing until it is killed, and a later tick would end the next menu
    // as well.
    KillTimer(nullptr, id);
    EndMenu();
    // The program's own menus end their run when they lose the capture.
    ReleaseCapture();
}

class TreeViewTest : public TreeViewFixture
{
protected:
    LazyTree* MakeTree(uint32_t extra = 0)
    {
        return new LazyTree(m_dialog, TreeStyle | extra);
    }
};

} // namespace

// expansions counts the calls of OnExpanding: one for the first filling, a second after the
// children are deleted with the button kept, none once the button is gone.
TEST_F(TreeViewTest, ChildrenAreBuiltOnExpansionAndRebuiltAfterDeletion)
{
    LazyTree* tree = MakeTree();
    TreeViewItem* root = tree->AddItem(nullptr, u"A", 0, true, nullptr, false);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, root->GetFirstChild());
    // HasChildren tells of the button and not of child objects, so it is true while GetFirstChild
    // is null.
    EXPECT_TRUE(root->HasChildren());

    ASSERT_TRUE(tree->Expand(root));
    EXPECT_EQ(1, tree->expansions);
    EXPECT_EQ("A\n  A.1\n  A.2\n  A.3\n", Outline(*tree));
    EXPECT_TRUE(root->IsExpanded());

    // Collapsing and expanding again by the control asks for nothing.
    tree->Collapse(root);
    SendMessageW(tree->Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root->Handle()));
    EXPECT_EQ(1, tree->expansions);

    // Deleted with the button kept: the next expansion fills it anew.
    EXPECT_EQ(3, tree->DeleteChildren(root, true, false));
    EXPECT_EQ(1, tree->ItemCount());
    EXPECT_EQ((std::vector<std::string>{"A.1", "A.2", "A.3"}), tree->deleted);
    EXPECT_TRUE(root->HasChildren());
    ASSERT_TRUE(tree->Expand(root));
    EXPECT_EQ(2, tree->expansions);
    EXPECT_EQ(4, tree->ItemCount());

    // Without the button the node cannot be expanded any more.
    EXPECT_EQ(3, tree->DeleteChildren(root, false, false));
    EXPECT_FALSE(root->HasChildren());
    tree->Expand(root);
    EXPECT_EQ(2, tree->expansions);
    EXPECT_EQ(0, tree->DeleteChildren(root, false, false));
}

// A.2 and A.3 go first and leave the button in place. The last child A.1 is deleted with true as
// the second argument, and the parent's button goes with it.
TEST_F(TreeViewTest, DeletingTheLastChildRemovesTheButtonAndTheObject)
{
    LazyTree* tree = MakeTree();
    TreeViewItem* root = tree->AddItem(nullptr, u"A", 0, true, nullptr, false);
    tree->Expand(root);
    TreeViewItem* first = root->GetFirstChild();
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(tree->DeleteItem(first->GetNextSibling(), false));
    EXPECT_TRUE(tree->DeleteItem(root->GetLastChild(), false));
    EXPECT_TRUE(root->HasChildren());
    EXPECT_TRUE(tree->DeleteItem(root->GetFirstChild(), true));
    EXPECT_FALSE(root->HasChildren());
    EXPECT_EQ(1, tree->ItemCount());
    EXPECT_EQ(3u, tree->deleted.size());
    // Every item object goes with DeleteAllItems, also those of hidden children.
    TreeViewItem* other = tree->AddItem(nullptr, u"B", 0, true, nullptr, false);
    tree->Expand(other);
    EXPECT_TRUE(tree->DeleteAllItems(false));
    EXPECT_EQ(0, tree->ItemCount());
    EXPECT_EQ(nullptr, tree->GetRootItem());
}

// A refused item stays with the caller: mine is inserted further down after its first refusal,
// while foreign is never taken in and has to be deleted by the test.
TEST_F(TreeViewTest, InsertionIsRefusedForInsertedOrForeignItems)
{
    LazyTree* tree = MakeTree();
    LazyTree* other = MakeTree();
    TreeViewItem* a = tree->AddItem(nullptr, u"A", 0, false, nullptr, false);
    EXPECT_EQ(nullptr, tree->InsertItem(a, nullptr, nullptr, false, false));
    // An item of the other view, and a parent of the other view.
    TreeViewItem* foreign = new TreeViewItem(other, u"F", 0, nullptr, 1);
    EXPECT_EQ(nullptr, tree->InsertItem(foreign, nullptr, nullptr, false, false));
    TreeViewItem* mine = new TreeViewItem(tree, u"M", 0, nullptr, 1);
    EXPECT_EQ(nullptr, tree->InsertItem(mine, other->AddItem(nullptr, u"P", 0, false, nullptr, false),
                                        nullptr, false, false));
    EXPECT_EQ(1, tree->ItemCount());
    EXPECT_FALSE(tree->DeleteItem(other->GetRootItem(), false));
    // Before an item, sorted and at the end.
    TreeViewItem* c = tree->AddItem(nullptr, u"C", 0, false, nullptr, false);
    EXPECT_EQ(mine, tree->InsertItem(mine, nullptr, c, false, false));
    // The last argument asks for a sorted place. The roots are A, M, C at this point, and B lands
    // between A and M.
    tree->AddItem(nullptr, u"B", 0, false, nullptr, true);
    EXPECT_EQ("A\nB\nM\nC\n", Outline(*tree));
    delete foreign;
}

// Image 7 is on grandchild and on second. The search through subtrees goes down first and child
// before it gets to second, so it finds grandchild; without subtrees it sees the roots and finds
// second.
TEST_F(TreeViewTest, FindByImageSearchesSubtreesDepthFirst)
{
    LazyTree* tree = MakeTree();
    TreeViewItem* first = tree->AddItem(nullptr, u"first", 1, false, nullptr, false);
    TreeViewItem* child = tree->AddItem(nullptr, u"child", 1, false, first, false);
    TreeViewItem* grandchild = tree->AddItem(nullptr, u"grandchild", 7, false, child, false);
    TreeViewItem* second = tree->AddItem(nullptr, u"second", 7, false, nullptr, false);
    EXPECT_EQ(grandchild, tree->FindItemByImage(7, nullptr, true));
    EXPECT_EQ(second, tree->FindItemByImage(7, nullptr, false));
    EXPECT_EQ(nullptr, tree->FindItemByImage(9, nullptr, true));
    int data = 0;
    TreeViewItem* withData = tree->AddItem(&data, u"data", 2, false, second, false);
    EXPECT_EQ(withData, tree->FindItemByData(&data));
    // Display neighbours follow expansion.
    EXPECT_EQ(second, first->GetItemBelow());
    tree->Expand(first);
    tree->Expand(child);
    EXPECT_EQ(child, first->GetItemBelow());
    EXPECT_EQ(grandchild, second->GetItemAbove());
    EXPECT_EQ(second, grandchild->GetItemBelow());
    EXPECT_TRUE(grandchild->IsDescendantOf(first));
    EXPECT_FALSE(first->IsDescendantOf(grandchild));
}

// Runs real edits in the control: the first case yields the text in capitals, the second opens an
// edit box but keeps "old", the third gets no edit box. The label is read from the item and from
// the control, as a change that reached one of them alone would otherwise pass unnoticed.
TEST_F(TreeViewTest, LabelEditsAreAcceptedChangedOrRefused)
{
    struct Case
    {
        int32_t canEdit;
        int32_t accept;
        const char16_t* typed;
        const char* expected;
    } cases[] = {
        {1, 1, u"renamed", "RENAMED"},
        {1, 0, u"renamed", "old"},
        {0, 1, u"renamed", "old"},
    };
    for (const Case& c : cases) {
        LazyTree* tree = MakeTree(TVS_EDITLABELS);
        tree->canEdit = c.canEdit;
        tree->acceptEdits = c.accept;
        TreeViewItem* item = tree->AddItem(nullptr, u"old", 0, false, nullptr, false);
        // The control must have the focus before TVM_EDITLABELW can begin an edit.
        tree->SetFocus();
        HWND edit = reinterpret_cast<HWND>(
            SendMessageW(tree->Handle(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item->Handle())));
        EXPECT_EQ(c.canEdit != 0, edit != nullptr);
        if (edit) {
            SetWindowTextW(edit, reinterpret_cast<const WCHAR*>(c.typed));
            SendMessageW(tree->Handle(), TVM_ENDEDITLABELNOW, FALSE, 0);
        }
        EXPECT_EQ(c.expected, Narrow(item->Text()));
        WCHAR shown[64] = {};
        TVITEMW record = {};
        record.mask = TVIF_TEXT | TVIF_HANDLE;
        record.hItem = item->Handle();
        record.pszText = shown;
        record.cchTextMax = 64;
        SendMessageW(tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record));
        EXPECT_EQ(c.expected, Narrow(VokText(reinterpret_cast<const char16_t*>(shown))));
        delete tree;
    }
}

// The buffer size of 6 includes the terminating zero, so 5 characters are kept: "abcdefghij" is
// cut to "abcde" and AcceptLabelEdit turns that into "ABCDE".
TEST_F(TreeViewTest, AnEditedLabelIsCutToTheControlsBuffer)
{
    LazyTree* tree = MakeTree(TVS_EDITLABELS);
    TreeViewItem* item = tree->AddItem(nullptr, u"old", 0, false, nullptr, false);
    char16_t typed[] = u"abcdefghij";
    NMTVDISPINFOW info = {};
    info.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_HANDLE;
    info.item.hItem = item->Handle();
    info.item.lParam = reinterpret_cast<LPARAM>(item);
    info.item.pszText = reinterpret_cast<WCHAR*>(typed);
    info.item.cchTextMax = 6;
    // The answer 0 tells the control not to take over the text it passed; the view has set the
    // label itself.
    EXPECT_EQ(0, Notify(*tree, info.hdr, TVN_ENDLABELEDITW));
    EXPECT_EQ("ABCDE", Narrow(item->Text()));
    // A cancelled edit (no text) leaves the label.
    info.item.pszText = nullptr;
    EXPECT_EQ(0, Notify(*tree, info.hdr, TVN_ENDLABELEDITW));
    EXPECT_EQ("ABCDE", Narrow(item->Text()));
}

TEST_F(TreeViewTest, DoubleClickActivatesLeavesOnly)
{
    LazyTree* tree = MakeTree();
    TreeEventProbe probe;
    ASSERT_TRUE(tree->AddActivateHandler(Bind(&probe, &TreeEventProbe::OnEvent)));
    TreeViewItem* folder = tree->AddItem(nullptr, u"folder", 0, true, nullptr, false);
    TreeViewItem* leaf = tree->AddItem(nullptr, u"leaf", 0, false, nullptr, false);

    // The real cursor is moved as well, because the view checks the cursor's position and does not
    // rely on the message's point alone.
    auto doubleClick = [&](TreeViewItem* item, POINT p) {
        tree->SelectItem(item);
        POINT screen = p;
        ClientToScreen(tree->Handle(), &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageW(tree->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, Pack(p));
        Pump();
    };

    doubleClick(leaf, LabelPoint(*tree, leaf));
    ASSERT_EQ(1u, probe.events.size());
    EXPECT_EQ(VokMsgTreeActivate, probe.events[0].message);
    EXPECT_EQ(static_cast<WPARAM>(TreeId), probe.events[0].wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(leaf), probe.events[0].lParam);

    // Beside the label nothing happens.
    RECT rect = tree->GetItemRect(leaf, true);
    doubleClick(leaf, POINT{rect.right + 30, (rect.top + rect.bottom) / 2});
    EXPECT_EQ(1u, probe.events.size());

    // A node with children toggles and posts nothing.
    doubleClick(folder, LabelPoint(*tree, folder));
    EXPECT_EQ(1u, probe.events.size());
    EXPECT_TRUE(folder->IsExpanded());

    // The view's own answer keeps the message back.
    tree->activateResult = 1;
    doubleClick(leaf, LabelPoint(*tree, leaf));
    EXPECT_EQ(1u, probe.events.size());
    EXPECT_EQ(2u, tree->activated.size());

    // Return activates the caret leaf without the cursor test.
    tree->activateResult = 0;
    NMHDR header = {};
    tree->SelectItem(leaf);
    EXPECT_EQ(1, Notify(*tree, header, NM_RETURN));
    Pump();
    EXPECT_EQ(2u, probe.events.size());
    // A handler bound anew to the same object and method counts as equal, so none has to be kept
    // for the removal.
    EXPECT_TRUE(tree->RemoveActivateHandler(Bind(&probe, &TreeEventProbe::OnEvent)));
}

TEST_F(TreeViewTest, DeleteKeyGoesToTheCaretItem)
{
    LazyTree* tree = MakeTree();
    TreeViewItem* a = tree->AddItem(nullptr, u"a", 0, false, nullptr, false);
    tree->AddItem(nullptr, u"b", 0, false, nullptr, false);
    NMTVKEYDOWN key = {};
    key.wVKey = VK_DELETE;
    // Without a caret the key is the control's.
    EXPECT_EQ(0, Notify(*tree, key.hdr, TVN_KEYDOWN));
    tree->SelectItem(a);
    EXPECT_EQ(1, Notify(*tree, key.hdr, TVN_KEYDOWN));
    ASSERT_EQ(1u, tree->deleteKeys.size());
    EXPECT_EQ(a, tree->deleteKeys[0]);
    // Letters are kept from the control's incremental search.
    key.wVKey = 'B';
    EXPECT_EQ(1, Notify(*tree, key.hdr, TVN_KEYDOWN));
    EXPECT_EQ(1u, tree->deleteKeys.size());
}

// SetReadOnly answers the former state, 0 and later 1. The Down key would move the caret from a to
// b in a normal view, so the unchanged caret shows that the key was kept back.
TEST_F(TreeViewTest, ReadOnlyViewsOnlyTakeTheFocus)
{
    LazyTree* tree = MakeTree();
    TreeViewItem* a = tree->AddItem(nullptr, u"a", 0, false, nullptr, false);
    tree->AddItem(nullptr, u"b", 0, false, nullptr, false);
    tree->SelectItem(a);
    EXPECT_EQ(0, tree->SetReadOnly(true));
    EXPECT_TRUE(tree->IsReadOnly());
    EXPECT_EQ(static_cast<LRESULT>(GetSysColor(COLOR_BTNFACE)),
              SendMessageW(tree->Handle(), TVM_GETBKCOLOR, 0, 0));
    SendMessageW(tree->Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(a, tree->GetSelectedItem());
    EXPECT_EQ(1, tree->SetReadOnly(false));
    // The control reports -1 while it uses the system's window colour, so the read-only background
    // was taken off and not replaced by a fixed colour. The casts cut both sides to 32 bits for
    // the comparison.
    EXPECT_EQ(static_cast<COLORREF>(-1),
              static_cast<COLORREF>(SendMessageW(tree->Handle(), TVM_GETBKCOLOR, 0, 0)));
}

TEST_F(TreeViewTest, ContextMenusAreFilledForTheNodeUnderTheCursor)
{
    LazyTree* tree = MakeTree();
    TreeViewItem* a = tree->AddItem(nullptr, u"a", 0, false, nullptr, false);
    POINT label = LabelPoint(*tree, a);
    ClientToScreen(tree->Handle(), &label);
    // Nothing added: no menu.
    EXPECT_EQ(0, tree->ShowContextMenu(label));
    ASSERT_EQ(1u, tree->menuItems.size());
    EXPECT_EQ(a, tree->menuItems[0]);
    POINT below = {label.x, label.y + 200};
    EXPECT_EQ(0, tree->ShowContextMenu(below));
    EXPECT_EQ(1, tree->backgroundMenus);
    // With items the menu runs until it is dismissed.
    tree->fillMenus = true;
    // Has to be set before the call, which does not return until the menu closes; the menu's own
    // message loop dispatches the timer.
    SetTimer(nullptr, 0, 50, EndMenuTimer);
    EXPECT_EQ(1, tree->ShowContextMenu(label));
    // The menu key opens it over the caret item.
    tree->SelectItem(a);
    SetTimer(nullptr, 0, 50, EndMenuTimer);
    // A point of -1 marks a menu asked for by keyboard, so the view has to find the place from the
    // caret item.
    SendMessageW(tree->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree->Handle()), -1);
    EXPECT_EQ(3u, tree->menuItems.size());
}

// Deleting a wrapper leaves the dialog's control alive, so the nodes have to be removed with it;
// they would otherwise outlast the item objects made by the wrapper. A second wrapper then starts
// empty and works.
TEST_F(TreeViewTest, ADialogItemWrapperLeavesNoNodesBehind)
{
    TreeView* wrapper = new TreeView(m_dialog, DialogTreeId);
    ASSERT_NE(nullptr, wrapper->Handle());
    TreeViewItem* a = wrapper->AddItem(nullptr, u"a", 0, false, nullptr, false);
    wrapper->AddItem(nullptr, u"a1", 0, false, a, false);
    delete wrapper;
    HWND item = Item(DialogTreeId);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(0, SendMessageW(item, TVM_GETCOUNT, 0, 0));
    TreeView again(m_dialog, DialogTreeId);
    EXPECT_EQ(nullptr, again.GetRootItem());
    EXPECT_NE(nullptr, again.AddItem(nullptr, u"b", 0, false, nullptr, false));
}
