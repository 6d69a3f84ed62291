// Helpers the oval fittings share for their ends: the connector two ends
// have in common, which the size adjustment of a run uses.
#ifndef VOK_PATTERNS_OVALS_OVALENDS_H
#define VOK_PATTERNS_OVALS_OVALENDS_H

#include <cstdint>

#include "patterns/base/Pattern.h"

// End a when ends a and b carry the same connector, else 0 (no connector).
inline int32_t OvalCommonConnectorEnd(const Pattern& pattern, int32_t a, int32_t b)
{
    return pattern.GetEndConnectorIndex(a) == pattern.GetEndConnectorIndex(b) ? a : 0;
}

#endif
