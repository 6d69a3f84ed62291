/*
 * Resolves an added end's sizes once, at construction, into plain fields that include the flat
 * lengths left between the corners.
 */
#include "patterns/elements/HoleForStraight.h"

#include <cmath>

// Only a radius of exactly -1 is replaced: 400 x 200 then gives radius 100, flat width 200 and
// flat depth 0.
HoleForStraight::HoleForStraight(Pattern* ownerPattern, const StraightHoleRecord& record,
                                 int32_t holeSide)
    : PatternElement(ownerPattern, 0), width(record.width), depth(record.depth),
      radius(record.cornerRadius == -1 ? std::fmin(record.width, record.depth) / 2
                                       : record.cornerRadius),
      diameter(0), flatWidth(0), flatDepth(0), position(record.position), offset(record.offset),
      side(holeSide), value1(record.value1), value2(record.value2)
{
    diameter = 2 * radius;
    flatWidth = width - diameter;
    flatDepth = depth - diameter;
}

HoleForStraight::~HoleForStraight() = default;
