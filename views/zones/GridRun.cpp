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
}
