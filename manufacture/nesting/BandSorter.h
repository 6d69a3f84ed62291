// BandSorter: puts cut-order steps into serpentine bands from the machine's
// start corner: reference points sorted along the primary axis, cut into
// bands of points close on that axis, each band ordered along the secondary
// axis and reversed when that brings its first point nearer the band before.
// A list of values can be carried along.
#ifndef VOK_MANUFACTURE_NESTING_BANDSORTER_H
#define VOK_MANUFACTURE_NESTING_BANDSORTER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"

class CutOrderPos;
class MachineInfo;

class BandSorter
{
public:
    // Orders the steps in place; nothing for fewer than two steps or without
    // a machine. The values are used when they are as many as the steps.
    BandSorter(MachineInfo* machine, DynPtrArray<CutOrderPos>& steps, DynArray<double>* values);

    void CollectPoints();
    void OrderBands();

    double Tolerance() const { return tolerance; }

    struct BandPoint
    {
        Point2D point;
        int32_t value = 2;
        int32_t index = 0;
    };

private:
    MachineInfo* machine;
    DynPtrArray<CutOrderPos>& steps;
    DynArray<double>* values;
    double tolerance;
    DynArray<BandPoint> points;
};

#endif
