// DesignRunBuilder: the edits the design-mode tools make on a design
// object's network: a drawn run of points becomes nodes and lines carrying
// the working size, open ends become terminals with a flow, and the flows
// of the terminals are summed into the lines that feed them.
#ifndef VOK_DESIGN_DESIGNRUNBUILDER_H
#define VOK_DESIGN_DESIGNRUNBUILDER_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"

class DesignObj;
class LineNode;

// The size new lines are drawn with; shape 0 leaves them unsized.
struct DesignWorkingSize
{
    int32_t shape = 0;
    double width = 0;
    double depth = 0;
    double diameter = 0;
};

// Appends the run as lines node to node; lines drawn without a size take
// the object's current constraint set, which sizes them. A point on an
// existing node (within the length tolerance) reuses that node; repeated
// points are dropped. The number of lines added (0 when fewer than two
// distinct points remain).
int32_t AddDesignRun(DesignObj& object, const DynArray<Point3D>& points,
                     const DesignWorkingSize& size);

// The point dz above (or below) the last point, moved horizontally towards
// the direction point by |dz / tan(angle)|; false when the angle is outside
// 1..90 or the direction point gives no horizontal direction for an angle
// below 90.
bool RiseOrDropPoint(const Point3D& last, double level, double angle, const Point3D* towards,
                     Point3D& out);

// The nodes at which exactly one line ends, other than the source node (the
// object's source node, or node 0 without one), in node order.
int32_t CollectOpenEnds(const DesignObj& object, DynArray<int32_t>& nodes);

// Makes the node a terminal (replacing a plain node at its place, keeping
// its number and position) and gives it the flow. The terminal, or null when
// the index names no node.
LineNode* SetTerminalFlow(DesignObj& object, int32_t nodeIndex, double flow);

// Every line takes the sum of the terminal flows beyond it, seen from the
// source node, and is marked for sizing; false (flows unchanged) when the
// network is not a tree or a line is not reached from the source.
bool SumTerminalFlows(DesignObj& object);

// Takes the listed lines (section indexes) out of the network, with the
// nodes no line reaches any more; the nodes are numbered again. The removed
// lines and nodes go to the object's removed lists, whose fill items the
// caller deletes. The number of lines removed.
int32_t DeleteDesignLines(DesignObj& object, const DynArray<int32_t>& sections);

// The first node within the unit system's node distance of the point (5
// metric, 0.2 imperial); -1 for none.
int32_t FindNodeAt(const DesignObj& object, const Point3D& point);
// Exchanges the width and depth of the line; false for a bad index.
bool SwapSectionSizes(DesignObj& object, int32_t section);
// The node becomes a complex node whose inner lines are the first list and
// whose connecting lines the second (section indexes, each once).
void MakeComplexNode(DesignObj& object, LineNode& node, const DynArray<int32_t>& inner,
                     const DynArray<int32_t>& connecting);

// The flow leaving the object's source node (the object's source node, or
// node 0 without one): the flow of the first line at it. False without a
// node or line there.
bool SourceFlow(const DesignObj& object, int32_t& sourceNode, double& flow);

#endif
