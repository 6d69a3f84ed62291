/*
 * Carries one tick box between the installer page and an installer property. WM_INITDIALOG leads
 * to OnInitDialog, which sets the box from the property; Apply runs the leave hooks and then
 * writes the box back. Between the two the box alone holds the user's choice, so nothing reaches
 * the property until Apply.
 */
#include "setup/tomarinShortcutPanel.h"

namespace {

const char16_t DesktopShortcutProperty[] = u"ORV_DESKTOPSHORTCUT_1";
const DWORD PropertyBufferSize = 260;
const int LeaveHooksStay = 2;

} // namespace

CtomarinShortcutPanel::CtomarinShortcutPanel(const ConfigPageDesc& desc)
    : CConfigPageImpl<CtomarinShortcutPanel>(desc)
{
}

BOOL CtomarinShortcutPanel::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam, LRESULT& result)
{
    // Only WM_INITDIALOG is handled here; the base class sees the rest.
    m_bMsgHandled = message == WM_INITDIALOG;
    if (m_bMsgHandled) {
        OnInitDialog();
        result = 0;
        return TRUE;
    }
    return CConfigPageImpl<CtomarinShortcutPanel>::ProcessWindowMessage(window, message, wParam,
                                                                        lParam, result);
}

void CtomarinShortcutPanel::OnInitDialog()
{
    SetItemTextFromResource(m_hWnd, IDC_PAGE_TITLE, IDS_SHORTCUT_TITLE, true);
    InitPage();
    AlignTitleLine();
    RunSecondInitHooks();

    HWND box = GetDlgItem(m_hWnd, IDC_DESKTOP_SHORTCUT);
    if (!box)
        return;
    SetWindowTextW(box, LoadResourceText(IDS_DESKTOP_SHORTCUT).c_str());
    WCHAR value[PropertyBufferSize] = {};
    DWORD length = PropertyBufferSize;
    bool ticked = false;
    if (m_product &&
        m_product->GetMsiProperty(DesktopShortcutProperty, value, &length) == ERROR_SUCCESS) {
        // Ends the text inside the buffer whatever the call wrote, so building the string below
        // cannot run past it.
        value[PropertyBufferSize - 1] = 0;
        // Just the exact text "1" ticks the box; "0", an empty value or a failed read leaves it
        // clear.
        ticked = std::u16string(value) == u"1";
    }
    CheckDlgButton(m_hWnd, IDC_DESKTOP_SHORTCUT, ticked ? BST_CHECKED : BST_UNCHECKED);
}

bool CtomarinShortcutPanel::Apply()
{
    if (RunLeaveHooks() == LeaveHooksStay)
        return false;
    // A page without its window or box has nothing to store and does not hold the user back.
    if (!m_hWnd || !GetDlgItem(m_hWnd, IDC_DESKTOP_SHORTCUT))
        return true;
    const bool ticked = IsDlgButtonChecked(m_hWnd, IDC_DESKTOP_SHORTCUT) == BST_CHECKED;
    return m_product &&
           m_product->SetMsiProperty(DesktopShortcutProperty, ticked ? u"1" : u"", FALSE) ==
               ERROR_SUCCESS;
}
