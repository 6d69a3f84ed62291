/*
 * Shows a job's items as the rows of a virtual list and turns menu commands, activation and the
 * Delete key into events for the owner window. FillRows makes the rows and UpdateItems later
 * brings them in step with the job; both ask IsItemShown, which in turn reads the expanded flag
 * kept in a sub-assembly's own row. Cell texts and sort keys are not stored with the item but read
 * through one shared column context, which has to be pointed at an item first. Row pictures are
 * looked after by a pass of posted messages that carry row numbers, so filling, updating and
 * rebuilding stop the pass before they touch the rows. Deleting, replacing and editing items is
 * left to the owner: the methods here post an event, and the rows change when the view is next
 * updated.
 */
#include "job/jobviews/JobItemView.h"

#include "app/ProgramPaths.h"
#include "app/Timer.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "core/UiMessage.h"
#include "gui/controls/EditTextPrompt.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/CostVariation.h"
#include "estimating/ItemCost.h"
#include "estimating/ItemCostVariation.h"
#include "gui/menus/Menu.h"
#include "gui/window/StdSize.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "item/SubAssemblyInfo.h"
#include "job/batch/BatchProcess.h"
#include "job/document/ManualNestJob.h"
#include "job/events/JobEvents.h"
#include "job/jobviews/CostBreakdownDialog.h"
#include "job/jobviews/JobItemViewColumns.h"
#include "job/jobviews/TagDialog.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"

namespace {

// Turns a missing text into an empty one, so callers can use CStr() in menus and format strings
// without a null test.
VokText ItemViewCaption(int32_t id)
{
    const char16_t* text = UiText(id);
    return VokText(text ? text : u"");
}

// The second argument is a bit position, not a mask: 5 tests 1 << 5, which is 0x20.
bool HasTypeBit(const ItemStruct* item, int32_t bit)
{
    return (item->categoryFlags & (1 << bit)) != 0;
}

// The item fields of the default columns that the item data object reads.
void AddItemViewFields(DataDictionary& dictionary)
{
    JobItemObject::AddPrototypes(dictionary);
    static const struct { int32_t id; const char16_t* caption; uint32_t flags; } fields[] = {
        { JobItemObject::FieldNumber, u"Number", 0x100000 },
        { JobItemObject::FieldMaterial, u"Material", 0x100000 },
        { JobItemObject::FieldFileName, u"File name", 0x100000 },
        { JobItemObject::FieldText4, u"Notes", 0x100000 },
        { JobItemObject::FieldText1, u"Text 1", 0x100000 },
        { JobItemObject::FieldText2, u"Text 2", 0x100000 },
        { JobItemObject::FieldText3, u"Text 3", 0x100000 },
        { JobItemObject::FieldWeight, u"Weight", 0x112 },
        { JobItemObject::FieldArea, u"Area", 0x112 },
        { JobItemObject::FieldCostQuantity, u"Quantity", 0x112 },
    };
    // Each new view runs this on the same dictionary instance, so ids it already knows are passed
    // over; a field that is present keeps its caption and flags.
    for (const auto& field : fields)
        if (!dictionary.Knows(field.id))
            dictionary.Add(new JobItemObject(field.id, field.caption, field.caption, field.flags));
}

} // namespace

// The item pointer becomes the row's data, by which RowOfItem finds the row again. Whether the
// item is a sub-assembly is recorded once, here, and a new row starts collapsed. A null item gives
// an empty number and a plain row.
ItemListViewItem::ItemListViewItem(ListView* owner, ItemStruct* item, int32_t image)
    : ListViewItem(owner, item ? item->number : VokText(), image, item), expanded(0),
      subAssembly(item && item->IsSubAssembly() ? 1 : 0), sortNumber(0), numericKey(1)
{
}

JobItemView::JobItemView(Window* parent, int32_t controlId, uint32_t style, Window* owner,
                         ManualNestJob* job, uint32_t options, BatchList* processes)
    : JobListView(parent, new SizeWithParent(0), style | LVS_OWNERDATA, controlId, owner, job,
                  options),
      m_processes(processes), m_lastAnswer(0), m_restartTimer(nullptr), m_passGeneration(0),
      m_passRows(0), m_passesStarted(0)
{
    AddHandler(Bind(this, &JobItemView::OnRowPicture), MsgRowPicture);
    // The timer is created but not started; AppendItem starts it when a picture pass has to be
    // taken up again.
    m_restartTimer = new OneShotTimer(this, &JobItemView::DoPostedRefresh, RestartDelay,
                                      u"JobItemView::DoPostedRefresh", false);
    SetText(UiText(3186));
    AddItemViewFields(DataDictionary::Instance());
    if (IsSimpleView())
        m_details.autoArrange = 0;
    // The order matters from here on: the default table must be set before the reset that copies
    // from it, and the columns must exist before SetUpColumns builds the header out of them.
    m_details.columns.SetDefaultTable(ItemViewColumnTable(IsSimpleView()), 1);
    ResetColumnsToDefaults();
    SetViewMode(3);
    SetUpColumns();
}

JobItemView::~JobItemView()
{
    // The timer was given this view's address, so it is stopped and deleted before the view goes.
    // The pointer is cleared because StopPictures tests it.
    StopPictures();
    delete m_restartTimer;
    m_restartTimer = nullptr;
}

// ---- pictures ------------------------------------------------------------------

void JobItemView::StopPictures()
{
    // Messages of a stopped pass are recognised by their generation.
    ++m_passGeneration;
    m_passRows = 0;
    // This also cancels a restart that is still waiting, which is why AppendItem reads the timer's
    // state before it calls this method.
    if (m_restartTimer)
        m_restartTimer->Stop();
}

// Posts one message per row instead of visiting the rows in a loop, so the call returns at once
// and the pass can be dropped halfway. StopPictures raises the generation first: if it was 4, the
// new messages carry 5, and any left over with 4 are ignored when they arrive.
void JobItemView::StartPictures()
{
    StopPictures();
    if (!Handle() || GetItemCount() == 0)
        return;
    ++m_passesStarted;
    m_passRows = GetItemCount();
    for (int32_t row = 0; row < GetItemCount(); ++row)
        PostMessageW(Handle(), MsgRowPicture, static_cast<WPARAM>(row),
                     static_cast<LPARAM>(m_passGeneration));
}

// Returns 0 for a message of an earlier pass and 1 for one that counted. The remaining number
// falls even when the row needed no new picture, so it reaches zero once each row of the pass has
// been visited.
LRESULT JobItemView::OnRowPicture(const WinMessage& message)
{
    if (static_cast<int32_t>(message.lParam) != m_passGeneration || m_passRows <= 0)
        return 0;
    UpdateRowPicture(static_cast<int32_t>(message.wParam));
    --m_passRows;
    return 1;
}

void JobItemView::UpdateRowPicture(int32_t row)
{
    ItemListViewItem* line = Row(row);
    ItemStruct* item = line ? line->Item() : nullptr;
    // The row may still point to an item that has left the job, so membership is tested before any
    // field of the item is read.
    if (!IsJobItem(item))
        return;
    // The picture the row was last given; the kind icon stays meanwhile.
    const VokText name = item->bitmap.IsEmpty() ? item->fileName : item->bitmap;
    // An unchanged name needs no repaint. This keeps a restarted pass cheap, since it goes over
    // all the rows again from the first.
    if (line->pictureKey == name)
        return;
    line->pictureKey = name;
    RedrawItem(row);
}

// Timer callback; data is the view that was handed to the timer in the constructor. The whole list
// is repainted and a full new pass begun, rather than resuming where the stopped one left off.
int32_t JobItemView::DoPostedRefresh(void* data)
{
    JobItemView* view = static_cast<JobItemView*>(data);
    if (!view)
        return 0;
    if (view->Handle())
        InvalidateRect(view->Handle(), nullptr, TRUE);
    view->StartPictures();
    return 1;
}

int32_t JobItemView::ResetColumnsToDefaults()
{
    return m_details.columns.ResetToDefaults();
}

const char16_t* JobItemView::GetContentsName()
{
    return UiText(3050);
}

// ---- which items show -------------------------------------------------------

bool JobItemView::IsJobItem(const ItemStruct* item) const
{
    return JobIndexOf(item) >= 0;
}

// Compares addresses and does not read through item, so it can be asked about a pointer whose item
// is no longer in the job. The search is linear and runs for each cell text, so its cost grows
// with the number of items. Gives -1 for a null item or when there is no job.
int32_t JobItemView::JobIndexOf(const ItemStruct* item) const
{
    if (!m_job || !item)
        return -1;
    for (int32_t i = 0; i < m_job->items.Count(); ++i)
        if (m_job->items.Items()[i] == item)
            return i;
    return -1;
}

int32_t JobItemView::RowOfItem(const ItemStruct* item)
{
    return item ? FindItemByData(item) : -1;
}

// An item without a row counts as collapsed. This relies on Row giving null for the -1 that
// RowOfItem returns in that case.
bool JobItemView::RowIsExpanded(const ItemStruct* item)
{
    ItemListViewItem* row = Row(RowOfItem(item));
    return row && row->expanded;
}

// Decides whether an item should have a row, without looking whether it has one. It reads the
// item's fields, so the pointer must be valid; it does not test that the item belongs to the job.
bool JobItemView::IsItemShown(const ItemStruct* item)
{
    if (!item || IsHidden(item))
        return false;
    if (HasTypeBit(item, 5) && item->cutType == 7)
        return false;
    // An item without a variation record passes this test under any current variation.
    if (m_job && item->costVariation && !item->costVariation->IsPresentIn(m_job->currentCostVariation))
        return false;
    // A sub-item shows while its parent's row exists and is expanded. One that reports a parent
    // but has no parent pointer stays out, because there is no row to ask.
    if (item->HasParent() || item->parentItem)
        return item->parentItem && RowIsExpanded(item->parentItem);
    return true;
}

// The result follows the expansion flags in the present rows, so sub-items are left out of the
// count as long as their parents have no rows.
int32_t JobItemView::CountShownItems()
{
    int32_t n = 0;
    if (m_job)
        for (int32_t i = 0; i < m_job->items.Count(); ++i)
            if (IsItemShown(m_job->items.Items()[i]))
                ++n;
    return n;
}

int32_t JobItemView::GetItemImage(const ItemStruct* item) const
{
    if (!item)
        return -1;
    if (item->IsSubAssembly())
        return 6;
    // The first bit found in this order decides, not the lowest one. Flags 0x0A have bits 1 and 3
    // set and give image 1, because 1 stands before 3 in the list.
    static const int32_t order[] = { 9, 8, 1, 2, 3, 4 };
    int32_t first = -1;
    for (int32_t bit : order)
        if (HasTypeBit(item, bit)) {
            first = bit;
            break;
        }
    // Bits 9 and 8 stand first in the order so that they keep bits 1 to 4 from choosing the image.
    // Flags 0x104, bits 8 and 2, stop at 8, fail this test and end at image 5; flags 0x204, bits 9
    // and 2, match none of the later tests and give -1.
    if (first >= 1 && first <= 4)
        return first;
    if (HasTypeBit(item, 0))
        return 4;
    if (HasTypeBit(item, 5))
        return 0;
    if (HasTypeBit(item, 8))
        return 5;
    return -1;
}

// While this holds, the Delete key posts an omission instead of an outright deletion, and the item
// menu offers the change of quantity and the omission.
bool JobItemView::VariationMode() const
{
    return Has(0x8) && m_job && m_job->currentCostVariation > 0;
}

// ---- rows ---------------------------------------------------------------------

bool JobItemView::InsertRow(ItemStruct* item, int32_t index)
{
    // Any index outside the range appends, so -1 means the end. An index equal to the row count is
    // valid and appends as well.
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    if (!InsertVirtualRow(index))
        return false;
    return PutVirtualItem(new ItemListViewItem(this, item, GetItemImage(item)), index) >= 0;
}

void JobItemView::SortRows()
{
    if (GetItemCount() == 0 || !IsAutoArranged() || Columns().Count() == 0)
        return;
    // A key of zero stands for no stored sort, in which case the rows are sorted by the first
    // column.
    const int32_t key = GetSortKey();
    if (key != 0)
        SortBy(key);
    else
        Sort(0, false, true);
}

void JobItemView::FillRows()
{
    StopPictures();
    // The expanded flags go with the old rows, so a refill leaves every sub-assembly collapsed and
    // its sub-items without rows.
    DeleteAllItems(false);
    if (m_job && m_job->isOpen) {
        HCURSOR before = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        for (int32_t i = 0; i < m_job->items.Count(); ++i) {
            ItemStruct* item = m_job->items.Items()[i];
            if (IsItemShown(item))
                InsertRow(item, -1);
        }
        // Sorting comes before the picture pass, because the messages name rows by number: a sort
        // in the middle of a pass could have some items visited twice and others missed.
        SortRows();
        StartPictures();
        ::SetCursor(before);
        if (GetItemCount() > 0)
            EnsureVisible(GetItemCount() - 1, false);
    }
    // Set even when no job is open. It says that a fill has been made, not that there are rows;
    // until then AppendItem does nothing and UpdateItems falls back to a full fill.
    m_filled = 1;
}

// Works in two steps: first rows whose items have gone or are no longer shown are deleted,
// whatever items holds, then missing rows are added. Items limits the second step only. Null means
// the whole job, while an empty list adds nothing, which is how Collapse uses it.
void JobItemView::UpdateItems(const DynPtrArray<ItemStruct>* items, bool resort)
{
    if (!m_filled) {
        FillRows();
        return;
    }
    StopPictures();
    if (!m_job || !m_job->isOpen) {
        Rebuild(false);
        return;
    }
    HCURSOR before = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    DynPtrArray<ItemStruct> removed(false);
    // Runs from the last row up, so that a deletion does not shift the rows still to be looked at.
    for (int32_t row = GetItemCount() - 1; row >= 0; --row) {
        ItemListViewItem* line = Row(row);
        ItemStruct* item = line ? line->Item() : nullptr;
        // The job test must come first: IsItemShown reads the item, which may no longer exist if
        // the job has dropped it. The pointer kept in removed is used for comparison alone.
        if (!IsJobItem(item) || !IsItemShown(item)) {
            if (item)
                removed.InsertAt(item, -1);
            DeleteItem(row);
        }
    }
    const DynPtrArray<ItemStruct>& wanted = items ? *items : m_job->items;
    int32_t added = 0;
    int32_t lastAdded = -1;
    bool repaint = false;
    for (int32_t i = 0; i < wanted.Count(); ++i) {
        ItemStruct* item = wanted.Items()[i];
        bool wasRemoved = false;
        // An item whose row was just deleted is not added again in the same call, and it is
        // recognised by its address before IsItemShown would read it.
        for (int32_t k = 0; k < removed.Count() && !wasRemoved; ++k)
            wasRemoved = removed.Items()[k] == item;
        if (wasRemoved || !IsItemShown(item))
            continue;
        if (RowOfItem(item) >= 0) {
            // A caller that names items may have changed them, so rows that already exist are
            // repainted. A run over the whole job does not ask for that.
            if (items)
                repaint = true;
            continue;
        }
        int32_t at = GetItemCount();
        if (item->parentItem) {
            const int32_t parentRow = RowOfItem(item->parentItem);
            if (parentRow >= 0) {
                // A sub-item goes below its parent and after the siblings already there. With the
                // parent in row 4 and two siblings in rows 5 and 6, the index moves from 5 to 7,
                // so sub-items keep the order in which they are given until a sort.
                at = parentRow + 1;
                while (at < GetItemCount() && Row(at) && Row(at)->Item() &&
                       Row(at)->Item()->parentItem == item->parentItem)
                    ++at;
            }
        }
        if (!InsertRow(item, at))
            continue;
        UpdateRowPicture(at);
        // The old selection is dropped at the first row added, so the new rows end up as the
        // selection and an update that adds nothing leaves it alone. The selected rows are copied
        // to an array first, because Deselect changes the selection while the loop runs.
        if (added == 0) {
            DynArray<int32_t> selected;
            GetSelectedRows(selected, false);
            for (int32_t k = 0; k < selected.Count(); ++k)
                Deselect(selected.At(k));
            m_selection.RemoveAll();
        }
        Select(at, false);
        ++added;
        lastAdded = at;
    }
    if (repaint && Handle())
        InvalidateRect(Handle(), nullptr, TRUE);
    if (added > 0) {
        if (resort)
            SortRows();
        const int32_t row = RowOfItem(Row(lastAdded) ? Row(lastAdded)->Item() : nullptr);
        if (row >= 0)
            EnsureVisible(row, false);
    }
    ::SetCursor(before);
}

void JobItemView::AppendItem(ItemStruct* item)
{
    // Nothing is lost by returning here: the first fill reads all the job's items, this one among
    // them.
    if (!m_filled)
        return;
    // Both states are read before StopPictures, which clears them. When three items are appended
    // during a pass, the first call stops the pass and starts the timer; the next two find no pass
    // but a waiting timer and push it back.
    const bool stopped = PicturesRunning();
    const bool waiting = m_restartTimer && m_restartTimer->IsRunning();
    if (stopped)
        StopPictures();
    // The row goes to the end without a sort, and an item that already has a row is not added
    // twice.
    if (IsItemShown(item) && RowOfItem(item) < 0 && InsertRow(item, -1)) {
        SelectOnly(GetItemCount() - 1, true);
        UpdateRowPicture(GetItemCount() - 1);
    }
    // Paints at once, so each new row appears even when the caller appends many items without
    // returning to the message loop.
    if (Handle())
        UpdateWindow(Handle());
    // A run of appends restarts the pass once, a while after the last.
    if ((stopped || waiting) && m_restartTimer) {
        if (m_restartTimer->IsRunning())
            m_restartTimer->ResetTick();
        else
            m_restartTimer->Start(false);
    }
}

// Replaces the selection by the rows of the given items and returns how many rows matched. Items
// without a row, such as those in a collapsed sub-assembly, are passed over and not counted.
int32_t JobItemView::SelectItems(const DynPtrArray<ItemStruct>& items)
{
    if (Handle())
        SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    DynArray<int32_t> selected;
    GetSelectedRows(selected, false);
    for (int32_t k = 0; k < selected.Count(); ++k)
        Deselect(selected.At(k));
    m_selection.RemoveAll();
    int32_t first = -1;
    int32_t last = -1;
    int32_t count = 0;
    for (int32_t row = 0; row < GetItemCount(); ++row) {
        ItemListViewItem* line = Row(row);
        if (!line)
            continue;
        for (int32_t i = 0; i < items.Count(); ++i)
            if (items.Items()[i] == line->Item()) {
                Select(row, false);
                if (first < 0)
                    first = row;
                last = row;
                ++count;
                break;
            }
    }
    // The last match is scrolled into view before the first, so that the first one wins when both
    // do not fit in the window.
    if (last >= 0)
        EnsureVisible(last, false);
    if (first >= 0)
        EnsureVisible(first, false);
    if (Handle()) {
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        // Switching redraw on again does not paint what was held back, so the whole window is
        // invalidated.
        InvalidateRect(Handle(), nullptr, TRUE);
    }
    return count;
}

// Appends to the list without clearing it and returns the number added by this call. Items are
// taken as the rows hold them, without a test that they are still in the job; ShowCostBreakdown
// makes that test itself.
int32_t JobItemView::CollectSelectedItems(DynPtrArray<ItemStruct>& items)
{
    int32_t n = 0;
    for (int32_t i = 0; i < GetSelectedCount(); ++i) {
        ItemListViewItem* line = static_cast<ItemListViewItem*>(GetSelectedItem(i));
        if (line && line->Item()) {
            items.InsertAt(line->Item(), -1);
            ++n;
        }
    }
    return n;
}

void JobItemView::Refresh()
{
    Refresh(true);
}

// Without sync, existing rows are left as they are, but a view not yet filled is filled all the
// same. The result window is refreshed in both cases.
void JobItemView::Refresh(bool sync)
{
    if (!m_filled)
        FillRows();
    else if (sync)
        UpdateItems(nullptr, true);
    RefreshResultWindow();
}

void JobItemView::Rebuild(bool takeWidthsFirst)
{
    if (Handle())
        SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    StopPictures();
    JobListView::Rebuild(takeWidthsFirst);
    if (Handle()) {
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

void JobItemView::SetUpColumns()
{
    // The context is bound and set to the current job before the titles, alignments and widths are
    // read from the columns below.
    m_details.columns.BindContext();
    m_details.columns.context.ResetForJob(m_job);
    // Deletes index 0 each time, because the remaining columns move down by one.
    while (GetColumnCount() > 0)
        DeleteColumn(0);
    DynPtrArray<ReportColumn>& columns = Columns();
    // With no columns defined the list still gets one, for which GetItemText answers with the
    // item's display name.
    if (columns.Count() == 0) {
        InsertColumn(0, ItemViewCaption(3000).CStr(), LVCFMT_LEFT, 140);
        return;
    }
    for (int32_t i = 0; i < columns.Count(); ++i) {
        ReportColumn* column = columns.Items()[i];
        if (!column)
            continue;
        const int32_t align = column->GetAlignment();
        // Alignment 0 is centred, 1 right and anything else left. The first column is inserted as
        // left in any case, since a Windows list view does not centre or right-align the column at
        // index 0. Widths are hundreds of pixels cut to whole numbers: 1.4 gives 140 and 1.259
        // gives 125.
        const int32_t format = align == 0 ? LVCFMT_CENTER : align == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        InsertColumn(i, column->GetTitle().CStr(), i == 0 ? LVCFMT_LEFT : format,
                     static_cast<int32_t>(column->width * 100.0));
    }
}

// Changes the header columns in place and goes no further than the shorter of the two sets. It
// neither adds nor deletes any, so a different number of columns needs SetUpColumns. Without
// takeColumns the list is just repainted.
void JobItemView::RefreshColumnHeaders(bool takeColumns)
{
    if (takeColumns) {
        DynPtrArray<ReportColumn>& columns = Columns();
        for (int32_t i = 0; i < columns.Count() && i < GetColumnCount(); ++i) {
            ReportColumn* column = columns.Items()[i];
            if (!column)
                continue;
            const int32_t align = column->GetAlignment();
            const int32_t format =
                align == 0 ? LVCFMT_CENTER : align == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
            SetColumn(i, column->GetTitle().CStr(), i == 0 ? LVCFMT_LEFT : format,
                      static_cast<int32_t>(column->width * 100.0));
        }
    }
    if (Handle())
        InvalidateRect(Handle(), nullptr, TRUE);
}

void JobItemView::ShowResultWindow(bool show)
{
    TagDialog* window = ResultWindow();
    if (!window)
        return;
    // An accepted window has done its work, so the view lets go of it here, whatever show asks
    // for.
    if (window->IsAccepted()) {
        SetResultWindow(nullptr);
        return;
    }
    if (window->Handle())
        ShowWindow(window->Handle(), show ? SW_SHOW : SW_HIDE);
}

VokText JobItemView::GetItemText(int32_t row, int32_t column)
{
    ItemListViewItem* line = Row(row);
    ItemStruct* item = line ? line->Item() : nullptr;
    // Texts are fetched on demand, possibly after an item has left the job but before its row is
    // deleted; such a row answers with empty text.
    if (!IsJobItem(item))
        return VokText();
    DynPtrArray<ReportColumn>& columns = Columns();
    if (columns.Count() == 0)
        return column == 0 ? item->GetDisplayName() : VokText();
    if (column < 0 || column >= columns.Count() || !columns.Items()[column])
        return VokText();
    // The columns share one context, so it is set before each read. Without this the column would
    // give the text of whichever item was set last, for example by a sort.
    m_details.columns.context.SetObject(item, 0);
    return columns.Items()[column]->GetCurrentText();
}

// ---- sorting ------------------------------------------------------------------

void JobItemView::PrepareSortKey(ListViewItem* row, int32_t column)
{
    // Stores the row's key for the column, so that CompareItems can work from the stored keys
    // without going back to the columns. If the column does not exist, the row keeps the key it
    // had.
    ItemListViewItem* line = static_cast<ItemListViewItem*>(row);
    DynPtrArray<ReportColumn>& columns = Columns();
    if (!line || column < 0 || column >= columns.Count() || !columns.Items()[column])
        return;
    ReportColumn* field = columns.Items()[column];
    m_details.columns.context.SetObject(line->Item(), 0);
    // The kind of key comes from the column and not from the value, so rows prepared for the same
    // column all get the same kind.
    if (field->IsSortNumeric()) {
        line->sortNumber = field->GetValue(field->GetEntryIndex());
        line->numericKey = 1;
    } else {
        line->sortText = field->GetCurrentText();
        line->numericKey = 0;
    }
}

int32_t JobItemView::CompareItems(ListViewItem* a, ListViewItem* b, int32_t)
{
    ItemListViewItem* first = static_cast<ItemListViewItem*>(a);
    ItemListViewItem* second = static_cast<ItemListViewItem*>(b);
    if (!first || !second)
        return 0;
    // Looks at the first row's kind alone, which is enough as long as both rows were prepared for
    // the same column. Equal numbers give 0.
    if (first->numericKey)
        return first->sortNumber < second->sortNumber ? -1
               : first->sortNumber > second->sortNumber ? 1 : 0;
    return first->sortText.CompareNatural(second->sortText, true, false);
}

void JobItemView::ReleaseSortKey(ListViewItem* row, int32_t)
{
    // Gives back the text, which may be long and is held once per row. The number and its flag
    // need no release and stay until the next PrepareSortKey.
    if (row)
        static_cast<ItemListViewItem*>(row)->sortText.Clear();
}

// ---- sub-assemblies, activation and the Delete key -----------------------------

void JobItemView::ToggleExpanded()
{
    ItemListViewItem* line = static_cast<ItemListViewItem*>(GetSelectedItem(0));
    if (!line || !line->subAssembly)
        return;
    if (line->expanded)
        Collapse();
    else
        Expand();
}

void JobItemView::Expand()
{
    ItemListViewItem* line = static_cast<ItemListViewItem*>(GetSelectedItem(0));
    if (!line || !line->subAssembly || line->expanded || !line->Item()->subAssembly)
        return;
    // The flag must be set before UpdateItems runs, since IsItemShown asks the parent's row for it
    // and would otherwise turn the sub-items away.
    line->expanded = 1;
    DynPtrArray<ItemStruct> subItems(false);
    DynPtrArray<SubItemEntry>& entries = line->Item()->subAssembly->subItems;
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (entries.Items()[i] && entries.Items()[i]->item)
            subItems.InsertAt(entries.Items()[i]->item, -1);
    UpdateItems(&subItems, true);
}

void JobItemView::Collapse()
{
    ItemListViewItem* line = static_cast<ItemListViewItem*>(GetSelectedItem(0));
    if (!line || !line->subAssembly || !line->expanded)
        return;
    // With the flag cleared first, the deleting step of UpdateItems finds the sub-items no longer
    // shown. The empty list then keeps it from adding rows; null would go through the whole job
    // instead.
    line->expanded = 0;
    DynPtrArray<ItemStruct> none(false);
    UpdateItems(&none, true);
}

LRESULT JobItemView::OnActivate()
{
    // Activation needs exactly one row. With none or several selected it counts as dealt with and
    // does nothing.
    if (GetSelectedCount() != 1)
        return 1;
    ItemListViewItem* line = static_cast<ItemListViewItem*>(GetSelectedItem(0));
    if (line && line->subAssembly)
        ToggleExpanded();
    else
        EditSelected();
    return 1;
}

LRESULT JobItemView::OnDeleteKey(uint32_t)
{
    DeleteSelected(VariationMode());
    return 1;
}

// ---- events ------------------------------------------------------------------

int32_t JobItemView::AskUserContext()
{
    // This is the one event whose answer the view uses. Bit 0x1 holds back editing and deletion
    // and disables menu entries; 0x4 and 0x40000000 together add the synchronise entry.
    m_lastAnswer = static_cast<int32_t>(NotifyOwner(new JobUserContext(), true));
    return m_lastAnswer;
}

// The caller gives the event away and does not touch it afterwards. An event that is made but not
// posted has to be deleted by its maker, as the synchronise command does for an empty selection.
void JobItemView::PostEvent(JobEventInfo* event)
{
    NotifyOwner(event, false);
}

ItemStruct* JobItemView::SingleSelected()
{
    if (GetSelectedCount() != 1)
        return nullptr;
    ItemListViewItem* line = static_cast<ItemListViewItem*>(GetSelectedItem(0));
    return line ? line->Item() : nullptr;
}

// Positions are appended in selection order. With withMissing an item outside the job is entered
// as -1, which keeps the list in step with the selection: job positions 3, none and 7 give 3, -1,
// 7, and without it 3, 7.
void JobItemView::JobIndexes(DynArray<int32_t>& indexes, bool withMissing)
{
    DynPtrArray<ItemStruct> items(false);
    CollectSelectedItems(items);
    for (int32_t i = 0; i < items.Count(); ++i) {
        const int32_t at = JobIndexOf(items.Items()[i]);
        if (at >= 0 || withMissing)
            indexes.InsertAt(at, -1);
    }
}

void JobItemView::EditSelected()
{
    if (AskUserContext() & 0x1)
        return;
    if (ItemStruct* item = SingleSelected())
        PostEvent(new JobEditItemStruct(item, 0));
}

// Returns 1 once the request is posted, which does not mean that anything was deleted. The rows
// stay until the view is updated. Omit and outright are opposites.
int32_t JobItemView::DeleteSelected(bool omit)
{
    if (AskUserContext() & 0x1)
        return 0;
    JobDeleteItems* event = new JobDeleteItems();
    JobIndexes(event->items, false);
    event->outright = omit ? 0 : 1;
    PostEvent(event);
    return 1;
}

void JobItemView::RunBatchProcess(int32_t index)
{
    JobBatchProcess* event = new JobBatchProcess(index);
    CollectSelectedItems(event->items);
    PostEvent(event);
}

namespace {

constexpr int32_t kScriptsFolder = 37;

VokText ScriptsFolderPath()
{
    VokText folder;
    GetProgramPath(folder, kScriptsFolder);
    return folder;
}

} // namespace

void JobItemView::RememberScript(const VokText& path)
{
    const VokText scripts = ScriptsFolderPath();
    // Stored entries may be relative or full, so both sides are resolved against the scripts
    // folder before they are compared. Running B with A, B, C in the list removes the old B and
    // puts it in front: B, A, C.
    const VokText full = ResolvePath(path.CStr(), scripts.CStr(), scripts.CStr());
    DynPtrArray<VokText>& recent = m_details.recentScripts;
    for (int32_t i = 0; i < recent.Count(); ++i) {
        VokText* entry = recent.Items()[i];
        const VokText other =
            entry ? ResolvePath(entry->CStr(), scripts.CStr(), scripts.CStr()) : VokText();
        if (entry && full.ComparePath(other.CStr()) == 0) {
            recent.RemoveAt(i, true);
            break;
        }
    }
    // The path is kept relative to the scripts folder where that is possible, and in full when
    // RelativeToFolder gives nothing.
    VokText stored = RelativeToFolder(scripts.CStr(), full.CStr());
    recent.InsertAt(new VokText(stored.IsEmpty() ? full : stored), 0);
    while (recent.Count() > JobViewDetails::MaxRecentScripts)
        recent.RemoveAt(recent.Count() - 1, true);
}

// n is the offset from the first script command: 0 asks for a file, and 1 upwards picks from the
// recent list, so n = 1 is entry 0. A number beyond the list, or a cancelled dialog, ends the call
// with nothing posted or remembered.
void JobItemView::RunScript(int32_t n)
{
    const VokText scripts = ScriptsFolderPath();
    DynPtrArray<VokText>& recent = m_details.recentScripts;
    VokText script;
    if (n > 0) {
        if (n > recent.Count() || !recent.Items()[n - 1])
            return;
        script = ResolvePath(recent.Items()[n - 1]->CStr(), scripts.CStr(), scripts.CStr());
    } else {
        VokText start = recent.Count() > 0 && recent.Items()[0]
                            ? ResolvePath(recent.Items()[0]->CStr(), scripts.CStr(), scripts.CStr())
                            : scripts;
        const char16_t* const filters[] = { UiText(5314) ? UiText(5314) : u"Scripts", u"*.COD",
                                            nullptr };
        FileOpenForm form(this, UiText(5315), start.CStr(), filters, 0, false);
        if (form.result != 1)
            return;
        script = form.GetFileName();
        if (script.IsEmpty())
            return;
    }
    JobExeScript* event = new JobExeScript(script);
    CollectSelectedItems(event->items);
    // The high bit of GetKeyState means that the key is down, so holding Shift while choosing a
    // script asks for it to be edited.
    if (GetKeyState(VK_SHIFT) & 0x8000)
        event->edit = 1;
    PostEvent(event);
    RememberScript(script);
}

void JobItemView::ChangeQuantity()
{
    ItemStruct* item = SingleSelected();
    if (!item || !IsJobItem(item))
        return;
    const VokText caption = ItemViewCaption(4794);
    const VokText failed = ItemViewCaption(4811);
    const VokText error = ItemViewCaption(251);
    if (item->IsCostedByLength()) {
        ChangeLength(item);
        return;
    }
    int32_t quantity = item->quantity;
    EditTextPrompt prompt(this, caption.CStr(), ItemViewCaption(4796).CStr(), &quantity, 0,
                          2147483647, 0);
    // An unchanged number ends here, so that the item is not replaced by an equal copy.
    if (!prompt.Run(true) || !prompt.IsAccepted() || quantity == item->quantity)
        return;
    if (quantity <= 0) {
        // No count left: the item goes, through the owner's deletion, which
        // asks first and knows the items it must keep.
        JobDeleteItems* deletion = new JobDeleteItems();
        deletion->items.InsertAt(JobIndexOf(item), -1);
        deletion->outright = 1;
        PostEvent(deletion);
        return;
    }
    ItemStruct* replacement = nullptr;
    {
        // The change is made on a copy, so a failure leaves the job's item as it was and just the
        // copy is deleted. ChangeQuantity takes the difference and not the new number: going from
        // 5 to 8 passes 3, from 8 to 5 passes -3.
        replacement = ItemStruct::Clone(item, false, true);
        if (!replacement || !replacement->ChangeQuantity(quantity - item->quantity, this)) {
            delete replacement;
            UiMessageBox(failed.CStr(), error.CStr(), MB_OK | MB_ICONERROR, 0, Handle());
            return;
        }
        // The replacement is sent without a variation record of its own. The pointer is cleared
        // because other code, such as IsItemShown, takes a non-null one as a record it can read.
        delete replacement->costVariation;
        replacement->costVariation = nullptr;
    }
    PostEvent(new JobReplaceItem(item, replacement, 1));
}

void JobItemView::ShowCostBreakdown()
{
    if (!Has(0x4))
        return;
    DynPtrArray<ItemStruct> selected(false);
    CollectSelectedItems(selected);
    // Only items still in the job are costed, as the loop below reads their names and costs.
    DynPtrArray<ItemStruct> items(false);
    for (int32_t i = 0; i < selected.Count(); ++i)
        if (IsJobItem(selected.Items()[i]))
            items.InsertAt(selected.Items()[i], -1);
    if (items.Count() == 0)
        return;
    HCURSOR before = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    CostBreakdownLine lines;
    const int32_t flags = ItemCost::PriceMask;
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        CostBreakdownLine* root = lines.AddChild(item->GetDisplayName(), UnitCode::None,
                                                 UnitCode::None, 0);
        // Sums the four parts for the item's top line: parts of 10, 20, 5 and 0 give 35. Each
        // part's line is also passed to its cost call, and it joins the tree after its value is
        // set.
        double total = 0;
        const struct { int32_t text; const char16_t* fallback; int32_t kind; } parts[] = {
            { 2267, u"Material", 0 }, { 2714, u"Fabrication", 1 },
            { 2269, u"Installation", 2 }, { 2270, u"Insulation", 3 } };
        for (const auto& part : parts) {
            const char16_t* caption = UiText(part.text);
            CostBreakdownLine* line = new CostBreakdownLine(
                VokText(caption && *caption ? caption : part.fallback), UnitCode::None,
                UnitCode::None, 0);
            const ItemCost& cost = item->cost;
            line->value = part.kind == 0   ? cost.MaterialCost(flags, line)
                          : part.kind == 1 ? cost.FabricationLabour(flags, line)
                          : part.kind == 2 ? cost.InstallationLabour(flags, line)
                                           : cost.InsulationCost(flags, line);
            total += line->value;
            root->AddChild(line);
        }
        root->value = total;
        if (Has(0x8) && item->costVariation && item->costVariation->entries.Count() > 0) {
            const int32_t none = 0xf0000;
            root->AddChild(VokText(), none, 0x40000, 0);
            VokText heading;
            heading.Format(u"%s:", ItemViewCaption(3053).CStr());
            root->AddChild(heading, none, 0x40000, 0);
            DynPtrArray<ItemVariationEntry>& entries = item->costVariation->entries;
            for (int32_t k = 0; k < entries.Count(); ++k) {
                ItemVariationEntry* entry = entries.Items()[k];
                if (!entry)
                    continue;
                VokText text =
                    ItemViewCaption(entry->kind == 1 ? 3042 : entry->kind == 2 ? 3043 : 333);
                CostVariation* variation = nullptr;
                // Variation numbers count from 1, so number 1 is entry 0 of the list. For a number
                // outside the list the line shows just the kind of the entry.
                if (m_job && entry->variation >= 1 && entry->variation <= m_job->costVariations.Count())
                    variation = m_job->costVariations.Items()[entry->variation - 1];
                if (variation)
                    text.AppendFormat(u" %s (%s)", variation->name.CStr(),
                                      variation->description.CStr());
                root->AddChild(text, none, 0x40000, 0);
            }
        }
        lines.AddChild(VokText(), UnitCode::None, UnitCode::None, 0);
    }
    ::SetCursor(before);
    // The dialog is given the address of the local tree, so it has to be finished before this
    // method returns.
    CostBreakdownDialog dialog(this, &lines);
    dialog.Run(true);
}

// ---- menus ------------------------------------------------------------------

int32_t JobItemView::FillBackgroundMenu(Menu* menu)
{
    int32_t extra = 0;
    if (!IsSimpleView()) {
        VokText caption;
        caption.Format(u"%s...", ItemViewCaption(5382).CStr());
        menu->AddText(caption.CStr(), CmdOrganiseItems);
        extra = 1;
    }
    return JobListView::FillBackgroundMenu(menu) + extra;
}

int32_t JobItemView::FillItemMenu(Menu* menu)
{
    const int32_t selected = GetSelectedCount();
    if (IsSimpleView()) {
        menu->AddText(ItemViewCaption(1408).CStr(), CmdEdit);
        menu->AddSeparator();
        menu->AddText(ItemViewCaption(266).CStr(), CmdDelete);
        menu->AddSeparator();
        menu->AddText(ItemViewCaption(264).CStr(), CmdView);
        menu->EnableItem(CmdEdit, selected == 1);
        menu->SetDefaultCommand(CmdEdit);
        return 3;
    }
    // The owner is asked once per menu, and the answer serves both the entries added here and the
    // disabling at the end.
    const int32_t answer = AskUserContext();
    const bool handled = (answer & 0x1) != 0;
    ItemStruct* single = SingleSelected();
    ItemListViewItem* singleRow =
        selected == 1 ? static_cast<ItemListViewItem*>(GetSelectedItem(0)) : nullptr;

    DynPtrArray<ItemStruct> items(false);
    CollectSelectedItems(items);
    // One item is enough to change any of these three: a single one that is absent from the last
    // variation turns nesting off for the whole selection. With three variations the item is asked
    // about number 3, whichever one is current.
    bool mayNest = true;
    bool specialType = false;
    bool nestedParts = false;
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        if (Has(0x10) && m_job && item->costVariation && m_job->costVariations.Count() > 0 &&
            !item->costVariation->IsPresentIn(m_job->costVariations.Count()))
            mayNest = false;
        if (Has(0x20) && (item->categoryFlags & ItemStruct::FabricationMask))
            specialType = true;
        if (Has(0x2) && item->GetPlacedPartCount() > 0)
            nestedParts = true;
    }

    // The default command goes to the first entry that qualifies: expanding or collapsing, then
    // editing, and viewing if neither was added.
    bool defaultSet = false;
    if (singleRow && singleRow->subAssembly) {
        menu->AddText(ItemViewCaption(singleRow->expanded ? 5700 : 5701).CStr(), CmdToggleExpand);
        menu->SetDefaultCommand(CmdToggleExpand);
        defaultSet = true;
    }
    menu->AddSeparatorIfNeeded();
    if (single && (single->IsSubAssembly() || (Has(0x20) && single->HasPattern()) ||
                   (Has(0x100) && single->storedParts.Count() > 0))) {
        menu->AddText(ItemViewCaption(1408).CStr(), CmdEdit);
        if (!defaultSet) {
            menu->SetDefaultCommand(CmdEdit);
            defaultSet = true;
        }
    }
    if (Has(0x100) && single && single->HasPattern()) {
        menu->AddText(ItemViewCaption(1057).CStr(), CmdShowParts);
        menu->EnableItem(CmdShowParts, single->storedParts.Count() > 0);
    }
    menu->AddSeparatorIfNeeded();
    if (Has(0x20) && specialType) {
        menu->AddText(ItemViewCaption(3420).CStr(), CmdSpecifications);
        if (nestedParts)
            menu->EnableItem(CmdSpecifications, false);
    }
    if (Has(0x10))
        menu->AddText(ItemViewCaption(5820).CStr(), CmdSwapOut);
    if ((answer & 0x4) && (answer & 0x40000000)) {
        menu->AddText(ItemViewCaption(6297).CStr(), CmdSynchronise);
        menu->EnableItem(CmdSynchronise, selected > 0);
    }
    if (HasTakeOffScale())
        menu->AddText(ItemViewCaption(6194).CStr(), CmdTakeOffScale);
    menu->AddSeparatorIfNeeded();
    if (Has(0x1000))
        menu->AddText(ItemViewCaption(1508).CStr(), CmdOversize);
    if (Has(0x2))
        menu->AddText(ItemViewCaption(3051).CStr(), CmdAutoNest);
    menu->AddSeparatorIfNeeded();
    if (m_processes) {
        // The list itself is sorted, not a copy, because the command number carries just the
        // position. RunBatchProcess later sends that position on, so the order must not change
        // between showing the menu and the choice.
        m_processes->SortByName();
        Menu* processes = new Menu(nullptr);
        for (int32_t i = 0; i < m_processes->Count() && i < MaxProcessEntries; ++i)
            processes->AddText(m_processes->At(i) ? m_processes->At(i)->name.CStr() : u"",
                               CmdProcessFirst + i);
        if (m_processes->Count() == 0) {
            processes->AddText(ItemViewCaption(38).CStr(), CmdProcessFirst);
            processes->EnableItem(CmdProcessFirst, false);
        }
        menu->AddSubMenu(processes, ItemViewCaption(3426).CStr());
    }
    {
        Menu* scripts = new Menu(nullptr);
        VokText caption;
        caption.Format(u"%s...", ItemViewCaption(1985).CStr());
        scripts->AddText(caption.CStr(), CmdScriptFirst);
        DynPtrArray<VokText>& recent = m_details.recentScripts;
        if (recent.Count() > 0)
            scripts->AddSeparator();
        // The first script id belongs to the file dialog, so recent entry i gets the id i + 1
        // above it, which is the n that RunScript expects. Entries that would pass the last script
        // id are left out.
        for (int32_t i = 0; i < recent.Count() && CmdScriptFirst + 1 + i <= CmdScriptLast; ++i) {
            VokText name = recent.Items()[i] ? *recent.Items()[i] : VokText();
            // Shortens a stored .\cut.cod to cut.cod for display. This is a copy; the recent list
            // keeps its own spelling.
            if (name.Length() >= 2 && name.CStr()[0] == u'.')
                name = VokText(name.CStr() + 2);
            VokText entry;
            entry.Format(u"&%i %s", (i % 10) + 1, name.CStr());
            scripts->AddText(entry.CStr(), CmdScriptFirst + 1 + i);
        }
        menu->AddSubMenu(scripts, ItemViewCaption(5313).CStr());
    }
    menu->AddSeparatorIfNeeded();
    if (Has(0x800)) {
        Menu* nc = new Menu(nullptr);
        nc->AddText(ItemViewCaption(38).CStr(), CmdNcFirst);
        nc->EnableItem(CmdNcFirst, false);
        menu->AddSubMenu(nc, ItemViewCaption(3979).CStr());
    }
    menu->AddSeparatorIfNeeded();
    if (nestedParts) {
        menu->AddText(ItemViewCaption(5039).CStr(), CmdNestLink);
        menu->EnableItem(CmdNestLink, selected <= 1);
    }
    menu->AddSeparatorIfNeeded();
    if (Has(0x400)) {
        menu->AddText(ItemViewCaption(154).CStr(), CmdPrint);
        menu->AddText(ItemViewCaption(513).CStr(), CmdPrintDirect);
    }
    menu->AddSeparatorIfNeeded();
    if (Has(0x20000)) {
        if (selected > 1)
            menu->AddText(ItemViewCaption(6460).CStr(), CmdCreateSubAssemblyFile);
        menu->AddText(ItemViewCaption(1606).CStr(), CmdCreateItemFiles);
    }
    if (Has(0x200)) {
        menu->AddText(ItemViewCaption(1178).CStr(), CmdDxfExport);
        menu->AddText(ItemViewCaption(8799).CStr(), CmdDxfExportItems);
    }
    if (Has(0x800000))
        menu->AddText(ItemViewCaption(3052).CStr(), CmdExportData);
    menu->AddSeparatorIfNeeded();
    if (Has(0x1))
        menu->AddText(ItemViewCaption(3264).CStr(), CmdDuplicate);
    menu->AddSeparatorIfNeeded();
    {
        // The content record's owner and version beside the entry.
        VokText entry = ItemViewCaption(8623);
        const VokText label = single ? single->locker.Describe() : VokText();
        if (!label.IsEmpty())
            entry.AppendFormat(u" (%s)", label.CStr());
        menu->AddText(entry.CStr(), CmdLockInfo);
    }
    menu->EnableItem(CmdLockInfo, selected > 0);
    menu->AddSeparatorIfNeeded();
    if (VariationMode()) {
        menu->AddText(ItemViewCaption(4794).CStr(), CmdChangeQuantity);
        menu->AddText(ItemViewCaption(2977).CStr(), CmdOmit);
    }
    if (Has(0x1))
        menu->AddText(ItemViewCaption(266).CStr(), CmdDelete);
    menu->AddSeparatorIfNeeded();
    if (Has(0x4))
        menu->AddText(ItemViewCaption(2266).CStr(), CmdCostBreakdown);
    menu->AddText(ItemViewCaption(264).CStr(), CmdView);
    if (!defaultSet)
        menu->SetDefaultCommand(CmdView);

    // Disabling comes last, after the entries have been added. The ids are given whether or not
    // the options above put them in the menu, so a new entry that must respect the owner's answer
    // has to be listed here as well.
    if (!single || handled)
        menu->EnableItem(CmdEdit, false);
    if (!single || handled || !single->HasPattern()) {
        menu->EnableItem(CmdShowParts, false);
        if (handled)
            menu->EnableItem(CmdView, false);
    }
    if (handled || !mayNest)
        menu->EnableItem(CmdAutoNest, false);
    if (handled) {
        for (int32_t id : { (int32_t)CmdSwapOut, (int32_t)CmdExportData, (int32_t)CmdSpecifications,
                            (int32_t)CmdOversize, (int32_t)CmdOmit, (int32_t)CmdDelete })
            menu->EnableItem(id, false);
    }
    return 6;
}

// ---- commands ------------------------------------------------------------------

LRESULT JobItemView::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    ItemListViewItem* first = static_cast<ItemListViewItem*>(GetSelectedItem(0));
    const bool haveItem = first && first->Item();
    // This whole range of ids ends here, even when nothing is selected or the id belongs to no
    // script or process. The process range is tested first, so that the upper limit alone is
    // enough to pick out the scripts.
    if (id >= CmdScriptFirst && id <= CmdNcLast) {
        if (haveItem && id >= CmdProcessFirst && id <= CmdProcessLast)
            RunBatchProcess(id - CmdProcessFirst);
        else if (haveItem && id <= CmdScriptLast)
            RunScript(id - CmdScriptFirst);
        return 1;
    }
    switch (id) {
    case CmdEdit:
        EditSelected();
        return 1;
    case CmdShowParts:
        if (ItemStruct* item = SingleSelected())
            PostEvent(new JobEditItemStruct(item, 1));
        return 1;
    case CmdView: {
        JobViewItemStruct* event = new JobViewItemStruct();
        CollectSelectedItems(event->items);
        PostEvent(event);
        return 1;
    }
    case CmdDelete:
        DeleteSelected(false);
        return 1;
    case CmdOmit:
        // Without option 0x8 this posts the same outright deletion as the delete command.
        DeleteSelected(Has(0x8));
        return 1;
    case CmdAutoNest:
        // The option is tested again although the menu already depends on it, since a command
        // message can also arrive without the menu.
        if (Has(0x2)) {
            JobAutoNest* event = new JobAutoNest();
            CollectSelectedItems(event->items);
            PostEvent(event);
        }
        return 1;
    case CmdNestLink:
        if (Has(0x2))
            if (ItemStruct* item = SingleSelected())
                PostEvent(new JobNestLink(item));
        return 1;
    case CmdExportData:
        if (Has(0x800000)) {
            JobExportData* event = new JobExportData(0);
            // Missing items are kept as -1 here and for printing, unlike in a deletion, where they
            // are dropped.
            JobIndexes(event->indexes, true);
            PostEvent(event);
        }
        return 1;
    case CmdDxfExport:
    case CmdDxfExportItems:
        if (Has(0x200)) {
            JobDXFExport* event = new JobDXFExport();
            CollectSelectedItems(event->items);
            event->option = id == CmdDxfExport ? 1 : 0;
            PostEvent(event);
        }
        return 1;
    case CmdPrint:
    case CmdPrintDirect: {
        DynArray<int32_t> indexes;
        JobIndexes(indexes, true);
        PostEvent(new JobPrintEvent(1, indexes, id == CmdPrintDirect ? 1 : 0, 0));
        return 1;
    }
    case CmdSynchronise: {
        JobSyncEvent* event = new JobSyncEvent();
        // With nothing selected there is nothing to synchronise, and as the event is not posted it
        // is deleted here.
        if (CollectSelectedItems(event->items) == 0) {
            delete event;
            return 1;
        }
        event->requests.InsertAt(JobSyncShow3DView, -1);
        event->requests.InsertAt(JobSyncSelectItems, -1);
        PostEvent(event);
        return 1;
    }
    case CmdCreateItemFiles:
        if (Has(0x20000)) {
            JobCreateItemFiles* event = new JobCreateItemFiles();
            if (CollectSelectedItems(event->items) == 0) {
                delete event;
                return 1;
            }
            event->options[0] = 1;
            event->options[1] = 1;
            event->options[2] = 0;
            PostEvent(event);
        }
        return 1;
    case CmdToggleExpand:
        ToggleExpanded();
        return 1;
    case CmdChangeQuantity:
        ChangeQuantity();
        return 1;
    case CmdCostBreakdown:
        ShowCostBreakdown();
        return 1;
    case CmdLockInfo:
        EditContentRecords();
        return 1;
    case CmdOrganiseItems:
        if (!IsSimpleView())
            OrganiseItems();
        return 1;
    case CmdTakeOffScale:
        SetScale();
        return 1;
    case CmdSpecifications:
        if (Has(0x20))
            EditSpecifications();
        return 1;
    case CmdSwapOut:
        if (Has(0x10))
            SwapOut();
        return 1;
    case CmdDuplicate:
        DuplicateSelected();
        return 1;
    case CmdCreateSubAssemblyFile:
        if (Has(0x20000))
            CreateSubAssemblyFile();
        return 1;
    default:
        break;
    }
    // Ids not dealt with above, such as those the base class adds to the background menu, go on to
    // the base class.
    return JobListView::OnCommand(message);
}
