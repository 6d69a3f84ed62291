/*
 * Builds, copies, tears down and registers an item: a large record holding many smaller records,
 * lists of parts, a raw placement buffer and a product shared through ProductRegistry. Assign does
 * the copying: it empties what this item holds, clones the source's records, then points the
 * copied parts at each other instead of at the source's parts. Clone creates a fresh item, runs a
 * deep Assign on it and, on request, strips the original's identity and nesting progress.
 * Ownership differs by field: single records belong to the item, the two part lists may be
 * borrowed from another item, and the product is counted. The edit lock is counted as well and
 * stays with the item that took it.
 */
#include "item/ItemStruct.h"

#include <cstring>
#include <new>

#include "core/VokHeap.h"
#include "database/VokDatabase.h"
#include "database/cad/CatLibList.h"
#include "design/ProductRegistry.h"
#include "database/ancillaries/FreeAncillaryEntry.h"
#include "database/services/ServicingInfo.h"
#include "estimating/ItemCostVariation.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/kernel/Rect3D.h"
#include "gui/controls/ExtFileLink.h"
#include "item/AirturnDef.h"
#include "item/CadPosInfo.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/DecoilerInfo.h"
#include "item/DisplayableInformation.h"
#include "item/FlowInfo.h"
#include "item/ItemPartAccess.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"
#include "item/SilencerDef.h"
#include "item/SplitterDef.h"
#include "item/StiffenerDef.h"
#include "item/SubAssemblyInfo.h"
#include "item/SupportDef.h"
#include "item/TimeLineItemInfo.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/Defunct_PatternManager.h"
#include "persist/FileLock.h"
#include "persist/StorableRegistry.h"
#include "persist/VokFile.h"

namespace {

// Record copies: every record class copies itself through Clone.
template <class T>
T* ItemCopyRecord(const T* p)
{
    return p ? p->Clone() : nullptr;
}

// ExtFileLink is copied through its constructor instead of Clone. For this type the compiler
// prefers the plain function over the template, so ItemCloneAssign works on links without a
// special case.
ExtFileLink* ItemCopyRecord(const ExtFileLink* p)
{
    return p ? new (std::nothrow) ExtFileLink(p) : nullptr;
}

// The list's own records are deleted, then each source record is copied
// (a null source entry stays null).
template <class T>
void ItemCloneAssign(DynPtrArray<T>& to, const DynPtrArray<T>& from)
{
    // Without this test, assigning a list to itself would delete the records before they could be
    // copied.
    if (&to == &from)
        return;
    to.DeleteAll(true);
    to.SetOwns(true);
    // Null entries are inserted too, so the copied list keeps the source's count and positions.
    for (int32_t i = 0; i < from.Count(); ++i)
        to.InsertAt(ItemCopyRecord(from.Items()[i]), -1);
}

// Swaps one owned record for a copy of the source's record. A null source leaves the target null.
template <class T>
void ItemReplaceOwned(T*& to, const T* from)
{
    // Equal pointers mean both are null or both name the same record. In the second case the
    // delete below would destroy the very record that is about to be copied.
    if (to == from)
        return;
    delete to;
    to = ItemCopyRecord(from);
}

// The pointer is cleared after the delete, so a second call on the same field does nothing.
// DeleteRecords and Assign can therefore use it whatever state the field is in.
template <class T>
void ItemDeleteOwned(T*& p)
{
    delete p;
    p = nullptr;
}

} // namespace

// The record pointers start as null, so Assign, SetFlowKind and DeleteRecords can work on a new
// item without further setup. Several indexes, such as material, gauge, serviceType and
// fileRefIndex, start at -1 because 0 would be a usable index; placements start with no buffer and
// capacity 0.
ItemStruct::ItemStruct()
    : editLock(nullptr), editLockCount(0), decoiler(nullptr), skinDecoiler(nullptr), seams(true),
      skinSeams(true), connectors(true), skinConnectors(true), planSymbol(true),
      cadPosition(nullptr), splitters(true), airturns(true), collars(true), stiffeners(true),
      sealant(nullptr), silencer(nullptr), dampers(true), ancillaries(true), expandedParts(true),
      storedParts(true), fileRefIndex(-1), storedOption1(1), copiedOption(0), supplierGroup(0),
      priceList(0), fabTable(0), installTable(0), storedOption2(0), noEdit(0), extraOver(0),
      extraFabTime(0), extraInstallTime(0), extraFabTimeUnit(0x20100),
      extraInstallTimeUnit(0x20100), extraInstallRate(0), extraFabRate(0), costType(0),
      costVariation(nullptr), timeLineInfo(nullptr), links(true), categoryFlags(0), material(-1),
      gauge(-1), specification(0), insSpec(0), cutType(0), storedOption3(0), facing(0),
      specLock(0), insSpecLock(0), storedOption4(0), partCount(0), section(0), skinMaterial(0),
      skinGauge(0), skinMaterialLock(0), dimSideLock(0), doubleWallLock(0), facingLock(0),
      doubleWall(0), storedOption5(0), cid(0), box(0), nestPriority(0), quantity(0),
      alternate(0), boughtOut(0), fixRelative(-1), fixCentreLine(-1), spoolColour(256), scale(0),
      scanCount(0), colour(256), minStretch(0), maxStretch(Unset), gaugeLock(0),
      storedOption6(0), optionBits(0), itemVariant(0), storedOption8(0), storedOption9(0),
      storedOption10(0), catalogue(0), wasCatalogue(0), catalogueFlag(0), subItemsFixed(0),
      latheCut(0), rotary(0), dimOutside(0), skinOutside(0), support(nullptr),
      storedOption11(0), serviceType(-1), service(0), systemGroupId(0), systemProductId(0),
      structureType(0), product(nullptr), productLinked(0), subAssembly(nullptr),
      parentHandle(0), parentItem(nullptr), flow(nullptr), flowKind(0), handle(0), locker(),
      pattern(nullptr), pointCache(nullptr), frozenBox(nullptr), modelHolder(nullptr), placements(nullptr),
      placementCount(0), placementCapacity(0), usePlacements(0), dimInsideSingle(0),
      transform(nullptr), displayInfo(true), created(0), auxIndex(0)
{
    // A new item takes the default status of the services section.
    VokDatabase* db = VokDatabase::Get();
    // An item can be built before the database or its services section exists. The status then
    // keeps the value its own constructor gave it.
    if (db && db->services)
        status.value = db->services->statuses.defaultId;
}

ItemStruct::~ItemStruct()
{
    // Passing true drops the lock file however many times TakeEditLock was called, so a destroyed
    // item leaves no lock of its own behind.
    ReleaseEditLock(true);
    // The product is shared through its registry: one use less.
    ProductRegistry::Instance().Release(product);
    product = nullptr;
    DeleteRecords();
    FreePlacements();
}

// Frees the records and empties the lists but leaves the edit lock, the product and the placements
// alone; the destructor handles those separately. Single pointers end as null, so calling it twice
// is harmless.
void ItemStruct::DeleteRecords()
{
    ItemDeleteOwned(cadPosition);
    ItemDeleteOwned(transform);
    ItemDeleteOwned(pattern);
    ItemDeleteOwned(decoiler);
    ItemDeleteOwned(skinDecoiler);
    ItemDeleteOwned(support);
    ItemDeleteOwned(sealant);
    ItemDeleteOwned(costVariation);
    ItemDeleteOwned(silencer);
    ItemDeleteOwned(subAssembly);
    ItemDeleteOwned(flow);
    ItemDeleteOwned(pointCache);
    ItemDeleteOwned(frozenBox);
    ItemDeleteOwned(timeLineInfo);
    extraInts.RemoveAll();
    seams.DeleteAll();
    skinSeams.DeleteAll();
    connectors.DeleteAll();
    skinConnectors.DeleteAll();
    planSymbol.DeleteAll();
    splitters.DeleteAll();
    airturns.DeleteAll();
    collars.DeleteAll();
    stiffeners.DeleteAll();
    dampers.DeleteAll();
    ancillaries.DeleteAll();
    // Stored parts first: they point into the expanded parts. Lists that a
    // working copy shares are not owned and are only emptied.
    storedParts.DeleteAll();
    storedParts.Clear();
    expandedParts.DeleteAll();
    expandedParts.Clear();
    links.DeleteAll();
    displayInfo.DeleteAll();
}

// Factory handed to the StorableRegistry by RegisterStoredClass. It returns null when memory runs
// out instead of throwing.
Storable* ItemStruct::Create()
{
    return new (std::nothrow) ItemStruct();
}

// ---- copies ---------------------------------------------------------------------

ItemStruct* ItemStruct::Assign(const ItemStruct& source, bool deep, bool markSubItems)
{
    // The code below deletes this item's records before reading the source's, so assigning an item
    // to itself would destroy the data to be copied.
    if (&source == this)
        return this;
    ItemPartIndexGuard partIndexes;

    // Frozen end points travel with the copy.
    ItemDeleteOwned(pointCache);
    // The old cache is already gone at this point, so a source without one leaves this item
    // without one too, rather than with stale points.
    if (source.pointCache)
        pointCache = new (std::nothrow) DynArray<Point3D>(*source.pointCache);
    ItemDeleteOwned(frozenBox);
    if (source.frozenBox)
        frozenBox = new (std::nothrow) Rect3D(*source.frozenBox);

    // Plain values and texts.
    decltype(editLock) keptLock = editLock;
    int32_t keptLockCount = editLockCount;
    decltype(modelHolder) keptModelHolder = modelHolder;
    uint64_t keptCreated = created;

    planSymbolBox = source.planSymbolBox;
    path = source.path;
    fileName = source.fileName;
    number = source.number;
    fileRefIndex = source.fileRefIndex;
    specName = source.specName;
    priceListName = source.priceListName;
    supplierGroupName = source.supplierGroupName;
    fabTableName = source.fabTableName;
    installTableName = source.installTableName;
    sectionName = source.sectionName;
    insSpecName = source.insSpecName;
    storedOption1 = source.storedOption1;
    copiedOption = source.copiedOption;
    supplierGroup = source.supplierGroup;
    priceList = source.priceList;
    fabTable = source.fabTable;
    installTable = source.installTable;
    storedOption2 = source.storedOption2;
    noEdit = source.noEdit;
    extraOver = source.extraOver;
    extraFabTime = source.extraFabTime;
    extraInstallTime = source.extraInstallTime;
    extraFabTimeUnit = source.extraFabTimeUnit;
    extraInstallTimeUnit = source.extraInstallTimeUnit;
    extraInstallRate = source.extraInstallRate;
    extraFabRate = source.extraFabRate;
    costType = source.costType;
    categoryFlags = source.categoryFlags;
    material = source.material;
    gauge = source.gauge;
    specification = source.specification;
    insSpec = source.insSpec;
    cutType = source.cutType;
    storedOption3 = source.storedOption3;
    facing = source.facing;
    specLock = source.specLock;
    insSpecLock = source.insSpecLock;
    storedOption4 = source.storedOption4;
    partCount = source.partCount;
    section = source.section;
    skinMaterial = source.skinMaterial;
    skinGauge = source.skinGauge;
    skinMaterialLock = source.skinMaterialLock;
    dimSideLock = source.dimSideLock;
    doubleWallLock = source.doubleWallLock;
    facingLock = source.facingLock;
    doubleWall = source.doubleWall;
    storedOption5 = source.storedOption5;
    cid = source.cid;
    databaseId = source.databaseId;
    description = source.description;
    alias = source.alias;
    box = source.box;
    order = source.order;
    comment = source.comment;
    notes = source.notes;
    bitmap = source.bitmap;
    pallet = source.pallet;
    cadBlock = source.cadBlock;
    buttonCode = source.buttonCode;
    buttonAlias = source.buttonAlias;
    nestPriority = source.nestPriority;
    quantity = source.quantity;
    drawing = source.drawing;
    zone = source.zone;
    spool = source.spool;
    eTag = source.eTag;
    alternate = source.alternate;
    boughtOut = source.boughtOut;
    fixRelative = source.fixRelative;
    fixCentreLine = source.fixCentreLine;
    spoolColour = source.spoolColour;
    scale = source.scale;
    scanCount = source.scanCount;
    layer = source.layer;
    colour = source.colour;
    minStretch = source.minStretch;
    maxStretch = source.maxStretch;
    gaugeLock = source.gaugeLock;
    storedOption6 = source.storedOption6;
    optionBits = source.optionBits;
    itemVariant = source.itemVariant;
    storedOption8 = source.storedOption8;
    storedOption9 = source.storedOption9;
    storedOption10 = source.storedOption10;
    catalogue = source.catalogue;
    wasCatalogue = source.wasCatalogue;
    catalogueFlag = source.catalogueFlag;
    subItemsFixed = source.subItemsFixed;
    latheCut = source.latheCut;
    rotary = source.rotary;
    dimOutside = source.dimOutside;
    skinOutside = source.skinOutside;
    storedOption11 = source.storedOption11;
    serviceType = source.serviceType;
    service = source.service;
    systemGroupId = source.systemGroupId;
    systemProductId = source.systemProductId;
    structureType = source.structureType;
    productLinked = source.productLinked;
    flowKind = source.flowKind;
    // The handle is copied like a plain value, so after Assign both items carry the same one.
    // Clone resets it only when asNew is set.
    handle = source.handle;
    usePlacements = source.usePlacements;
    dimInsideSingle = source.dimInsideSingle;
    auxIndex = source.auxIndex;

    // 1. Embedded objects and value lists.
    locker = source.locker;
    status.Assign(source.status);
    cost = source.cost;
    insulation = source.insulation;
    customData.Assign(source.customData);
    savedOptionValues = source.savedOptionValues;
    savedDimValues = source.savedDimValues;
    reservedValues = source.reservedValues;
    partsCut = source.partsCut;
    customTakeOff = source.customTakeOff;
    extraInts = source.extraInts;

    // 2. Record lists.
    ItemCloneAssign(seams, source.seams);
    ItemCloneAssign(skinSeams, source.skinSeams);
    ItemCloneAssign(connectors, source.connectors);
    ItemCloneAssign(skinConnectors, source.skinConnectors);
    ItemCloneAssign(dampers, source.dampers);
    ItemCloneAssign(splitters, source.splitters);
    ItemCloneAssign(airturns, source.airturns);
    ItemCloneAssign(collars, source.collars);
    ItemCloneAssign(stiffeners, source.stiffeners);
    ItemCloneAssign(ancillaries, source.ancillaries);
    ItemCloneAssign(links, source.links);
    ItemCloneAssign(displayInfo, source.displayInfo);

    // 3. Single records.
    ItemReplaceOwned(flow, source.flow);
    ItemReplaceOwned(decoiler, source.decoiler);
    ItemReplaceOwned(skinDecoiler, source.skinDecoiler);
    ItemReplaceOwned(support, source.support);
    ItemReplaceOwned(sealant, source.sealant);
    ItemReplaceOwned(silencer, source.silencer);
    ItemReplaceOwned(costVariation, source.costVariation);
    ItemReplaceOwned(timeLineInfo, source.timeLineInfo);
    ItemReplaceOwned(transform, source.transform);
    // The new record is built from the source's point alone, instead of being cloned like the
    // records above.
    ItemDeleteOwned(cadPosition);
    if (source.cadPosition)
        cadPosition = new (std::nothrow) CadPosInfo(source.cadPosition->point);

    // 4. The pattern, bound to this item.
    ItemDeleteOwned(pattern);
    if (source.pattern)
        pattern = source.pattern->Clone(this);

    // 5. Parts. The own parts go whenever this item owns them, so that a
    // shallow copy neither leaks nor deletes what another item holds; a
    // shallow copy shares the source's parts and owns none of them.
    storedParts.DeleteAll();
    storedParts.Clear();
    expandedParts.DeleteAll();
    expandedParts.Clear();
    // From here the flag describes the new contents. After a shallow copy the parts still belong
    // to the source and still name it as their item, so the source must outlive this item's use of
    // them.
    storedParts.SetOwns(deep);
    expandedParts.SetOwns(deep);
    for (int32_t i = 0; i < source.expandedParts.Count(); ++i) {
        ExpandedPart* p = source.expandedParts.Items()[i];
        // The conditional reads as (deep && p) ? clone : p, so a null entry stays null in a deep
        // copy and a shallow copy takes the pointer itself. Nothing is skipped, which keeps both
        // lists in step for the index lookups below.
        expandedParts.InsertAt(deep && p ? p->Clone(this) : p, -1);
    }
    for (int32_t i = 0; i < source.storedParts.Count(); ++i) {
        StoredPart* p = source.storedParts.Items()[i];
        storedParts.InsertAt(deep && p ? p->Clone(this) : p, -1);
    }
    if (deep) {
        // Clones find the split they are a piece of by its index in the
        // source; bind them to this item's copies.
        for (int32_t i = 0; i < expandedParts.Count(); ++i) {
            // The same index i names the copy in one list and its original in the other. A copy
            // may be null because its source entry was null, and such pairs are skipped.
            ExpandedPart* copy = expandedParts.Items()[i];
            ExpandedPart* original = source.expandedParts.Items()[i];
            if (!copy || !original)
                continue;
            copy->item = this;
            // The link is cleared first and set only if the original's parent is found in the
            // source list. If the source holds A at 0 and B at 1 with A as parent, the search for
            // B matches at k = 0 and the copy of B gets this item's entry 0. A parent outside the
            // list leaves null, so no copy points into the source.
            copy->parent = nullptr;
            for (int32_t k = 0; original->parent && k < source.expandedParts.Count(); ++k)
                if (source.expandedParts.Items()[k] == original->parent)
                    copy->parent = expandedParts.At(k);
        }
        for (int32_t i = 0; i < storedParts.Count(); ++i) {
            StoredPart* copy = storedParts.Items()[i];
            StoredPart* original = source.storedParts.Items()[i];
            if (!copy || !original)
                continue;
            copy->item = this;
            // The same lookup for stored parts, searching the source's expanded parts. It needs
            // the expanded list to be fully copied already, since the position found there is used
            // in this item's own list.
            copy->expanded = nullptr;
            for (int32_t k = 0; original->expanded && k < source.expandedParts.Count(); ++k)
                if (source.expandedParts.Items()[k] == original->expanded)
                    copy->expanded = expandedParts.At(k);
        }
    }

    // 6. Plan symbol.
    ItemCloneAssign(planSymbol, source.planSymbol);

    // 7. The product is shared: one more use of the source's.
    if (product != source.product) {
        // Equal products are skipped above, so this release cannot give up a use of the product
        // that is about to be taken over. Each item holding a product accounts for one use, which
        // the destructor gives back.
        ProductRegistry::Instance().Release(product);
        product = source.product;
        ProductRegistry::Instance().AddRef(product);
    }

    // 8. Sub-assembly.
    SubAssemblyInfo* sourceSub = source.subAssembly;
    // With markSubItems the source's ownership flag is raised to 1 just while its sub-assembly is
    // cloned, and the old value is remembered here. The flag is changed even though the source is
    // const, because it sits behind a pointer.
    int32_t rememberedOwns = sourceSub ? sourceSub->ownsSubItems : 0;
    if (markSubItems && sourceSub)
        sourceSub->ownsSubItems = 1;
    ItemDeleteOwned(subAssembly);
    if (sourceSub)
        subAssembly = sourceSub->Clone();
    parentHandle = source.parentHandle;
    parentItem = source.parentItem;
    // Owned sub-items must name this item as their parent, not the source. This has to run before
    // the flag is put back below, because the test reads the raised value.
    if (subAssembly && subAssembly->ownsSubItems)
        for (int32_t i = 0; i < subAssembly->Count(); ++i)
            if (ItemStruct* sub = subAssembly->GetSubItem(i))
                sub->parentItem = this;
    if (markSubItems && sourceSub) {
        // Both sides return to the remembered value, so the raised flag does not outlast the copy.
        sourceSub->ownsSubItems = rememberedOwns;
        if (subAssembly)
            subAssembly->ownsSubItems = rememberedOwns;
    }

    // 9. Placements.
    AssignPlacements(source);

    // These four describe this particular object, not its contents. If the lock count came from
    // the source, TakeEditLock would report success here without this item ever having created a
    // lock file.
    editLock = keptLock;
    editLockCount = keptLockCount;
    modelHolder = keptModelHolder;
    created = keptCreated;
    return this;
}

// Returns a new deep copy that the caller must delete, or null when the source is null or memory
// runs out. withSubItems governs how the sub-assembly and the link to a parent are treated; asNew
// makes the copy a separate item instead of a duplicate of the same one.
ItemStruct* ItemStruct::Clone(const ItemStruct* source, bool asNew, bool withSubItems)
{
    if (!source)
        return nullptr;
    ItemStruct* copy = new (std::nothrow) ItemStruct();
    if (!copy)
        return nullptr;
    SubAssemblyInfo* sourceSub = source->subAssembly;
    int32_t rememberedOwns = sourceSub ? sourceSub->ownsSubItems : 0;
    // The flag is raised here and not through Assign's markSubItems, because Assign would also
    // reset it on the copy. This way just the source is restored afterwards.
    if (withSubItems && sourceSub)
        sourceSub->ownsSubItems = 1;
    copy->Assign(*source, true, false);
    if (withSubItems) {
        if (sourceSub) {
            // The source keeps the state it had: a sub-assembly that owned
            // its sub-items must not lose them.
            sourceSub->ownsSubItems = rememberedOwns;
            if (asNew && copy->subAssembly) {
                SubAssemblyInfo* sub = copy->subAssembly;
                // Only the direct entries are reset here; deeper levels are not visited. Clearing
                // the handles keeps the new assembly from referring to the original's sub-items by
                // handle.
                for (int32_t i = 0; i < sub->subItems.Count(); ++i) {
                    SubItemEntry* entry = sub->subItems.Items()[i];
                    if (!entry)
                        continue;
                    entry->handle = 0;
                    if (entry->item) {
                        entry->item->parentHandle = 0;
                        entry->item->created = 0;
                    }
                }
            }
        } else if (copy->parentHandle != 0) {
            copy->parentHandle = 0;
            copy->parentItem = nullptr;
        }
    }
    if (asNew) {
        copy->handle = 0;
        copy->created = 0;
        copy->number = VokText();
        // Nothing of a new item has been nested yet, so pieces already nested go back to the
        // remaining count: remaining 3 and nested 2 become 5 and 0. Unlimited parts keep their
        // remaining value. The copy was made deep, so these parts are its own and the source's
        // counts do not change.
        for (int32_t i = 0; i < copy->storedParts.Count(); ++i) {
            StoredPart* part = copy->storedParts.Items()[i];
            if (!part)
                continue;
            if (!part->unlimited)
                part->remaining += part->nestedCount;
            part->nestedCount = 0;
        }
        // Cost variation and time line data belong to the original's history and are dropped from
        // a new item.
        ItemDeleteOwned(copy->costVariation);
        ItemDeleteOwned(copy->timeLineInfo);
    }
    return copy;
}

// ---- small operations --------------------------------------------------------------

namespace {

// Answers 1 when the first value is smaller and 0 otherwise, including for equal values; it never
// returns a negative number.
int ItemCompareIndexes(const int32_t* a, const int32_t* b)
{
    return *a < *b ? 1 : 0;
}

} // namespace

// Adds an index and sorts the list again, so positions passed to GetJobEntryIndex can shift after
// each call. Duplicates are kept.
void ItemStruct::AddJobEntryIndex(int32_t index, int32_t mark)
{
    extraInts.InsertAt(index, -1);
    if (extraInts.Count() > 1) {
        extraInts.SetCompare(&ItemCompareIndexes);
        extraInts.QuickSort(0, extraInts.Count() - 1);
    }
    // Only the first non-zero mark is stored: calls with marks 0, 7 and 9 leave auxIndex at 7.
    if (auxIndex == 0 && mark != 0)
        auxIndex = mark;
}

// Here i is a position in the sorted list, not a job entry index. Positions outside the list give
// -1.
int32_t ItemStruct::GetJobEntryIndex(int32_t i) const
{
    if (i < 0 || i >= extraInts.Count())
        return -1;
    return const_cast<DynArray<int32_t>&>(extraInts).At(i);
}

// Keeps the flow record in line with the kind: kinds 1 and 2 have one, other kinds do not.
// Switching between 1 and 2 keeps the existing record and its data, while any other kind deletes
// it.
void ItemStruct::SetFlowKind(int32_t kind)
{
    flowKind = kind;
    if (kind == 1 || kind == 2) {
        if (!flow)
            flow = static_cast<FlowInfo*>(FlowInfo::Create());
    } else {
        ItemDeleteOwned(flow);
    }
}

// Calls nest: the first one creates the lock file, later ones just raise the count, and each needs
// its own release. While the lock is held lockedPath is ignored, so a call with a different path
// still returns true without locking that path.
bool ItemStruct::TakeEditLock(const char16_t* lockedPath)
{
    if (editLockCount > 0) {
        ++editLockCount;
        return true;
    }
    editLock = CreateLockFile(lockedPath, nullptr, u".LOK", nullptr);
    // The count is still 0 here, so a failed attempt needs no release and may simply be repeated.
    if (!editLock)
        return false;
    editLockCount = 1;
    return true;
}

// Undoes one TakeEditLock, or all of them when completely is true. After two takes, the first
// plain release leaves the file in place and the second removes the lock. A call without a held
// lock does nothing.
void ItemStruct::ReleaseEditLock(bool completely)
{
    if (editLockCount <= 0)
        return;
    editLockCount = completely ? 0 : editLockCount - 1;
    if (editLockCount == 0)
        ReleaseLockFile(editLock);
}

// ---- placements ----------------------------------------------------------------------

bool ItemStruct::ReservePlacements(int32_t n, int32_t step)
{
    // This also covers zero and negative n, which succeed without allocating anything.
    if (n <= placementCapacity)
        return true;
    if (step < 1)
        step = 1;
    // Rounds n up to a multiple of step: n = 10 with step 8 gives 17 / 8 * 8 = 16. The sum is done
    // in 64 bits because n + step could overflow an int32_t.
    int64_t capacity = (int64_t(n) + step - 1) / step * step;
    // The limit is divided by the element size instead of multiplying the capacity, so the
    // buffer's size in bytes stays within INT32_MAX.
    if (capacity > INT32_MAX / int64_t(sizeof(ItemPlacement)))
        return false;
    void* block = placements
                      ? VokHeap::Instance()->Realloc(placements, uint64_t(capacity) * sizeof(ItemPlacement))
                      : VokHeap::Instance()->Alloc(uint64_t(capacity) * sizeof(ItemPlacement));
    // The pointer and capacity are not touched until the allocation has succeeded, so after a
    // failure the fields still describe the old buffer.
    if (!block)
        return false;
    placements = static_cast<ItemPlacement*>(block);
    placementCapacity = int32_t(capacity);
    return true;
}

void ItemStruct::AssignPlacements(const ItemStruct& source)
{
    if (&source == this)
        return;
    // Setting the count to 0 first means that a failed reservation leaves an empty list rather
    // than old placements. An existing buffer that is large enough is reused.
    placementCount = 0;
    if (source.placementCount > 0 && ReservePlacements(source.placementCount)) {
        // Placements are copied as raw bytes, and ReservePlacements may move them with Realloc.
        // ItemPlacement must therefore stay free of members that need a constructor, a destructor
        // or their own address.
        std::memcpy(placements, source.placements,
                    size_t(source.placementCount) * sizeof(ItemPlacement));
        placementCount = source.placementCount;
    }
}

void ItemStruct::FreePlacements()
{
    if (placements)
        VokHeap::Instance()->Free(placements);
    // Clearing all three fields makes the next ReservePlacements start with a fresh Alloc instead
    // of reallocating a freed block.
    placements = nullptr;
    placementCount = 0;
    placementCapacity = 0;
}

// ---- registration ----------------------------------------------------------------------

void ItemStruct::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The HasClass tests let this method run more than once without registering the same class id
    // twice. RegisterScriptProperties below is called each time.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ItemStruct::Create, ClassIdValue, u"ItemStruct");
    RegisterScriptProperties();
    // What the item's stream creates.
    StatusDef::RegisterStoredClass();
    CatLibList::RegisterStoredClasses();
    CustomUniData::RegisterStoredClass();
    ItemCost::RegisterStoredClass();
    ItemCostVariation::RegisterStoredClass();
    TimeLineItemInfo::RegisterStoredClass();
    CadPosInfo::RegisterStoredClass();
    SubAssemblyInfo::RegisterStoredClass();
    ExpandedPart::RegisterStoredClass();
    FreeAncillaryEntry::RegisterStoredClass();
    Defunct_PatternManager::RegisterStoredClass();
    Matrix3D::RegisterStoredClass();
    StoredPart::RegisterStoredClass();
    Part::RegisterStoredClass();
    ExtFileLink::RegisterStoredClass();
    if (!registry->HasClass(DbLocker::ClassIdValue))
        RegisterStorableClass(registry, &DbLocker::Create, DbLocker::ClassIdValue, u"DbLocker");
    if (!registry->HasClass(CustomTakeOffInfo::ClassIdValue))
        RegisterStorableClass(registry, &CustomTakeOffInfo::Create, CustomTakeOffInfo::ClassIdValue,
                              u"CustomTakeOffInfo");
}
