// The fillers of the node kinds: each makes the fittings of one node from
// the candidate buttons of the design interface, places them against the
// node's lines and records them in the node's expansion, or appends its
// messages and fails. Each returns the index of the button that filled the
// node, or -1.
#ifndef VOK_DESIGN_NODEFILLERS_H
#define VOK_DESIGN_NODEFILLERS_H

#include <cstdint>

class DesignInterface;
class DesignObj;
class LineNode;
class LineSection;
class SystemDef;

// Bend nodes: one bend at the node's turn.
int32_t FillBend(DesignInterface& di, DesignObj* object, LineNode* node, const SystemDef* systemDef);
// The strict-angle option of the current service.
int32_t UsesStrictAngles(DesignInterface& di);
// 1 when the turn from a into b runs on the depth of the more horizontal
// of the two, with the sizes a bend in that plane takes; 0 otherwise.
int32_t GetBendPlaneSizes(const LineSection* a, const LineSection* b, int32_t* swappedOrder,
                          double* width, double* depth, double* width2, double* depth2);
// In-line tees: a run straight through the node with a spigot for the
// branch, and a spigot on a capped run end when the run changes profile.
int32_t FillRedInlineTee(DesignInterface& di, DesignObj* object, LineNode* node,
                         const SystemDef* systemDef);
// Terminals, sources and open ends: the end item on the node's one line;
// an open end or source without a button is left open.
int32_t FillEndNode(DesignInterface& di, DesignObj* object, LineNode* node,
                    const SystemDef* systemDef);

#endif
