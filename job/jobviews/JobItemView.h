// JobItemView: the job's items as a list, one row an item with its name;
// rebuilt from the job on Refresh.
#ifndef VOK_JOB_JOBVIEWS_JOBITEMVIEW_H
#define VOK_JOB_JOBVIEWS_JOBITEMVIEW_H

#include <cstdint>

#include "job/jobviews/JobListView.h"

class ManualNestJob;

class JobItemView : public JobListView
{
public:
    JobItemView(Window* parent, int32_t controlId, uint32_t style, Window* owner,
                ManualNestJob* job, uint32_t options);
    ~JobItemView() override;

    void Refresh() override;
    // Report columns from the column list; the name alone while the list is empty.
    void SetUpColumns() override;
};

#endif
