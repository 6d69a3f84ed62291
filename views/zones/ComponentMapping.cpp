/*
 * Builds, copies and streams one component mapping. The constructor takes the identity, colour and
 * button texts and leaves the sizes, offset, rotation and exclusion flag at their header defaults.
 * Copy construction goes through the assignment operator, so a new field has to be added there to
 * survive either kind of copy, and in Serialise to be stored.
 */
#include "views/zones/ComponentMapping.h"

#include <new>

#include "core/UiText.h"
#include "persist/StoreArchive.h"

ComponentMapping::ComponentMapping(int32_t idValue, int32_t roleValue, const char16_t* nameValue,
                                   int32_t standardValue, uint32_t colourValue,
                                   const char16_t* service, const char16_t* button)
    : id(idValue), role(roleValue), name(nameValue ? nameValue : u""), colour(colourValue),
      serviceName(service ? service : u""), buttonCode(button ? button : u""),
      standard(standardValue)
{
    // Text numbers in the order of the Role values: index 2, RoleTile, gets text 5421. Reordering
    // them would put the wrong name on a role.
    const int32_t texts[] = {6564, 6563, 5421, 2142};
    for (int32_t text : texts)
        roleNames.InsertAt(VokText(UiText(text)), -1);
}

// The fields first take their header defaults and the assignment then fills them.
ComponentMapping::ComponentMapping(const ComponentMapping& other) : Storable(other)
{
    *this = other;
}

ComponentMapping& ComponentMapping::operator=(const ComponentMapping& other)
{
    if (this == &other)
        return *this;
    id = other.id;
    role = other.role;
    roleNames = other.roleNames;
    name = other.name;
    colour = other.colour;
    serviceName = other.serviceName;
    buttonCode = other.buttonCode;
    standard = other.standard;
    size1 = other.size1;
    size2 = other.size2;
    size3 = other.size3;
    excluded = other.excluded;
    offset = other.offset;
    rotation = other.rotation;
    return *this;
}

ComponentMapping::~ComponentMapping() = default;

uint32_t ComponentMapping::ClassId() const
{
    return ClassIdValue;
}

Storable* ComponentMapping::Create()
{
    // Failure to allocate the object gives null instead of an exception.
    return new (std::nothrow) ComponentMapping();
}

// The stream order is not the order of the fields.
void ComponentMapping::Serialise(StoreArchive& archive)
{
    archive.NextSection();
    archive.TransferInt32(id);
    archive.TransferText(buttonCode);
    archive.TransferText(serviceName);
    archive.Transfer(colour);
    archive.TransferText(name);
    archive.TransferInt32(role);
    archive.TransferInt32(standard);
    archive.TransferDouble(size1);
    archive.TransferDouble(size2);
    archive.TransferDouble(size3);
    archive.TransferInt32(excluded);
    archive.TransferObject(&offset);
    archive.TransferObject(&rotation);
    archive.EndObject();
}
