// Annotate3D: one text of a 3D model: a free text, the value text of a
// dimension, or the label of a connector end or a seam, with the points and
// values the views need to place and fill it.
#ifndef VOK_PATTERNS_ANNOTATE3D_H
#define VOK_PATTERNS_ANNOTATE3D_H

#include <cstdint>

#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/model3d/Def3D.h"

class Annotate3D : public Def3D
{
public:
    static constexpr uint32_t ClassIdValue = 1506;

    // What made the text.
    enum : int32_t {
        FreeText = 0,
        DimValue = 1,
        ConnectorLabel = 2,
        SeamLabel = 3,
        DimRadius = 4,
        DimAngle = 5
    };

    explicit Annotate3D(int32_t viewMask = 0) : Def3D(viewMask, 0) {}

    int32_t GetKind() const override { return KindText; }
    Def3D* Clone() const override { return new Annotate3D(*this); }
    // Position, anchor and second point move with the model.
    int32_t PointCount() const override { return 3; }
    Point3D& PointAt(int32_t i) override
    {
        return i == 0 ? position : (i == 1 ? anchor : secondPoint);
    }
    using Def3D::PointAt;

    Point3D position;
    VokText text;
    int32_t alignH = 0;
    int32_t alignV = 0;
    int32_t reference = -1;         // dim index, end or seam number; -1 free
    int32_t annotationKind = FreeText;
    int32_t extra = 0;
    VokText secondText;             // value text, connector or seam name
    Point3D anchor;
    Point3D secondPoint;            // the leader end of a connector label
    int32_t flag = 0;
    double value1 = 0;              // connector width
    double value2 = 0;              // connector depth
    int32_t surfaceTag = 0;

protected:
    Annotate3D(const Annotate3D&) = default;
};

#endif
