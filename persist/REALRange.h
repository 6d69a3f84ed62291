// REALRange: a stored range of a real value (minimum, maximum, default) with
// the clamping, checking and penalty rules the sizing code rates sizes by.
#ifndef VOK_PERSIST_REALRANGE_H
#define VOK_PERSIST_REALRANGE_H

#include <cstdint>

#include "persist/Storable.h"

class StoreArchive;

class REALRange : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 12110501;
    // A field holding this value is not set.
    static constexpr double Unset = -1000000.0;

    // All three fields not set.
    REALRange();
    // Note the order: maximum first.
    REALRange(double maximum, double minimum, double defaultValue);
    // A copy starts uncounted; assignment keeps the target's count.
    REALRange(const REALRange& other) = default;
    REALRange& operator=(const REALRange& other) = default;
    ~REALRange() override;

    // The factory of the class registration: an all-unset range.
    static Storable* Create();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    void Set(double minimum, double maximum, double defaultValue);
    void SetUnset();
    // True when none of the three is unset.
    bool Get(double& minimum, double& maximum, double& defaultValue) const;
    double GetMin() const { return m_minimum; }
    double GetMax() const { return m_maximum; }
    double GetDefault() const { return m_default; }
    void SetMin(double x) { m_minimum = x; }
    void SetMax(double x) { m_maximum = x; }
    void SetDefault(double x) { m_default = x; }

    // True unless all three are unset.
    bool IsSet() const;
    bool operator==(const REALRange& other) const;
    bool operator!=(const REALRange& other) const { return !(*this == other); }

    // On the raw fields: minimum <= x <= maximum.
    bool Contains(double x) const;
    bool IsSingleValue() const;
    // x held inside the limits (0 and 2147483647 for unset ones); an unset x
    // stands for the default.
    double Clamp(double x) const;
    bool Allows(double x) const;
    // Maximum less minimum (0 and 100000 for unset ones), at least 1e-5.
    double Span() const;
    // 1 where the range wants x, growing by 3 for each span x lies away.
    double Penalty(double x, bool useDefault, double fallbackMinimum,
                   double fallbackMaximum) const;

private:
    double m_minimum;
    double m_maximum;
    double m_default;
};

#endif
