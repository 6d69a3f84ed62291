// MachineInfo: an NC machine with its tools and the default tool of each cut
// type, looked up by tool code.
#ifndef VOK_MANUFACTURE_MACHINES_MACHINEINFO_H
#define VOK_MANUFACTURE_MACHINES_MACHINEINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/StreamLineInfo.h"
#include "persist/Storable.h"

class ToolInfo;

class MachineInfo : public Storable
{
public:
    static constexpr int32_t CutTypeCount = 9;
    static constexpr int32_t CutTypeNone = 6;

    MachineInfo();
    ~MachineInfo() override;

    // Cut type 0..8 of a tool code by its first two letters; 6 ("NT") when
    // none matches.
    static int32_t CutTypeOf(const VokText& code);
    static const char16_t* CutTypeCode(int32_t cutType);

    // Index of the tool of the code (cut at its first "("), or -1; with the
    // fallback the cut type's default tool, its first tool or "NT0" stand in.
    int32_t FindTool(const char16_t* code, bool fallback) const;
    ToolInfo* ToolAt(int32_t index) { return tools.At(index); }
    // Appends a tool (owned) with the code; returns it.
    ToolInfo* AddTool(const char16_t* name, const char16_t* code);
    // The first tool whose code holds "CT", or null.
    ToolInfo* GetCuttingTool();
    // Index of the tool whose code is the code; with the fallback, of the
    // first tool of the code's cut type. -1 when none.
    int32_t FindToolByCode(const char16_t* code, int32_t fallback) const;
    // The option list (comma-separated numbers) holds the number.
    bool HasOption(int32_t number) const;

    int32_t kind;
    VokText name;
    DynPtrArray<ToolInfo> tools;        // owning
    DynPtrArray<VokText> defaultTools;  // owning, index = cut type
    // Tool names in cutting order; passes follow it when sequenceOn is set
    // and sequenceOff is not.
    DynPtrArray<VokText> toolSequence;  // owning
    int32_t sequenceOff = 0;
    int32_t sequenceOn = 0;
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

    // Corner treatment before the kerf: acute corners between lines are
    // opened or get a spike along their bisector; 0 leaves them alone.
    int32_t sharpCornerTreatment = 0;

    // Simplification and common-line cutting
    // Programs are written for pre-kerfed contours; the common-line gap then
    // leaves room for half the "CT" tool's cutting width.
    int32_t preKerfed = 0;
    // The writer simplifies each island with streamLine before writing it.
    int32_t streamLineEnabled = 0;
    StreamLineInfo streamLine;
    // Copies the simplify switch and the stored fields of streamLine.
    void AssignStreamLine(const MachineInfo& other);
    // Half the cutting width ("TI04") of the tool for cut type "CT"; false
    // when the machine has no such tool or the tool no width.
    bool CutHalfWidth(double& half);

    // Table and corners (0 bottom left, 1 top left, 2 bottom right, 3 top right).
    double tableX = 0;
    double tableY = 0;
    int32_t originCorner = 0;
    int32_t sheetCorner = 0;
    int32_t startCorner = 0;
    int32_t homeAtSheetCorner = 0;
    int32_t relativeOutput = 0;
    double traverseRate = 0;
    // Comma-separated numbers of the options switched on.
    VokText ncFeatures;

    // Automatic cut order: pierce-point rule 0-7, rows or columns of bands,
    // grouping by the tool sequence, or no automatic order at all.
    int32_t noAutoCutOrder = 0;
    int32_t startPointRule = 0;
    int32_t axisChoice = 0;
    int32_t cutInToolOrder = 0;

    // Trims along the sheet edges.
    int32_t horizontalTrimOn = 0;
    int32_t verticalTrimOn = 0;
    double horizontalTrimMinimum = 0;
    double verticalTrimMinimum = 0;
    int32_t horizontalTrimAtLowEdge = 0;
    int32_t verticalTrimAtHighEdge = 1;
    int32_t horizontalTrimAfterParts = 1;
    int32_t verticalTrimAfterParts = 1;
    int32_t horizontalTrimStepped = 0;
    int32_t verticalTrimStepped = 0;
    int32_t horizontalTrimClearance = 0;
    int32_t verticalTrimClearance = 0;

    // Cross cuts of the skeleton.
    int32_t crossCutsOn = 0;
    int32_t crossCutsByCount = 1;
    int32_t crossCutCountX = 2;
    int32_t crossCutCountY = 2;
    double crossCutPitchX = 0;
    double crossCutPitchY = 0;
    double crossCutEndMargin = 0;

    // NC output: where programs go and how the post-processor is set up.
    // The post-processor module's file, loaded from the machine's folder only.
    VokText postProcessor;
    VokText folder;
    // Programs are written as ncFolder + filePrefix + name + "." + fileExtension.
    VokText ncFolder;
    VokText filePrefix;
    VokText fileExtension;
    // Decimal places of the output minus one; below 0: not set yet (1 metric,
    // 2 imperial once the writer needs it).
    int32_t decimalPlaces = 0;
    int32_t suppressRemarks = 0;
    int32_t homeCorner = 0;
    double outputScale = 1;
    double originX = 0;
    double originY = 0;
    // With ownUnits the machine works in inches (inchUnits) or millimetres
    // whatever the system's units.
    int32_t ownUnits = 0;
    int32_t inchUnits = 0;
    int32_t autoReload = 0;
    int32_t noReloadOnMaterialChange = 0;
    int32_t noReloadOnGaugeChange = 0;
    int32_t twoTables = 0;
    int32_t parkCentral = 0;
    double tableGap = 0;
    // Cut feed when neither the post-processor nor the tool gives one.
    double feedRate = 0;
    int32_t fullCircles = 0;
    int32_t noTransitionLines = 0;
    // Sheet header remark codes; a code of 0 or below joins the next remark.
    DynArray<int32_t> headerFields;
    // The machine's program file for a name: the NC folder, prefix, name,
    // "." and extension (prefix and extension trimmed and stored back).
    VokText FileName(const char16_t* name);
    bool IsFeatureActive(int32_t number) const { return HasOption(number); }

    // Sectional processing along X.
    int32_t sectionalProcessing = 0;
    int32_t fittedSections = 0;
    int32_t sectionsFromHighX = 0;
    double sectionWidth = 1000;
    double maxSectionWidth = 1000;

private:
    MachineInfo(const MachineInfo&) = delete;
    MachineInfo& operator=(const MachineInfo&) = delete;
};

#endif
