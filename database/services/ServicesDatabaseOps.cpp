// What the services contribute to the database's operations over all its
// sections: the containment test, use counting, source tags, and the XML
// exports of the service list and of one tab of a service's template.
#include "database/services/ServicingInfo.h"

#include "app/ProductKey.h"
#include "core/DynArray.h"
#include "core/UiText.h"
#include "database/DatabaseConverter.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/UsageReport.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/InsulationFacing.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDatabase.h"
#include "database/materials/MaterialDef.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceEntry.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "persist/XMLNode.h"
#include "views/framelayout/FrameLayoutObj.h"

namespace {

constexpr int32_t kServiceTagLabel = 4785;
constexpr int32_t kFrameLayoutTagLabel = 8109;
constexpr int32_t kUngroupedText = 4644;

// Every element of theirs takes the first element of mine, in order, that is
// equivalent to it and not taken yet; empty slots are skipped.
template <class T, class Equivalent>
bool EveryOneHasAnEquivalent(const DynPtrArray<T>& mine, const DynPtrArray<T>& theirs,
                             Equivalent equivalent)
{
    // Marks by position which elements of mine are used up, so duplicates need as many partners:
    // two equal elements in theirs against one in mine fail at the second. Surplus elements in
    // mine do no harm, and an empty theirs is always contained.
    DynArray<int32_t> taken;
    taken.AppendCopies(mine.Count(), 0);
    for (int32_t j = 0; j < theirs.Count(); ++j) {
        const T* wanted = theirs.Items()[j];
        if (!wanted)
            continue;
        bool found = false;
        for (int32_t i = 0; i < mine.Count() && !found; ++i) {
            const T* candidate = mine.Items()[i];
            if (candidate && taken.At(i) == 0 && equivalent(*candidate, *wanted)) {
                taken.At(i) = 1;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// This side's type stays on the left of Matches, because the question is whether mine covers
// theirs and not the reverse.
bool TypeListContains(const CustomTypeList& mine, const CustomTypeList& theirs, uint32_t flags)
{
    return EveryOneHasAnEquivalent(mine.entries, theirs.entries,
                                   [flags](const CustomType& a, const CustomType& b) {
                                       return a.Matches(b, flags);
                                   });
}

// The entry of a type list with that id, null when there is none.
CustomType* ListEntry(const CustomTypeList& list, int32_t id)
{
    const int32_t at = list.IndexOfId(id);
    return at >= 0 ? list.entries.Items()[at] : nullptr;
}

// An id the list does not hold is passed over silently, so only references that resolve are
// counted.
void CountTypeUse(CustomTypeList& list, int32_t id)
{
    if (CustomType* entry = ListEntry(list, id))
        entry->AddUse(1);
}

// Number 0 means that no specification is set. The caller names the table, because main and
// insulation specifications are looked up in separate ones.
void CountSpecUse(VokDatabase* database, SpecDatabase& specs, int32_t number)
{
    if (number == 0)
        return;
    if (SpecInfo* spec = specs.GetSpec(number, true))
        spec->MarkUsed(database, true);
}

// A material's own counter stays; its gauge is counted.
void CountMaterialUse(VokDatabase* database, int32_t material, int32_t gauge)
{
    MaterialDef* entry = database->materials.GetMaterial(material, true);
    if (!entry)
        return;
    entry->CountUse(database, false);
    // The gauge is a position in this material's own list, so it is checked against that list. A
    // negative or too large position leaves the gauges uncounted.
    if (gauge >= 0 && gauge < entry->gauges.Count())
        if (GaugeDef* g = entry->gauges.Items()[gauge])
            g->CountUsage(true);
}

void CountFacingUse(VokDatabase* database, int32_t number)
{
    // The qualified call runs the DbEntry version directly, even if the facing's class overrides
    // MarkUsed.
    if (InsulationFacing* facing = database->facings.GetFacing(number, true))
        facing->DbEntry::MarkUsed(database, true);
}

// Reports two different numbers. With five entries, three of them tagged and two of those tags
// accepted by the collector, the section is reported with 5 and the result is 2.
int32_t AddTypeListTags(const CustomTypeList& list, UsageReport& collector)
{
    const char16_t* label = UiText(kServiceTagLabel);
    int32_t added = 0;
    int32_t held = 0;
    for (int32_t i = 0; i < list.entries.Count(); ++i) {
        const CustomType* entry = list.entries.Items()[i];
        if (!entry)
            continue;
        ++held;
        if (!entry->source.IsEmpty() && collector.AddSource(entry->source.CStr(), 1, label))
            ++added;
    }
    collector.AddSection(label, held, 0);
    return added;
}

// The caller owns the node until it is attached to a parent or handed to ReplaceRoot.
XMLNode* FolderNode(const char16_t* name)
{
    XMLNode* node = new XMLNode(u"folder");
    node->SetAttribute(u"name", name);
    return node;
}

// Called only once the new tree is complete, so an export that gives up earlier leaves the
// caller's tree as it was. The root passed in must be null or a node made with new, since it is
// deleted here.
void ReplaceRoot(XMLNode*& root, XMLNode* made)
{
    delete root;
    root = made;
}

// The button's own picture, else the first picture of its item entries.
VokText ButtonImage(const ScriptCmds& button)
{
    if (!button.iconPath.IsEmpty())
        return button.iconPath;
    for (int32_t i = 0; i < button.items.Count(); ++i) {
        const CacheItem* item = button.items.Items()[i];
        if (item && !item->iconPath.IsEmpty())
            return item->iconPath;
    }
    return VokText();
}

// The owner and version attributes are written only when the specification has them, so whoever
// reads the XML must treat both as optional.
XMLNode* SpecNode(const char16_t* name, const SpecInfo& spec)
{
    XMLNode* node = new XMLNode(name);
    node->SetAttribute(u"name", spec.name.CStr());
    node->SetAttribute(u"group", spec.group.CStr());
    if (spec.locker.HasOwner())
        node->SetAttribute(u"owner", ContentOwnerName(spec.locker.GetOwner()).CStr());
    if (spec.locker.IsVersioned()) {
        VokText number;
        number.SetInteger(spec.locker.GetVersion(), false);
        node->SetAttribute(u"version", number.CStr());
    }
    return node;
}

} // namespace

// ---- containment ------------------------------------------------------------------

bool ServiceEntry::IsEquivalent(VokDatabase* database, VokDatabase* otherDatabase,
                                const ServiceEntry& other, uint32_t flags) const
{
    const ServicingInfo* mine = database ? database->services : nullptr;
    const ServicingInfo* theirs = otherDatabase ? otherDatabase->services : nullptr;
    // Ids belong to one database, so each type is looked up on its own side and the two are
    // compared by content: id 4 here may be the same type as id 9 there. An id that is not found
    // counts as different, even when it is missing on both sides. Only when one side has no
    // services do the bare ids have to agree.
    if (mine && theirs) {
        const CustomType* a = mine->serviceTypes.FindById(serviceTypeId);
        const CustomType* b = theirs->serviceTypes.FindById(other.serviceTypeId);
        if (!a || !b || !a->Matches(*b, flags))
            return false;
    } else if (serviceTypeId != other.serviceTypeId) {
        return false;
    }
    // With bit value 2 set in flags, the layers and drawing settings tested here must agree too.
    // Otherwise equivalent item types are enough.
    if (flags & 2) {
        return firstLayer.EqualsExact(other.firstLayer) &&
               secondLayer.EqualsExact(other.secondLayer) &&
               thirdLayer.EqualsExact(other.thirdLayer) && colour == other.colour &&
               flag == other.flag && lineWeight == other.lineWeight;
    }
    return true;
}

bool ServiceType::IsEquivalent(VokDatabase* database, VokDatabase* otherDatabase,
                               const ServiceType& other, uint32_t flags) const
{
    if (!name.EqualsExact(other.name) || !prefix.EqualsExact(other.prefix))
        return false;
    // An owner or a version on this service settles the question without a look at the content.
    // Version 3 here covers version 2 of the same owner, but version 2 here does not cover version
    // 3.
    if (owner.HasOwner() || owner.IsVersioned())
        return owner.SameOwner(other.owner) && owner.GetVersion() >= other.owner.GetVersion();
    if (mainSpecification != other.mainSpecification ||
        insulationSpecification != other.insulationSpecification ||
        templateId != other.templateId || flowKind != other.flowKind ||
        category != other.category || fluidId != other.fluidId)
        return false;
    if (!buttonLookups.Equals(other.buttonLookups) || !offsetRules.Equals(other.offsetRules))
        return false;
    // The order of the entries does not matter, and entries this service has beyond those of the
    // other are accepted.
    return EveryOneHasAnEquivalent(entries, other.entries,
                                   [&](const ServiceEntry& a, const ServiceEntry& b) {
                                       return a.IsEquivalent(database, otherDatabase, b, flags);
                                   });
}

bool ServicingInfo::ContainsAll(VokDatabase* otherDatabase, const ServicingInfo& other,
                                uint32_t flags) const
{
    // Ids on this side are resolved through the current database, so this object is expected to be
    // that database's services. Ids in other are resolved through otherDatabase.
    VokDatabase* database = VokDatabase::Get();
    if (!EveryOneHasAnEquivalent(services.services, other.services.services,
                                 [&](const ServiceType& a, const ServiceType& b) {
                                     return a.IsEquivalent(database, otherDatabase, b, flags);
                                 }))
        return false;
    if (!TypeListContains(serviceTypes, other.serviceTypes, flags) ||
        !TypeListContains(cadTypes, other.cadTypes, flags) ||
        !TypeListContains(fluids, other.fluids, flags) ||
        !TypeListContains(structureTypes, other.structureTypes, flags))
        return false;
    if (!cadLayers.Equals(otherDatabase, other.cadLayers, flags))
        return false;
    // Layouts are compared with 0 in place of the caller's flags, so flags has no influence on
    // them.
    return EveryOneHasAnEquivalent(frameLayouts.layouts, other.frameLayouts.layouts,
                                   [](const FrameLayoutObj& a, const FrameLayoutObj& b) {
                                       return a.IsSameEntry(&b, 0);
                                   });
}

// ---- use counting -----------------------------------------------------------------

void ServicingInfo::ClearMarks()
{
    // Has to run before CountReferences, which adds to the counters: a second count without
    // clearing would count the same uses twice. The three type lists cleared below are the ones
    // CountTypeUse is given. Specifications, materials and facings are counted too but are not
    // reset here.
    for (int32_t i = 0; i < services.services.Count(); ++i)
        if (ServiceType* service = services.services.Items()[i])
            service->usageCount = 0;
    serviceTypes.ClearUsage();
    fluids.ClearUsage();
    structureTypes.ClearUsage();
}

void ServicingInfo::CountReferences(VokDatabase* database)
{
    for (int32_t i = 0; i < services.services.Count(); ++i)
        if (ServiceType* service = services.services.Items()[i])
            service->UpdateReferences(database);
}

void ServiceType::UpdateReferences(VokDatabase* database)
{
    if (!database || !database->services || !owner.HasOwner())
        return;
    ServicingInfo& servicing = *database->services;
    // Uses are counted per entry and not per service, so a type named by three entries gets three.
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (const ServiceEntry* entry = entries.Items()[i])
            CountTypeUse(servicing.serviceTypes, entry->serviceTypeId);
    CountSpecUse(database, database->specs, mainSpecification);
    // The zero test stands here because CountTypeUse, unlike CountSpecUse, looks up whatever id it
    // is given.
    if (fluidId != 0)
        CountTypeUse(servicing.fluids, fluidId);
    // The values hold the ids, and the carry-over around them holds the flags telling which ids
    // apply, so both are needed for the count.
    carryOver.values.UpdateReferences(database, carryOver);
}

void DesignItemInfo::UpdateReferences(VokDatabase* database, const DesignLineCarryOver& flags) const
{
    if (!database)
        return;
    // Each value counts only when its flag is set. An id left in a field whose flag is 0 is not a
    // use.
    if (flags.materialFlag != 0) {
        CountMaterialUse(database, material, gauge);
        if (doubleWall != 0) {
            CountMaterialUse(database, skinMaterial, skinGauge);
            CountMaterialUse(database, insulationMaterial, insulationGauge);
        }
    }
    // Takes the insulation only when the block above has not. With the material flag and double
    // wall both set it is counted already, whatever the insulation flag says. With the material
    // flag set, no double wall and the insulation flag set, it is counted here. It is therefore
    // never counted twice in one call.
    if ((flags.materialFlag == 0 || doubleWall == 0) && flags.insulationFlag != 0)
        CountMaterialUse(database, insulationMaterial, insulationGauge);
    if (flags.structureTypeFlag != 0 && database->services)
        CountTypeUse(database->services->structureTypes, structureType);
    if (flags.specificationFlag != 0)
        CountSpecUse(database, database->specs, specification);
    if (flags.insulationSpecificationFlag != 0)
        CountSpecUse(database, database->insulationSpecs, insulationSpecification);
    if (flags.insulationFacingFlag != 0)
        CountFacingUse(database, insulationFacing);
    if (flags.facingFlag != 0)
        CountFacingUse(database, facing);
}

// ---- source tags ------------------------------------------------------------------

int32_t ServicingInfo::CollectSourceTags(UsageReport& collector) const
{
    int32_t added = AddTypeListTags(statuses, collector);
    added += AddTypeListTags(serviceTypes, collector);

    // The same tally as in AddTypeListTags, written out because the services sit in an array of
    // ServiceType and not in a type list. They report under the same label as the type lists,
    // while the frame layouts get their own.
    const char16_t* label = UiText(kServiceTagLabel);
    int32_t held = 0;
    for (int32_t i = 0; i < services.services.Count(); ++i) {
        const ServiceType* service = services.services.Items()[i];
        if (!service)
            continue;
        ++held;
        if (!service->source.IsEmpty() && collector.AddSource(service->source.CStr(), 1, label))
            ++added;
    }
    collector.AddSection(label, held, 0);

    added += AddTypeListTags(fluids, collector);
    added += AddTypeListTags(structureTypes, collector);

    // A frame layout's description is its source text.
    const char16_t* layoutLabel = UiText(kFrameLayoutTagLabel);
    // The tally starts again, so the layouts' section does not include the services.
    held = 0;
    for (int32_t i = 0; i < frameLayouts.layouts.Count(); ++i) {
        const FrameLayoutObj* layout = frameLayouts.layouts.Items()[i];
        if (!layout)
            continue;
        ++held;
        if (!layout->description.IsEmpty() &&
            collector.AddSource(layout->description.CStr(), 1, layoutLabel))
            ++added;
    }
    collector.AddSection(layoutLabel, held, 0);
    return added;
}

int32_t ServicingInfo::ApplySourceTag(int32_t mode, const char16_t* tag)
{
    // A null tag becomes an empty one and is refused below together with unknown modes, before
    // anything is touched.
    const VokText wanted(tag ? tag : u"");
    // An empty tag would name everything the user made.
    if (wanted.IsEmpty() || (mode != 1 && mode != 2))
        return 0;
    int32_t affected = statuses.RemoveSource(mode, wanted.CStr());
    affected += serviceTypes.RemoveSource(mode, wanted.CStr());
    // The index moves on only when the element stays. Removing position 3 brings the service from
    // position 4 down to 3, and stepping on would skip it. The tag is compared without regard to
    // letter case.
    for (int32_t i = 0; i < services.services.Count();) {
        ServiceType* service = services.services.Items()[i];
        if (!service || !service->source.EqualsNoCase(wanted.CStr())) {
            ++i;
            continue;
        }
        ++affected;
        if (mode == 1) {
            services.services.RemoveAt(i, true);
            continue;
        }
        // Mode 2 keeps the service and takes away only its tag. Later calls no longer find it,
        // since an empty tag is refused above.
        service->source.Clear();
        ++i;
    }
    affected += fluids.RemoveSource(mode, wanted.CStr());
    affected += structureTypes.RemoveSource(mode, wanted.CStr());
    // Works like the loop over the services, but on the description, so mode 2 leaves the layout
    // without its description text.
    for (int32_t i = 0; i < frameLayouts.layouts.Count();) {
        FrameLayoutObj* layout = frameLayouts.layouts.Items()[i];
        if (!layout || !layout->description.EqualsNoCase(wanted.CStr())) {
            ++i;
            continue;
        }
        ++affected;
        if (mode == 1) {
            frameLayouts.layouts.RemoveAt(i, true);
            continue;
        }
        layout->description.Clear();
        ++i;
    }
    // A call that matched nothing does not mark the services as changed.
    if (affected > 0)
        MarkChanged();
    return affected;
}

// ---- XML exports ------------------------------------------------------------------

int32_t ServiceList::ExportXml(XMLNode*& root, ServicingInfo& servicing) const
{
    XMLNode* top = new XMLNode(u"folders");
    for (int32_t i = 0; i < services.Count(); ++i) {
        const ServiceType* service = services.Items()[i];
        if (!service)
            continue;
        // Tested before any folder is made, so a group whose services all lack a template does not
        // show up as an empty folder.
        SystemDef* definition = servicing.GetTemplate(service->templateId);
        if (!definition)
            continue;
        // Services without a group are gathered under a fixed text. A group that happens to have
        // exactly that name shares the folder with them.
        const VokText group =
            service->prefix.IsEmpty() ? VokText(UiText(kUngroupedText)) : service->prefix;
        XMLNode* groupNode = nullptr;
        // Looks for a folder made by an earlier service, so groups appear in the order of their
        // first service: groups A, B, A give two folders, the first with two services. The
        // comparison is exact, so names differing in letter case get separate folders.
        for (int32_t g = 0; g < top->Children().Count() && !groupNode; ++g) {
            XMLNode* candidate = top->Children().Items()[g];
            if (candidate->GetAttribute(u"name").EqualsExact(group))
                groupNode = candidate;
        }
        if (!groupNode) {
            groupNode = FolderNode(group.CStr());
            top->AddChild(groupNode);
        }
        XMLNode* serviceNode = FolderNode(service->name.CStr());
        groupNode->AddChild(serviceNode);
        for (int32_t t = 0; t < definition->tabs.Count(); ++t)
            if (const ButtonTab* tab = definition->tabs.Items()[t])
                serviceNode->AddChild(FolderNode(tab->name.CStr()));
    }
    // Reached for an empty list too. The root is then replaced by a bare "folders" element and the
    // result is still 1.
    ReplaceRoot(root, top);
    return 1;
}

int32_t ServiceType::ExportTabXml(XMLNode*& root, const char16_t* tabName,
                                  ServicingInfo& services) const
{
    SystemDef* definition = services.GetTemplate(templateId);
    if (!definition)
        return 0;
    const ButtonTab* tab = nullptr;
    // Takes the first tab whose name agrees, letter case ignored. A null name can only find a tab
    // whose name is empty.
    for (int32_t t = 0; t < definition->tabs.Count() && !tab; ++t) {
        const ButtonTab* candidate = definition->tabs.Items()[t];
        if (candidate && candidate->name.EqualsNoCase(tabName ? tabName : u""))
            tab = candidate;
    }
    // Both tests that can fail come before the first node is made, so there is nothing to free on
    // return and the caller's root is untouched.
    if (!tab)
        return 0;

    XMLNode* top = FolderNode(name.CStr());
    top->SetAttribute(u"group", prefix.CStr());
    top->SetAttribute(u"tab", tab->name.CStr());
    // The specifications come from the current database, while the services argument supplies only
    // the template. A current database must exist whenever either specification number is not 0.
    VokDatabase* database = VokDatabase::Get();
    SpecInfo* mainSpec =
        mainSpecification != 0 ? database->specs.GetSpec(mainSpecification, true) : nullptr;
    SpecInfo* insulationSpec = insulationSpecification != 0
                                   ? database->insulationSpecs.GetSpec(insulationSpecification, true)
                                   : nullptr;
    // Left out altogether when neither specification was found, so the element is never written
    // empty.
    if (mainSpec || insulationSpec) {
        XMLNode* carry = new XMLNode(u"carryover");
        if (mainSpec)
            carry->AddChild(SpecNode(u"main_spec", *mainSpec));
        if (insulationSpec)
            carry->AddChild(SpecNode(u"ins_spec", *insulationSpec));
        top->AddChild(carry);
    }
    // Written even for a tab without buttons. The items follow the order of the buttons, and empty
    // slots are skipped.
    XMLNode* items = new XMLNode(u"items");
    for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
        const ScriptCmds* button = tab->buttons.Items()[b];
        if (!button)
            continue;
        XMLNode* item = new XMLNode(u"item");
        item->SetAttribute(u"name", button->title.CStr());
        item->SetAttribute(u"image", ButtonImage(*button).CStr());
        items->AddChild(item);
    }
    top->AddChild(items);
    ReplaceRoot(root, top);
    return 1;
}

// ---- references into another database --------------------------------------------

int32_t ServiceType::ConvertReferences(DatabaseConverter& converter)
{
    // Conversion goes on after a failure, so one missing type does not keep the other references
    // from being converted. The ids are rewritten in place, so this must run once per service: a
    // second run would take ids of the target for ids of the source.
    int32_t all = 1;
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (ServiceEntry* entry = entries.Items()[i])
            if (!converter.ConvertCustomType(1, entry->serviceTypeId))
                all = 0;
    if (!converter.ConvertSpec(mainSpecification))
        all = 0;
    if (!converter.ConvertInsulationSpec(insulationSpecification))
        all = 0;
    // The first argument picks the kind of list: 1 for the entries' service types above, 3 for
    // fluids here.
    if (!converter.ConvertCustomType(3, fluidId))
        all = 0;
    carryOver.values.ConvertDatabaseRefs(converter);
    return all;
}

int32_t ServiceList::ConvertAll(DatabaseConverter& converter, const ServiceList& other) const
{
    int32_t converted = 0;
    for (int32_t i = 0; i < other.services.Count(); ++i) {
        const ServiceType* service = other.services.Items()[i];
        if (!service)
            continue;
        // The converter writes the new id into its argument. Passing a copy keeps the other list's
        // service under its own id.
        int32_t id = service->id;
        if (converter.ConvertServiceType(id))
            ++converted;
    }
    return converted;
}

void SystemDef::MapDatabaseRefs(DatabaseConverter& converter)
{
    // A template holds specification numbers of its own and one hanger specification per product
    // group. Both have to follow into the other database, or the groups would keep numbers of the
    // old one.
    converter.ConvertSpec(specNumber);
    for (int32_t i = 0; i < groups.Count(); ++i)
        if (ProductGroupSpec* group = groups.Items()[i])
            converter.ConvertHangerSpec(group->hangerSpec);
}
