// ResolvedEnd: the real sizes and shape of one end of a fitting's repeated
// end group, as its dims, options and connector give them. Fittings derive
// their own end records from it.
#ifndef VOK_PATTERNS_BASE_RESOLVEDEND_H
#define VOK_PATTERNS_BASE_RESOLVEDEND_H

#include <cstdint>

class ResolvedEnd
{
public:
    double width = 0;
    double depth = 0;          // the width again for a round end
    double radius = 0;         // half the smaller size for round and flat-oval ends
    double offset1 = 0;
    double offset2 = 0;
    double extension = 0;      // 0 when the end has no size
    double extraDim = 0;       // the seventh dim, 0 for six-dim ends
    double extraOption = 0;
    int32_t endNumber = -1;
    int32_t seamNumber = -1;
    int32_t rectangular = 0;   // exactly one of the three shape flags is 1
    int32_t round = 0;
    int32_t oval = 0;
    int32_t offset1IsChoice = 0;
    int32_t offset2IsChoice = 0;
    int32_t dimOffset = 0;
    int32_t optionOffset = 0;
    int32_t firstDim = 0;
    int32_t firstOption = 0;
};

#endif
