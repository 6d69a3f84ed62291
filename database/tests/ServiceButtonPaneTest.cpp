#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/Timer.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceDragObjects.h"
#include "database/services/ServiceMessages.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemButtonPane.h"
#include "database/services/SystemDef.h"
#include "database/services/SystemTabs.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/ServiceTestFolders.h"
#include "gui/tests/ModalSteps.h"
#include "design/DesignInterface.h"
#include "gui/menus/Menu.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"

namespace {

// Records the presses and change notices that reach a pane or tab control.
struct PaneListener
{
    LRESULT OnPressed(const WinMessage& message)
    {
        pressed.push_back(static_cast<int32_t>(message.wParam));
        return 1;
    }
    LRESULT OnChange(const WinMessage& message)
    {
        notices.push_back({ static_cast<int32_t>(message.wParam), static_cast<intptr_t>(message.lParam) });
        return 1;
    }
    bool Saw(int32_t kind) const
    {
        for (const auto& n : notices)
            if (n.first == kind)
                return true;
        return false;
    }
    std::vector<int32_t> pressed;
    std::vector<std::pair<int32_t, intptr_t>> notices;
};

// A design view that supports item actions of kind 2 and fill exclusion.
struct RecordingOwner : DesignInterface
{
    int32_t CanAct() override { return 1; }
    bool SupportsOption(int32_t option) override { return option == OptionFillExclusion; }
    bool SupportsAction(int32_t kind) override { return kind == 2; }
    void DoButtonAction(int32_t kind, ScriptCmds* button, int32_t itemIndex) override
    {
        actions.push_back({ kind, itemIndex });
        lastButton = button;
    }
    std::vector<std::pair<int32_t, int32_t>> actions;
    ScriptCmds* lastButton = nullptr;
};

// A pane whose context menu answers with a chosen command.
class MenuPane : public SystemButtonPane
{
public:
    using SystemButtonPane::SystemButtonPane;
    int32_t TrackMenu(Menu& menu, POINT) override
    {
        offered = menu.IndexOfCommand(answer) >= 0;
        return answer;
    }
    bool RunButtonList(SystemDef& workingCopy) override
    {
        workingCopy.tabs.Items()[0]->buttons.Items()[0]->title = u"Edited";
        return listAccepted;
    }
    int32_t answer = 0;
    bool offered = false;
    bool listAccepted = false;
};

// Tabs whose context menu answers with a chosen command.
class MenuTabs : public SystemTabs
{
public:
    using SystemTabs::SystemTabs;
    int32_t TrackMenu(Menu& menu, POINT) override { return answer; }
    int32_t answer = 0;
};

ScriptCmds* PaneButton(const char16_t* title, const char16_t* code, int32_t groupId,
                       const char16_t* itemPath = u"C:/items/a.itm")
{
    ScriptCmds* button = new ScriptCmds(title);
    button->code = code;
    CacheItem* item = new CacheItem();
    item->path = itemPath;
    item->productGroupId = groupId;
    button->items.InsertAt(item, -1);
    return button;
}

ProductGroupSpec* PaneGroup(SystemDef& def, int32_t id, double above, double upTo)
{
    ProductGroupSpec* group = new ProductGroupSpec();
    group->groupId = id;
    group->sizeAbove = above;
    group->sizeUpTo = upTo;
    def.groups.InsertAt(group, -1);
    return group;
}

// Services with service 1 on template 10 (tabs "Main" with five buttons,
// "Fittings" with three) and template 20 (one unnamed tab, no buttons); the
// groups: 0 unrestricted in both, 5 (100, 200] in template 10, 7 (100, 200]
// in template 20.
class ServiceButtonPaneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_folders = new ServiceTestFolders();
        m_services = new ServicingInfo();
        int32_t id = m_services->services.AddNew();
        m_services->services.FindService(id)->templateId = 10;
        m_serviceId = id;
        int32_t other = m_services->services.AddNew();
        m_services->services.FindService(other)->templateId = 20;
        m_otherServiceId = other;

        SystemDef* first = new SystemDef();
        first->templateId = 10;
        PaneGroup(*first, 0, -1, -1);
        PaneGroup(*first, 5, 100, 200);
        ButtonTab* main = first->AddTab(u"Main");
        const char16_t* codes[5] = { u"A1", u"A2", u"ab", u"Q", u"R" };
        for (int32_t i = 0; i < 5; ++i)
            main->buttons.InsertAt(PaneButton(u"Button", codes[i], i == 4 ? 5 : 0), -1);
        ButtonTab* fittings = first->AddTab(u"Fittings");
        fittings->buttons.InsertAt(PaneButton(u"Bend", u"B1", 0), -1);
        fittings->buttons.InsertAt(PaneButton(u"Bend2", u"B2", 0), -1);
        fittings->buttons.InsertAt(PaneButton(u"Tee", u"T", 5), -1);
        m_services->scripts.templates.InsertAt(first, -1);

        SystemDef* second = new SystemDef();
        second->templateId = 20;
        PaneGroup(*second, 0, -1, -1);
        PaneGroup(*second, 7, 100, 200);
        second->AddTab(u"");
        m_services->scripts.templates.InsertAt(second, -1);

        m_host = new Pane(nullptr, StdSize::FromRect({ 0, 0, 400, 300 }), WS_POPUP, 0);
    }
    void TearDown() override
    {
        delete m_host;
        delete m_services;
        delete m_folders;
        delete m_app;
    }

    SystemButtonPane* MakePane(int32_t mode, int32_t serviceId)
    {
        SystemButtonPane* pane = new SystemButtonPane(
            m_host, StdSize::FromRect({ 0, 0, 400, 300 }), WS_CHILD | WS_VISIBLE, m_services,
            serviceId, mode, nullptr, 0, nullptr);
        pane->AddHandler(Bind(&m_listener, &PaneListener::OnPressed), ButtonPaneMsgPressed);
        pane->AddHandler(Bind(&m_listener, &PaneListener::OnChange), ServiceMessages::ChangeNotice);
        pane->Refresh(0, 0);
        return pane;
    }
    SystemTabs* MakeTabs(int32_t mode, int32_t serviceId)
    {
        SystemTabs* tabs = new SystemTabs(m_host, StdSize::FromRect({ 0, 0, 400, 300 }),
                                          WS_CHILD | WS_VISIBLE, 100, m_services, serviceId, 0, mode);
        tabs->AddChangeHandler(Bind(&m_listener, &PaneListener::OnChange));
        return tabs;
    }
    SystemDef& Template(int32_t id) { return *m_services->GetTemplate(id); }
    static void Key(Window* window, WPARAM key)
    {
        SendMessageW(window->Handle(), WM_KEYDOWN, key, 0);
    }
    static void Type(Window* window, const char16_t* text)
    {
        for (const char16_t* c = text; *c; ++c)
            SendMessageW(window->Handle(), WM_CHAR, *c, 0);
    }
    static POINT ScreenCentre(SystemButtonPane* pane, int32_t index)
    {
        RECT r = pane->ButtonRect(index);
        return pane->ClientToScreen(POINT{ (r.left + r.right) / 2, (r.top + r.bottom) / 2 });
    }
    static POINT ScreenFree(SystemButtonPane* pane)
    {
        return pane->ClientToScreen(POINT{ 395, 295 });
    }

    Application* m_app = nullptr;
    ServiceTestFolders* m_folders = nullptr;
    ServicingInfo* m_services = nullptr;
    int32_t m_serviceId = 0;
    int32_t m_otherServiceId = 0;
    Pane* m_host = nullptr;
    PaneListener m_listener;
};

} // namespace

TEST_F(ServiceButtonPaneTest, LaysOutTheTabInAGridAndMovesTheFocusWithTheArrowKeys)
{
    SystemButtonPane* pane = MakePane(SystemButtonPane::ModeUse, m_serviceId);
    ASSERT_EQ(5, pane->ButtonCount());
    EXPECT_EQ(10, pane->GetTemplateId());
    EXPECT_EQ(u"A2", Text(pane->GetEntry(1)->secondText));
    int32_t columns = pane->ColumnCount();
    ASSERT_GE(columns, 2);
    ASSERT_LT(columns, 5);
    // Row by row, left to right; every button inside the pane.
    RECT a = pane->ButtonRect(0), b = pane->ButtonRect(1), below = pane->ButtonRect(columns);
    EXPECT_EQ(a.top, b.top);
    EXPECT_GT(b.left, a.left);
    EXPECT_EQ(a.left, below.left);
    EXPECT_GT(below.top, a.bottom - 1);
    RECT client = pane->GetClientRect();
    RECT last = pane->ButtonRect(4);
    EXPECT_LE(last.bottom, client.bottom);
    EXPECT_EQ(4, pane->HitTest(POINT{ (last.left + last.right) / 2, (last.top + last.bottom) / 2 }, false));
    EXPECT_EQ(5, pane->HitTest(POINT{ pane->ButtonRect(5).left + 2, pane->ButtonRect(5).top + 2 }, true));

    EXPECT_EQ(0, pane->GetFocusIndex());
    Key(pane, VK_RIGHT);
    EXPECT_EQ(1, pane->GetFocusIndex());
    Key(pane, VK_DOWN);
    EXPECT_EQ(1 + columns, pane->GetFocusIndex());
    Key(pane, VK_DOWN);  // no row below: stays
    EXPECT_EQ(1 + columns, pane->GetFocusIndex());
    Key(pane, VK_UP);
    Key(pane, VK_LEFT);
    Key(pane, VK_LEFT);  // stops at the first button
    EXPECT_EQ(0, pane->GetFocusIndex());
    Key(pane, VK_END);
    EXPECT_EQ(4, pane->GetFocusIndex());
}

TEST_F(ServiceButtonPaneTest, ThePicturesFollowTheButtonSizeAsThePaneIsSized)
{
    SystemButtonPane* pane = MakePane(SystemButtonPane::ModeUse, m_serviceId);
    ASSERT_EQ(5, pane->ButtonCount());
    // Narrow and short, wide and tall, and narrow again: the pictures are
    // drawn at the size the buttons are laid out for.
    for (const SIZE size : {SIZE{90, 200}, SIZE{400, 600}, SIZE{60, 120}}) {
        SetWindowPos(pane->Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        int cx = 0, cy = 0;
        ASSERT_TRUE(ImageList_GetIconSize(pane->GetImages(), &cx, &cy)) << size.cx;
        EXPECT_EQ(pane->GetIconSize(), cx) << size.cx << " x " << size.cy;
        EXPECT_EQ(pane->GetIconSize(), cy) << size.cx << " x " << size.cy;
    }
}

TEST_F(ServiceButtonPaneTest, APressSendsTheButtonIndex)
{
    SystemButtonPane* pane = MakePane(SystemButtonPane::ModeUse, m_serviceId);
    Key(pane, VK_RIGHT);
    Key(pane, VK_RETURN);
    Key(pane, VK_SPACE);
    // A click: pressed on button 2, released over button 3 (the press follows the mouse).
    RECT two = pane->ButtonRect(2), three = pane->ButtonRect(3);
    SendMessageW(pane->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(two.left + 5, two.top + 5));
    SendMessageW(pane->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(three.left + 5, three.top + 5));
    SendMessageW(pane->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(three.left + 5, three.top + 5));
    // Released over no button: nothing.
    SendMessageW(pane->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(two.left + 5, two.top + 5));
    SendMessageW(pane->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(395, 295));
    EXPECT_EQ((std::vector<int32_t>{ 1, 1, 3 }), m_listener.pressed);
    EXPECT_EQ(2, pane->GetFocusIndex());  // the press alone moves the focus

    // The owner asks for the pressed button through the tab control.
    SystemTabs* tabs = MakeTabs(SystemButtonPane::ModeUse, m_serviceId);
    EXPECT_EQ(Template(10).tabs.Items()[0]->buttons.Items()[3], tabs->GetButton(3));
    EXPECT_EQ(nullptr, tabs->GetButton(5));
}

TEST_F(ServiceButtonPaneTest, TypingFindsAButtonByItsCodeAcrossTabs)
{
    SystemButtonPane* pane = MakePane(SystemButtonPane::ModeUse, m_serviceId);
    struct Case
    {
        const char16_t* typed;
        int32_t tab;
        int32_t focus;
    };
    const Case cases[] = {
        { u"A", 0, -1 },    // a prefix of A1 and A2: none
        { u"A2", 0, 1 },    // exact
        { u"AB", 0, 2 },    // the only prefix, letter case ignored
        { u"B", 0, -1 },    // B1 and B2 on the other tab: none, no switch
        { u"B2", 1, 1 },    // exact on the other tab: switches
        { u"T", 1, 2 },
        { u"Z", 1, -1 },
    };
    for (const Case& c : cases) {
        pane->ClearTypeAhead();
        m_listener.notices.clear();
        int32_t tabBefore = pane->GetCurrentTabIndex();
        Type(pane, c.typed);
        EXPECT_EQ(c.tab, pane->GetCurrentTabIndex()) << VokTestNarrow(c.typed);
        EXPECT_EQ(c.focus, pane->GetFocusIndex()) << VokTestNarrow(c.typed);
        EXPECT_EQ(tabBefore != c.tab, m_listener.Saw(ServiceMessages::TabsChanged));
    }
    // The typed text is kept for the next key and cleared by the key timer.
    EXPECT_EQ(u"Z", Text(pane->TypeAheadText()));
    EXPECT_TRUE(pane->KeyTimer()->IsRunning());
    EXPECT_EQ(ButtonPane::TypeAheadDelay, pane->KeyTimer()->Interval());
    pane->KeyTimer()->Fire();
    EXPECT_TRUE(pane->TypeAheadText().IsEmpty());

    // Page Up and Page Down step through the tabs and stop at the ends.
    Key(pane, VK_PRIOR);
    EXPECT_EQ(0, pane->GetCurrentTabIndex());
    EXPECT_EQ(5, pane->ButtonCount());
    m_listener.notices.clear();
    Key(pane, VK_PRIOR);
    EXPECT_EQ(0, pane->GetCurrentTabIndex());
    EXPECT_TRUE(m_listener.notices.empty());
    Key(pane, VK_NEXT);
    EXPECT_EQ(1, pane->GetCurrentTabIndex());
    EXPECT_EQ(3, pane->ButtonCount());
    EXPECT_TRUE(m_listener.Saw(ServiceMessages::TabsChanged));
}

TEST_F(ServiceButtonPaneTest, TabsInAColumnKeepTheirStripAfterBeingSizedDownAndUp)
{
    SystemTabs* tabs = MakeTabs(SystemButtonPane::ModeUse, m_serviceId);
    // Taller than wide: the tabs stand in a column at the left of the pane.
    SetWindowPos(tabs->Handle(), nullptr, 0, 0, 180, 480, SWP_NOZORDER | SWP_NOMOVE);
    const RECT before = tabs->GetLayoutArea();
    ASSERT_GT(before.left, 0);
    // A page hidden and shown again sizes its parts to nothing and back.
    for (const SIZE size : {SIZE{180, 0}, SIZE{180, 480}})
        SetWindowPos(tabs->Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
    const RECT after = tabs->GetLayoutArea();
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.right, after.right);
    RECT strip = {};
    ASSERT_TRUE(SendMessageW(tabs->Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&strip)));
    EXPECT_LE(strip.right, after.left);
    EXPECT_GT(strip.bottom, strip.top);
}

TEST_F(ServiceButtonPaneTest, TabsFollowTheTemplateAndSwitchThePane)
{
    SystemTabs* tabs = MakeTabs(SystemButtonPane::ModeEdit, m_serviceId);
    SystemButtonPane* pane = tabs->GetPane();
    ASSERT_EQ(2, tabs->GetTabCount());
    EXPECT_EQ(u"Main", Text(tabs->GetTabCaption(0)));
    // The pane fills the area below the tabs.
    RECT area = tabs->GetLayoutArea();
    RECT client = pane->GetClientRect();
    EXPECT_GT(area.top, 0);
    EXPECT_EQ(area.right - area.left, client.right - client.left);
    EXPECT_EQ(area.bottom - area.top, client.bottom - client.top);
    EXPECT_EQ(5, pane->ButtonCount());
    tabs->SelectTabAndGroup(1, 5);
    EXPECT_EQ(1, tabs->GetCurSel());
    EXPECT_EQ(3, pane->ButtonCount());
    EXPECT_EQ(5, pane->GetProductGroup());
    // Only the button with an item of group 5 keeps the plain caption colour.
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), pane->GetEntry(0)->colour);
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), pane->GetEntry(2)->colour);

    // A template whose only tab has no name shows no tabs; naming it through
    // the new-tab command names that tab, a second one shows both.
    tabs->SetService(m_otherServiceId, false, -1);
    EXPECT_EQ(20, pane->GetTemplateId());
    EXPECT_EQ(0, tabs->GetTabCount());
    pane->NewTab(u"First");
    EXPECT_EQ(1, Template(20).tabs.Count());
    ASSERT_EQ(1, tabs->GetTabCount());
    EXPECT_EQ(u"First", Text(tabs->GetTabCaption(0)));
    pane->NewTab(u"Second");
    ASSERT_EQ(2, tabs->GetTabCount());
    EXPECT_EQ(1, tabs->GetCurrentTab());
    Template(20).tabs.Items()[0]->name.Clear();
    Template(20).tabs.Items()[1]->excludeFromFill = 1;
    tabs->Refresh();
    EXPECT_EQ(u"#136", Text(tabs->GetTabCaption(0)));
    EXPECT_EQ(u"Second #6428", Text(tabs->GetTabCaption(1)));

    // An unknown template: no tabs, an empty pane.
    tabs->SetTemplate(99, false, -1);
    EXPECT_EQ(0, tabs->GetTabCount());
    EXPECT_EQ(0, pane->ButtonCount());
    EXPECT_EQ(nullptr, tabs->GetButton(0));

    // Wide lays the tabs out in a row, tall in a column.
    tabs->SetTemplate(10, false, 0);
    tabs->SetPosition(RECT{ 0, 0, 150, 300 }, true, false);
    EXPECT_EQ(SystemTabs::LayoutColumn, tabs->GetLayout());
    area = tabs->GetLayoutArea();
    client = pane->GetClientRect();
    EXPECT_EQ(area.bottom - area.top, client.bottom - client.top);
    EXPECT_LE(client.right - client.left, 150);
    tabs->SetPosition(RECT{ 0, 0, 400, 200 }, true, false);
    EXPECT_EQ(SystemTabs::LayoutRow, tabs->GetLayout());
}

TEST_F(ServiceButtonPaneTest, ADroppedButtonTakesItsGroupsFromItsOwnTemplate)
{
    // The payload copies the button and the groups of the source template.
    ScriptCmds* source = Template(10).tabs.Items()[1]->buttons.Items()[2];  // "Tee", group 5
    DDSysBtnObject payload(u"Tee", *source, &Template(10));
    ASSERT_NE(source, payload.Button());
    ASSERT_NE(nullptr, payload.FindSourceGroup(5));
    EXPECT_DOUBLE_EQ(200, payload.FindSourceGroup(5)->sizeUpTo);
    std::unique_ptr<DDObject> copy(payload.Copy());
    DDSysBtnObject* copied = static_cast<DDSysBtnObject*>(copy.get());
    EXPECT_EQ(DragKindServiceButton, copied->Kind());
    EXPECT_NE(payload.Button(), copied->Button());
    EXPECT_EQ(2, copied->SourceGroups().Count());

    // Dropped on a pane of template 20 that copied nothing itself: group 5
    // has the bounds of template 20's group 7.
    SystemButtonPane* target = MakePane(SystemButtonPane::ModeEdit, m_otherServiceId);
    ASSERT_TRUE(target->OnDrop(payload, ScreenFree(target)));
    ASSERT_EQ(1, target->ButtonCount());
    EXPECT_EQ(7, target->GetButton(0)->items.Items()[0]->productGroupId);
    EXPECT_EQ(2, Template(20).groups.Count());

    // Without a counterpart the group is copied in under a new id, and the
    // tab control is told.
    Template(20).groups.Items()[1]->sizeUpTo = 300;
    m_listener.notices.clear();
    ASSERT_TRUE(target->OnDrop(payload, ScreenCentre(target, 0)));
    ASSERT_EQ(2, target->ButtonCount());
    EXPECT_EQ(u"Tee", Text(target->GetButton(0)->title));  // inserted before the button under the mouse
    int32_t adopted = target->GetButton(0)->items.Items()[0]->productGroupId;
    ProductGroupSpec* added = Template(20).FindGroup(adopted);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(8, adopted);
    EXPECT_DOUBLE_EQ(200, added->sizeUpTo);
    EXPECT_DOUBLE_EQ(100, added->sizeAbove);
    ASSERT_EQ(1u, m_listener.notices.size());
    EXPECT_EQ(ServiceMessages::ProductGroupAdded, m_listener.notices[0].first);
    EXPECT_EQ(8, m_listener.notices[0].second);

    // An item whose group the source does not know takes the unrestricted group.
    source->items.Items()[0]->productGroupId = 42;
    DDSysBtnObject unknown(u"Tee", *source, &Template(10));
    ASSERT_TRUE(target->OnDrop(unknown, ScreenFree(target)));
    EXPECT_EQ(0, target->GetButton(2)->items.Items()[0]->productGroupId);

    // A pick pane drags its button out with the groups of its own template.
    SystemButtonPane* pick = MakePane(SystemButtonPane::ModePick, m_serviceId);
    RECT r = pick->ButtonRect(4);
    SendMessageW(pick->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
    SendMessageW(pick->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.left + 9, r.top + 9));
    DragManager& manager = DragManager::Get();
    ASSERT_TRUE(manager.IsActive());
    EXPECT_EQ(pick, manager.Source());
    ASSERT_EQ(DragKindServiceButton, manager.Object()->Kind());
    DDSysBtnObject* dragged = static_cast<DDSysBtnObject*>(manager.Object());
    EXPECT_EQ(5, dragged->Button()->items.Items()[0]->productGroupId);
    ASSERT_NE(nullptr, dragged->FindSourceGroup(5));
    EXPECT_DOUBLE_EQ(100, dragged->FindSourceGroup(5)->sizeAbove);
    manager.Cancel();
    EXPECT_FALSE(manager.IsActive());
    SendMessageW(pick->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(r.left + 9, r.top + 9));
    EXPECT_EQ(0, pick->Selection().Count());

    // Use and pick panes take no drops.
    SystemButtonPane* use = MakePane(SystemButtonPane::ModeUse, m_otherServiceId);
    EXPECT_FALSE(use->OnDrop(payload, ScreenFree(use)));
}

TEST_F(ServiceButtonPaneTest, ADroppedFileBecomesAnItemOrAButton)
{
    SystemButtonPane* pane = MakePane(SystemButtonPane::ModeEdit, m_serviceId);
    WIN32_FIND_DATAW find = {};
    DDFileObject file(u"duct.itm", find, u"C:/items", nullptr);
    EXPECT_EQ(u"C:/items\\duct.itm", Text(file.FullPath()));

    // Group 5 is restricted and button 4 already serves it: a new button.
    pane->Refresh(0, 5);
    ASSERT_TRUE(pane->OnDragOver(file, ScreenCentre(pane, 4)));
    EXPECT_EQ(5, pane->GetHighlight());
    ASSERT_TRUE(pane->OnDrop(file, ScreenCentre(pane, 4)));
    ASSERT_EQ(6, pane->ButtonCount());
    EXPECT_EQ(u"duct", Text(pane->GetButton(5)->title));
    EXPECT_EQ(1, pane->GetButton(4)->items.Count());
    EXPECT_EQ(-1, pane->GetHighlight());

    // The same file again over empty space: it already is a button's only item.
    EXPECT_FALSE(pane->OnDrop(file, ScreenFree(pane)));
    EXPECT_EQ(6, pane->ButtonCount());

    // With the unrestricted group the hovered button takes the file.
    pane->Refresh(0, 0);
    ASSERT_TRUE(pane->OnDragOver(file, ScreenCentre(pane, 4)));
    EXPECT_EQ(4, pane->GetHighlight());
    ASSERT_TRUE(pane->OnDrop(file, ScreenCentre(pane, 4)));
    EXPECT_EQ(6, pane->ButtonCount());
    ASSERT_EQ(2, pane->GetButton(4)->items.Count());
    EXPECT_EQ(0, pane->GetButton(4)->items.Items()[1]->productGroupId);

    // A template without tabs gets an unnamed tab first.
    Template(20).tabs.DeleteAll();
    SystemButtonPane* empty = MakePane(SystemButtonPane::ModeEdit, m_otherServiceId);
    EXPECT_EQ(0, empty->ButtonCount());
    ASSERT_TRUE(empty->OnDrop(file, ScreenFree(empty)));
    ASSERT_EQ(1, Template(20).tabs.Count());
    EXPECT_TRUE(Template(20).tabs.Items()[0]->name.IsEmpty());
    EXPECT_EQ(1, empty->ButtonCount());
}

TEST_F(ServiceButtonPaneTest, AReloadOfTheServicesRebuildsThePaneAndTabs)
{
    SystemTabs* tabs = MakeTabs(SystemButtonPane::ModeUse, m_serviceId);
    SystemButtonPane* pane = tabs->GetPane();
    pane->AddHandler(Bind(&m_listener, &PaneListener::OnChange), ServiceMessages::ChangeNotice);
    ASSERT_EQ(5, pane->ButtonCount());
    ASSERT_EQ(2, tabs->GetTabCount());

    // Unchanged services: nothing happens.
    m_listener.notices.clear();
    pane->CheckServices();
    EXPECT_TRUE(m_listener.notices.empty());

    Template(10).tabs.Items()[0]->buttons.InsertAt(PaneButton(u"New", u"N", 0), -1);
    Template(10).AddTab(u"Extra");
    m_services->MarkChanged();
    tabs->CheckServices(true);
    EXPECT_EQ(6, pane->ButtonCount());
    EXPECT_EQ(3, tabs->GetTabCount());
    EXPECT_TRUE(m_listener.Saw(ServiceMessages::ServicesReloaded));
}

TEST_F(ServiceButtonPaneTest, EditCommandsMoveCopyAndDeleteButtonsAndTabs)
{
    SystemButtonPane* pane = MakePane(SystemButtonPane::ModeEdit, m_serviceId);
    ButtonTab* main = Template(10).tabs.Items()[0];
    ScriptCmds* first = main->buttons.Items()[0];

    // Onto its own slot: nothing; onto the free slot: to the end.
    pane->MoveButton(0, 0);
    EXPECT_EQ(first, main->buttons.Items()[0]);
    pane->MoveButton(0, 5);
    EXPECT_EQ(first, main->buttons.Items()[4]);
    EXPECT_TRUE(pane->IsSelected(4));
    // Onto slot 1: before the button that was there.
    ScriptCmds* third = main->buttons.Items()[2];
    pane->MoveButton(2, 1);
    EXPECT_EQ(third, main->buttons.Items()[1]);

    // Copy two buttons, paste them into template 20 (groups adopted there).
    pane->SelectOnly(0);
    pane->ToggleSelected(4);
    pane->CopySelected();
    EXPECT_TRUE(pane->HasClipboard());
    pane->SetService(m_otherServiceId);
    EXPECT_EQ(0, pane->ButtonCount());
    EXPECT_FALSE(pane->Paste());  // no current tab
    pane->Refresh(0, 0);
    ASSERT_TRUE(pane->Paste());
    ASSERT_TRUE(pane->Paste());  // the clipboard stays filled
    EXPECT_EQ(4, pane->ButtonCount());
    EXPECT_EQ(u"Button", Text(pane->GetButton(0)->title));

    // Move the selected buttons to a new tab, then delete tabs.
    pane->SelectOnly(1);
    pane->ToggleSelected(3);
    m_listener.notices.clear();
    pane->MoveSelectedToTab(u"Moved");
    EXPECT_TRUE(m_listener.Saw(ServiceMessages::TabsChanged));
    ASSERT_EQ(2, Template(20).tabs.Count());
    EXPECT_EQ(2, Template(20).tabs.Items()[1]->buttons.Count());
    EXPECT_EQ(2, pane->ButtonCount());
    pane->MoveSelectedToTab(u"");  // nothing selected any more, and no name: nothing
    EXPECT_EQ(2, Template(20).tabs.Count());

    pane->AddTab(u"Third");
    pane->Refresh(1, 0);
    pane->DeleteTab();  // a middle tab: the same index now shows the next one
    ASSERT_EQ(2, Template(20).tabs.Count());
    EXPECT_EQ(1, pane->GetCurrentTabIndex());
    EXPECT_EQ(u"Third", Text(pane->GetCurrentTab()->name));
    pane->DeleteTab();
    pane->DeleteTab();  // the last one: no tab
    EXPECT_EQ(0, Template(20).tabs.Count());
    EXPECT_EQ(-1, pane->GetCurrentTabIndex());
    EXPECT_EQ(nullptr, pane->GetCurrentTab());
}

TEST_F(ServiceButtonPaneTest, RemovingAProductGroupDropsItsItemsAndEmptiedButtons)
{
    SystemButtonPane* pane = MakePane(SystemButtonPane::ModeEdit, m_serviceId);
    ButtonTab* main = Template(10).tabs.Items()[0];
    CacheItem* extra = new CacheItem();
    extra->productGroupId = 5;
    main->buttons.Items()[0]->items.InsertAt(extra, -1);
    pane->RemoveProductGroup(5);
    EXPECT_EQ(4, main->buttons.Count());  // button 4 held only group 5
    EXPECT_EQ(1, main->buttons.Items()[0]->items.Count());
    EXPECT_EQ(2, Template(10).tabs.Items()[1]->buttons.Count());
    EXPECT_EQ(4, pane->ButtonCount());
}

TEST(ServiceButtonPaneImages, TheImageRuleTriesPngThenBmp)
{
    ServiceTestFolders folders;
    VokText png = folders.Touch(u"IMAGES/a.png");
    VokText bmp = folders.Touch(u"IMAGES/b.bmp");
    folders.Touch(u"IMAGES/c.gif");
    struct Case
    {
        const char16_t* stored;
        const char16_t* expected;  // below the root, or null for none
    };
    const Case cases[] = {
        { u"IMAGES/a.png", u"IMAGES/a.png" }, { u"IMAGES/a.ico", u"IMAGES/a.png" },
        { u"IMAGES/b.png", u"IMAGES/b.bmp" }, { u"IMAGES/c.gif", nullptr },
        { u"IMAGES/a", u"IMAGES/a.png" },
    };
    for (const Case& c : cases) {
        VokText got = SystemButtonPane::ResolveImageFile(folders.Path(c.stored));
        VokText expected = c.expected ? folders.Path(c.expected) : VokText();
        EXPECT_EQ(Text(expected), Text(got)) << VokTestNarrow(c.stored);
    }
    EXPECT_TRUE(SystemButtonPane::ResolveImageFile(VokText()).IsEmpty());
}

TEST_F(ServiceButtonPaneTest, UseModeMenuHandsItemActionsToTheDesignView)
{
    RecordingOwner owner;
    MenuPane* pane = new MenuPane(m_host, StdSize::FromRect({ 0, 0, 400, 300 }), WS_CHILD | WS_VISIBLE,
                                  m_services, m_serviceId, SystemButtonPane::ModeUse, &owner,
                                  SystemButtonPane::OptionItemsKind2 | SystemButtonPane::OptionFillExclusion,
                                  nullptr);
    pane->Refresh(0, 0);
    POINT at = ScreenCentre(pane, 1);
    // Item 0 of the kind-2 submenu.
    pane->answer = 220;
    SendMessageW(pane->Handle(), WM_CONTEXTMENU, WPARAM(pane->Handle()), MAKELPARAM(at.x, at.y));
    ASSERT_EQ(1u, owner.actions.size());
    EXPECT_EQ(2, owner.actions[0].first);
    EXPECT_EQ(0, owner.actions[0].second);
    EXPECT_EQ(pane->GetButton(1), owner.lastButton);
    EXPECT_EQ(1, pane->GetFocusIndex());
    // The exclude-from-fill toggle of the clicked button.
    pane->answer = 105;
    SendMessageW(pane->Handle(), WM_CONTEXTMENU, WPARAM(pane->Handle()), MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(pane->offered);
    EXPECT_EQ(1, pane->GetButton(1)->excludeFromFill);
    // Without an owner no menu opens: the flag is not toggled back.
    MenuPane* bare = new MenuPane(m_host, StdSize::FromRect({ 0, 0, 400, 300 }), WS_CHILD, m_services,
                                  m_serviceId, SystemButtonPane::ModeUse, nullptr, 0, nullptr);
    bare->Refresh(0, 0);
    bare->answer = 105;
    SendMessageW(bare->Handle(), WM_CONTEXTMENU, WPARAM(bare->Handle()), MAKELPARAM(at.x, at.y));
    EXPECT_EQ(1, bare->GetButton(1)->excludeFromFill);
}

TEST_F(ServiceButtonPaneTest, RightClickOnAnotherTabDeletesThatTab)
{
    bool quiet = IsUiQuiet();
    SetUiQuiet(true);  // the confirmation answers Yes
    MenuTabs* tabs = new MenuTabs(m_host, StdSize::FromRect({ 0, 0, 400, 300 }), WS_CHILD | WS_VISIBLE,
                                  100, m_services, m_serviceId, 0, SystemButtonPane::ModeEdit);
    ButtonTab* main = Template(10).tabs.Items()[0];
    RECT r;
    ASSERT_TRUE(SendMessageW(tabs->Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
    POINT at = tabs->ClientToScreen(POINT{ (r.left + r.right) / 2, (r.top + r.bottom) / 2 });
    tabs->answer = 203;
    SendMessageW(tabs->Handle(), WM_CONTEXTMENU, WPARAM(tabs->Handle()), MAKELPARAM(at.x, at.y));
    SetUiQuiet(quiet);
    ASSERT_EQ(1, Template(10).tabs.Count());
    EXPECT_EQ(main, Template(10).tabs.Items()[0]);
    EXPECT_EQ(1, tabs->GetTabCount());
    EXPECT_EQ(5, tabs->GetPane()->ButtonCount());
}

TEST_F(ServiceButtonPaneTest, TheButtonListEditsACopyThatOnlyOkTakesOver)
{
    DatabaseFolder folder(u"svcpane");
    m_folders->Database().SetArchived(false);
    ASSERT_TRUE(m_services->Save(nullptr, false, false));
    const std::string saved = folder.Read(ServicingInfo::FileBaseName);
    RecordingOwner owner;
    MenuPane* pane = new MenuPane(m_host, StdSize::FromRect({ 0, 0, 400, 300 }), WS_CHILD | WS_VISIBLE,
                                  m_services, m_serviceId, SystemButtonPane::ModeUse, &owner, 0, nullptr);
    pane->Refresh(0, 0);
    ScriptCmds* first = Template(10).tabs.Items()[0]->buttons.Items()[0];
    POINT free = ScreenFree(pane);
    pane->answer = 311;
    SendMessageW(pane->Handle(), WM_CONTEXTMENU, WPARAM(pane->Handle()), MAKELPARAM(free.x, free.y));
    EXPECT_TRUE(pane->offered);
    EXPECT_EQ(u"Button", Text(Template(10).tabs.Items()[0]->buttons.Items()[0]->title));
    EXPECT_EQ(first, Template(10).tabs.Items()[0]->buttons.Items()[0]);
    EXPECT_TRUE(saved == folder.Read(ServicingInfo::FileBaseName));
    pane->listAccepted = true;
    SendMessageW(pane->Handle(), WM_CONTEXTMENU, WPARAM(pane->Handle()), MAKELPARAM(free.x, free.y));
    EXPECT_EQ(u"Edited", Text(Template(10).tabs.Items()[0]->buttons.Items()[0]->title));
    EXPECT_EQ(u"Edited", Text(pane->GetEntry(0)->caption));
    EXPECT_FALSE(saved == folder.Read(ServicingInfo::FileBaseName));
    EXPECT_FALSE(m_services->HoldsLock());
}

TEST_F(ServiceButtonPaneTest, CheckingItemFilesMarksTheServicesChanged)
{
    DatabaseFolder folder(u"svccheck");
    m_folders->Database().SetArchived(false);
    ASSERT_TRUE(m_services->Save(nullptr, false, false));
    // Read-only from here: nothing is offered for saving.
    m_folders->Database().SetArchived(true);
    UserInfo admin(UserInfo::AdministratorId);
    CurrentUser().SetRights(0x2 | 0x10, 0x2 | 0x10, admin);
    m_app->BeginQuietMode();
    SystemButtonPane* pane = MakePane(SystemButtonPane::ModeUse, m_serviceId);
    Template(10).tabs.At(0)->buttons.At(0)->iconPath = u"C:/nowhere/gone.bmp";
    m_services->ClearModified();
    const uint32_t tick = m_services->ChangeTick();

    {
        // No mapping file: the file dialog is cancelled.
        auto cancel = [] {
            if (HWND h = ModalSteps::FindDialogWithItem(IDCANCEL))
                ModalSteps::Click(h, IDCANCEL);
        };
        ModalSteps steps({[] {}, cancel, cancel, cancel});
        pane->CheckItemFiles();
    }
    m_app->EndQuietMode();

    EXPECT_TRUE(Template(10).tabs.At(0)->buttons.At(0)->iconPath.IsEmpty());
    EXPECT_TRUE(m_services->IsModified());
    EXPECT_NE(tick, m_services->ChangeTick());
}
