/*
 * Drives one column pane of a grid with mouse messages and checks selection, push-cell notices,
 * the style menu and painting. The fixture builds a host window holding a grid of six rows, with a
 * push cell in row 3 of column 1, and listens on the grid for its notices. Mouse messages are sent
 * and act at once, but the notice is posted, so it arrives only after the queue has been pumped.
 * Painting is checked by calling the paint handler with a display over a memory canvas.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/draw/BoxPane.h"
#include "gui/draw/Display.h"
#include "gui/tests/DisplayTestCanvas.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

namespace {

// Records the style menu instead of opening it.
class TestGrid : public MultiBox
{
public:
    // Two columns and six rows of 20 pixels, so the row under the mouse is y / 20: 25 is row 1, 45
    // row 2 and 65 row 3.
    TestGrid(Window* parent) : MultiBox(parent, RECT{ 0, 0, 200, 200 }, 2, 6, 20) {}
    int32_t ShowStyleMenu(POINT screenPoint) override
    {
        ++menus;
        menuPoint = screenPoint;
        return 0;
    }
    int menus = 0;
    POINT menuPoint = { 0, 0 };
};

// Collects the pushed-cell messages that reach the grid.
struct PushListener
{
    LRESULT OnPushed(const WinMessage& message)
    {
        ++count;
        // The notice carries the column in wParam and the row in lParam.
        column = static_cast<int32_t>(message.wParam);
        row = static_cast<int32_t>(message.lParam);
        return 1;
    }
    int count = 0;
    int32_t column = -1;
    int32_t row = -1;
};

class BoxPaneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_host = new Pane(nullptr, StdSize::FromRect({ 0, 0, 300, 300 }), WS_POPUP, 0);
        m_grid = new TestGrid(m_host);
        for (int32_t row = 0; row < 6; ++row)
            m_grid->SetCell(1, row, new Cell(row == 3 ? Cell::KindPush : Cell::KindPlain, u"c"));
        m_grid->AddHandler(Bind(&m_listener, &PushListener::OnPushed), VokMsgPushCellClicked);
        m_pane = m_grid->ColumnPane(1);
    }
    void TearDown() override
    {
        // The host goes first, while the application created before it still exists.
        delete m_host;
        delete m_app;
    }
    void Send(UINT message, int x, int y)
    {
        SendMessageW(m_pane->Handle(), message, 0, MAKELPARAM(x, y));
    }
    void Pump()
    {
        MSG msg;
        // Takes messages until the queue is empty and returns; GetMessage would block there.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    Application* m_app = nullptr;
    Pane* m_host = nullptr;
    TestGrid* m_grid = nullptr;
    BoxPane* m_pane = nullptr;
    PushListener m_listener;
};

TEST_F(BoxPaneTest, ReleaseOverAPushCellPostsItsPlaceToTheGrid)
{
    ASSERT_NE(nullptr, m_pane);
    EXPECT_EQ(1, m_pane->Column());
    Send(WM_LBUTTONDOWN, 10, 65);
    EXPECT_TRUE(m_pane->IsDragging());
    EXPECT_EQ(3, m_grid->SelectedRow());
    Send(WM_LBUTTONUP, 10, 65);
    EXPECT_FALSE(m_pane->IsDragging());
    EXPECT_FALSE(m_pane->HasCapture());
    Pump();
    EXPECT_EQ(1, m_listener.count);
    EXPECT_EQ(1, m_listener.column);
    EXPECT_EQ(3, m_listener.row);
    // Releasing the button clears the selection as well as the drag and the mouse capture.
    EXPECT_EQ(-1, m_grid->SelectedRow());

    // A plain cell, and a drag that ends on another cell, post nothing.
    Send(WM_LBUTTONDOWN, 10, 25);
    Send(WM_LBUTTONUP, 10, 25);
    Send(WM_LBUTTONDOWN, 10, 25);
    Send(WM_MOUSEMOVE, 10, 45);
    EXPECT_EQ(2, m_grid->SelectedRow());
    // The release is over the push cell of row 3, but the press was on row 1 and the last row
    // selected was 2, so nothing is posted and the count stays 1.
    Send(WM_LBUTTONUP, 10, 65);
    Pump();
    EXPECT_EQ(1, m_listener.count);
}

TEST_F(BoxPaneTest, DisabledGridIgnoresClicksButStillOffersTheStyleMenu)
{
    m_grid->SetDisabled(true);
    Send(WM_LBUTTONDOWN, 10, 65);
    EXPECT_FALSE(m_pane->IsDragging());
    EXPECT_EQ(-1, m_grid->SelectedRow());
    Send(WM_RBUTTONDOWN, 5, 6);
    EXPECT_EQ(1, m_grid->menus);
    // The menu gets screen coordinates, so the click at client (5, 6) has to be converted before
    // it is compared.
    POINT expected = m_pane->ClientToScreen(POINT{ 5, 6 });
    EXPECT_EQ(expected.x, m_grid->menuPoint.x);
    EXPECT_EQ(expected.y, m_grid->menuPoint.y);
}

TEST_F(BoxPaneTest, PaintsRaisedBoxesAndTheSelectedOneSunken)
{
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF red = RGB(200, 0, 0);
    RGBColour back(200, 0, 0);
    m_grid->CellAt(1, 1, false)->SetBackColour(&back);
    m_grid->CellAt(1, 4, false)->SetVisible(false);
    // The button is left down on purpose: a release would clear the selection and row 2 would be
    // painted raised.
    Send(WM_LBUTTONDOWN, 10, 45);
    Send(WM_MOUSEMOVE, 10, 45);
    ASSERT_EQ(2, m_grid->SelectedRow());

    DisplayTestCanvas canvas(100, 200, RGB(1, 2, 3));
    Display* display = new Display();
    display->BeginPaint(canvas.Dc());
    // While it is pushed, the pane paints into this display, and so into the canvas. It must be
    // popped before it is deleted.
    m_pane->PushDisplay(display);
    PAINTSTRUCT paint = {};
    paint.rcPaint = RECT{ 0, 0, 100, 200 };
    WinMessage message = { m_pane->Handle(), reinterpret_cast<LPARAM>(&paint), 0, WM_PAINT };
    EXPECT_EQ(1, m_pane->OnPaint(message));
    m_pane->PopDisplay();
    display->EndPaint();
    delete display;

    // Row 0 raised: light top, dark bottom; row 2 selected: the other way round.
    EXPECT_EQ(light, canvas.Pixel(50, 0));
    EXPECT_EQ(dark, canvas.Pixel(50, 19));
    EXPECT_EQ(dark, canvas.Pixel(50, 40));
    EXPECT_EQ(light, canvas.Pixel(50, 59));
    // Row 1 is filled in its own colour.
    EXPECT_EQ(red, canvas.Pixel(50, 30));
    // The hidden row 4 is not drawn; row 5 still sits in its own place.
    EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(50, 80));
    // Row 5 starts at 5 x 20 = 100 whether or not row 4 is visible; the hidden row leaves a gap in
    // the canvas colour.
    EXPECT_EQ(light, canvas.Pixel(50, 100));
    // Outside the grid's columns nothing is painted.
    m_pane->SetColumn(5);
    EXPECT_EQ(0, m_pane->OnPaint(message));
}

TEST_F(BoxPaneTest, ScrollRowsMovesByWholeRows)
{
    // Hidden windows do not scroll.
    m_host->Show(SW_SHOWNOACTIVATE);
    // Moving by no rows reports 0, while a real move of two rows reports 1.
    EXPECT_EQ(0, m_pane->ScrollRows(0));
    EXPECT_EQ(1, m_pane->ScrollRows(-2));
}

} // namespace
