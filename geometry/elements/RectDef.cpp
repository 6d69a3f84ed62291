/*
 * Stores a rectangle as two opposite corners and derives everything else from them. The corners
 * may come in either order, so UpdateBounds sorts them, while Recalculate works out the diagonal
 * and uses it to decide whether the rectangle is valid.
 */
#include "geometry/elements/RectDef.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "persist/StoreArchive.h"

RectDef::RectDef() : x1(0), y1(0), x2(0), y2(0), diagonal(0)
{
    kind = KindRect;
}

RectDef::RectDef(double ax1, double ay1, double ax2, double ay2)
    : x1(ax1), y1(ay1), x2(ax2), y2(ay2), diagonal(0)
{
    kind = KindRect;
    Recalculate();
}

RectDef::~RectDef() {}

uint32_t RectDef::ClassId() const
{
    return ClassIdValue;
}

Storable* RectDef::Create()
{
    return new (std::nothrow) RectDef();
}

void RectDef::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(x1);
    archive.TransferDouble(y1);
    archive.TransferDouble(x2);
    archive.TransferDouble(y2);
    archive.NextSection();
    Def::Serialise(archive);
    // The diagonal is not stored in the archive, so it is rebuilt from the corners after reading.
    if (archive.IsReading())
        diagonal = SafeSqrt(Square(x2 - x1) + Square(y2 - y1));
}

// Goes round the outline without repeating the first corner: (0, 0) and (4, 3) give (0, 0), (0,
// 3), (4, 3), (4, 0).
int32_t RectDef::AppendVertices(DynArray<Point2D>& points, const double*) const
{
    points.InsertAt(Point2D(x1, y1), -1);
    points.InsertAt(Point2D(x1, y2), -1);
    points.InsertAt(Point2D(x2, y2), -1);
    points.InsertAt(Point2D(x2, y1), -1);
    return 4;
}

void RectDef::UpdateBounds()
{
    if (boundsValid)
        return;
    bounds.SetMin(x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2);
    bounds.SetMax(x1 > x2 ? x1 : x2, y1 > y2 ? y1 : y2);
    boundsValid = 1;
}

void RectDef::Scale(double sx, double sy)
{
    x1 *= sx;
    x2 *= sx;
    y1 *= sy;
    y2 *= sy;
}

Def* RectDef::TransformedCopy(const DefPlacement& placement) const
{
    const Point2D a = PlaceByPlacement(Point2D(x1, y1), placement);
    const Point2D b = PlaceByPlacement(Point2D(x2, y2), placement);
    return new (std::nothrow) RectDef(a.X(), a.Y(), b.X(), b.Y());
}

Def* RectDef::Clone() const
{
    RectDef* copy = new (std::nothrow) RectDef(x1, y1, x2, y2);
    if (copy)
        CopyAttributesTo(copy);
    return copy;
}

void RectDef::Recalculate()
{
    diagonal = SafeSqrt(Square(x2 - x1) + Square(y2 - y1));
    kind = KindRect;
    // The diagonal is 0 when the corners coincide; a rectangle with height but no width still
    // counts as valid.
    if (diagonal == 0)
        UseFlag |= FlagInvalid;
    else
        UseFlag &= ~uint32_t(FlagInvalid);
}
