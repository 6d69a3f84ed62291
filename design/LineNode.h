// LineNode: a node of the design-line network, where design lines start,
// end, meet, bend or change size. It keeps its inlet and outlet sections
// (not owned), the items that fill it, its classification into a fitting
// kind and the virtual interface that design fittings and terminals fill in.
#ifndef VOK_DESIGN_LINENODE_H
#define VOK_DESIGN_LINENODE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "design/NodeExpansion.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class LineSection;
class Matrix3D;
class NodeJunction;
class Part;

class LineNode : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16050507;

    // Node kinds.
    static constexpr int32_t KindDefault = 0;
    static constexpr int32_t KindTerminal = 1;
    static constexpr int32_t KindHanger = 2;
    static constexpr int32_t KindAccessPanel = 3;
    static constexpr int32_t KindSizedFitting = 4;
    static constexpr int32_t KindWallTerminal = 5;
    static constexpr int32_t KindComplexNode = 8;
    static constexpr int32_t KindFittingComplexNode = 9;

    LineNode();
    // Takes the symbol over.
    explicit LineNode(Part* symbol);
    explicit LineNode(const Point3D* position);
    LineNode(const LineNode&) = delete;
    LineNode& operator=(const LineNode&) = delete;
    ~LineNode() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // The field body alone; it ends with an open section for derived fields.
    void SerialiseNodeFields(StoreArchive& archive);

    // ---- the virtual interface of nodes, fittings and terminals ------------
    virtual LineNode* Clone(int32_t withExpansion) const;
    virtual void SetLengthAlongInlet(double length) {}
    // The component of Extent along the first inlet, or its length when the
    // node has no inlet direction.
    virtual double GetLengthAlongInlet() const;
    virtual int32_t IsTerminal() const { return 0; }
    virtual int32_t IsDesignFitting() const { return 0; }
    // The name of the fitting type.
    virtual VokText GetName() const;
    virtual int32_t SetName(const char16_t* name) { return 0; }
    virtual int32_t IsHanger() const { return 0; }
    virtual void ReservedHook1() {}
    virtual void ReservedHook2() {}
    virtual int32_t ReservedHook3() { return 0; }
    virtual int32_t ReservedHook4() { return 1; }
    virtual int32_t ReservedHook5() { return 0; }
    virtual double GetTerminalWidth() const { return 0.0; }
    virtual void SetTerminalWidth(double width) {}
    virtual double GetTerminalDepth() const { return 0.0; }
    virtual void SetTerminalDepth(double depth) {}
    virtual const char16_t* GetTerminalNumber() const { return nullptr; }
    virtual int32_t SetTerminalNumber(const char16_t* number) { return 0; }
    virtual double GetCountedFlow() const { return 0.0; }
    virtual int32_t GetTerminalDirection(Point3D& out) const { return 0; }
    virtual int32_t IsFlowActive() const { return 0; }
    virtual void SetFlowActive(int32_t active) {}
    virtual void SetTerminalDirection(double x, double y, double z) {}
    virtual int32_t SetPlacedItem(const int64_t& itemId, int32_t end) { return 0; }
    virtual int32_t GetPlacedItem(int64_t& itemId, int32_t& end) const { return 0; }
    virtual int32_t IsTransition() const { return 0; }
    virtual void SetReverseEnds(int32_t reverse) {}
    virtual int32_t GetReverseEnds() const { return 0; }
    virtual double GetFittingParameter() const { return -1.0; }
    virtual void SetFittingParameter(double value) {}
    // The fitting type's name, the node's own name when it differs, and the
    // elevation.
    virtual VokText GetLabelText(const Point3D& offset) const;
    virtual void SetTerminalFlow(double flow) {}
    virtual double GetTerminalFlow() const { return 0.0; }
    virtual void SetElevation(double elevation) {}
    virtual double GetElevation() const { return 0.0; }
    virtual void SetConstraintIndex(int32_t index) {}
    virtual int32_t GetConstraintIndex() const { return -1; }
    virtual int32_t IsAccessPanel() const { return 0; }
    virtual int32_t IsActiveHanger() const { return 0; }
    virtual int32_t GetFittingCode() const { return 0; }

    // ---- copies, kinds and settings ----------------------------------------
    // The node's settings and links from source (not the connection points,
    // the junction, the fitting type or the selection); ends changed.
    void CopyFrom(const LineNode& source, int32_t withExpansion);
    // The settings that survive a rebuild of the network; the fitting type
    // goes back to unclassified. Null does nothing.
    void CopySettingsFrom(const LineNode* source);
    // The display name of a node kind; empty for kinds without one.
    static VokText KindName(int32_t kind, bool designFitting);
    void SetNeedsUpdate(int32_t value) { NeedsUpdate = value; }
    void SetNeedsFill(int32_t value);
    void SetFlipMode(int32_t value);
    // 1 when the rotation changed (beyond the length tolerance); the
    // cached symbol is then dropped.
    int32_t SetSymbolRotation(double angle);
    void SetSymbolScale(double scale);
    void DropSymbolCache();

    // ---- connections (LineNodeConnections.cpp) --------------------------------
    int32_t HasSectionNumbers() const;
    int32_t GetInletCount() const;
    int32_t GetOutletCount() const;
    int32_t GetSectionCount() const { return InSections.Count() + OutSections.Count(); }
    int32_t HasSections() const { return GetSectionCount() > 0 ? 1 : 0; }
    LineSection* GetInlet(int32_t i) const;
    LineSection* GetOutlet(int32_t i) const;
    LineSection* GetSectionAt(int32_t k) const;
    int32_t IndexOfInlet(const LineSection* section) const;
    int32_t IndexOfOutlet(const LineSection* section) const;
    int32_t LocateSection(const LineSection* section, int32_t& index, int32_t& isOutlet) const;
    LineSection* GetOtherSection(const LineSection* section) const;
    int32_t AddInSection(LineSection* section, int32_t quiet);
    int32_t AddOutSection(LineSection* section, int32_t quiet);
    int32_t RemoveSection(LineSection* section);
    void ReplaceSection(LineSection* oldSection, LineSection* newSection);
    void ClearInSections() { InSections.Clear(); }
    void ClearOutSections() { OutSections.Clear(); }
    void MarkSectionsChanged();
    void MergeFrom(LineNode& other);
    int32_t CountFreeSections() const;
    int32_t HasJustifiedSection() const;
    LineNode* FindUpstreamNode(int32_t& depth);
    LineNode* FindDownstreamNode(int32_t& depth);
    double GetUpstreamRunLength(const LineNode* target, int32_t maxSteps) const;
    void GatherComplexSections(DynPtrArray<LineSection>* inner,
                               DynPtrArray<LineSection>* connecting,
                               const DynPtrArray<LineSection>* designSections);
    NodeJunction* BuildComplexJunction(const DynPtrArray<LineSection>* designSections);
    // For each section, inlets first: the item of that section's expansion
    // whose end lies nearest the node, with that end (null and -1 when the
    // expansion holds none). Returns the number of sections.
    int32_t GetConnectedItems(DynPtrArray<ItemStruct>& items, DynArray<int32_t>& ends) const;
    // The item's end serves the section: kept in the node's expansion, the
    // section's connection point moved onto the end. 0 when the section
    // does not meet the node (the item is still kept).
    int32_t ConnectSectionItem(const LineSection* section, ItemStruct* item, int32_t end);

    // ---- geometry (LineNodeGeometry.cpp) --------------------------------------
    Point3D GetPosition() const { return Position; }
    void SetPosition(const Point3D& point) { Position = point; }
    void RestorePosition();
    void MoveBy(const Point3D& offset);
    void TransformBy(const Matrix3D& matrix);
    int32_t ConnectionPointsAtPosition() const;
    Point3D GetInletDirection(int32_t i) const;
    Point3D GetOutletDirection(int32_t i) const;
    double GetTurnAngle(int32_t i, int32_t j) const;
    int32_t LeavesPlane(const Point3D* normal) const;
    double GetSectionLength(int32_t i, int32_t isInlet) const;
    double GetSectionDiameterShown(int32_t i, int32_t isInlet) const;
    int32_t GetSectionShape(int32_t i, int32_t isInlet) const;
    int32_t GetSectionDiameter(int32_t i, int32_t isInlet, double* diameter) const;
    int32_t GetSectionRectSize(int32_t i, int32_t isInlet, double& width, double& depth,
                               int32_t deriveFromInlet) const;
    void GetSectionSizes(const LineSection* section, double& width, double& depth,
                         double& diameter, int32_t& shape) const;
    double GetSectionArea(int32_t i, int32_t isInlet) const;
    double GetEffectiveSizeValue() const;
    void SetConnectionPoints(double distance);
    void PutStraightOutletFirst();
    void ConstrainOffset(const LineSection* section, Point3D& offset) const;
    int32_t CanMoveBy(const Point3D& offset) const;
    void ApplyFalls(DynArray<int32_t>* sectionFlags, int32_t mode, int32_t includeInlets);

    // ---- moves and connection geometry (LineNodeMoves.cpp) ---------------------
    void ShiftConnectionPoints(const Point3D& v);
    void ShiftContents(const Point3D& v);
    void SlideAlong(const Point3D& v);
    void MoveTemporarily(const Point3D& v);
    void MoveWithOffsetOutlets(const Point3D& v);
    void GetConnectionSizes(const LineSection* section, double* width, double* depth,
                            double* diameter, int32_t* shape);
    void GetNeighbourPoints(Point3D& inPoint, Point3D& outPoint) const;
    void GetConnectionPlane(Point3D& normal, DynArray<double>& angles,
                            DynArray<int32_t>& order) const;

    // ---- classification (NodeClassify.cpp) ------------------------------------
    // Works out and stores the fitting type the connections call for and
    // orders the inlets and outlets; the design's sections (or null).
    int32_t Classify(const DynPtrArray<LineSection>* designSections);

    VokText Name;
    int32_t PassThrough = 0;
    int32_t InlineOption = 0;
    int32_t DrainageFixed = 0;
    NodeExpansion Expansion;
    DynArray<Point3D> OutletPoints;
    DynArray<Point3D> InletPoints;
    NodeJunction* Junction = nullptr;
    DynArray<int32_t> InnerSectionNumbers;
    DynArray<int32_t> ConnectingSectionNumbers;
    Point3D OldPosition;
    int32_t OldPositionPending = 0;
    Point3D Extent;
    int32_t Kind = 0;
    int32_t FittingType = -1;
    VokText ItemText;
    Point3D LabelPoint;
    double SizeValue = -1.0;
    int32_t SizeIsRelative = -1;
    int32_t NeedsUpdate = 1;
    int32_t Selected = 0;
    int32_t NodeConstraintIndex = -1;
    DynPtrArray<LineSection> InSections{false};
    DynPtrArray<LineSection> OutSections{false};
    Point3D Position;
    double SymbolScale = 1.0;
    double SymbolRotation = 0.0;
    int32_t Number = -1;
    Part* SymbolPart = nullptr;
    Part* SymbolPartCache = nullptr;
    int32_t NeedsFill = 0;
    int32_t FlipMode = 0;

private:
    int32_t ClassifyGeometry();
};

// The length tolerance of the unit system in force.
double DesignLengthTolerance();

// Non-zero while the drainage design is in force: a tee whose branch does
// not follow its fall then classifies as a drop into the fall.
int32_t GetDrainageFlag();
void SetDrainageFlag(int32_t flag);

#endif
