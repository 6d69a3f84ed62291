// The login dialog and the password change dialog of the users.
#ifndef VOK_APP_LOGINDLG_H
#define VOK_APP_LOGINDLG_H

#include "gui/resources/VokResources.h"

class UserInfo;
struct LoginPromptRequest;

// Control ids.
enum {
    LoginDlgPasswordEdit = IDC_LOGIN_PASSWORD,
    LoginDlgNameEdit = IDC_LOGIN_NAME,
    LoginDlgIcon = IDC_LOGIN_ICON,
    LoginDlgText = IDC_LOGIN_TEXT,
    LoginDlgAutoLogin = IDC_LOGIN_AUTO,
    PasswordDlgText = IDC_PASSWORD_TEXT,
    PasswordDlgIcon = IDC_PASSWORD_ICON,
    PasswordDlgEdit = IDC_PASSWORD_EDIT,
    PasswordDlgConfirm = IDC_PASSWORD_CONFIRM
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
