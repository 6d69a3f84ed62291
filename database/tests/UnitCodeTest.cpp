/*
 * Exercises unit codes, 32-bit numbers whose hex digits hold a system, a quantity, a style, a unit
 * and a power, and the setup object that converts, names and formats values by them. In 0x20000101
 * the leading 2 means metric (4 is imperial) and the low digits mean unit 1, squared. Conversion
 * cases are table rows that one helper sends through ConvertUnits. A code without a system digit
 * takes the setup's current system, so each test first builds an InstalledDatabase, and a switch
 * of unitSystem midway changes what the same code means in the checks after it.
 */
#include <cmath>

#include "database/UnitCode.h"
#include "database/tests/DatabaseTestSupport.h"
#include "testing/VokTest.h"

namespace {

struct Conversion
{
    double x;
    int32_t from;
    int32_t to;
    double expected;
    const char* what;
};

// EXPECT_NEAR does not stop the loop, so one run reports every failing row, told apart by its what
// text.
void ExpectConversions(SetupInfo& setup, const Conversion* rows, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const Conversion& c = rows[i];
        double got = setup.ConvertUnits(c.x, c.from, c.to);
        // The allowed error is a billionth of the expected value plus 1e-12; for 304.8 that is
        // about 3e-7. The fixed part serves the row that expects 0, where the relative part
        // vanishes.
        EXPECT_NEAR(c.expected, got, std::fabs(c.expected) * 1e-9 + 1e-12) << c.what;
    }
}

} // namespace

TEST(UnitCodeTest, ConvertsBetweenMetricAndImperialBothWays)
{
    InstalledDatabase db;
    // A foot is 12 * 25.4 = 304.8 mm, so this is about 3.28084. The area and volume rows use its
    // second and third power.
    const double ftPerM = 1000 / 25.4 / 12;
    // Some expected values are built from rounded factors: a pound is 16 * 28.3495 / 1000 =
    // 0.453592 kg. The exact 0.45359237 is off by nearly a millionth, far beyond the tolerance, so
    // a more precise factor in the conversion needs a new value here too.
    const Conversion rows[] = {
        {1, 0x40000000, 0x20000000, 25.4, "in to mm"},
        {1, 0x20000000, 0x40000000, 1 / 25.4, "mm to in"},
        {1, 0x40000100, 0x20000000, 304.8, "ft to mm"},
        {1, 0x40000200, 0x20000200, 1.609344, "mile to km"},
        {2, 0x20000101, 0x40000101, 2 * ftPerM * ftPerM, "m2 to ft2"},
        {1, 0x20000102, 0x40000102, ftPerM * ftPerM * ftPerM, "m3 to ft3"},
        {1, 0x40010100, 0x20010100, 16 * 28.3495 / 1000, "lb to kg"},
        {1, 0x20010200, 0x40010200, 1000000 / 28.3495 / 32000, "t to ton"},
        {2, 0x20200, 0x20100, 120, "h to min, either system"},
        {1, 0x40060100, 0x20060000, 27.6809 * 249.08, "psi to Pa"},
        {1, 0x20090000, 0x40090100, 1 / 0.3048 / 0.0166667, "m/s to ft/min"},
        {1, 0x200b0100, 0x200b0000, 0.000001, "mm2 to m2 (area quantity)"},
        {1, 0x400a0000, 0x200a0000, 16.01837935094, "lb/ft3 to kg/m3"},
        {1, 0x40070100, 0x20070000, 0.01 * 817.181664, "in wg/100 ft to Pa/m"},
    };
    ExpectConversions(db.Setup(), rows, sizeof(rows) / sizeof(rows[0]));
}

TEST(UnitCodeTest, RoundTripsReturnTheValue)
{
    InstalledDatabase db;
    const int32_t pairs[][2] = {
        {0x20000000, 0x40000100}, {0x20000101, 0x40000101}, {0x20010100, 0x40010000},
        {0x20060100, 0x40060000}, {0x20080400, 0x40080300}, {0x20070200, 0x40070300},
    };
    for (const auto& p : pairs) {
        double there = db.Setup().ConvertUnits(123.456, p[0], p[1]);
        // Without this check, a ConvertUnits that handed back its input would pass the round trip.
        EXPECT_NE(123.456, there);
        EXPECT_NEAR(123.456, db.Setup().ConvertUnits(there, p[1], p[0]), 1e-9) << std::hex << p[0];
    }
}

TEST(UnitCodeTest, ValuesThatCannotConvertComeBackUnchanged)
{
    InstalledDatabase db;
    // No error is signalled for these pairs. The number comes back as it went in, so a caller
    // cannot tell from the result that a length was not turned into a mass.
    const Conversion rows[] = {
        {0, 0x20000000, 0x40010000, 0, "zero between different quantities"},
        {5, 0x20000000, 0x20000101, 5, "length to squared length"},
        {5, 0x20000000, 0x20010000, 5, "length to mass"},
        {5, 0xf0000, 0x20000000, 5, "no unit"},
        {5, 0x40080400, 0x20080000, 5, "imperial flow unit 4 has no factor"},
        {5, 0x20000f00, 0x20000000, 5, "unit beyond the list"},
        {5, 0x30100, 0x30000, 5, "quantity 3 has no list"},
        {5, 0x0c0000, 0x4c0000, 5, "quantity without tables crossing systems"},
    };
    ExpectConversions(db.Setup(), rows, sizeof(rows) / sizeof(rows[0]));
}

TEST(UnitCodeTest, CodesWithoutSystemFollowTheSetup)
{
    InstalledDatabase db;
    // A bare 0x100 is a length in unit 1: a metre under metric, giving 1000 mm, and a foot under
    // imperial, giving 304.8 mm.
    EXPECT_DOUBLE_EQ(1000, db.Setup().ConvertUnits(1, 0x100, 0x20000000));
    db.Setup().unitSystem = SetupInfo::UnitsImperial;
    EXPECT_DOUBLE_EQ(304.8, db.Setup().ConvertUnits(1, 0x100, 0x20000000));

    // The setup is still imperial here. UnitCode is passed no setup, yet its answers follow the
    // installed one.
    UnitCode bare(0x100);
    EXPECT_TRUE(bare.IsImperial());
    EXPECT_FALSE(bare.IsMetric());
    EXPECT_TRUE(bare.IsCurrentSystem());
    // Resolving writes the current system into a code that has none, so a later switch of the
    // setup no longer changes its meaning.
    bare.ResolveSystem();
    EXPECT_EQ(0x40000100, bare.Get());
    UnitCode fixed(0x20000100);
    EXPECT_FALSE(fixed.IsCurrentSystem());
    // This replaces a system that is already there. Metre becomes foot in the code alone; a number
    // stored beside it is not converted.
    fixed.SetCurrentSystem();
    EXPECT_EQ(0x40000100, fixed.Get());
    UnitCode time(0x20100);
    time.ResolveSystem();
    EXPECT_EQ(0x20100, time.Get());   // time has no system
    EXPECT_FALSE(time.IsMetric());
}

TEST(UnitCodeTest, FieldsAndComparisons)
{
    InstalledDatabase db;
    UnitCode code(0x20000101);
    EXPECT_TRUE(code.HasUnit());
    EXPECT_TRUE(code.HasSystem());
    // Matches looks past the system and unit digits: 0x20000101 and 0x1 share the quantity and the
    // power, while 0x0 has another power.
    EXPECT_TRUE(code.Matches(0x1));
    EXPECT_FALSE(code.Matches(0x0));
    // Only the quantity digit changes, to f. System, unit and power stay in the code even though
    // HasUnit then turns false.
    code.SetNone();
    EXPECT_EQ(int32_t(0x200f0101), code.Get());
    EXPECT_FALSE(code.HasUnit());
    EXPECT_TRUE(UnitCode(0x40000).IsConvertible());
    EXPECT_FALSE(UnitCode(0x40000).IsSystemDependent());
    // Time answers false here although ConvertUnits does turn hours into minutes, so IsConvertible
    // does not tell whether ConvertUnits can change a value.
    EXPECT_FALSE(UnitCode(0x20000).IsConvertible());
    // The style comes back in its own bit position, 0x1000, not shifted down to 1.
    EXPECT_EQ(0x1000, UnitCode(0x41000).GetStyle());

    // Metric setup: a bare length is the metric one.
    EXPECT_TRUE(UnitCode(0x100).IsSameUnit(UnitCode(0x20000100)));
    EXPECT_FALSE(UnitCode(0x100).IsSameUnit(UnitCode(0x40000100)));
    EXPECT_TRUE(UnitCode(0x100).Differs(UnitCode(0x101)));
    EXPECT_TRUE(UnitCode(0x100).Differs(UnitCode(0x1100)));          // style
    EXPECT_TRUE(UnitCode(0x30000000 | 0x30000).IsSameUnit(UnitCode(0x30000)));  // no system
    EXPECT_FALSE(UnitCode(0x10040000).IsSameUnit(UnitCode(0x20040000)));        // currency slots
    // With 0 as the second argument, metre and mile are compatible across systems. With 1 the
    // systems must agree too, and the bare code counts as metric. A different power fails even
    // with 0.
    EXPECT_TRUE(UnitCode(0x100).IsCompatible(UnitCode(0x40000200), 0));
    EXPECT_FALSE(UnitCode(0x100).IsCompatible(UnitCode(0x40000200), 1));
    EXPECT_TRUE(UnitCode(0x100).IsCompatible(UnitCode(0x20000200), 1));
    EXPECT_FALSE(UnitCode(0x100).IsCompatible(UnitCode(0x20000101), 0));
}

TEST(UnitCodeTest, UnitTextNumbers)
{
    InstalledDatabase db;
    SetupInfo& setup = db.Setup();
    // Each row is a code and its text number, with -1 where there is no text. An explicit system
    // digit matters: 0x60200 has text 6611, but 0x20060200 has none.
    const int32_t metric[][2] = {
        {0x0, 1419}, {0x100, 1421}, {0x200, 6184}, {0x101, 1912}, {0x102, 2188},
        {0x300, -1}, {0x10100, 1734}, {0x10101, -1}, {0x20200, 2602}, {0x30000, 2195},
        {0x40000, 2196}, {0x50000, 1237}, {0x50700, 3075}, {0x40000100, 1422},
        {0x60000, 6609}, {0x60200, 6611}, {0x20060200, -1}, {0x60100, -1},
        {0x40080500, 6661}, {0x20080400, 7014}, {0xb0000, 6634}, {0xf0000, -1},
    };
    for (const auto& row : metric)
        EXPECT_EQ(row[1], setup.GetUnitTextId(row[0])) << std::hex << row[0];
    // Under imperial the bare codes move to other texts (0x0 from 1419 to 1420), while the
    // explicitly metric 0x20000100 keeps 1421.
    setup.unitSystem = SetupInfo::UnitsImperial;
    EXPECT_EQ(6612, setup.GetUnitTextId(0x60000));
    EXPECT_EQ(1420, setup.GetUnitTextId(0x0));
    EXPECT_EQ(1421, setup.GetUnitTextId(0x20000100));
    EXPECT_EQ(1420, UnitCode(0).GetTextId());
}

TEST(UnitCodeTest, UnitNamesCombine)
{
    InstalledDatabase db;
    SetupInfo& setup = db.Setup();
    // The test dictionary renders text n as "#n", which makes the joining visible: two units are
    // split by a slash, and a missing first unit (f) gives other wording.
    EXPECT_EQ(u"#1419/#2194", Text(setup.GetUnitText(0x20000000, 0x20100)));
    EXPECT_EQ(u"#3075", Text(setup.GetUnitText(0xf0000, 0x50100)));
    EXPECT_EQ(u"#3505 #1421", Text(setup.GetUnitText(0xf0000, 0x100)));
    EXPECT_EQ(u"", Text(setup.GetUnitText(0xf0000, 0xf0000)));
    EXPECT_EQ(u"#1421", Text(UnitCode(0x100).GetText()));

    // A currency sign goes in front of the amount, while a length unit follows it after a space.
    VokText price(u"12");
    UnitCode(0x40000).AppendText(price);
    EXPECT_EQ(u"$12", Text(price));
    VokText length(u"5");
    UnitCode(0x100).AppendText(length, 0x20100);
    EXPECT_EQ(u"5 #1421/#2194", Text(length));
    VokText area(u"5");
    // Quantity b has text number 6634 in the test above, yet AppendText leaves the amount bare.
    UnitCode(0xb0000).AppendText(area);
    EXPECT_EQ(u"5", Text(area));
}

TEST(UnitCodeTest, CurrencyCodesAndConversion)
{
    InstalledDatabase db;
    SetupInfo& setup = db.Setup();
    // The slot sits in the top hex digit, so 3 gives 0x30040000. Slot 16 does not fit in that
    // digit and yields the code of slot 0.
    EXPECT_EQ(int32_t(0x30040000), SetupInfo::CurrencyUnitCode(3));
    EXPECT_EQ(0x40000, SetupInfo::CurrencyUnitCode(16));
    EXPECT_EQ(3, SetupInfo::CurrencyIndexOf(0x30040000));
    // A code names a currency slot only if its quantity is 4 and its unit digit is 0; otherwise
    // the index is -1.
    EXPECT_EQ(-1, SetupInfo::CurrencyIndexOf(0x30040100));
    EXPECT_EQ(-1, SetupInfo::CurrencyIndexOf(0x30000000));

    ASSERT_EQ(16, setup.currencies.Count());
    setup.currencies.At(0)->rate = 1.0;
    setup.currencies.At(2)->rate = 1.25;
    setup.currencies.At(2)->prefix = u"\u20ac";
    // The result is the amount times the target rate over the source rate: 10 * 1.25 / 1.0 = 12.5.
    EXPECT_DOUBLE_EQ(12.5, setup.ConvertUnits(10, 0x40000, 0x20040000));
    EXPECT_DOUBLE_EQ(10, setup.ConvertUnits(12.5, 0x20040000, 0x40000));
    // A slot out of range falls back to the current currency.
    EXPECT_EQ(setup.currencies.At(0), setup.GetCurrency(99));
    setup.currencies.At(2)->rate = 0;   // a zero rate must not make infinity
    EXPECT_DOUBLE_EQ(7, setup.ConvertUnits(7, 0x20040000, 0x40000));

    SetupInfo empty;
    ASSERT_NE(nullptr, empty.GetCurrency(0));
}

TEST(UnitCodeTest, LengthsFormatInEachStyle)
{
    InstalledDatabase db(true);
    SetupInfo& setup = db.Setup();
    // The arguments after the value are the decimals and the style. Style 3 is feet and inches, 2
    // plain decimal, 1 exponent, and an unknown style gives empty text. Passing true next drops
    // trailing zeros.
    EXPECT_EQ(u"1'-6.00\"", Text(setup.FormatLength(18, 2, 3, false, false)));
    EXPECT_EQ(u"1'-6\"", Text(setup.FormatLength(18, 2, 3, true, false)));
    // Zero feet are left out but the dash stays, while zero inches, as in the next line, vanish
    // together with their dash.
    EXPECT_EQ(u"-6.0\"", Text(setup.FormatLength(6, 1, 3, false, false)));
    EXPECT_EQ(u"2'", Text(setup.FormatLength(24, 2, 3, false, false)));
    EXPECT_EQ(u"1.5", Text(setup.FormatLength(1.5, 3, 2, true, false)));
    // In the exponent style the 3 counts significant digits: 123456 becomes 1.23E+05.
    EXPECT_EQ(u"1.23E+05", Text(setup.FormatLength(123456, 3, 1, false, false)));
    EXPECT_EQ(u"", Text(setup.FormatLength(1, 2, 9, false, false)));
    setup.unitSystem = SetupInfo::UnitsMetric;
    // Metric input is in mm and is turned into inches first: 304.8 / 25.4 = 12, one foot.
    EXPECT_EQ(u"1'", Text(setup.FormatLength(304.8, 2, 3, false, false)));
}

TEST(UnitCodeTest, DrawingScales)
{
    InstalledDatabase db;
    SetupInfo& setup = db.Setup();
    EXPECT_EQ(6, setup.GetScaleCount(0));
    EXPECT_EQ(7, setup.GetScaleCount(1));
    // A system number that is neither 0 nor 1 gets the same count as metric.
    EXPECT_EQ(6, setup.GetScaleCount(-2));
    const double imperial[] = {1, 24, 32, 48, 64, 96, 192};
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(imperial[i], setup.GetScaleFactor(i, 1));
    EXPECT_DOUBLE_EQ(50, setup.GetScaleFactor(4, 0));
    // An index outside the list gives 0, so callers must check before dividing by a factor.
    EXPECT_EQ(0, setup.GetScaleFactor(6, 0));
    EXPECT_EQ(0, setup.GetScaleFactor(-1, 1));

    // An imperial factor in the list is shown as inches to the foot: 12 / 48 = 1/4. 50 is not in
    // that list and falls back to a plain ratio.
    EXPECT_EQ(u"1/4\" / #1422", Text(setup.FormatScale(48, 1)));
    EXPECT_EQ(u"50:1", Text(setup.FormatScale(50, 1)));
    EXPECT_EQ(u"#1810 (1:1)", Text(setup.FormatScale(1, 0)));
    EXPECT_EQ(u"#1810 (1:1)", Text(setup.FormatScale(1, 1)));
    EXPECT_EQ(u"12.5:1", Text(setup.FormatScale(12.5, 0)));
}
