/*
 * Stores a VokDatabase in both of its forms and reads it back: as one file per section in the
 * database folder, and as a single stream of chunks. The fixture supplies a temporary folder and
 * collects message texts, so a test can compare the bytes on disk as well as what the user would
 * be told. FillSections and ExpectSameSections belong together: the second expects the gap,
 * version and history that the first puts into the seams. Further tests cover damaged files, saves
 * that must be refused, and streams whose chunks are absent or of another version.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>
#include <vector>
#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/DbTestEntry.h"
#include "persist/StoreArchive.h"

namespace {

// Global because the handler is a plain function without access to the fixture. SetUp clears it,
// so texts from one test are not counted in the next.
std::vector<std::string> g_messages;

// Answers as if the user had pressed OK, so a test runs on without a box waiting for input.
int32_t CaptureMessage(const UiMessageRequest& request)
{
    g_messages.push_back(VokTestNarrow(request.text));
    return IDOK;
}

// The database folder pointed at a fresh temporary folder, the right to edit
// the database, and message boxes captured; all undone afterwards.
class VokDatabaseFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.reset(new DatabaseFolder(u"dbentry_files_"));
        m_handler = SetUiMessageHandler(CaptureMessage);
        g_messages.clear();
        RegisterTestEntry();
    }
    void TearDown() override
    {
        SetUiMessageHandler(m_handler);
        m_folder.reset();
    }
    std::string Read(const char16_t* name) const { return m_folder->Read(name); }
    void Write(const char16_t* name, const std::string& bytes) const { m_folder->Write(name, bytes); }

    std::unique_ptr<DatabaseFolder> m_folder;
    UiMessageHandler m_handler = nullptr;
};

TestEntry* Entry(const char16_t* name, int32_t value)
{
    return new TestEntry(name, u"", value);
}

// Gives each holder section records of its own, with a gap in the seams.
void FillSections(VokDatabase& db)
{
    db.seams.AddEntry(Entry(u"S1", 1));
    db.seams.AddEntry(Entry(u"gap", 0));
    db.seams.AddEntry(Entry(u"S3", 3));
    // The slot is emptied, not removed, so S3 keeps number 3 and the names read S1,-,S3. Saving
    // and loading must preserve that numbering.
    db.seams.SetEntry(2, nullptr);
    // Leaves S3 at version 2 with one line of history, the two figures ExpectSameSections looks
    // for.
    db.seams.GetEntry(3, true)->locker.Change(2, 1, VokText(u"published"));
    db.connectors.AddEntry(Entry(u"C1", 10));
    db.notches.AddEntry(Entry(u"N1", 20));
    db.stiffeners.AddEntry(Entry(u"T1", 30));
    db.splitters.AddEntry(Entry(u"P1", 40));
    db.airturns.AddEntry(Entry(u"V1", 50));
    db.supports.AddEntry(Entry(u"U1", 60));
    db.facings.AddEntry(Entry(u"F1", 70));
    db.setup.versionUnownedEntries = 1;
    db.setup.joinGap = 0.75;
}

// Puts names and values into one string, so that a failed comparison shows the whole section.
// Entry numbers start at 1 and empty slots are counted: the seams of FillSections give "S1,-,S3:1
// - 3 ". The cast requires that the holder contains nothing but TestEntry records.
std::string Values(DbHolder& holder)
{
    std::string s = Names(holder) + ":";
    for (int32_t n = 1; n <= holder.CountEntries(true); ++n) {
        TestEntry* e = static_cast<TestEntry*>(holder.GetEntry(n, true));
        s += e ? std::to_string(e->value) + " " : std::string("- ");
    }
    return s;
}

// Compares the eight holders pairwise, so both arrays must list the sections in the same order.
// The last two checks use fixed figures from FillSections and therefore hold only for databases
// filled by it.
void ExpectSameSections(VokDatabase& a, VokDatabase& b)
{
    DbHolder* left[] = {&a.seams, &a.connectors, &a.notches, &a.stiffeners, &a.splitters,
                        &a.airturns, &a.supports, &a.facings};
    DbHolder* right[] = {&b.seams, &b.connectors, &b.notches, &b.stiffeners, &b.splitters,
                         &b.airturns, &b.supports, &b.facings};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Values(*left[i]), Values(*right[i])) << "section " << left[i]->SectionId();
    EXPECT_EQ(a.setup.versionUnownedEntries, b.setup.versionUnownedEntries);
    EXPECT_EQ(a.setup.joinGap, b.setup.joinGap);
    EXPECT_EQ(2, b.seams.GetEntry(3, true)->locker.GetVersion());
    EXPECT_EQ(1, b.seams.GetEntry(3, true)->locker.HistoryCount());
}

} // namespace

TEST_F(VokDatabaseFilesTest, SavedToTheFolderAndLoadedBackSectionBySection)
{
    InstalledDatabase source;
    // A new database counts as archived until it is loaded, and an archived one is refused when it
    // saves to the folder, so the flag is dropped first.
    source.Database().SetArchived(false);
    FillSections(source.Database());
    EXPECT_TRUE(source.Database().SaveAll());
    // Eight holder files and the setup file. Read answers "<missing>" for a file that does not
    // exist, which is what the check rules out.
    for (const char16_t* name : {u"seam.VOK", u"Connectr.VOK", u"Notches.VOK", u"STIFFNER.VOK",
                                 u"splitter.VOK", u"Airturn.VOK", u"SUPPORT.VOK", u"FACINGS.VOK",
                                 u"SETUP.VOK"})
        EXPECT_NE("<missing>", Read(name)) << VokTestNarrow(name);

    InstalledDatabase loaded;
    EXPECT_TRUE(loaded.Database().IsArchived());
    EXPECT_TRUE(loaded.Database().LoadAll(nullptr));
    EXPECT_FALSE(loaded.Database().IsArchived());
    ExpectSameSections(source.Database(), loaded.Database());
    EXPECT_TRUE(g_messages.empty());

    // One section saved on its own touches only its file.
    const std::string connectorsBefore = Read(u"Connectr.VOK");
    // Removing entry 1 leaves its slot empty instead of moving the others up. With slot 2 already
    // empty, the reloaded seams read "-,-,S3".
    loaded.Database().seams.RemoveEntry(1);
    EXPECT_TRUE(loaded.Database().SaveSection(VokDatabase::SectionSeams));
    EXPECT_EQ(connectorsBefore, Read(u"Connectr.VOK"));
    InstalledDatabase again;
    again.Database().LoadAll(nullptr);
    EXPECT_EQ("-,-,S3", Names(again.Database().seams));

    // A list of ids no section uses saves nothing and succeeds.
    DynArray<int32_t> unused;
    unused.InsertAt(999, -1);
    EXPECT_TRUE(again.Database().SaveSections(&unused, 0, nullptr));
}

TEST_F(VokDatabaseFilesTest, DamagedSectionFileIsReportedKeptAndNotOverwritten)
{
    {
        // The source lives in a scope of its own, so it is gone before the loading database is
        // installed.
        InstalledDatabase source;
        source.Database().SetArchived(false);
        FillSections(source.Database());
        ASSERT_TRUE(source.Database().SaveAll());
    }
    std::string damaged = Read(u"seam.VOK");
    // Half of the real file is kept and 40 stray bytes follow, so the file begins like a good one
    // and goes wrong only further in.
    damaged.resize(damaged.size() / 2);
    damaged += std::string(40, '\xEE');
    Write(u"seam.VOK", damaged);

    InstalledDatabase loaded;
    // The load's result is not checked. The outcome is read from the single message, which must
    // name the file, and from the damage flag of each section.
    loaded.Database().LoadAll(GetDesktopWindow());
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_NE(std::string::npos, g_messages[0].find("seam.VOK")) << g_messages[0];
    EXPECT_TRUE(loaded.Database().SectionFileDamaged(VokDatabase::SectionSeams));
    EXPECT_FALSE(loaded.Database().SectionFileDamaged(VokDatabase::SectionConnectors));
    EXPECT_EQ("C1", Names(loaded.Database().connectors));
    EXPECT_EQ("F1", Names(loaded.Database().facings));

    // The damaged file stays as it is; the other sections still save.
    loaded.Database().seams.AddEntry(Entry(u"new", 5));
    loaded.Database().connectors.AddEntry(Entry(u"C2", 11));
    // False because the seams were held back, although the rest was written: the connectors read
    // back below as C1,C2.
    EXPECT_FALSE(loaded.Database().SaveAll());
    EXPECT_EQ(damaged, Read(u"seam.VOK"));
    InstalledDatabase again;
    again.Database().LoadAll(nullptr);
    EXPECT_EQ("C1,C2", Names(again.Database().connectors));
    EXPECT_TRUE(again.Database().SectionFileDamaged(VokDatabase::SectionSeams));

    // A damaged setup file is kept too.
    Write(u"SETUP.VOK", std::string("\x01\x02\x03", 3));
    InstalledDatabase third;
    third.Database().LoadAll(nullptr);
    EXPECT_TRUE(third.Database().SectionFileDamaged(VokDatabase::SectionSetup));
    // The result is left unchecked; what counts is that the three bytes on disk are still there.
    third.Database().SaveSection(VokDatabase::SectionSetup);
    EXPECT_EQ(std::string("\x01\x02\x03", 3), Read(u"SETUP.VOK"));
}

TEST_F(VokDatabaseFilesTest, JobDatabaseServesWhileInUseAndFolderSavesAreRefused)
{
    InstalledDatabase main;
    main.Database().SetArchived(false);
    FillSections(main.Database());
    ASSERT_TRUE(main.Database().SaveAll());
    // The bytes are kept so that a refused save can be told from one that wrote something.
    const std::string seams = Read(u"seam.VOK");
    const std::string setup = Read(u"SETUP.VOK");

    VokDatabase job;
    job.SetArchived(true);
    job.seams.AddEntry(Entry(u"from the job", 1));
    job.setup.joinGap = 9;
    // From here the job database is the one in use and the main one is not, until SetCurrent puts
    // the main one back.
    VokDatabase::SetCurrent(&job);
    EXPECT_EQ(&job, VokDatabase::Get());
    EXPECT_FALSE(job.SaveAll());
    EXPECT_FALSE(job.SaveSection(VokDatabase::SectionSeams));
    // While the job's copy is in use the main database's sections refuse too.
    main.Database().seams.AddEntry(Entry(u"meanwhile", 2));
    // The main database is not archived and the right to edit is there, so it is refused only
    // because another database is in use. The same call succeeds once it is current again.
    EXPECT_FALSE(main.Database().SaveSection(VokDatabase::SectionSeams));
    EXPECT_EQ(seams, Read(u"seam.VOK"));
    EXPECT_EQ(setup, Read(u"SETUP.VOK"));
    VokDatabase::SetCurrent(&main.Database());

    EXPECT_EQ(&main.Database(), VokDatabase::Get());
    EXPECT_TRUE(main.Database().SaveSection(VokDatabase::SectionSeams));
    // The record added in the meantime stayed in memory and reaches the file with this save.
    EXPECT_NE(seams, Read(u"seam.VOK"));

    // Without the right to edit the database nothing is written either.
    DatabaseRight none(false);
    const std::string now = Read(u"seam.VOK");
    main.Database().seams.AddEntry(Entry(u"no right", 3));
    EXPECT_FALSE(main.Database().SaveAll());
    EXPECT_EQ(now, Read(u"seam.VOK"));
}

namespace {

// Writes the source into a memory block and reads that block into the target. The result is the
// reader's error bits, 0 meaning none; a failed write gives 0xFFFFFFFF, so it cannot pass for a
// good round trip. The source is any Storable, which lets RawDatabaseStream stand in for a real
// database.
uint32_t StreamRoundTrip(Storable& source, VokDatabase& target)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    if (!out.WriteObjectToBuffer(&source, block))
        return 0xFFFFFFFFu;
    StoreArchive in(StoreArchive::Reading, 1, 0, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&target, block);
    return in.ErrorBits();
}

// A database stream written chunk by chunk: versions by chunk position
// (the 34 chunks of the full mask), a member object for none of them.
class RawDatabaseStream : public Storable
{
public:
    std::vector<int32_t> versions;
    // Gives the database's own class id, so the block presents itself as a stored VokDatabase when
    // it is read into one.
    uint32_t ClassId() const override { return VokDatabase::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // Each chunk is closed with NextSection even when its version is 0 and nothing follows it.
        // Skipping the call would shift all later chunks to the wrong position.
        for (int32_t v : versions) {
            archive.Transfer(v);
            if (v != 0) {
                int32_t junk = 77;   // not an object of the member's class
                archive.Transfer(junk);
            }
            archive.NextSection();
        }
        archive.EndObject();
    }
};

} // namespace

TEST_F(VokDatabaseFilesTest, WholeDatabaseStreamRoundTrip)
{
    InstalledDatabase source;
    FillSections(source.Database());
    InstalledDatabase target;
    // Must be gone after reading: were the stream's connectors added to the present ones, the
    // sections would differ.
    target.Database().connectors.AddEntry(Entry(u"replaced", 1));
    ASSERT_EQ(0u, StreamRoundTrip(source.Database(), target.Database()));
    ExpectSameSections(source.Database(), target.Database());
    EXPECT_EQ(1, target.Database().streamLoaded);
    EXPECT_TRUE(g_messages.empty());

    // Fabrication only: the setup travels as the last chunk.
    source.Database().groupMask = 1;
    target.Database().groupMask = 1;
    // The gap is changed and the seams are emptied, so the values checked below can only have come
    // from the second stream, not from the first round trip.
    target.Database().setup.joinGap = 0.1;
    target.Database().seams.Clear();
    ASSERT_EQ(0u, StreamRoundTrip(source.Database(), target.Database()));
    EXPECT_EQ(0.75, target.Database().setup.joinGap);
    EXPECT_EQ("S1,-,S3", Names(target.Database().seams));
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(VokDatabaseFilesTest, StreamWithSectionsOfUnreadVersionsWarnsAndKeepsThem)
{
    InstalledDatabase db;
    struct Case { int32_t connectorsVersion; const char* why; };
    const Case cases[] = {
        {3, "connectors of an older version are skipped"},
        {0, "a stream without any section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        g_messages.clear();
        RawDatabaseStream raw;
        raw.versions.assign(34, 0);
        // Chunk 4 is the connectors' position. The first row gives it version 3 with an unusable
        // number behind it, the second row leaves all 34 chunks at version 0.
        raw.versions[4] = c.connectorsVersion;
        VokDatabase target;
        target.connectors.AddEntry(Entry(u"kept", 1));
        target.seams.AddEntry(Entry(u"kept too", 1));
        // The error bits are ignored on purpose; the records kept and the message tell the
        // outcome.
        StreamRoundTrip(raw, target);
        EXPECT_EQ("kept", Names(target.connectors));
        EXPECT_EQ("kept too", Names(target.seams));
        // One message for the whole stream, not one for each section that was not read.
        ASSERT_EQ(1u, g_messages.size());
        EXPECT_NE(std::string::npos, g_messages[0].find("Not all of the database"));
    }

    // With missing sections loaded from the folder, an absent seams chunk
    // takes the seams file.
    db.Database().SetArchived(false);
    db.Database().seams.AddEntry(Entry(u"on disk", 1));
    ASSERT_TRUE(db.Database().SaveSection(VokDatabase::SectionSeams));
    RawDatabaseStream raw;
    raw.versions.assign(34, 0);
    VokDatabase target;
    // Set on the target before reading. Without it the seams would stay empty here, as an absent
    // chunk otherwise leaves the section as it was.
    target.loadMissingSections = 1;
    StreamRoundTrip(raw, target);
    EXPECT_EQ("on disk", Names(target.seams));
}
