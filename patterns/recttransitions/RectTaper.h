// RectTaper: the rectangular taper (reducer) joining two rectangular ends of
// different sizes, the outlet offset across the width and the depth, with a
// straight extension at each end. Each flat side develops as a strip of
// triangles folded at the extensions.
#ifndef VOK_PATTERNS_RECTTRANSITIONS_RECTTAPER_H
#define VOK_PATTERNS_RECTTRANSITIONS_RECTTAPER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectTaperElement.h"

class RectTaper : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1217;
    static constexpr int32_t CurrentVersion = 22;
    enum : int32_t { DimWidth1 = 0, DimDepth1 = 1, DimWidth2 = 2, DimDepth2 = 3, DimLength = 4,
                     DimExtension1 = 5, DimExtension2 = 6, DimOffsetWidth = 7,
                     DimOffsetDepth = 8, DimAngle = 9 };
    static constexpr int32_t FirstOutletDim = 12, FirstOutletOption = 44, MaxOutlets = 200;
    enum : int32_t { OptionOnePiece = 4, OptionTwoPieces = 5, OptionLayout = 17,
                     OptionWidthConvention = 21, OptionDepthConvention = 22,
                     OptionAngleGiven = 28, OptionMaxAngle = 30, OptionSplitterMode = 39 };

    explicit RectTaper(int32_t patternNumber);
    ~RectTaper() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override { return CategoryRectangular; }
    void ApplyDimSettings() override;
    double GetSize(int32_t code) override;
    const char16_t* GetShortName() override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetLength() override;
    double GetCentreLineLength() override;
    int32_t GetEndCode(int32_t end) override;
    // The width and depth offsets while they are inputs and not locked.
    bool GetOffsetDims(int32_t* first, int32_t* second) override;
    bool CanDoubleWall() override { return true; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    bool HasPressureLoss() override { return true; }
    double GetPressureLoss(VokText& code, double flow) override;
    double GetArea() override;
    double GetArea2() override;
    double GetSize2(int32_t code) override;
    double GetMeasuredArea(int32_t part) override;
    const char16_t* GetHelpPage() override { return u"epattern_taper.htm"; }

    void CalculateCornerPoints();
    // The slope of a side against the axis, in degrees (0 top, 1 +Y, 2
    // bottom, 3 -Y).
    double GetSideSlope(int32_t side);
    // The area of the four sides with their extensions and of the
    // splitter plates.
    double SurfaceArea();
    // A new element from the sizes and options; the old one goes.
    void MakeElement();
    // An outlet on a face (choice 0 bottom, 1 top, 2 -Y, 3 +Y).
    void AddOutlet(int32_t faceChoice);
    // The outlets the dims and options read from a file can carry.
    int32_t OutletCount();
    static int32_t SideOfFace(double faceChoice);
    void MakeHoles();

    DynPtrArray<HoleOnFlat> holes{true};
    // Set while the outlets are resolved: a calculation they ask for
    // leaves the outlet list alone.
    int32_t makingHoles = 0;
    DynArray<TaperSideHole> sideHoles;

    Point3D corners[16];
    Point3D origin;
    double width1, depth1, width2, depth2, length, extension1, extension2, taperLength;
    double insetPlusY, insetMinusY, riseBottom, dropTop, angle, maxAngle;
    int32_t splittersAllowed, splittersBothSides, centralSplitter, splittersNeeded;
    int32_t splitterCount, steepSide;
    int32_t onePiecePreferred, twoPiecesPreferred, developPass, kdDevelop;
    RectTaperElement* element;   // owned, null until developed or built

private:
    void DeclareParameters();
    void ComputeTaperOffsets();
};

// The duct-board taper: the same fitting developed in board.
class RectTaperKD : public RectTaper
{
public:
    static constexpr uint32_t ClassIdValue = 1394;
    explicit RectTaperKD(int32_t patternNumber) : RectTaper(patternNumber) {}
    uint32_t ClassId() const override { return ClassIdValue; }
    bool IsKD() override { return true; }
    int32_t GetCategory() override { return 4098; }
    int32_t GetCategory2() override { return 4096; }
    void Develop() override;
};

#endif
