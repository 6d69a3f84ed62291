/*
 * Manages the geometry arrays, attributes and sub-shells of a 3D shell. Sub-shells form a tree and
 * are reached by id or by index; lookups that fail hand out a shared null slot. Setters act on one
 * shell or, through ForTree, on the whole tree below it. Clear releases geometry and, on request,
 * sub-shells and attributes, and the destructor relies on it for both. Edges are linked chains of
 * vertex numbers on the heap, so they are freed through ClearEdges before their array. Changes
 * that outdate the silhouette drop its edges together with its state flag.
 */
#include "geometry/shell/Shell3D.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/shell/VokAnnotation.h"
#include "geometry/shell/VokPropertySet.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

const double DefaultCreaseCosine = 0.70710678118654752440; // cos 45 degrees

Shell3D*& NullShellSlot()
{
    static Shell3D* slot = nullptr;
    // The slot is shared by all failed lookups and reset by each one, so a pointer assigned
    // through it never becomes part of a shell.
    slot = nullptr;
    return slot;
}

} // namespace

Shell3D::Shell3D(int32_t id)
    : handle(0), displayIndex(-1), shellId(id), buildOptions(0), propertySets(true),
      dimensions(true), texts(true), stateFlags(0), surfaceColour(nullptr),
      lineColour(nullptr), lineWeight(-3), transform(nullptr), globalId{0, 0},
      weldTolerance(VokDatabase::Get()->setup.IsMetric() ? 0.01 : 0.001), subShells(true),
      creaseCosine(DefaultCreaseCosine)
{
}

Shell3D::~Shell3D()
{
    Clear(true, true);
    points.RemoveAll();
}

uint32_t Shell3D::ClassId() const
{
    return ClassIdValue;
}

Storable* Shell3D::Create()
{
    return new (std::nothrow) Shell3D(0);
}

void Shell3D::RegisterStoredClass()
{
    // The objects a shell owns are stored with it.
    VokAnnotation::RegisterStoredClass();
    VokDimension::RegisterStoredClass();
    VokPropertySet::RegisterStoredClass();
    Matrix3D::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Shell3D::Create, ClassIdValue, u"Shell3D");
}

// Names, id, build options and weld tolerance survive even a full clear. Without everything,
// colours, transform, property sets and line weight stay too.
void Shell3D::Clear(bool deleteSubShells, bool everything)
{
    // Frees this shell's own chains; sub-shells that are kept also keep their edges.
    ClearEdges(false);
    displayCache.Free();
    quads.Free();
    quadTags.Free();
    triangles.Free();
    triangleTags.Free();
    vertices.Free();
    normals.Free();
    vertexInfo.Free();
    lines.Free();
    arcs.Free();
    polylines.Free();
    silhouetteEdges.Free();
    ends.Free();
    points.RemoveAll();
    texts.DeleteAll(true);
    dimensions.DeleteAll(true);
    // The silhouette edges were freed above, so the flag must not claim that they are still valid.
    stateFlags &= ~StateSilhouetteValid;
    if (deleteSubShells)
        DeleteSubShells();
    if (everything) {
        delete surfaceColour;
        surfaceColour = nullptr;
        delete lineColour;
        lineColour = nullptr;
        delete transform;
        transform = nullptr;
        propertySets.DeleteAll(true);
        lineWeight = -3;
        creaseCosine = DefaultCreaseCosine;
    }
}

void Shell3D::DeleteSubShells()
{
    // A list that does not own its shells just forgets them. Otherwise each entry is set to null
    // after deletion, so that emptying the list meets no dead pointer.
    if (subShells.Owns()) {
        for (int32_t i = subShells.Count() - 1; i >= 0; --i) {
            delete subShells.At(i);
            subShells.At(i) = nullptr;
        }
    }
    subShells.Clear();
}

void Shell3D::ClearEdges(bool recursive)
{
    // The array holds pointers to the first nodes, and freeing it alone would leak the chains.
    for (int32_t i = 0; i < edges.count; ++i)
        EdgeChain::DeleteChain(edges[i]);
    edges.Free();
    if (recursive) {
        for (int32_t i = 0; i < subShells.Count(); ++i)
            if (Shell3D* s = subShells.At(i))
                s->ClearEdges(true);
    }
}

int32_t Shell3D::FindSubShellIndex(int32_t id) const
{
    for (int32_t i = 0; i < subShells.Count(); ++i) {
        Shell3D* s = subShells.Items()[i];
        if (s && s->shellId == id)
            return i;
    }
    return -1;
}

// The reference points into the list itself, so use it before the next insertion or removal. When
// ids repeat, the first match is returned.
Shell3D*& Shell3D::FindSubShell(int32_t id)
{
    int32_t i = FindSubShellIndex(id);
    if (i < 0)
        return NullShellSlot();
    return subShells.Items()[i];
}

Shell3D*& Shell3D::SubShellAt(int32_t index)
{
    if (index < 0 || index >= subShells.Count())
        return NullShellSlot();
    return subShells.Items()[index];
}

bool Shell3D::RemoveSubShellAt(int32_t index)
{
    if (index < 0 || index >= subShells.Count())
        return false;
    Shell3D* s = subShells.Items()[index];
    // The entry is emptied and removed before the shell is deleted. Later sub-shells move down by
    // one index.
    subShells.Items()[index] = nullptr;
    subShells.RemoveAt(index, false);
    delete s;
    return true;
}

bool Shell3D::RemoveSubShell(int32_t id)
{
    int32_t i = FindSubShellIndex(id);
    return i >= 0 && RemoveSubShellAt(i);
}

// Finds the sub-shell or creates it at the end of the list. An existing one can be emptied of
// geometry while keeping its attributes and its own sub-shells; a new one inherits just the build
// options. Null means that memory or the insertion failed.
Shell3D* Shell3D::GetSubShell(int32_t id, bool clear)
{
    int32_t i = FindSubShellIndex(id);
    if (i >= 0) {
        Shell3D* s = subShells.Items()[i];
        if (clear)
            s->Clear(false, false);
        return s;
    }
    Shell3D* s = new (std::nothrow) Shell3D(id);
    if (!s)
        return nullptr;
    s->buildOptions = buildOptions;
    int32_t ok = 0;
    subShells.InsertAt(s, subShells.Count(), &ok);
    if (!ok) {
        delete s;
        return nullptr;
    }
    return s;
}

namespace {

template <class F>
void ForTree(Shell3D* shell, bool recursive, F apply)
{
    // The parent comes before its children, and null entries are skipped. The starting shell
    // itself must not be null.
    apply(shell);
    if (!recursive)
        return;
    for (int32_t i = 0; i < shell->subShells.Count(); ++i)
        if (Shell3D* s = shell->subShells.At(i))
            ForTree(s, true, apply);
}

} // namespace

void Shell3D::SetBuildOptions(int32_t value, bool recursive)
{
    ForTree(this, recursive, [value](Shell3D* s) { s->buildOptions = value; });
}

void Shell3D::SetStateFlags(int32_t value, bool recursive)
{
    ForTree(this, recursive, [value](Shell3D* s) {
        // Callers cannot switch the silhouette bit on: it is masked out and the edges are dropped,
        // whatever the value.
        s->stateFlags = value & ~StateSilhouetteValid;
        s->silhouetteEdges.Free();
    });
}

void Shell3D::SetLineColour(const RGBColour& colour, bool recursive)
{
    ForTree(this, recursive, [&colour](Shell3D* s) {
        // Each shell gets its own colour object, because Clear deletes it shell by shell.
        if (!s->lineColour)
            s->lineColour = new (std::nothrow) RGBColour(colour);
        else
            *s->lineColour = colour;
    });
}

void Shell3D::SetTextStyleName(const char16_t* name, bool recursive)
{
    ForTree(this, recursive, [name](Shell3D* s) { s->textStyleName = name ? name : u""; });
}

void Shell3D::SetFontName(const char16_t* name, bool recursive)
{
    ForTree(this, recursive, [name](Shell3D* s) { s->fontName = name ? name : u""; });
}

void Shell3D::SetLineStyle(const char16_t* name, bool recursive)
{
    ForTree(this, recursive, [name](Shell3D* s) { s->lineStyle = name ? name : u""; });
}

void Shell3D::SetDisplayLineStyle(const VokText& name, bool recursive)
{
    ForTree(this, recursive, [&name](Shell3D* s) { s->displayLineStyle = name; });
}

void Shell3D::SetLayerName(const char16_t* name, bool recursive)
{
    ForTree(this, recursive, [name](Shell3D* s) { s->layerName = name ? name : u""; });
}

void Shell3D::SetLineWeight(int32_t value, bool recursive)
{
    ForTree(this, recursive, [value](Shell3D* s) { s->lineWeight = value; });
}

bool Shell3D::IsEmpty(bool withSubShells) const
{
    if (vertices.count || triangles.count || quads.count || edges.count || lines.count
        || polylines.count || silhouetteEdges.count || texts.Count() || dimensions.Count())
        return false;
    // The number of sub-shells counts, not their content: one empty sub-shell makes this false.
    return !withSubShells || subShells.Count() == 0;
}

const Matrix3D& Shell3D::GetTransformOrIdentity() const
{
    if (transform)
        return *transform;
    static Matrix3D identity;
    // One matrix serves all shells without a transform and is set to identity again on each call.
    identity.SetIdentity();
    return identity;
}

void Shell3D::Compact(bool recursive)
{
    triangles.Shrink();
    quads.Shrink();
    triangleTags.Shrink();
    quadTags.Shrink();
    vertices.Shrink();
    normals.Shrink();
    vertexInfo.Shrink();
    ends.Shrink();
    edges.Shrink();
    lines.Shrink();
    arcs.Shrink();
    polylines.Shrink();
    silhouetteEdges.Shrink();
    if (!recursive)
        return;
    for (int32_t i = 0; i < subShells.Count();) {
        Shell3D* s = subShells.Items()[i];
        if (s) {
            // Children are compacted before they are judged, so emptiness travels upwards. If B
            // holds just an empty C, C is removed first, and then B goes as well.
            s->Compact(true);
            if (s->IsEmpty(true)) {
                RemoveSubShellAt(i);
                // The next sub-shell has moved into this index, so it must not advance.
                continue;
            }
        }
        ++i;
    }
}

// ---- edge chains -----------------------------------------------------------

EdgeChain* EdgeChain::Make(int32_t v)
{
    EdgeChain* node = new (std::nothrow) EdgeChain;
    if (node) {
        node->vertex = v;
        node->next = nullptr;
    }
    return node;
}

void EdgeChain::DeleteChain(EdgeChain* chain)
{
    while (chain) {
        // The successor has to be read before its node is deleted.
        EdgeChain* next = chain->next;
        delete chain;
        chain = next;
    }
}

EdgeChain* EdgeChain::LastNode()
{
    EdgeChain* node = this;
    while (node->next)
        node = node->next;
    return node;
}

// Swaps the vertex numbers and leaves the nodes linked as they are, so a pointer to the first node
// stays valid. For 4, 7, 9 one swap gives 9, 7, 4.
void EdgeChain::Reverse()
{
    int32_t n = 0;
    for (EdgeChain* p = this; p; p = p->next)
        ++n;
    // Swap values pairwise from both ends; chains are short.
    for (int32_t i = 0; i < n / 2; ++i) {
        EdgeChain* a = this;
        for (int32_t k = 0; k < i; ++k)
            a = a->next;
        EdgeChain* b = this;
        for (int32_t k = 0; k < n - 1 - i; ++k)
            b = b->next;
        int32_t v = a->vertex;
        a->vertex = b->vertex;
        b->vertex = v;
    }
}

// The first node is reused and the rest replaced. Null leaves a single node with its old vertex;
// if memory runs out, the copy is shorter but still properly ended.
void EdgeChain::CopyFrom(const EdgeChain* other)
{
    DeleteChain(next);
    next = nullptr;
    if (!other)
        return;
    vertex = other->vertex;
    EdgeChain* tail = this;
    for (const EdgeChain* p = other->next; p; p = p->next) {
        EdgeChain* node = Make(p->vertex);
        if (!node)
            return;
        tail->next = node;
        tail = node;
    }
}

// ---- ends ---------------------------------------------------------------------

void ShellEnd::Clear()
{
    // Zeroing raw bytes demands that ShellEnd holds plain data only.
    memset(static_cast<void*>(this), 0, sizeof(ShellEnd));
}

bool ShellEnd::IsEqual(const ShellEnd& other) const
{
    const float* a[4] = { position, axisA, axisB, axisC };
    const float* b[4] = { other.position, other.axisA, other.axisB, other.axisC };
    // Coordinates may differ by up to 0.000001, so 0 and 0.0000005 match. The negated comparison
    // makes a NaN count as different. Sizes and shape must agree exactly.
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t c = 0; c < 3; ++c)
            if (!(std::fabs(double(a[k][c]) - double(b[k][c])) <= 0.000001))
                return false;
    return size1 == other.size1 && size2 == other.size2 && shape == other.shape;
}
