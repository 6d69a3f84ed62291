/*
 * Drives a report list with groups, columns, filters and its own header inside a real dialog, and
 * checks which rows, selection and focus come out. The fixture opens the dialog, MakeList puts a
 * view with two columns on it, and FillGroups adds a fixed set of rows that many tests start from.
 * Results are read back as short strings, so an expected value shows order and grouping at once.
 * Mouse and key input is posted and then drained with Pump, so a check is valid only after that.
 * Handler probes count notifications, and some tests reset them just before the step they measure.
 * Other tests use rows without a view, the system header wrapper, or a list box from a dialog
 * template.
 */
#include "gui/tests/ControlFixture.h"

#include <commctrl.h>
#include <string>

#include "core/DynPtrArray.h"
#include "core/UiText.h"
#include "gui/controls/HeaderControl.h"
#include "gui/controls/PromptedEdit.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/TextHelper.h"
#include "gui/reportlist/ReportListView.h"
#include "gui/reportlist/VokHeaderControl.h"
#include "gui/window/StdSize.h"
#include "testing/VokTestPicture.h"

namespace {

const int ListId = 420;

std::string Narrow(const char16_t* text)
{
    return VokTestNarrow(text);
}

// A derived view that compares by the sorted column's text and counts its hooks.
class ProbeList : public ReportListView
{
public:
    ProbeList(Window* parent, uint32_t style, int32_t header = 1)
        : ReportListView(parent, StdSize::FromRect(RECT{ 4, 4, 304, 204 }), style, ListId, header,
                         0)
    {
    }

    // Natural order compares runs of digits as numbers, so the sizes 3, 2 and 10 sort as 2, 3, 10
    // and not as 10, 2, 3.
    int32_t CompareItems(ReportListViewItem* a, ReportListViewItem* b, int32_t column) override
    {
        return VokText(a->GetText(column)).CompareNatural(VokText(b->GetText(column)), true, false);
    }
    // Counts each question, so a test can tell whether and how often the filters ran. A row is
    // hidden when its whole column-0 text equals hideText; while that is empty, nothing is hidden
    // here.
    int32_t IsItemHidden(ReportListViewItem* item) override
    {
        ++hiddenAsked;
        return hideText.Length() > 0 && hideText.Equals(VokText(item->GetText(0)));
    }
    int32_t OnActivate() override
    {
        ++activations;
        return 0;
    }
    int32_t AddItemMenuCommands(PopupMenu*) override
    {
        ++itemMenus;
        return 0;
    }

    VokText hideText;
    int hiddenAsked = 0;
    int activations = 0;
    int itemMenus = 0;
};

class ReportListViewTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // The template has to be filled before Open builds the dialog from it.
        m_template.Begin(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 220, 150, u"Report lists");
        Open();
        ShowWindow(m_dialog->Handle(), SW_SHOWNOACTIVATE);
    }

    void TearDown() override
    {
        // Clears the key state of the thread, so that no Ctrl or Shift reaches the next test. The
        // list is deleted before the base class tears down the rest; a test that made no list
        // deletes a null pointer, which does nothing.
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        delete m_list;
        m_list = nullptr;
        ControlFixture::TearDown();
    }

    // The widths 90 and 60 put the column edges at x = 90 and x = 150, and the coordinates in the
    // tests below rely on them. Call it once per test, since TearDown deletes only the last list
    // made.
    ProbeList* MakeList(uint32_t style = WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL)
    {
        m_list = new ProbeList(m_dialog, style);
        m_list->InsertColumn(-1, u"Name", 90, -1);
        m_list->InsertColumn(-1, u"Size", 60, 1);
        m_list->AddSelChangeHandler(Bind(&m_selChanged, &HandlerProbe::OnEvent));
        m_list->AddGroupsChangedHandler(Bind(&m_groupsChanged, &HandlerProbe::OnEvent));
        return m_list;
    }

    // Makes a row for the current list but does not add it, so MakeList must have run. The caller
    // passes the row on to AddItem.
    TextReportItem* Item(const char16_t* name, const char16_t* size = u"", uint64_t data = 0)
    {
        TextReportItem* item = new TextReportItem(m_list, name, -1, data);
        item->SetText(1, VokText(size), 0);
        return item;
    }

    // Groups 1 "Ducts" (d1, d2) and 2 "Pipes" (p1), then loose item x.
    void FillGroups()
    {
        // The last argument is the expanded state: 1 starts the group open, 0 closed.
        m_list->AddGroup(new ReportListViewGroup(m_list, 1, u"Ducts", -1, 0, 1), -1);
        m_list->AddGroup(new ReportListViewGroup(m_list, 2, u"Pipes", -1, 0, 1), -1);
        // The items arrive as d1, p1, d2, so d2 has to be put between rows that already exist.
        m_list->AddItem(Item(u"d1", u"3"), 1);
        m_list->AddItem(Item(u"p1", u"1"), 2);
        m_list->AddItem(Item(u"d2", u"2"), 1);
        m_list->AddItem(Item(u"x", u"9"), -1);
    }

    // Column-0 texts of the displayed rows; group rows in brackets.
    std::string Rows() const
    {
        std::string out;
        // GetRowCount also counts the rows of collapsed groups and filtered rows, which is why
        // each row is asked whether it is shown.
        for (int32_t i = 0; i < m_list->GetRowCount(); ++i) {
            ReportListViewItem* row = m_list->GetItem(i);
            if (!row->IsShown())
                continue;
            std::string text = Narrow(row->GetText(0));
            out += (out.empty() ? "" : " ") + (row->IsGroup() ? "[" + text + "]" : text);
        }
        return out;
    }

    // Lists the rows in the order in which the view keeps its selection, which need not be their
    // order on screen: "d2 x d1 p1" is a possible result.
    std::string Selection() const
    {
        std::string out;
        for (int32_t i = 0; i < m_list->GetSelectedCount(); ++i)
            out += (out.empty() ? "" : " ") + Narrow(m_list->GetSelectedItem(i)->GetText(0));
        return out;
    }

    std::string Focus() const
    {
        // GetItem gives null for an index without a row, which reads as "-" here.
        ReportListViewItem* row = m_list->GetItem(m_list->GetFocusRow());
        return row ? Narrow(row->GetText(0)) : "-";
    }

    // Gives the index among all rows, hidden ones and group rows included, by exact text, or -1.
    // Indexes change with each insertion, deletion or sort, so the tests look a row up again each
    // time.
    int32_t RowOf(const char16_t* text) const
    {
        for (int32_t i = 0; i < m_list->GetRowCount(); ++i)
            if (VokText(m_list->GetItem(i)->GetText(0)).EqualsExact(VokText(text)))
                return i;
        return -1;
    }

    // A point in client coordinates at half the row's height. The default x of 20 lies in the
    // first column; pass another x to hit the second column or the space right of both.
    POINT RowPoint(const char16_t* text, int x = 20)
    {
        IntRect rect = m_list->GetRowRect(RowOf(text));
        return POINT{ x, (rect.top + rect.bottom) / 2 };
    }

    // Posted messages do not change the key state, so Ctrl and Shift are set here by hand. 0x80 is
    // the high bit of a key's entry, which means that the key is down.
    static void SetKeys(bool ctrl, bool shift)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    // A click as the user makes it: posted button messages with the key bits.
    void Click(const char16_t* text, bool ctrl = false, bool shift = false)
    {
        POINT p = RowPoint(text);
        WPARAM keys = (ctrl ? MK_CONTROL : 0) | (shift ? MK_SHIFT : 0);
        // Both the key state and the message's key bits carry the modifiers, so the two sources
        // agree. The state must last until Pump returns, because the posted messages are handled
        // only there.
        SetKeys(ctrl, shift);
        PostMessageW(m_list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(p.x, p.y));
        PostMessageW(m_list->Handle(), WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
        Pump();
        SetKeys(false, false);
    }

    void Key(UINT key, bool ctrl = false)
    {
        SetKeys(ctrl, false);
        PostMessageW(m_list->Handle(), WM_KEYDOWN, key, 0);
        Pump();
        SetKeys(false, false);
    }

    void Type(char16_t c)
    {
        // Posts the character alone, without a key-down message, so that no key command runs
        // beside the search.
        PostMessageW(m_list->Handle(), WM_CHAR, c, 0);
        Pump();
    }

    // Presses and releases the header caption of a column.
    void ClickCaption(int32_t column)
    {
        HWND header = m_list->GetHeader()->Handle();
        // Takes the caption part of the column, so the click misses the filter cell when that row
        // is shown.
        IntRect rect = m_list->GetHeader()->GetColumnRect(column, VokHeaderControl::PartCaption);
        LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(header, WM_LBUTTONUP, 0, at);
        Pump();
    }

    ProbeList* m_list = nullptr;
    HandlerProbe m_selChanged;
    HandlerProbe m_groupsChanged;
};

} // namespace

// ---------------------------------------------------------------------------
// Rows

TEST(ReportListRowTest, ColumnTextsGrowOnDemandAndReadEmptyBeyondTheEnd)
{
    // The row belongs to no view, so its texts can be tested without a window.
    TextReportItem item(nullptr, u"zero", -1, 7);
    EXPECT_EQ("", Narrow(item.GetText(5)));
    EXPECT_EQ(1, item.SetText(3, VokText(u"x"), 0));
    // Columns 1 to 3 are counted; the column-0 text given to the constructor is not.
    EXPECT_EQ(3, item.ColumnTextCount());
    EXPECT_EQ("", Narrow(item.GetText(1)));
    EXPECT_EQ("", Narrow(item.GetText(2)));
    EXPECT_EQ("x", Narrow(item.GetText(3)));
    // Negative columns: refused by a text row, ignored by a plain row.
    EXPECT_EQ(0, item.SetText(-1, VokText(u"y"), 0));
    ReportListViewItem plain(nullptr, u"p", -1, 0);
    // A plain row answers 1 but keeps nothing, so a result of 1 does not prove that the text was
    // stored.
    EXPECT_EQ(1, plain.SetText(-1, VokText(u"y"), 0));
    EXPECT_EQ(1, plain.SetText(2, VokText(u"y"), 0));
    EXPECT_EQ("p", Narrow(plain.GetText(0)));
    EXPECT_EQ("", Narrow(plain.GetText(2)));
    // Clearing keeps the column-0 text.
    item.ClearTexts();
    EXPECT_EQ("zero", Narrow(item.GetText(0)));
    EXPECT_EQ("", Narrow(item.GetText(3)));
    ReportListViewGroup group(nullptr, 4, u"caption", -1, 0, 1);
    EXPECT_EQ(1, group.IsGroup());
    EXPECT_EQ(4, group.group);
    EXPECT_EQ("", Narrow(group.GetText(1)));
    EXPECT_EQ("caption", Narrow(group.GetText(0)));
}

TEST(ReportListRowTest, ARowIsDisplayedOnlyWhenShownAndNotFiltered)
{
    struct Case { int shown; int filtered; int displayed; };
    // All four combinations of the two flags; only shown without filtered displays the row.
    const Case cases[] = { { 1, 0, 1 }, { 1, 1, 0 }, { 0, 0, 0 }, { 0, 1, 0 } };
    for (const Case& c : cases) {
        ReportListViewItem row(nullptr, u"r", -1, 0);
        row.shown = c.shown;
        row.filtered = c.filtered;
        EXPECT_EQ(c.displayed, row.IsShown()) << c.shown << c.filtered;
    }
}

// ---------------------------------------------------------------------------
// Rows, groups and the view

TEST_F(ReportListViewTest, ItemsGoToTheEndOfTheirGroupAndUnknownGroupsToTheEnd)
{
    MakeList();
    EXPECT_EQ(std::string("ReportListView"), Narrow(m_list->ClassName().CStr()));
    EXPECT_EQ(WindowKindReportListView, m_list->Kind());
    FillGroups();
    EXPECT_EQ("[Ducts] d1 d2 [Pipes] p1 x", Rows());
    // Group 77 does not exist, so the row goes behind all others, as if it had no group.
    int32_t row = m_list->AddItem(Item(u"y"), 77);
    EXPECT_EQ(m_list->GetRowCount() - 1, row);
    EXPECT_EQ(-1, m_list->AddItem(nullptr, 1));
    EXPECT_EQ(-1, m_list->AddGroup(nullptr, -1));
    // Captions are compared without regard to case, and the result is the group's id, not its row.
    EXPECT_EQ(2, m_list->FindGroupByCaption(VokText(u"PIPES")));
    EXPECT_EQ(nullptr, m_list->GetItem(99));
    EXPECT_EQ("", Narrow(m_list->GetItemText(99, 0).CStr()));
    EXPECT_EQ(0, m_list->SetItemInt(99, 1, 5));
    // The number is stored as text, sign included, and reads back as "-12".
    EXPECT_EQ(1, m_list->SetItemInt(RowOf(u"x"), 1, -12));
    EXPECT_EQ("-12", Narrow(m_list->GetItemText(RowOf(u"x"), 1).CStr()));
}

TEST_F(ReportListViewTest, CollapsedGroupsHideNewItemsAndGroupsTrackTheirItems)
{
    MakeList();
    m_list->SetGroupsCollapsible(1);
    // The last argument 0 makes the group start collapsed, so c1 is added without being displayed.
    ReportListViewGroup* closed = new ReportListViewGroup(m_list, 5, u"Closed", -1, 0, 0);
    m_list->AddGroup(closed, -1);
    EXPECT_EQ(0, closed->hasItems);
    m_list->AddItem(Item(u"c1"), 5);
    EXPECT_EQ("[Closed]", Rows());
    EXPECT_EQ(1, closed->hasItems);
    // Deleting the group's last item leaves the group without its glyph.
    EXPECT_EQ(1, m_list->DeleteItem(RowOf(u"c1")));
    EXPECT_EQ(0, closed->hasItems);
    EXPECT_EQ("[Closed]", Rows());
    EXPECT_EQ(0, m_list->DeleteItem(42));
}

TEST_F(ReportListViewTest, DeletingAGroupRowTakesItsItemsOnlyWhenGroupsCollapse)
{
    MakeList();
    FillGroups();
    // Without collapsing only the caption row goes; d1 and d2 stay where they were.
    m_list->DeleteItem(RowOf(u"Ducts"));
    EXPECT_EQ("d1 d2 [Pipes] p1 x", Rows());
    m_list->DeleteAllItems(0, 0);
    EXPECT_EQ(0, m_list->GetRowCount());
    m_list->SetGroupsCollapsible(1);
    FillGroups();
    // The earlier steps may have notified already, so counting starts afresh here.
    m_selChanged.calls = 0;
    m_list->DeleteItem(RowOf(u"Ducts"));
    EXPECT_EQ("[Pipes] p1 x", Rows());
    // Three rows are left, but GetItemCount leaves out the group row and gives 2.
    EXPECT_EQ(2, m_list->GetItemCount());
    // Three rows went away in one call, with a single notification.
    EXPECT_EQ(1, m_selChanged.calls);
}

TEST_F(ReportListViewTest, SelectionAndFocusFollowRowsThatMove)
{
    MakeList();
    FillGroups();
    m_list->Select(RowOf(u"d1"), 0);
    // Adds p1 to the selection without moving the focus, which stays on d1.
    m_list->SelectRange(RowOf(u"p1"), -1, 0);
    EXPECT_EQ("d1 p1", Selection());
    // Inserting at the top renumbers every index.
    m_list->InsertRow(new TextReportItem(m_list, u"top", -1, 0), 0);
    EXPECT_EQ("d1 p1", Selection());
    EXPECT_EQ("d1", Focus());
    // Down across rows and back up.
    m_list->MoveItemToGroup(m_list->GetItem(RowOf(u"d1")), 2);
    EXPECT_EQ("top [Ducts] d2 [Pipes] p1 d1 x", Rows());
    EXPECT_EQ("d1 p1", Selection());
    EXPECT_EQ("d1", Focus());
    // Moving back does not restore the old place: d1 now stands behind d2.
    m_list->MoveItemToGroup(m_list->GetItem(RowOf(u"d1")), 1);
    EXPECT_EQ("top [Ducts] d2 d1 [Pipes] p1 x", Rows());
    EXPECT_EQ("d1 p1", Selection());
    EXPECT_EQ("d1", Focus());
    // A move to the group the row is already in changes nothing and gives 0, and so does an
    // attempt to move a group row.
    EXPECT_EQ(0, m_list->MoveItemToGroup(m_list->GetItem(RowOf(u"d1")), 1));
    EXPECT_EQ(0, m_list->MoveItemToGroup(m_list->GetItem(RowOf(u"Pipes")), 1));
}

TEST_F(ReportListViewTest, GroupsExpandCollapseAndNotifyOnce)
{
    MakeList();
    FillGroups();
    // Not collapsible: nothing at all, not even a notification.
    m_list->CollapseGroup(1, 1);
    EXPECT_EQ(0, m_groupsChanged.calls);
    m_list->SetGroupsCollapsible(1);
    // Two groups close with one notification; the loose row x belongs to no group and stays
    // displayed.
    m_list->CollapseAllGroups();
    EXPECT_EQ("[Ducts] [Pipes] x", Rows());
    EXPECT_EQ(1, m_groupsChanged.calls);
    // An unknown group changes no row, yet the notification is sent all the same.
    m_list->ExpandGroup(99, 1);
    EXPECT_EQ(2, m_groupsChanged.calls);
    EXPECT_EQ("[Ducts] [Pipes] x", Rows());
    // Switching collapsing off expands everything with one notification.
    m_list->SetGroupsCollapsible(0);
    EXPECT_EQ(3, m_groupsChanged.calls);
    EXPECT_EQ("[Ducts] d1 d2 [Pipes] p1 x", Rows());
}

TEST_F(ReportListViewTest, ExpandedGroupsSurviveARefill)
{
    MakeList();
    m_list->SetGroupsCollapsible(1);
    FillGroups();
    // Only Ducts is closed, so Pipes is the one caption that gets kept.
    m_list->CollapseGroup(1, 0);
    DynPtrArray<VokText> kept(true);
    EXPECT_EQ(1, m_list->GetExpandedGroups(kept));
    m_list->DeleteAllItems(0, 0);
    FillGroups();
    // Everything is closed first, so any group that is open afterwards was opened by its kept
    // caption. Captions are used because the refill replaces the group rows.
    m_list->CollapseAllGroups();
    for (int32_t i = 0; i < kept.Count(); ++i)
        EXPECT_EQ(1, m_list->ExpandGroupByCaption(*kept.At(i)));
    EXPECT_EQ("[Ducts] [Pipes] p1 x", Rows());
    EXPECT_EQ(0, m_list->ExpandGroupByCaption(VokText(u"none")));
}

// ---------------------------------------------------------------------------
// Geometry and drawing

TEST_F(ReportListViewTest, HitTestStopsAtTheLastColumnExceptInTrackMode)
{
    MakeList();
    FillGroups();
    // 100 lies in the second column, which spans 90 to 150; 200 lies on the same row, right of
    // both columns.
    POINT inside = RowPoint(u"d1", 100);
    POINT beyond = RowPoint(u"d1", 200);
    EXPECT_EQ(RowOf(u"d1"), m_list->HitTest(inside));
    EXPECT_EQ(-1, m_list->HitTest(beyond));
    // In track mode the row reaches across the whole width, so the same point now hits it.
    m_list->SetTrackMode(1, -1);
    EXPECT_EQ(RowOf(u"d1"), m_list->HitTest(beyond));
    m_list->SetTrackMode(0, -1);
    // Six rows are displayed, and this point lies below the last of them.
    POINT below = { 20, 190 };
    EXPECT_EQ(-1, m_list->HitTest(below));
}

TEST_F(ReportListViewTest, CollapsingBelowAPageRemovesTheVerticalBarAndEnsureVisibleExpands)
{
    MakeList();
    m_list->SetGroupsCollapsible(1);
    m_list->AddGroup(new ReportListViewGroup(m_list, 1, u"Many", -1, 0, 1), -1);
    for (int i = 0; i < 40; ++i) {
        VokText name;
        name.Format(u"item %d", i);
        m_list->AddItem(Item(name.CStr()), 1);
    }
    Pump();
    ScrollBar* vertical = m_list->GetVerticalScrollBar();
    // 40 items and their group row make 41 displayed rows.
    EXPECT_EQ(41, vertical->GetRange().maximum);
    // One row is left, which fits, so the range falls to 0.
    m_list->CollapseGroup(1, 0);
    EXPECT_EQ(0, vertical->GetRange().maximum);
    // Making a hidden item visible expands its group and scrolls to it.
    m_groupsChanged.calls = 0;
    EXPECT_EQ(1, m_list->EnsureVisible(RowOf(u"item 39")));
    EXPECT_EQ(1, m_groupsChanged.calls);
    EXPECT_GT(m_list->GetScrollPositions().y, 0);
    IntRect rect = m_list->GetRowRect(RowOf(u"item 39"));
    // One row height is allowed on top, since the last row may stick out at the bottom.
    EXPECT_LE(rect.bottom, m_list->GetRowsArea().bottom + m_list->GetRowHeight());
    // A filtered row cannot be shown.
    m_list->hideText = u"item 2";
    m_list->ApplyFilters();
    EXPECT_EQ(0, m_list->EnsureVisible(RowOf(u"item 2")));
}

TEST_F(ReportListViewTest, PaintsRowsSelectionAndAnEmptyAreaInTheWindowColour)
{
    MakeList();
    // The list is still empty here, so the pixel shows background and no row.
    UpdateWindow(m_list->Handle());
    Pump();
    HDC dc = GetDC(m_list->Handle());
    COLORREF empty = GetPixel(dc, 150, 150);
    ReleaseDC(m_list->Handle(), dc);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), empty);
    m_list->SetGroupsCollapsible(1);
    FillGroups();
    // This colour is not checked by the test; it only shows in the picture.
    m_list->GetItem(RowOf(u"x"))->colour = RGB(200, 0, 0);
    m_list->CollapseGroup(2, 0);
    SetFocus(m_list->Handle());
    Click(u"d2");
    UpdateWindow(m_list->Handle());
    Pump();
    dc = GetDC(m_list->Handle());
    // At x = 80 the point is still in the first column but right of the short text, so the pixel
    // is row background and not a letter.
    POINT p = RowPoint(u"d2", 80);
    COLORREF selected = GetPixel(dc, p.x, p.y);
    ReleaseDC(m_list->Handle(), dc);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), selected);
    // On failure the row height is printed too, to help compare the two sizes.
    EXPECT_GT(m_list->GetHeaderHeight(), m_list->GetRowHeight()) << m_list->GetRowHeight();
    VokTestWritePicture(m_dialog->Handle(), "report-list.png");
}

// ---------------------------------------------------------------------------
// Selection and input

TEST_F(ReportListViewTest, ClicksWithShiftAndCtrlBuildTheSelection)
{
    MakeList();
    FillGroups();
    Click(u"d1");
    // Shift extends from d1 down to x. The group row Pipes lies between them and is not selected.
    Click(u"x", false, true);
    EXPECT_EQ("d1 d2 p1 x", Selection());
    Click(u"d2");
    EXPECT_EQ("d2", Selection());
    // Ctrl adds x and leaves d2 selected.
    Click(u"x", true, false);
    EXPECT_EQ("d2 x", Selection());
    // Shift+Ctrl adds the range from the focus row x up to d1.
    Click(u"d1", true, true);
    // The range covers x, p1, d2 and d1. d2 and x were selected before and keep their places; d1
    // and p1 follow them.
    EXPECT_EQ("d2 x d1 p1", Selection());
    EXPECT_EQ("d1", Focus());
    // Ctrl on a row that is already selected takes it out again.
    Click(u"d2", true, false);
    EXPECT_EQ("x d1 p1", Selection());
}

TEST_F(ReportListViewTest, WithoutMultipleSelectionModifiedClicksSelectOneRow)
{
    // The style lacks LBS_MULTIPLESEL, so the view allows one selected row at a time.
    MakeList(WS_CHILD | WS_VISIBLE);
    FillGroups();
    Click(u"d1");
    Click(u"x", false, true);
    EXPECT_EQ("x", Selection());
    Click(u"p1", true, false);
    EXPECT_EQ("p1", Selection());
    // The programmatic way obeys the same limit: d2 replaces p1 instead of joining it.
    m_list->ToggleRange(RowOf(u"d2"), -1, 1);
    EXPECT_EQ("d2", Selection());
}

TEST_F(ReportListViewTest, ReclickingTheOnlySelectedRowNotifiesOnlyWhenAsked)
{
    MakeList();
    FillGroups();
    Click(u"d1");
    EXPECT_EQ(1, m_selChanged.calls);
    // The selection does not change, so no second notification is sent until SetReselectNotify(1)
    // asks for it.
    Click(u"d1");
    EXPECT_EQ(1, m_selChanged.calls);
    m_list->SetReselectNotify(1);
    Click(u"d1");
    EXPECT_EQ(2, m_selChanged.calls);
    // A locked selection refuses calls from code as well: Select gives 0 and d1 stays selected.
    m_list->SetSelectionLocked(1);
    EXPECT_EQ(0, m_list->Select(RowOf(u"x"), 1));
    EXPECT_EQ("d1", Selection());
}

TEST_F(ReportListViewTest, CtrlASelectsCollapsedButNotFilteredRowsNorGroups)
{
    MakeList();
    m_list->SetGroupsCollapsible(1);
    FillGroups();
    // d1 and d2 are hidden by their collapsed group, p1 by the filter. Only the filtered row and
    // the group rows are left out.
    m_list->CollapseGroup(1, 0);
    m_list->hideText = u"p1";
    m_list->ApplyFilters();
    Key('A', true);
    EXPECT_EQ("d1 d2 x", Selection());
}

TEST_F(ReportListViewTest, KeysMoveTheSelectionAndEnterActivates)
{
    MakeList();
    FillGroups();
    Click(u"d1");
    Key(VK_DOWN);
    EXPECT_EQ("d2", Selection());
    Key(VK_END);
    EXPECT_EQ("x", Selection());
    // With Ctrl the arrow moves the focus alone: x stays selected while the focus goes up to p1.
    Key(VK_UP, true);
    EXPECT_EQ("x", Selection());
    EXPECT_EQ("p1", Focus());
    // Space then adds the focus row to the selection.
    Key(VK_SPACE);
    EXPECT_EQ("x p1", Selection());
    Key(VK_RETURN);
    EXPECT_EQ(1, m_list->activations);
    // The first row is a group, which can have the focus but cannot be selected, so the selection
    // ends up empty.
    Key(VK_HOME);
    EXPECT_EQ("Ducts", Focus());
    EXPECT_EQ("", Selection());
}

TEST_F(ReportListViewTest, TypingFindsRowsAndARepeatedLetterMovesOn)
{
    MakeList();
    const char16_t* names[] = { u"alpha", u"bravo", u"beta", u"charlie" };
    for (const char16_t* name : names)
        m_list->AddItem(Item(name), -1);
    // The first b finds bravo. A second one moves on to beta instead of searching for "bb", and
    // the third wraps round to bravo.
    Type(u'b');
    EXPECT_EQ("bravo", Selection());
    Type(u'b');
    EXPECT_EQ("beta", Selection());
    Type(u'b');
    EXPECT_EQ("bravo", Selection());
    // Drops the repeated letters, so that "BE" starts a new search.
    m_list->ResetTypeAhead();
    Type(u'B');
    Type(u'E');
    EXPECT_EQ("beta", Selection());
    // The typed text keeps its case, although the search found the lower-case beta.
    EXPECT_EQ("BE", Narrow(m_list->TypedText().CStr()));
}

TEST_F(ReportListViewTest, TheKeyboardMenuNeedsASelectedFocusRow)
{
    MakeList();
    FillGroups();
    m_list->Select(RowOf(u"d1"), 0);
    // Leaves nothing selected, so the keyboard request below must not build an item menu.
    m_list->Deselect(RowOf(u"d1"), 0);
    // The position (-1, -1) is how Windows marks a context menu asked for from the keyboard.
    PostMessageW(m_list->Handle(), WM_CONTEXTMENU, WPARAM(m_list->Handle()), MAKELPARAM(-1, -1));
    Pump();
    EXPECT_EQ(0, m_list->itemMenus);
    m_list->Select(RowOf(u"d1"), 0);
    PostMessageW(m_list->Handle(), WM_CONTEXTMENU, WPARAM(m_list->Handle()), MAKELPARAM(-1, -1));
    Pump();
    EXPECT_EQ(1, m_list->itemMenus);
}

TEST_F(ReportListViewTest, DropDownUseReportsAChosenRowAndKeepsTheFocusAway)
{
    MakeList();
    FillGroups();
    HandlerProbe chosen;
    m_list->AddChosenHandler(Bind(&chosen, &HandlerProbe::OnEvent));
    // Mode 0 keeps the view from taking the keyboard focus on a click. The dialog gets the focus
    // first, so the check below can tell.
    m_list->SetFocusMode(0);
    SetFocus(m_dialog->Handle());
    Click(u"p1");
    EXPECT_EQ(1, chosen.calls);
    EXPECT_NE(m_list->Handle(), GetFocus());
    EXPECT_EQ("p1", Selection());
    // A group row is not a choice, so the count stays at 1.
    Click(u"Ducts");
    EXPECT_EQ(1, chosen.calls);
}

TEST_F(ReportListViewTest, RubberBandSelectsTheRowsItCrosses)
{
    MakeList();
    FillGroups();
    // Only the y of this point is used, as its x is replaced below.
    POINT from = RowPoint(u"d2", 140);
    POINT to = RowPoint(u"p1", 60);
    // The start is on a row's empty right side, which is no row.
    from.x = 200;
    // A press at x = 200 hits no row, so it starts a rubber band; a press on a row would select
    // that row.
    PostMessageW(m_list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    PostMessageW(m_list->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    PostMessageW(m_list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    Pump();
    // The band also crosses the group row Pipes, which is not selected.
    EXPECT_EQ("d2 p1", Selection());
}

// ---------------------------------------------------------------------------
// Sorting, filters and column widths

TEST_F(ReportListViewTest, CaptionClicksSortUpDownUpWithinGroupsKeepingTheSelection)
{
    MakeList();
    FillGroups();
    // The size 10 tells natural order from plain text order, where it would come before 2.
    m_list->AddItem(Item(u"d3", u"10"), 1);
    Click(u"d2");
    Click(u"x", true, false);
    ClickCaption(1);
    EXPECT_EQ("[Ducts] d2 d1 d3 [Pipes] p1 x", Rows());
    // The last sort is the column index plus one, negative when descending: column 1 gives 2, then
    // -2. Zero is left to mean that no caption was clicked.
    EXPECT_EQ(2, m_list->GetLastSort());
    EXPECT_EQ(1, m_list->GetHeader()->GetSortMark(1));
    // The loose row x sorts with the rows of the block it stands in.
    ClickCaption(1);
    EXPECT_EQ("[Ducts] d3 d1 d2 [Pipes] x p1", Rows());
    EXPECT_EQ(-2, m_list->GetLastSort());
    EXPECT_EQ(-1, m_list->GetHeader()->GetSortMark(1));
    ClickCaption(1);
    EXPECT_EQ("[Ducts] d2 d1 d3 [Pipes] p1 x", Rows());
    // Selection and focus belong to the rows and follow them through all three sorts.
    EXPECT_EQ("d2 x", Selection());
    EXPECT_EQ("x", Focus());
    // Only the sorted column carries a mark.
    EXPECT_EQ(0, m_list->GetHeader()->GetSortMark(0));
}

TEST_F(ReportListViewTest, ResortWithoutACaptionClickSortsByTheFirstColumn)
{
    MakeList();
    // Plain text order would put "Item 10" first, and mixed case would split the names. The
    // expected order is 2, 9, 10.
    const char16_t* names[] = { u"Item 10", u"item 9", u"ITEM 2" };
    for (const char16_t* name : names)
        m_list->AddItem(Item(name), -1);
    EXPECT_EQ(1, m_list->Resort());
    EXPECT_EQ("ITEM 2 item 9 Item 10", Rows());
    // Resort does not count as a caption click, so the last sort is still 0.
    EXPECT_EQ(0, m_list->GetLastSort());
    // There are only columns 0 and 1, so sorting by column 5 is refused with 0.
    EXPECT_EQ(0, m_list->SortByColumn(5, 0, 1));
}

TEST_F(ReportListViewTest, ColumnFiltersHideRowsAndTheirEmptyGroups)
{
    MakeList();
    FillGroups();
    // This group has no items, and none of the expected strings below contains it.
    m_list->AddGroup(new ReportListViewGroup(m_list, 3, u"Empty", -1, 0, 1), -1);
    // Selects a row that the filter is about to hide.
    Click(u"p1");
    m_selChanged.calls = 0;
    VokHeaderControl* header = m_list->GetHeader();
    // A filter matches part of the text without regard to case: "D" keeps d1 and d2. Pipes
    // disappears because its only item does.
    header->SetColumnFilter(0, VokText(u"D"));
    m_list->ApplyFilters();
    EXPECT_EQ("[Ducts] d1 d2", Rows());
    // A filtered row loses its selection, and that is notified once.
    EXPECT_EQ("", Selection());
    EXPECT_EQ(1, m_selChanged.calls);
    // Alternatives and exact values.
    struct Case { const char16_t* filter; const char* rows; };
    // A plus sign separates alternatives, and quotes ask for the whole text: "D1" in quotes finds
    // d1, while "d" in quotes finds nothing, since no row is just d.
    const Case cases[] = {
        { u"p + x", "[Pipes] p1 x" },
        { u"\"D1\"", "[Ducts] d1" },
        { u"\"d\"", "" },
        { u"", "[Ducts] d1 d2 [Pipes] p1 x" },
    };
    for (const Case& c : cases) {
        header->SetColumnFilter(0, VokText(c.filter));
        m_list->ApplyFilters();
        EXPECT_EQ(c.rows, Rows()) << Narrow(c.filter);
    }
}

TEST_F(ReportListViewTest, FilterValuesListEachTextOnceInDisplayOrder)
{
    MakeList();
    m_list->AddItem(Item(u"abc", u"1"), -1);
    m_list->AddItem(Item(u"ABC", u""), -1);
    m_list->AddItem(Item(u"def", u"1"), -1);
    // abc and ABC count as one text, and the first spelling is the one listed. With def that makes
    // two values.
    m_list->GetHeader()->RequestFilterValues(0);
    const DynArray<VokText>& values = m_list->GetHeader()->FilterValues();
    ASSERT_EQ(2, values.Count());
    EXPECT_EQ("abc", Narrow(const_cast<DynArray<VokText>&>(values).At(0).CStr()));
    m_list->GetHeader()->RequestFilterValues(1);
    EXPECT_EQ(1, m_list->GetHeader()->FilterValues().Count());
}

TEST_F(ReportListViewTest, FittingColumnsLeavesHiddenColumnsHidden)
{
    MakeList();
    // A width of 0 hides the column.
    m_list->InsertColumn(-1, u"Hidden", 0, -1);
    TextReportItem* item = Item(u"a rather long name for the first column", u"1");
    // The hidden column gets a text too, so fitting by content alone would open it.
    item->SetText(2, VokText(u"something"), 0);
    m_list->AddItem(item, -1);
    // Fits from column 0 to the last one and returns the sum of the fitted widths, to which the
    // hidden column adds nothing.
    int32_t sum = m_list->AutoSizeColumns(0, -1);
    EXPECT_GT(m_list->GetColumnWidth(0), 90);
    EXPECT_EQ(0, m_list->GetColumnWidth(2));
    EXPECT_EQ(m_list->GetColumnWidth(0) + m_list->GetColumnWidth(1), sum);
    EXPECT_EQ(m_list->GetHeader()->GetTotalWidth(), m_list->GetContentWidth());
    // The columns are 0 to 2, so there is no column 3 to fit.
    EXPECT_EQ(0, m_list->AutoSizeColumns(3, 3));
}

// ---------------------------------------------------------------------------
// Header

TEST_F(ReportListViewTest, HeaderDividersDragAndNarrowColumnsCanBeWidenedAgain)
{
    MakeList();
    m_list->InsertColumn(-1, u"Gone", 0, -1);
    VokHeaderControl* header = m_list->GetHeader();
    HWND window = header->Handle();
    int y = header->GetRowHeight() / 2;
    // Column 1 ends at 150; the zero-width column 2 takes its divider.
    EXPECT_EQ(2, header->HitTest(POINT{ 151, y }, VokHeaderControl::PartDivider));
    // A divider can be caught a little beside its line: 89 is one pixel left of the edge at 90.
    EXPECT_EQ(0, header->HitTest(POINT{ 89, y }, VokHeaderControl::PartDivider));
    EXPECT_EQ(1, header->HitTest(POINT{ 100, y }, VokHeaderControl::PartCaption));
    // Dragging the first divider to 120 widens column 0 and the rows follow.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, y));
    PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, y));
    // Left of the column's own left edge changes nothing.
    PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(-5, y));
    Pump();
    // The last position, -5, would give a negative width and was ignored, so the width from the
    // move before it stands.
    EXPECT_EQ(120, header->GetColumnWidth(0));
    // The widths 120, 60 and 0 add up to 180.
    EXPECT_EQ(180, m_list->GetContentWidth());
    EXPECT_EQ(-1, header->DraggedDivider());
}

TEST_F(ReportListViewTest, ACaptionPressReleasedOutsideStillSorts)
{
    MakeList();
    m_list->AddItem(Item(u"b"), -1);
    m_list->AddItem(Item(u"a"), -1);
    VokHeaderControl* header = m_list->GetHeader();
    HWND window = header->Handle();
    int y = header->GetRowHeight() / 2;
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, y));
    // The release at y = 400 is far below the header, yet the press on the caption still counts as
    // a click.
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(30, 400));
    Pump();
    EXPECT_EQ("a b", Rows());
    // Inserting before the pressed column keeps the press on it.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, y));
    // The press has to be handled before the insertion, or no column would be pressed yet.
    Pump();
    EXPECT_EQ(1, header->PressedColumn());
    header->InsertColumn(u"first", 10, -1, -1, 0, 0);
    // The pressed index moves from 1 to 2, so the release acts on the column the user pressed and
    // not on the new one.
    EXPECT_EQ(2, header->PressedColumn());
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(100, y));
    Pump();
    EXPECT_EQ(-1, header->PressedColumn());
}

TEST_F(ReportListViewTest, TypingInAFilterCellFiltersOnceAfterTheLastKey)
{
    MakeList();
    FillGroups();
    VokHeaderControl* header = m_list->GetHeader();
    // The height before the filter row is shown; the last check compares with it after the row is
    // closed.
    int32_t captionsOnly = m_list->GetHeaderHeight();
    header->ShowFilterRow(1);
    EXPECT_EQ(captionsOnly + header->GetFilterRowHeight(), m_list->GetHeaderHeight());
    // A column without a filter shows a text from the resources in angle brackets. A list of
    // quoted values shows another such text, and a plain filter is shown as typed.
    EXPECT_EQ("<" + Narrow(UiText(8889)) + ">", Narrow(header->FilterDisplayText(0).CStr()));
    header->SetColumnFilter(1, VokText(u"\"1\"+\"2\""));
    EXPECT_EQ("<" + Narrow(UiText(6346)) + ">", Narrow(header->FilterDisplayText(1).CStr()));
    header->SetColumnFilter(1, VokText(u"12"));
    EXPECT_EQ("12", Narrow(header->FilterDisplayText(1).CStr()));
    // Clears column 1 again, so that only the typing in column 0 filters from here on.
    header->SetColumnFilter(1, VokText());
    // A click in the first filter cell opens its editor with the column's values.
    IntRect cell = header->GetColumnRect(0, VokHeaderControl::PartFilter);
    LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    PostMessageW(header->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(header->Handle(), WM_LBUTTONUP, 0, at);
    Pump();
    ASSERT_NE(nullptr, header->FilterEditor());
    EXPECT_EQ(0, header->EditedColumn());
    // The four item names d1, p1, d2 and x; group captions are not offered.
    EXPECT_EQ(4, header->FilterValues().Count());
    // From here the counter shows how often the filters run.
    m_list->hiddenAsked = 0;
    HWND edit = header->FilterEditor()->Handle();
    PostMessageW(edit, WM_CHAR, u'd', 0);
    PostMessageW(edit, WM_CHAR, u'2', 0);
    Pump();
    // Both keys have been handled, but the filter still waits, so no row was asked.
    EXPECT_EQ(0, m_list->hiddenAsked);
    DWORD start = GetTickCount();
    // Keeps the message loop running while time passes, because the delayed filtering arrives as a
    // message. 600 ms must be longer than the delay. The unsigned subtraction stays right when the
    // tick count wraps.
    while (GetTickCount() - start < 600) {
        Pump();
        Sleep(20);
    }
    // Each item was asked exactly once, so two keys led to one filter run and not two.
    EXPECT_EQ(m_list->GetItemCount(), m_list->hiddenAsked);
    EXPECT_EQ("[Ducts] d2", Rows());
    EXPECT_EQ("d2", Narrow(header->GetColumnFilter(0).CStr()));
    UpdateWindow(m_dialog->Handle());
    Pump();
    VokTestWritePicture(m_dialog->Handle(), "report-list-filtered.png");
    // Closing the row closes the editor; the filter stays in force.
    header->ShowFilterRow(0);
    EXPECT_EQ(nullptr, header->FilterEditor());
    EXPECT_EQ(captionsOnly, m_list->GetHeaderHeight());
}

TEST_F(ReportListViewTest, TheSystemHeaderWrapperReadsAndWritesItsItems)
{
    HeaderControl header(m_dialog, 77);
    ASSERT_NE(nullptr, header.Handle());
    SetWindowPos(header.Handle(), nullptr, 0, 0, 300, 20, SWP_NOZORDER);
    EXPECT_EQ(0, header.InsertItem(u"left", 50, -1, -1));
    EXPECT_EQ(1, header.InsertItem(u"right", 60, 1, -1));
    // Inserted at 0, this item pushes the other two along, which gives the order centre, left,
    // right in the table below.
    EXPECT_EQ(0, header.InsertItem(u"centre", 40, 0, 0));
    EXPECT_EQ(3, header.GetItemCount());
    struct Case { int index; int align; int width; const char* text; };
    // The alignment is -1 for left, 0 for centre and 1 for right, and each must survive the
    // insertions.
    const Case cases[] = { { 0, 0, 40, "centre" }, { 1, -1, 50, "left" }, { 2, 1, 60, "right" } };
    for (const Case& c : cases) {
        EXPECT_EQ(c.align, header.GetItemAlign(c.index)) << c.text;
        EXPECT_EQ(c.width, header.GetItemWidth(c.index)) << c.text;
        EXPECT_EQ(c.text, Narrow(header.GetItemText(c.index).CStr()));
    }
    EXPECT_EQ(1, header.SetItemWidth(1, 70));
    EXPECT_EQ(70, header.GetItemWidth(1));
    EXPECT_EQ(1, header.SetItemText(1, u"renamed"));
    EXPECT_EQ("renamed", Narrow(header.GetItemText(1).CStr()));
    EXPECT_EQ(1, header.SetItemAlign(1, 1));
    EXPECT_EQ(1, header.GetItemAlign(1));
    // Item 0 covers 0 to 40 and item 1, now 70 wide, 40 to 110, so x = 60 hits item 1.
    EXPECT_EQ(1, header.HitTest(POINT{ 60, 10 }, 0));
    // An index without an item reads as width 0.
    EXPECT_EQ(0, header.GetItemWidth(9));
    EXPECT_EQ(3, header.DeleteAllItems());
    EXPECT_EQ(0, header.GetItemCount());
    // Wrapping no window: every operation is harmless.
    HeaderControl none(m_dialog, -1);
    EXPECT_EQ(-1, none.InsertItem(u"x", 10, -1, -1));
    EXPECT_EQ(-1, none.HitTest(POINT{ 1, 1 }, 0));
    EXPECT_EQ(0, none.SetItemWidth(0, 5));
    EXPECT_EQ("", Narrow(none.GetItemText(0).CStr()));
}

TEST_F(ReportListViewTest, OnlyTruncatedCellsGetATipInTheRowColours)
{
    MakeList();
    // The second text is much wider than its column of 60 pixels; the first fits into 90.
    m_list->AddItem(Item(u"short", u"a size text far too long for its column"), -1);
    int32_t row = RowOf(u"short");
    IntRect rect = m_list->GetRowRect(row);
    int y = (rect.top + rect.bottom) / 2;
    HintInfo fits;
    // x = 20 lies in the first column, whose text fits, so no tip is shown.
    fits.point = POINT{ 20, y };
    m_list->OnHoverTip(&fits);
    EXPECT_EQ(0, fits.show);
    // Selects the row, so that the tip has to take the highlight colour instead of the normal
    // background.
    m_list->Select(row, 0);
    HintInfo cut;
    cut.point = POINT{ 120, y };
    m_list->OnHoverTip(&cut);
    ASSERT_EQ(1, cut.show);
    EXPECT_EQ("a size text far too long for its column", Narrow(cut.text.CStr()));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), cut.background.Word());
    // The tip gets the rectangle of the cell, from 90 to 150, and the alignment 1 that MakeList
    // gave the column.
    EXPECT_EQ(90, cut.rect.left);
    EXPECT_EQ(150, cut.rect.right);
    EXPECT_EQ(1, cut.alignment);
    // Right of the last column there is no cell.
    HintInfo outside;
    outside.point = POINT{ 250, y };
    m_list->OnHoverTip(&outside);
    EXPECT_EQ(0, outside.show);
}

TEST_F(ReportListViewTest, GlyphClicksAndDoubleClicksToggleGroupsAndItemsActivate)
{
    MakeList();
    m_list->SetGroupsCollapsible(1);
    FillGroups();
    // x = 8 is on the glyph at the left end of the group row, which reacts because groups are
    // collapsible here.
    POINT glyph = RowPoint(u"Ducts", 8);
    PostMessageW(m_list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(glyph.x, glyph.y));
    PostMessageW(m_list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(glyph.x, glyph.y));
    Pump();
    EXPECT_EQ("[Ducts] [Pipes] p1 x", Rows());
    // A click on the glyph only toggles the group and selects nothing.
    EXPECT_EQ("", Selection());
    // x = 60 is on the group row but away from the glyph; there it takes a double click to toggle.
    POINT caption = RowPoint(u"Pipes", 60);
    PostMessageW(m_list->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(caption.x, caption.y));
    Pump();
    EXPECT_EQ("[Ducts] [Pipes] x", Rows());
    // Toggling a group is not an activation; only the item below counts as one.
    EXPECT_EQ(0, m_list->activations);
    HandlerProbe activated;
    m_list->AddActivateHandler(Bind(&activated, &HandlerProbe::OnEvent));
    // Taken after the groups have closed, since x has moved up by then.
    POINT item = RowPoint(u"x", 20);
    PostMessageW(m_list->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(item.x, item.y));
    Pump();
    // A double click on an item reaches both the overridden OnActivate and the added handler, once
    // each.
    EXPECT_EQ(1, m_list->activations);
    EXPECT_EQ(1, activated.calls);
    // The keypad star opens every group again.
    Key(VK_MULTIPLY);
    EXPECT_EQ("[Ducts] d1 d2 [Pipes] p1 x", Rows());
}

TEST(ReportListDialogTest, ADialogItemBecomesAReportListWithItsHeader)
{
    // Declared first and so destroyed last, after the dialog that depends on it.
    Application app(GetModuleHandleW(nullptr), nullptr);
    DialogTemplate layout;
    layout.Begin(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 200, 120, u"Dialog list");
    layout.Item(u"LISTBOX",
                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_BORDER | LBS_MULTIPLESEL, 4,
                4, 150, 100, 500, u"");
    DialogFrame dialog(nullptr, &layout, false, false);
    // Run creates the dialog's windows, so the list box 500 exists when the view is built on it.
    dialog.Run(false);
    ShowWindow(dialog.Handle(), SW_SHOWNOACTIVATE);
    // This constructor takes over the control with the given id instead of creating a window of
    // its own.
    ReportListView* list = new ReportListView(&dialog, 500);
    ASSERT_NE(nullptr, list->Handle());
    EXPECT_EQ(std::string("ReportListView"), Narrow(list->ClassName().CStr()));
    EXPECT_GT(list->GetHeaderHeight(), 0);
    list->InsertColumn(-1, u"Name", 80, -1);
    for (const char16_t* name : { u"one", u"two", u"three" })
        list->AddItem(new TextReportItem(list, name, -1, 0), -1);
    // Row 1 is "two", as the rows were added without groups or sorting.
    IntRect rect = list->GetRowRect(1);
    PostMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(10, (rect.top + rect.bottom) / 2));
    PostMessageW(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, (rect.top + rect.bottom) / 2));
    MSG msg;
    // This test has no fixture and therefore no Pump, so it empties the message queue itself.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    ASSERT_EQ(1, list->GetSelectedCount());
    EXPECT_EQ("two", Narrow(list->GetSelectedItem(0)->GetText(0)));
    // The list box keeps no items of its own.
    EXPECT_EQ(0, SendMessageW(list->Handle(), LB_GETCOUNT, 0, 0));
    // The view is deleted while the dialog still exists, as the dialog goes only at the end of the
    // scope.
    delete list;
}

TEST_F(ReportListViewTest, TheWheelAndTheScrollBarMoveTheRowsUnderTheHeader)
{
    MakeList();
    // 40 rows are more than the view can show, so there is something to scroll.
    for (int i = 0; i < 40; ++i) {
        VokText name;
        name.Format(u"row %d", i);
        m_list->AddItem(Item(name.CStr()), -1);
    }
    Pump();
    // A negative delta turns the wheel towards the user, which moves the rows up.
    PostMessageW(m_list->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(50, 50));
    Pump();
    int32_t position = m_list->GetScrollPositions().y;
    EXPECT_GT(position, 0);
    // The first row in view sits right under the header.
    IntRect first = m_list->GetRowRect(m_list->OrdinalToRow(position));
    EXPECT_EQ(m_list->GetHeaderHeight(), first.top);
    PostMessageW(m_list->Handle(), WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    Pump();
    EXPECT_EQ(0, m_list->GetScrollPositions().y);
    EXPECT_EQ(m_list->GetHeaderHeight(), m_list->GetRowRect(0).top);
    // The header follows a horizontal scroll.
    m_list->SetColumnWidth(1, 600);
    // SB_LINEDOWN has the same value as SB_LINERIGHT, so this scrolls one step to the right.
    PostMessageW(m_list->Handle(), WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    Pump();
    EXPECT_GT(m_list->GetScrollPositions().x, 0);
    // Header and rows must share one offset, or the captions would no longer stand above their
    // columns.
    EXPECT_EQ(m_list->GetScrollPositions().x, m_list->GetHeader()->GetScrollOffset());
}
