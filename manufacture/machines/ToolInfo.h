// ToolInfo: one tool of an NC machine, a set of tool items ("TI" codes) with
// real and text values; ToolGlobal is one such item, ToolDetail the
// definition of an item kept per material page or condition row.
#ifndef VOK_MANUFACTURE_MACHINES_TOOLINFO_H
#define VOK_MANUFACTURE_MACHINES_TOOLINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ToolGlobal : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13903;

    ToolGlobal(const char16_t* code = nullptr, double value = 0);
    ToolGlobal(const char16_t* code, const char16_t* description, double value, int32_t valueType);
    // A text item (value type 5).
    ToolGlobal(const char16_t* code, const char16_t* description, const char16_t* textValue);
    ~ToolGlobal() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    ToolGlobal* Clone() const;

    VokText description;
    VokText code;
    double value;
    VokText textValue;
    int32_t valueType;

private:
    ToolGlobal(const ToolGlobal&) = delete;
    ToolGlobal& operator=(const ToolGlobal&) = delete;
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

class ToolCondition;
class ToolPage;

class ToolInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13904;
    // Pages within this of the thickness are the thickness's page.
    static constexpr double GaugeTolerance = 0.0005;
    static constexpr double NoDistance = 2147483647.0;

    explicit ToolInfo(const char16_t* name = nullptr);
    ~ToolInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers the tool records and their pages, conditions and rows.
    static void RegisterStoredClasses();
    // Copies everything but the spare members; no page is current after it.
    void Assign(const ToolInfo& other);
    ToolInfo* Clone() const;
    static ToolInfo* NewDefault();

    // Name of the tool's file in its machine folder: code + ".VOK".
    VokText FileName() const;
    bool IsPtTool() const;
    double CurrentThickness() const;

    // ---- material pages ---------------------------------------------------
    // The page of the material and gauge of the material database; null,
    // with the current page kept, when the database has no such gauge.
    ToolPage* SelectMaterial(int32_t material, int32_t gauge, bool create);
    // The page within the gauge tolerance becomes current (null when none;
    // made when create is set).
    ToolPage* SelectPage(const char16_t* group, const char16_t* name, double thickness,
                         bool create);
    // The nearest page of the material; an empty page group matches any.
    ToolPage* FindPage(const char16_t* group, const char16_t* name, double thickness,
                       double& distance, bool checkMaterial);
    // A new page copied from the nearest page of the material, or null.
    ToolPage* AddPageLike(const char16_t* group, const char16_t* name, double thickness);
    ToolPage* AddPageForMaterial(int32_t material, int32_t gauge);

    // ---- items: global, then page, then condition items -------------------
    int32_t GetItemValue(const char16_t* key, double& value, double select);
    int32_t GetItemValueByCondition(const char16_t* key, double& value, const char16_t* choice);
    int32_t LookupItemValue(const char16_t* key, double& value, double select,
                            const char16_t* choice);
    int32_t GetItemText(const char16_t* key, VokText& text, double select);
    int32_t GetItemTextByCondition(const char16_t* key, VokText& text, const char16_t* choice);
    int32_t SetItemValue(const char16_t* key, double value, double select);
    int32_t SetItemValueByCondition(const char16_t* key, double value, const char16_t* choice);
    int32_t SetItemText(const char16_t* key, const VokText& text, double select);
    int32_t SetItemTextByCondition(const char16_t* key, const VokText& text,
                                   const char16_t* choice);
    // The value truncated toward zero; value is the default.
    int32_t GetItemInt(const char16_t* key, int32_t& value, int32_t select);
    int32_t GetItemIntByCondition(const char16_t* key, int32_t& value, const char16_t* choice);
    int32_t GetPassCount();

    int32_t GetPlainValue(const char16_t* code, double& value);
    int32_t GetPlainText(const char16_t* code, VokText& text);
    int32_t SetPlainValue(const char16_t* code, double value);
    int32_t SetPlainText(const char16_t* code, const VokText& text);
    int32_t FindConditionItem(const char16_t* key, int32_t& condition, int32_t& item);
    int32_t FindRowByLimit(const char16_t* key, double select, int32_t& condition, int32_t& item,
                           int32_t& row);
    int32_t FindRowByChoice(const char16_t* key, const char16_t* choice, int32_t& condition,
                            int32_t& item, int32_t& row);
    int32_t GetCellValue(int32_t condition, int32_t item, int32_t row, double& value);
    int32_t GetCellText(int32_t condition, int32_t item, int32_t row, VokText& text);
    int32_t SetCellValue(int32_t condition, int32_t item, int32_t row, double value);
    int32_t SetCellText(int32_t condition, int32_t item, int32_t row, const VokText& text);

    // Row keys of the current page: limits below no-limit, choice names, and
    // the keys of the table that holds an item as a comma list.
    int32_t GetConditionLimits(const char16_t* code, DynArray<double>& list);
    int32_t GetItemRowTexts(const char16_t* code, DynPtrArray<VokText>& list);
    VokText GetItemValueList(const char16_t* key);

    // The NC writer's access to global items (case ignored); value keeps
    // its preset when the tool does not define the item.
    bool GetItem(const char16_t* itemCode, double& value) const;
    // Sets the global item, adding it when missing.
    void SetItem(const char16_t* itemCode, double value);

    int32_t spareInt1 = 1;
    int32_t spareInt2 = 1;
    DynPtrArray<ToolGlobal> globalItems;       // owning
    DynPtrArray<VokText> spareTexts;           // owning
    DynPtrArray<ToolDetail> pageItems;         // owning
    DynPtrArray<ToolCondition> conditions;     // owning
    DynArray<double> spareReals;
    DynPtrArray<ToolPage> pages;               // owning
    VokText name;
    VokText code;
    // 0 not used, 1 used, 2 used and the default tool of its cut type.
    int32_t useState;
    // Not stored: the page that page and condition lookups read.
    ToolPage* currentPage = nullptr;

private:
    ToolGlobal* FindGlobal(const VokText& code) const;
    int32_t FindPageItem(const VokText& code) const;

    ToolInfo(const ToolInfo&) = delete;
    ToolInfo& operator=(const ToolInfo&) = delete;
};

#endif
