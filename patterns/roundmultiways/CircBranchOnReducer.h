// CircBranchOnReducer: a concentric round reducer carrying one to four round
// branches set into its side, each at its own angle to the axis, position
// along it, roll round it and lateral offset; nine variants by pattern
// number. The body develops as a cone with the branch holes cut, each
// branch as a tube cut where it meets the cone.
#ifndef VOK_PATTERNS_ROUNDMULTIWAYS_CIRCBRANCHONREDUCER_H
#define VOK_PATTERNS_ROUNDMULTIWAYS_CIRCBRANCHONREDUCER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/elements/round/CircBranchReducerElement.h"

class CircReducerElement;

class CircBranchOnReducer : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1243;
    static constexpr int32_t CurrentVersion = 7;
    static constexpr int32_t MaxBranches = 4;

    explicit CircBranchOnReducer(int32_t patternNumber = 0);
    ~CircBranchOnReducer() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override { return number == 53 || number == 54 ? 2052 : 4; }
    void ApplyDimSettings() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetLength() override { return GetDimValue(2); }
    int32_t GetEndCode(int32_t end) override { return end <= 1 ? 2 : 7 * end - 8; }
    void ToAlternateDims() override;
    void FromAlternateDims() override;
    bool CanDoubleWall() override { return number != 323 && number != 341; }

    // How many branches the number carries (1-4).
    int32_t BranchCount() const;
    bool UsesAlternateDims() const;
    // Deletes the elements; with reset only forgets them.
    void ReleaseElements(bool reset);
    // The body's seam angles; the number of body pieces less 1.
    int32_t SetBodySeams();
    // The area of the developed surfaces: the cone less its branch holes,
    // and the branches between their ends and the cone.
    double SurfaceArea();

    CircReducerElement* reducerElement = nullptr;           // owned
    DynPtrArray<CircBranchReducerElement> branchElements;   // owning
    DynArray<int32_t> branchDims;    // first dim of each element's branch
    DynArray<double> bodySeams;      // girth angles, the main seam first
    Point3D origin;
    double largeDiameter = 0, smallDiameter = 0, largeRadius = 0, smallRadius = 0;
    double coneLength = 0, extension1 = 0, extension2 = 0;
    int32_t bodyPieces = 1, branchPieces = 1;

private:
    void DeclareParameters();
    void UpgradeParameters();
    // A hole's outline on the developed cone: girth angle and slant radius
    // of each point where the branch meets it.
    bool HoleOutline(int32_t branch, int32_t nsc, DynArray<Point2D>& outline) const;
    void DevelopBody();
    void DevelopBranches();
};

#endif
