/*
 * Checks how a pattern works out dims that take their value from a table or a formula. Each test
 * appends dims to a pattern, sets the inputs, then resolves one dim with ResolveDimValue or the
 * whole list with ResolveDimValues and reads the result back. Dim indexes and table keys count
 * from 0 here, while formulas count from 1, so #1 reads the dim at index 0.
 */
#include "testing/VokTest.h"

#include <initializer_list>
#include <utility>

#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"

namespace {

class CountingPattern : public Pattern
{
public:
    void Calculate(int32_t mode) override
    {
        ++calculations;
        lastMode = mode;
    }
    int32_t calculations = 0;
    // Starts at -1 so that a call with mode 0 can be told from no call.
    int32_t lastMode = -1;
};

// A dim that looks its value up in a table keyed on the dim with id keyId.
PatternDim* TableDim(int32_t keyId, std::initializer_list<std::pair<double, double>> rows)
{
    PatternDim* dim = new PatternDim(-1, PatternDim::TableValue);
    dim->properties = new PatternDimProperties();
    dim->properties->linkedDimId = keyId;
    for (const auto& row : rows)
        dim->properties->entries.InsertAt(new PatternDimDependentEntry(row.first, row.second), -1);
    return dim;
}

PatternDim* FormulaDim(const char16_t* formula)
{
    PatternDim* dim = new PatternDim(-1, PatternDim::FormulaValue);
    dim->properties = new PatternDimProperties();
    dim->properties->formula = formula;
    return dim;
}

} // namespace

TEST(PatternResolvedDims, TableTakesTheFirstThresholdAtOrAboveTheKey)
{
    Pattern p;
    p.AddDim(new PatternDim(-1, 0), 0);
    p.AddDim(TableDim(0, {{100, 1}, {300, 3}, {200, 2}, {200, 9}}), 0);
    struct Row { double key; double expected; };
    // Key 150 gives 2 although the 300 row was entered earlier, so the smallest threshold not
    // below the key wins. Equal thresholds go to the first entered, and 350, above every
    // threshold, falls back to the 300 row.
    for (const Row& row : {Row{150, 2}, Row{200, 2}, Row{50, 1}, Row{350, 3}}) {
        p.GetDim(0)->value = row.key;
        EXPECT_EQ(row.expected, p.ResolveDimValue(1)) << row.key;
        EXPECT_EQ(row.expected, p.GetDimValue(1)) << row.key;
    }
}

TEST(PatternResolvedDims, TablesWithoutAUsableRowGiveZero)
{
    Pattern p;
    p.AddDim(new PatternDim(-1, 50), 0);
    p.AddDim(TableDim(0, {{0, 4}, {-10, 5}}), 0);
    p.AddDim(TableDim(77, {{100, 4}}), 0);
    p.AddDim(new PatternDim(-1, PatternDim::TableValue), 0);
    // The old 8 shows that the zero is also stored, not just returned.
    p.GetDim(1)->resolvedValue = 8;
    EXPECT_EQ(0.0, p.ResolveDimValue(1));
    EXPECT_EQ(0.0, p.GetDim(1)->resolvedValue);
    EXPECT_EQ(0.0, p.ResolveDimValue(2));
    p.GetDim(3)->resolvedValue = 8;
    EXPECT_EQ(0.0, p.ResolveDimValue(3));  // no properties: nothing stored
    EXPECT_EQ(8, p.GetDim(3)->resolvedValue);
}

TEST(PatternResolvedDims, FormulaReadsDimsById)
{
    Pattern p;
    p.AddDim(new PatternDim(-1, 300), 0);
    p.AddDim(new PatternDim(-1, 200), 0);
    p.AddDim(FormulaDim(u"#1+#2*2"), 0);
    p.AddDim(FormulaDim(u""), 0);
    EXPECT_EQ(700, p.ResolveDimValue(2));
    p.SetDimNotUsed(1, false);
    // The unused dim now reads as 0: 300 + 0*2.
    EXPECT_EQ(300, p.ResolveDimValue(2));
    EXPECT_EQ(0.0, p.ResolveDimValue(3));
    EXPECT_EQ(-1, p.TakeFormulaError(nullptr));
}

TEST(PatternResolvedDims, BadFormulaIsKeptForOneReportAndResolvesToZero)
{
    CountingPattern p;
    p.AddDim(new PatternDim(-1, 300), 0);
    p.AddDim(FormulaDim(u"#1+#9"), 0);
    p.GetDim(1)->resolvedValue = 5;
    p.GetDim(1)->SetName(u"Rise");
    p.ResolveDimValues();
    EXPECT_EQ(0.0, p.GetDimValue(1));
    VokText message;
    // Taking the error returns the index of the failing dim and clears the record, hence the -1 on
    // the second call.
    EXPECT_EQ(1, p.TakeFormulaError(&message));
    EXPECT_TRUE(message.EqualsExact(VokText(u"Rise: Bad Variable Accessed (5)")));
    EXPECT_EQ(-1, p.TakeFormulaError(&message));
}

TEST(PatternResolvedDims, PassesPickUpLaterDimsAndCalculateOnce)
{
    CountingPattern p;
    p.AddDim(FormulaDim(u"#3+1"), 0);  // feeds on the dim after it
    p.AddDim(new PatternDim(-1, 10), 0);
    p.AddDim(FormulaDim(u"#2*2"), 0);
    p.ResolveDimValues();
    EXPECT_EQ(20, p.GetDimValue(2));
    // Dim 0 is worked out before dim 2 has its 20, so a later pass must bring it to 20 + 1.
    EXPECT_EQ(21, p.GetDimValue(0));
    EXPECT_EQ(1, p.calculations);
    EXPECT_EQ(0, p.lastMode);

    p.ResolveDimValues();  // nothing moves: no calculation
    EXPECT_EQ(1, p.calculations);
}

TEST(PatternResolvedDims, CyclesStopAfterBoundedPasses)
{
    CountingPattern p;
    p.AddDim(FormulaDim(u"#2+1"), 0);
    p.AddDim(FormulaDim(u"#1+1"), 0);
    // Known start values make the trace exact. The two formulas feed each other and would never
    // settle without a limit on passes.
    p.GetDim(0)->resolvedValue = 0;
    p.GetDim(1)->resolvedValue = 0;
    p.ResolveDimValues();
    // Three passes of two evaluations each: 1, 2 / 3, 4 / 5, 6.
    EXPECT_EQ(5, p.GetDimValue(0));
    EXPECT_EQ(6, p.GetDimValue(1));
    EXPECT_EQ(1, p.calculations);
}
