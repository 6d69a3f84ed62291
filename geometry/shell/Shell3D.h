// Shell3D: the tessellated 3D mesh that the views draw: float vertices with a
// normal each, triangles and quads by vertex index, visible edge chains, line
// work, silhouette candidates, ends, texts, dimensions, property sets,
// drawing attributes, an optional placement and a tree of sub-shells.
#ifndef VOK_GEOMETRY_SHELL3D_H
#define VOK_GEOMETRY_SHELL3D_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/shell/ShellArray.h"
#include "persist/Storable.h"

class ArchiveMonitor;
class StoreArchive;
class Facet3D;
class IntersectPoint3D;
class Checksum64;
class Matrix3D;
class Part;
class Rect3D;
class Tristrip3D;
class VokAnnotation;
class VokDimension;
class VokPropertySet;

struct ShellVertex
{
    float x, y, z;
};

struct ShellVertexInfo
{
    int32_t group;       // smoothing group; -1 matches every group
    int32_t normalCount; // contributions to the normal minus one; -1 = placeholder
};

struct ShellLine
{
    int32_t a, b;
};

struct ShellArc
{
    int32_t first, second, third, isCircle;
};

// A connection end of the item a shell shows; stored byte for byte.
struct ShellEnd
{
    float position[3];
    float axisA[3];
    float axisB[3];
    float axisC[3];
    int32_t shape; // 0 not set, 1 rectangular, 2 round, 3 oval
    int32_t padding;
    double size1;
    double size2;

    void Clear();
    bool IsEqual(const ShellEnd& other) const;
};
static_assert(sizeof(ShellEnd) == 72, "ShellEnd is stored byte for byte");

// One node of a visible-edge chain; consecutive nodes form an edge.
struct EdgeChain
{
    int32_t vertex;
    EdgeChain* next;

    // A new single node, or null when memory is short.
    static EdgeChain* Make(int32_t vertex);
    static void DeleteChain(EdgeChain* chain);
    EdgeChain* LastNode();
    // Reverses the vertex order; the nodes stay in place.
    void Reverse();
    // Takes the other chain's vertices, reusing this first node.
    void CopyFrom(const EdgeChain* other);
};

struct ShellGlobalId
{
    uint64_t low;
    uint64_t high;
};

class Shell3D : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16100701;
    static constexpr int32_t OptionKeepQuads = 1;
    static constexpr int32_t OptionVertexArrays = 16;
    static constexpr int32_t OptionKeepTags = 32;
    static constexpr int32_t StateSilhouetteValid = 1;
    static constexpr int32_t StateMatchByPosition = 2;
    static constexpr int32_t StateRebuildEdges = 4;
    static constexpr int32_t StateNoSharing = 128;
    static constexpr int32_t NoSharing = 2147483647;
    static constexpr int32_t WindingOdd = 100130;
    static constexpr int32_t WindingPositive = 100132;

    explicit Shell3D(int32_t id = 0);
    Shell3D(const Shell3D&) = delete;
    Shell3D& operator=(const Shell3D&) = delete;
    ~Shell3D() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // ---- life and the sub-shell tree -------------------------------------
    void Clear(bool deleteSubShells, bool everything);
    void DeleteSubShells();
    void ClearEdges(bool recursive);
    int32_t FindSubShellIndex(int32_t id) const;
    Shell3D*& FindSubShell(int32_t id);
    Shell3D*& SubShellAt(int32_t index);
    bool RemoveSubShellAt(int32_t index);
    bool RemoveSubShell(int32_t id);
    Shell3D* GetSubShell(int32_t id, bool clear);

    void SetBuildOptions(int32_t value, bool recursive);
    void SetStateFlags(int32_t value, bool recursive);
    void SetLineColour(const RGBColour& colour, bool recursive);
    void SetTextStyleName(const char16_t* name, bool recursive);
    void SetFontName(const char16_t* name, bool recursive);
    void SetLineStyle(const char16_t* name, bool recursive);
    void SetDisplayLineStyle(const VokText& name, bool recursive);
    void SetLayerName(const char16_t* name, bool recursive);
    void SetLineWeight(int32_t value, bool recursive);

    bool IsEmpty(bool withSubShells) const;
    const Matrix3D& GetTransformOrIdentity() const;
    void Compact(bool recursive);

    // ---- building -------------------------------------------------------
    void ReserveFacets(int32_t count, int32_t corners);
    void Reserve(int32_t count, int32_t corners);
    int32_t AddVertex(const Point3D& position, const Point3D& normal, int32_t group, int32_t uses);
    int32_t AddSharedVertex(const Point3D& position, int32_t group, const Point3D& normal,
                            int32_t from, int32_t uses);
    int32_t AddTriangle(int32_t a, int32_t b, int32_t c, bool accumulate,
                        const Point3D* normal = nullptr, int32_t tag = 0);
    int32_t AddQuad(int32_t a, int32_t b, int32_t c, int32_t d, bool accumulate,
                    const Point3D* normal = nullptr, int32_t tag = 0);
    int32_t FindOrAddVertex(const Point3D& position, bool reuse);
    int32_t AddPolygon(const Point3D* corners, int32_t n, int32_t group, const Point3D* normal,
                       int32_t from, int32_t* indices, bool edges, int32_t rule = WindingOdd,
                       int32_t tag = 0);
    int32_t AddTristrip(Tristrip3D& strip, int32_t sharingMode);
    int32_t AddFacetByIndices(const int32_t* indices, int32_t n, int32_t edgeMask);
    int32_t AddEdge(int32_t a, int32_t b);
    bool IsEdge(int32_t a, int32_t b) const;
    int32_t EdgeChainPoints(int32_t slot, double* out) const;
    int32_t AddSilhouetteEdge(int32_t a, int32_t b, int32_t c, int32_t d);
    void ClearSilhouetteEdges(bool recursive);
    bool HasSilhouetteEdges(bool recursive) const;
    Point3D FacetNormal(int32_t i, int32_t j, int32_t k) const;
    Point3D GetNormal(int32_t i) const;
    void NormaliseNormals();
    int32_t RemoveFacet(int32_t facet);
    int32_t AddEnd(const ShellEnd& end);
    int32_t RemoveEnd(int32_t index);
    int32_t AddAnnotation(const char16_t* label, const char16_t* text, const Point3D& anchor,
                          const Point3D& offsetFrom, const Point3D& offsetTo, double textHeight,
                          double textAngle, int32_t viewMask, int32_t kind, double sizeA,
                          double sizeB, int32_t filter);
    VokPropertySet* FindPropertySet(const char16_t* name);
    VokPropertySet* PropertySetAt(int32_t index);
    int32_t RemovePropertySet(const char16_t* name);

    // ---- whole-shell operations ---------------------------------------------
    // Appends the other shell's geometry (and its sub-shells, matched by id);
    // with take the source is emptied and its chains and sub-shells move.
    Shell3D& Merge(Shell3D& source, bool withSubShells, bool take);
    void Transform(const Matrix3D& m, bool recursive);
    void Translate(const Point3D& offset, bool recursive);
    // The box of the vertices, transformed by m when given; all zero when empty.
    Rect3D GetBox(const Matrix3D* m, bool recursive) const;
    // Moves the mesh so that its box starts at the origin and keeps the offset
    // in the shell's transform; false for fewer than two vertices.
    bool Localise(bool firstFacet);
    // The outer contours of the flat part swept along direction by depth,
    // with the part as bottom and top faces when withCaps; the faces added.
    int32_t AddExtrusion(const Part& profile, const Point3D& direction, double depth, bool withCaps,
                         bool withEdges, int32_t group);
    // Keeps the side of the plane (the matrix's XY plane, normal Z) that
    // keepSide names (1 the side Z points to); the changes made.
    int32_t ClipByPlane(const Matrix3D& plane, int32_t keepSide, bool withSubShells);
    // With keepSide 1 cuts away what lies inside the cutter (both shells'
    // transforms applied); the changes made.
    int32_t ClipByShell(const Shell3D& cutter, int32_t keepSide, bool withSubShells);
    // Feeds the id tag, the vertex count and the vertices rounded to the
    // decimals (transformed by m when given).
    void GeometryChecksum(Checksum64& sum, int32_t decimals, const Matrix3D* m) const;
    // Takes the set; one of the same name takes its properties instead.
    VokPropertySet* MergePropertySet(VokPropertySet* set);
    // Import bookkeeping: an id tag and a reference number, not stored.
    int32_t GetIdTag() const { return idTag; }
    void SetIdTag(int32_t value) { idTag = value; }
    int32_t GetReference() const { return referenceNumber; }
    void SetReference(int32_t value) { referenceNumber = value; }

    // ---- storage and copies -------------------------------------------------
    // A deep copy of the shell and its tree (same globalId); null when memory is short.
    Shell3D* Clone() const;
    // Bytes held by the shell and its sub-shells.
    int64_t MemorySize() const;
    // Run lists (a count n, then n vertex indices, run after run) of old
    // files; each consumes its list and answers the facets it added. Runs
    // naming vertices that do not exist are skipped.
    int32_t ConvertLegacyFacets(ShellArray<int32_t>& runs);
    int32_t AddQuadStrips(ShellArray<int32_t>& runs);
    int32_t AddTriangleStrips(ShellArray<int32_t>& runs);
    int32_t AddTriangleFans(ShellArray<int32_t>& runs);
    // indices holds four entries; corners 3 or 4, else nothing is added.
    int32_t AddFacetRecord(const int32_t* indices, int32_t corners, bool accumulate,
                           const Point3D* normal, int32_t tag);
    // The ".V3D" proxy file: one shell in a stream of file version 1.
    bool SaveToFile(const char16_t* path);
    bool LoadFromFile(const char16_t* path, ArchiveMonitor* messages = nullptr);

    // ---- queries ----------------------------------------------------------
    int32_t GetShellId() const { return shellId; }
    void SetShellId(int32_t id) { shellId = id; }
    int32_t GetBuildOptions() const { return buildOptions; }
    int32_t HasNoVertexSharing() const { return (stateFlags & StateNoSharing) ? 1 : 0; }
    uint64_t& GlobalIdLow() { return globalId.low; }
    void SetGlobalIdLow(uint64_t value) { globalId.low = value; }
    uint64_t GetGlobalIdHigh() const { return globalId.high; }
    void StampGlobalIdHigh();
    ShellGlobalId GetGlobalId() const { return globalId; }
    void SetGlobalId(const ShellGlobalId& id) { globalId = id; }
    void SetSurfaceColour(const RGBColour& colour);
    RGBColour GetSurfaceColour() const;
    bool HasSurfaceColour() const { return surfaceColour != nullptr; }
    bool HasTransform() const { return transform != nullptr; }
    void SetTransform(const Matrix3D& m);
    void ResetTransform();
    VokText GetTag() const { return tag; }
    void SetTag(const char16_t* text) { tag = text ? text : u""; }
    VokText GetDescription() const { return description; }
    void SetDescription(const char16_t* text) { description = text ? text : u""; }
    VokText GetLayerName() const { return layerName; }
    double SetWeldTolerance(double value);
    double GetCreaseAngle() const;
    int32_t PropertySetCount() const { return propertySets.Count(); }
    int32_t SubShellCount() const { return subShells.Count(); }
    int32_t EndCount() const { return ends.count; }
    int32_t EdgeChainCount() const { return edges.count; }
    // The chain in slot i; null for a free slot or an index out of range.
    EdgeChain* EdgeChainAt(int32_t i) const { return edges.IsValid(i) ? edges.data[i] : nullptr; }
    ShellEnd& EndAt(int32_t i);
    ShellVertex& VertexAt(int32_t i);
    // A new point (owned by the caller) at vertex i, at the origin when i is
    // out of range; null when memory is short.
    IntersectPoint3D* VertexPoint(int32_t i);
    int32_t VertexCount() const { return vertices.count; }
    int32_t FacetCount() const { return triangles.count / 3 + quads.count / 4; }
    int32_t* FacetAt(int32_t i, int32_t* cornerCount = nullptr) const;
    // A new face record (owned by the caller), or null when i is no facet.
    Facet3D* FacetPolygon(int32_t i) const;
    VokDimension* GetLastDimension();
    void DetachEdgeSlots();

    bool IsSameVertex(int32_t i, int32_t j) const;
    int32_t FindVertex(const Point3D& p) const;
    int32_t FindSmoothVertex(const Point3D& p, int32_t group, const Point3D& normal,
                             int32_t first) const;
    int32_t NearestVertex(const Point3D& p, double* distance = nullptr) const;
    void MoveVertex(int32_t i, const Point3D& p, bool moveCoincident);
    void AccumulateVertexNormal(int32_t i, const Point3D& n, int32_t group, int32_t step);
    bool EdgeChainContains(const EdgeChain* chain, int32_t a, int32_t b) const;

    // ---- members ------------------------------------------------------------
    int32_t handle;
    int32_t displayIndex;
    int32_t shellId;
    int32_t buildOptions;
    ShellArray<ShellVertex> vertices;
    ShellArray<ShellVertex> normals;
    ShellArray<int32_t> triangles;
    ShellArray<int32_t> triangleTags;
    ShellArray<int32_t> quads;
    ShellArray<int32_t> quadTags;
    ShellArray<ShellVertexInfo> vertexInfo;
    ShellArray<EdgeChain*> edges;
    ShellArray<ShellLine> lines;
    ShellArray<ShellArc> arcs;
    ShellArray<int32_t> polylines;
    ShellArray<int32_t> silhouetteEdges;
    ShellArray<float> displayCache;
    DynPtrArray<VokPropertySet> propertySets;
    DynPtrArray<VokDimension> dimensions;
    DynPtrArray<VokAnnotation> texts;
    ShellArray<ShellEnd> ends;
    int32_t stateFlags;
    RGBColour* surfaceColour;
    RGBColour* lineColour;
    VokText textStyleName;
    VokText fontName;
    VokText lineStyle;
    VokText displayLineStyle;
    int32_t lineWeight;
    Matrix3D* transform;
    ShellGlobalId globalId;
    VokText tag;
    VokText description;
    VokText layerName;
    double weldTolerance;
    DynPtrArray<Shell3D> subShells;
    double creaseCosine;
    DynArray<Point3D> points;
    int32_t idTag = 0;
    int32_t referenceNumber = 0;

private:
    void TransferEnds(StoreArchive& archive);
    void TransferEdges(StoreArchive& archive);
    void TransferPoints(StoreArchive& archive);
    bool CheckStoredIndices() const;
    void ResetFacetTags();
    bool CopyContentFrom(const Shell3D& from);
    bool KeepsTags() const { return (buildOptions & OptionKeepTags) != 0; }
    void AddToNormal(int32_t i, const Point3D& n, bool replacePlaceholder);
    int32_t AddTessellated(const Point3D* corners, int32_t n, int32_t group,
                           const Point3D* normal, int32_t from, int32_t rule, int32_t tag);
};

// Walks the facets of a shell (triangles, then quads) and, when asked, those
// of its sub-shells depth first.
class ShellFacetIterator
{
public:
    explicit ShellFacetIterator(Shell3D* shell);
    ShellFacetIterator(const ShellFacetIterator& other);
    ShellFacetIterator& operator=(const ShellFacetIterator& other);
    ~ShellFacetIterator();

    int32_t* First(int32_t* cornerCount);
    int32_t* Seek(int32_t n, int32_t* cornerCount);
    int32_t* Next(int32_t* cornerCount);
    Shell3D* NextSubShell();

    Shell3D* shell;
    int32_t includeSubShells;
    ShellFacetIterator* child;
    int32_t subShellIndex;
    int32_t phase;
    int32_t position;
    int32_t facetNumber;

private:
    void Reset();
    int32_t* NextFromSubShells(int32_t* cornerCount);
};

#endif
