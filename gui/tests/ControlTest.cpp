/*
 * Tests the Control base class on live windows: subclassing and releasing a dialog item, moving
 * focus with Tab, routing notifications, scrolling, colouring and recreating the window. A test
 * adds its items to the template, calls Open, and only then wraps the items by id. Input is
 * imitated by sending messages to the control or its dialog; SendMessageW returns after they are
 * handled, so results can be checked on the next line.
 */
#include "gui/tests/ControlFixture.h"

#include "gui/controls/Button.h"
#include "gui/controls/Control.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/StaticText.h"

#include <vector>

namespace {

// A control that records what reaches its focus handler and its messages.
class FocusProbe : public Control
{
public:
    // The two codes tell Control which WM_COMMAND notifications mean gaining and losing focus.
    // Tests that pass -1 instead bind no such codes.
    FocusProbe(DialogFrame* dialog, int id) : Control(dialog, id, BN_SETFOCUS, BN_KILLFOCUS) {}
    LRESULT OnFocus(const WinMessage& message) override
    {
        focusMessages.push_back(message.message);
        return 0;
    }
    LRESULT OnMessage(const WinMessage& message) override
    {
        // The scroll message is recorded and still passed on, so the base class behaves as it
        // would without the probe.
        if (message.message == WM_VSCROLL)
            scrolls.push_back(message.wParam);
        return Control::OnMessage(message);
    }
    std::vector<uint32_t> focusMessages;
    std::vector<WPARAM> scrolls;
};

class ControlTest : public ControlFixture
{
protected:
    void AddButtons()
    {
        // The order of the items is the Tab order. Three buttons are tab stops and the label 103
        // is not, which the Tab test relies on. Call this before Open.
        m_template.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 50, 14, 101, u"One");
        m_template.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 5, 25, 50, 14, 102, u"Two");
        m_template.Item(DialogTemplate::StaticClass, SS_LEFT, 5, 45, 50, 10, 103, u"Label");
        m_template.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 5, 60, 50, 14, 104, u"Three");
    }
};

} // namespace

TEST_F(ControlTest, DialogItemIsSubclassedAndGivenBackWhenDeleted)
{
    AddButtons();
    Open();
    HWND item = Item(101);
    // The procedure is read before the control exists, because afterwards the window shows
    // SubclassProc instead. It is the value the window must have again after the delete.
    WNDPROC classProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(item, GWLP_WNDPROC));
    Control* control = new Control(m_dialog, 101, BN_SETFOCUS, BN_KILLFOCUS);
    ASSERT_EQ(item, control->Handle());
    EXPECT_TRUE(control->IsTemplateItem());
    EXPECT_EQ(101, control->ControlId());
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(SubclassProc), GetWindowLongPtrW(item, GWLP_WNDPROC));
    EXPECT_EQ(static_cast<Window*>(control), Window::FromHandle(item));
    EXPECT_EQ(WindowKindControl, control->Kind());
    EXPECT_TRUE(control->IsDataControl());
    EXPECT_EQ(control, Control::FromWindow(control));
    EXPECT_EQ(control, Control::FromDataStore(static_cast<DataStore*>(control)));

    // The dialog manager never takes Tab away, whatever the class answers.
    EXPECT_TRUE(SendMessageW(item, WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB);

    delete control;
    // Deleting the object only ends the subclassing. The dialog created the window and keeps it,
    // now with its own procedure and no object pointer in the user data.
    ASSERT_TRUE(IsWindow(item));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(classProc), GetWindowLongPtrW(item, GWLP_WNDPROC));
    EXPECT_EQ(0, GetWindowLongPtrW(item, GWLP_USERDATA));
}

TEST_F(ControlTest, AttachLaterAndAttachTwice)
{
    AddButtons();
    Open();
    // An id of -1 gives an object without a window. Text calls on it are harmless: setting returns
    // 0 and reading gives an empty text.
    Control* unattached = new Control(m_dialog, -1, -1, -1);
    EXPECT_EQ(nullptr, unattached->Handle());
    EXPECT_EQ(0, unattached->SetWindowText(u"x"));
    EXPECT_TRUE(unattached->GetWindowText().IsEmpty());
    EXPECT_FALSE(unattached->Attach(nullptr));
    EXPECT_EQ(nullptr, unattached->Handle());

    ASSERT_TRUE(unattached->Attach(Item(102)));
    // The id is taken from the window at attachment, replacing the -1 given to the constructor.
    // Attaching the same window again counts as success.
    EXPECT_EQ(102, unattached->ControlId());
    EXPECT_TRUE(unattached->Attach(Item(102)));

    // A second object on the same window leaves the first one's subclass alone.
    Control* second = new Control(m_dialog, -1, -1, -1);
    // The result says whether this object became the window's subclass, not whether it got a
    // handle: the second object holds the handle, but messages still go to the first. Its
    // DetachHandle must therefore leave the procedure and the stored object alone.
    EXPECT_FALSE(second->Attach(Item(102)));
    EXPECT_EQ(Item(102), second->Handle());
    EXPECT_EQ(static_cast<Window*>(unattached), Window::FromHandle(Item(102)));
    EXPECT_TRUE(second->DetachHandle());
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(SubclassProc),
              GetWindowLongPtrW(Item(102), GWLP_WNDPROC));
    EXPECT_EQ(static_cast<Window*>(unattached), Window::FromHandle(Item(102)));
    // The handle was already given up above, so there is nothing left to detach.
    EXPECT_FALSE(second->DetachHandle());
}

TEST_F(ControlTest, OwnWindowControlGetsClassTextAndFont)
{
    Open();
    StaticText* label = new StaticText(m_dialog, nullptr, WS_CHILD | WS_VISIBLE, u"Hello", 300);
    ASSERT_NE(nullptr, label->Handle());
    EXPECT_FALSE(label->IsTemplateItem());
    EXPECT_EQ(300, GetDlgCtrlID(label->Handle()));
    EXPECT_EQ(m_dialog->Handle(), GetParent(label->Handle()));
    EXPECT_EQ(VokText(u"Hello"), label->GetWindowText());
    // A window made directly, outside a template, starts without a font, so one has to be sent to
    // it.
    EXPECT_NE(nullptr, reinterpret_cast<HFONT>(SendMessageW(label->Handle(), WM_GETFONT, 0, 0)));

    // A null text clears the label instead of being refused.
    label->SetWindowText(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(label->GetWindowText().IsEmpty());
}

TEST_F(ControlTest, TabAndShiftTabWrapThroughTabStops)
{
    AddButtons();
    Open();
    Control* one = new Control(m_dialog, 101, -1, -1);
    Control* two = new Control(m_dialog, 102, -1, -1);
    // The label gets a Control too, which shows that it is skipped for lacking WS_TABSTOP and not
    // for lacking an object.
    new Control(m_dialog, 103, -1, -1);
    Control* three = new Control(m_dialog, 104, -1, -1);
    SetForegroundWindow(m_dialog->Handle());
    SetFocus(one->Handle());
    ASSERT_EQ(one->Handle(), GetFocus());

    SetShift(false);
    struct Step { HWND from; bool shift; HWND to; } steps[] = {
        { one->Handle(), false, two->Handle() },
        { two->Handle(), false, three->Handle() },  // the label is no tab stop
        { three->Handle(), false, one->Handle() },  // wraps to the first
        { one->Handle(), true, three->Handle() },   // and back to the last
        { three->Handle(), true, two->Handle() },
    };
    // Each step starts where the one before ended, so their order matters. A sent WM_KEYDOWN does
    // not change the keyboard state, hence Shift is set separately. The answer 1 means the control
    // used the key up.
    for (const Step& step : steps) {
        SetShift(step.shift);
        EXPECT_EQ(1, SendMessageW(step.from, WM_KEYDOWN, VK_TAB, 0));
        EXPECT_EQ(step.to, GetFocus());
    }
    // The key state belongs to the thread and would otherwise remain for the tests that follow.
    SetShift(false);
}

TEST_F(ControlTest, TabOutsideADialogIsLeftToTheControl)
{
    Open();
    // A parent that is no tab group: the key goes on to the control.
    m_dialog->SetTabGroup(false);
    StaticText* label = new StaticText(m_dialog, nullptr, WS_CHILD | WS_VISIBLE, u"x", 300);
    // The 0 means the key was not used up. The message is handed to OnMessage directly, so the
    // answer is the control's own and not that of the window class.
    EXPECT_EQ(0, label->OnMessage(WinMessage{ label->Handle(), 0, VK_TAB, WM_KEYDOWN }));
}

TEST_F(ControlTest, FocusNotificationsReachTheFocusHandler)
{
    AddButtons();
    Open();
    FocusProbe* probe = new FocusProbe(m_dialog, 101);
    HWND item = probe->Handle();
    // The notification goes to the dialog, as a real one would, and is routed to the control by id
    // and handle. OnFocus receives WM_SETFOCUS or WM_KILLFOCUS in place of the button codes.
    SendMessageW(m_dialog->Handle(), WM_COMMAND, MAKEWPARAM(101, BN_SETFOCUS),
                 reinterpret_cast<LPARAM>(item));
    SendMessageW(m_dialog->Handle(), WM_COMMAND, MAKEWPARAM(101, BN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(item));
    ASSERT_EQ(2u, probe->focusMessages.size());
    EXPECT_EQ(uint32_t(WM_SETFOCUS), probe->focusMessages[0]);
    EXPECT_EQ(uint32_t(WM_KILLFOCUS), probe->focusMessages[1]);
}

TEST_F(ControlTest, ClickHandlersFireForTheirOwnControlOnly)
{
    AddButtons();
    Open();
    Button* one = new Button(m_dialog, 101);
    Button* two = new Button(m_dialog, 102);
    HandlerProbe clicks, byId, doubleClicks;
    EXPECT_TRUE(one->AddClickHandler(Bind(&clicks, &HandlerProbe::OnEvent)));
    // The same object and method are already registered, so the second call is refused and one
    // click still counts once.
    EXPECT_FALSE(one->AddClickHandler(Bind(&clicks, &HandlerProbe::OnEvent)));
    EXPECT_TRUE(two->AddClickHandlerById(Bind(&byId, &HandlerProbe::OnEvent)));
    EXPECT_TRUE(one->AddDoubleClickHandler(Bind(&doubleClicks, &HandlerProbe::OnEvent)));

    // BM_CLICK makes the button notify its parent just as a mouse click does. The counters then
    // show that a click on one button leaves the other's handler alone, whether it was bound by
    // control or by id.
    SendMessageW(one->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(1, clicks.calls);
    EXPECT_EQ(101, LOWORD(clicks.last.wParam));
    EXPECT_EQ(0, byId.calls);
    SendMessageW(two->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(1, clicks.calls);
    EXPECT_EQ(1, byId.calls);

    SendMessageW(m_dialog->Handle(), WM_COMMAND, MAKEWPARAM(101, STN_DBLCLK),
                 reinterpret_cast<LPARAM>(one->Handle()));
    EXPECT_EQ(1, doubleClicks.calls);

    // Bindings are compared by object and method, so a freshly made Bind finds the one added
    // earlier.
    EXPECT_TRUE(one->RemoveClickHandler(Bind(&clicks, &HandlerProbe::OnEvent)));
    EXPECT_TRUE(one->RemoveDoubleClickHandler(Bind(&doubleClicks, &HandlerProbe::OnEvent)));
    SendMessageW(one->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(1, clicks.calls);
    EXPECT_TRUE(two->RemoveClickHandlerById(Bind(&byId, &HandlerProbe::OnEvent)));
}

TEST_F(ControlTest, OnlyEnabledControlsTakePartInChecks)
{
    AddButtons();
    Open();
    Control* control = new Control(m_dialog, 101, -1, -1);
    EXPECT_TRUE(control->TakesPartInChecks());
    // The window is disabled behind the object's back, which shows that the state is asked of the
    // window at each call and not remembered.
    EnableWindow(control->Handle(), FALSE);
    EXPECT_FALSE(control->TakesPartInChecks());
    // BS_BOTTOM has the bit of ES_READONLY: a button is no read-only editor.
    EnableWindow(control->Handle(), TRUE);
    control->AddStyle(BS_BOTTOM);
    EXPECT_FALSE(control->IsReadOnly());
    EXPECT_TRUE(control->TakesPartInChecks());
}

TEST_F(ControlTest, ScrollByLineStepsAndSendsThePositionBefore)
{
    m_template.Item(DialogTemplate::StaticClass, WS_VSCROLL, 5, 5, 50, 50, 110, u"");
    Open();
    FocusProbe* probe = new FocusProbe(m_dialog, 110);
    // The range is 0 to 50 and the position starts at 10.
    SCROLLINFO info = { sizeof(info), SIF_RANGE | SIF_POS, 0, 50, 0, 10, 0 };
    SetScrollInfo(probe->Handle(), SB_VERT, &info, FALSE);

    // The cases build on each other: line down goes from 10 to 11, line up from 11 back to 10.
    // Page and thumb codes leave the position to the receiver of the message but are still sent.
    struct Case { int code; int after; } cases[] = {
        { SB_LINEDOWN, 11 }, { SB_LINEUP, 10 }, { SB_PAGEDOWN, 10 }, { SB_THUMBTRACK, 10 },
    };
    for (const Case& c : cases) {
        probe->scrolls.clear();
        int before = GetScrollPos(probe->Handle(), SB_VERT);
        EXPECT_EQ(1, probe->ScrollByLine(1, c.code));
        EXPECT_EQ(c.after, GetScrollPos(probe->Handle(), SB_VERT)) << c.code;
        ASSERT_EQ(1u, probe->scrolls.size());
        EXPECT_EQ(c.code, LOWORD(probe->scrolls[0]));
        // The high word carries the position before the step, so line up reports 11 although the
        // bar already stands at 10.
        EXPECT_EQ(before, HIWORD(probe->scrolls[0]));
    }

    // With the window's own bar object the line is stepped once, by the object.
    ScrollBar* bar = probe->GetVerticalScrollBar();
    ASSERT_NE(nullptr, bar);
    // The position is 10 here. If both the control and its bar object stepped, the result would be
    // 12 instead of 11.
    probe->ScrollByLine(1, SB_LINEDOWN);
    EXPECT_EQ(11, GetScrollPos(probe->Handle(), SB_VERT));
}

TEST_F(ControlTest, TextColourIsUsedForControlColours)
{
    AddButtons();
    Open();
    StaticText* label = new StaticText(m_dialog, 103);
    // Without a background brush the system colours stay.
    EXPECT_EQ(nullptr, label->OnCtlColor(WinMessage{ label->Handle(), 0, 0, WM_CTLCOLORSTATIC }));
    // The background comes first, since without it the control supplies no brush and its text
    // colour is not used either.
    label->SetBackgroundColour(RGB(0, 0, 255), false);
    RGBColour previous = label->SetTextColour(RGBColour(255, 0, 0), false);
    // Until a colour is set, the previous one is the system's button text colour.
    EXPECT_EQ(RGBColour(static_cast<uint32_t>(GetSysColor(COLOR_BTNTEXT))), previous);
    HDC dc = GetDC(label->Handle());
    // A static control asks its parent for colours in this way. The dialog passes the question to
    // the control, which writes both colours into the device context and returns the brush, so the
    // context is released only after they have been read.
    HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(
        m_dialog->Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
        reinterpret_cast<LPARAM>(label->Handle())));
    EXPECT_NE(nullptr, brush);
    EXPECT_EQ(RGB(255, 0, 0), GetTextColor(dc));
    EXPECT_EQ(RGB(0, 0, 255), GetBkColor(dc));
    ReleaseDC(label->Handle(), dc);
}

TEST_F(ControlTest, RecreateKeepsTheObjectAndRekeysFocusBindings)
{
    AddButtons();
    Open();
    FocusProbe* probe = new FocusProbe(m_dialog, 101);
    HWND old = probe->Handle();
    RECT before;
    GetWindowRect(old, &before);
    ASSERT_TRUE(probe->Recreate());
    HWND now = probe->Handle();
    ASSERT_NE(nullptr, now);
    EXPECT_NE(old, now);
    EXPECT_FALSE(IsWindow(old));
    // The new window was created by the control and not by the dialog template, so the object
    // stops counting as a template item but keeps its id and place.
    EXPECT_FALSE(probe->IsTemplateItem());
    EXPECT_EQ(101, GetDlgCtrlID(now));
    EXPECT_EQ(static_cast<Window*>(probe), Window::FromHandle(now));
    RECT after;
    GetWindowRect(now, &after);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.bottom, after.bottom);

    SendMessageW(m_dialog->Handle(), WM_COMMAND, MAKEWPARAM(101, BN_SETFOCUS),
                 reinterpret_cast<LPARAM>(now));
    // The notification names the new handle, so it arrives only if the focus bindings moved over
    // from the old one. A count of one also shows that they were not doubled.
    ASSERT_EQ(1u, probe->focusMessages.size());
    EXPECT_EQ(uint32_t(WM_SETFOCUS), probe->focusMessages[0]);
}
