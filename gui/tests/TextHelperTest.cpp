/*
 * Drives a hover-hint helper against a real owner window that answers hint requests from a canned
 * record. The fixture opens a dialog, puts the owner in it, attaches the helper and sends one
 * mouse move, so a test starts with the delay timer running and no hint shown. From there the
 * tests fire timers by hand, call CheckNow to ask the owner at once, or hand a record straight to
 * ShowHint. They then compare the helper's own state with the popup window and the mouse capture,
 * which the owner holds while a hint is up.
 */
#include "gui/tests/ControlFixture.h"

#include <cstdlib>
#include <string>

#include "app/Timer.h"
#include "gui/controls/TextHelper.h"
#include "gui/window/Pane.h"

namespace {

// Answers every point with its hint; deletes its helper when told to own it.
class HintOwner : public Pane
{
public:
    HintOwner(Window* parent, const RECT& rect) : Pane(parent, rect, WS_CHILD | WS_VISIBLE, 0) {}
    // Deleting null does nothing, so an owner whose ownedHelper was never set leaves its helper to
    // someone else.
    ~HintOwner() override { delete ownedHelper; }

    void OnHoverTip(void* record) override
    {
        HintInfo* hint = static_cast<HintInfo*>(record);
        // Counted before the early return, so refused requests are included and a test can tell
        // whether the owner was asked.
        ++asked;
        if (!answer)
            return;
        // The assignment below replaces the whole record, including the point that was asked
        // about, so that point is saved and put back.
        POINT point = hint->point;
        *hint = reply;
        hint->point = point;
    }

    HintInfo reply;
    bool answer = true;
    int asked = 0;
    TextHelper* ownedHelper = nullptr;
};

class TextHelperTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        Open();
        // A child window counts as visible only while its parent is shown, and the fixed position
        // keeps the later client-to-screen conversions predictable.
        SetWindowPos(m_dialog->Handle(), HWND_TOP, 100, 100, 400, 300, SWP_SHOWWINDOW);
        m_owner = new HintOwner(m_dialog, RECT{ 10, 10, 310, 210 });
        m_owner->reply.text = VokText(u"The whole text of the cell");
        m_owner->reply.rect = RECT{ 20, 20, 60, 36 };
        m_owner->reply.show = 1;
        m_helper = new TextHelper(m_owner, 200, 50);
        // The point (40, 30) lies inside the reply's cell, which spans x 20 to 60 and y 20 to 36.
        // This move starts the delay that the first test finds running.
        MoveMouse(POINT{ 40, 30 });
    }

    void TearDown() override
    {
        // The helper goes before the base teardown, while the owner it is attached to still
        // exists.
        delete m_helper;
        ControlFixture::TearDown();
    }

    // Puts the cursor at an owner client point and sends the owner the move.
    void MoveMouse(POINT client)
    {
        // SetCursorPos takes screen coordinates while WM_MOUSEMOVE carries client ones, so both
        // forms are needed. SendMessageW returns after the owner has handled the move, so the
        // effects can be checked without pumping.
        POINT screen = m_owner->ClientToScreen(client);
        SetCursorPos(screen.x, screen.y);
        SendMessageW(m_owner->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    }

    // Asks the system about the popup window, which checks IsShown against what is really on the
    // desktop.
    bool PopupVisible() const { return IsWindowVisible(m_helper->Handle()) != 0; }

    HintOwner* m_owner = nullptr;
    TextHelper* m_helper = nullptr;
};

TEST_F(TextHelperTest, ShowsAfterTheDelayOverAnAnsweredPoint)
{
    EXPECT_FALSE(m_helper->IsShown());
    ASSERT_NE(nullptr, m_helper->DelayTimer());
    EXPECT_TRUE(m_helper->DelayTimer()->IsRunning());
    // Moving the mouse starts the timer but does not ask the owner; the question comes when the
    // delay fires.
    EXPECT_EQ(0, m_owner->asked);
    // Further moves only restart the delay.
    MoveMouse(POINT{ 42, 30 });
    EXPECT_FALSE(m_helper->IsShown());
    // Firing by hand replaces the wait for the real delay.
    m_helper->DelayTimer()->Fire();
    EXPECT_EQ(1, m_owner->asked);
    EXPECT_TRUE(m_helper->IsShown());
    EXPECT_TRUE(PopupVisible());
    EXPECT_EQ(m_owner->Handle(), GetCapture());

    // The class is the helper's own.
    EXPECT_EQ(0u, std::u16string(m_helper->ClassName().CStr()).rfind(u"VOK:t2:n", 0));

    // An owner without a hint for the point gets none.
    m_helper->Hide();
    m_owner->answer = false;
    m_helper->CheckNow();
    EXPECT_FALSE(m_helper->IsShown());
    EXPECT_FALSE(PopupVisible());
    EXPECT_NE(m_owner->Handle(), GetCapture());
}

TEST_F(TextHelperTest, OwnerEventsHideTheHint)
{
    const UINT events[] = { WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_VSCROLL, WM_HSCROLL, WM_KILLFOCUS,
                            WM_CANCELMODE };
    for (UINT event : events) {
        // The previous event hid the hint, so it has to be shown again before the next one can
        // prove anything.
        m_helper->CheckNow();
        ASSERT_TRUE(m_helper->IsShown()) << event;
        SendMessageW(m_owner->Handle(), event, 0, 0);
        EXPECT_FALSE(m_helper->IsShown()) << event;
        EXPECT_FALSE(PopupVisible()) << event;
        EXPECT_NE(m_owner->Handle(), GetCapture()) << event;
    }
    // A pending hint is cancelled as well.
    MoveMouse(POINT{ 40, 30 });
    ASSERT_TRUE(m_helper->DelayTimer()->IsRunning());
    SendMessageW(m_owner->Handle(), WM_VSCROLL, 0, 0);
    EXPECT_FALSE(m_helper->DelayTimer()->IsRunning());
}

TEST_F(TextHelperTest, TipStyleHintStaysForSmallMovesAndHidesOnLeave)
{
    // The cursor is still at (40, 30). A move to (44, 34) is 4 pixels off both ways and keeps the
    // hint; (45, 30) is 5 pixels off and hides it. Both points are inside the cell, so distance
    // decides, not the cell's edge.
    m_owner->reply.tipStyle = 1;
    m_helper->CheckNow();
    ASSERT_TRUE(m_helper->IsShown());
    MoveMouse(POINT{ 44, 34 });
    EXPECT_TRUE(m_helper->IsShown());
    MoveMouse(POINT{ 45, 30 });
    EXPECT_FALSE(m_helper->IsShown());
    EXPECT_FALSE(PopupVisible());
}

TEST_F(TextHelperTest, KeptOrUnchangedHintIsNotShownAgain)
{
    m_helper->CheckNow();
    ASSERT_TRUE(m_helper->IsShown());
    RECT before;
    GetWindowRect(m_helper->Handle(), &before);
    // Empties the popup's update region, so a region that is not empty after a later CheckNow
    // would reveal a repaint.
    ValidateRect(m_helper->Handle(), nullptr);

    m_owner->reply.text = VokText(u"other");
    // With keep set, the differing text in the same reply is ignored and the old hint stays.
    m_owner->reply.keep = 1;
    m_helper->CheckNow();
    EXPECT_EQ(VokText(u"The whole text of the cell"), m_helper->Hint().text);
    EXPECT_EQ(0, GetUpdateRect(m_helper->Handle(), nullptr, FALSE));

    m_owner->reply.text = VokText(u"The whole text of the cell");
    // Now keep is off but the reply equals the hint on show, so the comparison alone has to
    // prevent the repaint.
    m_owner->reply.keep = 0;
    m_helper->CheckNow();
    EXPECT_EQ(0, GetUpdateRect(m_helper->Handle(), nullptr, FALSE));
    RECT after;
    GetWindowRect(m_helper->Handle(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));

    // A changed answer moves it; no answer hides it.
    m_owner->reply.rect = RECT{ 100, 100, 140, 116 };
    m_helper->CheckNow();
    GetWindowRect(m_helper->Handle(), &after);
    EXPECT_EQ(m_owner->ClientToScreen(POINT{ 100, 100 }).x, after.left);
    m_owner->reply.show = 0;
    m_helper->CheckNow();
    EXPECT_FALSE(m_helper->IsShown());
}

TEST_F(TextHelperTest, WideHintGrowsByItsAlignmentAndStaysOnScreen)
{
    // The cell is 10 pixels wide and the text needs more than 40, so the popup must outgrow it:
    // rightwards from the left edge for -1, leftwards from the right edge for 1, and to both sides
    // for 0.
    struct Case
    {
        int32_t alignment;
        RECT cell;
    };
    const Case cases[] = { { -1, { 100, 20, 110, 36 } },
                           { 0, { 100, 20, 110, 36 } },
                           { 1, { 100, 20, 110, 36 } } };
    for (const Case& c : cases) {
        HintInfo hint;
        hint.text = VokText(u"A hint much wider than its cell");
        hint.rect = c.cell;
        hint.alignment = c.alignment;
        hint.show = 1;
        m_helper->ShowHint(hint);
        RECT r;
        GetWindowRect(m_helper->Handle(), &r);
        POINT left = m_owner->ClientToScreen(POINT{ c.cell.left, c.cell.top });
        POINT right = m_owner->ClientToScreen(POINT{ c.cell.right, c.cell.top });
        int32_t width = r.right - r.left;
        EXPECT_GT(width, 40) << c.alignment;
        // Halving the sums drops a remainder, so the centred case tolerates one pixel of
        // difference.
        if (c.alignment < 0)
            EXPECT_EQ(left.x, r.left);
        else if (c.alignment > 0)
            EXPECT_EQ(right.x, r.right);
        else
            EXPECT_LE(std::abs((r.left + r.right) / 2 - (left.x + right.x) / 2), 1);
    }
    // Near the right edge of the screen it is pushed back inside.
    int32_t screenRight = GetSystemMetrics(SM_CXSCREEN);
    HintInfo hint;
    hint.text = VokText(u"A hint much wider than its cell");
    // The cell starts 5 pixels before the screen edge, so a popup over 40 pixels wide growing
    // rightwards would overrun by more than 35.
    hint.rect.left = m_owner->ScreenToClient(POINT{ screenRight - 5, 0 }).x;
    hint.rect.right = hint.rect.left + 2;
    hint.rect.top = 20;
    hint.rect.bottom = 36;
    hint.show = 1;
    m_helper->ShowHint(hint);
    RECT r;
    GetWindowRect(m_helper->Handle(), &r);
    EXPECT_LE(r.right, screenRight);
    // The width check shows that the popup was moved and not merely cut off at the edge.
    EXPECT_GT(r.right - r.left, 40);
}

TEST_F(TextHelperTest, FlashingStopsAfterItsTime)
{
    HintInfo hint = m_owner->reply;
    hint.flashTime = 300;
    m_helper->ShowHint(hint);
    ASSERT_TRUE(m_helper->IsShown());
    EXPECT_TRUE(m_helper->FlashTimer()->IsRunning());
    ASSERT_NE(nullptr, m_helper->StopFlashTimer());
    // The flash time of the record becomes the interval of the timer that ends the flashing.
    EXPECT_EQ(300u, m_helper->StopFlashTimer()->Interval());
    EXPECT_FALSE(m_helper->Hint().IsInverted());
    m_helper->FlashTimer()->Fire();
    EXPECT_TRUE(m_helper->Hint().IsInverted());
    // The stop arrives in the inverted phase, and must still leave the hint in its normal colours.
    m_helper->StopFlashTimer()->Fire();
    EXPECT_FALSE(m_helper->FlashTimer()->IsRunning());
    EXPECT_FALSE(m_helper->Hint().IsInverted());

    // Run by the message loop, the flashing ends by itself.
    m_helper->ShowHint(hint);
    // The deadline is five times the flash time, so a timer that never stops fails the test
    // instead of hanging it.
    DWORD end = GetTickCount() + 1500;
    while (m_helper->FlashTimer()->IsRunning() && GetTickCount() < end) {
        Pump();
        Sleep(10);
    }
    EXPECT_FALSE(m_helper->FlashTimer()->IsRunning());
    EXPECT_FALSE(m_helper->Hint().IsInverted());
    EXPECT_TRUE(m_helper->IsShown());
}

TEST_F(TextHelperTest, DisabledHelperHidesAndIgnoresMoves)
{
    m_helper->CheckNow();
    ASSERT_TRUE(m_helper->IsShown());
    m_helper->Enable(false);
    EXPECT_FALSE(m_helper->IsShown());
    EXPECT_FALSE(m_helper->IsHintEnabled());
    MoveMouse(POINT{ 80, 80 });
    EXPECT_FALSE(m_helper->DelayTimer()->IsRunning());
    m_helper->Enable(true);
    // The same point was ignored while disabled, so the restarted delay comes from enabling the
    // helper and not from a new position.
    MoveMouse(POINT{ 80, 80 });
    EXPECT_TRUE(m_helper->DelayTimer()->IsRunning());
}

TEST_F(TextHelperTest, HintInfoComparesAllButTheFlashPhase)
{
    HintInfo a, b;
    EXPECT_TRUE(a == b);
    // The phase flips while a hint flashes, and a flashing hint must still equal the reply it came
    // from.
    b.FlipInverted();
    EXPECT_TRUE(a == b);
    b.underline = 1;
    EXPECT_TRUE(a != b);
    b.Reset();
    EXPECT_FALSE(b.IsInverted());
    EXPECT_EQ(-1, b.alignment);
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), b.background.Word());
}

TEST_F(TextHelperTest, OwnerDeletedWhileItsHintShows)
{
    // The owner deletes its helper.
    HintOwner* owner = new HintOwner(m_dialog, RECT{ 10, 10, 200, 100 });
    owner->reply = m_owner->reply;
    owner->ownedHelper = new TextHelper(owner, 200, 50);
    owner->ownedHelper->CheckNow();
    ASSERT_TRUE(owner->ownedHelper->IsShown());
    // The owner's destructor deletes the helper while the popup is up and the capture is held, so
    // the capture has to be released on this path too.
    delete owner;
    EXPECT_EQ(nullptr, GetCapture());

    // The owner leaves it to its children's clean-up.
    owner = new HintOwner(m_dialog, RECT{ 10, 10, 200, 100 });
    owner->reply = m_owner->reply;
    // This helper is not stored in ownedHelper, so the owner's destructor body deletes nothing.
    // The pointer must not be used after the owner is gone.
    TextHelper* helper = new TextHelper(owner, 0, 50);
    helper->CheckNow();
    ASSERT_TRUE(helper->IsShown());
    delete owner;
    EXPECT_EQ(nullptr, GetCapture());
    Pump();
}

} // namespace
