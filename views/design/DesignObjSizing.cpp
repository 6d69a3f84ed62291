#include "views/design/DesignObjSizing.h"

#include <commctrl.h>

#include <cstdlib>

#include "core/UiText.h"
#include "design/DesignObj.h"
#include "design/DesignRunBuilder.h"
#include "views/design/CamDesignInterface.h"

namespace {

HWND SizingControl(HWND parent, const char16_t* cls, const char16_t* text, uint32_t style, int x, int y,
           int w, int h, int32_t id)
{
    return CreateWindowExW(0, reinterpret_cast<LPCWSTR>(cls), reinterpret_cast<LPCWSTR>(text),
                           WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(intptr_t(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

}  // namespace

DesignObjSizing::DesignObjSizing(CamDesignInterface* di) : Window(nullptr), m_interface(di) {}

DesignObjSizing::~DesignObjSizing()
{
    if (m_handle)
        DestroyWindow(m_handle);
}

bool DesignObjSizing::OpenWindow(HWND owner)
{
    if (!RegisterOwnClass(4, 0, COLOR_BTNFACE))
        return false;
    HWND handle = CreateWindowExW(WS_EX_TOOLWINDOW, reinterpret_cast<LPCWSTR>(m_className.CStr()),
                                  reinterpret_cast<LPCWSTR>(UiText(6281)),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, 80, 80, 600, 380, owner,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle)
        return false;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_handle = handle;
    m_list = SizingControl(handle, u"SysListView32", u"",
                   WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 6, 6, 580, 290, IdList);
    if (!m_list)
        return false;
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const char16_t* headers[] = {u"Terminal", u"Flow", u"Line size", u"Height"};
    const int widths[] = {160, 120, 160, 120};
    for (int32_t i = 0; i < 4; ++i) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = widths[i];
        column.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(headers[i]));
        SendMessageW(m_list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    m_flow = SizingControl(handle, u"EDIT", u"0.2", WS_BORDER | ES_AUTOHSCROLL, 6, 306, 90, 22, IdFlow);
    SizingControl(handle, u"BUTTON", u"Pick terminals", BS_PUSHBUTTON, 202, 305, 120, 24,
                  IdPickTerminals);
    SizingControl(handle, u"BUTTON", u"Set flow", BS_PUSHBUTTON, 104, 305, 90, 24, IdSetFlow);
    SizingControl(handle, u"BUTTON", UiText(47), BS_DEFPUSHBUTTON, 396, 305, 90, 24, IdSize);
    SizingControl(handle, u"BUTTON", UiText(48), BS_PUSHBUTTON, 494, 305, 90, 24, IdClose);
    return true;
}

DesignObj* DesignObjSizing::Design() const
{
    return m_interface ? m_interface->FindDesignObject(m_design) : nullptr;
}

void DesignObjSizing::SetDesignObject(int64_t id)
{
    if (DesignObj* shown = Design()) {
        shown->selectedNodes.RemoveAll();
        for (int32_t i = 0; i < shown->nodes.Count(); ++i)
            if (shown->nodes.Items()[i])
                shown->nodes.Items()[i]->Selected = 0;
        m_interface->Redraw(m_design, -1);
    }
    m_design = id;
    Refill();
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
    item.stateMask = LVIS_SELECTED;
    item.state = on ? LVIS_SELECTED : 0;
    SendMessageW(m_list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

void DesignObjSizing::OnSelectionChanged()
{
    DesignObj* design = Design();
    if (!design || !m_list)
        return;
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
    design->selectedNodes.RemoveAll();
    for (int32_t i = 0; i < design->nodes.Count(); ++i)
        if (design->nodes.Items()[i])
            design->nodes.Items()[i]->Selected = 0;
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
        KillTimer(m_handle, SelectionTimer);
        SelectionsChanged();
        return 1;
    }
    return 0;
}

int32_t DesignObjSizing::RowNode(int32_t row) const
{
    return row >= 0 && row < m_rows.Count() ? const_cast<DynArray<int32_t>&>(m_rows).At(row) : -1;
}

VokText DesignObjSizing::CellText(int32_t row, int32_t column) const
{
    DesignObj* design = Design();
    const int32_t index = RowNode(row);
    const LineNode* node = design ? design->GetNode(index, 0) : nullptr;
    VokText text;
    if (!node)
        return text;
    switch (column) {
    case 0:
        text.Format(node->IsTerminal() ? u"Terminal %d" : u"Open end %d", index);
        break;
    case 1:
        text.Format(u"%.3f", node->IsTerminal() ? node->GetTerminalFlow() : 0.0);
        break;
    case 2: {
        int32_t at = 0;
        const LineSection* line = design->FindSectionEndingAt(node, at);
        if (!line)
            line = design->FindSectionStartingAt(const_cast<LineNode*>(node));
        if (line && line->GetShape() == LineSection::ShapeRound)
            text.Format(u"%.0f", line->GetDiameter(0xF0000));
        else if (line && line->GetShape() == LineSection::ShapeRectangular)
            text.Format(u"%.0f x %.0f", line->GetWidth(0xF0000), line->GetDepth(0xF0000));
        break;
    }
    case 3:
        text.Format(u"%.0f", node->Position.z);
        break;
    default:
        break;
    }
    return text;
}

void DesignObjSizing::Refill()
{
    m_rows.RemoveAll();
    if (DesignObj* design = Design())
        CollectOpenEnds(*design, m_rows);
    if (!m_list)
        return;
    m_syncing = 1;
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    for (int32_t row = 0; row < m_rows.Count(); ++row)
        for (int32_t column = 0; column < 4; ++column) {
            VokText text = CellText(row, column);
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.iSubItem = column;
            item.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(text.CStr()));
            SendMessageW(m_list, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                         reinterpret_cast<LPARAM>(&item));
        }
    m_syncing = 0;
    OnSelectionChanged();
}

bool DesignObjSizing::ApplyFlow(double flow)
{
    if (!(flow > 0) || !m_interface || !Design())
        return false;
    DynArray<int32_t> chosen;
    for (int32_t row = 0; m_list && row < m_rows.Count(); ++row)
        if (SendMessageW(m_list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED)
            chosen.InsertAt(RowNode(row), -1);
    if (chosen.Count() == 0)
        chosen = m_rows;
    for (int32_t i = 0; i < chosen.Count(); ++i)
        m_interface->SetTerminalFlowAt(m_design, chosen.At(i), flow);
    Refill();
    return true;
}

bool DesignObjSizing::SizeNow()
{
    const bool sized = m_interface && m_interface->SizeFromTerminals(m_design);
    Refill();
    return sized;
}

LRESULT DesignObjSizing::OnCommand(const WinMessage& message)
{
    switch (LOWORD(message.wParam)) {
    case IdSetFlow: {
        char16_t buffer[64] = {};
        GetWindowTextW(m_flow, reinterpret_cast<LPWSTR>(buffer), 63);
        char ascii[64] = {};
        for (int32_t i = 0; i < 63 && buffer[i]; ++i)
            ascii[i] = buffer[i] < 128 ? char(buffer[i]) : '?';
        const double flow = std::strtod(ascii, nullptr);
        if (!ApplyFlow(flow))
            MessageBeep(MB_ICONHAND);
        return 1;
    }
    case IdSize:
        if (!SizeNow())
            MessageBeep(MB_ICONHAND);
        return 1;
    case IdPickTerminals:
        if (m_interface && Design())
            m_interface->SelectNodes(m_design);
        return 1;
    case IdClose:
        Show(SW_HIDE);
        return 1;
    default:
        return 0;
    }
}

LRESULT DesignObjSizing::OnClose(const WinMessage&)
{
    Show(SW_HIDE);
    return 1;
}
