/*
 * Drives scroll bars and track bars on a real dialog and checks the position each wrapper keeps,
 * the events it raises and the value it writes back. In most tests an item is first added to
 * m_template, Open then creates the dialog, and the wrapper attaches to the item by its id, so
 * that order has to stay. Changes reach a PositionProbe through a bound handler, and the tests
 * compare what it collected with GetPos. Bound variables are read at construction or on Load and
 * are expected to change on Save, not when the position moves.
 */
#include "gui/tests/ControlFixture.h"

#include <commctrl.h>

#include <vector>

#include "gui/controls/ScrollBar.h"
#include "gui/controls/TextHelper.h"
#include "gui/controls/TrackerBar.h"
#include "gui/window/VokMessages.h"

namespace {

// Collects the new-position events of a control.
struct PositionProbe
{
    // The position arrives in wParam and the address of the sending wrapper object in lParam. The
    // signed cast keeps a negative position negative although WPARAM is unsigned.
    LRESULT OnPosition(const WinMessage& message)
    {
        positions.push_back(static_cast<int>(static_cast<intptr_t>(message.wParam)));
        senders.push_back(message.lParam);
        return 0;
    }
    std::vector<int> positions;
    std::vector<LPARAM> senders;
};

class ScrollBarTest : public ControlFixture
{
protected:
    // The probe is attached after the constructor has loaded the bound variable, so it records
    // only what the test does afterwards.
    ScrollBar* OpenBar(ScrollRange range, int* variable)
    {
        m_template.Item(DialogTemplate::ScrollBarClass, SBS_HORZ, 5, 5, 150, 10, 120, u"");
        Open();
        ScrollBar* bar = new ScrollBar(m_dialog, 120, range, variable);
        bar->AddChangeHandler(Bind(&m_probe, &PositionProbe::OnPosition));
        return bar;
    }

    // Imitates the message a horizontal scroll bar sends to its parent: code in the low word,
    // thumb position in the high word, and the bar's window in lParam, from which the dialog can
    // find the wrapper.
    LRESULT Reflect(ScrollBar* bar, int code, int high = 0)
    {
        return SendMessageW(m_dialog->Handle(), WM_HSCROLL, MAKEWPARAM(code, high),
                            reinterpret_cast<LPARAM>(bar->Handle()));
    }

    PositionProbe m_probe;
};

} // namespace

TEST_F(ScrollBarTest, BoundVariableIsLoadedAndSaved)
{
    int value = 30;
    ScrollBar* bar = OpenBar({ 0, 100 }, &value);
    EXPECT_EQ(30, bar->GetPos());
    EXPECT_EQ(1u, bar->GetPage());
    // Moves the control only. The variable keeps 30 until Save copies 42 into it, and Load goes
    // the other way.
    bar->SetPos(42, true, false);
    EXPECT_EQ(30, value);
    EXPECT_EQ(1, bar->Save());
    EXPECT_EQ(42, value);
    value = 7;
    bar->Load();
    EXPECT_EQ(7, bar->GetPos());
}

TEST_F(ScrollBarTest, PositionIsClampedAndTheKeptPositionReported)
{
    int value = 0;
    ScrollBar* bar = OpenBar({ 0, 100 }, &value);
    // With a page of 10 the last position is 100 - 10 + 1 = 91, because the page then covers 91 to
    // 100.
    bar->SetRange({ 0, 100 }, 10, 1, true);
    EXPECT_EQ(10, bar->Page());

    // The rows run in order on the same bar, each starting where the one before ended. 95 raises
    // no event only because 500 has already left the bar at 91, so reordering rows changes the
    // expected counts.
    struct Case { int requested; int kept; size_t events; } cases[] = {
        { 50, 50, 1 },
        { 50, 50, 0 },   // the current position: no event
        { 500, 91, 1 },  // the last page starts at 100 - 10 + 1
        { 95, 91, 0 },   // clamped to where it already is
        { -20, 0, 1 },
    };
    for (const Case& c : cases) {
        m_probe.positions.clear();
        EXPECT_EQ(c.kept, bar->SetPos(c.requested, true, true)) << c.requested;
        EXPECT_EQ(c.kept, bar->GetPos());
        // Has to stop the test on a mismatch, since positions[0] is read next and may not exist.
        ASSERT_EQ(c.events, m_probe.positions.size()) << c.requested;
        if (c.events) {
            EXPECT_EQ(c.kept, m_probe.positions[0]);
            EXPECT_EQ(reinterpret_cast<LPARAM>(bar), m_probe.senders[0]);
        }
    }
}

TEST_F(ScrollBarTest, NarrowerRangeMovesThePositionAndTellsListeners)
{
    int value = 80;
    ScrollBar* bar = OpenBar({ 0, 100 }, &value);
    m_probe.positions.clear();
    // A page of 1 makes the last position 40 - 1 + 1 = 40, so the old position 80 cannot stay. The
    // forced move to 40 raises one event, just as a SetPos would.
    bar->SetRange({ 0, 40 }, 1, 1, true);
    EXPECT_EQ(40, bar->GetPos());
    EXPECT_EQ(40, bar->LastPos());
    ASSERT_EQ(1u, m_probe.positions.size());
    EXPECT_EQ(40, m_probe.positions[0]);

    bar->Reset();
    EXPECT_EQ(0, bar->GetPos());
    ScrollRange range = bar->GetRange();
    EXPECT_EQ(0, range.minimum);
    EXPECT_EQ(0, range.maximum);
}

TEST_F(ScrollBarTest, ScrollCodesReflectedFromTheDialogMoveTheBar)
{
    int value = 50;
    ScrollBar* bar = OpenBar({ 0, 100 }, &value);
    bar->SetRange({ 0, 100 }, 10, 3, true);
    // The line step is 3 and the page 10, so from 50 the bar goes to 53, back to 50, on to 60 and
    // back again. SB_ENDSCROLL moves nothing but is still answered with 1, and SB_BOTTOM stops at
    // 91, the last page, not at 100.
    struct Case { int code; int high; int expected; } cases[] = {
        { SB_LINEDOWN, 0, 53 },
        { SB_LINEUP, 0, 50 },
        { SB_PAGEDOWN, 0, 60 },
        { SB_PAGEUP, 0, 50 },
        { SB_ENDSCROLL, 0, 50 },
        { SB_TOP, 0, 0 },
        { SB_BOTTOM, 0, 91 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(1, Reflect(bar, c.code, c.high)) << c.code;
        EXPECT_EQ(c.expected, bar->GetPos()) << c.code;
    }
}

// WM_HSCROLL has only 16 bits for the thumb position. A drag in a range up to 200000 therefore
// ends at the right place only if the position is not taken from the message alone.
TEST_F(ScrollBarTest, ThumbDragBeyond16BitsFollowsTheMouse)
{
    int value = 0;
    ScrollBar* bar = OpenBar({ 0, 200000 }, &value);
    bar->SetRange({ 0, 200000 }, 1000, 1, true);
    HWND h = bar->Handle();
    SCROLLBARINFO info = { sizeof(info) };
    // OBJID_CLIENT is needed because the window is itself a scroll bar control and not a window
    // with a standard bar.
    ASSERT_TRUE(GetScrollBarInfo(h, OBJID_CLIENT, &info));
    RECT client;
    GetClientRect(h, &client);
    int y = client.bottom / 2;
    // The middle of the thumb, as pressing beside it would page instead of starting a drag. For a
    // horizontal bar these two fields are x coordinates.
    int grab = (info.xyThumbTop + info.xyThumbBottom) / 2;
    int target = client.right - 1;
    // The bar's tracking loop takes the queued moves once the button is down.
    PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((grab + target) / 2, y));
    PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(target, y));
    PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(target, y));
    // Sent last on purpose: the call stays in the tracking loop until the button is released, so
    // the moves and the release must already be in the queue or it would not return.
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab, y));
    Pump();
    ASSERT_FALSE(m_probe.positions.empty());
    int last = m_probe.positions.back();
    EXPECT_GT(last, 65535);
    EXPECT_EQ(last, bar->GetPos());
    // Dragging to the far edge ends at the last page, 199001, well above the 16-bit limit of
    // 65535.
    EXPECT_EQ(200000 - 1000 + 1, bar->GetPos());
}

TEST_F(ScrollBarTest, StandardBarOfAWindow)
{
    m_template.Item(DialogTemplate::StaticClass, WS_VSCROLL, 5, 5, 50, 50, 121, u"");
    Open();
    Control* owner = new Control(m_dialog, 121, -1, -1);
    // Here the bar belongs to the owner's window frame. It has no window of its own, so Handle is
    // null and Target names the window whose bar is moved.
    ScrollBar bar(owner, SB_VERT);
    EXPECT_EQ(owner->Handle(), bar.Target());
    EXPECT_EQ(nullptr, bar.Handle());
    bar.SetRange({ 0, 20 }, 5, 1, true);
    EXPECT_EQ(5u, bar.GetPage());
    // 20 - 5 + 1 = 16 is the last position, so 30 is cut to 16. SetPos and Scroll both return the
    // position kept, which makes the later step of -2 answer 14.
    EXPECT_EQ(16, bar.SetPos(30, true, false));
    EXPECT_EQ(16, GetScrollPos(owner->Handle(), SB_VERT));
    EXPECT_EQ(14, bar.Scroll(-2, true, false));
}

TEST_F(ScrollBarTest, BarWithoutWindowAnswersZero)
{
    // Without a target nothing can be stored, so even the requested 5 comes back as 0.
    ScrollBar bar(static_cast<Window*>(nullptr), SB_VERT);
    EXPECT_EQ(0, bar.GetPos());
    EXPECT_EQ(0u, bar.GetPage());
    EXPECT_EQ(0, bar.SetPos(5, true, true));
}

// ------------------------------------------------------------- TrackerBar

namespace {

class TrackerBarTest : public ControlFixture
{
protected:
    void AddTracker(int id, int width)
    {
        m_template.Item(u"msctls_trackbar32", TBS_HORZ | TBS_NOTICKS, 5, 5,
                        static_cast<int16_t>(width), 15, static_cast<uint16_t>(id), u"");
    }
    PositionProbe m_probe;
};

// The day of the week stays 0, which does no harm because SystemTimeToFileTime ignores that field.
SYSTEMTIME Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    return t;
}

// A FILETIME counts units of 100 nanoseconds, so dividing by 10000000 gives whole seconds.
// Fractions are dropped, which lets dates be compared without regard to milliseconds.
int64_t Seconds(const SYSTEMTIME& t)
{
    FILETIME f;
    SystemTimeToFileTime(&t, &f);
    return static_cast<int64_t>((static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime) /
           10000000;
}

} // namespace

TEST_F(TrackerBarTest, EventsAreDispatchedOnTheTracker)
{
    AddTracker(130, 100);
    Open();
    int value = 4;
    TrackerBar* tracker = new TrackerBar(m_dialog, 130, &value, 0, 10);
    EXPECT_EQ(4, tracker->GetPos());
    tracker->AddChangeHandler(Bind(&m_probe, &PositionProbe::OnPosition));

    // Unlike ScrollBar, a tracker answers 1 for success here and not the position kept.
    EXPECT_EQ(1, tracker->SetPos(7, true, true));
    ASSERT_EQ(1u, m_probe.positions.size());
    EXPECT_EQ(7, m_probe.positions[0]);
    EXPECT_EQ(reinterpret_cast<LPARAM>(tracker), m_probe.senders[0]);

    // A scroll message from the track bar reaches the tracker object.
    SendMessageW(tracker->Handle(), TBM_SETPOS, TRUE, 9);
    // TBM_SETPOS sends no notification to the parent, so the scroll message is sent by hand. The
    // count of two events below also shows that setting the position raised none by itself.
    SendMessageW(m_dialog->Handle(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 9),
                 reinterpret_cast<LPARAM>(tracker->Handle()));
    ASSERT_EQ(2u, m_probe.positions.size());
    EXPECT_EQ(9, m_probe.positions[1]);

    EXPECT_EQ(1, tracker->Save());
    EXPECT_EQ(9, value);

    // A newly made Bind of the same object and method finds the handler added earlier, so callers
    // need not keep the first one.
    EXPECT_TRUE(tracker->RemoveChangeHandler(Bind(&m_probe, &PositionProbe::OnPosition)));
    tracker->SetPos(1, true, true);
    EXPECT_EQ(2u, m_probe.positions.size());
}

TEST_F(TrackerBarTest, RangeSetsTheCheckedRange)
{
    AddTracker(130, 100);
    Open();
    int value = 50;
    TrackerBar* tracker = new TrackerBar(m_dialog, 130, &value, 0, 20);
    EXPECT_EQ(20, tracker->GetPos());  // the track bar keeps it within the range
    EXPECT_TRUE(tracker->HasRange());
    // No Save has run, so the bound value is still 50, outside 0 to 20, although the track bar
    // itself shows 20.
    EXPECT_FALSE(tracker->Validate());
    ScrollRange range = tracker->GetRange();
    EXPECT_EQ(0, range.minimum);
    EXPECT_EQ(20, range.maximum);

    // Equal ends count as no range at all.
    tracker->SetRange({ 5, 5 }, true);
    EXPECT_FALSE(tracker->HasRange());

    // No item 131: a tracker without a window still takes the range.
    TrackerBar* loose = new TrackerBar(m_dialog, 131, nullptr, 1, 3);
    EXPECT_EQ(-1, loose->GetPos());
    EXPECT_EQ(0, loose->SetPos(2, true, true));
    EXPECT_TRUE(loose->HasRange());
}

TEST_F(TrackerBarTest, DateTrackerSpreadsTheRangeOverHalfItsWidth)
{
    AddTracker(140, 150);
    Open();
    HWND item = Item(140);
    // Sized in pixels because dialog units depend on the font, and the numbers below need a client
    // width of exactly 200.
    SetWindowPos(item, nullptr, 0, 0, 200, 30, SWP_NOMOVE | SWP_NOZORDER);
    SYSTEMTIME date = Date(2024, 3, 10, 12, 0, 7);
    DateTracker* tracker = new DateTracker(m_dialog, 140, &date);
    // Until dates are set there are no positions. A year of 0 is how PosToDate says that it has no
    // date.
    EXPECT_EQ(0, tracker->Count());
    EXPECT_EQ(0, tracker->DateToPos(date));
    EXPECT_EQ(0, tracker->PosToDate(5).wYear);

    RECT client;
    GetClientRect(item, &client);
    ASSERT_EQ(200, client.right);
    // End before start: swapped.
    tracker->SetDateRange(Date(2024, 3, 11), Date(2024, 3, 10));
    // One position for every two pixels: 200 / 2 = 100. The day of 86400 seconds split into 100
    // gives 864 seconds a step, which Step reports in units of 100 nanoseconds.
    EXPECT_EQ(100, tracker->Count());
    EXPECT_DOUBLE_EQ(864.0 * 10000000, tracker->Step());
    SYSTEMTIME noon = tracker->PosToDate(50);
    EXPECT_EQ(Seconds(Date(2024, 3, 10, 12)), Seconds(noon));

    // Nearest position, clamped to the range.
    EXPECT_EQ(50, tracker->DateToPos(date));
    EXPECT_EQ(0, tracker->DateToPos(Date(2020, 1, 1)));
    EXPECT_EQ(100, tracker->DateToPos(Date(2030, 1, 1)));

    // An unmoved tracker keeps the exact date, even between two positions.
    tracker->Load();
    EXPECT_EQ(50, tracker->GetPos());
    // Position 50 stands for 12:00:00 exactly, yet the seven seconds survive since the position
    // has not changed since Load.
    EXPECT_EQ(1, tracker->Save());
    EXPECT_EQ(Seconds(Date(2024, 3, 10, 12, 0, 7)), Seconds(date));

    // After a move the date comes from the position: 51 * 864 = 44064 seconds, which is 12:14:24,
    // and the seven seconds are gone.
    tracker->SetPos(51, true, false);
    EXPECT_EQ(1, tracker->Save());
    EXPECT_EQ(Seconds(Date(2024, 3, 10, 12, 14, 24)), Seconds(date));

    // Equal dates give no range.
    tracker->SetDateRange(Date(2024, 3, 10), Date(2024, 3, 10));
    EXPECT_EQ(0.0, tracker->Step());
    EXPECT_EQ(0, tracker->PosToDate(10).wYear);
}

TEST_F(TrackerBarTest, DateTrackerTipShowsTheDateUnderTheMouse)
{
    AddTracker(140, 150);
    Open();
    SetWindowPos(Item(140), nullptr, 0, 0, 200, 30, SWP_NOMOVE | SWP_NOZORDER);
    DateTracker* tracker = new DateTracker(m_dialog, 140, nullptr);
    tracker->SetLocal(true);
    tracker->SetDateRange(Date(2024, 3, 10), Date(2024, 3, 11));

    HintInfo tip;
    tip.point = POINT{ 100, 10 };  // position 50: noon
    tracker->OnHoverTip(&tip);
    EXPECT_EQ(1, tip.show);
    EXPECT_FALSE(tip.text.IsEmpty());
    // The tip's rectangle starts at position 50 times two pixels.
    EXPECT_EQ(100, tip.rect.left);

    HintInfo outside;
    outside.point = POINT{ 500, 10 };
    tracker->OnHoverTip(&outside);
    EXPECT_EQ(0, outside.show);

    // No tip while the thumb is held.
    tracker->OnButtonDown(WinMessage{ tracker->Handle(), MAKELPARAM(100, 10), MK_LBUTTON, WM_LBUTTONDOWN });
    HintInfo held;
    held.point = POINT{ 100, 10 };
    tracker->OnHoverTip(&held);
    EXPECT_EQ(0, held.show);
    // WinMessage takes its fields as window, lParam, wParam and message, so the point stands
    // before the key state.
    tracker->OnButtonUp(WinMessage{ tracker->Handle(), MAKELPARAM(100, 10), 0, WM_LBUTTONUP });
    EXPECT_FALSE(tracker->HasCapture());
}
