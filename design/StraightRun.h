// StraightRun: the straights of one straight run in run order; shifts length
// between them so that as many as possible reach the standard length or
// vanish, then lays the remaining items end to end again. Mode 0 balances
// pairs of short straights, mode 1 merges straights up to the standard
// length.
#ifndef VOK_DESIGN_STRAIGHTRUN_H
#define VOK_DESIGN_STRAIGHTRUN_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "design/LineStraight.h"

class DesignInterface;
class ItemStruct;

class StraightRun
{
public:
    // The straights are not owned; the interface (may be null) takes the
    // emptied items that are in the job.
    StraightRun(DesignInterface* designInterface, DynPtrArray<LineStraight>& straights);

    void Optimise(int32_t mode);
    // The result of a trial on clones; no item is touched.
    int32_t Evaluate(int32_t mode);
    // Both change lengths and positions only; list null: the run's straights.
    int32_t BalancePairs(DynPtrArray<LineStraight>* list);
    int32_t MergeToStandard(DynPtrArray<LineStraight>* list);
    int32_t Finalise();
    bool CanTransfer(DynPtrArray<LineStraight>& list, int32_t grow, int32_t shrink, double amount);
    bool Transfer(DynPtrArray<LineStraight>& list, int32_t grow, int32_t shrink, double amount);
    // The run's extent along its direction.
    double MeasureSpan(DynArray<double>* branchLows, DynArray<double>* branchHighs);

    static bool IsShort(const LineStraight* s);

    // Items emptied while in the job, handed to the interface (or left to
    // the caller without one).
    DynPtrArray<ItemStruct> removed{false};

private:
    DesignInterface* m_designInterface;
    DynPtrArray<LineStraight>& m_straights;
};

#endif
