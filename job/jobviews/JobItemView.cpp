#include "job/jobviews/JobItemView.h"

#include "core/UiText.h"
#include "gui/window/StdSize.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "reports/designers/ReportColumn.h"

JobItemView::JobItemView(Window* parent, int32_t controlId, uint32_t style, Window* owner,
                         ManualNestJob* job, uint32_t options)
    : JobListView(parent, new SizeWithParent(0), style & ~LVS_OWNERDATA, controlId, owner, job,
                  options)
{
    SetText(UiText(3186));
    SetUpColumns();
}

JobItemView::~JobItemView() = default;

void JobItemView::SetUpColumns()
{
    DynPtrArray<ReportColumn>& columns = Columns();
    if (columns.Count() == 0) {
        InsertColumn(0, UiText(3000), LVCFMT_LEFT, 480);
        return;
    }
    for (int32_t i = 0; i < columns.Count(); ++i) {
        ReportColumn* column = columns.Items()[i];
        const int32_t width = column ? static_cast<int32_t>(column->width * 100.0 + 0.5) : 100;
        InsertColumn(i, column ? column->GetTitle().CStr() : u"", LVCFMT_LEFT, width);
    }
}

void JobItemView::Refresh()
{
    DeleteAllItems(false);
    m_filled = 1;
    if (!m_job || !m_job->isOpen)
        return;
    for (int32_t i = 0; i < m_job->items.Count(); ++i) {
        ItemStruct* item = m_job->items.At(i);
        if (!item)
            continue;
        InsertItem(new ListViewItem(this, item->GetDisplayName(), -1, item));
    }
}
