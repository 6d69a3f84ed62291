/*
 * Checks how a price list turns a product code or a pair of sizes into a price, and how it comes
 * through a store round trip. The fixture registers the classes and puts one supplier group into
 * the installed database. The lists are locals outside that group, so they reach its discounts and
 * uplift only through the group number passed to each price call. Price results fall into three
 * kinds: a real price, 0 for nothing found, and the OnApplication marker, which has to come
 * through discounts unchanged.
 */
#include "testing/VokTest.h"

#include "core/ByteBuffer.h"
#include "database/BreakpointTable.h"
#include "database/tests/DatabaseTestSupport.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Group 1 of the database in use, with the discounts of the mode given.
class PriceListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDatabaseClasses();
        // The group is handed to the database below and not deleted here. The plain pointer is
        // kept so that a test can change the discounts and uplift which the price calls then find
        // by group number.
        m_group = new SupplierGroup();
        m_group->name = u"Acme";
        m_db.Database().suppliers->AddGroup(m_group);
    }

    // A size list of rows 100/200 and columns 50/80, values row*10 + column.
    static void FillGrid(BreakpointTable& grid)
    {
        // The size comes first because the breakpoints and cells written below exist only once the
        // grid has two rows and two columns.
        grid.Resize(2, 2, false);
        grid.RowValue(0) = 100;
        grid.RowValue(1) = 200;
        grid.ColumnValue(0) = 50;
        grid.ColumnValue(1) = 80;
        // The four cells are 11, 12, 21 and 22, so a result shows which row and column were
        // picked: row 200 with column 50 gives 10 * 2 + 1 = 21.
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t c = 0; c < 2; ++c)
                grid.Value(r, c, 0) = 10.0 * (r + 1) + (c + 1);
    }

    InstalledDatabase m_db;
    SupplierGroup* m_group = nullptr;
};

// The discount works on the list price and the uplift on the result. For 200 with an uplift of 10
// %, 25 % off gives 150 and then 165, the factor 0.5 gives 100 and then 110, and 25 % on gives 250
// and then 275.
TEST_F(PriceListTest, ProductPriceTakesTheDiscountThenTheUplift)
{
    PriceList list;
    list.kind = PriceList::KindProducts;
    list.SetProductPrice(u"ab-1", 1, 200);
    // The line says "std" and the group "STD": discount codes match whatever their case, unlike
    // the product codes tested at the end.
    list.products.At(0)->GetDiscountCode(0) = u"std";
    m_group->discounts.FindOrAdd(u"STD", 25, u"");
    m_group->uplift = 10;

    struct Case { int32_t mode; double value; double expected; } cases[] = {
        {DiscountList::PercentOff, 25, 200 * 0.75 * 1.1},
        {DiscountList::Factor, 0.5, 200 * 0.5 * 1.1},
        {DiscountList::PercentOn, 25, 200 * 1.25 * 1.1},
    };
    for (const Case& c : cases) {
        m_group->discounts.mode = c.mode;
        // The same single entry is rewritten for each mode, because its value is read as a
        // percentage or as a factor depending on the mode.
        m_group->discounts.entries.At(0)->value = c.value;
        int32_t perLength = 0, line = 0;
        VokText note;
        EXPECT_DOUBLE_EQ(c.expected, list.GetProductPrice(u"ab-1", 1, true, &perLength, &line, &note))
            << c.mode;
        EXPECT_EQ(1, perLength);
        EXPECT_EQ(1, line);
        EXPECT_NE(std::string::npos, VokTestNarrow(note.CStr()).find("#9174")) << c.mode;
    }
    // Without discounts, for an unknown group, and by a code of another case.
    EXPECT_EQ(200, list.GetProductPrice(u"ab-1", 1, false, nullptr, nullptr, nullptr));
    // A group number that does not exist leaves the price at 200, with neither discount nor
    // uplift, although discounts are asked for.
    EXPECT_EQ(200, list.GetProductPrice(u"ab-1", 7, true, nullptr, nullptr, nullptr));
    // Starts at a value that is neither a flag nor an index, so any write by the failed lookup
    // would show. One variable can serve both outputs since neither may be written.
    int32_t untouched = -3;
    EXPECT_EQ(0, list.GetProductPrice(u"AB-1", 1, true, &untouched, &untouched, nullptr));
    EXPECT_EQ(-3, untouched);
}

// Each entry leaves 80 as it is, so only the note tells the modes apart. An unlisted code also
// keeps the price, and a null note is accepted.
TEST_F(PriceListTest, DiscountNotesFollowTheMode)
{
    DiscountList discounts;
    discounts.FindOrAdd(u"Z", 0, u"");
    struct Case { int32_t mode; double value; bool note; } cases[] = {
        {DiscountList::PercentOff, 0, true},   // a zero percentage still says so
        {DiscountList::Factor, 1, false},
        {DiscountList::PercentOn, 0, false},
    };
    for (const Case& c : cases) {
        discounts.mode = c.mode;
        discounts.entries.At(0)->value = c.value;
        VokText note;
        EXPECT_EQ(80, discounts.ApplyDiscount(80, u"z", 0, &note)) << c.mode;
        EXPECT_EQ(c.note, !note.IsEmpty()) << c.mode;
    }
    EXPECT_EQ(80, discounts.ApplyDiscount(80, u"unknown", 0, nullptr));
}

// The search returns the match with the fewest steps from either end. Among the six lines X stands
// at 2 and 4, which is two steps from the front against one from the back, so 4 wins.
TEST_F(PriceListTest, DuplicatedCodesFindTheLineNearestAnEnd)
{
    PriceList list;
    for (const char16_t* code : {u"A", u"B", u"X", u"C", u"X", u"D"})
        list.products.InsertAt(new ProductEntry(code, 1), -1);
    EXPECT_EQ(4, list.FindProduct(u"X"));   // one from the back beats two from the front
    // Now X stands at 1, 3 and 5 of seven lines; 1 and 5 are both one step from an end.
    list.products.InsertAt(new ProductEntry(u"X", 1), 1);
    EXPECT_EQ(1, list.FindProduct(u"X"));   // equally near: the front one
    EXPECT_EQ(0, list.FindProduct(u"A"));
    EXPECT_EQ(-1, list.FindProduct(u"x"));
    list.products.InsertAt(new ProductEntry(u"X", 1), 0);
    EXPECT_EQ(0, list.FindProduct(u"X"));
}

TEST_F(PriceListTest, TablePriceByCellWithOnApplicationUntouched)
{
    PriceList list;
    // A kind other than 0 puts an axis to use; the end of the test sets both back to 0.
    list.axis1Kind = 1;
    list.axis2Kind = 2;
    FillGrid(*list.Table(0));
    list.tableDiscounts.At(0) = 10;
    list.Table(0)->Value(1, 1, 0) = PriceList::OnApplication;
    list.Table(0)->Value(0, 1, 0) = PriceList::NoValue;

    int32_t cell = 0;
    EXPECT_DOUBLE_EQ(11, list.GetTablePrice(100, 50, -1, 1, false, nullptr, &cell));
    EXPECT_EQ(1, cell);
    // Sizes between breakpoints go up to the next one: 150 takes row 200 and 40 takes column 50.
    // That is cell 21, and the table discount of 10 % makes it 18.9.
    EXPECT_DOUBLE_EQ(21 * 0.9, list.GetTablePrice(150, 40, -1, 1, true, nullptr, &cell));
    EXPECT_EQ(2, cell);
    // The marker is returned exactly, not reduced by 10 %, so callers can compare against it.
    EXPECT_EQ(PriceList::OnApplication, list.GetTablePrice(200, 80, -1, 1, true, nullptr, nullptr));
    EXPECT_EQ(0, list.GetTablePrice(300, 50, -1, 1, true, nullptr, nullptr));
    // An empty cell prices at 0 yet still notes the table discount.
    VokText note;
    EXPECT_EQ(0, list.GetTablePrice(100, 80, -1, 1, true, &note, nullptr));
    EXPECT_NE(std::string::npos, VokTestNarrow(note.CStr()).find("#2735"));

    // An axis that is not used takes the last row.
    list.axis1Kind = 0;
    EXPECT_DOUBLE_EQ(21, list.GetTablePrice(100, 50, -1, 1, false, nullptr, nullptr));
    // With neither axis in use the result is 0 and not the last cell, which holds OnApplication
    // here.
    list.axis2Kind = 0;
    EXPECT_EQ(0, list.GetTablePrice(100, 50, -1, 1, false, nullptr, nullptr));
}

TEST_F(PriceListTest, StreamKeepsTablesAndMarksOldOnApplicationCells)
{
    PriceList list;
    list.name = u"Sizes";
    list.axis1Kind = 1;
    list.axis2Kind = 3;
    list.axis1Rule = 0;
    list.axis1Unit = UnitCode(0x100);
    list.reference = u"R7";
    FillGrid(*list.Table(0));
    // Must be set before AddTable, which copies table 0, so that both tables hold this value.
    // After reading, only the cell of the first table has become OnApplication; the copy keeps the
    // number.
    list.Table(0)->Value(0, 0, 0) = 2500000;
    list.AddTable(u"Copper", 2.5, 0);
    // The list is left at its default kind, size tables, yet its product line is stored and read
    // back too.
    list.SetProductPrice(u"P", 0, 3);

    PriceList back;
    ASSERT_EQ(0u, StoreRoundTrip(list, back, 4));
    EXPECT_EQ(u"Sizes", Text(back.name));
    EXPECT_EQ(u"R7", Text(back.reference));
    EXPECT_EQ(3, back.axis2Kind);
    EXPECT_EQ(0, back.axis1Rule);
    EXPECT_EQ(0x100, back.axis1Unit.Get());
    ASSERT_EQ(2, back.TableCount());
    EXPECT_EQ(PriceList::OnApplication, back.Table(0)->Value(0, 0, 0));
    EXPECT_EQ(2500000, back.Table(1)->Value(0, 0, 0));
    EXPECT_EQ(22, back.Table(1)->Value(1, 1, 0));
    EXPECT_EQ(2.5, back.tableDiscounts.At(1));
    EXPECT_EQ(u"Copper", Text(*back.tableNames.At(1)));
    ASSERT_EQ(1, back.products.Count());
    EXPECT_EQ(3, back.products.At(0)->GetPrice(0));
}

TEST_F(PriceListTest, DamagedCountsAreErrorsNotAllocations)
{
    // A product line count far beyond the stream.
    class HugeList : public Storable
    {
    public:
        // Poses as a price list so that the reader takes the stream for one.
        uint32_t ClassId() const override { return PriceList::ClassIdValue; }
        void Serialise(StoreArchive& archive) override
        {
            // Lends its default table to the stream, so that the reader has a whole table to get
            // through before the count.
            PriceList plain;
            VokText text;
            int32_t zero = 0, huge = 0x7FFFFFF0;
            double d = 0;
            // These transfers have to stay in step with the stored layout of PriceList. A mismatch
            // before the count would also give a nonzero result, and the count itself would go
            // untested.
            archive.TransferText(text);
            for (int i = 0; i < 4; ++i)
                archive.Transfer(zero);
            archive.TransferDouble(d);
            archive.Transfer(zero);
            archive.TransferText(text);
            archive.TransferText(text);
            archive.Transfer(zero);
            archive.Transfer(zero);
            archive.TransferText(text);
            archive.NextSection();
            archive.TransferObject(plain.Table(0));
            // The object ends right after this count of 2147483632, with no line behind it.
            archive.Transfer(huge);
            archive.EndObject();
        }
    } huge;
    PriceList back;
    EXPECT_NE(0u, StoreRoundTrip(huge, back, 4));
    // The list still has the one table it was constructed with.
    EXPECT_EQ(1, back.TableCount());
}

} // namespace
