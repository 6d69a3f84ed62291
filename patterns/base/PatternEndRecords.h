// Small records of fitting ends: the dims and options of a cap end, and the
// sizes and class of an end's shape.
#ifndef VOK_PATTERNS_BASE_PATTERNENDRECORDS_H
#define VOK_PATTERNS_BASE_PATTERNENDRECORDS_H

#include <cstdint>

// Where a cap end's dims and options start; -1 = none.
class CapInfo
{
public:
    int32_t firstDim = -1;
    int32_t dimsPerEnd = 0;
    int32_t firstOption = -1;
    int32_t optionsPerEnd = 0;
    int32_t roles[4] = {-1, -1, -1, -1};
    int32_t moreRoles[2] = {-1, -1};
    int32_t spare[2] = {-1, -1};
};

// Width, depth, a third size and corner radius of an end, with its class.
class EndShapeInfo
{
public:
    double width = 0;
    double depth = 0;
    double third = 0;
    double radius = 0;
    int32_t given = 0;
    int32_t round = 0;
    int32_t radiused = 0;
    int32_t rectangular = 0;
};

#endif
