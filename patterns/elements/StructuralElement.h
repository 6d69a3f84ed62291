// StructuralElement: one straight steel member of a standard section (I,
// channel, angle, rectangular, round or tee) with optional lips, sloped
// flanges, end cuts, a row of web openings and a turn into its owner's
// frame. Its owner makes it from resolved section values and asks it for
// its 3D model; it never develops parts.
#ifndef VOK_PATTERNS_ELEMENTS_STRUCTURALELEMENT_H
#define VOK_PATTERNS_ELEMENTS_STRUCTURALELEMENT_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class Pattern3D;

class StructuralElement : public PatternElement
{
public:
    enum : int32_t { ISection = 0, Channel = 1, Angle = 2, Rectangular = 3, Round = 4, Tee = 5 };
    enum : int32_t { RoundHole = 0, DiamondHole = 1, RectangleHole = 2, SlotHole = 3 };
    // An argument of this value is derived by the element.
    static constexpr double Derived = 1000000.0;
    // No row holds more openings than this; a larger or unusable count
    // read from an item gives none.
    static constexpr int32_t MaxOpenings = 10000;

    StructuralElement(Pattern* owner, int32_t memberNumber, int32_t memberRef, Point3D position,
                      int32_t sectionKind, double depth, double width, double length,
                      double thickness, double thickness2, double webThickness,
                      double flangeOutstand, double webHeight, double startCutAngleY,
                      double endCutAngleY, double startCutAngleX, double endCutAngleX,
                      double lipDepth, double lipReturn, double boxedSecondSkin, double lineOnly,
                      double holeEndDistance, double holePosition, double holeWidth,
                      double holeLength, double holePitch, int32_t holeCount, int32_t hollow,
                      int32_t holeShape, int32_t orientation, int32_t startEndNumber,
                      int32_t endEndNumber, double rotationX, double rotationY,
                      double rotationZ, double topFlangeSlope, double bottomFlangeSlope,
                      double bottomLipDepth, double bottomLipReturn, double bottomFlangeWidth,
                      double bottomFlangeThickness, double bottomFlangeOutstand);
    ~StructuralElement() override;

    // Builds the member into the target: the web in the extruded surface
    // (includeWeb), as a plate with the openings (webAsPlate), or not at all.
    void BuildModel(Pattern3D* target, int32_t includeWeb, int32_t webAsPlate);
    // The member label and the owner's dims (-1: none) along its sizes.
    void AddDimensions(Pattern3D* target, int32_t depthDim, int32_t widthDim, int32_t lengthDim);
    // The centre of opening i in the member's frame.
    Point3D HoleCentre(int32_t i) const;
    // Turns a point about the pivot by rotationY, rotationX, rotationZ.
    void RotatePoint(Point3D& p, const Point3D& about) const;

    Point3D position;
    int32_t memberNumber;
    int32_t memberRef;
    int32_t sectionKind;
    int32_t holeCount;
    int32_t holeShape;
    int32_t orientation;
    int32_t hollow;
    int32_t startEndNumber;
    int32_t endEndNumber;
    double depth;
    double width;
    double length;
    double thickness;
    double thickness2;
    double webThickness;
    double flangeOutstand;
    double webHeight;
    double startCutAngleY;
    double endCutAngleY;
    double startCutAngleX;
    double endCutAngleX;
    double lipDepth;
    double lipReturn;
    double boxedSecondSkin;
    double lineOnly;
    double holeEndDistance;
    double holePosition;
    double holeWidth;
    double holeLength;
    double holePitch;
    double topFlangeSlope;
    double bottomFlangeSlope;
    double bottomLipDepth;
    double bottomLipReturn;
    double ownerData[3] = {0, 0, 0};
    double rotationX;
    double rotationY;
    double rotationZ;
    double bottomFlangeWidth;
    double bottomFlangeThickness;
    double bottomFlangeOutstand;
    DynPtrArray<Point3D> startProfile{true};
    DynPtrArray<Point3D> endProfile{true};
    DynArray<Point3D> holePoints;
    Point3D endCentre;
    Point3D startCentre;
    Point3D centre;
    Point3D pivot;
    Point3D origin;
    Point3D farTopRight;
    Point3D farBottomRight;
    Point3D plateOrigin;
    int32_t holeAngle = 0;
    int32_t hasEndCuts = 0;
    int32_t hasLips = 0;
    int32_t webAsPlate = 0;
    int32_t secondSkinBuild = 0;
    // Liner builds are not made by this system's 3D driver.
    int32_t linerBuild = 0;

private:
    void ComputeCentre();
    void AppendMove(double dx, double dy);
    Point3D& ProfilePoint(int32_t i) { return *startProfile.At(i); }
    void BuildOutline(int32_t kind);
    void BuildLippedISection();
    void BuildLippedChannel();
    void Extrude(Pattern3D* model, int32_t kind, int32_t includeWeb);
    void AddEndFaces(Pattern3D* model, int32_t kind, int32_t includeWeb);
    void BuildRound(Pattern3D* model);
    void BuildWebPlate(Pattern3D* model, int32_t kind);
    bool IsWebFace(int32_t kind, int32_t face) const;
};

// The flange outstands and the web height a section's sizes give.
void ComputeSectionSizes(int32_t sectionKind, double width, double bottomWidth, double depth,
                         double webThickness, double thickness, double bottomThickness,
                         double& flangeOutstand, double& bottomFlangeOutstand, double& webHeight);

// The section values of an owner's dims in the form the element takes:
// derived thicknesses and lips, the outstand and web height, the opening
// shape option turned into a hole shape; the owner's width, depth and
// resolved values follow the section kind.
void ResolveSectionDims(Pattern& owner, int32_t* sectionKind, int32_t* holeShape, double* width,
                        double* depth, double* flangeOutstand, double* webHeight,
                        double* thickness, double* thickness2, double* lipDepth,
                        double* lipReturn, double* bottomLipDepth, double* bottomLipReturn,
                        double* webThickness, int32_t widthDim, int32_t depthDim,
                        int32_t thickness2Dim, int32_t webThicknessDim, int32_t lipDepthDim,
                        int32_t lipReturnDim, int32_t bottomLipDepthDim,
                        int32_t bottomLipReturnDim);

#endif
