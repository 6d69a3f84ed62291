/*
 * Runs SelectComboDlg modally and operates it from within its own message loop. Because Run blocks
 * until the dialog closes, each test sets up a ModalSteps object first, whose steps wait for the
 * window to be visible and then post keys or clicks. What the steps read is kept in local
 * variables and checked after Run returns, together with the caller's index. Every test needs an
 * Application and has ScText in place as the source of texts.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "core/UiText.h"
#include "gui/controls/ComboBox.h"
#include "gui/dialogs/SelectComboDlg.h"
#include "gui/tests/ModalSteps.h"
#include "testing/VokTestPicture.h"

namespace {

// Ids of texts, closed by ListEnd, which is not shown as an entry: this list gives three.
const int32_t kScShapes[] = {34, 142, 385, SelectComboDlg::ListEnd};

// Posting lets the step return before the key is handled. The key-up value sets the two top bits,
// previously down and now released, along with a repeat count of 1.
void ScPostKey(HWND window, WPARAM key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// A left click in the middle of the dialog's item.
void ScPostClick(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    RECT r = {};
    GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    // A button clicks only when the release follows a press inside it, so both messages go to the
    // same point, in the item's own client coordinates.
    PostMessageW(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(item, WM_LBUTTONUP, 0, at);
}

int ScSelection(HWND dialog)
{
    return int(SendDlgItemMessageW(dialog, SelectComboDlg::IdList, CB_GETCURSEL, 0, 0));
}

// CB_GETLBTEXT takes no buffer size, so entries read here must be shorter than 64 characters.
std::string ScEntry(HWND dialog, int i)
{
    WCHAR text[64] = {};
    SendDlgItemMessageW(dialog, SelectComboDlg::IdList, CB_GETLBTEXT, WPARAM(i),
                        reinterpret_cast<LPARAM>(text));
    return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
}

// Unknown ids give an empty text and not null, so a caller can read the result without a check.
const char16_t* ScText(int32_t id)
{
    switch (id) {
    case 132: return u"New connection";
    case 16: return u"Shape";
    case 34: return u"Rectangular";
    case 142: return u"Round";
    case 385: return u"Flat oval";
    default: return u"";
    }
}

class SelectComboDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        // SetUiTextSource returns the source used before, which TearDown puts back so that later
        // tests do not get these texts.
        m_texts = SetUiTextSource(&ScText);
    }
    void TearDown() override
    {
        SetUiTextSource(m_texts);
        delete m_app;
    }
    Application* m_app;
    UiTextSource m_texts = nullptr;
};

} // namespace

// The entry asked for shows first; a key moves the choice and Enter keeps it.
TEST_F(SelectComboDlgTest, KeysPickAnEntryAndEnterKeepsIt)
{
    // Index 1 is preselected, "Round". One key down moves to 2, "Flat oval", and Enter writes 2
    // back here.
    int32_t result = 1;
    SelectComboDlg dialog(nullptr, 132, 16, kScShapes, &result);
    int first = -1, moved = -1, count = 0;
    std::string shown;
    HWND list = nullptr;
    // Reading the moved selection needs a second step, because the key posted by the first is
    // handled only after that step has returned to the message loop.
    ModalSteps steps({[&] {
                          HWND d = dialog.Handle();
                          first = ScSelection(d);
                          count = int(SendDlgItemMessageW(d, SelectComboDlg::IdList,
                                                          CB_GETCOUNT, 0, 0));
                          list = GetDlgItem(d, SelectComboDlg::IdList);
                          SetFocus(list);
                          ScPostKey(list, VK_DOWN);
                      },
                      [&] {
                          HWND d = dialog.Handle();
                          moved = ScSelection(d);
                          shown = ScEntry(d, moved);
                          VokTestWritePicture(d, "select-combo.png");
                          ScPostKey(list, VK_RETURN);
                      }});
    // The handle is tested first, since no window exists until Run has created it.
    steps.WaitFor([&] { return dialog.Handle() && IsWindowVisible(dialog.Handle()); });
    ASSERT_TRUE(dialog.Run(true));
    EXPECT_TRUE(steps.AllDone());
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(3, count);
    EXPECT_EQ("Flat oval", shown);
    EXPECT_EQ(1, first);
    EXPECT_EQ(2, moved);
    EXPECT_TRUE(dialog.IsAccepted());
    EXPECT_EQ(2, result);
}

// Cancel, even after the choice moved, leaves the caller's index alone.
TEST_F(SelectComboDlgTest, CancelLeavesTheIndex)
{
    int32_t result = 0;
    SelectComboDlg dialog(nullptr, 132, 16, kScShapes, &result);
    int moved = -1;
    ModalSteps steps({[&] {
                          HWND list = GetDlgItem(dialog.Handle(), SelectComboDlg::IdList);
                          SetFocus(list);
                          ScPostKey(list, VK_DOWN);
                      },
                      [&] {
                          moved = ScSelection(dialog.Handle());
                          ScPostClick(dialog.Handle(), IDCANCEL);
                      }});
    steps.WaitFor([&] { return dialog.Handle() && IsWindowVisible(dialog.Handle()); });
    ASSERT_TRUE(dialog.Run(true));
    EXPECT_FALSE(steps.Rescued());
    // The choice did move to 1, so the untouched result of 0 below comes from cancelling and not
    // from a key that was lost.
    EXPECT_EQ(1, moved);
    EXPECT_FALSE(dialog.IsAccepted());
    EXPECT_EQ(0, result);
}

// Numbered and plain-number entries; an index outside the list shows the
// first entry, and OK by mouse takes it.
TEST_F(SelectComboDlgTest, EntryFormsAndAnIndexOutsideTheList)
{
    const int32_t numbers[] = {250, 300, SelectComboDlg::ListEnd};
    // 7 lies beyond the two entries, so the list opens on entry 0, and OK stores that 0 in place
    // of the 7.
    int32_t result = 7;
    SelectComboDlg raw(nullptr, 132, 16, numbers, &result, false, true);
    std::string a, b;
    int first = -1;
    ModalSteps steps({[&] {
        a = ScEntry(raw.Handle(), 0);
        b = ScEntry(raw.Handle(), 1);
        first = ScSelection(raw.Handle());
        ScPostClick(raw.Handle(), IDOK);
    }});
    steps.WaitFor([&] { return raw.Handle() && IsWindowVisible(raw.Handle()); });
    ASSERT_TRUE(raw.Run(true));
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ("250", a);
    EXPECT_EQ("300", b);
    EXPECT_EQ(0, first);
    EXPECT_TRUE(raw.IsAccepted());
    EXPECT_EQ(0, result);

    int32_t index = 1;
    // The last two arguments choose the form of the entries: false and true show the bare numbers,
    // while true and false put a counter starting at 1 before each text.
    SelectComboDlg numbered(nullptr, 132, 16, numbers, &index, true, false);
    std::string entry;
    ModalSteps more({[&] {
        entry = ScEntry(numbered.Handle(), 1);
        ModalSteps::Click(numbered.Handle(), IDCANCEL);
    }});
    more.WaitFor([&] { return numbered.Handle() && IsWindowVisible(numbered.Handle()); });
    ASSERT_TRUE(numbered.Run(true));
    EXPECT_FALSE(more.Rescued());
    // Only the beginning is compared: the entry at index 1 carries the number 2, and ScText has no
    // text for id 300.
    EXPECT_EQ(0u, entry.find("2 "));
    EXPECT_EQ(1, index);
}
