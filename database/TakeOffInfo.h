// TakeOffInfo: the take-off options, the one record of settings that item
// building reads: circle divisions, default connectors, seam and fixing-hole
// settings, marker notches, duct standards, double skin, insulation,
// straights, pattern switches and default specifications per category.
// Saved inside the database stream and on its own in "TAKEOFF.VOK".
#ifndef VOK_DATABASE_TAKEOFFINFO_H
#define VOK_DATABASE_TAKEOFFINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class MachineInfo;
class VokDatabase;

// What the default specifications read and write of an item.
class TakeOffSpecItem
{
public:
    enum : int32_t { StateUnset = 0, StateUser = 1, StateDefault = 3 };
    virtual ~TakeOffSpecItem() = default;
    virtual int32_t CategoryFlags() const = 0;
    // The first of the bits 512, 256, 2, 4, 8, 16 the flags hold, else 0.
    int32_t MainCategory() const;
    // Kind 0 the item specification, 1 the insulation specification.
    virtual int32_t GetSpec(int32_t kind, int32_t& state) const = 0;
    virtual void SetSpec(int32_t kind, int32_t number, int32_t state) = 0;
    // Specification number of the kind's database exists / accepts the item.
    virtual bool SpecExists(int32_t kind, int32_t number) const = 0;
    virtual bool SpecFits(int32_t kind, int32_t number) const = 0;
};

class TakeOffInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 26069701;
    static constexpr int32_t FileVersion = 1;
    static constexpr const char16_t* OwnFileName = u"TAKEOFF.VOK";
    static constexpr const char16_t* LegacyFileName = u"TAKEOFF.INF";

    // The built-in defaults only; nothing of the database is read here.
    TakeOffInfo();
    ~TakeOffInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create();
    void Serialise(StoreArchive& archive) override;

    // The defaults that depend on the database: the first connector of each
    // kind and the cut-type codes. Run once the database is loaded, when no
    // record was read.
    void ApplyDatabaseDefaults(VokDatabase* database);

    // Reads "TAKEOFF.VOK" of the folder (a ".INF" file of the same format is
    // taken over); true without error. A file that is there but cannot be
    // read marks the record damaged, and it is not saved until a load
    // succeeds. Errors are shown only when reportErrors is set.
    bool LoadFromFile(bool reportErrors, const char16_t* folder = nullptr);
    // False without writing on an archived database, without the edit
    // right, or after a failed load.
    bool SaveToFile(const char16_t* folder = nullptr);
    bool LoadFailed() const { return loadFailed != 0; }

    // Every field, lastCategory included.
    TakeOffInfo& Assign(const TakeOffInfo& other);
    // Bit 1 adds reserved48 and the first marker-notch row, bit 2 the
    // circle divisions.
    bool Equals(const TakeOffInfo& other, int32_t flags) const;
    // Counts the seams and notches the options name as used.
    void MarkUsed(VokDatabase* database);

    // ---- queries ------------------------------------------------------------------
    // The machine of kind 0 named kdMachineName (case ignored), or null.
    MachineInfo* FindTakeOffMachine() const;
    // Machine settings: an overriding machine's, else the record's own.
    VokText GetMachineText(int32_t type) const;
    double GetMachineLimit(int32_t type) const;
    int32_t GetMachineInt(int32_t type) const;
    // The named machine's switch size for kind 0, overriding or not; else 0.
    double GetMachineSwitchSize(int32_t kind) const;
    // Copies the record's machine settings into a named machine that does
    // not override.
    void PushDefaultsToMachine();
    double GetFixingHoleDiameter() const { return fixingHoleDiameter; }
    double GetSeamHolePitch(double length) const;
    double GetConnectorHolePitch(double length) const;
    double GetFixingHoleOffset() const { return fixingHoleOffset; }
    double GetFixingHoleSide() const { return double(fixingHoleSide); }
    double GetStraightValue() const;
    double GetStraightLimit(int32_t second) const;
    // Fields by item category; an unknown category gives a scratch integer
    // reset to 0 on every call.
    int32_t& OversizeDefaultFor(int32_t category, int32_t second);
    int32_t& DefaultSpecFor(int32_t category);
    int32_t& DefaultInsulSpecFor(int32_t category);
    // Fills the item's unset specifications (state 0) from the defaults
    // (state 3); true when one was set.
    bool ApplyDefaultSpecs(TakeOffSpecItem& item);
    // Keeps the user's choices (state 1), or with force the item's numbers,
    // as the defaults of its main category.
    void RememberSpecs(const TakeOffSpecItem& item, bool force);
    // length split into equal gaps of at most pitch; 0 for a length below
    // the tolerance, the whole length when it holds no more than one gap.
    static double EvenSpacing(double length, double pitch, double tolerance);

    int32_t localOption1 = 0;
    int32_t localOption3 = 0;
    int32_t localOption2a = 1;
    int32_t localOption5 = 0;
    int32_t localOption2c = 0;
    int32_t localOption2b = 0;
    VokText machineTextA;
    VokText machineTextB;
    VokText machineTextC;
    VokText machineTextD;
    double machineLimitA = 1000000.0;
    double machineLimitB = 1000000.0;
    double machineLimitC = 1000000.0;
    double machineLimitD = 1000000.0;
    VokText machineTextE{u"GT"};
    VokText machineTextF{u"GT"};
    int32_t machineFlag18 = 1;
    int32_t machineFlag17 = 1;
    int32_t machineFlag19 = 0;
    double connectorDefaultA = 0;
    double connectorDefaultB = 0;
    double connectorDefaultC = 0;
    double connectorDefaultD = 0;
    double connectorDefaultE = 10000000.0;
    double fixingHoleDiameter = 0;
    double connectorHolePitch = 0;
    int32_t connectorHoleCount = 4;
    int32_t fixingHoleCount = 2;
    double fixingHolePitch = 0;
    double fixingHoleOffset = 0;
    int32_t fixingHoleSide = 0;
    double workingValue1 = 0;
    double workingValue2 = 0;
    int32_t patternSwitch3763 = 0;
    int32_t patternSwitch3764 = 0;
    int32_t patternSwitch3767 = 0;
    int32_t patternSwitch3426 = 0;
    int32_t circleDivisions = 24;
    int32_t patternSwitch142 = 1;
    int32_t patternSwitch385 = 0;
    int32_t patternSwitch34 = 0;
    int32_t patternSwitch8645 = 0;
    double patternLimit3336 = 1000000.0;
    int32_t reserved48 = 48;
    double markerNotch1a = 0;
    double markerNotch1b = 0;
    double markerNotch2a = 0;
    double markerNotch2b = 0;
    double markerNotch3a = 0;
    double markerNotch3b = 0;
    double markerNotch4a = 0;
    double markerNotch4b = 0;
    int32_t markerNotchRow4On = 0;
    int32_t markerNotchOption4537 = 1;
    int32_t markerNotchOption7333 = 0;
    int32_t markerNotchOption7334 = 0;
    int32_t defaultRectConnector = 0;
    int32_t defaultRoundConnector = 0;
    int32_t defaultOvalConnector = 0;
    int32_t markerNotchOption7335 = 0;
    int32_t treeSwitch2749 = 1;
    int32_t treeSwitch5579 = 1;
    int32_t treeSwitch8741 = 0;
    int32_t treeSwitch8672 = 0;
    int32_t reserved0a = 0;
    int32_t switchSetChoice = 0;
    int32_t setASwitch1 = 1;
    int32_t setASwitch2 = 1;
    int32_t setASwitch3 = 1;
    int32_t setASwitch4 = 0;
    int32_t setASwitch5 = 0;
    int32_t setASwitch6 = 0;
    int32_t setASwitch7 = 0;
    int32_t setBSwitch1 = 1;
    int32_t setBSwitch2 = 1;
    int32_t setBSwitch3 = 1;
    int32_t setBSwitch4 = 0;
    int32_t setBSwitch5 = 0;
    int32_t setBSwitch6 = 0;
    int32_t setBSwitch7 = 0;
    int32_t treeSwitch3775 = 1;
    int32_t retiredFlag = 1;
    int32_t markerNotchNotch1 = 32000;
    int32_t markerNotchNotch2 = 32000;
    double markerNotchValue1 = 0;
    double markerNotchValue2 = 0;
    int32_t dinOn = 0;
    double din2131Value = 1.0;
    double din40415051Value = 1.0;
    double din1011Value1 = 900.0;
    double din1011Value2 = 1.0;
    int32_t dinOption5568 = 0;
    double lukaValue1 = 0;
    double lukaValue2 = 0;
    int32_t lukaChoice = 1;
    double anfacaValue1 = 1.0;
    double anfacaValue2 = 0.024;
    int32_t anfacaOption7264 = 0;
    int32_t anfacaChoice = 1;
    double reservedThree = 3.0;
    double kdValue1587 = 50.0;
    double kdValue1047 = 200.0;
    double kdValue69 = 200.0;
    double kdMode = 0;
    double kdValue5691 = -4.0;
    double kdValue5175 = 12.0;
    VokText cutTypeCode{u"MT"};
    VokText kdMachineName;
    int32_t treeSwitch148 = 0;
    int32_t localOption7 = 0;
    int32_t treeSwitch3776 = 0;
    int32_t patternSwitch2969 = 0;
    int32_t patternSwitch2970 = 0;
    int32_t treeSwitch3778 = 0;
    int32_t patternSwitch3771 = 0;
    int32_t patternSwitch145 = 0;
    int32_t treeSwitch2627 = 0;
    int32_t treeSwitch3780 = 0;
    int32_t treeSwitch5279 = 0;
    int32_t patternSwitch2651 = 0;
    int32_t treeSwitch3781 = 0;
    int32_t treeSwitch4207 = 0;
    int32_t treeSwitch4275 = 0;
    int32_t treeSwitch5280 = 0;
    int32_t treeSwitch5281 = 0;
    int32_t treeSwitch5282 = 0;
    int32_t treeSwitch1764 = 1;
    int32_t seamChoice1 = 0;
    int32_t seamChoice2 = 0;
    double seamValue1 = 0;
    double seamValue2 = 0;
    double seamValue3 = 0;
    double seamValue4 = 0;
    int32_t removeConnectorNotches = 0;
    int32_t removeVeeNotches = 0;
    int32_t markerNotchSpacing = 0;
    double clipHole3792 = 0;
    double clipHole3791 = 0;
    double clipHole3790 = 0;
    double clipHole3794a = 0;
    double clipHole3793a = 0;
    double clipHole3794b = 0;
    double clipHole3793b = 0;
    int32_t markerNotchSide = 0;
    int32_t machineCutStraights = 0;
    int32_t optionCombo8992 = 1;
    double connStraightMinInnerRadius = 0;
    double junctionValue1 = 100.0;
    double junctionValue2 = 50.0;
    double junctionValue3 = 50.0;
    double junctionValue4 = 25.0;
    double junctionValue5 = 25.0;
    int32_t junctionDimsFirst = 1;
    double doubleSkinValue34 = 0;
    double doubleSkinValue142 = 0;
    double doubleSkinValue143 = 0;
    int32_t doubleSkinOption6639 = 1;
    int32_t doubleSkinOption6640 = 0;
    int32_t treeSwitch6641 = 1;
    int32_t treeSwitch9446 = 0;
    int32_t tailValue1 = 0;
    int32_t tailValue2 = 0;
    int32_t tailValue3 = 0;
    int32_t defaultSpecRect = 0;
    int32_t defaultSpecRound = 0;
    int32_t defaultSpecOval = 0;
    int32_t defaultSpecRectMix = 0;
    int32_t defaultSpecSheet = 0;
    int32_t defaultSpecPipework = 0;
    int32_t defaultSpecCableTray = 0;
    int32_t defaultInsulSpecRect = 0;
    int32_t defaultInsulSpecRound = 0;
    int32_t defaultInsulSpecOval = 0;
    int32_t defaultInsulSpecPipework = 0;
    int32_t lastCategory = 0;
    int32_t useCategoryDefaults = 0;
    int32_t oversizeDefault2 = 0;
    int32_t oversizeDefault4 = 0;
    int32_t oversizeDefault8 = 0;
    int32_t oversizeDefault6 = 0;
    int32_t oversizeDefault1 = 0;
    int32_t oversizeDefault10 = 0;
    int32_t oversizeDefault12 = 0;
    int32_t oversizeDefault2b = 0;
    int32_t oversizeDefault4b = 0;
    int32_t oversizeDefault8b = 0;
    int32_t oversizeDefault6b = 0;
    int32_t oversizeDefault1b = 0;
    int32_t oversizeDefault10b = 0;
    int32_t oversizeDefault12b = 0;
    int32_t autoOversizeMode = 0;
    int32_t autoOversizeChoice = 0;
    double autoOversizeValue = 0;
    int32_t autoOversizeCombo = 0;
    int32_t reservedOne = 1;
    int32_t reservedZero = 0;
    int32_t treeSwitch3779 = 0;
    int32_t treeSwitch3777 = 0;
    int32_t treeSwitch6586 = 1;
    double insulationBase1 = 0;
    double insulationBase2 = 0;
    double insulation115Value1 = 0;
    double insulation115Value2 = 0;
    double insulation114Value1 = 0;
    double insulation114Value2 = 0;
    int32_t insulation115Kind1 = 0;
    int32_t insulation115Kind2 = 2;
    int32_t insulation114Kind1 = 0;
    int32_t insulation114Kind2 = 1;
    double insulationValue186 = 0;
    int32_t insulationOption5224 = 0;
    DynArray<double> straightLengths;
    double straightValue4216 = 0;
    double straightValue4217 = 0;
    double straightValue4455 = 0;
    double straightValue4717 = 10000.0;
    int32_t straightOption3731 = 0;
    int32_t straightChoice1050 = 0;
    int32_t straightChoice138 = 0;
    int32_t straightChoice1052 = 0;
    int32_t straightOption3598 = 0;
    double straightValue3732 = 0;
    double straightValue3733 = 0;
    double straightValue4456 = 0;
    double straightValue4218 = 0;
    double straightValue4457 = 0;
    double straightValue4503 = 0;
    int32_t straightOption4499a = 0;
    int32_t straightOption4499b = 0;
    int32_t straightOption4504 = 0;
    int32_t straightOption4500a = 1;
    int32_t straightOption4500b = 1;
    int32_t straightOption4501a = 1;
    int32_t straightOption4501b = 1;
    int32_t straightOption4504b = 0;
    int32_t straightOption5277 = 0;
    int32_t optionCount111 = 0;
    double optionValue1343 = 0;
    int32_t optionChoice3753 = 0;
    double optionValue4294a = 0;
    double optionValue4294b = 0;
    double optionAngle4294 = 0;
    int32_t tailInt165 = 165;
    int32_t tailFlag1 = 1;
    int32_t tailFlag2 = 1;
    int32_t tailFlag3 = 1;
    int32_t tailFlag4 = 1;
    int32_t tailFlag5 = 1;
    int32_t tailInt0a = 0;
    int32_t tailInt0b = 0;
    int32_t lastRectConnector = 0;
    int32_t lastRoundConnector = 0;
    int32_t lastOvalConnector = 0;
    int32_t lastSeam = 0;
    double machineCutStraightValue = 10000.0;
    // Not stored: 3D dimension labels show the dims' captions for every
    // pattern number, not only 400 to 500.
    int32_t dimCaptionLabels = 0;

private:
    void RunHook(int32_t hook, bool reading);

    int32_t loadFailed = 0;

    TakeOffInfo(const TakeOffInfo&) = delete;
    TakeOffInfo& operator=(const TakeOffInfo&) = delete;
};

#endif
