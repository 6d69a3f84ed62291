// CladdingPanel: a folded sheet cassette. A flat rectangular face whose
// four edges each carry up to three flange segments, a corner treatment
// where two flanges meet, rows of cut-outs along chosen edges and any
// number of added rows of holes. It develops one flat blank with its fold
// lines for cutting and folding.
#ifndef VOK_PATTERNS_CLADDING_CLADDINGPANEL_H
#define VOK_PATTERNS_CLADDING_CLADDINGPANEL_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/cladding/CladdingCornerTool.h"

class Island;

// A straight edge of the panel's 3D outline.
struct CladdingEdgeLine
{
    Point3D start;
    Point3D end;
};

class CladdingPanel : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1416;
    static constexpr int32_t CurrentVersion = 6;
    enum : int32_t { DimWidth = 0, DimHeight = 1, DimCutPosition1 = 26, DimCutOffsetFirst = 29,
                     DimCutOffsetSecond = 30, DimThickness = 31 };
    enum : int32_t { OptionTopCount = 0, OptionBottomCount = 1, OptionLeftCount = 2,
                     OptionRightCount = 3, OptionCutout = 8, OptionCutEdges = 9,
                     OptionCutPart = 10, OptionCorner = 15 };
    // The most hole rows a file may hold for the panel.
    static constexpr int32_t MaxBlocks = 200;
    // The most holes one row places; the dim check refuses more.
    static constexpr int32_t MaxHolesPerRow = 10000;

    explicit CladdingPanel(int32_t patternNumber);
    ~CladdingPanel() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override { return CategorySheetPart | CategoryRectangular; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    bool GetCaption(VokText& caption) override;
    void EditOptions(Window* parent) override;
    int32_t GetEndGroupIndex(const EndLayout& layout) override;
    bool IsStandalonePiece() override { return true; }

    void AddBlock(int32_t firstOptionDefault);
    void AddBlockDims(int32_t n);
    void AddBlockOptions(int32_t n, int32_t firstOptionDefault);
    void UpdateBlocks();
    // The hole rows the dims and options held can carry, at most MaxBlocks.
    int32_t BlockCount() const;
    double FoldSetback(int32_t angleDim);
    bool IsDimActive(int32_t i) const;
    // The summed area of the flange faces and the panel face.
    double FacesArea() const;

    // The tabs or notch strips that the corner tools add to the flanges.
    void AddCornerFills(Pattern3D* model);
    void DevelopFoldLines(CladdingCornerTool& start, CladdingCornerTool& end, double edgeAngle);
    void DevelopOutline();
    void DevelopCutouts();
    void DevelopHoles();
    void PlaceAlongEdge(DynArray<double>& positions, int32_t edge, int32_t part,
                        DynArray<Point2D>& points, double offsetFirst, double offsetSecond);

    Point3D cornerTopLeft, cornerBottomLeft, cornerTopRight, cornerBottomRight;
    Point3D topProfile[6], bottomProfile[6], leftProfile[6], rightProfile[6];
    int32_t blockFirstDim = 32;
    int32_t blockFirstOption = 16;
    int32_t blockDimCount = 6;
    int32_t blockOptionCount = 4;
    CladdingCornerTool toolTopLeft, toolTopRight, toolBottomLeft, toolBottomRight;
    DynPtrArray<Facet3D> faces{true};
    DynArray<CladdingEdgeLine> edgeLines;
    DynArray<int32_t> faceCodes;
    DynArray<int32_t> placedEdges;
    DynArray<int32_t> shortDims;
    DynArray<double> cutPositions;
    double topFlangeLength = 0, bottomFlangeLength = 0, leftFlangeLength = 0,
           rightFlangeLength = 0;
    double faceWidth = 0, faceHeight = 0, blankWidth = 0, blankHeight = 0;
    double tolerance = 0.001;

private:
    void DeclareParameters();
    void UpgradeToVersion2();
    void AddFlangeDimsAndOptions();
    void ComputeProfiles();
    void AddFacesAndLines(int32_t mode);
    double SegmentLength3(int32_t lengthDim, int32_t angleDim);
    double SegmentLength2(int32_t lengthDim, int32_t angleDim1, int32_t angleDim2);
};

#endif
