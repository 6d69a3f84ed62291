/*
 * Exercises how DatabaseConverter carries numbered seams and connectors between two databases and
 * rewrites the caller's number in place. LinkedEntry stands in both lists, and its
 * RegisterReferences calls back into the converter, so converting one entry pulls in those it
 * refers to. The saving test goes from the installed database through a copy and a byte buffer and
 * back; the others convert from a second database towards the installed one. The converter's third
 * argument is the direction (1 saving, 2 loading), its fifth the mode (0 name, 1 content, 2 copy,
 * -1 default). Numbers start at 1, and 0 means no reference.
 */
#include "database/DatabaseConverter.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/DbTestEntry.h"
#include "core/ByteBuffer.h"

#include <string>

namespace {

// A seam or connector that refers to a seam and a connector by number.
class LinkedEntry : public DbEntry
{
public:
    static constexpr uint32_t Id = 7041196;
    explicit LinkedEntry(const char16_t* n = u"", const char16_t* g = u"", int32_t v = 0)
        : value(v), seam(0), connector(0)
    {
        name = n;
        group = g;
    }
    uint32_t ClassId() const override { return Id; }
    // One routine serves reading and writing, so the order of the transfers is the stream layout:
    // the three own fields first, then the base part.
    void Serialise(StoreArchive& archive) override
    {
        archive.Transfer(value);
        archive.Transfer(seam);
        archive.Transfer(connector);
        DbEntry::Serialise(archive);
    }
    DbEntry* Clone() const override { return new (std::nothrow) LinkedEntry(*this); }
    // Compares the value alone, so two entries whose seam or connector numbers differ still count
    // as the same content. The cast is unchecked: both entries must be LinkedEntry objects.
    bool SameDetails(VokDatabase*, const DbEntry* other, int32_t) const override
    {
        return static_cast<const LinkedEntry*>(other)->value == value;
    }
    // Replaces both numbers in place by those of the target database. Each call may convert a
    // further entry, which lands here again. If the seam fails, the connector is left unconverted.
    bool RegisterReferences(DatabaseConverter* converter) override
    {
        ++converted;
        return converter->ConvertSeam(seam) && converter->ConvertConnector(connector);
    }
    static Storable* Create() { return new (std::nothrow) LinkedEntry(); }

    int32_t value;
    int32_t seam;
    int32_t connector;
    // Shared by all instances and counts the calls of RegisterReferences. SetUp sets it back to 0,
    // so each test starts its own count.
    static int converted;

private:
    // Reached through Clone. The clone starts with the numbers of the source database, which mean
    // nothing in the target until RegisterReferences has converted them.
    LinkedEntry(const LinkedEntry& other)
        : DbEntry(other), value(other.value), seam(other.seam), connector(other.connector)
    {
    }
};

int LinkedEntry::converted = 0;

// The returned pointer refers to the entry now in the holder, so a test can still set its
// references, locker or source afterwards.
LinkedEntry* Add(DbHolder& holder, const char16_t* name, const char16_t* group, int32_t value)
{
    LinkedEntry* e = new LinkedEntry(name, group, value);
    holder.AddEntry(e);
    return e;
}

LinkedEntry* Seam(VokDatabase& db, int32_t n)
{
    return static_cast<LinkedEntry*>(db.seams.GetEntry(n, true));
}

class DatabaseConverterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestEntry();
        StorableRegistry* registry = StorableRegistry::Instance();
        // The registry is a single instance that outlives the fixture, so the class is registered
        // by the first test and found by later ones.
        if (!registry->HasClass(LinkedEntry::Id))
            RegisterStorableClass(registry, &LinkedEntry::Create, LinkedEntry::Id, u"LinkedEntry");
        LinkedEntry::converted = 0;
        // The switch alone does not start logging; a batch must also be open on the target.
        inUse.Setup().logMergeChanges = 1;
    }
    InstalledDatabase inUse;   // the target of loading conversions
    VokDatabase other;         // an item file's database copy
};

} // namespace

TEST_F(DatabaseConverterTest, MatchesByModeAndGroup)
{
    VokDatabase& target = inUse.Database();
    Add(target.seams, u"S1", u"A", 1);
    Add(target.seams, u"S1", u"B", 1);
    Add(other.seams, u"S1", u"B", 1);   // 1: same as target 2
    Add(other.seams, u"S1", u"B", 7);   // 2: other content
    Add(other.seams, u"S1", u"C", 1);   // 3: a group the target lacks

    struct Case { int32_t mode; int32_t index; int32_t result; int32_t count; };
    // With mode 0, source 3 finds no S1 in group C and falls back to target 1. With mode 1, source
    // 2 differs in value (7 against 1) and source 3 in group, so both are added as number 3.
    const Case cases[] = {
        {0, 1, 2, 2}, {0, 2, 2, 2}, {0, 3, 1, 2},   // by name: own group, else the first
        {1, 1, 2, 2}, {1, 2, 3, 3}, {1, 3, 3, 3},   // by content in the same group
        {2, 1, 3, 3},                               // always a copy
    };
    for (const Case& c : cases) {
        // Labels a failure with mode and index in one number: 12 is mode 1, index 2.
        SCOPED_TRACE(c.mode * 10 + c.index);
        // Drops the copy added by the previous case, so that a new one gets number 3 again.
        // Removing the last entry has to lower the count, or the loop would not end.
        while (target.seams.CountEntries(true) > 2)
            target.seams.RemoveEntry(target.seams.CountEntries(true));
        // A fresh converter for each case, because one that has already converted a number answers
        // from its remembered pair.
        DatabaseConverter converter(&other, &target, 2, u"Item A", c.mode, nullptr);
        int32_t index = c.index;
        EXPECT_EQ(1, converter.ConvertSeam(index));
        EXPECT_EQ(c.result, index);
        EXPECT_EQ(c.count, target.seams.CountEntries(true));
        EXPECT_EQ(c.count > 2 ? 1 : 0, converter.changedSections.Count());
    }
}

TEST_F(DatabaseConverterTest, EachSourceEntryHandledOnce)
{
    VokDatabase& target = inUse.Database();
    // Takes number 1 in the target, so a copied seam cannot keep its source number by chance: S1
    // has to move from 1 to 3.
    Add(target.seams, u"Existing", u"", 0);
    LinkedEntry* s1 = Add(other.seams, u"S1", u"", 1);
    LinkedEntry* c1 = Add(other.connectors, u"C1", u"", 1);
    Add(other.seams, u"S2", u"", 2);
    // Seam 1 and connector 1 refer to each other; seam 2 refers to seam 1.
    s1->connector = 1;
    c1->seam = 1;
    static_cast<LinkedEntry*>(other.seams.GetEntry(2, true))->seam = 1;

    DatabaseConverter converter(&other, &target, 2, nullptr, 1, nullptr);
    int32_t a = 2, b = 1, c = 2, missing = 9, none = 0;
    // This one call does all the copying. S2 becomes 2 and leads to S1, which becomes 3 and leads
    // to C1, which becomes 1 and refers back to S1. The pair for S1 must be known before its
    // references are followed, or the circle would never end.
    EXPECT_EQ(1, converter.ConvertSeam(a));
    EXPECT_EQ(1, converter.ConvertSeam(b));
    EXPECT_EQ(1, converter.ConvertSeam(c));
    // A number beyond the source list fails and is set to 0, while 0 itself is a valid "no
    // reference" and succeeds unchanged.
    EXPECT_EQ(0, converter.ConvertSeam(missing));
    EXPECT_EQ(0, missing);
    EXPECT_EQ(1, converter.ConvertSeam(none));
    EXPECT_EQ(0, none);
    EXPECT_EQ(a, c);
    EXPECT_EQ("Existing,S2,S1", Names(target.seams));
    EXPECT_EQ("C1", Names(target.connectors));
    EXPECT_EQ(2, converter.PairCount(DatabaseConverter::PairSeams));
    EXPECT_EQ(1, converter.PairCount(DatabaseConverter::PairConnectors));
    // The copies refer to each other under their new numbers.
    EXPECT_EQ(3, Seam(target, 2)->seam);
    EXPECT_EQ(1, Seam(target, 3)->connector);
    EXPECT_EQ(3, static_cast<LinkedEntry*>(target.connectors.GetEntry(1, true))->seam);
    // Three entries, three calls: the repeated conversions of 1 and 2 did not register references
    // again.
    EXPECT_EQ(3, LinkedEntry::converted);
    EXPECT_EQ(4, converter.changedSections.At(0));
    EXPECT_EQ(3, converter.changedSections.At(1));
    EXPECT_EQ(2, converter.changedSections.Count());
}

TEST_F(DatabaseConverterTest, NewerOwnedEntriesReplaceOlderOnes)
{
    VokDatabase& target = inUse.Database();
    LinkedEntry* kept = Add(target.seams, u"S1", u"", 1);
    // The first argument is the version, the second the owner. An entry is replaced when name and
    // owner agree and the incoming version is higher.
    kept->locker.Change(3, 2, VokText());
    kept->source = u"Pack";
    LinkedEntry* unmarked = Add(target.seams, u"S2", u"", 1);
    unmarked->locker.Change(3, 2, VokText());
    Add(target.seams, u"S3", u"", 1)->locker.Change(5, 2, VokText());

    Add(other.seams, u"S1", u"", 9)->locker.Change(4, 2, VokText());   // newer
    Add(other.seams, u"S2", u"", 9)->locker.Change(4, 2, VokText());   // newer
    Add(other.seams, u"S3", u"", 9)->locker.Change(4, 2, VokText());   // older
    Add(other.seams, u"S1", u"", 9)->locker.Change(4, 3, VokText());   // another owner

    // Opens the batch before the converter is made; without it nothing would be logged.
    target.BeginChangeReport();
    DatabaseConverter converter(&other, &target, 2, u"Job 12", 0, nullptr);
    int32_t refs[] = {1, 2, 3, 4};
    for (int32_t& r : refs)
        EXPECT_EQ(1, converter.ConvertSeam(r));
    // Replacing happens in place, so 1 and 2 keep their numbers, and 3 keeps its entry because 4
    // is below 5. The second S1 belongs to owner 3, not 2, so it is added as number 4 despite the
    // equal name.
    EXPECT_EQ(1, refs[0]);
    EXPECT_EQ(2, refs[1]);
    EXPECT_EQ(3, refs[2]);
    EXPECT_EQ(4, refs[3]);
    EXPECT_EQ(4, target.seams.CountEntries(true));
    EXPECT_EQ(9, Seam(target, 1)->value);   // replaced
    EXPECT_EQ(4, Seam(target, 1)->locker.GetVersion());
    EXPECT_EQ(u"Job 12", Text(Seam(target, 1)->source));
    EXPECT_EQ(u"", Text(Seam(target, 2)->source));   // the replaced one had no source
    EXPECT_EQ(1, Seam(target, 3)->value);   // the older one is not taken
    EXPECT_EQ(u"Job 12", Text(Seam(target, 4)->source));
    ASSERT_EQ(1, converter.changedSections.Count());
    EXPECT_EQ(4, converter.changedSections.At(0));

    // Two replacements and one addition; S3, which stayed as it was, leaves no log entry.
    ASSERT_EQ(3, target.changeLog.Count());
    EXPECT_EQ(DbLogEntry::KindReplaced, target.changeLog.At(0)->kind);
    EXPECT_EQ(u"#187", Text(target.changeLog.At(0)->section));
    // The cast relies on the kind checked above: a KindReplaced entry is a DbLogReplace.
    const DbLogReplace* r = static_cast<const DbLogReplace*>(target.changeLog.At(0));
    EXPECT_EQ(Text(Seam(target, 1)->locker.Describe()), Text(r->newState));
    EXPECT_NE(std::u16string::npos, Text(r->oldEntry).find(u"Pack"));
    EXPECT_EQ(DbLogEntry::KindAdded, target.changeLog.At(2)->kind);
    EXPECT_EQ(u"#3042 \"S1 {Job 12}\"", Text(target.changeLog.At(2)->Describe()));
    // The batch is not ended by a call here; the log and the depth are put back by hand.
    target.changeLog.DeleteAll();
    target.changeDepth = 0;
}

TEST_F(DatabaseConverterTest, LoggingNeedsSwitchBatchAndTarget)
{
    VokDatabase& target = inUse.Database();
    Add(other.seams, u"S1", u"", 1);
    Add(other.seams, u"S2", u"", 2);
    {
        DatabaseConverter converter(&other, nullptr, 1, nullptr, 2, nullptr);
        EXPECT_FALSE(converter.IsLogging());
    }
    int32_t a = 1;
    // The switch is on and there is a target, so the lack of an open batch is what keeps logging
    // off.
    DatabaseConverter outside(&other, &target, 2, nullptr, 0, nullptr);   // no batch open
    EXPECT_FALSE(outside.IsLogging());
    outside.ConvertSeam(a);
    inUse.Setup().logMergeChanges = 0;
    target.BeginChangeReport();
    // Now a batch is open but the switch is off. It uses source seam 2, so both conversions add an
    // entry and the empty log below is not due to a lack of changes.
    DatabaseConverter off(&other, &target, 2, nullptr, 0, nullptr);
    EXPECT_FALSE(off.IsLogging());
    int32_t b = 2;
    off.ConvertSeam(b);
    EXPECT_EQ(0, target.changeLog.Count());
    EXPECT_EQ(2, target.seams.CountEntries(true));
    target.changeDepth = 0;

    // The default mode of loading is the setup's, of saving by content.
    inUse.Setup().converterMode = 0;
    // A mode of -1 asks for the default. Loading follows the setup's 0, while saving gives 1
    // although the setup still says 0.
    EXPECT_EQ(0, DatabaseConverter(&other, &target, 2, nullptr, -1, nullptr).Mode());
    EXPECT_EQ(1, DatabaseConverter(&other, &target, 1, nullptr, -1, nullptr).Mode());
}

TEST_F(DatabaseConverterTest, SavingAnItemRestoresItsNumbers)
{
    // Forward into a fresh copy, written and read back as an item file's
    // database, reversed, and converted back.
    VokDatabase& current = inUse.Database();
    Add(current.seams, u"S1", u"", 1);
    current.seams.AddEntry(new LinkedEntry(u"gap", u"", 0));
    Add(current.seams, u"S3", u"", 3)->connector = 2;
    Add(current.connectors, u"C1", u"", 1);
    Add(current.connectors, u"C2", u"", 2);
    // Leaves slot 2 empty without moving S3, so the numbers to restore are 1 and 3 rather than a
    // plain sequence.
    current.seams.RemoveEntry(2);

    VokDatabase copy;
    DatabaseConverter saving(&current, &copy, 1, nullptr, -1, nullptr);
    int32_t seam = 3, connector = 2, first = 1;
    // Seam 3 becomes 1 in the copy and brings connector 2 along as 1. The next call therefore
    // finds that pair, and seam 1, converted last, becomes 2.
    EXPECT_EQ(1, saving.ConvertSeam(seam));
    EXPECT_EQ(1, saving.ConvertConnector(connector));
    EXPECT_EQ(1, saving.ConvertSeam(first));
    EXPECT_EQ(1, seam);
    EXPECT_EQ(1, connector);
    EXPECT_EQ(2, first);
    EXPECT_EQ(1, Seam(copy, 1)->connector);

    ByteBuffer block;
    {
        StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        // Written as the item file does: within an open object.
        class Item : public Storable
        {
        public:
            DatabaseConverter* converter;
            uint32_t ClassId() const override { return TestEntry::Id; }
            void Serialise(StoreArchive& archive) override
            {
                converter->WriteDatabaseCopy(archive);
                archive.EndObject();
            }
        } item;
        item.converter = &saving;
        ASSERT_TRUE(out.WriteObjectToBuffer(&item, block));
        EXPECT_EQ(0xFFFF, copy.groupMask);   // restored
    }
    // Turns the direction round but keeps the pairs, so the numbers 1, 1 and 2 lead back to 3, 2
    // and 1 without copying anything.
    saving.Reverse();
    EXPECT_EQ(2, saving.Direction());
    EXPECT_EQ(1, saving.ConvertSeam(seam));
    EXPECT_EQ(1, saving.ConvertConnector(connector));
    EXPECT_EQ(1, saving.ConvertSeam(first));
    EXPECT_EQ(3, seam);
    EXPECT_EQ(2, connector);
    EXPECT_EQ(1, first);
    EXPECT_EQ(2, current.seams.CountEntries(false));   // nothing added back

    // The written copy read as another database brings its entries along.
    VokDatabase fromFile;
    {
        StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
        class Item : public Storable
        {
        public:
            DatabaseConverter* converter;
            // Starts at -1, so that a read which never gets here can be told from a returned
            // result.
            int32_t loaded = -1;
            uint32_t ClassId() const override { return TestEntry::Id; }
            void Serialise(StoreArchive& archive) override
            {
                loaded = converter->ReadDatabaseCopy(archive);
                archive.EndObject();
            }
        } item;
        // The source is still empty here; ReadDatabaseCopy fills it while the item is being read.
        // The converter must exist before that, as the item calls it.
        DatabaseConverter loading(&fromFile, &current, 2, u"Item.ITM", 2, nullptr);
        item.converter = &loading;
        ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&item, block));
        EXPECT_EQ(fromFile.streamLoaded, item.loaded);
        EXPECT_EQ(0xFFFF, fromFile.groupMask);
        ASSERT_EQ("S3,S1", Names(fromFile.seams));
        int32_t s = 1;
        // The installed database already has an S3 at number 3, yet a second one is made. Its
        // connector is copied too, as number 3, hence the second C2 below.
        EXPECT_EQ(1, loading.ConvertSeam(s));   // mode 2: always a copy
        EXPECT_EQ(2, s);                         // into the gap
        EXPECT_EQ(u"", Text(Seam(current, 2)->source));   // no marker in mode 2
        EXPECT_EQ(3, Seam(current, 2)->connector);
        EXPECT_EQ("C1,C2,C2", Names(current.connectors));
    }

    // Reading or writing in the wrong direction does nothing.
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    // The converter has been reversed to loading by now, so it is the writing archive that makes
    // this call return 0.
    EXPECT_EQ(0, saving.ReadDatabaseCopy(writer));
}

TEST_F(DatabaseConverterTest, EntriesThatNeedNoConversionKeepTheirNumber)
{
    class Fixed : public LinkedEntry
    {
    public:
        Fixed() : LinkedEntry(u"F") {}
        bool NeedsConversion() const override { return false; }
    };
    other.seams.AddEntry(new LinkedEntry(u"A"));
    // Placed second while the target is empty, so an unchanged 2 cannot be the number of a new
    // copy. No pair is recorded either.
    other.seams.AddEntry(new Fixed);
    DatabaseConverter converter(&other, &inUse.Database(), 2, nullptr, 0, nullptr);
    int32_t index = 2;
    EXPECT_EQ(1, converter.ConvertSeam(index));
    EXPECT_EQ(2, index);
    EXPECT_EQ(0, inUse.Database().seams.CountEntries(true));
    EXPECT_EQ(0, converter.PairCount(DatabaseConverter::PairSeams));
}
