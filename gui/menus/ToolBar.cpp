// ToolBar: construction, the window, the parts list, images, layout and painting.

#include "gui/menus/ToolBar.h"

#include <cstring>

#include "app/Application.h"
#include "app/Timer.h"
#include "core/RGBColour.h"
#include "gui/controls/ToolTipCtrl.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wCursor.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wIcon.h"
#include "gui/menus/ToolBarPart.h"
#include "gui/resources/VokResources.h"
#include "gui/window/StdSize.h"

namespace {

const char16_t ToolBarClassName[] = u"VokCustomToolBarClass";
const int32_t Spacing = 2;

// The flag starts as FALSE, so a failed query counts as shadows off.
bool DropShadowsOn()
{
    BOOL on = FALSE;
    SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &on, 0);
    return on != FALSE;
}

// Checks the kind before the downcast. Null means the bar has no edge sizer, and callers then
// leave thickness alone.
GravSizer* EdgeSizer(StdSize* sizer)
{
    return (sizer && sizer->Kind() == SizerKindGrav) ? static_cast<GravSizer*>(sizer) : nullptr;
}

SIZE SizeOf(const RECT& r)
{
    return SIZE{ r.right - r.left, r.bottom - r.top };
}

} // namespace

// ----------------------------------------------------------- construction

ToolBar::ToolBar(Window* parent, const SIZE* minimumSize) : Pane(parent), m_parts(true), m_cursors(true)
{
    // The style and m_frameBar come before Initialise, which creates the window from m_style.
    m_style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    m_frameBar = 0;
    Initialise(-1, minimumSize);
}

ToolBar::ToolBar(Window* frame, int32_t id, const SIZE* minimumSize) : Pane(frame), m_parts(true), m_cursors(true)
{
    m_style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    m_frameBar = 1;
    Initialise(id, minimumSize);
}

ToolBar::ToolBar(Window* parent, StdSize* sizer, uint32_t style, int32_t id,
                 const SIZE* minimumSize)
    : Pane(parent), m_parts(true), m_cursors(true)
{
    // The sizer has to be in place before Initialise, because Create takes the window's starting
    // rectangle from it.
    if (sizer)
        SetSizer(sizer, false, false);
    m_style = style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // A bar is never an overlapped window.
    if (!(m_style & WS_POPUP))
        m_style |= WS_CHILD;
    m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
    m_frameBar = 0;
    Initialise(id, minimumSize);
}

// The common tail of the constructors. What Create reads, namely the style, class name and sizer,
// must be ready before it is called; the target, image list and tooltip are cleared first too, so
// no handler run during creation meets a wild pointer in them.
void ToolBar::Initialise(int32_t id, const SIZE* minimumSize)
{
    m_fancy = Application::UseFancyToolbars();
    m_gradient = 1;
    m_wrap = 1;
        // The arrow goes in first because the destructor falls back on cursor 0.
        m_cursors.InsertAt(new wCursor(reinterpret_cast<LPCWSTR>(IDC_ARROW)), -1);
    m_cursors.InsertAt(new wCursor(ResourceRef(IDC_LINK_CURSOR)), -1);
    m_cursorIndex = 0;
    m_className = ToolBarClassName;
    m_target = nullptr;
    m_toolTip = nullptr;
    m_popupOwner = nullptr;
    m_imageList = nullptr;
    m_ownsImageList = 0;
    m_lastTipPoint = POINT{ 0, 0 };
    m_extent = IntRect(0, 0, 0, 0);
    Create();
    m_dockSide = 1;
    SetDoubleBuffered(true);
    m_autoLayout = 1;
    m_popupPerpendicular = 1;
    m_popupOrientation = 0x80;
    m_popupIndex = -1;
    m_popupTimer = new OneShotTimer(this, &ToolBar::DoPopup, 100, u"ToolBar::DoPopup", false);
    m_captured = 0;
    m_focusIndex = -1;
    m_scrollOffset = 0;
    m_customizeCommand = -1;
    DlgSize pixels = DlgSize(12, 12).ToPixels();
    m_minimumSize = minimumSize ? *minimumSize : SIZE{ pixels.x, pixels.y };
    LOGFONTW menuFont;
    GetSystemLogFont(3, &menuFont);
    SetFont(new wFont(menuFont), false, true);
    m_target = FindLiveAncestor();
    m_id = id;
    m_hotIndex = -1;
    // Zero makes the first RecalcLayout measure against the sizer's rectangle or the main frame
    // instead of the bar's own client area.
    m_layoutValid = 0;
    m_tracking = 0;
    m_closed = 0;
    m_kind = WindowKindToolBar;
    SetText(u"ToolBar");
}

ToolBar::~ToolBar()
{
    // The window is switched back to the plain arrow before the cursor objects are deleted below.
    if (m_handle)
        SetCursorHandle(m_cursors.At(0));
    // A drop-down bar being deleted leaves its owner button without it.
    m_popupOwner = nullptr;
    delete m_toolTip;
    m_toolTip = nullptr;
    // A borrowed list, such as the application's, belongs to someone else and must survive the
    // bar.
    if (m_ownsImageList)
        delete m_imageList;
    m_imageList = nullptr;
    delete m_popupTimer;
    m_popupTimer = nullptr;
    m_cursors.DeleteAll();
    m_lineExtents.RemoveAll();
    m_parts.DeleteAll();
}

uint16_t ToolBar::RegisterWindowClass()
{
    // The class is shared by every bar and stays registered.
    return RegisterPaneClass(CS_DBLCLKS | CS_SAVEBITS | (DropShadowsOn() ? CS_DROPSHADOW : 0),
                             true);
}

bool ToolBar::Create()
{
    // Calling it again with a live window does nothing and succeeds.
    if (m_handle)
        return true;
    Application* app = *Application::Instance();
    if (!app || !RegisterWindowClass())
        return false;
    m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
    // A pop-up gets a thin border when the system draws drop shadows, and the heavier dialog frame
    // when it does not.
    if (m_style & WS_POPUP)
        m_style |= DropShadowsOn() ? WS_BORDER : WS_DLGFRAME;
    const RECT& r = m_sizer->Rect();
    int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    // A sizer that has not been laid out yet holds no usable numbers, so the window starts at zero
    // size and takes its place later.
    if (r.left == SizerUnset && r.right == SizerUnset)
        x = y = w = h = 0;
    HWND handle = CreateWindowExW(0, reinterpret_cast<const WCHAR*>(m_className.CStr()), u"",
                                  m_style, x, y, w, h, FindAncestorHandle(), nullptr,
                                  app->ModuleInstance(), nullptr);
    if (!handle)
        return false;
    m_handle = handle;
    // The pointer is stored after CreateWindowExW returns, so messages sent during creation arrive
    // while the window data does not yet lead to this object.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_sizer->LayoutChildren();
    return true;
}

// ---------------------------------------------------------------- showing

void ToolBar::Realize()
{
    GravSizer* edge = EdgeSizer(m_sizer);
    // An edge bar with no thickness yet gets one from its contents, and the parent lays its
    // children out again to make room. A thickness already set is kept.
    if (!m_frameBar && edge && edge->Thickness() == 0) {
        edge->SetThickness(GetNaturalThickness());
        if (m_parent && m_parent->GetSizer())
            m_parent->GetSizer()->LayoutChildren();
    }
    m_closed = 0;
    // The tooltip is made on the first showing that has a window, and reused afterwards.
    if (!m_toolTip && m_handle) {
        m_toolTip = new ToolTipCtrl(this, -1);
        m_toolTip->AddTool(this, nullptr);
    }
    Show(SW_SHOW);
}

void ToolBar::Unrealize()
{
    // Tracking and capture are given up before hiding, so that an invisible bar does not keep
    // receiving the mouse.
    Release();
    if (m_handle && GetCapture() == m_handle)
        ReleaseCapture();
    Show(SW_HIDE);
}

// Takes the tallest of the image cell and the parts and adds two vertical dialog units, converted
// to pixels, as a margin.
int32_t ToolBar::GetNaturalThickness()
{
    int32_t high = GetImageSize().cy;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        ToolBarPart* part = m_parts.At(i);
        if (part && part->GetSize().cy > high)
            high = part->GetSize().cy;
    }
    return high + DlgSize(0, 2).ToPixels().y;
}

Window* ToolBar::SetCommandTarget(Window* target)
{
    Window* old = m_target;
    m_target = target;
    return old;
}

int32_t ToolBar::SetCustomizeCommand(int32_t id)
{
    int32_t old = m_customizeCommand;
    m_customizeCommand = id;
    return old;
}

int32_t ToolBar::SetWrap(int32_t wrap)
{
    int32_t old = m_wrap;
    m_wrap = wrap;
    return old;
}

int32_t ToolBar::SetAutoLayout(int32_t autoLayout)
{
    int32_t old = m_autoLayout;
    m_autoLayout = autoLayout;
    return old;
}

void ToolBar::SetGradient(int32_t gradient)
{
    if (gradient == m_gradient)
        return;
    m_gradient = gradient;
    Refresh(false, true);
}

// ------------------------------------------------------------------ parts

ToolBarPart* ToolBar::GetPart(int32_t index) const
{
    // Out of range gives null, so a -1 from HitTest or IndexOfCommand can be passed in without a
    // test.
    if (index < 0 || index >= m_parts.Count())
        return nullptr;
    return const_cast<DynPtrArray<ToolBarPart>&>(m_parts).At(index);
}

SIZE ToolBar::MeasureCaption(const char16_t* caption)
{
    SIZE size = { 0, 0 };
    Display* display = GetDisplay();
    if (!display || !caption || !caption[0])
        return size;
    // Measuring needs the same font the bar uses. Each push has its pop, and the pair lies inside
    // BeginPaint and EndPaint. Without a display or text the size is 0 by 0.
    display->BeginPaint();
    wFont* font = GetFont();
    if (font)
        display->PushFont(font);
    size = display->GetTextExtent(caption);
    if (font)
        display->PopFont();
    display->EndPaint();
    return size;
}

// The bar owns the part from here on and deletes it with its list. The layout runs in either case;
// invalidateLayout just makes it measure against the sizer or frame rather than the present client
// area.
ToolBarPart* ToolBar::Append(ToolBarPart* part, bool invalidateLayout)
{
    if (!part)
        return nullptr;
    m_parts.InsertAt(part, -1);
    if (invalidateLayout)
        m_layoutValid = 0;
    RecalcLayout();
    return part;
}

ToolBarButton* ToolBar::AddButton(int32_t commandId, int32_t imageIndex, const char16_t* caption,
                                  int32_t checked, int32_t textPlacement, ToolBar* popupBar,
                                  int32_t popupCommandId, const char16_t* tipText)
{
    VokText text(caption ? caption : u"");
    // When the drop-down bar contains the chosen command, the button takes that command's text,
    // image and text placement in place of the arguments. If it does not, the arguments stand.
    if (popupBar && popupCommandId >= 0) {
        ToolBarPart* chosen = popupBar->FindCommand(popupCommandId);
        if (chosen) {
            text = chosen->GetText();
            imageIndex = chosen->GetImageIndex();
            textPlacement = chosen->GetTextPlacement();
        }
    }
    bool withImage = m_imageList && imageIndex >= 0;
    SIZE margins = { 0, 0 };
    if (withImage || (textPlacement != 0 && !text.IsEmpty()))
        margins = GetButtonMargins();
    // The minimum size is a floor that image and text can only raise. With a 16 by 16 image,
    // margins of 6 and a caption of 40 by 13, placement 1 puts the text beside the image and needs
    // 16 + 6 + 4 + 40 = 66 across; placement 2 stacks them and needs 16 + 13 + 6 = 35 down.
    SIZE size = m_minimumSize;
    SIZE cell = withImage ? GetImageSize() : SIZE{ 0, 0 };
    if (withImage) {
        if (cell.cx + margins.cx > size.cx)
            size.cx = cell.cx + margins.cx;
        if (cell.cy + margins.cy > size.cy)
            size.cy = cell.cy + margins.cy;
    }
    if (!text.IsEmpty()) {
        SIZE extent = MeasureCaption(text.CStr());
        if (textPlacement == 1 && cell.cx + margins.cx + 4 + extent.cx > size.cx)
            size.cx = cell.cx + margins.cx + 4 + extent.cx;
        if (textPlacement == 2 && cell.cy + extent.cy + margins.cy > size.cy)
            size.cy = cell.cy + extent.cy + margins.cy;
    }
    ToolBarButton* button = new ToolBarButton(this, commandId, imageIndex, text.CStr(), checked,
                                              &size, textPlacement, popupBar, popupCommandId,
                                              tipText);
    return static_cast<ToolBarButton*>(Append(button, true));
}

// Image and caption are left blank here, as AddButton fills them from the drop-down bar's command.
ToolBarButton* ToolBar::AddPopupButton(int32_t commandId, ToolBar* popupBar,
                                       int32_t popupCommandId)
{
    return AddButton(commandId, -1, u"", 0, 0, popupBar, popupCommandId, nullptr);
}

ToolBarText* ToolBar::AddText(const char16_t* caption, int32_t width, int32_t alignment)
{
    // A negative width asks for one that fits: the measured caption plus eight dialog units.
    if (width < 0)
        width = MeasureCaption(caption).cx + DlgSize(8, 0).ToPixels().x;
    return static_cast<ToolBarText*>(
        Append(new ToolBarText(this, width, caption, alignment), false));
}

ToolBarPart* ToolBar::AddSeparator(bool skipWhenLast)
{
    // Returns null without adding anything when the last part is already a separator, so callers
    // must not rely on getting a part.
    if (skipWhenLast && m_parts.Count() > 0 && m_parts.Last() && m_parts.Last()->IsSeparator())
        return nullptr;
    return Append(new ToolBarPart(this), false);
}

ToolBarLink* ToolBar::AddLink(int32_t commandId, const char16_t* caption,
                              const char16_t* secondText)
{
    SIZE size = m_minimumSize;
    if (caption && caption[0]) {
        int32_t wide = MeasureCaption(caption).cx + 4;
        if (wide > size.cx)
            size.cx = wide;
    }
    return static_cast<ToolBarLink*>(
        Append(new ToolBarLink(this, commandId, caption, secondText, &size), true));
}

ToolBarPart* ToolBar::InsertPart(ToolBarPart* part, int32_t index, bool relayout)
{
    if (!part)
        return nullptr;
    if (index < 0 || index > m_parts.Count())
        index = m_parts.Count();
    // The part may have been built for another bar, so it is told its new owner before it enters
    // the list.
    part->SetOwner(this);
    m_parts.InsertAt(part, index);
    // Without relayout the new part has no place on this bar until Relayout is called, which lets
    // a caller insert several parts and lay them out once.
    if (relayout) {
        m_layoutValid = 0;
        RecalcLayout();
    }
    return part;
}

void ToolBar::RemovePart(int32_t index, bool relayout)
{
    ToolBarPart* part = GetPart(index);
    if (!part)
        return;
    // Hot, focus and popup indexes name places in the list.
    m_hotIndex = -1;
    m_popupIndex = -1;
    m_focusIndex = -1;
    // The part is deleted, so pointers to it from AddButton or GetPart end here.
    m_parts.RemoveAt(index, true);
    if (relayout) {
        m_layoutValid = 0;
        RecalcLayout();
    }
}

void ToolBar::RemoveAll(const SIZE* minimumSize)
{
    if (minimumSize)
        m_minimumSize = *minimumSize;
    // These indexes must not outlive the parts they point to; -1 stands for none.
    m_hotIndex = -1;
    m_popupIndex = -1;
    m_focusIndex = -1;
    m_parts.DeleteAll();
    m_lineExtents.RemoveAll();
    RecalcLayout();
    Refresh(false, true);
}

int32_t ToolBar::IndexOfCommand(int32_t commandId) const
{
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        ToolBarPart* part = GetPart(i);
        if (part && part->GetCommand() == commandId)
            return i;
    }
    return -1;
}

ToolBarPart* ToolBar::FindCommand(int32_t commandId) const
{
    // Negative ids are refused up front. They mark parts without a command, and a search for -1
    // could otherwise return one of those.
    return commandId < 0 ? nullptr : GetPart(IndexOfCommand(commandId));
}

int32_t ToolBar::HitTest(POINT point) const
{
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        ToolBarPart* part = GetPart(i);
        // Parts with a negative command, such as plain text or separators, cannot be hit. The
        // right and bottom edges are exclusive, so a point on a shared edge belongs to one part.
        if (!part || part->GetCommand() < 0)
            continue;
        IntRect r = part->GetRect();
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return i;
    }
    return -1;
}

IntRect ToolBar::GetPartRect(int32_t index) const
{
    ToolBarPart* part = GetPart(index);
    return part ? part->GetRect() : IntRect(0, 0, 0, 0);
}

void ToolBar::SetPartText(int32_t index, const char16_t* text)
{
    ToolBarPart* part = GetPart(index);
    // Repaints only when the part reports a change.
    if (part && part->SetText(text))
        Refresh(false, true);
}

void ToolBar::SetPartImage(int32_t index, int32_t imageIndex)
{
    ToolBarPart* part = GetPart(index);
    if (part && part->SetImageIndex(imageIndex))
        Refresh(false, true);
}

void ToolBar::ResizePart(int32_t index, int32_t newSize)
{
    ToolBarPart* part = GetPart(index);
    if (!part)
        return;
    SIZE size = part->GetSize();
    // Works along the bar without a new layout: widening a part from 100 to 130 gives a difference
    // of 30, and the parts after it move by 30. A later RecalcLayout places everything again from
    // the part sizes.
    int32_t d = newSize - (IsVertical() ? size.cy : size.cx);
    if (d == 0)
        return;
    if (IsVertical())
        part->Grow(0, d);
    else
        part->Grow(d, 0);
    for (int32_t i = index + 1; i < m_parts.Count(); ++i) {
        if (ToolBarPart* later = GetPart(i))
            IsVertical() ? later->Offset(0, d) : later->Offset(d, 0);
    }
    Refresh(false, true);
}

void ToolBar::SetScrollOffset(int32_t offset)
{
    // Parts move by the difference from the old offset: going from 0 to -40 moves them 40 towards
    // the start. The offset is stored as well, because LayoutParts starts its first line from it.
    int32_t d = offset - m_scrollOffset;
    m_scrollOffset = offset;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        if (ToolBarPart* part = GetPart(i))
            IsVertical() ? part->Offset(0, d) : part->Offset(d, 0);
    }
    Refresh(false, true);
}

int32_t ToolBar::FindNeighbour(int32_t index, int32_t dx, int32_t dy) const
{
    ToolBarPart* from = GetPart(index);
    // Exactly one of dx and dy must be non-zero, and only its sign counts. The search follows list
    // order and stops at the first part that lies further that way: with left edges 2, 30 and 58,
    // going back from the second gives the first. Positions alone are compared, so the result may
    // be a separator.
    if (!from || (dx != 0) == (dy != 0))
        return -1;
    bool backwards = dx < 0 || dy < 0;
    IntRect r = from->GetRect();
    int32_t step = backwards ? -1 : 1;
    for (int32_t i = index + step; i >= 0 && i < m_parts.Count(); i += step) {
        ToolBarPart* part = GetPart(i);
        if (!part)
            continue;
        IntRect p = part->GetRect();
        int32_t mine = dx != 0 ? r.left : r.top;
        int32_t theirs = dx != 0 ? p.left : p.top;
        if (backwards ? theirs < mine : theirs > mine)
            return i;
    }
    return -1;
}

// ------------------------------------------------------------- image list

void ToolBar::SetImageList(ImageList* list, bool owned)
{
    // Setting the same list again must not delete it; then just the ownership flag changes.
    if (m_ownsImageList && m_imageList != list)
        delete m_imageList;
    m_imageList = list;
    m_ownsImageList = owned ? 1 : 0;
    Refresh(false, true);
}

int32_t ToolBar::GetImageCount() const
{
    return m_imageList ? m_imageList->GetCount() : 0;
}

SIZE ToolBar::GetImageSize() const
{
    return m_imageList ? m_imageList->CellSize() : SIZE{ 0, 0 };
}

int32_t ToolBar::UseApplicationImageList()
{
    // A list already in place is kept, with 0 as the answer. The application's list is set as not
    // owned, since the bar must not delete it.
    if (m_imageList)
        return 0;
    Application* app = *Application::Instance();
    ImageList* list = app ? app->GetImageList(nullptr) : nullptr;
    if (!list)
        return 0;
    SetImageList(list, false);
    return 1;
}

int32_t ToolBar::AddStandardImages()
{
    // Without a list the bar makes its own. Otherwise the images join the list in place, even if
    // it is a borrowed one.
    if (!m_imageList)
        SetImageList(new ImageList(SIZE{ 16, 16 }, 5, 0, 1), true);
    m_imageList->AddStandardImages();
    return 1;
}

int32_t ToolBar::AddImageStrip(wBitmap* bitmap, int32_t, uint32_t maskColour)
{
    if (!m_imageList)
        return 0;
    // The count before the strip is added is the index of its first image.
    int32_t first = m_imageList->GetCount();
    m_imageList->AddStrip(bitmap, SIZE{ 16, 16 }, 0, -1, false, RGBColour(maskColour));
    return first;
}

int32_t ToolBar::AddImage(wBitmap* bitmap, uint32_t, uint32_t maskColour)
{
    if (!m_imageList)
        return -1;
    return m_imageList->AddImage(bitmap, nullptr, false, RGBColour(maskColour));
}

int32_t ToolBar::AddIcon(wIcon* icon, bool deleteIcon)
{
    if (!m_imageList)
        return -1;
    return m_imageList->AddIcon(icon, deleteIcon);
}

void ToolBar::DrawImage(const IntPoint& point, int32_t imageIndex, bool enabled)
{
    Display* display = GetDisplay();
    if (!m_imageList || !display)
        return;
    // CLR_NONE leaves the background untouched, so the bar's gradient shows through; a disabled
    // image is drawn embossed.
    m_imageList->Draw(display, imageIndex, point.x, point.y, RGBColour(CLR_NONE),
                      RGBColour(CLR_NONE), ILD_NORMAL,
                      enabled ? ImageList::StateNormal : ImageList::StateEmbossed);
}

// ----------------------------------------------------------------- layout

IntRect ToolBar::Layout(IntRect& extent, const SIZE* available, bool measureOnly)
{
    SIZE room = available ? *available : SizeOf(GetClientArea());
    return LayoutParts(extent, room, measureOnly, IsVertical());
}

// Places the parts in list order, starting a new line when room runs out, then stretches them and
// turns separators into lines. With measureOnly it just computes the extent and leaves part
// rectangles, line extents and m_extent as they were, which FitDockSize and DefaultSpacing depend
// on.
IntRect ToolBar::LayoutParts(IntRect& extent, SIZE room, bool measureOnly, bool vertical)
{
    extent = IntRect(0, 0, 0, 0);
    // With no room, as before the first sizing, nothing is changed: the parts keep their
    // rectangles and m_extent its last value.
    if (room.cx == 0 || room.cy == 0)
        return extent;
    if (!measureOnly)
        m_lineExtents.RemoveAll();
    const int32_t off = m_scrollOffset;
    const int32_t count = m_parts.Count();
    int32_t line = 0;
    if (vertical) {
        IntRect cursor(Spacing, off + Spacing, 0, off);
        for (int32_t i = 0; i < count; ++i) {
            ToolBarPart* part = m_parts.At(i);
            if (!part)
                continue;
            SIZE size = part->GetSize();
            // A part of size 0 by 0 is a separator. It takes no room of its own, and its empty
            // rectangle is what the last pass recognises it by.
            if (size.cx == 0 && size.cy == 0) {
                if (!measureOnly)
                    part->SetRect(IntRect(0, 0, 0, 0));
                continue;
            }
            cursor.right = cursor.left + size.cx;
            cursor.bottom = cursor.top + size.cy;
            if (size.cx > line)
                line = size.cx;
            // With parts 24 wide and 22 high and a room of 50, the first two end at 24 and 48 and
            // fit, as 48 is the limit. The third would end at 72, so it starts a column: 24 + 2
            // moves left from 2 to 28, and top returns to 2. The first part never wraps, however
            // small the room.
            if (m_wrap && room.cy - Spacing < cursor.bottom && i > 0) {
                line += Spacing;
                cursor.left += line;
                cursor.right += line;
                cursor.top = off + Spacing;
                cursor.bottom = off + Spacing + size.cy;
                if (!measureOnly)
                    m_lineExtents.InsertAt(line, -1);
                line = size.cx;
            }
            if (!measureOnly)
                part->SetRect(cursor);
            if (extent.bottom < cursor.bottom)
                extent.bottom = cursor.bottom + Spacing;
            if (extent.right < cursor.right)
                extent.right = cursor.right + Spacing;
            cursor.top = cursor.bottom + Spacing;
        }
    } else {
        // Right starts at the offset because each step begins by adding the spacing to it, which
        // puts the first part at offset + 2.
        IntRect cursor(off, Spacing, off, 0);
        for (int32_t i = 0; i < count; ++i) {
            ToolBarPart* part = m_parts.At(i);
            if (!part)
                continue;
            cursor.left = cursor.right + Spacing;
            SIZE size = part->GetSize();
            if (size.cx == 0 && size.cy == 0) {
                if (!measureOnly)
                    part->SetRect(IntRect(0, 0, 0, 0));
                cursor.left = cursor.right;
                continue;
            }
            cursor.right = cursor.left + size.cx;
            cursor.bottom = cursor.top + size.cy;
            if (size.cy > line)
                line = size.cy;
            // With parts 24 wide and 22 high and a room of 60, two parts take 2 to 26 and 28 to
            // 52. The third would end at 78, so it moves to left 2, and top goes from 2 to 26. The
            // finished row is recorded as 22 + 2 = 24.
            if (m_wrap && room.cx < cursor.right && i > 0) {
                line += Spacing;
                cursor.left = Spacing;
                cursor.right = size.cx + Spacing;
                cursor.top += line;
                cursor.bottom += line;
                if (!measureOnly)
                    m_lineExtents.InsertAt(line, -1);
                line = size.cy;
            }
            if (!measureOnly)
                part->SetRect(cursor);
            if (extent.bottom < cursor.bottom)
                extent.bottom = cursor.bottom + Spacing;
            if (extent.right < cursor.right)
                extent.right = cursor.right + Spacing;
        }
    }
    if (measureOnly)
        return extent;

    // The last line has not been recorded yet, and the first also covers the spacing before it.
    // Two rows of 22 give 24 and 24, then 26 and 24, whose sum of 50 equals the extent.
    // DrawBackground needs this match to paint its bands behind the right rows.
    m_lineExtents.InsertAt(line + Spacing, -1);
    m_lineExtents.At(0) += Spacing;

    // Stretch: every button fills its row's height (its column's width).
    for (int32_t i = 0; i < count; ++i) {
        ToolBarPart* part = m_parts.At(i);
        if (!part)
            continue;
        IntRect r = part->GetRect();
        int32_t limit = vertical ? extent.right : extent.bottom;
        for (int32_t j = i + 1; j < count; ++j) {
            ToolBarPart* later = m_parts.At(j);
            if (!later)
                continue;
            IntRect l = later->GetRect();
            // The first later part on a further line marks where this line ends. Separators are
            // still at 0 here, so they do not end the search. With rows at 2 and 26, the first
            // row's parts are stretched to 24; the last row has no successor and uses the extent.
            if (vertical ? l.left > r.left : l.top > r.top) {
                limit = vertical ? l.left : l.top;
                break;
            }
        }
        part->Stretch(limit - Spacing, vertical ? 1 : 0, vertical ? 0 : 1);
    }

    // Separators become etched lines between their neighbours.
    int32_t lastTop = -1, lastRight = -1, lastBottom = -1;
    for (int32_t i = 0; i < count; ++i) {
        ToolBarPart* part = m_parts.At(i);
        if (!part)
            continue;
        if (!part->HasEmptyRect()) {
            IntRect r = part->GetRect();
            lastTop = r.top;
            lastRight = r.right;
            lastBottom = r.bottom;
            continue;
        }
        // A separator at the end, or one followed by another, stays empty, so a run of them yields
        // a single line.
        if (i + 1 >= count || !m_parts.At(i + 1) || m_parts.At(i + 1)->HasEmptyRect())
            continue;
        IntRect next = m_parts.At(i + 1)->GetRect();
        // If the next part starts below the previous one, the row has broken here and the line
        // runs across the bar under the finished row. Otherwise it stands upright at the right
        // edge of the previous part.
        if (lastBottom < next.top)
            part->SetRect(IntRect(Spacing, lastBottom, room.cx - Spacing, lastBottom));
        else if (lastRight < next.left)
            part->SetRect(IntRect(lastRight, lastTop, lastRight, lastBottom));
    }
    m_extent = extent;
    return extent;
}

int32_t ToolBar::RecalcLayout()
{
    IntRect extent;
    // An invalid layout measures against the space the bar may get: the main frame's client area
    // for a frame bar, else the sizer's rectangle. Once valid, the bar's own client area counts,
    // which lets it follow resizing.
    if (!m_layoutValid) {
        SIZE room;
        Application* app = *Application::Instance();
        Window* frame = app ? app->MainFrame() : nullptr;
        if (m_frameBar && frame)
            room = SizeOf(frame->GetClientArea());
        else
            room = SizeOf(m_sizer->Rect());
        Layout(extent, &room, false);
    } else {
        Layout(extent, nullptr, false);
    }
    GravSizer* edge = EdgeSizer(m_sizer);
    if (!m_frameBar && edge && m_autoLayout) {
        int32_t side = edge->Side();
        int32_t thickness = (side == SizerSideTop || side == SizerSideBottom) ? m_extent.Height()
                                                                              : m_extent.Width();
        // An empty bar has an extent of 0 and keeps its old thickness. Setting the sizer only on a
        // change also avoids needless work when a resize leads back here.
        if (thickness >= 1 && thickness != edge->Thickness())
            edge->SetThickness(thickness);
    }
    m_layoutValid = 1;
    return 1;
}

// Needed after changes the bar cannot notice itself, such as parts inserted without relayout; it
// drops the valid mark so that the room is taken afresh.
void ToolBar::Relayout(bool repaint)
{
    m_layoutValid = 0;
    RecalcLayout();
    if (repaint)
        Refresh(false, true);
}

SIZE ToolBar::GetButtonMargins()
{
    SIZE margins = { 6, 6 };
    Display* display = GetDisplay();
    if (display && m_handle && display->OpenTheme(m_handle, u"BUTTON")) {
        // The theme is asked how much of a box of 128 its button leaves for content. If 122 remain
        // across, the margin is 128 - 122 + 4 = 10. Without a theme it stays 6 by 6.
        IntRect box(0, 0, 128, 128);
        IntRect content = display->GetThemeContentRect(1, 0, box);
        margins.cx = 128 - content.Width() + 4;
        margins.cy = 128 - content.Height() + 4;
        display->CloseTheme();
    }
    return margins;
}

SIZE ToolBar::FitDockSize(SIZE available)
{
    IntRect extent;
    // A trial layout in the bar's present orientation. ReBar calls this while sizing its bands, so
    // it must not move any part.
    LayoutParts(extent, available, true, IsVertical());
    return SIZE{ extent.Width(), extent.Height() };
}

SIZE ToolBar::DefaultSpacing(int32_t dockSide) const
{
    SIZE room = { 0, 0 };
    Application* app = *Application::Instance();
    Window* frame = app ? app->MainFrame() : nullptr;
    if (frame && frame->Handle())
        room = SizeOf(frame->GetClientArea());
    // A missing or minimised main frame gives no usable area, so the screen's work area is used,
    // or 1024 by 768 if that query fails.
    if (room.cx <= 0 || room.cy <= 0) {
        RECT work = { 0, 0, 1024, 768 };
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        room = SizeOf(work);
    }
    IntRect extent;
    // Bit 0x80 of the dock side selects a vertical layout, whatever the bar's present orientation.
    // The const_cast holds because a measuring layout changes no member.
    const_cast<ToolBar*>(this)->LayoutParts(extent, room, true, (dockSide & 0x80) != 0);
    return SIZE{ extent.Width(), extent.Height() };
}

LRESULT ToolBar::OnSize(const WinMessage& message)
{
    Pane::OnSize(message);
    // Once a layout is valid, RecalcLayout measures the new client area, so parts wrap again at
    // the new width.
    if (m_autoLayout) {
        RecalcLayout();
        Refresh(false, true);
    }
    return 0;
}

void ToolBar::OnSysColorChange()
{
    m_fancy = Application::UseFancyToolbars();
    if (m_imageList)
        m_imageList->ClearVariants();
    Refresh(false, true);
}

// --------------------------------------------------------------- painting

void ToolBar::DrawBackground()
{
    // Paints the buffered picture of the bar: the background with all visible parts in their
    // resting look. OnPaint draws the hot part on top, so moving the mouse over the bar does not
    // require this picture to be rebuilt.
    Display* display = GetDisplay();
    if (!display || !m_backgroundBitmap)
        return;
    SIZE size = m_backgroundBitmap->GetSize();
    IntRect rect(0, 0, size.cx, size.cy);
    RGBColour base(static_cast<uint32_t>(GetSysColor(COLOR_BTNFACE)));
    if (m_fancy && m_gradient) {
        // Takes five percent off each channel, so 240 becomes 240 - 12 = 228.
        base = RGBColour(base.Red() - base.Red() * 5 / 100, base.Green() - base.Green() * 5 / 100,
                         base.Blue() - base.Blue() * 5 / 100);
        // Each band runs from the base lightened by 30 % to the base.
        auto band = [display, base](IntRect r, bool across) {
            RGBColour light = base;
            light.Lighten(30);
            RGBColour dark = base;
            if (across)
                display->FillGradientH(r, light, dark, 1);
            else
                display->FillGradientV(r, light, dark, 1);
        };
        // Each row or column gets its own gradient, sized by the line extents of the last real
        // layout. The last band runs to the edge of the bitmap, so room left over by the parts is
        // covered too.
        if (m_dockSide != 0 && m_lineExtents.Count() > 0) {
            bool vertical = IsVertical();
            int32_t at = vertical ? rect.left : rect.top;
            for (int32_t i = 0; i < m_lineExtents.Count(); ++i) {
                bool last = i == m_lineExtents.Count() - 1;
                int32_t end = last ? (vertical ? rect.right : rect.bottom) : at + m_lineExtents.At(i);
                IntRect r = vertical ? IntRect(at, rect.top, end, rect.bottom)
                                     : IntRect(rect.left, at, rect.right, end);
                band(r, vertical);
                at = end;
            }
        } else {
            // Without lines there is one gradient, running across the shorter side.
            band(rect, rect.Height() >= rect.Width());
        }
    } else {
        wBrush face(RGBColour(static_cast<uint32_t>(GetSysColor(COLOR_BTNFACE))));
        display->FillRect(rect, &face);
    }
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        ToolBarPart* part = m_parts.At(i);
        if (!part || part->HasEmptyRect())
            continue;
        // Both flags are cleared for the drawing and put back afterwards; otherwise the highlight
        // would be fixed in the buffered picture and remain after the mouse has left.
        int32_t hot = part->IsHot() ? 1 : 0;
        int32_t pressed = part->GetPressedFlag();
        part->SetHot(0);
        part->SetPressed(0);
        part->Draw(display);
        part->SetHot(hot);
        part->SetPressed(pressed);
    }
}

LRESULT ToolBar::OnPaint(const WinMessage& message)
{
    Display* display = GetDisplay();
    if (!display)
        return 0;
    RECT update = { 0, 0, 0, 0 };
    if (message.lParam)
        update = reinterpret_cast<const PAINTSTRUCT*>(message.lParam)->rcPaint;
    // An empty update rectangle, or none passed at all, means that the whole bar counts as needing
    // paint.
    bool everything = update.left == update.right || update.top == update.bottom;
    for (int32_t i = 0; i < m_parts.Count(); ++i) {
        ToolBarPart* part = m_parts.At(i);
        if (!part || part->HasEmptyRect() || !part->IsHot())
            continue;
        IntRect r = part->GetRect();
        // Hot parts wholly outside the update rectangle are skipped; edges that merely touch do
        // not count as overlap.
        if (!everything && (r.right <= update.left || r.left >= update.right ||
                            r.bottom <= update.top || r.top >= update.bottom))
            continue;
        part->Draw(display);
    }
    return 0;
}
