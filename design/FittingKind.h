// Names of the built-in design-line fitting kinds, the codes that button
// lookups and the mapping report start from.
#ifndef VOK_DESIGN_FITTINGKIND_H
#define VOK_DESIGN_FITTINGKIND_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"

constexpr int32_t FittingKindCount = 22;

// The kinds a node's classification gives.
enum FittingKind : int32_t {
    FittingUnresolved = 0, FittingBend = 1, FittingRedILTee = 2, FittingRedEOLTee = 3,
    FittingRed4Way = 4, FittingTerminal = 5, FittingSource = 6, FittingInline = 7,
    FittingRedInline = 8, FittingShapeChange = 9, FittingOpenEnd = 10, FittingRedBend = 11,
    FittingOffset = 12, FittingOffsetReducer = 13, FittingOffsetShapeChange = 14,
    FittingOffsetBend = 15, FittingOffsetRedBend = 16, FittingOffsetTee = 17,
    FittingOffsetEOLTee = 18, FittingOffset4Way = 19, FittingStoredComplex = 20,
    FittingDropIntoFall = 21
};

// The name of kind 0..21; empty for kind 20 and any other number.
VokText FittingKindName(int32_t kind);

// Appends every named kind in kind order, leaving out "Unresolved" and
// "Inline" on request; the number of names appended.
int32_t ListFittingKindNames(DynArray<VokText>& list, bool leaveOutUnresolved,
                             bool leaveOutInline);

#endif
