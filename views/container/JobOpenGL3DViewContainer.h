// JobOpenGL3DViewContainer: the view container over a job, the main frame's
// 3D page. It keeps the view's drawables in step with the job's items and
// brings new items into the job through the view.
#ifndef VOK_VIEWS_CONTAINER_JOBOPENGL3DVIEWCONTAINER_H
#define VOK_VIEWS_CONTAINER_JOBOPENGL3DVIEWCONTAINER_H

#include "views/container/oglBaseContainer.h"

class ItemStruct;

class JobOpenGL3DViewContainer : public oglBaseContainer
{
public:
    // Refresh kinds.
    static constexpr int32_t RefreshUpdate = 0;
    static constexpr int32_t RefreshRebuild = 1;
    static constexpr int32_t RefreshFullReset = 2;
    static constexpr int32_t RefreshPending = 3;
    static constexpr int32_t RefreshGroups = 4;
    // The gap between items laid out in a grid, metric and imperial.
    static constexpr double GridGapMetric = 50.0;
    static constexpr double GridGapImperial = 2.0;

    // The owner receives the job events; the job stays the owner's.
    JobOpenGL3DViewContainer(Window* parent, Window* owner, ManualNestJob* job,
                             uint32_t features);
    ~JobOpenGL3DViewContainer() override;

    // Creates the window in the parent at the rectangle and shows the job.
    bool CreatePage(HWND parentHandle, const RECT& rect);

    // Brings the drawables of the listed objects (null: every item) and of
    // the items of the shown links in step with the job: drawables of
    // objects gone go, missing ones are made, out-of-date ones rebuilt; the
    // job's items not yet placed are laid out.
    // The number of drawables built.
    int32_t RefreshObjects(int32_t kind, const DynPtrArray<Storable>* objects);
    // Hands the new item to the owner to join the job, placed where it is
    // or, without a place, laid out beside the shown items. Takes the item
    // on 1; on 0 (the job did not take it) the caller still owns it.
    int32_t AddAndPlaceItem(ItemStruct* item, const char16_t* filePath,
                            const char16_t* secondText);
    // Ends a waiting command and drops every drawable.
    void ResetContents();
    bool IsBusy() const { return IsWaitingForInput() || refreshing != 0; }
    // The standard view number (0 when the camera is none of them).
    int32_t CurrentView();
    int32_t DrawingStyle() const;
    ManualNestJob* Job() const { return job; }

    Window* owner;
    ManualNestJob* job;
    int32_t refreshing;

private:
    // The model job of the link at the index, null when none is loaded.
    ManualNestJob* LinkJob(int32_t index) const;
    // The linked job while one of the job's links shows it, else null.
    ManualNestJob* ShownLinkJob(const ManualNestJob* linked) const;
    // Lays the items out in a grid from the start point, row by row.
    void LayOutUnplaced(DynPtrArray<ItemStruct>& items, bool sceneHadObjects);
};

#endif
