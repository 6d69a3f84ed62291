// MachineInfo: an NC machine with its tools and the default tool of each cut
// type, looked up by tool code.
#ifndef VOK_MANUFACTURE_MACHINES_MACHINEINFO_H
#define VOK_MANUFACTURE_MACHINES_MACHINEINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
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

    int32_t kind;
    VokText name;
    DynPtrArray<ToolInfo> tools;        // owning
    DynPtrArray<VokText> defaultTools;  // owning, index = cut type
    // Tool names in cutting order; passes follow it when sequenceOn is set
    // and sequenceOff is not.
    DynPtrArray<VokText> toolSequence;  // owning
    int32_t sequenceOff = 0;
    int32_t sequenceOn = 0;

private:
    MachineInfo(const MachineInfo&) = delete;
    MachineInfo& operator=(const MachineInfo&) = delete;
};

#endif
