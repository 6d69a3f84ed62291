// DesignModePane: the designer's pane beside the job's 3D view while design
// mode is on: the service the lines are drawn for, the working level and
// size, and the design tools (draw, rise, drop, size, fill, undo) with their
// hot keys. It holds the design-mode state: the mode, the current design
// object, the running design command, and which of its parts show: the
// service's button tabs while idle or while a command runs, the design
// tools only in design mode. Its three on-screen keypads (speed, size and
// service pads) show by the creator's keypad bits, the design tools sit on
// the first page of a tab control whose second page is the design
// information of the line, and its hot keys and Tab key move through its
// parts.
#ifndef VOK_VIEWS_DESIGN_DESIGNMODEPANE_H
#define VOK_VIEWS_DESIGN_DESIGNMODEPANE_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "database/services/DesignItemInfo.h"
#include "design/DesignInterface.h"
#include "design/DesignRunBuilder.h"
#include "gui/window/Window.h"

class CamDesignInterface;
class DesignModeCommands;
class DesignObj;
class EnterDesignInfo;
class KeypadLayout;
class PopupNumPad;
class SystemTabs;
class TabBar;

class DesignModePane : public Window, public DesignModeGui
{
public:
    // Modes.
    static constexpr int32_t ModeIdle = 0;
    static constexpr int32_t ModeDesignLines = 1;
    // Commands, also the ids of the tool buttons.
    enum : int32_t {
        CmdDraw = 7201,
        CmdRise = 7202,
        CmdDrop = 7203,
        CmdSize = 7204,
        CmdFill = 7205,
        CmdUndo = 7206,
        CmdLeave = 7207,
        CmdNewLine = 7208,
        CmdDeleteLines = 7209,
        CmdPickLine = 7210,
        CmdSlice = 7211
    };
    // The command state: none run yet, and after design mode was left.
    static constexpr int32_t NoCommandYet = 0;
    static constexpr int32_t CommandAfterLeave = -1;
    // Control ids.
    enum : int32_t {
        IdService = 7101,
        IdLevel = 7102,
        IdShape = 7103,
        IdWidth = 7104,
        IdDepth = 7105,
        IdDiameter = 7106,
        IdStep = 7107,
        IdButtonTabs = 99,
        IdTabControl = 101
    };
    // Keypad bits of the creator's byte.
    enum : uint8_t { KeypadSpeed = 1, KeypadSize = 2, KeypadService = 4 };
    // The creator's option bits the pane reads: StartDesign is allowed.
    static constexpr uint32_t FeatureStartDesign = 0x4000;
    // Hot-key commands.
    enum : int32_t {
        HotSizeRound = 8114,
        HotSizeRectangular = 8113,
        HotSizeOval = 8115,
        HotFocusService = 7864,
        HotFocusButtons = 8128,
        HotFocusLevel = 8017,
        HotDrawOrStart = 7872,
        HotTakeSize = 7852,
        HotRiseOrDrop = 7954,
        HotFocusSize = 7851
    };
    // The tabs of the tab control.
    enum : int32_t { TabDesign = 0, TabDesignInfo = 1 };
    // Posted to the pane to start drawing on the current line.
    static constexpr UINT MsgDrawLater = WM_APP + 0x146;
    static constexpr int32_t PaneWidth = 180;

    // The keypad bits stay the creator's (may be null); with keypadOwner
    // the speed and size pads give the focus back to the pane.
    explicit DesignModePane(Window* parent, uint32_t featureFlags = 0,
                            uint8_t* keypadBits = nullptr, int32_t keypadOwner = 0);
    ~DesignModePane() override;

    // Creates the pane's window (hidden) as a child of the parent.
    bool CreatePane(HWND parentHandle, const RECT& rect);
    // The pane's button tabs are made here, for the interface's service
    // buttons.
    void SetInterface(CamDesignInterface* di);

    // ---- design-mode state ---------------------------------------------------------
    // Enters design mode: the pane shows, a design line for the pane's service
    // becomes current when there is none. False when the mode cannot start.
    bool EnterDesignMode();
    // Leaves design mode: a waiting prompt is cancelled and the pane hides.
    void LeaveDesignMode();
    int32_t GetMode() const { return m_mode; }
    int64_t CurrentDesignId() const { return m_current; }
    // The design line becomes current. In design mode a command waiting for
    // input gives way (the run drawn so far first becomes lines of the line
    // it was drawn on), and the mode is left when there is no line. With
    // release the previous line is dropped when it is empty. The pane and
    // the interface take the line's service, and the modeless design
    // dialogs the line. With a point picked on the line the size entry of
    // its node or section nearest the point becomes the line's current entry
    // and the working size, and the result is the drawing command (drawing
    // goes on there); else 0.
    int32_t SetCurrentLine(int64_t id, const Point3D* point = nullptr, bool release = true);
    // Runs a design command; false when it is refused (mode off, another
    // command running, unknown command).
    bool RunCommand(int32_t command);
    bool IsCommandRunning() const { return m_running != 0; }
    // The design command that runs; NoCommandYet before the first one,
    // CommandAfterLeave once design mode was left.
    int32_t GetCurrentCommand() const { return m_command; }

    // ---- the parts shown ------------------------------------------------------------------
    // The service's button tabs: shown while idle, hidden when a line
    // becomes current in design mode, shown again when a command begins or
    // ends, so that service buttons can be pressed during a command.
    SystemTabs* ButtonTabs() const { return m_tabs; }
    bool AreButtonTabsShown() const;
    // The design tools (level, step, size and the tool buttons) show only in
    // design mode.
    bool AreDesignToolsShown() const;
    // A press of the tabs' service button: idle, its product is taken off;
    // in design mode the button is placed on the current line (a fitting
    // node button opens the fitting node dialog on the node clicked).
    void OnServiceButton(int32_t index);

    // ---- menus and design commands -------------------------------------------------------
    // The menu bars of the modes and the dispatcher of design commands.
    DesignModeCommands* Commands() const { return m_commands; }
    // Posts the design command with its argument record to the pane; 0 when
    // idle. With cancel set the pending input of a running command gives way.
    intptr_t PostDesignCommand(int32_t command, ScriptCmds* button, bool cancel);

    // ---- service and working values ------------------------------------------------------
    int32_t GetServiceNumber() const { return m_service; }
    void SetServiceNumber(int32_t service);
    // The working size of new lines; the level of new points.
    DesignWorkingSize GetWorkingSize() const;
    void SetWorkingSize(const DesignWorkingSize& size);
    // The working size and level become the design object's: the size's
    // entry is made current (made when missing). The entry, -1 for none.
    int32_t ApplyWorkingSize(DesignObj* object);
    double GetLevel() const;
    void SetLevel(double level);
    // The rise or drop step of the rise and drop tools.
    double GetStep() const;
    void SetStep(double step);

    // ---- starting design -------------------------------------------------------------
    // Only with FeatureStartDesign. Without a line the user picks one
    // (none picked: the mode is left and 0). The line becomes current; 1 when
    // the pane was in the mode already, else whether the mode was entered.
    // With draw the drawing command follows.
    // A point picked on the line chooses its size entry as SetCurrentLine
    // does (the point of the user's pick when the line is picked here).
    int32_t StartDesign(int64_t& line, const Point3D* point, bool draw, int32_t mode);
    // Enters the mode; without a current line the user picks one, and none
    // picked leaves the pane idle (false). A non-zero command begins.
    bool EnterMode(int32_t command, int32_t mode);
    // A new line (based on the current one in design mode) becomes current
    // in design mode and the drawing command follows. False without one.
    bool StartNewDesignLine();
    // Draws on the current line in design mode, else starts a new one.
    void DrawOrStartLine();
    uint32_t GetFeatureFlags() const { return m_featureFlags; }

    // ---- keypads ---------------------------------------------------------------------------
    // Bits 1 speed pad, 2 size pad, 4 service pad.
    bool IsKeypadShown(int32_t bit) const;
    // Null when its layout file did not load.
    PopupNumPad* GetKeypad(int32_t bit) const;
    // Records the bit in the creator's byte (nothing without it). The
    // service pad shows only while idle, the speed and size pads only in
    // design mode on the design tab.
    void SetKeypadShown(int32_t bit, bool show);

    // ---- the tab control ---------------------------------------------------------------
    TabBar* GetTabControl() const { return m_tabControl; }
    EnterDesignInfo* GetDesignInfoPage() const { return m_designInfoPage; }
    // Shows the parts of the selected tab, then lays them out.
    void OnTabChanged();
    // The tab control's height follows its page: the tools with the speed
    // pad beside them and the size pad below, or the design information.
    void LayoutTabs();
    // The design information page shows the current line's carried values.
    void RefreshDesignInfo();

    // ---- hot keys and keyboard navigation ------------------------------------------
    // Ctrl hot keys of the pane; Ctrl+D only with designKey.
    void RegisterHotKeys(bool designKey);
    void UnregisterHotKeys();
    // True when the command was one of the hot keys.
    bool OnHotKey(int32_t command);
    bool IsDesignKeyEnabled() const { return m_designKeyEnabled != 0; }
    // The parts Tab moves through: the service bar, the design menu bar
    // (when one is set) in design mode, the button tabs when shown and the
    // design tools when shown.
    void GetFocusChain(DynArray<Window*>& chain) const;
    Window* NextChild(Window* child, bool wrap) override;
    Window* PrevChild(Window* child, bool wrap) override;
    void OnFocusDefault() override;
    LRESULT OnKeyHook(const WinMessage& message) override;
    // The part of the chain holding the window (a part or one of its
    // windows), or null.
    Window* FocusPartOf(HWND window) const;
    // The part step places after (1) or before (-1) the child's in the chain.
    Window* StepChild(Window* child, int32_t step, bool wrap);
    // Gives the part the focus: the service combo, the button pane, the
    // size field of the tools.
    void FocusPart(Window* part);
    // The design menu bar takes part in the focus chain in design mode.
    void SetDesignMenuBar(Window* bar) { m_designMenuBar = bar; }
    Window* GetServiceBar() const { return m_serviceBar; }
    Window* GetDesignToolsPart() const { return m_toolsPart; }
    // The size field of the working shape takes the focus (in design mode);
    // with select its text is selected.
    void FocusSizeEntry(bool select);
    // Working size modes: 1 round, 3 rectangular (2, flat oval, is not drawn).
    bool SetSizeMode(int32_t mode);
    // The typed size becomes the working size; while a run is drawn the
    // points so far become lines of the old size first.
    void SizeChanged(int32_t keep);

    bool SendCommand(int32_t commandId, ScriptCmds* button) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;

private:
    friend class DesignModeCommands;
    // Makes the tab control, the design information page and the keypads.
    void CreateTabsAndKeypads();
    void DeleteTabsAndKeypads();
    // A layout of the configuration folder; null when it does not read.
    static KeypadLayout* LoadKeypadLayout(const char16_t* fileName);
    PopupNumPad* MakeKeypad(const KeypadLayout* layout, Window* target);
    // The button tabs below the tab control (or the service bar) and the
    // service pad at the foot of the pane.
    void PlaceButtonTabs();
    // Shows each keypad by its bit and the pane's state.
    void SyncKeypads();
    // Wraps the service combo and the tool windows so that hot keys and Tab
    // reach the pane from them.
    void AttachFocusParts();
    void DeleteFocusParts();
    // Switches to design-line mode around the current line.
    void SwitchToDesignLines();
    // The current line's size entry nearest the point becomes its current
    // entry and the working size; the drawing command, 0 without the line.
    int32_t TakeSizeEntryAt(const Point3D& point);
    // While a run is drawn, the points so far become lines of the line they
    // were picked on; with keep the run goes on from the last one.
    void KeepDrawnRun(int32_t keep);
    // The working size takes the entry's size.
    void ShowSizeEntry(const DesignObj& object, int32_t entry);
    int32_t SelectedTab() const;
    SIZE KeypadExtent(int32_t bit) const;
    LRESULT OnTabSelChange(const WinMessage& message);
    LRESULT OnDesignInfoChanged(const WinMessage& message);
    LRESULT OnDesignInfoResized(const WinMessage& message);
    // The design tab is selected and the window (when given) focused.
    void ShowDesignTab(HWND focus);
    // Drawing on the current line starts once no command runs.
    void PostDraw();
    LRESULT OnDrawLater(const WinMessage& message);
    // While a run is drawn it goes straight up or down to the level.
    void RiseOrDropToLevel();

    void BeginCommand(int32_t command);
    void EndCommand(int32_t command, int32_t previous);
    void ShowButtonTabs(bool show);
    void ShowDesignTools(bool show);
    // The tab control with its page when the tools show, the button tabs
    // below over the rest of the pane, the service pad at its foot.
    void Layout();
    LRESULT OnTabsButtonPressed(const WinMessage& message);
    // The user clicks a node of the current line; the fitting node dialog
    // opens on it for the button. False when none was clicked.
    bool PlaceFittingNode(ScriptCmds* button);
    void FillServices();
    DesignWorkingSize ReadSize() const;
    double ReadNumber(int32_t id, double fallback) const;
    void WriteNumber(int32_t id, double value);

    CamDesignInterface* m_interface = nullptr;
    int32_t m_mode = ModeIdle;
    int32_t m_service = -1;
    int64_t m_current = 0;
    int32_t m_running = 0;
    int32_t m_command = NoCommandYet;
    SystemTabs* m_tabs = nullptr;
    bool m_tabsShown = true;
    bool m_toolsShown = false;
    // The design tool windows, hidden while idle.
    DynArray<HWND> m_tools;
    int32_t m_toolsBottom = 0;
    int32_t m_serviceBottom = 0;
    DesignModeCommands* m_commands = nullptr;
    // The size new lines take: the size fields as they were when last taken.
    DesignWorkingSize m_size;

    uint32_t m_featureFlags = 0;
    uint8_t* m_keypadBits = nullptr;
    int32_t m_keypadOwner = 0;
    KeypadLayout* m_speedLayout = nullptr;
    KeypadLayout* m_sizeLayout = nullptr;
    KeypadLayout* m_serviceLayout = nullptr;
    PopupNumPad* m_speedPad = nullptr;
    PopupNumPad* m_sizePad = nullptr;
    PopupNumPad* m_servicePad = nullptr;
    TabBar* m_tabControl = nullptr;
    EnterDesignInfo* m_designInfoPage = nullptr;
    // The design values carried from one line to the next.
    DesignLineCarryOver m_carryOver;
    // Each tool window's place on the design page, as made.
    DynArray<RECT> m_toolRects;
    // The bottom of the tab control as last laid out.
    int32_t m_tabBottom = 0;
    int32_t m_designKeyEnabled = 0;
    int32_t m_hotKeysRegistered = 0;
    // Window wrappers of the service combo and of the tool windows.
    Window* m_serviceBar = nullptr;
    Window* m_toolsPart = nullptr;
    DynArray<Window*> m_toolWindows;
    Window* m_designMenuBar = nullptr;
};

#endif
