// CamDesignInterface: the design interface bound to the job's 3D view: the
// design tools prompt for points in the view, see their design objects
// drawn there, and every edit of a design object or its fill becomes one
// undo step of the view. It also serves the design-mode pane's tools.
#ifndef VOK_VIEWS_DESIGN_CAMDESIGNINTERFACE_H
#define VOK_VIEWS_DESIGN_CAMDESIGNINTERFACE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "design/JobDesignInterface.h"

class DesignEditStep;
class FittingNodeDlg;
class ItemStruct;
class ScriptCmds;
class JobEventInfo;
class ogl3DLinesDrawFragment;
class DesignModePane;
class JobOpenGL3DViewContainer;
class Window;
class oglDesignObj;

class CamDesignInterface : public JobDesignInterface
{
public:
    // The snap flags design drawing keeps inside this mask.
    static constexpr uint32_t SnapMask = 0x837;
    // Prompt results.
    static constexpr int32_t InputPoint = 1;
    static constexpr int32_t InputFinished = 2;

    CamDesignInterface(int32_t ownerKey, ManualNestJob* job, JobOpenGL3DViewContainer* container,
                       DesignModePane* pane, Window* eventWindow);
    ~CamDesignInterface() override;

    using JobDesignInterface::GetDesignModeGui;

    int32_t IsImplemented() override { return 1; }
    int32_t SupportsMode(int32_t mode) override { return mode == 1 ? 1 : 0; }
    int32_t IsCommandAvailable(int32_t type) override;
    DesignModeGui* GetDesignModeGui() override;
    void* GetParentWindow() override;
    ServiceType* GetSelectedService() override;
    void SelectService(int32_t serviceId) override;

    // Job events for the event window (CamDesignEvents.cpp). Kind 1 edits
    // the item file of the button's entry at the index; kinds 2 and 4 take
    // the button's product off. Always 0; nothing is posted without an
    // event window or an entry.
    int32_t SendJobEvent(int32_t kind, void* source, int32_t index) override;
    // Asks the job window to save the job when automatic saving is on.
    void PrepareJobForFill() override;
    // Hands the event to the event window: sent (returns once handled) or
    // posted. 0 without a window or an event (the event is then freed).
    intptr_t PostJobEvent(JobEventInfo* event, bool send);
    // The job window's command that saves the job automatically.
    static constexpr int32_t AutoSaveCommand = 16;

    int64_t NewDesignObject(int64_t templateId) override;
    int32_t DrawDesignLine(int64_t id) override;
    int32_t AddLineThroughPoints(int64_t id, int32_t keep) override;
    int32_t RiseOrDrop(int64_t id, double level, double angle) override;
    int32_t MoveCurrentPoint(int64_t id, const Point3D& point) override;
    int32_t GetPickedPointCount() override { return picked.Count(); }
    void GetPickedPoints(DynArray<Point3D>& points) override;
    // The line the run being drawn is picked for; 0 while none is drawn.
    int64_t PickedPointsLine() const { return pickedFor; }
    int32_t OpenSizingDialog(int64_t id) override;
    // Brings the design object up to date with its service: expansions
    // of deleted items pruned, the service's settings and shape taken, the
    // network calculated and the changed nodes marked for filling; then
    // redrawn (CamDesignUpdate.cpp). 0 when a service is current and no
    // design object has the id.
    int32_t RefreshDesignObject(int64_t id) override;
    // Brings the transfer terminals of the design object up to date: each
    // design object whose flow one of them carries is first brought up to
    // date itself (its own transfers, then its flows summed and its lines
    // calculated), then the terminal takes the flow leaving its source
    // node. Nothing when called again while it runs; a design object is
    // visited once, so links that come round in a ring end. The number of
    // terminals given a flow.
    int32_t UpdateConnectedDesigns(int64_t id);
    // Refits the nodes marked for filling (their old fittings leave the job,
    // the new ones are named), one undo step; nothing for a frozen object.
    int32_t FillChangedNodes(int64_t id) override;
    // Updates the design object, then fills it (nothing for a frozen one).
    int32_t RefreshAndFill(int64_t id, int32_t noReport) override;
    void FillDesignObject(DesignObj* object) override;
    void RemoveFillItems(int64_t id) override;
    void Redraw(int64_t id, int32_t flags) override;
    int64_t RedrawAll(int32_t flags) override;
    void RefreshView() override;
    int32_t CancelPendingInput(int32_t allLevels) override;
    int32_t PickPoint(Point3D& point, const char16_t* prompt, int32_t snapFlags,
                      const Point3D* basePoint) override;
    // Clicks on nodes of the design object toggle their selection until the
    // finish key; the sizing dialog's rows follow.
    void SelectNodes(int64_t id) override;
    // The node whose drawing is nearest the window point, within the pick
    // distance; -1 for none.
    int32_t NodeAtWindowPoint(DesignObj* object, int32_t x, int32_t y);
    static constexpr int32_t PickPixels = 8;
    // Clicks on lines toggle their selection; the finish key deletes the
    // selected lines (and their fill) as one undo step, Escape keeps them.
    int32_t DeleteSelectedLines(int64_t id) override;
    int32_t SectionAtWindowPoint(DesignObj* object, int32_t x, int32_t y);
    // The design object whose line or node is clicked (0 when the prompt
    // ends without one on a design object). The point takes the node
    // clicked, else the place on the line under the click.
    using DesignInterface::PickDesignObject;
    int64_t PickDesignObject(int32_t mode, const char16_t* prompt, Point3D* point) override;

    // ---- edits of a design object in the view (CamDesignEdits.cpp) --------------
    // Picks lines to move, a base point and targets: each target moves the
    // design object from the base point as one undo step, until Escape.
    int32_t MoveDesignLines(int64_t id) override;
    // Node types of InsertNode.
    static constexpr int32_t PlaceFittingNode = 0;
    static constexpr int32_t PlaceTerminalNode = 5;
    static constexpr int32_t ChooseSourceNode = 6;
    // Places copies of the node: a fitting on the line under each click, a
    // terminal on the open end clicked; with a run being drawn, once at its
    // last point. Type 6 makes the clicked node the source. Each placing is
    // one undo step.
    int32_t InsertNode(int64_t id, int32_t type, LineNode* nodeTemplate) override;
    // Places the service button's node as InsertNode does: type 0 a fitting
    // of the button's kind named by its code, type 5 a terminal, type 6 the
    // source node (no button needed). Nothing for another type or without a
    // button. Always 1.
    int32_t PlaceFitting(int64_t id, int32_t type, ScriptCmds* button);
    // The node where the first picked line meets the others becomes a
    // complex node listing those lines (first line first); one undo step.
    // The template must be of the complex node kind.
    void SelectLinesForComplexNode(DesignObj* object, LineNode* nodeTemplate) override;
    // Clicks toggle nodes and placed fittings until the finish key, which
    // takes the fittings and terminals picked out (a plain node keeps a
    // line's end) with their fill as one undo step; Escape keeps them.
    int32_t DeleteSelectedNodes(int64_t id) override;
    // The placed fitting under the window point; -1 for none.
    int32_t FittingAtWindowPoint(DesignObj* object, int32_t x, int32_t y);
    // Clicks toggle lines of the selection until the finish key (Shift
    // takes them out); the last prompt result.
    int32_t PickLines(int64_t id, const char16_t* prompt);
    // The line under the window point and where along it (0 to 1); -1 none.
    int32_t SectionAtWindowPoint(DesignObj* object, int32_t x, int32_t y, double& along);

    // ---- picks and lookups for the design code (CamDesignQueries.cpp) ---------
    void DeleteDesignObject(int64_t id) override { RemoveIfEmpty(id); }
    // The job items the user selects in the view, appended in the
    // selection's order; the list's count.
    int32_t GetSelectedItems(DynArray<int64_t>& ids) override;
    // Each click on a design object toggles its id in the list (and its
    // selection in the view) until the prompt ends; the list's count.
    int32_t PickDesignObjects(int32_t mode, const char16_t* prompt,
                              DynArray<int64_t>& ids) override;
    // The job's items in job order, kept until released; a held snapshot
    // is not taken again.
    int32_t CollectSnapItems() override;
    void RedrawItem(int64_t id, int32_t flags) override;
    void HighlightExpansion(const NodeExpansion& expansion, int32_t on) override;
    // The names of the program's line styles that a design line may take:
    // the standard one and every style that is not the program's own.
    int32_t CollectStyleNames(DynPtrArray<VokText>& names) override;
    // The job's straights (with extraKinds also the items of the straight-
    // like pattern numbers); with a view only those shown in it.
    void CollectVisibleItems(DynPtrArray<ItemStruct>& items, int32_t extraKinds) override;
    // Polylines the user draws in the view until one ends with fewer than
    // two points: each leg becomes a line of the list (and of the slice
    // drawing while the slice tool runs).
    void PickSliceLines(DynPtrArray<Line3D>& lines) override;
    // The slice tool: cut lines sketched in the view (shown while it runs),
    // then its dialog over them; what OK changes is one undo step.
    void OpenSliceTool() override;
    // The title of the slice tool's undo step.
    static constexpr int32_t SliceStepText = 2122;
    // Group and display values of a sketched line.
    static constexpr int32_t SketchLineGroup = 63;
    static constexpr int32_t SketchLineDisplay = 1;
    // The drawing of the sketched lines while the slice tool runs; owned by
    // the view.
    ogl3DLinesDrawFragment* linesDrawing = nullptr;
    // ---- capture for one compound undo step (CamDesignCapture.cpp) -----------
    // Between the two, the items that change (told by TrackItem), the items
    // deleted and the items added through the interface make one undo step
    // with the title; nothing captured, no step.
    void BeginCapture();
    void EndCapture(int32_t titleText);
    bool IsCapturing() const { return capturing != 0; }
    // Keeps a copy of the job item before it changes; 1 when taken, 0 when
    // not capturing, without a view or item, or when it was taken already.
    int32_t TrackItem(int64_t id) override;
    int32_t AddFillItem(ItemStruct* item) override;
    int32_t DeleteJobItem(int64_t id) override;
    int32_t capturing = 0;
    DynPtrArray<ItemStruct> capturedChanged{true};
    DynPtrArray<ItemStruct> capturedDeleted{true};
    DynArray<int64_t> capturedAddedIds;
    // The job's item ids in job order when the capture began.
    DynArray<int64_t> capturedOrder;
    int32_t updatingConnected = 0;
    // The design object whose line or node is under the window point.
    DesignObj* DesignAtWindowPoint(int32_t x, int32_t y);

    // Takes an empty design object out of the job, unless it is the job's
    // only one; true when it was removed.
    bool RemoveIfEmpty(int64_t id);
    // The sizing that the sizing dialog runs: terminal flows summed into the
    // lines and the lines sized, as one undo step. False when the network is
    // not a tree reached from its source.
    bool SizeFromTerminals(int64_t id);
    // Gives the nodes their flows (making open ends terminals), then sizes
    // as SizeFromTerminals, all as one undo step. False when the network
    // cannot be sized; the flows are written all the same.
    bool SizeWithFlows(int64_t id, const DynArray<int32_t>& nodes, const DynArray<double>& flows);
    // Sets a terminal's flow (making an open end a terminal), one undo step.
    bool SetTerminalFlowAt(int64_t id, int32_t node, double flow);
    // An undo step holding the design object (and its fill) as it is now;
    // CommitStep pushes it unless nothing changed.
    DesignEditStep* BeginStep(int32_t captionText, int64_t id);
    void CommitStep(DesignEditStep* step);

    // Support operations for the design code (carry-over values of the
    // interface, straight lengths, the database's working size).
    bool CopyCarryOver(DesignObj* object, LineSection* section);
    bool CopyCarryOverFromNode(DesignObj* object, LineNode* node);
    void ResetCarryOver();
    double StraightLength(const ItemStruct* item);
    void SetWorkingSize(double width, double depth);

    // The fitting node dialog for the node of the design object: the one
    // opened before is deleted; this one runs modeless with the view as
    // parent. Its edits make one undo step when it closes. The request is a
    // button of the fitting complex node kind and stays the caller's.
    using JobDesignInterface::OpenFittingNodeDialog;
    bool OpenFittingNodeDialog(int64_t id, ScriptCmds* request, int32_t node);
    // The item's own editor (the take-off dialog) on an item placed by
    // hand; true when the user accepted it.
    bool EditNodeItem(ItemStruct* item);
    // Replaces the item editor (tests); null puts the take-off dialog back.
    typedef bool (*NodeItemEditor)(ItemStruct* item);
    NodeItemEditor nodeItemEditor = nullptr;
    FittingNodeDlg* fittingNodeDialog = nullptr;
    // The line that becomes current goes to every modeless design dialog:
    // the registered ones, the sizing dialog and the fitting node dialog.
    void SetDialogsObject(DesignObj* object) override;

    JobOpenGL3DViewContainer* Container() const { return viewContainer; }
    DesignModePane* Pane() const { return designPane; }
    // The drawing of the design object in the view, made when missing.
    oglDesignObj* DrawingOf(DesignObj* object, bool make);

    uint32_t snapFlags = 0x817;
    JobOpenGL3DViewContainer* viewContainer;
    DesignModePane* designPane;
    Window* eventWindow;
    ManualNestJob* job;
    Window* sizingDialog = nullptr;

private:
    // The point the last click of a prompt gave, on the working level.
    bool ClickPoint(Point3D& point, double level);
    void ShowPending(int64_t id);
    // The refusal of an input: the error beep and a flash of the view.
    void Refuse();

    DynArray<Point3D> picked;
    int64_t pickedFor = 0;
};

#endif
