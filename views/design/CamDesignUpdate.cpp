// Bringing a design object up to date with its service and its sizes, and
// refitting the nodes whose sizes changed.
#include "views/design/CamDesignInterface.h"

#include "database/services/ServiceType.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/DesignRunBuilder.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "patterns/base/PatternGuards.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/DesignEditStep.h"
#include "views/design/DesignModePane.h"

namespace {

// The section shape a service's shape stands for (1 round, 2 oval, 3
// rectangular); 0 leaves the sections' own shapes.
int32_t SectionShapeOfService(const ServiceType* service)
{
    switch (service ? service->category : 0) {
    case 1:
        return LineSection::ShapeRound;
    case 2:
        return LineSection::ShapeFlatOval;
    case 3:
        return LineSection::ShapeRectangular;
    default:
        return 0;
    }
}

bool IsFrozen(const DesignObj* object)
{
    return object->IsFlagSet1() != 0;
}

}  // namespace

namespace {

// The transfer terminals of the object, each with the design object whose
// flow it carries.
void CollectTransfers(DesignObj& object, DynPtrArray<DesignTerminal>& terminals,
                      DynArray<int64_t>& sources)
{
    for (int32_t i = 0; i < object.nodes.Count(); ++i) {
        LineNode* node = object.nodes.Items()[i];
        DesignTerminal* terminal =
            node && node->IsTerminal() ? dynamic_cast<DesignTerminal*>(node) : nullptr;
        int64_t source = 0;
        int32_t sourceNode = 0;
        if (terminal && terminal->GetTransferSource(source, sourceNode)) {
            terminals.InsertAt(terminal, -1);
            sources.InsertAt(source, -1);
        }
    }
}

}  // namespace

int32_t CamDesignInterface::UpdateConnectedDesigns(int64_t id)
{
    if (updatingConnected)
        return 0;
    updatingConnected = 1;
    DynArray<int64_t> visited;
    int32_t given = 0;
    // Depth first: the sources of a design object are brought up to date
    // before it reads their flows.
    struct Walker
    {
        CamDesignInterface& di;
        DynArray<int64_t>& visited;
        int32_t& given;
        void Visit(int64_t at)
        {
            DesignObj* object = di.FindDesignObject(at);
            if (!object || visited.Find(at) >= 0)
                return;
            visited.InsertAt(at, -1);
            DynPtrArray<DesignTerminal> terminals(false);
            DynArray<int64_t> sources;
            CollectTransfers(*object, terminals, sources);
            for (int32_t i = 0; i < terminals.Count(); ++i) {
                const int64_t source = sources.At(i);
                DesignObj* from = di.FindDesignObject(source);
                if (!from || source == at)
                    continue;
                if (visited.Find(source) < 0) {
                    Visit(source);
                    from = di.FindDesignObject(source);
                    if (from && SumTerminalFlows(*from))
                        from->RunCalculation(nullptr);
                }
                int32_t sourceNode = 0;
                double flow = 0;
                if (from && SourceFlow(*from, sourceNode, flow)) {
                    terminals.Items()[i]->SetTerminalFlow(flow);
                    terminals.Items()[i]->SetTransferSource(source, sourceNode);
                    ++given;
                }
            }
        }
    };
    Walker walker{*this, visited, given};
    walker.Visit(id);
    updatingConnected = 0;
    return given;
}

int32_t CamDesignInterface::RefreshDesignObject(int64_t id)
{
    UpdateConnectedDesigns(id);
    DesignObj* object = FindDesignObject(id);
    // A design object of its own service is updated under that service.
    if (object && object->serviceId > 0)
        SetServiceFromDesignObject(object);
    if (CurrentServiceTemplate()) {
        if (!object)
            return 0;
        // Fittings the user deleted in the view leave the expansions first.
        PruneDesignObjectExpansions(object);
        ServiceType* service = CurrentService();
        ApplyServiceToDesignObject(service, object, &object->carryOver);
        object->SetDefaultShape(SectionShapeOfService(service));
        object->PrepareNetwork();
        object->RunCalculation(designPane ? static_cast<Window*>(designPane) : nullptr);
        object->ClassifyChangedNodes();
    }
    Redraw(id, 3);
    return 1;
}

int32_t CamDesignInterface::FillChangedNodes(int64_t id)
{
    DesignObj* object = FindDesignObject(id);
    if (!object || IsFrozen(object))
        return 1;
    DesignEditStep* step = BeginStep(6211, id);
    if (viewContainer)
        BeginWaitCursor(viewContainer);
    {
        // Refitting runs with the settings the whole fill runs with.
        LocalSettingGuard setting3(3, 0);
        PruneDesignObjectExpansions(object);
        FillMarkedNodes(object);
    }
    if (viewContainer)
        EndWaitCursor(viewContainer);
    CommitStep(step);
    if (viewContainer)
        RefreshView();
    return 1;
}

int32_t CamDesignInterface::RefreshAndFill(int64_t id, int32_t noReport)
{
    DesignObj* object = FindDesignObject(id);
    if (!object)
        return 1;
    LocalSettingGuard endSizes(7, 1);
    if (!IsFrozen(object)) {
        RefreshDesignObject(id);
        if ((object = FindDesignObject(id)) != nullptr)
            FillDesignObject(object);
    }
    Redraw(id, 2);
    return 1;
}
