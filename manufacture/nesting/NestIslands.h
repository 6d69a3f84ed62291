// What the nest model asks of an island beyond the flat geometry's own
// operations: process codes, tool names, cutting length, containment and the
// start moves of the cut order, in the terms the cut order uses.
#ifndef VOK_MANUFACTURE_NESTING_NESTISLANDS_H
#define VOK_MANUFACTURE_NESTING_NESTISLANDS_H

#include <cstdint>

#include "core/Point2D.h"
#include "core/VokText.h"

class ElementCursor;
class Island;
class MachineInfo;

namespace nestisland {

// Element filters of the cut order.
constexpr int32_t FilterFirst = 1;
constexpr int32_t FilterNoNotches = 172;
constexpr int32_t FilterBounds = 579;
constexpr int32_t FilterProfile = 751;
constexpr int32_t FilterContains = 2799;
constexpr int32_t FilterProfileCut = 17135;

// The first non-zero process value of the Sections, 0 when none.
int32_t ProcessCode(const Island& island);
// The value into every Section that carries one.
void SetProcessCode(Island& island, int32_t value);
// The first tool name of the Sections that is not empty.
VokText FirstNonNullTool(const Island& island);
// Its first two characters.
VokText ToolCode(const Island& island);
// The length of the profile elements; 0 for a Central island.
double CutLength(Island& island);
// The island's stitch record asks for stitches on it.
bool IsControlled(Island& island);
// other lies inside island (box test, then the contour test).
bool Contains(Island& island, Island& other);
// The boxes overlap and the contours cross.
bool Crosses(Island& island, Island& other);
// The start of the island nearest the point (bridge Sections and the element
// after one left out); 2147483647 and an unmoved cursor when there is none.
double FindNearestStart(Island& island, const Point2D& point, ElementCursor& out);
Point2D StartPoint(Island& island, int32_t filter);
Point2D EndPoint(Island& island, int32_t filter);
// Reverses the cutting direction, leads kept, process codes 1 and 2 swapped.
void ReverseCut(Island& island);
// Points within tolerance on both axes.
bool SamePoint(const Point2D& a, const Point2D& b, double tolerance);

} // namespace nestisland

#endif
