// Pattern: small operations on the developed parts (bends, stitches, moves,
// deletion) and the wrapping of a flat band onto a cambered arc.
#include <cmath>

#include "core/Point2D.h"
#include "core/Size2D.h"
#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "database/VokDatabase.h"
#include "patterns/base/Pattern.h"

namespace {

// Replaces every element of the section from index on by pieces no longer
// than maxPiece: lines by equal lines, arcs and circles by chords.
void SplitCamberElements(Section* section, double maxPiece)
{
    // Going from the last element down means the pieces inserted at i and above are never visited
    // again, and the indexes still to come do not shift.
    for (int32_t i = section->Count() - 1; i >= 0; --i) {
        Def* element = section->ElementAt(i);
        if (!element)
            continue;
        if (element->kind == Def::KindLine) {
            const Point2D from = element->StartPoint(), to = element->EndPoint();
            const double length = from.DistanceTo(to);
            // Rounding up keeps each piece within maxPiece: a line of 25 with maxPiece 10 gives 3
            // pieces of about 8.33, not two of 10 and a rest of 5.
            const int32_t n = static_cast<int32_t>(std::ceil(length / maxPiece));
            if (n <= 1 || !std::isfinite(length))
                continue;
            // Taken out of the list but not deleted yet, because the loop below still clones it
            // for each piece; it is deleted once the pieces are in.
            section->elements.RemoveAt(i, false);
            for (int32_t k = 0; k < n; ++k) {
                const Point2D a = from.PointAtFraction(to, double(k) / n);
                const Point2D b = from.PointAtFraction(to, double(k + 1) / n);
                LineDef* piece = static_cast<LineDef*>(element->Clone());
                piece->SetStartPoint(a);
                piece->SetEndPoint(b);
                // The offset k keeps the pieces in order from start to end, so the outline still
                // runs in the same direction.
                section->InsertElement(piece, i + k);
            }
            delete element;
        } else if (element->kind == Def::KindArc || element->kind == Def::KindCircle) {
            const double radius = element->kind == Def::KindArc
                                      ? static_cast<ArcDef*>(element)->radius
                                      : static_cast<CircleDef*>(element)->radius;
            // Written as a negation so that a NaN radius is skipped along with zero and negative
            // ones, before the division below.
            if (!(radius > 0))
                continue;
            // The chord of this angle is maxPiece long.
            const double half = maxPiece / (2 * radius);
            // With radius 10 and maxPiece 10, half is 0.5, asin gives 30 degrees and the step is
            // 60. From half = 1 on, maxPiece is at least the diameter and no chord can exceed it,
            // so a fixed quarter turn keeps asin within its domain.
            const double step = half >= 1 ? 90.0 : 2 * RadToDeg(std::asin(half));
            Pattern::ArcToChords(section, i, step);
        }
    }
}

}  // namespace

void Pattern::AddBendAt(double position, double angle, int32_t a, int32_t c)
{
    Part* part = GetWorkPart(-1);
    if (part)
        part->AddBend(position, angle, a, 0, c);
}

void Pattern::AddBendsFromAngles(DynArray<double>& angles, const int32_t* indexes, int32_t a)
{
    Part* part = GetWorkPart(-1);
    if (!part || !indexes)
        return;
    // The index list has no count: it must end with -1, or the loop runs past its end.
    for (const int32_t* index = indexes; *index != -1; ++index) {
        // An index outside the angle list is read as an angle of 0, which then becomes a bend of
        // 180.
        const double x = *index >= 0 && *index < angles.Count() ? angles.At(*index) : 0.0;
        // Turns the angle between two faces into the turn away from flat. Both branches equal 180
        // - x: 135 gives 45, 180 gives 0 and 270 gives -90, so the sign tells the two bend
        // directions apart.
        part->AddBend(0, x > 180 ? -(x - 180) : 180 - x, a, 1, 0);
    }
}

void Pattern::SetCurrentIslandStitch(double length, int32_t count, int32_t kind)
{
    Island* island = GetCurrentIsland();
    if (island)
        island->SetStitchCut(length, count, kind, nullptr, 2147483647.0, 0, 0);
}

void Pattern::MoveCurrentPart(Point2D offset)
{
    Part* part = GetWorkPart(-1);
    if (part && !offset.IsZero())
        part->Move(offset);
}

// An index out of range or an empty slot leaves the list unchanged.
void Pattern::DeletePart(int32_t i)
{
    if (!parts || i < 0 || i >= parts->Count())
        return;
    Part* part = parts->At(i);
    if (!part)
        return;
    // Cleared before the delete so that currentPart does not keep pointing at freed memory.
    if (part == currentPart)
        currentPart = nullptr;
    parts->RemoveAt(i, false);
    delete part;
}

// The return value is the number of oversize parts. When out is given it also receives their
// indexes in parts; it is not cleared first, so entries from an earlier call stay in it.
int32_t Pattern::CountPartsOutsideSheet(const Size2D& sheet, DynArray<int32_t>* out)
{
    // A sheet without a positive width and height gives no limit to test against, so nothing is
    // reported as outside it.
    if (!parts || !(sheet.Width() > 0) || !(sheet.Height() > 0))
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < parts->Count(); ++i) {
        Part* part = parts->At(i);
        if (!part)
            continue;
        Box2D box;
        part->GetBounds(box, 0);
        const Size2D size(box.MaxX() - box.MinX(), box.MaxY() - box.MinY());
        if (size.FitsIn(sheet, true))
            continue;
        ++count;
        if (out)
            out->InsertAt(i, -1);
    }
    return count;
}

// False covers both "every part fits" and "no database or no usable sheet size", so callers cannot
// tell these apart from the result.
bool Pattern::FindOversizeParts(DynArray<int32_t>& out)
{
    const VokDatabase* db = VokDatabase::Get();
    if (!db)
        return false;
    const Size2D sheet = db->materials.GetSheetSize(GetItemMaterialIndex(), GetItemGaugeIndex(), 0,
                                                    nullptr, false, nullptr);
    return CountPartsOutsideSheet(sheet, &out) > 0;
}

void Pattern::SetCurrentIslandValue(double v)
{
    Island* island = GetCurrentIsland();
    // A value of 0 means no change here; it cannot be used to set the section value to 0.
    if (island && v != 0)
        island->SetSectionValue(v, 0);
}

void Pattern::CamberPart(Part* part, double width, double height, double camber,
                         double maxPiece, int32_t constantSpan, int32_t skipIsland)
{
    // A band without width or height, or a camber of 0, has no arc to lie on.
    if (!part || width == 0 || height == 0 || camber == 0)
        return;
    const double a = width, b = height, c = camber;
    // Radius of the arc with chord a and rise c. For a = 8 and c = 2 it is (16 + 4) / 4 = 5, and
    // the span below is 2 * acos(3 / 5), about 106.26 degrees.
    const double r = ((a / 2) * (a / 2) + c * c) / (2 * c);
    const double span = 2 * RadToDeg(std::acos((r - c) / r));
    const double outer = r + b;
    double innerSpan = span, outerSpan = span;
    // Without constantSpan the outer edge gets its own angle: the end of the inner arc is lifted
    // straight up by b and the angle is measured to that point. In the example with b = 3, (4, 3)
    // becomes (4, 6) and outerSpan is about 67.38 degrees. With constantSpan the band ends stay
    // radial.
    if (!constantSpan) {
        Point2D end(0, r);
        end.Rotate(span / 2);
        end.AddY(b);
        outerSpan = 2 * RadToDeg(std::atan2(std::fabs(end.X()), end.Y()));
    }
    // Centres a band that runs from x = 0 to a, so that x = 0 falls on the crown of the arc. The
    // opposite move at the end undoes this, also for the skipped island.
    part->Move(Point2D(-a / 2, 0));
    // Pass 0 splits and pass 1 bends. Bending moves just the end points of lines, so a long line
    // must be cut up first to follow the arc, and arcs must have become chords to be moved at all.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            if (!island || i == skipIsland)
                continue;
            for (int32_t j = 0; j < island->Count(); ++j) {
                Section* section = island->SectionAt(j);
                if (!section)
                    continue;
                if (pass == 0) {
                    // A piece length of 0 would never finish: the elements stay whole.
                    if (maxPiece > 0)
                        SplitCamberElements(section, maxPiece);
                    continue;
                }
                for (int32_t k = 0; k < section->Count(); ++k) {
                    Def* element = section->ElementAt(k);
                    if (!element || element->kind != Def::KindLine)
                        continue;
                    Point2D ends[2] = {element->StartPoint(), element->EndPoint()};
                    for (Point2D& p : ends) {
                        const double x = p.X(), y = p.Y();
                        const double radius = r + (y / b) * (outer - r);
                        // The span is blended by height: innerSpan at y = 0, outerSpan at y = b,
                        // and halfway between them at y = b / 2.
                        const double s = innerSpan + (outerSpan - innerSpan) * y / b;
                        Point2D mapped(radius, 0);
                        mapped.Rotate(90 - s * x / a);
                        // Lowering by r - c puts the ends of the inner edge back on y = 0 and its
                        // middle at the camber. With r = 5 and c = 2, x = 0 maps to (0, 5) and
                        // then (0, 2), while x = 4 maps to (4, 3) and then (4, 0).
                        p.Set(mapped.X(), mapped.Y() - (r - c));
                    }
                    element->SetStartPoint(ends[0]);
                    element->SetEndPoint(ends[1]);
                }
            }
        }
    }
    part->Move(Point2D(a / 2, 0));
    // The element points were set directly, without going through the part, so it has to be told
    // that its geometry changed.
    part->Invalidate(true, true, true);
}
