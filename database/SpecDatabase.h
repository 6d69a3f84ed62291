// SpecDatabase: a numbered list of specifications (item, hanger or
// insulation, by kind) with its own file in the database folder. Numbers are
// 1-based slot positions; deleting leaves a gap so that numbers stay valid.
#ifndef VOK_DATABASE_SPECDATABASE_H
#define VOK_DATABASE_SPECDATABASE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/SpecInfo.h"
#include "persist/StorableContainer.h"

class SpecItem;
class UsageReport;
class VokDatabase;

class SpecDatabase : public StorableContainer
{
public:
    static constexpr uint32_t ClassIdValue = 5029803;
    static constexpr int32_t FileVersion = 3;
    static constexpr int32_t KindItem = 0;
    static constexpr int32_t KindHanger = 8;
    static constexpr int32_t KindInsulation = 9;
    // Most slots a file may declare.
    static constexpr int32_t MaxSlots = 1000000;

    explicit SpecDatabase(int32_t kind = KindItem);
    ~SpecDatabase() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // ---- own file (StorableContainer) ---------------------------------------
    bool UsesLockFile() const override { return false; }
    int32_t DataVersion() const override { return FileVersion; }
    const int32_t* AcceptedVersions() const override;
    // "Specs.VOK", "HSpecs.VOK" or "ISpecs.VOK" in the database folder.
    VokText FileName() const override;
    // False while the database in use is archived or the user may not edit
    // the database.
    bool MaySave(const char16_t* path, void* window, bool compress) override;
    void ClearContent() override { DeleteAll(); }

    static const char16_t* FileNameOfKind(int32_t kind);
    // 1, 36 or 37.
    int32_t SectionId() const;
    // Writes with the database files' compression; refused after a load that
    // found the file damaged.
    bool Save();
    // Errors other than a missing or empty file are shown when asked. The
    // kind stays as it was, whatever the file holds.
    bool Load(bool reportErrors);

    // ---- numbers -------------------------------------------------------------
    // The special number -1000001, and a missing number unless allowNull,
    // give the shared placeholder (renamed on each such call); else the slot
    // (a shared null slot for numbers out of range).
    SpecInfo*& GetSpec(int32_t number, bool allowNull);
    SpecInfo* GetSpecOrPlaceholder(int32_t number) { return GetSpec(number, false); }
    int32_t Count(bool includeEmpty) const;
    // The number of the slot holding this very object; 0 when none.
    int32_t NumberOf(const SpecInfo* spec) const;
    // Into the first empty slot, else appended; the database owns it.
    int32_t Add(SpecInfo* spec);
    // Deletes an entry not in use (use counts of the last count) and drops
    // trailing empty slots.
    bool Delete(int32_t number);
    void DeleteAll();
    int32_t Kind() const { return kind; }
    // True when the database holds no slots.
    bool SetKind(int32_t newKind);
    // Deep copy keeping numbers and gaps.
    void Assign(const SpecDatabase& other);
    // Takes the other's slots (the other is left empty); old count minus
    // the taken count.
    int32_t TakeEntries(SpecDatabase& other);

    // ---- search ------------------------------------------------------------------
    VokText MakeUniqueName(const VokText& base) const;
    // Case ignored; with a group, the first entry of name and group, else the
    // last of the name alone. 0 when none.
    int32_t FindByName(const VokText& name, const VokText* group) const;
    // The number of the entry SpecInfo::Match accepts, one of the same group
    // first, else (mode other than 1) the first; 0 when none.
    int32_t FindMatching(const SpecInfo& spec, int32_t mode, int32_t& grade) const;
    // Every entry of the other has an entry here of its own (SameAs).
    bool Contains(VokDatabase* database, const SpecDatabase& other, int32_t flags) const;
    // Kind -1 for any; with skipFiltered, entries of owners the user hides
    // are passed over.
    int32_t FindFirstOfKind(int32_t ofKind, bool skipFiltered) const;
    // Item databases only: the first item specification of the name whose
    // rules cover the shape (1-4) and the material.
    int32_t FindItemSpec(const VokText& name, int32_t shape, int32_t material) const;
    bool AcceptsItem(const SpecItem* item, int32_t number, bool withMaterial);
    // Item databases only; a negative number: the item's own specification.
    bool ApplyToItem(SpecItem* item, int32_t number);

    // ---- use counts ----------------------------------------------------------------
    void ClearUseCounts();
    // Every entry marks what it refers to (its own count unchanged).
    void CountUses(VokDatabase* database);
    // Recounts the uses of the database's specifications by its other
    // sections (the take-off options' default specifications).
    static void CountReferences(VokDatabase* database);
    // Mode 1 deletes the entries of the tag (not those in use), mode 2
    // empties their tag; returns how many changed.
    int32_t RemoveTag(int32_t mode, const VokText& tagText);

    int32_t reserved;

    // ---- usage report ----------------------------------------------------------------
    // Adds the entries' tags and the section's counts under the kind's title;
    // returns how many additions changed the report.
    int32_t ReportTags(UsageReport& report) const;
    // The section's title: item, hanger or insulation specifications.
    const char16_t* Title() const;

private:
    SpecDatabase(const SpecDatabase&) = delete;
    SpecDatabase& operator=(const SpecDatabase&) = delete;

    void DropTrailingGaps();

    int32_t kind;
    SpecInfo placeholder;
    SpecInfo* placeholderSlot = nullptr;
    SpecInfo* nullSlot = nullptr;
    DynPtrArray<SpecInfo> entries{true};   // null slots are gaps
};

#endif
