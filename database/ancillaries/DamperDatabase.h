// DamperDatabase: the dampers of the shop in numbered slots (a deleted damper
// leaves an empty slot, so later numbers stay) with the placeholder that
// stands in for a missing one; kept in "DAMPER.VOK" of the database folder.
#ifndef VOK_DATABASE_ANCILLARIES_DAMPERDATABASE_H
#define VOK_DATABASE_ANCILLARIES_DAMPERDATABASE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "database/ancillaries/DamperInfo.h"
#include "persist/Storable.h"

class DatabaseConverter;
class UsageReport;
class VokDatabase;

class DamperDatabase : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 26109901;
    static constexpr int32_t FileVersion = 1;
    static const char16_t* const FileName;   // "DAMPER.VOK"
    // Modes of PurgeByTag.
    static constexpr int32_t PurgeDelete = 1;
    static constexpr int32_t PurgeClearTag = 2;

    DamperDatabase();
    ~DamperDatabase() override;

    uint32_t ClassId() const override;
    // Writing drops trailing empty slots; reading replaces every entry.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // The entry of the number; a missing one gives null when allowed, else
    // the placeholder named text 38 ("*" added for a number other than 0).
    DamperInfo*& GetDamper(int32_t number, bool allowNull);
    int32_t Count(bool withEmpty) const;
    // First entry whose name equals ignoring case; 0 when none.
    int32_t FindByName(const char16_t* name) const;
    // First entry equal by DamperInfo::Equals in the mode; 0 when none.
    int32_t FindEqual(const DamperInfo* other, int32_t mode) const;
    // Takes the entry into the lowest empty slot, else a new one; its number
    // (0 for null).
    int32_t Add(DamperInfo* damper);
    // Deletes the entry and drops the empty slots at the end; true when an
    // entry was deleted.
    bool Remove(int32_t number);
    void DeleteAll();
    // Copies of the other's entries, slot for slot.
    void Assign(const DamperDatabase& other);
    // Takes the other's entries (it is left empty); the own slot count
    // before less the one after.
    int32_t TakeEntries(DamperDatabase& other);

    // Adds every tag to the report; the number of tags the report took.
    int32_t CountTagged(UsageReport& report) const;
    // Deletes (PurgeDelete) or untags (PurgeClearTag) the entries of the tag
    // (case ignored); how many. Other modes do nothing.
    int32_t PurgeByTag(int32_t mode, const char16_t* tag);
    // Hands every damper number to the converter; how many were handed.
    int32_t TranslateAll(DatabaseConverter& converter);
    // Hands the other's damper numbers over; how many converted.
    int32_t TranslateFrom(DatabaseConverter& converter, const DamperDatabase& other);
    // Sets an unset extraLength to 75 (metric) or 3; true when any changed.
    bool FixDefaults(VokDatabase& database);

    // Reads DAMPER.VOK into a copy first: a file that is there but does not
    // read leaves the entries and refuses saving until a later load reads;
    // a missing file empties them. folder null: the active profile's folder.
    bool Load(bool report, const char16_t* folder = nullptr);
    // Refused for an archived database, without the editing right and after
    // a failed load.
    bool Save(const char16_t* folder = nullptr);
    bool LoadFailed() const { return loadFailed != 0; }

    DamperInfo placeholder;
    DynPtrArray<DamperInfo> entries{true};
    int32_t loadFailed = 0;

private:
    DamperDatabase(const DamperDatabase&) = delete;
    DamperDatabase& operator=(const DamperDatabase&) = delete;

    void DropEmptyTail();

    DamperInfo* m_placeholder = &placeholder;
    DamperInfo* m_none = nullptr;
};

#endif
