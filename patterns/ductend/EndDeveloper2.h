// EndDeveloper2: unfolds the strip of panels between two duct ends with the
// same number of points into flat Parts by rigid folds about the panels'
// rungs and diagonals, then hands the Parts to its owner. Never stored.
#ifndef VOK_PATTERNS_DUCTEND_ENDDEVELOPER2_H
#define VOK_PATTERNS_DUCTEND_ENDDEVELOPER2_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class DuctEnd;
class Island;
class Part;
class VNotchDef;
class VokText;

// One panel triangle: its corners by row (0 first, 1 second) and index.
struct TriangleRecord
{
    int32_t kind = 0;
    int32_t row[3] = {0, 0, 0};
    int32_t index[3] = {0, 0, 0};
    int32_t maxFirst = -1;
    int32_t maxSecond = -1;
    int32_t position = 0;   // 1 first two, -1 last two, 2 between
};

// One fold: a rotation about an axis through pivot, applied to the row
// points from firstStart and secondStart on.
struct FoldRecord
{
    Point3D axis;
    double angle = 0;
    Point3D pivot;
    int32_t firstStart = 0;
    int32_t secondStart = 0;
};

// The flat corners of one developed Part: Q0, Q1 on the first row (range
// start, end), Q2, Q3 on the second row.
struct PartCorners
{
    Point2D q[4];
    int32_t opened = 0;
};

class EndDeveloper2 : public PatternElement
{
public:
    // The ends are cloned; the caller keeps its own.
    EndDeveloper2(Pattern* owner, const DuctEnd* first, const DuctEnd* second);
    ~EndDeveloper2() override;
    EndDeveloper2(const EndDeveloper2&) = delete;
    EndDeveloper2& operator=(const EndDeveloper2&) = delete;

    // ---- configuration ----------------------------------------------------------
    // end 1 or 2; a null notch makes one of the sizes. 1 when set.
    int32_t SetEndNotch(int32_t end, VNotchDef* notch, double size1, double size2,
                        int32_t value, int32_t clone);
    // The flags bit that applies a rotation (1024), 0 for no rotation.
    int32_t SetRotation(double angle);
    void SetSeamSection(int32_t n) { seamSection = n; }
    // The mark of the collar the piece belongs to; -1 none.
    void SetCollarMark(int32_t mark) { collarMark = mark; }
    int32_t GetCollarMark() const { return collarMark; }
    void SetSectionBreaks(DynArray<int32_t>* list) { sectionBreaks = list; }
    void SetSideValues(int32_t first, int32_t second);
    void SetSkinSides(int32_t first, int32_t second);
    void SetInnerCutSeamValues(int32_t first, int32_t second);
    // Fractions of the length at the piece boundaries; not owned.
    void SetPieceDivisions(DynArray<double>* list) { pieceDivisions = list; }
    // which 0 both ends, 1 first, 2 second: connector k reads value k.
    void SetConnectorValues(int32_t which, int32_t v1, int32_t v2, int32_t v3, int32_t v4);

    // ---- development -------------------------------------------------------------
    using Pattern::Develop;
    // 1 on success, 0 when a piece could not be unfolded (unequal point counts).
    int32_t Develop(int32_t firstConnector, int32_t secondConnector, int32_t sideSeam,
                    const DynArray<int32_t>* splitList, const DynArray<int32_t>* firstNotchList,
                    const DynArray<int32_t>* secondNotchList, const VokText* name,
                    int32_t textId, int32_t flags, int32_t counterStart, int32_t pieces,
                    int32_t innerCutSeam, const DynArray<int32_t>* extraNotchList,
                    int32_t extraNotchType, double firstEdgeAllowance,
                    double secondEdgeAllowance, int32_t firstEdgeSeam, int32_t secondEdgeSeam,
                    int32_t flags2);

    // ---- index presets -----------------------------------------------------------------
    // Split points by the end's kind; a list created here and left empty is
    // deleted and set to null.
    void SplitIndicesForEnd(const DuctEnd& end, DynArray<int32_t>*& list);
    static void AllIndices(const DuctEnd& end, DynArray<int32_t>& list);
    static void MarkRectangularEdgePoints(const DuctEnd& end, DynArray<int32_t>& list);
    static void QuadrantIndices(const DuctEnd& end, DynArray<int32_t>& list);
    // The first and last point of each corner arc of the first end; with
    // empty set, no points.
    void RectToRoundIndices(DynArray<int32_t>& list, int32_t empty) const;
    // Six points at eighths of the ring, along the longer side.
    static void BranchProfileIndices(const DuctEnd& end, DynArray<int32_t>& list);
    void BuildOvalIndexLists();

    // ---- results (kept when flags bit 4 keeps the Parts) -----------------------------------
    const DynPtrArray<PartCorners>& GetPartCorners() const { return partCorners; }
    const DynArray<int32_t>& GetFoldLineIndices() const { return foldLineIndices; }
    const DynPtrArray<TriangleRecord>& GetTriangles() const { return triangles; }
    DuctEnd* GetFirstRow() const { return firstEnd; }
    DuctEnd* GetSecondRow() const { return secondEnd; }
    // The rows unfolded into the XY plane; false for unequal point counts.
    // Rows without a single panel of area stay as they are and give no Parts.
    bool Unfold();

private:
    int32_t DevelopPiece(int32_t firstConn, int32_t secondConn, int32_t sideSeamArg,
                         const DynArray<int32_t>* split, const DynArray<int32_t>* firstNotches,
                         const DynArray<int32_t>* secondNotches, int32_t flagsArg,
                         const DynArray<int32_t>* extraNotches, int32_t extraType,
                         double firstAllowance, double secondAllowance, int32_t firstSeam,
                         int32_t secondSeam, int32_t flags2Arg);
    void MakeRanges();
    DuctEnd* PieceEnd(const DuctEnd& a, const DuctEnd& b, int32_t k, int32_t side) const;
    void ClearWorkLists();

    // unfolding
    bool FindStartFrame(int32_t& start, int32_t& orient, Point3D frame[3]);
    void ShiftRows(int32_t g, bool allLists);
    void ShiftIndexLists(int32_t k, bool allLists);
    bool Fold(const Point3D& from, const Point3D& to, const Point3D& p, int32_t l,
              int32_t firstStart, int32_t secondStart, const Point3D* awayFrom);
    void ApplyFold(const Point3D& axis, double angle, const Point3D& pivot, int32_t firstStart,
                   int32_t secondStart);
    void RecordFoldLine(int32_t i, int32_t k);
    void AddPanelTriangles(int32_t l, int32_t m, bool diagonalF1S0);
    void AddTriangle(int32_t kind, const int32_t rows[3], const int32_t idx[3]);
    void ClassifyTriangles();
    void RemoveRepeatedRungs();
    void RemoveIndexFromLists(int32_t i);

    // flat Parts
    void DevelopRange(int32_t a, int32_t b);
    void CollectEdge(int32_t end, int32_t a, int32_t b, int32_t step);
    void StoreFlatPoint(int32_t end, int32_t i, const Point2D& p);
    void DrawEndEdge(int32_t side);
    void BeginSideSection(int32_t value);
    void BeginEdgeSection(int32_t side, int32_t connector, int32_t edgeSeam, int32_t index,
                          int32_t& seamed, int32_t& connected, double allowance);
    int32_t EdgeNotch(int32_t mark, int32_t free, int32_t seamed, int32_t index, int32_t side,
                      int32_t connector, VNotchDef* notch);
    void UseEndConnector(int32_t side, int32_t connector, int32_t index);
    void AddNotchOrDefault(VNotchDef* notch);
    void DrawFoldLines();
    void OrientParts();
    void OrientPart(PartCorners& c, Part& part);
    void TurnPart(PartCorners& c, Part& part, double angle);
    void MirrorPart(PartCorners& c, Part& part);

    DuctEnd* firstEnd;
    DuctEnd* secondEnd;
    DuctEnd* firstEnd3D;
    DuctEnd* secondEnd3D;

    int32_t firstConnector, secondConnector, firstEdgeSeam, secondEdgeSeam;
    int32_t sideSeam, innerCutSeam, seamSection;
    int32_t collarMark = -1;
    int32_t flags, flags2;
    int32_t firstSideValue, secondSideValue, innerCutFirstSide, innerCutSecondSide;
    int32_t firstSkinSide, secondSkinSide;
    double firstEdgeAllowance, secondEdgeAllowance, rotation;
    DynArray<int32_t>* splitList;   // owned during a piece, else null
    DynArray<int32_t> ownSplitList;
    int32_t lastSplit;
    DynArray<int32_t> firstConnectorValues, secondConnectorValues;
    DynArray<int32_t>* sectionBreaks;   // not owned
    DynArray<int32_t> profileCorners;
    VNotchDef* firstNotch;
    VNotchDef* secondNotch;
    int32_t firstNotchValue, secondNotchValue;
    DynArray<int32_t>* firstNotchList;   // owned during a piece
    DynArray<int32_t>* secondNotchList;
    DynArray<int32_t>* extraNotchList;
    int32_t extraNotchType;
    DynArray<double>* pieceDivisions;   // not owned

    int32_t firstPiece, lastPiece, pieceFlags, pieceCount;
    int32_t noParts;
    int32_t foldLineSwitch;

    DynArray<int32_t> rangeStarts, rangeEnds;
    DynPtrArray<PartCorners> partCorners;

    DynPtrArray<TriangleRecord> triangles;
    DynPtrArray<FoldRecord> folds;
    DynArray<int32_t> foldLineIndices;
    bool recordTriangles;
    bool framed;   // the last Unfold found a panel to lay flat

    DynArray<int32_t> firstRowFlags, secondRowFlags;
    DynArray<int32_t> arcBoundaries, quarters, straightSides;
    DynArray<int32_t>* presetFirst;
    DynArray<int32_t>* presetSecond;

    DynArray<Point2D> flatFirst, flatSecond;
    DynArray<int32_t> flatFirstSet, flatSecondSet;
    DynArray<Point2D> steps;
    DynArray<int32_t> stepMarks, stepIndices;
    int32_t allJointsMarked;
    int32_t stepIndex;
    Point2D corners[4];   // Q2, Q0, Q1, Q3 as drawn
};

#endif
