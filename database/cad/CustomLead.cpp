/*
 * Stores a named shape together with the geometry it owns: copying clones the Section and the
 * destructor deletes it. Serialise writes a presence flag, the Section if there is one, then the
 * name, and reads them back in that order. RegisterStoredClass gives the registry Create and the
 * class id, once.
 */
#include "database/cad/CustomLead.h"

#include <new>

#include "core/UiText.h"
#include "geometry/flat/Section.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

CustomLead::CustomLead() : geometry(nullptr), name(UiText(136)) {}

CustomLead::CustomLead(const CustomLead& other)
    : Storable(), geometry(other.geometry ? Section::Clone(*other.geometry) : nullptr),
      name(other.name)
{
}

CustomLead::~CustomLead()
{
    delete geometry;
}

uint32_t CustomLead::ClassId() const
{
    return ClassIdValue;
}

Storable* CustomLead::Create()
{
    return new (std::nothrow) CustomLead();
}

void CustomLead::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (registry && !registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &CustomLead::Create, ClassIdValue, u"CustomLead");
}

int32_t CustomLead::ElementCount() const
{
    return geometry ? geometry->Count() : 0;
}

void CustomLead::Serialise(StoreArchive& archive)
{
    int32_t present = geometry ? 1 : 0;
    if (archive.IsReading()) {
        // Reading replaces the shape, so the old one is freed and the pointer cleared first.
        delete geometry;
        geometry = nullptr;
        present = 0;
        archive.Transfer(present);
        if (present == 1) {
            Storable* made = archive.ReadNewObject();
            geometry = dynamic_cast<Section*>(made);
            // An object of another class fails the cast and is deleted; geometry stays null.
            if (!geometry)
                delete made;
        }
    } else {
        archive.Transfer(present);
        if (present)
            archive.WriteObject(geometry);
    }
    archive.TransferText(name);
    archive.EndObject();
}
