/*
 * Tests the user's interface options: the compression mode for each kind of file, saving and
 * loading, and the names of layout files. Save writes to the user's own folder, while Load looks
 * there first and then falls back to a shared copy in the database folder. Each test that touches
 * files works in a SettingsSandbox, which must exist before anything is saved or loaded. Loading
 * replaces the values in the object, but a failed load leaves them as they were.
 */
#include "testing/VokTest.h"
#include "app/ProgramPaths.h"
#include "database/UserInterfaceOptions.h"
#include "database/VokDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "persist/VokFile.h"

#include <windows.h>

#include <vector>

namespace {

std::string N(const VokText& t)
{
    return VokTestNarrow(t.CStr());
}

// Copies the list into a vector so that one comparison covers count, order and values.
std::vector<int> Owners(UserInterfaceOptions& options)
{
    std::vector<int> owners;
    for (int32_t i = 0; i < options.hiddenOwners.Count(); ++i)
        owners.push_back(options.hiddenOwners.At(i));
    return owners;
}

} // namespace

TEST(UserInterfaceOptionsTest, CompressionModeByFileKind)
{
    struct Case
    {
        int32_t files, jobs, items, database;
        int32_t kind;
        int32_t expected;
    };
    // compressFiles is the master switch: at 0 each kind gets 0. At 1 a kind gets its own mode,
    // passed through as a number (database 2 gives 2), and an unknown kind such as 4 or 0 gets 0.
    const Case cases[] = {
        {1, 1, 0, 2, UserInterfaceOptions::KindJob, 1},
        {1, 1, 0, 2, UserInterfaceOptions::KindItem, 0},
        {1, 1, 0, 2, UserInterfaceOptions::KindDatabase, 2},
        {1, 1, 1, 1, 4, 0},
        {1, 1, 1, 1, 0, 0},
        {0, 1, 1, 1, UserInterfaceOptions::KindJob, 0},
        {0, 1, 1, 1, UserInterfaceOptions::KindDatabase, 0},
    };
    for (const Case& c : cases) {
        UserInterfaceOptions options;
        options.compressFiles = c.files;
        options.compressJobs = c.jobs;
        options.compressItems = c.items;
        options.compressDatabase = c.database;
        EXPECT_EQ(c.expected, options.GetFileCompression(c.kind))
            << "files " << c.files << " kind " << c.kind;
    }
}

TEST(UserInterfaceOptionsTest, WrittenAndReadBackFromTheUsersFolder)
{
    SettingsSandbox box;
    InstalledDatabase db;
    UserInterfaceOptions written;
    written.startMode = 0;
    written.useCustomLayout = 1;
    written.layoutFile = box.Root() + u"Layouts/Mine.CJL";
    written.uiInt2 = 5;
    written.compressFiles = 1;
    written.compressJobs = 0;
    written.compressItems = 2;
    written.compressDatabase = 0;
    written.hiddenOwners.InsertAt(3, -1);
    // The largest 16-bit value must come back as 65535 and not as -1.
    written.hiddenOwners.InsertAt(0xFFFF, -1);
    ASSERT_TRUE(written.Save());
    ASSERT_TRUE(SettingsSandbox::Exists(box.UserFolder() + u"useropt.VOK"));

    UserInterfaceOptions read;
    // The 7 put in beforehand shows that Load replaces the list instead of adding to it.
    read.hiddenOwners.InsertAt(7, -1);
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(0, read.startMode);
    EXPECT_EQ(1, read.useCustomLayout);
    EXPECT_EQ(5, read.uiInt2);
    EXPECT_EQ(N(written.layoutFile), N(read.layoutFile));
    EXPECT_EQ((std::vector<int>{3, 0xFFFF}), Owners(read));
    // The writers of each kind take their mode from what was read.
    EXPECT_EQ(0, read.GetFileCompression(UserInterfaceOptions::KindJob));
    EXPECT_EQ(2, read.GetFileCompression(UserInterfaceOptions::KindItem));
    EXPECT_EQ(0, read.GetFileCompression(UserInterfaceOptions::KindDatabase));

    // The layout file is kept relative to the configuration folder.
    const VokText config = ProgramPaths::Instance()->ConfigFolder();
    ProgramPaths::Instance()->SetConfigFolder((box.Root() + u"Moved/").CStr());
    UserInterfaceOptions moved;
    ASSERT_TRUE(moved.Load());
    ProgramPaths::Instance()->SetConfigFolder(config.CStr());
    // The file holds just the part below the old folder, Layouts/Mine.CJL, and Load joins it to
    // whichever folder is current.
    EXPECT_EQ(N(box.Root() + u"Moved/Layouts/Mine.CJL"), N(moved.layoutFile));

    // An empty owner list reads back empty, whatever the list held.
    written.hiddenOwners.RemoveAll();
    written.layoutFile.Clear();
    ASSERT_TRUE(written.Save());
    ASSERT_TRUE(read.Load());
    EXPECT_TRUE(Owners(read).empty());
    EXPECT_TRUE(read.layoutFile.IsEmpty());
}

TEST(UserInterfaceOptionsTest, SharedFileServesUntilTheUserHasOne)
{
    SettingsSandbox box;
    InstalledDatabase db;
    UserInterfaceOptions shared;
    shared.startMode = 1;
    ASSERT_TRUE(shared.Save());
    // Save has no way to write the shared copy, so the file saved above is moved from the user's
    // folder to the database folder. Load then finds nothing of the user's and has to fall back.
    VokText database = SettingsSandbox::Folder(9);
    SettingsSandbox::MakeFolder(database);
    VokFile own((box.UserFolder() + u"useropt.VOK").CStr());
    ASSERT_TRUE(own.MoveTo((database + u"useropt.VOK").CStr(), false, nullptr, false));

    UserInterfaceOptions read;
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(1, read.startMode);
    // Saving always goes to the user's own folder.
    read.startMode = 0;
    ASSERT_TRUE(read.Save());
    EXPECT_TRUE(SettingsSandbox::Exists(box.UserFolder() + u"useropt.VOK"));
    // Both files exist now, the shared one with 1 and the user's with 0. Reading 0 shows that the
    // user's file wins.
    UserInterfaceOptions again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(0, again.startMode);
}

TEST(UserInterfaceOptionsTest, MissingOrDamagedFileLeavesTheOptionsSilently)
{
    SettingsSandbox box;
    UserInterfaceOptions options;
    // Set before loading so that the checks can compare it after each failure: first with no file,
    // then with one whose content is not an options file.
    options.compressJobs = 0;
    EXPECT_FALSE(options.Load());
    EXPECT_EQ(0, options.compressJobs);
    SettingsSandbox::WriteText(box.UserFolder() + u"useropt.VOK", "not an options file");
    EXPECT_FALSE(options.Load());
    EXPECT_EQ(0, options.compressJobs);
    EXPECT_EQ(2, options.startMode);
    EXPECT_TRUE(SettingsSandbox::Messages().empty());
}

TEST(UserInterfaceOptionsTest, LayoutFileNames)
{
    SettingsSandbox box;
    InstalledDatabase db;   // numbered dictionary texts
    UserInterfaceOptions options;
    // With no layout file set, the path is built from dictionary text 1604 in the sandbox root,
    // and the title is the same name without folder and extension.
    EXPECT_EQ(N(box.Root() + IdText(1604).c_str() + u".CJL"), N(options.GetLayoutFilePath()));
    EXPECT_EQ(N(VokText(IdText(1604).c_str())), N(options.GetLayoutFileTitle()));

    VokText first = options.NewLayoutFilePath();
    EXPECT_EQ(N(box.Root() + IdText(136).c_str() + u".CJL"), N(first));
    // The file must really exist: the next call tests for names already taken on disk and only
    // then adds "#2".
    SettingsSandbox::WriteText(first, "layout");
    VokText second = options.NewLayoutFilePath();
    EXPECT_EQ(N(box.Root() + IdText(136).c_str() + u"#2.CJL"), N(second));
    // Asking for a new path also stores it in layoutFile, so from here on the path and title come
    // from that name and no longer from the default.
    EXPECT_EQ(N(second), N(options.layoutFile));
    EXPECT_EQ(N(second), N(options.GetLayoutFilePath()));
    EXPECT_EQ(N(VokText(IdText(136).c_str()) + u"#2"), N(options.GetLayoutFileTitle()));
}
