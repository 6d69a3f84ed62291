#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/DialogFrame.h"
#include "gui/DialogTemplate.h"

namespace {

// Presses OK, then Cancel, from a timer inside the modal loop.
class DialogFrameProbe : public DialogFrame
{
public:
    explicit DialogFrameProbe(const DialogTemplate* t) : DialogFrame(nullptr, t, true, true) {}
    intptr_t OnInitDialog(const WinMessage&) override
    {
        ++inits;
        s_probe = this;
        timer = SetTimer(nullptr, 0, 30, Press);
        return 1;
    }
    ~DialogFrameProbe() override
    {
        KillTimer(nullptr, timer);
        if (s_probe == this)
            s_probe = nullptr;
    }
    intptr_t Accept() override { ++accepts; return refuseOk; }
    intptr_t OnCancel() override { ++cancels; return 0; }

    static void CALLBACK Press(HWND, UINT, UINT_PTR id, DWORD)
    {
        DialogFrameProbe* p = s_probe;
        if (!p || !p->Handle()) {
            KillTimer(nullptr, id);
            return;
        }
        HWND dialog = p->Handle();
        if (p->presses++ == 0)
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        else
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    }

    int inits = 0, accepts = 0, cancels = 0, presses = 0;
    intptr_t refuseOk = 0;
    UINT_PTR timer = 0;
    static DialogFrameProbe* s_probe;
};

DialogFrameProbe* DialogFrameProbe::s_probe = nullptr;

void DialogFrameTestTemplate(DialogTemplate& t)
{
    t.Begin(WS_POPUP | WS_CAPTION, 0, 120, 60, u"Probe");
    t.Item(DialogTemplate::EditClass, WS_BORDER, 5, 5, 100, 12, 100, u"text");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON, 5, 40, 50, 14, IDOK, u"OK");
    t.Item(u"Button", BS_PUSHBUTTON, 60, 40, 50, 14, IDCANCEL, u"Cancel");
}

class DialogFrameTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }
    Application* m_app;
};

} // namespace

TEST(DialogTemplate, ItemsAreCountedAndClassesByNameWork)
{
    DialogTemplate t;
    EXPECT_EQ(nullptr, t.Get());
    DialogFrameTestTemplate(t);
    ASSERT_NE(nullptr, t.Get());
    EXPECT_EQ(3, t.ItemCount());
    const DLGTEMPLATE* header = static_cast<const DLGTEMPLATE*>(t.Get());
    EXPECT_EQ(3, header->cdit);
    EXPECT_NE(0u, header->style & DS_SETFONT);
    // A live modeless dialog proves the layout: every item became a control.
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), header, nullptr,
                                             nullptr, 0);
    ASSERT_NE(nullptr, dialog);
    char16_t text[16] = {};
    GetDlgItemTextW(dialog, 100, text, 16);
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
    EXPECT_GT(t.ByteSize(), 4096);
    EXPECT_NE(nullptr, t.Get());
    EXPECT_FALSE(t.Item(u"", 0, 0, 0, 1, 1, 1, u""));
    EXPECT_EQ(nullptr, t.Get());
}

TEST_F(DialogFrameTest, OkRefusedKeepsTheDialogOpenAndCancelCloses)
{
    DialogTemplate t;
    DialogFrameTestTemplate(t);
    DialogFrameProbe* dialog = new DialogFrameProbe(&t);
    EXPECT_EQ(nullptr, m_app->MainFrame());
    dialog->refuseOk = 1;
    ASSERT_TRUE(dialog->Run(true));
    EXPECT_EQ(1, dialog->inits);
    EXPECT_EQ(1, dialog->accepts);
    EXPECT_EQ(1, dialog->cancels);
    EXPECT_EQ(nullptr, dialog->Handle());
    EXPECT_TRUE(dialog->IsModal());
    delete dialog;
}

TEST_F(DialogFrameTest, OkAcceptedClosesAndForeignIdOkIsIgnored)
{
    DialogTemplate t;
    DialogFrameTestTemplate(t);
    DialogFrameProbe dialog(&t);
    ASSERT_TRUE(dialog.Run(true));
    EXPECT_EQ(1, dialog.accepts);
    EXPECT_EQ(0, dialog.cancels);

    // Modeless: a BN_CLICKED IDOK from a window other than the OK button is
    // not the OK protocol.
    DialogFrameProbe modeless(&t);
    ASSERT_TRUE(modeless.Run(false));
    ASSERT_NE(nullptr, modeless.Handle());
    SendMessageW(modeless.Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(modeless.Handle(), 100)));
    EXPECT_EQ(0, modeless.accepts);
    modeless.Close();
    EXPECT_EQ(nullptr, modeless.Handle());
}

TEST_F(DialogFrameTest, RunWithoutTemplateFails)
{
    DialogFrame dialog(nullptr, nullptr, true, true);
    EXPECT_FALSE(dialog.Run(true));
    EXPECT_EQ(nullptr, dialog.Handle());
}
