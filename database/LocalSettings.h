// LocalSettings: the settings of the shared database that this workstation
// keeps for itself ("LOCALDB.VOK" in the per-user folder), and the one way
// to reach the effective value of such a setting.
#ifndef VOK_DATABASE_LOCALSETTINGS_H
#define VOK_DATABASE_LOCALSETTINGS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class LocalSettings : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 18120601;
    static constexpr int32_t FileVersion = 1;
    static constexpr int32_t SettingCount = 8;
    // The pseudo-section id under which editors ask for this file's save.
    static constexpr int32_t SectionId = 1000;
    // Longest id list read from a file.
    static constexpr int32_t MaxStoredIds = 1000;

    LocalSettings();
    ~LocalSettings() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // The effective value of setting id (0-7): this record's own value when
    // the id is local, else the shared field of the database in use. Null
    // for an unknown id or sub-index, and for a shared field whose section
    // the database does not hold.
    int32_t* GetValuePtr(int32_t id, int32_t subIndex);
    bool IsLocal(int32_t id) const;
    LocalSettings& CopyFrom(const LocalSettings& other);
    // Makes exactly the ticked ids local, in ascending order; the values
    // are kept.
    void SetLocalIds(const bool ticked[SettingCount]);

    // "LOCALDB.VOK" in the per-user folder. A file that does not read
    // leaves the record as it was and is never saved over.
    bool Load(bool report);
    bool Save();
    bool LoadFailed() const { return loadFailed != 0; }
    static VokText FilePath();
    static VokText Label(int32_t id);

    int32_t value0;
    int32_t value1;
    int32_t value3;
    int32_t value4;
    int32_t value5;
    int32_t value6;
    int32_t value7;
    int32_t value2[3];
    int32_t value6b;
    DynArray<int32_t> localIds;
    // Not stored: set while the file is there but does not read.
    int32_t loadFailed;

private:
    LocalSettings(const LocalSettings&) = delete;
    LocalSettings& operator=(const LocalSettings&) = delete;

    int32_t* OwnValue(int32_t id, int32_t subIndex);
};

#endif
