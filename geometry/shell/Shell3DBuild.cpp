// Building a shell: vertices, facets, edge chains, silhouette candidates,
// normals, ends, texts and property sets.
#include "geometry/shell/Shell3D.h"

#include <cmath>
#include <new>

#include "geometry/kernel/Tristrip3D.h"
#include "geometry/shell/ShellTessContext.h"
#include "geometry/shell/VokAnnotation.h"
#include "geometry/shell/VokPropertySet.h"

namespace {

// Positions and normals are stored in single precision, so a coordinate read back through ToPoint
// may differ slightly from the double that was passed in.
ShellVertex ToFloat(const Point3D& p)
{
    ShellVertex v = { float(p.x), float(p.y), float(p.z) };
    return v;
}

Point3D ToPoint(const ShellVertex& v)
{
    return Point3D(v.x, v.y, v.z);
}

// Cross product of (b - a) and (c - a), scaled to length one, so corner order decides which side
// it points to. For (0,0,0), (1,0,0), (0,1,0) it gives (0,0,1); exchanging two corners flips it.
// Corners on one line give length zero and a default point, which avoids the division.
Point3D UnitTriangleNormal(const Point3D& a, const Point3D& b, const Point3D& c)
{
    Point3D u = b - a;
    Point3D w = c - a;
    Point3D n(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
    double len = n.Length();
    if (len == 0)
        return Point3D();
    return n.DividedBy(len);
}

// Makes room for one more entry in all three vertex arrays before anything is appended, because
// they run in parallel by index. If the second or third growth fails, the counts are still equal
// and the caller can give up.
bool GrowInBlocksOf8(int32_t count, ShellArray<ShellVertex>& v, ShellArray<ShellVertex>& n,
                     ShellArray<ShellVertexInfo>& info)
{
    // Steps of eight: a count of 0 asks for 8, and a count of 8 asks for 9 / 8 * 8 + 8 = 16.
    int32_t want = (count + 1) / 8 * 8 + 8;
    if (v.count + 1 > v.capacity && !v.SetCapacity(want))
        return false;
    if (n.count + 1 > n.capacity && !n.SetCapacity(want))
        return false;
    if (info.count + 1 > info.capacity && !info.SetCapacity(want))
        return false;
    return true;
}

} // namespace

void Shell3D::ReserveFacets(int32_t count, int32_t corners)
{
    if (count <= 0)
        return;
    if (corners == 3) {
        triangles.ReserveMore(3 * count);
        if (KeepsTags())
            triangleTags.ReserveMore(count);
    } else if (corners == 4 && (buildOptions & OptionKeepQuads)) {
        quads.ReserveMore(4 * count);
        if (KeepsTags())
            quadTags.ReserveMore(count);
    } else if (corners == 4) {
        // Without OptionKeepQuads each quad becomes two triangles, so it needs six indices and two
        // tags. This must match the way AddQuad splits.
        triangles.ReserveMore(6 * count);
        if (KeepsTags())
            triangleTags.ReserveMore(2 * count);
    }
}

// Reserves for the worst case, in which no corner is shared: four triangles ask for room for 12
// vertices.
void Shell3D::Reserve(int32_t count, int32_t corners)
{
    ReserveFacets(count, corners);
    if (count <= 0 || corners <= 0)
        return;
    vertices.ReserveMore(count * corners);
    normals.ReserveMore(count * corners);
    vertexInfo.ReserveMore(count * corners);
}

// Appends one entry to each of the three parallel arrays and returns the index they have in
// common, or -1 when room is short. No search for an existing vertex is made.
int32_t Shell3D::AddVertex(const Point3D& position, const Point3D& normal, int32_t group,
                           int32_t uses)
{
    if (!GrowInBlocksOf8(vertices.count, vertices, normals, vertexInfo))
        return -1;
    // normalCount holds contributions minus one: uses 1 stores 0 for a real normal, while uses 0
    // stores -1 and marks the normal as a placeholder.
    ShellVertexInfo info = { group, uses - 1 };
    vertices.Append(ToFloat(position));
    normals.Append(ToFloat(normal));
    vertexInfo.Append(info);
    return vertices.count - 1;
}

// Reuses a vertex that FindSmoothVertex accepts, searching from index from, and adds this normal
// to it; otherwise a new vertex is made. Either way the normal is already counted on return, so
// the caller must not accumulate it again.
int32_t Shell3D::AddSharedVertex(const Point3D& position, int32_t group, const Point3D& normal,
                                 int32_t from, int32_t uses)
{
    if (!(stateFlags & StateNoSharing)) {
        int32_t v = FindSmoothVertex(position, group, normal, from);
        if (v >= 0) {
            AccumulateVertexNormal(v, normal, group, uses);
            return v;
        }
    }
    return AddVertex(position, normal, group, uses);
}

// Stored normals are running sums, not unit vectors; GetNormal scales them on reading. The count
// rises with each contribution so that RemoveFacet can take it back.
void Shell3D::AddToNormal(int32_t i, const Point3D& n, bool replacePlaceholder)
{
    if (!normals.IsValid(i) || !vertexInfo.IsValid(i))
        return;
    ShellVertex& e = normals[i];
    // A placeholder is overwritten, since adding to its made-up direction would tilt the result.
    // The count then goes from -1 to 0, and the next facet is summed normally.
    if (replacePlaceholder && vertexInfo[i].normalCount < 0) {
        e = ToFloat(n);
    } else {
        e.x = float(double(e.x) + n.x);
        e.y = float(double(e.y) + n.y);
        e.z = float(double(e.z) + n.z);
    }
    vertexInfo[i].normalCount += 1;
}

// Appends the three indices without checking them, so callers must pass existing vertices. Pass
// accumulate as false when the corner normals were already counted while the vertices were made. A
// computed normal has unit length, so large and small facets weigh the same.
int32_t Shell3D::AddTriangle(int32_t a, int32_t b, int32_t c, bool accumulate,
                             const Point3D* normal, int32_t tagValue)
{
    // Callers reserve first; growing here keeps a missed reservation safe.
    if (!triangles.EnsureRoom(3))
        return 0;
    triangles.Append(a);
    triangles.Append(b);
    triangles.Append(c);
    if (accumulate) {
        Point3D n = normal ? *normal : FacetNormal(a, b, c);
        AddToNormal(a, n, true);
        AddToNormal(b, n, true);
        AddToNormal(c, n, true);
    }
    if (KeepsTags())
        triangleTags.Append(tagValue);
    return 1;
}

// Stores one quad or two triangles depending on OptionKeepQuads, and returns the number of facets
// stored: 1, 2, or 0 when memory is short. Without a given normal, the first three corners
// determine it for the whole quad.
int32_t Shell3D::AddQuad(int32_t a, int32_t b, int32_t c, int32_t d, bool accumulate,
                         const Point3D* normal, int32_t tagValue)
{
    Point3D n = normal ? *normal : FacetNormal(a, b, c);
    if (buildOptions & OptionKeepQuads) {
        if (!quads.EnsureRoom(4))
            return 0;
        quads.Append(a);
        quads.Append(b);
        quads.Append(c);
        quads.Append(d);
        if (accumulate) {
            AddToNormal(a, n, true);
            AddToNormal(b, n, true);
            AddToNormal(c, n, true);
            AddToNormal(d, n, true);
        }
        if (KeepsTags())
            quadTags.Append(tagValue);
        return 1;
    }
    if (!triangles.EnsureRoom(6))
        return 0;
    // The split runs along the diagonal a-c, and both triangles keep the quad's winding.
    const int32_t corners[6] = { a, b, c, c, d, a };
    for (int32_t k = 0; k < 6; ++k) {
        triangles.Append(corners[k]);
        // True after the third and the sixth index, so each triangle gets its own copy of the tag.
        if (k % 3 == 2 && KeepsTags())
            triangleTags.Append(tagValue);
    }
    if (accumulate) {
        for (int32_t k = 0; k < 6; ++k)
            AddToNormal(corners[k], n, true);
    } else {
        // The caller has counted each corner once, but a and c now belong to two triangles. One
        // more contribution for them keeps the count equal to the number of triangles using the
        // vertex, which RemoveFacet relies on when it subtracts per triangle.
        AddToNormal(a, n, false);
        AddToNormal(c, n, false);
    }
    return 2;
}

int32_t Shell3D::FindOrAddVertex(const Point3D& position, bool reuse)
{
    if (reuse) {
        int32_t v = FindVertex(position);
        if (v >= 0)
            return v;
    }
    // The normal is only a placeholder: uses 0 makes the count -1, so the first facet that
    // accumulates replaces (1,1,1). Group -1 lets the vertex match every smoothing group.
    return AddVertex(position, Point3D(1, 1, 1), -1, 0);
}

// Triangles and quads under the odd rule are built here; more corners or another winding rule go
// to the tessellator. That path receives neither indices nor withEdges and returns 0, so a result
// of 0 alone does not prove that nothing was added.
int32_t Shell3D::AddPolygon(const Point3D* p, int32_t n, int32_t group, const Point3D* normal,
                            int32_t from, int32_t* indices, bool withEdges, int32_t rule,
                            int32_t tagValue)
{
    if (!p || n < 3)
        return 0;
    if (n > 4 || rule != WindingOdd)
        return AddTessellated(p, n, group, normal, from, rule, tagValue);
    const double tol = weldTolerance;
    bool fourthFolded = false;
    // A fourth corner that coincides with a neighbour leaves a triangle. For example, (0,0,0),
    // (1,0,0), (1,1,0), (0,0,0) continues with n = 3.
    if (n == 4 && (p[3].IsNear(p[0], tol) || p[3].IsNear(p[2], tol))) {
        n = 3;
        fourthFolded = true;
    }
    if (p[0].IsNear(p[1], tol) || p[1].IsNear(p[2], tol) || p[0].IsNear(p[2], tol)) {
        // No facet is stored for a collapsed outline, yet its points are still looked up or added,
        // so the caller gets usable indices for drawing edges.
        if (indices) {
            for (int32_t k = 0; k < 3; ++k)
                indices[k] = FindOrAddVertex(p[k], true);
            if (fourthFolded)
                indices[3] = FindOrAddVertex(p[3], true);
        }
        return 0;
    }
    Point3D facetNormal = normal ? *normal : UnitTriangleNormal(p[0], p[1], p[2]);
    ReserveFacets(1, n);
    int32_t v[4] = { -1, -1, -1, -1 };
    // Each corner's normal is counted here, by the new vertex or by the shared one. The facet is
    // therefore appended below without accumulating; doing both would count it twice.
    for (int32_t k = 0; k < n; ++k) {
        if (stateFlags & StateNoSharing)
            v[k] = AddVertex(p[k], facetNormal, group, 1);
        else
            v[k] = AddSharedVertex(p[k], group, facetNormal, from, 1);
        if (v[k] < 0)
            return 0;
        if (indices)
            indices[k] = v[k];
    }
    if (withEdges) {
        for (int32_t k = 1; k < n; ++k)
            AddEdge(v[k - 1], v[k]);
        // Closes the outline from the last corner back to the first.
        AddEdge(v[n - 1], v[0]);
    }
    if (n == 3) {
        if (!triangles.EnsureRoom(3))
            return 0;
        triangles.Append(v[0]);
        triangles.Append(v[1]);
        triangles.Append(v[2]);
        if (KeepsTags())
            triangleTags.Append(tagValue);
    } else {
        AddQuad(v[0], v[1], v[2], v[3], false, &facetNormal, tagValue);
    }
    // The caller passed four corners and may read four indices, although only three were used for
    // the facet.
    if (fourthFolded && indices)
        indices[3] = FindOrAddVertex(p[3], true);
    return 1;
}

int32_t Shell3D::AddTessellated(const Point3D* corners, int32_t n, int32_t group,
                                const Point3D* normal, int32_t from, int32_t rule,
                                int32_t tagValue)
{
    ShellTessContext context(this, normal, group, from, tagValue);
    context.Run(corners, n, rule);
    return 0;
}

// Points come in pairs across the strip, and consecutive triples form the triangles. Bits in
// edgeFlags choose visible edges: 1 the first pair, 4 the last pair, 2 the side through the odd
// points, 8 the side through the even points. The result counts triangles, or edges when the strip
// has collapsed to a line.
int32_t Shell3D::AddTristrip(Tristrip3D& strip, int32_t sharingMode)
{
    strip.NormalisePairOrder();
    const int32_t n = strip.PointCount();
    if (n < 3)
        return 0;
    for (int32_t i = 0; i < n; ++i)
        if (!strip.points.At(i))
            return 0;
    auto P = [&strip](int32_t i) -> const Point3D& { return *strip.points.At(i); };
    const double tol = weldTolerance;
    const int32_t flags = strip.edgeFlags;

    // When the two points of every pair coincide, the strip has no width and is drawn as a line
    // through the even points, provided one of the side bits is set.
    bool pairsNear = true;
    for (int32_t k = 0; 2 * k + 1 < n; ++k)
        if (!P(2 * k).IsNear(P(2 * k + 1), tol))
            pairsNear = false;
    if (pairsNear) {
        if (!(flags & (2 | 8)))
            return 0;
        int32_t added = 0;
        int32_t previous = -1;
        for (int32_t i = 0; i < n; i += 2) {
            int32_t v = FindOrAddVertex(P(i), true);
            if (previous >= 0 && v >= 0)
                added += AddEdge(previous, v);
            previous = v;
        }
        return added;
    }
    // When all even points coincide with the first point and all odd points with the second, the
    // strip has no length and only the edge across it remains.
    bool segment = true;
    for (int32_t k = 1; 2 * k < n; ++k) {
        if (!P(2 * k).IsNear(P(0), tol) || (2 * k + 1 < n && !P(2 * k + 1).IsNear(P(1), tol)))
            segment = false;
    }
    if (segment) {
        if (!(flags & (1 | 4)))
            return 0;
        int32_t a = FindOrAddVertex(P(0), true);
        int32_t b = FindOrAddVertex(P(1), true);
        return AddEdge(a, b);
    }

    // Sets where the search for shared vertices begins. Mode 1 starts at the current count, so
    // triangles share only within this strip; mode 0 uses the NoSharing limit, and other modes
    // search from vertex 0.
    int32_t from = sharingMode == 0 ? NoSharing : sharingMode == 1 ? vertices.count : 0;
    Reserve(n - 2, 3);
    int32_t added = 0;
    for (int32_t k = 0; k + 2 < n; ++k) {
        Point3D corners[3] = { P(k), P(k + 1), P(k + 2) };
        // Every second triangle of a strip winds the other way, so its last two corners are
        // exchanged. With (0,0), (1,0), (0,1), (1,1) the triangles become 0-1-2 and 1-3-2, and
        // both normals point along +Z.
        if (k % 2) {
            corners[1] = P(k + 2);
            corners[2] = P(k + 1);
        }
        int32_t v[3] = { -1, -1, -1 };
        if (AddPolygon(corners, 3, strip.group, nullptr, from, v, false, WindingOdd, strip.tag)
            != 1)
            continue;
        ++added;
        if ((flags & 1) && k == 0)
            AddEdge(v[0], v[1]);
        // The last triangle's corners 1 and 2 are the final two points of the strip, whether or
        // not they were exchanged.
        if ((flags & 4) && k == n - 3)
            AddEdge(v[1], v[2]);
        // An odd triangle k joins points k and k + 2 on the odd side. After the exchange these are
        // corners 0 and 1, while an even triangle has its side edge between corners 0 and 2.
        if ((flags & 2) && (k % 2))
            AddEdge(v[0], v[1]);
        if ((flags & 8) && !(k % 2))
            AddEdge(v[0], v[2]);
    }
    return added;
}

// Checks all indices before adding anything. Bit j of edgeMask shows the edge from corner j to the
// next, wrapping at the end: mask 5 on a triangle shows edges 0-1 and 2-0. A split quad returns 2.
int32_t Shell3D::AddFacetByIndices(const int32_t* indices, int32_t n, int32_t edgeMask)
{
    if (!indices || (n != 3 && n != 4))
        return 0;
    for (int32_t k = 0; k < n; ++k)
        if (!vertices.IsValid(indices[k]))
            return 0;
    ReserveFacets(1, n);
    int32_t result = n == 3 ? AddTriangle(indices[0], indices[1], indices[2], true, nullptr, 0)
                            : AddQuad(indices[0], indices[1], indices[2], indices[3], true,
                                      nullptr, 0);
    for (int32_t j = 0; j < n; ++j)
        if (edgeMask & (1 << j))
            AddEdge(indices[j], indices[(j + 1) % n]);
    return result;
}

// Keeps visible edges as chains that are as long as possible. One pass over the slots looks for
// the edge itself and for chains that begin or end at a or b; the edge then starts a chain,
// extends one, closes one or joins two. Returns 1 when added and 0 when it already exists, is
// invalid or memory is short.
int32_t Shell3D::AddEdge(int32_t a, int32_t b)
{
    if (a < 0 || b < 0 || a == b)
        return 0;
    int32_t freeSlot = -1;
    int32_t aHead = -1, bHead = -1, aTail = -1, bTail = -1;
    for (int32_t s = 0; s < edges.count; ++s) {
        EdgeChain* chain = edges[s];
        if (!chain) {
            if (freeSlot < 0)
                freeSlot = s;
            continue;
        }
        if (EdgeChainContains(chain, a, b))
            return 0;
        bool aFound = aHead >= 0 || aTail >= 0;
        bool bFound = bHead >= 0 || bTail >= 0;
        if (aFound && bFound)
            continue; // ends settled; only the existence test goes on
        EdgeChain* last = chain->LastNode();
        // The first chain found wins for each role. Heads and tails are kept apart because they
        // decide below whether a node is appended, prepended or a chain reversed.
        if (aHead < 0 && IsSameVertex(chain->vertex, a))
            aHead = s;
        else if (bHead < 0 && IsSameVertex(chain->vertex, b))
            bHead = s;
        if (aTail < 0 && IsSameVertex(last->vertex, a))
            aTail = s;
        else if (bTail < 0 && IsSameVertex(last->vertex, b))
            bTail = s;
    }
    const bool aEnd = aHead >= 0 || aTail >= 0;
    const bool bEnd = bHead >= 0 || bTail >= 0;

    if (!aEnd && !bEnd) {
        EdgeChain* head = EdgeChain::Make(a);
        if (!head)
            return 0;
        head->next = EdgeChain::Make(b);
        if (!head->next) {
            delete head;
            return 0;
        }
        // Joining chains leaves empty slots; reusing one avoids growing the array and leaves the
        // other chains in their slots.
        if (freeSlot >= 0) {
            edges[freeSlot] = head;
        } else if (!edges.SetCapacity(edges.count + 1) || !edges.Append(head)) {
            EdgeChain::DeleteChain(head);
            return 0;
        }
        return 1;
    }
    if (aEnd != bEnd) {
        // One end is known: extend that chain by the other vertex.
        int32_t known = aEnd ? a : b;
        int32_t other = aEnd ? b : a;
        int32_t tailSlot = aEnd ? aTail : bTail;
        int32_t headSlot = aEnd ? aHead : bHead;
        (void)known;
        EdgeChain* node = EdgeChain::Make(other);
        if (!node)
            return 0;
        // Appending at the tail leaves the slot's head unchanged, while prepending must store the
        // new head in the slot. Chain 3-4-5 with edge (5,6) becomes 3-4-5-6, and edge (2,3) then
        // makes it 2-3-4-5-6.
        if (tailSlot >= 0) {
            edges[tailSlot]->LastNode()->next = node;
        } else {
            node->next = edges[headSlot];
            edges[headSlot] = node;
        }
        return 1;
    }
    // Both at chain ends: close a loop, or join two chains.
    if ((aHead >= 0 && aHead == bTail) || (aTail >= 0 && aTail == bHead)) {
        // Both vertices are opposite ends of the same chain. A loop is stored by repeating the
        // head vertex at the end, not by linking back to the first node, so walks still stop at
        // null: 1-2-3 with edge (3,1) becomes 1-2-3-1.
        int32_t slot = aHead >= 0 && aHead == bTail ? aHead : aTail;
        EdgeChain* chain = edges[slot];
        EdgeChain* node = EdgeChain::Make(chain->vertex);
        if (!node)
            return 0;
        chain->LastNode()->next = node;
        return 1;
    }
    // Joining needs a tail followed by a head. Two heads reverse the first chain: 5-6 and 8-9 with
    // edge (5,8) give 6-5-8-9. Two tails reverse the second: 4-5 and 7-8 with edge (5,8) give
    // 4-5-8-7.
    int32_t keep = -1, absorb = -1;
    if (aTail >= 0 && bHead >= 0 && aTail != bHead) {
        keep = aTail;
        absorb = bHead;
    } else if (bTail >= 0 && aHead >= 0 && bTail != aHead) {
        keep = bTail;
        absorb = aHead;
    } else if (aHead >= 0 && bHead >= 0 && aHead != bHead) {
        edges[aHead]->Reverse();
        keep = aHead;
        absorb = bHead;
    } else if (aTail >= 0 && bTail >= 0 && aTail != bTail) {
        edges[bTail]->Reverse();
        keep = aTail;
        absorb = bTail;
    } else {
        return 0;
    }
    // The link between the two chains is itself the new edge, so no node is allocated.
    edges[keep]->LastNode()->next = edges[absorb];
    // The nodes now belong to the kept chain. Emptying the slot prevents two slots from owning
    // them; deleting the chain here would destroy half of the joined one.
    edges[absorb] = nullptr;
    return 1;
}

bool Shell3D::IsEdge(int32_t a, int32_t b) const
{
    for (int32_t s = 0; s < edges.count; ++s)
        if (edges[s] && EdgeChainContains(edges[s], a, b))
            return true;
    return false;
}

// Writes three doubles per node and returns the node count. The caller must provide a large enough
// buffer, counting the repeated first point of a closed chain.
int32_t Shell3D::EdgeChainPoints(int32_t slot, double* out) const
{
    if (!out || !edges.IsValid(slot))
        return 0;
    int32_t n = 0;
    for (const EdgeChain* p = edges[slot]; p; p = p->next, ++n) {
        Point3D v = vertices.IsValid(p->vertex) ? ToPoint(vertices[p->vertex]) : Point3D();
        out[3 * n] = v.x;
        out[3 * n + 1] = v.y;
        out[3 * n + 2] = v.z;
    }
    return n;
}

// Keeps groups of four integers sorted by their first two values, smaller vertex first, so an edge
// given in either direction is found as the same entry.
int32_t Shell3D::AddSilhouetteEdge(int32_t a, int32_t b, int32_t c, int32_t d)
{
    int32_t entry[4] = { a, b, c, d };
    // Turning the edge round also exchanges c and d, which keeps their relation to its direction:
    // (7,3,10,12) is stored as (3,7,12,10).
    if (a > b) {
        entry[0] = b;
        entry[1] = a;
        entry[2] = d;
        entry[3] = c;
    }
    int32_t at = silhouetteEdges.count;
    for (int32_t i = 0; i + 3 < silhouetteEdges.count; i += 4) {
        int32_t p = silhouetteEdges[i], q = silhouetteEdges[i + 1];
        if (p == entry[0] && q == entry[1])
            return 0;
        // The list is sorted, so the first larger entry proves the edge is absent and marks where
        // it belongs.
        if (p > entry[0] || (p == entry[0] && q > entry[1])) {
            at = i;
            break;
        }
    }
    // Grows in blocks of 24 integers, which is six entries. Failure leaves the list as it was.
    if (silhouetteEdges.count + 4 > silhouetteEdges.capacity
        && !silhouetteEdges.SetCapacity((silhouetteEdges.count + 4) / 24 * 24 + 24))
        return 0;
    int32_t* t = silhouetteEdges.data;
    // The ranges overlap, so the later entries are moved up with memmove to open a gap of four.
    memmove(t + at + 4, t + at, size_t(silhouetteEdges.count - at) * sizeof(int32_t));
    for (int32_t k = 0; k < 4; ++k)
        t[at + k] = entry[k];
    silhouetteEdges.count += 4;
    return 1;
}

void Shell3D::ClearSilhouetteEdges(bool recursive)
{
    silhouetteEdges.Free();
    stateFlags &= ~StateSilhouetteValid;
    if (recursive)
        for (int32_t i = 0; i < subShells.Count(); ++i)
            if (Shell3D* s = subShells.At(i))
                s->ClearSilhouetteEdges(true);
}

bool Shell3D::HasSilhouetteEdges(bool recursive) const
{
    // Entries count only while the state bit is set. RemoveFacet clears that bit but leaves the
    // entries in place, so the array alone does not tell whether they still apply.
    if ((stateFlags & StateSilhouetteValid) && silhouetteEdges.count > 0)
        return true;
    if (recursive)
        for (int32_t i = 0; i < subShells.Count(); ++i)
            if (Shell3D* s = subShells.Items()[i])
                if (s->HasSilhouetteEdges(true))
                    return true;
    return false;
}

Point3D Shell3D::FacetNormal(int32_t i, int32_t j, int32_t k) const
{
    auto at = [this](int32_t v) {
        return vertices.IsValid(v) ? ToPoint(vertices[v]) : Point3D();
    };
    return UnitTriangleNormal(at(i), at(j), at(k));
}

// Scales a copy, so the stored sum stays intact and can take further contributions.
Point3D Shell3D::GetNormal(int32_t i) const
{
    if (!normals.IsValid(i))
        return Point3D();
    Point3D n = ToPoint(normals[i]);
    n.Normalise();
    return n;
}

// Replaces the sums by unit vectors but leaves normalCount alone. Call it once the facets are
// complete, because later additions or removals would act on a sum whose weight is gone.
void Shell3D::NormaliseNormals()
{
    for (int32_t i = 0; i < normals.count; ++i) {
        Point3D n = ToPoint(normals[i]);
        n.Normalise();
        normals[i] = ToFloat(n);
    }
}

// Takes the facet's contribution out of its corner normals, then removes its indices and tag.
// Vertices and edge chains stay, so vertex indices held elsewhere remain valid, but later facets
// of the same kind move down by one.
int32_t Shell3D::RemoveFacet(int32_t facet)
{
    int32_t corners = 0;
    int32_t* f = FacetAt(facet, &corners);
    if (!f)
        return 0;
    // The normal and the corners must be read before the removal below, since f points into the
    // index array.
    Point3D n = FacetNormal(f[0], f[1], f[2]);
    for (int32_t k = 0; k < corners; ++k) {
        int32_t v = f[k];
        if (!vertexInfo.IsValid(v) || !normals.IsValid(v))
            continue;
        // Removing the only contribution brings the count to -1, so the vertex is a placeholder
        // again and the next facet overwrites any rounding residue.
        vertexInfo[v].normalCount -= 1;
        ShellVertex& e = normals[v];
        e.x = float(double(e.x) - n.x);
        e.y = float(double(e.y) - n.y);
        e.z = float(double(e.z) - n.z);
    }
    int32_t triangleCount = triangles.count / 3;
    if (facet < triangleCount) {
        triangles.RemoveRange(3 * facet, 3);
        if (KeepsTags())
            triangleTags.RemoveRange(facet, 1);
    } else {
        // Quads are numbered after the triangles: with 10 triangles, facet 12 is quad 2 and
        // occupies indices 8 to 11.
        int32_t q = facet - triangleCount;
        quads.RemoveRange(4 * q, 4);
        if (KeepsTags())
            quadTags.RemoveRange(q, 1);
    }
    stateFlags &= ~StateSilhouetteValid;
    return 1;
}

// Returns the number of ends after the call; a number that has not grown tells the caller that
// memory was short.
int32_t Shell3D::AddEnd(const ShellEnd& end)
{
    if (!ends.SetCapacity(ends.count + 1) || !ends.Append(end))
        return ends.count;
    return ends.count;
}

int32_t Shell3D::RemoveEnd(int32_t index)
{
    if (!ends.IsValid(index))
        return 0;
    ends.RemoveRange(index, 1);
    return 1;
}

// Returns the index of the new text, or -1 on failure. The list takes ownership only when the
// insertion succeeds; until then the object must be deleted here.
int32_t Shell3D::AddAnnotation(const char16_t* label, const char16_t* text, const Point3D& anchor,
                               const Point3D& offsetFrom, const Point3D& offsetTo,
                               double textHeight, double textAngle, int32_t viewMask,
                               int32_t kind, double sizeA, double sizeB, int32_t filter)
{
    VokAnnotation* a = new (std::nothrow) VokAnnotation(label, text, anchor, offsetFrom,
                                                        offsetTo, textHeight, textAngle,
                                                        viewMask, kind, sizeA, sizeB, filter);
    if (!a)
        return -1;
    int32_t index = texts.Count();
    int32_t ok = 0;
    texts.InsertAt(a, index, &ok);
    if (!ok) {
        delete a;
        return -1;
    }
    return index;
}

// Ignores case and returns the first match. The set remains the shell's property, so the caller
// must not delete it.
VokPropertySet* Shell3D::FindPropertySet(const char16_t* name)
{
    if (!name)
        return nullptr;
    for (int32_t i = 0; i < propertySets.Count(); ++i) {
        VokPropertySet* s = propertySets.At(i);
        if (s && VokText::EqualsNoCase(name, s->name))
            return s;
    }
    return nullptr;
}

VokPropertySet* Shell3D::PropertySetAt(int32_t index)
{
    if (index < 0 || index >= propertySets.Count())
        return nullptr;
    return propertySets.At(index);
}

int32_t Shell3D::RemovePropertySet(const char16_t* name)
{
    VokPropertySet* s = FindPropertySet(name);
    if (!s)
        return 0;
    for (int32_t i = 0; i < propertySets.Count(); ++i) {
        if (propertySets.At(i) == s) {
            // The slot is emptied before it is removed, so the list holds no pointer to the set,
            // which is deleted once, below. The name is not read after that point, so it may be
            // the set's own name.
            propertySets.At(i) = nullptr;
            propertySets.RemoveAt(i, false);
            break;
        }
    }
    delete s;
    return 1;
}
