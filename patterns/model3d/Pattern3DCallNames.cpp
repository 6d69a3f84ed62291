// Names other pieces give to Pattern3D operations: each forwards to the
// operation it names, so every behaviour stays in one place.
#include "patterns/model3d/Pattern3D.h"

#include "patterns/model3d/Def3D.h"

// Every Pattern3D name other pieces call that is not the model's own:
// the operation it stands for (-: no counterpart here) and where it
// lives. "built later with its caller": the forwarding name, or the
// operation itself, arrives with the first code that calls it, once its
// arguments are settled there.
//
// AddAngleDim                     -                                built later with its caller
// AddAngleDimensionPlaced         AddAngleDimension                built later with its caller
// AddAngleDimensionTurned         AddAngleDimension                built later with its caller
// AddAnnotation                   AddText                          built later with its caller
// AddArcChordFace                 AddCurveToLineSkin               built later with its caller
// AddArcFan                       AddFan                           built later with its caller
// AddArcLine                      AddArc3D                         built later with its caller
// AddArcLineSkin                  AddCurveToLineSkin               built later with its caller
// AddArcLineSkinShifted           AddCurveToLineSkinRaised         built later with its caller
// AddArrow                        AddFlowArrow                     called under its own name
// AddBand                         -                                built later with its caller
// AddBladeSymbols                 AddStrokePattern                 called under its own name
// AddBlock                        -                                built later with its caller
// AddBoltWithNuts                 -                                built later with its caller
// AddBox                          AddBoxFaces / AddCentredBox      built later with its caller
// AddBoxAt                        AddCentredBox                    built later with its caller
// AddBoxByAxes                    AddOrientedBox                   built later with its caller
// AddCappedCylinder               -                                built later with its caller
// AddCasingBracket                -                                built later with its caller
// AddCasingBracketAcross          -                                built later with its caller
// AddCentreMark                   AddCircleMarker                  built later with its caller
// AddCentredBar                   AddBar                           built later with its caller
// AddCentredCylinder              -                                built later with its caller
// AddChevronSymbols               AddChevrons                      called under its own name
// AddCircleSymbol                 AddCircleCrossSymbol             called under its own name
// AddCircleSymbol2                AddCircleOutletSymbol            called under its own name
// AddColouredArc                  AddArc3D                         built later with its caller
// AddConnectorStraight            AddStraightTagged                built later with its caller
// AddCopy                         AddDef3D                         wrapper above
// AddCreasedTriangle              AddIndexedTriangle               wrapper above
// AddCurveItem                    -                                built later with its caller
// AddCurveToLineFace              AddCurveToLineSkin               built later with its caller
// AddCurveToLineStrip             AddCurveToLineSkin               built later with its caller
// AddCylinder                     -                                built later with its caller
// AddDamperBladeOutline           -                                built later with its caller
// AddDamperBody                   -                                built later with its caller
// AddDamperSymbol                 -                                built later with its caller
// AddDimAtEnd1                    AddDimension                     built later with its caller
// AddDimAtEnd2                    AddDimension                     built later with its caller
// AddDimBelow                     AddDimension                     built later with its caller
// AddDimInPlane                   AddDimension                     built later with its caller
// AddDimLabel                     AddDimValueText                  built later with its caller
// AddDimLabelAt                   AddDimValueText                  built later with its caller
// AddDimNegXChecked               AddDimension                     built later with its caller
// AddDimNegXReversed              AddDimension                     built later with its caller
// AddDimNegXShort                 AddDimension                     built later with its caller
// AddDimNegXShown                 AddDimension                     built later with its caller
// AddDimNegYShort                 AddDimension                     built later with its caller
// AddDimPosXChecked               AddDimension                     built later with its caller
// AddDimPosXReversed              AddDimension                     built later with its caller
// AddDimPosXShort                 AddDimension                     built later with its caller
// AddDimPosYFlagged               AddDimension                     built later with its caller
// AddDimPosZShort                 AddDimension                     built later with its caller
// AddDimPosZShown                 AddDimension                     built later with its caller
// AddDimRevNegX                   AddDimension                     built later with its caller
// AddDimRevNegY                   AddDimension                     built later with its caller
// AddDimRevNegZ                   AddDimension                     built later with its caller
// AddDimRevPosX                   AddDimension                     built later with its caller
// AddDimRevPosY                   AddDimension                     built later with its caller
// AddDimRevPosZ                   AddDimension                     built later with its caller
// AddDimValueLabel                AddDimValueText                  wrapper above
// AddDimXChecked                  AddDimension                     built later with its caller
// AddDimensionAligned             AddDimension                     built later with its caller
// AddDimensionBetweenExtensions   AddDimensionWithExtensions       built later with its caller
// AddDimensionDown                AddDimension                     built later with its caller
// AddDimensionFromBases           AddDimensionWithExtensions       built later with its caller
// AddDimensionText                AddDimValueText                  built later with its caller
// AddDimensionUp                  AddDimension                     built later with its caller
// AddDimensionWithBases           AddDimensionWithExtensions       built later with its caller
// AddDimensionWithExtensionLines  AddDimensionWithExtensions       built later with its caller
// AddDishedHead                   -                                built later with its caller
// AddDrawingDimX                  -                                built later with its caller
// AddDrawingDimY                  -                                built later with its caller
// AddEdgeLines                    MarkEdgesAlongPairs              built later with its caller
// AddEllipsoid                    -                                built later with its caller
// AddEndCap                       AddEndFan                        wrapper above
// AddEndCircle                    -                                built later with its caller
// AddEndInfoOffset                AddEndInfoAtEdge                 wrapper above
// AddEndLabelsColoured            AddEndLabels                     built later with its caller
// AddEndNumberLabel               AddNumberLabel                   wrapper above
// AddEndOutlineLines              AddEndSideLines                  wrapper above
// AddEndSpigot                    AddRoundStraight                 built later with its caller
// AddExtrudedQuad                 -                                built later with its caller
// AddFaceArcToLine                AddCurveToLineSkin               built later with its caller
// AddFaceHatch                    AddHatchLines                    called under its own name
// AddFaceWithHoles                AddFaceWithOpening               built later with its caller
// AddFacet                        AddFace                          wrapper above
// AddFanFromCurve                 AddFan                           built later with its caller
// AddFin                          -                                built later with its caller
// AddFineHatch                    AddRayLines                      called under its own name
// AddFlangeFrame                  -                                built later with its caller
// AddFlatFrame                    -                                built later with its caller
// AddGroupedAngleDimension        -                                built later with its caller
// AddHoleCircle                   AddCircleRing                    wrapper above
// AddHoleGrid                     AddCircleGrid                    wrapper above
// AddIslandsFace                  AddIslandRegion                  built later with its caller
// AddLineCopy                     AddLine3D                        wrapper above
// AddLoftAligned                  AddLoftMatched                   wrapper above
// AddLoftBetweenArcs              AddLoftPlain                     wrapper above
// AddLoftBetweenArcsReversed      AddLoftReverseSecond             wrapper above
// AddLoftOutlined                 AddLoft                          built later with its caller
// AddLoftReversed                 AddLoftFlipped                   wrapper above
// AddLoftShifted                  AddLoftRaised                    wrapper above
// AddLoftToLine                   -                                built later with its caller
// AddLoftWithEdges                AddLoftAllEdges                  built later with its caller
// AddMitredBlock                  -                                built later with its caller
// AddNumberedQuad                 AddQuadTagged                    wrapper above
// AddNumberedTriangle             AddTriangleTagged                wrapper above
// AddNut                          -                                built later with its caller
// AddOnBoxFaces                   -                                built later with its caller
// AddOutletSymbol                 -                                built later with its caller
// AddOvalStraightOriented         AddOvalStraight                  built later with its caller
// AddPipeConnection               -                                built later with its caller
// AddPipeStub                     -                                built later with its caller
// AddPlanarPolygon                AddPolygon                       built later with its caller
// AddPlateWithOpenings            AddPanelWithCutouts              built later with its caller
// AddPrimitiveFaces               -                                built later with its caller
// AddProfileEdgeLine              AddEndPointLink                  built later with its caller
// AddQuadByIndex                  AddIndexedQuad                   built later with its caller
// AddQuadSegments                 -                                built later with its caller
// AddQuadrantSkin                 -                                built later with its caller
// AddQuarterSkin                  -                                built later with its caller
// AddRadiusLeader                 -                                built later with its caller
// AddRailBend                     -                                built later with its caller
// AddRectBar                      -                                built later with its caller
// AddRectBlock                    -                                built later with its caller
// AddRectBox                      -                                built later with its caller
// AddRectDuctBody                 -                                built later with its caller
// AddRectFace                     AddRectFaceYZ                    wrapper above
// AddRectOutline                  AddRectangleOutline              wrapper above
// AddRectRun                      AddBar                           called under its own name
// AddRectRunPlain                 AddPlainBar                      called under its own name
// AddRectStub                     -                                built later with its caller
// AddRectTransition               -                                built later with its caller
// AddRing                         -                                built later with its caller
// AddRotatedAngleDimension        -                                built later with its caller
// AddRoundBar                     -                                built later with its caller
// AddRoundCollar                  -                                built later with its caller
// AddRoundEnd                     -                                built later with its caller
// AddRoundEndStraight             -                                built later with its caller
// AddRoundExtension               AddRoundStraight                 built later with its caller
// AddRoundPipeAlongX              -                                built later with its caller
// AddRoundSection                 -                                built later with its caller
// AddRoundSegment                 -                                built later with its caller
// AddRoundStraightAt              -                                built later with its caller
// AddRoundStraightAtEnd           -                                built later with its caller
// AddRoundTaper                   -                                built later with its caller
// AddRoundedCorner                AddEllipsoidOctant               built later with its caller
// AddRungs                        AddRungsBetween                  built later with its caller
// AddSeamLine                     AddEndPointLink                  built later with its caller
// AddSeamLinesBetween             AddSeamLines                     built later with its caller
// AddSectorBody                   -                                built later with its caller
// AddSideMarker                   AddSideMarker                    called under its own name
// AddSignedAngleDimension         -                                built later with its caller
// AddSkinBetweenEndRange          AddSkinRun                       built later with its caller
// AddSkinBetweenEndsTagged        AddSkinBetweenEndsPlain          built later with its caller
// AddSkinBetweenEndsWithFlags     AddSkinBetweenEndsByFlags        built later with its caller
// AddSkinCurveToLine              AddCurveToLineSkin               built later with its caller
// AddSkinRange                    AddPartialSkin                   built later with its caller
// AddSkinSeams                    AddSeamLines                     built later with its caller
// AddSkinToIntersection           -                                built later with its caller
// AddSkinWithGap                  -                                built later with its caller
// AddSlotCircle                   AddSlotRing                      wrapper above
// AddSolidCone                    -                                built later with its caller
// AddSquareCone                   -                                built later with its caller
// AddStraightAt                   -                                built later with its caller
// AddStraightBox                  -                                built later with its caller
// AddStripBetween                 AddSkinBetweenLists              built later with its caller
// AddSurfaceCurveToLine           AddCurveToLineSkin               built later with its caller
// AddSweepAngleDimension          AddAngleDimensionSigned          built later with its caller
// AddTaggedQuad                   AddQuadTagged                    wrapper above
// AddTaggedTriangle               AddTriangleTagged                wrapper above
// AddTemporaryFacets              -                                built later with its caller
// AddThrowSector                  -                                built later with its caller
// AddTriangleByIndex              AddIndexedTriangle               built later with its caller
// AddTriangleToLine               AddTriangleLineToPoint           wrapper above
// AddTriangulatedSkin             AddTriangleSkin                  built later with its caller
// AddTube                         -                                built later with its caller
// AddTurnedAngleDimension         -                                built later with its caller
// AddWallSolid                    -                                built later with its caller
// AddWire                         -                                built later with its caller
// AddWireBasketRun                AddWireTraySection               called under its own name
// AddZigZagMarking                -                                built later with its caller
// AddZigZagSymbol                 AddZigzagSymbol                  built later with its caller
// AddZigzag                       AddZigzagSymbol                  called under its own name
// AddZigzag2                      AddSpringSymbol                  called under its own name
// AdvanceEndNumber                SkipConnectorNumbers             wrapper above
// CapEndWithFan                   AddEndFan                        built later with its caller
// ComputeBounds                   RecomputeBounds                  wrapper above
// ExtrudeCurve                    AddCurveWall                     wrapper above
// FlipEdgeFlags                   ReverseQuadEdges                 wrapper above
// GetEndInfo                      GetEndMarker                     wrapper above
// GetReferencePoint               GetInsertPoint                   wrapper above
// GetShellGroup                   GetShell                         built later with its caller
// GetSideTags                     -                                built later with its caller
// GetSubShell                     GetShell                         built later with its caller
// GetUsePrimitives                GetAllowStrips                   wrapper above
// IsDesignItem                    IsPatternFlag2                   wrapper above
// MarkTemporary                   -                                built later with its caller
// MoveAll                         Translate                        wrapper above
// MoveGroup                       TranslateGroup                   wrapper above
// Refine                          -                                built later with its caller
// RefineMesh                      -                                built later with its caller
// RemoveFacesFrom                 RemoveFaceRange                  built later with its caller
// RemoveFacets                    RemoveFaceRange                  built later with its caller
// ReverseQuadEdgeFlags            ReverseQuadEdges                 wrapper above
// RollEndMarker                   RotateEndMarker                  wrapper above
// RotateEndUp                     -                                built later with its caller
// SetAnnotationStyle              -                                built later with its caller
// SetAnnotations                  SetShowAnnotations               wrapper above
// SetBuildPass                    -                                built later with its caller
// SetDirectDisplay                -                                built later with its caller
// SetDisplayFlag                  -                                built later with its caller
// SetEndCaps                      -                                built later with its caller
// SetEndMarkerRotation            RotateEndMarker                  wrapper above
// SetStraightTags                 -                                built later with its caller
// SetUsePrimitives                SetAllowStrips                   wrapper above
// SetWorkingModel                 -                                built later with its caller
// ShouldDrawPiece                 IsStraightBuildable              wrapper above
// SkinCurveToLine                 AddCurveToLineSkin               built later with its caller
// SkinCurveToLineReversible       AddCurveToLineSkinMaybeReversed  built later with its caller
// SkipEndLabelNumbers             SkipConnectorNumbers             wrapper above
// SkipEnds                        SkipConnectorNumbers             wrapper above
// SwapEdgeFlags                   ReverseQuadEdges                 wrapper above
// Transform                       TransformAbout4x4                wrapper above
// TurnEndInfo                     RotateEndInfo                    wrapper above
// TurnEndMarker                   -                                built later with its caller
// UpdateBounds                    RecomputeBounds                  wrapper above
// UsesGLStrips                    CanUseStrips                     built later with its caller
// WriteDXF                        ExportFacesDxf                   built later with its caller
//
// Cache switches and calls under other names (members of PatternCache):
// active         enabled        the member itself
// Enabled        enabled        the member itself
// cachingModel   cachedBuild    the member itself
// detailLines    -              built later with its caller
// Initialise     Init           built later with its caller
// Add            Register       built later with its caller
// FindShared     Lookup         built later with its caller
// Forget         Release        built later with its caller
// AddOutline     -              built later with its caller
// FindOutline    -              built later with its caller

void Pattern3D::AddEndNumberLabel(Point3D position, int32_t n, int32_t tag)
{
    AddNumberLabel(position, n, tag);
}

bool Pattern3D::ShouldDrawPiece(Pattern* owner, double width, double depth, double length,
                                int32_t flag) const
{
    return IsStraightBuildable(owner, width, depth, length, flag);
}

void Pattern3D::SetUsePrimitives(int32_t v)
{
    SetAllowStrips(v);
}

int32_t Pattern3D::GetUsePrimitives() const
{
    return GetAllowStrips();
}

void Pattern3D::SetAnnotations(int32_t v)
{
    SetShowAnnotations(v);
}

bool Pattern3D::IsDesignItem() const
{
    return IsPatternFlag2();
}

int32_t Pattern3D::AddNumberedQuad(Point3D a, Point3D b, Point3D c, Point3D d, int32_t edges,
                                   int32_t tag)
{
    return AddQuadTagged(a, b, c, d, edges, tag);
}

int32_t Pattern3D::AddTaggedQuad(Point3D a, Point3D b, Point3D c, Point3D d, int32_t edges,
                                 int32_t tag)
{
    return AddQuadTagged(a, b, c, d, edges, tag);
}

bool Pattern3D::AddNumberedTriangle(Point3D a, Point3D b, Point3D c, int32_t edges, int32_t tag)
{
    return AddTriangleTagged(a, b, c, edges, tag);
}

bool Pattern3D::AddTaggedTriangle(Point3D a, Point3D b, Point3D c, int32_t edges, int32_t tag)
{
    return AddTriangleTagged(a, b, c, edges, tag);
}

bool Pattern3D::AddCreasedTriangle(const Point3DArray& p, int32_t i, int32_t j, int32_t k,
                                   int32_t nij, int32_t njk, int32_t nki, int32_t edges,
                                   int32_t tagged)
{
    return AddIndexedTriangle(p, i, j, k, nij, njk, nki, edges, tagged, 0);
}

void Pattern3D::AddFacet(Facet3D* face, int32_t shellCode)
{
    AddFace(face, shellCode);
}

void Pattern3D::AddCopy(Def3D* primitive, int32_t copy)
{
    AddDef3D(copy && primitive ? primitive->Clone() : primitive);
}

void Pattern3D::AddLineCopy(Line3D* line, int32_t copy)
{
    AddLine3D(line, copy);
}

void Pattern3D::ComputeBounds()
{
    RecomputeBounds();
}

void Pattern3D::UpdateBounds()
{
    RecomputeBounds();
}

void Pattern3D::MoveAll(Point3D offset)
{
    Translate(offset);
}

void Pattern3D::MoveGroup(Point3D offset)
{
    TranslateGroup(offset);
}

void Pattern3D::Transform(const AffineTransform3D& t, const Point3D* about)
{
    TransformAbout4x4(t, about);
}

Point3D Pattern3D::GetReferencePoint() const
{
    Point3D p;
    GetInsertPoint(p);
    return p;
}

CADEndInfo3D* Pattern3D::GetEndInfo(int32_t n) const
{
    return GetEndMarker(n);
}

void Pattern3D::RollEndMarker(double angle, int32_t n)
{
    RotateEndMarker(angle, n);
}

void Pattern3D::SetEndMarkerRotation(int32_t n, double angle)
{
    RotateEndMarker(angle, n);
}

void Pattern3D::TurnEndInfo(int32_t n, double angleZ, double angleX)
{
    RotateEndInfo(n, angleZ, angleX);
}

void Pattern3D::AdvanceEndNumber(int32_t n)
{
    SkipConnectorNumbers(n);
}

void Pattern3D::SkipEndLabelNumbers(int32_t n)
{
    SkipConnectorNumbers(n);
}

void Pattern3D::SkipEnds(int32_t n)
{
    SkipConnectorNumbers(n);
}

void Pattern3D::AddEndInfoOffset(double s, Point3D p, double a, int32_t n, int32_t mode,
                                 int32_t reverse, int32_t noMove, int32_t skipInSecondSkin)
{
    AddEndInfoAtEdge(this, s, p, a, n, mode, reverse, noMove, skipInSecondSkin);
}

bool Pattern3D::AddDimValueLabel(int32_t i, Point3D position, int32_t viewMask, int32_t alignH,
                                 int32_t alignV, double value, int32_t valueKind, Point3D anchor,
                                 Point3D second)
{
    return AddDimValueText(i, position, viewMask, alignH, alignV, value, valueKind, anchor,
                           second);
}

void Pattern3D::AddHoleCircle(double pitchRadius, Point3D centre, double holeRadius,
                              double startAngle, int32_t count, int32_t viewMask,
                              int32_t segments)
{
    AddCircleRing(pitchRadius, centre, holeRadius, startAngle, count, viewMask, segments);
}

void Pattern3D::AddSlotCircle(double pitchRadius, Point3D centre, double halfWidth,
                              double length, double startAngle, int32_t count, int32_t viewMask,
                              int32_t segments)
{
    AddSlotRing(pitchRadius, centre, halfWidth, length, startAngle, count, viewMask, segments);
}

void Pattern3D::AddHoleGrid(Point3D first, int32_t countX, int32_t countY, double pitchX,
                            double pitchY, double diameter, int32_t segments)
{
    AddCircleGrid(first, countX, countY, pitchX, pitchY, diameter, segments);
}

void Pattern3D::AddRectFace(Point3D centre, double width, double depth)
{
    AddRectFaceYZ(centre, width, depth);
}

void Pattern3D::AddRectOutline(Point3D centre, double sizeY, double sizeX, int32_t style,
                               int32_t viewMask)
{
    AddRectangleOutline(centre, sizeY, sizeX, style, viewMask);
}

void Pattern3D::AddEndCap(DuctEnd* end, Point3D centre, int32_t reverse)
{
    AddEndFan(end, centre, reverse);
}

void Pattern3D::AddEndOutlineLines(DuctEnd* end, int32_t mask1, int32_t mask2, int32_t mask3,
                                   int32_t mask4, int32_t style)
{
    const int32_t masks[4] = {mask1, mask2, mask3, mask4};
    AddEndSideLines(end, masks, style);
}

int32_t Pattern3D::AddTriangleToLine(const Line3D* line, Point3D p, int32_t edges,
                                     int32_t reverse)
{
    return AddTriangleLineToPoint(line, p, edges, reverse);
}

void Pattern3D::AddLoftBetweenArcs(Ellipse3D* a, Ellipse3D* b, int32_t edges, int32_t triangles,
                                   int32_t closeStart, int32_t closeEnd, int32_t tag)
{
    AddLoftPlain(a, b, edges, triangles, closeStart, closeEnd, tag);
}

void Pattern3D::AddLoftBetweenArcsReversed(Ellipse3D* a, Ellipse3D* b, int32_t edges,
                                           int32_t triangles, int32_t closeStart,
                                           int32_t closeEnd, int32_t tag)
{
    AddLoftReverseSecond(a, b, edges, triangles, closeStart, closeEnd, tag);
}

void Pattern3D::AddLoftAligned(Ellipse3D* a, Ellipse3D* b, int32_t reverseA, int32_t swap,
                               int32_t equalise)
{
    AddLoftMatched(a, b, reverseA, swap, equalise);
}

void Pattern3D::AddLoftReversed(Ellipse3D* a, Ellipse3D* b, const LoftOptions& options)
{
    AddLoftFlipped(a, b, options);
}

void Pattern3D::AddLoftShifted(Ellipse3D* a, Ellipse3D* b, double height)
{
    AddLoftRaised(a, b, height);
}

void Pattern3D::ExtrudeCurve(Ellipse3D* curve, double height)
{
    AddCurveWall(curve, height);
}

int32_t Pattern3D::FlipEdgeFlags(int32_t edges)
{
    return ReverseQuadEdges(edges);
}

int32_t Pattern3D::SwapEdgeFlags(int32_t edges)
{
    return ReverseQuadEdges(edges);
}

int32_t Pattern3D::ReverseQuadEdgeFlags(int32_t edges)
{
    return ReverseQuadEdges(edges);
}
