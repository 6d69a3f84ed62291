// Surface: a face of a frame layout on which objects are placed; its
// SurfaceData holds the name, size, placements and the objects.
#ifndef VOK_VIEWS_FRAMELAYOUT_SURFACE_H
#define VOK_VIEWS_FRAMELAYOUT_SURFACE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/Size2D.h"
#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "persist/Storable.h"

class SurfaceObject;

class SurfaceData
{
public:
    SurfaceData() = default;
    // Deep: the objects are cloned with their ids.
    SurfaceData(const SurfaceData& other);
    SurfaceData& operator=(const SurfaceData&) = delete;
    void Assign(const SurfaceData& other);

    VokText name;
    Size2D size;
    Matrix3D placement;
    Matrix3D inversePlacement;
    int32_t orientation = -1;
    DynPtrArray<SurfaceObject> objects{true};
};

class Surface : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1250609;

    explicit Surface(const SurfaceData& data);
    Surface();
    ~Surface() override;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    SurfaceData& Data() const { return *data; }
    // The object with that id, or null.
    SurfaceObject* FindObject(int64_t id) const;

    DynArray<Point2D> marksAcross;
    DynArray<Point2D> marksDown;

private:
    SurfaceData* data;
};

#endif
