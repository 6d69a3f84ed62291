/*
 * Supplies what scene objects share: bounds, grips, display lists, layers, textures and
 * visibility. UpdateBounds asks the derived class for bounds and grips; ApplyTransform shifts them
 * in place for a plain move and otherwise has them worked out again. Layers are held along with
 * the display lists, and freeing the lists gives the layers back, so layers are added after
 * AllocateLists. Lists and textures are released through a view, which the destructor does not
 * have, so that must happen before it runs. Grip picking measures distances from a ray and builds
 * up results over several drawables in one shared array.
 */
#include "views/scene/oglDrawable.h"

#include <cstdlib>

#include "database/VokDatabase.h"
#include "geometry/kernel/Matrix3D.h"
#include "job/document/ManualNestJob.h"
#include "views/glshell/LayerManager.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/glshell/GLConstants.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

const GripPoint3D kEmptyGrip;

// Perpendicular distance of p from the ray, and its depth along it.
double RayDistance(const Point3D& p, const Point3D& origin, const Point3D& direction,
                   double* depth)
{
    Point3D v = p.Minus(origin);
    Point3D along;
    // Leaves in v the part square to the ray, whose length is the distance. For a ray from the
    // origin along z and p = (3, 4, -2) the result is 5 and the depth -2, negative because p lies
    // behind the ray's start.
    v.SplitAlong(along, direction);
    if (depth)
        *depth = along.Dot(direction) < 0 ? -along.Length() : along.Length();
    return v.Length();
}

} // namespace

void TextureNameSet::Free()
{
    std::free(names);
    names = nullptr;
    count = capacity = 0;
}

bool TextureNameSet::Grow(int32_t n)
{
    if (count + n <= capacity)
        return true;
    // Asks for 8 more than needed to save later reallocations: an empty set asked for 3 gets room
    // for 11. Only the capacity changes; the caller raises count once the names are filled in.
    const int32_t wanted = count + n + 8;
    void* grown = std::realloc(names, sizeof(uint32_t) * size_t(wanted));
    // A failed realloc leaves the old block in place, so the set stays usable as it was.
    if (!grown)
        return false;
    names = static_cast<uint32_t*>(grown);
    capacity = wanted;
    return true;
}

const GripPoint3D& GripRef::GetGrip() const
{
    // The reference holds an index, not a grip, and the grips may have been rebuilt since, so the
    // index is checked on each call.
    if (!drawable || index < 0 || index >= drawable->GripCount())
        return kEmptyGrip;
    return drawable->GripAt(index);
}

oglDrawable::oglDrawable(void* modelObject, ManualNestJob* fromJob)
    : passCount(0), detailLevel(0), object(modelObject), linkedJob(fromJob), listBase(0),
      listCount(0), dirty(0), state(0), ownsObject(0), gripCursor(-1)
{
    for (int32_t i = 0; i < 4; ++i)
        screenRect[i] = 0;
}

oglDrawable::~oglDrawable()
{
    // Concrete classes delete an owned model object of their own type.
    hiddenInLayouts.RemoveAll();
    layers.Clear();
    textIds2D.RemoveAll();
    textIds3D.RemoveAll();
    textures3D.Free();
    textures2D.Free();
}

int32_t oglDrawable::Build(JobOpenGL3DView* view, int32_t flag)
{
    UpdateBounds(view);
    return 0;
}

int32_t oglDrawable::IsHiddenIn(JobOpenGL3DView* view, int32_t checkLayers)
{
    // Without a view, layout 0 is asked for.
    const int64_t layout = view ? view->CurrentLayoutId() : 0;
    if (IsHiddenInLayout(layout))
        return 1;
    // One visible layer is enough to show the object, and an object without layers is not hidden
    // by this test.
    if (checkLayers && layers.Count() > 0 && !HasLayerState(LayerDef::Visible, LayerDef::Visible))
        return 1;
    // A tagged object shows only in the camera it is tagged with, compared by address.
    if (GetViewTag() && view && GetViewTag() != &view->CurrentCamera())
        return 1;
    return 0;
}

int32_t oglDrawable::AllocateLists(JobOpenGL3DView* view, int32_t count)
{
    // Old lists and layers go first in every case, so a count of 0 serves as a plain release.
    const int32_t freed = FreeLists(view);
    if (count <= 0)
        return freed;
    if (!view)
        return 0;
    listBase = view->NewDisplayLists(count);
    // A base of 0 means that no lists were made; a count of 0 then keeps GetList and OwnsList from
    // giving out names.
    listCount = listBase ? uint32_t(count) : 0;
    return int32_t(listBase);
}

int32_t oglDrawable::FreeLists(JobOpenGL3DView* view)
{
    ReleaseLayers(view);
    if (listCount > 0 && view)
        view->DeleteDisplayLists(listBase, int32_t(listCount));
    listBase = 0;
    listCount = 0;
    return 0;
}

int32_t oglDrawable::OwnsList(uint32_t list) const
{
    // With base 5 and count 3 the object owns lists 5, 6 and 7.
    return listCount > 0 && list >= listBase && list < listBase + listCount;
}

uint32_t oglDrawable::GetList(int32_t index) const
{
    // OpenGL never uses 0 as a list name, so it can stand for none.
    if (index < 0 || uint32_t(index) >= listCount)
        return 0;
    return listBase + uint32_t(index);
}

void oglDrawable::SetSelected(int32_t on)
{
    SetStateFlag(StateSelected, on);
}

int64_t oglDrawable::GetMemoryUsage() const
{
    return 392 + 112 * int64_t(grips.Count());
}

FILETIME oglDrawable::GetModifiedTime() const
{
    // This is the time of the call, not of a change, so an identity taken earlier should not be
    // expected to match a later one.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return now;
}

void oglDrawable::SetStateFlag(uint32_t mask, int32_t on)
{
    if (on)
        state |= mask;
    else
        state &= ~mask;
}

void oglDrawable::SetDirty(int32_t on, uint32_t mask)
{
    if (on)
        dirty |= mask;
    else
        dirty &= ~mask;
}

void oglDrawable::UpdateBounds(JobOpenGL3DView* view)
{
    if (!view)
        return;
    bounds = GetBounds(view);
    BuildGrips(view);
    // Has to follow BuildGrips, which would otherwise bring active grips back. PickGrip passes
    // over inactive grips, but HitGrips still offers them for snapping.
    if (linkedJob)
        for (int32_t i = 0; i < grips.Count(); ++i)
            grips.At(i).active = 0;
    dirty |= DirtyBounds;
}

int32_t oglDrawable::ApplyTransform(JobOpenGL3DView* view, Matrix3D& objectMatrix,
                                    const Matrix3D& transform)
{
    // A pure shift keeps the shape of bounds and grips, so they are moved along instead of being
    // worked out again. This branch works without a view; the other refreshes them only with one.
    if (transform.HasIdentityAxes()) {
        const Point3D shift = transform.GetOrigin();
        objectMatrix.MoveOrigin(shift);
        bounds.Offset(&shift);
        for (int32_t i = 0; i < grips.Count(); ++i)
            grips.At(i).point.Add(shift);
        dirty |= DirtyBounds;
    } else {
        // The new origin is worked out as a point from the old matrix, before the product replaces
        // it, and then set explicitly.
        const Point3D origin = transform.Transformed(objectMatrix.GetOrigin());
        Matrix3D combined(transform);
        combined.Multiply(objectMatrix);
        objectMatrix = combined;
        objectMatrix.SetOrigin(origin);
        // Must come after the matrix is complete, because a derived GetBounds may read it, as
        // oglCube does with its placement.
        UpdateBounds(view);
    }
    if (DrawsByLayer(view))
        dirty = DirtyAll;
    return 1;
}

int32_t oglDrawable::Offset(const Point3D& vector)
{
    // No matrix is known here, so only bounds and grips move; a class with a placement has to
    // shift that itself.
    bounds.Offset(&vector);
    for (int32_t i = 0; i < grips.Count(); ++i)
        grips.At(i).point.Add(vector);
    dirty |= DirtyBounds;
    return 1;
}

int32_t oglDrawable::IsReadOnly() const
{
    if (linkedJob)
        return 1;
    // Only the first layer's lock counts; locks on further layers have no effect here.
    const LayerDef* first = GetFirstLayer();
    return first && first->IsLocked() ? 1 : 0;
}

VokDatabase* oglDrawable::DatabaseOf() const
{
    return VokDatabase::GetDefault();
}

void oglDrawable::GetIdentity(DrawableIdentity& out) const
{
    out.objectId = GetObjectId();
    out.modified = GetModifiedTime();
    out.linkedJobId = 0;
}

int32_t oglDrawable::AddLayer(JobOpenGL3DView* view, const VokText& name, uint32_t colour)
{
    LayerManager* manager = view ? view->GetLayerManager() : nullptr;
    if (!manager)
        return -1;
    LayerDef* existing = manager->Find(name);
    // A layer already held is not acquired again, so the object has one reference to each,
    // matching the single Release for each in ReleaseLayers. The result is the layer's index, or
    // -1 without a layer manager.
    for (int32_t i = 0; existing && i < layers.Count(); ++i)
        if (layers.Items()[i] == existing)
            return i;
    LayerDef* layer = manager->Acquire(name, RGBColour(colour));
    layers.InsertAt(layer, -1);
    return layers.Count() - 1;
}

int32_t oglDrawable::ReleaseLayers(JobOpenGL3DView* view)
{
    if (layers.Count() == 0)
        return 0;
    int32_t known = 0;
    LayerManager* manager = view ? view->GetLayerManager() : nullptr;
    for (int32_t i = 0; i < layers.Count(); ++i)
        if (manager && manager->Release(layers.Items()[i]))
            ++known;
    layers.Clear();
    return known;
}

int32_t oglDrawable::CollectLayers(DynPtrArray<LayerDef>& list) const
{
    int32_t added = 0;
    for (int32_t i = 0; i < layers.Count(); ++i) {
        LayerDef* layer = layers.Items()[i];
        bool present = false;
        // Compares pointers, so one list can be passed through many drawables and still hold each
        // layer once.
        for (int32_t j = 0; j < list.Count() && !present; ++j)
            present = list.Items()[j] == layer;
        if (!present) {
            list.InsertAt(layer, -1);
            ++added;
        }
    }
    return added;
}

int32_t oglDrawable::HasLayerState(int32_t value, int32_t mask) const
{
    // A mask of 0 means the value is its own mask: value 2 asks for a layer with bit 2 set, while
    // value 0 with mask 4 asks for one with bit 4 clear. A single matching layer is enough.
    const int32_t m = mask ? mask : value;
    for (int32_t i = 0; i < layers.Count(); ++i)
        if (layers.Items()[i] && (layers.Items()[i]->state & m) == value)
            return 1;
    return 0;
}

LayerDef* oglDrawable::GetFirstLayer() const
{
    for (int32_t i = 0; i < layers.Count(); ++i)
        if (layers.Items()[i])
            return layers.Items()[i];
    return nullptr;
}

int64_t* oglDrawable::AddHiddenLayout(int64_t id)
{
    // An id is stored once however often it is added, which is why RemoveHiddenLayout needs to
    // remove only one entry. The pointer leads into the array, so use it before the list changes
    // again.
    const int32_t at = hiddenInLayouts.Find(id);
    if (at >= 0)
        return &hiddenInLayouts.At(at);
    hiddenInLayouts.InsertAt(id, -1);
    return &hiddenInLayouts.At(hiddenInLayouts.Count() - 1);
}

int32_t oglDrawable::RemoveHiddenLayout(int64_t id)
{
    const int32_t at = hiddenInLayouts.Find(id);
    if (at < 0)
        return 0;
    hiddenInLayouts.RemoveAt(at);
    return 1;
}

int32_t oglDrawable::IsHiddenInLayout(int64_t id)
{
    return hiddenInLayouts.Find(id) >= 0 ? 1 : 0;
}

void oglDrawable::ReleaseTextures(JobOpenGL3DView* view, int32_t mode2D)
{
    TextureNameSet& set = mode2D ? textures2D : textures3D;
    // The names are needed for this call, so it has to come before Free.
    if (view && set.count > 0)
        view->DeleteTextures(set.count, set.names);
    set.Free();
    (mode2D ? textIds2D : textIds3D).RemoveAll();
}

void oglDrawable::ResetTextures(JobOpenGL3DView* view, int32_t count, int32_t mode2D)
{
    ReleaseTextures(view, mode2D);
    if (count <= 0 || !view || !view->HasContext())
        return;
    TextureNameSet& set = mode2D ? textures2D : textures3D;
    if (!set.Grow(count))
        return;
    // Grow has made room beforehand, and count rises by what GenTextures reports, which may be
    // less than was asked for.
    set.count += view->GenTextures(count, set.names + set.count);
}

void oglDrawable::ReleaseAllTextures(JobOpenGL3DView* view)
{
    ReleaseTextures(view, 1);
    ReleaseTextures(view, 0);
}

int32_t oglDrawable::HitGrips(const Point3D& rayOrigin, const Point3D& rayDirection,
                              DynPtrArray<SnapCandidate>& hits, double maxDistance,
                              int32_t nearestOnly)
{
    if (grips.Count() == 0)
        return 0;
    // Hits of other drawables may already be in the list; everything below works from this index
    // on and leaves them alone.
    const int32_t start = hits.Count();
    int32_t added = 0;
    for (int32_t i = 0; i < grips.Count(); ++i) {
        const GripPoint3D& grip = grips.At(i);
        const double d = RayDistance(grip.point, rayOrigin, rayDirection, nullptr);
        if (!(d < maxDistance))
            continue;
        SnapCandidate* hit = new SnapCandidate(grip.point, 64, d, this, i, Point3D(),
                                               grip.GetId(), SnapCandidate::UnknownDepth);
        // At most one hit is kept, at index start. A nearer grip replaces and deletes it, and on
        // equal distance the earlier grip stays.
        if (nearestOnly) {
            if (added == 0) {
                hits.InsertAt(hit, -1);
                added = 1;
            } else if (d < hits.Items()[start]->distance) {
                delete hits.Items()[start];
                hits.Items()[start] = hit;
            } else {
                delete hit;
            }
            continue;
        }
        int32_t at = start;
        // Sorted insertion that goes past equal distances: grips at 3, 1 and 3 end up in the order
        // second, first, third.
        while (at < hits.Count() && !(hits.Items()[at]->distance > d))
            ++at;
        hits.InsertAt(hit, at);
        ++added;
    }
    return added;
}

int32_t oglDrawable::PickGrip(const Point3D& rayOrigin, const Point3D& rayDirection,
                              DynArray<GripRef>& picked, double maxDistance)
{
    int32_t p0 = 0;
    for (int32_t i = 0; i < picked.Count(); ++i) {
        const int32_t p = picked.At(i).GetGrip().priority;
        // Priority 0 means none, and among the others the lower number wins. p0 becomes the best
        // priority already picked, or 0 if there is none.
        if (p != 0 && (p0 == 0 || p < p0))
            p0 = p;
    }
    // Candidates in ray order, nearest the eye first.
    DynArray<int32_t> order;
    DynArray<double> depths;
    for (int32_t i = 0; i < grips.Count(); ++i) {
        const GripPoint3D& grip = grips.At(i);
        double depth = 0;
        if (!grip.active || !(RayDistance(grip.point, rayOrigin, rayDirection, &depth) < maxDistance))
            continue;
        int32_t at = 0;
        while (at < depths.Count() && !(depths.At(at) > depth))
            ++at;
        order.InsertAt(i, at);
        depths.InsertAt(depth, at);
    }
    int32_t chosen = -1;
    for (int32_t k = 0; k < order.Count(); ++k) {
        const int32_t p = grips.At(order.At(k)).priority;
        // A grip has to beat the earlier picks outright; an equal priority does not replace them.
        if (p == 0 || (p0 != 0 && p >= p0))
            continue;
        // The strict comparison keeps the first in ray order when priorities are equal.
        if (chosen < 0 || p < grips.At(chosen).priority)
            chosen = order.At(k);
    }
    if (chosen >= 0) {
        const int32_t before = picked.Count();
        picked.RemoveAll();
        GripRef ref = {this, chosen};
        picked.InsertAt(ref, -1);
        // Returns the change in the number picked: one grip replacing three gives -2.
        return 1 - before;
    }
    // An earlier pick with a priority stands, and this drawable adds nothing to it.
    if (p0 != 0)
        return 0;
    // Reached only when no priority is involved on either side; all candidates then join the
    // earlier picks.
    for (int32_t k = 0; k < order.Count(); ++k) {
        GripRef ref = {this, order.At(k)};
        picked.InsertAt(ref, -1);
    }
    return order.Count();
}

int64_t TotalMemoryUsage(const DynPtrArray<oglDrawable>& list)
{
    int64_t total = 0;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items()[i])
            total += list.Items()[i]->GetMemoryUsage();
    return total;
}

int32_t SetShininess(int32_t kind)
{
    // The material lasts in OpenGL past this call, so both values are written for every kind.
    // Kinds other than 1 and 2 get black and 0, which clears the highlight set for an object drawn
    // before.
    GLfloat specular[4] = {0, 0, 0, 1};
    GLfloat shininess = 0;
    if (kind == 1) {
        specular[0] = specular[1] = specular[2] = 0.75f;
        shininess = 5;
    } else if (kind == 2) {
        specular[0] = specular[1] = specular[2] = 1.0f;
        shininess = 75;
    }
    OpenGLLib.WRAP_glMaterialfv(0x0404, 0x1202, specular);
    OpenGLLib.WRAP_glMaterialf(0x0404, 0x1601, shininess);
    return kind;
}
