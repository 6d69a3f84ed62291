/*
 * Keeps a tab control in step with the tab list of a service template and shows the buttons of the
 * selected tab in a child pane. The constructors set the mode and the source of the services, and
 * SetUp then creates the pane that the other methods work through. Current tab, product group and
 * template id are held here and handed to the pane, while the pane reports its own changes back
 * through OnPaneChange. RebuildTabs recreates all captions and notes the change tick it saw, which
 * later checks compare to decide whether another rebuild is due.
 */
#include "database/services/SystemTabs.h"

#include <commctrl.h>

#include "app/UserInfo.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/ServiceMessages.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemButtonPane.h"
#include "database/services/SystemDef.h"
#include "design/DesignInterface.h"
#include "gui/menus/PopupMenu.h"
#include "gui/window/StdSize.h"

namespace {

const uint32_t kTabsPaneStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// A menu result counts as a choice only above 0, so the ids are positive. The four icon ids must
// stay consecutive and in this order, because RunTabCommand subtracts TabCmdIcon64 to index its
// table of view modes.
enum : int32_t {
    TabCmdFill = 100, TabCmdIcon64 = 101, TabCmdIcon32 = 102, TabCmdIcon16 = 103,
    TabCmdIconAuto = 104, TabCmdRename = 200, TabCmdCopy = 201, TabCmdPaste = 202,
    TabCmdDelete = 203,
};

// Null stands for the services of the database in use, looked up on each call instead of being
// kept. The result is still null when there is no database, so callers test it.
ServicingInfo* TabsServicesOf(ServicingInfo* services)
{
    if (services)
        return services;
    VokDatabase* database = VokDatabase::Get();
    return database ? database->services : nullptr;
}

} // namespace

SystemTabs::SystemTabs(DialogFrame* dialog, int32_t controlId, ServicingInfo* services,
                       int32_t serviceId, uint32_t options, void* importContext)
    : TabBar(dialog, controlId), m_options(options), m_services(services), m_owner(nullptr),
      m_importContext(importContext), m_serviceId(serviceId), m_mode(SystemButtonPane::ModeEdit)
{
    SetUp();
}

// Leaves m_services null, which sends each lookup to the database in use. WS_CLIPCHILDREN keeps
// the control from painting over the pane, its child window.
SystemTabs::SystemTabs(Window* parent, StdSize* sizer, uint32_t style, int32_t controlId,
                       int32_t serviceId, DesignInterface* owner, uint32_t options,
                       void* importContext)
    : TabBar(parent, sizer, style | WS_CLIPCHILDREN, controlId), m_options(options),
      m_services(nullptr), m_owner(owner), m_importContext(importContext),
      m_serviceId(serviceId), m_mode(SystemButtonPane::ModeUse)
{
    SetUp();
}

SystemTabs::SystemTabs(Window* parent, StdSize* sizer, uint32_t style, int32_t controlId,
                       ServicingInfo* services, int32_t serviceId, uint32_t options, int32_t mode)
    : TabBar(parent, sizer, style | WS_CLIPCHILDREN, controlId), m_options(options),
      m_services(services), m_owner(nullptr), m_importContext(nullptr), m_serviceId(serviceId),
      m_mode(mode)
{
    SetUp();
}

SystemTabs::~SystemTabs() = default;

// Shared tail of the constructors. RebuildTabs uses m_pane without a test, so the pane has to
// exist first; the area it is created with is provisional, as RebuildTabs places it again once the
// tabs are in.
void SystemTabs::SetUp()
{
    ServicingInfo* info = TabsServicesOf(m_services);
    ServiceType* service = info ? info->GetService(m_serviceId) : nullptr;
    m_templateId = service ? service->templateId : -1;
    OnSelChange(this, &SystemTabs::OnTabChanged);
    m_pane = new SystemButtonPane(this, StdSize::FromRect(GetLayoutArea()), kTabsPaneStyle,
                                  m_services, m_serviceId, m_mode, m_owner, m_options,
                                  m_importContext);
    m_pane->AddHandler(Bind(this, &SystemTabs::OnPaneChange), ServiceMessages::ChangeNotice);
    RebuildTabs();
    m_pane->Refresh(0, 0);
}

// ---- operations ----------------------------------------------------------------------

void SystemTabs::SetService(int32_t serviceId, bool force, int32_t tab)
{
    // A negative tab means no particular tab is asked for. With service 7 on tab 2, the calls (7,
    // false, -1) and (7, false, 2) return here, while (7, false, 0) goes on and shows tab 0.
    if (!force && serviceId == m_serviceId && (tab < 0 || tab == m_currentTab))
        return;
    m_serviceId = serviceId;
    ServicingInfo* info = TabsServicesOf(m_services);
    ServiceType* service = info ? info->GetService(serviceId) : nullptr;
    int32_t templateId = service ? service->templateId : -1;
    // An old tab index means nothing in another template, so that one opens on its first tab;
    // services sharing a template keep the tab.
    if (tab < 0 && templateId != m_templateId)
        tab = 0;
    m_templateId = templateId;
    BeginRedrawLock();
    if (tab >= 0)
        m_currentTab = tab;
    m_productGroup = 0;
    m_pane->SetService(serviceId);
    m_pane->Refresh(m_currentTab, m_productGroup);
    RebuildTabs();
    EndRedrawLock(true, true);
}

// Follows the steps of SetService but is keyed by the template, and m_serviceId stays as it was.
// The captions still match, since GetTemplate looks up m_templateId.
void SystemTabs::SetTemplate(int32_t templateId, bool force, int32_t tab)
{
    if (!force && templateId == m_templateId && (tab < 0 || tab == m_currentTab))
        return;
    if (tab < 0 && templateId != m_templateId)
        tab = 0;
    m_templateId = templateId;
    BeginRedrawLock();
    if (tab >= 0)
        m_currentTab = tab;
    m_productGroup = 0;
    m_pane->SetTemplate(templateId);
    m_pane->Refresh(m_currentTab, m_productGroup);
    RebuildTabs();
    EndRedrawLock(true, true);
}

void SystemTabs::SelectTabAndGroup(int32_t tab, int32_t group)
{
    m_currentTab = tab;
    m_productGroup = group;
    // While the flag is set, OnTabChanged ignores any selection notice that SetCurSel raises; the
    // pane is refreshed once, below, with both the new tab and the new group.
    m_rebuilding = true;
    SetCurSel(tab);
    m_rebuilding = false;
    m_pane->Refresh(tab, group);
}

void SystemTabs::Refresh()
{
    RebuildTabs();
    m_pane->Reload();
}

void SystemTabs::CheckServices(bool reload)
{
    ServicingInfo* info = TabsServicesOf(m_services);
    if (!info)
        return;
    // Loading comes before the tick test, so tabs changed by the reload can be rebuilt within the
    // same call.
    if (reload && info->FileChangedOnDisk())
        info->Load(Handle(), false);
    if (info->ChangeTick() != m_seenTick)
        RebuildTabs();
    if (reload)
        m_pane->CheckServices();
}

void SystemTabs::RemoveProductGroup(int32_t groupId)
{
    m_pane->RemoveProductGroup(groupId);
}

ScriptCmds* SystemTabs::GetButton(int32_t index) const
{
    return m_pane->GetButton(index);
}

SystemDef* SystemTabs::GetTemplate() const
{
    ServicingInfo* info = TabsServicesOf(m_services);
    return info ? info->GetTemplate(m_templateId) : nullptr;
}

bool SystemTabs::HasFocus() const
{
    return m_pane->Window::HasFocus(false);
}

void SystemTabs::FocusPane()
{
    m_pane->SetFocus();
}

void SystemTabs::PressFocusedButton()
{
    m_pane->PressFocused();
}

void SystemTabs::OnFocusDefault()
{
    FocusPane();
}

bool SystemTabs::AddPressedHandler(const EvtHandler& handler)
{
    return m_pane->AddHandler(handler, ButtonPaneMsgPressed);
}

bool SystemTabs::RemovePressedHandler(const EvtHandler& handler)
{
    return m_pane->RemoveHandler(handler, ButtonPaneMsgPressed);
}

bool SystemTabs::AddItemChosenHandler(const EvtHandler& handler)
{
    return m_pane->AddHandler(handler, ServiceMessages::ItemFileChosen);
}

bool SystemTabs::RemoveItemChosenHandler(const EvtHandler& handler)
{
    return m_pane->RemoveHandler(handler, ServiceMessages::ItemFileChosen);
}

// Binds to this control, unlike the press and item handlers, which go straight onto the pane.
// OnPaneChange passes ProductGroupAdded on to it and uses up the other notices itself.
bool SystemTabs::AddChangeHandler(const EvtHandler& handler)
{
    return AddHandler(handler, ServiceMessages::ChangeNotice);
}

bool SystemTabs::RemoveChangeHandler(const EvtHandler& handler)
{
    return RemoveHandler(handler, ServiceMessages::ChangeNotice);
}

VokText SystemTabs::GetTabCaption(int32_t index) const
{
    const TabBarItem* item = GetItem(index);
    return item ? item->caption : VokText();
}

// ---- notifications ------------------------------------------------------------------

LRESULT SystemTabs::OnPaneChange(const WinMessage& message)
{
    // After TabsChanged the pane's own tab index is taken over first, because RebuildTabs
    // reselects m_currentTab. After ServicesReloaded an equal tick means the captions are already
    // up to date.
    switch (static_cast<int32_t>(message.wParam)) {
    case ServiceMessages::TabsChanged:
        m_currentTab = m_pane->GetCurrentTabIndex();
        RebuildTabs();
        break;
    case ServiceMessages::ProductGroupAdded:
        DispatchEvent(message);
        break;
    case ServiceMessages::ServicesReloaded: {
        ServicingInfo* info = TabsServicesOf(m_services);
        if (info && info->ChangeTick() != m_seenTick)
            RebuildTabs();
        break;
    }
    default:
        break;
    }
    return 0;
}

LRESULT SystemTabs::OnTabChanged(const WinMessage&)
{
    // Changes made by RebuildTabs or SelectTabAndGroup must not pass for a click by the user. A
    // real change keeps the product group and switches only the tab.
    if (m_rebuilding)
        return 0;
    int32_t selected = GetCurSel();
    if (selected < 0)
        return 0;
    m_currentTab = selected;
    m_pane->Refresh(m_currentTab, m_productGroup);
    return 0;
}

// ---- rebuilding and layout ------------------------------------------------------------

void SystemTabs::RebuildTabs()
{
    m_rebuilding = true;
    BeginRedrawLock();
    m_pane->BeginRedrawLock();
    while (GetTabCount() > 0)
        RemoveTab(GetTabCount() - 1);
    SystemDef* def = GetTemplate();
    if (def) {
        // A template with a single unnamed tab shows no tabs, leaving the area to the pane.
        // Otherwise each entry gets a tab, even a null one, because the position in the control
        // doubles as the index into def->tabs.
        bool single = def->tabs.Count() == 1 && def->tabs.Items()[0] &&
                      def->tabs.Items()[0]->name.IsEmpty();
        for (int32_t t = 0; !single && t < def->tabs.Count(); ++t) {
            ButtonTab* tab = def->tabs.Items()[t];
            VokText caption;
            if (tab && !tab->name.IsEmpty())
                caption = tab->name;
            else
                caption = UiText(UnnamedTabText);
            if (tab && tab->excludeFromFill) {
                VokText marked;
                marked.Format(u"%s %s", caption.CStr(), UiText(ExcludedTabText));
                caption = marked;
            }
            InsertTab(TabBarItem(caption.CStr()), -1);
        }
        SetCurSel(m_currentTab);
    }
    PlacePane();
    ServicingInfo* info = TabsServicesOf(m_services);
    m_seenTick = info ? info->ChangeTick() : 0;
    m_pane->EndRedrawLock(false, false);
    EndRedrawLock(true, true);
    m_rebuilding = false;
}

void SystemTabs::SetLayout(int32_t layout)
{
    m_layout = layout;
    // Layout 3 is a column as well. The style changes the area that the tabs leave free, so the
    // pane is placed again afterwards.
    if (layout == LayoutColumn || layout == 3)
        AddStyle(TCS_VERTICAL | TCS_MULTILINE);
    else
        RemoveStyle(TCS_VERTICAL | TCS_MULTILINE);
    PlacePane();
}

void SystemTabs::PlacePane()
{
    if (!m_pane)
        return;
    RECT area = GetLayoutArea();
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    // The sizer gets the same rectangle as the window, so that both agree on where the pane
    // belongs.
    if (m_pane->GetSizer())
        m_pane->GetSizer()->SetRect(area);
    m_pane->SetPosition(area, true, false);
}

LRESULT SystemTabs::OnSize(const WinMessage& message)
{
    // The tab control lays its tabs out for the new size before the pane
    // takes the area they leave.
    if (m_previousProc)
        CallWindowProcW(m_previousProc, Handle(), WM_SIZE, message.wParam, message.lParam);
    int32_t width = LOWORD(message.lParam);
    int32_t height = HIWORD(message.lParam);
    if (width <= 0 || height <= 0)
        return 1;
    // Only a control taller than it is wide gets a column: 200 by 600 does, while 600 by 200 and a
    // square 400 by 400 get a row. SetLayout places the pane itself.
    int32_t layout = width < height ? LayoutColumn : LayoutRow;
    if (layout != m_layout)
        SetLayout(layout);
    else
        PlacePane();
    return 1;
}

// ---- context menu -----------------------------------------------------------------------

int32_t SystemTabs::TabAt(POINT screenPoint) const
{
    if (!Handle())
        return -1;
    TCHITTESTINFO hit;
    hit.pt = ScreenToClient(screenPoint);
    hit.flags = 0;
    return static_cast<int32_t>(SendMessageW(Handle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

int32_t SystemTabs::TrackMenu(Menu& menu, POINT screenPoint)
{
    return menu.TrackModal(true, 0, &screenPoint);
}

LRESULT SystemTabs::OnContextMenu(const WinMessage& message)
{
    if (m_mode == SystemButtonPane::ModePick)
        return 1;
    // Screen coordinates are negative on a monitor left of or above the primary one, so each word
    // is read as signed: 0xFF38 is -200, not 65336.
    POINT screen = { static_cast<int16_t>(LOWORD(message.lParam)),
                     static_cast<int16_t>(HIWORD(message.lParam)) };
    if (reinterpret_cast<HWND>(message.wParam) != Handle())
        return 0;
    int32_t tab = TabAt(screen);
    // Rename, copy and delete reach the pane without a tab index, so the clicked tab is made
    // current first.
    if (m_mode == SystemButtonPane::ModeEdit && tab >= 0 && tab != m_currentTab)
        SelectTabAndGroup(tab, m_productGroup);
    PopupMenu* menu = new PopupMenu(this, &screen, nullptr, false);
    if (m_mode == SystemButtonPane::ModeEdit) {
        menu->AddText(UiText(5523), TabCmdRename);
        menu->EnableItem(TabCmdRename, tab >= 0);
        menu->AddSeparator();
        menu->AddText(UiText(2687), TabCmdCopy);
        menu->EnableItem(TabCmdCopy, tab >= 0);
        menu->AddText(UiText(1169), TabCmdPaste);
        menu->EnableItem(TabCmdPaste, m_pane->HasClipboard());
        menu->AddSeparator();
        menu->AddText(UiText(5524), TabCmdDelete);
        menu->EnableItem(TabCmdDelete, tab >= 0);
        menu->AddSeparator();
    } else if ((m_options & SystemButtonPane::OptionFillExclusion) && tab >= 0 && m_owner &&
               m_owner->SupportsOption(DesignInterface::OptionFillExclusion)) {
        SystemDef* def = GetTemplate();
        ButtonTab* under = def && tab < def->tabs.Count() ? def->tabs.Items()[tab] : nullptr;
        menu->AddText(UiText(6427), TabCmdFill);
        menu->CheckItem(TabCmdFill, under && under->excludeFromFill);
        menu->AddSeparator();
    }
    // Ids, modes and the texts 5513 to 5516 run in step over k; the automatic mode, at k = 3,
    // stands below a separator.
    const int32_t ids[4] = { TabCmdIcon16, TabCmdIcon32, TabCmdIcon64, TabCmdIconAuto };
    const int32_t modes[4] = { ButtonPane::View16, ButtonPane::View32, ButtonPane::View64,
                               ButtonPane::ViewAuto };
    for (int32_t k = 0; k < 4; ++k) {
        if (k == 3)
            menu->AddSeparator();
        menu->AddText(UiText(5513 + k), ids[k]);
        menu->CheckItem(ids[k], m_pane->GetViewMode() == modes[k]);
    }
    int32_t command = TrackMenu(*menu, screen);
    delete menu;
    if (command > 0)
        RunTabCommand(command, tab);
    return 1;
}

void SystemTabs::ToggleTabFill(int32_t tab)
{
    ServicingInfo* info = TabsServicesOf(m_services);
    SystemDef* def = GetTemplate();
    if (!info || !def || tab < 0 || tab >= def->tabs.Count() || !def->tabs.Items()[tab])
        return;
    // Without the edit right the lock is taken with state 1 and Save is skipped, so the toggle
    // changes only the template in memory. Unlock gets the same state as the lock.
    bool readOnly = !CurrentUser().HasRights(ServicingInfo::RightEditDatabase);
    int32_t state = readOnly ? 1 : 0;
    if (!info->LockForEdit(Handle(), state, true)) {
        info->Unlock(state);
        return;
    }
    ButtonTab* target = def->tabs.Items()[tab];
    target->excludeFromFill = target->excludeFromFill ? 0 : 1;
    RebuildTabs();
    if (!readOnly)
        info->Save(Handle(), false, false);
    info->Unlock(state);
}

void SystemTabs::RunTabCommand(int32_t command, int32_t tab)
{
    switch (command) {
    case TabCmdRename:
        m_pane->RunMenuCommand(103, -1);
        break;
    case TabCmdCopy:
        m_pane->CopyTab();
        break;
    case TabCmdPaste:
        m_pane->Paste();
        break;
    case TabCmdDelete:
        m_pane->RunMenuCommand(102, -1);
        break;
    case TabCmdFill:
        ToggleTabFill(tab);
        break;
    case TabCmdIcon16:
    case TabCmdIcon32:
    case TabCmdIcon64:
    case TabCmdIconAuto: {
        // Ordered by command id, not by menu position: TabCmdIcon16 is 103, and 103 - 101 gives
        // index 2, View16.
        const int32_t modes[4] = { ButtonPane::View64, ButtonPane::View32, ButtonPane::View16,
                                   ButtonPane::ViewAuto };
        m_pane->SetViewMode(modes[command - TabCmdIcon64]);
        m_pane->Reload();
        break;
    }
    default:
        break;
    }
}
