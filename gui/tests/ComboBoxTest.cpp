/*
 * Runs ComboBox and ComboBoxFull against real Win32 combo boxes. The fixture puts one drop-down
 * list and one editable combo in a dialog template and opens it; each test then wraps one of these
 * items, or makes its own control, and compares the wrapper's answers with the bound variable or
 * the window's state. Load carries a bound value into the selection and Save carries it back, so
 * tests change one side, call one of the two and check the other.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/DynArray.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/ListBox.h"
#include "gui/controls/TextEdit.h"
#include "gui/tests/ControlFixture.h"

namespace {

const int ListId = 100;    // drop-down list
const int EditableId = 101; // drop-down with an edit field

std::string Narrow(const VokText& text)
{
    // Each UTF-16 unit is cut to its low byte, so the result is faithful only for ASCII text,
    // which is what these tests use.
    std::string out;
    for (const char16_t* s = text.CStr(); *s; ++s)
        out += static_cast<char>(*s);
    return out;
}

class ComboBoxTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // Items must be in the template before Open, because the dialog is created from what has
        // been added so far. The height of 80 covers the dropped list as well as the closed
        // control.
        m_template.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                        5, 5, 100, 80, ListId, u"");
        m_template.Item(DialogTemplate::ComboBoxClass,
                        CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 5, 25, 100, 80,
                        EditableId, u"");
        Open();
    }

    static void Fill(ComboBox& combo, const char16_t* const* texts, int n)
    {
        for (int i = 0; i < n; ++i)
            combo.AddString(texts[i]);
    }
};

const char16_t* const Colours[] = {u"Red", u"Green", u"Blue"};

} // namespace

TEST_F(ComboBoxTest, IntBindingByIndexOrByItemData)
{
    // Index binding: nothing selected stores -1.
    int32_t index = 1;
    ComboBox byIndex(m_dialog, ListId, &index);
    Fill(byIndex, Colours, 3);
    // Load turns the bound 1 into the selection of "Green". Save later answers 1 as well, even
    // though the value it stores is -1.
    EXPECT_EQ(1, byIndex.Load());
    EXPECT_EQ(1, byIndex.GetCurSel());
    byIndex.SetCurSel(-1);
    EXPECT_EQ(1, byIndex.Save());
    EXPECT_EQ(-1, index);

    // Item-data binding: the value is the data; nothing selected keeps it.
    int32_t data = 30;
    ComboBox byData(m_dialog, EditableId, &data);
    // From here the bound value is compared with each entry's data, not its position: 30 selects
    // index 1, and selecting index 2 stores 20. A cleared selection has no data to store, so 20
    // stays.
    byData.SetItemDataBinding(1);
    byData.AddItem(u"ten", 10);
    byData.AddItem(u"thirty", 30);
    byData.AddItem(u"twenty", 20);
    byData.Load();
    EXPECT_EQ(1, byData.GetCurSel());
    byData.SetCurSel(2);
    byData.Save();
    EXPECT_EQ(20, data);
    byData.SetCurSel(-1);
    byData.Save();
    EXPECT_EQ(20, data);
}

TEST_F(ComboBoxTest, TextBindingSelectsIgnoringCaseAndKeepsAnUnknownSelection)
{
    VokText colour(u"green");
    DynArray<VokText> items;
    for (const char16_t* c : Colours)
        items.InsertAt(VokText(c), -1);
    items.InsertAt(VokText(), -1); // empty texts are not added
    // The constructor both fills the list from items and loads the bound text, so "green" has
    // already selected "Green" at index 1 without a call to Load.
    ComboBox combo(m_dialog, ListId, &colour, &items);
    EXPECT_EQ(3, combo.GetCount());
    EXPECT_EQ(1, combo.GetCurSel());

    colour = u"Purple";
    combo.Load();
    // No entry is called "Purple", so Load leaves the earlier selection at index 1 instead of
    // clearing it.
    EXPECT_EQ(1, combo.GetCurSel());
    combo.SetCurSel(2);
    combo.Save();
    EXPECT_EQ("Blue", Narrow(colour));

    EXPECT_EQ(-1, combo.DeleteString(u"purple"));
    // The result is the number of entries left, or -1 when no text matches. Removing "Red" leaves
    // two and moves "Green" to index 0.
    EXPECT_EQ(2, combo.DeleteString(u"RED"));
    EXPECT_EQ("Green", Narrow(combo.GetItemText(0)));
    combo.SetCurSel(-1);
    EXPECT_TRUE(combo.GetItemText(-1).IsEmpty());
}

TEST_F(ComboBoxTest, FullComboStoresWhatIsTypedUpTo199Characters)
{
    VokText text(u"Not listed");
    ComboBoxFull combo(m_dialog, EditableId, &text, nullptr);
    Fill(combo, Colours, 3);
    EXPECT_EQ("Not listed", Narrow(combo.GetEditText()));
    ASSERT_NE(nullptr, combo.EditChild());

    std::u16string longText(250, u'x');
    SetWindowTextW(combo.Handle(), reinterpret_cast<const WCHAR*>(longText.c_str()));
    // Of the 250 characters set here, Save keeps the first 199 and still reports 1, so a cut text
    // does not count as a failure.
    EXPECT_EQ(1, combo.Save());
    EXPECT_EQ(199, text.Length());

    SetWindowTextW(combo.Handle(), reinterpret_cast<const WCHAR*>(u"typed"));
    combo.Save();
    EXPECT_EQ("typed", Narrow(text));
}

TEST_F(ComboBoxTest, EditingAnItemRenamesItsTextWhenAnotherIsChosen)
{
    VokText names[3] = {VokText(u"alpha"), VokText(u"beta"), VokText(u"gamma")};
    ComboBox combo(m_dialog, EditableId);
    // AddText keeps the address of the caller's text as the item data, so names must outlive the
    // combo. Being declared first, it is destroyed last.
    for (VokText& name : names)
        combo.AddText(&name);
    combo.SetCurSel(1);
    EXPECT_EQ(0, combo.SetEditableItems(1));
    // The user types over the text, then picks another entry: the list
    // moves first, the edit field follows after the notification.
    SetWindowTextW(combo.EditChild()->Handle(), reinterpret_cast<const WCHAR*>(u"BETA 2"));
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(combo.Handle(), &info));
    // LB_SETCURSEL goes straight to the inner list: it sends no notification and leaves "BETA 2"
    // in the edit field. CB_SETCURSEL on the combo would put "gamma" there before the rename could
    // read the typed text. The CBN_SELCHANGE is therefore sent by hand afterwards.
    SendMessageW(info.hwndList, LB_SETCURSEL, 2, 0);
    SendMessageW(m_dialog->Handle(), WM_COMMAND, MAKEWPARAM(EditableId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo.Handle()));
    EXPECT_EQ("BETA 2", Narrow(names[1]));
    EXPECT_EQ("BETA 2", Narrow(combo.GetItemText(1)));
    EXPECT_EQ(reinterpret_cast<intptr_t>(&names[1]), combo.GetItemData(1));
    EXPECT_EQ(2, combo.GetCurSel());
}

TEST_F(ComboBoxTest, RecreateKeepsEntriesDataAndSelection)
{
    int32_t value = 0;
    ComboBox combo(m_dialog, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 300, &value);
    ASSERT_NE(nullptr, combo.Handle());
    combo.AddItem(u"one", 11);
    combo.AddItem(u"two", 22);
    combo.SetCurSel(1);
    HWND before = combo.Handle();
    // Windows reads CBS_SORT when a combo box is created, so the style needs a new window. "one"
    // sorts before "two", so index 1 still holds 22 afterwards.
    combo.AddStyle(CBS_SORT);
    combo.Recreate();
    EXPECT_NE(before, combo.Handle());
    EXPECT_EQ(2, combo.GetCount());
    EXPECT_EQ(22, combo.GetItemData(1));
    EXPECT_EQ(1, combo.GetCurSel());
}

TEST_F(ComboBoxTest, WithoutAWindowNothingHappens)
{
    ComboBox combo(m_dialog, nullptr, WS_CHILD, 300);
    EXPECT_EQ(-1, combo.AddString(u"x"));
    EXPECT_EQ(-1, combo.AddText(nullptr));
    EXPECT_EQ(0, combo.GetCount());
    EXPECT_EQ(-1, combo.GetCurSel());
    EXPECT_TRUE(combo.GetItemText(0).IsEmpty());
}

TEST_F(ComboBoxTest, DropWidthFitsTheLongestEntryOnTheMonitor)
{
    ComboBox combo(m_dialog, ListId);
    combo.AddString(u"short");
    RECT rect;
    GetWindowRect(combo.Handle(), &rect);
    int32_t controlWidth = rect.right - rect.left;
    combo.FitDropWidth();
    // A short entry does not make the list narrower than the control itself.
    EXPECT_EQ(controlWidth, SendMessageW(combo.Handle(), CB_GETDROPPEDWIDTH, 0, 0));

    std::u16string wide(400, u'W');
    combo.AddString(wide.c_str());
    combo.FitDropWidth();
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor);
    LRESULT dropped = SendMessageW(combo.Handle(), CB_GETDROPPEDWIDTH, 0, 0);
    EXPECT_GT(dropped, controlWidth);
    // 400 wide letters would run off the screen, so the width is capped where the list, starting
    // at the control's left edge, meets the right edge of the monitor's work area.
    EXPECT_LE(rect.left + dropped, monitor.rcWork.right);
}

TEST_F(ComboBoxTest, ChildWindowsAreWrapped)
{
    ComboBox list(m_dialog, ListId);
    EXPECT_EQ(nullptr, list.EditChild());
    Fill(list, Colours, 3);
    // The list wrapper exists only between AttachList and DetachList, while the edit wrapper of an
    // editable combo is there from construction.
    ASSERT_EQ(1, list.AttachList());
    ASSERT_NE(nullptr, list.ListChild());
    EXPECT_EQ(3, list.ListChild()->GetCount());
    list.SetCurSel(2);
    EXPECT_EQ(2, list.ListChild()->GetCurSel());
    list.DetachList();
    EXPECT_EQ(nullptr, list.ListChild());

    ComboBox editable(m_dialog, EditableId);
    ASSERT_NE(nullptr, editable.EditChild());
    EXPECT_EQ(FindEditChild(editable.Handle()), editable.EditChild()->Handle());
    editable.SetEditReadOnly(true);
    EXPECT_NE(0, GetWindowLongW(editable.EditChild()->Handle(), GWL_STYLE) & ES_READONLY);
}
