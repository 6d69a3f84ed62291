// ItemCostObject: the cost fields of the data dictionary: the current item's
// price and cost by component, per unit or for the whole line, in currency.
#ifndef VOK_REPORTS_LAYOUT_ITEMCOSTOBJECT_H
#define VOK_REPORTS_LAYOUT_ITEMCOSTOBJECT_H

#include "reports/layout/TextObject.h"

class ItemStruct;

class ItemCostObject : public TextObject
{
public:
    enum : int32_t {
        UnitPrice = 31, LinePrice = 32, UnitCost = 133, LineCost = 231, MaterialCost = 218,
        MaterialLine = 223, FabCost = 220, FabLine = 222, InstallCost = 219, InstallLine = 221,
        MaterialPrice = 5036, FabPrice = 5037, InstallPrice = 5038
    };

    ItemCostObject(int32_t id, const char16_t* captionText, const char16_t* nameText,
                   uint32_t flags)
        : TextObject(id, captionText, nameText, flags) {}
    TextObject* Clone() const override;

    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    uint32_t GetUnit(int32_t) const override { return 0x40000; }

private:
    ItemStruct* Item() const;
};

#endif
