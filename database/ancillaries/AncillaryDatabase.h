// AncillaryDatabase: every ancillary and kit of the shop in numbered slots,
// the database section saved as "ANCILLRY.VOK".
#ifndef VOK_DATABASE_ANCILLARIES_ANCILLARYDATABASE_H
#define VOK_DATABASE_ANCILLARIES_ANCILLARYDATABASE_H

#include <cstdint>

#include "core/VokText.h"
#include "database/DbHolderSections.h"
#include "database/ancillaries/AncillaryPart.h"

class DatabaseConverter;
class QuickPrinter;
class SupplierGroupDatabase;
class TimesTableDatabase;
class VokDatabase;

class AncillaryDatabase : public DbHolderSection
{
public:
    static constexpr uint32_t ClassIdValue = 20049802;
    static constexpr int32_t CurrentVersion = 2;
    static const char16_t* const OwnFile;   // "ANCILLRY.VOK"
    // Modes of PurgeByTag.
    static constexpr int32_t PurgeDelete = 1;
    static constexpr int32_t PurgeClearTag = 2;
    // Classes in listing order (kits not included).
    static const int32_t ClassOrder[];
    static const int32_t ClassOrderCount;

    AncillaryDatabase();
    ~AncillaryDatabase() override;
    static Storable* Create();

    const int32_t* AcceptedVersions() const override;
    void Serialise(StoreArchive& archive) override;
    DbEntry* DefaultEntry() override;

    // ---- lookups ----------------------------------------------------------
    // The part of a valid number, else the placeholder named text 38 ("*"
    // appended for a number other than 0).
    AncillaryPart* GetAncillary(int32_t number);
    // With allowEmpty the slot's part for any number (null for a gap or a
    // number outside the slots); without, as above.
    AncillaryPart* GetAncillary(int32_t number, bool allowEmpty);
    // First part of the class (or a kit when kitsToo) of the name, case
    // ignored; 0 when none.
    int32_t FindByName(const VokText& partName, int32_t classCode, bool kitsToo) const;
    int32_t FindByClass(int32_t classCode) const;
    // Class of the first classified part; 0 when none.
    int32_t FirstClass() const;
    static VokText AncillaryClassName(int32_t classCode);
    // The parts of the class in slot order, or by name (natural order, case
    // ignored) when sorted; out does not own them. Returns their number.
    int32_t ListClass(int32_t classCode, bool sorted, DynPtrArray<AncillaryPart>& out) const;
    int32_t SlotCount() const { return entries.Count(); }

    // ---- changes ----------------------------------------------------------
    // Into the gap nearest either end (front first), else appended; the
    // database owns the part. Returns its number.
    int32_t AddAncillary(AncillaryPart* part);
    // Refused (false) for a part counted in use; else removes the kit
    // entries that refer to it, deletes it and drops trailing gaps.
    bool DeleteAncillary(int32_t number);
    // The first part of the class with these values, else a new one named
    // after partName ("name(n)" when such names exist). Returns its number.
    int32_t FindOrCreate(const VokText& partName, int32_t classCode, double costEach,
                         double costPerLength, double weightEach, double weightPerLength,
                         double fabTimeEach, double fabTimePerLength, double installTimeEach,
                         double installTimePerLength);
    void Assign(const AncillaryDatabase& other);
    // Takes the other's parts slot for slot; returns old minus new count.
    int32_t AdoptParts(AncillaryDatabase& other);
    // Parts whose tag equals (case ignored): deleted or their tag cleared.
    int32_t PurgeByTag(int32_t action, const VokText& tag);

    // ---- references and use counts ---------------------------------------
    void ResolveAllReferences(SupplierGroupDatabase* suppliers, TimesTableDatabase* fabTables,
                              TimesTableDatabase* installTables);
    // Mode 2 resolves the references, any other refreshes the stored names,
    // against the database in use.
    void RefreshOrResolveAll(int32_t mode);
    void ResetUseCounts();
    void CountAllUses(VokDatabase* database);

    // ---- conversion between databases -------------------------------------
    // The number of the part matching sourcePart: the same group first,
    // else (mode other than 1) the first other match; 0 when none.
    int32_t FindMatch(AncillaryDatabase* sourceDb, const AncillaryPart& sourcePart, int32_t mode,
                      int32_t* matchLevel);
    int32_t RegisterAll(DatabaseConverter* converter);
    int32_t RegisterAllOf(DatabaseConverter* converter, AncillaryDatabase& other);
    bool MapAllKitReferences(DatabaseConverter* converter);
    // Every part of other has its own SameAs partner here.
    bool SameParts(VokDatabase* database, const AncillaryDatabase& other, int32_t flags) const;

    // ---- file -------------------------------------------------------------
    // Reads the own file. A file there that cannot be read leaves the parts
    // as they were and refuses saves over it until it is read again; a
    // missing file leaves the database empty. With a window, errors other
    // than a missing file or a short file are reported.
    bool Load(void* window, bool reset = true);
    bool Save();

    AncillaryPart placeholder;

    // ---- usage report and listing --------------------------------------------
    // Adds the parts' tags and the section's counts to the usage report under
    // the section's title; how many additions changed it.
    int32_t TagStatistics(UsageReport& report) const { return ReportUsage(report); }
    // Appends the class's parts to the printout: the class name, then a table
    // of names and values (labour values only when viewFlags hold 0x08 or
    // 0x10) or the none text, then a page break (AncillaryListing.cpp).
    bool PrintClassListing(QuickPrinter& printer, int32_t classCode, int32_t viewFlags = 0) const;

private:
    AncillaryDatabase(const AncillaryDatabase&) = delete;
    AncillaryDatabase& operator=(const AncillaryDatabase&) = delete;

    AncillaryPart* PartAt(int32_t index) const;
    // Kits lose entries that name kits (told once per kit); other parts
    // lose kit breaks.
    void RepairKits();
};

#endif
