/*
 * Picks the pressure loss rule that fits a group of items and works out its loss factor from the
 * fitting loss tables. Rules are built from the enabled database links, and Finish then sorts
 * their pattern numbers and replaces named variables with numbered references. FindRuleFor selects
 * a rule by comparing those numbers with the items, and ComputeLossFactor evaluates the row,
 * column and header expressions for the lookup. The variable names and values of a rule share one
 * index, so value i belongs to reference #(i+1). The first failure met while evaluating is kept in
 * the rule's error text and stops the lookup.
 */
#include "design/PressureRules.h"

#include <cmath>
#include <memory>

#include "database/VokDatabase.h"
#include "database/losses/FittingLoss.h"
#include "database/losses/ResistanceInfo.h"
#include "database/losses/ResistanceLink.h"
#include "gui/controls/CalcEvaluator.h"
#include "item/FlowInfo.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"

namespace {


// Insertion sort, ascending, with duplicates kept. Matches compares two lists sorted this way
// position by position.
void SortInts(DynArray<int32_t>& list)
{
    const int32_t n = list.Count();
    for (int32_t i = 1; i < n; ++i) {
        const int32_t value = list.At(i);
        int32_t j = i - 1;
        while (j >= 0 && list.At(j) > value) {
            list.At(j + 1) = list.At(j);
            --j;
        }
        list.At(j + 1) = value;
    }
}

const VokText* TextAt(const DynPtrArray<VokText>& list, int32_t i)
{
    return i >= 0 && i < list.Count() ? list.Items()[i] : nullptr;
}

} // namespace

// A positive cid on the item takes precedence over its pattern number; no item gives 0.
int32_t DesignItemCid(const ItemStruct* item)
{
    if (!item)
        return 0;
    return item->cid > 0 ? item->cid : item->GetPatternNumber();
}

int32_t PressureRule::Append(DynPtrArray<VokText>& list, const char16_t* text)
{
    list.InsertAt(new VokText(text), -1);
    return list.Count();
}

// Without a text the name is made from the code and the pattern numbers: code "A" with patterns 5
// and 12 gives "A,5,12". The numbers appear in their current order, so Finish should come first if
// they are to be sorted.
void PressureRule::SetName(const char16_t* text)
{
    name = text ? text : u"";
    if (!name.IsEmpty())
        return;
    name = code;
    for (int32_t i = 0; i < fromCid.Count(); ++i)
        name.AppendFormat(u",%1i", fromCid.At(i));
}

void PressureRule::Finish()
{
    SortInts(fromCid);
    NumberVariables();
}

// Replaces each "<name>" by "#n", where n is the name's one-based place in variableNames. A name
// already listed reuses its number, so "<A>+<B>*<A>" becomes "#1+#2*#1" in a rule with no
// variables yet.
void PressureRule::NumberExpression(VokText& expression)
{
    for (;;) {
        const int32_t p = expression.FindChar(u'<');
        const int32_t q = expression.FindChar(u'>');
        // Positions count from 1. The loop ends when no bracket pair with at least one character
        // inside is left; "<>" gives q = p + 1 and also ends it, leaving the rest of the text as
        // it is.
        if (p <= 0 || q < p + 2)
            return;
        VokText cut = expression.Cut(p, q);
        const VokText variable = cut.Mid(2, cut.Length() - 1);
        int32_t index = -1;
        for (int32_t i = 0; i < variableNames.Count() && index < 0; ++i)
            if (variableNames.Items()[i]->EqualsExact(variable))
                index = i;
        if (index < 0) {
            variableNames.InsertAt(new VokText(variable), -1);
            index = variableNames.Count() - 1;
        }
        VokText number;
        number.Format(u"#%i", index + 1);
        expression.InsertStr(number.CStr(), p);
    }
}

// The four lists share one set of variable names, so a name used in both a row and a column
// expression has the same number in each.
void PressureRule::NumberVariables()
{
    DynPtrArray<VokText>* lists[] = {&rowValues, &columnValues, &angleValues, &headerValues};
    for (DynPtrArray<VokText>* list : lists)
        for (int32_t i = 0; i < list->Count(); ++i)
            if (VokText* expression = list->Items()[i])
                NumberExpression(*expression);
}

// Reads a variable of the form "cid:dimension" from the first item with that cid. For "12:Length"
// the colon is at position 3, so the head is "12" and the dimension name "Length". A missing item,
// pattern or dimension gives 0 without setting the error.
double PressureRule::ItemVariable(DynPtrArray<ItemStruct>& items, VokText& variable)
{
    const int32_t colon = variable.FindChar(u':');
    VokText head = variable.Mid(1, colon - 1);
    const int32_t cid = int32_t(head.TakeInteger(false));
    const VokText dimName = colon < variable.Length() ? variable.Mid(colon + 1, variable.Length())
                                                      : VokText();
    ItemStruct* item = nullptr;
    for (int32_t i = 0; i < items.Count() && !item; ++i)
        if (items.Items()[i] && DesignItemCid(items.Items()[i]) == cid)
            item = items.Items()[i];
    if (!item || !item->pattern)
        return 0;
    Pattern* pattern = item->pattern;
    pattern->RunCalculation();
    // A new pattern of the same number supplies the original dimension names, so a rule still
    // finds a dimension whose display name has since changed on the item. The display name in use
    // is tried first.
    std::unique_ptr<Pattern> fresh(CreatePattern(pattern->number, 0, 1));
    for (int32_t d = 0; d < pattern->GetDimCount(); ++d) {
        const PatternDim* dim = pattern->GetDim(d);
        if (!dim)
            continue;
        const VokText current = dim->GetDisplayName(false);
        bool match = current.EqualsExact(dimName);
        if (!match && fresh && fresh->GetDim(d)) {
            VokText original = fresh->GetDim(d)->GetDisplayName(false);
            original.ReplaceChar(u'#', u' ');
            match = original.EqualsExact(dimName);
        }
        if (!match)
            continue;
        // Writes the current display name back into the rule's variable list. Only the text
        // changes, not its place, so the "#n" references stay valid.
        variable = head;
        variable.AppendChar(u':');
        variable.Append(current);
        return pattern->GetDimNumber(d);
    }
    return 0;
}

// Adds exactly one value per name, 0 where nothing is found, because a skipped entry would shift
// every later "#n" to the wrong variable.
void PressureRule::EvaluateVariables(DynPtrArray<ItemStruct>& items)
{
    variableValues.RemoveAll();
    for (int32_t i = 0; i < variableNames.Count(); ++i) {
        VokText* variable = variableNames.Items()[i];
        double value = 0;
        // The colon must be at position 2 or later, so that there is at least one character of cid
        // before it.
        if (variable && variable->FindChar(u':') >= 2) {
            value = ItemVariable(items, *variable);
        } else if (variable && variable->EqualsNoCase(u"INFLOW")) {
            value = inflow;
        } else if (variable && variable->EqualsNoCase(u"OUTFLOW")) {
            value = outflow;
        } else if (variable && variable->EqualsNoCase(u"INENDNO")) {
            value = inletEnd;
        } else if (variable && variable->EqualsNoCase(u"OUTENDNO")) {
            value = outletEnd;
        } else if (error.IsEmpty()) {
            // A name nothing provides: the rule cannot be worked out.
            error.Format(u"%s: <%s>", name.CStr(), variable ? variable->CStr() : u"");
        }
        variableValues.InsertAt(value, -1);
    }
}

// Needs variableValues to be current, so EvaluateVariables has to run first. A failed or
// non-finite result gives 0 and records the reason unless an earlier error is already held;
// NoValue becomes 0 without an error.
double PressureRule::Evaluate(const VokText& expression)
{
    CalcEvaluator evaluator(expression.CStr());
    const double value = evaluator.Evaluate(&variableValues);
    const int32_t code = evaluator.GetError();
    if (code != 0 || !std::isfinite(value)) {
        if (error.IsEmpty()) {
            VokText reason = CalcEvaluator::ErrorText(code);
            error.Format(u"%s: %s (%s)", name.CStr(), expression.CStr(), reason.CStr());
        }
        return 0;
    }
    return value == CalcEvaluator::NoValue ? 0 : value;
}

// Stores the flows and ends before evaluating, since the INFLOW, OUTFLOW, INENDNO and OUTENDNO
// variables read them from the rule. Any missing expression or evaluation error gives 0.
double PressureRule::ComputeLossFactor(DynPtrArray<ItemStruct>& items, double newOutflow,
                                       double newInflow, int32_t newOutletEnd,
                                       int32_t newInletEnd, VokText& codeOut)
{
    outflow = newOutflow;
    inflow = newInflow;
    outletEnd = newOutletEnd;
    inletEnd = newInletEnd;
    error.Clear();
    EvaluateVariables(items);
    // Set before the early returns, so the caller gets the rule's code even when the factor is 0.
    codeOut = code;
    int32_t b = 0;
    if (headerNames.Count() > 1) {
        // Chooses the header, row and column by outlet end. End numbers are listed from 1, so with
        // {2, 3} and outletEnd 2 the search for 3 gives index 1. An end not listed falls back to
        // outletEnd - 1, and to the first entry if that is out of range.
        b = endNumbers.Find(outletEnd + 1);
        if (b < 0)
            b = outletEnd - 1;
        if (b < 0 || b >= endNumbers.Count())
            b = 0;
    }
    const VokText* header = TextAt(headerNames, b);
    if (!header)
        return 0;
    const VokText* headerExpression = TextAt(headerValues, b);
    const double headerValue = headerExpression ? Evaluate(*headerExpression) : NoLossValue;
    const VokText* rowExpression = TextAt(rowValues, b);
    const VokText* columnExpression = TextAt(columnValues, b);
    if (!rowExpression || !columnExpression)
        return 0;
    const double row = Evaluate(*rowExpression);
    const double column = Evaluate(*columnExpression);
    // Checked after all the expressions, so an error in the header value also prevents the lookup.
    if (!error.IsEmpty())
        return 0;
    const double factor =
        LookupFittingLoss(codeOut, code.CStr(), header->CStr(), row, column, headerValue);
    return std::isfinite(factor) ? factor : 0;
}

// Expects fromCid to be sorted already, which Finish does. Errors raised while trying a rule are
// cleared, because a rule that does not fit is no failure.
int32_t PressureRule::Matches(DynPtrArray<ItemStruct>& items, int32_t searchFlowType)
{
    EvaluateVariables(items);
    error.Clear();
    if (flowType != FlowAny && flowType != searchFlowType)
        return 0;
    if (angleCheck) {
        bool passes = false;
        // One angle expression within 5 of the rule's angle is enough. For an angle of 45 a value
        // of 49 passes, but 50 does not, as the difference must be less than 5.
        for (int32_t i = 0; i < angleValues.Count() && !passes; ++i)
            if (const VokText* expression = angleValues.Items()[i])
                passes = std::fabs(Evaluate(*expression) - angle) < 5.0;
        error.Clear();
        if (!passes)
            return 0;
    }
    DynArray<int32_t> numbers;
    for (int32_t i = 0; i < items.Count(); ++i) {
        const ItemStruct* item = items.Items()[i];
        if (item && item->pattern)
            numbers.InsertAt(item->GetPatternNumber(), -1);
    }
    // Both lists must agree including repeats: patterns {5, 5, 7} need two items of pattern 5.
    // Items without a pattern are not counted.
    if (numbers.Count() != fromCid.Count())
        return 0;
    SortInts(numbers);
    for (int32_t i = 0; i < numbers.Count(); ++i)
        if (numbers.At(i) != fromCid.At(i))
            return 0;
    return 1;
}

namespace {

// Every "#n" with n from 1 to the number of variables becomes variable n.
VokText NameVariables(const VokText& expression, const DynPtrArray<VokText>& variables)
{
    VokText out;
    const char16_t* s = expression.IsEmpty() ? u"" : expression.CStr();
    for (int32_t i = 0; s[i];) {
        if (s[i] == u'#' && s[i + 1] >= u'0' && s[i + 1] <= u'9') {
            int32_t j = i + 1;
            int64_t n = 0;
            // Takes all the digits, so "#12" is variable twelve and not variable one followed by a
            // 2. The limit on n keeps a long run of digits from overflowing.
            while (s[j] >= u'0' && s[j] <= u'9' && n < 100000000)
                n = n * 10 + (s[j++] - u'0');
            if (n >= 1 && n <= variables.Count() && variables.Items()[n - 1]) {
                out.Append(*variables.Items()[n - 1]);
                i = j;
                continue;
            }
        }
        // A "#" without a valid number is copied as plain text: with two variables, "#5" stays
        // "#5".
        out.AppendChar(s[i++]);
    }
    return out;
}

} // namespace

// Appends one rule per enabled link in link order. That order matters, since the searches take the
// first rule that fits.
int32_t PressureRuleSet::AddDatabaseRules()
{
    VokDatabase* database = VokDatabase::Get();
    const ResistanceLinkInfo* links = database->resistanceLinks;
    if (!links)
        return 0;
    const ResistanceInfo& tables = database->resistance;
    for (int32_t i = 0; i < links->GetCount(); ++i) {
        const ResistanceLink* link = links->GetLink(i);
        if (!link || !link->IsEnabled())
            continue;
        PressureRule* rule = new PressureRule();
        link->GetPatterns(rule->fromCid);
        rule->code = link->GetTableName();
        const int32_t t = tables.FindTable(rule->code.CStr());
        rule->AddHeader(tables.GetVariantName(t).CStr());
        rule->AddRow(tables.GetRowCaption(t).CStr());
        rule->AddColumn(tables.GetColumnCaption(t).CStr());
        // Choice 0 belongs to the table itself and choice k + 1 to its variant k. Headers, rows,
        // columns and end numbers must grow together, because ComputeLossFactor uses one index for
        // all of them.
        rule->endNumbers.InsertAt(link->GetChoice(0), -1);
        if (const ResistanceInfo* variants = t >= 0 ? tables.GetVariants(t) : nullptr) {
            for (int32_t k = 0; k < variants->GetTableCount(); ++k) {
                rule->AddHeader(variants->GetVariantName(k).CStr());
                rule->AddRow(variants->GetRowCaption(k).CStr());
                rule->AddColumn(variants->GetColumnCaption(k).CStr());
                rule->endNumbers.InsertAt(link->GetChoice(k + 1), -1);
            }
        }
        DynPtrArray<VokText> variables(true);
        link->ListVariables(variables);
        for (int32_t k = 0; k < link->rowExpressions.Count(); ++k) {
            const VokText* text = link->rowExpressions.Items()[k];
            // The numbers in a link's expressions refer to that link's own variable list, so they
            // are turned back into names before Finish numbers the rule. A null expression is
            // added as empty text to keep the later ones at their index.
            rule->AddRowValue(NameVariables(text ? *text : VokText(), variables).CStr());
        }
        for (int32_t k = 0; k < link->columnExpressions.Count(); ++k) {
            const VokText* text = link->columnExpressions.Items()[k];
            rule->AddColumnValue(NameVariables(text ? *text : VokText(), variables).CStr());
        }
        // Finish comes before SetName so that a name made from the pattern numbers lists them
        // sorted.
        rule->Finish();
        rule->SetName(link->GetName().CStr());
        rules.InsertAt(rule, -1);
    }
    return 0;
}

PressureRule* PressureRuleSet::FindByName(const char16_t* text) const
{
    for (int32_t i = 0; i < rules.Count(); ++i) {
        PressureRule* rule = rules.Items()[i];
        if (rule && rule->name.EqualsNoCase(text))
            return rule;
    }
    return nullptr;
}

// Tries the whole list first, then leaves out one item at a time and repeats the search down to
// pairs. On success the items left out stay removed, so the list holds just those the rule
// matched; on failure it is as it was.
PressureRule* PressureRuleSet::FindRule(DynPtrArray<ItemStruct>& items, int32_t flowType)
{
    if (items.Count() < 2)
        return nullptr;
    for (int32_t i = 0; i < rules.Count(); ++i) {
        PressureRule* rule = rules.Items()[i];
        if (rule && rule->Matches(items, flowType))
            return rule;
    }
    if (items.Count() < 3)
        return nullptr;
    const int32_t n = items.Count();
    for (int32_t i = 0; i < n; ++i) {
        // The search goes deep first: for items A, B, C, D it tries B, C, D and all pairs of those
        // before A, C, D. Each failed try puts its item back at the same index, which keeps the
        // loop and the order intact.
        ItemStruct* item = items.RemoveAt(i, false);
        if (PressureRule* rule = FindRule(items, flowType))
            return rule;
        items.InsertAt(item, i);
    }
    return nullptr;
}

// Falls back to single items when no group fits. If one leads to a rule, the list is reduced to
// that item, so the caller sees which item the rule is for.
PressureRule* PressureRuleSet::FindRuleFor(DynPtrArray<ItemStruct>& items, int32_t flowType)
{
    if (PressureRule* rule = FindRule(items, flowType))
        return rule;
    const int32_t n = items.Count();
    for (int32_t i = 0; i < n; ++i) {
        ItemStruct* item = items.At(i);
        if (!item)
            continue;
        PressureRule* candidate = nullptr;
        // With flow option 0 the item names its rule, which is taken by name without testing
        // whether it matches.
        if (item->flow && item->flow->option == 0) {
            candidate = FindByName(item->flow->ruleName.CStr());
        } else {
            // FindRule turns away lists of fewer than two items, so this pass is what lets a lone
            // item be matched against the rules.
            for (int32_t r = 0; r < rules.Count() && !candidate; ++r) {
                PressureRule* rule = rules.Items()[r];
                if (rule && rule->Matches(items, flowType))
                    candidate = rule;
            }
        }
        if (candidate) {
            items.Clear();
            items.InsertAt(item, -1);
            return candidate;
        }
    }
    return nullptr;
}
