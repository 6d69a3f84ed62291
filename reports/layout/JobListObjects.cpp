#include "reports/layout/JobListObjects.h"

#include "job/document/ManualNestJob.h"
#include "reports/layout/ReportContext.h"

TextObject* JobCombinedObject::Clone() const
{
    return new JobCombinedObject(Id(), caption.CStr(), Name().CStr());
}

VokText JobCombinedObject::GetText(int32_t, int32_t, const ObjectProperties*) const
{
    const ManualNestJob* job = context ? static_cast<const ManualNestJob*>(context->GetJob()) : nullptr;
    if (!job)
        return VokText();
    VokText text;
    for (int32_t i = 0; i < job->sourceJobInfos.Count(); ++i) {
        const JobInfo* info = job->sourceJobInfos.Items()[i];
        if (!info)
            continue;
        if (!text.IsEmpty())
            text += u"\n";
        text += info->name;
    }
    return text;
}

TextObject* LinearNestObject::Clone() const
{
    return new LinearNestObject(Id(), caption.CStr(), Name().CStr());
}
