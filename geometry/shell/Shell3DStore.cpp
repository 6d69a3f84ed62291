// Storing, copying and sizing a shell: the stream form, the legacy facet run
// lists of old files, the deep copy, the proxy files and the memory estimate.
#include "geometry/shell/Shell3D.h"

#include <cstring>
#include <new>

#include "core/VokHeap.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/shell/VokAnnotation.h"
#include "geometry/shell/VokPropertySet.h"
#include "persist/StoreArchive.h"

namespace {

// TransferEnds writes this size ahead of the records, so a reader can step over records of another
// length. It equals the 18 four-byte words per end that MemorySize counts.
const int32_t EndRecordSize = 72;
// The mark is negative, so it cannot collide with a valid vertex index, which CheckStoredIndices
// requires to be zero or more.
const int32_t EdgeChainEnd = -2;
const int32_t ProxyFileVersion = 1;

// WriteArray and ReadArray move these structs as raw memory, so a new member or changed padding
// would alter the stored form. The asserts stop the build before that happens.
static_assert(sizeof(ShellVertex) == 12, "vertices are stored as three floats");
static_assert(sizeof(ShellVertexInfo) == 8, "vertex info is stored as two int32");
static_assert(sizeof(ShellLine) == 8, "lines are stored as two int32");
static_assert(sizeof(ShellArc) == 16, "arcs are stored as four int32");

template <class T>
void WriteArray(StoreArchive& archive, ShellArray<T>& array)
{
    // The count goes out even when it is zero, because ReadArray expects one for every array. Ten
    // vertices give the count 10 and then 10 * 12 = 120 bytes; an empty array gives just the
    // count.
    int32_t n = array.count;
    archive.TransferInt32(n);
    if (n > 0)
        archive.TransferBytes(array.data, uint32_t(n) * uint32_t(sizeof(T)));
}

// Empties the array, then reads a count and that many entries. A count that
// cannot fit the section damages the stream; a section that ends before the
// count leaves the array empty.
template <class T>
void ReadArray(StoreArchive& archive, ShellArray<T>& array)
{
    array.Free();
    int32_t n = 0;
    if (!archive.TransferInt32(n) || n == 0)
        return;
    // The check comes before the allocation, so a damaged count is refused before it can ask the
    // heap for a huge block.
    if (!archive.CountFits(n, uint32_t(sizeof(T))))
        return;
    if (!array.SetCapacity(n)) {
        archive.RaiseError(StoreArchive::ErrorReadShort);
        return;
    }
    // SetCapacity leaves the count at 0, and it is raised only after the bytes have arrived. A
    // failed read therefore leaves a reserved block that callers still see as empty.
    if (archive.TransferBytes(array.data, uint32_t(n) * uint32_t(sizeof(T))))
        array.count = n;
}

template <class T>
void TransferArray(StoreArchive& archive, ShellArray<T>& array)
{
    if (archive.IsReading())
        ReadArray(archive, array);
    else
        WriteArray(archive, array);
}

void TransferColour(StoreArchive& archive, RGBColour*& colour)
{
    // A presence word goes first and the colour word follows only when it is 1. On reading, the
    // word starts at 0, so a failed transfer ends in the branch below with moved false and the
    // current colour is kept.
    int32_t present = colour ? 1 : 0;
    if (archive.IsReading())
        present = 0;
    const bool moved = archive.TransferInt32(present);
    if (present == 0) {
        if (archive.IsReading() && moved) {
            // The stored shell has no such colour.
            delete colour;
            colour = nullptr;
        }
        return;
    }
    uint32_t word = colour ? colour->Word() : 0;
    if (!archive.Transfer(word) || archive.IsWriting())
        return;
    if (!colour)
        colour = new (std::nothrow) RGBColour(word);
    else
        *colour = RGBColour(word);
}

bool IndexInRange(int32_t v, int32_t vertexCount)
{
    return v >= 0 && v < vertexCount;
}

bool AllInRange(const int32_t* values, int32_t n, int32_t vertexCount)
{
    // An empty list passes, so a shell without triangles or quads is accepted and a run of zero
    // entries still reaches its callback in ForEachRun.
    for (int32_t i = 0; i < n; ++i)
        if (!IndexInRange(values[i], vertexCount))
            return false;
    return true;
}

// Owned objects of one class: written without empty slots, read through the
// class registry with entries of a foreign or unknown class dropped.
template <class T>
void TransferObjects(StoreArchive& archive, DynPtrArray<T>& list)
{
    if (archive.IsWriting()) {
        // Empty slots are counted out first, because the reader takes exactly as many objects as
        // the count announces. A list of 5 slots with 2 empty ones writes 3, then 3 objects, so
        // positions in the list can shift after a round trip.
        int32_t n = 0;
        for (int32_t i = 0; i < list.Count(); ++i)
            if (list.Items()[i])
                ++n;
        archive.TransferInt32(n);
        for (int32_t i = 0; i < list.Count(); ++i)
            if (T* object = list.Items()[i])
                archive.WriteObject(object);
        return;
    }
    list.DeleteAll(true);
    int32_t n = 0;
    if (!archive.TransferInt32(n) || n == 0)
        return;
    // An object takes at least its class id and two length words.
    if (!archive.CountFits(n, 12))
        return;
    for (int32_t i = 0; i < n && archive.ErrorBits() == 0; ++i) {
        Storable* object = archive.ReadNewObjectSkipping();
        // The class id has to match before the static_cast below, since the registry may have
        // built an object of another class. A rejected object is deleted here because nothing else
        // owns it yet.
        if (object && object->ClassId() != T::ClassIdValue) {
            delete object;
            object = nullptr;
        }
        if (object)
            list.InsertAt(static_cast<T*>(object), -1);
    }
}

template <class T>
bool CopyArray(ShellArray<T>& to, const ShellArray<T>& from)
{
    // The target is emptied first, so both arguments must be different arrays; given the same one
    // twice, the entries would be gone before the copy. The new capacity equals the source count,
    // without the source's spare room.
    to.Free();
    if (from.count <= 0)
        return true;
    if (!to.SetCapacity(from.count))
        return false;
    memcpy(static_cast<void*>(to.data), from.data, size_t(from.count) * sizeof(T));
    to.count = from.count;
    return true;
}

// Walks a run list (a count n, then n vertex indices, run after run) and
// calls add for every run that is whole and names only existing vertices.
template <class F>
int32_t ForEachRun(const ShellArray<int32_t>& runs, int32_t vertexCount, F add)
{
    int32_t total = 0;
    int32_t at = 0;
    while (at < runs.count) {
        const int32_t n = runs[at];
        // Comparing with the entries left after the count word avoids the overflow that at + n
        // could cause. With runs 3,0,1,2,4,2,1,3,5 the walk reads n = 3 at 0 and n = 4 at 4, then
        // stops at 9; had the second count been 5, it would exceed the 4 entries left and end the
        // walk.
        if (n < 0 || n > runs.count - at - 1)
            break; // a run longer than the list: the rest is damaged
        const int32_t* e = runs.data + at + 1;
        // A run naming a missing vertex is skipped whole, but its length is still believed, so the
        // walk goes on with the next run.
        if (AllInRange(e, n, vertexCount))
            total += add(e, n);
        at += n + 1;
    }
    return total;
}

} // namespace

// ---- stream form ---------------------------------------------------------------

void Shell3D::Serialise(StoreArchive& archive)
{
    // The same statements serve writing and reading, so their order is the stored layout: moving,
    // adding or dropping a transfer changes what both directions expect. Steps that rebuild or
    // release members are guarded by this flag.
    const bool reading = archive.IsReading();

    // Section 0.
    archive.TransferInt32(shellId);
    archive.TransferInt32(buildOptions);
    archive.NextSection();

    // Section 1: drawing attributes and identity.
    TransferColour(archive, surfaceColour);
    TransferColour(archive, lineColour);
    archive.TransferText(fontName);
    archive.TransferText(lineStyle);
    int32_t hasTransform = transform ? 1 : 0;
    if (reading) {
        // The old matrix goes before the flag is read, and the flag starts at 0, so a failed read
        // leaves the shell without a transform.
        delete transform;
        transform = nullptr;
        hasTransform = 0;
    }
    archive.TransferInt32(hasTransform);
    if (hasTransform) {
        if (reading)
            transform = new (std::nothrow) Matrix3D();
        // On writing, the flag is 1 only when a transform exists, so the error branch is reached
        // only when a new matrix could not be allocated while reading. Its data would then be left
        // unread in the stream.
        if (transform)
            archive.TransferObject(transform);
        else
            archive.RaiseError(StoreArchive::ErrorReadShort);
    }
    archive.Transfer(globalId.low);
    archive.Transfer(globalId.high);
    archive.TransferInt32(lineWeight);
    archive.TransferText(tag);
    archive.TransferText(description);
    archive.TransferText(textStyleName);
    archive.TransferDouble(creaseCosine);
    archive.TransferText(layerName);
    archive.NextSection();

    // Section 2: the mesh and its tables. The legacy run lists are written
    // empty and turned into facets once the whole object is read.
    ShellArray<int32_t> legacyFacets, legacyTriStrips, legacyQuadStrips, legacyFans;
    // The cache is not part of the stream, so it is dropped here; otherwise entries made for the
    // previous mesh would outlive it.
    if (reading)
        displayCache.Free();
    TransferArray(archive, vertices);
    TransferArray(archive, normals);
    TransferArray(archive, legacyFacets);
    TransferArray(archive, quads);
    TransferArray(archive, triangles);
    TransferArray(archive, legacyTriStrips);
    TransferArray(archive, legacyQuadStrips);
    TransferArray(archive, legacyFans);
    TransferArray(archive, arcs);
    TransferArray(archive, vertexInfo);
    TransferArray(archive, lines);
    TransferArray(archive, polylines);
    archive.TransferInt32(stateFlags);
    TransferArray(archive, silhouetteEdges);
    TransferEnds(archive);
    archive.NextSection();

    // Section 3: visible edge chains.
    TransferEdges(archive);
    archive.NextSection();

    // Section 4: sub-shells.
    if (reading)
        DeleteSubShells();
    TransferObjects(archive, subShells);
    archive.NextSection();

    // Section 5: owned records.
    TransferObjects(archive, propertySets);
    TransferObjects(archive, texts);
    TransferObjects(archive, dimensions);
    TransferPoints(archive);
    archive.EndObject();

    if (!reading)
        return;
    // The check waits until the whole object is read, since it needs the vertex count from section
    // 2 and the chains from section 3. The legacy runs are not covered by it; ForEachRun tests
    // them against the vertex count as it walks them.
    if (!CheckStoredIndices()) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    // Tags for the stored facets are set up before the legacy runs add more. In the other order,
    // the reset would also wipe the tags given to the converted facets.
    ResetFacetTags();
    if (legacyFacets.count)
        ConvertLegacyFacets(legacyFacets);
    if (legacyQuadStrips.count)
        AddQuadStrips(legacyQuadStrips);
    if (legacyTriStrips.count)
        AddTriangleStrips(legacyTriStrips);
    if (legacyFans.count)
        AddTriangleFans(legacyFans);
}

void Shell3D::TransferEnds(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        int32_t n = ends.count;
        archive.TransferInt32(n);
        if (n > 0) {
            // The record size is written only when there are records, and the reader likewise
            // returns on a zero count before asking for it. Both sides must keep this rule or the
            // following fields shift.
            int32_t size = EndRecordSize;
            archive.TransferInt32(size);
            archive.TransferBytes(ends.data, uint32_t(n) * uint32_t(EndRecordSize));
        }
        return;
    }
    ends.Free();
    int32_t n = 0;
    if (!archive.TransferInt32(n) || n == 0)
        return;
    int32_t size = 0;
    if (n < 0 || !archive.TransferInt32(size) || size <= 0) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    if (!archive.CountFits(n, uint32_t(size)))
        return;
    if (!ends.SetCapacity(n)) {
        archive.RaiseError(StoreArchive::ErrorReadShort);
        return;
    }
    if (size == EndRecordSize) {
        if (archive.TransferBytes(ends.data, uint32_t(n) * uint32_t(EndRecordSize)))
            ends.count = n;
        return;
    }
    // Records of another size: the common part of each, the rest zero.
    uint8_t* record = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(uint64_t(size)));
    if (!record) {
        archive.RaiseError(StoreArchive::ErrorReadShort);
        return;
    }
    // The whole stored record is always read so that the next one starts in the right place, but
    // only the shared part is copied. A stored size of 40 fills the first 40 bytes and leaves the
    // rest as Clear set it; a size of 80 copies 72 and ignores the last 8.
    const size_t common = size_t(size < EndRecordSize ? size : EndRecordSize);
    for (int32_t i = 0; i < n; ++i) {
        if (!archive.TransferBytes(record, uint32_t(size)))
            break;
        ShellEnd end;
        end.Clear();
        memcpy(static_cast<void*>(&end), record, common);
        // Capacity for n records was reserved above, so these appends do not allocate. If a record
        // cannot be read, the ones already appended stay and the scratch record is still freed.
        ends.Append(end);
    }
    VokHeap::Instance()->Free(record);
}

void Shell3D::TransferEdges(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        int32_t slots = edges.count;
        archive.TransferInt32(slots);
        for (int32_t i = 0; i < slots; ++i) {
            // Each slot is its vertex indices followed by the end mark, and an empty slot is the
            // mark alone. Two slots, one with the chain 4, 7 and one empty, are stored as 2, 4, 7,
            // -2, -2.
            for (EdgeChain* node = edges[i]; node; node = node->next)
                archive.TransferInt32(node->vertex);
            int32_t end = EdgeChainEnd;
            archive.TransferInt32(end);
        }
        return;
    }
    ClearEdges(false);
    int32_t slots = 0;
    if (!archive.TransferInt32(slots) || slots == 0)
        return;
    // Every slot takes at least its end mark.
    if (!archive.CountFits(slots, 4))
        return;
    if (!edges.SetCapacity(slots)) {
        archive.RaiseError(StoreArchive::ErrorReadShort);
        return;
    }
    for (int32_t i = 0; i < slots; ++i) {
        EdgeChain* first = nullptr;
        EdgeChain* last = nullptr;
        for (;;) {
            int32_t v = EdgeChainEnd;
            if (!archive.TransferInt32(v)) {
                // The section ended inside a chain.
                archive.RaiseError(StoreArchive::ErrorDamaged);
                // The chain being built is not in edges yet, so it must be freed here. Chains of
                // earlier slots already belong to edges and stay there.
                EdgeChain::DeleteChain(first);
                return;
            }
            if (v == EdgeChainEnd)
                break;
            EdgeChain* node = EdgeChain::Make(v);
            if (!node) {
                archive.RaiseError(StoreArchive::ErrorReadShort);
                EdgeChain::DeleteChain(first);
                return;
            }
            // Keeping a pointer to the last node preserves the stored order and avoids walking the
            // chain again for each new vertex.
            if (last)
                last->next = node;
            else
                first = node;
            last = node;
        }
        // A slot without vertices appends null rather than being left out, so every later chain
        // keeps its slot number.
        edges.Append(first);
    }
}

void Shell3D::TransferPoints(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        int32_t n = points.Count();
        archive.TransferInt32(n);
        for (int32_t i = 0; i < n; ++i)
            archive.WriteObject(&points.At(i));
        return;
    }
    points.RemoveAll();
    int32_t n = 0;
    if (!archive.TransferInt32(n) || n == 0)
        return;
    if (!archive.CountFits(n, 12))
        return;
    // The archive's error bits are tested before each point, so a damaged stream ends the loop
    // instead of adding default points up to the stored count.
    for (int32_t i = 0; i < n && archive.ErrorBits() == 0; ++i) {
        Point3D p;
        archive.TransferObject(&p);
        points.InsertAt(p, -1);
    }
}

// Tags are not stored or copied: a shell that keeps tags gets tag 0 for each
// facet it has, so that the tags of facets added later stay in step.
void Shell3D::ResetFacetTags()
{
    // Old tags are dropped even when the shell keeps none. The new number comes from the index
    // arrays, so these must be filled first: 12 triangle indices give 4 tags, and 8 quad indices
    // give 2.
    triangleTags.Free();
    quadTags.Free();
    if (!KeepsTags())
        return;
    const int32_t zero = 0;
    if (triangleTags.SetCapacity(triangles.count / 3))
        for (int32_t i = 0; i < triangles.count / 3; ++i)
            triangleTags.Append(zero);
    if (quadTags.SetCapacity(quads.count / 4))
        for (int32_t i = 0; i < quads.count / 4; ++i)
            quadTags.Append(zero);
}

// Every index that names a vertex names an existing one.
bool Shell3D::CheckStoredIndices() const
{
    const int32_t v = vertices.count;
    // Facets are stored as flat index lists, three entries per triangle and four per quad. A count
    // such as 7 triangle indices would leave a partial facet at the end, so the shell is refused.
    if (triangles.count % 3 != 0 || quads.count % 4 != 0)
        return false;
    if (!AllInRange(triangles.data, triangles.count, v) || !AllInRange(quads.data, quads.count, v))
        return false;
    for (int32_t i = 0; i < lines.count; ++i)
        if (!IndexInRange(lines[i].a, v) || !IndexInRange(lines[i].b, v))
            return false;
    for (int32_t i = 0; i < arcs.count; ++i)
        if (!IndexInRange(arcs[i].first, v) || !IndexInRange(arcs[i].second, v)
            || !IndexInRange(arcs[i].third, v))
            return false;
    for (int32_t i = 0; i < edges.count; ++i)
        for (const EdgeChain* node = edges[i]; node; node = node->next)
            if (!IndexInRange(node->vertex, v))
                return false;
    return true;
}

// ---- legacy facet runs -------------------------------------------------------------

int32_t Shell3D::ConvertLegacyFacets(ShellArray<int32_t>& runs)
{
    // Runs of three and four corners become a triangle and a quad; any other length adds nothing.
    // The result is the sum of what AddTriangle and AddQuad return, and the run list is emptied
    // afterwards, as in the strip and fan methods below.
    const int32_t total = ForEachRun(runs, vertices.count, [this](const int32_t* e, int32_t n) {
        ReserveFacets(1, n);
        if (n == 3)
            return AddTriangle(e[0], e[1], e[2], false, nullptr, 0);
        if (n == 4)
            return AddQuad(e[0], e[1], e[2], e[3], false, nullptr, 0);
        return 0;
    });
    runs.Free();
    return total;
}

int32_t Shell3D::AddQuadStrips(ShellArray<int32_t>& runs)
{
    const int32_t total = ForEachRun(runs, vertices.count, [this](const int32_t* e, int32_t n) {
        if (n <= 3)
            return 0;
        ReserveFacets((n - 2) / 2, 4);
        int32_t added = 0;
        // Vertices come in pairs across the strip, and the second pair is swapped so that the
        // corners go round the quad instead of crossing. Six entries give (e0, e1, e3, e2) and
        // (e2, e3, e5, e4), matching the (6 - 2) / 2 = 2 reserved; an odd last entry is ignored.
        for (int32_t b = 0; 2 * b + 3 < n; ++b)
            added += AddQuad(e[2 * b], e[2 * b + 1], e[2 * b + 3], e[2 * b + 2], false, nullptr, 0);
        return added;
    });
    runs.Free();
    return total;
}

int32_t Shell3D::AddTriangleStrips(ShellArray<int32_t>& runs)
{
    const int32_t total = ForEachRun(runs, vertices.count, [this](const int32_t* e, int32_t n) {
        if (n <= 2)
            return 0;
        ReserveFacets(n - 2, 3);
        int32_t added = 0;
        // Every second triangle is listed backwards, because neighbours in a strip otherwise
        // alternate in winding. Five entries give (e0, e1, e2), (e3, e2, e1) and (e2, e3, e4), all
        // turning the same way.
        for (int32_t i = 2; i < n; ++i)
            added += (i % 2 == 0) ? AddTriangle(e[i - 2], e[i - 1], e[i], false, nullptr, 0)
                                  : AddTriangle(e[i], e[i - 1], e[i - 2], false, nullptr, 0);
        return added;
    });
    runs.Free();
    return total;
}

int32_t Shell3D::AddTriangleFans(ShellArray<int32_t>& runs)
{
    const int32_t total = ForEachRun(runs, vertices.count, [this](const int32_t* e, int32_t n) {
        if (n <= 2)
            return 0;
        ReserveFacets(n - 2, 3);
        int32_t added = 0;
        // All triangles share the first entry and take the others in neighbouring pairs: five
        // entries give (e0, e1, e2), (e0, e2, e3) and (e0, e3, e4), the n - 2 = 3 reserved above.
        for (int32_t i = 2; i < n; ++i)
            added += AddTriangle(e[0], e[i - 1], e[i], false, nullptr, 0);
        return added;
    });
    runs.Free();
    return total;
}

int32_t Shell3D::AddFacetRecord(const int32_t* indices, int32_t corners, bool accumulate,
                                const Point3D* normal, int32_t tagValue)
{
    // Null indices or a corner count other than 3 or 4 give 0 and add nothing. The indices are
    // passed on as they are, without the range test that the run lists get.
    if (!indices)
        return 0;
    if (corners == 3)
        return AddTriangle(indices[0], indices[1], indices[2], accumulate, normal, tagValue);
    if (corners == 4)
        return AddQuad(indices[0], indices[1], indices[2], indices[3], accumulate, normal,
                       tagValue);
    return 0;
}

// ---- copies ------------------------------------------------------------------------

Shell3D* Shell3D::Clone() const
{
    // CopyContentFrom may stop halfway when memory is short, so a partial copy is deleted and null
    // returned. The caller owns the shell it gets.
    Shell3D* copy = new (std::nothrow) Shell3D(shellId);
    if (!copy)
        return nullptr;
    if (!copy->CopyContentFrom(*this)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool Shell3D::CopyContentFrom(const Shell3D& from)
{
    // The source must be another shell, since the target's arrays are emptied before they are
    // filled. A false return can leave this shell partly copied, which is why Clone discards it.
    shellId = from.shellId;
    buildOptions = from.buildOptions;
    if (!CopyArray(vertices, from.vertices) || !CopyArray(normals, from.normals)
        || !CopyArray(quads, from.quads) || !CopyArray(triangles, from.triangles)
        || !CopyArray(vertexInfo, from.vertexInfo))
        return false;
    // This has to follow the copies of triangles and quads, whose counts decide how many tags are
    // made.
    ResetFacetTags();
    ClearEdges(false);
    if (from.edges.count > 0) {
        if (!edges.SetCapacity(from.edges.count))
            return false;
        for (int32_t i = 0; i < from.edges.count; ++i) {
            EdgeChain* chain = nullptr;
            if (const EdgeChain* source = from.edges[i]) {
                chain = EdgeChain::Make(source->vertex);
                if (!chain)
                    return false;
                chain->CopyFrom(source);
            }
            // Empty slots are copied as null, so slot numbers agree in both shells.
            edges.Append(chain);
        }
    }
    if (!CopyArray(lines, from.lines) || !CopyArray(arcs, from.arcs)
        || !CopyArray(polylines, from.polylines)
        || !CopyArray(silhouetteEdges, from.silhouetteEdges))
        return false;
    stateFlags = from.stateFlags;
    if (!CopyArray(ends, from.ends))
        return false;
    // The shell owns its colours and transform through plain pointers, so the old objects are
    // deleted and new ones made. Sharing the source's pointers would have both shells delete the
    // same object.
    delete surfaceColour;
    surfaceColour = from.surfaceColour ? new (std::nothrow) RGBColour(*from.surfaceColour) : nullptr;
    delete lineColour;
    lineColour = from.lineColour ? new (std::nothrow) RGBColour(*from.lineColour) : nullptr;
    lineWeight = from.lineWeight;
    creaseCosine = from.creaseCosine;
    textStyleName = from.textStyleName;
    fontName = from.fontName;
    lineStyle = from.lineStyle;
    delete transform;
    transform = from.transform ? from.transform->Clone() : nullptr;
    globalId = from.globalId;
    tag = from.tag;
    description = from.description;

    propertySets.DeleteAll(true);
    for (int32_t i = 0; i < from.propertySets.Count(); ++i)
        if (const VokPropertySet* set = from.propertySets.Items()[i])
            if (VokPropertySet* c = ClonePropertySet(*set))
                propertySets.InsertAt(c, -1);
    texts.DeleteAll(true);
    for (int32_t i = 0; i < from.texts.Count(); ++i)
        if (const VokAnnotation* a = from.texts.Items()[i])
            if (VokAnnotation* c = new (std::nothrow) VokAnnotation(*a))
                texts.InsertAt(c, -1);
    dimensions.DeleteAll(true);
    for (int32_t i = 0; i < from.dimensions.Count(); ++i)
        if (const VokDimension* d = from.dimensions.Items()[i])
            if (VokDimension* c = new (std::nothrow) VokDimension(*d))
                dimensions.InsertAt(c, -1);
    DeleteSubShells();
    for (int32_t i = 0; i < from.subShells.Count(); ++i) {
        const Shell3D* sub = from.subShells.Items()[i];
        if (!sub)
            continue;
        // Clone calls CopyContentFrom again for each sub-shell, so the whole tree is copied. A
        // sub-shell that cannot be cloned fails the entire copy, whereas empty slots are passed
        // over.
        Shell3D* c = sub->Clone();
        if (!c)
            return false;
        subShells.InsertAt(c, -1);
    }
    return true;
}

// ---- memory estimate ----------------------------------------------------------------

int64_t Shell3D::MemorySize() const
{
    // Sums four-byte words by capacity rather than count, so reserved but unused room is included:
    // a vertex capacity of 8 adds 24 words, or 96 bytes. Arcs weigh 4 words each, lines, edge
    // slots and vertex info 2. The 64-bit casts keep large shells from overflowing.
    int64_t words = 18 * int64_t(ends.capacity) + 3 * int64_t(normals.capacity)
                    + 3 * int64_t(vertices.capacity)
                    + 2 * (2 * int64_t(arcs.capacity) + lines.capacity + edges.capacity
                           + vertexInfo.capacity)
                    + displayCache.capacity + silhouetteEdges.capacity + polylines.capacity
                    + quadTags.capacity + quads.capacity + triangleTags.capacity
                    + triangles.capacity + 166;
    int64_t bytes = 4 * words;
    // The slot pointers are already in the word sum; the nodes hanging from them are separate
    // blocks, so they are added one by one.
    for (int32_t i = 0; i < edges.count; ++i)
        for (const EdgeChain* node = edges[i]; node; node = node->next)
            bytes += 16;
    if (surfaceColour)
        bytes += 4;
    if (lineColour)
        bytes += 4;
    if (transform)
        bytes += 176;
    bytes += 8;
    for (int32_t i = 0; i < texts.Count(); ++i)
        if (const VokAnnotation* a = texts.Items()[i])
            bytes += a->MemorySize();
    for (int32_t i = 0; i < dimensions.Count(); ++i)
        if (dimensions.Items()[i])
            bytes += 248;
    for (int32_t i = 0; i < subShells.Count(); ++i)
        if (const Shell3D* s = subShells.Items()[i])
            bytes += s->MemorySize();
    return bytes;
}

// ---- proxy files -----------------------------------------------------------------

bool Shell3D::SaveToFile(const char16_t* path)
{
    if (!path || !*path)
        return false;
    StoreArchive archive(path, StoreArchive::Writing, ProxyFileVersion, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
    if (archive.HasError())
        return false;
    archive.WriteObject(this);
    // The write result is taken before closing, and CloseFile stands first in the return so that
    // it runs even after a failed write. Success needs both.
    const bool written = !archive.HasError();
    return archive.CloseFile() && written;
}

bool Shell3D::LoadFromFile(const char16_t* path, ArchiveMonitor* messages)
{
    if (!path || !*path)
        return false;
    const int32_t accepted[] = { ProxyFileVersion, -1 };
    StoreArchive archive(path, StoreArchive::Reading, ProxyFileVersion,
                         StoreArchive::ErrorEndOfFile, accepted, false,
                         StoreArchive::TextModeDefault);
    if (messages)
        archive.SetMonitor(messages);
    if (archive.HasError())
        return false;
    // The file must hold a shell; anything else is not read into this one.
    Storable* probe = archive.ReadObjectHeader(true, false);
    if (!probe)
        return false;
    const bool isShell = probe->ClassId() == ClassIdValue;
    delete probe;
    if (!isShell) {
        // Serialise ends the object itself, so this explicit call is needed only on the path that
        // skips it. The shell is still unchanged at this point.
        archive.EndObject();
        return false;
    }
    // From here the old content is being replaced, so a false result can leave this shell with a
    // mixture or only part of the stored data.
    Serialise(archive);
    return !archive.HasError();
}
