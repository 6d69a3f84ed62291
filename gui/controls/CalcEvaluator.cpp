/*
 * Computes a formula by rewriting its text. Evaluate works on a copy, puts constants in as
 * numbers, then repeatedly takes an innermost bracket pair, computes its contents with
 * EvaluateFlat, applies a function named in front of it and writes the value back as text. Once no
 * bracket is left, EvaluateFlat gives the result. It reads operands and operators in turn with
 * ParseOperand and TakeOperator, which cut what they read from the front of the text. Failures
 * travel through m_error, which callers must test, since a returned 0 can also be a real value.
 */
#include "gui/controls/CalcEvaluator.h"

#include <cmath>

#include "core/VokLocale.h"
#include "core/VokMath.h"
#include "gui/controls/CalcFormatter.h"
#include "gui/controls/CalcFunction.h"
#include "gui/controls/TextParser.h"

namespace {

// Numbers are read and written with the configured decimal separator, but
// a ',' separator would clash with argument lists, so '.' stands in for it.
char16_t ExpressionDecimal()
{
    char16_t decimal = VokLocale::Decimal();
    return decimal == u',' ? u'.' : decimal;
}

bool IsBlankOrTab(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Positions are 1-based and inclusive: for " 7 " both ends meet at 2 and Mid(2, 2) remains. In an
// empty or all-blank text start passes end, and the text is cleared.
void TrimBlanksAndTabs(VokText& text)
{
    int32_t start = 1;
    int32_t end = text.Length();
    while (start <= end && IsBlankOrTab(*text.CharAt(start)))
        ++start;
    while (end >= start && IsBlankOrTab(*text.CharAt(end)))
        --end;
    if (start > end)
        text.Clear();
    else if (start > 1 || end < text.Length())
        text = text.Mid(start, end);
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

CalcEvaluator::CalcEvaluator(const char16_t* expression)
    : m_functions(true), m_error(0), m_expression(expression)
{
    // The index in this list is the operator's code: TakeOperator returns it, EvaluateFlat
    // switches on it and also uses it as precedence. Reordering the list changes both.
    static const char16_t* const operators[] = {u"^", u"*", u"/", u"-", u"+"};
    for (const char16_t* name : operators)
        m_operators.InsertAt(VokText(name), -1);
    // Names are matched by where they end, so a name that ends in another must come first.
    // "arccos(" also ends in "cos("; with CalcCos ahead of CalcArccos it would be taken as a
    // cosine with "arc" left over. The same holds for arcsin and arctan.
    m_functions.InsertAt(new CalcDuv, -1);
    m_functions.InsertAt(new CalcArccos, -1);
    m_functions.InsertAt(new CalcArcsin, -1);
    m_functions.InsertAt(new CalcArctan, -1);
    m_functions.InsertAt(new CalcCos, -1);
    m_functions.InsertAt(new CalcDegrees, -1);
    m_functions.InsertAt(new CalcHypotenuse, -1);
    m_functions.InsertAt(new CalcMax, -1);
    m_functions.InsertAt(new CalcMin, -1);
    m_functions.InsertAt(new CalcPi, -1);
    m_functions.InsertAt(new CalcRadians, -1);
    m_functions.InsertAt(new CalcSin, -1);
    m_functions.InsertAt(new CalcSqrt, -1);
    m_functions.InsertAt(new CalcTan, -1);
}

CalcEvaluator::~CalcEvaluator() = default;

// The operator and function lists are left alone, since the constructor builds the same ones for
// every evaluator.
void CalcEvaluator::CopyFrom(const CalcEvaluator& other)
{
    m_expression = other.m_expression;
    m_error = other.m_error;
}

VokText CalcEvaluator::ErrorText(int32_t code)
{
    // ErrorMath has the value 101 in both classes, so one case serves both; a second would not
    // compile.
    switch (code) {
    case ErrorOperatorExpected: return VokText(u"Operator Expected");
    case ErrorNumberExpected: return VokText(u"Number Expected");
    case ErrorBrackets: return VokText(u"Brackets not closed");
    case ErrorDivisionByZero: return VokText(u"Division By Zero");
    case ErrorBadVariable: return VokText(u"Bad Variable Accessed");
    case ErrorParsing: return VokText(u"Parsing Failure");
    case CalcFunction::ErrorMath: return VokText(u"Math Error");
    case CalcFunction::ErrorTooFew: return VokText(u"Not enough parameters");
    case CalcFunction::ErrorTooMany: return VokText(u"Too many parameters");
    case CalcFunction::ErrorOutOfRange: return VokText(u"Parameter out of range");
    default: return VokText();
    }
}

// The result goes back into the expression and is parsed again, so outer brackets see only the
// precision written here.
VokText CalcEvaluator::FormatValue(double value)
{
    VokText text;
    text.SetReal(value, 1, 4, false, ExpressionDecimal());
    return text;
}

// A finite value leaves an earlier m_error in place, so an error set just before the call is not
// lost.
double CalcEvaluator::CheckFinite(double value)
{
    if (std::isfinite(value))
        return value;
    m_error = ErrorMath;
    return 0;
}

double CalcEvaluator::Evaluate(DynArray<double>* values)
{
    m_error = 0;
    if (m_expression.Length() > MaxExpressionLength) {
        m_error = ErrorParsing;
        return 0;
    }
    // The work is done on a copy, so m_expression stays intact and can be evaluated again with
    // other values.
    VokText text(m_expression);
    text.ReplaceAll(u" ", u"");
    DynArray<double> none;
    for (int32_t i = 0; i < m_functions.Count(); ++i) {
        CalcFunction* function = m_functions.At(i);
        if (function->IsConstant())
            text.ReplaceAll(function->Name(), FormatValue(function->Evaluate(none)).CStr());
    }

    while (m_error == 0) {
        // Bracket positions (1-based); the counts must agree.
        int32_t opens = text.CountChar(u'(');
        int32_t closes = text.CountChar(u')');
        if (opens != closes) {
            m_error = ErrorBrackets;
            return 0;
        }
        if (opens == 0)
            break;

        // The innermost pair: the ")" with the most "(" since the previous ")".
        int32_t bestClose = 0;
        int32_t bestCount = 0;
        int32_t count = 0;
        // In "2*(1+(3-1))" the first ")" has two "(" before it and wins at position 10; the second
        // has none since then. The nearest "(" before it is at 6, so "3-1" is computed first. With
        // equal counts the leftmost pair wins. No bracket can lie between the chosen two, as
        // EvaluateFlat requires.
        for (int32_t i = 1; i <= text.Length(); ++i) {
            char16_t c = *text.CharAt(i);
            if (c == u'(') {
                ++count;
            } else if (c == u')') {
                if (count > bestCount) {
                    bestCount = count;
                    bestClose = i;
                }
                count = 0;
            }
        }
        // Only ")" before "(": balanced in number, not in order.
        if (bestCount == 0) {
            m_error = ErrorBrackets;
            return 0;
        }
        int32_t open = text.FindCharBack(u'(', bestClose);

        // A function whose name ends just before the "(".
        CalcFunction* function = nullptr;
        int32_t nameStart = 0;
        // In "2*sin(30)" the bracket is at 6 and "sin" has length 3, so it must start at 3. The
        // first match ends the search.
        for (int32_t i = 0; i < m_functions.Count() && !function; ++i) {
            CalcFunction* candidate = m_functions.At(i);
            int32_t length = VokStrLen(candidate->Name());
            int32_t at = open - length;
            if (length > 0 && at >= 1 && text.Find(candidate->Name(), at) == at) {
                function = candidate;
                nameStart = at;
            }
        }

        VokText inner = open + 1 <= bestClose - 1 ? text.Mid(open + 1, bestClose - 1) : VokText();
        // Only text from the bracket onwards is removed, so open and nameStart remain valid for
        // the later cut and insertion.
        text.Cut(open, bestClose);

        DynArray<double> arguments;
        double value = 0;
        if (inner.FindChar(u',') == 0) {
            value = EvaluateFlat(inner, values);
            arguments.InsertAt(value, -1);
        } else {
            VokText rest(inner);
            while (m_error == 0) {
                int32_t comma = rest.FindChar(u',');
                // An empty piece, as in "max(,1)" or "max(1,)", still goes to EvaluateFlat and
                // fails there with ErrorNumberExpected instead of being skipped.
                VokText piece = comma == 0 ? rest : (comma > 1 ? rest.Mid(1, comma - 1) : VokText());
                TrimBlanksAndTabs(piece);
                value = EvaluateFlat(piece, values);
                if (m_error)
                    break;
                arguments.InsertAt(value, -1);
                if (comma == 0)
                    break;
                rest = comma < rest.Length() ? rest.Mid(comma + 1, rest.Length()) : VokText();
            }
        }
        if (m_error)
            break;

        int32_t insertAt = open;
        if (function) {
            // The function must run before its error is read, because the call sets or resets it.
            // Its own code then replaces an ErrorMath from CheckFinite.
            value = CheckFinite(function->Evaluate(arguments));
            if (function->GetError())
                m_error = function->GetError();
            text.Cut(nameStart, open - 1);
            insertAt = nameStart;
        }
        if (m_error)
            break;
        text.InsertStr(FormatValue(value).CStr(), insertAt);
    }
    // This test must come before the last EvaluateFlat, which starts by setting m_error to 0 and
    // would wipe out the failure.
    if (m_error)
        return 0;
    double result = EvaluateFlat(text, values);
    return m_error ? 0 : result;
}

// Clears m_error on entry, so a caller must deal with an earlier error first. Operands and
// operators are collected before anything is computed, then folded by precedence.
double CalcEvaluator::EvaluateFlat(const VokText& source, DynArray<double>* values)
{
    m_error = 0;
    VokText text(source);
    DynArray<double> operands;
    DynArray<int32_t> operators;
    operands.InsertAt(ParseOperand(text, values), -1);
    if (m_error)
        return 0;
    // Both lists grow only after an operator and its operand have been read, so there is always
    // one operand more than operators, and the access at at + 1 below stays in range. "2+" ends
    // with ErrorNumberExpected, while "2 3" gives ErrorOperatorExpected.
    while (!text.IsEmpty() && m_error == 0) {
        int32_t op = TakeOperator(text);
        if (m_error)
            break;
        double operand = ParseOperand(text, values);
        if (m_error)
            break;
        operators.InsertAt(op, -1);
        operands.InsertAt(operand, -1);
    }
    if (m_error)
        return 0;

    // Precedence is the order of the operator list; each operator leftmost
    // first.
    for (int32_t op = 0; op < m_operators.Count() && m_error != ErrorMath; ++op) {
        int32_t at;
        // For "2+3*4" the operands are 2, 3, 4 and the operators 4, 1. Code 1 is found at index 1:
        // 12 replaces 3, and the 4 and its operator are removed. Code 4 then adds 2 and 12 to give
        // 14.
        while ((at = operators.Find(op)) >= 0) {
            double left = operands.At(at);
            double right = operands.At(at + 1);
            double result = 0;
            switch (op) {
            case 0: result = SafePow(left, right); break;
            case 1: result = left * right; break;
            // A zero divisor leaves result at 0 and the folding goes on, since only ErrorMath
            // stops it. The number is meaningless then, and Evaluate discards it because m_error
            // is set.
            case 2:
                if (right == 0)
                    m_error = ErrorDivisionByZero;
                else
                    result = left / right;
                break;
            case 3: result = left - right; break;
            default: result = left + right; break;
            }
            result = CheckFinite(result);
            operands.At(at) = result;
            operands.RemoveAt(at + 1);
            operators.RemoveAt(at);
            if (m_error == ErrorMath)
                break;
        }
    }
    if (m_error == ErrorMath)
        return 0;
    return operands.Count() > 0 ? operands.At(0) : 0;
}

double CalcEvaluator::ParseOperand(VokText& text, DynArray<double>* values)
{
    TrimBlanksAndTabs(text);
    if (values && text.FirstChar() == u'#') {
        text.Cut(1, 1);
        TrimBlanksAndTabs(text);
        if (!IsDigit(text.FirstChar())) {
            m_error = ErrorBadVariable;
            return 0;
        }
        // The number stays 64-bit until the range test has passed, so a huge reference cannot wrap
        // into a valid index when cast. "#1" reads index 0; "#0" is refused.
        int64_t n = text.TakeInteger(true);
        if (n < 1 || n > values->Count() || values->At(int32_t(n - 1)) == NoValue) {
            m_error = ErrorBadVariable;
            return 0;
        }
        return CheckFinite(values->At(int32_t(n - 1)));
    }
    int32_t before = text.Length();
    // This makes the same exception for ',' as ExpressionDecimal, because values written by
    // FormatValue are read back here.
    bool locale = VokLocale::Decimal() != u',';
    double value = text.ParseLength(false, true, locale);
    // An unchanged length means that no number was taken. This also catches an empty text, and
    // tells a missing operand from a real 0.
    if (text.Length() == before) {
        m_error = ErrorNumberExpected;
        return 0;
    }
    return CheckFinite(value);
}

int32_t CalcEvaluator::TakeOperator(VokText& text)
{
    for (int32_t i = 0; i < m_operators.Count(); ++i) {
        const VokText& name = m_operators.At(i);
        if (!name.IsEmpty() && text.Find(name, 1) == 1) {
            text.Cut(1, name.Length());
            TrimBlanksAndTabs(text);
            return i;
        }
    }
    m_error = ErrorOperatorExpected;
    return -1;
}

// The list receives newly allocated copies, which its owner must free.
int32_t CalcEvaluator::GetOperatorNames(DynPtrArray<VokText>& list) const
{
    list.DeleteAll();
    list.Clear();
    DynArray<VokText>& operators = const_cast<DynArray<VokText>&>(m_operators);
    for (int32_t i = 0; i < operators.Count(); ++i)
        list.InsertAt(new VokText(operators.At(i)), -1);
    return list.Count();
}

int32_t CalcEvaluator::GetFunctionNames(DynPtrArray<VokText>& list) const
{
    list.DeleteAll();
    list.Clear();
    for (int32_t i = 0; i < m_functions.Count(); ++i)
        list.InsertAt(new VokText(const_cast<DynPtrArray<CalcFunction>&>(m_functions).At(i)->Name()),
                      -1);
    return list.Count();
}

// Kind 1 tokens are looked up in this evaluator's own function names, so their word indexes must
// follow the order of GetFunctionNames.
void CalcEvaluator::SetExpressionFromTokens(const VokText& display,
                                            DynPtrArray<VokText>& thirdKindNames,
                                            DynPtrArray<TextToken>& tokens)
{
    DynPtrArray<VokText> functionNames(true);
    GetFunctionNames(functionNames);
    m_expression = CalcFormatter::ToStoredText(display, &functionNames, &thirdKindNames, tokens);
}

VokText CalcEvaluator::GetDisplayText(DynPtrArray<VokText>* variableNames) const
{
    return CalcFormatter::ToDisplayText(m_expression, variableNames);
}
