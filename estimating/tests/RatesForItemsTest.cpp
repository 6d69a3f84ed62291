#include "testing/VokTest.h"

#include "database/BreakpointTable.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"
#include "estimating/rates/ConditionFilterData.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

class LengthProbe : public Pattern
{
public:
    explicit LengthProbe(int32_t n) { number = n; }
    double GetCentreLineLength() override { return 2000; }
};

// A one-row, one-cell size table on the first connector's width giving
// `minutes`, whose single column has the condition given.
TimesTable* OneCellTable(double minutes, int32_t condition)
{
    TimesTable* table = new TimesTable(UnitCode(0x20100));
    table->axis1Kind = 13;
    table->axis1Unit = UnitCode(0);
    table->breakpoints.Resize(1, 1, false);
    table->breakpoints.RowValue(0) = 1000;
    table->breakpoints.Value(0, 0, 0) = minutes;
    table->conditions.At(0) = condition;
    return table;
}

class RatesForItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterItemClasses();
        item.connectors.InsertAt(new ConnDef(0, u"", 1, 1), -1);
        item.connectors.At(0)->width = 500;
        item.connectors.At(0)->depth = 250;
    }

    InstalledDatabase installed;
    ItemStruct item;
};

} // namespace

TEST_F(RatesForItemsTest, ColumnConditionsChooseTheItems)
{
    struct Case
    {
        const char* what;
        int32_t condition;
        int32_t costType, doubleWall;
        bool supply;
        bool applies;
    };
    const Case cases[] = {
        {"always", 3, 0, 0, false, true},
        {"never", 0, 0, 0, false, false},
        {"not supplied", 1, 0, 0, true, false},
        {"supplied", 2, 0, 0, true, true},
        {"single wall counts as supplied", 2, 0, 0, false, true},
        {"double wall only", 4, 0, 1, false, true},
        {"single wall only", 5, 0, 1, false, false},
        {"cost type 4 refuses 'always'", 3, 4, 0, false, false},
        {"cost type 4 takes its own", 13, 4, 0, false, true},
        {"cost type 3 takes its own", 12, 3, 0, false, true},
        {"unknown value", 77, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        TimesTable* table = OneCellTable(10, c.condition);
        item.costType = c.costType;
        item.doubleWall = c.doubleWall;
        item.SetPricedByList(c.supply);
        EXPECT_EQ(c.applies, table->ColumnApplies(0, &item)) << c.what;
        EXPECT_EQ(c.applies ? 10 : 0, table->ItemTime(&item, 1, 1, 0, -1)) << c.what;
        delete table;
    }
}

TEST_F(RatesForItemsTest, CustomConditionsAreTestedOnTheItem)
{
    TimesTable* table = OneCellTable(10, TimesTable::ConditionCustom);
    // Double wall (variable 3) and cost type 4 (variable 19).
    *table->customConditions.At(0) = u"#3 = #1 & #19 = #4";
    item.costType = 4;
    item.doubleWall = 1;
    EXPECT_TRUE(table->ColumnApplies(0, &item));
    item.doubleWall = 0;
    EXPECT_FALSE(table->ColumnApplies(0, &item));
    // A condition that does not parse never applies.
    *table->customConditions.At(0) = u"no condition";
    table->ClearConditions();
    EXPECT_FALSE(table->ColumnApplies(0, &item));
    delete table;

    // Names come without an item; values need one.
    ConditionFilterData names;
    EXPECT_EQ(5, names.GetChoiceCount(19));
    EXPECT_TRUE(names.IsNumberVariable(13));
    EXPECT_EQ(0, names.GetNumberValue(3));
    ConditionFilterData bound(&item);
    item.doubleWall = 1;
    EXPECT_EQ(1, bound.GetNumberValue(3));
    EXPECT_EQ(0, bound.GetNumberValue(4));
}

TEST_F(RatesForItemsTest, ValuesAreAdjustedToTheItem)
{
    EstimatingInfo& setup = *installed.Database().estimating;
    setup.GetRateA(0)->rate = 30;
    setup.GetRateA(1)->rate = 60;
    TimesTable* table = OneCellTable(12, 3);
    table->AddColumn(0);
    table->labourRates.At(1) = 1;
    // A rate column: 2 kg per minute of the item's 8 kg metal.
    table->perUnits.At(1) = 0x10100;
    table->breakpoints.Value(0, 0, 1) = 2;
    item.cost.values[ItemCost::MetalWeight].value = 8;
    EXPECT_EQ(12, table->ColumnTime(&item, 0, 1, 1, 0));
    EXPECT_EQ(4, table->ColumnTime(&item, 1, 1, 1, 0));
    EXPECT_EQ(4, table->ItemTime(&item, 1, 1, 0, 1));     // rate 1 only
    // Factor and percentage; the labour cost at each column's rate.
    EXPECT_NEAR((12 + 4) * 1.5 * 1.1, table->ItemTime(&item, 1, 1.5, 10, -1), 1e-9);
    CostBreakdownLine root;
    double minutes = 0;
    EXPECT_NEAR(12 * 0.5 + 4 * 1.0, table->ItemLabour(&item, 1, 1, 0, &root, &minutes), 1e-9);
    EXPECT_EQ(16, minutes);
    EXPECT_EQ(2, root.ChildCount());
    // A rate of 0 gives no time.
    table->breakpoints.Value(0, 0, 1) = 0;
    EXPECT_EQ(0, table->ColumnTime(&item, 1, 1, 1, 0));

    // A per-length value on an item costed per item takes its length (2 m).
    item.pattern = new LengthProbe(2);
    table->perLength = 1;
    EXPECT_NEAR(24, table->ColumnTime(&item, 0, 1, 1, 0), 1e-9);
    // A per-item value on a straight is spread over its length.
    delete item.pattern;
    item.pattern = new LengthProbe(1);
    item.cost.lengthCosted = -1;
    table->perLength = 0;
    EXPECT_NEAR(6, table->ColumnTime(&item, 0, 1, 1, 0), 1e-9);

    // The database's discount by code, in factor mode; a code not listed
    // leaves the time.
    installed.Database().fabricationTimes->discounts.FindOrAdd(u"HALF", 0.5, u"");
    table->discountCode = u"HALF";
    EXPECT_NEAR(3, table->ColumnTime(&item, 0, 1, 1, 0), 1e-9);
    table->discountCode = u"NONE";
    EXPECT_NEAR(6, table->ColumnTime(&item, 0, 1, 1, 0), 1e-9);
    // Above the last breakpoint there is no time.
    item.connectors.At(0)->width = 1000.01;
    EXPECT_EQ(0, table->ColumnTime(&item, 0, 1, 1, 0));
    delete table;
}

TEST_F(RatesForItemsTest, PriceListsPriceItemsByTheirAxes)
{
    VokDatabase& db = installed.Database();
    MaterialDef* steel = new MaterialDef(MaterialDef::KindSheet);
    steel->name = u"Steel";
    steel->AddGauge(new GaugeDef(1, 0));
    const int32_t steelIndex = db.materials.AddMaterial(steel);
    SupplierGroup* group = new SupplierGroup();
    group->name = u"Trade";
    db.suppliers->AddGroup(group);

    PriceList list;
    list.name = u"Sheet";
    // Axis 1 unused, axis 2 the third size of the item; one table for steel.
    list.axis1Kind = 0;
    list.axis2Kind = 3;
    *list.tableNames.At(0) = u"steel";
    BreakpointTable& grid = *list.Table(0);
    grid.Resize(2, 2, false);
    grid.RowValue(0) = 1;
    grid.RowValue(1) = 2;
    grid.ColumnValue(0) = 100;
    grid.ColumnValue(1) = 200;
    grid.Value(1, 0, 0) = 7;
    grid.Value(1, 1, 0) = PriceList::OnApplication;
    for (double size : {0.0, 0.0, 150.0})
        item.savedDimValues.InsertAt(size, -1);
    item.material = steelIndex;

    CostBreakdownLine root;
    int32_t perLength = -1;
    // The last row, the column of the third size; by material -1 too.
    EXPECT_EQ(PriceList::OnApplication,
              list.PriceItem(&item, 1, steelIndex, true, &perLength, nullptr, &root));
    EXPECT_EQ(0, root.ChildCount());
    item.savedDimValues.At(2) = 90;
    EXPECT_EQ(7, list.PriceItem(&item, 1, -1, true, &perLength, nullptr, &root));
    EXPECT_EQ(0, perLength);
    ASSERT_EQ(1, root.ChildCount());
    EXPECT_EQ(0x50000, root.Child(0)->perUnit.Get());
    EXPECT_EQ("Trade: Sheet", VokTestNarrow(root.Child(0)->detail.CStr()));
    EXPECT_TRUE(list.CanPriceItem(&item, VokText(), steelIndex));
    item.savedDimValues.At(2) = 250;
    EXPECT_FALSE(list.CanPriceItem(&item, VokText(), steelIndex));

    // A product list stores a new code as a line priced on application.
    PriceList products;
    products.kind = PriceList::KindProducts;
    products.SetProductPrice(u"A", 0, 1);
    ASSERT_TRUE(products.SetItemPrice(&item, u"B", -1, 5));
    ASSERT_EQ(2, products.products.Count());
    EXPECT_EQ(ProductEntryInfo::StatusOnApplication, products.products.At(1)->GetStatus(0));
    EXPECT_EQ(5, products.products.At(1)->GetPrice(0));
    EXPECT_FALSE(products.SetItemPrice(&item, u"", -1, 5));
}
