/*
 * Keeps the list of profiles, stores it through an archive and derives from the active profile
 * which folders the program works in. The active profile is held by name, not by index, so the
 * folder getters look it up afresh and give the program's own folders or an empty text when none
 * matches. SetActive changes that name, has ApplyFolders pass the result to ProgramPaths and may
 * then reload the database, undoing the switch if that fails. LoadAtStartup takes the name from
 * the registry, so the list has to be filled before it runs. Switching alone does not write the
 * registry; SaveActiveName does.
 */
#include "database/ProfileManager.h"

#include <memory>
#include <new>

#include "app/ProductKey.h"
#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/RelativePath.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/DatabaseIds.h"
#include "database/VokDatabase.h"
#include "persist/RegistryKey.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

const char16_t kActiveProfileValue[] = u"ActiveProfile";

// '/' separators and one trailing '/'.
VokText AsFolder(const VokText& path)
{
    VokText folder(path);
    // Backslashes are turned first, so a path that ends in one is seen as already ending in '/'.
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    return folder;
}

// A folder that is not known comes back empty without passing through AsFolder, so callers can
// test IsEmpty before they append a file name.
VokText ProfileProgramFolder(int kind)
{
    VokText folder;
    GetProgramPath(folder, kind);
    return folder.IsEmpty() ? folder : AsFolder(folder);
}

void CreateFolder(const VokText& path)
{
    if (path.IsEmpty())
        return;
    VokFile folder(path.CStr());
    // This is the member of VokFile, not the text helper above.
    folder.AsFolder();
    if (!folder.Exists())
        folder.CreateFolder(true);
}

} // namespace

// ---- ProfileSettings ---------------------------------------------------------

ProfileSettings::ProfileSettings(const char16_t* profileName, const char16_t* profileFolder,
                                 int32_t profileFlags)
    : folder(profileFolder), flags(profileFlags), name(profileName)
{
}

ProfileSettings::~ProfileSettings() {}

uint32_t ProfileSettings::ClassId() const
{
    return ClassIdValue;
}

Storable* ProfileSettings::Create()
{
    return new (std::nothrow) ProfileSettings();
}

// The order name, folder, flags is the file format. The folder is written relative to the PROFILES
// folder and resolved against it on reading, so the same list follows that folder when it lies
// elsewhere.
void ProfileSettings::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    VokText profilesFolder = ProfileProgramFolder(ProfileManager::KindProfiles);
    VokText stored;
    if (archive.IsWriting())
        stored = MakeRelativePath(folder.CStr(), profilesFolder.CStr(), nullptr, true);
    // On reading, folder changes only when the text arrived. An empty text stays empty, as
    // resolving it would turn "no folder" into a path.
    if (archive.TransferText(stored) && archive.IsReading())
        folder = stored.IsEmpty() ? stored
                                  : ResolvePath(stored.CStr(), profilesFolder.CStr(), nullptr);
    // A value of -1 means that no flag is set, although all its bits are 1; HasFlag tests for it
    // before it looks at a bit.
    archive.Transfer(flags);
    archive.EndObject();
}

ProfileSettings& ProfileSettings::CopyFrom(const ProfileSettings& other)
{
    flags = other.flags;
    name = other.name;
    folder = other.folder;
    return *this;
}

// Gives null when memory runs out, so callers have to test the result.
ProfileSettings* ProfileSettings::Clone() const
{
    ProfileSettings* copy = new (std::nothrow) ProfileSettings();
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

// ---- ProfileManager: the list --------------------------------------------------

ProfileManager::ProfileManager() : profiles(true) {}

ProfileManager::~ProfileManager() {}

// The list is built on the first call and lives until the program ends.
ProfileManager& ProfileManager::Get()
{
    static ProfileManager manager;
    return manager;
}

uint32_t ProfileManager::ClassId() const
{
    return ClassIdValue;
}

// Makes a separate list for the archive code; it is not the one Get returns.
Storable* ProfileManager::Create()
{
    return new (std::nothrow) ProfileManager();
}

void ProfileManager::RegisterStoredClasses()
{
    // Each class is registered only while its id is absent, so a second call adds nothing twice.
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ProfileSettings::ClassIdValue))
        RegisterStorableClass(registry, &ProfileSettings::Create, ProfileSettings::ClassIdValue,
                              u"ProfileSettings");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ProfileManager::Create, ClassIdValue,
                              u"ProfileManager");
}

// Stores a count followed by that many records. activeName is not part of the file and keeps its
// value when a list is read.
void ProfileManager::Serialise(StoreArchive& archive)
{
    int32_t count = profiles.Count();
    if (archive.IsReading()) {
        // Reading replaces the list, so pointers taken earlier from At or GetActive are dead from
        // here on.
        profiles.DeleteAll();
        count = 0;
    }
    if (archive.Transfer(count)) {
        if (archive.IsReading()) {
            // The count comes from the file and is bounded before a record is created: -1 and
            // 100001 are refused, 100000 passes on to CountFits. After a refusal the list is left
            // empty.
            if (count < 0 || count > MaxStoredProfiles || !archive.CountFits(count, 12)) {
                archive.RaiseError(StoreArchive::ErrorDamaged);
                return;
            }
            // The first archive error ends the loop; the records read up to then stay in the list.
            for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
                // The class id decides before the cast, since the archive may hand back an object
                // of another class.
                Storable* read = archive.ReadNewObject();
                // Slots that did not read are dropped: the list holds no null.
                if (read && read->ClassId() == ProfileSettings::ClassIdValue)
                    profiles.InsertAt(static_cast<ProfileSettings*>(read), -1);
                else
                    delete read;
            }
        } else {
            for (int32_t i = 0; i < count; ++i)
                archive.WriteObject(profiles.At(i));
        }
    }
    archive.EndObject();
}

int32_t ProfileManager::DataVersion() const
{
    return FileVersion;
}

const int32_t* ProfileManager::AcceptedVersions() const
{
    return nullptr;
}

VokText ProfileManager::FileName() const
{
    VokText path = ProfileProgramFolder(KindProfiles);
    // Without a folder the name stays empty instead of becoming a bare file name, which would
    // point into the current directory.
    if (!path.IsEmpty())
        path.AppendStr(u"profiles.vok");
    return path;
}

// The answer rests on the rights of the current user alone; the arguments play no part.
bool ProfileManager::MaySave(const char16_t* path, void* window, bool compress)
{
    return CurrentUser().HasRights(kRightEditDatabase);
}

// activeName stays, so GetActiveIndex gives -1 until a profile of that name is in the list again.
void ProfileManager::ClearContent()
{
    profiles.DeleteAll();
}

// An index outside the list gives null, which lets GetActive pass on the -1 of GetActiveIndex
// untested.
ProfileSettings* ProfileManager::At(int32_t i) const
{
    return i >= 0 && i < profiles.Count() ? profiles.Items()[i] : nullptr;
}

int32_t ProfileManager::FindByName(const char16_t* name) const
{
    if (!name || !*name)
        return -1;
    // The first match wins: with "Shop" at 0 and "shop" at 3, either spelling gives 0.
    for (int32_t i = 0; i < profiles.Count(); ++i) {
        const ProfileSettings* profile = profiles.Items()[i];
        if (profile && profile->name.EqualsNoCase(name))
            return i;
    }
    return -1;
}

// The name is not checked here, neither for validity nor for being unique; that is up to the
// caller.
int32_t ProfileManager::Add(ProfileSettings* profile)
{
    if (!profile)
        return -1;
    profiles.InsertAt(profile, -1);
    MarkChanged();
    return profiles.Count() - 1;
}

bool ProfileManager::Remove(int32_t index)
{
    // The active profile is kept because activeName would otherwise match nothing and the folders
    // would silently change.
    if (index < 0 || index >= profiles.Count() || index == GetActiveIndex())
        return false;
    // Later records move down by one, so indexes held from before are stale. The active profile is
    // not affected, as it is found by name.
    profiles.RemoveAt(index, true);
    MarkChanged();
    return true;
}

bool ProfileManager::IsValidName(const char16_t* name)
{
    VokText text(name);
    if (text.IsEmpty())
        return false;
    VokText forbidden;
    // A false result is the refusal here; the collected characters are not used.
    if (!text.FindForbiddenChars(forbidden))
        return false;
    // One character other than a dot or blank clears this: ".. " is refused, "..a" passes.
    bool onlyDots = true;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text.CStr()[i];
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c != u'.' && c != u' ')
            onlyDots = false;
    }
    // ".", ".." and names of dots and blanks name the folder or its parent.
    return !onlyDots;
}

// The name goes into the path as it stands, so it is checked first. With PROFILES at
// "C:/Shop/PROFILES/", "Test" gives "C:/Shop/PROFILES/Test/" and ".." gives an empty text.
VokText ProfileManager::DefaultFolderFor(const char16_t* name)
{
    if (!IsValidName(name))
        return VokText();
    VokText folder;
    GetProgramPath(folder, KindProfiles, nullptr, false, true);
    if (folder.IsEmpty())
        return folder;
    folder = AsFolder(folder);
    folder.AppendStr(name);
    folder.AppendChar(u'/');
    return folder;
}

// ---- the active profile ----------------------------------------------------------

int32_t ProfileManager::GetActiveIndex() const
{
    // The result is -1 both when no name is set and when no profile in the list bears it.
    return activeName.IsEmpty() ? -1 : FindByName(activeName.CStr());
}

ProfileSettings* ProfileManager::GetActive() const
{
    return At(GetActiveIndex());
}

VokText ProfileManager::GetActiveName(bool forDisplay) const
{
    const ProfileSettings* active = GetActive();
    if (active)
        return active->name;
    // Only the display form gets a substitute text; other callers can rely on empty meaning no
    // active profile.
    return forDisplay ? VokText(UiText(4810)) : VokText();
}

// ---- folders ---------------------------------------------------------------------

VokText ProfileManager::GetProfileFolder(int32_t kind, bool keepSlash) const
{
    // The flags are not looked at here; GetDatabaseFolder and GetOverrideFolder test them before
    // they call.
    const ProfileSettings* active = GetActive();
    if (!active)
        return VokText();
    VokText folder = AsFolder(active->folder);
    // Other kinds give the profile's own folder. For "D:/P/Test", KindItems gives
    // "D:/P/Test/ITEMS/", or "D:/P/Test/ITEMS" without keepSlash.
    if (kind == KindDatabase)
        folder.AppendStr(u"DATABASE");
    else if (kind == KindImages)
        folder.AppendStr(u"IMAGES");
    else if (kind == KindItems)
        folder.AppendStr(u"ITEMS");
    folder = AsFolder(folder);
    if (!keepSlash)
        folder.DropLastIf(u'/');
    return folder;
}

VokText ProfileManager::GetDatabaseFolder() const
{
    const ProfileSettings* active = GetActive();
    if (active && active->HasFlag(ProfileSettings::OwnDatabase))
        return GetProfileFolder(KindDatabase, true);
    return ProfileProgramFolder(KindDatabase);
}

VokText ProfileManager::GetMainFolder() const
{
    const ProfileSettings* active = GetActive();
    // OwnFolders decides here, not OwnDatabase: flags 1 move only the database, 4 only the main
    // folder, 5 both.
    if (active && active->HasFlag(ProfileSettings::OwnFolders))
        return AsFolder(active->folder);
    return ProfileProgramFolder(KindMain);
}

// A profile with its own folders wins even if it has no folders.ini yet. Otherwise the main folder
// is taken if it holds the file, then the config folder, and the main folder again when neither
// does.
VokText ProfileManager::GetFoldersIniFolder() const
{
    const ProfileSettings* active = GetActive();
    if (active && active->HasFlag(ProfileSettings::OwnFolders))
        return AsFolder(active->folder);
    VokText main = ProfileProgramFolder(KindMain);
    if (!main.IsEmpty() && FileExists((main + u"folders.ini").CStr()))
        return main;
    VokText config = ProgramPaths::Instance()->ConfigFolder();
    if (!config.IsEmpty()) {
        config = AsFolder(config);
        if (FileExists((config + u"folders.ini").CStr()))
            return config;
    }
    return main;
}

// An empty result means that the program's own folder stays in force, which is how ApplyFolders
// reads it.
VokText ProfileManager::GetOverrideFolder(int32_t kind, bool keepSlash) const
{
    const ProfileSettings* active = GetActive();
    if (!active)
        return VokText();
    if ((kind == KindDatabase && active->HasFlag(ProfileSettings::OwnDatabase))
        || ((kind == KindImages || kind == KindItems)
            && active->HasFlag(ProfileSettings::OwnFolders)))
        return GetProfileFolder(kind, keepSlash);
    return VokText();
}

void ProfileManager::CreateFolders() const
{
    const ProfileSettings* active = GetActive();
    if (!active)
        return;
    // The profile's own folder is made whatever the flags say, and before the folders inside it.
    CreateFolder(active->folder);
    if (active->HasFlag(ProfileSettings::OwnFolders)) {
        CreateFolder(GetProfileFolder(KindItems, true));
        CreateFolder(GetProfileFolder(KindImages, true));
    }
    if (active->HasFlag(ProfileSettings::OwnDatabase))
        CreateFolder(GetProfileFolder(KindDatabase, true));
}

void ProfileManager::ApplyFolders() const
{
    ProgramPaths* paths = ProgramPaths::Instance();
    // The paths are read again before the overrides are set; the other way round the reading could
    // replace them, and the former profile's overrides have to go.
    paths->ReadPaths();
    const int32_t kinds[] = {KindItems, KindImages};
    for (int32_t kind : kinds) {
        VokText folder = GetOverrideFolder(kind, true);
        if (!folder.IsEmpty())
            paths->Override(kind, folder.CStr(), true);
    }
    CreateFolders();
}

// ---- switching -------------------------------------------------------------------

bool ProfileManager::SetActive(int32_t index, bool load, Window* window)
{
    // An index outside the list is no error; it selects no profile.
    if (index < 0 || index >= profiles.Count())
        index = -1;
    // False also comes back when nothing had to change, so it does not by itself mean a failure.
    if (index == GetActiveIndex())
        return false;
    VokText kept = activeName;
    if (index >= 0)
        activeName = profiles.At(index)->name;
    else
        activeName.Clear();
    // The folders have to be in place before LoadAll, which is to read the new profile's data.
    ApplyFolders();
    // The switch has taken effect here, although the result is false.
    if (!load)
        return false;
    VokDatabase* database = VokDatabase::Get();
    // An archived database other than the default one is not reloaded, so the switch is taken
    // back.
    if (database->IsArchived() && database != VokDatabase::GetDefault()) {
        activeName = kept;
        ApplyFolders();
        return false;
    }
    if (database->LoadAll(window))
        return true;
    activeName = kept;
    ApplyFolders();
    // The previous data is loaded again from the restored folders. Its result is dropped, as the
    // switch has failed either way.
    VokDatabase::Get()->LoadAll(window);
    return false;
}

VokText ProfileManager::ReadActiveName()
{
    RegistryKey key(GetProductRegistryKey(nullptr, true).CStr(), RegistryKey::ForReading);
    return key.IsOpen() ? key.GetString(kActiveProfileValue) : VokText();
}

bool ProfileManager::LoadAtStartup(Window* window)
{
    VokText stored = ReadActiveName();
    if (!stored.Equals(activeName)) {
        // A stored name that no profile bears leaves activeName as it was. The switch is made
        // without loading, because ReturnToMain follows.
        int32_t found = FindByName(stored.CStr());
        if (found >= 0)
            SetActive(found, false, nullptr);
    }
    if (VokDatabase::Get()->ReturnToMain(window))
        return true;
    if (stored.IsEmpty())
        return false;
    // The first attempt failed, so the second one runs without a profile. Only the name in memory
    // is cleared; the registry keeps its entry.
    if (GetActiveIndex() >= 0) {
        activeName.Clear();
        ApplyFolders();
    }
    return VokDatabase::Get()->ReturnToMain(nullptr);
}

bool ProfileManager::SaveActiveName() const
{
    RegistryKey key(GetProductRegistryKey(nullptr, true).CStr(), RegistryKey::ForWriting);
    if (!key.IsOpen())
        return false;
    // With no active profile an empty text is written, which ReadActiveName returns as no profile.
    return key.SetString(kActiveProfileValue, activeName.CStr());
}
