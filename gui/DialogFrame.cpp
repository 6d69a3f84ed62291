// Dialog windows from in-memory templates: running, binding on
// WM_INITDIALOG, the OK and Cancel protocol, centring and closing.

#include "gui/DialogFrame.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/DialogTemplate.h"

namespace {

// The application pointer may still be null, in which case a missing parent stays null instead of
// being replaced.
Window* DialogFrameDefaultParent(Window* parent)
{
    if (parent)
        return parent;
    Application* app = *Application::Instance();
    return app ? app->MainFrame() : nullptr;
}

} // namespace

DialogFrame::DialogFrame(Window* parent, const DialogTemplate* dialogTemplate, bool handlesOk,
                         bool handlesCancel)
    : AppFrame(nullptr, DialogFrameDefaultParent(parent)), m_modal(0),
      m_handlesOk(handlesOk ? 1 : 0), m_handlesCancel(handlesCancel ? 1 : 0),
      m_template(dialogTemplate), m_flags(0), m_owner(nullptr), m_style(0),
      m_hotKeysSuspended(0)
{
    // A dialog never becomes the main frame.
    Application* app = *Application::Instance();
    if (app && app->MainFrame() == this)
        app->SetMainFrame(nullptr);
    m_className = u"(Dialog)";
    m_kind = 4;
}

DialogFrame::~DialogFrame()
{
    // Inside a destructor the virtual call reaches DialogFrame's own SaveState, not an override in
    // a derived class.
    SaveState();
}

void DialogFrame::SaveState()
{
    Close();
}

Window* DialogFrame::GetOwner() const
{
    if (m_owner)
        return m_owner;
    Application* app = *Application::Instance();
    Window* main = app ? app->MainFrame() : nullptr;
    return main == this ? nullptr : main;
}

// Stores null when the owner is the main frame, so GetOwner looks the main frame up at each call
// and follows a later change of it. A dialog passed as its own owner is also stored as null.
void DialogFrame::SetOwner(Window* owner)
{
    Application* app = *Application::Instance();
    if (owner == this || (app && owner == app->MainFrame()))
        owner = nullptr;
    m_owner = owner;
}

bool DialogFrame::Run(bool modal)
{
    m_modal = modal ? 1 : 0;
    if (modal)
        m_flags |= ShowOnInit;
    // A dialog that already has a window cannot be run again. Create alone would answer true here,
    // so the test comes first.
    if (m_handle)
        return false;
    return Create();
}

bool DialogFrame::Create()
{
    if (m_handle)
        return true;
    const void* words = m_template ? m_template->Get() : nullptr;
    if (!words)
        return false;
    Application* app = *Application::Instance();
    HINSTANCE instance = app ? app->ModuleInstance() : GetModuleHandleW(nullptr);
    HWND owner = nullptr;
    // The nearest ancestor with a live window becomes the Win32 owner. If the parent has no handle
    // but the grandparent has, the grandparent's is used; m_owner counts only when the whole chain
    // has none.
    for (Window* w = m_parent; w; w = w->Parent()) {
        if (w->Handle()) {
            owner = w->Handle();
            break;
        }
    }
    if (!owner && m_owner)
        owner = m_owner->Handle();
    const DLGTEMPLATE* dialogTemplate = static_cast<const DLGTEMPLATE*>(words);
    bool created = false;
    if (app)
        app->SetCurrentDialog(this);
    if (m_modal) {
        // Read before the dialog opens, because opening it moves the focus. It is given back below
        // only if that window still exists.
        HWND focus = GetFocus();
        if (app) {
            app->SuspendHotKeys(nullptr);
            m_hotKeysSuspended = 1;
        }
        INT_PTR result = DialogBoxIndirectParamW(instance, dialogTemplate, owner, DialogProc,
                                                 reinterpret_cast<LPARAM>(this));
        // Close ends a modal dialog with result 0, so true here means that the dialog opened, not
        // that OK was chosen. Only -1 counts as failure.
        created = result != -1;
        if (m_hotKeysSuspended && app) {
            // The dialog never opened, or ended without passing through Close.
            app->ResumeHotKeys(nullptr);
        }
        m_hotKeysSuspended = 0;
        if (focus && IsWindow(focus))
            SetFocus(focus);
    } else {
        HWND handle = CreateDialogIndirectParamW(instance, dialogTemplate, owner, DialogProc,
                                                 reinterpret_cast<LPARAM>(this));
        created = handle != nullptr;
        if (created) {
            Attach(handle);
            m_style = uint32_t(GetWindowLongW(handle, GWL_STYLE));
            m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
        }
    }
    // Cleared only while it still names this dialog, since another dialog opened in the meantime
    // may have put itself there.
    if (app && app->CurrentDialog() == this)
        app->SetCurrentDialog(nullptr);
    return created;
}

intptr_t DialogFrame::OnInitDialog(const WinMessage&)
{
    return 0;
}

void DialogFrame::CenterWindow(bool onOwner, uint32_t swpFlags)
{
    if (!m_handle)
        return;
    RECT rect;
    GetWindowRect(m_handle, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    HWND ownerHandle = GetWindow(m_handle, GW_OWNER);
    if (!ownerHandle) {
        Window* owner = GetOwner();
        ownerHandle = owner ? owner->Handle() : nullptr;
    }
    // The monitor's work area is the limit for the position, even when the dialog is centred on
    // its owner.
    HMONITOR monitor = MonitorFromWindow(ownerHandle && onOwner ? ownerHandle : m_handle,
                                         MONITOR_DEFAULTTONEAREST);
    MONITORINFO info;
    info.cbSize = sizeof(info);
    RECT work;
    if (GetMonitorInfoW(monitor, &info))
        work = info.rcWork;
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT around = work;
    // A hidden or minimised owner has no useful rectangle on the screen, so the work area stays
    // the area to centre in.
    if (onOwner && ownerHandle && IsWindowVisible(ownerHandle) && !IsIconic(ownerHandle))
        GetWindowRect(ownerHandle, &around);
    int x = around.left + ((around.right - around.left) - width) / 2;
    int y = around.top + ((around.bottom - around.top) - height) / 2;
    // The right and bottom limits come before the left and top ones, so a dialog too large for the
    // work area keeps its top left corner visible. With a work area from 0 to 800 and a width of
    // 1000, x goes from -100 to -200 and then to 0.
    if (x + width > work.right)
        x = work.right - width;
    if (y + height > work.bottom)
        y = work.bottom - height;
    if (x < work.left)
        x = work.left;
    if (y < work.top)
        y = work.top;
    SetWindowPos(m_handle, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | swpFlags);
}

void DialogFrame::Close()
{
    if (!m_handle)
        return;
    Application* app = *Application::Instance();
    if (app)
        app->RemoveHotKeysOf(this);
    if (m_modal) {
        // EndDialog only marks the dialog as ended; the window goes once the dialog procedure has
        // returned, and m_handle stays set until WM_DESTROY. Clearing m_hotKeysSuspended below
        // keeps a second Close, or Create after the modal loop, from resuming the hot keys twice.
        EndDialog(m_handle, 0);
        if (m_hotKeysSuspended && app)
            app->ResumeHotKeys(nullptr);
        m_hotKeysSuspended = 0;
    } else {
        // Detached first, so the messages sent by DestroyWindow no longer find this object and
        // OnDestroy is not called on this path.
        HWND handle = DetachHandle();
        DestroyWindow(handle);
    }
}

intptr_t DialogFrame::HandleDialogMessage(const WinMessage& message, bool& handled)
{
    handled = true;
    intptr_t result = PreDispatch(message);
    if (result)
        return result;
    switch (message.message) {
    case WM_COMMAND: {
        uint32_t id = LOWORD(message.wParam);
        uint32_t code = HIWORD(message.wParam);
        HWND sender = reinterpret_cast<HWND>(message.lParam);
        if (code == BN_CLICKED || code == 1 || code == BN_DOUBLECLICKED) {
            // Code 1 is an accelerator and needs no sender check. Otherwise the sender must be the
            // control with that id; in a dialog without one both handles are null, so Enter or
            // Escape still counts.
            bool ok = m_handlesOk && id == IDOK
                      && (code == 1 || sender == GetDlgItem(m_handle, IDOK));
            bool cancel = !ok && m_handlesCancel && id == IDCANCEL
                          && (code == 1 || sender == GetDlgItem(m_handle, IDCANCEL));
            if (ok || cancel) {
                result = ok ? Accept() : OnCancel();
                if (result)
                    return result;
                // Posted, not sent, so that this command finishes before the window closes.
                // OnClose can then still keep the dialog open.
                PostMessageW(m_handle, WM_CLOSE, 0, 0);
                return 1;
            }
        }
        return OnCommand(message);
    }
    case WM_CLOSE:
        if (!OnClose(message))
            SaveState();
        // Returning 1 even after a refusal keeps the dialog manager from its own WM_CLOSE
        // handling, which would issue an IDCANCEL command.
        return 1;
    case WM_SIZE:
        return OnSize(message);
    case WM_DESTROY:
        if (m_handle) {
            OnDestroy();
            DetachHandle();
        }
        handled = false;
        return 0;
    default:
        handled = false;
        return 0;
    }
}

INT_PTR CALLBACK DialogFrame::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WinMessage record;
    record.window = hwnd;
    record.lParam = lParam;
    record.wParam = wParam;
    record.message = message;
    // The object arrives only with WM_INITDIALOG. Messages sent earlier, such as WM_SETFONT, find
    // no bound window below and get the system's handling.
    if (message == WM_INITDIALOG) {
        DialogFrame* dialog = reinterpret_cast<DialogFrame*>(lParam);
        if (!dialog)
            return FALSE;
        if (dialog->m_handle != hwnd)
            dialog->Attach(hwnd);
        dialog->m_style = uint32_t(GetWindowLongW(hwnd, GWL_STYLE));
        intptr_t result = dialog->OnInitDialog(record);
        // The system shows a modal dialog even when its template lacks WS_VISIBLE.
        if (dialog->m_modal || (dialog->m_style & WS_VISIBLE))
            dialog->m_shown = 1;
        // Centring follows OnInitDialog, so a size set there is taken into account.
        if (dialog->m_flags & (CentreOnParent | CentreOnParentToo))
            dialog->CenterWindow(true, 0);
        else if (dialog->m_flags & CentreOnWorkArea)
            dialog->CenterWindow(false, 0);
        return result ? TRUE : FALSE;
    }
    DialogFrame* dialog = dynamic_cast<DialogFrame*>(Window::FromHandle(hwnd));
    if (!dialog)
        return FALSE;
    bool handled = false;
    intptr_t result = dialog->HandleDialogMessage(record, handled);
    if (!handled && !result)
        return FALSE;
    // A dialog procedure returns only whether it handled the message; the real result goes through
    // DWLP_MSGRESULT. It is set last because nested messages to the same window can overwrite it.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}
