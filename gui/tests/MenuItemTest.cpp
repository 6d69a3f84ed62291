#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/dialogs/AppFrame.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"

namespace {

// Records the show and hide calls instead of opening windows.
class MenuItemTestMenu : public Menu
{
public:
    explicit MenuItemTestMenu(Window* parent = nullptr) : Menu(parent) {}
    void Show(bool animate) override
    {
        m_shownCount++;
        m_lastAnimate = animate;
        m_shown = 1;
    }
    void Hide() override
    {
        m_hiddenCount++;
        Menu::Hide();
    }
    bool Create() override { return false; }

    int32_t m_shownCount = 0;
    int32_t m_hiddenCount = 0;
    bool m_lastAnimate = false;
};

class MenuItemTestFrame : public AppFrame
{
public:
    MenuItemTestFrame() : AppFrame(u"menu owner") {}
    intptr_t OnCommand(const WinMessage& message) override
    {
        m_commands++;
        m_lastId = LOWORD(message.wParam);
        m_lastHigh = HIWORD(message.wParam);
        return 1;
    }
    int32_t m_commands = 0;
    int32_t m_lastId = 0;
    int32_t m_lastHigh = 0;
};

class MenuItemTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }

    Application* m_app;
};

} // namespace

TEST(MenuItemMnemonic, MarkerIsTheFirstSingleAmpersand)
{
    struct Case {
        const char16_t* caption;
        int32_t marker;
        char16_t mnemonic;
    } cases[] = {
        { u"Save &As...", 6, u'A' },
        { u"Fish && &Chips", 9, u'C' },
        { u"Fish && Chips", 0, 0 },
        { u"Trailing&", 0, 0 },
        { u"", 0, 0 },
    };
    for (const Case& c : cases) {
        MenuBarText text(nullptr, c.caption, 1, -1, nullptr);
        EXPECT_EQ(c.marker, FindMnemonicMarker(VokText(c.caption))) << VokTestNarrow(c.caption);
        EXPECT_EQ(c.mnemonic, text.GetMnemonic()) << VokTestNarrow(c.caption);
    }
}

TEST_F(MenuItemTest, ActivateSendsOnlyEnabledCommands)
{
    MenuItemTestFrame* frame = new MenuItemTestFrame;
    ASSERT_TRUE(frame->Create());
    MenuItemTestMenu* menu = new MenuItemTestMenu(frame);
    menu->SetOwnerWindow(frame);
    MenuBarText* save = menu->AddText(u"&Save", 42, 0);
    MenuBarText* none = menu->AddText(u"None", -1, 0);
    MenuBarText* off = menu->AddText(u"Off", 43, 0);
    off->SetEnabled(false);

    off->Activate(false);
    none->Activate(false);
    EXPECT_EQ(0, frame->m_commands);

    save->Activate(false);
    EXPECT_EQ(1, frame->m_commands);
    EXPECT_EQ(42, frame->m_lastId);
    EXPECT_EQ(1, frame->m_lastHigh);
    EXPECT_GE(menu->m_hiddenCount, 1);
    delete frame;
}

TEST_F(MenuItemTest, DeferredCommandArrivesThroughTheRootMenuWindow)
{
    MenuItemTestFrame* frame = new MenuItemTestFrame;
    ASSERT_TRUE(frame->Create());
    Menu* menu = new Menu(frame);
    menu->SetOwnerWindow(frame);
    ASSERT_TRUE(menu->Create());
    MenuBarText* item = menu->AddText(u"Later", 7, 0);
    item->Activate(true);
    EXPECT_EQ(0, frame->m_commands);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(1, frame->m_commands);
    EXPECT_EQ(7, frame->m_lastId);
    delete frame;
}

TEST_F(MenuItemTest, SubmenuOpensAtItsItemAndReopensWithoutAnimation)
{
    MenuItemTestMenu* menu = new MenuItemTestMenu;
    MenuItemTestMenu* sub = new MenuItemTestMenu;
    sub->AddText(u"Inner", 5, 0);
    menu->AddText(u"First", 1, 0);
    MenuBarText* opener = new MenuBarText(menu, u"&More", -1, -1, sub);
    menu->AddPart(opener);
    EXPECT_EQ(menu, sub->Parent());

    opener->SetEnabled(false);   // a sub-menu entry opens all the same
    opener->Activate(false);
    EXPECT_EQ(sub, menu->OpenSubmenuNow());
    EXPECT_EQ(1, menu->Highlighted());
    EXPECT_EQ(1, sub->m_shownCount);
    EXPECT_TRUE(sub->m_lastAnimate);

    opener->Activate(false);
    EXPECT_EQ(1, sub->m_hiddenCount);
    EXPECT_EQ(2, sub->m_shownCount);
    EXPECT_FALSE(sub->m_lastAnimate);
    EXPECT_EQ(sub, menu->OpenSubmenuNow());

    // An item that is not in the menu closes the open sub-menu only.
    MenuBarText stranger(menu, u"x", 3, -1, nullptr);
    menu->OpenSubmenuForItem(sub, &stranger);
    EXPECT_EQ(nullptr, menu->OpenSubmenuNow());
    EXPECT_EQ(-1, menu->Highlighted());
    EXPECT_EQ(2, sub->m_shownCount);
    delete menu;
}

TEST_F(MenuItemTest, CloneCopiesStateAndOwnsItsOwnSubmenu)
{
    Menu* menu = new Menu;
    Menu* sub = new Menu;
    sub->AddText(u"Inner", 5, 0);
    MenuBarText* item = new MenuBarText(menu, u"&Tools", 9, 4, sub);
    menu->AddPart(item);
    item->SetChecked(1);
    item->SetEnabled(false);

    MenuBarText* copy = static_cast<MenuBarText*>(item->Clone());
    EXPECT_EQ(menu, copy->Owner());
    EXPECT_EQ(9, copy->CommandId());
    EXPECT_EQ(4, copy->ImageIndex());
    EXPECT_EQ(u'T', copy->GetMnemonic());
    EXPECT_EQ(1, copy->Checked());
    EXPECT_FALSE(copy->IsEnabled());
    ASSERT_NE(nullptr, copy->SubMenu());
    EXPECT_NE(sub, copy->SubMenu());
    EXPECT_EQ(menu, copy->SubMenu()->Parent());

    copy->SubMenu()->AddText(u"Extra", 6, 0);
    EXPECT_EQ(2, copy->SubMenu()->PartCount());
    EXPECT_EQ(1, sub->PartCount());

    MenuBarSeparator* separator = menu->AddSeparator();
    MenuBarPart* separatorCopy = separator->Clone();
    EXPECT_EQ(-1, separatorCopy->CommandId());
    EXPECT_FALSE(separatorCopy->IsEnabled());
    EXPECT_EQ(nullptr, separatorCopy->SubMenu());

    ColorMenuItem colour(RGB(1, 2, 3), u"&Red");
    MenuBarPart* colourCopy = colour.Clone();
    EXPECT_EQ(std::string("&Red"), VokTestNarrow(colourCopy->GetLabel().CStr()));
    EXPECT_EQ(nullptr, dynamic_cast<ColorMenuItem*>(colourCopy));

    delete colourCopy;
    delete separatorCopy;
    delete copy;
    delete menu;    // deletes both sub-menus with it
}

TEST_F(MenuItemTest, CopiedMenuTakesTheSubmenuCopiesAlong)
{
    Menu* menu = new Menu;
    Menu* sub = new Menu;
    menu->AddPart(new MenuBarText(menu, u"Sub", -1, -1, sub));
    Menu* copy = menu->Copy(nullptr);
    ASSERT_EQ(1, copy->PartCount());
    Menu* copiedSub = copy->Part(0)->SubMenu();
    ASSERT_NE(nullptr, copiedSub);
    EXPECT_EQ(copy, copiedSub->Parent());
    EXPECT_EQ(copy, copy->Part(0)->Owner());
    delete menu;
    EXPECT_EQ(copy, copiedSub->Parent());
    delete copy;
}

TEST_F(MenuItemTest, AttachToDocksAPopupOnce)
{
    MenuItemTestFrame* frame = new MenuItemTestFrame;
    ASSERT_TRUE(frame->Create());
    Menu* bar = new Menu(frame);
    bar->AddText(u"&File", 1, 0);
    bar->AttachTo(frame, 77, true);
    EXPECT_TRUE(bar->IsDocked());
    EXPECT_FALSE(bar->IsPopup());
    EXPECT_EQ(77, bar->StoredValue());
    ASSERT_NE(nullptr, bar->Handle());
    EXPECT_EQ(frame->Handle(), GetParent(bar->Handle()));
    EXPECT_TRUE(GetWindowLongW(bar->Handle(), GWL_STYLE) & WS_CHILD);

    bar->AttachTo(frame, 78, true);
    EXPECT_EQ(77, bar->StoredValue());
    delete frame;
}
