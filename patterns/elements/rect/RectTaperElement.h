// RectTaperElement: the sheet-metal pieces of a rectangular taper: its four
// flat sides, joined into one or two pieces along corners that stay
// straight, or four pieces, the splitter plates across a steep taper, and
// the taper's faces in 3D.
#ifndef VOK_PATTERNS_ELEMENTS_RECT_RECTTAPERELEMENT_H
#define VOK_PATTERNS_ELEMENTS_RECT_RECTTAPERELEMENT_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Size2D.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class DevelopPasser;
class HoleOnFlat;
class Pattern3D;

// An outlet to cut into a side: along from the inlet face, across from the
// side's centre line.
struct TaperSideHole
{
    int32_t side = 0;   // 0 top, 1 +Y, 2 bottom, 3 -Y
    double along = 0;
    double across = 0;
    HoleOnFlat* hole = nullptr;   // not owned
};

class RectTaperElement : public PatternElement
{
public:
    // A pass more than this is never asked for by RetryDevelop.
    static constexpr int32_t MaxDevelopPasses = 4;

    RectTaperElement(Pattern* owner, double width1, double depth1, double width2, double depth2,
                     double length, double extension1, double extension2, double insetPlusY,
                     double riseBottom, const DevelopPasser* passer, int32_t onePiece,
                     int32_t twoPieces, int32_t layout, int32_t seamChoice);
    ~RectTaperElement() override;

    using Pattern::Calculate;
    // Offsets, taper length, slopes and corners from the sizes held.
    void Calculate(int32_t mode) override;
    // The connector lengths of ends 1 and 2 off the length and the
    // extensions (not below 0); withConnectors adds them back.
    void ApplyConnectorLengths(int32_t withConnectors);
    void SetSplitters(int32_t count, int32_t central, int32_t steep);

    // The pieces into the owner's part list: one, two or four by the piece
    // wishes and the straight corners, then the splitter plates. The count
    // of side pieces made.
    int32_t DevelopPieces(int32_t kd);
    // The pieces of the construction: first side and side count of each.
    int32_t ChoosePieces(int32_t firstSide[4], int32_t sideCount[4]) const;
    // True when corner k (0 -Y top, 1 +Y top, 2 +Y bottom, 3 -Y bottom)
    // is one straight line, so the sides either side of it can be one piece.
    bool IsCornerStraight(int32_t k) const;

    // After a pass, while a piece of the owner's parts does not fit the
    // sheet: drops the one-piece wish, then the two-piece wish, then gives
    // the wishes back for one last pass. False when no pass is to follow.
    static bool RetryDevelop(Pattern* owner, int32_t& pass, int32_t& onePiece, int32_t& twoPieces,
                             int32_t givenOnePiece, int32_t givenTwoPieces, const Size2D& sheet);
    // The owner's parts larger than the sheet either way round; none for a
    // sheet without size.
    static int32_t CountOversizePieces(Pattern* owner, const Size2D& sheet);
    // The item's stock sheet.
    static Size2D ItemSheet(Pattern* owner);

    // The faces of the taper and the splitter plates into the model, from
    // the inlet at the origin along +X.
    void BuildModel(Pattern3D* model, const Point3D& at, int32_t withSplitters);
    double SurfaceArea();
    // The corners of splitter i (1 to 4) in the order a, b, c, d.
    bool SplitterCorners(int32_t i, Point3D out[4]) const;

    double width1, depth1, width2, depth2, length, extension1, extension2;
    double insetPlusY, insetMinusY, riseBottom, dropTop, taperLength;
    double slopes[4];
    int32_t onePiece, twoPieces, layout, seamChoice;
    int32_t splitterCount, centralSplitter, steepSide;
    Point3D corners[16];
    // Copies of the owner's outlets, kept apart from the owner's list, which
    // any recalculation while drawing rebuilds.
    void SetSideHoles(DynArray<TaperSideHole>& list);
    DynArray<TaperSideHole> sideHoles;
    DynPtrArray<HoleOnFlat> ownedHoles{true};
    // Outlets that did not lie inside their side in the last development.
    int32_t holesOutside = 0;

private:
    // Side s's corners in strip order (row A, row B at each station).
    int32_t SidePoints(int32_t side, Point3D out[8]) const;
    void DevelopChain(int32_t first, int32_t count);
    // Cuts the outlets of side into the open part, the side laid flat with
    // rows a and b at its stations.
    void CutSideHoles(int32_t side, const Point2D* a, const Point2D* b, int32_t stations);
    void DevelopSplitter(int32_t i);
};

#endif
