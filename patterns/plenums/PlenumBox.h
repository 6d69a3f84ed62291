// PlenumBox: the plenum box: a rectangular box with a large open face and
// its collar, a body that tapers or runs straight to a smaller face with a
// spigot, and outlets added one at a time on the small face or any side.
// The body develops face by face by triangulation from its corners.
#ifndef VOK_PATTERNS_PLENUMS_PLENUMBOX_H
#define VOK_PATTERNS_PLENUMS_PLENUMBOX_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class HoleOnFlat;

class PlenumBox : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1379;
    static constexpr int32_t CurrentVersion = 15;
    // Outlets a stored item may bring: more are not read into holes.
    static constexpr int32_t MaxOutlets = 200;
    enum : int32_t { DimWidth = 0, DimDepth = 1, DimLength = 2, DimSmallWidth = 3,
                     DimSmallDepth = 4, DimAcross = 5, DimDown = 6, DimCollar = 7,
                     DimSpigot = 8, DimLip = 9, DimSlope = 10, DimOpening = 11,
                     DimFirstOutlet = 12 };
    enum : int32_t { OptionWidthAllowance = 0, OptionZAllowance = 1, OptionSplit = 2,
                     OptionNotchAngle = 3, OptionCollarConnector = 4, OptionSeamedCollar = 5,
                     OptionNotchSizeA = 6, OptionNotchSizeB = 7, OptionNotchAngleA = 8,
                     OptionNotchAngleB = 9, OptionOwnNotches = 10, OptionSquareSpigotNotch = 11,
                     OptionAngleInput = 12, OptionTurn = 13, OptionSupport = 14,
                     OptionFirstOutlet = 15 };

    explicit PlenumBox(int32_t patternNumber);
    ~PlenumBox() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override { return CategoryRectangular; }
    int32_t GetItemKind() override { return 1; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override;
    void SetUpConnectors() override;
    int32_t GetSecondRunEnd() override { return 0; }
    int32_t GetFirstRunEnd() override { return 0; }
    bool GetCaption(VokText& caption) override;
    bool CanHaveSupport() override;

    bool IsKnockDown() const { return number == 1136 || number == 1138; }
    int32_t OutletCount();
    // A new outlet on face 0 (small face) to 4 (+z side).
    void AddOutlet(int32_t face);
    // The area of the pieces the box develops into: body, collar, lips and
    // spigot walls.
    double DevelopedSurfaceArea();

    void ApplyVariantRules(bool knockDown);
    double ResolveSmallOffsetAcross();
    double ResolveSmallOffsetDown();
    void BuildOuterPoints(bool atLeastOne);
    void BuildHoles();

    Point3D corners[27];
    int32_t cornerCount = 0;
    Point3D lipCorners[8];
    Point3D collarEnd[4];
    Point3D spigotEnd[4];
    Point3D largeFaceCentre, smallFaceCentre, axisDown, axisAcross, axisAlong;
    Point2D flatPoints[24];
    double width = 0, depth = 0, bodyLength = 0, smallWidth = 0, smallOffsetAcross = 0,
           smallDepth = 0, smallOffsetDown = 0, collarLength = 0, spigotLength = 0,
           lipHeight = 0;
    double slantPlusZ = 0, slantMinusZ = 0, slantPlusY = 0, slantMinusY = 0, smallSpan = 0;
    double zSideCollarAllowance = 0, tolerance = 0;
    double notchAngleA = 0, notchAngleB = 0, notchSizeA = 0, notchSizeB = 0;
    int32_t ownNotches = 0, squareSpigotNotch = 0;
    bool flushPlusY = false, flushMinusY = false, flushPlusZ = false, flushMinusZ = false;
    DynPtrArray<HoleOnFlat> holes;   // owning
    Point3D faceAxisU[5], faceAxisV[5];
    double collarDevelopLength = 0;
    double seamCutAngle = 0;
    int32_t collarConnector = 0, seamedCollarEdges = 0;
    bool hasLip = false;

    // Carries an outlet's first offset round the strip of faces 0, 1 and 2:
    // 1 when it leaves the body onto a collar wall (face -1, point and
    // angle 90 for the +y wall, 270 for the -y wall); 0 with the face and
    // offset it lands on otherwise.
    int32_t WrapOutletOffset(int32_t& face, Point3D& point, double& offset, double& angle) const;

private:
    void DeclareFirstVersion();
    void MakeAutoChoiceOption(int32_t i);
    void AddNumberedItemSeams();
    void AddOutletOptions(int32_t outlet, int32_t face);
    void ClearHoles();
    const Point3D& Corner(int32_t i) const;
    double Gap(int32_t a, int32_t b) const;

    // Development (PlenumBoxDevelop.cpp).
    void DevelopWrapped();
    void MarkSeamAngles(bool atStart, bool atEnd);
    void DevelopSidesOnly();
    void DevelopZSide(bool plusZ);
    void DevelopSplit();
    void DevelopSplitSide(bool plusY, const Point2D* b, const Point2D* a, const Point2D* h,
                          const Point2D* l, const Point2D* m);
    void DevelopOutletSpigots();
    // The length round an outlet's spigot and the area of its hole.
    double OutletPerimeter(const HoleOnFlat& hole) const;
    double OutletHoleArea(const HoleOnFlat& hole) const;
    void AddOwnNotch(double size, double angle, double c);
    void AddCornerNotch();
    void AddNotchA(double c);
    void DrawEdge(const Point2D& p, const Point2D& q);
    void StartCollarSection();
    void DrawCollarConnector(double length, double angle, bool widthSide);
    void AddHoleAt(int32_t i, const Point2D& at);
    Point2D PlaceHoleOnPanel(int32_t i, const Point2D& origin, const Point2D& p,
                             const Point2D& q, const Point2D& r, const Point2D& s);
    void WidthSidePoints(Point2D* b, Point2D* a, Point2D* h, Point2D* l, Point2D* m);

    // Model (PlenumBox3D.cpp).
    void SetFaceAxes();
    void AddBodyFaces(Pattern3D* model);
    void AddDimensions3D(Pattern3D* model);
    void PlaceOutlets3D(Pattern3D* model);
};

#endif
