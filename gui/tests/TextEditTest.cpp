/*
 * Checks edit controls bound to variables: how text passes between variable and window, which keys
 * are taken, how a wrong value is painted, and how hot keys and rich text are captured and saved.
 * Most tests add two edits to the template, open the dialog, build the control object over an edit
 * and then drive the window with plain messages. Building the object loads the variable into the
 * window, and Save() writes back. Window texts are narrowed to std::string so that line ends can
 * be compared exactly.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <richedit.h>

#include <string>

#include "gui/controls/GetHotKey.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/RichTextEdit.h"
#include "gui/controls/TextEdit.h"
#include "gui/draw/wBrush.h"
#include "gui/tests/ControlFixture.h"
#include "persist/tests/FileReplaceRecorder.h"

namespace {

// Plain narrowing (the test texts are ASCII), line ends kept as they are.
std::string N(const char16_t* s)
{
    std::string out;
    // A null pointer gives an empty string.
    for (; s && *s; ++s)
        out += static_cast<char>(*s);
    return out;
}

const int EditId = 100;
const int MultiId = 101;

class TextEditTest : public ControlFixture
{
protected:
    // Has to run before Open(), which creates the dialog from the template.
    void AddEdits()
    {
        m_template.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5,
                        150, 12, EditId, u"");
        // ES_WANTRETURN lets Enter start a new line here instead of pressing the dialog's default
        // button.
        m_template.Item(DialogTemplate::EditClass,
                        WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 5,
                        20, 150, 40, MultiId, u"");
    }

    static std::string Text(HWND window)
    {
        // Holds 511 characters and the closing zero; a longer text is cut.
        WCHAR buffer[512] = {};
        GetWindowTextW(window, buffer, 512);
        return N(reinterpret_cast<const char16_t*>(buffer));
    }

    static void Type(HWND window, const char* keys)
    {
        // WM_CHAR goes directly to the window, with no key-down message before it. The step
        // through unsigned char keeps a character above 127 from turning into a huge value.
        for (const char* k = keys; *k; ++k)
            SendMessageW(window, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*k)), 1);
    }

    static EditSel Sel(HWND window)
    {
        DWORD start = 0, end = 0;
        SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return EditSel{int32_t(start), int32_t(end)};
    }

    // The brush and colours the dialog hands the edit for painting.
    struct Paint
    {
        HBRUSH brush;
        COLORREF text;
        COLORREF back;
    };
    // Sends the dialog the message an edit sends its parent before painting. The odd starting
    // colours show whether a handler changed them, and they are read back before the device
    // context is deleted.
    Paint CtlColor(HWND edit)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        SetTextColor(dc, RGB(1, 2, 3));
        SetBkColor(dc, RGB(4, 5, 6));
        HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(
            m_dialog->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
            reinterpret_cast<LPARAM>(edit)));
        Paint p = {brush, GetTextColor(dc), GetBkColor(dc)};
        DeleteDC(dc);
        return p;
    }
};

} // namespace

TEST_F(TextEditTest, LineEndsAreLfInTheVariableAndCrLfInTheWindow)
{
    AddEdits();
    Open();
    VokText value(u"one\ntwo\r\nthree\rfour");
    TextEdit edit(m_dialog, MultiId, &value);
    // Only a lone line feed gains a carriage return. The pair stays as it is, and so does the
    // single carriage return, which starts no line: hence three lines below.
    EXPECT_EQ("one\r\ntwo\r\nthree\rfour", Text(Item(MultiId)));
    EXPECT_EQ(3, SendMessageW(Item(MultiId), EM_GETLINECOUNT, 0, 0));

    SetWindowTextW(Item(MultiId), reinterpret_cast<const WCHAR*>(u"a\r\nb\rc\r\n"));
    EXPECT_EQ(1, edit.Save());
    // On the way back each pair becomes a line feed, and the lone carriage return is kept.
    EXPECT_EQ("a\nb\rc\n", N(value.CStr()));
}

TEST_F(TextEditTest, UnboundEditKeepsItsTextThroughTheCycle)
{
    AddEdits();
    Open();
    TextEdit edit(m_dialog, EditId);
    SetWindowTextW(Item(EditId), reinterpret_cast<const WCHAR*>(u"typed"));
    // With no variable there is nothing to load, so the typed text stays, while Save() still
    // reports success.
    EXPECT_EQ(0, edit.Load());
    EXPECT_EQ("typed", Text(Item(EditId)));
    EXPECT_EQ(1, edit.Save());
}

TEST_F(TextEditTest, TabIsSwallowedAndEnterOnlyByASingleLineEdit)
{
    AddEdits();
    Open();
    VokText one, many;
    TextEdit single(m_dialog, EditId, &one);
    TextEdit multi(m_dialog, MultiId, &many);
    Type(Item(EditId), "a\tb\rc");
    EXPECT_EQ("abc", Text(Item(EditId)));
    Type(Item(MultiId), "a\tb\rc");
    EXPECT_EQ("ab\r\nc", Text(Item(MultiId)));
}

TEST_F(TextEditTest, FocusSelectsAllOnlyWithoutASelection)
{
    AddEdits();
    Open();
    VokText value(u"hello");
    TextEdit edit(m_dialog, EditId, &value);
    // A caret without a selection, so the focus selects all five characters. The range 1 to 3
    // further down is left alone.
    SendMessageW(Item(EditId), EM_SETSEL, 2, 2);
    edit.OnFocusDefault();
    EXPECT_EQ(0, Sel(Item(EditId)).start);
    EXPECT_EQ(5, Sel(Item(EditId)).end);

    SendMessageW(Item(EditId), EM_SETSEL, 1, 3);
    edit.OnFocusDefault();
    EXPECT_EQ(1, Sel(Item(EditId)).start);
    EXPECT_EQ(3, Sel(Item(EditId)).end);
}

TEST_F(TextEditTest, RefusedKeyRestoresTextAndCaret)
{
    AddEdits();
    Open();
    int32_t value = 12;
    IntEdit edit(m_dialog, EditId, &value, 0, 0);
    ASSERT_EQ("12", Text(Item(EditId)));
    // The caret goes between 1 and 2. The refused x must leave it there, and the 5 accepted next
    // makes 152.
    SendMessageW(Item(EditId), EM_SETSEL, 1, 1);
    Type(Item(EditId), "x");
    EXPECT_EQ("12", Text(Item(EditId)));
    EXPECT_EQ(1, Sel(Item(EditId)).start);
    EXPECT_EQ(1, Sel(Item(EditId)).end);
    Type(Item(EditId), "5");
    EXPECT_EQ("152", Text(Item(EditId)));
    // The last accepted text follows each accepted key; a refused key falls back to it.
    EXPECT_EQ("152", N(edit.LastAccepted().CStr()));

    // A plain text edit takes everything.
    VokText text;
    TextEdit plain(m_dialog, MultiId, &text);
    Type(Item(MultiId), "x-1.a");
    EXPECT_EQ("x-1.a", Text(Item(MultiId)));
}

TEST_F(TextEditTest, InvalidValueIsPaintedYellowOnDarkRedUnlessDisabledOrReadOnly)
{
    AddEdits();
    Open();
    int32_t value = 5;
    IntEdit edit(m_dialog, EditId, &value, 0, 10);
    Paint valid = CtlColor(Item(EditId));
    EXPECT_NE(edit.ErrorBrush()->Handle(), valid.brush);
    EXPECT_NE(RGB(255, 255, 0), valid.text);
    EXPECT_NE(RGB(128, 0, 0), valid.back);

    // 11 lies above the limit of 10. Setting the text directly skips the key check, so the wrong
    // value shows up in the painting.
    SetWindowTextW(Item(EditId), reinterpret_cast<const WCHAR*>(u"11"));
    Paint wrong = CtlColor(Item(EditId));
    EXPECT_EQ(edit.ErrorBrush()->Handle(), wrong.brush);
    EXPECT_EQ(RGB(255, 255, 0), wrong.text);
    EXPECT_EQ(RGB(128, 0, 0), wrong.back);

    SendMessageW(Item(EditId), EM_SETREADONLY, TRUE, 0);
    // By itself a read-only or disabled edit would send WM_CTLCOLORSTATIC. Sending WM_CTLCOLOREDIT
    // here shows that the edit's state is checked as well.
    EXPECT_NE(edit.ErrorBrush()->Handle(), CtlColor(Item(EditId)).brush);
    SendMessageW(Item(EditId), EM_SETREADONLY, FALSE, 0);
    EnableWindow(Item(EditId), FALSE);
    EXPECT_NE(edit.ErrorBrush()->Handle(), CtlColor(Item(EditId)).brush);
    EnableWindow(Item(EditId), TRUE);

    // The background comes first and the text colour second.
    edit.SetErrorColours(RGBColour(0, 0, 255), RGBColour(255, 255, 255), 1);
    Paint changed = CtlColor(Item(EditId));
    EXPECT_EQ(RGB(255, 255, 255), changed.text);
    EXPECT_EQ(RGB(0, 0, 255), changed.back);
}

TEST_F(TextEditTest, PositionsAndSelectedText)
{
    AddEdits();
    Open();
    VokText value(u"abcdef");
    TextEdit edit(m_dialog, EditId, &value);
    POINT last = edit.PosFromChar(5);
    // Position 6 lies behind the last character and gives that character's place. Position 7 is
    // beyond the text and gives zero.
    POINT end = edit.PosFromChar(6);
    EXPECT_EQ(last.x, end.x);
    EXPECT_GT(last.x, 0);
    EXPECT_EQ(0, edit.PosFromChar(7).x);
    // The end is exclusive: 1 to 4 covers the characters 1, 2 and 3.
    edit.SetSel(1, 4);
    EXPECT_EQ("bcd", N(edit.GetSelectedText().CStr()));

    TextEdit empty(m_dialog, MultiId);
    EXPECT_EQ(0, empty.PosFromChar(0).x);
    // The id -1 builds the object without a window; its methods then answer with zero or an empty
    // text.
    TextEdit unattached(m_dialog, -1);
    EXPECT_EQ(0, unattached.SetSel(0, 1));
    EXPECT_TRUE(unattached.GetSelectedText().IsEmpty());
}

TEST_F(TextEditTest, HotKeyFieldCapturesKeysWithModifiers)
{
    m_template.Item(DialogTemplate::EditClass, WS_BORDER | ES_READONLY, 5, 5, 150, 12, EditId,
                    u"");
    Open();
    int32_t key = VK_F2;
    int32_t modifiers = MOD_ALT;
    GetHotKey field(m_dialog, EditId, &key, &modifiers);
    EXPECT_EQ(0, Text(Item(EditId)).find("Alt + "));
    // DLGC_WANTALLKEYS keeps the dialog from using up keys such as Tab and Enter, so that the
    // field can capture them.
    EXPECT_NE(0u, SendMessageW(Item(EditId), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
    // Read-only against typing, yet checked and stored by its dialog.
    EXPECT_TRUE(field.TakesPartInChecks());

    // The field reads the modifiers from the thread's key state. Clearing it first keeps keys
    // really held down out of the test.
    BYTE keys[256] = {};
    SetKeyboardState(keys);
    // A modifier alone is no hot key, so F2 stays.
    SendMessageW(Item(EditId), WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_EQ(VK_F2, field.Key());

    // The high bit marks a key as down.
    keys[VK_CONTROL] = 0x80;
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(Item(EditId), WM_KEYDOWN, VK_F5, 0);
    std::string shown = Text(Item(EditId));
    EXPECT_EQ(0u, shown.find("Ctrl + Shift + ")) << shown;
    EXPECT_GT(shown.size(), std::string("Ctrl + Shift + ").size());
    EXPECT_EQ(MOD_CONTROL | MOD_SHIFT, field.Modifiers());

    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    // This code is taken as no key: the field shows None and the key becomes 0, although Ctrl is
    // down.
    SendMessageW(Item(EditId), WM_KEYDOWN, 0xDF, 0);
    EXPECT_EQ("None", Text(Item(EditId)));
    EXPECT_EQ(0, field.Key());

    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    SendMessageW(Item(EditId), WM_KEYDOWN, 0x07, 0);  // no key name for this code
    EXPECT_EQ("Key '7'", Text(Item(EditId)));

    EXPECT_EQ(1, field.Save());
    // Save() writes both variables: the last code captured, and 0 because no modifier was down any
    // more.
    EXPECT_EQ(7, key);
    EXPECT_EQ(0, modifiers);
}

TEST_F(TextEditTest, RichEditKeepsLineEndsAndSavesRtfSafely)
{
    // Loading the library registers the rich edit window class, without which the control's window
    // could not be created.
    ASSERT_TRUE(LoadLibraryW(reinterpret_cast<const WCHAR*>(u"riched20.dll")));
    Open();
    VokText value(u"first\nsecond");
    RichTextEdit rich(m_dialog, nullptr, WS_CHILD | WS_VISIBLE | ES_MULTILINE, 300, &value);
    ASSERT_NE(nullptr, rich.Handle());
    // Emptied so that the text found after Save() can only come from the control.
    value = u"";
    EXPECT_EQ(1, rich.Save());
    EXPECT_EQ("first\nsecond", N(value.CStr()));

    char16_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, reinterpret_cast<WCHAR*>(folder));
    VokText file(folder);
    file += u"vok_rich_test.rtf";
    {
        // The recorder covers the save made while it exists, and an empty answer means that it
        // found nothing wrong with the way the file was replaced.
        FileReplaceRecorder recorder;
        EXPECT_EQ(1, rich.SaveRtf(file.CStr()));
        EXPECT_EQ("", recorder.CheckReplacements(file.CStr()));
    }
    {
        // A save whose data cannot be flushed keeps the file saved before.
        FileReplaceRecorder recorder;
        recorder.failFlush = true;
        // A different text, so that the load below can tell the earlier file from one written by
        // the failed save.
        SetWindowTextW(rich.Handle(), reinterpret_cast<const WCHAR*>(u"changed"));
        EXPECT_EQ(0, rich.SaveRtf(file.CStr()));
        VokText temporary(file);
        temporary += u".tmp~";
        // The failed save also leaves no temporary file behind.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES,
                  GetFileAttributesW(reinterpret_cast<const WCHAR*>(temporary.CStr())));
    }
    // The window is cleared so that the text checked next must come from the file. It is the first
    // text, not "changed".
    SetWindowTextW(rich.Handle(), reinterpret_cast<const WCHAR*>(u""));
    EXPECT_EQ(1, rich.LoadRtf(file.CStr()));
    value = u"";
    rich.Save();
    EXPECT_EQ("first\nsecond", N(value.CStr()));
    DeleteFileW(reinterpret_cast<const WCHAR*>(file.CStr()));

    VokText missing(folder);
    missing += u"vok_rich_missing.rtf";
    EXPECT_EQ(0, rich.LoadRtf(missing.CStr()));
    // The folder does not exist, so the file cannot be created and SaveRtf() returns 0.
    VokText badFolder(folder);
    badFolder += u"no such folder\\x.rtf";
    EXPECT_EQ(0, rich.SaveRtf(badFolder.CStr()));
}
