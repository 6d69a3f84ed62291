// The design-mode pane's hot keys, its keyboard navigation among its parts,
// and the ways design starts on a line.
#include "views/design/DesignModePane.h"

#include "app/Application.h"
#include "core/UiText.h"
#include "database/services/SystemButtonPane.h"
#include "database/services/SystemTabs.h"
#include "design/DesignObj.h"
#include "design/LineSection.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/DesignWorkingSizeEntry.h"

namespace {

// True when window is outer itself or a descendant at any depth, as IsChild follows the whole
// parent chain. A null handle on either side gives false, so callers may pass the result of
// GetFocus directly.
bool Contains(HWND outer, HWND window)
{
    return outer && window && (outer == window || IsChild(outer, window));
}

}  // namespace

// ---- hot keys ------------------------------------------------------------------------------

void DesignModePane::RegisterHotKeys(bool designKey)
{
    // The old set goes first because m_designKeyEnabled is overwritten below. Registering without
    // the design key after registering with it would otherwise leave Ctrl+D bound with nothing
    // remembering to remove it.
    if (m_hotKeysRegistered)
        UnregisterHotKeys();
    AddHotKey(HotSizeRound, VK_NUMPAD1, HotKeyCtrl);
    AddHotKey(HotSizeRectangular, VK_NUMPAD2, HotKeyCtrl);
    AddHotKey(HotSizeOval, VK_NUMPAD3, HotKeyCtrl);
    AddHotKeyChar(HotFocusService, u'i', HotKeyCtrl);
    AddHotKeyChar(HotFocusButtons, u'b', HotKeyCtrl);
    AddHotKeyChar(HotFocusLevel, u'l', HotKeyCtrl);
    AddHotKeyChar(HotDrawOrStart, u'n', HotKeyCtrl);
    AddHotKeyChar(HotTakeSize, u'e', HotKeyCtrl);
    AddHotKeyChar(HotRiseOrDrop, u'r', HotKeyCtrl);
    m_designKeyEnabled = designKey ? 1 : 0;
    if (designKey)
        AddHotKeyChar(HotFocusSize, u'd', HotKeyCtrl);
    m_hotKeysRegistered = 1;
}

// Mirrors RegisterHotKeys: a key added there must be listed here too, or it stays bound. Ctrl+D is
// handled apart because it is not part of every registration. A second call does nothing.
void DesignModePane::UnregisterHotKeys()
{
    if (!m_hotKeysRegistered)
        return;
    const int32_t commands[] = {HotSizeRound,  HotSizeRectangular, HotSizeOval,
                                HotFocusService, HotFocusButtons,  HotFocusLevel,
                                HotDrawOrStart,  HotTakeSize,      HotRiseOrDrop};
    for (int32_t command : commands)
        RemoveHotKey(uint32_t(command));
    if (m_designKeyEnabled)
        RemoveHotKey(uint32_t(HotFocusSize));
    m_designKeyEnabled = 0;
    m_hotKeysRegistered = 0;
}

// The result says whether the key was consumed, not whether anything happened: Ctrl+R while idle
// does nothing and still returns true. The design key is the exception, returning false while it
// is not enabled.
bool DesignModePane::OnHotKey(int32_t command)
{
    // A hidden pane leaves the keys to others.
    if (!m_handle || !IsWindowVisible(m_handle))
        return false;
    const bool inMode = m_mode != ModeIdle;
    switch (command) {
    case HotSizeRound:
        SetSizeMode(WorkingSizeRound);
        return true;
    case HotSizeRectangular:
        SetSizeMode(WorkingSizeRectangular);
        return true;
    case HotSizeOval:
        SetSizeMode(WorkingSizeOval);
        return true;
    case HotFocusService:
        FocusPart(m_serviceBar);
        return true;
    case HotFocusButtons:
        if (AreButtonTabsShown())
            FocusPart(m_tabs);
        return true;
    case HotFocusLevel:
        if (inMode && m_toolsShown) {
            HWND level = GetDlgItem(m_handle, IdLevel);
            // The first press moves the focus to the level field; pressing again while it has the
            // focus selects its text, so typing replaces the level.
            if (GetFocus() == level)
                SendMessageW(level, EM_SETSEL, 0, -1);
            else
                ShowDesignTab(level);
        }
        return true;
    case HotDrawOrStart:
        DrawOrStartLine();
        return true;
    case HotTakeSize:
        if (m_mode == ModeDesignLines)
            SizeChanged(1);
        return true;
    case HotRiseOrDrop:
        if (inMode)
            RiseOrDropToLevel();
        return true;
    case HotFocusSize:
        if (!m_designKeyEnabled)
            return false;
        if (inMode)
            FocusSizeEntry(true);
        return true;
    default:
        return false;
    }
}

void DesignModePane::RiseOrDropToLevel()
{
    DynArray<Point3D> points;
    // Points count only while the drawing command runs. Any other state leaves the list empty and
    // ends in the beep below, which also guarantees that m_interface is set for the calls after
    // it.
    if (m_interface && m_running && m_command == CmdDraw)
        m_interface->GetPickedPoints(points);
    if (points.Count() == 0) {
        MessageBeep(MB_ICONHAND);
        return;
    }
    // The run goes straight up or down to the working level.
    m_interface->RiseOrDrop(m_current, GetLevel(), 90);
    // Called after the rise or drop, so the points of the run are turned into lines and the run
    // goes on from the last one.
    SizeChanged(1);
}

// The order matters: the drawn points are handed over while m_size still holds the old size, and
// the fields are read afterwards. Reading first would give the finished stretch the new size.
void DesignModePane::SizeChanged(int32_t keep)
{
    KeepDrawnRun(keep);
    m_size = ReadSize();
}

void DesignModePane::KeepDrawnRun(int32_t keep)
{
    DynArray<Point3D> points;
    if (m_interface && m_running)
        m_interface->GetPickedPoints(points);
    // The points become lines of the line they were picked on, which need
    // not be the current one any longer.
    if (points.Count() >= 2) {
        // A result of 0 means no line is recorded for the points, and the current line takes them.
        // With fewer than two points there is no stretch to make, so a run with a single point is
        // left as it is.
        const int64_t drawn = m_interface->PickedPointsLine();
        m_interface->AddLineThroughPoints(drawn ? drawn : m_current, keep);
    }
}

bool DesignModePane::SetSizeMode(int32_t mode)
{
    HWND shape = m_handle ? GetDlgItem(m_handle, IdShape) : nullptr;
    // Flat oval runs are not drawn: only round and rectangular.
    if (!shape || (mode != WorkingSizeRound && mode != WorkingSizeRectangular)) {
        MessageBeep(MB_ICONHAND);
        return false;
    }
    // The shape list holds rectangular at index 0 and round at index 1; FocusSizeEntry relies on
    // the same order. CB_SETCURSEL sends the parent no selection notice, so SizeChanged has to be
    // called explicitly.
    SendMessageW(shape, CB_SETCURSEL, mode == WorkingSizeRound ? 1 : 0, 0);
    // The run drawn so far keeps the size it was drawn in.
    SizeChanged(1);
    if (m_mode != ModeIdle)
        FocusSizeEntry(false);
    return true;
}

void DesignModePane::FocusSizeEntry(bool select)
{
    if (m_mode == ModeIdle || !m_toolsShown || !m_handle)
        return;
    HWND shape = GetDlgItem(m_handle, IdShape);
    // Any index other than 1, including CB_ERR for no selection, counts as rectangular and leads
    // to the width field.
    const bool round = shape && SendMessageW(shape, CB_GETCURSEL, 0, 0) == 1;
    HWND field = GetDlgItem(m_handle, round ? IdDiameter : IdWidth);
    ShowDesignTab(field);
    if (select)
        SendMessageW(field, EM_SETSEL, 0, -1);
}

// The tab is switched before the focus moves, so that OnTabChanged has shown the design page's
// fields by the time one of them takes the focus. A null focus just switches the tab.
void DesignModePane::ShowDesignTab(HWND focus)
{
    if (SelectedTab() != TabDesign && m_tabControl) {
        m_tabControl->SetCurSel(TabDesign);
        OnTabChanged();
    }
    if (focus)
        ::SetFocus(focus);
}

// ---- starting design -------------------------------------------------------------------

void DesignModePane::PostDraw()
{
    // A prompt cancelled just before may still be unwinding: the drawing
    // waits for it a bounded number of times.
    PostMessageW(m_handle, MsgDrawLater, 0, 0);
}

// lParam counts the retries. PostDraw sends 0 and each wait reposts one more, so the messages
// carrying 0 to 49 try again and the one carrying 50 gives up without drawing. Reposting instead
// of looping lets the message queue run, which the cancelled command needs to finish.
LRESULT DesignModePane::OnDrawLater(const WinMessage& message)
{
    if (m_mode == ModeIdle)
        return 1;
    if (m_running) {
        if (message.lParam < 50)
            PostMessageW(m_handle, MsgDrawLater, 0, message.lParam + 1);
        return 1;
    }
    RunCommand(CmdDraw);
    return 1;
}

void DesignModePane::DrawOrStartLine()
{
    if (m_mode != ModeIdle && m_interface && m_interface->FindDesignObject(m_current)) {
        // Cancelling merely asks the running command to give way. Drawing is therefore posted
        // rather than started here, since RunCommand refuses while another command runs.
        if (m_running)
            m_interface->CancelPendingInput(0);
        PostDraw();
        return;
    }
    StartNewDesignLine();
}

bool DesignModePane::StartNewDesignLine()
{
    if (!m_interface || !m_handle)
        return false;
    // The current line serves as the base only in design mode; when idle, 0 is passed and the new
    // line has no base.
    const int64_t made = m_interface->NewDesignObject(m_mode != ModeIdle ? m_current : 0);
    if (!made)
        return false;
    // The new line must be current before EnterMode runs, because an idle pane without a current
    // line would ask the user to pick one.
    SetCurrentLine(made);
    if (!EnterMode(0, ModeDesignLines))
        return false;
    if (m_running)
        m_interface->CancelPendingInput(0);
    PostDraw();
    return true;
}

// When the pane is already in design mode, the picking and switching are skipped and just the
// command, if any, is posted.
bool DesignModePane::EnterMode(int32_t command, int32_t mode)
{
    // Multiple-service lines have no mode here.
    if (!m_interface || !m_handle || mode != ModeDesignLines)
        return false;
    if (m_mode == ModeIdle) {
        if (!m_interface->FindDesignObject(m_current)) {
            const char16_t* prompt = command == CmdDraw ? UiText(6507) : UiText(6506);
            Point3D point;
            const int64_t picked = m_interface->PickDesignObject(0, prompt, &point);
            if (!picked || !m_interface->FindDesignObject(picked)) {
                SetCurrentLine(0);
                return false;
            }
            // The picked point goes along so that the size entry nearest to it becomes the working
            // size.
            SetCurrentLine(picked, &point);
        }
        SwitchToDesignLines();
    }
    // Posted as a button click, so the command starts after this call has returned; true therefore
    // does not mean that the command was accepted.
    if (command)
        PostMessageW(m_handle, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    return true;
}

// The line is both input and output: when it is 0 the user's pick is written back to the caller,
// and 0 stays there if nothing was picked. In that case the caller's point is replaced by the
// picked one.
int32_t DesignModePane::StartDesign(int64_t& line, const Point3D* point, bool draw,
                                    int32_t mode)
{
    if (!(m_featureFlags & FeatureStartDesign) || !m_interface)
        return 0;
    Point3D picked;
    if (!line) {
        line = m_interface->PickDesignObject(0, UiText(5850), &picked);
        point = &picked;
    }
    if (!line || !m_interface->FindDesignObject(line)) {
        if (m_mode != ModeIdle)
            LeaveDesignMode();
        return 0;
    }
    SetCurrentLine(line, point);
    // The mode is tested after SetCurrentLine, which can itself change it.
    const int32_t result = m_mode == mode ? 1 : (EnterMode(0, mode) ? 1 : 0);
    if (draw && m_mode != ModeIdle) {
        if (m_running)
            m_interface->CancelPendingInput(0);
        PostDraw();
    }
    return result;
}

// ---- keyboard navigation ---------------------------------------------------------------

void DesignModePane::AttachFocusParts()
{
    // Drops the wrappers of an earlier call first, so a repeated call does not wrap the same
    // controls twice.
    DeleteFocusParts();
    if (HWND combo = GetDlgItem(m_handle, IdService)) {
        m_serviceBar = new Window(this);
        m_serviceBar->Attach(combo);
    }
    // Hot keys and Tab reach the pane from every tool that takes the focus.
    for (int32_t i = 0; i < m_tools.Count(); ++i) {
        HWND tool = m_tools.At(i);
        char16_t cls[16] = {};
        GetClassNameW(tool, reinterpret_cast<LPWSTR>(cls), 15);
        if (VokText(cls).Equals(VokText(u"STATIC")))
            continue;
        Window* wrapper = new Window(this);
        wrapper->Attach(tool);
        m_toolWindows.InsertAt(wrapper, -1);
        // The level field's wrapper stands for all the tools in the focus chain: FocusPartOf
        // returns it for any tool window, and FocusPart turns it into the size field.
        if (GetDlgCtrlID(tool) == IdLevel)
            m_toolsPart = wrapper;
    }
    if (Application* app = *Application::Instance())
        app->AddKeyHook(this);
}

void DesignModePane::DeleteFocusParts()
{
    for (int32_t i = 0; i < m_toolWindows.Count(); ++i) {
        m_toolWindows.At(i)->DetachHandle();
        delete m_toolWindows.At(i);
    }
    m_toolWindows.RemoveAll();
    // This pointer refers to one of the wrappers just deleted in the loop, so it is cleared and
    // not deleted again.
    m_toolsPart = nullptr;
    if (m_serviceBar) {
        m_serviceBar->DetachHandle();
        delete m_serviceBar;
        m_serviceBar = nullptr;
    }
}

// The order of insertion is the Tab order. The tools join only while the design tab is selected,
// since their fields are not on the design information page.
void DesignModePane::GetFocusChain(DynArray<Window*>& chain) const
{
    chain.RemoveAll();
    const bool inMode = m_mode != ModeIdle;
    if (m_serviceBar)
        chain.InsertAt(m_serviceBar, -1);
    if (inMode && m_designMenuBar)
        chain.InsertAt(m_designMenuBar, -1);
    if (AreButtonTabsShown())
        chain.InsertAt(static_cast<Window*>(m_tabs), -1);
    if (inMode && m_toolsShown && m_toolsPart && SelectedTab() == TabDesign)
        chain.InsertAt(m_toolsPart, -1);
}

// This looks at all parts, whether or not they are in the chain at the moment. The result can thus
// be a part that GetFocusChain leaves out, such as the menu bar while idle, and callers have to
// check for that.
Window* DesignModePane::FocusPartOf(HWND window) const
{
    if (!window)
        return nullptr;
    if (m_serviceBar && Contains(m_serviceBar->Handle(), window))
        return m_serviceBar;
    if (m_designMenuBar && Contains(m_designMenuBar->Handle(), window))
        return m_designMenuBar;
    if (m_tabs && Contains(m_tabs->Handle(), window))
        return m_tabs;
    DynArray<HWND>& tools = const_cast<DynArray<HWND>&>(m_tools);
    for (int32_t i = 0; i < tools.Count(); ++i)
        if (Contains(tools.At(i), window))
            return m_toolsPart;
    return nullptr;
}

Window* DesignModePane::StepChild(Window* child, int32_t step, bool wrap)
{
    DynArray<Window*> chain;
    GetFocusChain(chain);
    Window* part = child ? FocusPartOf(child->Handle()) : nullptr;
    for (int32_t i = 0; part && i < chain.Count(); ++i) {
        if (chain.At(i) != part)
            continue;
        const int32_t next = i + step;
        // With three parts, a step of 1 from index 2 gives 3, which wraps to 0; a step of -1 from
        // index 0 gives -1, which wraps to 2. Without wrap both give null. In a chain of one part,
        // wrapping returns that same part.
        if (next >= 0 && next < chain.Count())
            return chain.At(next);
        return wrap ? chain.At(next < 0 ? chain.Count() - 1 : 0) : nullptr;
    }
    return nullptr;
}

Window* DesignModePane::NextChild(Window* child, bool wrap)
{
    return StepChild(child, 1, wrap);
}

Window* DesignModePane::PrevChild(Window* child, bool wrap)
{
    return StepChild(child, -1, wrap);
}

void DesignModePane::FocusPart(Window* part)
{
    if (!part || !part->Handle())
        return;
    if (part == m_toolsPart) {
        FocusSizeEntry(false);
    } else if (part == m_tabs) {
        // The focus goes to the button pane inside the tabs, or to the tabs' own window when the
        // pane is missing or has no window yet.
        SystemButtonPane* buttons = m_tabs->GetPane();
        ::SetFocus(buttons && buttons->Handle() ? buttons->Handle() : m_tabs->Handle());
    } else {
        ::SetFocus(part->Handle());
    }
}

void DesignModePane::OnFocusDefault()
{
    FocusPart(AreButtonTabsShown() ? static_cast<Window*>(m_tabs) : m_serviceBar);
}

LRESULT DesignModePane::OnKeyHook(const WinMessage& message)
{
    // Returning 0 passes the key on. Tab with Ctrl or Alt held is left alone; a negative
    // GetKeyState means the key is down.
    if (message.message != WM_KEYDOWN || (message.wParam & 0xFF) != VK_TAB ||
        GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return 0;
    Window* part = FocusPartOf(GetFocus());
    DynArray<Window*> chain;
    GetFocusChain(chain);
    // Tab is taken over only when the focus is in a part of the current chain; elsewhere it keeps
    // its usual effect.
    if (!part || chain.Find(part) < 0)
        return 0;
    // Navigation goes from part to part, so Tab in any of the design tools leaves the tools
    // instead of moving to the next field. Shift reverses the direction, and both ends wrap.
    Window* next = GetKeyState(VK_SHIFT) < 0 ? PrevChild(part, true) : NextChild(part, true);
    FocusPart(next);
    return 1;
}
