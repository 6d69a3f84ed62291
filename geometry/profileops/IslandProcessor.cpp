/*
 * Derives a signed offset from the width that the machine records for a Section's first tool; the
 * constructor just stores its arguments.
 */
#include "geometry/profileops/IslandProcessor.h"

#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

IslandProcessor::IslandProcessor(int32_t mode_, MachineInfo* machine_, int32_t material_,
                                 int32_t gauge_)
    : mode(mode_), machine(machine_), material(material_), gauge(gauge_)
{
}

double IslandProcessor::GetKerfOffset(const Section& section) const
{
    if (!machine || section.toolNames.Count() == 0)
        return 0;
    // Join kind 6 passes even with kerf 0 and takes the positive sign: width 3 gives 1.5, with
    // kerf 2 it gives -1.5.
    if (section.kerf == 0 && section.joinKind != 6)
        return 0;
    Section& s = const_cast<Section&>(section);
    const int32_t index = machine->FindTool(s.ToolName(0).CStr(), false);
    ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr;
    double width = 0;
    if (!tool || !tool->GetItem(u"TI04", width))
        return 0;
    return section.kerf == 2 ? -width / 2 : width / 2;
}
