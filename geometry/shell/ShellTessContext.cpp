/*
 * Cuts one polygon contour into triangles with the tessellator of the Windows GLU library and adds
 * them to a shell. Run feeds the points in, and GLU calls the free functions below with the
 * context as their data pointer. They gather vertices in threes, and AddCorner passes a full
 * triangle to the shell with the group, normal and tag given to the constructor. The GLU entry
 * points sit in one table shared by all contexts and filled at first use. Points that GLU makes at
 * crossings live in records the context frees when it is destroyed.
 */
#include "geometry/shell/ShellTessContext.h"

#include <windows.h>

#include "core/VokHeap.h"
#include "geometry/shell/Shell3D.h"

namespace {

// Tessellator constants of the GLU interface.
const unsigned GluTessBeginData = 100106;
const unsigned GluTessVertexData = 100107;
const unsigned GluTessEndData = 100108;
const unsigned GluTessErrorData = 100109;
const unsigned GluTessEdgeFlagData = 100110;
const unsigned GluTessCombineData = 100111;
const unsigned GluTessWindingRule = 100140;
const unsigned GlTriangles = 4;

typedef void(WINAPI* GluCallback)();
typedef void*(WINAPI* NewTessFn)();
typedef void(WINAPI* DeleteTessFn)(void*);
typedef void(WINAPI* TessCallbackFn)(void*, unsigned, GluCallback);
typedef void(WINAPI* TessPropertyFn)(void*, unsigned, double);
typedef void(WINAPI* TessBeginPolygonFn)(void*, void*);
typedef void(WINAPI* TessPlainFn)(void*);
typedef void(WINAPI* TessVertexFn)(void*, double*, void*);

template <class F>
F Resolve(HMODULE module, const char* name)
{
    // GetProcAddress returns null for a missing export, and that null survives both casts, so
    // Ready can test for it. Going through void* avoids compiler warnings about casts between
    // unlike function types.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

template <class F>
GluCallback AsCallback(F f)
{
    return reinterpret_cast<GluCallback>(reinterpret_cast<void*>(f));
}

struct GluTess
{
    bool loaded = false;
    NewTessFn newTess = nullptr;
    DeleteTessFn deleteTess = nullptr;
    TessCallbackFn callback = nullptr;
    TessPropertyFn property = nullptr;
    TessBeginPolygonFn beginPolygon = nullptr;
    TessPlainFn beginContour = nullptr;
    TessVertexFn vertex = nullptr;
    TessPlainFn endContour = nullptr;
    TessPlainFn endPolygon = nullptr;

    // Tries the library once and then answers from the stored pointers. One missing export is
    // enough to make the whole table count as unavailable.
    bool Ready()
    {
        if (!loaded) {
            // Set before the attempt, so a failed load is not tried again on later calls.
            loaded = true;
            HMODULE module = LoadLibraryW(u"glu32.dll");
            if (module) {
                newTess = Resolve<NewTessFn>(module, "gluNewTess");
                deleteTess = Resolve<DeleteTessFn>(module, "gluDeleteTess");
                callback = Resolve<TessCallbackFn>(module, "gluTessCallback");
                property = Resolve<TessPropertyFn>(module, "gluTessProperty");
                beginPolygon = Resolve<TessBeginPolygonFn>(module, "gluTessBeginPolygon");
                beginContour = Resolve<TessPlainFn>(module, "gluTessBeginContour");
                vertex = Resolve<TessVertexFn>(module, "gluTessVertex");
                endContour = Resolve<TessPlainFn>(module, "gluTessEndContour");
                endPolygon = Resolve<TessPlainFn>(module, "gluTessEndPolygon");
            }
        }
        return newTess && deleteTess && callback && property && beginPolygon && beginContour
               && vertex && endContour && endPolygon;
    }
};

GluTess& Glu()
{
    static GluTess glu;
    return glu;
}

// A new batch of triangles must not start with corners left over from an earlier one.
void WINAPI OnBegin(unsigned type, void* data)
{
    if (type == GlTriangles)
        static_cast<ShellTessContext*>(data)->cornerCount = 0;
}

// The pointer is either a record that Run passed to GLU or one made by OnCombine. Both hold x, y
// and z in their first three doubles.
void WINAPI OnVertex(void* vertex, void* data)
{
    const double* r = static_cast<const double*>(vertex);
    if (!r)
        return; // a combine record that could not be made
    static_cast<ShellTessContext*>(data)->AddCorner(Point3D(r[0], r[1], r[2]));
}

// The empty body matters: while an edge flag callback is registered, GLU sends separate triangles
// and no fans or strips. AddCorner relies on that when it takes three vertices in a row as one
// triangle.
void WINAPI OnEdgeFlag(unsigned char, void*)
{
}

void WINAPI OnEnd(void*)
{
}

// Copies the crossing point into a record of the context, because the vertex handed back must
// outlive this call until its triangles are sent.
void WINAPI OnCombine(double coords[3], void**, float*, void** out, void* data)
{
    double* r = static_cast<ShellTessContext*>(data)->NewCombineRecord();
    if (r) {
        r[0] = coords[0];
        r[1] = coords[1];
        r[2] = coords[2];
    }
    *out = r;
}

void WINAPI OnError(unsigned code, void* data)
{
    static_cast<ShellTessContext*>(data)->error = int32_t(code);
}

} // namespace

ShellTessContext::ShellTessContext(Shell3D* s, const Point3D* n, int32_t g, int32_t f, int32_t t)
    : cornerCount(0), shell(s), hasNormal(n != nullptr), normal(n ? *n : Point3D()), group(g),
      from(f), tag(t), records(nullptr), error(0)
{
}

ShellTessContext::~ShellTessContext()
{
    VokHeap::Instance()->Free(records);
    for (int32_t i = 0; i < combineRecords.count; ++i)
        VokHeap::Instance()->Free(combineRecords[i]);
}

void ShellTessContext::CollectCorner(const Point3D& p)
{
    if (cornerCount < 3)
        corners[cornerCount++] = p;
}

void ShellTessContext::AddCorner(const Point3D& p)
{
    CollectCorner(p);
    if (cornerCount == 3) {
        // Passing null when no normal was given keeps the default Point3D in the field from being
        // taken for one.
        shell->AddPolygon(corners, 3, group, hasNormal ? &normal : nullptr, from, nullptr, false,
                          Shell3D::WindingOdd, tag);
        cornerCount = 0;
    }
}

double* ShellTessContext::NewCombineRecord()
{
    double* r = static_cast<double*>(VokHeap::Instance()->Alloc(6 * sizeof(double)));
    if (!r)
        return nullptr;
    if (!combineRecords.Append(r)) {
        // A record that is not in the list would never be reached by the destructor.
        VokHeap::Instance()->Free(r);
        return nullptr;
    }
    r[3] = 3.3;
    r[4] = 4.4;
    r[5] = 5.5;
    return r;
}

bool ShellTessContext::Run(const Point3D* points, int32_t n, int32_t rule)
{
    GluTess& glu = Glu();
    if (n <= 0 || !glu.Ready())
        return false;
    void* tess = glu.newTess();
    if (!tess)
        return false;
    // The count is widened before multiplying, so a large n cannot overflow 32 bits; 5 points take
    // 5 * 6 * 8 = 240 bytes.
    records = static_cast<double*>(VokHeap::Instance()->Alloc(uint64_t(n) * 6 * sizeof(double)));
    if (!records) {
        glu.deleteTess(tess);
        return false;
    }
    glu.callback(tess, GluTessBeginData, AsCallback(&OnBegin));
    glu.callback(tess, GluTessVertexData, AsCallback(&OnVertex));
    glu.callback(tess, GluTessEdgeFlagData, AsCallback(&OnEdgeFlag));
    glu.callback(tess, GluTessEndData, AsCallback(&OnEnd));
    glu.callback(tess, GluTessCombineData, AsCallback(&OnCombine));
    glu.callback(tess, GluTessErrorData, AsCallback(&OnError));
    glu.property(tess, GluTessWindingRule, double(rule));
    // The context given here comes back as the last argument of the callbacks registered above.
    glu.beginPolygon(tess, this);
    glu.beginContour(tess);
    for (int32_t i = 0; i < n; ++i) {
        double* r = records + 6 * i;
        r[0] = points[i].x;
        r[1] = points[i].y;
        r[2] = points[i].z;
        r[3] = 3.3;
        r[4] = 4.4;
        r[5] = 5.5;
        // The record serves both as coordinates and as the data that OnVertex receives, so it has
        // to stay in place until the polygon has ended.
        glu.vertex(tess, r, r);
    }
    glu.endContour(tess);
    glu.endPolygon(tess);
    glu.deleteTess(tess);
    // GLU sends its triangles no later than endPolygon, so the input records can go now. Clearing
    // the pointer keeps the destructor from freeing the block twice.
    VokHeap::Instance()->Free(records);
    records = nullptr;
    return true;
}
