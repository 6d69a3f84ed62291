// SectionDatabase: the job sections of the shop, kept in "sections.vok" in
// the database folder. A section's id is its slot index plus 1; removing a
// section leaves its slot empty so that items keep pointing at the right one.
#ifndef VOK_DATABASE_SECTIONDATABASE_H
#define VOK_DATABASE_SECTIONDATABASE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/ItemSectionInfo.h"
#include "persist/StorableContainer.h"

class DatabaseConverter;
class UsageReport;
class VokDatabase;

class SectionDatabase : public StorableContainer
{
public:
    static constexpr uint32_t ClassIdValue = 1270407;
    static constexpr int32_t FileVersion = 1;
    // Most slots a stream may declare.
    static constexpr int32_t MaxSlots = 1000000;

    SectionDatabase();
    ~SectionDatabase() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // ---- own file ----------------------------------------------------------
    // No lock, no file and no save while the database in use is archived.
    bool UsesLockFile() const override;
    int32_t DataVersion() const override { return FileVersion; }
    VokText FileName() const override;
    bool MaySave(const char16_t* path, void* window, bool compress) override;
    void ClearContent() override { Clear(); }
    bool FileChangedOnDisk() const override;

    // Reads into a fresh copy and takes it only when the file read whole; a
    // damaged file keeps the sections and is not written over. No file is no
    // sections; an archived database reads nothing.
    bool Load(bool report);
    // Writes beside the file and replaces it; refused without the right, from
    // an archived database, or after a damaged load.
    bool Save();
    bool LoadFailed() const { return m_loadFailed != 0; }

    // ---- slots -----------------------------------------------------------------
    void Clear();
    int32_t Count(bool includeEmpty) const;
    // The section of the id; a missing one gives null with allowNull, else
    // the placeholder under the "missing" name.
    ItemSectionInfo* GetSection(int32_t id, bool allowNull);
    // Case ignored; with a group, the first of name and group, else the last
    // of the name alone. 0 when none.
    int32_t FindSection(const char16_t* name, const char16_t* group) const;
    // The first section Matches accepts in the same group, else (mode other
    // than 1) the first in another group; 0 when none.
    int32_t FindMatch(const ItemSectionInfo& section, int32_t mode) const;
    // A new section under the next free "new" name in the first empty slot;
    // its page number follows the largest one. Returns its id.
    int32_t AddSection();
    // Empties the slot and drops the empty slots at the end.
    bool RemoveSection(int32_t id);
    bool AllNumbered() const;
    bool IsNumberSequence() const;
    int32_t FirstId() const;
    int32_t NextNumber() const;
    // Deep copy keeping ids and gaps, with the other's file state.
    void Assign(const SectionDatabase& other);
    // Takes the other's slots (the other is left empty); old count minus
    // the taken count.
    int32_t TakeOver(SectionDatabase& other);
    // Adds the sections' source tags and counts to the report; how many tag
    // additions changed it.
    int32_t CountSourceTags(UsageReport& report) const;
    // Sections of the tag (case ignored): mode 1 deletes them, mode 2 clears
    // the tag; how many were affected.
    int32_t PurgeSourceTag(int32_t mode, const char16_t* tag);
    // The section (taken over) in the first empty slot, else a new last
    // one; its id, 0 when there is none.
    int32_t AddCopy(ItemSectionInfo* section);
    // Every present section through the converter; the number of them.
    int32_t ConvertAll(DatabaseConverter& converter);
    // Every present section of the source through the converter; how many
    // were mapped.
    int32_t ImportFrom(DatabaseConverter& converter, VokDatabase* sourceDatabase,
                       const SectionDatabase& sourceSections);
    // Every section of the other has its own equal here.
    bool Equals(const SectionDatabase& other, int32_t flags) const;

    DynPtrArray<ItemSectionInfo> slots{true};

private:
    void DropTrailingEmpty();

    ItemSectionInfo m_placeholder;
    int32_t m_loadFailed = 0;

    SectionDatabase(const SectionDatabase&) = delete;
    SectionDatabase& operator=(const SectionDatabase&) = delete;
};

#endif
