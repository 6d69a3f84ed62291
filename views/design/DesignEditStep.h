// DesignEditStep: the undo step of one design edit: the design object and
// the job items that filled it as they were before. Undoing puts the copy
// of the design object back, removes the items the edit added and restores
// the items it removed.
#ifndef VOK_VIEWS_DESIGN_DESIGNEDITSTEP_H
#define VOK_VIEWS_DESIGN_DESIGNEDITSTEP_H

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "views/commands/oglCommand.h"

class DesignObj;
class ItemStruct;
class JobOpenGL3DViewContainer;
class ManualNestJob;

class DesignEditStep : public oglCommand
{
public:
    // The object null: the step of creating a design object (undo removes it).
    DesignEditStep(const VokText& caption, ManualNestJob* job, JobOpenGL3DViewContainer* container,
                   DesignObj* object, int64_t id);
    ~DesignEditStep() override;

    VokText GetName() const override { return name; }
    int32_t Undo(JobOpenGL3DView* view, ProgressBar* progress) override;

    // False when the edit changed neither the design object nor the job's
    // items.
    bool HasChanges() const;
    // Notes the items the edit added, the ones undoing removes; called once
    // the edit is done.
    void Seal();

    VokText name;
    ManualNestJob* job;
    JobOpenGL3DViewContainer* container;
    int64_t designId;
    DesignObj* before = nullptr;
    // The job's item ids before the edit, and copies of the items that filled
    // the design object then.
    DynArray<int64_t> itemIds;
    DynPtrArray<ItemStruct> fillItems{true};
    DynArray<int64_t> addedIds;
    // Set by the edit when it changed the design object itself.
    bool edited = false;
};

// The job's design object with the id, null when none.
DesignObj* FindJobDesign(ManualNestJob* job, int64_t id);

#endif
