/*
 * Takes the leads off a part's islands, removes empty slots and puts the leads back using the
 * machine's first cutting tool. The constructor does all of this through Run, so the part is
 * already changed when the object exists.
 */
#include "database/VNotchCutPass.h"

#include "database/VokDatabase.h"
#include "geometry/flat/Part.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

VNotchCutPass::VNotchCutPass(Part* part_, MachineInfo* machine, int32_t material, int32_t gauge,
                             int32_t kerfOn_)
    : kerfOn(kerfOn_), part(part_)
{
    // Run reads the part member, so it has to follow the initialisers.
    Run(machine, material, gauge);
}

double VNotchCutPass::HalfKerf(Section* section, MachineInfo* machine, int32_t, int32_t)
{
    if (!kerfOn || !section || !machine)
        return 0;
    const int32_t index = machine->FindTool(section->ToolName(0).CStr(), false);
    ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr;
    double width = 0;
    if (!tool || !tool->GetItem(u"TI04", width))
        return 0;
    // A tool width of 0.3 gives an offset of 0.15.
    return width / 2;
}

void VNotchCutPass::Run(MachineInfo* machine, int32_t, int32_t)
{
    if (!part)
        return;
    // The marks stay in the contour until the V-notch element can cut
    // itself into it; the leads are stamped again either way.
    if (!machine)
        machine = VokDatabase::Get()->GetMachine(0, true);
    ToolInfo* tool = machine ? machine->FirstCuttingTool() : nullptr;
    for (int32_t i = 0; i < part->Count(); ++i) {
        Island* island = part->IslandAt(i);
        if (!island)
            continue;
        LeadsInfo kept;
        // Copied before the reset, since SetLeads below needs the former values. The tool may be
        // null there when no machine is found.
        kept.Copy(island->leads);
        island->ResetLeads();
        island->RemoveEmptySlots(1);
        island->SetLeads(kept, 0, tool);
    }
}
