#include "manufacture/machines/ToolInfo.h"

#include <new>

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

ToolDetail::ToolDetail(const char16_t* itemCode, const char16_t* itemDescription,
                       int32_t itemValueType)
    : description(itemDescription), code(itemCode), valueType(itemValueType)
{
}

ToolDetail::~ToolDetail() = default;

uint32_t ToolDetail::ClassId() const
{
    return ClassIdValue;
}

Storable* ToolDetail::Create()
{
    return new (std::nothrow) ToolDetail();
}

void ToolDetail::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ToolDetail::Create, ClassIdValue, u"ToolDetail");
}

void ToolDetail::Serialise(StoreArchive& archive)
{
    archive.TransferText(description);
    archive.TransferText(code);
    archive.Transfer(valueType);
    archive.EndObject();
}

ToolDetail* ToolDetail::Clone() const
{
    return new (std::nothrow) ToolDetail(code.CStr(), description.CStr(), valueType);
}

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
