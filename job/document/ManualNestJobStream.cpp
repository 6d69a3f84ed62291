// The job's stored form: the full layout of job and template files, the
// lean layout of the two lean kinds, the summary read of the job browser and
// the repairs after reading.
#include "job/document/ManualNestJob.h"

#include <new>

#include "estimating/CostVariation.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "job/document/DuplicatedItem.h"
#include "job/document/TimeLineJobInfo.h"
#include "manufacture/sheets/SheetArchive.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"
#include "views/layout/ExtJobLink.h"
#include "views/layout/Layout3DObj.h"

namespace {

// Most entries a stored list may declare.
constexpr int32_t kStreamMaxCount = 100000000;

// A read count that must fit the rest of the section; a damaged one stops
// the stream.
int32_t StreamCheckedCount(StoreArchive& archive, int32_t count)
{
    if (count < 0 || count > kStreamMaxCount || !archive.CountFits(count, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return 0;
    }
    return count;
}

// A list of objects of one class id. Objects of classes this build does not
// hold are kept as read, so that saving the job writes them back; objects
// of another class are dropped. With trim, empty slots at the end go.
void StreamKeptList(StoreArchive& archive, DynPtrArray<Storable>& list, uint32_t classId)
{
    if (!archive.IsReading()) {
        int32_t n = 0;
        for (int32_t i = 0; i < list.Count(); ++i)
            n += list.Items()[i] ? 1 : 0;
        archive.Transfer(n);
        for (int32_t i = 0; i < list.Count(); ++i)
            if (Storable* object = list.Items()[i])
                archive.WriteObject(object);
        return;
    }
    list.DeleteAll();
    int32_t n = 0;
    if (!archive.Transfer(n))
        return;
    n = StreamCheckedCount(archive, n);
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        Storable* made = archive.ReadNewObjectKeeping();
        if (made && made->ClassId() == classId)
            list.InsertAt(made, -1);
        else
            delete made;
    }
}

void StreamDefaultItem(StoreArchive& archive, ItemStruct*& defaultItem)
{
    int32_t present = defaultItem ? 1 : 0;
    if (archive.IsReading()) {
        delete defaultItem;
        defaultItem = nullptr;
        present = 0;
    }
    if (!archive.Transfer(present) || present != 1)
        return;
    if (!archive.IsReading()) {
        archive.WriteObject(defaultItem);
        return;
    }
    Storable* made = archive.ReadNewObjectSkipping();
    defaultItem = dynamic_cast<ItemStruct*>(made);
    if (!defaultItem)
        delete made;
}

// The item list of the full layout. Writing: the plain count and items.
// Reading appends to the list; a negative count announces entries that
// either hold a full item or name an earlier full item and hold its
// differences.
void StreamItems(StoreArchive& archive, DynPtrArray<ItemStruct>& items)
{
    if (!archive.IsReading()) {
        WriteStoredObjectList(archive, items);
        return;
    }
    int32_t n = 0;
    if (!archive.Transfer(n))
        return;
    if (n >= 0) {
        n = StreamCheckedCount(archive, n);
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            Storable* made = archive.ReadNewObjectSkipping();
            if (ItemStruct* item = dynamic_cast<ItemStruct*>(made))
                items.InsertAt(item, -1);
            else
                delete made;
        }
        return;
    }
    if (n == INT32_MIN) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    n = StreamCheckedCount(archive, -n);
    DynPtrArray<ItemStruct> full;   // not owning: the items belong to the list
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        int32_t index = -1;
        if (!archive.Transfer(index))
            index = -1;
        Storable* made = archive.ReadNewObjectSkipping();
        if (index < 0) {
            if (ItemStruct* item = dynamic_cast<ItemStruct*>(made)) {
                items.InsertAt(item, -1);
                full.InsertAt(item, -1);
            } else {
                delete made;
            }
            continue;
        }
        // A record of differences from an earlier full item; an index that
        // names none is read and dropped.
        DuplicatedItem* duplicate = dynamic_cast<DuplicatedItem*>(made);
        if (duplicate && index < full.Count() && full.At(index)) {
            if (ItemStruct* item = duplicate->Expand(*full.At(index)))
                items.InsertAt(item, -1);
        }
        delete made;
    }
    full.Clear();
}

} // namespace

const char16_t* ManualNestJob::ProgramVersionText()
{
    return u"3.01.154 SP3";
}

void ManualNestJob::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        const int32_t version = archive.FileVersionFound();
        if (version > 0 && version < FirstCurrentVersion) {
            LoadLegacy(archive);
            return;
        }
    }
    if (info.fileKind == JobKindLean || info.fileKind == JobKindLeanArchived) {
        SerialiseLean(archive, 0);
        return;
    }
    const bool reading = archive.IsReading();
    if (!reading)
        savedByVersion = ProgramVersionText();
    // Section 1.
    archive.TransferObject(&info);
    archive.TransferText(attachedFile);
    archive.Transfer(attachedFileOwned);
    archive.TransferText(savedByVersion);
    archive.Transfer(ratesSet);
    archive.NextSection();
    // Section 2.
    TransferStoredObjectList(archive, costVariations);
    TransferStoredObjectList(archive, sourceJobInfos);
    archive.TransferDouble(costFactor);
    archive.Transfer(nextObjectId);
    TransferStoredObjectList(archive, extLinks);
    StreamKeptList(archive, selectionSets, JobSelSetClassId);
    StreamKeptList(archive, errorScans, JobErrScanClassId);
    TransferStoredObjectList(archive, timeLine);
    archive.NextSection();
    // Section 3.
    StreamDefaultItem(archive, defaultItem);
    StreamItems(archive, items);
    TransferStoredObjectList(archive, referenceItems);
    archive.NextSection();
    // Section 4. The sheets' parts are stored as item and part indexes and
    // found again in the items read before them.
    if (!reading)
        LinkSheetParts(false);
    StreamKeptList(archive, sheetArchives, SheetArchiveClassId);
    if (reading)
        LinkSheetParts(true);
    archive.NextSection();
    // Section 5.
    archive.TransferObject(&referencePoint);
    archive.TransferDouble(referenceValue);
    archive.NextSection();
    // Sections 6 to 8.
    StreamKeptList(archive, designObjects, JobListClassId(ListDesignObjects));
    archive.NextSection();
    StreamKeptList(archive, schematicObjects, JobListClassId(ListSchematics));
    archive.NextSection();
    StreamKeptList(archive, dimensionObjects, JobListClassId(ListDimensions));
    archive.NextSection();
    // Section 9.
    TransferStoredObjectList(archive, layouts3D);
    archive.Transfer(layoutsStamp);
    archive.NextSection();
    // Sections 10 to 14.
    StreamKeptList(archive, shells, JobListClassId(ListShells));
    archive.NextSection();
    StreamKeptList(archive, zones, JobListClassId(ListZones));
    archive.NextSection();
    StreamKeptList(archive, frameLayouts, JobListClassId(ListFrameLayouts));
    archive.NextSection();
    StreamKeptList(archive, multiServiceLines, JobListClassId(ListMultiServiceLines));
    archive.NextSection();
    StreamKeptList(archive, spoolOutputs, SpoolOutputClassId);
    archive.EndObject();
    if (reading && !archive.HasError())
        AfterRead(archive);
}

void ManualNestJob::SerialiseLean(StoreArchive& archive, int32_t summaryOnly)
{
    const bool reading = archive.IsReading();
    if (!reading) {
        StripForLean();
        savedByVersion = ProgramVersionText();
    }
    // Section 1.
    archive.TransferObject(&info);
    archive.TransferText(savedByVersion);
    if (summaryOnly) {
        archive.EndObject();
        AfterRead(archive);
        return;
    }
    archive.TransferObject(&referencePoint);
    archive.TransferDouble(referenceValue);
    archive.Transfer(nextObjectId);
    archive.Transfer(ratesSet);
    archive.NextSection();
    // Section 2.
    StreamDefaultItem(archive, defaultItem);
    archive.NextSection();
    // Section 3.
    TransferStoredObjectList(archive, items);
    archive.NextSection();
    // Sections 4 to 7.
    StreamKeptList(archive, designObjects, JobListClassId(ListDesignObjects));
    archive.NextSection();
    StreamKeptList(archive, schematicObjects, JobListClassId(ListSchematics));
    archive.NextSection();
    StreamKeptList(archive, dimensionObjects, JobListClassId(ListDimensions));
    archive.NextSection();
    StreamKeptList(archive, shells, JobListClassId(ListShells));
    archive.NextSection();
    // Section 8.
    TransferStoredObjectList(archive, layouts3D);
    TransferStoredObjectList(archive, extLinks);
    StreamKeptList(archive, selectionSets, JobSelSetClassId);
    StreamKeptList(archive, errorScans, JobErrScanClassId);
    archive.Transfer(layoutsStamp);
    archive.NextSection();
    // Sections 9 to 12.
    StreamKeptList(archive, zones, JobListClassId(ListZones));
    archive.NextSection();
    StreamKeptList(archive, frameLayouts, JobListClassId(ListFrameLayouts));
    archive.NextSection();
    StreamKeptList(archive, multiServiceLines, JobListClassId(ListMultiServiceLines));
    TransferStoredObjectList(archive, timeLine);
    archive.NextSection();
    StreamKeptList(archive, spoolOutputs, SpoolOutputClassId);
    archive.EndObject();
    AfterRead(archive);
}

void ManualNestJob::SerialiseEnd(StoreArchive& archive)
{
    if (info.fileKind == JobKindLean || info.fileKind == JobKindLeanArchived) {
        SerialiseLean(archive, 1);
        return;
    }
    if (!archive.IsReading())
        savedByVersion = ProgramVersionText();
    archive.TransferObject(&info);
    archive.TransferText(attachedFile);
    archive.Transfer(attachedFileOwned);
    archive.TransferText(savedByVersion);
    archive.EndObject();
    if (archive.IsReading() && savedByVersion.IsEmpty())
        savedByVersion = u"1.1.1";
}

void ManualNestJob::LinkSheetParts(bool fromIndexes)
{
    for (int32_t i = 0; i < sheetArchives.Count(); ++i) {
        SheetArchive* sheet = dynamic_cast<SheetArchive*>(sheetArchives.Items()[i]);
        if (!sheet)
            continue;
        // Sheets of the current format find their parts through their stock
        // records (any version above 6).
        if (fromIndexes)
            sheet->nestGroup.RelinkAllSources(items, 7);
        else
            sheet->nestGroup.ResolveAllSources(items);
    }
}

void ManualNestJob::AfterRead(StoreArchive& archive)
{
    if (!archive.IsReading())
        return;
    if (savedByVersion.IsEmpty())
        savedByVersion = u"1.1.1";
    const bool older = savedByVersion.CompareVersion(TransformVersion) < 0;
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* assembly = items.At(i);
        if (!assembly || !assembly->subAssembly)
            continue;
        SubAssemblyInfo* sub = assembly->subAssembly;
        for (int32_t k = 0; k < sub->subItems.Count(); ++k) {
            SubItemEntry* entry = sub->subItems.At(k);
            if (!entry || sub->ownsSubItems)
                continue;
            ItemStruct* member = FindItemById(int64_t(entry->handle), -1);
            if (member) {
                entry->item = member;
                member->parentItem = assembly;
            }
        }
        if (older && !assembly->transform)
            assembly->SetTransform(Matrix3D());
    }
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.At(i);
        if (item && item->parentHandle != 0 && !item->parentItem)
            item->parentHandle = 0;
    }
    for (int32_t i = 0; i < extLinks.Count(); ++i) {
        ExtJobLink* link = extLinks.At(i);
        if (link && link->id == 0)
            link->id = NewObjectId();
    }
}

void ManualNestJob::LoadLegacy(StoreArchive& archive)
{
    // Jobs of the old layout are refused: the stream says so.
    archive.RaiseError(StoreArchive::ErrorReadShort);
}
