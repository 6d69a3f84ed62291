// VokDatabase: the shop and design database object, and the one accessor by
// which the program reaches the database in use.
#ifndef VOK_DATABASE_VOKDATABASE_H
#define VOK_DATABASE_VOKDATABASE_H

#include <cstdint>

#include "database/SetupInfo.h"
#include "persist/Storable.h"

class VokDatabase : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3139801;

    VokDatabase();
    ~VokDatabase() override;

    uint32_t ClassId() const override;

    // The database in use: the override when one is installed, else the
    // default instance. Never null.
    static VokDatabase* Get();
    // The program-wide default instance, made on first use.
    static VokDatabase* GetDefault();
    static VokDatabase* GetCurrentOverride();
    // The caller keeps the object and clears the override before deleting it.
    static void SetCurrent(VokDatabase* database);
    static void ClearCurrent();

    void SetArchived(bool archived) { mainDatabase = archived ? 0 : 1; }
    bool IsArchived() const { return mainDatabase == 0; }

    int32_t mainDatabase;
    SetupInfo setup;

private:
    VokDatabase(const VokDatabase&) = delete;
    VokDatabase& operator=(const VokDatabase&) = delete;
};

#endif
