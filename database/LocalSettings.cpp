/*
 * Lets a setting come either from this record or from the shared database. localIds lists the
 * settings kept here; GetValuePtr consults it and returns a pointer to the own field or to its
 * counterpart in the database's set-up or take-off options, so a caller reads and writes the right
 * place without knowing which it is. Load and Save keep the list and the own values in a file in
 * the user's database folder, and loadFailed links the two.
 */
#include "database/LocalSettings.h"

#include <memory>
#include <new>

#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/DatabaseUserFolder.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

LocalSettings::LocalSettings()
    : value0(0), value1(0), value3(0), value4(1), value5(0), value6(1), value7(0), value2{0, 0, 0},
      value6b(0), loadFailed(0)
{
}

LocalSettings::~LocalSettings() {}

uint32_t LocalSettings::ClassId() const
{
    return ClassIdValue;
}

Storable* LocalSettings::Create()
{
    return new (std::nothrow) LocalSettings();
}

void LocalSettings::Serialise(StoreArchive& archive)
{
    int32_t count = localIds.Count();
    if (archive.IsReading()) {
        // Emptied first, as the ids read below are appended.
        localIds.RemoveAll();
        count = 0;
    }
    if (archive.Transfer(count)) {
        if (archive.IsReading()) {
            // The count is tested before the loop. On failure the values are not read at all, and
            // Load discards the whole object because of the error.
            if (count < 0 || count > MaxStoredIds || !archive.CountFits(count, 4)) {
                archive.RaiseError(StoreArchive::ErrorDamaged);
                return;
            }
            for (int32_t i = 0; i < count; ++i) {
                int32_t id = 0;
                if (!archive.Transfer(id))
                    break;
                localIds.InsertAt(id, -1);
            }
        } else {
            for (int32_t i = 0; i < count; ++i)
                archive.Transfer(localIds.At(i));
        }
    }
    archive.NextSection();
    // The order is that of the file, not of the numbers: the three parts of value2 are stored
    // apart, with others between them. Reading and writing share these calls, so moving one would
    // put stored values into the wrong fields.
    archive.Transfer(value0);
    archive.Transfer(value1);
    archive.Transfer(value2[0]);
    archive.Transfer(value3);
    archive.Transfer(value4);
    archive.Transfer(value5);
    archive.Transfer(value6);
    archive.Transfer(value6b);
    archive.Transfer(value2[1]);
    archive.Transfer(value2[2]);
    archive.Transfer(value7);
    archive.EndObject();
}

bool LocalSettings::IsLocal(int32_t id) const
{
    // Find returns a position, negative when the id is not listed; the cast is there to call it
    // from a const method.
    return const_cast<DynArray<int32_t>&>(localIds).Find(id) >= 0;
}

int32_t* LocalSettings::OwnValue(int32_t id, int32_t subIndex)
{
    switch (id) {
    case 0: return &value0;
    case 1: return &value1;
    case 2: return subIndex >= 0 && subIndex < 3 ? &value2[subIndex] : nullptr;
    case 3: return &value3;
    case 4: return &value4;
    case 5: return &value5;
    // Setting 6 has two parts: subIndex 0 is the first and any other value the second. Only
    // setting 2 has its index range checked.
    case 6: return subIndex == 0 ? &value6 : &value6b;
    case 7: return &value7;
    default: return nullptr;
    }
}

int32_t* LocalSettings::GetValuePtr(int32_t id, int32_t subIndex)
{
    if (id < 0 || id >= SettingCount)
        return nullptr;
    // Tested before the source is chosen, so the last branch for setting 2 further down can only
    // mean subIndex 2.
    if (id == 2 && (subIndex < 0 || subIndex > 2))
        return nullptr;
    // The pointer leads to whichever place applies now. After SetLocalIds or a load changes the
    // list it must be fetched again, or it may still lead to the other one.
    if (IsLocal(id))
        return OwnValue(id, subIndex);
    // An archived database of a job answers with its own shared fields.
    SetupInfo& setup = VokDatabase::Get()->setup;
    // Settings 0, 4 and 6 are answered here from the set-up; the rest fall through to the take-off
    // options.
    switch (id) {
    case 0: return &setup.localSetting0;
    case 4: return &setup.localSetting4;
    case 6: return subIndex == 0 ? &setup.autoSave : &setup.autoSaveCount;
    default:
        break;
    }
    // The others are fields of the take-off options.
    TakeOffInfo& takeOff = VokDatabase::Get()->takeOff;
    switch (id) {
    case 1: return &takeOff.localOption1;
    case 2: return subIndex == 0 ? &takeOff.localOption2a
                 : subIndex == 1 ? &takeOff.localOption2b : &takeOff.localOption2c;
    case 3: return &takeOff.localOption3;
    case 5: return &takeOff.localOption5;
    case 7: return &takeOff.localOption7;
    default: return nullptr;
    }
}

LocalSettings& LocalSettings::CopyFrom(const LocalSettings& other)
{
    localIds.Assign(other.localIds);
    // The flag is copied too, which is why Load sets it only after calling this.
    loadFailed = other.loadFailed;
    value0 = other.value0;
    value1 = other.value1;
    value3 = other.value3;
    value4 = other.value4;
    value5 = other.value5;
    value6 = other.value6;
    value7 = other.value7;
    for (int32_t i = 0; i < 3; ++i)
        value2[i] = other.value2[i];
    value6b = other.value6b;
    return *this;
}

void LocalSettings::SetLocalIds(const bool ticked[SettingCount])
{
    // Only the choice of source changes; the own values stay, so a setting ticked again later
    // finds its old value. The caller's array must have SettingCount entries, as the compiler does
    // not check its length.
    localIds.RemoveAll();
    for (int32_t id = 0; id < SettingCount; ++id)
        if (ticked[id] && localIds.Find(id) < 0)
            localIds.InsertAt(id, -1);
}

VokText LocalSettings::FilePath()
{
    VokText folder = DatabaseUserFolder();
    // Without a user folder the path stays empty, and Load and Save then return false without
    // touching a file.
    if (folder.IsEmpty())
        return folder;
    return folder + u"LOCALDB.VOK";
}

bool LocalSettings::Load(bool report)
{
    VokText path = FilePath();
    if (path.IsEmpty())
        return false;
    const int32_t accepted[] = {0, -1};
    uint32_t silent = report ? (StoreArchive::ErrorNoFile | StoreArchive::ErrorEndOfFile)
                             : 0xFFFFFFFFu;
    StoreArchive archive(path.CStr(), StoreArchive::Reading, FileVersion, silent, accepted, false,
                         StoreArchive::TextModeDefault);
    std::unique_ptr<Storable> read(archive.ReadNewObject());
    // The class is checked before the static_cast below, since the file decides what kind of
    // object is made.
    bool ok = archive.ErrorBits() == 0 && read && read->ClassId() == ClassIdValue;
    // A damaged file leaves the record as it was, not half read.
    if (ok)
        CopyFrom(*static_cast<LocalSettings*>(read.get()));
    // A missing file leaves the flag at 0, so Save may create one. A file that exists but could
    // not be read sets it, and Save then refuses to overwrite it.
    loadFailed = !ok && FileExists(path.CStr()) ? 1 : 0;
    return ok;
}

bool LocalSettings::Save()
{
    VokText path = FilePath();
    if (path.IsEmpty() || loadFailed)
        return false;
    StoreArchive archive(path.CStr(), StoreArchive::Writing, FileVersion, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
    archive.WriteObject(this);
    // Closed before the errors are looked at, so that a failure while closing also makes the
    // result false.
    bool closed = archive.CloseFile();
    return closed && !archive.HasError();
}

VokText LocalSettings::Label(int32_t id)
{
    static const int32_t labels[SettingCount] = {5204, 3766, 1784, 3772, 6129, 5349, 1896, 3772};
    if (id < 0 || id >= SettingCount)
        return VokText();
    VokText label(UiText(labels[id]));
    // Settings 3 and 7 share text 3772; the added text 3773 tells them apart.
    if (id == 3) {
        label.AppendStr(u" - ");
        label.AppendStr(UiText(3773));
    }
    return label;
}
