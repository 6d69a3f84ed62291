// Names of the built-in design-line fitting kinds, the codes that button
// lookups and the mapping report start from.
#ifndef VOK_DESIGN_FITTINGKIND_H
#define VOK_DESIGN_FITTINGKIND_H

#include <cstdint>

#include "core/VokText.h"

constexpr int32_t FittingKindCount = 22;

// The name of kind 0..21; empty for kind 20 and any other number.
VokText FittingKindName(int32_t kind);

#endif
