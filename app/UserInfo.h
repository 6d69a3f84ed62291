// Users and login: a user record with its right bits and salted password
// hash, the shared users folder with one ".idu" file per user, and the login.
#ifndef VOK_APP_USERINFO_H
#define VOK_APP_USERINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class StoreArchive;
class VokFile;

class UserInfo : public Storable
{
public:
    static constexpr uint32_t StorableId = 20039801;
    // The built-in Administrator, never the id of a stored user.
    static constexpr int32_t AdministratorId = 2294680;
    static constexpr uint32_t DefaultRights = 0x1C198;
    static constexpr uint32_t AllRights = 0xFFFFFFFFu;

    static constexpr uint32_t RightAdministrator = 0x1;
    static constexpr uint32_t RightChangePassword = 0x8;
    static constexpr uint32_t RightAutoLogin = 0x100;

    // Written as the stored rights mask; a stored mask of 0 means the old one.
    static constexpr uint32_t StoredRightsMask = 0x1FFFF;
    static constexpr uint32_t OldRightsMask = 0x3FFF;

    explicit UserInfo(int32_t id = 0);
    ~UserInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    const VokText& Name() const { return m_name; }
    void SetName(const char16_t* name) { m_name.AssignStr(name); }
    int32_t Id() const { return m_id; }
    uint32_t Rights() const { return m_rights; }
    bool IsSingleLogin() const { return m_singleLogin != 0; }

    bool IsAdministrator() const { return (m_rights & RightAdministrator) != 0; }
    // Every bit of the mask set; a mask of 0 is always held.
    bool HasRights(uint32_t mask) const { return (m_rights & mask) == mask; }
    // Only an administrator may change rights and the single-login option.
    bool SetRights(uint32_t values, uint32_t mask, const UserInfo& acting);
    bool SetSingleLogin(bool on, const UserInfo& acting);
    static uint32_t GrantableRights(const UserInfo& acting);

    // ---- passwords --------------------------------------------------------
    // Only a salted hash is kept. SetPassword makes a new salt and a new
    // automatic-login secret; false when no hash could be made.
    bool SetPassword(const char16_t* plain);
    bool CheckPassword(const char16_t* plain) const;
    bool HasPasswordHash() const { return !m_hash.IsEmpty(); }
    const VokText& PasswordHash() const { return m_hash; }
    // True for a hash of an older kind or a lower work factor, and for a
    // record read in the old reversible form: the next login stores a new one.
    bool NeedsNewPasswordHash() const;
    // Takes a hash made by SetPassword elsewhere (the built-in
    // Administrator's setting); false for a malformed one.
    bool SetPasswordHash(const VokText& hash);
    // The text typed at login, kept only until TakeAccount or the clear.
    void SetEnteredPassword(const char16_t* plain);
    void ClearEnteredPassword();
    const VokText& EnteredPassword() const { return m_entered; }
    // Name and entered password matching the stored user: takes its account
    // (AdoptAccount).
    bool TakeAccount(const UserInfo& stored, const UserInfo& acting);
    // Takes the stored user's id, password hash and login secret, and with an
    // administrator acting also its rights and single-login option.
    void AdoptAccount(const UserInfo& stored, const UserInfo& acting);
    // True after reading a record that still held the old reversible form;
    // the next save stores it hashed.
    bool NeedsRestore() const { return m_legacy != 0; }
    // True when the record read had a check word that did not match.
    bool CheckFailed() const { return m_checkFailed != 0; }

    // The old reversible password form, read only from records without a
    // hash (its own inverse).
    static void LegacyScramble(char16_t* units, int32_t n);

    // ---- single login and automatic login ----------------------------------
    // Takes the ".LOK" file beside the user's file; Retry/Cancel while held.
    bool Lock(void* window, const char16_t* userFile);
    void Unlock();
    bool IsLocked() const { return m_lock != nullptr; }
    // Bound to the Windows account, the machine, the password hash and the
    // user's random secret; empty when the user has no secret.
    VokText AutoLoginToken() const;
    VokText DisplayName() const;

    // Back to the logged-out state: no lock, no rights, no password, id 0.
    void Clear();

    UserInfo(const UserInfo&) = delete;
    UserInfo& operator=(const UserInfo&) = delete;

private:
    VokFile* m_lock;
    VokText m_name;
    friend class UserStore;

    // "PBKDF2-SHA256$iterations$salt$hash" in hexadecimal (or an older
    // "S256$rounds$salt$hash"), or empty
    VokText m_hash;
    VokText m_secret;   // random, hexadecimal; feeds the automatic-login token
    VokText m_entered;
    uint32_t m_rights;
    int32_t m_id;
    int32_t m_singleLogin;
    int32_t m_legacy;
    int32_t m_checkFailed;
};

// The program-wide user.
UserInfo& CurrentUser();
// Registers the user class with the class registry (once).
void RegisterUserInfoClass();

// What the login asks of the user; the default shows the login dialog.
struct LoginPromptRequest
{
    void* owner;
    const char16_t* caption;
    UserInfo* user;         // name and entered password are filled in
    bool offerAutoLogin;
    bool autoLogin;         // out: the box was ticked
};
// Returns true for OK, false for Cancel.
typedef bool (*LoginPrompt)(LoginPromptRequest& request);
// The password change; true when the user's password was changed.
typedef bool (*PasswordPrompt)(void* window, UserInfo& user);

class UserStore
{
public:
    // Results of Login.
    enum { LoginFailed = 0, LoginDone = 1, LoginAutomatic = 2 };

    UserStore();
    ~UserStore();

    static UserStore* Instance();

    // ---- settings -----------------------------------------------------------
    // The users folder ('/' separators, ending with '/'); until set, the
    // program folder's "users/". Setting it releases nothing.
    void SetFolder(const char16_t* folder);
    const VokText& Folder();
    // The key holding "AdminPassword" and "NoUserManagement"; null goes back
    // to the product's "COMMON" key.
    void SetSettingsKey(const char16_t* keyPath);
    VokText SettingsKey() const;
    // The built-in Administrator's password hash: the "AdminPassword" value
    // when set, else empty (no password is built in). The first start of a
    // user system without it asks for one.
    VokText AdministratorPasswordHash();
    bool SetAdministratorPassword(const char16_t* plain);
    bool SetAdministratorPasswordHash(const VokText& hash);
    // The built-in Administrator that acts for logins.
    UserInfo& Administrator();

    // ---- folder -----------------------------------------------------------
    bool EnsureFolder();
    bool FolderExists();
    // User management is off only when the "NoUserManagement" setting says
    // so; a missing folder alone does not turn it off.
    bool IsInactive();
    VokText FileName(int32_t id);

    // ---- users ------------------------------------------------------------
    int32_t Load();
    void Release();
    bool IsLoaded() const { return m_loadCount > 0; }
    int32_t Count() const { return m_users.Count(); }
    UserInfo* At(int32_t i) { return m_users.At(i); }
    UserInfo* FindByName(const VokText& name);
    UserInfo* CreateUser();
    bool Save(UserInfo& user);
    bool Delete(UserInfo* user);
    bool Authenticate(UserInfo& user);

    // ---- login ------------------------------------------------------------
    // The registry key name is a full key path ("HKEY_...") or a product
    // name under the maker's key; its "Login" sub-key is used.
    int32_t Login(void* owner, const char16_t* caption, UserInfo& user, int32_t attempts,
                  const char16_t* keyName);
    void LogOut(UserInfo& user);
    bool ChangePassword(void* window, UserInfo& user, const char16_t* keyName);
    // The start-up login of the user (the current user in the program):
    // every right when user management is off, else the login; true when a
    // user is logged in. A failed login leaves the user without rights.
    bool StartUp(UserInfo& user, void* owner, const char16_t* caption, const char16_t* keyName);

    // Null goes back to the dialogs.
    void SetLoginPrompt(LoginPrompt prompt) { m_loginPrompt = prompt; }
    void SetPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = prompt; }

    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

private:
    bool ReadUserFile(const VokText& path);
    // Stores a new hash of the password just verified; false, with the
    // user's hash as it was, when the record cannot be written.
    bool RenewPasswordHash(UserInfo& stored, const char16_t* plain);
    static VokText LoginKeyPath(const char16_t* keyName);

    VokText m_folder;
    VokText m_settingsKey;
    UserInfo* m_administrator;
    int32_t m_loadCount;
    DynPtrArray<UserInfo> m_users;
    LoginPrompt m_loginPrompt;
    PasswordPrompt m_passwordPrompt;
};

#endif
