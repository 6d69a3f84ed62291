/*
 * Drives a form dialog through real Win32 windows and checks how its fields load, validate and
 * store, and how its rows are hidden and restored. Each test builds an in-memory template, opens a
 * FormProbe on it and reads the result back from the child windows or the bound ints. Modal tests
 * hand their actions to ModalSteps before Run(true) blocks, while modeless ones call the dialog
 * directly after Run(false). The link between template and fields is the control id, 100 + i, so
 * both sides must keep the same numbering.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/Application.h"
#include "gui/controls/Control.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/FormDialog.h"
#include "gui/tests/ModalSteps.h"

namespace {

// The control id of the last window this thread gave the focus to. X focus
// events can take the activation away again a moment later on a loaded
// display, so a test asks where the focus was placed, not where it is now.
int g_lastFocusedId = 0;

// Works as a WH_CALLWNDPROC hook, which sees a sent message before the target window does. It only
// notes the id and passes the call on, so focus handling is not changed.
LRESULT CALLBACK RecordFocus(int code, WPARAM wParam, LPARAM lParam)
{
    // lParam points to a CWPSTRUCT only when code is HC_ACTION, so the cast result must not be
    // read before that test below.
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call && call->message == WM_SETFOCUS)
        g_lastFocusedId = GetDlgCtrlID(call->hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// An edit bound to an int in 0..10: shows the value on Load, takes the typed
// text on Validate.
class RangeField : public Control
{
public:
    // The variable must outlive the field, since loading and storing go through the bound pointer.
    // The range includes both ends: 10 passes, 99 is refused.
    RangeField(DialogFrame* dialog, int32_t id, int32_t* variable) : Control(dialog, id, -1, -1)
    {
        SetInternalKind(DataKindInt);
        BindInt(variable);
        SetRange(0, 10);
    }
    // The base call comes first because it brings the bound value into HeldInt(). The text is set
    // whatever the result, so an out-of-range 20 would still be shown, and the base result goes
    // back to the caller unchanged.
    int32_t Load() override
    {
        int32_t result = DataStore::Load();
        SetWindowText(ToText(HeldInt()));
        return result;
    }
    // Moves the typed text into the held value and lets the base class judge it; the bound int is
    // not written here. atoi gives 0 for text without a leading number, so an empty edit counts as
    // 0.
    bool Validate() override
    {
        VokText text = GetWindowText();
        std::string narrow = VokTestNarrow(text.CStr());
        SetHeldInt(std::atoi(narrow.c_str()));
        return DataStore::Validate();
    }
    // Asks the live window for its style on each call, so the answer follows the template's
    // ES_READONLY. Without a window the answer is false.
    bool IsReadOnly() const override
    {
        return Handle() && (GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY);
    }
    static VokText ToText(int32_t value)
    {
        VokText text;
        text.SetInteger(value);
        return text;
    }
};

// A form with up to four int fields. A null variable means no field is created for that slot,
// which lets the row tests use the dialog with template controls alone.
class FormProbe : public FormDialog
{
public:
    FormProbe(const DialogTemplate* t, int32_t* a, int32_t* b, int32_t* c = nullptr,
              int32_t* d = nullptr)
        : FormDialog(nullptr, t, true, true), m_vars{a, b, c, d}
    {
    }
    LRESULT SetUpControls(const WinMessage&) override
    {
        // The index ties three things together: variable i, fields[i] and control id 100 + i in
        // FormTemplate. The fields have to exist before LoadControls, or there would be nothing to
        // load.
        for (int i = 0; i < 4; ++i)
            if (m_vars[i])
                fields[i] = new RangeField(this, 100 + i, m_vars[i]);
        firstInvalid = LoadControls();
        return 1;
    }
    int32_t* m_vars[4];
    RangeField* fields[4] = {};
    // Stays null when the first load found every value in range.
    Window* firstInvalid = nullptr;
};

// extraStyles must hold at least as many entries as fields. Edits are stacked 15 units apart from
// y = 5, so the fourth runs from 50 to 62 and stays clear of the buttons at 80.
void FormTemplate(DialogTemplate& t, const uint32_t* extraStyles, int fields)
{
    t.Begin(WS_POPUP | WS_CAPTION, 0, 160, 100, u"Form");
    for (int i = 0; i < fields; ++i)
        t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | extraStyles[i], 5,
               int16_t(5 + 15 * i), 100, 12, uint16_t(100 + i), u"");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 80, 50, 14, IDOK,
           u"OK");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 60, 80, 50, 14, IDCANCEL,
           u"Cancel");
}

std::string ItemText(HWND dialog, int id)
{
    // Room for 63 characters and the terminator; GetDlgItemTextW cuts longer text. The zeroed
    // buffer yields an empty string if the item cannot be read.
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
}

void SetItemText(HWND dialog, int id, const char16_t* text)
{
    SetDlgItemTextW(dialog, id, reinterpret_cast<const WCHAR*>(text));
}

// Gives each test its own Application. Dialogs are locals of the test body, so they are gone
// before TearDown deletes the application they ran under.
class FormDialogTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }
    Application* m_app;
};

} // namespace

TEST_F(FormDialogTest, ModalDialogLoadsRefusesAnInvalidValueAndStoresOnOk)
{
    static const uint32_t styles[] = {0, 0};
    DialogTemplate t;
    FormTemplate(t, styles, 2);
    int32_t a = 5, b = 7;
    FormProbe dialog(&t, &a, &b);
    std::string loaded;
    bool openAfterRefusal = false;
    // Starting values that no correct run produces, so a second step that never ran cannot pass
    // for a refusal.
    int32_t aAfterRefusal = -1, bAfterRefusal = -1;
    int focusAfterRefusal = 0;
    HHOOK hook = nullptr;
    // The steps run in order while Run(true) blocks, and they capture by reference, so everything
    // they write must be declared above and live until Run returns.
    ModalSteps steps({[&] {
                          HWND d = dialog.Handle();
                          loaded = ItemText(d, 100) + "," + ItemText(d, 101);
                          // 3 is in range and 99 is not. One good and one bad value show that a
                          // refusal holds back both, not just the bad one.
                          SetItemText(d, 100, u"3");
                          SetItemText(d, 101, u"99");
                          // Cleared just before the click, so focus given while the dialog opened
                          // cannot be mistaken for the result of the refusal.
                          g_lastFocusedId = 0;
                          // Hooks this thread only. That allows a null module handle, because the
                          // hook procedure lives in this process.
                          hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordFocus, nullptr,
                                                   GetCurrentThreadId());
                          ModalSteps::Click(d, IDOK);
                      },
                      [&] {
                          HWND d = dialog.Handle();
                          openAfterRefusal = IsWindow(d) != FALSE;
                          aAfterRefusal = a;
                          bAfterRefusal = b;
                          // Unhooked before the second OK, so focus changes made while the dialog
                          // closes are not recorded.
                          if (hook)
                              UnhookWindowsHookEx(hook);
                          hook = nullptr;
                          focusAfterRefusal = g_lastFocusedId;
                          // Only the refused field is corrected; the first edit must still hold
                          // the typed 3 for the last checks to pass.
                          SetItemText(d, 101, u"8");
                          ModalSteps::Click(d, IDOK);
                      }});
    ASSERT_TRUE(dialog.Run(true));
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ("5,7", loaded);
    EXPECT_EQ(nullptr, dialog.firstInvalid);
    // The refusal kept the dialog open, stored nothing and focused the field.
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(5, aAfterRefusal);
    EXPECT_EQ(7, bAfterRefusal);
    EXPECT_EQ(101, focusAfterRefusal);
    // The second OK stored both.
    EXPECT_EQ(3, a);
    EXPECT_EQ(8, b);
    EXPECT_TRUE(dialog.IsAccepted());
}

TEST_F(FormDialogTest, CancelStoresNothingAndLeavesTheDialogUnaccepted)
{
    static const uint32_t styles[] = {0, 0};
    DialogTemplate t;
    FormTemplate(t, styles, 2);
    int32_t a = 5, b = 7;
    FormProbe dialog(&t, &a, &b);
    ModalSteps steps({[&] {
        // 4 would be accepted by the range, so a remaining 5 can only come from cancelling.
        SetItemText(dialog.Handle(), 100, u"4");
        ModalSteps::Click(dialog.Handle(), IDCANCEL);
    }});
    ASSERT_TRUE(dialog.Run(true));
    EXPECT_TRUE(steps.AllDone());
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(5, a);
    EXPECT_FALSE(dialog.IsAccepted());
}

TEST_F(FormDialogTest, DisabledAndReadOnlyFieldsAreNeitherCheckedNorStored)
{
    // Entry i styles control 100 + i: 101 is disabled, 102 is read-only, and the outer two can be
    // edited.
    static const uint32_t styles[] = {0, WS_DISABLED, ES_READONLY, 0};
    DialogTemplate t;
    FormTemplate(t, styles, 4);
    int32_t a = 1, b = 2, c = 3, d = 4;
    FormProbe dialog(&t, &a, &b, &c, &d);
    // A modeless run returns with the window open, so the test can type and call Accept itself.
    ASSERT_TRUE(dialog.Run(false));
    HWND h = dialog.Handle();
    SetItemText(h, 100, u"6");
    SetItemText(h, 101, u"50");
    SetItemText(h, 102, u"60");
    SetItemText(h, 103, u"9");
    // Accept gives 0 on success and 1 on refusal. 50 and 60 lie outside 0..10, so success here
    // shows that 101 and 102 were skipped, while 6 and 9 were checked and stored.
    EXPECT_EQ(0, dialog.Accept());
    EXPECT_TRUE(dialog.IsAccepted());
    EXPECT_EQ(6, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ(3, c);
    EXPECT_EQ(9, d);

    // Of two failing fields the first in the child list is reported.
    SetItemText(h, 100, u"70");
    SetItemText(h, 103, u"80");
    // 70 and 80 both fail, and the field created first is the one returned. The refused Accept
    // then leaves a at the 6 stored earlier.
    EXPECT_EQ(dialog.fields[0], dialog.ValidateControls());
    EXPECT_EQ(1, dialog.Accept());
    EXPECT_EQ(6, a);

    // Loading reports the first invalid value after loading every field.
    a = 20;
    d = 5;
    // 20 is out of range and is reported, yet the later field already shows 5: the loop does not
    // stop at the first failure.
    EXPECT_EQ(dialog.fields[0], dialog.LoadControls());
    EXPECT_EQ("5", ItemText(h, 103));
}

TEST_F(FormDialogTest, ModificationNoticeStopsAtTheDialog)
{
    static const uint32_t styles[] = {0, 0};
    DialogTemplate t;
    FormTemplate(t, styles, 2);
    int32_t a = 1, b = 2;
    FormProbe dialog(&t, &a, &b);
    ASSERT_TRUE(dialog.Run(false));
    EXPECT_FALSE(dialog.IsModified());
    // The notice is raised on a field, but the flag that changes is the dialog's, so it has
    // travelled from child to parent.
    EXPECT_EQ(1, Window::NotifyModified(dialog.fields[1]));
    EXPECT_TRUE(dialog.IsModified());
}

namespace {

// Rows of labels and edits with separators; returns the template.
void RowTemplate(DialogTemplate& t)
{
    // Ids carry the row number: 200 + row for labels and separators, 300 + row for edits. A label
    // and an edit share a row because they start at the same y, although their heights differ.
    t.Begin(WS_POPUP | WS_CAPTION, 0, 160, 130, u"Rows");
    // Row 0: label and enabled edit.
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 5, 5, 40, 8, 200, u"zero");
    t.Item(DialogTemplate::EditClass, WS_BORDER, 50, 5, 60, 12, 300, u"");
    // Row 1: label and disabled edit.
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 5, 25, 40, 8, 201, u"one");
    t.Item(DialogTemplate::EditClass, WS_BORDER | WS_DISABLED, 50, 25, 60, 12, 301, u"");
    // Row 2: separator after a kept row.
    t.Item(DialogTemplate::StaticClass, SS_ETCHEDHORZ, 5, 45, 150, 1, 202, u"");
    // Row 3: disabled.
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 5, 50, 40, 8, 203, u"three");
    t.Item(DialogTemplate::EditClass, WS_BORDER | WS_DISABLED, 50, 50, 60, 12, 303, u"");
    // Row 4: a second separator with only hidden rows since the first.
    t.Item(DialogTemplate::StaticClass, SS_ETCHEDHORZ, 5, 70, 150, 1, 204, u"");
    // Row 5: enabled edit; row 6: a lone label.
    t.Item(DialogTemplate::EditClass, WS_BORDER, 50, 75, 60, 12, 305, u"");
    // A row with no edit at all is expected to stay, unlike one whose edit is disabled.
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 5, 95, 40, 8, 206, u"six");
}

// Converts to the dialog's client coordinates, so positions before and after compacting compare
// even if the window frame changes. The RECT is mapped as two points.
RECT ChildRect(HWND dialog, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The item's own visible flag (the modeless dialog itself is not shown).
bool Shown(HWND dialog, int id)
{
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

int WindowHeight(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

} // namespace

TEST_F(FormDialogTest, CompactingHidesRowsWithoutEnabledControlsAndShrinksOnce)
{
    DialogTemplate t;
    RowTemplate(t);
    FormProbe dialog(&t, nullptr, nullptr);
    ASSERT_TRUE(dialog.Run(false));
    HWND h = dialog.Handle();
    // Sizes are taken before compacting, as every later check is relative to them.
    int height = WindowHeight(h);
    RECT row5 = ChildRect(h, 305);
    RECT row6 = ChildRect(h, 206);
    // A hidden row frees the distance to the top of the next row. In template units that is 20 for
    // row 1 (25 to 45), 20 for row 3 (50 to 70) and 5 for row 4 (70 to 75), 45 in all. It is
    // measured in pixels because the scale depends on the dialog font.
    int gap = (ChildRect(h, 202).top - ChildRect(h, 201).top) +
              (ChildRect(h, 204).top - ChildRect(h, 203).top) + (row5.top - ChildRect(h, 204).top);

    int32_t removed = dialog.CompactRows(true);
    EXPECT_EQ(gap, removed);
    // Separator 202 stays because kept rows lie above it. Separator 204 goes, as only hidden row 3
    // stands between the two lines.
    struct
    {
        int id;
        bool shown;
    } const expected[] = {{200, true},  {300, true},  {201, false}, {301, false},
                          {202, true},  {203, false}, {303, false}, {204, false},
                          {305, true},  {206, true}};
    for (const auto& e : expected)
        EXPECT_EQ(e.shown, Shown(h, e.id)) << e.id;
    EXPECT_EQ(row5.top - gap, ChildRect(h, 305).top);
    EXPECT_EQ(row6.top - gap, ChildRect(h, 206).top);
    EXPECT_EQ(height - gap, WindowHeight(h));

    // Compacting again gives the same picture and does not shrink twice.
    EXPECT_EQ(gap, dialog.CompactRows(true));
    EXPECT_EQ(height - gap, WindowHeight(h));
    EXPECT_EQ(row5.top - gap, ChildRect(h, 305).top);
    EXPECT_FALSE(Shown(h, 301));

    dialog.RestoreRows(true);
    EXPECT_EQ(height, WindowHeight(h));
    EXPECT_EQ(row5.top, ChildRect(h, 305).top);
    EXPECT_TRUE(Shown(h, 301));
    EXPECT_TRUE(Shown(h, 204));
    EXPECT_EQ(0, dialog.Rows().applied);

    // Without resizing the dialog keeps its height.
    dialog.CompactRows(false);
    EXPECT_EQ(height, WindowHeight(h));
    // Either member names the row: hiding through the edit takes the label along, and showing
    // through the hidden label brings the edit back.
    dialog.HideRowOf(GetDlgItem(h, 300));
    EXPECT_FALSE(Shown(h, 200));
    dialog.ShowRowOf(GetDlgItem(h, 200));
    EXPECT_TRUE(Shown(h, 300));
}

TEST_F(FormDialogTest, AGroupFrameMakesOneRowOfWhatItSurrounds)
{
    // Both framed edits are disabled in either pass, so the frame's own state alone decides
    // whether the row is kept.
    for (bool frameEnabled : {false, true}) {
        DialogTemplate t;
        t.Begin(WS_POPUP | WS_CAPTION, 0, 160, 100, u"Group");
        t.Item(DialogTemplate::EditClass, WS_BORDER, 10, 15, 60, 12, 300, u"");
        t.Item(DialogTemplate::EditClass, WS_BORDER | WS_DISABLED, 10, 35, 60, 12, 301, u"");
        t.Item(DialogTemplate::EditClass, WS_BORDER | WS_DISABLED, 10, 50, 60, 12, 302, u"");
        // The frame spans y 30 to 70 and encloses the edits at 35 and 50. It comes after them in
        // the template, so grouping must not depend on child order. With the edits at 15 and 75
        // outside, three rows remain.
        t.Item(DialogTemplate::ButtonClass,
               BS_GROUPBOX | (frameEnabled ? 0 : WS_DISABLED), 5, 30, 100, 40, 400, u"Group");
        t.Item(DialogTemplate::EditClass, WS_BORDER, 10, 75, 60, 12, 305, u"");
        FormProbe dialog(&t, nullptr, nullptr);
        ASSERT_TRUE(dialog.Run(false));
        HWND h = dialog.Handle();
        dialog.CompactRows(false);
        // The frame's two rows went into one, kept or hidden as a whole.
        EXPECT_EQ(3, dialog.Rows().rows.Count()) << frameEnabled;
        for (int id : {301, 302, 400})
            EXPECT_EQ(frameEnabled, Shown(h, id))
                << frameEnabled << " " << id;
        EXPECT_TRUE(Shown(h, 305));
    }
}
