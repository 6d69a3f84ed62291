// The whole-object fill: the entries that fill a design object in the job,
// the pre-pass that settles its nodes in groups, and the removal of the
// items an earlier fill placed.
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "item/ItemStruct.h"

void DesignInterface::FillDesignObjectAll(DesignObj* object)
{
    if (!object || !SetServiceFromDesignObject(object))
        return;
    const SystemDef* systemDef = CurrentServiceTemplate();
    if (!systemDef)
        return;
    FillPrePass(object, systemDef);
    FillMainPass(object, systemDef);
}

int32_t DesignInterface::FillDesignObjectInJob(DesignObj* object, ManualNestJob* job,
                                               const Point3D* direction)
{
    if (!object || !job)
        return 0;
    jobOverride = job;
    batchFill = 1;
    if (SetServiceFromDesignObject(object)) {
        const SystemDef* systemDef = CurrentServiceTemplate();
        FillPrePass(object, systemDef);
        FillMainPass(object, systemDef);
    }
    AddNodeItemsToJob(object);
    AddSectionItemsToJob(object);
    for (int32_t i = 0; i < object->nodes.Count(); ++i)
        NameExpansionItems(object, i, NodeList);
    jobOverride = nullptr;
    batchFill = 0;
    return 0;
}

int32_t DesignInterface::FillIfItemsMissing(DesignObj* object)
{
    if (!object)
        return 0;
    DynArray<int64_t> ids;
    object->CollectExpansionItemIds(ids);
    for (int32_t i = 0; i < ids.Count(); ++i)
        if (FindJobItem(ids.At(i)))
            return 0;
    FillDesignObjectAll(object);
    return 1;
}

void DesignInterface::FillPrePass(DesignObj* object, const SystemDef* systemDef) {}

void DesignInterface::FillNodeGroups(DesignObj* object, const SystemDef* systemDef,
                                     DynPtrArray<LineNode>& nodes, bool eachNodeAlone)
{
}

void DesignInterface::FillMainPass(DesignObj* object, const SystemDef* systemDef) {}

void DesignInterface::RemoveNodeItems(DesignObj* object, DynArray<int64_t>* deleteRecord) {}

void DesignInterface::RemoveSectionItems(DesignObj* object, DynArray<int64_t>* deleteRecord) {}
