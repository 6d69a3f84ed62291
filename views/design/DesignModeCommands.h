// DesignModeCommands: the design-mode pane's two menu bars (design lines and
// multiple-service lines) and the dispatcher of design commands: every
// design action, from a menu, a service button or another part of the
// program, arrives as a command posted to the pane and runs here, bracketed
// by the pane's BeginCommand and EndCommand.
#ifndef VOK_VIEWS_DESIGN_DESIGNMODECOMMANDS_H
#define VOK_VIEWS_DESIGN_DESIGNMODECOMMANDS_H

#include <windows.h>

#include <cstdint>

#include "gui/window/VokMessages.h"

class CamDesignInterface;
class DesignModePane;
class DesignObj;
class Menu;
class ScriptCmds;
class ServiceType;
struct WinMessage;

class DesignModeCommands
{
public:
    // Posted to the pane: the command in the low word of wParam, the
    // argument record (a service button, or none) in lParam.
    static constexpr UINT MsgDesignCommand = VokAppBase + 8;
    // Sent by a menu to its owner before it opens.
    static constexpr UINT MsgMenuOpening = VokMsgMenuOpened;

    enum : int32_t {
        DesignMenuId = 600,
        MslMenuId = 700,

        CmdLeaveMode = 28001,
        CmdDraw = 28100,
        CmdReservedA = 28101,
        CmdEditConstraints = 28102,
        CmdDeleteLines = 28103,
        CmdLineEditor = 28104,
        CmdJoin = 28105,
        CmdMove = 28106,
        CmdSplit = 28107,
        CmdMoveRun = 28108,
        CmdRaiseRun = 28109,
        CmdLink = 28110,
        CmdFillBetween = 28111,
        CmdDrainage = 28112,
        CmdPlaceSource = 28200,
        CmdPlaceButton = 28201,
        CmdDeleteNodes = 28202,
        CmdSizing = 28203,
        CmdCycleSolution = 28204,
        CmdNodeEditor = 28205,
        CmdPlaceFirst = 28206,
        CmdPlaceLast = 28221,
        CmdSaveTemplate = 28300,
        CmdInsertTemplate = 28301,
        CmdManageTemplates = 28302,
        CmdShowLines = 28500,
        CmdReapplyService = 28501,
        CmdFill = 28502,
        CmdPressureDrop = 28504,
        CmdResizeDialog = 28505,
        CmdAnnotation = 28506,
        CmdResize = 28507,
        CmdFillReport = 28508,
        CmdExportRules = 28509,
        CmdFirstSwitch = 28510,
        CmdSegmentSettings = 28511,
        CmdSecondSwitch = 28512,
        CmdThirdSwitch = 28513,
        CmdOptionFlag = 28514,
        CmdClearFittings = 28515,
        CmdSizeOption = 28516,
        CmdDesignShape = 28517,
        CmdSpeedPad = 28518,
        CmdSizePad = 28519,
        CmdSpooler = 28520
    };

    explicit DesignModeCommands(DesignModePane* pane);
    ~DesignModeCommands();
    DesignModeCommands(const DesignModeCommands&) = delete;
    DesignModeCommands& operator=(const DesignModeCommands&) = delete;

    // Builds both bars as children of the pane's window, hidden.
    bool CreateBars();
    Menu* DesignBar() const { return m_designBar; }
    Menu* MslBar() const { return m_mslBar; }
    // The height the bars take at the top of the pane.
    int32_t BarHeight() const;
    // Shows the bar of the mode (1 design lines, 2 multiple-service
    // lines) and hides the other; mode 0 hides both.
    void ShowBarOfMode(int32_t mode);
    // The bar of the mode turns green while the user draws; otherwise
    // neither bar has a highlight colour.
    void ShowDrawing(bool drawing, int32_t mode);
    // The design-line bar takes input again.
    void EnableDesignBar();
    // The bars take the pane's width.
    void FitBars(int32_t width);
    // True when the message is a command chosen on one of the bars.
    bool IsBarCommand(const WinMessage& message) const;

    // Posts the command to the pane; 0 when idle. With cancel set and a
    // command running, the pending input is cancelled first (every level
    // for leaving and filling, else the innermost).
    intptr_t PostDesignCommand(int32_t command, ScriptCmds* button, bool cancel);
    // A command chosen on a bar: the pending input gives way, and the
    // command reaches the dispatcher after the menu has closed.
    void OnBarCommand(int32_t command);
    // The dispatcher of MsgDesignCommand.
    LRESULT OnDesignCommand(const WinMessage& message);
    // Enables and checks the bars' items before a menu opens.
    void OnMenuOpening();

    // True when the program has the operation the command runs; the items
    // of the others stay greyed.
    static bool IsAvailable(int32_t command);
    // The commands of the dispatcher, and those of them that place a button.
    static bool IsDesignCommand(int32_t command) { return command >= 28000 && command < 29000; }
    static bool IsPlacing(int32_t command)
    {
        return command == CmdPlaceButton || (command >= CmdPlaceFirst && command <= 28217);
    }
    // The fitting class a place command hands to the placing, -1 for a
    // command that is none.
    static int32_t PlaceClass(int32_t command);
    // The placing type of a service button: 5 (a terminal) when its kind is
    // that of a terminal or the service's lookups map its code to the
    // terminal kind, else 0.
    static int32_t ButtonPlaceType(const ScriptCmds& button, const ServiceType* service);

private:
    // Runs the action between BeginCommand and EndCommand of the pane.
    template <typename Action> void Bracket(int32_t command, Action action);
    // The design object's service, else the interface's current one.
    ServiceType* CurrentServiceRecord(DesignObj* object) const;
    // The pane's service becomes the line's (an undo step when it changes).
    void ApplyServiceToLine(int64_t line);
    void FillLine(int64_t line);
    void ResizeLine(int64_t line);
    void ReapplyService(int64_t line);
    void Place(int32_t command, int32_t type, ScriptCmds* button);

    DesignModePane* m_pane;
    Menu* m_designBar = nullptr;
    Menu* m_mslBar = nullptr;
};

#endif
