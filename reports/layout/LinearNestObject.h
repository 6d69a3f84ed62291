// LinearNestObject and LinearNestProperties: the report column that makes an
// item report list the job's straights by the stock bars they are cut from,
// and the nesting settings it keeps (mode, stock length, three allowances).
#ifndef VOK_REPORTS_LAYOUT_LINEARNESTOBJECT_H
#define VOK_REPORTS_LAYOUT_LINEARNESTOBJECT_H

#include <cstdint>

#include "reports/layout/ReportProperties.h"
#include "reports/layout/TextObject.h"

class LinearNestProperties : public ReportProperties
{
public:
    static constexpr uint32_t ClassIdValue = 111102601;
    static constexpr int32_t KindLinearNest = 17;

    LinearNestProperties();
    LinearNestProperties(const LinearNestProperties& other);
    LinearNestProperties& operator=(const LinearNestProperties& other);

    static Storable* Create();
    static void RegisterStoredClass();
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    ObjectProperties* Clone() const override;

    int32_t mode = 1;
    // Stock length, then the allowances at the bar's start, at its end and
    // between pieces.
    double values[4] = {6000, 0, 0, 0};
};

class LinearNestObject : public TextObject
{
public:
    static constexpr int32_t FieldBars = 5309;

    LinearNestObject(int32_t id, const char16_t* caption, const char16_t* name, uint32_t flags)
        : TextObject(id, caption, name, flags) {}
    TextObject* Clone() const override;
    ObjectProperties* CreateProperties() const override;
    // The bars the current item is cut from, numbered from 1 ("1, 3"); the
    // number of the first.
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    uint32_t GetUnit(int32_t) const override { return NoUnit; }
};

#endif
