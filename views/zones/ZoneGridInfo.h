// ZoneGridInfo: the geometry of a zone's ceiling grid as the user sets it:
// module size, angle, the alignment point and how the grid is shown.
#ifndef VOK_VIEWS_ZONES_ZONEGRIDINFO_H
#define VOK_VIEWS_ZONES_ZONEGRIDINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ZoneGridInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1200709;
    // The alignment point's coordinates while it is not set.
    static constexpr double kUnsetAlign = 2147483647.0;

    ZoneGridInfo();
    ZoneGridInfo(const ZoneGridInfo& other);
    ZoneGridInfo& operator=(const ZoneGridInfo& other);
    ~ZoneGridInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Modes 0 and 1 copy everything; any other mode the module size alone.
    ZoneGridInfo* Clone(int32_t mode) const;
    void CopyModuleSize(const ZoneGridInfo& other);
    bool AlignPointSet() const;

    Point2D moduleSize;     // x across grid x, y along grid y
    double angle = 0;       // degrees against the zone plane's x axis
    Point2D alignPoint;
    int32_t style = 0;      // 0 grid lines, 1 components, 2 lines and tiles
    DynArray<VokText> styleNames;
    int32_t alignX = 0;     // 1: the point is mid-module along grid x
    int32_t alignY = 0;
    DynArray<VokText> alignNames;

private:
    void BuildNames();
};

#endif
