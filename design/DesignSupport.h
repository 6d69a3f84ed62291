// DesignSupport: small services the design interface gives the design code:
// carry-over values copied from a line or reset, the length a straight is
// counted at, the working size of the database, and whether two ends' shape
// codes fit together.
#ifndef VOK_DESIGN_DESIGNSUPPORT_H
#define VOK_DESIGN_DESIGNSUPPORT_H

#include <cstdint>

class DesignLineCarryOver;
class DesignObj;
class ItemStruct;
class LineNode;
class LineSection;
class SetupInfo;
class VokDatabase;

// The design object's carry-over record with the line's design values as
// its current values; false (nothing copied) when either is null.
bool CopyCarryOver(DesignLineCarryOver& into, const DesignObj* object, const LineSection* section);
// The same from the node's first connected line; false when it has none.
bool CopyCarryOverFromNode(DesignLineCarryOver& into, const DesignObj* object,
                           const LineNode* node);
// Carry-over off and nothing carried.
void ResetCarryOver(DesignLineCarryOver& record);
// The length of a straight of the item: a set length option of the
// straight patterns that have one, else 1000 (metric) or 60 (imperial).
double DesignStraightLength(const ItemStruct* item, const SetupInfo& setup);
// A diameter is passed as both values.
void SetDesignWorkingSize(VokDatabase& database, double width, double depth);
// Shape codes match when equal, or 4 against 5 (not 5 against 4); both
// pairs must match, the second ends exchanged once when crosswise.
bool EndShapesMatch(int32_t a1, int32_t b1, int32_t a2, int32_t b2, bool crosswise);

#endif
