// Point3DArray: a counted list of heap points, the form of profiles and
// outlines (duct-end outlines, point lists of 3D curves); element i is the
// i-th point of the profile.
#ifndef VOK_GEOMETRY_POINT3DARRAY_H
#define VOK_GEOMETRY_POINT3DARRAY_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"

class Pattern3D;

class Point3DArray : public DynPtrArray<Point3D>
{
public:
    // An owning list deletes its points.
    explicit Point3DArray(bool owns = true) : DynPtrArray<Point3D>(owns) {}

    // Adds to the model one quad per step between this list (B) and a:
    // corners B[i], B[i + 1], a[i + 1], a[i]. n -1 takes count - 1 of this
    // list. Bit 1 of an edge word is the edge along B, 4 along a, 8 the line
    // a[i]-B[i] and 2 the line a[i + 1]-B[i + 1].
    //  bandA: no lines within bandA / 2 of the ends and the middle;
    //  bandB: none around the quarter points;
    //  sparse: eight evenly spaced lines only;
    //  skip: steps left out; seams: the only indexes whose lines are drawn
    //  (a seam list switches the three options off).
    // Refused (false, nothing added) without a model, for fewer than one
    // step, or when either list lacks one of the n + 1 points.
    bool SkinBetween(Point3DArray& a, Pattern3D* model, int32_t n, int32_t edges1,
                     int32_t edges2, int32_t bandA = 0, int32_t bandB = 0, int32_t sparse = 0,
                     DynArray<int32_t>* skip = nullptr, int32_t unused = 0, int32_t split = 0,
                     DynArray<int32_t>* seams = nullptr, int32_t tag = 0);
};

#endif
