// BranchOnCircBaseElement: one branch standing on a round body: its place on
// the body, its two end profiles and 3D model, the hole it cuts in the
// developed body, the development of the branch piece and whether it fits.
// StraightBranchOnCirc is the straight branch (round: CircBranchElement;
// flat-oval or rounded rectangular: OvalBranchElement).
//
// Frame: the body axis is X from the body origin point; a branch of
// rotation 90 stands on top (+Y), offsets lie along Z, the branch angle is
// measured in the XY plane from +X. Every build makes the branch upright
// and then turns it, and its model group, by tilt = 90 - rotation about
// the body axis, so that rotation 0 puts the branch on +Z and 180 on -Z.
// Round the girth of the developed body, angles run from +Z towards +Y.
#ifndef VOK_PATTERNS_ELEMENTS_BRANCHONCIRC_H
#define VOK_PATTERNS_ELEMENTS_BRANCHONCIRC_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class BranchOnRoundDev;
class CircStraightElement;
class DevelopPasser;
class DuctEnd;
class Island;
class Pattern3D;
class StraightElement;
class SurfaceSegmentInfo;

// The arguments of a branch build, in the order of the build.
struct BuildBranchArgs
{
    Point3D origin;                       // the body origin point
    int32_t connector = 0;                // the owner's end number of the free end
    int32_t endLabel = 0;                 // written at the root end centre; 0 or less none
    Pattern3D* model = nullptr;           // null: the owner's model
    int32_t seamLabel = -1;
    int32_t markerAtTipX = 0;
    int32_t noModel = 0;                  // compute only
    int32_t turnEnds = 0;                 // turn the handed-back ends by tilt too
    DuctEnd** freeEnd = nullptr;          // handed back, owned by the caller
    DuctEnd** rootEnd = nullptr;
    DynArray<int32_t>* seamLines = nullptr;
    SurfaceSegmentInfo* faceTags = nullptr;
};

class BranchOnCircBaseElement : public PatternElement
{
public:
    explicit BranchOnCircBaseElement(Pattern* owner);
    ~BranchOnCircBaseElement() override;

    virtual void BuildBranch(const BuildBranchArgs& args) = 0;
    virtual void AddBranchDimensions(Pattern3D* model, const int32_t* numbers, int32_t flag);
    virtual void DevelopBranch(const DevelopPasser* passer, Pattern* tagPattern) = 0;
    // The outline of the hole in the developed body (X along the body, Y
    // round the girth), starting at the origin; the caller owns it.
    virtual Island* MakeHoleIsland(StraightElement* body, double allowance, int32_t extra) = 0;
    virtual void CutHoleInBody(StraightElement* body, double allowance, int32_t extra);
    // startAngle: an angle or a seam code 1000 to 1003; segments -1: from the
    // corner diameter.
    virtual void SetSeamPositions(double startAngle, int32_t count, int32_t segments);
    virtual int32_t FitsOnBody(CircStraightElement* body, int32_t ignoreLength,
                               int32_t withExtensions);
    virtual int32_t TagsEndExtension() { return 1; }

    void SetBodyElement(StraightElement* element) { bodyElement = element; }
    void SetDeveloperMode(int32_t mode) { developerMode = mode; }
    void SetOvalBody(double width, double depth, Pattern3D* model);
    void BuildOnBody(Point3D origin, int32_t connector, int32_t endLabel,
                     StraightElement* element, int32_t markerAtTipX, DynArray<int32_t>* seamLines,
                     SurfaceSegmentInfo* faceTags);
    // Moves the end's centre to where the branch axis meets the body.
    void CentreEndOnBody(DuctEnd& end, double bodyDiameter);
    int32_t IsDeeperThanWide() const { return depth > width ? 1 : 0; }

    StraightElement* bodyElement = nullptr;   // not owned
    Point3D origin;
    Point3D tip;
    Point3D rootCentre;
    Point3D endCentre;
    Point3D work[3];   // the third: the axis foot under the branch
    Point3D axis;
    double tipX = 0;
    double aroundAngle = 0;
    double tilt = 0;
    double cornerDiameter = 0;
    double position = 0;
    double footprint = 0;
    double offset = 0;
    double rotation = 90;
    double cornerRadius = 0;
    double length = 0;
    double angle = 90;
    double width = 0;
    double depth = 0;
    double widthFlat = 0;
    double depthFlat = 0;
    double collarLength = 0, collarEdgeA = 0, collarEdgeB = 0;
    int32_t developerOption = 0;
    double dimLength = 0, dimPosition = 0;
    DynArray<int32_t> seamPoints;
    int32_t kind = 0;
    int32_t developerMode = 0;
    int32_t segmentsOverride = -1;
    int32_t rootAtBodyCentre = 0;
    int32_t intersectRoot = 1;
    double ovalBodyWidth = 0, ovalBodyDepth = 0;
    Pattern3D* ovalBodyModel = nullptr;   // not owned
};

class StraightBranchOnCirc : public BranchOnCircBaseElement
{
public:
    // cornerRadius -1 is half the smaller size; angle strictly between 0 and
    // 180 (else the branch is refused: no ends, no parts, no model).
    StraightBranchOnCirc(Pattern* owner, double bodyDiameter, double width, double depth,
                         double cornerRadius, double length, double angle, double position,
                         double offset, double rotation, double extension,
                         double edgeFactorAngle, double edgeFactor, int32_t raiseRoot,
                         int32_t drawFlange);
    ~StraightBranchOnCirc() override;

    void BuildBranch(const BuildBranchArgs& args) override;
    void DevelopBranch(const DevelopPasser* passer, Pattern* tagPattern) override;
    Island* MakeHoleIsland(StraightElement* body, double allowance, int32_t extra) override;
    int32_t TagsEndExtension() override { return 0; }

    // The root (intersection) end and the free end from origin; the caller
    // owns them. False when the branch is refused.
    bool MakeEnds(DuctEnd** rootEnd, DuctEnd** freeEnd, int32_t forBuild, Point3D from,
                  int32_t* segments);
    BranchOnRoundDev* MakeHoleDevelopment();
    int32_t GetBranchSegments();
    int32_t GetBranchSegmentsForDevelopment();
    void SetDimensionNumbers(int32_t widthDim, int32_t lengthDim, int32_t angleDim,
                             int32_t spare, int32_t positionDim, int32_t labelFlag,
                             int32_t depthDim, int32_t extensionDim);
    double SetEdgeDivision(double divisionLength, double divisionAngle, double third);
    double SetCollar(double collar, double edgeA, double edgeB);
    bool HasOvalBody() const { return ovalBodyWidth != 0 && ovalBodyDepth != 0; }
    bool IsRefused() const { return refused != 0; }

    Point3D buildOrigin;
    Point3D axisCross;
    Point3D rootStart;
    Point3D rootFar;
    double bodyDiameter;
    double extension;
    double axisLength = 0;
    double edgeFactorAngle;
    double edgeFactor;
    double edgeDivision[3] = {0, 0, 0};
    double flangeGap;
    int32_t dimNumbers[8] = {0, -1, -1, -1, -1, -1, -1, -1};
    int32_t raiseRoot;
    int32_t drawFlange;
    int32_t addDimensions = 1;
    int32_t extendCentreLine = 0;

private:
    void BuildSkin(Pattern3D& model, DuctEnd& root, DuctEnd& free, DynArray<int32_t>* seamLines,
                   SurfaceSegmentInfo* faceTags);
    void AddEndConnector(Pattern3D& model, DuctEnd& free, int32_t connector, int32_t n);

    int32_t refused;
};

class CircBranchElement : public StraightBranchOnCirc
{
public:
    CircBranchElement(Pattern* owner, double bodyDiameter, double branchDiameter, double length,
                      double angle, double position, double offset, double rotation,
                      double extension, double edgeFactorAngle, double edgeFactor);
};

class OvalBranchElement : public StraightBranchOnCirc
{
public:
    OvalBranchElement(Pattern* owner, double bodyDiameter, double width, double depth,
                      double length, double angle, double position, double offset,
                      double rotation, double extension, double edgeFactorAngle,
                      int32_t raiseRoot, int32_t drawFlange);
};

#endif
