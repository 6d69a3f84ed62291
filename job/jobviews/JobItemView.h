// JobItemView: the job's items as a report list, one row an item with its
// name; rebuilt from the job on Refresh.
#ifndef VOK_JOB_JOBVIEWS_JOBITEMVIEW_H
#define VOK_JOB_JOBVIEWS_JOBITEMVIEW_H

#include <cstdint>

#include "gui/views/ListView.h"

class ManualNestJob;

class JobItemView : public ListView
{
public:
    JobItemView(Window* parent, int32_t controlId, uint32_t style, Window* owner,
                ManualNestJob* job, uint32_t options);
    ~JobItemView() override;

    void Refresh();

private:
    Window* m_owner;
    ManualNestJob* m_job;
    uint32_t m_options;
};

#endif
