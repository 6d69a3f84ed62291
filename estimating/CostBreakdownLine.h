// CostBreakdownLine: one node of a cost breakdown tree, a labelled value with
// its units and the lines that explain it; plus the texts costing names
// its lines with.
#ifndef VOK_ESTIMATING_COSTBREAKDOWNLINE_H
#define VOK_ESTIMATING_COSTBREAKDOWNLINE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/UnitCode.h"

class CostBreakdownLine
{
public:
    static constexpr int32_t CountUnit = 0x50000;

    CostBreakdownLine(const VokText& text = VokText(), int32_t perUnit = UnitCode::None,
                      int32_t unit = UnitCode::None, double lineValue = 0);
    ~CostBreakdownLine() = default;

    // Appends the line (taking it) and returns it; null stays null.
    CostBreakdownLine* AddChild(CostBreakdownLine* line);
    // Shorthand: a new child line.
    CostBreakdownLine* AddChild(const VokText& text, int32_t perUnit, int32_t unit,
                                double lineValue);
    void Clear() { children.DeleteAll(); }
    int32_t ChildCount() const { return children.Count(); }
    CostBreakdownLine* Child(int32_t i) const;

    // " x multiplier", left out for exactly 1 count; a count has no unit
    // and up to 4 decimals, other units the set-up's decimals and unit name.
    static VokText MultiplierText(double multiplier, int32_t unit);
    // label, " [code]" when there is one, multiplier.
    static VokText CodeText(const VokText& label, const VokText& code, double multiplier,
                            int32_t unit);
    // label, " @ width" and "xheight" for non-zero sizes, multiplier.
    static VokText SizeText(const VokText& label, double width, double height, double multiplier,
                            int32_t unit);
    // "time minutes @ rate money/hour", both with 2 decimals.
    static VokText RateText(double time, double rate);

    DynPtrArray<CostBreakdownLine> children{true};
    VokText label;
    VokText detail;
    double value;
    UnitCode perUnit;
    UnitCode valueUnit;

private:
    CostBreakdownLine(const CostBreakdownLine&) = delete;
    CostBreakdownLine& operator=(const CostBreakdownLine&) = delete;
};

#endif
