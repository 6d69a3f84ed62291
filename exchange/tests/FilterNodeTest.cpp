/*
 * Checks how a filter expression becomes a tree of FilterNode objects and how that tree passes or
 * rejects a record. The first test inspects the parsed children, the second evaluates whole
 * conditions against an in-memory record. The record's Is... answers tell the filter by which
 * rules a field is compared. The fixture puts its own metric database in use, since number
 * comparisons take their tolerance from there.
 */
#include "testing/VokTest.h"

#include "database/VokDatabase.h"
#include "estimating/rates/FilterData.h"
#include "exchange/filter/FilterNode.h"

namespace {

// Field 1 is a choice, 2 a flag choice, 3 a number and 4 a text; the record
// holds the values given.
class TestRecord : public FilterData
{
public:
    bool IsChoiceVariable(int32_t v) const override { return v == 1 || v == 2; }
    bool IsNumberVariable(int32_t v) const override { return v == 3; }
    // Field 2 also answers true as a choice, so the flag rule has to win over the plain choice
    // rule for the #2 cases below to hold.
    bool IsFlagVariable(int32_t v) const override { return v == 2; }
    double GetNumberValue(int32_t v) const override
    {
        return v == 1 ? choice : v == 2 ? flags : v == 3 ? number : 0;
    }
    VokText GetTextValue(int32_t v) const override { return v == 4 ? text : VokText(); }

    int32_t choice = 0;
    int32_t flags = 0;
    double number = 0;
    VokText text;
};

// The database in use gives the metric tolerance of 0.001.
class FilterNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put it back; otherwise the current database would still point
        // at m_database after the fixture is gone.
        m_previous = VokDatabase::GetCurrentOverride();
        m_database.InitDefaults();
        m_database.setup.unitSystem = SetupInfo::UnitsMetric;
        VokDatabase::SetCurrent(&m_database);
    }
    void TearDown() override { VokDatabase::SetCurrent(m_previous); }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
};

} // namespace

TEST_F(FilterNodeTest, ParseBuildsAlternativesOfChains)
{
    FilterNode root(u"#5 = #1 & #4 = #1");
    ASSERT_EQ(1, root.children.Count());
    const FilterNode* first = root.children.Items()[0];
    EXPECT_EQ(5, first->field);
    EXPECT_EQ(FilterNode::OpEqual, first->op);
    EXPECT_EQ("#1", VokTestNarrow(first->value.CStr()));
    ASSERT_EQ(1, first->children.Count());
    EXPECT_EQ(4, first->children.Items()[0]->field);

    // "&" binds tighter than "|": #1 stands alone, while #2 carries #4 as its child.
    FilterNode either(u"#1 = #1 | #2 = #3 & #4 = #1");
    ASSERT_EQ(2, either.children.Count());
    EXPECT_EQ(0, either.children.At(0)->children.Count());
    EXPECT_EQ(1, either.children.At(1)->children.Count());
    EXPECT_EQ(4, either.FindField(4)->field);
    EXPECT_EQ(nullptr, either.FindField(9));
    // The fields differ along the branches, which gives -1; the chain of two #4 conditions below
    // gives 4.
    EXPECT_EQ(-1, either.CommonField());
    EXPECT_EQ(-1, first->CommonField());
    FilterNode same(u"#4 > 1 & #4 < 9");
    EXPECT_EQ(4, same.children.At(0)->CommonField());

    // Invalid conditions are dropped; the others count.
    FilterNode broken;
    EXPECT_FALSE(broken.Parse(u"#3 = 4 & nothing | #7 5 | #8 = "));
    EXPECT_EQ(1, broken.children.Count());
    // Brackets and quotes around a value go.
    FilterNode bracketed(u"#3 = [10->20] | #4 = \"a b\"");
    EXPECT_EQ("10->20", VokTestNarrow(bracketed.children.At(0)->value.CStr()));
    EXPECT_EQ("a b", VokTestNarrow(bracketed.children.At(1)->value.CStr()));
    // An empty expression passes every record.
    TestRecord any;
    EXPECT_TRUE(FilterNode(u"").Evaluate(any));
}

TEST_F(FilterNodeTest, RecordsPassByTheKindOfTheirFields)
{
    TestRecord r;
    struct Case { const char* condition; double number; const char16_t* text; int32_t flags; bool passes; };
    // With the tolerance of 0.001, 100.0005 equals 100 but 100.001 does not, and 4.9995 is not
    // below 5 because it counts as equal. Text ignores case, and "item 9" sorts before "item 10"
    // by the number in it. A flag matches by its bit: 4 | 1 holds 4, 2 does not.
    const Case cases[] = {
        {"#3 = 100", 100.0005, u"", 0, true},
        {"#3 = 100", 99.9995, u"", 0, true},
        {"#3 = 100", 100.001, u"", 0, false},
        {"#3 = 10->20", 15, u"", 0, true},
        {"#3 ! 5,10", 7, u"", 0, true},
        {"#3 ! 5,10", 10, u"", 0, false},
        {"#3 < 5", 4.998, u"", 0, true},
        {"#3 < 5", 4.9995, u"", 0, false},
        {"#4 = gal*", 0, u"Galvanised", 0, true},
        {"#4 = A->C", 0, u"b", 0, true},
        {"#4 ! Steel", 0, u"steel", 0, false},
        {"#4 < item 10", 0, u"item 9", 0, true},
        {"#2 = #4", 0, u"", 4 | 1, true},
        {"#2 = #4", 0, u"", 2, false},
        {"#2 ! #4", 0, u"", 2, true},
        {"#1 = #1 & #3 > 50", 60, u"", 0, false},   // choice 0 is not 1
    };
    for (const Case& c : cases) {
        r.number = c.number;
        r.text = c.text;
        r.flags = c.flags;
        VokText condition;
        for (const char* p = c.condition; *p; ++p)
            condition.AppendChar(char16_t(*p));
        FilterNode root(condition.CStr());
        EXPECT_EQ(c.passes, root.Evaluate(r)) << c.condition << " " << c.number;
    }
    // The record still holds number 60 from the last case, so the choice alone turns the result.
    r.choice = 1;
    EXPECT_TRUE(FilterNode(u"#1 = #1 & #3 > 50").Evaluate(r));
}
