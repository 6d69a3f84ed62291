// The annotation style page of a view's overrides, driven in its dialog by
// posted keys and clicks: what its choosers offer, what OK writes and what
// Cancel leaves; and the sample it draws.
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/UiText.h"
#include "database/NumberFormatCombos.h"
#include "database/VokDatabase.h"
#include "database/tests/SettingsSandbox.h"
#include "gui/controls/FontCombo.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "views/settings/ViewOverridePages.h"

namespace {

class ViewStylePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        ViewerOverrides::RegisterStoredClasses();
        target.EnsureDefaultColours();
        target.font.face = u"Arial";
        target.font.height = 100;
        target.leaderEnd = 0;
        target.frameShape = 3;
        target.dropTrailingZeros = 0;
        target.decimalPlaces = 2;
        target.numberFormat = 2;
    }
    void TearDown() override { delete app; }

    // Runs the page in a dialog; each step runs on a tick of its own so that
    // the messages it posts are handled before the next; then the button.
    void RunPage(std::vector<std::function<void(TOStyleOptions*)>> steps, int button,
                 const char* picture = nullptr)
    {
        StandardPropertyDialog dialog(nullptr, UiText(7842), 0, true, true, u"StyleTest");
        TOStyleOptions* page = new TOStyleOptions(&dialog, &target);
        dialog.AddPage(page, 0);
        std::vector<std::function<void()>> list;
        for (auto& step : steps)
            list.push_back([page, step] { step(page); });
        list.push_back([&, page] {
            if (picture)
                EXPECT_TRUE(VokTestWritePicture(dialog.Handle(), picture));
            ModalSteps::Click(dialog.Handle(), button);
        });
        ModalSteps modal(list);
        modal.WaitFor([&] { return page->Handle() && page->Sample(); });
        dialog.Run(true);
        EXPECT_FALSE(modal.Rescued());
        accepted = dialog.AllPagesAccepted();
    }

    static HWND Item(TOStyleOptions* page, int32_t id) { return GetDlgItem(page->Handle(), id); }

    // A key as the user types it into the control, which gets the focus.
    static void Key(TOStyleOptions* page, int32_t id, WPARAM key)
    {
        HWND control = Item(page, id);
        SetFocus(control);
        PostMessageW(control, WM_KEYDOWN, key, 1);
        PostMessageW(control, WM_KEYUP, key, 0xC0000001);
    }

    static void ClickItem(TOStyleOptions* page, int32_t id)
    {
        HWND control = Item(page, id);
        RECT r;
        GetClientRect(control, &r);
        const LPARAM at = MAKELPARAM(5, (r.bottom - r.top) / 2);
        PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(control, WM_LBUTTONUP, 0, at);
    }

    static std::vector<intptr_t> Data(HWND combo)
    {
        std::vector<intptr_t> data;
        const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            data.push_back(SendMessageW(combo, CB_GETITEMDATA, i, 0));
        return data;
    }

    Application* app = nullptr;
    SettingsSandbox sandbox;
    ViewerOverrides target;
    bool accepted = false;
};

} // namespace

// Keys and clicks change the working copy at once (the sample follows it);
// OK writes the choices into the overrides, Cancel leaves them as they were.
TEST_F(ViewStylePageTest, OkWritesTheChoicesAndCancelLeavesThem)
{
    struct Case
    {
        const char* what;
        int button;
    };
    for (const Case& c : {Case{"OK", IDOK}, Case{"Cancel", IDCANCEL}}) {
        SCOPED_TRACE(c.what);
        target.leaderEnd = 0;
        target.frameShape = 3;
        target.dropTrailingZeros = 0;
        target.font.height = 100;
        int32_t liveLeader = -1, liveZeros = -1, liveShape = -1;
        VokText liveText;
        RunPage({[](TOStyleOptions* p) { Key(p, TOStyleOptions::IdLeaderEnd, VK_END); },
                 [](TOStyleOptions* p) { ClickItem(p, TOStyleOptions::IdDropZeros); },
                 [](TOStyleOptions* p) { Key(p, TOStyleOptions::IdSize, VK_DOWN); },
                 [](TOStyleOptions* p) { Key(p, TOStyleOptions::IdShape, VK_HOME); },
                 [&](TOStyleOptions* p) {
                     liveLeader = p->WorkingCopy().leaderEnd;
                     liveZeros = p->WorkingCopy().dropTrailingZeros;
                     liveShape = p->WorkingCopy().frameShape;
                     liveText = TOStyleSample::SampleText(p->WorkingCopy());
                 }},
                c.button, c.button == IDOK ? "view-style-page.png" : nullptr);
        EXPECT_EQ(13, liveLeader);
        EXPECT_EQ(1, liveZeros);
        EXPECT_EQ(0, liveShape);
        // 100.5864 at two decimals with the zeros dropped.
        EXPECT_EQ(std::u16string(u"100.59"), std::u16string(liveText.CStr()));
        const bool ok = c.button == IDOK;
        EXPECT_EQ(ok, accepted);
        EXPECT_EQ(ok ? 13 : 0, target.leaderEnd);
        EXPECT_EQ(ok ? 1 : 0, target.dropTrailingZeros);
        EXPECT_EQ(ok ? 0 : 3, target.frameShape);
        EXPECT_EQ(ok ? 110 : 100, target.font.height);
    }
}

// What the choosers offer, each bound by value; a face that is not installed
// shows the stroke font and is saved as it, and a size between the listed
// ones selects none and stays as it was.
TEST_F(ViewStylePageTest, ChoosersOfferTheirValues)
{
    target.font.face = u"No Such Face 12";
    target.font.height = 115;
    target.leaderEnd = 9;
    target.decimalPlaces = -1;
    std::vector<intptr_t> formats, precisions, leaders, shapes;
    int faceSelected = -2, sizeSelected = -2;
    VokText faceText, decimalsText;
    RunPage({[&](TOStyleOptions* p) {
                formats = Data(Item(p, TOStyleOptions::IdFormat));
                precisions = Data(Item(p, TOStyleOptions::IdDecimals));
                leaders = Data(Item(p, TOStyleOptions::IdLeaderEnd));
                shapes = Data(Item(p, TOStyleOptions::IdShape));
                HWND face = Item(p, TOStyleOptions::IdFace);
                faceSelected = static_cast<int>(SendMessageW(face, CB_GETCURSEL, 0, 0));
                if (FontCombo* combo = dynamic_cast<FontCombo*>(Window::FromHandle(face)))
                    faceText = combo->GetItemText(faceSelected);
                sizeSelected = static_cast<int>(
                    SendMessageW(Item(p, TOStyleOptions::IdSize), CB_GETCURSEL, 0, 0));
                ComboBox* decimals = dynamic_cast<ComboBox*>(
                    Window::FromHandle(Item(p, TOStyleOptions::IdDecimals)));
                if (decimals)
                    decimalsText = decimals->GetItemText(-1);
            }},
            IDOK);
    // The default entry is there only when its text is (the tests run without
    // the dictionary); the codes after it are offered either way.
    std::vector<intptr_t> expectedFormats{1, 2, 3, 4, 5};
    std::vector<intptr_t> expectedPrecisions{0, 1, 2, 3, 4, 5, 6, 7, 8};
    if (UiText(1604)[0]) {
        expectedFormats.insert(expectedFormats.begin(), -1);
        expectedPrecisions.insert(expectedPrecisions.begin(), -1);
    }
    EXPECT_EQ(expectedFormats, formats);
    EXPECT_EQ(expectedPrecisions, precisions);
    EXPECT_EQ((std::vector<intptr_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), leaders);
    EXPECT_EQ((std::vector<intptr_t>{0, 1, 2, 3}), shapes);
    EXPECT_EQ(0, faceSelected);
    EXPECT_EQ(std::u16string(FontCombo::StrokeFontName), std::u16string(faceText.CStr()));
    EXPECT_EQ(-1, sizeSelected);
    EXPECT_EQ(std::u16string(UiText(1604)), std::u16string(decimalsText.CStr()));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(std::u16string(FontCombo::StrokeFontName), std::u16string(target.font.face.CStr()));
    EXPECT_EQ(115, target.font.height);
    EXPECT_EQ(9, target.leaderEnd);
    EXPECT_EQ(-1, target.decimalPlaces);
}

// The sample's number follows decimals, rounding and format.
TEST_F(ViewStylePageTest, SampleTextRoundsAndFormats)
{
    struct Case
    {
        int32_t decimals, rounding, drop;
        const char16_t* text;
    };
    const Case cases[] = {{2, 0, 0, u"100.59"}, {2, 2, 0, u"100.58"}, {1, 1, 0, u"100.6"},
                          {3, 0, 1, u"100.586"}, {4, 2, 0, u"100.5864"}, {0, 0, 0, u"101"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals * 10 + c.rounding);
        target.decimalPlaces = c.decimals;
        target.rounding = c.rounding;
        target.dropTrailingZeros = c.drop;
        EXPECT_EQ(std::u16string(c.text),
                  std::u16string(TOStyleSample::SampleText(target).CStr()));
    }
}

// Without a frame and a leader only the text, the extension lines and the
// red centre mark are drawn; a leader adds the dimension lines; the
// extension lines go when the dimension option is set.
TEST_F(ViewStylePageTest, SampleDrawsOnlyWhatTheStyleAsks)
{
    const SIZE size = {400, 120};
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    struct Case
    {
        int32_t leader, option;
        bool dimensionLine, extensionLine;
    };
    const Case cases[] = {{13, 0, false, true}, {0, 0, true, true}, {13, 1, false, false}};
    target.frameShape = 3;
    target.frameMargin = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leader * 10 + c.option);
        target.leaderEnd = c.leader;
        target.dimensionOption = c.option;
        RECT all = {0, 0, size.cx, size.cy};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        TOStyleSample::Draw(dc, size, target);
        const VokText text = TOStyleSample::SampleText(target);
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.CStr()), text.Length(), &extent);
        const int xl = size.cx / 2 - extent.cx / 2;
        const int y = (size.cy / 2 - extent.cy / 2) + extent.cy / 2;
        const COLORREF white = RGB(255, 255, 255);
        EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, size.cx / 2, size.cy / 2));
        EXPECT_EQ(c.dimensionLine, GetPixel(dc, xl - 40, y) != white);
        EXPECT_EQ(c.extensionLine, GetPixel(dc, xl - 75, y - 2) != white);
        EXPECT_EQ(white, GetPixel(dc, xl - 40, y - 6));
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
