// Item files: the item saved on its own with copies of the database entries
// it uses, read back with or without carrying those entries into the
// database in use, and the edit lock beside the file.
#include "item/ItemStruct.h"

#include <new>

#include "core/UiText.h"
#include "database/DatabaseConverter.h"
#include "database/VokDatabase.h"
#include "item/SubAssemblyInfo.h"
#include "persist/FileLock.h"
#include "persist/StoreArchive.h"

namespace {

constexpr int32_t ItemFileVersion = 3;
// Readers take the older version too (the current one is always accepted).
const int32_t ItemFileOlderVersions[] = {2, -1};
constexpr const char16_t* ItemFileLockName = u".LOK";
// Errors that mean the item was not read whole, whatever the caller hides
// from the user: the end of the file counts inside the item object.
constexpr uint32_t ItemFileDamageBits =
    StoreArchive::ErrorNoFile | StoreArchive::ErrorCannotOpen | StoreArchive::ErrorVersion |
    StoreArchive::ErrorDamaged | StoreArchive::ErrorReadShort | StoreArchive::ErrorEndOfFile |
    StoreArchive::ErrorCancelled | StoreArchive::ErrorEncoding;

bool ItemFileReadFailed(StoreArchive& archive)
{
    return archive.HasError() != 0 || (archive.ErrorBits() & ItemFileDamageBits) != 0;
}

// Every whole item file ends with the carried database sections: one object
// that ends exactly at the end of the file. A file cut where the item ends,
// or inside the sections, lacks them. A class this build does not know, when
// the caller tolerates it, stops the reading short of the end.
bool ItemFileCopyIsWhole(StoreArchive& archive)
{
    if (ItemFileReadFailed(archive))
        return false;
    return archive.StreamPosition() == archive.Size() ||
           (archive.ErrorBits() & StoreArchive::ErrorUnknownClass) != 0;
}

bool ItemFileIsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

// Converts the item's and each sub-item's references.
void ItemFileConvertAll(ItemStruct& item, DatabaseConverter& converter, bool mapSpecification)
{
    item.ConvertReferences(converter, mapSpecification);
    if (!item.subAssembly)
        return;
    for (int32_t i = 0; i < item.subAssembly->Count(); ++i)
        if (ItemStruct* sub = item.subAssembly->GetSubItem(i))
            sub->ConvertReferences(converter, mapSpecification);
}

// The cached entry names of the item and its sub-items: direction 1 from
// the indexes (before writing), 2 back to the indexes (after reading).
// Catalogue items with a product keep their specification as it is.
void ItemFileResolveNames(ItemStruct& item, int32_t direction)
{
    const bool withSpecification = !(item.catalogue && item.product);
    item.ResolveReferences(direction, withSpecification, true);
    if (!item.subAssembly)
        return;
    for (int32_t i = 0; i < item.subAssembly->Count(); ++i)
        if (ItemStruct* sub = item.subAssembly->GetSubItem(i))
            sub->ResolveReferences(direction, withSpecification, true);
}

} // namespace

const char16_t* ItemStruct::ItemFileKind(bool filter)
{
    return filter ? u"*.ITM" : u".ITM";
}

const char16_t* ItemStruct::CollectionKind(bool filter)
{
    return filter ? u"*.COL" : u".COL";
}

const char16_t* ItemStruct::CatalogueKind(bool filter)
{
    return filter ? u"*.CAL" : u".CAL";
}

const char16_t* ItemStruct::LinkKind(bool filter)
{
    return filter ? u"*.LNK" : u".LNK";
}

VokText ItemStruct::GetFileName() const
{
    VokText name(path);
    name += fileName;
    name += ItemFileKind(false);
    return name;
}

void ItemStruct::SetFilePath(const char16_t* fullPath, bool keepExisting)
{
    if (!fullPath)
        fullPath = u"";
    int32_t lastSeparator = -1;
    for (int32_t i = 0; fullPath[i]; ++i)
        if (ItemFileIsSeparator(fullPath[i]))
            lastSeparator = i;
    VokText folder;
    for (int32_t i = 0; i < lastSeparator; ++i)
        folder.AppendChar(ItemFileIsSeparator(fullPath[i]) ? u'/' : fullPath[i]);
    if (lastSeparator >= 0)
        folder.AppendChar(u'/');
    const char16_t* name = fullPath + lastSeparator + 1;
    int32_t dot = -1;
    for (int32_t i = 0; name[i]; ++i)
        if (name[i] == u'.')
            dot = i;
    VokText bare;
    for (int32_t i = 0; name[i] && (dot < 0 || i < dot); ++i)
        bare.AppendChar(name[i]);

    const bool keep = keepExisting && !pattern && (categoryFlags & 0x20) == 0 &&
                      !path.IsEmpty() && !fileName.IsEmpty();
    if (!keep) {
        path = folder;
        fileName = bare;
    }
    description = bare;
}

bool ItemStruct::IsInCollection(bool checkCollection, bool checkCatalogue) const
{
    if (checkCollection && path.Find(u".COL", 1, true) > 0)
        return true;
    return checkCatalogue && path.Find(u".CAL", 1, true) > 0;
}

bool ItemStruct::LockFile(void* window, const char16_t* filePath)
{
    if (!filePath || !*filePath)
        return false;
    if (editLockCount > 0) {
        // Only the file already locked can be locked again.
        if (!editLock ||
            editLock->Path().ComparePath(LockFileName(filePath, ItemFileLockName).CStr()) != 0)
            return false;
        ++editLockCount;
        return true;
    }
    editLock = CreateLockFile(filePath, window, ItemFileLockName, nullptr);
    if (!editLock)
        return false;
    editLockCount = 1;
    return true;
}

bool ItemStruct::UnlockFile()
{
    if (editLockCount <= 0)
        return false;
    if (--editLockCount > 0)
        return false;
    return ReleaseLockFile(editLock);
}

bool ItemStruct::SaveFile(const char16_t* filePath, uint32_t silentErrors)
{
    if (!filePath || !*filePath)
        return false;
    // A file whose load failed holds data this item never saw.
    if (!loadFailedPath.IsEmpty() && loadFailedPath.ComparePath(filePath) == 0)
        return false;
    // The references are mapped on a copy: the item in memory keeps every
    // record and its references into the database in use.
    ItemStruct* copy = Clone(this, false, true);
    if (!copy)
        return false;
    ItemFileResolveNames(*copy, 1);
    bool ok = false;
    {
        StoreArchive archive(filePath, StoreArchive::Writing, ItemFileVersion, silentErrors,
                             nullptr, false, StoreArchive::TextModeDefault);
        // Errors the caller silenced still fail the save.
        const bool opened = archive.IsOpen() && archive.ErrorBits() == 0;
        if (opened) {
            VokDatabase carried;
            DatabaseConverter converter(VokDatabase::Get(), &carried,
                                        DatabaseConverter::DirectionToCopy, nullptr,
                                        DatabaseConverter::ModeSameContent, nullptr);
            ItemFileConvertAll(*copy, converter, copy->product != nullptr);
            archive.TransferObject(copy);
            if (archive.ErrorBits() == 0)
                converter.WriteDatabaseCopy(archive);
        }
        // The target is replaced only when the whole stream was written.
        const bool closed = archive.CloseFile();
        ok = opened && closed && archive.ErrorBits() == 0;
    }
    delete copy;
    return ok;
}

bool ItemStruct::ReadFile(const char16_t* filePath, uint32_t silentErrors, int32_t flags)
{
    if (!filePath || !*filePath)
        return false;
    StoreArchive archive(filePath, StoreArchive::Reading, ItemFileVersion,
                         silentErrors | StoreArchive::ErrorEndOfFile, ItemFileOlderVersions, false,
                         StoreArchive::TextModeDefault);
    bool ok = !ItemFileReadFailed(archive);
    if (ok) {
        ReadItemObject(archive);
        ok = !ItemFileReadFailed(archive);
    }
    // The sections are not read, but they must be there whole.
    if (ok)
        ok = archive.SkipTopObject() && ItemFileCopyIsWhole(archive);
    archive.CloseFile();
    if (ok) {
        ResetAfterLoad(flags, filePath, false);
        ItemFileResolveNames(*this, 2);
    }
    if (ok)
        loadFailedPath.Clear();
    else
        loadFailedPath = filePath;
    return ok;
}

bool ItemStruct::LoadFile(const char16_t* filePath, uint32_t silentErrors, int32_t flags,
                          bool nameSource, DynArray<int32_t>* addedSections)
{
    if (!filePath || !*filePath)
        return false;
    VokDatabase* carried = new (std::nothrow) VokDatabase();
    if (!carried)
        return false;
    VokDatabase* inUse = VokDatabase::Get();
    VokText sourceName;
    if (nameSource) {
        int32_t start = 0;
        for (int32_t i = 0; filePath[i]; ++i)
            if (ItemFileIsSeparator(filePath[i]))
                start = i + 1;
        sourceName = filePath + start;
    }
    DatabaseConverter converter(carried, inUse, DatabaseConverter::DirectionToCurrent,
                                sourceName.CStr(), -1, nullptr);
    bool ok = false;
    {
        StoreArchive archive(filePath, StoreArchive::Reading, ItemFileVersion,
                             silentErrors | StoreArchive::ErrorEndOfFile, ItemFileOlderVersions,
                             false, StoreArchive::TextModeDefault);
        ok = !ItemFileReadFailed(archive);
        if (ok) {
            ReadItemObject(archive);
            ok = !ItemFileReadFailed(archive);
        }
        if (ok && archive.StreamPosition() < archive.Size()) {
            converter.ReadDatabaseCopy(archive);
            ok = ItemFileCopyIsWhole(archive);
        } else {
            ok = false;
        }
        archive.CloseFile();
    }
    const bool mapSpecification = product != nullptr;
    // Every entry the item and its sub-items refer to must have been carried:
    // converted on a copy into a scratch database first, since a reference
    // the copy lacks would map to another entry or to none.
    if (ok) {
        ItemStruct* probe = Clone(this, false, true);
        VokDatabase* scratch = new (std::nothrow) VokDatabase();
        ok = probe && scratch;
        if (ok) {
            DatabaseConverter check(carried, scratch, DatabaseConverter::DirectionToCurrent,
                                    nullptr, DatabaseConverter::ModeAlwaysAdd, nullptr);
            ItemFileConvertAll(*probe, check, mapSpecification);
            ok = check.missingEntries == 0;
        }
        delete probe;
        delete scratch;
    }
    if (!ok) {
        loadFailedPath = filePath;
        delete carried;
        return false;
    }
    loadFailedPath.Clear();

    inUse->BeginChangeReport();
    ConvertReferences(converter, mapSpecification);
    inUse->EndChangeReport(nullptr, UiText(5128));
    if (addedSections) {
        for (int32_t i = 0; i < converter.changedSections.Count(); ++i) {
            const int32_t id = converter.changedSections.At(i);
            if (addedSections->Find(id) < 0)
                addedSections->InsertAt(id, -1);
        }
    }
    if (subAssembly)
        for (int32_t i = 0; i < subAssembly->Count(); ++i)
            if (ItemStruct* sub = subAssembly->GetSubItem(i))
                sub->ConvertReferences(converter, mapSpecification);

    ItemFileResolveNames(*this, 2);
    // The loaded item is a new one.
    handle = 0;
    ResetAfterLoad(flags, filePath, true);
    delete carried;
    return true;
}

bool ItemStruct::RefreshProductFromFile()
{
    if (!productLinked)
        return false;
    ItemStruct* loaded = new (std::nothrow) ItemStruct();
    if (!loaded)
        return false;
    const VokText filePath = GetFileName();
    bool taken = false;
    if (loaded->LoadFile(filePath.CStr(), 0xFFFFFFFFu, 0, false, nullptr) && loaded->product &&
        loaded->productLinked) {
        // Both hold the pooled table now; the loaded item releases its use.
        SetProduct(loaded->product, true);
        taken = product != nullptr;
    }
    delete loaded;
    return taken;
}
