// FilterNode: a stored filter expression ("#5 = #1 & #4 = #1") parsed into a
// tree: the root's children are the alternatives joined by "|", and each
// condition joined by "&" is a child of the one before it. Records are
// tested through FilterData.
#ifndef VOK_EXCHANGE_FILTER_FILTERNODE_H
#define VOK_EXCHANGE_FILTER_FILTERNODE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class FilterData;

class FilterNode
{
public:
    enum : int32_t { OpNone = 0, OpLess = 1, OpGreater = 2, OpEqual = 3, OpNotEqual = 4 };

    // A root, with the text's conditions when given.
    explicit FilterNode(const char16_t* text = nullptr);
    FilterNode(int32_t testedField, int32_t testOp, const VokText& testValue);
    ~FilterNode();

    // Appends the text's conditions; false when any was not valid (the
    // others are kept).
    bool Parse(const char16_t* text);
    FilterNode* Clone(bool deep) const;
    // This node's test and, below it, any child's.
    bool Evaluate(const FilterData& record) const;
    bool Matches(const FilterData& record) const;
    // Depth first from this node; null when no node tests the field.
    const FilterNode* FindField(int32_t testedField) const;
    // The one field this node and every node below it test, else -1.
    int32_t CommonField() const;

    int32_t field;   // -1 for the root
    int32_t op;
    VokText value;
    DynPtrArray<FilterNode> children{true};

private:
    FilterNode(const FilterNode&) = delete;
    FilterNode& operator=(const FilterNode&) = delete;

    bool CompareInts(int32_t a, int32_t b, bool flag) const;
    bool MatchNumber(double v) const;
    bool MatchText(const VokText& s) const;
};

#endif
