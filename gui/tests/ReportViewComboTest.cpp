/*
 * Exercises a combo whose rows drop down in a list inside a separate pane. The tests fill the
 * rows, call Load to turn the bound integer into a selection, then drive the control with window
 * messages or direct calls and check the selected id, the change notices and whether the pane is
 * open. Save copies the selection back to the bound integer. Rows have to be added before Load,
 * since a value that matches no row leaves the selection as it was.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include "gui/dataviews/ReportViewCombo.h"
#include "gui/tests/ControlFixture.h"
#include "gui/views/ListView.h"
#include "gui/window/Pane.h"

namespace {

const int RvcComboId = 100;
const int RvcButtonId = 101;

// Tally of selection notices, which lets a test tell a move that notifies from one that stays
// silent.
struct SelChangeCounter
{
    int count = 0;
    LRESULT On(const WinMessage&)
    {
        ++count;
        return 1;
    }
};

class ReportViewComboTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, and both controls must be in the template before Open
        // creates the dialog from it.
        ControlFixture::SetUp();
        m_template.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_TABSTOP, 5, 5, 100,
                        12, RvcComboId, u"");
        m_template.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_DISABLED, 120, 80, 60, 14,
                        RvcButtonId, u"Off");
        Open();
        // IsWindowVisible also looks at parent windows, so leaving the dialog hidden could spoil
        // the visibility checks.
        ShowWindow(m_dialog->Handle(), SW_SHOW);
    }

    // Three plain rows with ids 10, 20, 30.
    static void FillPlain(ReportViewCombo& combo)
    {
        combo.ResetContent(false);
        combo.AddItem(u"Bravo", -1, 20, -1);
        combo.AddItem(u"Alpha", -1, 10, -1);
        combo.AddItem(u"Charlie", -1, 30, -1);
        // The rows went in out of order; sorting by name gives Alpha (10), Bravo (20), Charlie
        // (30) at indexes 0, 1 and 2, so the ids rise with the index.
        combo.Sort();
    }

    static void Key(ReportViewCombo& combo, UINT key, LPARAM lParam = 0)
    {
        // Sent rather than posted, so the key has been handled when this returns. Alt travels in
        // lParam, as in a real key message.
        SendMessageW(combo.Handle(), WM_KEYDOWN, key, lParam);
    }

    // Clicks the list row showing the text.
    static void ClickListRow(ReportViewCombo& combo, const char16_t* text)
    {
        ListView* list = combo.GetList();
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_NE(nullptr, list);
        for (int32_t i = 0; i < list->GetItemCount(); ++i) {
            if (list->GetItem(i)->text.Find(text) > 0) {
                RECT r = list->GetItemRect(i, LVIR_LABEL);
                // Aims 3 pixels inside the label's left edge, halfway down the row.
                LPARAM at = MAKELPARAM(r.left + 3, (r.top + r.bottom) / 2);
                SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
                SendMessageW(list->Handle(), WM_LBUTTONUP, 0, at);
                // Leaves at once because the click can change the list being walked: opening a
                // group, for one, inserts rows.
                return;
            }
        }
        FAIL() << "row not in the list";
    }
};

} // namespace

TEST_F(ReportViewComboTest, LoadAndSaveTheBoundId)
{
    int32_t value = 30;
    ReportViewCombo combo(m_dialog, RvcComboId, &value, false, false);
    FillPlain(combo);
    // Load returns 1 when a row has the bound value and 0 when none does.
    EXPECT_EQ(1, combo.Load());
    EXPECT_EQ(30, combo.GetSelectedId());
    EXPECT_EQ(u"Charlie", combo.GetText(-1));
    EXPECT_EQ(3, combo.GetCount());
    EXPECT_EQ(0, combo.IndexOfId(10)); // sorted by name
    EXPECT_EQ(20, combo.NextId(10));
    // Both the last row and an unknown id, such as 99 below, give -1, so the result alone cannot
    // tell them apart.
    EXPECT_EQ(-1, combo.NextId(30));
    EXPECT_EQ(-1, combo.PrevId(99));

    // A value in no row keeps the previous choice, and Save writes it back.
    value = 77;
    EXPECT_EQ(0, combo.Load());
    EXPECT_EQ(30, combo.GetSelectedId());
    EXPECT_EQ(1, combo.Save());
    EXPECT_EQ(30, value);

    // With no selection at all the loaded value is saved unchanged.
    combo.ResetContent(false);
    value = 77;
    combo.Load();
    // Overwritten so that the 77 checked below can only come from what the combo remembered at
    // Load.
    value = 0;
    combo.Save();
    EXPECT_EQ(77, value);
}

TEST_F(ReportViewComboTest, ClickInTheListPicksTheRowAndCloses)
{
    int32_t value = 10;
    ReportViewCombo combo(m_dialog, RvcComboId, &value, false, false);
    FillPlain(combo);
    combo.Load();
    SelChangeCounter counter;
    combo.AddSelChangeHandler(Bind(&counter, &SelChangeCounter::On));

    SendMessageW(combo.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_TRUE(combo.IsDroppedDown());
    EXPECT_TRUE(IsWindowVisible(combo.GetPane()->Handle()));
    EXPECT_EQ(3, combo.GetList()->GetItemCount());
    // Short texts still drop at least the combo's width less the button.
    RECT pane, client;
    GetWindowRect(combo.GetPane()->Handle(), &pane);
    GetClientRect(combo.Handle(), &client);
    EXPECT_GE(pane.right - pane.left, client.right - GetSystemMetrics(SM_CXHTHUMB) + 2);
    RECT field;
    GetWindowRect(combo.Handle(), &field);
    EXPECT_EQ(field.bottom, pane.top); // below the field

    ClickListRow(combo, u"Charlie");
    EXPECT_FALSE(combo.IsDroppedDown());
    EXPECT_FALSE(IsWindowVisible(combo.GetPane()->Handle()));
    EXPECT_EQ(30, combo.GetSelectedId());
    // The whole click, button down and up, gives one notice.
    EXPECT_EQ(1, counter.count);
    combo.Save();
    EXPECT_EQ(30, value);

    // A second click toggles the list shut again.
    SendMessageW(combo.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(combo.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(combo.IsDroppedDown());
}

TEST_F(ReportViewComboTest, KeysOpenMoveAndClose)
{
    int32_t value = 10;
    ReportViewCombo combo(m_dialog, RvcComboId, &value, false, false);
    FillPlain(combo);
    combo.Load();
    SelChangeCounter counter;
    combo.AddSelChangeHandler(Bind(&counter, &SelChangeCounter::On));

    // Bit 29 of a key message's lParam is the flag for Alt being held down.
    const LPARAM alt = 1 << 29;
    Key(combo, VK_UP, alt); // Alt+Up on a closed combo does nothing
    EXPECT_FALSE(combo.IsDroppedDown());

    Key(combo, VK_DOWN);
    EXPECT_TRUE(combo.IsDroppedDown());
    // Plain Down opens the list and also moves, here from Alpha (10) to Bravo (20).
    EXPECT_EQ(20, combo.GetSelectedId());
    Key(combo, VK_END);
    EXPECT_EQ(30, combo.GetSelectedId());
    Key(combo, VK_DOWN); // at the end: no move, no notice
    // The two notices are Down to 20 and End to 30.
    EXPECT_EQ(2, counter.count);

    Key(combo, VK_DOWN, alt); // Alt+Down on an open combo does nothing
    EXPECT_TRUE(combo.IsDroppedDown());
    Key(combo, VK_ESCAPE);
    EXPECT_FALSE(combo.IsDroppedDown());
    Key(combo, VK_DOWN, alt);
    EXPECT_TRUE(combo.IsDroppedDown());
    Key(combo, VK_UP, alt);
    EXPECT_FALSE(combo.IsDroppedDown());

    // Typing finds a row by its start.
    SendMessageW(combo.Handle(), WM_CHAR, u'a', 0);
    // Lower case a finds Alpha, so case is ignored, and it works while the list is shut. The move
    // away from 30 is the third notice; opening and closing in between added none.
    EXPECT_EQ(10, combo.GetSelectedId());
    EXPECT_EQ(3, counter.count);
}

TEST_F(ReportViewComboTest, ClearedSelectionIsRestoredOnClose)
{
    int32_t value = 20;
    ReportViewCombo combo(m_dialog, RvcComboId, &value, false, false);
    FillPlain(combo);
    combo.Load();
    SelChangeCounter counter;
    combo.AddSelChangeHandler(Bind(&counter, &SelChangeCounter::On));
    combo.DropDown();
    // The id -1 stands for no selection. Closing in that state brings back the row chosen before,
    // and neither the clearing nor the restoring sends a notice.
    combo.SelectByIdNotify(-1);
    EXPECT_EQ(-1, combo.GetSelectedId());
    combo.CloseUp();
    EXPECT_EQ(20, combo.GetSelectedId());
    EXPECT_EQ(0, counter.count);
}

TEST_F(ReportViewComboTest, GroupsFoldAndDropWithTheChosenGroupOpen)
{
    int32_t value = 3;
    ReportViewCombo combo(m_dialog, RvcComboId, &value, true, false);
    combo.AddColumn(-1);
    combo.AddItem(u"None", -1, 0, -1);
    combo.AddGroup(u"Round", 0, -1);
    combo.AddGroup(u"Square", 1, -1);
    // The second argument is the group's id, or -1 for none. R2 still lands under Round although
    // it is added last.
    combo.AddItem(u"R1", 0, 1, -1);
    combo.AddItem(u"S1", 1, 2, -1);
    int32_t row = combo.AddItem(u"S2", 1, 3, -1);
    combo.SetItemText(row, 1, u"owner");
    combo.AddItem(u"R2", 0, 4, -1);
    // Headers do take up row indexes, though: index 1 below is the Round header, hence its id of
    // -1.
    EXPECT_EQ(5, combo.GetCount()); // group headers are not counted
    EXPECT_EQ(-1, combo.IdAt(1));   // nor chosen
    EXPECT_TRUE(combo.HasGroup(1));
    EXPECT_FALSE(combo.HasGroup(7));
    combo.Load();

    // The loaded value 3 is S2, so its group Square drops open while Round stays shut.
    combo.DropDown();
    ListView* list = combo.GetList();
    // None, Round (shut), Square (open) with S1 and S2.
    ASSERT_EQ(5, list->GetItemCount());
    // List rows count from 0 with headers included: None, Round, Square, S1, S2, which puts S2 at
    // 4.
    EXPECT_EQ(u"owner", list->GetItemText(4, 1));

    ClickListRow(combo, u"Round"); // a header click opens its group
    EXPECT_TRUE(combo.IsDroppedDown());
    // Opening Round adds R1 and R2 to the 5 rows; Square stays open and the selection does not
    // move.
    EXPECT_EQ(7, list->GetItemCount());
    EXPECT_EQ(3, combo.GetSelectedId());

    ClickListRow(combo, u"R2");
    EXPECT_EQ(4, combo.GetSelectedId());
    EXPECT_FALSE(combo.IsDroppedDown());
}

TEST_F(ReportViewComboTest, ClickElsewhereClosesUnlessOnADisabledWindow)
{
    int32_t value = 10;
    ReportViewCombo combo(m_dialog, RvcComboId, &value, false, false);
    FillPlain(combo);
    combo.Load();
    combo.DropDown();
    ASSERT_TRUE(combo.IsDroppedDown());

    // Hands the combo a hand-made hook record instead of real mouse input. The record holds screen
    // coordinates, hence the conversion. The handler must return 0 even when it closes the list,
    // as a non-zero result from a Windows mouse hook would swallow the click.
    auto click = [&combo](HWND window, POINT clientPoint) {
        MOUSEHOOKSTRUCT data = {};
        data.pt = clientPoint;
        ClientToScreen(window, &data.pt);
        data.hwnd = window;
        WinMessage message = {window, reinterpret_cast<LPARAM>(&data), 0, WM_LBUTTONDOWN};
        EXPECT_EQ(0, combo.OnMouseHook(message));
    };
    click(combo.GetList()->Handle(), POINT{5, 5});   // in the list
    click(combo.Handle(), POINT{3, 3});              // on the combo
    click(Item(RvcButtonId), POINT{3, 3});           // a disabled window
    EXPECT_TRUE(combo.IsDroppedDown());
    click(m_dialog->Handle(), POINT{2, 150});        // the dialog itself
    EXPECT_FALSE(combo.IsDroppedDown());
}

TEST_F(ReportViewComboTest, DraggingTheWindowClosesTheDropDown)
{
    int32_t value = 10;
    ReportViewCombo combo(m_dialog, RvcComboId, &value, false, false);
    FillPlain(combo);
    combo.Load();
    combo.DropDown();
    ASSERT_TRUE(combo.IsDroppedDown());
    // The message goes to the dialog, not the combo, so the combo has to follow its parent's
    // moves.
    SendMessageW(m_dialog->Handle(), WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_FALSE(combo.IsDroppedDown());
    combo.DropDown(); // does not stay open while the drag lasts
    EXPECT_FALSE(IsWindowVisible(combo.GetPane()->Handle()));
    // The end of the drag does not reopen the list by itself; it only lets the next DropDown work
    // again.
    SendMessageW(m_dialog->Handle(), WM_EXITSIZEMOVE, 0, 0);
    EXPECT_FALSE(combo.IsDroppedDown());
    combo.DropDown();
    EXPECT_TRUE(combo.IsDroppedDown());
    EXPECT_TRUE(IsWindowVisible(combo.GetPane()->Handle()));
}
