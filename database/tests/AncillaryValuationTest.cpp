/*
 * Checks what ancillary parts and kits are worth: cost, weight, times and labour cost for a
 * quantity and a length. Each test fills an AncillaryUse, calls the valuation methods and compares
 * the result with hand-worked numbers, often also with the tree of breakdown lines the call hangs
 * below a root. Values come from the part's own fields unless a price list or times table is
 * linked to it. Kits pass the call on to their members, and the usage tests check that the rows
 * collected for a list carry the same totals.
 */
#include "testing/VokTest.h"

#include "database/ancillaries/AncillaryPart.h"
#include "database/ancillaries/AncillaryUsage.h"
#include "database/tests/AncillaryUseFixture.h"
#include "estimating/CostBreakdownLine.h"

namespace {

const double kNoSize = AncillaryPart::NoSize;

std::u16string Label(const CostBreakdownLine* line)
{
    // A missing line gives a text that no expected label equals, so the comparison fails instead
    // of reading through null.
    return line ? Text(line->label) : u"<none>";
}

std::u16string LengthUnit()
{
    // Taken from the database in use, so call it only while a fixture is alive. The expected text
    // then follows the units in force.
    return Text(VokDatabase::Get()->setup.GetUnitText(0x100, UnitCode::None));
}

// Class 5 (per piece and per length) with every value set.
AncillaryPart* Bolt(AncillaryUse& use, int32_t* number = nullptr)
{
    AncillaryPart* part = use.Add(5, u"Bolt", number);
    part->costEach = 2;
    part->costPerLength = 0.5;
    part->weightEach = 0.25;
    part->weightPerLength = 1;
    part->fabTimeEach = 3;
    part->fabTimePerLength = 0.1;
    part->installTimeEach = 20;
    part->installTimePerLength = 2;
    return part;
}

} // namespace

TEST(AncillaryValuationTest, OwnValuesWithTheirLines)
{
    AncillaryUse use;
    AncillaryPart* bolt = Bolt(use);

    CostBreakdownLine root;
    // 3 pieces x 2 plus a length of 4 x 0.5 = 8. The piece part and the length part each get their
    // own line directly below the root.
    EXPECT_DOUBLE_EQ(bolt->Cost(3, 4, &root), 8);
    ASSERT_EQ(root.ChildCount(), 2);
    const std::u16string label = IdText(1603) + u": Bolt";
    EXPECT_EQ(Label(root.Child(0)), label + u" x 3");
    EXPECT_DOUBLE_EQ(root.Child(0)->value, 6);
    EXPECT_EQ(root.Child(0)->perUnit.Get(), 0x50000);
    EXPECT_EQ(root.Child(0)->valueUnit.Get(), 0x40000);
    std::u16string perLength = Label(root.Child(1));
    // A result of 0 from rfind at position 0 means "starts with". The rest of the label, such as
    // decimals and the unit, is left open here and the unit is looked for separately.
    EXPECT_EQ(perLength.rfind(label + u" x 4", 0), 0u) << std::string(perLength.begin(), perLength.end());
    EXPECT_NE(perLength.find(LengthUnit()), std::u16string::npos);
    EXPECT_DOUBLE_EQ(root.Child(1)->value, 2);

    CostBreakdownLine single;
    bolt->Cost(1, 0, &single);
    ASSERT_EQ(single.ChildCount(), 1);     // no line for a zero value
    // A quantity of 1 is not written out, so the label has no " x 1".
    EXPECT_EQ(Label(single.Child(0)), label);

    struct Case { const char* what; double value, expected; int32_t unit; };
    CostBreakdownLine weights, times, installs;
    // Filling this array makes the calls, so the three roots have their lines before the loop
    // starts. The weight is 1 + 2 = 3 and the fabrication time 6 + 1 = 7.
    const Case cases[] = {
        {"weight", bolt->Weight(4, 2, &weights), 4 * 0.25 + 2 * 1, 0x10100},
        {"fabrication", bolt->FabTime(2, 10, &times), 2 * 3 + 10 * 0.1, 0x20100},
        // (2 x 20 x 1.5) + 10 %, and the same for the length part
        {"installation", bolt->InstallTime(2, 1, 1.5, 10, &installs), 66 + 3.3, 0x20100},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-9) << c.what;
    EXPECT_EQ(weights.Child(0)->valueUnit.Get(), 0x10100);
    EXPECT_EQ(installs.Child(0)->valueUnit.Get(), 0x20100);
    // The factor and the percentage are already in each line: 2 x 20 = 40, x 1.5 = 60, + 10 % = 66
    // for the pieces alone.
    EXPECT_NEAR(installs.Child(0)->value, 66, 1e-9);

    // A class without per-length values ignores the length.
    AncillaryPart* clip = use.Add(1, u"Clip");
    clip->costEach = 1.5;
    clip->costPerLength = 100;
    // 2 x 1.5 = 3. If the length counted, 10 x 100 would be added.
    EXPECT_DOUBLE_EQ(clip->Cost(2, 10), 3);
}

TEST(AncillaryValuationTest, PriceListByProductCode)
{
    AncillaryUse use;
    AncillaryPart* sealant = use.Add(0x8002, u"Sealant");     // per length only
    AncillaryPart* clip = use.Add(1, u"Clip");                // per piece only
    AncillaryPart* tape = use.Add(0x8002, u"Tape");
    AncillaryPart* absent = use.Add(1, u"Absent");
    // All four calls return the same list, so the reference from the first one serves for every
    // price below.
    PriceList& list = use.CodePriceList(*sealant);
    use.CodePriceList(*clip);
    use.CodePriceList(*tape);
    use.CodePriceList(*absent);
    list.SetProductPrice(u"S1", 0, 7);
    list.SetProductPrice(u"C1", 0, 1.25);
    // The middle argument marks the price as per length (1) or per piece (0), so T1 is multiplied
    // by the length.
    list.SetProductPrice(u"T1", 1, 3);
    sealant->productCode = u"S1";
    clip->productCode = u"C1";
    tape->productCode = u"T1";
    absent->productCode = u"NONE";
    absent->costEach = 9;       // the list's 0 wins over own values

    struct Case { const char* what; AncillaryPart* part; double expected; };
    // All are asked for 4 pieces over a length of 5. The sealant's class has no piece value, so
    // its per-piece price of 7 is not multiplied at all, while the clip gives 5 and the tape 15.
    const Case cases[] = {
        {"per piece, no piece value: list price itself", sealant, 7},
        {"per piece", clip, 4 * 1.25},
        {"per length", tape, 3 * 5},
        {"code not in list", absent, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.part->Cost(4, 5), c.expected) << c.what;

    CostBreakdownLine root;
    tape->Cost(4, 5, &root);
    ASSERT_EQ(root.ChildCount(), 1);
    std::u16string text = Label(root.Child(0));
    // A price from the list is labelled with another text than an own value and names the product
    // code in brackets. The 5 is the length, as the tape is priced per length.
    EXPECT_EQ(text.rfind(IdText(1412) + u": Tape [T1] x 5", 0), 0u);

    // Without a price list the own values count.
    AncillaryPart* own = use.Add(1, u"Own");
    own->costEach = 2;
    // The code alone does not lead to the list: without the group and list numbers the part costs
    // 3 x 2 = 6, not 3 x 1.25.
    own->productCode = u"C1";
    EXPECT_DOUBLE_EQ(own->Cost(3, 0), 6);
}

TEST(AncillaryValuationTest, TimesTablesByProductCode)
{
    AncillaryUse use;
    AncillaryPart* clip = use.Add(1, u"Clip");
    clip->productCode = u"C1";
    clip->fabTimeEach = 100;        // the table wins
    // The fabrication and installation tables are separate, so the same code has to be entered in
    // both.
    use.CodeTimes(true, u"C1", 5, false);
    use.CodeTimes(false, u"C1", 5, false);
    clip->fabTableIndex = 1;
    clip->installTableIndex = 1;
    // 3 x 5 from the table; the part's own 100 minutes are not added.
    EXPECT_DOUBLE_EQ(clip->FabTime(3, 0), 15);
    // 5 x 2 = 10, + 10 % = 11 per piece
    EXPECT_DOUBLE_EQ(clip->InstallTime(3, 0, 2, 10), 33);

    AncillaryPart* rail = use.Add(0x8002, u"Rail");
    rail->productCode = u"R1";
    // Table 1 already exists from the clip, so this only adds a second line to it.
    use.CodeTimes(true, u"R1", 0.5, true);
    rail->fabTableIndex = 1;
    CostBreakdownLine root;
    // The line is per length, so 8 x 0.5 = 4 and the 2 pieces do not count.
    EXPECT_DOUBLE_EQ(rail->FabTime(2, 8, &root), 4);
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.Child(0)->valueUnit.Get(), 0x20100);
}

TEST(AncillaryValuationTest, LabourCostFromTheRateList)
{
    AncillaryUse use;
    use.estimating.fabricationRates.InsertAt(new LabourRateInfo(0, nullptr, 25), -1);
    // The rate argument of FabCost is the position in this list counted from 0, so 1 picks this
    // entry and not the one made with a 4.
    use.estimating.fabricationRates.InsertAt(new LabourRateInfo(4, u"Fitter", 40), -1);
    use.estimating.installationRates.InsertAt(new LabourRateInfo(0, nullptr, 30), -1);
    AncillaryPart* part = use.Add(1, u"Hanger");
    part->fabTimeEach = 90;
    part->installTimeEach = 10;

    CostBreakdownLine root;
    // 90 minutes at 40 an hour: 90 / 60 x 40 = 60.
    EXPECT_DOUBLE_EQ(part->FabCost(1, 0, 1, &root), 60);
    ASSERT_EQ(root.ChildCount(), 1);
    const CostBreakdownLine* line = root.Child(0);
    EXPECT_EQ(Label(line), IdText(3154) + u": Hanger");
    EXPECT_DOUBLE_EQ(line->value, 60);
    EXPECT_EQ(line->valueUnit.Get(), 0x40000);
    std::u16string detail = Text(line->detail);
    // The detail text shows how the cost came about, the time first and then the rate. Only the
    // fixed pieces are compared, as the unit texts between them depend on the setup.
    EXPECT_EQ(detail.rfind(u"90.00 ", 0), 0u);
    EXPECT_NE(detail.find(u" @ 40.00 "), std::u16string::npos);
    ASSERT_EQ(line->ChildCount(), 1);       // the time line below it
    EXPECT_DOUBLE_EQ(line->Child(0)->value, 90);

    // 2 x 10 min x 1.5 = 30 min at 30 an hour
    EXPECT_DOUBLE_EQ(part->InstallCost(2, 0, 0, 1.5, 0), 15);

    // No such rate: no cost, but the time is still explained.
    CostBreakdownLine missing;
    // The list holds two rates, so position 7 finds none and the result is 0.
    EXPECT_DOUBLE_EQ(part->FabCost(1, 0, 7, &missing), 0);
    ASSERT_EQ(missing.ChildCount(), 1);
    // The cost line is still added, with the time line below it, so the breakdown shows which work
    // has no price.
    EXPECT_EQ(missing.Child(0)->ChildCount(), 1);
}

TEST(AncillaryValuationTest, KitValuesItsMembersForOnePieceAndMultipliesOnce)
{
    AncillaryUse use;
    int32_t bolt = 0;
    Bolt(use, &bolt);
    use.estimating.installationRates.InsertAt(new LabourRateInfo(0, nullptr, 30), -1);
    AncillaryPart* kit = use.Kit(u"Set", {{bolt, 2}});
    // The member is fetched by its number, the same way the kit's entry refers to it.
    AncillaryPart& member = *use.parts.GetAncillary(bolt);

    // 3 kits over a total length of 1: the member counts 6 pieces over a
    // total length of 2.
    struct Case { const char* what; double kitValue, memberValue; };
    // The entry's quantity of 2 scales both figures: 3 x 2 = 6 pieces and 1 x 2 = 2 of length. The
    // cost is then 6 x 2 + 2 x 0.5 = 13. The installation time is (120 + 4) x 1.5 + 10 % = 204.6
    // minutes, which at 30 an hour costs 102.3.
    const Case cases[] = {
        {"cost", kit->Cost(3, 1), member.Cost(6, 2)},
        {"weight", kit->Weight(3, 1), member.Weight(6, 2)},
        {"fabrication time", kit->FabTime(3, 1), member.FabTime(6, 2)},
        {"installation time", kit->InstallTime(3, 1, 1.5, 10), member.InstallTime(6, 2, 1.5, 10)},
        {"installation cost", kit->InstallCost(3, 1, 0, 1.5, 10),
         member.InstallCost(6, 2, 0, 1.5, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.kitValue, c.memberValue, 1e-9) << c.what;
        // Two zeros would also be equal, so this makes sure that the kit reached its member at
        // all.
        EXPECT_NE(c.kitValue, 0) << c.what;
    }

    CostBreakdownLine root;
    double total = kit->Cost(3, 1, &root);
    // The kit puts one line below the root and hangs the lines of its members under that, rather
    // than beside it.
    ASSERT_EQ(root.ChildCount(), 1);
    const CostBreakdownLine* kitLine = root.Child(0);
    EXPECT_EQ(Label(kitLine), IdText(6552) + u" (Set) x 3");
    // The line carries the value for all 3 kits, so the multiplication must have reached the
    // breakdown as well as the returned total.
    EXPECT_DOUBLE_EQ(kitLine->value, total);
    EXPECT_EQ(kitLine->ChildCount(), 2);    // the member's per-piece and per-length lines
}

TEST(AncillaryValuationTest, KitPricedPerLengthKeepsItsRateForAnyQuantity)
{
    AncillaryUse use;
    int32_t sealant = 0;
    AncillaryPart* part = use.Add(0x8002, u"Sealant", &sealant);
    part->costPerLength = 0.5;
    AncillaryPart* kit = use.Kit(u"Seal kit", {{sealant, 1}});

    // The length passed is the total for all kits, not the length of one. One kit or ten over a
    // length of 10 both cost 10 x 0.5 = 5, which is 0.5 per unit of length.
    double one = kit->Cost(1, 10) / 10;
    double ten = kit->Cost(10, 10) / 10;
    double tenLong = kit->Cost(10, 100) / 100;
    EXPECT_DOUBLE_EQ(one, 0.5);
    EXPECT_DOUBLE_EQ(ten, 0.5);
    EXPECT_DOUBLE_EQ(tenLong, 0.5);

    // A member with its own length: that length per kit piece.
    AncillaryEntry* entry = kit->kitBreaks.Items()[0]->entries.Items()[0];
    // From here on the length passed in no longer matters to this member: 1 kit takes 4 x 0.5 = 2,
    // 10 kits take 40 x 0.5 = 20, and 0 kits cost nothing.
    entry->length = 4;
    EXPECT_DOUBLE_EQ(kit->Cost(1, 10), 2);
    EXPECT_DOUBLE_EQ(kit->Cost(10, 10), 20);
    EXPECT_DOUBLE_EQ(kit->Cost(0, 10), 0);
}

TEST(AncillaryValuationTest, KitBeyondItsBreaksIsWorthNothing)
{
    AncillaryUse use;
    int32_t bolt = 0;
    Bolt(use, &bolt);
    use.estimating.fabricationRates.InsertAt(new LabourRateInfo(0, nullptr, 25), -1);
    AncillaryPart* kit = use.Kit(u"Set", {{bolt, 1}});
    kit->breakMode = AncillaryPart::BreakByWidth;
    // The only break reaches up to a width of 500, so 400 falls within it and 600 lies beyond.
    kit->kitBreaks.Items()[0]->breakSize = Size2D(500, 0);

    // Shows first that the kit has a value inside its break, so the zeros below come from the
    // width.
    EXPECT_GT(kit->Cost(1, 1, 400, 400), 0);
    // With sizes, the installation calls take them before the factor and the percentage. The form
    // with four arguments reads the third and fourth as factor and percentage, so sizes must not
    // be passed to it alone.
    const double results[] = {kit->Cost(1, 1, 600, 400),    kit->Weight(1, 1, 600, 400),
                              kit->FabTime(1, 1, 600, 400), kit->FabCost(1, 1, 0, 600, 400),
                              kit->InstallTime(1, 1, 600, 400, 1, 0),
                              kit->InstallCost(1, 1, 0, 600, 400, 1, 0)};
    for (double r : results)
        EXPECT_EQ(r, 0);
    AncillaryUsageList list;
    kit->AddToUsage(AncillaryUsage::SourceItem, nullptr, list, 1, 1, 600, 400);
    // The usage list follows the same rule: a kit without a matching break adds no rows, not even
    // rows of zero.
    EXPECT_EQ(list.Count(), 0);
}

TEST(AncillaryValuationTest, KitNamingItselfStaysFinite)
{
    AncillaryUse use;
    int32_t number = 0;
    AncillaryPart* kit = use.Kit(u"Loop", {}, &number);
    // The kit's number is known only once it has been added, so it starts with an empty break and
    // the entry naming itself comes afterwards.
    kit->kitBreaks.Items()[0]->entries.InsertAt(use.Entry(number, 2), -1);
    // The call has to come back instead of descending for ever, and the looped entry adds nothing
    // to the value.
    EXPECT_EQ(kit->Cost(1, 1), 0);
    AncillaryUsageList list;
    kit->AddToUsage(AncillaryUsage::SourceItem, nullptr, list, 1, 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST(AncillaryValuationTest, UsageRowsPerAncillaryAndSource)
{
    AncillaryUse use;
    int32_t bolt = 0;
    AncillaryPart* part = Bolt(use, &bolt);
    part->productCode = u"B8";
    DbEntry seamA;
    DbEntry seamB;

    AncillaryUsageList list;
    // Rows are kept per ancillary and source. The first two calls share seamA and merge into one
    // row of 2 + 1 = 3 pieces and 3 + 1 = 4 of length, while seamB opens a second row.
    part->AddToUsage(AncillaryUsage::SourceSeam, &seamA, list, 2, 3);
    part->AddToUsage(AncillaryUsage::SourceSeam, &seamA, list, 1, 1);
    part->AddToUsage(AncillaryUsage::SourceSeam, &seamB, list, 1, 0);
    ASSERT_EQ(list.Count(), 2);
    const AncillaryUsage* row = list.Row(0);
    EXPECT_EQ(row->ancillaryIndex, bolt);
    EXPECT_EQ(row->classCode, 5);
    // The source is compared by address; the two seams are otherwise alike.
    EXPECT_EQ(row->source, &seamA);
    EXPECT_DOUBLE_EQ(row->quantity, 3);
    EXPECT_DOUBLE_EQ(row->length, 4);
    EXPECT_DOUBLE_EQ(row->cost, part->Cost(3, 4));
    EXPECT_DOUBLE_EQ(row->weight, part->Weight(3, 4));
    EXPECT_DOUBLE_EQ(row->fabTime, part->FabTime(3, 4));
    // The row holds the installation time with factor 1 and no percentage: 3 x 20 + 4 x 2 = 68.
    EXPECT_DOUBLE_EQ(row->installTime, part->InstallTime(3, 4, 1, 0));
    EXPECT_EQ(Text(row->productCode), u"B8");

    // Not in the database, or nothing to add: no row.
    AncillaryPart loose(5, u"Loose");
    loose.costEach = 1;
    // This part was never added to the section, so there is no ancillary number to file it under,
    // although it has a cost.
    loose.AddToUsage(AncillaryUsage::SourceSeam, &seamA, list, 1, 1);
    AncillaryPart* idle = use.Add(5, u"Idle");
    idle->AddToUsage(AncillaryUsage::SourceSeam, &seamA, list, 0, 0);
    EXPECT_EQ(list.Count(), 2);
}

TEST(AncillaryValuationTest, KitUsageListsItsMembersWithTotals)
{
    AncillaryUse use;
    int32_t bolt = 0;
    int32_t washer = 0;
    Bolt(use, &bolt);
    use.Add(1, u"Washer", &washer)->costEach = 0.1;
    AncillaryPart* kit = use.Kit(u"Set", {{bolt, 2}, {washer, 4}});
    int32_t kitNumber = use.parts.NumberOf(kit);

    AncillaryUsageList list;
    // 3 kits over 6: the bolt takes 3 x 2 = 6 pieces and 6 x 2 = 12 of length, the washer 3 x 4 =
    // 12 pieces. The costs are 12 + 6 = 18 and 1.2, together 19.2.
    kit->AddToUsage(AncillaryUsage::SourceItem, nullptr, list, 3, 6);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Row(0)->ancillaryIndex, bolt);
    EXPECT_DOUBLE_EQ(list.Row(0)->quantity, 6);
    EXPECT_DOUBLE_EQ(list.Row(0)->length, 12);
    EXPECT_EQ(list.Row(1)->ancillaryIndex, washer);
    EXPECT_DOUBLE_EQ(list.Row(1)->quantity, 12);
    EXPECT_NEAR(list.Row(1)->cost, 1.2, 1e-12);
    // The kit must not have a row of its own, or its cost would count twice beside its members.
    for (int32_t i = 0; i < list.Count(); ++i)
        EXPECT_NE(list.Row(i)->ancillaryIndex, kitNumber);
    // The rows' costs add up to the kit's cost.
    EXPECT_NEAR(list.Row(0)->cost + list.Row(1)->cost, kit->Cost(3, 6), 1e-9);
}

TEST(AncillaryValuationTest, UsageRowTexts)
{
    InstalledDatabase installed;
    // Text numbers in the order of the source kinds, which start at 1, hence the index kind - 1.
    const int32_t kindTexts[] = {5933, 132, 131, 1528, 1583, 2681, 25};
    AncillaryUsage row;
    for (int32_t kind = 1; kind <= 7; ++kind) {
        row.sourceKind = kind;
        EXPECT_EQ(Text(row.SourceKindText()), IdText(kindTexts[kind - 1])) << kind;
    }
    row.sourceKind = 9;
    // A kind outside 1 to 7 falls back to one general text.
    EXPECT_EQ(Text(row.SourceKindText()), IdText(333));

    DbEntry connector;
    connector.name = u"Flange";
    connector.group = u"TDC";
    row.sourceKind = AncillaryUsage::SourceConnector;
    row.source = &connector;
    EXPECT_EQ(Text(row.SourceName(0)), u"Flange");
    // The argument selects the form: 0 the name, 1 the group and the name, 2 the group alone.
    EXPECT_EQ(Text(row.SourceName(1)), u"TDC: Flange");
    EXPECT_EQ(Text(row.SourceName(2)), u"TDC");
    connector.group = u"";
    // With an empty group the colon goes too.
    EXPECT_EQ(Text(row.SourceName(1)), u"Flange");

    row.sourceKind = AncillaryUsage::SourceSupport;
    // For a support, form 0 gives the entry's full label and not just its name.
    EXPECT_EQ(Text(row.SourceName(0)), Text(connector.Label(DbEntry::LabelAll)));
    row.source = nullptr;
    EXPECT_EQ(Text(row.SourceName(0)), u"");
}

TEST(AncillaryValuationTest, PriceListBySize)
{
    AncillaryUse use;
    AncillaryPart* clamp = use.Add(0x8004, u"Clamp");     // a class priced by size
    AncillaryPart* clip = use.Add(1, u"Clip");
    PriceList& list = use.CodePriceList(*clamp);
    use.CodePriceList(*clip);
    // The list was made for product codes. Changing its kind switches both parts that are linked
    // to it.
    list.kind = PriceList::KindSizeTables;
    list.axis1Kind = 1;
    list.axis2Kind = 1;
    // Table 0 prices every material.
    if (list.TableCount() == 0)
        list.AddTable(u"", 0, -1);
    BreakpointTable* grid = list.Table(0);
    ASSERT_NE(grid, nullptr);
    // A single cell with both breakpoints at 1000, so 500 x 400 falls into it and is priced at 4.
    grid->Resize(1, 1, false);
    if (grid->PageCount() == 0)
        grid->AddPage(-1);
    grid->RowValue(0) = 1000;
    grid->ColumnValue(0) = 1000;
    grid->Value(0, 0, 0) = 4;
    clamp->costEach = 100;
    clip->costEach = 1;

    // 3 x 4 = 12 from the grid. The own 100 each is ignored, and so is the length of 2.
    EXPECT_DOUBLE_EQ(clamp->Cost(3, 2, 500, 400), 12);
    CostBreakdownLine root;
    // One missing size still allows a price from the grid, as this line with its own label text
    // shows.
    clamp->Cost(3, 2, 500, AncillaryPart::NoSize, &root);
    ASSERT_EQ(root.ChildCount(), 1);
    std::u16string text = Label(root.Child(0));
    EXPECT_EQ(text.rfind(IdText(3156) + u": Clamp @ ", 0), 0u);
    // The number that stands for a missing size must not appear in the label.
    EXPECT_EQ(text.find(u"-1000000"), std::u16string::npos);
    // Without a size, or for a class not priced by size, the own values.
    EXPECT_DOUBLE_EQ(clamp->Cost(3, 2), 300);
    // This class is not priced by size, so its link to the same list has no effect: 3 x 1 = 3.
    EXPECT_DOUBLE_EQ(clip->Cost(3, 2, 500, 400), 3);
    list.perLength = 1;
    // Now the cell's price is multiplied by the length instead of the pieces: 2 x 4 = 8.
    EXPECT_DOUBLE_EQ(clamp->Cost(3, 2, 500, 400), 8);
}
