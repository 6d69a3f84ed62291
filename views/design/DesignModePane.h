// DesignModePane: the designer's pane beside the job's 3D view while design
// mode is on: the service the lines are drawn for, the working level and
// size, and the design tools (draw, rise, drop, size, fill, undo) with their
// hot keys. It holds the design-mode state: the mode, the current design
// object, the running design command, and which of its parts show: the
// service's button tabs while idle or while a command runs, the design
// tools only in design mode.
#ifndef VOK_VIEWS_DESIGN_DESIGNMODEPANE_H
#define VOK_VIEWS_DESIGN_DESIGNMODEPANE_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "design/DesignInterface.h"
#include "design/DesignRunBuilder.h"
#include "gui/window/Window.h"

class CamDesignInterface;
class DesignModeCommands;
class DesignObj;
class SystemTabs;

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
        IdButtonTabs = 99
    };
    static constexpr int32_t PaneWidth = 180;

    explicit DesignModePane(Window* parent);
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
    // The design line becomes current and the pane takes its service; the
    // previous line is dropped when it is empty.
    void SetCurrentDesign(int64_t id);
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

    bool SendCommand(int32_t commandId, ScriptCmds* button) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;

private:
    friend class DesignModeCommands;
    void BeginCommand(int32_t command);
    void EndCommand(int32_t command, int32_t previous);
    void ShowButtonTabs(bool show);
    void ShowDesignTools(bool show);
    // Places the tabs below the tools shown, over the rest of the pane.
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
};

#endif
