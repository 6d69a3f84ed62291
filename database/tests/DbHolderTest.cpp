/*
 * Tests the numbered record list behind the database sections: storing, numbering, searching,
 * copying, matching and converting. Records are numbered from 1, and a removed or unreadable
 * record leaves a gap so that the others keep their numbers; gaps at the end are dropped on
 * removal and on writing. The tests compare the whole list through Names, which prints a gap as
 * "-". Each test installs its own database first, and those that stream or convert records
 * register the test record class as well.
 */
#include "testing/VokTest.h"

#include <memory>
#include <new>

#include "core/ByteBuffer.h"
#include "database/DatabaseConverter.h"
#include "database/DbHolder.h"
#include "database/tests/DbTestEntry.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Builds a holder from names; an empty name leaves a gap (trailing ones too).
void Fill(DbHolder& holder, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* name : names)
        holder.AddEntry(new TestEntry(name));
    // Gaps are made in a second pass because AddEntry fills an existing gap before it appends.
    // Done in one pass, {A, "", B} would put B into slot 2 instead of 3.
    int32_t number = 0;
    for (const char16_t* name : names) {
        ++number;
        if (!*name)
            holder.SetEntry(number, nullptr);
    }
}

} // namespace

TEST(DbHolderTest, GapsAreStoredAndReadBackWithTheirNumbers)
{
    InstalledDatabase db;
    RegisterTestEntry();
    DbHolder holder;
    Fill(holder, {u"A", u"", u"B", u"", u""});
    static_cast<TestEntry*>(holder.GetEntry(3, true))->value = 42;
    holder.GetEntry(1, true)->locker.Change(4, 2, VokText(u"owned"));
    // With true, CountEntries includes gaps, giving 5 here; with false it counts records only,
    // which gives 2 for the list read back below.
    EXPECT_EQ(5, holder.CountEntries(true));

    DbHolder back;
    // The target starts with four records and the stored list has three slots, so the read must
    // replace the old contents and shorten the list as well.
    Fill(back, {u"old1", u"old2", u"old3", u"old4"});
    ASSERT_EQ(0u, StoreRoundTrip(holder, back));
    // Trailing gaps are not written, and the written holder loses them too.
    EXPECT_EQ("A,-,B", Names(holder));
    EXPECT_EQ("A,-,B", Names(back));
    EXPECT_EQ(2, back.CountEntries(false));
    EXPECT_EQ(42, static_cast<TestEntry*>(back.GetEntry(3, true))->value);
    EXPECT_EQ(2, back.GetEntry(1, true)->locker.GetOwner());
    EXPECT_EQ(1, back.GetEntry(1, true)->locker.HistoryCount());
    EXPECT_EQ(0, back.GetEntry(3)->useCount);
}

TEST(DbHolderTest, UnreadableRecordsAndDamagedCountsBecomeGapsNotCrashes)
{
    InstalledDatabase db;
    RegisterTestEntry();
    DbHolder holder;
    holder.AddEntry(new TestEntry(u"A"));
    // The middle record cannot be read back, yet B behind it must still arrive whole and keep
    // number 3.
    holder.AddEntry(new StrangeEntry());
    holder.AddEntry(new TestEntry(u"B"));
    DbHolder back;
    StoreRoundTrip(holder, back);
    EXPECT_EQ("A,-,B", Names(back));

    // Writes under the holder's class id, so the reader takes its bytes for a real DbHolder. The
    // count can be set freely, while no record follows it.
    class RawHolder : public Storable
    {
    public:
        int32_t count = 0;
        uint32_t ClassId() const override { return DbHolder::ClassIdValue; }
        void Serialise(StoreArchive& archive) override
        {
            archive.Transfer(count);
            int32_t absent = 1;
            archive.Transfer(absent);
            archive.EndObject();
        }
    };
    // Covers a negative count and two far larger than the data. Each must set the damaged bit and
    // leave the target empty, without the record it held before.
    for (int32_t count : {-1, 5000000, 2000000000}) {
        RawHolder raw;
        raw.count = count;
        DbHolder target;
        target.AddEntry(new TestEntry(u"kept?"));
        EXPECT_NE(0u, StoreRoundTrip(raw, target) & StoreArchive::ErrorDamaged) << count;
        EXPECT_EQ(0, target.CountEntries(true)) << count;
    }
}

TEST(DbHolderTest, NumbersPlaceholdersAndGaps)
{
    InstalledDatabase db;
    DbHolder holder;
    Fill(holder, {u"A", u"", u"C", u"D", u"", u"F", u"G"});

    // One shared placeholder stands for number 0, for gaps and for numbers out of range, and each
    // request resets its flags. The checks for 0 must therefore come before the other calls, after
    // which the flags are 3 and the marked name gains a star.
    DbEntry* none = holder.GetEntry(0);
    EXPECT_EQ(DbEntry::FlagPlaceholder, none->flags);
    EXPECT_EQ(IdText(38), Text(none->name));
    EXPECT_EQ(IdText(38), Text(none->MarkedName()));
    EXPECT_EQ(none, holder.GetEntry(2));
    EXPECT_EQ(none, holder.GetEntry(8));
    EXPECT_EQ(none, holder.GetEntry(-3));
    EXPECT_EQ(3, none->flags);
    EXPECT_EQ(IdText(38) + u"*", Text(none->MarkedName()));
    // With true as second argument the caller gets null instead of the placeholder, which is how
    // code tells a real record from a missing one.
    EXPECT_EQ(nullptr, holder.GetEntry(0, true));
    EXPECT_EQ(nullptr, holder.GetEntry(2, true));
    EXPECT_EQ(nullptr, holder.GetEntry(8, true));

    // The highest gap takes a new record; without gaps it is appended.
    EXPECT_EQ(5, holder.AddEntry(new TestEntry(u"E")));
    EXPECT_EQ(2, holder.AddEntry(new TestEntry(u"B")));
    EXPECT_EQ(8, holder.AddEntry(new TestEntry(u"H")));
    EXPECT_EQ(8, holder.NumberOf(holder.GetEntry(8, true)));
    EXPECT_EQ(1, holder.NumberOf(holder.GetEntry(1, true)));
    EXPECT_EQ(0, holder.NumberOf(none));

    EXPECT_TRUE(holder.RemoveEntry(4));
    EXPECT_FALSE(holder.RemoveEntry(4));
    EXPECT_FALSE(holder.RemoveEntry(0));
    EXPECT_EQ("A,B,C,-,E,F,G,H", Names(holder));
    // Removing the last record drops the gaps in front of it as well.
    EXPECT_TRUE(holder.RemoveEntry(7));
    EXPECT_TRUE(holder.RemoveEntry(6));
    EXPECT_TRUE(holder.RemoveEntry(5));
    EXPECT_TRUE(holder.RemoveEntry(8));
    EXPECT_EQ("A,B,C", Names(holder));
    EXPECT_EQ(1, holder.FirstNumber());
}

TEST(DbHolderTest, SetEntryOnlyIntoExistingSlots)
{
    InstalledDatabase db;
    DbHolder holder;
    Fill(holder, {u"A", u""});
    // A refused SetEntry does not take ownership, so the test deletes the record itself. Accepted
    // records belong to the holder.
    TestEntry* outside = new TestEntry(u"outside");
    EXPECT_FALSE(holder.SetEntry(3, outside));
    EXPECT_FALSE(holder.SetEntry(0, outside));
    delete outside;
    EXPECT_EQ(2, holder.CountEntries(true));
    TestEntry* same = static_cast<TestEntry*>(holder.GetEntry(1, true));
    // Setting a record into the slot it already holds must not delete it as the replaced one.
    EXPECT_TRUE(holder.SetEntry(1, same));     // the same object stays
    EXPECT_EQ(same, holder.GetEntry(1, true));
    EXPECT_TRUE(holder.SetEntry(1, new TestEntry(u"Z")));
    EXPECT_TRUE(holder.SetEntry(2, new TestEntry(u"Y")));
    EXPECT_EQ("Z,Y", Names(holder));
}

TEST(DbHolderTest, FindByName)
{
    InstalledDatabase db;
    DbHolder holder;
    holder.AddEntry(new TestEntry(u"F20", u"Plain"));
    holder.AddEntry(new TestEntry(u"F20", u"Flanged"));
    holder.AddEntry(new TestEntry(u"S30", u"Plain"));
    const VokText flanged(u"FLANGED"), other(u"Other"), plain(u"plain");
    // Names and groups match without regard to case, and 0 means not found. A match of name and
    // group wins; otherwise a record matching by name alone is returned. With start 1 the search
    // begins at record 2, whose group is not "plain", so 2 comes back as a match by name.
    struct Case { const char16_t* name; const VokText* group; int32_t start; int32_t expected; };
    const Case cases[] = {
        {u"f20", &flanged, 0, 2},
        {u"f20", &other, 0, 2},      // the last record that matched by name only
        {u"f20", nullptr, 0, 1},
        {u"f20", &plain, 1, 2},      // the start slot skips the first
        {u"", nullptr, 0, 0},
        {u"X", nullptr, 0, 0},
        {u"s30", &plain, 0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, holder.FindByName(VokText(c.name), c.group, c.start))
            << VokTestNarrow(c.name);
}

TEST(DbHolderTest, CopyFromIsDeepAndKeepsNumbering)
{
    InstalledDatabase db;
    DbHolder source;
    Fill(source, {u"A", u"", u"B"});
    source.AddEntry(new DbEntry());   // fills the gap with a record that cannot be cloned
    source.GetEntry(1, true)->locker.Change(1, 1, VokText(u"x"));
    DbHolder copy;
    Fill(copy, {u"old"});
    // The record that cannot be cloned becomes a gap in the copy, so B is still number 3. Changes
    // to the copy's name and history must then leave the source as it was.
    copy.CopyFrom(&source);
    EXPECT_EQ("A,-,B", Names(copy));
    copy.GetEntry(1, true)->name = u"changed";
    copy.GetEntry(1, true)->locker.Change(2, 2, VokText(u"y"));
    EXPECT_EQ("A", VokTestNarrow(source.GetEntry(1, true)->name.CStr()));
    EXPECT_EQ(1, source.GetEntry(1, true)->locker.HistoryCount());
    EXPECT_EQ(2, copy.GetEntry(1, true)->locker.HistoryCount());

    DbHolder taker;
    Fill(taker, {u"1", u"2", u"3", u"4", u"5"});
    // The result counts the two records moved, not the three slots. The five old entries of the
    // taker are gone, and the giver is left empty.
    EXPECT_EQ(2, taker.TakeEntriesFrom(&copy));
    EXPECT_EQ(0, copy.CountEntries(true));
    EXPECT_EQ("changed,-,B", Names(taker));
}

TEST(DbHolderTest, MatchingRecordsOfAnotherDatabase)
{
    InstalledDatabase db;
    DbHolder holder;
    holder.AddEntry(new TestEntry(u"F20", u"Plain", 1));
    holder.AddEntry(new TestEntry(u"F20", u"Flanged", 2));
    // Starts at -1, a value none of the checks expects, so a call that left the code unset would
    // show.
    int32_t code = -1;
    TestEntry incoming(u"F20", u"Flanged", 9);
    // Mode 0 accepts a record with the same name and group although the values differ, 9 against
    // 2.
    EXPECT_EQ(2, holder.FindMatchIn(&db.Database(), 0, &incoming, &code));
    EXPECT_EQ(1, code);
    // Mode 1 compares details and takes no record of another group.
    incoming.group = u"Other";
    incoming.value = 1;
    EXPECT_EQ(1, holder.FindMatchIn(&db.Database(), 0, &incoming, &code));
    EXPECT_EQ(0, holder.FindMatchIn(&db.Database(), 1, &incoming, &code));
    incoming.group = u"Flanged";
    incoming.value = 2;
    EXPECT_EQ(2, holder.FindMatchIn(&db.Database(), 1, &incoming, &code));
    // Names match case-sensitively, and a placeholder matches no real record.
    incoming.name = u"f20";
    EXPECT_EQ(0, holder.FindMatchIn(&db.Database(), 0, &incoming, &code));
    incoming.name = u"F20";
    incoming.SetFlags(DbEntry::FlagPlaceholder);
    EXPECT_EQ(0, holder.FindMatchIn(&db.Database(), 0, &incoming, &code));
    incoming.SetFlags(0);
    // A newer version of the same owner's record replaces.
    holder.GetEntry(2, true)->locker.Change(3, 1, VokText());
    incoming.locker.Change(4, 1, VokText());
    EXPECT_EQ(2, holder.FindMatchIn(&db.Database(), 0, &incoming, &code));
    EXPECT_EQ(2, code);
    EXPECT_FALSE(holder.GetEntry(2, true)->Equals(&db.Database(), &incoming, 255));
    EXPECT_TRUE(incoming.Equals(&db.Database(), holder.GetEntry(2, true), 255));

    DbHolder other;
    // The holder has just one matching Plain record. The second copy finds no partner left, so the
    // answer is false until that copy is removed.
    other.AddEntry(new TestEntry(u"F20", u"Plain", 1));
    other.AddEntry(new TestEntry(u"F20", u"Plain", 1));
    EXPECT_FALSE(holder.ContainsAllOf(&db.Database(), &other, 255));   // partners are distinct
    other.RemoveEntry(2);
    EXPECT_TRUE(holder.ContainsAllOf(&db.Database(), &other, 255));
}

TEST(DbHolderTest, LabelsAndReleasedSources)
{
    InstalledDatabase db;
    db.Setup().versionUnownedEntries = 0;
    TestEntry e(u"F20", u"Flanged");
    e.source = u"Pack A";
    e.locker.Change(3, DbLocker::KeepValue, VokText());
    // The argument selects the parts of the label: 255 gives group, name, version and source, 1
    // gives name and source, and 4 gives name and version. A missing record gets a star after its
    // name.
    EXPECT_EQ("Flanged: F20 {v3 - Pack A}", VokTestNarrow(e.Label(255).CStr()));
    EXPECT_EQ("F20 {Pack A}", VokTestNarrow(e.Label(1).CStr()));
    e.SetFlags(DbEntry::FlagMissing);
    EXPECT_EQ("F20* {v3}", VokTestNarrow(e.Label(4).CStr()));

    DbHolder holder;
    const char16_t* sources[] = {u"pack a", u"", u"Pack B", u"PACK A"};
    for (const char16_t* s : sources) {
        TestEntry* t = new TestEntry(u"x");
        t->source = s;
        holder.AddEntry(t);
    }
    // Sources match without regard to case, so "pack a" and "PACK A" both count. Adopting keeps
    // all four records, while deleting leaves a gap at number 3.
    EXPECT_EQ(0, holder.ReleaseSource(3, VokText(u"Pack A")));
    EXPECT_EQ(2, holder.ReleaseSource(DbHolder::ReleaseAdopt, VokText(u"Pack A")));
    EXPECT_EQ(4, holder.CountEntries(false));
    EXPECT_EQ(1, holder.ReleaseSource(DbHolder::ReleaseDelete, VokText(u"pack b")));
    EXPECT_EQ("x,x,-,x", Names(holder));
    // Removing the last record also drops the gap at 3, so two slots remain.
    holder.RemoveEntry(4);
    EXPECT_EQ(2, holder.CountEntries(true));
}

TEST(DbHolderTest, ConvertedIntoAnotherDatabaseOnce)
{
    InstalledDatabase db;
    RegisterTestEntry();
    VokDatabase source;
    Fill(source.seams, {u"A", u"", u"B"});
    db.Database().seams.AddEntry(new TestEntry(u"B"));
    DatabaseConverter converter(&source, &db.Database(), DatabaseConverter::DirectionToCurrent,
                                nullptr, DatabaseConverter::ModeByName, nullptr);
    int32_t code = 0;
    // The match returns the number in the target, 1, although B is number 3 in the source.
    EXPECT_EQ(1, db.Database().seams.FindMatch(&converter, source.seams.GetEntry(3, true), &code));
    EXPECT_EQ(2, source.seams.ConvertAllEntries(&converter));
    // The second conversion again reports both records but adds nothing. The source's gap is not
    // carried over: A becomes number 2 behind the B that was there.
    EXPECT_EQ(2, db.Database().seams.ConvertEntriesOf(&converter, &source.seams));
    // B was there already; A was added once.
    EXPECT_EQ("B,A", Names(db.Database().seams));
}
