// Window: the base of every window object; owns at most one live Win32 window
// and receives its messages through the framework's virtual handlers.
#ifndef VOK_GUI_WINDOW_H
#define VOK_GUI_WINDOW_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/WinMessage.h"

class Window
{
public:
    explicit Window(Window* parent = nullptr);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Destroys the live window, deletes the children and unbinds the hot keys
    // and registrations that still point at this object.
    virtual ~Window();
    // Creates the live window; a plain Window has none.
    virtual bool Create() { return false; }
    // A child leaving this parent; returns its former index or -1.
    virtual int32_t RemoveChild(Window* child);
    virtual void OnDestroy() {}
    virtual intptr_t OnActivateApp(const WinMessage&) { return 0; }
    virtual intptr_t OnSize(const WinMessage&) { return 0; }
    virtual intptr_t OnClose(const WinMessage&) { return 0; }
    virtual void SaveState() {}
    // A mouse gesture text of the letters R, U, L, D; non-zero when carried out.
    virtual intptr_t OnGesture(const VokText&) { return 0; }
    virtual intptr_t OnKeyDown(const WinMessage&) { return 0; }
    virtual intptr_t OnChar(const WinMessage&) { return 0; }
    virtual intptr_t OnKeyUp(const WinMessage&) { return 0; }
    virtual intptr_t OnCommand(const WinMessage&) { return 0; }
    // Every message before its specific handler.
    virtual intptr_t OnMessage(const WinMessage&) { return 0; }
    // WM_APP+57: a typed text command; non-zero when taken.
    virtual intptr_t OnTextCommand(void* record) { return 0; }
    // A mouse message seen by the thread's mouse hook; non-zero discards it.
    virtual intptr_t OnMouseHook(const WinMessage&) { return 0; }
    // A keyboard message offered to a key hook; non-zero consumes it.
    virtual intptr_t OnKeyHook(const WinMessage&) { return 0; }
    // Idle time of the message loop; non-zero asks for more idle calls.
    virtual intptr_t OnIdle(bool programActive) { return 0; }
    virtual void Enable(bool enable);
    virtual bool IsEnabled() const;
    virtual RECT GetScreenRect() const;

    // Keyboard hooks of the Application, then the catch-all handler; non-zero
    // when the message was consumed.
    intptr_t PreDispatch(const WinMessage& message);

    HWND Handle() const { return m_handle; }
    Window* Parent() const { return m_parent; }
    bool IsShown() const { return m_shown != 0; }
    void Show(bool show);
    int32_t Kind() const { return m_kind; }
    const VokText& ClassName() const { return m_className; }
    void SetText(const char16_t* text);
    // Shows a system cursor (IDC_WAIT, IDC_ARROW...) for the window; returns
    // the cursor shown before, null without a live window.
    HCURSOR SetCursor(const char16_t* systemCursor);
    const VokText& GetText() const { return m_caption; }
    int32_t ChildCount() const { return m_children.Count(); }
    Window* Child(int32_t i) { return m_children.At(i); }

    // Binds the object to the live window (GWLP_USERDATA); false when one is
    // held already or the handle is null.
    bool Attach(HWND handle);
    // Forgets the live window without destroying it.
    HWND DetachHandle();
    // The object bound to a live window, or null.
    static Window* FromHandle(HWND handle);

    // Counted mouse capture: each CaptureMouse is matched by a ReleaseMouse.
    void CaptureMouse();
    void ReleaseMouse();
    int32_t CaptureLevel() const { return m_captureLevel; }
    // The whole live window (null) or a non-empty rectangle.
    void Invalidate(const RECT* rect, bool erase);
    // The nearest ancestor with a live window that is no child window.
    Window* GetLiveParent() const;

protected:
    // Registers the window's own class "VOK:t<kind>:n<serial>" (frames take
    // the frame serial) on the program's module, once; false when it fails.
    bool RegisterOwnClass(int32_t kind, uint32_t classStyle, int32_t backgroundColour,
                          HICON icon = nullptr);

    Window* m_parent;
    VokText m_className;
    VokText m_caption;
    HWND m_handle;
    int32_t m_shown;
    int32_t m_classRegistered;
    int32_t m_kind;
    DynPtrArray<Window> m_children;
    int32_t m_captureLevel = 0;

    friend intptr_t DispatchMessageToWindow(Window* window, const WinMessage& message);
};

// One busy level of the Application: the wait cursor on the window at the
// first level; EndWaitCursor restores the arrow at the outermost level and
// returns the depth left.
void BeginWaitCursor(Window* window);
int32_t EndWaitCursor(Window* window);

// The central dispatcher: maps the message to the window's handlers; 0 lets
// the default procedure run.
intptr_t DispatchMessageToWindow(Window* window, const WinMessage& message);

// Class procedure of the framework's window classes.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
