/*
 * Builds the copy of a combined column from id, caption and name.
 */
#include "reports/layout/JobListObjects.h"

TextObject* JobCombinedObject::Clone() const
{
    return new JobCombinedObject(Id(), caption.CStr(), Name().CStr());
}

