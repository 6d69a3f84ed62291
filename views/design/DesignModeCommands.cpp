/*
 * Builds the two menu bars of the design pane from tables and carries out their commands on the
 * pane's CamDesignInterface. A choice on a bar is not run at once: PostDesignCommand cancels input
 * in progress and posts a message, and OnDesignCommand runs the command when that message arrives.
 * The mode, the current line and the running flag live in the pane and are read afresh for each
 * command. Bracket marks the commands that take input in the view as running, which is what lets a
 * later command or an opening menu cancel them.
 */
#include "views/design/DesignModeCommands.h"

#include <commctrl.h>

#include "app/ResourceTexts.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/menus/Menu.h"
#include "gui/window/Window.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/DesignEditStep.h"
#include "views/design/DesignModePane.h"

namespace {

// One item of a sub-menu; command 0 is a separator.
struct MenuRow
{
    int32_t command;
    // The number of the text that UiText looks up when the bar is built.
    int32_t caption;
    // The index of the picture in the bar's image list, -1 for none.
    int32_t image;
};

struct SubMenuRows
{
    int32_t menuId;
    int32_t caption;
    const MenuRow* rows;
    int32_t count;
};

using DesignCmd = DesignModeCommands;

// A row may name a command that IsAvailable does not know, such as CmdJoin; it is shown, but
// OnMenuOpening greys it.
const MenuRow kLineRows[] = {
    {DesignCmd::CmdDraw, 2130, -1},         {DesignCmd::CmdReservedA, 1826, -1},   {DesignCmd::CmdJoin, 4980, -1},
    {DesignCmd::CmdMove, 2687, -1},         {0, 0, -1},                    {DesignCmd::CmdEditConstraints, 5848, -1},
    {DesignCmd::CmdLineEditor, 1408, -1},   {DesignCmd::CmdMoveRun, 967, -1},      {DesignCmd::CmdRaiseRun, 5643, -1},
    {DesignCmd::CmdDrainage, 8905, -1},     {0, 0, -1},                    {DesignCmd::CmdDeleteLines, 266, -1},
    {DesignCmd::CmdSplit, 1534, -1},        {DesignCmd::CmdLink, 9092, -1}};
const MenuRow kNodeRows[] = {{DesignCmd::CmdPlaceSource, 5849, -1}, {0, 0, -1},
                             {DesignCmd::CmdSizing, 6228, -1},      {DesignCmd::CmdCycleSolution, 4901, -1},
                             {DesignCmd::CmdNodeEditor, 1408, -1},  {0, 0, -1},
                             {DesignCmd::CmdDeleteNodes, 266, -1}};
const MenuRow kTemplateRows[] = {{DesignCmd::CmdInsertTemplate, 2137, -1},
                                 {DesignCmd::CmdSaveTemplate, 777, -1},
                                 {0, 0, -1},
                                 {DesignCmd::CmdManageTemplates, 9093, -1}};
const MenuRow kToolRows[] = {
    {DesignCmd::CmdShowLines, 1933, -1},    {0, 0, -1},                    {DesignCmd::CmdReapplyService, 5690, -1},
    {DesignCmd::CmdFill, 5763, -1},         {DesignCmd::CmdResize, 6667, -1},      {DesignCmd::CmdClearFittings, 6696, -1},
    {0, 0, -1},                     {DesignCmd::CmdSpooler, 5956, -1},     {0, 0, -1},
    {DesignCmd::CmdFirstSwitch, 8347, -1},  {0, 0, -1},                    {DesignCmd::CmdSecondSwitch, 8906, -1},
    {DesignCmd::CmdThirdSwitch, 9287, -1},  {DesignCmd::CmdOptionFlag, 9095, -1},  {DesignCmd::CmdFillReport, 6690, -1},
    {0, 0, -1},                     {DesignCmd::CmdPressureDrop, 5696, -1}, {DesignCmd::CmdResizeDialog, 6284, -1},
    {0, 0, -1},                     {DesignCmd::CmdSpeedPad, 9226, -1},    {DesignCmd::CmdSizePad, 9227, -1},
    {0, 0, -1},                     {DesignCmd::CmdDesignShape, 6653, -1}, {DesignCmd::CmdSizeOption, 6474, -1},
    {0, 0, -1},                     {DesignCmd::CmdAnnotation, 2100, -1}};
// The image numbers are positions in the strip that CreateBars loads for this bar, so they depend
// on the order of its cells.
const MenuRow kMslLineRows[] = {{DesignCmd::CmdDraw, 2130, 0},         {0, 0, -1},
                                {DesignCmd::CmdLineEditor, 7032, 2},   {DesignCmd::CmdEditConstraints, 2263, -1},
                                {0, 0, -1},                    {DesignCmd::CmdDeleteLines, 266, 1}};
const MenuRow kMslToolRows[] = {{DesignCmd::CmdFill, 4901, 3}, {0, 0, -1}, {DesignCmd::CmdSegmentSettings, 8458, 4}};

// The length comes from the array's type, so a row added to a table is counted without further
// change.
template <typename T, int N> constexpr int32_t CountOf(const T (&)[N])
{
    return N;
}

// OnMenuOpening walks this same table to enable the items, so a row added to one of its menus is
// covered there too.
const SubMenuRows kDesignMenus[] = {{601, 2426, kLineRows, CountOf(kLineRows)},
                                    {602, 5759, kNodeRows, CountOf(kNodeRows)},
                                    {603, 4389, kTemplateRows, CountOf(kTemplateRows)},
                                    {604, 285, kToolRows, CountOf(kToolRows)}};
const SubMenuRows kMslMenus[] = {{701, 2426, kMslLineRows, CountOf(kMslLineRows)},
                                 {702, 285, kMslToolRows, CountOf(kMslToolRows)}};

// The fitting classes of the place commands.
const struct
{
    // The commands and classes do not run in step (28210 gives 4, 28211 gives 10) and 28215 has no
    // entry, so the class is looked up and not computed.
    int32_t command;
    int32_t fittingClass;
} kPlaceClasses[] = {{28206, 0},  {28207, 1},  {28208, 2},  {28209, 3},  {28210, 4},
                     {28211, 10}, {28212, 5},  {28213, 8},  {28214, 9},  {28216, 11},
                     {28217, 12}, {28218, 14}, {28219, 15}, {28220, 16}, {28221, 17}};

// The bar's image list: 16 x 16 cells of the bitmap, none when the program
// carries no such bitmap.
ImageList* LoadBarImages(int32_t bitmap)
{
    wBitmap* strip = new wBitmap(ResourceRef(bitmap, GetGuiResourceModule().CStr()), false, false);
    // On failure the bitmap is released here, and BuildBar gets null and makes a bar without
    // pictures.
    if (!strip->IsValid()) {
        delete strip;
        return nullptr;
    }
    ImageList* images = new ImageList(SIZE{16, 16}, ILC_COLOR24 | ILC_MASK, 0, 4);
    images->AddStrip(strip, SIZE{16, 16}, 0, -1, true, RGBColour(192, 192, 192));
    return images;
}

// The caller owns the bar returned; the submenus are handed to it. images may be null.
Menu* BuildBar(const SubMenuRows* menus, int32_t count, ImageList* images)
{
    Menu* bar = new Menu(nullptr, images, images != nullptr);
    for (int32_t m = 0; m < count; ++m) {
        Menu* sub = new Menu(nullptr, nullptr, false);
        for (int32_t i = 0; i < menus[m].count; ++i) {
            const MenuRow& row = menus[m].rows[i];
            if (row.command == 0)
                sub->AddSeparator();
            else
                sub->AddText(UiText(row.caption), row.command, row.image);
        }
        bar->AddSubMenu(sub, UiText(menus[m].caption));
    }
    return bar;
}

// A menu without a colour of its own.
RGBColour BarWithoutColour()
{
    // All 32 bits are set, while a real colour leaves the top byte clear (white is 0x00FFFFFF), so
    // the value cannot be mistaken for one.
    return RGBColour(0xFFFFFFFFu);
}

}  // namespace

DesignModeCommands::DesignModeCommands(DesignModePane* pane) : m_pane(pane) {}

DesignModeCommands::~DesignModeCommands()
{
    delete m_designBar;
    delete m_mslBar;
}

bool DesignModeCommands::CreateBars()
{
    // The bars are attached to the pane's window, so that must exist first. A second call gives
    // false and leaves the existing bars alone.
    if (m_designBar || !m_pane || !m_pane->Handle())
        return false;
    m_designBar = BuildBar(kDesignMenus, CountOf(kDesignMenus), nullptr);
    m_mslBar = BuildBar(kMslMenus, CountOf(kMslMenus), LoadBarImages(7117));
    RECT client = {};
    GetClientRect(m_pane->Handle(), &client);
    for (Menu* bar : {m_designBar, m_mslBar}) {
        bar->AttachAsMenuBar(m_pane, false, false);
        // The close button is tied to CmdLeaveMode, which OnDesignCommand handles before it asks
        // for an interface or a line.
        bar->SetCloseButtonOnly(true, CmdLeaveMode);
        if (!bar->Handle())
            return false;
        // Both bars sit at the top of the pane at its full width and start hidden; ShowBarOfMode
        // brings up the one that belongs to the mode.
        SetWindowPos(bar->Handle(), HWND_TOP, 0, 0, client.right, bar->GetHeight(),
                     SWP_NOACTIVATE);
        ShowWindow(bar->Handle(), SW_HIDE);
    }
    // The line bar takes its place in the pane's Tab order.
    m_pane->SetDesignMenuBar(m_designBar);
    return true;
}

// The taller of the two bars counts, shown or hidden: with heights of 24 and 28 the answer is 28
// in either mode. It is 0 while no bar has a window.
int32_t DesignModeCommands::BarHeight() const
{
    int32_t height = 0;
    for (Menu* bar : {m_designBar, m_mslBar})
        if (bar && bar->Handle()) {
            RECT r = {};
            GetWindowRect(bar->Handle(), &r);
            height = r.bottom - r.top > height ? r.bottom - r.top : height;
        }
    return height;
}

void DesignModeCommands::FitBars(int32_t width)
{
    // SWP_NOMOVE makes the position of 0, 0 meaningless; only the size changes, and the height is
    // asked for again each time.
    for (Menu* bar : {m_designBar, m_mslBar})
        if (bar && bar->Handle())
            SetWindowPos(bar->Handle(), nullptr, 0, 0, width, bar->GetHeight(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

// Mode 1 shows the design bar and mode 2 the other one; another mode hides both. SW_SHOWNA shows a
// bar without activating it, so the active window stays as it is.
void DesignModeCommands::ShowBarOfMode(int32_t mode)
{
    if (m_designBar && m_designBar->Handle())
        ShowWindow(m_designBar->Handle(), mode == 1 ? SW_SHOWNA : SW_HIDE);
    if (m_mslBar && m_mslBar->Handle())
        ShowWindow(m_mslBar->Handle(), mode == 2 ? SW_SHOWNA : SW_HIDE);
}

void DesignModeCommands::EnableDesignBar()
{
    if (m_designBar && m_designBar->Handle())
        EnableWindow(m_designBar->Handle(), TRUE);
}

// Only the bar of the current mode turns green while drawing. The other one is set back in the
// same call, so no green is left behind after a change of mode.
void DesignModeCommands::ShowDrawing(bool drawing, int32_t mode)
{
    const RGBColour green(0, 255, 0);
    if (m_designBar)
        m_designBar->SetBackColour(drawing && mode == 1 ? green : BarWithoutColour());
    if (m_mslBar)
        m_mslBar->SetBackColour(drawing && mode == 2 ? green : BarWithoutColour());
    for (Menu* bar : {m_designBar, m_mslBar})
        if (bar && bar->Handle())
            InvalidateRect(bar->Handle(), nullptr, TRUE);
}

bool DesignModeCommands::IsBarCommand(const WinMessage& message) const
{
    // Commands from a system menu or an accelerator carry 0 here. The test for null keeps them
    // from matching a bar whose window does not exist.
    const HWND from = reinterpret_cast<HWND>(message.lParam);
    return from && ((m_designBar && from == m_designBar->Handle()) ||
                    (m_mslBar && from == m_mslBar->Handle()));
}

// Returns 1 when the command was posted. The message carries the bare pointer to the button and is
// handled after this call has returned, so the button must stay alive until then.
intptr_t DesignModeCommands::PostDesignCommand(int32_t command, ScriptCmds* button, bool cancel)
{
    if (!m_pane || !m_pane->Handle() || m_pane->m_mode == DesignModePane::ModeIdle)
        return 0;
    // Input is cancelled only when a command is running, and before the post, so that the running
    // command can end first. Leaving the mode and filling pass 1 to CancelPendingInput, the other
    // commands 0.
    if (cancel && m_pane->m_running && m_pane->m_interface)
        m_pane->m_interface->CancelPendingInput(command == CmdLeaveMode || command == CmdFill);
    // OnDesignCommand reads the command back as 16 bits, so command numbers must stay below 65536.
    return PostMessageW(m_pane->Handle(), MsgDesignCommand, WPARAM(uint16_t(command)),
                        reinterpret_cast<LPARAM>(button))
               ? 1
               : 0;
}

void DesignModeCommands::OnBarCommand(int32_t command)
{
    if (m_pane->m_mode == DesignModePane::ModeIdle)
        return;
    // A bar item has no button to pass on, and choosing one ends the input in progress.
    PostDesignCommand(command, nullptr, true);
}

// Runs the action with the pane marked as busy with the command. The earlier command and running
// flag are put back, not cleared, so a command started inside another leaves the outer one marked
// as running.
template <typename Action> void DesignModeCommands::Bracket(int32_t command, Action action)
{
    const int32_t previous = m_pane->m_command;
    const int32_t running = m_pane->m_running;
    m_pane->BeginCommand(command);
    m_pane->m_running = 1;
    action();
    m_pane->m_running = running;
    m_pane->EndCommand(command, previous);
}

// Tells which commands OnDesignCommand can carry out; OnMenuOpening greys the rest. A command
// newly handled there needs its case here as well, or its menu item stays grey.
bool DesignModeCommands::IsAvailable(int32_t command)
{
    switch (command) {
    case CmdLeaveMode:
    case CmdDraw:
    case CmdDeleteLines:
    case CmdMove:
    case CmdPlaceSource:
    case CmdPlaceButton:
    case CmdDeleteNodes:
    case CmdSizing:
    case CmdReapplyService:
    case CmdFill:
    case CmdResize:
    case CmdClearFittings:
    case CmdSpeedPad:
    case CmdSizePad:
        return true;
    default:
        return PlaceClass(command) >= 0;
    }
}

// Class 0 is a valid answer, so callers test for >= 0; -1 means that the command places no fitting
// class.
int32_t DesignModeCommands::PlaceClass(int32_t command)
{
    for (const auto& each : kPlaceClasses)
        if (each.command == command)
            return each.fittingClass;
    return -1;
}

// The button's kind decides first. For other kinds the service's lookups tell whether the button's
// code stands for the terminal; without a service the code must equal the terminal's name exactly.
int32_t DesignModeCommands::ButtonPlaceType(const ScriptCmds& button, const ServiceType* service)
{
    const int32_t kind = button.buttonKind;
    if (kind == LineNode::KindTerminal || kind == LineNode::KindWallTerminal || kind == 6)
        return CamDesignInterface::PlaceTerminalNode;
    const VokText terminal = LineNode::KindName(LineNode::KindTerminal, false);
    const bool mapped = service ? service->buttonLookups.Maps(terminal.CStr(), button.code.CStr())
                                : button.code.EqualsExact(terminal);
    return mapped ? CamDesignInterface::PlaceTerminalNode : CamDesignInterface::PlaceFittingNode;
}

ServiceType* DesignModeCommands::CurrentServiceRecord(DesignObj* object) const
{
    VokDatabase* database = VokDatabase::Get();
    ServicingInfo* services = database ? database->services : nullptr;
    // The service of the design object itself comes first. The interface's current service is the
    // fallback when there is no object, its id is negative or the id is no longer in the list.
    if (object && services && object->serviceId >= 0)
        if (ServiceType* own = services->services.FindService(object->serviceId))
            return own;
    return m_pane->m_interface ? m_pane->m_interface->CurrentService() : nullptr;
}

void DesignModeCommands::ApplyServiceToLine(int64_t line)
{
    CamDesignInterface* di = m_pane->m_interface;
    DesignObj* object = di ? di->FindDesignObject(line) : nullptr;
    ServiceType* service = di ? di->GetSelectedService() : nullptr;
    if (!object)
        return;
    // With the service unchanged, or none selected, it is applied without an undo step.
    if (!service || object->serviceId == service->id) {
        di->ApplySelectedService(object);
        return;
    }
    // The line changes service: one step, so that undo gives the old one back.
    DesignEditStep* step = di->BeginStep(6133, line);
    di->ApplySelectedService(object);
    // HasChanges compares item ids, which a change of service alone leaves as they are, so the
    // change has to be reported here.
    step->edited = true;
    di->CommitStep(step);
}

// The service is applied before RefreshAndFill, because the refresh works under the service id
// stored in the design object. The carry-over is reset on both sides, so nothing passes from an
// earlier fill into this one or from this one into the next.
void DesignModeCommands::FillLine(int64_t line)
{
    CamDesignInterface* di = m_pane->m_interface;
    di->PrepareJobForFill();
    di->ResetCarryOver();
    ApplyServiceToLine(line);
    di->RefreshAndFill(line, 0);
    di->ResetCarryOver();
}

// Works as FillLine does, but refits only the marked nodes through FillChangedNodes, which leaves
// a design object with its first flag set untouched.
void DesignModeCommands::ResizeLine(int64_t line)
{
    CamDesignInterface* di = m_pane->m_interface;
    di->PrepareJobForFill();
    di->ResetCarryOver();
    ApplyServiceToLine(line);
    // The nodes whose sizes changed get their fittings again.
    di->FillChangedNodes(line);
    di->ResetCarryOver();
}

void DesignModeCommands::ReapplyService(int64_t line)
{
    CamDesignInterface* di = m_pane->m_interface;
    DesignObj* object = di->FindDesignObject(line);
    if (!object)
        return;
    // A new service and the update under it are one step.
    const int32_t before = object->serviceId;
    DesignEditStep* step = di->BeginStep(6133, line);
    di->ApplySelectedService(object);
    di->RefreshDesignObject(line);
    // The object is looked up again after the refresh, and may be null, so the earlier pointer is
    // not relied on.
    object = di->FindDesignObject(line);
    // Going from service 4 to 7 marks the step as edited. Applying 4 again does not, and the step
    // then has changes only if the job's items differ.
    step->edited = object && object->serviceId != before;
    di->CommitStep(step);
}

// Runs one placing command, either through the pane's dialog or directly through the interface.
// The choice depends on the button's kind at this moment, which OnDesignCommand may have replaced
// for the duration of the call.
void DesignModeCommands::Place(int32_t command, int32_t type, ScriptCmds* button)
{
    CamDesignInterface* di = m_pane->m_interface;
    const int64_t line = m_pane->m_current;
    Bracket(command, [&] {
        // A fitting node button opens its dialog on the node clicked.
        if (button && button->buttonKind == LineNode::KindFittingComplexNode &&
            type != CamDesignInterface::PlaceTerminalNode)
            m_pane->PlaceFittingNode(button);
        else
            di->PlaceFitting(line, type, button);
    });
}

LRESULT DesignModeCommands::OnDesignCommand(const WinMessage& message)
{
    // The command and the button come back out of the message as PostDesignCommand packed them;
    // the button is null for bar commands.
    const int32_t command = int32_t(uint16_t(message.wParam));
    ScriptCmds* button = reinterpret_cast<ScriptCmds*>(message.lParam);
    CamDesignInterface* di = m_pane->m_interface;
    const int32_t mode = m_pane->m_mode;
    if (command == CmdLeaveMode) {
        m_pane->LeaveDesignMode();
        return 1;
    }
    // The keypads are switched before the checks below, as they need neither the interface nor a
    // current line. Each command flips its own bit.
    if (command == CmdSpeedPad || command == CmdSizePad) {
        const int32_t bit = command == CmdSpeedPad ? DesignModePane::KeypadSpeed
                                                   : DesignModePane::KeypadSize;
        m_pane->SetKeypadShown(bit, !m_pane->IsKeypadShown(bit));
        return 1;
    }
    // Without the interface or a mode nothing runs; the multiple-service
    // line commands need the multiple-service interface, which this pane
    // does not have.
    if (!di || mode != DesignModePane::ModeDesignLines)
        return 1;
    const int64_t line = m_pane->m_current;
    // The line is looked up by id for each command, since it may have gone between the post and
    // this call.
    DesignObj* object = di->FindDesignObject(line);
    if (!object)
        return 1;
    const int32_t placeClass = PlaceClass(command);
    if (placeClass >= 0) {
        if (!button)
            return 1;
        const int32_t k = placeClass;
        // Command 28212 has class 5 and places a terminal node; 28208 has class 2 and places a
        // fitting node.
        const int32_t type = k == 1 || k == 5 || k == 6 || k == 11 || k == 12 || k == 13
                                 ? CamDesignInterface::PlaceTerminalNode
                                 : CamDesignInterface::PlaceFittingNode;
        const int32_t kind = button->buttonKind;
        // Place and the calls under it read the kind from the button, so the command's class
        // stands in for it during the call. The button's own kind is put back afterwards, because
        // the same button can be used again.
        button->buttonKind = k;
        Place(command, type, button);
        button->buttonKind = kind;
        return 1;
    }
    switch (command) {
    case CmdDraw:
        Bracket(command, [&] { di->DrawDesignLine(line); });
        break;
    case CmdReservedA:
        Bracket(command, [] {});
        break;
    case CmdDeleteLines:
        Bracket(command, [&] { di->DeleteSelectedLines(line); });
        break;
    case CmdMove:
        Bracket(command, [&] { di->MoveDesignLines(line); });
        break;
    case CmdPlaceSource:
        Bracket(command, [&] { di->PlaceFitting(line, CamDesignInterface::ChooseSourceNode, nullptr); });
        break;
    case CmdPlaceButton:
        // The kind of node depends on the selected service as well, since the same button code can
        // be mapped differently from one service to another.
        if (button)
            Place(command, ButtonPlaceType(*button, di->GetSelectedService()), button);
        break;
    case CmdDeleteNodes:
        Bracket(command, [&] { di->DeleteSelectedNodes(line); });
        break;
    // From here on the commands run without Bracket, so the pane's running flag stays as it is.
    case CmdSizing:
        di->OpenSizingDialog(line);
        break;
    case CmdReapplyService:
        ReapplyService(line);
        break;
    case CmdFill:
        FillLine(line);
        break;
    case CmdResize:
        ResizeLine(line);
        break;
    case CmdClearFittings:
        di->RemoveFillItems(line);
        break;
    default:
        break;
    }
    return 1;
}

void DesignModeCommands::OnMenuOpening()
{
    // Input in progress is ended before the menu shows, so that the states below are not set in
    // the middle of a pick.
    CamDesignInterface* di = m_pane->m_interface;
    if (di && m_pane->m_running)
        di->CancelPendingInput(0);
    if (m_pane->m_mode == DesignModePane::ModeDesignLines && m_designBar) {
        DesignObj* object = di ? di->FindDesignObject(m_pane->m_current) : nullptr;
        ServiceType* record = CurrentServiceRecord(object);
        // A line is open when it has a service record and its first flag is not set.
        const bool open = record && object && !object->IsFlagSet1();
        // These commands need an open line. Others, such as CmdDeleteNodes, stay enabled on a line
        // that is not open.
        static const int32_t kNeedOpenLine[] = {
            CmdFill,     CmdResize,     CmdFillReport,   CmdDraw,        CmdReservedA,
            CmdJoin,     CmdMove,       CmdEditConstraints, CmdLineEditor, CmdMoveRun,
            CmdRaiseRun, CmdFillBetween, CmdDrainage,    CmdCycleSolution, CmdResizeDialog,
            CmdFirstSwitch, CmdLink,    CmdThirdSwitch,  CmdOptionFlag};
        auto needsOpenLine = [&](int32_t command) {
            for (int32_t each : kNeedOpenLine)
                if (each == command)
                    return true;
            return false;
        };
        // Every item of the bar: greyed when the program lacks its
        // operation, else by what it needs.
        for (const SubMenuRows& menu : kDesignMenus)
            for (int32_t i = 0; i < menu.count; ++i) {
                const int32_t command = menu.rows[i].command;
                if (command == 0)
                    continue;
                // The later conditions can only narrow this, except for the keypad commands, which
                // depend on whether their keypad exists.
                bool enable = IsAvailable(command);
                if (needsOpenLine(command))
                    enable = enable && open;
                else if (command == CmdSaveTemplate)
                    enable = enable && record && object && !object->IsEmpty();
                else if (command == CmdSpeedPad || command == CmdSizePad) {
                    const int32_t bit = command == CmdSpeedPad ? DesignModePane::KeypadSpeed
                                                               : DesignModePane::KeypadSize;
                    enable = m_pane->GetKeypad(bit) != nullptr;
                    // The check mark follows the keypad's present state, which may have changed
                    // since the menu last opened.
                    m_designBar->CheckItem(command, m_pane->IsKeypadShown(bit));
                }
                m_designBar->EnableItem(command, enable);
            }
    }
    if (m_pane->m_mode == 2 && m_mslBar) {
        // No multiple-service line is ever current without its interface.
        for (int32_t command : {CmdDraw, CmdLineEditor, CmdEditConstraints, CmdDeleteLines, CmdFill,
                                CmdSegmentSettings})
            m_mslBar->EnableItem(command, false);
    }
}
