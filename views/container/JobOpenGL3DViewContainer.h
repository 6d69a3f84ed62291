// JobOpenGL3DViewContainer: the view container over a job, the main frame's
// 3D page. It keeps the view's drawables in step with the job's items and
// brings new items into the job through the view.
#ifndef VOK_VIEWS_CONTAINER_JOBOPENGL3DVIEWCONTAINER_H
#define VOK_VIEWS_CONTAINER_JOBOPENGL3DVIEWCONTAINER_H

#include "views/container/NewItemAnnotations.h"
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
    // Brings a new item into the job through the view: the user completes
    // it where it needs input, it is joined at the current end or placed
    // with the cursor, then handed to the owner to join the job, and its far
    // end becomes the current end. 1 when placed and handed over (the job
    // owns it then); 0 when the user cancelled or the job refused it (the
    // caller still owns it).
    int32_t AddAndPlaceItem(ItemStruct* item, const char16_t* filePath,
                            const char16_t* secondText);
    // Lets the user complete a new item: no dialog when it needs no input
    // (unless Alt is held), else the take-off dialog or the item's property
    // dialog. 1 when completed, 0 when the dialog was cancelled.
    int32_t EnterAddedItem(ItemStruct* item, const char16_t* firstText, const char16_t* secondText,
                           bool connect, bool offer);
    // Joins the new item at the current end by its end (-1: chosen here);
    // the index of its end that the run continues from, or -1 when nothing
    // was joined.
    int32_t ConnectToCurrentEnd(ItemStruct* item, int32_t end, DynPtrArray<ItemStruct>& added);
    // Puts the new item's end on the placed item's end, facing it; the new
    // item's other main end, or -1 when the ends cannot meet.
    int32_t JoinItemEnds(ItemStruct* placed, int32_t placedEnd, ItemStruct* item, int32_t end,
                         DynPtrArray<ItemStruct>& added);

    // Gives a newly added item's drawable the annotations new items get;
    // run: it continues a run, with the working size from before it came.
    void AnnotateNewItem(oglDrawable* drawable, bool run, double workingWidth,
                         double workingDepth);
    NewItemAnnotations newItemAnnotations;

    // ---- the current end: where new items are joined ------------------------------------
    bool HasCurrentEndItem() const;
    // The drawable of the current end's item, null when there is none.
    oglDrawable* CurrentEndDrawable() const;
    int32_t CurrentEndIndex() const { return HasCurrentEndItem() ? currentEndIndex : -1; }
    // The job's item of the current end, found by its id.
    ItemStruct* CurrentEndItem() const;
    // Makes the end of the drawable's item the current end and redraws.
    void MarkCurrentEnd(oglDrawable* drawable, int32_t end);
    void ClearCurrentEnd();
    // The last add, for tests: the dialog it ran (0 none, 1 take-off, 2
    // property dialog) and whether it was joined at the current end.
    int32_t lastAddDialog;
    int32_t lastAddJoined;
    // Ends a waiting command and drops every drawable.
    void ResetContents();
    bool IsBusy() const { return IsWaitingForInput() || refreshing != 0; }
    // The standard view number (0 when the camera is none of them).
    int32_t CurrentView();
    int32_t DrawingStyle() const;
    ManualNestJob* Job() const { return job; }

    // ---- the job behind the view's actions (JobOpenGL3DViewContainerEdit.cpp) --------
    // Items put back after a removal return to their former index as they
    // were; other objects join the job. The owner is told of the items.
    int32_t AcceptObjects(DynPtrArray<Storable>& objects) override;
    // The owner deletes them from the job (the job itself without an owner);
    // where each item stood is remembered for putting it back.
    int32_t RemoveObjects(DynPtrArray<Storable>& objects) override;
    // The job updates the old object from the new one; the drawable of the
    // object that stands is built again.
    Storable* ReplaceObject(Storable* old, Storable* replacement) override;

    // ---- model export (JobOpenGL3DViewContainerExport.cpp) -----------------------------
    // EXPORT3D: the selected items and shell models written to the file the
    // save dialog gives, the writer picked by the file kind chosen. REGEN in
    // the typed argument rebuilds the items' models for the file. 1 when a
    // file was written.
    int32_t ExportModel(int32_t initialIndex);
    // The selected items and shell models as an IFC file of the path's
    // kind; false (with the reason in why) when it was not written.
    bool ExportIfc(const VokText& path, bool regenerate, VokText* why);
    // The save dialog's 3D file kinds, in order: text id and pattern.
    static const int32_t ExportKindCount = 13;
    static int32_t ExportKindText(int32_t index);
    static const char16_t* ExportKindPattern(int32_t index);
    // The folder of the last export, relative to the program's projects
    // folder; the file kind last chosen (1-based); the export-attribute set
    // (the name of an ".IAX" file, empty for none).
    VokText lastExportFolder;
    int32_t exportKind3D = 8;
    VokText exportAttributeSet;
    // The file the last export wrote, empty when it wrote none.
    VokText lastExportPath;

    Window* owner;
    ManualNestJob* job;
    int32_t refreshing;
    // The current end by the item's id (0: none), so an item that goes
    // leaves no end behind.
    int64_t currentEndId;
    int32_t currentEndIndex;
    // Where removed items stood in the job's list, by id, latest last.
    DynArray<int64_t> removedIds;
    DynArray<int32_t> removedIndexes;

protected:
    // The dialogs that complete a new item; true on OK.
    virtual bool RunTakeOffDialog(ItemStruct* item, const char16_t* firstText);
    virtual bool RunPropertyDialog(ItemStruct* item, const char16_t* firstText);

private:
    // The model job of the link at the index, null when none is loaded.
    ManualNestJob* LinkJob(int32_t index) const;
    // The linked job while one of the job's links shows it, else null.
    ManualNestJob* ShownLinkJob(const ManualNestJob* linked) const;
    void AddExportWords();
    // Lays the items out in a grid from the start point, row by row.
    void LayOutUnplaced(DynPtrArray<ItemStruct>& items, bool sceneHadObjects);
};

#endif
