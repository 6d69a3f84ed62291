// TimesTableDatabase: the numbered labour-times tables of one kind
// (fabrication "FTimes.VOK" or installation "ETimes.VOK") with their discounts.
#ifndef VOK_ESTIMATING_TIMESTABLEDATABASE_H
#define VOK_ESTIMATING_TIMESTABLEDATABASE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "estimating/DiscountList.h"
#include "estimating/TimesTable.h"
#include "persist/Storable.h"

class TimesTableDatabase : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2090299;
    static constexpr int32_t CurrentVersion = 4;
    static constexpr int32_t DefaultTimeUnit = 0x20100;
    // Most slots read from a stream (bounds a damaged count).
    static constexpr int32_t MaxStoredCount = 100000;
    static const char16_t* const FabricationFile;    // "FTimes.VOK"
    static const char16_t* const InstallationFile;   // "ETimes.VOK"

    explicit TimesTableDatabase(const char16_t* caption = u"",
                                UnitCode timeUnit = UnitCode(DefaultTimeUnit));
    ~TimesTableDatabase() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Table n (1-based); when missing null with noPlaceholder, else the
    // placeholder named text 38 (with "*" for n other than 0).
    TimesTable* Get(int32_t number, bool noPlaceholder);
    TimesTable* GetTable(int32_t number, bool noPlaceholder) { return Get(number, noPlaceholder); }
    // "group: name" or the name; text 38 ("*" for n above 0) when missing.
    VokText DisplayName(int32_t number) const;
    // By name (case ignored): without a group the first of the name; with a
    // group the first of both, else the last of the name; 0 when none.
    int32_t FindByName(const VokText& tableName, const VokText* tableGroup) const;
    TimesTable* FindTable(const VokText& tableName, const VokText* tableGroup)
    {
        return Get(FindByName(tableName, tableGroup), true);
    }
    // The number of the table that is the same as the given one (by name,
    // owner record and group); state receives the match; 0 when none.
    int32_t FindMatching(const TimesTable& table, int32_t* state) const;
    // The groups of the tables (the database's own when tables is null), in
    // natural order; text 4644 first with addNone when some table has none.
    // The number of groups added.
    int32_t CollectGroups(DynPtrArray<VokText>& list, int32_t addNone,
                          const DynPtrArray<TimesTable>* tables) const;
    int32_t FirstUsedNumber() const;
    // Into the first empty slot, else appended; the database owns it.
    int32_t Add(TimesTable* table);
    // Empties the slot and drops empty slots at the end; 0 when none held.
    int32_t Remove(int32_t number);
    int32_t Slots() const { return tables.Count(); }
    void ResetUseCounts();
    // Deep copy keeping numbers and gaps.
    void CopyFrom(const TimesTableDatabase& other);
    void Clear();

    // The own file in the database folder (fileName). A failed load keeps
    // the tables as they were and refuses later saves until a load succeeds.
    bool Load(bool report);
    bool Save();
    bool LoadFailed() const { return loadFailed; }
    bool LoadFrom(const VokText& path, bool report);
    bool SaveTo(const VokText& path);

    TimesTable placeholder;
    VokText caption;
    VokText fileName;
    UnitCode timeUnit;
    DiscountList discounts;
    DynPtrArray<TimesTable> tables{true};   // slot n-1: table n; null slots are gaps
    DynArray<int32_t> productColumns;

private:
    TimesTableDatabase(const TimesTableDatabase&) = delete;
    TimesTableDatabase& operator=(const TimesTableDatabase&) = delete;

    bool loadFailed = false;
};

#endif
