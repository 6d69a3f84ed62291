/*
 * Runs independent checks on a finished model and gathers the findings in one result. Stored faces
 * and the faces generated from strip-like primitives are joined into one list, which feeds the
 * area totals, the finite test and the edge test; end markers are checked apart. A check that is
 * switched off leaves its passing default in the result. The edge test relies on VertexWeld to
 * give corners that nearly coincide the same number, so that two faces can be seen to share an
 * edge.
 */
#include "patterns/model3d/ModelChecks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Serves both as the bin width and as the weld distance; the search of only the next bins relies
// on the two being equal.
const double kChecksNear = 0.001;
const double kSizeFactor = 10.0;

bool ChecksFinitePoint(const Point3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Vertices welded within the near tolerance: each coordinate is binned on
// a grid of the tolerance and neighbouring bins are searched.
class VertexWeld
{
public:
    int32_t IndexOf(const Point3D& p)
    {
        long long bx = Bin(p.x), by = Bin(p.y), bz = Bin(p.z);
        // Points within the tolerance can fall on either side of a bin border: 0.0009 lies in bin
        // 0 and 0.0011 in bin 1. They are never more than one bin apart on an axis, so 27 bins are
        // enough.
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    auto it = m_bins.find(Key{bx + dx, by + dy, bz + dz});
                    if (it == m_bins.end())
                        continue;
                    for (int32_t v : it->second)
                        if (m_points[v].IsNear(p, kChecksNear))
                            return v;
                }
        int32_t index = static_cast<int32_t>(m_points.size());
        m_points.push_back(p);
        // Filed under its own bin only; the search around a later point finds it from the
        // neighbouring bins.
        m_bins[Key{bx, by, bz}].push_back(index);
        return index;
    }

private:
    struct Key
    {
        long long x, y, z;
        bool operator<(const Key& o) const
        {
            return x != o.x ? x < o.x : (y != o.y ? y < o.y : z < o.z);
        }
    };
    // floor keeps the bins equally wide across zero: -0.0004 goes to bin -1, where truncation
    // would put it in bin 0.
    static long long Bin(double v) { return static_cast<long long>(std::floor(v / kChecksNear)); }

    std::map<Key, std::vector<int32_t>> m_bins;
    std::vector<Point3D> m_points;
};

void AddArea(ModelCheckResult& out, int32_t tag, double area)
{
    // tags and areas run in parallel, so the two inserts must stay paired for an index found in
    // one to hold in the other.
    int32_t i = out.tags.Find(tag);
    if (i < 0) {
        out.tags.InsertAt(tag, -1);
        out.areas.InsertAt(area, -1);
    } else {
        out.areas.At(i) += area;
    }
}

} // namespace

double ModelCheckResult::AreaOfTag(int32_t tag) const
{
    DynArray<int32_t>& t = const_cast<DynArray<int32_t>&>(tags);
    int32_t i = t.Find(tag);
    return i < 0 ? 0.0 : const_cast<DynArray<double>&>(areas).At(i);
}

void CheckModel(const Pattern3D& model, const ModelCheckInput& input, ModelCheckResult& out)
{
    // Clears what an earlier run left in a reused result, since the counts and areas below only
    // add up.
    out = ModelCheckResult();
    // Strip and fan surfaces are checked as the faces they stand for.
    DynPtrArray<Facet3D> stripFaces(true);
    model.AppendStripFaces(stripFaces);
    // This list repeats pointers held by the model and by stripFaces, so both must outlive the
    // loops below.
    DynPtrArray<Facet3D> faces(false);
    faces.AppendAll(model.Faces());
    faces.AppendAll(stripFaces);
    const DynPtrArray<CADEndInfo3D>& markers = model.EndMarkers();

    for (int32_t i = 0; i < faces.Count(); ++i) {
        const Facet3D* f = faces.Items()[i];
        if (!f)
            continue;
        bool finite = true;
        for (int32_t c = 0; c < 4; ++c)
            finite = finite && ChecksFinitePoint(f->GetCorner(c));
        // Such a face counts once, however many corners are bad, and adds no area, because one NaN
        // would spoil the whole total of its tag.
        if (!finite) {
            ++out.nonFinite;
            continue;
        }
        AddArea(out, f->GetTag(), f->Area());
    }
    for (int32_t i = 0; i < markers.Count(); ++i)
        if (const CADEndInfo3D* m = markers.Items()[i])
            if (!m->IsFinite())
                ++out.nonFinite;

    // Skipped after a non-finite find, which already fails the model. With size 50 each side of
    // the box may reach 500.
    if (input.size > 0 && out.nonFinite == 0) {
        Point3D min, max, mid;
        model.GetBounds(min, max, mid, nullptr);
        double limit = kSizeFactor * input.size;
        out.boundsInProportion = max.x - min.x <= limit && max.y - min.y <= limit
            && max.z - min.z <= limit;
    }

    if (input.declaredEnds >= 0) {
        // End numbers 0 .. declaredEnds - 1, each once.
        std::vector<int32_t> seen(static_cast<size_t>(input.declaredEnds), 0);
        int32_t count = 0;
        bool ok = true;
        for (int32_t i = 0; i < markers.Count(); ++i) {
            const CADEndInfo3D* m = markers.Items()[i];
            if (!m)
                continue;
            ++count;
            int32_t n = m->GetEndNumber();
            // The post-increment yields the earlier count, so a second marker with the same number
            // fails. The range tests come first and keep the index inside seen.
            if (n < 0 || n >= input.declaredEnds || seen[static_cast<size_t>(n)]++)
                ok = false;
        }
        // The count catches missing ends: with two declared, a lone marker 0 is valid in itself
        // but gives 1 instead of 2.
        out.endsMatch = ok && count == input.declaredEnds;
    }

    if (input.closed) {
        VertexWeld weld;
        std::map<std::pair<int32_t, int32_t>, int32_t> uses;
        for (int32_t i = 0; i < faces.Count(); ++i) {
            const Facet3D* f = faces.Items()[i];
            if (!f)
                continue;
            // Distinct corners in order; a triangle repeats one of them.
            int32_t ring[4];
            int32_t n = 0;
            for (int32_t c = 0; c < 4; ++c) {
                Point3D p = f->GetCorner(c);
                // A non-finite coordinate cannot be converted to a bin number, so the corner is
                // left out.
                if (!ChecksFinitePoint(p))
                    continue;
                int32_t v = weld.IndexOf(p);
                if (n == 0 || ring[n - 1] != v)
                    ring[n++] = v;
            }
            // A triangle stored as p1, p2, p3, p1 gives the ring 0, 1, 2, 0; dropping the last
            // entry leaves its three real corners.
            if (n > 1 && ring[n - 1] == ring[0])
                --n;
            // A face welded down to a line or point has no edges to match.
            if (n < 3)
                continue;
            for (int32_t k = 0; k < n; ++k) {
                int32_t a = ring[k], b = ring[(k + 1) % n];
                // The smaller index goes first, so an edge counts as the same one whichever way
                // each face runs along it.
                ++uses[std::make_pair(std::min(a, b), std::max(a, b))];
            }
        }
        // One use means a gap and three or more mean faces meeting in excess; a lone triangle
        // reports three open edges.
        for (const auto& e : uses)
            if (e.second != 2)
                ++out.openEdges;
    }
}
