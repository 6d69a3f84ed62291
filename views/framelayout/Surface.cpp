/*
 * Holds the data of one face and gives access to the objects on it by id. Surface owns a heap
 * SurfaceData, which in turn owns its objects, so copying the data clones the objects and deleting
 * the surface frees them. Serialise handles both directions and rebuilds the object list when
 * reading, checking the stored count before relying on it.
 */
#include "views/framelayout/Surface.h"

#include "persist/StoreArchive.h"
#include "views/framelayout/SurfaceObject.h"

SurfaceData::SurfaceData(const SurfaceData& other)
{
    Assign(other);
}

void SurfaceData::Assign(const SurfaceData& other)
{
    // Without this test, self-assignment would delete the objects before they could be cloned.
    if (&other == this)
        return;
    name = other.name;
    size = other.size;
    placement = other.placement;
    inversePlacement = other.inversePlacement;
    orientation = other.orientation;
    objects.DeleteAll();
    DynPtrArray<SurfaceObject>& from = const_cast<DynPtrArray<SurfaceObject>&>(other.objects);
    for (int32_t i = 0; i < from.Count(); ++i) {
        // Null entries are not copied, so the new list has no gaps and its indexes can differ from
        // the source's.
        if (from.At(i))
            objects.InsertAt(from.At(i)->Clone(), -1);
    }
}

// Takes a deep copy, so the caller keeps its own data and objects. The two mark arrays are not
// part of SurfaceData and start empty.
Surface::Surface(const SurfaceData& dataValue) : data(new SurfaceData(dataValue)) {}

Surface::Surface() : data(new SurfaceData()) {}

Surface::~Surface()
{
    delete data;
}

uint32_t Surface::ClassId() const
{
    return ClassIdValue;
}

Storable* Surface::Create()
{
    return new Surface();
}

SurfaceObject* Surface::FindObject(int64_t id) const
{
    for (int32_t i = 0; i < data->objects.Count(); ++i) {
        SurfaceObject* object = data->objects.At(i);
        // Linear search; should two objects share an id, the earlier one in the list is returned.
        if (object && object->id == id)
            return object;
    }
    return nullptr;
}

void Surface::Serialise(StoreArchive& archive)
{
    archive.NextSection();
    archive.TransferText(data->name);
    archive.TransferSize2D(data->size);
    archive.TransferObject(&data->placement);
    archive.TransferObject(&data->inversePlacement);
    archive.Transfer(data->orientation);
    archive.NextSection();
    DynPtrArray<SurfaceObject>& objects = data->objects;
    if (archive.IsReading()) {
        objects.DeleteAll();
        int32_t n = 0;
        archive.Transfer(n);
        // A negative count, or one the archive says cannot fit, is treated as damage and read as
        // zero objects. An error already raised is kept and not overwritten.
        if (n < 0 || !archive.CountFits(n, 4)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            Storable* made = archive.ReadNewObjectSkipping();
            // An object of another class gives null here and is deleted below, as nothing else
            // would own it. The loop also stops at the first archive error, keeping the objects
            // read so far.
            SurfaceObject* object = dynamic_cast<SurfaceObject*>(made);
            if (object)
                objects.InsertAt(object, -1);
            else
                delete made;    // objects that cannot be made leave no gap
        }
    } else {
        int32_t n = objects.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.WriteObject(objects.At(i));
    }
    archive.EndObject();
}
