/*
 * Works out how two flanges that meet at a corner of a face are shaped where they join. Each
 * flange is a chain of points starting at the corner, and the result is an outline of paired
 * points: a fill point on the chain and a notch point shifted from it. SetCorner empties the
 * chains and resets the mode, so both are given after it, then comes Compute, whose outlines the
 * getters read. Depth, the distance from the face plane, matches points of one flange with the
 * other.
 */
#include "patterns/cladding/CladdingCornerTool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Point2D.h"
#include "core/VokMath.h"

namespace {

const double kToolPi = 3.14159265358979323846;

Point3D ToolUnit(const Point3D& v)
{
    const double l = v.Length();
    return l > 0 ? v.Times(1 / l) : Point3D(0, 0, 0);
}

Point3D ToolCross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double ToolDot(const Point3D& a, const Point3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The direction of a flat step in [0, 360); a run below 0.01 counts as
// vertical.
double ToolStepAngle(double dx, double dy)
{
    if (std::fabs(dx) < 0.01)
        return dy > 0 ? 90 : dy < 0 ? 270 : 0;
    double a = std::atan2(dy, dx) * 180 / kToolPi;
    if (a < 0)
        a += 360;
    return a;
}

// The index of the first entry of the chain, walked from start with the
// 3D distances summed from the corner, whose summed distance is within tol
// of the wanted one; -1 when none.
int32_t WalkToDistance(DynArray<Point3D>& chain, const Point3D& corner, int32_t start,
                       double wanted, double tol)
{
    // The sum starts at the corner, so with start 1 entry 0 is passed over and the first distance
    // runs from the corner straight to entry 1.
    double total = 0;
    Point3D prev = corner;
    for (int32_t j = start; j < chain.Count(); ++j) {
        total += prev.Minus(chain.At(j)).Length();
        if (std::fabs(total - wanted) < tol)
            return j;
        prev = chain.At(j);
    }
    return -1;
}

} // namespace

Point3D PlaneNormal(const Point3D& a, const Point3D& b, const Point3D& c)
{
    return ToolUnit(ToolCross(b.Minus(a), c.Minus(b)));
}

bool LinePlaneIntersection(const Point3D& p, const Point3D& v, const Point3D& q,
                           const Point3D& n, Point3D& out)
{
    // out is written only on success. t isn't held to 0..1, so the crossing may lie beyond either
    // end of v: from z 0 with v of 2 in z, a plane at z 3 gives t = 1.5.
    const double along = ToolDot(v, n);
    if (std::fabs(along) < 1e-12 || n.Length() == 0)
        return false;
    const double t = ToolDot(q.Minus(p), n) / along;
    out = p.Plus(v.Times(t));
    return true;
}

// The distance has no sign, so points on either side of the plane read the same. It's 0 when a, b
// and c define no plane.
double PlaneDistanceAlongNormal(const Point3D& p, const Point3D& a, const Point3D& b,
                                const Point3D& c)
{
    const Point3D n = PlaneNormal(a, b, c);
    Point3D foot;
    if (!LinePlaneIntersection(p, n, a, n, foot))
        return 0;
    return p.Minus(foot).Length();
}

// Finds the fractions s and t, each held to 0..1, that bring two segments closest, kept as
// numerator and denominator so that limits are tested without dividing. For (0,0,0) + s(4,0,0) and
// (2,3,0) + t(0,-1,0), sN is 8 of 16 and tN 48 of 16; t is cut to 1, s is solved again as 8 / 16,
// and the points are (2,0,0) and (2,2,0).
void ClosestPointsOfSegments(const Point3D& p1, const Point3D& d1, const Point3D& p2,
                             const Point3D& d2, Point3D& onFirst, Point3D& onSecond)
{
    const Point3D r = p1.Minus(p2);
    const double a = ToolDot(d1, d1), b = ToolDot(d1, d2), e = ToolDot(d2, d2);
    const double c = ToolDot(d1, r), f = ToolDot(d2, r);
    const double det = a * e - b * b;
    double sN, sD, tN, tD;
    if (det < 1e-8) {
        sN = 0;
        sD = 1;
        tN = f;
        tD = e;
    } else {
        sN = b * f - c * e;
        sD = det;
        if (sN < 0) {
            sN = 0;
            tN = f;
            tD = e;
        } else if (sN > det) {
            sN = det;
            tN = f + b;
            tD = e;
        } else {
            tN = a * f - b * c;
            tD = det;
        }
    }
    // Once t is held at an end the best s changes; this solves s for that end and limits it to
    // 0..1.
    const auto clampS = [&](double numerator) {
        sN = numerator;
        if (sN < 0)
            sN = 0;
        else if (sN > a)
            sN = sD;
        else
            sD = a;
    };
    if (tN < 0) {
        tN = 0;
        clampS(-c);
    } else if (tN > tD) {
        tN = tD;
        clampS(b - c);
    }
    // Degenerate segments (a or e of 0) stay at their start.
    const double s = std::fabs(sN) < 1e-8 || sD == 0 ? 0 : sN / sD;
    const double t = std::fabs(tN) < 1e-8 || tD == 0 ? 0 : tN / tD;
    onFirst = p1.Plus(d1.Times(s));
    onSecond = p2.Plus(d2.Times(t));
}

CladdingCornerTool::CladdingCornerTool()
    : mPrev(0, 0, 0), mCorner(0, 0, 0), mNext(0, 0, 0)
{
}

void CladdingCornerTool::SetCorner(const Point3D& prev, const Point3D& corner, const Point3D& next)
{
    mPrev = prev;
    mCorner = corner;
    mNext = next;
    Clear();
}

// Empties the chains and returns to the plain mode. The outlines keep their last content until the
// next Compute.
void CladdingCornerTool::Clear()
{
    mMode = ModePlain;
    mIn.RemoveAll();
    mOut.RemoveAll();
}

void CladdingCornerTool::AddIn(const Point3D& p)
{
    // A point closer than tolerance to the one before, or to the corner for the first, is dropped
    // without notice, so a chain may have fewer points than were added.
    const Point3D last = mIn.Count() ? mIn.At(mIn.Count() - 1) : mCorner;
    if (last.Minus(p).Length() >= tolerance)
        mIn.InsertAt(p, -1);
}

void CladdingCornerTool::AddOut(const Point3D& p)
{
    const Point3D last = mOut.Count() ? mOut.At(mOut.Count() - 1) : mCorner;
    if (last.Minus(p).Length() >= tolerance)
        mOut.InsertAt(p, -1);
}

void CladdingCornerTool::ClearOutlines()
{
    mNotchNeed.RemoveAll();
    mInNotch.RemoveAll();
    mOutNotch.RemoveAll();
    mInNotchFill.RemoveAll();
    mOutNotchFill.RemoveAll();
}

// Rebuilds the outlines by mode. False means there were no chain points or the mode is unknown,
// and the outlines are then empty.
bool CladdingCornerTool::Compute()
{
    if (mIn.Count() == 0 && mOut.Count() == 0) {
        ClearOutlines();
        return false;
    }
    switch (mMode) {
    case ModePlain:
        CopyChains();
        return true;
    case ModeNotch:
        // ComputeNotch appends, so old outlines must go first. It also takes the depths in list
        // order, hence the collecting and sorting before it.
        ClearOutlines();
        CollectNotchNeeds(mIn);
        CollectNotchNeeds(mOut);
        SortNotchLists();
        ComputeNotch();
        return true;
    case ModeTab:
        ComputeTab();
        return true;
    default:
        ClearOutlines();
        return false;
    }
}

Point3D CladdingCornerTool::LastOf(DynArray<Point3D>& list)
{
    return list.Count() ? list.At(list.Count() - 1) : mCorner;
}

Point3D CladdingCornerTool::GetPoint(int32_t key)
{
    // Keys 7 to 9 and 11 to 14 pick outline points by position and fall back to the last when
    // there are fewer: with two in points, key 9 gives the second. Empty lists and unlisted keys
    // give the corner.
    switch (key) {
    case 1: return mPrev;
    case 2: return mNext;
    case 3: return LastOf(mIn);
    case 4: return LastOf(mOut);
    case 5: return LastOf(mInNotch);
    case 6: return LastOf(mOutNotch);
    case 7: return mInNotch.Count() ? mInNotch.At(0) : mCorner;
    case 8: return mInNotch.Count() >= 2 ? mInNotch.At(1) : GetPoint(5);
    case 9: return mInNotch.Count() >= 3 ? mInNotch.At(2) : GetPoint(5);
    case 11: return mOutNotch.Count() ? mOutNotch.At(0) : mCorner;
    case 12: return mOutNotch.Count() >= 2 ? mOutNotch.At(1) : GetPoint(6);
    case 13: return mOutNotch.Count() >= 3 ? mOutNotch.At(2) : GetPoint(6);
    case 14: return mOutNotch.Count() >= 4 ? mOutNotch.At(3) : GetPoint(6);
    default: return mCorner;
    }
}

// Positive when the last outline point is shifted past its chain point in the direction from mNext
// to the corner, negative when it's drawn back.
double CladdingCornerTool::GetOutAdjust()
{
    return ToolDot(GetPoint(6).Minus(GetPoint(4)), ToolUnit(mCorner.Minus(mNext)));
}

double CladdingCornerTool::GetInAdjust()
{
    return ToolDot(GetPoint(5).Minus(GetPoint(3)), ToolUnit(mCorner.Minus(mPrev)));
}

double CladdingCornerTool::DepthOf(const Point3D& p) const
{
    return PlaneDistanceAlongNormal(p, mPrev, mCorner, mNext);
}

int32_t CladdingCornerTool::CopyChains()
{
    mInNotch.RemoveAll();
    mOutNotch.RemoveAll();
    mInNotchFill.RemoveAll();
    mOutNotchFill.RemoveAll();
    for (int32_t i = 0; i < mIn.Count(); ++i) {
        mInNotch.InsertAt(mIn.At(i), -1);
        mInNotchFill.InsertAt(mIn.At(i), -1);
    }
    for (int32_t i = 0; i < mOut.Count(); ++i) {
        mOutNotch.InsertAt(mOut.At(i), -1);
        mOutNotchFill.InsertAt(mOut.At(i), -1);
    }
    return mIn.Count() + mOut.Count();
}

int32_t CladdingCornerTool::CollectNotchNeeds(DynArray<Point3D>& chain)
{
    // Run over both chains, this keeps one point per depth. In depths 20, 20, 5 followed by out
    // depths 20, 12 leave 20, 5 and 12 when tolerance is smaller than the gaps.
    int32_t added = 0;
    for (int32_t i = 0; i < chain.Count(); ++i) {
        const Point3D p = chain.At(i);
        const double d = DepthOf(p);
        bool known = false;
        for (int32_t j = 0; j < mNotchNeed.Count() && !known; ++j)
            known = std::fabs(DepthOf(mNotchNeed.At(j)) - d) < tolerance;
        if (!known) {
            mNotchNeed.InsertAt(p, -1);
            ++added;
        }
    }
    return added;
}

void CladdingCornerTool::SortByDepth(DynArray<Point3D>& list)
{
    if (list.Count() < 2)
        return;
    std::vector<std::pair<double, Point3D>> keyed;
    for (int32_t i = 0; i < list.Count(); ++i)
        keyed.push_back(std::make_pair(DepthOf(list.At(i)), list.At(i)));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<double, Point3D>& a, const std::pair<double, Point3D>& b) {
                         return a.first < b.first;
                     });
    list.RemoveAll();
    for (const auto& k : keyed)
        list.InsertAt(k.second, -1);
}

void CladdingCornerTool::SortNotchLists()
{
    // The depths are this tool's own: each sort keys its points first, so
    // no tool reaches another's state.
    SortByDepth(mNotchNeed);
    SortByDepth(mInNotch);
    SortByDepth(mInNotchFill);
    SortByDepth(mOutNotch);
    SortByDepth(mOutNotchFill);
}

bool CladdingCornerTool::Crossing(DynArray<Point3D>& chain, double depth, const Point3D& planePoint,
                                  const Point3D& normal, Point3D& out)
{
    // Takes the first line of the chain that moves away from the face through the given depth.
    // Lines running clearly back towards the face fail the depth test, and those nearly parallel
    // to it fail the normal test.
    Point3D p = mCorner;
    for (int32_t i = 0; i < chain.Count(); ++i) {
        const Point3D c = chain.At(i);
        if (DepthOf(p) <= depth && depth <= DepthOf(c) + tolerance) {
            const Point3D v = c.Minus(p);
            if (std::fabs(ToolDot(ToolUnit(v), normal)) >= tolerance &&
                LinePlaneIntersection(p, v, planePoint, normal, out))
                return true;
        }
        p = c;
    }
    return false;
}

// At each depth both chains are cut by a plane parallel to the face. From the two cuts, lines run
// along the edges past the corner, and their closest points become the notch points. With mPrev
// (-10,0,0), the corner at zero and mNext (0,10,0), cuts (0,-3,4) and (3,0,4) both give (3,-3,4).
// The shift is held between 0 and the edge length, so cuts that lean inwards keep their place.
int32_t CladdingCornerTool::ComputeNotch()
{
    int32_t added = 0;
    const Point3D vIn = mCorner.Minus(mPrev);
    const Point3D vOut = mCorner.Minus(mNext);
    const Point3D normal = PlaneNormal(mPrev, mCorner, mNext);
    for (int32_t q = 0; q < mNotchNeed.Count(); ++q) {
        const double d = DepthOf(mNotchNeed.At(q));
        const Point3D planePoint = mCorner.Plus(normal.Times(d));
        Point3D pIn, pOut;
        if (!Crossing(mIn, d, planePoint, normal, pIn) || !Crossing(mOut, d, planePoint, normal, pOut))
            continue;
        Point3D e, f;
        ClosestPointsOfSegments(pIn, vIn, pOut, vOut, e, f);
        mInNotch.InsertAt(e, -1);
        mInNotchFill.InsertAt(pIn, -1);
        mOutNotch.InsertAt(f, -1);
        mOutNotchFill.InsertAt(pOut, -1);
        added += 2;
    }
    const Point3D a = mIn.Count() ? mIn.At(mIn.Count() - 1) : Point3D(0, 0, 0);
    const Point3D b = mOut.Count() ? mOut.At(mOut.Count() - 1) : Point3D(0, 0, 0);
    const double da = DepthOf(a), db = DepthOf(b);
    // The deeper chain's points beyond the other chain's depth close
    // against the other flange's last line.
    const bool inDeeper = da > db;
    if (da == db)
        return added + CompleteChains();
    DynArray<Point3D>& deep = inDeeper ? mIn : mOut;
    const double other = inDeeper ? db : da;
    const int32_t n = deep.Count();
    // s is the first point after the last one within the other chain's depth. Depths 10, 20, 30,
    // 40 against 20 give s = 2, so 30 and 40 are closed here. If no point is that shallow, s stays
    // 1 and point 0 is left to CompleteChains.
    int32_t s = 1;
    for (int32_t j = n - 2; j >= 0; --j)
        if (DepthOf(deep.At(j)) <= other) {
            s = j + 1;
            break;
        }
    for (int32_t i = s; i < n; ++i) {
        Point3D e, f;
        if (inDeeper) {
            ClosestPointsOfSegments(deep.At(i), vIn, b, vOut, e, f);
            if (deep.At(s).Minus(e).Length() > tolerance) {
                mInNotch.InsertAt(e, -1);
                mInNotchFill.InsertAt(deep.At(i), -1);
                ++added;
            }
        } else {
            ClosestPointsOfSegments(a, vIn, deep.At(i), vOut, e, f);
            if (deep.At(s).Minus(f).Length() > tolerance) {
                mOutNotch.InsertAt(f, -1);
                mOutNotchFill.InsertAt(deep.At(i), -1);
                ++added;
            }
        }
    }
    return added + CompleteChains();
}

namespace {

// How far along the chain, from the corner, the point lies; -1 when it
// lies on none of its lines.
double ChainPosition(DynArray<Point3D>& chain, const Point3D& corner, const Point3D& p, double tol)
{
    // A point lies on a line when its distances to both ends add up to the line's length, such as
    // 4 + 6 on a line of 10. At a joint the earlier line wins.
    double run = 0;
    Point3D a = corner;
    for (int32_t i = 0; i < chain.Count(); ++i) {
        const Point3D b = chain.At(i);
        const double l = b.Minus(a).Length();
        const double ap = p.Minus(a).Length(), pb = b.Minus(p).Length();
        if (std::fabs(ap + pb - l) < tol)
            return run + ap;
        run += l;
        a = b;
    }
    return -1;
}

// The outline of one flange end in chain order: every fill point at its
// place along the chain and every chain point present, a chain point
// between two outline points taking the offset between theirs, one past
// the last its own end (no offset).
void OrderChain(DynArray<Point3D>& chain, const Point3D& corner, const Point3D& along,
                DynArray<Point3D>& notch, DynArray<Point3D>& fill, double tol, int32_t& added)
{
    struct Entry
    {
        double position;
        Point3D at;
        double offset;
    };
    std::vector<Entry> entries;
    const int32_t n = notch.Count() < fill.Count() ? notch.Count() : fill.Count();
    for (int32_t i = 0; i < n; ++i) {
        const double position = ChainPosition(chain, corner, fill.At(i), tol);
        if (position < 0)
            continue;
        entries.push_back({position, fill.At(i), ToolDot(notch.At(i).Minus(fill.At(i)), along)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.position < b.position; });
    std::vector<Entry> merged;
    double run = 0;
    Point3D a = corner;
    size_t next = 0;
    for (int32_t i = 0; i < chain.Count(); ++i) {
        run += chain.At(i).Minus(a).Length();
        a = chain.At(i);
        // Entries before this chain point go first. One that stands on it isn't pushed now but by
        // this loop on a later pass, or by the one after the walk.
        while (next < entries.size() && entries[next].position < run - tol)
            merged.push_back(entries[next++]);
        if (next < entries.size() && std::fabs(entries[next].position - run) <= tol)
            continue;   // an outline point stands on the chain point
        double offset = 0;
        // Before the first entry the corner counts as position 0 with offset 0. A chain point at
        // 20 between entries at 10 with offset 2 and at 30 with offset 6 gets 4.
        if (next < entries.size()) {
            const double p0 = merged.empty() ? 0 : merged.back().position;
            const double o0 = merged.empty() ? 0 : merged.back().offset;
            const double p1 = entries[next].position, o1 = entries[next].offset;
            offset = p1 > p0 ? o0 + (o1 - o0) * (run - p0) / (p1 - p0) : o1;
        }
        merged.push_back({run, a, offset});
        ++added;
    }
    while (next < entries.size())
        merged.push_back(entries[next++]);
    // Both lists are rebuilt from the same entries, so equal indexes pair up, which GetFoldLines
    // and GetNotchOutline need.
    notch.RemoveAll();
    fill.RemoveAll();
    for (const Entry& e : merged) {
        fill.InsertAt(e.at, -1);
        notch.InsertAt(e.at.Plus(along.Times(e.offset)), -1);
    }
}

} // namespace

// The depths where the flanges cross come in depth order and leave out the
// lines of a flange that run at one depth (a return) or back towards the
// face, and the part of a flange beyond the other's depth: each outline is
// put in its flange's order and given every point of it, or the flat blank
// would miss or cut across parts of the flange.
int32_t CladdingCornerTool::CompleteChains()
{
    int32_t added = 0;
    OrderChain(mIn, mCorner, ToolUnit(mCorner.Minus(mPrev)), mInNotch, mInNotchFill, tolerance, added);
    OrderChain(mOut, mCorner, ToolUnit(mCorner.Minus(mNext)), mOutNotch, mOutNotchFill, tolerance,
               added);
    return added;
}

// Starts from the plain copy and moves the first point of each flange by the length of that
// flange's first line, along the in edge when mTabOnOut is set and along the out edge otherwise. A
// first line of 20 moves its point by 20.
void CladdingCornerTool::ComputeTab()
{
    CopyChains();
    if (mIn.Count() == 0 || mOut.Count() == 0)
        return;
    const Point3D u = mTabOnOut ? ToolUnit(mPrev.Minus(mCorner)) : ToolUnit(mNext.Minus(mCorner));
    const Point3D qIn = mIn.At(0).Plus(u.Times(mIn.At(0).Minus(mCorner).Length()));
    // A lone point is moved itself. In a longer chain the moved point goes in front and the
    // original stays at index 1 without a shift, its fill point doubled to keep the lists paired.
    if (mInNotch.Count() == 1) {
        mInNotch.At(0) = qIn;
    } else {
        mInNotch.InsertAt(qIn, 0);
        mInNotchFill.InsertAt(mIn.At(0), 0);
    }
    const Point3D qOut = mOut.At(0).Plus(u.Times(mOut.At(0).Minus(mCorner).Length()));
    if (mOutNotch.Count() == 1) {
        mOutNotch.At(0) = qOut;
    } else {
        mOutNotch.InsertAt(qOut, 0);
        mOutNotchFill.InsertAt(mOut.At(0), 0);
    }
}

// Gives the folds of the out flange between this corner and end: first the face edge, then a line
// for each chain point but the last, where the flange ends. Both corners must have been through
// Compute. lengths and offsets grow together, so they share indexes.
int32_t CladdingCornerTool::GetFoldLines(CladdingCornerTool& end, double offsetAngle,
                                         DynArray<double>& lengths, DynArray<Point2D>& offsets)
{
    lengths.RemoveAll();
    offsets.RemoveAll();
    const double tol = tolerance;
    int32_t count = 0;
    if (mOut.Count()) {
        const double d = mCorner.Minus(end.mCorner).Length();
        if (d > tol) {
            lengths.InsertAt(d, -1);
            offsets.InsertAt(Point2D(0, 0), -1);
            count = 1;
        }
    }
    const Point3D e = ToolUnit(end.mCorner.Minus(mCorner));
    const double c = std::cos(offsetAngle * kToolPi / 180), s = std::sin(offsetAngle * kToolPi / 180);
    double sum = 0;
    Point3D prev = mCorner;
    for (int32_t i = 0; i + 1 < mOut.Count(); ++i) {
        sum += prev.Minus(mOut.At(i)).Length();
        prev = mOut.At(i);
        // The flange with the tab starts at 1 to take the unmoved point, since index 0 holds the
        // moved one at the same distance. A distance found at only one of the two corners gives no
        // line.
        const int32_t j = WalkToDistance(mOutNotchFill, mCorner,
                                         mMode == ModeTab && mTabOnOut ? 1 : 0, sum, tol);
        if (j < 0)
            continue;
        const int32_t k = WalkToDistance(end.mInNotchFill, end.mCorner,
                                         end.mMode == ModeTab && !end.mTabOnOut ? 1 : 0, sum, tol);
        if (k < 0 || j >= mOutNotch.Count() || k >= end.mInNotch.Count())
            continue;
        const Point3D a = mOutNotch.At(j), b = mOutNotchFill.At(j), d = end.mInNotch.At(k);
        const double length = a.Minus(d).Length();
        if (length <= tol)
            continue;
        // h is how far the line starts past the corner. With sum 20 and h 3, an offsetAngle of 0
        // gives (20, 3) and 90 gives (-3, 20).
        const double h = ToolDot(b.Minus(a), e);
        lengths.InsertAt(length, -1);
        offsets.InsertAt(Point2D(sum * c - h * s, sum * s + h * c), -1);
        ++count;
    }
    return count;
}

// Lists the steps of both outlines in the flat as one path, from the far end of the in flange to
// the corner and on along the out flange. X is the distance along the chain, Y the shift along the
// edge. Walked from the corner, a tab on a longer chain with a first line of 20 steps (20, 20),
// length 28.28 at 45 degrees, then (0, -20), length 20 at 270.
int32_t CladdingCornerTool::GetNotchOutline(double inTurn, double outTurn, DynArray<double>& lengths,
                                            DynArray<double>& angles)
{
    lengths.RemoveAll();
    angles.RemoveAll();
    const double tol = tolerance;
    const Point3D dirIn = ToolUnit(mCorner.Minus(mPrev));
    const Point3D dirOut = ToolUnit(mCorner.Minus(mNext));
    double px = 0, py = 0;
    Point3D cur = mCorner;
    const int32_t nIn = std::min(mInNotch.Count(), mInNotchFill.Count());
    for (int32_t i = 0; i < nIn; ++i) {
        const Point3D notch = mInNotch.At(i), fill = mInNotchFill.At(i);
        const double qx = px + cur.Minus(fill).Length();
        const Point3D posdir =
            i == 0 && mMode == ModeTab && !mTabOnOut ? ToolUnit(mNext.Minus(mCorner)) : dirIn;
        const double qy = ToolDot(notch.Minus(fill), posdir);
        const double len = std::hypot(qx - px, qy - py);
        if (len > tol) {
            const double angle = ToolStepAngle(qx - px, qy - py);
            // Steps are found from the corner outwards but put in at the front, which reverses the
            // walk. 360 - angle mirrors the direction to suit, so 45 becomes 315 before inTurn is
            // added.
            lengths.InsertAt(len, 0);
            angles.InsertAt(NormaliseAngle(360 - angle + inTurn), 0);
            px = qx;
            py = qy;
        }
        cur = fill;
    }
    // The out flange starts again at the corner and is appended in walking order, so its angles
    // need no mirroring.
    px = py = 0;
    cur = mCorner;
    const int32_t nOut = std::min(mOutNotch.Count(), mOutNotchFill.Count());
    for (int32_t j = 0; j < nOut; ++j) {
        const Point3D notch = mOutNotch.At(j), fill = mOutNotchFill.At(j);
        const double qx = px + cur.Minus(fill).Length();
        const Point3D posdir =
            j == 0 && mMode == ModeTab && mTabOnOut ? ToolUnit(mPrev.Minus(mCorner)) : dirOut;
        const double qy = ToolDot(notch.Minus(fill), posdir);
        const double len = std::hypot(qx - px, qy - py);
        if (len > tol) {
            lengths.InsertAt(len, -1);
            angles.InsertAt(NormaliseAngle(ToolStepAngle(qx - px, qy - py) + outTurn), -1);
            px = qx;
            py = qy;
        }
        cur = fill;
    }
    return 0;
}
