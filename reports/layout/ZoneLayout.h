// ZoneLine, ZoneRect, ZoneLayout and PageZoneLayout: a rectangle divided by
// lines in percent into zones that each hold one data field with its print
// properties; a page layout is a header and a footer layout with the lines
// of the report font each takes. Here their stored form and copies.
#ifndef VOK_REPORTS_LAYOUT_ZONELAYOUT_H
#define VOK_REPORTS_LAYOUT_ZONELAYOUT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

class ObjectProperties;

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
    ZoneLayout() = default;
    ~ZoneLayout() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    void Clear();
    void CopyFrom(const ZoneLayout& other);

    DynPtrArray<ZoneLine> horizontal{true};
    DynPtrArray<ZoneLine> vertical{true};
    DynPtrArray<ZoneRect> zones{true};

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
    static void RegisterStoredClasses();

    ZoneLayout header;
    int32_t headerHeight = 8;
    ZoneLayout footer;
    int32_t footerHeight = 0;

private:
    PageZoneLayout(const PageZoneLayout&) = delete;
    PageZoneLayout& operator=(const PageZoneLayout&) = delete;
};

#endif
