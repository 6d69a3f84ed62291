/*
 * Loads the program path table from a VOK.INI written by the test and reads folders and file names
 * back through GetProgramPath. The tests cover defaults, subfolders, messages, folder creation,
 * saving and path codes such as %DATABASE%. The table reaches its surroundings through a host of
 * plain functions, which here work on two globals. Host, path services and message handler are
 * process-wide, so SetUp installs them and TearDown takes them out again. A test calls LoadFixture
 * first, then overrides, saves or rereads.
 */
#include "testing/VokTest.h"
#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/VokPath.h"
#include "persist/IniFile.h"
#include "persist/VokFile.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The host and the message handler are plain function pointers that can't carry a fixture object,
// so their state is global. SetUp clears both for the next test.
VokText g_pathsConfig;
std::vector<std::string> g_pathsMessages;

VokText PathsTestConfigFolder() { return g_pathsConfig; }
void PathsTestSetConfigFolder(const char16_t* folder) { g_pathsConfig = folder; }
VokText PathsTestNone() { return VokText(); }
void* PathsTestWindow() { return nullptr; }

// Records the text and answers OK at once, so no message box stops the run.
int32_t PathsTestMessage(const UiMessageRequest& request)
{
    g_pathsMessages.push_back(VokTestNarrow(request.text));
    return IDOK;
}

std::string N(const VokText& t)
{
    return VokTestNarrow(t.CStr());
}

// Replaces an existing file and writes the bytes without a terminator. The handle is closed before
// returning because it was opened without sharing, and Load must be able to open the file.
void WriteNarrow(const VokText& path, const char* text)
{
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, text, DWORD(strlen(text)), &written, nullptr);
    CloseHandle(h);
}

// Each test works in a fresh configuration folder under the temporary
// folder, with a host of its own and every message box recorded.
class ProgramPathsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, reinterpret_cast<LPWSTR>(temp));
        m_root = temp;
        m_root.ReplaceChar(u'\\', u'/');
        m_root.EnsureLast(u'/', false);
        // The process id keeps test runs that overlap in time out of each other's folders.
        m_root.AppendFormat(u"ProgramPathsTest%u/", unsigned(GetCurrentProcessId()));
        VokFile::DeleteTree(m_root.CStr(), false);
        VokFile(m_root.CStr()).CreateFolder(false);
        m_folder = m_root;
        m_folder.DropLastIf(u'/');

        ProgramPathsHost host = {PathsTestConfigFolder, PathsTestSetConfigFolder, PathsTestNone,
                                 PathsTestNone, PathsTestWindow};
        ProgramPaths::SetHost(&host);
        ProgramPaths::RegisterPathServices();
        g_pathsConfig.Clear();
        g_pathsMessages.clear();
        // The former handler is kept so that TearDown can put it back.
        m_previous = SetUiMessageHandler(PathsTestMessage);
    }

    void TearDown() override
    {
        SetUiMessageHandler(m_previous);
        SetPathServices(nullptr);
        ProgramPaths::SetHost(nullptr);
        VokFile::DeleteTree(m_root.CStr(), false);
    }

    // Loads the table from the fixture's INI file with the given kinds.
    bool LoadFixture(const char* ini, const int* kinds, const char16_t* subKey = nullptr)
    {
        WriteNarrow(m_root + u"VOK.INI", ini);
        return ProgramPaths::Instance()->Load((m_root + u"VOK.INI").CStr(), kinds, subKey, false,
                                              false);
    }

    // Asks quietly: the three false flags mean no check that the file exists, no folder creation
    // and no message. Tests of those effects call GetProgramPath themselves.
    std::string Path(int kind, const char16_t* name = nullptr, bool noSub = false)
    {
        VokText out;
        return N(GetProgramPath(out, kind, name, false, false, false, noSub));
    }

    VokText m_root;     // the configuration folder, with its slash
    VokText m_folder;   // the same without
    UiMessageHandler m_previous = nullptr;
};

// Kinds to load, ended by -1.
const int kFixtureKinds[] = {3, 9, 34, 4, 35, 15, -1};

} // namespace

TEST_F(ProgramPathsTest, FoldersAreReadFromTheIniFileAndDefaultsWrittenBack)
{
    // Covers the forms an entry may take: "." is the configuration folder, key names ignore case,
    // backslashes become slashes and a trailing one is dropped, and %Images% is replaced by that
    // kind's folder, giving PICS/DX. The Database entry under [OTHER] must be ignored, so kind 9
    // falls back to its default.
    ASSERT_TRUE(LoadFixture("[PROGRAM PATHS]\r\nMAIN=.\r\nimages=./PICS\r\nPROJECT=D:\\Jobs\\\r\n"
                            "DXF=%Images%/DX\r\n[OTHER]\r\nDatabase=./WRONG\r\n",
                            kFixtureKinds));
    // Load hands the folder of the INI file to the host, with its trailing slash.
    EXPECT_EQ(N(g_pathsConfig), N(m_root));
    const std::string folder = N(m_folder);
    EXPECT_EQ(Path(3), folder);
    EXPECT_EQ(Path(9), folder + "/DATABASE");
    EXPECT_EQ(Path(34), folder + "/PICS");
    EXPECT_EQ(Path(4), "D:/Jobs");
    EXPECT_EQ(Path(15), folder + "/PICS/DX");
    // Kinds the list left out still get their default folders.
    EXPECT_EQ(Path(46), folder + "/SHEARNC");
    EXPECT_EQ(Path(45), folder + "/CNC");
    VokText temp;
    // Kind 12 yields a path although the table has no entry for it.
    EXPECT_FALSE(GetProgramPath(temp, 12).IsEmpty());
    EXPECT_TRUE(ProgramPaths::Instance()->HasKind(33));
    EXPECT_FALSE(ProgramPaths::Instance()->HasKind(12));

    // The filled defaults were stored, relative to the configuration folder.
    IniFile ini((m_root + u"VOK.INI").CStr());
    DynArray<VokText> value;
    ini.ListEntries(u"PROGRAM PATHS", u"Database", value);
    ASSERT_EQ(value.Count(), 1);
    EXPECT_EQ(N(value.At(0)), "./DATABASE");
    DynArray<VokText> keys;
    ini.ListEntries(u"PROGRAM PATHS", u"", keys);
    // Counts the entries given above together with the defaults written back, so the number
    // changes when a stored kind is added or removed.
    EXPECT_EQ(keys.Count(), 19);
    EXPECT_TRUE(g_pathsMessages.empty());
}

TEST_F(ProgramPathsTest, FileNamesSubFoldersAndBadKinds)
{
    ASSERT_TRUE(LoadFixture("[PROGRAM PATHS]\r\nMain=.\r\nDATABASE=./DB\r\n", kFixtureKinds,
                            u"Ed"));
    const std::string folder = N(m_folder);
    // A null name gives the bare folder, while an empty one leaves the slash at the end. The
    // subfolder "Ed" is added for kind 35 but not for kind 9, and noSub leaves it out. Kinds 47
    // and -1 are out of range and 20 has no folder; these give an empty path, without a message
    // since Path asks quietly.
    struct Case {
        int kind;
        const char16_t* name;
        bool noSub;
        std::string expected;
    } cases[] = {
        {9, u"x.dat", false, folder + "/DB/x.dat"},
        {9, u"", false, folder + "/DB/"},
        {35, nullptr, false, folder + "/MIS/Ed"},
        {35, u"r.txt", true, folder + "/MIS/r.txt"},
        {47, u"x.dat", false, ""},
        {-1, u"x.dat", false, ""},
        {20, nullptr, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Path(c.kind, c.name, c.noSub), c.expected) << "kind " << c.kind;
    EXPECT_TRUE(g_pathsMessages.empty());
}

TEST_F(ProgramPathsTest, MissingFoldersAreReportedOnceInsteadOfTheDriveRoot)
{
    ASSERT_TRUE(LoadFixture("[PROGRAM PATHS]\r\nMAIN=.\r\n", kFixtureKinds));
    VokText out;
    // Kind 20 has no folder. Joining the name to an empty folder would give "/settings.dat" on the
    // drive root, so the result must be empty. The second call fails the same way but adds no
    // message.
    EXPECT_TRUE(GetProgramPath(out, 20, u"settings.dat", false, false, true).IsEmpty());
    EXPECT_TRUE(GetProgramPath(out, 20, u"settings.dat", false, false, true).IsEmpty());
    ASSERT_EQ(g_pathsMessages.size(), 1u);
    EXPECT_NE(g_pathsMessages[0].find("Unable to locate Program Paths"), std::string::npos);

    // A file that is not there is reported with its path, which is returned.
    g_pathsMessages.clear();
    EXPECT_EQ(N(GetProgramPath(out, 9, u"none.dat", true, false, true)),
              N(m_folder) + "/DATABASE/none.dat");
    ASSERT_EQ(g_pathsMessages.size(), 1u);
    EXPECT_EQ(g_pathsMessages[0], N(out));
}

TEST_F(ProgramPathsTest, ATableWithoutIniFileReportsOnce)
{
    // A table reset from a configuration folder that does not exist.
    EXPECT_FALSE(ProgramPaths::Instance()->Load((m_root + u"missing/VOK.INI").CStr(), nullptr,
                                                nullptr, false, false));
    // Drops whatever the failed Load reported, so that only messages from the lookups are counted.
    g_pathsMessages.clear();
    VokText out;
    EXPECT_TRUE(GetProgramPath(out, 9, u"x.dat", false, false, true).IsEmpty());
    EXPECT_TRUE(GetProgramPath(out, 9, u"x.dat", false, false, true).IsEmpty());
    ASSERT_EQ(g_pathsMessages.size(), 1u);
    EXPECT_NE(g_pathsMessages[0].find("VOK.CFG"), std::string::npos);
}

TEST_F(ProgramPathsTest, FoldersAreCreatedOnceUntilSetAgain)
{
    ASSERT_TRUE(LoadFixture("[PROGRAM PATHS]\r\nMAIN=.\r\n", kFixtureKinds));
    VokText out;
    // The fifth argument asks for the folder to be created if it is missing.
    GetProgramPath(out, 34, nullptr, false, true);
    VokText images = m_root + u"IMAGES";
    EXPECT_TRUE(FileExists(images.CStr()));
    // Removing the folder behind the table's back shows that the check is remembered: the next
    // call does not create it again.
    RemoveDirectoryW(reinterpret_cast<LPCWSTR>(images.CStr()));
    GetProgramPath(out, 34, nullptr, false, true);
    EXPECT_FALSE(FileExists(images.CStr()));

    // A new folder is checked again.
    VokText other = m_root + u"OTHER/PICS";
    EXPECT_TRUE(ProgramPaths::Instance()->Override(34, other.CStr(), false));
    EXPECT_FALSE(ProgramPaths::Instance()->Override(47, other.CStr(), false));
    EXPECT_EQ(N(GetProgramPath(out, 34, nullptr, false, true)), N(other));
    EXPECT_TRUE(FileExists(other.CStr()));
    // So is every folder after a new read.
    ASSERT_TRUE(ProgramPaths::Instance()->ReadPaths());
    GetProgramPath(out, 34, nullptr, false, true);
    EXPECT_TRUE(FileExists(images.CStr()));
}

TEST_F(ProgramPathsTest, SavedPathsAreRelativeAndReadBack)
{
    ASSERT_TRUE(LoadFixture("[PROGRAM PATHS]\r\nMAIN=.\r\n", kFixtureKinds));
    // Overrides made before the first read would be read over.
    ASSERT_TRUE(ProgramPaths::Instance()->ReadPaths());
    ProgramPaths::Instance()->Override(9, (m_root + u"DATA2").CStr(), false);
    ProgramPaths::Instance()->Override(4, u"E:/Elsewhere", false);
    // Saving and rereading makes sure the values below come from the file and not from the
    // overrides in memory. DATA2 lies below the configuration folder and is stored as "./DATA2";
    // the folder on E: lies outside it and must come back unchanged.
    ASSERT_TRUE(ProgramPaths::Instance()->SavePaths());
    ASSERT_TRUE(ProgramPaths::Instance()->ReadPaths());
    EXPECT_EQ(Path(9), N(m_folder) + "/DATA2");
    EXPECT_EQ(Path(4), "E:/Elsewhere");
    IniFile ini((m_root + u"VOK.INI").CStr());
    DynArray<VokText> value;
    ini.ListEntries(u"PROGRAM PATHS", u"Database", value);
    ASSERT_EQ(value.Count(), 1);
    EXPECT_EQ(N(value.At(0)), "./DATA2");
}

TEST_F(ProgramPathsTest, CodesResolveThroughThePathServices)
{
    ASSERT_TRUE(LoadFixture("[PROGRAM PATHS]\r\nMAIN=.\r\n", kFixtureKinds));
    // Codes are found regardless of case when resolving; encoding writes them in capitals and
    // considers the kinds in the list, which ends with -1.
    EXPECT_EQ(N(ResolvePath(u"%database%/a.b", nullptr, nullptr)), N(m_folder) + "/DATABASE/a.b");
    const int kinds[] = {9, -1};
    EXPECT_EQ(N(EncodePath((m_root + u"DATABASE/a.b").CStr(), kinds)), "%DATABASE%/a.b");
}

// The names are static data, so no host or INI file is needed. A kind's name and its default
// folder can differ: 35 is found as "reports" but its folder is MIS. Searching for "ERROR" gives
// 0, while a name that is not in the table gives -1.
TEST(ProgramPathKinds, NamesAndLookup)
{
    EXPECT_EQ(VokTestNarrow(ProgramPaths::KindName(45).CStr()), "Rotary NC");
    EXPECT_EQ(VokTestNarrow(ProgramPaths::KindName(12).CStr()), "ERROR");
    EXPECT_EQ(VokTestNarrow(ProgramPaths::DefaultFolderName(3).CStr()), "");
    EXPECT_EQ(VokTestNarrow(ProgramPaths::DefaultFolderName(35).CStr()), "MIS");
    EXPECT_EQ(VokTestNarrow(ProgramPaths::DefaultFolderName(12).CStr()), "ERROR");
    struct Case {
        const char16_t* name;
        int kind;
    } cases[] = {{u"reports", 35}, {u"Rotary NC", 45}, {u"ERROR", 0}, {u"Nothing", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ProgramPaths::FindKindByName(c.name), c.kind) << VokTestNarrow(c.name);
}
