/*
 * Checks how the list view keeps its selection list in step with the control through clicks,
 * insertions, deletions, virtual rows and keys, and what it announces on the way. Input arrives as
 * control messages, as notification records handed to OnNotify, or as direct OnKeyDown calls. A
 * probe bound to the view's handlers collects the announcements. A key may only mark a pending
 * row, which becomes the selection in a second step; the tests call that step themselves instead
 * of waiting for the timer.
 */
#include "gui/tests/ListViewFixture.h"

#include "app/Timer.h"
#include "gui/window/VokMessages.h"

namespace {

// Collects the view's events.
struct EventProbe
{
    // Keeps a copy of the message and answers with a result the test can set. For an activation, 0
    // lets the view go on to its own OnActivate and 1 stops it there.
    LRESULT OnEvent(const WinMessage& message)
    {
        messages.push_back(message);
        return result;
    }
    std::vector<WinMessage> messages;
    LRESULT result = 0;
};

// A virtual view whose texts come from the row numbers.
class RowTextView : public ListView
{
public:
    explicit RowTextView(Window* parent)
        : ListView(parent, nullptr, WS_CHILD | LVS_REPORT | LVS_OWNERDATA, 301)
    {
    }
    VokText GetItemText(int32_t row, int32_t subItem) override
    {
        ++asked;
        // The long text replaces the text of the whole row, whatever the sub-item.
        if (row == longRow)
            return longText;
        VokText text;
        text.Format(u"row %d.%d", row, subItem);
        return text;
    }
    int asked = 0;
    int32_t longRow = -1;
    VokText longText;
};

class ListViewTest : public ListViewFixture
{
protected:
    // Asks the control and not the view, so in a virtual view the text has to come through the
    // control's request to its owner. The size given is the whole buffer, terminator included.
    std::u16string ControlText(ListView* view, int32_t row, int32_t subItem, int32_t size = 260)
    {
        // The filler makes a buffer nobody wrote to differ from one that received an empty text.
        std::vector<WCHAR> buffer(size, u'#');
        LVITEMW item = {};
        item.iSubItem = subItem;
        item.pszText = buffer.data();
        item.cchTextMax = size;
        SendMessageW(view->Handle(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        // Read through the structure's pointer, since a list view may point it at other memory
        // instead of filling the buffer.
        return std::u16string(reinterpret_cast<const char16_t*>(item.pszText));
    }
};

} // namespace

TEST_F(ListViewTest, SelectionListKeepsTheOrderOfSelection)
{
    TextSortView* view = MakeReport({ u"r0", u"r1", u"r2", u"r3", u"r4" });
    EventProbe probe;
    view->AddSelectionHandler(Bind(&probe, &EventProbe::OnEvent));
    EXPECT_EQ(WindowKindListView, view->Kind());

    // Row 3 is selected before row 1, so the list reads 3, 1. It holds the order of selection, not
    // the order of the rows.
    ClickSelect(view, 3);
    ClickSelect(view, 1);
    EXPECT_EQ((std::vector<int32_t>{ 3, 1 }), Listed(view));
    EXPECT_EQ(view->GetItem(3), view->GetSelectedItem(0));
    // Positions outside the list are allowed and give a null item or the row -1.
    EXPECT_EQ(nullptr, view->GetSelectedItem(2));
    EXPECT_EQ(-1, view->GetSelectedIndex(-1));
    DynArray<int32_t> rows;
    // Passing true asks for the rows in ascending order, so 3, 1 comes back as 1, 3. The texts
    // below keep the order of selection.
    EXPECT_EQ(2, view->GetSelectedRows(rows, true));
    EXPECT_EQ(1, rows.At(0));
    EXPECT_EQ(3, rows.At(1));
    DynArray<VokText> texts;
    view->GetSelectedTexts(texts);
    EXPECT_TRUE(texts.At(0) == VokText(u"r3"));

    // Each change is announced once with the row's item; focus changes are not.
    ASSERT_EQ(2u, probe.messages.size());
    EXPECT_EQ(static_cast<uint32_t>(VokEvtSelectionChanged), probe.messages[0].message);
    // The wParam carries the control's id, which TextSortView sets to 300.
    EXPECT_EQ(300u, probe.messages[0].wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(view->GetItem(3)), probe.messages[0].lParam);
    LVITEMW focus = {};
    focus.stateMask = LVIS_FOCUSED;
    focus.state = LVIS_FOCUSED;
    SendMessageW(view->Handle(), LVM_SETITEMSTATE, 4, reinterpret_cast<LPARAM>(&focus));
    EXPECT_EQ(2u, probe.messages.size());

    // Taking a row out is announced too, again with that row's item, so a handler has to look at
    // the state to tell the two cases apart.
    view->Deselect(3);
    EXPECT_EQ((std::vector<int32_t>{ 1 }), Listed(view));
    EXPECT_EQ(reinterpret_cast<LPARAM>(view->GetItem(3)), probe.messages.back().lParam);
}

TEST_F(ListViewTest, InsertedAndDeletedRowsShiftTheSelectionList)
{
    TextSortView* view = MakeReport({ u"r0", u"r1", u"r2", u"r3", u"r4", u"r5" });
    ClickSelect(view, 2);
    ClickSelect(view, 5);
    // The new row goes in at 2, at or before both selected rows, so 2 and 5 become 3 and 6.
    // Without the shift the list would name the wrong items.
    EXPECT_EQ(2, view->InsertItem(new ListViewItem(view, VokText(u"new"), -1, nullptr), 2));
    EXPECT_EQ((std::vector<int32_t>{ 3, 6 }), Listed(view));
    EXPECT_EQ(u"r0,r1,new,r2,r3,r4,r5", Texts(view));
    // Row 1 lies before both selected rows and is not selected itself, so both move down by one.
    EXPECT_TRUE(view->DeleteItem(1));
    EXPECT_EQ((std::vector<int32_t>{ 2, 5 }), Listed(view));
    // Deleting a listed row takes it out of the list.
    EXPECT_TRUE(view->DeleteItem(2));
    EXPECT_EQ((std::vector<int32_t>{ 4 }), Listed(view));
    EXPECT_EQ(u"r5", std::u16string(view->GetSelectedItem(0)->text.CStr()));
    // The count is one past the last row and is refused.
    EXPECT_FALSE(view->DeleteItem(view->GetItemCount()));

    // Appending leaves the list as it is.
    view->InsertItem(new ListViewItem(view, VokText(u"end"), -1, nullptr));
    EXPECT_EQ((std::vector<int32_t>{ 4 }), Listed(view));
    view->DeleteAllItems(false);
    EXPECT_EQ(0, view->GetItemCount());
    EXPECT_EQ(0, view->GetSelectedCount());
}

TEST_F(ListViewTest, SelectHandlesAllRowsAndRefusesBadRows)
{
    TextSortView* multi = MakeReport({ u"a", u"b", u"c" });
    // The rows are 0 to 2, so 3 is refused, while -1 stands for all rows.
    EXPECT_EQ(0, multi->Select(3, false));
    EXPECT_EQ(1, multi->Select(-1, false));
    EXPECT_EQ((std::vector<int32_t>{ 0, 1, 2 }), Listed(multi));
    EXPECT_EQ(LVIS_SELECTED, multi->GetItemState(1, LVIS_SELECTED));
    EXPECT_EQ(1, multi->SelectOnly(1, false));
    EXPECT_EQ((std::vector<int32_t>{ 1 }), Listed(multi));
    // With just row 1 selected, inverting gives 0 and 2, and the control's own state of row 1 must
    // be cleared too.
    EXPECT_EQ(1, multi->InvertSelection());
    EXPECT_EQ((std::vector<int32_t>{ 0, 2 }), Listed(multi));
    EXPECT_EQ(0u, multi->GetItemState(1, LVIS_SELECTED));

    DynArray<VokText> wanted;
    wanted.InsertAt(VokText(u"c"), -1);
    // The compare respects case: "A" does not match the row "a", so just "c" in row 2 is selected.
    wanted.InsertAt(VokText(u"A"), -1);
    EXPECT_EQ(1, multi->SelectByTexts(wanted, true));
    EXPECT_EQ((std::vector<int32_t>{ 2 }), Listed(multi));
    wanted.RemoveAll();
    // With no texts to look for, the call selects the first row instead of leaving nothing
    // selected.
    EXPECT_EQ(1, multi->SelectByTexts(wanted, true));
    EXPECT_EQ((std::vector<int32_t>{ 0 }), Listed(multi));

    TextSortView* single = MakeReport({ u"a", u"b" }, LVS_SINGLESEL);
    single->Select(0, false);
    // A single-selection view refuses to select all rows or to invert, and keeps what it had.
    // Selecting another row then replaces the old one.
    EXPECT_EQ(0, single->Select(-1, false));
    EXPECT_EQ(0, single->InvertSelection());
    EXPECT_EQ((std::vector<int32_t>{ 0 }), Listed(single));
    EXPECT_EQ(1, single->Select(1, false));
    EXPECT_EQ((std::vector<int32_t>{ 1 }), Listed(single));
}

TEST_F(ListViewTest, VirtualViewShowsRowsFromItsOwner)
{
    RowTextView* view = Place(new RowTextView(m_dialog));
    ASSERT_TRUE(view->IsVirtual());
    // Type-ahead is already on here without a call to SetKeyOptions.
    EXPECT_EQ(ListView::KeyTypeAhead, view->GetKeyOptions());
    view->InsertColumn(0, u"A", LVCFMT_LEFT, 100);
    view->InsertColumn(1, u"B", LVCFMT_LEFT, 100);
    EXPECT_EQ(4, view->AddVirtualRows(4));
    EXPECT_EQ(4, static_cast<int>(SendMessageW(view->Handle(), LVM_GETITEMCOUNT, 0, 0)));
    ListViewItem* second = new ListViewItem(view, VokText(), 2, nullptr);
    EXPECT_EQ(1, view->PutVirtualItem(second, 1));
    ListViewItem* free = new ListViewItem(view, VokText(), 3, nullptr);
    EXPECT_EQ(0, view->PutVirtualItem(free, -1));
    // A virtual row can remain without an item. Its texts are still found, because they are made
    // from the row number.
    EXPECT_EQ(nullptr, view->GetItem(2));

    EXPECT_EQ(u"row 1.1", ControlText(view, 1, 1));
    EXPECT_EQ(u"row 1.0", ControlText(view, 1, 0));
    // Sub-item 0 becomes the item's own text; texts do not go to the control.
    EXPECT_EQ(u"row 1.0", std::u16string(second->text.CStr()));
    // The owner supplies the texts of a virtual view, so setting one is refused and the item's
    // text stays.
    EXPECT_FALSE(view->SetItemText(1, 0, u"ignored"));
    EXPECT_EQ(u"row 1.0", std::u16string(second->text.CStr()));

    // A text that does not fit the control's buffer with room to spare is empty.
    view->longRow = 3;
    view->longText = u"123456789";
    // The text has 9 characters. A buffer of 10 would just hold it with its terminator but still
    // gives an empty text; 11 is the smallest size that works.
    EXPECT_EQ(u"", ControlText(view, 3, 0, 10));
    EXPECT_EQ(u"123456789", ControlText(view, 3, 0, 11));

    // A range change lists every row once and is announced with lParam 0.
    EventProbe probe;
    view->AddSelectionHandler(Bind(&probe, &EventProbe::OnEvent));
    NMLVODSTATECHANGE range = {};
    range.hdr = Header(view, LVN_ODSTATECHANGED);
    // Both ends belong to the range, so 1 to 3 means three rows. They share one announcement,
    // which names no item because it concerns several.
    range.iFrom = 1;
    range.iTo = 3;
    range.uNewState = LVIS_SELECTED;
    Notify(view, &range);
    EXPECT_EQ((std::vector<int32_t>{ 1, 2, 3 }), Listed(view));
    ASSERT_EQ(1u, probe.messages.size());
    EXPECT_EQ(0, probe.messages[0].lParam);
    // A range that ends before it starts holds no row, so nothing is listed or announced.
    range.iFrom = 2;
    range.iTo = 1;
    Notify(view, &range);
    EXPECT_EQ(1u, probe.messages.size());
    range.iFrom = 1;
    range.iTo = 2;
    // Selected before and not now: rows 1 and 2 leave the list, row 3 stays, and the change is
    // announced once.
    range.uOldState = LVIS_SELECTED;
    range.uNewState = 0;
    Notify(view, &range);
    EXPECT_EQ((std::vector<int32_t>{ 3 }), Listed(view));
    EXPECT_EQ(2u, probe.messages.size());
}

TEST_F(ListViewTest, ActivationGoesToBindingsBeforeTheView)
{
    TextSortView* view = MakeReport({ u"a", u"b", u"c" });
    EventProbe probe;
    view->AddActivateHandler(Bind(&probe, &EventProbe::OnEvent));
    NMITEMACTIVATE activate = {};
    activate.hdr = Header(view, LVN_ITEMACTIVATE);

    // With one row selected, the event's lParam is that row. The probe answers 0, so the view's
    // own OnActivate runs as well.
    ClickSelect(view, 2);
    EXPECT_EQ(1, Notify(view, &activate));
    ASSERT_EQ(1u, probe.messages.size());
    EXPECT_EQ(static_cast<uint32_t>(VokEvtRowActivated), probe.messages[0].message);
    EXPECT_EQ(2, probe.messages[0].lParam);
    EXPECT_EQ(1u, view->activations.size());

    // Now rows 2 and 0 are both selected, so no single row can be named and the lParam is -1. The
    // probe answers 1, which keeps OnActivate from running a second time.
    ClickSelect(view, 0);
    probe.result = 1;
    Notify(view, &activate);
    EXPECT_EQ(-1, probe.messages.back().lParam);
    EXPECT_EQ(1u, view->activations.size());

    // Another window's notification is not the view's.
    activate.hdr.idFrom = 999;
    EXPECT_EQ(0, Notify(view, &activate));
    EXPECT_EQ(2u, probe.messages.size());
}

TEST_F(ListViewTest, RejectedLabelEditKeepsTheOldText)
{
    struct Picky : TextSortView
    {
        using TextSortView::TextSortView;
        // Nonzero rejects the edit. Here that is a text starting with "x"; the view then answers 0
        // and leaves the item's text alone.
        int32_t RejectLabelEdit(ListViewItem*, const char16_t* text) override
        {
            return text[0] == u'x';
        }
    };
    Picky* view = Place(new Picky(m_dialog, WS_CHILD | LVS_REPORT | LVS_EDITLABELS));
    view->InsertItem(new ListViewItem(view, VokText(u"old"), -1, nullptr));
    NMLVDISPINFOW edit = {};
    edit.hdr = Header(view, LVN_ENDLABELEDITW);
    edit.item.iItem = 0;
    edit.item.pszText = const_cast<WCHAR*>(u"xyz");
    EXPECT_EQ(0, Notify(view, &edit));
    EXPECT_EQ(u"old", std::u16string(view->GetItem(0)->text.CStr()));
    edit.item.pszText = const_cast<WCHAR*>(u"new");
    EXPECT_EQ(1, Notify(view, &edit));
    EXPECT_EQ(u"new", std::u16string(view->GetItem(0)->text.CStr()));
    // A null text is how the control reports a cancelled edit. It must be caught before the
    // override, which reads the first character.
    edit.item.pszText = nullptr;
    EXPECT_EQ(0, Notify(view, &edit));
}

TEST_F(ListViewTest, RightClickAddsTheRowAndAnEmptyMenuIsNotShown)
{
    TextSortView* view = MakeReport({ u"a", u"b", u"c" });
    ClickSelect(view, 0);
    RECT r = view->GetItemRect(2, LVIR_LABEL);
    // The menu is asked for at a screen point, here inside the label of row 2. That row joins row
    // 0 in the selection even though no menu appears.
    POINT screen = view->ClientToScreen(POINT{ r.left + 2, (r.top + r.bottom) / 2 });
    EXPECT_EQ(0, view->ShowContextMenu(screen));
    EXPECT_EQ((std::vector<int32_t>{ 0, 2 }), Listed(view));
}

TEST_F(ListViewTest, FocusSelectsTheFirstRowUnlessSomethingIsSelected)
{
    TextSortView* view = MakeReport({ u"a", u"b" });
    view->OnFocusDefault();
    EXPECT_EQ((std::vector<int32_t>{ 0 }), Listed(view));
    // Once row 1 is selected, getting the focus again must not send the selection back to row 0.
    view->SelectOnly(1, false);
    view->OnFocusDefault();
    EXPECT_EQ((std::vector<int32_t>{ 1 }), Listed(view));

    TextSortView* pending = MakeReport({ u"a", u"b" });
    // With this option the focus just marks row 0 as pending, shown by the drop highlight.
    // DoPendingSelect then selects it and removes the mark.
    pending->SetKeyOptions(ListView::KeyFocusPending);
    pending->OnFocusDefault();
    EXPECT_EQ(0, pending->GetSelectedCount());
    EXPECT_EQ(0, pending->GetPendingRow());
    EXPECT_TRUE(pending->IsDropHighlighted(0));
    EXPECT_EQ(LVIS_DROPHILITED, pending->GetItemState(0, LVIS_DROPHILITED));
    pending->DoPendingSelect();
    EXPECT_EQ((std::vector<int32_t>{ 0 }), Listed(pending));
    EXPECT_FALSE(pending->IsDropHighlighted(0));
}

// --- Keyboard search and pending selection ---

TEST_F(ListViewTest, TypedPrefixFindsTheClosestRow)
{
    // After "A", "Abc" and "abd" have two characters left over and "ab" has one, so row 1 wins.
    // Case does not matter for the match, and the word is kept in the capitals of the key codes.
    TextSortView* view = MakeReport({ u"Abc", u"ab", u"abd", u"x" });
    view->SetKeyOptions(ListView::KeyTypeAhead);
    ClickSelect(view, 3);

    EXPECT_EQ(1, view->OnKeyDown('A'));
    EXPECT_EQ(1, view->GetPendingRow()); // "ab": the fewest characters beyond "a"
    EXPECT_EQ(1, view->OnKeyDown('B'));
    EXPECT_EQ(1, view->GetPendingRow());
    EXPECT_EQ(u"AB", std::u16string(view->GetTypeAheadText().CStr()));
    EXPECT_TRUE(view->IsDropHighlighted(1));
    EXPECT_TRUE(view->GetPendingTimer()->IsRunning());
    // Nothing is selected until the pending-select timer fires.
    EXPECT_EQ((std::vector<int32_t>{ 3 }), Listed(view));
    // Called in place of the timer, so the result does not depend on how fast the test runs.
    view->DoPendingSelect();
    EXPECT_EQ((std::vector<int32_t>{ 1 }), Listed(view));
    EXPECT_EQ(-1, view->GetPendingRow());
    // The selection ended the typed word.
    EXPECT_TRUE(view->GetTypeAheadText().IsEmpty());

    // A letter that starts no row drops the pending row and keeps the selection.
    view->OnKeyDown('A');
    EXPECT_EQ(1, view->GetPendingRow());
    // The word is now "AQ", which starts no row. The key still counts as handled, so the control
    // does not begin a search of its own.
    EXPECT_EQ(1, view->OnKeyDown('Q'));
    EXPECT_EQ(-1, view->GetPendingRow());
    EXPECT_FALSE(view->IsDropHighlighted(1));
    EXPECT_FALSE(view->GetPendingTimer()->IsRunning());
    EXPECT_EQ((std::vector<int32_t>{ 1 }), Listed(view));

    // The type-ahead timer forgets the word.
    view->KeyTimerProc();
    EXPECT_TRUE(view->GetTypeAheadText().IsEmpty());
    // A key without a character does nothing.
    EXPECT_EQ(0, view->OnKeyDown(VK_F5));
    EXPECT_TRUE(view->GetTypeAheadText().IsEmpty());
    EXPECT_EQ(-1, view->GetPendingRow());
}

TEST_F(ListViewTest, ArrowKeysMoveThePendingRow)
{
    TextSortView* view = MakeReport({ u"a", u"b", u"c", u"d" });
    view->SetKeyOptions(ListView::KeyArrowsPending);
    view->SelectOnly(1, false);

    // The first step starts from the selected row 1 and gives 2. The next one starts from the
    // pending row and gives 3, while the selection stays at 1.
    EXPECT_EQ(1, view->OnKeyDown(VK_DOWN));
    EXPECT_EQ(2, view->GetPendingRow());
    EXPECT_EQ(1, view->OnKeyDown(VK_DOWN));
    EXPECT_EQ(3, view->GetPendingRow());
    EXPECT_FALSE(view->IsDropHighlighted(2));
    EXPECT_EQ((std::vector<int32_t>{ 1 }), Listed(view));
    // With Ctrl down the row is added to the selection.
    SetKey(VK_CONTROL, true);
    view->DoPendingSelect();
    // Released at once, since the key state belongs to the thread and would change the keys that
    // follow.
    SetKey(VK_CONTROL, false);
    EXPECT_EQ((std::vector<int32_t>{ 1, 3 }), Listed(view));

    // The step starts from row 1, the first in the list, and not from row 3, which was added last.
    // Without Ctrl the row then replaces the whole selection.
    view->OnKeyDown(VK_UP);
    EXPECT_EQ(0, view->GetPendingRow());
    view->DoPendingSelect();
    EXPECT_EQ((std::vector<int32_t>{ 0 }), Listed(view));
    // Beyond the first row there is nothing to move to.
    EXPECT_EQ(1, view->OnKeyDown(VK_UP));
    EXPECT_EQ(-1, view->GetPendingRow());

    // A paging key drops the pending row and goes to the control.
    view->OnKeyDown(VK_DOWN);
    // The result 0 passes the key on. The pending row 1 has to go first, or a later select would
    // bring it back after the control has moved.
    EXPECT_EQ(0, view->OnKeyDown(VK_NEXT));
    EXPECT_EQ(-1, view->GetPendingRow());
    EXPECT_FALSE(view->IsDropHighlighted(1));
    EXPECT_EQ((std::vector<int32_t>{ 0 }), Listed(view));
}

TEST_F(ListViewTest, ReturnSelectsThePendingRowBeforeActivation)
{
    TextSortView* view = MakeReport({ u"a", u"b", u"c" });
    view->SetKeyOptions(ListView::KeyArrowsPending);
    view->SelectOnly(0, false);
    view->OnKeyDown(VK_DOWN);
    // Row 1 must be selected before OnActivate runs, or the activation would concern row 0.
    EXPECT_EQ(1, view->OnKeyDown(VK_RETURN));
    ASSERT_EQ(1u, view->activations.size());
    // This is the number of rows selected at the activation, not a row index: row 1 replaced row
    // 0, so it is 1.
    EXPECT_EQ(1, view->activations[0]);
    EXPECT_EQ((std::vector<int32_t>{ 1 }), Listed(view));
}

TEST_F(ListViewTest, WithoutKeyOptionsKeysGoToTheControl)
{
    struct DeleteProbe : TextSortView
    {
        using TextSortView::TextSortView;
        // Delete and Backspace both arrive here. OnKeyDown reports them as handled although this
        // returns 0.
        LRESULT OnDeleteKey(uint32_t key) override
        {
            keys.push_back(key);
            return 0;
        }
        std::vector<uint32_t> keys;
    };
    DeleteProbe* view = Place(new DeleteProbe(m_dialog, WS_CHILD | LVS_REPORT));
    for (const char16_t* text : { u"a", u"b", u"c" })
        view->InsertItem(new ListViewItem(view, VokText(text), -1, nullptr));
    // The result 0 leaves a key to the control. The key is printed on failure, as all of them
    // share one check.
    for (uint32_t key : { uint32_t('A'), uint32_t(VK_DOWN), uint32_t(VK_NEXT), uint32_t(VK_F2),
                          uint32_t(VK_SHIFT) })
        EXPECT_EQ(0, view->OnKeyDown(key)) << key;
    EXPECT_TRUE(view->GetTypeAheadText().IsEmpty());
    EXPECT_EQ(1, view->OnKeyDown(VK_DELETE));
    EXPECT_EQ(1, view->OnKeyDown(VK_BACK));
    EXPECT_EQ((std::vector<uint32_t>{ VK_DELETE, VK_BACK }), view->keys);
    SetKey(VK_CONTROL, true);
    // A plain "A" went to the control above; with Ctrl down it selects all rows even without key
    // options.
    EXPECT_EQ(1, view->OnKeyDown('A'));
    SetKey(VK_CONTROL, false);
    EXPECT_EQ(3, view->GetSelectedCount());
}
