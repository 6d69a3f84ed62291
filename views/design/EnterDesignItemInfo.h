// EnterDesignItemInfo: the property page that edits design item records in
// an EnterDesignInfo grid: one record (or the carry-over's own values), or
// several at once, merged so that the values they do not share show mixed;
// OK writes the values not left mixed into every record.
#ifndef VOK_VIEWS_DESIGN_ENTERDESIGNITEMINFO_H
#define VOK_VIEWS_DESIGN_ENTERDESIGNITEMINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "design/DesignInfoMerge.h"
#include "gui/dialogs/PropertyDialog.h"

class DesignItemInfo;
class DesignLineCarryOver;
class EnterDesignInfo;

class EnterDesignItemInfo : public PropertyPage
{
public:
    // A bare page: records come with SetRecords.
    explicit EnterDesignItemInfo(Window* owner);
    // One record; null edits the carry-over's own values.
    EnterDesignItemInfo(PropertyDialog* dialog, DesignLineCarryOver* carryOver,
                        DesignItemInfo* record);
    // Several records (not owned) edited together.
    EnterDesignItemInfo(PropertyDialog* dialog, DesignLineCarryOver* carryOver,
                        const DynPtrArray<DesignItemInfo>& records);
    ~EnterDesignItemInfo() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    // Edits these records from now on; with the caption flag the caption
    // says how many.
    void SetRecords(DesignLineCarryOver* carryOver, const DynPtrArray<DesignItemInfo>& records,
                    bool caption);
    // Nothing to edit: the grid empties.
    void Detach();

    EnterDesignInfo* Grid() const { return grid; }
    const DesignInfoMerge& Merge() const { return merge; }

private:
    void SetCountCaption();

    EnterDesignInfo* grid = nullptr;
    DesignInfoMerge merge;
    DesignLineCarryOver* carryOver = nullptr;
    DesignItemInfo* record = nullptr;
};

#endif
