// JobCombinedObject: the report column of an item's combination text
// (insulation, airturns, dampers, stiffeners, splitters). It takes its text
// from its own properties when prepared; until those exist it prints nothing.
#ifndef VOK_REPORTS_LAYOUT_JOBLISTOBJECTS_H
#define VOK_REPORTS_LAYOUT_JOBLISTOBJECTS_H

#include "reports/layout/TextObject.h"

class JobCombinedObject : public TextObject
{
public:
    JobCombinedObject(int32_t id, const char16_t* caption, const char16_t* name)
        : TextObject(id, caption, name, 0x100000) {}
    TextObject* Clone() const override;
};

#endif
