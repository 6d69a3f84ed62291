/*
 * Checks when two patterns count as equal and when they may use one 3D model. Equality compares
 * dims and options within the tolerance of the unit system, while sharing a model depends on the
 * number, the length of straights and the description of sub-assembly items. Pairs of probes are
 * made alike except for a chosen value, which shows what each comparison reacts to. A bench
 * database supplies the units.
 */
#include "testing/VokTest.h"

#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/PatternBench.h"

namespace {

TEST(PatternCompareTest, EqualAndDifferingParameters)
{
    struct Case
    {
        const char* what;
        bool imperial;
        int32_t dim;
        double dimShift, optionShift;
        bool optionUsed, equal;
    };
    // The same shift of 0.0004 passes in metric units and fails in imperial ones. An option of the
    // plain kind counts as not in use, so its shift of 1 is ignored.
    const Case cases[] = {
        {"same", false, 0, 0, 0, true, true},
        {"dim within the metric tolerance", false, 1, 0.0004, 0, true, true},
        {"dim beyond it", false, 1, 0.002, 0, true, false},
        {"dim beyond the imperial tolerance", true, 2, 0.0004, 0, true, false},
        {"option differs", false, 0, 0, 1, true, false},
        {"option not in use differs", false, 0, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BenchDatabase bench(c.imperial);
        ProbeStraight a(40), b(40);
        const int32_t kind = c.optionUsed ? PatternOption::KindReal : PatternOption::KindPlain;
        a.GetOption(0)->kind = b.GetOption(0)->kind = kind;
        b.GetDim(c.dim)->value += c.dimShift;
        b.GetOption(0)->value += c.optionShift;
        EXPECT_EQ(c.equal, a.Equals(&b));
        EXPECT_EQ(!c.equal, a.Differs(&b));
        // A single comparison fails only when its own value was shifted too far. In the row where
        // the option differs, the patterns are unequal but the dim still has to match.
        EXPECT_EQ(c.dimShift == 0 || c.equal, a.DimEquals(&b, c.dim));
        EXPECT_EQ(c.optionShift == 0 || c.equal, a.OptionEquals(&b, 0));
    }
}

TEST(PatternCompareTest, CountsAndMissingEntries)
{
    BenchDatabase bench;
    ProbeStraight a(40), b(40);
    // Neither probe has a dim 3 or an option 1; an entry missing on both sides counts as unequal,
    // not as equal.
    EXPECT_FALSE(a.DimEquals(&b, 3));
    EXPECT_FALSE(a.OptionEquals(&b, 1));
    EXPECT_FALSE(a.DimEquals(nullptr, 0));
    EXPECT_FALSE(a.Equals(nullptr));
    PatternDim* extra = new PatternDim(-1, 10, 304, PatternDim::UnitLength);
    b.AddDim(extra, 0);
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_FALSE(b.Equals(&a));
}

// A fitting whose centre-line length is set by the test.
class LengthProbe : public ProbeStraight
{
public:
    explicit LengthProbe(int32_t n, double centreLine) : ProbeStraight(n) { length = centreLine; }
};

TEST(PatternCompareTest, SharingOneModel)
{
    BenchDatabase bench;
    struct Case { const char* what; int32_t numberA, numberB; double lengthA, lengthB; bool same; };
    // The length decides for number 40: 1000 against 1000.5 parts the two straights but not the
    // bends of number 3. Number 873 fails even with equal values.
    const Case cases[] = {
        {"straights of one length", 40, 40, 1000, 1000, true},
        {"straights of other lengths", 40, 40, 1000, 1000.5, false},
        {"bends of other lengths", 3, 3, 1000, 1000.5, true},
        {"other numbers", 3, 4, 1000, 1000, false},
        {"flexible duct", 873, 873, 1000, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LengthProbe a(c.numberA, c.lengthA), b(c.numberB, c.lengthB);
        EXPECT_EQ(c.same, a.IsSameForModel(&b));
    }
    LengthProbe a(3, 1000);
    EXPECT_FALSE(a.IsSameForModel(nullptr));

    // The flexible duct, and with the check its fifth option above 0.
    ProbeStraight flex(2873);
    EXPECT_TRUE(flex.IsFlexible(0));
    EXPECT_FALSE(flex.IsFlexible(1));
    for (int32_t i = 1; i <= 5; ++i) {
        // Only the last of the five options added is above 0, which is enough to pass the check.
        PatternOption* option = new PatternOption(-1, i == 5 ? 1 : 0, 400 + i);
        option->kind = PatternOption::KindReal;
        flex.AddOption(option, 0);
    }
    EXPECT_TRUE(flex.IsFlexible(1));
    EXPECT_FALSE(a.IsFlexible(0));
}

TEST(PatternCompareTest, SubAssemblyItemsShareOnlyByDescription)
{
    BenchDatabase bench;
    ItemStruct first, second;
    first.description = VokText(u"Riser A");
    second.description = VokText(u"Riser B");
    LengthProbe a(3, 1000), b(3, 1000);
    a.SetItem(&first);
    b.SetItem(&second);
    EXPECT_TRUE(a.IsSameForModel(&b)) << "plain items: the description does not matter";
    // The description counts once both items are sub-assemblies; equal text then brings sharing
    // back.
    first.subAssembly = new SubAssemblyInfo();
    second.subAssembly = new SubAssemblyInfo();
    EXPECT_TRUE(a.IsItemSubAssembly());
    EXPECT_FALSE(a.IsSameForModel(&b));
    second.description = VokText(u"Riser A");
    EXPECT_TRUE(a.IsSameForModel(&b));
    a.SetItem(nullptr);
    b.SetItem(nullptr);
    EXPECT_FALSE(a.IsItemSubAssembly());
}

TEST(PatternCompareTest, EndDimIds)
{
    ProbeStraight p(40);
    EXPECT_EQ(p.GetDim(0)->id, p.GetEndWidthDimId(0));
    EXPECT_EQ(p.GetDim(1)->id, p.GetEndDepthDimId(1));
    EXPECT_EQ(-1, p.GetEndWidthDimId(5));
    EXPECT_EQ(-1, p.GetEndDepthDimId(-1));
    EXPECT_EQ(-1, p.GetEndWidthDim(5));
    // The end pair exists but points past the dims, so the id lookup has to check the dim index as
    // well as the end.
    p.endDimPairs.At(1)->widthDim = 7;  // an index that names no dim
    EXPECT_EQ(-1, p.GetEndWidthDimId(1));
}

} // namespace
