// DesignObj: the calculation model of one design: a network of design-line
// nodes joined by sections, the constraint sets the sections are sized by,
// free-standing fittings, and the settings, selections and working lists of
// the design calculations. Stored with its job.
#ifndef VOK_DESIGN_DESIGNOBJ_H
#define VOK_DESIGN_DESIGNOBJ_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "database/services/DesignAnnotation.h"
#include "database/services/DesignItemInfo.h"
#include "database/services/DesignUnits.h"
#include "design/DesignConstraints.h"
#include "design/DesignFitting.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/kernel/Rect3D.h"
#include "persist/Storable.h"

class DatabaseConverter;
class DuctSection;
class FlowCalc;
class ItemStruct;
class Matrix3D;
class ServiceType;
class Window;

// The size given to a section that gets none otherwise: 200 mm, 8 inches.
double DesignDefaultSectionSize();

// Lines name their nodes, constraint sets and selections by place in the lists below, so list
// order is part of the data. Code that takes a node or section out must renumber what refers to
// the later entries and then call PrepareNetwork; DeleteDesignLines goes through the whole
// sequence.
class DesignObj : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16050504;

    DesignObj();
    // Nodes, sections, fittings, constraint sets and items are owned through pointer lists, so a
    // memberwise copy could leave two objects deleting the same things. Clone is the way to copy.
    DesignObj(const DesignObj&) = delete;
    DesignObj& operator=(const DesignObj&) = delete;
    ~DesignObj() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Numbers the sections and links them to their nodes by index.
    void PrepareNetwork();
    // Sizes the changed sections with the settings of "DESIGN.INI"; with a
    // parent window the violated limits are shown.
    void RunCalculation(Window* parent);
    // A copy of the object; keepLinks also copies the stored values.
    DesignObj* Clone(int32_t keepLinks) const;

    // ---- accessors ------------------------------------------------------------
    int64_t& GetId(int64_t& slot) const
    {
        // The reference handed back is the caller's own slot, so writing through it does not
        // change the stored id.
        slot = id;
        return slot;
    }
    void SetId(int64_t value) { id = value; }
    int32_t GetCurrentConstraint() const { return currentConstraint; }
    // Takes the index unchecked and answers 1 whatever it is. AddDesignRun therefore looks the set
    // up first and leaves the line's index alone when there is none.
    int32_t SetCurrentConstraint(int32_t index)
    {
        currentConstraint = index;
        return 1;
    }
    int32_t GetDefaultShape() const { return defaultShape; }
    void SetDefaultShape(int32_t shape) { defaultShape = shape; }
    int32_t GetDefaultSectionType() const { return defaultSectionType; }
    void SetDefaultSectionType(int32_t type) { defaultSectionType = type; }
    double GetToolValue1() const { return toolValue1; }
    void SetToolValue1(double value) { toolValue1 = value; }
    double GetToolValue2() const { return toolValue2; }
    void SetToolValue2(double value) { toolValue2 = value; }
    double GetWorkingElevation() const { return workingElevation; }
    void SetWorkingElevation(double value) { workingElevation = value; }
    double GetWorkingValue() const { return workingValue; }
    void SetWorkingValue(double value) { workingValue = value; }
    double GetSpareValue() const { return spareValue; }
    void SetSpareValue(double value) { spareValue = value; }
    int32_t IsProcessed() const { return processed; }
    // These three give the masked bit, not 0 or 1: with flags at 6 they return 0, 2 and 4. Test
    // them for non-zero and do not compare them with 1.
    int32_t IsFlagSet1() const { return flags & 1; }
    int32_t IsFlagSet2() const { return flags & 2; }
    int32_t IsFlagSet4() const { return flags & 4; }
    // Only drawn parts count: an object with constraint sets, standard sizes or removed lines but
    // no nodes, sections or fittings is still empty.
    bool IsEmpty() const { return nodes.Count() == 0 && sections.Count() == 0 && fittings.Count() == 0; }
    // Counts the places in the list. A place may hold null, which is why loops over the sections
    // test the pointer before using it.
    int32_t SectionCount() const { return sections.Count(); }
    int32_t ConstraintCount() const { return constraints.Count(); }
    // The flag picks one list or the other; it does not add the fittings to the nodes.
    // TotalNodeCount gives the sum.
    int32_t NodeCount(int32_t fittingsFlag) const { return fittingsFlag ? fittings.Count() : nodes.Count(); }
    int32_t TotalNodeCount() const { return nodes.Count() + fittings.Count(); }
    int32_t SelectedSectionCount() const { return selectedSections.Count(); }
    int32_t SelectedNodeCount() const { return selectedNodes.Count(); }
    DynArray<int32_t>* CopySelectedSections(DynArray<int32_t>* list) const;
    DynArray<int32_t>* CopySelectedNodes(DynArray<int32_t>* list) const;
    int32_t TakeStandardDiameterCount();
    int32_t TakeStandardRectCount();
    static int32_t DecodeNodeIndex(int32_t value, int32_t& isFitting);
    double GetDefaultAspectRatio() const { return defaultAspectRatio; }
    ServiceType* GetService() const;
    int32_t GetServiceFluidType() const;
    int32_t GetServiceFlowType() const;
    int32_t GetServiceNodeSetting() const;
    void AddStandardDiameter(double diameter);
    void AddStandardRectSize(double width, double depth);

    // ---- network queries (DesignNetwork.cpp) ------------------------------------
    LineSection* GetSection(int32_t index) const;
    LineNode* GetNode(int32_t index, int32_t fittingsFlag) const;
    DesignConstraints* GetConstraintSet(int32_t index) const;
    int32_t GetNodeConstraintIndex(int32_t nodeIndex) const;
    int32_t GetSectionConstraintIndex(int32_t sectionIndex) const;
    DesignConstraints* GetSectionConstraints(int32_t sectionIndex) const;
    DesignConstraints* GetNodeConstraints(int32_t nodeIndex) const;
    // The node or section nearest the world point and its distance; -1 (and
    // the distance as it was) when there is none.
    int32_t NearestNode(const Point3D& point, double& distance) const;
    int32_t NearestSection(const Point3D& point, double& distance) const;
    // The size entry of the node or section nearest the point, the node when
    // both are as near; -1 when the nearer one has no entry.
    int32_t SizeEntryNearest(const Point3D& point) const;
    LineNode* GetStartNode(const LineSection* section) const;
    LineNode* GetEndNode(const LineSection* section) const;
    Point3D GetStartPoint(const LineSection* section, int32_t world) const;
    Point3D GetEndPoint(const LineSection* section, int32_t world) const;
    Point3D GetSectionMidpoint(const LineSection* section, int32_t world) const;
    LineSection* FindSectionEndingAt(const LineNode* node, int32_t& index) const;
    LineSection* FindUpstreamSection(const LineSection* section, int32_t& index) const;
    LineSection* FindSectionStartingAt(LineNode* node) const;
    int32_t CollectSectionsAtEnd(const LineSection* section, DynArray<int32_t>& list) const;
    int32_t GetNodeWeight(const LineNode* node) const;
    bool HasTerminalWithoutFlow() const;
    double GetTotalTerminalFlow() const;
    void ResolveSectionEnds();
    Point3D GetOrigin() const { return origin; }
    int32_t GetWorldNodePosition(int32_t index, Point3D& point, int32_t fittingsFlag) const;
    void ApplyOrigin();
    void SetOrigin(const Point3D& point);
    void Transform(const Matrix3D& matrix);
    Rect3D GetBounds() const;
    int32_t SelectSection(int32_t index);
    int32_t DeselectSection(int32_t index);
    void SetAllSelected(int32_t flag);
    void ClearSectionSelection();
    void CommitPendingPositions();
    // The fill pre-pass calls this before it splits the nodes by FittingType, since open ends have
    // to wait for the other kinds. After an edit it follows PrepareNetwork.
    void ClassifyChangedNodes();
    void ReplaceSectionInNodes(LineSection* oldSection, LineSection* newSection);
    int32_t ClearExpansionMarks();
    bool IsSectionFilled(const LineSection* section) const;
    // FillIfItemsMissing looks these ids up in the job and gives up at the first one found, so a
    // single surviving item prevents a refill. An empty list lets the fill go ahead.
    int32_t CollectExpansionItemIds(DynArray<int64_t>& list) const;
    int32_t CollectJunctionNodes(DynPtrArray<LineNode>& list) const;
    int32_t RemapDatabaseReferences(DatabaseConverter& converter);

    // ---- constraint sets (DesignConstraintSets.cpp) -------------------------------
    bool IsConstraintSetInUse(int32_t index) const;
    bool IsConstraintSetObjectInUse(const DesignConstraints* set) const;
    void RenumberConstraintSet(int32_t oldIndex, int32_t newIndex);
    int32_t AddConstraintSet(DesignConstraints* set);
    int32_t DeleteConstraintSet(int32_t index);
    int32_t FindConstraintSetByName(const char16_t* text) const;
    int32_t FindConstraintSetBySize(int32_t shape, double size1, double size2) const;
    int32_t FindOrCreateFixedSizeSet(double diameter, double width, double depth, int32_t shape);
    int32_t FindConstraintSet(const DesignConstraints* set) const;
    int32_t CopyIntoConstraintSet(int32_t index, const DesignConstraints* source);
    bool GetConstraintSetDefaults(int32_t index, double& diameter, double& width,
                                  double& depth) const;
    void GetCurrentStyle(RGBColour& colour, double& width);
    void GetSectionStyle(int32_t sectionIndex, RGBColour& colour, double& width,
                         int32_t& plain) const;
    void ApplySectionSizeVectors();

    // ---- standard sizes and size queries (DesignSizes.cpp) ---------------------------
    int32_t GetStandardDiameter(int32_t index, double& diameter) const;
    int32_t GetStandardRectSize(int32_t index, double& width, double& depth) const;
    int32_t StandardDiameterIndex(double diameter, int32_t roundUp) const;
    int32_t StandardRectIndex(double width, double depth, int32_t roundUp) const;
    bool NeedsFlowPaths() const;
    bool IsShortReducerOutlet(const LineSection* section) const;
    void ApplyConstraintShapes();
    double GetSectionDisplayWidth(int32_t sectionIndex) const;
    double GetNodeDisplayWidth(int32_t nodeIndex) const;

    // ---- sizing (DesignSizing.cpp) ------------------------------------------------
    int32_t PresizeSection(LineSection* section, DuctSection* shape, FlowCalc* flow,
                           const DesignConstraints* constraints);
    void SizeSection(int32_t sectionIndex, FlowCalc* flow, DynArray<int32_t>* violations,
                     double metricStep, double imperialStep, int32_t roundUp);
    void RoundSizes(double& diameter, double& width, double& depth, double metricStep,
                    double imperialStep, int32_t roundUp) const;
    // The sizing settings of the "SIZING_ATTRIBUTES" section of the file;
    // values out of range are replaced by their defaults and listed in
    // report (when given).
    void ReadSizingSettings(const char16_t* path, VokText* report);

    // Members, in their stored and copied order.
    DynArray<int32_t> parallelExempt;
    DesignAnnotationOptions annotation;
    DesignLineCarryOver carryOver;
    int32_t serviceId = -1;
    DesignUnits units;
    DynArray<int64_t> storedValues;
    int32_t addedSectionConstraintMode = 0;
    int32_t noParallelPass = 0;
    int32_t noParallelSectionPass = 0;
    VokText name;
    DynPtrArray<ItemStruct> items{true};
    int32_t defaultSectionType = 9;
    double toolValue1 = 0;
    double toolValue2 = 0;
    DynArray<DynArray<int32_t>*> circuits;
    // Not owned: entries are only borrowed, so they are valid no longer than the nodes they point
    // at.
    DynPtrArray<LineNode> terminals{false};
    // Kept apart from the nodes and numbered on their own, so number 3 can be both a node and a
    // fitting; a bare index needs to be told which list it means. The fill pre-pass walks the
    // nodes only, while RemoveNodeItems covers both lists.
    DynPtrArray<DesignFitting> fittings{true};
    Point3D origin;
    // A line's ConstraintIndex is a place in this list. When set 1 is taken out, the set that was
    // at 3 stands at 2, and lines holding 3 have to be renumbered to keep their set.
    DynPtrArray<DesignConstraints> constraints{true};
    // A node's Number equals its place here, and StartNodeNumber and EndNodeNumber of the lines
    // are such places. New nodes are appended so that existing numbers hold; removal shifts every
    // later node, so the lines' numbers must be mapped again.
    DynPtrArray<LineNode> nodes{true};
    DynPtrArray<LineSection> sections{true};
    DynArray<Point3D> referencePoints;
    // DeleteDesignLines moves nodes and lines into these two lists instead of deleting them, so
    // they and their Expansion stay reachable after they leave the network. The lists own what
    // they are given, so an entry must first be released from its old list.
    DynPtrArray<LineNode> removedNodes{true};
    DynPtrArray<LineSection> removedSections{true};
    double roundingStepMetric = 25.0;
    double roundingStepImperial = 1.0;
    double defaultAspectRatio = 1.5;
    double mergeReducerFactor = 1.5;
    // A place in constraints, or -1 when no set is current. Lines added without a size take this
    // index if it leads to a set.
    int32_t currentConstraint = -1;
    int32_t processed = 1;
    // Places in sections, not pointers. They go stale as soon as a section is removed, so
    // DeleteDesignLines empties the list.
    DynArray<int32_t> selectedSections;
    DynArray<int32_t> selectedNodes;
    int32_t flags = 0;
    // The node the flow starts from, as a place in nodes, or -1 when not set. The run functions
    // fall back to node 0 for -1 or a place past the end, and removing the source node sets this
    // back to -1.
    int32_t sourceNode = -1;
    DynArray<double> standardDiameters;
    // Widths and depths sit in two lists but are added and read as pairs through
    // AddStandardRectSize and GetStandardRectSize, so both need the same length and order.
    DynArray<double> standardWidths;
    DynArray<double> standardDepths;
    double workingElevation = 0;
    double workingValue = 0;
    double spareValue = 0;
    int32_t defaultShape = 0;
    int64_t id = 0;

private:
    void ClearCircuits();
    // Each node and fitting takes its place in its list as its number.
    void NumberNodes();
};

#endif
