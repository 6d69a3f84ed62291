/*
 * Checks how a Pattern takes dim and option values out of a flat list of doubles by 1-based place.
 * The fixture starts every dim and option at 5 and fills place n with 100 + n, so a result shows
 * which place was read, or that none was. Within a test the calls build on the values left by
 * earlier ones.
 */
#include "testing/VokTest.h"

#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

struct ValueListFixture
{
    ValueListFixture()
    {
        for (int32_t k = 0; k < 4; ++k)
            p.AddDim(new PatternDim(-1, 5), 0);
        p.SetDimDisplay(1);
        p.SetDimFixed(2, false);
        p.SetDimNotUsed(3, false);
        for (int32_t k = 0; k < 3; ++k)
            p.AddOption(new PatternRealOption(-1, 5, 0, 1000), 0);
        p.FixOption(1, false);
        p.HideOption(2, PatternOption::KindPlain);
        for (int32_t k = 0; k < Pattern::ValueListSize; ++k)
            list[k] = 100 + k + 1;  // place n holds 100 + n
    }
    Pattern p;
    double list[Pattern::ValueListSize];
};

} // namespace

TEST(PatternValueLists, DimsTakeTheirPlaceOnlyWhenInput)
{
    ValueListFixture f;
    for (int32_t i = 0; i < 4; ++i)
        f.p.SetDimFromList(3, i, f.list);
    EXPECT_EQ(103, f.p.GetDim(0)->value);
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(5, f.p.GetDim(i)->value) << i;

    // The absent mark leaves the earlier 103 standing, while a plain 0 is a real value and is
    // written.
    f.list[0] = Pattern::ValueListAbsent;
    f.p.SetDimFromList(1, 0, f.list);
    EXPECT_EQ(103, f.p.GetDim(0)->value);
    f.list[0] = 0;
    f.p.SetDimFromList(1, 0, f.list);
    EXPECT_EQ(0, f.p.GetDim(0)->value);
}

TEST(PatternValueLists, OptionGroupsReadTheirOwnPlaces)
{
    ValueListFixture f;
    // Group 1 starts after list place 20 and the other group after 25, so place 1 gives 121 or
    // 126.
    f.p.SetOptionFromListGroup1(1, 0, f.list);
    EXPECT_EQ(121, f.p.GetOption(0)->value);
    f.p.SetOptionFromList(1, 0, f.list);
    EXPECT_EQ(126, f.p.GetOption(0)->value);
    f.p.SetOptionFromList(1, 1, f.list);  // not in use
    EXPECT_EQ(5, f.p.GetOption(1)->value);
    f.p.SetOptionFromList(10, 2, f.list);  // hidden but in use
    EXPECT_EQ(135, f.p.GetOption(2)->value);
    f.list[30] = Pattern::ValueListAbsent;
    f.p.SetOptionFromList(6, 2, f.list);
    EXPECT_EQ(135, f.p.GetOption(2)->value);
}

TEST(PatternValueLists, PlacesOutsideTheListAreIgnored)
{
    ValueListFixture f;
    f.p.SetDimFromList(0, 0, f.list);
    f.p.SetDimFromList(36, 0, f.list);
    f.p.SetDimFromList(1, 0, nullptr);
    EXPECT_EQ(5, f.p.GetDim(0)->value);
    // Option place 10 is list place 35, so 11 would be 36, outside the list like the dim call
    // above.
    f.p.SetOptionFromList(11, 0, f.list);
    f.p.SetOptionFromListGroup1(0, 0, f.list);
    EXPECT_EQ(5, f.p.GetOption(0)->value);
    EXPECT_FALSE(f.p.SetFromValueList(f.list));
}
