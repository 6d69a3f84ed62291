/*
 * Wraps real dialog windows in CheckBox, RadioGroup and PushButton objects and checks how they
 * exchange values with bound ints, react to clicks and keys, and answer dialog messages. Template
 * entries are queued in m_template before Open, and the control objects then attach to the
 * resulting windows by control id, so the ids in both places must agree. A value travels from the
 * bound int into the control at construction and on Load, and back on Save, which is why the tests
 * read the int separately from the control's state.
 */
#include "gui/tests/ControlFixture.h"

#include "gui/controls/Button.h"
#include "gui/controls/RadioGroup.h"

namespace {

class ButtonTest : public ControlFixture
{
protected:
    // Queues two two-state boxes and one three-state box, so that one variable value can be tried
    // on both kinds. Call it before Open.
    void AddCheckBoxes()
    {
        m_template.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 5, 80, 10, 201, u"A");
        m_template.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 17, 80, 10, 202, u"B");
        m_template.Item(DialogTemplate::ButtonClass, BS_AUTO3STATE | WS_TABSTOP, 5, 29, 80, 10, 203, u"C");
    }

    // Queues a frame with three buttons on consecutive ids, because RadioGroup is told just the
    // first and last id. WS_GROUP sits on the first button alone, which makes the three one group
    // for dialog navigation. The style is BS_RADIOBUTTON rather than the automatic kind, so
    // Windows does not move the check on a click; that has to come from RadioGroup.
    void AddRadioGroup()
    {
        m_template.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 100, 2, 90, 60, 300, u"Group");
        m_template.Item(DialogTemplate::ButtonClass, BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP, 105, 12, 80, 10, 301, u"R0");
        m_template.Item(DialogTemplate::ButtonClass, BS_RADIOBUTTON | WS_TABSTOP, 105, 24, 80, 10, 302, u"R1");
        m_template.Item(DialogTemplate::ButtonClass, BS_RADIOBUTTON | WS_TABSTOP, 105, 36, 80, 10, 303, u"R2");
    }

    // A timer callback that ends the thread's open menu. It can fire while the menu is up because
    // the menu's own message loop still dispatches timer messages.
    static void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

    // A box in the mixed state answers BST_INDETERMINATE and therefore counts as not checked here.
    static bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

} // namespace

TEST_F(ButtonTest, CheckBoxesSharingAnIntChangeOnlyTheirOwnBits)
{
    AddCheckBoxes();
    Open();
    int flags = 0x100 | 0x1;  // 0x100 belongs to no box
    // The variable is 0x101: mask 0x1 is set in it and mask 0x2 is not, so a starts checked and b
    // starts clear.
    CheckBox* a = new CheckBox(m_dialog, 201, &flags, 0x1);
    CheckBox* b = new CheckBox(m_dialog, 202, &flags, 0x2);
    EXPECT_TRUE(Checked(a->Handle()));
    EXPECT_FALSE(Checked(b->Handle()));

    // The user turns both over; the dialog stores one after the other.
    a->SetCheck(0);
    b->SetCheck(1);
    // Save replaces just the bits of the box's own mask: 0x101 becomes 0x100 when a clears 0x1,
    // then 0x102 when b adds 0x2.
    EXPECT_EQ(1, a->Save());
    EXPECT_EQ(1, b->Save());
    EXPECT_EQ(0x100 | 0x2, flags);

    // Stored the other way round the result is the same.
    a->SetCheck(1);
    b->SetCheck(0);
    // From 0x102, b first clears 0x2 and leaves 0x100, then a adds 0x1 and gives 0x101.
    b->Save();
    a->Save();
    EXPECT_EQ(0x100 | 0x1, flags);
}

TEST_F(ButtonTest, MixedValueOnTwoAndThreeStateBoxes)
{
    AddCheckBoxes();
    Open();
    int twoState = static_cast<int>(CheckMixed);
    int threeState = static_cast<int>(CheckMixed);
    // Both boxes get the same mask and the same mixed value, so the differing results come from
    // the window style alone: 201 is two-state and 203 is three-state.
    CheckBox* two = new CheckBox(m_dialog, 201, &twoState, 0x4);
    CheckBox* three = new CheckBox(m_dialog, 203, &threeState, 0x4);
    EXPECT_EQ(0u, two->GetCheck());
    EXPECT_EQ(CheckMixed, three->GetCheck());
    EXPECT_FALSE(two->IsThreeState());
    EXPECT_TRUE(three->IsThreeState());

    // A two-state box cannot keep the mixed value: bit 31 and its mask go.
    two->Save();
    EXPECT_EQ(0, twoState);
    three->Save();
    EXPECT_EQ(static_cast<int>(CheckMixed), threeState);

    // 0x10 lies outside the mask 0x4, so the three-state box loads as unchecked, not as mixed.
    threeState = 0x10;
    three->Load();
    EXPECT_EQ(0u, three->GetCheck());
    three->SetCheck(-1);
    three->Save();
    // Bits of another box keep the variable out of the mixed value.
    EXPECT_EQ(0x10, threeState);
}

// This constructor creates the window itself, so no template entry is queued and Open builds a
// dialog without the box.
TEST_F(ButtonTest, CheckBoxOfItsOwnWindow)
{
    Open();
    int value = 0x8;
    CheckBox* box = new CheckBox(m_dialog, nullptr, WS_CHILD | WS_VISIBLE, u"Own", &value, 400, 0x8);
    ASSERT_NE(nullptr, box->Handle());
    EXPECT_EQ(VokText(u"Own"), box->GetWindowText());
    // The style passed in names no button type; the type found here was added by the control.
    EXPECT_EQ(uint32_t(BS_CHECKBOX), GetWindowLongW(box->Handle(), GWL_STYLE) & BS_TYPEMASK);
    // GetCheck reports the state 1, not the masked bit 0x8. Saving state 0 then clears that bit
    // and leaves 0.
    EXPECT_EQ(1u, box->GetCheck());
    box->SetCheck(0);
    box->Save();
    EXPECT_EQ(0, value);
}

TEST_F(ButtonTest, RadioGroupLoadsClicksAndStoresTheIndex)
{
    AddRadioGroup();
    Open();
    int choice = 1;
    // Arguments are the frame id, the first and last button id and the bound index. The index
    // counts from 0, so the value 1 checks button 302.
    RadioGroup* group = new RadioGroup(m_dialog, 300, 301, 303, &choice);
    ASSERT_EQ(3, group->GetCount());
    EXPECT_EQ(WindowKindRadioGroup, group->Kind());
    EXPECT_EQ(1, group->GetSelection());
    EXPECT_TRUE(Checked(Item(302)));

    HandlerProbe clicks;
    // Starts at -2 because -1 is a real answer meaning no selection; a handler that did not run
    // would thus be noticed.
    int selectionSeen = -2;
    // Reads the selection from inside the click handler, which tells whether the group updates
    // itself before or after it calls its handlers.
    struct Seen
    {
        RadioGroup* group;
        int* seen;
        LRESULT On(const WinMessage&) { *seen = group->GetSelection(); return 0; }
    } seen = { group, &selectionSeen };
    group->AddClickHandler(Bind(&clicks, &HandlerProbe::OnEvent));
    group->AddClickHandler(Bind(&seen, &Seen::On));

    SendMessageW(Item(303), BM_CLICK, 0, 0);
    EXPECT_EQ(2, group->GetSelection());
    EXPECT_TRUE(Checked(Item(303)));
    EXPECT_FALSE(Checked(Item(302)));
    EXPECT_EQ(1, clicks.calls);
    // The click arrives with the id of the group, 300, and not with that of the button pressed,
    // 303.
    EXPECT_EQ(300, LOWORD(clicks.last.wParam));
    EXPECT_EQ(2, selectionSeen);  // handlers run after the selection changed

    // Clicking changes the control's selection but leaves the bound index at 1 until Save.
    EXPECT_EQ(1, choice);
    group->Save();
    EXPECT_EQ(2, choice);

    // An index outside the buttons shows none and stores -1.
    choice = 7;
    group->Load();
    EXPECT_EQ(-1, group->GetSelection());
    EXPECT_FALSE(Checked(Item(301)) || Checked(Item(302)) || Checked(Item(303)));
    group->Save();
    EXPECT_EQ(-1, choice);
}

TEST_F(ButtonTest, RadioGroupWithReversedIdsAndArrowKeys)
{
    AddRadioGroup();
    Open();
    int choice = 0;
    // The id range is given backwards here; the group still orders its buttons by ascending id, so
    // index 0 is 301 and index 2 is 303. An index past the end gives null.
    RadioGroup* group = new RadioGroup(m_dialog, 300, 303, 301, &choice);
    ASSERT_EQ(3, group->GetCount());
    EXPECT_EQ(301, group->GetButton(0)->ControlId());
    EXPECT_EQ(303, group->GetButton(2)->ControlId());
    EXPECT_EQ(nullptr, group->GetButton(3));

    // The GetFocus checks below need the focus to start on the first button of a foreground
    // dialog.
    SetForegroundWindow(m_dialog->Handle());
    SetFocus(Item(301));
    // Beyond the first button: consumed, focus stays.
    EXPECT_EQ(1, group->OnArrowKey(WinMessage{ Item(301), 0, VK_UP, WM_KEYDOWN }));
    EXPECT_EQ(Item(301), GetFocus());
    // Down moves the focus, not the check.
    SendMessageW(Item(301), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Item(302), GetFocus());
    EXPECT_EQ(0, group->GetSelection());
    // OnArrowKey answers 1 for a key it consumed; a letter gets 0 and is left for others to
    // handle.
    EXPECT_EQ(0, group->OnArrowKey(WinMessage{ Item(301), 0, 'A', WM_KEYDOWN }));

    // Disabling the group reaches its buttons as well as the frame, and also takes it out of the
    // checks.
    group->Enable(false);
    EXPECT_FALSE(IsWindowEnabled(Item(301)));
    EXPECT_FALSE(IsWindowEnabled(Item(300)));
    EXPECT_FALSE(group->TakesPartInChecks());
}

TEST_F(ButtonTest, PushButtonDialogCodeAndFlash)
{
    m_template.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 50, 14, 210, u"Push");
    m_template.Item(DialogTemplate::ButtonClass, BS_OWNERDRAW | WS_TABSTOP, 5, 25, 50, 14, 211, u"Drawn");
    Open();
    PushButton* plain = new PushButton(m_dialog, 210);
    PushButton* drawn = new PushButton(m_dialog, 211);
    // The code is masked first, so further dialog-code flags may be present without failing the
    // comparison.
    EXPECT_EQ(uint32_t(DLGC_WANTARROWS | DLGC_WANTCHARS),
              plain->DlgCode() & (DLGC_WANTARROWS | DLGC_WANTCHARS));
    EXPECT_TRUE(plain->DlgCode() & DLGC_DEFPUSHBUTTON);
    // An owner-drawn button does not report itself as a default push button, although both objects
    // have the same class.
    EXPECT_FALSE(drawn->DlgCode() & DLGC_DEFPUSHBUTTON);

    EXPECT_FALSE(plain->IsFlashing());
    plain->StartFlash(500);
    // The flash is on directly after StartFlash, with no message pumped and hence no timer tick
    // needed.
    EXPECT_TRUE(plain->IsFlashOn());
    plain->StartFlash(250);  // only the timer is replaced
    EXPECT_TRUE(plain->IsFlashOn());
    EXPECT_TRUE(plain->IsFlashing());
    plain->StopFlash();
    EXPECT_FALSE(plain->IsFlashOn());
    EXPECT_FALSE(plain->IsFlashing());

    // The return value is the entry count including the new one, and a separator counts as an
    // entry.
    EXPECT_EQ(1, plain->AddPopupItem(u"First", 5001));
    EXPECT_EQ(2, plain->AddPopupSeparator());
    plain->ClearPopupItems();
    EXPECT_EQ(0, plain->PopupItemCount());

    // The owner-drawn button is drawn by its object; other items are not.
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = drawn->Handle();
    item.hDC = GetDC(drawn->Handle());
    GetClientRect(drawn->Handle(), &item.rcItem);
    item.itemState = ODS_SELECTED | ODS_FOCUS;
    // WinMessage takes lParam before wParam, so the item pointer stands second and the message
    // number last.
    WinMessage draw = { drawn->Handle(), reinterpret_cast<LPARAM>(&item), 0, WM_DRAWITEM };
    EXPECT_EQ(1, drawn->DrawItem(draw));
    ReleaseDC(drawn->Handle(), item.hDC);
    // The message still points at this structure, so changing the type is enough for the second
    // call. The DC has been released by now, so the request must be turned down on its type before
    // anything is drawn.
    item.CtlType = ODT_MENU;
    EXPECT_EQ(0, drawn->DrawItem(draw));
}

TEST_F(ButtonTest, PopupCommandGoesToTheDialogAsFromTheButton)
{
    m_template.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 50, 14, 220, u"More");
    Open();
    // The dialog has to be visible before it can come to the foreground and receive the keys.
    ShowWindow(m_dialog->Handle(), SW_SHOW);
    PushButton* button = new PushButton(m_dialog, 220);
    HandlerProbe chosen;
    chosen.result = 1;
    // Registered for command 5002 alone, so picking the entry First would leave the call count at
    // 0.
    m_dialog->AddCommandHandler(Bind(&chosen, &HandlerProbe::OnEvent), 5002);

    button->ShowPopup();  // no entries: nothing opens
    button->AddPopupItem(u"First", 5001);
    button->AddPopupSeparator();
    button->AddPopupItem(u"Second", 5002);
    // Keys already queued drive the menu: down past the separator, then Return.
    SetForegroundWindow(m_dialog->Handle());
    SetFocus(button->Handle());
    // The first Down lands on First, the second skips the separator and lands on Second, and
    // Return picks it. The keys must be posted before ShowPopup, because that call does not return
    // until the menu closes.
    for (WPARAM key : { VK_DOWN, VK_DOWN, VK_RETURN })
        PostMessageW(button->Handle(), WM_KEYDOWN, key, 0);
    // Should the keys miss, the menu is closed rather than left waiting.
    UINT_PTR guard = SetTimer(nullptr, 0, 5000, CloseMenu);
    button->ShowPopup();
    KillTimer(nullptr, guard);
    Pump();
    ASSERT_EQ(1, chosen.calls);
    // The low word carries the entry's command and the high word 0, the same as BN_CLICKED; lParam
    // holds the button's window, as in a real click.
    EXPECT_EQ(MAKEWPARAM(5002, 0), chosen.last.wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(button->Handle()), chosen.last.lParam);
}

TEST_F(ButtonTest, GroupFramePassesMouseInputToTheButtonsUnderIt)
{
    AddRadioGroup();
    Open();
    int choice = 0;
    RadioGroup* group = new RadioGroup(m_dialog, 300, 301, 303, &choice);
    RadioButton* second = group->GetButton(1);
    HandlerProbe downs;
    downs.result = 0;
    EXPECT_EQ(1, second->AddMessageHandler(Bind(&downs, &HandlerProbe::OnEvent), WM_LBUTTONDOWN));

    RECT button;
    GetWindowRect(second->Handle(), &button);
    // Takes a point 3 right of and 2 below the button's corner, in screen coordinates, and
    // converts it to the frame's client coordinates, since that is what a mouse message to the
    // frame carries.
    POINT inGroup = { button.left + 3, button.top + 2 };
    ScreenToClient(group->Handle(), &inGroup);
    SendMessageW(group->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inGroup.x, inGroup.y));
    ASSERT_EQ(1, downs.calls);
    // The forwarded message has been converted to the button's own coordinates, so the offsets 3
    // and 2 come back. The signed cast matches how mouse messages pack positions.
    EXPECT_EQ(3, static_cast<int16_t>(LOWORD(downs.last.lParam)));
    EXPECT_EQ(2, static_cast<int16_t>(HIWORD(downs.last.lParam)));

    // A point over no button stays with the group.
    SendMessageW(group->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(1, downs.calls);
    // Handlers are found by object and method, so a freshly built Bind of the same pair removes
    // the earlier one.
    EXPECT_EQ(1, second->RemoveMessageHandler(Bind(&downs, &HandlerProbe::OnEvent), WM_LBUTTONDOWN));
}
