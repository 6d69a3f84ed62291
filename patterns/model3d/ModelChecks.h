// ModelChecks: the sanity checks every built Pattern3D gets: finite
// coordinates, a box in proportion to the pattern's size, one end marker
// per declared end, watertight closed bodies and face area per surface tag.
#ifndef VOK_PATTERNS_MODELCHECKS_H
#define VOK_PATTERNS_MODELCHECKS_H

#include <cstdint>

#include "core/DynArray.h"

class Pattern3D;

struct ModelCheckInput
{
    // Largest dimension of the pattern; 0 or below skips the box check.
    double size = 0;
    // Ends the pattern declares; -1 skips the end check.
    int32_t declaredEnds = -1;
    // The faces form closed bodies: every edge must be shared by two faces.
    bool closed = false;
};

struct ModelCheckResult
{
    int32_t nonFinite = 0;       // faces and markers with a non-finite coordinate
    bool boundsInProportion = true;
    bool endsMatch = true;
    int32_t openEdges = 0;       // edges not used by exactly two faces (closed only)
    // Face area per surface tag, tags in order of first use.
    DynArray<int32_t> tags;
    DynArray<double> areas;

    bool Passed() const
    {
        return nonFinite == 0 && boundsInProportion && endsMatch && openEdges == 0;
    }
    // Summed face area of the tag; 0 when no face carries it.
    double AreaOfTag(int32_t tag) const;
};

// Corners within 0.001 of each other count as one vertex.
void CheckModel(const Pattern3D& model, const ModelCheckInput& input, ModelCheckResult& out);

#endif
