// GridRun: one run of a ceiling grid along grid x or grid y: which modules
// along it need a runner or tee piece, with a drawing dash for each.
#ifndef VOK_VIEWS_ZONES_GRIDRUN_H
#define VOK_VIEWS_ZONES_GRIDRUN_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"

class Def;
class LineDef;

class GridRun
{
public:
    GridRun();
    GridRun(int32_t runDirection, const Point2D& runOrigin, double module);
    GridRun(const GridRun&) = delete;
    GridRun& operator=(const GridRun&) = delete;
    ~GridRun();

    // Empties the lists and deletes the module lines.
    void Clear();

    DynArray<int32_t> slots;          // 1: module k needs a piece
    Point2D origin;                   // (0, offset) along x, (offset, 0) along y
    int32_t direction = 0;            // 0 along grid x, 1 along grid y
    double moduleLength = 0;
    DynPtrArray<LineDef> moduleLines; // owned; the dash of slot k
    DynPtrArray<Def> pieces;          // grid-line pieces on the run, not owned
};

#endif
