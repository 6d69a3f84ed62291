#include "job/jobviews/JobItemView.h"

#include "core/UiText.h"
#include "gui/window/StdSize.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"

JobItemView::JobItemView(Window* parent, int32_t controlId, uint32_t style, Window* owner,
                         ManualNestJob* job, uint32_t options)
    : ListView(parent, new SizeWithParent(0), style & ~LVS_OWNERDATA, controlId),
      m_owner(owner), m_job(job), m_options(options)
{
    SetText(UiText(3186));
    // One column: the item's name.
    InsertColumn(0, UiText(3000), LVCFMT_LEFT, 480);
}

JobItemView::~JobItemView() = default;

void JobItemView::Refresh()
{
    DeleteAllItems(false);
    if (!m_job || !m_job->isOpen)
        return;
    for (int32_t i = 0; i < m_job->items.Count(); ++i) {
        ItemStruct* item = m_job->items.At(i);
        if (!item)
            continue;
        InsertItem(new ListViewItem(this, item->GetDisplayName(), -1, item));
    }
}
