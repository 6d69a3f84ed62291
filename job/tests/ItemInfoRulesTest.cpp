// The window-free rules of the item information panel: dimension units, the
// size choices of catalogue products, the key size and the double-wall rows.
#include <cmath>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "job/itemprops/ItemInfoRules.h"
#include "testing/VokTest.h"

using namespace ItemInfoRules;

namespace {

// Puts a private database in force for the life of the object. The destructor restores the
// override found at the start, so the unit system of one test does not carry over into the next.
class InstalledDatabase
{
public:
    // The previous override is read in the initialiser list, before SetCurrent in the body
    // replaces it. Read any later, it would be this object's own database, and the destructor
    // would put back a pointer to a dying member.
    explicit InstalledDatabase(bool imperial) : m_previous(VokDatabase::GetCurrentOverride())
    {
        VokDatabase::RegisterStoredClasses();
        m_database.InitDefaults();
        // Set after InitDefaults, so the unit system asked for by the test stands whatever the
        // defaults contain.
        m_database.setup.unitSystem = imperial ? SetupInfo::UnitsImperial : SetupInfo::UnitsMetric;
        VokDatabase::SetCurrent(&m_database);
    }
    ~InstalledDatabase() { VokDatabase::SetCurrent(m_previous); }
    SetupInfo& Setup() { return m_database.setup; }

private:
    VokDatabase m_database;
    VokDatabase* m_previous;
};

// Entries of sizes (a, b, c) with names; a short row lacks its later sizes.
class SizeTable : public ProductSizeSource
{
public:
    // count tells how many of the three sizes the entry really has. The places after it hold a
    // filler 0 that EntrySize does not hand out.
    struct Row
    {
        int32_t count;
        double sizes[3];
        const char16_t* name;
    };
    // Keeps the pointer and copies nothing, so the rows must outlive the table. kRows has static
    // storage and meets this.
    SizeTable(const Row* rows, int32_t n) : m_rows(rows), m_count(n) {}
    int32_t EntryCount() const override { return m_count; }
    bool EntrySize(int32_t entry, int32_t dim, double& size) const override
    {
        // The dimension is checked against the row's own count, not against 3. For P300 (count 1)
        // dimension 1 gives false and leaves size untouched, although the array holds a 0 there.
        if (entry < 0 || entry >= m_count || dim < 0 || dim >= m_rows[entry].count)
            return false;
        size = m_rows[entry].sizes[dim];
        return true;
    }
    VokText EntryName(int32_t entry) const override { return VokText(m_rows[entry].name); }

private:
    const Row* m_rows;
    int32_t m_count;
};

// The rows are picked for their overlaps: 100 x 80 occurs twice under different names, 200 comes
// with 80 but not with 50, and P300 has no second size. The expected counts below depend on this
// mix and on the row order.
const SizeTable::Row kRows[] = {
    {2, {100, 50, 0}, u"P100x50"},
    {2, {100, 80, 0}, u"P100x80"},
    {2, {100, 80, 0}, u"P100x80B"},
    {2, {200, 80, 0}, u"P200x80"},
    {1, {300, 0, 0}, u"P300"},
};

DynArray<double> Values(std::initializer_list<double> list)
{
    DynArray<double> values;
    // Position -1 appends, so the values keep the order of the list; the tests rely on index 0
    // being the first size.
    for (double v : list)
        values.InsertAt(v, -1);
    return values;
}

} // namespace

TEST(ItemInfoRules, DimUnitsByChoiceSetupAndUnit)
{
    struct Case
    {
        bool pattern, lengthUnit;
        int32_t choice;
        bool imperial, large, feetInches;
        bool convert;
        int32_t internal, display;
    };
    // The first three rows each lack one condition for converting. Choice 0 follows the database's
    // system, choice 1 shows the opposite one. A large imperial length is held in feet, so with
    // feet and inches on it converts to inches even under choice 0, while a small one is in inches
    // already and needs no conversion.
    const Case cases[] = {
        {false, true, 1, false, false, false, false, 0, 0},
        {true, false, 1, false, false, false, false, 0, 0},
        {true, true, 0, false, true, true, false, 0, 0},
        {true, true, 0, true, false, true, false, 0, 0},
        {true, true, 0, true, true, true, true, ImperialLargeLength, ImperialLength},
        {true, true, 0, true, true, false, true, ImperialLargeLength, ImperialLargeLength},
        {true, true, 1, true, false, false, true, ImperialLength, MetricLength},
        {true, true, 1, true, true, false, true, ImperialLargeLength, MetricLargeLength},
        {true, true, 1, false, false, true, true, MetricLength, ImperialLength},
        {true, true, 1, false, true, true, true, MetricLargeLength, ImperialLength},
        {true, true, 1, false, true, false, true, MetricLargeLength, ImperialLargeLength},
    };
    for (const Case& c : cases) {
        DimUnits u = GetDimUnits(c.pattern, c.lengthUnit, c.choice, c.imperial, c.large,
                                 c.feetInches);
        SCOPED_TRACE(testing::Message() << "choice " << c.choice << " imperial " << c.imperial
                                        << " large " << c.large << " fi " << c.feetInches);
        EXPECT_EQ(c.convert, u.convert);
        // The two units are compared only for a conversion; the zeros in the other rows are
        // fillers, not expected values.
        if (c.convert) {
            EXPECT_EQ(c.internal, u.internalUnit);
            EXPECT_EQ(c.display, u.displayUnit);
        }
        // Feet and inches only for an imperial display with the setting on.
        EXPECT_EQ(c.convert && c.feetInches && c.display == ImperialLength,
                  ShowsFeetInches(u, c.feetInches));
    }
}

TEST(ItemInfoRules, OtherUnitSystemShowsWithoutChangingStoredValue)
{
    InstalledDatabase installed(false);
    SetupInfo& setup = installed.Setup();
    DimUnits mm = GetDimUnits(true, true, 1, false, false, false);
    // 254 mm / 25.4 = 10 inches. The next line sends the result back through ToInternal, so the
    // pair must be inverse to each other within the tolerance.
    EXPECT_NEAR(10.0, ToDisplay(setup, mm, 254.0), 1e-9);
    EXPECT_NEAR(254.0, ToInternal(setup, mm, ToDisplay(setup, mm, 254.0)), 1e-9);

    // A straight's length held in metres shows in feet, or in inches with
    // feet and inches on.
    DimUnits feet = GetDimUnits(true, true, 1, false, true, false);
    EXPECT_NEAR(1.0, ToDisplay(setup, feet, 0.3048), 1e-9);
    DimUnits inches = GetDimUnits(true, true, 1, false, true, true);
    EXPECT_NEAR(12.0, ToDisplay(setup, inches, 0.3048), 1e-9);
    EXPECT_TRUE(ShowsFeetInches(inches, true));

    // Choice codes never convert.
    EXPECT_EQ(1000000.0, ToDisplay(setup, mm, 1000000.0));
    EXPECT_EQ(1100001.0, ToInternal(setup, mm, 1100001.0));
    // Nothing to convert: the value passes untouched.
    DimUnits none = GetDimUnits(true, true, 0, false, false, true);
    EXPECT_EQ(123.456, ToDisplay(setup, none, 123.456));
}

TEST(ItemInfoRules, EnteredInchesGoToFeetOnlyForLargeImperialDims)
{
    InstalledDatabase installed(true);
    SetupInfo& setup = installed.Setup();
    // 24 inches / 12 = 2 feet. The three lines after it switch off one flag at a time, and each
    // alone is enough to leave the 24 as entered. The imperial system itself comes from the
    // installed setup.
    EXPECT_NEAR(2.0, EnteredValue(setup, 24.0, true, true, true), 1e-9);
    EXPECT_EQ(24.0, EnteredValue(setup, 24.0, true, false, true));
    EXPECT_EQ(24.0, EnteredValue(setup, 24.0, true, true, false));
    EXPECT_EQ(24.0, EnteredValue(setup, 24.0, false, true, true));
    EXPECT_EQ(1000000.0, EnteredValue(setup, 1000000.0, true, true, true));
}

TEST(ItemInfoRules, SizeChoicesNarrowByEarlierSizes)
{
    SizeTable table(kRows, 5);
    DynArray<double> values;
    DynArray<VokText> texts;

    // The first row offers each distinct first size once.
    DynArray<double> chosen = Values({100, 80});
    // The return value counts the entries that match the earlier sizes, not the choices offered:
    // all 5 entries match here, yet they give 3 distinct first sizes.
    EXPECT_EQ(5, FillProductSizeChoices(table, chosen, 0, false, false, 0.001, false, values,
                                        texts));
    ASSERT_EQ(3, values.Count());
    EXPECT_EQ(100.0, values.At(0));
    EXPECT_EQ(200.0, values.At(1));
    EXPECT_EQ(300.0, values.At(2));
    EXPECT_TRUE(texts.At(0) == VokText(u"100"));

    // The last row: sizes matching 100, two entries of 80 give one choice
    // named after the first.
    EXPECT_EQ(3, FillProductSizeChoices(table, chosen, 1, true, false, 0.001, false, values,
                                        texts));
    ASSERT_EQ(2, values.Count());
    EXPECT_EQ(50.0, values.At(0));
    EXPECT_EQ(80.0, values.At(1));
    EXPECT_TRUE(texts.At(1) == VokText(u"80 (P100x80)"));
    EXPECT_EQ(80.0, chosen.At(1));

    // An entry without a size for the row gives no choice.
    DynArray<double> large = Values({300, 0});
    // P300 matches the earlier size and is counted, but has no second size to offer. Even with
    // apply on, the chosen 0 stays, as there is no choice to put in its place.
    EXPECT_EQ(1, FillProductSizeChoices(table, large, 1, true, true, 0.001, false, values, texts));
    EXPECT_EQ(0, values.Count());
    EXPECT_EQ(0.0, large.At(1));

    // A negative row does nothing; a row past the chosen values gets one.
    EXPECT_EQ(0, FillProductSizeChoices(table, chosen, -1, false, true, 0.001, false, values,
                                        texts));
    DynArray<double> empty;
    // With apply on, the missing first value is created and takes the first choice, 100.
    EXPECT_EQ(5, FillProductSizeChoices(table, empty, 0, false, true, 0.001, false, values, texts));
    EXPECT_EQ(1, empty.Count());
    EXPECT_EQ(100.0, empty.At(0));
}

TEST(ItemInfoRules, SizeNoLongerOfferedIsReplacedOnlyWhenRefilled)
{
    SizeTable table(kRows, 5);
    DynArray<double> values;
    DynArray<VokText> texts;
    // 200 x 50 does not exist: filling without apply keeps the chosen 50.
    DynArray<double> chosen = Values({200, 50});
    FillProductSizeChoices(table, chosen, 1, true, false, 0.001, false, values, texts);
    EXPECT_EQ(50.0, chosen.At(1));
    // Leaving the first row refills the later ones with apply.
    UpdateProductSizes(table, chosen, 0, 2, 0.001, false, values, texts);
    EXPECT_EQ(200.0, chosen.At(0));
    EXPECT_EQ(80.0, chosen.At(1));
    // A size still offered stays.
    DynArray<double> kept = Values({100, 80});
    UpdateProductSizes(table, kept, 0, 2, 0.001, false, values, texts);
    EXPECT_EQ(80.0, kept.At(1));
    // Within the tolerance counts as offered.
    DynArray<double> close = Values({100.0005, 50.0004});
    UpdateProductSizes(table, close, 0, 2, 0.001, false, values, texts);
    EXPECT_EQ(50.0004, close.At(1));
}

TEST(ItemInfoRules, KeySizeAndDoubleWallRows)
{
    // The round shape takes the third argument, another shape the fourth. When the one taken is
    // -1, the category decides the fallback: 0 for round and pipework, 1 for category 1.
    EXPECT_EQ(3, KeyDimension(1, RoundShape, 3, 4));
    EXPECT_EQ(4, KeyDimension(1, 1, 3, 4));
    EXPECT_EQ(0, KeyDimension(CategoryRound, RoundShape, -1, 4));
    EXPECT_EQ(0, KeyDimension(CategoryPipework, 1, 3, -1));
    EXPECT_EQ(1, KeyDimension(1, 1, 3, -1));

    // Starting at -1 makes a result of 0 distinguishable from a value that was never written.
    double w = -1, d = -1;
    // A round product has one key size: 250 fills both width and depth, and the second value, 400,
    // is ignored.
    ProductKeySize(CategoryRound, Values({250, 400}), w, d);
    EXPECT_EQ(250.0, w);
    EXPECT_EQ(250.0, d);
    ProductKeySize(1, Values({600, 400}), w, d);
    EXPECT_EQ(600.0, w);
    EXPECT_EQ(400.0, d);
    // A missing second size has to reset d to 0; the 400 left by the call before must not survive.
    ProductKeySize(1, Values({600}), w, d);
    EXPECT_EQ(0.0, d);
    ProductKeySize(1, DynArray<double>(), w, d);
    EXPECT_EQ(0.0, w);

    // With the first flag on, the third is required together with the fourth or the fifth. With
    // the second flag on instead, the fifth alone decides. With neither on, the rows stay off
    // whatever the rest says.
    EXPECT_TRUE(DoubleWallRowsOn(true, false, true, true, false));
    EXPECT_TRUE(DoubleWallRowsOn(true, false, true, false, true));
    EXPECT_FALSE(DoubleWallRowsOn(true, false, true, false, false));
    EXPECT_FALSE(DoubleWallRowsOn(true, false, false, true, true));
    EXPECT_TRUE(DoubleWallRowsOn(false, true, false, false, true));
    EXPECT_FALSE(DoubleWallRowsOn(false, true, true, true, false));
    EXPECT_FALSE(DoubleWallRowsOn(false, false, true, true, true));
}

namespace {

// Accepts the indexes whose bit is set.
class MaskFilter : public ChoiceFilter
{
public:
    explicit MaskFilter(uint32_t mask) : m_mask(mask) {}
    int32_t ChoiceCount() const override { return 32; }
    // The range test comes before the shift, because shifting a 32-bit value by a negative count
    // or by 32 and more is undefined in C++.
    bool Accepts(int32_t i) const override { return i >= 0 && i < 32 && (m_mask >> i) & 1u; }

private:
    uint32_t m_mask;
};

} // namespace

TEST(ItemInfoRules, SpecificationAndMaterialInterlock)
{
    // Direction: the row above drives.
    EXPECT_TRUE(SpecDrivesMaterial(5, 2));
    EXPECT_FALSE(SpecDrivesMaterial(2, 5));
    EXPECT_TRUE(SpecDrivesMaterial(3, -1));
    EXPECT_FALSE(SpecDrivesMaterial(-1, 3));
    EXPECT_FALSE(SpecDrivesMaterial(-1, -1));

    // Material 2 accepted stays; else the default; a default the filter
    // refuses gives the first accepted; nothing accepted keeps the material.
    EXPECT_EQ(2, ChooseAccepted(MaskFilter(0x14), 2, 4));
    EXPECT_EQ(4, ChooseAccepted(MaskFilter(0x18), 2, 4));
    EXPECT_EQ(3, ChooseAccepted(MaskFilter(0x28), 2, 4));
    EXPECT_EQ(3, ChooseAccepted(MaskFilter(0x28), 2, -1));
    EXPECT_EQ(2, ChooseAccepted(MaskFilter(0), 2, 4));
}

TEST(ItemInfoRules, TabLeavingKeySizeAndInputGroups)
{
    struct Case
    {
        int32_t field, sub, next;
        bool catalogue, keySize;
        int32_t keyDim;
        bool pattern;
        int32_t notices;
    };
    // The key size notice needs the sub-row left to equal keyDim, and it comes even when the focus
    // stays in field 28. The group notice needs a move to a different field. Leaving sub-row 1 of
    // field 28 for 151 meets both conditions, so the two bits are combined. With pattern off the
    // same kind of move gives 0.
    const Case cases[] = {
        {28, 1, 28, false, true, 1, true, LeftKeySize},
        {28, 0, 28, false, true, 1, true, 0},
        {28, 1, 28, false, false, 1, true, 0},
        {28, 2, 151, false, true, 1, true, LeftInputGroup},
        {28, 1, 151, false, true, 1, true, LeftKeySize | LeftInputGroup},
        {28, 2, 151, false, true, 1, false, 0},
        {151, 3, 19, false, true, 1, true, LeftInputGroup},
        {151, 3, 151, false, true, 1, true, 0},
        // With a catalogue list the size rows hold the key size.
        {3, 0, 3, true, true, 0, true, LeftKeySize},
        {28, 0, 28, true, true, 0, true, 0},
        {19, 0, 5, false, true, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.notices, TabLeaveNotices(c.field, c.sub, c.next, c.catalogue, c.keySize,
                                             c.keyDim, c.pattern))
            << "field " << c.field << " sub " << c.sub << " next " << c.next;
}
