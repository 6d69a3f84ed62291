// Groups of element ends and their drawing on a part.
#include "geometry/profile/islands/DefGroup.h"

#include <new>

#include "core/Box2D.h"
#include "core/IntRect.h"
#include "core/RGBColour.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wPen.h"
#include "job/itemprops/DefDrawContext.h"

namespace {
// Marks a point that was not set, and doubles as the starting distance in DistanceTo.
const double GroupNoValue = 2147483647.0;

// Only x is tested, so a point counts as unset whatever its y holds.
bool IsSet(const Point2D& p)
{
    return p.X() != GroupNoValue;
}

// The device square of a marker; false when the point lies outside the clip box.
bool MarkerRect(DefDrawContext& context, const Point2D& p, const Box2D* clip, IntRect& rect)
{
    if (clip && !clip->ContainsPoint(p, 0))
        return false;
    IntPoint d = context.ToDevice(p);
    rect = IntRect(d.x - 4, d.y - 4, d.x + 4, d.y + 4);
    return true;
}
}

DefGroup::DefGroup(const Point2D& p) : position(p), entries(true)
{
}

DefGroup::~DefGroup()
{
    entries.DeleteAll();
}

// The group keeps its own clone of the cursor, so the caller's may move on afterwards. With
// another end code, or no current element, the entry is still appended but its point stays unset.
// The result is the entry count, which does not grow when the entry cannot be allocated.
int32_t DefGroup::Add(const ElementCursor& cursor, uint32_t endCode)
{
    ElementCursor* copy = cursor.Clone();
    Point2D point(GroupNoValue, GroupNoValue);
    if (copy && (endCode == EndPoint::CodeStart || endCode == EndPoint::CodeEnd)) {
        if (Def* element = copy->Current())
            point = endCode == EndPoint::CodeStart ? element->StartPoint() : element->EndPoint();
    }
    EndPoint* entry = new (std::nothrow) EndPoint(point, endCode, copy, entries.Count());
    if (!entry) {
        // No entry took over the clone, so it has to be released here.
        delete copy;
        return entries.Count();
    }
    entries.InsertAt(entry, -1);
    return entries.Count();
}

Point2D DefGroup::GetPoint(int32_t i)
{
    EndPoint* entry = entries.At(i);
    return entry ? entry->point : Point2D(GroupNoValue, GroupNoValue);
}

// On false, out is left untouched.
bool DefGroup::GetCursor(int32_t i, ElementCursor& out)
{
    EndPoint* entry = entries.At(i);
    if (!entry || !entry->cursor)
        return false;
    out = *entry->cursor;
    return true;
}

// Entries without a set point are skipped, and the group's own position plays no part in the
// result.
double DefGroup::DistanceTo(const Point2D& p) const
{
    double best = GroupNoValue;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const EndPoint* entry = entries.Items()[i];
        if (!entry || !IsSet(entry->point))
            continue;
        double d = entry->point.DistanceTo(p);
        if (d < best)
            best = d;
    }
    return best;
}

// The null brush leaves the inside of the square unfilled. If the pen cannot be allocated, the
// square is drawn with the display's current pen.
void DefGroup::DrawMarker(DefDrawContext& context, const Point2D& p, const Box2D* clip)
{
    Display* display = context.GetDisplay();
    IntRect rect;
    if (!display || !MarkerRect(context, p, clip, rect))
        return;
    wPen* pen = new (std::nothrow) wPen(RGBColour(255, 255, 0), PS_SOLID, 1);
    wBrush* brush = new (std::nothrow) wBrush(NULL_BRUSH);
    if (pen)
        display->PushPen(pen);
    if (brush)
        display->PushBrush(brush);
    display->DrawRectangle(rect);
    if (brush)
        display->PopBrush();
    if (pen)
        display->PopPen();
    // Deleted only after both have been popped, so the display is not left with a deleted pen or
    // brush selected.
    delete brush;
    delete pen;
}

void DefGroup::DrawMarkerCurrentPen(DefDrawContext& context, const Point2D& p, const Box2D* clip)
{
    Display* display = context.GetDisplay();
    IntRect rect;
    if (!display || !MarkerRect(context, p, clip, rect))
        return;
    wBrush brush(NULL_BRUSH);
    // The brush lives on the stack, so it must be popped before the function returns.
    display->PushBrush(&brush);
    display->DrawRectangle(rect);
    display->PopBrush();
}

// An entry with a set point gets one square there; an entry without one falls back to both ends of
// its element, or is skipped when it has none. Elements are drawn in the same pass, each after its
// own markers.
void DefGroup::DrawEntryMarkers(DefDrawContext& context, const Box2D* clip, bool withElements)
{
    if (IsSet(position))
        DrawMarker(context, position, clip);
    for (int32_t i = 0; i < entries.Count(); ++i) {
        EndPoint* entry = entries.Items()[i];
        if (!entry)
            continue;
        Def* element = entry->cursor ? entry->cursor->Current() : nullptr;
        if (!IsSet(entry->point)) {
            if (!element)
                continue;
            DrawMarker(context, element->StartPoint(), clip);
            DrawMarker(context, element->EndPoint(), clip);
        } else {
            DrawMarker(context, entry->point, clip);
        }
        if (withElements && element)
            element->Draw(context, clip, nullptr);
    }
}

void DefGroup::Draw(DefDrawContext& context, const Box2D* clip)
{
    DrawEntryMarkers(context, clip, true);
}

// Only the first two entries are compared, so further ones get markers but no shared stretch. With
// fewer than two, or when either lacks a current element, the markers are all that is drawn.
void OverlayGroup::Draw(DefDrawContext& context, const Box2D* clip)
{
    DrawEntryMarkers(context, clip, false);
    if (entries.Count() < 2)
        return;
    EndPoint* e0 = entries.At(0);
    EndPoint* e1 = entries.At(1);
    Def* a = (e0 && e0->cursor) ? e0->cursor->Current() : nullptr;
    Def* b = (e1 && e1->cursor) ? e1->cursor->Current() : nullptr;
    if (!a || !b)
        return;
    // CommonPart hands over a new element, or null when there is nothing to draw; it is needed for
    // this one drawing and deleted right after.
    if (Def* overlap = a->CommonPart(*b, 0)) {
        overlap->Draw(context, clip, nullptr);
        delete overlap;
    }
}
