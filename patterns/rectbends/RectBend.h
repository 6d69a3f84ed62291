// RectBend: the parametric rectangular bend (square-throat, radius, reducing,
// mitred-heel and end-offset forms by pattern number): its dims and options,
// the geometry record its calculation fills, and the RectBendElement that
// develops its pieces and builds its body.
#ifndef VOK_PATTERNS_RECTBENDS_RECTBEND_H
#define VOK_PATTERNS_RECTBENDS_RECTBEND_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/ResolvedEnd.h"

class HoleOnFlat;
class RectBendElement;

// The hole of one branch outlet: its sizes as the end group resolves them,
// its face, where its positions are measured from and its place on the
// developed face relative to the face's end-2 point.
struct RectBendBranch : ResolvedEnd
{
    int32_t face = 2;
    int32_t kind = 1;
    double x = 0;
    double y = 0;
};

// The values through which another fitting builds a bend without the user.
struct RectBendParameters
{
    double d[10] = {0};   // dims 0-3, 4 and 5 (also 8 and 9), 6, 7, 10, 11
    double r[8] = {0};    // options 4-9, 11, 12
    int32_t i[15] = {0};  // options 0-3, 10 and 18, 13-17, 19-23
    int32_t e1 = 1, e2 = 2, s = 1;
};

class RectBend : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1005;
    // The parameter version of the current dims and options.
    static constexpr int32_t CurrentVersion = 26;

    explicit RectBend(int32_t patternNumber = 0);
    ~RectBend() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override;
    int32_t GetItemKind() override { return 1; }
    void SetUpDimNames() override;
    double GetArea() override;
    double GetSize(int32_t code) override;
    double GetArea2() override;
    double GetSize2(int32_t code) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    bool CalculateBeforeAdjust() override { return true; }
    int32_t GetEndCode(int32_t end) override;
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    bool GetCaption(VokText& caption) override;
    void CopyGeometryFrom(Pattern* other, int32_t mode) override;
    const char16_t* GetShortName() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetCentreLineLength() override;
    double GetAngle() override { return GetDimValue(3); }
    int32_t GetAngleDim(int32_t) override { return 3; }
    bool CanDoubleWall() override { return true; }
    bool HasPressureLoss() override;
    double GetPressureLoss(VokText& code, double flow) override;
    int32_t GetSplitterCount() override;
    int32_t GetAirturnCount() override;
    // The item may declare the ends again only while the bend has no
    // branches.
    bool ResetsEndsOnAttach() override;
    int32_t GetEndGroupIndex(const EndLayout&) override { return 0; }
    // Asks for the face of a new branch and adds it; nothing without a
    // chooser or when the user cancels.
    void EditOptions(Window* parent) override;
    const char16_t* GetHelpPage() override { return u"epattern_rectbend.htm"; }

    // The sheet area of the bend's surfaces (both cheeks, throat and heel
    // with their extensions) from its geometry.
    double BendSurfaceArea();
    // The estimating surface: twice the larger girth over the run.
    double GetSurfaceArea();
    // After the user edited the options: a changed extension mode keeps
    // the extensions and writes the leg lengths of the new mode; 1.
    int32_t OnOptionsEdited();
    void ChangeExtensionMode();
    void ComputeLegLengths();
    int32_t GetWidthDepthSwap() { return int32_t(GetOptionValue(23)); }
    void SetWidthDepthSwap(int32_t value);

    // The branch outlets: the first entry of the end-group counts, as far
    // as the branch dims and options are there.
    int32_t BranchCount() const;
    // The stored branch count bounded by the branch blocks of the layout
    // of the stored parameter version; written back to the count.
    int32_t BoundStoredBranchCount();
    // The face chooser of EditOptions: true with the picked choice (0-3)
    // when the user confirms. Null: no branch is added.
    static bool (*chooseBranchFace)(Window* parent, int32_t& choice);
    // Adds a branch on the face of a choice 0-3 and letters the dims
    // again; false (nothing added) for any other choice.
    bool AddBranchByChoice(int32_t faceChoice);
    // Clears the automatic positions that an older version kept for a
    // branch of the face code and kind whose dims start at firstDim.
    void ClearAutoBranchPositions(int32_t face, int32_t kind, int32_t firstDim);
    // Insulation pieces: the numbers that develop them, whether option 26
    // asks for them, the runs of the insulation pass and the joint-style
    // option.
    bool CanDevelopInsulation() const;
    bool DevelopsInsulation();
    int32_t GetInsulationRunCount() const { return 2; }
    int32_t GetInsulationStyleOption() const { return 26; }
    // Adds one branch on the face of the choice (0 second cheek, 1 first
    // cheek, 2 throat, 3 heel): its seven dims, four options, connector
    // and seam.
    void AddBranch(int32_t faceChoice);
    void AddBranchOptions(int32_t n, int32_t faceChoice);
    // The sizes of branch i with its automatic positions filled in; the
    // face and kind are set by the caller.
    int32_t GetExtraEndHole(RectBendBranch& record, int32_t i);
    // The face code of a face option value.
    static int32_t BranchFace(double optionValue);
    void BuildBranches();
    // The centre line's length and its start (end 2), end and middle in
    // the cheek frame about end 2's centre.
    double BuildCentreLine(Point2D* start, Point2D* end, Point2D* middle);
    // The end markers of the branches, numbered after the two main ends.
    void PlaceBranches3D(Pattern3D* model);
    void PlaceThroatBranch(const HoleOnFlat& branch, Point3D& at, double& direction);
    void PlaceHeelBranch(const HoleOnFlat& branch, Point3D& at, double& direction);

    static void FillDefaultParameterRecord(RectBendParameters& record);
    void ApplyParameterRecord(const RectBendParameters& record);

    // The heel radius concentric with a throat of radius rt.
    static double BendHeelRadius(double w1, double w2, double rt, double angle);
    // The heel extensions of a heel of radius rh against the concentric
    // radius rn, for throat extensions e1 and e2.
    static void BendHeelExtensions(double w1, double w2, double angle, double rh, double rn,
                                   double e1, double e2, double* h1, double* h2);

    // 2 arc throat, 0 chord, 3 folded square (20), 1 no curve.
    int32_t ThroatKind();
    // 2 arc heel, 3 (20), 0 mitre line, 1 none.
    int32_t HeelKind() const;
    bool UsesThreeMainEnds() const;
    double ThroatLengthFor(double r);
    double HeelLengthFor(double r);
    double ComputeThroatRadius();
    double ComputeHeelRadius(int32_t addSkin);
    void ComputeHeelExtensions(double& e1, double& e2, double& h1, double& h2);
    void ExtensionsFromLegs();
    bool SolveOverallLegs(double& l1, double& l2, double& t1, double& t2);
    void BuildElement(int32_t recalculate);
    void ReleaseGeometry(int32_t forget);

    RectBendElement* element = nullptr;   // owned
    DynPtrArray<HoleOnFlat> branches{true};
    int32_t end1 = 1, end2 = 2, seamEnd = 1;
    int32_t extensionMode = 0, previousExtensionMode = 0, extensionModeHeld = 0;
    bool hasEndOffset = false, isMitredHeel = false, isSquareMitre = false;
    bool extensionsIncludeRadius = false;
    double end2Shift = 0;
    int32_t areaClass = 0;

    // The geometry record of the last calculation.
    double width1 = 0, depth = 0, width2 = 0, angle = 0;
    double throatRadius = 0, heelRadius = 0;
    double throatExt1 = 0, throatExt2 = 0, heelExt1 = 0, heelExt2 = 0;
    double endOffset = 0, endEdgeLength = 0, endSlope = 0;
    double throatLength = 0, heelLength = 0;
    double legLength1 = 0, legLength2 = 0, cornerLength1 = 0, cornerLength2 = 0;
    double heelAllowance = 0, throatAllowance = 0;
    // The heel extensions of the last calculation outside the adjusted
    // state; the adjusted state starts from them.
    double storedHeelExt1 = 0, storedHeelExt2 = 0;
    int32_t segmentedThroat = 0, foldedHeel = 0;
    int32_t heelInPieces = 0, heelPiecesValue = 0;
    Point3D origin;

private:
    int32_t AddBendOption(PatternOption* option);
};

#endif
