/*
 * Checks the lathe cut record first by itself, through streaming, copying, comparing and
 * mirroring, and then as the record a flat part holds by pointer. The part has to pass its own
 * operations on to that record: setting the mode, cloning, comparing, mirroring and storing.
 * Reading creates objects from the stream, so the classes are registered before any archive is
 * used.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>

#include "core/ByteBuffer.h"
#include "estimating/EstimatingClasses.h"
#include "estimating/LatheCutInfo.h"
#include "geometry/flat/Part.h"
#include "persist/StoreArchive.h"

namespace {

std::u16string LatheText(const VokText& text)
{
    return std::u16string(text.CStr() ? text.CStr() : u"");
}

} // namespace

TEST(LatheCutInfoTest, StreamRoundTripKeepsEveryMemberThroughItsClassId)
{
    RegisterEstimatingClasses();
    // The program name, number and mode set here all differ from a new record's defaults, so a
    // member lost in the stream would show up.
    LatheCutInfo record(315.5, 22.5, 3);
    record.SwapProgramName(VokText(u"Bend12"));
    record.SetProgramNumber(41);
    record.SetMode(LatheCutInfo::ModeCounted);

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&record, block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(block));
    EXPECT_EQ(in.ErrorBits(), 0u);
    LatheCutInfo* read = dynamic_cast<LatheCutInfo*>(made.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Equals(record));
    // Members are also compared one by one, which catches a value that Equals might pass over.
    EXPECT_EQ(read->GetDiameter(), 315.5);
    EXPECT_EQ(read->GetAngle(), 22.5);
    EXPECT_EQ(read->GetKind(), 3);
    EXPECT_EQ(LatheText(read->GetProgramName()), u"Bend12");
    EXPECT_EQ(read->GetProgramNumber(), 41);
    EXPECT_EQ(read->GetMode(), LatheCutInfo::ModeCounted);
}

TEST(LatheCutInfoTest, NewRecordDefaultsCopyAndComparison)
{
    LatheCutInfo record(200, 90, 1);
    EXPECT_EQ(record.GetProgramNumber(), -1);
    EXPECT_EQ(record.GetMode(), LatheCutInfo::ModePlain);
    EXPECT_TRUE(record.GetProgramName().IsEmpty());

    std::unique_ptr<LatheCutInfo> copy(record.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Equals(record));
    // Program names compare with their letter case.
    copy->SwapProgramName(VokText(u"a"));
    record.SwapProgramName(VokText(u"A"));
    EXPECT_TRUE(copy->Differs(record));
    // The swap hands back the former name, "a", and leaves both records with "A".
    EXPECT_EQ(LatheText(copy->SwapProgramName(VokText(u"A"))), u"a");
    EXPECT_FALSE(copy->Differs(record));
    EXPECT_EQ(copy->SetMode(5), 1);
    // The records were equal just before SetMode, so only the mode can account for this
    // difference.
    EXPECT_TRUE(copy->Differs(record));
}

TEST(LatheCutInfoTest, MirrorAngleNegatesIntoOneTurn)
{
    // The result is the negated angle brought into 0 to below 360: 400 becomes -400, plus two
    // turns 320, while 0 stays 0 and doesn't become 360.
    const double cases[][2] = {{30, 330}, {0, 0}, {-45, 45}, {400, 320}, {180, 180}};
    for (const auto& c : cases) {
        LatheCutInfo record(100, c[0], 0);
        EXPECT_DOUBLE_EQ(record.MirrorAngle(), c[1]) << c[0];
        // The mirrored angle is stored as well as returned, so a second call would mirror it back.
        EXPECT_DOUBLE_EQ(record.GetAngle(), c[1]) << c[0];
    }
}

TEST(LatheCutInfoTest, PartCopiesComparesMirrorsAndStoresItsRecord)
{
    RegisterEstimatingClasses();
    Part::RegisterStoredClass();
    Part part;
    // Without a record there is nothing to set, and the call reports false.
    EXPECT_FALSE(part.SetLatheCutMode(true));
    LatheCutInfo* record = new LatheCutInfo(160, 30, 1);
    record->SwapProgramName(VokText(u"P7"));
    part.latheCut = record;
    EXPECT_TRUE(part.SetLatheCutMode(true));
    EXPECT_EQ(record->GetMode(), LatheCutInfo::ModeCounted);

    std::unique_ptr<Part> copy(part.Clone(0));
    ASSERT_NE(copy, nullptr);
    const LatheCutInfo* copied = dynamic_cast<const LatheCutInfo*>(copy->latheCut);
    ASSERT_NE(copied, nullptr);
    // A different address with equal contents proves a deep copy; a shared record would let the
    // rename below change both parts.
    EXPECT_NE(copied, record);
    EXPECT_TRUE(copied->Equals(*record));
    EXPECT_TRUE(copy->Equals(part));
    static_cast<LatheCutInfo*>(copy->latheCut)->SwapProgramName(VokText(u"P8"));
    EXPECT_FALSE(copy->Equals(part));

    // Mirroring comes after the comparisons because the copy still holds 30 degrees. The record
    // turns to 330, and that is the angle the stream below has to carry.
    part.Mirror(Point2D(0, 0), false);
    EXPECT_DOUBLE_EQ(record->GetAngle(), 330);

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&part, block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(block));
    EXPECT_EQ(in.ErrorBits(), 0u);
    Part* read = dynamic_cast<Part*>(made.get());
    ASSERT_NE(read, nullptr);
    const LatheCutInfo* back = dynamic_cast<const LatheCutInfo*>(read->latheCut);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Equals(*record));
}
