/*
 * Divides an area into rectangular zones by lines placed in percent, stores that division, and
 * draws a data field in each zone. Zones hold no coordinates: a side names a line by its index in
 * the vertical or horizontal list, or an outer edge when no such line exists, so adding or
 * removing a line must keep those indices right. Splitting adds a line and a zone, and removing a
 * zone lets a neighbour take its place. For output, BuildZoneObjects makes one object per zone,
 * BindZoneObjects and the setters supply context and values, and Draw then paints them.
 */
#include "reports/layout/ZoneLayout.h"

#include <new>

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/LayoutValueObjects.h"
#include "reports/layout/ReportProperties.h"
#include "reports/print/ObjectProperties.h"

namespace {

// Checks a count read from the archive before a loop relies on it. Negative counts and counts
// above MaxStoredCount are refused.
bool ZoneCountOk(StoreArchive& archive, int32_t count)
{
    if (count >= 0 && count <= ZoneLayout::MaxStoredCount && archive.CountFits(count, 4))
        return true;
    // An error that is already set is kept, so the first cause stays visible.
    if (!archive.HasError())
        archive.RaiseError(StoreArchive::ErrorDamaged);
    return false;
}

// Reads or writes one list as a count followed by its objects. Reading replaces whatever the list
// held and stops at the first archive error.
template <class T> void TransferZoneList(StoreArchive& archive, DynPtrArray<T>& list)
{
    if (archive.IsReading()) {
        list.DeleteAll(true);
        list.Clear();
        int32_t count = 0;
        archive.Transfer(count);
        if (!ZoneCountOk(archive, count))
            return;
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            Storable* made = archive.ReadNewObject();
            T* item = dynamic_cast<T*>(made);
            // An object of another class is deleted instead of inserted, so the list can end up
            // shorter than the stored count.
            if (item)
                list.InsertAt(item, -1);
            else
                delete made;
        }
        return;
    }
    // Null entries are not written, so they must be left out of the count too; otherwise a reader
    // would expect more objects than follow.
    int32_t count = 0;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i))
            ++count;
    archive.Transfer(count);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i))
            archive.WriteObject(list.At(i));
}

}  // namespace

Storable* ZoneLine::Create()
{
    // The position 0 is only a starting value, which Serialise replaces when the line is read.
    return new (std::nothrow) ZoneLine(0);
}

void ZoneLine::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(position);
    archive.EndObject();
}

ZoneRect::~ZoneRect()
{
    // The zone owns its properties, which is why Clone copies them instead of sharing the pointer.
    delete properties;
}

Storable* ZoneRect::Create()
{
    return new (std::nothrow) ZoneRect();
}

// Makes an independent copy with its own properties. The line indices are copied as numbers, so
// the copy only makes sense beside a line list in the same order. Returns null when memory runs
// out.
ZoneRect* ZoneRect::Clone() const
{
    ZoneRect* copy = new (std::nothrow) ZoneRect();
    if (!copy)
        return nullptr;
    for (int32_t s = 0; s < 4; ++s) {
        copy->lineIndex[s] = lineIndex[s];
        copy->joinable[s] = joinable[s];
    }
    copy->objectId = objectId;
    copy->properties = properties ? properties->Clone() : nullptr;
    return copy;
}

void ZoneRect::Serialise(StoreArchive& archive)
{
    // The order of these transfers is the stored format, and reading and writing share it: for
    // each side the join flag comes before the line index.
    for (int32_t s = 0; s < 4; ++s) {
        archive.Transfer(joinable[s]);
        archive.Transfer(lineIndex[s]);
    }
    archive.NextSection();
    archive.Transfer(objectId);
    // The flag tells the reader whether a properties object follows. When writing it reflects the
    // pointer; when reading it is overwritten by the stored value.
    int32_t present = properties ? 1 : 0;
    archive.Transfer(present);
    if (archive.IsReading()) {
        // Reading into a zone that already has properties must free them first. The pointer is
        // cleared as well, so it stays null if nothing is stored.
        delete properties;
        properties = nullptr;
        if (present) {
            Storable* made = archive.ReadNewObject();
            properties = dynamic_cast<ObjectProperties*>(made);
            if (!properties)
                delete made;
        }
    } else if (properties) {
        archive.WriteObject(properties);
    }
    archive.EndObject();
}

ZoneLayout::ZoneLayout() = default;

ZoneLayout::~ZoneLayout()
{
    ClearZoneObjects();
}

Storable* ZoneLayout::Create()
{
    return new (std::nothrow) ZoneLayout();
}

// Lines and zones are emptied together because the zones refer to the lines by index. The zone
// objects are not touched here; ClearZoneObjects does that.
void ZoneLayout::Clear()
{
    horizontal.DeleteAll(true);
    horizontal.Clear();
    vertical.DeleteAll(true);
    vertical.Clear();
    zones.DeleteAll(true);
    zones.Clear();
}

// Replaces the lines and zones with copies of the other layout's. The area and the zone objects of
// this layout stay as they were.
void ZoneLayout::CopyFrom(const ZoneLayout& other)
{
    // Without this check, Clear would empty the source before it could be copied.
    if (&other == this)
        return;
    Clear();
    // Lines are appended in their old order, since the copied zones find them by index.
    for (int32_t i = 0; i < other.horizontal.Count(); ++i)
        if (const ZoneLine* line = other.horizontal.Items()[i])
            horizontal.InsertAt(new ZoneLine(line->position), -1);
    for (int32_t i = 0; i < other.vertical.Count(); ++i)
        if (const ZoneLine* line = other.vertical.Items()[i])
            vertical.InsertAt(new ZoneLine(line->position), -1);
    for (int32_t i = 0; i < other.zones.Count(); ++i)
        if (const ZoneRect* zone = other.zones.Items()[i])
            zones.InsertAt(zone->Clone(), -1);
}

void ZoneLayout::Serialise(StoreArchive& archive)
{
    TransferZoneList(archive, horizontal);
    TransferZoneList(archive, vertical);
    TransferZoneList(archive, zones);
    archive.EndObject();
}

Storable* PageZoneLayout::Create()
{
    return new (std::nothrow) PageZoneLayout();
}

void PageZoneLayout::Clear()
{
    header.Clear();
    footer.Clear();
    // A cleared page layout still has a header height of 8, while its footer takes no height.
    headerHeight = 8;
    footerHeight = 0;
}

void PageZoneLayout::CopyFrom(const PageZoneLayout& other)
{
    header.CopyFrom(other.header);
    headerHeight = other.headerHeight;
    footer.CopyFrom(other.footer);
    footerHeight = other.footerHeight;
}

void PageZoneLayout::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&header);
    archive.Transfer(headerHeight);
    archive.NextSection();
    archive.TransferObject(&footer);
    archive.Transfer(footerHeight);
    archive.EndObject();
}

void PageZoneLayout::RegisterStoredClasses()
{
    // The HasClass checks let this run repeatedly without registering a class a second time.
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ZoneLine::ClassIdValue))
        RegisterStorableClass(registry, &ZoneLine::Create, ZoneLine::ClassIdValue, u"ZoneLine");
    if (!registry->HasClass(ZoneRect::ClassIdValue))
        RegisterStorableClass(registry, &ZoneRect::Create, ZoneRect::ClassIdValue, u"ZoneRect");
    if (!registry->HasClass(ZoneLayout::ClassIdValue))
        RegisterStorableClass(registry, &ZoneLayout::Create, ZoneLayout::ClassIdValue,
                              u"ZoneLayout");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &PageZoneLayout::Create, ClassIdValue, u"PageZoneLayout");
    // The print properties the zones hold.
    ObjectProperties::RegisterStoredClass();
    ReportProperties::RegisterStoredClass();
}

// ---- geometry ----------------------------------------------------------------------

IntPoint ZoneLayout::PercentToPixel(const Point2D& percent) const
{
    // Scales by the area and cuts off the fraction. With left 10 and right 210, 25 percent gives
    // 200 * 25 / 100 + 10 = 60. An area without width or height gives the point 0, 0.
    const int32_t w = area.right - area.left;
    const int32_t h = area.bottom - area.top;
    if (w == 0 || h == 0)
        return IntPoint(0, 0);
    return IntPoint(int32_t(double(w) * percent.X() / 100 + area.left),
                    int32_t(double(h) * percent.Y() / 100 + area.top));
}

// The inverse of PercentToPixel: with an area from 10 to 210, pixel 60 gives 50 / 200 * 100 = 25
// percent. The check for an empty area prevents a division by zero.
Point2D ZoneLayout::PixelToPercent(const IntPoint& point) const
{
    const int32_t w = area.right - area.left;
    const int32_t h = area.bottom - area.top;
    if (w == 0 || h == 0)
        return Point2D(0, 0);
    return Point2D(double(point.x - area.left) / w * 100, double(point.y - area.top) / h * 100);
}

double ZoneLayout::SidePosition(const ZoneRect& zone, int32_t side) const
{
    // Sides count 0 left, 1 top, 2 right and 3 bottom, so even sides lie on vertical lines and odd
    // sides on horizontal ones.
    const DynPtrArray<ZoneLine>& lines = (side == 0 || side == 2) ? vertical : horizontal;
    const int32_t index = zone.lineIndex[side];
    if (index >= 0 && index < lines.Count() && lines.Items()[index])
        return lines.Items()[index]->position;
    // A side without a valid line lies on the outer edge: 0 percent for left and top, 100 for
    // right and bottom.
    return side < 2 ? 0.0 : 100.0;
}

// An index that names no zone, including the -1 from ZoneAt, gives the rectangle of the whole
// area. SplitZone relies on this for its first split.
IntRect ZoneLayout::ZonePixelRect(int32_t i) const
{
    const ZoneRect* zone = i >= 0 && i < zones.Count() ? zones.Items()[i] : nullptr;
    if (!zone)
        return IntRect(PercentToPixel(Point2D(0, 0)).x, PercentToPixel(Point2D(0, 0)).y,
                       PercentToPixel(Point2D(100, 100)).x, PercentToPixel(Point2D(100, 100)).y);
    const IntPoint a = PercentToPixel(Point2D(SidePosition(*zone, 0), SidePosition(*zone, 1)));
    const IntPoint b = PercentToPixel(Point2D(SidePosition(*zone, 2), SidePosition(*zone, 3)));
    return IntRect(a.x, a.y, b.x, b.y);
}

// Left and top belong to a zone but right and bottom do not, so a point exactly on a shared line
// falls in the zone to its right or below it. Returns -1 when no zone contains the point.
int32_t ZoneLayout::ZoneAt(const IntPoint& p) const
{
    for (int32_t i = 0; i < zones.Count(); ++i) {
        const IntRect r = ZonePixelRect(i);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return i;
    }
    return -1;
}

namespace {

// Splits across one axis: sides a (left or top) and b (right or bottom).
bool SplitZone(ZoneLayout& layout, const IntPoint& point, bool newFirst, bool acrossY)
{
    // Opposite sides differ by two: 1 and 3 for a split by a horizontal line, 0 and 2 for one by a
    // vertical line.
    const int32_t a = acrossY ? 1 : 0;
    const int32_t b = a + 2;
    int32_t at = layout.ZoneAt(point);
    const IntRect rect = layout.ZonePixelRect(at);
    const int32_t coordinate = acrossY ? point.y : point.x;
    const int32_t low = acrossY ? rect.top : rect.left;
    const int32_t high = acrossY ? rect.bottom : rect.right;
    // A cut on the zone's own border would leave one half without any extent.
    if (coordinate == low || coordinate == high)
        return false;
    ZoneRect* split = new (std::nothrow) ZoneRect();
    if (!split)
        return false;
    // Appending keeps the index found by ZoneAt valid for the lookup that follows.
    layout.zones.InsertAt(split, -1);
    ZoneRect* q = at >= 0 ? layout.zones.At(at) : nullptr;
    if (!q) {
        // The first split of a layout without zones makes the whole layout
        // a zone of its own beside the new one.
        q = new (std::nothrow) ZoneRect();
        if (!q) {
            // Takes the new zone out again, so a failed split leaves the layout as it was.
            layout.zones.RemoveAt(layout.zones.Count() - 1, true);
            return false;
        }
        layout.zones.InsertAt(q, -1);
    }
    // Both halves start with the same four sides; afterwards only the sides that meet at the new
    // line are changed.
    for (int32_t s = 0; s < 4; ++s)
        split->lineIndex[s] = q->lineIndex[s];
    split->joinable[a] = q->joinable[a];
    split->joinable[b] = q->joinable[b];
    // The zones beside the split sides lose their joins across them.
    const int32_t other[2] = {acrossY ? 0 : 1, acrossY ? 2 : 3};
    // A neighbour across these lines now faces two halves instead of one zone and could no longer
    // merge cleanly with either. Outer edges have negative indices and no neighbours, so they are
    // skipped.
    for (int32_t side : other)
        if (q->lineIndex[side] >= 0)
            layout.ClearJoins(acrossY, q->lineIndex[side]);
    split->joinable[other[0]] = 0;
    split->joinable[other[1]] = 0;
    // The line is stored in percent, so it keeps its relative place when the area changes size.
    const Point2D percent = layout.PixelToPercent(point);
    DynPtrArray<ZoneLine>& lines = acrossY ? layout.horizontal : layout.vertical;
    lines.InsertAt(new ZoneLine(acrossY ? percent.Y() : percent.X()), -1);
    const int32_t line = lines.Count() - 1;
    // The first zone ends at the new line and the second starts there. Splitting an area 200 wide,
    // with left 0, at x 50 adds a vertical line at 25 percent: the left zone gets it as side 2,
    // the right zone as side 0, and both may join across it.
    ZoneRect* first = newFirst ? split : q;
    ZoneRect* second = newFirst ? q : split;
    first->lineIndex[b] = line;
    first->joinable[b] = 1;
    second->lineIndex[a] = line;
    second->joinable[a] = 1;
    return true;
}

}  // namespace

bool ZoneLayout::SplitAtY(const IntPoint& point, bool newAbove)
{
    return SplitZone(*this, point, newAbove, true);
}

bool ZoneLayout::SplitAtX(const IntPoint& point, bool newLeft)
{
    return SplitZone(*this, point, newLeft, false);
}

// ---- objects ----------------------------------------------------------------------

int32_t ZoneLayout::BuildZoneObjects()
{
    // The object list runs parallel to the zones, with null for a zone that has no field, so an
    // index means the same in both. Build it again after zones are added or removed.
    ClearZoneObjects();
    int32_t withId = 0;
    const DataDictionary& dictionary = DataDictionary::Instance();
    for (int32_t i = 0; i < zones.Count(); ++i) {
        const ZoneRect* zone = zones.Items()[i];
        TextObject* object = nullptr;
        if (zone && zone->objectId > 0) {
            // Counted before the lookup, so the result includes zones whose id the dictionary does
            // not find.
            ++withId;
            object = dictionary.FindClone(zone->objectId);
        }
        zoneObjects.InsertAt(object, -1);
    }
    return withId;
}

void ZoneLayout::ClearZoneObjects()
{
    zoneObjects.DeleteAll(true);
    zoneObjects.Clear();
}

TextObject* ZoneLayout::ZoneObject(int32_t i) const
{
    return i >= 0 && i < zoneObjects.Count() ? zoneObjects.Items()[i] : nullptr;
}

void ZoneLayout::BindZoneObjects(ReportContext* context)
{
    for (int32_t i = 0; i < zoneObjects.Count(); ++i)
        if (TextObject* object = zoneObjects.Items()[i]) {
            // Each object gets the context before its properties are applied. Zones without
            // properties pass null.
            object->SetContext(context);
            const ZoneRect* zone = i < zones.Count() ? zones.Items()[i] : nullptr;
            object->ApplyProperties(zone ? zone->properties : nullptr);
        }
}

int32_t ZoneLayout::SetObjectPointer(int32_t objectId, const void* value)
{
    // Only objects made by BuildZoneObjects are reached, so the result is 0 before that call.
    // Several zones may show the same field, and each of them receives the value.
    int32_t reached = 0;
    for (int32_t i = 0; i < zoneObjects.Count(); ++i)
        if (TextObject* object = zoneObjects.Items()[i])
            if (object->Id() == objectId) {
                object->SetLayoutPointer(value);
                ++reached;
            }
    return reached;
}

int32_t ZoneLayout::SetObjectReal(double value)
{
    int32_t reached = 0;
    for (int32_t i = 0; i < zoneObjects.Count(); ++i)
        if (TextObject* object = zoneObjects.Items()[i])
            if (object->Id() == RealObject::FieldSortOrder) {
                object->SetLayoutReal(value);
                ++reached;
            }
    return reached;
}

int32_t ZoneLayout::SetPageNumbers(int32_t page, int32_t count)
{
    int32_t reached = 0;
    for (int32_t i = 0; i < zoneObjects.Count(); ++i)
        if (TextObject* object = zoneObjects.Items()[i])
            if (object->Id() == PageObject::FieldPage ||
                object->Id() == PageObject::FieldPageOfCount) {
                object->SetLayoutPages(page, count);
                ++reached;
            }
    return reached;
}

int32_t ZoneLayout::Draw(Display* target, const IntRect* clip, const Point2D* fontScale,
                         Display* measure)
{
    if (!target)
        return 0;
    // Fonts are created for the measuring display when one is given, otherwise for the target
    // itself.
    Display* surface = measure ? measure : target;
    target->BeginPaint();
    // Transparent mode keeps text from painting its own background over the zone's fill. The old
    // mode is restored at the end.
    const int32_t oldMode = target->SetBkMode(TRANSPARENT);
    int32_t handled = 0;
    wFont* font = nullptr;
    const ObjectProperties* fontOf = nullptr;
    // Takes the font off both displays before deleting it, so neither is left holding a deleted
    // font.
    auto popFont = [&]() {
        if (!font)
            return;
        target->PopFont();
        if (surface != target)
            surface->PopFont();
        delete font;
        font = nullptr;
    };
    const DataDictionary& dictionary = DataDictionary::Instance();
    for (int32_t i = 0; i < zones.Count(); ++i) {
        const ZoneRect* zone = zones.Items()[i];
        if (!zone || zone->objectId <= 0 || !zone->properties)
            continue;
        const IntRect rect = ZonePixelRect(i);
        if (clip && !clip->Intersects(rect))
            continue;
        // Counts zones that have a field and properties and meet the clip rectangle, even if no
        // object is found for them below.
        ++handled;
        TextObject* object = ZoneObject(i);
        // Without built objects the dictionary's own object is drawn; this function neither binds
        // it nor deletes it.
        if (!object)
            object = dictionary.Find(zone->objectId);
        if (!object)
            continue;
        // A font is replaced only when the properties differ from those it was made for, so a run
        // of equal zones shares one. Without a font scale no font is set at all.
        if (fontScale && !(fontOf && const_cast<ObjectProperties*>(fontOf)->Equals(zone->properties))) {
            popFont();
            const SIZE base = {int32_t(fontScale->X()), int32_t(fontScale->Y())};
            font = zone->properties->CreateFontFor(base, surface);
            fontOf = zone->properties;
            if (font) {
                target->PushFont(font);
                if (surface != target)
                    surface->PushFont(font);
            }
        }
        // White is treated as no fill, which leaves whatever the target already shows there.
        if (!(zone->properties->backColour == RGBColour(255, 255, 255))) {
            wBrush fill(zone->properties->backColour);
            target->FillRect(rect, &fill);
        }
        object->Draw(target, rect, zone->properties);
        // Drawn last so that the fill and the value cannot cover the outline. The fifth point
        // repeats the first to close it.
        if (zone->properties->ruleLine) {
            IntPoint outline[5] = {{rect.left, rect.top}, {rect.right, rect.top},
                                   {rect.right, rect.bottom}, {rect.left, rect.bottom},
                                   {rect.left, rect.top}};
            target->DrawPolyline(outline, 5);
        }
    }
    popFont();
    target->SetBkMode(oldMode);
    target->EndPaint();
    return handled;
}

// ---- joining zones and moving lines -----------------------------------------------

namespace {

// Side lines as comparable keys: an edge is -1 - side, a line its index.
int32_t SideKey(const ZoneRect& zone, int32_t side, int32_t count)
{
    // Any index outside the line list counts as an edge, giving -1, -2, -3 or -4 by side, so an
    // edge key never equals a line index.
    const int32_t index = zone.lineIndex[side];
    return index >= 0 && index < count ? index : -1 - side;
}

// Indices above a removed line move down by one in every zone.
void DropLineIndex(DynPtrArray<ZoneRect>& zones, bool vertical, int32_t removed)
{
    for (int32_t i = 0; i < zones.Count(); ++i) {
        ZoneRect* zone = zones.At(i);
        if (!zone)
            continue;
        for (int32_t side = vertical ? 0 : 1; side < 4; side += 2) {
            if (zone->lineIndex[side] == removed)
                zone->lineIndex[side] = -1 - side;
            else if (zone->lineIndex[side] > removed)
                --zone->lineIndex[side];
        }
    }
}

}  // namespace

// Finds the first zone, from index start on, whose opposite side lies on the same line. It
// compares lines only, not whether the two zones overlap along them. Returns -1 for an outer edge
// or when there is none.
int32_t ZoneLayout::NeighbourAcross(int32_t z, int32_t side, int32_t start) const
{
    const ZoneRect* zone = z >= 0 && z < zones.Count() ? zones.Items()[z] : nullptr;
    if (!zone)
        return -1;
    const int32_t count = (side == 0 || side == 2) ? vertical.Count() : horizontal.Count();
    const int32_t line = SideKey(*zone, side, count);
    if (line < 0)
        return -1;
    for (int32_t i = start < 0 ? 0 : start; i < zones.Count(); ++i) {
        const ZoneRect* other = zones.Items()[i];
        // The exclusive or with 2 swaps left with right and top with bottom.
        if (other && i != z && SideKey(*other, side ^ 2, count) == line)
            return i;
    }
    return -1;
}

// Forbids joining across a line for the zones on both sides of it, until UpdateJoins or a new
// split allows it again.
void ZoneLayout::ClearJoins(bool isVertical, int32_t line)
{
    const int32_t a = isVertical ? 0 : 1;
    for (int32_t i = 0; i < zones.Count(); ++i)
        if (ZoneRect* zone = zones.At(i))
            for (int32_t side : {a, a + 2})
                if (zone->lineIndex[side] == line)
                    zone->joinable[side] = 0;
}

void ZoneLayout::UpdateJoins(bool isVertical, int32_t line)
{
    if (line < 0)
        return;
    const int32_t a = isVertical ? 0 : 1;
    const int32_t b = a + 2;
    ZoneRect* low = nullptr;    // the zone whose left (top) side is the line
    ZoneRect* high = nullptr;   // the zone whose right (bottom) side is the line
    int32_t lows = 0, highs = 0;
    for (int32_t i = 0; i < zones.Count(); ++i) {
        ZoneRect* zone = zones.At(i);
        if (!zone)
            continue;
        if (zone->lineIndex[a] == line) {
            low = zone;
            ++lows;
        }
        if (zone->lineIndex[b] == line) {
            high = zone;
            ++highs;
        }
    }
    // Joining needs a single zone on each side of the line. With two or more on one side, the zone
    // opposite could not take the place of just one of them, so the flags stay as they are.
    if (lows >= 2 || highs >= 2)
        return;
    if (low)
        low->joinable[a] = 1;
    if (high)
        high->joinable[b] = 1;
}

// Removes a zone by stretching the neighbour across its first joinable side over its space, and
// then drops the line between them. Returns false and changes nothing when no side can be joined;
// the message appears only if an owner is given.
bool ZoneLayout::RemoveZone(int32_t z, Window* owner)
{
    ZoneRect* zone = z >= 0 && z < zones.Count() ? zones.At(z) : nullptr;
    if (!zone)
        return false;
    int32_t side = -1;
    for (int32_t s = 0; s < 4 && side < 0; ++s)
        if (zone->joinable[s])
            side = s;
    if (side < 0) {
        if (owner)
            UiMessageBox(UiText(375), UiText(376), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const int32_t n = NeighbourAcross(z, side, 0);
    if (n < 0)
        return false;
    ZoneRect* neighbour = zones.At(n);
    const int32_t opposite = side ^ 2;
    // The neighbour's facing side moves to the removed zone's far side. If the left of two zones
    // goes, side is 2 and the right zone takes over its left border.
    neighbour->lineIndex[opposite] = zone->lineIndex[opposite];
    neighbour->joinable[opposite] = zone->joinable[opposite];
    const bool isVertical = side == 0 || side == 2;
    // Read before the zone leaves the list, because the line it names is removed afterwards.
    const int32_t line = zone->lineIndex[side];
    zones.RemoveAt(z, true);
    DynPtrArray<ZoneLine>& lines = isVertical ? vertical : horizontal;
    if (line >= 0 && line < lines.Count()) {
        lines.RemoveAt(line, true);
        // Must follow the removal of the line, so that the remaining zones match the shortened
        // list.
        DropLineIndex(zones, isVertical, line);
    }
    // The joins across the neighbour's other two sides may open again.
    const int32_t across = isVertical ? 1 : 0;
    UpdateJoins(!isVertical, neighbour->lineIndex[across]);
    UpdateJoins(!isVertical, neighbour->lineIndex[across + 2]);
    // A single remaining zone would cover the whole area, which is the state of a layout without
    // zones, so the list is emptied.
    if (zones.Count() == 1)
        zones.RemoveAt(0, true);
    return true;
}

// Tells whether the line may go to x without closing or turning over a zone that touches it. It
// moves nothing itself. Between zones from 0 to 50 and 50 to 100, x may be 1 to 99, while 0 and
// 100 are refused.
bool ZoneLayout::CanMoveVerticalLine(int32_t line, int32_t x) const
{
    for (int32_t i = 0; i < zones.Count(); ++i) {
        const ZoneRect* zone = zones.Items()[i];
        if (!zone)
            continue;
        const IntRect r = ZonePixelRect(i);
        if (zone->lineIndex[0] == line && r.right <= x)
            return false;
        if (zone->lineIndex[2] == line && r.left >= x)
            return false;
    }
    return true;
}

// The same test for the other axis: zones below the line must end after y, and zones above it must
// start before y.
bool ZoneLayout::CanMoveHorizontalLine(int32_t line, int32_t y) const
{
    for (int32_t i = 0; i < zones.Count(); ++i) {
        const ZoneRect* zone = zones.Items()[i];
        if (!zone)
            continue;
        const IntRect r = ZonePixelRect(i);
        if (zone->lineIndex[1] == line && r.bottom <= y)
            return false;
        if (zone->lineIndex[3] == line && r.top >= y)
            return false;
    }
    return true;
}
