// RangeCopyState and the range-copy operations: build new contours out of
// stretches of existing ones, Section by Section, joining pieces that
// continue each other. The source is never changed.
#ifndef VOK_GEOMETRY_PROFILE_SPLIT_RANGECOPYSTATE_H
#define VOK_GEOMETRY_PROFILE_SPLIT_RANGECOPYSTATE_H

#include <cstdint>

#include "core/DynPtrArray.h"

class Def;
class ElementCursor;
class Island;
class Part;
class Point2D;
class Section;

// Where the next copied element of one copy target goes.
struct RangeCopyState
{
    Section* targetSection = nullptr;   // borrowed: receives the next element
    Section* sourceSection = nullptr;   // borrowed: the Section it was made from
};

// Appends copies of the elements from `from` up to, not including, `to`;
// `to` at or before `from` wraps past the last element (equal: the whole
// contour). 0 when `from` stands on no element.
int32_t CopyRange(RangeCopyState& state, Island& target, const ElementCursor& from,
                  const ElementCursor& to);
// Makes sure targetSection can take an element of the source Section; 1 when
// a new Section was appended to the target.
int32_t UseTargetSection(RangeCopyState& state, Section& source, Island& target);
// Joins the Section's last line or arc into the one before it when they
// continue each other; 1 when joined.
int32_t MergeWithPrevious(RangeCopyState& state, Section& section);
// Appends a copy of the whole source contour (contour with notches).
void CopyWholeIsland(Island& target, Island& source);
// One new contour per run of the source between gaps; returns how many
// were appended to the list.
int32_t SplitAtGaps(Island& source, DynPtrArray<Island>& list);
// 1 when an island of the part holds the element (the same object), with
// the cursor left on it.
int32_t FindElementIsland(const Def* element, Part& part, ElementCursor& out, uint32_t filter);
// Path length from the Section's start to the point, measured over a copy
// of the Section alone.
double DistanceAlongSection(Section& section, const Point2D& point, uint32_t filter);

#endif
