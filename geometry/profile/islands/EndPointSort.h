// EndPointSort: sorts an EndPointIndex's entries into exactly the order the
// container's quicksort gives under the index's sort condition, but jumps
// over the runs of ends that the condition lets stand on either side of the
// pivot instead of comparing them one by one.
#ifndef VOK_GEOMETRY_PROFILE_ISLANDS_ENDPOINTSORT_H
#define VOK_GEOMETRY_PROFILE_ISLANDS_ENDPOINTSORT_H

#include <cstdint>

class EndPoint;
class EndPointIndex;

class EndPointSort
{
public:
    // False, with the items untouched, when the entries do not suit the fast
    // walk (coordinates not finite, crowds of ends within range of one
    // another, no memory): the caller then sorts the plain way.
    // When sorted, the ends' x, y and flag indexes go position by position
    // into whichever of xs, ys and flags is given (count long each).
    static bool Sort(EndPoint** items, int32_t count, const EndPointIndex& index, double* xs = nullptr,
                     double* ys = nullptr, int32_t* flags = nullptr);
};

#endif
