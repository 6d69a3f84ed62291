/*
 * Checks the small records a nest is made of, mostly by sending each through nesttest::RoundTrip,
 * which writes the object to a byte buffer and reads it back as a new one. RoundTrip returns null
 * when the read gives no object of the expected class, so its result is asserted before use.
 * Fields are then compared, including those that deliberately come back different from what was
 * written.
 */
#include "testing/VokTest.h"

#include "core/DynArray.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/StitchCutInfo.h"
#include "manufacture/nesting/NestRecords.h"
#include "manufacture/tests/NestTestSupport.h"

TEST(NestRecordsTest, OnlyPositiveLinkIdsAreSet)
{
    const struct {
        int32_t id;
        int32_t set;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {57, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.set, NestLink(c.id).IsSet()) << c.id;
    // There are two unset ids: Clear leaves 0, while an object from Create starts at -1. IsSet
    // must reject both, so it can't merely compare with -1.
    NestLink cleared(9);
    cleared.Clear();
    EXPECT_EQ(0, cleared.Id);
    EXPECT_EQ(-1, static_cast<NestLink*>(NestLink::Create())->Id);
}

TEST(NestRecordsTest, FindingALinkInAListComparesIdsFromTheStart)
{
    DynArray<NestLink> links;
    for (int32_t id : {4, 7, 4})
        links.InsertAt(NestLink(id), -1);
    // The list holds 4, 7, 4 at indexes 0 to 2. A start of 3 is past the end and finds nothing,
    // while a negative start searches from index 0.
    EXPECT_EQ(-1, links.Find(NestLink(7), 3));
    EXPECT_EQ(1, links.Find(NestLink(7), -5));
    EXPECT_EQ(0, links.Find(NestLink(4), 0));
    // Starting at 1 skips the first 4, so the duplicate at index 2 is found.
    EXPECT_EQ(2, links.Find(NestLink(4), 1));
    EXPECT_EQ(-1, links.Find(NestLink(5), 0));
}

TEST(NestRecordsTest, IslandPositionKeepsItsStitchAndLinkThroughTheStream)
{
    IslandPosition position(NestLink(12), 3);
    StitchCutInfo stitch(2.5, 4, 0, nullptr, 0);
    position.SetStitch(&stitch);
    std::unique_ptr<IslandPosition> back = nesttest::RoundTrip<IslandPosition>(position);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(3, back->IslandIndex);
    EXPECT_EQ(12, back->Link.Id);
    ASSERT_NE(nullptr, back->Stitch);
    EXPECT_DOUBLE_EQ(2.5, back->Stitch->stitchLength);
    EXPECT_EQ(4, back->Stitch->count);
    // Mapped by the owner only once it built an outline.
    EXPECT_EQ(-1, back->CurrentIslandIndex);

    // With no stitch set, null must come back instead of an empty stitch, and the link id stays
    // -1.
    IslandPosition plain(5);
    std::unique_ptr<IslandPosition> none = nesttest::RoundTrip<IslandPosition>(plain);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(nullptr, none->Stitch);
    EXPECT_EQ(-1, none->Link.Id);

    std::unique_ptr<IslandPosition> clone(position.Clone());
    ASSERT_NE(nullptr, clone->Stitch);
    // The clone has a stitch object of its own, so the two positions don't share one.
    EXPECT_NE(position.Stitch, clone->Stitch);
}

TEST(NestRecordsTest, MarkedTextWithAndWithoutElement)
{
    MarkedText empty(MarkedText::KindPartText, nullptr, 3);
    std::unique_ptr<MarkedText> back = nesttest::RoundTrip<MarkedText>(empty);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(nullptr, back->Element);
    EXPECT_EQ(0, back->Kind);
    EXPECT_EQ(3, back->CopyCount);

    MarkedText label(MarkedText::KindMarking, new TextDef(u"autotext", 1, 2, 10, 0, 0, 1, 0), 2);
    EXPECT_TRUE(label.IsAutoText());
    std::unique_ptr<MarkedText> read = nesttest::RoundTrip<MarkedText>(label);
    ASSERT_NE(nullptr, read);
    ASSERT_NE(nullptr, read->Element);
    EXPECT_TRUE(read->IsAutoText());
    EXPECT_EQ(2, read->CopyCount);
}

TEST(NestRecordsTest, ChoiceAnswerIsItsTextOnlyUntilStored)
{
    nesttest::Database db;
    UserQuery query(u"GAS", u"Which gas?", 2, u"Oxygen");
    query.IsChoice = 1;
    VokText answer;
    query.GetAnswer(answer);
    EXPECT_EQ(u"Oxygen", std::u16string(answer.CStr()));

    // IsChoice isn't kept by the stream. The copy therefore answers with the number 2, although
    // the original answered "Oxygen".
    std::unique_ptr<UserQuery> back = nesttest::RoundTrip<UserQuery>(query);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0, back->IsChoice);
    EXPECT_EQ(u"GAS", std::u16string(back->Key.CStr()));
    back->GetAnswer(answer);
    EXPECT_EQ(std::u16string::npos, std::u16string(answer.CStr()).find(u"Oxygen"));
    EXPECT_EQ(u'2', answer.CStr()[0]);
}

TEST(NestRecordsTest, MachiningOptionsDefaultsSurviveTheStream)
{
    MachiningOptions options;
    EXPECT_EQ(1, options.Reprocess);
    EXPECT_EQ(1, options.RebuildMarking);
    EXPECT_EQ(0, options.ExtraOption);
    options.MachineName = u"Plasma";
    // Moved off its default of 0, so a field lost in the stream would show.
    options.ExtraOption = 1;
    std::unique_ptr<MachiningOptions> back = nesttest::RoundTrip<MachiningOptions>(options);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(u"Plasma", std::u16string(back->MachineName.CStr()));
    EXPECT_EQ(1, back->Reprocess);
    EXPECT_EQ(1, back->RebuildMarking);
    EXPECT_EQ(1, back->ExtraOption);
}
