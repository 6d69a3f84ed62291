// SegmentBendBaseElement: a gored (segmented) bend of round or flat-oval
// section: its gores and mitre joints, their development (gore by gore or
// nested in gore-group strips) and their 3D model. CircSegmentBend and
// OvalSegmentBend are the concrete round and oval bends.
//
// Frame: the bend lies in the XY plane with its centre of curvature at
// bendCentre; it starts at (bendCentre.x - centreRadius, bendCentre.y)
// facing -Y and turns through angle towards +Y. Of N gores the two end ones
// span h = angle / (N - 1) / 2 and the middle ones 2h; joint 0 is the start
// plane, joint N the end plane, inner joint n lies at (2n - 1) h.
#ifndef VOK_PATTERNS_ELEMENTS_SEGMENTBEND_H
#define VOK_PATTERNS_ELEMENTS_SEGMENTBEND_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class BranchDev;
class DevelopPasser;
class DuctEnd;
class EndDeveloper;
class Island;
class Pattern3D;
class SurfaceSegmentInfo;

// Places one joint of a jacket at a given centre and angle instead of the
// computed ones.
struct SegmentJointOverride
{
    double ratio = 1;
    int32_t twoPieces = 0;
    int32_t joint = -1;
    double mitreAngle = 0;
    Point3D centre;
    int32_t facesOnly = 0;
    int32_t secondMode = 0;
};

// The arguments of a 3D build of the bend, in the order of the build.
struct BendModelArgs
{
    Point3D origin;
    double rotX = 0;
    double rotY = 0;
    double rotZ = 0;
    int32_t firstJoint = 1;
    int32_t startCode = 0;
    int32_t endCode = 0;
    int32_t lastJoint = -1;        // -1: N
    int32_t extensionOption = 0;
    int32_t noExtensions = 0;
    Point3D* centreOut = nullptr;
    int32_t intoOwner = 1;
    int32_t facetCount = -1;       // -1: the setup's circle segments
    int32_t goreOption = 0;
    SurfaceSegmentInfo* segments = nullptr;
};

// The arguments of a development of the bend, in the order of the call.
struct BendDevelopArgs
{
    const DevelopPasser* passer = nullptr;
    int32_t pieceCount = 1;
    int32_t goreByGore = 1;
    double seamAngle = 0;
    int32_t groupFirst = 0;
    int32_t groupLast = 0;
    int32_t markKind = 0;
    double tabValue = 0;
    double stitchLength = 0;
    int32_t stitchCount = 0;
    int32_t firstGore = 1;
    int32_t lastGore = -1;         // -1: N
    double stripSideShift = 0;
    int32_t seamFlag = 0;
    int32_t useFixedAllowance = 0;
};

// A set of tabs cut into one edge of every developed gore.
struct BendTabSet
{
    double position = 0;
    double width = 0;
    double sideAngle = 70.0;
    double firstOffset = 0;
    int32_t count = 0;
};

class SegmentBendBaseElement : public PatternElement
{
public:
    // sideRadius -1 takes the section from the sizes; goreCount 0 means 3;
    // shortBendChamfer -1 is off (only a three-gore bend takes it).
    SegmentBendBaseElement(Pattern* owner, double width1, double depth1, double width2,
                           double depth2, double throatRadius, double angle,
                           double startExtension, double endExtension, double rise,
                           int32_t goreCount, double sideRadius1, double sideRadius2,
                           double endCutAngle, double endLength, int32_t endLengthMode,
                           double shortBendChamfer);
    ~SegmentBendBaseElement() override;

    // ---- operations added to Pattern's --------------------------------------------
    virtual void BuildBendModel(const BendModelArgs& args);
    virtual bool IsOval() { return false; }
    virtual bool IsDeeperThanWide() { return false; }
    virtual bool IsWiderThanDeep() { return false; }
    virtual void SetSeamPositions(int32_t flag, int32_t facets, int32_t mirror, int32_t reverse);
    virtual void DevelopCheeks() {}
    virtual void DevelopGore(int32_t gore);
    virtual void DevelopEndGore(double extension, int32_t atEnd2);
    virtual void DevelopMiddleGore(int32_t gore);
    virtual void CreateCutDeveloper() {}
    virtual void DevelopGoreGroup(int32_t first, int32_t last, DynArray<double>* lengths);

    // ---- set-up ---------------------------------------------------------------------
    void SetNumberingCodes(int32_t role1, int32_t role2);
    void SetConnectorTabOptions(double position, double width, int32_t count, double sideAngle,
                                double firstOffset);
    void SetSeamTabOptions(double position, double width, int32_t count, double sideAngle,
                           double firstOffset);
    void SetEndTransition(int32_t on, double diameter, double length);
    void SetPieceOptions(int32_t pieces, double seam, int32_t byGore, int32_t fourPieces,
                         int32_t facets);

    // ---- development ---------------------------------------------------------------
    // The parts of the development are left in the element's part list.
    void Develop(const BendDevelopArgs& args);
    using Pattern::Develop;
    int32_t ApplyConnectorTabs(EndDeveloper& developer);
    int32_t ApplySeamTabs(EndDeveloper& developer);
    void DevelopGores(int32_t first, int32_t last);
    void DevelopGoreGroups(int32_t a, int32_t b, int32_t c, int32_t d);
    // Returns the facet count used; -1 asks for the base count.
    int32_t GetSeamPositions(int32_t diameterFlag, DynArray<int32_t>& out, int32_t facets = -1);
    void RebaseSeamPositions();
    void DevelopEndTransition(int32_t numbering);
    double SumGoreLengths(int32_t first, int32_t last, int32_t line, DynArray<double>* list);
    // A branch opening cut into gore n (or the strip) at position along the
    // bend; mode -1, 0 or 1.
    void PlaceBranchHole(int32_t gore, const Island& hole, double position, int32_t mode,
                         int32_t turn);
    double GetGoreEdgeLength(int32_t joint, int32_t lineType, int32_t* index);
    bool HitsCentreLine(Point3D a, Point3D b, Point3D* out);
    void FreeCutDeveloper(int32_t reset);
    int32_t GetGoreGroups(int32_t first, int32_t last, int32_t& groupFirst, int32_t& groupLast,
                          DynArray<int32_t>& out);
    DynArray<double>* AddGoreGroup(int32_t first, int32_t last);
    double GetGoreSideLength(int32_t gore, int32_t point);
    void DrawGroupEnd(int32_t farEdge, int32_t invert, int32_t gore);
    void DrawGroupSide(int32_t firstSide, int32_t first, int32_t last, double lengthA,
                       double lengthB);
    void DrawFoldTabs(int32_t firstSide, int32_t first, int32_t last, double lengthA,
                      double lengthB);
    int32_t FindGroupOffset(int32_t gore, int32_t* offset);

    // ---- joints and 3D ---------------------------------------------------------------
    // Places joint n; the caller owns the profiles asked for.
    void GetJointProfile(Pattern3D* model, int32_t joint, Point3D origin, Point3D& centre,
                         const Point3D* position, DuctEnd** profileA, DuctEnd** profileB);
    // The mitre angle; half length and centre through the pointers.
    double GetJointPlacement(Pattern3D* model, double jointAngle, double r, double* halfLength,
                             double drop, int32_t joint, Point3D& centre);
    double GetMiddleJointPlacement(int32_t joint, Point3D& centre, double* halfLength);
    void GetShortBendJoints();
    void BuildJoints(Pattern3D* model, Point3D origin, int32_t facets, int32_t firstGore,
                     int32_t lastJoint, Point3D& centreOut, int32_t noGores, int32_t goreFlags,
                     const SegmentJointOverride* override, SurfaceSegmentInfo* segments);
    void BuildGore3D(Pattern3D* model, DuctEnd* a, DuctEnd* b, int32_t kind, int32_t gore,
                     int32_t secondMode, int32_t goreFlags, const SegmentJointOverride* override,
                     SurfaceSegmentInfo* segments);
    void BuildInto(Pattern3D* model, const BendModelArgs& args);
    void ClearJoints(int32_t reset);
    void ClearGoreGroups();
    void CollectJointReferencePoints();
    void DrawSeamLines3D(Pattern3D* model, int32_t mirror, DuctEnd* a, DuctEnd* b);
    void ConvertSeamPositions(const DynArray<int32_t>& positions, int32_t pointCount,
                              int32_t parity, DynArray<int32_t>& out);
    void RotateJoints(double rotX, double rotY, double rotZ, const Point3D* centre,
                      int32_t order);

    // ---- queries -----------------------------------------------------------------------
    double GetGoreStartAngle(int32_t gore, int32_t withEnds) const;
    double GetGoreDirection(int32_t gore) const;
    bool IsReducingPipework();
    double GetSectionDepthAt(double x, double y);
    void CutHoleIntoGore(int32_t gore, const Island& hole);
    int32_t Gores() const { return static_cast<int32_t>(goreCount); }

    // ---- members -----------------------------------------------------------------------
    BranchDev* cutDeveloper = nullptr;   // owned
    Point3D bendCentre;
    Point3D endCentre;
    double width1, depth1, width2, depth2;
    double throatRadius;
    double angle;
    double startExtension, endExtension;
    double rise;
    double goreCount;
    double flatWidth1 = 0, flatDepth1 = 0, flatWidth2 = 0, flatDepth2 = 0;
    double sideRadius1 = 0, sideRadius2 = 0;
    double centreRadius = 0;
    double halfGoreAngle = 0;
    double mitreWidth1 = 0, mitreWidth2 = 0;
    double mitreFlatWidth1 = 0, mitreFlatWidth2 = 0;
    double mitreRadius1 = 0, mitreRadius2 = 0;
    double mitreWidthStep = 0, depthStep = 0, mitreFlatWidthStep = 0, flatDepthStep = 0;
    double mitreRadiusStep = 0, radiusStep = 0, risePerGore = 0;
    double mitreCentreRadius = 0;
    double throatHalfLength = 0, throatLength = 0;
    Point3D shortJointCentres[2];
    double shortJointAngles[2] = {0, 0};
    double shortJointHalfLengths[2] = {0, 0};
    double shortBendChamfer = -1;
    double cornerAngle2 = 0, cornerAngle1 = 0, cornerLength2 = 0, cornerLength1 = 0;
    double cornerDrop2 = 0, cornerDrop1 = 0;
    double heelRadius = 0, mitreHeelRadius = 0;
    double stripSideShift = 0;
    double stitchLength = 0;
    double cutWidth = 0;
    double jointConnectorAllowance0 = 0, jointConnectorAllowance1 = 0;
    double seamAllowance0 = 0, seamAllowance1 = 0;
    double pieceAngle = 360;
    double perimeter1 = 0;
    double seamAngle = 0;
    double seamDeficit0 = 0, seamDeficit1 = 0;
    int32_t pieceFirstPoint = 0, pieceLastPoint = 0;
    int32_t tabMode = 0;
    int32_t stitchCount = 0;
    int32_t pieceCount = 1;
    int32_t seamStartPoint = 0;
    int32_t goreByGore = 1;
    int32_t jointConnector = 0, startConnector = 0, endConnector = 0;
    int32_t seam = 0, endSeam = 0;
    int32_t markKind = 0;
    int32_t reducing = 0;
    int32_t facetCount = 0;
    int32_t tagRole1 = -1, tagRole2 = -1;
    int32_t typeEightEnds = 0;
    int32_t repeatCount = 1;
    DynArray<int32_t> seamPositions;
    int32_t pipeHeel = 1;
    int32_t flatCheeks = 0;
    int32_t drawSeamLines3D = 0;
    int32_t holesSkipExtensions = 0;
    int32_t endTransition = 0;
    double endTransitionDiameter = 0, endTransitionLength = 0;
    BendTabSet connectorTabs, seamTabs;
    int32_t endLengthMode = 0;
    double tabValue = 0;
    int32_t useFixedAllowance = 0;
    int32_t keepCutDeveloper = 0;
    double endCutAngle = 0, endLength = 0;
    int32_t keepJoints = 0, keepCentres = 0;
    DynPtrArray<DuctEnd> joints;          // owning, joint 0 first
    DynArray<Point3D> centres;
    DynArray<Point3D> referencePoints;
    int32_t collectReferencePoints = 0;
    const SegmentJointOverride* jointOverride = nullptr;
    int32_t firstGoreNumber = 0, lastGoreNumber = 0;
    int32_t goreTags = 1;
    int32_t primitiveFlag = 0;
    int32_t endGoreSkinMode = 0;
    DynArray<int32_t> goreGroups;
    DynPtrArray<DynArray<double>> groupLengths;   // owning
    int32_t groupMode = 0;

protected:
    // The end profile of a section (round, oval, rounded or rectangular).
    DuctEnd* MakeEndProfile(const Point3D& centre, double width, double depth,
                            double sideRadius, double profileAngle) const;
    void DrawCut(int32_t forward);
    void DevelopThroughDeveloper(DuctEnd& a, DuctEnd& b, const DevelopPasser& passer,
                                 int32_t end2, double facetWidth, double secondFacetWidth,
                                 int32_t sideA, int32_t sideB);
};

class CircSegmentBend : public SegmentBendBaseElement
{
public:
    CircSegmentBend(Pattern* owner, double diameter1, double diameter2, double throatRadius,
                    double angle, double startExtension, double endExtension, double rise,
                    int32_t goreCount, double endCutAngle, double endLength,
                    int32_t endLengthMode);
    ~CircSegmentBend() override;

    void SetSeamPositions(int32_t flag, int32_t facets, int32_t mirror, int32_t reverse) override;
    void CreateCutDeveloper() override;
    int32_t GetFacetsForMaxDiameter();

    double diameter1, diameter2;
    double radius1, radius2;
    double mitreHalfWidth1, mitreHalfWidth2;
};

class OvalSegmentBend : public SegmentBendBaseElement
{
public:
    OvalSegmentBend(Pattern* owner, double width1, double depth1, double width2, double depth2,
                    double throatRadius, double angle, double startExtension,
                    double endExtension, double rise, int32_t goreCount, int32_t flatCheeks,
                    double sideRadius, double shortBendChamfer);
    ~OvalSegmentBend() override;

    bool IsOval() override { return true; }
    bool IsDeeperThanWide() override { return depth1 > width1; }
    bool IsWiderThanDeep() override { return width1 > depth1; }
    void SetSeamPositions(int32_t flag, int32_t facets, int32_t mirror, int32_t reverse) override;
    void DevelopCheeks() override;
    void CreateCutDeveloper() override;
    double GetQuarterArcTerm() const;
    double GetFlatTerm() const;

    int32_t deeperThanWide;
};

#endif
