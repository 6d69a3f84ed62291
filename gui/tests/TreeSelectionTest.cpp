/*
 * Drives a tree view with synthetic mouse, key and notification messages and checks its multiple
 * selection and its node dragging. The selection tests set the thread's key state around a click
 * or key and compare the caret and the selected nodes as short strings. The drag tests send a
 * begin-drag notification to the dialog, then mouse moves and a button-up to the tree, and compare
 * the outline, the handler events and the drops the tree recorded. The two groups need different
 * styles: multiple selection is refused unless the tree is made with TVS_DISABLEDRAGDROP, and the
 * drag tests leave that style off.
 */
#include "gui/tests/TreeViewFixture.h"

#include "app/Clipboard.h"
#include "core/DynPtrArray.h"
#include "gui/draw/ImageList.h"

namespace {

// Accepts drops everywhere except on nodes whose text starts with 'x'.
class DragTree : public TreeView
{
public:
    DragTree(Window* parent, uint32_t style) : TreeView(parent, Place(), style, TreeId) {}

    int32_t CanDropOn(TreeViewItem*, TreeViewItem* target) override
    {
        return target->Text().FirstChar() != u'x';
    }
    // Stores texts rather than pointers, because a completed move puts a new object in place of
    // the dragged node. Dropping a on its descendant a11 gives "a>a11"; dropping it on b gives
    // "a>b moved".
    void AfterDrop(TreeViewItem* item, TreeViewItem* target, bool moved) override
    {
        drops.push_back(Narrow(item->Text()) + ">" + Narrow(target->Text()) + (moved ? " moved" : ""));
    }

    std::vector<std::string> drops;
};

class TreeSelectionTest : public TreeViewFixture
{
protected:
    // Eight roots "n0".."n7" in a multiple-selection view.
    DragTree* MakeFlat()
    {
        DragTree* tree = new DragTree(m_dialog, TreeStyle | TVS_DISABLEDRAGDROP);
        EXPECT_EQ(1, tree->SetMultiSelect(true));
        for (int i = 0; i < 8; ++i) {
            std::u16string text = u"n" + std::u16string(1, static_cast<char16_t>(u'0' + i));
            // The false at the end asks for no sorting, so the roots stay in the order of
            // insertion and nodes[i] is the node with the text "n" plus i.
            nodes.push_back(tree->AddItem(nullptr, text.c_str(), 0, false, nullptr, false));
        }
        return tree;
    }

    // The names come in the order GetSelectedItems delivers, so an expected string such as "n1 n3"
    // checks the order too. No selection gives an empty string.
    static std::string Selection(TreeView& tree)
    {
        DynPtrArray<TreeViewItem> list(false);
        tree.GetSelectedItems(list);
        std::string out;
        for (int32_t i = 0; i < list.Count(); ++i)
            out += (out.empty() ? "" : " ") + Narrow(list.At(i)->Text());
        return out;
    }

    static std::string Caret(TreeView& tree)
    {
        TreeViewItem* caret = tree.GetSelectedItem();
        return caret ? Narrow(caret->Text()) : "-";
    }

    // The keys are set in the thread's keyboard state, as the message carries just MK_LBUTTON.
    // SendMessageW returns after the click is handled, so releasing the keys then is too late to
    // affect it. No button-up is posted, so clicks that the control tracks itself need PlainClick.
    void Click(TreeView& tree, TreeViewItem* item, bool ctrl, bool shift)
    {
        SetKeys(ctrl, shift);
        SendMessageW(tree.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Pack(LabelPoint(tree, item)));
        SetKeys(false, false);
    }

    void Key(TreeView& tree, WPARAM key, bool ctrl, bool shift)
    {
        SetKeys(ctrl, shift);
        SendMessageW(tree.Handle(), WM_KEYDOWN, key, 0);
        SetKeys(false, false);
    }

    std::vector<TreeViewItem*> nodes;
};

} // namespace

TEST_F(TreeSelectionTest, MultipleSelectionNeedsTheControlsDragAndDropOff)
{
    DragTree* tree = new DragTree(m_dialog, TreeStyle);
    EXPECT_EQ(0, tree->SetMultiSelect(true));
    EXPECT_FALSE(tree->IsMultiSelect());
    TreeViewItem* a = tree->AddItem(nullptr, u"a", 0, false, nullptr, false);
    tree->AddItem(nullptr, u"b", 0, false, nullptr, false);
    tree->SelectItem(a);
    EXPECT_EQ(1, tree->GetSelectionCount());
    // Without multiple selection Ctrl+click is the control's own.
    SetKeys(true, false);
    PlainClick(*tree, tree->GetRootItem()->GetNextSibling());
    SetKeys(false, false);
    EXPECT_EQ("b", Caret(*tree));
    EXPECT_EQ(1, tree->GetSelectionCount());
}

// A selected node is either the caret or marked, and the count covers both: after the click on n5
// the caret n5 and the marks on n1 and n3 make 3.
TEST_F(TreeSelectionTest, CtrlClicksAddAndRemoveNodes)
{
    DragTree* tree = MakeFlat();
    tree->SelectItem(nodes[1]);
    Click(*tree, nodes[3], true, false);
    EXPECT_EQ("n3", Caret(*tree));
    EXPECT_EQ("n1 n3", Selection(*tree));
    EXPECT_TRUE(nodes[1]->IsMarked());
    Click(*tree, nodes[5], true, false);
    EXPECT_EQ("n1 n3 n5", Selection(*tree));
    EXPECT_EQ(3, tree->GetSelectionCount());
    // A marked node leaves the selection.
    Click(*tree, nodes[3], true, false);
    EXPECT_EQ("n1 n5", Selection(*tree));
    // Ctrl on the caret hands the caret to the first other selected node.
    Click(*tree, nodes[5], true, false);
    EXPECT_EQ("n1", Caret(*tree));
    EXPECT_EQ("n1", Selection(*tree));
    EXPECT_FALSE(nodes[1]->IsMarked());
    // The last selected node clicked with Ctrl leaves nothing selected.
    Click(*tree, nodes[1], true, false);
    EXPECT_EQ("-", Caret(*tree));
    EXPECT_EQ("", Selection(*tree));
}

// Shift+Down moves the caret and leaves the node it came from marked: three presses from n2 end on
// n5 with n2, n3 and n4 marked. Shift+Up turns back into the run, so n5 drops out and nothing is
// added above.
TEST_F(TreeSelectionTest, ShiftArrowsGrowAndShrinkTheSelection)
{
    DragTree* tree = MakeFlat();
    tree->SelectItem(nodes[2]);
    for (int i = 0; i < 3; ++i)
        Key(*tree, VK_DOWN, false, true);
    EXPECT_EQ("n5", Caret(*tree));
    EXPECT_EQ("n2 n3 n4 n5", Selection(*tree));
    Key(*tree, VK_UP, false, true);
    EXPECT_EQ("n4", Caret(*tree));
    EXPECT_EQ("n2 n3 n4", Selection(*tree));
    EXPECT_FALSE(nodes[4]->IsMarked());
    // At the end of the tree the key is consumed without a change.
    tree->SelectItem(nodes[7]);
    Key(*tree, VK_DOWN, false, true);
    EXPECT_EQ("n7", Selection(*tree));
}

// The caret stays on n1 here, unlike with Shift and the arrows, and serves as the fixed end of the
// run: a click on n6 marks n2 to n6.
TEST_F(TreeSelectionTest, ShiftClickMarksTheRunBetween)
{
    DragTree* tree = MakeFlat();
    tree->SelectItem(nodes[1]);
    Click(*tree, nodes[6], false, true);
    EXPECT_EQ("n1", Caret(*tree));
    EXPECT_EQ("n1 n2 n3 n4 n5 n6", Selection(*tree));
    // Upward from the caret too, with the run below kept.
    tree->SelectItem(nodes[3]);
    Click(*tree, nodes[5], false, true);
    Click(*tree, nodes[1], false, true);
    EXPECT_EQ("n1 n2 n3 n4 n5", Selection(*tree));
    // A plain click clears the marks and the control selects the node.
    PlainClick(*tree, nodes[7]);
    EXPECT_EQ("n7", Selection(*tree));
}

// The tree stays collapsed throughout, so Ctrl+A and the copy must walk the nodes and not just the
// visible rows.
TEST_F(TreeSelectionTest, CtrlAEscapeAndCopyAsOutline)
{
    DragTree* tree = new DragTree(m_dialog, TreeStyle | TVS_DISABLEDRAGDROP);
    ASSERT_EQ(1, tree->SetMultiSelect(true));
    TreeViewItem* a = tree->AddItem(nullptr, u"a", 0, false, nullptr, false);
    TreeViewItem* a1 = tree->AddItem(nullptr, u"a1", 0, false, a, false);
    tree->AddItem(nullptr, u"a11", 0, false, a1, false);
    TreeViewItem* b = tree->AddItem(nullptr, u"b", 0, false, nullptr, false);
    tree->AddItem(nullptr, u"b1", 0, false, b, false);

    {
        Clipboard clipboard(m_dialog->Handle());
        clipboard.SetText(VokText(u"untouched"), true);
    }
    // Nothing selected: the clipboard keeps its text.
    Key(*tree, 'C', true, false);
    EXPECT_EQ("untouched", Narrow(Clipboard(m_dialog->Handle()).GetText()));

    Key(*tree, 'A', true, false);
    EXPECT_EQ("a", Caret(*tree));
    EXPECT_EQ("a a1 a11 b b1", Selection(*tree));
    EXPECT_EQ(5, tree->GetSelectionCount());

    // Collapsed subtrees count; the outline indents by level.
    Click(*tree, b, true, false);
    // The Ctrl+click has just taken b out. Its child b1 keeps the indent of its real level, two
    // spaces, although the parent's line is missing.
    Key(*tree, 'C', true, false);
    EXPECT_EQ("a\n  a1\n    a11\n  b1\n", Narrow(Clipboard(m_dialog->Handle()).GetText()));

    Key(*tree, VK_ESCAPE, false, false);
    EXPECT_EQ("", Selection(*tree));
}

// The first drag must leave the tree as it was, because the second reuses the pointers a and b.
TEST_F(TreeSelectionTest, ADraggedNodeMovesWithItsSubtree)
{
    DragTree* tree = new DragTree(m_dialog, TreeStyle);
    // With node pictures the drag shows the node's image.
    ImageList* images = new ImageList(SIZE{16, 16}, ILC_MASK | ILC_COLOR24, 0, 4);
    images->AddStandardImages();
    EXPECT_EQ(nullptr, tree->SetNormalImageList(images));
    TreeEventProbe probe;
    EvtHandler handler = Bind(&probe, &TreeEventProbe::OnEvent);
    tree->AddDragStartHandler(handler);
    tree->AddDragOverHandler(handler);
    tree->AddDropHandler(handler);
    TreeViewItem* a = tree->AddItem(nullptr, u"a", 0, false, nullptr, false);
    TreeViewItem* a1 = tree->AddItem(nullptr, u"a1", 0, false, a, false);
    tree->AddItem(nullptr, u"a11", 0, false, a1, false);
    tree->AddItem(nullptr, u"a2", 0, true, a, false);
    TreeViewItem* b = tree->AddItem(nullptr, u"b", 0, false, nullptr, false);
    tree->AddItem(nullptr, u"b0", 0, false, b, false);
    tree->AddItem(nullptr, u"c", 0, false, nullptr, false);
    // LabelPoint needs a visible label, so a and a1 are opened to make a11 a possible target.
    tree->Expand(a);
    tree->Expand(a1);
    tree->Expand(b);

    // Plays a whole drag and dereferences neither from nor to after the button-up, since a move
    // replaces the object behind from. Pump runs the queue so that the posted start event reaches
    // the probe before the caller counts.
    auto drag = [&](TreeViewItem* from, TreeViewItem* to) {
        NMTREEVIEWW record = {};
        record.itemNew.hItem = from->Handle();
        record.itemNew.lParam = reinterpret_cast<LPARAM>(from);
        record.ptDrag = LabelPoint(*tree, from);
        Notify(*tree, record.hdr, TVN_BEGINDRAGW);
        EXPECT_EQ(from, tree->DraggedItem());
        EXPECT_EQ(from, tree->GetDropHighlightItem());
        POINT p = LabelPoint(*tree, to);
        SendMessageW(tree->Handle(), WM_MOUSEMOVE, MK_LBUTTON, Pack(p));
        SendMessageW(tree->Handle(), WM_LBUTTONUP, 0, Pack(p));
        Pump();
        EXPECT_EQ(nullptr, tree->DraggedItem());
        EXPECT_FALSE(tree->HasCapture());
    };

    // Into its own subtree: the drop is reported and nothing moves.
    TreeViewItem* a11 = a1->GetFirstChild();
    drag(a, a11);
    // The start is posted, the others are sent.
    ASSERT_EQ(3u, probe.events.size());
    EXPECT_EQ(VokMsgTreeDragOver, probe.events[0].message);
    EXPECT_EQ(VokMsgTreeDrop, probe.events[1].message);
    EXPECT_EQ(reinterpret_cast<LPARAM>(a11), probe.events[1].lParam);
    EXPECT_EQ(VokMsgTreeDragStart, probe.events[2].message);
    EXPECT_EQ(reinterpret_cast<LPARAM>(a), probe.events[2].lParam);
    EXPECT_EQ(a, tree->GetSelectedItem());
    EXPECT_FALSE(a11->IsMarked());
    EXPECT_EQ((std::vector<std::string>{"a>a11"}), tree->drops);
    EXPECT_EQ("a\n  a1\n    a11\n  a2\nb\n  b0\nc\n", Outline(*tree));

    // Onto another node: moved with its children, sorted, and selected.
    probe.events.clear();
    drag(a, b);
    EXPECT_EQ("b\n  a\n    a1\n      a11\n    a2\n  b0\nc\n", Outline(*tree));
    EXPECT_EQ("a>b moved", tree->drops.back());
    TreeViewItem* moved = tree->GetSelectedItem();
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ("a", Narrow(moved->Text()));
    EXPECT_NE(a, moved);
    // A node whose children come on expansion keeps its button.
    TreeViewItem* a2 = moved->GetLastChild();
    EXPECT_TRUE(a2->HasChildren());
    EXPECT_EQ(nullptr, a2->GetFirstChild());
    // Seven nodes as before the move: a, a1, a11, a2, b, b0 and c. A larger count would mean the
    // old subtree was left behind.
    EXPECT_EQ(7, tree->ItemCount());
    EXPECT_EQ(3u, probe.events.size());
}

// c accepts and takes the highlight; x makes CanDropOn answer 0, which sends the highlight back to
// a, the dragged node, and not to the last good target c.
TEST_F(TreeSelectionTest, ARefusingNodeShowsNoDropAndKeepsTheHighlight)
{
    DragTree* tree = new DragTree(m_dialog, TreeStyle);
    TreeEventProbe probe;
    tree->AddDropHandler(Bind(&probe, &TreeEventProbe::OnEvent));
    TreeViewItem* a = tree->AddItem(nullptr, u"a", 0, false, nullptr, false);
    TreeViewItem* x = tree->AddItem(nullptr, u"x", 0, false, nullptr, false);
    TreeViewItem* c = tree->AddItem(nullptr, u"c", 0, false, nullptr, false);
    NMTREEVIEWW record = {};
    record.itemNew.hItem = a->Handle();
    record.itemNew.lParam = reinterpret_cast<LPARAM>(a);
    record.ptDrag = LabelPoint(*tree, a);
    Notify(*tree, record.hdr, TVN_BEGINDRAGW);
    SendMessageW(tree->Handle(), WM_MOUSEMOVE, MK_LBUTTON, Pack(LabelPoint(*tree, c)));
    EXPECT_EQ(c, tree->GetDropHighlightItem());
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), GetCursor());
    SendMessageW(tree->Handle(), WM_MOUSEMOVE, MK_LBUTTON, Pack(LabelPoint(*tree, x)));
    EXPECT_EQ(LoadCursorW(nullptr, IDC_NO), GetCursor());
    EXPECT_EQ(a, tree->GetDropHighlightItem());
    SendMessageW(tree->Handle(), WM_LBUTTONUP, 0, Pack(LabelPoint(*tree, x)));
    // The drop falls back on the dragged node itself.
    ASSERT_EQ(1u, probe.events.size());
    EXPECT_EQ(reinterpret_cast<LPARAM>(a), probe.events[0].lParam);
    // Falling back on the dragged node means that AfterDrop is not called, unlike the drop into
    // the own subtree in the test before.
    EXPECT_TRUE(tree->drops.empty());
    EXPECT_EQ("a\nx\nc\n", Outline(*tree));
    EXPECT_EQ(a, tree->GetSelectedItem());
}

// Moving a node under itself or a descendant would cut its subtree off from the roots, so MoveItem
// answers null and changes nothing. A valid move answers the node in its new place, and that one,
// not a1, is the node to use after it.
TEST_F(TreeSelectionTest, MoveItemRefusesItsOwnSubtree)
{
    DragTree* tree = new DragTree(m_dialog, TreeStyle);
    TreeViewItem* a = tree->AddItem(nullptr, u"a", 0, false, nullptr, false);
    TreeViewItem* a1 = tree->AddItem(nullptr, u"a1", 0, false, a, false);
    TreeViewItem* b = tree->AddItem(nullptr, u"b", 0, false, nullptr, false);
    EXPECT_EQ(nullptr, tree->MoveItem(a, a, false));
    EXPECT_EQ(nullptr, tree->MoveItem(a, a1, false));
    TreeViewItem* copy = tree->MoveItem(a1, b, true);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(b, copy->GetParent());
    EXPECT_FALSE(a->HasChildren());
    EXPECT_EQ("a\nb\n  a1\n", Outline(*tree));
}
