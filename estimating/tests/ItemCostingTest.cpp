#include "testing/VokTest.h"

#include <cmath>

#include "database/ConnectorInfo.h"
#include "database/ancillaries/FreeAncillaryEntry.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/tests/AncillaryUseFixture.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/rates/GangRate.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/tests/FlatTestParts.h"
#include "item/ConnDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "patterns/base/Pattern.h"

namespace {

// A fitting of a pattern number, a centre-line length and a shape category.
class CostProbe : public Pattern
{
public:
    CostProbe(int32_t n, double centreLine, int32_t shape) : m_length(centreLine), m_shape(shape)
    {
        number = n;
    }
    double GetCentreLineLength() override { return m_length; }
    int32_t GetCategory() override { return m_shape; }

private:
    double m_length;
    int32_t m_shape;
};

// The database of the hand-worked costs (metric, lengths in mm):
// - "Galv": density 8000 kg/m3, gauge 0 of 1 mm at 2.5 per kg;
// - "Wool": insulation priced by area, gauge 0 of 25 mm at 3.0 per m2,
//   density 100, fabrication 2 and installation 3 minutes per m2;
// - fabrication rates 30 (shop) and 45 (welder) per hour, installation 40;
// - ancillary 1 "Ring": 4.0 per m, 1.0 kg per m, 10 fabrication minutes per
//   m, 5 installation minutes each; ancillary 2 "Clip": 0.5 each;
// - connector 1 "Flange" (round) uses the ring round the perimeter,
//   connector 2 "Cleat" (rectangular) four clips (two per end counted);
// - fabrication table 1 per metre by the first end's diameter (300: 12,
//   500: 18 minutes), table 2 per item (500: 45, 1000: 60 minutes);
// - installation table 1 by product code "VD-200": 25 minutes;
// - supplier group 1 "Trade" (overhead 15 %, uplift 5 %, discount D 10 %)
//   with the product list holding "VD-200" at 85.0;
// - estimate breakpoints: up to 10 -> 3.0, up to 100 -> 2.0, above 1.5.
class ItemCostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterItemClasses();
        VokDatabase& db = use.installed.Database();
        MaterialDef* galv = new MaterialDef(MaterialDef::KindSheet);
        galv->name = u"Galv";
        galv->density = 8000;
        GaugeDef* sheet = new GaugeDef(1.0, 0);
        sheet->price = 2.5;
        galv->AddGauge(sheet);
        m_galv = db.materials.AddMaterial(galv);
        MaterialDef* wool = new MaterialDef(MaterialDef::KindInsulation);
        wool->name = u"Wool";
        wool->density = 100;
        GaugeDef* blanket = new GaugeDef(25, 0);
        blanket->price = 3.0;
        blanket->fabLabour = 2;
        blanket->erectLabour = 3;
        wool->AddGauge(blanket);
        m_wool = db.materials.AddMaterial(wool);

        EstimatingInfo& setup = use.estimating;
        setup.Reset();
        setup.GetRateA(0)->rate = 30;
        setup.GetRateA(1)->rate = 45;
        setup.GetRateB(0)->rate = 40;
        setup.wastePercentage = 0;
        AddBreakpoint(10, 3.0);
        AddBreakpoint(100, 2.0);
        setup.upperValueA = 1.5;

        AncillaryPart* ring = use.Add(1, u"Ring");
        ring->valueMask = 0x100 | 0x200 | 0x400 | 0x8;
        ring->costPerLength = 4.0;
        ring->weightPerLength = 1.0;
        ring->fabTimePerLength = 10;
        ring->installTimeEach = 5;
        AncillaryPart* clip = use.Add(1, u"Clip");
        clip->valueMask = 0x1;
        clip->costEach = 0.5;

        CircularConnector* flange = new CircularConnector(u"Flange");
        flange->shape = ConnectorInfo::ShapeRound;
        flange->perimeterAncillary = 1;
        flange->fabricationRate = 1;
        flange->installationRate = 0;
        db.connectors.AddEntry(flange);
        RectangularConnector* cleat = new RectangularConnector(u"Cleat");
        cleat->shape = ConnectorInfo::ShapeRectangular;
        cleat->fixingA = 2;
        cleat->fixingCountA = 4;
        cleat->fixingRateA = 0;
        cleat->profileLayout = 0;
        db.connectors.AddEntry(cleat);

        use.fabTimes.Add(SizeTimes(u"Spiral", 1, {{300, 12}, {500, 18}}));
        use.fabTimes.Add(SizeTimes(u"Fittings", 0, {{500, 45}, {1000, 60}}));
        use.CodeTimes(false, u"VD-200", 25, false);

        SupplierGroup* trade = new SupplierGroup();
        trade->name = u"Trade";
        trade->overhead = 15;
        trade->uplift = 5;
        trade->discounts.FindOrAdd(u"D", 10, u"");
        use.suppliers.AddGroup(trade);
        PriceList* list = new PriceList();
        list->kind = PriceList::KindProducts;
        list->name = u"Dampers";
        list->SetProductPrice(u"VD-200", 0, 85.0);
        list->products.At(0)->GetDiscountCode(0) = u"D";
        trade->AddPriceList(list);
    }

    void AddBreakpoint(double limit, double valueA)
    {
        SpecCauseEffect* row = use.estimating.breakpoints.AddRule(-1);
        row->ValueOf(EstimatingInfo::LimitId) = limit;
        row->ValueOf(EstimatingInfo::ValueA) = valueA;
        row->ValueOf(EstimatingInfo::ValueB) = valueA;
    }

    // A size table on the first end's width (mm), one column at rate 0.
    static TimesTable* SizeTimes(const char16_t* name, int32_t perLength,
                                 std::initializer_list<std::pair<double, double>> rows)
    {
        TimesTable* table = new TimesTable(UnitCode(0x20100));
        table->name = name;
        table->axis1Kind = 13;
        table->axis1Unit = UnitCode(0);
        table->perLength = perLength;
        BreakpointTable& grid = table->breakpoints;
        grid.Resize(int32_t(rows.size()), 1, false);
        int32_t r = 0;
        for (const auto& row : rows) {
            grid.RowValue(r) = row.first;
            grid.Value(r, 0, 0) = row.second;
            ++r;
        }
        grid.ColumnValue(0) = 0;
        return table;
    }

    void AddPart(ItemStruct& item, double w, double h)
    {
        Part* part = new Part();
        part->InsertIsland(flattest::Rectangle(Island::Outer, 0, 0, w, h));
        item.AddStoredPart(part, m_galv, 0, 1, false, false, false, false);
    }

    static void AddEnd(ItemStruct& item, int32_t connector, int32_t shape, double w, double d)
    {
        ConnDef* end = new ConnDef(connector, u"", shape, 1);
        end->width = w;
        end->depth = d;
        item.connectors.InsertAt(end, -1);
    }

    // A round straight of 2.5 m, diameter 400, flanged, insulated, with 5
    // minutes of extra fabrication; quantity 2.
    ItemStruct* RoundStraight()
    {
        ItemStruct* item = new ItemStruct();
        item->quantity = 2;
        item->pattern = new CostProbe(1, 2500, Pattern::CategoryRound);
        item->categoryFlags = Pattern::CategoryRound;
        item->material = m_galv;
        item->gauge = 0;
        AddPart(*item, 1000, 2500);
        AddEnd(*item, 1, 2, 400, 400);
        AddEnd(*item, 1, 2, 400, 400);
        item->fabTable = 1;
        item->extraFabTime = 5;
        item->extraFabRate = 0;
        item->insulation.status = InsulationInfo::StatusOutside;
        item->insulation.material = m_wool;
        item->insulation.gauge = 0;
        item->insulation.area = 2.5e6;
        return item;
    }

    // A rectangular bend 600 x 300: cheeks 600 x 600, wrapper 300 x 1000,
    // cleated ends, 30 minutes of extra installation; quantity 1.
    ItemStruct* RectangularBend()
    {
        ItemStruct* item = new ItemStruct();
        item->quantity = 1;
        item->pattern = new CostProbe(2, 940, Pattern::CategoryRectangular);
        item->categoryFlags = Pattern::CategoryRectangular;
        item->material = m_galv;
        item->gauge = 0;
        AddPart(*item, 600, 600);
        AddPart(*item, 600, 600);
        AddPart(*item, 300, 1000);
        AddEnd(*item, 2, 1, 600, 300);
        AddEnd(*item, 2, 1, 600, 300);
        item->fabTable = 2;
        item->extraInstallTime = 30;
        item->extraInstallRate = 0;
        return item;
    }

    // A volume damper bought in: priced from the supplier's list by its code.
    ItemStruct* Ancillary()
    {
        ItemStruct* item = new ItemStruct();
        item->quantity = 3;
        item->databaseId = u"VD-200";
        item->SetPricedByList(true);
        item->supplierGroup = 1;
        item->priceList = 1;
        item->installTable = 1;
        return item;
    }

    AncillaryUse use;
    int32_t m_galv = -1;
    int32_t m_wool = -1;
};

// The figures worked by hand, per unit of the cost basis.
struct Expected
{
    const char* what;
    int32_t method;
    double material, area, weight, totalWeight, fabTime, fabCost, installTime, installCost;
};

void ExpectFigures(ItemStruct& item, const Expected& e)
{
    const ItemCost& c = item.cost;
    EXPECT_NEAR(e.material, c.Get(ItemCost::MaterialValue), 1e-6) << e.what << e.method;
    EXPECT_NEAR(e.area, c.Get(ItemCost::SheetArea), 1e-9) << e.what << e.method;
    EXPECT_NEAR(e.weight, c.Get(ItemCost::MetalWeight), 1e-9) << e.what << e.method;
    EXPECT_NEAR(e.totalWeight, c.Get(ItemCost::TotalWeight), 1e-6) << e.what << e.method;
    EXPECT_NEAR(e.fabTime, c.Get(ItemCost::FabTime), 1e-6) << e.what << e.method;
    EXPECT_NEAR(e.fabCost, c.Get(ItemCost::FabCost), 1e-6) << e.what << e.method;
    EXPECT_NEAR(e.installTime, c.Get(ItemCost::InstallTime), 1e-6) << e.what << e.method;
    EXPECT_NEAR(e.installCost, c.Get(ItemCost::InstallCost), 1e-6) << e.what << e.method;
}

} // namespace

TEST_F(ItemCostingTest, ThreeItemsByEachMaterialMethodAgreeWithTheHandTable)
{
    // Round straight, per metre of its 2.5 m (perimeter P = 0.4 pi m per end):
    // sheet 2.5 m2 -> 1.0 m2/m, 20 kg -> 8 kg/m; insulation 1.0 m2/m, 2.5 kg/m;
    // rings 2 x P x 4.0 / 2.5 = 3.2 P, 2 x P x 1.0 / 2.5 = 0.8 P kg, 8 P min.
    const double P = 0.4 * M_PI;
    const double ringCost = 3.2 * P;
    const double ringWeight = 0.8 * P;
    const double ringMinutes = 8 * P;
    const double insulation = 3.0;   // 2.5 m2 x 3.0 / 2.5 m
    const double straightWeight = 8 + 2.5 + ringWeight;
    // Table 18 min/m at 30, rings at 45, extra 5 min / 2.5 m at 30, wool
    // 2 min/m2 at 30; installation: rings 2 x 5 min / 2.5 m and wool 3 min/m2 at 40.
    const double fabTime = 18 + ringMinutes + 2 + 2;
    const double fabCost = 18 * 0.5 + ringMinutes * 0.75 + 2 * 0.5 + 2 * 0.5;
    const double installTime = 4 + 3;
    const double installCost = installTime * 40 / 60;
    // Bend: parts 1.02 m2, 8.16 kg; clips 2 x 2 x 0.5 = 2.0; table 60 min at
    // 30; 30 minutes extra installation at 40.
    const Expected cases[] = {
        {"straight", 0, 20 + ringCost + insulation, 1.0, 8, straightWeight, fabTime, fabCost,
         installTime, installCost},
        // 2.5 m2 at 3.0 (up to 10).
        {"straight", 1, 3.0 + ringCost + insulation, 1.0, 8, straightWeight, fabTime, fabCost,
         installTime, installCost},
        // (8 + 2.5 + 0.8 P) x 2.5 kg at 2.0, insulation and rings in the weight.
        {"straight", 2, straightWeight * 2.5 * 2.0 / 2.5, 1.0, 8, straightWeight, fabTime, fabCost,
         installTime, installCost},
        {"bend", 0, 8.16 * 2.5 + 2.0, 1.02, 8.16, 8.16, 60, 30, 30, 20},
        {"bend", 1, 1.02 * 3.0 + 2.0, 1.02, 8.16, 8.16, 60, 30, 30, 20},
        {"bend", 2, 8.16 * 3.0, 1.02, 8.16, 8.16, 60, 30, 30, 20},
        // 85 less 10 % plus 5 %, whatever the method; 25 minutes at 40.
        {"ancillary", 0, 80.325, 0, 0, 0, 0, 0, 25, 25 * 40.0 / 60},
        {"ancillary", 1, 80.325, 0, 0, 0, 0, 0, 25, 25 * 40.0 / 60},
        {"ancillary", 2, 80.325, 0, 0, 0, 0, 0, 25, 25 * 40.0 / 60},
    };
    for (const Expected& e : cases) {
        use.estimating.materialMethod = e.method;
        ItemStruct* item = std::string(e.what) == "straight" ? RoundStraight()
                           : std::string(e.what) == "bend"   ? RectangularBend()
                                                              : Ancillary();
        CostBreakdownLine root;
        item->CalculateCosts(&root);
        ExpectFigures(*item, e);
        EXPECT_GT(root.ChildCount(), 0) << e.what;
        delete item;
    }
}

TEST_F(ItemCostingTest, PriceAppliesTheMarkupsOfEachCategory)
{
    use.estimating.materialMethod = 0;
    use.estimating.firstPercentages[0] = 10;   // material
    use.estimating.firstPercentages[2] = 20;   // fabrication
    ItemStruct* bend = RectangularBend();
    bend->CalculateCosts(nullptr);
    const double material = 8.16 * 2.5 + 2.0;
    EXPECT_NEAR(material + 30 + 20, bend->GetTotalCost(ItemCost::RawMask, nullptr), 1e-9);
    EXPECT_NEAR(material * 1.1 + 30 * 1.2 + 20, bend->GetTotalCost(ItemCost::PriceMask, nullptr),
                1e-9);
    // The single overhead on top, in margin mode.
    use.estimating.overheadPercentage = 20;
    use.estimating.overheadMode = EstimatingInfo::Margin;
    EXPECT_NEAR((material * 1.1 + 30 * 1.2 + 20) / 0.8,
                bend->GetTotalCost(ItemCost::PriceMask, nullptr), 1e-9);
    delete bend;

    // The bought-in item takes its supplier's overhead, not the set-up's.
    use.estimating.overheadPercentage = 0;
    ItemStruct* damper = Ancillary();
    damper->CalculateCosts(nullptr);
    EXPECT_EQ(1, damper->cost.supplierGroup);
    EXPECT_NEAR(80.325 * 1.15 + 25 * 40.0 / 60,
                damper->GetTotalCost(ItemCost::PriceMask, nullptr), 1e-9);
    delete damper;
}

TEST_F(ItemCostingTest, LockedFiguresSurviveARecalculation)
{
    use.estimating.materialMethod = 0;
    ItemStruct* bend = RectangularBend();
    bend->cost.values[ItemCost::MaterialValue].value = 99;
    bend->cost.values[ItemCost::MaterialValue].locked = 1;
    bend->cost.values[ItemCost::FabCost].value = 60;
    bend->cost.values[ItemCost::FabCost].locked = 1;
    for (int32_t pass = 0; pass < 2; ++pass) {
        CostBreakdownLine root;
        bend->CalculateCosts(&root);
        EXPECT_EQ(99, bend->cost.Get(ItemCost::MaterialValue)) << pass;
        EXPECT_EQ(60, bend->cost.Get(ItemCost::FabCost)) << pass;
        // The locked cost turned into time at shop rate 30.
        EXPECT_NEAR(120, bend->cost.Get(ItemCost::FabTime), 1e-9) << pass;
        EXPECT_NEAR(20, bend->cost.Get(ItemCost::InstallCost), 1e-9) << pass;
    }
    delete bend;
}

TEST_F(ItemCostingTest, SubAssemblyRollsUpItsSubItems)
{
    use.estimating.materialMethod = 0;
    ItemStruct assembly;
    assembly.quantity = 1;
    assembly.MakeSubAssembly(true);
    ItemStruct* straight = RoundStraight();
    ItemStruct* bend = RectangularBend();
    assembly.subAssembly->AddSubItem(straight);
    assembly.subAssembly->AddSubItem(bend);

    CostBreakdownLine root;
    assembly.CalculateCosts(&root);
    // Each sub-item counts once, the straight over its whole length.
    const double length = 2.5;
    auto sum = [&](int32_t index) {
        return straight->cost.Get(index) * length + bend->cost.Get(index);
    };
    EXPECT_NEAR(sum(ItemCost::MaterialValue), assembly.cost.Get(ItemCost::MaterialValue), 1e-9);
    EXPECT_NEAR(sum(ItemCost::FabCost), assembly.cost.Get(ItemCost::FabCost), 1e-9);
    EXPECT_NEAR(sum(ItemCost::InstallCost), assembly.cost.Get(ItemCost::InstallCost), 1e-9);
    EXPECT_NEAR(sum(ItemCost::SheetArea), assembly.cost.Get(ItemCost::SheetArea), 1e-9);
    EXPECT_NEAR(sum(ItemCost::TotalWeight), assembly.cost.Get(ItemCost::TotalWeight), 1e-9);
    // One line per sub-item with the sub-item's own lines below it.
    ASSERT_GE(root.ChildCount(), 2);
    EXPECT_GT(root.Child(0)->ChildCount(), 0);

    // Costed member by member, the assembly itself keeps nothing.
    assembly.cost.costByMembers = 1;
    assembly.CalculateCosts(nullptr);
    EXPECT_EQ(0, assembly.cost.Get(ItemCost::MaterialValue));
    assembly.subAssembly->subItems.DeleteAll(true);
    delete straight;
    delete bend;
}

TEST_F(ItemCostingTest, CostTypesAndFixedCostItemsGateTheCategories)
{
    use.estimating.materialMethod = 0;
    ItemStruct* bend = RectangularBend();
    bend->costType = 2;   // no installation
    bend->CalculateCosts(nullptr);
    EXPECT_GT(bend->cost.Get(ItemCost::MaterialValue), 0);
    EXPECT_NEAR(30, bend->cost.Get(ItemCost::FabCost), 1e-9);
    EXPECT_EQ(0, bend->cost.Get(ItemCost::InstallCost));
    EXPECT_EQ(0, bend->cost.Get(ItemCost::InstallTime));

    // A fixed-cost item keeps the material cost entered and has no labour.
    bend->costType = 0;
    bend->cutType = 7;
    bend->categoryFlags |= Pattern::CategoryEmpty;
    bend->cost.values[ItemCost::MaterialValue].value = 250;
    bend->CalculateCosts(nullptr);
    EXPECT_EQ(250, bend->cost.Get(ItemCost::MaterialValue));
    EXPECT_EQ(0, bend->cost.Get(ItemCost::FabCost));
    EXPECT_EQ(0, bend->cost.Get(ItemCost::InstallCost));
    delete bend;
}

TEST_F(ItemCostingTest, PriceOnApplicationFallsBackToTheSheetAndRetriesLater)
{
    use.estimating.materialMethod = 0;
    ItemStruct* bend = RectangularBend();
    bend->databaseId = u"VD-200";
    bend->SetPricedByList(true);
    bend->supplierGroup = 1;
    bend->priceList = 1;
    PriceList* list = use.suppliers.GetPriceList(1, 1, true);
    list->products.At(0)->GetPrice(0) = PriceList::OnApplication;
    bend->CalculateCosts(nullptr);
    EXPECT_NEAR(8.16 * 2.5 + 2.0, bend->cost.Get(ItemCost::MaterialValue), 1e-9);
    EXPECT_TRUE(bend->PriceLookupFailed());
    EXPECT_FALSE(bend->IsPricedByList());
    // Once the list has a price again the next costing finds it.
    list->products.At(0)->GetPrice(0) = 100;
    bend->CalculateCosts(nullptr);
    // The clips are still extras beside the product's price.
    EXPECT_NEAR(100 * 0.9 * 1.05 + 2.0, bend->cost.Get(ItemCost::MaterialValue), 1e-9);
    EXPECT_TRUE(bend->IsPricedByList());
    delete bend;
}

TEST_F(ItemCostingTest, ScalingAndCaptionFollowTheCostBasis)
{
    ItemStruct* straight = RoundStraight();
    straight->quantity = 3;
    EXPECT_TRUE(straight->IsCostedByLength());
    EXPECT_NEAR(7.5 * 4, straight->ScaleToItem(4, true), 1e-9);
    EXPECT_NEAR(4, straight->PerUnitCost(straight->ScaleToItem(4, true)), 1e-9);
    EXPECT_NEAR(10, straight->ToCostBasis(25, false), 1e-9);
    EXPECT_EQ(0x100, straight->GetCostBasisUnit().Get());
    EXPECT_NE(std::string::npos,
              VokTestNarrow(straight->GetCostCaption().CStr()).find("x 3 = 7.50"));
    ItemStruct* bend = RectangularBend();
    bend->quantity = 4;
    EXPECT_NE(std::string::npos, VokTestNarrow(bend->GetCostCaption().CStr()).find("[x 4]"));
    EXPECT_NEAR(25 * 0.94, bend->ToCostBasis(25, true), 1e-9);
    delete straight;
    delete bend;
}
