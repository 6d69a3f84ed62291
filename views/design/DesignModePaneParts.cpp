// The design-mode pane's keypads, its tab control with the design and the
// design information pages, and their layout.
#include "views/design/DesignModePane.h"

#include <commctrl.h>

#include "app/ProgramPaths.h"
#include "app/StorableFile.h"
#include "core/UiText.h"
#include "design/DesignObj.h"
#include "gui/menus/KeypadLayout.h"
#include "gui/menus/PopupNumPad.h"
#include "gui/menus/TabBar.h"
#include "gui/window/StdSize.h"
#include "database/services/SystemTabs.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/EnterDesignInfo.h"

namespace {

// The folder of the keypads' pictures.
constexpr int KeypadPictureKind = 34;

void ShowKeypad(PopupNumPad* pad, bool show)
{
    // A pad is null when its layout file could not be read, so a missing file leaves the pane
    // working without that pad.
    if (!pad)
        return;
    if (show)
        pad->ShowPad();
    else
        pad->HidePad();
}

// Moves a child window to the given pane coordinates and shrugs off a window that is null or has
// no handle yet. A bottom above the top is raised to the top, which gives height 0 instead of a
// negative one; left and right are taken as they come.
void Place(Window* window, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!window || !window->Handle())
        return;
    RECT rect = {left, top, right, bottom < top ? top : bottom};
    window->SetPosition(rect, true, true);
}

}  // namespace

// Reads a layout from the configuration folder. The caller owns the result and must expect null
// when the read fails.
KeypadLayout* DesignModePane::LoadKeypadLayout(const char16_t* fileName)
{
    VokText path = ProgramPaths::Instance()->ConfigFolder();
    const int32_t length = path.Length();
    // The separator is added just when the folder lacks one. An empty folder stays empty, so the
    // bare file name is then opened relative to the current directory.
    if (length > 0 && path.CStr()[length - 1] != u'/' && path.CStr()[length - 1] != u'\\')
        path.AppendChar(u'/');
    path.AppendStr(fileName);
    KeypadLayout* layout = new KeypadLayout;
    if (!ReadStorableFile(layout, path.CStr(), false)) {
        delete layout;
        return nullptr;
    }
    layout->RebuildImages();
    return layout;
}

// Builds a hidden child pad as large as its layout's content. A null layout gives a null pad,
// which lets the result of LoadKeypadLayout be passed in unchecked.
PopupNumPad* DesignModePane::MakeKeypad(const KeypadLayout* layout, Window* target)
{
    if (!layout)
        return nullptr;
    VokText pictures;
    GetProgramPath(pictures, KeypadPictureKind);
    const SIZE size = layout->ContentSize();
    RECT rect = {0, 0, size.cx, size.cy};
    return new PopupNumPad(this, StdSize::FromRect(rect), WS_CHILD, *layout, pictures.CStr(),
                           target);
}

void DesignModePane::CreateTabsAndKeypads()
{
    // Where each tool lies on the design page, as made.
    m_toolRects.RemoveAll();
    for (int32_t i = 0; i < m_tools.Count(); ++i) {
        RECT r = {};
        GetWindowRect(m_tools.At(i), &r);
        MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&r), 2);
        // Rectangles are kept relative to the service area's bottom, because LayoutTabs adds its
        // own page top. With m_serviceBottom at 100, a tool at y 130 is stored at 30, and a page
        // top of 125 later puts it at 155.
        OffsetRect(&r, 0, -m_serviceBottom);
        m_toolRects.InsertAt(r, -1);
    }
    RECT area = {0, m_serviceBottom, PaneWidth, m_serviceBottom + 40};
    m_tabControl = new TabBar(this, StdSize::FromRect(area),
                              WS_CHILD | WS_CLIPSIBLINGS | TCS_FOCUSNEVER, IdTabControl);
    // The order of insertion fixes the tab indices, which must agree with TabDesign and
    // TabDesignInfo, since SelectedTab compares GetCurSel with those constants.
    m_tabControl->InsertTab(TabBarItem(UiText(1589)), -1);
    m_tabControl->InsertTab(TabBarItem(UiText(9407)), -1);
    m_tabControl->SetCurSel(TabDesign);
    m_tabControl->Show(SW_HIDE);
    m_tabControl->OnSelChange(this, &DesignModePane::OnTabSelChange);

    // Without a keypad owner the speed and size pads get no target window; the service pad further
    // down gets none in either case.
    Window* padTarget = m_keypadOwner ? this : nullptr;
    m_speedLayout = LoadKeypadLayout(u"SpeedPad.KPL");
    m_speedPad = MakeKeypad(m_speedLayout, padTarget);
    m_sizeLayout = LoadKeypadLayout(u"SizePad.KPL");
    m_sizePad = MakeKeypad(m_sizeLayout, padTarget);

    RECT page = {0, m_serviceBottom, PaneWidth, m_serviceBottom + 100};
    // The page receives pointers into the pane's own m_carryOver, a working copy that
    // RefreshDesignInfo fills and OnDesignInfoChanged writes back to the design object.
    m_designInfoPage = new EnterDesignInfo(this, StdSize::FromRect(page), &m_carryOver,
                                           &m_carryOver.values);
    m_designInfoPage->Show(SW_HIDE);
    m_designInfoPage->AddLayoutChangedHandler(Bind(this, &DesignModePane::OnDesignInfoResized));
    m_designInfoPage->AddChangedHandler(Bind(this, &DesignModePane::OnDesignInfoChanged));

    m_serviceLayout = LoadKeypadLayout(u"ServicePad.KPL");
    m_servicePad = MakeKeypad(m_serviceLayout, nullptr);

    // The pages lie over the tab control: it stays below them.
    SetWindowPos(m_tabControl->Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // This has to wait until all three pads are made. Positions are still provisional here and
    // become right with the next Layout.
    SyncKeypads();
}

// Pads go before the layouts they were built from. Clearing the pointers makes a second call
// harmless and lets the getters and layout methods go on working, with SelectedTab falling back to
// the design tab.
void DesignModePane::DeleteTabsAndKeypads()
{
    PopupNumPad** pads[3] = {&m_speedPad, &m_sizePad, &m_servicePad};
    for (PopupNumPad** pad : pads) {
        delete *pad;
        *pad = nullptr;
    }
    KeypadLayout** layouts[3] = {&m_speedLayout, &m_sizeLayout, &m_serviceLayout};
    for (KeypadLayout** layout : layouts) {
        delete *layout;
        *layout = nullptr;
    }
    delete m_designInfoPage;
    m_designInfoPage = nullptr;
    delete m_tabControl;
    m_tabControl = nullptr;
}

// The bits live outside the pane, behind a pointer. With a null pointer no keypad counts as shown,
// and SetKeypadShown changes nothing.
bool DesignModePane::IsKeypadShown(int32_t bit) const
{
    return m_keypadBits && (*m_keypadBits & bit) != 0;
}

PopupNumPad* DesignModePane::GetKeypad(int32_t bit) const
{
    switch (bit) {
    case KeypadSpeed: return m_speedPad;
    case KeypadSize: return m_sizePad;
    case KeypadService: return m_servicePad;
    default: return nullptr;
    }
}

void DesignModePane::SetKeypadShown(int32_t bit, bool show)
{
    if (!m_keypadBits || (bit != KeypadSpeed && bit != KeypadSize && bit != KeypadService))
        return;
    if (show)
        *m_keypadBits = uint8_t(*m_keypadBits | bit);
    else
        *m_keypadBits = uint8_t(*m_keypadBits & ~bit);
    // Visibility must be settled before Layout, because KeypadExtent gives a hidden pad no room.
    SyncKeypads();
    Layout();
}

// The speed and size pads need a mode other than idle, visible tools and the design tab, while the
// service pad needs idle mode. The two groups therefore never show together.
void DesignModePane::SyncKeypads()
{
    const bool designTab =
        m_mode != ModeIdle && m_toolsShown && SelectedTab() == TabDesign;
    ShowKeypad(m_speedPad, designTab && IsKeypadShown(KeypadSpeed));
    ShowKeypad(m_sizePad, designTab && IsKeypadShown(KeypadSize));
    ShowKeypad(m_servicePad, m_mode == ModeIdle && IsKeypadShown(KeypadService));
}

SIZE DesignModePane::KeypadExtent(int32_t bit) const
{
    const KeypadLayout* layout = bit == KeypadSpeed  ? m_speedLayout
                                 : bit == KeypadSize ? m_sizeLayout
                                                     : m_serviceLayout;
    PopupNumPad* pad = GetKeypad(bit);
    // A hidden or absent pad measures 0 by 0, so the layout code can add extents without asking
    // which pads are there. An unknown bit ends here too, as GetKeypad returns null for it.
    if (!layout || !pad || !pad->IsPadShown() || !m_handle)
        return SIZE{0, 0};
    // A page read from a file may be of any size: it gets no more than the pane.
    RECT client = {};
    ::GetClientRect(m_handle, &client);
    SIZE size = layout->ContentSize();
    // In a pane 300 wide, a content width of 420 becomes 300 and one of -5 becomes 0.
    size.cx = size.cx < 0 ? 0 : size.cx > client.right ? client.right : size.cx;
    size.cy = size.cy < 0 ? 0 : size.cy > client.bottom ? client.bottom : size.cy;
    return size;
}

int32_t DesignModePane::SelectedTab() const
{
    // No tab control, or no selected tab (-1), counts as the design tab.
    const int32_t tab = m_tabControl ? m_tabControl->GetCurSel() : TabDesign;
    return tab == TabDesignInfo ? TabDesignInfo : TabDesign;
}

LRESULT DesignModePane::OnTabSelChange(const WinMessage&)
{
    OnTabChanged();
    return 0;
}

LRESULT DesignModePane::OnDesignInfoResized(const WinMessage&)
{
    // The height of the tab area follows the page's content height, so a resize matters just while
    // that page is in front.
    if (m_toolsShown && SelectedTab() == TabDesignInfo)
        Layout();
    return 0;
}

LRESULT DesignModePane::OnDesignInfoChanged(const WinMessage&)
{
    if (!m_designInfoPage)
        return 0;
    // Save comes before the copy so that m_carryOver holds the new entries. If the current design
    // object is not found, they stay in the working copy until RefreshDesignInfo replaces it.
    m_designInfoPage->Save();
    if (DesignObj* object = m_interface ? m_interface->FindDesignObject(m_current) : nullptr)
        object->carryOver.CopyFrom(m_carryOver);
    return 0;
}

void DesignModePane::OnTabChanged()
{
    const bool designTab = m_toolsShown && SelectedTab() == TabDesign;
    const bool infoTab = m_toolsShown && SelectedTab() == TabDesignInfo;
    for (int32_t i = 0; i < m_tools.Count(); ++i)
        ShowWindow(m_tools.At(i), designTab ? SW_SHOWNA : SW_HIDE);
    // The page is filled before it is shown, so it does not appear with another design object's
    // values.
    if (infoTab)
        RefreshDesignInfo();
    if (m_designInfoPage)
        m_designInfoPage->Show(infoTab ? SW_SHOWNA : SW_HIDE);
    SyncKeypads();
    Layout();
}

void DesignModePane::RefreshDesignInfo()
{
    if (!m_designInfoPage)
        return;
    // The reverse path of OnDesignInfoChanged: object to working copy to page. Without an object
    // the copy is cleared, so no earlier values linger.
    if (DesignObj* object = m_interface ? m_interface->FindDesignObject(m_current) : nullptr)
        m_carryOver.CopyFrom(object->carryOver);
    else
        m_carryOver.Clear();
    m_designInfoPage->SetSource(&m_carryOver, &m_carryOver.values);
    m_designInfoPage->RebuildRows();
    m_designInfoPage->Load();
}

void DesignModePane::LayoutTabs()
{
    if (!m_tabControl || !m_handle)
        return;
    RECT client = {};
    ::GetClientRect(m_handle, &client);
    const int32_t width = client.right;
    // The tab strip: the display area of a control as wide as the pane.
    RECT strip = {0, 0, width > 0 ? width : PaneWidth, 200};
    SendMessageW(m_tabControl->Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&strip));
    const int32_t pageTop = m_serviceBottom + strip.top;
    int32_t content = 0;
    if (SelectedTab() == TabDesignInfo) {
        // Four vertical dialog units in pixels: a base height of 16 gives 4 * 16 / 8 = 8.
        const int32_t margin = 4 * HIWORD(GetDialogBaseUnits()) / 8;
        content = (m_designInfoPage ? m_designInfoPage->GetContentHeight() : 0) + margin;
        Place(m_designInfoPage, 2, pageTop, width - 2, pageTop + content);
    } else {
        const SIZE speed = KeypadExtent(KeypadSpeed);
        const int32_t toolsWidth = width - speed.cx > 0 ? width - speed.cx : 0;
        int32_t tools = m_toolsBottom - m_serviceBottom;
        for (int32_t i = 0; i < m_tools.Count() && i < m_toolRects.Count(); ++i) {
            const RECT& r = m_toolRects.At(i);
            // Tools are scaled sideways into the room left of the speed pad; their heights stay.
            // If that room is half of PaneWidth, a tool from 40 to 100 runs from 20 to 50. Scaling
            // both edges from the stored rectangle keeps repeated layouts from adding up rounding
            // errors.
            const int32_t left = r.left * toolsWidth / PaneWidth;
            const int32_t right = r.right * toolsWidth / PaneWidth;
            MoveWindow(m_tools.At(i), left, pageTop + r.top, right - left, r.bottom - r.top, TRUE);
        }
        // The upper row is as high as the taller of tools and speed pad, and the size pad goes
        // under it. Tools of 120, a speed pad of 150 and a size pad of 80 give a content height of
        // 230.
        if (speed.cy > tools)
            tools = speed.cy;
        Place(m_speedPad, width - speed.cx, pageTop, width, pageTop + speed.cy);
        content = tools;
        const SIZE size = KeypadExtent(KeypadSize);
        Place(m_sizePad, 0, pageTop + tools, size.cx < width ? size.cx : width,
              pageTop + tools + size.cy);
        content += size.cy;
    }
    const int32_t target = pageTop + content + 2;
    // With menu animation on, the tab control (and the button tabs below it)
    // move to the new height in ten steps over 100 ms.
    BOOL animated = FALSE;
    SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &animated, 0);
    const int32_t from = m_tabBottom;
    // A tab area that has had no height yet jumps straight to its place. From 200 to 300 the loop
    // passes 210, 220 and so on to 290, and the placement after it sets 300.
    if (animated && from > m_serviceBottom && from != target && IsWindowVisible(m_handle)) {
        for (int32_t step = 1; step < 10; ++step) {
            m_tabBottom = from + (target - from) * step / 10;
            Place(m_tabControl, 0, m_serviceBottom, width, m_tabBottom);
            PlaceButtonTabs();
            // The loop handles no messages between steps, so painting has to be forced or the
            // intermediate heights would not be drawn.
            UpdateWindow(m_handle);
            Sleep(10);
        }
    }
    m_tabBottom = target;
    Place(m_tabControl, 0, m_serviceBottom, width, m_tabBottom);
}

void DesignModePane::Layout()
{
    if (!m_handle)
        return;
    if (m_toolsShown && m_tabControl)
        LayoutTabs();
    // This comes second because it reads the m_tabBottom that LayoutTabs sets.
    PlaceButtonTabs();
}

void DesignModePane::PlaceButtonTabs()
{
    RECT client = {};
    ::GetClientRect(m_handle, &client);
    int32_t top = m_serviceBottom;
    if (m_toolsShown)
        top = m_tabControl ? m_tabBottom : m_toolsBottom;
    int32_t bottom = client.bottom;
    const SIZE service = KeypadExtent(KeypadService);
    if (service.cy > 0) {
        bottom -= service.cy;
        // When the pad does not fit below the top, the button tabs shrink to height 0 and the pad
        // runs past the pane's lower edge. With top 500, client bottom 600 and a pad of 150, it
        // spans 500 to 650.
        if (bottom < top)
            bottom = top;
        Place(m_servicePad, 0, bottom, service.cx < client.right ? service.cx : client.right,
              bottom + service.cy);
    }
    if (m_tabs)
        Place(m_tabs, 0, top, client.right, bottom);
}
