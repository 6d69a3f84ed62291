// Names of the fitting kinds and their list for the button lookups.
#include "core/DynArray.h"
#include "design/FittingKind.h"
#include "testing/VokTest.h"

namespace {

std::u16string Str(const VokText& text)
{
    // CStr may return null, and a string must not be built from a null pointer, so empty text
    // stands in.
    return std::u16string(text.CStr() ? text.CStr() : u"");
}

} // namespace

TEST(FittingKind, NamesAndGaps)
{
    EXPECT_EQ(u"Terminal", Str(FittingKindName(5)));
    EXPECT_EQ(u"DropIntoFall", Str(FittingKindName(21)));
    // 20 is a gap between named kinds, while 22 and -1 lie outside the range.
    EXPECT_TRUE(FittingKindName(20).IsEmpty());
    EXPECT_TRUE(FittingKindName(22).IsEmpty());
    EXPECT_TRUE(FittingKindName(-1).IsEmpty());
}

TEST(FittingKind, ListLeavesOutWhatIsAsked)
{
    DynArray<VokText> all;
    // Numbers 0 to 21 without the gap at 20 make 21 names. Setting both flags drops two, leaving
    // 19 with DropIntoFall last at index 18.
    EXPECT_EQ(21, ListFittingKindNames(all, false, false));
    EXPECT_EQ(u"Unresolved", Str(all.At(0)));
    DynArray<VokText> offered;
    EXPECT_EQ(19, ListFittingKindNames(offered, true, true));
    EXPECT_EQ(u"Bend", Str(offered.At(0)));
    EXPECT_EQ(u"DropIntoFall", Str(offered.At(18)));
    EXPECT_LT(offered.Find(VokText(u"Inline")), 0);
}
