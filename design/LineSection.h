// LineSection: one run of a design line, from its start node (where it is an
// outlet) to its end node (where it is an inlet), with its cross-section,
// design flow values, fall, marks, constraint index and the items that fill
// it.
#ifndef VOK_DESIGN_LINESECTION_H
#define VOK_DESIGN_LINESECTION_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Size2D.h"
#include "core/VokText.h"
#include "database/services/DesignItemInfo.h"
#include "design/NodeExpansion.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

// Models one run between two nodes of a design network and keeps its sizes, flow values, flags and
// contents in one stored object. Sizes pass through accessors that take a unit, because the raw
// numbers may be in metres or in base length units according to SizeUnits. The inline item calls
// are handed on to the NodeExpansion member. End points, length and direction are not kept here
// but worked out on demand from the positions of the two nodes, so moving a node changes the
// geometry of a section at once.
class FallData;
class ItemStruct;
class LineNode;

class LineSection : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16050506;

    // Shapes.
    static constexpr int32_t ShapeNone = 0;
    static constexpr int32_t ShapeRectangular = 3;
    static constexpr int32_t ShapeRound = 4;
    static constexpr int32_t ShapeFlatOval = 5;

    // SizeUnits bits: set = base length unit, clear = metres.
    static constexpr uint8_t UnitsWidth = 1;
    static constexpr uint8_t UnitsDepth = 2;
    static constexpr uint8_t UnitsDiameter = 4;

    static constexpr int32_t FlagFillFirst = 1;
    static constexpr int32_t FlagFillSecond = 2;
    static constexpr int32_t FlagNoHangers = 0x20;

    LineSection();
    LineSection(LineNode* start, LineNode* end);
    // Copying is barred because a memberwise copy would leave two sections holding the same Fall
    // pointer. Use Clone to duplicate a section.
    LineSection(const LineSection&) = delete;
    LineSection& operator=(const LineSection&) = delete;
    ~LineSection() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    LineSection* Clone(int32_t withExpansion) const;
    void CopyDesignValues(LineSection& source);
    int32_t Reverse();

    // ---- accessors --------------------------------------------------------
    void SetStartNodeNumber(int32_t n) { StartNodeNumber = n; }
    int32_t GetStartNodeNumber() const { return StartNodeNumber; }
    void SetEndNodeNumber(int32_t n) { EndNodeNumber = n; }
    int32_t GetEndNodeNumber() const { return EndNodeNumber; }
    void SetNeedsUpdate(int32_t value) { NeedsUpdate = value; }
    int32_t GetShape() const { return Shape; }
    int32_t SetShape(int32_t shape);
    void SetSuppression(int32_t value);
    // Suppression is a code and not a set of bits: 1 and 2 count as suppressed, but 3 does not.
    // The geometry code tests the same three values in a helper of its own, so a new value has to
    // be added in both places.
    int32_t IsSuppressed() const { return Suppression == 1 || Suppression == 2 || Suppression == 4; }
    int32_t IsFillMarkFirst() const { return Flags & FlagFillFirst; }
    // The shift brings the bit value 2 down to 1, so the result is 0 or 1 as it is for the first
    // mark, whose bit needs no shift. With Flags 0x22 this returns 1 and IsFillMarkFirst returns
    // 0.
    int32_t IsFillMarkSecond() const { return (Flags & FlagFillSecond) >> 1; }
    void SetFillMark(int32_t mark);
    void SetFillMarkFirst() { SetFillMark(1); }
    void SetFillMarkSecond() { SetFillMark(2); }
    void ClearFillMarkFirst();
    void ClearFillMarkSecond();
    int32_t IsNoHangers() const { return (Flags & FlagNoHangers) ? 1 : 0; }
    void SetNoHangers(int32_t flag);
    int32_t EndsAtTerminal() const;
    int32_t HasFlaggedItem() const { return Expansion.AnyItemFlagged(); }
    void ResetExpansion() { Expansion.Reset(); }
    void SetInletItem(int32_t index, int64_t id, ItemStruct* item, int32_t end)
    {
        Expansion.SetInletItem(index, id, item, end);
    }
    void SetOutletItem(int32_t index, int64_t id, ItemStruct* item, int32_t end)
    {
        Expansion.SetOutletItem(index, id, item, end);
    }
    void AddItem(int64_t id, ItemStruct* item) { Expansion.AddItem(id, item); }
    // Replaces the fall by a copy of the given one (null removes it).
    void SetFall(const FallData* fall);

    // ---- sizes (unit 0xF0000: the base length unit in force) -----------------
    double GetWidth(int32_t unit) const;
    double GetDepth(int32_t unit) const;
    double GetDiameter(int32_t unit) const;
    void SetWidth(double value, int32_t unit);
    void SetDepth(double value, int32_t unit);
    void SetDiameter(double value, int32_t unit);
    int32_t GetRectangularSize(int32_t& isRectangular, double& width, double& depth) const;
    int32_t GetRoundSize(int32_t& isRound, double& diameter) const;
    void GetStoredSizes(double& width, double& depth, double& diameter, int32_t& shape) const;
    int32_t GetNodeSizes(double& width, double& depth, double& diameter, int32_t& shape) const;
    double GetEndDiameter(double& width, double& depth) const;
    int32_t EndsAtSizeChange(int32_t includeReducers) const;
    VokText GetJustificationText() const;
    int32_t CombineJustification(int32_t type) const;
    // The signs of a justification value; false (h and v untouched) outside 1..9.
    static bool JustificationSigns(int32_t justification, double& h, double& v);

    // ---- network and expansion --------------------------------------------------
    LineNode* GetOtherNode(const LineNode* node) const;
    LineNode* GetNearerNode(const LineNode* node) const;
    LineSection* GetNextSection() const;
    LineSection* GetPreviousSection() const;
    void CollectOffsetChainUpstream(DynPtrArray<LineSection>* list, DynArray<int32_t>* visited);
    void CollectOffsetChainDownstream(DynPtrArray<LineSection>& list);
    int32_t FindSingleRunTo(const LineSection* target, DynPtrArray<LineSection>& list,
                            const DynPtrArray<LineSection>* excluded);
    static int32_t IsUpstreamOf(const LineSection* section, const LineSection* other);
    int32_t AddItemIds(DynArray<int64_t>& list) const;
    void DiscardLooseItems();
    void HandLooseItemsToNodes();

    // ---- geometry (LineSectionGeometry.cpp) -------------------------------------
    Point3D GetStartPoint() const;
    Point3D GetEndPoint() const;
    double Length() const;
    Point3D GetDirection() const;
    int32_t IsVertical() const;
    int32_t GetDirectionAndSide(Point3D& direction, Point3D& side) const;
    void GetCrossSectionVectors(Point3D* halfWidth, Point3D* halfDepth, double* h, double* v,
                                Point3D* centreOffset, int32_t allowNeighbour) const;
    LineSection* FindOrientationNeighbour() const;
    void GetCentreLine(Point3D& start, Point3D& end) const;
    Point3D GetMidpoint(int32_t useCentreLine) const;
    Point3D GetOffsetSideVector() const;
    int32_t GetConnectionPoints(Point3D& start, Point3D& end) const;
    int32_t ContainsPoint(const Point3D& point, double tolerance) const;
    int32_t IntersectWith(const LineSection* other, Point3D& point, double tolerance) const;
    // Has three results: 1 for a match, -1 for the same rectangle turned by a quarter, 0 for
    // different. As -1 also counts as true in a condition, callers must compare with the value
    // they mean.
    int32_t CompareCrossSection(const LineSection* other) const;
    double GetRise() const;
    double GetFallDrop(int32_t sense) const;
    // This and the next three return 1 only when a node was really moved, so the result tells the
    // caller whether heights changed.
    int32_t SetRiseAtStart(double rise);
    int32_t RaiseRiseAtStart(double rise);
    int32_t SetRiseAtEnd(double rise);
    int32_t RaiseRiseAtEnd(double rise);

    // CompareCrossSection treats this as an axis: a vector and its opposite count as the same
    // orientation.
    Point3D Orientation;
    NodeExpansion Expansion;
    FallData* Fall = nullptr;
    int32_t Suppression = 0;
    // 0 means no offset. 1 and 2 point along the depth axis and against it, 3 and 4 do the same
    // for the width axis. Any nonzero value also makes GetDirection use the old positions of nodes
    // that have one pending.
    int32_t OffsetSide = 0;
    // When its width is above the length tolerance, this replaces the node's sizes in
    // GetCrossSectionVectors.
    Size2D DrawSize;
    int32_t NeedsUpdate = 1;
    int32_t Number = -1;
    int32_t StartNodeNumber = -1;
    int32_t EndNodeNumber = -1;
    int32_t CircuitNumber = 0;
    // Either node may be null. The geometry methods test for that, and new ones must do so too
    // before reading a position.
    LineNode* StartNode = nullptr;
    LineNode* EndNode = nullptr;
    // All bits set, so a new section holds its width, depth and diameter in base length units.
    uint8_t SizeUnits = 0xFF;
    double Width = 0;
    double Depth = 0;
    double Diameter = 0;
    int32_t Shape = 0;
    int32_t Flags = 0;
    int32_t Visited = 0;
    // Valid values are 1 to 9. Outside that range no signs are produced, and GetCentreLine then
    // falls back to the line between the nodes.
    int32_t Justification = 9;
    DesignItemInfo ItemInfo;
    double Flow = 0;
    double LossRate = 0;
    double Velocity = 0;
    Point3D LabelOffset;
    int32_t Processed = 0;
    int32_t ConstraintIndex = -1;
    // Set by the design's section selection; not stored.
    int32_t Selected = 0;

private:
    double GetSize(double value, uint8_t bit, int32_t unit) const;
    void SetSize(double& field, uint8_t bit, double value, int32_t unit);
    // Shared body of the four rise setters: atStart picks the node that moves, onlyWhenHigher
    // limits the call to raising the present rise.
    int32_t MoveRiseNode(bool atStart, double rise, bool onlyWhenHigher);
};

#endif
