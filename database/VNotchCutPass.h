// VNotchCutPass: a short-lived pass that turns the V-notch marks of a Part
// into cut geometry and applies each Island's leads again with the
// machine's cutting tool. It runs while it is constructed.
#ifndef VOK_DATABASE_VNOTCHCUTPASS_H
#define VOK_DATABASE_VNOTCHCUTPASS_H

#include <cstdint>

class MachineInfo;
class Part;
class Section;

class VNotchCutPass
{
public:
    VNotchCutPass(Part* part, MachineInfo* machine, int32_t material, int32_t gauge,
                  int32_t kerfOn);
    VNotchCutPass(const VNotchCutPass&) = delete;
    VNotchCutPass& operator=(const VNotchCutPass&) = delete;

    // Half the cutting width ("TI04") of the Section's tool; 0 with the kerf
    // off, without a Section or machine, or when the machine lacks the tool.
    double HalfKerf(Section* section, MachineInfo* machine, int32_t material, int32_t gauge);
    void Run(MachineInfo* machine, int32_t material, int32_t gauge);

    int32_t kerfOn;
    Part* part;     // not owned
};

#endif
