// Rule tests and the rule searches of SpecInfo.
#include "database/SpecInfo.h"

#include <cstdint>

#include "core/VokHeap.h"
#include "database/VokDatabase.h"

namespace {

constexpr int32_t kSpecStackQueries = 16;
// From the setup's length unit to the unit of the length field.
constexpr int32_t kSpecLengthUnit = 256;

// A mask operand: -1 below 0, else the value truncated.
int64_t SpecMaskOperand(double x)
{
    // -1 has every bit set, so a negative operand shares a bit with any mask except 0.
    if (x < 0)
        return -1;
    // A double of 2^63 or more does not fit int64_t and converting it is undefined, so the cut is
    // made just below that.
    if (x >= 9.2e18)
        return INT64_MAX;
    return static_cast<int64_t>(x);
}

// The tolerances of one search, worked out once.
struct SpecTolerances
{
    double length;
    double lengthField;

    SpecTolerances() : length(SpecCause::FieldTolerance(0)),
                       lengthField(SpecCause::FieldTolerance(SpecField::Length)) {}
    double Of(int32_t field) const { return field == SpecField::Length ? lengthField : length; }
};

} // namespace

// ---- SpecCause ------------------------------------------------------------

double SpecCause::FieldTolerance(int32_t f)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    const double t = setup.GetTolerance();
    return f == SpecField::Length ? setup.ConvertUnits(t, 0, kSpecLengthUnit) : t;
}

double SpecCause::Test(double x, bool exact) const
{
    return TestWithin(x, exact, FieldTolerance(field));
}

// Gives -1 for a refused value, else how far it lies from the limit. With AtMost 500 and t 0.1,
// 450 gives 50, 500.05 gives 0 and 501 gives -1.
double SpecCause::TestWithin(double x, bool exact, double t) const
{
    const double v = value;
    switch (test) {
    case AtMost:
        return x <= v + t ? (v - x > 0 ? v - x : 0) : -1;
    case AtLeast:
        return x >= v - t ? (x - v > 0 ? x - v : 0) : -1;
    // A loose test needs one common bit, an exact one the same value: 4 against 6 passes loosely
    // and fails exactly. An operand of 0 fails every loose test, even against 0.
    case Mask: {
        const int64_t a = SpecMaskOperand(x);
        const int64_t b = SpecMaskOperand(v);
        return (exact ? a == b : (a & b) != 0) ? 0 : -1;
    }
    // The limit itself fails here, and an accepted value lies more than t away, so FindRule does
    // not count it as an exact match.
    case Above:
        return x > v + t ? x - v : -1;
    case Below:
        return x < v - t ? v - x : -1;
    default:   // Equal, and tests this program does not know
        // AnyMaterial accepts whatever value comes in, but only in a loose test.
        if (!exact && v == DbValue::AnyMaterial)
            return 0;
        return x >= v - t && x <= v + t ? 0 : -1;
    }
}

// ---- SpecCauseEffect --------------------------------------------------------

bool SpecCauseEffect::ConditionAccepts(int32_t field, double value, bool exact) const
{
    const SpecCause* c = GetCondition(field);
    return c && c->Accepts(value, exact);
}

double SpecCauseEffect::ConditionDistance(int32_t field, double value) const
{
    const SpecCause* c = GetCondition(field);
    return c ? c->Test(value, false) : -1;
}

// No queries at all count as accepted. Field 0 is not skipped here as it is in FindRule.
bool SpecCauseEffect::AcceptsAll(const SpecQuery* queries, int32_t n, bool exact) const
{
    for (int32_t k = 0; k < n; ++k)
        if (!ConditionAccepts(queries[k].field, queries[k].value, exact))
            return false;
    return true;
}

// ---- SpecInfo searches ------------------------------------------------------

int32_t SpecInfo::FindRule(const SpecQuery* queries) const
{
    // The query list must end with a negative field, which sets n. The order of the queries is
    // their priority when two rules both accept.
    if (!queries || rules.Count() == 0 || queries[0].field < 0)
        return -1;
    int32_t n = 0;
    while (queries[n].field >= 0)
        ++n;

    double stackBest[kSpecStackQueries];
    double stackCurrent[kSpecStackQueries];
    double* best = stackBest;
    double* current = stackCurrent;
    double* block = nullptr;
    if (n > kSpecStackQueries) {
        // One block holds both arrays, best first and current behind it, so a single Free at the
        // end releases them.
        block = static_cast<double*>(VokHeap::Instance()->Alloc(sizeof(double) * 2 * uint64_t(n)));
        if (!block)
            return -1;
        best = block;
        current = block + n;
    }
    for (int32_t k = 0; k < n; ++k)
        best[k] = current[k] = 0;

    const SpecTolerances tolerances;
    int32_t chosen = -1;
    int32_t found = -1;
    for (int32_t j = 0; j < rules.Count() && found < 0; ++j) {
        const SpecCauseEffect* rule = rules.Items()[j];
        if (!rule)
            continue;
        bool better = false;
        bool exact = true;
        bool rejected = false;
        for (int32_t k = 0; k < n && !rejected; ++k) {
            const int32_t f = queries[k].field;
            // Field 0 marks a query that is switched off, so callers can keep fixed slots. If all
            // are off, the first rule present is returned.
            if (f <= 0)
                continue;
            const SpecCause* c = rule->GetCondition(f);
            const double t = tolerances.Of(f);
            const double d = c ? c->TestWithin(queries[k].value, false, t) : -1;
            if (d == -1) {
                rejected = true;
                break;
            }
            if (chosen >= 0) {
                // Rules are compared field by field until one is clearly nearer. With t 0.1 and
                // best distances 100 and 50, a rule at 100 and 20 ties on the first field and wins
                // on the second; one at 101 is dropped at once. After a win, later fields only
                // have to accept.
                if (!better && d - t >= best[k]) {
                    rejected = true;
                    break;
                }
                if (best[k] > d + t)
                    better = true;
            }
            if (d > t)
                exact = false;
            current[k] = d;
        }
        if (rejected)
            continue;
        if (exact) {
            found = j;
        } else if (chosen < 0 || better) {
            for (int32_t k = 0; k < n; ++k)
                best[k] = current[k];
            chosen = j;
        }
    }
    if (block)
        VokHeap::Instance()->Free(block);
    return found >= 0 ? found : chosen;
}

SpecCauseEffect* SpecInfo::FindRuleFor(int32_t field1, double value1, int32_t field2,
                                       double value2) const
{
    // A field2 of 0 becomes the end marker, so only field1 is tested.
    const SpecQuery queries[3] = {{field1, value1}, {field2 != 0 ? field2 : -1, value2}, {-1, 0}};
    return RuleAt(FindRule(queries));
}

SpecCauseEffect* SpecInfo::FindRuleForItem(int32_t category, int32_t material, double width,
                                           double depth, double length, int32_t itemClass) const
{
    const bool item = kind == KindItem;
    // Material and class are tested only in item tables, length and depth only where the table
    // tests them, and category 4, round, has no depth. Width comes before depth and so decides
    // first.
    const SpecQuery queries[7] = {
        {SpecField::Category, double(category)},
        {item ? SpecField::Material : 0, double(material)},
        {item ? SpecField::ItemClass : 0, double(itemClass)},
        {TestsLength() ? SpecField::Length : 0, length},
        {SpecField::Width, width},
        {category != 4 && TestsDepth() ? SpecField::Depth : 0, depth},
        {-1, 0}};
    return RuleAt(FindRule(queries));
}

int32_t SpecInfo::FindFirstRule(int32_t field, double value, bool exact) const
{
    for (int32_t j = 0; j < rules.Count(); ++j) {
        const SpecCauseEffect* rule = rules.Items()[j];
        if (rule && rule->ConditionAccepts(field, value, exact))
            return j;
    }
    return -1;
}

int32_t SpecInfo::FindFirstRuleForAll(const SpecQuery* queries, int32_t n, bool exact) const
{
    for (int32_t j = 0; j < rules.Count(); ++j) {
        const SpecCauseEffect* rule = rules.Items()[j];
        if (rule && rule->AcceptsAll(queries, n, exact))
            return j;
    }
    return -1;
}

// Different rules may answer different queries, whereas FindFirstRuleForAll needs one rule for
// them all.
bool SpecInfo::AllQueriesCovered(const SpecQuery* queries, int32_t n, bool exact) const
{
    for (int32_t k = 0; k < n; ++k)
        if (FindFirstRule(queries[k].field, queries[k].value, exact) < 0)
            return false;
    return true;
}

// With AtMost limits 300, 600 and 900, the value 500 gives -1, 100 and 400, so the 600 rule is
// returned. Equal distances keep the earlier rule.
int32_t SpecInfo::FindNearestRule(int32_t field, double value) const
{
    int32_t nearest = -1;
    double least = 0;
    for (int32_t j = 0; j < rules.Count(); ++j) {
        const SpecCauseEffect* rule = rules.Items()[j];
        const double d = rule ? rule->ConditionDistance(field, value) : -1;
        if (d != -1 && (nearest < 0 || d < least)) {
            nearest = j;
            least = d;
        }
    }
    return nearest;
}

int32_t SpecInfo::FindMostMatchingRule(const SpecQuery* queries, int32_t n) const
{
    int32_t most = -1;
    int32_t mostCount = 0;
    for (int32_t j = 0; j < rules.Count(); ++j) {
        const SpecCauseEffect* rule = rules.Items()[j];
        if (!rule)
            continue;
        int32_t count = 0;
        for (int32_t k = 0; k < n; ++k)
            if (rule->ConditionAccepts(queries[k].field, queries[k].value, false))
                ++count;
        // Since the count starts from 0, a rule that meets no query is never returned, and the
        // earlier of two equal counts stays.
        if (count > mostCount) {
            most = j;
            mostCount = count;
        }
        if (count == n && n > 0)
            break;
    }
    return most;
}
