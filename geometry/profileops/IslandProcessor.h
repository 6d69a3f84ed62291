// IslandProcessor: a work record that processes one Island for a machine,
// material and gauge. Holds so far only the kerf offset of a Section.
#ifndef VOK_GEOMETRY_PROFILEOPS_ISLANDPROCESSOR_H
#define VOK_GEOMETRY_PROFILEOPS_ISLANDPROCESSOR_H

#include <cstdint>

class MachineInfo;
class Section;

class IslandProcessor
{
public:
    IslandProcessor(int32_t mode, MachineInfo* machine, int32_t material, int32_t gauge);

    // Half the kerf width ("TI04") of the Section's first tool, negated for
    // kerf side 2; 0 when the machine lacks the tool or the width, and for
    // a Section without kerf that is not a chain.
    double GetKerfOffset(const Section& section) const;

    int32_t mode;
    MachineInfo* machine;   // not owned
    int32_t material;
    int32_t gauge;
};

#endif
