// JobViewDetails: the settings of one job list view that outlive a refresh
// and are stored with it: columns, filter history, recent scripts, view mode,
// auto-arrange and the section-bar flag.
#ifndef VOK_JOB_JOBVIEWS_JOBVIEWDETAILS_H
#define VOK_JOB_JOBVIEWS_JOBVIEWDETAILS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"
#include "reports/designers/CustomOrderList.h"

class JobListView;

class JobViewDetails : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 18029801;
    static constexpr int32_t MaxRecentScripts = 10;

    JobViewDetails();
    JobViewDetails(const JobViewDetails&) = delete;
    JobViewDetails& operator=(const JobViewDetails&) = delete;
    ~JobViewDetails() override;

    static Storable* Create();
    static void RegisterStoredClass();
    uint32_t ClassId() const override;
    // Without a view nothing is read or written.
    void Serialise(StoreArchive& archive) override;

    JobListView* view;
    CustomOrderList columns;
    int32_t sectionBar;
    int32_t autoArrange;
    DynPtrArray<VokText> filterHistory;
    DynPtrArray<VokText> recentScripts;
};

#endif
