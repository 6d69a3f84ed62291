// StripCell: the six corners of one cell of a strip between two profiles,
// numbered 0 to 5, for the cell volumes of panel routines.
#ifndef VOK_PATTERNS_BASE_STRIPCELL_H
#define VOK_PATTERNS_BASE_STRIPCELL_H

#include "geometry/kernel/Point3D.h"

class StripCell
{
public:
    StripCell() = default;
    // The owner is kept with the record; nothing here reads it.
    StripCell(void* owner, const Point3D (&points)[6]);

    // The unit normal of the plane through corners 0, 1 and 2.
    Point3D Normal(bool negate) const;
    // The pyramid over the base of corners 0-3 in XZ with height |y of 5|.
    double PyramidVolume() const;
    // Turns the cell about X so that corner 4 - corner 1 lies along Z, then
    // the wedge |x of 0| x |z of 4| x |y of 5| / 6.
    double WedgeVolume();
    // Moves the cell into its own frame: corner 1 at the origin, corner 0 on
    // +X and corners 0, 1, 2 in the XZ plane (Y the reversed normal of
    // (c1 - c0) x (c2 - c0)). A cell whose corners 0, 1, 2 make no plane only
    // moves.
    void ToLocalFrame();
    // The cell's volume: moved to its own frame, pyramid plus wedge.
    double Volume();

    void* owner = nullptr;
    Point3D corners[6];
};

#endif
