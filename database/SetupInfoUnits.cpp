// The unit tables of the setup and the conversion, naming and formatting of
// values with units.
#include <cmath>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/UnitCode.h"

namespace {

// Text ids that UiText turns into the displayed wording.
constexpr int32_t kTextPer = 3505;
constexpr int32_t kTextFullScale = 1810;

// One quantity's conversion data. The quantity number is the index into the setup's unit arrays,
// so it must stay below QuantityCount. A null list goes with a count of 0, which keeps Fill from
// reading it.
struct UnitRow
{
    // Metric base units in one imperial base unit, for example 25.4 mm in an inch, sit in base at
    // the end of the row; the two lists scale only within their own system.
    int32_t quantity;
    const double* metric;
    int32_t metricCount;
    const double* imperial;
    int32_t imperialCount;
    double base;
};

// Each list gives the size of units 1, 2 and so on in base units; unit 0 is the base itself and
// has no entry. Imperial length unit 1 is therefore 12 inches. The order matters, because a unit
// code finds its factor by position.
const double kLengthMetric[] = {1000, 1000000};
const double kLengthImperial[] = {12, 63360};
const double kMassMetric[] = {1000, 1000000};
const double kMassImperial[] = {16, 32000};
const double kTime[] = {60, 3600};
const double kPressureMetric[] = {100000, 133.322};
const double kPressureImperial[] = {27.6809};
const double kGradientMetric[] = {100000, 133.322};
const double kGradientImperial[] = {0.01, 27.6809, 0.276809};
const double kFlowMetric[] = {0.0166667, 0.001, 1.66667e-5, 0.0002777777};
const double kFlowImperial[] = {0.0166667, 0.13368, 0.002228004456};
const double kVelocityImperial[] = {0.0166667};
const double kAreaMetric[] = {0.000001};

const UnitRow kUnitRows[] = {
    {0, kLengthMetric, 2, kLengthImperial, 2, 25.4},
    {1, kMassMetric, 2, kMassImperial, 2, 28.3495},
    {2, kTime, 2, kTime, 2, 1},
    {6, kPressureMetric, 2, kPressureImperial, 1, 249.08},
    {7, kGradientMetric, 2, kGradientImperial, 3, 817.181664},
    {8, kFlowMetric, 4, kFlowImperial, 3, 0.028317},
    {9, nullptr, 0, kVelocityImperial, 1, 0.3048},
    {10, nullptr, 0, nullptr, 0, 16.01837935094},
    {11, kAreaMetric, 1, nullptr, 0, 0.092903},
};

// Texts of quantities 6-11 by whole code.
const int32_t kCodeTexts[][2] = {
    {0x20060000, 6609}, {0x20060100, 6610}, {0x60200, 6611},
    {0x40060000, 6612}, {0x40060100, 6613},
    {0x20070000, 6614}, {0x20070100, 6615}, {0x20070200, 6616},
    {0x40070000, 6617}, {0x40070100, 6618}, {0x40070200, 6619}, {0x40070300, 6620},
    {0x20080000, 6626}, {0x20080100, 6627}, {0x20080200, 6628}, {0x20080300, 6629},
    {0x20080400, 7014},
    {0x40080000, 6630}, {0x40080100, 6631}, {0x40080200, 6632}, {0x40080300, 6633},
    {0x40080400, 6660}, {0x40080500, 6661},
    {0x20090000, 6623}, {0x40090000, 6624}, {0x40090100, 6625},
    {0x200a0000, 6637}, {0x400a0000, 6638},
    {0x200b0000, 6634}, {0x400b0000, 6635}, {0x200b0100, 6636},
};

// [quantity 0 power index | mass | time][metric, imperial][unit]
const int32_t kLengthTexts[3][2][3] = {
    {{1419, 1421, 6184}, {1420, 1422, 6183}},
    {{2186, 1912, 6186}, {2189, 1436, 6185}},
    {{2187, 2188, 6188}, {2190, 2191, 6187}},
};
const int32_t kMassTexts[2][3] = {{2192, 1734, 6181}, {2193, 1435, 6182}};
// Time has one set of names for both systems, unlike length and mass.
const int32_t kTimeTexts[3] = {617, 2194, 2602};

// Imperial drawing scales: numerator, denominator, feet.
const int32_t kImperialScales[][3] = {
    {12, 1, 1}, {1, 2, 1}, {3, 8, 1}, {1, 4, 1}, {3, 16, 1}, {1, 8, 1}, {1, 16, 1},
};
const double kMetricScales[] = {1, 10, 20, 40, 50, 100};
// Both counts follow from the arrays, so adding a scale row needs no other change here.
constexpr int32_t kImperialScaleCount = int32_t(sizeof(kImperialScales) / sizeof(kImperialScales[0]));
constexpr int32_t kMetricScaleCount = int32_t(sizeof(kMetricScales) / sizeof(kMetricScales[0]));

void Fill(DynArray<double>& list, const double* values, int32_t n)
{
    // Emptying the list first keeps a refill from leaving old factors ahead of the new ones and
    // shifting every unit.
    list.RemoveAll();
    for (int32_t i = 0; i < n; ++i)
        list.InsertAt(values[i], -1);
}

double ImperialScaleFactor(int32_t i)
{
    const int32_t* row = kImperialScales[i];
    // Real inches divided by drawing inches: the row 3, 8, 1 gives 12 / 0.375 = 32.
    return row[2] * 12.0 / (double(row[0]) / double(row[1]));
}

} // namespace

int32_t SetupInfo::GetUnitSystemCode() const
{
    // The result has the same form as the system part of a unit code, so it can stand in for a
    // missing system or be combined into a code with a bitwise or.
    return int32_t(IsMetric() ? UnitCode::Metric : UnitCode::Imperial);
}

void SetupInfo::BuildUnitTables()
{
    // The tables are filled once, on first use. Code that changes kUnitRows values at run time or
    // clears the arrays would also have to reset this flag.
    if (unitTablesBuilt)
        return;
    for (const UnitRow& row : kUnitRows) {
        Fill(metricUnits[row.quantity], row.metric, row.metricCount);
        Fill(imperialUnits[row.quantity], row.imperial, row.imperialCount);
        baseFactors[row.quantity] = row.base;
    }
    unitTablesBuilt = 1;
}

// Converts x by taking it from its unit to the base unit of its system, across systems if needed,
// then to the target unit. Codes that don't fit together return x unchanged, so a caller can't
// tell that case from a factor of 1.
double SetupInfo::ConvertUnits(double x, int32_t from, int32_t to, ConversionTable* table)
{
    BuildUnitTables();
    if (x == 0)
        return x;
    int32_t q = UnitCode::QuantityOf(from);
    // Both codes must name the same quantity at the same power; a length never becomes an area
    // here.
    if (q == UnitCode::NoUnit || UnitCode::QuantityOf(to) == UnitCode::NoUnit || from == to
        || q != UnitCode::QuantityOf(to) || UnitCode::PowerOf(from) != UnitCode::PowerOf(to))
        return x;
    // A caller's table takes precedence over the built-in factors. It works on a copy, so x is
    // still intact for the normal route when nothing is found. The length tolerance applies only
    // if the table's own from unit is a length.
    if (table) {
        double tolerance = UnitCode::QuantityOf(table->GetFromUnit()) == UnitCode::Length
                               ? GetTolerance() : 0.0;
        double y = x;
        if (table->Lookup(y, from, to, tolerance))
            return y;
    }
    // Currency has to be handled before the systems are read, because its codes keep the slot
    // number in the top four bits. A code with a nonzero unit passes -1, which selects the current
    // currency.
    if (q == UnitCode::Currency) {
        CurrencyInfo* source = GetCurrency(UnitCode::UnitOf(from) ? -1 : int32_t(uint32_t(from) >> 28));
        CurrencyInfo* target = GetCurrency(UnitCode::UnitOf(to) ? -1 : int32_t(uint32_t(to) >> 28));
        return source->Convert(x, *target);
    }
    // Larger quantity numbers would index past the ends of the unit arrays.
    if (q >= QuantityCount)
        return x;
    // A code without a system means the setup's own, so the same code can convert differently
    // after unitSystem changes.
    uint32_t fromSystem = UnitCode::SystemOf(from);
    if (fromSystem == 0)
        fromSystem = uint32_t(GetUnitSystemCode());
    uint32_t toSystem = UnitCode::SystemOf(to);
    if (toSystem == 0)
        toSystem = uint32_t(GetUnitSystemCode());
    double g = fromSystem == toSystem ? 1.0 : baseFactors[q];
    if (fromSystem == UnitCode::Metric) {
        // A quantity without a base factor cannot cross systems.
        if (g == 0)
            return x;
        // Base factors lead from imperial to metric, so the metric side needs the reciprocal.
        // Within one system g is 1 and stays 1.
        g = 1.0 / g;
    }
    DynArray<double>& sourceList = fromSystem == UnitCode::Metric ? metricUnits[q] : imperialUnits[q];
    DynArray<double>& targetList = toSystem == UnitCode::Metric ? metricUnits[q] : imperialUnits[q];
    int32_t fromUnit = UnitCode::UnitOf(from);
    int32_t toUnit = UnitCode::UnitOf(to);
    // Unit numbers start at 1 in the lists, so a unit equal to the count is still the last valid
    // entry.
    if (fromUnit > sourceList.Count() || toUnit > targetList.Count())
        return x;
    double m = fromUnit ? sourceList.At(fromUnit - 1) : 1.0;
    double o = toUnit ? targetList.At(toUnit - 1) : 1.0;
    if (o == 0)
        return x;
    // Feet to metres: 12 * 25.4 / 1000 = 0.3048.
    double t = m * g / o;
    double factor;
    // The power code is one less than the exponent: 1 squares the linear ratio and 2 cubes it.
    // Square feet to square metres thus uses 0.3048 * 0.3048, about 0.0929.
    switch (UnitCode::PowerOf(from)) {
    case 1: factor = t * t; break;
    case 2: factor = t * t * t; break;
    default: factor = t; break;
    }
    return x * factor;
}

int32_t SetupInfo::GetUnitTextId(int32_t code) const
{
    int32_t q = UnitCode::QuantityOf(code);
    int32_t unit = UnitCode::UnitOf(code);
    uint32_t power = uint32_t(UnitCode::PowerOf(code));
    // Quantities 0 to 5 are looked up by unit, power and system; 6 to 11 use the whole code as the
    // key. A result of -1 means there is no text.
    if (q <= 5) {
        uint32_t top = UnitCode::SystemOf(code);
        bool metric = top == UnitCode::Metric || (top == 0 && IsMetric());
        int32_t system = metric ? 0 : 1;
        int32_t powerIndex = (power & 1) ? 1 : (power & 2) ? 2 : 0;
        switch (q) {
        case 0:
            return unit < 3 ? kLengthTexts[powerIndex][system][unit] : -1;
        case 1:
            return unit < 3 && power == 0 ? kMassTexts[system][unit] : -1;
        case 2:
            return unit < 3 && power == 0 ? kTimeTexts[unit] : -1;
        case 3:
            return unit == 0 && power == 0 ? 2195 : -1;
        case 4:
            return unit == 0 && power == 0 ? 2196 : -1;
        default:
            return unit == 0 ? 1237 : 3075;
        }
    }
    if (q > 11)
        return -1;
    int32_t key = code;
    // The system is filled in only for a bare quantity code. A code with a unit but no system must
    // be listed exactly as it is, like 0x60200.
    if (key == (q << 16))
        key |= GetUnitSystemCode();
    for (const auto& entry : kCodeTexts) {
        if (entry[0] == key)
            return entry[1];
    }
    return -1;
}

VokText SetupInfo::UnitName(int32_t code)
{
    VokText name;
    if (code == UnitCode::None)
        return name;
    if (UnitCode::QuantityOf(code) == UnitCode::Currency) {
        // A currency's name is its prefix and suffix joined; a currency code with a nonzero unit
        // stays nameless.
        if (UnitCode::UnitOf(code) == 0) {
            CurrencyInfo* currency = GetCurrency(int32_t(uint32_t(code) >> 28));
            name = currency->prefix;
            name += currency->suffix;
        }
        return name;
    }
    int32_t id = GetUnitTextId(code);
    if (id >= 0)
        name = UiText(id);
    return name;
}

// Gives "name/per" when both codes have names, the plain name when only the first has one, and the
// "per" wording before the second when it stands alone.
VokText SetupInfo::GetUnitText(int32_t code, int32_t perCode)
{
    VokText name = UnitName(code);
    VokText per = UnitName(perCode);
    if (!name.IsEmpty() && !per.IsEmpty()) {
        name += u"/";
        name += per;
        return name;
    }
    if (!name.IsEmpty())
        return name;
    if (!per.IsEmpty()) {
        // This code's text is used by itself, without the "per" word.
        if (perCode == 0x50100)
            return per;
        VokText text(UiText(kTextPer));
        text += u' ';
        text += per;
        return text;
    }
    return name;
}

void SetupInfo::AppendUnitText(VokText& text, int32_t code)
{
    int32_t q = UnitCode::QuantityOf(code);
    switch (q) {
    case 0: case 1: case 2: case 3: case 6: case 7: case 8: case 9: case 10: {
        VokText name = GetUnitText(code, UnitCode::None);
        text.AppendFormat(u" %s", name.CStr());
        return;
    }
    case UnitCode::Currency:
        // A currency dresses the whole text through Decorate, since its sign may belong in front,
        // whereas the other units are appended after a space.
        if (UnitCode::UnitOf(code) == 0)
            GetCurrency(int32_t(uint32_t(code) >> 28))->Decorate(text);
        return;
    default:
        return;
    }
}

int32_t SetupInfo::CurrencyUnitCode(int32_t n)
{
    // Slot 3 becomes 0x30040000. The unsigned shift matters from slot 8 up, where the top bit is
    // set. Other numbers fall back to slot 0.
    if (n >= 1 && n <= 15)
        return int32_t((uint32_t(n) << 28) | 0x40000u);
    return 0x40000;
}

int32_t SetupInfo::CurrencyIndexOf(int32_t code)
{
    if (UnitCode::QuantityOf(code) != UnitCode::Currency || UnitCode::UnitOf(code) != 0)
        return -1;
    // Unsigned again, so slots 8 to 15 don't come back negative.
    return int32_t(uint32_t(code) >> 28);
}

CurrencyInfo* SetupInfo::GetCurrency(int32_t i)
{
    // The setup keeps ownership of the returned object, so callers must not delete it. Passing -1
    // skips straight to the current currency.
    if (i >= 0 && i < currencies.Count() && currencies.At(i))
        return currencies.At(i);
    if (currentCurrency >= 0 && currentCurrency < currencies.Count() && currencies.At(currentCurrency))
        return currencies.At(currentCurrency);
    return &m_fallbackCurrency;
}

VokText SetupInfo::FormatLength(double x, int32_t digits, int32_t style, bool trim,
                                bool noFraction) const
{
    VokText text;
    // Only the feet and inch styles 3 to 5 use this value; the others print x in its own unit.
    double inches = IsMetric() ? x / 25.4 : x;
    switch (style) {
    case 1: {
        text.Format(u"%.*G", digits, x);
        break;
    }
    case 2:
    case -1:
        // Local setting 5 (fractions in take-off) is not on by default.
        text.SetReal(x, digits, digits, false, u'.');
        break;
    // With one decimal, 30.5 inches gives 2 feet and a rest of 6.5, written 2'-6.5".
    case 3: {
        double feet = std::trunc(inches / 12.0);
        if (feet > 0)
            text.AppendFormat(u"%.0f'", feet);
        // A rest that rounds away at these decimals is round-off (304.8 mm).
        double rest = inches - 12.0 * feet;
        if (rest >= 0.5 * std::pow(10.0, -(digits < 0 ? 0 : digits))) {
            VokText number;
            number.SetReal(rest, digits, digits, false, u'.');
            if (trim)
                number.TrimZeros(true);
            text.AppendFormat(u"-%s\"", number.CStr());
            return text;
        }
        return text;
    }
    case 4:
        text.SetFeetInches(inches, 0, digits, false, true, true);
        return text;
    case 5:
        text.SetFeetInches(inches, 0, digits, false, true, false);
        return text;
    default:
        return text;
    }
    // Style 1 can produce an exponent, and trimming would damage the zeros of one such as 1E+10.
    if (trim && text.CountChar(u'E') == 0)
        text.TrimZeros(true);
    return text;
}

int32_t SetupInfo::GetScaleCount(int32_t system) const
{
    if (system == -2)
        system = unitSystem;
    return system == UnitsMetric ? kMetricScaleCount : kImperialScaleCount;
}

double SetupInfo::GetScaleFactor(int32_t i, int32_t system) const
{
    if (system == -2)
        system = unitSystem;
    // The system must be resolved first, because the valid index range depends on it. An index
    // outside it gives 0, which callers should check before dividing.
    if (i < 0 || i >= GetScaleCount(system))
        return 0;
    return system == UnitsMetric ? kMetricScales[i] : ImperialScaleFactor(i);
}

VokText SetupInfo::FormatScale(double x, int32_t system)
{
    if (system == -2)
        system = unitSystem;
    VokText text;
    if (x == 1) {
        text.Format(u"%s (1:1)", UiText(kTextFullScale));
        return text;
    }
    if (system != UnitsMetric) {
        for (int32_t i = 0; i < kImperialScaleCount; ++i) {
            // Accepts a near match: 48 finds the row 1, 4, 1 and prints 1/4" / followed by the
            // name of imperial length unit 1. A foot count of 1 is left out.
            if (std::fabs(ImperialScaleFactor(i) - x) > 0.001)
                continue;
            const int32_t* row = kImperialScales[i];
            text.Format(u"%d/%d\" / ", row[0], row[1]);
            if (row[2] != 1)
                text.AppendFormat(u"%d", row[2]);
            text += GetUnitText(int32_t(UnitCode::Imperial | 0x100), UnitCode::None);
            return text;
        }
    }
    // Metric scales, and imperial ones that match no row, are written as a plain ratio to 1.
    VokText number;
    number.SetReal(x, 0, 4, false, u'.');
    text.Format(u"%s:1", number.CStr());
    return text;
}
