/*
 * Exercises the numbered list of ancillary parts: adding, deleting, searching, purging, copying
 * and storing it. A part's number is its slot counted from 1, and kits refer to their members by
 * that number, so many checks are about numbers and gaps surviving an operation. The fixture
 * installs a database for each test and swaps the message box handler for one that records the
 * texts, which lets a test count the messages. The file tests also depend on the archived flag,
 * which has to be off before a section can be saved.
 */
#include "testing/VokTest.h"

#include <string>
#include <vector>
#include <windows.h>

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

namespace {

constexpr int32_t kFitting = 0x8004;
constexpr int32_t kSealant = 0x8002;

// The handler is a plain function and can't reach the fixture, so the recorded texts live here;
// SetUp empties them to keep one test's messages out of the next.
std::vector<std::u16string> g_boxes;

int32_t RecordBox(const UiMessageRequest& request)
{
    g_boxes.push_back(request.text ? request.text : u"");
    return IDOK;
}

class AncillaryDatabaseTest : public ::testing::Test
{
protected:
    // The previous handler is kept so that TearDown can put it back; otherwise later tests in the
    // same run would record into this list.
    void SetUp() override
    {
        RegisterDatabaseClasses();
        g_boxes.clear();
        m_previousHandler = SetUiMessageHandler(RecordBox);
    }
    void TearDown() override { SetUiMessageHandler(m_previousHandler); }

    AncillaryDatabase& Parts() { return *m_db.Database().ancillaries; }

    int32_t Add(int32_t classCode, const char16_t* name)
    {
        return Parts().AddAncillary(new AncillaryPart(classCode, name));
    }

    // A kit whose one break holds the members' numbers.
    int32_t AddKit(const char16_t* name, std::initializer_list<int32_t> members)
    {
        AncillaryPart* kit = new AncillaryPart(AncillaryPart::KitClass, name);
        AncillaryKitBreak* kitBreak = new AncillaryKitBreak();
        for (int32_t number : members) {
            AncillaryEntry* entry = new AncillaryEntry(kFitting);
            // The number goes in unchecked, so a test can name a kit, a missing part or the number
            // the kit itself is about to get.
            entry->ancillaryIndex = number;
            kitBreak->entries.InsertAt(entry, -1);
        }
        kit->kitBreaks.InsertAt(kitBreak, -1);
        return Parts().AddAncillary(kit);
    }

    std::vector<int32_t> KitMembers(int32_t kit)
    {
        std::vector<int32_t> members;
        AncillaryPart* part = Parts().GetAncillary(kit, true);
        for (int32_t b = 0; part && b < part->kitBreaks.Count(); ++b)
            for (int32_t e = 0; e < part->kitBreaks.At(b)->entries.Count(); ++e)
                members.push_back(part->kitBreaks.At(b)->entries.At(e)->ancillaryIndex);
        return members;
    }

    // "name,-,name": the slots, '-' for a gap.
    std::string Slots()
    {
        std::string out;
        for (int32_t n = 1; n <= Parts().SlotCount(); ++n) {
            if (n > 1)
                out += ",";
            AncillaryPart* part = Parts().GetAncillary(n, true);
            out += part ? VokTestNarrow(part->name.CStr()) : "-";
        }
        return out;
    }

    InstalledDatabase m_db;
    UiMessageHandler m_previousHandler = nullptr;
};

TEST_F(AncillaryDatabaseTest, NumbersStayAndGapsNearestAnEndAreReused)
{
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"})
        Add(kFitting, name);
    EXPECT_TRUE(Parts().DeleteAncillary(3));
    EXPECT_EQ("a,b,-,d,e", Slots());
    EXPECT_EQ(3, Add(kFitting, u"f"));

    // Ten slots: holes at 5 and 9 fill 9 (second step from the back); holes
    // at 2 and 9 fill 2 (the front wins at the same step).
    for (const char16_t* name : {u"g", u"h", u"i", u"j", u"k"})
        Add(kFitting, name);
    ASSERT_EQ(10, Parts().SlotCount());
    Parts().DeleteAncillary(5);
    Parts().DeleteAncillary(9);
    EXPECT_EQ(9, Add(kFitting, u"x"));
    // Slot 9 is filled again, so the holes are now 2 and 5. Slot 2 is the second from the front
    // and 5 the fifth, hence y goes to 2 and z to what is left.
    Parts().DeleteAncillary(2);
    EXPECT_EQ(2, Add(kFitting, u"y"));
    EXPECT_EQ(5, Add(kFitting, u"z"));

    // Deleting the last part drops every gap before it.
    Parts().DeleteAncillary(8);
    Parts().DeleteAncillary(9);
    // With 8, 9 and 10 gone the last part is at 7, so the list shrinks to seven slots and 10 is no
    // longer a number; 0 isn't one either, since numbering starts at 1.
    EXPECT_TRUE(Parts().DeleteAncillary(10));
    EXPECT_EQ(7, Parts().SlotCount());
    EXPECT_FALSE(Parts().DeleteAncillary(10));
    EXPECT_FALSE(Parts().DeleteAncillary(0));
}

TEST_F(AncillaryDatabaseTest, MissingNumbersGiveThePlaceholderOrNull)
{
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"})
        Add(kFitting, name);
    EXPECT_EQ(IdText(38), Text(Parts().GetAncillary(0)->name));
    EXPECT_TRUE(Parts().GetAncillary(0)->IsPlaceholder());
    EXPECT_EQ(IdText(38) + u"*", Text(Parts().GetAncillary(99)->name));
    // The plain name has to come back after the starred one of 99, so the star must not stick to
    // the placeholder.
    EXPECT_EQ(IdText(38), Text(Parts().GetAncillary(0)->name));
    EXPECT_EQ(nullptr, Parts().GetAncillary(99, true));
    EXPECT_EQ(nullptr, Parts().GetAncillary(-1, true));
    EXPECT_EQ(u"c", Text(Parts().GetAncillary(3)->name));
    Parts().DeleteAncillary(3);
    EXPECT_EQ(nullptr, Parts().GetAncillary(3, true));
    // A deleted number inside the list acts like one past its end: null with the flag, the starred
    // placeholder without it.
    EXPECT_EQ(IdText(38) + u"*", Text(Parts().GetAncillary(3, false)->name));
}

TEST_F(AncillaryDatabaseTest, DeletingRemovesOnlyTheKitEntriesOfThatNumber)
{
    const int32_t a = Add(kFitting, u"a");
    const int32_t b = Add(kFitting, u"b");
    const int32_t kit = AddKit(u"kit", {a, b, a});
    EXPECT_TRUE(Parts().DeleteAncillary(a));
    // The numbers are a = 1 and b = 2, so the kit held 1, 2, 1 and both entries for 1 go; b keeps
    // its number.
    EXPECT_EQ(std::vector<int32_t>{b}, KitMembers(kit));

    // A part counted in use is not deleted.
    Parts().GetAncillary(b)->useCount = 1;
    EXPECT_FALSE(Parts().DeleteAncillary(b));
    EXPECT_EQ(std::vector<int32_t>{b}, KitMembers(kit));
    Parts().ResetUseCounts();
    EXPECT_TRUE(Parts().DeleteAncillary(b));
}

TEST_F(AncillaryDatabaseTest, FindByNameClassAndFirstClass)
{
    EXPECT_EQ(0, Parts().FirstClass());
    Add(kSealant, u"Mastic");
    const int32_t fitting = Add(kFitting, u"Mastic");
    const int32_t kit = AddKit(u"Bracket set", {});
    // Two parts share the name; the sealant in slot 1 is passed over because its class differs,
    // and case is ignored.
    EXPECT_EQ(fitting, Parts().FindByName(u"MASTIC", kFitting, false));
    EXPECT_EQ(0, Parts().FindByName(u"Bracket set", kFitting, false));
    // The last argument lets kits match too, although the class asked for is the fitting class.
    EXPECT_EQ(kit, Parts().FindByName(u"bracket SET", kFitting, true));
    EXPECT_EQ(fitting, Parts().FindByClass(kFitting));
    EXPECT_EQ(0, Parts().FindByClass(3));
    EXPECT_EQ(kSealant, Parts().FirstClass());

    // The class list, by slot or by name with numbers compared as numbers.
    Add(kFitting, u"clip 10");
    Add(kFitting, u"Clip 9");
    DynPtrArray<AncillaryPart> list;
    EXPECT_EQ(3, Parts().ListClass(kFitting, false, list));
    EXPECT_EQ(u"Mastic", Text(list.At(0)->name));
    // The list is refilled, not added to: with the earlier three still in it, the positions
    // checked below would not hold.
    Parts().ListClass(kFitting, true, list);
    EXPECT_EQ(u"Clip 9", Text(list.At(0)->name));
    EXPECT_EQ(u"clip 10", Text(list.At(1)->name));
    EXPECT_EQ(u"Mastic", Text(list.At(2)->name));
    EXPECT_EQ(0, Parts().ListClass(3, true, list));
}

TEST_F(AncillaryDatabaseTest, FindOrCreateMatchesValuesElseNumbersTheName)
{
    const int32_t first = Parts().FindOrCreate(u"Flange", kFitting, 2, 0, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(u"Flange", Text(Parts().GetAncillary(first)->name));
    // The values and the class decide, so the name Other is dropped and the first part's number
    // comes back.
    EXPECT_EQ(first, Parts().FindOrCreate(u"Other", kFitting, 2, 0, 1, 0, 0, 0, 0, 0));

    AncillaryPart* second = Parts().GetAncillary(Add(kFitting, u"Flange(2)"));
    second->costEach = 9;
    // A cost of 3 matches neither the 2 of Flange nor the 9 of Flange(2), and both names are
    // taken, so the new part is numbered 3.
    const int32_t third = Parts().FindOrCreate(u"Flange", kFitting, 3, 0, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(u"Flange(3)", Text(Parts().GetAncillary(third)->name));
    EXPECT_EQ(3, Parts().GetAncillary(third)->costEach);

    // Names of another class do not count.
    const int32_t sealant = Parts().FindOrCreate(u"Flange", kSealant, 3, 0, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(u"Flange", Text(Parts().GetAncillary(sealant)->name));
}

TEST_F(AncillaryDatabaseTest, PurgeByTagDeletesOrReleasesTaggedParts)
{
    Add(kFitting, u"a");
    Add(kFitting, u"b");
    Add(kFitting, u"c");
    Parts().GetAncillary(2)->source = u"Import";
    Parts().GetAncillary(3)->source = u"IMPORT";
    EXPECT_EQ(0, Parts().PurgeByTag(AncillaryDatabase::PurgeDelete, u""));
    EXPECT_EQ(2, Parts().PurgeByTag(AncillaryDatabase::PurgeClearTag, u"import"));
    EXPECT_TRUE(Parts().GetAncillary(2)->source.IsEmpty());
    // Part 2 is tagged anew while part 3 stays released, so the purge takes one part and leaves a
    // gap at 2.
    Parts().GetAncillary(2)->source = u"x";
    EXPECT_EQ(1, Parts().PurgeByTag(AncillaryDatabase::PurgeDelete, u"X"));
    EXPECT_EQ("a,-,c", Slots());
}

TEST_F(AncillaryDatabaseTest, AssignAndAdoptKeepNumbersAndGaps)
{
    Add(kFitting, u"a");
    Add(kFitting, u"b");
    Add(kFitting, u"c");
    Parts().DeleteAncillary(2);
    AncillaryDatabase copy;
    copy.Assign(Parts());
    EXPECT_EQ(3, copy.SlotCount());
    EXPECT_EQ(nullptr, copy.GetAncillary(2, true));
    EXPECT_NE(Parts().GetAncillary(3), copy.GetAncillary(3));

    AncillaryDatabase taker;
    taker.AddAncillary(new AncillaryPart(kFitting, u"old"));
    // The result fits 1 slot before less 3 slots after, the gap included. The parts move over
    // instead of being copied, which leaves the source empty.
    EXPECT_EQ(-2, taker.AdoptParts(copy));
    EXPECT_EQ(0, copy.SlotCount());
    EXPECT_EQ(u"c", Text(taker.GetAncillary(3)->name));
}

TEST_F(AncillaryDatabaseTest, ReadingDropsObsoletePartsAndKitsOfKits)
{
    const int32_t a = Add(kFitting, u"a");
    const int32_t inner = AddKit(u"inner", {a});
    // The numbers are a = 1, inner = 2 and outer = 3, so outer holds a part, another kit and
    // itself.
    const int32_t outer = AddKit(u"outer", {a, inner, 3});
    Add(AncillaryPart::ObsoleteClass, u"old");
    AncillaryPart* plain = Parts().GetAncillary(a);
    plain->kitBreaks.InsertAt(new AncillaryKitBreak(), -1);

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 2, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&Parts(), block));
    // Writing mends the kit itself and tells once for it.
    EXPECT_EQ(std::vector<int32_t>({a, 0, 0}), KitMembers(outer));
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_NE(std::u16string::npos, g_boxes[0].find(u"\"outer\" contained 2 references"));
    EXPECT_EQ(0, plain->kitBreaks.Count());

    AncillaryDatabase back;
    const int32_t accepted[] = {1, 2, -1};
    StoreArchive in(StoreArchive::Reading, 2, 0xFFFFFFFFu, accepted, 0);
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&back, block));
    EXPECT_EQ(0u, in.ErrorBits());
    EXPECT_EQ(nullptr, back.GetAncillary(4, true));   // class 4 is dropped
    ASSERT_NE(nullptr, back.GetAncillary(outer, true));
    EXPECT_EQ(u"inner", Text(back.GetAncillary(inner)->name));
}

TEST_F(AncillaryDatabaseTest, FileAndStreamCarryTheSection)
{
    DatabaseFolder folder(u"ancillaries");
    m_db.Database().SetArchived(false);
    Add(kFitting, u"a");
    Add(kSealant, u"b");
    Add(kFitting, u"c");
    Parts().DeleteAncillary(2);
    Parts().GetAncillary(3)->costEach = 4.25;
    ASSERT_TRUE(m_db.Database().SaveSection(VokDatabase::SectionAncillaries));

    InstalledDatabase loaded;
    loaded.Database().SetArchived(false);
    AncillaryDatabase& back = *loaded.Database().ancillaries;
    ASSERT_TRUE(back.Load(nullptr, true));
    EXPECT_EQ(3, back.SlotCount());
    EXPECT_EQ(nullptr, back.GetAncillary(2, true));
    EXPECT_EQ(4.25, back.GetAncillary(3)->costEach);

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&m_db.Database(), block));
    InstalledDatabase streamed;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&streamed.Database(), block);
    EXPECT_EQ(0u, in.ErrorBits());
    EXPECT_EQ(u"c", Text(streamed.Database().ancillaries->GetAncillary(3)->name));
    EXPECT_EQ(nullptr, streamed.Database().ancillaries->GetAncillary(2, true));

    // An archived database saves nothing.
    m_db.Database().SetArchived(true);
    // Marker contents: a write by Save would replace them.
    folder.Write(AncillaryDatabase::OwnFile, "kept");
    EXPECT_FALSE(Parts().Save());
    EXPECT_EQ("kept", folder.Read(AncillaryDatabase::OwnFile));
}

TEST_F(AncillaryDatabaseTest, DamagedFileKeepsThePartsAndIsNeverSavedOver)
{
    DatabaseFolder folder(u"ancillaries");
    m_db.Database().SetArchived(false);
    Add(kFitting, u"a");
    Add(kSealant, u"b");
    AddKit(u"kit", {1, 2});
    ASSERT_TRUE(Parts().Save());
    const std::string good = folder.Read(AncillaryDatabase::OwnFile);

    // The cuts run from an empty file, through a few leading bytes and the middle, to a file short
    // of one byte, so a loss at the very end has to count as damage too.
    for (size_t n : {size_t(0), size_t(4), size_t(17), good.size() / 3, good.size() / 2,
                     good.size() - 6, good.size() - 1}) {
        const std::string cut = good.substr(0, n);
        folder.Write(AncillaryDatabase::OwnFile, cut);
        EXPECT_FALSE(Parts().Load(nullptr, true)) << "cut at " << n;
        EXPECT_TRUE(m_db.Database().SectionFileDamaged(VokDatabase::SectionAncillaries));
        // A failed read must not leave half a list behind: the parts from before are still there,
        // kit members included.
        EXPECT_EQ("a,b,kit", Slots()) << "cut at " << n;
        EXPECT_EQ(std::vector<int32_t>({1, 2}), KitMembers(3));
        // Changes the database so that a save would have something new to write. The part gets
        // number 4 and is deleted again below, which gives the next cut the same start.
        Add(kFitting, u"new");
        EXPECT_FALSE(m_db.Database().SaveSection(VokDatabase::SectionAncillaries)) << n;
        EXPECT_EQ(cut, folder.Read(AncillaryDatabase::OwnFile)) << "cut at " << n;
        Parts().DeleteAncillary(4);
    }

    // Read whole again, it may be saved once more; a missing file empties it.
    folder.Write(AncillaryDatabase::OwnFile, good);
    EXPECT_TRUE(Parts().Load(nullptr, true));
    EXPECT_FALSE(m_db.Database().SectionFileDamaged(VokDatabase::SectionAncillaries));
    EXPECT_TRUE(m_db.Database().SaveSection(VokDatabase::SectionAncillaries));
    DeleteFileW(reinterpret_cast<const WCHAR*>(folder.Path(AncillaryDatabase::OwnFile).c_str()));
    // Load returns false here as for a damaged file, but the list is emptied and no damage is
    // marked, so SectionFileDamaged is what tells the two cases apart.
    EXPECT_FALSE(Parts().Load(nullptr, true));
    EXPECT_EQ(0, Parts().SlotCount());
    EXPECT_FALSE(m_db.Database().SectionFileDamaged(VokDatabase::SectionAncillaries));
}

} // namespace
