// HoleForStraight: the hole an added end cuts in one wall of a straight: its
// size, corner radius, place along the straight and across the wall, and the
// wall it is on.
#ifndef VOK_PATTERNS_ELEMENTS_HOLEFORSTRAIGHT_H
#define VOK_PATTERNS_ELEMENTS_HOLEFORSTRAIGHT_H

#include <cstdint>

#include "patterns/elements/PatternElement.h"

// The sizes and place of an added end, as the straight resolves them.
struct StraightHoleRecord
{
    double width = 0;
    double depth = 0;
    double cornerRadius = 0;   // -1: half the smaller size
    double position = 0;       // along the straight from its first end
    double offset = 0;         // across the wall from its first edge
    double value1 = 0;
    double value2 = 0;
};

class HoleForStraight : public PatternElement
{
public:
    // Side codes: 0 top, 1 +Y wall, 2 bottom, 3 -Y wall.
    HoleForStraight(Pattern* owner, const StraightHoleRecord& record, int32_t side);
    ~HoleForStraight() override;

    double width;
    double depth;
    double radius;
    double diameter;       // 2 x radius
    double flatWidth;      // width - 2r
    double flatDepth;      // depth - 2r
    double position;
    double offset;
    int32_t side;
    double value1;
    double value2;
};

#endif
