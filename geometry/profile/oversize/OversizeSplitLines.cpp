// OversizeSplitter: split lines over the working Part, from its own
// auto-split breaks or as a grid of straight cuts.
#include "geometry/profile/oversize/OversizeSplitter.h"

#include <cmath>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Size2D.h"
#include "core/VokMath.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/profile/oversize/AutoSplitBreak.h"
#include "geometry/profile/oversize/AutoSplitInfo.h"

namespace {

Box2D BoundsOf(Part& part)
{
    Box2D box;
    part.GetBounds(box, OversizeSplitter::ContourFilter);
    return box;
}

// Tries the box both ways round and wants room to spare in both directions, so an equal size does
// not fit. A 50 by 110 box fits a 120 by 60 sheet when turned.
bool FitsStrictly(const Box2D& box, const Size2D& sheet)
{
    const double w = box.Width(), h = box.Height();
    return (sheet.Width() > w && sheet.Height() > h) || (sheet.Height() > w && sheet.Width() > h);
}

// Moves every line of from to the end of to.
void MoveLines(DynPtrArray<Def>& from, DynPtrArray<Def>& to)
{
    // RemoveAt with false takes the line out without deleting it, so ownership passes to the other
    // array and the order is kept.
    while (from.Count() > 0)
        to.InsertAt(from.RemoveAt(0, false), -1);
}

} // namespace

// Walks from boxStart and sets each cut as far on as pitch and sheet allow. Pieces after the first
// carry a at their start, and a piece that ends in a cut carries b there. With sheetLength 100,
// boxLength 250 from 0, a and b 5 and no equalPieces, the cuts fall at 95 and 185 and leave 65.
// Returns the number of cuts; 0 means none needed or no workable set.
int32_t OversizeSplitter::PlaceCuts(int32_t equalPieces, double a, double b, double sheetLength,
                                    double boxLength, double boxStart, double minimumPiece,
                                    DynArray<double>& positions)
{
    positions.RemoveAll();
    double pitch = sheetLength;
    // Rounding up gives the fewest equal pieces before allowances: 250 on 100 makes three, a pitch
    // of 83.33.
    if (equalPieces && sheetLength > 0)
        pitch = boxLength / std::ceil(boxLength / sheetLength);
    // Written as a negation so that a pitch that is not a number is refused as well.
    if (minimumPiece > pitch || !(pitch > 0))
        return 0;

    const double end = boxStart + boxLength;
    double pos = boxStart;
    bool first = true;
    for (;;) {
        const double reach = pos + sheetLength - (first ? 0 : a);
        if (end <= reach)
            break;
        double cut = pos + pitch;
        // A piece with its allowances may not exceed the sheet, so the cut moves back by the
        // excess. With the numbers above, the first piece is 105 and loses 5, the next is 110 and
        // loses 10.
        const double piece = pitch + b + (first ? 0 : a);
        if (piece > sheetLength)
            cut -= piece - sheetLength;
        // Allowances that eat the whole sheet would never get on.
        if (!(cut > pos)) {
            positions.RemoveAll();
            return 0;
        }
        positions.InsertAt(cut, -1);
        pos = cut;
        first = false;
    }

    const int32_t n = positions.Count();
    if (n == 0)
        return 0;
    const double last = positions.At(n - 1);
    const double rest = end - last;
    if (rest < minimumPiece) {
        const double prev = n > 1 ? positions.At(n - 2) : boxStart;
        // The last cut can move back if the last two pieces together hold two minimum lengths.
        // With cuts at 95 and 185, an end at 250 and a minimum of 70, 155 covers 140 and the last
        // cut moves to 180. A minimum of 80 would need 160, so no cuts are given.
        if ((last - prev) + rest >= 2 * minimumPiece) {
            positions.At(n - 1) = end - minimumPiece;
        } else {
            positions.RemoveAll();
            return 0;
        }
    }
    return positions.Count();
}

// Appends vertical cuts, then horizontal ones, and returns how many. A direction in which the box
// does not exceed the sheet gets none. The lines pass the box by overhang at both ends, and the
// two allowances swap places between the directions.
int32_t OversizeSplitter::MakeGridCuts(int32_t equalPieces, const Box2D& box, const Size2D& sheet,
                                       double overhang, double allowanceB, double allowanceA,
                                       double minimumPiece, DynPtrArray<Def>& lines)
{
    const bool mirror = OversizeSettings::Read().FromHighSide();
    int32_t added = 0;
    DynArray<double> positions;
    if (box.Width() > sheet.Width() &&
        PlaceCuts(equalPieces, allowanceA, allowanceB, sheet.Width(), box.Width(), box.MinX(),
                  minimumPiece, positions) > 0) {
        for (int32_t i = 0; i < positions.Count(); ++i) {
            double x = positions.At(i);
            // Measures the cut from the other side: in a box from 0 to 250 a cut at 95 becomes
            // 155.
            if (mirror)
                x = box.MaxX() - (x - box.MinX());
            lines.InsertAt(new LineDef(x, box.MinY() - overhang, x, box.MaxY() + overhang, 0), -1);
            ++added;
        }
    }
    if (box.Height() > sheet.Height() &&
        PlaceCuts(equalPieces, allowanceB, allowanceA, sheet.Height(), box.Height(), box.MinY(),
                  minimumPiece, positions) > 0) {
        for (int32_t i = 0; i < positions.Count(); ++i) {
            double y = positions.At(i);
            if (mirror)
                y = box.MaxY() - (y - box.MinY());
            lines.InsertAt(new LineDef(box.MinX() - overhang, y, box.MaxX() + overhang, y, 0), -1);
            ++added;
        }
    }
    return added;
}

// Two vertical lines and one horizontal line give 3 times 2, so 6 pieces. This holds for grid
// lines that cross the whole part; an empty list gives 1.
int32_t OversizeSplitter::CountGridPieces(const DynPtrArray<Def>& lines)
{
    const double t = Def::LengthTolerance();
    int32_t vertical = 0, other = 0;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const Def* line = lines.Items()[i];
        if (!line)
            continue;
        if (std::fabs(line->EndPoint().X() - line->StartPoint().X()) < t)
            ++vertical;
        else
            ++other;
    }
    return (vertical + 1) * (other + 1);
}

// Cuts trial pieces with the part's own breaks until a round gives pieces that all fit the sheet,
// and leaves the lines of that round in lines. If the search gives up, lines is emptied and 0
// returned.
int32_t OversizeSplitter::SplitByOwnBreaks(int32_t equalPieces, const Size2D& sheet, int32_t seam,
                                           double minimumPiece, DynPtrArray<Def>& lines)
{
    AutoSplitInfo* info = part ? part->autoSplit : nullptr;
    if (!info) {
        lines.DeleteAll();
        return 0;
    }
    const Box2D whole = BoundsOf(*part);
    const double longSide = std::fmax(sheet.Width(), sheet.Height());
    const double shortSide = std::fmin(sheet.Width(), sheet.Height());
    bool done = false, success = false, repeat = false;
    // Each round starts with no lines and passes a higher i to the breaks that can vary; the limit
    // of 100 ends a search that never succeeds.
    for (int32_t i = 1; !done && !success; ++i) {
        lines.DeleteAll();
        repeat = false;
        for (int32_t b = 0; b < info->Count(); ++b) {
            AutoSplitBreak* brk = info->BreakAt(b);
            if (!brk)
                continue;
            switch (brk->kind) {
            case AutoSplitBreak::KindRadial:
                brk->MakeCutLines(*part, lines, i);
                repeat = i < 100;
                break;
            case AutoSplitBreak::KindStart:
            case AutoSplitBreak::KindConnector: {
                if (brk->kind == AutoSplitBreak::KindConnector)
                    brk->Locate(*part);
                const double a = brk->GetAngle();
                if (equalPieces) {
                    // Angles within 45 of 0, 180 or 360 use the part's width, others its height.
                    // With a width of 300 the spacing is 150 in round one and 100 in round two.
                    const bool across = a <= 45 || (a >= 135 && a <= 225) || a >= 315;
                    const double extent = across ? whole.Width() : whole.Height();
                    if (brk->MakeCutLines(*part, lines, extent / (i + 1)) > 1)
                        lines.RemoveAt(lines.Count() - 1, true);
                    repeat = i < 100;
                } else {
                    if (brk->MakeCutLines(*part, lines, longSide) == 0)
                        brk->MakeCutLines(*part, lines, shortSide);
                    repeat = false;
                }
                break;
            }
            case AutoSplitBreak::KindSingle:
            case AutoSplitBreak::KindTwoPoint:
                brk->MakeCutLines(*part, lines, 0);
                repeat = false;
                break;
            default:
                break;
            }
        }
        if (lines.Count() == 0)
            break;

        DynPtrArray<Part> pieces(true);
        // This cut is a trial: handOver is 0, so the stored part is untouched, and the pieces are
        // deleted after measuring.
        if (!CutPartAlongLines(*part, lines, seam, pieces, 0, 1, 0)) {
            pieces.DeleteAll();
            break;
        }
        bool all = true;
        for (int32_t p = 0; p < pieces.Count() && all; ++p) {
            Part* piece = pieces.At(p);
            if (!piece)
                continue;
            Box2D box = BoundsOf(*piece);
            if (!FitsStrictly(box, sheet)) {
                // The temporary splitter turns the piece itself but does not own it, so the box
                // must be measured again and the piece is still deleted along with pieces.
                OversizeSplitter turner(piece, minAngle, maxAngle);
                turner.OptimiseOrientation(*piece, ModeMinimumArea, 0);
                box = BoundsOf(*piece);
                if (!FitsStrictly(box, sheet)) {
                    all = false;
                    break;
                }
            }
            // Too small a piece ends the search through done, whereas one that is too large may
            // let the next round try again.
            if (box.Width() < minimumPiece || box.Height() < minimumPiece) {
                all = false;
                done = true;
            }
        }
        success = all;
        pieces.DeleteAll();
        if (!repeat)
            break;
    }
    if (success)
        return 1;
    lines.DeleteAll();
    return 0;
}

// Tries the part's own breaks first and falls back to a grid of straight cuts. The sheet comes by
// value, so shrinking it here leaves the caller's size alone.
int32_t OversizeSplitter::MakeSplitLines(int32_t equalPieces, Size2D sheet, int32_t seam,
                                         double minimumPiece, DynPtrArray<Def>& lines,
                                         int32_t recordAngle, int32_t ownBreaks)
{
    lines.DeleteAll();
    if (!part)
        return 0;
    const OversizeSettings settings = OversizeSettings::Read();
    const double P = settings.partSpacing;
    const double M = settings.sheetMargin;
    const double t = Def::LengthTolerance();
    const double k = P * 0.5 / settings.spacingFactor;
    // With P 10, M 10 and a spacingFactor of 5, k is 1 and each dimension loses 44 less t.
    sheet.Width() -= 2 * (M + k) + 2 * (P + k) - t;
    sheet.Height() -= 2 * (M + k) + 2 * (P + k) - t;

    SeamInfo* entry = VokDatabase::Get()->seams.GetSeam(seam);
    double B = entry ? entry->GetAllowance(0) : 0;
    double A = entry ? entry->GetAllowance(1) : 0;
    OversizeItemAccess* access = GetItemAccess();
    ItemStruct* item = storedPart ? storedPart->item : nullptr;
    if (item && access && access->IsKnockDown(item)) {
        const double thickness = access->GetMaterialThickness(item);
        B += thickness;
        A += thickness;
    }
    const double allowed = storedPart ? storedPart->GetAllowedRotation() : 360;

    if (part->autoSplit && ownBreaks && allowed >= 90 &&
        SplitByOwnBreaks(equalPieces, sheet, seam, minimumPiece, lines))
        return -1;

    const Size2D turnedSheet(sheet.Height(), sheet.Width());
    DynPtrArray<Def> asLies(true), turned(true);
    int32_t result = 0;
    if (item && access && access->HasPattern(item) && allowed >= 90) {
        const double N = NormaliseAngle(storedPart->fixedAngle - 90 - part->rotation);
        const Box2D before = BoundsOf(*part);
        const Point2D origin(part->origin);
        part->Rotate(origin, N, true);
        const Box2D grid = BoundsOf(*part);
        const int32_t countP = MakeGridCuts(equalPieces, grid, sheet, P, B, A, minimumPiece, asLies);
        const int32_t countQ =
            MakeGridCuts(equalPieces, grid, turnedSheet, P, B, A, minimumPiece, turned);
        double angle = N;
        bool tookQ = false;
        // The lines for the part as it lies are taken when the turned sheet would give no fewer
        // pieces: 3 against 4 keeps them, and so does a tie. An orientationMode of 1 skips that
        // comparison, and an orientationChoice other than 0 rules this set out.
        if (countP > 0 && settings.orientationChoice == 0 &&
            (settings.orientationMode == 1 || CountGridPieces(turned) >= CountGridPieces(asLies))) {
            MoveLines(asLies, lines);
        } else if (countQ > 0) {
            MoveLines(turned, lines);
            angle = NormaliseAngle(N + 90);
            tookQ = true;
        }
        const Point2D about = before.Centre();
        for (int32_t i = 0; i < lines.Count(); ++i) {
            if (Def* line = lines.At(i))
                line->Rotate(about, -N);
        }
        part->Rotate(about, -N, true);
        if (recordAngle) {
            if (lines.Count() > 0)
                storedPart->SetNestAngle(angle);
            else
                storedPart->ClearNestAngle();
        }
        result = tookQ ? countQ : countP;
    } else {
        const int32_t K = MakeGridCuts(equalPieces, BoundsOf(*part), sheet, P, B, A, minimumPiece,
                                       lines);
        if (K == 0 || equalPieces) {
            result = K;
        } else if (allowed >= 90) {
            MakeGridCuts(0, BoundsOf(*part), turnedSheet, P, B, A, minimumPiece, turned);
            result = K;
            // The turned sheet has to save at least one line; a tie keeps the first set.
            if (turned.Count() < lines.Count()) {
                lines.DeleteAll();
                MoveLines(turned, lines);
                if (recordAngle && storedPart) {
                    if (lines.Count() > 0)
                        storedPart->SetNestAngle(90);
                    else
                        storedPart->ClearNestAngle();
                }
                result = lines.Count();
            }
        } else {
            result = K;
        }
    }
    asLies.DeleteAll();
    turned.DeleteAll();
    return result;
}
