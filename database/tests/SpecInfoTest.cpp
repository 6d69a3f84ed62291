/*
 * Checks a single specification: a table of rules whose conditions select a rule and whose results
 * give its values. The tests build rules from a kind's template or by hand, then check the order
 * of fields, the searches with their tolerances, the default lengths and the trip through a
 * stream. Fields are mostly addressed through ValueOf, which works only for fields the rule has,
 * so templates and extra names must be in place before values are written. Many tests install a
 * database first, and its unit system sets the tolerances.
 */
#include "testing/VokTest.h"

#include <string>
#include <vector>

#include "core/ByteBuffer.h"
#include "database/SpecInfo.h"
#include "database/materials/MaterialDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

namespace {

// Gives the field numbers in list order, so one comparison checks which conditions are present and
// how they are arranged.
std::vector<int32_t> ConditionFields(const SpecCauseEffect* rule)
{
    std::vector<int32_t> fields;
    for (int32_t i = 0; i < rule->conditions.Count(); ++i)
        fields.push_back(rule->conditions.Items()[i]->field);
    return fields;
}

std::vector<int32_t> ResultFields(const SpecCauseEffect* rule)
{
    std::vector<int32_t> fields;
    for (int32_t i = 0; i < rule->results.Count(); ++i)
        fields.push_back(rule->results.Items()[i]->field);
    return fields;
}

// The expected item template, spelled out in numbers so that a change in its order makes the tests
// fail. The order matters beyond these lists: extra connectors go in after 2003 and extra seams
// after 2001.
const std::vector<int32_t> kItemConditions = {1000, 3000, 1001, 1003, 1004, 1005};
const std::vector<int32_t> kItemResults = {3001, 3004, 2000, 2003, 2001, 3002, 3003, 3014, 3015,
                                           3007, 3005, 3006, 2002, 3016, 3017, 3019};

// An item rule for a category, material and width (and optional depth) limit.
SpecCauseEffect* AddItemRule(SpecInfo& spec, int32_t category, double material, double width,
                             double depth = 99999, double gauge = 0)
{
    // Depth and length default to 99999, a limit wide enough that width alone decides unless a
    // test narrows them. The item class isn't set and keeps the template's 255, which accepts each
    // class used here.
    SpecCauseEffect* rule = spec.AddRule(-1);
    rule->ValueOf(SpecField::Category) = category;
    rule->ValueOf(SpecField::Material) = material;
    rule->ValueOf(SpecField::Width) = width;
    rule->ValueOf(SpecField::Depth) = depth;
    rule->ValueOf(SpecField::Length) = 99999;
    rule->ValueOf(SpecField::Gauge) = gauge;
    return rule;
}

// A table of width limits with result 4000 numbering the rule.
void AddSplitterRules(SpecInfo& spec, const std::vector<double>& limits)
{
    // Result 4000 holds the rule's own index, in the order the limits are given.
    for (size_t i = 0; i < limits.size(); ++i) {
        SpecCauseEffect* rule = spec.AddRule(-1);
        rule->ValueOf(SpecField::Width) = limits[i];
        rule->ValueOf(4000) = double(i);
    }
}

} // namespace

TEST(SpecInfoTest, NewRulesFollowTheirKindsTemplate)
{
    InstalledDatabase db;
    SpecInfo item(SpecInfo::KindItem, u"Standard", nullptr);
    SpecCauseEffect* rule = item.AddRule(-1);
    EXPECT_EQ(kItemConditions, ConditionFields(rule));
    // The test belongs to the template: category is compared as a bit mask, material for equality
    // and sizes as upper limits.
    EXPECT_EQ(SpecCause::Mask, rule->GetCondition(1000)->test);
    EXPECT_EQ(SpecCause::Equal, rule->GetCondition(3000)->test);
    EXPECT_EQ(SpecCause::AtMost, rule->GetCondition(1004)->test);
    EXPECT_EQ(255.0, rule->ValueOf(1005));
    EXPECT_EQ(kItemResults, ResultFields(rule));
    // Fields that name another entry can start as NotGiven, which differs from 0; field 2000 does
    // start at 0.
    EXPECT_EQ(DbValue::NotGiven, rule->ValueOf(2003));
    EXPECT_EQ(DbValue::NotGiven, rule->ValueOf(3019));
    EXPECT_EQ(0.0, rule->ValueOf(2000));

    SpecInfo hanger(SpecInfo::KindHanger);
    SpecCauseEffect* h = hanger.AddRule(-1);
    EXPECT_EQ((std::vector<int32_t>{1000, 1001, 1003}), ConditionFields(h));
    EXPECT_EQ((std::vector<int32_t>{1051598, 3015, 3021, 3023}), ResultFields(h));
    // A text result read as a number gives 0, and setting text on a number result such as 3015 has
    // no effect. Neither call changes the type of the result.
    EXPECT_TRUE(h->GetResult(1051598)->IsText());
    EXPECT_TRUE(h->GetResultText(1051598).IsEmpty());
    EXPECT_EQ(0.0, h->ValueOf(1051598));
    h->SetResultText(1051598, VokText(u"M10 rod"));
    EXPECT_EQ(u"M10 rod", Text(h->GetResultText(1051598)));
    h->SetResultText(3015, VokText(u"ignored"));
    EXPECT_TRUE(h->GetResultText(3015).IsEmpty());

    SpecInfo insulation(SpecInfo::KindInsulation);
    SpecCauseEffect* ins = insulation.AddRule(-1);
    EXPECT_EQ((std::vector<int32_t>{3500, 3501, 3502, 3503, 3504, 3505}), ResultFields(ins));
    EXPECT_EQ(-1.0, ins->ValueOf(3500));

    SpecInfo drawing(SpecInfo::KindConnectorDrawing);
    SpecCauseEffect* band = drawing.AddRule(-1);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), ConditionFields(band));
    EXPECT_EQ((std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10}), ResultFields(band));

    SpecInfo stiffener2(SpecInfo::KindStiffener2);
    SpecCauseEffect* s = stiffener2.AddRule(-1);
    EXPECT_EQ((std::vector<int32_t>{3024, 3025, 3026, 3027, 3028, 3029, 3030, 3031, 3032}),
              ResultFields(s));
    EXPECT_EQ(2.0, s->ValueOf(3026));
    EXPECT_EQ(DbValue::NotGiven, s->ValueOf(3027));

    // A table of no kind leaves a rule as it is.
    SpecInfo none(SpecInfo::KindNone);
    // With no template to follow, normalising must not remove fields it doesn't know, so result 77
    // stays and no conditions are added.
    SpecCauseEffect loose;
    loose.AddNumberResult(77, 1.5, -1);
    none.NormaliseRule(&loose);
    EXPECT_EQ(std::vector<int32_t>{77}, ResultFields(&loose));
    EXPECT_TRUE(ConditionFields(&loose).empty());
}

TEST(SpecInfoTest, NormalisingReordersKeepsValuesAndDropsStrangers)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    SpecCauseEffect rule;
    // Conditions out of order with a wrong test, and a stranger.
    rule.AddCondition(1001, 450, SpecCause::Equal, -1);
    rule.AddCondition(42, 1, SpecCause::AtMost, -1);
    rule.AddCondition(1000, 2, SpecCause::Mask, -1);
    // Results out of order, a stranger and a duplicate gauge.
    rule.AddNumberResult(2001, 7, -1);
    rule.AddNumberResult(9999, 5, -1);
    rule.AddNumberResult(3001, 3, -1);
    rule.AddNumberResult(3001, 4, -1);
    rule.AddNumberResult(3019, 12, -1);
    // Normalising rebuilds the rule to the template: 1001 arrives with an Equal test and value
    // 450, and leaves with AtMost and still 450. Missing fields are added, unknown ones (42 and
    // 9999) are dropped, and of the two results 3001 the first, with value 3, is kept.
    spec.NormaliseRule(&rule);

    EXPECT_EQ(kItemConditions, ConditionFields(&rule));
    EXPECT_EQ(SpecCause::AtMost, rule.GetCondition(1001)->test) << "the template's test";
    EXPECT_EQ(450.0, rule.ValueOf(1001));
    EXPECT_EQ(2.0, rule.ValueOf(1000));
    EXPECT_EQ(kItemResults, ResultFields(&rule));
    EXPECT_EQ(3.0, rule.ValueOf(3001)) << "the first of the duplicates stays";
    EXPECT_EQ(7.0, rule.ValueOf(2001));
    EXPECT_EQ(12.0, rule.ValueOf(3019));
    EXPECT_EQ(nullptr, rule.GetResult(9999));

    // Older stiffener tables hold 3018 as a condition.
    SpecInfo stiffener(SpecInfo::KindStiffener);
    SpecCauseEffect old;
    old.AddCondition(3018, 1200, SpecCause::AtMost, -1);
    old.AddCondition(1001, 600, SpecCause::AtMost, -1);
    // The value 1200 moves from the conditions to result 3018, and result 3020, which the old rule
    // lacks, takes the same 1200.
    stiffener.NormaliseRule(&old);
    EXPECT_EQ(std::vector<int32_t>{1001}, ConditionFields(&old));
    EXPECT_EQ((std::vector<int32_t>{3018, 3020}), ResultFields(&old));
    EXPECT_EQ(1200.0, old.ValueOf(3018));
    EXPECT_EQ(1200.0, old.ValueOf(3020));
}

TEST(SpecInfoTest, ExtraNamesInsertAndRemoveTheirResultsInEveryRule)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    spec.AddRule(-1);
    spec.AddRule(-1);
    EXPECT_EQ(nullptr, spec.RuleAt(0)->GetResult(3100));

    ASSERT_TRUE(spec.AddExtraConnectorName(VokText(u"Spigot")));
    ASSERT_TRUE(spec.AddExtraConnectorName(VokText(u"Flange")));
    ASSERT_TRUE(spec.AddExtraSeamName(VokText(u"Lock")));
    // The names were added after the rules, so both rules must have been extended. Connector names
    // get 3100 and 3101 right after 2003, and the seam name gets 3200 right after 2001; comparing
    // the first eight fields covers all three places.
    for (int32_t r = 0; r < 2; ++r) {
        std::vector<int32_t> fields = ResultFields(spec.RuleAt(r));
        std::vector<int32_t> expected = {3001, 3004, 2000, 2003, 3100, 3101, 2001, 3200};
        EXPECT_EQ(expected, std::vector<int32_t>(fields.begin(), fields.begin() + 8));
        EXPECT_EQ(DbValue::NotGiven, spec.RuleAt(r)->ValueOf(3100));
    }
    // Sets the second name's value in one rule only, to be followed through normalising and
    // removal.
    spec.RuleAt(0)->ValueOf(3101) = 9;
    // Normalising keeps what the names brought.
    spec.NormaliseAllRules(false);
    EXPECT_EQ(9.0, spec.RuleAt(0)->ValueOf(3101));

    // Removing the first name moves the second's value down to 3100.
    ASSERT_TRUE(spec.RemoveExtraConnectorName(0));
    // Results are numbered by a name's position in the list. Once "Spigot" is gone, "Flange" is
    // first, so its 9 is now found under 3100 and 3101 no longer exists.
    EXPECT_EQ(1, spec.extraConnectorNames.Count());
    EXPECT_EQ(9.0, spec.RuleAt(0)->ValueOf(3100));
    EXPECT_EQ(nullptr, spec.RuleAt(0)->GetResult(3101));
    EXPECT_FALSE(spec.RemoveExtraConnectorName(5));

    // At most 100 names a list.
    SpecInfo full(SpecInfo::KindInsulation);
    full.AddRule(-1);
    // In an insulation table the seam names start at 3700, so the hundredth gets 3700 + 99 = 3799.
    // They follow the template's last result, 3505, which is at index 5.
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_TRUE(full.AddExtraSeamName(VokText(u"s")));
    EXPECT_FALSE(full.AddExtraSeamName(VokText(u"one too many")));
    EXPECT_NE(nullptr, full.RuleAt(0)->GetResult(3799));
    EXPECT_EQ(nullptr, full.RuleAt(0)->GetResult(3800));
    EXPECT_EQ(3505, full.RuleAt(0)->results.Items()[5]->field);
    EXPECT_EQ(3700, full.RuleAt(0)->results.Items()[6]->field);
}

TEST(SpecInfoTest, ConditionAndResultPlacement)
{
    SpecCauseEffect rule;
    rule.AddCondition(1, 10, SpecCause::Equal, -1);
    rule.AddCondition(2, 20, SpecCause::Equal, -1);
    rule.AddCondition(3, 30, SpecCause::Equal, -1);
    // A condition already at the position keeps its test.
    rule.SetCondition(2, SpecCause::AtMost, 1);
    // Field 2 is already at position 1, so the call with AtMost changes nothing.
    EXPECT_EQ(SpecCause::Equal, rule.GetCondition(2)->test);
    // Moving the last one with the field to the front.
    rule.SetCondition(3, SpecCause::Below, 0);
    // Moving a condition takes on the new test but keeps the value: field 3 now tests Below and
    // still holds 30.
    EXPECT_EQ((std::vector<int32_t>{3, 1, 2}), ConditionFields(&rule));
    EXPECT_EQ(SpecCause::Below, rule.GetCondition(3)->test);
    EXPECT_EQ(30.0, rule.ValueOf(3));
    // Beyond the end: moved there; a new one is made with its value.
    rule.SetCondition(3, SpecCause::Above, 99);
    rule.SetCondition(4, SpecCause::AtLeast, 99, 40);
    // Position 99 is past the end and means last. Field 3 moves there first, and the new field 4
    // then goes behind it, which gives 1, 2, 3, 4.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), ConditionFields(&rule));
    EXPECT_EQ(40.0, rule.ValueOf(4));
    EXPECT_TRUE(rule.RemoveConditions(2));
    EXPECT_FALSE(rule.RemoveConditions(2));

    // The scratch zero of a missing field is never written through.
    rule.ValueOf(555) = 8;
    // ValueOf must return a reference even for a field the rule lacks. The 8 written there is
    // lost, and the next read gives 0 again.
    EXPECT_EQ(0.0, rule.ValueOf(555));

    // Numbered results past the end of the list are refused.
    rule.AddNumberResult(100, 0, -1);
    // The numbered results starting at 200 follow field 100. Index 1 is refused while index 0
    // doesn't exist, as it would leave a hole, and an insertion after the missing field 300 is
    // refused too. Index 0 succeeds.
    EXPECT_FALSE(rule.InsertNumberedResult(100, 200, 1, 10, 0));
    EXPECT_FALSE(rule.InsertNumberedResult(300, 200, 0, 10, 0));
    EXPECT_TRUE(rule.InsertNumberedResult(100, 200, 0, 10, 5));
    EXPECT_EQ((std::vector<int32_t>{100, 200}), ResultFields(&rule));
    EXPECT_FALSE(rule.RemoveNumberedResult(200, 1, 10));
}

TEST(SpecInfoTest, DefaultLengths)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    // A length of 0 means "remove", so on a key that isn't there it must not create an entry.
    spec.SetDefaultLength(2, 1, 1, 0);
    EXPECT_EQ(0, spec.defaultLengths.Count()) << "zero on a missing key does nothing";
    spec.SetDefaultLength(2, 1, SpecDefLen::AnyClass, 1.5);
    spec.SetDefaultLength(4, 1, 2, 3.0);
    // The result is an index: 0 for the entry stored for any class, and -1 when only another class
    // is stored.
    EXPECT_EQ(0, spec.FindDefaultLength(2, 1, 2)) << "class 255 serves every class";
    EXPECT_EQ(-1, spec.FindDefaultLength(4, 1, 1));
    EXPECT_EQ(3.0, spec.GetDefaultLength(4, 1, 2));
    EXPECT_EQ(0.0, spec.GetDefaultLength(8, 1, 2));
    // Compares within 0.001: 1.5009 differs from 1.5 by 0.0009 and matches, while 1.502 differs by
    // 0.002 and doesn't.
    EXPECT_TRUE(spec.DefaultLengthMatches(1.5009, 2, 1, 1));
    EXPECT_FALSE(spec.DefaultLengthMatches(1.502, 2, 1, 1));
    spec.SetDefaultLength(4, 1, 2, 2.5);
    EXPECT_EQ(2.5, spec.GetDefaultLength(4, 1, 2));
    spec.SetDefaultLength(4, 1, 2, 0);
    EXPECT_EQ(1, spec.defaultLengths.Count());

    // Only lengths some rule covers exactly survive: the category mask and
    // class must be equal, and the any-material mark covers nothing.
    spec.SetDefaultLength(4, 1, 2, 3.0);
    spec.SetDefaultLength(4, 7, 2, 4.0);
    // There are now four lengths. The rules below cover (2, 1, any class) and (4, 1, 2) exactly.
    // Material 7 could be met only by the any-material rule, and material 3 by none, so those two
    // go.
    spec.SetDefaultLength(2, 3, 1, 5.0);
    AddItemRule(spec, 2, 1, 500)->ValueOf(SpecField::ItemClass) = 255;
    AddItemRule(spec, 4, 1, 500)->ValueOf(SpecField::ItemClass) = 2;
    AddItemRule(spec, 4, DbValue::AnyMaterial, 500)->ValueOf(SpecField::ItemClass) = 2;
    AddItemRule(spec, 6, 1, 500)->ValueOf(SpecField::ItemClass) = 1;
    spec.DropUnusedDefaultLengths();
    ASSERT_EQ(2, spec.defaultLengths.Count());
    // Asked for class 3, the entry for any class answers, so this length survived under its own
    // key.
    EXPECT_EQ(1.5, spec.GetDefaultLength(2, 1, 3));
    EXPECT_EQ(3.0, spec.GetDefaultLength(4, 1, 2));
}

TEST(SpecInfoTest, ConditionTests)
{
    InstalledDatabase db;
    // The distance is how far the value lies from the limit, and -1 means the condition isn't met.
    // For example, 450 against a limit of 600 gives 150. FindRule needs these distances to choose
    // the nearest rule.
    struct Case
    {
        int32_t test;
        double value;
        double x;
        bool exact;
        double distance;
    };
    // Metric tolerance is 0.001, and a value within it counts as distance 0 for AtMost, AtLeast
    // and Equal. Above and Below must be passed by more than the tolerance. A mask needs one
    // common bit, such as 6 and 4, but all bits equal when exact; 6.7 is cut to 6. The
    // any-material value matches unless exact is asked for.
    const Case cases[] = {
        {SpecCause::AtMost, 600, 450, false, 150},
        {SpecCause::AtMost, 600, 600.0009, false, 0},
        {SpecCause::AtMost, 600, 600.002, false, -1},
        {SpecCause::AtLeast, 600, 599.9995, false, 0},
        {SpecCause::AtLeast, 600, 700, false, 100},
        {SpecCause::AtLeast, 600, 599.99, false, -1},
        {SpecCause::Equal, 5, 5.0009, false, 0},
        {SpecCause::Equal, 5, 5.002, false, -1},
        {SpecCause::Equal, DbValue::AnyMaterial, 3, false, 0},
        {SpecCause::Equal, DbValue::AnyMaterial, 3, true, -1},
        {SpecCause::Mask, 0, 2, false, -1},
        {SpecCause::Mask, 255, 1, false, 0},
        {SpecCause::Mask, 255, 255, false, 0},
        {SpecCause::Mask, 6, 4, false, 0},
        {SpecCause::Mask, 6, 4, true, -1},
        {SpecCause::Mask, 6, 6.7, true, 0},
        {SpecCause::Mask, 6, 8, false, -1},
        {SpecCause::Above, 10, 10.0005, false, -1},
        {SpecCause::Above, 10, 12, false, 2},
        {SpecCause::Below, 10, 9.9995, false, -1},
        {SpecCause::Below, 10, 7, false, 3},
        {17, 5, 5, false, 0},
    };
    for (const Case& c : cases) {
        SpecCause cause(1001, c.test, c.value);
        EXPECT_NEAR(c.distance, cause.Test(c.x, c.exact), 1e-9)
            << "test " << c.test << " value " << c.value << " x " << c.x << " exact " << c.exact;
    }

    // Imperial setups use 0.00005; the length field its own unit's share.
    InstalledDatabase imperial(true);
    // An excess of 0.0009 passes in a metric setup but is more than 0.00005, so it fails here; an
    // excess of 0.00004 passes.
    EXPECT_EQ(-1.0, SpecCause(1001, SpecCause::AtMost, 600).Test(600.0009, false));
    EXPECT_EQ(0.0, SpecCause(1001, SpecCause::AtMost, 600).Test(600.00004, false));
    EXPECT_NEAR(0.00005 / 12, SpecCause::FieldTolerance(SpecField::Length), 1e-12);
}

TEST(SpecInfoTest, LengthToleranceIsConverted)
{
    InstalledDatabase db;
    // The width tolerance of 0.001 divided by 1000. With a limit of 3, an excess of 0.0000005
    // passes, while 0.0005 fails although a width would allow it.
    EXPECT_NEAR(0.000001, SpecCause::FieldTolerance(SpecField::Length), 1e-12);
    SpecCause length(SpecField::Length, SpecCause::AtMost, 3);
    EXPECT_EQ(0.0, length.Test(3.0000005, false));
    EXPECT_EQ(-1.0, length.Test(3.0005, false)) << "within the width tolerance, not the length's";
}

TEST(SpecInfoTest, FindRulePicksTheNearestLimit)
{
    InstalledDatabase db;
    struct Case
    {
        std::vector<double> limits;
        double width;
        int32_t rule;
    };
    // Limits that are too small are out, and the smallest distance among the rest wins whatever
    // the order. For 450 against 300, 600 and 1000, the first fails and 150 beats 550, so the
    // answer is 1. In the case with 600.0005, the distances 150.0005 and 150 differ by less than
    // the tolerance, so the earlier rule stays.
    const Case cases[] = {
        {{300, 600, 1000}, 450, 1},
        {{1000, 600, 300}, 450, 1},
        {{600, 1000, 300}, 450, 0},
        {{300, 600, 1000}, 300.0004, 0},
        {{1000, 300, 600}, 300.0004, 1},
        {{300, 600, 1000}, 1000.002, -1},
        {{600, 600, 1000}, 450, 0},       // ties go to the first
        {{1000, 600, 600}, 450, 1},
        {{600.0005, 600, 1000}, 450, 0},  // within tolerance counts as equal
        {{}, 450, -1},
    };
    for (const Case& c : cases) {
        SpecInfo spec(SpecInfo::KindSplitter);
        AddSplitterRules(spec, c.limits);
        // A query list has no length of its own; the field -1 marks its end and must be there.
        const SpecQuery queries[] = {{SpecField::Width, c.width}, {-1, 0}};
        EXPECT_EQ(c.rule, spec.FindRule(queries)) << "width " << c.width;
        // The shorter form must agree with the full search, also when no rule is found and the
        // index is -1.
        EXPECT_EQ(spec.RuleAt(c.rule), spec.FindRuleFor(SpecField::Width, c.width, 0, 0));
    }

    SpecInfo spec(SpecInfo::KindSplitter);
    AddSplitterRules(spec, {300, 600});
    // A list with only the end mark asks for nothing, and the answer is no rule rather than the
    // first one.
    const SpecQuery negative[] = {{-1, 0}};
    EXPECT_EQ(-1, spec.FindRule(negative));
    // A rule without a condition on a queried field is never chosen.
    const SpecQuery depth[] = {{SpecField::Width, 100}, {SpecField::Depth, 100}, {-1, 0}};
    EXPECT_EQ(-1, spec.FindRule(depth));
    // Fields of 0 are skipped; long lists work like short ones.
    std::vector<SpecQuery> many(40, SpecQuery{0, 0});
    many[25] = {SpecField::Width, 450};
    many.push_back({-1, 0});
    EXPECT_EQ(1, spec.FindRule(many.data()));
}

TEST(SpecInfoTest, FindRuleForItemOrdersLengthWidthDepth)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    AddItemRule(spec, 2, 0, 500, 300, 1);
    AddItemRule(spec, 2, 0, 500, 250, 2);
    AddItemRule(spec, 4, DbValue::AnyMaterial, 400, 99999, 3);
    AddItemRule(spec, 2, 1, 1000, 99999, 4);

    spec.sizeBasis = 1;
    // Both rules for material 0 have the width limit 500, so width gives 50 each. Depth 200 is
    // then 100 below the limit 300 but 50 below 250, so gauge 2 wins.
    const SpecCauseEffect* rule = spec.FindRuleForItem(2, 0, 450, 200, 0, 1);
    ASSERT_NE(nullptr, rule);
    EXPECT_EQ(2.0, rule->ValueOf(SpecField::Gauge)) << "the depth decides";
    spec.sizeBasis = 0;
    // With size basis 0 the depth doesn't break the tie, and the first rule is taken.
    EXPECT_EQ(1.0, spec.FindRuleForItem(2, 0, 450, 200, 0, 1)->ValueOf(SpecField::Gauge));

    // Round items query no depth; any material matches in the search.
    spec.sizeBasis = 1;
    // The depth passed here exceeds even the limit of 99999, so the rule could not be found if
    // depth were queried for a round item.
    EXPECT_EQ(3.0, spec.FindRuleForItem(4, 7, 350, 99999999, 0, 1)->ValueOf(SpecField::Gauge));
    EXPECT_EQ(4.0, spec.FindRuleForItem(2, 1, 450, 200, 0, 1)->ValueOf(SpecField::Gauge));
    EXPECT_EQ(nullptr, spec.FindRuleForItem(8, 0, 450, 200, 0, 1)) << "no oval rule";
    EXPECT_EQ(nullptr, spec.FindRuleForItem(2, 5, 450, 200, 0, 1)) << "no rule for material 5";

    // With length basis the length decides before the width.
    spec.DeleteRules();
    AddItemRule(spec, 2, 0, 500, 99999, 1)->ValueOf(SpecField::Length) = 3;
    AddItemRule(spec, 2, 0, 800, 99999, 2)->ValueOf(SpecField::Length) = 1.5;
    spec.sizeBasis = 2;
    // The item's length 1.2 is 1.8 below the first limit and 0.3 below the second, so the second
    // rule wins although its width is further away (350 against 50).
    EXPECT_EQ(2.0, spec.FindRuleForItem(2, 0, 450, 0, 1.2, 1)->ValueOf(SpecField::Gauge));
    spec.sizeBasis = 0;
    // Without the length basis the width decides, and the first rule is nearer.
    EXPECT_EQ(1.0, spec.FindRuleForItem(2, 0, 450, 0, 1.2, 1)->ValueOf(SpecField::Gauge));
    // The class mask must meet the item's class.
    spec.RuleAt(0)->ValueOf(SpecField::ItemClass) = 2;
    // The item's class is 1 and the first rule now has the mask 2. They share no bit, so the rule
    // is out and the other is taken despite its wider limit.
    EXPECT_EQ(2.0, spec.FindRuleForItem(2, 0, 450, 0, 1.2, 1)->ValueOf(SpecField::Gauge));
}

TEST(SpecInfoTest, SimplerSearches)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem);
    AddItemRule(spec, 2, 0, 1000);
    AddItemRule(spec, 4, 1, 300);
    AddItemRule(spec, 2, DbValue::AnyMaterial, 600);

    // FindFirstRule stops at the first rule that matches in table order, here the limit 1000.
    // FindNearestRule compares them all, so for the same width of 250 it gives rule 1 with the
    // limit 300.
    EXPECT_EQ(0, spec.FindFirstRule(SpecField::Width, 250, false));
    EXPECT_EQ(2, spec.FindNearestRule(SpecField::Width, 450));
    EXPECT_EQ(1, spec.FindNearestRule(SpecField::Width, 250));
    EXPECT_EQ(-1, spec.FindNearestRule(SpecField::Width, 2000));
    // Material 9 is met only by the any-material rule, and that one doesn't count when an exact
    // match is asked for.
    EXPECT_EQ(2, spec.FindFirstRule(SpecField::Material, 9, false));
    EXPECT_EQ(-1, spec.FindFirstRule(SpecField::Material, 9, true));
    EXPECT_TRUE(spec.HasRuleFor(SpecField::Category, 4, true));
    EXPECT_FALSE(spec.HasRuleFor(SpecField::Category, 8, false));

    const SpecQuery roundSteel[] = {{SpecField::Category, 4}, {SpecField::Material, 0}};
    EXPECT_EQ(-1, spec.FindFirstRuleForAll(roundSteel, 2, true));
    EXPECT_TRUE(spec.AllQueriesCovered(roundSteel, 2, true)) << "covered by different rules";
    // With a count of 0 there is nothing left to cover, so the answer is true whatever the array
    // holds.
    EXPECT_TRUE(spec.AllQueriesCovered(roundSteel, 0, true));
    const SpecQuery oval[] = {{SpecField::Category, 8}, {SpecField::Material, 0}};
    EXPECT_FALSE(spec.AllQueriesCovered(oval, 2, false));

    const SpecQuery most[] = {
        {SpecField::Category, 4}, {SpecField::Material, 0}, {SpecField::Width, 900}};
    // Rule 0 meets material 0 and width 900 but not category 4, so it scores two. Rule 1 meets
    // only the category, since its material is 1 and its limit 300.
    EXPECT_EQ(0, spec.FindMostMatchingRule(most, 3)) << "material and width beat category";
    const SpecQuery all[] = {{SpecField::Category, 2}, {SpecField::Width, 500}};
    // Rules 0 and 2 both meet both queries; the first one wins the tie.
    EXPECT_EQ(0, spec.FindMostMatchingRule(all, 2));
    // Starting at most + 1 leaves out the category query, so one rule can meet the rest.
    EXPECT_EQ(0, spec.FindFirstRuleForAll(most + 1, 2, false));
    const SpecQuery nothing[] = {{SpecField::Category, 16}};
    EXPECT_EQ(-1, spec.FindMostMatchingRule(nothing, 1));
}

TEST(SpecInfoTest, RulesByValueAndByMaterial)
{
    InstalledDatabase db;
    db.Database().materials.AddMaterial(new MaterialDef());
    // A number past the end of the material list, so no material can have it.
    const int32_t missing = db.Database().materials.Count() + 3;
    SpecInfo spec(SpecInfo::KindItem);
    AddItemRule(spec, 2, 0, 500);
    AddItemRule(spec, 2, missing, 600);
    AddItemRule(spec, 4, 0, 700);
    AddItemRule(spec, 4, DbValue::AnyMaterial, 800);

    // Rules 0 and 2 name material 0 exactly and are copied to the end with material 5. The
    // any-material rule isn't copied. Four rules become six.
    EXPECT_EQ(2, spec.CopyRulesForValue(SpecField::Material, 0, 5));
    ASSERT_EQ(6, spec.rules.Count());
    EXPECT_EQ(5.0, spec.RuleAt(4)->ValueOf(SpecField::Material));
    EXPECT_EQ(700.0, spec.RuleAt(5)->ValueOf(SpecField::Width));
    EXPECT_EQ(0.0, spec.RuleAt(2)->ValueOf(SpecField::Material)) << "the source is kept";
    // Copying onto the value it copies from ends after the rules present.
    EXPECT_EQ(2, spec.CopyRulesForValue(SpecField::Material, 5, 5));
    // The copies carry the value being searched for. If the search went on into them it would
    // never end, so only the six rules present at the start are looked at.
    ASSERT_EQ(8, spec.rules.Count());

    EXPECT_EQ(4, spec.RemoveRulesWithValue(SpecField::Material, 5));
    EXPECT_EQ(4, spec.rules.Count());

    // Rules for any material are never counted as lacking one.
    EXPECT_EQ(1, spec.RemoveRulesWithoutMaterial(true));
    EXPECT_EQ(4, spec.rules.Count());
    EXPECT_EQ(1, spec.RemoveRulesWithoutMaterial(false));
    EXPECT_EQ(3, spec.rules.Count());
    EXPECT_EQ(DbValue::AnyMaterial, spec.RuleAt(2)->ValueOf(SpecField::Material));
}

TEST(SpecInfoTest, DisplayNameAssignAndEquals)
{
    InstalledDatabase db;
    SpecInfo spec(SpecInfo::KindItem, u"Low pressure", u"to 500 Pa");
    EXPECT_EQ(u"Low pressure", Text(spec.GetDisplayName(true, true)));
    spec.group = u"Galv";
    spec.tag = u"site";
    // The group comes first and the tag last in braces, each left out when empty. With both
    // arguments false the group is dropped but the tag stays.
    EXPECT_EQ(u"Galv: Low pressure {site}", Text(spec.GetDisplayName(true, true)));
    EXPECT_EQ(u"Low pressure {site}", Text(spec.GetDisplayName(false, false)));

    spec.AddExtraConnectorName(VokText(u"Spigot"));
    AddItemRule(spec, 2, 0, 500);
    spec.SetDefaultLength(2, 0, 255, 1.2);
    // Clone returns a separate object with rules of its own, which the test owns and deletes at
    // the end.
    SpecInfo* copy = SpecInfo::Clone(spec);
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(spec.Equals(copy));
    EXPECT_NE(spec.RuleAt(0), copy->RuleAt(0));
    copy->tag = u"other";
    copy->defaultMaterial = 4;
    EXPECT_TRUE(spec.Equals(copy)) << "tag and default material are not compared";
    // Each change is undone before the next one, so each failed comparison has a single cause.
    copy->RuleAt(0)->ValueOf(SpecField::Width) = 501;
    EXPECT_FALSE(spec.Equals(copy));
    copy->RuleAt(0)->ValueOf(SpecField::Width) = 500;
    copy->defaultLengths.At(0)->length = 1.3;
    EXPECT_FALSE(spec.Equals(copy));
    copy->defaultLengths.At(0)->length = 1.2;
    *copy->extraConnectorNames.At(0) = u"spigot";
    EXPECT_FALSE(spec.Equals(copy));
    *copy->extraConnectorNames.At(0) = u"Spigot";
    copy->name = u"low pressure";
    EXPECT_FALSE(spec.Equals(copy)) << "names compare with case";
    EXPECT_FALSE(spec.Equals(nullptr));
    delete copy;
}

TEST(SpecInfoTest, StreamRoundTripIsEqual)
{
    InstalledDatabase db;
    RegisterDatabaseClasses();
    SpecInfo spec(SpecInfo::KindItem, u"Medium", u"note");
    spec.sizeBasis = 3;
    spec.stiffenerBasis = 2;
    spec.group = u"Galv";
    spec.tag = u"T";
    spec.defaultMaterial = 2;
    spec.locker.Change(4, 1, VokText(u"made"));
    spec.AddExtraConnectorName(VokText(u"Spigot"));
    spec.AddExtraSeamName(VokText(u"Lock"));
    // Field 3100 exists in this rule because the connector name was added before it.
    AddItemRule(spec, 2, 0, 500, 300, 1)->ValueOf(3100) = 17;
    AddItemRule(spec, 6, DbValue::AnyMaterial, 1000, 99999, 2);
    spec.SetDefaultLength(2, 0, 255, 1.5);

    // Starts as another kind, so equality afterwards shows that reading replaced the kind as well.
    SpecInfo back(SpecInfo::KindHanger);
    ASSERT_EQ(0u, StoreRoundTrip(spec, back, 3));
    EXPECT_TRUE(spec.Equals(&back));
    EXPECT_EQ(u"T", Text(back.tag));
    EXPECT_EQ(2, back.defaultMaterial);
    EXPECT_TRUE(back.locker.Equals(spec.locker));
    EXPECT_EQ(17.0, back.RuleAt(0)->ValueOf(3100));
    EXPECT_EQ(1.5, back.GetDefaultLength(2, 0, 1));

    SpecInfo hanger(SpecInfo::KindHanger, u"Rods");
    hanger.AddRule(-1)->SetResultText(SpecField::HangerText, VokText(u"M8"));
    SpecInfo hangerBack;
    ASSERT_EQ(0u, StoreRoundTrip(hanger, hangerBack, 3));
    EXPECT_TRUE(hanger.Equals(&hangerBack));
    EXPECT_EQ(u"M8", Text(hangerBack.RuleAt(0)->GetResultText(SpecField::HangerText)));

    // A stored item table without a stiffener basis takes it from the size basis.
    spec.stiffenerBasis = 0;
    // The object read into still holds stiffener basis 2 from the first trip, so a result of 1
    // can't be a leftover.
    spec.sizeBasis = 1;
    ASSERT_EQ(0u, StoreRoundTrip(spec, back, 3));
    EXPECT_EQ(1, back.stiffenerBasis);
}

TEST(SpecInfoTest, ReadRulesAreBroughtToTheirTemplate)
{
    InstalledDatabase db;
    RegisterDatabaseClasses();
    // Written out of template order, with a stranger, more names than a list
    // holds, and a default length no rule covers.
    SpecInfo raw(SpecInfo::KindItem, u"Old");
    // Inserts straight into the lists, here and for the rule and length below. AddExtraSeamName
    // would stop at 100, and AddRule would apply the template at once.
    for (int32_t i = 0; i < 120; ++i)
        raw.extraSeamNames.InsertAt(new VokText(u"seam"), -1);
    SpecCauseEffect* rule = new SpecCauseEffect();
    rule->AddCondition(1001, 800, SpecCause::AtMost, -1);
    rule->AddCondition(1000, 2, SpecCause::Mask, -1);
    rule->AddCondition(3000, 1, SpecCause::Equal, -1);
    rule->AddNumberResult(2000, 11, -1);
    rule->AddNumberResult(9999, 5, -1);
    rule->AddNumberResult(3001, 3, -1);
    raw.rules.InsertAt(rule, -1);
    // Category 16 shares nothing with the rule's mask 2, so this length has no rule to keep it.
    raw.defaultLengths.InsertAt(new SpecDefLen(16, 1, 255, 2.0), -1);

    SpecInfo back;
    ASSERT_EQ(0u, StoreRoundTrip(raw, back, 3));
    EXPECT_EQ(SpecInfo::KindItem, back.kind);
    // The surplus names are cut at 100 before they shape the rules, so each remaining name has one
    // result.
    EXPECT_EQ(100, back.extraSeamNames.Count());
    ASSERT_EQ(1, back.rules.Count());
    const SpecCauseEffect* read = back.RuleAt(0);
    EXPECT_EQ(kItemConditions, ConditionFields(read));
    EXPECT_EQ(800.0, read->ValueOf(1001));
    EXPECT_EQ(1.0, read->ValueOf(3000));
    EXPECT_EQ(11.0, read->ValueOf(2000));
    EXPECT_EQ(3.0, read->ValueOf(3001));
    EXPECT_EQ(nullptr, read->GetResult(9999));
    // The 16 template results plus one for each seam name, numbered 3200 to 3299. The stored rule
    // had none of these, so they start as NotGiven.
    EXPECT_EQ(16 + 100, read->results.Count());
    EXPECT_NE(nullptr, read->GetResult(3299));
    EXPECT_EQ(DbValue::NotGiven, read->ValueOf(3250));
    EXPECT_EQ(0, back.defaultLengths.Count());
}
