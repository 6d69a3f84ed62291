// OvalBranchOnStraight: a straight body (flat oval or round) with up to two
// straight branches (flat oval or round) standing on it and, for one
// number, a flat-oval reducer at its far end. Declares the parameters, ends
// and checks and computes the body, reducer and branch geometry; the body
// and reducer are developed and built through their elements.
#ifndef VOK_PATTERNS_OVALS_OVALBRANCHONSTRAIGHT_H
#define VOK_PATTERNS_OVALS_OVALBRANCHONSTRAIGHT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class BranchOnOvalBaseElement;
class OvalReducerElement;
class StraightElement;

// One branch place as prepared by Calculate; made is false where the
// branch is absent.
struct OvalBranchPlace
{
    bool made = false;
    double width = 0, depth = 0, length = 0, angle = 0;
    double centrePos = 0, offset = 0, rotation = 0, endLength = 0;
};

class OvalBranchOnStraight : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1280;
    static constexpr int32_t CurrentVersion = 17;
    static constexpr int32_t BranchPlaces = 2;

    explicit OvalBranchOnStraight(int32_t patternNumber = 0);
    ~OvalBranchOnStraight() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override;
    Pattern* GetMainElement() override;
    bool SetFromValueList(const double*) override { return false; }
    int32_t GetCategory() override;
    int32_t GetCategory2() override { return GetCategory(); }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    int32_t GetSecondRunEnd() override { return IncludesBody() ? 1 : 2; }
    double GetLength() override;
    int32_t GetEndCode(int32_t end) override;
    void ToAlternateDims() override;
    void FromAlternateDims() override;
    bool CanDoubleWall() override { return true; }
    bool CanHaveSplitters() override { return true; }
    bool HasSplitters() override { return CanHaveSplitters(); }

    bool IncludesBody();
    bool OffersAlternateDims() const { return number != 580; }
    bool CanRebuildEnds() const { return number != 580; }
    bool NeedsRecalcAfterItemSync() const { return true; }
    // The item's alternate-dimensions switch, when the fitting offers it.
    bool alternateDims = false;
    bool UsesAlternateDims() const { return alternateDims && OffersAlternateDims(); }
    // The body's wrap (less the branch openings) and the reducer's surface.
    double SurfaceArea();

    StraightElement* straight = nullptr;       // owned
    OvalReducerElement* reducer = nullptr;     // owned
    OvalBranchPlace branches[BranchPlaces];
    // The branch on the body for each place made; null otherwise. Owned.
    BranchOnOvalBaseElement* branchElements[BranchPlaces] = {nullptr, nullptr};
    Point3D origin, bodyEndPoint, reducerEndPoint;
    double W = 0, D = 0, L = 0, endLen1 = 0, endLen2 = 0;
    double rW = 0, rD = 0, rL = 0, rOff1 = 0, rOff2 = 0;
    double bodyRadius = 0, seamPos = 90;
    int32_t bodyPieces = 1, branchPieces = 1, reducerPieces = 1;
    bool hasReducer = false, intersection = false, bodyIsOval = true;
    double developReal = 0, intersectionOffset = 0;

private:
    bool HasParameters() { return GetDimCount() >= 32 && GetOptionCount() >= 14; }
    void ClearElements();
    void DeclareConstructorParameters();
    // Round when the sizes are equal, else flat oval; the shape.
    int32_t SetRoundOrOvalEnd(int32_t end, int32_t widthDim, int32_t depthDim, double w,
                              double d);
    void PrepareBranch(int32_t i);
    void MakeBranchElement(int32_t i);
    // The body's wrap into the straight's parts, before any hole is cut.
    void DevelopBody();
    // Cuts branch i's hole in the developed body (when it has one) and
    // develops the branch piece (when it has pieces).
    void DevelopBranchPlace(int32_t i);
    // Branch length and position from the alternate convention (sign 1)
    // or back (-1).
    void ConvertAlternate(int32_t sign);
    // The intersection development: each branch's foot and free-end
    // profiles are made once (a flat-oval branch with twice the segments)
    // and develop both the branch piece and the hole it cuts in the body.
    void DevelopIntersection();
    double IntersectionSurfaceArea();
    int32_t IntersectionSegments(int32_t i);
};

#endif
