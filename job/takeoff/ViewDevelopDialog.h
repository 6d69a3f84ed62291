// ViewDevelopDialog: steps through the stored parts an item developed into,
// one at a time, in a development view with the part's size and area beside it.
#ifndef VOK_JOB_TAKEOFF_VIEWDEVELOPDIALOG_H
#define VOK_JOB_TAKEOFF_VIEWDEVELOPDIALOG_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class DevelopmentView;
class ItemStruct;
class Part;
class StoredPart;

class ViewDevelopDialog : public FormDialog
{
public:
    enum : int32_t {
        IdNext = 2524, IdPrevious = 2525, IdViewHost = 2526, IdWidth = 2534, IdHeight = 2535,
        IdArea = 2536, IdCounter = 2537, IdNoQuantity = 3414
    };

    // The item's stored parts; the item stays the caller's.
    ViewDevelopDialog(Window* parent, ItemStruct* item);
    ~ViewDevelopDialog() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;

    // Shows the entry at the index; false when it has no part figures.
    bool ShowPart();
    void Step(int32_t by);
    int32_t GetIndex() const { return index; }
    int32_t GetCount() const { return count; }
    Part* ShownPart() const;
    StoredPart* ShownEntry() const;
    // Whether none of the shown part is made (its quantity is 0).
    bool IsUnplanned() const;
    DevelopmentView* View() const { return view; }
    const VokText& CounterText() const { return counterText; }

private:
    ItemStruct* item;
    DevelopmentView* view;
    DynPtrArray<StoredPart> entries{false};
    DynArray<int32_t> unplanned;
    int32_t index;
    int32_t count;
    VokText counterText;
};

#endif
