/*
 * Builds the property page on which the user ticks print tasks and edits their sort order, page
 * range, first page number and copies. The tree groups the tasks that can be offered, and each of
 * its items carries a pointer to its task. Selecting or ticking an item leads to ShowTask, which
 * first stores the edit fields into the task shown before and then loads the new one. Field values
 * therefore reach the tasks while the page is open, whereas ticks are written by SaveSelection,
 * which Accept calls. The busy flag keeps the page's own changes to controls from being handled as
 * user input.
 */
#include "reports/tasks/PrintTaskSetup.h"

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstdlib>

#include "app/TextHolder.h"
#include "gui/dialogs/DialogTemplate.h"
#include "reports/tasks/JobPrintJob.h"

namespace {

constexpr int32_t kLabelSortOrder = 4734;
constexpr int32_t kLabelFirstPage = 4771;
constexpr int32_t kLabelLastPage = 4772;
constexpr int32_t kLabelFirstNumber = 6175;
constexpr int32_t kLabelCopies = 4773;
constexpr int32_t kLabelChoose = 4770;

// Built on the first call and kept in a static; a template that already has items is returned as
// it is, so the items are not added twice.
const DialogTemplate* TaskSetupTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() > 0)
        return &t;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 292, 153, u"^3425");
    t.Item(WC_TREEVIEWW,
           WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
               TVS_SHOWSELALWAYS,
           4, 4, 192, 144, PrintTaskSetup::IdTree, u"");
    t.Item(DialogTemplate::StaticClass, SS_SUNKEN, 200, 4, 88, 104, PrintTaskSetup::IdFrame, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 204, 10, 44, 8, kLabelSortOrder, u"^1221");
    t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 252, 8, 32, 12,
           PrintTaskSetup::IdSortOrder, u"");
    t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 204, 24, 80, 12,
           PrintTaskSetup::IdAllPages, u"^2027");
    const struct { int32_t label; int32_t text; int32_t edit; int16_t y; } rows[] = {
        {kLabelFirstPage, 1199, PrintTaskSetup::IdFirstPage, 40},
        {kLabelLastPage, 1200, PrintTaskSetup::IdLastPage, 56},
        {kLabelFirstNumber, 6277, PrintTaskSetup::IdFirstNumber, 72},
        {kLabelCopies, 2028, PrintTaskSetup::IdCopies, 88}};
    // Each row gives a label and a number field. The label sits 2 units lower to line up with the
    // text in the field: y 40 puts it at 42.
    for (const auto& row : rows) {
        VokText text;
        text.Format(u"^%i", int(row.text));
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 204, int16_t(row.y + 2), 44, 8,
               uint16_t(row.label), text.CStr());
        t.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER, 252,
               row.y, 32, 12, uint16_t(row.edit), u"");
    }
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 204, 112, 80, 8, kLabelChoose, u"^2029");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 204, 120, 34, 14,
           PrintTaskSetup::IdCheckAll, u"^2026");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 248, 120, 34, 14,
           PrintTaskSetup::IdUncheckAll, u"^38");
    return &t;
}

// Maps a kind to its tree group and the group's caption. The six label kinds share group 10, and 9
// and 13 share group 9; 15 has the same caption as those two but a group of its own.
const struct { int32_t kind; int32_t group; int32_t caption; } kGroups[] = {
    {1, 1, 3008},   {2, 2, 1757},   {4, 4, 1758},   {5, 5, 1759},   {6, 6, 1760},
    {3, 10, 2487},  {7, 10, 2487},  {8, 10, 2487},  {10, 10, 2487}, {11, 10, 2487},
    {12, 10, 2487}, {9, 9, 2348},   {13, 9, 2348},  {15, 15, 2348}, {14, 14, 4438}};

int32_t GroupCaption(int32_t kind)
{
    for (const auto& g : kGroups)
        if (g.kind == kind)
            return g.caption;
    return 0;
}

}  // namespace

// ---- the tree --------------------------------------------------------------------------

PrintTaskTree::PrintTaskTree(DialogFrame* dialog, int32_t controlId,
                             DynPtrArray<JobPrintJob>* tasks, int32_t contextMask)
    : TickTreeView(dialog, controlId), m_tasks(tasks), m_contextMask(contextMask)
{
    Fill();
}

int32_t PrintTaskTree::GroupOf(int32_t kind)
{
    for (const auto& g : kGroups)
        if (g.kind == kind)
            return g.group;
    return kind;
}

// Finds the group item of a kind or creates it on first use, so a group without tasks doesn't
// appear. m_groups and m_groupNumbers run in parallel and must grow together; a failed AddItem
// enters nothing in either.
TreeViewItem* PrintTaskTree::GetGroup(int32_t kind)
{
    const int32_t number = GroupOf(kind);
    for (int32_t i = 0; i < m_groups.Count(); ++i)
        if (m_groupNumbers.At(i) == number)
            return m_groups.At(i);
    const int32_t caption = GroupCaption(kind);
    TreeViewItem* group =
        AddItem(nullptr, caption ? TextHolder::GetText(caption) : u"", -1, true, nullptr, false);
    if (group) {
        group->ClearTickable();
        m_groups.InsertAt(group, -1);
        m_groupNumbers.InsertAt(number, -1);
    }
    return group;
}

// Adds items for the tasks that can be offered and returns their number. It does not remove old
// items, so a refill has to delete them first, as Load does.
int32_t PrintTaskTree::Fill()
{
    // The lists may still point to items of an earlier filling, which GetGroup would otherwise
    // hand out as parents.
    m_groups.Clear();
    m_groupNumbers.RemoveAll();
    if (!m_tasks)
        return 0;
    int32_t count = 0;
    TreeViewItem* firstSelected = nullptr;
    for (int32_t i = 0; i < m_tasks->Count(); ++i) {
        JobPrintJob* task = m_tasks->At(i);
        if (!task)
            continue;
        if (!task->IsAvailableFor(m_contextMask) || !task->IsPrintable()) {
            // A task that cannot be offered never runs.
            task->selected = 0;
            continue;
        }
        TreeViewItem* group = GetGroup(task->kind);
        TreeViewItem* item = AddItem(task, task->title.CStr(), -1, false, group, true);
        if (!item)
            continue;
        ++count;
        item->SetTick(task->selected != 0, false);
        if (task->selected) {
            Expand(group);
            if (!firstSelected)
                firstSelected = item;
        }
    }
    // The first selected task gets the selection; with none selected, the first group is opened
    // instead.
    if (firstSelected)
        SelectItem(firstSelected);
    else if (TreeViewItem* root = GetRootItem())
        Expand(root);
    return count;
}

// Null for a group: groups are the items without a parent and carry no task.
JobPrintJob* PrintTaskTree::TaskOf(TreeViewItem* item) const
{
    return item && item->GetParent() ? static_cast<JobPrintJob*>(item->UserData()) : nullptr;
}

TreeViewItem* PrintTaskTree::ItemOfTask(const JobPrintJob* task) const
{
    return task ? FindItemByData(task) : nullptr;
}

int32_t PrintTaskTree::Save()
{
    SaveSelection();
    return 1;
}

// Rebuilds the tree from the tasks, so ticks not yet saved with SaveSelection are lost.
int32_t PrintTaskTree::Load()
{
    BeginRedrawLock();
    DeleteAllItems(true);
    Fill();
    EndRedrawLock(true, false);
    return 1;
}

// Walks the two levels, groups and their tasks, and returns how many tasks were written. Tasks
// left out by Fill have no item here and keep the 0 it gave them.
int32_t PrintTaskTree::SaveSelection()
{
    int32_t saved = 0;
    for (TreeViewItem* group = GetRootItem(); group; group = group->GetNextSibling())
        for (TreeViewItem* item = group->GetFirstChild(); item; item = item->GetNextSibling())
            if (JobPrintJob* task = TaskOf(item)) {
                task->selected = item->IsTicked() ? 1 : 0;
                ++saved;
            }
    return saved;
}

void PrintTaskTree::CheckAll(bool on)
{
    for (TreeViewItem* group = GetRootItem(); group; group = group->GetNextSibling())
        for (TreeViewItem* item = group->GetFirstChild(); item; item = item->GetNextSibling())
            item->SetTick(on, true);
}

// ---- the page ----------------------------------------------------------------------------

PrintTaskSetup::PrintTaskSetup(PropertyDialog* dialog, DynPtrArray<JobPrintJob>* tasks,
                               const char16_t* caption, int32_t contextMask)
    : PropertyPage(dialog, TaskSetupTemplate(), caption ? caption : u"", nullptr), m_tasks(tasks),
      m_contextMask(contextMask)
{
    if (caption)
        SetCaption(caption);
    // One entry per task, with 0.0 for a null one, so that Accept can compare by index. The list
    // must not be reordered or changed in length while the page exists.
    for (int32_t i = 0; tasks && i < tasks->Count(); ++i)
        m_openingOrders.InsertAt(tasks->At(i) ? tasks->At(i)->sortOrder : 0.0, -1);
}

PrintTaskSetup::~PrintTaskSetup()
{
    delete m_tree;
}

LRESULT PrintTaskSetup::SetUpControls(const WinMessage&)
{
    if (!m_tasks)
        return 0;
    delete m_tree;
    // Must be cleared before ShowTask runs, or StoreShown would write the contents of the newly
    // set up fields into the task shown earlier.
    m_shown = nullptr;
    m_tree = new PrintTaskTree(this, IdTree, m_tasks, m_contextMask);
    // Attached only once the tree is filled and m_tree is set, so filling it does not call
    // OnTreeChange.
    m_tree->AddSelChangedHandler(Bind(this, &PrintTaskSetup::OnTreeChange));
    m_tree->AddTickHandler(Bind(this, &PrintTaskSetup::OnTreeChange));
    ShowTask();
    return 1;
}

LRESULT PrintTaskSetup::OnTreeChange(const WinMessage&)
{
    ShowTask();
    return 0;
}

void PrintTaskSetup::SetNumber(int32_t id, int32_t value)
{
    if (Handle())
        SetDlgItemInt(Handle(), id, UINT(value), TRUE);
}

// Fails on an empty, unreadable or negative number, or without a window, and then leaves value
// untouched, so callers keep what they had.
bool PrintTaskSetup::ReadNumber(int32_t id, int32_t& value) const
{
    BOOL ok = FALSE;
    const int32_t read = Handle() ? int32_t(GetDlgItemInt(Handle(), id, &ok, TRUE)) : 0;
    if (!ok || read < 0)
        return false;
    value = read;
    return true;
}

void PrintTaskSetup::Enable(int32_t id, bool on)
{
    if (Handle())
        EnableWindow(GetDlgItem(Handle(), id), on ? TRUE : FALSE);
}

// Copies the fields into the task they were loaded from. A field that can't be read leaves its old
// value in the task.
void PrintTaskSetup::StoreShown()
{
    if (!m_shown || !Handle())
        return;
    WCHAR text[64] = {};
    GetDlgItemTextW(Handle(), IdSortOrder, text, 63);
    char narrow[64] = {};
    // strtod expects a point in the C locale, so "2,5" is turned into "2.5". The loop stops at 63
    // characters, which leaves the closing zero in place.
    for (int32_t i = 0; i < 63 && text[i]; ++i)
        narrow[i] = text[i] == u',' ? '.' : char(text[i]);
    char* end = nullptr;
    const double order = std::strtod(narrow, &end);
    // end still at the start means no number was found, and the order stays as it was.
    if (end != narrow)
        m_shown->sortOrder = order;
    // For an unticked task the range fields are blank and disabled, so there is nothing to take
    // from them.
    if (!m_shownRanges)
        return;
    int32_t value = 0;
    if (ReadNumber(IdFirstPage, value))
        m_shown->firstPage = value;
    if (ReadNumber(IdLastPage, value))
        m_shown->lastPage = value;
    if (ReadNumber(IdFirstNumber, value))
        m_shown->firstPageNumber = value;
    // Zero is accepted for the other numbers, but at least one copy is required.
    if (ReadNumber(IdCopies, value) && value >= 1)
        m_shown->copies = value;
}

// Has three outcomes: a ticked task fills all fields, an unticked one only its sort order, and a
// group shows a disabled "0.0" with the rest blank. With no item selected the controls stay as
// they are.
void PrintTaskSetup::ShowTask()
{
    if (m_busy || !m_tree || !Handle())
        return;
    // Filling the first page field sends EN_UPDATE; without the flag OnCommand would copy that
    // page over the first page number.
    m_busy = 1;
    // Has to come before m_shown changes, while the fields still hold the previous task's values.
    // If the same task is shown again, rejected input such as 0 copies is replaced by the stored
    // value.
    StoreShown();
    m_shown = nullptr;
    m_shownRanges = 0;
    TreeViewItem* item = m_tree->GetSelectedItem();
    JobPrintJob* task = m_tree->TaskOf(item);
    if (task) {
        m_shown = task;
        VokText order;
        order.Format(u"%g", task->sortOrder);
        SetDlgItemTextW(Handle(), IdSortOrder, reinterpret_cast<LPCWSTR>(order.CStr()));
        Enable(IdSortOrder, true);
        if (item->IsTicked()) {
            m_shownRanges = 1;
            // All pages is not stored separately but read from the range: 1 to 0 checks the box,
            // while 1 to 5 or 2 to 0 does not.
            m_allPages = task->firstPage == 1 && task->lastPage == 0 ? 1 : 0;
            SetNumber(IdFirstPage, task->firstPage);
            SetNumber(IdLastPage, task->lastPage);
            SetNumber(IdCopies, task->copies);
            SetNumber(IdFirstNumber, task->firstPageNumber);
            CheckDlgButton(Handle(), IdAllPages, m_allPages ? BST_CHECKED : BST_UNCHECKED);
            Enable(IdFirstPage, !m_allPages);
            Enable(IdLastPage, !m_allPages);
            Enable(IdFirstNumber, true);
            Enable(IdAllPages, true);
            Enable(IdCopies, true);
            m_busy = 0;
            return;
        }
    } else if (item) {
        SetDlgItemTextW(Handle(), IdSortOrder, u"0.0");
        Enable(IdSortOrder, false);
    }
    if (item) {
        m_allPages = 0;
        CheckDlgButton(Handle(), IdAllPages, BST_UNCHECKED);
        for (int32_t id : {IdFirstPage, IdLastPage, IdCopies, IdFirstNumber}) {
            SetDlgItemTextW(Handle(), id, u"");
            Enable(id, false);
        }
        Enable(IdAllPages, false);
    }
    m_busy = 0;
}

// Checking the box resets the range to 1 and 0 and the first page number to 1. Unchecking only
// enables the fields; if the range stays 1 to 0, the box is checked again when the task is next
// shown.
void PrintTaskSetup::OnAllPages()
{
    if (!m_shown || !m_shownRanges || !Handle())
        return;
    m_allPages = IsDlgButtonChecked(Handle(), IdAllPages) == BST_CHECKED ? 1 : 0;
    if (m_allPages) {
        m_shown->firstPage = 1;
        m_shown->lastPage = 0;
        m_shown->firstPageNumber = 1;
        m_busy = 1;
        SetNumber(IdFirstPage, 1);
        SetNumber(IdLastPage, 0);
        SetNumber(IdFirstNumber, 1);
        m_busy = 0;
    }
    Enable(IdFirstPage, !m_allPages);
    Enable(IdLastPage, !m_allPages);
}

LRESULT PrintTaskSetup::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    switch (id) {
    case IdAllPages:
        if (code == BN_CLICKED)
            OnAllPages();
        return code == BN_CLICKED ? 1 : 0;
    case IdCheckAll:
    case IdUncheckAll:
        if (code != BN_CLICKED || !m_tree)
            return 0;
        // Each SetTick may report back through OnTreeChange; the flag turns those calls into
        // no-ops, and one ShowTask afterwards brings the fields up to date. Its StoreShown still
        // goes by the old m_shownRanges, so numbers typed before the click are kept.
        m_busy = 1;
        m_tree->CheckAll(id == IdCheckAll);
        m_busy = 0;
        ShowTask();
        return 1;
    case IdFirstPage:
        // A first page typed is proposed as the first page number too.
        if (code == EN_UPDATE && !m_busy && Handle()) {
            WCHAR text[32] = {};
            GetDlgItemTextW(Handle(), IdFirstPage, text, 31);
            SetDlgItemTextW(Handle(), IdFirstNumber, text);
        }
        return 0;
    default:
        return PropertyPage::OnCommand(message);
    }
}

// Stores the fields of the task still on display, which no selection change has stored yet, then
// the ticks, and last the changed sort orders.
int32_t PrintTaskSetup::Accept()
{
    PropertyPage::Accept();
    StoreShown();
    if (m_tree)
        m_tree->SaveSelection();
    for (int32_t i = 0; m_tasks && i < m_tasks->Count(); ++i) {
        JobPrintJob* task = m_tasks->At(i);
        // The order is compared with the one at opening: 2.5 changed to 3 calls StoreSortOrder,
        // while a difference up to 0.00001 counts as unchanged.
        if (task && i < m_openingOrders.Count() &&
            std::fabs(task->sortOrder - m_openingOrders.At(i)) > 0.00001)
            task->StoreSortOrder();
    }
    return 0;
}
