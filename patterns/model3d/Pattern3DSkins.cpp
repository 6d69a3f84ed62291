// Face builders that turn points and duct-end outlines into faces.
#include "patterns/model3d/Pattern3D.h"

#include <cmath>
#include <memory>

#include "database/VokDatabase.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/model3d/Def3D.h"
#include "patterns/model3d/QuadEdgeRules.h"
#include "patterns/model3d/Quadstrip3D.h"
#include "patterns/model3d/Trifan3D.h"
#include "patterns/model3d/TristripSurface3D.h"
#include "patterns/model3d/SurfaceSegmentInfo.h"

namespace {

// Distance under which the ring and planarity checks below treat two corners as one point;
// GetStripOrientation also ignores differences smaller than this.
const double kSkinNear = 0.001;
const double kCreaseDegrees = 1.0;
const double kDegreesPerRadian = 57.29577951308232;

// The setting is read at each call, so a changed tolerance applies to the next surface built;
// 0.001 stands in when there is no database.
double SkinTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

// A null list holds nothing, so a QuadEdgeRules list may be left unset without a check at the
// caller.
bool ListHolds(DynArray<int32_t>* list, int32_t value)
{
    return list && list->Find(value) >= 0;
}

// Point i of an end's outline; (0, 0, 0) outside it.
Point3D SkinEndPoint(const DuctEnd& end, int32_t i)
{
    Point3D* p = end.PointAt(i);
    return p ? *p : Point3D();
}

// The result points into the array and is not a copy. An index outside the array gives null, which
// the indexed builders below use to reject a face.
const Point3D* SkinListPoint(const Point3DArray& p, int32_t i)
{
    return i >= 0 && i < p.Count() ? p.Items()[i] : nullptr;
}

// Unit normal of the triangle by the right-hand rule; false when the
// corners give none.
bool TriangleNormal(const Point3D& a, const Point3D& b, const Point3D& c, Point3D& n)
{
    Point3D u = b.Minus(a), v = c.Minus(a);
    n.Set(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    double len = n.Length();
    // The length is twice the triangle's area, so coincident or collinear corners stop here. The
    // negated test also rejects NaN, which would pass a plain "len <= 1e-12".
    if (!(len > 1e-12))
        return false;
    n = n.DividedBy(len);
    return true;
}

// Both normals must be unit length, since the dot product is taken directly as the cosine of the
// angle between them.
bool FoldedByACrease(const Point3D& n, const Point3D& other)
{
    double d = n.Dot(other);
    // Rounding can carry the dot product just past 1 or -1, where acos gives NaN and the
    // comparison would fail; without the clamp a face folded right back could lose its crease.
    d = d > 1 ? 1 : (d < -1 ? -1 : d);
    // A little slack so that a fold of exactly one degree counts.
    return std::acos(d) * kDegreesPerRadian >= kCreaseDegrees - 1e-9;
}

// Edge bit b moved round by the given number of places (1-3).
int32_t TurnSkinEdges(int32_t edges, int32_t places)
{
    // Bits above the fourth are dropped first, then those pushed out at the top come back at the
    // bottom: 10 (1010) turned by 1 gives 5 (0101), and 8 gives 1.
    edges &= 15;
    return ((edges << places) | (edges >> (4 - places))) & 15;
}

} // namespace

int32_t Pattern3D::AddQuadTagged(Point3D a, Point3D b, Point3D c, Point3D d, int32_t edges,
                                 int32_t tag)
{
    int32_t added = AddQuad(a, b, c, d, edges, -1, 0, 0, 0, faceNumber, 0, 0, tag);
    // The counter moves on whatever AddQuad returned, so each tagged call uses up one number.
    ++faceNumber;
    return added;
}

bool Pattern3D::AddIndexedTriangle(const Point3DArray& p, int32_t i, int32_t j, int32_t k,
                                   int32_t nij, int32_t njk, int32_t nki, int32_t extra,
                                   int32_t tagged, int32_t tag)
{
    const Point3D *pi = SkinListPoint(p, i), *pj = SkinListPoint(p, j), *pk = SkinListPoint(p, k);
    if (!pi || !pj || !pk)
        return false;
    // The caller's extra edges are merged with the creases found, so extra can force an edge to
    // show but cannot hide a crease.
    int32_t edges = extra | TriangleCreaseEdges(p, i, j, k, nij, njk, nki);
    if (tagged)
        return AddTriangleTagged(*pi, *pj, *pk, edges, tag);
    return AddTriangle(*pi, *pj, *pk, edges, -1, 0, -1, 0, 0, tag);
}

// Bit e of the result (1, 2, 4, 8) stands for the side from corner e to the next: i-j, j-k, k-l,
// l-i. neighbours[e] is the index of the adjoining face's point across that side, negative for
// none.
int32_t Pattern3D::QuadCreaseEdges(const Point3DArray& p, int32_t i, int32_t j, int32_t k,
                                   int32_t l, const int32_t neighbours[4])
{
    const int32_t corner[5] = {i, j, k, l, i};
    const Point3D* c[4];
    for (int32_t e = 0; e < 4; ++e)
        if (!(c[e] = SkinListPoint(p, corner[e])))
            return 0;
    if (!neighbours)
        return 0;
    // This face is only a means to get the quad's normal and is not added to the model.
    Facet3D face;
    face.Set(*c[0], *c[1], *c[2], *c[3], 0, -1, 0, 1);
    Point3D n;
    if (!face.HasNormal(n))
        return 0;
    int32_t result = 0;
    for (int32_t e = 0; e < 4; ++e) {
        const Point3D* across = neighbours[e] < 0 ? nullptr : SkinListPoint(p, neighbours[e]);
        Point3D other;
        // The adjoining triangle runs along the shared side backwards, so a flat continuation has
        // the same normal as the quad. For the side (0,0)-(1,0) of a unit square and a point
        // across at (0.5,-1), both right-hand normals are +Z and no crease is set.
        if (!across || !TriangleNormal(*across, *c[(e + 1) % 4], *c[e], other))
            continue;
        if (FoldedByACrease(n, other))
            result |= 1 << e;
    }
    return result;
}

int32_t Pattern3D::AddIndexedQuad(const Point3DArray& p, int32_t i, int32_t j, int32_t k,
                                  int32_t l, const int32_t neighbours[4], int32_t extra,
                                  int32_t tagged, int32_t tag)
{
    const Point3D *pi = SkinListPoint(p, i), *pj = SkinListPoint(p, j), *pk = SkinListPoint(p, k),
                  *pl = SkinListPoint(p, l);
    if (!pi || !pj || !pk || !pl)
        return 0;
    int32_t edges = extra | QuadCreaseEdges(p, i, j, k, l, neighbours);
    if (tagged)
        return AddQuadTagged(*pi, *pj, *pk, *pl, edges, tag);
    // An untagged quad passes -1 where AddQuadTagged passes faceNumber, and leaves that counter
    // alone.
    return AddQuad(*pi, *pj, *pk, *pl, edges, -1, 0, 0, 0, -1, 0, 0, tag);
}

// The rectangle is centred on c in the plane x = c.x, with w along Y and h along Z. By the
// right-hand rule its corner order faces -X.
void Pattern3D::AddRectFaceYZ(Point3D c, double w, double h)
{
    // The face number sits from bit 2 upwards with bit 0 set, so face 3 gives 13 before PassFlags.
    int32_t value = PassFlags(1 | (faceNumber << 2));
    AddQuad(c.PlusXYZ(0, -w / 2, h / 2), c.PlusXYZ(0, w / 2, h / 2), c.PlusXYZ(0, w / 2, -h / 2),
            c.PlusXYZ(0, -w / 2, -h / 2), 15, -1, 0, 0, value);
    ++faceNumber;
}

int32_t Pattern3D::AddQuadEx(Point3D p1, Point3D p2, Point3D p3, Point3D p4, int32_t edges,
                             int32_t edges2, int32_t split, int32_t edges3, int32_t value,
                             int32_t code, int32_t unused1, int32_t unused2, int32_t tag,
                             SurfaceSegmentInfo* segments, QuadEdgeRules* rules)
{
    // Forced edges are applied first and the lists then adjust them, so a list entry still has
    // effect on a forced quad. The value -1 means nothing is forced.
    if (rules) {
        if (rules->forcedEdges != -1) {
            edges = rules->forcedEdges;
            edges2 = rules->forcedEdges;
        }
        int32_t at = rules->currentIndex;
        if (ListHolds(rules->skip, at))
            return 0;
        // A listed position shows the line between two neighbouring quads from both sides: with 5
        // listed, the quad at index 5 gets its first edge and the quad whose nextIndex is 5 gets
        // its third.
        if (ListHolds(rules->showFirst, at))
            edges |= 1;
        if (ListHolds(rules->showFirst, rules->nextIndex))
            edges |= 4;
        if (ListHolds(rules->hideFourth, at)) {
            edges &= ~8;
            edges2 &= ~8;
        }
        if (ListHolds(rules->hideSecond, at)) {
            edges &= ~2;
            edges2 &= ~2;
        }
        // Only four distinct corners are tested, since a quad with two corners together is really
        // a triangle and cannot be warped.
        if (rules->planarityCheck) {
            const Point3D* c[4] = {&p1, &p2, &p3, &p4};
            bool apart = true;
            for (int32_t a = 0; a < 4 && apart; ++a)
                for (int32_t b = a + 1; b < 4 && apart; ++b)
                    apart = !c[a]->IsNear(*c[b], kSkinNear);
            Point3D n;
            // The normal has unit length, so the dot product is the distance of p4 from the plane
            // of the other three. For a unit square with its last corner raised by 0.01 and a
            // tolerance of 0.001, the quad is split. The check can turn split on but not off.
            if (apart && TriangleNormal(p1, p2, p3, n)
                && std::fabs(n.Dot(p4.Minus(p1))) > SkinTolerance())
                split = 1;
        }
    }
    return AddQuad(p1, p2, p3, p4, edges, edges2, split, edges3, value, code, unused1, unused2,
                   tag, segments);
}

int32_t Pattern3D::AddQuadBetweenLines(const Line3D* a, const Line3D* b, int32_t edges,
                                       int32_t opposite)
{
    if (!a || !b)
        return 0;
    // Lines running the same way need b taken end first, or the quad would cross itself. With
    // opposite set, b already runs back towards a's start and is taken as it stands.
    if (opposite)
        return AddQuad(a->GetStart(), a->GetEnd(), b->GetStart(), b->GetEnd(), edges);
    return AddQuad(a->GetStart(), a->GetEnd(), b->GetEnd(), b->GetStart(), edges);
}

int32_t Pattern3D::AddQuadBetweenOppositeLines(const Line3D* a, const Line3D* b, int32_t edges)
{
    return AddQuadBetweenLines(a, b, edges, 1);
}

int32_t Pattern3D::AddTriangleLineToPoint(const Line3D* line, Point3D p, int32_t edges,
                                          int32_t reverse)
{
    if (!line)
        return 0;
    // The triangle is a quad whose last corner repeats the first, so its fourth edge has no
    // length. Swapping the line's ends turns the face to the other side.
    if (reverse)
        return AddQuad(line->GetEnd(), line->GetStart(), p, line->GetEnd(), edges);
    return AddQuad(line->GetStart(), line->GetEnd(), p, line->GetStart(), edges);
}

void Pattern3D::AddRingBetweenEnds(DuctEnd* a, DuctEnd* b, int32_t skip, int32_t reverse,
                                   int32_t outline, int32_t edges, int32_t degenerateCheck)
{
    // Bits 1 and 4 are the sides lying on the two outlines, in either winding used below.
    if (outline)
        edges |= 5;
    if (!a || !b)
        return;
    int32_t n = a->Count();
    if (n <= 0 || n != b->Count())
        return;
    for (int32_t i = 0; i < n; ++i) {
        // The last point joins back to the first, and a skipped point removes both quads touching
        // it: with 4 points and skip 0, only 1-2 and 2-3 remain.
        int32_t k = (i + 1) % n;
        if (i == skip || k == skip)
            continue;
        Point3D ai = SkinEndPoint(*a, i), ak = SkinEndPoint(*a, k);
        Point3D bi = SkinEndPoint(*b, i), bk = SkinEndPoint(*b, k);
        // One collapsed side is enough to drop the quad, so with this check a ring that narrows to
        // a single point adds nothing.
        if (degenerateCheck && (ai.IsNear(ak, kSkinNear) || bk.IsNear(bi, kSkinNear)))
            continue;
        if (reverse)
            AddQuad(bi, bk, ak, ai, edges);
        else
            AddQuad(ai, ak, bk, bi, edges);
    }
}

void Pattern3D::AddSectionedSkin(DuctEnd* a, DuctEnd* b, int32_t oneSide, int32_t tag,
                                 SurfaceSegmentInfo* segments)
{
    if (!a || !b)
        return;
    const int32_t base = oneSide ? 1 : 5;
    // Eight runs of equal length cover the outline. An NSC of 16 gives runs of 3, or 24 quads
    // needing 25 points; an NSC of 0 gives runs of 1.
    const int32_t run = (a->NSC + 8) / 8;
    // The reversed mark of an outline is kept in its inserted-points record.
    const bool reversed = a->Inserted.Reserved != 0 || b->Inserted.Reserved != 0;
    for (int32_t r = 0; r < 8; ++r) {
        for (int32_t j = r * run; j < r * run + run; ++j) {
            // Short outlines end the skin rather than reach for missing points.
            if (j + 1 >= a->Count() || j + 1 >= b->Count())
                return;
            int32_t edges = base;
            // Bit 8 is the side joining the outlines at j, so a line shows where each odd run
            // starts: at 3, 9, 15 and 21 for runs of 3.
            if ((r & 1) && j == r * run)
                edges |= 8;
            // AddQuad receives this record below, so the position must be set before the call.
            if (segments)
                segments->currentPosition = j;
            Point3D a0 = SkinEndPoint(*a, j), a1 = SkinEndPoint(*a, j + 1);
            Point3D b0 = SkinEndPoint(*b, j), b1 = SkinEndPoint(*b, j + 1);
            if (reversed) {
                // Starting the quad from B exchanges its first and third sides, so bits 1 and 4
                // change places to stay with their outlines: 9 becomes 12. Bit 8 remains on the
                // same line.
                int32_t swapped = (edges & ~5) | ((edges & 1) << 2) | ((edges & 4) >> 2);
                AddQuad(b0, b1, a1, a0, swapped, -1, 0, 0, 0, -1, 0, 0, tag, segments);
            } else {
                AddQuad(a0, a1, b1, b0, edges, -1, 0, 0, 0, -1, 0, 0, tag, segments);
            }
        }
    }
}

void Pattern3D::AddRoundSkin(DuctEnd* a, DuctEnd* b, int32_t triangles, int32_t hideOutlines,
                             int32_t thirdEdges, int32_t value, int32_t options)
{
    if (!a || !b)
        return;
    const int32_t count = a->Count();
    // B is read at A's indexes: it must hold as many points.
    if (count <= 0 || b->Count() < count)
        return;
    // A radius of exactly zero marks a tip. When both ends have one, A is taken as the tip.
    const bool apexAtA = a->RadD == 0;
    const bool apexAtB = !apexAtA && b->RadD == 0;

    // In the plain quad below, bit 2 lies on B's outline and bit 8 on A's, so 10 shows both.
    // Option 1 must come before the removals: options 1 and 2 together give 7.
    int32_t edges = hideOutlines ? 0 : 10;
    if (options & 1)
        edges = 15;
    if (options & 2)
        edges &= ~8;
    if (options & 4)
        edges &= ~2;
    const int32_t second = (options & 8) ? 0 : 15;
    const int32_t third = thirdEdges ? 10 : 0;

    // One strip, fan or ring of quads takes the whole surface where the model allows it.
    std::unique_ptr<StripSurface3D> strip;
    // These three pointers only borrow what strip owns. At most one is set, and it selects the
    // branch in the loop; with none set the surface is built from single quads.
    TristripSurface3D* triangleStrip = nullptr;
    Trifan3D* fan = nullptr;
    Quadstrip3D* quads = nullptr;
    if (CanUseStrips()) {
        if (triangles)
            strip.reset(triangleStrip = new TristripSurface3D());
        else if (apexAtA || apexAtB)
            strip.reset(fan = new Trifan3D());
        else
            strip.reset(quads = new Quadstrip3D());
    }
    // The tip's point is the fan's hub; the rim runs round the other end.
    DuctEnd* rimEnd = apexAtA ? b : a;

    const double tol = SkinTolerance();
    Point3D prevA, prevB;
    for (int32_t i = 0; i < count; ++i) {
        Point3D ai = SkinEndPoint(*a, i), bi = SkinEndPoint(*b, i);
        // A point is dropped only when both ends repeat, because at a tip one end repeats at each
        // step. The comparison is with the last point kept, so a series of tiny steps still adds
        // up.
        if (i > 0 && ai.IsNear(prevA, tol) && bi.IsNear(prevB, tol))
            continue;
        if (triangleStrip) {
            triangleStrip->AddPoint(ai);
            triangleStrip->AddPoint(bi);
        } else if (fan) {
            // The hub must go in first and once; the rim points follow it.
            if (i == 0)
                fan->AddPoint(apexAtA ? ai : bi);
            fan->AddPoint(SkinEndPoint(*rimEnd, i));
        } else if (quads) {
            quads->AddPair(ai, bi);
        } else if (i > 0) {
            // Beside a tip the corners start one place round, in the same winding, so that the
            // collapsed side is the third. The edge bits turn with them: 10 becomes 5.
            if (apexAtB)
                AddQuad(ai, prevA, prevB, bi, TurnSkinEdges(edges, 1), second, triangles,
                        TurnSkinEdges(third, 1), value);
            else if (apexAtA)
                AddQuad(prevB, bi, ai, prevA, TurnSkinEdges(edges, 3), second, triangles,
                        TurnSkinEdges(third, 3), value);
            else
                AddQuad(prevA, prevB, bi, ai, edges, second, triangles, third, value);
        }
        prevA = ai;
        prevB = bi;
    }
    // An empty strip stays with the unique_ptr and is deleted. A filled one is set up first and
    // then handed over to AddDef3D by release.
    if (strip && !strip->IsEmpty()) {
        strip->SetEdgeFlags(edges);
        strip->SetSecondGroup(SecondSkinFlag());
        strip->SetAttribute((value >> 2) & 0xFFF);
        strip->SetReversed(GetStripOrientation(a, b));
        AddDef3D(strip.release());
    }
}

// Compares two neighbouring facets. Returns 1 when their normals lean towards each other, and 0
// when they spread, run level or the ends differ in NSC.
int32_t Pattern3D::GetStripOrientation(DuctEnd* a, DuctEnd* b)
{
    if (!a || !b || a->NSC != b->NSC)
        return 0;
    const Point3D a1 = SkinEndPoint(*a, 1), a2 = SkinEndPoint(*a, 2), a3 = SkinEndPoint(*a, 3);
    const Point3D b1 = SkinEndPoint(*b, 1), b2 = SkinEndPoint(*b, 2), b3 = SkinEndPoint(*b, 3);
    auto unitCross = [](Point3D u, const Point3D& v) { return u.UnitCross(v, true, true); };
    Point3D n0, n1;
    // At a tip points 1 and 2 coincide and their difference has no direction, so the normals are
    // taken from the tip to the other end's points instead.
    if (a1.x == a2.x && a1.y == a2.y && a1.z == a2.z) {
        n0 = unitCross(a1.Minus(b1), a1.Minus(b2));
        n1 = unitCross(a1.Minus(b2), a1.Minus(b3));
    } else if (b1.x == b2.x && b1.y == b2.y && b1.z == b2.z) {
        n0 = unitCross(b1.Minus(a1), b1.Minus(a2));
        n1 = unitCross(b1.Minus(a2), b1.Minus(a3));
    } else {
        n0 = unitCross(a2.Minus(a1), a2.Minus(b1));
        n1 = unitCross(a3.Minus(a2), a3.Minus(b2));
    }
    n0 = n0.Unit(false);
    n1 = n1.Unit(false);
    const Point3D m0 = Point3D::Point3DMidpoint(a1, b1);
    const Point3D m1 = Point3D::Point3DMidpoint(a2, b2);
    // Midpoints (1,0,0) and (0,1,0) with outward normals move to (2,0,0) and (0,2,0), so d1 is
    // 2.83 and d2 is 0, giving 0. Inward normals swap the two and give 1.
    const double d1 = m0.Plus(n0).DistanceTo(m1.Plus(n1));
    const double d2 = m0.Minus(n0).DistanceTo(m1.Minus(n1));
    return d2 > d1 && std::fabs(d1 - d2) >= kSkinNear ? 1 : 0;
}

int32_t Pattern3D::SeamPosition(int32_t k, int32_t shift, int32_t n)
{
    // An odd shift moves the position half way round. -1 is odd too but means no shift, hence its
    // own test.
    if (shift == -1 || n == -1 || n <= 0 || shift % 2 == 0)
        return k;
    int32_t j = k + n / 2;
    // The extra 1 suits an outline whose last point repeats its first: with 25 points, position 20
    // goes to 32 and wraps to 8, twelve steps on.
    return j >= n ? (j + 1) % n : j;
}

void Pattern3D::AddSeamLines(DuctEnd* a, DuctEnd* b, DynArray<int32_t>* positions,
                             int32_t reverse, int32_t seam, double extendA, double extendB,
                             int32_t shift)
{
    if (!a || !b || !positions)
        return;
    const int32_t n = a->Count();
    if (n != b->Count())
        return;
    for (int32_t e = 0; e < positions->Count(); ++e) {
        int32_t j = SeamPosition(positions->At(e), shift, n);
        // Reversal counts from the other end of the outline: with 25 points, 3 becomes 21.
        int32_t index = reverse ? n - j - 1 : j;
        // Positions off the outline draw nothing.
        if (index < 0 || index >= n)
            continue;
        // Only the first position in the list carries the seam value and the final flag; the rest
        // are plain links.
        AddEndPointLink(a, b, index, e == 0 ? seam : 0, extendA, extendB, e == 0 ? 1 : 0);
    }
}
