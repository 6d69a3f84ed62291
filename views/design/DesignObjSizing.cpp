/*
 * Lists the terminals and open ends of one design object, lets the user give them flows, and sizes
 * the design with those flows. Refill builds m_rows, which maps list rows to node indices and
 * which the other methods read through RowNode. ApplyFlow merely parks flows in three parallel
 * pending arrays; CellText shows them in place of the stored ones until SizeNow hands them on or
 * CancelEdits drops them. Selection runs both ways between list and nodes, and m_syncing keeps the
 * dialog's own list updates from being taken for the user's. The design object is looked up by id
 * at each use, so it may vanish while the dialog exists.
 */
#include "views/design/DesignObjSizing.h"

#include <commctrl.h>

#include <cstdlib>

#include "core/UiText.h"
#include "gui/dialogs/DialogTemplate.h"
#include "database/SetupInfo.h"
#include "database/UnitCode.h"
#include "database/VokDatabase.h"
#include "design/DesignConstraints.h"
#include "design/DesignFitting.h"
#include "design/DesignObj.h"
#include "design/DesignRunBuilder.h"
#include "design/LineSection.h"
#include "views/design/CamDesignInterface.h"

namespace {

const DialogTemplate* SizingTemplate()
{
    static DialogTemplate t;
    // The template is filled on the first call and shared afterwards; being static, it outlives
    // the dialogs that point to it.
    if (t.ItemCount() == 0) {
        t.Begin(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, 388, 241, u"^6281");
        t.Item(u"SysListView32", WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP, 3, 4,
               381, 212, DesignObjSizing::IdList, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 5, 223, 84, 14,
               DesignObjSizing::IdPickTerminals, u"^9347");
        t.Item(DialogTemplate::EditClass, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 96, 224, 56, 13,
               DesignObjSizing::IdFlow, u"0.2");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 156, 223, 60, 14,
               DesignObjSizing::IdSetFlow, u"^9359");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 248, 224, 50, 14,
               DesignObjSizing::IdOk, u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 318, 224, 50, 14,
               DesignObjSizing::IdCancel, u"^48");
    }
    return &t;
}

struct ColumnDef
{
    // Number of the caption, looked up with UiText when the header is built.
    int32_t text;
    // The design units' slot whose unit the header names; -1 for none.
    int32_t unitSlot;
    // Width in pixels, as the list control takes it.
    int32_t width;
};

// The order must match the Col constants, because CellText switches on the same index. An entry
// left out at the end would be zero-filled and so name unit slot 0, not -1 for none.
const ColumnDef kColumns[DesignObjSizing::ColumnCount] = {
    {4838, -1, 80},
    {5587, DesignUnits::SlotFlow, 110},
    {5643, DesignUnits::SlotFittingLength, 110},
    {76, DesignUnits::SlotRoundSize, 100},
    {6695, -1, 100},
    {2621, DesignUnits::SlotReportLength, 100},
    {130, DesignUnits::SlotRectangularSize, 100},
    {1226, -1, 90},
    {7067, -1, 50},
    {7068, -1, 50},
    {7766, -1, 20},
    {6698, -1, 20},
    {2614, -1, 20},
    {1091, -1, 20},
};

SetupInfo* Setup()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? &db->setup : nullptr;
}

bool Metric()
{
    // With no database open the program counts as metric.
    SetupInfo* setup = Setup();
    return !setup || setup->IsMetric();
}

int32_t ProgramLengthUnit()
{
    return Metric() ? int32_t(UnitCode::Metric) : int32_t(UnitCode::Imperial);
}

// The unit in which flows are kept and passed on: OnButton converts typed flows into it and
// CellText converts from it for display.
int32_t ProgramFlowUnit()
{
    return Metric() ? 0x20080000 : 0x40080100;
}

// Values pass through unchanged when there is no setup, when the target is NoUnit, or when both
// units are the same, so callers need no check of their own.
double Convert(double value, int32_t from, uint32_t to)
{
    SetupInfo* setup = Setup();
    if (!setup || to == DesignUnits::NoUnit || int32_t(to) == from)
        return value;
    return setup->ConvertUnits(value, from, int32_t(to));
}

// The node's first section; the design object's own lines at the node
// when the node keeps none.
const LineSection* FirstSection(const DesignObj& design, const LineNode& node)
{
    if (const LineSection* section = node.GetSectionAt(0))
        return section;
    int32_t at = 0;
    // A line ending at the node is preferred to one starting there. The result may still be null,
    // and CellText then prints zero sizes.
    if (const LineSection* section = design.FindSectionEndingAt(&node, at))
        return section;
    return design.FindSectionStartingAt(const_cast<LineNode*>(&node));
}

}  // namespace

DesignObjSizing::DesignObjSizing(CamDesignInterface* di, Window* parent)
    : FormDialog(parent, SizingTemplate(), false, false), m_interface(di)
{
    SetPlacementName(u"Design Object Sizing");
    // Just the six axis directions get labels; for the others CellText hands LabelOf a substitute
    // text.
    m_directions.Add(Point3D(1, 0, 0), UiText(1191));
    m_directions.Add(Point3D(-1, 0, 0), UiText(1189));
    m_directions.Add(Point3D(0, 1, 0), UiText(1535));
    m_directions.Add(Point3D(0, -1, 0), UiText(1536));
    m_directions.Add(Point3D(0, 0, 1), UiText(1709));
    m_directions.Add(Point3D(0, 0, -1), UiText(1710));
}

DesignObjSizing::~DesignObjSizing()
{
    // The window may outlive a selection change whose delay is still running, so the timer is
    // stopped before the object goes.
    if (m_handle)
        KillTimer(m_handle, SelectionTimer);
}

// Creates the window once and leaves it hidden, so showing it is up to the caller. A call with the
// window already there succeeds without touching its visibility.
bool DesignObjSizing::OpenWindow()
{
    if (m_handle)
        return true;
    if (!Run(false) || !m_handle)
        return false;
    Show(SW_HIDE);
    return true;
}

LRESULT DesignObjSizing::SetUpControls(const WinMessage&)
{
    m_list = GetDlgItem(m_handle, IdList);
    m_flow = GetDlgItem(m_handle, IdFlow);
    if (m_list) {
        SetWindowLongPtrW(m_list, GWL_EXSTYLE,
                          GetWindowLongPtrW(m_list, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                     LVS_EX_FULLROWSELECT);
    }
    // Columns must exist before Refill writes the cell texts.
    SetColumns();
    Refill();
    SetFlags(Flags() | CentreOnParentToo);
    return 0;
}

VokText DesignObjSizing::ColumnHeader(int32_t column) const
{
    VokText header;
    if (column < 0 || column >= ColumnCount)
        return header;
    const ColumnDef& def = kColumns[column];
    DesignObj* design = Design();
    // The unit is added when the column has a slot and a design object is shown: a caption
    // "Length" with unit "mm" reads "Length mm". An invalid column gives an empty header.
    if (def.unitSlot < 0 || !design) {
        header = UiText(def.text);
        return header;
    }
    const VokText unit = UnitCode(int32_t(design->units.units[def.unitSlot])).GetText();
    header.Format(u"%s %s", UiText(def.text), unit.CStr());
    return header;
}

void DesignObjSizing::SetColumns()
{
    if (!m_list)
        return;
    // Rows go along with the columns, so a caller must follow with Refill. Column 0 is deleted
    // again and again until the control reports that none is left.
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    while (SendMessageW(m_list, LVM_DELETECOLUMN, 0, 0))
        ;
    for (int32_t i = 0; i < ColumnCount; ++i) {
        VokText header = ColumnHeader(i);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = kColumns[i].width;
        column.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(header.CStr()));
        SendMessageW(m_list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

DesignObj* DesignObjSizing::Design() const
{
    return m_interface ? m_interface->FindDesignObject(m_design) : nullptr;
}

// Selection is stored twice, as a list of indices and as a flag on each node, and both must be
// cleared together.
void DesignObjSizing::ClearNodeSelection(DesignObj* design)
{
    if (!design)
        return;
    design->selectedNodes.RemoveAll();
    for (int32_t i = 0; i < design->nodes.Count(); ++i)
        if (design->nodes.Items()[i])
            design->nodes.Items()[i]->Selected = 0;
}

void DesignObjSizing::SetDesignObject(int64_t id)
{
    // The old object's selection has to be cleared before m_design changes, since Design looks up
    // by that id. Otherwise its nodes would stay marked in the drawing.
    if (DesignObj* shown = Design()) {
        ClearNodeSelection(shown);
        m_interface->Redraw(m_design, -1);
    }
    // Pending flows are keyed by node index and mean nothing for another object. Setting the same
    // id again keeps them and just refreshes headers and rows.
    if (id != m_design)
        DropPending();
    m_design = id;
    // The headers name the units of the design object shown.
    SetColumns();
    Refill();
}

void DesignObjSizing::HideDialog()
{
    if (DesignObj* design = Design()) {
        ClearNodeSelection(design);
        m_interface->Redraw(m_design, -1);
    }
    // The nodes are unselected by now, so this takes the selection off the rows as well.
    OnSelectionChanged();
    Show(SW_HIDE);
}

bool DesignObjSizing::IsRowSelected(int32_t row) const
{
    return m_list && (SendMessageW(m_list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED);
}

void DesignObjSizing::SelectRow(int32_t row, bool on)
{
    if (!m_list)
        return;
    LVITEMW item = {};
    // The mask limits the change to the selected bit, so the row's focus stays as it is.
    item.stateMask = LVIS_SELECTED;
    item.state = on ? LVIS_SELECTED : 0;
    SendMessageW(m_list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// Carries the selection from the nodes to the list; SelectionsChanged is the opposite way. A row
// whose node is gone is deselected.
void DesignObjSizing::OnSelectionChanged()
{
    DesignObj* design = Design();
    if (!design || !m_list)
        return;
    // Setting an item's state sends LVN_ITEMCHANGED at once. Without this flag OnNotify would
    // start the timer and write the same selection back.
    m_syncing = 1;
    for (int32_t row = 0; row < m_rows.Count(); ++row) {
        const LineNode* node = design->GetNode(RowNode(row), 0);
        SelectRow(row, node && node->Selected != 0);
    }
    m_syncing = 0;
}

void DesignObjSizing::SelectionsChanged()
{
    DesignObj* design = Design();
    if (!design)
        return;
    // The node selection is rebuilt from nothing, so nodes selected elsewhere that have no
    // selected row lose their mark.
    ClearNodeSelection(design);
    for (int32_t row = 0; row < m_rows.Count(); ++row)
        if (IsRowSelected(row))
            if (LineNode* node = design->GetNode(RowNode(row), 0)) {
                node->Selected = 1;
                design->selectedNodes.InsertAt(RowNode(row), -1);
            }
    m_interface->Redraw(m_design, -1);
}

LRESULT DesignObjSizing::OnNotify(const WinMessage& message)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
    if (!header || header->hwndFrom != m_list || header->code != LVN_ITEMCHANGED || m_syncing)
        return 0;
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(message.lParam);
    if ((change->uChanged & LVIF_STATE) &&
        ((change->uNewState ^ change->uOldState) & LVIS_SELECTED))
        SetTimer(m_handle, SelectionTimer, SelectionDelayMs, nullptr);
    return 0;
}

LRESULT DesignObjSizing::OnMessage(const WinMessage& message)
{
    if (message.message == WM_TIMER && message.wParam == SelectionTimer) {
        // A window timer repeats until it is killed, and one update per burst is enough.
        KillTimer(m_handle, SelectionTimer);
        SelectionsChanged();
        return 1;
    }
    if (message.message == WM_COMMAND && HIWORD(message.wParam) == BN_CLICKED)
        if (OnButton(LOWORD(message.wParam)))
            return 1;
    return FormDialog::OnMessage(message);
}

// Returns -1 for a row outside the list.
int32_t DesignObjSizing::RowNode(int32_t row) const
{
    return row >= 0 && row < m_rows.Count() ? const_cast<DynArray<int32_t>&>(m_rows).At(row) : -1;
}

// Leaves flow untouched when nothing is pending, which lets CellText load the stored flow first
// and have it replaced if need be.
bool DesignObjSizing::PendingFlow(int32_t node, double& flow) const
{
    DynArray<int32_t>& nodes = const_cast<DynArray<int32_t>&>(m_pendingNodes);
    const int32_t at = nodes.Find(node);
    if (at < 0)
        return false;
    flow = const_cast<DynArray<double>&>(m_pendingFlows).At(at);
    return true;
}

VokText DesignObjSizing::Significant(double value)
{
    VokText text;
    text.SetSignificant(value, 4, 0, false);
    return text;
}

VokText DesignObjSizing::CellText(int32_t row, int32_t column) const
{
    DesignObj* design = Design();
    const int32_t index = RowNode(row);
    const LineNode* node = design ? design->GetNode(index, 0) : nullptr;
    VokText text;
    // A node can disappear between two refills; its cells then read as empty.
    if (!node)
        return text;
    const DesignTerminal* terminal =
        node->IsTerminal() ? dynamic_cast<const DesignTerminal*>(node) : nullptr;
    const LineSection* section = FirstSection(*design, *node);
    const uint32_t* units = design->units.units;
    const int32_t length = ProgramLengthUnit();
    switch (column) {
    case ColName:
        text = node->GetName();
        // Unnamed nodes show the name of their kind.
        if (text.IsEmpty())
            text = LineNode::KindName(node->Kind, node->IsDesignFitting() != 0);
        break;
    case ColFlow: {
        double flow = node->GetTerminalFlow();
        // A stored flow of 0.1 with 0.2 pending shows as 0.2, converted to the design's flow unit.
        PendingFlow(index, flow);
        text = Significant(Convert(flow, ProgramFlowUnit(), units[DesignUnits::SlotFlow]));
        if (terminal && terminal->IsTransferTerminal())
            text.AppendStr(u" <-");
        break;
    }
    case ColHeight:
        // An open end that is no terminal yet stands at its node.
        text = Significant(Convert(terminal ? terminal->GetElevation() : node->Position.z, length,
                                   units[DesignUnits::SlotFittingLength]));
        break;
    case ColDiameter:
        text = Significant(section ? Convert(section->GetDiameter(UnitCode::None), length,
                                             units[DesignUnits::SlotRoundSize])
                                   : 0.0);
        break;
    case ColDirection: {
        Point3D direction;
        if (node->GetTerminalDirection(direction))
            text = m_directions.LabelOf(direction, UiText(1871));
        else
            text = UiText(44);
        break;
    }
    case ColPosition: {
        const Point3D origin = design->GetOrigin();
        const uint32_t unit = units[DesignUnits::SlotReportLength];
        // Positions are kept relative to the design's origin: x 3 with an origin at 10 is shown as
        // 13, converted to the report unit.
        const VokText x = Significant(Convert(node->Position.x + origin.x, length, unit));
        const VokText y = Significant(Convert(node->Position.y + origin.y, length, unit));
        text.Format(u"%s , %s", x.CStr(), y.CStr());
        break;
    }
    case ColSize: {
        const uint32_t unit = units[DesignUnits::SlotRectangularSize];
        const double width = section ? Convert(section->GetWidth(UnitCode::None), length, unit) : 0.0;
        const double depth = section ? Convert(section->GetDepth(UnitCode::None), length, unit) : 0.0;
        // Whole numbers, padded to four places: 199.6 by 100 reads " 200 x  100".
        text.Format(u"%4.0f x %4.0f", width, depth);
        break;
    }
    case ColTag:
        text = node->GetTerminalNumber() ? node->GetTerminalNumber() : u"";
        break;
    case ColWidth:
        text.Format(u"%4.1f", node->GetTerminalWidth());
        break;
    case ColDepth:
        text.Format(u"%4.1f", node->GetTerminalDepth());
        break;
    case ColActive:
        text = UiText(node->IsFlowActive() ? 2021 : 2022);
        break;
    case ColConstraints: {
        const int32_t at = node->GetConstraintIndex();
        // A negative index means the node has no constraint set, and the cell shows the same text
        // as a missing direction.
        const DesignConstraints* set = at >= 0 ? design->GetConstraintSet(at) : nullptr;
        text = set ? set->GetName() : VokText(UiText(44));
        break;
    }
    case ColStyle:
        if (terminal)
            text = terminal->Label;
        break;
    case ColAngle: {
        const double angle = node->GetFittingParameter();
        // A negative parameter is shown as a text instead of a number. Otherwise 7.5 is padded to
        // " 7.5" and 45 gives "45.0".
        if (angle < 0) {
            text = UiText(1604);
        } else {
            VokText value;
            value.Format(u"%3.1f", angle);
            text.Format(u"%4s", value.CStr());
        }
        break;
    }
    default:
        break;
    }
    return text;
}

void DesignObjSizing::Refill()
{
    // Stale entries go first, or a node that took over a freed index would be listed with the flow
    // meant for its predecessor.
    DropStalePending();
    m_rows.RemoveAll();
    if (DesignObj* design = Design()) {
        // The terminals and the open ends that can become terminals, in node order.
        DynArray<int32_t> openEnds;
        CollectOpenEnds(*design, openEnds);
        for (int32_t i = 0; i < design->nodes.Count(); ++i) {
            const LineNode* node = design->nodes.Items()[i];
            if (node && (node->IsTerminal() || openEnds.Find(i) >= 0))
                m_rows.InsertAt(i, -1);
        }
    }
    if (!m_list)
        return;
    // Clearing and filling the list raises item notifications, which must not count as the user's
    // selection. Redraw is off meanwhile, so the rows appear in one go.
    m_syncing = 1;
    SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    for (int32_t row = 0; row < m_rows.Count(); ++row)
        for (int32_t column = 0; column < ColumnCount; ++column) {
            VokText text = CellText(row, column);
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.iSubItem = column;
            item.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(text.CStr()));
            // Column 0 creates the row and the later columns fill its subitems. Rows are inserted
            // in ascending order, which keeps list row and m_rows index equal.
            SendMessageW(m_list, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                         reinterpret_cast<LPARAM>(&item));
        }
    SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_list, nullptr, TRUE);
    m_syncing = 0;
    // Deleting the rows lost their selection; it is taken back from the nodes.
    OnSelectionChanged();
}

// Sets a flow for the selected rows without changing the design. The flow is in the program's flow
// unit. It returns false when there is nothing to set.
bool DesignObjSizing::ApplyFlow(double flow)
{
    // Written as a negation so that NaN is refused along with zero and negative flows.
    if (!(flow > 0) || !m_interface || !Design())
        return false;
    DynArray<int32_t> chosen;
    for (int32_t row = 0; m_list && row < m_rows.Count(); ++row)
        if (IsRowSelected(row))
            chosen.InsertAt(RowNode(row), -1);
    // With no row selected, the flow goes to all rows.
    if (chosen.Count() == 0)
        chosen = m_rows;
    if (chosen.Count() == 0)
        return false;
    for (int32_t i = 0; i < chosen.Count(); ++i) {
        const int32_t node = chosen.At(i);
        const int32_t at = m_pendingNodes.Find(node);
        if (at >= 0) {
            // A second flow for the same node replaces the first, so a node has at most one
            // pending entry.
            m_pendingFlows.At(at) = flow;
        } else {
            m_pendingNodes.InsertAt(node, -1);
            m_pendingFlows.InsertAt(flow, -1);
            // The node's address is kept beside its index so that DropStalePending can tell when
            // the index has come to mean another node.
            m_pendingFor.InsertAt(Design()->GetNode(node, 0), -1);
        }
    }
    Refill();
    return true;
}

// Sizes with the pending flows, even if there are none. They are dropped whether or not sizing
// succeeds, so after a failure they have to be entered again.
bool DesignObjSizing::SizeNow()
{
    DropStalePending();
    const bool sized =
        m_interface && m_interface->SizeWithFlows(m_design, m_pendingNodes, m_pendingFlows);
    DropPending();
    Refill();
    return sized;
}

void DesignObjSizing::CancelEdits()
{
    DropPending();
    Refill();
}

void DesignObjSizing::DropPending()
{
    m_pendingNodes.RemoveAll();
    m_pendingFlows.RemoveAll();
    m_pendingFor.Clear();
}

void DesignObjSizing::DropStalePending()
{
    DesignObj* design = Design();
    // Going backwards keeps the indices still to be checked valid: removing entry 1 of 3 moves
    // entry 2 down to 1, which has already been passed.
    for (int32_t i = m_pendingNodes.Count() - 1; i >= 0; --i) {
        const LineNode* now = design ? design->GetNode(m_pendingNodes.At(i), 0) : nullptr;
        // The kept pointer is compared but not followed, as its node may have been deleted. All
        // three arrays lose the same index so that they stay in step.
        if (!now || now != m_pendingFor.Items()[i]) {
            m_pendingNodes.RemoveAt(i);
            m_pendingFlows.RemoveAt(i);
            m_pendingFor.RemoveAt(i, false);
        }
    }
}

// Returns 1 for a button it handled; with 0, OnMessage passes the command on to FormDialog.
LRESULT DesignObjSizing::OnButton(int32_t id)
{
    switch (id) {
    case IdSetFlow: {
        char16_t buffer[64] = {};
        GetWindowTextW(m_flow, reinterpret_cast<LPWSTR>(buffer), 63);
        char ascii[64] = {};
        // Characters beyond ASCII become '?', where strtod stops reading. Text with no leading
        // number gives 0, which ApplyFlow refuses with a beep.
        for (int32_t i = 0; i < 63 && buffer[i]; ++i)
            ascii[i] = buffer[i] < 128 ? char(buffer[i]) : '?';
        // The flow is typed in the design object's flow unit.
        double flow = std::strtod(ascii, nullptr);
        if (DesignObj* design = Design())
            if (SetupInfo* setup = Setup())
                if (design->units.units[DesignUnits::SlotFlow] != DesignUnits::NoUnit)
                    flow = setup->ConvertUnits(flow, int32_t(design->units.units[DesignUnits::SlotFlow]),
                                               ProgramFlowUnit());
        if (!ApplyFlow(flow))
            MessageBeep(MB_ICONHAND);
        return 1;
    }
    case IdOk:
        // The dialog stays open when sizing fails, so that the user can enter flows again.
        if (SizeNow())
            HideDialog();
        else
            MessageBeep(MB_ICONHAND);
        return 1;
    case IdPickTerminals:
        if (m_interface && Design())
            m_interface->SelectNodes(m_design);
        return 1;
    case IdCancel:
        // Pending flows are dropped before hiding, so they do not turn up when the dialog is next
        // shown.
        CancelEdits();
        HideDialog();
        return 1;
    default:
        return 0;
    }
}

// Closing works like Cancel: the window is hidden, not destroyed here, and can be shown again.
LRESULT DesignObjSizing::OnClose(const WinMessage&)
{
    CancelEdits();
    HideDialog();
    return 1;
}
