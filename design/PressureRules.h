// PressureRule: which loss table of the resistance database applies to a
// group of fittings, and how the table's row, column and header values are
// worked out from the fittings' dimensions, flows and end numbers.
// PressureRuleSet: the rules of "pressrules.cfg" and of the resistance links,
// in order.
#ifndef VOK_DESIGN_PRESSURERULES_H
#define VOK_DESIGN_PRESSURERULES_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class ItemStruct;
class Window;

class PressureRule
{
public:
    // Flow types.
    static constexpr int32_t FlowAny = 0;
    static constexpr int32_t FlowSupply = 1;
    static constexpr int32_t FlowExtract = 2;

    PressureRule() = default;
    PressureRule(const PressureRule&) = delete;
    PressureRule& operator=(const PressureRule&) = delete;

    int32_t AddHeader(const char16_t* text) { return Append(headerNames, text); }
    int32_t AddRow(const char16_t* text) { return Append(rowNames, text); }
    int32_t AddColumn(const char16_t* text) { return Append(columnNames, text); }
    int32_t AddHeaderValue(const char16_t* text) { return Append(headerValues, text); }
    int32_t AddRowValue(const char16_t* text) { return Append(rowValues, text); }
    int32_t AddColumnValue(const char16_t* text) { return Append(columnValues, text); }
    int32_t AddAngleValue(const char16_t* text) { return Append(angleValues, text); }
    const char16_t* GetCode() const { return code.IsEmpty() ? u"" : code.CStr(); }
    void SetCode(const char16_t* text) { code = text ? text : u""; }
    const char16_t* GetNameText() const { return name.IsEmpty() ? u"" : name.CStr(); }
    // An empty name becomes the code followed by the pattern numbers.
    void SetName(const char16_t* text);
    // Sorts the pattern numbers and numbers the variables.
    void Finish();
    void NumberVariables();
    // The value of every variable for the items, the flows and end numbers.
    void EvaluateVariables(DynPtrArray<ItemStruct>& items);
    // An expression over the variables; 0 on any error, which is kept in
    // the rule's error text.
    double Evaluate(const VokText& expression);
    double ComputeLossFactor(DynPtrArray<ItemStruct>& items, double outflow, double inflow,
                             int32_t outletEnd, int32_t inletEnd, VokText& codeOut);
    // The rule applies to exactly these items with the flow type.
    int32_t Matches(DynPtrArray<ItemStruct>& items, int32_t flowType);
    // Why the latest loss-factor evaluation failed; empty when it did not.
    const VokText& GetError() const { return error; }

    DynArray<int32_t> fromCid;
    VokText name;
    VokText code;
    DynPtrArray<VokText> headerNames{true};
    DynPtrArray<VokText> rowNames{true};
    DynPtrArray<VokText> columnNames{true};
    DynPtrArray<VokText> headerValues{true};
    DynPtrArray<VokText> rowValues{true};
    DynPtrArray<VokText> columnValues{true};
    DynArray<double> variableValues;
    DynPtrArray<VokText> variableNames{true};
    DynArray<int32_t> endNumbers;
    double inflow = 0;
    double outflow = 0;
    int32_t inletEnd = 0;
    int32_t outletEnd = 0;
    int32_t flowType = FlowAny;
    int32_t angleCheck = 0;
    double angle = 90.0;
    DynPtrArray<VokText> angleValues{true};

private:
    static int32_t Append(DynPtrArray<VokText>& list, const char16_t* text);
    void NumberExpression(VokText& expression);
    double ItemVariable(DynPtrArray<ItemStruct>& items, VokText& variable);

    VokText error;
};

class PressureRuleSet
{
public:
    PressureRuleSet() = default;
    PressureRuleSet(const PressureRuleSet&) = delete;
    PressureRuleSet& operator=(const PressureRuleSet&) = delete;

    // Reads "pressrules.cfg"; 1 when the whole file was read without error.
    // A line in error is shown on the parent, or kept in the load error.
    int32_t LoadFile(const char16_t* path, Window* parent);
    int32_t AddDatabaseRules();
    PressureRule* FindByName(const char16_t* text) const;
    PressureRule* FindRule(DynPtrArray<ItemStruct>& items, int32_t flowType);
    PressureRule* FindRuleFor(DynPtrArray<ItemStruct>& items, int32_t flowType);
    int32_t Count() const { return rules.Count(); }
    PressureRule* At(int32_t index) const
    {
        return index >= 0 && index < rules.Count() ? rules.Items()[index] : nullptr;
    }
    // The message of the last file that failed to read, caption first.
    const VokText& LoadErrorCaption() const { return loadErrorCaption; }
    const VokText& LoadError() const { return loadError; }

    DynPtrArray<PressureRule> rules{true};

private:
    VokText loadErrorCaption;
    VokText loadError;
};

// The pattern CID of an item (its pattern number unless it has its own).
int32_t DesignItemCid(const ItemStruct* item);

#endif
