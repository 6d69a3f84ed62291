// DialogFrame: the framework's dialog window, created by the system dialog
// manager from an in-memory template, modal or modeless, with the OK and
// Cancel protocol.
#ifndef VOK_GUI_DIALOGFRAME_H
#define VOK_GUI_DIALOGFRAME_H

#include "gui/AppFrame.h"

class DialogTemplate;

class DialogFrame : public AppFrame
{
public:
    // Flag bits of SetFlags.
    static constexpr int32_t CentreOnParent = 0x01;
    static constexpr int32_t Animate = 0x02;
    static constexpr int32_t CentreOnParentToo = 0x04;
    static constexpr int32_t CentreOnWorkArea = 0x08;
    static constexpr int32_t ShowOnInit = 0x10;
    static constexpr int32_t NoPlacement = 0x80;

    // Without a parent the main frame becomes the parent. The template is
    // not owned and must live until the dialog's window has been created.
    DialogFrame(Window* parent, const DialogTemplate* dialogTemplate, bool handlesOk,
                bool handlesCancel);
    ~DialogFrame() override;

    // Creates the window modelessly.
    bool Create() override;
    // Closes a dialog that still has a window.
    void SaveState() override;

    // Modal: returns when the dialog has ended; modeless: once it is shown.
    // False when no window could be created.
    virtual bool Run(bool modal);
    // The dialog's own set-up on WM_INITDIALOG; non-zero lets the system set
    // the focus.
    virtual intptr_t OnInitDialog(const WinMessage& message);
    // OK and Cancel pressed: 0 closes the dialog, non-zero keeps it open.
    virtual intptr_t Accept() { return 0; }
    virtual intptr_t OnCancel() { return 0; }

    void SetFlags(int32_t flags) { m_flags = flags; }
    int32_t Flags() const { return m_flags; }
    bool IsModal() const { return m_modal != 0; }
    void SetPlacementName(const char16_t* name) { m_placementName = name ? name : u""; }
    const VokText& GetPlacementName() const { return m_placementName; }
    // The explicit owner, else the main frame (null for the main frame).
    Window* GetOwner() const;
    void SetOwner(Window* owner);

    // Centres the dialog on its owner (when asked and the owner is not
    // minimised) or on the work area, kept on the monitor.
    void CenterWindow(bool onOwner, uint32_t swpFlags);
    // Ends the dialog: EndDialog when modal, DestroyWindow otherwise.
    void Close();

    // The framework's dialog procedure.
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Routes one message of the bound window; the result for DWLP_MSGRESULT.
    intptr_t HandleDialogMessage(const WinMessage& message, bool& handled);

    int32_t m_modal;
    int32_t m_handlesOk;
    int32_t m_handlesCancel;
    const DialogTemplate* m_template;
    int32_t m_flags;
    VokText m_placementName;
    Window* m_owner;
    uint32_t m_style;
    int32_t m_hotKeysSuspended;
};

#endif
