/*
 * Exercises static controls inside a live dialog: labels, a frame, and icons with a hint or a text
 * editor behind them. Each dialog test adds its items to m_template where it needs them, calls
 * Open(), and then builds control objects on m_dialog. Messages are sent straight to windows or
 * handed to handlers such as OnMouseMove(), so no real mouse is needed. The editor test is the
 * exception in timing: a click waits there for a thread timer, whose callback answers through
 * static fields that the test must set first.
 */
#include "gui/tests/ControlFixture.h"

#include "gui/controls/Button.h"
#include "gui/controls/StaticIcon.h"
#include "gui/controls/StaticText.h"
#include "gui/draw/wIcon.h"

namespace {

class StaticTest : public ControlFixture
{
protected:
    // LoadIconW yields a shared system icon that must not be destroyed. The wrapper around it is
    // new on each call, so it has to be deleted or passed on with ownership.
    static wIcon* NewIcon() { return new wIcon(LoadIconW(nullptr, IDI_INFORMATION), false); }
};

} // namespace

TEST_F(StaticTest, LabelsOfTemplateAndOwnWindow)
{
    m_template.Item(DialogTemplate::StaticClass, SS_LEFT, 5, 5, 80, 10, 501, u"Template");
    Open();
    StaticText* item = new StaticText(m_dialog, 501);
    // No template item carries the id 502; this constructor makes the window itself, whereas the
    // one above binds to the item 501.
    StaticText* own = new StaticText(m_dialog, nullptr, WS_CHILD | WS_VISIBLE, nullptr, 502);
    EXPECT_EQ(VokText(u"Template"), item->GetWindowText());
    ASSERT_NE(nullptr, own->Handle());
    EXPECT_TRUE(own->GetWindowText().IsEmpty());
    EXPECT_EQ(-1, own->SetFocusCode());
    EXPECT_EQ(VokText(u"STATIC"), own->ClassName());
}

TEST_F(StaticTest, ControlsInsideAFrameReportToTheFramesParent)
{
    Open();
    StaticFrame* frame = new StaticFrame(m_dialog, nullptr, WS_CHILD | WS_VISIBLE, 510);
    ASSERT_NE(nullptr, frame->Handle());
    // The frame gets 200 x 100 so that the button at (5, 5) with 60 x 20 fits inside it.
    SetWindowPos(frame->Handle(), nullptr, 0, 0, 200, 100, SWP_NOZORDER);
    // A button whose window lies inside the frame's window.
    HWND inner = CreateWindowExW(0, u"BUTTON", u"In", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 5,
                                 60, 20, frame->Handle(),
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(511)), nullptr, nullptr);
    ASSERT_NE(nullptr, inner);
    HandlerProbe dialogSaw, buttonSaw;
    // The dialog listens for 511 although the button's parent window is the frame. The handler is
    // reached only if the frame passes the command on.
    m_dialog->AddCommandHandler(Bind(&dialogSaw, &HandlerProbe::OnEvent), 511);
    Button* button = new Button(m_dialog, -1);
    ASSERT_TRUE(button->Attach(inner));
    button->AddClickHandler(Bind(&buttonSaw, &HandlerProbe::OnEvent));
    dialogSaw.result = 0;
    buttonSaw.result = 0;

    // BM_CLICK makes the button send WM_COMMAND to its parent, here the frame.
    SendMessageW(inner, BM_CLICK, 0, 0);
    EXPECT_EQ(1, dialogSaw.calls);
    EXPECT_EQ(1, buttonSaw.calls);  // once, not again from the frame

    // A plain static control without SS_NOTIFY answers HTTRANSPARENT here; HTCLIENT means that the
    // frame takes the mouse itself.
    EXPECT_EQ(HTCLIENT, SendMessageW(frame->Handle(), WM_NCHITTEST, 0, 0));
    EXPECT_EQ(1, SendMessageW(frame->Handle(), WM_SETCURSOR,
                              reinterpret_cast<WPARAM>(frame->Handle()), HTCLIENT));
    delete button;
}

TEST_F(StaticTest, IconOwnershipOnReplacement)
{
    m_template.Item(DialogTemplate::StaticClass, SS_ICON, 5, 5, 20, 20, 520, u"");
    Open();
    wIcon* first = NewIcon();
    // The last argument false leaves the icon with the caller, true hands it to the control.
    StaticIcon* icon = new StaticIcon(m_dialog, 520, first, false);
    EXPECT_EQ(first, icon->GetIcon());
    EXPECT_EQ(reinterpret_cast<LRESULT>(first->Handle()),
              SendMessageW(icon->Handle(), STM_GETICON, 0, 0));

    // A shared icon goes back to the caller; an owned one is deleted.
    wIcon* second = NewIcon();
    EXPECT_EQ(first, icon->SetIcon(second, true));
    delete first;
    // The second icon was owned, so replacing it deletes it and nothing comes back. Deleting it
    // here as well would free it twice.
    EXPECT_EQ(nullptr, icon->SetIcon(NewIcon(), true));
    EXPECT_EQ(nullptr, icon->SetIcon(nullptr, false));
    EXPECT_EQ(0, SendMessageW(icon->Handle(), STM_GETICON, 0, 0));
}

TEST_F(StaticTest, HintNeedsABoundText)
{
    m_template.Item(DialogTemplate::StaticClass, SS_ICON | SS_NOTIFY, 5, 5, 20, 20, 530, u"");
    Open();
    StaticIcon* icon = new StaticIcon(m_dialog, 530, NewIcon(), true);
    // The fields run window, lParam, wParam, message, so the position stands before the key flags.
    WinMessage move = { icon->Handle(), MAKELPARAM(2, 2), 0, WM_MOUSEMOVE };

    // Unbound: no hint, no editor, the icon still shown.
    icon->OnMouseMove(move);
    EXPECT_FALSE(icon->IsHintPending());
    EXPECT_TRUE(icon->HintText().IsEmpty());
    EXPECT_NE(0, SendMessageW(icon->Handle(), STM_GETICON, 0, 0));

    VokText note;
    icon->SetPopup(u"Note", u"Text", &note, 3, u"");
    EXPECT_TRUE(icon->HintText().IsEmpty());  // empty text, empty default: nothing to show
    icon->DoPopup();
    EXPECT_EQ(0, icon->ChildCount());
    icon->SetPopup(u"Note", u"Text", &note, 3, u"No note");
    EXPECT_EQ(VokText(u"No note"), icon->HintText());
    note = u"Check the seams";
    // Binding again after the variable changed takes the new text into the icon, which holds its
    // own copy.
    icon->SetPopup(u"Note", u"Text", &note, 3, u"No note");
    EXPECT_EQ(VokText(u"Check the seams"), icon->HintText());
    icon->DoPopup();
    ASSERT_EQ(1, icon->ChildCount());
    EXPECT_TRUE(IsWindowVisible(icon->Child(0)->Handle()));
    delete icon->Child(0);

    // A read-only icon still shows its hint.
    EXPECT_FALSE(icon->SetReadOnly(true));
    icon->OnMouseMove(move);
    // With a text bound, the same move that did nothing at the start begins the wait. The capture
    // keeps moves coming after the pointer has left the icon.
    EXPECT_TRUE(icon->IsHintPending());
    EXPECT_TRUE(icon->HasCapture());
    // A move out of the icon ends the wait.
    icon->OnMouseMove(WinMessage{ icon->Handle(), MAKELPARAM(500, 500), 0, WM_MOUSEMOVE });
    EXPECT_FALSE(icon->IsHintPending());
    EXPECT_FALSE(icon->HasCapture());

    // The icon holds a text: the dialog's store writes it.
    icon->HeldTextRef() = u"Edited";
    EXPECT_EQ(1, icon->Save());
    EXPECT_EQ(VokText(u"Edited"), note);
}

namespace {

// Answers the editor that a click opens: types a text and presses OK.
struct EditorAnswer
{
    // A timer without a window runs its procedure when a message loop dispatches it, so this is
    // reached from inside the editor's own loop. While no window or only the owner is active, it
    // returns and tries again at the next tick.
    static void CALLBACK Answer(HWND, UINT, UINT_PTR id, DWORD)
    {
        HWND editor = GetActiveWindow();
        if (!editor || editor == s_owner)
            return;
        // Stopped before the answer is sent, so that a later tick cannot answer a second time.
        KillTimer(nullptr, id);
        ++s_opened;
        if (HWND edit = FindWindowExW(editor, nullptr, u"Edit", nullptr))
            SetWindowTextW(edit, u"Typed");
        SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(editor, IDOK)));
    }
    static HWND s_owner;
    static int s_opened;
};

HWND EditorAnswer::s_owner = nullptr;
int EditorAnswer::s_opened = 0;

} // namespace

TEST_F(StaticTest, ClickEditsTheHeldTextUnlessReadOnly)
{
    m_template.Item(DialogTemplate::StaticClass, SS_ICON | SS_NOTIFY, 5, 5, 20, 20, 540, u"");
    Open();
    StaticIcon* icon = new StaticIcon(m_dialog, 540, NewIcon(), true);
    VokText note(u"Old");
    icon->SetPopup(u"Note", u"Text", &note, 1, nullptr);
    // The statics outlive a test, so both are set before the timer starts.
    EditorAnswer::s_owner = m_dialog->Handle();
    EditorAnswer::s_opened = 0;
    WinMessage click = { icon->Handle(), MAKELPARAM(2, 2), MK_LBUTTON, WM_LBUTTONDOWN };

    // The timer answers an editor should one open, so nothing hangs.
    UINT_PTR timer = SetTimer(nullptr, 0, 30, EditorAnswer::Answer);
    icon->SetReadOnly(true);
    icon->OnButtonDown(click);
    EXPECT_EQ(0, EditorAnswer::s_opened);

    icon->SetReadOnly(false);
    icon->OnButtonDown(click);
    // Answer() has already stopped the timer if an editor opened; this call ends it when none did.
    KillTimer(nullptr, timer);
    EXPECT_EQ(1, EditorAnswer::s_opened);
    EXPECT_EQ(VokText(u"Typed"), icon->HeldText());
    EXPECT_EQ(VokText(u"Old"), note);  // the variable waits for the store
    icon->Save();
    EXPECT_EQ(VokText(u"Typed"), note);
}

// A message box icon comes at the system's icon size, never at the size of
// the largest image the system keeps.
TEST_F(StaticTest, MessageBoxIconsHaveTheSystemIconSize)
{
    for (uint32_t flag : {MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR, MB_ICONQUESTION}) {
        // The cast selects the constructor for a message box flag, not the one for an icon handle
        // that NewIcon() uses.
        wIcon icon(int32_t(flag), true);
        const SIZE size = icon.GetSize();
        EXPECT_EQ(GetSystemMetrics(SM_CXICON), size.cx) << flag;
        EXPECT_EQ(GetSystemMetrics(SM_CYICON), size.cy) << flag;
    }
}
