// IslandProcessor: a work record that processes one Island for a machine,
// material and gauge: the kerf offset of a Section, the machine run and the
// notch run of a whole Island.
#ifndef VOK_GEOMETRY_PROFILEOPS_ISLANDPROCESSOR_H
#define VOK_GEOMETRY_PROFILEOPS_ISLANDPROCESSOR_H

#include <cstdint>

class Island;
class MachineInfo;
class ProgressBar;
class Section;

class IslandProcessor
{
public:
    IslandProcessor(int32_t mode, MachineInfo* machine, int32_t material, int32_t gauge);

    // Half the kerf width ("TI04") of the Section's first tool, negated for
    // kerf side 2; 0 when the machine lacks the tool or the width, and for
    // a Section without kerf that is not a chain.
    double GetKerfOffset(const Section& section) const;

    // The machine run (mode 0): result bits, 0 without an Island or outside
    // machine mode, 1 when there is nothing to do (Central or no kerf),
    // else 1 when the cut contour does not cross itself and 4 when it does.
    // The leads are applied again; progress ends at end.
    int32_t KerfRun(Island* island, int32_t closeGaps, ProgressBar* progress, double end,
                    double start);
    // The notch run (mode 1): holds the Island; always 0.
    int32_t FinishingRun(Island* island, int32_t closeLoops);

    int32_t mode;
    MachineInfo* machine;   // not owned
    int32_t material;
    int32_t gauge;
    Island* island = nullptr;   // not owned
};

#endif
