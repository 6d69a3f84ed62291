// Pattern: the resolved values of dims that take their value from a lookup
// table on another dim or from a formula over the dims.
#include "patterns/base/Pattern.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "gui/controls/CalcEvaluator.h"
#include "patterns/model/PatternDim.h"

namespace {

// The rows need not be sorted. The smallest key at or above the wanted one wins; beyond the table
// the highest row is used. With keys 100, 200 and 300, a key of 150 takes the row of 200 and 350
// takes that of 300. No usable row gives 0.
double LookUp(const DynPtrArray<PatternDimDependentEntry>& rows, double key)
{
    const PatternDimDependentEntry* atOrAbove = nullptr;
    const PatternDimDependentEntry* highestBelow = nullptr;
    for (int32_t r = 0; r < rows.Count(); ++r) {
        const PatternDimDependentEntry* row = rows.Items()[r];
        if (!row)
            continue;
        if (row->key >= key) {
            if (!atOrAbove || row->key < atOrAbove->key)
                atOrAbove = row;
        } else if (row->key > 0 && (!highestBelow || row->key > highestBelow->key)) {
            // Rows with a key of zero or less cannot serve as this fallback.
            highestBelow = row;
        }
    }
    if (atOrAbove)
        return atOrAbove->result;
    return highestBelow ? highestBelow->result : 0.0;
}

double Tolerance()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

} // namespace

// Works out one dim by its table or formula and stores the outcome in resolvedValue, where
// formulas of other dims pick it up. A dim with any other value, or a rule that cannot be
// followed, ends up with 0.
double Pattern::ResolveDimValue(int32_t i)
{
    PatternDim* dim = GetDim(i);
    if (!dim || !dim->properties)
        return 0.0;
    const PatternDimProperties& rule = *dim->properties;
    double result = 0.0;
    if (dim->value == PatternDim::TableValue) {
        for (int32_t k = 0; k < dims.Count(); ++k) {
            const PatternDim* keyDim = GetDim(k);
            if (keyDim && keyDim->id == rule.linkedDimId) {
                result = LookUp(rule.entries, GetDimNumber(k));
                break;
            }
        }
    } else if (dim->value == PatternDim::FormulaValue && !rule.formula.IsEmpty()) {
        // Formula variables are addressed by dim id, not by position, so the array must reach the
        // largest id: ids 0, 3 and 7 need eight slots. Gaps and unused dims read as 0.
        int32_t largestId = -1;
        for (int32_t k = 0; k < dims.Count(); ++k)
            if (const PatternDim* d = GetDim(k))
                largestId = d->id > largestId ? d->id : largestId;
        DynArray<double> variables;
        variables.AppendCopies(largestId + 1, 0.0);
        for (int32_t k = 0; k < dims.Count(); ++k) {
            const PatternDim* d = GetDim(k);
            // A dim that is itself resolved supplies its latest result, which may be out of date
            // until a later pass.
            if (d && d->IsUsed() && d->id >= 0)
                variables.At(d->id) = d->UsesResolvedValue() ? d->resolvedValue : d->value;
        }
        CalcEvaluator evaluator(rule.formula.CStr());
        result = evaluator.Evaluate(&variables);
        if (evaluator.GetError() != 0) {
            // Only the first failure is kept until TakeFormulaError collects it or a new run
            // begins.
            if (formulaErrorDim < 0) {
                formulaErrorDim = i;
                formulaErrorCode = evaluator.GetError();
            }
            result = 0.0;
        }
    }
    dim->resolvedValue = result;
    return result;
}

// Repeats the resolving until a whole pass changes nothing, since a dim may depend on one that
// comes later in the list.
void Pattern::ResolveDimValues()
{
    formulaErrorDim = -1;
    formulaErrorCode = 0;
    const double tolerance = Tolerance();
    // The limit grows by one for each resolved dim met in the first pass: three such dims allow
    // four passes, enough to carry a value along a chain and confirm it. It also ends dims that
    // refer to each other in a circle.
    int32_t limit = 1;
    bool anyChange = false;
    for (int32_t pass = 0; pass < limit; ++pass) {
        bool changed = false;
        for (int32_t k = 0; k < dims.Count(); ++k) {
            PatternDim* dim = GetDim(k);
            if (!dim || !dim->UsesResolvedValue())
                continue;
            const double before = dim->resolvedValue;
            ResolveDimValue(k);
            // The negated comparison counts a result that is not a number as a change, which a
            // plain "greater or equal" would miss.
            if (!(std::fabs(before - dim->resolvedValue) < tolerance)) {
                changed = true;
                anyChange = true;
            }
            if (pass == 0)
                ++limit;
        }
        if (!changed)
            break;
    }
    // Recalculation waits until the values have settled and is skipped when none moved by the
    // tolerance or more.
    if (anyChange)
        Calculate(0);
}

// Reading the error also clears it, so a second call returns -1. The result is the index of the
// failed dim; the message is left alone when there was no error.
int32_t Pattern::TakeFormulaError(VokText* message)
{
    const int32_t failed = formulaErrorDim;
    if (failed >= 0 && message) {
        const PatternDim* dim = GetDim(failed);
        const VokText name = dim ? dim->GetDisplayName(false) : VokText();
        message->Format(u"%s: %s (%i)", name.CStr(), CalcEvaluator::ErrorText(formulaErrorCode).CStr(),
                        formulaErrorCode);
    }
    formulaErrorDim = -1;
    formulaErrorCode = 0;
    return failed;
}
