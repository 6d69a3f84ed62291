/*
 * Checks how SectionFile stores one object in a file of the database folder: the round trip,
 * missing against damaged files, accepted versions, folder and full paths, the permission to
 * write, failed writes and compression. Write and Read hand Sample's Serialise to the file as a
 * callback, so one function describes both directions. The fixture sets up the database state that
 * the checks depend on and swaps the message box handler, so that an error raises g_boxes instead
 * of stopping the run.
 */
#include "testing/VokTest.h"

#include <string>
#include <windows.h>

#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "database/SectionFile.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// A section of one number and one text.
class Sample : public Storable
{
public:
    explicit Sample(int32_t n = 0, const char16_t* t = u"") : number(n), text(t) {}
    static constexpr uint32_t ClassIdValue = 91750301;
    static Storable* Create() { return new Sample(); }
    uint32_t ClassId() const override { return ClassIdValue; }
    // Serves writing and reading alike; the archive's direction decides whether the members are
    // stored or overwritten. The order of the transfers is the stored layout, so a change here
    // changes what existing bytes mean.
    void Serialise(StoreArchive& archive) override
    {
        archive.Transfer(number);
        archive.TransferText(text);
        archive.EndObject();
    }

    int32_t number;
    VokText text;
};

bool Write(const SectionFile& file, Sample& sample, int32_t version = 1)
{
    return file.WriteObject(version, &sample, [&](StoreArchive& a) { sample.Serialise(a); });
}

// With accepted left null, a file stored under another version comes back as Damaged.
SectionFile::ReadResult Read(const SectionFile& file, Sample& into, int32_t version = 1,
                             const int32_t* accepted = nullptr)
{
    return file.ReadObject(version, accepted, false, [&](StoreArchive& a) { into.Serialise(a); });
}

int g_boxes = 0;

// Answers at once without showing anything; the counter is how a test learns that the user would
// have been told.
int32_t CountBox(const UiMessageRequest&)
{
    ++g_boxes;
    return IDCANCEL;
}

// An installed main database, a temporary database folder, the right to
// edit the database, and message boxes counted and cancelled.
struct SectionFileTest : public ::testing::Test
{
    SectionFileTest() : folder(u"sectionfile_"), previous(SetUiMessageHandler(CountBox))
    {
        StorableRegistry* registry = StorableRegistry::Instance();
        // The registry outlives the fixture, so the next test finds the class already there and
        // must not add it again.
        if (!registry->FindById(Sample::ClassIdValue))
            RegisterStorableClass(registry, &Sample::Create, Sample::ClassIdValue, u"Sample");
        installed.Database().SetArchived(false);
        g_boxes = 0;
    }
    // Puts the earlier handler back, or later tests would go on using the counter.
    ~SectionFileTest() override { SetUiMessageHandler(previous); }
    // Members are built in this order, so the database exists before the folder and is destroyed
    // after it.
    InstalledDatabase installed;
    DatabaseFolder folder;
    UiMessageHandler previous;
};

} // namespace

TEST_F(SectionFileTest, ReadsWhatWasWrittenAndTellsMissingFromDamaged)
{
    const SectionFile file(u"sample.VOK");
    Sample into(7, u"kept");
    int calls = 0;
    // For a missing file the callback must not run at all, so an object behind it keeps its
    // values.
    EXPECT_EQ(SectionFile::Missing,
              file.ReadObject(1, nullptr, true, [&](StoreArchive&) { ++calls; }));
    EXPECT_EQ(0, calls);
    EXPECT_FALSE(file.Exists());

    Sample written(42, u"Galvanised");
    ASSERT_TRUE(Write(file, written));
    EXPECT_TRUE(file.Exists());
    // The helper answers "<missing>" for a file that is not there.
    EXPECT_NE("<missing>", folder.Read(u"sample.VOK"));
    ASSERT_EQ(SectionFile::Read, Read(file, into));
    EXPECT_EQ(42, into.number);
    EXPECT_EQ(u"Galvanised", Text(into.text));

    const std::string whole = folder.Read(u"sample.VOK");
    const struct
    {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"not a section file", "not a section file at all"},
        {"cut short", whole.substr(0, whole.size() - 6)},
    };
    for (const auto& c : damaged) {
        folder.Write(u"sample.VOK", c.bytes);
        // A new object for each case, since a read that stops part way may already have filled a
        // member.
        Sample fresh;
        EXPECT_EQ(SectionFile::Damaged, Read(file, fresh)) << c.what;
    }
}

TEST_F(SectionFileTest, OlderVersionsReadOnlyWhenAccepted)
{
    const SectionFile file(u"older.VOK");
    Sample written(3, u"v1");
    ASSERT_TRUE(Write(file, written, 1));
    Sample into;
    EXPECT_EQ(SectionFile::Damaged, Read(file, into, 2));
    // The list is closed by -1. The stored version 1 is in it, so the file that was Damaged above
    // now reads.
    const int32_t accepted[] = {1, 2, -1};
    EXPECT_EQ(SectionFile::Read, Read(file, into, 2, accepted));
    EXPECT_EQ(3, into.number);
}

TEST_F(SectionFileTest, GivenFolderGetsItsSeparator)
{
    const std::u16string sub = folder.Path(u"sub");
    CreateDirectoryW(reinterpret_cast<const WCHAR*>(sub.c_str()), nullptr);
    Sample written(1, u"x");
    // The folder has no trailing separator. Joined without one, the file would land beside it as
    // "subin.VOK".
    ASSERT_TRUE(Write(SectionFile(u"in.VOK", sub.c_str()), written));
    EXPECT_NE("<missing>", folder.Read(u"sub\\in.VOK"));
    EXPECT_EQ("<missing>", folder.Read(u"subin.VOK"));

    // A full path is taken as it stands.
    Sample into;
    EXPECT_EQ(SectionFile::Read,
              Read(SectionFile::AtPath(folder.Path(u"sub\\in.VOK").c_str()), into));
    EXPECT_EQ(1, into.number);
}

TEST_F(SectionFileTest, MayWriteOnlyTheMainDatabaseWithTheRightAndNoFailedLoad)
{
    const struct
    {
        // Only the first row may write. Each other row changes one condition of it, so a wrong
        // result points to one cause.
        bool archived, right, loadFailed, expected;
    } cases[] = {
        {false, true, false, true},
        {true, true, false, false},
        {false, false, false, false},
        {false, true, true, false},
    };
    for (const auto& c : cases) {
        installed.Database().SetArchived(c.archived);
        DatabaseRight right(c.right);
        EXPECT_EQ(c.expected, SectionFile::MayWrite(c.loadFailed))
            << "archived " << c.archived << " right " << c.right << " failed " << c.loadFailed;
    }
    installed.Database().SetArchived(false);
}

TEST_F(SectionFileTest, FailedWriteLeavesTheOldFile)
{
    const SectionFile file(u"kept.VOK");
    Sample good(5, u"good");
    ASSERT_TRUE(Write(file, good));
    const std::string before = folder.Read(u"kept.VOK");

    Sample bad(6, u"a longer text than the one on disk");
    EXPECT_FALSE(file.WriteObject(1, &bad, [&](StoreArchive& a) {
        a.Transfer(bad.number);
        a.TransferText(bad.text);
        // Raised after both values went through, so the failure comes late; the old file must
        // still match byte for byte.
        a.RaiseError(StoreArchive::ErrorWriteShort);
    }));
    EXPECT_EQ(before, folder.Read(u"kept.VOK"));

    // A folder that is not there: the user is told.
    g_boxes = 0;
    // The count was reset so that a box from the error raised above cannot satisfy the next check.
    EXPECT_FALSE(Write(SectionFile(u"x.VOK", folder.Path(u"absent").c_str()), good));
    EXPECT_GE(g_boxes, 1);

    Sample into;
    EXPECT_EQ(SectionFile::Read, Read(file, into));
    EXPECT_EQ(5, into.number);
}

TEST_F(SectionFileTest, CompressedFilesFollowTheUsersOptionAndReadBack)
{
    UserInterfaceOptions& options = installed.Database().userOptions;
    options.compressFiles = 1;
    options.compressDatabase = 0;
    // Both options are needed: 1 with 0 gives false, 1 with 1 true, and 0 with 1 false again.
    EXPECT_FALSE(SectionFile::Compressed());
    Sample written(11, u"Aluminium sheet, Aluminium sheet, Aluminium sheet");
    ASSERT_TRUE(Write(SectionFile(u"plain.VOK"), written));

    options.compressDatabase = 1;
    EXPECT_TRUE(SectionFile::Compressed());
    ASSERT_TRUE(Write(SectionFile(u"packed.VOK"), written));
    EXPECT_NE(folder.Read(u"plain.VOK"), folder.Read(u"packed.VOK"));

    options.compressFiles = 0;
    EXPECT_FALSE(SectionFile::Compressed());
    Sample into;
    // The option is off by now, so the reader has to recognise a packed file without the current
    // setting.
    ASSERT_EQ(SectionFile::Read, Read(SectionFile(u"packed.VOK"), into));
    EXPECT_EQ(11, into.number);
    EXPECT_EQ(Text(written.text), Text(into.text));
}
