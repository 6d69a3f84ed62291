/*
 * Drives a live tree control inside a test dialog and checks its item order, selection, keyboard
 * and mouse handling, drawing and tips. The fixture opens the dialog and hooks the
 * selection-change notification; a test then creates a ProbeTree as its child, through MakeTree or
 * by hand, and TearDown deletes it. Input goes in as window messages with a prepared keyboard
 * state, and results are mostly read back as short strings such as "a a1 b" built from item texts.
 * An item's index also counts items in collapsed branches, whereas its row counts shown items
 * only, and many checks depend on that difference.
 */
#include "gui/tests/ControlFixture.h"

#include <commctrl.h>
#include <string>
#include <vector>

#include "app/Clipboard.h"
#include "core/DynPtrArray.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/TextHelper.h"
#include "gui/dataviews/VokTreeView.h"
#include "gui/window/StdSize.h"

namespace {

// The tree and the notification handler in SetUp must share this id, or m_selChanged would count
// nothing.
const int OwnTreeId = 310;
const uint32_t OwnTreeStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                              TVS_LINESATROOT;

// A null item gives "-", so a missing focus shows up as a readable mismatch instead of a crash.
std::string Text(const VokTreeItem* item)
{
    return item ? VokTestNarrow(item->Text().CStr()) : "-";
}

// Records the calls of the derived-class operations.
class ProbeTree : public VokTreeView
{
public:
    ProbeTree(Window* parent, uint32_t style)
        : VokTreeView(parent, StdSize::FromRect(RECT{ 4, 4, 364, 404 }), style, OwnTreeId)
    {
    }
    // Items are deleted here, while the object is still a ProbeTree: once the base destructor
    // runs, virtual calls no longer reach OnDeleteItem below, and the calls vector is gone.
    ~ProbeTree() override { DeleteAllItems(); }

    // Adds demandChildren items named c0, c1 and so on, and returns how many it added. The name is
    // a single digit character, so counts above ten would run past '9'.
    int32_t PopulateChildren(VokTreeItem* item) override
    {
        calls.push_back("populate " + Text(item));
        for (int i = 0; i < demandChildren; ++i) {
            std::u16string text = u"c" + std::u16string(1, char16_t(u'0' + i));
            AddItem(text.c_str(), nullptr, -2, item, false, -1);
        }
        return demandChildren;
    }
    void ReleaseChildren(VokTreeItem* item) override { calls.push_back("release " + Text(item)); }
    void OnDeleteItem(VokTreeItem* item) override { calls.push_back("delete " + Text(item)); }

    // Log of operations in the order the tree made them; tests clear it before checking a later
    // phase.
    std::vector<std::string> calls;
    int demandChildren = 2;
};

class VokTreeViewTest : public ControlFixture
{
protected:
    // The template must be complete before Open creates the dialog, and the handler needs that
    // dialog. The handler is bound to an id, not a window, so it can be added before the test
    // creates its tree.
    void SetUp() override
    {
        ControlFixture::SetUp();
        m_template.Begin(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 260, 260, u"Own trees");
        Open();
        ShowWindow(m_dialog->Handle(), SW_SHOWNOACTIVATE);
        m_dialog->AddNotifyHandler(Bind(&m_selChanged, &HandlerProbe::OnEvent), OwnTreeId,
                                   static_cast<int32_t>(TVN_SELCHANGEDW));
    }

    void TearDown() override
    {
        // The keyboard state belongs to the thread and would outlive the test, so every key is
        // released before the next one starts.
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        // The tree is a child of the dialog and goes first, while its parent window still exists.
        delete m_tree;
        m_tree = nullptr;
        ControlFixture::TearDown();
    }

    // a (a1, a2 (a2x)), b, c: a and a2 expanded.
    ProbeTree* MakeTree(uint32_t style = OwnTreeStyle)
    {
        m_tree = new ProbeTree(m_dialog, style);
        a = m_tree->AddItem(u"a", nullptr, -2, nullptr, false, -1);
        a1 = m_tree->AddItem(u"a1", nullptr, -2, a, false, -1);
        a2 = m_tree->AddItem(u"a2", nullptr, -2, a, false, -1);
        a2x = m_tree->AddItem(u"a2x", nullptr, -2, a2, false, -1);
        b = m_tree->AddItem(u"b", nullptr, -2, nullptr, false, -1);
        c = m_tree->AddItem(u"c", nullptr, -2, nullptr, false, -1);
        // Expansion comes after the additions because an item with neither children nor an
        // on-demand mark refuses to expand.
        m_tree->Expand(a, false, false);
        m_tree->Expand(a2, false, false);
        return m_tree;
    }

    // Texts of the shown rows, top to bottom.
    std::string Rows() const
    {
        std::string out;
        // Rows are turned into indexes first, since ItemAt counts hidden items as well. With a
        // collapsed, row 1 is b although b has index 4.
        for (int32_t row = 0; row < m_tree->ShownRows(); ++row)
            out += (out.empty() ? "" : " ") + Text(m_tree->ItemAt(m_tree->IndexOfRow(row)));
        return out;
    }

    std::string Selection() const
    {
        DynPtrArray<VokTreeItem> list(false);
        m_tree->GetSelection(list);
        std::string out;
        for (int32_t i = 0; i < list.Count(); ++i)
            out += (out.empty() ? "" : " ") + Text(list.At(i));
        return out;
    }

    std::string Focus() const { return Text(m_tree->FocusItem()); }

    // Sent messages do not change the key state, so the modifiers are set by hand: 0x80 is the bit
    // that marks a key as down. The other keys keep their state.
    static void SetKeys(bool ctrl, bool shift)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    void Key(uint32_t key, bool ctrl = false, bool shift = false)
    {
        SetKeys(ctrl, shift);
        // SendMessageW returns only after the key has been handled, so the modifiers can be
        // released straight away. No WM_CHAR follows, as no message loop translates the key.
        SendMessageW(m_tree->Handle(), WM_KEYDOWN, key, 0);
        SetKeys(false, false);
    }

    void ClickAt(int x, int y, bool ctrl = false, bool shift = false)
    {
        SetKeys(ctrl, shift);
        // The message flags name only the left button; Ctrl and Shift reach the control solely
        // through the keyboard state set above.
        SendMessageW(m_tree->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(m_tree->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        SetKeys(false, false);
    }

    // A point in the middle of the item's text.
    POINT TextPoint(VokTreeItem* item) const
    {
        // The item must have a row: inside a collapsed branch its rectangle is empty and the point
        // would hit nothing useful.
        IntRect rect = m_tree->ItemRectOf(item);
        return POINT{ (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
    }

    void ClickText(VokTreeItem* item, bool ctrl = false, bool shift = false)
    {
        POINT p = TextPoint(item);
        ClickAt(p.x, p.y, ctrl, shift);
    }

    ProbeTree* m_tree = nullptr;
    HandlerProbe m_selChanged;
    // These point at items held by the tree. They stay null in tests that build their own tree,
    // and must not be dereferenced once the item is deleted.
    VokTreeItem* a = nullptr;
    VokTreeItem* a1 = nullptr;
    VokTreeItem* a2 = nullptr;
    VokTreeItem* a2x = nullptr;
    VokTreeItem* b = nullptr;
    VokTreeItem* c = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------
// Items and structure

TEST_F(VokTreeViewTest, ItemsKeepTreeOrderAndRowsFollowExpansion)
{
    MakeTree();
    EXPECT_EQ(6, m_tree->ItemCount());
    EXPECT_EQ("a a1 a2 a2x b c", Rows());
    // Inserting into a collapsed branch keeps tree order but adds no row.
    m_tree->Collapse(a, false, false);
    EXPECT_EQ("a b c", Rows());
    VokTreeItem* a3 = m_tree->AddItem(u"a3", nullptr, -2, a, false, -1);
    // Tree order is now a, a1, a2, a2x, a3, b, c, so a3 takes index 4 and b moves up to 5.
    EXPECT_EQ(4, m_tree->IndexOf(a3));
    EXPECT_EQ(3, m_tree->ShownRows());
    EXPECT_FALSE(a2x->IsShown());
    // Expanding again shows the branch as it was left, a2 still expanded.
    EXPECT_TRUE(m_tree->Expand(a, false, false));
    EXPECT_FALSE(m_tree->Expand(a, false, false));
    EXPECT_EQ("a a1 a2 a2x a3 b c", Rows());
    EXPECT_EQ(7, m_tree->ShownRows());
    EXPECT_EQ(-1, m_tree->RowOfIndex(99));
    // Seven rows are numbered 0 to 6, so 7 is the first one out of range.
    EXPECT_EQ(-1, m_tree->IndexOfRow(7));
    EXPECT_EQ(nullptr, a->GetParent());
    EXPECT_EQ(a, a2->GetParent());
    EXPECT_EQ(a2, a1->NextSibling());
    EXPECT_EQ(nullptr, a1->PrevSibling());
    // The count includes a itself: a, a1, a2, a2x and a3.
    EXPECT_EQ(5, a->CountSubtree());
}

TEST_F(VokTreeViewTest, SortedInsertionUsesNaturalOrderIgnoringCase)
{
    m_tree = new ProbeTree(m_dialog, OwnTreeStyle);
    const char16_t* texts[] = { u"Item 10", u"item 9", u"ITEM 2", u"beta", u"Alpha" };
    for (const char16_t* text : texts)
        m_tree->AddItem(text, nullptr, -2, nullptr, true, -1);
    // Digits compare by value, so 2 comes before 9 and 9 before 10. A plain comparison of
    // characters would put "Item 10" ahead of "ITEM 2".
    EXPECT_EQ("Alpha beta ITEM 2 item 9 Item 10", Rows());
}

TEST_F(VokTreeViewTest, OnDemandChildrenArePopulatedOnceAndReleasedOnlyWhenPresent)
{
    m_tree = new ProbeTree(m_dialog, OwnTreeStyle);
    VokTreeItem* folder = new VokTreeItem(u"f", -1, nullptr, -2, -1, 1);
    ASSERT_EQ(folder, m_tree->InsertItem(folder, nullptr, false, true, true));
    // The item claims children before it has one; that claim is what makes the first Expand call
    // PopulateChildren.
    EXPECT_TRUE(folder->HasChildren());
    EXPECT_TRUE(m_tree->Expand(folder, false, false));
    EXPECT_EQ("f c0 c1", Rows());
    m_tree->Collapse(folder, false, false);
    m_tree->Expand(folder, false, false);
    // The probe's ReleaseChildren only records the call, so c0 and c1 stay in the tree and the
    // second Expand finds them without populating again.
    EXPECT_EQ((std::vector<std::string>{ "populate f", "release f" }), m_tree->calls);

    // An on-demand item that got no children is not released.
    m_tree->calls.clear();
    m_tree->demandChildren = 0;
    VokTreeItem* empty = new VokTreeItem(u"g", -1, nullptr, -2, -1, 1);
    m_tree->InsertItem(empty, nullptr, false, true, true);
    m_tree->Expand(empty, false, false);
    m_tree->Collapse(empty, false, false);
    EXPECT_EQ((std::vector<std::string>{ "populate g" }), m_tree->calls);
    // Nothing to expand: no children and no on-demand mark.
    EXPECT_FALSE(m_tree->Expand(m_tree->ItemAt(1), false, false));
}

TEST_F(VokTreeViewTest, DeletingReportsChildrenFirstAndAdjustsTheFocus)
{
    MakeTree();
    m_tree->SetSelection(b);
    EXPECT_EQ(4, m_tree->FocusIndex());
    ASSERT_TRUE(m_tree->DeleteItem(a2));
    // The child is reported before its parent, so a handler for a2x can still count on a2 being
    // there.
    EXPECT_EQ((std::vector<std::string>{ "delete a2x", "delete a2" }), m_tree->calls);
    EXPECT_EQ("a a1 b c", Rows());
    EXPECT_EQ(4, m_tree->ShownRows());
    // Two items above the focus went: the focus index follows b.
    EXPECT_EQ("b", Focus());
    EXPECT_EQ(2, m_tree->FocusIndex());
    EXPECT_EQ(1, a->ChildCount());

    // Deleting the focus item leaves no focus and reports the lost selection.
    int before = m_selChanged.calls;
    EXPECT_TRUE(m_tree->DeleteItem(b));
    EXPECT_EQ(-1, m_tree->FocusIndex());
    EXPECT_EQ(nullptr, m_tree->GetFocusOrFirstSelected());
    // Compared with the earlier count, because the steps above may have sent notifications of
    // their own.
    EXPECT_EQ(before + 1, m_selChanged.calls);
    EXPECT_FALSE(m_tree->DeleteItem(b));
    EXPECT_FALSE(m_tree->DeleteItem(nullptr));

    m_tree->calls.clear();
    EXPECT_EQ(3, m_tree->DeleteAllItems());
    // Deletion runs from the last root back to the first, and within a branch the children still
    // go before the parent.
    EXPECT_EQ((std::vector<std::string>{ "delete c", "delete a1", "delete a" }), m_tree->calls);
    EXPECT_EQ(0, m_tree->ShownRows());
    EXPECT_EQ(nullptr, m_tree->FirstTopItem());
}

TEST_F(VokTreeViewTest, FindItemByValueSearchesSiblingsAndOptionallyDescendants)
{
    m_tree = new ProbeTree(m_dialog, OwnTreeStyle);
    VokTreeItem* p = m_tree->AddItem(u"p", nullptr, 1, nullptr, false, -1);
    VokTreeItem* q = m_tree->AddItem(u"q", nullptr, 2, p, false, -1);
    VokTreeItem* r = m_tree->AddItem(u"r", nullptr, 3, nullptr, false, -1);
    // A null start means the search begins at the first root. Value 2 belongs to q, a child of p,
    // so it is found only when descendants are included.
    EXPECT_EQ(r, m_tree->FindItemByValue(3, nullptr, false));
    EXPECT_EQ(nullptr, m_tree->FindItemByValue(2, nullptr, false));
    EXPECT_EQ(q, m_tree->FindItemByValue(2, nullptr, true));
    // The search runs forward from the start item and does not turn back: p holds value 1 but
    // stands before r.
    EXPECT_EQ(nullptr, m_tree->FindItemByValue(1, r, true));
}

TEST_F(VokTreeViewTest, ItemRectFollowsLevelsAndScrolling)
{
    MakeTree();
    int indent = m_tree->Indent();
    int height = m_tree->ItemHeight();
    EXPECT_EQ(20, indent);
    EXPECT_EQ(18, height);
    IntRect top = m_tree->ItemRectOf(a);
    IntRect deep = m_tree->ItemRectOf(a2x);
    EXPECT_EQ(m_tree->ButtonAreaWidth(), top.left);
    // a2x lies two levels below a root, so its text starts 40 pixels further right. It is the
    // fourth row, hence a top of 3 * 18 = 54.
    EXPECT_EQ(top.left + 2 * indent, deep.left);
    EXPECT_EQ(3 * height, deep.top);
    EXPECT_EQ(a2x->TextWidth(), deep.Width());
    m_tree->Collapse(a, false, false);
    EXPECT_TRUE(m_tree->ItemRectOf(a2x).IsEmpty());
    POINT p = TextPoint(b);
    // With a collapsed, b is drawn in row 1, yet the hit test must return its index, 4.
    EXPECT_EQ(m_tree->IndexOf(b), m_tree->ItemAtPoint(p));
    // Only three rows remain, ending at 54, so a point at 180 is below them all.
    EXPECT_EQ(-1, m_tree->ItemAtPoint(POINT{ 5, 10 * height }));
}

// ---------------------------------------------------------------------------
// Selection, mouse and keyboard

TEST_F(VokTreeViewTest, ClicksSelectOnTheTextToggleOnTheButtonAndIgnoreTheRest)
{
    MakeTree();
    ClickText(b);
    EXPECT_EQ("b", Selection());
    EXPECT_EQ("b", Focus());
    EXPECT_EQ(1, m_selChanged.calls);
    EXPECT_EQ(m_tree->Handle(), GetFocus());

    // Left of a2's indentation and right of its text: nothing.
    IntRect rect = m_tree->ItemRectOf(a2);
    // One level of indentation is 20 pixels, so x = 18 falls just short of a2's button. Without
    // TVS_FULLROWSELECT such a click selects nothing.
    ClickAt(m_tree->Indent() - 2, rect.top + 2);
    ClickAt(rect.right + 3, rect.top + 2);
    EXPECT_EQ("b", Selection());
    EXPECT_EQ(1, m_selChanged.calls);

    // On a2's button: collapses, the selection stays.
    ClickAt(m_tree->Indent() + m_tree->ButtonAreaWidth() / 2, rect.top + 2);
    EXPECT_FALSE(a2->IsExpanded());
    EXPECT_EQ("a a1 a2 b c", Rows());
    EXPECT_EQ("b", Selection());

    // A double-click on the text toggles it back.
    POINT p = TextPoint(a2);
    SendMessageW(m_tree->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_TRUE(a2->IsExpanded());
}

TEST_F(VokTreeViewTest, MultipleSelectionWithCtrlAndShiftClicks)
{
    MakeTree();
    m_tree->SetMultiSelect(true);
    ClickText(a1);
    ClickText(b, false, true);
    EXPECT_EQ("a1 a2 a2x b", Selection());
    ClickText(a2, true, false);
    EXPECT_EQ("a1 a2x b", Selection());
    EXPECT_EQ("a2", Focus());
    // Ctrl+Shift deselects the range up to the clicked item.
    ClickText(b, true, true);
    // The Ctrl click left the focus on a2, and the range starts there: a2 to b is cleared, while
    // a1 lies before it and survives.
    EXPECT_EQ("a1", Selection());
    // A plain click selects the item alone.
    ClickText(c);
    EXPECT_EQ("c", Selection());
    // Switching the mode clears the selection.
    m_tree->SetMultiSelect(false);
    EXPECT_EQ("", Selection());
}

TEST_F(VokTreeViewTest, NavigationKeysMoveTheSelection)
{
    MakeTree();
    // Without a focus item the arrows do nothing.
    Key(VK_DOWN);
    EXPECT_EQ("", Selection());
    // Each step starts where the previous one ended. Right on the expanded a2 enters its first
    // child, Left on the childless a2x returns to the parent, and Backspace on c changes nothing
    // because a root has no parent.
    struct { uint32_t key; const char* selection; } steps[] = {
        { VK_HOME, "a" },  { VK_DOWN, "a1" }, { VK_DOWN, "a2" }, { VK_RIGHT, "a2x" },
        { VK_LEFT, "a2" }, { VK_UP, "a1" },   { VK_END, "c" },   { VK_BACK, "c" },
        { VK_HOME, "a" },  { VK_ESCAPE, "" },
    };
    for (auto& step : steps) {
        Key(step.key);
        EXPECT_EQ(step.selection, Selection()) << "key " << step.key;
    }
    // Left on an expanded item collapses it; Right expands it again.
    m_tree->SetSelection(a2);
    Key(VK_LEFT);
    EXPECT_FALSE(a2->IsExpanded());
    EXPECT_EQ("a2", Selection());
    Key(VK_RIGHT);
    EXPECT_TRUE(a2->IsExpanded());
    Key(VK_SUBTRACT);
    EXPECT_FALSE(a2->IsExpanded());
    Key(VK_ADD);
    EXPECT_TRUE(a2->IsExpanded());
}

TEST_F(VokTreeViewTest, CtrlMovesOnlyTheFocusAndShiftExtendsMultipleSelection)
{
    MakeTree();
    m_tree->SetSelection(a);
    Key(VK_DOWN, true);
    EXPECT_EQ("a", Selection());
    EXPECT_EQ("a1", Focus());
    Key('A', true);
    // Ctrl+A selects every item here even though this test has not yet called
    // SetMultiSelect(true).
    EXPECT_EQ("a a1 a2 a2x b c", Selection());

    m_tree->SetMultiSelect(true);
    m_tree->SetSelection(a1);
    Key(VK_DOWN, false, true);
    Key(VK_DOWN, false, true);
    EXPECT_EQ("a1 a2 a2x", Selection());
    EXPECT_EQ("a2x", Focus());
}

TEST_F(VokTreeViewTest, PageKeysStopAtTheEnds)
{
    m_tree = new ProbeTree(m_dialog, OwnTreeStyle);
    for (int i = 0; i < 30; ++i) {
        // The thirty names run from 'A' past 'Z' to '^', so each is still a distinct single
        // character.
        std::u16string text = u"r" + std::u16string(1, char16_t(u'A' + i));
        m_tree->AddItem(text.c_str(), nullptr, -2, nullptr, false, -1);
    }
    // A client area of ten rows.
    RECT window, client;
    GetWindowRect(m_tree->Handle(), &window);
    GetClientRect(m_tree->Handle(), &client);
    // Borders and any other non-client height. SetWindowPos takes the outer size, so this is added
    // to get the wanted client height.
    int frame = (window.bottom - window.top) - client.bottom;
    // Ten rows of 18 plus 5 spare pixels make 185: ten whole rows and a sliver of an eleventh,
    // which must not count towards a page.
    SetWindowPos(m_tree->Handle(), nullptr, 0, 0, window.right - window.left,
                 10 * m_tree->ItemHeight() + 5 + frame, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    m_tree->SetSelection(m_tree->ItemAt(26));
    // A full page from 26 would land on 36, so the move stops at the last index, 29. Page Up then
    // goes ten rows back to 19, and from 3 it stops at 0.
    Key(VK_NEXT);
    EXPECT_EQ("r^", Selection()); // the 30th item: 'A' + 29
    Key(VK_PRIOR);
    EXPECT_EQ(19, m_tree->FocusIndex());
    // The selection was scrolled into view.
    EXPECT_FALSE(m_tree->ItemRectOf(m_tree->FocusItem()).IsEmpty());
    m_tree->SetSelection(m_tree->ItemAt(3));
    Key(VK_PRIOR);
    EXPECT_EQ(0, m_tree->FocusIndex());
}

TEST_F(VokTreeViewTest, TypeAheadFindsTheNextShownItemAndWraps)
{
    m_tree = new ProbeTree(m_dialog, OwnTreeStyle);
    VokTreeItem* ab1 = m_tree->AddItem(u"Ab one", nullptr, -2, nullptr, false, -1);
    m_tree->AddItem(u"x", nullptr, -2, nullptr, false, -1);
    VokTreeItem* ab2 = m_tree->AddItem(u"aB two", nullptr, -2, nullptr, false, -1);
    // This item is never expanded, so the matching child added next has no row and must be
    // skipped.
    VokTreeItem* hidden = m_tree->AddItem(u"zz", nullptr, -2, nullptr, false, -1);
    m_tree->AddItem(u"abc hidden", nullptr, -2, hidden, false, -1);
    m_tree->SetSelection(ab1);
    SendMessageW(m_tree->Handle(), WM_CHAR, u'a', 0);
    SendMessageW(m_tree->Handle(), WM_CHAR, u'b', 0);
    EXPECT_EQ("ab", VokTestNarrow(m_tree->TypedText().CStr()));
    // Typed characters only collect until the timer fires. Calling its handler directly runs the
    // search without waiting.
    m_tree->OnKeySelectTimer();
    // The search begins after the current item, otherwise ab1 would match "ab" itself and the
    // selection would not move.
    EXPECT_EQ(ab2, m_tree->GetFocusOrFirstSelected());
    EXPECT_TRUE(m_tree->TypedText().IsEmpty());
    // From ab2 the search wraps past the collapsed "abc hidden" to ab1.
    SendMessageW(m_tree->Handle(), WM_CHAR, u'A', 0);
    SendMessageW(m_tree->Handle(), WM_CHAR, u'B', 0);
    m_tree->OnKeySelectTimer();
    EXPECT_EQ(ab1, m_tree->GetFocusOrFirstSelected());
    // No match: the selection stays and the typed text is dropped.
    SendMessageW(m_tree->Handle(), WM_CHAR, u'q', 0);
    m_tree->OnKeySelectTimer();
    EXPECT_EQ(ab1, m_tree->GetFocusOrFirstSelected());
    EXPECT_TRUE(m_tree->TypedText().IsEmpty());
}

TEST_F(VokTreeViewTest, CopyPutsTheSelectionIndentedOnTheClipboard)
{
    MakeTree();
    m_tree->SetMultiSelect(true);
    m_tree->Select(a, false);
    m_tree->Select(a2x, false);
    m_tree->Select(c, false);
    m_tree->CopySelectionToClipboard();
    // Opened only after the copy, since one window at a time can hold the clipboard; this succeeds
    // only if the tree has closed it again.
    Clipboard clipboard(m_dialog->Handle());
    ASSERT_TRUE(clipboard.IsOpen());
    VokText copied = clipboard.GetText();
    // Line ends are reduced to LF and then shown as bars, so the whole text fits in one
    // comparison.
    copied.ToLf();
    copied.ReplaceAll(u"\n", u"|");
    std::string text = VokTestNarrow(copied.CStr());
    // Each level adds two spaces, so a2x at level two gets four even though its parent a2 is not
    // selected. The last line is ended too.
    EXPECT_EQ("a|    a2x|c|", text);
}

// ---------------------------------------------------------------------------
// Drawing and tips

namespace {

// Takes client coordinates and reads what is on the window now, so the caller must have it painted
// and visible first.
COLORREF PixelAt(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

} // namespace

TEST_F(VokTreeViewTest, FullRowSelectionColoursTheWholeRow)
{
    MakeTree(OwnTreeStyle | TVS_FULLROWSELECT);
    SetForegroundWindow(m_dialog->Handle());
    SetFocus(m_tree->Handle());
    m_tree->SetSelection(b);
    InvalidateRect(m_tree->Handle(), nullptr, TRUE);
    // Forces the repaint at once; otherwise the pixels could be read before WM_PAINT was handled.
    UpdateWindow(m_tree->Handle());
    RECT client;
    GetClientRect(m_tree->Handle(), &client);
    int row = m_tree->ItemRectOf(b).top + m_tree->ItemHeight() / 2;
    // Windows may refuse to bring the dialog to the foreground, so the expected colour follows the
    // focus the tree really has.
    bool focused = GetFocus() == m_tree->Handle();
    COLORREF selection = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW);
    EXPECT_EQ(selection, PixelAt(m_tree->Handle(), 1, row));
    EXPECT_EQ(selection, PixelAt(m_tree->Handle(), client.right - 2, row));
    // Below the last row: the window colour.
    int below = m_tree->ItemRectOf(c).bottom + 4;
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), PixelAt(m_tree->Handle(), 3, below));
    // One row up is a2x, which is not selected: the highlight must not spill over.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), PixelAt(m_tree->Handle(), 3, row - m_tree->ItemHeight()));
}

TEST_F(VokTreeViewTest, TipOnlyForTextCutOffAtTheEdge)
{
    m_tree = new ProbeTree(m_dialog, OwnTreeStyle);
    std::u16string wide(80, u'W');
    VokTreeItem* item = m_tree->AddItem(u"short", nullptr, -2, nullptr, false, -1);
    VokTreeItem* longItem = m_tree->AddItem(wide.c_str(), nullptr, -2, nullptr, false, -1);
    HintInfo tip;
    tip.point = TextPoint(item);
    m_tree->OnHoverTip(&tip);
    EXPECT_EQ(0, tip.show);
    HintInfo cut;
    IntRect rect = m_tree->ItemRectOf(longItem);
    // The middle of this text may lie beyond the right edge, so a point near its start is used
    // instead of TextPoint.
    cut.point = POINT{ rect.left + 5, rect.top + 2 };
    m_tree->OnHoverTip(&cut);
    EXPECT_EQ(1, cut.show);
    EXPECT_EQ(longItem->Text().Length(), cut.text.Length());
    // Scrolled partly out on the left, the short text gets a tip too.
    ASSERT_NE(nullptr, m_tree->GetHorizontalScrollBar());
    // The bar exists because the long item is wider than the client area. Scrolling by 30 pushes
    // the start of "short" off the left edge, so x = 2 now falls on its text.
    m_tree->GetHorizontalScrollBar()->SetPos(30, true, true);
    HintInfo left;
    left.point = POINT{ 2, TextPoint(item).y };
    m_tree->OnHoverTip(&left);
    EXPECT_EQ(1, left.show);
    // The tip carries the whole text, not just the part cut off.
    EXPECT_EQ("short", VokTestNarrow(left.text.CStr()));
}
