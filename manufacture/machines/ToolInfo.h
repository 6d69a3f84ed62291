// ToolInfo: one tool of an NC machine, a set of tool items ("TI" codes) with
// real and text values; ToolGlobal is one such item.
#ifndef VOK_MANUFACTURE_MACHINES_TOOLINFO_H
#define VOK_MANUFACTURE_MACHINES_TOOLINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ToolGlobal : public Storable
{
public:
    ToolGlobal(const char16_t* code, double value);
    ~ToolGlobal() override;

    VokText description;
    VokText code;
    double value;
    VokText textValue;
    int32_t valueType;
};

class ToolInfo : public Storable
{
public:
    explicit ToolInfo(const char16_t* name);
    ~ToolInfo() override;

    // The value of the item when the tool defines it; value keeps its
    // preset otherwise.
    bool GetItem(const char16_t* itemCode, double& value) const;
    // Sets the item, adding it when missing.
    void SetItem(const char16_t* itemCode, double value);

    DynPtrArray<ToolGlobal> globalItems;    // owning
    VokText name;
    VokText code;
    int32_t useState;

private:
    ToolInfo(const ToolInfo&) = delete;
    ToolInfo& operator=(const ToolInfo&) = delete;
};

#endif
