// SurfaceObject: one object placed on a frame layout surface: a service (with
// its size constraints), a boundary or a plain mark, with its shape, size,
// reference point and alignment.
#ifndef VOK_VIEWS_FRAMELAYOUT_SURFACEOBJECT_H
#define VOK_VIEWS_FRAMELAYOUT_SURFACEOBJECT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "database/services/DesignItemInfo.h"
#include "design/DesignConstraints.h"
#include "persist/Storable.h"

class SurfaceObject : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1260609;
    enum Kind : int32_t { KindMark = 0, KindService = 1, KindBoundary = 2, KindOther = 3 };
    enum Shape : int32_t { ShapePoint = 0, ShapeRound = 1, ShapeRectangular = 2, ShapeOval = 3 };

    SurfaceObject(int64_t id, int32_t surfaceIndex);
    ~SurfaceObject() override;
    SurfaceObject(const SurfaceObject&) = delete;
    SurfaceObject& operator=(const SurfaceObject&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Every stored field, the id included.
    void Assign(const SurfaceObject& other);
    SurfaceObject* Clone() const;
    VokText DisplayName() const;
    // Sizes from the constraints' maxima, shape from their shape code.
    void UpdateFromConstraints();

    int64_t id;
    int32_t surfaceIndex;
    int32_t kind = KindMark;
    VokText name;
    Point2D position;
    double markerSize = 1.0;
    int32_t shape = ShapePoint;
    int32_t horizontalAlignment = 1;
    int32_t verticalAlignment = 1;
    double width = 10.0;
    double depth = 10.0;
    double diameter = 10.0;
    VokText serviceName;
    int32_t serviceId = -1;
    Point2D labelOffset{-20, -20};
    double dimensionOffset = 10.0;
    int32_t datum = 0;
    int32_t serviceFlag = 0;
    DesignConstraints constraints;
    int32_t colour = -1;
    DesignItemInfo designItemInfo;
    DynPtrArray<VokText> kindNames{true};
    DynPtrArray<VokText> horizontalNames{true};
    DynPtrArray<VokText> verticalNames{true};
    DynPtrArray<VokText> shapeNames{true};
    int32_t beingMoved = 0;
};

#endif
