/*
 * Ties an object to a Win32 control window and routes that window's messages and focus
 * notifications to it. The window is either looked up by id in a dialog or newly made; both paths
 * then read the dialog code, replace the window procedure and bind the focus codes. m_templateItem
 * chooses the path and tells the destructor to give the window back. Detaching relies on
 * m_previousProc, which is set only when this object did the subclassing, and unbinding relies on
 * the handle recorded at binding time, since m_handle may have changed by then.
 */
#include "gui/controls/Control.h"

#include "app/Application.h"
#include "gui/controls/ScrollBar.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wFont.h"
#include "gui/window/StdSize.h"

namespace {

// The nearest window object from start upward that has a live window.
Window* LiveFrom(Window* start)
{
    for (Window* w = start; w; w = w->Parent()) {
        if (w->Handle())
            return w;
    }
    return nullptr;
}

// Without an application object the module of the running executable is used, so a control can
// still be created.
HINSTANCE ModuleInstance()
{
    Application** app = Application::Instance();
    if (app && *app)
        return (*app)->ModuleInstance();
    return GetModuleHandleW(nullptr);
}

} // namespace

Control::Control(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                 int32_t setFocusCode, int32_t killFocusCode)
    : Window(parent, layout, style), DataStore(DataKindNone), m_setFocusCode(setFocusCode),
      m_killFocusCode(killFocusCode), m_dlgCode(0), m_templateItem(0), m_exStyle(0),
      m_textColour(static_cast<uint32_t>(GetSysColor(COLOR_BTNTEXT))), m_controlId(controlId),
      m_focusBoundHandle(nullptr), m_focusBound(0)
{
    m_kind = WindowKindControl;
}

Control::Control(DialogFrame* dialog, int32_t controlId, int32_t setFocusCode,
                 int32_t killFocusCode)
    : Window(dialog, nullptr, 0), DataStore(DataKindNone), m_setFocusCode(setFocusCode),
      m_killFocusCode(killFocusCode), m_dlgCode(0), m_templateItem(1), m_exStyle(0),
      m_textColour(static_cast<uint32_t>(GetSysColor(COLOR_BTNTEXT))), m_controlId(controlId),
      m_focusBoundHandle(nullptr), m_focusBound(0)
{
    m_kind = WindowKindControl;
    // Read back from the item when no derived class names it.
    m_className.Clear();
    // Calls CreateControl directly: a virtual Create would not reach a derived class while this
    // constructor runs.
    if (controlId >= 0)
        CreateControl();
}

Control::~Control()
{
    UnbindFocusNotifications();
    // The dialog owns and destroys its items: give the item back untouched.
    if (m_templateItem && m_handle)
        DetachHandle();
}

bool Control::Create()
{
    return CreateControl();
}

// A dialog item is looked up and its styles are read back from it; an own window is made from
// m_className, m_style and m_exStyle, which must be set beforehand. An own window that already
// exists is kept: Subclass and BindFocusNotifications then return early.
bool Control::CreateControl()
{
    // The direct parent may have no window of its own, so the nearest ancestor with one serves as
    // the Win32 parent and as the place to look up the item.
    Window* live = LiveFrom(m_parent);
    HWND parentHandle = live ? live->Handle() : nullptr;
    POINT position = { static_cast<LONG>(CW_USEDEFAULT), static_cast<LONG>(CW_USEDEFAULT) };
    SIZE size = { static_cast<LONG>(CW_USEDEFAULT), static_cast<LONG>(CW_USEDEFAULT) };
    if (m_sizer)
        m_sizer->GetPosSize(position, size);

    if (m_templateItem) {
        m_handle = parentHandle ? GetDlgItem(parentHandle, m_controlId) : nullptr;
        if (m_handle) {
            m_style = static_cast<uint32_t>(GetWindowLongW(m_handle, GWL_STYLE));
            m_exStyle = static_cast<uint32_t>(GetWindowLongW(m_handle, GWL_EXSTYLE));
            m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
            if (m_className.IsEmpty()) {
                // Kept for Recreate, which makes the window anew by class.
                WCHAR name[64];
                if (GetClassNameW(m_handle, name, 64) > 0)
                    m_className = reinterpret_cast<const char16_t*>(name);
            }
            // The flag is put back to its old value, not to 0, so a caller that had already raised
            // it keeps it raised after the font is set.
            int32_t guard = m_inSizeOrMove;
            m_inSizeOrMove = 1;
            if (live)
                SetFont(live->GetFont(), true, false);
            m_inSizeOrMove = guard;
        }
    } else if (!m_handle) {
        m_shown = (m_style & WS_VISIBLE) ? 1 : 0;
        m_handle = CreateWindowExW(m_exStyle, reinterpret_cast<const WCHAR*>(m_className.CStr()),
                                   nullptr, m_style, position.x, position.y, size.cx, size.cy,
                                   parentHandle,
                                   reinterpret_cast<HMENU>(static_cast<intptr_t>(m_controlId)),
                                   ModuleInstance(), nullptr);
        if (m_handle) {
            int32_t guard = m_inSizeOrMove;
            m_inSizeOrMove = 1;
            // During construction this virtual call reaches only the class whose constructor is
            // running, so an override further down does not choose the font then.
            wFont* font = CreateDefaultFont();
            if (!font) {
                LOGFONTW logFont;
                GetSystemLogFont(0, &logFont);
                font = new wFont(logFont);
            }
            SetFont(font, true, true);
            m_inSizeOrMove = guard;
        }
    }

    if (m_handle) {
        // Asked before Subclass, so a newly taken window answers through its own class procedure.
        // Afterwards OnMessage answers from m_dlgCode, and the control's own key wishes would be
        // lost if they were not merged in here.
        m_dlgCode |= static_cast<uint32_t>(SendMessageW(m_handle, WM_GETDLGCODE, 0, 0));
        Subclass();
        if (m_sizer)
            m_sizer->LayoutChildren();
    }
    BindFocusNotifications();
    return m_handle != nullptr;
}

bool Control::Subclass()
{
    // A window already running SubclassProc is left alone, whichever object it belongs to;
    // m_previousProc is then not set, so DetachHandle will not touch that subclass.
    WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_handle, GWLP_WNDPROC));
    if (current == SubclassProc)
        return false;
    // Stored before the procedure is swapped, so the object is in place for the first message
    // SubclassProc receives. The cast matters because of the two base classes: the stored address
    // must be that of the Window part.
    SetWindowLongPtrW(m_handle, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(static_cast<Window*>(this)));
    m_previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    return true;
}

// Binds once, and only when both codes are positive; a control with just one of them gets no focus
// notifications.
void Control::BindFocusNotifications()
{
    if (m_focusBound || m_setFocusCode <= 0 || m_killFocusCode <= 0)
        return;
    EvtHandler handler = Bind(this, &Control::OnFocusNotify);
    AddCommandHandler(handler, m_controlId, m_killFocusCode, m_handle);
    AddCommandHandler(handler, m_controlId, m_setFocusCode, m_handle);
    m_focusBoundHandle = m_handle;
    m_focusBound = 1;
}

void Control::UnbindFocusNotifications()
{
    // Removal repeats the id, codes and handle used for binding, hence the recorded handle instead
    // of m_handle.
    if (!m_focusBound)
        return;
    EvtHandler handler = Bind(this, &Control::OnFocusNotify);
    RemoveCommandHandler(handler, m_controlId, m_killFocusCode, m_focusBoundHandle);
    RemoveCommandHandler(handler, m_controlId, m_setFocusCode, m_focusBoundHandle);
    m_focusBoundHandle = nullptr;
    m_focusBound = 0;
}

// Takes over an existing window, first letting go of the present one. A null handle therefore
// detaches and returns false. False can also mean that the window was taken but already ran
// SubclassProc, so the result alone does not tell whether m_handle is set.
bool Control::Attach(HWND handle)
{
    if (handle && handle == m_handle)
        return true;
    if (m_handle)
        DetachHandle();
    if (m_handle || !handle)
        return false;
    m_handle = handle;
    m_controlId = static_cast<int32_t>(GetWindowLongPtrW(handle, GWLP_ID));
    m_dlgCode |= static_cast<uint32_t>(SendMessageW(handle, WM_GETDLGCODE, 0, 0));
    bool subclassed = Subclass();
    if (m_sizer)
        m_sizer->LayoutChildren();
    m_shown = 1;
    return subclassed;
}

bool Control::DetachHandle()
{
    if (!m_handle)
        return false;
    // Only a window this object subclassed is given back; another object's
    // subclass stays as it is.
    if (m_previousProc) {
        // The user data is cleared only while it still points to this object; a value stored by
        // someone else stays.
        if (GetWindowLongPtrW(m_handle, GWLP_USERDATA) ==
            reinterpret_cast<LONG_PTR>(static_cast<Window*>(this)))
            SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
        SetWindowLongPtrW(m_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
        m_previousProc = nullptr;
    }
    m_handle = nullptr;
    return true;
}

bool Control::Recreate()
{
    // The binding is keyed on the old handle and must go before the window is replaced. The last
    // call binds to the new one, or does nothing if creation has already done so.
    UnbindFocusNotifications();
    // From here on the control counts as an own window: CreateControl makes a window instead of
    // looking up the dialog's item, and the destructor no longer detaches it as one.
    m_templateItem = 0;
    bool result = Window::Recreate();
    BindFocusNotifications();
    return result;
}

// Without a background no brush is returned and the text colour is not applied either. The
// returned brush still belongs to m_background.
HBRUSH Control::OnCtlColor(const WinMessage& message)
{
    if (!m_background)
        return nullptr;
    HBRUSH brush = static_cast<HBRUSH>(m_background->Handle());
    HDC dc = reinterpret_cast<HDC>(message.wParam);
    if (dc) {
        SetTextColor(dc, m_textColour.Word());
        SetBkColor(dc, m_background->Colour().Word());
    }
    return brush;
}

LRESULT Control::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case WM_SETFOCUS:
        OnFocusDefault();
        return 0;
    case WM_DRAWITEM:
        return DrawItem(message);
    case WM_GETDLGCODE:
        // Asking for Tab makes the dialog manager deliver the key to the control, where the
        // WM_KEYDOWN case below moves the focus.
        return static_cast<LRESULT>(m_dlgCode | DLGC_WANTTAB);
    case WM_KEYDOWN:
        if ((message.wParam & 0xFF) == VK_TAB) {
            // The innermost enabled tab group takes the key, backwards while Shift is held. The
            // result 1 marks Tab as handled; with no such group it stays 0.
            for (Window* w = m_parent; w; w = w->Parent()) {
                if (w->IsTabGroup() && w->IsEnabled()) {
                    if (GetKeyState(VK_SHIFT) < 0)
                        w->FocusPrev();
                    else
                        w->FocusNext();
                    return 1;
                }
            }
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT Control::OnFocusNotify(const WinMessage& message)
{
    // A copy is changed, so only the message number differs; wParam and lParam are still those of
    // WM_COMMAND. Just two codes are bound, so whatever is not the kill code counts as gaining
    // focus.
    WinMessage focus = message;
    int32_t code = HIWORD(message.wParam);
    focus.message = code == m_killFocusCode ? WM_KILLFOCUS : WM_SETFOCUS;
    return OnFocus(focus);
}

uint32_t Control::SetDlgCode(uint32_t bits)
{
    uint32_t previous = m_dlgCode;
    m_dlgCode = bits;
    return previous;
}

int32_t Control::AddMessageHandler(const EvtHandler& handler, uint32_t message)
{
    return AddHandler(handler, message, -1, 0, nullptr) ? 1 : 0;
}

int32_t Control::RemoveMessageHandler(const EvtHandler& handler, uint32_t message)
{
    return RemoveHandler(handler, message, -1, 0, nullptr) ? 1 : 0;
}

bool Control::TakesPartInChecks() const
{
    return IsEnabled() && !IsReadOnly();
}

Control* Control::FromWindow(Window* window)
{
    if (!window || !window->IsDataControl())
        return nullptr;
    return dynamic_cast<Control*>(window);
}

Control* Control::FromDataStore(DataStore* store)
{
    // A cross-cast between the two bases: it yields null for a null store or one that is not part
    // of a Control.
    return dynamic_cast<Control*>(store);
}

int32_t Control::SetWindowText(const VokText& text)
{
    return SetWindowText(text.CStr());
}

int32_t Control::SetWindowText(const char16_t* text)
{
    if (!m_handle)
        return 0;
    return ::SetWindowTextW(m_handle, reinterpret_cast<const WCHAR*>(text ? text : u"")) ? 1 : 0;
}

VokText Control::GetWindowText() const
{
    VokText text;
    if (!m_handle)
        return text;
    int32_t length = GetWindowTextLengthW(m_handle);
    if (length <= 0)
        return text;
    if (!text.Reserve(length + 1, false))
        return text;
    ::GetWindowTextW(m_handle, reinterpret_cast<WCHAR*>(text.CStr()), length + 1);
    // The text was written straight into the buffer, and Windows may report a greater length than
    // it copies, so the length is taken from the result.
    text.UpdateLength();
    return text;
}

RGBColour Control::SetTextColour(RGBColour colour, bool redraw)
{
    RGBColour previous = m_textColour;
    m_textColour = colour;
    if (redraw)
        Invalidate(nullptr, true);
    return previous;
}

Display* Control::CreateDisplay()
{
    if (!m_handle)
        return nullptr;
    Display* display = new Display(this);
    display->BeginPaint();
    return display;
}

void Control::ReleaseDisplay(Display* display)
{
    if (!display)
        return;
    display->EndPaint();
    delete display;
}

int32_t Control::ScrollByLine(int32_t bar, int32_t code)
{
    if (!m_handle)
        return 0;
    bool vertical = bar == 1;
    ScrollBar* own = vertical ? m_vScroll : m_hScroll;
    ScrollBar* temporary = nullptr;
    if (!own) {
        temporary = new ScrollBar(this, vertical ? SB_VERT : SB_HORZ);
        own = temporary;
    }
    int32_t position = own->GetPos();
    // The window's own bar object steps when the scroll message reaches it;
    // stepping here as well would move two lines.
    if (temporary) {
        int32_t target = position;
        if (code == SB_LINEUP)
            target = position - 1;
        else if (code == SB_LINEDOWN)
            target = position + 1;
        own->SetPos(target, true, false);
        delete temporary;
    }
    // The message carries the position from before the step. At position 5 with SB_LINEDOWN (1), a
    // temporary bar is set to 6 while wParam is 0x00050001. Only the low 16 bits fit: 70000 is
    // sent as 4464.
    WPARAM wParam = (static_cast<WPARAM>(position & 0xFFFF) << 16) | (code & 0xFFFF);
    SendMessageW(m_handle, vertical ? WM_VSCROLL : WM_HSCROLL, wParam, 0);
    return 1;
}

bool Control::AddClickHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, BN_CLICKED, m_handle);
}

// Names the current handle, so it should run while the control still has the window it had when
// the handler was added.
bool Control::RemoveClickHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, BN_CLICKED, m_handle);
}

bool Control::AddClickHandlerById(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, BN_CLICKED, nullptr);
}

bool Control::RemoveClickHandlerById(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, BN_CLICKED, nullptr);
}

// Uses the static control's code. The function is not virtual: ComboBox hides it with its own, so
// a call through a Control pointer lands here.
bool Control::AddDoubleClickHandler(const EvtHandler& handler)
{
    return AddCommandHandler(handler, m_controlId, STN_DBLCLK, m_handle);
}

bool Control::RemoveDoubleClickHandler(const EvtHandler& handler)
{
    return RemoveCommandHandler(handler, m_controlId, STN_DBLCLK, m_handle);
}
