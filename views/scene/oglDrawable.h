// oglDrawable: the base of everything a 3D view draws as part of its scene.
// A drawable points at a model object (not owned unless it is a clone's copy),
// turns it into display lists, grips and hit results, and answers the view's
// questions about its kind, passes, bounds and visibility.
#ifndef VOK_VIEWS_SCENE_OGLDRAWABLE_H
#define VOK_VIEWS_SCENE_OGLDRAWABLE_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Rect3D.h"
#include "views/scene/GripPoint3D.h"
#include "views/scene/SnapCandidate.h"

class ContextMenuEntryList;
class JobOpenGL3DView;
class LayerDef;
class ManualNestJob;
class Matrix3D;
class Shell3D;
class VokDatabase;
class Window;

// GL texture names a drawable generated through the view.
struct TextureNameSet
{
    TextureNameSet() : names(nullptr), count(0), capacity(0) {}
    uint32_t* names;
    int32_t count;
    int32_t capacity;
    void Free();
    // Room for n more names; false when the heap refuses.
    bool Grow(int32_t n);
};

// One (drawable, grip index) pair of a grip pick.
struct GripRef
{
    oglDrawable* drawable;
    int32_t index;
    // The drawable's grip at the index, the shared empty grip otherwise.
    const GripPoint3D& GetGrip() const;
};

// The three values that find a drawable's object again after a rebuild.
struct DrawableIdentity
{
    int64_t objectId;
    FILETIME modified;
    int64_t linkedJobId;
};

class oglDrawable
{
public:
    // Kind codes, one bit per class.
    enum : int32_t {
        KindItem = 1,
        KindDesignObj = 2,
        KindAttacher = 4,
        KindDimension = 8,
        KindSchematic = 16,
        KindShell = 32,
        KindZone = 128,
        KindFrameLayout = 256,
        KindMultipleServiceLine = 512,
        KindCADNode = 1024,
        KindSchematicEx = 2048,
        KindClippingPlane = 4096,
        KindReferenceLine = 8192
    };
    // State bits.
    enum : uint32_t {
        StateSelected = 1,
        StateInView = 4,
        StatePickCandidate = 8,
        StateHighlighted = 16,
        StateOnTop = 32,
        StateInsidePickRegion = 0x80000000u
    };
    static constexpr uint32_t DirtyBounds = 0x80000000u;
    static constexpr uint32_t DirtyAll = 0xFFFFFFFFu;

    oglDrawable(void* modelObject, ManualNestJob* fromJob);
    virtual ~oglDrawable();
    oglDrawable(const oglDrawable&) = delete;
    oglDrawable& operator=(const oglDrawable&) = delete;

    // ---- virtual operations, in slot order -------------------------------------------
    virtual int32_t Build(JobOpenGL3DView* view, int32_t flag);
    virtual int32_t GetPassCount(JobOpenGL3DView* view) { return 0; }
    virtual int32_t Draw(JobOpenGL3DView* view, int32_t pass, int32_t drawStyle,
                         int32_t transparent)
    {
        return 0;
    }
    virtual void DrawLines(JobOpenGL3DView* view) {}
    virtual void DrawSurfaces(JobOpenGL3DView* view) {}
    // The edges alone, for the hover outline.
    virtual void DrawOutline(JobOpenGL3DView* view) {}
    virtual int32_t GetKind() const { return 0; }
    virtual int32_t EditProperties(Window* window) { return 0; }
    virtual VokText GetTipText(int32_t index, int32_t node) { return VokText(); }
    virtual VokText GetHitText(const SnapCandidate& hit) { return VokText(); }
    virtual int32_t IsHiddenIn(JobOpenGL3DView* view, int32_t checkLayers);
    virtual void* GetViewTag() const { return nullptr; }
    virtual int32_t SetViewTag(void* tag) { return 0; }
    virtual int32_t AddContextCommands(ContextMenuEntryList& menu) { return 0; }
    virtual Shell3D* GetShell() const { return nullptr; }
    virtual Matrix3D* GetMatrix() const { return nullptr; }
    virtual int32_t DrawsByLayer(JobOpenGL3DView* view) { return 0; }
    virtual int32_t AllocateLists(JobOpenGL3DView* view, int32_t count);
    virtual int32_t FreeLists(JobOpenGL3DView* view);
    virtual int32_t OwnsList(uint32_t list) const;
    virtual uint32_t GetList(int32_t index) const;
    virtual void SetSelected(int32_t on);
    virtual int32_t IsSelected() const { return (state & StateSelected) != 0; }
    virtual int32_t IsHighlighted(JobOpenGL3DView* view) const
    {
        return (state & StateHighlighted) != 0;
    }
    virtual int32_t IsTransparent(JobOpenGL3DView* view) const { return 0; }
    virtual int32_t DrawsOnTop(JobOpenGL3DView* view) const { return (state & StateOnTop) != 0; }
    virtual int32_t GetPickNameCount(JobOpenGL3DView* view) { return 0; }
    virtual oglDrawable* Clone(JobOpenGL3DView* view, int32_t flag) { return nullptr; }
    virtual int32_t GetPreDrawOrder() const { return -1; }
    virtual void PreDraw(JobOpenGL3DView* view) {}
    virtual int32_t GetEditFlags() const { return 0; }
    virtual int32_t BuildGrips(JobOpenGL3DView* view) { return 0; }
    virtual int32_t CanMoveGrip(int32_t index) const { return 0; }
    virtual void BeginDrag() {}
    virtual void EndDrag() {}
    virtual int32_t DragGrips(JobOpenGL3DView* view, const DynArray<int32_t>& gripIndexes,
                              const Point3D& delta, int32_t mode)
    {
        return 0;
    }
    virtual int64_t GetMemoryUsage() const;
    virtual int32_t GetPosition(Point3D& point) const { return 0; }
    virtual VokText GetName() const { return VokText(); }
    virtual int32_t HitTest(JobOpenGL3DView* view, const Point3D& rayOrigin,
                            const Point3D& rayDirection, DynPtrArray<SnapCandidate>& hits,
                            int32_t flags, double maxDistance, const Point3D* snap)
    {
        return 0;
    }
    virtual int64_t GetObjectId() const { return 0; }
    virtual FILETIME GetModifiedTime() const;
    virtual int32_t Transform(JobOpenGL3DView* view, const Matrix3D& matrix) { return 0; }
    virtual Rect3D GetBounds(JobOpenGL3DView* view) { return Rect3D(); }
    virtual int32_t IsEmpty() const { return 1; }

    // ---- plain operations -------------------------------------------------------------
    void SetStateFlag(uint32_t mask, int32_t on);
    int32_t GetListCount() const { return int32_t(listCount); }
    int32_t TestDirty(uint32_t mask) const { return (dirty & mask) != 0; }
    void SetDirty(int32_t on, uint32_t mask);
    Rect3D& GetBoundsRef() { return bounds; }
    void UpdateBounds(JobOpenGL3DView* view);
    int32_t ApplyTransform(JobOpenGL3DView* view, Matrix3D& objectMatrix,
                           const Matrix3D& transform);
    int32_t Offset(const Point3D& vector);
    int32_t IsReadOnly() const;
    VokDatabase* DatabaseOf() const;
    void GetIdentity(DrawableIdentity& out) const;
    int32_t AddLayer(JobOpenGL3DView* view, const VokText& name, uint32_t colour);
    int32_t ReleaseLayers(JobOpenGL3DView* view);
    int32_t CollectLayers(DynPtrArray<LayerDef>& list) const;
    int32_t HasLayerState(int32_t value, int32_t mask) const;
    LayerDef* GetFirstLayer() const;
    int64_t* AddHiddenLayout(int64_t id);
    int32_t RemoveHiddenLayout(int64_t id);
    int32_t IsHiddenInLayout(int64_t id);
    void ReleaseTextures(JobOpenGL3DView* view, int32_t mode2D);
    void ResetTextures(JobOpenGL3DView* view, int32_t count, int32_t mode2D);
    void ReleaseAllTextures(JobOpenGL3DView* view);
    int32_t HitGrips(const Point3D& rayOrigin, const Point3D& rayDirection,
                     DynPtrArray<SnapCandidate>& hits, double maxDistance, int32_t nearestOnly);
    int32_t PickGrip(const Point3D& rayOrigin, const Point3D& rayDirection,
                     DynArray<GripRef>& picked, double maxDistance);
    int32_t GripCount() const { return grips.Count(); }
    GripPoint3D& GripAt(int32_t i) { return grips.At(i); }

    // The model object as the concrete class's type.
    void* Object() const { return object; }
    ManualNestJob* LinkedJob() const { return linkedJob; }

    // ---- fields, in order -------------------------------------------------------------
    int32_t passCount;
    int32_t screenRect[4];
    int32_t detailLevel;
    void* object;
    ManualNestJob* linkedJob;
    uint32_t listBase;
    uint32_t listCount;
    TextureNameSet textures3D;
    TextureNameSet textures2D;
    DynArray<int32_t> textIds3D;
    DynArray<int32_t> textIds2D;
    DynPtrArray<LayerDef> layers{false};
    DynArray<int64_t> hiddenInLayouts;
    uint32_t dirty;
    uint32_t state;
    Rect3D bounds;
    int32_t ownsObject;
    DynArray<GripPoint3D> grips;
    int32_t gripCursor;
};

// Sum of the memory estimates of the non-null drawables.
int64_t TotalMemoryUsage(const DynPtrArray<oglDrawable>& list);
// Front material by shininess kind: 0 dull, 1 satin, 2 gloss; returns kind.
int32_t SetShininess(int32_t kind);

#endif
