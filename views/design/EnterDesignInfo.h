// EnterDesignInfo: the item information grid narrowed to a design item
// record: one row for each property the carry-over offers, editing a copy of
// the source record that the store step writes back.
#ifndef VOK_VIEWS_DESIGN_ENTERDESIGNINFO_H
#define VOK_VIEWS_DESIGN_ENTERDESIGNINFO_H

#include <cstdint>

#include "database/services/DesignItemInfo.h"
#include "job/itemprops/ItemInfoPanel.h"

class EnterDesignInfo : public EnterItemInfo
{
public:
    // Null values with a carry-over: the carry-over's own values.
    EnterDesignInfo(Window* parent, StdSize* sizer, DesignLineCarryOver* carryOver,
                    DesignItemInfo* values);

    // Points the grid at the carry-over and the record (both may be null);
    // the grid's values become a copy of the record.
    void SetSource(DesignLineCarryOver* carryOver, DesignItemInfo* values);
    // One row per property the carry-over offers (none without one).
    void RebuildRows();

    // DataStore: load takes the source's values; a store the cells accept
    // writes every field back into the source.
    int32_t Load() override;
    int32_t Save() override;

    DesignLineCarryOver* CarryOver() const { return carryOver; }
    DesignItemInfo* Source() const { return sourceValues; }
    DesignItemInfo workValues;

private:
    DesignLineCarryOver* carryOver = nullptr;
    DesignItemInfo* sourceValues = nullptr;
};

#endif
