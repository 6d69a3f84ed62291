// Fixtures of the design tests: a metric database in use with the design
// classes registered, a small network of nodes and sections built by hand,
// and a round trip through the object stream.
#ifndef VOK_DESIGN_TESTS_DESIGNTESTSUPPORT_H
#define VOK_DESIGN_TESTS_DESIGNTESTSUPPORT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "database/tests/DatabaseTestSupport.h"
#include "design/LineNode.h"
#include "design/LineSection.h"

class Storable;

// The metric (or imperial) database with the design classes registered.
class DesignDatabase : public InstalledDatabase
{
public:
    explicit DesignDatabase(bool imperial = false);
};

// Nodes and sections owned by the fixture; a link joins its start node's
// outlets and its end node's inlets.
class TestNetwork
{
public:
    LineNode* Node(double x, double y, double z = 0);
    // Takes the node over (a fitting or terminal) at the position.
    LineNode* Add(LineNode* node, double x, double y, double z = 0);
    LineSection* Link(LineNode* start, LineNode* end);
    LineSection* Rect(LineNode* start, LineNode* end, double width, double depth);
    LineSection* Round(LineNode* start, LineNode* end, double diameter);

    DynPtrArray<LineNode> nodes{true};
    DynPtrArray<LineSection> sections{true};
};

// Writes source and reads it into target through a memory stream; the
// read's error bits.
uint32_t DesignRoundTrip(Storable& source, Storable& target);
// Writes the object and reads a new one by its class id; null on failure.
Storable* DesignStreamCopy(Storable& source);

#endif
