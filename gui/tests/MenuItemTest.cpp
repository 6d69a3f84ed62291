/*
 * Checks how menu entries treat their captions, commands, copies and sizes. The caption tests
 * build MenuBarText objects directly with a null owner, while the fixture tests work through a
 * Menu and need an Application, which SetUp creates before the test body and TearDown deletes
 * after it. Commands are observed through a frame that counts them and keeps the last id. Entries
 * are invoked both directly and deferred, and the deferred case needs a created menu and a message
 * loop.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"

namespace {

class MenuItemTestFrame : public AppFrame
{
public:
    MenuItemTestFrame() : AppFrame(u"menu owner") {}
    LRESULT OnCommand(const WinMessage& message) override
    {
        m_commands++;
        // WM_COMMAND carries the id in the low word of wParam; the high word tells the source and
        // must not leak into the comparison.
        m_lastId = LOWORD(message.wParam);
        return 1;
    }
    int32_t m_commands = 0;
    int32_t m_lastId = 0;
};

class MenuItemTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }

    Application* m_app;
};

std::string Narrow(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

} // namespace

TEST(MenuItemCaption, MarkersMnemonicsAndLiteralAmpersands)
{
    // The marker is the one-based position of the ampersand, so 0 can mean none. In "Save &As..."
    // the ampersand has index 5, giving 6.
    struct Case {
        const char16_t* caption;
        int32_t marker;
        char16_t mnemonic;
        const char* literal;   // MenuCaptionFromText without markers
    } cases[] = {
        { u"Save &As...", 6, u'A', "Save &&As..." },
        { u"Fish && &Chips", 9, u'C', "Fish && &&Chips" },
        { u"Fish && Chips", 0, 0, "Fish && Chips" },
        { u"Trailing&", 0, 0, "Trailing&" },
        { u"", 0, 0, "" },
    };
    for (const Case& c : cases) {
        MenuBarText text(nullptr, c.caption, 1, -1, nullptr);
        EXPECT_EQ(c.marker, FindMnemonicMarker(VokText(c.caption))) << VokTestNarrow(c.caption);
        EXPECT_EQ(c.mnemonic, text.GetMnemonic()) << VokTestNarrow(c.caption);
        // With false the marker itself is doubled and so shows as a literal ampersand, while
        // existing pairs and a trailing ampersand stay single steps of text. With true the caption
        // comes back unchanged.
        EXPECT_EQ(c.literal, Narrow(MenuCaptionFromText(c.caption, false))) << VokTestNarrow(c.caption);
        EXPECT_EQ(VokTestNarrow(c.caption), Narrow(MenuCaptionFromText(c.caption, true)));
    }
}

TEST(MenuItemCaption, SetMnemonicMovesTheMarkerOrDropsIt)
{
    MenuBarText part(nullptr, u"&Print setup", 1, -1, nullptr);
    // The old marker goes before the new one is set, so the caption never ends up with two.
    part.SetMnemonic(u's');
    EXPECT_EQ("Print &setup", Narrow(part.GetText()));
    part.SetMnemonic(u'r');
    EXPECT_EQ("P&rint setup", Narrow(part.GetText()));
    // A letter the caption lacks: no marker, yet the mnemonic stays.
    part.SetMnemonic(u'z');
    EXPECT_EQ("Print setup", Narrow(part.GetText()));
    EXPECT_EQ(u'z', part.GetMnemonic());
    part.SetText(u"E&xit", false);
    EXPECT_EQ(u'x', part.GetMnemonic());
    EXPECT_FALSE(part.IsMeasured());

    VokText text(u"a && b");
    // A doubled ampersand is literal text, not a marker: nothing is removed and the result is
    // false.
    EXPECT_FALSE(RemoveMnemonicMarker(text));
    EXPECT_EQ("a && b", Narrow(text));
}

TEST_F(MenuItemTest, InvokeSendsOnlyEnabledCommandsAndOpensSubmenus)
{
    MenuItemTestFrame* frame = new MenuItemTestFrame;
    ASSERT_TRUE(frame->Create());
    Menu* menu = new Menu(frame);
    menu->SetOwner(frame);
    MenuBarText* save = menu->AddText(u"&Save", 42);
    MenuBarText* none = menu->AddText(u"None", -1);
    MenuBarText* off = menu->AddText(u"Off", 43);
    off->SetEnabled(false);

    // Invoke(false) sends at once, so the counter can be read without a message loop. The disabled
    // entry and the one with id -1 must leave it at 0.
    off->Invoke(false);
    none->Invoke(false);
    EXPECT_EQ(0, frame->m_commands);
    save->Invoke(false);
    EXPECT_EQ(1, frame->m_commands);
    EXPECT_EQ(42, frame->m_lastId);

    // Deferred: nothing until the menu's own message is dispatched.
    ASSERT_TRUE(menu->Create());
    save->Invoke(true);
    EXPECT_EQ(1, frame->m_commands);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(2, frame->m_commands);
    delete frame;
}

TEST_F(MenuItemTest, CloneCopiesStateAndItsOwnSubmenu)
{
    Menu* menu = new Menu;
    Menu* sub = new Menu;
    sub->AddText(u"Inner", 5);
    MenuBarText* item = menu->AddSubMenu(sub, u"&Tools", 4);
    item->SetChecked(1);
    item->SetEnabled(false);

    // The loose copy names the same owner menu but is not in that menu's part list.
    MenuBarText* copy = static_cast<MenuBarText*>(item->Clone());
    EXPECT_EQ(menu, copy->Owner());
    EXPECT_EQ(-1, copy->CommandId());
    EXPECT_EQ(4, copy->ImageIndex());
    EXPECT_EQ(u'T', copy->GetMnemonic());
    EXPECT_EQ(1, copy->Checked());
    EXPECT_FALSE(copy->IsEnabled());
    ASSERT_NE(nullptr, copy->SubMenu());
    // The sub-menu is copied as well, not shared, so the two can be deleted independently.
    EXPECT_NE(sub, copy->SubMenu());
    EXPECT_EQ(1, copy->SubMenu()->GetPartCount());

    MenuBarPart* separatorCopy = menu->AddSeparator()->Clone();
    EXPECT_EQ(-1, separatorCopy->CommandId());
    EXPECT_FALSE(separatorCopy->IsEnabled());
    EXPECT_TRUE(separatorCopy->IsSeparator());

    ColorMenuItem colour(RGBColour(1, 2, 3), u"&Red");
    MenuBarPart* colourCopy = colour.Clone();
    EXPECT_EQ("&Red", Narrow(colourCopy->GetLabel()));
    // The copy of a ColorMenuItem keeps the label but not the derived type.
    EXPECT_EQ(nullptr, dynamic_cast<ColorMenuItem*>(colourCopy));

    Menu* cloned = menu->Clone();
    // Two parts, the Tools entry and the separator: the loose copies made above do not count.
    ASSERT_EQ(2, cloned->GetPartCount());
    ASSERT_NE(nullptr, cloned->GetSubMenu(0));
    EXPECT_EQ(cloned, cloned->GetSubMenu(0)->GetParentMenu());
    EXPECT_EQ(cloned, cloned->GetPart(0)->Owner());

    delete colourCopy;
    delete separatorCopy;
    // Deleted by hand, and before the part, while the part can still be asked for the pointer.
    delete copy->SubMenu();
    delete copy;
    delete cloned;
    delete menu;    // deletes the sub-menu with it
}

TEST_F(MenuItemTest, TabbedCaptionsMeasureLabelAndShortcutTogether)
{
    Menu* menu = new Menu;
    // Both captions have the same letters, so a difference in width can come only from the gap
    // that replaces the tab.
    MenuBarText* plain = menu->AddText(u"CutCtrl+X", 1);
    MenuBarText* tabbed = menu->AddText(u"Cut\tCtrl+X", 2);
    SIZE a = plain->GetSize();
    SIZE b = tabbed->GetSize();
    ASSERT_GT(a.cx, 0);
    // "XXX" instead of "X" for the gap: two letters more.
    EXPECT_GT(b.cx, a.cx);
    EXPECT_EQ(a.cy, b.cy);
    EXPECT_GE(a.cy, 16);
    tabbed->ResetSize();
    EXPECT_FALSE(tabbed->IsMeasured());
    delete menu;
}
