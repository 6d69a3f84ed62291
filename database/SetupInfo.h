// SetupInfo: the general setup of the shop database: unit system, decimals,
// tolerances, default machines and tools, profile-building and print options,
// currencies, and the unit tables with the conversion and naming of units.
#ifndef VOK_DATABASE_SETUPINFO_H
#define VOK_DATABASE_SETUPINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/ConversionTable.h"
#include "database/CurrencyInfo.h"
#include "database/CustomTakeOffInfo.h"
#include "database/MaintainedInfo.h"
#include "database/StreamLineInfo.h"
#include "persist/Storable.h"

class SetupInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 12049701;
    static constexpr int32_t FileVersion = 2;
    static constexpr int32_t UnitsMetric = 0;
    static constexpr int32_t UnitsImperial = 1;
    static constexpr int32_t QuantityCount = 16;
    static constexpr int32_t CurrencySlots = 16;
    // Longest list read for the take-off column ids, statuses and columns.
    static constexpr int32_t MaxStoredCount = 100000;

    SetupInfo();
    ~SetupInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers the setup and the records it stores.
    static void RegisterStoredClasses();

    // Every field to its default (the constructor-only ones excepted).
    void SetDefaults();
    // Copies what the record stores, except the spare real and text, the
    // currencies and the template item.
    void Assign(const SetupInfo& other);

    // ---- tolerances, decimals, formats ----------------------------------
    bool IsMetric() const { return unitSystem == UnitsMetric; }
    bool IsImperial() const { return unitSystem == UnitsImperial; }
    // The length tolerance: 0.001 metric, 0.00005 imperial.
    double GetTolerance() const;
    double GetAngleTolerance() const { return 0.01; }
    double GetFineTolerance() const { return 0.0005; }
    double GetJoinGap() const;
    // island building: the gap tolerance (the join gap, at least ten length tolerances)
    double GetGapTolerance() const { return GetJoinGap(); }
    void GetDecimalPlaces(int32_t& n, int32_t& max) const;
    void GetSecondDecimalPlaces(int32_t& min, int32_t& max) const;
    // "%1.<n>f" with n decimals: the setup's (or 5 when full) less reduce.
    VokText GetValueFormat(int32_t reduce, bool full) const;
    VokText GetSecondValueFormat() const;
    int32_t GetUnitSystemCode() const;

    // ---- machines, tools, print options ---------------------------------
    int32_t GetMachineIndex(int32_t kind) const;
    int32_t SetMachine(int32_t kind, int32_t index, const VokText& name);
    VokText GetMachineName(int32_t kind) const;
    int32_t GetToolKind() const { return toolKind; }
    void ResetPrintOptions();
    void CopyPrintOptions(const SetupInfo& other);

    // ---- currencies -----------------------------------------------------
    // 16 slots, the first named; the current index kept inside them.
    void EnsureCurrencies();
    // Slot i, else the current one, else a kept default; never null.
    CurrencyInfo* GetCurrency(int32_t i);
    static int32_t CurrencyUnitCode(int32_t n);
    static int32_t CurrencyIndexOf(int32_t code);
    // Resets the conversion table's units and the currencies.
    void ResetUnits();

    // ---- units ------------------------------------------------------------
    void BuildUnitTables();
    double ConvertUnits(double x, int32_t from, int32_t to, ConversionTable* table = nullptr);
    int32_t GetUnitTextId(int32_t code) const;
    VokText GetUnitText(int32_t code, int32_t perCode);
    void AppendUnitText(VokText& text, int32_t code);
    VokText FormatLength(double x, int32_t digits, int32_t style, bool trim, bool noFraction) const;
    // system -2 is the setup's own (0 metric, 1 imperial).
    int32_t GetScaleCount(int32_t system) const;
    double GetScaleFactor(int32_t i, int32_t system) const;
    VokText FormatScale(double x, int32_t system);

    // ---- files ------------------------------------------------------------
    // "SETUP.VOK" in the given database folder (ending in a separator).
    bool Save(const VokText& folder);
    bool Load(const VokText& folder, bool report);
    // Company name and address from the legacy "RS232.INF" of the folder.
    bool LoadLegacyAddress(const VokText& folder);

    int32_t loaded;
    int32_t localSetting0;
    int32_t localSetting4;
    int32_t reservedFlag;
    int32_t autoSave;
    int32_t autoSaveCount;
    int32_t unitSystem;        // 0 metric (mm), 1 imperial (inch)
    int32_t decimalPlaces;     // displayed decimals - 1
    int32_t secondPrecision;   // second precision - 1
    VokText toolText1;
    VokText toolText2;
    VokText toolText3;
    VokText toolText4;
    VokText notchToolCode;
    int32_t importChoice1;
    int32_t importChoice2;
    int32_t importChoice3;
    int32_t defaultLeadStyle;
    int32_t useGaugeNumbers;
    int32_t spareFlag;
    VokText machineName[3];    // kinds 0, 1 and 3
    int32_t machineIndex[3];
    double joinGap;
    double spareReal;
    double joinGapLarge;
    int32_t profileSwitch1;
    int32_t joinLoose;
    int32_t profileSwitch2;
    int32_t browserOption;
    int32_t spareInt1;
    int32_t spareInt2;
    double joinLimit;
    int32_t spareInt3;
    int32_t spareInt4;
    VokText spareText;
    int32_t converterMode;
    int32_t versionUnownedEntries;
    int32_t logMergeChanges;
    int32_t markMergedSource;
    int32_t extraSwitch;
    int32_t spareInt5;
    int32_t linkedDimOption;
    VokText orderText;
    int32_t intOption1;
    int32_t intOption2;
    int32_t intOption3;
    int32_t intOption4;
    int32_t intOption5;
    int32_t toolKind;
    double spareReals[2];
    int32_t spareInts[4];
    ConversionTable conversionTable;
    int32_t layerExportMode;
    VokText companyName;       // the name and address text of the company
    VokText companyAddress;
    int32_t printSwitch1;
    int32_t printSwitch2;
    int32_t printChoice;
    int32_t printSwitch3;
    int32_t printSwitch4;
    int32_t printSwitch5;
    int32_t printSwitch6;
    int32_t printSwitch7;
    VokText printFont;
    int32_t playSounds;
    int32_t takeOffToggle;
    StreamLineInfo roundingSteps;
    MaintainedInfo maintained;
    DynPtrArray<CustomTakeOffInfo> customTakeOffColumns;  // owning
    DynPtrArray<CurrencyInfo> currencies;    // owning
    // Records of other subsystems that the setup stores, kept as read and
    // written back unchanged (null when absent).
    enum KeptSlot { KeptAddressBook, KeptDimObjProps, KeptR2VOptions, KeptBridgeLead,
                    KeptChainLead, KeptItemCustomData, KeptJobCustomData, KeptTemplateItem,
                    KeptSlotCount };
    Storable* keptRecords[KeptSlotCount];
    DynPtrArray<Storable> keptLayerMappings;  // owning
    DynPtrArray<Storable> keptJobStatuses;    // owning
    int32_t currentCurrency;
    int32_t unitTablesBuilt;
    DynArray<double> metricUnits[QuantityCount];
    DynArray<double> imperialUnits[QuantityCount];
    double baseFactors[QuantityCount];
    // Not stored: what the model's connector labels show. The second pair
    // serves models built privately.
    int32_t showConnectorNames = 1;
    int32_t showConnectorSizes = 1;
    int32_t showConnectorNames2 = 1;
    int32_t showConnectorSizes2 = 1;
    int32_t ShowsConnectorNames(int32_t second) const
    {
        return second ? showConnectorNames2 : showConnectorNames;
    }
    int32_t ShowsConnectorSizes(int32_t second) const
    {
        return second ? showConnectorSizes2 : showConnectorSizes;
    }

private:
    SetupInfo(const SetupInfo&) = delete;
    SetupInfo& operator=(const SetupInfo&) = delete;

    VokText UnitName(int32_t code);

    CurrencyInfo m_fallbackCurrency;
};

// Sets one pair of the connector label switches (the second with second)
// for its scope and puts the old values back after.
class ConnectorLabelSwitches
{
public:
    ConnectorLabelSwitches(SetupInfo& setup, int32_t second, int32_t names, int32_t sizes)
        : m_names(second ? setup.showConnectorNames2 : setup.showConnectorNames),
          m_sizes(second ? setup.showConnectorSizes2 : setup.showConnectorSizes),
          m_oldNames(m_names), m_oldSizes(m_sizes)
    {
        m_names = names;
        m_sizes = sizes;
    }
    ~ConnectorLabelSwitches()
    {
        m_names = m_oldNames;
        m_sizes = m_oldSizes;
    }
    ConnectorLabelSwitches(const ConnectorLabelSwitches&) = delete;
    ConnectorLabelSwitches& operator=(const ConnectorLabelSwitches&) = delete;

private:
    int32_t& m_names;
    int32_t& m_sizes;
    int32_t m_oldNames;
    int32_t m_oldSizes;
};

#endif
