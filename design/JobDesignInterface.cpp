/*
 * Connects the design fill to a job: it finds design objects and items there, hands over the items
 * a fill has made and takes them out again. Fill items sit in the expansions of nodes, fittings
 * and lines, and a flag on each entry tells whether it still has to be handed over, is already in
 * the job or is shared with another expansion. Adding and deleting both go through the expansion
 * methods, so those flags decide what happens to an item. A refill clears the old items before it
 * makes new ones.
 */
#include "design/JobDesignInterface.h"

#include "database/VokDatabase.h"
#include "database/services/ServiceList.h"
#include "database/services/ServicingInfo.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/PatternGuards.h"

JobDesignInterface::JobDesignInterface(ManualNestJob* job, int32_t key)
    : DesignInterface(key), m_job(job)
{
}

JobDesignInterface::~JobDesignInterface() = default;

// The selection becomes null when there is no database or service list, so an earlier service does
// not linger.
void JobDesignInterface::SelectService(int32_t serviceId)
{
    VokDatabase* database = VokDatabase::Get();
    ServicingInfo* services = database ? database->services : nullptr;
    m_selected = services ? services->services.FindService(serviceId) : nullptr;
}

// An id of 0 means no object and is not searched for. List entries of another type fail the cast
// and are passed over.
DesignObj* JobDesignInterface::FindDesignObject(int64_t id)
{
    ManualNestJob* job = GetJob();
    if (!job || id == 0)
        return nullptr;
    for (int32_t i = 0; i < job->designObjects.Count(); ++i) {
        DesignObj* object = dynamic_cast<DesignObj*>(job->designObjects.Items()[i]);
        int64_t slot = 0;
        if (object && object->GetId(slot) == id)
            return object;
    }
    return nullptr;
}

ItemStruct* JobDesignInterface::FindJobItem(int64_t id)
{
    ManualNestJob* job = GetJob();
    return job && id != 0 ? job->FindItemById(id, -1) : nullptr;
}

int32_t JobDesignInterface::AddDesignObjectToJob(DesignObj* object)
{
    ManualNestJob* job = GetJob();
    if (!job || !object)
        return 0;
    // An object already in the list is not added twice. The result depends only on whether it has
    // an id afterwards, so a repeated call can also give 1.
    if (job->ListIndexOf(ListDesignObjects, object) < 0)
        job->AddToList(ListDesignObjects, object);
    int64_t slot = 0;
    return object->GetId(slot) != 0 ? 1 : 0;
}

int32_t JobDesignInterface::AddFillItem(ItemStruct* item)
{
    ManualNestJob* job = GetJob();
    if (!job || !item)
        return 0;
    // A fill item is numbered as the job numbers its items, not by its file.
    item->number.Format(u"%i", int(job->NextItemNumber()));
    job->AddItem(item, true, 1, nullptr);
    DynPtrArray<ItemStruct> added(false);
    added.InsertAt(item, -1);
    job->AdvanceNumberingPast(added);
    return 0;
}

// Gives 1 only when an item was removed; an id of 0 or one the job does not hold gives 0 and
// changes nothing.
int32_t JobDesignInterface::DeleteJobItem(int64_t id)
{
    ManualNestJob* job = GetJob();
    const int32_t index = job && id != 0 ? job->FindItemIndexById(id, -1) : -1;
    if (index < 0)
        return 0;
    job->RemoveFromList(ListItems, index);
    return 1;
}

void JobDesignInterface::DeleteJobItems(const DynArray<int64_t>& ids)
{
    // Works on a copy, so the walk holds even if removing items changes the caller's list.
    DynArray<int64_t> copy(ids);
    for (int32_t i = 0; i < copy.Count(); ++i)
        DeleteJobItem(copy.At(i));
}

// One missing item is enough for 0; an expansion without items gives 1.
int32_t JobDesignInterface::ExpansionItemsExist(const NodeExpansion& expansion)
{
    for (int32_t i = 0; i < expansion.ItemCount(); ++i)
        if (!FindJobItem(expansion.GetItemId(i)))
            return 0;
    return 1;
}

void JobDesignInterface::AddExpansionItems(NodeExpansion& expansion)
{
    ManualNestJob* job = GetJob();
    if (!job)
        return;
    for (int32_t i = 0; i < expansion.ItemCount(); ++i) {
        ItemStruct* item = expansion.GetItem(i);
        // Only entries with flag 0 are handed over. An item shared along a hose chain thus enters
        // the job through the chain's first line alone.
        if (!item || expansion.GetItemFlag(i) != 0)
            continue;
        // An item without a handle, or with one the job does not hold, is added. One that is
        // already there only gets its flag.
        if (job->FindItemIndexById(int64_t(item->handle), -1) < 0 || item->handle == 0)
            AddFillItem(item);
        expansion.SetItemFlag(i, 1);
    }
    // The stored ids are renewed after the loop, when the added items are in the job.
    expansion.RefreshIds();
}

void JobDesignInterface::DeleteExpansionItems(NodeExpansion& expansion)
{
    ManualNestJob* job = GetJob();
    for (int32_t i = 0; i < expansion.ItemCount(); ++i) {
        // A shared item is left to the expansion that holds it unshared; deleting it here as well
        // would free it twice.
        if (expansion.GetItemFlag(i) == NodeExpansion::ItemShared)
            continue;
        ItemStruct* item = expansion.GetItem(i);
        const int64_t id = item ? int64_t(item->handle) : expansion.GetItemId(i);
        const int32_t index = job && id != 0 ? job->FindItemIndexById(id, -1) : -1;
        // The job's entry is removed only if it is this very item, or if just the id is known. An
        // item the job does not hold, or whose id belongs to another item there, is deleted
        // directly.
        if (index >= 0 && (!item || job->items.Items()[index] == item))
            job->RemoveFromList(ListItems, index);
        else
            delete item;
    }
    // The entries are cleared last, as their pointers are no longer valid.
    expansion.Clear();
}

// Fittings are kept in a list of their own, so both lists are walked.
void JobDesignInterface::AddNodeItemsToJob(DesignObj* object)
{
    if (!object)
        return;
    for (int32_t i = 0; i < object->nodes.Count(); ++i)
        if (LineNode* node = object->nodes.Items()[i])
            AddExpansionItems(node->Expansion);
    for (int32_t i = 0; i < object->fittings.Count(); ++i)
        if (LineNode* node = object->fittings.Items()[i])
            AddExpansionItems(node->Expansion);
}

void JobDesignInterface::AddSectionItemsToJob(DesignObj* object)
{
    if (!object)
        return;
    for (int32_t i = 0; i < object->sections.Count(); ++i)
        if (LineSection* line = object->sections.Items()[i])
            AddExpansionItems(line->Expansion);
}

void JobDesignInterface::AddNodeItemsAt(DesignObj* object, int32_t node, int32_t list)
{
    LineNode* n = object ? object->GetNode(node, list == PlacedNodeList ? 1 : 0) : nullptr;
    if (n)
        AddExpansionItems(n->Expansion);
}

void JobDesignInterface::DeleteNodeItems(DesignObj* object, const DynPtrArray<LineNode>& nodes)
{
    for (int32_t i = 0; i < nodes.Count(); ++i)
        if (LineNode* node = nodes.Items()[i])
            DeleteExpansionItems(node->Expansion);
}

void JobDesignInterface::DeleteNodeItemsAt(DesignObj* object, int32_t node, int32_t list)
{
    LineNode* n = object ? object->GetNode(node, list == PlacedNodeList ? 1 : 0) : nullptr;
    if (n)
        DeleteExpansionItems(n->Expansion);
}

void JobDesignInterface::RemoveFillItems(int64_t id)
{
    DesignObj* object = FindDesignObject(id);
    if (!object)
        return;
    // batchFill is 1 for both removals and then gets its former value back, so a call made inside
    // a batch does not end that batch.
    const int32_t saved = batchFill;
    batchFill = 1;
    RemoveNodeItems(object, nullptr);
    RemoveSectionItems(object, nullptr);
    batchFill = saved;
}

void JobDesignInterface::FillDesignObject(DesignObj* object)
{
    if (!object)
        return;
    // The guard lives until the function returns and so covers the clearing as well as the refill.
    LocalSettingGuard setting3(3, 0);
    // The order matters: expansions are pruned first, then the old node and line items are
    // removed, and only then is the object filled. FillHoseLines, for one, skips a line whose
    // expansion still holds items.
    PruneDesignObjectExpansions(object);
    RemoveNodeItems(object, nullptr);
    RemoveSectionItems(object, nullptr);
    FillAndHandOverItems(object);
}
