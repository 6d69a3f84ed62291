// ReBar: bands along an edge, their layout and dragging them.

#include "gui/menus/ReBar.h"

#include "gui/dialogs/DockingSite.h"
#include "gui/menus/ToolBar.h"
#include "gui/window/StdSize.h"

// WS_VISIBLE is stripped and m_shown cleared because an empty bar has nothing to show; AddBand
// shows the window with the first band. A m_dragId of -1 means that no drag is running.
ReBar::ReBar(Window* parent, int32_t edge, int32_t identifier, uint32_t style)
    : Pane(parent, new GravSizer(edge, 0, 1),
           (style & ~WS_VISIBLE) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0),
      m_edge(edge), m_identifier(identifier), m_locked(0), m_dragId(-1), m_bands(true)
{
    m_kind = WindowKindReBar;
    m_shown = 0;
}

ReBar::~ReBar()
{
    // This frees the Band records. A record holds a plain pointer to its window, so the band
    // windows are not deleted with it.
    m_bands.DeleteAll();
}

// A linear search in display order, so the first match wins if two bands share an id. The position
// returned goes stale as soon as a band is added, removed or dragged, which is why drags remember
// the id and look the index up again.
int32_t ReBar::FindBand(int32_t id) const
{
    for (int32_t i = 0; i < m_bands.Count(); ++i) {
        const Band* band = const_cast<DynPtrArray<Band>&>(m_bands).At(i);
        if (band && band->id == id)
            return i;
    }
    return -1;
}

int32_t ReBar::GetBandId(int32_t index) const
{
    if (index < 0 || index >= m_bands.Count())
        return -1;
    return const_cast<DynPtrArray<Band>&>(m_bands).At(index)->id;
}

Window* ReBar::GetBandWindow(int32_t index) const
{
    if (index < 0 || index >= m_bands.Count())
        return nullptr;
    return const_cast<DynPtrArray<Band>&>(m_bands).At(index)->window;
}

int32_t ReBar::AddBand(Window* window, int32_t id, const char16_t* text, int32_t index)
{
    if (!window)
        return -1;
    if (m_bands.Count() == 0)
        Show(SW_SHOW);
    if (window->Parent() != this)
        window->SetParentWindow(this, false, true);
    GravSizer* sizer = static_cast<GravSizer*>(GetSizer());
    bool grav = sizer && sizer->Kind() == SizerKindGrav;
    // The side must be set before Relayout, because BandThickness and PositionBands pass it to
    // DefaultSpacing when they ask the window for its size.
    window->SetDockSide(grav ? DockSideOfEdge(m_edge) : 1);
    Band* band = new Band;
    band->window = window;
    band->id = id;
    band->text = text ? text : u"";
    band->rect.left = band->rect.top = band->rect.right = band->rect.bottom = 0;
    // An index equal to the count is valid and means the end; a negative or larger one is turned
    // into it.
    if (index < 0 || index > m_bands.Count())
        index = m_bands.Count();
    m_bands.InsertAt(band, index);
    Relayout();
    // The window is shown last, once Relayout has given it its place, so it does not appear at its
    // old position first.
    window->Show(SW_SHOW);
    return index;
}

bool ReBar::RemoveBand(int32_t id)
{
    int32_t index = FindBand(id);
    if (index < 0)
        return false;
    // Passing false keeps the record alive, since its window is still needed below; it is then
    // deleted here by hand.
    Band* band = m_bands.RemoveAt(index, false);
    Window* window = band->window;
    delete band;
    // A drag of this band ends with it. Otherwise later mouse moves would go on passing the id of
    // a band that is gone to the docking site.
    if (m_dragId == id)
        m_dragId = -1;
    if (window) {
        window->Show(SW_HIDE);
        window->SetParentWindow(Parent(), true, true);
    }
    Relayout();
    if (m_bands.Count() == 0)
        Show(SW_HIDE);
    return true;
}

// Returns the thickness of the thickest band. Each window is offered the whole length of the bar
// and tells how much it needs across: bars needing 26 and 30 pixels give 30. Bands without a
// window are skipped, and without bands the result is 0.
int32_t ReBar::BandThickness()
{
    RECT client = GetClientArea();
    int32_t length = IsVertical() ? client.bottom - client.top : client.right - client.left;
    int32_t thickness = 0;
    for (int32_t i = 0; i < m_bands.Count(); ++i) {
        Band* band = m_bands.At(i);
        if (!band->window)
            continue;
        SIZE wanted = band->window->DefaultSpacing(band->window->GetDockSide());
        if (IsVertical())
            wanted.cy = length;
        else
            wanted.cx = length;
        SIZE size = band->window->FitDockSize(wanted);
        int32_t across = IsVertical() ? size.cx : size.cy;
        if (across > thickness)
            thickness = across;
    }
    return thickness;
}

void ReBar::Relayout()
{
    // The window frame's share of the thickness.
    int32_t frame = 0;
    if (m_handle) {
        // Adjusting an empty rectangle leaves just the frame around it. A border of one pixel
        // gives -1 to 1, so 2 pixels are added to the thickness.
        RECT outer = { 0, 0, 0, 0 };
        AdjustWindowRectEx(&outer, uint32_t(GetWindowLongW(m_handle, GWL_STYLE)), FALSE,
                           uint32_t(GetWindowLongW(m_handle, GWL_EXSTYLE)));
        frame = IsVertical() ? outer.right - outer.left : outer.bottom - outer.top;
    }
    int32_t thickness = BandThickness();
    GravSizer* sizer = static_cast<GravSizer*>(GetSizer());
    if (sizer && sizer->Kind() == SizerKindGrav) {
        // Without bands the total is 0, not the bare frame, so the bar takes no room from its
        // parent. The sizer is touched only when the value changes.
        int32_t total = m_bands.Count() > 0 ? thickness + frame : 0;
        if (sizer->Thickness() != total)
            sizer->SetThickness(total);
    }
    PositionBands();
}

void ReBar::PositionBands()
{
    // The bands one after the other along the edge, across the whole
    // thickness; the last one takes what remains of the length.
    RECT client = GetClientArea();
    int32_t length = IsVertical() ? client.bottom - client.top : client.right - client.left;
    int32_t across = IsVertical() ? client.right - client.left : client.bottom - client.top;
    int32_t offset = 0;
    for (int32_t i = 0; i < m_bands.Count(); ++i) {
        Band* band = m_bands.At(i);
        if (!band->window)
            continue;
        // With a length of 500 and bands that want 120, 200 and 100, the extents become 120, 200
        // and 180. With a length of 300 they become 120, 180 and 0, because a band is cut to what
        // remains and never gets a negative extent.
        bool last = i == m_bands.Count() - 1;
        SIZE wanted = band->window->DefaultSpacing(band->window->GetDockSide());
        if (IsVertical())
            wanted.cy = last ? length - offset : wanted.cy;
        else
            wanted.cx = last ? length - offset : wanted.cx;
        SIZE size = band->window->FitDockSize(wanted);
        int32_t extent = IsVertical() ? size.cy : size.cx;
        if (last || extent > length - offset)
            extent = length - offset;
        if (extent < 0)
            extent = 0;
        RECT rect;
        if (IsVertical()) {
            rect.left = client.left;
            rect.right = client.left + across;
            rect.top = client.top + offset;
            rect.bottom = rect.top + extent;
        } else {
            rect.top = client.top;
            rect.bottom = client.top + across;
            rect.left = client.left + offset;
            rect.right = rect.left + extent;
        }
        offset += extent;
        // BandAt compares mouse points with this stored rectangle, so it must match the place the
        // window is given.
        band->rect = rect;
        band->window->SetPosition(rect, true, true);
    }
}

LRESULT ReBar::OnSize(const WinMessage& message)
{
    LRESULT result = Pane::OnSize(message);
    // The bands are only placed again here. Relayout would also set the sizer's thickness, and so
    // could change the size from within the handling of a size change.
    PositionBands();
    return result;
}

int32_t ReBar::GetThickness() const
{
    GravSizer* sizer = static_cast<GravSizer*>(GetSizer());
    return sizer && sizer->Kind() == SizerKindGrav ? sizer->Thickness() : 0;
}

// Compares just the coordinate along the bar, so callers that care about the other one test the
// client area first. A point past the last band counts as the last band, and an empty bar gives
// -1.
int32_t ReBar::BandAt(POINT point) const
{
    for (int32_t i = 0; i < m_bands.Count(); ++i) {
        const Band* band = const_cast<DynPtrArray<Band>&>(m_bands).At(i);
        int32_t along = IsVertical() ? point.y : point.x;
        int32_t end = IsVertical() ? band->rect.bottom : band->rect.right;
        if (along < end)
            return i;
    }
    return m_bands.Count() - 1;
}

bool ReBar::BeginBandDrag(int32_t id)
{
    if (m_locked || FindBand(id) < 0)
        return false;
    m_dragId = id;
    // With the capture, moves keep arriving after the pointer leaves the bar, which OnMouseMove
    // needs to drag a band out of it.
    if (m_handle)
        ::SetCapture(m_handle);
    SetCursor(reinterpret_cast<const WCHAR*>(IDC_SIZEALL));
    return true;
}

void ReBar::EndBandDrag(POINT clientPoint)
{
    int32_t id = m_dragId;
    // The id is copied and cleared first, as releasing the capture below sends WM_CAPTURECHANGED,
    // whose handler also clears it.
    m_dragId = -1;
    int32_t from = FindBand(id);
    RECT client = GetClientArea();
    if (from >= 0 && clientPoint.x >= client.left && clientPoint.x < client.right &&
        clientPoint.y >= client.top && clientPoint.y < client.bottom) {
        int32_t to = BandAt(clientPoint);
        if (to >= 0 && to != from) {
            // The target index is taken before the removal and used unchanged after it. Dragging A
            // onto C in A, B, C goes from 0 to 2 and gives B, C, A; dragging C onto A gives C, A,
            // B.
            Band* band = m_bands.RemoveAt(from, false);
            m_bands.InsertAt(band, to);
            Relayout();
        }
    }
    if (m_handle && GetCapture() == m_handle)
        ReleaseCapture();
    SetCursor(reinterpret_cast<const WCHAR*>(IDC_ARROW));
}

void ReBar::EnableCommand(int32_t commandId, bool enable)
{
    // The loop does not stop at the first bar, so a command that appears on several bars changes
    // on all of them. Bands holding other kinds of window are passed over.
    for (int32_t i = 0; i < m_bands.Count(); ++i) {
        Window* window = GetBandWindow(i);
        if (window && window->Kind() == WindowKindToolBar)
            static_cast<ToolBar*>(window)->EnableCommand(commandId, enable);
    }
}

void ReBar::CheckCommand(int32_t commandId, bool check)
{
    for (int32_t i = 0; i < m_bands.Count(); ++i) {
        Window* window = GetBandWindow(i);
        if (window && window->Kind() == WindowKindToolBar)
            static_cast<ToolBar*>(window)->CheckCommand(commandId, check);
    }
}

LRESULT ReBar::OnButtonDown(const WinMessage& message)
{
    if (message.message != WM_LBUTTONDOWN || m_bands.Count() == 0)
        return 0;
    // The casts to short keep the sign: while the mouse is captured, a point left of or above the
    // client area has negative coordinates, and 0xFFF6 must read as -10.
    POINT point = { short(LOWORD(message.lParam)), short(HIWORD(message.lParam)) };
    BeginBandDrag(GetBandId(BandAt(point)));
    return 0;
}

LRESULT ReBar::OnMouseMove(const WinMessage& message)
{
    if (m_dragId < 0)
        return 0;
    POINT point = { short(LOWORD(message.lParam)), short(HIWORD(message.lParam)) };
    RECT client = GetClientArea();
    if (point.x >= client.left && point.x < client.right && point.y >= client.top &&
        point.y < client.bottom) {
        int32_t from = FindBand(m_dragId);
        int32_t to = BandAt(point);
        // Bands change places during the move itself, so the user sees the new order before the
        // button is released.
        if (from >= 0 && to >= 0 && to != from) {
            Band* band = m_bands.RemoveAt(from, false);
            m_bands.InsertAt(band, to);
            Relayout();
        }
        return 0;
    }
    DockingSite* site = Parent() ? Parent()->GetDockingSite() : nullptr;
    if (site)
        site->DragTo(m_dragId, ClientToScreen(point));
    return 0;
}

LRESULT ReBar::OnButtonUp(const WinMessage& message)
{
    if (m_dragId < 0 || message.message != WM_LBUTTONUP)
        return 0;
    POINT point = { short(LOWORD(message.lParam)), short(HIWORD(message.lParam)) };
    EndBandDrag(point);
    return 0;
}

LRESULT ReBar::OnCaptureChanged(const WinMessage&)
{
    // Losing the capture ends the drag but does not undo it; the band stays where the last move
    // put it.
    m_dragId = -1;
    return 0;
}
