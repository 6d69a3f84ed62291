/*
 * Maps part geometry onto a rectangle of a display and draws parts, markers, direction arrows and
 * labels through that mapping. Fit comes first: it stores the display, rectangle and world box,
 * and the text, marker and arrow methods do nothing until a display is set. The conversions share
 * the resolution, scale and mirror flags of the base context. Section labels and the bend caption
 * are gathered from parts beforehand and stay in the object until ClearLabels, so DrawLabels can
 * paint them repeatedly.
 */
#include "job/itemprops/ViewMapping.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "gui/draw/Display.h"

namespace {

double MappingTolerance()
{
    const VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

// Device units per world unit: resolution 4 at scale 2 gives 2. A scale of zero or less counts as
// 1, which keeps the division defined.
double MappingFactor(double resolution, double scale)
{
    return resolution / (scale > 0 ? scale : 1);
}

} // namespace

ViewMapping::ViewMapping() : labels(true), captionPoint(0, 0) {}

ViewMapping::~ViewMapping() = default;

void ViewMapping::Fit(Display* d, const IntRect& rect, const Box2D& box)
{
    if (!d)
        return;
    // Kept because SetOrientation repeats the fit from these values; a null display has already
    // returned and left the previous fit intact.
    deviceRect = rect;
    worldBox = box;
    display = d;
    DefDrawContext::Fit(rect, box);
}

bool ViewMapping::FitPart(Part* part, Display* d, const IntRect& rect, int32_t percent)
{
    if (!part || !d)
        return false;
    IntRect r = rect;
    if (percent != 0) {
        // Integer margins: a 200 by 100 rectangle at 10 percent loses 20 left and right and 10
        // above and below, leaving 160 by 80. Fit stores the reduced rectangle, so a later refit
        // does not take the margin off twice.
        const int32_t dx = r.Width() * percent / 100, dy = r.Height() * percent / 100;
        r = IntRect(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
    }
    Box2D bounds;
    part->GetBounds(bounds, PartBoundsFilter);
    Fit(d, r, bounds);
    return true;
}

void ViewMapping::SetOrientation(int32_t orientation, bool refit)
{
    mirrorX = orientation == 2 || orientation == 3 ? 1 : 0;
    mirrorY = orientation == 1 || orientation == 3 ? 0 : 1;
    if (refit && display)
        Fit(display, deviceRect, worldBox);
}

double ViewMapping::LengthToDeviceX(double d) const
{
    return (mirrorX ? -d : d) * MappingFactor(resolutionX, scale);
}

double ViewMapping::LengthToDeviceY(double d) const
{
    return (mirrorY ? -d : d) * MappingFactor(resolutionY, scale);
}

double ViewMapping::DeviceToLengthX(double d) const
{
    // Inverse of LengthToDeviceX, sign included: with factor 2 on a mirrored axis, 20 gives -10. A
    // zero resolution yields zero instead of a division by zero.
    const double f = MappingFactor(resolutionX, scale);
    const double v = f != 0 ? d / f : 0;
    return mirrorX ? -v : v;
}

double ViewMapping::DeviceToLengthY(double d) const
{
    const double f = MappingFactor(resolutionY, scale);
    const double v = f != 0 ? d / f : 0;
    return mirrorY ? -v : v;
}

IntRect ViewMapping::BoxToDevice(const Box2D& box, bool inclusive) const
{
    const IntPoint a = ToDevice(box.MinX(), box.MinY());
    const IntPoint b = ToDevice(box.MaxX(), box.MaxY());
    IntRect r(a.x, a.y, b.x, b.y);
    // A mirrored axis puts the box minimum at the larger device coordinate, so the sides are
    // swapped to keep the rectangle in normal order.
    if (mirrorX)
        r = IntRect(r.right, r.top, r.left, r.bottom);
    if (mirrorY)
        r = IntRect(r.left, r.bottom, r.right, r.top);
    if (inclusive) {
        ++r.right;
        ++r.bottom;
    }
    return r;
}

Box2D ViewMapping::RectToWorld(const IntRect& rect, bool widen) const
{
    IntRect r = rect;
    // Widening must come before the swaps: once left holds the larger value, subtracting 1 there
    // would shrink the rectangle instead.
    if (widen)
        r = IntRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    if (mirrorX)
        r = IntRect(r.right, r.top, r.left, r.bottom);
    if (mirrorY)
        r = IntRect(r.left, r.bottom, r.right, r.top);
    return Box2D(ToWorld(IntPoint(r.left, r.top)), ToWorld(IntPoint(r.right, r.bottom)));
}

void ViewMapping::DrawTextAt(const Point2D& point, const char16_t* text, int32_t horizontal,
                             int32_t vertical)
{
    if (!display || !text)
        return;
    IntPoint p = ToDevice(point);
    // The extent is applied in device units, after the conversion: a 40 by 10 text centred on
    // device point (100, 50) starts at (80, 45).
    const SIZE s = display->GetTextExtent(text);
    if (horizontal == 0)
        p.x -= s.cx / 2;
    else if (horizontal == 1)
        p.x -= s.cx;
    if (vertical == 0)
        p.y -= s.cy / 2;
    else if (vertical == 1)
        p.y -= s.cy;
    display->DrawText(p, text);
}

void ViewMapping::DrawMarker(const Point2D& point, double radius, bool cross)
{
    if (!display)
        return;
    const IntPoint p = ToDevice(point);
    // The radius uses the resolution but not the drawing scale, so a marker keeps its size however
    // the part is fitted. At resolution 4 a radius of 2.5 reaches 10 units each way.
    const int32_t rx = TruncInt32(resolutionX * radius), ry = TruncInt32(resolutionY * radius);
    IntRect r(p.x - rx, p.y - ry, p.x + rx, p.y + ry);
    display->DrawEllipse(r);
    if (cross) {
        IntPoint a(p.x - rx, p.y), b(p.x + rx, p.y), c(p.x, p.y - ry), e(p.x, p.y + ry);
        display->MoveTo(a);
        display->LineTo(b);
        display->MoveTo(c);
        display->LineTo(e);
    }
}

void ViewMapping::DrawStartMarker(Island* island, double radius)
{
    if (!display || !island)
        return;
    ElementCursor walk(PartBoundsFilter, island, 0);
    if (!walk.IsValid())
        return;
    if (Def* first = walk.Current())
        DrawMarker(first->StartPoint(), radius, false);
}

void ViewMapping::DrawStartMarkers(Part* part, double radius)
{
    if (!display || !part)
        return;
    for (int32_t i = 0; i < part->Count(); ++i) {
        Island* island = part->IslandAt(i);
        if (island && island->cutSide == Island::Outer)
            DrawStartMarker(island, radius);
    }
}

bool ViewMapping::DrawArrowHead(Def* element, double distance, bool reverse, double size)
{
    if (!display || !element)
        return false;
    const double length = element->Length();
    // Reverse measures from the far end: length 100 and distance 10 give 90.
    double d = reverse ? length - distance : distance;
    // End zone of 100 tolerances, 0.1 with the fallback value. Inside it, or beyond either end,
    // the element's own end point and direction are used, so an overlong distance lands on the
    // end.
    const double t = 100 * MappingTolerance();
    double angle = 0;
    Point2D at;
    if (d < t) {
        angle = element->StartDirection();
        at = element->StartPoint();
    } else if (d > length - t) {
        angle = element->EndDirection();
        at = element->EndPoint();
    } else {
        // The end of the returned piece supplies tip and direction; the piece belongs to this
        // method and is deleted once both are read.
        Def* piece = element->PieceAtDistance(d, true);
        if (!piece)
            return false;
        angle = piece->EndDirection();
        at = piece->EndPoint();
        delete piece;
    }
    if (reverse)
        angle += 180;
    const IntPoint tip = ToDevice(at);
    IntPoint points[3];
    // The wings lie 135 degrees either side of the travel direction, so they trail behind the tip.
    // The tip takes the middle slot so that the points run wing, tip, wing.
    const double wings[2] = {angle + 135, angle - 135};
    for (int32_t k = 0; k < 2; ++k)
        points[k == 0 ? 0 : 2] = IntPoint(TruncInt32(tip.x + resolutionX * CosDeg(wings[k]) * size),
                                          TruncInt32(tip.y - resolutionY * SinDeg(wings[k]) * size));
    points[1] = tip;
    display->DrawPolygon(points, 3, false);
    return true;
}

void ViewMapping::DrawDirectionArrow(Island* island, double distance, double size)
{
    if (!display || !island)
        return;
    ElementCursor walk(PartBoundsFilter, island, 0);
    if (!walk.IsValid() || island->GetToolName().EqualsNoCase(u"NT0"))
        return;
    const double f = MappingFactor(resolutionX, scale);
    if (f == 0)
        return;
    // Turns a distance on the device into one along the geometry: distance 10 at resolution 4 and
    // scale 2 is 40 units, and dividing by factor 2 gives 20.
    double along = TruncInt32(distance * resolutionX) / f;
    if (mirrorX)
        along = -along;
    do {
        Def* d = walk.Current();
        // In a do-while, continue still evaluates the condition, so a null element is passed over
        // and the walk advances.
        if (!d)
            continue;
        const double l = d->Length();
        if (along <= l) {
            DrawArrowHead(d, along, false, size);
            return;
        }
        // Carries the remainder on: with elements of 5 and 8 and 9 to go, the arrow sits 4 along
        // the second. If the elements run out first, nothing is drawn.
        along -= l;
    } while (!walk.Next());
}

void ViewMapping::DrawNestArrows(Nest* nest, double distance, double size)
{
    if (!display || !nest)
        return;
    for (int32_t p = 0; p < nest->GetCount(); ++p) {
        Part* part = nest->PartAt(p);
        for (int32_t i = 0; part && i < part->Count(); ++i)
            DrawDirectionArrow(part->IslandAt(i), distance, size);
    }
}

void ViewMapping::DrawPart(Part* part)
{
    if (!display || !part)
        return;
    part->DrawWith(*this, nullptr, nullptr, 1, 1, 1025);
}

void ViewMapping::DrawObject(Def* element)
{
    Draw(element);
}

void ViewMapping::AddLabel(AnnotationLabel* label)
{
    if (label)
        labels.InsertAt(label, -1);
}

int32_t ViewMapping::BuildSectionLabels(Part* part, ItemStruct*, const AnnotationOptions& options,
                                        bool merge)
{
    if (!part)
        return 0;
    // New labels join those already held, so the result is a difference of counts; call
    // ClearLabels first to replace an earlier set.
    const int32_t before = labels.Count();
    for (int32_t i = 0; i < part->Count(); ++i) {
        Island* island = part->IslandAt(i);
        if (!island)
            continue;
        AnnotationLabel* previous = nullptr;
        for (int32_t s = 0; s < island->sections.Count(); ++s) {
            Section* section = island->sections.Items()[s];
            if (!section)
                continue;
            AnnotationLabel* label = new AnnotationLabel(section);
            // An unnumbered edge (-1) shows no number.
            const bool numbered = section->joinNumber >= 0;
            if (section->HasSeam() && options.seamNumbers && numbered)
                label->AddLineFormat(AnnotationLine::KindText, u"S%i", section->joinNumber);
            if (section->HasConnector() && options.connectorNumbers && numbered)
                label->AddLineFormat(AnnotationLine::KindText, u"C%i", section->joinNumber);
            if (options.sectionLengths && label->owner) {
                double length = 0;
                for (int32_t e = 0; e < section->elements.Count(); ++e) {
                    const Def* d = section->elements.Items()[e];
                    if (d && (d->kind == Def::KindLine || d->kind == Def::KindArc))
                        length += d->Length();
                }
                label->AddLength(AnnotationLine::KindLength, length);
            }
            // A label with nothing to show, or without an owner, is dropped and also breaks the
            // run: equal labels on either side of it stay separate.
            if (label->LineCount() == 0 || !label->owner) {
                delete label;
                previous = nullptr;
                continue;
            }
            // Only the last kept label of the same island is compared, so A, A, B, A becomes three
            // labels. The merged one was never added to the list, hence the delete.
            if (merge && previous && previous->Equals(*label)) {
                previous->Merge(*label);
                delete label;
                continue;
            }
            AddLabel(label);
            previous = label;
        }
    }
    return labels.Count() - before;
}

bool ViewMapping::BuildBendCaption(Part* part)
{
    if (!part || !part->bendingInfo)
        return false;
    // Caption and point are replaced even when the text turns out empty and false is returned; a
    // part without bending info leaves the earlier caption in place.
    caption = part->bendingInfo->Describe();
    Box2D bounds;
    part->GetBounds(bounds, PartBoundsFilter);
    captionPoint = bounds.Centre();
    return !caption.IsEmpty();
}

void ViewMapping::DrawLabels()
{
    if (!display)
        return;
    for (int32_t i = 0; i < labels.Count(); ++i)
        if (AnnotationLabel* label = labels.Items()[i])
            label->Draw(*this);
    if (!caption.IsEmpty())
        DrawTextAt(captionPoint, caption.CStr(), 0, 0);
}

void ViewMapping::ClearLabels()
{
    labels.DeleteAll();
    caption = VokText();
}

// ---- PartViewMapping ----------------------------------------------------------------------

PartViewMapping::PartViewMapping(Part* p) : part(p) {}

IntRect PartViewMapping::FitAndDraw(Display* d, const IntRect& rect, int32_t boundsFilter)
{
    if (!d || !part)
        return IntRect();
    Box2D bounds;
    part->GetBounds(bounds, boundsFilter);
    Fit(d, rect, bounds);
    // Drawn from last to first, so island 0 ends up on top where islands overlap.
    for (int32_t i = part->Count() - 1; i >= 0; --i)
        if (Island* island = part->IslandAt(i))
            island->DrawWith(*this, nullptr, nullptr, 1, 0, 1025);
    return BoxToDevice(bounds, true);
}

IntRect PartViewMapping::FitBoxAndDraw(Display* d, const IntRect& rect, const Box2D& box)
{
    if (!d || !part)
        return IntRect();
    Fit(d, rect, box);
    // Needs the new fit to be in place. The extra unit on each side keeps geometry that touches
    // the rectangle's edge inside the clip box.
    const Box2D clip = RectToWorld(rect, true);
    part->DrawWith(*this, &clip, nullptr, 1, 1, 1025);
    Box2D bounds;
    part->GetBounds(bounds, PartBoundsFilter);
    return BoxToDevice(bounds, false);
}
