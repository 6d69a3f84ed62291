// ToolInfo: one tool of an NC machine, a set of tool items ("TI" codes) with
// real and text values; ToolGlobal is one such item, ToolDetail the
// definition of an item kept per material page or condition row.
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

class ToolDetail : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13905;

    ToolDetail(const char16_t* code = nullptr, const char16_t* description = nullptr,
               int32_t valueType = 0);
    ~ToolDetail() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClasses();
    ToolDetail* Clone() const;

    VokText description;
    VokText code;
    // Kind number of the item in the tool base (1..5, 0 unknown).
    int32_t valueType;

private:
    ToolDetail(const ToolDetail&) = delete;
    ToolDetail& operator=(const ToolDetail&) = delete;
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
