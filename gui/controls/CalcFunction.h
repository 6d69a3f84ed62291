// CalcFunction: the named functions of calculator expressions ("sin(30)",
// "max(a,b)", "pi"). Each function checks its argument count and domain and
// leaves an error code that the evaluator takes over.
#ifndef VOK_GUI_CONTROLS_CALCFUNCTION_H
#define VOK_GUI_CONTROLS_CALCFUNCTION_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"

class CalcFunction
{
public:
    // Error codes of a function evaluation.
    static constexpr int32_t ErrorMath = 101;
    static constexpr int32_t ErrorTooFew = 102;
    static constexpr int32_t ErrorTooMany = 103;
    static constexpr int32_t ErrorOutOfRange = 104;

    CalcFunction();
    virtual ~CalcFunction();

    // The name as written in expressions; null for the base.
    virtual const char16_t* Name() const;
    // The result for the arguments in order; sets the error fields.
    virtual double Evaluate(DynArray<double>& arguments);
    // True for a constant written without brackets ("pi").
    virtual bool IsConstant() const;

    int32_t GetError() const { return m_error; }
    // Stores both counts; error 102 or 103 when they differ. Returns 102 for
    // too few arguments, else 0.
    int32_t CheckArgumentCount(DynArray<double>& arguments, int32_t expected);
    // Error 104 for the argument at index (value 0 when there is none).
    void SetBadArgument(DynArray<double>& arguments, int32_t index);
    // "name: " and the message of the error.
    VokText ErrorText() const;

protected:
    int32_t m_error;
    int32_t m_given;
    int32_t m_expected;
    int32_t m_badIndex;
    double m_badValue;
};

#define VOK_CALC_FUNCTION(ClassName)                                     \
    class ClassName : public CalcFunction                                \
    {                                                                    \
    public:                                                              \
        const char16_t* Name() const override;                           \
        double Evaluate(DynArray<double>& arguments) override;           \
    };

VOK_CALC_FUNCTION(CalcDuv)
VOK_CALC_FUNCTION(CalcArccos)
VOK_CALC_FUNCTION(CalcArcsin)
VOK_CALC_FUNCTION(CalcArctan)
VOK_CALC_FUNCTION(CalcCos)
VOK_CALC_FUNCTION(CalcDegrees)
VOK_CALC_FUNCTION(CalcHypotenuse)
VOK_CALC_FUNCTION(CalcMax)
VOK_CALC_FUNCTION(CalcMin)
VOK_CALC_FUNCTION(CalcRadians)
VOK_CALC_FUNCTION(CalcSin)
VOK_CALC_FUNCTION(CalcSqrt)
VOK_CALC_FUNCTION(CalcTan)

#undef VOK_CALC_FUNCTION

class CalcPi : public CalcFunction
{
public:
    const char16_t* Name() const override;
    double Evaluate(DynArray<double>& arguments) override;
    bool IsConstant() const override { return true; }
};

#endif
