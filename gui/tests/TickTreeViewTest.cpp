/*
 * Checks a tree view whose nodes carry tick boxes, optionally bound to integer variables. Load
 * brings variables into the ticks and Save brings them back, while folders without a variable
 * derive their tick from what lies below. Clicks go through the real window at a point found by
 * hit-testing, and a probe registered as tick handler records the notifications. A string with one
 * letter per node lets a test compare the state of the whole tree at once.
 */
#include "gui/tests/TreeViewFixture.h"

#include "gui/views/TickTreeView.h"

namespace {

class TickTreeViewTest : public TreeViewFixture
{
protected:
    void SetUp() override
    {
        TreeViewFixture::SetUp();
        tree = new TickTreeView(m_dialog, Place(), TreeStyle, TreeId);
        // Registered before any node exists, so the probe's count starts with the first click.
        tree->AddTickHandler(Bind(&probe, &TreeEventProbe::OnEvent));
    }

    // Clicks the node's box; false when no box was found.
    bool ClickBox(TreeViewItem* item)
    {
        POINT p;
        if (!FindPoint(*tree, item, TVHT_ONITEMSTATEICON, p))
            return false;
        SendMessageW(tree->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Pack(p));
        // True means the click was sent, not that a tick changed: greyed, locked and untickable
        // nodes also end here.
        return true;
    }

    // One letter per node in display order: '+' ticked, '-' unticked,
    // 'g' greyed, '.' no box.
    std::string Ticks()
    {
        std::string out;
        DynPtrArray<TreeViewItem> all(false);
        for (TreeViewItem* root = tree->GetRootItem(); root; root = root->GetNextSibling()) {
            // A root goes in at the end, ahead of its descendants, so a parent's letter stands
            // before its children's.
            all.InsertAt(root, all.Count());
            root->CollectDescendants(all);
        }
        for (int32_t i = 0; i < all.Count(); ++i) {
            int32_t state = all.At(i)->GetTickState(true);
            out += state == 1 ? '+' : state == 0 ? '-' : state == 2 ? 'g' : '.';
        }
        return out;
    }

    TickTreeView* tree = nullptr;
    TreeEventProbe probe;
};

} // namespace

TEST_F(TickTreeViewTest, TicksLoadFromAndSaveToTheirVariables)
{
    EXPECT_EQ(4, tree->GetStateImageCount());
    EXPECT_TRUE(tree->HasStyle(TVS_CHECKBOXES));
    int32_t seven = 7;
    int32_t zero = 0;
    // The variable is read while adding: 7 counts as ticked, and a null variable as unticked.
    TreeViewItem* a = tree->AddTickItem(u"seven", &seven, 0, nullptr, false);
    TreeViewItem* b = tree->AddTickItem(u"zero", &zero, 0, nullptr, false);
    TreeViewItem* none = tree->AddTickItem(u"none", nullptr, 0, nullptr, false);
    EXPECT_TRUE(a->IsTicked());
    EXPECT_FALSE(b->IsTicked());
    EXPECT_FALSE(none->IsTicked());
    EXPECT_TRUE(tree->IsTickedItem(a));

    // Save writes 1 and 0 and skips the node without a variable.
    a->SetTick(true, false);
    b->SetTick(true, false);
    none->SetTick(true, false);
    EXPECT_EQ(1, tree->Save());
    EXPECT_EQ(1, seven);
    EXPECT_EQ(1, zero);
    // Saving a node that has no variable reports 0, although saving the whole tree with that node
    // in it reports 1.
    EXPECT_EQ(0, tree->SaveTicks(none));

    // Save left this variable at 1 and the node ticked, so the box can only clear by reading the
    // variable again.
    zero = 0;
    EXPECT_EQ(1, tree->Load());
    EXPECT_FALSE(b->IsTicked());
    // The control shows what the item caches.
    EXPECT_EQ(0, b->GetTickState(true));
}

TEST_F(TickTreeViewTest, AFolderWithoutVariableShowsWhetherAnythingBelowIsTicked)
{
    int32_t leaf = 1;
    int32_t other = 0;
    TreeViewItem* folder = tree->AddItem(nullptr, u"folder", 0, true, nullptr, false);
    TreeViewItem* sub = tree->AddItem(nullptr, u"sub", 0, true, folder, false);
    tree->AddTickItem(u"leaf", &leaf, 0, sub, false);
    tree->AddTickItem(u"other", &other, 0, folder, false);
    tree->Load();
    // The letters stand for folder, sub, leaf and other. The ticked leaf shows through two folder
    // levels, and its unticked neighbour does not cancel that.
    EXPECT_EQ("+++-", Ticks());
    leaf = 0;
    tree->Load();
    EXPECT_EQ("----", Ticks());
    EXPECT_FALSE(tree->AnyDescendantTicked(folder));
}

TEST_F(TickTreeViewTest, BoxClicksToggleAndReportToTheParent)
{
    int32_t v[4] = {0, 0, 0, 0};
    TreeViewItem* parent = tree->AddTickItem(u"parent", &v[0], 0, nullptr, false);
    TreeViewItem* child = tree->AddTickItem(u"child", &v[1], 0, parent, false);
    TreeViewItem* greyed = tree->AddTickItem(u"greyed", &v[2], 0, parent, false);
    tree->AddTickItem(u"below", &v[3], 0, greyed, false);
    // The argument false does not switch greying off; the node reads as 'g' afterwards.
    greyed->SetGreyed(false);
    // Nodes must be expanded for their boxes to have a point on screen that ClickBox can find.
    tree->Expand(parent);
    tree->Expand(greyed);
    EXPECT_EQ("--g-", Ticks());

    // A plain click ticks the node alone.
    ASSERT_TRUE(ClickBox(child));
    EXPECT_EQ("-+g-", Ticks());
    ASSERT_EQ(1u, probe.events.size());
    // The event carries the tree's control id in wParam and the clicked node in lParam.
    EXPECT_EQ(VokMsgTreeTick, probe.events[0].message);
    EXPECT_EQ(static_cast<WPARAM>(TreeId), probe.events[0].wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(child), probe.events[0].lParam);

    // With tick children the whole subtree follows, greyed nodes included.
    tree->SetTickChildren(true);
    ASSERT_TRUE(ClickBox(parent));
    EXPECT_EQ("++++", Ticks());
    // Four nodes were set but one event was added, so the report is per click and not per changed
    // node.
    EXPECT_EQ(2u, probe.events.size());

    // A greyed node does not change and reports nothing.
    greyed->SetGreyed(false);
    ASSERT_TRUE(ClickBox(greyed));
    EXPECT_EQ("++g+", Ticks());
    EXPECT_EQ(2u, probe.events.size());

    // Locked ticks stay, the click is still reported; select on tick moves the caret.
    EXPECT_EQ(0, tree->SetTicksLocked(true));
    EXPECT_EQ(0, tree->SetSelectOnTick(true));
    ASSERT_TRUE(ClickBox(child));
    EXPECT_EQ("++g+", Ticks());
    EXPECT_EQ(3u, probe.events.size());
    EXPECT_EQ(child, tree->GetSelectedItem());

    // A node that is not tickable swallows the click.
    tree->SetTicksLocked(false);
    // The lock is lifted first, so the unchanged tick can only come from the node not being
    // tickable.
    EXPECT_EQ(1, child->ClearTickable());
    ASSERT_TRUE(ClickBox(child));
    EXPECT_EQ("++g+", Ticks());
    EXPECT_EQ(3u, probe.events.size());
}

TEST_F(TickTreeViewTest, TickAllSkipsGreyedAndBoxlessNodesButNotTheirChildren)
{
    TreeViewItem* greyed = tree->AddTickItem(u"greyed", nullptr, 0, nullptr, false);
    tree->AddTickItem(u"under greyed", nullptr, 0, greyed, false);
    // I_IMAGENONE gives a node without a box, the '.' in the strings below.
    TreeViewItem* boxless = tree->AddTickItem(u"boxless", nullptr, I_IMAGENONE, nullptr, false);
    tree->AddTickItem(u"under boxless", nullptr, 0, boxless, false);
    greyed->SetGreyed(false);
    EXPECT_EQ("g-.-", Ticks());
    tree->TickAll();
    // The walk goes on below nodes it skips, so both children are ticked while their parents keep
    // 'g' and '.'.
    EXPECT_EQ("g+.+", Ticks());
    EXPECT_FALSE(tree->IsTickedItem(greyed));
    EXPECT_FALSE(tree->IsTickedItem(boxless));
    tree->UntickAll();
    EXPECT_EQ("g-.-", Ticks());
    // The subtree holds two nodes, the greyed one and its child, and the call returns 2.
    EXPECT_EQ(2, tree->SetSubtreeTick(greyed, true, true));
}

TEST_F(TickTreeViewTest, AMovedNodeKeepsItsTick)
{
    int32_t on = 1;
    TreeViewItem* a = tree->AddTickItem(u"a", &on, 0, nullptr, false);
    TreeViewItem* b = tree->AddTickItem(u"b", nullptr, 0, nullptr, false);
    // The move hands back the node at its new place, so the checks go through that pointer and not
    // through the old one.
    TreeViewItem* copy = tree->MoveItem(a, b, true);
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->IsTicked());
    // The variable moves along with the tick, so the node stays bound to the same integer.
    EXPECT_EQ(&on, copy->UserData());
}
