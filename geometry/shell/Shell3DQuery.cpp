// Shell queries: attributes, counted access, vertex searches and edits, and
// the walk over edge chains.
#include "geometry/shell/Shell3D.h"

#include <windows.h>

#include <cmath>
#include <new>

#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/IntersectPoint3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/shell/VokAnnotation.h"

namespace {

const double ShellRadiansToDegrees = 57.295779513082320877;

// Compares per axis, so it tests a box rather than a sphere: with tol 0.01, an offset of 0.009 on
// all three axes still matches. The comparison is strict, so a tolerance of 0 matches nothing, not
// even equal points.
bool WithinWeld(const ShellVertex& v, float x, float y, float z, float tol)
{
    return std::fabs(v.x - x) < tol && std::fabs(v.y - y) < tol && std::fabs(v.z - z) < tol;
}

} // namespace

void Shell3D::StampGlobalIdHigh()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The cast has to come before the shift, since shifting a 32-bit value by 32 bits is
    // undefined.
    globalId.high = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

void Shell3D::SetSurfaceColour(const RGBColour& colour)
{
    // The colour is allocated on first use. If that fails it stays unset, and GetSurfaceColour
    // goes on giving its default.
    if (!surfaceColour)
        surfaceColour = new (std::nothrow) RGBColour(colour);
    else
        *surfaceColour = colour;
}

RGBColour Shell3D::GetSurfaceColour() const
{
    return surfaceColour ? *surfaceColour : RGBColour(0xFFFFFFFFu);
}

void Shell3D::SetTransform(const Matrix3D& m)
{
    if (!transform)
        transform = new (std::nothrow) Matrix3D();
    if (transform)
        *transform = m;
}

void Shell3D::ResetTransform()
{
    // Leaves a matrix holding the identity in place rather than freeing it.
    if (!transform)
        transform = new (std::nothrow) Matrix3D();
    if (transform)
        transform->SetIdentity();
}

// Returns the old value so that a caller can put it back after a temporary change.
double Shell3D::SetWeldTolerance(double value)
{
    double previous = weldTolerance;
    weldTolerance = value;
    return previous;
}

double Shell3D::GetCreaseAngle() const
{
    // Rounding can push the cosine slightly past 1 or -1, where acos gives no number, so it is
    // clamped first. A cosine of 0.5 comes out as 60 degrees.
    double c = creaseCosine < -1 ? -1 : creaseCosine > 1 ? 1 : creaseCosine;
    return std::acos(c) * ShellRadiansToDegrees;
}

ShellEnd& Shell3D::EndAt(int32_t i)
{
    // One static entry serves failed lookups on every shell. Check the index before writing
    // through the result, because a value written here shows up in later failed lookups.
    static ShellEnd zeroEnd = {};
    if (ends.IsValid(i))
        return ends[i];
    return zeroEnd;
}

ShellVertex& Shell3D::VertexAt(int32_t i)
{
    static ShellVertex zeroVertex = { 0, 0, 0 };
    if (vertices.IsValid(i))
        return vertices[i];
    return zeroVertex;
}

// The caller owns the new point. It is null only if the allocation fails, as an invalid index goes
// through VertexAt's fallback entry.
IntersectPoint3D* Shell3D::VertexPoint(int32_t i)
{
    const ShellVertex& v = VertexAt(i);
    return new (std::nothrow) IntersectPoint3D(v.x, v.y, v.z);
}

// Facets are numbered with the triangles first and the quads after them: with 5 triangles, facet 6
// is quad 1 and starts at quads.data + 4. The pointer leads into the shell's own array, so it must
// not be kept while facets are added or freed.
int32_t* Shell3D::FacetAt(int32_t i, int32_t* cornerCount) const
{
    if (cornerCount)
        *cornerCount = 0;
    if (i < 0)
        return nullptr;
    int32_t t = triangles.count / 3;
    if (i < t) {
        if (cornerCount)
            *cornerCount = 3;
        return triangles.data + 3 * i;
    }
    if (i - t < quads.count / 4) {
        if (cornerCount)
            *cornerCount = 4;
        return quads.data + 4 * (i - t);
    }
    return nullptr;
}

Facet3D* Shell3D::FacetPolygon(int32_t i) const
{
    int32_t n = 0;
    const int32_t* f = FacetAt(i, &n);
    if (!f)
        return nullptr;
    Facet3D* face = new (std::nothrow) Facet3D(0);
    if (!face)
        return nullptr;
    for (int32_t k = 0; k < 4; ++k) {
        // Four corners are set in each case; a triangle repeats its last one, so k = 3 reads f[2].
        int32_t v = f[k < n ? k : n - 1];
        Point3D p;
        if (vertices.IsValid(v))
            p.Set(vertices[v].x, vertices[v].y, vertices[v].z);
        face->SetCorner(k, &p);
    }
    return face;
}

VokDimension* Shell3D::GetLastDimension()
{
    if (dimensions.Count() == 0)
        return nullptr;
    return dimensions.At(dimensions.Count() - 1);
}

void Shell3D::DetachEdgeSlots()
{
    // Nothing here deletes the chains that the slots point to, so something else must own them by
    // now.
    edges.count = 0;
    edges.Free();
}

bool Shell3D::IsSameVertex(int32_t i, int32_t j) const
{
    // Equal indices match before the range check, even when they are invalid. Otherwise positions
    // are compared with a fixed tolerance that does not depend on weldTolerance.
    if (i == j)
        return true;
    if (!vertices.IsValid(i) || !vertices.IsValid(j))
        return false;
    const ShellVertex& a = vertices[i];
    const ShellVertex& b = vertices[j];
    return std::fabs(double(a.x) - double(b.x)) <= 0.000001
           && std::fabs(double(a.y) - double(b.y)) <= 0.000001
           && std::fabs(double(a.z) - double(b.z)) <= 0.000001;
}

int32_t Shell3D::FindVertex(const Point3D& p) const
{
    const float x = float(p.x), y = float(p.y), z = float(p.z), tol = float(weldTolerance);
    // Searches from the end, so the most recently added of several matching vertices is found.
    for (int32_t i = vertices.count - 1; i >= 0; --i)
        if (WithinWeld(vertices[i], x, y, z, tol))
            return i;
    return -1;
}

// Finds a vertex that a new facet corner can share: same position, compatible group, and a normal
// within the crease angle. It returns the lowest match from first onwards, or -1.
int32_t Shell3D::FindSmoothVertex(const Point3D& p, int32_t group, const Point3D& normal,
                                  int32_t first) const
{
    float n[3] = { float(normal.x), float(normal.y), float(normal.z) };
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0) {
        n[0] /= len;
        n[1] /= len;
        n[2] /= len;
    }
    const float x = float(p.x), y = float(p.y), z = float(p.z), tol = float(weldTolerance);
    if (first < 0)
        first = 0;
    for (int32_t v = first; v < vertices.count; ++v) {
        const ShellVertexInfo& info = vertexInfo[v];
        // A vertex with a negative group can be shared by any group.
        if (info.group != group && info.group >= 0)
            continue;
        if (!WithinWeld(vertices[v], x, y, z, tol))
            continue;
        // A negative count means that no normal has been gathered yet, so there is no angle to
        // compare.
        if (info.normalCount < 0)
            return v;
        // The stored normal may be a sum from AccumulateVertexNormal, so its length must be taken
        // out before the dot product can serve as a cosine.
        float m[3] = { normals[v].x, normals[v].y, normals[v].z };
        float ml = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        if (ml > 0) {
            m[0] /= ml;
            m[1] /= ml;
            m[2] /= ml;
        }
        // A larger cosine means a smaller angle: with creaseCosine 0.5, normals less than 60
        // degrees apart share the vertex.
        if (creaseCosine < double(m[0] * n[0] + m[1] * n[1] + m[2] * n[2]))
            return v;
    }
    return -1;
}

int32_t Shell3D::NearestVertex(const Point3D& p, double* distance) const
{
    int32_t best = -1;
    double bestDistance = 2147483647.0;
    for (int32_t i = 0; i < vertices.count; ++i) {
        double dx = vertices[i].x - p.x, dy = vertices[i].y - p.y, dz = vertices[i].z - p.z;
        double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // With no vertex found, the result is -1 and the caller's distance is left untouched.
    if (best >= 0 && distance)
        *distance = bestDistance;
    return best;
}

void Shell3D::MoveVertex(int32_t i, const Point3D& p, bool moveCoincident)
{
    if (!vertices.IsValid(i))
        return;
    // Copied before the overwrite, because the loop below compares the other vertices with the old
    // position.
    const ShellVertex old = vertices[i];
    const ShellVertex now = { float(p.x), float(p.y), float(p.z) };
    vertices[i] = now;
    if (!moveCoincident)
        return;
    for (int32_t k = 0; k < vertices.count; ++k) {
        if (k == i)
            continue;
        const ShellVertex& v = vertices[k];
        if (std::fabs(double(v.x) - old.x) <= 0.0001 && std::fabs(double(v.y) - old.y) <= 0.0001
            && std::fabs(double(v.z) - old.z) <= 0.0001)
            vertices[k] = now;
    }
}

void Shell3D::AccumulateVertexNormal(int32_t i, const Point3D& n, int32_t group, int32_t step)
{
    if (!normals.IsValid(i) || !vertexInfo.IsValid(i))
        return;
    ShellVertex& e = normals[i];
    ShellVertexInfo& info = vertexInfo[i];
    // The first normal replaces whatever is stored and later ones are added. From a count of -1
    // with step 1 the count becomes 0, so the next call adds. The sum is not normalised here.
    if (info.normalCount < 0) {
        e.x = float(n.x);
        e.y = float(n.y);
        e.z = float(n.z);
    } else {
        e.x = float(double(e.x) + n.x);
        e.y = float(double(e.y) + n.y);
        e.z = float(double(e.z) + n.z);
    }
    info.normalCount += step;
    if (group >= 0)
        info.group = group;
}

// Looks for the edge in either direction and compares by position, so vertices with different
// indices at one place still match. Just neighbouring nodes form a pair; a chain of one node
// contains no edge.
bool Shell3D::EdgeChainContains(const EdgeChain* chain, int32_t a, int32_t b) const
{
    for (const EdgeChain* p = chain; p && p->next; p = p->next) {
        int32_t u = p->vertex, w = p->next->vertex;
        if ((IsSameVertex(u, a) && IsSameVertex(w, b)) || (IsSameVertex(u, b) && IsSameVertex(w, a)))
            return true;
    }
    return false;
}

// ---- facet iteration ----------------------------------------------------------

ShellFacetIterator::ShellFacetIterator(Shell3D* s)
    : shell(s), includeSubShells(0), child(nullptr), subShellIndex(-1), phase(1), position(0),
      facetNumber(0)
{
}

ShellFacetIterator::ShellFacetIterator(const ShellFacetIterator& other)
    : shell(other.shell), includeSubShells(other.includeSubShells), child(nullptr),
      subShellIndex(other.subShellIndex), phase(other.phase), position(other.position),
      facetNumber(other.facetNumber)
{
    // The child is copied in depth, so both iterators own their children and can advance or be
    // destroyed independently.
    if (other.child)
        child = new (std::nothrow) ShellFacetIterator(*other.child);
}

ShellFacetIterator& ShellFacetIterator::operator=(const ShellFacetIterator& other)
{
    if (this == &other)
        return *this;
    ShellFacetIterator* copy = other.child ? new (std::nothrow) ShellFacetIterator(*other.child)
                                           : nullptr;
    delete child;
    child = copy;
    shell = other.shell;
    includeSubShells = other.includeSubShells;
    subShellIndex = other.subShellIndex;
    phase = other.phase;
    position = other.position;
    facetNumber = other.facetNumber;
    return *this;
}

ShellFacetIterator::~ShellFacetIterator()
{
    delete child;
}

// Goes back to the start but keeps the shell and the includeSubShells setting. The index is -1
// because it is raised before use.
void ShellFacetIterator::Reset()
{
    delete child;
    child = nullptr;
    subShellIndex = -1;
    phase = 1;
    position = 0;
    facetNumber = 0;
}

// Hands out facets from the child iterator and replaces it when it runs dry. facetNumber rises
// here too, so it counts across the whole tree.
int32_t* ShellFacetIterator::NextFromSubShells(int32_t* cornerCount)
{
    for (;;) {
        if (child) {
            int32_t* f = child->Next(cornerCount);
            if (f) {
                ++facetNumber;
                return f;
            }
        }
        // Move on to the next sub-shell that exists.
        Shell3D* next = nullptr;
        while (!next) {
            ++subShellIndex;
            if (subShellIndex >= shell->subShells.Count()) {
                delete child;
                child = nullptr;
                if (cornerCount)
                    *cornerCount = 0;
                return nullptr;
            }
            next = shell->subShells.Items()[subShellIndex];
        }
        ShellFacetIterator* fresh = new (std::nothrow) ShellFacetIterator(next);
        if (!fresh)
            return nullptr;
        // Lets the child descend into its own sub-shells, which makes the walk depth-first.
        fresh->includeSubShells = 1;
        delete child;
        child = fresh;
    }
}

// Goes through the shell's triangles, then its quads, then the sub-shells if these are included.
// Once a child exists, the remaining walk belongs to it.
int32_t* ShellFacetIterator::Next(int32_t* cornerCount)
{
    if (cornerCount)
        *cornerCount = 0;
    if (!shell)
        return nullptr;
    if (child)
        return NextFromSubShells(cornerCount);
    if (phase == 1) {
        if (position + 2 < shell->triangles.count) {
            int32_t* f = shell->triangles.data + position;
            position += 3;
            ++facetNumber;
            if (cornerCount)
                *cornerCount = 3;
            return f;
        }
        phase = 2;
        position = 0;
    }
    if (phase == 2) {
        if (position + 3 < shell->quads.count) {
            int32_t* f = shell->quads.data + position;
            position += 4;
            ++facetNumber;
            if (cornerCount)
                *cornerCount = 4;
            return f;
        }
        phase = 3;
        position = 0;
    }
    // With no child left, an index of 0 or more means the sub-shells have been walked already, so
    // further calls keep returning null.
    if (!includeSubShells || subShellIndex >= 0)
        return nullptr;
    return NextFromSubShells(cornerCount);
}

int32_t* ShellFacetIterator::First(int32_t* cornerCount)
{
    if (cornerCount)
        *cornerCount = 0;
    Reset();
    if (!shell)
        return nullptr;
    return Next(cornerCount);
}

int32_t* ShellFacetIterator::Seek(int32_t n, int32_t* cornerCount)
{
    if (cornerCount)
        *cornerCount = 0;
    Reset();
    if (n < 0)
        return nullptr;
    int32_t* f = First(cornerCount);
    // facetNumber is 1 after First, so n = 3 stops at the third facet. The walk restarts each
    // time, so the cost grows with n.
    while (f && facetNumber < n)
        f = Next(cornerCount);
    return f;
}

// Visits sub-shells depth-first, parents before children: with A holding B, followed by C, the
// order is A, B, C. It shares child and subShellIndex with Next, so call Reset before switching
// between the two walks.
Shell3D* ShellFacetIterator::NextSubShell()
{
    if (!includeSubShells || !shell)
        return nullptr;
    if (child) {
        if (Shell3D* s = child->NextSubShell())
            return s;
        delete child;
        child = nullptr;
    }
    ++subShellIndex;
    if (subShellIndex >= shell->subShells.Count())
        return nullptr;
    Shell3D* s = shell->subShells.Items()[subShellIndex];
    if (!s)
        return nullptr;
    ShellFacetIterator* fresh = new (std::nothrow) ShellFacetIterator(s);
    if (!fresh)
        return nullptr;
    // Without this the child's own NextSubShell would return null at once and nested sub-shells
    // would be missed.
    fresh->includeSubShells = 1;
    child = fresh;
    return s;
}
