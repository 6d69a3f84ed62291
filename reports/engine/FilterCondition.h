// FilterCondition: a stored filter expression ("#43=Bend*&#3>100") parsed
// into a tree of conditions on data-dictionary fields. A node holds when its
// own test holds and, when it has children, at least one child does; the
// root tests nothing, so an empty expression accepts every record.
#ifndef VOK_REPORTS_ENGINE_FILTERCONDITION_H
#define VOK_REPORTS_ENGINE_FILTERCONDITION_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class FilterPromptEntry;
class ReportColumn;
class ReportContext;

class FilterCondition
{
public:
    enum : int32_t { OpNone = 0, OpLess = 1, OpGreater = 2, OpEqual = 3, OpNotEqual = 4,
                     OpContains = 5 };

    // A root, with the text's conditions when given.
    explicit FilterCondition(const char16_t* text = nullptr);
    FilterCondition(int32_t field, int32_t op, const VokText& value);
    ~FilterCondition();
    FilterCondition(const FilterCondition&) = delete;
    FilterCondition& operator=(const FilterCondition&) = delete;

    // Appends the text's conditions: "&" chains a condition below the one
    // before it, "|" puts it beside the others. False when a condition with
    // a "#" lacks its operator or value; the others stay.
    bool Parse(const char16_t* text);
    FilterCondition* Copy(bool deep) const;
    // The one field this node (unless the root) and all below it test, or -1.
    int32_t CommonFieldId() const;

    // The node's own test on the value the column holds for the current
    // record; true for the root.
    bool TestValue(ReportColumn& column) const;
    bool TestColumn(ReportColumn& column) const;
    // The node's test on the row's column of its field (false without one).
    bool TestColumns(DynPtrArray<ReportColumn>& row) const;
    // The tree on the context's current object, a column made per field.
    bool TestObject(ReportContext* context) const;
    // Every "<question>" in the values of the node and below it: equal
    // questions (case ignored) share one prompt, which lists each value that
    // asks it. The number of questions found.
    int32_t CollectPrompts(DynPtrArray<FilterPromptEntry>& prompts) const;

    int32_t fieldId;
    int32_t op;
    VokText value;
    DynPtrArray<FilterCondition> children{true};

private:
    bool TestNumber(double x) const;
    bool TestText(const VokText& text) const;
    bool TestOwn(ReportColumn& column) const;
    bool AnyChild(ReportColumn* column, DynPtrArray<ReportColumn>* row,
                  ReportContext* context) const;
};

// One field a filter may test, with the labels of its enumerated values
// (null when it has none); a label repeated from an earlier value carries
// its value number.
class FilterField
{
public:
    explicit FilterField(int32_t id);
    ~FilterField();
    FilterField(const FilterField&) = delete;
    FilterField& operator=(const FilterField&) = delete;

    // Empty when the data dictionary does not know the field.
    VokText GetName() const;

    int32_t fieldId;
    DynPtrArray<VokText>* labels;
};

#endif
