/*
 * Checks user accounts from the password hash up to the login. A store loads one record file per
 * user from a folder, keeps its settings under a registry key, and asks for names and passwords
 * through handlers that the tests replace with scripted ones. Records in older layouts are written
 * by small classes that imitate them, so that loading, renewal and damage can be tested without
 * fixed files. The fixture gives each test an empty folder and resets the scripted answers, which
 * are global because the handlers are plain functions. The last tests check key derivation and
 * rights without a store.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <string>
#include <vector>

#include "app/PasswordKdf.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "persist/RegistryKey.h"
#include "persist/StoreArchive.h"
#include "testing/VokStreamCuts.h"

namespace {

// One scripted reply to the login prompt. Replies are used up in order, one for each attempt.
struct UserTestAnswer
{
    std::u16string name;
    std::u16string password;
    bool autoLogin;
};

std::vector<UserTestAnswer> g_userAnswers;
// Assigning new answers does not rewind this index; a test that logs in again has to set it to 0
// itself.
size_t g_userAnswerIndex = 0;
int g_userBoxes = 0;
int32_t g_userBoxAnswer = IDCANCEL;

bool UserTestPrompt(LoginPromptRequest& request)
{
    // Running out of answers acts as a cancelled prompt, so a login that asks more often than
    // expected ends instead of looping.
    if (g_userAnswerIndex >= g_userAnswers.size())
        return false;
    const UserTestAnswer& answer = g_userAnswers[g_userAnswerIndex++];
    request.user->SetName(answer.name.c_str());
    request.user->SetEnteredPassword(answer.password.c_str());
    request.autoLogin = answer.autoLogin;
    return true;
}

// The password the first user system's Administrator chooses; null cancels.
const char16_t* g_userNewAdminPassword = nullptr;
int g_userPasswordPrompts = 0;

bool UserTestNewPassword(void*, UserInfo& user)
{
    // Counted before the password is looked at, so cancelled prompts count as well.
    ++g_userPasswordPrompts;
    return g_userNewAdminPassword && user.SetPassword(g_userNewAdminPassword);
}

int32_t UserTestBox(const UiMessageRequest&)
{
    // The tests compare this count to find out whether a refusal or damage was reported to the
    // user.
    ++g_userBoxes;
    return g_userBoxAnswer;
}

// Returns the raw content of a file, or an empty string when it cannot be opened. Callers that
// need the content check for empty first.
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

// Gives the UTF-16 bytes of a text, low byte first, so that it can be searched for in the bytes of
// a record file.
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
    // Both record classes answer with the id of UserInfo, so the archive reads what they write
    // back as a user.
    uint32_t ClassId() const override { return UserInfo::StorableId; }
    void Serialise(StoreArchive& archive) override
    {
        VokText name(u"Old");
        char16_t units[] = u"oldpass";
        int32_t n = 7;
        UserInfo::LegacyScramble(units, n);
        archive.TransferText(name);
        // The stored count includes the terminating null: 7 + 1 is 8 units, or 16 bytes.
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
        // The check word starts as id or-ed with rights; then the low byte of each character is
        // xor-ed in at byte position k % 4. For "Old", 5 | 0x109 is 0x10D, and 0x4F, 0x6C and 0x64
        // at positions 0, 1 and 2 turn it into 0x646D42. The scrambled password follows in the
        // same way, starting again at position 0.
        uint32_t check = uint32_t(id) | rights;
        for (int32_t k = 0; k < name.Length(); ++k)
            check ^= uint32_t(name.CStr()[k] & 0xFF) << (8 * (k % 4));
        for (int32_t k = 0; k < n; ++k)
            check ^= uint32_t(units[k] & 0xFF) << (8 * (k % 4));
        archive.Transfer(check);
        archive.EndObject();
    }
};

// A record in the current layout with the hash text given; its password
// field holds the filler "F00D".
class UserTestHashRecord : public Storable
{
public:
    // Name, id and hash vary from test to test, while rights and password field are fixed. The id
    // should match the one used for the file name.
    UserTestHashRecord(const char16_t* name, int32_t id, const VokText& hash)
        : m_name(name), m_id(id), m_hash(hash)
    {
    }
    uint32_t ClassId() const override { return UserInfo::StorableId; }
    void Serialise(StoreArchive& archive) override
    {
        char16_t filler[] = u"F00D";
        int32_t count = 5;
        uint32_t rights = UserInfo::DefaultRights;
        int32_t single = 0;
        uint32_t mask = UserInfo::StoredRightsMask;
        // The order of these transfers is the record layout and must match what UserInfo reads.
        archive.TransferText(m_name);
        archive.Transfer(count);
        archive.TransferBytes(filler, uint32_t(count) * 2);
        archive.Transfer(rights);
        archive.Transfer(m_id);
        archive.Transfer(single);
        archive.Transfer(mask);
        archive.NextSection();
        // Built from id, rights, name and the four filler characters. The hash text plays no part
        // in it, so a record with a changed hash still passes this check and the test reaches the
        // hash itself.
        uint32_t check = uint32_t(m_id) | rights;
        for (int32_t k = 0; k < m_name.Length(); ++k)
            check ^= uint32_t(m_name.CStr()[k] & 0xFF) << (8 * (k % 4));
        for (int32_t k = 0; k < count - 1; ++k)
            check ^= uint32_t(filler[k] & 0xFF) << (8 * (k % 4));
        archive.Transfer(check);
        // The section after the check word is what the old form lacks: it holds the hash and one
        // more text.
        archive.NextSection();
        VokText secret(u"00112233445566778899AABBCCDDEEFF");
        archive.TransferText(m_hash);
        archive.TransferText(secret);
        archive.EndObject();
    }

private:
    VokText m_name;
    int32_t m_id;
    VokText m_hash;
};

// ASSERT_TRUE needs a function returning void, and on failure it leaves this helper but not the
// test that called it.
void UserTestWrite(const VokText& path, Storable& record)
{
    StoreArchive archive(path.CStr(), StoreArchive::Writing, 2, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
    archive.WriteObject(&record);
    ASSERT_TRUE(archive.CloseFile());
}

// Reads two digits at a time, in either case, so "0aFF" gives 10 and 255. A single digit left at
// the end is ignored.
std::vector<uint8_t> UserTestHexBytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// "Gräte7" in the old form, computed apart from the program (iterated
// SHA-256 over salt and the UTF-16 bytes, 4096 rounds).
const char16_t kUserTestOldHash[] =
    u"S256$4096$101112131415161718191A1B1C1D1E1F$"
    u"DB1E4EE5426D153A638B35CA8252C349BFDED7D75F5AFC5C83FA161FF79224E0";

class UserStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        // Wine hands out the same process ids run after run: a folder left
        // by an earlier run is not this test's.
        static int s_fixtures = 0;
        m_root.Format(u"%sVokUsers%u_%i\\", temp, GetCurrentProcessId(), ++s_fixtures);
        VokFile::DeleteTree(m_root.CStr(), false);
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(m_root.CStr()), nullptr);
        // The users get a folder below the root, so that a test can delete or move it while the
        // root stays for the clean-up.
        m_users = m_root + u"users\\";
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(m_users.CStr()), nullptr);
        m_key.Format(u"HKEY_CURRENT_USER\\Software\\KestromTest\\Users%u", GetCurrentProcessId());
        // The store takes its folder with forward slashes, whereas the Windows calls here use
        // backslashes. Tests that open a record file themselves convert the path back.
        m_store.SetFolder(VokText(m_users).ReplaceChar(u'\\', u'/').CStr());
        m_store.SetSettingsKey(m_key.CStr());
        m_store.SetLoginPrompt(UserTestPrompt);
        m_store.SetPasswordPrompt(UserTestNewPassword);
        g_userNewAdminPassword = u"Fir5t-choice";
        g_userPasswordPrompts = 0;
        // The previous handler is kept, because it is global and has to be put back after the
        // test.
        m_previous = SetUiMessageHandler(UserTestBox);
        g_userAnswers.clear();
        g_userAnswerIndex = 0;
        g_userBoxes = 0;
        g_userBoxAnswer = IDCANCEL;
    }

    void TearDown() override
    {
        // Some tests finish with the store still loaded, so it is released until nothing is left.
        while (m_store.IsLoaded())
            m_store.Release();
        SetUiMessageHandler(m_previous);
        VokFile::DeleteTree(m_root.CStr(), false);
        RegistryKey parent(u"HKEY_CURRENT_USER\\Software\\KestromTest", RegistryKey::ForWriting);
        // The sub key is named relative to its parent, so the pointer skips the common prefix and
        // leaves "Users" and the process id. That name is the same for all tests of a run; without
        // the deletion, settings such as the Administrator's password would reach the next test.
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
    // No password is built in: the first start asks for the Administrator's
    // and keeps it as the setting.
    EXPECT_TRUE(m_store.AdministratorPasswordHash().IsEmpty());
    // Load returns the number of users. The folder is empty, so this is the Administrator just
    // made.
    ASSERT_EQ(m_store.Load(), 1);
    EXPECT_EQ(g_userPasswordPrompts, 1);
    UserInfo* admin = m_store.At(0);
    EXPECT_EQ(admin->Id(), 0);
    EXPECT_EQ(VokTestNarrow(admin->Name().CStr()), "Administrator");
    EXPECT_TRUE(admin->IsAdministrator());
    EXPECT_FALSE(admin->CheckPassword(u"0"));
    EXPECT_EQ(VokTestNarrow(m_store.AdministratorPasswordHash().CStr()),
              VokTestNarrow(admin->PasswordHash().CStr()));

    // Three attempts are allowed and the third is right. The second has the right password but a
    // lower-case name, since names are compared with their case.
    g_userAnswers = {{u"Administrator", u"wrong", false},
                     {u"administrator", u"Fir5t-choice", false},
                     {u"Administrator", u"Fir5t-choice", false}};
    UserInfo user;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, user, 3, nullptr), UserStore::LoginDone);
    EXPECT_EQ(g_userBoxes, 2);  // the wrong password and the wrong case of the name
    EXPECT_EQ(user.Id(), 0);
    EXPECT_TRUE(user.IsAdministrator());
    // The typed password is wiped from the user once the login is done.
    EXPECT_TRUE(user.EnteredPassword().IsEmpty());

    // Attempts run out: no login.
    UserInfo other;
    g_userAnswers = {{u"Administrator", u"x", false}, {u"Administrator", u"y", false}};
    g_userAnswerIndex = 0;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, other, 2, nullptr), UserStore::LoginFailed);
    // 0 is also the Administrator's id. A user that has not logged in carries it too, so the id by
    // itself must not make an Administrator.
    EXPECT_EQ(other.Id(), 0);
    EXPECT_FALSE(other.IsAdministrator());
}

TEST_F(UserStoreTest, AdministratorPasswordComesFromTheSetting)
{
    // Set before the first load, so the store finds a password and has no reason to prompt.
    ASSERT_TRUE(m_store.SetAdministratorPassword(u"s3cret"));
    m_store.Load();
    EXPECT_EQ(g_userPasswordPrompts, 0);
    UserInfo user;
    g_userAnswers = {{u"Administrator", u"Fir5t-choice", false},
                     {u"Administrator", u"s3cret", false}};
    EXPECT_EQ(m_store.Login(nullptr, nullptr, user, 3, nullptr), UserStore::LoginDone);
    // Both answers were used: the prompt's usual password was turned down and the one from the
    // setting accepted.
    EXPECT_EQ(g_userAnswerIndex, 2u);
}

TEST_F(UserStoreTest, CancellingTheFirstAdministratorPasswordLeavesNoUser)
{
    g_userNewAdminPassword = nullptr;
    EXPECT_EQ(m_store.Load(), 0);
    EXPECT_TRUE(m_store.AdministratorPasswordHash().IsEmpty());
    UserInfo user;
    // Neither an empty password nor "0" may open an account that was not made.
    g_userAnswers = {{u"Administrator", u"", false}, {u"Administrator", u"0", false}};
    EXPECT_EQ(m_store.Login(nullptr, nullptr, user, 2, nullptr), UserStore::LoginFailed);
    m_store.Release();
    // The next start asks again.
    g_userNewAdminPassword = u"later";
    EXPECT_EQ(m_store.Load(), 1);
    // The count covers both loads, so a value of 2 shows that cancelling was not remembered as a
    // choice.
    EXPECT_EQ(g_userPasswordPrompts, 2);
}

TEST_F(UserStoreTest, SecondLoginOfSingleLoginUserIsRefused)
{
    m_store.Load();
    UserInfo* created = m_store.CreateUser();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Id(), 1);
    // A newly created user starts with the password "1", which the login below relies on.
    EXPECT_TRUE(created->CheckPassword(u"1"));
    created->SetName(u"Sam");
    // Changing this needs an administrator as the acting user, so the store's own one is passed.
    ASSERT_TRUE(created->SetSingleLogin(true, m_store.Administrator()));
    ASSERT_TRUE(m_store.Save(*created));

    UserInfo first;
    g_userAnswers = {{u"Sam", u"1", false}};
    // The login of a single-login user takes a lock, held by the UserInfo that logged in until
    // LogOut gives it back.
    ASSERT_EQ(m_store.Login(nullptr, nullptr, first, 3, nullptr), UserStore::LoginDone);
    EXPECT_TRUE(first.IsLocked());

    UserInfo second;
    g_userAnswers = {{u"Sam", u"1", false}};
    g_userAnswerIndex = 0;
    g_userBoxes = 0;
    // Name and password are right, so the refusal and its one message come from the lock that the
    // first login holds.
    EXPECT_EQ(m_store.Login(nullptr, nullptr, second, 1, nullptr), UserStore::LoginFailed);
    EXPECT_EQ(g_userBoxes, 1);
    EXPECT_FALSE(second.IsLocked());

    m_store.LogOut(first);
    EXPECT_FALSE(first.IsLocked());
    // Logging out also takes the rights away, so the object cannot go on being used as the
    // logged-in user.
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
    // Without the users folder start-up fails and the user ends up with no rights; a missing
    // folder must not open the program to everyone.
    EXPECT_FALSE(m_store.StartUp(user, nullptr, nullptr, nullptr));
    EXPECT_EQ(user.Rights(), 0u);
    EXPECT_FALSE(user.HasRights(0x2));

    // The setting takes effect at the next question to the store. User management is then off and
    // start-up succeeds with every bit of 0x1FFFF granted.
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
    // The password is looked for as UTF-16, the way the record stores its texts.
    EXPECT_EQ(bytes.find(UserTestWide(u"PlainWord")), std::string::npos);

    // Reading it back keeps the password and the rights.
    m_store.Release();
    // The store was released, so both users, the Administrator and Kim, are built anew and not
    // taken from memory.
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
    // These bytes are the default rights 0x1C198 as stored, low byte first. Changing the second
    // byte from C1 to C3 makes 0x1C398, which adds the right 0x200.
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
    // The whole set of stored rights is dropped, not just the added one, because a failed check
    // does not tell which bits were changed.
    EXPECT_EQ(edited->Rights() & UserInfo::StoredRightsMask, 0u);
    EXPECT_FALSE(edited->HasRights(0x200));
    EXPECT_GE(g_userBoxes, 1);  // the damage is reported
}

TEST_F(UserStoreTest, ACutOrDamagedRecordNeverLoadsAsGoodNorIsWrittenAgain)
{
    m_store.Load();
    UserInfo* user = m_store.CreateUser();
    ASSERT_NE(user, nullptr);
    user->SetName(u"Kim");
    ASSERT_TRUE(user->SetPassword(u"PlainWord"));
    ASSERT_TRUE(m_store.Save(*user));
    const VokText path = m_store.FileName(user->Id());
    // Taken while the record is known to be good; the writer below puts these same bytes back
    // whenever it is called.
    const std::string whole = UserTestFileBytes(path);
    m_store.Release();
    VokText system(path);
    system.ReplaceChar(u'/', u'\\');

    // A record that does not read is dropped or kept without its rights;
    // either way the store writes nothing over it.
    VokCheckStoredKind({"user record",
                        [&whole](const std::u16string& at) {
                            HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(at.c_str()),
                                                   GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                                   nullptr);
                            DWORD done = 0;
                            const bool ok = h != INVALID_HANDLE_VALUE &&
                                            WriteFile(h, whole.data(), DWORD(whole.size()), &done,
                                                      nullptr) &&
                                            done == whole.size();
                            return CloseHandle(h) && ok;
                        },
                        [this](const std::u16string&) {
                            // The store reads from its own folder, so the path passed in is not
                            // needed. It is loaded and released on every call, which makes each
                            // answer come from the file as it is at that moment. Kim counts as
                            // good if the record is found and its check word matches.
                            m_store.Load();
                            UserInfo* read = m_store.FindByName(VokText(u"Kim"));
                            const bool ok = read && !read->CheckFailed();
                            m_store.Release();
                            return ok;
                        }},
                       system.CStr());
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
    // The old record is the one user; no Administrator is added beside it.
    ASSERT_EQ(m_store.Load(), 1);
    UserInfo* old = m_store.At(0);
    EXPECT_EQ(old->Id(), 5);
    // A record read from the old form is marked until it has been saved in the current one.
    EXPECT_TRUE(old->NeedsRestore());
    EXPECT_TRUE(old->CheckPassword(u"oldpass"));
    EXPECT_EQ(old->Rights() & UserInfo::StoredRightsMask, 0x109u);

    ASSERT_TRUE(m_store.Save(*old));
    EXPECT_FALSE(old->NeedsRestore());
    m_store.Release();
    // Loading once more proves that the file itself was converted, not just the object in memory.
    ASSERT_EQ(m_store.Load(), 1);
    EXPECT_FALSE(m_store.At(0)->NeedsRestore());
    EXPECT_TRUE(m_store.At(0)->CheckPassword(u"oldpass"));
}

TEST_F(UserStoreTest, NewHashIsPbkdf2OfTheUtf8Password)
{
    m_store.Load();
    UserInfo* user = m_store.CreateUser();
    ASSERT_NE(user, nullptr);
    user->SetName(u"Kim");
    ASSERT_TRUE(user->SetPassword(u"Gr\u00e4te7"));
    ASSERT_TRUE(m_store.Save(*user));
    m_store.Release();
    m_store.Load();
    UserInfo* again = m_store.FindByName(VokText(u"Kim"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->CheckPassword(u"Gr\u00e4te7"));
    EXPECT_FALSE(again->CheckPassword(u"Grate7"));
    EXPECT_FALSE(again->NeedsNewPasswordHash());

    // "PBKDF2-SHA256$600000$" 16 bytes of salt "$" 32 bytes of hash.
    std::string hash = VokTestNarrow(again->PasswordHash().CStr());
    const std::string tag = "PBKDF2-SHA256$600000$";
    ASSERT_EQ(hash.compare(0, tag.size(), tag), 0) << hash;
    // The tag has 21 characters, then come 32 hex digits of salt, a "$" and 64 digits of hash, 118
    // in total. The hash digits therefore start at 21 + 33 = 54.
    ASSERT_EQ(hash.size(), tag.size() + 32 + 1 + 64) << hash;
    ASSERT_EQ(hash[tag.size() + 32], '$');
    std::vector<uint8_t> salt = UserTestHexBytes(hash.substr(tag.size(), 32));
    std::vector<uint8_t> stored = UserTestHexBytes(hash.substr(tag.size() + 33));
    // The same password spelled out in UTF-8: the "ä" takes two bytes, so six characters become
    // seven bytes. A hash made over UTF-16 units would differ.
    const char utf8[] = "Gr\xC3\xA4te7";
    uint8_t expected[32];
    // The derivation is repeated with the salt found in the record, since the salt changes from
    // one password to the next.
    ASSERT_TRUE(DerivePbkdf2Sha256(reinterpret_cast<const uint8_t*>(utf8), sizeof(utf8) - 1,
                                   salt.data(), salt.size(), 600000, expected, 32));
    EXPECT_EQ(stored, std::vector<uint8_t>(expected, expected + 32));

    // Every password gets a salt of its own.
    ASSERT_TRUE(user->SetPassword(u"Gr\u00e4te7"));
    EXPECT_NE(VokTestNarrow(user->PasswordHash().CStr()).substr(tag.size(), 32),
              hash.substr(tag.size(), 32));
}

TEST_F(UserStoreTest, OlderHashesAreRenewedAtLogin)
{
    {
        UserTestLegacyRecord legacy;
        // Two older forms side by side: user 5 has the scrambled password without a hash, user 6 a
        // hash of the earlier kind. Both must verify and both must ask for renewal.
        UserTestWrite(m_store.FileName(5), legacy);
        UserTestHashRecord old(u"Pat", 6, VokText(kUserTestOldHash));
        UserTestWrite(m_store.FileName(6), old);
    }
    ASSERT_EQ(m_store.Load(), 2);
    UserInfo* pat = m_store.FindByName(VokText(u"Pat"));
    ASSERT_NE(pat, nullptr);
    EXPECT_TRUE(pat->CheckPassword(u"Gr\u00e4te7"));
    EXPECT_TRUE(pat->NeedsNewPasswordHash());
    EXPECT_TRUE(m_store.FindByName(VokText(u"Old"))->NeedsNewPasswordHash());
    std::string before = UserTestFileBytes(m_store.FileName(6));

    // A wrong password renews nothing.
    UserInfo user;
    g_userAnswers = {{u"Pat", u"Grate7", false}};
    EXPECT_EQ(m_store.Login(nullptr, nullptr, user, 1, nullptr), UserStore::LoginFailed);
    // Compared byte for byte, so the file may not have been written at all.
    EXPECT_EQ(UserTestFileBytes(m_store.FileName(6)), before);

    // A record that cannot be written keeps its hash, and the login succeeds.
    VokText held = m_root + u"held\\";
    // Moving the folder away makes the write fail, while the users already loaded stay in memory
    // and can still log in.
    ASSERT_TRUE(MoveFileW(reinterpret_cast<LPCWSTR>(m_users.CStr()),
                          reinterpret_cast<LPCWSTR>(held.CStr())));
    g_userAnswers = {{u"Pat", u"Gr\u00e4te7", false}};
    g_userAnswerIndex = 0;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, user, 1, nullptr), UserStore::LoginDone);
    EXPECT_EQ(VokTestNarrow(user.PasswordHash().CStr()), VokTestNarrow(kUserTestOldHash));
    // The store's own user must keep the old hash too; otherwise memory and file would disagree
    // after the failed write.
    EXPECT_EQ(VokTestNarrow(pat->PasswordHash().CStr()), VokTestNarrow(kUserTestOldHash));
    ASSERT_TRUE(MoveFileW(reinterpret_cast<LPCWSTR>(held.CStr()),
                          reinterpret_cast<LPCWSTR>(m_users.CStr())));

    // The right password stores the new form; the user takes the same hash.
    g_userAnswers = {{u"Pat", u"Gr\u00e4te7", false}, {u"Old", u"oldpass", false}};
    // One reset serves both logins, as the two answers follow each other in the list.
    g_userAnswerIndex = 0;
    UserInfo second;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, user, 1, nullptr), UserStore::LoginDone);
    EXPECT_EQ(m_store.Login(nullptr, nullptr, second, 1, nullptr), UserStore::LoginDone);
    EXPECT_EQ(VokTestNarrow(user.PasswordHash().CStr()),
              VokTestNarrow(pat->PasswordHash().CStr()));
    m_store.Release();

    ASSERT_EQ(m_store.Load(), 2);
    for (const char16_t* name : {u"Pat", u"Old"}) {
        UserInfo* renewed = m_store.FindByName(VokText(name));
        ASSERT_NE(renewed, nullptr);
        EXPECT_FALSE(renewed->NeedsNewPasswordHash()) << VokTestNarrow(name);
        // Searching backwards from position 0 can match at the start alone, so this tests for a
        // prefix.
        EXPECT_EQ(VokTestNarrow(renewed->PasswordHash().CStr()).rfind("PBKDF2-SHA256$600000$", 0),
                  0u);
    }
    EXPECT_TRUE(m_store.FindByName(VokText(u"Pat"))->CheckPassword(u"Gr\u00e4te7"));
    EXPECT_TRUE(m_store.FindByName(VokText(u"Old"))->CheckPassword(u"oldpass"));
    // Renewing the hash rewrites the whole record, so the rights it had before must come through
    // unchanged.
    EXPECT_EQ(m_store.FindByName(VokText(u"Old"))->Rights() & UserInfo::StoredRightsMask, 0x109u);
}

TEST_F(UserStoreTest, DamagedHashTextNeverVerifies)
{
    UserInfo maker(1);
    ASSERT_TRUE(maker.SetPassword(u"right"));
    const std::u16string good(reinterpret_cast<const char16_t*>(maker.PasswordHash().CStr()));
    // The tag and its "$" fill positions 0 to 13. The search from 14 finds the "$" after the
    // iteration count at 20, so the salt starts at 21.
    const size_t saltAt = good.find(u'$', 14) + 1;
    const size_t digestAt = good.rfind(u'$') + 1;
    // Replaces one character. If it already is the wanted one, "0" is used instead, so the result
    // differs from the good hash in either case.
    auto changed = [&](size_t at, char16_t c) {
        std::u16string s(good);
        s[at] = s[at] == c ? u'0' : c;
        return s;
    };
    // Puts another iteration count before the unchanged salt and digest; the part kept starts with
    // the "$" in front of the salt.
    auto rounds = [&](const char16_t* n) {
        return u"PBKDF2-SHA256$" + std::u16string(n) + good.substr(saltAt - 1);
    };
    const std::u16string oldForm(kUserTestOldHash);
    // Well-formed cases can be parsed and fail because the digest does not match; the others must
    // be refused as text.
    struct Case
    {
        const char* what;
        std::u16string hash;
        bool wellFormed;  // read, but made from something else
    };
    // The two cases made from the old form have to stay last, because the loop below picks their
    // password by position.
    const std::vector<Case> cases = {
        {"a digest digit", changed(good.size() - 1, u'7'), true},
        {"a salt digit", changed(saltAt, u'7'), true},
        {"the iteration count", rounds(u"600001"), true},
        {"no iterations", rounds(u"0"), false},
        {"too many iterations", rounds(u"99999999"), false},
        {"a cut digest", good.substr(0, good.size() - 1), false},
        {"a longer digest", good + u"0", false},
        {"a letter in the digest", changed(digestAt + 3, u'G'), false},
        {"a short salt", good.substr(0, saltAt) + good.substr(saltAt + 2), false},
        {"no salt", good.substr(0, saltAt) + good.substr(digestAt - 1), false},
        {"another tag", u"pbkdf2-sha256$" + good.substr(14), false},
        {"no separators",
         u"PBKDF2-SHA256$600000" + good.substr(saltAt, 32) + good.substr(digestAt), false},
        {"an old form with a long salt", oldForm.substr(0, 10) + u"AA" + oldForm.substr(10),
         false},
        {"an old form with a digest digit", oldForm.substr(0, oldForm.size() - 1) + u"1", true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        VokText name;
        name.Format(u"U%i", int32_t(i));
        UserTestHashRecord record(name.CStr(), int32_t(i), VokText(cases[i].hash.c_str()));
        UserTestWrite(m_store.FileName(int32_t(i)), record);
    }
    // Controls: the same record with the hashes as made verifies.
    UserTestHashRecord control(u"Good", 100, VokText(good.c_str()));
    UserTestWrite(m_store.FileName(100), control);
    UserTestHashRecord oldControl(u"OldGood", 101, VokText(kUserTestOldHash));
    UserTestWrite(m_store.FileName(101), oldControl);

    // Records with an unreadable hash are still loaded as users; it is their password that no
    // longer verifies.
    ASSERT_EQ(m_store.Load(), int32_t(cases.size()) + 2);
    EXPECT_TRUE(m_store.FindByName(VokText(u"Good"))->CheckPassword(u"right"));
    EXPECT_TRUE(m_store.FindByName(VokText(u"OldGood"))->CheckPassword(u"Gr\u00e4te7"));
    // The filler of the password field is no password either.
    char16_t filler[] = u"F00D";
    // The filler is also tried in its scrambled form, so that a user whose hash is refused does
    // not fall back on the password field.
    UserInfo::LegacyScramble(filler, 4);
    for (size_t i = 0; i < cases.size(); ++i) {
        VokText name;
        name.Format(u"U%i", int32_t(i));
        UserInfo* user = m_store.FindByName(name);
        ASSERT_NE(user, nullptr) << cases[i].what;
        // With 14 cases, i + 2 >= 14 holds for 12 and 13, the two made from the old hash of
        // another password.
        const char16_t* password = i + 2 >= cases.size() ? u"Gr\u00e4te7" : u"right";
        EXPECT_FALSE(user->CheckPassword(password)) << cases[i].what;
        EXPECT_FALSE(user->CheckPassword(filler)) << cases[i].what;
        // A fresh user for each case keeps the result of SetPasswordHash independent of the hash
        // tried before.
        UserInfo fresh(1);
        EXPECT_EQ(fresh.SetPasswordHash(VokText(cases[i].hash.c_str())), cases[i].wellFormed)
            << cases[i].what;
    }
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
    // The answer asks for automatic login and a key is passed, so the token is stored for later
    // and the result says so.
    ASSERT_EQ(m_store.Login(nullptr, nullptr, first, 3, m_key.CStr()), UserStore::LoginAutomatic);
    VokText token = first.AutoLoginToken();
    EXPECT_FALSE(token.IsEmpty());
    // Another user with the same password has a token of its own.
    UserInfo* twin = m_store.CreateUser();
    ASSERT_NE(twin, nullptr);
    ASSERT_TRUE(twin->SetPassword(u"1"));
    // The token depends on more than the password, so equal passwords do not make tokens
    // interchangeable.
    EXPECT_FALSE(twin->AutoLoginToken().Equals(token));

    // The next login takes the token without asking.
    UserInfo second;
    // With no answers left a prompt would count as cancelled; a login that succeeds must have used
    // the stored token.
    g_userAnswers.clear();
    g_userAnswerIndex = 0;
    EXPECT_EQ(m_store.Login(nullptr, nullptr, second, 3, m_key.CStr()), UserStore::LoginAutomatic);
    EXPECT_EQ(second.Id(), first.Id());

    // A changed password makes the token invalid: it is forgotten.
    ASSERT_TRUE(user->SetPassword(u"new"));
    UserInfo third;
    g_userBoxes = 0;
    // The refused token is reported in one message. The login then falls back to the prompt, which
    // has no answer, and fails.
    EXPECT_EQ(m_store.Login(nullptr, nullptr, third, 3, m_key.CStr()), UserStore::LoginFailed);
    EXPECT_EQ(g_userBoxes, 1);
    RegistryKey login((m_key + u"\\Login").CStr(), RegistryKey::ForReading);
    EXPECT_FALSE(login.ValueExists(u"Auto Login"));
}

// The published test vectors of PBKDF2-HMAC-SHA256 (RFC 7914, section 11).
TEST(PasswordKdf, MatchesThePublishedVectors)
{
    struct Vector
    {
        const char* password;
        const char* salt;
        uint32_t iterations;
        const char* derived;
    };
    const Vector vectors[] = {
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const Vector& v : vectors) {
        // 64 bytes are two SHA-256 blocks, so the second block and its counter are checked as
        // well.
        uint8_t out[64];
        ASSERT_TRUE(DerivePbkdf2Sha256(reinterpret_cast<const uint8_t*>(v.password),
                                       strlen(v.password),
                                       reinterpret_cast<const uint8_t*>(v.salt), strlen(v.salt),
                                       v.iterations, out, sizeof(out)));
        EXPECT_EQ(std::vector<uint8_t>(out, out + 64), UserTestHexBytes(v.derived)) << v.password;
    }
    uint8_t out[32];
    // Zero iterations would derive nothing, so the call has to report failure.
    EXPECT_FALSE(DerivePbkdf2Sha256(reinterpret_cast<const uint8_t*>("x"), 1,
                                    reinterpret_cast<const uint8_t*>("salt"), 4, 0, out, 32));
}

TEST(UserInfo, RightsAndChangesNeedAnAdministrator)
{
    UserInfo user(3);
    UserInfo admin(UserInfo::AdministratorId);
    // Asking for no rights is granted to everyone, while a mask of several bits needs each of
    // them.
    EXPECT_TRUE(user.HasRights(0));
    EXPECT_FALSE(user.HasRights(0x3));
    // The last argument is the user who makes the change. An ordinary user cannot raise even its
    // own rights, and the refusal leaves them as they were.
    EXPECT_FALSE(user.SetRights(0x3, 0x3, user));
    EXPECT_EQ(user.Rights(), UserInfo::DefaultRights);
    EXPECT_TRUE(user.SetRights(0x3, 0x3, admin));
    EXPECT_TRUE(user.HasRights(0x3));
    // An administrator can hand out the lower 16 bits, an ordinary user none.
    EXPECT_EQ(UserInfo::GrantableRights(admin), 0xFFFFu);
    EXPECT_EQ(UserInfo::GrantableRights(UserInfo(4)), 0u);
}

} // namespace
