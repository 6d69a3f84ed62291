/*
 * Manages a catalogue table: a template entry, the product entries, flags for the optional columns
 * and one definition per dim and option column. The template sets the column counts; after a read,
 * ConformColumns makes the definitions match them and brings the models into line with hasModel.
 * Serialise handles the whole table, while SerialiseEnd shares its middle part,
 * TransferFlagsAndEntries, so a change to that order affects both. The lists own their objects,
 * and copying clones each one. RegisterStoredClasses puts the classes met in such a stream into
 * the registry.
 */
#include "database/cad/CatLibList.h"

#include <new>

#include "core/Checksum64.h"
#include "database/cad/ModelData.h"
#include "persist/StorableRegistry.h"
#include "persist/StoredObjectList.h"

namespace {

// Replaces the target's definitions by clones. A null definition, or one that cannot be cloned, is
// left out, so the target can end up shorter than the source.
void CatListCloneDefs(DynPtrArray<DimOptDef>& target, const DynPtrArray<DimOptDef>& source)
{
    target.DeleteAll(true);
    for (int32_t i = 0; i < source.Count(); ++i) {
        const DimOptDef* def = source.Items()[i];
        DimOptDef* copy = def ? def->Clone() : nullptr;
        if (copy)
            target.InsertAt(copy, -1);
    }
}

bool CatListSameDefs(const DynPtrArray<DimOptDef>& a, const DynPtrArray<DimOptDef>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i) {
        const DimOptDef* x = a.Items()[i];
        const DimOptDef* y = b.Items()[i];
        // Two nulls at the same position count as equal, a null against a definition does not.
        if (!x || !y) {
            if (x != y)
                return false;
            continue;
        }
        if (x->number != y->number || x->entered != y->entered)
            return false;
    }
    return true;
}

void CatListSumDefs(Checksum64& sum, DynPtrArray<DimOptDef>& defs, uint32_t flags)
{
    // The count includes null definitions, though these add nothing further to the sum.
    sum.AddInt(defs.Count());
    for (int32_t i = 0; i < defs.Count(); ++i)
        if (DimOptDef* def = defs.Items()[i])
            def->AddToChecksum(sum, flags);
}

void CatListRegister(StorableRegistry* registry, uint32_t id, StorableFactory make,
                     const char16_t* name)
{
    // A class already known is left alone, so registering can be repeated.
    if (!registry->HasClass(id))
        RegisterStorableClass(registry, make, id, name);
}

} // namespace

CatLibList::CatLibList() : entries(true), dimDefs(true), optionDefs(true)
{
    Reset();
}

// Starts from the empty state that Reset sets up, then takes deep copies, so the two tables share
// no entries or definitions.
CatLibList::CatLibList(const CatLibList& other)
    : Storable(), entries(true), dimDefs(true), optionDefs(true)
{
    Reset();
    CopyFrom(other);
}

CatLibList::~CatLibList()
{
    entries.DeleteAll(true);
    dimDefs.DeleteAll(true);
    optionDefs.DeleteAll(true);
}

Storable* CatLibList::Create()
{
    return new (std::nothrow) CatLibList();
}

void CatLibList::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    CatListRegister(registry, CatLibList::ClassIdValue, &CatLibList::Create, u"CatLibList");
    CatListRegister(registry, CatItemEntry::ClassIdValue, &CatItemEntry::Create, u"CatItemEntry");
    CatListRegister(registry, DimOptDef::ClassIdValue, &DimOptDef::Create, u"DimOptDef");
    CatListRegister(registry, ModelData::ClassIdValue, &ModelData::Create, u"ModelData");
}

CatLibList* CatLibList::Clone(const CatLibList* source)
{
    return source ? new (std::nothrow) CatLibList(*source) : nullptr;
}

void CatLibList::Reset()
{
    hasModel = 0;
    hasArea = hasWeight = hasAlias = hasOrder = hasCadBlock = 0;
    hasDatabaseId = hasBoughtOut = hasFlow = 0;
    entries.DeleteAll(true);
    dimDefs.DeleteAll(true);
    optionDefs.DeleteAll(true);
    // Clear empties the template's model but keeps the object, so DeleteModel is needed to match
    // hasModel being 0.
    templateEntry.Clear();
    templateEntry.DeleteModel();
    revision.Clear();
    flowUnit.Set(DefaultFlowUnit);
}

void CatLibList::CopyFrom(const CatLibList& other)
{
    // Copying onto itself has to stop here: the DeleteAll below would destroy the entries about to
    // be cloned.
    if (&other == this)
        return;
    templateEntry.Assign(other.templateEntry);
    revision = other.revision;
    entries.DeleteAll(true);
    for (int32_t i = 0; i < other.entries.Count(); ++i) {
        const CatItemEntry* entry = other.entries.Items()[i];
        CatItemEntry* copy = entry ? entry->Clone() : nullptr;
        // Null entries and failed clones are dropped, and the entries after them move up.
        if (copy)
            entries.InsertAt(copy, -1);
    }
    hasArea = other.hasArea;
    hasWeight = other.hasWeight;
    hasAlias = other.hasAlias;
    hasOrder = other.hasOrder;
    hasCadBlock = other.hasCadBlock;
    hasDatabaseId = other.hasDatabaseId;
    hasBoughtOut = other.hasBoughtOut;
    hasFlow = other.hasFlow;
    hasModel = other.hasModel;
    flowUnit = other.flowUnit;
    CatListCloneDefs(dimDefs, other.dimDefs);
    CatListCloneDefs(optionDefs, other.optionDefs);
}

bool CatLibList::Equals(const CatLibList& other) const
{
    if (!revision.EqualsExact(other.revision) || hasArea != other.hasArea ||
        hasWeight != other.hasWeight || hasAlias != other.hasAlias ||
        hasDatabaseId != other.hasDatabaseId || hasOrder != other.hasOrder ||
        hasCadBlock != other.hasCadBlock || hasBoughtOut != other.hasBoughtOut ||
        hasModel != other.hasModel || hasFlow != other.hasFlow ||
        flowUnit.Get() != other.flowUnit.Get() || entries.Count() != other.entries.Count())
        return false;
    if (!templateEntry.Equals(other.templateEntry))
        return false;
    if (!CatListSameDefs(dimDefs, other.dimDefs) || !CatListSameDefs(optionDefs, other.optionDefs))
        return false;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const CatItemEntry* a = entries.Items()[i];
        const CatItemEntry* b = other.entries.Items()[i];
        // With a null on either side the pointers themselves are compared, so two nulls match;
        // otherwise the entries decide. Order counts, as the same products in another order are
        // not equal.
        if (!a || !b ? a != b : !a->Equals(*b))
            return false;
    }
    return true;
}

// Runs the same calls for reading and writing, so their order is the stored format. It differs
// from the order used in CopyFrom and AddToChecksum: hasOrder comes before hasAlias here.
void CatLibList::TransferFlagsAndEntries(StoreArchive& archive)
{
    archive.Transfer(hasArea);
    archive.Transfer(hasWeight);
    archive.Transfer(hasOrder);
    archive.Transfer(hasAlias);
    archive.Transfer(hasCadBlock);
    archive.TransferText(revision);
    archive.Transfer(hasDatabaseId);
    archive.Transfer(hasBoughtOut);
    archive.Transfer(hasModel);
    archive.Transfer(hasFlow);
    // The unit passes through a local number because flowUnit is reached by Get and Set; when
    // writing, Set merely receives the value that Get gave.
    int32_t unit = flowUnit.Get();
    archive.Transfer(unit);
    flowUnit.Set(unit);
    archive.NextSection();
    TransferStoredObjectList(archive, entries);
    archive.NextSection();
}

void CatLibList::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    archive.TransferObject(&templateEntry);
    TransferFlagsAndEntries(archive);

    // Old streams list the entered dim columns by position; the current
    // form writes none and keeps a definition per column instead.
    DynArray<int32_t> enteredDims;
    int32_t legacyCount = 0;
    archive.Transfer(legacyCount);
    // The positions are read one at a time and stop at an archive error. A count refused by
    // CountFits leaves the list empty.
    if (reading && legacyCount > 0 && archive.CountFits(legacyCount, 4)) {
        for (int32_t i = 0; i < legacyCount && !archive.ErrorBits(); ++i) {
            int32_t column = 0;
            archive.Transfer(column);
            enteredDims.InsertAt(column, -1);
        }
    }
    int32_t hasDefinitions = reading ? 0 : 1;
    archive.Transfer(hasDefinitions);
    TransferStoredObjectList(archive, dimDefs);
    TransferStoredObjectList(archive, optionDefs);
    // The definitions can be checked only after the template and both definition lists are in, as
    // the template's value counts are the measure.
    if (reading)
        ConformColumns(enteredDims, hasDefinitions != 0);
    archive.EndObject();
}

void CatLibList::ConformColumns(DynArray<int32_t>& enteredDims, bool hadDefinitions)
{
    const int32_t dimCount = templateEntry.dimValues.Count();
    const int32_t optionCount = templateEntry.optionValues.Count();
    // A stream with neither positions nor definitions says nothing about which dims are entered,
    // so all of them are taken as entered.
    if (enteredDims.Count() == 0 && !hadDefinitions)
        for (int32_t i = 0; i < dimCount; ++i)
            enteredDims.InsertAt(i, -1);
    // A list of the right length is kept as read; any other is rebuilt whole. With 3 dims, no
    // definitions and old positions 0 and 2, the new definitions get entered 1, 0, 1, each with
    // number -1.
    if (dimDefs.Count() != dimCount) {
        dimDefs.DeleteAll(true);
        for (int32_t i = 0; i < dimCount; ++i) {
            const bool entered = enteredDims.Find(i) >= 0;
            if (DimOptDef* def = new (std::nothrow) DimOptDef(-1, entered ? 1 : 0))
                dimDefs.InsertAt(def, -1);
        }
    }
    // Option columns have no list of old positions, so rebuilt ones are all marked as entered.
    if (optionDefs.Count() != optionCount) {
        optionDefs.DeleteAll(true);
        for (int32_t i = 0; i < optionCount; ++i)
            if (DimOptDef* def = new (std::nothrow) DimOptDef(-1, 1))
                optionDefs.InsertAt(def, -1);
    }
    // After this the template and the entries have a model exactly when hasModel is set, unless an
    // allocation fails. Models already read are kept, and missing ones are created empty.
    if (hasModel) {
        if (!templateEntry.model)
            templateEntry.model = new (std::nothrow) ModelData();
        for (int32_t i = 0; i < entries.Count(); ++i) {
            CatItemEntry* entry = entries.Items()[i];
            if (entry && !entry->model)
                entry->model = new (std::nothrow) ModelData();
        }
    } else {
        templateEntry.DeleteModel();
        for (int32_t i = 0; i < entries.Count(); ++i)
            if (CatItemEntry* entry = entries.Items()[i])
                entry->DeleteModel();
    }
}

// Reads only the middle of what Serialise writes: the leading template is skipped and the
// definitions after the entries are not read. Template and definitions keep what they held before,
// and ConformColumns does not run.
void CatLibList::SerialiseEnd(StoreArchive& archive)
{
    if (archive.IsReading())
        archive.SkipObjects(1);
    TransferFlagsAndEntries(archive);
    archive.EndObject();
}

// The order of the calls is part of the result, so moving one changes the checksum of unchanged
// data. Lists give their count first, and null entries are counted but add nothing else.
void CatLibList::AddToChecksum(Checksum64& sum, uint32_t flags)
{
    sum.AddText(revision.CStr());
    templateEntry.AddToChecksum(sum, flags);
    sum.AddInt(hasArea);
    sum.AddInt(hasWeight);
    sum.AddInt(hasAlias);
    sum.AddInt(hasOrder);
    sum.AddInt(hasCadBlock);
    sum.AddInt(hasDatabaseId);
    sum.AddInt(hasBoughtOut);
    sum.AddInt(hasModel);
    CatListSumDefs(sum, dimDefs, flags);
    CatListSumDefs(sum, optionDefs, flags);
    sum.AddInt(entries.Count());
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (CatItemEntry* entry = entries.Items()[i])
            entry->AddToChecksum(sum, flags);
    sum.AddInt(flowUnit.Get());
    sum.AddInt(hasFlow);
}
