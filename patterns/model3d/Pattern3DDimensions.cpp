// Linear dimensions of a Pattern3D: one Dimension3D for a dim of the owning
// pattern between two points, labelled with the dim's letter or caption.
#include "patterns/model3d/Pattern3D.h"

#include <cmath>

#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/Dimension3D.h"

namespace {

const int32_t kDimsMaskBits = 0x7F;
const int32_t kDimsMaskFixed = 0x80;
const double kDimsUnsetValue = 1000000.0;

// The dim's own mask when the user fixed it, else the caller's, which the dim keeps.
int32_t DimsRecordMask(int32_t& recordMask, int32_t callerMask)
{
    if (recordMask & kDimsMaskFixed)
        return recordMask & kDimsMaskBits;
    recordMask = (recordMask & ~kDimsMaskBits) | (callerMask & kDimsMaskBits);
    return callerMask;
}

} // namespace

void Pattern3D::AddDimension(int32_t i, Point3D p1, Point3D p2, int32_t viewMask,
                             int32_t kindFlag, const Point3D* direction, Pattern3D* source,
                             int32_t valueCheck, int32_t option, double angle)
{
    Pattern3D* from = source ? source : this;
    Pattern* owner = from->pattern;
    if (!owner || i >= owner->GetDimCount())
        return;
    if (valueCheck && i >= 0) {
        const double d = owner->GetDimValue(i);
        if (d < kDimsUnsetValue && std::fabs(p1.DistanceTo(p2) - d) > 0.0001)
            return;
    }
    if (!AnnotationsAllowed())
        return;
    int32_t mask = viewMask;
    if (i >= 0)
        if (PatternDim* dim = owner->GetDim(i))
            mask = DimsRecordMask(dim->flags, viewMask);
    if (p1.IsNear(p2, 0.001))
        return;
    Dimension3D dimension;
    const Line3D line(p1, p2, mask, 2048);
    if (kindFlag)
        dimension.InitLinearReversed(i, mask, line, nullptr);
    else
        dimension.InitLinear(i, mask, line, nullptr);
    if (i >= 0)
        dimension.label = from->GetDimLabel(i);
    dimension.SetTextDirection(direction);
    dimension.option = option;
    if (angle != 0) {
        dimension.arcStart = 0;
        dimension.arcEnd = angle;
    }
    AddDef3D(dimension.Clone());
}

void Pattern3D::AddDimensionBasic(int32_t i, Point3D a, Point3D b)
{
    AddDimension(i, a, b, 127, 1, nullptr, nullptr, 0, 0, 0);
}
