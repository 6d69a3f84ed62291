// MachineInfo: an NC machine of the shop (profile cutter, rotary cutter or
// shear) with its tools, the default tool of each cut type, its output,
// table, remnant, web and section settings, stored in its own folder.
#ifndef VOK_MANUFACTURE_MACHINES_MACHINEINFO_H
#define VOK_MANUFACTURE_MACHINES_MACHINEINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/CustomTakeOffInfo.h"
#include "database/StreamLineInfo.h"
#include "manufacture/machines/MaterialList.h"
#include "manufacture/machines/ToolInfo.h"
#include "persist/Storable.h"

class Box2D;

class MachineInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 12049702;
    static constexpr int32_t CutTypeCount = 9;
    static constexpr int32_t CutTypeNone = 6;
    // Machine kinds.
    static constexpr int32_t KindProfile = 0;
    static constexpr int32_t KindRotary = 1;
    static constexpr int32_t KindShear = 3;

    explicit MachineInfo(int32_t machineKind = KindProfile);
    ~MachineInfo() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers the machine record and the tools and records it stores.
    static void RegisterStoredClasses();

    // ---- folders and files ----------------------------------------------------
    // The database folder, name and ".mch/".
    VokText Folder() const;
    // "MACHINE.VOK" and the tool files of a machine folder (ending in "/");
    // false when the machine file is missing or does not read.
    bool Load(const VokText& machineFolder);
    // "MACHINE.VOK" (and one file per tool when asked) into Folder(); false
    // without database-edit rights, for a machine whose file did not read,
    // or when a file cannot be written.
    bool Save(bool withTools);
    // The record stored in one file (a filter); the name becomes the file's.
    bool LoadFromFile(const VokText& path);
    // The first free default name for a machine or a filter; false when none.
    bool MakeUniqueName(bool forFilter);
    // The machine's program file for a name: its NC folder, prefix, name,
    // "." and extension (prefix and extension trimmed and stored back).
    VokText FileName(const char16_t* name);
    VokText SecondFileName(const char16_t* name);

    // ---- tools and items ------------------------------------------------------
    // Cut type 0..8 of a tool code by its first two letters; 6 ("NT") when
    // none matches.
    static int32_t CutTypeOf(const VokText& code);
    static const char16_t* CutTypeCode(int32_t cutType);
    static VokText CutTypeName(int32_t cutType);
    // Index of the tool of the code (cut at its first "("), or -1; with the
    // fallback the cut type's default tool, its first tool or "NT0" stand in.
    int32_t FindTool(const char16_t* code, bool fallback) const;
    int32_t FindToolOfCutType(int32_t cutType) const;
    // A tool of the code named from the tool base; its index, else -1.
    int32_t AddToolFromToolBase(const char16_t* code);
    ToolInfo* ToolAt(int32_t index) { return tools.At(index); }
    // Appends a tool (owned) with the code; returns it.
    ToolInfo* AddTool(const char16_t* name, const char16_t* code);
    VokText ToolName(const char16_t* code) const;
    ToolInfo* FindToolByName(const char16_t* toolName) const;
    // The first tool whose code begins with "CT", or null.
    ToolInfo* FirstCuttingTool() const;
    // The first "PT" tool with a TI22 above 0, else such an "MT" tool.
    ToolInfo* FirstPenOrMarker() const;
    // The "DT" tool whose TI133 is nearest the diameter (the first on ties).
    ToolInfo* NearestDrill(double diameter) const;
    // Index of the tool whose code is the code; with the fallback, of the
    // first tool of the code's cut type. -1 when none.
    int32_t FindToolByCode(const char16_t* code, int32_t fallback) const;
    // Machine items by code (case ignored).
    bool GetItemValue(const char16_t* code, double& value) const;
    bool GetItemInt(const char16_t* code, int32_t& value) const;
    bool GetItemText(const char16_t* code, VokText& value) const;
    int32_t AddItem(const char16_t* code, const char16_t* text, int32_t type);
    // The rotary machine's two pairs of items TI256-TI259, TI263 choosing.
    bool FirstPairActive() const;
    double ActivePairSum() const;
    double OtherPairSum() const;
    double SecondPairSum() const;
    // The comma-separated feature list holds the number.
    bool IsFeatureActive(int32_t number) const;
    bool HasOption(int32_t number) const { return IsFeatureActive(number); }
    // Nine default tools, a no-tool entry, and a tool order that lists every
    // tool once.
    void Validate();
    void ResetDefaultTools();
    // Copies another record but for the members a new machine keeps.
    void Assign(const MachineInfo& other);
    // Narrows a box to keep clear of the remnant cuts.
    void ClampToRemnantCuts(Box2D& box, const Box2D& sheetBox) const;
    // Copies the simplify switch and the stored fields of streamLine.
    void AssignStreamLine(const MachineInfo& other);
    // Half the cutting width ("TI04") of the tool for cut type "CT"; false
    // when the machine has no such tool or the tool no width.
    bool CutHalfWidth(double& half);

    // ---- stored members, in stored order --------------------------------------
    // Section 1.
    VokText name;
    int32_t cornerInEditor = 0;
    int32_t parkAtEnd = 0;
    // Corners: 0 bottom left, 1 top left, 2 bottom right, 3 top right.
    int32_t homeCorner = 0;
    int32_t parkCorner = 0;
    int32_t twoTables = 0;
    double tableGap = 0;
    // Trims of the leftover strips: in Y (a cut parallel to X) and in X.
    int32_t remnantCutY = 0;
    int32_t remnantCutX = 0;
    double minRemnantY = 0;
    double minRemnantX = 0;
    int32_t originCorner = 0;
    int32_t cutOrderCorner = 0;
    double tableWidth = 0;
    double tableHeight = 0;
    // Decimal places of the output minus one; below 0: not set yet (1 metric,
    // 2 imperial once the writer needs it).
    int32_t decimalPlaces = 0;
    int32_t homeAtSheetCorner = 0;
    int32_t spare1 = 0;
    // Automatic cut order: pierce-point rule 0-7, or no automatic order.
    int32_t cutOrderMethod = 0;
    // Rows (1) or columns of the cut order's bands.
    int32_t nestPageChoice = 0;
    int32_t keepCutOrder = 0;
    // Programs are written for pre-kerfed contours; the common-line gap then
    // leaves room for half the "CT" tool's cutting width.
    int32_t preKerfed = 0;
    int32_t relativeMotion = 0;
    // With ownUnits the machine works in inches (inchUnits) or millimetres
    // whatever the system's units.
    int32_t ownUnits = 0;
    int32_t inchUnits = 0;
    double outputScale = 1;
    // The post-processor module's file; a bare name is loaded from folder.
    VokText postProcessor;
    VokText fileExtension;
    int32_t spare3 = 0;
    int32_t spare4 = 0;
    DynPtrArray<VokText> defaultTools;  // owning, index = cut type
    VokText filePrefix;
    char16_t spareChar = 0;
    int32_t kind;
    int32_t remnantClearY = 0;
    int32_t remnantClearX = 0;
    VokText controllerText;
    int32_t mainPageSwitch = 0;
    // Section 2: with multiTorch the cut order follows toolOrder.
    int32_t multiTorch = 0;
    DynPtrArray<VokText> toolOrder;  // owning
    // Section 3.
    int32_t markingEnabled = 0;
    DynArray<int32_t> markingItems;
    // Section 4.
    // Cut feed when neither the post-processor nor the tool gives one.
    double feedRate = 0;
    int32_t autoReload = 0;
    int32_t spare5 = 1;
    double originX = 0;
    double originY = 0;
    // Comma-separated numbers of the post-processor features switched on.
    VokText activeFeatures;
    int32_t suppressRemarks = 0;
    // Sheet header remark codes; a code of 0 or below joins the next remark.
    DynArray<int32_t> headerFields;
    int32_t noReloadOnMaterialChange = 0;
    int32_t noReloadOnGaugeChange = 0;
    // Section 5.
    int32_t cutSheetCuts = 0;
    int32_t parkCentral = 0;
    int32_t remnantYAtLowSide = 0;
    int32_t remnantYLate = 1;
    int32_t remnantXAtHighSide = 1;
    int32_t remnantXLate = 1;
    int32_t remnantKeepY = 0;
    int32_t remnantKeepX = 0;
    // Web cuts of the skeleton.
    int32_t webCuts = 0;
    int32_t webByCount = 1;
    int32_t webCountX = 2;
    int32_t webCountY = 2;
    double webPitchX = 0;
    double webPitchY = 0;
    int32_t sheetCutsAfterParts = 1;
    double webEndClearance = 0;
    int32_t sectionLeadStyle = 0;
    // Section 6.
    int32_t noTransitionLines = 0;
    int32_t fullCircles = 0;
    int32_t blockAtEnd = 0;
    int32_t blockCorner = 0;
    // Where nesting starts; a record stored without it takes homeCorner.
    int32_t nestCorner = 0;
    // Section 7: the import filter's fill test and the accepted materials.
    int32_t importFillTest = 0;
    int32_t importAnyMaterial = 0;
    MaterialList materials;
    double importMinFillPercent = 99.0;
    // Section 8.
    int32_t importClassify = 0;
    double importLimit1 = 0;
    int32_t importTest1 = 0;
    int32_t importTest2 = 0;
    VokText importText1;
    double importLimit2 = 0;
    double importLimit3 = 0;
    VokText importText2;
    // Corner treatment before the kerf: acute corners between lines are
    // opened or get a spike along their bisector; 0 leaves them alone.
    int32_t sharpCornerTreatment = 0;
    int32_t importTest3 = 1;
    int32_t importTest4 = 0;
    // Section 9.
    int32_t featurePageSwitch = 0;
    int32_t autoToolPages = 1;
    // Section 10: the writer simplifies each island with streamLine.
    int32_t streamLineEnabled = 0;
    StreamLineInfo streamLine;
    // Section 11.
    int32_t importRotate = 0;
    int32_t importRotateMode = 0;
    int32_t singlePass = 0;
    VokText ductBoardTool1, ductBoardTool2, ductBoardTool3, ductBoardTool4;
    double ductBoardValue1 = 1000000, ductBoardValue2 = 1000000, ductBoardValue3 = 1000000,
           ductBoardValue4 = 1000000;
    VokText ductBoardTool5, ductBoardTool6;
    int32_t ductBoardSwitch1 = 1;
    int32_t ductBoardSwitch2 = 1;
    int32_t singlePassValid = 0;
    VokText ductBoardCutTool, ductBoardGrooveTool, ductBoardMarkTool;
    double ductBoardValue5 = 0;
    VokText ductBoardTool7;
    double ductBoardValue6 = 1000000;
    // Section 12.
    DynPtrArray<ToolGlobal> machineItems;  // owning
    DynPtrArray<CustomTakeOffInfo> customOrder1;  // owning
    VokText secondFileExtension;
    VokText secondFilePrefix;
    DynPtrArray<CustomTakeOffInfo> customOrder2;  // owning
    // Section 13: sectional processing along X.
    int32_t sectionProcessing = 0;
    int32_t sectionRipCuts = 0;
    double sectionLength = 1000;
    int32_t sectionReverse = 0;
    double sectionValue = 0;
    double sectionLength2 = 1000;
    VokText sectionLeadStyleName;
    int32_t sectionWebCuts = 0;
    int32_t sectionRipLast = 0;
    // Section 14.
    int32_t spare7 = 0;

    // The machine's tools, read from their own files.
    DynPtrArray<ToolInfo> tools;  // owning

    // ---- settings the record does not store -----------------------------------
    // The folder a bare post-processor name is loaded from.
    VokText folder;
    // Where programs go when set; else the NC folder of the machine's kind.
    VokText ncFolder;
    // Tool passes follow toolOrder when sequenceOn is set and sequenceOff not.
    int32_t sequenceOff = 0;
    int32_t sequenceOn = 0;
    // Sections are fitted to the parts again on each preparation.
    int32_t fittedSections = 0;
    // Take-off settings the machine keeps for itself; they replace the take-off
    // options' own while ownTakeOff is set. Slots by type: texts 0, 1, 2,
    // 11-16, 21; values 11-14, 21; integers 17-19 (-1: no slot).
    int32_t ownTakeOff = 0;
    VokText takeOffTexts[10];
    double takeOffValues[5] = {0, 0, 0, 0, 0};
    double switchSize = 0;
    int32_t takeOffInts[3] = {0, 0, 0};
    static int32_t TakeOffTextSlot(int32_t type)
    {
        return type >= 0 && type <= 2 ? type : type >= 11 && type <= 16 ? type - 8
                                                : type == 21 ? 9 : -1;
    }
    static int32_t TakeOffValueSlot(int32_t type)
    {
        return type >= 11 && type <= 14 ? type - 11 : type == 21 ? 4 : -1;
    }
    static int32_t TakeOffIntSlot(int32_t type) { return type >= 17 && type <= 19 ? type - 17 : -1; }
    // Contours are processed for the tools (kerf, leads) before cutting.
    int32_t islandProcessing = 1;
    // Largest sheet the machine takes, checked while sheetLimitOn is set.
    int32_t sheetLimitOn = 0;
    double maxSheetWidth = 0;
    double maxSheetLength = 0;
    double traverseRate = 0;
    // The machine file did not read: Save leaves it alone.
    int32_t loadFailed = 0;

private:
    MachineInfo(const MachineInfo&) = delete;
    MachineInfo& operator=(const MachineInfo&) = delete;
};

// The database's "FILTERS" folder, made when asked; empty when it cannot be.
VokText FiltersFolder(bool make);
// A filter record into FiltersFolder() + its name; false when not written.
bool SaveFilter(MachineInfo& record);

#endif
