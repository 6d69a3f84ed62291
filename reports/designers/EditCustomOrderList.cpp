/*
 * Runs a page that edits a private copy of a column list, m_working, and hands it to m_target when
 * the page is accepted or, in a wizard, left. The list's default table fills a tree of fields, and
 * the buttons add, remove, move or edit columns. These commands change m_working and the list box
 * together, so row i of the box stands for m_working.At(i), and the code relies on that match.
 * m_busy holds back UpdateButtons while the two are out of step. Typing in the filter restarts a
 * timer, and the tree is rebuilt when it fires.
 */
#include "reports/designers/EditCustomOrderList.h"

#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

#include "app/Timer.h"
#include "core/UiText.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/views/TreeView.h"
#include "reports/designers/EditTakeOffProperties.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/ReportProperties.h"
#include "reports/layout/TextObject.h"

namespace {

// The template is static and filled on the first call, while it has no items; later calls return
// the same object.
const DialogTemplate* CustomOrderPageTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 246, 148, u"^1221");
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 4, 200, 10,
               EditCustomOrderList::IdUseOwn, u"");
        t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 18, 104, 12,
               EditCustomOrderList::IdFilter, u"");
        t.Item(WC_TREEVIEWW,
               WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                   TVS_SHOWSELALWAYS,
               6, 34, 104, 108, EditCustomOrderList::IdTree, u"");
        // Add, remove, up, down and properties between tree and list.
        const int32_t ids[5] = {EditCustomOrderList::IdAdd, EditCustomOrderList::IdRemove,
                                EditCustomOrderList::IdUp, EditCustomOrderList::IdDown,
                                EditCustomOrderList::IdProperties};
        const char16_t* marks[5] = {u">", u"<", u"^", u"v", u"..."};
        // ids and marks are read with the same index, so their orders must agree. The tops run
        // from 40 to 120 in steps of 20, which leaves 6 units between buttons 14 high.
        for (int32_t i = 0; i < 5; ++i)
            t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 114, int16_t(40 + 20 * i),
                   18, 14, ids[i], marks[i]);
        t.Item(DialogTemplate::ListBoxClass, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 136,
               18, 104, 124, EditCustomOrderList::IdList, u"");
    }
    return &t;
}

} // namespace

EditCustomOrderList::EditCustomOrderList(PropertyDialog* dialog, CustomOrderList* target,
                                         const char16_t* caption, bool propertiesAllowed,
                                         bool valueChoiceOptional)
    : PropertyPage(dialog, CustomOrderPageTemplate(), u"", nullptr), m_target(target),
      m_timer(nullptr), m_busy(0), m_checkBoxUsed(0),
      m_propertiesAllowed(propertiesAllowed ? 1 : 0),
      m_valueChoiceOptional(valueChoiceOptional ? 1 : 0), m_tree(nullptr), m_filterEdit(nullptr)
{
    // Without a target, m_working stays as its own constructor made it and Accept has nothing to
    // write to.
    if (m_target)
        m_working.CopyFrom(*m_target);
    SetCaption(caption ? caption : UiText(1221));
    m_timer = new OneShotTimer(this, &EditCustomOrderList::FilterFired, FilterDelay,
                               u"EditCustomOrderList::UpdateFromFilter", false);
}

EditCustomOrderList::~EditCustomOrderList()
{
    // The timer holds this page as a plain pointer for FilterFired, so it is stopped before the
    // page goes away.
    if (m_timer)
        m_timer->Stop();
    delete m_timer;
}

HWND EditCustomOrderList::ColumnList() const
{
    return Handle() ? GetDlgItem(Handle(), IdList) : nullptr;
}

LRESULT EditCustomOrderList::SetUpControls(const WinMessage&)
{
    // Objects of an earlier opening lost their windows.
    delete m_tree;
    delete m_filterEdit;
    m_tree = new TreeView(this, IdTree);
    FillFieldTree(VokText());
    m_filterEdit = new TextEdit(this, IdFilter, &m_filterText);
    if (TreeViewItem* root = m_tree->GetRootItem()) {
        if (TreeViewItem* child = root->GetFirstChild()) {
            m_tree->Expand(root);
            m_tree->SelectItem(child);
        }
    }
    // The handler is added after the first field was selected, so that selection does not reach
    // OnTreeSelection while the column list is still unfilled. FillColumnList sets the buttons at
    // the end.
    m_tree->AddSelChangedHandler(Bind(this, &EditCustomOrderList::OnTreeSelection));
    HWND check = GetDlgItem(Handle(), IdUseOwn);
    // The constructor leaves m_checkBoxUsed at 0, so the check box stays hidden unless a derived
    // class sets the member before this call.
    if (m_checkBoxUsed) {
        ShowWindow(check, SW_SHOW);
        EnableWindow(check, TRUE);
    } else {
        // The filter, tree and list move up into the check box's place.
        ShowWindow(check, SW_HIDE);
        RECT box;
        RECT filter;
        GetWindowRect(check, &box);
        GetWindowRect(m_filterEdit->Handle(), &filter);
        // Measured on the real windows in pixels, because the template counts in dialog units;
        // there the distance is 18 - 4 = 14.
        const int32_t rise = filter.top - box.top;
        for (int32_t id : {int32_t(IdFilter), int32_t(IdTree), int32_t(IdList)}) {
            HWND control = GetDlgItem(Handle(), id);
            RECT r;
            GetWindowRect(control, &r);
            // GetWindowRect gives screen coordinates but MoveWindow wants those of the parent's
            // client area, so the rectangle is converted as two points.
            MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
            // Tree and list grow by as much as they rise, which keeps their lower edges in place.
            // In template units the list goes from top 18, height 124 to top 4, height 138, and
            // ends at 142 both times.
            const int32_t grow = id == IdFilter ? 0 : rise;
            MoveWindow(control, r.left, r.top - rise, r.right - r.left,
                       r.bottom - r.top + grow, FALSE);
        }
    }
    if (!m_propertiesAllowed)
        ShowWindow(GetDlgItem(Handle(), IdProperties), SW_HIDE);
    FillColumnList();
    return 0;
}

LRESULT EditCustomOrderList::OnTreeSelection(const WinMessage&)
{
    UpdateButtons();
    return 0;
}

LRESULT EditCustomOrderList::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case IdAdd: AddSelectedField(); return 1;
        case IdRemove: RemoveSelectedColumn(); return 1;
        case IdUp: MoveSelectedColumn(-1); return 1;
        case IdDown: MoveSelectedColumn(1); return 1;
        case IdProperties: EditSelectedColumn(); return 1;
        default: break;
        }
    }
    // Notification codes are distinct only within one control class, so the control's id is tested
    // along with the code.
    if (id == IdList && code == LBN_SELCHANGE) {
        UpdateButtons();
        return 1;
    }
    if (id == IdList && code == LBN_DBLCLK) {
        EditSelectedColumn();
        return 1;
    }
    if (id == IdFilter && code == EN_CHANGE && m_timer) {
        // Rebuilt once the typing pauses.
        m_timer->Stop();
        m_timer->Start(false);
        return 1;
    }
    return PropertyPage::OnCommand(message);
}

int32_t EditCustomOrderList::FilterFired(void* page)
{
    static_cast<EditCustomOrderList*>(page)->UpdateFromFilter();
    return 0;
}

void EditCustomOrderList::UpdateFromFilter()
{
    // The timer can fire when the page has no window; there is then no text to read.
    if (!Handle())
        return;
    // Room for 255 characters and the closing zero; GetDlgItemTextW cuts off a longer filter.
    WCHAR text[256] = {};
    GetDlgItemTextW(Handle(), IdFilter, text, 256);
    m_filterText = reinterpret_cast<const char16_t*>(text);
    FillFieldTree(m_filterText);
}

// The item's user data is the field id itself, not a pointer to anything. UpdateButtons and
// AddSelectedField read it back and tell fields from group items, whose user data is null. Gives
// null when the dictionary lacks the field or its name misses a word of the filter.
TreeViewItem* EditCustomOrderList::AddFieldItem(int32_t id, const VokText& filter,
                                                TreeViewItem* parent)
{
    TextObject* data = DataDictionary::Instance().Find(id);
    if (!data || !(filter.IsEmpty() || data->Name().ContainsAllWords(filter.CStr())))
        return nullptr;
    return m_tree->AddItem(reinterpret_cast<void*>(intptr_t(id)), data->Name().CStr(), -1, false,
                           parent, false);
}

// Walks the default table, whose layout depends on the list's kind. Kind 0 is a flat run of pairs
// with the field id first, ended by an id of 0 or less. The grouped kinds hold a caption number
// followed by that group's records, and a caption of 0 or less ends the table. For other kinds, or
// without a table, the tree stays empty.
void EditCustomOrderList::FillFieldTree(const VokText& filter)
{
    if (!m_tree)
        return;
    m_tree->BeginRedrawLock();
    m_tree->DeleteAllItems(true);
    const int32_t* table = m_working.DefaultTable();
    const int32_t kind = m_working.Kind();
    if (table && kind == 0) {
        for (const int32_t* p = table; *p > 0; p += 2)
            AddFieldItem(p[0], filter, nullptr);
    } else if (table && (kind == 1 || kind == 2 || kind == 5 || kind == 6 || kind == 7)) {
        // Kinds 1 and 6 use records of four numbers with the id first, closed by a value of 0 or
        // less: 900, 11,a,b,c, 12,a,b,c, 0, 0 gives fields 11 and 12 under caption 900. The others
        // use records of three with the id second, closed by a negative value, so their first
        // number may be 0: 900, 0,11,a, 1,12,b, -1, 0 gives the same tree.
        const bool widths = kind == 1 || kind == 6;
        const int32_t* p = table;
        while (*p > 0) {
            const int32_t caption = *p++;
            TreeViewItem* group = nullptr;
            while (widths ? *p > 0 : *p >= 0) {
                const int32_t id = widths ? p[0] : p[1];
                // The step to the next record comes before the filter test, so that a skipped
                // field cannot stall the loop.
                p += widths ? 4 : 3;
                TextObject* data = DataDictionary::Instance().Find(id);
                if (!data || !(filter.IsEmpty() || data->Name().ContainsAllWords(filter.CStr())))
                    continue;
                // The group is made only when a first field passes, so a filter leaves no empty
                // groups in the tree.
                if (!group) {
                    group = m_tree->AddItem(nullptr, UiText(caption), -1, true, nullptr, false);
                    if (!group)
                        break;
                }
                AddFieldItem(id, filter, group);
                if (!filter.IsEmpty())
                    m_tree->Expand(group);
            }
            ++p;
        }
        if (filter.IsEmpty())
            if (TreeViewItem* root = m_tree->GetRootItem())
                m_tree->Expand(root);
    }
    m_tree->EndRedrawLock(true, false);
}

int32_t EditCustomOrderList::SelectedRow() const
{
    HWND list = ColumnList();
    if (!list)
        return -1;
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    return row == LB_ERR ? -1 : int32_t(row);
}

// A row of -1 appends. The field id goes along as item data, by which FillColumnList finds the
// selected column again. The properties pointer is tested first because GetReportProperties would
// create missing properties, and a column without them has no caption of its own.
void EditCustomOrderList::InsertRow(int32_t row, ReportColumn* column)
{
    HWND list = ColumnList();
    // A caption of its own names the column, else its title.
    ReportProperties* report = column->properties ? column->GetReportProperties() : nullptr;
    const VokText title =
        report && !report->captionText.IsEmpty() ? report->captionText : column->GetTitle();
    const LRESULT at = SendMessageW(list, LB_INSERTSTRING, WPARAM(row),
                                    reinterpret_cast<LPARAM>(title.CStr()));
    if (at != LB_ERR && at != LB_ERRSPACE)
        SendMessageW(list, LB_SETITEMDATA, WPARAM(at), LPARAM(column->FieldId()));
}

void EditCustomOrderList::FillColumnList()
{
    HWND list = ColumnList();
    if (!list)
        return;
    m_busy = 1;
    const int32_t selected = SelectedRow();
    // The selection is remembered by field id, since row numbers may change with the new content.
    // If a field occurs more than once, its last row is selected; if it is gone, the first row is.
    const int32_t keptId =
        selected >= 0 ? int32_t(SendMessageW(list, LB_GETITEMDATA, WPARAM(selected), 0)) : 0;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    int32_t reselect = -1;
    for (int32_t i = 0; i < m_working.Count(); ++i) {
        InsertRow(-1, m_working.At(i));
        if (keptId != 0 && m_working.At(i)->FieldId() == keptId)
            reselect = i;
    }
    if (reselect < 0 && m_working.Count() > 0)
        reselect = 0;
    SendMessageW(list, LB_SETCURSEL, WPARAM(reselect), 0);
    m_busy = 0;
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the buttons are updated by hand, and only after
    // m_busy is cleared, as the call would otherwise return at once.
    UpdateButtons();
}

void EditCustomOrderList::UpdateButtons()
{
    if (m_busy || !Handle())
        return;
    TreeViewItem* item = m_tree ? m_tree->GetSelectedItem() : nullptr;
    const bool field = item && reinterpret_cast<intptr_t>(item->UserData()) > 0;
    EnableWindow(GetDlgItem(Handle(), IdAdd), field ? TRUE : FALSE);
    const BOOL row = SelectedRow() >= 0 ? TRUE : FALSE;
    for (int32_t id : {int32_t(IdUp), int32_t(IdDown), int32_t(IdRemove)})
        EnableWindow(GetDlgItem(Handle(), id), row);
    // Only the columns of property lists have an editor here.
    EnableWindow(GetDlgItem(Handle(), IdProperties), row && m_working.Kind() == 0);
}

// BeginPropertyEdit and EndPropertyEdit must stay paired, also when the dialog is cancelled: the
// first may put a default caption into the column, and the second takes it out again. The checks
// are needed here because a double click gets past the hidden or disabled button.
bool EditCustomOrderList::EditSelectedColumn()
{
    const int32_t row = SelectedRow();
    if (!m_propertiesAllowed || row < 0 || row >= m_working.Count() || m_working.Kind() != 0)
        return false;
    ReportColumn* column = m_working.At(row);
    column->BeginPropertyEdit();
    bool accepted = false;
    {
        EditTakeOffProperties dialog(this, column, !m_valueChoiceOptional);
        dialog.Run(true);
        accepted = dialog.IsAccepted();
    }
    column->EndPropertyEdit();
    if (accepted) {
        m_busy = 1;
        // A list box cannot change a string in place, so the row is deleted and inserted again.
        // This follows EndPropertyEdit, so the row shows the caption that was finally kept.
        SendMessageW(ColumnList(), LB_DELETESTRING, WPARAM(row), 0);
        InsertRow(row, column);
        SendMessageW(ColumnList(), LB_SETCURSEL, WPARAM(row), 0);
        m_busy = 0;
    }
    return accepted;
}

void EditCustomOrderList::AddSelectedField()
{
    TreeViewItem* item = m_tree ? m_tree->GetSelectedItem() : nullptr;
    const int32_t id = item ? int32_t(reinterpret_cast<intptr_t>(item->UserData())) : 0;
    TextObject* data = id > 0 ? DataDictionary::Instance().Find(id) : nullptr;
    // A property list takes a single-valued field once. A field with several values may be
    // repeated, as each column can show another value. A group item has id 0 and ends here too.
    if (!data || (m_working.Kind() == 0 && !data->IsMultiValued() && m_working.Contains(id))) {
        Flash(MB_ICONWARNING);
        return;
    }
    m_busy = 1;
    int32_t position = SelectedRow();
    // The new column goes before the selected one, but at the end if the last row or none is
    // selected. With 4 columns, row 1 gives position 1 and row 3 gives position 4. The added row
    // becomes the selection, so repeated adding at the end keeps the order of the clicks.
    if (position < 0 || position >= m_working.Count() - 1)
        position = m_working.Count();
    if (m_working.AddField(id, position, -1)) {
        InsertRow(position, m_working.At(position));
        SendMessageW(ColumnList(), LB_SETCURSEL, WPARAM(position), 0);
    }
    m_busy = 0;
    UpdateButtons();
}

void EditCustomOrderList::RemoveSelectedColumn()
{
    const int32_t row = SelectedRow();
    if (row < 0 || row >= m_working.Count())
        return;
    m_busy = 1;
    SendMessageW(ColumnList(), LB_DELETESTRING, WPARAM(row), 0);
    m_working.columns.RemoveAt(row, true);
    // The column that moved up into the gap is selected, or the new last one: removing row 2 of 3
    // selects row 1. An emptied list gives -1, which clears the selection.
    const int32_t next = row < m_working.Count() ? row : m_working.Count() - 1;
    SendMessageW(ColumnList(), LB_SETCURSEL, WPARAM(next), 0);
    m_busy = 0;
    UpdateButtons();
}

void EditCustomOrderList::MoveSelectedColumn(int32_t step)
{
    const int32_t row = SelectedRow();
    const int32_t to = row + step;
    // The row needs its own test: with no selection it is -1, and a step of 1 would give the valid
    // target 0. At either end the move is ignored, since Up and Down stay enabled there.
    if (row < 0 || to < 0 || to >= m_working.Count())
        return;
    m_busy = 1;
    SendMessageW(ColumnList(), LB_DELETESTRING, WPARAM(row), 0);
    m_working.MoveColumn(row, step);
    // MoveColumn has to run first, because the column is now looked up at its new position.
    InsertRow(to, m_working.At(to));
    SendMessageW(ColumnList(), LB_SETCURSEL, WPARAM(to), 0);
    m_busy = 0;
}

int32_t EditCustomOrderList::Accept()
{
    // A nonzero result from the base class stops here, with the target untouched.
    const int32_t refused = PropertyPage::Accept();
    if (refused)
        return refused;
    if (m_target) {
        m_target->CopyFrom(m_working);
        m_target->BindContext();
    }
    return 0;
}

void EditCustomOrderList::Defaults()
{
    // Only the working copy is reset; the target keeps its columns until the copy is written back.
    m_working.ResetToDefaults();
    FillColumnList();
}

int32_t EditCustomOrderList::OnSetActive(int32_t)
{
    PropertyDialog* dialog = GetDialog();
    // In a wizard the target may have changed while another page was shown, so the copy is taken
    // afresh. In an ordinary dialog that would throw away the user's unsaved edits on each change
    // of tab.
    if (dialog && dialog->IsWizard()) {
        if (m_target)
            m_working.CopyFrom(*m_target);
        FillColumnList();
    }
    return 1;
}

int32_t EditCustomOrderList::OnKillActive(int32_t)
{
    PropertyDialog* dialog = GetDialog();
    // The counterpart of OnSetActive: leaving a wizard page writes the copy back at once, without
    // waiting for Accept.
    if (dialog && dialog->IsWizard() && m_target)
        m_target->CopyFrom(m_working);
    return 1;
}
