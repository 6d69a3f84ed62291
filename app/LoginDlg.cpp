// The login dialog and the password change dialog, built from in-memory
// dialog templates.

#include <windows.h>
#include <cstring>

#include "app/LoginDlg.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"

namespace {

// A dialog template assembled in WORD units.
class LoginDlgTemplate
{
public:
    LoginDlgTemplate() : m_count(0), m_items(0) {}

    void Begin(const char16_t* caption, int16_t cx, int16_t cy)
    {
        m_count = 0;
        m_items = 0;
        AddDword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        AddDword(0);
        AddWord(0);     // item count, patched
        AddWord(0);
        AddWord(0);
        AddWord(uint16_t(cx));
        AddWord(uint16_t(cy));
        AddWord(0);     // menu
        AddWord(0);     // class
        AddText(caption);
        AddWord(8);
        AddText(u"MS Shell Dlg");
    }

    void Item(uint16_t classAtom, uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy,
              uint16_t id, const char16_t* text)
    {
        while (m_count % 2)
            AddWord(0);
        AddDword(style | WS_CHILD | WS_VISIBLE);
        AddDword(0);
        AddWord(uint16_t(x));
        AddWord(uint16_t(y));
        AddWord(uint16_t(cx));
        AddWord(uint16_t(cy));
        AddWord(id);
        AddWord(0xFFFF);
        AddWord(classAtom);
        AddText(text);
        AddWord(0);
        ++m_items;
        m_words[8] = uint16_t(m_items);
    }

    LPCDLGTEMPLATEW Get() const { return reinterpret_cast<LPCDLGTEMPLATEW>(m_words); }

private:
    void AddWord(uint16_t w)
    {
        if (m_count < int32_t(sizeof(m_words) / 2))
            m_words[m_count++] = w;
    }
    void AddDword(uint32_t d)
    {
        AddWord(uint16_t(d & 0xFFFF));
        AddWord(uint16_t(d >> 16));
    }
    void AddText(const char16_t* s)
    {
        for (; s && *s; ++s)
            AddWord(*s);
        AddWord(0);
    }

    alignas(4) uint16_t m_words[1024];
    int32_t m_count;
    int32_t m_items;
};

const uint16_t kLoginDlgButton = 0x0080;
const uint16_t kLoginDlgEdit = 0x0081;
const uint16_t kLoginDlgStatic = 0x0082;

VokText LoginDlgGetText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    VokText text;
    int n = control ? GetWindowTextLengthW(control) : 0;
    if (n <= 0)
        return text;
    text.Reserve(n + 1, false);
    GetWindowTextW(control, reinterpret_cast<LPWSTR>(text.CStr()), n + 1);
    text.UpdateLength();
    return text;
}

void LoginDlgWipeText(VokText& text)
{
    if (text.Capacity() > 0)
        SecureZeroMemory(text.CStr(), size_t(text.Capacity()) * 2);
    text.Clear();
}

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
    LoginPromptRequest* request =
        reinterpret_cast<LoginPromptRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        request = reinterpret_cast<LoginPromptRequest*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, LONG_PTR(lParam));
        SetWindowTextW(dialog, reinterpret_cast<LPCWSTR>(request->caption));
        SetDlgItemTextW(dialog, LoginDlgNameEdit,
                        reinterpret_cast<LPCWSTR>(request->user->Name().CStr()));
        if (!request->offerAutoLogin)
            ShowWindow(GetDlgItem(dialog, LoginDlgAutoLogin), SW_HIDE);
        LoginDlgUpdateCheck(dialog, request);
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
            LoginDlgWipeText(password);
            request->autoLogin = IsDlgButtonChecked(dialog, LoginDlgAutoLogin) == BST_CHECKED;
            EndDialog(dialog, IDOK);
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

INT_PTR CALLBACK LoginDlgPasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    UserInfo* user = reinterpret_cast<UserInfo*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        user = reinterpret_cast<UserInfo*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, LONG_PTR(lParam));
        VokText text;
        text.Format(u"%s: \"%s\" (%i)", UiText(1871), user->Name().CStr(), user->Id());
        SetDlgItemTextW(dialog, PasswordDlgText, reinterpret_cast<LPCWSTR>(text.CStr()));
        // The stored password is a hash: the fields start empty.
        bool mayChange = user->HasRights(UserInfo::RightChangePassword);
        SendDlgItemMessageW(dialog, PasswordDlgEdit, EM_SETREADONLY, !mayChange, 0);
        SendDlgItemMessageW(dialog, PasswordDlgConfirm, EM_SETREADONLY, !mayChange, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && user) {
            if (!user->HasRights(UserInfo::RightChangePassword)) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            VokText first = LoginDlgGetText(dialog, PasswordDlgEdit);
            VokText second = LoginDlgGetText(dialog, PasswordDlgConfirm);
            bool same = first.Equals(second);
            bool changed = same && user->SetPassword(first.CStr());
            LoginDlgWipeText(first);
            LoginDlgWipeText(second);
            if (!same) {
                UiMessageBox(UiText(6243), UiText(251), MB_ICONWARNING | MB_OK, 0, dialog);
                SetFocus(GetDlgItem(dialog, PasswordDlgEdit));
                return TRUE;
            }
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
    UserInfo* user = UserStore::Instance()->FindByName(VokText(name));
    return user && user->HasRights(UserInfo::RightAutoLogin);
}

bool RunLoginDialog(LoginPromptRequest& request)
{
    static LoginDlgTemplate dialogTemplate;
    dialogTemplate.Begin(request.caption, 200, 96);
    dialogTemplate.Item(kLoginDlgStatic, SS_ICON, 8, 8, 20, 20, LoginDlgIcon, u"");
    dialogTemplate.Item(kLoginDlgStatic, SS_LEFT, 36, 8, 156, 16, LoginDlgText, UiText(1870));
    dialogTemplate.Item(kLoginDlgEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 36, 28, 156, 12,
                        LoginDlgNameEdit, u"");
    dialogTemplate.Item(kLoginDlgEdit, ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 36,
                        44, 156, 12, LoginDlgPasswordEdit, u"");
    dialogTemplate.Item(kLoginDlgButton, BS_AUTOCHECKBOX | WS_TABSTOP, 36, 60, 156, 10,
                        LoginDlgAutoLogin, u"");
    dialogTemplate.Item(kLoginDlgButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 88, 76, 50, 14, IDOK,
                        u"OK");
    dialogTemplate.Item(kLoginDlgButton, BS_PUSHBUTTON | WS_TABSTOP, 142, 76, 50, 14, IDCANCEL,
                        UiText(2));
    INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate.Get(),
                                             static_cast<HWND>(request.owner), LoginDlgProc,
                                             reinterpret_cast<LPARAM>(&request));
    return answer == IDOK;
}

bool RunChangeUserPassword(void* window, UserInfo& user)
{
    static LoginDlgTemplate dialogTemplate;
    dialogTemplate.Begin(u"Change User Password", 200, 84);
    dialogTemplate.Item(kLoginDlgStatic, SS_ICON, 8, 8, 20, 20, PasswordDlgIcon, u"");
    dialogTemplate.Item(kLoginDlgStatic, SS_LEFT, 36, 8, 156, 16, PasswordDlgText, u"");
    dialogTemplate.Item(kLoginDlgEdit, ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 36,
                        28, 156, 12, PasswordDlgEdit, u"");
    dialogTemplate.Item(kLoginDlgEdit, ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 36,
                        44, 156, 12, PasswordDlgConfirm, u"");
    dialogTemplate.Item(kLoginDlgButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 88, 64, 50, 14, IDOK,
                        u"OK");
    dialogTemplate.Item(kLoginDlgButton, BS_PUSHBUTTON | WS_TABSTOP, 142, 64, 50, 14, IDCANCEL,
                        UiText(2));
    INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate.Get(),
                                             static_cast<HWND>(window), LoginDlgPasswordProc,
                                             reinterpret_cast<LPARAM>(&user));
    return answer == IDOK;
}
