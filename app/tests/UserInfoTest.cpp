#include "testing/VokTest.h"

#include <windows.h>
#include <string>
#include <vector>

#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "persist/RegistryKey.h"
#include "persist/StoreArchive.h"

namespace {

struct UserTestAnswer
{
    std::u16string name;
    std::u16string password;
    bool autoLogin;
};

std::vector<UserTestAnswer> g_userAnswers;
size_t g_userAnswerIndex = 0;
int g_userBoxes = 0;
int32_t g_userBoxAnswer = IDCANCEL;

bool UserTestPrompt(LoginPromptRequest& request)
{
    if (g_userAnswerIndex >= g_userAnswers.size())
        return false;
    const UserTestAnswer& answer = g_userAnswers[g_userAnswerIndex++];
    request.user->SetName(answer.name.c_str());
    request.user->SetEnteredPassword(answer.password.c_str());
    request.autoLogin = answer.autoLogin;
    return true;
}

int32_t UserTestBox(const UiMessageRequest&)
{
    ++g_userBoxes;
    return g_userBoxAnswer;
}

std::string UserTestFileBytes(const VokText& path)
{
    std::string bytes;
    VokText system(path);
    system.ReplaceChar(u'/', u'\\');
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(system.CStr()), GENERIC_READ, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD done = 0;
    while (ReadFile(h, buffer, sizeof(buffer), &done, nullptr) && done)
        bytes.append(buffer, done);
    CloseHandle(h);
    return bytes;
}

std::string UserTestWide(const char16_t* s)
{
    std::string bytes;
    for (; *s; ++s) {
        bytes.push_back(char(*s & 0xFF));
        bytes.push_back(char(*s >> 8));
    }
    return bytes;
}

// A record in the old form: the password scrambled reversibly, no hash.
class UserTestLegacyRecord : public Storable
{
public:
    uint32_t ClassId() const override { return UserInfo::StorableId; }
    void Serialise(StoreArchive& archive) override
    {
        VokText name(u"Old");
        char16_t units[] = u"oldpass";
        int32_t n = 7;
        UserInfo::LegacyScramble(units, n);
        archive.TransferText(name);
        int32_t count = n + 1;
        archive.Transfer(count);
        archive.TransferBytes(units, uint32_t(count) * 2);
        uint32_t rights = 0x109;
        int32_t id = 5;
        int32_t single = 0;
        uint32_t mask = UserInfo::StoredRightsMask;
        archive.Transfer(rights);
        archive.Transfer(id);
        archive.Transfer(single);
        archive.Transfer(mask);
        archive.NextSection();
        uint32_t check = uint32_t(id) | rights;
        for (int32_t k = 0; k < name.Length(); ++k)
            check ^= uint32_t(name.CStr()[k] & 0xFF) << (8 * (k % 4));
        for (int32_t k = 0; k < n; ++k)
            check ^= uint32_t(units[k] & 0xFF) << (8 * (k % 4));
        archive.Transfer(check);
        archive.EndObject();
    }
};

class UserStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        m_root.Format(u"%sVokUsers%u\\", temp, GetCurrentProcessId());
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(m_root.CStr()), nullptr);
        m_users = m_root + u"users\\";
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(m_users.CStr()), nullptr);
        m_key.Format(u"HKEY_CURRENT_USER\\Software\\KestromTest\\Users%u", GetCurrentProcessId());
        m_store.SetFolder(VokText(m_users).ReplaceChar(u'\\', u'/').CStr());
        m_store.SetSettingsKey(m_key.CStr());
        m_store.SetLoginPrompt(UserTestPrompt);
        m_previous = SetUiMessageHandler(UserTestBox);
        g_userAnswers.clear();
        g_userAnswerIndex = 0;
        g_userBoxes = 0;
        g_userBoxAnswer = IDCANCEL;
    }

    void TearDown() override
    {
        while (m_store.IsLoaded())
            m_store.Release();
        SetUiMessageHandler(m_previous);
        VokFile::DeleteTree(m_root.CStr(), false);
        RegistryKey parent(u"HKEY_CURRENT_USER\\Software\\KestromTest", RegistryKey::ForWriting);
        parent.DeleteSubKey(m_key.CStr() + VokStrLen(u"HKEY_CURRENT_USER\\Software\\KestromTest\\"));
    }

    void SetSetting(const char16_t* name, uint32_t value)
    {
        RegistryKey key(m_key.CStr(), RegistryKey::ForWriting);
        key.SetDword(name, value);
    }

    VokText m_root;
    VokText m_users;
    VokText m_key;
    UserStore m_store;
    UiMessageHandler m_previous = nullptr;
};

TEST_F(UserStoreTest, FirstStartMakesAdministratorAndLoginChecksPassword)
{
    ASSERT_EQ(m_store.Load(), 1);
    UserInfo* admin = m_store.At(0);
    EXPECT_EQ(admin->Id(), 0);
    EXPECT_EQ(VokTestNarrow(admin->Name().CStr()), "Administrator");
    EXPECT_TRUE(admin->IsAdministrator());

    g_userAnswers = {{u"Administrator", u"wrong", false},
                     {u"administrator", u"tuxle", false},
                     {u"Administrator", u"tuxle", false}};
    UserInfo user;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, user, 3, nullptr), UserStore::LoginDone);
    EXPECT_EQ(g_userBoxes, 2);  // the wrong password and the wrong case of the name
    EXPECT_EQ(user.Id(), 0);
    EXPECT_TRUE(user.IsAdministrator());
    EXPECT_TRUE(user.EnteredPassword().IsEmpty());

    // Attempts run out: no login.
    UserInfo other;
    g_userAnswers = {{u"Administrator", u"x", false}, {u"Administrator", u"y", false}};
    g_userAnswerIndex = 0;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, other, 2, nullptr), UserStore::LoginFailed);
    EXPECT_EQ(other.Id(), 0);
    EXPECT_FALSE(other.IsAdministrator());
}

TEST_F(UserStoreTest, AdministratorPasswordComesFromTheSetting)
{
    ASSERT_TRUE(m_store.SetAdministratorPassword(u"s3cret"));
    m_store.Load();
    UserInfo user;
    g_userAnswers = {{u"Administrator", u"tuxle", false}, {u"Administrator", u"s3cret", false}};
    EXPECT_EQ(m_store.Login(nullptr, nullptr, user, 3, nullptr), UserStore::LoginDone);
    EXPECT_EQ(g_userAnswerIndex, 2u);
}

TEST_F(UserStoreTest, SecondLoginOfSingleLoginUserIsRefused)
{
    m_store.Load();
    UserInfo* created = m_store.CreateUser();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Id(), 1);
    EXPECT_TRUE(created->CheckPassword(u"1"));
    created->SetName(u"Sam");
    ASSERT_TRUE(created->SetSingleLogin(true, m_store.Administrator()));
    ASSERT_TRUE(m_store.Save(*created));

    UserInfo first;
    g_userAnswers = {{u"Sam", u"1", false}};
    ASSERT_EQ(m_store.Login(nullptr, nullptr, first, 3, nullptr), UserStore::LoginDone);
    EXPECT_TRUE(first.IsLocked());

    UserInfo second;
    g_userAnswers = {{u"Sam", u"1", false}};
    g_userAnswerIndex = 0;
    g_userBoxes = 0;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, second, 1, nullptr), UserStore::LoginFailed);
    EXPECT_EQ(g_userBoxes, 1);
    EXPECT_FALSE(second.IsLocked());

    m_store.LogOut(first);
    EXPECT_FALSE(first.IsLocked());
    EXPECT_EQ(first.Rights(), 0u);
    g_userAnswerIndex = 0;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, second, 1, nullptr), UserStore::LoginDone);
    m_store.LogOut(second);
}

TEST_F(UserStoreTest, MissingFolderGrantsNoRightsUnlessSettingSaysSo)
{
    VokFile::DeleteTree(m_users.CStr(), false);
    UserInfo user;
    EXPECT_FALSE(m_store.IsInactive());
    EXPECT_FALSE(m_store.StartUp(user, nullptr, nullptr, nullptr));
    EXPECT_EQ(user.Rights(), 0u);
    EXPECT_FALSE(user.HasRights(0x2));

    SetSetting(u"NoUserManagement", 1);
    UserInfo free;
    EXPECT_TRUE(m_store.IsInactive());
    EXPECT_TRUE(m_store.StartUp(free, nullptr, nullptr, nullptr));
    EXPECT_TRUE(free.HasRights(0x1FFFF));
}

TEST_F(UserStoreTest, RecordKeepsOnlyAHashAndDetectsEditedRights)
{
    m_store.Load();
    UserInfo* user = m_store.CreateUser();
    ASSERT_NE(user, nullptr);
    user->SetName(u"Kim");
    ASSERT_TRUE(user->SetPassword(u"PlainWord"));
    ASSERT_TRUE(m_store.Save(*user));
    VokText path = m_store.FileName(user->Id());
    std::string bytes = UserTestFileBytes(path);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(UserTestWide(u"PlainWord")), std::string::npos);

    // Reading it back keeps the password and the rights.
    m_store.Release();
    ASSERT_EQ(m_store.Load(), 2);
    UserInfo* again = m_store.FindByName(VokText(u"Kim"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->CheckPassword(u"PlainWord"));
    EXPECT_FALSE(again->CheckPassword(u"plainword"));
    EXPECT_EQ(again->Rights(), UserInfo::DefaultRights);
    EXPECT_FALSE(again->CheckFailed());
    m_store.Release();

    // Grant a right in the file without updating the check word.
    uint8_t old[4] = {0x98, 0xC1, 0x01, 0x00};
    size_t at = bytes.find(std::string(reinterpret_cast<char*>(old), 4));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 1] = char(0xC3);
    VokText system(path);
    system.ReplaceChar(u'/', u'\\');
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(system.CStr()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &done, nullptr);
    CloseHandle(h);

    g_userBoxes = 0;
    m_store.Load();
    UserInfo* edited = m_store.FindByName(VokText(u"Kim"));
    ASSERT_NE(edited, nullptr);
    EXPECT_TRUE(edited->CheckFailed());
    EXPECT_EQ(edited->Rights() & UserInfo::StoredRightsMask, 0u);
    EXPECT_FALSE(edited->HasRights(0x200));
    EXPECT_GE(g_userBoxes, 1);  // the damage is reported
}

TEST_F(UserStoreTest, OldRecordLoadsAndIsStoredHashed)
{
    VokText path = m_store.FileName(5);
    {
        UserTestLegacyRecord record;
        StoreArchive archive(path.CStr(), StoreArchive::Writing, 2, 0, nullptr, false,
                             StoreArchive::TextModeDefault);
        archive.WriteObject(&record);
        ASSERT_TRUE(archive.CloseFile());
    }
    ASSERT_EQ(m_store.Load(), 1);
    UserInfo* old = m_store.At(0);
    EXPECT_EQ(old->Id(), 5);
    EXPECT_TRUE(old->NeedsRestore());
    EXPECT_TRUE(old->CheckPassword(u"oldpass"));
    EXPECT_EQ(old->Rights() & UserInfo::StoredRightsMask, 0x109u);

    ASSERT_TRUE(m_store.Save(*old));
    EXPECT_FALSE(old->NeedsRestore());
    m_store.Release();
    ASSERT_EQ(m_store.Load(), 1);
    EXPECT_FALSE(m_store.At(0)->NeedsRestore());
    EXPECT_TRUE(m_store.At(0)->CheckPassword(u"oldpass"));
}

TEST_F(UserStoreTest, AutomaticLoginUsesTheStoredToken)
{
    m_store.Load();
    UserInfo* user = m_store.CreateUser();
    ASSERT_NE(user, nullptr);
    user->SetName(u"Ann");
    ASSERT_TRUE(user->HasRights(UserInfo::RightAutoLogin));
    ASSERT_TRUE(m_store.Save(*user));

    UserInfo first;
    g_userAnswers = {{u"Ann", u"1", true}};
    ASSERT_EQ(m_store.Login(nullptr, nullptr, first, 3, m_key.CStr()), UserStore::LoginAutomatic);
    VokText token = first.AutoLoginToken();
    EXPECT_FALSE(token.IsEmpty());
    // Another user with the same password has a token of its own.
    UserInfo* twin = m_store.CreateUser();
    ASSERT_NE(twin, nullptr);
    ASSERT_TRUE(twin->SetPassword(u"1"));
    EXPECT_FALSE(twin->AutoLoginToken().Equals(token));

    // The next login takes the token without asking.
    UserInfo second;
    g_userAnswers.clear();
    g_userAnswerIndex = 0;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, second, 3, m_key.CStr()), UserStore::LoginAutomatic);
    EXPECT_EQ(second.Id(), first.Id());

    // A changed password makes the token invalid: it is forgotten.
    ASSERT_TRUE(user->SetPassword(u"new"));
    UserInfo third;
    g_userBoxes = 0;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, third, 3, m_key.CStr()), UserStore::LoginFailed);
    EXPECT_EQ(g_userBoxes, 1);
    RegistryKey login((m_key + u"\\Login").CStr(), RegistryKey::ForReading);
    EXPECT_FALSE(login.ValueExists(u"Auto Login"));
}

TEST(UserInfo, RightsAndChangesNeedAnAdministrator)
{
    UserInfo user(3);
    UserInfo admin(UserInfo::AdministratorId);
    EXPECT_TRUE(user.HasRights(0));
    EXPECT_FALSE(user.HasRights(0x3));
    EXPECT_FALSE(user.SetRights(0x3, 0x3, user));
    EXPECT_EQ(user.Rights(), UserInfo::DefaultRights);
    EXPECT_TRUE(user.SetRights(0x3, 0x3, admin));
    EXPECT_TRUE(user.HasRights(0x3));
    EXPECT_EQ(UserInfo::GrantableRights(admin), 0xFFFFu);
    EXPECT_EQ(UserInfo::GrantableRights(UserInfo(4)), 0u);
}

} // namespace
