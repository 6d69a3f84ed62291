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

// A stretch of a run that the component layout gives one component: start
// and end along the run and the mapping id.
struct RunSegment
{
    double start = 0;
    double end = 0;
    int32_t mappingId = 0;
};

class GridRun
{
public:
    GridRun();
    GridRun(int32_t runDirection, const Point2D& runOrigin, double module);
    GridRun(const GridRun&) = delete;
    GridRun& operator=(const GridRun&) = delete;
    ~GridRun();

    // Slot k, appending 0-slots first when the run is shorter.
    void SetSlots(int32_t first, int32_t last, int32_t value);
    // origin + position modules along the run.
    Point2D SlotPoint(double position) const;
    // Empties the lists and deletes the module lines.
    void Clear();

    DynArray<int32_t> slots;          // 1: module k needs a piece
    Point2D origin;                   // (0, offset) along x, (offset, 0) along y
    int32_t direction = 0;            // 0 along grid x, 1 along grid y
    double moduleLength = 0;
    DynPtrArray<LineDef> moduleLines; // owned; the dash of slot k
    DynPtrArray<Def> pieces;          // grid-line pieces on the run, not owned
    DynArray<RunSegment> segments;    // filled by the component layout
};

#endif
