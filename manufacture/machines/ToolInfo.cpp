#include "manufacture/machines/ToolInfo.h"

#include <new>

ToolGlobal::ToolGlobal(const char16_t* itemCode, double itemValue)
    : code(itemCode), value(itemValue), valueType(0)
{
}

ToolGlobal::~ToolGlobal() = default;

ToolInfo::ToolInfo(const char16_t* toolName)
    : globalItems(true), name(toolName), useState(1)
{
}

ToolInfo::~ToolInfo() = default;

bool ToolInfo::GetItem(const char16_t* itemCode, double& value) const
{
    VokText wanted(itemCode);
    for (int32_t i = 0; i < globalItems.Count(); ++i) {
        const ToolGlobal* item = globalItems.Items()[i];
        if (item && item->code.Equals(wanted)) {
            value = item->value;
            return true;
        }
    }
    return false;
}

void ToolInfo::SetItem(const char16_t* itemCode, double value)
{
    VokText wanted(itemCode);
    for (int32_t i = 0; i < globalItems.Count(); ++i) {
        ToolGlobal* item = globalItems.Items()[i];
        if (item && item->code.Equals(wanted)) {
            item->value = value;
            return;
        }
    }
    if (ToolGlobal* item = new (std::nothrow) ToolGlobal(itemCode, value))
        globalItems.InsertAt(item, -1);
}
