// RectSqrToRndElement: the surface of a square-to-round transition between a
// rectangular end and a round end, offset and tilted as its owner's dims
// say: its geometry, its development into 1, 2, 4 or 8 pieces and its 3D
// model. The owner names which of its dims and options play which role.
#ifndef VOK_PATTERNS_SURFACE_RECTSQRTORNDELEMENT_H
#define VOK_PATTERNS_SURFACE_RECTSQRTORNDELEMENT_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/elements/PatternElement.h"

class DuctEnd;
class Facet3D;
class Matrix3D;
class Pattern3D;
class SurfaceSegmentInfo;
struct SeamOverride;

class RectSqrToRndElement : public PatternElement
{
public:
    RectSqrToRndElement(Pattern* owner, int32_t rectEndNumber, int32_t roundEndNumber,
                        int32_t sideSeam, int32_t innerSeam, int32_t neckInLength);
    ~RectSqrToRndElement() override;

    int32_t GetSurfaceSegmentFlags(int32_t which) override;

    void SetDimIndexes(int32_t width, int32_t depth, int32_t diameter, int32_t length,
                       int32_t rectAngle, int32_t offsetX, int32_t offsetY, int32_t rectNeck,
                       int32_t roundNeck, int32_t cornerRadius, int32_t roundAngle,
                       int32_t rotation, int32_t rise, int32_t taperAngle);
    void SetOptionIndexes(int32_t pieces, int32_t strips, int32_t connectorType,
                          int32_t seamPosition, int32_t notchStyle, int32_t percent,
                          int32_t lengthOrAngle, int32_t offsetXMode, int32_t offsetYMode,
                          int32_t spare1, int32_t spare2, int32_t spare3, int32_t cornerNotch);

    // ---- geometry ----------------------------------------------------------
    void Calculate(int32_t notifyOwner, int32_t offsetXMode1As3);
    using Pattern::Calculate;
    void ReadStrips();
    void ReadPieces();
    // The seam side: 0 top middle, 1 side middle, 4 corners.
    int32_t ReadSeamPosition();
    int32_t ReadNotchStyle();
    void SetSnapToRound(int32_t flag) { SnapToRound = flag; }
    void UpdateTransitionLength();
    // Half the depth.
    double Place(const Point3D& rectCentre, Point3D* outRoundCentre, int32_t quarterTurns,
                 int32_t skipRotation);
    void ApplyConnectorLength(int32_t restore);
    void RotateCorners(const Point3D* centre, double ax, double ay, double az);
    void MoveCorners(Point3D offset);
    void TurnQuarters(Pattern3D* model, Point3D* roundCentre, int32_t quarters);
    // A new face the caller deletes; side 0 top, 1 bottom, 2 left, 3 right.
    Facet3D* SideTriangle(int32_t side);
    void SideOrientation(int32_t side, Matrix3D* outMatrix, double* outAngle);
    void BuildEnds(const Point3D& rectCentre, const Point3D& roundCentre, int32_t nsc,
                   int32_t markRectangular);
    void DeleteEnds();

    // ---- development -----------------------------------------------------------
    // 1 when the openings were developed with the pieces, else 0.
    int32_t Develop(const SeamOverride* seamOverride, DynPtrArray<DuctEnd>* openings);
    using Pattern::Develop;
    void BuildSeamIndexes(int32_t n);
    void BuildPieceNames();
    void DevelopWithEndDeveloper(const SeamOverride* seamOverride);
    void AddBendLines();

    // ---- 3D model -----------------------------------------------------------------
    void Build3D(Pattern3D* model, const Point3D& rectCentre, Point3D* roundCentre,
                 int32_t quarterTurns, int32_t noRectEndNumber, int32_t noSeamLabel,
                 int32_t noEndLabels, SurfaceSegmentInfo* segmentInfo);
    using Pattern::Build3D;

    // The area of the sloping surface between the two profiles as the
    // development lays it out, facet by facet.
    double SurfaceArea(int32_t nsc);

    // ---- given to the constructor -----------------------------------------------
    int32_t RectEndNumber;
    int32_t RoundEndNumber;
    int32_t SideSeam;
    int32_t InnerSeam;
    int32_t NeckInLength;

    // ---- role tables (-1: not used) ----------------------------------------------
    int32_t WidthDim, DepthDim, DiameterDim, LengthDim, RectAngleDim, OffsetXDim, OffsetYDim,
        RectNeckDim, RoundNeckDim, CornerRadiusDim, RoundAngleDim, RotationDim, RiseDim,
        TaperAngleDim;
    int32_t PiecesOption, StripsOption, ConnectorTypeOption, SeamPositionOption,
        NotchStyleOption, PercentOption, LengthOrAngleOption, OffsetXModeOption,
        OffsetYModeOption, SpareOption1, SpareOption2, SpareOption3, CornerNotchOption;

    // ---- computed ------------------------------------------------------------------
    double Width, Depth, Diameter, Radius, Length, RectAngle, RoundAngle, Rotation, Rise,
        TaperAngle, RectNeck, RoundNeck, CornerRadius, OffsetX, OffsetY, OffsetX2, OffsetY2,
        RoundCentreY, RoundCentreZ, TransitionLength;
    int32_t Pieces, Strips, SeamPosition, StandardLayout, NSC, ConnectorNotchFirst;

    // ---- set by the owner -------------------------------------------------------------
    int32_t EndStyle3D;
    int32_t ReducingBendMode;
    int32_t SeamCornerNotch;
    int32_t JoinSeams;
    int32_t SnapToRound;
    double ReliefLength;
    double ReliefFraction;

    // Set before developing: the unfolded points are logged there.
    EndDeveloper::UnfoldLog* UnfoldLog = nullptr;   // not owned

    Point3D CornerPoints[12];
    DuctEnd* RectProfile;    // owned between BuildEnds and DeleteEnds
    DuctEnd* RoundProfile;
    DynArray<int32_t> SeamIndexes;
    DynArray<int32_t> PieceNames;

private:
    double DimOf(int32_t role);
    double OptionOf(int32_t role);
};

#endif
