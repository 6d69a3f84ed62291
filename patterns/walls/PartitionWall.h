// PartitionWall: the building partition (1107) with its rectangular
// openings and optional second skin, and the door set (1135) that stands in
// one; one class, one parameter list, the number decides what is built.
#ifndef VOK_PATTERNS_WALLS_PARTITIONWALL_H
#define VOK_PATTERNS_WALLS_PARTITIONWALL_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/kernel/Rect2D.h"
#include "patterns/base/Pattern.h"

class PartitionWall : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1433;
    static constexpr int32_t WallNumber = 1107;
    static constexpr int32_t DoorSetNumber = 1135;
    static constexpr int32_t CurrentVersion = 19;
    static constexpr int32_t MaxOpenings = 100;
    static constexpr int32_t FirstOpeningDim = 22;
    static constexpr int32_t FirstOpeningOption = 17;

    explicit PartitionWall(int32_t patternNumber = 0);
    ~PartitionWall() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool SetStraightLength(double length) override;
    int32_t GetCategory() override { return 8192; }
    int32_t GetItemKind() override { return 0; }
    int32_t GetCategory2() override { return 8192; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    // The body's dimensions are added by Build3D before the model is turned.
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override { return true; }
    void SetUpConnectors() override;
    bool IsRoundOrOvalCategory() override { return false; }
    int32_t GetSecondRunEnd() override { return 1; }
    int32_t GetFirstRunEnd() override { return 0; }
    bool KeepsOwnEndSizes(int32_t) override { return number != WallNumber; }
    double GetLength() override { return GetDimValue(2); }
    int32_t GetEndCode(int32_t) override { return 2; }
    int32_t GetEndWidthDim(int32_t) override { return 0; }
    int32_t GetEndDepthDim(int32_t) override { return 3; }
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    bool GetCaption(VokText& caption) override;
    bool GetSecondCaption(VokText& caption) override;
    void EditOptions(Window* parent) override;
    void RunSecondAction(Window* parent) override;
    bool CanDoubleWall() override { return number == WallNumber; }
    bool CanJoinWalls() override { return number == WallNumber; }
    bool ApplyJoin(ItemStruct* partner, int32_t mode) override;
    bool GetJoinDims(int32_t* first, int32_t* second) override;
    void GetOpeningSize(int32_t index, double* width, double* height) override;
    double GetMainSize() override { return GetDimValue(0); }
    int32_t ConvertEndShape(int32_t) override { return 3; }
    void ReleaseBuildData() override;

    bool IsDoorSet() const { return number == DoorSetNumber; }
    // Element 0 of the group counts, bounded by the opening dims and options
    // the pattern holds and by MaxOpenings.
    int32_t OpeningCount();
    void SetOpeningCount(int32_t n);

    // ---- openings (PartitionWallOpenings.cpp) ----
    void AddOpening();
    void MakeOpeningDims(int32_t k);
    void MakeOpeningOptions(int32_t k);
    // False when k names no opening.
    bool RemoveOpening(int32_t k);
    void AddOpeningAt(double width, double height, double x, double y, bool fromStart,
                      int32_t closers);
    // The first opening whose rectangle holds the point; -1 none.
    int32_t FindOpeningAt(const Point3D& point);
    // The remove-opening chooser of the second take-off button: true with
    // the chosen 0-based opening when the user accepts. Null: nothing.
    static bool (*chooseOpening)(Window* parent, int32_t count, int32_t& chosen);
    // Takes another item's opening in: the other's origin lies along the
    // wall at distance `along` from the start and `base` above the base.
    // Mode 1 tests, 2 adds; true only when mode 1 finds a fit.
    bool FitOpeningFrom(Pattern* other, double along, double base, int32_t mode);

    // ---- calculation (PartitionWallCalc.cpp) ----
    void ResolveOpening(int32_t k);
    // Null when the opening has no positive size; the caller deletes it.
    Rect2D* GetOpeningRect(int32_t k);
    bool GetPanelLayout();
    void ComputeOutline();
    // The top line's height at body x.
    double TopHeightAt(double x) const;
    // The elevation area of the developed part: the body less its openings
    // as the development cuts them.
    double ElevationArea();
    // The developed opening rectangles in developed x (from the start end),
    // clipped to the wall; openings with nothing inside the wall are left
    // out. touchesBottom tells which stand on the bottom edge.
    int32_t DevelopedOpenings(DynPtrArray<Rect2D>& out, DynArray<int32_t>& touchesBottom);

    // ---- 3D (PartitionWall3D.cpp) ----
    void AddCell(const Point3D* c, int32_t edges, int32_t tag);
    void BuildBody();
    void HideInnerEdges(int32_t firstFace);
    void ApplyEndCuts(double t);
    void ClipToSlope();
    void DropDoubleCorners();
    void AddCavityClosers(Pattern3D* model);
    void AddEndMarks(Pattern3D* model);
    void AddBodyDimensions(Pattern3D* model);
    void AddLeafDimensions(Pattern3D* model);
    void AddWallDimensions(Pattern3D* model);
    bool IsSecondSkinBuild() const { return secondSkinPass != 0 && IsItemDoubleWalled(); }
    double BuildThickness() const { return IsSecondSkinBuild() ? secondThickness : thickness; }

    double startHeight = 0, finishHeight = 0, length = 0, referenceLength = 0;
    double thickness = 0, secondThickness = 0, skinGap = 0, baseAngle = 0;
    double startAngle = 0, finishAngle = 0, skinShift = 0, startSkew = 0, finishSkew = 0;
    double openingWidth = 0, openingHeight = 0, openingX = 0, openingY = 0;
    double frameSideWidth = 0, frameHeadWidth = 0, frameDepth = 0;
    double handleWidth = 0, handleHeight = 0, handleProjection = 0;
    double mouldingWidth = 0, handleInset = 0, handleLevel = 0;
    double sideMarkHeight = 0, baseMarkHeight = 0;
    double panelColumnGap = 0, panelRowGap = 0, panelMidRailGap = 0;
    int32_t markFace = 0, insertionPoint = 0, hingeSide = 0, panelLayout = 0;
    int32_t swingMark = 0, frameStyle = 0, skinAlignment = 0, faceReference = 0;
    int32_t startAtOrigin = 0, upright = 1;
    int32_t measureFromStart = 1, openingAtStart = 0, openingAtFinish = 0;
    int32_t hasLeaf = 1, hasFrame = 1, handleStyle = 1;
    int32_t openingTag = 0;
    DynPtrArray<Facet3D> faces{true};
    Point3D corners[8];
    double bounds[4] = {0, 0, 0, 0};

private:
    void AddDoorSetDims();
    void AddDoorSetOptions();
    bool Step(int32_t n);
};

#endif
