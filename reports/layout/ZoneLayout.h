// ZoneLine, ZoneRect, ZoneLayout and PageZoneLayout: a rectangle divided by
// lines in percent into zones that each hold one data field with its print
// properties; a page layout is a header and a footer layout with the lines
// of the report font each takes. Here their stored form and copies.
#ifndef VOK_REPORTS_LAYOUT_ZONELAYOUT_H
#define VOK_REPORTS_LAYOUT_ZONELAYOUT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/Point2D.h"
#include "persist/Storable.h"

class Display;
class ObjectProperties;
class Window;
class ReportContext;
class TextObject;

class ZoneLine : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 7079801;
    explicit ZoneLine(double at = 0) : position(at) {}
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    double position;
};

class ZoneRect : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 7079802;
    ZoneRect() = default;
    ~ZoneRect() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    ZoneRect* Clone() const;

    // Left, top, right, bottom: the line index (negative: an edge) and
    // whether the side may join its neighbour.
    int32_t lineIndex[4] = {-1, -2, -3, -4};
    int32_t joinable[4] = {0, 0, 0, 0};
    int32_t objectId = 0;
    ObjectProperties* properties = nullptr;   // owned, may be null

private:
    ZoneRect(const ZoneRect&) = delete;
    ZoneRect& operator=(const ZoneRect&) = delete;
};

class ZoneLayout : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 7079803;
    static constexpr int32_t MaxStoredCount = 100000;
    ZoneLayout();
    ~ZoneLayout() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Lines and zones; the zone objects stay.
    void Clear();
    // Lines and zones; neither the area nor the zone objects are copied.
    void CopyFrom(const ZoneLayout& other);

    // ---- geometry, in the device units of the area -------------------------
    void SetArea(const IntRect& rect) { area = rect; }
    const IntRect& Area() const { return area; }
    IntPoint PercentToPixel(const Point2D& percent) const;
    Point2D PixelToPercent(const IntPoint& point) const;
    // A side's position in percent: its line, or the layout's edge when the
    // index lies outside its list.
    double SidePosition(const ZoneRect& zone, int32_t side) const;
    // An index outside the zones gives the whole area.
    IntRect ZonePixelRect(int32_t zone) const;
    // The zone holding the point (right and bottom edges excluded); -1.
    int32_t ZoneAt(const IntPoint& point) const;
    // Splits the zone at the point by a new line; false on the zone's own
    // edge. The new zone is empty; newAbove (newLeft) puts it first.
    bool SplitAtY(const IntPoint& point, bool newAbove);
    bool SplitAtX(const IntPoint& point, bool newLeft);
    // Joins the zone into its neighbour across its first joinable side and
    // deletes the line between them; a last remaining zone goes too. With
    // an owner the user hears why a zone cannot go.
    bool RemoveZone(int32_t zone, Window* owner);
    // The first zone from start whose side opposite to side lies on the
    // zone's line of that side; -1.
    int32_t NeighbourAcross(int32_t zone, int32_t side, int32_t start) const;
    // A line may move only strictly between the far sides of its zones.
    bool CanMoveVerticalLine(int32_t line, int32_t x) const;
    bool CanMoveHorizontalLine(int32_t line, int32_t y) const;
    void ClearJoins(bool vertical, int32_t line);
    void UpdateJoins(bool vertical, int32_t line);

    // ---- objects for printing ---------------------------------------------
    // A dictionary copy per zone (null for an empty zone or an unknown id);
    // the number of zones with an object id.
    int32_t BuildZoneObjects();
    void ClearZoneObjects();
    void BindZoneObjects(ReportContext* context);
    // Each returns how many zone objects it reached.
    int32_t SetObjectPointer(int32_t objectId, const void* value);
    int32_t SetObjectReal(double value);
    int32_t SetPageNumbers(int32_t page, int32_t count);
    // Draws every zone's object into its rectangle of the area, each in
    // the font of its properties scaled by fontScale (a font of the
    // surface's own when null); clip limits the zones drawn. The number of
    // zones handled.
    int32_t Draw(Display* target, const IntRect* clip, const Point2D* fontScale,
                 Display* measure);
    TextObject* ZoneObject(int32_t zone) const;

    // ---- files ------------------------------------------------------------
    // A zone layout file (archive version 1), through a temporary file; on
    // failure with report set the path is shown. Refused over the file a
    // load of this layout failed to read.
    bool Save(const char16_t* path, bool report);
    // The current form, else the old binary form; cleared and false when
    // neither reads whole.
    bool Load(const char16_t* path);
    // The old binary form, every count and size checked against the file;
    // after a whole read the user may have it written in the current form.
    bool ReadOldFormat(const char16_t* path);

    DynPtrArray<ZoneLine> horizontal{true};
    DynPtrArray<ZoneLine> vertical{true};
    DynPtrArray<ZoneRect> zones{true};
    DynPtrArray<TextObject> zoneObjects{true};
    IntRect area;
    // The file the last load failed to read (not stored, not copied).
    VokText loadFailedPath;

private:
    ZoneLayout(const ZoneLayout&) = delete;
    ZoneLayout& operator=(const ZoneLayout&) = delete;
};

class PageZoneLayout : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 18050001;
    PageZoneLayout() = default;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    void Clear();
    void CopyFrom(const PageZoneLayout& other);
    bool IsEmpty() const { return header.zones.Count() == 0 && footer.zones.Count() == 0; }
    // A page zone layout file (archive version 2), through a temporary file;
    // refused over the file a load of this layout failed to read.
    bool Save(const char16_t* path);
    // A zone layout file of version 1 becomes the header (height 8).
    bool Load(const char16_t* path, bool report);
    static void RegisterStoredClasses();

    ZoneLayout header;
    int32_t headerHeight = 8;
    ZoneLayout footer;
    int32_t footerHeight = 0;
    // The file the last load failed to read (not stored, not copied).
    VokText loadFailedPath;

private:
    PageZoneLayout(const PageZoneLayout&) = delete;
    PageZoneLayout& operator=(const PageZoneLayout&) = delete;
};

#endif
