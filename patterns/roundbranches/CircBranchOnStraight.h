// CircBranchOnStraight: a round straight body carrying round branches (one or
// two, up to twenty for one number), optionally ending in a concentric
// reducer; the branch alone for the numbers without a body; a casing crossed
// by a round duct for one number. Develops the body with its holes, the
// branches, hole plates, the reducer and damper blades, and builds its model.
#ifndef VOK_PATTERNS_ROUNDBRANCHES_CIRCBRANCHONSTRAIGHT_H
#define VOK_PATTERNS_ROUNDBRANCHES_CIRCBRANCHONSTRAIGHT_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class CircBranchElement;
class CircReducerElement;
class CircStraightElement;
class Island;

class CircBranchOnStraight : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1226;
    static constexpr int32_t CurrentVersion = 27;
    static constexpr int32_t DimCount = 148;
    static constexpr int32_t OptionCount = 36;
    static constexpr int32_t MaxBranches = 20;

    explicit CircBranchOnStraight(int32_t patternNumber = 0);
    ~CircBranchOnStraight() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool HasPressureLoss() override { return true; }
    double GetPressureLoss(VokText& code, double flow) override;
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override;
    void ApplyDimSettings() override;
    bool CalculateOnAttach() override { return true; }
    double GetAngleStep() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    void SetUpConnectors() override;
    int32_t GetSecondRunEnd() override;
    int32_t GetFirstRunEnd() override;
    double GetLength() override;
    double GetCentreLineLength() override;
    int32_t GetEndCode(int32_t end) override;
    int32_t GetAngleDim(int32_t end) override;
    int32_t GetLengthDim(double* value) override;
    bool SetSizeByRole(int32_t role, double value, int32_t group, int32_t member) override;
    bool OffersItemOption1() override { return number != 392; }
    bool OffersItemOption2() override { return true; }
    bool OffersItemOption3() override { return HasBody() && number != 392; }
    void ToAlternateDims() override;
    void FromAlternateDims() override;
    bool CanDoubleWall() override { return true; }
    bool CanRotary() override { return number == 43 || number == 45 || number == 80; }
    bool IncludesRun() override { return HasBody(); }
    bool UsesModelReferencePoint() override { return true; }
    bool DevelopsOutsideLagging() override;
    void DevelopAlternative(int32_t setting) override;
    double GetVolume() override;

    bool HasBody() const { return number != 875 && number != 2875; }
    bool IsPipework() const { return number > 2000; }
    bool UsesCentreLineDims() { return GetItemOption1() != 0; }
    // False only in hole-only mode without branch pieces: no branch is
    // built, insulated or counted in the volume.
    bool HasBranchGeometry();
    bool IsHoleOnly();
    // First dim of branch i (from 0).
    static int32_t BranchDim(int32_t i) { return i < 2 ? 7 * i : 7 * i + 3; }
    // The developed body and branches less nothing: the surface the parts cover.
    double SurfaceArea();
    void DeleteElements();
    bool CrossesFirstSeam(CircBranchElement& branch, Island& hole);

    DynPtrArray<CircBranchElement> branchElements;   // owning
    CircStraightElement* bodyElement = nullptr;      // owned
    CircReducerElement* reducerElement = nullptr;    // owned
    DynArray<Point3D> branchOrigins;
    Point3D bodyStart, bodyEnd;
    double bodyDiameter = 0, bodyRadius = 0, bodyLength = 0;
    double reducerDiameter = 0, reducerLength = 0;
    double end1Extension = 0, end2Extension = 0;
    double startDiameter3D = 0, endDiameter3D = 0, end1Extension3D = 0, end2Extension3D = 0;
    double plateMarginRound = 0, plateMarginAlong = 0;
    int32_t bodyPieces = 0, branchPieces = 0, reducerPieces = 0;
    int32_t hasReducer = 0, casingForm = 0, showPlate3D = 0, noBranchBuilt = 0;
    int32_t branchCount = 2;
    int32_t plainSizes = 0;   // set while the volume is computed
    int32_t volumeFailed = 0;

private:
    void DeclareParameters();
    void UpgradeParameters(int32_t from);
    double BranchDiameter(int32_t i);
    void MakeBranch(int32_t i, double c);
    void SetBodySeams();
    // The hole the branch cuts in the body (hole-only: a plain circle).
    Island* MakeBodyHole(int32_t i, CircBranchElement& branch, double* along = nullptr);
    Island* MakeEllipticalHole(CircBranchElement& branch, double* along);
    Island* MakeBranchOutline(int32_t i, CircBranchElement& branch, double* along);
    void DevelopReducer(double firstSeam);
    void BuildBody3D(Pattern3D& model);
    void BuildCasing3D(Pattern3D& model);
    void AddBranchAnnotations(Pattern3D& model);
    void BuildHolePlate3D(Pattern3D& model, CircBranchElement& branch);
};

#endif
