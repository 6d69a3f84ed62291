// The item's stream: the current layout (Serialise), the older layout
// (ReadLegacy) and the fix-ups that bring what was read up to date.
#include "item/ItemStruct.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "app/ProgramPaths.h"
#include "core/RelativePath.h"
#include "core/VokPath.h"
#include "database/ancillaries/FreeAncillaryEntry.h"
#include "database/cad/CatLibList.h"
#include "design/ProductRegistry.h"
#include "estimating/ItemCostVariation.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/kernel/Matrix3D.h"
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
#include "persist/StoreArchive.h"

// Values the layout keeps for older streams, read into temporaries.
struct ItemOldValues
{
    // The defaults are what a stream without the value is taken to mean, and also what a save
    // writes into these places. Changing one changes both.
    int32_t oldSection = -1;
    double estimate[3] = {0, 0, 0};
    int32_t estimateLock[3] = {0, 0, 0};
    double factors[3] = {1.0, 1.0, 1.0};
    int32_t costByLength = 0;
    int32_t costInt = 0;
    double costValue = 0;
    int32_t oldExtraOver = 0;
    double factor5 = 1.0;
    double fabTableValue = 0;
    double installTableValue = 0;
    int32_t installTableLock = 0;
    int32_t fabTableLock = 0;
    int32_t insulationGauge = -1;
    int32_t insulationMaterial = -1;
    int32_t extraTimeMarker = ItemStruct::ExtraTimeMarker;
    int32_t databaseId = 0;
    DynArray<int32_t> customTakeOffNumbers;
    int32_t insulationStatus = -1;
    // The markers are written as 1 but set to 0 just before a read. One that is still 0 afterwards
    // shows an older stream whose values have to be converted.
    int32_t costMarker = 1;
    int32_t insulationMarker = 1;
    int32_t transformMarker = 1;
};

namespace {

// Minimum bytes of an object in a list (class id and length word).
constexpr uint32_t kItemObjectBytes = 8;

// Reading a list: its records are deleted first; an entry whose class the
// registry cannot make, or of a class the list does not hold, stays null,
// and trailing null entries are dropped.
template <class T>
void ItemStreamList(StoreArchive& archive, DynPtrArray<T>& list)
{
    if (archive.IsWriting()) {
        // Null entries are not written, so the count has to leave them out too. A list of A, null,
        // B is stored as 2 objects and comes back as A, B.
        int32_t n = 0;
        for (int32_t i = 0; i < list.Count(); ++i)
            if (list.Items()[i])
                ++n;
        archive.Transfer(n);
        for (int32_t i = 0; i < list.Count(); ++i)
            if (T* p = list.Items()[i])
                archive.WriteObject(p);
        return;
    }
    list.DeleteAll();
    list.Clear();
    int32_t n = 0;
    archive.Transfer(n);
    // The count is checked against the bytes the objects need at least, so a damaged count is
    // refused before the loop starts.
    if (n == 0 || !archive.CountFits(n, kItemObjectBytes))
        return;
    for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
        Storable* read = archive.ReadNewObjectSkipping();
        T* record = dynamic_cast<T*>(read);
        if (!record)
            delete read;
        // A null is inserted as well, to keep the later entries at their positions: expandedIndex
        // and parentIndex refer to positions in expandedParts.
        list.InsertAt(record, -1);
    }
    // Index -1 stands for the last entry. Nulls in the middle stay, for the sake of those
    // positions.
    while (list.Count() > 0 && !list.Last())
        list.RemoveAt(-1, false);
}

template <class T>
void ItemStreamOptional(StoreArchive& archive, T*& object)
{
    // The layout is a presence word, followed by the object when the word is 1. On reading,
    // whatever object pointed to is deleted first, so the pointer must be null or owned by the
    // caller.
    int32_t present = object ? 1 : 0;
    if (archive.IsReading()) {
        delete object;
        object = nullptr;
        // Set to 0 so that a word that cannot be read counts as absent.
        present = 0;
    }
    archive.Transfer(present);
    if (present != 1)
        return;
    if (archive.IsWriting()) {
        archive.WriteObject(object);
        return;
    }
    Storable* read = archive.ReadNewObjectSkipping();
    // An object of another class is deleted and the pointer stays null; the archive has moved past
    // it either way.
    object = dynamic_cast<T*>(read);
    if (!object)
        delete read;
}

// An optional object read and dropped (or written absent).
void ItemSkipOptional(StoreArchive& archive)
{
    // A plain Storable accepts an object of any class, so whatever is there is read past. On
    // writing, the null pointer gives a presence word of 0.
    Storable* dropped = nullptr;
    ItemStreamOptional(archive, dropped);
    delete dropped;
}

template <class T>
void ItemStreamValues(StoreArchive& archive, DynArray<T>& values)
{
    // The count goes first in both directions; on writing the elements follow directly from the
    // array.
    int32_t n = values.Count();
    archive.Transfer(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i) {
            T v = values.At(i);
            if constexpr (std::is_floating_point<T>::value)
                archive.TransferDouble(v);
            else
                archive.Transfer(v);
        }
        return;
    }
    values.RemoveAll();
    // The smallest size of an element depends on the archive: ten doubles need 80 bytes, or 40
    // when the archive keeps doubles as floats.
    if (n == 0 || !archive.CountFits(n, std::is_floating_point<T>::value && archive.DoublesAreFloats()
                                             ? 4
                                             : uint32_t(sizeof(T))))
        return;
    for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
        T v = 0;
        bool moved;
        if constexpr (std::is_floating_point<T>::value)
            moved = archive.TransferDouble(v);
        else
            moved = archive.Transfer(v);
        // A failed element ends the loop; those read before it stay in the array.
        if (!moved)
            break;
        values.InsertAt(v, -1);
    }
}

void ItemPlaceholderText(StoreArchive& archive)
{
    // Holds the place of a field that is no longer kept: an empty text is written, and a text that
    // is read is dropped. Removing the call would shift every field after it in the section.
    VokText dropped;
    archive.TransferText(dropped);
}

void ItemPlaceholderInt(StoreArchive& archive, int32_t written = 0)
{
    int32_t v = written;
    archive.Transfer(v);
}

void ItemPlaceholderDouble(StoreArchive& archive, double written = 0)
{
    double v = written;
    archive.TransferDouble(v);
}

// The folder of program path 36 when the configuration defines it.
bool ItemPathFolder(VokText& folder)
{
    // When this returns false, the item's path is stored and read back as it is, without being
    // made relative.
    ProgramPaths* paths = ProgramPaths::Instance();
    if (!paths || !paths->HasKind(36))
        return false;
    paths->GetPath(folder, 36, nullptr, false, false, false, false);
    return !folder.IsEmpty();
}

ItemPlacement ItemIdentityPlacement()
{
    ItemPlacement p;
    // The whole block is zeroed first, which also sets the origin to 0; only the three unit
    // entries remain to be filled in.
    std::memset(&p, 0, sizeof(p));
    p.xAxis[0] = 1;
    p.yAxis[1] = 1;
    p.zAxis[2] = 1;
    return p;
}

void ItemTransposeRotation(Matrix3D& m)
{
    // c starts at r + 1, so each pair is swapped once: (0,1), (0,2) and (1,2). Running over the
    // full square would swap everything back. Column 3, the translation, is not touched.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = r + 1; c < 3; ++c) {
            double a = m.Element(c, r);
            m.Element(c, r) = m.Element(r, c);
            m.Element(r, c) = a;
        }
}

// Numbers of the patterns for which ApplyReadFixUps sets fixCentreLine when the stream left it
// undecided.
const int32_t kCentreLinePatterns[] = {58, 64, 378, 751, 871, 875, 886, 1111, 2875, 2751, 1137};

} // namespace

// ---- current layout -----------------------------------------------------------------

void ItemStruct::Serialise(StoreArchive& archive)
{
    // One routine both reads and writes, so the order of the calls below is the stream layout
    // itself. A field moved, added or removed in the middle makes existing streams unreadable.
    // Conversions of older values are guarded by reading and must not run during a save.
    const bool reading = archive.IsReading();
    ItemPartIndexGuard partIndexes;
    ItemOldValues old;
    // An old stream's own product (section 5); written absent.
    CatLibList* oldProduct = nullptr;
    if (reading) {
        // Reading replaces what the item held; the part lists become its own.
        storedParts.DeleteAll();
        storedParts.Clear();
        expandedParts.DeleteAll();
        expandedParts.Clear();
        storedParts.SetOwns(true);
        expandedParts.SetOwns(true);
    }

    // Section 1.
    ItemStreamList(archive, storedParts);
    ItemStreamList(archive, seams);
    ItemStreamList(archive, connectors);
    ItemStreamList(archive, dampers);
    ItemStreamList(archive, skinSeams);
    ItemStreamList(archive, skinConnectors);
    ItemStreamList(archive, ancillaries);
    ItemStreamList(archive, planSymbol);
    archive.TransferBox2D(planSymbolBox);

    // Section 2.
    archive.NextSection();
    VokText folder36;
    bool relative = ItemPathFolder(folder36);
    // The relative form goes into a copy, so saving does not alter the item's path. On reading,
    // this copy receives the stored text, which is resolved only at the end, after a sound read.
    VokText storedPath = path;
    if (!reading && relative && !path.IsEmpty())
        storedPath = MakeRelativePath(path.CStr(), folder36.CStr(), nullptr, true);
    archive.TransferText(storedPath);
    archive.TransferText(fileName);
    archive.TransferText(number);
    archive.Transfer(partCount);
    archive.TransferText(bitmap);
    archive.Transfer(fileRefIndex);
    archive.Transfer(fixRelative);
    archive.Transfer(fixCentreLine);
    archive.TransferObject(&locker);

    // Section 3.
    archive.NextSection();
    archive.TransferText(description);
    archive.TransferText(order);
    ItemPlaceholderText(archive);
    archive.TransferText(comment);
    archive.TransferText(notes);
    archive.TransferText(alias);
    ItemPlaceholderText(archive);
    // These go out as zeros in a current save; the costs in use travel with cost in section 6.
    // What an older stream holds here is moved there by ApplyReadFixUps.
    for (int32_t i = 0; i < 3; ++i) {
        archive.TransferDouble(old.estimate[i]);
        archive.Transfer(old.estimateLock[i]);
    }
    archive.TransferText(pallet);
    archive.Transfer(old.oldSection);
    archive.Transfer(costType);
    archive.TransferText(priceListName);
    archive.Transfer(storedOption2);
    archive.Transfer(noEdit);
    for (int32_t i = 0; i < 3; ++i)
        archive.TransferDouble(old.factors[i]);
    archive.Transfer(old.costByLength);
    ItemPlaceholderDouble(archive);
    archive.Transfer(old.costInt);
    archive.TransferDouble(old.costValue);
    archive.Transfer(extraOver);
    archive.TransferText(fabTableName);
    archive.TransferText(installTableName);
    archive.TransferText(supplierGroupName);
    archive.TransferText(sectionName);
    archive.Transfer(storedOption1);
    archive.Transfer(storedOption6);
    archive.Transfer(old.oldExtraOver);
    archive.TransferDouble(old.factor5);
    archive.TransferObject(&status);
    archive.Transfer(serviceType);
    archive.Transfer(service);
    archive.Transfer(systemGroupId);
    archive.Transfer(systemProductId);
    archive.Transfer(section);
    archive.TransferDouble(scale);
    archive.Transfer(nestPriority);
    archive.Transfer(flowKind);
    ItemStreamOptional(archive, flow);
    archive.Transfer(handle);
    archive.TransferText(buttonCode);
    archive.TransferText(drawing);
    archive.TransferText(zone);
    archive.TransferDouble(alternate);
    archive.TransferText(spool);
    archive.TransferText(buttonAlias);
    archive.Transfer(storedOption5);
    archive.Transfer(structureType);
    archive.Transfer(scanCount);
    archive.Transfer(created);
    archive.Transfer(box);
    archive.TransferDouble(minStretch);
    archive.TransferDouble(maxStretch);
    archive.TransferText(eTag);
    // Older streams kept this as a separate flag, and any value but 0 maps to 2. A save writes 0,
    // so a current stream keeps the extraOver read above.
    if (reading && old.oldExtraOver != 0)
        extraOver = 2;

    // Section 4.
    archive.NextSection();
    archive.Transfer(gauge);
    ItemPlaceholderDouble(archive);
    archive.TransferDouble(old.fabTableValue);
    archive.TransferDouble(old.installTableValue);
    archive.Transfer(old.installTableLock);
    archive.Transfer(old.fabTableLock);
    ItemPlaceholderDouble(archive);
    archive.Transfer(gaugeLock);
    archive.Transfer(old.insulationGauge);
    archive.Transfer(old.insulationMaterial);
    archive.Transfer(extraFabRate);
    archive.Transfer(extraInstallRate);
    archive.TransferDouble(extraInstallTime);
    // Without this the default, which is the very marker value looked for, would make every stream
    // look current.
    if (reading)
        old.extraTimeMarker = 0;
    archive.Transfer(old.extraTimeMarker);
    archive.TransferDouble(extraFabTime);
    ItemStreamOptional(archive, decoiler);
    archive.Transfer(itemVariant);
    ItemStreamOptional(archive, support);
    ItemStreamOptional(archive, costVariation);
    // The unit sits behind Get and Set, so it travels in a local and is set only when the transfer
    // worked.
    int32_t unit = extraFabTimeUnit.Get();
    if (archive.Transfer(unit) && reading)
        extraFabTimeUnit.Set(unit);
    unit = extraInstallTimeUnit.Get();
    if (archive.Transfer(unit) && reading)
        extraInstallTimeUnit.Set(unit);
    archive.Transfer(storedOption9);
    archive.Transfer(latheCut);
    for (int32_t i = 0; i < 4; ++i)
        ItemPlaceholderDouble(archive);
    archive.Transfer(storedOption10);
    ItemStreamOptional(archive, silencer);
    archive.TransferText(cadBlock);
    archive.Transfer(doubleWall);
    archive.Transfer(dimOutside);
    archive.Transfer(skinOutside);
    archive.Transfer(old.databaseId);
    ItemStreamOptional(archive, skinDecoiler);
    archive.TransferText(databaseId);
    archive.Transfer(storedOption8);
    archive.Transfer(skinMaterialLock);
    archive.Transfer(dimSideLock);
    archive.Transfer(doubleWallLock);
    archive.Transfer(rotary);
    ItemStreamValues(archive, partsCut);
    ItemStreamOptional(archive, timeLineInfo);
    archive.Transfer(facingLock);
    // In streams without the marker a locked table value was really the extra time. A locked
    // installTableValue of 2.5 becomes extraInstallTime 2.5. The temporaries are then zeroed, so
    // that ApplyReadFixUps does not enter the same figure as a cost too.
    if (reading && old.extraTimeMarker != ExtraTimeMarker) {
        if (old.installTableLock) {
            extraInstallTime = old.installTableValue;
            old.installTableValue = 0;
            old.installTableLock = 0;
            installTableName = VokText();
        }
        if (old.fabTableLock) {
            extraFabTime = old.fabTableValue;
            old.fabTableValue = 0;
            old.fabTableLock = 0;
            fabTableName = VokText();
        }
    }

    // Section 5.
    archive.NextSection();
    ItemStreamValues(archive, savedOptionValues);
    ItemStreamValues(archive, savedDimValues);
    ItemStreamValues(archive, reservedValues);
    archive.Transfer(storedOption11);
    ItemStreamValues(archive, old.customTakeOffNumbers);
    archive.TransferObject(&customData);
    ItemStreamOptional(archive, oldProduct);
    archive.Transfer(productLinked);
    // These entries are held by value and not by pointer, so they are streamed in place instead of
    // through ItemStreamList. On reading, the old entries go before the count is checked, so a
    // refused count leaves the list empty.
    int32_t takeOffCount = customTakeOff.Count();
    archive.Transfer(takeOffCount);
    if (!reading) {
        for (int32_t i = 0; i < takeOffCount; ++i)
            archive.TransferObject(&customTakeOff.At(i));
    } else {
        customTakeOff.RemoveAll();
        if (takeOffCount != 0 && archive.CountFits(takeOffCount, kItemObjectBytes)) {
            for (int32_t i = 0; i < takeOffCount && !archive.HasError(); ++i) {
                CustomTakeOffInfo info;
                archive.TransferObject(&info);
                customTakeOff.InsertAt(info, -1);
            }
        }
    }
    ItemStreamOptional(archive, subAssembly);
    archive.Transfer(parentHandle);
    ItemStreamList(archive, links);

    // Section 6.
    archive.NextSection();
    archive.Transfer(material);
    archive.Transfer(cutType);
    archive.Transfer(quantity);
    archive.Transfer(storedOption3);
    archive.Transfer(catalogue);
    archive.Transfer(cid);
    archive.Transfer(storedOption4);
    ItemPlaceholderInt(archive);
    // A status of -1 means that no old insulation values are present. A save writes -1 as well,
    // which keeps the old insulation branch of ApplyReadFixUps from running for current streams.
    if (reading)
        old.insulationStatus = -1;
    archive.Transfer(old.insulationStatus);
    archive.Transfer(categoryFlags);
    archive.Transfer(spoolColour);
    archive.TransferText(specName);
    ItemStreamList(archive, splitters);
    ItemStreamList(archive, airturns);
    ItemStreamList(archive, collars);
    archive.TransferObject(&insulation);
    ItemStreamList(archive, stiffeners);
    ItemStreamOptional(archive, sealant);
    archive.Transfer(facing);
    archive.Transfer(catalogueFlag);
    archive.Transfer(wasCatalogue);
    archive.Transfer(boughtOut);
    if (reading)
        old.costMarker = 0;
    archive.Transfer(old.costMarker);
    archive.TransferObject(&cost);
    archive.Transfer(specification);
    archive.Transfer(skinMaterial);
    archive.Transfer(skinGauge);
    // Older streams held a second set of insulation values. A save fills these places with
    // defaults, which are ignored on reading because the marker below is then 1.
    int32_t secondMaterial = -1;
    int32_t secondGauge = -1;
    archive.Transfer(secondMaterial);
    archive.Transfer(secondGauge);
    InsulationInfo secondInsulation;
    archive.TransferObject(&secondInsulation);
    if (reading) {
        secondInsulation.material = secondMaterial;
        secondInsulation.gauge = secondGauge;
    }
    archive.Transfer(dimInsideSingle);
    archive.Transfer(optionBits);
    // LockAbsent remains when the stream does not hold the field. ApplyReadFixUps tells that apart
    // from a stored 0 and chooses a lock itself.
    if (reading)
        specLock = LockAbsent;
    archive.Transfer(specLock);
    if (reading)
        old.insulationMarker = 0;
    archive.Transfer(old.insulationMarker);
    archive.TransferText(insSpecName);
    archive.Transfer(insSpec);
    if (reading)
        insSpecLock = LockAbsent;
    archive.Transfer(insSpecLock);
    archive.Transfer(subItemsFixed);
    // This has to wait for the marker and for doubleWall, both read before this point. In an older
    // stream of a double wall item the second set is the one that applies.
    if (reading && old.insulationMarker == 0 && doubleWall)
        insulation = secondInsulation;

    // Section 7.
    archive.NextSection();
    ItemStreamOptional(archive, pattern);

    // Section 8.
    archive.NextSection();
    // The splits come long after the stored parts that refer to them, so the links travel as
    // indexes and become pointers only in BindParts.
    ItemStreamList(archive, expandedParts);
    ItemStreamOptional(archive, cadPosition);
    archive.Transfer(supplierGroup);
    archive.Transfer(priceList);
    archive.Transfer(fabTable);
    archive.Transfer(installTable);
    ItemStreamOptional(archive, transform);
    // A local takes whatever the stream holds here and drops it; on writing, a default one fills
    // the place.
    Defunct_PatternManager oldManager;
    archive.TransferObject(&oldManager);
    ItemSkipOptional(archive);
    if (reading)
        old.transformMarker = 0;
    archive.Transfer(old.transformMarker);
    // Streams without the marker hold the rotation with rows and columns exchanged, so it is
    // transposed once. A later save writes the marker as 1 and the matrix is then left alone.
    if (reading && old.transformMarker == 0 && transform)
        ItemTransposeRotation(*transform);
    ItemStreamList(archive, displayInfo);
    archive.Transfer(colour);
    archive.TransferText(layer);
    SerialisePlacements(archive, reading);

    // Section 9.
    archive.NextSection();
    // The archive owns a product it reads; the item takes a pooled copy.
    Storable* sharedProduct = reading ? nullptr : product;
    // The result stays the archive's property and must not be deleted here or stored in the item.
    archive.TransferSharedObject(sharedProduct, 4);

    // After a failed read the path, the product and the fix-ups are all skipped, since they would
    // build on values only partly read.
    if (reading && !archive.HasError()) {
        if (relative)
            path = ResolvePath(storedPath.CStr(), folder36.CStr(), folder36.CStr());
        else
            path = storedPath;
        CatLibList* readProduct = dynamic_cast<CatLibList*>(sharedProduct);
        if (readProduct) {
            // The shared product replaces one read in section 5, which is freed first. A clone is
            // taken because the original belongs to the archive.
            delete oldProduct;
            oldProduct = CatLibList::Clone(readProduct);
        }
        // The call takes over the product, so the pointer is cleared; otherwise the delete at the
        // end would free what the pool now holds.
        TakeReadProduct(oldProduct);
        oldProduct = nullptr;
        ApplyReadFixUps(old);
        // Section 10 is read only after the fix-ups of a sound read.
        archive.NextSection();
        ItemStreamValues(archive, extraInts);
    } else if (!reading) {
        archive.NextSection();
        ItemStreamValues(archive, extraInts);
    }
    // Still set only when a failed read left a section 5 product behind; in the other cases it is
    // null.
    delete oldProduct;
    archive.EndObject();
}

// A product read with the item goes into the shared pool; the item's own
// product is released when another one takes its place.
void ItemStruct::TakeReadProduct(CatLibList* read)
{
    // With no product in the stream the item keeps the one it has.
    if (!read)
        return;
    // Releasing first would give up the very object that is about to be stored.
    if (read == product)
        return;
    ProductRegistry::Instance().Release(product);
    // The pool decides which object is used, so read must not be touched after this.
    product = ProductRegistry::Instance().Intern(read);
}

// The placement word and block of section 8.
void ItemStruct::SerialisePlacements(StoreArchive& archive, bool reading)
{
    if (!reading) {
        // The top bit marks the present form of the block and the lower bits say whether
        // placements follow: 0x80000001 with them, 0x80000000 without.
        uint32_t word = 0x80000000u + (usePlacements ? 1u : 0u);
        archive.Transfer(word);
        if (usePlacements) {
            int32_t n = placementCount;
            archive.Transfer(n);
            if (n > 0)
                archive.TransferBytes(placements, uint32_t(n) * sizeof(ItemPlacement));
        }
        return;
    }
    uint32_t word = 0;
    if (!archive.Transfer(word))
        return;
    // The top bit is masked off because it tells only the form. An older stream can hold any value
    // but 0 for "in use".
    bool inUse = (word & 0x7FFFFFFFu) != 0;
    usePlacements = inUse ? 1 : 0;
    if (!inUse)
        return;
    FreePlacements();
    int32_t n = 0;
    archive.Transfer(n);
    if (n == 0)
        return;
    // The present form is a single block of ItemPlacement records, stored as they lie in memory.
    // Changing that struct therefore changes the stream.
    if (word & 0x80000000u) {
        if (!archive.CountFits(n, sizeof(ItemPlacement)) || !ReservePlacements(n))
            return;
        // The count is set only after the whole block has arrived, so records read in part are not
        // counted.
        if (archive.TransferBytes(placements, uint32_t(n) * sizeof(ItemPlacement)))
            placementCount = n;
        return;
    }
    // The older form: a Matrix3D per entry, or none for the identity.
    if (!archive.CountFits(n, 4) || !ReservePlacements(n))
        return;
    // The check above asks for 4 bytes an entry because an identity entry is nothing more than its
    // marker word.
    for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
        // 1 stands for "no matrix", so a marker that cannot be read leaves the identity in place.
        int32_t nullMarker = 1;
        archive.Transfer(nullMarker);
        ItemPlacement p = ItemIdentityPlacement();
        if (nullMarker == 0) {
            Storable* read = archive.ReadNewObjectSkipping();
            if (Matrix3D* m = dynamic_cast<Matrix3D*>(read)) {
                // The first three columns of the matrix become the axes and the fourth the origin:
                // xAxis is column 0, rows 0 to 2. An object of another class leaves the identity.
                for (int32_t k = 0; k < 3; ++k) {
                    p.xAxis[k] = m->Element(k, 0);
                    p.yAxis[k] = m->Element(k, 1);
                    p.zAxis[k] = m->Element(k, 2);
                    p.origin[k] = m->Element(k, 3);
                }
            }
            delete read;
        }
        // The count grows with each record filled, so it stays right when an error ends the loop
        // early.
        placements[placementCount++] = p;
    }
}

// Turns the indexes read from the stream into pointers and ties splits and parts to this item.
// Both lists must be complete, with their entries still at the positions they had in the stream.
// An index out of range gives no link.
void ItemStruct::BindParts()
{
    for (int32_t i = 0; i < expandedParts.Count(); ++i)
        if (ExpandedPart* p = expandedParts.Items()[i]) {
            p->item = this;
            p->parent = p->parentIndex >= 0 && p->parentIndex < expandedParts.Count()
                            ? expandedParts.Items()[p->parentIndex]
                            : nullptr;
        }
    for (int32_t i = 0; i < storedParts.Count(); ++i)
        if (StoredPart* p = storedParts.Items()[i]) {
            p->AttachToItem(this);
            // A link the part already has is kept; the index is used only where there is none.
            if (!p->expanded && p->expandedIndex >= 0 && p->expandedIndex < expandedParts.Count())
                p->expanded = expandedParts.Items()[p->expandedIndex];
        }
}

// Brings the members up to date after a sound read; Serialise and ReadLegacy both end here. The
// steps build on each other: the parts are bound before they are counted, and cutType is settled
// before serviceType is derived from it.
void ItemStruct::ApplyReadFixUps(const ItemOldValues& old)
{
    if (pattern)
        pattern->SetItem(this);
    // A catalogue item without a cut type gets 1 when it has stored parts and stays at 0 when it
    // has none.
    if (cutType == 0 && catalogue)
        cutType = storedParts.Count() > 0 ? 1 : 0;
    // Skin connectors without a counterpart among the connectors are deleted from the end: 4
    // against 3 leaves 3.
    while (skinConnectors.Count() > connectors.Count())
        skinConnectors.RemoveAt(-1, true);
    if (catalogue)
        catalogueFlag = 1;
    BindParts();
    // Items that the sub-assembly does not own keep the parent they have.
    if (subAssembly && subAssembly->ownsSubItems)
        for (int32_t i = 0; i < subAssembly->Count(); ++i)
            if (ItemStruct* sub = subAssembly->GetSubItem(i))
                sub->parentItem = this;
    // A count of 0 with parts in the list means neither count nor numbers were stored, so the
    // parts are numbered by position from 1. Null slots use up a number and are included in the
    // count.
    if (partCount == 0 && storedParts.Count() > 0) {
        partCount = storedParts.Count();
        for (int32_t i = 0; i < storedParts.Count(); ++i)
            if (StoredPart* p = storedParts.Items()[i])
                p->number = i + 1;
    }
    // Only a stream with the old insulation values has a status of 0 or more. Status, material and
    // gauge must be in place before BuildParts runs. For a double wall item the stored status
    // gives way to StatusOutside.
    if (old.insulationStatus >= 0) {
        insulation.status = old.insulationStatus;
        insulation.material = old.insulationMaterial;
        insulation.gauge = old.insulationGauge;
        if (doubleWall)
            insulation.status = InsulationInfo::StatusOutside;
        insulation.BuildParts(*this, false);
    } else if (doubleWall) {
        insulation.status = InsulationInfo::StatusOutside;
    }
    // Cut type 4 is not kept: it becomes the pattern's own kind, or 9 without a pattern, with
    // boughtOut set. This stands before the service type rule, which gives cut type 9 the value 0.
    if (cutType == 4) {
        cutType = pattern ? pattern->GetItemKind() : 9;
        boughtOut = 1;
    }
    // Without the marker the costs are still in the old separate fields, and this overwrites what
    // was read into cost.
    if (old.costMarker == 0) {
        // Factors 1 and 4 take the old first factor; 2, 3 and 5 their own.
        cost.factors[0] = old.factors[0];
        cost.factors[3] = old.factors[0];
        cost.factors[1] = old.factors[1];
        cost.factors[2] = old.factors[2];
        cost.factors[4] = old.factor5;
        cost.locked = old.costInt;
        for (int32_t i = 0; i < 3; ++i) {
            cost.values[i].value = old.estimate[i];
            cost.values[i].locked = old.estimateLock[i];
        }
        cost.values[ItemCost::FabCost].value = old.fabTableValue;
        cost.values[ItemCost::FabCost].locked = old.fabTableLock;
        cost.values[ItemCost::InstallCost].value = old.installTableValue;
        cost.values[ItemCost::InstallCost].locked = old.installTableLock;
        cost.lengthCosted = old.costByLength;
        cost.invoiced = old.costValue;
    }
    // An item with a product does not keep a locked total weight, whether the lock was read or
    // just converted.
    if (product)
        cost.values[ItemCost::TotalWeight].locked = 0;
    // The first matching test wins, so the order matters: flags of 0x202 give 5 and not 1, because
    // 0x200 is tested before 2. With none of the bits the result is 0.
    if (serviceType < 0) {
        if (cutType == 9)
            serviceType = 0;
        else if (categoryFlags & 0x200)
            serviceType = 5;
        else if (categoryFlags & 0x100)
            serviceType = 4;
        else if (categoryFlags & 2)
            serviceType = 1;
        else if (categoryFlags & 4)
            serviceType = 2;
        else if (categoryFlags & 8)
            serviceType = 3;
        else
            serviceType = 0;
    }
    // The plain numbers count only when the stream had no full entries, otherwise the take-offs
    // would appear twice. The const_cast is there for At; the numbers are only read.
    if (customTakeOff.Count() == 0 && old.customTakeOffNumbers.Count() > 0) {
        DynArray<int32_t>& numbers = const_cast<DynArray<int32_t>&>(old.customTakeOffNumbers);
        for (int32_t i = 0; i < numbers.Count(); ++i)
            customTakeOff.InsertAt(CustomTakeOffInfo(numbers.At(i), -1), -1);
    }
    // A catalogue item without flag 0x20 keeps its specification and gets lock 2. All others lose
    // the specification and its name and are unlocked. A lock that was read is left as it is.
    if (specLock == LockAbsent) {
        if (!catalogue || (categoryFlags & 0x20)) {
            specification = 0;
            specName = VokText();
            specLock = 0;
        } else {
            specLock = 2;
        }
    }
    // The same rule, decided separately for the insulation specification, as one lock can be
    // present without the other.
    if (insSpecLock == LockAbsent) {
        if (!catalogue || (categoryFlags & 0x20)) {
            insSpec = 0;
            insSpecName = VokText();
            insSpecLock = 0;
        } else {
            insSpecLock = 2;
        }
    }
    // Older streams held the id as a number, with 0 for none: 4711 becomes the text "4711". An id
    // already stored as text goes first.
    if (databaseId.IsEmpty() && old.databaseId != 0)
        databaseId.Format(u"%d", old.databaseId);
    // A negative value means undecided. Without a pattern it stays negative; with one it becomes 1
    // for the listed pattern numbers and 0 for the rest.
    if (fixCentreLine < 0 && pattern) {
        fixCentreLine = 0;
        for (int32_t n : kCentreLinePatterns)
            if (pattern->number == n)
                fixCentreLine = 1;
    }
}

// Picks the layout by the archive's version. The result is false for an archive that is being
// written and for a read that ended in an error.
bool ItemStruct::ReadItemObject(StoreArchive& archive)
{
    if (!archive.IsReading())
        return false;
    if (archive.Version() >= CurrentLayoutVersion) {
        archive.TransferObject(this);
    } else {
        // The older layout does not go through TransferObject, so the header has to be read here
        // before ReadLegacy starts on the sections.
        archive.ReadObjectHeader(false, false);
        if (!archive.HasError())
            ReadLegacy(archive);
    }
    return archive.HasError() == 0;
}

// ---- older layout -----------------------------------------------------------------------

void ItemStruct::ReadLegacy(StoreArchive& archive)
{
    // Follows the same field order as Serialise, but several objects and lists are read past
    // instead of kept. Even a dropped field needs its call, because the next one starts where it
    // ends.
    if (!archive.IsReading())
        return;
    ItemPartIndexGuard partIndexes;
    ItemOldValues old;

    // Section 1 is skipped; section 2 holds seams and connectors.
    archive.NextSection();
    ItemStreamList(archive, seams);
    ItemStreamList(archive, connectors);

    archive.NextSection();
    // The path is taken as stored; this layout does not resolve it against a folder.
    archive.TransferText(path);
    archive.TransferText(fileName);
    archive.TransferText(number);
    archive.Transfer(partCount);
    archive.TransferText(bitmap);
    archive.Transfer(fileRefIndex);
    archive.Transfer(fixRelative);
    archive.Transfer(fixCentreLine);
    archive.TransferObject(&locker);

    archive.NextSection();
    archive.TransferText(description);
    archive.TransferText(order);
    ItemPlaceholderText(archive);
    archive.TransferText(comment);
    archive.TransferText(notes);
    archive.TransferText(alias);
    ItemPlaceholderText(archive);
    for (int32_t i = 0; i < 3; ++i) {
        archive.TransferDouble(old.estimate[i]);
        archive.Transfer(old.estimateLock[i]);
    }
    archive.TransferText(pallet);
    archive.Transfer(old.oldSection);
    archive.Transfer(costType);
    archive.TransferText(priceListName);
    archive.Transfer(storedOption2);
    archive.Transfer(noEdit);
    for (int32_t i = 0; i < 3; ++i)
        archive.TransferDouble(old.factors[i]);
    archive.Transfer(old.costByLength);
    ItemPlaceholderDouble(archive);
    archive.Transfer(old.costInt);
    archive.TransferDouble(old.costValue);
    archive.Transfer(extraOver);
    archive.TransferText(fabTableName);
    archive.TransferText(installTableName);
    archive.TransferText(supplierGroupName);
    archive.TransferText(sectionName);
    archive.Transfer(storedOption1);
    archive.Transfer(storedOption6);
    archive.Transfer(old.oldExtraOver);
    archive.TransferDouble(old.factor5);
    archive.TransferObject(&status);
    archive.Transfer(serviceType);
    archive.Transfer(service);
    archive.Transfer(systemGroupId);
    archive.Transfer(systemProductId);
    archive.Transfer(section);
    archive.TransferDouble(scale);
    archive.Transfer(nestPriority);
    archive.Transfer(flowKind);
    ItemStreamOptional(archive, flow);
    archive.Transfer(handle);
    archive.TransferText(buttonCode);
    archive.TransferText(drawing);
    archive.TransferText(zone);
    archive.TransferDouble(alternate);
    archive.TransferText(spool);
    archive.TransferText(buttonAlias);
    archive.Transfer(storedOption5);
    archive.Transfer(structureType);
    archive.Transfer(scanCount);
    archive.Transfer(created);
    archive.Transfer(box);
    archive.TransferDouble(minStretch);
    archive.TransferDouble(maxStretch);
    archive.TransferText(eTag);
    if (old.oldExtraOver != 0)
        extraOver = 2;

    archive.NextSection();
    archive.Transfer(gauge);
    ItemPlaceholderDouble(archive);
    archive.TransferDouble(old.fabTableValue);
    archive.TransferDouble(old.installTableValue);
    archive.Transfer(old.installTableLock);
    archive.Transfer(old.fabTableLock);
    ItemPlaceholderDouble(archive);
    archive.Transfer(gaugeLock);
    archive.Transfer(old.insulationGauge);
    archive.Transfer(old.insulationMaterial);
    archive.Transfer(extraFabRate);
    archive.Transfer(extraInstallRate);
    archive.TransferDouble(extraInstallTime);
    archive.Transfer(old.extraTimeMarker);
    archive.TransferDouble(extraFabTime);
    // This call and the two after itemVariant stand where Serialise reads decoiler, support and
    // costVariation. The item's own objects are not touched.
    ItemSkipOptional(archive);
    archive.Transfer(itemVariant);
    ItemSkipOptional(archive);
    ItemSkipOptional(archive);
    int32_t unit = 0;
    if (archive.Transfer(unit))
        extraFabTimeUnit.Set(unit);
    if (archive.Transfer(unit))
        extraInstallTimeUnit.Set(unit);
    archive.Transfer(storedOption9);
    archive.Transfer(latheCut);
    for (int32_t i = 0; i < 4; ++i)
        ItemPlaceholderDouble(archive);
    archive.Transfer(storedOption10);
    // The place of the silencer; the calls further down do the same for skinDecoiler and
    // timeLineInfo.
    ItemSkipOptional(archive);
    archive.TransferText(cadBlock);
    archive.Transfer(doubleWall);
    archive.Transfer(dimOutside);
    archive.Transfer(skinOutside);
    archive.Transfer(old.databaseId);
    ItemSkipOptional(archive);
    archive.TransferText(databaseId);
    archive.Transfer(storedOption8);
    archive.Transfer(skinMaterialLock);
    archive.Transfer(dimSideLock);
    archive.Transfer(doubleWallLock);
    archive.Transfer(rotary);
    ItemStreamValues(archive, partsCut);
    ItemSkipOptional(archive);
    archive.Transfer(facingLock);

    archive.NextSection();
    // One array serves for three lists, as ItemStreamValues empties it before each read. They
    // stand in the places of savedOptionValues, savedDimValues and reservedValues.
    DynArray<double> droppedValues;
    for (int32_t i = 0; i < 3; ++i)
        ItemStreamValues(archive, droppedValues);
    archive.Transfer(storedOption11);
    DynArray<int32_t> droppedInts;
    ItemStreamValues(archive, droppedInts);
    archive.TransferObject(&customData);
    ItemSkipOptional(archive);
    archive.Transfer(productLinked);
    // The take-off entries are passed over by count, without creating them. A count that cannot
    // fit is not followed.
    int32_t skipped = 0;
    archive.Transfer(skipped);
    if (skipped != 0 && archive.CountFits(skipped, kItemObjectBytes))
        archive.SkipObjects(skipped);
    ItemStreamOptional(archive, subAssembly);
    archive.Transfer(parentHandle);
    ItemStreamList(archive, links);

    archive.NextSection();
    archive.Transfer(material);
    archive.Transfer(cutType);
    archive.Transfer(quantity);
    archive.Transfer(storedOption3);
    archive.Transfer(catalogue);
    archive.Transfer(cid);
    archive.Transfer(storedOption4);
    ItemPlaceholderInt(archive);
    archive.Transfer(old.insulationStatus);
    archive.Transfer(categoryFlags);
    ItemPlaceholderInt(archive);
    archive.TransferText(specName);
    // The three lists passed over are those Serialise reads as splitters, airturns and collars.
    for (int32_t list = 0; list < 3; ++list) {
        int32_t n = 0;
        archive.Transfer(n);
        if (n != 0 && archive.CountFits(n, kItemObjectBytes))
            archive.SkipObjects(n);
    }
    archive.TransferObject(&insulation);
    int32_t stiffenerCount = 0;
    archive.Transfer(stiffenerCount);
    if (stiffenerCount != 0 && archive.CountFits(stiffenerCount, kItemObjectBytes))
        archive.SkipObjects(stiffenerCount);
    ItemSkipOptional(archive);
    archive.Transfer(facing);
    archive.Transfer(catalogueFlag);
    archive.Transfer(wasCatalogue);
    archive.Transfer(boughtOut);
    // Set to 0 so that a stream without the marker has its old cost fields converted by
    // ApplyReadFixUps.
    old.costMarker = 0;
    archive.Transfer(old.costMarker);
    archive.TransferObject(&cost);
    archive.Transfer(specification);
    archive.Transfer(skinMaterial);
    archive.Transfer(skinGauge);
    // The second set of insulation values is read only to get past it; the item keeps the
    // insulation read above.
    int32_t secondMaterial = -1;
    int32_t secondGauge = -1;
    archive.Transfer(secondMaterial);
    archive.Transfer(secondGauge);
    InsulationInfo secondInsulation;
    archive.TransferObject(&secondInsulation);
    archive.Transfer(dimInsideSingle);
    archive.Transfer(optionBits);
    // As in Serialise, LockAbsent survives when the field is missing and is resolved by the
    // fix-ups.
    specLock = LockAbsent;
    archive.Transfer(specLock);
    archive.Transfer(old.insulationMarker);
    archive.TransferText(insSpecName);
    archive.Transfer(insSpec);
    insSpecLock = LockAbsent;
    archive.Transfer(insSpecLock);
    archive.Transfer(subItemsFixed);

    archive.NextSection();
    ItemStreamOptional(archive, pattern);

    if (!archive.HasError()) {
        // Here the old status is applied directly, without rebuilding insulation parts. -1 means
        // the stream gave none.
        if (old.insulationStatus != -1)
            insulation.status = old.insulationStatus;
        if (pattern)
            pattern->SetItem(this);
        if (catalogue)
            catalogueFlag = 1;
        // Only the values listed below are passed on. The others keep their defaults, so the
        // fix-ups that depend on them do not run.
        ItemOldValues rest;
        rest.costMarker = old.costMarker;
        for (int32_t i = 0; i < 3; ++i) {
            rest.estimate[i] = old.estimate[i];
            rest.estimateLock[i] = old.estimateLock[i];
            rest.factors[i] = old.factors[i];
        }
        rest.factor5 = old.factor5;
        rest.costInt = old.costInt;
        rest.costValue = old.costValue;
        rest.costByLength = old.costByLength;
        rest.fabTableValue = old.fabTableValue;
        rest.fabTableLock = old.fabTableLock;
        rest.installTableValue = old.installTableValue;
        rest.installTableLock = old.installTableLock;
        rest.databaseId = old.databaseId;
        // The insulation rule above has run; the other fix-ups apply as for
        // the current layout.
        rest.insulationStatus = -1;
        // With a status of -1, ApplyReadFixUps sets StatusOutside for every double wall item. The
        // status settled above is therefore saved and put back after the call.
        bool wasDoubleWall = doubleWall != 0;
        int32_t keptStatus = insulation.status;
        ApplyReadFixUps(rest);
        if (wasDoubleWall)
            insulation.status = keptStatus;
    }
    // Reached after an error as well, so the object is closed in either case.
    archive.EndObject();
}
