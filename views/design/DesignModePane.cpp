/*
 * Builds the design-mode side pane and carries the user's choices in it to the design interface.
 * Control notifications, hot keys and posted design commands come in through OnCommand and
 * OnMessage; the pane's own tools run at once in RunCommand, while numbered design commands go to
 * the DesignModeCommands dispatcher. Both paths share m_mode, m_current (the line being designed),
 * m_command and m_running, and BeginCommand and EndCommand keep the highlight and tabs in step
 * with them. The working size is cached in m_size and refreshed from the fields. CreatePane and
 * SetInterface may come in either order, but EnterDesignMode needs both.
 */
#include "views/design/DesignModePane.h"

#include <cstdio>
#include <cstdlib>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemTabs.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "gui/window/EvtFul.h"
#include "gui/window/StdSize.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/DesignModeCommands.h"
#include "views/design/DesignObjSizing.h"
#include "views/design/DesignWorkingSizeEntry.h"
#include "views/jobview/JobOpenGL3DView.h"

namespace {

// For a child window the menu argument of CreateWindowExW carries the control id, which is what
// GetDlgItem and WM_COMMAND use later. The default x and width leave a margin of 6 pixels on both
// sides of the pane.
HWND MakeControl(HWND parent, const char16_t* cls, const char16_t* text, uint32_t style, int y, int h,
           int32_t id, int x = 6, int w = DesignModePane::PaneWidth - 12)
{
    return CreateWindowExW(0, reinterpret_cast<LPCWSTR>(cls), reinterpret_cast<LPCWSTR>(text),
                           WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(intptr_t(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

// Gives null while there is no database or it has no services, so callers test the result before
// they use it.
ServiceList* PaneServices()
{
    VokDatabase* database = VokDatabase::Get();
    return database && database->services ? &database->services->services : nullptr;
}

}  // namespace

DesignModePane::DesignModePane(Window* parent, uint32_t featureFlags, uint8_t* keypadBits,
                               int32_t keypadOwner)
    : Window(parent), m_featureFlags(featureFlags), m_keypadBits(keypadBits),
      m_keypadOwner(keypadOwner)
{
}

// The window goes last: DestroyWindow also destroys the child windows, and the objects deleted
// above it belong to parts of this pane.
DesignModePane::~DesignModePane()
{
    UnregisterHotKeys();
    DeleteFocusParts();
    delete m_commands;
    m_commands = nullptr;
    DeleteTabsAndKeypads();
    delete m_tabs;
    m_tabs = nullptr;
    if (m_handle)
        DestroyWindow(m_handle);
}

bool DesignModePane::CreatePane(HWND parentHandle, const RECT& rect)
{
    if (!RegisterOwnClass(4, 0, COLOR_BTNFACE))
        return false;
    HWND handle = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(m_className.CStr()),
                                  reinterpret_cast<LPCWSTR>(u"Design"),
                                  WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parentHandle,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle)
        return false;
    // The pointer is stored after creation, so messages sent while CreateWindowExW was still
    // running cannot find the pane through the user data.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_handle = handle;
    // The tool windows are made hidden: they show in design mode.
    auto tool = [&](const char16_t* cls, const char16_t* text, uint32_t style, int y, int h,
                    int32_t id, int x = 6, int w = PaneWidth - 12) {
        // MakeControl makes every control visible, so a tool is hidden right after it is made. Its
        // handle is kept in m_tools; the service label and combo below are made without this
        // helper and therefore stay out of that list.
        HWND made = MakeControl(handle, cls, text, style, y, h, id, x, w);
        ShowWindow(made, SW_HIDE);
        m_tools.InsertAt(made, -1);
        return made;
    };
    // The menu bar of the mode sits above the tools.
    m_commands = new DesignModeCommands(this);
    m_commands->CreateBars();
    int y = 6 + m_commands->BarHeight();
    MakeControl(handle, u"STATIC", u"Service", 0, y, 18, -1);
    y += 20;
    // The 200 is the height of the combo box with its list dropped down. The closed box is far
    // lower, which is why y moves on by just 30.
    MakeControl(handle, u"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_VSCROLL, y, 200, IdService);
    y += 30;
    m_serviceBottom = y;
    // Two columns with three gaps of 6 pixels: 6 + half + 6 + half + 6 is the pane's width, hence
    // the 18 here and the second column's x of 12 + half.
    const int half = (PaneWidth - 18) / 2;
    tool(u"STATIC", u"Level", 0, y, 18, -1, 6, half);
    tool(u"EDIT", u"2700", WS_BORDER | ES_AUTOHSCROLL, y, 20, IdLevel, 12 + half, half);
    y += 26;
    tool(u"STATIC", u"Step", 0, y, 18, -1, 6, half);
    tool(u"EDIT", u"1000", WS_BORDER | ES_AUTOHSCROLL, y, 20, IdStep, 12 + half, half);
    y += 26;
    HWND shape = tool(u"COMBOBOX", u"", CBS_DROPDOWNLIST, y, 100, IdShape);
    // The order of the two rows matters: ReadSize takes row 1 as round and any other as
    // rectangular, and SetWorkingSize selects by the same numbers.
    SendMessageW(shape, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Rectangular"));
    SendMessageW(shape, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Round"));
    SendMessageW(shape, CB_SETCURSEL, 0, 0);
    y += 30;
    tool(u"EDIT", u"600", WS_BORDER | ES_AUTOHSCROLL, y, 20, IdWidth, 6, half);
    tool(u"EDIT", u"400", WS_BORDER | ES_AUTOHSCROLL, y, 20, IdDepth, 12 + half, half);
    y += 26;
    tool(u"EDIT", u"355", WS_BORDER | ES_AUTOHSCROLL, y, 20, IdDiameter, 6, half);
    y += 30;
    const struct
    {
        int32_t id;
        const char16_t* text;
    } tools[] = {{CmdNewLine, u"New line (N)"}, {CmdDraw, u"Draw (D)"}, {CmdRise, u"Rise (R)"},
                 {CmdDrop, u"Drop (P)"},        {CmdSize, u"Size (S)"}, {CmdFill, u"Fill (F)"},
                 {CmdDeleteLines, u"Delete (X)"}, {CmdPickLine, u"Pick line (L)"},
                 {CmdSlice, u"Slice (C)"},
                 {CmdUndo, u"Undo (U)"},        {CmdLeave, u"Leave (Esc)"}};
    // Two columns of tool buttons.
    int32_t column = 0;
    for (const auto& each : tools) {
        tool(u"BUTTON", each.text, BS_PUSHBUTTON, y, 24, each.id, column ? 12 + half : 6, half);
        if (++column == 2) {
            column = 0;
            y += 26;
        }
    }
    // An odd number of buttons leaves the last row half filled, with y not yet moved past it. With
    // the 11 tools here, five full rows add 130 and the open row adds another 26, then 4 pixels of
    // space.
    m_toolsBottom = y + (column ? 26 : 0) + 4;
    CreateTabsAndKeypads();
    AttachFocusParts();
    // SetInterface may have been called before there was a window, in which case it could just
    // store the pointer. The service tabs are made now instead.
    if (m_interface && !m_tabs)
        SetInterface(m_interface);
    FillServices();
    m_size = ReadSize();
    return true;
}

// Setting the same interface again keeps the existing tabs. Without a window or an interface the
// pointer is stored and no tabs are made; CreatePane calls again once the window is there.
void DesignModePane::SetInterface(CamDesignInterface* di)
{
    // The tabs' buttons act through the interface: a new one takes new tabs.
    if (m_tabs && di != m_interface) {
        delete m_tabs;
        m_tabs = nullptr;
    }
    m_interface = di;
    if (!m_handle || !di || m_tabs)
        return;
    RECT area = {0, m_serviceBottom, PaneWidth, m_serviceBottom + 100};
    m_tabs = new SystemTabs(this, StdSize::FromRect(area), WS_CHILD, IdButtonTabs, m_service, di,
                            0, nullptr);
    m_tabs->AddPressedHandler(Bind(this, &DesignModePane::OnTabsButtonPressed));
    ShowButtonTabs(m_mode == ModeIdle || m_current == 0);
    Layout();
}

bool DesignModePane::AreButtonTabsShown() const
{
    return m_tabs && m_tabsShown;
}

bool DesignModePane::AreDesignToolsShown() const
{
    return m_toolsShown;
}

// The wish is recorded even while there are no tabs, but AreButtonTabsShown still answers false
// until they exist. Layout runs before the tabs are shown, so they appear in their final place.
void DesignModePane::ShowButtonTabs(bool show)
{
    m_tabsShown = show;
    if (!m_tabs)
        return;
    Layout();
    m_tabs->Show(show ? SW_SHOW : SW_HIDE);
}

void DesignModePane::ShowDesignTools(bool show)
{
    m_toolsShown = show;
    if (m_tabControl)
        m_tabControl->Show(show ? SW_SHOWNA : SW_HIDE);
    // The selected page's parts show with the tools; the keypads follow.
    OnTabChanged();
}

LRESULT DesignModePane::OnSize(const WinMessage& message)
{
    if (m_commands)
        m_commands->FitBars(LOWORD(message.lParam));
    Layout();
    return 0;
}

LRESULT DesignModePane::OnTabsButtonPressed(const WinMessage& message)
{
    OnServiceButton(int32_t(message.wParam));
    return 1;
}

// The same button has two meanings: in idle mode it starts a take-off through a job event, in
// design mode it posts a place command. An index without a button, or a pane without an interface,
// does nothing.
void DesignModePane::OnServiceButton(int32_t index)
{
    ScriptCmds* button = m_tabs ? m_tabs->GetButton(index) : nullptr;
    if (!button || !m_interface)
        return;
    if (m_mode == ModeIdle) {
        // A service take-off of the button's product.
        m_interface->SendJobEvent(2, button, -1);
        return;
    }
    // A placing prompt gives way to the new button; during another command
    // the button is placed from within it (at the end of the run drawn).
    if (m_running && DesignModeCommands::IsPlacing(m_command))
        m_interface->CancelPendingInput(0);
    // Posted without cancel: a placing prompt has already been cancelled above, and any other
    // running command, such as drawing, must keep its input so that the button joins it.
    PostDesignCommand(DesignModeCommands::CmdPlaceButton, button, false);
}

intptr_t DesignModePane::PostDesignCommand(int32_t command, ScriptCmds* button, bool cancel)
{
    return m_commands ? m_commands->PostDesignCommand(command, button, cancel) : 0;
}

// Accepts buttons of the fitting complex kind and asks for points until one hits a node of the
// current line. A click that misses beeps and prompts again; any answer other than a point ends
// the loop with false. The line is looked up afresh after each pick, because m_current may have
// changed or its line gone while the prompt was waiting.
bool DesignModePane::PlaceFittingNode(ScriptCmds* button)
{
    JobOpenGL3DViewContainer* container = m_interface ? m_interface->Container() : nullptr;
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    if (!view || !button || button->buttonKind != LineNode::KindFittingComplexNode) {
        MessageBeep(MB_ICONHAND);
        return false;
    }
    Point3D point;
    while (m_interface->PickPoint(point, UiText(9412), 64, nullptr) ==
           CamDesignInterface::InputPoint) {
        DesignObj* object = m_interface->FindDesignObject(m_current);
        if (!object)
            return false;
        // The node is searched at the click's window position, not at the 3D point that the prompt
        // returned.
        const int32_t node =
            m_interface->NodeAtWindowPoint(object, view->inputClick[0], view->inputClick[1]);
        if (node < 0) {
            MessageBeep(MB_ICONHAND);
            continue;
        }
        return m_interface->OpenFittingNodeDialog(m_current, button, node);
    }
    return false;
}

// Callers save m_command before this call and hand it to EndCommand, so that commands can nest.
// For example, placing a button (28201) while drawing (28100) turns the highlight off, and ending
// it with previous 28100 turns it on again.
void DesignModePane::BeginCommand(int32_t command)
{
    if (command == m_command)
        return;
    m_command = command;
    if (m_commands)
        m_commands->ShowDrawing(command == DesignModeCommands::CmdDraw, m_mode);
    ShowButtonTabs(true);
}

void DesignModePane::EndCommand(int32_t command, int32_t previous)
{
    // An end that no longer matches the current command is ignored. If LeaveDesignMode has
    // meanwhile set CommandAfterLeave, a command still unwinding does not put its old predecessor
    // back.
    if (command != m_command)
        return;
    m_command = previous;
    if (m_commands)
        m_commands->ShowDrawing(previous == DesignModeCommands::CmdDraw, m_mode);
    if (m_mode == ModeDesignLines)
        ShowButtonTabs(true);
}

// Null entries are skipped, so a row number need not equal the index in the service list; the id
// is kept as item data and OnCommand reads it from there. If no id equals m_service, nothing is
// selected. CB_SETCURSEL sends no CBN_SELCHANGE, so refilling does not count as a choice by the
// user.
void DesignModePane::FillServices()
{
    HWND combo = GetDlgItem(m_handle, IdService);
    ServiceList* services = PaneServices();
    if (!combo || !services)
        return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < services->GetCount(); ++i) {
        ServiceType* service = services->GetAt(i);
        if (!service)
            continue;
        const LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0,
                                         reinterpret_cast<LPARAM>(service->name.CStr()));
        SendMessageW(combo, CB_SETITEMDATA, row, service->id);
        if (service->id == m_service)
            SendMessageW(combo, CB_SETCURSEL, row, 0);
    }
}

// m_service is set first because FillServices selects the row by it. The interface is not told
// here, unlike when the user picks a service in the combo box.
void DesignModePane::SetServiceNumber(int32_t service)
{
    m_service = service;
    if (m_handle)
        FillServices();
    if (m_tabs)
        m_tabs->SetService(service, false, -1);
}

// Reads the number at the start of the text and ignores what follows: "600 mm" gives 600, while an
// empty field or "abc" gives the fallback. Characters outside ASCII become '?', which ends the
// number. Zero and negative values are returned as typed, so callers check the range.
double DesignModePane::ReadNumber(int32_t id, double fallback) const
{
    HWND control = m_handle ? GetDlgItem(m_handle, id) : nullptr;
    if (!control)
        return fallback;
    char16_t buffer[64] = {};
    GetWindowTextW(control, reinterpret_cast<LPWSTR>(buffer), 63);
    char ascii[64] = {};
    for (int32_t i = 0; i < 63 && buffer[i]; ++i)
        ascii[i] = buffer[i] < 128 ? char(buffer[i]) : '?';
    char* end = nullptr;
    const double value = std::strtod(ascii, &end);
    return end && end != ascii ? value : fallback;
}

// The %g format keeps six significant digits: 2700 stays "2700", 1234.567 becomes "1234.57".
// Setting the text of a single-line edit raises EN_CHANGE as typing does, so writing a size field
// also reaches SizeChanged through OnCommand.
void DesignModePane::WriteNumber(int32_t id, double value)
{
    HWND control = m_handle ? GetDlgItem(m_handle, id) : nullptr;
    if (!control)
        return;
    VokText text;
    text.Format(u"%g", value);
    SetWindowTextW(control, reinterpret_cast<LPCWSTR>(text.CStr()));
}

// Returns the cached size, not the present text of the fields; ReadSize is what looks at the
// controls.
DesignWorkingSize DesignModePane::GetWorkingSize() const
{
    return m_size;
}

// An empty width falls back to 600 and is still a valid size, but a typed 0 gives shape 0, which
// ApplyWorkingSize treats as no size. The numbers of the shape not selected are read too and do
// not affect that check. With no selection in the shape box, the size counts as rectangular.
DesignWorkingSize DesignModePane::ReadSize() const
{
    DesignWorkingSize size;
    HWND shape = m_handle ? GetDlgItem(m_handle, IdShape) : nullptr;
    const LRESULT pick = shape ? SendMessageW(shape, CB_GETCURSEL, 0, 0) : 0;
    size.shape = pick == 1 ? LineSection::ShapeRound : LineSection::ShapeRectangular;
    size.width = ReadNumber(IdWidth, 600);
    size.depth = ReadNumber(IdDepth, 400);
    size.diameter = ReadNumber(IdDiameter, 355);
    // A size that is not positive leaves the line to the sizing.
    if ((size.shape == LineSection::ShapeRectangular && (size.width <= 0 || size.depth <= 0)) ||
        (size.shape == LineSection::ShapeRound && size.diameter <= 0))
        size.shape = 0;
    return size;
}

void DesignModePane::SetWorkingSize(const DesignWorkingSize& size)
{
    if (HWND shape = m_handle ? GetDlgItem(m_handle, IdShape) : nullptr)
        SendMessageW(shape, CB_SETCURSEL, size.shape == LineSection::ShapeRound ? 1 : 0, 0);
    WriteNumber(IdWidth, size.width);
    WriteNumber(IdDepth, size.depth);
    WriteNumber(IdDiameter, size.diameter);
    // Reading back makes m_size agree with what the fields hold, including rounding and the change
    // to shape 0 when a needed dimension is not positive.
    m_size = ReadSize();
}

// The working elevation is passed on first, so it takes effect even when the size has no shape and
// the result is -1.
int32_t DesignModePane::ApplyWorkingSize(DesignObj* object)
{
    VokDatabase* database = VokDatabase::Get();
    if (!object || !database)
        return -1;
    object->SetWorkingElevation(GetLevel());
    const DesignWorkingSize size = GetWorkingSize();
    if (size.shape == LineSection::ShapeRound)
        return ApplyWorkingSizeEntry(*object, WorkingSizeRound, size.diameter, 0, database->setup);
    if (size.shape == LineSection::ShapeRectangular)
        return ApplyWorkingSizeEntry(*object, WorkingSizeRectangular, size.width, size.depth,
                                     database->setup);
    return -1;
}

// A level field without a number reads as 0, and so does the step in GetStep.
double DesignModePane::GetLevel() const
{
    return ReadNumber(IdLevel, 0);
}

void DesignModePane::SetLevel(double level)
{
    WriteNumber(IdLevel, level);
}

double DesignModePane::GetStep() const
{
    return ReadNumber(IdStep, 0);
}

void DesignModePane::SetStep(double step)
{
    WriteNumber(IdStep, step);
}

bool DesignModePane::EnterDesignMode()
{
    if (!m_interface || !m_handle)
        return false;
    // A negative service means none was chosen yet; the first one in the list is taken if there is
    // one.
    if (m_service < 0) {
        ServiceList* services = PaneServices();
        if (services && services->GetCount() > 0 && services->GetAt(0))
            SetServiceNumber(services->GetAt(0)->id);
    }
    // m_current can be 0 or name a line that no longer exists. Either way a new line is started,
    // while an existing one is continued.
    if (!m_interface->FindDesignObject(m_current))
        m_current = m_interface->NewDesignObject(0);
    SwitchToDesignLines();
    return true;
}

// Uses m_interface and m_handle without testing them, so the caller makes sure of both, as
// EnterDesignMode does.
void DesignModePane::SwitchToDesignLines()
{
    m_mode = ModeDesignLines;
    m_interface->RedrawAll(-1);
    ShowDesignTools(true);
    if (m_commands)
        m_commands->ShowBarOfMode(m_mode);
    // The line being designed takes the pane; the tabs come back with a command.
    ShowButtonTabs(m_current == 0);
    Show(SW_SHOW);
    SetWindowPos(m_handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Pending input is cancelled while the mode and the current line are still set. The sizing dialog
// is hidden, not deleted. An empty line is removed and m_current cleared; a line with content
// stays current, so entering the mode again continues it.
void DesignModePane::LeaveDesignMode()
{
    if (m_interface) {
        m_interface->CancelPendingInput(1);
        if (m_interface->sizingDialog)
            m_interface->sizingDialog->Show(SW_HIDE);
        if (m_interface->RemoveIfEmpty(m_current))
            m_current = 0;
    }
    m_mode = ModeIdle;
    m_command = CommandAfterLeave;
    if (m_commands)
        m_commands->ShowBarOfMode(ModeIdle);
    ShowDesignTools(false);
    ShowButtonTabs(true);
    Show(SW_HIDE);
}

// Makes a line current and brings service, size entry, design information and dialogs into line
// with it. With a point, the size entry nearest to it is taken and the result is the draw command
// (28100) to go on with; otherwise the result is 0. With release set, a previous line that is
// empty is removed. In design mode an id without a line, such as 0, ends the mode.
int32_t DesignModePane::SetCurrentLine(int64_t id, const Point3D* point, bool release)
{
    const int64_t previous = m_current;
    const bool inMode = m_mode != ModeIdle;
    if (inMode && m_commands)
        m_commands->EnableDesignBar();
    // A waiting prompt gives way to the new line; the run drawn so far stays
    // with its line, in the size it was drawn in.
    if (inMode && m_running && m_interface) {
        // The run is kept before the input is cancelled, and both happen before m_current changes,
        // while it still names the line the run belongs to.
        KeepDrawnRun(0);
        m_interface->CancelPendingInput(1);
    }
    m_current = id;
    ShowButtonTabs(!inMode || id == 0);
    if (!m_interface) {
        if (inMode && id == 0)
            LeaveDesignMode();
        return 0;
    }
    const bool released =
        release && previous && previous != id && m_interface->RemoveIfEmpty(previous);
    DesignObj* object = m_interface->FindDesignObject(id);
    // TakeSizeEntryAt works on m_current, so this has to follow the assignment above.
    const int32_t result = object && point ? TakeSizeEntryAt(*point) : 0;
    if (object) {
        if (object->serviceId >= 0)
            m_interface->SelectService(object->serviceId);
        m_interface->SetServiceFromDesignObject(object);
    }
    if (previous && previous != id && !released)
        m_interface->Redraw(previous, -1);
    if (object)
        m_interface->Redraw(id, -1);
    // The design information shown is the new line's, so that a change on
    // the page goes to the line it shows.
    if (m_toolsShown && SelectedTab() == TabDesignInfo)
        RefreshDesignInfo();
    m_interface->SetDialogsObject(object);
    if (inMode && !object)
        LeaveDesignMode();
    return result;
}

// Returns the draw command whenever the line exists, even if no size entry lies near the point; 0
// means there is no current line.
int32_t DesignModePane::TakeSizeEntryAt(const Point3D& point)
{
    DesignObj* object = m_interface ? m_interface->FindDesignObject(m_current) : nullptr;
    if (!object)
        return 0;
    const int32_t entry = object->SizeEntryNearest(point);
    if (entry >= 0) {
        object->SetCurrentConstraint(entry);
        ShowSizeEntry(*object, entry);
    }
    return DesignModeCommands::CmdDraw;
}

void DesignModePane::ShowSizeEntry(const DesignObj& object, int32_t entry)
{
    const DesignConstraints* set = object.GetConstraintSet(entry);
    if (!set)
        return;
    double diameter = 0, width = 0, depth = 0;
    object.GetConstraintSetDefaults(entry, diameter, width, depth);
    // The entry's own shape decides. If it is neither round nor rectangular, a diameter without a
    // width counts as round. An oval entry of 500 by 250 without a diameter thus goes the
    // rectangular way, fails the test below, and is shown as 0 by 0, which ReadSize turns into
    // shape 0.
    const bool round = set->shape == WorkingSizeRound ||
                       (set->shape != WorkingSizeRectangular && diameter > 0 && width <= 0);
    // A size the working size cannot make again (an oval one, or none)
    // shows as 0, so that new lines are sized by the entry itself.
    const bool same = round ? set->shape == WorkingSizeRound && diameter > 0
                            : set->shape == WorkingSizeRectangular && width > 0 && depth > 0;
    // Starts from the present size, so the numbers of the other shape stay in their fields.
    DesignWorkingSize size = m_size;
    size.shape = round ? LineSection::ShapeRound : LineSection::ShapeRectangular;
    if (round) {
        size.diameter = same ? diameter : 0;
    } else {
        size.width = same ? width : 0;
        size.depth = same ? depth : 0;
    }
    SetWorkingSize(size);
}

// Returns true when the command was carried out, and false in idle mode, while another command
// runs, or when a pick or undo had no result. Commands that ask for input stay inside the switch
// while the user works, so m_running is what stops a second one from starting within them.
bool DesignModePane::RunCommand(int32_t command)
{
    if (!m_interface || m_mode == ModeIdle)
        return false;
    // Rise and drop work on the run being drawn; everything else waits for
    // the running command to end.
    if (command == CmdRise || command == CmdDrop) {
        DynArray<Point3D> points;
        m_interface->GetPickedPoints(points);
        if (!m_running || points.Count() == 0) {
            MessageBeep(MB_ICONHAND);
            return false;
        }
        // The step is measured from the last point picked: with that point at 2700 and a step of
        // 1000, rise goes to 3700 and drop to 1700.
        const double step = GetStep();
        const double last = points.At(points.Count() - 1).z;
        return m_interface->RiseOrDrop(m_current, command == CmdRise ? last + step : last - step,
                                       90) != 0;
    }
    if (m_running)
        return false;
    // A new line makes its own object and leaving needs none; the other commands get a line to
    // work on if the current one is missing.
    if (command != CmdLeave && command != CmdNewLine && !m_interface->FindDesignObject(m_current))
        m_current = m_interface->NewDesignObject(0);
    m_running = 1;
    const int32_t previousCommand = m_command;
    BeginCommand(command);
    bool done = true;
    switch (command) {
    case CmdNewLine: {
        const int64_t made = m_interface->NewDesignObject(m_current);
        done = made != 0;
        if (done)
            SetCurrentLine(made);
        break;
    }
    case CmdDraw:
        m_interface->DrawDesignLine(m_current);
        break;
    case CmdSize:
        m_interface->OpenSizingDialog(m_current);
        break;
    case CmdFill:
        m_interface->RefreshAndFill(m_current, 1);
        break;
    case CmdDeleteLines:
        m_interface->DeleteSelectedLines(m_current);
        break;
    case CmdPickLine: {
        // The run or node picked gives the line its size entry, as entering
        // the mode on a picked line does.
        Point3D point;
        const int64_t picked = m_interface->PickDesignObject(0, nullptr, &point);
        done = picked != 0;
        if (done)
            SetCurrentLine(picked, &point);
        break;
    }
    case CmdSlice:
        m_interface->OpenSliceTool();
        break;
    case CmdUndo:
        done = m_interface->Container() && m_interface->Container()->Undo() != 0;
        if (done)
            m_interface->RedrawAll(-1);
        break;
    case CmdLeave:
        // Returns without EndCommand, because LeaveDesignMode has already set the command and the
        // previous one belongs to the mode just left.
        m_running = 0;
        LeaveDesignMode();
        return true;
    default:
        done = false;
        break;
    }
    m_running = 0;
    EndCommand(command, previousCommand);
    return done;
}

// Numbers from 28000 to 28999 are posted, so true means that the command is on its way, not that
// it has finished. Other numbers run before this returns, and the result tells whether they
// succeeded.
bool DesignModePane::SendCommand(int32_t commandId, ScriptCmds* button)
{
    if (DesignModeCommands::IsDesignCommand(commandId))
        return PostDesignCommand(commandId, button, true) != 0;
    return RunCommand(commandId);
}

LRESULT DesignModePane::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    // A menu choice reaches the dispatcher once the menu has closed.
    if (m_commands && m_commands->IsBarCommand(message)) {
        m_commands->OnBarCommand(id);
        return 1;
    }
    // A high word of 1 marks an accelerator, but CBN_SELCHANGE has the same value. A choice in a
    // combo box therefore passes through OnHotKey as well, which must return false for control ids
    // or the branches below would not see it.
    if (HIWORD(message.wParam) == 1 && OnHotKey(id))
        return 1;
    if (id == IdService && HIWORD(message.wParam) == CBN_SELCHANGE) {
        HWND combo = GetDlgItem(m_handle, IdService);
        const LRESULT row = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (row >= 0) {
            m_service = int32_t(SendMessageW(combo, CB_GETITEMDATA, row, 0));
            if (m_interface)
                m_interface->SelectService(m_service);
        }
        return 1;
    }
    // A new working size while a run is drawn: the points so far become
    // lines of the old size, and the run goes on from the last one.
    const bool sizeField = id == IdWidth || id == IdDepth || id == IdDiameter || id == IdShape;
    const int32_t code = HIWORD(message.wParam);
    if (sizeField && (code == EN_CHANGE || code == CBN_SELCHANGE)) {
        SizeChanged(1);
        return 0;
    }
    // The test relies on the ids of the tools lying between CmdDraw and CmdSlice; a new tool
    // button needs an id in that range to be run here.
    if (id >= CmdDraw && id <= CmdSlice && HIWORD(message.wParam) == BN_CLICKED) {
        RunCommand(id);
        return 1;
    }
    return 0;
}

// Posted design commands and the menu notice go to m_commands, and delayed drawing to OnDrawLater.
// Of the rest, key presses are handled here; 0 tells the caller that the message was not consumed.
LRESULT DesignModePane::OnMessage(const WinMessage& message)
{
    if (m_commands && message.message == DesignModeCommands::MsgDesignCommand)
        return m_commands->OnDesignCommand(message);
    if (m_commands && message.message == DesignModeCommands::MsgMenuOpening) {
        m_commands->OnMenuOpening();
        return 0;
    }
    if (message.message == MsgDrawLater)
        return OnDrawLater(message);
    if (message.message != WM_KEYDOWN)
        return 0;
    // The pane's hot keys.
    switch (message.wParam) {
    // A hot key counts as handled even when RunCommand refuses it, for instance because another
    // command is running. The virtual key codes of letters equal their capitals, so Shift and Caps
    // Lock make no difference.
    case 'N': return RunCommand(CmdNewLine) ? 1 : 1;
    case 'D': return RunCommand(CmdDraw) ? 1 : 1;
    case 'R': return RunCommand(CmdRise) ? 1 : 1;
    case 'P': return RunCommand(CmdDrop) ? 1 : 1;
    case 'S': return RunCommand(CmdSize) ? 1 : 1;
    case 'F': return RunCommand(CmdFill) ? 1 : 1;
    case 'U': return RunCommand(CmdUndo) ? 1 : 1;
    case 'X': return RunCommand(CmdDeleteLines) ? 1 : 1;
    case 'L': return RunCommand(CmdPickLine) ? 1 : 1;
    case 'C': return RunCommand(CmdSlice) ? 1 : 1;
    case VK_ESCAPE: return RunCommand(CmdLeave) ? 1 : 1;
    default: return 0;
    }
}
