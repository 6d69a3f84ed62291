#include "geometry/profile/processor/IslandProcessor.h"

#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "gui/dialogs/ProgressBar.h"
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

int32_t IslandProcessor::KerfRun(Island* target, int32_t, ProgressBar* progress, double end,
                                 double)
{
    island = target;
    int32_t bits = 0;
    if (target && mode == 0) {
        bool anyKerf = false;
        for (int32_t s = 0; s < target->Count() && !anyKerf; ++s) {
            Section* section = target->SectionAt(s);
            anyKerf = section && section->kerf != 0;
        }
        if (target->cutSide == Island::Central || !anyKerf) {
            bits = 1;
        } else {
            target->ReapplyLeads();
            bits = target->FindSelfIntersections(ElementCursor::CutProfile, nullptr) ? 4 : 1;
        }
    }
    if (progress)
        progress->SetStagePos(end);
    return bits;
}

int32_t IslandProcessor::FinishingRun(Island* target, int32_t)
{
    island = target;
    return 0;
}
