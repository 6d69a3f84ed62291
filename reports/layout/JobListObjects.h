// JobCombinedObject and LinearNestObject: the report columns of an item's
// combination text (insulation, airturns, dampers, stiffeners, splitters)
// and of a linear nest. Both take their texts from their own properties
// when prepared; until those exist they print nothing.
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

class LinearNestObject : public TextObject
{
public:
    LinearNestObject(int32_t id, const char16_t* caption, const char16_t* name)
        : TextObject(id, caption, name, 0x100000) {}
    TextObject* Clone() const override;
};

#endif
