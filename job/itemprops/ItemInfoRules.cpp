/*
 * Stateless decisions behind the item information panel: results go back as return values or
 * through reference arguments. GetDimUnits settles a pair of units that ToDisplay, ToInternal and
 * ShowsFeetInches then take, so a row has to use the same pair in both directions. For catalogue
 * sizes, UpdateProductSizes runs FillProductSizeChoices row by row; that narrows the entries
 * through FindMatchingEntries and may change a chosen size that the next row is matched against.
 * The other functions are short independent choices with a fixed order of preference.
 */
#include "job/itemprops/ItemInfoRules.h"

#include <cmath>

#include "database/SetupInfo.h"
#include "database/UnitCode.h"

namespace ItemInfoRules
{

// internalUnit is the unit the value is held in, displayUnit the one the row shows. A metric setup
// with largeUnit, choice 1 and feetInches on gives MetricLargeLength and ImperialLength; with
// feetInches off the row shows ImperialLargeLength instead.
DimUnits GetDimUnits(bool hasPattern, bool hasLengthUnit, int32_t choice, bool setupImperial,
                     bool largeUnit, bool feetInches)
{
    DimUnits none = {false, 0, 0};
    if (!hasPattern || !hasLengthUnit)
        return none;
    if (choice == 0) {
        // The setup's own system: only an imperial dimension in feet may be
        // edited in inches.
        if (!setupImperial || !largeUnit)
            return none;
        // With feetInches off both units are the same, yet convert stays true and the row still
        // counts as converted.
        return {true, ImperialLargeLength, feetInches ? ImperialLength : ImperialLargeLength};
    }
    if (setupImperial)
        return largeUnit ? DimUnits{true, ImperialLargeLength, MetricLargeLength}
                         : DimUnits{true, ImperialLength, MetricLength};
    if (!largeUnit)
        return {true, MetricLength, ImperialLength};
    return {true, MetricLargeLength, feetInches ? ImperialLength : ImperialLargeLength};
}

double ToDisplay(SetupInfo& setup, const DimUnits& units, double value)
{
    // A choice code such as 1000000 is no length; converting it would turn it into another number
    // and lose the choice.
    if (!units.convert || IsChoiceCode(value))
        return value;
    return setup.ConvertUnits(value, units.internalUnit, units.displayUnit);
}

double ToInternal(SetupInfo& setup, const DimUnits& units, double value)
{
    if (!units.convert || IsChoiceCode(value))
        return value;
    return setup.ConvertUnits(value, units.displayUnit, units.internalUnit);
}

bool ShowsFeetInches(const DimUnits& units, bool feetInches)
{
    // convert is tested first because without conversion displayUnit is 0 and names no unit.
    return feetInches && units.convert
           && UnitCode::SystemOf(units.displayUnit) == UnitCode::Imperial;
}

double EnteredValue(SetupInfo& setup, double value, bool setupImperial, bool feetInches,
                    bool largeUnit)
{
    // Only a dimension held in feet needs the step below: 30 inches handed in becomes 2.5.
    if (!setupImperial || !feetInches || !largeUnit || IsChoiceCode(value))
        return value;
    return setup.ConvertUnits(value, ImperialLength, ImperialLargeLength);
}

// An entry drops out at its first dimension that is missing or out of tolerance. With count 0
// nothing is compared and every entry matches, which is how the first size row sees the whole
// catalogue.
void FindMatchingEntries(const ProductSizeSource& source, const DynArray<double>& chosen,
                         int32_t count, double tolerance, DynArray<int32_t>& found)
{
    found.RemoveAll();
    // The cast only serves reading through At; chosen is not changed here.
    DynArray<double>& values = const_cast<DynArray<double>&>(chosen);
    int32_t entries = source.EntryCount();
    for (int32_t e = 0; e < entries; ++e) {
        bool match = true;
        for (int32_t d = 0; d < count && match; ++d) {
            double size = 0;
            // A size not chosen yet matches nothing.
            match = d < values.Count() && source.EntrySize(e, d, size)
                    && std::fabs(size - values.At(d)) <= tolerance;
        }
        if (match)
            found.InsertAt(e, -1);
    }
}

namespace
{

VokText SizeText(double size, bool feetInchesText)
{
    VokText text;
    if (feetInchesText)
        text.SetFeetInches(size, 0, 5, false, true, true);
    else
        text.SetReal(size, 0, 5);
    return text;
}

} // namespace

// With entries (100, 50), (100, 80) and (200, 60), chosen {100, 60} and c = 1, the first two
// entries match and the choices are 50 and 80. 60 is not among them, so apply sets chosen to {100,
// 50}, and 2 is returned.
int32_t FillProductSizeChoices(const ProductSizeSource& source, DynArray<double>& chosen,
                               int32_t c, bool lastDim, bool apply, double tolerance,
                               bool feetInchesText, DynArray<double>& choiceValues,
                               DynArray<VokText>& choiceTexts)
{
    if (c < 0)
        return 0;
    // Every size row has a chosen value, 0 until one is chosen.
    if (chosen.Count() <= c)
        chosen.AppendCopies(c + 1 - chosen.Count(), 0.0);
    DynArray<int32_t> found;
    // Row c's own value takes no part in the matching, so its alternatives stay on offer.
    FindMatchingEntries(source, chosen, c, tolerance, found);
    choiceValues.RemoveAll();
    choiceTexts.RemoveAll();
    double first = 0;
    bool haveFirst = false;
    bool offered = false;
    double current = chosen.At(c);
    for (int32_t i = 0; i < found.Count(); ++i) {
        int32_t entry = found.At(i);
        double size = 0;
        if (!source.EntrySize(entry, c, size))
            continue;
        if (!haveFirst) {
            first = size;
            haveFirst = true;
        }
        bool seen = false;
        // Duplicates are found by exact equality, not by the tolerance, so two sizes a hair apart
        // both become choices.
        for (int32_t k = 0; k < choiceValues.Count() && !seen; ++k)
            seen = choiceValues.At(k) == size;
        if (seen)
            continue;
        VokText text = SizeText(size, feetInchesText);
        // Entries that share a size share one choice, which carries the name of the first of them.
        if (lastDim)
            text.AppendFormat(u" (%s)", source.EntryName(entry).CStr());
        // Values and texts are added in step, so one index serves both arrays.
        choiceValues.InsertAt(size, -1);
        choiceTexts.InsertAt(text, -1);
        if (std::fabs(size - current) <= tolerance)
            offered = true;
    }
    // When no matching entry has a size for this row, haveFirst is false and the chosen value
    // stays.
    if (!offered && apply && haveFirst)
        chosen.At(c) = first;
    // This counts entries, not choices: duplicates and entries without a size for row c are
    // included.
    return found.Count();
}

void UpdateProductSizes(const ProductSizeSource& source, DynArray<double>& chosen,
                        int32_t current, int32_t sizeRows, double tolerance, bool feetInchesText,
                        DynArray<double>& choiceValues, DynArray<VokText>& choiceTexts)
{
    // The rows must run upwards, since each fill matches against the sizes the earlier ones may
    // just have replaced. Leaving the last row runs no fill and keeps the choice arrays as they
    // were.
    for (int32_t c = current < 0 ? 0 : current + 1; c < sizeRows; ++c)
        FillProductSizeChoices(source, chosen, c, c == sizeRows - 1, true, tolerance,
                               feetInchesText, choiceValues, choiceTexts);
}

int32_t KeyDimension(int32_t category, int32_t endShape, int32_t widthDim, int32_t depthDim)
{
    // Only the dimension picked by the shape is tried: a round end with widthDim -1 goes to the
    // category's default even when depthDim is valid.
    int32_t dim = endShape == RoundShape ? widthDim : depthDim;
    if (dim >= 0)
        return dim;
    return category == CategoryRound || category == CategoryPipework ? 0 : 1;
}

void ProductKeySize(int32_t category, const DynArray<double>& values, double& width,
                    double& depth)
{
    DynArray<double>& v = const_cast<DynArray<double>&>(values);
    bool diameter = category == CategoryRound || category == CategoryPipework;
    width = v.Count() > 0 ? v.At(0) : 0.0;
    // A single value of 300 gives (300, 300) for a diameter category and (300, 0) for others.
    depth = diameter ? width : (v.Count() > 1 ? v.At(1) : 0.0);
}

// The notices are bits and can come together: leaving the key row for another field gives 3, while
// moving on to another dimension of the same field gives only LeftKeySize.
int32_t TabLeaveNotices(int32_t field, int32_t sub, int32_t nextField, bool catalogueList,
                        bool hasKeySize, int32_t keyDim, bool hasPattern)
{
    const int32_t dimField = catalogueList ? 3 : 28;
    int32_t notices = 0;
    if (hasKeySize && field == dimField && sub == keyDim)
        notices |= LeftKeySize;
    if (hasPattern && (field == dimField || field == 151) && nextField != field)
        notices |= LeftInputGroup;
    return notices;
}

bool DoubleWallRowsOn(bool isItem, bool isDesign, bool canDoubleWall, bool doubleWalled,
                      bool takeOffAllowsDoubleWall)
{
    // An item that is already double-walled keeps its rows even when the take-off does not allow
    // it.
    if (isItem)
        return canDoubleWall && (doubleWalled || takeOffAllowsDoubleWall);
    return isDesign && takeOffAllowsDoubleWall;
}

bool SpecDrivesMaterial(int32_t materialRow, int32_t specRow)
{
    // Without a material row the answer is false, also when both rows are missing.
    if (materialRow < 0)
        return false;
    return specRow < 0 || specRow < materialRow;
}

int32_t ChooseAccepted(const ChoiceFilter& filter, int32_t current, int32_t preferred)
{
    // current reaches the filter without a range check, unlike preferred, where a negative index
    // means there is none.
    if (filter.Accepts(current))
        return current;
    if (preferred >= 0 && filter.Accepts(preferred))
        return preferred;
    int32_t n = filter.ChoiceCount();
    for (int32_t i = 0; i < n; ++i)
        if (filter.Accepts(i))
            return i;
    return current;
}

} // namespace ItemInfoRules
