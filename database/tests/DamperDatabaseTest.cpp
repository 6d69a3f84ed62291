/*
 * Exercises DamperDatabase as a list of numbered slots: adding, removing, finding, purging,
 * streaming, saving to a file and converting between databases. Damper() makes the entries that go
 * into a list, and Slots() renders a list as one string, so an expected value such as "A,-,C"
 * checks order, numbers and gaps at once. Slot numbers count from 1, and 0 is what an add or a
 * search gives when it has no slot to name. Two small writers produce the short entry layout for
 * the reading test. The converter tests work on whole VokDatabase objects, and the last one turns
 * from dampers to materials and gauges.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>
#include <windows.h>

#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "database/DatabaseConverter.h"
#include "database/UsageReport.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/materials/MaterialDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

namespace {

// Returns a heap object that the tests hand to a list and do not delete afterwards. The default
// clearance of 5 matters to the comparison test, whose probe sets the same value to be equal.
DamperInfo* Damper(const char16_t* name, const char16_t* tag = u"", double clearance = 5)
{
    DamperInfo* damper = new DamperInfo();
    damper->name = name;
    damper->tag = tag;
    damper->bladeClearance = clearance;
    return damper;
}

// Slot contents by name, "-" for an empty slot.
std::string Slots(DamperDatabase& db)
{
    std::string s;
    // Count(true) includes the empty slots, so a gap inside the list is visited and shown too.
    for (int32_t n = 1; n <= db.Count(true); ++n) {
        // The true lets an empty slot come back as null; with false the placeholder would appear
        // here and hide the gap.
        DamperInfo* damper = db.GetDamper(n, true);
        s += (n > 1 ? "," : "") + (damper ? VokTestNarrow(damper->name.CStr()) : "-");
    }
    return s;
}

// A damper of the first layout: the first section only.
class ShortDamper : public Storable
{
public:
    // Writes under the class id of DamperInfo, so the reading side creates a real DamperInfo for
    // this data.
    uint32_t ClassId() const override { return DamperInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        VokText name(u"Old");
        // The values go through variables because the Transfer calls are used for reading as well
        // as writing. The order of the calls is the layout: three doubles, the integer, then three
        // more doubles. The 16 in values[5] is what the test later finds as bladeGauge.
        double values[7] = {4, 100, 12, 90, -1002, 16, 0};
        int32_t develop = 1;
        archive.TransferText(name);
        archive.TransferDouble(values[0]);
        archive.TransferDouble(values[1]);
        archive.TransferDouble(values[2]);
        archive.TransferInt32(develop);
        archive.TransferDouble(values[3]);
        archive.TransferDouble(values[4]);
        archive.TransferDouble(values[5]);
        // The object ends here, before the extra length and size, so a reader has to cope with
        // their absence.
        archive.EndObject();
    }
};

// Writes the section around a single ShortDamper under the class id of DamperDatabase, so that a
// DamperDatabase can read the result.
class ShortDamperDatabase : public Storable
{
public:
    uint32_t ClassId() const override { return DamperDatabase::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t count = 1;
        // The entry follows a flag of 0, and the reader turns this pair into a filled slot 1.
        int32_t present = 0;
        archive.TransferInt32(count);
        archive.TransferInt32(present);
        archive.WriteObject(&entry);
        archive.EndObject();
    }
    // Held by value, so the object written by WriteObject lives as long as this writer does.
    ShortDamper entry;
};

} // namespace

// A lookup that finds nothing gives null or the list's own placeholder, depending on the second
// argument.
TEST(DamperDatabaseTest, MissingNumbersGiveThePlaceholderUnlessNullIsAllowed)
{
    InstalledDatabase installed;
    DamperDatabase db;
    for (int i = 0; i < 5; ++i)
        db.Add(Damper(u"D"));
    // Leaves a gap inside the list, so number 3 is in range but empty, while 7 and -1 are out of
    // range.
    db.Remove(3);
    struct Case
    {
        int32_t number;
        // Number 0 gives the plain name and the other missing numbers give it with an asterisk.
        // The 0 comes again at the end because all lookups share one placeholder: its name must
        // change back after a missing number has altered it.
        const char16_t* name;
    } cases[] = {{0, u"#38"}, {7, u"#38*"}, {3, u"#38*"}, {-1, u"#38*"}, {0, u"#38"}};
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, db.GetDamper(c.number, true)) << c.number;
        DamperInfo* shown = db.GetDamper(c.number, false);
        // Compares addresses: the result is the member of db itself, which the next failed lookup
        // renames, and not a new object for the caller to delete.
        ASSERT_EQ(&db.placeholder, shown) << c.number;
        EXPECT_EQ(std::u16string(c.name), Text(shown->name)) << c.number;
        EXPECT_EQ(DamperInfo::NoHole, shown->holeSize1);
        EXPECT_EQ(90, shown->axisAngle);
    }
    // For a filled slot the second argument makes no difference.
    EXPECT_EQ(db.GetDamper(5, true), db.GetDamper(5, false));
}

TEST(DamperDatabaseTest, NumbersStayAfterDeletesAndFreedSlotsAreReused)
{
    DamperDatabase db;
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"})
        db.Add(Damper(name));
    EXPECT_TRUE(db.Remove(2));
    // A slot that is already empty and the number 0 both count as nothing to remove.
    EXPECT_FALSE(db.Remove(2));
    EXPECT_FALSE(db.Remove(0));
    // Removing number 2 empties its slot without closing up, so C, D and E keep 3, 4 and 5.
    // References to dampers by number depend on this.
    EXPECT_EQ("A,-,C,D,E", Slots(db));
    // The trailing empty slots go, the one inside stays.
    EXPECT_TRUE(db.Remove(5));
    EXPECT_TRUE(db.Remove(4));
    EXPECT_EQ("A,-,C", Slots(db));
    // The first add fills the gap at 2. The second finds no gap in the three slots and is appended
    // as 4.
    EXPECT_EQ(2, db.Add(Damper(u"F")));
    EXPECT_EQ(4, db.Add(Damper(u"G")));
    EXPECT_EQ("A,F,C,G", Slots(db));
    // A null damper is refused, and 0 is never the number of a slot.
    EXPECT_EQ(0, db.Add(nullptr));
}

TEST(DamperDatabaseTest, StreamKeepsNumbersAndEveryField)
{
    DamperDatabase db;
    // Sets the fields away from their usual values, mostly to different numbers, so that a field
    // left out or swapped in the stream shows up in the comparison.
    DamperInfo* full = Damper(u"Full", u"import", 6);
    full->holeSize1 = DamperInfo::PierceCutType0;
    full->holeSize2 = 12.5;
    full->holeOffset = 80;
    full->axisAngle = 45;
    full->bladeGauge = 18;
    full->extraLength = 120;
    full->extraSize = 7;
    full->developBlade = 1;
    full->kind = 5;
    full->mirrored = 1;
    full->extraFlag = 1;
    db.Add(full);
    // Goes to the entries array directly, where -1 appends, because Add refuses null and would
    // fill a gap instead of making one.
    db.entries.InsertAt(nullptr, -1);
    db.entries.InsertAt(Damper(u"Third"), -1);
    // Empty slots at the end are not written.
    db.entries.InsertAt(nullptr, -1);
    db.entries.InsertAt(nullptr, -1);

    DamperDatabase read;
    // This entry must be gone after the read, which replaces the list's contents and does not add
    // to them.
    read.Add(Damper(u"replaced"));
    ASSERT_EQ(0u, StoreRoundTrip(db, read));
    EXPECT_EQ("Full,-,Third", Slots(read));
    // The source shrinks as well: it had five slots before the write and has three now, because
    // the two empty ones at its end are dropped.
    EXPECT_EQ(3, db.Count(true));
    const DamperInfo* back = read.GetDamper(1, true);
    // CompareContent leaves the tag out, so the tag needs a check of its own on the next line.
    EXPECT_TRUE(back->Equals(full, DamperInfo::CompareContent));
    EXPECT_EQ(u"import", Text(back->tag));
    EXPECT_EQ(2, read.Add(Damper(u"Fills the gap")));

    // A count of 0 leaves the section empty.
    DamperDatabase none;
    // The target still holds its dampers from the first read, so this also shows that an empty
    // section clears them.
    ASSERT_EQ(0u, StoreRoundTrip(none, read));
    EXPECT_EQ(0, read.Count(true));
}

TEST(DamperDatabaseTest, ShortEntryTakesItsLengthFromTheUnitSystem)
{
    // InstalledDatabase is built anew in each pass, since the expected default length depends on
    // its unit system.
    for (bool imperial : {false, true}) {
        InstalledDatabase installed(imperial);
        ShortDamperDatabase old;
        DamperDatabase read;
        ASSERT_EQ(0u, StoreRoundTrip(old, read));
        DamperInfo* damper = read.GetDamper(1, true);
        ASSERT_NE(nullptr, damper);
        EXPECT_EQ(u"Old", Text(damper->name));
        EXPECT_EQ(16, damper->bladeGauge);
        EXPECT_EQ(1, damper->developBlade);
        // Reading alone leaves the missing fields marked as not set. The length is filled in by
        // the separate FixDefaults step, which has to follow the read.
        EXPECT_EQ(DamperInfo::NotSet, damper->extraLength);
        EXPECT_EQ(DamperInfo::NotSet, damper->extraSize);
        // The result tells whether anything was changed. The first call sets the length, 3 for
        // imperial or 75 for metric, so the second has nothing to do and gives false.
        EXPECT_TRUE(read.FixDefaults(installed.Database()));
        EXPECT_EQ(imperial ? 3 : 75, damper->extraLength);
        EXPECT_FALSE(read.FixDefaults(installed.Database())) << "nothing left to fix";
    }
}

TEST(DamperDatabaseTest, ComparesFindsAndNames)
{
    DamperDatabase db;
    db.Add(Damper(u"Iris", u"a"));
    db.Add(Damper(u"Butterfly"));
    DamperInfo probe;
    probe.name = u"Butterfly";
    probe.tag = u"other";
    // Matches the default clearance given by Damper(), so the probe differs from the second entry
    // in its tag alone.
    probe.bladeClearance = 5;

    EXPECT_TRUE(db.GetDamper(2, true)->Equals(&probe, DamperInfo::CompareContent))
        << "tags are not compared";
    EXPECT_EQ(2, db.FindEqual(&probe, DamperInfo::CompareContent));
    probe.extraFlag = 1;
    EXPECT_EQ(0, db.FindEqual(&probe, DamperInfo::CompareContent));
    // With flags of 0 the extraFlag set above no longer matters, since only the name is compared.
    EXPECT_EQ(2, db.FindEqual(&probe, 0)) << "by name only";
    probe.name = u"BUTTERFLY";
    EXPECT_EQ(0, db.FindEqual(&probe, 0)) << "names compare case-sensitively";
    EXPECT_FALSE(probe.Equals(nullptr, 0));

    // FindByName ignores case, unlike FindEqual above, so the two can disagree on the same name.
    EXPECT_EQ(2, db.FindByName(u"butterFLY"));
    EXPECT_EQ(0, db.FindByName(u"Blade"));
    EXPECT_EQ(0, db.FindByName(nullptr));

    // A tag is shown in braces after the name; without one the name stands alone.
    EXPECT_EQ(u"Iris {a}", Text(db.GetDamper(1, true)->DisplayName()));
    EXPECT_EQ(u"Butterfly", Text(db.GetDamper(2, true)->DisplayName()));
    // Clone returns an object that the caller owns, hence the unique_ptr.
    std::unique_ptr<DamperInfo> copy(db.GetDamper(1, true)->Clone());
    EXPECT_EQ(u"a", Text(copy->tag));
    EXPECT_TRUE(copy->Equals(db.GetDamper(1, true), DamperInfo::CompareContent));
}

TEST(DamperDatabaseTest, AssignCopiesAndTakeEntriesMoves)
{
    DamperDatabase source;
    source.Add(Damper(u"A"));
    source.entries.InsertAt(nullptr, -1);
    source.entries.InsertAt(Damper(u"C"), -1);

    DamperDatabase copy;
    copy.Add(Damper(u"old"));
    copy.Assign(source);
    EXPECT_EQ("A,-,C", Slots(copy));
    // Assign makes new DamperInfo objects, so the two lists can be changed and destroyed
    // independently.
    EXPECT_NE(copy.GetDamper(1, true), source.GetDamper(1, true));

    DamperDatabase taker;
    // Five slots, more than the three to be taken, so entries left over from the old contents
    // would be seen.
    for (int i = 0; i < 5; ++i)
        taker.Add(Damper(u"x"));
    DamperInfo* c = copy.GetDamper(3, true);
    // The result is the number of slots by which the list got shorter, 5 - 3 = 2. It is not the
    // number of dampers moved, as the compaction test shows: there two dampers arrive and the
    // result is 1.
    EXPECT_EQ(2, taker.TakeEntries(copy));
    EXPECT_EQ("A,-,C", Slots(taker));
    // The same object has changed lists. The giving list must end up empty, or both would hold the
    // same pointers.
    EXPECT_EQ(c, taker.GetDamper(3, true));
    EXPECT_EQ(0, copy.Count(true));
}

TEST(DamperDatabaseTest, TagsAreCountedAndPurged)
{
    InstalledDatabase installed;
    DamperDatabase db;
    db.Add(Damper(u"A", u"Job1"));
    db.Add(Damper(u"B"));
    db.Add(Damper(u"C", u"Job2"));
    db.Add(Damper(u"D", u"Other"));
    // Takes out the one untagged damper, which leaves three tagged entries, one gap and three
    // different tags for the report.
    db.Remove(2);

    UsageReport report;
    EXPECT_EQ(3, db.CountTagged(report));
    EXPECT_EQ(3, report.entries);
    EXPECT_EQ(1, report.gaps);
    EXPECT_EQ(3, report.SourceCount());

    // Now entries 1 and 3 carry tags that differ only in case, and the purge further down must
    // treat them as one.
    db.GetDamper(3, true)->tag = u"job1";

    // A mode of 3 does nothing and reports 0 entries, even though the tag matches.
    EXPECT_EQ(0, db.PurgeByTag(3, u"job1"));
    EXPECT_EQ("A,-,C,D", Slots(db));
    // This mode empties the tag and keeps the damper in its slot.
    EXPECT_EQ(1, db.PurgeByTag(DamperDatabase::PurgeClearTag, u"OTHER"));
    EXPECT_TRUE(db.GetDamper(4, true)->tag.IsEmpty());
    // Both spellings match, so slots 1 and 3 are emptied. D stays number 4, which keeps the empty
    // slots before it.
    EXPECT_EQ(2, db.PurgeByTag(DamperDatabase::PurgeDelete, u"JOB1"));
    EXPECT_EQ("-,-,-,D", Slots(db));
    db.GetDamper(4, true)->tag = u"last";
    EXPECT_EQ(1, db.PurgeByTag(DamperDatabase::PurgeDelete, u"last"));
    EXPECT_EQ(0, db.Count(true)) << "the empty slots it leaves at the end go";
}

TEST(DamperDatabaseTest, FileSavesOnlyWithTheRightAndAFailedLoadIsNotWrittenOver)
{
    InstalledDatabase installed;
    installed.Database().SetArchived(false);
    DatabaseFolder folder(u"dampers_file_");
    DamperDatabase db;
    db.Add(Damper(u"A"));
    db.entries.InsertAt(nullptr, -1);
    db.entries.InsertAt(Damper(u"C"), -1);
    ASSERT_TRUE(db.Save());
    // Keeps the exact bytes of a good file, which the shared check below needs for its comparison.
    const std::string saved = folder.Read(u"DAMPER.VOK");
    ASSERT_NE("<missing>", saved);

    DamperDatabase loaded;
    EXPECT_TRUE(loaded.Load(true));
    EXPECT_EQ("A,-,C", Slots(loaded));
    // The shared check receives loading, saving and the slot string as callables, so it can drive
    // this section without knowing its type.
    ExpectSectionFileGuards(
        installed, folder, u"DAMPER.VOK", saved, loaded,
        [&](bool report) { return loaded.Load(report); }, [&] { return loaded.Save(); },
        [](DamperDatabase& db) { return Slots(db); });
}

TEST(DamperDatabaseTest, DatabaseSavesLoadsAndStreamsItsDampers)
{
    DatabaseFolder folder(u"dampers_db_");
    InstalledDatabase source;
    source.Database().SetArchived(false);
    DamperDatabase* dampers = source.Database().dampers;
    ASSERT_NE(nullptr, dampers);
    dampers->Add(Damper(u"A"));
    dampers->entries.InsertAt(nullptr, -1);
    dampers->entries.InsertAt(Damper(u"C"), -1);
    // Saved as unset on purpose: the 75 found after loading can then only come from the fix-up and
    // not from the file.
    dampers->GetDamper(3, true)->extraLength = DamperInfo::NotSet;
    // Names the sections to save, here the dampers alone.
    DynArray<int32_t> ids;
    ids.InsertAt(VokDatabase::SectionDampers, -1);
    EXPECT_TRUE(source.Database().SaveSections(&ids, 0, nullptr));
    EXPECT_NE("<missing>", folder.Read(u"DAMPER.VOK"));

    InstalledDatabase loaded;
    loaded.Database().LoadAll(nullptr);
    EXPECT_EQ("A,-,C", Slots(*loaded.Database().dampers));
    EXPECT_EQ(75, loaded.Database().dampers->GetDamper(3, true)->extraLength)
        << "the load's fix-up sets an unset length";

    // A damaged file is reported as such and not saved over.
    folder.Write(u"DAMPER.VOK", "VOK damaged");
    // Loads a second time into the same database. The damaged file must leave the dampers from the
    // first load in place.
    loaded.Database().LoadAll(nullptr);
    EXPECT_TRUE(loaded.Database().SectionFileDamaged(VokDatabase::SectionDampers));
    EXPECT_EQ("A,-,C", Slots(*loaded.Database().dampers));
    EXPECT_EQ("VOK damaged", folder.Read(u"DAMPER.VOK"));

    // The whole-database stream carries them as well.
    InstalledDatabase streamed;
    EXPECT_EQ(0u, StoreRoundTrip(source.Database(), streamed.Database()));
    EXPECT_EQ("A,-,C", Slots(*streamed.Database().dampers));
}

TEST(DamperDatabaseTest, ConverterMatchesOrCopiesDampers)
{
    InstalledDatabase inUse;
    VokDatabase file;
    file.dampers->Add(Damper(u"Iris"));
    file.dampers->Add(Damper(u"Blade", u"", 9));
    inUse.Database().dampers->Add(Damper(u"Blade", u"", 5));

    struct Case
    {
        // In the file Blade has a clearance of 9, in the target 5. By name they match and Blade
        // becomes 1. By content they differ, so it is added after Iris as 3, and always adding
        // gives the same list.
        int32_t mode;
        int32_t bladeNumber;   // Blade's number in the target afterwards
        const char* target;
    } cases[] = {
        {DatabaseConverter::ModeByName, 1, "Blade,Iris"},
        {DatabaseConverter::ModeSameContent, 3, "Blade,Iris,Blade"},
        {DatabaseConverter::ModeAlwaysAdd, 3, "Blade,Iris,Blade"},
    };
    for (const Case& c : cases) {
        // Each mode changes the target, so its first contents are kept here and put back at the
        // end of the pass.
        DamperDatabase kept;
        kept.Assign(*inUse.Database().dampers);
        DatabaseConverter converter(&file, &inUse.Database(), DatabaseConverter::DirectionToCurrent,
                                    u"item.itm", c.mode, nullptr);
        // The converter overwrites its argument with the target's number, so each reference needs
        // a variable of its own.
        int32_t iris = 1;
        int32_t blade = 2;
        int32_t none = 0;
        int32_t missing = 7;
        EXPECT_EQ(1, converter.ConvertDamper(iris)) << c.mode;
        EXPECT_EQ(1, converter.ConvertDamper(blade)) << c.mode;
        // Number 0 means no damper and converts successfully, while 7 names a missing one, so it
        // fails and is set to 0.
        EXPECT_EQ(1, converter.ConvertDamper(none));
        EXPECT_EQ(0, converter.ConvertDamper(missing));
        EXPECT_EQ(0, missing);
        EXPECT_EQ(2, iris) << c.mode;
        EXPECT_EQ(c.bladeNumber, blade) << c.mode;
        // The pair recorded for source number 2 is used even when always adding, so no further
        // copy of Blade appears in the target.
        int32_t again = 2;
        converter.ConvertDamper(again);
        EXPECT_EQ(c.bladeNumber, again) << "a second reference reuses the pair";
        EXPECT_EQ(c.target, Slots(*inUse.Database().dampers)) << c.mode;
        // Sources are marked except when always adding.
        EXPECT_EQ(c.mode == DatabaseConverter::ModeAlwaysAdd ? u"" : u"item.itm",
                  Text(inUse.Database().dampers->GetDamper(2, true)->tag));
        EXPECT_GE(converter.changedSections.Find(VokDatabase::SectionDampers), 0);
        inUse.Database().dampers->Assign(kept);
    }
}

TEST(DamperDatabaseTest, CompactionTranslatesIntoAFreshListWithoutGaps)
{
    InstalledDatabase inUse;
    DamperDatabase& dampers = *inUse.Database().dampers;
    dampers.Add(Damper(u"A"));
    dampers.Add(Damper(u"B"));
    dampers.Add(Damper(u"C"));
    dampers.Remove(2);
    VokDatabase fresh;
    DatabaseConverter converter(&inUse.Database(), &fresh, DatabaseConverter::DirectionToCopy,
                                nullptr, DatabaseConverter::ModeAlwaysAdd, nullptr);
    // Converts the entries one after another into the fresh database. The gap at 2 is passed over,
    // so C moves from number 3 to 2.
    EXPECT_EQ(2, dampers.TranslateAll(converter));
    // Only now does the fresh list replace the old one, which shrinks from three slots to two.
    EXPECT_EQ(1, dampers.TakeEntries(*fresh.dampers));
    EXPECT_EQ("A,C", Slots(dampers));

    // Merging another database counts the dampers that converted.
    VokDatabase other;
    other.dampers->Add(Damper(u"C"));
    other.dampers->Add(Damper(u"D"));
    DatabaseConverter merge(&other, &inUse.Database(), DatabaseConverter::DirectionToCurrent,
                            nullptr, DatabaseConverter::ModeByName, nullptr);
    // C is matched by name and D is added. Both count, so the result is not the number of new
    // entries.
    EXPECT_EQ(2, dampers.TranslateFrom(merge, *other.dampers));
    EXPECT_EQ("A,C,D", Slots(dampers));
}

TEST(DamperDatabaseTest, ConverterCarriesMaterialsWithTheirGauges)
{
    InstalledDatabase inUse;
    VokDatabase file;
    MaterialDef* steel = new MaterialDef();
    steel->name = u"Steel";
    steel->AddGauge(new GaugeDef(0.8, 22));
    steel->AddGauge(new GaugeDef(1.0, 20));
    steel->AddGauge(new GaugeDef(1.2, 18));
    file.materials.AddMaterial(steel);
    // The target's steel lacks 0.8 and orders its gauges differently.
    MaterialDef* own = new MaterialDef();
    own->name = u"Steel";
    own->AddGauge(new GaugeDef(1.2, 18));
    own->AddGauge(new GaugeDef(1.0, 20));
    // Removes whatever materials the installed database starts with, so that the numbers below are
    // known.
    inUse.Database().materials.Clear();
    // Copper takes number 0 and moves Steel to 1, so a converter that left the material number
    // alone would be noticed. Materials and gauges count from 0, unlike dampers, and -1 means
    // none.
    MaterialDef* filler = new MaterialDef();
    filler->name = u"Copper";
    inUse.Database().materials.AddMaterial(filler);
    inUse.Database().materials.AddMaterial(own);

    DatabaseConverter converter(&file, &inUse.Database(), DatabaseConverter::DirectionToCurrent,
                                nullptr, DatabaseConverter::ModeByName, nullptr);
    struct Case
    {
        // An unmatched gauge becomes -1 but the call still succeeds, because the material was
        // found. Only a missing material fails, and then both numbers become -1.
        int32_t material, gauge, wantMaterial, wantGauge, result;
    } cases[] = {
        {0, 2, 1, 0, 1},     // 1.2 is the target's first gauge
        {0, 1, 1, 1, 1},     // the material's pair is reused
        {0, 0, 1, -1, 1},    // no equal gauge in the target
        {0, -1, 1, -1, 1},   // the material alone
        {-1, 3, -1, 3, 1},   // none stays
        {5, 1, -1, -1, 0},   // missing in the source
    };
    for (const Case& c : cases) {
        int32_t material = c.material;
        int32_t gauge = c.gauge;
        EXPECT_EQ(c.result, converter.ConvertMaterial(material, gauge)) << c.material << "/" << c.gauge;
        EXPECT_EQ(c.wantMaterial, material) << c.material << "/" << c.gauge;
        EXPECT_EQ(c.wantGauge, gauge) << c.material << "/" << c.gauge;
    }
    EXPECT_EQ(2, inUse.Database().materials.Count()) << "matched, not added";

    // Reversed, the pair converts back.
    converter.Reverse();
    // Goes from the target's numbers to the file's: Steel is 1 here and 0 there, and its first
    // gauge, 1.2, is the third one there.
    int32_t material = 1;
    int32_t gauge = 0;
    EXPECT_EQ(1, converter.ConvertMaterial(material, gauge));
    EXPECT_EQ(0, material);
    EXPECT_EQ(2, gauge);

    // Always adding copies the material; its gauges keep their numbers.
    DatabaseConverter adding(&file, &inUse.Database(), DatabaseConverter::DirectionToCurrent,
                             nullptr, DatabaseConverter::ModeAlwaysAdd, nullptr);
    // A new converter has no recorded pairs, so Steel is copied behind Copper and the target's own
    // Steel as number 2.
    material = 0;
    gauge = 0;
    EXPECT_EQ(1, adding.ConvertMaterial(material, gauge));
    EXPECT_EQ(2, material);
    EXPECT_EQ(0, gauge);
    EXPECT_EQ(u"Steel", Text(inUse.Database().materials.GetMaterial(2, true)->name));
    EXPECT_GE(adding.changedSections.Find(VokDatabase::SectionMaterials), 0);
}
