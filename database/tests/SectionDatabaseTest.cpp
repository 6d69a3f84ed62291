/*
 * Exercises the list of job sections, in which a section's id is its slot position plus one and an
 * empty slot is a null pointer. The tests build lists slot by slot, send them through a stream, a
 * file or a whole database, and compare the result as a short text such as "A,-,C". Two
 * hand-written stream classes produce an older layout and a broken slot count for the reader to
 * deal with. The rest covers lookups, naming, page numbers, source tags, database comparison and
 * the converter that maps ids from one database to another. Ids have to survive nearly all of
 * this, which is why gaps are put into the lists on purpose.
 */
#include "testing/VokTest.h"

#include <string>

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/DatabaseConverter.h"
#include "database/SectionDatabase.h"
#include "database/UsageReport.h"
#include "database/VokDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

namespace {

// The callers insert the new section into a slot list and leave its lifetime to that list.
ItemSectionInfo* NamedSection(const char16_t* name, const char16_t* group = u"", int32_t page = 0)
{
    ItemSectionInfo* section = new ItemSectionInfo(name);
    section->group = group;
    section->pageNumber = page;
    return section;
}

// One letter per slot: the name, "-" for an empty slot.
std::string SectionSlots(const SectionDatabase& db)
{
    std::string out;
    // Slot i belongs to id i + 1, so "A,-,C" reads as ids 1 and 3 in use and id 2 free.
    for (int32_t i = 0; i < db.slots.Count(); ++i) {
        if (i)
            out += ",";
        const ItemSectionInfo* s = db.slots.Items()[i];
        if (!s) {
            out += "-";
            continue;
        }
        // Each UTF-16 unit is cut down to one char, so the names used with this helper have to be
        // plain ASCII.
        for (const char16_t* p = s->name.CStr(); *p; ++p)
            out += char(*p);
    }
    return out;
}

// A section written before the soffit level existed: section 1 only.
class OldJobSection : public Storable
{
public:
    // Reporting the class id of the real section makes the reader hand this data to
    // ItemSectionInfo, so its current reading code meets the older layout.
    uint32_t ClassId() const override { return ItemSectionInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        VokText name(u"Old"), reference(u"R"), source, group(u"G");
        uint32_t colour = 0x0000FF;
        int32_t page = 4, allowanceOn = 1;
        double difficulty = 1.5, floor = 2.5, allowance = 10;
        // The order of these transfers is the stored layout and has to stay as it is. The object
        // ends right after the allowance switch, so a reader finds nothing for the soffit level
        // and must supply 0 itself.
        archive.TransferText(name);
        archive.Transfer(colour);
        archive.Transfer(page);
        archive.TransferDouble(difficulty);
        archive.TransferText(reference);
        archive.TransferText(source);
        archive.TransferDouble(floor);
        archive.TransferText(group);
        archive.TransferDouble(allowance);
        archive.Transfer(allowanceOn);
        archive.EndObject();
    }
};

class OldJobSectionFile : public Storable
{
public:
    uint32_t ClassId() const override { return SectionDatabase::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t n = 2, present = 0;
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            // The flag goes out as 0 although a section follows, and the test still expects both
            // sections, so a 0 here does not stand for an empty slot.
            archive.Transfer(present);
            archive.WriteObject(&section);
        }
        archive.EndObject();
    }
    OldJobSection section;
};

// Only a slot count, which the stream cannot hold.
class ForgedSectionFile : public Storable
{
public:
    // The count comes from the test and is written unchecked; apart from it the stream carries a
    // single flag and no section at all.
    explicit ForgedSectionFile(int32_t count) : n(count) {}
    uint32_t ClassId() const override { return SectionDatabase::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t present = 0;
        archive.Transfer(n);
        archive.Transfer(present);
        archive.EndObject();
    }
    int32_t n;
};

// Answers each request with 1 and shows nothing, so a load that reports a damaged file does not
// wait for a user.
int32_t QuietSectionMessage(const UiMessageRequest&)
{
    return 1;
}

} // namespace

TEST(SectionDatabaseTest, EmptySlotsKeepTheirIdsThroughAStream)
{
    InstalledDatabase installed;
    SectionDatabase db;
    // Index -1 appends, so the three calls fill ids 1, 2 and 3, with null as the empty slot in the
    // middle.
    db.slots.InsertAt(NamedSection(u"A", u"G1", 1), -1);
    db.slots.InsertAt(nullptr, -1);
    ItemSectionInfo* c = db.slots.InsertAt(NamedSection(u"C", u"", 2), -1);
    c->colour = RGBColour(1, 2, 3);
    c->difficulty = 1.25;
    c->allowance = 5;
    c->allowanceOn = 1;
    c->reference = u"ref";
    c->source = u"job7";
    c->floorLevel = 100;
    c->soffitLevel = 2700;

    SectionDatabase back;
    // Reading has to replace the list: if it appended, the stale section would show up in the slot
    // text below.
    back.slots.InsertAt(NamedSection(u"stale"), -1);
    ASSERT_EQ(0u, StoreRoundTrip(db, back));
    EXPECT_EQ("A,-,C", SectionSlots(back));
    const ItemSectionInfo* read = back.GetSection(3, true);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(read->Equals(*c, ItemSectionInfo::EqualLooks | ItemSectionInfo::EqualFactors));
    // The source tag plays no part in Equals, so it needs a check of its own.
    EXPECT_EQ(u"job7", Text(read->source));
    EXPECT_EQ(2700, read->soffitLevel);
    EXPECT_EQ(nullptr, back.GetSection(2, true));

    // A stream of sections without their second section: soffit level 0.
    OldJobSectionFile old;
    SectionDatabase fromOld;
    ASSERT_EQ(0u, StoreRoundTrip(old, fromOld));
    ASSERT_EQ(2, fromOld.Count(false));
    for (int32_t id : {1, 2}) {
        const ItemSectionInfo* s = fromOld.GetSection(id, true);
        EXPECT_EQ(u"Old", Text(s->name));
        EXPECT_EQ(u"G", Text(s->group));
        EXPECT_EQ(1, s->allowanceOn);
        EXPECT_EQ(2.5, s->floorLevel);
        EXPECT_EQ(0, s->soffitLevel);
    }
}

TEST(SectionDatabaseTest, DamagedSlotCountsAreRefused)
{
    InstalledDatabase installed;
    // The three counts fail for different reasons: 1000 is allowed but more than the stream holds,
    // -1 is negative, and the last is one above the limit.
    for (int32_t n : {1000, -1, SectionDatabase::MaxSlots + 1}) {
        ForgedSectionFile forged(n);
        SectionDatabase target;
        target.slots.InsertAt(NamedSection(u"stale"), -1);
        EXPECT_NE(0u, StoreRoundTrip(forged, target)) << n;
        // A refused stream leaves the target empty. The stale section must be gone as well, so the
        // caller never sees a mix of old and new slots.
        EXPECT_EQ(0, target.Count(true)) << n;
    }
}

TEST(SectionDatabaseTest, DescriptionsAndComparisons)
{
    InstalledDatabase installed;
    ItemSectionInfo s(u"Roof");
    // Without a group, page or source the description is the bare name, with no stray separators,
    // even when both flags ask for more.
    EXPECT_EQ(u"Roof", Text(s.GetDescription(true, true)));
    s.group = u"Block B";
    s.pageNumber = 3;
    s.source = u"imp";
    EXPECT_EQ(u" 3) Block B: Roof (imp)", Text(s.GetDescription(true, true)));
    // Turning both flags off drops the page and group parts, but the source tag stays.
    EXPECT_EQ(u"Roof (imp)", Text(s.GetDescription(false, false)));

    ItemSectionInfo t(s);
    t.source = u"other";
    t.colour = RGBColour(0, 0, 0);
    t.floorLevel = 5;
    t.difficulty = 2;
    EXPECT_TRUE(s.Equals(t, 0)) << "flags 0 ignore colour, levels and factors";
    EXPECT_FALSE(s.Equals(t, ItemSectionInfo::EqualLooks));
    EXPECT_FALSE(s.Equals(t, ItemSectionInfo::EqualFactors));
    // Takes back the earlier colour, level and factor differences, so that only the source tag and
    // a level shift of 0.0005 are left to judge.
    t.Assign(s);
    t.source = u"other";
    t.floorLevel += 0.0005;
    EXPECT_TRUE(s.Equals(t, ItemSectionInfo::EqualLooks | ItemSectionInfo::EqualFactors))
        << "the source tag never counts, levels within the tolerance";
    // Comparing sections minds the case of names, unlike FindSection, which finds "Level 1" from
    // "level 1".
    t.name = u"roof";
    EXPECT_FALSE(s.Equals(t, 0));
    EXPECT_FALSE(s.Matches(t, 0)) << "names compare with case";
    t.name = u"Roof";
    t.difficulty = 1.00005;
    // The page number counts in mode 1 only: page 9 against 3 passes in mode 0, fails in mode 1,
    // and passes there once the pages agree.
    t.pageNumber = 9;
    EXPECT_TRUE(s.Matches(t, 0));
    EXPECT_FALSE(s.Matches(t, 1));
    t.pageNumber = s.pageNumber;
    EXPECT_TRUE(s.Matches(t, 1));
}

TEST(SectionDatabaseTest, IdsLookupsAndNewNames)
{
    InstalledDatabase installed;
    SectionDatabase db;
    // GetSection: null with allowNull, else the placeholder.
    for (int32_t id : {0, -1, 1}) {
        EXPECT_EQ(nullptr, db.GetSection(id, true));
        EXPECT_EQ(u"#38", Text(db.GetSection(id, false)->name));
    }

    // New names: the base alone, then base + the largest number + 1.
    EXPECT_EQ(1, db.AddSection());
    EXPECT_EQ(u"#136", Text(db.GetSection(1, true)->name));
    EXPECT_EQ(1, db.GetSection(1, true)->pageNumber);
    EXPECT_EQ(2, db.AddSection());
    EXPECT_EQ(u"#1362", Text(db.GetSection(2, true)->name));
    // The next name takes the highest number behind the base: 7 from this name, nothing from
    // "#136abc", whose ending is no number, so the new one ends in 8. The page works the same way:
    // Plant has 9, the new section gets 10.
    db.GetSection(2, true)->name = u"#1367";
    db.slots.InsertAt(NamedSection(u"#136abc"), -1);
    db.slots.InsertAt(NamedSection(u"Plant", u"", 9), -1);
    EXPECT_EQ(5, db.AddSection());
    EXPECT_EQ(u"#1368", Text(db.GetSection(5, true)->name));
    EXPECT_EQ(10, db.GetSection(5, true)->pageNumber);

    // A removed id leaves a gap that the next new section fills.
    EXPECT_TRUE(db.RemoveSection(2));
    EXPECT_FALSE(db.RemoveSection(2));
    // The count with true includes empty slots, so it stays at 5 both with the gap and after the
    // gap is filled.
    EXPECT_EQ(5, db.Count(true));
    EXPECT_EQ(2, db.AddSection());
    EXPECT_EQ(5, db.Count(true));
    // Removing the last id drops the empty slots before it too.
    EXPECT_TRUE(db.RemoveSection(4));
    EXPECT_TRUE(db.RemoveSection(3));
    EXPECT_TRUE(db.RemoveSection(5));
    EXPECT_EQ(2, db.Count(true));
    EXPECT_EQ(1, db.FirstId());
}

TEST(SectionDatabaseTest, FindByNameGroupAndMatch)
{
    InstalledDatabase installed;
    SectionDatabase db;
    db.slots.InsertAt(NamedSection(u"Level 1", u"East", 1), -1);
    db.slots.InsertAt(nullptr, -1);
    db.slots.InsertAt(NamedSection(u"Level 1", u"West", 2), -1);
    // With no group given the first section of that name wins; with a group, the one in that
    // group. Both comparisons ignore case.
    EXPECT_EQ(1, db.FindSection(u"level 1", nullptr));
    EXPECT_EQ(3, db.FindSection(u"LEVEL 1", u"west"));
    EXPECT_EQ(3, db.FindSection(u"Level 1", u"North")) << "the last of the name";
    EXPECT_EQ(0, db.FindSection(u"Level 2", nullptr));
    EXPECT_EQ(0, db.FindSection(u"", nullptr));

    ItemSectionInfo wanted(u"Level 1");
    wanted.group = u"South";
    wanted.pageNumber = 2;
    EXPECT_EQ(0, db.FindMatch(wanted, 1)) << "mode 1 takes its own group only";
    // Mode 0 goes by the name, so it settles for id 1 although group and page both differ.
    EXPECT_EQ(1, db.FindMatch(wanted, 0));
    wanted.group = u"West";
    EXPECT_EQ(3, db.FindMatch(wanted, 1));

    struct Case
    {
        std::initializer_list<int32_t> pages;
        bool numbered;
        bool sequence;
    };
    // A sequence may start at any page, so 3, 4, 5 passes. A 0 means a section without a number,
    // yet 0, 1 still runs on without a break. The double 1 and the missing 2 each break the
    // sequence, and an empty list passes both checks.
    const Case cases[] = {
        {{3, 4, 5}, true, true}, {{0, 1}, false, true}, {{1, 1, 2}, true, false},
        {{1, 3}, true, false},   {{}, true, true},
    };
    for (const Case& c : cases) {
        SectionDatabase pages;
        // Each page goes in at the front, so 3, 4, 5 is stored as 5, 4, 3. The sequence check
        // therefore cannot rely on slot order.
        for (int32_t p : c.pages)
            pages.slots.InsertAt(NamedSection(u"S", u"", p), 0);
        EXPECT_EQ(c.numbered, pages.AllNumbered());
        EXPECT_EQ(c.sequence, pages.IsNumberSequence());
    }
}

TEST(SectionDatabaseTest, FileSavesReadsBackAndADamagedOneIsKept)
{
    InstalledDatabase installed;
    // An archived database has no section file and refuses to save, so this must be off before
    // anything is written.
    installed.Database().SetArchived(false);
    DatabaseFolder folder(u"sections_file_");
    UiMessageHandler previous = SetUiMessageHandler(QuietSectionMessage);
    SectionDatabase db;
    db.slots.InsertAt(NamedSection(u"A"), -1);
    db.slots.InsertAt(nullptr, -1);
    db.slots.InsertAt(NamedSection(u"C"), -1);
    ASSERT_TRUE(db.Save());
    const std::string saved = folder.Read(u"sections.vok");
    ASSERT_NE("<missing>", saved);

    SectionDatabase loaded;
    EXPECT_TRUE(loaded.Load(true));
    EXPECT_EQ("A,-,C", SectionSlots(loaded));
    // The shared check gets the good file contents and three callbacks, for loading, saving and
    // showing the slots as text, so it needs no knowledge of the section list itself.
    ExpectSectionFileGuards(
        installed, folder, u"sections.vok", saved, loaded,
        [&](bool report) { return loaded.Load(report); }, [&] { return loaded.Save(); },
        [](SectionDatabase& s) { return SectionSlots(s); });

    // Archived: no file, no save, never changed on disk.
    installed.Database().SetArchived(true);
    EXPECT_TRUE(db.FileName().IsEmpty());
    EXPECT_FALSE(db.MaySave(nullptr, nullptr, false));
    EXPECT_FALSE(db.UsesLockFile());
    installed.Database().SetArchived(false);
    SetUiMessageHandler(previous);
}

TEST(SectionDatabaseTest, DatabaseSavesLoadsAndStreamsItsSections)
{
    DatabaseFolder folder(u"sections_db_");
    InstalledDatabase source;
    source.Database().SetArchived(false);
    SectionDatabase* sections = source.Database().jobSections;
    ASSERT_NE(nullptr, sections);
    sections->slots.InsertAt(NamedSection(u"A", u"G"), -1);
    sections->slots.InsertAt(nullptr, -1);
    sections->slots.InsertAt(NamedSection(u"C"), -1);
    EXPECT_TRUE(source.Database().SaveSection(VokDatabase::SectionJobSections));

    // A second database reads what the first one saved to the common folder, so nothing can pass
    // from one to the other except through the file.
    InstalledDatabase loaded;
    loaded.Database().SetArchived(false);
    loaded.Database().LoadAll(nullptr);
    EXPECT_EQ("A,-,C", SectionSlots(*loaded.Database().jobSections));
    EXPECT_FALSE(loaded.Database().SectionFileDamaged(VokDatabase::SectionJobSections));

    // The second half goes through memory: the whole database is written to one block and read
    // into a plain database, which must bring its sections along without a section file.
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&source.Database(), block));
    VokDatabase target;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&target, block));
    EXPECT_EQ("A,-,C", SectionSlots(*target.jobSections));
    EXPECT_EQ(u"G", Text(target.jobSections->GetSection(1, true)->group));
}

TEST(SectionDatabaseTest, SourceTagsAreCountedAndPurged)
{
    InstalledDatabase installed;
    SectionDatabase db;
    for (const char16_t* tag : {u"job1", u"", u"job1", u"x"}) {
        ItemSectionInfo* s = NamedSection(u"S");
        s->source = tag;
        db.slots.InsertAt(s, -1);
    }
    // The gap goes in behind the first section, so the tagged ones now have ids 1, 3, 4 and 5.
    db.slots.InsertAt(nullptr, 1);
    UsageReport report;
    EXPECT_EQ(2, db.CountSourceTags(report)) << "two tags, the second job1 adds nothing";
    EXPECT_EQ(2, report.SourceCount());
    EXPECT_EQ(4, report.entries);
    EXPECT_EQ(1, report.gaps);

    EXPECT_EQ(0, db.PurgeSourceTag(3, u"x"));
    // Mode 2 clears the tag and keeps the section, so the count stays at 5. Mode 1 removes the
    // section itself: x sat in the last slot, and the list shrinks to 4. Tags match without regard
    // to case, and mode 3 does nothing.
    EXPECT_EQ(2, db.PurgeSourceTag(2, u"Job1"));
    EXPECT_TRUE(db.GetSection(1, true)->source.IsEmpty());
    EXPECT_EQ(5, db.Count(true));
    EXPECT_EQ(1, db.PurgeSourceTag(1, u"X"));
    EXPECT_EQ("S,-,S,S", SectionSlots(db)) << "the emptied last slot goes";
}

TEST(SectionDatabaseTest, DatabasesCompareTheirSections)
{
    InstalledDatabase mine;
    VokDatabase theirs;
    theirs.InitDefaults();
    // The unit system would count as a difference of its own. The assertion that follows makes
    // sure both databases start out equal, so later results depend on the sections alone.
    theirs.setup.unitSystem = mine.Setup().unitSystem;
    ASSERT_TRUE(mine.Database().IsSameAs(theirs, 0));
    theirs.jobSections->slots.InsertAt(NamedSection(u"Roof", u"", 1), -1);
    EXPECT_FALSE(mine.Database().IsSameAs(theirs, 0)) << "theirs has a section mine lacks";
    // Extra sections of mine do not matter; ids need not agree.
    mine.Database().jobSections->slots.InsertAt(NamedSection(u"Plant", u"", 2), -1);
    // Roof is id 2 here and id 1 in the other database, and the comparison has to pair them by
    // content.
    mine.Database().jobSections->slots.InsertAt(NamedSection(u"Roof", u"", 1), -1);
    EXPECT_TRUE(mine.Database().IsSameAs(theirs, 0));
}

TEST(SectionDatabaseTest, ConverterMatchesOrCopiesSections)
{
    InstalledDatabase installed;
    VokDatabase source, target;
    source.jobSections->slots.InsertAt(NamedSection(u"Roof", u"B", 1), -1);
    source.jobSections->slots.InsertAt(nullptr, -1);
    source.jobSections->slots.InsertAt(NamedSection(u"Plant", u"", 2), -1);
    target.jobSections->slots.InsertAt(NamedSection(u"Other"), -1);
    target.jobSections->slots.InsertAt(nullptr, -1);
    target.jobSections->slots.InsertAt(NamedSection(u"Roof", u"A", 7), -1);

    // MapSection takes a source id by reference, replaces it with the target id and returns 1 on
    // success. The source has Roof at 1 and Plant at 3, the target has Other at 1 and Roof at 3,
    // and slot 2 is empty in both.
    DatabaseConverter converter(&source, &target, DatabaseConverter::DirectionToCurrent, u"job9",
                                DatabaseConverter::ModeByName, nullptr);
    int32_t id = 1;
    EXPECT_EQ(1, converter.MapSection(id));
    EXPECT_EQ(3, id) << "found by name in another group";
    id = 3;
    EXPECT_EQ(1, converter.MapSection(id));
    EXPECT_EQ(2, id) << "copied into the first empty slot";
    EXPECT_EQ(u"Plant", Text(target.jobSections->GetSection(2, true)->name));
    id = 3;
    EXPECT_EQ(1, converter.MapSection(id));
    EXPECT_EQ(2, id) << "the pair is remembered";
    EXPECT_EQ(3, target.jobSections->Count(true));
    // Id 0 means no section, which is a valid answer and stays 0. Id 2 points at an empty source
    // slot, which counts as a failure and resets the id to 0.
    id = 0;
    EXPECT_EQ(1, converter.MapSection(id));
    EXPECT_EQ(0, id);
    id = 2;
    EXPECT_EQ(0, converter.MapSection(id)) << "an empty slot names no section";
    EXPECT_EQ(0, id);

    // Importing every section always adds in mode 2.
    DatabaseConverter adding(&source, &target, DatabaseConverter::DirectionToCurrent, nullptr,
                             DatabaseConverter::ModeAlwaysAdd, nullptr);
    // The target has no free slot left, so Roof and Plant are appended although both names are
    // there already. The source's empty slot is not carried over, hence a result of 2.
    EXPECT_EQ(2, target.jobSections->ImportFrom(adding, &source, *source.jobSections));
    EXPECT_EQ("Other,Plant,Roof,Roof,Plant", SectionSlots(*target.jobSections));
}
