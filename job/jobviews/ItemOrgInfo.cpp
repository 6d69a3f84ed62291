/*
 * Keeps the columns and the group attribute of the item organiser and moves them to and from a
 * file. One Serialise method serves both directions, so its order of calls is the file format.
 * Load reads into a temporary object and takes the values over when they hold up, otherwise it
 * applies the defaults; Save hands the object to WriteStorableFile. Both register the stored
 * classes first, so callers need no set-up of their own.
 */
#include "job/jobviews/ItemOrgInfo.h"

#include "app/StorableFile.h"
#include "core/VokPath.h"
#include "database/DatabaseUserFolder.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Groups of a heading text id and records (field, width x 100, alignment,
// chosen); the first group starts with the chosen columns in their order.
const int32_t kItemOrgColumns[] = {
    239,
    20, 140, -1, 1, 3, 120, -1, 1, 29, 60, 1, 1, 19, 80, 0, 1, 5171, 80, 0, 1,
    5, 140, -1, 1, 5132, 140, -1, 0, 5133, 80, 1, 0, 230, 100, 1, 0, 104, 80, 0, 0,
    43, 80, 1, 0, 9, 100, -1, 0, 175, 140, -1, 0, 30, 100, -1, 0, 5303, 100, -1, 0,
    8, 120, -1, 0, 550, 100, -1, 0, 257, 100, -1, 0, 5065, 100, -1, 0, 5003, 100, -1, 0,
    5072, 100, -1, 0, 102, 100, -1, 0, 103, 100, -1, 0, 107, 100, -1, 0, 6, 100, -1, 0,
    17, 100, -1, 0, 5044, 100, -1, 0, 18, 100, -1, 0, 22, 100, -1, 0, 23, 100, -1, 0,
    28, 100, -1, 0, 151, 100, -1, 0, 39, 100, -1, 0, 41, 100, -1, 0, 40, 100, -1, 0,
    480, 100, -1, 0, 174, 100, -1, 0, 229, 100, -1, 0, 359, 100, 1, 0, 5075, 100, 1, 0,
    438, 100, -1, 0, 5025, 100, -1, 0, 5026, 100, -1, 0, 5074, 100, -1, 0,
    0,
    3070,
    236, 100, -1, 0, 260, 100, -1, 0, 261, 100, -1, 0, 281, 100, -1, 0,
    284, 100, -1, 0, 285, 100, -1, 0, 295, 100, -1, 0, 238, 100, -1, 0,
    0,
    1917,
    344, 100, -1, 0, 345, 100, -1, 0, 350, 100, -1, 0, 351, 100, -1, 0,
    353, 100, -1, 0, 357, 100, -1, 0, 440, 100, -1, 0,
    0,
    1864,
    900, 100, -1, 0, 448, 100, -1, 0,
    0,
    132,
    33, 100, -1, 0, 34, 100, -1, 0, 35, 100, -1, 0, 101, 100, -1, 0,
    482, 100, -1, 0, 393, 100, -1, 0, 394, 100, -1, 0,
    0,
    1380,
    209, 100, -1, 0, 210, 100, -1, 0,
    0,
    1583,
    119, 100, -1, 0,
    0,
    1528,
    123, 100, -1, 0, 124, 100, -1, 0, 125, 100, -1, 0,
    0,
    25,
    187, 100, -1, 0,
    0,
    2681,
    243, 100, -1, 0, 244, 100, -1, 0,
    0,
    1412,
    396, 100, -1, 0, 397, 100, -1, 0,
    0,
    3487,
    379, 100, -1, 0, 380, 100, -1, 0, 381, 100, -1, 0, 382, 100, -1, 0,
    383, 100, -1, 0, 384, 100, -1, 0,
    0,
    4653,
    5005, 100, -1, 0, 5006, 100, -1, 0, 5007, 100, -1, 0, 5008, 100, -1, 0,
    0,
    6710,
    5153, 100, -1, 0, 5155, 100, -1, 0,
    0,
    2265,
    137, 100, -1, 0, 134, 100, -1, 0, 135, 100, -1, 0, 136, 100, -1, 0,
    600, 100, -1, 0, 601, 100, -1, 0, 602, 100, -1, 0, 603, 100, -1, 0,
    604, 100, -1, 0, 605, 100, -1, 0, 606, 100, -1, 0, 607, 100, -1, 0,
    608, 100, -1, 0, 609, 100, -1, 0, 610, 100, -1, 0, 611, 100, -1, 0,
    612, 100, -1, 0, 698, 100, -1, 0, 699, 100, -1, 0,
    0,
    0};

} // namespace

const int32_t* ItemOrgColumnTable()
{
    return kItemOrgColumns;
}

// Names the default table but, unlike SetDefaults, does not reset the columns to it. Call Load or
// SetDefaults before using them.
ItemOrgInfo::ItemOrgInfo() : groupAttribute(GroupByStructure), reserved{0, 0, 0, 0}, reservedValue(0)
{
    columns.SetDefaultTable(kItemOrgColumns, 1);
}

ItemOrgInfo::~ItemOrgInfo() = default;

Storable* ItemOrgInfo::Create()
{
    return new ItemOrgInfo();
}

// May be called repeatedly, as Load and Save do: a class id that is already known is not
// registered again. CustomOrderList is included because the columns are stored as an object of
// their own.
void ItemOrgInfo::RegisterStoredClass()
{
    CustomOrderList::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ItemOrgInfo::Create, ClassIdValue, u"ItemOrgInfo");
}

void ItemOrgInfo::SetDefaults()
{
    groupAttribute = GroupByStructure;
    reservedValue = 0;
    columns.SetDefaultTable(kItemOrgColumns, 1);
    columns.ResetToDefaults();
}

// Sections and fields must keep this order, or files already saved can no longer be read.
void ItemOrgInfo::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&columns);
    archive.NextSection();
    archive.Transfer(groupAttribute);
    archive.NextSection();
    // Nothing here interprets these words, but they are read, copied by Load and written again, so
    // their values survive a round trip.
    for (int32_t& word : reserved)
        archive.Transfer(word);
    archive.Transfer(reservedValue);
    archive.EndObject();
}

VokText ItemOrgInfo::DefaultPath()
{
    VokText path = DatabaseUserFolder();
    // Without a user folder the path stays empty instead of becoming a bare file name in the
    // current directory. Load treats an empty path like a missing file and Save refuses it. No
    // separator is added between folder and name.
    if (!path.IsEmpty())
        path += FileName;
    return path;
}

bool ItemOrgInfo::Load(const VokText& path)
{
    RegisterStoredClass();
    if (path.IsEmpty() || !FileExists(path.CStr())) {
        SetDefaults();
        return true;
    }
    // Reading goes into this temporary, so a file that fails halfway leaves no mixture of old and
    // new values in the object.
    ItemOrgInfo read;
    // Starts as an error, so the settings count as unreadable until the archive has reported
    // otherwise.
    uint32_t errors = StoreArchive::ErrorCannotOpen;
    {
        StoreArchive archive(path.CStr(), StoreArchive::Reading, 1, ~0u, nullptr, false,
                             StoreArchive::TextModeDefault);
        if (archive.ErrorBits() == 0) {
            // The object made from the header serves to check the class id and is deleted; the
            // contents that follow are read into the temporary.
            Storable* probe = archive.ReadObjectHeader(true, false);
            const bool same = probe && probe->ClassId() == ClassIdValue;
            delete probe;
            // A file holding another class of object counts as damaged, unless the archive has
            // already reported an error of its own.
            if (same)
                read.Serialise(archive);
            else if (archive.ErrorBits() == 0)
                archive.RaiseError(StoreArchive::ErrorDamaged);
        }
        // Reaching the end of the file is masked out, so it does not reject the settings by
        // itself. Other error bits do.
        errors = archive.ErrorBits() & ~StoreArchive::ErrorEndOfFile;
        archive.CloseFile();
    }
    // A group attribute besides 5075 and 359 would leave the view unable to read or set a group
    // value, so a file with, say, 5074 gives the defaults and false.
    const bool knownAttribute = read.groupAttribute == GroupByStructure ||
                                read.groupAttribute == GroupByScanCount;
    if (errors || !knownAttribute) {
        SetDefaults();
        return false;
    }
    columns.CopyFrom(read.columns);
    // Set again after the copy, so that the columns refer to this table whatever CopyFrom took
    // over.
    columns.SetDefaultTable(kItemOrgColumns, 1);
    groupAttribute = read.groupAttribute;
    for (int32_t i = 0; i < 4; ++i)
        reserved[i] = read.reserved[i];
    reservedValue = read.reservedValue;
    return true;
}

// False for an empty path, otherwise the result of the write.
bool ItemOrgInfo::Save(const VokText& path)
{
    if (path.IsEmpty())
        return false;
    RegisterStoredClass();
    return WriteStorableFile(this, path.CStr());
}
