/*
 * Opens real dialogs, from templates built in memory or from the program's resources, and checks
 * how they are created, answered, closed, placed and tied to their owner. A DialogTemplate is
 * filled by Begin and then Item calls and handed to a DialogFrame, whose Run shows it modal or
 * modeless; DialogFrameProbe overrides the protocol methods to count their calls. The fixture
 * makes the Application before each test body and deletes it afterwards, so dialogs that are
 * locals are gone by then. A modal Run blocks, so its clicks are prepared in a ModalSteps object
 * beforehand.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "app/TextHolder.h"
#include "gui/controls/Button.h"
#include "gui/controls/Control.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"

namespace {

// Counts the protocol calls; OK can be refused.
class DialogFrameProbe : public DialogFrame
{
public:
    DialogFrameProbe(const DialogTemplate* t, bool handlesOk = true)
        : DialogFrame(nullptr, t, handlesOk, true)
    {
    }
    LRESULT SetUpControls(const WinMessage&) override
    {
        ++setUps;
        return 1;
    }
    int32_t Accept() override
    {
        ++accepts;
        return refuseOk;
    }
    int32_t OnCancel() override
    {
        ++cancels;
        return 0;
    }

    int setUps = 0, accepts = 0, cancels = 0;
    // What Accept answers: nonzero refuses the OK and keeps the dialog open, 0 lets it close.
    int32_t refuseOk = 0;
};

void DialogFrameTestTemplate(DialogTemplate& t, uint32_t style = WS_POPUP | WS_CAPTION)
{
    t.Begin(style, 0, 120, 60, u"Probe");
    // This edit lacks WS_TABSTOP, so the tab order consists of the two buttons alone. Of those,
    // one gives its class by constant and the other by name, which covers both ways of writing an
    // item.
    t.Item(DialogTemplate::EditClass, WS_BORDER, 5, 5, 100, 12, 100, u"text");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 40, 50, 14, IDOK,
           u"OK");
    t.Item(u"Button", BS_PUSHBUTTON | WS_TABSTOP, 60, 40, 50, 14, IDCANCEL, u"Cancel");
}

// A window with a hot key, to see whether the key is live.
struct HotKeyOwner : Window
{
    LRESULT OnCommand(const WinMessage&) override { return 1; }
};

class DialogFrameTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }

    bool HotKeyLive()
    {
        // The key goes straight to the application's handler, so the check needs no real key press
        // and no focused window.
        WinMessage key = {nullptr, 1, VK_F9, WM_KEYDOWN};
        return m_app->OnKeyDown(key) != 0;
    }

    Application* m_app;
};

} // namespace

TEST(DialogTemplate, ItemsAreCountedAndClassesByNameWork)
{
    DialogTemplate t;
    // There is no template until Begin has been called.
    EXPECT_EQ(nullptr, t.Get());
    DialogFrameTestTemplate(t);
    ASSERT_NE(nullptr, t.Get());
    EXPECT_EQ(3, t.ItemCount());
    const DLGTEMPLATE* header = static_cast<const DLGTEMPLATE*>(t.Get());
    // Windows takes the number of items to read from cdit, so it has to keep pace with each Item
    // call.
    EXPECT_EQ(3, header->cdit);
    EXPECT_NE(0u, header->style & DS_SETFONT);
    // A live modeless dialog proves the layout: every item became a control.
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), header, nullptr,
                                             nullptr, 0);
    ASSERT_NE(nullptr, dialog);
    char16_t text[16] = {};
    GetDlgItemTextW(dialog, 100, reinterpret_cast<WCHAR*>(text), 16);
    EXPECT_EQ(std::string("text"), VokTestNarrow(text));
    EXPECT_NE(nullptr, GetDlgItem(dialog, IDCANCEL));
    DestroyWindow(dialog);
}

TEST(DialogTemplate, GrowsBeyondAFixedBufferAndRefusesAnEmptyClassName)
{
    DialogTemplate t;
    t.Begin(WS_POPUP, 0, 100, 100, u"Many");
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(t.Item(DialogTemplate::StaticClass, 0, 0, 0, 10, 10, uint16_t(i + 10),
                           u"a longer static text"));
    EXPECT_EQ(400, t.ItemCount());
    // The texts alone need 400 * 21 characters * 2 bytes = 16800 bytes, terminators included, so a
    // buffer fixed at 4096 could not hold them.
    EXPECT_GT(t.ByteSize(), 4096);
    EXPECT_NE(nullptr, t.Get());
    // The refused item also makes the whole template unusable: Get gives null although 400 good
    // items went in before.
    EXPECT_FALSE(t.Item(u"", 0, 0, 0, 1, 1, 1, u""));
    EXPECT_EQ(nullptr, t.Get());
}

TEST_F(DialogFrameTest, ModalOkRefusedStaysOpenAndCancelCloses)
{
    DialogTemplate t;
    DialogFrameTestTemplate(t);
    DialogFrameProbe* dialog = new DialogFrameProbe(&t);
    dialog->refuseOk = 1;
    bool openAfterRefusal = false;
    // Run(true) returns only once the dialog has closed, so both clicks are laid down first. The
    // first OK is refused; the second step notes that the window is still there and then cancels.
    // The lambdas capture by reference, so what they use has to outlive the run.
    ModalSteps steps({[&] { ModalSteps::Click(dialog->Handle(), IDOK); },
                      [&] {
                          openAfterRefusal = IsWindow(dialog->Handle()) != FALSE;
                          ModalSteps::Click(dialog->Handle(), IDCANCEL);
                      }});
    ASSERT_TRUE(dialog->Run(true));
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(1, dialog->setUps);
    EXPECT_EQ(1, dialog->accepts);
    EXPECT_EQ(1, dialog->cancels);
    // The run ends with the window gone, while the object with its counters and button objects
    // lives on until it is deleted.
    EXPECT_EQ(nullptr, dialog->Handle());
    EXPECT_TRUE(dialog->IsModal());
    // The protocol's buttons got objects of their own.
    EXPECT_NE(nullptr, dialog->GetOkButton());
    EXPECT_NE(nullptr, dialog->GetCancelButton());
    EXPECT_EQ(nullptr, dialog->GetAltCancelButton());
    delete dialog;
}

TEST_F(DialogFrameTest, OkProtocolNeedsTheFlagAndTheDialogsOwnButton)
{
    DialogTemplate t;
    DialogFrameTestTemplate(t);

    // A BN_CLICKED IDOK from another window is not the OK protocol; the
    // accelerator code 1 is.
    DialogFrameProbe dialog(&t);
    ASSERT_TRUE(dialog.Run(false));
    ASSERT_NE(nullptr, dialog.Handle());
    // wParam claims IDOK, but lParam names the edit as the sender. A check of the number alone
    // would accept the dialog here.
    SendMessageW(dialog.Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog.Handle(), 100)));
    EXPECT_EQ(0, dialog.accepts);
    // Refusing keeps the window open, so that the call to Accept and the surviving handle can both
    // be checked.
    dialog.refuseOk = 1;
    SendMessageW(dialog.Handle(), WM_COMMAND, MAKEWPARAM(IDOK, 1), 0);
    EXPECT_EQ(1, dialog.accepts);
    EXPECT_NE(nullptr, dialog.Handle());
    // SaveState also takes the window down, as the null handle shows.
    dialog.SaveState();
    EXPECT_EQ(nullptr, dialog.Handle());

    // Without the handles-OK flag the OK button does not accept.
    DialogFrameProbe plain(&t, false);
    ASSERT_TRUE(plain.Run(false));
    ModalSteps::Click(plain.Handle(), IDOK);
    // The click arrives, but the dialog neither accepts nor closes, and no button object was made
    // for OK.
    EXPECT_EQ(0, plain.accepts);
    EXPECT_EQ(nullptr, plain.GetOkButton());
    EXPECT_NE(nullptr, plain.Handle());
}

TEST_F(DialogFrameTest, FailedCreationReportsItAndResumesTheHotKeys)
{
    HotKeyOwner owner;
    ASSERT_EQ(1, m_app->AddHotKey(&owner, 700, VK_F9, 0));
    ASSERT_TRUE(HotKeyLive());

    // A template number that the module lacks, and no template at all.
    DialogFrame missing(nullptr, ResourceRef(4999), true, true);
    // A modal run switches the hot keys off. When creation fails it has to switch them on again
    // before it returns, or F9 would stay dead afterwards. The failure itself shows in the false
    // result, in ModalResult and in a nonzero LastError.
    EXPECT_FALSE(missing.Run(true));
    EXPECT_EQ(-1, missing.ModalResult());
    EXPECT_NE(0u, missing.LastError());
    EXPECT_EQ(nullptr, missing.Handle());
    EXPECT_TRUE(HotKeyLive());

    DialogFrame none(nullptr, static_cast<const DialogTemplate*>(nullptr), true, true);
    EXPECT_FALSE(none.Run(true));
    EXPECT_NE(0u, none.LastError());
    EXPECT_FALSE(none.Run(false));
    EXPECT_TRUE(HotKeyLive());
    // The application was given the address of a local, so the key is removed before owner goes
    // out of scope.
    m_app->RemoveHotKeysOf(&owner);
}

TEST_F(DialogFrameTest, HotKeysAreInactiveInsideAModalDialog)
{
    HotKeyOwner owner;
    ASSERT_EQ(1, m_app->AddHotKey(&owner, 701, VK_F9, 0));
    DialogTemplate t;
    DialogFrameTestTemplate(t);
    DialogFrameProbe dialog(&t);
    // Starts as true, so the test also fails if the step never runs.
    bool liveInside = true;
    ModalSteps steps({[&] {
        liveInside = HotKeyLive();
        ModalSteps::Click(dialog.Handle(), IDOK);
    }});
    ASSERT_TRUE(dialog.Run(true));
    EXPECT_TRUE(steps.AllDone());
    EXPECT_FALSE(liveInside);
    EXPECT_TRUE(HotKeyLive());
    m_app->RemoveHotKeysOf(&owner);
}

TEST_F(DialogFrameTest, TextReferencesAreExpandedWhole)
{
    TextHolder* holder = TextHolder::Instance();
    ASSERT_NE(nullptr, holder);
    holder->AddText(u"Alpha", 9990);
    holder->AddText(u"Beta", 9991);
    DialogTemplate t;
    // A caret with a number stands for the text stored under that number, so ^9991 becomes Beta,
    // in the caption as well as in items. The long item has a reference at each end, which shows
    // both that more than one is replaced and that nothing is cut off.
    t.Begin(WS_POPUP | WS_CAPTION, 0, 200, 60, u"^9991");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 5, 5, 190, 12, 100,
           u"^9990 - a text well beyond fifteen characters ^9991");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 5, 20, 190, 12, 101, u"no reference");
    DialogFrameProbe dialog(&t);
    ASSERT_TRUE(dialog.Run(false));
    WCHAR text[128] = {};
    GetDlgItemTextW(dialog.Handle(), 100, text, 128);
    EXPECT_EQ("Alpha - a text well beyond fifteen characters Beta",
              VokTestNarrow(reinterpret_cast<const char16_t*>(text)));
    GetWindowTextW(dialog.Handle(), text, 128);
    EXPECT_EQ("Beta", VokTestNarrow(reinterpret_cast<const char16_t*>(text)));
    GetDlgItemTextW(dialog.Handle(), 101, text, 128);
    EXPECT_EQ("no reference", VokTestNarrow(reinterpret_cast<const char16_t*>(text)));
}

TEST_F(DialogFrameTest, TabOrderWalksTheTabStopsWithAndWithoutWrapping)
{
    DialogTemplate t;
    DialogFrameTestTemplate(t);
    DialogFrameProbe dialog(&t);
    ASSERT_TRUE(dialog.Run(false));
    Window* ok = dialog.GetOkButton();
    Window* cancel = dialog.GetCancelButton();
    ASSERT_NE(nullptr, ok);
    ASSERT_NE(nullptr, cancel);
    // The second argument allows wrapping. Without it the walk ends in null after Cancel and
    // before OK; with it the walk goes on at the other end.
    EXPECT_EQ(cancel, dialog.NextChild(ok, false));
    EXPECT_EQ(nullptr, dialog.NextChild(cancel, false));
    EXPECT_EQ(ok, dialog.NextChild(cancel, true));
    EXPECT_EQ(nullptr, dialog.PrevChild(ok, false));
    EXPECT_EQ(cancel, dialog.PrevChild(ok, true));
    // The dialog is not one of its own children, so there is no place to start from and even
    // wrapping finds nothing.
    EXPECT_EQ(nullptr, dialog.NextChild(&dialog, true));
}

TEST_F(DialogFrameTest, OwnDialogClassPaintsAGripOnlyWhenResizable)
{
    // Template 1030 names the class "VokDialogFrame" and has a sizing frame.
    DialogFrame framed(nullptr, ResourceRef(IDD_REPORT_MESSAGE), true, true);
    ASSERT_TRUE(framed.Run(false));
    EXPECT_TRUE(framed.IsVokDialogClass());
    EXPECT_TRUE(framed.HasSizeGrip());
    EXPECT_NE(nullptr, framed.GetDisplay());
    EXPECT_EQ("1030", VokTestNarrow(framed.GetText().CStr()));
    RECT window;
    GetWindowRect(framed.Handle(), &window);
    RECT client;
    GetClientRect(framed.Handle(), &client);
    // Four pixels in from the lower right corner of the client area lies within the grip.
    // WM_NCHITTEST takes screen coordinates, hence the conversion, and the answer HTBOTTOMRIGHT
    // makes Windows treat a drag there as resizing.
    POINT corner = {client.right - 4, client.bottom - 4};
    ClientToScreen(framed.Handle(), &corner);
    EXPECT_EQ(HTBOTTOMRIGHT,
              SendMessageW(framed.Handle(), WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)));

    // A resizable template of the system class gets neither.
    DialogTemplate t;
    DialogFrameTestTemplate(t, WS_POPUP | WS_CAPTION | WS_THICKFRAME);
    DialogFrameProbe system(&t);
    ASSERT_TRUE(system.Run(false));
    EXPECT_FALSE(system.IsVokDialogClass());
    EXPECT_FALSE(system.HasSizeGrip());
    EXPECT_EQ(nullptr, system.GetDisplay());
}

TEST_F(DialogFrameTest, ModelessToolDialogFollowsItsOwnersEnabling)
{
    AppFrame* frame = new AppFrame(u"Owner");
    ASSERT_NE(nullptr, frame->Handle());
    ASSERT_EQ(frame, m_app->MainFrame());
    DialogTemplate t;
    DialogFrameTestTemplate(t);
    DialogFrameProbe* tool = new DialogFrameProbe(&t);
    // The probe passes no parent, and the application's main frame steps in as both parent and
    // owner.
    EXPECT_EQ(frame, tool->Parent());
    EXPECT_EQ(frame, tool->GetOwner());
    ASSERT_TRUE(tool->Run(false));
    EXPECT_TRUE(tool->IsOwnedModeless());

    // Windows does not disable an owned window together with its owner, so the dialog has to
    // follow the change itself.
    EnableWindow(frame->Handle(), FALSE);
    EXPECT_FALSE(IsWindowEnabled(tool->Handle()));
    EnableWindow(frame->Handle(), TRUE);
    EXPECT_TRUE(IsWindowEnabled(tool->Handle()));

    // Disabled on its own before the owner was: it stays disabled.
    EnableWindow(tool->Handle(), FALSE);
    EnableWindow(frame->Handle(), FALSE);
    EnableWindow(frame->Handle(), TRUE);
    EXPECT_FALSE(IsWindowEnabled(tool->Handle()));

    // The dialog goes before its owner. Switching the frame afterwards would reach a deleted
    // object if the frame still knew of it.
    delete tool;
    // The owner no longer carries the dialog's bindings.
    EnableWindow(frame->Handle(), FALSE);
    EnableWindow(frame->Handle(), TRUE);
    delete frame;
}

TEST(DlgSize, DialogUnitsFollowTheSystemBaseUnits)
{
    LONG base = GetDialogBaseUnits();
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height, so 4 by 8 units are exactly one base unit each way. Ten widths therefore come
    // back as 40 and three heights as 24, whatever the system font.
    DlgSize pixels = DlgSize(4, 8).ToPixels();
    EXPECT_EQ(LOWORD(base), pixels.x);
    EXPECT_EQ(HIWORD(base), pixels.y);
    DlgSize units = PixelsToDialogUnits(pixels.x * 10, pixels.y * 3);
    EXPECT_EQ(40, units.x);
    EXPECT_EQ(24, units.y);
    DlgSize zero(7, 9);
    zero.Zero();
    EXPECT_EQ(0, zero.x + zero.y);
}

namespace {

// A control that counts the notifications reflected to it.
struct ReflectProbe : Control
{
    ReflectProbe(DialogFrame* dialog, int32_t id) : Control(dialog, id, -1, -1) {}
    LRESULT OnCommand(const WinMessage& message) override
    {
        lastCode = HIWORD(message.wParam);
        ++commands;
        return 0;
    }
    int commands = 0;
    uint32_t lastCode = 0;
};

} // namespace

TEST_F(DialogFrameTest, ControlNotificationsReachTheControlsObject)
{
    DialogTemplate t;
    DialogFrameTestTemplate(t);
    DialogFrameProbe dialog(&t);
    ASSERT_TRUE(dialog.Run(false));
    ReflectProbe* edit = new ReflectProbe(&dialog, 100);
    // Windows sends a control's notification to its parent, so the message goes to the dialog,
    // which has to find the object for the edit and pass it on. The code travels in the high word
    // of wParam.
    SendMessageW(dialog.Handle(), WM_COMMAND, MAKEWPARAM(100, EN_CHANGE),
                 reinterpret_cast<LPARAM>(edit->Handle()));
    EXPECT_EQ(1, edit->commands);
    EXPECT_EQ(uint32_t(EN_CHANGE), edit->lastCode);
}

TEST_F(DialogFrameTest, TheProgramsTemplatesOpenWithTheirItems)
{
    // Each template is paired with one item it must contain, so a resource that is missing, fails
    // to open or no longer matches its numbers is caught.
    struct
    {
        int32_t templateNumber;
        int item;
    } const templates[] = {{IDD_LOGIN, IDC_LOGIN_NAME},
                           {IDD_CHANGE_PASSWORD, IDC_PASSWORD_CONFIRM},
                           {IDD_CONFIG_PICKER, IDC_PICKER_LIST},
                           {IDD_MESSAGE_BOX, IDC_MSGBOX_NOTAGAIN},
                           {IDD_REPORT_MESSAGE, IDC_REPORT_DETAILS_EDIT},
                           {IDD_EDIT_PROMPT, IDC_EDITPROMPT_MULTI}};
    for (const auto& t : templates) {
        DialogFrame dialog(nullptr, ResourceRef(t.templateNumber), false, false);
        ASSERT_TRUE(dialog.Run(false)) << t.templateNumber;
        EXPECT_NE(nullptr, GetDlgItem(dialog.Handle(), t.item)) << t.templateNumber;
    }
}

TEST_F(DialogFrameTest, PlacementIsRememberedUnlessSwitchedOff)
{
    DialogTemplate t;
    DialogFrameTestTemplate(t);
    for (bool memory : {true, false}) {
        // Each round has a name of its own, so the second cannot find the place saved by the
        // first.
        const char16_t* name = memory ? u"Dialog Test (1)" : u"Dialog Test (2)";
        DialogFrameProbe first(&t);
        first.SetPlacementName(name);
        ASSERT_TRUE(first.Run(false));
        if (!memory)
            first.SetFlags(DialogFrame::NoPlacement);
        // Moved away from where it opened, so that the place can be recognised later; SWP_NOSIZE
        // makes the two zeros for the size irrelevant.
        SetWindowPos(first.Handle(), nullptr, 123, 97, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_EQ(memory, first.SavePlacement());
        first.SaveState();

        // A restored place wins over centring.
        DialogFrameProbe second(&t);
        second.SetPlacementName(name);
        // The second dialog gets its flags before Run, since both restoring and centring happen
        // while it opens.
        second.SetFlags(DialogFrame::CentreOnWorkArea | (memory ? 0 : DialogFrame::NoPlacement));
        ASSERT_TRUE(second.Run(false));
        RECT r = second.GetScreenRect();
        // With memory on, the saved corner has to win. With it off, the dialog must not turn up at
        // 123, 97.
        EXPECT_EQ(memory, r.left == 123 && r.top == 97) << memory;
    }
}
