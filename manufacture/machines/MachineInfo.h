// MachineInfo: an NC machine with its tools and the default tool of each cut
// type, looked up by tool code.
#ifndef VOK_MANUFACTURE_MACHINES_MACHINEINFO_H
#define VOK_MANUFACTURE_MACHINES_MACHINEINFO_H

#include <cstdint>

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

private:
    MachineInfo(const MachineInfo&) = delete;
    MachineInfo& operator=(const MachineInfo&) = delete;
};

#endif
