// Window: the base of every window object. Owns at most one live Win32 window,
// keeps its place in a tree of window objects, carries a sizer that places it
// in its parent and receives every message through the central dispatcher.
#ifndef VOK_GUI_WINDOW_WINDOW_H
#define VOK_GUI_WINDOW_WINDOW_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/window/EvtFul.h"
#include "gui/window/WinMessage.h"

class Display;
class DockingSite;
class ScrollBar;
class StdSize;
class wBitmap;
class wBrush;
class wCursor;
class wFont;
class wIcon;
struct TextCommandRecord;

// Window kinds.
enum : int32_t {
    WindowKindPlain = 0,
    WindowKindControl = 1,
    WindowKindPane = 2,
    WindowKindDialogFrame = 4,
    WindowKindFrame = 5,
    WindowKindMdiFrame = 6,
    WindowKindMdiChildFrame = 7,
    WindowKindMdiMargin = 8,
    WindowKindMdiClient = 9,
    WindowKindSpacer = 10,
    WindowKindToolBar = 11,
    WindowKindReBar = 12,
    WindowKindFloatingBar = 13,
    WindowKindInformationBar = 14,
    WindowKindMenu = 15,
    WindowKindRadioGroup = 16,
    WindowKindDataView = 17,
    WindowKindListView = 18,
    WindowKindReportListView = 19,
    WindowKindPropertySheet = 20,
    WindowKindWizard = 21
};

// One entry of Window::ApplySizers: a window and its four edge rules (a rule
// number 0-7 or the address of a double percentage). A null window ends a list.
struct SizerEntry
{
    class Window* window;
    intptr_t left;
    intptr_t top;
    intptr_t right;
    intptr_t bottom;
};

class Window : public EvtFul
{
public:
    Window(Window* parent = nullptr, StdSize* sizer = nullptr, uint32_t style = 0);
    // Leaves the parent, deletes the children last first, destroys the live
    // window, frees the display, sizer, font and brush, unregisters its own
    // window class and detaches its hot keys.
    ~Window() override;

    // --- Virtual operations, in slot order ---
    virtual bool Create() { return false; }
    virtual bool Recreate();
    // Takes the child out of the list without deleting it; former index or -1.
    virtual int32_t RemoveChild(Window* child);
    virtual void OnDestroy();
    virtual void OnSysColorChange() {}
    virtual void OnSettingChange() {}
    virtual LRESULT OnActivate(const WinMessage&) { return 0; }
    virtual LRESULT OnActivateApp(const WinMessage&) { return 0; }
    virtual LRESULT OnSize(const WinMessage&) { return 0; }
    virtual void SetPosition(const RECT& rect, bool repaint, bool relayout);
    virtual LRESULT OnMove(const WinMessage&) { return 0; }
    virtual LRESULT OnFocus(const WinMessage&) { return 0; }
    virtual LRESULT OnClose(const WinMessage&) { return 0; }
    virtual void SaveState() {}
    virtual LRESULT OnPaint(const WinMessage&) { return 0; }
    virtual LRESULT OnMouseMove(const WinMessage&) { return 0; }
    virtual LRESULT OnButtonDown(const WinMessage&) { return 0; }
    virtual LRESULT OnButtonUp(const WinMessage&) { return 0; }
    virtual LRESULT OnMouseWheel(const WinMessage& message);
    virtual LRESULT OnGetMinMaxInfo(const WinMessage&) { return 0; }
    virtual LRESULT OnNcHitTest(const WinMessage&) { return 0; }
    // A gesture of the letters U, D, L, R; non-zero when carried out.
    virtual LRESULT OnMouseGesture(const VokText&) { return 0; }
    virtual LRESULT OnEraseBkgndDisplay(const WinMessage&) { return 0; }
    virtual LRESULT EraseBackground(const WinMessage& message);
    virtual LRESULT OnContextMenu(const WinMessage&) { return 0; }
    virtual LRESULT OnKeyDown(const WinMessage&) { return 0; }
    virtual LRESULT OnChar(const WinMessage&) { return 0; }
    virtual LRESULT OnKeyUp(const WinMessage&) { return 0; }
    virtual LRESULT OnCaptureChanged(const WinMessage&) { return 0; }
    // WM_CTLCOLOR* reflected to the control: the brush to use, or null.
    virtual HBRUSH OnCtlColor(const WinMessage& message);
    virtual LRESULT OnNotify(const WinMessage&) { return 0; }
    virtual LRESULT OnCommand(const WinMessage&) { return 0; }
    virtual LRESULT OnMessage(const WinMessage&) { return 0; }
    virtual LRESULT OnUpdateCommands(const WinMessage&) { return 0; }
    virtual LRESULT OnTextCommand(TextCommandRecord*) { return 0; }
    virtual void SetBackgroundColour(COLORREF colour, bool repaint);
    // Takes ownership of the brush (null allowed).
    virtual void SetBackgroundBrush(wBrush* brush, bool repaint);
    virtual void OnFocusDefault() {}
    virtual LRESULT OnMouseHook(const WinMessage&) { return 0; }
    virtual LRESULT OnKeyHook(const WinMessage&) { return 0; }
    virtual LRESULT OnIdle(bool programActive) { return 0; }
    virtual bool Attach(HWND handle);
    virtual bool DetachHandle();
    virtual void Enable(bool enable);
    // 0: the move is settled; non-zero: the enclosing level moves the focus.
    virtual int32_t FocusNext();
    virtual int32_t FocusPrev();
    virtual Window* NextChild(Window* child, bool wrap) { return nullptr; }
    virtual Window* PrevChild(Window* child, bool wrap) { return nullptr; }
    virtual LRESULT Scroll(bool downward, int32_t amount) { return 0; }
    virtual void SetFont(wFont* font, bool redraw, bool owned);
    virtual VokText GetText() const { return m_caption; }
    virtual bool IsDataControl() const;
    virtual bool IsEnabled() const;
    virtual RECT GetScreenRect() const;
    virtual POINT ScreenToClient(POINT point) const;
    virtual POINT ClientToScreen(POINT point) const;
    virtual RECT GetClientArea() const;
    virtual RECT GetLayoutArea() const { return GetClientArea(); }
    virtual SIZE FitDockSize(SIZE size) { return size; }
    virtual SIZE DefaultSpacing(int32_t dockSide) const;
    virtual bool IsResizableDock() const { return false; }
    virtual void SetDockSide(int32_t side) { m_dockSide = side; }
    // A tool-tip text for the client point; false when there is none.
    virtual bool GetTipText(VokText& text, POINT clientPoint) { return false; }
    virtual void OnHoverTip(void* record) {}

    // --- Message path ---
    // Key hooks and hot keys, bindings and OnMessage; non-zero when consumed.
    LRESULT PreDispatch(const WinMessage& message);
    static Window* FromHandle(HWND handle);
    // PreDispatch, then DispatchMessageToWindow, safe against a handler that
    // deletes the window; 0 when nobody handled it (or the window went).
    static LRESULT DeliverMessage(Window* window, const WinMessage& message);
    static LRESULT SendCustomMessage(Window* target, const WinMessage& message);
    static LRESULT PostCustomMessage(Window* target, const WinMessage& message, bool noDuplicate);
    static bool RequestCommandUpdate(Window* window);
    static LRESULT NotifyModified(Window* window);
    static bool DeleteLater(Window* window);
    void SendToChildren(const WinMessage& message);

    // --- Bindings ---
    bool AddCommandHandler(const EvtHandler& handler, int32_t controlId = -1, int32_t code = 0,
                           HWND sender = nullptr);
    bool RemoveCommandHandler(const EvtHandler& handler, int32_t controlId = -1, int32_t code = 0,
                              HWND sender = nullptr);
    bool AddNotifyHandler(const EvtHandler& handler, int32_t controlId = -1, int32_t code = 0,
                          HWND sender = nullptr);
    bool RemoveNotifyHandler(const EvtHandler& handler, int32_t controlId = -1, int32_t code = 0,
                             HWND sender = nullptr);
    bool AddContextMenuHandler(const EvtHandler& handler);
    bool RemoveContextMenuHandler(const EvtHandler& handler);

    // --- Object tree ---
    Window* Parent() const { return m_parent; }
    int32_t ChildCount() const { return m_children.Count(); }
    // The child's index in the child list, -1 when absent.
    int32_t FindChildIndex(Window* child) const;
    Window* Child(int32_t i) const { return const_cast<DynPtrArray<Window>&>(m_children).At(i); }
    // Index of the child in the list, -1 when it is not a child.
    int32_t FindChild(const Window* child) const
    {
        for (int32_t i = 0; i < m_children.Count(); ++i)
            if (Child(i) == child)
                return i;
        return -1;
    }
    // Moves a child to another place of the list (index clamped to the list);
    // false when it is not a child.
    bool MoveChild(Window* child, int32_t index)
    {
        int32_t from = FindChild(child);
        if (from < 0)
            return false;
        m_children.RemoveAt(from, false);
        if (index < 0)
            index = 0;
        if (index > m_children.Count())
            index = m_children.Count();
        m_children.InsertAt(child, index);
        return true;
    }
    bool SetParentWindow(Window* parent, bool relayout, bool moveLiveWindow);
    Window* FindLiveAncestor() const;
    HWND FindAncestorHandle() const;
    Window* GetTopLevel();
    Window* FindTabGroup(bool includeSelf);
    Window* FindCommandTarget(bool includeSelf);

    // --- Live window ---
    HWND Handle() const { return m_handle; }
    int32_t Kind() const { return m_kind; }
    const VokText& ClassName() const { return m_className; }
    int32_t Show(int32_t showCommand);
    bool IsShown() const { return m_shown != 0; }
    void SetText(const char16_t* text);
    // Posts WM_CLOSE to the live window (frames and dialogs); false without one.
    bool Close();
    VokText GetCaption() const { return m_caption; }

    // --- Redraw ---
    void BeginRedrawLock();
    int32_t EndRedrawLock(bool redraw, bool allChildren);
    bool IsRedrawLocked() const { return m_redrawLock > 0; }
    void Invalidate(const RECT* rect, bool erase);
    void Update();

    // --- Geometry and styles ---
    RECT GetClientRect() const;
    RECT RectToScreen(const RECT& rect) const;
    void MoveBy(POINT offset, bool repaint, bool relayout);
    uint32_t GetStyle(bool extended = false);
    bool SetStyle(uint32_t value, bool extended = false);
    bool AddStyle(uint32_t bits, bool extended = false);
    bool RemoveStyle(uint32_t bits, bool extended = false);
    bool HasStyle(uint32_t bits, bool extended = false);
    RECT GetClientInsets() const { return m_insets; }
    void SetClientInsets(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // --- Focus ---
    bool HasFocus(bool includeParts) const;
    Window* FindFocusedChild() const;
    void SetFocus(bool includeParts = false, bool showCues = false);
    bool IsTabGroup() const { return m_tabGroup != 0; }
    void SetTabGroup(bool on) { m_tabGroup = on ? 1 : 0; }
    bool IsCommandTarget() const { return m_commandTarget != 0; }
    void SetCommandTarget(bool on) { m_commandTarget = on ? 1 : 0; }

    // --- Sizers ---
    StdSize* GetSizer() const { return m_sizer; }
    // Replaces the sizer; with keepOld the old one is returned to the caller.
    StdSize* SetSizer(StdSize* sizer, bool keepOld, bool relayoutParent);
    // Edge rules for children, ended by a null window; returns the entry count.
    int32_t ApplySizers(const SizerEntry* list);
    bool IsLaidOutByRules() const { return m_laidOutByRules != 0; }

    // --- Docking ---
    void SetDockingSite(bool on);
    DockingSite* GetDockingSite() const { return m_dockingSite; }
    int32_t GetDockSide() const { return m_dockSide; }

    // --- Services: fonts, background, cursors, icons ---
    wFont* GetFont();
    void CopyFontFrom(Window* other);
    COLORREF GetBackgroundColour() const;
    wBrush* GetBackgroundBrush() const { return m_background; }
    Display* GetDisplay() const { return m_display; }
    // Takes ownership of the display (null frees the old one).
    void SetDisplay(Display* display);
    void SetCursor(const WCHAR* systemCursor);
    void SetCursorHandle(wCursor* cursor);
    void SetClassCursor(wCursor* cursor, bool take);
    void SetIcon(wIcon* icon);

    // --- Services: mouse capture ---
    void CaptureMouse();
    bool ReleaseMouse();
    bool HasCapture() const;
    bool IsCapturing() const { return m_captureDepth > 0; }
    int32_t CaptureDepth() const { return m_captureDepth; }

    // --- Services: keyboard and idle ---
    bool AddHotKey(uint32_t commandId, uint32_t virtualKey, uint32_t modifiers);
    bool AddHotKeyChar(uint32_t commandId, char16_t character, uint32_t modifiers);
    bool RemoveHotKey(uint32_t commandId);
    static bool AddKeyListener(Window* owner, Window* listener);
    static bool RemoveKeyListener(Window* owner);
    void SetIdleHandler(bool on);

    // --- Services: attention, system menu, placement ---
    void Flash(uint32_t beepType);
    bool EnableSystemMenuItem(uint32_t commandId, bool enable);
    bool DeleteSystemMenuItem(uint32_t item, bool byPosition);
    bool SetForeground();
    bool IsMinimized() const;
    bool IsMaximized() const;
    void Centre(bool overParent, uint32_t flags);
    void Center(bool overParent) { Centre(overParent, 0); }
    bool SetTopMost(uint32_t flags, bool topMost, const RECT* rect);
    bool Animate(uint32_t flags, uint32_t milliseconds, bool onlyWithMenuAnimation);
    POINT AnimationOffset() const { return m_animationOffset; }
    // A new bitmap of the window as it is on screen; null for an empty rectangle.
    wBitmap* CaptureToBitmap(bool hideCursor);
    // Window placement under a name in the registry (COMMON\DIALOGUE\).
    bool SavePlacement(const char16_t* name);
    bool RestorePlacement(const char16_t* name, bool show);
    // The same with a minimum size, the visible flag (null: leave as stored)
    // and whether the size and state are applied or only the position.
    bool RestorePlacement(const char16_t* name, SIZE minimum, const bool* visible, bool apply);

    // --- Services: scroll bars, wheel, texts ---
    ScrollBar* GetVerticalScrollBar();
    ScrollBar* GetHorizontalScrollBar();
    ScrollBar* PeekVerticalScrollBar() const { return m_vScroll; }
    ScrollBar* PeekHorizontalScrollBar() const { return m_hScroll; }
    void DeleteVerticalScrollBar();
    void DeleteHorizontalScrollBar();
    int32_t ScrollContent(RECT& rect, int32_t dx, int32_t dy);
    bool WheelAndPan() const { return m_wheelAndPan != 0; }
    // Replaces "^N" texts of the window (and its descendants) by UI texts;
    // returns the number changed.
    static int32_t TranslateTexts(HWND handle, bool descendants);

protected:
    // Destroys the live window while the derived parts still exist, so that
    // WM_DESTROY reaches their OnDestroy. A derived class whose clean-up
    // runs on WM_DESTROY calls it first in its destructor; the base
    // destructor only runs Window::OnDestroy and detaches before it destroys.
    void DestroyLiveWindow();
    // Registers the window's own class "VOK:t<kind>:n<serial>" once; false
    // when it fails.
    bool RegisterOwnClass(int32_t kind, uint32_t classStyle, int32_t backgroundColour,
                          HICON icon = nullptr);

    Window* m_parent;
    VokText m_className;
    VokText m_caption;
    HWND m_handle;
    wFont* m_font;
    int32_t m_ownsFont;
    int32_t m_shown;
    int32_t m_classRegistered;
    int32_t m_tabGroup;
    int32_t m_commandTarget;
    wBrush* m_background;
    uint32_t m_style;
    Display* m_display;
    StdSize* m_sizer;
    ScrollBar* m_vScroll;
    ScrollBar* m_hScroll;
    int32_t m_redrawLock;
    // The outermost redraw lock found the window hidden and sent nothing:
    // WM_SETREDRAW TRUE would show it.
    int32_t m_redrawLockHidden = 0;
    int32_t m_captureDepth;
    int32_t m_laidOutByRules;
    intptr_t m_savedClassIcon;
    int32_t m_wheelAndPan;
    int32_t m_inSizeOrMove;
    RECT m_insets;
    POINT m_animationOffset;
    DockingSite* m_dockingSite;
    int32_t m_dockSide;
    WNDPROC m_previousProc;
    int32_t m_kind;
    DynPtrArray<Window> m_children;
    // Dispatch depth and a deletion asked for while dispatching.
    int32_t m_dispatchDepth;
    int32_t m_deletePending;

    friend LRESULT DispatchMessageToWindow(Window* window, const WinMessage& message);
    friend class StdSize;
    friend struct WindowDispatchFrame;
    friend struct WindowDispatcher;

private:
    int32_t MoveFocus(bool forward);
};

// One busy level of the Application: the wait cursor at the first level; the
// end that returns to 0 shows the arrow. Returns the depth left.
void BeginWaitCursor(Window* window);
int32_t EndWaitCursor(Window* window);
POINT GetCursorPosition();
void SetCursorPosition(POINT point);
// A system font by kind (0 GUI, 1 caption, 2 status, 3 menu, 4 message, 5 icon title).
void GetSystemLogFont(int32_t kind, LOGFONTW* font);

// Placement values under COMMON\DIALOGUE\ (per user when one is logged in):
// "left,right,top,bottom,minimized,maximized". A single-point rectangle is
// not written; missing numbers read as 0. Writing (and SavePlacement) is
// true only when the value was stored.
bool WritePlacement(const char16_t* name, const RECT* rect, bool minimized, bool maximized);
bool ReadPlacement(const char16_t* name, RECT* rect, int32_t* minimized, int32_t* maximized);
void ApplyPlacement(Window* window, SIZE minimum, const RECT* rect, bool storedMinimized,
                    bool storedMaximized, const bool* visible, bool apply);

// The central dispatcher: 0 lets the default procedure run.
LRESULT DispatchMessageToWindow(Window* window, const WinMessage& message);

// Window procedures of the framework.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
