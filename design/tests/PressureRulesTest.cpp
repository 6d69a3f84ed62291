// Pressure rules: their variables and loss factors, the rules file, the
// search for the rule of a group of fittings, and the fitting losses of a
// design section checked against values worked by hand from the rules and
// loss tables.
#include <memory>

#include "core/UiMessage.h"
#include "database/BreakpointTable.h"
#include "database/losses/ResistanceInfo.h"
#include "database/losses/ResistanceLink.h"
#include "design/DesignFitting.h"
#include "design/FittingLosses.h"
#include "design/PressureRules.h"
#include "design/tests/DesignTestSupport.h"
#include "patterns/designitems/CADStraight.h"
#include "item/FlowInfo.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "testing/VokTest.h"

namespace {

// A fitting of its own pattern number with named dims and ends facing the
// given directions.
class LossFitting : public Pattern
{
public:
    // The pattern number is what the FROMCID lists of the rules are matched against, so each test
    // picks a number its rules do or don't name.
    explicit LossFitting(int32_t n) { number = n; }
    void AddNamedDim(const char16_t* dimName, double value)
    {
        PatternDim* dim = new PatternDim(-1, value, 0, PatternDim::UnitLength);
        // The id is taken before the insertion, so ids run from 0 and equal the position in the
        // list.
        dim->id = dims.Count();
        dim->SetName(dimName);
        dims.InsertAt(dim, -1);
    }
};

// Builds an item whose ends all sit at the origin, so they differ only in direction. The item
// number is fixed at 7, which is why the expected descriptions end in "(7)".
ItemStruct* MakeItem(int32_t patternNumber, const char16_t* file,
                     std::initializer_list<Point3D> ends = {})
{
    ItemStruct* item = new ItemStruct();
    LossFitting* fitting = new LossFitting(patternNumber);
    fitting->model3D = new Pattern3D(fitting);
    // Ends are numbered from 0 in the order listed. The end numbers that the tests assign or
    // expect refer to this order.
    int32_t e = 0;
    for (const Point3D& direction : ends)
        fitting->model3D->AddEndMarker(new CADEndInfo3D(e++, Point3D(), direction));
    item->pattern = fitting;
    item->fileName = file;
    item->number = u"7";
    return item;
}

LossFitting* FittingOf(ItemStruct* item)
{
    // The cast is unchecked and holds just for items made by MakeItem; an item with another
    // pattern class must not be passed.
    return static_cast<LossFitting*>(item->pattern);
}

// The table "SR5-1" of value kind 0: rows are flow ratios 0.25 .. 1,
// columns size ratios 0.5 and 1; the value of row i, column j is
// 0.2 + 0.1 i + 0.05 j. "ER4-1" is of value kind 1 with the value 2.5.
void AddLossTables(ResistanceInfo& set)
{
    // The table is fetched by the index that AddTable returns. The argument before the last is the
    // value kind: 0 for a factor on velocity pressure, 1 for the equivalent length used by ER4-1.
    const int32_t t = set.AddTable(u"SR5-1", u"size", u"flow", u"Main", 4869, 0, 1);
    BreakpointTable& table = *set.GetTable(t);
    const double rows[] = {0.25, 0.5, 0.75, 1.0};
    for (double r : rows)
        table.InsertRow(-1, r);
    table.InsertColumn(-1, 0.5);
    table.InsertColumn(-1, 1.0);
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 2; ++j)
            table.Value(i, j, 0) = 0.2 + 0.1 * i + 0.05 * j;
    const int32_t e = set.AddTable(u"ER4-1", u"c", u"r", u"Len", 4869, 1, 1);
    BreakpointTable& length = *set.GetTable(e);
    length.InsertRow(-1, 0);
    length.InsertColumn(-1, 0);
    length.Value(0, 0, 0) = 2.5;
}

class PressureRulesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tables must be in the database before a rule is evaluated, because a rule holds just
        // the table's code. Messages are silenced for the failing cases, and TearDown turns them
        // on again for later tests.
        AddLossTables(database.Database().resistance);
        SetUiQuiet(true);
    }
    void TearDown() override { SetUiQuiet(false); }

    // Writes the rules file and loads it into the set.
    int32_t Load(PressureRuleSet& set, const std::string& text)
    {
        // Each call overwrites the same file, so the set reads just the text given last.
        folder.Write(u"pressrules.cfg", text);
        return set.LoadFile(folder.Path(u"pressrules.cfg").c_str(), nullptr);
    }

    DesignDatabase database;
    DatabaseFolder folder{u"rules"};
};

} // namespace

TEST_F(PressureRulesFixture, VariablesAreNumberedAndEvaluated)
{
    PressureRule rule;
    rule.SetCode(u"SR5-1");
    // The numbers are added out of order; the name built from the code and the numbers lists them
    // sorted, as "2,7".
    rule.fromCid.InsertAt(7, -1);
    rule.fromCid.InsertAt(2, -1);
    rule.AddHeader(u"Main");
    rule.AddRowValue(u"<OUTFLOW>/<INFLOW>");
    // Variables are numbered by first appearance across the expressions. OUTFLOW and INFLOW take
    // #1 and #2 from the row, Branch and Main #3 and #4, and the repeated OUTFLOW reuses #1, which
    // leaves four names.
    rule.AddColumnValue(u"<2:Branch>/<2:Main>+0*<OUTFLOW>");
    // The empty brackets are a comparison, not a variable, so this text must come through
    // unchanged and take no number.
    rule.AddAngleValue(u"<>90");
    rule.Finish();
    rule.SetName(nullptr);
    EXPECT_EQ(u"SR5-1,2,7", std::u16string(rule.name.CStr()));
    EXPECT_EQ(u"#1/#2", std::u16string(rule.rowValues.Items()[0]->CStr()));
    EXPECT_EQ(u"#3/#4+0*#1", std::u16string(rule.columnValues.Items()[0]->CStr()));
    EXPECT_EQ(u"<>90", std::u16string(rule.angleValues.Items()[0]->CStr()));
    EXPECT_EQ(4, rule.variableNames.Count());

    // The pattern number 2 matches the prefix in "<2:Branch>". The column expression becomes 300 /
    // 600 + 0 x 0.4 = 0.5.
    ItemStruct* tee = MakeItem(2, u"TEE");
    FittingOf(tee)->AddNamedDim(u"Main", 600);
    FittingOf(tee)->AddNamedDim(u"Branch", 300);
    DynPtrArray<ItemStruct> items(true);
    items.InsertAt(tee, -1);
    VokText code;
    // Flow ratio 0.4 takes row 0.5; size ratio 0.5: 0.2 + 0.1.
    EXPECT_NEAR(0.3, rule.ComputeLossFactor(items, 0.4, 1.0, 1, 0, code), 1e-12);
    EXPECT_EQ(u"SR5-1", std::u16string(code.CStr()));
    EXPECT_TRUE(rule.GetError().IsEmpty());
    // Without the item its dims read 0: a division by zero is the rule's
    // error, and the factor is 0, not a NaN.
    DynPtrArray<ItemStruct> none(false);
    EXPECT_EQ(0, rule.ComputeLossFactor(none, 0.4, 1.0, 1, 0, code));
    EXPECT_FALSE(rule.GetError().IsEmpty());
}

TEST_F(PressureRulesFixture, SubTablesAndUnknownVariables)
{
    PressureRule rule;
    rule.SetCode(u"SR5-1");
    for (const char16_t* h : {u"Main", u"A", u"B", u"C"})
        rule.AddHeader(h);
    // End number k sits at index k - 1, in step with the headers. Outlet ends count from 0 while
    // these numbers count from 1, so end 2 is looked up as 3.
    for (int32_t k = 1; k <= 4; ++k)
        rule.endNumbers.InsertAt(k, -1);
    // Each of the four headers has its own row and column expression, so the lists keep the same
    // length and one index serves them together.
    for (int32_t k = 0; k < 4; ++k) {
        rule.AddRowValue(u"0.75");
        rule.AddColumnValue(u"1");
    }
    rule.Finish();
    VokText code;
    DynPtrArray<ItemStruct> none(false);
    // Outlet end 2 finds end number 3 at index 2: header "B" is no variant
    // of the table, so the factor is 0; outlet end 5 falls back to the main
    // table at row 0.75, column 1.
    EXPECT_EQ(0, rule.ComputeLossFactor(none, 1, 1, 2, 0, code));
    EXPECT_NEAR(0.45, rule.ComputeLossFactor(none, 1, 1, 5, 0, code), 1e-12);

    // A variable that can't be resolved makes the factor 0 and is named in the rule's error text,
    // so a caller has to read the error to tell this from a real 0.
    PressureRule unknown;
    unknown.SetCode(u"SR5-1");
    unknown.AddHeader(u"Main");
    unknown.AddRowValue(u"<NOSUCH>");
    unknown.AddColumnValue(u"1");
    unknown.Finish();
    unknown.SetName(u"Named");
    EXPECT_EQ(0, unknown.ComputeLossFactor(none, 1, 1, 0, 0, code));
    EXPECT_NE(std::u16string::npos,
              std::u16string(unknown.GetError().CStr()).find(u"NOSUCH"));

    // With no header there is no table to choose, and the result is 0.
    PressureRule headerless;
    EXPECT_EQ(0, headerless.ComputeLossFactor(none, 1, 1, 0, 0, code));
}

TEST_F(PressureRulesFixture, RulesFileBlocksAndErrors)
{
    PressureRuleSet set;
    // The return value tells whether the file could be read, not whether it held rules: an absent
    // file gives 0, an empty one gives 1, and both leave the set without rules.
    EXPECT_EQ(0, set.LoadFile(folder.Path(u"missing.cfg").c_str(), nullptr));
    EXPECT_EQ(0, set.Count());
    EXPECT_EQ(1, Load(set, ""));
    EXPECT_EQ(0, set.Count());

    // The text mixes what the reader has to accept: lower-case keys, spaces around values, two
    // settings on one line and a closing word that merely begins with END. The second FROMCID
    // block isn't closed before the third starts, and the last one has no table.
    const std::string text =
        "; a comment line\r\n"
        "fromcid = 7, 2 , x\r\n"
        "FlowType=supply,TABLE=SR5-1\r\n"
        "HEADERS=Main\r\n"
        "ROWVALUES= <OUTFLOW>/<INFLOW> \r\n"
        "COLUMNVALUES=1\r\n"
        "ANGLETYPE=90.5\r\n"
        "ENDING\r\n"
        "FROMCID=4\r\n"
        "TABLE= ER4-1\r\n"
        "TABLE=ER4-1\r\n"
        "FROMCID=5\r\n"
        "end\r\n"
        "FROMCID=9\r\n";
    EXPECT_EQ(1, Load(set, text));
    // The lines for 4 and 5 merge into one rule, and the open block for 9 at the end of the text
    // adds none.
    ASSERT_EQ(2, set.Count());
    const PressureRule* first = set.At(0);
    // The entry "x" isn't a number and is read as 0, so 7, 2 and x give the sorted list 0, 2, 7.
    EXPECT_EQ(u"SR5-1,0,2,7", std::u16string(first->name.CStr()));
    EXPECT_EQ(PressureRule::FlowSupply, first->flowType);
    // A number as the angle type both switches the angle check on and supplies the angle.
    EXPECT_EQ(1, first->angleCheck);
    EXPECT_EQ(90.5, first->angle);
    EXPECT_EQ(u"#1/#2", std::u16string(first->rowValues.Items()[0]->CStr()));
    const PressureRule* second = set.At(1);
    EXPECT_EQ(u"ER4-1,4,5", std::u16string(second->name.CStr())) << "one block without END";
    // The search by name ignores upper and lower case.
    EXPECT_EQ(set.At(1), set.FindByName(u"er4-1,4,5"));

    // "TABLE" without "=": the line in error ends the reading.
    EXPECT_EQ(0, Load(set, "FROMCID=1\r\nTABLE=SR5-1\r\nEND\r\n\r\nTABLE\r\nFROMCID=3\r\nEND\r\n"));
    // Loading replaces the earlier two rules. The rule closed before the bad line is kept, and the
    // one after it is never read.
    EXPECT_EQ(1, set.Count());
    // The number in brackets is the line of the error. The blank fourth line counts too, which
    // makes it 5.
    EXPECT_NE(std::u16string::npos, std::u16string(set.LoadError().CStr()).find(u"#2587 (5)"));
    EXPECT_NE(std::u16string::npos, std::u16string(set.LoadErrorCaption().CStr()).find(u"Error Parsing"));
}

TEST_F(PressureRulesFixture, RuleSelectionTriesSmallerGroups)
{
    PressureRuleSet set;
    // Rule 0 needs patterns 2 and 3 together. Rules 1 and 2 both name pattern 5, but rule 1 is
    // limited to extract.
    EXPECT_EQ(1, Load(set,
                      "FROMCID=2,3\r\nTABLE=SR5-1\r\nEND\r\n"
                      "FROMCID=5\r\nFLOWTYPE=EXTRACT\r\nTABLE=SR5-1\r\nEND\r\n"
                      "FROMCID=5\r\nTABLE=ER4-1\r\nANGLETYPE=90\r\nANGLEVALUE=86,200\r\nEND\r\n"));
    ItemStruct* a = MakeItem(1, u"A");
    ItemStruct* b = MakeItem(2, u"B");
    ItemStruct* c = MakeItem(3, u"C");
    DynPtrArray<ItemStruct> owned(true);
    for (ItemStruct* item : {a, b, c})
        owned.InsertAt(item, -1);
    // The search shortens the list it is given, so it works on a second list while the first still
    // holds the three items.
    DynPtrArray<ItemStruct> group(false);
    group.AppendAll(owned);
    // No rule covers 1, 2 and 3 together, so smaller groups are tried until 2 and 3 fit. The item
    // left out is removed from the caller's list, which then shows what the rule covers.
    EXPECT_EQ(set.At(0), set.FindRule(group, 1));
    ASSERT_EQ(2, group.Count());
    EXPECT_EQ(b, group.Items()[0]);
    EXPECT_EQ(c, group.Items()[1]);

    ItemStruct* single = MakeItem(5, u"S");
    owned.InsertAt(single, -1);
    DynPtrArray<ItemStruct> alone(false);
    alone.InsertAt(single, -1);
    // The same lone item with the same flow type gets no rule here but rule 1 from FindRuleFor, so
    // the two calls can't be swapped for a group of one.
    EXPECT_EQ(nullptr, set.FindRule(alone, 2));
    EXPECT_EQ(set.At(1), set.FindRuleFor(alone, 2));
    EXPECT_EQ(set.At(2), set.FindRuleFor(alone, 1)) << "the supply search passes the extract rule";

    // A rule named in the item's flow data wins; a name the set lacks gives none.
    single->flow = new FlowInfo();
    single->flow->option = 0;
    single->flow->ruleName = u"SR5-1,2,3";
    // The named rule is for patterns 2 and 3, yet it is returned for pattern 5: the name isn't
    // checked against the item's number.
    EXPECT_EQ(set.At(0), set.FindRuleFor(alone, 1));
    single->flow->ruleName = u"nothing";
    // There is no falling back to a search by number, although rule 2 would fit this item.
    EXPECT_EQ(nullptr, set.FindRuleFor(alone, 1));
}

TEST_F(PressureRulesFixture, FittingLossesOfASectionAgreeWithHandValues)
{
    PressureRuleSet set;
    // The three rules cover the three parts of the test: a factor from flows and dims, an
    // equivalent length shared by two fittings, and an expression that can't be evaluated.
    EXPECT_EQ(1, Load(set,
                      "FROMCID=9901\r\nFLOWTYPE=SUPPLY\r\nTABLE=SR5-1\r\nHEADERS=Main\r\n"
                      "ROWVALUES=<OUTFLOW>/<INFLOW>\r\nCOLUMNVALUES=<9901:Branch>/<9901:Main>\r\n"
                      "END\r\n"
                      "FROMCID=9902,9903\r\nTABLE=ER4-1\r\nHEADERS=Len\r\nROWVALUES=0\r\n"
                      "COLUMNVALUES=0\r\nEND\r\n"
                      "FROMCID=9904\r\nTABLE=SR5-1\r\nHEADERS=Main\r\nROWVALUES=1\r\n"
                      "COLUMNVALUES=<OUTFLOW>/0\r\nEND\r\n"));
    TestNetwork net;
    DynPtrArray<ItemStruct> owned(true);

    // A tee: in along +x, on along +x, branch along +y.
    LineNode* tee = net.Node(1000, 0);
    LineSection* feed = net.Rect(net.Node(0, 0), tee, 600, 400);
    LineSection* on = net.Rect(tee, net.Node(2000, 0), 600, 400);
    LineSection* branch = net.Round(tee, net.Node(1000, 1000), 300);
    feed->Flow = 1.0;
    on->Flow = 0.6;
    branch->Flow = 0.4;
    // The ends face outwards from the tee: end 0 back towards the feed, end 1 along the main run,
    // end 2 towards the branch.
    ItemStruct* teeItem =
        MakeItem(9901, u"TEE", {Point3D(-1, 0, 0), Point3D(1, 0, 0), Point3D(0, 1, 0)});
    FittingOf(teeItem)->AddNamedDim(u"Main", 600);
    FittingOf(teeItem)->AddNamedDim(u"Branch", 300);
    owned.InsertAt(teeItem, -1);
    // The ends are assigned by hand here. Outlet 0 is the main run, linked first, and takes end 1;
    // outlet 1 is the branch and takes end 2.
    tee->Expansion.SetInletItem(0, 0, teeItem, 0);
    tee->Expansion.SetOutletItem(0, 0, teeItem, 1);
    tee->Expansion.SetOutletItem(1, 0, teeItem, 2);

    // By hand: 0.4 / 1.0 takes row 0.5, 300 / 600 column 0.5: factor 0.3;
    // at a velocity pressure of 15 Pa the loss is 4.5 Pa.
    SectionFittingLosses losses(15, branch, 5);
    // Flow type 1 is supply, as the rule for 9901 demands.
    losses.SetFlowType(1);
    losses.ComputeFittingLosses(&set, 0);
    ASSERT_EQ(1, losses.entries.Count());
    const FittingLoss* entry = losses.entries.Items()[0];
    EXPECT_EQ(0, entry->inletEnd);
    // The losses are those of the branch, so its end 2 is the second end, while the outlet end is
    // that of the main run.
    EXPECT_EQ(2, entry->secondEnd);
    EXPECT_EQ(1, entry->outletEnd);
    EXPECT_NEAR(0.3, entry->lossFactor, 1e-12);
    EXPECT_NEAR(4.5, entry->pressureLoss, 1e-12);
    EXPECT_EQ(u"TEE  (7)", std::u16string(entry->description.CStr()));
    // The tee had no flow data before. The calculation creates it and stores the loss, the
    // branch's flow of 0.4 and the name of the rule used.
    ASSERT_NE(nullptr, teeItem->flow);
    EXPECT_NEAR(4.5, teeItem->flow->loss, 1e-12);
    EXPECT_EQ(0.4, teeItem->flow->flow);
    EXPECT_EQ(u"SR5-1,9901", std::u16string(teeItem->flow->ruleName.CStr()));
    // Recomputed at 20 Pa without searching again.
    losses.velocityPressure = 20;
    losses.ComputeFittingLosses(&set, 1);
    EXPECT_NEAR(6.0, losses.entries.Items()[0]->pressureLoss, 1e-12);
    EXPECT_NEAR(6.0, losses.TotalPressureDrop(), 1e-12);

    // Two fittings one rule covers: one entry; the loss of table ER4-1 is an
    // equivalent length: 2.5 x the section's 0.8 Pa/m = 2 Pa, stored in both.
    LineNode* pair = net.Node(5000, 0);
    LineSection* into = net.Rect(net.Node(4000, 0), pair, 600, 400);
    LineSection* out = net.Rect(pair, net.Node(5000, -1000), 600, 400);
    into->Flow = 0.5;
    out->Flow = 0.5;
    out->LossRate = 0.8;
    // The bend is added before the reducer, the reverse of the order in the rule's list, and the
    // rule must still be found for the pair.
    ItemStruct* bend = MakeItem(9903, u"BEND", {Point3D(-1, 0, 0), Point3D(0, -1, 0)});
    ItemStruct* reducer = MakeItem(9902, u"RED", {Point3D(1, 0, 0), Point3D(-1, 0, 0)});
    owned.InsertAt(bend, -1);
    owned.InsertAt(reducer, -1);
    pair->Expansion.AddItem(0, bend);
    pair->Expansion.AddItem(0, reducer);
    // Both end lists are emptied, so unlike with the tee no hand-made assignment is left to read
    // the ends from.
    pair->Expansion.InletItem.RemoveAll();
    pair->Expansion.OutletItem.RemoveAll();
    SectionFittingLosses both(10, out, 4);
    both.ComputeFittingLosses(&set, 0);
    ASSERT_EQ(1, both.entries.Count());
    EXPECT_NEAR(2.5, both.entries.Items()[0]->lossFactor, 1e-12);
    // The velocity pressure of 10 plays no part for an equivalent length; multiplied by it, the
    // loss would be 25 instead of 2.
    EXPECT_NEAR(2.0, both.entries.Items()[0]->pressureLoss, 1e-12);
    // The entry carries the table's value kind, which tells a reader that the 2.5 is a length and
    // not a factor.
    EXPECT_EQ(1, both.entries.Items()[0]->lossBasis);
    EXPECT_NE(std::u16string::npos,
              std::u16string(both.entries.Items()[0]->description.CStr()).find(u", RED (7)"));
    ASSERT_NE(nullptr, reducer->flow);
    EXPECT_NEAR(2.0, reducer->flow->loss, 1e-12);

    // A rule whose expression divides by zero: an error for that rule and a
    // loss of 0 in the entry.
    LineNode* bad = net.Node(8000, 0);
    net.Rect(net.Node(7000, 0), bad, 600, 400);
    LineSection* after = net.Rect(bad, net.Node(9000, 0), 600, 400);
    after->Flow = 0.5;
    ItemStruct* damper = MakeItem(9904, u"DAMPER", {Point3D(-1, 0, 0), Point3D(1, 0, 0)});
    owned.InsertAt(damper, -1);
    bad->Expansion.AddItem(0, damper);
    SectionFittingLosses failing(10, after, 4);
    failing.ComputeFittingLosses(&set, 0);
    ASSERT_EQ(1, failing.entries.Count());
    // The failure must not spread into the totals, so the loss is 0 and not infinite. The reason
    // is kept in the entry's error, and the description gains a part in square brackets.
    EXPECT_EQ(0, failing.entries.Items()[0]->pressureLoss);
    EXPECT_FALSE(failing.entries.Items()[0]->error.IsEmpty());
    EXPECT_NE(std::u16string::npos,
              std::u16string(failing.entries.Items()[0]->description.CStr()).find(u"["));
}

TEST_F(PressureRulesFixture, OwnFactorsTerminalsAndKeptFactors)
{
    PressureRuleSet set;
    // The single rule names 9901, so the first group of fittings below matches nothing; the kept
    // fitting at the end does.
    EXPECT_EQ(1, Load(set, "FROMCID=9901\r\nTABLE=SR5-1\r\nHEADERS=Main\r\nROWVALUES=0.5\r\n"
                           "COLUMNVALUES=0.5\r\nEND\r\n"));
    TestNetwork net;
    DynPtrArray<ItemStruct> owned(true);
    LineNode* node = net.Node(1000, 0);
    net.Rect(net.Node(0, 0), node, 600, 400);
    // The section ends at a terminal, and the fittings placed there count towards its losses along
    // with those at its start node.
    LineNode* terminal = net.Add(new DesignTerminal(nullptr, nullptr, 0, nullptr), 2000, 0);
    LineSection* last = net.Rect(node, terminal, 600, 400);
    last->Flow = 0.3;

    // No rule fits the group: each fitting gets its own factor, a straight
    // no entry.
    ItemStruct* own = MakeItem(9950, u"OWN", {Point3D(-1, 0, 0), Point3D(1, 0, 0)});
    own->flow = new FlowInfo();
    own->flow->coefficient = 0.8;
    ItemStruct* straight = MakeItem(40, u"STRAIGHT", {Point3D(-1, 0, 0), Point3D(1, 0, 0)});
    ItemStruct* grille = MakeItem(9960, u"GRILLE", {Point3D(-1, 0, 0)});
    grille->flow = new FlowInfo();
    grille->flow->coefficient = 2.0;
    ItemStruct* tail = MakeItem(40, u"TAIL", {Point3D(-1, 0, 0), Point3D(1, 0, 0)});
    for (ItemStruct* item : {own, straight, grille, tail})
        owned.InsertAt(item, -1);
    node->Expansion.AddItem(0, own);
    node->Expansion.AddItem(0, straight);
    node->Expansion.InletItem.RemoveAll();
    node->Expansion.OutletItem.RemoveAll();
    terminal->Expansion.AddItem(0, grille);
    terminal->Expansion.AddItem(0, tail);

    SectionFittingLosses losses(10, last, 4);
    losses.ComputeFittingLosses(&set, 0);
    // Four fittings give two entries, as both items of pattern 40 are straights. Fittings of the
    // start node come first, those of the terminal after them.
    ASSERT_EQ(2, losses.entries.Count());
    const FittingLoss* ownEntry = losses.entries.Items()[0];
    EXPECT_EQ(own, ownEntry->item);
    // The fitting's own factor is applied to the velocity pressure: 0.8 x 10 = 8 here, and 2.0 x
    // 10 = 20 for the grille.
    EXPECT_NEAR(8.0, ownEntry->pressureLoss, 1e-12);
    EXPECT_EQ(u"OWN (7)", std::u16string(ownEntry->description.CStr()));
    const FittingLoss* grilleEntry = losses.entries.Items()[1];
    EXPECT_EQ(grille, grilleEntry->item);
    EXPECT_NEAR(20.0, grilleEntry->pressureLoss, 1e-12);

    // A fitting whose own factor is kept: the rule gives 0.3, the loss of
    // 3 Pa is scaled to the kept 0.5 and no code is shown.
    LineNode* keptNode = net.Node(5000, 0);
    net.Rect(net.Node(4000, 0), keptNode, 600, 400);
    LineSection* after = net.Rect(keptNode, net.Node(6000, 0), 600, 400);
    after->Flow = 0.3;
    ItemStruct* kept = MakeItem(9901, u"KEPT", {Point3D(-1, 0, 0), Point3D(1, 0, 0)});
    kept->flow = new FlowInfo();
    // With useRule at 0 the rule is still looked up and evaluated, but the coefficient stored in
    // the item decides the result.
    kept->flow->useRule = 0;
    kept->flow->coefficient = 0.5;
    owned.InsertAt(kept, -1);
    keptNode->Expansion.AddItem(0, kept);
    SectionFittingLosses keptLosses(10, after, 4);
    keptLosses.ComputeFittingLosses(&set, 0);
    ASSERT_EQ(1, keptLosses.entries.Count());
    const FittingLoss* keptEntry = keptLosses.entries.Items()[0];
    EXPECT_NEAR(0.5, keptEntry->lossFactor, 1e-12);
    // The rule's loss of 0.3 x 10 = 3 is multiplied by 0.5 / 0.3, which gives 5.
    EXPECT_NEAR(5.0, keptEntry->pressureLoss, 1e-12);
    EXPECT_TRUE(keptEntry->code.IsEmpty());
    // The entry still points to the rule that was found, even though its code is left empty.
    EXPECT_EQ(u"SR5-1,9901", std::u16string(keptEntry->rule->name.CStr()));
}

TEST_F(PressureRulesFixture, RulesFromTheResistanceLinks)
{
    ResistanceInfo& tables = database.Database().resistance;
    const int32_t t = tables.FindTable(u"SR5-1");
    // The variant is stored under the main table, so a rule made from the link can offer both as
    // headers.
    ResistanceInfo* variants = tables.GetVariants(t);
    variants->AddTable(u"v", u"vc", u"vr", u"Branch 30", 4869, 0, 1);

    ResistanceLinkInfo links;
    ResistanceLink* link = new ResistanceLink();
    link->SetName(u"Tee link");
    link->SetTableName(u"SR5-1");
    DynArray<int32_t> numbers;
    // The numbers are given in falling order; the finished rule has them sorted, with 9901 first.
    numbers.InsertAt(9902, -1);
    numbers.InsertAt(9901, -1);
    link->SetPatterns(numbers);
    link->SetRowExpression(u"#1/#2", 0);
    link->SetColumnExpression(u"0.5", 0);
    // Each choice pairs an end number with a header index: end 1 uses the main table, end 3 the
    // variant. They turn up as the rule's end numbers 1 and 3.
    link->SetChoice(1, 0);
    link->SetChoice(3, 1);
    links.Add(link);
    // The copy is identical except that it is switched off. It must yield no rule, which is why
    // three links produce two.
    ResistanceLink* off = link->Clone();
    off->SetEnabled(0);
    links.Add(off);
    // This link names a table that isn't in the database. It still becomes a rule, with one empty
    // header, and evaluates to 0.
    ResistanceLink* lost = new ResistanceLink();
    lost->SetName(u"Lost");
    lost->SetTableName(u"XX9-9");
    lost->SetRowExpression(u"1", 0);
    lost->SetColumnExpression(u"1", 0);
    links.Add(lost);

    PressureRuleSet set;
    EXPECT_EQ(0, set.AddDatabaseRules()) << "no links in the database";
    EXPECT_EQ(0, set.Count());
    // The database just borrows the local list for this one call. The pointer is cleared straight
    // afterwards, since it would otherwise outlive the list.
    database.Database().resistanceLinks = &links;
    set.AddDatabaseRules();
    database.Database().resistanceLinks = nullptr;
    ASSERT_EQ(2, set.Count());
    PressureRule* rule = set.At(0);
    EXPECT_EQ(u"Tee link", std::u16string(rule->name.CStr()));
    EXPECT_EQ(9901, rule->fromCid.At(0));
    ASSERT_EQ(2, rule->headerNames.Count());
    EXPECT_EQ(u"Main", std::u16string(rule->headerNames.Items()[0]->CStr()));
    EXPECT_EQ(u"Branch 30", std::u16string(rule->headerNames.Items()[1]->CStr()));
    EXPECT_EQ(1, rule->endNumbers.At(0));
    EXPECT_EQ(3, rule->endNumbers.At(1));
    // No fitting of these numbers is known: no variables, the expression stays.
    EXPECT_EQ(u"#1/#2", std::u16string(rule->rowValues.Items()[0]->CStr()));

    PressureRule* missing = set.At(1);
    ASSERT_EQ(1, missing->headerNames.Count());
    EXPECT_TRUE(missing->headerNames.Items()[0]->IsEmpty());
    DynPtrArray<ItemStruct> none(false);
    VokText code;
    EXPECT_EQ(0, missing->ComputeLossFactor(none, 1, 1, 0, 0, code));
}

// A design straight with blades reads its own loss table: the factor of the
// section's fitting is the table's value at the straight's lookup point.
TEST_F(PressureRulesFixture, DesignStraightGivesItsOwnTableFactor)
{
    ResistanceInfo& tables = database.Database().resistance;
    BreakpointTable& blades = *tables.GetTable(tables.AddTable(u"CR9-3", u"c", u"r", u"", 4869, 0, 1));
    // One row and two columns with different values, so the factor found shows which column the
    // straight's lookup chose.
    blades.InsertRow(-1, 0.5);
    blades.InsertColumn(-1, 0);
    blades.InsertColumn(-1, 100);
    blades.Value(0, 0, 0) = 0.7;
    blades.Value(0, 1, 0) = 0.9;

    // The set stays empty, so a factor can come from nowhere but the straight itself. In the test
    // of own factors, the straights of pattern 40 gave no entry at all.
    PressureRuleSet set;
    TestNetwork net;
    LineNode* node = net.Node(1000, 0);
    net.Rect(net.Node(0, 0), node, 600, 400);
    LineSection* after = net.Rect(node, net.Node(2000, 0), 600, 400);
    after->Flow = 0.3;

    std::unique_ptr<ItemStruct> item(new ItemStruct());
    CADStraight* straight = new CADStraight(507);
    item->pattern = straight;
    // The set-up runs before dimension 21 is written, so the 90 is in place when the loss is
    // computed.
    straight->EnsureSetUp();
    straight->GetDimValue(21) = 90;
    straight->model3D = new Pattern3D(straight);
    straight->model3D->AddEndMarker(new CADEndInfo3D(0, Point3D(), Point3D(-1, 0, 0)));
    straight->model3D->AddEndMarker(new CADEndInfo3D(1, Point3D(), Point3D(1, 0, 0)));
    item->fileName = u"BLADES";
    item->number = u"7";
    node->Expansion.AddItem(0, item.get());
    node->Expansion.InletItem.RemoveAll();
    node->Expansion.OutletItem.RemoveAll();

    SectionFittingLosses losses(10, after, 4);
    losses.ComputeFittingLosses(&set, 0);
    ASSERT_EQ(1, losses.entries.Count());
    const FittingLoss* entry = losses.entries.Items()[0];
    // The value is that of column 100, not the 0.7 of column 0. At a velocity pressure of 10 it
    // gives a loss of 9.
    EXPECT_NEAR(0.9, entry->lossFactor, 1e-12);
    EXPECT_NEAR(9.0, entry->pressureLoss, 1e-12);
    // The entry shows the table's code although no rule was involved.
    EXPECT_EQ(u"CR9-3", std::u16string(entry->code.CStr()));
}
