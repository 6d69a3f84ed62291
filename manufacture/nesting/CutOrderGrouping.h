// Cut-order grouping: the steps of a sheet split into groups cut together:
// by the machine's tool sequence, by multi-torch set-up (copies and
// spacing) and by placed part; small holes switched to the marking tool.
// Groups refer to the list's steps; the list keeps owning them.
#ifndef VOK_MANUFACTURE_NESTING_CUTORDERGROUPING_H
#define VOK_MANUFACTURE_NESTING_CUTORDERGROUPING_H

#include <cstdint>

#include "core/DynPtrArray.h"

class CutOrderFacts;
class CutOrderList;
class CutOrderPos;
class Island;
class MachineInfo;
class NestGroup;

typedef DynPtrArray<CutOrderPos> StepGroup;
typedef DynPtrArray<StepGroup> StepGroups;

// One group of the steps with an island, their small holes switched to the
// marking tool; each is measured into the facts when they are given. The
// pierce, when given, is made on each step first.
typedef void (*StepPierce)(CutOrderPos& step, MachineInfo* machine);
bool StartGroups(CutOrderList& list, MachineInfo* machine, StepGroups& groups,
                 CutOrderFacts* facts = nullptr, StepPierce pierce = nullptr);
bool SubstituteSmallHoleTool(Island& island, MachineInfo* machine);
bool GroupByTool(CutOrderList& list, MachineInfo* machine, StepGroups& groups);
bool GroupByCopies(CutOrderList& list, MachineInfo* machine, StepGroups& groups, NestGroup* group);
bool GroupByPart(CutOrderList& list, MachineInfo* machine, StepGroups& groups);
int CompareCopies(const CutOrderPos* a, const CutOrderPos* b);
int ComparePart(const CutOrderPos* a, const CutOrderPos* b);
bool CopiesDiffer(CutOrderPos* a, CutOrderPos* b, double tolerance);
bool EndsToolRun(CutOrderList& list, MachineInfo* machine, StepGroups& groups, int32_t i);
bool EndsCopiesRun(CutOrderList& list, MachineInfo* machine, StepGroups& groups, int32_t i);
// The measures the grouping reads the torch counts from, while the builder
// runs; null afterwards.
void SetGroupingFacts(const CutOrderFacts* facts);
// Empties every group (the steps stay with their list) and deletes them.
void DeleteGroups(StepGroups& groups);

#endif
