/*
 * Lays out child windows by letting their sizers cut pieces from the parent sizer's free area.
 * LayoutChildren resets that area and calls Layout on the children in list order; Place computes a
 * child's rectangle and usually shrinks the free area for the siblings after it, so the order
 * decides the result. A child with a live window is then moved, and its size message carries the
 * layout further down, while a windowless one lays out its own children directly. Rectangles are
 * in client coordinates of the nearest live ancestor.
 */
#include "gui/window/StdSize.h"

#include <cmath>

#include "gui/window/Window.h"

namespace {

const RECT ZeroRect = { 0, 0, 0, 0 };

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The nearest ancestor with a live window: the frame of the owner's coordinates.
Window* LiveParentOf(const Window* window)
{
    Window* p = window->Parent();
    while (p && !p->Handle())
        p = p->Parent();
    return p;
}

} // namespace

// ---------------------------------------------------------------- StdSize

StdSize::StdSize(int32_t mode) : StdSize(mode, SizerKindStd)
{
}

StdSize::StdSize(int32_t mode, int32_t kind)
    : m_suspended(0), m_rect(ZeroRect), m_area(ZeroRect), m_free(ZeroRect),
      m_allotted(ZeroRect), m_owner(nullptr), m_collapsible(mode != 0 ? 1 : 0), m_kind(kind)
{
}

StdSize::~StdSize()
{
}

StdSize* StdSize::FromRect(const RECT& rect, int32_t mode)
{
    StdSize* sizer = new StdSize(mode);
    sizer->m_rect = rect;
    return sizer;
}

void StdSize::Place(StdSize*)
{
    // A plain sizer keeps its rectangle and takes nothing from the parent's free area; an empty
    // one gets the unset mark on all four edges.
    if (IsEmpty())
        m_rect.left = m_rect.top = m_rect.right = m_rect.bottom = SizerUnset;
}

void StdSize::Layout(StdSize* parent)
{
    // Recorded before Place, since a derived Place may shrink the parent's free area.
    if (parent)
        m_allotted = parent->m_free;
    Place(parent);
    LayoutChildren();
}

RECT StdSize::GetRect()
{
    return m_rect;
}

void StdSize::LayoutChildren()
{
    // While layout is suspended nothing is recorded; ResumeLayout can catch up later.
    if (!m_owner || m_suspended > 0)
        return;
    RECT area;
    RECT current = GetWindowRectInParent();
    // All-zero extents come from an owner without a window or one of zero size. Otherwise the real
    // window rectangle replaces the stored one, so a move made from outside is picked up.
    if (current.left != current.right || current.top != current.bottom) {
        m_rect = current;
        area = m_owner->GetLayoutArea();
    } else {
        // A windowless owner lays its children out inside its own rectangle.
        area = m_rect;
    }
    // Each pass starts with the whole area free. In a width of 400, a left bar of 100 followed by
    // a SizeWithParent child gives the latter 100 to 400.
    m_area = m_free = area;
    for (int32_t i = 0; i < m_owner->ChildCount(); ++i) {
        Window* child = m_owner->Child(i);
        if (child && child->GetSizer())
            child->GetSizer()->Layout(this);
    }
}

void StdSize::Relayout()
{
    if (!m_owner)
        return;
    m_area = m_free = m_owner->GetLayoutArea();
    bool moved = false;
    for (int32_t i = 0; i < m_owner->ChildCount(); ++i) {
        Window* child = m_owner->Child(i);
        StdSize* sizer = child ? child->GetSizer() : nullptr;
        if (!sizer)
            continue;
        RECT before = sizer->m_rect;
        sizer->Layout(this);
        // Comparing the rectangles before and after spares the owner a repaint when no child has
        // moved.
        if (!SameRect(before, sizer->m_rect))
            moved = true;
    }
    if (moved)
        m_owner->Invalidate(nullptr, true);
}

bool StdSize::SetCollapsible(bool collapsible)
{
    bool old = m_collapsible != 0;
    m_collapsible = collapsible ? 1 : 0;
    return old;
}

void StdSize::ResumeLayout(bool relayout)
{
    // Suspensions nest, so the layout runs once the count is back at zero. A surplus resume does
    // not push the count below zero.
    if (m_suspended > 0)
        --m_suspended;
    if (m_suspended == 0 && relayout)
        LayoutChildren();
}

void StdSize::GetPosSize(POINT& position, SIZE& size) const
{
    if (IsEmpty()) {
        // With this value CreateWindow chooses position and size of an overlapped window itself.
        position.x = position.y = CW_USEDEFAULT;
        size.cx = size.cy = CW_USEDEFAULT;
        return;
    }
    position.x = m_rect.left;
    position.y = m_rect.top;
    size.cx = m_rect.right - m_rect.left;
    size.cy = m_rect.bottom - m_rect.top;
}

RECT StdSize::GetWindowRectInParent() const
{
    if (!m_owner || !m_owner->Handle())
        return ZeroRect;
    RECT r = m_owner->GetScreenRect();
    Window* parent = LiveParentOf(m_owner);
    if (parent) {
        // Subtracting the parent's client origin turns screen into client coordinates: with the
        // origin at 200,150, a window at 210,170 is at 10,20. Without a live ancestor the result
        // stays in screen coordinates.
        POINT origin = parent->ClientToScreen(POINT{ 0, 0 });
        OffsetRect(&r, -origin.x, -origin.y);
    }
    return r;
}

// The result says whether there is a window to move, not whether the move succeeded. On false the
// callers lay out the children themselves, as no size message will come.
bool StdSize::MoveOwner(bool repaint)
{
    if (!m_owner || !m_owner->Handle())
        return false;
    MoveWindow(m_owner->Handle(), m_rect.left, m_rect.top, m_rect.right - m_rect.left,
               m_rect.bottom - m_rect.top, repaint ? TRUE : FALSE);
    return true;
}

bool StdSize::OwnerHidden() const
{
    // A sizer without an owner counts as hidden.
    return !m_owner || !m_owner->IsShown();
}

// --------------------------------------------------------- SizeWithParent

SizeWithParent::SizeWithParent(int32_t mode) : StdSize(mode, SizerKindSizeWithParent)
{
}

void SizeWithParent::Place(StdSize* parent)
{
    if (!parent)
        return;
    m_rect = parent->GetFreeArea();
    // Nothing is left for later siblings, so a child with this sizer belongs at the end of the
    // list.
    parent->SetFreeArea(ZeroRect);
}

void SizeWithParent::Layout(StdSize* parent)
{
    if (!parent) {
        LayoutChildren();
        return;
    }
    // A hidden collapsible child leaves the free area alone, so its room goes to the siblings
    // after it.
    if (m_collapsible && OwnerHidden()) {
        if (m_owner && m_owner->Handle())
            MoveWindow(m_owner->Handle(), 0, 0, 0, 0, FALSE);
        m_allotted = ZeroRect;
        return;
    }
    m_allotted = parent->GetFreeArea();
    Place(parent);
    // The window's own WM_SIZE lays out its children.
    if (!MoveOwner(true))
        LayoutChildren();
}

// -------------------------------------------------------------- GravSizer

GravSizer::GravSizer(int32_t side, int32_t thickness, int32_t mode)
    : StdSize(mode, SizerKindGrav), m_moving(0), m_side(side), m_thickness(thickness)
{
}

void GravSizer::Place(StdSize* parent)
{
    if (!parent)
        return;
    RECT f = parent->GetFreeArea();
    const int32_t t = m_thickness;
    switch (m_side) {
    case SizerSideLeft:
        // The slice spans the full free extent across its side. With 0,0,400,300 free, a top bar
        // of 24 gets 0,0,400,24 and leaves 0,24,400,300.
        m_rect = RECT{ f.left, f.top, f.left + t, f.bottom };
        f.left += t;
        break;
    case SizerSideTop:
        m_rect = RECT{ f.left, f.top, f.right, f.top + t };
        f.top += t;
        break;
    case SizerSideRight:
        m_rect = RECT{ f.right - t, f.top, f.right, f.bottom };
        f.right -= t;
        break;
    case SizerSideBottom:
        m_rect = RECT{ f.left, f.bottom - t, f.right, f.bottom };
        f.bottom -= t;
        break;
    default:
        return;
    }
    parent->SetFreeArea(f);
}

void GravSizer::Layout(StdSize* parent)
{
    // MoveWindow sends its size messages before it returns, and their handlers may come back here.
    // The flag stops that nested call from cutting a second slice off the parent.
    if (m_moving)
        return;
    if (!parent) {
        LayoutChildren();
        return;
    }
    if (m_collapsible && OwnerHidden()) {
        m_allotted = ZeroRect;
        return;
    }
    m_allotted = parent->GetFreeArea();
    Place(parent);
    if (m_owner && m_owner->Handle()) {
        m_moving = 1;
        MoveOwner(true);
        m_moving = 0;
    } else {
        LayoutChildren();
    }
}

void GravSizer::SetThickness(int32_t thickness)
{
    m_thickness = thickness;
    Window* parentWindow = m_owner ? m_owner->Parent() : nullptr;
    StdSize* parent = parentWindow ? parentWindow->GetSizer() : nullptr;
    // Outside a move the parent's Relayout places this sizer with the new thickness and shifts the
    // siblings to match.
    if (!m_moving) {
        if (parent)
            parent->Relayout();
        return;
    }
    // Called from inside our own move: set the edge and the parent's free area.
    RECT f = parent ? parent->GetFreeArea() : ZeroRect;
    switch (m_side) {
    case SizerSideLeft:
        // The free edge is set from the new rectangle, not moved by the thickness, because Place
        // has already taken the old slice. A left bar at 0 to 10 set to 30 ends at 30, where the
        // free area now starts.
        m_rect.right = m_rect.left + thickness;
        f.left = m_rect.right;
        break;
    case SizerSideTop:
        m_rect.bottom = m_rect.top + thickness;
        f.top = m_rect.bottom;
        break;
    case SizerSideRight:
        m_rect.left = m_rect.right - thickness;
        f.right = m_rect.left;
        break;
    case SizerSideBottom:
        m_rect.top = m_rect.bottom - thickness;
        f.bottom = m_rect.top;
        break;
    default:
        return;
    }
    if (parent)
        parent->SetFreeArea(f);
    MoveOwner(true);
}

void GravSizer::AnimateThickness(int32_t target, int32_t milliseconds)
{
    if (target == m_thickness)
        return;
    // Division drops the remainder and the final call makes it up: from 0 to 45 the step is 4,
    // nine steps reach 36, then 45 is set. The calling thread sleeps in between, 180 ms in all for
    // 200.
    const int32_t step = (target - m_thickness) / 10;
    for (int32_t i = 0; i < 9; ++i) {
        SetThickness(m_thickness + step);
        Sleep(milliseconds > 0 ? milliseconds / 10 : 0);
    }
    SetThickness(target);
}

// ----------------------------------------------------------- PercentSizer

PercentSizer::PercentSizer(int32_t side, double percentage, int32_t mode)
    : StdSize(mode, SizerKindPercent), m_side(side), m_percentage(percentage)
{
}

void PercentSizer::PlaceShare(StdSize* parent, const RECT& base)
{
    RECT f = parent->GetFreeArea();
    const bool across = m_side == SizerSideLeft || m_side == SizerSideRight;
    const double extent = across ? double(base.right - base.left) : double(base.bottom - base.top);
    // The base decides the size and the free area the position. At 25 percent of a base 400 wide,
    // e is 100: a left pane starting at 0 covers 0 to 101 while the free area starts at 100, so it
    // overlaps the next sibling by one pixel.
    const int32_t e = static_cast<int32_t>(std::trunc(extent * m_percentage / 100.0));
    switch (m_side) {
    case SizerSideLeft:
        m_rect = RECT{ f.left, f.top, f.left + e + 1, f.bottom };
        f.left += e;
        break;
    case SizerSideTop:
        m_rect = RECT{ f.left, f.top, f.right, f.top + e + 1 };
        f.top += e;
        break;
    case SizerSideRight:
        m_rect = RECT{ f.right - e - 1, f.top, f.right, f.bottom };
        f.right -= e;
        break;
    case SizerSideBottom:
        m_rect = RECT{ f.left, f.bottom - e - 1, f.right, f.bottom };
        f.bottom -= e;
        break;
    default:
        return;
    }
    parent->SetFreeArea(f);
}

void PercentSizer::Place(StdSize* parent)
{
    // The share is of what earlier siblings left: two left panes of 50 percent in 400 take 200 and
    // then 100.
    if (parent)
        PlaceShare(parent, parent->GetFreeArea());
}

void PercentSizer::Layout(StdSize* parent)
{
    if (!parent) {
        LayoutChildren();
        return;
    }
    if (m_collapsible && OwnerHidden()) {
        m_allotted = ZeroRect;
        return;
    }
    m_allotted = parent->GetFreeArea();
    Place(parent);
    if (!MoveOwner(true))
        LayoutChildren();
}

FixedPercentSizer::FixedPercentSizer(int32_t side, double percentage, int32_t mode)
    : PercentSizer(side, percentage, mode)
{
}

void FixedPercentSizer::Place(StdSize* parent)
{
    // The share is of the parent's whole area, so two left panes of 50 percent in 400 take 200
    // each, whatever was cut off before.
    if (parent)
        PlaceShare(parent, parent->GetArea());
}

// ------------------------------------------------------------ LayoutSizer

namespace {

// Rule values below this that are not rule numbers cannot be addresses of a
// percentage; they keep the edge instead of being read.
const intptr_t LowestRuleAddress = 0x10000;

// Tells how the base for moving the edges was taken; zero means there is none yet.
enum { CapturedFromWindow = 1, CapturedWithoutWindow = 2 };

// New coordinate of an edge; near/far are the area's bounds on its axis.
LONG MoveEdge(intptr_t rule, LONG c, LONG areaNear, LONG areaFar, LONG lastNear, LONG lastFar)
{
    double x;
    switch (rule) {
    case EdgeKeep:
        return c;
    case EdgeNear:
        return areaNear + c - lastNear;
    case EdgeFar:
        // Keeps the distance to the far bound: when the area grows from 400 to 500, an edge at 390
        // goes to 490.
        return areaFar + c - lastFar;
    case Edge25: x = 25.0; break;
    case Edge50: x = 50.0; break;
    case Edge75: x = 75.0; break;
    case Edge33: x = 33.3; break;
    case Edge66: x = 66.6; break;
    default:
        if (rule < LowestRuleAddress)
            return c;
        // The rule is the address of a double that must stay valid as long as the sizer uses it.
        // It is read at every placement, so a changed value counts from the next layout.
        x = *reinterpret_cast<const double*>(rule);
        break;
    }
    // The edge keeps its pixel distance to the point at x percent. For 50 percent and an area
    // growing from 400 to 600, an edge at 210 goes to 300 + 210 - 200 = 310. Both points are
    // truncated alike, so an unchanged area returns the edge unchanged.
    double now = std::trunc(double(areaFar - areaNear) * x / 100.0 + areaNear);
    double then = std::trunc(double(lastFar - lastNear) * x / 100.0 + lastNear);
    return static_cast<LONG>(now) + c - static_cast<LONG>(then);
}

} // namespace

LayoutSizer::LayoutSizer() : LayoutSizer(EdgeNear, EdgeNear, EdgeNear, EdgeNear)
{
}

LayoutSizer::LayoutSizer(intptr_t left, intptr_t top, intptr_t right, intptr_t bottom)
    : StdSize(0, SizerKindLayout), m_moving(0), m_captured(0), m_lastArea(ZeroRect),
      m_lastRect(ZeroRect), m_rules{ left, top, right, bottom }
{
}

void LayoutSizer::Place(StdSize* parent)
{
    if (!parent)
        return;
    // Edges follow the parent's whole area and the free area is not reduced, so siblings are
    // placed as if this child took no room.
    const RECT a = parent->GetArea();
    // A base taken before the live window existed is taken again from the
    // window once it has one.
    const bool live = m_owner && m_owner->Handle();
    if (!m_captured || (m_captured == CapturedWithoutWindow && live)) {
        m_lastArea = a;
        m_lastRect = live ? GetWindowRectInParent() : m_rect;
        m_captured = live ? CapturedFromWindow : CapturedWithoutWindow;
    }
    const RECT& l = m_lastArea;
    const RECT& c = m_lastRect;
    RECT r;
    r.left = MoveEdge(m_rules[0], c.left, a.left, a.right, l.left, l.right);
    r.top = MoveEdge(m_rules[1], c.top, a.top, a.bottom, l.top, l.bottom);
    r.right = MoveEdge(m_rules[2], c.right, a.left, a.right, l.left, l.right);
    r.bottom = MoveEdge(m_rules[3], c.bottom, a.top, a.bottom, l.top, l.bottom);
    // The result becomes the base of the next placement. It is stored after all four edges are
    // computed, because l and c refer to the members overwritten here.
    m_rect = m_lastRect = r;
    m_lastArea = a;
}

void LayoutSizer::Layout(StdSize* parent)
{
    // Stops the size messages of our own move from starting another placement.
    if (m_moving)
        return;
    if (!parent) {
        LayoutChildren();
        return;
    }
    m_allotted = parent->GetFreeArea();
    Place(parent);
    if (m_owner && m_owner->Handle()) {
        m_moving = 1;
        MoveOwner(true);
        m_moving = 0;
        m_owner->Invalidate(nullptr, true);
    } else {
        LayoutChildren();
    }
}

RECT LayoutSizer::GetRect()
{
    // More than a getter: it drops the base, so the next Place starts from the rectangle and area
    // found then.
    m_captured = 0;
    return m_rect;
}
