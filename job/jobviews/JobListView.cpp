/*
 * Turns menu commands into changes of a job list, and keeps its column settings in step with the
 * control on screen. The settings live in m_details, which points back to the view so that storing
 * them can query and adjust the control. Column widths have to be read from the control before it
 * is reset, and only while m_filled is nonzero. This class only ever sets m_filled to 0, so a
 * derived class has to raise it once its columns and rows are in place. Menu building and command
 * handling share one id scheme, in which a sort command's offset is the column index.
 */
#include "job/jobviews/JobListView.h"

#include "core/UiText.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/menus/Menu.h"
#include "gui/window/VokMessages.h"
#include "job/events/JobEvents.h"
#include "job/jobviews/TagDialog.h"
#include "reports/designers/EditCustomOrderList.h"
#include "reports/designers/ReportColumn.h"

namespace {

VokText Caption(int32_t id)
{
    // A missing text becomes an empty one, so callers can use CStr() on the result without a
    // check.
    const char16_t* text = UiText(id);
    return VokText(text ? text : u"");
}

// Every "&" doubled, so that a menu shows the title as it is.
VokText MenuSafe(const VokText& title)
{
    // "Nuts & Bolts" becomes "Nuts && Bolts"; a single "&" would be taken as the mark of an access
    // key. A null title gives an empty text.
    VokText safe;
    for (const char16_t* p = title.CStr(); p && *p; ++p) {
        char16_t one[2] = {*p, 0};
        safe += one;
        if (*p == u'&')
            safe += u"&";
    }
    return safe;
}

} // namespace

JobListView::JobListView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                         Window* owner, ManualNestJob* job, uint32_t features)
    : ListView(parent, layout, style, controlId), m_filled(0), m_resultWindow(nullptr),
      m_owner(owner), m_job(job), m_features(features)
{
    InitJobList();
}

JobListView::JobListView(DialogFrame* dialog, int32_t controlId, Window* owner, ManualNestJob* job,
                         uint32_t features)
    : ListView(dialog, controlId), m_filled(0), m_resultWindow(nullptr), m_owner(owner),
      m_job(job), m_features(features)
{
    InitJobList();
}

void JobListView::InitJobList()
{
    SetFullRowSelect(true);
    // Without this link JobViewDetails::Serialise ends at once and transfers no settings.
    m_details.view = this;
}

JobListView::~JobListView()
{
    delete m_resultWindow;
    m_resultWindow = nullptr;
    m_details.view = nullptr;
}

void JobListView::SetResultWindow(TagDialog* window)
{
    // The view owns the window it holds, so a replaced one is deleted. Passing the current window
    // again must not delete it, and null just drops it.
    if (window != m_resultWindow)
        delete m_resultWindow;
    m_resultWindow = window;
}

intptr_t JobListView::NotifyOwner(JobEventInfo* event, bool synchronous)
{
    if (!event)
        return 0;
    if (!m_owner) {
        delete event;
        return 0;
    }
    // Only this path gives a meaningful answer. A posted event returns 0, as do a null event and a
    // missing owner.
    if (synchronous)
        return SendJobEvent(m_owner, event);
    PostJobEvent(m_owner, event);
    return 0;
}

void JobListView::StoreColumnWidths()
{
    // View mode 3 is details, matching CmdDetails - CmdLargeIcons. Before the list is filled, the
    // control's widths would overwrite good stored ones.
    if (!Handle() || !m_filled || GetViewMode() != 3)
        return;
    DynPtrArray<ReportColumn>& columns = Columns();
    // Stops at the shorter of the two column sets. A null entry is skipped but still uses up its
    // index, so later columns keep their own widths; 250 pixels are kept as 2.5.
    for (int32_t i = 0; i < columns.Count() && i < GetColumnCount(); ++i)
        if (columns.Items()[i])
            columns.Items()[i]->width = GetColumnWidth(i) / 100.0;
}

void JobListView::Rebuild(bool takeWidthsFirst)
{
    // This must precede Reset(), after which the old widths can no longer be read from the
    // control.
    if (takeWidthsFirst)
        StoreColumnWidths();
    m_details.columns.context.ResetForJob(m_job);
    Reset();
    // Until a derived class marks the list as filled again, StoreColumnWidths and
    // ApplyColumnChange do nothing.
    m_filled = 0;
    SetUpColumns();
    if (Handle())
        UpdateWindow(Handle());
}

void JobListView::RefreshResultWindow()
{
    if (!m_resultWindow)
        return;
    // An accepted window is finished with: it is deleted and forgotten instead of refreshed.
    if (m_resultWindow->IsAccepted()) {
        delete m_resultWindow;
        m_resultWindow = nullptr;
        return;
    }
    m_resultWindow->Refresh();
}

int32_t JobListView::ApplyColumnChange(bool changed)
{
    if (!Handle() || !m_filled)
        return 0;
    if (!changed) {
        RefreshColumnHeaders(true);
        return 1;
    }
    // Widths are not taken here. The column list may already have a new order, and the control's
    // old widths would land on the wrong columns by index.
    Rebuild(false);
    // Rebuild cleared the flag, so nonzero means that the rebuild itself filled the list again and
    // only the job's state has to be matched.
    if (m_filled)
        SyncWithJob();
    else
        Refresh();
    RefreshResultWindow();
    return 1;
}

bool JobListView::EditColumns()
{
    // Done before the copy, so that a width dragged on screen is in both lists and does not count
    // as an edit.
    StoreColumnWidths();
    // The page edits the list in place; the copy tells whether it changed.
    CustomOrderList before;
    before.CopyFrom(m_details.columns);
    StandardPropertyDialog dialog(this, Caption(1605).CStr(), 128, true, true, u"Job Contents");
    dialog.SetMinimumSize(SIZE{246, 148});
    dialog.AddPage(new EditCustomOrderList(&dialog, &m_details.columns, GetContentsName(), true,
                                           true),
                   0);
    if (!dialog.Run(true) || !dialog.AllPagesAccepted())
        return false;
    ApplyColumnChange(!before.SameColumns(m_details.columns));
    return true;
}

LRESULT JobListView::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    switch (id) {
    case CmdLargeIcons:
    case CmdSmallIcons:
    case CmdListMode:
    case CmdDetails:
        // The four ids are consecutive, so 5811 to 5814 give modes 0 to 3.
        SetViewMode(id - CmdLargeIcons);
        return 1;
    case CmdSnapToGrid:
        SnapToGrid();
        return 1;
    case CmdAutoArrange:
        SetAutoArrange(!IsAutoArranged(), true);
        return 1;
    case CmdRefresh:
        Rebuild(true);
        Refresh();
        return 1;
    case CmdEditColumns:
        // In a simple view the command still counts as handled, so it does not reach the base
        // class.
        if (!IsSimpleView())
            EditColumns();
        return 1;
    case CmdSelectByFilter:
        if (!IsSimpleView())
            SelectByFilter();
        return 1;
    case CmdShowHidden:
        if (!IsSimpleView())
            ShowHiddenEntries();
        return 1;
    case CmdSelectAll:
        if (GetItemCount() > 0)
            Select(-1, false);
        return 1;
    case CmdSelectNone: {
        // The rows are collected first, so that deselecting does not disturb the walk over the
        // selection.
        DynArray<int32_t> rows;
        GetSelectedRows(rows, false);
        for (int32_t i = 0; i < rows.Count(); ++i)
            Deselect(rows.At(i));
        m_selection.RemoveAll();
        return 1;
    }
    case CmdInvertSelection:
        InvertSelection();
        return 1;
    default:
        break;
    }
    // Id 19002 sorts by column 2, provided there are at least three columns. An id beyond the
    // current columns goes on to the base class.
    if (id >= CmdSortFirst && id <= CmdSortLast && id - CmdSortFirst < Columns().Count()) {
        Arrange();
        Sort(id - CmdSortFirst, false, true);
        return 1;
    }
    return ListView::OnCommand(message);
}

int32_t JobListView::FillBackgroundMenu(Menu* menu)
{
    const bool simple = IsSimpleView();
    if (!simple) {
        menu->AddText(Caption(5193).CStr(), CmdSelectByFilter);
        menu->AddText(Caption(6108).CStr(), CmdShowHidden);
    }
    menu->AddSeparatorIfNeeded();
    Menu* modes = new Menu(nullptr);
    modes->AddText(Caption(1986).CStr(), CmdLargeIcons);
    modes->AddText(Caption(1987).CStr(), CmdSmallIcons);
    modes->AddText(Caption(1988).CStr(), CmdListMode);
    modes->AddText(Caption(284).CStr(), CmdDetails);
    const int32_t mode = GetViewMode();
    if (mode >= 0 && mode <= 3)
        modes->CheckItem(CmdLargeIcons + mode, true);
    menu->AddSubMenu(modes, Caption(285).CStr());

    menu->AddSeparatorIfNeeded();
    Menu* sorts = new Menu(nullptr);
    const VokText sortBy = Caption(2322);
    DynPtrArray<ReportColumn>& columns = Columns();
    // The id range has room for 1000 columns; further ones get no entry.
    for (int32_t i = 0; i < columns.Count() && CmdSortFirst + i <= CmdSortLast; ++i) {
        ReportColumn* column = columns.Items()[i];
        VokText caption;
        // A null column still gets an entry, which keeps ids and column indexes aligned. The
        // temporary from MenuSafe lives until Format returns, so its CStr() stays valid.
        caption.Format(u"%s %s", sortBy.CStr(), column ? MenuSafe(column->GetTitle()).CStr() : u"");
        sorts->AddText(caption.CStr(), CmdSortFirst + i);
    }
    menu->AddSubMenu(sorts, Caption(286).CStr());

    menu->AddText(Caption(287).CStr(), CmdSnapToGrid);
    menu->AddSeparator();
    menu->AddText(Caption(1406).CStr(), CmdAutoArrange);
    if (IsAutoArranged())
        menu->CheckItem(CmdAutoArrange, true);

    menu->AddSeparatorIfNeeded();
    menu->AddText(Caption(1803).CStr(), CmdSelectNone);
    menu->AddText(Caption(1802).CStr(), CmdInvertSelection);
    menu->AddText(Caption(1801).CStr(), CmdSelectAll);
    const int32_t rows = GetItemCount();
    const int32_t selected = GetSelectedCount();
    // With 5 of 5 rows selected only "select all" is disabled; with no rows all three selection
    // entries are.
    if (rows == 0 || selected == rows)
        menu->EnableItem(CmdSelectAll, false);
    if (rows == 0 || selected == 0)
        menu->EnableItem(CmdSelectNone, false);
    if (rows == 0)
        menu->EnableItem(CmdInvertSelection, false);
    menu->AddSeparator();
    menu->AddText(Caption(773).CStr(), CmdRefresh);
    menu->AddSeparator();
    if (!simple)
        menu->AddText(Caption(1772).CStr(), CmdEditColumns);
    return 4;
}
