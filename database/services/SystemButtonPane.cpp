/*
 * Shows the buttons of one tab of a service template and lets the user press, pick or edit them,
 * depending on m_mode. The template is the real data; the visible buttons are rebuilt from it by
 * Refresh, which also resets the selection, so code that changes the template calls Refresh and
 * sets any selection afterwards. In pick mode a press and move starts a drag carrying a button,
 * while edit mode accepts such buttons and item files as drops and handles reordering and
 * rubber-band selection. Changes made elsewhere are noticed by comparing the services' change tick
 * with m_seenTick.
 */
#include "database/services/SystemButtonPane.h"

#include <windowsx.h>

#include "app/Timer.h"
#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceDragObjects.h"
#include "database/services/ServiceMessages.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "design/DesignInterface.h"
#include "gui/draw/wBitmap.h"
#include "persist/FolderList.h"

namespace {

POINT PanePointOf(LPARAM lParam)
{
    // These macros keep the sign. While the mouse is captured the pointer can be left of or above
    // the pane, and the coordinates are then negative.
    POINT p = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    return p;
}

POINT PaneRectCentre(const RECT& r)
{
    POINT p = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    return p;
}

bool PaneExtensionIs(const VokText& path, const char16_t* ext)
{
    return ExtensionOf(path.CStr()).EqualsNoCase(ext);
}

// Replaces the extension rather than adding a second one: pump.ico with .png gives pump.png.
VokText PaneWithExtension(const VokText& path, const char16_t* ext)
{
    VokText p(path);
    p.TakeExtension();
    p += ext;
    return p;
}

// A square bitmap of the size from the picture file, or null.
HBITMAP PaneLoadPicture(const VokText& file, int32_t size)
{
    if (file.IsEmpty())
        return nullptr;
    wBitmap* bitmap = wBitmap::LoadFile(file.CStr(), false, false);
    HBITMAP result = nullptr;
    if (bitmap && bitmap->IsValid()) {
        SIZE s = { size, size };
        wBitmap* scaled = bitmap->Copy(&s);
        if (scaled && scaled->IsValid()) {
            // The handle is copied because the wrapper that holds it is deleted just below. The
            // caller owns the copy and must release it with DeleteObject.
            result = static_cast<HBITMAP>(CopyImage(scaled->GetHandle(), IMAGE_BITMAP, 0, 0, 0));
        }
        delete scaled;
    }
    delete bitmap;
    return result;
}

// The default button picture: the icon resource when the module has it, else
// a framed square.
HBITMAP PaneDefaultPicture(int32_t size)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC on purpose: a fresh memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r = { 0, 0, size, size };
    // The same grey is the mask colour in BuildImages, so whatever the icon or frame leaves
    // uncovered becomes transparent. The two values must stay equal.
    HBRUSH back = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &r, back);
    DeleteObject(back);
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                               MAKEINTRESOURCEW(SystemButtonPane::DefaultIconResource),
                                               IMAGE_ICON, size, size, 0));
    if (icon) {
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    } else {
        // Each step shrinks the square by an eighth of its size per side. For size 32 the shadow
        // colour fills 4 to 28 and the window colour 8 to 24, which leaves a frame 4 pixels wide.
        InflateRect(&r, -size / 8, -size / 8);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&r, -size / 8, -size / 8);
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    }
    // The bitmap must be out of the DC before it is returned, as the caller passes it to the image
    // list and then deletes it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

} // namespace

SystemButtonPane::SystemButtonPane(Window* parent, StdSize* sizer, uint32_t style,
                                   ServicingInfo* services, int32_t serviceId, int32_t mode,
                                   DesignInterface* owner, uint32_t options, void* importContext)
    : ButtonPane(parent, sizer, style), m_services(services), m_serviceId(serviceId),
      m_mode(mode), m_options(options), m_owner(owner), m_importContext(importContext)
{
    // GetServices reads m_services, which the initialiser list has already set. An unknown service
    // gives template id -1.
    ServicingInfo* info = GetServices();
    ServiceType* service = info ? info->GetService(serviceId) : nullptr;
    m_templateId = service ? service->templateId : -1;
    m_highlightTimer = new OneShotTimer(this, &SystemButtonPane::CheckHighlight, HighlightDelay,
                                        u"SystemButtonPane::CheckHighlight", false);
}

SystemButtonPane::~SystemButtonPane()
{
    // The timer calls back with this pane as its argument, so it must not outlive it.
    delete m_highlightTimer;
    delete m_clipboard;
}

// ---- queries --------------------------------------------------------------------

ServicingInfo* SystemButtonPane::GetServices() const
{
    // The services given to the constructor win; without them those of the open database are used,
    // and the result is null when there is no database either.
    if (m_services)
        return m_services;
    VokDatabase* database = VokDatabase::Get();
    return database ? database->services : nullptr;
}

// The template is looked up by id on each call and no pointer is kept, so a reload of the services
// cannot leave the pane holding an old one. Callers must handle null.
SystemDef* SystemButtonPane::GetTemplate() const
{
    ServicingInfo* info = GetServices();
    return info ? info->GetTemplate(m_templateId) : nullptr;
}

ButtonTab* SystemButtonPane::GetCurrentTab() const
{
    SystemDef* def = GetTemplate();
    // m_currentTab can be -1, or too large after tabs were removed; both give null here, and the
    // pane then behaves as if it had no buttons.
    if (!def || m_currentTab < 0 || m_currentTab >= def->tabs.Count())
        return nullptr;
    return def->tabs.Items()[m_currentTab];
}

ScriptCmds* SystemButtonPane::GetButton(int32_t index) const
{
    ButtonTab* tab = GetCurrentTab();
    if (!tab || index < 0 || index >= tab->buttons.Count())
        return nullptr;
    return tab->buttons.Items()[index];
}

bool SystemButtonPane::IsDefaultGroupCurrent() const
{
    SystemDef* def = GetTemplate();
    ProductGroupSpec* group = def ? def->FindGroup(m_productGroup) : nullptr;
    return group && group->IsUnrestricted();
}

// True when at least one item of the button belongs to the current product group. ApplyGroupState
// uses it for the caption colour and FileAcceptedBy to decide on drops.
bool SystemButtonPane::HasGroupItem(int32_t index) const
{
    ScriptCmds* button = GetButton(index);
    if (!button)
        return false;
    for (int32_t i = 0; i < button->items.Count(); ++i) {
        CacheItem* item = button->items.Items()[i];
        if (item && item->productGroupId == m_productGroup)
            return true;
    }
    return false;
}

// ---- template and rebuild ---------------------------------------------------------

void SystemButtonPane::SetTemplate(int32_t templateId)
{
    // Empties the pane and does not fill it again. The tab becomes -1, so a Reload must follow,
    // which turns it into tab 0.
    ClearButtons();
    ClearSelection();
    m_templateId = templateId;
    m_currentTab = -1;
    m_productGroup = 0;
}

void SystemButtonPane::SetService(int32_t serviceId)
{
    m_serviceId = serviceId;
    ServicingInfo* info = GetServices();
    ServiceType* service = info ? info->GetService(serviceId) : nullptr;
    SetTemplate(service ? service->templateId : -1);
}

// Rebuilds the visible buttons from the template and returns their number. A negative tab keeps
// the current one, whereas the group is taken over as given.
int32_t SystemButtonPane::Refresh(int32_t tab, int32_t group)
{
    ServicingInfo* info = GetServices();
    // Recorded before the rebuild, so that the next CheckServices does not take this state for a
    // new change.
    m_seenTick = info ? info->ChangeTick() : 0;
    SystemDef* def = GetTemplate();
    if (!def) {
        ClearButtons();
        ClearSelection();
        SetImages(nullptr);
        return 0;
    }
    // ClearButtons drops the buttons the focus refers to, so its index is read first and put back
    // at the end.
    int32_t focus = GetFocusIndex();
    BeginRedrawLock();
    ClearButtons();
    ClearSelection();
    if (tab >= 0)
        m_currentTab = tab;
    m_productGroup = group;
    ButtonTab* current = GetCurrentTab();
    int32_t count = current ? current->buttons.Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        // A null entry still gets an empty button. That keeps the visible index equal to the index
        // in the tab, on which GetButton and the drag code rely.
        ScriptCmds* button = current->buttons.Items()[i];
        AddButton(button ? button->title.CStr() : u"", -1, button ? button->code.CStr() : u"", i,
                  true);
    }
    if (count > 0) {
        FitAutoSize();
        ApplyGroupState();
        // The old focus is clamped to the new range: with 5 buttons, 7 becomes 4 and -1 becomes 0.
        SetFocusIndex(focus < 0 ? 0 : (focus >= count ? count - 1 : focus));
    }
    BuildImages();
    EndRedrawLock(true, false);
    return count;
}

int32_t SystemButtonPane::Reload()
{
    if (GetTemplate()) {
        if (m_currentTab < 0)
            m_currentTab = 0;
        if (m_productGroup < 0)
            m_productGroup = 0;
    }
    return Refresh(m_currentTab, m_productGroup);
}

void SystemButtonPane::CheckServices()
{
    ServicingInfo* info = GetServices();
    if (!info)
        return;
    // Edit mode does not load a file changed on disk, so the template is not exchanged under the
    // user's hands. The tick comparison below still runs there and picks up changes made in
    // memory.
    if (m_mode != ModeEdit && info->FileChangedOnDisk())
        info->Load(Handle(), false);
    if (info->ChangeTick() != m_seenTick) {
        Reload();
        // Sent after the reload, so that a listener asking the pane for its state gets the new
        // one.
        Notify(ServiceMessages::ServicesReloaded, 0);
    }
}

int32_t SystemButtonPane::AddTab(const char16_t* name)
{
    SystemDef* def = GetTemplate();
    if (!def)
        return -1;
    def->AddTab(name);
    return def->tabs.Count() - 1;
}

// Takes the group's items out of all tabs of the template, not just the visible one, and rebuilds
// the pane once at the end.
void SystemButtonPane::RemoveProductGroup(int32_t groupId)
{
    SystemDef* def = GetTemplate();
    if (!def)
        return;
    for (int32_t t = 0; t < def->tabs.Count(); ++t) {
        ButtonTab* tab = def->tabs.Items()[t];
        if (!tab)
            continue;
        // Both inner loops run backwards, because a removal shifts the entries behind it and a
        // forward loop would skip one.
        for (int32_t b = tab->buttons.Count() - 1; b >= 0; --b) {
            ScriptCmds* button = tab->buttons.Items()[b];
            if (!button)
                continue;
            bool removed = false;
            for (int32_t i = button->items.Count() - 1; i >= 0; --i) {
                CacheItem* item = button->items.Items()[i];
                if (item && item->productGroupId == groupId) {
                    button->items.RemoveAt(i, true);
                    removed = true;
                }
            }
            // Only a button emptied by this call is deleted; one that had no items beforehand
            // stays.
            if (removed && button->items.Count() == 0)
                tab->buttons.RemoveAt(b, true);
        }
    }
    Refresh(m_currentTab, m_productGroup);
}

void SystemButtonPane::Notify(int32_t kind, intptr_t payload)
{
    // The initialiser takes the payload before the kind: the payload travels as the LPARAM and the
    // kind as the WPARAM.
    WinMessage message = { Handle(), static_cast<LPARAM>(payload), static_cast<WPARAM>(kind),
                           ServiceMessages::ChangeNotice };
    DispatchEvent(message);
}

// ---- group state and images -------------------------------------------------------

void SystemButtonPane::ApplyGroupState()
{
    if (m_mode != ModeEdit)
        return;
    bool hasTab = GetCurrentTab() != nullptr;
    for (int32_t i = 0; i < ButtonCount(); ++i) {
        // In edit mode buttons without an item for the current group stay visible, but their
        // captions take the pale highlight colour.
        bool serves = hasTab && HasGroupItem(i);
        SetCaptionColour(i, GetSysColor(serves ? COLOR_BTNTEXT : COLOR_BTNHIGHLIGHT), true);
    }
}

// Finds a picture that can be loaded, or returns an empty text. An existing .png or .bmp is taken
// as it is; otherwise the extension is exchanged, .png first. Example: for pump.ico the files
// tried are pump.png and then pump.bmp, even if pump.ico exists.
VokText SystemButtonPane::ResolveImageFile(const VokText& path)
{
    if (path.IsEmpty())
        return VokText();
    VokText file(path);
    if ((!PaneExtensionIs(file, u".png") && !PaneExtensionIs(file, u".bmp")) ||
        !FileExists(file.CStr())) {
        file = PaneWithExtension(path, u".png");
        if (!FileExists(file.CStr())) {
            file = PaneWithExtension(path, u".bmp");
            if (!FileExists(file.CStr()))
                return VokText();
        }
    }
    return file;
}

void SystemButtonPane::OnIconSizeChanged()
{
    // The pictures are scaled to the icon size when the list is built, so a new size needs a new
    // list.
    if (ButtonCount() > 0)
        BuildImages();
}

// Gives each button an image index in a fresh list. The button's own picture comes first, then
// that of its first item, then the default picture.
void SystemButtonPane::BuildImages()
{
    int32_t size = GetIconSize();
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, ButtonCount(), 4);
    HBITMAP fallback = nullptr;
    int32_t fallbackIndex = -1;
    for (int32_t i = 0; i < ButtonCount(); ++i) {
        ScriptCmds* button = GetButton(i);
        HBITMAP picture = nullptr;
        if (button) {
            picture = PaneLoadPicture(ResolveImageFile(button->iconPath), size);
            if (!picture && button->items.Count() > 0 && button->items.Items()[0])
                picture = PaneLoadPicture(ResolveImageFile(button->items.Items()[0]->iconPath), size);
        }
        int32_t image;
        if (picture) {
            image = ImageList_AddMasked(list, picture, RGB(192, 192, 192));
            // ImageList_AddMasked copies the pixels, so the bitmap can and must be released here.
            DeleteObject(picture);
        } else {
            // The default picture is created on first need and its index is shared. Ten buttons of
            // which three have pictures give four images.
            if (fallbackIndex < 0) {
                fallback = PaneDefaultPicture(size);
                fallbackIndex = ImageList_AddMasked(list, fallback, RGB(192, 192, 192));
                DeleteObject(fallback);
            }
            image = fallbackIndex;
        }
        SetImage(i, image);
    }
    // Set last, when the list holds all the images that the buttons already refer to.
    SetImages(list);
}

// ---- selection ----------------------------------------------------------------------

bool SystemButtonPane::IsSelected(int32_t index) const
{
    return const_cast<DynArray<int32_t>&>(m_selection).Find(index) >= 0;
}

void SystemButtonPane::ClearSelection()
{
    if (m_selection.Count() > 0)
        Invalidate(nullptr, true);
    m_selection.RemoveAll();
}

// An index outside the range, such as -1, just clears the selection; a press on empty space uses
// that.
void SystemButtonPane::SelectOnly(int32_t index)
{
    ClearSelection();
    if (index >= 0 && index < ButtonCount())
        m_selection.InsertAt(index, -1);
    Invalidate(nullptr, true);
}

void SystemButtonPane::ToggleSelected(int32_t index)
{
    if (index < 0 || index >= ButtonCount())
        return;
    int32_t at = m_selection.Find(index);
    if (at >= 0) {
        m_selection.RemoveAt(at);
    } else {
        // The selection is kept in ascending order. Toggling 3 in a selection of 1 and 4 finds
        // position 1 and gives 1, 3, 4.
        int32_t pos = 0;
        while (pos < m_selection.Count() && m_selection.At(pos) < index)
            ++pos;
        m_selection.InsertAt(index, pos);
    }
    InvalidateButton(index);
}

// Moves a button in front of the one at the slot; a slot equal to the button count means the end.
// With five buttons, moving 1 to slot 4 inserts at 3, just before the former last button, while
// slot 5 appends and the new index is 4.
void SystemButtonPane::MoveButton(int32_t index, int32_t slot)
{
    ButtonTab* tab = GetCurrentTab();
    if (!tab || index < 0 || index >= tab->buttons.Count() || slot < 0 ||
        slot > tab->buttons.Count() || slot == index)
        return;
    // False keeps the removed button alive, since it is inserted again below.
    ScriptCmds* button = tab->buttons.RemoveAt(index, false);
    // Before the button that was at the slot; its index dropped by one when
    // it stood behind the moved button.
    int32_t at = slot > index ? slot - 1 : slot;
    // The count is already one lower here, so adding 1 gives the count before the removal. An
    // index of -1 makes InsertAt append.
    if (slot >= tab->buttons.Count() + 1)
        at = -1;
    tab->buttons.InsertAt(button, at);
    int32_t newIndex = at < 0 ? tab->buttons.Count() - 1 : at;
    Refresh(m_currentTab, m_productGroup);
    // Refresh clears the selection, so the moved button can only be selected after it.
    SelectOnly(newIndex);
}

// ---- type-ahead and keys -------------------------------------------------------------

void SystemButtonPane::OnTypeAhead()
{
    SystemDef* def = GetTemplate();
    if (!def)
        return;
    const VokText& typed = TypeAheadText();
    int32_t exactTab = -1, exactIndex = -1;
    int32_t prefixTab = -1, prefixIndex = -1, prefixCount = 0;
    for (int32_t t = 0; t < def->tabs.Count() && exactTab < 0; ++t) {
        ButtonTab* tab = def->tabs.Items()[t];
        if (!tab)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.Items()[b];
            // A button without a code cannot be reached by typing.
            if (!button || button->code.IsEmpty())
                continue;
            if (button->code.EqualsExact(typed)) {
                exactTab = t;
                exactIndex = b;
                break;
            }
            if (typed.PrefixOfNoCase(button->code, false) >= 0) {
                if (prefixCount++ == 0) {
                    prefixTab = t;
                    prefixIndex = b;
                }
            }
        }
    }
    if (exactTab < 0 && prefixCount == 1) {
        exactTab = prefixTab;
        exactIndex = prefixIndex;
    }
    if (exactTab < 0) {
        SetFocusIndex(-1);
        return;
    }
    // The match may be on another tab. That tab must be shown first, because the focus index
    // refers to the visible buttons.
    if (exactTab != m_currentTab) {
        Refresh(exactTab, m_productGroup);
        Notify(ServiceMessages::TabsChanged, 0);
    }
    SetFocusIndex(exactIndex);
}

LRESULT SystemButtonPane::OnKeyDown(const WinMessage& message)
{
    if (message.wParam == VK_PRIOR || message.wParam == VK_NEXT) {
        SystemDef* def = GetTemplate();
        if (!def)
            return 1;
        int32_t next = m_currentTab + (message.wParam == VK_PRIOR ? -1 : 1);
        // There is no wrap-around: on the first or last tab the key is swallowed and nothing
        // changes.
        if (next < 0 || next >= def->tabs.Count() || m_currentTab < 0)
            return 1;
        ClearTypeAhead();
        Refresh(next, m_productGroup);
        Notify(ServiceMessages::TabsChanged, 0);
        return 1;
    }
    if (message.wParam == VK_APPS) {
        // Without a focused button the menu opens at the place of the first one, but the index
        // passed on is still -1.
        RECT r = ButtonRect(GetFocusIndex() < 0 ? 0 : GetFocusIndex());
        POINT centre = ClientToScreen(PaneRectCentre(r));
        ShowContextMenu(centre, GetFocusIndex());
        return 1;
    }
    return ButtonPane::OnKeyDown(message);
}

LRESULT SystemButtonPane::OnFocus(const WinMessage& message)
{
    // Gaining the focus is the moment to look for changes, so the base class already works with
    // the refreshed buttons.
    if (message.message == WM_SETFOCUS)
        CheckServices();
    return ButtonPane::OnFocus(message);
}

// ---- edit and pick modes: mouse ---------------------------------------------------------

LRESULT SystemButtonPane::OnButtonDown(const WinMessage& message)
{
    if (m_mode == ModeUse || message.message != WM_LBUTTONDOWN)
        return ButtonPane::OnButtonDown(message);
    SetFocus();
    POINT p = PanePointOf(message.lParam);
    int32_t hit = HitTest(p, false);
    if (m_mode == ModePick) {
        if (hit >= 0) {
            // Pick mode borrows two fields of edit mode: m_marker holds the pressed button and
            // m_rubberActive says that a press is under way.
            m_marker = hit;
            m_rubberActive = true;
            SelectOnly(hit);
            SetCapture(Handle());
        }
        return 1;
    }
    bool ctrl = (message.wParam & MK_CONTROL) != 0;
    if (hit >= 0) {
        if (ctrl) {
            ToggleSelected(hit);
        } else {
            SelectOnly(hit);
            m_moving = true;
            // No target slot yet. A click without movement leaves it at -1, and OnButtonUp then
            // moves nothing.
            m_marker = -1;
            // With the capture the pane also gets the moves and the release outside its window,
            // which the cleanup in OnButtonUp depends on.
            SetCapture(Handle());
        }
        return 1;
    }
    if (!ctrl)
        SelectOnly(-1);
    // A press on empty space starts a band of zero size. With Ctrl the existing selection stays
    // and the band adds to it.
    m_rubberActive = true;
    m_rubber = RECT{ p.x, p.y, p.x, p.y };
    SetCapture(Handle());
    return 1;
}

LRESULT SystemButtonPane::OnMouseMove(const WinMessage& message)
{
    if (m_mode == ModeUse)
        return ButtonPane::OnMouseMove(message);
    POINT p = PanePointOf(message.lParam);
    if (m_mode == ModePick) {
        if (!m_rubberActive)
            return 0;
        POINT screen = ClientToScreen(p);
        DragManager& manager = DragManager::Get();
        // The first move after the press starts the drag; later ones only pass the new position
        // on.
        if (manager.IsActive()) {
            manager.MoveTo(screen);
        } else if (ScriptCmds* button = GetButton(m_marker)) {
            manager.Start(this, new DDSysBtnObject(button->title.CStr(), *button, GetTemplate()),
                          screen);
        }
        return 1;
    }
    if (m_moving) {
        int32_t slot = HitTest(p, true);
        if (slot >= 0 && slot != m_marker) {
            // The marker inverts the pixels, so drawing it again at the old slot erases it. The
            // order is fixed: erase, change m_marker, draw.
            DrawMarker();
            m_marker = slot;
            DrawMarker();
        }
        return 1;
    }
    if (m_rubberActive) {
        // As with the marker, the old band is erased by a second drawing before its corner moves.
        DrawRubberBand();
        m_rubber.right = p.x;
        m_rubber.bottom = p.y;
        DrawRubberBand();
        SelectInRubberBand((message.wParam & MK_CONTROL) != 0);
        return 1;
    }
    return 0;
}

LRESULT SystemButtonPane::OnButtonUp(const WinMessage& message)
{
    if (m_mode == ModeUse || message.message != WM_LBUTTONUP)
        return ButtonPane::OnButtonUp(message);
    if (m_mode == ModePick) {
        if (m_rubberActive) {
            m_rubberActive = false;
            DragManager& manager = DragManager::Get();
            // Drops only a drag that this pane started; a press without movement has none.
            if (manager.IsActive() && manager.Source() == this)
                manager.DropAt(ClientToScreen(PanePointOf(message.lParam)));
            m_marker = -1;
            ClearSelection();
        }
        if (GetCapture() == Handle())
            ReleaseCapture();
        return 1;
    }
    if (m_rubberActive)
        EndRubberBand();
    if (m_moving) {
        // Erases the marker while m_marker still holds its slot; after the reset to -1 DrawMarker
        // would do nothing.
        DrawMarker();
        m_moving = false;
        int32_t slot = m_marker;
        m_marker = -1;
        if (m_selection.Count() > 0 && slot >= 0)
            MoveButton(m_selection.At(0), slot);
    }
    if (GetCapture() == Handle())
        ReleaseCapture();
    return 1;
}

void SystemButtonPane::EndRubberBand()
{
    // Must come before the flag is cleared, as DrawRubberBand returns at once when no band is
    // active.
    DrawRubberBand();
    m_rubberActive = false;
    m_rubber = RECT{ 0, 0, 0, 0 };
}

// Selects the buttons whose centre lies in the band. Those outside are deselected unless
// keepOutside is set; with Ctrl held, a button once caught therefore stays selected when the band
// shrinks again.
void SystemButtonPane::SelectInRubberBand(bool keepOutside)
{
    // The band may be dragged in any direction, but PtInRect needs ordered edges. From (90, 80) to
    // (10, 20) the band becomes 10, 20, 90, 80, and a button at 20, 30, 60, 70 with centre (40,
    // 50) is inside.
    RECT band = { m_rubber.left < m_rubber.right ? m_rubber.left : m_rubber.right,
                  m_rubber.top < m_rubber.bottom ? m_rubber.top : m_rubber.bottom,
                  m_rubber.left < m_rubber.right ? m_rubber.right : m_rubber.left,
                  m_rubber.top < m_rubber.bottom ? m_rubber.bottom : m_rubber.top };
    for (int32_t i = 0; i < ButtonCount(); ++i) {
        bool inside = PtInRect(&band, PaneRectCentre(ButtonRect(i))) != 0;
        bool selected = IsSelected(i);
        if (inside && !selected)
            ToggleSelected(i);
        else if (!inside && selected && !keepOutside)
            ToggleSelected(i);
    }
}

void SystemButtonPane::DrawRubberBand()
{
    if (!m_rubberActive || !Handle() || (m_rubber.left == m_rubber.right && m_rubber.top == m_rubber.bottom))
        return;
    HDC dc = GetDC(Handle());
    // R2_NOT inverts what is on the screen, so a second call with the same rectangle restores it.
    // The null brush keeps the inside untouched.
    int old = SetROP2(dc, R2_NOT);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, m_rubber.left, m_rubber.top, m_rubber.right, m_rubber.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetROP2(dc, old);
    ReleaseDC(Handle(), dc);
}

void SystemButtonPane::DrawMarker()
{
    if (m_marker < 0 || !Handle())
        return;
    RECT r = ButtonRect(m_marker);
    HDC dc = GetDC(Handle());
    int old = SetROP2(dc, R2_NOT);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The insertion mark is a vertical line just left of the button at the slot.
    MoveToEx(dc, r.left - 2, r.bottom, nullptr);
    LineTo(dc, r.left - 2, r.top);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetROP2(dc, old);
    ReleaseDC(Handle(), dc);
}

// ---- painting ---------------------------------------------------------------------

bool SystemButtonPane::IsFillExcluded(int32_t index) const
{
    ScriptCmds* button = GetButton(index);
    ButtonTab* tab = GetCurrentTab();
    return (button && button->excludeFromFill) || (tab && tab->excludeFromFill);
}

void SystemButtonPane::PaintOver(HDC dc)
{
    HPEN pen = CreatePen(PS_SOLID, 3, GetSysColor(COLOR_HIGHLIGHT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (m_highlight >= 0) {
        RECT r = ButtonRect(m_highlight);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    for (int32_t k = 0; k < m_selection.Count(); ++k) {
        RECT r = ButtonRect(m_selection.At(k));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    // The exclusion mark is drawn only when the owning design supports that option; without an
    // owner it is left out.
    bool fillShown = m_owner && m_owner->SupportsOption(DesignInterface::OptionFillExclusion);
    for (int32_t i = 0; fillShown && i < ButtonCount(); ++i) {
        if (!IsFillExcluded(i))
            continue;
        RECT r = ButtonRect(i);
        int32_t w = r.right - r.left;
        int32_t width = (w / 8) / 2;
        HPEN black = CreatePen(PS_SOLID, width < 1 ? 1 : width, RGB(0, 0, 0));
        HGDIOBJ prev = SelectObject(dc, black);
        // Three sides of a square in the lower right corner plus a shorter middle bar form an E.
        // For a button 64 wide the pen is 4 wide, the shape reaches from 21 to 8 pixels off the
        // right edge, and the middle bar is 8 long.
        POINT e[4] = { { r.right - w / 8, r.bottom - w / 3 }, { r.right - w / 3, r.bottom - w / 3 },
                       { r.right - w / 3, r.bottom - w / 8 }, { r.right - w / 8, r.bottom - w / 8 } };
        Polyline(dc, e, 4);
        int32_t m = ((r.bottom - w / 8) + (r.bottom - w / 3)) / 2;
        MoveToEx(dc, r.right - w / 3, m, nullptr);
        LineTo(dc, r.right - w / 3 + w / 8, m);
        SelectObject(dc, prev);
        DeleteObject(black);
    }
    SelectObject(dc, oldBrush);
    if (m_rubberActive)
        DrawRubberBand();
}

// ---- drop target ------------------------------------------------------------------------

HWND SystemButtonPane::DragWindow() const
{
    return Handle();
}

bool SystemButtonPane::FileAcceptedBy(int32_t index) const
{
    // An unrestricted group may add further items to a button; any other group gets at most one
    // per button this way.
    return IsDefaultGroupCurrent() || !HasGroupItem(index);
}

int32_t SystemButtonPane::ChooseHighlight(const DDObject& object, POINT clientPoint) const
{
    int32_t hit = HitTest(clientPoint, false);
    if (object.Kind() == DragKindServiceButton)
        return hit >= 0 ? ButtonCount() : m_highlight;
    // The cast relies on OnDragOver having let through only the two known kinds. A folder, or a
    // file the button does not accept, gives the slot behind the last button, since OnDrop makes
    // new buttons from it.
    const DDFileObject& file = static_cast<const DDFileObject&>(object);
    if (!file.IsFolder() && hit >= 0 && FileAcceptedBy(hit))
        return hit;
    return ButtonCount();
}

void SystemButtonPane::SetHighlight(int32_t slot)
{
    if (slot != m_highlight) {
        InvalidateButton(m_highlight);
        m_highlight = slot;
        InvalidateButton(m_highlight);
    }
    if (slot >= 0) {
        // Each call with a slot starts the delay afresh, so the check runs only after the drag has
        // been quiet for that long.
        m_highlightTimer->Stop();
        m_highlightTimer->Start(false);
    }
}

// Timer callback that removes a highlight left over when the drag ended or moved elsewhere. While
// the drag is still over this pane it starts the one-shot timer again and keeps the highlight.
int32_t SystemButtonPane::CheckHighlight(void* pane)
{
    SystemButtonPane* self = static_cast<SystemButtonPane*>(pane);
    DragManager& manager = DragManager::Get();
    POINT cursor;
    GetCursorPos(&cursor);
    if (manager.IsActive() && manager.ParticipantAt(cursor) == self) {
        self->m_highlightTimer->Start(false);
        return 1;
    }
    self->SetHighlight(-1);
    return 1;
}

bool SystemButtonPane::OnDragOver(DDObject& object, POINT screenPoint)
{
    if (m_mode != ModeEdit || !IsEnabled() ||
        (object.Kind() != DragKindServiceButton && object.Kind() != DragKindItemFile))
        return false;
    ClearSelection();
    SetHighlight(ChooseHighlight(object, ScreenToClient(screenPoint)));
    return true;
}

void SystemButtonPane::OnDragLeave()
{
    SetHighlight(-1);
}

// Makes sure that a drop has a tab to go to: an empty template gets an unnamed one, and without a
// valid current tab the first is taken. The pane is not redrawn here; OnDrop does that.
ButtonTab* SystemButtonPane::EnsureDropTab()
{
    SystemDef* def = GetTemplate();
    if (!def)
        return nullptr;
    if (!GetCurrentTab()) {
        if (def->tabs.Count() == 0)
            def->AddTab(u"");
        m_currentTab = 0;
    }
    return GetCurrentTab();
}

void SystemButtonPane::AddFolderButtons(const VokText& folder)
{
    ButtonTab* tab = GetCurrentTab();
    DynPtrArray<WIN32_FIND_DATAW> files(true);
    ListFolder(files, folder.CStr(), u"*.itm", 0, 0, true, false);
    for (int32_t i = 0; tab && i < files.Count(); ++i) {
        VokText path(folder);
        // The search result holds bare file names, so the folder is put in front, with a separator
        // unless it already ends in one.
        if (!path.IsEmpty() && path.LastChar() != u'\\' && path.LastChar() != u'/')
            path += u'\\';
        path += reinterpret_cast<const char16_t*>(files.Items()[i]->cFileName);
        tab->AddItemButton(path.CStr(), m_productGroup);
    }
}

bool SystemButtonPane::OnDrop(DDObject& object, POINT screenPoint)
{
    if (m_mode != ModeEdit || !IsEnabled())
        return false;
    if (object.Kind() != DragKindServiceButton && object.Kind() != DragKindItemFile)
        return false;
    ButtonTab* tab = EnsureDropTab();
    if (!tab)
        return false;
    POINT client = ScreenToClient(screenPoint);
    int32_t hit = HitTest(client, false);
    bool taken = true;
    if (object.Kind() == DragKindServiceButton) {
        DDSysBtnObject& payload = static_cast<DDSysBtnObject&>(object);
        if (!payload.Button())
            return false;
        // The dragged button belongs to another template, so a copy is inserted and the source
        // keeps its own.
        ScriptCmds* copy = payload.Button()->Clone();
        // The groups travel with the button: they are those of its own template.
        AdoptGroups(*copy, payload.SourceGroups());
        // Goes in front of the button under the pointer; over empty space hit is -1 and the copy
        // is appended.
        tab->buttons.InsertAt(copy, hit);
        Refresh(m_currentTab, m_productGroup);
    } else {
        DDFileObject& file = static_cast<DDFileObject&>(object);
        if (file.IsFolder()) {
            AddFolderButtons(file.FolderPath());
            Refresh(m_currentTab, m_productGroup);
        } else if (hit >= 0 && FileAcceptedBy(hit)) {
            ScriptCmds* button = GetButton(hit);
            button->AddItemFile(file.FullPath().CStr(), m_productGroup);
            // The button now has an item for the current group, so its caption changes to the
            // normal colour without a rebuild.
            SetCaptionColour(hit, GetSysColor(COLOR_BTNTEXT), true);
        } else if (tab->AddItemButton(file.FullPath().CStr(), m_productGroup)) {
            Refresh(m_currentTab, m_productGroup);
        } else {
            taken = false;
        }
    }
    SetHighlight(-1);
    Invalidate(nullptr, true);
    return taken;
}
