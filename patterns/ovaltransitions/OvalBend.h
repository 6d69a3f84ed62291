// OvalBend: the segmented (gored) bend of flat-oval duct between two ends
// with extensions, sized by its throat radius or fitted to two tangent
// lengths; its gores are developed and built by one oval segment bend
// element. One number is a three-gore bend with a branch place on the heel
// of its middle gore.
#ifndef VOK_PATTERNS_OVALTRANSITIONS_OVALBEND_H
#define VOK_PATTERNS_OVALTRANSITIONS_OVALBEND_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class BranchOnOvalBaseElement;
class DuctEnd;
class OvalSegmentBend;
class OvalSplitter;
class SegBendSplitters;

class OvalBend : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1251;
    static constexpr int32_t CurrentVersion = 14;
    static constexpr int32_t MinGores = 2;
    static constexpr int32_t MaxGores = 20;

    explicit OvalBend(int32_t patternNumber = 0);
    ~OvalBend() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override { return 8; }
    int32_t GetCategory2() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    int32_t DumpDims() override { return 0; }
    void SetUpParameters() override;
    void SetUpConnectors() override;
    int32_t GetSecondRunEnd() override { return 2; }
    int32_t GetFirstRunEnd() override { return 1; }
    double GetCentreLineLength() override;
    double GetAngle() override;
    int32_t GetEndCode(int32_t end) override;
    int32_t GetAngleDim(int32_t) override { return 3; }
    void ToAlternateDims() override {}
    void FromAlternateDims() override {}
    bool CanDoubleWall() override { return true; }
    // The tangent-reference change after the user edited the options.
    bool OptionsChanged() override;

    bool IsFourPiece() const { return number == 106 || number == 108; }
    bool HasSplitterOptions() const { return number == 106 || number == 107; }
    // The gores' surface: the girth times the centre line over the gores
    // and both extensions.
    double SurfaceArea();
    // The element's length from a gore joint to the tangent point of an end
    // half gore.
    double HalfGoreTangent() const;

    OvalSegmentBend* element = nullptr;   // owned
    Point3D origin;
    double width = 0, depth = 0, radius = 0, angle = 0;
    double extension2 = 0, extension3 = 0;
    double surplus2 = 0, surplus3 = 0;
    int32_t goreCount = 4;
    int32_t tangentReference = 0;
    int32_t previousReference = 3;
    int32_t includeExtensions = 0;
    int32_t pieceCount = 1;
    double seamCode = 0;
    double option7Value = 0;
    int32_t separateGores = 0;
    int32_t groupFirst = 0, groupLast = 0;
    int32_t splitState = 0;
    // Splitters: the count of pairs, their distance and shape settings, and
    // the plain pairs (first half, second half) in order.
    int32_t splitterCount = 0;
    double splitterDistance = 0, splitterShape = 0;
    bool splitterShapeKind = false, segmentedSplitters = false;
    DynPtrArray<OvalSplitter> splitters;   // owning
    SegBendSplitters* segmented = nullptr;  // owned
    // The heel branch place of the three-gore bend.
    double branchWidth = 0, branchDepth = 0, branchAlong = 0, branchAcross = 0;
    double heelTerm = 0, branchBase = 0, branchHeight = 0;
    // The heel branch on the middle gore (owned, or null), standing on a
    // frame of that gore: X along the gore from its first joint, Y across
    // the bend plane (against Z), Z out of the heel; the frame's origin is
    // the middle of the gore's centre line.
    BranchOnOvalBaseElement* heelBranch = nullptr;
    Point3D heelOrigin, heelAlong, heelOut;
    // The heel at the end-2 plane, the middle gore's joints and the end-3
    // plane (the three-gore bend).
    Point3D heelPoints[4];
    int32_t heelHoleCopies = 0;   // of the last development
    // The heel branch's checks: the index of the bad dim, or -1.
    int32_t CheckHeelBranch();
    // The branch piece (when developed) less its hole in the middle gore.
    double HeelBranchSurface();

private:
    void DeclareConstructorParameters();
    bool HasParameters() { return GetDimCount() >= 18 && GetOptionCount() >= 18; }
    void ClearElements();
    void SetUpSplitterOptions();
    void MakeSplitters();
    // The plain pairs placed at the middle joint: into the model, or with
    // none only their arc offsets set.
    void PlaceSplitters(Pattern3D* model);
    void DevelopSplitters();
    // The bend's joint profiles for the segmented splitters, without a model.
    void BuildJointsForSplitters();
    bool IsInnerSkinPass() const;
    // Parts beyond the sheet of the item's material and gauge.
    bool HasOversizedParts();
    // The next split group to try; false when the search is over.
    bool NextSplitGroup();
    // The heel points and the display dims of the heel lengths.
    void SetHeelPoints();
    void MakeHeelBranch();
    void AddHeelBranchDimensions(Pattern3D* model);
    Point3D HeelToBend(const Point3D& p) const;
    void BuildHeelBranch(Pattern3D* model);
    // Cuts the branch's hole into the middle gore among the element's
    // developed parts; the number of copies cut (two across a seam edge).
    int32_t CutHeelBranchHole();
    void DevelopHeelBranch();
};

#endif
