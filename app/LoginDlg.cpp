// The login dialog and the password change dialog (templates 1000 and 1017
// of the program's resources).

#include <windows.h>
#include <cstring>

#include "app/LoginDlg.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/resources/VokResources.h"

namespace {

// A missing control and an empty one both give an empty text.
VokText LoginDlgGetText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    VokText text;
    int n = control ? GetWindowTextLengthW(control) : 0;
    if (n <= 0)
        return text;
    // The extra unit is for the terminator. The system writes straight into the text's buffer, so
    // the length has to be updated afterwards.
    text.Reserve(n + 1, false);
    GetWindowTextW(control, reinterpret_cast<LPWSTR>(text.CStr()), n + 1);
    text.UpdateLength();
    return text;
}

void LoginDlgWipeText(VokText& text)
{
    // Covers the whole capacity at 2 bytes a unit, so leftovers behind the current length go too.
    // SecureZeroMemory is used because a plain memset before the buffer is dropped may be
    // optimized away. It must run before Clear.
    if (text.Capacity() > 0)
        SecureZeroMemory(text.CStr(), size_t(text.Capacity()) * 2);
    text.Clear();
}

// Runs at start and after each change of the name. The tick is removed along with the permission,
// so one made for an allowed name does not carry over to the next name typed.
void LoginDlgUpdateCheck(HWND dialog, LoginPromptRequest* request)
{
    VokText name = LoginDlgGetText(dialog, LoginDlgNameEdit);
    bool allowed = LoginDlgAutoLoginAllowed(request->offerAutoLogin, name.CStr());
    HWND check = GetDlgItem(dialog, LoginDlgAutoLogin);
    EnableWindow(check, allowed);
    if (!allowed)
        CheckDlgButton(dialog, LoginDlgAutoLogin, BST_UNCHECKED);
}

INT_PTR CALLBACK LoginDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, which is why the command branches test it.
    LoginPromptRequest* request =
        reinterpret_cast<LoginPromptRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        request = reinterpret_cast<LoginPromptRequest*>(lParam);
        // Stored before the controls are filled, because setting the name can send EN_CHANGE back
        // into this procedure, where the request is looked up again.
        SetWindowLongPtrW(dialog, DWLP_USER, LONG_PTR(lParam));
        DialogFrame::TranslateDialogTexts(dialog);
        // Set after the translation, so the request's caption is the one that stays.
        SetWindowTextW(dialog, reinterpret_cast<LPCWSTR>(request->caption));
        SetDlgItemTextW(dialog, LoginDlgNameEdit,
                        reinterpret_cast<LPCWSTR>(request->user->Name().CStr()));
        if (!request->offerAutoLogin)
            ShowWindow(GetDlgItem(dialog, LoginDlgAutoLogin), SW_HIDE);
        LoginDlgUpdateCheck(dialog, request);
        // With a name already filled in, typing starts in the password field. FALSE is returned so
        // that the dialog manager keeps this focus instead of setting its own.
        SetFocus(GetDlgItem(dialog, request->user->Name().IsEmpty() ? LoginDlgNameEdit
                                                                     : LoginDlgPasswordEdit));
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == LoginDlgNameEdit && HIWORD(wParam) == EN_CHANGE && request) {
            LoginDlgUpdateCheck(dialog, request);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK && request) {
            VokText name = LoginDlgGetText(dialog, LoginDlgNameEdit);
            VokText password = LoginDlgGetText(dialog, LoginDlgPasswordEdit);
            request->user->SetName(name.CStr());
            request->user->SetEnteredPassword(password.CStr());
            // Wiped as soon as the user object has been given the password, so this local copy
            // does not linger in released memory.
            LoginDlgWipeText(password);
            // No new permission test is needed: LoginDlgUpdateCheck has unticked the box if the
            // current name does not allow it.
            request->autoLogin = IsDlgButtonChecked(dialog, LoginDlgAutoLogin) == BST_CHECKED;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // Cancelling leaves the user and the request's autoLogin as they were.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK LoginDlgPasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    UserInfo* user = reinterpret_cast<UserInfo*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        user = reinterpret_cast<UserInfo*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, LONG_PTR(lParam));
        DialogFrame::TranslateDialogTexts(dialog);
        VokText text;
        text.Format(u"%s: \"%s\" (%i)", UiText(1871), user->Name().CStr(), user->Id());
        SetDlgItemTextW(dialog, PasswordDlgText, reinterpret_cast<LPCWSTR>(text.CStr()));
        // The stored password is a hash: the fields start empty.
        bool mayChange = user->HasRights(UserInfo::RightChangePassword);
        // Without the right the dialog still opens, but neither field can be edited.
        SendDlgItemMessageW(dialog, PasswordDlgEdit, EM_SETREADONLY, !mayChange, 0);
        SendDlgItemMessageW(dialog, PasswordDlgConfirm, EM_SETREADONLY, !mayChange, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && user) {
            // OK stays enabled in the read-only case, so the right is tested again here and the
            // dialog ends as cancelled.
            if (!user->HasRights(UserInfo::RightChangePassword)) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            VokText first = LoginDlgGetText(dialog, PasswordDlgEdit);
            VokText second = LoginDlgGetText(dialog, PasswordDlgConfirm);
            bool same = first.Equals(second);
            // SetPassword runs only for two equal entries, and before the wipe, since it needs the
            // text of the first.
            bool changed = same && user->SetPassword(first.CStr());
            LoginDlgWipeText(first);
            LoginDlgWipeText(second);
            // The wipe above affected the copies alone; the edits keep their contents and the
            // dialog stays open for another try.
            if (!same) {
                UiMessageBox(UiText(6243), UiText(251), MB_ICONWARNING | MB_OK, 0, dialog);
                SetFocus(GetDlgItem(dialog, PasswordDlgEdit));
                return TRUE;
            }
            // If SetPassword returns false the dialog still closes, but as cancelled, so
            // RunChangeUserPassword reports no change.
            EndDialog(dialog, changed ? IDOK : IDCANCEL);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

bool LoginDlgAutoLoginAllowed(bool offered, const char16_t* name)
{
    if (!offered || !name || !*name)
        return false;
    // A name that is not found in the store is treated like a user without the right.
    UserInfo* user = UserStore::Instance()->FindByName(VokText(name));
    return user && user->HasRights(UserInfo::RightAutoLogin);
}

bool RunLoginDialog(LoginPromptRequest& request)
{
    // The call is modal and returns after the dialog has ended, so the procedure may keep a
    // pointer to the caller's request.
    INT_PTR answer = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LOGIN),
                                     static_cast<HWND>(request.owner), LoginDlgProc,
                                     reinterpret_cast<LPARAM>(&request));
    // A dialog that could not be created returns 0 or -1 and so counts as cancelled.
    return answer == IDOK;
}

bool RunChangeUserPassword(void* window, UserInfo& user)
{
    INT_PTR answer = DialogBoxParamW(GetModuleHandleW(nullptr),
                                     MAKEINTRESOURCEW(IDD_CHANGE_PASSWORD),
                                     static_cast<HWND>(window), LoginDlgPasswordProc,
                                     reinterpret_cast<LPARAM>(&user));
    return answer == IDOK;
}
