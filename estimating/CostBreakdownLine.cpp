/*
 * Builds the tree that explains a cost and the texts its lines are named with. AddChild hangs
 * lines below their parent, which owns them from then on. The static functions need no line:
 * CodeText and SizeText put a label together and both end it through MultiplierText, while
 * RateText stands alone. Numbers with set-up units need the open database's set-up.
 */
#include "estimating/CostBreakdownLine.h"

#include <new>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"

namespace {

VokText SetupNumber(double x)
{
    // Starting values of 0 to 2 decimals, handed to the set-up to be replaced by its own.
    int32_t least = 0;
    int32_t most = 2;
    VokDatabase::Get()->setup.GetDecimalPlaces(least, most);
    VokText number;
    number.SetReal(x, least, most);
    return number;
}

}  // namespace

CostBreakdownLine::CostBreakdownLine(const VokText& text, int32_t per, int32_t unit,
                                     double lineValue)
    : label(text), value(lineValue), perUnit(per), valueUnit(unit)
{
}

CostBreakdownLine* CostBreakdownLine::AddChild(CostBreakdownLine* line)
{
    // Index -1 appends, so the children keep the order in which they were added.
    if (line)
        children.InsertAt(line, -1);
    return line;
}

CostBreakdownLine* CostBreakdownLine::AddChild(const VokText& text, int32_t per, int32_t unit,
                                               double lineValue)
{
    // A failed allocation gives null, which the other AddChild passes through, so callers have to
    // check the result.
    return AddChild(new (std::nothrow) CostBreakdownLine(text, per, unit, lineValue));
}

CostBreakdownLine* CostBreakdownLine::Child(int32_t i) const
{
    // An index out of range gives null and not an error.
    return i >= 0 && i < children.Count() ? children.Items()[i] : nullptr;
}

VokText CostBreakdownLine::MultiplierText(double multiplier, int32_t unit)
{
    VokText text;
    if (unit == CountUnit) {
        // Only exactly 1 is left out; 2.5 gives " x 2.5".
        if (multiplier == 1)
            return text;
        VokText number;
        number.SetReal(multiplier, 0, 4);
        text.Format(u" x %s", number.CStr());
        return text;
    }
    VokText number = SetupNumber(multiplier);
    VokDatabase::Get()->setup.AppendUnitText(number, unit);
    text.Format(u" x %s", number.CStr());
    return text;
}

VokText CostBreakdownLine::CodeText(const VokText& label, const VokText& code,
                                    double multiplier, int32_t unit)
{
    VokText text(label);
    if (!code.IsEmpty())
        text.AppendFormat(u" [%s]", code.CStr());
    text += MultiplierText(multiplier, unit);
    return text;
}

VokText CostBreakdownLine::SizeText(const VokText& label, double width, double height,
                                    double multiplier, int32_t unit)
{
    VokText text(label);
    // The temporary number lives until the end of the statement, so its CStr stays valid during
    // the formatting. Sizes 900 and 2100 give " @ 900x2100".
    if (width != 0)
        text.AppendFormat(u" @ %s", SetupNumber(width).CStr());
    if (height != 0)
        text.AppendFormat(u"x%s", SetupNumber(height).CStr());
    text += MultiplierText(multiplier, unit);
    return text;
}

VokText CostBreakdownLine::RateText(double time, double rate)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    VokText timeText;
    timeText.SetReal(time, 2, 2);
    VokText rateText;
    rateText.SetReal(rate, 2, 2);
    VokText timeUnit = setup.GetUnitText(0x20100, UnitCode::None);
    VokText rateUnit = setup.GetUnitText(0x40000, 0x20200);
    VokText text;
    text.Format(u"%s %s @ %s %s", timeText.CStr(), timeUnit.CStr(), rateText.CStr(),
                rateUnit.CStr());
    return text;
}
