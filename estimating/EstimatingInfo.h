// EstimatingInfo: the estimating set-up of a database ("Cost.VOK"): how
// material is allowed for and priced, the estimate breakpoints, the
// per-shape extra-over lengths, overheads and margins, the two labour-rate
// lists (fabrication A and installation B, addressed from 0) and the gangs
// (addressed from 1), the set-up notes and the tablet choices.
#ifndef VOK_ESTIMATING_ESTIMATINGINFO_H
#define VOK_ESTIMATING_ESTIMATINGINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/NotesInfo.h"
#include "database/SpecInfo.h"
#include "database/UnitCode.h"
#include "persist/Storable.h"

class GangRate;
class ItemSectionInfo;
class LabourRateInfo;
class VokDatabase;

class EstimatingInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 28099801;
    static constexpr int32_t CurrentVersion = 2;
    static const char16_t* const FileName;   // "Cost.VOK"
    // A second-set percentage that is not set (the first set's applies).
    static constexpr double NotSet = -1000000;
    // Breakpoint table value ids: a row's upper limit and its two values.
    enum : int32_t { LimitId = 1001, ValueA = 4100, ValueB = 4101 };
    // Cost categories and their slot in the per-category fields.
    enum : int32_t { Material = 1, Insulation = 2, Fabrication = 4, Installation = 8 };
    static int32_t CategorySlot(int32_t category);
    // Shapes of the per-shape fields.
    enum : int32_t { Rectangular = 0, Round = 1, Oval = 2, ShapeCount = 3 };
    // Overhead modes.
    enum : int32_t { MarkUp = 0, Margin = 1 };
    static constexpr int32_t FixedRates = 4;
    // Most entries read from a stream (bounds a damaged count).
    static constexpr int32_t MaxStoredCount = 100000;

    EstimatingInfo();
    ~EstimatingInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // The reset values; empties the lists and gives each rate list its four
    // fixed rates. The breakpoint table and the notes are kept.
    void Reset();
    void EnsureFixedRates();
    // "Cost.VOK" in the database folder; Load resets first and keeps the
    // fixed rates whatever the file holds. 1 on success.
    int32_t Load(int32_t report);
    int32_t Save();
    int32_t LoadFrom(const VokText& path, int32_t report);
    int32_t SaveTo(const VokText& path);
    bool LoadFailed() const { return m_loadFailed; }

    // Copies by group; CopyFrom copies every group but the legacy sections.
    void CopyMaterial(const EstimatingInfo& other);
    void CopyOverheads(const EstimatingInfo& other);
    void CopyMethods(const EstimatingInfo& other);
    void CopyRates(const EstimatingInfo& other);
    void CopyFrom(const EstimatingInfo& other);
    EstimatingInfo* Clone() const;
    // Flags bit 4 compares the set-up group; without it the records are equal.
    int32_t Equals(VokDatabase* database, const EstimatingInfo& other, uint32_t flags) const;

    // ---- labour rates (list A fabrication, list B installation) -------------
    LabourRateInfo* GetRateA(int32_t place) const;
    LabourRateInfo* GetRateB(int32_t place) const;
    double GetRateValueA(int32_t place) const;
    double GetRateValueB(int32_t place) const;
    VokText GetRateNameA(int32_t place) const;
    VokText GetRateNameB(int32_t place) const;
    int32_t FindRateByNameA(const VokText& rateName) const;
    int32_t FindRateByNameB(const VokText& rateName) const;
    int32_t FindRate(int32_t listA, VokDatabase* database, const LabourRateInfo& rate,
                     int32_t mode) const;
    int32_t AddRateA(const char16_t* rateName, double rate, int32_t kind);
    int32_t AddRateB(const char16_t* rateName, double rate, int32_t kind);
    // Places 0-3 are fixed; 1 when an entry was removed.
    int32_t RemoveRateA(int32_t place);
    int32_t RemoveRateB(int32_t place);
    // The names other code uses for the same lookups.
    LabourRateInfo* FabricationEntry(int32_t index) const { return GetRateA(index); }
    LabourRateInfo* InstallationEntry(int32_t index) const { return GetRateB(index); }
    double FabricationRate(int32_t index) const { return GetRateValueA(index); }
    double InstallationRate(int32_t index) const { return GetRateValueB(index); }
    VokText FabricationRateName(int32_t index) const { return GetRateNameA(index); }
    VokText InstallationRateName(int32_t index) const { return GetRateNameB(index); }
    void ClearMarks();
    void ClearRateUses() { ClearMarks(); }

    // ---- gangs ----------------------------------------------------------------
    GangRate* GetGang(int32_t position) const;
    int32_t FindGang(VokDatabase* database, const GangRate& gang, int32_t mode) const;
    int32_t AddGang(const char16_t* gangName);
    int32_t RemoveGang(int32_t position);

    // ---- breakpoints and markups ------------------------------------------------
    // Value A or B of the breakpoint row for a size; the upper values above
    // the last row.
    double BreakpointValue(double size, int32_t valueId) const;
    // Mode 1 margin (0 < p < 100), else a mark-up.
    static double ApplyMarkup(double value, double percentage, int32_t mode);
    double FirstPercentage(int32_t category) const;
    double SecondPercentage(int32_t category) const;
    int32_t CategoryMode(int32_t category) const;

    // ---- database-wide passes ------------------------------------------------------
    // Mode 1 deletes the owner's entries, mode 2 clears their owner text;
    // the number of entries of the owner.
    int32_t RemoveOwnerContent(int32_t mode, const VokText& ownerName);
    // Takes the other's three lists over place by place; the number of
    // places dropped.
    int32_t TakeListsFrom(EstimatingInfo& other);

    // ---- material ----
    int32_t materialMethod = 2;      // 0 material database, 1 breakpoints by area, 2 by weight
    int32_t weightExtras = 1;
    int32_t allowanceMode = 1;       // 1 waste added, 0 sheet area less the sheet allowance
    int32_t allowanceSwitch = 1;     // 0: no allowance for items costed per length
    double wastePercentage = 0;
    double sheetAllowancePercentage = 0;
    double secondWastePercentage = NotSet;
    double secondSheetAllowancePercentage = NotSet;
    double upperValueA = 0;
    double upperValueB = 0;
    double roundingMinimum = 0;
    double roundingStep = 0;
    SpecInfo breakpoints{SpecInfo::KindEstimating};
    double surchargePercentage = 0;
    int32_t surchargeForAll = 0;
    int32_t priceListsForAll = 0;
    // ---- overheads ----
    double overheadPercentage = 0;
    int32_t overheadMode = MarkUp;
    int32_t overheadForAll = 1;
    int32_t detailedOverheads = 0;
    double firstPercentages[4] = {0, 0, 0, 0};    // by CategorySlot
    double secondPercentages[4] = {0, 0, 0, 0};
    int32_t categoryModes[4] = {0, 0, 0, 0};
    // ---- methods ----
    int32_t lengthEnabled[ShapeCount] = {0, 0, 0};
    double lengths[ShapeCount] = {1, 1, 1};
    UnitCode lengthUnits[ShapeCount];
    int32_t shapeOptionsSwitch = 0;
    int32_t shapeOptions[ShapeCount] = {0, 0, 0};
    int32_t methodsOption = 1;
    int32_t methodsSwitch = 0;
    // ---- rates ----
    int32_t sectionFactorsSwitch = 0;
    int32_t ratesSwitch = 0;          // machine cutting time counts as fabrication
    int32_t defaultLabourRate = 0;    // list A place of the cutting rate
    int32_t ratesChoice = 0;          // 1 the two speeds, 0 each part's machine
    double ratesValue1 = 0;           // travel speed, length per minute
    double ratesValue2 = 0;           // cutting speed
    DynPtrArray<LabourRateInfo> fabricationRates{true};     // list A, gaps allowed
    DynPtrArray<LabourRateInfo> installationRates{true};    // list B
    DynPtrArray<GangRate> gangs{true};                      // position n: slot n-1
    // ---- tablet and notes ----
    int32_t tabletMode = -1;
    int32_t tabletOption = -1;
    int32_t tabletCheck = 0;
    NotesInfo notes;
    // Old files' job sections, moved to the section database after a load.
    DynPtrArray<ItemSectionInfo> legacySections{true};

private:
    EstimatingInfo(const EstimatingInfo&) = delete;
    EstimatingInfo& operator=(const EstimatingInfo&) = delete;

    void SerialiseRates(StoreArchive& archive, DynPtrArray<LabourRateInfo>& list);

    bool m_loadFailed = false;
};

#endif
