// CutoutDatabase: the cut-out section of the database, numbered cut-out
// entries kept in "Cutouts.VOK", with lookups by number and by shape.
#ifndef VOK_DATABASE_CUTOUTDATABASE_H
#define VOK_DATABASE_CUTOUTDATABASE_H

#include "database/CutoutInfo.h"
#include "database/DbHolderSections.h"

class CutoutDatabase : public DbHolderSection
{
public:
    static constexpr uint32_t ClassIdValue = 109020402;
    static constexpr int32_t FileVersion = 3;

    CutoutDatabase();
    static Storable* Create();

    DbEntry* DefaultEntry() override;
    // Cut-outs carry no owner records.
    bool UsesOwnership() const override;

    // The entry of the 1-based number; a missing one gives the placeholder
    // (no outline), or null with allowNull.
    CutoutInfo* GetCutout(int32_t number, bool allowNull = false);
    // The first empty slot, else a new empty last slot.
    int32_t FreeNumber();
    // Empties the entry's slot; false when there is no entry or it is in use.
    bool DeleteCutout(int32_t number);
    using DbHolder::FindMatch;
    // The first entry that Matches the cut-out in the mode; 0 when none.
    int32_t FindMatch(const CutoutInfo* cutout, int32_t mode) const;
    // With reuse, the 0-based index of an entry equal in name and shape;
    // else a copy appended as a new last slot (saved when asked and this is
    // the section in use). Returns the 0-based index; -1 when out of memory.
    int32_t AddUnique(const CutoutInfo& cutout, bool reuse, bool save);

    // Adds the entries' source tags and the section's counts to the usage
    // report under the section's title; how many additions changed it.
    int32_t ReportSources(UsageReport& report) const { return ReportUsage(report); }

private:
    CutoutInfo m_placeholder;
};

#endif
