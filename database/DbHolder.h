// DbHolder: the numbered entry container of a database section. Numbers are
// 1-based slot positions, 0 means none, and removing a record leaves a gap so
// that the numbers others hold stay valid.
#ifndef VOK_DATABASE_DBHOLDER_H
#define VOK_DATABASE_DBHOLDER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "database/DbEntry.h"
#include "persist/StorableContainer.h"

class DatabaseConverter;
class UsageReport;
class VokDatabase;

class DbHolder : public StorableContainer
{
public:
    static constexpr uint32_t ClassIdValue = 7041102;
    // Modes of ReleaseSource.
    static constexpr int32_t ReleaseDelete = 1;
    static constexpr int32_t ReleaseAdopt = 2;
    // Most slots a stream may declare (bounds a damaged count).
    static constexpr int32_t MaxSlots = 10000000;

    DbHolder();
    ~DbHolder() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    // ---- file of the section (StorableContainer) ------------------------
    // False while the database in use is archived or the user may not edit
    // the database.
    bool MaySave(const char16_t* path, void* window, bool compress) override;
    // Empties the default record's name and deletes every record.
    void ClearContent() override;
    void Clear() { ClearContent(); }

    // ---- what sections answer -------------------------------------------
    // -1 for the base.
    virtual int32_t SectionId() const;
    // Null for the base.
    virtual const char16_t* Title() const;
    // The placeholder handed out for 0 and missing numbers.
    virtual DbEntry* DefaultEntry();
    // Upgrade on every record; true when any changed.
    virtual bool UpgradeEntries(VokDatabase* database);
    // Owners and versions are shown, filtered and compared.
    virtual bool UsesOwnership() const;

    // ---- numbers --------------------------------------------------------
    // A gap or a number outside the slots gives the placeholder (flags 1
    // for 0, else 3), or null with rawOnly. The holder keeps the record.
    DbEntry* GetEntry(int32_t number, bool rawOnly = false);
    // Into an existing slot 1..count; a different record there is deleted.
    bool SetEntry(int32_t number, DbEntry* entry);
    // Into the highest-numbered gap, else appended; the holder owns it.
    int32_t AddEntry(DbEntry* entry);
    // Deletes the record and drops trailing gaps; false when nothing held.
    bool RemoveEntry(int32_t number);
    int32_t NumberOf(const DbEntry* entry) const;
    int32_t CountEntries(bool includeGaps) const;
    int32_t FirstNumber() const;
    // Name compared ignoring case from the 0-based start slot: the first
    // record of the group (null: any group), else the last of the name.
    int32_t FindByName(const VokText& name, const VokText* group, int32_t start = 0) const;
    // The record matching one of another database: the same group
    // preferred, else (unless mode is 1) the first match of another group.
    // result receives the Match code.
    int32_t FindMatchIn(VokDatabase* source, int32_t mode, const DbEntry* entry,
                        int32_t* result) const;
    // FindMatchIn with the converter's source database and matching mode.
    int32_t FindMatch(const DatabaseConverter* converter, const DbEntry* entry,
                      int32_t* result) const;

    // ---- whole-section operations ---------------------------------------
    // Deep copy keeping numbers and gaps (a record without Clone: a gap).
    void CopyFrom(const DbHolder* other);
    // Takes every slot of other, which is left empty; returns old count
    // minus new count.
    int32_t TakeEntriesFrom(DbHolder* other);
    // Every record of other has its own Equals partner here.
    bool ContainsAllOf(VokDatabase* database, const DbHolder* other, int32_t fields) const;
    void ClearUseCounts();
    void MarkUses(VokDatabase* database);
    bool RegisterAllReferences(DatabaseConverter* converter);
    // Has the converter convert each held record under this section's id;
    // returns the number of held records.
    int32_t ConvertAllEntries(DatabaseConverter* converter);
    // The same for the records of other; returns how many converted.
    int32_t ConvertEntriesOf(DatabaseConverter* converter, const DbHolder* other);
    // Records whose source tag is source (case ignored): ReleaseDelete
    // deletes them, ReleaseAdopt clears the tag. Returns how many.
    int32_t ReleaseSource(int32_t mode, const VokText& source);

    // ---- usage report ------------------------------------------------------
    // Adds the records' source tags and the section's counts under its title;
    // returns how many additions changed the report.
    int32_t ReportUsage(UsageReport& report) const;

protected:
    void DropTrailingGaps();
    void DeleteAllEntries();
    // The slot list as Serialise moves it, without the end of the object, for
    // sections that store more after it.
    void TransferEntries(StoreArchive& archive);

    DbEntry defaultEntry;
    DynPtrArray<DbEntry> entries;   // owning; null slots are gaps

private:
    DbHolder(const DbHolder&) = delete;
    DbHolder& operator=(const DbHolder&) = delete;
};

#endif
