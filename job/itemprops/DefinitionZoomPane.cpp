/*
 * Runs a pane whose drawing can be zoomed and scrolled, with optional rulers and grid. contentBox
 * holds the extent of the drawing and viewBox the part asked for; Refit derives mapping from
 * viewBox and the current draw rectangle, also before the background is erased. Zooming replaces
 * viewBox and repaints the pane, whereas scrolling shifts viewBox by whole pixels and moves the
 * picture already on screen. The scroll bars follow from contentBox and the visible part, and
 * updatingBars stops their handlers from answering changes the pane itself makes.
 */
#include "job/itemprops/DefinitionZoomPane.h"

#include <cmath>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "gui/controls/ScrollBar.h"
#include "gui/draw/Display.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

namespace {

double ZoomTolerance()
{
    const VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

Box2D ZoomOrdered(const Box2D& box)
{
    Box2D b = box;
    if (b.Width() < 0) {
        const double x = b.MinX();
        b.MinX() = b.MaxX();
        b.MaxX() = x;
    }
    if (b.Height() < 0) {
        const double y = b.MinY();
        b.MinY() = b.MaxY();
        b.MaxY() = y;
    }
    return b;
}

Box2D ZoomMoved(const Box2D& box, double dx, double dy)
{
    return Box2D(box.MinX() + dx, box.MinY() + dy, box.MaxX() + dx, box.MaxY() + dy);
}

const int32_t kCommands[4] = {DefZoomPane::CmdZoomFit, DefZoomPane::CmdZoomIn,
                              DefZoomPane::CmdZoomOut, DefZoomPane::CmdCentre};

} // namespace

DefZoomPane::DefZoomPane(Window* parent, StdSize* sizer, uint32_t style, uint32_t extendedStyle)
    : Pane(parent, sizer, style | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN, extendedStyle)
{
    hScale.Clear();
    vScale.Clear();
    hScale.kind = RulerScale::KindCoordinates;
    vScale.kind = RulerScale::KindCoordinates;
    UpdateRulerScales();
    GetHorizontalScrollBar()->AddChangeHandler(Bind(this, &DefZoomPane::OnHScroll));
    GetVerticalScrollBar()->AddChangeHandler(Bind(this, &DefZoomPane::OnVScroll));
    BindCommands(this, true);
}

DefZoomPane::~DefZoomPane()
{
    if (ScrollBar* bar = PeekHorizontalScrollBar())
        bar->RemoveChangeHandler(Bind(this, &DefZoomPane::OnHScroll));
    if (ScrollBar* bar = PeekVerticalScrollBar())
        bar->RemoveChangeHandler(Bind(this, &DefZoomPane::OnVScroll));
    // The ruler windows are children and go with the pane.
    for (EdgeRuler*& ruler : rulers)
        ruler = nullptr;
    mapping.ClearLabels();
}

void DefZoomPane::BindCommands(Window* window, bool bind)
{
    for (int32_t id : kCommands) {
        if (bind)
            window->AddCommandHandler(Bind(this, &DefZoomPane::OnZoomCommand), id, 0);
        else
            window->RemoveCommandHandler(Bind(this, &DefZoomPane::OnZoomCommand), id, 0);
    }
}

void DefZoomPane::Refit()
{
    mapping.Fit(GetDisplay(), GetDrawRect(), viewBox);
}

void DefZoomPane::SetContent(const Box2D& content, bool keepView, int32_t mx, int32_t my)
{
    contentBox = content;
    if (!keepView)
        viewBox = content;
    UpdateRulerScales();
    marginX = mx;
    marginY = my;
    // UpdateScrollBars reads the visible part through mapping, so the mapping has to match the new
    // boxes first.
    Refit();
    UpdateScrollBars(true);
    // Bars that came or went changed the client area.
    Refit();
    Invalidate(nullptr, true);
}

// Client area less rulers and margins; ruler slots 0 to 3 are left, top, right and bottom. An
// empty client area comes back as it is, before anything is taken off.
IntRect DefZoomPane::GetDrawRect()
{
    const RECT c = GetClientArea();
    IntRect r(c.left, c.top, c.right, c.bottom);
    if (r.left == r.right || r.top == r.bottom)
        return r;
    if (rulers[0])
        r.left += rulers[0]->GetThickness();
    if (rulers[1])
        r.top += rulers[1]->GetThickness();
    if (rulers[2])
        r.right -= rulers[2]->GetThickness();
    if (rulers[3])
        r.bottom -= rulers[3]->GetThickness();
    r.left += marginX;
    r.right -= marginX;
    r.top += marginY;
    r.bottom -= marginY;
    // Rulers and margins can take more than there is: left 42 and right 40 both become 41, so the
    // width is 0 and not negative.
    if (r.right < r.left)
        r.left = r.right = (r.left + r.right) / 2;
    if (r.bottom < r.top)
        r.top = r.bottom = (r.top + r.bottom) / 2;
    return r;
}

// Margins stay in, unlike in GetDrawRect, so that whatever is drawn there moves along.
RECT DefZoomPane::ScrolledArea() const
{
    // The rulers keep their place: only what lies between them moves.
    RECT r = GetClientArea();
    if (rulers[0])
        r.left += rulers[0]->GetThickness();
    if (rulers[1])
        r.top += rulers[1]->GetThickness();
    if (rulers[2])
        r.right -= rulers[2]->GetThickness();
    if (rulers[3])
        r.bottom -= rulers[3]->GetThickness();
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

void DefZoomPane::ScrollPixels(int32_t dx, int32_t dy)
{
    if (!Handle())
        return;
    // Bits neither come from the rulers nor land on them; the strip left
    // uncovered is erased (which refits the mapping) and painted.
    const RECT area = ScrolledArea();
    ScrollWindowEx(Handle(), dx, dy, &area, &area, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

Box2D DefZoomPane::GetVisibleBox()
{
    return mapping.RectToWorld(GetDrawRect(), true);
}

// The corners may come in either order. False means the box misses the content; true does not mean
// the box was taken, as one that makes the content too small is dropped.
bool DefZoomPane::ZoomToBox(const Box2D& requested)
{
    Box2D box = ZoomOrdered(requested);
    if (!box.Overlaps(contentBox))
        return false;
    Display* display = GetDisplay();
    if (display)
        display->BeginPaint();
    const double d = std::sqrt(box.Width() * box.Width() + box.Height() * box.Height());
    const double t = ZoomTolerance();
    // Widens very small boxes: 0.0003 by 0.0004 with tolerance 0.001 has d 0.0005, grows by 0.0003
    // and 0.0004 on each side and ends with diagonal 0.0015. A single point has d 0 and must skip
    // the division.
    if (d != 0 && d < t) {
        const double wx = box.Width() * (t / d) / 2, wy = box.Height() * (t / d) / 2;
        box = Box2D(box.MinX() - wx, box.MinY() - wy, box.MaxX() + wx, box.MaxY() + wy);
    }
    // A trial fit: the box becomes viewBox only if the whole content would still be more than 2
    // pixels wide and high, which limits zooming out. Otherwise the Refit below returns to the old
    // view.
    mapping.Fit(display, GetDrawRect(), box);
    const IntRect content = mapping.BoxToDevice(contentBox, true);
    if (content.Width() > 2 && content.Height() > 2)
        viewBox = box;
    UpdateScrollBars(true);
    // Bars that came or went changed the client area.
    Refit();
    if (display)
        display->EndPaint();
    Invalidate(nullptr, true);
    return true;
}

void DefZoomPane::ZoomToFit()
{
    ZoomToBox(contentBox);
}

// f is the share cut from each side: at 0.25 a width of 100 becomes 50. It must stay below 0.5,
// where nothing is left. A null centre keeps the present one.
void DefZoomPane::ZoomIn(const Point2D* centre, double f)
{
    Box2D b = viewBox;
    if (centre) {
        const Point2D c = b.Centre();
        b = ZoomMoved(b, centre->X() - c.X(), centre->Y() - c.Y());
    }
    const double w = b.Width(), h = b.Height();
    ZoomToBox(Box2D(b.MinX() + w * f, b.MinY() + h * f, b.MaxX() - w * f, b.MaxY() - h * f));
}

// f is the share added on each side, so it does not undo ZoomIn: at 0.25 a width of 50 becomes 75,
// not 100.
void DefZoomPane::ZoomOut(const Point2D* centre, double f)
{
    Box2D b = viewBox;
    if (centre) {
        const Point2D c = b.Centre();
        b = ZoomMoved(b, centre->X() - c.X(), centre->Y() - c.Y());
    }
    const double w = b.Width(), h = b.Height();
    ZoomToBox(Box2D(b.MinX() - w * f, b.MinY() - h * f, b.MaxX() + w * f, b.MaxY() + h * f));
}

// False when the point is already central or the moved view would miss the content. ScrollBy moves
// by whole pixels, so the centre can end a fraction of a pixel away.
bool DefZoomPane::CentreOn(const Point2D& point)
{
    const Point2D c = viewBox.Centre();
    const Point2D v(point.X() - c.X(), point.Y() - c.Y());
    if (v.X() == 0 && v.Y() == 0)
        return false;
    if (!ZoomMoved(viewBox, v.X(), v.Y()).Overlaps(contentBox))
        return false;
    ScrollBy(v);
    return true;
}

// Moves nothing itself; returns the distance that whole pixels can cover, in world units. At 4
// pixels per unit, 1.1 is 4.4 pixels, rounded to 4, and gives 1; 0.1 rounds to no pixels and gives
// 0. Moving viewBox by this amount keeps it in step with the shifted picture.
double DefZoomPane::ScrollAxis(double d, bool horizontal)
{
    const double f = horizontal ? mapping.resolutionX / (mapping.scale > 0 ? mapping.scale : 1)
                                : mapping.resolutionY / (mapping.scale > 0 ? mapping.scale : 1);
    const bool flipped = horizontal ? mapping.mirrorX != 0 : mapping.mirrorY != 0;
    const int32_t p = RoundHalfUpToDevice((flipped ? -d : d) * f);
    if (p == 0 || f == 0)
        return 0;
    const double r = flipped ? -(p / f) : p / f;
    return r;
}

double DefZoomPane::ScrollX(double dx)
{
    const double r = ScrollAxis(dx, true);
    if (r == 0)
        return 0;
    const int32_t p = RoundHalfUpToDevice(mapping.LengthToDeviceX(r));
    // viewBox moves first because the erase caused by ScrollPixels refits the mapping from it. The
    // picture shifts against the view, hence -p.
    viewBox = ZoomMoved(viewBox, r, 0);
    ScrollPixels(-p, 0);
    Update();
    InvalidateRulers(1);
    return r;
}

double DefZoomPane::ScrollY(double dy)
{
    const double r = ScrollAxis(dy, false);
    if (r == 0)
        return 0;
    const int32_t p = RoundHalfUpToDevice(mapping.LengthToDeviceY(r));
    viewBox = ZoomMoved(viewBox, 0, r);
    ScrollPixels(0, -p);
    Update();
    InvalidateRulers(2);
    return r;
}

// Moves both axes in one window scroll and returns the distance covered. Unlike ScrollX and
// ScrollY, which serve the bar handlers, it also sets the bars.
Point2D DefZoomPane::ScrollBy(const Point2D& v)
{
    const double rx = ScrollAxis(v.X(), true), ry = ScrollAxis(v.Y(), false);
    if (rx == 0 && ry == 0)
        return Point2D(0, 0);
    const int32_t px = RoundHalfUpToDevice(mapping.LengthToDeviceX(rx));
    const int32_t py = RoundHalfUpToDevice(mapping.LengthToDeviceY(ry));
    viewBox = ZoomMoved(viewBox, rx, ry);
    ScrollPixels(-px, -py);
    Update();
    InvalidateRulers((rx != 0 ? 1 : 0) | (ry != 0 ? 2 : 0));
    UpdateScrollBars(false);
    return Point2D(rx, ry);
}

void DefZoomPane::UpdateScrollBars(bool repaintRulers)
{
    if (updatingBars)
        return;
    // While this is set, the bar handlers and a nested call return at once, so the changes below
    // cannot scroll the pane.
    updatingBars = 1;
    const Box2D v = mapping.RectToWorld(GetDrawRect(), true);
    // The content spans 64000 bar units whatever its size: a width of 200 gives factor 320, and a
    // visible 50 counts 16000. Content without extent keeps factor 1, since the handlers divide by
    // it.
    hFactor = 1;
    vFactor = 1;
    if (contentBox.Width() != 0)
        hFactor = 64000 / contentBox.Width();
    if (contentBox.Height() != 0)
        vFactor = 64000 / contentBox.Height();
    // The part of the content now visible; a bar is set only on an axis where this falls short of
    // the content.
    const Box2D k(std::fmax(contentBox.MinX(), v.MinX()), std::fmax(contentBox.MinY(), v.MinY()),
                  std::fmin(contentBox.MaxX(), v.MaxX()), std::fmin(contentBox.MaxY(), v.MaxY()));
    if (ScrollBar* bar = GetVerticalScrollBar()) {
        if (k.MinY() != contentBox.MinY() || k.MaxY() != contentBox.MaxY()) {
            // fmax keeps this value at 1 or more: content 128000 high has factor 0.5, which would
            // truncate to 0.
            bar->SetRange({0, TruncInt32(contentBox.Height() * vFactor)},
                          TruncInt32(k.Height() * vFactor), TruncInt32(std::fmax(vFactor, 1)),
                          true);
            bar->SetPos(TruncInt32((contentBox.MaxY() - k.MaxY()) * vFactor), true, false);
        } else {
            bar->Reset();
        }
    }
    if (ScrollBar* bar = GetHorizontalScrollBar()) {
        if (k.MinX() != contentBox.MinX() || k.MaxX() != contentBox.MaxX()) {
            bar->SetRange({0, TruncInt32(contentBox.Width() * hFactor)},
                          TruncInt32(k.Width() * hFactor), TruncInt32(std::fmax(hFactor, 1)),
                          true);
            bar->SetPos(TruncInt32((k.MinX() - contentBox.MinX()) * hFactor), true, false);
        } else {
            bar->Reset();
        }
    }
    if (repaintRulers)
        InvalidateRulers(3);
    updatingBars = 0;
}

LRESULT DefZoomPane::OnHScroll(const WinMessage&)
{
    ScrollBar* bar = PeekHorizontalScrollBar();
    if (updatingBars || !bar)
        return 0;
    const int32_t a = bar->LastPos(), b = bar->GetPos();
    // hRest carries what rounding to pixels left over. With factor 320 and 4 pixels per unit, a
    // move of 32 is 0.1, too little for a pixel, so r is 0 and hRest -0.1; the next 32 asks for
    // 0.2, moves one pixel or 0.25, and leaves 0.05 to take off the move after.
    const double c = (b - a) / hFactor - hRest;
    const double r = ScrollX(c);
    hRest = r - c;
    bar->SetPos(b, true, false);
    return 1;
}

LRESULT DefZoomPane::OnVScroll(const WinMessage&)
{
    ScrollBar* bar = PeekVerticalScrollBar();
    if (updatingBars || !bar)
        return 0;
    const int32_t a = bar->LastPos(), b = bar->GetPos();
    // Bar positions count from the content's MaxY towards MinY, so the distance is negated: 64 at
    // factor 320 asks for -0.2.
    const double c = -vRest - (b - a) / vFactor;
    const double r = ScrollY(c);
    vRest = r - c;
    bar->SetPos(b, true, false);
    return 1;
}

LRESULT DefZoomPane::OnZoomCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const bool hotKey = HIWORD(message.wParam) == 1;
    const POINT client = ScreenToClient(GetCursorPosition());
    const Point2D p = mapping.ToWorld(IntPoint(client.x, client.y));
    const RECT area = GetClientArea();
    const bool inside = client.x >= area.left && client.x < area.right && client.y >= area.top &&
                        client.y < area.bottom;
    // A hot key zooms about the cursor if that is over the pane; otherwise the view keeps its
    // centre.
    const Point2D centre = hotKey && inside ? p : viewBox.Centre();
    switch (id) {
    case CmdZoomIn:
        ZoomIn(hotKey ? &centre : nullptr, ClickZoom);
        return 1;
    case CmdZoomOut:
        ZoomOut(hotKey ? &centre : nullptr, ClickZoom);
        return 1;
    case CmdZoomFit:
        ZoomToBox(contentBox);
        return 1;
    case CmdCentre:
        CentreOn(p);
        return 1;
    default:
        return 0;
    }
}

LRESULT DefZoomPane::Scroll(bool downward, int32_t)
{
    // Ctrl and the wheel: towards the user zooms in.
    if (downward)
        ZoomIn(nullptr, WheelZoom);
    else
        ZoomOut(nullptr, WheelZoom);
    return 1;
}

LRESULT DefZoomPane::OnSize(const WinMessage& message)
{
    Pane::OnSize(message);
    // Erasing refits the mapping to the new size, and Update makes that happen before the rulers
    // are redrawn.
    Invalidate(nullptr, true);
    Update();
    for (EdgeRuler* ruler : rulers)
        if (ruler) {
            ruler->Invalidate(nullptr, true);
            ruler->Update();
        }
    return 0;
}

LRESULT DefZoomPane::OnEraseBkgndDisplay(const WinMessage& message)
{
    if (Display* display = GetDisplay()) {
        display->BeginPaint();
        Refit();
        display->EndPaint();
    }
    return Pane::OnEraseBkgndDisplay(message);
}

void DefZoomPane::AttachCommands(Window* window)
{
    // Attaching the same window twice would bind the commands twice; a different window replaces
    // the earlier one.
    if (!window || window == commandWindow)
        return;
    if (commandWindow)
        DetachCommands();
    commandWindow = window;
    window->AddHotKey(CmdCentre, VK_F2, 0);
    window->AddHotKey(CmdZoomIn, VK_F3, 0);
    window->AddHotKey(CmdZoomOut, VK_F4, 0);
    window->AddHotKey(CmdZoomFit, VK_F5, 0);
    BindCommands(window, true);
}

// Calls into the attached window, which must therefore still exist; does nothing when none is
// attached.
void DefZoomPane::DetachCommands()
{
    if (!commandWindow)
        return;
    BindCommands(commandWindow, false);
    for (int32_t id : kCommands)
        commandWindow->RemoveHotKey(id);
    commandWindow = nullptr;
}

// Edges are 1 left, 2 top, 3 right and 4 bottom. A ruler already there is replaced, and a negative
// thickness means 32.
bool DefZoomPane::ShowRuler(int32_t edge, int32_t thickness)
{
    if (edge < 1 || edge > 4)
        return false;
    HideRuler(edge);
    EdgeRuler* ruler = new EdgeRuler(this, edge, thickness < 0 ? 32 : thickness);
    rulers[edge - 1] = ruler;
    ruler->Show(SW_SHOW);
    if (GetSizer())
        GetSizer()->LayoutChildren();
    Invalidate(nullptr, true);
    return true;
}

bool DefZoomPane::HideRuler(int32_t edge)
{
    if (edge < 1 || edge > 4 || !rulers[edge - 1])
        return false;
    EdgeRuler* ruler = rulers[edge - 1];
    // Cleared before hiding and deleting, so that code run by either finds no ruler in the slot.
    rulers[edge - 1] = nullptr;
    ruler->Show(SW_HIDE);
    delete ruler;
    return true;
}

int32_t DefZoomPane::HideAllRulers()
{
    int32_t n = 0;
    for (int32_t edge = 1; edge <= 4; ++edge)
        n += HideRuler(edge) ? 1 : 0;
    return n;
}

bool DefZoomPane::HasRuler(int32_t edge) const
{
    return edge >= 1 && edge <= 4 && rulers[edge - 1] != nullptr;
}

EdgeRuler* DefZoomPane::GetRuler(int32_t edge) const
{
    return HasRuler(edge) ? rulers[edge - 1] : nullptr;
}

// Bit 1 selects horizontal rulers and bit 2 vertical ones, so 3 repaints both kinds. Returns how
// many were repainted.
int32_t DefZoomPane::InvalidateRulers(int32_t which)
{
    int32_t n = 0;
    for (EdgeRuler* ruler : rulers) {
        if (!ruler)
            continue;
        const int32_t bit = ruler->IsHorizontal() ? 1 : 2;
        if (!(which & bit))
            continue;
        ruler->Invalidate(nullptr, true);
        ruler->Update();
        ++n;
    }
    return n;
}

void DefZoomPane::SetGrid(bool on)
{
    grid = on ? 1 : 0;
    UpdateRulerScales();
    Invalidate(nullptr, true);
}

void DefZoomPane::SetRulerKinds(int32_t kind)
{
    hScale.kind = kind;
    vScale.kind = kind;
    UpdateRulerScales();
    InvalidateRulers(3);
    if (grid)
        Invalidate(nullptr, true);
}

// Percent runs from 0 to 100 and coordinates over contentBox, so this must follow a change of
// contentBox or of a kind. Other kinds get 0 to 0, which DrawGrid skips.
void DefZoomPane::UpdateRulerScales()
{
    for (int32_t k = 0; k < 2; ++k) {
        RulerScale& s = k == 0 ? hScale : vScale;
        double a = 0, b = 0;
        if (s.kind == RulerScale::KindPercent) {
            b = 100;
        } else if (s.kind == RulerScale::KindCoordinates) {
            a = k == 0 ? contentBox.MinX() : contentBox.MinY();
            b = k == 0 ? contentBox.MaxX() : contentBox.MaxY();
        }
        s.Set(a, b, s.kind);
    }
}

int32_t DefZoomPane::DrawGrid()
{
    Display* display = GetDisplay();
    if (!grid || !display)
        return 0;
    int32_t lines = 0;
    display->BeginPaint();
    const RECT area = GetClientArea();
    if (hScale.kind != RulerScale::KindNone && hScale.start != hScale.end) {
        hScale.ComputeTicks(*this, 2);
        const double step = std::fabs(hScale.step);
        // A step of 0 draws nothing, and the line count ends a loop whose step is too small. The
        // 20000 below counts both directions, so the horizontal lines have at least 10000 left.
        for (double v = hScale.firstTick; step != 0 && v < hScale.lastTick && lines < 10000;
             v += step) {
            const int32_t x = hScale.ValueToPixel(v, *this, 2);
            IntPoint a(x, area.top), b(x, area.bottom);
            display->MoveTo(a);
            display->LineTo(b);
            ++lines;
        }
    }
    if (vScale.kind != RulerScale::KindNone && vScale.start != vScale.end) {
        vScale.ComputeTicks(*this, 1);
        const double step = std::fabs(vScale.step);
        for (double v = vScale.firstTick; step != 0 && v < vScale.lastTick && lines < 20000;
             v += step) {
            const int32_t y = vScale.ValueToPixel(v, *this, 1);
            IntPoint a(area.left, y), b(area.right, y);
            display->MoveTo(a);
            display->LineTo(b);
            ++lines;
        }
    }
    display->EndPaint();
    return lines;
}
