/*
 * Copies, compares, describes and stores a service with its layer entries, design tables and
 * styles, and stamps its defaults onto items. Clone relies on CopyFrom, and lists of objects are
 * copied element by element so that the two services share none of them. Two comparisons exist:
 * Matches answers whether services correspond when lists are merged and lets ownership data decide
 * first, while Equals compares settings. Serialise works in both directions through one sequence
 * of sections, with small helpers for integer lists and for design objects of unknown classes. A
 * new field usually concerns CopyFrom, the comparisons and Serialise together.
 */
#include "database/services/ServiceType.h"

#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "database/UnitCode.h"
#include "database/services/ServiceEntry.h"
#include "database/services/ServiceList.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "design/DesignConstraints.h"
#include "item/ItemStruct.h"
#include "persist/KeptRecord.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"
#include "persist/StorableRegistry.h"

namespace {

// Count, then the values; false when a read found no count.
bool ServiceTransferInts(StoreArchive& archive, DynArray<int32_t>& list)
{
    int32_t n = list.Count();
    const bool found = archive.Transfer(n);
    if (!archive.IsReading()) {
        for (int32_t i = 0; i < list.Count(); ++i)
            archive.Transfer(list.At(i));
        return true;
    }
    // Emptied before the result is looked at, so a missing list leaves no old values behind and
    // the caller can fill in its default.
    list.RemoveAll();
    if (!found)
        return false;
    // The count is checked before the loop so that a damaged one cannot drive it. An error already
    // set is left as it is, since it came first.
    if (n < 0 || !archive.CountFits(n, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return false;
    }
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        int32_t value = 0;
        archive.Transfer(value);
        list.InsertAt(value, -1);
    }
    return true;
}

// Design objects are kept as stored until their class is loaded: unknown
// ones come back as kept records and are written back unchanged.
void ServiceTransferKept(StoreArchive& archive, DynPtrArray<Storable>& list)
{
    if (!archive.IsReading()) {
        TransferStoredObjectList(archive, list);
        return;
    }
    // Old objects go before the count is read, so a damaged count leaves the list empty.
    list.DeleteAll();
    int32_t n = 0;
    archive.Transfer(n);
    if (n < 0 || !archive.CountFits(n, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        Storable* made = archive.ReadNewObjectKeeping();
        // Objects that come back null are dropped, so the list can end up shorter than the stored
        // count.
        if (made)
            list.InsertAt(made, -1);
    }
}

// A deep copy of a stored object through a memory stream.
Storable* ServiceCloneStored(Storable* object)
{
    if (!object)
        return nullptr;
    // A kept record can copy itself directly; other objects take the longer way of being written
    // to a buffer and read back.
    if (KeptRecord* kept = dynamic_cast<KeptRecord*>(object))
        return kept->Clone();
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    if (!out.WriteObjectToBuffer(object, block))
        return nullptr;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* copy = in.ReadObjectFromBuffer(block);
    // A copy read with errors may be incomplete, so it is deleted and the caller gets null as for
    // a failed write.
    if (copy && in.ErrorBits() != 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool ServiceIntsEqual(const DynArray<int32_t>& a, const DynArray<int32_t>& b)
{
    if (a.Count() != b.Count())
        return false;
    // The casts only give access to At; neither list is changed. Order counts, so 0, 1 and 1, 0
    // are different.
    DynArray<int32_t>& x = const_cast<DynArray<int32_t>&>(a);
    DynArray<int32_t>& y = const_cast<DynArray<int32_t>&>(b);
    for (int32_t i = 0; i < x.Count(); ++i) {
        if (x.At(i) != y.At(i))
            return false;
    }
    return true;
}

} // namespace

ServiceType::ServiceType(int32_t serviceId, const char16_t* serviceName)
    : CustomType(serviceId, serviceName)
{
    annotation.Normalise();
    ResetSummarySelection();
}

ServiceType::~ServiceType() = default;

Storable* ServiceType::Create()
{
    return new ServiceType();
}

// Fills the selection with 0 up to DefaultSummaryCount - 1 in rising order. The constructor uses
// it, and so does Serialise when no usable selection was read.
void ServiceType::ResetSummarySelection()
{
    summarySelection.RemoveAll();
    for (int32_t i = 0; i < DefaultSummaryCount; ++i)
        summarySelection.InsertAt(i, -1);
}

void ServiceType::CopyFrom(const ServiceType& other)
{
    // Copying onto itself has to stop here, because the DeleteAll calls below would empty the
    // source lists before they are read.
    if (&other == this)
        return;
    owner = other.owner;
    // The id is copied as well, so a clone added beside its original needs an id of its own, or
    // searches by id will stop at whichever comes first.
    id = other.id;
    name = other.name;
    secondText = other.secondText;
    source = other.source;
    prefix = other.prefix;
    extraText = other.extraText;
    templateId = other.templateId;
    mainSpecification = other.mainSpecification;
    insulationSpecification = other.insulationSpecification;
    flowKind = other.flowKind;
    category = other.category;
    fluidId = other.fluidId;
    buttonLookups.Assign(other.buttonLookups);
    offsetRules.Assign(other.offsetRules);
    carryOver.CopyFrom(other.carryOver);
    annotation.CopyFrom(other.annotation);
    entries.DeleteAll();
    for (int32_t i = 0; i < other.entries.Count(); ++i) {
        const ServiceEntry* entry = other.entries.Items()[i];
        if (entry)
            entries.InsertAt(entry->Clone(), -1);
    }
    constraints.DeleteAll();
    for (int32_t i = 0; i < other.constraints.Count(); ++i) {
        const DesignConstraints* set = other.constraints.Items()[i];
        if (set)
            constraints.InsertAt(DesignConstraints::Clone(set), -1);
    }
    designObjects.DeleteAll();
    for (int32_t i = 0; i < other.designObjects.Count(); ++i) {
        // Null slots and objects that cannot be copied are left out, so this list can be shorter
        // than the source's.
        Storable* copy = ServiceCloneStored(other.designObjects.Items()[i]);
        if (copy)
            designObjects.InsertAt(copy, -1);
    }
    units.CopyFrom(other.units);
    summarySelection = other.summarySelection;
    furtherValue1 = other.furtherValue1;
    furtherValue2 = other.furtherValue2;
    angleToleranceFlag = other.angleToleranceFlag;
    furtherValue3 = other.furtherValue3;
    TerminalStyleDef::CopyList(terminalStyles, other.terminalStyles);
    DropIntoFallStyleDef::CopyList(dropIntoFallStyles, other.dropIntoFallStyles);
    riseFall.CopyFrom(other.riseFall);
    colour = other.colour;
}

ServiceType* ServiceType::Clone() const
{
    // The caller owns the returned service.
    ServiceType* copy = new ServiceType(id, name.CStr());
    copy->CopyFrom(*this);
    return copy;
}

int32_t ServiceType::FindEntryIndex(int32_t serviceTypeId) const
{
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const ServiceEntry* entry = entries.Items()[i];
        if (entry && entry->serviceTypeId == serviceTypeId)
            return i;
    }
    return -1;
}

ServiceEntry* ServiceType::GetEntry(int32_t serviceTypeId) const
{
    const int32_t at = FindEntryIndex(serviceTypeId);
    return at >= 0 ? entries.Items()[at] : nullptr;
}

// Returns the index of an existing entry instead of adding a second one, so this route keeps each
// service type id unique within the service. A new entry starts with the default layer settings.
int32_t ServiceType::AddEntry(int32_t serviceTypeId)
{
    const int32_t at = FindEntryIndex(serviceTypeId);
    if (at >= 0)
        return at;
    entries.InsertAt(new ServiceEntry(serviceTypeId), -1);
    return entries.Count() - 1;
}

int32_t ServiceType::FindTerminalStyleIndex(const char16_t* styleName) const
{
    for (int32_t i = 0; i < terminalStyles.Count(); ++i) {
        const TerminalStyleDef* style = terminalStyles.Items()[i];
        // A null style name is treated as empty and so finds a style without a name.
        if (style && style->name.EqualsNoCase(styleName ? styleName : u""))
            return i;
    }
    return -1;
}

TerminalStyleDef* ServiceType::FindTerminalStyle(const char16_t* styleName) const
{
    const int32_t at = FindTerminalStyleIndex(styleName);
    return at >= 0 ? terminalStyles.Items()[at] : nullptr;
}

void ServiceType::CollectButtonLookups(const char16_t* code,
                                       DynPtrArray<ButtonLookupEntry>& out) const
{
    const ButtonLookupEntry* entry = nullptr;
    // Each hit is passed back as the starting point for the next search; null starts from the
    // beginning. The pointers still belong to buttonLookups, so the receiving array must not
    // delete them, and they must not be used after the table's entries are gone.
    while ((entry = buttonLookups.FindNext(code, entry, true)) != nullptr)
        out.InsertAt(const_cast<ButtonLookupEntry*>(entry), -1);
}

// With group "Air", name "Supply" and source "Main" the full text is "Air: Supply {Main}"; an
// owner described as "Office" makes it "Air: Supply {Office - Main}". The source appears even when
// withOwner is false, and the braces go when there is neither owner nor source to show.
VokText ServiceType::GetDescription(bool withGroup, bool withOwner) const
{
    VokText text;
    if (withGroup && !prefix.IsEmpty()) {
        text += prefix;
        text += VokText(u": ");
    }
    text += name;
    const bool showOwner = withOwner && !owner.IsEmpty(false);
    if (showOwner || !source.IsEmpty()) {
        text += VokText(u" {");
        if (showOwner)
            text += owner.Describe();
        if (showOwner && !source.IsEmpty())
            text += VokText(u" - ");
        text += source;
        text += VokText(u"}");
    }
    return text;
}

// Returns 0 for no match. The name must agree with letter case; the group is not looked at, which
// leaves ServiceList::FindMatch to weigh it.
int32_t ServiceType::Matches(const ServiceType& other, int32_t mode) const
{
    if (!name.EqualsExact(other.name))
        return 0;
    const bool comparable = owner.HasOwner() || other.owner.HasOwner() || owner.IsVersioned() ||
                            other.owner.IsVersioned();
    // Once either side has an owner or a version, the owners alone decide and the mode no longer
    // matters. The value of CompareForMerge is passed on unchanged, so callers should not expect
    // just 0 or 1.
    if (comparable)
        return owner.CompareForMerge(other.owner);
    // Without ownership data the equal name is enough, except in mode 1, which also compares the
    // contents below.
    if (mode != 1)
        return 1;
    // Constraints and design objects are compared by number only. Template, fluid and
    // specifications are not part of this test, although Equals checks them.
    const bool same =
        secondText.EqualsExact(other.secondText) && flowKind == other.flowKind &&
        category == other.category && buttonLookups.Equals(other.buttonLookups) &&
        offsetRules.Equals(other.offsetRules) && StoredObjectListsEqual(entries, other.entries) &&
        carryOver.Equals(other.carryOver) && annotation.Equals(other.annotation) &&
        constraints.Count() == other.constraints.Count() &&
        designObjects.Count() == other.designObjects.Count() &&
        extraText.EqualsExact(other.extraText) && units.Equals(other.units) &&
        TerminalStyleDef::ListsEqual(terminalStyles, other.terminalStyles) &&
        riseFall.Equals(other.riseFall) &&
        DropIntoFallStyleDef::ListsEqual(dropIntoFallStyles, other.dropIntoFallStyles);
    return same ? 1 : 0;
}

// Leaves out the id, owner, source and colour, so services from different places can be equal. The
// lists are compared in order.
bool ServiceType::Equals(const ServiceType* other) const
{
    if (!other)
        return false;
    if (!name.EqualsExact(other->name) || !prefix.EqualsExact(other->prefix) ||
        !extraText.EqualsExact(other->extraText) || !secondText.EqualsExact(other->secondText))
        return false;
    if (flowKind != other->flowKind || fluidId != other->fluidId || category != other->category ||
        mainSpecification != other->mainSpecification ||
        insulationSpecification != other->insulationSpecification ||
        templateId != other->templateId)
        return false;
    if (!buttonLookups.Equals(other->buttonLookups) || !offsetRules.Equals(other->offsetRules) ||
        !carryOver.Equals(other->carryOver) || !annotation.Equals(other->annotation) ||
        !units.Equals(other->units) || !riseFall.Equals(other->riseFall))
        return false;
    if (!ServiceIntsEqual(summarySelection, other->summarySelection) ||
        !StoredObjectListsEqual(constraints, other->constraints) ||
        !TerminalStyleDef::ListsEqual(terminalStyles, other->terminalStyles) ||
        !DropIntoFallStyleDef::ListsEqual(dropIntoFallStyles, other->dropIntoFallStyles))
        return false;
    if (entries.Count() != other->entries.Count() ||
        designObjects.Count() != other->designObjects.Count())
        return false;
    // Entries are paired by position and compared by service type id; their layers and colours do
    // not count here. Two null slots are equal, a null against an entry is not.
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const ServiceEntry* x = entries.Items()[i];
        const ServiceEntry* y = other->entries.Items()[i];
        if (!x || !y) {
            if (x != y)
                return false;
        } else if (x->serviceTypeId != y->serviceTypeId) {
            return false;
        }
    }
    return true;
}

// Returns 0 only when the template or the item is missing. Values the item already has are kept,
// apart from the service id, which is always replaced.
int32_t ServiceType::ApplyToItem(const SystemDef* systemDef, ItemStruct* item, bool takeOff) const
{
    (void)takeOff;
    if (!systemDef || !item)
        return 0;
    if (item->flowKind == 0)
        item->SetFlowKind(flowKind);
    item->service = id;
    // An item outside these categories takes no specification but still counts as applied, since
    // its service and flow kind are set by now.
    if ((uint32_t(item->categoryFlags) & SpecifiedCategories) == 0)
        return 1;
    // A lock other than 0 means the specification is already settled. The service's own one goes
    // before the template's, and the lock records which was used: with mainSpecification 0 and
    // specNumber 12 the item gets 12 and lock 5, with mainSpecification 9 it gets 9 and lock 4.
    if (item->specLock == 0) {
        if (mainSpecification > 0) {
            item->specification = mainSpecification;
            item->specLock = 4;
        } else if (systemDef->specNumber > 0) {
            item->specification = systemDef->specNumber;
            item->specLock = 5;
        }
    }
    // Insulation has no fallback in the template: without a positive value in the service, both
    // the item's value and its lock stay as they are.
    if (item->insSpecLock == 0 && insulationSpecification > 0) {
        item->insSpec = insulationSpecification;
        item->insSpecLock = 5;
    }
    return 1;
}

void ServiceType::GetSummaryLines(DynPtrArray<VokText>& lines) const
{
    struct Line
    {
        int32_t text;          // dictionary text, 0 for a literal
        const char16_t* literal;
        int32_t unitSlot;      // -1: no unit
    };
    // The order here is the order of the lines. An entry with unit slot 0 or higher gets a space
    // and the unit's text appended, so the labels follow the units set in this service.
    static const Line kLines[] = {
        {2646, nullptr, -1}, {5587, nullptr, 0}, {50, nullptr, 2},   {1, nullptr, 2},
        {6727, nullptr, 2},  {5623, nullptr, 5}, {6728, nullptr, 7}, {120, nullptr, 8},
        {6729, nullptr, 6},  {6733, nullptr, -1}, {5694, nullptr, -1}, {2587, nullptr, -1},
        {172, nullptr, -1},  {6730, nullptr, 6}, {6731, nullptr, 6}, {6732, nullptr, 6},
        {111, nullptr, -1},  {0, u"Max Velocity", 5}, {0, u"Max PrDrop", 7}, {932, nullptr, -1},
        {1844, nullptr, -1}, {6537, nullptr, 8},
    };
    // Earlier contents are deleted, so the array must own its texts; the new ones below are
    // allocated for it.
    lines.DeleteAll();
    for (const Line& line : kLines) {
        VokText* text = new VokText(line.text ? UiText(line.text) : line.literal);
        if (line.unitSlot >= 0) {
            UnitCode unit(int32_t(units.units[line.unitSlot]));
            *text += VokText(u" ");
            *text += unit.GetText();
        }
        lines.InsertAt(text, -1);
    }
}

// The same sequence reads and writes, so a value moved, added or dropped within a section shifts
// those after it in existing files.
void ServiceType::Serialise(StoreArchive& archive)
{
    // Section 1: identity and plain values.
    archive.Transfer(id);
    archive.TransferText(name);
    archive.TransferText(secondText);
    archive.TransferText(source);
    archive.TransferText(prefix);
    archive.Transfer(templateId);
    archive.TransferText(extraText);
    archive.Transfer(flowKind);
    archive.Transfer(category);
    archive.Transfer(fluidId);
    // The second value is stored ahead of the first; putting them in numerical order would swap
    // them in existing files.
    archive.Transfer(furtherValue2);
    archive.Transfer(furtherValue1);
    archive.TransferObject(&owner);
    archive.Transfer(angleToleranceFlag);
    archive.Transfer(furtherValue3);
    // The colour travels as a plain word. When reading, the word set here is replaced by the
    // stored one and turned back into a colour.
    uint32_t colourWord = colour.Word();
    archive.Transfer(colourWord);
    if (archive.IsReading())
        colour = RGBColour(colourWord);

    // Section 2: CAD layer entries and specifications.
    archive.NextSection();
    TransferStoredObjectList(archive, entries);
    archive.Transfer(mainSpecification);
    archive.Transfer(insulationSpecification);

    // Section 3: the design line tables.
    archive.NextSection();
    archive.TransferObject(&buttonLookups);
    archive.TransferObject(&offsetRules);

    // Section 4: design defaults.
    archive.NextSection();
    // Stays empty when writing, so just a count of 0 is stored to hold its place. When reading it
    // collects the options that are evaluated at the end.
    DynArray<int32_t> olderOptions;
    ServiceTransferInts(archive, olderOptions);
    TransferStoredObjectList(archive, constraints);
    archive.TransferObject(&carryOver);
    archive.TransferObject(&annotation);
    archive.TransferObject(&units);
    // A stored count of 0 is a valid empty selection and stays empty; the default is used when the
    // count is missing or unusable.
    if (archive.IsReading()) {
        // A file without the selection keeps the default one.
        // A record without the selection gets the default one.
        if (!ServiceTransferInts(archive, summarySelection))
            ResetSummarySelection();
    } else {
        ServiceTransferInts(archive, summarySelection);
    }
    TransferStoredObjectList(archive, terminalStyles);
    archive.TransferObject(&riseFall);
    TransferStoredObjectList(archive, dropIntoFallStyles);
    ServiceTransferKept(archive, designObjects);
    archive.EndObject();

    // Has to wait until carryOver has been read, which happens after the options, or the stored
    // state would overwrite the result. Options 0 and 2 switch it on because of the 2; options 0
    // and 4 leave it as read.
    if (archive.IsReading()) {
        for (int32_t i = 0; i < olderOptions.Count(); ++i) {
            const int32_t option = olderOptions.At(i);
            if (option == 1 || option == 2 || option == 3) {
                carryOver.active = 1;
                break;
            }
        }
    }
}

// Ties each class id to the function that creates an empty object of that class. The HasClass
// tests let this run again without registering the four classes below twice.
void RegisterServiceClasses()
{
    RegisterButtonLookupClasses();
    RegisterOffsetBreakPointClasses();
    RegisterDesignConstraintClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ServiceEntry::ClassIdValue))
        RegisterStorableClass(registry, &ServiceEntry::Create, ServiceEntry::ClassIdValue,
                              u"ServiceEntry");
    if (!registry->HasClass(ServiceType::ClassIdValue))
        RegisterStorableClass(registry, &ServiceType::Create, ServiceType::ClassIdValue,
                              u"ServiceType");
    if (!registry->HasClass(ServiceList::ClassIdValue))
        RegisterStorableClass(registry, &ServiceList::Create, ServiceList::ClassIdValue,
                              u"ServiceList");
    if (!registry->HasClass(ServicingInfo::ClassIdValue))
        RegisterStorableClass(registry, &ServicingInfo::Create, ServicingInfo::ClassIdValue,
                              u"ServicingInfo");
}
