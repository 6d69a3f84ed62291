// RectWindows: the rectangular window of building models: a frame divided
// into a grid of panes (merged into groups where asked), each fixed or with
// an opening sash, and an optional sill; with its pane layout (PaneGrid).
#ifndef VOK_PATTERNS_WALLS_RECTWINDOWS_H
#define VOK_PATTERNS_WALLS_RECTWINDOWS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/kernel/CornerBox3D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class PictureFrameElement;

// One pane of the layout, in fractions of the window's width and height
// (top and bottom measured down from the head).
struct PaneCell
{
    double left = 0, top = 0, right = 1, bottom = 1;
    double centreX = 0.5, baseY = 1;
    int32_t innerEdges = 0;   // 1 top, 2 bottom, 4 left, 8 right inside the window
    int32_t fullWidth = 1, fullHeight = 1;
};

class PaneGrid
{
public:
    PaneGrid(int32_t columnCount, int32_t rowCount);
    void MakeUniform();
    // Null outside the grid.
    PaneCell* Cell(int32_t c, int32_t r) const;
    void GetPanePlacement(int32_t c, int32_t r, double w, double h, Point3D& base, double& width,
                          double& height) const;
    Point3D GetPaneCentre(int32_t c, int32_t r, double w, double h) const;

    int32_t columns;
    int32_t rows;
    DynPtrArray<PaneCell> cells{true};
};

// A merged group: columns c0..c1 and rows r0..r1.
struct PaneGroup
{
    int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    bool Covers(int32_t c, int32_t r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
    bool Same(const PaneGroup& o) const { return c0 == o.c0 && r0 == o.r0 && c1 == o.c1 && r1 == o.r1; }
};

class RectWindows : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1475;
    static constexpr int32_t PatternNumber = 1169;
    static constexpr int32_t CurrentVersion = 3;
    static constexpr int32_t MaxColumns = 20;
    static constexpr int32_t MaxRows = 20;
    static constexpr int32_t FirstPaneDim = 13;
    static constexpr int32_t FirstPaneOption = 4;

    explicit RectWindows(int32_t patternNumber = 0);
    ~RectWindows() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override { return 8192; }
    int32_t GetItemKind() override { return 0; }
    int32_t GetCategory2() override { return 8192; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    // The annotations are added by Build3D before the model is turned.
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override { return true; }
    void SetUpConnectors() override;
    bool KeepsOwnEndSizes(int32_t) override { return true; }
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    bool GetCaption(VokText& caption) override;
    bool GetSecondCaption(VokText& caption) override;
    // Resetting the layout; merging panes has no dialog here.
    void RunSecondAction(Window* parent) override;
    bool UpdateAfterEntry(const EntryUpdateArgs&) override { return true; }
    bool NeedsFullRefresh() override { return true; }
    void GetOpeningSize(int32_t index, double* width, double* height) override;

    bool HasSill() { return GetDimValue(7) != 0 && GetDimValue(8) != 0 && GetDimValue(9) != 0; }
    // The layout's column and row counts, each bounded to 1-20.
    int32_t ColumnOption();
    int32_t RowOption();
    int32_t GetPaneSpan(int32_t c, int32_t r);
    void CanPaneSpan(int32_t c, int32_t r, bool& canRight, bool& canDown);
    // The first group (column-major search) covering the pane; false none.
    bool FindGroup(int32_t c, int32_t r, PaneGroup& group);
    // The rectangle a pane heads (just the pane when it spans nothing).
    PaneGroup GroupFrom(int32_t c, int32_t r);
    // Null when the pane has no frame; the caller deletes it.
    CornerBox3D* GetSashOpening(int32_t c, int32_t r);
    void ForgetLayout();

    void MakeUniformGrid();
    void EnsurePaneSizeDims(int32_t columnCount, int32_t rowCount);
    void SetUpPaneOptions(int32_t columnCount, int32_t rowCount, bool reset);
    void ReadPaneSizes();
    void StorePaneSizes(bool rebuild);
    void MakePaneFrames();
    bool CheckSillSlope();
    void ReleasePanes();
    int32_t StoredLayout(int32_t i) const;

    // ---- 3D (RectWindows3D.cpp) ----
    void BuildSill3D(Pattern3D* model);
    void AddWindowDimensions(Pattern3D* model);

    PaneGrid* grid = nullptr;   // owned
    DynPtrArray<PictureFrameElement> paneFrames{true};
    Point3D points[30];
    double width = 0, height = 0, depth = 0, frameWidth = 0, sashWidth = 0, bevel = 0;
    double sashBevel = 0, sillLength = 0, sillThickness = 0, sillDepth = 0, sillCorner = 0;
    double sillCornerSlant = 0, sillSlope = 0, sillRearOffset = 0;
    int32_t errorDim = -1;
    int32_t columns = 1, rows = 1, cornerStyle = 0;
    int32_t layoutChanged = 0, sillOnFront = 1;

private:
    bool Step(int32_t n);
};

#endif
