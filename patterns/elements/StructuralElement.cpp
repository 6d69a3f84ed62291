// The steel member: its derived sizes, its centre and the sizes every owner
// resolves from its dims the same way.
#include "patterns/elements/StructuralElement.h"

#include <cmath>
#include <new>

#include "patterns/model/PatternDim.h"

// Settles a steel member's sizes before it is drawn: ResolveSectionDims turns an owner's dims into
// section values and writes them back, and the constructor fills in arguments that still hold
// Derived, limits the row of openings and works out the centre. The order of its steps matters, as
// bottom values copy top ones and the pitch is derived from the final count. RotatePoint and
// ComputeCentre carry points into the owner's frame, while HoleCentre stays in the member's own
// unturned frame.
StructuralElement::StructuralElement(
    Pattern* ownerPattern, int32_t memberNumber_, int32_t memberRef_, Point3D position_,
    int32_t sectionKind_, double depth_, double width_, double length_, double thickness_,
    double thickness2_, double webThickness_, double flangeOutstand_, double webHeight_,
    double startCutAngleY_, double endCutAngleY_, double startCutAngleX_, double endCutAngleX_,
    double lipDepth_, double lipReturn_, double boxedSecondSkin_, double lineOnly_,
    double holeEndDistance_, double holePosition_, double holeWidth_, double holeLength_,
    double holePitch_, int32_t holeCount_, int32_t hollow_, int32_t holeShape_,
    int32_t orientation_, int32_t startEndNumber_, int32_t endEndNumber_, double rotationX_,
    double rotationY_, double rotationZ_, double topFlangeSlope_, double bottomFlangeSlope_,
    double bottomLipDepth_, double bottomLipReturn_, double bottomFlangeWidth_,
    double bottomFlangeThickness_, double bottomFlangeOutstand_)
    : PatternElement(ownerPattern, 1), position(position_), memberNumber(memberNumber_),
      memberRef(memberRef_), sectionKind(sectionKind_), holeCount(holeCount_),
      holeShape(holeShape_), orientation(orientation_), hollow(hollow_),
      startEndNumber(startEndNumber_), endEndNumber(endEndNumber_), depth(depth_),
      width(width_), length(length_), thickness(thickness_), thickness2(thickness2_),
      webThickness(webThickness_), flangeOutstand(flangeOutstand_), webHeight(webHeight_),
      startCutAngleY(startCutAngleY_), endCutAngleY(endCutAngleY_),
      startCutAngleX(startCutAngleX_), endCutAngleX(endCutAngleX_), lipDepth(lipDepth_),
      lipReturn(lipReturn_), boxedSecondSkin(boxedSecondSkin_), lineOnly(lineOnly_),
      holeEndDistance(holeEndDistance_), holePosition(holePosition_), holeWidth(holeWidth_),
      holeLength(holeLength_), holePitch(holePitch_), topFlangeSlope(topFlangeSlope_),
      bottomFlangeSlope(bottomFlangeSlope_), bottomLipDepth(bottomLipDepth_),
      bottomLipReturn(bottomLipReturn_), rotationX(rotationX_), rotationY(rotationY_),
      rotationZ(rotationZ_), bottomFlangeWidth(bottomFlangeWidth_),
      bottomFlangeThickness(bottomFlangeThickness_), bottomFlangeOutstand(bottomFlangeOutstand_)
{
    hasEndCuts = (startCutAngleY != 0 || endCutAngleY != 0 || startCutAngleX != 0 ||
                  endCutAngleX != 0) ? 1 : 0;
    if (bottomLipDepth == Derived)
        bottomLipDepth = lipDepth;
    if (bottomLipReturn == Derived)
        bottomLipReturn = lipReturn;
    // Tested after the bottom lip is resolved: left at Derived, 1000000, it would count as a lip
    // on a plain section.
    hasLips = (lipDepth > 0 || bottomLipDepth > 0) ? 1 : 0;
    if (bottomFlangeWidth == Derived)
        bottomFlangeWidth = width;
    if (bottomFlangeOutstand == Derived)
        bottomFlangeOutstand = flangeOutstand;
    if (bottomFlangeThickness == Derived)
        bottomFlangeThickness = thickness;
    ComputeCentre();
    if (holePosition == Derived)
        holePosition = depth / 2;
    const double run = length - 2 * holeEndDistance;
    // Comes before the derived pitch, which needs the count. Length 3000 with end distance 200
    // leaves a run of 2600; at pitch 500 that gives 6.2, cut to 6 openings. With count and pitch
    // both Derived the count becomes 0.
    if (holeCount == static_cast<int32_t>(Derived)) {
        // A pitch of 0 or a run of no length cannot be divided.
        const double n = holePitch > 0 && holePitch != Derived ? run / holePitch + 1 : 0;
        holeCount = std::isfinite(n) && n > 0 && n <= MaxOpenings ? static_cast<int32_t>(n) : 0;
    }
    if (holeCount < 0 || holeCount > MaxOpenings)
        holeCount = 0;
    // Spreads the openings over the whole run: 5 in 2600 stand 650 apart. A single opening sits at
    // the end distance.
    if (holePitch == Derived)
        holePitch = holeCount > 1 ? run / (holeCount - 1) : 0;
    // Depth 200, thickness 10 and hole width 100 allow positions from 60.001 to 139.999. When the
    // opening is too tall to meet both limits, the second one wins.
    if (holeCount != 0 && holeWidth != 0 && holeLength != 0) {
        if (holePosition < thickness + holeWidth / 2 + 0.001)
            holePosition = thickness + holeWidth / 2 + 0.001;
        if (holePosition > depth - thickness - holeWidth / 2 - 0.001)
            holePosition = depth - thickness - holeWidth / 2 - 0.001;
    }
    holeAngle = 0;
}

StructuralElement::~StructuralElement()
{
    startProfile.DeleteAll();
    endProfile.DeleteAll();
    holePoints.RemoveAll();
}

// BuildModel turns the model in this same order, Y, X, Z; a change in one place alone would put
// labels off the drawn member.
void StructuralElement::RotatePoint(Point3D& p, const Point3D& about) const
{
    Point3D q = p - about;
    if (rotationY != 0)
        q.RotateY(rotationY);
    if (rotationX != 0)
        q.RotateX(rotationX);
    if (rotationZ != 0)
        q.RotateZ(rotationZ);
    p = q + about;
}

// With orientation 0 the member runs along Z, its top edge at y = 0; otherwise it lies along
// negative X, width along Y and depth along Z. A round section has its axis on y = 0, so it gets
// no half-depth drop.
void StructuralElement::ComputeCentre()
{
    Point3D c;
    if (orientation == 0)
        c = sectionKind == Round ? Point3D(depth / 2, 0, length / 2)
                                 : Point3D(width / 2, -depth / 2, length / 2);
    else
        c = sectionKind == Round ? Point3D(-length / 2, depth / 2, 0)
                                 : Point3D(-length / 2, width / 2, depth / 2);
    RotatePoint(c, Point3D());
    centre = c + position;
}

Point3D StructuralElement::HoleCentre(int32_t i) const
{
    // Depth is measured down from the top edge, hence the minus; x stays 0 for the caller to fill
    // in.
    return Point3D(0, -holePosition, holeEndDistance + i * holePitch);
}

void ComputeSectionSizes(int32_t sectionKind, double width, double bottomWidth, double depth,
                         double webThickness, double thickness, double bottomThickness,
                         double& flangeOutstand, double& bottomFlangeOutstand, double& webHeight)
{
    if (sectionKind == StructuralElement::ISection || sectionKind == StructuralElement::Tee)
        flangeOutstand = (width - webThickness) / 2;
    else if (sectionKind == StructuralElement::Rectangular)
        flangeOutstand = width - 2 * thickness;
    else
        flangeOutstand = width - webThickness;
    webHeight = sectionKind == StructuralElement::Tee ? depth - thickness
                                                      : depth - thickness - bottomThickness;
    bottomFlangeOutstand = flangeOutstand;
    if (bottomWidth != width)
        bottomFlangeOutstand = (bottomWidth - webThickness) / 2;
}

// Works in place and must run once per set of raw values: a second call would read the converted
// hole shape as an option again and turn RectangleHole (2) into DiamondHole.
void ResolveSectionDims(Pattern& owner, int32_t* sectionKind, int32_t* holeShape, double* width,
                        double* depth, double* flangeOutstand, double* webHeight,
                        double* thickness, double* thickness2, double* lipDepth,
                        double* lipReturn, double* bottomLipDepth, double* bottomLipReturn,
                        double* webThickness, int32_t widthDim, int32_t depthDim,
                        int32_t thickness2Dim, int32_t webThicknessDim, int32_t lipDepthDim,
                        int32_t lipReturnDim, int32_t bottomLipDepthDim,
                        int32_t bottomLipReturnDim)
{
    const double T = *thickness;
    if (*thickness2 == StructuralElement::Derived)
        *thickness2 = T;
    if (*lipReturn == StructuralElement::Derived || *lipReturn == 0)
        *lipReturn = T;
    if (*webThickness == StructuralElement::Derived)
        *webThickness = T;
    const int32_t kind = *sectionKind;
    *flangeOutstand = *width - *webThickness;
    if (kind == StructuralElement::ISection || kind == StructuralElement::Tee)
        *flangeOutstand /= 2;
    else if (kind == StructuralElement::Rectangular)
        *flangeOutstand = *width - 2 * T;
    *webHeight = kind == StructuralElement::Tee ? *depth - T : *depth - 2 * T;
    // A round section has one size, so width follows depth before it is written back below.
    if (kind == StructuralElement::Round) {
        *width = *depth;
        owner.SetDimCaption(depthDim, 76);
        owner.SetDimFixed(widthDim, false);
    } else {
        owner.SetDimCaption(depthDim, 1);
        owner.MakeDimInput(widthDim, false);
    }
    switch (*holeShape) {
    case 1: *holeShape = StructuralElement::RectangleHole; break;
    case 2: *holeShape = StructuralElement::DiamondHole; break;
    case 3: *holeShape = StructuralElement::SlotHole; break;
    default: *holeShape = StructuralElement::RoundHole; break;
    }
    // With thickness 2, a lip depth of 1.5 becomes 0 and takes its return with it; a depth of 20
    // with a return of 1 keeps the lip, and the return ends as 2.
    for (double* lip : {lipDepth, lipReturn, bottomLipDepth, bottomLipReturn})
        if (*lip != 0 && *lip < T)
            *lip = 0;
    if (*lipDepth == 0)
        *lipReturn = 0;
    if (*bottomLipDepth == 0)
        *bottomLipReturn = 0;
    // The lipped outlines step by return less thickness, which must not go negative.
    if (*lipDepth != 0 && T > *lipReturn)
        *lipReturn = T;
    if (*bottomLipDepth != 0 && T > *bottomLipReturn)
        *bottomLipReturn = T;
    owner.SetDimResolvedValue(widthDim, *width);
    owner.SetDimResolvedValue(thickness2Dim, *thickness2);
    owner.SetDimResolvedValue(webThicknessDim, *webThickness);
    owner.SetDimResolvedValue(lipDepthDim, *lipDepth);
    owner.SetDimResolvedValue(lipReturnDim, *lipReturn);
    // When top and bottom share one dim, the top value already written stands.
    if (bottomLipDepthDim != lipDepthDim)
        owner.SetDimResolvedValue(bottomLipDepthDim, *bottomLipDepth);
    if (bottomLipReturnDim != lipReturnDim)
        owner.SetDimResolvedValue(bottomLipReturnDim, *bottomLipReturn);
}
