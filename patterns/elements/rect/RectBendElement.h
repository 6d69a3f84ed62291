// RectBendElement: the developed body of a rectangular bend: two flat cheeks
// (or one cheek wrapper folded round the heel inlet face), the throat and
// heel wrappers with their straight extensions, split heels and the heel
// plate, and the bend's 3D body.
//
// Plan frame: the inlet is centred on the origin given to ComputeCorners,
// the flow enters along +Y, the throat lies on -X and the bend turns
// anticlockwise by the angle; the depth runs along Z. Corners A0-A7 lie on
// the top face: A0/A7 the inlet corners (throat, heel), A1-A2 the throat
// curve, A3/A4 the outlet corners, A6-A5 the heel curve; A8-A15 the same
// below.
#ifndef VOK_PATTERNS_ELEMENTS_RECT_RECTBENDELEMENT_H
#define VOK_PATTERNS_ELEMENTS_RECT_RECTBENDELEMENT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class Airturn;
class Def;
class HoleOnFlat;
class Pattern3D;
class Splitter;

// A seam drawn in place of a connector on one end edge of one piece.
struct SeamEdgeSpec
{
    int32_t end = 0;
    int32_t seam = 0;
    int32_t skinValue = 0;
    int32_t centreNotch = 0;
};

class RectBendElement : public PatternElement
{
public:
    // Piece codes of the marked seam edge.
    enum { PieceNone = 0, PieceHeel = 1, PieceFirstCheek = 2, PieceSecondCheek = 3 };
    // Side codes of the developed pieces.
    enum { SideFirstCheek = 0, SideThroat = 1, SideSecondCheek = 2, SideHeel = 3,
           SideHeelOutlet = 10, SideHeelInlet = 13 };

    RectBendElement(Pattern* owner, double outletWidth, double depth, double inletWidth,
                    double slantedOutletWidth, double throatLength, double heelLength,
                    double angle, double throatRadius, double heelRadius,
                    double throatOutletExt, double throatInletExt, double heelOutletExt,
                    double heelInletExt, double outletStep, double slantAngle,
                    double annotationOffsetA, double annotationOffsetB, int32_t slantedOutlet,
                    int32_t chordThroat, int32_t mitredHeel, int32_t outletSymbol,
                    int32_t annotationLayout, int32_t outletEnd, int32_t inletEnd, int32_t seam,
                    int32_t splitterOption);
    ~RectBendElement() override;
    RectBendElement(const RectBendElement&) = delete;
    RectBendElement& operator=(const RectBendElement&) = delete;
    using Pattern::Build3D;
    using Pattern::Develop;

    void RefreshFromOwner();
    void SetAnnotationDims(const int32_t* dims);
    void SetSeamEdge(int32_t piece, int32_t endSelector, int32_t seamNumber, int32_t skin,
                     int32_t centreNotch);
    // True when the marked edge is on the piece at this end.
    bool GetSeamEdge(int32_t piece, int32_t end, SeamEdgeSpec* spec) const;
    void SetHeelOptions(int32_t split, int32_t onePieceCheeks, int32_t mode);

    // Lets the connectors of both ends into the extensions; with add the
    // extensions grow by the connector allowances. Once per mode.
    void FitEndAllowances(int32_t add, int32_t concentric);
    void ComputeCorners(const Point3D& origin, Point3D* throatCentreOut,
                        Point3D* heelCentreOut);

    // The pieces into the owner's part list. Notch templates stay the caller's.
    void Develop(Def* throatNotch, Def* seamNotch, double throatAllowance,
                 double heelAllowance, int32_t heelSplit, int32_t onePieceCheeks,
                 int32_t heelSplitMode, int32_t fitFirst, int32_t concentric);
    void DevelopCheek(int32_t second);
    void DevelopCheekWrapper();
    void DevelopThroat(int32_t concentric);
    void DevelopHeel(int32_t concentric);
    void DevelopHeelWrapper(int32_t concentric, double middle);
    void DevelopSplitHeel(int32_t concentric);
    void DevelopHeelPlate();
    // The vanes of the item's splitter record and the rail of its airturn
    // record (none without an entry).
    void MakeSplitters();
    void MakeAirturn();
    // Their marks on the cheek being developed; twoCheeks: the one-piece
    // wrapper's mirrored second cheek too.
    void DrawSplitterMarks(int32_t twoCheeks);
    void DevelopSplitters();

    // The body faces into the model (the owner's when null), with the end
    // markers of the outlet and inlet.
    void Build3D(Pattern3D* model, const Point3D& origin, int32_t faces);

    // Plan points of the throat side (A0 to A3) and of the heel side (A7 to
    // A4), the curves in steps segments.
    int32_t ThroatPolyline(Point3D* out, int32_t steps, double z) const;
    int32_t HeelPolyline(Point3D* out, int32_t steps, double z) const;
    double ThroatCurveLength() const;
    double HeelCurveLength() const;
    // The plan area of a cheek.
    double CheekArea() const;

    double outletWidth, depth, inletWidth, slantedOutletWidth;
    double throatLength, heelLength, angle;
    double throatRadius, heelRadius;
    double throatOutletExt, throatInletExt, heelOutletExt, heelInletExt;
    double outletStep, slantAngle, annotationOffsetA, annotationOffsetB;
    int32_t slantedOutlet, chordThroat, mitredHeel, outletSymbol, annotationLayout;
    int32_t outletEnd, inletEnd, seam, splitterOption;

    // The construction radii and extensions, for a second fit.
    double constructed[6];
    double workThroatInletExt = 0, workHeelInletExt = 0;
    int32_t fitted = 0, fitMode = 0;
    double fitChanges[2] = {0, 0};
    int32_t annotationDims[12];
    int32_t seamEdgePiece = 0, seamEdgeSelector = 0, seamEdgeSeam = 0, seamEdgeSkin = 0,
            seamEdgeCentreNotch = 0;
    int32_t heelSplit = 0, onePieceCheeks = 0, heelSplitMode = 0;
    Def* throatNotch = nullptr;   // the caller's, during a development
    Def* seamNotch = nullptr;
    double throatAllowance = 0, heelAllowance = 0;
    int32_t hasHoles = 0;
    // The owner's branch holes during a development: each on the piece of
    // its side (0, 2 cheeks, 1 throat, 3 heel) at its place from the
    // face's end-2 point.
    const DynPtrArray<HoleOnFlat>* holes = nullptr;
    DynPtrArray<Splitter> splitters{true};
    Airturn* airturn = nullptr;   // owned
    Point3D A[16];
    Point3D throatCentre, heelCentre;
    Point2D outletMidpoints[4], inletMidpoints[4];

private:
    // The cheek outline from the heel outlet corner: heel side, inlet edge,
    // throat side, outlet edge.
    void DrawCheekOutline(int32_t pieceCode);
    void DrawEndEdge(int32_t pieceCode, double length, double edgeAngle, int32_t end);
    void DrawThroatSide(const Point2D& a1, const Point2D& a2, const Point2D& a3);
    void TagPart(int32_t mask);
    // The holes of the side, at (x, y) plus each hole's place; onto the
    // current part, or the developed part at index.
    void AddSideHoles(int32_t side, double x, double y, double alongSign, int32_t index);
};

#endif
