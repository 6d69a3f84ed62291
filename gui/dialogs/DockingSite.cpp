// DockingSite: docking, floating, dragging, hiding and showing bars, and
// applying and capturing the bound layout.

#include "gui/dialogs/DockingSite.h"

#include "app/KeyboardHelpers.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/dialogs/DockingLayout.h"
#include "gui/menus/FloatingBar.h"
#include "gui/menus/ReBar.h"
#include "gui/menus/ToolBar.h"
#include "gui/window/StdSize.h"
#include "gui/window/Window.h"

namespace {

// A rebar's identifier is the base plus its edge number, so edges 1 to 4 give 51 to 54.
enum : int32_t { ReBarIdentifierBase = 50, FloatingBarNumber = 54 };
const uint32_t ReBarStyle = 0x800200;

bool Contains(const RECT& rect, POINT point)
{
    // Left and top belong to the rectangle, right and bottom do not: for 0 to 10, a point at 9 is
    // inside and one at 10 is outside. Adjacent rectangles therefore share no point, and an empty
    // one contains none.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// Takes a bar down before it changes parent, and up again afterwards.
void TakeDown(Window* bar)
{
    if (bar->Kind() == WindowKindToolBar)
        static_cast<ToolBar*>(bar)->Unrealize();
    else
        bar->Show(SW_HIDE);
}

void BringUp(Window* bar)
{
    if (bar->Kind() == WindowKindToolBar)
        static_cast<ToolBar*>(bar)->Realize();
    else
        bar->Show(SW_SHOW);
}

} // namespace

int32_t DockSideOfEdge(int32_t edge)
{
    switch (edge) {
    case DockEdgeLeft: return 129;
    case DockEdgeTop: return 1;
    case DockEdgeRight: return 131;
    case DockEdgeBottom: return 3;
    default: return 0;
    }
}

DockingSite::DockingSite() : m_owner(nullptr), m_floating(false), m_layout(nullptr)
{
    for (int32_t i = 0; i < 4; ++i)
        m_rebars[i] = nullptr;
}

DockingSite::~DockingSite()
{
    for (int32_t i = 0; i < 4; ++i) {
        ReBar* rebar = m_rebars[i];
        // The slot is cleared before the delete, so that lookups made while the rebar is being
        // destroyed do not find it.
        m_rebars[i] = nullptr;
        delete rebar;
    }
    // Each floating bar leaves the array before it is deleted, again so that no lookup meets a
    // dying window. The bound layout is not deleted here.
    while (m_floating.Count() > 0)
        delete m_floating.RemoveAt(m_floating.Count() - 1, false);
}

ReBar* DockingSite::GetReBar(int32_t edge) const
{
    // Edges are numbered 1 to 4 in the order left, top, right, bottom, and the rebar array is
    // indexed by the edge minus one. Edge 0 stands for floating and gives null.
    return edge >= 1 && edge <= 4 ? m_rebars[edge - 1] : nullptr;
}

FloatingBar* DockingSite::GetFloatingBar(int32_t index) const
{
    if (index < 0 || index >= m_floating.Count())
        return nullptr;
    return const_cast<DynPtrArray<FloatingBar>&>(m_floating).At(index);
}

// ---- layout binding ---------------------------------------------------------------

DockingLayout* DockingSite::BindLayout(DockingLayout* layout)
{
    // Swaps the pointer without moving a window or recording anything. SetLayout is the call that
    // also takes down the old bars and applies the new layout.
    DockingLayout* previous = m_layout;
    m_layout = layout;
    return previous;
}

void DockingSite::SetLayout(DockingLayout* layout, bool capture)
{
    if (m_layout) {
        // Capturing has to come before the removal below, because positions are read from the
        // rebars and floating bars that currently hold the bars.
        if (capture)
            CaptureLayout();
        m_layout->SortPositions();
        // Removal leaves the visible flags of the old layout set, so the same bars come back when
        // that layout is applied again.
        for (int32_t i = 0; i < m_layout->PositionCount(); ++i)
            RemoveBar(m_layout->GetPosition(i)->id);
    }
    m_layout = layout;
    if (layout)
        ApplyLayout();
}

void DockingSite::ApplyPosition(DockingPos* position)
{
    if (!position->bar)
        return;
    // Any edge outside 1 to 4 is treated as floating.
    if (position->edge >= 1 && position->edge <= 4) {
        DockBar(position->edge, position->bar, position->id);
        return;
    }
    FloatingBar* floating = FloatBar(position->rect, position->bar, position->id);
    // FloatBar uses only the top left corner of the rectangle, so a remembered size is applied
    // here. After a Reset the rectangle is a single point and the size is left alone.
    if (floating && !position->HasEmptyRect()) {
        SIZE size = { position->rect.right - position->rect.left,
                      position->rect.bottom - position->rect.top };
        floating->SetSize(size);
    }
}

void DockingSite::ApplyLayout()
{
    if (!m_layout)
        return;
    // Bars are docked one after another, so the order of the positions decides the order in which
    // bands are added to a rebar.
    m_layout->SortPositions();
    for (int32_t i = 0; i < m_layout->PositionCount(); ++i) {
        DockingPos* position = m_layout->GetPosition(i);
        if (position->visible)
            ApplyPosition(position);
    }
    // Comes last so that it reaches the bars created in the loop as well as those that existed
    // before, whose state may come from another layout.
    SetLocked(m_layout->IsLocked());
}

int32_t DockingSite::CaptureLayout()
{
    if (!m_layout)
        return 0;
    int32_t recorded = 0;
    for (int32_t i = 0; i < m_layout->PositionCount(); ++i) {
        DockingPos* position = m_layout->GetPosition(i);
        if (!position->visible)
            continue;
        // The two calls report failure differently: RecordDocked returns edge 0, RecordFloating
        // returns index -1, and floating index 0 is a success. A bar found in neither place keeps
        // its old record and is not counted.
        if (RecordDocked(position) > 0 || RecordFloating(position) >= 0)
            ++recorded;
    }
    return recorded;
}

void DockingSite::ResetPositions()
{
    if (!m_layout)
        return;
    // Changes the records only. The windows stay where they are until the layout is applied.
    for (int32_t i = 0; i < m_layout->PositionCount(); ++i)
        m_layout->GetPosition(i)->Reset();
}

bool DockingSite::IsLocked() const
{
    return m_layout && m_layout->IsLocked();
}

int32_t DockingSite::SetLocked(bool locked)
{
    if (!m_layout)
        return 0;
    // The flag lives in the layout and is stored with it, so without a layout nothing can be
    // locked. The windows only get a copy, and bars created later pick it up from IsLocked.
    m_layout->SetLockedFlag(locked);
    for (int32_t i = 0; i < 4; ++i)
        if (m_rebars[i])
            m_rebars[i]->SetLocked(locked);
    for (int32_t i = 0; i < m_floating.Count(); ++i)
        if (m_floating.At(i))
            m_floating.At(i)->SetLocked(locked);
    return 1;
}

bool DockingSite::HasPosition(int32_t id) const
{
    return m_layout && m_layout->FindPosition(id) >= 0;
}

int32_t DockingSite::IsBarVisible(int32_t id) const
{
    return m_layout ? m_layout->IsVisible(id) : 0;
}

// ---- hiding and showing ------------------------------------------------------------

bool DockingSite::HideBars(int32_t id)
{
    if (!m_layout)
        return false;
    int32_t first = 0;
    int32_t last = m_layout->PositionCount() - 1;
    // A negative id means all positions; otherwise the range shrinks to the one position found.
    // Sorting comes before any index is used.
    if (id < 0) {
        m_layout->SortPositions();
    } else {
        first = last = m_layout->FindPosition(id);
        if (first < 0)
            return false;
    }
    bool changed = false;
    for (int32_t i = first; i <= last; ++i) {
        DockingPos* position = m_layout->GetPosition(i);
        if (!position->visible)
            continue;
        int32_t edge = FindEdge(position->id);
        int32_t floating = edge ? -1 : FindFloatingBar(position->id);
        if (edge) {
            // The place must be recorded while the bar is still there, since RecordDocked searches
            // the rebars for it. ShowBars later uses this record to put the bar back.
            RecordDocked(position);
            m_rebars[edge - 1]->RemoveBand(position->id);
        } else if (floating >= 0) {
            RecordFloating(position);
            m_floating.At(floating)->RemoveBar(position->id);
        } else {
            continue;
        }
        // Must follow the recording, because RecordDocked and RecordFloating both set the visible
        // flag to 1.
        position->visible = 0;
        changed = true;
    }
    return changed;
}

bool DockingSite::ShowBars(int32_t id)
{
    if (!m_layout)
        return false;
    int32_t first = 0;
    int32_t last = m_layout->PositionCount() - 1;
    if (id < 0) {
        m_layout->SortPositions();
    } else {
        first = last = m_layout->FindPosition(id);
        if (first < 0)
            return false;
    }
    bool changed = false;
    for (int32_t i = first; i <= last; ++i) {
        DockingPos* position = m_layout->GetPosition(i);
        if (position->visible)
            continue;
        // Positions already marked visible were skipped above, so a bar is not added a second
        // time.
        position->visible = 1;
        ApplyPosition(position);
        changed = true;
    }
    return changed;
}

void DockingSite::ToggleBar(int32_t id)
{
    // HideBars and ShowBars take a negative id as all bars, so it is stopped here.
    if (id < 0)
        return;
    // HasPosition is false without a layout, which keeps the second half from using a null
    // pointer.
    if (HasPosition(id) && m_layout->IsVisible(id))
        HideBars(id);
    else
        ShowBars(id);
}

// ---- docking and floating ------------------------------------------------------------

ReBar* DockingSite::MakeReBar(int32_t edge)
{
    ReBar* rebar = new ReBar(m_owner, edge, ReBarIdentifierBase + edge, ReBarStyle);
    if (IsLocked())
        rebar->SetLocked(true);
    m_rebars[edge - 1] = rebar;
    // The rebars stand in the order top, left, right, bottom in the owner's
    // child list, so that top and bottom span between left and right.
    struct Anchor
    {
        int32_t edge;
        bool after;
    };
    static const Anchor anchors[4][3] = {
        { { 2, true }, { 3, false }, { 4, false } },  // left
        { { 1, false }, { 3, false }, { 4, false } }, // top
        { { 1, true }, { 2, true }, { 4, false } },   // right
        { { 3, true }, { 2, true }, { 1, true } },    // bottom
    };
    // The first anchor whose rebar exists decides the place, and the others are not looked at. A
    // new left rebar goes directly behind the top one if there is one, otherwise in front of the
    // right one, otherwise in front of the bottom one.
    for (int32_t i = 0; i < 3; ++i) {
        const Anchor& anchor = anchors[edge - 1][i];
        ReBar* other = m_rebars[anchor.edge - 1];
        if (!other)
            continue;
        // MoveChild counts the index without the rebar itself.
        int32_t at = m_owner->FindChild(other);
        // If the new rebar is child 0 and the other is child 3, the other counts as 2 once the new
        // one is left out. Placing behind it then gives index 3, placing in front gives 2.
        if (m_owner->FindChild(rebar) < at)
            --at;
        m_owner->MoveChild(rebar, anchor.after ? at + 1 : at);
        return rebar;
    }
    // No other rebar: behind the leading information bars and menus.
    int32_t at = 0;
    for (int32_t i = 0; i < m_owner->ChildCount(); ++i) {
        Window* child = m_owner->Child(i);
        // Skipping the rebar itself keeps the count in the terms MoveChild uses. With a menu and
        // an information bar leading the list, the result is 2.
        if (child == rebar)
            continue;
        if (!child ||
            (child->Kind() != WindowKindInformationBar && child->Kind() != WindowKindMenu))
            break;
        ++at;
    }
    m_owner->MoveChild(rebar, at);
    return rebar;
}

ReBar* DockingSite::DockBar(int32_t edge, Window* bar, int32_t id)
{
    if (edge < 1 || edge > 4 || !bar || !m_owner)
        return nullptr;
    // Rebars are created when an edge first receives a bar and are kept afterwards, even when
    // their last band has gone.
    ReBar* rebar = m_rebars[edge - 1] ? m_rebars[edge - 1] : MakeReBar(edge);
    // The bar is taken down before it changes parent and brought up only after its band exists, so
    // it does not appear in a half-finished place.
    TakeDown(bar);
    bar->SetParentWindow(rebar, false, true);
    bar->SetSizer(new StdSize(0), false, false);
    rebar->AddBand(bar, id, nullptr, -1);
    BringUp(bar);
    rebar->Show(SW_SHOW);
    return rebar;
}

FloatingBar* DockingSite::FloatBar(const RECT& rect, Window* bar, int32_t id)
{
    if (!bar || !m_owner)
        return nullptr;
    POINT corner = { rect.left, rect.top };
    FloatingBar* floating = nullptr;
    for (int32_t i = 0; i < m_floating.Count(); ++i) {
        FloatingBar* candidate = m_floating.At(i);
        // A floating bar whose last bar has left stays in the array and is reused here, so the
        // array grows only when every existing one is occupied.
        if (candidate && candidate->GetBarCount() == 0) {
            floating = candidate;
            floating->MoveTo(corner);
            break;
        }
    }
    if (!floating) {
        floating = new FloatingBar(m_owner, corner, FloatingBarNumber);
        if (IsLocked())
            floating->SetLocked(true);
        // A new floating bar is also tied to the owner's frame and entered in the array, where
        // FindFloatingBar and SetLocked look for it.
        floating->FollowFrame(m_owner);
        m_floating.InsertAt(floating, -1);
    }
    if (floating->GetBarCount() == 0) {
        VokText caption = bar->GetText();
        floating->SetText(caption.CStr());
    }
    // Shown without activation, so that the window being worked in keeps the focus.
    floating->Show(SW_SHOWNOACTIVATE);
    TakeDown(bar);
    bar->SetParentWindow(floating, false, true);
    bar->SetSizer(new StdSize(0), false, false);
    floating->AddBar(bar, id);
    BringUp(bar);
    return floating;
}

// ---- finding and recording ------------------------------------------------------------

int32_t DockingSite::FindEdge(int32_t id) const
{
    // Asks the rebars themselves and not the layout, so the answer holds even when the recorded
    // edge is out of date or no layout is bound. A result of 0 means not docked; the bar may be
    // floating, hidden or unknown.
    for (int32_t edge = 1; edge <= 4; ++edge)
        if (m_rebars[edge - 1] && m_rebars[edge - 1]->FindBand(id) >= 0)
            return edge;
    return 0;
}

int32_t DockingSite::FindFloatingBar(int32_t id) const
{
    for (int32_t i = 0; i < m_floating.Count(); ++i) {
        FloatingBar* floating = GetFloatingBar(i);
        if (floating && floating->FindBar(id) >= 0)
            return i;
    }
    return -1;
}

int32_t DockingSite::RecordDocked(DockingPos* position)
{
    if (!position)
        return 0;
    int32_t edge = FindEdge(position->id);
    if (!edge)
        return 0;
    position->edge = edge;
    position->bandIndex = m_rebars[edge - 1]->FindBand(position->id);
    position->visible = 1;
    return edge;
}

int32_t DockingSite::RecordFloating(DockingPos* position)
{
    if (!position)
        return -1;
    int32_t index = FindFloatingBar(position->id);
    if (index < 0)
        return index;
    // The band index is left alone, since it has no meaning while the edge is 0.
    position->edge = 0;
    position->rect = GetFloatingBar(index)->GetScreenRect();
    position->visible = 1;
    return index;
}

void DockingSite::HideFloatingBars()
{
    for (int32_t i = 0; i < m_floating.Count(); ++i) {
        // The visible flags of the positions do not change, so ShowFloatingBars can bring the same
        // windows back. Empty floating bars are passed over in both methods and do not show up as
        // bare frames.
        FloatingBar* floating = GetFloatingBar(i);
        if (floating && floating->GetBarCount() > 0)
            floating->Show(SW_HIDE);
    }
}

void DockingSite::ShowFloatingBars()
{
    for (int32_t i = 0; i < m_floating.Count(); ++i) {
        FloatingBar* floating = GetFloatingBar(i);
        if (floating && floating->GetBarCount() > 0)
            floating->Show(SW_SHOWNOACTIVATE);
    }
}

int32_t DockingSite::RemoveBar(int32_t id)
{
    int32_t edge = FindEdge(id);
    if (edge)
        return m_rebars[edge - 1]->RemoveBand(id) ? 1 : 0;
    int32_t floating = FindFloatingBar(id);
    if (floating >= 0)
        return GetFloatingBar(floating)->RemoveBar(id) ? 1 : 0;
    return 0;
}

Window* DockingSite::TakeOut(int32_t id, bool endDrag, POINT screenPoint)
{
    int32_t edge = FindEdge(id);
    if (edge) {
        ReBar* rebar = m_rebars[edge - 1];
        // The window has to be fetched before the band is removed, as it is looked up through that
        // band. The caller must give the returned bar a new place.
        Window* bar = rebar->GetBandWindow(rebar->FindBand(id));
        rebar->RemoveBand(id);
        // Ends the drag in the window the bar is leaving, so that DragTo can start a new one in
        // the window that receives it.
        if (endDrag)
            rebar->EndBandDrag(rebar->ScreenToClient(screenPoint));
        return bar;
    }
    int32_t index = FindFloatingBar(id);
    if (index < 0)
        return nullptr;
    FloatingBar* floating = GetFloatingBar(index);
    Window* bar = floating->GetBarWindow(floating->FindBar(id));
    floating->RemoveBar(id);
    if (endDrag)
        floating->EndMove();
    return bar;
}

// ---- dragging and moving --------------------------------------------------------------

int32_t DockingSite::DragTo(int32_t id, POINT p)
{
    if (IsLocked() || !m_owner)
        return 0;
    int32_t sourceEdge = FindEdge(id);
    int32_t sourceFloating = sourceEdge ? -1 : FindFloatingBar(id);
    if (!sourceEdge && sourceFloating < 0)
        return 0;
    ReBar* source = sourceEdge ? m_rebars[sourceEdge - 1] : nullptr;

    // Holding Shift skips both searches for a target, so the bar is not docked wherever the
    // pointer is.
    bool shift = IsKeyDown(VK_SHIFT);
    int32_t target = 0;
    if (!shift) {
        for (int32_t edge = 1; edge <= 4 && !target; ++edge) {
            ReBar* rebar = m_rebars[edge - 1];
            // First choice is a shown rebar under the pointer. The source is left out, because
            // movement inside it is not a change of place.
            if (rebar && rebar != source && rebar->IsShown() &&
                Contains(rebar->GetClientArea(), rebar->ScreenToClient(p)))
                target = edge;
        }
    }
    POINT P = m_owner->ScreenToClient(p);
    RECT A = m_owner->GetClientArea();
    // The margin is given in dialog units, so its size in pixels follows the dialog font.
    DlgSize z = DlgSize(12, 12).ToPixels();
    if (!target && !shift) {
        RECT zones[4] = { A, A, A, A };
        zones[0].right = A.left + z.x;
        zones[1].bottom = A.top + z.y;
        zones[2].left = A.right - z.x;
        zones[3].top = A.bottom - z.y;
        // Second choice is a strip along each side of the owner's client area, which also reaches
        // edges that have no rebar yet. Strips overlap in the corners, where the lower edge number
        // wins: left before top, and either before right or bottom.
        for (int32_t edge = 1; edge <= 4 && !target; ++edge)
            if (Contains(zones[edge - 1], P))
                target = edge;
    }
    if (!target) {
        // A bar that is already floating and has no target needs no new host, so nothing changes.
        if (!source)
            return 0;
        RECT outer = { A.left - z.x, A.top - z.y, A.right + z.x, A.bottom + z.y };
        if (Contains(outer, P)) {
            int32_t thickness[4] = { 0, 0, 0, 0 };
            for (int32_t edge = 1; edge <= 4; ++edge) {
                ReBar* rebar = m_rebars[edge - 1];
                if (rebar && rebar->IsShown())
                    thickness[edge - 1] = rebar->GetThickness();
            }
            // A docked bar is released only past a margin. With a top rebar 30 pixels thick, a
            // margin of 20 and a client area starting at 0, the pointer must go below y = 50 or
            // above y = -20. At y = 45 the bar stays docked, which prevents flicker between the
            // two states.
            RECT inner = { A.left + thickness[0] + z.x, A.top + thickness[1] + z.y,
                           A.right - thickness[2] - z.x, A.bottom - thickness[3] - z.y };
            if (!Contains(inner, P))
                return 0;
        }
    }
    // The strip test does not leave out the source, so the target can be the rebar the bar is
    // already in.
    if (target && source && source == m_rebars[target - 1])
        return 0;

    DockingPos* position = m_layout ? m_layout->PositionOf(id) : nullptr;
    // Saves the floating rectangle before the bar is taken out, so that its size is known when it
    // is undocked again.
    if (position && position->edge == 0 && sourceFloating >= 0)
        RecordFloating(position);

    Window* bar = TakeOut(id, true, p);
    if (!bar)
        return 0;
    if (target) {
        ReBar* rebar = DockBar(target, bar, id);
        if (position)
            position->edge = target;
        // The drag goes on in the new rebar without the button being released. The band index is
        // not updated here; CaptureLayout or HideBars records it later.
        if (rebar)
            rebar->BeginBandDrag(id);
        return 1;
    }
    RECT corner = { p.x, p.y, p.x, p.y };
    FloatingBar* floating = FloatBar(corner, bar, id);
    if (!floating)
        return 1;
    if (position) {
        SIZE size;
        if (!position->HasEmptyRect()) {
            size.cx = position->rect.right - position->rect.left;
            size.cy = position->rect.bottom - position->rect.top;
        } else {
            // With no remembered size, room for the frame is added to the bar's default size. For
            // 200 by 26, with a frame of 4 and a caption of 23, this gives 210 by 55.
            size = bar->DefaultSpacing(0);
            size.cx += 2 * GetSystemMetrics(SM_CXFRAME) + 2;
            size.cy += GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + 2;
        }
        floating->SetSize(size);
        position->edge = 0;
    }
    // Starts the move only after the size is set, with the pointer converted to the coordinates of
    // the new window.
    floating->BeginMove(floating->ScreenToClient(p));
    return 1;
}

int32_t DockingSite::MoveToEdge(int32_t id, int32_t edge)
{
    // The bar must currently be docked or floating; a hidden one is refused, as is a move to the
    // edge it already has.
    int32_t sourceEdge = FindEdge(id);
    if (!sourceEdge && FindFloatingBar(id) < 0)
        return 0;
    if (edge < 1 || edge > 4)
        return 0;
    if (sourceEdge == edge)
        return 0;
    DockingPos* position = m_layout ? m_layout->PositionOf(id) : nullptr;
    if (position && position->edge == 0)
        RecordFloating(position);
    // Only a placeholder: TakeOut reads the point just when it ends a drag, and none is running
    // here.
    POINT nowhere = { 0, 0 };
    Window* bar = TakeOut(id, false, nowhere);
    if (!bar)
        return 0;
    DockBar(edge, bar, id);
    if (position)
        position->edge = edge;
    return 1;
}
