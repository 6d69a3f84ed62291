/*
 * Checks how configurations are registered, listed and chosen at program start, and the picker
 * that edits the list. A configuration is a name in the registry with a folder path, and it counts
 * only while that folder holds the INI file. The fixture redirects the registry roots, supplies
 * the path host and replaces the picker dialog by a function. A test therefore registers folders,
 * calls Load, and then looks at the folder variable, the picker and message counts and the stored
 * values. The redirection must be undone before the test keys are deleted.
 */
#include "testing/VokTest.h"
#include "app/Configurations.h"
#include "app/ProductKey.h"
#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/VokPath.h"
#include "persist/RegistryKey.h"
#include "persist/VokFile.h"

#include <windows.h>

#include <string>

namespace {

// The user and machine keys lie below this root, so deleting the root tree removes both.
const char16_t kCfgTestRoot[] = u"Software\\KestromTest\\ConfigurationsTest";
const char16_t kCfgTestUser[] = u"Software\\KestromTest\\ConfigurationsTest\\User";
const char16_t kCfgTestMachine[] = u"Software\\KestromTest\\ConfigurationsTest\\Machine";

// The path host reads and writes this variable, so after a Load it tells which folder was chosen.
VokText g_cfgFolder;
int g_cfgMessages = 0;
int g_cfgPickerRuns = 0;
int32_t g_cfgPick = -1;     // the row the test picker chooses; -1 cancels

VokText CfgTestConfigFolder() { return g_cfgFolder; }
void CfgTestSetConfigFolder(const char16_t* folder) { g_cfgFolder = folder; }
VokText CfgTestNone() { return VokText(); }
void* CfgTestWindow() { return nullptr; }

int32_t CfgTestMessage(const UiMessageRequest&)
{
    ++g_cfgMessages;
    return IDOK;
}

// Plays the user at the dialog: a negative row cancels, any other is selected and accepted. Accept
// returns 0 on success, and only then does the picker count as confirmed.
bool CfgTestPicker(PickMultiConfig& picker)
{
    ++g_cfgPickerRuns;
    if (g_cfgPick < 0)
        return false;
    picker.SetSelection(g_cfgPick);
    return picker.Accept() == 0;
}

std::string N(const VokText& t)
{
    return VokTestNarrow(t.CStr());
}

// The key is opened anew for each read, so the tests see what is really stored.
VokText EditionValue(const char16_t* name)
{
    RegistryKey key(GetProductRegistryKey(u"Ed", true).CStr(), RegistryKey::ForReading);
    return key.GetString(name);
}

void SetEditionValue(const char16_t* name, const char16_t* value)
{
    RegistryKey key(GetProductRegistryKey(u"Ed", true).CStr(), RegistryKey::ForWriting);
    key.SetString(name, value);
}

// The registry roots are redirected into a key of the test's own; the
// configuration folders live in a fresh folder under the temporary folder.
class ConfigurationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an interrupted run may have left. This has to come before the redirection,
        // while the path still leads to the real user root.
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kCfgTestRoot));
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kCfgTestUser), 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_user, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kCfgTestMachine),
                                  0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_machine, nullptr),
                  ERROR_SUCCESS);
        // From here on both roots lead into the test's own keys, which therefore had to be created
        // first.
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, m_user), ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_machine), ERROR_SUCCESS);

        char16_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, reinterpret_cast<LPWSTR>(temp));
        m_root = ConfigFolderText(temp);
        // The process id keeps test runs at the same time out of each other's folders.
        m_root.AppendFormat(u"ConfigurationsTest%u/", unsigned(GetCurrentProcessId()));
        VokFile::DeleteTree(m_root.CStr(), false);
        VokFile(m_root.CStr()).CreateFolder(false);

        ProgramPathsHost host = {CfgTestConfigFolder, CfgTestSetConfigFolder, CfgTestNone,
                                 CfgTestNone, CfgTestWindow};
        ProgramPaths::SetHost(&host);
        // This folder is never created. A present folder with an INI file would be taken as the
        // default configuration and hide what the tests look for.
        g_cfgFolder = m_root + u"nowhere/";
        g_cfgMessages = 0;
        g_cfgPickerRuns = 0;
        g_cfgPick = -1;
        m_previousHandler = SetUiMessageHandler(CfgTestMessage);
        m_previousPicker = SetConfigPickerRunner(CfgTestPicker);
    }

    void TearDown() override
    {
        SetConfigPickerRunner(m_previousPicker);
        SetUiMessageHandler(m_previousHandler);
        ProgramPaths::SetHost(nullptr);
        // The redirection ends before the keys are closed and deleted; with it still on, the root
        // path would be looked up below the test's own user key.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(m_user);
        RegCloseKey(m_machine);
        RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(kCfgTestRoot));
        VokFile::DeleteTree(m_root.CStr(), false);
    }

    // A configuration folder holding an INI file (or not).
    VokText Folder(const char16_t* name, bool withIni)
    {
        VokText folder = m_root + name;
        folder.AppendChar(u'/');
        VokFile(folder.CStr()).CreateFolder(false);
        if (withIni) {
            VokFile ini((folder + u"VOK.INI").CStr());
            EXPECT_TRUE(ini.Open(VokFile::ModeWrite | VokFile::ModeText));
            ini.WriteText(VokText(u"[PROGRAM PATHS]\nMAIN=.\n"));
            EXPECT_TRUE(ini.Close());
        }
        return folder;
    }

    bool Load(bool alwaysPick = false)
    {
        return ProgramPaths::Instance()->Load(u"VOK.INI", nullptr, u"Ed", alwaysPick, false);
    }

    HKEY m_user = nullptr;
    HKEY m_machine = nullptr;
    VokText m_root;
    UiMessageHandler m_previousHandler = nullptr;
    ConfigPickerRunner m_previousPicker = nullptr;
};

} // namespace

TEST_F(ConfigurationsTest, RegisteredFoldersWithAnIniFileAreListed)
{
    VokText a = Folder(u"A", true);
    VokText b = Folder(u"B", false);
    ASSERT_TRUE(RegisterConfiguration(u"Alpha", a.CStr()));
    ASSERT_TRUE(RegisterConfiguration(u"Beta", b.CStr()));
    // A configuration already registered is left as it is.
    EXPECT_TRUE(RegisterFirstConfiguration(u"Gamma", a.CStr()));

    DynPtrArray<VokText> names(true);
    DynArray<VokText> folders;
    // The single result shows two things: Beta is left out for want of an INI file, and Gamma was
    // not added although the call for it returned true.
    EXPECT_EQ(ReadConfigurations(u"VOK.INI", names, folders), 1);
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(N(*names.At(0)), "Alpha");
    EXPECT_EQ(N(folders.At(0)), N(a));
    // The folder without an INI file keeps its key.
    RegistryKey beta((GetProductRegistryKey(u"Configuration", true) + u"Beta").CStr(),
                     RegistryKey::ForReading);
    EXPECT_EQ(N(beta.GetString(u"Path")), N(b));
    EXPECT_TRUE(UnregisterConfiguration(u"Beta"));
    // After the removal the key can no longer be opened for reading.
    EXPECT_FALSE(RegistryKey((GetProductRegistryKey(u"Configuration", true) + u"Beta").CStr(),
                             RegistryKey::ForReading).IsOpen());
}

TEST_F(ConfigurationsTest, TheOnlyConfigurationIsChosenAtOnce)
{
    VokText a = Folder(u"A", true);
    EXPECT_TRUE(RegisterFirstConfiguration(u"Alpha", a.CStr()));
    EXPECT_TRUE(Load());
    // With one usable configuration there is nothing to choose, so the picker must not run.
    EXPECT_EQ(g_cfgPickerRuns, 0);
    EXPECT_EQ(N(g_cfgFolder), N(a));
    DynArray<int> kinds;
    EXPECT_EQ(ProgramPaths::Instance()->GetKinds(kinds), 19);
    EXPECT_EQ(kinds.At(0), 3);

    // Asked to, the picker runs even for one.
    g_cfgPick = 0;
    EXPECT_TRUE(Load(true));
    EXPECT_EQ(g_cfgPickerRuns, 1);
}

TEST_F(ConfigurationsTest, TheRememberedStartInFolderIsUsedWithoutPicker)
{
    VokText a = Folder(u"A", true);
    VokText b = Folder(u"B", true);
    RegisterConfiguration(u"Alpha", a.CStr());
    RegisterConfiguration(u"Beta", b.CStr());
    // The path is stored with backslashes, yet the folder set by Load has to come out in the '/'
    // form of the registered one.
    SetEditionValue(u"StartIn", VokText(b).ReplaceChar(u'/', u'\\').CStr());
    EXPECT_TRUE(Load());
    EXPECT_EQ(g_cfgPickerRuns, 0);
    EXPECT_EQ(N(g_cfgFolder), N(b));

    // Asked to pick, the picker runs; cancelled, the start-in folder stays.
    EXPECT_TRUE(Load(true));
    // The picker row is still -1, so this run is a cancel; Load succeeds all the same because the
    // start-in folder is valid.
    EXPECT_EQ(g_cfgPickerRuns, 1);
    EXPECT_EQ(N(g_cfgFolder), N(b));

    // Without its INI file the start-in folder is passed over, and so is
    // the configuration: the only one left is chosen.
    DeleteFileW(reinterpret_cast<LPCWSTR>((b + u"VOK.INI").CStr()));
    EXPECT_TRUE(Load());
    EXPECT_EQ(N(g_cfgFolder), N(a));

    // With none left and the picker cancelled nothing is set, visibly.
    DeleteFileW(reinterpret_cast<LPCWSTR>((a + u"VOK.INI").CStr()));
    g_cfgFolder = m_root + u"nowhere/";
    // Both INI files are gone and the present folder has none, so the picker runs a second time,
    // is cancelled, and Load fails with one message.
    EXPECT_FALSE(Load());
    EXPECT_EQ(g_cfgPickerRuns, 2);
    EXPECT_EQ(g_cfgMessages, 1);
}

TEST_F(ConfigurationsTest, ThePickedConfigurationIsRemembered)
{
    VokText a = Folder(u"A", true);
    VokText b = Folder(u"B", true);
    RegisterConfiguration(u"Alpha", a.CStr());
    RegisterConfiguration(u"Beta", b.CStr());
    // Two configurations and nothing remembered make the picker run; row 1 is Beta. The choice is
    // stored as the last configuration, but the start-in value stays empty because that option was
    // not ticked.
    g_cfgPick = 1;
    EXPECT_TRUE(Load());
    EXPECT_EQ(N(g_cfgFolder), N(b));
    EXPECT_EQ(N(EditionValue(u"LastConfig")), "Beta");
    EXPECT_TRUE(EditionValue(u"StartIn").IsEmpty());
    EXPECT_EQ(g_cfgMessages, 0);
}

TEST_F(ConfigurationsTest, TheIniFileInThePresentFolderIsTheDefaultConfiguration)
{
    // Nothing is registered here, so the INI file in the present folder alone has to be enough,
    // without the picker.
    g_cfgFolder = Folder(u"Here", true);
    EXPECT_TRUE(Load());
    EXPECT_EQ(g_cfgPickerRuns, 0);
    EXPECT_EQ(N(g_cfgFolder), N(m_root) + "Here/");
}

TEST_F(ConfigurationsTest, PickerPreselectsAndAcceptWritesTheChoice)
{
    DynPtrArray<VokText> names(true);
    DynArray<VokText> folders;
    const char16_t* list[] = {u"Alpha", u"Beta", u"Gamma"};
    for (const char16_t* name : list) {
        // Position -1 appends, which keeps names and folders in step: row i of one belongs to row
        // i of the other.
        names.InsertAt(new VokText(name), -1);
        folders.InsertAt(m_root + name + u"/", -1);
    }
    {
        // The remembered name is matched without regard to case, so "gamma" selects row 2.
        SetEditionValue(u"LastConfig", u"gamma");
        PickMultiConfig picker(nullptr, u"Ed", names, folders, u"VOK.INI");
        EXPECT_EQ(picker.Selection(), 2);
        EXPECT_FALSE(picker.StartIn());
    }
    {
        // "gamma" is still stored as the last configuration, so row 1 shows that the start-in
        // folder takes precedence. It is found in spite of its capitals and its backslash.
        SetEditionValue(u"StartIn", (m_root + u"BETA\\").CStr());
        PickMultiConfig picker(nullptr, u"Ed", names, folders, u"VOK.INI");
        EXPECT_EQ(picker.Selection(), 1);
        EXPECT_TRUE(picker.StartIn());
        picker.SetSelection(0);
        EXPECT_EQ(picker.Accept(), 0);
        EXPECT_TRUE(picker.IsAccepted());
        // With the option ticked, accepting stores the folder of the new row and not the one found
        // at the start.
        EXPECT_EQ(N(EditionValue(u"StartIn")), N(m_root) + "Alpha/");
        EXPECT_EQ(N(EditionValue(u"LastConfig")), "Alpha");
        // Accepting with the option off empties the stored value, so the next start no longer goes
        // straight to that folder.
        picker.SetStartIn(false);
        EXPECT_EQ(picker.Accept(), 0);
        EXPECT_TRUE(EditionValue(u"StartIn").IsEmpty());
        // The rows are 0 to 2, so 3 is out of range and Accept reports it with 1.
        picker.SetSelection(3);
        EXPECT_EQ(picker.Accept(), 1);
    }
    {
        // Without anything remembered the first row is taken.
        PickMultiConfig picker(nullptr, nullptr, names, folders, u"VOK.INI");
        EXPECT_EQ(picker.Selection(), 0);
    }
}

TEST_F(ConfigurationsTest, PickerAddsRenamesAndDeletes)
{
    DynPtrArray<VokText> names(true);
    DynArray<VokText> folders;
    // The picker works on the caller's two arrays, so its changes can be read from them as well as
    // from the registry.
    PickMultiConfig picker(nullptr, u"Ed", names, folders, u"VOK.INI");
    VokText jobs = Folder(u"Jobs", false);
    ASSERT_TRUE(picker.CreateIniFile(jobs.CStr()));
    // Reading the file directly shows its bytes with the CR LF line ends. Sharing mode 0 makes the
    // open fail if the file were still held open.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>((jobs + u"VOK.INI").CStr()), GENERIC_READ, 0,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[64] = {};
    DWORD got = 0;
    ReadFile(h, buffer, sizeof(buffer) - 1, &got, nullptr);
    CloseHandle(h);
    EXPECT_EQ(std::string(buffer, got), "[PROGRAM PATHS]\r\nMAIN=.\r\n");

    EXPECT_EQ(N(picker.ProposeName(jobs.CStr())), "Jobs");
    // The result is the row of the new entry, or -1 when the name is already there.
    EXPECT_EQ(picker.AddConfig(u"Jobs", jobs.CStr()), 0);
    EXPECT_EQ(picker.AddConfig(u"Jobs", jobs.CStr()), -1);
    EXPECT_TRUE(picker.HasFolder((m_root + u"JOBS").CStr()) || picker.HasFolder(jobs.CStr()));
    // The proposed name comes from the last part of the folder path and gets the first free
    // number: "Jobs" is taken, so "Jobs #2" follows, and once that is added "Jobs #3".
    EXPECT_EQ(N(picker.ProposeName(jobs.CStr())), "Jobs #2");
    EXPECT_EQ(picker.AddConfig(u"Jobs #2", Folder(u"J2", true).CStr()), 1);
    EXPECT_EQ(N(picker.ProposeName(jobs.CStr())), "Jobs #3");

    EXPECT_TRUE(picker.RenameConfig(1, u"Second"));
    DynPtrArray<VokText> readNames(true);
    DynArray<VokText> readFolders;
    ReadConfigurations(u"VOK.INI", readNames, readFolders);
    ASSERT_EQ(readNames.Count(), 2);
    // Either position is accepted, since the order in which the registry lists its keys is not
    // what is tested.
    EXPECT_TRUE(N(*readNames.At(0)) == "Second" || N(*readNames.At(1)) == "Second");

    EXPECT_TRUE(picker.DeleteConfig(0));
    EXPECT_EQ(picker.Count(), 1);
    // Deleting row 0 moves the renamed entry up into its place.
    EXPECT_EQ(N(*names.At(0)), "Second");
    // Both arrays are emptied first so that they hold the result of this read alone.
    readNames.DeleteAll();
    readFolders.RemoveAll();
    EXPECT_EQ(ReadConfigurations(u"VOK.INI", readNames, readFolders), 1);
    // The folder itself stays.
    EXPECT_TRUE(FileExists((jobs + u"VOK.INI").CStr()));
}
