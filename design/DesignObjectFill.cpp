// The whole-object fill: the entries that fill a design object in the job,
// the pre-pass that settles its nodes in groups, and the removal of the
// items an earlier fill placed.
#include "database/VokDatabase.h"
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/FittingKind.h"
#include "design/HoseLines.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "item/ItemStruct.h"
#include "patterns/base/PatternGuards.h"

void DesignInterface::FillDesignObjectAll(DesignObj* object)
{
    if (!object || !SetServiceFromDesignObject(object))
        return;
    const SystemDef* systemDef = CurrentServiceTemplate();
    if (!systemDef)
        return;
    FillPrePass(object, systemDef);
    FillMainPass(object, systemDef);
    // The expansions own their new items only until the job takes them.
    AddNodeItemsToJob(object);
    AddSectionItemsToJob(object);
}

void DesignInterface::FillAndHandOverItems(DesignObj* object)
{
    if (SetServiceFromDesignObject(object)) {
        const SystemDef* systemDef = CurrentServiceTemplate();
        FillPrePass(object, systemDef);
        FillMainPass(object, systemDef);
    }
    AddNodeItemsToJob(object);
    AddSectionItemsToJob(object);
    for (int32_t i = 0; i < object->nodes.Count(); ++i)
        NameExpansionItems(object, i, NodeList);
}

int32_t DesignInterface::FillDesignObjectInJob(DesignObj* object, ManualNestJob* job,
                                               const Point3D* direction)
{
    if (!object || !job)
        return 0;
    jobOverride = job;
    // The fill of another job leaves these set.
    if (VokDatabase* database = VokDatabase::Get()) {
        if (int32_t* endSizes = database->localSettings.GetValuePtr(7, 0))
            *endSizes = 1;
        if (int32_t* setting3 = database->localSettings.GetValuePtr(3, 0))
            *setting3 = 0;
    }
    batchFill = 1;
    FillAndHandOverItems(object);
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
    // The references to items gone from the job go first.
    PruneDesignObjectExpansions(object);
    FillDesignObjectAll(object);
    return 1;
}

void DesignInterface::FillPrePass(DesignObj* object, const SystemDef* systemDef)
{
    if (!object || !systemDef)
        return;
    // End sizes read into the working size while the nodes are filled.
    LocalSettingGuard endSizes(7, 1);
    LocalSettingGuard setting3(3, 0);
    LocalSettingGuard setting1(1, 0);
    prePassObject = object;
    object->ClassifyChangedNodes();
    // Nodes of every kind but open ends first, each with its own expansion;
    // then the open ends, so they see the fittings before them.
    DynPtrArray<LineNode> inner(false);
    DynPtrArray<LineNode> ends(false);
    for (int32_t i = 0; i < object->nodes.Count(); ++i) {
        LineNode* node = object->nodes.Items()[i];
        // The hose bends through the nodes inside its run.
        if (!node || IsHosePassThrough(node))
            continue;
        if (node->FittingType == FittingOpenEnd)
            ends.InsertAt(node, -1);
        else
            inner.InsertAt(node, -1);
    }
    FillNodeGroups(object, systemDef, inner, true);
    FillNodeGroups(object, systemDef, ends, true);
    prePassObject = nullptr;
}

void DesignInterface::FillNodeGroups(DesignObj* object, const SystemDef* systemDef,
                                     DynPtrArray<LineNode>& nodes, bool eachNodeAlone)
{
    if (!object || !systemDef || nodes.Count() == 0)
        return;
    // Nodes of one button name share one expansion of it unless each goes alone.
    VokText expanded;
    bool haveExpansion = false;
    for (int32_t i = 0; i < nodes.Count(); ++i) {
        LineNode* node = nodes.Items()[i];
        if (!node || node->Expansion.ItemCount() > 0)
            continue;
        const VokText name = node->GetName();
        if (name.IsEmpty()) {
            buttonNames.DeleteAll();
            buttonNames.Clear();
            haveExpansion = false;
            FillNode(object, node, nullptr);
            continue;
        }
        if (eachNodeAlone || !haveExpansion || !expanded.Equals(name)) {
            ExpandButtonName(name.CStr(), systemDef);
            expanded = name;
            haveExpansion = true;
        }
        FillNode(object, node, buttonNames.Count() > 0 ? systemDef : nullptr);
    }
    buttonNames.DeleteAll();
    buttonNames.Clear();
}

void DesignInterface::RemoveNodeItems(DesignObj* object, DynArray<int64_t>* deleteRecord)
{
    if (!object)
        return;
    for (int32_t i = 0; i < object->nodes.Count(); ++i)
        if (LineNode* node = object->nodes.Items()[i]) {
            DiscardFillItems(node->Expansion, deleteRecord);
            node->InletPoints.RemoveAll();
            node->OutletPoints.RemoveAll();
        }
    for (int32_t i = 0; i < object->fittings.Count(); ++i)
        if (LineNode* node = object->fittings.Items()[i])
            DiscardFillItems(node->Expansion, deleteRecord);
}

void DesignInterface::RemoveSectionItems(DesignObj* object, DynArray<int64_t>* deleteRecord)
{
    if (!object)
        return;
    for (int32_t i = 0; i < object->sections.Count(); ++i)
        if (LineSection* line = object->sections.Items()[i])
            DiscardFillItems(line->Expansion, deleteRecord);
}
