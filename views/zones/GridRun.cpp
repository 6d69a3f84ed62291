/*
 * Keeps the slot values of one grid run and turns a position counted in modules into a point on
 * the plane.
 */
#include "views/zones/GridRun.h"

#include "geometry/elements/LineDef.h"

GridRun::GridRun() : moduleLines(true), pieces(false) {}

GridRun::GridRun(int32_t runDirection, const Point2D& runOrigin, double module)
    : origin(runOrigin), direction(runDirection), moduleLength(module), moduleLines(true),
      pieces(false)
{
}

GridRun::~GridRun()
{
    Clear();
}

void GridRun::Clear()
{
    moduleLines.DeleteAll(true);
    pieces.Clear();
    slots.RemoveAll();
    segments.RemoveAll();
}

// A gap before first is filled with 0: with two slots, setting 4 to 5 appends four zeros, then
// writes both.
void GridRun::SetSlots(int32_t first, int32_t last, int32_t value)
{
    if (first < 0 || first > last)
        return;
    if (slots.Count() < last + 1)
        slots.AppendCopies(last + 1 - slots.Count(), 0);
    for (int32_t k = first; k <= last; ++k)
        slots.At(k) = value;
}

Point2D GridRun::SlotPoint(double position) const
{
    const double d = position * moduleLength;
    return direction == 0 ? Point2D(origin.X() + d, origin.Y()) : Point2D(origin.X(), origin.Y() + d);
}
