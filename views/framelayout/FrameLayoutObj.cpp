/*
 * Keeps a frame's properties and its surfaces, and manages the objects placed on them.
 * Construction clones the given properties and builds the face surface, whose size and orientation
 * RebuildSurfaces derives from the properties and the flat flag. Objects receive ids from the
 * single counter nextObjectId, whichever surface they go to. AddObjectCopies and RemoveObjects
 * form a pair that can do and undo an insertion, including the counter. Serialise writes a fixed
 * number of surface slots, and RegisterFrameLayoutClasses supplies the factories for the stored
 * classes.
 */
#include "views/framelayout/FrameLayoutObj.h"

#include "core/UiText.h"
#include "design/DesignConstraints.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "views/framelayout/ConstraintPatch.h"
#include "views/framelayout/Surface.h"
#include "views/framelayout/SurfaceObject.h"

namespace {

const int32_t kFrameFormatVersion = 1;

} // namespace

FrameLayoutObj::FrameLayoutObj(int32_t entryNumberValue, const FrameProperties& propertiesValue)
    : entryNumber(entryNumberValue), timeStamp(true), properties(propertiesValue.Clone())
{
    // Needs properties to be set already, since the face takes its size from them.
    RebuildSurfaces(true);
}

FrameLayoutObj::~FrameLayoutObj()
{
    for (Surface*& surface : surfaces) {
        delete surface;
        surface = nullptr;
    }
    delete properties;
}

uint32_t FrameLayoutObj::ClassId() const
{
    return ClassIdValue;
}

Storable* FrameLayoutObj::Create()
{
    return new FrameLayoutObj(-1, FrameProperties());
}

Surface* FrameLayoutObj::GetSurface(int32_t slot) const
{
    // An out-of-range slot gives null just like an empty one, so callers can pass an object's
    // surfaceIndex unchecked and test the result once.
    return slot >= 0 && slot < SurfaceSlots ? surfaces[slot] : nullptr;
}

void FrameLayoutObj::SetFlat(int32_t value)
{
    flat = value;
    // The face's orientation depends on flat, so it is refreshed here; false means no surface is
    // created.
    RebuildSurfaces(false);
}

void FrameLayoutObj::RebuildSurfaces(bool creating)
{
    // An existing face is kept, so its objects survive a repeated call in creating mode.
    if (creating && !surfaces[FaceSlot]) {
        SurfaceData data;
        data.name = UiText(1189);
        surfaces[FaceSlot] = new Surface(data);
    }
    Surface* face = surfaces[FaceSlot];
    if (!face)
        return;
    SurfaceData& data = face->Data();
    // Copied, not linked: after width or height changes through Properties(), the face keeps its
    // old size until this runs again. The default frame gives 200 by 100.
    data.size = Size2D(properties->width, properties->height);
    data.orientation = flat ? 0 : 2;
}

SurfaceObject* FrameLayoutObj::NewObject(int32_t surfaceIndex)
{
    return new SurfaceObject(nextObjectId++, surfaceIndex);
}

void FrameLayoutObj::AddObjectCopies(const DynPtrArray<SurfaceObject>& objects,
                                     DynPtrArray<SurfaceObject>* added, int64_t* previousNextId)
{
    // Taken before any id is handed out, so that RemoveObjects can put the counter back. If it is
    // 7 and two copies are added, they get 7 and 8 and the counter ends at 9; restoring 7 lets a
    // repeat hand out the same ids.
    if (previousNextId)
        *previousNextId = nextObjectId;
    DynPtrArray<SurfaceObject>& from = const_cast<DynPtrArray<SurfaceObject>&>(objects);
    for (int32_t i = 0; i < from.Count(); ++i) {
        SurfaceObject* object = from.At(i);
        if (!object)
            continue;
        Surface* surface = GetSurface(object->surfaceIndex);
        // Copies only go onto a surface that exists.
        if (!surface)
            continue;
        SurfaceObject* copy = object->Clone();
        // Clone keeps the source's id, which could already be in use here, so the copy gets a
        // fresh one.
        copy->id = nextObjectId++;
        surface->Data().objects.InsertAt(copy, -1);
        // The same pointer goes into both lists while the surface's list owns the object, so the
        // added list must not be an owning one.
        if (added)
            added->InsertAt(copy, -1);
    }
}

void FrameLayoutObj::RemoveObjects(const DynPtrArray<SurfaceObject>& objects, const int64_t* nextId)
{
    DynPtrArray<SurfaceObject>& list = const_cast<DynPtrArray<SurfaceObject>&>(objects);
    for (int32_t i = 0; i < list.Count(); ++i) {
        SurfaceObject* object = list.At(i);
        Surface* surface = object ? GetSurface(object->surfaceIndex) : nullptr;
        if (!surface)
            continue;
        DynPtrArray<SurfaceObject>& held = surface->Data().objects;
        for (int32_t k = 0; k < held.Count(); ++k) {
            // Matched by address and not by id, so the list must hold the very objects on the
            // surface, such as those AddObjectCopies reported. An equal clone removes nothing.
            if (held.At(k) == object) {
                held.RemoveAt(k, true);
                break;
            }
        }
    }
    // Rewinding is right once the objects numbered from that value on are gone; otherwise later
    // objects would repeat their ids.
    if (nextId)
        nextObjectId = *nextId;
}

void FrameLayoutObj::ApplyConstraintPatches(const DynPtrArray<ConstraintPatch>& patches)
{
    Surface* first = nullptr;
    // Takes the lowest filled slot, and patches are looked up on that surface alone.
    // RebuildSurfaces fills just the face slot, so this is normally the face.
    for (int32_t slot = 0; slot < SurfaceSlots && !first; ++slot)
        first = surfaces[slot];
    if (!first)
        return;
    DynPtrArray<ConstraintPatch>& list = const_cast<DynPtrArray<ConstraintPatch>&>(patches);
    for (int32_t i = 0; i < list.Count(); ++i) {
        ConstraintPatch* patch = list.At(i);
        SurfaceObject* object = patch ? first->FindObject(patch->objectId) : nullptr;
        // A patch whose object is no longer on the surface is passed over, and the remaining
        // patches still apply.
        if (!object)
            continue;
        object->constraints.Assign(patch->constraints);
        // The object's own shape and sizes are separate fields, so they must be brought in line
        // after its constraints change.
        object->UpdateFromConstraints();
    }
}

VokText FrameLayoutObj::DisplayName() const
{
    VokText text(properties->name);
    // A name of Rack with the description Level 2 reads "Rack {Level 2}"; without a description no
    // braces appear.
    if (!description.IsEmpty())
        text.AppendFormat(u" {%s}", description.CStr());
    return text;
}

bool FrameLayoutObj::IsSameName(const FrameLayoutObj* other) const
{
    return other && properties->name.EqualsExact(other->properties->name);
}

bool FrameLayoutObj::IsSameEntry(const FrameLayoutObj* other, int32_t checkTime) const
{
    if (!IsSameName(other))
        return false;
    // The time stamps count only when checkTime is exactly 1; for other values the matching name
    // is enough.
    return checkTime != 1 || timeStamp.Get() == other->timeStamp.Get();
}

void FrameLayoutObj::Assign(const FrameLayoutObj& other)
{
    if (&other == this)
        return;
    jobObjectId = other.jobObjectId;
    placement = other.placement;
    nextObjectId = other.nextObjectId;
    // The copy is made before the old properties are deleted, so properties does not point at
    // freed memory if cloning throws.
    FrameProperties* copy = other.properties->Clone();
    delete properties;
    properties = copy;
    for (int32_t slot = 0; slot < SurfaceSlots; ++slot) {
        // Building from the data clones the objects with their ids, which is why nextObjectId has
        // to be copied along with them.
        Surface* made = other.surfaces[slot] ? new Surface(other.surfaces[slot]->Data()) : nullptr;
        delete surfaces[slot];
        surfaces[slot] = made;
    }
    entryNumber = other.entryNumber;
    description = other.description;
    timeStamp = other.timeStamp;
}

FrameLayoutObj* FrameLayoutObj::Clone() const
{
    FrameLayoutObj* copy = new FrameLayoutObj(entryNumber, *properties);
    copy->Assign(*this);
    // Assign leaves flat out, so it is set here. No rebuild is needed, because the copied face
    // already carries the orientation that goes with it.
    copy->flat = flat;
    return copy;
}

void FrameLayoutObj::Serialise(StoreArchive& archive)
{
    int32_t version = kFrameFormatVersion;
    archive.Transfer(version);
    archive.Transfer(jobObjectId);
    archive.TransferObject(&placement);
    archive.Transfer(nextObjectId);

    archive.NextSection();
    archive.TransferText(properties->name);
    archive.TransferDouble(properties->width);
    archive.TransferDouble(properties->height);
    archive.TransferDouble(properties->depth);

    archive.NextSection();
    // All six slots go through the archive whether filled or not, so the stream needs no slot
    // numbers and reader and writer stay in step.
    for (int32_t slot = 0; slot < SurfaceSlots; ++slot) {
        if (surfaces[slot]) {
            archive.TransferObject(surfaces[slot]);
            continue;
        }
        // A missing slot is written as an empty surface; read into one that
        // is dropped.
        SurfaceData empty;
        empty.name.Clear();
        Surface stand(empty);
        archive.TransferObject(&stand);
    }

    // The reader must have this flag set the same way as the writer had, because the stream does
    // not record whether these fields are present.
    if (!skipEntryFields) {
        archive.NextSection();
        archive.Transfer(entryNumber);
        archive.TransferText(description);
        archive.Transfer(timeStamp);
    }
    // The flag lasts for one call, so it has to be set again before each transfer that should
    // leave the entry fields out.
    skipEntryFields = 0;
    archive.EndObject();
}

void RegisterFrameLayoutClasses()
{
    struct Entry
    {
        uint32_t id;
        const char16_t* name;
        StorableFactory make;
    };
    const Entry entries[] = {
        {FrameLayoutObj::ClassIdValue, u"FrameLayoutObj", &FrameLayoutObj::Create},
        {Surface::ClassIdValue, u"Surface", &Surface::Create},
        {SurfaceObject::ClassIdValue, u"SurfaceObject", &SurfaceObject::Create},
        {ConstraintPatch::ClassIdValue, u"ConstraintPatch", &ConstraintPatch::Create},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Entry& e : entries) {
        // Makes repeated calls harmless: a class id that is already registered is left alone.
        if (!registry->HasClass(e.id))
            RegisterStorableClass(registry, e.make, e.id, e.name);
    }
    Matrix3D::RegisterStoredClass();
    RegisterDesignConstraintClasses();
    if (!registry->HasClass(DesignItemInfo::ClassIdValue))
        RegisterStorableClass(registry, &DesignItemInfo::Create, DesignItemInfo::ClassIdValue,
                              u"DesignItemInfo");
}
