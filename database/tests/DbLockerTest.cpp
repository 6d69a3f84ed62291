/*
 * Exercises the owner and version stamp that a database record carries, together with the history
 * chain behind it. Stamps are built through Change, which is also what the script method calls are
 * checked against. The tests then look at the state left behind: the current owner and version,
 * the number of history records and their contents. Merge results and versioning also depend on
 * settings outside the stamp, so the tests set those before they ask.
 */
#include "testing/VokTest.h"

#include <memory>

#include "app/ProductKey.h"
#include "core/ByteBuffer.h"
#include "core/DynPtrArray.h"
#include "database/ContentImportOwner.h"
#include "database/DbLocker.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

namespace {

// Starts with the owner in place and changes only the version, as KeepValue leaves the owner
// alone. A new stamp has version 0, so Make(1, 0) changes nothing and adds no history.
DbLocker Make(uint16_t owner, int32_t version)
{
    DbLocker locker(owner);
    locker.Change(version, DbLocker::KeepValue, VokText());
    return locker;
}

// Runs a script method with text or number arguments.
int32_t Call(DbLocker& locker, const char16_t* method, ScriptValue first, const char16_t* info)
{
    // Index -1 appends, so the method sees the value first and the note second.
    DynPtrArray<ScriptValue> arguments(true);
    arguments.InsertAt(new ScriptValue(first), -1);
    arguments.InsertAt(new ScriptValue(VokText(info)), -1);
    ScriptValue result;
    // The returned flag tells whether the method name was known. The method's own answer arrives
    // in result: 1 for a change, 0 for none.
    EXPECT_TRUE(locker.CallMethod(result, method, arguments));
    return int32_t(result.GetNumber());
}

ScriptValue Number(double x)
{
    ScriptValue v;
    v.SetNumber(x);
    return v;
}

} // namespace

TEST(DbLockerTest, HistoryRoundTripKeepsTheChainAndItsStamps)
{
    InstalledDatabase db;
    RegisterDatabaseClasses();
    DbLocker locker;
    // Each history record keeps the values from before its change, with the note of that change.
    // This call therefore records version 0 without an owner, and the next one records version 3
    // with owner 2.
    EXPECT_EQ(1, locker.Change(3, 2, VokText(u"first")));
    EXPECT_EQ(1, locker.Change(5, DbLocker::KeepValue, VokText(u"second")));
    ASSERT_EQ(2, locker.HistoryCount());
    EXPECT_FALSE(locker.History()->changed.IsNull());

    DbLocker back(7);
    // The target gets an owner, a version and a history of its own, so the checks below show that
    // reading replaces them and does not add to them.
    back.Change(9, DbLocker::KeepValue, VokText(u"to be replaced"));
    ASSERT_EQ(0u, StoreRoundTrip(locker, back));
    EXPECT_EQ(2, back.GetOwner());
    EXPECT_EQ(5, back.GetVersion());
    ASSERT_EQ(2, back.HistoryCount());
    // The chain runs from newest to oldest. The current version 5 is not in it: the newest record
    // holds 3, the one after it 0.
    const DbLockHistory* newest = back.History();
    EXPECT_EQ(3, newest->version);
    EXPECT_EQ(2, newest->owner);
    EXPECT_EQ("second", VokTestNarrow(newest->info.CStr()));
    EXPECT_EQ(locker.History()->changed.Get(), newest->changed.Get());
    EXPECT_EQ(0, newest->next->version);
    EXPECT_EQ(DbLocker::NoOwner, newest->next->owner);
    EXPECT_EQ("first", VokTestNarrow(newest->next->info.CStr()));

    // A stored record without history leaves none behind.
    DbLocker empty(1);
    ASSERT_EQ(0u, StoreRoundTrip(empty, back));
    EXPECT_EQ(0, back.HistoryCount());
    EXPECT_EQ(1, back.GetOwner());
    EXPECT_EQ(0, back.GetVersion());
}

TEST(DbLockerTest, CompareForMerge)
{
    InstalledDatabase db;
    const uint16_t none = DbLocker::NoOwner;
    // Expected results: 0 means not the same content, 1 keep the present record, 2 take the
    // incoming one.
    struct Case { uint16_t owner; int32_t version; uint16_t inOwner; int32_t inVersion;
                  int32_t importOwner; int32_t expected; };
    const Case cases[] = {
        {1, 4, 1, 4, 0, 1},        // same owner, same version: keep
        {1, 4, 1, 3, 0, 1},        // incoming older: keep
        {1, 4, 1, 5, 0, 2},        // incoming newer: replace
        {1, 0, 2, 0, 0, 0},        // different owners: not the same content
        {none, 0, 2, 1, 3, 2},     // import of owner 2 replaces unversioned user content
        {none, 1, 2, 1, 3, 0},     // but not versioned user content
        {2, 1, none, 0, 3, 1},     // unversioned user content meets the import's own
        {none, 0, 2, 1, 0, 0},     // outside an import nothing matches owner -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner << "/" << c.version << " vs " << c.inOwner
                                        << "/" << c.inVersion << " import " << c.importOwner);
        // The global holds the import's owner plus one, so 3 stands for an import of owner 2 and 0
        // for no import.
        ContentImportOwner = c.importOwner;
        EXPECT_EQ(c.expected, Make(c.owner, c.version).CompareForMerge(Make(c.inOwner, c.inVersion)));
    }
    // The value outlives this test, so it is put back for the tests that follow.
    ContentImportOwner = 0;
}

TEST(DbLockerTest, VersionedAndDescribed)
{
    InstalledDatabase db;
    DbLocker unowned = Make(DbLocker::NoOwner, 7);
    // The setting is read at the time of the question: the same unowned stamp answers differently
    // once it is switched on below.
    db.Setup().versionUnownedEntries = 0;
    EXPECT_FALSE(unowned.IsVersioned());
    EXPECT_TRUE(Make(3, 7).IsVersioned());
    EXPECT_FALSE(unowned.AnyLocked(Make(DbLocker::NoOwner, 0)));
    db.Setup().versionUnownedEntries = 1;
    EXPECT_TRUE(unowned.IsVersioned());
    EXPECT_TRUE(unowned.AnyLocked(Make(DbLocker::NoOwner, 0)));
    // Version 0 does not count as versioned, even with an owner and with the setting on.
    EXPECT_FALSE(Make(3, 0).IsVersioned());

    // A version of 0 and a missing owner are each left out of the text, while an owner number
    // without a name, such as 9, reads "Unknown".
    struct Case { uint16_t owner; int32_t version; std::string text; };
    const Case cases[] = {
        {DbLocker::NoOwner, 0, ""},
        {DbLocker::NoOwner, 3, "v3"},
        {9, 2, "Unknown v2"},
        {2, 5, VokTestNarrow(ContentOwnerName(2).CStr()) + " v5"},
        {2, 0, VokTestNarrow(ContentOwnerName(2).CStr())},
        {0, 1234567, VokTestNarrow(ContentOwnerName(0).CStr()) + " v1234567"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, VokTestNarrow(Make(c.owner, c.version).Describe().CStr())) << c.text;
}

TEST(DbLockerTest, ChangeAddsHistoryOnlyWhenSomethingChanges)
{
    InstalledDatabase db;
    DbLocker locker(4);
    locker.Change(2, DbLocker::KeepValue, VokText());
    const int32_t before = locker.HistoryCount();
    // Version 2 and owner 4 are already set, so the call returns 0 and its note is dropped.
    EXPECT_EQ(0, locker.Change(2, 4, VokText(u"same")));
    EXPECT_EQ(0, locker.Change(DbLocker::KeepValue, DbLocker::KeepValue, VokText(u"keep")));
    EXPECT_EQ(before, locker.HistoryCount());
    // Owners compare as 16-bit values.
    EXPECT_EQ(0, locker.Change(DbLocker::KeepValue, 4 + 0x10000, VokText()));

    // A copy's chain is its own.
    DbLocker copy(locker);
    EXPECT_EQ(1, copy.Change(3, 1, VokText(u"copy only")));
    EXPECT_EQ(before, locker.HistoryCount());
    EXPECT_EQ(before + 1, copy.HistoryCount());
    // The copy's older record must be another object than the original's, or clearing one chain
    // would damage the other.
    EXPECT_NE(locker.History(), copy.History()->next);
    EXPECT_EQ(4, locker.GetOwner());
    EXPECT_TRUE(locker.Equals(Make(4, 2)));
    EXPECT_TRUE(locker.IsOlderThan(Make(4, 3)));
    // Being older needs the same owner: version 2 against 3 does not count when the owners are 4
    // and 1.
    EXPECT_FALSE(locker.IsOlderThan(Make(1, 3)));

    locker.Clear();
    EXPECT_TRUE(locker.IsEmpty(true));
    EXPECT_EQ(before + 1, copy.HistoryCount());
}

TEST(DbLockerTest, ScriptMethodsAndProperties)
{
    InstalledDatabase db;
    DbLocker locker(1);
    // The fraction is cut off, not rounded: 6.9 becomes version 6.
    EXPECT_EQ(1, Call(locker, u"SetVersion", Number(6.9), u"bumped"));
    EXPECT_EQ(6, locker.GetVersion());
    // Method names match in either letter case. The result is 0 because the version is already 6.
    EXPECT_EQ(0, Call(locker, u"setversion", Number(6), u"again"));
    EXPECT_EQ(0, Call(locker, u"SetVersion", Number(DbLocker::KeepValue), u"keep"));
    EXPECT_EQ(1, locker.HistoryCount());

    const std::string name0 = VokTestNarrow(ContentOwnerName(0).CStr());
    // The owner's name is passed in lower case to show that the lookup ignores case.
    std::u16string lower;
    for (char c : name0)
        lower += char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
    EXPECT_EQ(1, Call(locker, u"SetOwner", ScriptValue(VokText(lower.c_str())), u"moved"));
    EXPECT_EQ(0, locker.GetOwner());
    // An unknown name is refused with 0 and leaves the owner as it was.
    EXPECT_EQ(0, Call(locker, u"SetOwner", ScriptValue(VokText(u"Nobody Known")), u"x"));
    EXPECT_EQ(0, locker.GetOwner());
    EXPECT_EQ(1, Call(locker, u"SetOwner", ScriptValue(VokText(UiText(6504))), u"cleared"));
    EXPECT_FALSE(locker.HasOwner());
    // One record each for the version, the move and the clearing; the calls that returned 0 added
    // none.
    EXPECT_EQ(3, locker.HistoryCount());

    EXPECT_EQ(6, int32_t(locker.GetProperty(u"version", nullptr).GetNumber()));
    EXPECT_EQ("User Defined", VokTestNarrow(locker.GetProperty(u"OWNER", nullptr).Text().CStr()));
    Storable* newest = locker.GetProperty(u"History", nullptr).Ref().Object();
    // The script gets the chain's own record, not a copy of it.
    ASSERT_EQ(locker.History(), newest);
    EXPECT_EQ("cleared", VokTestNarrow(newest->GetProperty(u"INFO", nullptr).Text().CStr()));
    EXPECT_FALSE(newest->GetProperty(u"CHANGED", nullptr).Text().IsEmpty());

    DynPtrArray<ScriptValue> none(true);
    ScriptValue result;
    EXPECT_FALSE(locker.CallMethod(result, u"Unknown", none));
}
