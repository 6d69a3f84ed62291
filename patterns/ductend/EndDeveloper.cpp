/*
 * Lays the surface between two duct ends flat, one facet between neighbouring generators at a
 * time, and passes each piece on to be drawn. The constructor copies the split positions and turns
 * both ends so that the first split becomes point 0; later positions count from there, and
 * BaseIndex leads back to the basic layout of n + 9 points. Develop walks the splits, sets
 * pieceStart and has Unfold fill rowA and rowB before it calls DrawPiece. That order matters,
 * because Unfold asks BaseIndex, which reads pieceStart, whether a facet lies on a corner arc.
 */
#include "patterns/ductend/EndDeveloper.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/kernel/Facet3D.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"

// Shared by all developers. The constructor turns roundNotchSetting into notchSpacing, so a later
// change of that switch does not reach objects already built.
EndDeveloper::Switches EndDeveloper::switches;

namespace {


// An index outside the row gives a default point instead of reading past the array.
Point2D RowPoint(const DynArray<Point2D>& row, int32_t i)
{
    if (i < 0 || i >= row.Count())
        return Point2D();
    return const_cast<DynArray<Point2D>&>(row).At(i);
}

// A list shorter than the number of pieces reads as 0 beyond its end, which Develop takes as "no
// name for this piece".
int32_t DevListAt(const DynArray<int32_t>& list, int32_t i)
{
    if (i < 0 || i >= list.Count())
        return 0;
    return const_cast<DynArray<int32_t>&>(list).At(i);
}

double DevDistance(const Point3D& a, const Point3D& b)
{
    return a.DistanceTo(b);
}

} // namespace

// ---- records ------------------------------------------------------------------------

IslandEntry::IslandEntry(Island* taken, double along, int32_t point)
    : island(taken), distance(along), index(point)
{
}

IslandEntry::~IslandEntry()
{
    delete island;
}

// The constructor takes over the island it is handed, so the copy has to be made here; passing the
// same pointer would have two entries delete one island.
IslandEntry* IslandEntry::Clone() const
{
    return new (std::nothrow) IslandEntry(island ? Island::Clone(*island) : nullptr, distance, index);
}

IslandInsert::IslandInsert(const Island* given, double where, int32_t pointColumn)
    : island(given ? Island::Clone(*given) : nullptr), position(where), column(pointColumn)
{
}

IslandInsert::~IslandInsert()
{
    delete island;
}

// Here the constructor makes the copy itself, so the island is passed as it is. Cloning it first
// would leave the extra copy without an owner.
IslandInsert* IslandInsert::Clone() const
{
    return new (std::nothrow) IslandInsert(island, position, column);
}

// ---- positions ----------------------------------------------------------------------

bool EndDeveloper::Positions::IsArcStart(int32_t x) const
{
    return x == arcStart[0] || x == arcStart[1] || x == arcStart[2] || x == arcStart[3];
}

bool EndDeveloper::Positions::IsArcEnd(int32_t x) const
{
    return x == arcEnd[0] || x == arcEnd[1] || x == arcEnd[2] || x == arcEnd[3];
}

bool EndDeveloper::Positions::IsSideMiddle(int32_t x) const
{
    return x == s[0] || x == s[1] || x == s[2] || x == s[3];
}

// Both ends of an arc count, so the straight facet that begins at an arc end passes this test too.
// Unfold adds IsArcEnd to keep that facet out.
bool EndDeveloper::Positions::OnArc(int32_t x) const
{
    for (int32_t k = 0; k < 4; ++k)
        if (x >= arcStart[k] && x <= arcEnd[k])
            return true;
    return false;
}

// Four side middles with an arc between each two, for an n that divides by 4. With n = 16 the
// middles are 0, 6, 12 and 18, the closing point is 24, and the arcs run 1 to 5, 7 to 11, 13 to 17
// and 19 to 23.
void EndDeveloper::SetUpPositions()
{
    pos.s[0] = 0;
    pos.s[1] = (n + 8) / 4;
    pos.s[2] = (n + 8) / 2;
    pos.s[3] = (3 * n + 24) / 4;
    pos.closing = n + 8;
    for (int32_t k = 0; k < 4; ++k)
        pos.arcStart[k] = pos.s[k] + 1;
    pos.arcEnd[0] = pos.s[1] - 1;
    pos.arcEnd[1] = pos.s[2] - 1;
    pos.arcEnd[2] = pos.s[3] - 1;
    pos.arcEnd[3] = n + 7;
}

// ---- construction -------------------------------------------------------------------

EndDeveloper::EndDeveloper(Pattern* ownerPattern, DuctEnd* endA, DuctEnd* endB,
                           const DynArray<int32_t>* splitPositions, const DevelopPasser* passer,
                           int32_t extraPoints13, int32_t extraPoints24, int32_t halfSegments,
                           int32_t foldLinesAtFoldsOnly, int32_t sortSplits)
    : PatternElement(ownerPattern, 0), ExtraPoints13(extraPoints13),
      ExtraPoints24(extraPoints24), HalfSegments(halfSegments),
      FoldLinesAtFoldsOnly(foldLinesAtFoldsOnly), EndNumberA(0), EndNumberB(0), EndNumberB2(0),
      SeamStart(0), SeamEnd(0), StripSeam(0), AllowanceB(0), AllowanceB2(0), AllowanceA(0),
      Attachments(true), EndA(endA), EndB(endB), n(endA ? endA->NSC : 0), firstSplit(0)
{
    if (passer) {
        EndNumberA = passer->GetEndNumber(0);
        EndNumberB = passer->GetEndNumber(1);
        EndNumberB2 = passer->GetEndNumber(2);
        const int32_t codes = passer->edgeCodes.Count();
        SeamStart = passer->GetEdgeCode(0);
        SeamEnd = codes > 0 ? passer->GetEdgeCode(codes - 1) : 0;
        // A single edge code serves as both SeamStart and SeamEnd; StripSeam is filled only from
        // two codes upwards.
        StripSeam = codes >= 2 ? passer->GetEdgeCode(codes - 1) : 0;
        AllowanceB = passer->GetReal(0);
        AllowanceB2 = passer->GetReal(1);
        AllowanceA = passer->GetReal(2);
    }
    if (splitPositions) {
        SplitPositions = *splitPositions;
        if (sortSplits) {
            std::vector<int32_t> sorted;
            for (int32_t i = 0; i < SplitPositions.Count(); ++i)
                sorted.push_back(SplitPositions.At(i));
            std::sort(sorted.begin(), sorted.end());
            for (int32_t i = 0; i < SplitPositions.Count(); ++i)
                SplitPositions.At(i) = sorted[size_t(i)];
        }
    }
    // Has to come before the first ToExtendedIndex call below, which compares against these
    // positions.
    SetUpPositions();
    // The angles are measured before the ends are turned, so their order follows the points as the
    // caller supplied them.
    if (FoldLinesAtFoldsOnly)
        BuildFoldAngles();

    const int32_t s = switches.roundNotchSetting;
    // Notch spacing for a division into parts, at least 1: n = 16 gives 2 for eight parts, and 1
    // for twelve or twenty-four.
    auto every = [this](int32_t parts) { return n < parts ? 1 : n / parts; };
    notchSpacing = s == 1 ? every(8) : s == 2 ? every(12) : s == 3 ? every(24)
                 : s == 4 ? 1 : s == 5 ? 2 : s == 6 ? 3 : s == 7 ? 6 : 0;

    firstSplit = SplitPositions.Count() > 0 ? SplitPositions.At(0) : 0;
    // firstSplit stays a basic index, while the turn counts the extra points as well, because the
    // ends contain them.
    const int32_t turn = ToExtendedIndex(firstSplit);
    if (EndA && EndB && turn != 0) {
        EndA->ShiftStart(turn, 0);
        EndB->ShiftStart(turn, 0);
    }
    const int32_t last = EndA ? EndA->Count() - 1 : 0;
    // Restates the splits relative to the new point 0, wrapping those that lay before it. With 25
    // points and no extra points, splits 18 and 6 become 0 and 12, since 6 - 18 + 24 = 12.
    for (int32_t i = 0; i < SplitPositions.Count(); ++i) {
        int32_t p = ToExtendedIndex(SplitPositions.At(i)) - turn;
        if (p < 0)
            p += last;
        SplitPositions.At(i) = p;
    }
    pieceName = ownerPattern->pieceName;
}

EndDeveloper::~EndDeveloper() = default;

// Collects the fold between neighbouring facets as 180 less the angle between their normals. The
// first usable facet adds no entry, which puts the fold on generator i at entry i - 1, where
// FoldLineWanted looks for it.
void EndDeveloper::BuildFoldAngles()
{
    foldAngles.RemoveAll();
    if (!EndA || !EndB)
        return;
    const double small = GetUnitScale() / 250;
    bool havePrevious = false;
    Point3D previous;
    for (int32_t i = 0; i <= n + 7; ++i) {
        const Point3D a0 = EndA->GetPoint(i), b0 = EndB->GetPoint(i);
        const Point3D a1 = EndA->GetPoint(i + 1), b1 = EndB->GetPoint(i + 1);
        const bool collapsed = (DevDistance(a0, b0) <= small && DevDistance(a1, b1) <= small) ||
                               (DevDistance(a0, a1) <= small && DevDistance(b0, b1) <= small);
        const bool bad = a0.NaNMask() || b0.NaNMask() || a1.NaNMask() || b1.NaNMask();
        if (collapsed || bad) {
            // A facet without area still needs its entry, or later angles would slip by one. 180
            // means flat, so no fold line is wanted there, and the last good normal is kept for
            // the next comparison.
            foldAngles.InsertAt(180.0, -1);
            continue;
        }
        // The facet's normal from its two diagonals.
        const Point3D u = b1.Minus(a0), v = a1.Minus(b0);
        Point3D normal(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        // Tested before Normalise, as a normal of no length has no direction; the negated form
        // also catches a NaN length.
        if (!(normal.Length() > 0)) {
            foldAngles.InsertAt(180.0, -1);
            continue;
        }
        normal.Normalise();
        if (havePrevious)
            foldAngles.InsertAt(180 - previous.AngleTo(normal), -1);
        previous = normal;
        havePrevious = true;
    }
}

void EndDeveloper::SetCornerNotchForms(int32_t formA, int32_t formB)
{
    CornerNotchFormA = formA;
    CornerNotchFormB = formB;
}

double EndDeveloper::SetSectionSplit(double distance, double allowance, double)
{
    const double previous = SectionSplitDistance;
    SectionSplitDistance = distance;
    SectionSplitAllowance = allowance;
    return previous;
}

void EndDeveloper::SetEndAllowance(double value, int32_t which)
{
    if (which == 1)
        AllowanceA = value;
    else if (which == 2)
        AllowanceB = value;
}

double EndDeveloper::SetValues(double length, double angle, double third)
{
    const double previous = EdgeDivisionLength;
    EdgeDivisionLength = length;
    EdgeDivisionAngle = angle;
    EdgeDivisionThird = third;
    return previous;
}

// ---- indexes ------------------------------------------------------------------------

int32_t EndDeveloper::ToExtendedIndex(int32_t b) const
{
    // Extra points sit on the first and third side middles, half of them on either side of each.
    // With n = 16 and k = 4, index 1 becomes 3, 12 becomes 16, 13 becomes 19 and the closing 24
    // becomes 32.
    if (ExtraPoints13 > 0) {
        const int32_t k = ExtraPoints13;
        if (b > pos.arcEnd[3])
            return b + 2 * k;
        if (b > pos.s[2])
            return b + 3 * k / 2;
        if (b > pos.arcEnd[1])
            return b + k;
        if (b > 0)
            return b + k / 2;
        return 0;
    }
    // Here the extra points follow the second and fourth side middles. With n = 16 and k = 4,
    // index 6 stays 6, 7 becomes 11, 18 becomes 22 and 19 becomes 27.
    if (ExtraPoints24 > 0) {
        const int32_t k = ExtraPoints24;
        if (b > pos.s[3])
            return b + 2 * k;
        if (b > pos.s[1])
            return b + k;
    }
    return b;
}

// Undoes the turn and the extra points: a run of extra points falls back on the side middle it
// belongs to. With ExtraPoints24 = 4, n = 16 and no turn, 6 to 10 all give 6, and 11 gives 7.
int32_t EndDeveloper::BaseIndex(int32_t i, int32_t keepEnd) const
{
    int32_t x = ToExtendedIndex(firstSplit) + pieceStart + i;
    if (ExtraPoints13 > 0) {
        const int32_t k = ExtraPoints13;
        x = x > k / 2 ? x - k / 2 : pos.s[0];
        if (x > pos.arcEnd[1])
            x = x - pos.arcEnd[1] > k + 1 ? x - k : pos.s[2];
        if (x > pos.arcEnd[3])
            x = n + 8;
    } else if (ExtraPoints24 > 0) {
        const int32_t k = ExtraPoints24;
        if (x > pos.arcEnd[0])
            x = x - pos.arcEnd[0] > k + 1 ? x - k : pos.s[1];
        if (x > pos.arcEnd[2])
            x = x - pos.arcEnd[2] > k + 1 ? x - k : pos.s[3];
    }
    // A piece may run past the old closing point once the ends are turned. With n = 16 and a first
    // split at 6, point 20 of the first piece is 26 and wraps to 2.
    if (x > n + 8)
        x -= n + 8;
    if (x == n + 8 && !keepEnd)
        x = 0;
    return x;
}

// An angle from 1 to 179 counts as a fold: normals 30 apart are stored as 150 and get a line, a
// flat 180 does not. Generators without a stored angle are wanted.
bool EndDeveloper::FoldLineWanted(int32_t i) const
{
    if (FoldLinesAtFoldsOnly && i - 1 >= 0 && i - 1 < foldAngles.Count()) {
        const double a = const_cast<DynArray<double>&>(foldAngles).At(i - 1);
        return a >= 1 && a <= 179;
    }
    return true;
}

// Row is the type of end A, column the type of end B, and the order matters: types 1 and 3 give 9,
// but 3 and 1 give 0. A missing end or a type outside the table gives 0 as well.
int32_t EndDeveloper::EndPairKind() const
{
    static const int32_t kinds[5][8] = {
        {0, 0, 10, 0, 0, 0, 0, 0},
        {0, 0, 1, 9, 9, 0, 0, 0},
        {10, 1, 2, 7, 6, 4, 3, 5},
        {0, 0, 7, 8, 8, 0, 0, 0},
        {0, 0, 6, 8, 8, 0, 0, 0},
    };
    const int32_t a = EndA ? EndA->Type : -1, b = EndB ? EndB->Type : -1;
    if (a < 0 || a > 4 || b < 0 || b > 7)
        return 0;
    return kinds[a][b];
}

bool EndDeveloper::IsCornered(const DuctEnd& end) const
{
    return end.Type == 1 || end.Type == 4 || end.Type == 3;
}

// ---- development --------------------------------------------------------------------

void EndDeveloper::UnfoldQuad(Point3D& p0, Point3D& p1, Point3D p2, Point3D p3, Point2D& q0,
                              Point2D& q1, Point2D& out2, Point2D& out3, int32_t advance)
{
    // a is the direction from q1 to q0. Each new point is laid from its own side of the generator,
    // by the angle its triangle has at that corner, so both side lengths come out true at first.
    const double a = AngleOf(q0.Y() - q1.Y(), q0.X() - q1.X(), false, 0.01);
    const double c = TriangleAngle(p1.DistanceTo(p2), p0.DistanceTo(p1), p0.DistanceTo(p2), 0);
    const double d = TriangleAngle(p0.DistanceTo(p3), p0.DistanceTo(p1), p1.DistanceTo(p3), 0);
    out2 = q0.PolarOffset(p0.DistanceTo(p2), a + 180 + c);
    out3 = q1.PolarOffset(p1.DistanceTo(p3), a - d);
    // Laid separately, the two points can end up at the wrong distance when the quad is not plane.
    // Both are moved evenly about their middle: 10 apart where 9 is wanted gives k = 0.9 and
    // shifts each by 0.5.
    const double have = out2.DistanceTo(out3), want = p2.DistanceTo(p3);
    if (have > 0) {
        const Point2D mid((out2.X() + out3.X()) / 2, (out2.Y() + out3.Y()) / 2);
        const double k = want / have;
        out2 = Point2D(mid.X() + (out2.X() - mid.X()) * k, mid.Y() + (out2.Y() - mid.Y()) * k);
        out3 = Point2D(mid.X() + (out3.X() - mid.X()) * k, mid.Y() + (out3.Y() - mid.Y()) * k);
    }
    if (advance) {
        p0 = p2;
        p1 = p3;
        q0 = out2;
        q1 = out3;
    }
}

void EndDeveloper::Develop(int32_t mirror, const SeamOverride* override)
{
    if (!EndA || !EndB)
        return;
    seamOverride = override;
    foldMarks = FoldLinesAtFoldsOnly;
    // The count is taken before the loop because copies are appended inside it, and those must not
    // be turned again. Indexes change in place: with n = 16 and a first split at 6, index 2
    // becomes 20.
    const int32_t attachmentCount = Attachments.Count();
    for (int32_t k = 0; k < attachmentCount; ++k) {
        IslandEntry* entry = Attachments.Items()[k];
        if (!entry)
            continue;
        entry->index -= firstSplit;
        if (entry->index < 0)
            entry->index += n + 8;
        // Point 0 is also the closing point, so an island there gets a second entry at n + 8. Kind
        // 9 is removed before cloning, which leaves it out of both.
        if (entry->index == 0) {
            if (entry->island)
                entry->island->RemoveKind(9);
            if (IslandEntry* copy = entry->Clone()) {
                copy->index = n + 8;
                Attachments.InsertAt(copy, -1);
            }
        }
    }
    ResetParts(ClearPieceName, 0);
    const int32_t count = SplitPositions.Count();
    const int32_t last = EndA->Count() - 1;
    for (int32_t j = 0; j < count; ++j) {
        // Mode 1 gives the first piece side 1 and the next side 0, and so on in turn; mode 2
        // begins with 0. A single piece keeps the sides set beforehand.
        if (AlternateSides != 0 && count > 1) {
            SideStart = SideEnd = 1;
            if ((AlternateSides == 1 && j % 2 == 1) || (AlternateSides == 2 && j % 2 == 0))
                SideStart = SideEnd = 0;
        }
        const int32_t s = SplitPositions.At(j);
        const int32_t e = j + 1 < count ? SplitPositions.At(j + 1) : last;
        if (const int32_t id = DevListAt(PieceNames, j))
            SetPieceName(id);
        if (UsePieceText)
            SetPieceNameText(pieceName);
        pieceStart = s;
        Unfold(s, e);
        // If one seam code is 0, the two change places for each piece: 0 and 5 are drawn as 5 and
        // 0 on the first piece and as 0 and 5 on the second.
        if (SeamStart == 0 || SeamEnd == 0)
            std::swap(SeamStart, SeamEnd);
        const int32_t partsBefore = GetPartCount();
        DrawPiece(j + 1, count);
        // The flip is requested only when DrawPiece raised the part count, so a piece that drew
        // nothing is passed over.
        if (mirror && GetPartCount() > partsBefore)
            MirrorPart(-1, 1, nullptr);
    }
    seamOverride = nullptr;
}

// Row B starts at the origin with row A straight above it. r holds the generator's angle, its
// direction from row B to row A being 180 - r, and is carried from facet to facet.
void EndDeveloper::Unfold(int32_t s, int32_t e)
{
    rowA.RemoveAll();
    rowB.RemoveAll();
    notchCounter = 1;
    generatorAngle = 90;
    if (e < s)
        return;
    const double t = GetUnitScale() / 5000;
    double r = 90;
    const double l0 = DevDistance(EndA->GetPoint(s), EndB->GetPoint(s));
    rowB.InsertAt(Point2D(0, 0), -1);
    rowA.InsertAt(Point2D(0, l0), -1);
    for (int32_t m = s + 1; m <= e; ++m) {
        const int32_t l = m - 1;
        const Point3D al = EndA->GetPoint(l), bl = EndB->GetPoint(l);
        const Point3D am = EndA->GetPoint(m), bm = EndB->GetPoint(m);
        const Point2D a0 = RowPoint(rowA, l - s), b0 = RowPoint(rowB, l - s);
        const double v = DevDistance(al, bl), w = DevDistance(bl, am);
        double f = DevDistance(al, am), d = DevDistance(bl, bm);
        const double l1 = DevDistance(am, bm);
        // True for facets with both points on one arc: with n = 16, those starting at 1 to 4 but
        // not at 5. Fixed steps thus leave the straight sides at their true length.
        const bool onArc = pos.OnArc(BaseIndex(l - s, 0)) && !pos.IsArcEnd(BaseIndex(l - s, 0));
        if (d > t && RowStepB != 0 && onArc)
            d = RowStepB;
        if (f > t && RowStepA != 0 && onArc)
            f = RowStepA;
        Point2D a1, b1;
        // Row A runs level and each row B point hangs straight below its partner by the
        // generator's true length; r is not changed.
        if (ParallelGenerators && RowStepA != 0) {
            const double step = d > t && onArc ? RowStepA : f;
            a1 = Point2D(a0.X() + step, a0.Y());
            b1 = Point2D(a1.X(), a1.Y() - l1);
        } else if (v <= t && (f > t || d > t)) {
            // A generator of no length (the throat of a mitred gore, a
            // cone's tip): the facet is the one triangle at that point,
            // laid with its row B side across the generator's direction.
            const double across = r - 90;
            b1 = Point2D(b0.X() + d * CosDeg(across), b0.Y() + d * SinDeg(across));
            const double at = across + TriangleAngle(l1, d, f, 0);
            a1 = Point2D(b0.X() + f * CosDeg(at), b0.Y() + f * SinDeg(at));
            if (CornerStepX != 0 && onArc) {
                a1.X() = a0.X() + CornerStepX;
                b1.X() = b0.X() + CornerStepX;
            }
            // If the next generator has no length either, no direction can be read from it and r
            // stays.
            if (l1 > t)
                r = 180 - AngleOf(a1.Y() - b1.Y(), a1.X() - b1.X(), false, 0.01);
        } else {
            // The facet is split by the diagonal w. o and q are the angles at the row B point on
            // either side of it, p is the angle at the row A point.
            const double o = TriangleAngle(f, v, w, 0);
            const double p = TriangleAngle(w, v, f, 0);
            const double q = TriangleAngle(l1, d, w, 0);
            a1 = Point2D(a0.X() + f * CosDeg(r - p), a0.Y() - f * SinDeg(r - p));
            if (CornerStepX != 0 && onArc)
                a1.X() = a0.X() + CornerStepX;
            // Direction of the row B step: what is left after the generator and both angles at the
            // point. A unit square has r = 90 and o = q = 45, giving 0, a level step.
            const double qq = 180 - o - q - r;
            b1 = Point2D(b0.X() + d * CosDeg(qq), b0.Y() + d * SinDeg(qq));
            if (CornerStepX != 0 && onArc)
                b1.X() = b0.X() + CornerStepX;
            // When row B stands still the generator just swings about that point by o. When
            // neither row moves, the old angle holds.
            if (d > t || f > t) {
                if (d <= t)
                    r = r + o;
                else
                    r = TriangleAngle(w, l1, d, 0) - qq;
            }
        }
        rowA.InsertAt(a1, -1);
        rowB.InsertAt(b1, -1);
    }
    generatorAngle = r;
    if (Log)
        for (int32_t m = s; m <= e; ++m) {
            Log->index.InsertAt(m, -1);
            Log->pointA.InsertAt(EndA->GetPoint(m), -1);
            Log->pointB.InsertAt(EndB->GetPoint(m), -1);
            Log->flatA.InsertAt(RowPoint(rowA, m - s), -1);
            Log->flatB.InsertAt(RowPoint(rowB, m - s), -1);
        }
}
