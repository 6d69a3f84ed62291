/*
 * Enters the classes a job file may contain into the shared registry, which makes an object from a
 * stored class id through the class's factory. Six classes come from a local table; the others are
 * entered by their own registration functions. The last call fills a different table, the one
 * through which the job reaches the identifiers and time stamps of its objects.
 */
#include "job/document/JobClasses.h"

#include "estimating/EstimatingClasses.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "job/document/DuplicatedItem.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "job/document/TimeLineJobInfo.h"
#include "job/itemlib/ItemDirectories.h"
#include "job/itemprops/AnnotationLabels.h"
#include "job/jobinfo/JobInfo.h"
#include "job/jobviews/ItemOrgInfo.h"
#include "job/jobviews/JobViewDetails.h"
#include "manufacture/nesting/NestRecords.h"
#include "persist/StorableRegistry.h"
#include "reports/designers/CustomOrderList.h"
#include "views/layout/ExtJobLink.h"
#include "views/framelayout/FrameLayoutObj.h"
#include "views/layout/Layout3DObj.h"
#include "views/zones/ZoneClasses.h"

void RegisterJobClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // Without a registry the job object table at the end is not filled either.
    if (!registry)
        return;
    struct JobClassRow
    {
        uint32_t id;
        StorableFactory factory;
        const char16_t* name;
    };
    // In the order of the job file's class table; the classes of other
    // subsystems register through their own classes.
    const JobClassRow rows[] = {
        {ManualNestJob::ClassIdValue, &ManualNestJob::Create, u"ManualNestJob"},
        {JobInfo::ClassIdValue, &JobInfo::Create, u"JobInfo"},
        {ExtJobLink::ClassIdValue, &ExtJobLink::Create, u"ExtJobLink"},
        {DuplicatedItem::ClassIdValue, &DuplicatedItem::Create, u"DuplicatedItem"},
        {TimeLineJobInfo::ClassIdValue, &TimeLineJobInfo::Create, u"TimeLineJobInfo"},
        {Layout3DObj::ClassIdValue, &Layout3DObj::Create, u"Layout3DObj"},
    };
    // An id already present keeps its earlier factory, so a second call passes over these rows.
    for (const JobClassRow& row : rows)
        if (!registry->HasClass(row.id))
            RegisterStorableClass(registry, row.factory, row.id, row.name);
    CustomOrderList::RegisterStoredClass();
    JobViewDetails::RegisterStoredClass();
    ItemOrgInfo::RegisterStoredClass();
    AnnotationOptions::RegisterStoredClass();
    ItemDirectories::RegisterStoredClasses();
    // JobInfo itself already went through the table above, so its id has been dealt with before
    // this call.
    JobInfo::RegisterStoredClasses();
    ItemStruct::RegisterStoredClass();
    // The lists of the job hold these classes of other subsystems.
    Shell3D::RegisterStoredClass();
    RegisterFrameLayoutClasses();
    RegisterZoneClasses();
    RegisterEstimatingClasses();
    // The nested sheets with their nests, cut orders and tool work.
    nestrecords::RegisterStoredClasses();
    // Entries here are replaced by class id and not skipped, so repeating the call adds no
    // duplicates.
    RegisterBuiltInJobObjects();
}
