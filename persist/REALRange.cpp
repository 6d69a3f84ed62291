/*
 * Holds a minimum, maximum and default, each of which may be unset, and rates values against them.
 * Whether a range is set is judged by the sum test, while Clamp, Span and Penalty use the nearness
 * test and put a substitute in place of an unset limit. Allows builds on IsSet and Clamp.
 */
#include "persist/REALRange.h"
#include "persist/StoreArchive.h"
#include "core/VokMath.h"

#include <cmath>

namespace {

// The sum test: anything at or below about -999999.99999 is unset.
inline bool RangeSumUnset(double x)
{
    return x + 1000000.0 < 1e-5;
}

// The nearness test.
inline bool RangeNearUnset(double x, double tolerance)
{
    return NearlyEqual(x, REALRange::Unset, tolerance);
}

} // namespace

REALRange::REALRange() : m_minimum(Unset), m_maximum(Unset), m_default(Unset) {}

REALRange::REALRange(double maximum, double minimum, double defaultValue)
    : m_minimum(minimum), m_maximum(maximum), m_default(defaultValue)
{
}

REALRange::~REALRange() {}

Storable* REALRange::Create()
{
    return new REALRange();
}

uint32_t REALRange::ClassId() const
{
    return ClassIdValue;
}

void REALRange::Serialise(StoreArchive& archive)
{
    // The order minimum, maximum, default is the stored layout; changing it would misread saved
    // ranges.
    archive.TransferDouble(m_minimum);
    archive.TransferDouble(m_maximum);
    archive.TransferDouble(m_default);
    archive.EndObject();
}

void REALRange::Set(double minimum, double maximum, double defaultValue)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_default = defaultValue;
}

void REALRange::SetUnset()
{
    Set(Unset, Unset, Unset);
}

bool REALRange::Get(double& minimum, double& maximum, double& defaultValue) const
{
    // The three outputs are filled even when the result is false.
    minimum = m_minimum;
    maximum = m_maximum;
    defaultValue = m_default;
    return !RangeSumUnset(m_minimum) && !RangeSumUnset(m_maximum) && !RangeSumUnset(m_default);
}

bool REALRange::IsSet() const
{
    return !(RangeSumUnset(m_minimum) && RangeSumUnset(m_maximum) && RangeSumUnset(m_default));
}

bool REALRange::operator==(const REALRange& other) const
{
    return m_minimum == other.m_minimum && m_maximum == other.m_maximum &&
           m_default == other.m_default;
}

bool REALRange::Contains(double x) const
{
    return m_minimum <= x && x <= m_maximum;
}

bool REALRange::IsSingleValue() const
{
    return m_maximum - m_minimum < 1e-5 && m_minimum - m_default < 1e-5;
}

double REALRange::Clamp(double x) const
{
    double lower = RangeNearUnset(m_minimum, 0.01) ? 0.0 : m_minimum;
    double upper = RangeNearUnset(m_maximum, 0.01) ? 2147483647.0 : m_maximum;
    if (RangeNearUnset(x, 0.01))
        x = m_default;
    // The upper limit is applied last, so it wins if the limits are crossed. With limits 10 and
    // 20, 25 gives 20 and 5 gives 10.
    if (x < lower)
        x = lower;
    return upper < x ? upper : x;
}

bool REALRange::Allows(double x) const
{
    // With a maximum of 10, 10.0005 passes, since clamping moves it by less than 0.001.
    return IsSet() && std::fabs(Clamp(x) - x) < 0.001;
}

double REALRange::Span() const
{
    double lower = RangeNearUnset(m_minimum, 1e-5) ? 0.0 : m_minimum;
    double upper = RangeNearUnset(m_maximum, 1e-5) ? 100000.0 : m_maximum;
    double span = upper - lower;
    return span >= 1e-5 ? span : 1e-5;
}

double REALRange::Penalty(double x, bool useDefault, double fallbackMinimum,
                          double fallbackMaximum) const
{
    double lower = RangeNearUnset(m_minimum, 1e-5) ? fallbackMinimum : m_minimum;
    double upper = RangeNearUnset(m_maximum, 1e-5) ? fallbackMaximum : m_maximum;
    double target;
    if (useDefault && !RangeNearUnset(m_default, 1e-5))
        target = m_default;
    else if (x > upper)
        target = upper;
    else if (x < lower)
        target = lower;
    else
        target = x;
    // The negated test also catches a span that is not a number; the floor keeps the division
    // below from dividing by zero.
    double span = upper - lower;
    if (!(span >= 1e-5))
        span = 1e-5;
    double d = x - target;
    // For limits 10 and 20 and x 25 without the default, target is 20, span 10 and d 5, so the
    // result is 1 + 3 * 0.5 = 2.5.
    return 1.0 + 3.0 * SafeSqrt(d * d / (span * span));
}
