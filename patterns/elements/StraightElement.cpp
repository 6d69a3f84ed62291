/*
 * Maintains a straight duct length that may be developed as several stock pieces, and puts holes
 * into the right one. Positions along the duct are first mapped by FindStockPiece to a piece and a
 * local x; positions across it are measured along the girth. The lists parts, pieceStarts and
 * pieceLengths share one index, so whoever adds or removes a part has to keep the other two in
 * step. SplitPartAlongLines rebuilds all three when the pieces are cut lengthwise.
 */
#include "patterns/elements/StraightElement.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/Point2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/profile/rotary/RotaryPipe.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/HoleOnFlat.h"

namespace {

// V-notches of a hole outline.
const int32_t kStraightVNotchKind = 9;

} // namespace

StraightElement::StraightElement(Pattern* ownerPattern)
    : PatternElement(ownerPattern, 0), passer(nullptr), width(0), depth(0), radius(0), length(0),
      startExtension(0), endExtension(0), majorFlat(0), minorFlat(0), girth(0),
      girthAllowancePercent(0)
{
}

// The passer is this element's own clone, made in SetDevelopPasser, so it is released here.
StraightElement::~StraightElement()
{
    delete passer;
}

bool StraightElement::IsRound()
{
    return false;
}

bool StraightElement::IsDeeperThanWide()
{
    return false;
}

bool StraightElement::IsWiderThanDeep()
{
    return false;
}

// Keeps a clone, so the caller still owns what it passed in. The old passer is deleted only once
// the clone exists: a null argument or a failed clone leaves it in place, and passing in the
// current passer works too.
void StraightElement::SetDevelopPasser(const DevelopPasser* given)
{
    if (!given)
        return;
    DevelopPasser* copy = given->Clone();
    if (!copy)
        return;
    delete passer;
    passer = copy;
}

bool StraightElement::IsRotaryCut()
{
    return CanRotary() && item && item->rotary != 0;
}

// Returns null for a negative index, a missing part, or a part whose pipe is of another kind, so
// callers test just the result.
RotaryPipe* StraightElement::GetRotaryPipe(int32_t piece) const
{
    Part* part = piece >= 0 ? GetPart(piece) : nullptr;
    return part ? dynamic_cast<RotaryPipe*>(part->rotaryPipe) : nullptr;
}

// The island belongs to this method and is deleted right after the cut, so CutHole must not hold
// on to it.
void StraightElement::CutHoleOfSize(double holeWidth, double holeDepth, double x, double angle,
                                    int32_t rounded)
{
    HoleOnFlat* hole = new (std::nothrow) HoleOnFlat(owner, holeWidth, holeDepth, rounded, 0);
    if (!hole)
        return;
    if (Island* island = hole->BuildIsland(0)) {
        CutHole(island, x, 0, angle);
        delete island;
    }
    delete hole;
}

// A round hole is a rounded one of equal sides: radius 50 becomes 100 by 100.
void StraightElement::CutRoundHole(double holeRadius, double x, double angle)
{
    CutHoleOfSize(2 * holeRadius, 2 * holeRadius, x, angle, 1);
}

// Appends to both lists. Call it once for each part added, in the same order, or FindStockPiece
// will return the wrong index.
void StraightElement::NotePiece(double start, double pieceLength)
{
    pieceStarts.InsertAt(start, -1);
    pieceLengths.InsertAt(pieceLength, -1);
}

// Picks the last piece that starts at or before x. With starts 0, 1200 and 2400, x = 1500 gives
// piece 1 and start 1200; x = 1200 also gives piece 1. A negative x falls to piece 0. After a
// lengthwise split several parts share a start, and the last of them is returned.
int32_t StraightElement::FindStockPiece(double x, double* start) const
{
    const int32_t count = parts ? parts->Count() : 0;
    if (count == 0)
        return -1;
    DynArray<double>& starts = const_cast<DynArray<double>&>(pieceStarts);
    int32_t found = 0;
    for (int32_t i = 1; i < count && i < starts.Count(); ++i)
        if (starts.At(i) <= x)
            found = i;
    if (start)
        *start = found < starts.Count() ? starts.At(found) : 0;
    return found;
}

// The island must not be null, and it may lose its V-notches here. A hole over the seam is placed
// twice, one girth apart, so that each edge gets its share. With a girth of 1000, a hole at y =
// 990 reaching 30 either way is repeated at -10, and one at y = 10 is repeated at 1010.
void StraightElement::AddWrappedIsland(Island* island, double x, double y, bool checkEnds)
{
    double start = 0;
    const int32_t piece = FindStockPiece(x, &start);
    if (piece < 0)
        return;
    const double local = x - start;
    const double pieceLength = piece < pieceLengths.Count() ? pieceLengths.At(piece) : length;
    Box2D box;
    island->ClearBoxCache(1);
    island->GetBounds(box, 172);
    // A hole that only touches the seam edge lies within the piece: a copy
    // of it one girth away would be cut outside the piece.
    const double touch = GetShortestLine();
    const bool crossesGirth = y + box.MaxY() > girth + touch || y + box.MinY() < -touch;
    const bool crossesEnd =
        checkEnds && (local + box.MinX() < 0 || local + box.MaxX() > pieceLength);
    // The notches go before the island is placed, so both copies are without them. Crossing a
    // piece's end only drops the notches; no copy goes to the neighbouring piece.
    if (crossesGirth || crossesEnd)
        island->RemoveKind(kStraightVNotchKind);
    AddIslandToPartAt(piece, island, local, y, 0);
    if (crossesGirth)
        AddIslandToPartAt(piece, island, local, y + box.MaxY() > girth ? y - girth : y + girth,
                          0);
}

void StraightElement::PlaceHoleIsland(Island* island, double x, double y)
{
    if (island)
        AddWrappedIsland(island, x, y, false);
}

// Places the island once, without the seam copy that AddWrappedIsland makes, and adds a matching
// hole to the piece's rotary pipe unless the caller skips it or the diameter is not positive.
void StraightElement::AddIslandAndRotaryHole(Island* island, double x, double y,
                                             int32_t skipRotary)
{
    if (!island)
        return;
    double start = 0;
    const int32_t piece = FindStockPiece(x, &start);
    if (piece < 0)
        return;
    const double local = x - start;
    AddIslandToPartAt(piece, island, local, y, 0);
    RotaryPipe* pipe = GetRotaryPipe(piece);
    if (!pipe || skipRotary || !(pipe->Diameter > 0))
        return;
    Island* placed = Island::Clone(*island);
    if (!placed)
        return;
    if (local != 0 || y != 0)
        placed->Move(Point2D(local, y));
    Point2D at;
    placed->GetStartPoint(at, 751);
    // The pipe takes a length and an angle, so y is converted from a distance around the girth to
    // degrees. On a diameter of 100, y = 157.08 becomes 180.
    const Point2D inset(at.X() + startExtension,
                        at.Y() * 360 / (3.14159265358979323846 * pipe->Diameter));
    pipe->AddHole(new (std::nothrow) RotaryHole(placed, &inset));
    delete placed;
    GetPart(piece)->areaValid = 0;
}

// Cuts every stock piece along the same lines and replaces the part list with the strips. Angles
// take precedence over lengths; with neither, the pieces are simply rebuilt uncut. Two stock
// pieces and three lines give up to eight parts.
void StraightElement::SplitPartAlongLines(const DevelopPasser* given, int32_t count,
                                          const DynArray<double>* angles, double fullGirth,
                                          const DynArray<double>* lengths)
{
    if (!parts || parts->Count() == 0 || !GetPart(0))
        return;
    // Every stock piece is cut; the list is rebuilt from their pieces.
    DynPtrArray<Part> developed(true);
    while (parts->Count() > 0)
        developed.InsertAt(parts->RemoveAt(0, false), -1);
    // The starts and lengths are copied before the lists are cleared, because NotePiece refills
    // them strip by strip while the old values are still being read.
    DynArray<double> starts = pieceStarts, pieceLengthsBefore = pieceLengths;
    pieceStarts.RemoveAll();
    pieceLengths.RemoveAll();
    // The cut edges are seams of the database seam that the item's seam of
    // the passer's first edge code names.
    SeamDef* itemSeam = GetItemSeam(given ? given->GetEdgeCode(0) : 0);
    const int32_t seam = itemSeam ? itemSeam->seam : 0;
    const int32_t lineCount = angles ? std::min(count, angles->Count())
                              : lengths ? std::min(count, lengths->Count()) : 0;
    for (int32_t k = 0; k < developed.Count(); ++k) {
        Part* piece = developed.Items()[k] ? developed.Items()[k]->Clone(0) : nullptr;
        const double start = k < starts.Count() ? starts.At(k) : 0;
        const double pieceLength =
            k < pieceLengthsBefore.Count() ? pieceLengthsBefore.At(k) : length;
        for (int32_t i = 0; i < lineCount && piece; ++i) {
            // Angles become distances along the girth: 90 degrees on a girth of 1000 is 250.
            const double y = angles ? const_cast<DynArray<double>*>(angles)->At(i) / 360 * fullGirth
                                    : const_cast<DynArray<double>*>(lengths)->At(i);
            Part* below = nullptr;
            Part* above = nullptr;
            // The line overshoots both ends of the piece by 100 so that it crosses the whole
            // outline.
            CutPartAlongLine(*piece, y, -100, pieceLength + 100, seam, -1, &above, &below);
            // The lower strip is finished and stored, and the upper one is cut by the next line,
            // so the lines have to come in rising order. If the cut does not yield both strips,
            // the piece goes on whole to the next line.
            if (above && below) {
                parts->InsertAt(below, -1);
                NotePiece(start, pieceLength);
                delete piece;
                piece = above;
            }
        }
        // What remains above the last line is the final strip. It gets the same start and length
        // as the others, since a lengthwise cut changes neither.
        if (piece) {
            parts->InsertAt(piece, -1);
            NotePiece(start, pieceLength);
        }
    }
}
