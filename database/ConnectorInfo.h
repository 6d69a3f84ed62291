// ConnectorInfo: one entry of the connector database, the joint detail at
// the end of a fitting: the allowances it adds to developed edges, the
// notches at their ends, its ancillaries, joint rules and 3D drawing values.
// Real entries are rectangular, round or flat oval.
#ifndef VOK_DATABASE_CONNECTORINFO_H
#define VOK_DATABASE_CONNECTORINFO_H

#include <cstdint>

#include "database/DbEntry.h"
#include "database/SpecInfo.h"

class AncillaryPart;
class CostBreakdownLine;

class ConnectorInfo : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 3031297;
    enum Shape { ShapeNone = 0, ShapeRectangular = 1, ShapeRound = 2, ShapeOval = 3 };
    // Groups of SameContent.
    static constexpr int32_t CompareGeometry = 1;
    static constexpr int32_t CompareDrawing = 2;
    static constexpr int32_t CompareAncillaries = 4;
    static constexpr int32_t UnsetInt = -100000;
    static constexpr double UnsetDouble = -100000.0;
    static constexpr double TakeOffDefault = -10001.0;
    static constexpr double NoValue = -1000000.0;
    static constexpr double NoStiffener = -1000001.0;

    explicit ConnectorInfo(const char16_t* entryName = nullptr);
    ~ConnectorInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // ---- DbEntry --------------------------------------------------------
    DbEntry* Clone() const override;
    // Shapes equal (the kind check of Match and Equals).
    bool SameContent(const DbEntry* other) const override;
    // The connector comparison by groups (Compare* bits).
    bool SameDetails(VokDatabase* database, const DbEntry* other, int32_t fields) const override;
    void MarkUsed(VokDatabase* database, bool mark) override;

    bool SameDrawing(const ConnectorInfo* other) const;
    // Full copy, or with merge only the set values; true when anything changed.
    virtual bool CopyFrom(const ConnectorInfo* other, bool merge);
    // Unsets every value that differs from other's (multi-entry editing).
    virtual void KeepCommon(const ConnectorInfo* other);

    virtual double GetAllowance(int32_t side) const;
    virtual double GetFirstAllowance() const;
    virtual double GetSecondAllowance() const;
    virtual double GetEndValue() const { return 0; }
    virtual bool HasAllowanceLine() const { return false; }
    virtual double GetAllowanceLineOffset1() const { return 0; }
    virtual double GetAllowanceLineOffset2() const { return 0; }
    virtual double GetSizeAdjustmentValue() const { return 0; }
    virtual VokText GetSizeAdjustmentTable() const { return VokText(); }
    virtual VokText GetDiameterSet() const { return VokText(); }
    virtual bool IsPerimeterShared() const { return false; }
    virtual bool IsSplitLayout() const { return false; }
    virtual int32_t GetCornerCount() const { return 0; }
    virtual double GetSizeAddition(int32_t) const { return 0; }
    virtual double AddWidthAddition(double x) const { return x; }
    virtual double AddDepthAddition(double x) const { return x; }
    virtual bool HasProfile() const { return false; }
    virtual bool IsShared() const { return false; }
    // 0..5; 6 (no layout) for the template entry.
    virtual int32_t GetProfileLayout() const { return 6; }
    virtual int32_t GetHoleStyle() const { return 0; }
    // Perimeter of an end; unless measured, that of the perimeter profile
    // (0 without one).
    virtual double GetPerimeter(double, double, int32_t) const { return 0; }
    // Fixings of one end: the count per connector plus the rate per length
    // unit along the sides, halved (each fixing serves two ends).
    virtual double GetFixingCountA(double, double) const { return 0; }
    virtual double GetFixingCountB(double, double) const { return 0; }
    // A base length in length units (metres or feet).
    static double InLengthUnits(double length);

    double GetEndLength(int32_t forGender) const;
    // seamSetback, or the take-off options' default for the seam length.
    double GetSeamSetback(double seamLength) const;
    // Whether two ends with these connectors may be joined: 0 when they may
    // (or either has none), else the text id of the refusal (9069 joint
    // classes differ, 9068 genders both 0 or both 1).
    static int32_t JoinRefusal(const ConnectorInfo* first, const ConnectorInfo* second);
    // Value n of the draw band that fits the end size; 0 when none fits.
    double GetDrawValue(double width, double depth, int32_t n) const;
    // Round and oval entries: the fixed end-size adjustment, else (0, 0).
    void GetSizeAdjustment(int32_t material, int32_t gauge, double& first, double& second) const;
    int32_t GetShapeName() const { return ShapeTextId(shape); }
    static int32_t ShapeTextId(int32_t shape);
    // Appends the ancillary entries the connector names: the profiles, then
    // corner piece, fixings A and B and the perimeter ancillary; numbers of
    // 0 and entries that are missing are left out.
    void CollectAncillaries(DynPtrArray<AncillaryPart>& list) const;
    static int32_t GenderTextId(int32_t gender);

    // ---- the ancillaries of one end (ConnectorValuation.cpp) ------------
    // Summed over the profiles, corner pieces, fixings and the perimeter
    // ancillary for an end of width and depth (round: width the diameter);
    // their lines go under the breakdown.
    double GetAncillaryCost(double width, double depth, bool primaryOnWidth,
                            CostBreakdownLine* breakdown) const;
    double GetFabricationMinutes(double width, double depth, bool primaryOnWidth,
                                 CostBreakdownLine* breakdown) const;
    double GetInstallationMinutes(double width, double depth, bool primaryOnWidth, double factor,
                                  double percentage, CostBreakdownLine* breakdown) const;
    double GetAncillaryWeight(double width, double depth, bool primaryOnWidth,
                              CostBreakdownLine* breakdown) const;
    static int32_t DrawStyleTextId(int32_t style);

    int32_t shape;
    int32_t firstNotch;
    int32_t secondNotch;
    double stiffenerOffset1;
    double stiffenerOffset2;
    double auxLength;
    double insulationOffset;
    double legacyAncillaryValues[6];
    int32_t fabricationRate;
    int32_t installationRate;
    int32_t primaryProfile;
    int32_t secondaryProfile;
    int32_t legacyInts[6];
    double endLength0;
    double endLength1;
    double seamSetback;
    SpecInfo drawSpec;
    VokText jointClass;
    VokText shellText;
    VokText auxText;
    int32_t colour1;
    int32_t colour2;
    int32_t gender;
    int32_t drawStyle;
    int32_t drawAbsolute;

protected:
    ConnectorInfo(const ConnectorInfo& other);
    // Sections 2-4 of every entry; ends the object. oldDraw is the draw value
    // of older round and oval files (0 when none).
    void SerialiseCommon(StoreArchive& archive, double oldDraw);
    // Starts the draw specification with one band of zeros.
    void ResetDrawSpec();
};

class RectangularConnector : public ConnectorInfo
{
public:
    static constexpr uint32_t ClassIdValue = 4031297;

    explicit RectangularConnector(const char16_t* entryName = nullptr);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    DbEntry* Clone() const override;
    bool SameDetails(VokDatabase* database, const DbEntry* other, int32_t fields) const override;
    bool CopyFrom(const ConnectorInfo* other, bool merge) override;
    void KeepCommon(const ConnectorInfo* other) override;

    // Both sides: allowance plus extraAllowance.
    double GetAllowance(int32_t side) const override;
    double GetFirstAllowance() const override { return allowance; }
    double GetSecondAllowance() const override { return extraAllowance; }
    double GetEndValue() const override { return endValue; }
    bool HasAllowanceLine() const override;
    double GetAllowanceLineOffset1() const override { return allowanceLineOffset1; }
    double GetAllowanceLineOffset2() const override { return allowanceLineOffset2; }
    bool IsPerimeterShared() const override { return perimeterShared != 0; }
    bool IsSplitLayout() const override { return profileLayout >= 2 && profileLayout <= 5; }
    int32_t GetCornerCount() const override { return cornerPiece != 0 ? 4 : 0; }
    double GetSizeAddition(int32_t which) const override;
    double AddWidthAddition(double x) const override { return x + widthAddition; }
    double AddDepthAddition(double x) const override { return x + depthAddition; }
    bool HasProfile() const override { return IsSplitLayout() || perimeterProfile != 0; }
    bool IsShared() const override { return profileLayout == 1; }
    int32_t GetProfileLayout() const override { return profileLayout; }
    int32_t GetHoleStyle() const override { return holeStyle; }
    bool LayoutPrefersWidth() const { return profileLayout == 2 || profileLayout == 4; }
    bool LayoutPrefersDepth() const { return profileLayout == 3 || profileLayout == 5; }
    bool LayoutBySize() const { return profileLayout == 2 || profileLayout == 3; }
    double GetPerimeter(double width, double depth, int32_t measured) const override;
    double GetFixingCountA(double width, double depth) const override;
    double GetFixingCountB(double width, double depth) const override;

    double allowance;
    double extraAllowance;
    double widthAddition;
    double depthAddition;
    int32_t perimeterProfile;
    int32_t fixingA;
    int32_t cornerPiece;
    int32_t fixingB;
    int32_t perimeterAncillary;
    int32_t fixingCountA;
    int32_t fixingCountB;
    double fixingRateA;
    double fixingRateB;
    int32_t profileLayout;
    int32_t perimeterShared;
    int32_t holeStyle;
    double holeSize;
    double holeWidth;
    double holeEdgeDistance;
    double holePitch;
    double holeEndDistance;
    double allowanceLineOffset1;
    double allowanceLineOffset2;
    int32_t allowanceLine;
    int32_t auxFlag;
    double endValue;
    double endValue2;
};

// Round connectors; flat-oval ones share the members.
class CircularConnector : public ConnectorInfo
{
public:
    static constexpr uint32_t ClassIdValue = 5031297;

    explicit CircularConnector(const char16_t* entryName = nullptr);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    DbEntry* Clone() const override;
    bool SameDetails(VokDatabase* database, const DbEntry* other, int32_t fields) const override;
    bool CopyFrom(const ConnectorInfo* other, bool merge) override;
    void KeepCommon(const ConnectorInfo* other) override;

    // Side 1 allowance2, any other side allowance1.
    double GetAllowance(int32_t side) const override;
    double GetFirstAllowance() const override { return allowance1; }
    double GetSecondAllowance() const override { return 0; }
    double GetSizeAdjustmentValue() const override { return sizeAdjustment; }
    VokText GetSizeAdjustmentTable() const override { return sizeAdjustmentTable; }
    VokText GetDiameterSet() const override { return diameterSet; }
    bool IsPerimeterShared() const override { return perimeterShared != 0; }
    bool HasProfile() const override { return perimeterProfile != 0; }
    bool IsShared() const override { return profileLayout == 1; }
    int32_t GetProfileLayout() const override { return profileLayout; }
    double GetPerimeter(double width, double depth, int32_t measured) const override;
    double GetFixingCountA(double width, double depth) const override;
    double GetFixingCountB(double width, double depth) const override;

    double allowance1;
    double allowance2;
    int32_t perimeterProfile;
    int32_t profileLayout;
    int32_t fixingA;
    int32_t fixingB;
    int32_t perimeterAncillary;
    int32_t fixingCountA;
    int32_t fixingCountB;
    double fixingRateA;
    double fixingRateB;
    int32_t perimeterShared;
    double sizeAdjustment;
    VokText sizeAdjustmentTable;
    VokText diameterSet;
};

class OvalConnector : public CircularConnector
{
public:
    static constexpr uint32_t ClassIdValue = 6031297;

    explicit OvalConnector(const char16_t* entryName = nullptr);
    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create();
    DbEntry* Clone() const override;
};

#endif
