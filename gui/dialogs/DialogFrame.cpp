// Dialog windows: running them modally or modelessly, binding on
// WM_INITDIALOG, the OK and Cancel protocol, placement, the dialog class
// "VokDialogFrame", following a modeless dialog's owner, tab order.

#include "gui/dialogs/DialogFrame.h"

#include <windows.h>

#include "app/Application.h"
#include "app/TextHolder.h"
#include "core/IntRect.h"
#include "gui/controls/Button.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wPen.h"
#include "gui/window/StdSize.h"

#ifndef IDANI_CAPTION
// Runs a dialog template, from resources or memory, as a window bound to a DialogFrame object. Run
// sets the mode and calls Create, which makes the object the Application's current dialog so that
// DialogProc can find it before its handle is bound. WM_INITDIALOG then binds the handle, wraps
// the buttons, translates texts and places the window. OK and Cancel end in a posted WM_CLOSE,
// which saves the placement and reaches SaveState to end or destroy the window. A modeless dialog
// also listens to its owner's activation and enabling through handlers that must be removed before
// either object goes.
#define IDANI_CAPTION 3
#endif

namespace {

const char16_t DialogFrameClassName[] = u"VokDialogFrame";

Application* DialogFrameApp()
{
    return *Application::Instance();
}

HINSTANCE DialogFrameInstance()
{
    // Falls back to the module of the executable when there is no Application yet.
    Application* app = DialogFrameApp();
    return app ? app->ModuleInstance() : GetModuleHandleW(nullptr);
}

const WCHAR* AsWide(const char16_t* text)
{
    return reinterpret_cast<const WCHAR*>(text);
}

// The whole text of a window (not cut to a fixed buffer).
VokText DialogFrameWindowText(HWND window)
{
    VokText text;
    int32_t length = GetWindowTextLengthW(window);
    if (length <= 0)
        return text;
    char16_t* buffer = new char16_t[size_t(length) + 2];
    int32_t got = GetWindowTextW(window, reinterpret_cast<WCHAR*>(buffer), length + 2);
    // Terminates at the count really copied, or at 0 when the call failed, since the text may have
    // changed after its length was read.
    buffer[got > 0 ? got : 0] = 0;
    text = buffer;
    delete[] buffer;
    return text;
}

// Expands "^N" references in one window's text; true when it changed.
bool DialogFrameTranslateOne(HWND window)
{
    TextHolder* holder = TextHolder::Instance();
    if (!holder)
        return false;
    // Texts without a caret are left alone, which avoids needless text changes in most controls'
    // path through here.
    VokText text = DialogFrameWindowText(window);
    if (text.IsEmpty() || text.FindChar(u'^') == 0)
        return false;
    if (!holder->ExpandReferences(text))
        return false;
    SetWindowTextW(window, AsWide(text.CStr()));
    return true;
}

BOOL CALLBACK DialogFrameTranslateChild(HWND window, LPARAM counter)
{
    // The LPARAM carries the address of the counter in TranslateDialogTexts. Returning TRUE keeps
    // the enumeration going.
    if (DialogFrameTranslateOne(window))
        ++*reinterpret_cast<int32_t*>(counter);
    return TRUE;
}

BOOL CALLBACK DialogFrameCollectChild(HWND window, LPARAM list)
{
    reinterpret_cast<DynArray<HWND>*>(list)->InsertAt(window, -1);
    return TRUE;
}

// Takes a snapshot of all descendants, since EnumChildWindows also visits nested windows. Callers
// then work on the list outside the enumeration. A null parent gives an empty list.
void DialogFrameChildren(HWND parent, DynArray<HWND>& out)
{
    out.RemoveAll();
    if (parent)
        EnumChildWindows(parent, DialogFrameCollectChild, reinterpret_cast<LPARAM>(&out));
}

bool DialogFrameSameText(const VokText& a, const char16_t* b)
{
    // Ignores case, as Windows does when it looks up class names.
    return lstrcmpiW(AsWide(a.CStr()), AsWide(b)) == 0;
}

// Messages whose dialog-procedure result is returned directly.
bool DialogFrameDirectResult(UINT message)
{
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX &&
                                        message <= WM_CTLCOLORSTATIC) ||
           message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
           message == WM_CHARTOITEM || message == WM_QUERYDRAGICON;
}

} // namespace

// ---------------------------------------------------------------------------
// Dialog units

DlgSize DlgSize::ToPixels() const
{
    return DialogUnitsToPixels(*this);
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
// With a base of 8 by 16, 10 by 10 units become 20 by 20 pixels. GetDialogBaseUnits measures the
// system font, not the dialog's own.
DlgSize DialogUnitsToPixels(const DlgSize& units)
{
    LONG base = GetDialogBaseUnits();
    int32_t width = LOWORD(base);
    int32_t height = HIWORD(base);
    return DlgSize(units.x * width / 4, units.y * height / 8);
}

DlgSize PixelsToDialogUnits(int32_t x, int32_t y)
{
    LONG base = GetDialogBaseUnits();
    int32_t width = LOWORD(base);
    int32_t height = HIWORD(base);
    // Integer division drops the remainder: with a base width of 8, both 20 and 21 pixels give 10
    // units. A zero base gives 0 instead of dividing by it.
    return DlgSize(width ? x * 4 / width : 0, height ? y * 8 / height : 0);
}

void PixelsToDialogUnits(const DlgSize& pixels, DlgSize& units)
{
    units = PixelsToDialogUnits(pixels.x, pixels.y);
}

void DialogRowSet::Clear()
{
    rows.DeleteAll();
    applied = 0;
    totalShift = 0;
}

// ---------------------------------------------------------------------------
// Construction

DialogFrame::DialogFrame(Window* parent, const ResourceRef& dialogTemplate, bool handlesOk,
                         bool handlesCancel)
    : AppFrame(parent, nullptr, WS_CAPTION, nullptr, false), m_template(dialogTemplate),
      m_templateNumber(dialogTemplate.Number()), m_memoryTemplate(nullptr)
{
    InitFields(handlesOk, handlesCancel);
}

DialogFrame::DialogFrame(Window* parent, const DialogTemplate* dialogTemplate, bool handlesOk,
                         bool handlesCancel)
    : AppFrame(parent, nullptr, WS_CAPTION, nullptr, false), m_template(),
      m_templateNumber(0), m_memoryTemplate(dialogTemplate)
{
    InitFields(handlesOk, handlesCancel);
}

// Shared by both constructors, which pass mayBecomeMain as false to AppFrame, so construction does
// not make a dialog the main frame.
void DialogFrame::InitFields(bool handlesOk, bool handlesCancel)
{
    m_modal = 0;
    m_handlesOk = handlesOk ? 1 : 0;
    m_handlesCancel = handlesCancel ? 1 : 0;
    m_enabledMemory = 1;
    m_shownMemory = 0;
    m_flags = 0;
    m_okButton = nullptr;
    m_cancelButton = nullptr;
    m_altCancelButton = nullptr;
    m_owner = nullptr;
    m_sizeGrip = 0;
    m_lastError = 0;
    m_modalResult = 0;
    m_hotKeysSuspended = 0;
    m_boundOwner = nullptr;
    Application* app = DialogFrameApp();
    // A dialog without a parent gets the main frame as its parent, if there is one.
    if (!m_parent && app && app->MainFrame() && app->MainFrame() != this)
        SetParentWindow(app->MainFrame(), false, false);
    // A placeholder until WM_INITDIALOG reads the real class name; until then IsVokDialogClass
    // gives false.
    m_className = u"(Dialog)";
    m_kind = WindowKindDialogFrame;
    SetTabGroup(true);
}

DialogFrame::~DialogFrame()
{
    // Ends or destroys the window first, while the DialogFrame members that its messages use still
    // exist.
    SaveState();
    // After EndDialog a modal window can outlive this call, so its pointer back to the object is
    // cleared. The cast matches the one used when the pointer was stored.
    if (m_handle && GetWindowLongPtrW(m_handle, GWLP_USERDATA) ==
                        reinterpret_cast<LONG_PTR>(static_cast<Window*>(this)))
        SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
    // The owner would otherwise keep a handler that calls into a destroyed dialog.
    if (m_boundOwner)
        RemoveOwnerBindings(m_boundOwner);
    // SaveState returns early without a window, so a suspension that is still held is given back
    // here.
    if (m_hotKeysSuspended) {
        Application* app = DialogFrameApp();
        if (app)
            app->ResumeHotKeys(nullptr);
        m_hotKeysSuspended = 0;
    }
    m_rows.Clear();
}

// ---------------------------------------------------------------------------
// Window class and procedures

uint16_t DialogFrame::RegisterWindowClass()
{
    // All dialogs of this kind share one class, unlike AppFrame, where the name carries a serial.
    // An existing class is reported as 1.
    HINSTANCE instance = DialogFrameInstance();
    WNDCLASSEXW existing;
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, AsWide(DialogFrameClassName), &existing))
        return 1;
    WNDCLASSEXW wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DialogClassProc;
    // DefDlgProcW keeps its own data in these extra window bytes, so a class that uses it must
    // reserve them.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = AsWide(DialogFrameClassName);
    return RegisterClassExW(&wc);
}

INT_PTR CALLBACK DialogFrame::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_INITDIALOG find no object in the window, so they go to the
    // current dialog set by Create. Without either, 0 leaves the message to the dialog manager.
    Window* object = Window::FromHandle(hwnd);
    if (!object) {
        Application* app = DialogFrameApp();
        object = app ? app->CurrentDialog() : nullptr;
    }
    if (!object)
        return 0;
    WinMessage record;
    record.window = hwnd;
    record.lParam = lParam;
    record.wParam = wParam;
    record.message = message;
    LRESULT result = Window::DeliverMessage(object, record);
    if (DialogFrameDirectResult(message))
        return result;
    // FALSE asks the dialog manager for its default handling. A non-zero result travels in
    // DWLP_MSGRESULT, and TRUE tells the manager to use it.
    if (!result)
        return FALSE;
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

LRESULT CALLBACK DialogFrame::DialogClassProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam)
{
    // The dialog manager's default procedure calls DialogProc, which reaches
    // the object; the class procedure adds nothing of its own.
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Running

bool DialogFrame::Run(bool modal)
{
    m_modal = modal ? 1 : 0;
    if (modal)
        m_flags |= ShowOnInit;
    if (m_handle)
        return true;
    Window* owner = GetOwner();
    // The bindings are made before the window exists; Create removes them again if creation fails
    // or the dialog turns out to be a child.
    if (!modal && owner)
        AddOwnerBindings(owner);
    // For a modal dialog this returns after it has closed, for a modeless one as soon as the
    // window exists.
    return Create();
}

bool DialogFrame::Create()
{
    if (m_handle)
        return true;
    Application* app = DialogFrameApp();
    RegisterWindowClass();
    HWND focus = nullptr;
    if (m_modal) {
        // Remembers the focus so that it can go back to the same control after the modal loop.
        focus = GetFocus();
        // The flag keeps suspending and resuming balanced, as SaveState, the end of Create and the
        // destructor may each do the resuming.
        if (app && !m_hotKeysSuspended) {
            app->SuspendHotKeys(nullptr);
            m_hotKeysSuspended = 1;
        }
    }
    HWND ownerWindow = FindAncestorHandle();
    HMODULE module = nullptr;
    bool acquired = false;
    if (m_memoryTemplate) {
        module = DialogFrameInstance();
    } else {
        // Acquire supplies the module that holds the template. A successful one is matched by
        // Release at the end, after the dialog functions have read the resource.
        module = m_template.Acquire();
        acquired = module != nullptr;
        m_templateNumber = m_template.Resource().Number();
    }
    const DLGTEMPLATE* memory =
        m_memoryTemplate ? static_cast<const DLGTEMPLATE*>(m_memoryTemplate->Get()) : nullptr;
    bool haveTemplate = m_memoryTemplate ? memory != nullptr : module != nullptr;
    // The previous dialog is saved because one dialog can open another while it is itself being
    // created.
    DialogFrame* previousCreating = app ? app->CurrentDialog() : nullptr;
    if (app)
        app->SetCurrentDialog(this);
    m_lastError = 0;
    bool created = false;
    LPARAM self = reinterpret_cast<LPARAM>(this);
    if (m_modal) {
        // DialogBoxParamW also returns -1 on failure, so a missing template and a failed call end
        // in the same check below.
        INT_PTR result = -1;
        if (haveTemplate) {
            if (app)
                app->ShowArrowWhileBusy();
            // Clears any older error, so that the value read after a failure belongs to this call.
            SetLastError(0);
            result = memory ? DialogBoxIndirectParamW(module, memory, ownerWindow, DialogProc,
                                                      self)
                            : DialogBoxParamW(module, MAKEINTRESOURCEW(m_templateNumber),
                                              ownerWindow, DialogProc, self);
            if (result == -1)
                m_lastError = GetLastError();
            if (app)
                app->RestoreWaitCursor();
        }
        m_modalResult = result;
        created = result != -1;
        // Windows may fail without setting an error; m_lastError then gets a general code that
        // tells a missing template from a failed creation.
        if (!created && !m_lastError)
            m_lastError = haveTemplate ? ERROR_CANNOT_MAKE : ERROR_RESOURCE_NAME_NOT_FOUND;
        // The window is gone once the loop returned.
        if (m_handle && !IsWindow(m_handle))
            m_handle = nullptr;
        // A dialog that never opened, or ended without SaveState, still holds
        // its suspension of the hot keys.
        if (m_hotKeysSuspended) {
            if (app)
                app->ResumeHotKeys(nullptr);
            m_hotKeysSuspended = 0;
        }
        // The control that had the focus may have been destroyed while the dialog ran.
        if (focus && IsWindow(focus))
            ::SetFocus(focus);
    } else {
        HWND handle = nullptr;
        if (haveTemplate) {
            SetLastError(0);
            handle = memory ? CreateDialogIndirectParamW(module, memory, ownerWindow, DialogProc,
                                                         self)
                            : CreateDialogParamW(module, MAKEINTRESOURCEW(m_templateNumber),
                                                 ownerWindow, DialogProc, self);
            if (!handle)
                m_lastError = GetLastError();
        }
        created = handle != nullptr;
        if (!created && !m_lastError)
            m_lastError = haveTemplate ? ERROR_CANNOT_MAKE : ERROR_RESOURCE_NAME_NOT_FOUND;
        if (created) {
            // WM_INITDIALOG normally has bound the handle by now; this covers the case where
            // m_handle is still empty.
            if (!m_handle) {
                m_handle = handle;
                SetWindowLongPtrW(handle, GWLP_USERDATA,
                                  reinterpret_cast<LONG_PTR>(static_cast<Window*>(this)));
            }
            m_style = uint32_t(GetWindowLongW(handle, GWL_STYLE));
            m_enabledMemory = IsEnabled() ? 1 : 0;
        }
        // Only an owned modeless dialog follows its owner. A child, an unowned dialog or a failed
        // creation drops the bindings made in Run.
        if (created && IsOwnedModeless()) {
            m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
        } else {
            if (m_boundOwner)
                RemoveOwnerBindings(m_boundOwner);
            m_shown = (created && (m_style & WS_VISIBLE)) ? 1 : 0;
        }
    }
    // Restored only if the entry is still this dialog, so a value set by someone else in the
    // meantime is kept.
    if (app && app->CurrentDialog() == this)
        app->SetCurrentDialog(previousCreating);
    if (acquired)
        m_template.Release();
    return created;
}

// ---------------------------------------------------------------------------
// WM_INITDIALOG

LRESULT DialogFrame::OnInitDialog(const WinMessage& message)
{
    if (!m_handle)
        m_handle = message.window;
    // From here on DialogProc finds the object through the window itself and no longer depends on
    // the current dialog.
    SetWindowLongPtrW(m_handle, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(static_cast<Window*>(this)));
    if (m_sizer)
        m_sizer->LayoutChildren();

    LOGFONTW logFont;
    GetSystemLogFont(0, &logFont);
    SetFont(new wFont(logFont), true, true);
    m_style = uint32_t(GetWindowLongW(m_handle, GWL_STYLE));

    // Wrappers are made only for controls the template really has, and only once.
    if (m_handlesOk && !m_okButton && GetDlgItem(m_handle, IDOK))
        m_okButton = new PushButton(this, IDOK);
    if (m_handlesCancel) {
        if (!m_cancelButton && GetDlgItem(m_handle, IDCANCEL))
            m_cancelButton = new PushButton(this, IDCANCEL);
        if (!m_altCancelButton && GetDlgItem(m_handle, AltCancelId))
            m_altCancelButton = new PushButton(this, AltCancelId);
    }

    // Runs before SetUpControls, so texts which that function writes into controls are not
    // searched for references.
    TranslateDialogTexts(m_handle);

    LRESULT result = SetUpControls(message);

    if (m_modal || (m_style & WS_VISIBLE))
        m_shown = 1;
    // Comes after SetUpControls, so controls created there also get the font unless they have a
    // Window object.
    ApplyFontToChildren();
    // A saved size is applied only to a dialog with a sizing border, and not with PositionOnly;
    // otherwise just the position is asked for.
    bool restored =
        RestorePlacement((m_style & WS_THICKFRAME) != 0 && !(m_flags & PositionOnly));
    // A restored placement takes precedence over the show and centre flags. In the chain below,
    // ShowMaximized wins over the modal case, and a modeless dialog is switched only where its
    // WS_VISIBLE style and ShowOnInit disagree.
    if (!restored) {
        if (m_flags & ShowMaximized)
            Show(SW_SHOWMAXIMIZED);
        else if (m_modal)
            Show(SW_SHOW);
        else if (!(m_style & WS_VISIBLE) && (m_flags & ShowOnInit))
            Show(SW_SHOW);
        else if ((m_style & WS_VISIBLE) && !(m_flags & ShowOnInit))
            Show(SW_HIDE);
        if (m_flags & (CentreOnParent | CentreOnParentToo))
            Centre(true, 0);
        else if (m_flags & CentreOnWorkArea)
            Centre(false, 0);
    }
    if (m_flags & Animate)
        DrawAnimation(true);
    AfterInit();
    return result;
}

int32_t DialogFrame::TranslateDialogTexts(HWND window)
{
    if (!window)
        return 0;
    // The dialog's own caption counts too, so the result is the number of changed texts in the
    // window and all its descendants.
    int32_t changed = DialogFrameTranslateOne(window) ? 1 : 0;
    EnumChildWindows(window, DialogFrameTranslateChild, reinterpret_cast<LPARAM>(&changed));
    return changed;
}

void DialogFrame::DrawAnimation(bool opening)
{
    if (!m_handle)
        return;
    RECT dialog = GetScreenRect();
    RECT start = dialog;
    POINT corner = {0, 0};
    if (m_parent && m_parent->Handle()) {
        RECT parent = m_parent->GetScreenRect();
        corner.x = parent.left;
        corner.y = parent.top;
    }
    // Moves a copy of the dialog rectangle to the parent's corner without resizing it. A dialog at
    // (300, 200) over a parent at (100, 50) is shifted by (-200, -150). Without a parent window
    // the screen origin is used.
    OffsetRect(&start, corner.x - dialog.left, corner.y - dialog.top);
    if (opening)
        DrawAnimatedRects(m_handle, IDANI_CAPTION, &start, &dialog);
    else
        DrawAnimatedRects(m_handle, IDANI_CAPTION, &dialog, &start);
}

// ---------------------------------------------------------------------------
// Messages

LRESULT DialogFrame::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_INITDIALOG: {
        // Bound before OnInitDialog, because the class check may create a Display and change the
        // style on this object.
        if (!m_handle)
            m_handle = message.window;
        WCHAR className[1025] = {};
        GetClassNameW(message.window, className, 1024);
        m_className = reinterpret_cast<const char16_t*>(className);
        if (IsVokDialogClass()) {
            if (!m_display)
                SetDisplay(new Display(this));
            uint32_t style = uint32_t(GetWindowLongW(message.window, GWL_STYLE));
            // The size grip is for top-level dialogs with a sizing border; a child with that
            // border gets none.
            if ((style & WS_THICKFRAME) && !(style & WS_CHILD)) {
                AddStyle(WS_CLIPCHILDREN);
                m_sizeGrip = 1;
            }
        }
        LRESULT result = OnInitDialog(message);
        if (result)
            return result;
        break;
    }
    case WM_COMMAND: {
        uint32_t id = LOWORD(message.wParam);
        uint32_t code = HIWORD(message.wParam);
        HWND sender = reinterpret_cast<HWND>(message.lParam);
        // Code 1 marks an accelerator. Other notifications, such as focus changes of a button,
        // must not close the dialog.
        if (code != BN_CLICKED && code != 1 && code != BN_DOUBLECLICKED)
            break;
        int32_t result = 0;
        bool matched = false;
        // Except for accelerators, the sender has to be the dialog's own OK control. If there is
        // no such control GetDlgItem gives null, which equals the null sender of a command made
        // without one.
        if (m_handlesOk && id == IDOK && (code == 1 || sender == GetDlgItem(m_handle, IDOK))) {
            matched = true;
            result = Accept();
        } else if (m_handlesCancel && id == IDCANCEL &&
                   (code == 1 || sender == GetDlgItem(m_handle, IDCANCEL))) {
            matched = true;
            result = OnCancel();
        }
        if (matched) {
            // A non-zero result from Accept or OnCancel keeps the dialog open. Zero posts
            // WM_CLOSE, so the command finishes before the window goes.
            if (result)
                return result;
            if (m_handle)
                PostMessageW(m_handle, WM_CLOSE, 0, 0);
        }
        break;
    }
    case WM_CLOSE: {
        SavePlacement();
        // A non-zero result from OnClose stops the closing; the placement has been saved by then
        // either way.
        if (OnClose(message))
            return 1;
        // The rectangle is read now because SaveState may destroy the window.
        RECT before = m_handle ? GetScreenRect() : RECT{0, 0, 0, 0};
        HWND window = m_handle;
        SaveState();
        if ((m_flags & Animate) && window) {
            RECT end = before;
            POINT corner = {0, 0};
            if (m_parent && m_parent->Handle()) {
                RECT parent = m_parent->GetScreenRect();
                corner.x = parent.left;
                corner.y = parent.top;
            }
            OffsetRect(&end, corner.x - before.left, corner.y - before.top);
            DrawAnimatedRects(window, IDANI_CAPTION, &before, &end);
        }
        Application* app = DialogFrameApp();
        // When the dialog itself is the main frame, closing it also ends the message loop.
        if (app && app->MainFrame() == this)
            PostQuitMessage(0);
        return 1;
    }
    case WM_DESTROY:
        // Unbinds when the window is destroyed by any route, not only through WM_CLOSE.
        // AppFrame::OnMessage then does its own clean-up for the same message.
        if (m_boundOwner)
            RemoveOwnerBindings(m_boundOwner);
        break;
    case WM_SIZE:
        if (IsVokDialogClass())
            Invalidate(nullptr, true);
        break;
    case WM_ACTIVATE:
        // When activation passes to the owner, the dialog's caption is kept drawn as active.
        // OnOwnerMessage does the same for the owner in the other direction.
        if (LOWORD(message.wParam) == WA_INACTIVE && IsOwnedModeless()) {
            Window* owner = GetOwner();
            if (owner && owner->Handle() &&
                reinterpret_cast<HWND>(message.lParam) == owner->Handle())
                SendMessageW(m_handle, WM_NCACTIVATE, TRUE, 0);
        }
        break;
    case WM_NCHITTEST:
        if (m_sizeGrip && m_handle) {
            // The conversion to short keeps the sign, since screen coordinates can be negative on
            // a second monitor.
            POINT point = {short(LOWORD(message.lParam)), short(HIWORD(message.lParam))};
            point = ScreenToClient(point);
            RECT client;
            ::GetClientRect(m_handle, &client);
            // Covers the last pixels of the corner: in a 300 by 200 client area, x above 284 and y
            // above 184. HTBOTTOMRIGHT lets Windows do the sizing.
            if (point.x > client.right - 16 && point.y > client.bottom - 16)
                return HTBOTTOMRIGHT;
        }
        break;
    default:
        break;
    }
    return AppFrame::OnMessage(message);
}

void DialogFrame::SaveState()
{
    if (!m_handle)
        return;
    // The placement must be read while the window still exists.
    SavePlacement();
    Application* app = DialogFrameApp();
    if (app)
        app->RemoveHotKeysOf(this);
    HWND window = m_handle;
    if (m_modal) {
        // EndDialog only marks the modal loop as finished; the window goes when that loop returns.
        // The handle is therefore kept here and cleared in Create.
        EndDialog(window, 0);
        if (m_hotKeysSuspended) {
            if (app)
                app->ResumeHotKeys(nullptr);
            m_hotKeysSuspended = 0;
        }
    } else {
        // DestroyWindow sends WM_DESTROY before it returns, and that handling may already have
        // changed m_handle, hence the comparison below.
        DestroyWindow(window);
        if (m_handle == window && !IsWindow(window))
            m_handle = nullptr;
    }
}

LRESULT DialogFrame::OnEraseBkgndDisplay(const WinMessage&)
{
    // Without a Display, as in dialogs of another class, 0 leaves erasing to the default handling.
    if (!m_display || !m_handle)
        return 0;
    RECT client;
    ::GetClientRect(m_handle, &client);
    IntRect area(client.left, client.top, client.right, client.bottom);
    wBrush* face = new wBrush(RGBColour(GetSysColor(COLOR_BTNFACE)));
    m_display->FillRect(area, face);
    delete face;
    if (m_sizeGrip) {
        wPen* pens[3] = {new wPen(RGBColour(GetSysColor(COLOR_BTNFACE)), PS_SOLID, 1),
                         new wPen(RGBColour(GetSysColor(COLOR_BTNHIGHLIGHT)), PS_SOLID, 1),
                         new wPen(RGBColour(GetSysColor(COLOR_BTNSHADOW)), PS_SOLID, 1)};
        for (int32_t d = 14; d >= 1; --d) {
            // Draws 14 diagonals from the outside in, repeating face, highlight, shadow, shadow: d
            // = 14 gives 3 (face), 13 gives 2 (highlight), 12 gives 1 and 11 gives 0 (both
            // shadow).
            int32_t kind = (d + 1) % 4;
            wPen* pen = kind == 3 ? pens[0] : kind == 2 ? pens[1] : pens[2];
            IntPoint from(client.right - d, client.bottom);
            IntPoint to(client.right, client.bottom - d);
            m_display->PushPen(pen);
            m_display->DrawLineClipped(from, to, false);
            m_display->PopPen();
        }
        // Each pen was popped after its line, so none is selected any more when they are deleted.
        for (wPen* pen : pens)
            delete pen;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Owner

Window* DialogFrame::GetOwner() const
{
    // An owner set explicitly comes first, then the main frame. A dialog that is the main frame
    // has no owner.
    if (m_owner)
        return m_owner;
    Application* app = DialogFrameApp();
    Window* main = app ? app->MainFrame() : nullptr;
    return main == this ? nullptr : main;
}

void DialogFrame::SetOwner(Window* owner)
{
    Application* app = DialogFrameApp();
    // The main frame is stored as null, so GetOwner looks it up at each call instead of keeping a
    // pointer. Owning itself is turned into null as well.
    if (owner == this || (app && owner == app->MainFrame()))
        owner = nullptr;
    m_owner = owner;
}

bool DialogFrame::IsOwnedModeless() const
{
    return !m_modal && !(m_style & WS_CHILD) && GetOwner() != nullptr;
}

void DialogFrame::AddOwnerBindings(Window* owner)
{
    // A dialog is bound to one owner at a time; leaving the old bindings would have two windows
    // driving it.
    if (m_boundOwner)
        RemoveOwnerBindings(m_boundOwner);
    EvtHandler handler = Bind(this, &DialogFrame::OnOwnerMessage);
    owner->AddHandler(handler, WM_ACTIVATE);
    owner->AddHandler(handler, WM_ACTIVATEAPP);
    owner->AddHandler(handler, WM_ENABLE);
    m_boundOwner = owner;
}

void DialogFrame::RemoveOwnerBindings(Window* owner)
{
    // Builds the handler anew, so removal relies on handlers with the same object and method
    // comparing equal.
    EvtHandler handler = Bind(this, &DialogFrame::OnOwnerMessage);
    owner->RemoveHandler(handler, WM_ENABLE);
    owner->RemoveHandler(handler, WM_ACTIVATE);
    owner->RemoveHandler(handler, WM_ACTIVATEAPP);
    if (m_boundOwner == owner)
        m_boundOwner = nullptr;
}

// Keeps a modeless dialog in step with its owner. Every path returns 0. Modal and child dialogs,
// and those without a window, are left alone.
LRESULT DialogFrame::OnOwnerMessage(const WinMessage& message)
{
    Window* owner = GetOwner();
    if (m_modal || (m_style & WS_CHILD) || !owner || !m_handle)
        return 0;
    HWND ownerWindow = owner->Handle();
    switch (message.message) {
    case WM_ACTIVATE:
        if (LOWORD(message.wParam) == WA_INACTIVE &&
            reinterpret_cast<HWND>(message.lParam) == m_handle && ownerWindow)
            SendMessageW(ownerWindow, WM_NCACTIVATE, TRUE, 0);
        break;
    case WM_ENABLE:
        if (message.wParam) {
            // The dialog is enabled again only if it was enabled when the owner was disabled, so
            // one that had been disabled for its own reasons stays so.
            if (m_enabledMemory) {
                EnableWindow(m_handle, TRUE);
                SendMessageW(m_handle, WM_NCACTIVATE, TRUE, 0);
            }
            if (ownerWindow)
                SendMessageW(ownerWindow, WM_NCACTIVATE, TRUE, 0);
        } else {
            m_enabledMemory = IsEnabled() ? 1 : 0;
            if (m_enabledMemory) {
                EnableWindow(m_handle, FALSE);
                SendMessageW(m_handle, WM_NCACTIVATE, FALSE, 0);
            }
            if (ownerWindow)
                SendMessageW(ownerWindow, WM_NCACTIVATE, FALSE, 0);
        }
        break;
    case WM_ACTIVATEAPP:
        if (message.wParam) {
            // Shows the dialog again only if it was visible when the program lost activation, as
            // remembered in the branch below.
            if (m_shownMemory) {
                if (IsEnabled()) {
                    Show(SW_SHOW);
                } else {
                    // A disabled dialog is shown without activating it. This bypasses Show, so
                    // m_shown is set by hand.
                    SetWindowPos(m_handle, nullptr, 0, 0, 0, 0,
                                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE |
                                     SWP_NOSIZE);
                    m_shown = 1;
                }
            }
        } else {
            m_shownMemory = IsShown() ? 1 : 0;
            if (m_shownMemory)
                Show(SW_HIDE);
        }
        if (ownerWindow)
            SetWindowPos(ownerWindow, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE |
                             SWP_NOZORDER);
        break;
    default:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Placement and texts

const char16_t* DialogFrame::GetPlacementName() const
{
    return m_placementName.CStr();
}

bool DialogFrame::SavePlacement()
{
    // Child dialogs and those without a placement name have nothing to save. RestorePlacement
    // applies the same conditions.
    if ((m_flags & NoPlacement) || (m_style & WS_CHILD) || m_placementName.IsEmpty() ||
        !m_handle)
        return false;
    return Window::SavePlacement(m_placementName.CStr());
}

bool DialogFrame::RestorePlacement(bool applySize)
{
    if ((m_flags & NoPlacement) || (m_style & WS_CHILD) || m_placementName.IsEmpty() ||
        !m_handle)
        return false;
    // A dialog created hidden still counts as visible when ShowOnInit asks for it, as it does for
    // modal ones.
    bool visible = (m_style & WS_VISIBLE) || (m_flags & ShowOnInit);
    return Window::RestorePlacement(m_placementName.CStr(), SIZE{0, 0}, &visible, applySize);
}

VokText DialogFrame::GetText() const
{
    VokText text;
    // Gives the template number as text; a dialog built from a memory template has number 0.
    text.SetInteger(m_templateNumber, false);
    return text;
}

bool DialogFrame::IsVokDialogClass() const
{
    return DialogFrameSameText(m_className, DialogFrameClassName);
}

// ---------------------------------------------------------------------------
// Buttons and children

bool DialogFrame::BindButtonHandler(const EvtHandler& handler, int32_t controlId)
{
    // Needs the live control, so it fails before WM_INITDIALOG; SetUpControls is an early place to
    // call it.
    HWND item = m_handle ? GetDlgItem(m_handle, controlId) : nullptr;
    if (!item)
        return false;
    Window* object = Window::FromHandle(item);
    // A control without an object gets a PushButton on demand. UnbindButtonHandler creates none
    // and returns false instead.
    if (!object)
        object = new PushButton(this, controlId);
    return object->AddCommandHandler(handler, controlId, 0, item);
}

bool DialogFrame::UnbindButtonHandler(const EvtHandler& handler, int32_t controlId)
{
    HWND item = m_handle ? GetDlgItem(m_handle, controlId) : nullptr;
    Window* object = item ? Window::FromHandle(item) : nullptr;
    if (!object)
        return false;
    return object->RemoveCommandHandler(handler, controlId, 0, item);
}

LRESULT DialogFrame::AcceptAndClose(const WinMessage&)
{
    // Follows the same rule as the OK button: zero from Accept closes the dialog through a posted
    // message, anything else keeps it open.
    if (Accept() == 0 && m_handle)
        PostMessageW(m_handle, WM_CLOSE, 0, 0);
    return 0;
}

int32_t DialogFrame::ShowChildren(int32_t showCommand, Window* const* exceptions)
{
    DynArray<HWND> windows;
    DialogFrameChildren(m_handle, windows);
    int32_t changed = 0;
    for (int32_t i = 0; i < windows.Count(); ++i) {
        HWND window = windows.At(i);
        bool excepted = false;
        // The list of exceptions ends with a null pointer and may itself be null.
        for (Window* const* e = exceptions; e && *e; ++e) {
            if ((*e)->Handle() == window) {
                excepted = true;
                break;
            }
        }
        if (excepted)
            continue;
        ShowWindow(window, showCommand);
        // Counts the windows that were given the command, including those already in that state.
        ++changed;
    }
    return changed;
}

void DialogFrame::ApplyFontToChildren()
{
    wFont* font = m_font;
    if (!font || !font->Handle() || !m_handle)
        return;
    DynArray<HWND> windows;
    DialogFrameChildren(m_handle, windows);
    for (int32_t i = 0; i < windows.Count(); ++i) {
        // Controls with a Window object are skipped; only plain template controls get the font
        // from here.
        if (!Window::FromHandle(windows.At(i)))
            SendMessageW(windows.At(i), WM_SETFONT, reinterpret_cast<WPARAM>(font->Handle()), TRUE);
    }
}

void DialogFrame::CollectTabStops(DynPtrArray<Window>& stops)
{
    DynArray<HWND> windows;
    DialogFrameChildren(m_handle, windows);
    for (int32_t i = 0; i < windows.Count(); ++i) {
        Window* object = Window::FromHandle(windows.At(i));
        // Only controls with a Window object can be returned, so plain template controls are left
        // out even when they have WS_TABSTOP.
        if (object && (GetWindowLongW(windows.At(i), GWL_STYLE) & WS_TABSTOP))
            stops.InsertAt(object, -1);
    }
}

// With stops A, B and C, B gives C, and C gives A with wrap or null without. A child that is not
// among the stops gives null.
Window* DialogFrame::NextChild(Window* child, bool wrap)
{
    DynPtrArray<Window> stops;
    CollectTabStops(stops);
    for (int32_t i = 0; i < stops.Count(); ++i) {
        if (stops.At(i) != child)
            continue;
        if (i + 1 < stops.Count())
            return stops.At(i + 1);
        return wrap ? stops.At(0) : nullptr;
    }
    return nullptr;
}

Window* DialogFrame::PrevChild(Window* child, bool wrap)
{
    DynPtrArray<Window> stops;
    CollectTabStops(stops);
    for (int32_t i = 0; i < stops.Count(); ++i) {
        if (stops.At(i) != child)
            continue;
        // The mirror of NextChild: the first stop leads to the last one when wrapping. A single
        // stop then leads back to itself.
        if (i > 0)
            return stops.At(i - 1);
        return wrap ? stops.At(stops.Count() - 1) : nullptr;
    }
    return nullptr;
}
