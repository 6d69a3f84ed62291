// EditMaintainedInfo: the database editor's page of maintained information:
// a tick list of the values a new item takes over from the job's maintained
// item, with buttons that open the maintained item, the take-off default
// specifications and the multiple-item property list.
#ifndef VOK_JOB_ITEMPROPS_EDITMAINTAINEDINFO_H
#define VOK_JOB_ITEMPROPS_EDITMAINTAINEDINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "database/CustomTakeOffInfo.h"
#include "database/MaintainedInfo.h"
#include "gui/dialogs/PropertyDialog.h"

class CustomDataDef;
class CustomOrderList;
class ItemStruct;
class ManualNestJob;
class TickListView;
class UniDataDef;

class EditMaintainedInfo : public PropertyPage
{
public:
    enum : int32_t { IdList = 5646, IdOpenItem = 5032, IdTakeoffSpecs = 5327, IdCustomise = 5513 };

    // Null target, targetProperties or definitions take the database's own.
    EditMaintainedInfo(PropertyDialog* editor, ManualNestJob* job, MaintainedInfo* target,
                       DynPtrArray<CustomTakeOffInfo>* targetProperties,
                       CustomDataDef* definitions, int32_t mode);
    ~EditMaintainedInfo() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;
    int32_t OnSetActive(int32_t pageIndex) override;
    int32_t OnKillActive(int32_t direction) override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;

    void OpenMaintainedItem();
    void OpenTakeoffSpecs();
    void CustomiseProperties();

    TickListView* List() const { return list; }
    MaintainedInfo& Working() { return working; }
    DynPtrArray<CustomTakeOffInfo>& WorkingProperties() { return workingProperties; }
    // The list row of a switch (MaintainedInfo::Keep...), -1 when not shown.
    int32_t RowOfSwitch(int32_t keep) const;
    int32_t CustomRowCount() const { return customRows.Count(); }
    int32_t CustomRow(int32_t i) const
    {
        return const_cast<DynArray<int32_t>&>(customRows).At(i);
    }

protected:
    // Whether the data dictionary defines the field.
    virtual bool FieldDefined(int32_t fieldId) const;

private:
    void CollectCustomTicks();
    void Arrange();

    TickListView* list = nullptr;
    ManualNestJob* job;
    MaintainedInfo working;
    MaintainedInfo* target;
    DynPtrArray<CustomTakeOffInfo>* targetProperties;
    DynPtrArray<CustomTakeOffInfo> workingProperties{true};
    DynArray<int32_t> customTicks;
    DynPtrArray<UniDataDef> customDefinitions{false};
    CustomDataDef* definitions;
    DynArray<int32_t> customRows;
    DynArray<int32_t> switchRows;
    int32_t mode;
};

#endif
