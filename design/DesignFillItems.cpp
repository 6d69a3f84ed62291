// The design interface's current service, how a design object takes over a
// service's settings, new design objects and the items made for nodes.
#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "design/DesignConstraints.h"
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"

namespace {

// Null when no database is open, so callers test the result before they use it.
ServicingInfo* Services()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->services : nullptr;
}

// The fitting's own value, else its offset along the first inlet.
double NodeFittingValue(const LineNode* node)
{
    // A value of zero or less counts as not given: with a parameter of -1 and 250 along the inlet
    // the result is 250.
    const double own = node->GetFittingParameter();
    if (own > 0)
        return own;
    return node->GetLengthAlongInlet();
}

} // namespace

// The service is held as an id and looked up on every call, so an id that no longer matches a
// service gives null, as does an id below 0.
ServiceType* DesignInterface::CurrentService() const
{
    ServicingInfo* services = Services();
    if (serviceIndex < 0 || !services)
        return nullptr;
    return services->services.FindService(serviceIndex);
}

SystemDef* DesignInterface::CurrentServiceTemplate() const
{
    ServiceType* service = CurrentService();
    ServicingInfo* services = Services();
    return service && services ? services->GetTemplate(service->templateId) : nullptr;
}

void DesignInterface::SetServiceFromType(const ServiceType* service)
{
    serviceIndex = service ? service->id : -1;
}

// An object whose service is not found clears the current service instead of leaving the old one;
// the result tells which happened.
int32_t DesignInterface::SetServiceFromDesignObject(const DesignObj* object)
{
    ServicingInfo* services = Services();
    ServiceType* service =
        object && services ? services->services.FindService(object->serviceId) : nullptr;
    serviceIndex = service ? service->id : -1;
    return service ? 1 : 0;
}

// Also makes the service the current one. With a null service or object nothing changes, the
// current service included.
void DesignInterface::ApplyServiceToDesignObject(const ServiceType* service, DesignObj* object,
                                                 const DesignLineCarryOver* previous)
{
    if (!service || !object)
        return;
    // Annotation and units are copied only when the service changes, so applying the same service
    // again keeps what the object holds.
    if (object->serviceId != service->id) {
        object->serviceId = service->id;
        object->annotation.CopyFrom(service->annotation);
        object->units.CopyFrom(service->units);
    }
    // Passing the object's own carry-over as previous means "keep it": the object's settings then
    // stay untouched.
    if (previous != &object->carryOver)
        object->carryOver.TakeFrom(service->carryOver, previous);
    // This points into the service itself, so it holds only as long as that service exists.
    serviceCodeRef = &service->summarySelection;
    serviceIndex = service->id;
}

// The index is cleared first, so without an object or a selected service there is no current
// service afterwards. The object's own carry-over is passed, which keeps its settings.
void DesignInterface::ApplySelectedService(DesignObj* object)
{
    ServiceType* selected = GetSelectedService();
    serviceIndex = -1;
    if (object)
        ApplyServiceToDesignObject(selected, object, &object->carryOver);
}

// A service id of 0 or less means the object has none yet; an object with a service is left alone
// and the current service does not change.
void DesignInterface::ApplySelectedServiceIfUnset(DesignObj* object)
{
    if (object && object->serviceId <= 0)
        ApplySelectedService(object);
}

// The object is handed to the caller and is not added to the interface's objects here. A nonzero
// templateId names an existing object whose carry-over is passed on as the previous settings.
DesignObj* DesignInterface::CreateDesignObjectFor(int64_t templateId)
{
    DesignObj* object = new (std::nothrow) DesignObj();
    if (!object)
        return nullptr;
    ServiceType* selected = GetSelectedService();
    if (selected && selected->constraints.Count() > 0) {
        // The sets are cloned so that later edits of the object's constraints do not reach the
        // service's own.
        for (int32_t i = 0; i < selected->constraints.Count(); ++i)
            if (const DesignConstraints* set = selected->constraints.Items()[i])
                object->AddConstraintSet(DesignConstraints::Clone(set));
    } else {
        DesignConstraints* set = new DesignConstraints();
        set->name = UiText(136);
        object->AddConstraintSet(set);
    }
    const DesignObj* source = templateId ? FindDesignObject(templateId) : nullptr;
    ApplyServiceToDesignObject(selected, object, source ? &source->carryOver : nullptr);
    return object;
}

// Returns null without a job, an entry with a path or a loadable file. The steps after loading
// build on each other: names, template values, end extension and service settings come first, then
// the update and the model that depend on them.
ItemStruct* DesignInterface::CreateNodeItem(const CacheItem* entry, const SystemDef* systemDef,
                                            const LineNode* node)
{
    // Items are made in the view's job even while an override is set.
    ManualNestJob* saved = jobOverride;
    // GetJob is called with the override cleared, and the override is put back before any return
    // can leave it cleared.
    jobOverride = nullptr;
    ManualNestJob* job = GetJob();
    jobOverride = saved;
    if (!job || !entry || entry->path.IsEmpty())
        return nullptr;

    ItemStruct* item = itemCache.Get(entry->path.CStr());
    if (!item) {
        item = new (std::nothrow) ItemStruct();
        if (!item)
            return nullptr;
        // A failed load is deleted and not stored in the cache, so a later call for the same path
        // tries the file again.
        if (!item->LoadFile(entry->path.CStr(), 0xFFFFFFFFu, 0, false, nullptr)) {
            delete item;
            return nullptr;
        }
        itemCache.Store(entry->path.CStr(), item);
    }
    // A new item of the job: it takes its id when the job adds it.
    item->handle = 0;
    // An item without a name of its own is named after its button; its
    // number is the job's, given when the job takes it.
    if (item->description.IsEmpty() && entry->sourceButton)
        item->description = entry->sourceButton->title;
    if (entry->sourceButton && item->buttonCode.IsEmpty())
        item->buttonCode = entry->sourceButton->code;
    job->ApplyTemplateValues(item);
    if (node) {
        // Values within the length tolerance are treated as no extension, and end 0 keeps the
        // length it was loaded with.
        const double value = NodeFittingValue(node);
        if (value > DesignLengthTolerance())
            item->SetEndExtension(0, value);
    }
    if (const ServiceType* service = CurrentService())
        service->ApplyToItem(systemDef, item, true);
    item->Update(true, true, true, false, nullptr);
    // The fillers place the item by the ends of its model.
    if (item->pattern)
        item->pattern->MakeModel3D();
    return item;
}

int32_t DesignInterface::GetDrawOption(const DesignObj*) const
{
    return CurrentService() ? drawOption : 0;
}

// The option set is kept without a service but reads as 0 until there is one: after setting 2, the
// result is 0 with no current service and 2 with one.
int32_t DesignInterface::GetFillOption() const
{
    return CurrentService() ? fillOption : 0;
}

void DesignInterface::SetFillOption(int32_t option)
{
    fillOption = option;
}

// The flow is that of the first section at the object's source node. On a result of 0 both outputs
// are left as they were.
int32_t DesignInterface::GetStartFlow(int64_t id, int32_t& nodeNumber, double& flow)
{
    DesignObj* object = FindDesignObject(id);
    if (!object)
        return 0;
    LineNode* start = object->GetNode(object->sourceNode, 0);
    if (!start)
        return 0;
    LineSection* first = start->GetSectionAt(0);
    if (!first)
        return 0;
    nodeNumber = start->Number;
    flow = first->Flow;
    return 1;
}

void DesignInterface::PruneDesignObjectExpansions(DesignObj* object)
{
    if (!object || !GetJob())
        return;
    for (int32_t i = 0; i < object->nodes.Count(); ++i)
        if (LineNode* node = object->nodes.Items()[i]) {
            // The points are dropped only when pruning took the last item. A node that had no
            // items before keeps its points.
            const int32_t before = node->Expansion.ItemCount();
            PruneExpansion(node->Expansion);
            if (before > 0 && node->Expansion.ItemCount() == 0) {
                node->InletPoints.RemoveAll();
                node->OutletPoints.RemoveAll();
            }
        }
    for (int32_t i = 0; i < object->fittings.Count(); ++i)
        if (LineNode* node = object->fittings.Items()[i])
            PruneExpansion(node->Expansion);
    for (int32_t i = 0; i < object->sections.Count(); ++i)
        if (LineSection* line = object->sections.Items()[i])
            PruneExpansion(line->Expansion);
}
