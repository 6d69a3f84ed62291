/*
 * Checks a list of bend entries: storing, cloning, comparing, mirroring and the text that
 * describes it. Describe depends on words held by TextHolder and on the bendDescription setting in
 * VokDatabase, both of which outlive a single test. The fixture therefore adds the words before
 * each test and puts the setting back afterwards, while the description tests choose the setting
 * themselves before they call Describe.
 */
#include "testing/VokTest.h"
#include "app/TextHolder.h"
#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "geometry/flat/BendingInfo.h"
#include "persist/StoreArchive.h"

#include <memory>
#include <string>

namespace {

// Makes descriptions comparable with plain literals: the degree sign becomes "deg" and other
// characters are cut to one char, so only ASCII words survive unchanged. A null text gives an
// empty string.
std::string Narrow(const VokText& text)
{
    std::string s;
    for (const char16_t* p = text.CStr(); p && *p; ++p)
        s += *p == u'\u00B0' ? std::string("deg") : std::string(1, char(*p));
    return s;
}

class BendingInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected descriptions are built from these four words, so changing one here means
        // changing the literals in the tests.
        TextHolder* texts = TextHolder::Instance();
        texts->AddText(u"Roll", BendingInfo::TextSecondKind);
        texts->AddText(u"Bend", BendingInfo::TextBend);
        texts->AddText(u"Up", BendingInfo::TextPositive);
        texts->AddText(u"Down", BendingInfo::TextNegative);
        m_setting = VokDatabase::Get()->bendDescription;
    }
    void TearDown() override { VokDatabase::Get()->bendDescription = m_setting; }

    // Writes the list to memory and reads it back as a new object. The result is null when the
    // stream yields no BendingInfo, so callers must check it before use.
    static std::unique_ptr<BendingInfo> RoundTrip(BendingInfo& list)
    {
        BendingInfo::RegisterStoredClasses();
        ByteBuffer bytes;
        StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        EXPECT_TRUE(out.WriteObjectToBuffer(&list, bytes));
        StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
        Storable* made = in.ReadObjectFromBuffer(bytes);
        EXPECT_EQ(0u, in.ErrorBits());
        return std::unique_ptr<BendingInfo>(dynamic_cast<BendingInfo*>(made));
    }

    // The bendDescription found before the test, written back by TearDown.
    int32_t m_setting = 0;
};

} // namespace

TEST_F(BendingInfoTest, StoredClonedAndComparedEqual)
{
    BendingInfo list;
    list.AddBend(-25, 90, 2, 1, 40);
    list.AddSecondKind(12.5, 0, 0);
    list.AddBend(0, -45, 0, 1, 0);
    list.reverseWhenMirrored = 1;

    auto back = RoundTrip(list);
    ASSERT_TRUE(back);
    ASSERT_EQ(3, back->bends.Count());
    EXPECT_TRUE(back->Equals(list));
    // The test never assigns this flag directly. It is already 1 after the Add calls, which pass 1
    // as the fourth argument for both bends.
    EXPECT_EQ(1, back->describeAll);
    EXPECT_EQ(1, back->reverseWhenMirrored);
    const BendInfo* first = back->bends.At(0);
    EXPECT_EQ(BendInfo::KindBend, first->kind);
    EXPECT_EQ(90, first->angle);
    EXPECT_EQ(2, first->count);
    EXPECT_EQ(-25, first->length);
    EXPECT_EQ(40, first->position);
    EXPECT_EQ(BendInfo::KindSecond, back->bends.At(1)->kind);

    std::unique_ptr<BendingInfo> copy(list.Clone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Equals(list));
    EXPECT_NE(copy->bends.At(0), list.bends.At(0));     // deep copy

    // every field and flag takes part in the comparison
    copy->bends.At(2)->position = 1;
    EXPECT_FALSE(copy->Equals(list));
    std::unique_ptr<BendingInfo> flags(list.Clone());
    flags->describeAll = 0;
    EXPECT_FALSE(flags->Equals(list));
    std::unique_ptr<BendingInfo> shorter(list.Clone());
    shorter->bends.RemoveAt(-1, true);
    EXPECT_FALSE(shorter->Equals(list));
}

TEST_F(BendingInfoTest, MirrorNegatesAndReversesWhenAsked)
{
    BendingInfo list;
    list.AddBend(-25, 90, 0, 0, 0);
    list.AddSecondKind(10, 30, 0);
    std::unique_ptr<BendingInfo> original(list.Clone());

    list.Mirror();
    EXPECT_EQ(-90, list.bends.At(0)->angle);
    EXPECT_EQ(25, list.bends.At(0)->length);    // a bend's length turns too
    EXPECT_EQ(-30, list.bends.At(1)->angle);
    EXPECT_EQ(10, list.bends.At(1)->length);    // the second kind keeps its length
    // Mirroring twice must give back the starting list, compared here with the clone taken before
    // the first call.
    list.Mirror();
    EXPECT_TRUE(list.Equals(*original));

    list.reverseWhenMirrored = 1;
    // The flag takes part in Equals, so the reference needs it too or the last comparison would
    // fail whatever the entries hold.
    original->reverseWhenMirrored = 1;
    list.Mirror();
    EXPECT_EQ(BendInfo::KindSecond, list.bends.At(0)->kind);
    EXPECT_EQ(BendInfo::KindBend, list.bends.At(1)->kind);
    list.Mirror();
    EXPECT_TRUE(list.Equals(*original));
}

TEST_F(BendingInfoTest, DescribesEachEntryInItsForm)
{
    // The length is shown when it is not zero and either the setting is 0 or the angle is zero;
    // otherwise the angle is shown. Up or Down follows the sign of the value shown, which is
    // printed without its sign: length -25 with angle 90 reads "Down 25" under setting 0 but "Up
    // 90deg" under setting 1.
    struct Case {
        int32_t setting;
        double length, angle;
        const char* want;
    } cases[] = {
        {0, 0, 90, "Bend Up 90deg"},          // angle form whatever the setting
        {1, 0, 90, "Bend Up 90deg"},
        {0, -25, 90, "Bend Down 25"},         // length form under setting 0
        {1, -25, 90, "Bend Up 90deg"},
        {0, 25, 0, "Bend Up 25"},             // zero angle: length form always
        {1, 25, 0, "Bend Up 25"},
        {0, 0, -30, "Bend Down 30deg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        VokDatabase::Get()->bendDescription = c.setting;
        BendingInfo list;
        list.AddBend(c.length, c.angle, 0, 0, 0);
        EXPECT_EQ(c.want, Narrow(list.Describe()));
    }
}

TEST_F(BendingInfoTest, DescriptionOfAListWritesEachKindTextOnce)
{
    VokDatabase::Get()->bendDescription = 1;
    BendingInfo list;
    list.AddBend(0, 90, 2, 0, 0);
    list.AddBend(0, 0, 0, 0, 0);          // nothing to tell: left out
    list.AddBend(0, -45, 0, 0, 12.5);
    list.AddSecondKind(30, 0, 0);
    list.AddSecondKind(0, 15, 0);
    // A count of 2 gives "C2" and a position gives "@12.5". The kind word appears only where the
    // kind changes, with no space before it. The first entry of the second kind shows its length
    // despite setting 1, because its angle is zero.
    EXPECT_EQ("Bend C2 Up 90deg Down 45deg @12.5Roll Up 30 Up 15deg", Narrow(list.Describe()));

    // The empty bend now appears as "0deg", without Up or Down since zero has no sign.
    list.describeAll = 1;
    EXPECT_EQ("Bend C2 Up 90deg 0deg Down 45deg @12.5Roll Up 30 Up 15deg",
              Narrow(list.Describe()));
}
