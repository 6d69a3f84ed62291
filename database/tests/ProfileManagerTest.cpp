/*
 * Checks how the active profile decides which folders are used, how the profile list is searched,
 * stored and loaded, and what a switch does to the folders and the loaded database. The tests work
 * on the one shared profile manager, inside a sandboxed root folder and with an installed database
 * that starts out as archived. A profile is active through its name, which is matched against the
 * list, so tests set that name directly when they need a state without a real switch. Saving also
 * depends on the right to edit the database, which a scoped object grants or withholds.
 */
#include "testing/VokTest.h"
#include "app/ProgramPaths.h"
#include "database/ProfileManager.h"
#include "database/VokDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "persist/VokFile.h"
#include "testing/VokStreamCuts.h"

namespace {

std::string N(const VokText& t)
{
    return VokTestNarrow(t.CStr());
}

// The sandbox with a database of its own, installed as the one in use.
class ProfileManagerTest : public testing::Test
{
protected:
    // The stored classes have to be registered before a list can be written to or read from its
    // file.
    ProfileManagerTest() : profiles(ProfileManager::Get()) { VokDatabase::RegisterStoredClasses(); }

    int32_t Add(const char16_t* name, const VokText& folder, int32_t flags)
    {
        return profiles.Add(new ProfileSettings(name, folder.CStr(), flags));
    }

    // Members are built in this order and destroyed in reverse: the sandbox stands before the
    // database is installed and before the manager is first asked for, and it outlives both uses.
    SettingsSandbox box;
    InstalledDatabase db;
    ProfileManager& profiles;
};

} // namespace

TEST_F(ProfileManagerTest, DatabaseFolderFollowsTheActiveProfile)
{
    const std::string root = N(box.Root());
    struct Case
    {
        const char* what;
        const char16_t* active;
        int32_t flags;
        std::string database, main;
    };
    // Bit 1 of the flags gives a profile its own database, bit 4 its own folders, and 5 is both.
    // The value -1 has all bits set and yet must count as neither, so it has to be recognised
    // before the bits are tested. Names match without regard to case, and an empty or unknown name
    // means the root folders.
    const Case cases[] = {
        {"no profile", u"", 5, root + "DATABASE/", root},
        {"own database only", u"shop", 1, root + "Shop/DATABASE/", root},
        {"own database and folders", u"SHOP", 5, root + "Shop/DATABASE/", root + "Shop/"},
        {"own folders only", u"Shop", 4, root + "DATABASE/", root + "Shop/"},
        {"flags not set yet", u"Shop", -1, root + "DATABASE/", root},
        {"unknown name", u"Elsewhere", 5, root + "DATABASE/", root},
    };
    for (const Case& c : cases) {
        // The manager keeps its content between rounds, so without this the Shop of an earlier
        // case, with other flags, would be found first.
        profiles.ClearContent();
        Add(u"Shop", box.Root() + u"Shop", c.flags);
        profiles.activeName = c.active;
        EXPECT_EQ(c.database, N(profiles.GetDatabaseFolder())) << c.what;
        EXPECT_EQ(c.main, N(profiles.GetMainFolder())) << c.what;
    }

    // Written with backslashes and a trailing one.
    profiles.ClearContent();
    // The replacement also turns the slashes of the root around. The folders returned must still
    // have forward slashes and a single separator before ITEMS.
    VokText windowsFolder = box.Root() + u"Win\\";
    windowsFolder.ReplaceChar(u'/', u'\\');
    Add(u"Win", windowsFolder, 5);
    profiles.activeName = u"Win";
    // The last argument only decides whether the path ends in a slash.
    EXPECT_EQ(root + "Win/ITEMS", N(profiles.GetProfileFolder(36, false)));
    EXPECT_EQ(root + "Win/ITEMS/", N(profiles.GetProfileFolder(36, true)));
    EXPECT_EQ(root + "Win/IMAGES/", N(profiles.GetOverrideFolder(34, true)));
    EXPECT_EQ(root + "Win/", N(profiles.GetFoldersIniFolder()));
    // With the flags lowered from 5 to 1 the profile no longer overrides the items folder, so the
    // answer is empty, while its database folder is still its own.
    profiles.At(0)->flags = 1;
    EXPECT_TRUE(profiles.GetOverrideFolder(36, true).IsEmpty());
    EXPECT_EQ(root + "Win/DATABASE", N(profiles.GetOverrideFolder(9, false)));
}

TEST_F(ProfileManagerTest, FindAddAndRemove)
{
    // An entry without a name really is in the list, so the empty search below fails by rule and
    // not for want of a match.
    Add(u"", box.Root() + u"Empty", 1);
    Add(u"Alpha", box.Root() + u"A", 1);
    Add(u"ALPHA", box.Root() + u"B", 1);
    EXPECT_EQ(-1, profiles.FindByName(u""));
    EXPECT_EQ(-1, profiles.FindByName(nullptr));
    // Add accepts names that differ only in case; the search ignores case and returns the first,
    // index 1 and not 2.
    EXPECT_EQ(1, profiles.FindByName(u"alpha"));
    EXPECT_EQ(-1, profiles.FindByName(u"Beta"));

    profiles.activeName = u"Alpha";
    // Index 1 is the active profile and cannot be removed; 3 and -1 lie outside the valid 0 to 2.
    EXPECT_FALSE(profiles.Remove(1));
    EXPECT_FALSE(profiles.Remove(3));
    EXPECT_FALSE(profiles.Remove(-1));
    EXPECT_EQ(3, profiles.Count());
    // ALPHA matches the active name too, but the active profile is the first match, index 1, so
    // this one may go.
    EXPECT_TRUE(profiles.Remove(2));
    EXPECT_EQ(2, profiles.Count());
    EXPECT_EQ(1, profiles.GetActiveIndex());
}

TEST_F(ProfileManagerTest, NamesThatWouldLeaveTheProfilesFolderAreRefused)
{
    struct Case
    {
        const char16_t* name;
        bool valid;
    };
    // A dot inside a name is allowed, but a name of nothing but dots and spaces is not.
    // Separators, a colon, control characters, wildcards and quotes are refused, as are empty and
    // null.
    const Case cases[] = {
        {u"Workshop 2", true}, {u"v1.5", true},    {u"..", false},   {u".", false},
        {u". .", false},       {u"../Up", false},  {u"a/b", false},  {u"a\\b", false},
        {u"C:Root", false},    {u"", false},       {nullptr, false}, {u"tab\there", false},
        {u"what?", false},     {u"x*", false},     {u"\"q\"", false},
    };
    for (const Case& c : cases) {
        const char16_t* shown = c.name ? c.name : u"(null)";
        EXPECT_EQ(c.valid, ProfileManager::IsValidName(c.name)) << VokTestNarrow(shown);
        // Gives an empty path for exactly the names refused above, so a caller can test the folder
        // alone.
        VokText folder = ProfileManager::DefaultFolderFor(c.name);
        EXPECT_EQ(c.valid, !folder.IsEmpty()) << VokTestNarrow(shown);
    }
    EXPECT_EQ(N(box.Root()) + "PROFILES/Workshop 2/",
              N(ProfileManager::DefaultFolderFor(u"Workshop 2")));
}

TEST_F(ProfileManagerTest, ListIsStoredWithFoldersRelativeToTheProfilesFolder)
{
    // Saving is refused without this right, which lasts as long as the object.
    DatabaseRight right(true);
    const VokText profilesFolder = SettingsSandbox::Folder(39);
    SettingsSandbox::MakeFolder(profilesFolder);
    // One folder lies beside the profiles folder and one inside it, so the stored form has to cope
    // with a step upwards as well as one down.
    Add(u"Beside", box.Root() + u"Other/", 5);
    Add(u"Inside", profilesFolder + u"Mine/", 1);
    ASSERT_TRUE(profiles.Save(nullptr, false, true));
    EXPECT_TRUE(SettingsSandbox::Exists(profilesFolder + u"profiles.vok"));

    // The whole installation moves: the folders move with it.
    const VokText moved = box.Root() + u"moved/";
    SettingsSandbox::MakeFolder(moved + u"PROFILES/");
    VokFile file((profilesFolder + u"profiles.vok").CStr());
    ASSERT_TRUE(file.MoveTo((moved + u"PROFILES/profiles.vok").CStr(), false, nullptr, false));
    // Only the list file was moved; this makes the manager look for it in the new place, and
    // stored folders are resolved from there.
    ProgramPaths::Instance()->Override(39, (moved + u"PROFILES").CStr(), false);

    profiles.ClearContent();
    // Must be gone after loading: Load replaces the list and does not add to it.
    Add(u"Stale", box.Root(), 1);
    ASSERT_TRUE(profiles.Load(nullptr, true));
    ASSERT_EQ(2, profiles.Count());
    EXPECT_EQ("Beside", N(profiles.At(0)->name));
    // Seen from PROFILES, Other is one level up and then down, so from moved/PROFILES it leads to
    // moved/Other.
    EXPECT_EQ(N(moved) + "Other/", N(profiles.At(0)->folder));
    EXPECT_EQ(5, profiles.At(0)->flags);
    EXPECT_EQ(N(moved) + "PROFILES/Mine/", N(profiles.At(1)->folder));
    EXPECT_EQ(1, profiles.At(1)->flags);

    // Without the right to edit the database the list is not written.
    DatabaseRight without(false);
    EXPECT_FALSE(profiles.Save(nullptr, false, true));
}

TEST_F(ProfileManagerTest, EveryCutOrDamagedListFailsAndIsNeverSavedOver)
{
    DatabaseRight right(true);
    const VokText profilesFolder = SettingsSandbox::Folder(39);
    SettingsSandbox::MakeFolder(profilesFolder);
    // The first function writes a good list, the second reads the file and reports whether that
    // worked. Both ignore their argument, because Save and Load find profiles.vok through the
    // profiles folder, the same path that is handed over at the end.
    VokCheckStoredKind({"profile list",
                        [](const std::u16string&) {
                            ProfileManager list;
                            list.Add(new ProfileSettings(u"Inside", nullptr, 1));
                            list.Add(new ProfileSettings(u"Shop", nullptr, 5));
                            return list.Save(nullptr, false, true);
                        },
                        [](const std::u16string&) {
                            // A new manager for each attempt, so nothing read earlier can hide a
                            // failure.
                            ProfileManager list;
                            const bool read = list.Load(nullptr, true);
                            // Saves even after a failed load: the manager must remember the
                            // failure and leave the damaged file as it is.
                            list.Save(nullptr, false, true);
                            return read;
                        }},
                       (profilesFolder + u"profiles.vok").CStr());
}

TEST_F(ProfileManagerTest, SwitchingPointsTheFoldersAtTheProfile)
{
    const std::string root = N(box.Root());
    // Read before the first switch, because switching to Shop redirects this folder.
    const VokText configuredItems = SettingsSandbox::Folder(36);
    Add(u"Shop", box.Root() + u"Shop", 5);
    Add(u"Lean", box.Root() + u"Lean", 1);

    // The result says whether a database was loaded, not whether the switch took place, so false
    // here goes with a changed active index.
    EXPECT_FALSE(profiles.SetActive(0, false, nullptr));   // switched, nothing loaded
    EXPECT_EQ(0, profiles.GetActiveIndex());
    EXPECT_EQ(root + "Shop/ITEMS/", N(SettingsSandbox::Folder(36)));
    EXPECT_EQ(root + "Shop/IMAGES/", N(SettingsSandbox::Folder(34)));
    // Switching creates the folders the profile has for itself; Lean, with flags 1, later gets no
    // ITEMS folder.
    EXPECT_TRUE(SettingsSandbox::Exists(box.Root() + u"Shop/DATABASE"));
    EXPECT_TRUE(SettingsSandbox::Exists(box.Root() + u"Shop/ITEMS"));
    EXPECT_FALSE(profiles.SetActive(0, true, nullptr));    // already active

    // Own database only: items and images go back to the configured folders.
    EXPECT_FALSE(profiles.SetActive(1, false, nullptr));
    EXPECT_EQ(N(configuredItems), N(SettingsSandbox::Folder(36)));
    EXPECT_EQ(root + "Lean/DATABASE/", N(profiles.GetDatabaseFolder()));
    EXPECT_FALSE(SettingsSandbox::Exists(box.Root() + u"Lean/ITEMS"));

    // A job's archived database in use: the switch is undone.
    EXPECT_TRUE(db.Database().IsArchived());
    EXPECT_FALSE(profiles.SetActive(0, true, nullptr));
    EXPECT_EQ("Lean", N(profiles.GetActiveName(false)));

    // The main database: the switch loads it.
    db.Database().SetArchived(false);
    // An index of -1 means no profile, and the root database is loaded in its place.
    EXPECT_TRUE(profiles.SetActive(-1, true, nullptr));
    EXPECT_EQ(-1, profiles.GetActiveIndex());
    // With true the name is meant for display and becomes a UI text when no profile is active;
    // with false, as above, it is the plain name.
    EXPECT_EQ(IdText(4810), std::u16string(profiles.GetActiveName(true).CStr()));
    EXPECT_EQ(root + "DATABASE/", N(profiles.GetDatabaseFolder()));
    EXPECT_FALSE(profiles.SetActive(-1, true, nullptr));    // none already
    // An index outside the list counts as -1, which is already the state, so nothing is loaded.
    EXPECT_FALSE(profiles.SetActive(7, true, nullptr));     // outside the list: none
    EXPECT_FALSE(db.Database().IsArchived());
}

TEST_F(ProfileManagerTest, StartUpTakesTheProfileRememberedForTheUser)
{
    // Kept so that the last lines can restore the remembered name, which this test overwrites
    // twice.
    const VokText before = ProfileManager::ReadActiveName();
    Add(u"Shop", box.Root() + u"Shop", 1);
    profiles.activeName = u"shop";
    ASSERT_TRUE(profiles.SaveActiveName());
    EXPECT_EQ("shop", N(ProfileManager::ReadActiveName()));

    // With the name emptied, an active profile after start-up can come only from the stored name.
    // It was stored as "shop" and still finds Shop.
    profiles.activeName.Clear();
    EXPECT_TRUE(profiles.LoadAtStartup(nullptr));
    EXPECT_EQ(0, profiles.GetActiveIndex());
    EXPECT_FALSE(db.Database().IsArchived());
    EXPECT_TRUE(SettingsSandbox::Exists(box.Root() + u"Shop/DATABASE"));

    // A remembered name that matches no profile leaves none active.
    profiles.activeName = u"Gone";
    ASSERT_TRUE(profiles.SaveActiveName());
    profiles.activeName.Clear();
    // A name without a match is no failure: the database is loaded all the same, just without a
    // profile.
    EXPECT_TRUE(profiles.LoadAtStartup(nullptr));
    EXPECT_EQ(-1, profiles.GetActiveIndex());

    profiles.activeName = before;
    profiles.SaveActiveName();
}

TEST_F(ProfileManagerTest, CaptionNamesTheProfileOrTheArchivedDatabase)
{
    Add(u"Shop", box.Root() + u"Shop", 1);
    profiles.activeName = u"Shop";
    VokText caption;
    db.Database().SetArchived(false);
    {
        // With the right to edit, the caption names the active profile. A title is put in front
        // with a comma, and an empty title leaves no comma behind.
        DatabaseRight right(true);
        VokDatabase::GetCaption(caption, u"");
        EXPECT_EQ(IdText(158) + u"\"Shop\"", Text(caption));
        VokDatabase::GetCaption(caption, u"Job 1");
        EXPECT_EQ(u"Job 1, " + IdText(158) + u"\"Shop\"", Text(caption));
    }
    {
        // Both the right and the active profile are gone here, and the title is followed by a
        // fixed text instead.
        DatabaseRight without(false);
        profiles.activeName.Clear();
        VokDatabase::GetCaption(caption, u"Job 1");
        EXPECT_EQ(u"Job 1 " + IdText(1407), Text(caption));
    }
    // An archived database is marked by a text in brackets after the title.
    db.Database().SetArchived(true);
    VokDatabase::GetCaption(caption, u"Job 1");
    EXPECT_EQ(u"Job 1 (" + IdText(2960) + u")", Text(caption));
}
