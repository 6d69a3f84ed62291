// DesignInterface: what the design tools, the service button windows and the
// fill engine act through on a design network and the job that holds it:
// virtual operations whose bodies here do nothing and answer a neutral value
// (so a fill also runs without a view), and the state the fill keeps between
// nodes and design objects: the current service, the job override, the
// carry-over values, the candidate buttons of the node being filled, the
// item cache and the open modeless design dialogs. DesignModeGui: the
// design-mode pane that takes design commands with a button.
#ifndef VOK_DESIGN_DESIGNINTERFACE_H
#define VOK_DESIGN_DESIGNINTERFACE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/services/DesignItemInfo.h"
#include "database/services/TemplateSizeBands.h"
#include "design/ButtonName.h"
#include "design/DesignDialogRegistry.h"
#include "design/DesignItemCache.h"
#include "geometry/kernel/Point3D.h"

class CacheItem;
class DesignObj;
class ItemStruct;
class Line3D;
class LineNode;
class LineSection;
class ManualNestJob;
class NodeExpansion;
class ScriptCmds;
class ServiceType;
class SystemDef;

class DesignModeGui
{
public:
    virtual ~DesignModeGui() = default;
    // Sends the design command with the button; false when the design mode is off.
    virtual bool SendCommand(int32_t commandId, ScriptCmds* button) { return false; }
    // Runs the content download with the context; on success the item
    // files it delivered are appended to files.
    virtual bool ImportContent(void* context, DynPtrArray<VokText>& files) { return false; }
};

class DesignInterface
{
public:
    // Option 1: the exclude-from-fill flags of buttons and tabs.
    enum : int32_t { OptionFillExclusion = 1 };
    // Node list selectors.
    enum : int32_t { NodeList = 0, PlacedNodeList = 1 };

    explicit DesignInterface(int32_t ownerKey = 0);
    virtual ~DesignInterface();
    DesignInterface(const DesignInterface&) = delete;
    DesignInterface& operator=(const DesignInterface&) = delete;

    // ---- the service button windows ---------------------------------------
    virtual int32_t CanAct() { return 0; }
    virtual bool SupportsOption(int32_t option) { return false; }
    virtual bool SupportsAction(int32_t kind) { return false; }
    // itemIndex -1: no item chosen.
    virtual void DoButtonAction(int32_t kind, ScriptCmds* button, int32_t itemIndex) {}
    // The n-th product entry counted over the button's items with entries.
    virtual void DoProductEntryAction(ScriptCmds* button, int32_t entry) {}
    virtual DesignModeGui* GetDesignModeGui() { return nullptr; }
    // Empties the item cache.
    virtual void FlushItemCache() { itemCache.Flush(); }

    // ---- the design operations (ids are job object ids) ---------------------
    virtual void SelectService(int32_t serviceId) {}
    virtual int32_t IsImplemented() { return 0; }
    virtual int32_t SupportsMode(int32_t mode) { return 0; }
    virtual int32_t IsCommandAvailable(int32_t group) { return 0; }
    virtual int32_t SendJobEvent(int32_t kind, void* source, int32_t index) { return 0; }
    virtual int64_t NewDesignObject(int64_t templateId) { return 0; }
    virtual void DeleteDesignObject(int64_t id) {}
    // The design object the user picks, 0 for none; with a point, it takes
    // the place on the object that was picked.
    virtual int64_t PickDesignObject(int32_t mode, const char16_t* prompt, Point3D* point)
    {
        return 0;
    }
    int64_t PickDesignObject(int32_t mode, const char16_t* prompt)
    {
        return PickDesignObject(mode, prompt, nullptr);
    }
    virtual int32_t GetSelectedItems(DynArray<int64_t>& ids) { return 0; }
    virtual int32_t PickDesignObjects(int32_t mode, const char16_t* prompt, DynArray<int64_t>& ids)
    {
        return 1;
    }
    virtual int32_t DrawDesignLine(int64_t id) { return 1; }
    virtual int32_t LineCommand(int64_t id) { return 1; }
    virtual int32_t DeleteSelectedLines(int64_t id) { return 1; }
    virtual int32_t InsertNode(int64_t id, int32_t nodeKind, LineNode* nodeTemplate) { return 1; }
    virtual int32_t DeleteSelectedNodes(int64_t id) { return 1; }
    virtual int32_t OpenSizingDialog(int64_t id) { return 1; }
    virtual int32_t RefreshDesignObject(int64_t id) { return 1; }
    virtual int32_t RefreshAndFill(int64_t id, int32_t quiet) { return 1; }
    virtual int32_t FillChangedNodes(int64_t id) { return 1; }
    virtual int32_t RefillSelectedNodes(int64_t id) { return 1; }
    virtual int32_t MoveDesignLines(int64_t id) { return 1; }
    virtual int32_t HasNoDesignObject(int64_t id) { return FindDesignObject(id) ? 0 : 1; }
    virtual int32_t HasNoDesignObjectAlt(int64_t id) { return HasNoDesignObject(id); }
    // Joins other design objects into this one; 1 at once without the object.
    virtual int32_t JoinDesignObjects(int64_t id);
    // Removes every item that filling placed for the object's nodes and lines.
    virtual void RemoveFillItems(int64_t id) {}
    // 1 at once without the object.
    virtual int32_t ShowFillReport(int64_t id);
    virtual int32_t DeleteJobItem(int64_t id) { return 0; }
    virtual void PrepareJobForFill() {}
    virtual void Reserved33() {}
    virtual void SelectLines(DesignObj* object) {}
    virtual void SelectNodes(int64_t id) {}
    virtual int32_t AddDesignObjectToJob(DesignObj* object) { return 0; }
    virtual int32_t AddFillItem(ItemStruct* item) { return 0; }
    virtual int32_t NoteDesignObject(int64_t id) { return 0; }
    virtual int32_t TrackItem(int64_t id) { return 0; }
    // The whole fill of one design object.
    virtual void FillDesignObject(DesignObj* object) {}
    // 1 when every item of the expansion is still in the job.
    virtual int32_t ExpansionItemsExist(const NodeExpansion& expansion) { return 1; }
    virtual int32_t GetPickedPointCount() { return 0; }
    virtual void GetPickedPoints(DynArray<Point3D>& points) {}
    virtual void Reserved44() {}
    virtual int32_t AddLineThroughPoints(int64_t id, int32_t mode) { return 0; }
    virtual int32_t RiseOrDrop(int64_t id, double targetHeight, double angle) { return 0; }
    virtual int32_t MoveCurrentPoint(int64_t id, const Point3D& point) { return 0; }
    // flags: bit 1 and bit 2 the two kinds of redraw, -1 all.
    virtual void Redraw(int64_t id, int32_t flags) {}
    virtual int64_t RedrawAll(int32_t flags) { return 0; }
    virtual void RedrawItem(int64_t id, int32_t flags) {}
    virtual void RefreshView() {}
    virtual int32_t CancelPendingInput(int32_t allLevels) { return 1; }
    virtual DesignObj* FindDesignObject(int64_t id) { return nullptr; }
    virtual void Reserved54() {}
    virtual ServiceType* GetSelectedService() { return nullptr; }
    // The job the operations act on: the override when set.
    virtual ManualNestJob* GetJob() { return nullptr; }
    virtual ServiceType* GetTabService() { return nullptr; }
    virtual int32_t CollectSnapItems() { return 0; }
    virtual ItemStruct* FindJobItem(int64_t id) { return nullptr; }
    virtual void HighlightExpansion(const NodeExpansion& expansion, int32_t on) {}
    virtual int32_t CanDraw() { return 1; }
    virtual int32_t HideDesignDialogs();
    virtual void SetDialogsObject(DesignObj* object) { dialogs.SetObjectForAll(object); }
    virtual void* GetParentWindow() { return nullptr; }
    // Every item of the node's expansion takes the node's button name (with
    // " [id]" of the first item when there are several) and the node's own
    // item name as its second name.
    virtual void NameExpansionItems(DesignObj* object, int32_t node, int32_t list);
    virtual void AddNodeItemsToJob(DesignObj* object) {}
    virtual void AddSectionItemsToJob(DesignObj* object) {}
    virtual void Reserved69() {}
    virtual void Reserved70() {}
    virtual void DeleteJobItems(const DynArray<int64_t>& ids) {}
    virtual void DeleteNodeItems(DesignObj* object, const DynPtrArray<LineNode>& nodes) {}
    virtual void DeleteNodeItemsAt(DesignObj* object, int32_t node, int32_t list) {}
    virtual void AddNodeItemsAt(DesignObj* object, int32_t node, int32_t list) {}
    // Drops from the expansion every item no longer in the job.
    virtual void PruneExpansion(NodeExpansion& expansion);
    virtual void DeletePendingObjects() {}
    virtual void SelectLinesForComplexNode(DesignObj* object, LineNode* nodeTemplate) {}
    virtual void OpenFittingNodeDialog(int64_t id, LineNode* nodeTemplate, LineNode* fitting) {}
    virtual int32_t CollectStyleNames(DynPtrArray<VokText>& names) { return 0; }
    virtual int32_t PickPoint(Point3D& point, const char16_t* prompt, int32_t snapFlags,
                              const Point3D* basePoint)
    {
        return 0;
    }
    virtual void OpenSliceTool() {}
    // Lines the user sketches for the slice tool, appended to the list.
    virtual void PickSliceLines(DynPtrArray<Line3D>& lines) {}
    virtual void CollectVisibleItems(DynPtrArray<ItemStruct>& items, int32_t filter) {}
    // -1 when nothing was given.
    virtual double PromptAngle() { return -1.0; }

    // ---- current service and items for nodes (DesignFillItems.cpp) ---------
    ServiceType* CurrentService() const;
    SystemDef* CurrentServiceTemplate() const;
    void SetServiceFromType(const ServiceType* service);
    // 0 (and no service) when the database holds no service of the object's id.
    int32_t SetServiceFromDesignObject(const DesignObj* object);
    // previous: the carry-over record whose kept values survive (may be null).
    void ApplyServiceToDesignObject(const ServiceType* service, DesignObj* object,
                                    const DesignLineCarryOver* previous);
    void ApplySelectedService(DesignObj* object);
    void ApplySelectedServiceIfUnset(DesignObj* object);
    // A new design object for the selected service, owned by the caller.
    DesignObj* CreateDesignObjectFor(int64_t templateId);
    // A new item from the button entry, owned by the caller and not yet in
    // the job; null without a job or when the entry's file does not load.
    ItemStruct* CreateNodeItem(const CacheItem* entry, const SystemDef* systemDef,
                               const LineNode* node);
    ManualNestJob* GetJobOverride() const { return jobOverride; }
    void SetJobOverride(ManualNestJob* job) { jobOverride = job; }
    int32_t GetDrawOption(const DesignObj* object) const;
    int32_t GetFillOption() const;
    void SetFillOption(int32_t option);
    int32_t GetStartFlow(int64_t id, int32_t& nodeNumber, double& flow);
    void PruneDesignObjectExpansions(DesignObj* object);

    // ---- the node fill (DesignNodeFill.cpp) ----------------------------------
    // Fills one node with the candidates in buttonNames; 1 filled, -1 failed
    // (the failure is recorded in the node's expansion).
    int32_t FillNode(DesignObj* object, LineNode* node, const SystemDef* systemDef);
    // Refills the nodes marked for filling.
    int32_t FillMarkedNodes(DesignObj* object);
    // Fills the node at the index leaving out the first skip button choices;
    // skip returns the fill result.
    int32_t FillNodeAt(DesignObj* object, int32_t index, int32_t& skip);
    int32_t RefillNode(DesignObj* object, int32_t index, int32_t& skip);
    // Empties buttonNames and fills it from the name through the template's
    // lookups; false when the expansion overflowed (the list is then empty).
    bool ExpandButtonName(const char16_t* name, const SystemDef* systemDef);
    // The expansion's job items into the record (deleted at once without
    // one), the items not yet in the job freed; the expansion is cleared.
    void DiscardFillItems(NodeExpansion& expansion, DynArray<int64_t>* record);

    // ---- the whole-object fill (DesignObjectFill.cpp) ---------------------------
    void FillDesignObjectAll(DesignObj* object);
    int32_t FillDesignObjectInJob(DesignObj* object, ManualNestJob* job, const Point3D* direction);
    // 1 when none of the object's items was in the job and it was filled.
    int32_t FillIfItemsMissing(DesignObj* object);
    // The passes under the object's service (none without one), then its
    // new items into the job and the node items named.
    void FillAndHandOverItems(DesignObj* object);
    void FillPrePass(DesignObj* object, const SystemDef* systemDef);
    void FillNodeGroups(DesignObj* object, const SystemDef* systemDef,
                        DynPtrArray<LineNode>& nodes, bool eachNodeAlone);
    // The design line pass: straights on every run and the follow-up passes.
    void FillMainPass(DesignObj* object, const SystemDef* systemDef);
    // Lays the straights of the runs through in-line fittings again with the
    // fittings' run straights among them (mode 0 balances, 1 merges).
    void ArrangeInlineStraights(DesignObj* object, int32_t mode);
    // Takes out the line straights below the minimum straight length; a
    // line's last one gives its place to the end fitting, stretched back.
    int32_t RemoveShortStraights(DesignObj* object);

    // ---- junction boxes (JunctionBoxFill.cpp) -------------------------------
    // A box at every node where several runs meet and the node is marked
    // for one: each template entry of the box patterns with as many ends as
    // the node has runs places its own box, fitted to the runs' items.
    void PlaceJunctionBoxes(DesignObj* object, const SystemDef* systemDef);
    // Items of the template's box entries with two ends or more, owned by
    // the list; returns their number.
    int32_t CollectBoxCandidates(const SystemDef* systemDef, DynPtrArray<ItemStruct>& list);
    void PlaceBoxAtNode(LineNode* node, const DynPtrArray<ItemStruct>& candidates);
    void PlaceBoxAtNodeLines(LineNode* node, DesignObj* object,
                             const DynPtrArray<ItemStruct>& candidates);
    // The job items of the changed nodes (or lines) into the record, their
    // expansions cleared; without a record they are deleted at once.
    void RemoveNodeItems(DesignObj* object, DynArray<int64_t>* deleteRecord);
    void RemoveSectionItems(DesignObj* object, DynArray<int64_t>* deleteRecord);

    // ---- state ------------------------------------------------------------
    int32_t ownerKey;
    DynArray<int32_t> workList;
    int64_t workValue = 0;
    DynPtrArray<ItemStruct> ownedObjects{true};
    DesignLineCarryOver carryOver;
    int32_t serviceIndex = -1;
    ManualNestJob* jobOverride = nullptr;
    SupportSizeCatalogue fillTables;
    int32_t autoConnect = 0;
    int64_t spareWide = 0;
    int32_t spareA = 0;
    int32_t busy = 0;
    int32_t spareB = 0;
    void* multiServiceFiller = nullptr;
    void* fittingNodeDialog = nullptr;
    DesignDialogRegistry dialogs;
    const DynArray<int32_t>* serviceCodeRef = nullptr;
    DynArray<int64_t> pendingDeletes;
    int64_t spareWide2 = 0;
    DynPtrArray<ButtonName> buttonNames{true};
    DesignItemCache itemCache;
    int32_t speedDesignMode = 0;
    // The current service's draw and fill options, kept for the session.
    int32_t drawOption = 0;
    int32_t fillOption = 0;
    int32_t batchFill = 0;
    DesignObj* prePassObject = nullptr;
    DynPtrArray<ItemStruct> snapItems{false};
};

#endif
