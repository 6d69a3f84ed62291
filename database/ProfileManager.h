// ProfileSettings: one profile, a named set of shop data with its own
// folder. ProfileManager: the program-wide list of profiles
// ("profiles.vok" in the PROFILES folder), the active profile and the
// folders that follow from it.
#ifndef VOK_DATABASE_PROFILEMANAGER_H
#define VOK_DATABASE_PROFILEMANAGER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/StorableContainer.h"

class Window;

class ProfileSettings : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2040507;
    // Flag bits.
    static constexpr int32_t OwnDatabase = 1;
    static constexpr int32_t OwnFolders = 4;

    ProfileSettings(const char16_t* name = nullptr, const char16_t* folder = nullptr,
                    int32_t flags = -1);
    ~ProfileSettings() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    ProfileSettings& CopyFrom(const ProfileSettings& other);
    // A new copy the caller owns.
    ProfileSettings* Clone() const;
    bool HasFlag(int32_t bit) const { return flags != -1 && (flags & bit) != 0; }

    VokText folder;
    int32_t flags;
    VokText name;

private:
    ProfileSettings(const ProfileSettings&) = delete;
    ProfileSettings& operator=(const ProfileSettings&) = delete;
};

class ProfileManager : public StorableContainer
{
public:
    static constexpr uint32_t ClassIdValue = 1040507;
    static constexpr int32_t FileVersion = 1;
    static constexpr int32_t KindMain = 3;
    static constexpr int32_t KindDatabase = 9;
    static constexpr int32_t KindImages = 34;
    static constexpr int32_t KindItems = 36;
    static constexpr int32_t KindProfiles = 39;
    // Most profiles a file may declare.
    static constexpr int32_t MaxStoredProfiles = 100000;

    ProfileManager();
    ~ProfileManager() override;

    // The program-wide list, empty until the caller loads it.
    static ProfileManager& Get();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClasses();

    int32_t DataVersion() const override;
    const int32_t* AcceptedVersions() const override;
    VokText FileName() const override;
    bool MaySave(const char16_t* path, void* window, bool compress) override;
    void ClearContent() override;

    // ---- the list ---------------------------------------------------------
    int32_t Count() const { return profiles.Count(); }
    ProfileSettings* At(int32_t i) const;
    // Case ignored; -1 for a null or empty name or when none matches.
    int32_t FindByName(const char16_t* name) const;
    // Takes the record; returns its index.
    int32_t Add(ProfileSettings* profile);
    // Refuses an index outside the list and the active profile's.
    bool Remove(int32_t index);

    // A name a profile folder can be made of: not empty, no characters a
    // file name cannot hold, not "." or "..", no control characters.
    static bool IsValidName(const char16_t* name);
    // The PROFILES folder + name + "/" for a new profile; empty for a name
    // that IsValidName refuses, so no profile folder lies outside it.
    static VokText DefaultFolderFor(const char16_t* name);

    // ---- the active profile -----------------------------------------------
    int32_t GetActiveIndex() const;
    ProfileSettings* GetActive() const;
    VokText GetActiveName(bool forDisplay) const;

    // ---- folders (with '/' and, unless said, a trailing '/') ---------------
    VokText GetProfileFolder(int32_t kind, bool keepSlash) const;
    VokText GetDatabaseFolder() const;
    VokText GetMainFolder() const;
    VokText GetFoldersIniFolder() const;
    VokText GetOverrideFolder(int32_t kind, bool keepSlash) const;
    void CreateFolders() const;
    // Re-reads the program paths and points ITEMS and IMAGES at the active
    // profile.
    void ApplyFolders() const;

    // ---- switching --------------------------------------------------------
    // Makes profile index (or none) active and, with load, reloads the
    // database in use from its folder; a failed load brings the previous
    // profile back. True only when a database was loaded.
    bool SetActive(int32_t index, bool load, Window* window);
    // The profile named in the registry, then the main database.
    bool LoadAtStartup(Window* window);
    bool SaveActiveName() const;
    static VokText ReadActiveName();

    VokText activeName;
    DynPtrArray<ProfileSettings> profiles;   // owning

private:
    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;
};

#endif
