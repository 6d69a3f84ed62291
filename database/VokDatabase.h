// VokDatabase: the shop and design database object, and the one accessor by
// which the program reaches the database in use (the default instance, or a
// job's archived copy while one is installed).
#ifndef VOK_DATABASE_VOKDATABASE_H
#define VOK_DATABASE_VOKDATABASE_H

#include <cstdint>

#include "database/SetupInfo.h"
#include "persist/Storable.h"

class VokDatabase : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3139801;
    // Section ids by which sections are saved.
    static constexpr int32_t SectionSetup = 16;

    VokDatabase();
    ~VokDatabase() override;

    uint32_t ClassId() const override;
    static Storable* Create();
    // Registers the database object and the records the core stores.
    static void RegisterStoredClasses();

    // The database in use: the override when one is installed, else the
    // default instance. Never null.
    static VokDatabase* Get();
    // The program-wide default instance, made on first use.
    static VokDatabase* GetDefault();
    static VokDatabase* GetCurrentOverride();
    // The caller keeps the object and clears the override before deleting it.
    static void SetCurrent(VokDatabase* database);
    static void ClearCurrent();

    // Not archived: the main database, whose sections save to the folder.
    void SetArchived(bool archived) { mainDatabase = archived ? 0 : 1; }
    bool IsArchived() const { return mainDatabase == 0; }

    // Built-in defaults of the sections; reads no file.
    bool InitDefaults();

    int32_t mainDatabase;
    SetupInfo setup;
    void* owner;               // kept for an external job link; never used here
    int32_t streamLoaded;
    int32_t loadMissingSections;
    int32_t groupMask;

private:
    VokDatabase(const VokDatabase&) = delete;
    VokDatabase& operator=(const VokDatabase&) = delete;
};

// Registers the two warnings of the database that the user may switch off.
void RegisterDatabasePrompts();

#endif
