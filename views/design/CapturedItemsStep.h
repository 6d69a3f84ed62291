// CapturedItemsStep: one undo step for a tool that changes, deletes and adds
// job items through the design interface: copies of the items as they were
// before, the ids of the items added and the job's order of items before.
// Undoing removes the added items, puts the copies back in place of what is
// in the job now and the items back in their order.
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
    // The ids of the job's items in job order when the tool began; empty
    // leaves the order as undoing made it.
    DynArray<int64_t> order;
};

#endif
