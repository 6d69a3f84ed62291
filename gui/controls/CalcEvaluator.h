// CalcEvaluator: evaluates a typed formula with numbers, the operators
// "^ * / - +", brackets, named functions and variables "#n" whose values the
// caller passes. Never shows a message; the caller reads the error code.
#ifndef VOK_GUI_CONTROLS_CALCEVALUATOR_H
#define VOK_GUI_CONTROLS_CALCEVALUATOR_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class CalcFunction;
struct TextToken;

class CalcEvaluator
{
public:
    // Error codes; 101 to 104 come from the functions (CalcFunction).
    static constexpr int32_t ErrorOperatorExpected = 1;
    static constexpr int32_t ErrorNumberExpected = 2;
    static constexpr int32_t ErrorBrackets = 3;
    static constexpr int32_t ErrorDivisionByZero = 4;
    static constexpr int32_t ErrorBadVariable = 5;
    static constexpr int32_t ErrorParsing = 6;
    static constexpr int32_t ErrorMath = 101;
    // The value of a variable that has none.
    static constexpr double NoValue = -1000000;
    // Longer expressions are refused with ErrorParsing.
    static constexpr int32_t MaxExpressionLength = 4000;

    explicit CalcEvaluator(const char16_t* expression = nullptr);
    CalcEvaluator(const CalcEvaluator&) = delete;
    CalcEvaluator& operator=(const CalcEvaluator&) = delete;
    ~CalcEvaluator();

    // The value of the expression; 0 with the error set on failure. values
    // may be null (then "#n" is not allowed).
    double Evaluate(DynArray<double>* values);
    // The value of a text without brackets.
    double EvaluateFlat(const VokText& text, DynArray<double>* values);
    int32_t GetError() const { return m_error; }
    // The message of a code; empty for unknown codes.
    static VokText ErrorText(int32_t code);

    const VokText& GetExpression() const { return m_expression; }
    void SetExpression(const char16_t* expression) { m_expression = expression; }
    void CopyFrom(const CalcEvaluator& other);

    // Empty the list and append copies of the names; return the count.
    int32_t GetOperatorNames(DynPtrArray<VokText>& list) const;
    int32_t GetFunctionNames(DynPtrArray<VokText>& list) const;

    // The expression from an editor's text and tokens (function names for
    // kind 1, the given list for kind 3).
    void SetExpressionFromTokens(const VokText& display, DynPtrArray<VokText>& thirdKindNames,
                                 DynPtrArray<TextToken>& tokens);
    // The expression with variables shown by name.
    VokText GetDisplayText(DynPtrArray<VokText>* variableNames) const;

private:
    double ParseOperand(VokText& text, DynArray<double>* values);
    int32_t TakeOperator(VokText& text);
    // A finite value, else ErrorMath and 0.
    double CheckFinite(double value);
    static VokText FormatValue(double value);

    DynArray<VokText> m_operators;
    DynPtrArray<CalcFunction> m_functions;
    int32_t m_error;
    VokText m_expression;
};

#endif
