/*
 * Fills a three-column MultiBox with rows of bound cells and checks that cells, live controls and
 * the variables behind them stay together as rows are loaded, saved, inserted, deleted and moved.
 * AddRow binds each cell to a variable of the test by pointer. Values go from variable to control
 * on loading and come back only with SaveCells. User actions are imitated by sending the grid's
 * window the WM_COMMAND that a control would send its parent, so no real focus or mouse is needed.
 * Handlers added to the grid then report the column and row concerned.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/window/StdSize.h"

namespace {

class MultiBoxRowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_host = new Pane(nullptr, StdSize::FromRect({0, 0, 400, 300}), WS_POPUP, 0);
        m_grid = new MultiBox(m_host, RECT{0, 0, 400, 300}, 101, nullptr);
        // Three columns, matching the three cells that AddRow puts into each row.
        MultiBoxColumn columns[3];
        columns[0].width = 2;
        columns[1].width = 1;
        columns[1].alignment = 1;
        columns[2].width = 1;
        m_grid->SetColumns(columns, 3);
    }
    void TearDown() override
    {
        // Only the host is deleted by hand, the grid having been made as its child. The windows go
        // before the Application, in the reverse order of SetUp.
        delete m_host;
        delete m_app;
    }

    // A row of a text, a rate in 0.5..10 and a choice of three texts.
    void AddRow(int32_t at, VokText* text, double* rate, int32_t* choice)
    {
        DynPtrArray<VokText> texts(true);
        for (const char16_t* t : {u"a", u"b", u"c"})
            texts.InsertAt(new VokText(t), -1);
        // at may be -1, which appends the row, so the cells have to use the index returned and not
        // at itself.
        const int32_t row = m_grid->InsertRows(at, 1);
        m_grid->SetCell(0, row, new TextCell(m_grid, text, 0));
        m_grid->SetCell(1, row, new RealCell(m_grid, rate, 0.5, 10, 1, 3, false, 1));
        m_grid->SetCell(2, row, new UnsortedCell(m_grid, choice, texts, 2));
        // Laid out once all three cells are in place. Tests that read control rectangles depend on
        // it.
        m_grid->LayoutRows();
    }
    // Null for a position without a cell, or for a cell that is not a BoundCell.
    HWND Control(int32_t column, int32_t row)
    {
        BoundCell* cell = dynamic_cast<BoundCell*>(m_grid->GetCell(column, row));
        return cell ? cell->Control() : nullptr;
    }
    // A missing control reads as an empty text, because the buffer is zeroed and GetWindowTextW
    // leaves it alone on failure.
    std::string ControlText(int32_t column, int32_t row)
    {
        WCHAR text[64] = {};
        GetWindowTextW(Control(column, row), text, 64);
        return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
    }

    Application* m_app = nullptr;
    Pane* m_host = nullptr;
    MultiBox* m_grid = nullptr;
};

TEST_F(MultiBoxRowsTest, CellsLoadTheirVariablesAndSaveOnlyWhatPasses)
{
    VokText name(u"first");
    double rate = 1.25;
    int32_t choice = 2;
    AddRow(-1, &name, &rate, &choice);
    ASSERT_NE(Control(0, 0), nullptr);
    EXPECT_EQ(ControlText(0, 0), "first");
    EXPECT_EQ(ControlText(1, 0), "1.25");
    EXPECT_EQ(SendMessageW(Control(2, 0), CB_GETCURSEL, 0, 0), 2);

    SetWindowTextW(Control(0, 0), reinterpret_cast<LPCWSTR>(u"second"));
    // CB_SETCURSEL sends no notice to the parent, so the saved choice has to come from reading the
    // control and not from a tracked change.
    SendMessageW(Control(2, 0), CB_SETCURSEL, 0, 0);
    struct Case { const char16_t* typed; bool valid; double stored; };
    // The range is 0.5 to 10: 0.2 lies below it and 12 above, so both count as invalid and the
    // variable keeps 1.25. 7.5 passes and is stored.
    for (const Case& c : {Case{u"0.2", false, 1.25}, Case{u"12", false, 1.25},
                          Case{u"7.5", true, 7.5}}) {
        SetWindowTextW(Control(1, 0), reinterpret_cast<LPCWSTR>(c.typed));
        EXPECT_EQ(m_grid->FindInvalidCell() == nullptr, c.valid) << VokTestNarrow(c.typed);
        // SaveCells is reached only in the 7.5 round. The checks after invalid input therefore
        // show that typing alone does not touch the variable.
        if (c.valid)
            m_grid->SaveCells();
        EXPECT_DOUBLE_EQ(rate, c.stored);
    }
    // The text and the choice were changed before the loop; they reach their variables with that
    // one save.
    EXPECT_EQ(VokTestNarrow(name.CStr()), "second");
    EXPECT_EQ(choice, 0);

    // The other direction: a variable changed by the program appears in the control only after
    // LoadCells, which overwrites what stood there.
    name = u"reloaded";
    m_grid->LoadCells();
    EXPECT_EQ(ControlText(0, 0), "reloaded");
}

TEST_F(MultiBoxRowsTest, RowsInsertedAndDeletedMoveTheCellsBelow)
{
    VokText texts[3] = {VokText(u"r0"), VokText(u"r1"), VokText(u"mid")};
    double rates[3] = {1, 2, 3};
    int32_t choices[3] = {0, 1, 2};
    AddRow(-1, &texts[0], &rates[0], &choices[0]);
    AddRow(-1, &texts[1], &rates[1], &choices[1]);
    // Inserted at row 1 of two rows, "mid" pushes "r1" down to row 2.
    AddRow(1, &texts[2], &rates[2], &choices[2]);
    ASSERT_EQ(m_grid->RowCount(), 3);
    EXPECT_EQ(ControlText(0, 0), "r0");
    EXPECT_EQ(ControlText(0, 1), "mid");
    EXPECT_EQ(ControlText(0, 2), "r1");
    // Controls sit in their rows, one row lower each.
    RECT first, second;
    GetWindowRect(Control(0, 1), &first);
    GetWindowRect(Control(0, 2), &second);
    EXPECT_EQ(second.top - first.top, m_grid->RowHeight());

    // The handle is fetched before the row goes, since afterwards row 1 is the former row 2.
    // IsWindow then shows that the control was destroyed and not just hidden.
    HWND gone = Control(0, 1);
    EXPECT_TRUE(m_grid->DeleteRow(1));
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(m_grid->RowCount(), 2);
    EXPECT_EQ(ControlText(0, 1), "r1");
    // Two rows are left, so index 2 is one past the end and is refused.
    EXPECT_FALSE(m_grid->DeleteRow(2));

    m_grid->Clear();
    EXPECT_EQ(m_grid->RowCount(), 0);
    EXPECT_EQ(m_grid->GetCell(0, 0), nullptr);
}

TEST_F(MultiBoxRowsTest, ControlChangesReachTheHandlersUnlessReadOnly)
{
    VokText name(u"x");
    double rate = 1;
    int32_t choice = 0;
    AddRow(-1, &name, &rate, &choice);
    int32_t shown = 0;
    // The text cell that AddRow placed is taken out before the toggle goes into the same position.
    m_grid->SetCell(0, 0, nullptr);
    ToggleButtonCell* toggle = new ToggleButtonCell(m_grid, &shown, nullptr, nullptr, 0);
    m_grid->SetCell(0, 0, toggle);
    m_grid->LayoutRows();
    std::vector<std::pair<int32_t, int32_t>> changes;
    m_grid->AddCellChangedHandler([&](int32_t c, int32_t r) { changes.push_back({c, r}); });
    // Imitates a control's notice: id and code in wParam, the control's handle in lParam, sent to
    // the grid as the parent.
    auto click = [&](HWND control, int32_t code) {
        SendMessageW(m_grid->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
    };
    // The notice alone flips the held value from 0 to 1; the button itself is not pressed.
    click(toggle->Control(), BN_CLICKED);
    EXPECT_EQ(toggle->HeldInt(), 1);
    SendMessageW(Control(2, 0), CB_SETCURSEL, 1, 0);
    // Setting the selection by message raises no notice, so CBN_SELCHANGE is sent by hand as it
    // would follow a user's pick.
    click(Control(2, 0), CBN_SELCHANGE);
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {2, 0}}));

    m_grid->SetReadOnly(true);
    EXPECT_FALSE(IsWindowEnabled(Control(1, 0)));
    // A disabled control sends no clicks of its own. Sending the notice anyway shows that the grid
    // itself ignores it: the value stays 1 and no third change is recorded.
    click(toggle->Control(), BN_CLICKED);
    EXPECT_EQ(toggle->HeldInt(), 1);
    EXPECT_EQ(changes.size(), 2u);
}

// A moved row takes its cells and live controls along: it ends at the
// target above it, or just before the target below it; moves out of range
// or onto itself change nothing.
TEST_F(MultiBoxRowsTest, AMovedRowTakesItsControlsAlong)
{
    struct Case
    {
        int32_t from, to;
        bool moved;
        const char* order;
    };
    // Moving 0 to 2 puts r0 just before r2, at row 1. Target 4 is one past the last row and means
    // the end, while 5 is out of range. Moving 1 to 2 would put r1 just before r2, where it
    // already stands, so it reports no move.
    const Case cases[] = {{0, 2, true, "r1 r0 r2 r3"}, {3, 1, true, "r0 r3 r1 r2"},
                          {1, 4, true, "r0 r2 r3 r1"}, {2, 2, false, "r0 r1 r2 r3"},
                          {1, 2, false, "r0 r1 r2 r3"}, {0, 5, false, "r0 r1 r2 r3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // Rows of the previous round have to go first, as the indexes and the order string count
        // from an empty grid.
        m_grid->Clear();
        VokText texts[4] = {VokText(u"r0"), VokText(u"r1"), VokText(u"r2"), VokText(u"r3")};
        double rates[4] = {1, 2, 3, 4};
        int32_t choices[4] = {0, 0, 0, 0};
        for (int32_t i = 0; i < 4; ++i)
            AddRow(-1, &texts[i], &rates[i], &choices[i]);
        // Kept from before the move, so that the comparison below proves the same window travelled
        // along and was not made anew.
        HWND control = Control(0, c.from);
        EXPECT_EQ(c.moved, m_grid->MoveRow(c.from, c.to));
        std::string order;
        for (int32_t row = 0; row < 4; ++row)
            order += (row ? " " : "") + ControlText(0, row);
        EXPECT_EQ(std::string(c.order), order);
        if (c.moved) {
            // A row moved down leaves a gap above the target, so it ends one lower in number: 0 to
            // 2 ends at 1. Moved up, it takes the target's own index: 3 to 1 ends at 1.
            const int32_t end = c.to > c.from ? c.to - 1 : c.to;
            EXPECT_EQ(control, Control(0, end));
            RECT first, at;
            GetWindowRect(Control(0, 0), &first);
            GetWindowRect(control, &at);
            // Measured from the control in row 0, so the place of the grid on the screen does not
            // matter.
            EXPECT_EQ(end * m_grid->RowHeight(), at.top - first.top);
        }
    }
}

// A control taking or losing the focus makes its cell the active one or
// ends that, and the cell still sees the notice.
TEST_F(MultiBoxRowsTest, FocusNoticesReportTheActiveCell)
{
    VokText name(u"x");
    double rate = 1;
    int32_t choice = 0;
    AddRow(-1, &name, &rate, &choice);
    std::vector<std::vector<int32_t>> notices;
    // The third value is 1 when the cell becomes active and 0 when that ends.
    m_grid->AddCellActivatedHandler(
        [&](int32_t c, int32_t r, int32_t v) { notices.push_back({c, r, v}); });
    auto send = [&](HWND control, int32_t code) {
        SendMessageW(m_grid->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
    };
    send(Control(0, 0), EN_SETFOCUS);
    SetWindowTextW(Control(1, 0), reinterpret_cast<LPCWSTR>(u"2.5"));
    send(Control(1, 0), EN_KILLFOCUS);
    // Edits and combo boxes use different codes for the same event, so the focus notice has to be
    // recognised for each kind of control.
    send(Control(2, 0), CBN_SETFOCUS);
    send(Control(2, 0), CBN_SELCHANGE);
    // Four notices were sent but three are reported, as CBN_SELCHANGE is no change of focus. The
    // loss is reported with the position of the cell that sent it, here column 1, though column 0
    // was the last to be activated.
    EXPECT_EQ(notices, (std::vector<std::vector<int32_t>>{{0, 0, 1}, {1, 0, 0}, {2, 0, 1}}));
    // The rate cell kept what was typed as it lost the focus.
    m_grid->SaveCells();
    EXPECT_DOUBLE_EQ(2.5, rate);
}

} // namespace
