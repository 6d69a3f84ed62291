// CadPosInfo: the CAD position of an item, one point.
#ifndef VOK_ITEM_CADPOSINFO_H
#define VOK_ITEM_CADPOSINFO_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class CadPosInfo : public Storable
{
public:
    // ClassId and the registration both use this constant, so a created object reports the id it
    // was registered under.
    static constexpr uint32_t ClassIdValue = 6020204;

    CadPosInfo() = default;
    explicit CadPosInfo(const Point3D& p) : point(p) {}
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Stored as an object in its own right, not as loose coordinates.
    Point3D point;
};

#endif
