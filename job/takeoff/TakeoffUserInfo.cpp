/*
 * Holds one user's take-off dialog layout in memory and moves it to and from a file in the user's
 * folder. Load reads into a scratch record that begins as a copy of this one and takes it over
 * only when the read succeeds; otherwise the columns and page order fall back to the two tables
 * below. Load also sets the flag that makes Save refuse, so it has to run before Save if an
 * unreadable file is to be kept. Serialise fixes the order of the stored parts.
 */
#include "job/takeoff/TakeoffUserInfo.h"

#include <new>

#include "app/StorableFile.h"
#include "core/VokPath.h"
#include "database/DatabaseUserFolder.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Detail columns of the item information page: field id and shown flag.
const int32_t kTakeoffDetailColumns[] = {
    20,   1, 29,   0, 19,   1, 5171, 1, 5,   1, 5026, 1, 229, 1, 5019, 1, 359,  0,
    387,  0, 330,  0, 113,  1, 112,  1, 9,    1, 202,  1, 40,  1, 480,  1, 5105, 0,
    8,    1, 17,   1, 174,  1, 5178, 0, 242,  0, 5110, 0, 5113, 1, 5111, 0, 5302, 0,
    5112, 0, 401,  0, 5025, 1, 5148, 0, 438,  1, 148,  1, 236, 0, 218,  0, 328,  0,
    220,  0, 329,  0, 219,  0, 411,  0, 413,  0, 492,  1, 5064, 1, 433, 1, -1,   -1};

// Pages: id, caption text, shown first.
const int32_t kTakeoffPageOrder[] = {1, 32, 1, 2, 75, 0, 3, 1614, 0, 4, 145, 0, 6, 1764, 0, -1, 0, 0};

} // namespace

TakeoffUserInfo::TakeoffUserInfo() : split(60), savedSplit(60), loadFailed(0)
{
    viewOverrides.EnsureDefaultColours();
    viewOverrides2.EnsureDefaultColours();
    viewOverrides3.EnsureDefaultColours();
}

TakeoffUserInfo::~TakeoffUserInfo() = default;

Storable* TakeoffUserInfo::Create()
{
    return new (std::nothrow) TakeoffUserInfo();
}

void TakeoffUserInfo::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // Calling this more than once is fine: an id the registry already holds is not registered
    // again.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &TakeoffUserInfo::Create, ClassIdValue,
                              u"TakeoffUserInfo");
    CustomOrderList::RegisterStoredClass();
    TabOrderInfo::RegisterStoredClasses();
    ViewerOverrides::RegisterStoredClasses();
}

void TakeoffUserInfo::SetDialogDefaults()
{
    split = 60;
    savedSplit = 60;
    detailColumns.SetDefaultTable(kTakeoffDetailColumns, 0);
    detailColumns.ResetToDefaults();
    pageOrder.SetDefaultTable(kTakeoffPageOrder);
    pageOrder.ResetToDefault();
    viewOverrides.viewports.DeleteAll();
    viewOverrides.AddViewport(0, 0, 0, 100, 100, 0);
}

void TakeoffUserInfo::CopyFrom(const TakeoffUserInfo& o)
{
    if (this == &o)
        return;
    split = o.split;
    savedSplit = o.savedSplit;
    detailColumns.CopyFrom(o.detailColumns);
    pageOrder.Assign(o.pageOrder);
    viewOverrides.CopyFrom(o.viewOverrides);
    viewOverrides2.CopyFrom(o.viewOverrides2);
    viewOverrides3.CopyFrom(o.viewOverrides3);
}

void TakeoffUserInfo::Serialise(StoreArchive& a)
{
    a.TransferDouble(split);
    a.TransferObject(&detailColumns);
    a.TransferObject(&pageOrder);
    a.NextSection();
    // The third overrides come first and the first last. This order is the stored layout, so a
    // change here would stop existing files from matching.
    a.TransferObject(&viewOverrides3);
    a.TransferObject(&viewOverrides2);
    a.TransferObject(&viewOverrides);
    a.EndObject();
}

VokText TakeoffUserInfo::DefaultPath()
{
    VokText path = DatabaseUserFolder();
    // Without a user folder the result stays empty; a bare file name would point into the current
    // directory. Load and Save both take an empty path as no file.
    if (!path.IsEmpty())
        path += FileName;
    return path;
}

bool TakeoffUserInfo::Load(const VokText& path)
{
    loadFailed = 0;
    const bool exists = !path.IsEmpty() && FileExists(path.CStr());
    if (exists) {
        TakeoffUserInfo read;
        // Anything the read leaves untouched keeps its present value.
        read.CopyFrom(*this);
        if (ReadStorableFile(&read, path.CStr(), false)) {
            // CopyFrom also overwrites savedSplit, which is not in the file, so this record's own
            // value is put back afterwards.
            const double keptSaved = savedSplit;
            CopyFrom(read);
            savedSplit = keptSaved;
            pageOrder.SetDefaultTable(kTakeoffPageOrder);
            // The table has to be set first, since it tells which pages the stored order lacks.
            pageOrder.AddMissingDefaults();
            return true;
        }
        loadFailed = 1;
    }
    detailColumns.SetDefaultTable(kTakeoffDetailColumns, 0);
    detailColumns.ResetToDefaults();
    pageOrder.SetDefaultTable(kTakeoffPageOrder);
    pageOrder.ResetToDefault();
    pageOrder.AddMissingDefaults();
    return false;
}

bool TakeoffUserInfo::Save(const VokText& path)
{
    if (path.IsEmpty() || loadFailed)
        return false;
    return WriteStorableFile(this, path.CStr());
}
