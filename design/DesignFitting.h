// DesignFitting: a node of the design-line network that stands for a fitting
// the designer placed (a hanger, an access panel, a complex node, an in-line
// fitting with its own connections). DesignTerminal: the fitting at an open
// end of a line where the service leaves the network, with its flow, size,
// elevation and the item placed on it.
#ifndef VOK_DESIGN_DESIGNFITTING_H
#define VOK_DESIGN_DESIGNFITTING_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "design/LineNode.h"
#include "geometry/kernel/Point3D.h"

// One connection of a design fitting, relative to the node's position.
struct ConnectionRecord
{
    int32_t Shape = 0;
    Point3D Position;
    Point3D Direction;
    Point3D WidthVector;
    Point3D DepthVector;
    Point3D WidthAxis;
    Point3D DepthAxis;
    double Width = 0;
    double Depth = 0;
    // Neither compared by operator== nor stored by Serialise; the same holds for LinkIndex.
    void* Link = nullptr;
    int32_t LinkIndex = -1;

    // The derived lengths and axes follow from the vectors and need no test of their own. Links
    // are ignored, so equal records may still be linked differently.
    bool operator==(const ConnectionRecord& other) const
    {
        return Shape == other.Shape && Position == other.Position &&
               Direction == other.Direction && WidthVector == other.WidthVector &&
               DepthVector == other.DepthVector;
    }
    // Width, depth and the two axes from the vectors.
    void DeriveAxes();
};

// Adds to LineNode a name, a node kind that drives the hanger and panel tests, and a list of
// connections. Copy it through Clone, which returns the right class for a fitting or a terminal.
class DesignFitting : public LineNode
{
public:
    // Returned by ClassId, so it must differ from that of DesignTerminal.
    static constexpr uint32_t ClassIdValue = 6090501;

    DesignFitting(Part* symbol, const char16_t* name, int32_t nodeKind, int32_t fittingCode);
    ~DesignFitting() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    LineNode* Clone(int32_t withExpansion) const override;
    void SetLengthAlongInlet(double length) override { LengthAlongInlet = length; }
    double GetLengthAlongInlet() const override;
    int32_t IsTerminal() const override { return 0; }
    int32_t IsDesignFitting() const override { return 1; }
    VokText GetName() const override;
    int32_t SetName(const char16_t* name) override;
    int32_t IsHanger() const override { return FittingNodeKind == KindHanger ? 1 : 0; }
    int32_t IsTransition() const override;
    double GetFittingParameter() const override { return FittingParameter; }
    void SetFittingParameter(double value) override { FittingParameter = value; }
    void SetConstraintIndex(int32_t index) override { ConstraintIndex = index; }
    int32_t GetConstraintIndex() const override { return ConstraintIndex; }
    int32_t IsAccessPanel() const override;
    int32_t IsActiveHanger() const override;
    int32_t GetFittingCode() const override { return FittingCode; }

    int32_t IsPlacedOnSection() const { return PlacedOnSection; }
    int32_t IsInlineFitting() const;

    // -1 until set. Both Serialise methods go through the virtual accessors and not straight to
    // this field.
    int32_t ConstraintIndex = -1;
    // Copied by DesignFitting::Clone but not stored by Serialise, so a fitting read into a new
    // object has -1 here.
    int32_t HostSectionNumber = -1;
    DynArray<ConnectionRecord> Connections;
    VokText FittingName;
    // Compared with KindHanger and with the panel kinds; terminals are constructed with 0.
    int32_t FittingNodeKind = 0;
    int32_t FittingCode = 0;
    // Nonzero makes a hanger count as active; for other kinds IsActiveHanger stays 0.
    int32_t PlacedOnSection = 0;
    int32_t PanelSide = 0;
    // 0 means not set, and GetLengthAlongInlet then asks the base class.
    double LengthAlongInlet = 0;
    // The default of -1 is not a usable value: where an item is made for the node, only a value
    // above 0 is taken, else the length along the inlet.
    double FittingParameter = -1.0;

protected:
    // The fitting's own fields into a copy (not the connections).
    void CopyFittingFields(DesignFitting& copy) const;
};

// Overrides the terminal queries with real values and owns its Direction point. A duplicate should
// come from Clone, which gives the copy a point of its own.
class DesignTerminal : public DesignFitting
{
public:
    static constexpr uint32_t ClassIdValue = 6090502;

    DesignTerminal(Part* symbol, const char16_t* name, int32_t fittingCode, const char16_t* label);
    ~DesignTerminal() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    LineNode* Clone(int32_t withExpansion) const override;
    int32_t IsTerminal() const override { return 1; }
    double GetTerminalWidth() const override { return TerminalWidth; }
    void SetTerminalWidth(double width) override { TerminalWidth = width; }
    double GetTerminalDepth() const override { return TerminalDepth; }
    void SetTerminalDepth(double depth) override { TerminalDepth = depth; }
    const char16_t* GetTerminalNumber() const override;
    int32_t SetTerminalNumber(const char16_t* number) override;
    // Switching the flow off hides it from the count without losing it: with a flow of 500 and
    // FlowActive 0 this gives 0, while GetTerminalFlow still gives 500.
    double GetCountedFlow() const override { return FlowActive ? GetTerminalFlow() : 0.0; }
    int32_t GetTerminalDirection(Point3D& out) const override;
    int32_t IsFlowActive() const override { return FlowActive; }
    void SetFlowActive(int32_t active) override { FlowActive = active; }
    void SetTerminalDirection(double x, double y, double z) override;
    int32_t SetPlacedItem(const int64_t& itemId, int32_t end) override;
    int32_t GetPlacedItem(int64_t& itemId, int32_t& end) const override;
    void SetReverseEnds(int32_t reverse) override { ReverseEnds = reverse; }
    int32_t GetReverseEnds() const override { return ReverseEnds; }
    void SetTerminalFlow(double flow) override { TerminalFlow = flow; }
    double GetTerminalFlow() const override { return TerminalFlow; }
    void SetElevation(double elevation) override;
    double GetElevation() const override;

    int32_t IsTransferTerminal() const { return IsTransfer == 1 ? 1 : 0; }
    void SetTransferSource(const int64_t& id, int32_t sourceNode);
    int32_t GetTransferSource(int64_t& id, int32_t& sourceNode) const;

    // 1 when LinkedId and LinkedEnd name a transfer source, 0 when they name a placed item.
    // SetTransferSource switches it together with the link.
    int32_t IsTransfer = 0;
    double TerminalWidth = 0;
    double TerminalDepth = 0;
    double TerminalFlow = 0;
    double ExtraValue = 0;
    // Not used for wall terminals and kind 12, which take their elevation from Position.z.
    double Elevation = 0;
    int32_t FlowActive = 1;
    // Owned; null means that no direction has been given.
    Point3D* Direction = nullptr;
    VokText TerminalNumber;
    VokText Label;
    int32_t ReverseEnds = 1;
    // 0 means nothing is linked. The accessors take and return it as a signed 64-bit id.
    uint64_t LinkedId = 0;
    // The end of the placed item, or the source node for a transfer.
    int32_t LinkedEnd = 0;
};

#endif
