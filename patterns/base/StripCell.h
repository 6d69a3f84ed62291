// StripCell: the six corners of one cell of a strip between two profiles,
// numbered 0 to 5, for the cell volumes of panel routines.
#ifndef VOK_PATTERNS_BASE_STRIPCELL_H
#define VOK_PATTERNS_BASE_STRIPCELL_H

#include "geometry/kernel/Point3D.h"

class StripCell
{
public:
    // Moves the cell into its own frame: corner 1 at the origin, corner 0 on
    // +X and corners 0, 1, 2 in the XZ plane (Y the reversed normal of
    // (c1 - c0) x (c2 - c0)). A cell whose corners 0, 1, 2 make no plane only
    // moves.
    void ToLocalFrame();

    Point3D corners[6];
};

#endif
