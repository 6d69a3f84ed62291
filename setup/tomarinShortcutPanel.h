// CtomarinShortcutPanel: the installer page on which the user chooses whether
// a desktop shortcut is made, kept in the installer property
// "ORV_DESKTOPSHORTCUT_1" ("1" for a shortcut, else empty).
#ifndef VOK_SETUP_TOMARINSHORTCUTPANEL_H
#define VOK_SETUP_TOMARINSHORTCUTPANEL_H

#include "setup/ConfigPageImpl.h"

class CtomarinShortcutPanel : public CConfigPageImpl<CtomarinShortcutPanel>
{
public:
    enum { IDD = IDD_SHORTCUT_PANEL };

    explicit CtomarinShortcutPanel(const ConfigPageDesc& desc);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // Runs the leave hooks, then stores the box's state; false when a hook
    // answered 2 or the property could not be stored.
    bool Apply() override;

private:
    void OnInitDialog();

    BOOL m_bMsgHandled = FALSE;
};

#endif
