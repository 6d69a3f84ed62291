// JobCombinedObject and LinearNestObject: text objects that print a list
// over the job: the names of the jobs combined into it, one a line, and the
// item's lengths in the linear nest (no linear nest is kept, so it prints
// nothing).
#ifndef VOK_REPORTS_LAYOUT_JOBLISTOBJECTS_H
#define VOK_REPORTS_LAYOUT_JOBLISTOBJECTS_H

#include "reports/layout/TextObject.h"

class JobCombinedObject : public TextObject
{
public:
    JobCombinedObject(int32_t id, const char16_t* caption, const char16_t* name)
        : TextObject(id, caption, name, 0x100000) {}
    TextObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
};

class LinearNestObject : public TextObject
{
public:
    LinearNestObject(int32_t id, const char16_t* caption, const char16_t* name)
        : TextObject(id, caption, name, 0x100000) {}
    TextObject* Clone() const override;
};

#endif
