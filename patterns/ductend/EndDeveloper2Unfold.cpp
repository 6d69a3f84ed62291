// EndDeveloper2: lays the panel strip into the XY plane, panel by panel,
// rotating the rest of the strip about a rung or a diagonal wherever the
// next points stand out of the plane.
#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper2.h"

namespace {

// Flattens a strip held as two rows of points, where point i of firstEnd and point i of secondEnd
// form a rung and two neighbouring rungs bound a panel. Unfold first shifts both rows, together
// with the index lists that name their points, to a usable starting panel. It then clones the rows
// into firstEnd3D and secondEnd3D before anything moves, so both versions share one indexing.
// Walking up the rungs, it calls Fold, which finds the angle, and ApplyFold, which turns the
// remaining points and notes the crease. Triangles are stored as indices and tested against the
// clones.
constexpr double kEd2Near = 0.001;
constexpr double kEd2Pi = 3.14159265358979323846;

Point3D Ed2Cross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double Ed2Dot(const Point3D& a, const Point3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// v turned by angle (radians) about the unit axis k.
Point3D Ed2Rotate(const Point3D& v, const Point3D& k, double angle)
{
    // Rodrigues' formula; lengths are kept only while k has length 1. With v = (1,0,0), k =
    // (0,0,1) and a quarter turn, the cross term alone remains and gives (0,1,0).
    const double c = std::cos(angle), s = std::sin(angle);
    return v * c + Ed2Cross(k, v) * s + k * (Ed2Dot(k, v) * (1 - c));
}

// Distance of p from the line through a along the unit vector u.
double Ed2LineDistance(const Point3D& p, const Point3D& a, const Point3D& u)
{
    const Point3D w = p - a;
    return (w - u * Ed2Dot(w, u)).Length();
}

double Ed2Tolerance()
{
    // Without a database, or with unitSystem 0, the coarser 0.001 applies.
    const VokDatabase* db = VokDatabase::Get();
    return db && db->setup.unitSystem != 0 ? 0.00005 : 0.001;
}

void Ed2DropLast(DuctEnd& e)
{
    const int32_t n = e.Count();
    if (n == 0)
        return;
    e.Points.RemoveAt(n - 1, true);
}

void Ed2AppendFirst(DuctEnd& e)
{
    if (e.Count() == 0)
        return;
    // The closing point is an object of its own, because folds turn the end of the row while point
    // 0 stays where it is.
    e.Points.InsertAt(new (std::nothrow) Point3D(*e.PointAt(0)), -1);
}

// Point k becomes point 0 (the rows hold no closing repeat here).
void Ed2ShiftStart(DuctEnd& e, int32_t k)
{
    const int32_t n = e.Count();
    if (n == 0 || k % n == 0)
        return;
    // Brings a negative k into 0..n-1: with n = 8, k = -1 becomes 7 steps to the left.
    k = ((k % n) + n) % n;
    for (int32_t i = 0; i < k; ++i) {
        // Passing false keeps the point alive, since the same pointer goes back in at the end.
        Point3D* p = e.Points.RemoveAt(0, false);
        e.Points.InsertAt(p, -1);
    }
}

void Ed2RotateLeft(DynArray<int32_t>& list, int32_t k)
{
    const int32_t n = list.Count();
    if (n == 0)
        return;
    // The shift is reduced by the list's own length, which need not equal the length of the rows.
    k = ((k % n) + n) % n;
    for (int32_t i = 0; i < k; ++i) {
        const int32_t v = list.At(0);
        list.RemoveAt(0);
        list.InsertAt(v, -1);
    }
}

void Ed2ShiftList(DynArray<int32_t>* list, int32_t k, int32_t n)
{
    if (!list || n <= 0)
        return;
    for (int32_t i = 0; i < list->Count(); ++i) {
        int32_t v = list->At(i) + k;
        // In C++ the remainder keeps the sign of the dividend, hence the correction below: index 2
        // shifted by -3 with n = 8 gives -1, then 7.
        v %= n;
        if (v < 0)
            v += n;
        list->At(i) = v;
    }
}

void Ed2DropIndex(DynArray<int32_t>* list, int32_t i)
{
    if (!list)
        return;
    // An entry equal to i stays and now names the point that moved into slot i. Dropping 3 turns
    // {2, 3, 5} into {2, 3, 4}.
    for (int32_t k = 0; k < list->Count(); ++k)
        if (list->At(k) > i)
            --list->At(k);
}

// Every point p becomes ((p - origin) . axes[0], . axes[1], . axes[2]).
void Ed2ToFrame(DuctEnd& e, const Point3D axes[3])
{
    // Only the turn into the axes happens here; Unfold moves the origin afterwards with
    // Ed2Translate.
    auto map = [&](Point3D& p) {
        const Point3D q = p;
        p = Point3D(Ed2Dot(q, axes[0]), Ed2Dot(q, axes[1]), Ed2Dot(q, axes[2]));
    };
    for (int32_t i = 0; i < e.Count(); ++i)
        map(*e.PointAt(i));
    map(e.Centre);
}

void Ed2Translate(DuctEnd& e, const Point3D& d)
{
    for (int32_t i = 0; i < e.Count(); ++i)
        *e.PointAt(i) += d;
    e.Centre += d;
}

void Ed2TurnMinus90(DuctEnd& e)
{
    auto turn = [](Point3D& p) { p = Point3D(p.y, -p.x, p.z); };
    for (int32_t i = 0; i < e.Count(); ++i)
        turn(*e.PointAt(i));
    turn(e.Centre);
}

}  // namespace

void EndDeveloper2::ShiftIndexLists(int32_t k, bool allLists)
{
    // The count serves as the modulus, so the rows must not hold their closing repeat when this
    // runs; otherwise the wrapped indices would be off by one.
    const int32_t n = firstEnd ? firstEnd->Count() : 0;
    Ed2ShiftList(firstNotchList, k, n);
    Ed2ShiftList(secondNotchList, k, n);
    Ed2ShiftList(extraNotchList, k, n);
    Ed2ShiftList(&arcBoundaries, k, n);
    Ed2ShiftList(&quarters, k, n);
    Ed2ShiftList(&straightSides, k, n);
    // Without allLists the split list, section breaks and profile corners keep their numbering, as
    // in the second shift made by Unfold.
    if (!allLists)
        return;
    Ed2ShiftList(splitList, k, n);
    Ed2ShiftList(sectionBreaks, k, n);
    Ed2ShiftList(&profileCorners, k, n);
}

void EndDeveloper2::ShiftRows(int32_t g, bool allLists)
{
    Ed2ShiftStart(*firstEnd, g);
    Ed2ShiftStart(*secondEnd, g);
    // Rows move left by g, so indices fall by g: with g = 3 and 8 points, point 5 becomes 2 and
    // point 1 becomes 6.
    ShiftIndexLists(-g, allLists);
    Ed2RotateLeft(firstRowFlags, g);
    Ed2RotateLeft(secondRowFlags, g);
}

void EndDeveloper2::RemoveIndexFromLists(int32_t i)
{
    Ed2DropIndex(splitList, i);
    Ed2DropIndex(firstNotchList, i);
    Ed2DropIndex(secondNotchList, i);
    Ed2DropIndex(extraNotchList, i);
    Ed2DropIndex(sectionBreaks, i);
    Ed2DropIndex(&arcBoundaries, i);
    Ed2DropIndex(&quarters, i);
    Ed2DropIndex(&straightSides, i);
    Ed2DropIndex(&profileCorners, i);
}

void EndDeveloper2::RemoveRepeatedRungs()
{
    int32_t n = firstEnd->Count();
    // Going backwards keeps the indices still to be visited valid after a removal.
    for (int32_t i = n - 1; i >= 0; --i) {
        const int32_t j = i + 1;
        // A rung with no successor in the second row is passed over, so in rows of equal length
        // the last rung is not compared with the first. One rung is always left.
        if (j >= secondEnd->Count() || n <= 1)
            continue;
        // Both ends must coincide; a panel pinched at only one end is a real triangle and stays.
        if (!firstEnd->PointAt(i)->IsNear(*firstEnd->PointAt(j % n), kEd2Near) ||
            !secondEnd->PointAt(i)->IsNear(*secondEnd->PointAt(j % n), kEd2Near))
            continue;
        firstEnd->Points.RemoveAt(i, true);
        secondEnd->Points.RemoveAt(i, true);
        if (i < firstRowFlags.Count())
            firstRowFlags.RemoveAt(i);
        if (i < secondRowFlags.Count())
            secondRowFlags.RemoveAt(i);
        --n;
        RemoveIndexFromLists(i);
    }
}

bool EndDeveloper2::FindStartFrame(int32_t& start, int32_t& orient, Point3D frame[3])
{
    const int32_t count = secondEnd->Count();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t j = (i + 1) % count;
        const Point3D& s0 = *secondEnd->PointAt(i);
        const Point3D& s1 = *secondEnd->PointAt(j);
        const Point3D& f0 = *firstEnd->PointAt(i);
        const Point3D& f1 = *firstEnd->PointAt(j);
        // First choice: the second row's edge and the rung span the plane. Both need a real
        // length, as Unit is taken of each.
        if (!s0.IsNear(s1, kEd2Near) && !f0.IsNear(s0, kEd2Near)) {
            const Point3D u = (s1 - s0).Unit();
            const Point3D v = (f0 - s0).Unit();
            const Point3D nrm = Ed2Cross(u, v);
            // For unit vectors this length is the sine of the angle between them, so an edge
            // running along the rung is rejected.
            if (nrm.Length() > 1e-9) {
                frame[2] = nrm.Unit();
                frame[0] = u;
                // This axis points to the side of the edge where f0 lies, so the first row ends up
                // at positive y.
                frame[1] = Ed2Cross(frame[2], u);
                start = i;
                orient = 0;
                return true;
            }
        }
        // Second choice, for a panel whose second-row edge has no length or gives no plane: the x
        // axis runs down the rung from f0 to s0, and orient 2 tells Unfold to turn the result.
        if (!f0.IsNear(f1, kEd2Near) && !f0.IsNear(s0, kEd2Near)) {
            const Point3D u = (f1 - f0).Unit();
            const Point3D v = (s0 - f0).Unit();
            const Point3D nrm = Ed2Cross(v, u);
            if (nrm.Length() > 1e-9) {
                frame[2] = nrm.Unit();
                frame[0] = v;
                frame[1] = Ed2Cross(frame[2], v);
                start = i;
                orient = 2;
                return true;
            }
        }
    }
    // A start equal to the count goes with the false result; frame has not been written then.
    start = count;
    return false;
}

// Turns the rest of the strip about the hinge from-to (lying in the plane)
// so that p comes into the plane, on the side of the hinge away from the
// flat strip. False when the hinge or p gives no fold.
bool EndDeveloper2::Fold(const Point3D& from, const Point3D& to, const Point3D& p, int32_t l,
                         int32_t firstStart, int32_t secondStart, const Point3D* awayFrom)
{
    Point3D u = to - from;
    if (u.Length() < 1e-9)
        return false;
    u = u.Unit();
    // n lies in the plane at right angles to the hinge. It vanishes for a vertical hinge, which
    // cannot serve as a fold.
    Point3D n = Ed2Cross(Point3D(0, 0, 1), u);
    if (n.Length() < 1e-9)
        return false;
    n = n.Unit();
    const Point3D w = p - from;
    // a is the offset of p across the hinge within the plane and b its height, so atan2(b, a) is
    // the present angle of p around the hinge. If both vanish, p lies on the hinge and no angle
    // exists.
    const double a = Ed2Dot(w, n), b = w.z;
    if (std::hypot(a, b) < 1e-9)
        return false;
    // The flat point farthest from the hinge tells which side is taken.
    const Point3D* away = nullptr;
    const double minDistance = 1e-6;
    if (awayFrom && Ed2LineDistance(*awayFrom, from, u) > minDistance)
        away = awayFrom;
    // Without a usable awayFrom, the nearest earlier rung with a point off the hinge decides,
    // through the farther of its two points. Rung l itself is not searched.
    for (int32_t k = l - 1; !away && k >= 0; --k) {
        const Point3D* f = firstEnd->PointAt(k);
        const Point3D* s = secondEnd->PointAt(k);
        const double df = Ed2LineDistance(*f, from, u), ds = Ed2LineDistance(*s, from, u);
        if (df > minDistance || ds > minDistance)
            away = df >= ds ? f : s;
    }
    // Angle 0 is the side n points to and pi the opposite one. With no flat point to avoid, p
    // drops to the side it already leans to.
    double target;
    if (away)
        target = Ed2Dot(*away - from, n) > 0 ? kEd2Pi : 0;
    else
        target = a >= 0 ? 0 : kEd2Pi;
    // For a flat point on the n side and p straight above the hinge, target is pi and the present
    // angle pi/2, so the turn is pi/2. The loops bring the result into (-pi, pi], so 3pi/2 becomes
    // -pi/2.
    double angle = target - std::atan2(b, a);
    while (angle > kEd2Pi)
        angle -= 2 * kEd2Pi;
    while (angle <= -kEd2Pi)
        angle += 2 * kEd2Pi;
    const Point3D axis = Ed2Cross(n, Point3D(0, 0, 1));   // u in the plane
    ApplyFold(axis, angle, from, firstStart, secondStart);
    return true;
}

void EndDeveloper2::ApplyFold(const Point3D& axis, double angle, const Point3D& pivot,
                              int32_t firstStart, int32_t secondStart)
{
    // Records are appended in the order of the turns; each axis and pivot belongs to the position
    // reached by then, so the order matters.
    if (recordTriangles) {
        if (FoldRecord* r = new (std::nothrow) FoldRecord) {
            r->axis = axis;
            r->angle = angle;
            r->pivot = pivot;
            r->firstStart = firstStart;
            r->secondStart = secondStart;
            folds.InsertAt(r, -1);
        }
    }
    // A copy, so the centre stays fixed even if pivot refers to a point of the rows being turned.
    const Point3D centre = pivot;
    for (int32_t i = firstStart; i < firstEnd->Count(); ++i) {
        Point3D& q = *firstEnd->PointAt(i);
        q = centre + Ed2Rotate(q - centre, axis, angle);
    }
    for (int32_t i = secondStart; i < secondEnd->Count(); ++i) {
        Point3D& q = *secondEnd->PointAt(i);
        q = centre + Ed2Rotate(q - centre, axis, angle);
    }
    // The points just before the turned ranges are the hinge ends. For l = 4, a rung fold starts
    // at 5 and 5 and gives 4, 4; a diagonal fold starting at 6 and 5 gives 5, 4.
    RecordFoldLine(firstStart - 1, secondStart - 1);
}

void EndDeveloper2::RecordFoldLine(int32_t i, int32_t k)
{
    if (!foldLineSwitch || !(flags & 1))
        return;
    const int32_t n1 = firstEnd->Count(), n2 = secondEnd->Count();
    if (n1 == 0 || n2 == 0)
        return;
    if (i < 0)
        i += n1;
    if (k < 0)
        k += n2;
    // With bit 9 set only creases along rungs are kept and diagonals are dropped.
    if ((flags2 & (1 << 9)) && i % n1 != k % n2)
        return;
    i %= n1;
    k %= n2;
    if (straightSides.Find(i) >= 0 || straightSides.Find(k) >= 0)
        return;
    // Entries go in pairs, first-row index and then second-row index, so readers must step by two.
    foldLineIndices.InsertAt(i, -1);
    foldLineIndices.InsertAt(k, -1);
}

void EndDeveloper2::AddTriangle(int32_t kind, const int32_t rows[3], const int32_t idx[3])
{
    const Point3D* c[3];
    for (int32_t k = 0; k < 3; ++k) {
        const DuctEnd* e = rows[k] == 0 ? firstEnd3D : secondEnd3D;
        c[k] = e ? e->PointAt(idx[k]) : nullptr;
        if (!c[k])
            return;
    }
    // Checked on the 3D clones; a triangle with two coinciding corners is dropped, so a panel may
    // yield fewer than two records.
    if (c[0]->IsNear(*c[1], kEd2Near) || c[0]->IsNear(*c[2], kEd2Near) ||
        c[1]->IsNear(*c[2], kEd2Near))
        return;
    TriangleRecord* t = new (std::nothrow) TriangleRecord;
    if (!t)
        return;
    t->kind = kind;
    for (int32_t k = 0; k < 3; ++k) {
        t->row[k] = rows[k];
        t->index[k] = idx[k];
        // Tracks the highest index used in each row separately.
        int32_t& most = rows[k] == 0 ? t->maxFirst : t->maxSecond;
        if (idx[k] > most)
            most = idx[k];
    }
    triangles.InsertAt(t, -1);
}

void EndDeveloper2::AddPanelTriangles(int32_t l, int32_t m, bool diagonalF1S0)
{
    // Both triangles share the diagonal: first-row m to second-row l here, first-row l to
    // second-row m in the other branch.
    if (diagonalF1S0) {
        const int32_t r0[3] = {0, 0, 1}, i0[3] = {l, m, l};
        const int32_t r1[3] = {1, 1, 0}, i1[3] = {m, l, m};
        AddTriangle(0, r0, i0);
        AddTriangle(1, r1, i1);
    } else {
        const int32_t r2[3] = {1, 0, 1}, i2[3] = {l, l, m};
        const int32_t r3[3] = {0, 1, 0}, i3[3] = {m, m, l};
        AddTriangle(2, r2, i2);
        AddTriangle(3, r3, i3);
    }
}

void EndDeveloper2::ClassifyTriangles()
{
    const int32_t n = triangles.Count();
    // Goes by place in the list, not by panel. The first test wins in short lists: two triangles
    // both get 1, three get 1, 1, -1.
    for (int32_t i = 0; i < n; ++i)
        triangles.Items()[i]->position = i < 2 ? 1 : i >= n - 2 ? -1 : 2;
}

bool EndDeveloper2::Unfold()
{
    if (!firstEnd || !secondEnd || firstEnd->Count() != secondEnd->Count())
        return false;
    triangles.DeleteAll(true);
    triangles.SetSize(0);
    folds.DeleteAll(true);
    folds.SetSize(0);
    const int32_t d = firstEnd->Count();
    // With bit 24 clear the rows arrive with their first point repeated at the end; it must go
    // before the cyclic shifts. d keeps the count from before this.
    if (!(flags & (1 << 24))) {
        Ed2DropLast(*firstEnd);
        Ed2DropLast(*secondEnd);
    }
    const int32_t n = firstEnd->Count();
    lastSplit = -1;
    framed = false;
    recordTriangles = (flags & (1 << 30)) != 0;
    if (n == 0)
        return true;
    const bool openRows = (static_cast<uint32_t>(flags) & 0x80000000u) != 0;
    const int32_t g = splitList && splitList->Count() > 0 ? ((splitList->At(0) % n) + n) % n : 0;
    int32_t r = 0;
    if (g != 0) {
        // The old end of an open strip is added as a split so that its place survives the shift:
        // with 8 points and split {3}, the list {3, 7} becomes {0, 4} and lastSplit is 4.
        if (openRows && splitList->Find(n - 1) < 0)
            splitList->InsertAt(n - 1, -1);
        ShiftRows(g, true);
        if (openRows)
            lastSplit = splitList->At(splitList->Count() - 1);
        r = g % d;
    }
    Point3D frame[3];
    int32_t h = 0, orient = 0;
    framed = FindStartFrame(h, orient, frame);
    if (framed && h != 0) {
        ShiftRows(h, false);
        r = (h + r) % d;
    }
    if (!(openRows && g == 0)) {
        Ed2AppendFirst(*firstEnd);
        Ed2AppendFirst(*secondEnd);
    }
    const int32_t count = firstEnd->Count();
    delete firstEnd3D;
    delete secondEnd3D;
    // Cloned after shifting and closing but before any movement, so indices match the flat rows.
    firstEnd3D = firstEnd->Clone();
    secondEnd3D = secondEnd->Clone();
    // Without a frame every panel is degenerate: nothing can be laid flat.
    if (!framed)
        return true;

    Ed2ToFrame(*firstEnd, frame);
    Ed2ToFrame(*secondEnd, frame);
    const Point3D shift = (orient == 2 ? *firstEnd->PointAt(0) : *secondEnd->PointAt(0)).Negated();
    Ed2Translate(*firstEnd, shift);
    Ed2Translate(*secondEnd, shift);
    // Brings the second kind of frame to the same layout as the first: the rung along x turns onto
    // the y axis, then its second-row end moves to the origin, with the strip running toward
    // positive x.
    if (orient == 2) {
        Ed2TurnMinus90(*firstEnd);
        Ed2TurnMinus90(*secondEnd);
        const Point3D second = secondEnd->PointAt(0)->Negated();
        Ed2Translate(*firstEnd, second);
        Ed2Translate(*secondEnd, second);
    }
    *firstEnd->PointAt(0) = Point3D(firstEnd->PointAt(0)->x, firstEnd->PointAt(0)->y, 0);
    *secondEnd->PointAt(0) = Point3D(secondEnd->PointAt(0)->x, secondEnd->PointAt(0)->y, 0);

    const double tol = Ed2Tolerance();
    const int32_t quarter = d / 4;
    for (int32_t l = 0; l < count; ++l) {
        const int32_t m = (l + 1) % count;
        // These are references into the rows, so f1 and s1 show their new positions after each
        // fold.
        Point3D& f0 = *firstEnd->PointAt(l);
        Point3D& s0 = *secondEnd->PointAt(l);
        Point3D& f1 = *firstEnd->PointAt(m);
        Point3D& s1 = *secondEnd->PointAt(m);
        bool f1In = std::fabs(f1.z) < tol, s1In = std::fabs(s1.z) < tol;
        bool pairF1S0 = false, pairF0S1 = false;
        // Neither next point is flat: turn about the rung first. r follows the position in the
        // rows as passed in; in the second and fourth quarter f1 is laid down, elsewhere s1. With
        // d = 33 a quarter is 8, so r = 8..15 and 24..31 take f1.
        if (!f1In && !s1In && m > l) {
            const int32_t q = quarter > 0 ? r / quarter : 0;
            const Point3D from = s0, to = f0;
            if (q == 1 || q == 3) {
                if (Fold(from, to, f1, l, m, m, nullptr))
                    pairF1S0 = true;
            } else if (Fold(from, to, s1, l, m, m, nullptr)) {
                pairF0S1 = true;
            }
            f1In = std::fabs(f1.z) < tol;
            s1In = std::fabs(s1.z) < tol;
        }
        // At the last rung m wraps to 0, which is already flat, so no fold is made.
        if (m > l) {
            const Point3D a0 = f0, b0 = s0;
            if (f1In && !s1In) {
                const Point3D hingeEnd = f1;
                // The first row turns only from m + 1, because f1 is an end of the hinge; f0 is
                // given as the point to stay clear of.
                if (Fold(b0, hingeEnd, s1, l, m + 1, m, &a0))
                    pairF1S0 = true;
            } else if (s1In && !f1In) {
                const Point3D hingeEnd = s1;
                if (Fold(a0, hingeEnd, f1, l, m, m + 1, &b0))
                    pairF0S1 = true;
            }
        }
        // Removes the small remaining height, so errors do not build up in later hinges.
        if (std::fabs(f1.z) <= tol)
            f1.z = 0;
        if (std::fabs(s1.z) <= tol)
            s1.z = 0;
        if (recordTriangles && m > l) {
            // A panel that needed no fold gets the diagonal from f0 to s1.
            if (pairF0S1 || !pairF1S0)
                AddPanelTriangles(l, m, false);
            if (pairF1S0)
                AddPanelTriangles(l, m, true);
        }
        r = d > 0 ? (r + 1) % d : 0;
    }
    ClassifyTriangles();
    return true;
}
