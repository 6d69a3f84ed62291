/*
 * Each angle list starts at a reference direction (the node's first connection, the fitting's main
 * start), and the steps between neighbouring angles are compared instead of the angles, so a
 * fitting matches however it is turned. Analyse builds the lists, MatchEnds turns them into
 * mapping, and SizeAllEnds, Orient and Commit work from that mapping. Position p in
 * nodeConnections and position p in mapping belong together. Analyse clears rotation and reversed,
 * so a call to it is followed by MatchEnds before either is used. TryItem runs the whole order and
 * repeats it with a rising skip.
 */
#include "design/NodeFitMatcher.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "design/FillGeometry.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

Point3D MatcherCross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The normal of the plane the directions span: the first pair that is not
// parallel; the up direction (or across) when all are.
Point3D MatcherPlaneNormal(const DynArray<Point3D>& dirs, const Point3D& fallback)
{
    DynArray<Point3D>& list = const_cast<DynArray<Point3D>&>(dirs);
    // Trying pairs with the first direction is enough: if it is parallel to each of the others,
    // they are all parallel to one another. For unit directions 1e-3 is the sine of about 0.06
    // degrees.
    for (int32_t i = 1; i < list.Count(); ++i) {
        Point3D n = MatcherCross(list.At(0), list.At(i));
        if (n.Length() > 1e-3) {
            n.Normalise();
            return n;
        }
    }
    return fallback;
}

// Angles in [0, 360) of the directions about the normal from the first,
// the entries after the first sorted ascending with their indexes.
void MatcherAnglesAbout(const DynArray<Point3D>& dirs, const Point3D& normal, DynArray<double>& angles,
                 DynArray<int32_t>& indexes, const DynArray<int32_t>& ids)
{
    DynArray<Point3D>& list = const_cast<DynArray<Point3D>&>(dirs);
    DynArray<int32_t>& idList = const_cast<DynArray<int32_t>&>(ids);
    angles.RemoveAll();
    indexes.RemoveAll();
    if (list.Count() == 0)
        return;
    const Point3D ref = list.At(0);
    // The reference and this vector form right-handed axes in the plane, so angles grow
    // anticlockwise seen against the normal. With the normal on z and the reference on x it is y.
    const Point3D second = MatcherCross(normal, ref).Unit();
    struct Entry
    {
        double angle;
        int32_t id;
    };
    const int32_t n = list.Count();
    std::vector<Entry> entries(size_t(n > 0 ? n : 0));
    for (int32_t i = 0; i < n; ++i) {
        const Point3D d = list.At(i);
        // The arc tangent gives -180 to 180, so negative results are lifted by a full turn: a
        // direction along -y, with the reference on x, gives -90 and becomes 270.
        double a = std::atan2(d.Dot(second), d.Dot(ref)) * 180.0 / M_PI;
        if (a < 0)
            a += 360.0;
        // The reference is pinned to 0, and an angle a rounding error short of 360 is brought back
        // to about 0; otherwise it would sort last and upset the gaps.
        if (i == 0 || a > 360.0 - 1e-9)
            a = i == 0 ? 0 : a - 360.0;
        entries[i] = {a, idList.At(i)};
    }
    // The sort leaves the first entry alone, since the gaps and the mapping count from the
    // reference. The return on an empty list above keeps begin() + 1 valid.
    std::sort(entries.begin() + 1, entries.end(),
              [](const Entry& x, const Entry& y) { return x.angle < y.angle; });
    for (int32_t i = 0; i < n; ++i) {
        angles.InsertAt(entries[i].angle, -1);
        indexes.InsertAt(entries[i].id, -1);
    }
}

// The first m steps round the circle, the last one closing at 360: angles 0, 90, 180 give gaps 90,
// 90, 180. The list must hold at least m angles.
void MatcherGaps(DynArray<double>& angles, int32_t m, DynArray<double>& gaps)
{
    gaps.RemoveAll();
    for (int32_t k = 1; k <= m; ++k) {
        const double hi = k == m ? 360.0 : angles.At(k);
        gaps.InsertAt(hi - angles.At(k - 1), -1);
    }
}

} // namespace

NodeFitMatcher::NodeFitMatcher(DesignInterface* di) : designInterface(di)
{
    Reset();
}

// Leaves mapping as it was; MatchEnds replaces it.
void NodeFitMatcher::Reset()
{
    nodeAngles.RemoveAll();
    fittingAngles.RemoveAll();
    nodeConnections.RemoveAll();
    fittingEnds.RemoveAll();
    reversed = 0;
    rotation = 0;
}

bool NodeFitMatcher::Analyse()
{
    Reset();
    if (!node || !item)
        return false;
    DynArray<Point3D> dirs;
    DynArray<int32_t> ids;
    const int32_t connections = NodeConnectionCount(node);
    for (int32_t k = 0; k < connections; ++k) {
        dirs.InsertAt(NodeConnectionDirection(node, k), -1);
        ids.InsertAt(k, -1);
    }
    if (dirs.Count() == 0)
        return false;
    // Used when the connections all lie on one line and span no plane. A near-vertical first
    // direction cannot take z as its normal, hence the crosswise one.
    const Point3D up = std::fabs(dirs.At(0).z) < 0.9 ? Point3D(0, 0, 1) : AcrossOf(dirs.At(0));
    nodeNormal = MatcherPlaneNormal(dirs, up);
    MatcherAnglesAbout(dirs, nodeNormal, nodeAngles, nodeConnections, ids);

    // The fitting's ends, main start first.
    DynArray<Point3D> ends;
    DynArray<int32_t> endIds;
    int32_t start = 0, finish = 1;
    // The main start goes first so that it becomes the fitting's zero angle. If it is out of
    // range, the loop below takes all the ends in index order.
    item->GetMainEnds(start, finish);
    const int32_t count = item->GetEndCount();
    if (start >= 0 && start < count) {
        ends.InsertAt(ItemEndFacing(item, start), -1);
        endIds.InsertAt(start, -1);
    }
    for (int32_t e = 0; e < count; ++e) {
        if (e == start)
            continue;
        ends.InsertAt(ItemEndFacing(item, e), -1);
        endIds.InsertAt(e, -1);
    }
    Matrix3D current;
    // Without a transform the identity stands in, so a fitting with parallel ends still gets a
    // normal from the third axis.
    if (!item->GetTransform(current))
        current.SetIdentity();
    fittingNormal = MatcherPlaneNormal(ends, current.axes[2].Unit());
    // An end leaning out of the node's plane: the fitting's own plane.
    MatcherAnglesAbout(ends, fittingNormal, fittingAngles, fittingEnds, endIds);
    return true;
}

double NodeFitMatcher::Score(const DynArray<double>& f, const DynArray<double>& g,
                             double tol) const
{
    DynArray<double>& F = const_cast<DynArray<double>&>(f);
    DynArray<double>& G = const_cast<DynArray<double>&>(g);
    // The same value MatchEnds starts its best score from, so lists of different length cannot
    // win.
    if (F.Count() != G.Count())
        return 2147483647.0;
    bool all = true;
    double sum = 0;
    for (int32_t k = 0; k < F.Count(); ++k) {
        const double d = F.At(k) - G.At(k);
        if (std::fabs(d) >= tol)
            all = false;
        sum += d * d;
    }
    // Gaps that all agree within tol count as a perfect 0; otherwise the squared differences are
    // summed, so 90, 60, 210 against 90, 90, 180 scores 1800.
    return all ? 0 : sum;
}

bool NodeFitMatcher::MatchEnds(int32_t skip)
{
    // A first search drops the old mapping at once, so an early return leaves none behind. With
    // skip above 0 the old one stays until a new one is written.
    if (skip == 0)
        mapping.RemoveAll();
    const int32_t m = nodeAngles.Count();
    if (fittingAngles.Count() < 2 || fittingAngles.Count() < m || m == 0)
        return false;
    DynArray<double> G, F;
    MatcherGaps(nodeAngles, m, G);
    MatcherGaps(fittingAngles, m, F);
    const double tol = 0.1;
    double best = 2147483647.0;
    bool done = false;
    for (int32_t i = 0; i < m && !done; ++i) {
        for (int32_t pass = 0; pass < 2 && !done; ++pass) {
            DynArray<double> trial(F);
            if (pass == 1) {
                // Reversed order: the gaps run the other way round.
                DynArray<double> back;
                for (int32_t k = trial.Count() - 1; k >= 0; --k)
                    back.InsertAt(trial.At(k), -1);
                trial = back;
            }
            const double score = Score(trial, G, tol);
            if (score < best || (i < rotation && std::fabs(score - best) < tol)) {
                rotation = i;
                reversed = pass;
                best = score;
                if (score < tol) {
                    // A good match is passed over while skip lasts, and best goes back to tol so
                    // that a later good one can still be taken. A tee with gaps 90, 90, 180 at a
                    // node with the same gaps matches unrotated and again at rotation 2 reversed;
                    // skip 1 reaches the second.
                    if (skip == 0)
                        done = true;
                    else {
                        --skip;
                        best = tol;
                    }
                }
            }
        }
        if (!done) {
            // Rotate left by one.
            const double first = F.At(0);
            F.RemoveAt(0);
            F.InsertAt(first, -1);
        }
    }
    // With skip at 0 the closest mapping is written even when no match was good enough, so mapping
    // may be filled although the result is false; callers go by the result.
    if (done || skip == 0) {
        mapping.RemoveAll();
        DynArray<int32_t> ends(fittingEnds);
        for (int32_t r = 0; r < rotation; ++r) {
            const int32_t first = ends.At(0);
            ends.RemoveAt(0);
            ends.InsertAt(first, -1);
        }
        // The end at the rotation stays first and the rest follow backwards, as the reversed gaps
        // do. Fitting angles 0, 90, 270 against node angles 0, 90, 180 match at rotation 1
        // reversed: ends 0, 1, 2 rotate to 1, 2, 0 and become 1, 0, 2.
        if (reversed) {
            DynArray<int32_t> back;
            back.InsertAt(ends.At(0), -1);
            for (int32_t k = ends.Count() - 1; k >= 1; --k)
                back.InsertAt(ends.At(k), -1);
            ends = back;
        }
        for (int32_t k = 0; k < m; ++k)
            mapping.InsertAt(ends.At(k), -1);
    }
    return done;
}

bool NodeFitMatcher::AdjustAngles()
{
    if (!node || !item || !item->pattern || nodeAngles.Count() != 2 ||
        fittingAngles.Count() != 2)
        return false;
    // A fitting that already matches keeps its angle.
    if (MatchEnds(0))
        return true;
    Pattern* pattern = item->pattern;
    const int32_t dim = pattern->GetAngleDim(0);
    if (dim < 0 || !pattern->IsDimUsed(dim) || pattern->IsDimLocked(dim))
        return false;
    // Two ends facing apart by a; the turn is 180 - a.
    const double gap = nodeAngles.At(1);
    // The smaller of the two angles between the directions is used, so 135 and 225 both give a
    // turn of 45, and a straight run at 180 gives 0.
    const double turn = 180.0 - std::min(gap, 360.0 - gap);
    if (pattern->SetInputDimValue(dim, turn) != 1)
        return false;
    // The rebuild changes where the ends face, so the angles must be read again before matching.
    // The new dim value stays in the item even when this match fails.
    RebuildItem(item);
    Analyse();
    return MatchEnds(0);
}

int32_t NodeFitMatcher::EndForConnection(int32_t connection, bool outgoing) const
{
    if (!node)
        return -1;
    // Connections are numbered with the inlet at 0 and the outlets after it; without an inlet the
    // outlets start at 0. For the inlet the connection argument is not used.
    const int32_t wanted = outgoing ? (node->GetInletCount() > 0 ? connection + 1 : connection) : 0;
    DynArray<int32_t>& conns = const_cast<DynArray<int32_t>&>(nodeConnections);
    DynArray<int32_t>& map = const_cast<DynArray<int32_t>&>(mapping);
    // The connections are held in angle order, so the number has to be looked up: with connections
    // 0, 2, 1 and mapping 1, 0, 2, outlet 0 of a node with an inlet is connection 1, at position
    // 2, served by end 2.
    const int32_t p = conns.Find(wanted);
    return p >= 0 && p < map.Count() ? map.At(p) : -1;
}

bool NodeFitMatcher::SizeAllEnds()
{
    bool changed = false;
    for (int32_t p = 0; p < mapping.Count() && p < nodeConnections.Count(); ++p) {
        const LineSection* line = NodeConnectionLine(node, nodeConnections.At(p));
        if (!line)
            continue;
        double w, d, r;
        int32_t shape;
        LineFillSize(line, w, d, r, shape);
        const int32_t end = mapping.At(p);
        // A round line passes its size in r alone, with both sides at zero.
        const double a = shape == LineSection::ShapeRound ? 0 : w;
        const double b = shape == LineSection::ShapeRound ? 0 : d;
        if (item->SetEndSize(end, a, b, r, true, shape))
            continue;
        if (!item->SetEndSize(end, a, b, r, false, shape))
            return false;
        changed = true;
    }
    // One rebuild after the loop covers all the ends that needed the second form of the call.
    if (changed)
        RebuildItem(item);
    return true;
}

bool NodeFitMatcher::Orient()
{
    if (!node || !item || mapping.Count() == 0)
        return false;
    const int32_t c0 = nodeConnections.At(0);
    const int32_t e0 = mapping.At(0);
    const Point3D d0 = NodeConnectionDirection(node, c0);
    // Turning about the end's own point keeps that point in place while the facing changes.
    const Point3D pivot = item->GetEndPoint(e0);
    // First end onto the first connection.
    TurnItem(item, RotationFromTo(ItemEndFacing(item, e0), d0, fittingNormal), pivot);
    // Roll about it so the fitting's plane lies in the node's.
    Analyse();
    // Analyse has just cleared reversed, which the next line reads, so the match has to be made
    // again first.
    MatchEnds(0);
    // A reversed mapping runs the ends the other way about the fitting's normal, so the fitting
    // must lie flipped over for them to meet the connections in order.
    Point3D want = reversed ? nodeNormal.Negated() : nodeNormal;
    Point3D have = fittingNormal;
    // Taking out the part along the first connection leaves a pure roll about it, so the first end
    // goes on facing its line. A normal along that direction leaves no roll to find, hence the
    // length test.
    want = want.Minus(d0.Times(want.Dot(d0)));
    have = have.Minus(d0.Times(have.Dot(d0)));
    if (want.Length() > 1e-6 && have.Length() > 1e-6)
        TurnItem(item, RotationFromTo(have, want, d0), item->GetEndPoint(e0));
    Analyse();
    MatchEnds(0);

    // The meeting point of the mapped end axes, least squares; a run of
    // collinear ends is held at the mean of its points along the axis.
    double a[3][3] = {{1e-6, 0, 0}, {0, 1e-6, 0}, {0, 0, 1e-6}};
    double b[3] = {0, 0, 0};
    Point3D mean;
    const int32_t m = mapping.Count();
    for (int32_t p = 0; p < m; ++p) {
        const int32_t end = mapping.At(p);
        const Point3D f = ItemEndFacing(item, end);
        const Point3D q = item->GetEndPoint(end);
        mean.Add(q.Times(1.0 / m));
        const double fv[3] = {f.x, f.y, f.z};
        const double qv[3] = {q.x, q.y, q.z};
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t j = 0; j < 3; ++j) {
                // This matrix removes the part of a vector along the end's axis, so each end adds
                // its squared distance from that axis and nothing for sliding along it.
                const double pij = (i == j ? 1.0 : 0.0) - fv[i] * fv[j];
                a[i][j] += pij;
                b[i] += pij * qv[j];
            }
    }
    const double mv[3] = {mean.x, mean.y, mean.z};
    // The small weight on the mean matters only where the axes leave the point free. A straight
    // with ends at x = 0 and x = 100 gives 1e-6 * x = 1e-6 * 50, so x = 50, midway.
    for (int32_t i = 0; i < 3; ++i)
        b[i] += 1e-6 * mv[i];
    // Cramer's rule on the 3 by 3 system.
    auto det = [](double m3[3][3]) {
        return m3[0][0] * (m3[1][1] * m3[2][2] - m3[1][2] * m3[2][1]) -
               m3[0][1] * (m3[1][0] * m3[2][2] - m3[1][2] * m3[2][0]) +
               m3[0][2] * (m3[1][0] * m3[2][1] - m3[1][1] * m3[2][0]);
    };
    const double d = det(a);
    if (std::fabs(d) < 1e-18)
        return false;
    double x[3];
    for (int32_t c = 0; c < 3; ++c) {
        double t[3][3];
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t j = 0; j < 3; ++j)
                t[i][j] = j == c ? b[i] : a[i][j];
        x[c] = det(t) / d;
    }
    MoveItem(item, node->GetPosition().Minus(Point3D(x[0], x[1], x[2])));
    return true;
}

bool NodeFitMatcher::Commit()
{
    if (!node || !item || mapping.Count() < nodeConnections.Count())
        return false;
    // All connections are tested before anything is written, so a refusal leaves the node and its
    // expansion as they were.
    for (int32_t p = 0; p < nodeConnections.Count(); ++p) {
        const int32_t c = nodeConnections.At(p);
        const int32_t end = mapping.At(p);
        if (!EndMeetsConnection(item, end, node, c))
            return false;
        // The fitting stays short of the line's far node.
        const LineSection* line = NodeConnectionLine(node, c);
        const double reach =
            item->GetEndPoint(end).Minus(node->GetPosition()).Dot(NodeConnectionDirection(node, c));
        if (line && reach > line->Length() + FillPositionTolerance)
            return false;
    }
    NodeExpansion& e = node->Expansion;
    e.AddItem(int64_t(item->handle), item);
    const bool hasInlet = node->GetInletCount() > 0;
    for (int32_t p = 0; p < nodeConnections.Count(); ++p) {
        const int32_t c = nodeConnections.At(p);
        const int32_t end = mapping.At(p);
        const Point3D point = item->GetEndPoint(end);
        if (hasInlet && c == 0) {
            e.SetInletItem(0, int64_t(item->handle), item, end);
            if (node->InletPoints.Count() == 0)
                node->InletPoints.InsertAt(point, -1);
            else
                node->InletPoints.At(0) = point;
        } else {
            const int32_t outlet = hasInlet ? c - 1 : c;
            e.SetOutletItem(outlet, int64_t(item->handle), item, end);
            // Outlets come in angle order, so a higher one may arrive first; the slots below it
            // are filled with the node's position until their own turn comes.
            while (node->OutletPoints.Count() <= outlet)
                node->OutletPoints.InsertAt(node->GetPosition(), -1);
            node->OutletPoints.At(outlet) = point;
        }
    }
    return true;
}

bool NodeFitMatcher::TryItem(ItemStruct* candidate, LineNode* atNode)
{
    item = candidate;
    node = atNode;
    triesMade = 0;
    if (!Analyse())
        return false;
    for (int32_t skip = 0; skip < MaxTries; ++skip) {
        ++triesMade;
        // An earlier try may have turned, moved or resized the item, so its ends are read afresh
        // each time.
        Analyse();
        bool ok = MatchEnds(skip);
        // AdjustAngles matches with skip 0, so the match is repeated to apply this try's own skip.
        if (!ok && AdjustAngles())
            ok = MatchEnds(skip);
        if (!ok)
            continue;
        if (sizeEnds && !SizeAllEnds())
            continue;
        // Sizing may have rebuilt the item, so the angles and the mapping are worked out again
        // before it is turned.
        Analyse();
        MatchEnds(skip);
        if (Orient() && Commit())
            return true;
    }
    return false;
}
