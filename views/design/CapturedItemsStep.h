// CapturedItemsStep: one undo step for a tool that changes, deletes and adds
// job items through the design interface: copies of the items as they were
// before and the ids of the items added. Undoing removes the added items and
// puts the copies back in place of (or beside) what is in the job now.
#ifndef VOK_VIEWS_DESIGN_CAPTUREDITEMSSTEP_H
#define VOK_VIEWS_DESIGN_CAPTUREDITEMSSTEP_H

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "views/commands/oglCommand.h"

class ItemStruct;
class JobOpenGL3DViewContainer;
class ManualNestJob;

class CapturedItemsStep : public oglCommand
{
public:
    // Takes the copies out of the list.
    CapturedItemsStep(const VokText& caption, ManualNestJob* job,
                      JobOpenGL3DViewContainer* container, DynPtrArray<ItemStruct>& before,
                      const DynArray<int64_t>& addedIds);

    VokText GetName() const override { return name; }
    int32_t Undo(JobOpenGL3DView* view, ProgressBar* progress) override;

    VokText name;
    ManualNestJob* job;
    JobOpenGL3DViewContainer* container;
    DynPtrArray<ItemStruct> before{true};
    DynArray<int64_t> addedIds;
};

#endif
