/*
 * Shows a tree of cost lines as a flat list with two columns, text on the left and value on the
 * right. The constructor keeps the root pointer; SetUpControls creates the list and its columns,
 * then hands each child of the root to AddLines, which walks that branch recursively. The tree is
 * read, not changed, and must outlive the dialog, because the rows are given pointers to its
 * lines.
 */
#include "job/jobviews/CostBreakdownDialog.h"

#include <commctrl.h>

#include "core/UiText.h"
#include "estimating/CostBreakdownLine.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/views/ListView.h"

namespace {

const DialogTemplate* CostBreakdownTemplate()
{
    // Built on the first call and shared by later dialogs; the item count doubles as the "already
    // built" mark.
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 300, 200,
                u"^2266");
        t.Item(u"SysListView32", LVS_REPORT | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP, 7, 7, 286,
               166, CostBreakdownDialog::IdLines, u"");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 243, 179, 50, 14, IDOK,
               u"^47");
    }
    return &t;
}

} // namespace

CostBreakdownDialog::CostBreakdownDialog(Window* parent, CostBreakdownLine* lines)
    : FormDialog(parent, CostBreakdownTemplate(), true, true), m_lines(lines), m_list(nullptr)
{
    SetPlacementName(u"Cost Breakdown");
}

CostBreakdownDialog::~CostBreakdownDialog() = default;

LRESULT CostBreakdownDialog::SetUpControls(const WinMessage&)
{
    m_list = new ListView(this, IdLines);
    m_list->SetFullRowSelect(true);
    const char16_t* item = UiText(2266);
    // The values stay in sight: the texts take what the list's width leaves
    // beside them and a vertical scroll bar.
    const int32_t valueWidth = 110;
    // 330 stands when the control or its client area is not available. Otherwise a client width of
    // 500 with a 17 pixel scroll bar gives 500 - 110 - 17 = 373.
    int32_t textWidth = 330;
    RECT client = {};
    if (HWND control = Handle() ? ::GetDlgItem(Handle(), IdLines) : nullptr)
        if (::GetClientRect(control, &client) && client.right > 0)
            textWidth = client.right - valueWidth - GetSystemMetrics(SM_CXVSCROLL);
    // A narrow list would squeeze the texts: a width of 200 leaves 73, which is raised to 120.
    if (textWidth < 120)
        textWidth = 120;
    m_list->InsertColumn(0, item && *item ? item : u"Cost", LVCFMT_LEFT, textWidth);
    m_list->InsertColumn(1, u"", LVCFMT_RIGHT, valueWidth);
    // The root itself gets no row; its children start at depth 0, without indent.
    if (m_lines)
        for (int32_t i = 0; i < m_lines->ChildCount(); ++i)
            AddLines(m_lines->Child(i), 0);
    return 0;
}

// Adds a line before its children, so each explanation follows what it explains. Depth 2 puts
// eight spaces before the label.
void CostBreakdownDialog::AddLines(CostBreakdownLine* line, int32_t depth)
{
    if (!line)
        return;
    VokText text;
    for (int32_t i = 0; i < depth; ++i)
        text += u"    ";
    text += line->label;
    if (!line->detail.IsEmpty()) {
        text += u" ";
        text += line->detail;
    }
    const int32_t row = m_list->InsertItem(new ListViewItem(m_list, text, -1, line));
    // A zero value is shown only on a line with children, where it is a result; on a line without
    // any the cell stays blank.
    if (row >= 0 && (line->value != 0 || line->ChildCount() > 0)) {
        VokText value;
        value.SetReal(line->value, 2, 2);
        m_list->SetItemText(row, 1, value.CStr());
    }
    for (int32_t i = 0; i < line->ChildCount(); ++i)
        AddLines(line->Child(i), depth + 1);
}
