/*
 * Implements the named functions that formulas can call. A derived Evaluate first checks the
 * argument count, which also resets the error of the previous call, then checks the domain where
 * there is one, and computes. On failure it returns 0 and leaves the cause in m_error, so the
 * result counts only after GetError has been read. CalcPi takes no arguments and just clears the
 * error. The objects are reused between calls, so the error fields describe the latest evaluation.
 */
#include "gui/controls/CalcFunction.h"

#include <cmath>

#include "core/UiText.h"
#include "core/VokMath.h"

CalcFunction::CalcFunction()
    : m_error(0), m_given(0), m_expected(0), m_badIndex(0), m_badValue(0)
{
}

CalcFunction::~CalcFunction() = default;

const char16_t* CalcFunction::Name() const
{
    return nullptr;
}

double CalcFunction::Evaluate(DynArray<double>&)
{
    return 0;
}

bool CalcFunction::IsConstant() const
{
    return false;
}

// The return value reports only missing arguments, the case where reading them would go out of
// range. Callers that must also refuse surplus arguments test m_error instead: three values for an
// expected two return 0 but set ErrorTooMany.
int32_t CalcFunction::CheckArgumentCount(DynArray<double>& arguments, int32_t expected)
{
    m_given = arguments.Count();
    m_expected = expected;
    m_error = m_given < expected ? ErrorTooFew : m_given > expected ? ErrorTooMany : 0;
    return m_error == ErrorTooFew ? ErrorTooFew : 0;
}

// The index counts from 0. The value is copied because the argument list belongs to the caller and
// may be gone when ErrorText runs.
void CalcFunction::SetBadArgument(DynArray<double>& arguments, int32_t index)
{
    m_error = ErrorOutOfRange;
    m_badIndex = index;
    m_badValue = index >= 0 && index < arguments.Count() ? arguments.At(index) : 0;
}

VokText CalcFunction::ErrorText() const
{
    VokText text;
    const char16_t* name = Name();
    // The base class has no name, so null is replaced before it reaches the format.
    text.Format(u"%s: ", name ? name : u"");
    switch (m_error) {
    case 0: {
        // The text from the table is used when it is not empty, otherwise the English words.
        const char16_t* none = UiText(7199);
        text.AppendStr(*none ? none : u"No Error");
        break;
    }
    case ErrorMath:
        text.AppendStr(u"Math Error");
        break;
    case ErrorTooFew:
        text.AppendFormat(u"Not enough parameters - %i/%i", int(m_given), int(m_expected));
        break;
    case ErrorTooMany:
        text.AppendFormat(u"Too many parameters - %i/%i", int(m_given), int(m_expected));
        break;
    case ErrorOutOfRange:
        text.AppendFormat(u"Parameter %i (%1.1f) out of range", int(m_badIndex), m_badValue);
        break;
    default:
        break;
    }
    return text;
}

namespace {

// One-argument functions: the argument, or nothing when the count is wrong.
bool TakeOne(CalcFunction& function, DynArray<double>& arguments, double& value)
{
    function.CheckArgumentCount(arguments, 1);
    if (function.GetError())
        return false;
    value = arguments.At(0);
    return true;
}

} // namespace

const char16_t* CalcDuv::Name() const { return u"duv"; }
// Gives the absolute value: duv(-3) is 3.
double CalcDuv::Evaluate(DynArray<double>& arguments)
{
    double x = 0;
    return TakeOne(*this, arguments, x) ? std::fabs(x) : 0;
}

const char16_t* CalcArccos::Name() const { return u"arccos"; }
double CalcArccos::Evaluate(DynArray<double>& arguments)
{
    double x = 0;
    if (!TakeOne(*this, arguments, x))
        return 0;
    // No angle has a cosine outside -1 to 1, so such a value is refused before the library call.
    // Both limits are allowed.
    if (std::fabs(x) > 1) {
        SetBadArgument(arguments, 0);
        return 0;
    }
    return ArcCosDeg(x, 1, false, 0);
}

const char16_t* CalcArcsin::Name() const { return u"arcsin"; }
double CalcArcsin::Evaluate(DynArray<double>& arguments)
{
    double x = 0;
    if (!TakeOne(*this, arguments, x))
        return 0;
    if (std::fabs(x) > 1) {
        SetBadArgument(arguments, 0);
        return 0;
    }
    return ArcSinDeg(x, 1, false, 0);
}

const char16_t* CalcArctan::Name() const { return u"arctan"; }
// Every real number has an arctangent, so only the count is checked.
double CalcArctan::Evaluate(DynArray<double>& arguments)
{
    double x = 0;
    return TakeOne(*this, arguments, x) ? AngleOf(x, 1, false, 0) : 0;
}

const char16_t* CalcCos::Name() const { return u"cos"; }
double CalcCos::Evaluate(DynArray<double>& arguments)
{
    double x = 0;
    return TakeOne(*this, arguments, x) ? CosDeg(x) : 0;
}

const char16_t* CalcDegrees::Name() const { return u"degrees"; }
double CalcDegrees::Evaluate(DynArray<double>& arguments)
{
    double x = 0;
    return TakeOne(*this, arguments, x) ? RadToDeg(x) : 0;
}

const char16_t* CalcHypotenuse::Name() const { return u"hypotenuse"; }
double CalcHypotenuse::Evaluate(DynArray<double>& arguments)
{
    CheckArgumentCount(arguments, 2);
    if (m_error)
        return 0;
    // The third component is 0, which leaves the length in the plane: 3 and 4 give 5.
    return VectorLength3(arguments.At(0), arguments.At(1), 0);
}

const char16_t* CalcMax::Name() const { return u"max"; }
// Takes exactly two arguments. A larger set needs nesting, as in max(1,max(2,3)); equal values
// return the first.
double CalcMax::Evaluate(DynArray<double>& arguments)
{
    CheckArgumentCount(arguments, 2);
    if (m_error)
        return 0;
    double a = arguments.At(0);
    double b = arguments.At(1);
    return b > a ? b : a;
}

const char16_t* CalcMin::Name() const { return u"min"; }
double CalcMin::Evaluate(DynArray<double>& arguments)
{
    CheckArgumentCount(arguments, 2);
    if (m_error)
        return 0;
    double a = arguments.At(0);
    double b = arguments.At(1);
    return b < a ? b : a;
}

const char16_t* CalcPi::Name() const { return u"pi"; }
// The evaluator calls this with an empty list and puts the number in place of the name before it
// looks at brackets.
double CalcPi::Evaluate(DynArray<double>&)
{
    m_error = 0;
    return 3.141592653589793;
}

const char16_t* CalcRadians::Name() const { return u"radians"; }
double CalcRadians::Evaluate(DynArray<double>& arguments)
{
    double x = 0;
    // The angle is normalised before the conversion, unlike in CalcDegrees, which converts its
    // argument as given.
    return TakeOne(*this, arguments, x) ? DegToRad(NormaliseAngle(x)) : 0;
}

const char16_t* CalcSin::Name() const { return u"sin"; }
double CalcSin::Evaluate(DynArray<double>& arguments)
{
    double x = 0;
    return TakeOne(*this, arguments, x) ? SinDeg(x) : 0;
}

const char16_t* CalcSqrt::Name() const { return u"sqrt"; }
double CalcSqrt::Evaluate(DynArray<double>& arguments)
{
    double x = 0;
    if (!TakeOne(*this, arguments, x))
        return 0;
    // Zero is allowed. For sqrt(-4) the error is ErrorOutOfRange and -4 is kept as the bad value.
    if (x < 0) {
        SetBadArgument(arguments, 0);
        return 0;
    }
    return SafeSqrt(x);
}

const char16_t* CalcTan::Name() const { return u"tan"; }
double CalcTan::Evaluate(DynArray<double>& arguments)
{
    double x = 0;
    if (!TakeOne(*this, arguments, x))
        return 0;
    // The tangent has no value at 90 and 270 degrees and grows without bound near them, so a band
    // of 0.1 degrees on each side is refused: 89.95 fails, 89.8 passes. The normalised angle
    // serves only this test; TanDeg receives the original argument.
    double angle = NormaliseAngle(x);
    if (std::fabs(angle - 90) <= 0.1 || std::fabs(angle - 270) <= 0.1) {
        SetBadArgument(arguments, 0);
        return 0;
    }
    return TanDeg(x);
}
