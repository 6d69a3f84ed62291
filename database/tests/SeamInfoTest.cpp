/*
 * Checks seam entries and the numbered holder that keeps them: what a stream round trip preserves,
 * what counts as equal, how allowance and hole lookups fall back, and which seams may be deleted.
 * An InstalledDatabase is set up before the seams, because calls such as GetHoleDiameter take no
 * database argument and still have to find the take-off options. Entry numbers start at 1 and stay
 * fixed, so a removed seam leaves a gap. The later tests follow references between seams, notches,
 * options and ancillaries, since these decide the use counts and block deletion.
 */
#include "testing/VokTest.h"

#include "core/ByteBuffer.h"
#include "database/CNotchInfo.h"
#include "database/SeamInfo.h"
#include "database/TakeOffInfo.h"
#include "database/tests/AncillaryUseFixture.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

namespace {

// The tests pass the new seam straight to AddEntry and never delete it themselves; the holder
// keeps that same pointer.
SeamInfo* MakeSeam(const char16_t* name, double a1, double a2)
{
    SeamInfo* seam = new SeamInfo(name);
    seam->allowance1 = a1;
    seam->allowance2 = a2;
    return seam;
}

} // namespace

TEST(SeamInfoTest, DatabaseRoundTripKeepsNumbersFieldsAndOversize)
{
    InstalledDatabase installed;
    SeamDatabase seams;
    SeamInfo* first = MakeSeam(u"Pittsburgh", 8, 25);
    first->group = u"Lock";
    first->altAllowance1 = SeamInfo::Unset;
    first->thicknessFactor = 2.5;
    first->sideLength0 = 3;
    first->sideLength1 = 4;
    first->reserved2 = 7;
    first->labourRate1 = 2;
    first->ancillary = 5;
    first->holePitch = 150;
    first->holeSideFlag = 0;
    OversizeStruct* record = new OversizeStruct();
    record->notch = 4;
    record->angleSide0 = 45;
    first->SetOversize(record);
    seams.AddEntry(first);
    seams.AddEntry(MakeSeam(u"gap", 0, 0));
    seams.AddEntry(MakeSeam(u"Lap", 10, 0));
    seams.AddEntry(MakeSeam(u"trailing", 0, 0));
    // Clearing 2 leaves a gap between used numbers, clearing 4 leaves an empty tail. The gap has
    // to survive the stream so that Lap keeps number 3, while the tail is dropped, which gives the
    // count of 3 below.
    seams.SetEntry(2, nullptr);
    seams.SetEntry(4, nullptr);

    SeamDatabase loaded;
    // The receiving entry's old oversize record must not survive.
    SeamInfo* stale = MakeSeam(u"old", 0, 0);
    stale->SetOversize(new OversizeStruct());
    loaded.AddEntry(stale);
    ASSERT_EQ(StoreRoundTrip(seams, loaded), 0u);

    ASSERT_EQ(loaded.CountEntries(true), 3);   // trailing gap dropped
    EXPECT_EQ(loaded.GetSeam(2, true), nullptr);
    SeamInfo* a = loaded.GetSeam(1, true);
    SeamInfo* c = loaded.GetSeam(3, true);
    ASSERT_TRUE(a && c);
    // IsSame skips several fields, such as the thickness factor and the ancillary, so those are
    // compared one by one further down.
    EXPECT_TRUE(a->IsSame(*seams.GetSeam(1)));
    EXPECT_TRUE(c->IsSame(*seams.GetSeam(3)));
    EXPECT_EQ(Text(a->group), u"Lock");
    EXPECT_EQ(a->altAllowance1, SeamInfo::Unset);
    EXPECT_EQ(a->thicknessFactor, 2.5);
    EXPECT_EQ(a->reserved2, 7);
    EXPECT_EQ(a->labourRate1, 2);
    EXPECT_EQ(a->ancillary, 5);
    EXPECT_EQ(a->holePitch, 150);
    // The diameter was never set and must come back as Unset, whereas the side flag was set to 0
    // and must come back as 0. Mixing up the two would switch the take-off fallback on or off.
    EXPECT_EQ(a->holeDiameter, SeamInfo::Unset);
    EXPECT_EQ(a->holeSideFlag, 0);
    ASSERT_TRUE(a->HasOversize());
    // A different address shows that the loaded seam has a record of its own and does not share
    // the one in the source database.
    EXPECT_NE(a->oversize, record);
    EXPECT_EQ(a->oversize->notch, 4);
    EXPECT_EQ(a->oversize->angleSide0, 45);
    EXPECT_FALSE(c->HasOversize());
}

TEST(SeamInfoTest, SameContentLooksAtAllowancesAndOversizeOnly)
{
    InstalledDatabase installed;
    SeamInfo base(u"S");
    base.allowance1 = 5;
    SeamInfo other(u"S");
    other.allowance1 = 5.0005;      // inside the metric tolerance
    other.thicknessFactor = 9;
    other.labourRate2 = 3;
    other.ancillary = 4;
    other.holeDiameter = 6;
    EXPECT_TRUE(base.IsSame(other));
    // A difference of 0.0005 still passed as equal and 0.01 does not, so the tolerance lies
    // between the two.
    other.allowance1 = 5.01;
    EXPECT_FALSE(base.IsSame(other));
    other.allowance1 = 5;
    // A record on one side only makes the seams differ, even with default contents. Two default
    // records match again, until one field inside them changes.
    other.SetOversize(new OversizeStruct());
    EXPECT_FALSE(base.IsSame(other));
    base.SetOversize(new OversizeStruct());
    EXPECT_TRUE(base.IsSame(other));
    other.oversize->notch = 3;
    EXPECT_FALSE(base.IsSame(other));
}

TEST(SeamInfoTest, LookupsAndAllowances)
{
    InstalledDatabase installed;
    SeamDatabase& seams = installed.Database().seams;
    seams.AddEntry(MakeSeam(u"S", 3, 4));
    SeamInfo* seam = seams.GetSeam(1);
    // Index 0 is Unset and falls back to allowance1, which is 3. Index 1 holds 0, so it returns 0
    // and not the 4 of allowance2. Index 2 is out of range and gives 0.
    seam->altAllowance1 = SeamInfo::Unset;
    EXPECT_EQ(seam->GetAltAllowance(0), 3);
    EXPECT_EQ(seam->GetAltAllowance(1), 0);     // 0 is a real value
    EXPECT_EQ(seam->GetAltAllowance(2), 0);
    // The call returns a writable reference even for a bad index, so a stray write must not show
    // up in the next call.
    seam->GetAllowance(2) = 99;                 // the shared zero
    EXPECT_EQ(seam->GetAllowance(2), 0);

    EXPECT_EQ(seams.GetSeam(5, true), nullptr);
    // Without the second argument a missing number yields a placeholder instead of null, so
    // callers can read neutral values from it without a check.
    SeamInfo* placeholder = seams.GetSeam(5);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->IsMarkedMissing());
    EXPECT_EQ(placeholder->GetAllowance(0), 0);
    EXPECT_EQ(placeholder->holeDiameter, SeamInfo::Unset);
}

TEST(SeamInfoTest, HoleSettingsFallBackToTakeOffOptions)
{
    InstalledDatabase installed;
    TakeOffInfo& options = installed.Database().takeOff;
    options.fixingHoleDiameter = 4.5;
    options.fixingHoleOffset = 2;
    options.fixingHoleSide = 1;
    options.fixingHolePitch = 300;
    SeamInfo seam;
    EXPECT_EQ(seam.GetHoleDiameter(), 4.5);
    EXPECT_EQ(seam.GetHoleOffset(), 2);
    EXPECT_EQ(seam.GetHoleSideFlag(), 1);
    // The pitch is an upper limit: 1000 / 300 is 3.33, rounded up to 4 gaps of 250.
    EXPECT_DOUBLE_EQ(seam.GetHoleSpacing(1000), 250);
    // With no pitch the hole count decides: 5 holes leave 4 gaps, and 1000 / 4 is again 250.
    options.fixingHolePitch = 0;
    options.fixingHoleCount = 5;
    EXPECT_DOUBLE_EQ(seam.GetHoleSpacing(1000), 250);

    seam.holePitch = 100;
    // A flag of 0 is a setting of its own and overrides the 1 in the options.
    seam.holeSideFlag = 0;
    EXPECT_EQ(seam.GetHoleSideFlag(), 0);
    // The seam's own pitch of 100 now applies: 250 needs 3 gaps of 83.33, while 200 divides
    // exactly into 2 gaps and must not be rounded up to 3.
    EXPECT_NEAR(seam.GetHoleSpacing(250), 250.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(seam.GetHoleSpacing(200), 100);
    EXPECT_DOUBLE_EQ(seam.GetHoleSpacing(0.05), 0.05);   // shorter than one gap
}

TEST(SeamInfoTest, ReferencedSeamCannotBeDeleted)
{
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    db.seams.AddEntry(MakeSeam(u"A", 1, 1));
    db.seams.AddEntry(MakeSeam(u"B", 2, 2));
    db.seams.AddEntry(MakeSeam(u"C", 3, 3));
    db.seams.AddEntry(MakeSeam(u"D", 4, 4));
    // Referenced from an entry without a content owner, and from the options.
    db.notches.AddEntry(new CNotchInfo(u"N", NotchKind::Profile, 2));
    db.takeOff.seamChoice1 = 3;

    // Seam 2 is held by the notch and seam 3 by the options, so both refuse. Seam 1 is free, but a
    // second delete fails because its slot is already empty.
    EXPECT_FALSE(db.seams.DeleteSeam(&db, 2));
    EXPECT_FALSE(db.seams.DeleteSeam(&db, 3));
    EXPECT_TRUE(db.seams.DeleteSeam(&db, 1));
    EXPECT_FALSE(db.seams.DeleteSeam(&db, 1));
    EXPECT_EQ(db.seams.GetSeam(1, true), nullptr);
    EXPECT_EQ(Text(db.seams.GetSeam(4)->name), u"D");   // numbers kept

    db.takeOff.seamChoice1 = 0;
    EXPECT_TRUE(db.seams.DeleteSeam(&db, 3));
    // Numbers 1 and 3 are empty by now, yet D still stands at 4 and the count includes the gaps.
    EXPECT_EQ(db.seams.CountEntries(true), 4);
}

TEST(SeamInfoTest, MutualReferencesEndTheUseCount)
{
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    SeamInfo* seam = MakeSeam(u"A", 1, 1);
    OversizeStruct* record = new OversizeStruct();
    // The seam's record names notch 1 and that notch names seam 1, so a count that followed
    // references without a stop would never return.
    record->notch = 1;
    seam->SetOversize(record);
    db.seams.AddEntry(seam);
    db.notches.AddEntry(new CNotchInfo(u"N", NotchKind::Profile, 1));

    SeamDatabase::CountShopReferences(&db);
    EXPECT_TRUE(db.seams.GetSeam(1)->IsInUse());
    EXPECT_TRUE(db.notches.GetNotch(1)->IsInUse());
    EXPECT_FALSE(db.notches.DeleteNotch(&db, 1));
}

TEST(SeamInfoTest, AncillaryLookupAndOwnedMarking)
{
    AncillaryUse use;
    VokDatabase& db = use.installed.Database();
    int32_t number = 0;
    AncillaryPart* rivets = use.Add(1, u"Rivets", &number);
    SeamInfo* seam = MakeSeam(u"A", 1, 1);
    seam->ancillary = number;
    db.seams.AddEntry(seam);

    EXPECT_EQ(rivets, seam->GetAncillary(true));
    // No part has number 99: asking with true gives null, asking with false gives a placeholder.
    seam->ancillary = 99;
    EXPECT_EQ(nullptr, seam->GetAncillary(true));
    ASSERT_NE(nullptr, seam->GetAncillary(false));
    EXPECT_TRUE(seam->GetAncillary(false)->IsPlaceholder());
    seam->ancillary = number;

    // Without an owner only the seam counts; with one its ancillary too,
    // and only on the seam's first use.
    seam->MarkUsed(&db, true);
    EXPECT_EQ(0, rivets->useCount);
    // The mark without an owner already counted as a use. Without this reset the next mark would
    // not be the first one and the ancillary would be passed over.
    seam->ClearUseCount();
    seam->locker = DbLocker(1);
    seam->MarkUsed(&db, true);
    seam->MarkUsed(&db, true);
    EXPECT_EQ(2, seam->useCount);
    EXPECT_EQ(1, rivets->useCount);

    // No ancillary section: no entry and no marking.
    db.ancillaries = nullptr;
    EXPECT_EQ(nullptr, seam->GetAncillary(false));
    seam->ClearUseCount();
    seam->MarkUsed(&db, true);
    // The section is put back before the check; the rivets keep the 1 from the earlier owned mark,
    // so the mark made without a section added nothing.
    db.ancillaries = &use.parts;
    EXPECT_EQ(1, rivets->useCount);
}
