/*
 * Displays a developed part and lets the mouse zoom into it. SetPart is the hub: it takes or
 * borrows the part, derives a processed clone and an insulation clone, measures them together and
 * builds the labels; SetStoredPart and ShowPart both end there. Painting turns the damaged area
 * into world units and hands it to DrawContent, which draws what SetPart left behind. A button
 * press, moves and the release share the band state, and the release turns it into a zoom. The
 * second class feeds SetPart with clones from a list that belongs to the caller.
 */
#include "job/itemprops/PartViewer.h"

#include <windowsx.h>

#include <cmath>

#include "core/VokMath.h"
#include "database/ColourInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "gui/draw/Display.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wCursor.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wPen.h"

namespace {

// The database's colour table, else the default one: without any table
// every key would be black and the part black on black.
const ColourInfo& ViewerColours()
{
    const VokDatabase* db = VokDatabase::Get();
    if (db && db->colours)
        return *db->colours;
    static ColourInfo defaults;
    if (defaults.Count() == 0)
        defaults.EnsureDefaults();
    return defaults;
}

RGBColour ViewerColour(const char16_t* key)
{
    return ViewerColours().GetColour(key);
}

double ViewerTolerance()
{
    const VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

// The caller owns the cursor. When the resource yields no handle the system cross takes its place,
// so there is still something to show.
wCursor* LoadZoomCursor(int32_t number)
{
    wCursor* cursor = new wCursor(ResourceRef(number));
    if (cursor->Handle())
        return cursor;
    delete cursor;
    return new wCursor(IDC_CROSS);
}

// Bounds as the viewer shows a part: with its copies, without dimensions.
const int32_t kViewBounds = 2220;

} // namespace

// During construction the virtual SetPart runs as this class's own version. No item is passed, so
// no insulation is developed.
PartViewer::PartViewer(Window* parent, StdSize* sizer, uint32_t style, uint32_t extendedStyle,
                       bool makeCopyIn, Part* partIn, bool owns, bool prepare)
    : DefZoomPane(parent, sizer, style, extendedStyle)
{
    InitDefaults();
    makeCopy = makeCopyIn ? 1 : 0;
    SetPart(partIn, owns, nullptr, false, prepare);
}

PartViewer::PartViewer(Window* parent, StdSize* sizer, uint32_t style, uint32_t extendedStyle,
                       StoredPart* stored, bool prepare)
    : DefZoomPane(parent, sizer, style, extendedStyle)
{
    InitDefaults();
    makeCopy = 1;
    SetStoredPart(stored, false, prepare);
}

void PartViewer::InitDefaults()
{
    zoomInCursor = LoadZoomCursor(1005);
    zoomOutCursor = LoadZoomCursor(1006);
    options.seamNumbers = 1;
    options.seamNames = 0;
    options.connectorNumbers = 1;
    options.connectorNames = 0;
    options.connectorValues = 1;
    options.bendingCaption = 1;
    options.sectionLengths = 0;
    // A COLORREF holds its colour in the low 24 bits with a zero top byte, hence the mask.
    SetBackgroundColour(COLORREF(ViewerColour(u"NC_SH").Word() & 0xFFFFFF), false);
}

PartViewer::~PartViewer()
{
    // Takes the font off the display before an owned one is deleted. Below, the part is freed only
    // if owned, while the copy and the insulation belong to the viewer in every case.
    SetLabelFont(nullptr, false);
    if (ownsPart)
        delete part;
    part = nullptr;
    delete copy;
    copy = nullptr;
    delete insulation;
    insulation = nullptr;
    if (ownsBitmap)
        delete bitmap;
    bitmap = nullptr;
    delete zoomInCursor;
    delete zoomOutCursor;
}

// Replaces the part and rebuilds all that derives from it. An owned old part is deleted at once,
// so partIn must not be that same part; a borrowed one is returned. Label options, annotation and
// default margins changed since the last call take effect here.
Part* PartViewer::SetPart(Part* partIn, bool owns, ItemStruct* item, bool keepView, bool prepare)
{
    Part* previous = nullptr;
    if (ownsPart)
        delete part;
    else
        previous = part;
    delete copy;
    copy = nullptr;
    delete insulation;
    insulation = nullptr;
    hasInsulation = 0;
    part = partIn;
    ownsPart = partIn && owns ? 1 : 0;
    if (makeCopy && part) {
        copy = part->Clone(0);
        if (copy && prepare)
            copy->PrepareForCutting(true, true, nullptr, 1, false, 0, 0, nullptr, true, false,
                                    false);
        // Leads are reset only on a part the viewer owns; a borrowed one stays as the caller made
        // it. The copy follows the same test, after its preparation.
        if (ownsPart) {
            part->ResetLeads();
            if (copy)
                copy->ResetLeads();
        }
    }
    // Works on a further clone, so a failed attempt leaves the part and the copy as they are.
    // Without copies there is no insulation either.
    if (item && part && makeCopy && !part->IsInsulationPart() && item->insulation.IsSet()) {
        // The insulation routine itself decides whether the part is of the
        // insulated skin.
        insulation = part->Clone(0);
        if (insulation && item->insulation.MakeInsulationPart(*item, *insulation, true)) {
            hasInsulation = 1;
        } else {
            delete insulation;
            insulation = nullptr;
        }
    }
    // The first box is taken as it is, so the default Box2D never enters the union and cannot
    // stretch the content.
    Box2D content;
    bool any = false;
    for (Part* p : {part, copy, insulation}) {
        if (!p)
            continue;
        Box2D b;
        p->GetBounds(b, kViewBounds);
        content = any ? content.Union(b) : b;
        any = true;
    }
    labelMarginX = defaultMarginX;
    labelMarginY = defaultMarginY;
    mapping.ClearLabels();
    if (annotate && part) {
        if (mapping.BuildSectionLabels(part, item, options, true) > 0) {
            // The margins grow to the size of a sample text chosen by the widest kind of label
            // switched on. A sample of 40 by 13 pixels raises default margins of 8 to 40 and 13.
            const char16_t* sample = options.seamNames || options.connectorNames ? u"XXXXXXXX"
                                     : options.connectorValues                    ? u"XXX.X"
                                                                                  : u"XX";
            if (Display* display = GetDisplay()) {
                display->BeginPaint();
                const SIZE s = display->GetTextExtent(sample);
                display->EndPaint();
                labelMarginX = std::max(labelMarginX, int32_t(s.cx));
                labelMarginY = std::max(labelMarginY, int32_t(s.cy));
            }
        }
        if (options.bendingCaption)
            mapping.BuildBendCaption(part);
    }
    // Comes after the margins are settled, so that GetDrawRect already answers with the new ones.
    SetContent(content, keepView);
    return previous;
}

// The angles first go back to values that draw no line, so a missing part leaves none behind from
// the one before. The makeCopy chosen here also holds for later SetPart calls.
bool PartViewer::SetStoredPart(StoredPart* stored, bool keepView, bool prepare)
{
    showAngleLines = 1;
    direction = 0;
    spread = 360;
    altAngle = 360;
    if (!stored || !stored->part) {
        Part* previous = SetPart(nullptr, false, nullptr, keepView, prepare);
        (void)previous;
        return false;
    }
    // Items of category bit 0 show their part without a processed copy.
    makeCopy = stored->item ? (stored->item->categoryFlags & 1) == 0 : 1;
    direction = stored->fixedAngle;
    spread = stored->angleFreedom;
    altAngle = stored->nestAngle;
    Part* made = stored->MakePart(256);
    SetPart(made, true, stored->item, keepView, prepare);
    return made != nullptr;
}

void PartViewer::SetAngles(double directionIn, double spreadIn, bool repaint)
{
    direction = directionIn;
    spread = spreadIn;
    if (repaint)
        Invalidate(nullptr, true);
}

// Shows only while spread is 360; otherwise DrawContent draws the direction lines instead.
void PartViewer::SetAltAngle(double angle, bool repaint)
{
    altAngle = angle;
    if (repaint)
        Invalidate(nullptr, true);
}

// The box is in world units, so the bitmap follows the zoom. Passing the present bitmap again does
// not delete it, but updates its box and ownership.
void PartViewer::SetBackgroundBitmap(const Box2D& box, wBitmap* b, bool owns)
{
    if (ownsBitmap && b != bitmap)
        delete bitmap;
    bitmap = b;
    ownsBitmap = b && owns ? 1 : 0;
    bitmapBox = box;
    Invalidate(nullptr, true);
}

// Stays on for the rest of the viewer's life, as nothing sets the flag back.
void PartViewer::SetMonochrome(RGBColour background, RGBColour pen)
{
    monochrome = 1;
    SetBackgroundColour(COLORREF(background.Word() & 0xFFFFFF), true);
    monochromePen = pen;
    Invalidate(nullptr, true);
}

// The old font is popped before the new one is pushed, which keeps the display's stack even, and
// before it is deleted, so the display does not hold a dead font.
void PartViewer::SetLabelFont(wFont* font, bool owns)
{
    Display* display = GetDisplay();
    if (labelFont) {
        if (display)
            display->PopFont();
        if (ownsLabelFont)
            delete labelFont;
    }
    labelFont = font;
    ownsLabelFont = font && owns ? 1 : 0;
    if (font && display)
        display->PushFont(font);
}

void PartViewer::SetLabelMargins(int32_t x, int32_t y)
{
    defaultMarginX = x;
    defaultMarginY = y;
}

// Returns the former setting. A clone made here is plain, without the cutting preparation that
// SetPart can add.
bool PartViewer::SetShowCopy(bool on)
{
    const bool was = makeCopy != 0;
    makeCopy = on ? 1 : 0;
    if (!on) {
        delete copy;
        copy = nullptr;
    } else if (part && !copy) {
        copy = part->Clone(0);
    }
    Invalidate(nullptr, true);
    return was;
}

// A borrowed part is forgotten rather than returned, so the caller must keep its own pointer to
// it.
void PartViewer::ClearParts()
{
    if (ownsPart)
        delete part;
    part = nullptr;
    ownsPart = 0;
    delete copy;
    copy = nullptr;
    delete insulation;
    insulation = nullptr;
    hasInsulation = 0;
}

IntRect PartViewer::GetDrawRect()
{
    IntRect r = DefZoomPane::GetDrawRect();
    if (labelMarginX < r.Width() && labelMarginY < r.Height())
        r = IntRect(r.left + labelMarginX, r.top + labelMarginY, r.right - labelMarginX,
                    r.bottom - labelMarginY);
    return r;
}

LRESULT PartViewer::OnPaint(const WinMessage& message)
{
    // Without a paint structure the whole client area is drawn.
    const PAINTSTRUCT* paint = reinterpret_cast<const PAINTSTRUCT*>(message.lParam);
    IntRect area;
    if (paint)
        area = IntRect(paint->rcPaint.left, paint->rcPaint.top, paint->rcPaint.right,
                       paint->rcPaint.bottom);
    else {
        const RECT c = GetClientArea();
        area = IntRect(c.left, c.top, c.right, c.bottom);
    }
    const Box2D clip = mapping.RectToWorld(area, true);
    DrawContent(clip);
    return 1;
}

// Paints from back to front: bitmap, part, copy, insulation, angle lines, labels. Each pen is
// popped before its wPen goes out of scope, since the display would otherwise keep a destroyed
// pen.
void PartViewer::DrawContent(const Box2D& clip)
{
    Display* display = GetDisplay();
    if (!display)
        return;
    display->BeginPaint();
    angleLinesDrawn = 0;
    if (bitmap && (part || copy))
        display->StretchBitmap(mapping.BoxToDevice(bitmapBox, false), bitmap, SRCCOPY, false, 0);
    wPen monoPen(monochromePen);
    // Stays null in monochrome, where the pen pushed here colours the drawing instead. A group
    // from GetGroup belongs to this method and is deleted at the end.
    ColourInfo* table = nullptr;
    if (monochrome) {
        display->PushPen(&monoPen);
    } else {
        table = ViewerColours().GetGroup(VokText(u"TC"));
    }
    if (part) {
        if (copy) {
            wPen under(ViewerColour(u"NC_UR"));
            display->PushPen(&under);
            part->DrawWith(mapping, &clip, nullptr, 1, 1, 1025);
            display->PopPen();
        } else {
            part->DrawWith(mapping, &clip, table, 1, 1, 1025);
        }
    }
    if (copy) {
        if (copy->IsInsulationPart()) {
            wPen insulation(ViewerColour(u"PSK_INSUL"));
            display->PushPen(&insulation);
            copy->DrawWith(mapping, &clip, nullptr, 1, 1, 1025);
            display->PopPen();
        } else {
            copy->DrawWith(mapping, &clip, table, 1, 1, 1025);
        }
    }
    if (insulation) {
        wPen pen(ViewerColour(u"PSK_INSUL"));
        display->PushPen(&pen);
        insulation->DrawWith(mapping, &clip, nullptr, 1, 1, 1025);
        display->PopPen();
    }
    if (showAngleLines && (part || copy)) {
        // A spread of 360 leaves every direction open, so there is no limit to draw. Direction 90
        // with spread 10 gives a solid line at 90 and dotted ones at 100 and 80; spread 0 gives
        // the solid line alone.
        if (spread != 360) {
            wPen solid(ViewerColour(u"TC_SL"));
            display->PushPen(&solid);
            DrawAngleLine(direction, clip);
            display->PopPen();
            if (spread != 0) {
                wPen dotted(ViewerColour(u"TC_SL"), PS_DOT, 1);
                display->PushPen(&dotted);
                DrawAngleLine(direction + spread, clip);
                DrawAngleLine(direction - spread, clip);
                display->PopPen();
            }
        } else if (altAngle != 360) {
            wPen alternative(ViewerColour(u"MP_HI"));
            display->PushPen(&alternative);
            DrawAngleLine(altAngle, clip);
            display->PopPen();
        }
    }
    const int32_t mode = display->SetBkMode(TRANSPARENT);
    display->SetBkColour(ViewerColour(u"NC_SH"));
    display->SetTextColour(ViewerColour(u"TC_SL"));
    mapping.DrawLabels();
    display->SetBkMode(mode);
    if (monochrome)
        display->PopPen();
    delete table;
    display->EndPaint();
}

// Angles are in degrees, and the tolerance widens the box a little on each side. On false, a may
// already hold a single crossing, so neither point may be used.
bool PartViewer::AngleLine(double angle, const Point2D& point, const Box2D& box, Point2D& a,
                           Point2D& b) const
{
    const double t = ViewerTolerance();
    const double n = NormaliseAngle(angle);
    // The tangent has no finite value at 90 and 270 degrees, so upright lines are handled without
    // a slope.
    if (std::fabs(n - 90) <= t || std::fabs(n - 270) <= t) {
        if (!(box.MinX() - t < point.X() && point.X() < box.MaxX() + t))
            return false;
        a = Point2D(point.X(), box.MinY());
        b = Point2D(point.X(), box.MaxY());
        return true;
    }
    if (n <= t || std::fabs(n - 360) <= t) {
        if (!(box.MinY() - t < point.Y() && point.Y() < box.MaxY() + t))
            return false;
        a = Point2D(box.MinX(), point.Y());
        b = Point2D(box.MaxX(), point.Y());
        return true;
    }
    const double s = TanDeg(n), c = point.Y() - s * point.X();
    auto inside = [&](const Point2D& p) {
        return p.X() >= box.MinX() - t && p.X() <= box.MaxX() + t && p.Y() >= box.MinY() - t &&
               p.Y() <= box.MaxY() + t;
    };
    // The sides are tried in the order lowest y, lowest x, highest y, highest x. In a box from 0
    // to 10 both ways, the line through (5, 5) at 45 degrees has s = 1 and c = 0: the first two
    // sides both give (0, 0), of which one is kept, and the third gives (10, 10) and ends the
    // search.
    const Point2D crossings[4] = {Point2D((box.MinY() - c) / s, box.MinY()),
                                  Point2D(box.MinX(), s * box.MinX() + c),
                                  Point2D((box.MaxY() - c) / s, box.MaxY()),
                                  Point2D(box.MaxX(), s * box.MaxX() + c)};
    int32_t found = 0;
    for (const Point2D& p : crossings) {
        // A line through a corner meets two sides there: one point only.
        if (!inside(p) || (found == 1 && std::fabs(p.X() - a.X()) <= t && std::fabs(p.Y() - a.Y()) <= t))
            continue;
        (found == 0 ? a : b) = p;
        if (++found == 2)
            return true;
    }
    return false;
}

// The line runs through the centre of the content box to its sides, whatever the clip. Only lines
// really drawn are counted.
void PartViewer::DrawAngleLine(double angle, const Box2D& clip)
{
    Display* display = GetDisplay();
    const Box2D& box = GetContentBox();
    Point2D a, b;
    if (!display || !AngleLine(angle, box.Centre(), box, a, b))
        return;
    (void)clip;
    IntPoint p = mapping.ToDevice(a), q = mapping.ToDevice(b);
    display->DrawLineClipped(p, q, false);
    ++angleLinesDrawn;
}

// Both axes must stay within the slack: from (100, 100), an end at (108, 95) is a click, one at
// (109, 100) a band.
bool PartViewer::BandIsClick() const
{
    return std::abs(band[2] - band[0]) <= ClickSlack && std::abs(band[3] - band[1]) <= ClickSlack;
}

// With R2_NOTXORPEN, drawing the same rectangle twice restores the pixels, so this method both
// shows and erases the band. The band values must not change between the two calls. A click-sized
// band is skipped both times, which keeps the pairs even.
void PartViewer::DrawZoomBand()
{
    Display* display = GetDisplay();
    if (!display || BandIsClick())
        return;
    display->BeginPaint();
    wPen pen(RGBColour(255, 0, 0), PS_DOT, 1);
    display->PushPen(&pen);
    const int32_t rop = display->SetROP2(R2_NOTXORPEN);
    IntRect r(std::min(band[0], band[2]), std::min(band[1], band[3]), std::max(band[0], band[2]),
              std::max(band[1], band[3]));
    display->DrawOutline(r);
    display->SetROP2(rop);
    display->PopPen();
    display->EndPaint();
}

LRESULT PartViewer::OnButtonDown(const WinMessage& message)
{
    if (!IsEnabled())
        return 0;
    SetFocus();
    const bool left = message.message == WM_LBUTTONDOWN;
    // A second button pressed during a drag is swallowed and does not restart the band.
    if (tracking || bandShown || (!left && message.message != WM_RBUTTONDOWN))
        return 1;
    band[0] = band[2] = GET_X_LPARAM(message.lParam);
    band[1] = band[3] = GET_Y_LPARAM(message.lParam);
    // The capture keeps moves and the release coming when the mouse leaves the pane. Coordinates
    // may then be negative, which GET_X_LPARAM and GET_Y_LPARAM preserve.
    CaptureMouse();
    tracking = 1;
    trackedButton = left ? 1 : 2;
    SetCursorHandle(left ? zoomInCursor : zoomOutCursor);
    return 1;
}

LRESULT PartViewer::OnMouseMove(const WinMessage& message)
{
    if (!tracking)
        return 0;
    // The old band must be erased while its end is still stored; only then may the new position
    // replace it.
    if (bandShown)
        DrawZoomBand();
    bandShown = 1;
    band[2] = GET_X_LPARAM(message.lParam);
    band[3] = GET_Y_LPARAM(message.lParam);
    DrawZoomBand();
    return 1;
}

LRESULT PartViewer::OnButtonUp(const WinMessage& message)
{
    const int32_t button = message.message == WM_LBUTTONUP   ? 1
                           : message.message == WM_RBUTTONUP ? 2
                                                             : 0;
    // Only the button that started the band ends it.
    if (!tracking || button == 0 || button != trackedButton)
        return 0;
    const int32_t x = GET_X_LPARAM(message.lParam), y = GET_Y_LPARAM(message.lParam);
    // Remembered before the flags are cleared, because the choice between band and click below
    // needs it.
    const bool wasShown = bandShown != 0;
    if (wasShown)
        DrawZoomBand();
    tracking = 0;
    bandShown = 0;
    SetCursorHandle(nullptr);
    ::SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    ReleaseMouse();
    // A band zooms to its box with either button, and its end is the position of the last move.
    // The button matters only for a click, which zooms about the point of release.
    if (wasShown && !BandIsClick()) {
        const IntRect r(std::min(band[0], band[2]), std::min(band[1], band[3]),
                        std::max(band[0], band[2]), std::max(band[1], band[3]));
        ZoomToBox(mapping.RectToWorld(r, true));
    } else {
        const Point2D p = mapping.ToWorld(IntPoint(x, y));
        if (button == 1)
            ZoomIn(&p, ClickZoom);
        else
            ZoomOut(&p, ClickZoom);
    }
    return 1;
}

// ---- PartViewerWithOversize ---------------------------------------------------------------

PartViewerWithOversize::PartViewerWithOversize(Window* parent, StdSize* sizer, uint32_t style,
                                               uint32_t extendedStyle,
                                               const DynPtrArray<Part>& list, ItemStruct* itemIn,
                                               int32_t startIndex, bool showLines)
    : PartViewer(parent, sizer, style, extendedStyle, true, nullptr, false, false),
      item(itemIn), showSplitLines(showLines ? 1 : 0)
{
    // The base was built without a part, because ShowPart needs this list and the item, which are
    // set only afterwards.
    parts.Assign(list);
    ShowPart(startIndex, false);
}

PartViewerWithOversize::~PartViewerWithOversize()
{
    splitLines.DeleteAll();
    parts.Clear();
}

// The viewer owns a clone, so the preparation and lead reset in SetPart do not reach the caller's
// part, and the next SetPart deletes it. With an empty list the shown content stays as it is,
// though the index is still stored.
void PartViewerWithOversize::ShowPart(int32_t at, bool keepView)
{
    index = at;
    splitLines.DeleteAll();
    if (parts.Count() == 0)
        return;
    Part* entry = at >= 0 && at < parts.Count() ? parts.Items()[at] : nullptr;
    Part* copyOf = entry ? entry->Clone(0) : nullptr;
    SetPart(copyOf, copyOf != nullptr, copyOf ? item : nullptr, keepView, true);
}

// In a list of 3, index 2 leads to 0, and so does an index outside the list such as -1 or 7.
void PartViewerWithOversize::NextPart(bool keepView)
{
    const int32_t n = parts.Count();
    if (n > 0)
        ShowPart(index + 1 >= n || index < 0 ? 0 : index + 1, keepView);
}

// In a list of 3, index 0 leads to 2, as does one outside the list.
void PartViewerWithOversize::PrevPart(bool keepView)
{
    const int32_t n = parts.Count();
    if (n > 0)
        ShowPart(index <= 0 || index >= n ? n - 1 : index - 1, keepView);
}

// The grid goes first so that the part is painted over it. This paint bracket closes before
// DrawContent opens its own.
LRESULT PartViewerWithOversize::OnPaint(const WinMessage& message)
{
    Display* display = GetDisplay();
    if (display) {
        display->BeginPaint();
        display->SetBkColour(ViewerColour(u"NC_SH"));
        if (splitLines.Count() > 0) {
            wPen dotted(ViewerColour(u"PC_SL"), PS_DOT, 1);
            display->PushPen(&dotted);
            for (int32_t i = 0; i < splitLines.Count(); ++i)
                mapping.DrawObject(splitLines.Items()[i]);
            display->PopPen();
        }
        if (HasGrid()) {
            wPen grid(ViewerColour(u"PC_GR"));
            display->PushPen(&grid);
            DrawGrid();
            display->PopPen();
        }
        display->EndPaint();
    }
    return PartViewer::OnPaint(message);
}
