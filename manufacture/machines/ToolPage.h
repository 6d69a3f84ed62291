// ToolPage: the settings of a tool for one material and thickness, with a
// condition table (ToolConditionBody) per tool condition (ToolCondition);
// each row of a table, and the page's item values, is a ToolColumn.
#ifndef VOK_MANUFACTURE_MACHINES_TOOLPAGE_H
#define VOK_MANUFACTURE_MACHINES_TOOLPAGE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"
#include "persist/StoreArchive.h"

class ToolDetail;
class ToolInfo;

class ToolColumn : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13901;

    ToolColumn();
    // A row of new cells: 0 and the new-cell text.
    explicit ToolColumn(int32_t cells);
    ~ToolColumn() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    ToolColumn* Clone() const;

    double ValueAt(int32_t j) const;
    VokText TextAt(int32_t j) const;

    DynArray<double> values;
    DynPtrArray<VokText> texts; // owning

private:
    ToolColumn(const ToolColumn&) = delete;
    ToolColumn& operator=(const ToolColumn&) = delete;
};

class ToolCondition : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 14019901;

    ToolCondition(const char16_t* code = nullptr, const char16_t* description = nullptr);
    ~ToolCondition() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    ToolCondition* Clone() const;

    VokText description;
    VokText code;
    DynPtrArray<ToolDetail> items; // owning

private:
    ToolCondition(const ToolCondition&) = delete;
    ToolCondition& operator=(const ToolCondition&) = delete;
};

class ToolConditionBody : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 23039901;
    static constexpr double NoLimit = 2147483647.0;

    ToolConditionBody();
    ~ToolConditionBody() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    ToolConditionBody* Clone() const;

    // Row index of the limit, added with the values of the next larger
    // range; -1 for a table keyed by choices.
    int32_t AddLimit(double limit, int32_t items);
    // Row index of the choice in natural order; the table becomes keyed by
    // choices.
    int32_t AddChoice(const char16_t* name, int32_t items);
    // Limits left, 0 when refused (the last row stays).
    int32_t RemoveLimit(int32_t row);
    // Choices left, -1 when refused (the last choice stays).
    int32_t RemoveChoice(int32_t row);
    int32_t RowCount() const { return columns.Count(); }
    ToolColumn* Row(int32_t r) const;

    DynArray<double> limits;
    DynPtrArray<VokText> choices; // owning
    int32_t byChoice = 0;
    DynPtrArray<ToolColumn> columns; // owning

private:
    ToolColumn* NewRowLike(int32_t i, int32_t items) const;

    ToolConditionBody(const ToolConditionBody&) = delete;
    ToolConditionBody& operator=(const ToolConditionBody&) = delete;
};

class ToolPage : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13902;

    ToolPage();
    // A page of new cells for the tool's page items and conditions,
    // appended to the tool's pages.
    ToolPage(ToolInfo* tool, const char16_t* group, const char16_t* name, double thickness);
    // A copy of the source's columns and tables, appended to the tool's pages.
    ToolPage(ToolInfo* tool, const char16_t* group, const char16_t* name, double thickness,
             const ToolPage& source);
    ~ToolPage() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // A copy that belongs to no tool.
    ToolPage* Clone() const;
    void AddItemColumn(const DynPtrArray<ToolDetail>* pageItems);
    // The gauge as shown to the user; "0" when the material database does
    // not know it. An empty group text is taken from the database.
    VokText GetGaugeText();
    ToolColumn* ItemColumn() const;
    ToolConditionBody* Table(int32_t c) const;

    double thickness = 0;
    VokText materialGroup;
    VokText materialName;
    DynPtrArray<ToolColumn> itemColumns;            // owning; only the first is read
    DynPtrArray<ToolConditionBody> conditionTables; // owning; parallel to the conditions

private:
    void CopyFrom(const ToolPage& source);

    ToolPage(const ToolPage&) = delete;
    ToolPage& operator=(const ToolPage&) = delete;
};

#endif
