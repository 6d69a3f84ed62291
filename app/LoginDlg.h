// The login dialog and the password change dialog of the users.
#ifndef VOK_APP_LOGINDLG_H
#define VOK_APP_LOGINDLG_H

class UserInfo;
struct LoginPromptRequest;

// Control ids.
enum {
    LoginDlgPasswordEdit = 1200,
    LoginDlgNameEdit = 1201,
    LoginDlgIcon = 1242,
    LoginDlgText = 1243,
    LoginDlgAutoLogin = 1291,
    PasswordDlgText = 1246,
    PasswordDlgIcon = 1247,
    PasswordDlgEdit = 1244,
    PasswordDlgConfirm = 1245
};

// Shows the login dialog: OK puts the typed name and password into the user
// (the password as entered password) and true is returned.
bool RunLoginDialog(LoginPromptRequest& request);

// Shows the password change for the user; true when the password was
// changed. Both fields stay read-only without the right to change it.
bool RunChangeUserPassword(void* window, UserInfo& user);

// Whether the automatic-login box may be ticked for the typed name.
bool LoginDlgAutoLoginAllowed(bool offered, const char16_t* name);

#endif
