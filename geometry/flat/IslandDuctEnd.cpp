// The end profile made from an Island's outline.
#include "geometry/flat/Island.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/OutlineRecord.h"
#include "patterns/ductend/DuctEnd.h"

namespace {

// 1 / tan of the tilt; 0 where the tangent vanishes or is unbounded (a
// tilt of 0, 90 or 180 degrees raises nothing).
double TiltFactor(double degrees)
{
    // Near 90 degrees the computed tangent can be huge but finite, hence the bound beside the
    // isfinite test. A tilt of 45 degrees gives a factor of 1.
    const double t = TanDeg(degrees);
    if (t == 0 || !std::isfinite(t) || std::fabs(t) > 1e12)
        return 0;
    return 1 / t;
}

} // namespace

// The caller owns the returned end, and also the record if outline is given. Without memory for
// the end the result is null, but the requested outputs are still filled.
DuctEnd* Island::MakeDuctEnd(double z, DynArray<int32_t>* elementStarts, double xScale,
                             double yScale, double tiltY, double tiltX, OutlineRecord** outline,
                             DynArray<Point2D>* points)
{
    OutlineRecord* record = new (std::nothrow) OutlineRecord(Point2D(0, 0), xScale, yScale);
    if (!record)
        return nullptr;
    DynArray<Point2D> list;
    ToPointList(list, ElementCursor::CutProfile, 1, record, 0);
    DuctEnd* end = new (std::nothrow) DuctEnd(0, 0);
    if (end) {
        end->SetFrom2D(list, z, 1, 1, true);
        if (tiltY != 0 || tiltX != 0) {
            const double fy = tiltY != 0 ? TiltFactor(tiltY) : 0;
            const double fx = tiltX != 0 ? TiltFactor(tiltX) : 0;
            // The rise depends on x and y in the profile's own frame, so the points are shifted
            // there and back. With tiltY 45 alone, a point at local y = 10 rises by 10.
            end->ToLocal();
            for (int32_t i = 0; i < end->Count(); ++i) {
                Point3D* p = end->PointAt(i);
                if (p)
                    p->z += p->y * fy + p->x * fx;
            }
            end->ToGlobal();
        }
    }
    // Copied out before the record may be deleted below.
    if (elementStarts)
        *elementStarts = record->firstPoints;
    if (outline)
        *outline = record;
    else
        delete record;
    if (points)
        *points = list;
    return end;
}
